// What one row of the threshold screen reads, with the screen phase as it
// runs along the row: shared by the scalar pixel step and the vector path.
#pragma once

#include <cstdint>

namespace nj4 {

namespace screen {

// A value above this never prints a dot.
constexpr std::int32_t kNoDotValue = 253;
// Stands in for such values so that value + noise always exceeds the
// threshold, with level 1 so that the result is 0.
constexpr std::int32_t kNeverValue = 1000;
// Marks such values in the byte table (real values stop at kNoDotValue).
constexpr std::uint8_t kNeverByte = 255;
constexpr int kLevelBits = 8;
constexpr int kNoiseSize = 256;
// Longest run of pixels the vector path reads noise for from one start.
constexpr int kNoiseRun = 256;
constexpr std::uint32_t kPhaseValues = 65536;
// Noise the 16-bit vector arithmetic takes (value + noise stays in range).
constexpr std::int32_t kMaxRunNoise = 16384;

struct ScreenWalk {
    std::int32_t valueLevel[256];  // value << 8 | level per input, one lookup gives both
    std::uint8_t value[256];       // the same as bytes (kNeverByte for no dot) ...
    std::uint8_t level[256];       // ... and the level's low byte
    std::int32_t whiteFrom;        // every input from this one on prints no dot
    const std::int32_t* noise;     // the noise table
    // The same repeated as 16-bit values, so that a run starting at any
    // noise index reads it without wrapping; only when every value fits.
    std::int16_t noiseRun[kNoiseSize + kNoiseRun];
    bool noiseFits;
    const std::uint16_t* column;  // (x >> 16) mod width, times 256
    const std::uint16_t* rowOf;   // (y >> 16) mod height
    const std::uint8_t* matrix;
    std::uint32_t matrixWidth, matrixHeight;
    std::uint32_t x, y, dx, dy;
    std::uint32_t n;  // noise index of the next pixel

    std::uint8_t pixel(std::uint8_t g) {
        const std::int32_t vl = valueLevel[g];
        x += dx;
        y -= dy;
        const std::int32_t threshold = matrix[column[x >> 16] + rowOf[y >> 16]];
        const std::int32_t lighter = (vl >> kLevelBits) + noise[n] > threshold;
        n = (n + 1) % kNoiseSize;
        return static_cast<std::uint8_t>((vl & 0xFF) - lighter);
    }
};

// Screens pixels from the start of the row with the vector path where it
// applies (AVX2 present, noise within kMaxRunNoise) and returns how many it
// did; the walk is left at the next pixel.
std::int32_t ScreenVectorPixels(ScreenWalk& w, std::uint8_t* row, std::int32_t width);

}  // namespace screen

}  // namespace nj4
