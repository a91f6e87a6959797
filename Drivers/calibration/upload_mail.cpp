/*
 * Composes the upload mail as one MIME text, writes it to a file in the temporary folder and then
 * offers the same message to a mail program. The two results are independent: the opener gets the
 * subject, body and attachment path rather than the written file, so the mail file remains even
 * when no program starts.
 */
#include "Drivers/calibration/upload_mail.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Drivers/calibration/profile_data_file.h"
#include "platform/base64.h"
#include "platform/ini.h"
#include "platform/shell.h"

namespace nj4::calibration {

namespace {

// Delimiter lines put two dashes before this string and the closing one adds two after it, as MIME
// requires. No line of the body may look like such a delimiter.
constexpr const char* kBoundary = "----=_NextPart_000_003F_01C0433F.CFDDE3C0";
constexpr int kAttachmentBytesPerLine = 45;  // 60 characters
constexpr const char* kServiceSection = "Profile Service";

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the colon-separated entries. For the last one, end is the string's size, so from becomes
// size + 1 and the loop stops. An unset PATH and empty entries match nothing.
bool programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, end - from)) / name;
        if (end > from && ::access(candidate.c_str(), X_OK) == 0) return true;
        from = end + 1;
    }
    return false;
}

}  // namespace

ProfileService loadProfileService(const std::filesystem::path& userFolder) {
    const platform::IniFile ini(userFolder / "ProfileService.ini");
    ProfileService s;
    // The struct's own defaults serve as fallbacks, so they are stated only in the header.
    s.postalAddress = ini.readString(kServiceSection, "PostalAddress", s.postalAddress);
    s.mailSender = ini.readString(kServiceSection, "MailSender", s.mailSender);
    s.uploadAddress = ini.readString(kServiceSection, "UploadAddress", s.uploadAddress);
    s.serviceEmail = ini.readString(kServiceSection, "ServiceEmail", s.serviceEmail);
    return s;
}

std::string uploadMailText(const std::string& sender, const std::string& uploadAddress, const std::string& body,
                           const std::string& attachmentName, std::span<const std::uint8_t> attachment) {
    const std::string boundaryLine = std::string("--") + kBoundary;
    const std::vector<std::string> lines = {
        "From: " + sender,
        "To: <" + uploadAddress + ">",
        "Subject: Profile Upload " + sender,
        "Date: ",
        "MIME-Version: 1.0",
        "Content-Type: multipart/mixed;",
        std::string("\tboundary=\"") + kBoundary + "\"",
        "X-Priority: 3",
        "X-MSMail-Priority: Normal",
        "X-Unsent: 1",
        "X-MimeOLE: Produced By Microsoft MimeOLE V5.00.2615.200",
        "",
        "This is a multi-part message in MIME format.",
        "",
        boundaryLine,
        "Content-Type: text/plain;",
        "\tcharset=\"iso-8859-1\"",
        "Content-Transfer-Encoding: 7bit",
        "",
        body,
        "",
        boundaryLine,
        "Content-Type: application/octet-stream;",
        "\tname=\"" + attachmentName + "\"",
        "Content-Transfer-Encoding: base64",
        "Content-Disposition: attachment;",
        "\tfilename=\"" + attachmentName + "\"",
        "",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r";
    text += platform::base64Encode(attachment, kAttachmentBytesPerLine, "\r\n");
    // An empty attachment has no last base64 line to end.
    if (!attachment.empty()) text += "\r\n";
    text += "\r" + boundaryLine + "--";
    return text;
}

bool openMailWithXdgEmail(const std::string& subject, const std::string& body, const std::filesystem::path& attachment,
                          const std::string& recipient) {
    // Checked first, so a missing program gives false without an attempt to start it.
    if (!programOnPath("xdg-email")) return false;
    return platform::startProgram(
               "xdg-email", {"--subject", subject, "--body", body, "--attach", attachment.string(), recipient}) > 0;
}

UploadMailResult WriteUploadMail(const ProfileService& service, const std::string& body,
                                 const std::filesystem::path& attachment, const std::filesystem::path& tempFolder,
                                 const MailOpener& open) {
    // Read before anything is deleted: an unreadable attachment throws while an earlier mail file
    // is still in place.
    const auto bytes = readBytes(attachment);
    UploadMailResult result{tempFolder / kMailFileName, false};
    std::error_code ignored;
    // The error code overload does not throw on a failed removal, and having no earlier file is
    // normal.
    std::filesystem::remove(result.mailFile, ignored);
    const std::string text =
        uploadMailText(service.mailSender, service.uploadAddress, body, attachment.filename().string(), bytes);
    writeWholeFile(result.mailFile, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // An empty opener leaves opened false, with the mail written all the same.
    result.opened = open && open("Profile Upload " + service.mailSender, body, attachment, service.uploadAddress);
    return result;
}

}  // namespace nj4::calibration
