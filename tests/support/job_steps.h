// The entry-point steps around a job's rows, for tests that drive a Driver
// directly: Prepare .. StartPage of a direct-ink job, and EndPage ..
// Finalize_PrintJob.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"

namespace nj4::test {

// A direct-ink job of width x height dots up to its first page: the job
// named `job`, its document `document`.
inline void StartDirectInkJob(Driver& d, std::int32_t width, std::int32_t height, const std::string& job,
                              const std::string& document) {
    ASSERT_EQ(PreparePrintJob(d, width, height, width, height, 5, job), 0);
    ASSERT_EQ(OpenPrinter(d), 0);
    ASSERT_EQ(StartDoc(d, document), 0);
    StartPage(d, 1);
}

inline void EndJob(Driver& d) {
    EndPage(d);
    EndDoc(d);
    ClosePrinter(d);
    FinalizePrintJob(d);
}

}  // namespace nj4::test
