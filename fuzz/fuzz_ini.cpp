// INI text: parse, then every section and key written back must read the
// same after the text is parsed again, and a second save changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using nj4::platform::IniFile;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::fromText(text);
    for (const std::string& section : ini.sections())
        for (const std::string& key : ini.keys(section)) {
            const std::string value = ini.readString(section, key, "");
            (void)ini.readInteger(section, key, 0);
            (void)ini.readDouble(section, key, 0);
            (void)ini.readBool(section, key, false);
            try {
                ini.writeString(section, key, value);
            } catch (const nj4::platform::IniError&) {
                continue;  // names a write refuses (a key with "=" read from a damaged line)
            }
        }
    // A written text reads back to the same entries, and saving it again
    // gives the same text.
    const IniFile again = IniFile::fromText(ini.text());
    if (again.text() != IniFile::fromText(again.text()).text()) std::abort();
    for (const std::string& section : ini.sections())
        for (const std::string& key : ini.keys(section))
            if (again.readString(section, key, "\x01missing") != ini.readString(section, key, "")) std::abort();
    // A write of a new entry under a name with blanks is found again.
    try {
        IniFile fresh = IniFile::fromText(text);
        const std::string section = " " + (ini.sections().empty() ? std::string("s") : ini.sections().front()) + " ";
        fresh.writeString(section, " fuzz ", "v");
        if (IniFile::fromText(fresh.text()).readString(section, "fuzz", "") != "v") std::abort();
    } catch (const nj4::platform::IniError&) {}
    return 0;
}
