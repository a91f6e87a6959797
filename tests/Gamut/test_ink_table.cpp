/*
 * Checks the ink table from file to lookup, and the colour polynomials on their own. A synthetic
 * table is written to a temporary directory, LoadInkTable reads it, and LookupInks interpolates
 * between its entries. A table that did not become valid, or was freed, answers with zero inks
 * instead of failing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "Drivers/Gamut/gma_polynomial.h"
#include "Drivers/Gamut/ink_table.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// A table file whose entry (i, j, k) holds i, j, k, 2i, 255, 7.
std::vector<std::uint8_t> TableBytes(std::int32_t magic) {
    // Header bytes after the magic number stay zero.
    std::vector<std::uint8_t> data(kInkHeaderBytes + kInkTableEntriesBytes, 0);
    std::memcpy(data.data(), &magic, 4);
    for (int i = 0; i < kInkGrid; ++i)
        for (int j = 0; j < kInkGrid; ++j)
            for (int k = 0; k < kInkGrid; ++k) {
                // k varies fastest, then j, then i, so entry (0, 1, 0) lies kInkGrid entries after
                // (0, 0, 0).
                std::uint8_t* e = data.data() + kInkHeaderBytes + ((i * kInkGrid + j) * kInkGrid + k) * kInkEntryBytes;
                // The first six bytes are the inks; the two 99s fill up the entry and must not
                // turn up in a result.
                const std::uint8_t v[8] = {
                    std::uint8_t(i), std::uint8_t(j), std::uint8_t(k), std::uint8_t(2 * i), 255, 7, 99, 99};
                std::memcpy(e, v, 8);
            }
    return data;
}

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& data, std::size_t size) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. A size below data.size() makes a truncated file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(size));
}

TEST(InkTable, TrilinearLookup) {
    test::TempDir dir;
    const std::vector<std::uint8_t> data = TableBytes(kInkTableMagic);
    Write(dir / "t.LUT", data, data.size());
    InkTable t;
    LoadInkTable(t, dir / "t.LUT");
    ASSERT_TRUE(t.valid);
    struct Case {
        Cxyz c;
        Inks expected;
    };
    // A coordinate c from -1 to 1 lands at grid position 32 * (c + 1): -0.25 gives 24, and 0.5 /
    // 32 gives 32.5.
    const Case cases[] = {
        {{1, 1, 1}, {64, 64, 64, 128, 255, 7}},  // the last entry exactly
        {{0, 0, 0}, {32, 32, 32, 64, 255, 7}},   // entry (32, 32, 32)
        {{-1, -1, -1}, {0, 0, 0, 0, 255, 7}},
        {{0.5 / 32, 1.5 / 32, -0.25}, {32, 34, 24, 65, 255, 7}},  // 32.5 and 33.5 round to even
        {{0.25 / 32, 0, 0}, {32, 32, 32, 64, 255, 7}},            // 2 * 32.25 = 64.5 rounds to 64
    };
    for (const Case& c : cases) EXPECT_EQ(LookupInks(t, c.c), c.expected) << c.c.u << " " << c.c.v << " " << c.c.w;
    FreeInkTable(t);
    EXPECT_FALSE(t.valid);
    EXPECT_EQ(LookupInks(t, {0, 0, 0}), (Inks{}));
}

TEST(InkTable, ShortOrForeignFilesStayInvalid) {
    test::TempDir dir;
    const std::vector<std::uint8_t> good = TableBytes(kInkTableMagic);
    const std::vector<std::uint8_t> foreign = TableBytes(566);
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* data;
        std::size_t size;
        bool loaded;
    };
    const Case cases[] = {
        {"other header", &foreign, foreign.size(), true},
        {"entries cut short", &good, good.size() - 1, true},
        {"header cut short", &good, 50, true},
        {"empty file", &good, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "t.LUT", *c.data, c.size);
        InkTable t;
        LoadInkTable(t, dir / "t.LUT");
        // A file that exists counts as loaded even when empty; lookups depend on valid instead.
        EXPECT_EQ(t.loaded, c.loaded);
        EXPECT_FALSE(t.valid);
        EXPECT_EQ(LookupInks(t, {1, 1, 1}), (Inks{}));
    }
    InkTable t;
    LoadInkTable(t, dir / "missing.LUT");
    EXPECT_FALSE(t.loaded);
}

TEST(ColourPolynomials, EvaluateAndEmptyBank) {
    Polynomial3 c{};
    c[0] = 1;
    // The index is 16 times the power of x, plus 4 times that of y, plus that of z: 27 here.
    c[1 * 16 + 2 * 4 + 3] = 2;  // 2 x y^2 z^3
    EXPECT_DOUBLE_EQ(EvalPolynomial3(c, 0.5, 2, 1), 1 + 2 * 0.5 * 4 * 1);
    EXPECT_DOUBLE_EQ(EvalPolynomial3(c, 0, 0, 0), 1);  // 0^0 = 1
    PolynomialBank bank;
    const Lab lab = EvalPolynomialBank(bank, 17, 0.3, 0.3, 0.3);
    EXPECT_EQ(lab.L, 0);
    EXPECT_EQ(lab.a, 0);
    EXPECT_EQ(lab.b, 0);
}

}  // namespace
}  // namespace nj4
