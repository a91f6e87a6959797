/*
 * Creates build identifiers, keeps them in a fixed field of the ink table header, reads them back
 * from header or profile, and compares them. An empty string means "no identifier" throughout, and
 * CheckSameBuild accepts it on either side.
 */
#include "Drivers/Gamut/profile/profile_build_id.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "Drivers/Gamut/profile_keys.h"

namespace nj4 {

namespace {

constexpr char kHeaderKey[] = "BUILD_ID=";

}  // namespace

std::string NewBuildId() {
    std::random_device random;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The process id is shifted into the top 16 bits and the clock mostly varies the lower ones,
    // so both add variation to the 64 random bits.
    const std::uint64_t id = (std::uint64_t(random()) << 32 | random()) ^ now ^ (std::uint64_t(::getpid()) << 48);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

// The header must reach at least byte 104 (72 + 32), as the size is not checked here. Clearing the
// field first removes a longer earlier entry, and copying at most 31 bytes keeps a closing zero.
// Key and digits take 9 + 16 = 25 bytes.
void PutInkTableBuildId(std::span<std::uint8_t> header, const std::string& id) {
    const std::string field = kHeaderKey + id;
    std::uint8_t* at = header.data() + kInkHeaderBuildIdOffset;
    std::fill_n(at, kInkHeaderBuildIdSize, 0);
    std::memcpy(at, field.data(), std::min(field.size(), kInkHeaderBuildIdSize - 1));
}

std::string InkTableBuildId(std::span<const std::uint8_t> header) {
    if (header.size() < kInkHeaderBuildIdOffset + kInkHeaderBuildIdSize) return {};
    const char* at = reinterpret_cast<const char*>(header.data() + kInkHeaderBuildIdOffset);
    // strnlen bounds the read to the field even when no zero byte ends it.
    const std::string field(at, strnlen(at, kInkHeaderBuildIdSize));
    if (field.rfind(kHeaderKey, 0) != 0) return {};
    // sizeof counts the terminating zero, hence the minus one.
    return field.substr(sizeof kHeaderKey - 1);
}

std::string ProfileBuildId(const platform::IniFile& profile) {
    return profile.readString(profile_keys::kLookupSection, profile_keys::kBuildId, "");
}

void CheckSameBuild(const std::filesystem::path& profile, const std::string& profileId,
                    const std::filesystem::path& other, const std::string& otherId) {
    if (profileId.empty() || otherId.empty() || profileId == otherId) return;
    throw ProfileSetMismatch("The profile " + profile.string() + " (build " + profileId + ") and " + other.string() +
                             " (build " + otherId +
                             ") come from different builds: a build was cut short. Build the profile again.");
}

}  // namespace nj4
