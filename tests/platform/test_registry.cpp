/*
 * Checks a registry-like store of keys and named values that is kept in an SQLite file. The first
 * test covers the normal path: values, key names, order and file mode. The others bring the file
 * into a bad state, with garbage, without write permission, locked by another process or left in
 * the middle of a transaction. In those states a read that cannot be served gives nothing, while a
 * write that cannot be done throws. Child processes are used where a state needs another user or
 * another database connection.
 */
#include "platform/registry.h"

#include "platform/system.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

using namespace nj4::platform;

namespace {

const std::string kKey = "Software\\Ostrandrip\\NovaJet 4";

TEST(Registry, StoresBinaryAndStringValuesInAPrivateFile) {
    // Must come before user(), whose file is then looked for under the temporary home instead of
    // the real one.
    nj4::test::TempHome home;
    RegistryStore& store = RegistryStore::user();
    EXPECT_EQ(store.file(), userFolder() / "registry.db");
    EXPECT_FALSE(store.readString(kKey, "Name"));
    EXPECT_FALSE(std::filesystem::exists(store.file())) << "reads never create the file";

    // Zeros inside and at the end show that the length is stored and the data is not cut at a NUL.
    const std::vector<std::uint8_t> blob = {0, 1, 2, 255, 0};
    store.writeBinary(kKey, "Settings", blob);
    store.writeString(kKey, "Name", "Nova");
    store.writeBinary(kKey, "Empty", {});
    store.writeString(kKey, "Settings2", "x");
    store.writeBinary(kKey, "settings", {9});  // rewrite keeps the first-write order

    // Key and value names ignore case, and a backslash at the end of the key makes no difference.
    // The single byte is the one from the last write, which replaced the blob under the same name.
    EXPECT_EQ(store.readBinary("software\\OSTRANDRIP\\novajet 4\\", "SETTINGS"), std::vector<std::uint8_t>{9});
    EXPECT_EQ(store.readString(kKey, "Name"), "Nova");
    // An empty value is still a value: the result holds an empty vector, unlike the missing result
    // for an unknown name.
    EXPECT_EQ(store.readBinary(kKey, "Empty"), std::vector<std::uint8_t>{});
    EXPECT_FALSE(store.readString(kKey, "Settings")) << "a binary value is not a string";
    // Names come back in the order and spelling of their first write, so the later write as
    // settings neither moves nor renames the entry.
    EXPECT_EQ(store.valueNames(kKey), (std::vector<std::string>{"Settings", "Name", "Empty", "Settings2"}));
    EXPECT_TRUE(store.keyExists("Software\\Ostrandrip")) << "parents are created";
    EXPECT_FALSE(store.keyExists("Software\\Other"));

    EXPECT_TRUE(store.deleteValue(kKey, "name"));
    // The second call finds nothing left to delete and says so with false.
    EXPECT_FALSE(store.deleteValue(kKey, "name"));
    EXPECT_FALSE(store.readString(kKey, "Name"));
    store.createKey("Software\\Ostrandrip\\Presets");
    EXPECT_TRUE(store.keyExists("Software\\Ostrandrip\\Presets"));
    EXPECT_TRUE(store.valueNames("Software\\Ostrandrip\\Presets").empty());

    struct stat st {};
    ASSERT_EQ(::stat(store.file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second object on the same file shows that the value was written to disk and is not merely
    // remembered by the first.
    RegistryStore again(store.file());
    EXPECT_EQ(again.readBinary(kKey, "Settings"), std::vector<std::uint8_t>{9});
}

TEST(Registry, GarbageFileReadsEmptyAndWritesFailWithTheFileName) {
    nj4::test::TempDir dir;
    const auto file = dir / "registry.db";
    std::string garbage(4096, '\0');
    // The bytes begin 11, 48, 85, which is not the header of an SQLite database, so the file is
    // rejected when it is first used.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = char(i * 37 + 11);
    std::ofstream(file, std::ios::binary) << garbage;
    RegistryStore store(file);
    EXPECT_FALSE(store.readBinary(kKey, "Settings"));
    EXPECT_FALSE(store.keyExists(kKey));
    EXPECT_TRUE(store.valueNames(kKey).empty());
    try {
        // A read may treat the broken file as empty, but a write must not pretend to have stored
        // anything.
        store.writeString(kKey, "Name", "x");
        FAIL() << "a write to a garbage file must throw";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

// Runs `body` in a child process as an unprivileged user (root ignores file
// modes); returns its exit status.
template <typename Body>
int asNobody(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process would no longer have the right to
        // change it. Status 99 tells a failed switch of user from the results of the body.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so 100 stands for that case.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(Registry, ReadOnlyFileStillReadsAndRefusesWrites) {
    nj4::test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto file = dir / "registry.db";
    RegistryStore(file).writeString(kKey, "Name", "kept");
    ::chmod(file.c_str(), 0444);
    // The check returns a code instead of using test macros, since a failure recorded in a forked
    // child would never reach the parent: 1 for a failed read, 2 for a write that went through, 3
    // for a changed value.
    const auto check = [&] {
        RegistryStore store(file);
        if (store.readString(kKey, "Name") != "kept") return 1;
        try {
            store.writeString(kKey, "Name", "changed");
            return 2;
        } catch (const RegistryError&) {}
        return store.readString(kKey, "Name") == "kept" ? 0 : 3;
    };
    // Without root the file mode already applies to this process, so no child is needed.
    EXPECT_EQ(::geteuid() == 0 ? asNobody(check) : check(), 0);
}

TEST(Registry, DatabaseLockedByAnotherProcessReadsEmptyAndRefusesWrites) {
    nj4::test::TempDir dir;
    const auto file = dir / "registry.db";
    RegistryStore store(file);
    store.writeString(kKey, "Name", "before");

    // One pipe for each direction: the child reports that it holds the lock, then waits until the
    // parent tells it to stop.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child opens a connection of its own; SQLite connections must not be carried across a
        // fork.
        sqlite3* db = nullptr;
        char c = 0;
        // In rollback-journal mode an exclusive transaction keeps other connections from reading
        // as well as writing.
        const bool locked = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        c = locked ? 'L' : 'F';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);  // hold the lock until the parent is done
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has answered, so the checks below cannot run before the lock is in
    // place.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    EXPECT_FALSE(store.readString(kKey, "Name"));
    EXPECT_TRUE(store.valueNames(kKey).empty());
    EXPECT_THROW(store.writeString(kKey, "Name", "during"), RegistryError);
    (void)!::write(toChild[1], "x", 1);
    // The lock goes when the child exits, so the parent must wait for that before it expects to
    // read the old value again.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(store.readString(kKey, "Name"), "before");
    store.writeString(kKey, "Name", "after");
    EXPECT_EQ(store.readString(kKey, "Name"), "after");
}

// A writer killed in the middle of its commit leaves a hot journal beside
// the store (here: a transaction big enough to spill into the file, then
// _exit without COMMIT). The next read rolls it back and reads the value as
// it was, instead of failing and reading as empty; writes go on.
TEST(Registry, HotJournalOfAKilledWriterIsRolledBackByTheNextRead) {
    nj4::test::TempDir dir;
    const auto file = dir / "registry.db";
    RegistryStore(file).writeString(kKey, "Name", "before");
    const pid_t pid = ::fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        // A cache of two pages cannot hold 400 blobs of 4000 bytes, about 1.6 MB, so SQLite has to
        // write changed pages into the database before any commit, with the old pages saved in the
        // journal.
        const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db,
                                     "PRAGMA cache_size=2; BEGIN IMMEDIATE;"
                                     "UPDATE reg_values SET data = 'during';"
                                     "CREATE TABLE spill(x);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                                     "  INSERT INTO spill SELECT randomblob(4000) FROM n;",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
        ::_exit(ok ? 0 : 1);  // no COMMIT, no close: as if killed
    }
    int status = 0;
    // The child must be gone first: a journal counts as hot only when no live process holds the
    // writer's lock.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without the journal the reads below would pass and prove nothing, so the setup itself is
    // checked.
    ASSERT_TRUE(std::filesystem::exists(file.string() + "-journal")) << "no hot journal was left";

    RegistryStore store(file);
    EXPECT_EQ(store.readString(kKey, "Name"), "before");
    EXPECT_EQ(store.valueNames(kKey), std::vector<std::string>{"Name"});
    store.writeString(kKey, "Name", "after");
    // Read through a new object, to show that the write after the rollback reached the file.
    EXPECT_EQ(RegistryStore(file).readString(kKey, "Name"), "after");
}

}  // namespace
