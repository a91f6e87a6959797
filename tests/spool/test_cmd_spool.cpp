// `novajet4 spool` end to end: the command loads the driver library, hands
// it the file name as a host string and the queue as its printer index; the
// driver sends the file to a private CUPS queue.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "cupsd_fixture.h"
#include "temp_home.h"

namespace {

const std::string kCommand = std::string(NJ4_BINARY_DIR) + "/hosts/cli/novajet4";

// Two queues are set up and the default is draft, so a command that ignored --queue would miss the
// device the tests watch. Members are destroyed in reverse order, which ends the scheduler before
// the temporary folders go.
class CmdSpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            cupsd = std::make_unique<nj4::test::PrivateCupsd>();
        } catch (const std::runtime_error& e) {
            // Skipping in SetUp also skips the test body, so device is still null only where
            // nothing uses it.
            GTEST_SKIP() << "no private CUPS scheduler: " << e.what();
        }
        device = &cupsd->addRawSocketQueue("nj4");
        cupsd->addRawSocketQueue("draft");
        cupsd->setDefault("draft");
    }
    int spool(const std::vector<std::string>& args) {
        std::vector<std::string> all{"spool"};
        all.insert(all.end(), args.begin(), args.end());
        return nj4::test::PrivateCupsd::run(kCommand, all, &output);  // stdout and stderr
    }
    std::string saved(const std::string& bytes) {
        const auto file = dir / "saved.prn";
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the command runs. Each call overwrites the same file.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    nj4::test::TempHome home;
    nj4::test::TempDir dir;
    std::unique_ptr<nj4::test::PrivateCupsd> cupsd;
    nj4::test::ByteCapture* device = nullptr;
    std::string output;
};

TEST_F(CmdSpoolTest, SendsTheFileToTheNamedQueue) {
    std::string bytes(40000, '\0');
    // i x 31 alone would repeat every 256 bytes; adding i / 977 makes later stretches differ, so
    // exchanged blocks are noticed.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31 + i / 977);
    ASSERT_EQ(spool({saved(bytes), "--queue", "nj4"}), 0) << output;
    // The jobs must finish before the device's bytes are compared, or a partial transfer could be
    // read.
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(device->waitForConnections(1)) << cupsd->errorLog();
    const auto received = device->bytes();
    EXPECT_EQ(std::string(received.begin(), received.end()), bytes);
}

TEST_F(CmdSpoolTest, BadQueueOrFileIsAUsageError) {
    const std::string file = saved("data");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{file, "--queue", "nowhere"}, "no print queue named 'nowhere'"},
        {{file, "--queue", "7"}, "no print queue number 7"},
        {{(dir / "missing.prn").string()}, "no such file"},
        {{dir.path().string()}, "it is a folder"},
        {{}, "no FILE given"},
    };
    // Exit status 2 marks a usage error, and the text must name the cause. An argument of digits
    // is looked up as a queue number, other text as a name.
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(spool(args), 2) << message;
        EXPECT_NE(output.find(message), std::string::npos) << output;
    }
    EXPECT_EQ(device->connections(), 0);
}

}  // namespace
