/*
 * Rips small pictures made on the spot with the novajet4 program and checks its exit status, its
 * messages and the printer file. The pictures' samples follow from each pixel's position, so both
 * sides of a comparison start from the same input. RunNovajet4 runs the program, except in the
 * Ctrl-C test, which spawns it itself to signal it in mid-job. Two tests compare whole printer
 * files with those of a second route: the plug-in called in this process, or a print queue. Status
 * 1 stands for a job that cannot be done, 2 for refused arguments or settings.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <fstream>

#include "hosts/loader/host_session.h"
#include "cupsd_fixture.h"
#include "damaged_profiles.h"
#include "novajet4/bitmap.h"
#include "picture_reader.h"
#include "run_command.h"
#include "temp_home.h"
#include "tests/support/file_contents.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;

// A binary PNM (channels 3) or PAM (channels 4) picture.
void WritePicture(const fs::path& file, int w, int h, int channels, const std::vector<std::uint8_t>& pixels) {
    std::ofstream out(file, std::ios::binary);
    // P6 is fixed at three samples a pixel, so four channels need the P7 header, which states its
    // depth. MAXVAL 255 means one byte per sample in both; pixels must hold w * h * channels
    // bytes, which is not checked here.
    if (channels == 3)
        out << "P6\n" << w << " " << h << "\n255\n";
    else
        out << "P7\nWIDTH " << w << "\nHEIGHT " << h << "\nDEPTH " << channels << "\nMAXVAL 255\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

// Samples run row by row with the channels interleaved. The sum is cut to its low eight bits, so
// values wrap instead of stopping at 255: x = 2, y = 1, c = 2 gives 14 + 13 + 170 = 197, while x =
// 39, y = 29, c = 2 gives 820, stored as 52.
std::vector<std::uint8_t> Gradient(int w, int h, int channels) {
    std::vector<std::uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) p.push_back(std::uint8_t((x * 7 + y * 13 + c * 85) & 0xFF));
    return p;
}

// Every class of ink code in one row pattern: CMY amounts (0), black (1),
// channel masks, combinations (0x40 + n) and the empty combinations.
std::vector<std::uint8_t> InkPicture(int w, int h) {
    // The index (x + y) % 10 moves the pattern by one code per row, so a row needs ten pixels to
    // show every code; the 20-pixel rows below show each twice. A 4 x 2 picture only gets as far
    // as 0x40.
    const std::uint8_t codes[] = {0, 1, 0x05, 0x3F, 0x40, 0x41, 0x77, 0x78, 0x7E, 0x80};
    std::vector<std::uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.insert(p.end(),
                     {std::uint8_t(x * 15 + y), std::uint8_t(200 - x * 5), std::uint8_t(y * 40), codes[(x + y) % 10]});
    return p;
}

// Plugin_Rip_BMP of the picture, as a bitmap whose bytes are the planes.
std::vector<std::uint8_t> RipBmpBytes(const fs::path& picture, int inputType, int dpi, const fs::path& out,
                                      const std::vector<std::string>& sets) {
    // This host has no windows: each session loads the library afresh.
    ScopedEnv noWindows("OSTRANDRIP_STATUS", "auto");
    // The session belongs to this call, so no setting or loaded profile of one case is carried to
    // the next through it.
    HostSession session(NJ4_PLUGIN_PATH, NJ4_SOURCE_DATA_DIR);
    session.applyHostSettings();  // the command's settings, as it starts from them
    PluginData d = session.data();
    // d is a copy, so the assignments and the output path reach the session only through setData,
    // which therefore comes before the profile is loaded and the job is run. Both helpers return
    // an empty string on success.
    EXPECT_EQ(ApplyAssignments(d, sets), "");
    EXPECT_EQ(SetPluginDataField(d, "OutputFile", out.string()), "");
    session.setData(d);
    session.plugin().Plugin_Load_Profile();

    // readRow takes no row number: each call gives the next row from the top, so the loop must
    // visit y in order and read each row once.
    auto reader = pictures::OpenPicture(picture);
    const auto& info = reader->info();
    // 32 bits a pixel give four bytes for every input type, which is why the pixel offset below is
    // 4 * x whatever the picture's channel count.
    nj4_bitmap* bmp = nj4_bitmap_create(info.width, info.height, 32);
    std::vector<std::uint8_t> row(std::size_t(info.width) * info.channels);
    for (int y = 0; y < info.height; ++y) {
        reader->readRow(row.data());
        std::uint8_t* px = nj4_bitmap_row(bmp, y);
        for (int x = 0; x < info.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // For input type 1 the byte order is turned round: a pixel 10, 20, 30 is stored as
                // 30, 20, 10, 0, the last byte being 0 because the picture has no fourth channel.
                // Lab and ink samples keep their order, so an ink code stays in byte 3.
                const int from = inputType == 1 ? (c < 3 ? 2 - c : 3) : c;  // RGB pictures as blue, green, red
                px[4 * x + c] = from < info.channels ? row[std::size_t(x) * info.channels + from] : 0;
            }
    }
    const std::int32_t res[2] = {dpi, dpi};
    const CountedArg name(picture.filename().string());
    // Gamut mapping is passed as a flag of its own, derived from the same settings record, so that
    // a case which sets GmaSettings.disabled gets it switched off here too.
    const std::uint8_t failed =
        session.plugin().Plugin_Rip_BMP(bmp, inputType, res, d.GmaSettings.disabled ? 0 : 1, name.get(), name.get());
    // An ASSERT cannot be used in a function that returns a value. EXPECT records the failure and
    // goes on, so the bitmap is still freed.
    EXPECT_EQ(failed, 0);
    nj4_bitmap_free(bmp);
    // The file is read while the session is still open, so it has to be complete by the time
    // Plugin_Rip_BMP returns.
    return nj4::test::readFileBytes(out);
}

// Each picture is ripped twice with the same resolution and assignments, once by the command and
// once by RipBmpBytes. A difference in channel order, scaling or settings then shows as different
// bytes.
TEST(CliRip, BytesEqualThoseOfTheDriversBitmapJob) {
    TempHome home;
    TempDir scratch;
    struct Case {
        const char* name;
        int channels;
        const char* input;
        int inputType;
        int w, h, dpi;
        std::vector<std::string> sets;
    };
    // input and inputType name the same thing for the two routes and must be changed together: rgb
    // with 1, lab with 2, ink with 5. The source resolutions lie below, at and above the default
    // 300 dots per inch: 40 pixels at 150 dpi become 80 dots, 20 pixels at 300 dpi stay 20. The
    // lab case lowers XResolution to 150, so its 12 pixels at 100 dpi become 18 dots across.
    const Case cases[] = {
        {"rgb.ppm", 3, "rgb", 1, 40, 30, 150, {}},
        {"screen.ppm", 3, "rgb", 1, 33, 20, 400, {"DitherMethod=1", "Noise=9", "ScreenAngles=0,15,30,45,0,0,0,0"}},
        {"lab.ppm", 3, "lab", 2, 12, 9, 100, {"XResolution=150"}},
        {"ink.pam", 4, "ink", 5, 20, 8, 100, {"DitherMethod=2", "DotStyle=3"}},
        {"ink6.pam", 4, "ink", 5, 20, 8, 300, {"InkSet=1"}},
    };
    for (const auto& c : cases) {
        const fs::path picture = home.path() / c.name;
        WritePicture(picture, c.w, c.h, c.channels,
                     c.inputType == 5 ? InkPicture(c.w, c.h) : Gradient(c.w, c.h, c.channels));
        std::vector<std::string> args{"rip",     picture.string(), "-o",           (home.path() / "cli.prn").string(),
                                      "--input", c.input,          "--source-dpi", std::to_string(c.dpi)};
        for (const auto& s : c.sets) args.insert(args.end(), {"--set", s});
        const auto r = RunNovajet4(args, scratch.path());
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        const auto cli = nj4::test::readFileBytes(home.path() / "cli.prn");
        // Two empty or cut-off files would also compare equal, so the command's output must first
        // be of some length.
        ASSERT_GT(cli.size(), 64u) << c.name;
        EXPECT_EQ(cli, RipBmpBytes(picture, c.inputType, c.dpi, home.path() / "bmp.prn", c.sets)) << c.name;
    }
}

// The first half runs a job whose data is bad and expects status 1; the second half gives
// arguments that are refused with status 2 before a printer file appears.
TEST(CliRip, FailedRowsAndBadArguments) {
    TempHome home;
    TempDir scratch;
    const fs::path ink = home.path() / "bad.pam", rgb = home.path() / "rgb.ppm";
    std::vector<std::uint8_t> pixels = InkPicture(4, 2);
    // Byte 3 is the ink code of the first pixel, so a single pixel is enough to make the job fail.
    pixels[3] = 0x7F;  // "z=63, Spot Color?"
    WritePicture(ink, 4, 2, 4, pixels);
    WritePicture(rgb, 4, 2, 3, Gradient(4, 2, 3));
    const std::string out = (home.path() / "x.prn").string();
    const auto failed = RunNovajet4({"rip", ink.string(), "-o", out, "--input", "ink"}, scratch.path());
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("could not be separated"), std::string::npos) << failed.err;
    // The failed job may have left a file. It is removed here so that the last check of the test
    // speaks only of the refused calls.
    fs::remove(out);

    // Apart from the bare command, each call is wrong in its own way, such as a three-channel
    // picture given as ink, a file and a queue named together, or an option at the end without its
    // value.
    const std::vector<std::vector<std::string>> bad = {
        {"rip"},
        {"rip", (home.path() / "missing.png").string(), "-o", out},
        {"rip", rgb.string(), "-o", out, "--input", "ink"},
        {"rip", rgb.string(), "-o", out, "--input", "cmyk"},
        {"rip", rgb.string(), "-o", out, "--source-dpi", "0"},
        {"rip", rgb.string(), "-o", out, "--source-dpi", "100,x"},
        {"rip", rgb.string(), "-o", out, "--set", "Bogus=1"},
        {"rip", rgb.string(), "-o", out, "--queue", "nj4"},
        {"rip", rgb.string(), "--frobnicate"},
        {"rip", rgb.string(), "-o", out, "--preview"},
    };
    for (const auto& args : bad) {
        const auto r = RunNovajet4(args, scratch.path());
        EXPECT_EQ(r.status, 2) << (args.size() > 2 ? args.back() : "rip") << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
}

// A printer file that cannot be written is named once, with the reason,
// before the job starts.
TEST(CliRip, AnUnwritableOutputIsNamedOnceWithTheReason) {
    TempHome home;
    TempDir scratch;
    const fs::path rgb = home.path() / "rgb.ppm";
    WritePicture(rgb, 4, 2, 3, Gradient(4, 2, 3));
    struct Case {
        std::string out, message;
    };
    // In the first case the parent folder is missing; in the second the output path is the home
    // folder itself.
    for (const Case& c : {Case{(home.path() / "no" / "x.prn").string(),
                               "the folder " + (home.path() / "no").string() + " does not exist"},
                          Case{home.path().string(), "it is a folder"}}) {
        // The arguments are well formed, so the status is 1, as for a job that fails, and not the
        // 2 of a bad argument.
        const auto r = RunNovajet4({"rip", rgb.string(), "-o", c.out}, scratch.path());
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string expected = "novajet4 rip: cannot write the printer file " + c.out + ": " + c.message;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Cant Open Printer"), std::string::npos) << "said once: " << r.err;
    }
}

// Values outside what the driver can use are refused before the job starts,
// with the field's range in the message; nothing is written.
TEST(CliRip, SettingsOutOfRangeExitTwoNamingTheRange) {
    TempHome home;
    TempDir scratch;
    const fs::path rgb = home.path() / "rgb.ppm";
    WritePicture(rgb, 4, 2, 3, Gradient(4, 2, 3));
    const std::string out = (home.path() / "x.prn").string();
    struct Case {
        const char* set;
        const char* message;
    };
    // The messages repeat the value as it was parsed, so a large number must not be clipped on the
    // way: 1e300 comes back as 1e+300. In the list of eight screen angles only the last is out of
    // range, which shows that the check goes beyond the first. InkSet has its own message instead
    // of a range.
    for (const Case& c :
         {Case{"Noise=2147483647", "Noise 2147483647 is outside 0 to 128"},
          Case{"XResolution=2000000000", "XResolution 2000000000 is outside 1 to 720"},
          Case{"UcrSettings.X1=1e300", "UcrSettings.X1 1e+300 is outside 0 to 1"},
          Case{"Passes=-1", "Passes -1 is outside 1 to 16"},
          Case{"DitherMethod=99", "DitherMethod 99 is outside 0 to 5"}, Case{"InkSet=7", "InkSet 7 has no ink layout"},
          Case{"ScreenAngles=0,0,0,0,0,0,0,1e9", "ScreenAngles 1e+09 is outside -360 to 360"}}) {
        const auto r = RunNovajet4({"rip", rgb.string(), "-o", out, "--set", c.set}, scratch.path());
        EXPECT_EQ(r.status, 2) << c.set;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Checked within the loop, so that a file left by one setting is reported under that
        // setting.
        EXPECT_FALSE(fs::exists(out)) << c.set;
        // The saved settings refuse them alike and keep what they had.
        const auto saved = RunNovajet4({"settings", "set", c.set}, scratch.path());
        EXPECT_EQ(saved.status, 2) << c.set;
        EXPECT_NE(saved.err.find(c.message), std::string::npos) << saved.err;
    }
}

// A damaged profile stops the job with the driver's own reason on stderr,
// word for word, not only "could not be prepared".
TEST(CliRip, ADamagedProfileSaysWhatIsWrongWithIt) {
    TempHome home;
    TempDir scratch;
    const fs::path rgb = home.path() / "rgb.ppm";
    WritePicture(rgb, 4, 2, 3, Gradient(4, 2, 3));
    const std::string out = (home.path() / "x.prn").string();
    // Each damaged profile carries the message expected for it, so a new kind of damage is added
    // in WriteDamagedProfiles and needs no change here.
    for (const DamagedProfile& p : WriteDamagedProfiles(home.path() / "Profiles")) {
        const auto r =
            RunNovajet4({"rip", rgb.string(), "-o", out, "--set", "ProfileName=" + p.file.string()}, scratch.path());
        EXPECT_EQ(r.status, 1) << p.name << ": " << r.err;
        // The newline is part of the expected text: the driver's reason must end its line, with
        // nothing added after it.
        EXPECT_NE(r.err.find("Error: " + p.message + "\n"), std::string::npos) << p.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(out)) << p.name;
    }
}

// A profile named on a device is refused at once (it used to be read
// until 2 GB); no printer file is left.
TEST(CliRip, ProfileOnADeviceIsRefused) {
    TempHome home;
    TempDir scratch;
    const fs::path rgb = home.path() / "rgb.ppm";
    WritePicture(rgb, 4, 2, 3, Gradient(4, 2, 3));
    const std::string out = (home.path() / "x.prn").string();
    // /dev/zero delivers zero bytes without end, so reading it to the end of the file would not
    // finish.
    const auto r = RunNovajet4({"rip", rgb.string(), "-o", out, "--set", "ProfileName=/dev/zero"}, scratch.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(out));
}

// Per-channel screen files of eight different sizes (dither method 5) over
// rows of 67 dots, at the ink sets with four, six and eight channels: the
// screen reads only tables of the sizes in use (run under the sanitizers by
// 'make test-asan'), and every job gives a printer file of the picture's size.
TEST(CliRip, PerChannelScreensOfDifferentSizes) {
    TempHome home;
    TempDir scratch;
    const fs::path data = home.path() / "Data";
    fs::create_directories(data);
    // copy_file throws on anything but a regular file, so the reproducer folder must hold no
    // subfolders.
    for (const auto& e : fs::directory_iterator(fs::path(NJ4_TEST_DATA_DIR) / "reproducers/screens-of-different-sizes"))
        fs::copy_file(e.path(), data / e.path().filename());
    // The folder is stored in the saved paths of this test's home, where the rip runs below pick
    // it up; it has to be set before them.
    ASSERT_EQ(RunNovajet4({"paths", "set", "DataDir", data.string()}, scratch.path()).status, 0);
    const fs::path rgb = home.path() / "rgb.ppm";
    WritePicture(rgb, 67, 5, 3, Gradient(67, 5, 3));
    for (const char* inkSet : {"InkSet=0", "InkSet=3", "InkSet=5"}) {
        const std::string out = (home.path() / "x.prn").string();
        // At 300 dpi the picture matches the default resolution, so each pixel becomes one dot and
        // the 67 x 5 pixels are reported as 67 x 5 dots. At 150 dpi they would be 134 x 10, and
        // the row width this test is about would be lost.
        const auto r = RunNovajet4({"rip", rgb.string(), "-o", out, "--source-dpi", "300", "--quiet", "--set",
                                    "DitherMethod=5", "--set", inkSet},
                                   scratch.path());
        ASSERT_EQ(r.status, 0) << inkSet << ": " << r.err;
        const auto info = RunNovajet4({"decode", out, "--info"}, scratch.path());
        EXPECT_NE(info.out.find("67 x 5 dots"), std::string::npos) << info.out;
        fs::remove(out);
    }
}

TEST(CliRip, QueueGetsTheSameBytesAsTheFile) {
    // The scheduler first: its folders must not lie inside the private home,
    // which its backends (running as another user) cannot enter.
    std::unique_ptr<PrivateCupsd> cupsd;
    try {
        cupsd = std::make_unique<PrivateCupsd>();
    } catch (const std::exception& e) {
        // The skip leaves the test at once, so cupsd is set in everything below.
        GTEST_SKIP() << "no private cupsd: " << e.what();
    }
    TempHome home;
    TempDir scratch;
    ByteCapture& capture = cupsd->addRawSocketQueue("nj4");
    const fs::path picture = home.path() / "ink.pam";
    WritePicture(picture, 24, 10, 4, InkPicture(24, 10));
    // Both runs share these arguments and differ only in their destination, so any difference in
    // the bytes comes from the way to the queue.
    const std::vector<std::string> common{"rip", picture.string(), "--input", "ink", "--source-dpi", "150"};
    auto withFile = common;
    withFile.insert(withFile.end(), {"-o", (home.path() / "job.prn").string()});
    ASSERT_EQ(RunNovajet4(withFile, scratch.path()).status, 0);
    auto withQueue = common;
    withQueue.insert(withQueue.end(), {"--queue", "nj4"});
    const auto r = RunNovajet4(withQueue, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The program may end before the scheduler has delivered the job. Both waits must come before
    // the captured bytes are read, or the comparison could see only part of them.
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(capture.waitForConnections(1)) << cupsd->errorLog();
    EXPECT_EQ(capture.bytes(), nj4::test::readFileBytes(home.path() / "job.prn"));

    const auto queues = RunNovajet4({"queues"}, scratch.path());
    EXPECT_EQ(queues.status, 0);
    EXPECT_NE(queues.out.find("0   nj4 on socket://127.0.0.1:"), std::string::npos) << queues.out;
}

// An ink picture in three bands: no ink, full cyan, full black.
std::vector<std::uint8_t> BandPicture(int w, int h) {
    std::vector<std::uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Multiplying before dividing keeps the integer division useful: with w = 90, x = 29
            // gives 87 / 90 = 0, x = 30 gives 1 and x = 60 gives 2. The black band keeps 255 in
            // its first byte; the code 1 in its last byte is what sets it apart from the cyan
            // band.
            const int band = 3 * x / w;
            if (band == 0)
                p.insert(p.end(), {0, 0, 0, 0});
            else if (band == 1)
                p.insert(p.end(), {255, 0, 0, 0});
            else
                p.insert(p.end(), {255, 0, 0, 1});
        }
    return p;
}

TEST(CliRip, PreviewLooksLikeThePictureCoverageOnStdoutQuietSilencesTheLine) {
    TempHome home;
    TempDir scratch;
    const fs::path picture = home.path() / "bands.pam", preview = home.path() / "preview.png";
    WritePicture(picture, 90, 30, 4, BandPicture(90, 30));
    const std::string out = (home.path() / "bands.prn").string();
    const auto r = RunNovajet4({"rip", picture.string(), "-o", out, "--input", "ink", "--source-dpi", "100",
                                "--preview", preview.string(), "--coverage", "--quiet"},
                               scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Printing..."), std::string::npos) << r.err;
    // rfind with position 0 matches only at the start, so the coverage table must be the first
    // thing on stdout. It is still printed under --quiet, which silences the progress line on
    // stderr.
    EXPECT_EQ(r.out.rfind("Ink Coverage\n  Cyan ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  Black "), std::string::npos) << r.out;

    auto reader = pictures::OpenPicture(preview);
    const auto& info = reader->info();
    ASSERT_EQ(info.channels, 3);
    // Nine pixels leave three for each band, so the columns sampled below, 0, 4 and 8, fall well
    // inside their bands.
    ASSERT_GE(info.width, 9);
    ASSERT_LE(info.width, 210);
    ASSERT_LE(info.height, 200);
    std::vector<std::uint8_t> row(std::size_t(info.width) * 3);
    for (int y = 0; y < info.height; ++y) {
        reader->readRow(row.data());
        auto at = [&](int x) { return std::array<int, 3>{row[3 * x], row[3 * x + 1], row[3 * x + 2]}; };
        const auto paper = at(0), cyan = at(info.width / 2), black = at(info.width - 1);
        for (int c = 0; c < 3; ++c) EXPECT_GE(paper[c], 230) << "row " << y;
        // Cyan ink takes away red and leaves green and blue, hence one low and two high limits.
        // They are loose enough for the preview's colours to be inexact.
        EXPECT_LT(cyan[0], 128) << "row " << y;
        EXPECT_GT(cyan[1], 200) << "row " << y;
        EXPECT_GT(cyan[2], 200) << "row " << y;
        for (int c = 0; c < 3; ++c) EXPECT_LT(black[c], 64) << "row " << y;
    }

    // Without a display the job's status is the progress line.
    ScopedEnv noQt("QT_QPA_PLATFORM", ""), noX("DISPLAY", ""), noWayland("WAYLAND_DISPLAY", "");
    const auto loud = RunNovajet4({"rip", picture.string(), "-o", out, "--input", "ink"}, scratch.path());
    ASSERT_EQ(loud.status, 0) << loud.err;
    EXPECT_NE(loud.err.find("Printing...  page 1  "), std::string::npos) << loud.err;
    EXPECT_EQ(loud.out, "");
}

// Ctrl-C in the middle of a job: stdin and stderr are no terminal, so the
// driver's headless provider answers the abort question (Yes, its default).
TEST(CliRip, CtrlCAbortsTheJobAndLeavesNoPrinterFile) {
    TempHome home;
    TempDir scratch;
    const fs::path picture = home.path() / "big.ppm", out = scratch.path() / "big.prn";
    // The size keeps the job busy long enough for the signal to arrive before it ends.
    WritePicture(picture, 600, 400, 3, Gradient(600, 400, 3));  // 9000 x 6000 dots at 20 dpi

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // stdout goes to the home folder, like the picture, because the scratch folder must be empty
    // at the end.
    posix_spawn_file_actions_addopen(&fa, 1, (home.path() / "stdout.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    const pid_t pid =
        spawnProgram({NJ4_NOVAJET4_PATH, "rip", picture.string(), "-o", out.string(), "--source-dpi", "20"},
                     {"OSTRANDRIP_STATUS=plain"}, &fa);
    posix_spawn_file_actions_destroy(&fa);
    ASSERT_GE(pid, 0);
    // The child has its own copy of the write end. As long as this one stayed open, read would not
    // report the end of the output and the loop below would hang.
    close(err[1]);

    // The first progress line comes from the job's first refresh, once the
    // job watches Ctrl-C.
    std::string said;
    char buf[4096];
    bool signalled = false;
    // Reading goes on after the signal until the child's end is closed. This gathers its last
    // messages and keeps it from blocking on a full pipe.
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) {
        said.append(buf, std::size_t(n));
        // The whole text is searched, not just the new piece, since the word may be split between
        // two reads. The flag makes sure that only one signal is sent.
        if (!signalled && said.find("Printing...") != std::string::npos) {
            kill(pid, SIGINT);
            signalled = true;
        }
    }
    close(err[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(signalled) << said;
    // The program has to catch the signal and leave by its own exit; being killed by SIGINT would
    // skip the cleanup checked below.
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st) << ": " << said;
    EXPECT_EQ(WEXITSTATUS(st), 1) << said;
    EXPECT_NE(said.find("Abort Printing?"), std::string::npos) << said;
    EXPECT_NE(said.find("the job was aborted"), std::string::npos) << said;
    EXPECT_NE(said.find("Finalizing Printjob..."), std::string::npos) << said;
    std::vector<std::string> left;
    // The whole folder is listed rather than just big.prn, so a leftover under another name is
    // found as well.
    for (const auto& e : fs::directory_iterator(scratch.path())) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
}

}  // namespace
}  // namespace nj4::test
