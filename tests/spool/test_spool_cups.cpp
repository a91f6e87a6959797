// The sender against a private CUPS scheduler with a raw queue whose device
// is a loopback listener: what the device receives is what the file holds.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "cupsd_fixture.h"
#include "platform/ui.h"
#include "send_spool_file.h"
#include "temp_home.h"

namespace nj4::spool {
namespace {

// Makes repeatable bytes with a linear congruential generator that wraps at 32 bits. The top byte
// is taken because the low bits of such a generator repeat after short periods. The first seed
// becomes 1655067934, so the first byte is 98.
std::vector<std::uint8_t> printerFile(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t seed = 12345;
    for (auto& b : bytes) {
        seed = seed * 134775813u + 1;
        b = std::uint8_t(seed >> 24);
    }
    return bytes;
}

class SpoolToCupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            cupsd = std::make_unique<test::PrivateCupsd>();
        } catch (const std::runtime_error& e) {
            // Where no scheduler can be started the test bodies are skipped, so cupsd is not null
            // inside them.
            GTEST_SKIP() << "no private CUPS scheduler: " << e.what();
        }
    }
    std::unique_ptr<test::PrivateCupsd> cupsd;
    test::TempDir dir;
    platform::ScriptedUi ui;
};

TEST_F(SpoolToCupsTest, SavedPrinterFileArrivesByteForByte) {
    auto& device = cupsd->addRawSocketQueue("nj4");
    cupsd->setDefault("nj4");
    // Three full blocks and a part of one cover both the repeated and the short last write.
    const auto bytes = printerFile(3 * kTransferBlockSize + 1000);
    const auto file = dir / "saved.prn";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // The services are left as constructed, so the printer list and the queue come from CUPS
    // itself.
    SpoolServices services(ui);
    EXPECT_EQ(SendSpoolFile(file.string(), -1, services), 1);
    // The streamed text is evaluated only when the check fails, and then there is a question for
    // front() to return.
    EXPECT_TRUE(ui.questions().empty()) << ui.questions().front().text;
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(device.waitForConnections(1)) << cupsd->errorLog();
    EXPECT_EQ(device.bytes(), bytes);
}

TEST_F(SpoolToCupsTest, QueueThatDoesNotExistIsReportedWithResultZero) {
    cupsd->addRawSocketQueue("nj4");
    const auto file = dir / "saved.prn";
    // The file is readable, so the queue number alone causes the failure.
    std::ofstream(file, std::ios::binary) << "data";

    SpoolServices services(ui);
    EXPECT_EQ(SendSpoolFile(file.string(), 5, services), 0);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text, "Unable to Print!\r\rThere is no print queue number 5");
}

// Stands outside the fixture because it needs no scheduler, and so runs where the other tests are
// skipped.
TEST(SpoolWithoutServer, PrintServerThatCannotBeReachedIsNamed) {
    test::TempDir dir;
    const auto file = dir / "saved.prn";
    std::ofstream(file, std::ios::binary) << "data";
    const std::string server = (dir / "no-cupsd.sock").string();
    platform::ScriptedUi ui;
    {
        test::ScopedEnv env("CUPS_SERVER", server);
        // libcups remembers its server, so it is reset after the variable is set, and once more
        // after ScopedEnv has ended.
        cupsSetServer(nullptr);  // read CUPS_SERVER again
        SpoolServices services(ui);
        EXPECT_EQ(SendSpoolFile(file.string(), -1, services), 0);
    }
    cupsSetServer(nullptr);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text, "Unable to Print!\r\rThe print server " + server + " cannot be reached");
}

}  // namespace
}  // namespace nj4::spool
