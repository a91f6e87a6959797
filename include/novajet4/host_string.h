/* The host runtime's reference-counted string that Plugin_SpoolPrintJob takes:
 * the pointer addresses the first character; the 32-bit character count lies
 * in the four bytes before it and the 32-bit reference count in the four
 * bytes before those; a zero byte follows the characters. A negative
 * reference count marks a constant string (one the host keeps in read-only
 * memory): it is never counted and never written. A null pointer is the
 * empty string.
 *
 * C++ hosts build one with nj4::HostString; the driver holds a reference for
 * the duration of a call with nj4::HostStringRef. Both are this one
 * implementation.
 */
#ifndef NOVAJET4_HOST_STRING_H
#define NOVAJET4_HOST_STRING_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace nj4 {

inline constexpr size_t kHostStringLengthOffset = 4;  // bytes before the characters
inline constexpr size_t kHostStringCountOffset = 8;
inline constexpr int32_t kHostStringConstant = -1;  // the reference count of a constant string

// Owns one host string, with reference count 1 (or kHostStringConstant).
class HostString {
public:
    explicit HostString(const std::string& text, int32_t refs = 1) {
        block_ = static_cast<char*>(std::malloc(kHostStringCountOffset + text.size() + 1));
        if (!block_) throw std::bad_alloc();
        const int32_t length = static_cast<int32_t>(text.size());
        memcpy(block_, &refs, 4);
        memcpy(block_ + 4, &length, 4);
        memcpy(block_ + kHostStringCountOffset, text.data(), text.size());
        block_[kHostStringCountOffset + text.size()] = '\0';
    }
    ~HostString() { std::free(block_); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    const char* get() const { return block_ + kHostStringCountOffset; }
    int32_t refCount() const {
        int32_t n;
        memcpy(&n, block_, 4);
        return n;
    }

private:
    char* block_ = nullptr;
};

// Holds a reference to a host string for its lifetime. The count changes
// atomically (the host may hold the string on other threads); a constant
// string is only read.
class HostStringRef {
public:
    explicit HostStringRef(const char* chars) : chars_(chars) {
        if (!chars_) return;
        std::atomic_ref<int32_t> count(*counter());
        int32_t seen = count.load();
        while (seen >= 0 && !count.compare_exchange_weak(seen, seen + 1)) {}
        counted_ = seen >= 0;
    }
    ~HostStringRef() {
        if (counted_) std::atomic_ref<int32_t>(*counter()).fetch_sub(1);
    }
    HostStringRef(const HostStringRef&) = delete;
    HostStringRef& operator=(const HostStringRef&) = delete;

    std::string text() const {
        if (!chars_) return {};
        int32_t length;
        memcpy(&length, chars_ - kHostStringLengthOffset, sizeof length);
        return length > 0 ? std::string(chars_, static_cast<size_t>(length)) : std::string();
    }

private:
    // The count is the host's to change; the characters stay const.
    int32_t* counter() const { return reinterpret_cast<int32_t*>(const_cast<char*>(chars_ - kHostStringCountOffset)); }
    const char* chars_;
    bool counted_ = false;
};

}  // namespace nj4
#endif

#endif
