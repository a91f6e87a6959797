/*
 * Builds the profile files the separation tests load. WriteTestProfile writes the INI text first,
 * lets the gamut code add its section to the same file, and then puts the binary ink table beside
 * it.
 */
#include "profile_fixture.h"

#include <fstream>
#include <vector>

#include "Drivers/Gamut/gamut_boundary.h"

namespace nj4::test {

TestProfile::TestProfile() {
    inkCurves.fill(IdentityCurve());
    blackGenCurves.fill(IdentityCurve());
}

std::string CurveList(const Curve& c) {
    std::string s;
    for (std::size_t i = 0; i < c.size(); ++i) s += (i ? "," : "") + std::to_string(c[i]);
    return s;
}

void WriteInkTable(const std::filesystem::path& file, const InkTableFill& fill) {
    std::vector<std::uint8_t> bytes(104 + 65 * 65 * 65 * 8, 0);
    bytes[0] = 567 & 0xFF;
    bytes[1] = 567 >> 8;
    for (int i = 0; i < 65; ++i)
        for (int j = 0; j < 65; ++j)
            for (int k = 0; k < 65; ++k) {
                // k runs fastest: entry (1, 2, 3) is number (1 * 65 + 2) * 65 + 3 = 4358 and
                // starts at byte 104 + 4358 * 8 = 34968. The last two of its eight bytes stay 0.
                const auto inks = fill(i, j, k);
                std::copy(inks.begin(), inks.end(), bytes.begin() + 104 + ((i * 65 + j) * 65 + k) * 8);
            }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::filesystem::path WriteTestProfile(const std::filesystem::path& folder, const std::string& name,
                                       const TestProfile& p) {
    const std::filesystem::path path = folder / name;
    {
        // The inner block closes the stream, so the text is on disk before SaveGamutToIni works on
        // the same path.
        std::ofstream out(path);
        out << "[Curves]\n";
        for (int n = 0; n < 8; ++n) out << kInkCurveKeys[n] << "=" << CurveList(p.inkCurves[n]) << "\n";
        out << "[Black Generation]\n";
        for (int n = 0; n < 8; ++n) out << kBlackGenKeys[n] << "=" << CurveList(p.blackGenCurves[n]) << "\n";
        if (!p.tableName.empty()) out << "[Lookup Tables]\nCIECAM97LUT=" << p.tableName << "\n";
        // Text without a section header of its own falls into whichever section was written last.
        out << p.extra;
    }
    if (p.withGamut) {
        GamutGrid grid;
        ResetGamut(grid, 40.0);
        SaveGamutToIni(path, grid);
    }
    if (p.inks && !p.tableName.empty()) WriteInkTable(folder / p.tableName, p.inks);
    return path;
}

}  // namespace nj4::test
