// A driver context for job tests: fresh settings in a private home, an
// in-memory queue and scripted answers; helpers for the job steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "tests/support/job_steps.h"
#include "tests/support/memory_sink.h"
#include "platform/ui.h"
#include "temp_home.h"

namespace nj4 {

class JobTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::ScopedEnv quiet{"OSTRANDRIP_STATUS", "quiet"};  // no progress lines in the test log
    Driver d;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    std::shared_ptr<platform::ScriptedUi> ui = std::make_shared<platform::ScriptedUi>();
    static constexpr std::int32_t kW = 16, kH = 3;

    void SetUp() override {
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        d.Opener = test::memoryOpener(sink);
        d.UiOverride = ui;
    }
    std::uint8_t row(std::int32_t r) {
        std::vector<std::uint8_t> plane(kW, 200);
        return PrintRow(d, plane.data(), plane.data(), plane.data(), plane.data(), kW, r);
    }
    // Prepare .. StartPage of a direct-ink job of kW x kH dots.
    void startJob() { test::StartDirectInkJob(d, kW, kH, "job", "doc"); }
    void endJob() { test::EndJob(d); }
    std::string sent() const { return std::string(sink->bytes.begin(), sink->bytes.end()); }
};

}  // namespace nj4
