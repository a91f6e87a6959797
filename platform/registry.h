// Per-user settings store with the semantics of a HKEY_CURRENT_USER registry:
// keys (backslash-separated paths, compared without regard to case), each
// holding named binary and string values.
//
// The store is one SQLite database under the per-user folder (file mode
// 0600). Every write is a single transaction, so a crash never leaves half a
// value. A database that is missing, locked or corrupt reads as empty: the
// readers return "no value" and the callers fall back to their defaults.
// Writes to such a database fail with a RegistryError naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nj4::platform {

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryStore {
public:
    // Opens (lazily) the database at `file`. Nothing is created until the
    // first write.
    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The per-user store: <userFolder()>/registry.db.
    static RegistryStore& user();

    const std::filesystem::path& file() const;

    std::optional<std::vector<std::uint8_t>> readBinary(const std::string& key, const std::string& name) const;
    std::optional<std::string> readString(const std::string& key, const std::string& name) const;

    // Writes create the key when it does not exist. Throw RegistryError.
    void writeBinary(const std::string& key, const std::string& name, const std::vector<std::uint8_t>& data);
    void writeString(const std::string& key, const std::string& name, const std::string& value);
    void createKey(const std::string& key);

    bool keyExists(const std::string& key) const;
    // Value names of a key in the order they were first written; empty for a
    // missing key or unreadable store.
    std::vector<std::string> valueNames(const std::string& key) const;
    // Returns true when a value was removed. A store that exists but cannot
    // be written throws RegistryError, as the writes do.
    bool deleteValue(const std::string& key, const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nj4::platform
