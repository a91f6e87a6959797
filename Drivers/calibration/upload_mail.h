// The profile upload mail: "mimedata.eml", an unsent MIME message with the
// sheet's header text and the profile information file attached, opened in
// the user's mail program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace nj4::calibration {

inline constexpr const char* kMailFileName = "mimedata.eml";

// Where the sheets and the mail go; read from "ProfileService.ini" in the
// per-user folder (section "Profile Service"), with these defaults.
struct ProfileService {
    std::string postalAddress = "Profile Service, PO Box 100, Ostrand";
    std::string mailSender = "\"Ostrand Corporation\" <profiles@ostrand.invalid>";
    std::string uploadAddress = "upload@ostrand.invalid";
    std::string serviceEmail = "profiles@ostrand.invalid";
};
ProfileService loadProfileService(const std::filesystem::path& userFolder);

// The text of the mail: header lines ended by a single CR, the body, the
// attachment in base64 (60 characters, CR LF per line) and the closing
// boundary without a line end.
std::string uploadMailText(const std::string& sender, const std::string& uploadAddress, const std::string& body,
                           const std::string& attachmentName, std::span<const std::uint8_t> attachment);

// Starts the mail program for a message; false when none could be started.
// Arguments: subject, body, attachment path, recipient.
using MailOpener =
    std::function<bool(const std::string&, const std::string&, const std::filesystem::path&, const std::string&)>;
// xdg-email --subject S --body B --attach FILE ADDRESS, without waiting.
bool openMailWithXdgEmail(const std::string& subject, const std::string& body, const std::filesystem::path& attachment,
                          const std::string& recipient);

struct UploadMailResult {
    std::filesystem::path mailFile;  // the .eml written
    bool opened = false;             // a mail program was started
};

// Deletes and writes "mimedata.eml" in `tempFolder`, then opens the message
// in the mail program. Throws std::runtime_error when the attachment or the
// mail file cannot be read or written.
UploadMailResult WriteUploadMail(const ProfileService& service, const std::string& body,
                                 const std::filesystem::path& attachment, const std::filesystem::path& tempFolder,
                                 const MailOpener& open = openMailWithXdgEmail);

}  // namespace nj4::calibration
