/*
 * Scores an ink table by a round trip: the total-ink filter picks the patches, each one's measured
 * XYZ becomes a paper-relative target, the table answers with inks, and the model turns those back
 * into Lab to set against the patch's own. The statistics are taken last, over every patch kept.
 */
#include "separation_check.h"

#include "printer_space.h"

#include "Drivers/Gamut/ink_table.h"

#include <stdexcept>

namespace nj4::profilebuild {

CheckReport checkSeparation(const ForwardModel& model, const std::filesystem::path& inkTable,
                            const std::vector<Patch>& patches, double inkLimit) {
    nj4::InkTable table;
    nj4::LoadInkTable(table, inkTable);
    if (!table.valid) throw std::runtime_error(inkTable.string() + ": not a valid ink table");
    const PrinterSpace space(model, inkLimit);
    const double paperY = model.paperXyz()[1];
    std::vector<Patch> used;
    // Patch inks are percentages: 100 + 100 + 100 + 0 gives 3.0 and passes a limit of 3.0. The
    // 1e-9 keeps rounding from dropping a patch exactly at the limit.
    for (const auto& p : patches)
        if ((p.ink[0] + p.ink[1] + p.ink[2] + p.ink[3]) / 100.0 <= inkLimit + 1e-9) used.push_back(p);

    CheckReport report;
    std::vector<double> e76, e00;
    for (const auto& p : used) {
        const nj4::Jab target =
            nj4::XYZ_To_PrintJAB(space.colour(), {p.xyz[0] / paperY, p.xyz[1] / paperY, p.xyz[2] / paperY});
        const nj4::Inks inks = nj4::LookupInks(table, nj4::JAB_To_CXYZ(target));
        // The table gives K, C, M, Y in 0..255, the model takes C, M, Y, K as fractions, hence the
        // shifted indices.
        const Vec3 lab = model.lab({inks[1] / 255.0, inks[2] / 255.0, inks[3] / 255.0, inks[0] / 255.0});
        PatchError e{p.id, p.lab, lab, deltaE76(p.lab, lab), deltaE2000(p.lab, lab)};
        e76.push_back(e.dE76);
        e00.push_back(e.dE2000);
        report.patches.push_back(e);
    }
    report.dE76 = errorStats(e76);
    report.dE2000 = errorStats(e00);
    return report;
}

}  // namespace nj4::profilebuild
