// The commands' argument reader and number readers.
#include "hosts/cli/option_reader.h"

#include <gtest/gtest.h>

namespace nj4::cli {
namespace {

TEST(OptionReader, WalksOptionsValuesAndOperands) {
    const std::vector<std::string> args = {"sub", "-o", "out.prn", "-", "--quiet", "pic.png", "--set"};
    OptionReader in(args, 1);
    std::vector<std::string> seen;
    while (in.next()) {
        if (in.is("-o") || in.is("--set")) {
            std::string v = "(none)";
            const bool given = in.value(v);
            seen.push_back(in.arg() + "=" + v + (given ? "" : "!"));
        } else {
            seen.push_back((in.isOption() ? "option " : "operand ") + in.arg());
        }
    }
    // The value is the argument after the option; a lone "-" is an operand;
    // an option at the end has no value.
    EXPECT_EQ(seen, (std::vector<std::string>{"out.prn=out.prn", "operand -", "option --quiet", "operand pic.png",
                                              "--set=(none)!"}));
}

TEST(OptionReader, NumbersAreTheWholeTextAndInRange) {
    struct Case {
        const char* text;
        std::optional<long> whole;     // 0..255
        std::optional<double> finite;  // any finite number
    };
    const Case cases[] = {
        {"12", 12, 12.0},
        {"255", 255, 255.0},
        {"256", std::nullopt, 256.0},
        {"-1", std::nullopt, -1.0},
        {"1.5", std::nullopt, 1.5},
        {"12x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, 1e20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeNumber(c.text, 0, 255), c.whole) << c.text;
        EXPECT_EQ(finiteNumber(c.text), c.finite) << c.text;
    }
}

}  // namespace
}  // namespace nj4::cli
