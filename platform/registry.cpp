// Registry store in one SQLite database.
//
// Schema: one row per key (its normalised path, compared without regard to
// case) and one row per value (name, type, bytes). A value keeps its row when
// it is rewritten, so the row order is the order of first writes. Each call
// opens its own connection: reads open read-only and never create the file,
// writes run in one immediate transaction.
#include "platform/registry.h"

#include "platform/system.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace nj4::platform {
namespace {

// Every key passes through normaliseKey before it is bound, for reads and writes alike, so
// spellings that differ in extra backslashes meet in one row. Reads take a Connection from
// forReading and turn a failure into an empty result. Writes hand a lambda to inTransaction, which
// opens the file, makes sure the tables exist, runs the lambda and commits. The lambda reports by
// SQLite result code: SQLITE_OK commits, and another code rolls back and becomes a RegistryError.
// A store object keeps just its file path between calls.
constexpr int kBusyTimeoutMs = 250;
constexpr mode_t kFileMode = 0600;
constexpr int kTypeBinary = 3;  // REG_BINARY
constexpr int kTypeString = 1;  // REG_SZ

// Run at the start of each write transaction, so it must stay harmless on a database that already
// has the tables. UNIQUE(key_id, name) is the conflict target of the upsert in writeValue and
// cannot be dropped alone. NOCASE folds ASCII letters only, for paths and value names.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    "  id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS reg_values("
    "  id INTEGER PRIMARY KEY, key_id INTEGER NOT NULL REFERENCES reg_keys(id),"
    "  name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  UNIQUE(key_id, name));";

// "\Software\\X\" -> "Software\X"
std::string normaliseKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        // Drops leading backslashes and repeats of one just kept. A key made only of backslashes
        // ends up as the empty string.
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    // The loop never keeps two backslashes in a row, so one pop is enough.
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

class Statement {
public:
    // A failed prepare throws nothing and leaves a null statement. Callers test ok() first and
    // then fetch the reason from the connection with sqlite3_errcode.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text at once, which
    // valueNames needs: it binds a temporary string that is gone before the first step.
    Statement& bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // The data column is NOT NULL and an empty vector may return a null data(), which SQLite would
    // bind as NULL and then refuse to store.
    Statement& bindBlob(int i, const void* data, std::size_t size) {
        // A zero-length blob must still be a blob, not NULL.
        sqlite3_bind_blob(stmt_, i, size ? data : "", int(size), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
public:
    // sqlite3_close refuses to close while statements are still open. A Statement must therefore
    // be declared after its Connection, so that it is destroyed first.
    ~Connection() { sqlite3_close(db_); }
    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

    // For reading; null when the file is missing or cannot be opened. A
    // writer killed in its commit leaves a journal that only a connection
    // that may write rolls back (a read-only one fails every read), so a
    // store with a journal beside it is opened for writing when it can be.
    static Connection forReading(const std::filesystem::path& file) {
        Connection c;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return c;
        const bool journal = std::filesystem::exists(file.string() + "-journal", ec);
        const int flags = journal && ::access(file.c_str(), W_OK) == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(file.c_str(), &c.db_, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it must still be
            // closed. Setting it to null is what makes the readers' test of the Connection fail.
            sqlite3_close(c.db_);
            c.db_ = nullptr;
            return c;
        }
        // A read that meets a lock retries for up to about 250 ms. After that the step returns
        // SQLITE_BUSY, which the readers treat like a missing value.
        sqlite3_busy_timeout(c.db_, kBusyTimeoutMs);
        return c;
    }

    static Connection forWriting(const std::filesystem::path& file) {
        createPrivateFile(file);
        Connection c;
        // SQLITE_OPEN_CREATE is left out because createPrivateFile has already made the file. If
        // opening fails, the throw destroys the Connection, which closes the handle; the message
        // is copied into a string before that.
        if (sqlite3_open_v2(file.c_str(), &c.db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string why = c.db_ ? sqlite3_errmsg(c.db_) : "out of memory";
            throw RegistryError("Cannot open the settings database " + file.string() + ": " + why);
        }
        sqlite3_busy_timeout(c.db_, kBusyTimeoutMs);
        return c;
    }

    // The source gives up its handle, so just one destructor closes it.
    Connection(Connection&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }

private:
    Connection() = default;

    // The file is created with mode 0600 before SQLite sees it, so it never
    // exists with wider permissions.
    static void createPrivateFile(const std::filesystem::path& file) {
        // The error code is not looked at here: if the folder could not be made, the open below
        // fails and reports the reason.
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        // Without O_TRUNC or O_EXCL an existing database is opened and left as it is. A new file
        // has zero bytes, which SQLite accepts as an empty database.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kFileMode);
        if (fd < 0)
            throw RegistryError("Cannot create the settings database " + file.string() + ": " + systemErrorText(errno));
        ::close(fd);
    }

    sqlite3* db_ = nullptr;
};

// Must run before any further call on the connection, since sqlite3_errmsg describes the most
// recent one.
std::string describeFailure(sqlite3* db, int rc) {
    switch (rc) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the database is in use by another program; try again when it has finished";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return "the file is damaged or is not a settings database; delete it to start afresh";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return "the file cannot be written (" + std::string(sqlite3_errmsg(db)) + ")";
    default: return sqlite3_errmsg(db);
    }
}

// Runs `body` inside BEGIN IMMEDIATE ... COMMIT; any failure rolls back and
// throws RegistryError naming the file.
template <typename Body>
void inTransaction(const std::filesystem::path& file, Body body) {
    Connection c = Connection::forWriting(file);
    sqlite3* db = c.get();
    // Always throws, so the code after each check below runs only on success. The text is built
    // before ROLLBACK, which would replace the connection's error message. If BEGIN itself failed
    // there is nothing to roll back, and the result of ROLLBACK is ignored.
    const auto fail = [&](int rc) {
        const std::string why = describeFailure(db, rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw RegistryError("Cannot write the settings database " + file.string() + ": " + why);
    };
    // IMMEDIATE takes the write lock up front, so a competing writer shows up here, after the busy
    // timeout, and not halfway through the work.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    // Creating the tables belongs to the same transaction, so a failed first write leaves no
    // tables behind.
    if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) fail(rc);
    // The body's statements are local to it and are finalized by the time it returns, before
    // COMMIT or ROLLBACK runs.
    if ((rc = body(db)) != SQLITE_OK) fail(rc);
    if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) fail(rc);
    ::chmod(file.c_str(), kFileMode);
}

// Creates the key and its parents; returns SQLITE_OK and the key's id.
int ensureKey(sqlite3* db, const std::string& key, sqlite3_int64& id) {
    // Expects a normalised key. Each round inserts a longer prefix: for "A\B\C" the paths are "A",
    // "A\B" and "A\B\C". The last round finds no backslash, so substr takes the whole key. An
    // empty key gets one row with an empty path.
    std::string path;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('\\', start);
        path = key.substr(0, end);
        Statement insert(db, "INSERT INTO reg_keys(path) VALUES(?1) ON CONFLICT(path) DO NOTHING");
        if (!insert.ok()) return sqlite3_errcode(db);
        // DO NOTHING also ends in SQLITE_DONE, so a parent that already exists is no error.
        if (int rc = insert.bind(1, path).step(); rc != SQLITE_DONE) return rc;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The id is looked up because an insert skipped by DO NOTHING does not update the last insert
    // id.
    Statement select(db, "SELECT id FROM reg_keys WHERE path = ?1");
    if (!select.ok()) return sqlite3_errcode(db);
    // The row was inserted or found just above, so its absence is reported as an internal error
    // and not as a plain SQLITE_DONE.
    if (int rc = select.bind(1, key).step(); rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_INTERNAL : rc;
    id = sqlite3_column_int64(select.get(), 0);
    return SQLITE_OK;
}

struct StoredValue {
    int type = 0;
    std::vector<std::uint8_t> data;
};

// A missing file, an absent table, a lock and an absent value all give nullopt; callers cannot
// tell them apart. The type is returned unchecked for the caller to compare.
std::optional<StoredValue> readValue(const std::filesystem::path& file, const std::string& key,
                                     const std::string& name) {
    Connection c = Connection::forReading(file);
    if (!c) return std::nullopt;
    Statement s(c.get(),
                "SELECT v.type, v.data FROM reg_values v JOIN reg_keys k ON k.id = v.key_id "
                "WHERE k.path = ?1 AND v.name = ?2");
    if (!s.ok() || s.bind(1, normaliseKey(key)).bind(2, name).step() != SQLITE_ROW) return std::nullopt;
    StoredValue v;
    v.type = sqlite3_column_int(s.get(), 0);
    // The pointer belongs to the statement and dies with it, so the bytes are copied. For an empty
    // blob SQLite returns null with size 0, which makes an empty vector.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s.get(), 1));
    v.data.assign(bytes, bytes + sqlite3_column_bytes(s.get(), 1));
    return v;
}

// The upsert changes type and data together and keeps the row's id, which valueNames sorts by.
// Writing a string over a binary value thus leaves its place in the list unchanged.
void writeValue(const std::filesystem::path& file, const std::string& key, const std::string& name, int type,
                const void* data, std::size_t size) {
    const std::string path = normaliseKey(key);
    inTransaction(file, [&](sqlite3* db) {
        sqlite3_int64 id = 0;
        if (int rc = ensureKey(db, path, id); rc != SQLITE_OK) return rc;
        Statement s(db,
                    "INSERT INTO reg_values(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                    "ON CONFLICT(key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
        if (!s.ok()) return sqlite3_errcode(db);
        const int rc = s.bind(1, id).bind(2, name).bind(3, sqlite3_int64(type)).bindBlob(4, data, size).step();
        // A finished step yields SQLITE_DONE, which inTransaction would take for a failure.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
}

}  // namespace

struct RegistryStore::Impl {
    std::filesystem::path file;
};

RegistryStore::RegistryStore(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::user() {
    // The per-user folder follows OSTRANDRIP_HOME, which tests change; the
    // store is re-pointed whenever the folder differs.
    static std::mutex mutex;
    static RegistryStore store{std::filesystem::path()};
    std::lock_guard lock(mutex);
    auto file = userFolder() / "registry.db";
    // The same object is re-pointed, so references obtained from earlier calls follow to the new
    // file too.
    if (store.impl_->file != file) store.impl_->file = std::move(file);
    return store;
}

const std::filesystem::path& RegistryStore::file() const { return impl_->file; }

std::optional<std::vector<std::uint8_t>> RegistryStore::readBinary(const std::string& key,
                                                                   const std::string& name) const {
    auto v = readValue(impl_->file, key, name);
    // A value stored under another type counts as absent; nothing is converted.
    if (!v || v->type != kTypeBinary) return std::nullopt;
    return std::move(v->data);
}

std::optional<std::string> RegistryStore::readString(const std::string& key, const std::string& name) const {
    auto v = readValue(impl_->file, key, name);
    if (!v || v->type != kTypeString) return std::nullopt;
    // Built from the stored length, so zero bytes inside a string survive; writeString stores no
    // terminator.
    return std::string(v->data.begin(), v->data.end());
}

void RegistryStore::writeBinary(const std::string& key, const std::string& name,
                                const std::vector<std::uint8_t>& data) {
    writeValue(impl_->file, key, name, kTypeBinary, data.data(), data.size());
}

void RegistryStore::writeString(const std::string& key, const std::string& name, const std::string& value) {
    writeValue(impl_->file, key, name, kTypeString, value.data(), value.size());
}

void RegistryStore::createKey(const std::string& key) {
    const std::string path = normaliseKey(key);
    inTransaction(impl_->file, [&](sqlite3* db) {
        sqlite3_int64 id = 0;
        return ensureKey(db, path, id);
    });
}

// Parents added by ensureKey count as well: after a write to "A\B", the key "A" exists.
bool RegistryStore::keyExists(const std::string& key) const {
    Connection c = Connection::forReading(impl_->file);
    if (!c) return false;
    Statement s(c.get(), "SELECT 1 FROM reg_keys WHERE path = ?1");
    return s.ok() && s.bind(1, normaliseKey(key)).step() == SQLITE_ROW;
}

std::vector<std::string> RegistryStore::valueNames(const std::string& key) const {
    std::vector<std::string> names;
    Connection c = Connection::forReading(impl_->file);
    if (!c) return names;
    Statement s(c.get(),
                "SELECT v.name FROM reg_values v JOIN reg_keys k ON k.id = v.key_id "
                "WHERE k.path = ?1 ORDER BY v.id");
    if (!s.ok()) return names;
    s.bind(1, normaliseKey(key));
    while (s.step() == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return names;
}

bool RegistryStore::deleteValue(const std::string& key, const std::string& name) {
    std::error_code ec;
    // Without this test inTransaction would create the database just to delete nothing from it.
    if (!std::filesystem::exists(impl_->file, ec)) return false;
    bool removed = false;
    const std::string path = normaliseKey(key);
    inTransaction(impl_->file, [&](sqlite3* db) {
        // For an unknown key the subquery gives NULL, which equals nothing, so the statement
        // succeeds with no rows removed. The key's own row stays even when its last value goes.
        Statement s(db,
                    "DELETE FROM reg_values WHERE name = ?2 AND key_id = (SELECT id FROM reg_keys WHERE path = ?1)");
        if (!s.ok()) return sqlite3_errcode(db);
        const int rc = s.bind(1, path).bind(2, name).step();
        removed = sqlite3_changes(db) > 0;
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    return removed;
}

}  // namespace nj4::platform
