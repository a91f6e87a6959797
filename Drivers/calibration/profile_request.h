// The customer's details printed on every profile sheet: 21 counted strings
// of 40 characters (861 bytes, stored unchanged in the data files), and the
// labelled lines that carry them on the sheets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nj4::calibration {

inline constexpr std::size_t kRequestFieldCapacity = 40;
inline constexpr int kRequestFields = 21;
inline constexpr std::size_t kProfileRequestSize = kRequestFields * (kRequestFieldCapacity + 1);  // 861

enum class RequestField : int {
    BusinessName,
    Contact,
    Street,
    City,
    CountryZip,
    Phone,
    Fax,
    Email,
    PrinterModel,
    PrinterType,
    Resolution,
    InkType,
    InkSet,
    MediaType,
    InkMaker,
    InkBrand,
    InkCode,
    MediaMaker,
    MediaDescription,
    MediaBrand,
    MediaCode,
};

class ProfileRequest {
public:
    ProfileRequest() { bytes_.fill(0); }
    // Text cut to 40 characters.
    void set(RequestField f, const std::string& text);
    std::string get(RequestField f) const;
    const std::array<std::uint8_t, kProfileRequestSize>& bytes() const { return bytes_; }
    static ProfileRequest fromBytes(std::span<const std::uint8_t> bytes);  // at least 861 bytes

    // Cleared, then the printer and ink set a sheet command presets.
    static ProfileRequest preset(const std::string& inkSetName);

private:
    std::array<std::uint8_t, kProfileRequestSize> bytes_;
};

inline constexpr const char* kRequestPrinterModel = "Encad Novajet 4 Series Driver V2.0";
inline constexpr const char* kRequestPrinterType = "Novajet_4";
inline constexpr const char* kRequestResolution = "CUSTOM";

// The sheet label of a field ("BN:"); the ink set has none.
const char* requestLabel(RequestField f);

// The ten header lines of the tone-reproduction and patch sheets: two
// columns of label and field, each cut or filled to 43 characters.
std::vector<std::string> requestColumnLines(const ProfileRequest& r);

// The positioned lines of the swatch sheet, left column at x = 4 and right at
// x = 400 from y = 900, one cell (lineHeight) apart; "BP:" shows the profile
// file's name.
struct PlacedText {
    std::int32_t x, y;
    std::string text;
};
std::vector<PlacedText> requestPlacedLines(const ProfileRequest& r, const std::string& profileFileName,
                                           std::int32_t lineHeight);

}  // namespace nj4::calibration
