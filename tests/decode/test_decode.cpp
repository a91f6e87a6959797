// Reading printer files back: the dots the engine halftoned, the job facts,
// the pictures, and damaged or truncated files.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "Drivers/printengine/print_engine_multi.h"
#include "temp_home.h"
#include "tests/support/memory_sink.h"
#include "tools/decode/render.h"

namespace nj4 {
namespace {

using decode::DecodeError;
using decode::DecodePrinterStream;
using Bytes = std::vector<std::uint8_t>;

// Uses the print engine as the reference for the decoder. MakeJob drives the engine from OpenJob
// to CloseJob into memory and keeps the halftoned levels of each row beside the bytes, and the
// tests decode those bytes and compare. Other tests render the dots to PNG files, join two jobs,
// or cut and garble a stream; short handwritten streams pin the exact offset that an error
// reports. The last test sends a finished stream through the engine's file output.
struct Job {
    Bytes stream;
    std::vector<decode::RowLevels> levels;  // per row, per output position
    std::array<std::int32_t, 8> order{};
};

// A job as the plug-in drives it, keeping the halftoned levels of every row.
Job MakeJob(int inkSet, int dotStyle, int width, int rows, int dither = 1) {
    HalftoneState hs;
    // The log is shared with the engine's output, so the bytes can still be read here after the
    // job is closed.
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    TPrintEngine_Multi e(hs, test::memoryOpener(sink));
    e.OpenJob(-1, "job", "");
    e.DotStyle = dotStyle;
    e.SetInkSet(inkSet);
    e.SetHalftoneMode(dither);
    SetNoise(hs, 8);
    e.OutWidth = width;
    e.OutHeight = rows;
    // InkCount and DotMode are read here, so the ink set and dot style have to be given to the
    // engine before this call.
    e.AllocChannelRows(e.InkCount, e.DotMode, dither == 0, width);
    e.SetupChannels();
    e.SetScreenAngles({15, 75, 0, 45, 30, 60, 10, 80});
    e.StreamSettingsSource = [] { return StreamSettings{6, 1}; };
    e.StartJob();
    Job job;
    ChannelRows& r = *e.ChannelRowsPtr;
    for (int row = 0; row < rows; ++row) {
        e.ClearChannelRows();
        // Ink sets 1 and 3 get six channels of input, the others four. The first third of a row is
        // solid, which gives long runs; the rest is a ramp that shifts by 3 per row and 50 per
        // channel. At width 203 the solid part ends at dot 66, and dot 67 of the first row and
        // channel is 335 % 256 = 79.
        for (int c = 0; c < 4 + (inkSet == 1 || inkSet == 3 ? 2 : 0); ++c)
            for (int k = 0; k < width; ++k)
                r.Rows[c][k] = static_cast<std::uint8_t>(k < width / 3 ? 255 : (k * 5 + row * 3 + 50 * c) % 256);
        r.Direction = -r.Direction;
        // Naming the base class bypasses any override, so halftoning and writing stay two steps.
        // The levels can then be copied out of the rows before WriteRow sends them.
        e.TPrintEngine_Generic::PrintChannelRows(r);
        // Levels are stored in output order, the order in which planes appear in the stream. They
        // must be copies, because the rows are cleared and filled again for the next row.
        decode::RowLevels levels;
        for (int p = 0; p < r.ChannelCount; ++p)
            levels.emplace_back(r.Rows[r.OutputOrder[p]], r.Rows[r.OutputOrder[p]] + width);
        job.levels.push_back(levels);
        e.WriteRow(r);
    }
    e.EndJob();
    e.StartCut();
    // Pen code 6 is decoded as a move and 2 as a draw. The decoder reports the axes swapped and at
    // 40 units per unit given here, so 10.5, 30 comes back as x = 30 * 40 = 1200 and y = 10.5 * 40
    // = 420.
    e.PlotVector(6, 10, 20);
    e.PlotVector(2, 10.5f, 30);
    e.EndCut();
    e.CloseJob();
    job.order = r.OutputOrder;
    job.stream.assign(sink->bytes.begin(), sink->bytes.end());
    return job;
}

TEST(Decode, ReadsBackExactlyTheHalftonedDots) {
    struct Case {
        int inkSet, dotStyle, width, rows, dither, planes, dotMode;
    };
    for (const Case& c : {Case{0, 0, 203, 9, 1, 4, 1}, Case{4, 3, 150, 7, 1, 8, 2}, Case{3, 0, 77, 5, 0, 8, 1},
                          Case{2, 5, 9, 4, 1, 6, 2}}) {
        const Job job = MakeJob(c.inkSet, c.dotStyle, c.width, c.rows, c.dither);
        std::vector<decode::RowLevels> seen;
        // Rows must arrive in order and be numbered from 0, so the next expected number is the
        // count of rows seen so far.
        const auto info = DecodePrinterStream(job.stream, {}, [&](std::int64_t row, const decode::RowLevels& levels) {
            EXPECT_EQ(row, static_cast<std::int64_t>(seen.size()));
            seen.push_back(levels);
        });
        EXPECT_EQ(seen, job.levels) << "ink set " << c.inkSet;
        EXPECT_EQ(info.planesPerRow, c.planes);
        EXPECT_EQ(info.dotMode, c.dotMode) << "ink set " << c.inkSet;
        EXPECT_EQ(info.rows, c.rows);
        EXPECT_EQ(info.rasterWidth, c.width);
        EXPECT_EQ(info.rasterHeight, c.rows);
        EXPECT_EQ(info.resolution, 300);
        EXPECT_EQ(info.passCode, 4);
        EXPECT_EQ(info.directionCode, 1);
        EXPECT_EQ(info.compression, 2);
        EXPECT_TRUE(info.trailer);
        EXPECT_EQ(info.scaling, (std::vector<std::int64_t>{0, c.width, 0, c.rows}));
        EXPECT_EQ(info.cuts, 1);
        ASSERT_EQ(info.vectors.size(), 2u);
        EXPECT_TRUE(info.vectors[0].move);
        EXPECT_EQ(info.vectors[1].x, 1200);
        EXPECT_EQ(info.vectors[1].y, 420);
        EXPECT_EQ(info.fileBytes, static_cast<std::int64_t>(job.stream.size()));
    }
}

TEST(Decode, InfoTextNamesTheFacts) {
    const Job job = MakeJob(0, 0, 300, 75);
    const std::string text = decode::DescribeJob(DecodePrinterStream(job.stream));
    // The facts include the padding between label and value, so a change to the column layout
    // breaks this test too.
    for (const char* fact : {"Raster size:      300 x 75 dots", "Resolution:       300 dpi across, 300 dpi along",
                             "Pass mode code:   4", "one direction (code 1)", "method 2 (PackBits)",
                             "Rows:             75", "Planes per row:   4", "Cut vectors:      2 (1 moves, 1 draws)"})
        EXPECT_NE(text.find(fact), std::string::npos) << fact << "\n" << text;
}

// A file of several page jobs (as the CUPS filter writes one per page):
// every page with its own size and rows; one job has one page.
TEST(Decode, InfoOfAMultiPageFileNamesEveryPage) {
    // The sizes differ, so a page that took over its neighbour's facts would be noticed. The
    // top-level row count is the sum over the pages, 75 + 40 = 115.
    const Job first = MakeJob(0, 0, 300, 75), second = MakeJob(0, 0, 120, 40);
    Bytes both = first.stream;
    both.insert(both.end(), second.stream.begin(), second.stream.end());
    const auto info = DecodePrinterStream(both);
    ASSERT_EQ(info.pages.size(), 2u);
    EXPECT_EQ(info.pages[0].rasterWidth, 300);
    EXPECT_EQ(info.pages[0].rows, 75);
    EXPECT_EQ(info.pages[1].rasterWidth, 120);
    EXPECT_EQ(info.pages[1].rows, 40);
    EXPECT_EQ(info.rows, 115);
    const std::string text = decode::DescribeJob(info);
    for (const char* fact : {"Pages:            2", "  page 1:         300 x 75 dots, 75 rows",
                             "  page 2:         120 x 40 dots, 40 rows"})
        EXPECT_NE(text.find(fact), std::string::npos) << fact << "\n" << text;
    EXPECT_EQ(DecodePrinterStream(first.stream).pages.size(), 1u);
    EXPECT_EQ(decode::DescribeJob(DecodePrinterStream(first.stream)).find("Pages:"), std::string::npos);
}

// Reads a whole PNG with libpng's simplified interface. The format has to be set between the two
// calls, because both the buffer size and the conversion done by the second call depend on it; a
// stride of 0 means rows without padding. The checks are not fatal ones, since those cannot be
// used in a function that returns a value.
Bytes ReadPng(const std::string& path, png_uint_32 format, png_uint_32& width, png_uint_32& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    image.format = format;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    width = image.width;
    height = image.height;
    return pixels;
}

TEST(Decode, PicturesOfTheDots) {
    test::TempDir dir;
    const Job job = MakeJob(0, 0, 64, 4);
    decode::RenderOptions options;
    options.picture = (dir / "job.png").string();
    options.planesDir = (dir / "planes").string();
    decode::RenderPrinterFile(job.stream, options);
    png_uint_32 w = 0, h = 0;
    const Bytes rgb = ReadPng(options.picture, PNG_FORMAT_RGB, w, h);
    ASSERT_EQ(std::pair(w, h), std::pair(64u, 4u));
    // Gives the ink of each plane, which forms part of the plane picture's file name.
    const auto layout = decode::LayoutFor(4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 64; ++x) {
            const auto& lv = job.levels[row];
            const std::uint8_t* px = &rgb[(row * 64 + x) * 3];
            // Bare paper is white. Where plane 0 has a dot the pixel must be pure black whatever
            // the other planes hold; pixels with colour dots alone are not compared.
            if (!lv[0][x] && !lv[1][x] && !lv[2][x] && !lv[3][x]) {
                ASSERT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{255, 255, 255}));
            }
            if (lv[0][x]) {
                ASSERT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 0, 0}));  // black covers all
            }
        }
    // A plane picture is black wherever there is a dot of any level and white elsewhere.
    for (int c = 0; c < 4; ++c) {
        const std::string path = (dir / "planes" / decode::PlanePictureName(c, layout.inks[c])).string();
        const Bytes grey = ReadPng(path, PNG_FORMAT_GRAY, w, h);
        for (int row = 0; row < 4; ++row)
            for (int x = 0; x < 64; ++x) ASSERT_EQ(grey[row * 64 + x], job.levels[row][c][x] ? 0 : 255) << c;
    }
    // Just the picture and the planes folder may remain in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary left
}

// Returns the byte offset named by the decoding error, or SIZE_MAX if the whole stream is
// accepted. Any exception of another type passes through and fails the test.
std::size_t ErrorOffset(const Bytes& stream) {
    try {
        DecodePrinterStream(stream);
    } catch (const DecodeError& e) {
        return e.offset();
    }
    return SIZE_MAX;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Decode, DamagedFilesNameTheOffset) {
    using namespace std::string_literals;
    // The header sets a raster 16 dots wide, so one plane unpacks to 2 bytes. The escape byte and
    // the E are separate literals because E is a hex digit and would otherwise be read as part of
    // the escape; the s suffix keeps zero bytes in the string.
    const std::string head =
        "\x1b"
        "E\x1b%0BBP;PS10,10;\x1b%0A\x1b*r16S\x1b*r1T\x1b*b2M\x1b*r1A"s;
    const std::size_t r = head.size();                  // where the rows begin
    const std::string blank = "\x1b*b3W\x01\x00\x00"s;  // one plane closing a row: 8 bytes
    struct Case {
        std::string stream;
        std::size_t offset;
    };
    // An incomplete command is reported at its first byte, bad PackBits data at the start of the
    // data, 5 bytes further on. For the changed plane count, a row of one plane (8 bytes) and a
    // first plane of the next row (8 more) are fine, so the error falls on the second plane at r +
    // 16.
    const std::vector<Case> cases{
        {"", 0},                                     // no header
        {head + "\x1b*b5W\x01\x00"s, r},             // plane cut short
        {head + "\x1b*b2W\x01\x00\x1b*rC"s, r + 5},  // PackBits packet past its plane
        {head + "\x1b*b2W\x7F\x00\x1b*rC"s, r + 5},
        {head + blank + "Z", r + 8},                                           // stray byte
        {head + "\x1b*b3V\x01\x00\x00"s, r + 8},                               // ends inside a row
        {head + blank, r + 8},                                                 // no end of raster graphics
        {head + blank + "\x1b*b3V\x01\x00\x00"s + blank + "\x1b*rC", r + 16},  // plane count changes
        {head + "\x1b*b3W\x81\x00\x00"s, r + 5},                               // 128 bytes into a 16-dot row
        {"\x1b"
         "E" +
             blank,
         2},  // plane before the raster width
        {"\x1b"
         "E\x1b%0BPS1",
         6},  // vector command cut short
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOffset(Text(c.stream)), c.offset) << c.offset;
    // The same header and row with a proper end of raster decode without error, so the failures
    // above come from the damage alone.
    EXPECT_EQ(ErrorOffset(Text(head + blank + "\x1b*rC")), SIZE_MAX);
}

TEST(Decode, TruncatedAndGarbledStreamsNeverCrash) {
    const Job job = MakeJob(4, 3, 40, 3);
    const std::string full(job.stream.begin(), job.stream.end());
    // The 4 is the length of the end-of-raster command. A prefix that stops before its end must
    // fail, while a later cut may fall between two commands and still be a valid file.
    const std::size_t rasterEnd = full.find("\x1b*rC") + 4;
    for (std::size_t n = 0; n < job.stream.size(); ++n) {
        const Bytes prefix(job.stream.begin(), job.stream.begin() + static_cast<std::ptrdiff_t>(n));
        const std::size_t offset = ErrorOffset(prefix);
        if (n < rasterEnd) {
            ASSERT_NE(offset, SIZE_MAX) << "prefix " << n;
        }
        if (offset != SIZE_MAX) {
            ASSERT_LE(offset, n);
        }
    }
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 rng(99);
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes garbled = job.stream;
        for (int k = 0, flips = 1 + static_cast<int>(rng() % 4); k < flips; ++k)
            garbled[rng() % garbled.size()] = static_cast<std::uint8_t>(rng());
        // A garbled stream may still decode, so success is accepted. The only exception allowed is
        // DecodeError, with an offset inside the stream.
        try {
            DecodePrinterStream(garbled, {}, [](std::int64_t, const decode::RowLevels&) {});
        } catch (const DecodeError& e) {
            ASSERT_LE(e.offset(), garbled.size());
        }
    }
}

}  // namespace
}  // namespace nj4

namespace nj4 {
namespace {

// The job written through the platform's file output reads back the same.
TEST(Decode, PrinterFileWrittenThroughTheFileSink) {
    test::TempDir dir;
    const std::string file = (dir / "job.prn").string();
    const Job expected = MakeJob(1, 0, 120, 6);
    HalftoneState hs;
    // Without the memory opener the engine opens the file named in OpenJob.
    TPrintEngine_Multi e(hs);
    ASSERT_TRUE(e.OpenJob(-1, "job", file));
    // The finished stream is written as raw bytes, with no StartJob, so the file must match it
    // byte for byte.
    e.WriteData(expected.stream.data(), static_cast<std::int32_t>(expected.stream.size()));
    ASSERT_TRUE(e.CloseJob());
    EXPECT_EQ(e.BytesWritten, static_cast<std::int32_t>(expected.stream.size()));
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected.stream);
    std::vector<decode::RowLevels> seen;
    DecodePrinterStream(bytes, {}, [&](std::int64_t, const decode::RowLevels& l) { seen.push_back(l); });
    EXPECT_EQ(seen, expected.levels);
}

}  // namespace
}  // namespace nj4
