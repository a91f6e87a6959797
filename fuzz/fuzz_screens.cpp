// Screen files in the data folder, as one driver runs several jobs over
// them: the first bytes choose the jobs (dither method, ink set, dot style,
// row width, noise), then come the nine screen files (the custom screen and
// one per ink channel): a name byte, a width and a height byte (0 makes a
// damaged file, refused) and threshold bytes repeated from the rest.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/halftone/halftone_state.h"
#include "Drivers/halftone/screen_source.h"
#include "Drivers/printengine/print_engine_generic.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kJobBytes = 5;
constexpr std::size_t kFileHeaderBytes = 3;
constexpr int kScreenFiles = 1 + nj4::kInkChannels;
constexpr std::int32_t kWidths[] = {67, 64, 1, 3, 129, 200};
constexpr int kJobsPerInput = 3;
constexpr int kRowsPerJob = 4;

std::uint8_t At(const std::uint8_t* data, std::size_t size, std::size_t i) { return i < size ? data[i] : 0; }

void WriteScreenFiles(const std::filesystem::path& folder, const std::uint8_t* data, std::size_t size) {
    const std::size_t thresholdsFrom = kJobBytes + kScreenFiles * kFileHeaderBytes;
    for (int f = 0; f < kScreenFiles; ++f) {
        const std::size_t h = kJobBytes + std::size_t(f) * kFileHeaderBytes;
        nj4::ScreenMatrix m;
        m.Name = std::string(At(data, size, h) % 20, 'n');
        m.Width = At(data, size, h + 1);
        m.Height = At(data, size, h + 2);
        m.Thresholds.resize(65536);
        for (std::size_t i = 0; i < m.Thresholds.size(); ++i)
            m.Thresholds[i] = size > thresholdsFrom ? data[thresholdsFrom + (i * 7 + f) % (size - thresholdsFrom)]
                                                    : std::uint8_t(i * 31 + f);
        auto record = nj4::SerializeScreenMatrix(m);
        if (m.Width == 0 || m.Height == 0) record.resize(record.size() / 2);  // damaged file
        const std::string name = f == 0 ? "Novajet_4.dmx" : "Novajet_4_" + std::to_string(f - 1) + ".dmx";
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = nj4::fuzz::ScratchFolder() / "screens";
    std::filesystem::create_directories(folder);
    WriteScreenFiles(folder, data, size);
    nj4::ScreenFileSearch where;
    where.DataDir = folder.string() + "/";
    auto hs = std::make_unique<nj4::HalftoneState>();
    for (int job = 0; job < kJobsPerInput; ++job) {
        const int mode = 1 + (At(data, size, 0) + job) % 5;
        const int inkSet = At(data, size, 1) % 6;
        const int dotStyle = At(data, size, 2) % 6;
        const std::int32_t width = kWidths[(At(data, size, 3) + job) % std::size(kWidths)];
        nj4::LoadScreenSource(*hs, mode, where);
        nj4::TPrintEngine_Generic e(*hs);  // halftones only; the stream is the decoder's target
        e.DotStyle = dotStyle;
        e.SetInkSet(inkSet);
        e.DotMode = dotStyle >= 3 ? 2 : 1;
        e.SetHalftoneMode(mode);
        nj4::SetNoise(*hs, At(data, size, 4) % 129);
        e.AllocChannelRows(e.InkCount, e.DotMode, false, width);
        e.SetupChannels();
        e.SetScreenAngles({0, 15, 45, 75, 30, 60, 90, 105});
        for (int r = 0; r < kRowsPerJob; ++r) {
            e.ClearChannelRows();
            for (int c = 0; c < e.InkCount; ++c)
                for (std::int32_t k = 0; k < width; ++k)
                    e.ChannelRowsPtr->Rows[c][k] = std::uint8_t(k * 13 + r * 29 + c * 50);
            e.PrintChannelRows(*e.ChannelRowsPtr);
            nj4::fuzz::Use(e.ChannelRowsPtr->Rows[0][0]);
        }
    }
    return 0;
}
