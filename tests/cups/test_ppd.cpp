// The PPD passes cupstestppd, both on its own and with its filter in place.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>

#include "ppd_profile_choices.h"
#include "print_options.h"
#include "profile_choice.h"
#include "tests/support/run_capture.h"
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

// Sheets carry the standard names, so cupstestppd has no page size to
// rename but the rolls (which have no standard name).
TEST(NovaJetPpd, OnlyTheRollsLackAStandardPageSizeName) {
    auto r = nj4::test::runCapture({"cupstestppd", "-W", "sizes", "-I", "filters", kPpd});
    EXPECT_EQ(r.status, 0) << r.output;
    for (std::size_t at = r.output.find("Size \""); at != std::string::npos; at = r.output.find("Size \"", at + 1))
        EXPECT_EQ(r.output.compare(at, 10, "Size \"Roll"), 0) << r.output.substr(at, 80);
}

// The installed profiles become choices of the profile option; the filter
// finds a profile again from its choice keyword, blanks and all, and the PPD
// still passes cupstestppd.
TEST(NovaJetPpd, InstalledProfilesBecomeChoicesTheFilterFindsAgain) {
    nj4::test::TempDir dir;
    std::ifstream in(kPpd, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string ppd = nj4::cups::ppdWithProfileChoices(text, {"Generic CMYK.icc", "Glossy.icc"});
    EXPECT_NE(ppd.find("*ProfileName Generic_CMYK.icc/Generic CMYK.icc: \"\"\n"), std::string::npos);
    EXPECT_NE(ppd.find("*ProfileName Glossy.icc/Glossy.icc: \"\"\n"), std::string::npos);
    std::ofstream(dir / "with-profiles.ppd", std::ios::binary) << ppd;
    const auto r = nj4::test::runCapture({"cupstestppd", "-I", "filters", (dir / "with-profiles.ppd").string()});
    EXPECT_EQ(r.status, 0) << r.output;

    std::filesystem::create_directories(dir / "Profiles");
    std::ofstream(dir / "Profiles" / "Generic CMYK.icc") << "[Profile Info]\n";
    const auto choice = nj4::cups::parsePrintOptions({{"ProfileName", "Generic_CMYK.icc"}}).profile;
    EXPECT_EQ(nj4::cups::profileProblem(choice, dir.path()), "");
    const auto missing = nj4::cups::parsePrintOptions({{"ProfileName", "Matte.icc"}}).profile;
    EXPECT_NE(nj4::cups::profileProblem(missing, dir.path()).find("Printer profile not found"), std::string::npos);
}

}  // namespace
