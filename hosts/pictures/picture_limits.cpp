/*
 * Rejects a picture whose header claims unusable sides or more pixel data than the file could
 * yield.
 */
#include "picture_limits.h"

#include <string>

#include "novajet4/setting_ranges.h"

namespace nj4::pictures {

void CheckPictureSize(const std::filesystem::path& file, const PictureInfo& info, std::int64_t rows,
                      std::uintmax_t dataBytes, double bytesPerFileByte) {
    auto fail = [&](const std::string& why) { throw PictureError(file.string() + ": " + why); };
    const std::string size = std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels";
    if (info.width <= 0 || info.height <= 0) fail("no picture size");
    if (info.width > kMaxPictureSide || info.height > kMaxPictureSide)
        fail("the header claims " + size + "; the printer takes at most " + std::to_string(kMaxPictureSide) +
             " a side");
    // Multiplied as doubles, because integer products could overflow.
    const double pixelBytes = double(info.width) * double(rows) * double(info.channels);
    // A ratio of 0 skips this test. At ratio 1, 10 rows of 100 pixels with 3 channels need 3000
    // bytes, so 2999 are refused.
    if (bytesPerFileByte > 0 && pixelBytes > double(dataBytes) * bytesPerFileByte)
        fail("the header claims " + size + " but the file holds only " + std::to_string(dataBytes) + " bytes of data");
}

}  // namespace nj4::pictures
