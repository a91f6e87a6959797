/*
 * Builds, names, reads and writes the binary files that link the two profile sheets. A data file
 * is a fixed-size request followed by a fixed-size settings record, with no header or length
 * field, so both sizes are part of the format. An information file starts with the same bytes and
 * carries the text after them.
 */
#include "Drivers/calibration/profile_data_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/atomic_file.h"

namespace nj4::calibration {

// The weight of a byte depends on its position: bytes 1, 2 give 1 * 131 + 2 = 133, bytes 2, 1 give
// 263. Equal contents therefore give equal file names.
std::uint32_t dataChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 0;
    for (std::uint8_t b : bytes) h = h * 131u + b;
    return h;
}

std::vector<std::uint8_t> dataFileBytes(const ProfileRequest& request, std::span<const std::uint8_t> settings) {
    if (settings.size() != kSettingsRecordSize)
        throw std::invalid_argument("the settings record has " + std::to_string(settings.size()) + " bytes, not 2248");
    std::vector<std::uint8_t> bytes(request.bytes().begin(), request.bytes().end());
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    return bytes;
}

std::string dataFileName(std::span<const std::uint8_t> dataFileBytes) {
    char name[32];
    std::snprintf(name, sizeof name, "Novajet_4%08X.tmp", unsigned(dataChecksum(dataFileBytes)));
    return name;
}

DataFileContents readDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::vector<char> bytes(kDataFileSize);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // gcount tells how much arrived, so a short file is refused here; bytes past the first 3109
    // are ignored.
    if (in.gcount() != std::streamsize(kDataFileSize))
        throw std::runtime_error(file.string() + ": shorter than a profile data file (3109 bytes)");
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return {ProfileRequest::fromBytes({p, kProfileRequestSize}),
            std::vector<std::uint8_t>(p + kProfileRequestSize, p + kDataFileSize)};
}

std::vector<std::uint8_t> informationFileBytes(std::span<const std::uint8_t> dataFileBytes,
                                               const std::string& toneReproductionText) {
    std::vector<std::uint8_t> bytes(dataFileBytes.begin(), dataFileBytes.end());
    std::size_t from = 0;
    while (from < toneReproductionText.size()) {
        std::size_t end = toneReproductionText.find('\n', from);
        if (end == std::string::npos) end = toneReproductionText.size();
        std::string line = toneReproductionText.substr(from, end - from);
        // Dropping a CR that is already there keeps CR LF input from ending up as CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
        // A final line feed leaves from at the size of the text and adds no blank line, while a
        // last line without one still gets CR LF.
        from = end + 1;
    }
    return bytes;
}

std::string informationFileName(const std::string& dataFileName) {
    return "ProfileInfo_" + std::filesystem::path(dataFileName).replace_extension(".BIN").string();
}

void writeWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    platform::writeFileAtomically(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace nj4::calibration
