// Colour measurement files (CGATS, .ti3): parsed or refused with a message.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/profilebuild/measurements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        nj4::fuzz::Use(
            nj4::profilebuild::parseMeasurements(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ti3"));
    } catch (const nj4::profilebuild::MeasurementError&) {}
    return 0;
}
