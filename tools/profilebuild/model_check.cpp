#include "model_check.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace nj4::profilebuild {

ErrorStats errorStats(std::vector<double> values) {
    ErrorStats s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    s.mean = sum / double(values.size());
    s.max = values.back();
    // Nearest-rank 95th percentile.
    std::size_t rank = static_cast<std::size_t>(std::ceil(0.95 * double(values.size())));
    s.p95 = values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
    return s;
}

CheckReport checkModel(const ForwardModel& model, const std::vector<Patch>& patches) {
    CheckReport report;
    std::vector<double> e76, e00;
    for (const auto& p : patches) {
        InkFractions inks{p.ink[0] / 100.0, p.ink[1] / 100.0, p.ink[2] / 100.0, p.ink[3] / 100.0};
        Vec3 modelled = model.lab(inks);
        PatchError e{p.id, p.lab, modelled, deltaE76(p.lab, modelled), deltaE2000(p.lab, modelled)};
        e76.push_back(e.dE76);
        e00.push_back(e.dE2000);
        report.patches.push_back(e);
    }
    report.dE76 = errorStats(e76);
    report.dE2000 = errorStats(e00);
    return report;
}

Split holdOut(const std::vector<Patch>& patches, int every) {
    Split split;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        bool held = every > 0 && (i + 1) % static_cast<std::size_t>(every) == 0;
        (held ? split.heldOut : split.training).push_back(patches[i]);
    }
    return split;
}

Split foldOf(const std::vector<Patch>& patches, int folds, int fold) {
    // A patch printed more than once falls in the fold of its first print:
    // a model that trained on one print of it would be judged on its twin.
    std::map<std::array<double, kModelInks>, std::size_t> firstPrint;
    Split split;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const auto& ink = patches[i].ink;
        const std::array<double, kModelInks> inks{ink[0], ink[1], ink[2], ink[3]};
        const std::size_t first = firstPrint.emplace(inks, i).first->second;
        // The paper white always trains: every model needs it.
        const bool white = std::all_of(inks.begin(), inks.end(), [](double v) { return v == 0; });
        const bool held = !white && folds > 1 && int(first % std::size_t(folds)) == fold;
        (held ? split.heldOut : split.training).push_back(patches[i]);
    }
    return split;
}

CheckReport crossValidate(const std::vector<Patch>& patches, int folds, const FitOptions& options) {
    CheckReport all;
    std::vector<double> e76, e00;
    for (int fold = 0; fold < folds; ++fold) {
        const Split split = foldOf(patches, folds, fold);
        if (split.heldOut.empty()) continue;
        const CheckReport r = checkModel(ForwardModel::fit(split.training, options), split.heldOut);
        for (const auto& p : r.patches) {
            e76.push_back(p.dE76);
            e00.push_back(p.dE2000);
            all.patches.push_back(p);
        }
    }
    all.dE76 = errorStats(e76);
    all.dE2000 = errorStats(e00);
    return all;
}

}  // namespace nj4::profilebuild
