/*
 * Turns CGATS text into a MeasurementSet in one forward pass. The Parser constructor cuts the text
 * into lines of words; parse() then reads the header up to BEGIN_DATA, lets mapFields() settle
 * which column feeds which value, and has readRow() build one patch per row. The column numbers
 * are the state these steps share, so the mapping has to come before the first row. The parser
 * reports trouble through fail(), which throws with the source and line, so a caller gets a
 * complete set or none.
 */
#include "measurements.h"

#include "colour_math.h"
#include "platform/file_read.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace nj4::profilebuild {

namespace {

// Largest count NUMBER_OF_FIELDS or NUMBER_OF_SETS may declare.
constexpr long kMaxDeclaredCount = 1000000;

// One line cut into words; a double-quoted word may hold blanks.
struct Line {
    // Counted from 1 over all lines of the text, blank and comment lines included, so that
    // messages match what an editor shows.
    int number = 0;
    std::vector<std::string> words;
};

}  // namespace

// Scans from left to right, one word per round. A "#" opens a comment only where a word could
// start: `a #b` gives `a`, while `a#b` stays one word. Quotes are dropped, and an empty pair still
// yields an empty word, which keeps the columns after it in place.
std::vector<std::string> splitCgatsWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // A carriage return counts as a blank, so text with CRLF line ends gives the same words as
        // text with LF.
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        if (ch == '"') {
            std::size_t end = text.find('"', i + 1);
            // An unclosed quote takes the rest of the line. `i` then lands one past the end, which
            // also ends the loop.
            if (end == std::string::npos) end = text.size();
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Inside a bare word a quote is an ordinary character: `ab"c d"` gives the two words
        // `ab"c` and `d"`.
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

namespace {

std::vector<std::string> splitWords(const std::string& text) { return splitCgatsWords(text); }

// Good for one parse() call: the fields and column numbers are filled in as it goes and are not
// reset.
class Parser {
public:
    Parser(const std::string& text, std::string source) : source_(std::move(source)) {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            Line line{number, splitWords(raw)};
            // Lines without words are dropped here, so words[0] exists for every stored line and
            // the loops below read it unchecked.
            if (!line.words.empty()) lines_.push_back(std::move(line));
        }
        // Counts dropped lines too; it is the position given when a section is missing or never
        // ends.
        lastLine_ = number;
    }

    MeasurementSet parse();

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw MeasurementError(source_ + ":" + std::to_string(line) + ": " + what);
    }
    double number(const Line& line, std::size_t column, const std::string& field) const;
    void readFormat(std::size_t& i);
    void mapFields(int line);
    Patch readRow(const Line& line) const;

    std::string source_;
    std::vector<Line> lines_;
    int lastLine_ = 0;
    std::vector<std::string> fields_;
    // Empty when the keyword is absent, which skips the comparison; a declared 0 is still
    // compared.
    std::optional<long> declaredFields_, declaredSets_;
    int formatLine_ = 0;
    // Columns of the fields used.
    int idColumn_ = -1;
    // -1 means no column. The list must be as long as kMaxInks: elements left out would start at
    // 0, which is a real column.
    std::array<int, kMaxInks> inkColumn_{-1, -1, -1, -1, -1, -1};
    std::array<int, 3> xyzColumn_{-1, -1, -1}, labColumn_{-1, -1, -1};
    std::vector<std::string> inkNames_;
};

// The word must be a number from end to end, so `12.5x` and `+3` are refused. from_chars ignores
// the locale but does accept `inf` and `nan`, hence the isfinite test. The caller makes sure that
// `column` exists in the line.
double Parser::number(const Line& line, std::size_t column, const std::string& field) const {
    const std::string& word = line.words[column];
    double value = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        fail(line.number, "field " + field + " is not a number: \"" + word + "\"");
    return value;
}

// Starts with `i` on BEGIN_DATA_FORMAT and leaves it on END_DATA_FORMAT, which the loop in parse()
// then steps over. Names may stand on the keyword's own line as well as on the lines after it.
void Parser::readFormat(std::size_t& i) {
    formatLine_ = lines_[i].number;
    for (std::size_t w = 1; w < lines_[i].words.size(); ++w) fields_.push_back(lines_[i].words[w]);
    for (++i; i < lines_.size(); ++i) {
        const auto& words = lines_[i].words;
        if (words[0] == "END_DATA_FORMAT") return;
        if (words[0] == "BEGIN_DATA") fail(lines_[i].number, "BEGIN_DATA before END_DATA_FORMAT");
        fields_.insert(fields_.end(), words.begin(), words.end());
    }
    fail(lastLine_, "BEGIN_DATA_FORMAT without END_DATA_FORMAT");
}

// Device fields are PREFIX_LETTER (CMYK_C ... or CMYKOG_O ...); C, M, Y and K
// take the first four places, further inks the next ones in file order.
void Parser::mapFields(int line) {
    std::map<std::string, int> column;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        // emplace() does not replace an existing entry, so a repeated name shows up as a failed
        // insertion.
        if (!column.emplace(fields_[f], static_cast<int>(f)).second)
            fail(line, "field " + fields_[f] + " appears twice in the data format");
    }
    auto find = [&](const std::string& name) {
        auto it = column.find(name);
        return it == column.end() ? -1 : it->second;
    };
    idColumn_ = find("SAMPLE_ID");
    // The name serves only when there is no SAMPLE_ID; with neither, parse() numbers the rows.
    if (idColumn_ < 0) idColumn_ = find("SAMPLE_NAME");
    xyzColumn_ = {find("XYZ_X"), find("XYZ_Y"), find("XYZ_Z")};
    labColumn_ = {find("LAB_L"), find("LAB_A"), find("LAB_B")};

    std::string prefix;
    for (const auto& f : fields_) {
        auto us = f.find('_');
        if (us == std::string::npos) continue;
        std::string p = f.substr(0, us);
        // The first field that fits decides the ink set: `CMYK_C` gives the prefix CMYK, while
        // `CMY_C` is too short to count.
        if (p.size() >= 4 && p.find_first_not_of("CMYKOGRBLcmk") == std::string::npos && p.find("CMY") == 0) {
            prefix = p;
            break;
        }
    }
    if (prefix.empty()) fail(line, "no ink fields (such as CMYK_C CMYK_M CMYK_Y CMYK_K) in the data format");
    int extra = 4;
    for (char letter : prefix) {
        std::string name = prefix + "_" + letter;
        int col = find(name);
        if (col < 0) fail(line, "ink field " + name + " is missing from the data format");
        int slot = letter == 'C' ? 0 : letter == 'M' ? 1 : letter == 'Y' ? 2 : letter == 'K' ? 3 : extra++;
        // For CMYKOG the slots run 0 to 5. A seventh ink would get slot 6, and the range test
        // stops it before inkColumn_ is indexed.
        if (slot >= kMaxInks || inkColumn_[slot] >= 0) fail(line, "unsupported ink set " + prefix);
        inkColumn_[slot] = col;
    }
    // A prefix such as CMYO gets this far with slot 3 still empty. Once this holds, all slots
    // below `extra` have a column, which the naming loop below relies on.
    for (int s = 0; s < 4; ++s)
        if (inkColumn_[s] < 0) fail(line, "ink set " + prefix + " lacks one of C, M, Y, K");
    inkNames_.resize(extra);
    for (int s = 0; s < extra; ++s) inkNames_[s] = fields_[inkColumn_[s]];

    bool hasXyz = xyzColumn_[0] >= 0 && xyzColumn_[1] >= 0 && xyzColumn_[2] >= 0;
    bool hasLab = labColumn_[0] >= 0 && labColumn_[1] >= 0 && labColumn_[2] >= 0;
    if (!hasXyz && !hasLab) fail(line, "no colour fields (XYZ_X XYZ_Y XYZ_Z or LAB_L LAB_A LAB_B) in the data format");
    // An incomplete triple is cleared as a whole, so readRow() needs to test only its first
    // column.
    if (!hasXyz) xyzColumn_ = {-1, -1, -1};
    if (!hasLab) labColumn_ = {-1, -1, -1};
}

Patch Parser::readRow(const Line& line) const {
    // Must come first: the column numbers come from the format and would run past the end of a
    // short row.
    if (line.words.size() != fields_.size())
        fail(line.number, "data row has " + std::to_string(line.words.size()) + " values, the format has " +
                              std::to_string(fields_.size()) + " fields");
    Patch p;
    p.line = line.number;
    for (int s = 0; s < kMaxInks; ++s) {
        if (inkColumn_[s] < 0) continue;
        double v = number(line, inkColumn_[s], fields_[inkColumn_[s]]);
        if (v < 0.0 || v > 100.0)
            fail(line.number,
                 "ink amount " + fields_[inkColumn_[s]] + " = " + line.words[inkColumn_[s]] + " is outside 0..100 %");
        p.ink[s] = v;
    }
    if (xyzColumn_[0] >= 0) {
        for (int c = 0; c < 3; ++c) p.xyz[c] = number(line, xyzColumn_[c], fields_[xyzColumn_[c]]);
        // Y must be above zero, while X and Z may be exactly 0.
        if (p.xyz[1] <= 0.0 || p.xyz[0] < 0.0 || p.xyz[2] < 0.0) fail(line.number, "XYZ values must be positive");
    }
    if (labColumn_[0] >= 0) {
        for (int c = 0; c < 3; ++c) p.lab[c] = number(line, labColumn_[c], fields_[labColumn_[c]]);
        if (p.lab[0] <= 0.0 || p.lab[0] > 110.0) fail(line.number, "LAB_L is outside 0..110");
    }
    // At most one of these two lines acts, since mapFields() insists on one complete triple. A
    // file with both keeps both as given; they are not compared.
    if (xyzColumn_[0] < 0) p.xyz = labToXyz(p.lab, kD50White);
    if (labColumn_[0] < 0) p.lab = xyzToLab(p.xyz, kD50White);
    return p;
}

MeasurementSet Parser::parse() {
    if (lines_.empty()) fail(1, "the file is empty");
    MeasurementSet set;
    set.source = source_;
    std::size_t i = 0;
    bool sawData = false;
    // Header keywords may come in any order, and unknown ones are skipped.
    for (; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const std::string& key = line.words[0];
        if (key == "BEGIN_DATA_FORMAT") {
            readFormat(i);
        } else if (key == "NUMBER_OF_FIELDS" || key == "NUMBER_OF_SETS") {
            if (line.words.size() != 2) fail(line.number, key + " needs one number");
            const double v = number(line, 1, key);
            // The range is tested before the cast to long below, so the cast cannot overflow; the
            // floor test refuses values such as 12.5.
            if (!(v >= 0 && v <= kMaxDeclaredCount) || v != std::floor(v))
                fail(line.number, key + " must be a whole number from 0 to " + std::to_string(kMaxDeclaredCount));
            (key == "NUMBER_OF_FIELDS" ? declaredFields_ : declaredSets_) = static_cast<long>(v);
        } else if (key == "DESCRIPTOR" && line.words.size() > 1) {
            set.descriptor = line.words[1];
        } else if (key == "BEGIN_DATA") {
            sawData = true;
            break;
        }
    }
    if (!sawData) fail(lastLine_, "no BEGIN_DATA section");
    const int dataLine = lines_[i].number;
    if (fields_.empty()) fail(dataLine, "BEGIN_DATA without a BEGIN_DATA_FORMAT before it");
    // Compared only now because NUMBER_OF_FIELDS may stand before or after the format block.
    if (declaredFields_ && *declaredFields_ != static_cast<long>(fields_.size()))
        fail(formatLine_, "NUMBER_OF_FIELDS says " + std::to_string(*declaredFields_) + " but the format lists " +
                              std::to_string(fields_.size()) + " fields");
    mapFields(formatLine_);

    std::set<std::string> ids;
    bool ended = false;
    for (++i; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.words[0] == "END_DATA") {
            ended = true;
            break;
        }
        Patch p = readRow(line);
        // Without an id column the rows are numbered from 1, as the current patch is not yet in
        // the list.
        p.id = idColumn_ >= 0 ? line.words[idColumn_] : std::to_string(set.patches.size() + 1);
        if (!ids.insert(p.id).second) fail(line.number, "patch " + p.id + " appears twice");
        set.patches.push_back(std::move(p));
    }
    // Past this test `i` stands on the END_DATA line, so the messages below may use its number.
    if (!ended) fail(lastLine_, "BEGIN_DATA without END_DATA");
    if (declaredSets_ && *declaredSets_ != static_cast<long>(set.patches.size()))
        fail(lines_[i].number, "NUMBER_OF_SETS says " + std::to_string(*declaredSets_) + " but the data has " +
                                   std::to_string(set.patches.size()) + " rows");
    if (set.patches.empty()) fail(lines_[i].number, "the data section holds no patches");
    set.inkNames = inkNames_;
    return set;
}

}  // namespace

MeasurementSet parseMeasurements(const std::string& text, const std::string& source) {
    return Parser(text, source).parse();
}

// A failed read is rethrown as MeasurementError, so it reaches the caller as the same type as a
// parse error.
MeasurementSet readMeasurements(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::readRegularFile(file, platform::kMeasurementFileLimit);
    } catch (const platform::FileReadError& e) {
        throw MeasurementError(file.string() + ": cannot be read (" + e.reason() + ")");
    }
    return parseMeasurements(text, file.string());
}

}  // namespace nj4::profilebuild
