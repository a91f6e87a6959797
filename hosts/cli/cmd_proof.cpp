// `novajet4 proof PRINTER-FILE -o PROOF.png [--profile P] [--source PICTURE
// [--source-dpi D]] [--report] [--error-map PNG] [--cell DOTS]
// [--viewing-distance CM | --footprint DOTS]`: a soft proof of a real
// printer file. The dots are decoded, each ink's coverage averaged over a
// source pixel (or a square cell), and the coverage sent through the
// profile's printer model to the colour the page shows to an eye at the
// viewing distance (or, with --footprint, the plain mean over a square of
// dots). With the source picture the proof says how far the print lies from
// it, and --error-map shows where.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "Drivers/Gamut/profile/profile_build_id.h"
#include "Drivers/Gamut/profile/profile_ini.h"
#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "command.h"
#include "hosts/cli/option_reader.h"
#include "hosts/pictures/picture_reader.h"
#include "platform/file_read.h"
#include "platform/system.h"
#include "profile_info.h"
#include "platform/png_writer.h"
#include "tools/proof/proof_report.h"

namespace nj4::cli {

namespace {

const char* kUsage =
    "usage: novajet4 proof PRINTER-FILE -o PROOF.png [--profile P] [--source PICTURE [--source-dpi D]]\n"
    "                      [--report] [--error-map PNG] [--cell DOTS] [--viewing-distance CM | --footprint DOTS]\n"
    "\n"
    "A soft proof of a printer file: the colour its dots print, through the profile's printer model\n"
    "(default: the current settings' profile), as an sRGB picture.\n"
    "  --source PICTURE  the picture the file was ripped from; the proof gets its size, and --report\n"
    "                    compares the print with it (CIEDE2000 over the printable pixels, over those\n"
    "                    the eye sees mixed only of printable colours (reachable), and over all,\n"
    "                    lightness and chroma change, and the hue sweeps of the sample chart)\n"
    "  --source-dpi D    the picture's pixels per inch in the rip (checks that the sizes agree)\n"
    "  --cell DOTS       without --source: one proof pixel per DOTS x DOTS dots (default 4)\n"
    "  --viewing-distance CM\n"
    "                    the colours as an eye sees them from CM centimetres (default 100): the\n"
    "                    luminance and colour detail too fine to see at that distance is blurred away,\n"
    "                    in the print and in the source alike\n"
    "  --footprint DOTS  instead, the plain mean over a square of DOTS x DOTS dots\n"
    "  --report          print the figures\n"
    "  --error-map PNG   with --source: a picture of where the print differs from the source, 10 levels\n"
    "                    per unit of CIEDE2000 (white from 25.5 on), grey where the printer can reach\n"
    "                    the source colour, red where it cannot\n";

constexpr int kDefaultCellDots = 4;
constexpr long kDefaultMaxInk = 1020;  // no ink limit (four full inks) when the profile states none
// Wide-format prints (posters, banners, plans) are looked at from a step
// back: a metre is about the nearest a viewer stands to a wall poster, so
// grain that cannot be seen from there does not count against the print.
constexpr double kDefaultViewingCm = 100.0;
// A seen colour counts as one the printer reaches while unprintable colours
// make up less than this share of what the eye mixes into it.
constexpr double kUnprintableShare = 0.05;
constexpr double kLargestViewingCm = 10000.0;
// Light entering the paper between the dots comes out a little way off,
// under them (why a print's dots look bigger than they are): some 0.1 mm
// for coated papers. The printer model knows the colour of an area's mean
// coverage; spread over this distance, the coverage at a point gives the
// colour of that point.
constexpr double kPaperSpreadMm = 0.1;
constexpr double kMmPerInch = 25.4;
constexpr double kWideRidgeDegrees = 20.0;

int usage(const std::string& message) {
    std::fprintf(stderr, "novajet4 proof: %s\n\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

struct Options {
    std::string file, output, profile, source, errorMap;
    double sourceDpi = 0;
    int cellDots = kDefaultCellDots;
    double footprintDots = 0;  // > 0: the plain mean over that square instead of the eye
    double viewingCm = 0;      // 0: kDefaultViewingCm
    bool report = false;
};

std::optional<double> positiveNumber(const std::string& text) {
    const auto v = finiteNumber(text);
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

struct Source {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// The picture as 8-bit RGB (grey is spread to three channels, alpha dropped).
Source readSource(const std::string& file) {
    auto reader = pictures::OpenPicture(file);
    const auto& info = reader->info();
    if (info.channels < 1 || info.channels > 4 || (info.channels == 4 && info.format != "PNG"))
        throw pictures::PictureError(file + ": the proof compares with RGB or grey pictures");
    Source s{info.width, info.height, std::vector<std::uint8_t>(std::size_t(info.width) * info.height * 3)};
    std::vector<std::uint8_t> row(std::size_t(info.width) * info.channels);
    for (int y = 0; y < info.height; ++y) {
        reader->readRow(row.data());
        for (int x = 0; x < info.width; ++x)
            for (int c = 0; c < 3; ++c)
                s.rgb[(std::size_t(y) * info.width + x) * 3 + c] =
                    row[std::size_t(x) * info.channels + (info.channels < 3 ? 0 : c)];
    }
    return s;
}

std::vector<std::uint8_t> readBytes(const std::string& file) {
    const std::string text = platform::readRegularFile(file, platform::kPrinterFileLimit);
    return {text.begin(), text.end()};
}

void writeProof(const proof::LabPicture& picture, const std::string& file) {
    platform::PngWriter png(file, std::uint32_t(picture.width), std::uint32_t(picture.height),
                            platform::PngColour::Rgb);
    std::vector<std::uint8_t> row(std::size_t(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto rgb = proof::labToSrgb(picture.at(x, y));
            std::copy(rgb.begin(), rgb.end(), row.begin() + std::ptrdiff_t(x) * 3);
        }
        png.writeRow(row.data());
    }
    png.finish();
}

// The profile file: --profile (a bare name from the Profiles folder) or the current settings' one.
std::filesystem::path profileFile(const Options& o) {
    const std::string name = o.profile.empty() ? readStoredSettings().profileName : o.profile;
    if (name.empty()) throw std::runtime_error("no profile chosen; give --profile or choose one with settings profile");
    std::filesystem::path file = ResolveProfilePath(name, platform::hostProgramFolder());
    if (!o.profile.empty() && !std::filesystem::exists(file) && std::filesystem::exists(o.profile)) file = o.profile;
    if (!std::filesystem::exists(file)) throw std::runtime_error("the profile " + file.string() + " does not exist");
    return file;
}

double resolutionOf(const proof::CoverageJob& job) {
    return job.info.resolution > 0 ? double(job.info.resolution) : 300.0;
}

// How the proof turns cells into the colours compared: the eye at a
// distance, or the plain mean over a square footprint.
struct Viewing {
    double samplesPerDegree = 0;  // > 0: the eye
    double spreadCells = 0;       // the light's spread in the paper
    int radius = 0;               // else the footprint's radius in cells

    static Viewing of(const proof::CoverageJob& job, const Options& o) {
        Viewing v;
        if (o.footprintDots > 0) {
            const double cell = std::min(job.dotsPerCellAcross, job.dotsPerCellDown);
            v.radius = std::max(0, int(std::ceil((o.footprintDots / cell - 1.0) / 2.0)));
        } else {
            const double cellsPerInch = resolutionOf(job) / job.dotsPerCellAcross;
            v.samplesPerDegree =
                proof::samplesPerDegree(cellsPerInch, o.viewingCm > 0 ? o.viewingCm : kDefaultViewingCm);
            v.spreadCells = kPaperSpreadMm * cellsPerInch / kMmPerInch;
        }
        return v;
    }
    proof::LabPicture print(const proof::CoverageJob& job, const profilebuild::ForwardModel& model) const {
        return samplesPerDegree > 0 ? proof::proofColoursSeen(job.grid, model, samplesPerDegree, spreadCells)
                                    : proof::proofColours(job.grid, model, radius);
    }
    proof::LabPicture source(const Source& s) const {
        return samplesPerDegree > 0 ? proof::sourceColoursSeen(s.rgb, s.width, s.height, samplesPerDegree)
                                    : proof::sourceColours(s.rgb, s.width, s.height, radius);
    }
};

void checkSourceSize(const proof::CoverageJob& job, const Source& s, double dpi, const std::string& name) {
    const double dotsPerPixel = double(job.info.resolution) / dpi;
    const double across = job.info.rasterWidth / dotsPerPixel, down = job.info.rows / dotsPerPixel;
    if (std::fabs(across - s.width) > 1.0 || std::fabs(down - s.height) > 1.0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "the printer file is %lld x %lld dots at %lld dpi, which is %.0f x %.0f pixels at %g ppi, "
                      "but %s has %d x %d",
                      (long long)job.info.rasterWidth, (long long)job.info.rows, (long long)job.info.resolution, across,
                      down, dpi, name.c_str(), s.width, s.height);
        throw std::runtime_error(text);
    }
}

// The report's first lines: the file, the profile and how the proof sees it.
void describeJob(const Options& o, const proof::CoverageJob& job, const Viewing& viewing,
                 const proof::LabPicture& print, const std::filesystem::path& profile,
                 const std::filesystem::path& modelFile) {
    std::printf("printer file  %s: %lld x %lld dots, %lld dpi\n", o.file.c_str(), (long long)job.info.rasterWidth,
                (long long)job.info.rows, (long long)job.info.resolution);
    std::printf("profile       %s (model %s)\n", profile.string().c_str(), modelFile.filename().string().c_str());
    if (viewing.samplesPerDegree > 0)
        std::printf("proof         %d x %d cells of %d x %d dots, seen from %g cm (%.0f cells per degree)\n",
                    print.width, print.height, job.dotsPerCellAcross, job.dotsPerCellDown,
                    o.viewingCm > 0 ? o.viewingCm : kDefaultViewingCm, viewing.samplesPerDegree);
    else
        std::printf("proof         %d x %d cells, each averaged over %d x %d dots\n", print.width, print.height,
                    (2 * viewing.radius + 1) * job.dotsPerCellAcross, (2 * viewing.radius + 1) * job.dotsPerCellDown);
}

int runProof(const std::vector<std::string>& args) {
    Options o;
    OptionReader in(args);
    // The positive number after the current option.
    auto positive = [&] {
        const auto v = in.value();
        return v ? positiveNumber(*v) : std::nullopt;
    };
    while (in.next()) {
        if (in.is("--help") || in.is("-h")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (in.is("-o")) {
            if (!in.value(o.output)) return usage("-o needs a picture file name");
        } else if (in.is("--profile")) {
            if (!in.value(o.profile)) return usage("--profile needs a profile");
        } else if (in.is("--source")) {
            if (!in.value(o.source)) return usage("--source needs a picture");
        } else if (in.is("--source-dpi")) {
            auto n = positive();
            if (!n) return usage("--source-dpi needs a positive number");
            o.sourceDpi = *n;
        } else if (in.is("--cell")) {
            auto n = positive();
            if (!n || *n != std::floor(*n) || *n > 1024) return usage("--cell takes a whole number of dots, 1 to 1024");
            o.cellDots = int(*n);
        } else if (in.is("--footprint")) {
            auto n = positive();
            if (!n || *n > 4096) return usage("--footprint takes a number of dots, up to 4096");
            o.footprintDots = *n;
        } else if (in.is("--viewing-distance")) {
            auto n = positive();
            if (!n || *n > kLargestViewingCm) return usage("--viewing-distance takes centimetres, up to 10000");
            o.viewingCm = *n;
        } else if (in.is("--error-map")) {
            if (!in.value(o.errorMap)) return usage("--error-map needs a picture file name");
        } else if (in.is("--report")) {
            o.report = true;
        } else if (in.isOption()) {
            return usage("unknown option " + in.arg());
        } else if (o.file.empty()) {
            o.file = in.arg();
        } else {
            return usage("one printer file at a time (" + in.arg() + ")");
        }
    }
    if (o.file.empty()) return usage("no printer file given");
    if (o.output.empty() && !o.report && o.errorMap.empty())
        return usage("nothing to do: give -o PROOF.png, --report or --error-map");
    if (!o.errorMap.empty() && o.source.empty()) return usage("--error-map needs --source");
    if (o.sourceDpi > 0 && o.source.empty()) return usage("--source-dpi needs --source");
    if (o.viewingCm > 0 && o.footprintDots > 0) return usage("give --viewing-distance or --footprint, not both");

    try {
        const auto profile = profileFile(o);
        const auto modelFile = PrinterModelPathForProfile(profile);
        if (modelFile.empty())
            throw std::runtime_error("the profile " + profile.string() +
                                     " has no printer model (.fwd); profiles made by profile build have one");
        const auto model = profilebuild::ForwardModel::load(modelFile);
        CheckSameBuild(profile, ProfileBuildId(platform::IniFile(profile)), modelFile, model.buildId());
        std::optional<Source> source;
        if (!o.source.empty()) source = readSource(o.source);

        const auto bytes = readBytes(o.file);
        const proof::CoverageJob job = source ? proof::readCoverage(bytes, source->width, source->height, 0)
                                              : proof::readCoverage(bytes, 0, 0, o.cellDots);
        if (source && o.sourceDpi > 0) checkSourceSize(job, *source, o.sourceDpi, o.source);
        if (job.otherInks)
            std::fprintf(stderr,
                         "novajet4 proof: the file prints inks beyond K, C, M and Y; the proof leaves them out\n");
        const Viewing viewing = Viewing::of(job, o);
        const proof::LabPicture print = viewing.print(job, model);
        if (!o.output.empty()) writeProof(print, o.output);
        if (!o.report && o.errorMap.empty()) return kExitOk;
        if (o.report) describeJob(o, job, viewing, print, profile, modelFile);
        if (!source) return kExitOk;

        const proof::LabPicture wanted = viewing.source(*source);
        const double inkLimit = ReadProfileInteger(OpenProfileIni(profile), profile_keys::kPrintedSection,
                                                   profile_keys::kUcrMaxInk, kDefaultMaxInk) /
                                255.0;
        const proof::PrintableTest gamut(model, std::clamp(inkLimit, 1.0, 4.0));
        std::vector<bool> printable(wanted.lab.size());
        for (std::size_t i = 0; i < printable.size(); ++i) printable[i] = gamut.printable(wanted.lab[i]);
        if (!o.errorMap.empty())
            platform::writePng(o.errorMap, std::uint32_t(print.width), std::uint32_t(print.height),
                               platform::PngColour::Rgb, proof::errorMap(wanted, print, printable).data(),
                               std::size_t(print.width) * 3);
        if (!o.report) return kExitOk;
        proof::ProofComparison c;
        c.printable = proof::compare(wanted, print, &printable);
        if (viewing.samplesPerDegree > 0) {
            const proof::LabPicture own = proof::sourceColours(source->rgb, source->width, source->height, 0);
            std::vector<bool> ownPrintable(own.lab.size());
            for (std::size_t i = 0; i < own.lab.size(); ++i) ownPrintable[i] = gamut.printable(own.lab[i]);
            std::vector<bool> reachable =
                proof::reachableSeen(ownPrintable, own.width, own.height, viewing.samplesPerDegree, kUnprintableShare);
            for (std::size_t i = 0; i < reachable.size() && i < printable.size(); ++i)
                reachable[i] = reachable[i] && printable[i];
            c.reachable = proof::compare(wanted, print, &reachable);
            c.hasReachable = true;
        }
        c.all = proof::compare(wanted, print);
        // Beside narrow lines, the proof also looks for broad bands (a lightness
        // peak at the printer's primary some 20 degrees off the display's).
        profilebuild::SweepLimits limits;
        limits.wideRidgeSide = kWideRidgeDegrees;
        for (const auto& rows : proof::sampleChartSweepRows(source->rgb, source->width, source->height))
            c.sweeps.push_back(
                {rows.name, profilebuild::checkHueSweep(proof::rowMean(wanted, rows.first, rows.last),
                                                        proof::rowMean(print, rows.first, rows.last), limits)});
        std::printf("source        %s: %d x %d pixels\n%s", o.source.c_str(), source->width, source->height,
                    proof::describe(c).c_str());
        return kExitOk;
    } catch (const decode::DecodeError& e) {
        std::fprintf(stderr, "novajet4 proof: %s is damaged or truncated %s\n", o.file.c_str(), e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 proof: %s\n", e.what());
        return kExitUsage;
    }
}

}  // namespace

NJ4_COMMAND(proof, "soft proof of a printer file through the profile's printer model, compared with its source",
            runProof);

}  // namespace nj4::cli
