// A driver with its own settings store, a scripted user and a host program
// folder of its own (with a "Profiles" folder), and profile files written
// for the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/settings_record.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "qt_window_test.h"

namespace nj4::test {

// WriteProfile copies these fields into the file. The printer category, the UCR curve and MaxInk
// are fixed there, so a test can vary only what is named here.
struct ProfileFixture {
    std::string inkSetName = "CMYK";
    int inkSet = 0;
    int resolution = 300;
    std::string output = "NORMAL";
    std::string category = "CLR";
    int generic = 0;
};

class SettingsTest : public ::testing::Test {
protected:
    // Declared first because the store's path lies in w.home. Members are destroyed in reverse
    // order, so the driver goes before the store it points to, and the store before its folder.
    WindowTest w;
    TempDir host{"nj4-host-"};
    platform::RegistryStore store{w.home.path() / "registry.db"};
    Driver d;

    void SetUp() override {
        platform::setHostProgramFolder(host.path());
        std::filesystem::create_directories(host / "Profiles");
        d.Store = &store;
        d.UiOverride = w.ui;
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    }
    // The host folder is set through a free function and would outlast the fixture, so it is
    // cleared before the host folder is removed.
    void TearDown() override { platform::setHostProgramFolder({}); }

    std::filesystem::path WriteProfile(const std::string& name, const ProfileFixture& p) {
        const auto file = host / "Profiles" / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is returned.
        std::ofstream(file) << "[Search Info]\nProfile_Catagory=" << p.category << "\nGeneric_Profile=" << p.generic
                            << "\nPRN_Catagory=Novajet_4\nINK_Set=" << p.inkSetName << "\nOutput_Catagory=" << p.output
                            << "\n[PrintedSettings]\nXResolution=" << p.resolution << "\nInkset=" << p.inkSet
                            << "\nUCR_X1=0.4\nUCR_Y1=0.5\nUCR_X2=0.7\nUCR_Y2=1\nUCR_MaxInk=1000\n"
                            << "[Profile Info]\nProfile_Desc=Test profile\n";
        return file;
    }
};

}  // namespace nj4::test
