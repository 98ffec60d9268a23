/*
 * Tests the registry calls on a store kept in an SQLite database. Each test starts from the state
 * zotest::FreshMachine() sets up, and the fixture's helpers create, write, read and list keys so
 * that the tests can compare whole results. The current user is state of the process: tests that
 * switch it act as several users in turn and end as the administrator "tester". The last two tests
 * fork child processes that write to the same store, then inspect the values, the database and its
 * log file from the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "windows.h"
#include "zotest.h"

// POSIX leaves this declaration to the program; RunSqlite hands it to the process it starts.
extern char** environ;

namespace {

using Bytes = std::vector<BYTE>;

// Copies n bytes, not elements, as they lie in memory. On a little-endian host the DWORD 42
// becomes 2A 00 00 00.
Bytes B(const void* p, size_t n) { return Bytes(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); }
// A UTF-16 string's bytes with its terminator, as a REG_SZ writer stores it.
Bytes W(std::u16string_view s) { return B(std::u16string(s).c_str(), (s.size() + 1) * 2); }

// The helpers are static and keep no state, so each handle they answer belongs to the test, which
// closes it. Create and Set report a failure themselves, while Open hands back the code because
// many tests expect it to fail.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { machine_ = zotest::FreshMachine(); }

  // Missing keys along the path are created too, as "A\\B\\C\\D" in a later test needs. A failure
  // is recorded but does not stop the test, and the answer is then null.
  static HKEY Create(HKEY parent, const WCHAR* path, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, sam, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
  }
  static LONG Open(HKEY parent, const WCHAR* path, REGSAM sam, HKEY* key) {
    return RegOpenKeyExW(parent, path, 0, sam, key);
  }
  // The assertion returns from this helper only; the test goes on after a failed write, with the
  // failure recorded.
  static void Set(HKEY key, const WCHAR* name, DWORD type, const Bytes& data) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }
  // The value's type and bytes, read by size then data; the type is REG_NONE-1 on failure.
  static std::pair<DWORD, Bytes> Read(HKEY key, const WCHAR* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {~0u, {}};
    Bytes data(size);
    // For an empty value the pointer may be null, which makes this a second size query; it still
    // succeeds and leaves the size at 0.
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {~0u, {}};
    // The second call has the last word on the size, so the buffer follows it.
    data.resize(size);
    return {type, data};
  }
  // Lists the names in the order the store answers them, by raising the index until the end code
  // arrives. Names of up to 63 characters fit.
  static std::vector<std::u16string> ValueNames(HKEY key) {
    std::vector<std::u16string> names;
    WCHAR name[64];
    for (DWORD i = 0;; ++i) {
      // Reset each round because the call uses it both ways: going in it is the room with the
      // terminator, coming out the length without it. Left alone, a short name would leave too
      // little room for a longer one.
      DWORD length = 64;
      LONG rc = RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      // Without this, an error that repeats for each index would keep the loop running forever.
      if (rc) break;
      names.emplace_back(name, length);
    }
    return names;
  }
  // Works like ValueNames but lists direct subkeys only, so "Delta\\Sub" contributes just "Delta".
  static std::vector<std::u16string> KeyNames(HKEY key) {
    std::vector<std::u16string> names;
    WCHAR name[64];
    for (DWORD i = 0;; ++i) {
      DWORD length = 64;
      LONG rc = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc) break;
      names.emplace_back(name, length);
    }
    return names;
  }

  std::string machine_;
};

// The name points to a string literal, so an entry can be copied freely without owning it.
struct TypedValue {
  const WCHAR* name;
  DWORD type;
  Bytes data;
};

// Builds a fresh list on each call with one value per type. The big-endian bytes are written out
// by hand, since the store must hand them back as they are, while the plain DWORD lies in the
// host's order.
std::vector<TypedValue> EveryType() {
  DWORD dword = 0x12345678;
  ULONGLONG qword = 0x0102030405060708ULL;
  const char16_t multi[] = u"one\0two\0";  // two strings and the list's final terminator
  return {
      {u"none", REG_NONE, {}},
      {u"sz", REG_SZ, W(u"Printer \u00e9\u20ac")},
      {u"expand", REG_EXPAND_SZ, W(u"%ZO_REG_TEST%\\bin")},
      {u"binary", REG_BINARY, {0, 1, 0, 0xFF, 7}},
      {u"dword", REG_DWORD, B(&dword, 4)},
      {u"bigendian", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}},
      {u"multi", REG_MULTI_SZ, B(multi, sizeof multi)},
      {u"qword", REG_QWORD, B(&qword, 8)},
  };
}

TEST_F(Registry, EveryTypeRoundTripsWithSizesAndShortBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Types");
  // All values are written before the first is read, so they must also coexist under one key.
  for (const auto& v : EveryType()) Set(key, v.name, v.type, v.data);
  for (const auto& v : EveryType()) {
    SCOPED_TRACE(std::string(v.name, v.name + std::char_traits<char16_t>::length(v.name)));
    EXPECT_EQ(Read(key, v.name), std::make_pair(v.type, v.data));
    // Type and size alone, with no buffer.
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, v.data.size());
    // An empty value has no smaller buffer; its size minus 1 would wrap round to a huge number.
    if (v.data.empty()) continue;
    Bytes small(v.data.size() - 1);
    size = static_cast<DWORD>(small.size());
    // One byte too few must already fail, yet answer the full size and the type. For the DWORD the
    // buffer has 3 bytes and the size comes back as 4.
    EXPECT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, small.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, v.data.size());
    EXPECT_EQ(type, v.type);
  }
  DWORD size = 4;
  BYTE buffer[4];
  EXPECT_EQ(RegQueryValueExW(key, u"missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, as the call could not know how much room there is.
  EXPECT_EQ(RegQueryValueExW(key, u"sz", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  DWORD reserved = 0;
  // The reserved parameter must be null; a pointer to a zero is refused as well.
  EXPECT_EQ(RegQueryValueExW(key, u"sz", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
  // Writing again replaces type and data.
  Set(key, u"dword", REG_SZ, W(u"x"));
  // Read under another letter case, so the rewrite must have hit the existing value and not added
  // a second one.
  EXPECT_EQ(Read(key, u"DWORD"), std::make_pair(DWORD{REG_SZ}, W(u"x")));
  RegCloseKey(key);
}

TEST_F(Registry, AnsiFormsConvertNamesAndStringData) {
  HKEY key = nullptr;
  // The byte E9 is e-acute in the ANSI code page. The end of this test opens the same key through
  // the wide form with a capital E-acute.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Caf\xE9", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // 0xE9 and 0x80 are e-acute and the euro sign in the ANSI code page.
  const char sz[] = "Price \x80 5";
  ASSERT_EQ(RegSetValueExA(key, "N\xE9", 0, REG_SZ, reinterpret_cast<const BYTE*>(sz), sizeof sz), ERROR_SUCCESS);
  // Written with a small e-acute and read with a capital one: names match without case beyond
  // ASCII too.
  EXPECT_EQ(Read(key, u"N\u00c9"), std::make_pair(DWORD{REG_SZ}, W(u"Price \u20ac 5")));

  // The inner NULs belong to the list, so conversion must cover the whole given size: 9 ANSI bytes
  // become 9 UTF-16 units, 18 bytes, with both final terminators.
  const char multi[] = "one\0t\xFCo\0";
  ASSERT_EQ(RegSetValueExA(key, "multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);
  const char16_t wideMulti[] = u"one\0t\u00fco\0";
  EXPECT_EQ(Read(key, u"multi"), std::make_pair(DWORD{REG_MULTI_SZ}, B(wideMulti, sizeof wideMulti)));

  // Only string types are converted. A number widened like text would come back with 8 bytes
  // instead of 4.
  DWORD dword = 42;
  ASSERT_EQ(RegSetValueExA(key, "dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"dword"), std::make_pair(DWORD{REG_DWORD}, B(&dword, 4)));

  // Reading through the A form answers ANSI data and ANSI sizes.
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(key, "n\xC9", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // The stored text takes 20 bytes in UTF-16, but the caller is told 10, the size after
  // conversion.
  EXPECT_EQ(size, sizeof sz);
  char buffer[64] = {};
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "n\xC9", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof sz);
  // The size is not set again: the failed call left 10 in it, which is what this call needs and
  // well within the 64-byte buffer.
  ASSERT_EQ(RegQueryValueExA(key, "n\xC9", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_SZ});
  EXPECT_EQ(std::string(buffer, size), std::string(sz, sizeof sz));
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "multi", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer, size), std::string(multi, sizeof multi));
  size = 4;
  ASSERT_EQ(RegQueryValueExA(key, "dword", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(buffer, &dword, 4), 0);

  // A character outside the code page reads back as '?'.
  Set(key, u"cjk", REG_SZ, W(u"\u4e2d!"));
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "cjk", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  // Three bytes: the replaced character, the exclamation mark and the terminator.
  EXPECT_EQ(std::string(buffer, size), std::string("?!", 3));

  HKEY same = nullptr;
  // Finds the key made through the narrow form, in other letter case, which shows both forms store
  // one name.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\CAF\u00c9", 0, KEY_READ, &same), ERROR_SUCCESS);
  RegCloseKey(same);
  RegCloseKey(key);
}

TEST_F(Registry, NullAndEmptyNamesAreTheDefaultValue) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Default");
  DWORD size = 0;
  // The key exists but has no default value until one is set, so this is a miss and not an empty
  // string.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  Set(key, nullptr, REG_SZ, W(u"default"));
  EXPECT_EQ(Read(key, u""), std::make_pair(DWORD{REG_SZ}, W(u"default")));
  Set(key, u"", REG_SZ, W(u"again"));
  EXPECT_EQ(Read(key, nullptr), std::make_pair(DWORD{REG_SZ}, W(u"again")));
  // The default value is listed like the others, under an empty name, and the two writes made only
  // one entry.
  EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u""});
  EXPECT_EQ(RegDeleteValueA(key, nullptr), ERROR_SUCCESS);
  // The value is already gone through the null name, so the empty name must not find a second one.
  EXPECT_EQ(RegDeleteValueW(key, u""), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, EnumerationOrdersAndBufferSizes) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  // Values come back in the order they were first written, not sorted, which is why these names
  // are out of order.
  for (const WCHAR* name : {u"zeta", u"Alpha", u"mid"}) Set(key, name, REG_DWORD, {1, 0, 0, 0});
  Set(key, u"ZETA", REG_BINARY, Bytes(300, 9));  // rewriting keeps the place (and the first spelling)
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}));
  ASSERT_EQ(RegDeleteValueW(key, u"alpha"), ERROR_SUCCESS);
  // Deleting gave up the old place, so the value written again joins at the end.
  Set(key, u"Alpha", REG_SZ, W(u"back"));
  EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"zeta", u"mid", u"Alpha"}));

  for (const WCHAR* name : {u"gamma", u"Beta", u"alpha", u"Delta\\Sub"}) RegCloseKey(Create(key, name));
  // Keys, unlike values, are sorted, and without regard to case. By plain character code "Beta"
  // and "Delta" would come before "alpha".
  EXPECT_EQ(KeyNames(key), (std::vector<std::u16string>{u"alpha", u"Beta", u"Delta", u"gamma"}));
  WCHAR name[8];
  EXPECT_EQ(RegEnumKeyW(key, 1, name, 8), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Beta");
  EXPECT_EQ(RegEnumKeyW(key, 1, name, 4), ERROR_MORE_DATA);  // "Beta" needs 5 with its terminator
  // The four subkeys have the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(RegEnumKeyW(key, 4, name, 8), ERROR_NO_MORE_ITEMS);

  // Value enumeration: a short name buffer, then a short data buffer that answers the size.
  DWORD length = 4, type = 0, size = 10;
  BYTE data[10];
  // Index 0 is "zeta", whose four characters need room for five.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
  length = 8;
  // Now the name fits and only the 300-byte data does not. Name length, type and needed size are
  // answered in spite of the error.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 300u);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(type, DWORD{REG_BINARY});
  EXPECT_EQ(RegEnumValueW(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // The A forms: lengths in ANSI characters, string data converted.
  char aname[16];
  DWORD alength = sizeof aname;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 2, aname, &alength, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(aname, alength), "Alpha");
  // The text is stored as 10 bytes of UTF-16 and answered as 5 ANSI bytes, terminator included.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("back", 5));
  // Exactly the length of "Alpha", which leaves no room for the terminator.
  alength = 5;
  EXPECT_EQ(RegEnumValueA(key, 2, aname, &alength, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  alength = sizeof aname;
  ASSERT_EQ(RegEnumKeyExA(key, 2, aname, &alength, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(aname, alength), "Delta");
  EXPECT_EQ(RegEnumKeyA(key, 3, aname, sizeof aname), ERROR_SUCCESS);
  EXPECT_STREQ(aname, "gamma");

  DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName, &maxData,
                             nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 4u);
  // The longest names are counted without their terminator: "alpha", "Delta" and "gamma" for the
  // keys, "Alpha" for the values. The largest data is the 300 bytes of "zeta".
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 300u);
  // Starts at zero, so a nonzero high part shows that a time was really written.
  EXPECT_NE(written.dwHighDateTime, 0u);
  // Outputs that the caller does not want may be null, one by one.
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Registry, CreateAndOpenMatchNamesWithoutCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor\\Product", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
  HKEY again = nullptr;
  // The same path in other letter case must open the existing key; the disposition tells the two
  // outcomes apart.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\vendor\\PRODUCT", 0, nullptr, 0, KEY_READ, nullptr,
                            &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
  // Each open gives a handle of its own, so the two can be closed independently.
  EXPECT_NE(again, key);
  Set(key, u"Value", REG_SZ, W(u"v"));
  EXPECT_EQ(Read(again, u"VALUE").second, W(u"v"));
  // Closing one handle leaves the other working; a closed handle is invalid.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(Read(again, u"value").second, W(u"v"));
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"value", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  HKEY opened = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Vendor\\Missing", KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
  // A failed open leaves no handle behind that a caller might close by mistake.
  EXPECT_EQ(opened, nullptr);
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "software\\VENDOR", &opened), ERROR_SUCCESS);
  EXPECT_EQ(KeyNames(opened), std::vector<std::u16string>{u"Product"});
  RegCloseKey(opened);
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Short", &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
  // An empty path answers the predefined key itself.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, nullptr, KEY_READ, &opened), ERROR_SUCCESS);
  // No new handle is made here, and closing the predefined key is answered with success.
  EXPECT_EQ(opened, HKEY_CURRENT_USER);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x4321)), ERROR_INVALID_HANDLE);
  RegCloseKey(again);
}

TEST_F(Registry, ClassesRootIsTheMachineClassesKey) {
  // Written through one root and looked up through the other: both names must lead to the same
  // stored key.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u".zo"));
  HKEY key = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.ZO", KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Registry, DeleteKeyRefusesSubKeysAndDeleteTreeRemovesAll) {
  HKEY root = Create(HKEY_CURRENT_USER, u"Software\\Del");
  HKEY leaf = Create(root, u"A\\B");
  Set(leaf, u"v", REG_DWORD, {1, 2, 3, 4});
  Set(root, u"keep", REG_DWORD, {1, 2, 3, 4});
  // "A" still holds "B", so the plain delete refuses; only the tree form removes a key with
  // subkeys.
  EXPECT_EQ(RegDeleteKeyW(root, u"a"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(root, u"A\\Missing"), ERROR_FILE_NOT_FOUND);
  // A null path is an error for this call, while for RegDeleteTreeW it means the key itself.
  EXPECT_EQ(RegDeleteKeyW(root, nullptr), ERROR_INVALID_PARAMETER);
  // The open handle to this key does not prevent the deletion.
  EXPECT_EQ(RegDeleteKeyA(root, "A\\b"), ERROR_SUCCESS);

  // A handle to a deleted key answers ERROR_KEY_DELETED, also after a key of that name returns.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(leaf, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  // Makes a new key at the old path. The old handle must stay tied to the deleted key and not slip
  // over to this one.
  RegCloseKey(Create(root, u"A\\B"));
  EXPECT_EQ(RegSetValueExW(leaf, u"v", 0, REG_DWORD, nullptr, 0), ERROR_KEY_DELETED);
  WCHAR name[8];
  DWORD length = 8;
  EXPECT_EQ(RegEnumKeyExW(leaf, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  // Closing must work for a handle whose key is gone, or such handles could never be released.
  EXPECT_EQ(RegCloseKey(leaf), ERROR_SUCCESS);

  HKEY deep = Create(root, u"A\\B\\C\\D");
  Set(deep, u"v", REG_SZ, W(u"deep"));
  EXPECT_EQ(RegDeleteTreeW(root, u"A\\Missing"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegDeleteTreeA(root, "a"), ERROR_SUCCESS);
  EXPECT_EQ(KeyNames(root).size(), 0u);
  // The key is deleted by now, yet the missing name and length are reported: parameters are
  // checked before the state of the key.
  EXPECT_EQ(RegEnumValueW(deep, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  length = 8;
  EXPECT_EQ(RegEnumValueW(deep, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  RegCloseKey(deep);

  // A null path empties the key and keeps it.
  RegCloseKey(Create(root, u"X\\Y"));
  ASSERT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(KeyNames(root).size(), 0u);
  // The values go as well, "keep" among them, not just the subkeys.
  EXPECT_EQ(ValueNames(root).size(), 0u);
  // The handle still works after the key was emptied, since the key itself was never removed.
  Set(root, u"after", REG_DWORD, {0, 0, 0, 0});
  RegCloseKey(root);

  // Hive roots are never deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, HandleRightsAreCheckedOnEveryCall) {
  // The child gives the subkey listing something to find and serves as the existing key opened
  // further down.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Rights\\Child"));
  // One row per access mask, with the result expected from each call made through a handle opened
  // with that mask.
  struct Case {
    REGSAM sam;
    LONG query, set, enumKeys, enumValues, createChild, info;
  };
  const LONG ok = ERROR_SUCCESS, no = ERROR_ACCESS_DENIED;
  const Case cases[] = {
      {KEY_SET_VALUE, no, ok, no, no, no, no},
      {KEY_QUERY_VALUE, ok, no, no, ok, no, ok},
      {KEY_ENUMERATE_SUB_KEYS, no, no, ok, no, no, no},
      {KEY_READ, ok, no, ok, ok, no, ok},
      {KEY_WRITE, no, ok, no, no, ok, no},
      {KEY_ALL_ACCESS, ok, ok, ok, ok, ok, ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sam);
    HKEY key = nullptr;
    // The added flag only selects a registry view; the expected rights stay those of the row's
    // mask.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Rights", c.sam | KEY_WOW64_64KEY, &key), ERROR_SUCCESS);
    DWORD size = 0, value = 7;
    // The value is absent at the start of a round, so "not found" proves that the query passed the
    // rights check.
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), c.query == ok ? ERROR_FILE_NOT_FOUND : no);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), c.set);
    WCHAR name[16];
    DWORD length = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), c.enumKeys);
    length = 16;
    LONG enumValue = RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    // The list is empty when the write above was refused. Reaching its end also means the right
    // was there, so it counts as success.
    EXPECT_EQ(enumValue == ERROR_NO_MORE_ITEMS ? ok : enumValue, c.enumValues);
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &size, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              c.info);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, u"New", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), c.createChild);
    // Stays null when creation was refused, and then there is nothing to close.
    if (child) RegCloseKey(child);
    // Opening an existing key below needs no right on the parent.
    EXPECT_EQ(RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ok);
    RegCloseKey(child);
    // Puts the key back for the next round, as a leftover "New" would be opened instead of
    // created. The result is ignored because refused rows never made it.
    RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Rights\\New");
    HKEY all = nullptr;
    // A separate handle with full rights, because the row's own handle may not be allowed to
    // delete the value.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Rights", KEY_ALL_ACCESS, &all), ERROR_SUCCESS);
    RegDeleteValueW(all, u"v");
    RegCloseKey(all);
    RegCloseKey(key);
  }
}

TEST_F(Registry, MachineHiveWritesNeedAnAdministrator) {
  // Opened while the user is an administrator and kept open, to see later what it can do once the
  // user is not.
  HKEY admin = Create(HKEY_LOCAL_MACHINE, u"Software\\Machine");
  Set(admin, u"v", REG_DWORD, {5, 0, 0, 0});
  RegCloseKey(Create(admin, u"Sub"));

  platform::SetCurrentUser(u"bob", false);
  const LONG no = ERROR_ACCESS_DENIED;
  HKEY key = nullptr;
  // The rows are refused at the open itself and not only at the first write. The last one adds a
  // single bit to a read mask, and that is enough.
  for (REGSAM sam : std::initializer_list<REGSAM>{KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_WRITE, KEY_ALL_ACCESS,
                                                  KEY_READ | 0x00010000u}) {
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Machine", sam, &key), no) << sam;
    EXPECT_EQ(key, nullptr);
  }
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Machine", KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"v").second, (Bytes{5, 0, 0, 0}));
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, nullptr, 0), no);
  RegCloseKey(key);
  // The most-rights forms give a user a key to read.
  ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\Machine", &key), ERROR_SUCCESS);
  // The open without an access mask succeeds with fewer rights instead of failing, so reading
  // works and the write that follows is refused.
  EXPECT_EQ(Read(key, u"v").second, (Bytes{5, 0, 0, 0}));
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, nullptr, 0), no);
  RegCloseKey(key);

  // Read access alone is requested, yet the key would first have to be created, and that needs the
  // administrator.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), no);
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\New", &key), no);
  // The key exists this time, so it is the requested write access that is refused; the next call
  // asks for reading and gets it.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Machine", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            no);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Machine", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Predefined roots are used without an open, so the check has to happen in the write itself. The
  // classes root lies in the machine hive and follows the same rule.
  EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_DWORD, nullptr, 0), no);
  EXPECT_EQ(RegSetValueExW(HKEY_CLASSES_ROOT, u"v", 0, REG_DWORD, nullptr, 0), no);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Machine\\Sub"), no);
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Machine"), no);
  // A handle with write rights stops writing when its user is no administrator.
  EXPECT_EQ(RegSetValueExW(admin, u"v", 0, REG_DWORD, nullptr, 0), no);
  EXPECT_EQ(RegDeleteValueW(admin, u"v"), no);

  // The user's own hive is writable.
  HKEY mine = Create(HKEY_CURRENT_USER, u"Software\\Mine");
  Set(mine, u"v", REG_DWORD, {1, 0, 0, 0});
  // Deletes the key while a handle to it is open; that handle is closed afterwards.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Mine"), ERROR_SUCCESS);
  RegCloseKey(mine);

  platform::SetCurrentUser(u"tester", true);
  // The same handle works again after the switch, so the user is checked at each call and not
  // stored at the open. The value is still there, so the refused calls changed nothing.
  EXPECT_EQ(RegDeleteValueW(admin, u"v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Machine"), ERROR_SUCCESS);
  RegCloseKey(admin);
}

TEST_F(Registry, CurrentUserHiveIsKeptPerUserName) {
  // The first use under this name gives alice a hive of her own, in which the key below is made.
  platform::SetCurrentUser(u"alice", false);
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\App");
  Set(key, u"who", REG_SZ, W(u"alice"));
  RegCloseKey(key);

  platform::SetCurrentUser(u"bob", false);
  // The same path leads to bob's hive now, where this key was never made.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\App", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // Another user's hive is closed to a standard user below HKEY_USERS, for reading as for
  // writing; the user's own hive is open there too.
  EXPECT_EQ(Open(HKEY_USERS, u"Alice\\Software\\App", KEY_READ, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open(HKEY_USERS, u"alice", KEY_QUERY_VALUE, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Open(HKEY_USERS, u"alice\\Software\\App", KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeW(HKEY_USERS, u"alice\\Software"), ERROR_ACCESS_DENIED);
  // Even for its owner the root of a hive cannot be removed.
  EXPECT_EQ(RegDeleteTreeW(HKEY_USERS, u"bob"), ERROR_ACCESS_DENIED);
  // The answer is "not found" and not "denied": bob may look into his own hive here, but it has no
  // such key.
  ASSERT_EQ(Open(HKEY_USERS, u"bob\\Software", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // An administrator reads it.
  platform::SetCurrentUser(u"tester", true);
  ASSERT_EQ(Open(HKEY_USERS, u"Alice\\Software\\App", KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"who").second, W(u"alice"));
  RegCloseKey(key);

  // User names match without case, so this is the hive written as "alice" above and not a new one.
  platform::SetCurrentUser(u"ALICE", false);
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"software\\app", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key, u"WHO").second, W(u"alice"));
  RegCloseKey(key);
  platform::SetCurrentUser(u"tester", true);
}

TEST_F(Registry, GetValueFiltersTypesAndTerminatesStrings) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Get");
  const char16_t bare[] = {u'a', u'b'};  // stored without a terminator
  Set(key, u"bare", REG_SZ, B(bare, sizeof bare));
  Set(key, u"dword", REG_DWORD, {1, 0, 0, 0});
  Set(key, u"bin4", REG_BINARY, {2, 0, 0, 0});
  Set(key, u"bin3", REG_BINARY, {2, 0, 0});
  Set(key, u"expand", REG_EXPAND_SZ, W(u"%ZO_REG_TEST%\\bin;%ZO_REG_UNSET%"));
  // Set before the reads because the text is expanded when it is read, not when it is stored. The
  // second variable in the text is expected to be unset.
  setenv("ZO_REG_TEST", "/opt/zo", 1);

  DWORD type = 0, size = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Get", u"bare", RRF_RT_REG_SZ, &type, nullptr, &size),
            ERROR_SUCCESS);
  // Four bytes are stored and two more are counted for the terminator that the call adds.
  EXPECT_EQ(size, 6u);
  WCHAR text[64];
  size = sizeof text;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"bare", RRF_RT_ANY, &type, text, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text, size / 2), std::u16string(u"ab", 3));

  DWORD dword = 0;
  size = 4;
  // The filter names the types the caller accepts; a value of another type is refused even though
  // it would fit.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"dword", RRF_RT_REG_SZ, &type, &dword, &size), ERROR_UNSUPPORTED_TYPE);
  size = 4;
  // The DWORD filter also takes binary data of exactly four bytes. The 3-byte value further down
  // has an accepted type but the wrong size, which is a different error.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"bin4", RRF_RT_DWORD, &type, &dword, &size), ERROR_SUCCESS);
  EXPECT_EQ(dword, 2u);
  size = 4;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"bin3", RRF_RT_DWORD, &type, &dword, &size), ERROR_DATATYPE_MISMATCH);
  // Asking for the unexpanded type without the flag that turns expansion off contradicts itself
  // and is refused.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"expand", RRF_RT_REG_EXPAND_SZ, &type, nullptr, &size),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegGetValueW(key, u"Missing", u"dword", RRF_RT_ANY, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  size = sizeof text;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"expand", RRF_RT_REG_SZ, &type, text, &size), ERROR_SUCCESS);
  // An expanded value is reported as a plain string, which is why the plain string filter accepts
  // it.
  EXPECT_EQ(type, DWORD{REG_SZ});
  // The known variable is replaced; the unknown one stays in the text with its percent signs.
  EXPECT_EQ(std::u16string(text), u"/opt/zo\\bin;%ZO_REG_UNSET%");
  size = sizeof text;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"expand", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, text, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_EXPAND_SZ});
  EXPECT_EQ(std::u16string(text), u"%ZO_REG_TEST%\\bin;%ZO_REG_UNSET%");

  // A short buffer answers the size, and is zeroed when asked.
  char ansi[8];
  std::memset(ansi, 'x', sizeof ansi);
  // "ab" needs 3 ANSI bytes with its terminator, so 2 is just too small.
  size = 2;
  EXPECT_EQ(RegGetValueA(key, nullptr, "BARE", RRF_RT_REG_SZ | RRF_ZEROONFAILURE, &type, ansi, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(ansi[0] | ansi[1], 0);
  // Only the 2 bytes the caller declared are zeroed; the rest of the array is not the call's to
  // touch.
  EXPECT_EQ(ansi[2], 'x');
  size = sizeof ansi;
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Get", "bare", RRF_RT_REG_SZ, &type, ansi, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::string(ansi, size), std::string("ab", 3));
  RegCloseKey(key);
}

TEST_F(Registry, FlushAndInvalidHandles) {
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(0x4321)), ERROR_INVALID_HANDLE);
  HKEY key = nullptr;
  EXPECT_EQ(Open(reinterpret_cast<HKEY>(0x4321), u"x", KEY_READ, &key), ERROR_INVALID_HANDLE);
  // With no place to put the handle the call must refuse and not write through the null pointer.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"x", KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

// Runs the sqlite3 program on the store; answers its output.
std::string RunSqlite(const std::string& db, const char* sql) {
  // The output comes back through a pipe. Only standard output is collected, and the program's
  // exit status is not looked at, so callers compare the text.
  int fds[2];
  if (pipe(fds)) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string prog = "sqlite3";
  // The list ends with a null as the call requires. The casts are needed because its type takes
  // writable strings.
  std::vector<char*> argv{prog.data(), const_cast<char*>(db.c_str()), const_cast<char*>(sql), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see the end of the
  // output.
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(fds[0]);
  // Checked after the pipe is closed, so a failed start leaks nothing; there is then no process to
  // wait for.
  if (rc) return "cannot run sqlite3";
  waitpid(pid, nullptr, 0);
  return out;
}

// A child process that writes a large value over and over is killed at a random moment;
// the value must then be one whole version: the last one the child saw committed, or the
// one it was committing.
TEST_F(Registry, ValueSurvivesWriterKilledMidWrite) {
  constexpr size_t kSize = 1 << 20;
  const std::string store = platform::StorePath();
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Crash");
  // Version 0 is a block of zeros. Each later version fills the whole value with the low byte of
  // its number, so a mixture of two versions shows at once.
  Set(key, u"Blob", REG_BINARY, Bytes(kSize, 0));
  uint32_t version = 0;
  std::mt19937 random(std::random_device{}());
  uint32_t progress = 0;
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // The child needs a connection of its own: asked for, or found by the store itself.
      if (round % 2 == 0) platform::SetStorePath(store);
      HKEY child = nullptr;
      // _exit ends the child without running the exit handlers and buffers it inherited from the
      // test process. The codes tell which step failed.
      if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Crash", 0, KEY_SET_VALUE, &child)) _exit(2);
      Bytes data(kSize);
      // Has no end of its own: the child leaves through an error code or is killed.
      for (uint32_t v = version + 1;; ++v) {
        std::fill(data.begin(), data.end(), static_cast<BYTE>(v));
        if (RegSetValueExW(child, u"Blob", 0, REG_BINARY, data.data(), kSize)) _exit(3);
        // Sent only after the write returned, so a number in the pipe stands for a completed
        // write.
        if (write(fds[1], &v, sizeof v) != sizeof v) _exit(4);
      }
    }
    // With this end closed here, the reads below end once the child is dead.
    close(fds[1]);
    // Kill the writer at a random moment after its first committed write, however slow
    // the machine is.
    uint32_t committed = version, v = 0;
    // Waits for the first completed write. If the child dies before that, the pipe ends and the
    // old version stands.
    if (read(fds[0], &v, sizeof v) == sizeof v) committed = v;
    usleep(std::uniform_int_distribution<useconds_t>(20000, 250000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must have died from the signal; one that stopped through an error would make the
    // round meaningless.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself with " << WEXITSTATUS(status);
    while (read(fds[0], &v, sizeof v) == sizeof v) committed = v;
    close(fds[0]);
    // Summed over the rounds, so the test cannot pass with a child that never wrote.
    progress += committed - version;

    auto [type, data] = Read(key, u"Blob");
    ASSERT_EQ(type, DWORD{REG_BINARY});
    ASSERT_EQ(data.size(), kSize);
    // A value made of one version has the same byte throughout, so counting its first byte must
    // give the full size.
    ASSERT_EQ(std::count(data.begin(), data.end(), data[0]), static_cast<ptrdiff_t>(kSize)) << "torn value";
    // The child may be killed between the write and its report, so one version more is allowed.
    // Only the low byte is stored: after a reported 300 the value holds 44, or 45 for version 301.
    ASSERT_TRUE(data[0] == static_cast<BYTE>(committed) || data[0] == static_cast<BYTE>(committed + 1))
        << "round " << round << ": read " << int(data[0]) << ", child committed " << committed;
    // The next child counts on from the version really found in the store.
    version = data[0] == static_cast<BYTE>(committed) ? committed : committed + 1;
  }
  EXPECT_GT(progress, 0u) << "the child never completed a write";
  // The store stays usable and sound.
  Set(key, u"After", REG_DWORD, {1, 0, 0, 0});
  EXPECT_EQ(Read(key, u"After").second, (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(RunSqlite(store, "PRAGMA integrity_check;"), "ok\n");
  RegCloseKey(key);
}

// A process whose changes grew the store's log past half a megabyte empties the log when it
// exits, its changes then in the database file, so that the next process need not read the
// log through before its first read; a smaller log stays for the next process to read
// (emptying it would cost more syncs than reading it). It does not wait at exit for another
// process that is reading the store.
TEST_F(Registry, ExitEmptiesTheStoresLogWithoutWaitingForReaders) {
  const std::string store = platform::StorePath();
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Log");
  // A child process that sets a value of that many bytes and exits as programs do; answers
  // its exit code and how long it ran.
  constexpr size_t kLarge = 2 * 1024 * 1024;
  auto child = [&](BYTE value, size_t bytes, const WCHAR* name = u"Blob") -> std::pair<int, double> {
    // The clock starts before the fork, so the time covers the child's whole life, its exit
    // included.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Log", 0, KEY_SET_VALUE, &k)) _exit(2);
      Bytes data(bytes, value);
      if (RegSetValueExW(k, name, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()))) _exit(3);
      // Unlike _exit, this runs the exit handlers, and the store can empty its log only there.
      std::exit(0);
    }
    int status = 0;
    // A failed fork, or a child ended by a signal, gives -1, which no exit code equals.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return {-1, 0};
    return {WEXITSTATUS(status), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
  };
  // SQLite keeps its write-ahead log beside the database under this suffix. A missing file answers
  // -1, to tell it from an empty one, which answers 0.
  auto logBytes = [&] {
    struct stat st {};
    return stat((store + "-wal").c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  };
  // This process keeps its connection open (idle) meanwhile.
  ASSERT_EQ(child(1, kLarge).first, 0);
  // 2 MiB is well past the limit, so the log is emptied. The file itself remains, as the parent
  // still has the store open.
  EXPECT_EQ(logBytes(), 0);
  EXPECT_EQ(Read(key, u"Blob").second, Bytes(kLarge, 1));
  EXPECT_EQ(RunSqlite(store, "PRAGMA integrity_check;"), "ok\n");
  // A small change leaves the log as it is; what it holds is read all the same.
  ASSERT_EQ(child(3, 16 * 1024, u"Small").first, 0);
  EXPECT_GT(logBytes(), 0);
  // The 16 KiB value leaves a log that is not empty but stays below the half megabyte, so the exit
  // does not touch it.
  EXPECT_LT(logBytes(), 512 * 1024);
  EXPECT_EQ(Read(key, u"Small").second, Bytes(16 * 1024, 3));
  // A separate program sees the value too, although the change may still lie in the log. The
  // lookup uses the lower-case name.
  EXPECT_EQ(RunSqlite(store, "SELECT length(data) FROM reg_values WHERE lname='small';"), "16384\n");

  // Another connection in the middle of a read: the child leaves the log as it is, at once.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // BEGIN alone takes no lock in SQLite; it is the SELECT that starts the read and keeps the log
  // in use until the COMMIT.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM reg_keys;", nullptr, nullptr, nullptr), SQLITE_OK);
  auto [code, seconds] = child(2, kLarge);
  EXPECT_EQ(code, 0);
  EXPECT_LT(seconds, 10.0) << "the store waits up to 30 s for a busy store; its exit must not";
  // The log stays filled because the reader may still need it; the child's change is nevertheless
  // committed, as the read below shows.
  EXPECT_GT(logBytes(), 0);
  // Ends the read before the connection is closed, since an open transaction would go on holding
  // the log.
  sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_EQ(Read(key, u"Blob").second, Bytes(kLarge, 2));
  RegCloseKey(key);
}

}  // namespace
