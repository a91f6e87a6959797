// The installed profiles as choices of the PPD's "Printer Profile" option.
// A PPD choice keyword has no blanks (nor '/' or ':'), so a profile file
// "Generic CMYK.icc" becomes the choice "Generic_CMYK.icc" with the file name
// as its text; the filter finds the file again by the same spelling.
#pragma once

#include <string>
#include <vector>

namespace nj4::cups {

// The choice keyword of a profile file name: blanks, '/', ':' and other
// characters a keyword cannot hold become '_'.
inline std::string ppdChoiceKeyword(const std::string& fileName) {
    std::string keyword = fileName;
    for (char& c : keyword) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '/' || c == ':' || c == '"') c = '_';
    }
    return keyword;
}

// `ppd` with one ProfileName choice per profile file name after the built-in
// ones; unchanged when it has no ProfileName option.
inline std::string ppdWithProfileChoices(const std::string& ppd, const std::vector<std::string>& profiles) {
    const std::string anchor = "*ProfileName Closest/";
    const auto at = ppd.find(anchor);
    if (at == std::string::npos) return ppd;
    const auto lineEnd = ppd.find('\n', at);
    if (lineEnd == std::string::npos) return ppd;
    std::string choices;
    for (const std::string& name : profiles) {
        std::string caption = name;
        for (char& c : caption)
            if (c == ':' || c == '"' || static_cast<unsigned char>(c) < ' ') c = ' ';
        choices += "*ProfileName " + ppdChoiceKeyword(name) + "/" + caption + ": \"\"\n";
    }
    return ppd.substr(0, lineEnd + 1) + choices + ppd.substr(lineEnd + 1);
}

}  // namespace nj4::cups
