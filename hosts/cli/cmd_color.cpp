// novajet4 color: the colour conversions of the driver's colour core for
// users and checks, and the printer gamut of a profile.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "command.h"
#include "platform/ini.h"

namespace {

using namespace nj4;

// Runs one colour conversion, or tabulates a printer's gamut, and prints the figures to stdout
// while messages go to stderr. runColor picks the branch from the first argument and hands the
// whole list on, so the verb stays at args[0] and its operands start at args[1]. A conversion
// checks its three numbers first and then works on a fresh ColorState, so nothing carries over
// from one call to the next. The gamut branch fills a GamutGrid from the profile and asks it for
// one figure per hue segment. Bad arguments end in usage(), which prints the problem with the help
// text and gives the usage exit code.
constexpr const char* kUsage =
    "usage: novajet4 color CONVERSION X Y Z | gamut PROFILE\n"
    "  rgb2jab R G B     display RGB (0..255) to J ac bc (monitor viewing conditions)\n"
    "  rgb2lab R G B     display RGB to CIELAB (against the print white)\n"
    "  lab2jab L a b     CIELAB to J ac bc (print viewing conditions)\n"
    "  jab2lab J ac bc   J ac bc to CIELAB (print viewing conditions)\n"
    "  jab2rgb J ac bc   J ac bc to display RGB (monitor viewing conditions)\n"
    "  gamut PROFILE     the printer gamut of a profile file: largest chroma per hue\n"
    "                    segment and the black J\n"
    "Results are printed with six decimals.\n";

// The whole text must be a number: "12x" fails because from_chars stops before the end, and an
// empty string fails as well. from_chars takes no leading plus sign, so one is skipped first. It
// does read "inf" and "nan", which the isfinite test turns away.
std::optional<double> parseNumber(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(v)) return std::nullopt;
    return v;
}

void print3(double a, double b, double c) { std::printf("%.6f %.6f %.6f\n", a, b, c); }

int usage(const char* problem) {
    std::fprintf(stderr, "novajet4 color: %s\n%s", problem, kUsage);
    return cli::kExitUsage;
}

int runConversion(const std::string& verb, const std::vector<std::string>& args) {
    if (args.size() != 4) return usage("a conversion takes three numbers");
    double v[3];
    for (int i = 0; i < 3; ++i) {
        // args[0] holds the verb, so operand i sits at i + 1; the size test above keeps this index
        // in range.
        const std::optional<double> n = parseNumber(args[i + 1]);
        if (!n) return usage(("'" + args[i + 1] + "' is not a number").c_str());
        v[i] = *n;
    }
    const bool rgbInput = verb == "rgb2jab" || verb == "rgb2lab";
    if (rgbInput) {
        // Display RGB goes on as int, so 12.5 is refused here rather than cut to 12. The other
        // conversions take fractions and negative values.
        for (double x : v)
            if (x != std::floor(x) || x < 0 || x > 255) return usage("R, G and B are whole numbers 0..255");
    }
    ColorState s;
    const int R = int(v[0]), G = int(v[1]), B = int(v[2]);
    if (verb == "rgb2jab") {
        const Jab p = RGB_To_JAB(s, R, G, B);
        print3(p.J, p.ac, p.bc);
    } else if (verb == "rgb2lab") {
        const Lab p = RGB_To_LAB(s, R, G, B);
        print3(p.L, p.a, p.b);
    } else if (verb == "lab2jab") {
        const Jab p = LAB_To_JAB(s, {v[0], v[1], v[2]});
        print3(p.J, p.ac, p.bc);
    } else if (verb == "jab2lab") {
        const Lab p = JAB_To_LAB(s, {v[0], v[1], v[2]});
        print3(p.L, p.a, p.b);
    } else {
        const Rgb p = JAB_To_RGB(s, {v[0], v[1], v[2]});
        print3(p.r, p.g, p.b);
        // The note goes to stderr and the exit code stays kExitOk, so a script still reads three
        // numbers from stdout.
        if (s.outOfGamut) std::fprintf(stderr, "novajet4 color: the colour lies outside the display gamut (clipped)\n");
    }
    return cli::kExitOk;
}

int runGamut(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage("gamut takes one profile file");
    const std::filesystem::path file = args[1];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return usage(("cannot read the profile '" + args[1] + "'").c_str());
    GamutGrid printer;
    try {
        LoadGamutFromIni(platform::IniFile(file), printer);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 color gamut: %s: %s\n", args[1].c_str(), e.what());
        return cli::kExitUsage;
    }
    std::printf("hue segment  hue (degrees)  max chroma\n");
    for (int h = 0; h < kGamutSteps; ++h) {
        // The 0.5 puts the sample in the middle of the segment: segment 0 is measured at 180 /
        // kGamutSteps degrees, and each later one a full step further on.
        const double hue = (h + 0.5) * 2 * kPi / kGamutSteps;
        std::printf("%11d  %13.6f  %10.6f\n", h, hue * 180 / kPi, MaxChromaAtHue(printer, hue));
    }
    std::printf("black J %.6f\n", printer.blackJ);
    return cli::kExitOk;
}

int runColor(const std::vector<std::string>& args) {
    if (args.empty()) return usage("name a conversion or 'gamut'");
    const std::string& verb = args[0];
    if (verb == "--help" || verb == "-h") {
        std::printf("%s", kUsage);
        return cli::kExitOk;
    }
    if (verb == "gamut") return runGamut(args);
    // Keep this list in step with the chain in runConversion, whose final else treats whatever is
    // left as jab2rgb.
    if (verb == "rgb2jab" || verb == "rgb2lab" || verb == "lab2jab" || verb == "jab2lab" || verb == "jab2rgb")
        return runConversion(verb, args);
    return usage(("unknown conversion '" + verb + "'").c_str());
}

}  // namespace

NJ4_COMMAND(color, "colour conversions and the printer gamut of a profile", runColor);
