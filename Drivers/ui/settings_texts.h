// The settings dialog's fixed texts: dither methods, descriptions, notes and
// the Output page's questions.
#pragma once

#include <array>

namespace nj4 {

struct DitherText {
    const char* caption;  // radio button
    const char* title;
    const char* description;
};
extern const std::array<DitherText, 6> kDitherTexts;

extern const char* const kNoiseDescription;
extern const char* const kGcrNote;
extern const char* const kProfileSheetText;
extern const char* const kAddQueueQuestion;
extern const char* const kSpoolFileText;
extern const std::array<const char*, 8> kChannelNames;

}  // namespace nj4
