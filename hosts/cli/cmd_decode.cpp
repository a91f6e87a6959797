// `novajet4 decode FILE [-o PICTURE.png] [--planes DIR] [--info]`: reads a
// NovaJet 4 printer file back, prints what it holds and draws its dots.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "hosts/cli/option_reader.h"
#include "platform/file_read.h"
#include "tools/decode/render.h"

namespace {

// Reads a printer file into memory, has RenderPrinterFile decode it and draw the pictures asked
// for, and prints the job's facts on request. runDecode first gathers the options into one
// RenderOptions, then loads the bytes, and only then decodes, so a wrong option is reported before
// the file is touched. The exit code tells bad input from other trouble: wrong options, an
// unreadable file and damaged data give kExitUsage, other exceptions while decoding kExitFailed.
constexpr const char* kUsage =
    "usage: novajet4 decode FILE [-o PICTURE.png] [--planes DIR] [--info] [--bits 1|2] [--ink-set N]\n"
    "  -o PICTURE.png  the dots composited in the inks' colours\n"
    "  --planes DIR    one grey picture per ink channel\n"
    "  --info          plot and raster size, resolution, pass code, direction, compression, rows, planes, bytes\n"
    "  --bits 1|2      bits per pixel (default: inferred from the plane sizes)\n"
    "  --ink-set N     ink set 0..5 for the plane colours (default: from the planes per row)\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "novajet4 decode: %s\n%s", problem.c_str(), kUsage);
    return nj4::cli::kExitUsage;
}

int runDecode(const std::vector<std::string>& args) {
    std::string file;
    bool info = false;
    nj4::decode::RenderOptions options;
    nj4::cli::OptionReader in(args);
    while (in.next()) {
        if (in.is("--help") || in.is("-h")) {
            std::fputs(kUsage, stdout);
            return nj4::cli::kExitOk;
        } else if (in.is("--info")) {
            info = true;
        } else if (in.is("-o")) {
            if (!in.value(options.picture)) return usage("-o needs a picture file name");
        } else if (in.is("--planes")) {
            if (!in.value(options.planesDir)) return usage("--planes needs a folder");
        } else if (in.is("--bits")) {
            const auto v = in.value();
            // A missing value and one outside 1..2 both end as nullopt, so a single message serves
            // for "--bits" alone and "--bits 3". dotMode is left untouched unless the option is
            // given.
            const auto n = v ? nj4::cli::wholeNumber(*v, 1, 2) : std::nullopt;
            if (!n) return usage("--bits takes 1 or 2");
            options.decode.dotMode = int(*n);
        } else if (in.is("--ink-set")) {
            const auto v = in.value();
            const auto n = v ? nj4::cli::wholeNumber(*v, 0, 5) : std::nullopt;
            if (!n) return usage("--ink-set takes 0 to 5");
            options.inkSet = int(*n);
        } else if (in.isOption()) {
            return usage("unknown option " + in.arg());
        } else if (file.empty()) {
            // The first word that is not an option is the printer file; a second one is refused
            // rather than replacing it.
            file = in.arg();
        } else {
            return usage("one printer file at a time (" + in.arg() + ")");
        }
    }
    if (file.empty()) return usage("no printer file given");
    // Without a picture or a planes folder the run would have nothing to show, so a plain "decode
    // FILE" behaves as if --info had been given.
    if (options.picture.empty() && options.planesDir.empty()) info = true;

    std::vector<std::uint8_t> bytes;
    try {
        // The read is capped at kPrinterFileLimit. The text is then copied into unsigned bytes,
        // the form the decoder takes.
        const std::string text = nj4::platform::readRegularFile(file, nj4::platform::kPrinterFileLimit);
        bytes.assign(text.begin(), text.end());
    } catch (const nj4::platform::FileReadError& e) {
        std::fprintf(stderr, "novajet4 decode: %s\n", e.what());
        return nj4::cli::kExitUsage;
    }
    try {
        // This call is made for --info alone too, because the JobInfo it returns is what
        // DescribeJob prints.
        const nj4::decode::JobInfo job = nj4::decode::RenderPrinterFile(bytes, options);
        if (info) std::cout << nj4::decode::DescribeJob(job);
    } catch (const nj4::decode::DecodeError& e) {
        // Damaged data has its own handler ahead of the general one, so it is reported as a
        // problem of the input and not as a failure of the program.
        std::fprintf(stderr, "novajet4 decode: %s is damaged or truncated %s\n", file.c_str(), e.what());
        return nj4::cli::kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 decode: %s: %s\n", file.c_str(), e.what());
        return nj4::cli::kExitFailed;
    }
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_COMMAND(decode, "read a NovaJet 4 printer file back: job facts, a picture of its dots, one picture per ink",
            runDecode);
