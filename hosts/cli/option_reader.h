// Reads a command's arguments in order: each option, the value that follows
// it, and the operands; and the numbers options take.
//
//   OptionReader in(args);
//   while (in.next()) {
//       if (in.is("-o")) {
//           if (!in.value(outputFile)) return usage("-o needs a file name");
//       } else if (in.isOption()) {
//           return usage("unknown option " + in.arg());
//       } else { ...an operand... }
//   }
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nj4::cli {

class OptionReader {
public:
    // Starts before args[first] (1: after a subcommand's name).
    explicit OptionReader(const std::vector<std::string>& args, std::size_t first = 0) : args_(args), at_(first - 1) {}
    // Moves to the next argument; false after the last one.
    bool next() { return ++at_ < args_.size(); }
    const std::string& arg() const { return args_[at_]; }
    bool is(const char* name) const { return arg() == name; }
    // Starts with '-' and has more after it (a lone "-" is an operand).
    bool isOption() const { return arg().size() > 1 && arg()[0] == '-'; }
    // Takes the argument after the current option; nothing when none is left.
    std::optional<std::string> value() {
        if (at_ + 1 >= args_.size()) return std::nullopt;
        return args_[++at_];
    }
    // The same into `field`; false, with `field` untouched, when none is left.
    bool value(std::string& field) {
        const auto v = value();
        if (v) field = *v;
        return v.has_value();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t at_;
};

// The whole text as a whole number from `low` to `high`; nothing otherwise.
std::optional<long> wholeNumber(const std::string& text, long low, long high);
// The whole text as a finite number; nothing otherwise.
std::optional<double> finiteNumber(const std::string& text);

}  // namespace nj4::cli
