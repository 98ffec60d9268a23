// The store's connection: statements prepared once per text and kept for the connection's
// life, and what opening a store that is ready costs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "windows.h"
#include "zotest.h"

namespace {

class StoreConnection : public ::testing::Test {
 protected:
  void SetUp() override { zotest::FreshMachine(); }

  // Runs sql on a connection of its own, as another process would; answers the first column
  // of its last row.
  static std::string OtherConnection(const char* sql) {
    sqlite3* db = nullptr;
    std::string answer;
    EXPECT_EQ(sqlite3_open_v2(platform::StorePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    auto take = [](void* out, int, char** values, char**) {
      *static_cast<std::string*>(out) = values[0] ? values[0] : "";
      return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql, take, &answer, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    return answer;
  }

  // A DWORD value of HKCU\Software\Kept read through a key opened for the read, or ~0u.
  static DWORD Read(const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &key) != ERROR_SUCCESS) return ~0u;
    DWORD value = 0, size = 4, type = 0;
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : ~0u;
  }
  static void Write(const WCHAR* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

// Every read below runs the same statement texts (the key's path, its check, the value); the
// connection prepares each once, and a text is prepared again only by a new connection.
TEST_F(StoreConnection, AStatementIsPreparedOncePerTextAndConnection) {
  Write(u"First", 1);
  Write(u"Second", 2);
  struct Case {
    const char* name;
    std::function<void()> before;
    const WCHAR* value;
    DWORD expected;
    bool prepares;  // whether the read prepares any statement
  };
  const Case cases[] = {
      {"the first read", [] {}, u"First", 1, true},
      {"the same read again", [] {}, u"First", 1, false},
      {"another value through the same texts", [] {}, u"Second", 2, false},
      {"a value the key lacks", [] {}, u"Third", ~0u, false},
      // SQLite prepares a kept statement again by itself when the schema changed.
      {"the table altered by another connection",
       [] { OtherConnection("ALTER TABLE reg_values ADD COLUMN later INTEGER NOT NULL DEFAULT 0"); }, u"Second", 2,
       false},
      {"a value changed by another connection",
       [] { OtherConnection("UPDATE reg_values SET data=x'07000000' WHERE lname='second'"); }, u"Second", 7, false},
      // The connection closes with its statements kept: they are finalised with it (a leak
      // shows in the instrumented build).
      {"a new connection", [] { platform::SetStorePath(platform::StorePath()); }, u"Second", 7, true},
      {"the new connection's second read", [] {}, u"First", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const uint64_t before = platform::StorePrepareCount();
    EXPECT_EQ(Read(c.value), c.expected);
    EXPECT_EQ(platform::StorePrepareCount() > before, c.prepares);
  }
}

// Opening a store that an earlier process made and marked: the connection's one setting and
// one read of the schema mark, then the read; the log's mode is the file's already.
TEST_F(StoreConnection, AReadyStoreOpensWithOneSettingAndOneSchemaRead) {
  platform::SetStorePath(zotest::TempDir() + "/fresh-store.db");
  Write(u"First", 1);
  EXPECT_EQ(OtherConnection("PRAGMA journal_mode"), "wal");
  platform::SetStorePath(platform::StorePath());  // the connection closes; the next use opens it
  const uint64_t prepares = platform::StorePrepareCount(), statements = platform::StoreStatementCount();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // synchronous=NORMAL and user_version; the user's hive and the key in one read transaction:
  // BEGIN, the snapshot's mark (the user_version text again), the two lookups (one text), COMMIT.
  EXPECT_EQ(platform::StoreStatementCount() - statements, 2u + 5u);
  EXPECT_EQ(platform::StorePrepareCount() - prepares, 2u + 3u);
  EXPECT_EQ(OtherConnection("PRAGMA journal_mode"), "wal");
}

// A value read through an open key is one transaction, which also tells that the key is gone;
// while the store is unchanged the key's other names cost none (its values were read whole).
TEST_F(StoreConnection, AValueReadThroughAnOpenKeyIsOneTransaction) {
  Write(u"First", 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = 4, type = 0;
  struct Case {
    const char* name;
    const WCHAR* value;
    LONG expected;
    uint64_t transactions;
  };
  const Case cases[] = {
      {"a value of the key", u"First", ERROR_SUCCESS, 1},
      {"a name the key lacks", u"Second", ERROR_FILE_NOT_FOUND, 0},
      {"the key deleted by another connection", u"First", ERROR_KEY_DELETED, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected == ERROR_KEY_DELETED) {
      OtherConnection("DELETE FROM reg_values WHERE key=(SELECT id FROM reg_keys WHERE lname='kept');"
                      "DELETE FROM reg_keys WHERE lname='kept'");
    }
    const uint64_t before = platform::StoreTransactionCount();
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key, c.value, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), c.expected);
    EXPECT_EQ(platform::StoreTransactionCount() - before, c.transactions);
  }
  EXPECT_EQ(value, 1u);
  RegCloseKey(key);
}

// A key of more values than the connection holds is read value by value, each read one
// statement once the key was found too large, while the key's lookups stay held.
TEST_F(StoreConnection, AKeyTooLargeToHoldIsReadValueByValue) {
  for (DWORD i = 0; i < 70; ++i) Write(platform::Utf8ToUtf16("V" + std::to_string(i)).c_str(), i);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &key), ERROR_SUCCESS);
  const auto read = [&](const WCHAR* name) {
    DWORD value = 0, size = 4, type = 0;
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    return rc == ERROR_SUCCESS ? value : ~0u;
  };
  EXPECT_EQ(read(u"V1"), 1u);
  const struct {
    const WCHAR* name;
    DWORD expected;
  } cases[] = {{u"V2", 2}, {u"V69", 69}, {u"V70", ~0u}};
  for (const auto& c : cases) {
    const uint64_t statements = platform::StoreStatementCount();
    EXPECT_EQ(read(c.name), c.expected);
    EXPECT_EQ(platform::StoreStatementCount() - statements, 1u);
  }
  RegCloseKey(key);
}

}  // namespace
