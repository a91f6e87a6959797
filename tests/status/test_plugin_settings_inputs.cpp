/*
 * Fills a PluginSettings record and checks that statusInputsFrom carries each value into
 * StatusInputs, turning counted strings into ordinary ones and passing the write-error flag along.
 */
#include "plugin_settings_inputs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nj4::status {
namespace {

// Stores a length byte and then the characters, without a terminating zero. The field needs one
// byte more than the text, and the text may have at most 255 characters.
void setCounted(std::uint8_t* field, const char* text) {
    field[0] = std::uint8_t(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

TEST(PluginSettingsInputs, CopiesTheValuesTheStatusReads) {
    PluginSettings s{};
    s.Status = 1;
    setCounted(s.JobName, "poster");
    setCounted(s.StageText, "Printing...");
    s.StartTicks = 0xFFFFFFF0u;
    s.PageNumber = 2;
    // This is 2^20 + 1, so a copy narrowed to 16 bits would come out as 1.
    s.BytesSent = 1048577;
    s.RowNumber = 17;
    s.XResolution = 300;
    s.YResolution = 600;
    s.OutWidth = 3000;
    s.OutHeight = 1500;
    s.InkSet = 3;
    s.SeparationInks = 6;
    s.PageCount = 2;
    s.RenderSettings = 1;
    const StatusInputs in = statusInputsFrom(s, true);
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.jobName, "poster");
    EXPECT_EQ(in.stageText, "Printing...");
    EXPECT_EQ(in.startTicks, 0xFFFFFFF0u);
    EXPECT_EQ(in.pageNumber, 2);
    EXPECT_EQ(in.bytesSent, 1048577);
    EXPECT_EQ(in.rowNumber, 17);
    EXPECT_EQ(in.xResolution, 300);
    EXPECT_EQ(in.yResolution, 600);
    EXPECT_EQ(in.outWidth, 3000);
    EXPECT_EQ(in.outHeight, 1500);
    EXPECT_EQ(in.inkSet, 3);
    EXPECT_EQ(in.separationInks, 6);
    EXPECT_EQ(in.pageCount, 2);
    EXPECT_EQ(in.renderSettings, 1);
    EXPECT_TRUE(in.writeError);
}

}  // namespace
}  // namespace nj4::status
