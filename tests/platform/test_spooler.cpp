/*
 * Checks raw print jobs sent to CUPS queues or to a file, and the address of a queue's web page. A
 * job is opened by printer index, by queue name or with an output file, which gives a sink or an
 * error; bytes go into the sink, and close() or abandon() ends the job. The queue tests share one
 * private CUPS server with a queue that feeds a socket capture and one that writes to a file, so
 * the bytes that arrive can be compared with those written. Other tests stop the server, do
 * without one or limit the file size.
 */
#include "platform/spooler.h"

#include "platform/buffered_sink.h"

#include "cupsd_fixture.h"
#include "temp_home.h"
#include "tests/support/file_contents.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <fstream>
#include <numeric>

using namespace nj4::platform;

namespace {

// Every byte value, runs of zeros and a block large enough to need several
// transfers.
std::vector<std::vector<std::uint8_t>> jobChunks() {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    std::vector<std::uint8_t> big(300000);
    // The product alone would repeat every 256 bytes. The shifted term changes every 512 bytes, so
    // blocks that arrive in the wrong order show up in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 131 + (i >> 9));
    // The empty chunk makes sure that a write of no bytes neither ends nor fails the job. Line
    // ends, NULs and 0x1a are bytes that a text-minded path would alter.
    return {{0x1b, 'E', 0, 0, 0}, all, {}, big, {'\r', '\n', 0x1a}};
}

std::vector<std::uint8_t> concat(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> out;
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// Writes the chunks one call each; returns the bytes the sink reported.
std::size_t writeChunks(RawJobSink& sink, const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::size_t written = 0;
    for (const auto& c : chunks) written += sink.write(c.data(), c.size());
    return written;
}

// The server is started once for all tests of this class because that is slow compared with a job.
// State therefore carries over between tests, and SetUp() empties the capture before each one.
class PrintQueues : public testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            cupsd_ = new nj4::test::PrivateCupsd();
            capture_ = &cupsd_->addRawSocketQueue("nj4sock");
            passFile_ = cupsd_->root() / "out" / "passthru.prn";
            cupsd_->addPassthroughFileQueue("nj4pass", passFile_);
            cupsd_->setDefault("nj4sock");
        } catch (const std::exception& e) {
            // An exception cannot fail a test from here, so its text is kept and SetUp() reports
            // it.
            startError_ = e.what();
        }
    }
    static void TearDownTestSuite() {
        delete cupsd_;
        cupsd_ = nullptr;
    }
    void SetUp() override {
        // If the server's constructor threw, the pointer is still null. A fatal failure in SetUp()
        // keeps the test body from running and using it.
        ASSERT_TRUE(cupsd_) << "private cupsd could not be started: " << startError_;
        capture_->clear();
    }

    static inline nj4::test::PrivateCupsd* cupsd_ = nullptr;
    static inline nj4::test::ByteCapture* capture_ = nullptr;
    static inline std::filesystem::path passFile_;
    static inline std::string startError_;
};

TEST_F(PrintQueues, ListShowsQueueOnDeviceWithTheDefaultMarked) {
    // The expected order is by name, nj4pass before nj4sock, although the queues were added the
    // other way round. The tests that open a job by index rely on this order.
    const auto printers = listPrinters();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].display(), "nj4pass on file://" + passFile_.string());
    EXPECT_EQ(printers[1].display(), "nj4sock on " + capture_->uri());
    EXPECT_FALSE(printers[0].isDefault);
    EXPECT_TRUE(printers[1].isDefault);
    EXPECT_EQ(defaultPrinterIndex(printers), 1);
}

TEST_F(PrintQueues, DefaultQueueReceivesExactlyTheWrittenBytes) {
    const auto chunks = jobChunks();
    // Index -1 with no output file means the default queue, which the fixture has set to nj4sock.
    OpenResult open = openRawJob(-1, "test job", "");
    ASSERT_TRUE(open.sink) << open.message;
    EXPECT_EQ(open.deviceName, "nj4sock");
    EXPECT_EQ(open.portName, capture_->uri());
    EXPECT_EQ(open.sink->describe(), "queue nj4sock");
    EXPECT_EQ(writeChunks(*open.sink, chunks), concat(chunks).size());
    EXPECT_FALSE(open.sink->failed());
    // The bytes can be expected at the device only after close(), which ends the job's document.
    EXPECT_TRUE(open.sink->close());
    ASSERT_TRUE(cupsd_->waitForJobs()) << cupsd_->errorLog();
    // The scheduler and the capture run apart from this test, so both waits are needed before the
    // bytes are compared. On a timeout the server's log is printed.
    ASSERT_TRUE(capture_->waitForConnections(1)) << cupsd_->errorLog();
    EXPECT_EQ(capture_->bytes(), concat(chunks));
}

TEST_F(PrintQueues, PassthroughQueueByIndexWritesTheBytesToItsFile) {
    const std::vector<std::vector<std::uint8_t>> chunks = {{'N', 'J', '4', 0, 0xff}, {0x1b, '@'}};
    OpenResult open = openRawJob(0, "by index", "");
    ASSERT_TRUE(open.sink) << open.message;
    EXPECT_EQ(open.deviceName, "nj4pass");
    writeChunks(*open.sink, chunks);
    ASSERT_TRUE(open.sink->close());
    ASSERT_TRUE(cupsd_->waitForJobs()) << cupsd_->errorLog();
    EXPECT_EQ(nj4::test::readFileBytes(passFile_), concat(chunks));
}

TEST_F(PrintQueues, EmptyJobAndAbandonedJob) {
    OpenResult empty = openRawJobOnQueue("nj4sock", "empty");
    ASSERT_TRUE(empty.sink) << empty.message;
    // A job without any data must still close successfully.
    EXPECT_TRUE(empty.sink->close());
    OpenResult dropped = openRawJobOnQueue("nj4sock", "dropped");
    ASSERT_TRUE(dropped.sink) << dropped.message;
    const std::uint8_t secret[] = {'n', 'o'};
    dropped.sink->write(secret, sizeof secret);
    // Two bytes have been accepted by now, but abandoning the job must keep them from being
    // printed.
    dropped.sink->abandon();
    // Waiting first matters here: an empty capture would prove nothing while a job could still be
    // on its way.
    ASSERT_TRUE(cupsd_->waitForJobs()) << cupsd_->errorLog();
    const auto received = capture_->bytes();
    EXPECT_TRUE(received.empty()) << received.size() << " bytes reached the device";
}

TEST_F(PrintQueues, MissingQueueOrIndexFailsTheOpen) {
    OpenResult byName = openRawJobOnQueue("no-such-queue", "x");
    EXPECT_FALSE(byName.sink);
    EXPECT_NE(byName.errorCode, 0);
    EXPECT_NE(byName.message.find("no-such-queue"), std::string::npos) << byName.message;
    nj4::test::TempDir dir;
    const std::string file = (dir / "out.prn").string();
    // With two queues the valid indexes are 0 and 1, so 2 is the first one too high. -2 shows that
    // only -1 stands for the default, not every negative number.
    for (int index : {2, 99, -2}) {
        // An output file must not hide a bad index, so both forms are tried and have to fail
        // alike.
        for (const std::string& output : {std::string(), file}) {
            OpenResult r = openRawJob(index, "x", output);
            EXPECT_FALSE(r.sink) << index << " " << output;
            EXPECT_EQ(r.errorCode, ENOENT) << index << " " << output;
        }
    }
    // A valid index with an output file names the queue and writes the file.
    OpenResult toFile = openRawJob(1, "x", file);
    ASSERT_TRUE(toFile.sink) << toFile.message;
    EXPECT_EQ(toFile.deviceName, "nj4sock");
    EXPECT_EQ(toFile.sink->describe(), "file " + file);
    toFile.sink->write("ab", 2);
    EXPECT_TRUE(toFile.sink->close());
    EXPECT_EQ(nj4::test::readFileBytes(file), (std::vector<std::uint8_t>{'a', 'b'}));
}

TEST(PrintQueueServerGone, WriteErrorLatchesWhenTheServerStops) {
    // Uses a server of its own, because stopping the shared one would break the other tests.
    auto cupsd = std::make_unique<nj4::test::PrivateCupsd>();
    cupsd->addRawSocketQueue("gone");
    OpenResult open = openRawJobOnQueue("gone", "x");
    ASSERT_TRUE(open.sink) << open.message;
    const std::vector<std::uint8_t> block(1 << 16, 0x55);
    EXPECT_EQ(open.sink->write(block.data(), block.size()), block.size());
    cupsd.reset();  // stops the scheduler in the middle of the job
    std::size_t reported = 0;
    // Some blocks may still be accepted into buffers after the server has gone, so the error can
    // come late. The loop gives it up to 64 blocks of 64 KiB, 4 MiB in all, to appear.
    for (int i = 0; i < 64 && !open.sink->failed(); ++i) reported += open.sink->write(block.data(), block.size());
    EXPECT_TRUE(open.sink->failed());
    // The sum would equal 64 full blocks only if no write had been refused or cut short.
    EXPECT_LT(reported, 64u * block.size());
    open.sink->write(block.data(), 1);
    EXPECT_TRUE(open.sink->failed()) << "a write error stays set";
    // The latched error must also come out of close(), so a caller that checks only there still
    // learns that the job was lost.
    EXPECT_FALSE(open.sink->close());
}

TEST(PrintQueuesWithoutServer, ListIsEmptyAndTheDefaultCannotOpen) {
    nj4::test::TempDir dir;
    const char* old = std::getenv("CUPS_SERVER");
    // The value is copied because the pointer from getenv may no longer hold once the variable is
    // changed.
    const std::string saved = old ? old : "";
    ::setenv("CUPS_SERVER", (dir / "no-server.sock").c_str(), 1);
    // CUPS remembers the server name; passing null makes it look at the environment again. The
    // same call is needed after the variable is restored, or later tests would keep using the
    // missing socket.
    cupsSetServer(nullptr);
    EXPECT_TRUE(listPrinters().empty());
    OpenResult r = openRawJob(-1, "x", "");
    EXPECT_FALSE(r.sink);
    EXPECT_FALSE(r.message.empty());
    // Output to a file needs no server.
    OpenResult f = openRawJob(-1, "x", (dir / "out.prn").string());
    ASSERT_TRUE(f.sink) << f.message;
    EXPECT_TRUE(f.sink->close());
    // A variable that was not set before is removed, since an empty value is not the same as none.
    old ? ::setenv("CUPS_SERVER", saved.c_str(), 1) : ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

TEST(FileJob, BytesAppearUnderTheNameOnlyWhenTheJobCloses) {
    nj4::test::TempDir dir;
    const auto target = dir / "job.prn";
    const auto chunks = jobChunks();
    OpenResult open = openRawJob(-1, "file job", target.string());
    ASSERT_TRUE(open.sink) << open.message;
    EXPECT_EQ(open.sink->describe(), "file " + target.string());
    EXPECT_EQ(writeChunks(*open.sink, chunks), concat(chunks).size());
    EXPECT_FALSE(std::filesystem::exists(target)) << "written under a temporary name first";
    EXPECT_TRUE(open.sink->close());
    EXPECT_EQ(nj4::test::readFileBytes(target), concat(chunks));
    // One entry means that the temporary file was renamed to the target, not copied beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    OpenResult dropped = openRawJob(-1, "dropped", target.string());
    ASSERT_TRUE(dropped.sink);
    // The target already exists from the first job, so these bytes must go elsewhere until close()
    // or they would damage it.
    dropped.sink->write("xyz", 3);
    dropped.sink->abandon();
    EXPECT_EQ(nj4::test::readFileBytes(target), concat(chunks)) << "an abandoned job leaves the old file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileJob, UnwritableFolderFailsTheOpenWithItsReason) {
    nj4::test::TempDir dir;
    std::ofstream(dir / "plain") << "x";
    // Each case fails for a different reason: the parent folder is missing, the parent is a plain
    // file, or the target is itself a folder. The last must be noticed when the job is opened, not
    // when the finished file is moved into place.
    const struct Case {
        std::filesystem::path file;
        int error;
    } cases[] = {{dir / "missing" / "job.prn", ENOENT}, {dir / "plain" / "job.prn", ENOTDIR}, {dir.path(), EISDIR}};
    for (const Case& c : cases) {
        OpenResult r = openRawJob(-1, "x", c.file.string());
        EXPECT_FALSE(r.sink) << c.file;
        EXPECT_EQ(r.errorCode, c.error) << c.file;
        EXPECT_NE(r.message.find(c.file.string()), std::string::npos) << r.message;
    }
}

TEST(FileJob, WriteErrorLatchesAndTheBrokenJobIsNotKept) {
    nj4::test::TempDir dir;
    const auto target = dir / "job.prn";
    OpenResult open = openRawJob(-1, "x", target.string());
    ASSERT_TRUE(open.sink);
    // A file size limit makes the file system refuse bytes beyond 1000.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Without this the signal sent at the limit would end the test process instead of letting the
    // write fail.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // A small write is gathered; a block too large to gather writes it out
    // and then goes straight to the file.
    const std::vector<std::uint8_t> block(600, 7), large(kSinkBufferBytes, 8);
    // These 600 bytes fit into the buffer and are reported as taken although nothing has reached
    // the file yet.
    const std::size_t first = open.sink->write(block.data(), block.size());
    // The gathered 600 bytes go out first and use up that much of the limit, which leaves 1000 -
    // 600 = 400 bytes for the large block. The results are checked only after the limit is lifted,
    // so that the test's own output is not affected by it.
    const std::size_t second = open.sink->write(large.data(), large.size());
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(first, 600u);
    EXPECT_EQ(second, 400u) << "the count is what the file system took";
    EXPECT_TRUE(open.sink->failed());
    EXPECT_EQ(open.sink->write(block.data(), 10), 0u) << "nothing more is taken";
    EXPECT_TRUE(open.sink->failed()) << "a write error stays set";
    EXPECT_FALSE(open.sink->close());
    // A job that lost bytes must not appear under its name, and the count of 0 below shows that
    // its temporary file is gone too.
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

}  // namespace

// The queue's web page: the server's host and port, the name percent-encoded;
// a server on a local socket is reached as localhost.
TEST(QueueWebPage, NamesTheServerAndEncodesTheQueue) {
    struct Case {
        const char* server;
        const char* queue;
        const char* page;
    };
    const Case cases[] = {
        {"/run/cups/cups.sock", "NovaJet4", "http://localhost:631/printers/NovaJet4"},
        {"printhost:8631", "Nova Jet/4", "http://printhost:8631/printers/Nova%20Jet%2F4"},
        {"127.0.0.1:9999", "a_b-c.d~", "http://127.0.0.1:9999/printers/a_b-c.d~"},
    };
    for (const Case& c : cases) {
        // Both variables are set for one round only and go back to their old values at the end of
        // it, also when a check fails.
        nj4::test::ScopedEnv server("CUPS_SERVER", c.server);
        // Fixes the port used when the server name has none, as with the socket path;
        // printhost:8631 brings its own and keeps it.
        nj4::test::ScopedEnv port("IPP_PORT", "631");
        cupsSetServer(nullptr);  // read CUPS_SERVER again
        // In the queue name a blank becomes %20 and a slash %2F, since a bare slash would start a
        // new path segment. Letters, digits and the characters - . _ ~ stay as they are.
        EXPECT_EQ(queueWebPage(c.queue), c.page) << c.server;
    }
    // The environment is back to its old state here, so CUPS is made to read it again and forget
    // the last test server.
    cupsSetServer(nullptr);
}
