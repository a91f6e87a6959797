#include "model_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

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

namespace {

using InkKey = std::array<double, kModelInks>;

InkKey inkKey(const Patch& p) { return {p.ink[0], p.ink[1], p.ink[2], p.ink[3]}; }

// Each patch's place in the deal: the rank of the first print of its inks,
// in the chart's order or in one shuffled by `shuffle`.
std::vector<std::size_t> dealOrder(const std::vector<Patch>& patches, unsigned shuffle) {
    std::map<InkKey, std::size_t> firstPrint;
    std::vector<std::size_t> first(patches.size());
    for (std::size_t i = 0; i < patches.size(); ++i) first[i] = firstPrint.emplace(inkKey(patches[i]), i).first->second;
    if (shuffle == 0) return first;
    // Fisher–Yates on the raw output of the engine, whose sequence the
    // language fixes (the library's distributions may differ between builds).
    std::vector<std::size_t> rank(patches.size());
    std::iota(rank.begin(), rank.end(), std::size_t{0});
    std::mt19937 engine(shuffle);
    for (std::size_t i = rank.size(); i > 1; --i) std::swap(rank[i - 1], rank[engine() % i]);
    for (std::size_t& f : first) f = rank[f];
    return first;
}

}  // namespace

Split foldOf(const std::vector<Patch>& patches, int folds, int fold, unsigned shuffle) {
    // A patch printed more than once falls in the fold of its first print:
    // a model that trained on one print of it would be judged on its twin.
    const std::vector<std::size_t> deal = dealOrder(patches, shuffle);
    Split split;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const InkKey inks = inkKey(patches[i]);
        // The paper white always trains: every model needs it.
        const bool white = std::all_of(inks.begin(), inks.end(), [](double v) { return v == 0; });
        const bool held = !white && folds > 1 && int(deal[i] % std::size_t(folds)) == fold;
        (held ? split.heldOut : split.training).push_back(patches[i]);
    }
    return split;
}

CheckReport crossValidate(const std::vector<Patch>& patches, int folds, const FitOptions& options, unsigned shuffle) {
    CheckReport all;
    std::vector<double> e76, e00;
    for (int fold = 0; fold < folds; ++fold) {
        const Split split = foldOf(patches, folds, fold, shuffle);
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
