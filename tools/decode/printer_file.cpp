/*
 * Decodes a printer file into a JobInfo and, on request, passes the dot levels of every raster row
 * to a visitor. The parser walks the bytes once, switching between escape sequences and vector
 * commands, and collects sizes, pages and vectors as it goes. Plane transfers are unpacked and
 * gathered until one of them closes the row. Input that breaks the format ends in a DecodeError
 * with the byte position. When the bits per pixel are not given, a first pass measures the
 * unpacked planes, the mode is inferred from them, and a second pass runs only if there is a
 * visitor.
 */
#include "tools/decode/printer_file.h"

#include <algorithm>
#include <cstdio>

#include "Drivers/halftone/packing.h"

namespace nj4::decode {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr int kMaxPlanesPerRow = 8;
// Twelve digits stay far below the limit of a 64-bit integer, so the sum in Number() cannot
// overflow.
constexpr int kMaxDigits = 12;
constexpr std::int64_t kVendorGroup = 5698;

std::string Hex(std::uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

bool IsLower(std::uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// One parameter of an escape sequence: value and letter.
struct Item {
    std::int64_t value = 0;
    std::uint8_t letter = 0;
};

// Rounds up to whole bytes: 9 dots need 2 bytes at one bit each and 3 bytes at two bits.
std::size_t PackedRowBytes(std::int64_t width, int dotMode) {
    return static_cast<std::size_t>((width * dotMode + 7) / 8);
}

// A parser serves for one run, since its position and counts are not reset. With dotMode 0 it only
// surveys: planes are unpacked and measured but not expanded into levels.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, int dotMode, const RowVisitor* onRow)
        : b_(bytes), dotMode_(dotMode), onRow_(onRow) {}

    JobInfo Run() {
        info_.fileBytes = static_cast<std::int64_t>(b_.size());
        while (pos_ < b_.size()) {
            // An escape byte is looked at first, so it also interrupts vector commands.
            if (b_[pos_] == kEsc)
                Escape();
            else if (hpgl_)
                VectorCommandText();
            else
                throw DecodeError(pos_, "unexpected byte " + Hex(b_[pos_]) + " outside a command");
        }
        // The checks for a complete job come before the last page is closed, so a truncated file
        // throws and returns no pages.
        Finish();
        if (pageOpen_) ClosePage();
        return info_;
    }

    // Starts at the largest value so that the first plane replaces it. Both bounds are read after
    // Run() to infer the bits per pixel.
    std::size_t minUnpacked = SIZE_MAX;
    std::size_t maxUnpacked = 0;

private:
    // The page job that a reset or the end of the file closes.
    void ClosePage() {
        // info_.rows counts through the whole file, so a page's share is the difference. If page
        // one ends at row 100 and page two at row 250, the second has 150 rows.
        info_.pages.push_back({info_.rasterWidth, info_.rasterHeight, info_.plotLength, info_.rows - pageFirstRow_});
        pageFirstRow_ = info_.rows;
        pageOpen_ = false;
    }

    std::int64_t pageFirstRow_ = 0;
    bool pageOpen_ = false;  // raster graphics started since the last reset

    std::uint8_t Next(const char* inside) {
        if (pos_ >= b_.size()) throw DecodeError(pos_, std::string("the file ends inside ") + inside);
        return b_[pos_++];
    }

    // Optional sign, digits, optional fraction (dropped).
    std::int64_t Number(const char* inside) {
        // A number without digits counts as 0, so a command may leave its value out. "-12.7" gives
        // -12.
        bool negative = false;
        if (pos_ < b_.size() && (b_[pos_] == '+' || b_[pos_] == '-')) negative = b_[pos_++] == '-';
        std::int64_t v = 0;
        int digits = 0;
        while (pos_ < b_.size() && IsDigit(b_[pos_])) {
            if (++digits > kMaxDigits) throw DecodeError(pos_, std::string("number too long in ") + inside);
            v = v * 10 + (b_[pos_++] - '0');
        }
        if (pos_ < b_.size() && b_[pos_] == '.') {
            ++pos_;
            while (pos_ < b_.size() && IsDigit(b_[pos_])) ++pos_;
        }
        return negative ? -v : v;
    }

    void Escape() {
        // The start is kept so that later errors point to the escape byte and not to the place
        // where parsing stopped.
        const std::size_t start = pos_++;
        const std::uint8_t c = Next("an escape sequence");
        if (c == 'E') {
            if (pageOpen_) ClosePage();
            info_.reset = true;
            hpgl_ = false;
            return;
        }
        if (c == 'P') {  // ESC "PG;": end of a cut
            if (Next("a page command") != 'G' || Next("a page command") != ';')
                throw DecodeError(start, "malformed page command");
            ++info_.cuts;
            return;
        }
        if (c < 0x21 || c > 0x2F) throw DecodeError(start, "unknown escape sequence ESC " + Hex(c));
        std::uint8_t group = 0;
        // The group character is optional and stays 0 when absent, as in the "%" commands, which
        // Command() tests for.
        if (pos_ < b_.size() && b_[pos_] >= 0x60 && b_[pos_] <= 0x7E) group = b_[pos_++];
        std::vector<Item> items;
        for (;;) {
            Item item;
            item.value = Number("an escape sequence");
            item.letter = Next("an escape sequence");
            if (!IsLower(item.letter) && !IsUpper(item.letter))
                throw DecodeError(pos_ - 1, "malformed escape sequence (byte " + Hex(item.letter) + ")");
            items.push_back(item);
            // A lower-case letter means another parameter follows, and an upper-case letter ends
            // the sequence. "*r300S" has the single item 300 with the letter S.
            if (IsUpper(item.letter)) break;
            if (items.size() > 8) throw DecodeError(start, "escape sequence with too many parameters");
        }
        Command(start, c, group, items);
    }

    void Command(std::size_t start, std::uint8_t param, std::uint8_t group, const std::vector<Item>& items) {
        // The last letter names the command. Well-formed sequences not listed below are skipped
        // without an error.
        const Item& last = items.back();
        const auto is = [&](std::uint8_t p, std::uint8_t g) { return param == p && group == g; };
        if (param == '%' && group == 0) {
            if (last.letter == 'B')
                hpgl_ = true;
            else if (last.letter == 'A')
                hpgl_ = false;
            return;
        }
        if (is('*', 'r')) {
            switch (last.letter) {
            case 'S': RasterWidth(start, last.value); return;
            case 'T': info_.rasterHeight = last.value; return;
            case 'A': info_.rasterStarted = pageOpen_ = true; return;
            case 'C': EndRaster(start); return;
            default: return;
            }
        }
        if (is('*', 't')) {
            if (items.size() == 1 && last.letter == 'R') info_.resolution = last.value;
            // The vendor form has three parameters: the group number with "r", a selector, and the
            // value that is stored.
            if (items.size() == 3 && items[0].value == kVendorGroup && items[0].letter == 'r') {
                if (items[1].value == 1) info_.directionCode = last.value;
                if (items[1].value == 3) info_.passCode = last.value;
            }
            return;
        }
        if (is('*', 'b')) {
            if (last.letter == 'M')
                info_.compression = last.value;
            else if (last.letter == 'V' || last.letter == 'W')
                Plane(start, last.value, last.letter == 'W');
            return;
        }
    }

    void RasterWidth(std::size_t start, std::int64_t w) {
        // The width later sets the size of buffers, so it is limited before it is stored.
        if (w < 0 || w > kMaxRasterWidth)
            throw DecodeError(start,
                              "raster width " + std::to_string(w) + " outside 0.." + std::to_string(kMaxRasterWidth));
        info_.rasterWidth = w;
    }

    void EndRaster(std::size_t start) {
        if (planesInRow_ != 0) throw DecodeError(start, "raster graphics end inside a row");
        info_.rasterEnded = true;
    }

    void Plane(std::size_t start, std::int64_t count, bool closesRow) {
        if (info_.rasterWidth < 0) throw DecodeError(start, "plane transfer before the raster width");
        if (info_.compression != 2) throw DecodeError(start, "plane transfer without compression method 2 (PackBits)");
        // The count is compared with the bytes left before anything is read. pos_ never passes the
        // end, so the subtraction cannot wrap around.
        if (count < 0 || static_cast<std::uint64_t>(count) > b_.size() - pos_)
            throw DecodeError(start, "plane transfer of " + std::to_string(count) + " bytes, but only " +
                                         std::to_string(b_.size() - pos_) + " are left");
        if (planesInRow_ >= kMaxPlanesPerRow) throw DecodeError(start, "more than 8 planes in one row");
        // While the mode is unknown, room is made for two bits per dot, the larger case, so that
        // either kind of row can be unpacked. For 300 dots that is 75 bytes instead of 38.
        const std::size_t capacity = PackedRowBytes(info_.rasterWidth, dotMode_ ? dotMode_ : 2);
        // At least one byte, so that the buffer exists even for a width of 0.
        unpacked_.resize(std::max<std::size_t>(capacity, 1));
        const std::ptrdiff_t n =
            UnpackBits(b_.data() + pos_, static_cast<std::size_t>(count), unpacked_.data(), capacity);
        if (n < 0)
            throw DecodeError(pos_, "PackBits data runs past its plane of " + std::to_string(count) +
                                        " bytes or past a row of " + std::to_string(info_.rasterWidth) + " dots");
        pos_ += static_cast<std::size_t>(count);
        info_.planeBytes += count;
        minUnpacked = std::min(minUnpacked, static_cast<std::size_t>(n));
        maxUnpacked = std::max(maxUnpacked, static_cast<std::size_t>(n));
        // Expand() uses planesInRow_ as the index of this plane, so it has to run before the count
        // goes up.
        if (onRow_ && dotMode_) Expand(static_cast<std::size_t>(n));
        ++planesInRow_;
        if (closesRow) CloseRow(start);
    }

    void Expand(std::size_t n) {
        if (levels_.size() < static_cast<std::size_t>(planesInRow_) + 1) levels_.resize(planesInRow_ + 1);
        auto& row = levels_[planesInRow_];
        // The row is filled with 0 first, so a plane that unpacks to fewer bytes than the row
        // needs leaves its remaining dots blank.
        row.assign(static_cast<std::size_t>(info_.rasterWidth), 0);
        const int perByte = 8 / dotMode_;
        const std::uint8_t mask = dotMode_ == 2 ? 3 : 1;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::size_t byte = x / perByte;
            if (byte >= n) break;
            // The leftmost dot sits in the highest bits. With two bits the shifts are 6, 4, 2, 0,
            // so the byte 0xB4 gives the levels 2, 3, 1, 0.
            const int shift = 8 - dotMode_ * static_cast<int>(x % perByte + 1);
            row[x] = (unpacked_[byte] >> shift) & mask;
        }
    }

    void CloseRow(std::size_t start) {
        // The first row sets the number of planes, and each later row must match it.
        if (info_.rows == 0)
            info_.planesPerRow = planesInRow_;
        else if (planesInRow_ != info_.planesPerRow)
            throw DecodeError(start, "row " + std::to_string(info_.rows) + " has " + std::to_string(planesInRow_) +
                                         " planes, the rows before it " + std::to_string(info_.planesPerRow));
        if (onRow_ && dotMode_) {
            // The visitor gets exactly the planes of this row. The buffers are used again for the
            // next row, so it must copy what it wants to keep.
            levels_.resize(static_cast<std::size_t>(planesInRow_));
            (*onRow_)(info_.rows, levels_);
        }
        ++info_.rows;
        planesInRow_ = 0;
    }

    // One HP-GL/2 command: a mnemonic of two letters ("!" and two letters for
    // the vendor's tool command), parameters, an optional ";".
    void VectorCommandText() {
        const std::size_t start = pos_;
        std::string mnemonic;
        const int length = b_[pos_] == '!' ? 3 : 2;
        for (int i = 0; i < length; ++i) {
            const std::uint8_t c = Next("a vector command");
            if (!(IsUpper(c) || IsLower(c) || (i == 0 && c == '!')))
                throw DecodeError(pos_ - 1, "unexpected byte " + Hex(c) + " in vector commands");
            mnemonic += static_cast<char>(c);
        }
        std::vector<std::int64_t> params;
        bool terminated = false;
        while (pos_ < b_.size()) {
            const std::uint8_t c = b_[pos_];
            if (c == ';') {
                ++pos_;
                terminated = true;
                break;
            }
            if (c == ',' || c == ' ') {
                ++pos_;
                continue;
            }
            // Number() consumes at least this character, so the loop always moves forward.
            if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
                params.push_back(Number("a vector command"));
                continue;
            }
            // A letter, "!" or an escape byte starts the next command and is left unread, so the
            // ";" may be missing. Any other byte, or the end of the file, counts as unterminated.
            terminated = IsUpper(c) || IsLower(c) || c == '!' || c == kEsc;
            break;
        }
        if (!terminated) throw DecodeError(start, "the file ends inside the vector command " + mnemonic);
        VectorMeaning(start, mnemonic, params);
    }

    void VectorMeaning(std::size_t start, const std::string& m, const std::vector<std::int64_t>& p) {
        auto need = [&](std::size_t n) {
            if (p.size() != n)
                throw DecodeError(
                    start, m + " with " + std::to_string(p.size()) + " parameters, expected " + std::to_string(n));
        };
        if (m == "PS") {
            need(2);
            // The same command has two meanings: before the end of raster graphics it gives the
            // plot size, after it the trailer's size.
            if (info_.rasterEnded) {
                info_.trailer = true;
                info_.trailerPlotLength = p[0];
                info_.trailerPlotWidth = p[1];
            } else {
                info_.plotLength = p[0];
                info_.plotWidth = p[1];
            }
        } else if (m == "RO") {
            need(1);
            info_.rotation = p[0];
        } else if (m == "IP") {
            need(4);
            info_.scalingPoints = p;
        } else if (m == "SC") {
            need(4);
            info_.scaling = p;
        } else if (m == "PU") {
            penUp_ = true;
        } else if (m == "PA" || m == "PD") {
            // PA keeps the pen as it is. "PU;PA10,20;PD30,20" stores a move to 10,20 with the pen
            // up and a line to 30,20 with it down. Without coordinates only the pen state changes.
            if (m == "PD") penUp_ = false;
            if (!p.empty()) {
                need(2);
                info_.vectors.push_back(VectorCommand{penUp_, p[0], p[1]});
            }
        }
    }

    void Finish() {
        // This check comes first, so that a file of another kind is not reported as truncated.
        if (!info_.reset && !info_.rasterStarted) throw DecodeError(0, "not a NovaJet 4 printer file (no job header)");
        if (planesInRow_ != 0) throw DecodeError(pos_, "the file ends inside a row");
        if (!info_.rasterStarted) throw DecodeError(pos_, "the file ends before raster graphics start (truncated)");
        if (!info_.rasterEnded) throw DecodeError(pos_, "the file ends before the end of raster graphics (truncated)");
        info_.dotMode = dotMode_;
    }

    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    int dotMode_;
    const RowVisitor* onRow_;
    JobInfo info_;
    bool hpgl_ = false;
    bool penUp_ = true;
    std::int32_t planesInRow_ = 0;
    std::vector<std::uint8_t> unpacked_;
    RowLevels levels_;
};

// One bit per pixel unless a plane holds more than a one-bit row can; a
// blank one-bit plane (two bytes) settles it the other way.
int InferDotMode(std::int64_t width, std::size_t minUnpacked, std::size_t maxUnpacked, bool& ambiguous) {
    ambiguous = false;
    // At 300 dots a one-bit row takes 38 bytes, so a plane of 39 or more must hold two bits per
    // dot.
    if (maxUnpacked > PackedRowBytes(width, 1)) return 2;
    if (minUnpacked < 3 || width < 9 || maxUnpacked == 0) return 1;
    // The sizes fit both modes here. One bit is assumed, and the flag tells the caller that it is
    // a guess.
    ambiguous = true;
    return 1;
}

}  // namespace

JobInfo DecodePrinterStream(std::span<const std::uint8_t> bytes, const DecodeOptions& options,
                            const RowVisitor& onRow) {
    if (options.dotMode != 0 && options.dotMode != 1 && options.dotMode != 2)
        throw std::invalid_argument("bits per pixel must be 1 or 2");
    const RowVisitor* visitor = onRow ? &onRow : nullptr;
    if (options.dotMode != 0) return Parser(bytes, options.dotMode, visitor).Run();
    Parser survey(bytes, 0, nullptr);
    JobInfo info = survey.Run();
    bool ambiguous = false;
    const int mode = InferDotMode(info.rasterWidth, survey.minUnpacked, survey.maxUnpacked, ambiguous);
    // A fresh parser reads the bytes again with the mode now known. Without a visitor the survey
    // already holds everything needed.
    info = visitor ? Parser(bytes, mode, visitor).Run() : info;
    // The survey ran with mode 0, so the inferred mode has to be entered in its result.
    info.dotMode = mode;
    info.dotModeInferred = true;
    info.dotModeAmbiguous = ambiguous;
    return info;
}

}  // namespace nj4::decode
