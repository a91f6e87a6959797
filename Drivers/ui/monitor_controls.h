// What the controls of the monitor calibration form show and read, as plain
// numbers and texts: the edits in fixed notation with five decimals, the
// gamma, field-brightness and flare-ratio bars, the palette choices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nj4 {

// Bar ranges.
inline constexpr int kGammaBarMin = 1, kGammaBarMax = 254;
inline constexpr int kBrightnessBarMin = 1, kBrightnessBarMax = 100;
inline constexpr int kFlareBarMin = 0, kFlareBarMax = 50;

// An edit's text: fixed notation, five decimals ("0.41240").
std::string MonitorFixedText(double v);
// An edit's number; empty or unreadable text reads as 0.
double MonitorEditNumber(const std::string& text);
// The palette level edit: the number rounded and brought into 500..2000.
std::int32_t MonitorPaletteLevel(const std::string& text);

// round(255 * 0.5^(1/gamma)), within 0..255 before the bar clamps it.
int GammaBarPosition(double gamma);
// The gamma a bar position stands for: ln 0.5 / ln(position / 255).
double GammaFromBar(int position);
// round(min(99, 10 ln FB)); 1 when FB <= 0.
int BrightnessBarPosition(double fieldBrightness);
// exp(position / 10).
double BrightnessFromBar(int position);
// round(1000 * FR).
int FlareBarPosition(double flareRatio);
double FlareFromBar(int position);

// The palette choices and the levels they put into the edit.
struct PaletteChoice {
    const char* text;
    std::int32_t level;
};
inline constexpr std::array<PaletteChoice, 5> kPaletteChoices{{{"Default (1200)", 1200},
                                                               {"Quick (500)", 500},
                                                               {"Normal (1000)", 1000},
                                                               {"Good (1500)", 1500},
                                                               {"Hi-Quality (2000)", 2000}}};

// The name "Add Current to List" proposes, and whether the entry replaces
// the selected one. `selected` is the selected item (-1 for none); the first
// item is never offered for replacing.
std::string ProposedMonitorName(int itemCount, int selected, const std::string& selectedText);
// The section index a new entry named `name` goes to.
int MonitorEntrySection(const std::string& name, int itemCount, int selected, const std::string& selectedText);

}  // namespace nj4
