// Binary PNM: P5 (grey), P6 (RGB) and PAM (P7) with a maximum value of 255.
#include <algorithm>
#include <cctype>
#include <fstream>

#include "picture_limits.h"
#include "picture_reader.h"

namespace nj4::pictures {

namespace {

// The constructor parses the text header word by word through token() and number(), and leaves the
// stream on the first pixel byte. From there readRow() copies rows in file order with no
// conversion, so the stream position is the only record of which row comes next.
class PnmReader : public PictureReader {
public:
    explicit PnmReader(const std::filesystem::path& file) : file_(file), in_(file, std::ios::binary) {
        if (!in_) throw PictureError("cannot open the picture " + file.string());
        const std::string magic = token();
        long maxval = 0;
        if (magic == "P5" || magic == "P6") {
            info_.width = number();
            info_.height = number();
            maxval = number();
            info_.channels = magic == "P5" ? 1 : 3;
            // token() leaves the blank that ended the number unread. Exactly one byte is taken,
            // because a pixel byte may itself have the value of a blank: after "P5 4 2 255" and a
            // newline, the pixels start at offset 11.
            in_.get();  // the one blank after the header
        } else if (magic == "P7") {
            for (std::string key = token(); key != "ENDHDR"; key = token()) {
                // token() is empty only at the end of the file, so this also ends the loop for a
                // truncated header.
                if (key.empty()) fail("header without ENDHDR");
                if (key == "WIDTH")
                    info_.width = number();
                else if (key == "HEIGHT")
                    info_.height = number();
                else if (key == "DEPTH")
                    info_.channels = number();
                else if (key == "MAXVAL")
                    maxval = number();
                else if (key == "TUPLTYPE")
                    token();
            }
            in_.get();
        } else {
            fail("not a binary PNM or PAM picture");
        }
        if (info_.channels < 1 || info_.channels > 4) fail("DEPTH must be 1 to 4");
        // A PAM header without MAXVAL leaves maxval at 0 and is refused here too.
        if (maxval != 255) fail("only 8 bits per channel (MAXVAL 255) are read");
        std::error_code ec;
        const std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
        // tellg() gives -1 once the stream has failed, which max() turns into 0.
        const auto header = static_cast<std::uintmax_t>(std::max<std::streamoff>(0, in_.tellg()));
        // The sizes are unsigned, so the comparison keeps the subtraction from wrapping. A 19-byte
        // file with an 11-byte header has 8 bytes of pixels.
        CheckPictureSize(file, info_, 1, ec || fileBytes < header ? 0 : fileBytes - header, kRawBytesPerFileByte);
        info_.format = "PNM";
    }

    void readRow(std::uint8_t* out) override {
        const std::streamsize n = std::streamsize(info_.width) * info_.channels;
        in_.read(reinterpret_cast<char*>(out), n);
        if (in_.gcount() != n) fail("the pixel data ends early");
    }

private:
    [[noreturn]] void fail(const std::string& why) const { throw PictureError(file_.string() + ": " + why); }

    // The next header word; "#" comments run to the end of the line.
    std::string token() {
        std::string t;
        int c = in_.get();
        while (c != EOF && (std::isspace(c) || c == '#')) {
            if (c == '#')
                while (c != EOF && c != '\n') c = in_.get();
            c = in_.get();
        }
        while (c != EOF && !std::isspace(c)) {
            t += static_cast<char>(c);
            c = in_.get();
        }
        // The blank is put back so that the constructor can consume exactly one after the last
        // header word.
        if (c != EOF) in_.unget();
        return t;
    }
    int number() {
        const std::string t = token();
        // Nine digits at most keep the value within int: 999999999 fits, and std::stoi cannot
        // overflow. Signs are refused as well.
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
            fail("bad header number '" + t + "'");
        return std::stoi(t);
    }

    std::filesystem::path file_;
    std::ifstream in_;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPnm(const std::filesystem::path& file) { return std::make_unique<PnmReader>(file); }

}  // namespace nj4::pictures
