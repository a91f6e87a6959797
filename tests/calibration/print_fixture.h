// A driver for calibration print tests: fresh settings in a private home,
// an in-memory queue, scripted answers, and the printed dots decoded back
// into per-channel coverage of chart rectangles.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Drivers/calibration/calibration_session.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/settings_record.h"
#include "novajet4/system_paths.h"
#include "platform/ui.h"
#include "temp_home.h"
#include "tests/support/memory_sink.h"
#include "tools/decode/printer_file.h"
#include "tools/decode/render.h"

namespace nj4::calibration {

// Dots of one printed job: level per channel, row and column.
struct PrintedDots {
    decode::JobInfo info;
    std::array<std::vector<std::vector<std::uint8_t>>, 8> channels;  // [channel][row][column]

    // Fraction of the dots set in a chart rectangle (chart pixels at 100 dpi,
    // printed at 300), leaving out `margin` dots on every side.
    double coverage(int channel, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int margin = 6) const;
};

class PrintTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::ScopedEnv quiet{"OSTRANDRIP_STATUS", "quiet"};
    Driver d;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    std::shared_ptr<platform::ScriptedUi> ui = std::make_shared<platform::ScriptedUi>();
    CalibrationSession session{d};

    void SetUp() override {
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        d.Opener = test::memoryOpener(sink);
        d.UiOverride = ui;
        session.today = "24/12/2026";
        // The shared folders of this test's own.
        for (const char* folder : {"CacheDir", "TempDir", "ProfileDir"})
            SetPath(folder, (home.path() / folder).string(), d.Registry());
        session.openMail = [](auto&&...) { return false; };
    }
    PrintedDots decoded() const;
    // The texts of the questions asked, in order.
    std::vector<std::string> asked() const;
};

}  // namespace nj4::calibration
