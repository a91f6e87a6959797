// The PPD passes cupstestppd, both on its own and with its filter in place.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>

#include "run_capture.h"
#include "temp_home.h"

namespace {

const std::string kPpd = NJ4_PPD_SOURCE_PATH;

TEST(NovaJetPpd, PassesCupsTestPpdWithoutFilterCheck) {
    auto r = nj4::test::runCapture({"cupstestppd", "-I", "filters", kPpd});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(": PASS"), std::string::npos) << r.output;
}

TEST(NovaJetPpd, FindsItsFilterInTheServerBinFolder) {
    nj4::test::TempDir serverBin("nj4-serverbin-");
    std::filesystem::create_directories(serverBin / "filter");
    const auto filter = serverBin / "filter" / "rastertonovajet4";
    std::filesystem::copy_file("/bin/true", filter);
    std::filesystem::permissions(filter, std::filesystem::perms(0755));

    auto present = nj4::test::runCapture({"cupstestppd", kPpd}, {"CUPS_SERVERBIN=" + serverBin.path().string()});
    EXPECT_EQ(present.status, 0) << present.output;

    std::filesystem::remove(filter);
    auto missing = nj4::test::runCapture({"cupstestppd", kPpd}, {"CUPS_SERVERBIN=" + serverBin.path().string()});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("rastertonovajet4"), std::string::npos) << missing.output;
}

}  // namespace
