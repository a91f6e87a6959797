#include "printable_test.h"

#include <cmath>

namespace nj4::profilebuild {

namespace {
constexpr int kSurfaceSteps = 24;         // samples along each edge of the control box's faces
constexpr double kChromaMargin = 0.97;    // printable: within this share of the largest chroma ...
constexpr double kLightnessMargin = 1.0;  // ... and this far inside the printable lightness range
}  // namespace

struct PrintableTest::Owned {
    PrinterSpace space;
    ChromaLimit limit;
    Owned(const ForwardModel& model, double inkLimit)
        : space(model, inkLimit), limit(sampleSurface(space, kSurfaceSteps)) {}
};

PrintableTest::PrintableTest(const ForwardModel& model, double inkLimit)
    : owned_(std::make_unique<Owned>(model, inkLimit)), space_(&owned_->space), limit_(&owned_->limit),
      paperWhite_(model.paperWhite()) {}

PrintableTest::PrintableTest(const PrinterSpace& space, const ChromaLimit& limit)
    : space_(&space), limit_(&limit), paperWhite_(space.model().paperWhite()) {}

PrintableTest::~PrintableTest() = default;

nj4::Jab PrintableTest::jabOf(const Vec3& lab) const {
    const Vec3 xyz = labToXyz(lab, paperWhite_);
    return nj4::XYZ_To_PrintJAB(space_->colour(), {xyz[0], xyz[1], xyz[2]});
}

bool PrintableTest::printable(const Vec3& lab) const {
    const nj4::Jab jab = jabOf(lab);
    if (jab.J < limit_->blackJ() + kLightnessMargin || jab.J > limit_->whiteJ()) return false;
    return std::hypot(jab.ac, jab.bc) <= kChromaMargin * limit_->maxChroma(jab.J, std::atan2(jab.bc, jab.ac));
}

}  // namespace nj4::profilebuild
