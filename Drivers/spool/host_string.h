// The host runtime's reference-counted string, as Plugin_SpoolPrintJob
// receives it: the pointer addresses the first character, the 32-bit
// character count lies in the 4 bytes before it and the 32-bit reference
// count in the 4 bytes before those; a zero byte follows the characters.
// A null pointer is the empty string. A negative reference count marks a
// constant string, which is never counted.
#pragma once

#include <cstdint>
#include <string>

namespace nj4::spool {

// Holds a reference to a host string for its lifetime.
class HostStringRef {
public:
    explicit HostStringRef(const char* chars);
    ~HostStringRef();
    HostStringRef(const HostStringRef&) = delete;
    HostStringRef& operator=(const HostStringRef&) = delete;

    std::string text() const;

private:
    std::int32_t* counter() const;
    const char* chars_;
    bool counted_ = false;
};

}  // namespace nj4::spool
