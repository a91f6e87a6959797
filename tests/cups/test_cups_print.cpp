// Printing through CUPS end to end: a private cupsd, a NovaJet queue added
// with `novajet4 cups add-queue` whose device is a file, a PDF and a PNG
// printed with lp and job options, and the device file read back: a valid
// NovaJet 4 stream of the expected size and resolution whose dots land where
// the picture's black square was.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <png.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cupsd_fixture.h"
#include "run_capture.h"
#include "temp_home.h"
#include "tools/decode/printer_file.h"

namespace {

namespace fs = std::filesystem;

const std::string kFilter = NJ4_FILTER_PATH;
const std::string kCommand = NJ4_COMMAND_PATH;
const std::string kPpd = NJ4_PPD_SOURCE_PATH;
const std::string kPlugin = NJ4_PLUGIN_PATH;
const char* kMeasurements = "/usr/share/color/icc/FOGRA39L.ti3";

// The page: 4 x 3 inches with a black 1-inch square whose top-left corner is
// 1 inch from the left and 1 inch from the top.
constexpr int kPageWidthPt = 288, kPageHeightPt = 216;
constexpr int kSquareLeftIn = 1, kSquareTopIn = 1, kSquareSizeIn = 1;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A one-page PDF of the page with the square, objects at recorded offsets.
void writePdf(const fs::path& path) {
    const int squareBottomPt = kPageHeightPt - 72 * (kSquareTopIn + kSquareSizeIn);
    const std::string content = "0 0 0 rg " + std::to_string(72 * kSquareLeftIn) + " " +
                                std::to_string(squareBottomPt) + " " + std::to_string(72 * kSquareSizeIn) + " " +
                                std::to_string(72 * kSquareSizeIn) + " re f\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidthPt) + " " +
            std::to_string(kPageHeightPt) + "] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    writeFile(path, pdf);
}

// The same page as an RGB PNG of 72 pixels per inch.
void writePng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPageWidthPt;
    image.height = kPageHeightPt;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(std::size_t(kPageWidthPt) * kPageHeightPt * 3, 255);
    for (int y = 72 * kSquareTopIn; y < 72 * (kSquareTopIn + kSquareSizeIn); ++y)
        for (int x = 72 * kSquareLeftIn; x < 72 * (kSquareLeftIn + kSquareSizeIn); ++x)
            for (int c = 0; c < 3; ++c) pixels[(std::size_t(y) * kPageWidthPt + x) * 3 + c] = 0;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

struct DotBox {
    std::int64_t left = INT64_MAX, top = INT64_MAX, right = -1, bottom = -1;
    std::int64_t dots = 0;        // over all planes
    std::int64_t blackDots = 0;   // the first plane: black for the four-ink set
};

// Where any plane of the stream has a dot.
DotBox dotsOf(const std::vector<std::uint8_t>& stream, nj4::decode::JobInfo& info) {
    DotBox box;
    info = nj4::decode::DecodePrinterStream(stream, {}, [&](std::int64_t row, const nj4::decode::RowLevels& levels) {
        for (std::size_t p = 0; p < levels.size(); ++p)
            for (std::size_t x = 0; x < levels[p].size(); ++x) {
                if (!levels[p][x]) continue;
                ++box.dots;
                if (p == 0) ++box.blackDots;
                box.left = std::min<std::int64_t>(box.left, std::int64_t(x));
                box.right = std::max<std::int64_t>(box.right, std::int64_t(x));
                box.top = std::min(box.top, row);
                box.bottom = std::max(box.bottom, row);
            }
    });
    return box;
}

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Gives the scheduler's filters `variables` (SetEnv lines) and waits until
// it has reloaded its configuration.
bool setServerEnvironment(nj4::test::PrivateCupsd& cupsd, const std::vector<std::pair<std::string, std::string>>& variables) {
    constexpr const char* kReloaded = "Full reload complete.";
    const std::size_t reloads = countOf(cupsd.errorLog(), kReloaded);
    {
        std::ofstream conf(cupsd.root() / "etc" / "cups-files.conf", std::ios::app);
        for (const auto& [name, value] : variables) conf << "SetEnv " << name << " " << value << "\n";
    }
    kill(cupsd.pid(), SIGHUP);
    for (int waited = 0; waited < 20000; waited += 50) {
        if (countOf(cupsd.errorLog(), kReloaded) > reloads &&
            nj4::test::PrivateCupsd::run("lpstat", {"-r"}) == 0)
            return true;
        usleep(50 * 1000);
    }
    return false;
}

class CupsPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() != 0) GTEST_SKIP() << "a private cupsd needs root";
    }

    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP();
        cupsd = std::make_unique<nj4::test::PrivateCupsd>();
        device = cupsd->root() / "novajet.prn";
        // The PPD as installed, with the filter named by its path in the build tree.
        std::string ppd = readFile(kPpd);
        const std::string filterLine = "50 rastertonovajet4\"";
        const auto at = ppd.find(filterLine);
        ASSERT_NE(at, std::string::npos);
        ppd.replace(at, filterLine.size(), "50 " + kFilter + "\"");
        ppdCopy = dir / "novajet4.ppd";
        writeFile(ppdCopy, ppd);
        writePdf(dir / "square.pdf");
        writePng(dir / "square.png");
    }

    // The NovaJet queue "nj4" whose device is the file `device`.
    void addQueue() {
        const auto add = nj4::test::runCapture(
            {kCommand, "cups", "add-queue", "nj4", "file://" + device.string(), "--ppd", ppdCopy.string()});
        ASSERT_EQ(add.status, 0) << add.output;
    }

    // What a job went through: its last state and state message, and every
    // (state, message) it was seen in, for the failure messages.
    struct JobEnd {
        int state = 0;
        std::string message;
        std::string seen;
    };

    // Prints `file` with `options` and waits for the job's end; the device
    // file then holds the printer stream.
    JobEnd print(const fs::path& file, const std::vector<std::string>& options) {
        std::vector<std::string> argv = {"lp", "-d", "nj4"};
        for (const auto& o : options) argv.insert(argv.end(), {"-o", o});
        argv.push_back(file.string());
        const auto lp = nj4::test::runCapture(argv);
        EXPECT_EQ(lp.status, 0) << lp.output;
        int id = 0;
        const auto dash = lp.output.find("nj4-");
        if (dash != std::string::npos) id = std::atoi(lp.output.c_str() + dash + 4);
        EXPECT_GT(id, 0) << lp.output;
        return waitForJob(id);
    }

    // Polls until the job has ended (stopped, cancelled, aborted or
    // completed). The scheduler sets that state only once it has read all
    // its filters' message lines, so the state message is then final too.
    // When the bound passes, `seen` says what the job went through.
    static JobEnd waitForJob(int id) {
        constexpr int kPollMs = 20, kTimeoutMs = 120000;
        JobEnd end;
        for (int waited = 0;; waited += kPollMs) {
            const auto [state, message] = jobState(id);
            if (state != end.state || message != end.message || end.seen.empty())
                end.seen += "  after " + std::to_string(waited) + " ms: state " + std::to_string(state) + " \"" +
                            message + "\"\n";
            end.state = state;
            end.message = message;
            if (state >= IPP_JSTATE_STOPPED) return end;
            if (waited >= kTimeoutMs) {
                end.seen += "  and no end within " + std::to_string(kTimeoutMs) + " ms\n";
                return end;
            }
            usleep(kPollMs * 1000);
        }
    }

    static std::pair<int, std::string> jobState(int id) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        std::pair<int, std::string> state{0, ""};
        if (response) {
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
                state.first = ippGetInteger(a, 0);
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
                state.second = ippGetString(a, 0, nullptr);
            ippDelete(response);
        }
        return state;
    }

    // The square in the device file; returns the dots of the black plane.
    std::int64_t expectSquare(int dpi, int passCode, int directionCode) {
        const std::string bytes = readFile(device);
        EXPECT_FALSE(bytes.empty()) << cupsd->errorLog();
        const auto devicePath = device.string();
        const auto info = nj4::test::runCapture({kCommand, "decode", "--info", devicePath});
        EXPECT_EQ(info.status, 0) << info.output;

        const std::vector<std::uint8_t> stream(bytes.begin(), bytes.end());
        nj4::decode::JobInfo job;
        const DotBox box = dotsOf(stream, job);
        const int width = kPageWidthPt * dpi / 72, height = kPageHeightPt * dpi / 72;
        EXPECT_EQ(job.rasterWidth, width);
        EXPECT_EQ(job.rasterHeight, height);
        EXPECT_EQ(job.rows, height);
        EXPECT_EQ(job.resolution, dpi);
        EXPECT_EQ(job.passCode, passCode);
        EXPECT_EQ(job.directionCode, directionCode);
        EXPECT_TRUE(job.rasterEnded && job.trailer);

        const int slack = 3;  // edge pixels of the rendering and the resampling
        EXPECT_NEAR(box.left, kSquareLeftIn * dpi, slack);
        EXPECT_NEAR(box.right, (kSquareLeftIn + kSquareSizeIn) * dpi - 1, slack);
        EXPECT_NEAR(box.top, kSquareTopIn * dpi, slack);
        EXPECT_NEAR(box.bottom, (kSquareTopIn + kSquareSizeIn) * dpi - 1, slack);
        // Full ink: the square is covered (at least in one plane per dot).
        EXPECT_GE(box.dots, std::int64_t(kSquareSizeIn * dpi) * (kSquareSizeIn * dpi) * 9 / 10);
        return box.blackDots;
    }

    nj4::test::TempDir dir;
    std::unique_ptr<nj4::test::PrivateCupsd> cupsd;
    fs::path device, ppdCopy;
};

const std::string kPageSize = "PageSize=Custom." + std::to_string(kPageWidthPt) + "x" + std::to_string(kPageHeightPt);

TEST_F(CupsPrint, PdfAtHiResBothDirections) {
    addQueue();
    const auto job =
        print(dir / "square.pdf", {kPageSize, "PrintMode=HIRES", "ProfileName=None", "UseDefaultSeparation=True"});
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    // The default separation is the plain complement: the black is C+M+Y.
    EXPECT_EQ(expectSquare(300, 1, 2), 0);
}

TEST_F(CupsPrint, PngInDraftOneDirectionWithAScreen) {
    addQueue();
    const auto job =
        print(dir / "square.png", {kPageSize, "fit-to-page", "PrintMode=DRAFT", "Unidirectional=True",
                                   "DitherMethod=1", "Noise=0", "ProfileName=None", "UseDefaultSeparation=True"});
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    EXPECT_EQ(expectSquare(150, 3, 1), 0);
}

// The server hands the filter a data folder with a profile, a per-user
// folder the filter's user (lp) may write, and the plug-in; the PPD's
// default profile choice (the closest) then picks that profile.
TEST_F(CupsPrint, ProfileFromTheServersDataFolder) {
    if (!fs::exists(kMeasurements)) GTEST_SKIP() << kMeasurements << " is not installed";
    const passwd* lp = getpwnam("lp");
    if (!lp) GTEST_SKIP() << "no user lp";
    const fs::path data = dir / "data", home = dir / "home";
    fs::create_directories(data / "Profiles");
    fs::create_directories(home);
    const auto build = nj4::test::runCapture(
        {kCommand, "profile", "build", kMeasurements, "-o", (data / "Profiles" / "Generic.icc").string()});
    ASSERT_EQ(build.status, 0) << build.output;
    fs::permissions(dir.path(), fs::perms(0755));
    ASSERT_EQ(chown(home.c_str(), lp->pw_uid, lp->pw_gid), 0);
    ASSERT_TRUE(setServerEnvironment(*cupsd, {{"OSTRANDRIP_DATA", data.string()},
                                              {"OSTRANDRIP_HOME", home.string()},
                                              {"NOVAJET4_PLUGIN", kPlugin}}))
        << cupsd->errorLog();
    addQueue();

    const auto job = print(dir / "square.pdf", {kPageSize});
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    EXPECT_TRUE(fs::exists(home / "registry.db"));  // the driver kept its settings there
    // The profile's black generation puts the square into the black ink.
    EXPECT_GE(expectSquare(300, 1, 2), 300 * 300 / 2);
}

TEST_F(CupsPrint, AFailingFilterReportsTheErrorInTheJobState) {
    addQueue();
    // CUPS 2.4 stops a job whose filter failed (other versions abort it) and
    // keeps the filter's ERROR: line as the job's state message: the filter
    // waits until the scheduler has read that line before it exits, else the
    // scheduler may reap it first and show "Filter failed" instead.
    const std::pair<const char*, const char*> cases[] = {
        {"Noise=loud", "Unsupported value \"loud\" for option Noise"},
        {"ProfileName=Custom.nothere.icc", "Printer profile not found"},
    };
    for (const auto& [option, error] : cases) {
        const auto job = print(dir / "square.pdf", {kPageSize, option});
        EXPECT_TRUE(job.state == IPP_JSTATE_STOPPED || job.state == IPP_JSTATE_ABORTED) << option << "\n" << job.seen;
        EXPECT_NE(job.message.find(error), std::string::npos) << option << "\n" << job.seen << cupsd->errorLog();
    }
}

}  // namespace
