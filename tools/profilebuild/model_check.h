// How well a printer model reproduces measurements: per patch the measured
// and modelled L*a*b* with their CIE76 and CIEDE2000 differences, and the
// mean, 95th percentile and maximum of both.
#pragma once

#include "forward_model.h"

#include <string>
#include <vector>

namespace nj4::profilebuild {

struct PatchError {
    std::string id;
    Vec3 measured, modelled;
    double dE76, dE2000;
};

struct ErrorStats {
    double mean = 0, p95 = 0, max = 0;
};

struct CheckReport {
    std::vector<PatchError> patches;
    ErrorStats dE76, dE2000;
};

CheckReport checkModel(const ForwardModel& model, const std::vector<Patch>& patches);
ErrorStats errorStats(std::vector<double> values);

// The split used to judge a model on patches it has not seen: every
// `every`-th patch, starting with the `every`-th, is held out.
struct Split {
    std::vector<Patch> training, heldOut;
};
Split holdOut(const std::vector<Patch>& patches, int every);

// Fold `fold` of `folds`: every folds-th patch from the fold-th is held out,
// and with it every later print of the same inks (the paper white always
// trains). With a shuffle other than 0 the patches are dealt to the folds
// in an order drawn from that number instead of the chart's, the same on
// every machine.
Split foldOf(const std::vector<Patch>& patches, int folds, int fold, unsigned shuffle = 0);

// k-fold cross-validation: a model fitted on all but each fold, checked on
// that fold; the figures over every patch once held out.
CheckReport crossValidate(const std::vector<Patch>& patches, int folds, const FitOptions& options = {},
                          unsigned shuffle = 0);

}  // namespace nj4::profilebuild
