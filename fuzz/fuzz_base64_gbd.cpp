// Base64 text, and a profile's gamut boundary (base64 inside the INI text):
// decoding must throw or succeed, and encode(decode(x)) decodes to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "Drivers/Gamut/gamut_boundary.h"
#include "fuzz/fuzz_support.h"
#include "platform/base64.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto bytes = nj4::platform::base64Decode(text);
        const std::string encoded = nj4::platform::base64Encode(bytes, 57);
        if (nj4::platform::base64Decode(encoded) != bytes) std::abort();
    } catch (const nj4::platform::Base64Error&) {}
    try {
        nj4::GamutGrid grid;
        nj4::LoadGamutFromIni(nj4::platform::IniFile::fromText(text), grid);
        nj4::fuzz::Use(grid);
    } catch (const std::exception&) {
        // damaged boundaries are refused with an exception
    }
    return 0;
}
