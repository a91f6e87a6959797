// The profile file's section and key names, defined once for the readers
// (colour engine, profile search and lists) and the profile builder that
// writes them. A profile is an INI file; its sections:
//
//   [Profile Info]      what the profile says about itself (lists, `profile info`)
//   [Search Info]       what the profile search matches against the settings
//   [PrintedSettings]   the settings the ink table was made with
//   [Curves]            one ink curve per ink
//   [Black Generation]  the black generation curves
//   [Lookup Tables]     the ink table and printer model files beside the profile,
//                       and the build identifier the three files share
//   [WhitePoint], [BlackPoint]   Xn, Yn, Zn of the paper white and the black
//   [GBD]               the gamut boundary: COUNT base64 lines 0..COUNT-1
//   [GMA_0]..[GMA_3]    the gamut mapping of each intent
//   [GAM_0]             the gamut mapping the settings use
//
// Some names are misspelt ("Catagory", "DISSABLED"); they are the names
// profiles in the field carry, so they stay as they are.
#pragma once

#include <string>

namespace nj4::profile_keys {

inline constexpr const char* kInfoSection = "Profile Info";
inline constexpr const char* kDescription = "Profile_Desc";
inline constexpr const char* kInkSet = "Ink_Set";
inline constexpr const char* kInkType = "Ink_Type";
inline constexpr const char* kInkCode = "Ink_Code";
inline constexpr const char* kInkName = "Ink_Name";
inline constexpr const char* kMediaType = "Media_Type";
inline constexpr const char* kMediaDescription = "Media_Desc";
inline constexpr const char* kMediaName = "Media_Name";
inline constexpr const char* kResolutionName = "Res";
inline constexpr const char* kDpi = "DPI";

inline constexpr const char* kSearchSection = "Search Info";
inline constexpr const char* kProfileCategory = "Profile_Catagory";
inline constexpr const char* kGenericProfile = "Generic_Profile";
inline constexpr const char* kPrinterCategory = "PRN_Catagory";
inline constexpr const char* kSearchInkSet = "INK_Set";
inline constexpr const char* kInkCategory = "INK_Catagory";
inline constexpr const char* kMediaCategory = "MEDIA_Catagory";
inline constexpr const char* kOutputCategory = "Output_Catagory";

inline constexpr const char* kPrintedSection = "PrintedSettings";
inline constexpr const char* kXResolution = "XResolution";
inline constexpr const char* kUcrX1 = "UCR_X1";
inline constexpr const char* kUcrY1 = "UCR_Y1";
inline constexpr const char* kUcrX2 = "UCR_X2";
inline constexpr const char* kUcrY2 = "UCR_Y2";
inline constexpr const char* kUcrMaxInk = "UCR_MaxInk";
inline constexpr const char* kUcrMode = "UCR_MODE";
inline constexpr const char* kInkSetIndex = "Inkset";

inline constexpr const char* kCurvesSection = "Curves";
inline constexpr const char* kBlackGenerationSection = "Black Generation";

inline constexpr const char* kLookupSection = "Lookup Tables";
inline constexpr const char* kInkTable = "CIECAM97LUT";
inline constexpr const char* kPrinterModel = "PRINTERMODEL";
// One identifier per build, carried by the profile and by its ink table and
// printer model: a set whose files come from different builds (a build cut
// short between its renames) is refused instead of loaded as one.
inline constexpr const char* kBuildId = "BUILD_ID";

inline constexpr const char* kWhitePointSection = "WhitePoint";
inline constexpr const char* kBlackPointSection = "BlackPoint";
inline constexpr const char* kX = "Xn";
inline constexpr const char* kY = "Yn";
inline constexpr const char* kZ = "Zn";

inline constexpr const char* kGamutSection = "GBD";
inline constexpr const char* kGamutLineCount = "COUNT";

// A gamut-mapping section's keys.
inline constexpr const char* kGmaDescription = "DESC";
inline constexpr const char* kGmaIntent = "RI#";
inline constexpr const char* kGmaMethod = "M#";
inline constexpr const char* kGmaValues = "GMA";
inline constexpr const char* kGmaAnchorPrefix = "H#";
inline constexpr const char* kGmaDisabled = "DISSABLED";

inline constexpr const char* kSettingsGmaSection = "GAM_0";
// The section of intent `intent` (0..3): "GMA_0".."GMA_3".
inline std::string IntentGmaSection(int intent) { return "GMA_" + std::to_string(intent); }

}  // namespace nj4::profile_keys
