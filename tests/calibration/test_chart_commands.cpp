// The print commands' questions, refusals and files: combination charts,
// the ink calculator, saved patch files and the two-step profile sheets.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Drivers/calibration/chart_commands.h"
#include "Drivers/calibration/chart_commands_common.h"
#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/ink_bitmap_file.h"
#include "Drivers/calibration/profile_data_file.h"
#include "Drivers/calibration/profile_sheets.h"
#include "Drivers/calibration/ramp_chart.h"
#include "Drivers/calibration/swatch_pages.h"
#include "print_fixture.h"
#include "tests/support/file_contents.h"

namespace nj4::calibration {
namespace {

using platform::Button;

// An answer that is no integer ends the command with a message and leaves the sink empty. With a
// valid one, the chart is printed and a listing of its entries is written to the cache folder.
TEST_F(PrintTest, CombinationChartAsksForTheTestColour) {
    ui->pushText("x");
    EXPECT_EQ(printCombinations(session, CombinationSet::Cmyk), CommandResult::Refused);
    EXPECT_EQ(asked().back(), "'x' is not a valid integer value");
    EXPECT_TRUE(sink->bytes.empty());

    ui->clear();
    ui->pushText("0");
    EXPECT_EQ(printCombinations(session, CombinationSet::CmykOrGrRdBl), CommandResult::Printed);
    EXPECT_EQ(asked().front(), "testcolor: enter test color");
    EXPECT_FALSE(sink->bytes.empty());
    const std::string listing =
        nj4::test::readFileText(std::filesystem::path(folder(session, "CacheDir")) / "PrimaryCombinations.txt");
    // The 93 subsets are numbered from 0, so 92 is the highest index. Its last value, 119, is 64 +
    // 55: the combination code for G, R and B together.
    EXPECT_NE(listing.find("\r\n92,GRB,255,255,255,119\r\n"), std::string::npos) << listing;
}

// The answer may separate its numbers with spaces or commas. The first run has no clipboard hook
// set by the test, the second checks that clipboard and message get the same text.
TEST_F(PrintTest, InkCalculatorShowsTheChannelBytes) {
    ui->pushText("255 0 0");  // cyan only, code 0, gamma 0
    EXPECT_EQ(calcInkMixture(session), CommandResult::Printed);
    std::string shown;
    session.toClipboardText = [&](const std::string& t) { shown = t; };
    ui->pushText("255,0,0,0");
    EXPECT_EQ(calcInkMixture(session), CommandResult::Printed);
    // The channel bytes run against the ink amounts: 255 of cyan is shown as C: 0, and the
    // channels without ink stay at 255.
    EXPECT_EQ(shown, "255,0,0 [0] \r\rC: 0\rM: 255\rY: 255\rK: 255\r\rO: 255\rG: 255\rR: 255\rB: 255");
    EXPECT_EQ(asked().back(), shown);

    struct Case {
        std::string answer;
        std::optional<std::string> error;  // nullopt: nothing shown
    };
    // Two numbers are too few and end the command silently. The other answers each name the part
    // that failed: a word for an amount, a word for the gamma in fifth place, and 300, which is
    // above the byte limit of 255.
    for (const Case& c : {Case{"1 2", std::nullopt}, Case{"a b c", "'a' is not a valid integer value"},
                          Case{"1 2 3 4 x", "'x' is not a valid floating point value"},
                          Case{"300 0 0", "'300' is not a byte value (0 to 255)"}}) {
        ui->clear();
        ui->pushText(c.answer);
        EXPECT_EQ(calcInkMixture(session), CommandResult::Refused) << c.answer;
        // The prompt for the mixture counts as a question itself, so 1 means no message followed
        // and 2 means the error was shown.
        EXPECT_EQ(asked().size(), c.error ? 2u : 1u) << c.answer;
        if (c.error) {
            EXPECT_EQ(asked().back(), *c.error);
        }
    }
    // The fourth number goes to im and the fifth to gamma. Checking the parsed values directly
    // shows that 64 and 0.5 arrive unchanged, which the channel bytes would not tell.
    const auto q = parseInkMixture("10 20 30 64 0.5");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->im, 64);
    EXPECT_DOUBLE_EQ(q->gamma, 0.5);
}

// A picture is written, read back and compared before it is printed, so a failure in the file
// format shows up apart from one in the print command.
TEST_F(PrintTest, SavedPatchFilesPrintAndBadOnesAreRefused) {
    const InkPicture ramp = BuildSingleRamp(2);
    const auto file = home.path() / "ramp.INK";
    writeInkBitmapFile(file, ramp);
    const InkPicture back = readInkBitmapFile(file);
    ASSERT_EQ(back.width(), ramp.width());
    ASSERT_EQ(back.height(), ramp.height());
    // The bottom right corner and the fourth patch of the top strip are compared. Reading the rows
    // in the wrong order or with a wrong row length would be likely to show at one of them.
    EXPECT_EQ(back.at(ramp.width() - 1, ramp.height() - 1), ramp.at(ramp.width() - 1, ramp.height() - 1));
    EXPECT_EQ(back.at(ChartUnit(2).patchX(3), 0), ramp.at(ChartUnit(2).patchX(3), 0));

    ui->pushText(file.string());
    EXPECT_EQ(printSavedPatches(session), CommandResult::Printed);
    // No answer is scripted for the ready question; the scripted user's default lets the print go
    // on.
    EXPECT_EQ(asked(), (std::vector<std::string>{"Load Ink Image to Print", kReadyQuestion}));
    // The print has three dots for each chart pixel, so a picture 237 pixels wide gives a raster
    // of 711 dots.
    EXPECT_EQ(decoded().info.rasterWidth, ramp.width() * 3);

    // The text starts with the letters BM on purpose: those two bytes alone must not be enough for
    // a file to be taken as a bitmap.
    std::ofstream(home.path() / "bad.INK") << "BMnot really";
    ui->clear();
    ui->pushText((home.path() / "bad.INK").string());
    EXPECT_EQ(printSavedPatches(session), CommandResult::Refused);
    EXPECT_NE(asked().back().find("not a bitmap file"), std::string::npos) << asked().back();
}

TEST_F(PrintTest, SwatchesPrintInPagesOf432) {
    const auto profile = home.path() / "many.icc";
    {
        // The block closes the stream, so all 500 lines are on disk before the command opens the
        // profile.
        std::ofstream out(profile);
        out << "[SWATCHES]\nCOUNT=500\n";
        for (int i = 0; i < 500; ++i) out << i << "=00,00,00,4F,00,00, C,74.48,77.31,50.66,ACE0FC\n";
    }
    std::vector<int> squares;
    // The hook gets the chart of each page, and one count is stored per call. The vector therefore
    // shows both the number of pages and how 500 swatches divide: 432 on the first and the
    // remaining 68 on the second.
    session.instead = [&](const ChartPicture& chart) {
        const auto& pages = std::get<SplitInkPictures>(chart);
        int n = 0;
        // Every swatch line carries 4F as its fourth amount, which appears as the first byte of
        // the second picture. Finding it at a swatch's place means that swatch was drawn; unused
        // places on the last page do not count.
        for (int k = 0; k < kSwatchesPerPage; ++k)
            n += pages.second.pixel(swatchPlace(k).x, swatchPlace(k).y)[0] == 0x4F;
        squares.push_back(n);
    };
    ui->pushText(profile.string());
    EXPECT_EQ(printSwatches(session), CommandResult::Printed);
    EXPECT_EQ(squares, (std::vector<int>{432, 68}));
    const auto q = asked();
    // One question asks for the profile file and one more comes before each page.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[1], "Ready to Print Profile Sheet (1) ?\r\rMake sure your printer is ready.");
    EXPECT_EQ(q[2], "Ready to Print Profile Sheet (2) ?\r\rMake sure your printer is ready.");

    ui->clear();
    std::ofstream(home.path() / "none.icc") << "[Profile Info]\n";
    ui->pushText((home.path() / "none.icc").string());
    EXPECT_EQ(printSwatches(session), CommandResult::Refused);
    EXPECT_EQ(asked().back(), "This profile does not contain any Swatches!");
}

// Extends the print fixture with a filled-in request, a wizard that returns it and a mail hook
// that records instead of sending. Tests replace the wizard to play a user who leaves fields out
// or cancels.
class ProfileSheetTest : public PrintTest {
protected:
    void SetUp() override {
        // The base set-up goes first: it sets the cache path read below, and it installs a mail
        // hook that would otherwise overwrite the recording one.
        PrintTest::SetUp();
        request.set(RequestField::BusinessName, "Harbour Signs");
        request.set(RequestField::Email, "ann@harbour.example");
        session.wizard = [this](const ProfileRequest& preset) {
            ProfileRequest r = request;
            // These four fields are copied from the preset, as if the user had left them alone;
            // the rest comes from the test's own request.
            for (auto f : {RequestField::PrinterModel, RequestField::PrinterType, RequestField::Resolution,
                           RequestField::InkSet})
                r.set(f, preset.get(f));
            return std::optional<ProfileRequest>(r);
        };
        session.openMail = [this](const std::string&, const std::string& body, const std::filesystem::path& file,
                                  const std::string&) {
            mailBody = body;
            mailAttachment = file;
            return true;
        };
        cache = folder(session, "CacheDir");
    }
    // Writes a small returned profile that names its data file. The path is the same on each call,
    // so a later call replaces the earlier file.
    std::filesystem::path writeTrc(const std::string& category, const std::string& dataName) {
        const auto trc = home.path() / "returned.icc";
        std::ofstream(trc) << "[Search Info]\nProfile_Catagory=" << category
                           << "\n[Lookup Tables]\nTempData=" << dataName << "\n";
        return trc;
    }
    ProfileRequest request;
    std::string mailBody;
    std::filesystem::path mailAttachment, cache;
};

TEST_F(ProfileSheetTest, WizardWithoutBusinessNameOrEmailPrintsNothing) {
    // Handing the preset back untouched leaves the business name and e-mail address empty, which
    // brings up the message. The second wizard returns no request at all, as when the dialog is
    // cancelled.
    session.wizard = [](const ProfileRequest& preset) { return std::optional<ProfileRequest>(preset); };
    EXPECT_EQ(printCustomProfilePart1(session), CommandResult::Cancelled);
    EXPECT_EQ(asked(), std::vector<std::string>{"The profile request needs a business name and an e-mail address."});
    session.wizard = [](const ProfileRequest&) { return std::optional<ProfileRequest>(); };
    EXPECT_EQ(printProfileSheet(session), CommandResult::Cancelled);
    EXPECT_TRUE(sink->bytes.empty());
}

TEST_F(ProfileSheetTest, ProfileSheetCarriesTheRequestInTwoColumnsBelowTheSwatches) {
    std::optional<SplitInkPictures> sheet;
    // Keeps the chart for inspection after the command returns, since the pixels are checked on
    // the picture and not on decoded dots.
    session.instead = [&](const ChartPicture& chart) { sheet = std::get<SplitInkPictures>(chart); };
    ASSERT_EQ(printProfileSheet(session), CommandResult::Printed);
    ASSERT_TRUE(sheet);
    // Black text (first byte 255) in the left column from x = 4 and the
    // right from x = 400, on the eleven lines from y = 900; nothing between
    // the last swatch row and the text.
    auto inkIn = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        int n = 0;
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) n += sheet->first.pixel(x, y)[0] == 255;
        return n;
    };
    EXPECT_GT(inkIn(4, 390, 900, 900 + 16), 0);                 // BP:
    EXPECT_GT(inkIn(400, 800, 900, 900 + 16), 0);               // RS:CUSTOM
    EXPECT_GT(inkIn(4, 390, 900 + 3 * 16, 900 + 4 * 16), 0);    // BN:Harbour Signs
    EXPECT_EQ(inkIn(400, 800, 900 + 6 * 16, 900 + 7 * 16), 0);  // A2: has no right column
    EXPECT_GT(inkIn(4, 390, 900 + 10 * 16, 900 + 11 * 16), 0);  // EM:
    EXPECT_EQ(inkIn(0, 800, 880, 900), 0);
}

TEST_F(ProfileSheetTest, PartOneWritesTheDataFileNamedByItsChecksum) {
    ASSERT_EQ(printCustomProfilePart1(session), CommandResult::Printed);
    std::vector<std::filesystem::path> data;
    for (const auto& e : std::filesystem::directory_iterator(cache))
        if (e.path().filename().string().rfind("Novajet_4", 0) == 0) data.push_back(e.path());
    ASSERT_EQ(data.size(), 1u);
    const DataFileContents contents = readDataFile(data[0]);
    EXPECT_EQ(contents.request.get(RequestField::BusinessName), "Harbour Signs");
    EXPECT_EQ(contents.request.get(RequestField::PrinterType), "Novajet_4");
    const PluginDataBytes settings = ToBytes(d.Data);
    // The comparison runs over the length of the current settings, so the recorded block must be
    // at least that long.
    EXPECT_TRUE(std::equal(settings.begin(), settings.end(), contents.settings.begin()));
    // Building the name again from the contents just read ties it to them: a changed request or
    // settings block would normally give another checksum and so another name.
    EXPECT_EQ(data[0].filename().string(), dataFileName(dataFileBytes(contents.request, contents.settings)));
    // A second run with the same request and settings names the same file.
    ASSERT_EQ(printCustomProfilePart1(session), CommandResult::Printed);
    // Counts everything in the cache folder, not just matching names. The tests below rely on this
    // single file when they take the data name from a directory listing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), std::filesystem::directory_iterator()),
              std::ptrdiff_t(1));
}

TEST_F(ProfileSheetTest, PartTwoRefusesFilesThatAreNotToneReproductionFiles) {
    // No file x.tmp exists either, so the message shows that the category is checked before the
    // data file is looked for.
    ui->pushText(writeTrc("CLR", "x.tmp").string());
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Refused);
    EXPECT_EQ(asked().back(), "This is not a valid Part1 file!");
    ui->clear();
    ui->pushText(writeTrc("TRC", "Novajet_4DEADBEEF.tmp").string());
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Refused);
    EXPECT_EQ(asked().back(),
              "Unable to Locate Required File:\r" + (std::filesystem::path(cache) / "Novajet_4DEADBEEF.tmp").string());
    // A data file named outside the cache folder is looked for inside it.
    ui->clear();
    // Just the last component of the recorded name is kept: ../../etc/passwd becomes passwd in the
    // cache folder, where no such file exists.
    ui->pushText(writeTrc("TRC", "../../etc/passwd").string());
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Refused);
    EXPECT_EQ(asked().back(), "Unable to Locate Required File:\r" + (std::filesystem::path(cache) / "passwd").string());
}

TEST_F(ProfileSheetTest, PartTwoPrintsWithTheRecordedSettingsAndMailsTheInformationFile) {
    d.Data.Passes = 4;
    ASSERT_EQ(printCustomProfilePart1(session), CommandResult::Printed);
    std::string dataName;
    for (const auto& e : std::filesystem::directory_iterator(cache)) dataName = e.path().filename().string();
    d.Data.Passes = 1;  // changed since: part 2 prints with the recorded settings
    const auto trc = writeTrc("TRC", dataName);
    const auto info = home.path() / "info.BIN";
    // Part 1 has already printed into this sink. Without clearing it, the check for printed bytes
    // below would pass even if part 2 sent nothing.
    sink->bytes.clear();
    ui->clear();
    // The texts are used in the order pushed: first the returned profile to read, then the path
    // for the information file.
    ui->pushText(trc.string());
    ui->pushText(info.string());
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Printed);
    EXPECT_EQ(d.Data.Passes, 4);
    EXPECT_EQ(asked(), (std::vector<std::string>{"Select Profile File", "Save Profile Information", kReadyQuestion,
                                                 "Do you Want to Email this file to Ostrand Corporation Now?"}));
    EXPECT_FALSE(sink->bytes.empty());
    const std::string written = nj4::test::readFileText(info);
    // The information file is the fixed-size data block followed by the text of the returned
    // profile, so it must be longer than the block alone.
    ASSERT_GT(written.size(), kDataFileSize);
    // Texts in the block start with a length byte: 13 is followed by the 13 characters of the
    // name.
    EXPECT_EQ(written[0], 13);  // the request first: its business name
    EXPECT_EQ(written.substr(1, 13), "Harbour Signs");
    // The profile was written with bare line feeds, yet its copy here ends each line with a
    // carriage return and a line feed.
    EXPECT_EQ(written.substr(kDataFileSize),
              "[Search Info]\r\nProfile_Catagory=TRC\r\n[Lookup Tables]\r\nTempData=" + dataName + "\r\n");
    EXPECT_EQ(mailAttachment, info);
    EXPECT_NE(mailBody.find("OstrandRIP Custom Profile Sheet2: info.BIN\r\n"), std::string::npos) << mailBody;
    const std::string mail =
        nj4::test::readFileText(std::filesystem::path(folder(session, "TempDir")) / "mimedata.eml");
    EXPECT_NE(mail.find("\tfilename=\"info.BIN\"\r"), std::string::npos);
}

TEST_F(ProfileSheetTest, PartTwoWithoutMailSaysWhereTheFileIs) {
    ASSERT_EQ(printCustomProfilePart1(session), CommandResult::Printed);
    std::string dataName;
    for (const auto& e : std::filesystem::directory_iterator(cache)) dataName = e.path().filename().string();
    const auto info = home.path() / "info.BIN";
    ui->clear();
    ui->pushText(writeTrc("TRC", dataName).string());
    ui->pushText(info.string());
    // Yes starts the print and No declines the mail, so the answers must stay in this order.
    ui->pushAnswer(Button::Yes);
    ui->pushAnswer(Button::No);
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Printed);
    EXPECT_EQ(asked().back(), "You will need to send the file:\r\r" + info.string() + "\r\rto Ostrand Corporation (" +
                                  session.service.serviceEmail + ").");
    // An empty body shows the mail hook was not called, as it would have recorded the text.
    EXPECT_TRUE(mailBody.empty());
}

TEST_F(ProfileSheetTest, AFailedPatchJobWritesNoInformationFile) {
    ASSERT_EQ(printCustomProfilePart1(session), CommandResult::Printed);
    std::string dataName;
    for (const auto& e : std::filesystem::directory_iterator(cache)) dataName = e.path().filename().string();
    const auto info = home.path() / "info.BIN";
    // Set after part 1, whose print has to succeed to leave the data file that part 2 needs.
    sink->failFromWrite = 2;
    ui->clear();
    ui->pushText(writeTrc("TRC", dataName).string());
    ui->pushText(info.string());
    ui->pushAnswer(Button::Yes);    // ready
    ui->pushAnswer(Button::Abort);  // the problem question
    EXPECT_EQ(printCustomProfilePart2(session), CommandResult::Failed);
    // The save path was already chosen, so the missing file shows that it is written only once the
    // patches have printed.
    EXPECT_FALSE(std::filesystem::exists(info));
    EXPECT_TRUE(mailBody.empty());
}

// A dialog that cannot be shown again does not stop the print, and the
// user hears why.
TEST_F(PrintTest, ADialogThatCannotBeRedisplayedIsAWarning) {
    // The exception must be caught inside showAndRefresh, and its text becomes the one warning
    // shown.
    session.showDialog = [] { throw std::runtime_error("The settings window is gone"); };
    ui->clear();
    showAndRefresh(session);
    ASSERT_EQ(ui->questions().size(), 1u);
    EXPECT_EQ(ui->questions()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(ui->questions()[0].text, "The settings window is gone");
}

}  // namespace
}  // namespace nj4::calibration
