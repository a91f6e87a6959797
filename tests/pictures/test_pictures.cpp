/*
 * Checks the picture reader by writing small files with known pixels, opening them with
 * OpenPicture and reading them back one row at a time. The first tests compare pixels, channel
 * order and resolution across the formats. The rest use files that are cut short, of an
 * unsupported depth, not pictures at all, or with headers that claim too much, and expect a
 * PictureError. Such an error may come from opening or from a later readRow, so most failure
 * checks go through both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "picture_reader.h"
#include "picture_writers.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

using pictures::OpenPicture;
using pictures::PictureError;

// readRow takes no row number and moves on by itself, so the rows have to be read once each, from
// the top. They are packed without padding, as in TestPicture.
std::vector<std::uint8_t> ReadAllRows(pictures::PictureReader& r) {
    const auto& i = r.info();
    std::vector<std::uint8_t> all(std::size_t(i.width) * i.height * i.channels);
    for (int y = 0; y < i.height; ++y) r.readRow(all.data() + std::size_t(y) * i.width * i.channels);
    return all;
}

TEST(Pictures, EachFormatReadsBackRowByRow) {
    TempDir dir;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*write)(const std::filesystem::path&, const TestPicture&);
        int channels;
        // Largest difference allowed per byte: 0 for the lossless formats, 3 for JPEG, which
        // changes values slightly even at quality 100.
        int tolerance;
        const char* format;
    };
    const Case cases[] = {
        {"g.png", [](auto& f, auto& p) { WritePng(f, p, 150); }, 1, 0, "PNG"},
        {"rgb.png", [](auto& f, auto& p) { WritePng(f, p); }, 3, 0, "PNG"},
        {"rgba.png", [](auto& f, auto& p) { WritePng(f, p); }, 4, 0, "PNG"},
        {"rgb.tif", [](auto& f, auto& p) { WriteTiff(f, p, 150); }, 3, 0, "TIFF"},
        {"ink.tif", [](auto& f, auto& p) { WriteTiff(f, p); }, 4, 0, "TIFF"},
        {"rgb.ppm", [](auto& f, auto& p) { WritePnm(f, p); }, 3, 0, "PNM"},
        {"g.pgm", [](auto& f, auto& p) { WritePnm(f, p); }, 1, 0, "PNM"},
        {"ink.pam", [](auto& f, auto& p) { WritePnm(f, p); }, 4, 0, "PNM"},
        {"g.jpg", [](auto& f, auto& p) { WriteJpeg(f, p); }, 1, 3, "JPEG"},
    };
    for (const auto& c : cases) {
        const TestPicture p = MakeTestPicture(5, 3, c.channels);
        c.write(dir / c.name, p);
        auto reader = OpenPicture(dir / c.name);
        EXPECT_EQ(reader->info().format, c.format) << c.name;
        // These stop the test on a mismatch, because the loop below indexes p.pixels by the size
        // that was read.
        ASSERT_EQ(reader->info().width, 5) << c.name;
        ASSERT_EQ(reader->info().height, 3) << c.name;
        ASSERT_EQ(reader->info().channels, c.channels) << c.name;
        const auto got = ReadAllRows(*reader);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_LE(std::abs(int(got[i]) - int(p.pixels[i])), c.tolerance) << c.name << " byte " << i;
    }
}

// One flat colour over 8x8 pixels leaves JPEG almost nothing to lose. Red and blue differ by 150,
// so swapped channels cannot pass the tolerance of 3.
TEST(Pictures, JpegColourKeepsItsChannelOrder) {
    TempDir dir;
    TestPicture p{8, 8, 3, {}};
    for (int i = 0; i < 64; ++i) p.pixels.insert(p.pixels.end(), {200, 100, 50});
    WriteJpeg(dir / "c.jpg", p);
    auto r = OpenPicture(dir / "c.jpg");
    ASSERT_EQ(r->info().channels, 3);
    const auto got = ReadAllRows(*r);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_LE(std::abs(int(got[i]) - int(p.pixels[i])), 3) << i;
}

TEST(Pictures, ResolutionFromTheFile) {
    TempDir dir;
    const TestPicture p = MakeTestPicture(4, 2, 3);
    WritePng(dir / "a.png", p, 72);
    WriteTiff(dir / "a.tif", p, 200);
    // 72 dpi is stored as 2835 pixels per metre, which reads back as 72.009, hence the tolerance.
    // TIFF holds 200 exactly, and a PNM file has no resolution, reported as 0.
    EXPECT_NEAR(OpenPicture(dir / "a.png")->info().dpiX, 72.0, 0.01);
    EXPECT_EQ(OpenPicture(dir / "a.tif")->info().dpiY, 200.0);
    WritePnm(dir / "a.ppm", p);
    EXPECT_EQ(OpenPicture(dir / "a.ppm")->info().dpiX, 0.0);
}

TEST(Pictures, UnreadablePicturesGiveAClearError) {
    TempDir dir;
    const TestPicture p = MakeTestPicture(6, 4, 3);
    WritePnm(dir / "cut.ppm", p);
    // The pixels take 4 rows of 18 bytes, 72 in all. Without the last 10 there are 62: three full
    // rows and 8 bytes, so the fourth readRow is the one that must throw.
    std::filesystem::resize_file(dir / "cut.ppm", std::filesystem::file_size(dir / "cut.ppm") - 10);
    WritePng(dir / "cut.png", p);
    // 40 bytes hold the 8-byte signature, the 25-byte IHDR chunk and the start of the next chunk,
    // so the size is known but no pixels are.
    std::filesystem::resize_file(dir / "cut.png", 40);
    WriteTiff(dir / "deep.tif", p, 0, 16);
    { std::ofstream(dir / "text.txt") << "not a picture"; }

    auto cut = OpenPicture(dir / "cut.ppm");
    std::vector<std::uint8_t> row(18);
    for (int y = 0; y < 3; ++y) cut->readRow(row.data());
    EXPECT_THROW(cut->readRow(row.data()), PictureError);

    // All rows are read as well, since the error may come after opening. The message has to name
    // the file.
    for (const char* name : {"cut.png", "deep.tif", "text.txt", "missing.png"}) {
        try {
            auto r = OpenPicture(dir / name);
            for (int y = 0; y < r->info().height; ++y) r->readRow(row.data());
            ADD_FAILURE() << name << " was read";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

// Headers claiming pictures larger than the printer prints, or than the
// file's data can hold, are refused when the picture is opened, before
// its rows are allocated.
TEST(Pictures, HeadersClaimingMoreThanThePrinterOrTheFileHoldsAreRefused) {
    const std::filesystem::path dir = std::filesystem::path(NJ4_TEST_DATA_DIR) / "reproducers/pictures";
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : {Case{"interlaced-claims-20000x20000.png", "but the file holds only 69 bytes"},
                          Case{"ppm-width-999999999.ppm", "the printer takes at most 1417323 a side"},
                          Case{"pam-huge-header.pam", "the printer takes at most 1417323 a side"}}) {
        try {
            // No row is read here: opening alone must throw.
            OpenPicture(dir / c.name);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // The width of 1000000 is under the limit of 1417323, but one row needs 3000000 bytes and the
    // file has 30 bytes of pixels.
    TempDir tmp;
    // One row of a PPM within the sides, but more than the file holds.
    { std::ofstream(tmp / "wide.ppm", std::ios::binary) << "P6\n1000000 2\n255\n" << std::string(30, '\0'); }
    EXPECT_THROW(OpenPicture(tmp / "wide.ppm"), PictureError);
}

}  // namespace
}  // namespace nj4::test
