// The profile sheets' records and files on a fixed request: the labelled
// lines, the data file and its name, the information file and the upload
// mail.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Drivers/calibration/patch_description.h"
#include "Drivers/calibration/profile_data_file.h"
#include "Drivers/calibration/profile_request.h"
#include "Drivers/calibration/upload_mail.h"
#include "platform/base64.h"
#include "temp_home.h"

namespace nj4::calibration {
namespace {

using F = RequestField;

// The request that most tests below share. The preset fills in the printer model, printer type,
// resolution and ink set, and the calls here add the customer's side. The field labelled MC is
// left unset, so the line tests also see a label with nothing after it. The expected strings
// further down repeat these texts, so a change here has to be carried into them.
ProfileRequest FixedRequest() {
    ProfileRequest r = ProfileRequest::preset("CMYK");
    r.set(F::BusinessName, "Harbour Signs Ltd");
    r.set(F::Contact, "Ann Weller");
    r.set(F::Street, "12 Quay Street");
    r.set(F::City, "Portmere, Westshire");
    r.set(F::CountryZip, "Ostrand 4410");
    r.set(F::Phone, "+1 555 0100");
    r.set(F::Email, "ann@harbour.example");
    r.set(F::InkType, "Dye");
    r.set(F::MediaType, "Coated paper");
    r.set(F::InkMaker, "Inkworks");
    // 72 characters, so the record, the column lines and the placed lines all have to show the
    // same 40-character cut.
    r.set(F::MediaDescription, "A description that is far longer than the forty characters a field holds");
    return r;
}

// Turns file bytes into a string, so that a test can take a substring and a failed comparison
// prints readable text.
std::string Bytes(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(ProfileSheets, RequestRecordLayout) {
    const ProfileRequest r = FixedRequest();
    // 861 is 21 slots of 41 bytes, a length byte followed by room for 40 characters. Slot n
    // therefore starts at 41 * n, and a field added or widened moves the ones behind it.
    ASSERT_EQ(r.bytes().size(), 861u);
    EXPECT_EQ(r.bytes()[0], 17);  // "Harbour Signs Ltd"
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes()[1]), 17), "Harbour Signs Ltd");
    EXPECT_EQ(r.bytes()[328], 34);  // printer model at 41 * 8
    EXPECT_EQ(r.get(F::PrinterModel), "Encad Novajet 4 Series Driver V2.0");
    EXPECT_EQ(r.get(F::PrinterType), "Novajet_4");
    EXPECT_EQ(r.get(F::Resolution), "CUSTOM");
    EXPECT_EQ(r.get(F::InkSet), "CMYK");
    EXPECT_EQ(r.get(F::MediaDescription), "A description that is far longer than th");  // cut to 40
    // Goes through the raw record and back, so reading has to find the fields at the same offsets
    // as writing.
    EXPECT_EQ(ProfileRequest::fromBytes(r.bytes()).get(F::Email), "ann@harbour.example");
}

TEST(ProfileSheets, TwoColumnLines) {
    const auto lines = requestColumnLines(FixedRequest());
    ASSERT_EQ(lines.size(), 10u);
    // Two columns of 43 characters make 86. A column is a three-character label such as "PM:" plus
    // the 40 characters a field can hold, so even a full field doesn't push the right column out
    // of place.
    for (const auto& l : lines) EXPECT_EQ(l.size(), 86u) << l;
    // Pads one expected column with spaces to its 43 characters.
    auto column = [](std::string s) {
        s.resize(43, ' ');
        return s;
    };
    EXPECT_EQ(lines[0], column("PM:Encad Novajet 4 Series Driver V2.0") + column("IT:Dye"));
    EXPECT_EQ(lines[1], column("PT:Novajet_4") + column("MT:Coated paper"));
    EXPECT_EQ(lines[2], column("BN:Harbour Signs Ltd") + column("IM:Inkworks"));
    // A2 has no partner on the right, yet the line is still filled with 43 spaces to keep the
    // common length of 86.
    EXPECT_EQ(lines[5], column("A2:Portmere, Westshire") + std::string(43, ' '));
    // The right half needs no padding here: "MD:" and the 40 characters left of the description
    // already make 43.
    EXPECT_EQ(lines[7], column("PH:+1 555 0100") + "MD:A description that is far longer than th");
    EXPECT_EQ(lines[9], column("EM:ann@harbour.example") + column("MC:"));
}

TEST(ProfileSheets, PositionedLines) {
    // The last argument is the distance between lines: row n sits at y = 900 + 16 * n. The left
    // column starts at x = 4 and the right one at x = 400. A first row with BP and RS comes before
    // the rows known from the two-column lines.
    const auto placed = requestPlacedLines(FixedRequest(), "Glossy.icc", 16);
    ASSERT_GE(placed.size(), 2u);
    EXPECT_EQ(placed[0].x, 4);
    EXPECT_EQ(placed[0].y, 900);
    EXPECT_EQ(placed[0].text, "BP:Glossy.icc");
    EXPECT_EQ(placed[1].x, 400);
    EXPECT_EQ(placed[1].text, "RS:CUSTOM");
    // "A2:" has no right column; eleven lines in all.
    std::size_t a2 = 0;
    while (a2 < placed.size() && placed[a2].text.rfind("A2:", 0) != 0) ++a2;
    // If no A2 entry exists, the search above ends at placed.size(), and this check stops the test
    // before the entries are indexed.
    ASSERT_LT(a2 + 1, placed.size());
    EXPECT_EQ(placed[a2].y, 900 + 6 * 16);
    // The entry following A2 is back at the left edge, which shows that no empty right-hand entry
    // was placed for it.
    EXPECT_EQ(placed[a2 + 1].x, 4);
    EXPECT_EQ(placed.back().text, "MC:");
    EXPECT_EQ(placed.back().y, 900 + 10 * 16);
}

TEST(ProfileSheets, DataFileAndItsName) {
    // The pattern i * 7 wraps at 256 and takes 256 different values before repeating, so settings
    // copied from a slightly wrong offset do not compare equal.
    std::vector<std::uint8_t> settings(2248);
    for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = std::uint8_t(i * 7);
    const auto bytes = dataFileBytes(FixedRequest(), settings);
    // The request record of 861 bytes comes first, then the 2248 bytes of settings: 3109 together.
    ASSERT_EQ(bytes.size(), 3109u);
    EXPECT_TRUE(std::equal(settings.begin(), settings.end(), bytes.begin() + 861));
    // The checksum: h = h * 131 + b, 32-bit wrap.
    EXPECT_EQ(dataChecksum(std::vector<std::uint8_t>{1, 2}), 131u + 2u);
    // The running values are 255, 33660, 4409715 and 577672920; the fifth step passes 32 bits.
    // Eight bytes thus prove the wrap, which the two-byte case above never reaches.
    EXPECT_EQ(dataChecksum(std::vector<std::uint8_t>(8, 255)), 0x13A1E130u);
    const std::string name = dataFileName(bytes);
    EXPECT_EQ(name, dataFileName(dataFileBytes(FixedRequest(), settings)));  // same request, same name
    // Nine characters of printer type, eight hex digits and four for ".tmp".
    ASSERT_EQ(name.size(), 21u);
    EXPECT_EQ(name.substr(0, 9), "Novajet_4");
    EXPECT_EQ(name.substr(17), ".tmp");
    // Eight digits and the terminating zero. The %08X format keeps leading zeros, so the digits
    // fill the same eight places whatever the checksum is.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", unsigned(dataChecksum(bytes)));
    EXPECT_EQ(name.substr(9, 8), hex);
    // The information file takes over the data file's name without its four-character extension,
    // so the two can be matched by name.
    EXPECT_EQ(informationFileName(name), "ProfileInfo_" + name.substr(0, 17) + ".BIN");

    test::TempDir dir;
    writeWholeFile(dir / name, bytes);
    const DataFileContents back = readDataFile(dir / name);
    EXPECT_EQ(back.request.get(F::BusinessName), "Harbour Signs Ltd");
    EXPECT_EQ(back.settings, settings);
    // Nine bytes cannot hold even the request record, and reading has to fail with an exception
    // instead of returning a partly filled result.
    std::ofstream(dir / "short.tmp") << "too short";
    EXPECT_THROW(readDataFile(dir / "short.tmp"), std::runtime_error);
}

TEST(ProfileSheets, InformationFileEndsEveryLineWithCrLf) {
    const std::vector<std::uint8_t> data(3109, 'x');
    // The text mixes the three cases: a bare LF, a line that already has CR LF, and a last line
    // with no ending. The CR LF must not be doubled, and the last line has to gain one.
    const auto bytes = informationFileBytes(data, "[Search Info]\nProfile_Catagory=TRC\r\n[Curves]\nK=0,255");
    // Must come before the substr below, which throws when its start lies beyond the end of the
    // string.
    ASSERT_GT(bytes.size(), 3109u);
    EXPECT_EQ(Bytes(bytes).substr(3109), "[Search Info]\r\nProfile_Catagory=TRC\r\n[Curves]\r\nK=0,255\r\n");
}

TEST(ProfileSheets, uploadMailText) {
    std::vector<std::uint8_t> attachment(3109);
    for (std::size_t i = 0; i < attachment.size(); ++i) attachment[i] = std::uint8_t(i);
    const std::string text = uploadMailText("\"Ostrand Corporation\" <s@example>", "up@example", "line 1\r\nline 2\r\n",
                                            "ProfileInfo_x.BIN", attachment);
    const std::string head =
        "From: \"Ostrand Corporation\" <s@example>\r"
        "To: <up@example>\r"
        "Subject: Profile Upload \"Ostrand Corporation\" <s@example>\r"
        "Date: \r"
        "MIME-Version: 1.0\r"
        "Content-Type: multipart/mixed;\r"
        "\tboundary=\"----=_NextPart_000_003F_01C0433F.CFDDE3C0\"\r"
        "X-Priority: 3\r"
        "X-MSMail-Priority: Normal\r"
        "X-Unsent: 1\r"
        "X-MimeOLE: Produced By Microsoft MimeOLE V5.00.2615.200\r"
        "\r"
        "This is a multi-part message in MIME format.\r"
        "\r"
        "------=_NextPart_000_003F_01C0433F.CFDDE3C0\r"
        "Content-Type: text/plain;\r"
        "\tcharset=\"iso-8859-1\"\r"
        "Content-Transfer-Encoding: 7bit\r"
        "\r"
        "line 1\r\nline 2\r\n\r"
        "\r"
        "------=_NextPart_000_003F_01C0433F.CFDDE3C0\r"
        "Content-Type: application/octet-stream;\r"
        "\tname=\"ProfileInfo_x.BIN\"\r"
        "Content-Transfer-Encoding: base64\r"
        "Content-Disposition: attachment;\r"
        "\tfilename=\"ProfileInfo_x.BIN\"\r"
        "\r";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "\r\n\r------=_NextPart_000_003F_01C0433F.CFDDE3C0--";
    ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
    // What remains between the checked head and tail is the base64 text with its line breaks.
    const std::string body = text.substr(head.size(), text.size() - head.size() - tail.size());
    // 3109 bytes: 69 lines of 60 characters and one of 8 ending in "==".
    std::vector<std::string> lines;
    // The last line has no CR LF behind it: find then returns npos, min turns that into the body's
    // end, and end + 2 leaves the loop. A trailing CR LF in the body would add an empty 71st line
    // and fail the count below.
    for (std::size_t from = 0; from <= body.size();) {
        const std::size_t end = std::min(body.find("\r\n", from), body.size());
        lines.push_back(body.substr(from, end - from));
        from = end + 2;
    }
    // 60 characters carry 45 bytes, so 69 lines hold 3105 bytes. The remaining 4 bytes need two
    // groups of four characters, the second holding a single byte and therefore padded with "==".
    ASSERT_EQ(lines.size(), 70u);
    for (int i = 0; i < 69; ++i) EXPECT_EQ(lines[i].size(), 60u) << i;
    EXPECT_EQ(lines[69].size(), 8u);
    EXPECT_EQ(lines[69].substr(6), "==");
    // The line breaks are still in the body, so this also relies on the decoder passing over them.
    EXPECT_EQ(platform::base64Decode(body), attachment);
}

TEST(ProfileSheets, WriteUploadMailReplacesTheFileAndOpensIt) {
    test::TempDir dir;
    const auto attachment = dir / "ProfileInfo_N.BIN";
    std::ofstream(attachment, std::ios::binary) << "abc";
    // A mail already stands under the name that will be used. The comparison of the whole text
    // further down fails if the new mail is appended to it.
    std::ofstream(dir / "mimedata.eml") << "an older mail that is much longer than the new one";
    ProfileService service;
    std::vector<std::string> calls;
    // The callback takes the place of the mail program: it records what it would be handed, and
    // its return value becomes result.opened.
    const auto result = WriteUploadMail(
        service, "body\r\n", attachment, dir.path(),
        [&](const std::string& subject, const std::string&, const std::filesystem::path& file, const std::string& to) {
            calls.push_back(subject + "|" + file.filename().string() + "|" + to);
            return true;
        });
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.mailFile, dir / "mimedata.eml");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "Profile Upload " + service.mailSender + "|ProfileInfo_N.BIN|" + service.uploadAddress);
    // Binary mode keeps the CR LF pairs as they are on disk, which the exact comparison needs.
    std::ifstream in(result.mailFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, uploadMailText(service.mailSender, service.uploadAddress, "body\r\n", "ProfileInfo_N.BIN",
                                   std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // No mail program: the file stays, nothing opened.
    const auto kept = WriteUploadMail(service, "body\r\n", attachment, dir.path(), [](auto&&...) { return false; });
    EXPECT_FALSE(kept.opened);
    EXPECT_TRUE(std::filesystem::exists(kept.mailFile));
    // The attachment has to exist; a missing one is an exception, not a mail without content. No
    // callback is passed here, so the default opener would apply if the call went on.
    EXPECT_THROW(WriteUploadMail(service, "", dir / "missing.BIN", dir.path()), std::runtime_error);
}

TEST(ProfileSheets, ProfileServiceSettings) {
    test::TempDir dir;
    // A folder without the settings file yields the built-in values and no error.
    EXPECT_EQ(loadProfileService(dir.path()).uploadAddress, ProfileService{}.uploadAddress);
    std::ofstream(dir / "ProfileService.ini") << "[Profile Service]\nPostalAddress=1 Main Road\nServiceEmail=p@x\n";
    // Reads the same folder again now that the file exists; a result remembered from the first
    // call would fail here. Keys the file does not name, such as the mail sender, keep their
    // built-in value.
    const ProfileService s = loadProfileService(dir.path());
    EXPECT_EQ(s.postalAddress, "1 Main Road");
    EXPECT_EQ(s.serviceEmail, "p@x");
    EXPECT_EQ(s.mailSender, ProfileService{}.mailSender);
}

TEST(PatchDescription, FieldsAndRowsPerInkCode) {
    // Rows are letters and columns count from 1. After Z the letters double, so row 26 is AA.
    EXPECT_EQ(sampleLocation(0, 0), "A1");
    EXPECT_EQ(sampleLocation(11, 17), "L18");
    EXPECT_EQ(sampleLocation(26, 0), "AA1");
    // For the small codes, bit n selects ink n: 14 = 2 + 4 + 8 gives inks 1, 2 and 3. Code 0 gives
    // the same three, and places without an ink are filled with -1. Code 119 does not follow the
    // bits, since those would name 0, 1, 2, 4, 5 and 6.
    EXPECT_EQ(inksOfCode(14), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inksOfCode(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inksOfCode(1), (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(inksOfCode(21), (std::vector<int>{0, 2, 4}));  // K, M, O
    EXPECT_EQ(inksOfCode(64 + 55), (std::vector<int>{5, 6, 7}));

    // Six levels for three inks make 216 patches with amounts 20 percent apart. The first amount
    // changes fastest, so sample 2 already has C at 20. With 18 patches in a row, sample 216 falls
    // on row 12, column 18: L18.
    const auto places = patchPlaces(0, 6, 14, PatchLayout::Cube6);
    const std::string text = patchDescription(places, 14, PatchLayout::Cube6);
    EXPECT_NE(text.find("SAMPLE_ID SAMPLE_LOC CMYK_C CMYK_M CMYK_Y CMYK_K\n"), std::string::npos) << text;
    EXPECT_NE(text.find("NUMBER_OF_SETS 216\n"), std::string::npos);
    EXPECT_NE(text.find("\n1 A1 0.000 0.000 0.000 0.000\n"), std::string::npos);
    EXPECT_NE(text.find("\n2 A2 20.000 0.000 0.000 0.000\n"), std::string::npos);
    EXPECT_NE(text.find("\n216 L18 100.000 100.000 100.000 0.000\nEND_DATA\n"), std::string::npos);

    // Code 21 assigns the amounts to K, M and O, while the table keeps its own order C, M, Y, K,
    // O. The fifth patch, with the first amount at its top level, therefore shows 100 in the
    // fourth ink column.
    const std::string five = patchDescription(patchPlaces(0, 6, 21, PatchLayout::Cube5), 21, PatchLayout::Cube5);
    EXPECT_NE(five.find("SAMPLE_ID SAMPLE_LOC CMYKO_C CMYKO_M CMYKO_Y CMYKO_K CMYKO_O\n"), std::string::npos);
    EXPECT_NE(five.find("NUMBER_OF_SETS 125\n"), std::string::npos);                      // the empty squares left out
    EXPECT_NE(five.find("\n5 A5 0.000 0.000 0.000 100.000 0.000\n"), std::string::npos);  // a0 = K
}

}  // namespace
}  // namespace nj4::calibration
