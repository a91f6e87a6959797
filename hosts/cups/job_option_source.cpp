#include "job_option_source.h"

#include <cups/cups.h>
#include <cups/ppd.h>

namespace nj4::cups {

// The PPD reader of libcups is marked deprecated but is what filters use to
// read their PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

OptionMap ppdDefaults(const std::string& ppdPath) {
    OptionMap defaults;
    if (ppdPath.empty()) return defaults;
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (!ppd) return defaults;
    for (ppd_option_t* o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd)) defaults[o->keyword] = o->defchoice;
    ppdClose(ppd);
    return defaults;
}

#pragma GCC diagnostic pop

OptionMap withJobOptions(OptionMap base, const std::string& jobOptions) {
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(jobOptions.c_str(), 0, &options);
    for (int i = 0; i < count; ++i) base[options[i].name] = options[i].value;
    cupsFreeOptions(count, options);
    return base;
}

}  // namespace nj4::cups
