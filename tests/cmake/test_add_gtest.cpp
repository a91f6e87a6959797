// What nj4_add_gtest (cmake/Nj4.cmake) gives every test CTest runs: the
// whole environment list, not only its first entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(AddGtest, EveryVariableOfTheTestEnvironmentReachesTheTest) {
    const char* qt = std::getenv("QT_QPA_PLATFORM");
    if (!qt) GTEST_SKIP() << "not run by CTest";
    EXPECT_EQ(std::string(qt), "offscreen");
    for (const char* name : {"OSTRANDRIP_SWITCHES", "PRINTER", "LPDEST", "NJ4_TEST_EXTRA"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name << " is not set";
        EXPECT_EQ(std::string(value), std::string(name) == "NJ4_TEST_EXTRA" ? "given" : "") << name;
    }
}

}  // namespace
