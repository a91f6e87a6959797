// The NovaJet 4 command stream: header, rows, trailer, cuts and vectors.
#include <gtest/gtest.h>

#include "Drivers/halftone/packing.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "tests/support/memory_sink.h"

namespace nj4 {
namespace {

using namespace std::string_literals;

// The engine is built on hs and writes into sink, so both are declared before it and outlive it.
// The sink log is shared, which lets the tests read what the engine wrote while the job is still
// open. If OpenJob fails in SetUp, the test body is not run.
struct StreamFixture : ::testing::Test {
    HalftoneState hs;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    TPrintEngine_Multi e{hs, test::memoryOpener(sink)};
    void SetUp() override { ASSERT_TRUE(e.OpenJob(-1, "test", "")); }
    std::string Written() const { return sink->text(); }
};

TEST_F(StreamFixture, HeaderForThreeThousandByTwoThousand) {
    e.OutWidth = 3000;
    e.OutHeight = 2000;
    e.StreamSettingsSource = [] { return StreamSettings{4, 0}; };
    e.StartJob();
    // The escape character and the E are separate literals because E is a hex digit and would be
    // read as part of \x1b. The sizes are in 1016ths of an inch: 2000 * 1016 / 300 = 6773 and 3000
    // * 1016 / 300 = 10160. Four passes become r3p1.
    EXPECT_EQ(Written(),
              "\x1b"
              "E\x1b%0BBP;PS6773,10160;\x1b%0A\x1b*r3000S\x1b*r2000T\x1b&a1N\x1b*t5698r1p2V"
              "\x1b*t5698r3p1V\x1b*t300R\x1b*b2M\x1b*t5698r25p4V\x1b*r1A"s);
    EXPECT_EQ(sink->writes.size(), 1u);
    // The trailer is again a single write, so writes.back() holds all of it. It repeats the page
    // size with the two sides exchanged in IP.
    e.EndJob();
    EXPECT_EQ(sink->writes.back(),
              "\x1b*rC\x1b%0Bqm,5698,2000,1;qm,5698,2001,0;qm,5698,16,0;qm,5698,24,1;BPIN;PS6773,10160;"
              "RO90;IP0,0,10160,6773;SC0,3000,0,2000;SP1;PUSP0;qm,5698,2000,3;"s);
}

TEST_F(StreamFixture, HeaderReadsPassesAndDirectionWhenBuilt) {
    e.OutWidth = 100;
    e.OutHeight = 50;
    e.XResolution = 600;
    e.YResolution = 150;
    StreamSettings settings{7, 1};
    // The lambda refers to settings, and StartJob calls it while building the header. Direction 1
    // gives r1p1 where 0 gave r1p2, and 7 passes have no code of their own, hence r3p0.
    e.StreamSettingsSource = [&] { return settings; };
    e.StartJob();
    EXPECT_NE(Written().find("\x1b*t5698r1p1V\x1b*t5698r3p0V\x1b*t600R"), std::string::npos) << Written();
    // rfind with position 0 matches only at the very start, so this is a prefix test. Fractions
    // are cut off, not rounded: 338.67 becomes 338 and 169.33 becomes 169.
    EXPECT_EQ(Written().rfind("\x1b"
                              "E\x1b%0BBP;PS338,169;",
                              0),
              0u);                     // 50*1016/150, 100*1016/600
    e.StreamSettingsSource = nullptr;  // default: the engine's pass count
    e.PassCount = 2;
    e.StartJob();
    // The sink still holds the first header, so only the last write is searched. Two passes give
    // code 3.
    EXPECT_NE(sink->writes.back().find("r3p3V"), std::string::npos);
    // The resolution is a divisor in the page size, so zero is refused with an exception.
    e.XResolution = 0;
    EXPECT_THROW(e.StartJob(), std::invalid_argument);
}

// The codes follow no formula: 5 passes give 8 but 6 give 4. Counts without a code, including
// zero, negative and too large ones, give 0.
TEST(PassModeCode, EveryPassCount) {
    const std::vector<std::pair<int, int>> cases{{2, 3}, {3, 2}, {4, 1}, {5, 8}, {6, 4},  {8, 5}, {10, 6},
                                                 {1, 0}, {7, 0}, {9, 0}, {0, 0}, {-4, 0}, {11, 0}};
    for (auto [passes, code] : cases) EXPECT_EQ(PassModeCode(passes), code) << passes;
}

// Pens 6 and 14 move with the pen up, 2 and 4 draw. Coordinates are multiplied by 40 and the
// second one is sent first, so (10, 20) becomes 800,400.
TEST_F(StreamFixture, CutsAndVectors) {
    e.StartCut();
    e.PlotVector(6, 10.0f, 20.0f);
    e.PlotVector(2, 10.0f, 20.0f);
    e.PlotVector(14, -1.0f, 0.0125f);   // 0.5 in single precision rounds to even: 0
    e.PlotVector(4, 0.0375f, 0.0625f);  // 1.5 -> 2, 2.5 -> 2
    e.EndCut();
    const std::vector<std::string> expected{"\x1b%0B!ST1;SP1;", "PU;PA800,400;", "PD800,400;",
                                            "PU;PA0,-40;",      "PD2,2;",        "\x1bPG;"};
    // Comparing the list of writes also checks that each call sends exactly one write.
    EXPECT_EQ(sink->writes, expected);
}

TEST_F(StreamFixture, BlankRowsAreThreeOrFourBytesPerPlane) {
    for (int dotStyle : {0, 4}) {
        // Only the bytes are cleared; the list of writes keeps growing over both dot styles,
        // giving 2 * 4 planes * 2 writes = 16 at the end.
        sink->bytes.clear();
        e.DotStyle = dotStyle;
        e.SetInkSet(0);
        e.SetHalftoneMode(1);
        e.AllocChannelRows(e.InkCount, e.DotMode, false, 1000);
        e.SetupChannels();
        e.ClearChannelRows();
        e.PrintChannelRows(*e.ChannelRowsPtr);
        // The s suffix is needed because the planes contain zero bytes, at which a plain literal
        // would end. The last plane is closed by W, the ones before it by V.
        const std::string plane = dotStyle == 0 ? "\x01\x00\x00"s : "\x02\x00\x00\x00"s;
        const std::string n = std::to_string(plane.size());
        EXPECT_EQ(Written(), "\x1b*b" + n + "V" + plane + "\x1b*b" + n + "V" + plane + "\x1b*b" + n + "V" + plane +
                                 "\x1b*b" + n + "W" + plane)
            << dotStyle;
    }
    EXPECT_EQ(sink->writes.size(), 16u);  // two writes per plane
}

TEST_F(StreamFixture, PlanesGoInOutputOrderForLargeInkSets) {
    e.SetInkSet(4);
    e.SetHalftoneMode(1);
    e.AllocChannelRows(8, 1, false, 64);
    e.SetupChannels();
    SetNoise(hs, 0);
    ChannelRows& r = *e.ChannelRowsPtr;
    e.ClearChannelRows();
    // Mark each channel by the pixel it leaves a dot at, after the halftoning pass.
    e.TPrintEngine_Generic::PrintChannelRows(r);
    for (int c = 0; c < 8; ++c) {
        std::fill(r.Rows[c], r.Rows[c] + 64, 0);
        // Eight pixels pack into one byte with the leftmost in the top bit, so a dot at pixel 8 *
        // c shows as 0x80 in byte c. For channel 3 that is pixel 24, byte 3.
        r.Rows[c][8 * c] = 1;
    }
    e.WriteRow(r);
    const std::string& s = Written();
    std::size_t at = 0;
    for (int position = 0; position < 8; ++position) {
        const int c = r.OutputOrder[position];
        ASSERT_EQ(s.compare(at, 3, "\x1b*b"), 0);
        const std::size_t letter = s.find_first_of("VW", at);
        EXPECT_EQ(s[letter], position == 7 ? 'W' : 'V');
        // The digits between the prefix and the letter count the packed bytes that follow, which
        // gives the start of the next plane.
        const int n = std::stoi(s.substr(at + 3, letter - at - 3));
        std::uint8_t plane[16] = {};
        ASSERT_GT(UnpackBits(reinterpret_cast<const std::uint8_t*>(s.data()) + letter + 1, n, plane, sizeof plane), 0);
        EXPECT_EQ(plane[c], 0x80) << "position " << position << " carries channel " << c;
        at = letter + 1 + n;
    }
    EXPECT_EQ(at, s.size());
}

// The same job in two fresh states gives the same bytes.
TEST(CommandStream, FreshStatesGiveIdenticalJobs) {
    // Everything the job touches, the halftone state included, is created inside the lambda, so
    // nothing carries over from the first run to the second.
    auto job = [] {
        HalftoneState hs;
        std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
        TPrintEngine_Multi e(hs, test::memoryOpener(sink));
        e.OpenJob(-1, "job", "");
        e.SetInkSet(2);
        e.SetHalftoneMode(1);
        SetNoise(hs, 16);
        e.OutWidth = 333;
        e.OutHeight = 20;
        e.AllocChannelRows(e.InkCount, e.DotMode, false, e.OutWidth);
        e.SetupChannels();
        e.SetScreenAngles({15, 75, 0, 45, 0, 0, 0, 0});
        e.StartJob();
        for (int row = 0; row < 20; ++row) {
            e.ClearChannelRows();
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 333; ++k)
                    e.ChannelRowsPtr->Rows[c][k] = static_cast<std::uint8_t>(k + 40 * c + row);
            // The direction is flipped before each row, so rows are halftoned alternately from
            // either side and both paths are compared.
            e.ChannelRowsPtr->Direction = -e.ChannelRowsPtr->Direction;
            e.PrintChannelRows(*e.ChannelRowsPtr);
        }
        e.EndJob();
        e.CloseJob();
        return sink->text();
    };
    const std::string first = job();
    // Guards against two empty or nearly empty jobs passing as identical.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(job(), first);
}

}  // namespace
}  // namespace nj4
