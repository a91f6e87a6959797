// The synthetic printer's chart fitted once per test program.
#pragma once

#include "forward_model.h"
#include "measurements.h"

namespace nj4::test {

const profilebuild::MeasurementSet& syntheticMeasurements();
const profilebuild::ForwardModel& syntheticModel();

}  // namespace nj4::test
