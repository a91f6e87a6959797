/* The host runtime's reference-counted string that Plugin_SpoolPrintJob takes:
 * the pointer addresses the first character; the 32-bit character count lies
 * in the four bytes before it and the 32-bit reference count in the four
 * bytes before those; a zero byte follows the characters.
 */
#ifndef NOVAJET4_HOST_STRING_H
#define NOVAJET4_HOST_STRING_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#include <cstdlib>
#include <new>
#include <string>

namespace nj4 {

// Owns one host string with reference count 1.
class HostString {
public:
    explicit HostString(const std::string& text) {
        block_ = static_cast<char*>(std::malloc(kHeader + text.size() + 1));
        if (!block_) throw std::bad_alloc();
        const int32_t refs = 1;
        const int32_t length = static_cast<int32_t>(text.size());
        memcpy(block_, &refs, 4);
        memcpy(block_ + 4, &length, 4);
        memcpy(block_ + kHeader, text.data(), text.size());
        block_[kHeader + text.size()] = '\0';
    }
    ~HostString() { std::free(block_); }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    const char* get() const { return block_ + kHeader; }
    int32_t refCount() const { return HostStringRefCount(get()); }

    static int32_t HostStringLength(const char* s) {
        int32_t n;
        memcpy(&n, s - 4, 4);
        return n;
    }
    static int32_t HostStringRefCount(const char* s) {
        int32_t n;
        memcpy(&n, s - 8, 4);
        return n;
    }
    // Adds delta to the reference count (the driver holds a reference for the
    // duration of a call).
    static void AddRef(const char* s, int32_t delta) {
        char* p = const_cast<char*>(s) - 8;
        int32_t n;
        memcpy(&n, p, 4);
        n += delta;
        memcpy(p, &n, 4);
    }
    static std::string Text(const char* s) { return s ? std::string(s, HostStringLength(s)) : std::string(); }

private:
    static constexpr size_t kHeader = 8;
    char* block_ = nullptr;
};

}  // namespace nj4
#endif

#endif
