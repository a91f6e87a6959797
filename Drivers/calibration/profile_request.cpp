/*
 * Keeps the request as one flat byte array and formats it for the sheets. A field has 41 bytes, a
 * count and then 40 characters, and set and get find it through offset, so the array can be saved
 * and loaded as it is. The two formatters share the column pairs: one pads the columns into single
 * strings, the other gives each column a position of its own.
 */
#include "Drivers/calibration/profile_request.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nj4::calibration {

namespace {

// Room for a three-character label and a full field: 3 + 40.
constexpr std::size_t kColumnWidth = 43;
constexpr std::int32_t kLeftX = 4, kRightX = 400, kTopY = 900;

using F = RequestField;

// Left and right field of each two-column line; InkSet marks an empty column.
constexpr std::pair<F, F> kColumnPairs[] = {
    {F::PrinterModel, F::InkType},  {F::PrinterType, F::MediaType},  {F::BusinessName, F::InkMaker},
    {F::Contact, F::InkBrand},      {F::Street, F::InkCode},         {F::City, F::InkSet},
    {F::CountryZip, F::MediaMaker}, {F::Phone, F::MediaDescription}, {F::Fax, F::MediaBrand},
    {F::Email, F::MediaCode},
};

// Contact, field 1, starts at byte 41; the last field, 20, starts at 820 and ends at 861.
std::size_t offset(F f) { return std::size_t(f) * (kRequestFieldCapacity + 1); }

std::string column(const std::string& text) {
    std::string s = text.substr(0, kColumnWidth);
    s.resize(kColumnWidth, ' ');
    return s;
}

std::string labelled(const ProfileRequest& r, F f) { return std::string(requestLabel(f)) + r.get(f); }

}  // namespace

void ProfileRequest::set(RequestField f, const std::string& text) {
    const std::size_t n = std::min(text.size(), kRequestFieldCapacity);
    std::uint8_t* p = bytes_.data() + offset(f);
    // Clearing the whole slot first removes the tail of a longer earlier text, so equal fields
    // give equal bytes and with them the same data file checksum.
    std::memset(p, 0, kRequestFieldCapacity + 1);
    p[0] = std::uint8_t(n);
    std::memcpy(p + 1, text.data(), n);
}

std::string ProfileRequest::get(RequestField f) const {
    const std::uint8_t* p = bytes_.data() + offset(f);
    // The count can come from a file through fromBytes; the limit keeps a count above 40 from
    // reading into the next field.
    return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], kRequestFieldCapacity));
}

ProfileRequest ProfileRequest::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kProfileRequestSize) throw std::invalid_argument("a profile request needs 861 bytes");
    ProfileRequest r;
    std::copy_n(bytes.begin(), kProfileRequestSize, r.bytes_.begin());
    return r;
}

ProfileRequest ProfileRequest::preset(const std::string& inkSetName) {
    ProfileRequest r;
    r.set(F::PrinterModel, kRequestPrinterModel);
    r.set(F::PrinterType, kRequestPrinterType);
    r.set(F::Resolution, kRequestResolution);
    r.set(F::InkSet, inkSetName);
    return r;
}

const char* requestLabel(RequestField f) {
    // Indexed by the value of the enum, so the order must follow RequestField.
    static constexpr const char* kLabels[kRequestFields] = {
        "BN:", "CN:", "A1:", "A2:", "CY:", "PH:", "FX:", "EM:", "PM:", "PT:", "RS:",
        "IT:", "",    "MT:", "IM:", "IB:", "IC:", "MM:", "MD:", "MB:", "MC:"};
    return kLabels[int(f)];
}

std::vector<std::string> requestColumnLines(const ProfileRequest& r) {
    std::vector<std::string> lines;
    for (const auto& [left, right] : kColumnPairs)
        lines.push_back(column(labelled(r, left)) + column(right == F::InkSet ? "" : labelled(r, right)));
    return lines;
}

std::vector<PlacedText> requestPlacedLines(const ProfileRequest& r, const std::string& profileFileName,
                                           std::int32_t lineHeight) {
    std::vector<PlacedText> placed;
    auto add = [&](int line, const std::string& left, const std::string& right) {
        const std::int32_t y = kTopY + line * lineHeight;
        placed.push_back({kLeftX, y, left.substr(0, kColumnWidth)});
        // An empty right column places nothing, but an empty field still shows its label.
        if (!right.empty()) placed.push_back({kRightX, y, right.substr(0, kColumnWidth)});
    };
    add(0, "BP:" + profileFileName, labelled(r, F::Resolution));
    int line = 1;
    for (const auto& [left, right] : kColumnPairs)
        add(line++, labelled(r, left), right == F::InkSet ? "" : labelled(r, right));
    return placed;
}

}  // namespace nj4::calibration
