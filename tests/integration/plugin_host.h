// A test host that reaches the driver only through dlopen and the 32 names
// (TPluginObject), running jobs in the documented calling order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/loader/plugin_object.h"
#include "novajet4/input_types.h"

namespace nj4::test {

struct HostJob {
    std::int32_t width = 24;
    std::int32_t height = 6;
    std::int32_t inputType = kInputDirectInk;
    // Results of every Plugin_PrintRow call with a row number.
    std::vector<int> rowResults;
    int prepare = -1, open = -1, startDoc = -1;
};

// Prepare .. Finalize with a direct-ink picture (code 1: black from plane 1).
inline void RunHostJob(TPluginObject& p, HostJob& job) {
    const CountedArg name("host job");
    std::vector<std::uint8_t> amount(job.width), zeros(job.width, 0xFF), code(job.width, 1);
    job.prepare = p.Prepare_PrintJob(job.width, job.height, job.width, job.height, job.inputType, name.get());
    if (job.prepare == 0) {
        job.open = p.Plugin_OpenPrinter();
        if (job.open == 0) {
            job.startDoc = p.Plugin_StartDoc(name.get());
            p.Plugin_StartPage(1);
            for (std::int32_t r = 0; r < job.height; ++r) {
                for (std::int32_t x = 0; x < job.width; ++x)
                    amount[x] = static_cast<std::uint8_t>((x * 37 + r * 11) & 0xFF);
                p.Plugin_PrintRow(amount.data(), zeros.data(), zeros.data(), code.data(), job.width, job.width, -1);
                job.rowResults.push_back(
                    p.Plugin_PrintRow(amount.data(), zeros.data(), zeros.data(), code.data(), job.width, job.width, r));
                if (p.Plugin_Status() == 1) break;
            }
            p.Plugin_EndPage();
            p.Plugin_EndDoc();
        }
    }
    p.Plugin_ClosePrinter();
    p.Finalize_PrintJob();
}

}  // namespace nj4::test
