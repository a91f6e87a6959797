/*
 * Joins two CGATS tables, a chart description with ink amounts and a measurement file with
 * colours, into one set of patches. Both texts go through the same line reader, which yields field
 * names and rows of matching length. Rows are paired by location or sample number, and an unknown,
 * repeated or unmeasured patch ends the work with a MeasurementError. The pairs are then written
 * as a new CGATS text in chart order and handed to parseMeasurements; until then the values stay
 * text.
 */
#include "chart_measurements.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "platform/file_read.h"

namespace nj4::profilebuild {

namespace {

// The data table of a CGATS file: field names and rows of words.
struct Table {
    std::string source;
    std::vector<std::string> fields;
    struct Row {
        // Counted from 1 in the source text, so that a fault found while pairing rows can still
        // name its line.
        int line;
        std::vector<std::string> words;
    };
    std::vector<Row> rows;

    [[noreturn]] void fail(int line, const std::string& what) const {
        throw MeasurementError(source + ":" + std::to_string(line) + ": " + what);
    }
    // Gives -1 for an absent field, so test the result before indexing with it. Names must match
    // exactly, including case.
    int column(const std::string& name) const {
        const auto it = std::find(fields.begin(), fields.end(), name);
        return it == fields.end() ? -1 : int(it - fields.begin());
    }
};

// END_DATA_FORMAT leads back to Keywords, where BEGIN_DATA is then awaited. Reading stops after
// the first END_DATA, so later tables in the text are ignored.
Table readTable(const std::string& text, const std::string& source) {
    Table t{source, {}, {}};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    enum { Keywords, Format, Data, Done } state = Keywords;
    while (std::getline(in, raw) && state != Done) {
        ++number;
        const auto words = splitCgatsWords(raw);
        // Lines without words are skipped only after being counted, which keeps reported line
        // numbers true to the file.
        if (words.empty()) continue;
        const std::string& key = words[0];
        switch (state) {
        case Keywords:
            if (key == "BEGIN_DATA_FORMAT") state = Format;
            if (key == "BEGIN_DATA") {
                if (t.fields.empty()) t.fail(number, "BEGIN_DATA without a BEGIN_DATA_FORMAT before it");
                state = Data;
            }
            break;
        case Format:
            // Field names may run over several lines; each line adds to the list until the end
            // keyword.
            if (key == "END_DATA_FORMAT")
                state = Keywords;
            else
                t.fields.insert(t.fields.end(), words.begin(), words.end());
            break;
        case Data:
            if (key == "END_DATA") {
                state = Done;
            } else {
                // Because of this check, a column number found in the fields is a valid index into
                // the words of every stored row.
                if (words.size() != t.fields.size())
                    t.fail(number, "data row has " + std::to_string(words.size()) + " values, the format has " +
                                       std::to_string(t.fields.size()) + " fields");
                t.rows.push_back({number, words});
            }
            break;
        case Done: break;
        }
    }
    // The text ended before END_DATA. If field names were read, the data section is blamed;
    // otherwise the format section is.
    if (state != Done)
        t.fail(number, t.fields.empty() ? "no BEGIN_DATA_FORMAT section" : "no complete BEGIN_DATA section");
    return t;
}

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The column that names a patch's place: SAMPLE_LOC, or SAMPLE_NAME as some
// instruments call it.
int locationColumn(const Table& t) {
    const int loc = t.column("SAMPLE_LOC");
    return loc >= 0 ? loc : t.column("SAMPLE_NAME");
}

const char* const kColourFields[] = {"LAB_L", "LAB_A", "LAB_B", "XYZ_X", "XYZ_Y", "XYZ_Z"};

std::string readText(const std::filesystem::path& file) {
    // A read failure becomes a MeasurementError, the same type that bad content raises.
    try {
        return platform::readRegularFile(file, platform::kMeasurementFileLimit);
    } catch (const platform::FileReadError& e) {
        throw MeasurementError(file.string() + ": cannot be read (" + e.reason() + ")");
    }
}

}  // namespace

MeasurementSet mergeChartMeasurements(const std::string& measurementText, const std::string& measurementSource,
                                      const std::string& descriptionText, const std::string& descriptionSource) {
    const Table chart = readTable(descriptionText, descriptionSource);
    const Table measured = readTable(measurementText, measurementSource);

    const int chartId = chart.column("SAMPLE_ID"), chartLoc = locationColumn(chart);
    // Needed even when matching by location, since the merged table takes its SAMPLE_ID from the
    // chart.
    if (chartId < 0) chart.fail(1, "the chart description has no SAMPLE_ID field");
    const int measuredLoc = locationColumn(measured), measuredId = measured.column("SAMPLE_ID");
    // Both sides must name locations. A chart with SAMPLE_LOC and measurements with only SAMPLE_ID
    // are paired by number.
    const bool byLocation = chartLoc >= 0 && measuredLoc >= 0;
    if (!byLocation && measuredId < 0)
        measured.fail(1, "the measurements name their patches neither by SAMPLE_LOC nor by SAMPLE_ID");
    std::vector<std::pair<std::string, int>> colours;  // field, measurement column
    for (const char* f : kColourFields)
        if (measured.column(f) >= 0) colours.push_back({f, measured.column(f)});
    // An ink column is any chart field with an underscore that does not start with SAMPLE_: CMYK_C
    // is taken, SAMPLE_LOC is not.
    std::vector<int> inkColumns;
    for (std::size_t f = 0; f < chart.fields.size(); ++f)
        if (chart.fields[f].find('_') != std::string::npos && chart.fields[f].rfind("SAMPLE_", 0) != 0)
            inkColumns.push_back(int(f));

    // The chart's patches by the key they are matched on.
    const int chartKey = byLocation ? chartLoc : chartId;
    const int measuredKey = byLocation ? measuredLoc : measuredId;
    // Keys are stored and looked up in upper case, so a1 in one file finds A1 in the other.
    std::map<std::string, std::size_t> patchOf;
    for (std::size_t i = 0; i < chart.rows.size(); ++i)
        if (!patchOf.emplace(upper(chart.rows[i].words[chartKey]), i).second)
            chart.fail(chart.rows[i].line, "patch " + chart.rows[i].words[chartKey] + " appears twice");
    // Indexed by chart row. An optional is used because 0 is a valid measurement row and could not
    // stand for "none yet".
    std::vector<std::optional<std::size_t>> measurementOf(chart.rows.size());
    for (std::size_t m = 0; m < measured.rows.size(); ++m) {
        const std::string& key = measured.rows[m].words[measuredKey];
        const auto it = patchOf.find(upper(key));
        if (it == patchOf.end())
            measured.fail(measured.rows[m].line, "patch " + key + " is not on the chart " + descriptionSource);
        if (measurementOf[it->second]) measured.fail(measured.rows[m].line, "patch " + key + " is measured twice");
        measurementOf[it->second] = m;
    }

    // The merged table, read by the measurement parser like any .ti3.
    std::string text = "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    // The inks and then the colours are listed here in the same order as in the rows below; change
    // both together.
    for (int c : inkColumns) text += " " + chart.fields[c];
    for (const auto& [field, column] : colours) text += " " + field;
    text += "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
        const auto& row = chart.rows[i];
        // Checked before the dereference below, which needs a value. The message prefers the
        // location over the number.
        if (!measurementOf[i]) {
            const std::string place = chartLoc >= 0 ? row.words[chartLoc] : row.words[chartId];
            throw MeasurementError(measurementSource + ": patch " + place + " of the chart has no measurement");
        }
        text += row.words[chartId];
        for (int c : inkColumns) text += " " + row.words[c];
        for (const auto& [field, column] : colours) text += " " + measured.rows[*measurementOf[i]].words[column];
        text += "\n";
    }
    text += "END_DATA\n";
    // Parse errors name both files, as a bad value may come from either; the finished set then
    // keeps only the measurement file as its source.
    MeasurementSet set = parseMeasurements(text, measurementSource + " with " + descriptionSource);
    set.source = measurementSource;
    return set;
}

MeasurementSet readChartMeasurements(const std::filesystem::path& measurements,
                                     const std::filesystem::path& description) {
    return mergeChartMeasurements(readText(measurements), measurements.string(), readText(description),
                                  description.string());
}

}  // namespace nj4::profilebuild
