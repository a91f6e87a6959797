// NovaJet printer files (the decoder of 'novajet4 decode'): decoded row by
// row or refused as damaged.
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "tools/decode/printer_file.h"

// A DecodeError is the one exception treated as a refusal; another type leaves the target uncaught
// and ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared outside the try so that rows delivered before a DecodeError still count towards the
    // total used below.
    std::int64_t levels = 0;
    try {
        const auto job = nj4::decode::DecodePrinterStream(std::span<const std::uint8_t>(data, size), {},
                                                          [&](std::int64_t, const nj4::decode::RowLevels& row) {
                                                              for (const auto& plane : row)
                                                                  levels += std::int64_t(plane.size());
                                                          });
        nj4::fuzz::Use(job);
    } catch (const nj4::decode::DecodeError&) {}
    nj4::fuzz::Use(levels);
    return 0;
}
