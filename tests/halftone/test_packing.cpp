// PackRow and PackBitsRow, checked against the worked cases, our decoder and
// libtiff's PackBits decoder.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <random>
#include <vector>

#include "Drivers/halftone/packing.h"
#include "temp_home.h"

namespace nj4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both the length passed in and the result returned are indices of a last byte, not counts, hence
// the -1 and the +1. The 0xAA fill makes output bytes that were never written stand out in a
// comparison, and the extra 16 bytes give slack beyond the bound.
Bytes Compress(const Bytes& src) {
    Bytes out(PackBitsBound(src.size()) + 16, 0xAA);
    const int last = PackBitsRow(src.data(), out.data(), static_cast<int>(src.size()) - 1);
    out.resize(static_cast<std::size_t>(last) + 1);
    return out;
}

Bytes Repeat(int n, std::uint8_t b) { return Bytes(static_cast<std::size_t>(n), b); }
// Neighbouring bytes always differ, even after the value wraps past 255, so the packer finds no
// run and must emit literals.
Bytes Distinct(int n) {
    Bytes b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Dot mode 1 packs eight pixels to a byte and mode 2 packs four, with the first pixel in the
// highest bits: levels 3, 2, 1, 0 become 11 10 01 00, or 0xE4. Trailing blanks are dropped, but no
// further than pixel 8, so a blank row of 1000 pixels still gives two bytes in mode 1.
TEST(PackRow, WorkedCases) {
    struct Case {
        std::vector<int> levels;
        int width, dotMode;
        Bytes packed;
    };
    std::vector<int> dotAt3(100, 0);
    dotAt3[3] = 1;
    std::vector<int> bits(20, 0);
    for (int i : {0, 7, 8, 15, 16}) bits[i] = 1;
    const std::vector<Case> cases{
        {dotAt3, 100, 1, {0x10, 0x00}},                      // trimmed to pixel 8
        {std::vector<int>(1000, 0), 1000, 1, {0x00, 0x00}},  // blank
        {{3, 2, 1, 0, 1, 2, 3}, 7, 2, {0xE4, 0x6C}},         // last byte keeps three pixels
        {bits, 20, 1, {0x81, 0x81, 0x80}},
        {{1, 1, 1, 1, 1}, 5, 1, {0xF8}},  // short row: nothing trimmed
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0}, 12, 2, {0xFF, 0xFF, 0xF0}},
        {{2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13, 2, {0xB0, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes row(c.width + 8, 0);
        for (int i = 0; i < c.width; ++i) row[i] = static_cast<std::uint8_t>(c.levels[i]);
        // Packing happens in place: the packed bytes overwrite the start of the row, and the
        // returned index marks the last of them.
        const int last = PackRow(row.data(), c.width - 1, c.dotMode);
        EXPECT_EQ(Bytes(row.begin(), row.begin() + last + 1), c.packed) << "width " << c.width;
    }
}

TEST(PackBitsRow, WorkedCases) {
    struct Case {
        Bytes source, compressed;
    };
    // A header below 0x80 announces header + 1 literal bytes; one above 0x80 repeats the next byte
    // 257 - header times. For 200 equal bytes, 0x81 covers 128 and 0xB9 covers the remaining 72.
    const std::vector<Case> cases{
        {{0x10, 0x00}, {0x01, 0x10, 0x00}},
        {{0x00, 0x00}, {0x01, 0x00, 0x00}},  // two equal bytes stay literal
        {Repeat(200, 0x5A), {0x81, 0x5A, 0xB9, 0x5A}},
        {Distinct(129), Concat({{0x7F}, Distinct(128), {0x00, 0x80}})},
        {{1, 2, 2, 2}, {0x03, 1, 2, 2, 2}},  // a run ending on the last byte stays literal
        {{1, 2, 2, 2, 3}, {0x00, 1, 0xFE, 2, 0x00, 3}},
        {{5, 5, 5, 7}, {0xFE, 5, 0x00, 7}},
        {{5, 5, 5, 5}, {0xFD, 5}},
        {{9}, {0x00, 9}},
        {Repeat(129, 3), {0x81, 3, 0x00, 3}},        // the 129th copy opens a literal
        {Repeat(131, 3), {0x81, 3, 0x02, 3, 3, 3}},  // too near the end for a run
        {Repeat(132, 3), {0x81, 3, 0xFD, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(Compress(c.source), c.compressed) << "size " << c.source.size();
}

// Rows with runs of every length, noise and blanks.
std::vector<Bytes> RandomRows(int count) {
    // The fixed seed makes the rows repeatable, and a smaller count yields the first rows of a
    // larger one.
    std::mt19937 rng(4711);
    std::vector<Bytes> rows;
    for (int n = 0; n < count; ++n) {
        Bytes row;
        const int target = 1 + static_cast<int>(rng() % 700);
        while (static_cast<int>(row.size()) < target) {
            // About a quarter of the runs may reach 300 bytes, well past the 128 a single packet
            // can hold; the others stay at four or fewer, around the point where a run starts to
            // pay.
            const int run = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 300 : 4));
            const auto value = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng());
            row.insert(row.end(), static_cast<std::size_t>(run), value);
        }
        // Cutting the final run at the target length lets rows end in the middle of a run, which
        // exercises the rule for the last bytes. A target of at least 1 keeps every row non-empty.
        row.resize(static_cast<std::size_t>(target));
        rows.push_back(row);
    }
    return rows;
}

// The packet rules one byte at a time, as a plain transcription.
Bytes ReferencePackBits(const Bytes& src) {
    Bytes out{0, src[0]};
    int count = 0, h = 0;
    std::uint8_t prev = src[0];
    const int last = static_cast<int>(src.size()) - 1;
    for (int k = 1; k <= last; ++k) {
        const std::uint8_t cur = src[k];
        if (count >= 0) {
            // A run needs three equal bytes, counting the previous one, plus at least one further
            // byte in the row. That is why 1, 2, 2, 2 stays literal while 1, 2, 2, 2, 3 contains a
            // run.
            if (cur == prev && k <= last - 2 && src[k + 1] == prev) {
                if (count == 0) {
                    out[h] = 0xFF;
                } else {
                    // The literal gives up its last byte, which becomes the first copy of the run.
                    // That byte's slot is reused as the run header and the value is appended after
                    // it. With 1, 2 already written, the literal shrinks to one byte and 0xFF, 2
                    // follows.
                    out[h] = static_cast<std::uint8_t>(count - 1);
                    h = static_cast<int>(out.size()) - 1;
                    out[h] = 0xFF;
                    out.push_back(prev);
                }
                count = -1;
            } else if (prev = cur; count > 126) {
                h = static_cast<int>(out.size());
                out.push_back(0);
                out.push_back(cur);
                count = 0;
            } else {
                out[h] = static_cast<std::uint8_t>(++count);
                out.push_back(cur);
            }
        } else if (cur == prev && count >= -126) {
            out[h] = static_cast<std::uint8_t>(--count);
        } else {
            h = static_cast<int>(out.size());
            out.push_back(0);
            out.push_back(cur);
            count = 0;
            prev = cur;
        }
    }
    return out;
}

TEST(PackBitsRow, RoundTripsThroughOurDecoderWithinTheBufferBound) {
    for (const Bytes& row : RandomRows(2000)) {
        const Bytes packed = Compress(row);
        ASSERT_EQ(packed, ReferencePackBits(row)) << row.size();
        // The pack buffer of the channel rows is n * 128 / 127 + 1 for n packed bytes.
        ASSERT_LE(packed.size(), row.size() * 128 / 127 + 1) << row.size();
        // The walk hops from header to header: a literal takes header + 2 bytes including the
        // header itself, a run takes two.
        for (std::size_t h = 0; h < packed.size(); h += packed[h] < 0x80 ? packed[h] + 2u : 2u)
            ASSERT_NE(packed[h], 0x80) << "never a 0x80 header";
        Bytes back(row.size());
        ASSERT_EQ(UnpackBits(packed.data(), packed.size(), back.data(), back.size()),
                  static_cast<std::ptrdiff_t>(row.size()));
        ASSERT_EQ(back, row);
    }
}

TEST(PackBitsRow, LibtiffDecodesOurRows) {
    test::TempDir dir;
    const std::string path = (dir / "rows.tif").string();
    auto rows = RandomRows(60);
    rows.push_back(Repeat(200, 0x5A));
    rows.push_back(Distinct(129));
    rows.push_back({1, 2, 2, 2});
    {
        // Each row becomes a directory of its own with a single one-row strip. The raw write
        // stores our bytes without libtiff's encoder, so only its decoder is put to the test.
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        for (const Bytes& row : rows) {
            // Tags are set again for every row because writing a directory starts a new, empty
            // one.
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(row.size()));
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
            Bytes packed = Compress(row);
            ASSERT_EQ(TIFFWriteRawStrip(tif, 0, packed.data(), static_cast<tmsize_t>(packed.size())),
                      static_cast<tmsize_t>(packed.size()));
            ASSERT_EQ(TIFFWriteDirectory(tif), 1);
        }
        TIFFClose(tif);
    }
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    for (const Bytes& row : rows) {
        Bytes back(row.size());
        ASSERT_EQ(TIFFReadEncodedStrip(tif, 0, back.data(), static_cast<tmsize_t>(back.size())),
                  static_cast<tmsize_t>(row.size()));
        EXPECT_EQ(back, row);
        // Opening the file already loads the first directory, so the step forward comes after the
        // comparison. After the last row there is nothing left to load, and the result is not
        // checked.
        TIFFReadDirectory(tif);
    }
    TIFFClose(tif);
}

TEST(UnpackBits, RefusesPacketsPastTheEnd) {
    struct Case {
        Bytes input;
        std::ptrdiff_t result;
    };
    // The inputs are a literal short of one byte, a run without its value, and a 0x80 header,
    // which is skipped alone so that the following literal yields one byte.
    for (const Case& c : {Case{{0x02, 1, 2}, -1}, Case{{0xFE}, -1}, Case{{0x80, 0x00, 7}, 1},
                          Case{{0x81, 1}, -1} /* 128 bytes into a 16-byte buffer */}) {
        Bytes out(16);
        EXPECT_EQ(UnpackBits(c.input.data(), c.input.size(), out.data(), out.size()), c.result);
    }
}

}  // namespace
}  // namespace nj4
