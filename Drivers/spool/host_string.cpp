/*
 * Takes a reference on a host string by raising the count stored 8 bytes before its characters,
 * and gives it back in the destructor. text() copies the characters out, so the copy may outlive
 * the reference.
 */
#include "host_string.h"

#include <atomic>
#include <cstring>

namespace nj4::spool {

namespace {
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kCountOffset = 8;
}  // namespace

HostStringRef::HostStringRef(const char* chars) : chars_(chars) {
    if (!chars_) return;
    std::int32_t* count = counter();
    std::atomic_ref<std::int32_t> ref(*count);
    // counted_ stays false for a constant string, so the destructor leaves its count alone too.
    if (ref.load() >= 0) {
        ref.fetch_add(1);
        counted_ = true;
    }
}

HostStringRef::~HostStringRef() {
    if (counted_) std::atomic_ref<std::int32_t>(*counter()).fetch_sub(1);
}

std::int32_t* HostStringRef::counter() const {
    // The count is the host's to change; the string's characters stay const.
    return reinterpret_cast<std::int32_t*>(const_cast<char*>(chars_ - kCountOffset));
}

std::string HostStringRef::text() const {
    if (!chars_) return {};
    std::int32_t length;
    std::memcpy(&length, chars_ - kLengthOffset, sizeof length);
    return length > 0 ? std::string(chars_, std::size_t(length)) : std::string();
}

}  // namespace nj4::spool
