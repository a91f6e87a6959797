// novajet4 rip PICTURE [-o FILE | --queue NAME|INDEX] [--source-dpi X[,Y]]
//              [--input ink|rgb|lab] [--set FIELD=VALUE]...
//              [--quiet | --gui] [--preview FILE.png] [--coverage]
// A host job: the picture's rows are streamed through the entry points by
// the hosts' job loop (hosts/loader/host_job.h), so the printer bytes equal
// those of Plugin_Rip_BMP for the same picture.
// The driver shows the job's progress line on stderr and writes the preview
// and the coverage; this command asks for them through the environment the
// driver reads when the job opens.

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "Drivers/status/headless_status_options.h"
#include "hosts/cli/option_reader.h"
#include "hosts/loader/host_job.h"
#include "hosts/loader/read_ahead_rows.h"
#include "hosts/loader/host_session.h"
#include "command.h"
#include "host_folders.h"
#include "picture_reader.h"
#include "queue_choice.h"
#include "platform/spooler.h"
#include "novajet4/input_types.h"

namespace {

using nj4::cli::kExitFailed;
using nj4::cli::kExitOk;
using nj4::cli::kExitUsage;

constexpr const char* kUsage =
    "usage: novajet4 rip PICTURE [-o FILE | --queue NAME|INDEX] [--source-dpi X[,Y]]\n"
    "                    [--input ink|rgb|lab] [--set FIELD=VALUE]...\n"
    "                    [--quiet | --gui] [--preview FILE.png] [--coverage]\n"
    "  PICTURE        PNG, TIFF, JPEG or PNM/PAM, 8 bits per channel\n"
    "  -o FILE        write the printer file FILE\n"
    "  --queue Q      print to queue Q (name or index of 'novajet4 queues')\n"
    "  --source-dpi   pixels per inch of the picture (default: the file's, else the output resolution)\n"
    "  --input        rgb (default), lab (three channels L, a, b) or ink (four channels a0, a1, a2, code)\n"
    "  --set          a settings field for this job only (names as in 'novajet4 settings show')\n"
    "  --quiet        no progress line on stderr\n"
    "  --gui          the job's windows (status, table-build progress) on the display\n"
    "  --preview F    write the job's composite preview (at most 210 x 200) as the PNG file F\n"
    "  --coverage     print the ink coverage per channel on stdout when the job ends\n"
    "Ctrl-C during the job asks whether to abort it; an aborted job leaves no printer file.\n";

enum class Input : std::int32_t { Rgb = nj4::kInputRgb, Lab = nj4::kInputLab, Ink = nj4::kInputDirectInk };

struct RipArgs {
    std::string picture;
    std::optional<std::string> outputFile;
    std::optional<std::string> queue;
    std::optional<std::array<double, 2>> dpi;
    Input input = Input::Rgb;
    std::vector<std::string> sets;
    bool quiet = false;
    bool gui = false;
    std::optional<std::string> preview;
    bool coverage = false;
};

int usage(const std::string& why) {
    std::fprintf(stderr, "novajet4 rip: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

bool parseDpi(const std::string& text, std::array<double, 2>& dpi) {
    const auto comma = text.find(',');
    char* end = nullptr;
    const std::string x = text.substr(0, comma);
    dpi[0] = std::strtod(x.c_str(), &end);
    if (x.empty() || *end) return false;
    dpi[1] = dpi[0];
    if (comma != std::string::npos) {
        const std::string y = text.substr(comma + 1);
        dpi[1] = std::strtod(y.c_str(), &end);
        if (y.empty() || *end) return false;
    }
    return dpi[0] >= 1 && dpi[1] >= 1 && dpi[0] < 1e6 && dpi[1] < 1e6;
}

// Returns an error text, empty when the arguments are good.
std::string parseArgs(const std::vector<std::string>& args, RipArgs& r) {
    nj4::cli::OptionReader in(args);
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "--quiet") {
            r.quiet = true;
        } else if (a == "--gui") {
            r.gui = true;
        } else if (a == "--coverage") {
            r.coverage = true;
        } else if (a == "-o" || a == "--queue" || a == "--source-dpi" || a == "--input" || a == "--set" ||
                   a == "--preview") {
            const auto value = in.value();
            if (!value) return a + " needs a value";
            const std::string& v = *value;
            if (a == "-o")
                r.outputFile = v;
            else if (a == "--preview")
                r.preview = v;
            else if (a == "--queue")
                r.queue = v;
            else if (a == "--set")
                r.sets.push_back(v);
            else if (a == "--source-dpi") {
                std::array<double, 2> dpi{};
                if (!parseDpi(v, dpi)) return "--source-dpi takes X or X,Y (positive numbers), not '" + v + "'";
                r.dpi = dpi;
            } else if (v == "rgb")
                r.input = Input::Rgb;
            else if (v == "lab")
                r.input = Input::Lab;
            else if (v == "ink")
                r.input = Input::Ink;
            else
                return "--input takes ink, rgb or lab, not '" + v + "'";
        } else if (in.isOption()) {
            return "unknown option '" + a + "'";
        } else if (r.picture.empty()) {
            r.picture = a;
        } else {
            return "more than one picture given";
        }
    }
    if (r.picture.empty()) return "no picture given";
    if (r.outputFile && r.queue) return "-o and --queue exclude each other";
    if (r.quiet && r.gui) return "--quiet and --gui exclude each other";
    if (r.outputFile && r.outputFile->size() > 255) return "the output file name is longer than 255 characters";
    return "";
}

// Why the printer file cannot be written, in words naming it; empty when its
// folder exists and can be written (the driver would otherwise only report
// that the printer could not be opened).
std::string outputProblem(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path target(file);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(target, ec)) return "cannot write the printer file " + file + ": it is a folder";
    if (!fs::is_directory(folder, ec))
        return "cannot write the printer file " + file + ": the folder " + folder.string() + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write the printer file " + file + ": " + std::strerror(errno) + " (folder " + folder.string() +
               ")";
    return {};
}

// The picture's rows as the four planes a bitmap job hands over: RGB
// pictures as blue, green, red (and alpha); Lab and ink pictures in file
// order.
class PictureRows : public nj4::JobRows {
public:
    PictureRows(nj4::pictures::PictureReader& picture, Input input)
        : picture_(picture), input_(input), row_(std::size_t(picture.info().width) * picture.info().channels) {
        for (auto& p : planes_) p.assign(std::size_t(picture.info().width), 0);
    }
    bool load(std::int32_t source, std::string& why) override {
        try {
            while (read_ < source) {
                picture_.readRow(row_.data());
                ++read_;
            }
        } catch (const nj4::pictures::PictureError& e) {
            why = e.what();
            unreadable_ = true;
            return false;
        }
        toPlanes();
        return true;
    }
    const std::uint8_t* plane(int index) const override { return planes_[std::size_t(index)].data(); }
    // The picture file turned out to be damaged.
    bool unreadable() const { return unreadable_; }

private:
    void toPlanes() {
        const int channels = picture_.info().channels;
        for (std::size_t x = 0; x < planes_[0].size(); ++x) {
            const std::uint8_t* px = row_.data() + x * std::size_t(channels);
            if (input_ != Input::Rgb) {
                for (int c = 0; c < 4; ++c) planes_[c][x] = c < channels ? px[c] : 0;
            } else if (channels <= 2) {
                planes_[0][x] = planes_[1][x] = planes_[2][x] = px[0];
                planes_[3][x] = channels == 2 ? px[1] : 0;
            } else {
                planes_[0][x] = px[2];
                planes_[1][x] = px[1];
                planes_[2][x] = px[0];
                planes_[3][x] = channels == 4 ? px[3] : 0;
            }
        }
    }

    nj4::pictures::PictureReader& picture_;
    const Input input_;
    std::vector<std::uint8_t> row_;
    std::array<std::vector<std::uint8_t>, 4> planes_;
    std::int32_t read_ = -1;
    bool unreadable_ = false;
};

// What went wrong in a job, for the user; empty when it printed.
std::string jobFailure(const nj4::HostJobResult& r) {
    switch (r.failed) {
    case nj4::JobStep::None: return r.stopped ? "the job was aborted" : "";
    case nj4::JobStep::Prepare: return "the job could not be prepared";
    case nj4::JobStep::OpenPrinter:
    case nj4::JobStep::StartDoc: return "the printer could not be opened";
    case nj4::JobStep::LoadRow: return r.why;
    case nj4::JobStep::SeparateRow: return "source row " + std::to_string(r.row) + " could not be separated";
    case nj4::JobStep::PrintRow: return "printing row " + std::to_string(r.row) + " failed";
    }
    return "the job failed";
}

// What the driver shows and writes for the job (read when the job opens).
void requestJobStatus(const RipArgs& a) {
    if (a.quiet) setenv(nj4::status::kStatusModeVariable, "quiet", 1);
    if (a.gui) setenv(nj4::status::kStatusModeVariable, "window", 1);
    if (a.preview) setenv(nj4::status::kJobPreviewVariable, a.preview->c_str(), 1);
    if (a.coverage) setenv(nj4::status::kJobCoverageVariable, nj4::status::kStandardOutputName, 1);
}

int runJob(nj4::TPluginObject& p, nj4::pictures::PictureReader& picture, Input input, const std::array<double, 2>& dpi,
           const std::string& name) {
    PluginSettings s{};
    p.Get_Plugin_Settings(&s);
    const auto& info = picture.info();
    const std::int32_t dpiX = std::int32_t(std::lround(dpi[0])), dpiY = std::int32_t(std::lround(dpi[1]));
    nj4::HostJob job;
    job.sourceWidth = info.width;
    job.sourceHeight = info.height;
    job.outWidth = std::int32_t(std::int64_t(info.width) * s.XResolution / dpiX);
    job.outHeight = std::int32_t(std::int64_t(info.height) * s.YResolution / dpiY);
    job.inputType = std::int32_t(input);
    job.name = name;
    job.pages = s.RenderSettings;

    PictureRows rows(picture, input);
    const std::string failure = jobFailure(nj4::runHostJobReadingAhead(nj4::jobEntryPoints(p), job, rows));
    if (failure.empty()) return kExitOk;
    std::fprintf(stderr, "novajet4 rip: %s\n", failure.c_str());
    return rows.unreadable() ? kExitUsage : kExitFailed;
}

int runRip(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s", kUsage);
        return kExitOk;
    }
    RipArgs a;
    if (const auto error = parseArgs(args, a); !error.empty()) return usage(error);
    try {
        auto picture = nj4::pictures::OpenPicture(a.picture);
        const auto& info = picture->info();
        if (a.input == Input::Ink && info.channels != 4)
            return usage("--input ink needs a four-channel picture; " + a.picture + " has " +
                         std::to_string(info.channels));
        if (a.input == Input::Lab && info.channels != 3)
            return usage("--input lab needs a three-channel picture; " + a.picture + " has " +
                         std::to_string(info.channels));

        nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
        session.applyHostSettings();
        PluginData d = session.data();
        if (const auto error = nj4::ApplyAssignments(d, a.sets); !error.empty()) return usage(error);
        if (a.outputFile) {
            if (auto e = nj4::SetPluginDataField(d, "OutputFile", *a.outputFile); !e.empty()) return usage(e);
            if (auto why = outputProblem(*a.outputFile); !why.empty()) {
                std::fprintf(stderr, "novajet4 rip: %s\n", why.c_str());
                return kExitFailed;
            }
        }
        if (a.queue) {
            const auto index = nj4::cli::QueueIndex(*a.queue);
            if (!index) return usage("no print queue '" + *a.queue + "' (see 'novajet4 queues')");
            d.PrinterIndex = *index;
            d.OutputFile[0] = 0;
        }
        session.setData(d);
        session.plugin().Plugin_Load_Profile();
        requestJobStatus(a);

        std::array<double, 2> dpi{double(d.XResolution), double(d.YResolution)};
        if (a.dpi)
            dpi = *a.dpi;
        else if (info.dpiX >= 1 && info.dpiY >= 1)
            dpi = {info.dpiX, info.dpiY};
        if (dpi[0] < 1 || dpi[1] < 1) return usage("no source resolution; give --source-dpi");
        const int status =
            runJob(session.plugin(), *picture, a.input, dpi, std::filesystem::path(a.picture).filename().string());
        // A printer file that could not be put in place (the job is written
        // under a temporary name) is a failed job, not a silent success.
        std::error_code ec;
        if (status == kExitOk && a.outputFile && !std::filesystem::exists(*a.outputFile, ec)) {
            std::fprintf(stderr, "novajet4 rip: the printer file %s was not written\n", a.outputFile->c_str());
            return kExitFailed;
        }
        return status;
    } catch (const nj4::pictures::PictureError& e) {
        std::fprintf(stderr, "novajet4 rip: %s\n", e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 rip: %s\n", e.what());
        return kExitFailed;
    }
}

}  // namespace

NJ4_COMMAND(rip, "print a picture (PNG, TIFF, JPEG, PNM) through the driver", runRip);
