/*
 * Chooses the picture reader by the signature in the file's first eight bytes, so the file name's
 * extension plays no part.
 */
#include <cstring>
#include <fstream>

#include "picture_reader.h"

namespace nj4::pictures {

std::unique_ptr<PictureReader> OpenPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PictureError("cannot open the picture " + file.string());
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than eight bytes is not an error here; the count read decides which
    // signatures may be compared.
    const auto got = in.gcount();
    if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return OpenPng(file);
    if (got >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0)) return OpenTiff(file);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return OpenJpeg(file);
    if (got >= 2 && head[0] == 'P' && (head[1] == '5' || head[1] == '6' || head[1] == '7')) return OpenPnm(file);
    throw PictureError(file.string() + " is not a PNG, TIFF, JPEG or binary PNM/PAM picture");
}

}  // namespace nj4::pictures
