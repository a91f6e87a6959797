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
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cupsd_fixture.h"
#include "tests/support/run_capture.h"
#include "temp_home.h"
#include "tools/decode/printer_file.h"
#include "tools/decode/render.h"
#include "tests/support/file_contents.h"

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

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A PDF with one page of `widthPt` x `heightPt` per content stream, objects
// at recorded offsets.
void writePdfPages(const fs::path& path, int widthPt, int heightPt, const std::vector<std::string>& contents) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (const std::string& content : contents) {
        const std::size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(widthPt) + " " +
                          std::to_string(heightPt) + "] /Contents " + std::to_string(page + 1) +
                          " 0 R /Resources << >> >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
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

// The page with the square as PDF drawing operators.
std::string squareContent() {
    const int squareBottomPt = kPageHeightPt - 72 * (kSquareTopIn + kSquareSizeIn);
    return "0 0 0 rg " + std::to_string(72 * kSquareLeftIn) + " " + std::to_string(squareBottomPt) + " " +
           std::to_string(72 * kSquareSizeIn) + " " + std::to_string(72 * kSquareSizeIn) + " re f\n";
}

// A one-page PDF of the page with the square.
void writePdf(const fs::path& path) { writePdfPages(path, kPageWidthPt, kPageHeightPt, {squareContent()}); }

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
    std::int64_t dots = 0;       // over all planes
    std::int64_t blackDots = 0;  // the first plane: black for the four-ink set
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

// The page jobs of a device stream: each starts with the printer reset and
// the job's set-up.
std::vector<std::vector<std::uint8_t>> pageJobs(const std::string& bytes) {
    const std::string start =
        "\x1b"
        "E\x1b%0B";
    std::vector<std::vector<std::uint8_t>> jobs;
    for (auto at = bytes.find(start); at != std::string::npos;) {
        const auto next = bytes.find(start, at + start.size());
        const auto end = next == std::string::npos ? bytes.size() : next;
        jobs.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end));
        at = next;
    }
    return jobs;
}

// CIELAB of an sRGB colour (D65).
std::array<double, 3> labOf(double r, double g, double b) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double R = linear(r), G = linear(g), B = linear(b);
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double deltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The mean colour of a four-ink page as the eye sees its dots: every pixel
// is the paper under the inks that have a dot there, each ink filtering the
// light in its own colour (as the decoder's pictures composite them), so
// that dots printed onto one another show more paper; averaged over the
// middle of the page.
std::array<double, 3> meanColourOfDots(const std::vector<std::uint8_t>& stream) {
    const nj4::decode::PlaneLayout layout = nj4::decode::LayoutFor(4, 0);
    double sum[3] = {0, 0, 0};
    std::int64_t pixels = 0;
    const nj4::decode::JobInfo info = nj4::decode::DecodePrinterStream(stream);
    const std::int64_t w = info.rasterWidth, h = info.rasterHeight;
    nj4::decode::DecodePrinterStream(stream, {}, [&](std::int64_t row, const nj4::decode::RowLevels& levels) {
        if (levels.size() != 4 || row < h / 4 || row >= h * 3 / 4) return;
        for (std::int64_t x = w / 4; x < w * 3 / 4; ++x) {
            std::array<double, 3> light = {255, 255, 255};
            for (std::size_t p = 0; p < 4; ++p)
                if (levels[p][std::size_t(x)])
                    for (int k = 0; k < 3; ++k) light[k] *= layout.inks[std::size_t(layout.channelAt[p])].rgb[k];
            for (int k = 0; k < 3; ++k) sum[k] += light[k];
            ++pixels;
        }
    });
    if (pixels == 0) return {0, 0, 0};
    return labOf(sum[0] / double(pixels), sum[1] / double(pixels), sum[2] / double(pixels));
}

// Gives the scheduler's filters `variables` (SetEnv lines) and waits until
// it has reloaded its configuration.
bool setServerEnvironment(nj4::test::PrivateCupsd& cupsd,
                          const std::vector<std::pair<std::string, std::string>>& variables) {
    constexpr const char* kReloaded = "Full reload complete.";
    const std::size_t reloads = countOf(cupsd.errorLog(), kReloaded);
    {
        std::ofstream conf(cupsd.root() / "etc" / "cups-files.conf", std::ios::app);
        for (const auto& [name, value] : variables) conf << "SetEnv " << name << " " << value << "\n";
    }
    kill(cupsd.pid(), SIGHUP);
    for (int waited = 0; waited < 20000; waited += 50) {
        if (countOf(cupsd.errorLog(), kReloaded) > reloads && nj4::test::PrivateCupsd::run("lpstat", {"-r"}) == 0)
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
        std::string ppd = nj4::test::readFileText(kPpd);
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
        int id = 0;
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
        end.id = id;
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
        const std::string bytes = nj4::test::readFileText(device);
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
        print(dir / "square.png", {kPageSize, "fit-to-page", "PrintMode=DRAFT", "Unidirectional=True", "DitherMethod=1",
                                   "Noise=0", "ProfileName=None", "UseDefaultSeparation=True"});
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
    ASSERT_TRUE(setServerEnvironment(
        *cupsd, {{"OSTRANDRIP_DATA", data.string()}, {"OSTRANDRIP_HOME", home.string()}, {"NOVAJET4_PLUGIN", kPlugin}}))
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

// MONO prints black from the picture's lightness: dots of the black ink
// where the page is dark, nothing where it is white, no other ink; every
// page of a multi-page document alike.
TEST_F(CupsPrint, MonoPrintsBlackWhereThePageIsDarkAndNothingWhereItIsWhite) {
    addQueue();
    writePdfPages(dir / "two.pdf", kPageWidthPt, kPageHeightPt, {squareContent(), squareContent()});
    const auto job = print(dir / "two.pdf", {kPageSize, "InkSet=MONO", "ProfileName=None"});
    ASSERT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    const auto pages = pageJobs(nj4::test::readFileText(device));
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& page : pages) {
        std::int64_t left = INT64_MAX, right = -1, top = INT64_MAX, bottom = -1, black = 0, others = 0;
        nj4::decode::DecodePrinterStream(page, {}, [&](std::int64_t row, const nj4::decode::RowLevels& levels) {
            for (std::size_t p = 0; p < levels.size(); ++p)
                for (std::size_t x = 0; x < levels[p].size(); ++x) {
                    if (!levels[p][x]) continue;
                    if (p != 0) {
                        ++others;
                        continue;
                    }
                    ++black;
                    left = std::min(left, std::int64_t(x));
                    right = std::max(right, std::int64_t(x));
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        });
        const int dpi = 300, slack = 3;
        EXPECT_EQ(others, 0) << "MONO prints no colour ink";
        EXPECT_GE(black, std::int64_t(dpi) * dpi * 9 / 10) << "the square is black";
        EXPECT_NEAR(left, kSquareLeftIn * dpi, slack);
        EXPECT_NEAR(right, (kSquareLeftIn + kSquareSizeIn) * dpi - 1, slack);
        EXPECT_NEAR(top, kSquareTopIn * dpi, slack);
        EXPECT_NEAR(bottom, (kSquareTopIn + kSquareSizeIn) * dpi - 1, slack);
    }
}

// Without a profile ("None") a text page prints with the plain default
// separation, and the job's log says so at the default log level.
TEST_F(CupsPrint, NoProfilePrintsTheDefaultSeparationAndSaysSoInTheJobsLog) {
    addQueue();
    writeFile(dir / "note.txt", "NovaJet 4 test page\nprinted without a printer profile\n");
    const auto job = print(dir / "note.txt", {"PageSize=A4.Fullbleed", "PrintMode=DRAFT", "ProfileName=None"});
    ASSERT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    const std::string bytes = nj4::test::readFileText(device);
    const DotBox box = [&] {
        nj4::decode::JobInfo info;
        return dotsOf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), info);
    }();
    EXPECT_GT(box.dots, 1000) << "the text prints";
    EXPECT_EQ(box.blackDots, 0) << "the plain default separation has no black ink";
    const std::string warning = "W [";
    const std::string text = "[Job " + std::to_string(job.id) +
                             "] No printer profile chosen: the page prints with "
                             "the plain default separation";
    const std::string log = cupsd->errorLog();
    const auto at = log.find(text);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.rfind('\n', at) + 1, log.rfind(warning, at)) << "logged as a warning";
}

// A screened dither method puts every ink on its own screen angle: the mean
// colour of a flat patch (a photograph's brown) stays within 3 delta E of
// what error diffusion prints.
TEST_F(CupsPrint, ScreenedMeanColourOfAFlatPatchIsThatOfErrorDiffusion) {
    addQueue();
    constexpr int kSide = 144;  // 2 inches at 72 pixels per inch
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = image.height = kSide;
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> pixels;
        for (int i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {115, 62, 34});
        ASSERT_TRUE(png_image_write_to_file(&image, (dir / "brown.png").c_str(), 0, pixels.data(), 0, nullptr));
    }
    auto meanWith = [&](const char* method) {
        const auto job =
            print(dir / "brown.png", {"PageSize=Custom.144x144", "fit-to-page", "PrintMode=DRAFT", "ProfileName=None",
                                      "UseDefaultSeparation=True", std::string("DitherMethod=") + method});
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
        const std::string bytes = nj4::test::readFileText(device);
        return meanColourOfDots(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    const auto diffused = meanWith("0");
    for (const char* screened : {"2", "3"}) {
        const auto mean = meanWith(screened);
        EXPECT_LT(deltaE(mean, diffused), 3.0)
            << "method " << screened << ": L " << mean[0] << " a " << mean[1] << " b " << mean[2] << " against L "
            << diffused[0] << " a " << diffused[1] << " b " << diffused[2];
    }
}

// An A4 page on a roll is cut after its content: about 297 mm of roll, not
// the 60 inches of the choice's nominal length.
TEST_F(CupsPrint, AnA4PageOnARollUsesAbout297mmOfRoll) {
    addQueue();
    // A bar from the page's bottom edge to its top edge: content the whole page long.
    writePdfPages(dir / "a4.pdf", 595, 842, {"0 0 0 rg 100 0 50 842 re f\n"});
    const auto job = print(dir / "a4.pdf", {"PageSize=Roll36in", "Resolution=150dpi", "PrintMode=DRAFT",
                                            "ProfileName=None", "UseDefaultSeparation=True"});
    ASSERT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.seen << cupsd->errorLog();
    const std::string bytes = nj4::test::readFileText(device);
    const auto info = nj4::decode::DecodePrinterStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const double mm = double(info.rows) / 150 * 25.4;
    EXPECT_NEAR(mm, 297, 3) << info.rows << " rows";
    EXPECT_NEAR(info.rasterWidth, 892 / 25.4 * 150, 1) << "the 36 inch roll's printable width";
}

// Bad option values end the job with every one of them named, and the
// queue goes on with the next job.
TEST_F(CupsPrint, AJobWithThreeBadOptionsEndsNamingAllAndTheNextJobPrints) {
    addQueue();
    const auto bad = print(dir / "square.pdf", {kPageSize, "Noise=loud", "DitherMethod=9", "InkSet=7"});
    EXPECT_TRUE(bad.state == IPP_JSTATE_STOPPED || bad.state == IPP_JSTATE_ABORTED) << bad.seen;
    for (const char* named : {"\"loud\" for option Noise", "\"9\" for option DitherMethod", "\"7\" for option InkSet"})
        EXPECT_NE(bad.message.find(named), std::string::npos) << named << "\n" << bad.seen;
    const auto next =
        print(dir / "square.pdf", {kPageSize, "PrintMode=HIRES", "ProfileName=None", "UseDefaultSeparation=True"});
    EXPECT_EQ(next.state, IPP_JSTATE_COMPLETED) << next.seen << cupsd->errorLog();
    EXPECT_EQ(expectSquare(300, 1, 2), 0);
}

}  // namespace
