// The filter's job loop against a stand-in driver that records every call:
// the calling order per page, the rows handed over, what reaches the output
// (the driver writes to it directly, page after page), and the clean-up on
// failure and cancel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "filter_job.h"
#include "plugin_data_edit.h"
#include "tests/support/raster_fixture.h"
#include "temp_home.h"

namespace {

using nj4::cups::JobResult;

// The stand-in driver: one process-wide record, as the real driver has.
struct FakeDriver {
    // setPluginData overwrites this record and getPluginData hands it out, so after a run it holds
    // the settings the filter chose, which tests read back.
    PluginData data{};
    std::vector<std::string> calls;
    std::ofstream out;
    // Returned by preparePrintJob as its status; any non-zero value makes the job fail before the
    // output is opened.
    int failPrepare = 0;
    int statusClosedAfterRow = -1;  // Plugin_Status returns 1 after this output row
    int cancelAfterRow = -1;
    // The filter sees this flag through setup.cancelled. printRow raises it in the middle of a
    // page, standing in for a signal handler, hence the type.
    volatile std::sig_atomic_t cancel = 0;
    int lastRow = -1;
    // The full red plane of each source row in the order received, for tests that need more than
    // the first pixel kept in `calls`.
    std::vector<std::vector<std::uint8_t>> redOfSourceRows;
};
// The entry points are lambdas without captures, so they can reach the current test's driver only
// through this pointer. It must be set before any of them runs.
FakeDriver* g = nullptr;

// OutputFile is a counted string: the first byte is the length and the characters follow, so the
// bytes 3, a, b, c give "abc".
std::string fileOf(const PluginData& d) {
    return std::string(reinterpret_cast<const char*>(d.OutputFile + 1), d.OutputFile[0]);
}

nj4::cups::EntryPoints fakeEntryPoints() {
    nj4::cups::EntryPoints e;
    // Reading the record is not logged in `calls`, so the expected lists begin with "set".
    e.getPluginData = [](void* p) -> int32_t {
        std::memcpy(p, &g->data, sizeof g->data);
        return NJ4_PLUGIN_DATA_SIZE;
    };
    e.setPluginData = [](const void* p, int32_t n) {
        std::memcpy(&g->data, p, std::size_t(n));
        g->calls.push_back("set");
    };
    // Logged although no expected list contains it: a call to it would break the tests that
    // compare the whole list.
    e.choosePluginData = [](int32_t s) -> uint8_t {
        g->calls.push_back("choose " + std::to_string(s));
        return 1;
    };
    e.loadProfile = [] { g->calls.push_back("load"); };
    // The log text is input size, output size, type and job name, as in "prepare 4x4 2x2 1
    // report.pdf". The name arrives as a counted string too.
    e.preparePrintJob = [](int32_t w, int32_t h, int32_t ow, int32_t oh, int32_t type, const uint8_t* name) -> uint8_t {
        g->calls.push_back("prepare " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(ow) + "x" +
                           std::to_string(oh) + " " + std::to_string(type) + " " +
                           std::string(reinterpret_cast<const char*>(name + 1), name[0]));
        return g->failPrepare;
    };
    e.finalizePrintJob = [] { g->calls.push_back("finalize"); };
    e.openPrinter = []() -> uint8_t {
        g->calls.push_back("open");
        // The output is the filter's own: appended to, never truncated.
        g->out.open(fileOf(g->data), std::ios::binary | std::ios::app);
        return g->out ? 0 : 1;
    };
    e.startDoc = [](const uint8_t*) -> uint8_t {
        g->calls.push_back("startdoc");
        // Putting the resolution in the header shows in the output bytes which settings were in
        // force when the document started.
        g->out << "HEADER" << g->data.XResolution << ";";
        return 0;
    };
    e.startPage = [](int32_t p) -> int32_t {
        g->calls.push_back("startpage " + std::to_string(p));
        return 0;
    };
    e.endPage = [] { g->calls.push_back("endpage"); };
    e.endDoc = [] {
        g->calls.push_back("enddoc");
        g->out << "TRAILER";
    };
    e.closePrinter = [] {
        g->calls.push_back("close");
        // Closing flushes the stream, so one page's bytes are in the file before the next page
        // opens it again. After a failed prepare nothing is open, and the call writes nothing.
        g->out.close();
    };
    e.printRow = [](const uint8_t* b, const uint8_t* gr, const uint8_t* r, const uint8_t* x, int32_t count, int32_t,
                    int32_t row) -> uint8_t {
        // A negative row number marks a source row being handed over; zero or more asks for that
        // output row. Only output rows write to the stream and move lastRow.
        if (row < 0) {
            g->redOfSourceRows.emplace_back(r, r + count);
            std::ostringstream s;
            // The planes arrive as blue, green, red and a fourth, but are logged red first. A
            // pixel of red 10, green 1, blue 2 reads "src 10,1,2,0".
            s << "src " << int(r[0]) << "," << int(gr[0]) << "," << int(b[0]) << "," << int(x[0]) << " n" << count;
            g->calls.push_back(s.str());
        } else {
            g->calls.push_back("row " + std::to_string(row));
            g->out << "R" << row;
            g->lastRow = row;
            if (row == g->cancelAfterRow) g->cancel = 1;
        }
        return 0;
    };
    // lastRow changes only on output rows, so the answer stays the same while further source rows
    // are fed.
    e.status = []() -> int32_t { return g->lastRow == g->statusClosedAfterRow ? 1 : 0; };
    return e;
}

// Gives each test a fresh driver, a temporary folder and a run() that passes raster pages through
// the real job loop. Tests set the driver's switches before run(), then check its calls, the
// output bytes and the log.
class FilterJob : public ::testing::Test {
protected:
    void SetUp() override {
        g = &driver;
        output = (dir / "out.prn").string();
    }
    void TearDown() override { g = nullptr; }

    // Runs the loop over a raster file; the messages come back in `log`.
    JobResult run(const std::vector<nj4::test::RasterPageSpec>& pages, nj4::cups::PrintOptions options = {}) {
        const std::string raster = (dir / "in.ras").string();
        EXPECT_TRUE(nj4::test::writeRasterFile(raster, pages));
        // Overrides whatever the caller passed, so no test here depends on a colour profile.
        options.profile.kind = nj4::cups::ProfileChoice::Kind::None;
        nj4::cups::FilterSetup setup;
        setup.options = options;
        setup.hostFolder = dir.path();
        setup.title = "report.pdf";
        // Truncating here gives every run() an empty output file, so a test that runs several jobs
        // sees only the last one's bytes.
        setup.outputFd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::FILE* messages = std::tmpfile();
        setup.messages = messages;
        setup.cancelled = &driver.cancel;
        const int in = ::open(raster.c_str(), O_RDONLY);
        JobResult r;
        {
            // The inner scope destroys the reader before its descriptor is closed below.
            nj4::cups::RasterInput input(in);
            r = nj4::cups::runFilterJob(fakeEntryPoints(), setup, input);
        }
        ::close(in);
        ::close(setup.outputFd);
        // The loop left the file position at the end of its messages; without rewinding, nothing
        // would be read back.
        std::rewind(messages);
        log.clear();
        for (int c; (c = std::fgetc(messages)) != EOF;) log += char(c);
        std::fclose(messages);
        return r;
    }

    std::string outputBytes() const {
        std::ifstream f(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // `rows` may be smaller than `h`: the header then promises more rows than the pixels supply,
    // which makes a truncated page. Red is ten times the row number, so a logged source row tells
    // which one it was.
    static nj4::test::RasterPageSpec rgbPage(unsigned w, unsigned h, unsigned rows) {
        nj4::test::RasterPageSpec p;
        p.width = w;
        p.height = h;
        for (unsigned y = 0; y < rows; ++y)
            for (unsigned x = 0; x < w; ++x) p.pixels.insert(p.pixels.end(), {std::uint8_t(10 * y), 1, 2});
        return p;
    }

    FakeDriver driver;
    nj4::test::TempDir dir;
    std::string output;
    std::string log;
};

TEST_F(FilterJob, EachPageIsOneDriverJobInTheHostsCallingOrder) {
    ASSERT_EQ(run({rgbPage(3, 2, 2), rgbPage(2, 1, 1)}), JobResult::Printed) << log;
    const std::vector<std::string> page1 = {"set",
                                            "load",
                                            "prepare 3x2 3x2 1 report.pdf",
                                            "open",
                                            "startdoc",
                                            "startpage 1",
                                            "src 0,1,2,0 n3",
                                            "row 0",
                                            "src 10,1,2,0 n3",
                                            "row 1",
                                            "endpage",
                                            "enddoc",
                                            "close",
                                            "finalize"};
    // The driver's page number starts at 1 again because each raster page is a separate driver
    // job; only the PAGE: lines in the log count on to 2.
    const std::vector<std::string> page2 = {"set",
                                            "load",
                                            "prepare 2x1 2x1 1 report.pdf",
                                            "open",
                                            "startdoc",
                                            "startpage 1",
                                            "src 0,1,2,0 n2",
                                            "row 0",
                                            "endpage",
                                            "enddoc",
                                            "close",
                                            "finalize"};
    std::vector<std::string> expected = page1;
    expected.insert(expected.end(), page2.begin(), page2.end());
    EXPECT_EQ(driver.calls, expected);
    EXPECT_EQ(outputBytes(), "HEADER300;R0R1TRAILERHEADER300;R0TRAILER");
    EXPECT_NE(log.find("PAGE: 1 1"), std::string::npos) << log;
    EXPECT_NE(log.find("PAGE: 2 1"), std::string::npos) << log;
    // The two entries are in.ras and out.prn, both made by run().
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no page files";
}

TEST_F(FilterJob, DraftHalvesTheRasterAndFeedsEachSourceRowOnce) {
    nj4::cups::PrintOptions draft;
    draft.printMode = "DRAFT";
    ASSERT_EQ(run({rgbPage(4, 4, 4)}, draft), JobResult::Printed) << log;
    // The first five calls are set, load, prepare, open and startdoc, so these are the five that
    // follow.
    const std::vector<std::string> rows(driver.calls.begin() + 5, driver.calls.begin() + 10);
    EXPECT_EQ(driver.calls[2], "prepare 4x4 2x2 1 report.pdf");
    // Two output rows are made from four source rows, and one source row is fed before each: reds
    // 0 and 30 are source rows 0 and 3.
    EXPECT_EQ(rows, (std::vector<std::string>{"startpage 1", "src 0,1,2,0 n4", "row 0", "src 30,1,2,0 n4", "row 1"}));
    EXPECT_EQ(driver.data.XResolution, 150);
    EXPECT_EQ(driver.data.Passes, 2);
    // rfind with position 0 tests for a prefix: the driver is given a descriptor path, not the
    // name of a file.
    EXPECT_EQ(fileOf(driver.data).rfind("/dev/fd/", 0), 0u) << fileOf(driver.data);
}

// An image filter's page covers only the picture's box: the driver gets the
// whole page, white paper around the picture.
TEST_F(FilterJob, APictureBoxIsPlacedOnItsPage) {
    nj4::test::RasterPageSpec p;
    p.dpi = 72;  // one dot per point
    p.width = 2;
    p.height = 1;
    p.pixels = {10, 0, 0, 20, 0, 0};
    p.widthPoints = 5;
    p.lengthPoints = 4;
    // The box is left, bottom, right, top, measured from the bottom left. On a page 4 dots high, a
    // top edge at 2 puts the picture in row 4 - 2 = 2 from above, in columns 1 and 2.
    const unsigned box[4] = {1, 1, 3, 2};  // one point from the left and the bottom
    std::copy(std::begin(box), std::end(box), p.imagingBox);
    nj4::cups::PrintOptions custom;
    custom.printMode = "CUSTOM";  // print at the page's 72 dpi
    ASSERT_EQ(run({p}, custom), JobResult::Printed) << log;
    EXPECT_EQ(driver.calls[2], "prepare 5x4 5x4 1 report.pdf");
    using Row = std::vector<std::uint8_t>;
    const Row white(5, 255);
    EXPECT_EQ(driver.redOfSourceRows, (std::vector<Row>{white, white, Row{255, 10, 20, 255, 255}, white}));
}

// A page of a roll choice is cut after its content: the white rows the
// rendering put above and below are not fed; a page without ink keeps one
// row. A custom size keeps the length it asks for.
TEST_F(FilterJob, RollPagesAreCutToTheirContent) {
    struct Case {
        const char* sizeName;
        std::vector<std::uint8_t> reds;
        const char* prepare;
        std::vector<int> fed;
    };
    // In the first case rows 2 to 4 remain: the white row between the two inked ones is kept, and
    // only the outer white is cut, leaving 3 of 6 rows.
    const Case cases[] = {
        {"Roll36in", {255, 255, 10, 255, 20, 255}, "prepare 2x3 2x3 1 report.pdf", {10, 255, 20}},
        {"Roll36in", {255, 255, 255}, "prepare 2x1 2x1 1 report.pdf", {255}},
        {"Custom.36x2in", {255, 10, 255}, "prepare 2x3 2x3 1 report.pdf", {255, 10, 255}},
    };
    for (const Case& c : cases) {
        // Assigning in place clears the log and switches but keeps the object's address, so `g`
        // stays valid.
        driver = FakeDriver{};
        nj4::test::RasterPageSpec p;
        p.width = 2;
        p.height = unsigned(c.reds.size());
        p.pageSizeName = c.sizeName;
        // Green and blue are 255 throughout, so red 255 is a white pixel and any lower red counts
        // as ink.
        for (std::uint8_t red : c.reds) p.pixels.insert(p.pixels.end(), {red, 255, 255, red, 255, 255});
        nj4::cups::PrintOptions custom;
        custom.printMode = "CUSTOM";
        ASSERT_EQ(run({p}, custom), JobResult::Printed) << log;
        EXPECT_EQ(driver.calls[2], c.prepare) << c.sizeName;
        std::vector<int> fed;
        for (const auto& row : driver.redOfSourceRows) fed.push_back(row[0]);
        EXPECT_EQ(fed, c.fed) << c.sizeName;
    }
}

// A status of 1 after row 1 stops a four-row page early. The document is still closed in order,
// and the result is Printed, not Failed.
TEST_F(FilterJob, DriverStatusEndsThePageWithoutEndPage) {
    driver.statusClosedAfterRow = 1;
    ASSERT_EQ(run({rgbPage(2, 4, 4)}), JobResult::Printed) << log;
    const std::vector<std::string> tail(driver.calls.end() - 4, driver.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"row 1", "enddoc", "close", "finalize"}));
    EXPECT_EQ(std::count(driver.calls.begin(), driver.calls.end(), "endpage"), 0);
}

// A cancelled page still ends with the job trailer, so the printer is not
// left waiting for rows; no further page starts.
TEST_F(FilterJob, CancelEndsThePageCleanlyAndStartsNoOther) {
    driver.cancelAfterRow = 0;
    ASSERT_EQ(run({rgbPage(2, 4, 4), rgbPage(2, 1, 1)}), JobResult::Cancelled) << log;
    const std::vector<std::string> tail(driver.calls.end() - 4, driver.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"row 0", "enddoc", "close", "finalize"}));
    EXPECT_EQ(std::count(driver.calls.begin(), driver.calls.end(), "open"), 1);  // no second page
    EXPECT_EQ(outputBytes(), "HEADER300;R0TRAILER");
    // A cancelled page must not be reported as printed, so no PAGE: line is logged.
    EXPECT_EQ(log.find("PAGE:"), std::string::npos) << log;
}

TEST_F(FilterJob, FailuresAreReportedAndTheJobIsStillClosed) {
    driver.failPrepare = 1;
    ASSERT_EQ(run({rgbPage(2, 2, 2)}), JobResult::Failed);
    // Open never happened, yet close and finalize still run after the failed prepare.
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{"set", "load", "prepare 2x2 2x2 1 report.pdf", "close", "finalize"}));
    // The driver writes the reason itself (FilterProgram.ADamagedProfileIsTheErrorLine).
    EXPECT_NE(log.find("DEBUG: The driver could not prepare the job"), std::string::npos) << log;
    EXPECT_EQ(outputBytes(), "");

    driver = FakeDriver{};
    // The header announces four rows, but the file holds pixels for two.
    ASSERT_EQ(run({rgbPage(2, 4, 2)}), JobResult::Failed);  // the page ends after two rows
    EXPECT_NE(log.find("ERROR: The raster page ended after 2 rows"), std::string::npos) << log;
    EXPECT_EQ(driver.calls.back(), "finalize");
    EXPECT_EQ(outputBytes(), "HEADER300;R0R1TRAILER") << "what was streamed, closed with the trailer";
    EXPECT_EQ(log.find("PAGE:"), std::string::npos) << log;

    driver = FakeDriver{};
    nj4::test::RasterPageSpec lab = rgbPage(2, 1, 1);
    lab.space = CUPS_CSPACE_CIELab;
    ASSERT_EQ(run({lab}), JobResult::Failed);
    EXPECT_NE(log.find("ERROR: Unsupported raster page"), std::string::npos) << log;
    // The colour space is refused before any settings are sent, so the driver logs no call at all.
    EXPECT_TRUE(driver.calls.empty());
}

}  // namespace
