/*
 * Exercises CPrinterData from binding a printer through stored values, snapshots and DEVMODE
 * records to the decisions derived from them. The fixture tests run on a machine built by
 * testmachine with the printer "Office", and many of them read the registry directly, so that a
 * write is checked apart from the class that made it. The record and settings tests need neither a
 * printer nor Initialize: they lay out records in byte buffers by hand, or override the virtual
 * getters to supply them. The acting user and the debug sink are set through platform calls and
 * outlive an object, so tests that change them must see them put back.
 */
#include "printerdata/PrinterData.h"
#include "testmachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

// Keeps just the low byte of each UTF-16 unit, so it is exact for text up to U+00FF only. Null and
// the empty string both give "", which lets the callers pass a getter's result or a null name
// straight in.
std::string PrinterDataNarrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// A machine with the driver installed and the printer "Office" on a file port, made with
// the administration tool as an administrator would.
class PrinterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Office");
    // The wide and narrow values test reads this value back and depends on its text and type.
    Admin({"set-data", "Office", "ProbeData", "sz", "hello"});
  }
  // Tests switch to "clerk", and a failed ASSERT leaves the test body at once, so the
  // administrator is restored here and not at the end of each test.
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }

  void Admin(std::vector<std::string> args) { testmachine::Admin(dir, args); }

  // Reads a value of a registry key as raw bytes; empty when absent.
  static std::vector<BYTE> RegValue(HKEY root, const WCHAR* path, const WCHAR* name) {
    HKEY key = nullptr;
    // An absent key, an absent value and a value of zero bytes all come back as an empty vector,
    // so callers can't tell them apart.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    std::vector<BYTE> data;
    // The first query passes no buffer and only learns the size; the second one fills the vector
    // that was sized from it.
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
    }
    RegCloseKey(key);
    return data;
  }

  // Set in SetUp before the first Admin call, which hands it to testmachine to say which machine
  // to act on.
  std::string dir;
};

// Used under HKEY_LOCAL_MACHINE for the printer's own values and under HKEY_CURRENT_USER for the
// per-user mirror; the snapshot tests append a subkey to it.
constexpr WCHAR kPrinterDataDriverKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData";

TEST_F(PrinterDataTest, BindsByNameAndAnswersTheNames) {
  CPrinterData pd;
  // A null handle with a name makes the object open the printer itself, which is why the owned
  // flag is expected further down.
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  EXPECT_EQ(PrinterDataNarrow(pd.GetPrinterName()), "Office");
  EXPECT_EQ(PrinterDataNarrow(pd.GetRegistryPrinterName()), "Office");
  EXPECT_EQ(PrinterDataNarrow(pd.GetConnectionName()), "Office");
  EXPECT_EQ(PrinterDataNarrow(pd.GetDriverName()), "Zembria Orlo Test");
  EXPECT_EQ(PrinterDataNarrow(pd.GetDriverDirectory()), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
  EXPECT_EQ(pd.GetEnvironmentKind(), 2);
  EXPECT_NE(pd.GetPrinterHandle(), nullptr);
  EXPECT_TRUE(pd.GetStateFlags() & kStateHandleOwned) << "opened by the object, closed at destruction";
  EXPECT_FALSE(pd.IsReadOnly());
  EXPECT_TRUE(pd.IsWriteAllowed());
  EXPECT_TRUE(pd.HasMemoryDC());
  EXPECT_FALSE(pd.IsClusterPrinter()) << "this machine is no cluster node";
  EXPECT_TRUE(pd.IsClusterCapableOS());
  EXPECT_TRUE(pd.IsVistaOrLater());
}

TEST_F(PrinterDataTest, BindsByHandleWithTheSpoolersName) {
  HANDLE printer = nullptr;
  // The name is spelled in capitals on purpose: the "Office" expected below can then come only
  // from the spooler and not from the caller's text. The cast is there because OpenPrinterW takes
  // a non-const string.
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"OFFICE"), &printer, nullptr));
  {
    // The inner block destroys the object before the handle is tried again, so a destructor that
    // closed a borrowed handle would show up.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(printer, nullptr, kEnvironmentX64, false, true, nullptr));
    EXPECT_EQ(PrinterDataNarrow(pd.GetPrinterName()), "Office");
    EXPECT_EQ(pd.GetPrinterHandle(), printer);
    EXPECT_FALSE(pd.GetStateFlags() & kStateHandleOwned);
  }
  DWORD needed = 0;
  // With a buffer of zero bytes the call fails but still reports the size it needs. That size is
  // the sign of a live handle, so the return value is ignored.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  EXPECT_GT(needed, 0u) << "the caller's handle stays open";
  ClosePrinter(printer);
}

TEST_F(PrinterDataTest, RefusesWhatCannotBeBound) {
  struct Case {
    HANDLE printer;
    const WCHAR* name;
    int kind;
  };
  std::u16string longName(300, u'x');
  // One reason for refusal per row: neither handle nor name, an environment kind that isn't
  // accepted, a printer that doesn't exist, and a name of 300 characters.
  const Case cases[] = {
      {nullptr, nullptr, 2}, {nullptr, u"Office", 4}, {nullptr, u"Nowhere", 2}, {nullptr, longName.c_str(), 2}};
  for (const Case& c : cases) {
    // A new object for each row keeps a failed binding from influencing the next one.
    CPrinterData pd;
    EXPECT_FALSE(pd.Initialize(c.printer, c.name, c.kind, true, true, nullptr)) << PrinterDataNarrow(c.name);
  }
  CPrinterData readOnly;
  // The fifth argument asks for write access. With false the object is read-only even though the
  // current user is an administrator.
  ASSERT_TRUE(readOnly.Initialize(nullptr, u"Office", kEnvironmentX64, true, false, nullptr));
  EXPECT_TRUE(readOnly.IsReadOnly());
  EXPECT_FALSE(readOnly.IsWriteAllowed());
}

TEST_F(PrinterDataTest, ConversionBindingReadsLevelFive) {
  CPrinterData pd;
  // The lower-case name again shows that the stored name is the spooler's. PRINTER_INFO_5 carries
  // no driver name, so GetDriverName stays empty after this kind of binding.
  ASSERT_TRUE(pd.InitializeForConversion(nullptr, u"office", kEnvironmentX64, false, true, nullptr));
  EXPECT_EQ(PrinterDataNarrow(pd.GetPrinterName()), "Office");
  EXPECT_EQ(PrinterDataNarrow(pd.GetRegistryPrinterName()), "Office");
  EXPECT_EQ(PrinterDataNarrow(pd.GetDriverName()), "");
  CPrinterData ansi;
  // The printer exists and could be opened, so the environment kind alone causes the refusal.
  EXPECT_FALSE(ansi.InitializeForConversion(nullptr, u"Office", kEnvironmentWin9x, false, true, nullptr));
}

TEST_F(PrinterDataTest, PrinterValuesInTheWideAndTheNarrowForms) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));

  uint32_t size = 0;
  // The call returns false yet fills in the size: five letters and the terminator are 6 units of 2
  // bytes, which makes 12.
  EXPECT_FALSE(pd.GetPrinterDataValue("ProbeData", nullptr, &size)) << "a size query fails";
  EXPECT_EQ(size, 12u) << "\"hello\" in UTF-16 with its terminator";
  WCHAR text[16] = {};
  // The size goes in as the buffer's capacity in bytes and comes out as the value's length, so it
  // has to be set again before each read. Left at 12 from the query above, it would no longer
  // describe the buffer.
  size = sizeof text;
  ASSERT_TRUE(pd.GetPrinterDataValue("ProbeData", text, &size));
  EXPECT_EQ(PrinterDataNarrow(text), "hello");

  const BYTE list[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(pd.SetPrinterDataValue("JwList", REG_BINARY, list, sizeof list));
  BYTE back[8] = {};
  size = sizeof back;
  ASSERT_TRUE(pd.GetPrinterDataValue("JwList", back, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::memcmp(back, list, 5), 0);
  // The spooler keeps the value in the printer's PrinterDriverData key.
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"JwList"), std::vector<BYTE>(list, list + 5));

  // Text conversions: without the code page each byte is the unit of the same value.
  WCHAR wide[8];
  char narrow[8];
  // Without the code page, byte 0x80 is simply widened to 0x0080. With it, the same byte is the
  // euro sign, U+20AC, as the second conversion below shows.
  EXPECT_EQ(pd.ToWide(wide, "\xE9\x80", false)[1], 0x0080);
  // Reads the wide text left by the line above, where the first unit is 0x00E9. The cast matters
  // because a signed char would hold this byte as a negative number and never equal 0xE9.
  EXPECT_EQ(static_cast<unsigned char>(pd.ToNarrow(narrow, wide, false)[0]), 0xE9);
  EXPECT_EQ(pd.ToWide(wide, "\xE9\x80", true)[1], 0x20AC) << "the ANSI code page 1252";
  // The way back through code page 1252: U+20AC doesn't fit in a byte by itself and becomes 0x80.
  EXPECT_EQ(static_cast<unsigned char>(pd.ToNarrow(narrow, u"\u20AC", true)[0]), 0x80);
  char copy[8];
  EXPECT_STREQ(pd.CopyTextA(copy, "abc"), "abc");
  EXPECT_EQ(PrinterDataNarrow(pd.CopyTextW(wide, u"xyz")), "xyz");

  EXPECT_FALSE(pd.SetPrinterDataEx(u"PrinterDriverData", "X", REG_DWORD, list, 4))
      << "the user-interface library does not write through SetPrinterDataEx";
  EXPECT_FALSE(pd.SetPrinterInfoAlt(2, nullptr, 0));
}

TEST_F(PrinterDataTest, WriteTestChoosesPrinterOrUserStorage) {
  {
    CPrinterData admin;
    ASSERT_TRUE(admin.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    EXPECT_FALSE(admin.IsPrinterDataWriteProtected());
    EXPECT_TRUE(admin.CanWritePrinterDataOn(admin.GetAdminPrinterHandle()));
  }
  // The user changes before the next object is bound. Initialize gets the same arguments as for
  // the administrator, so the read-only result comes from the access this user was granted.
  platform::SetCurrentUser(u"clerk", false);
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  EXPECT_TRUE(user.IsReadOnly()) << "only use access was granted";
  EXPECT_TRUE(user.IsPrinterDataWriteProtected());
  EXPECT_FALSE(user.CanWritePrinterDataOn(user.GetPrinterHandle()));
  EXPECT_FALSE(user.CanWritePrinterDataOn(nullptr));
  const DWORD value = 7;
  EXPECT_FALSE(user.SetPrinterDataValue("JwUser", REG_DWORD, &value, 4)) << "refused, and not written around";
  // The registry is read directly because a false return alone would not show that nothing was
  // stored.
  EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"JwUser").empty());

  // The per-user key does not exist until the first SetUserValue creates it, so this check has to
  // come before that call.
  EXPECT_FALSE(user.UserKeyExists("Setup"));
  ASSERT_TRUE(user.SetUserValue("Setup", &value, REG_DWORD, 4));
  EXPECT_TRUE(user.UserKeyExists("Other")) << "the key exists, whatever the value";
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office", u"Setup").size(), 4u);
  DWORD back = 0;
  uint32_t size = 4;
  ASSERT_TRUE(user.GetUserValue("Setup", &back, &size));
  EXPECT_EQ(back, 7u);
  EXPECT_TRUE(user.DeleteUserValue("Setup"));
  EXPECT_FALSE(user.GetUserValue("Setup", &back, &size));
  // Null names are refused even though the user's key exists by now, as the check with "Other"
  // showed.
  EXPECT_FALSE(user.UserKeyExists(nullptr));
  EXPECT_FALSE(user.DeleteUserValue(nullptr));

  platform::SetCurrentUser(u"tester", true);
  EXPECT_TRUE(RegValue(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office", u"Setup").empty())
      << "each user has a key of their own";
}

// A printer named with this machine's name in front ("\\ZOHOST\Office") is seen as a
// connection is: its key names turn backslashes into commas.
TEST_F(PrinterDataTest, ConnectionNamesBecomeKeyNamesWithCommas) {
  // The port is of the file kind, but its name is a network path, and that name is what the key
  // name conversion below depends on.
  Admin({"add-port", "\\\\files\\queue", "file", "C:\\out\\share.prn"});
  Admin({"add-printer", "Shared", "--driver", "Zembria Orlo Test", "--port", "\\\\files\\queue"});
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"\\\\ZOHOST\\Shared", kEnvironmentX64, true, true, nullptr));
  EXPECT_EQ(PrinterDataNarrow(pd.GetRegistryPrinterName()), "\\\\ZOHOST\\Shared");
  char name[64] = "\\\\ZOHOST\\Shared";
  // Each backslash becomes a comma, so the two leading ones and the one before "Shared" give
  // ",,ZOHOST,Shared". A backslash separates registry keys and could not stand inside a single key
  // name.
  EXPECT_STREQ(pd.ToPrinterKeyName(name), ",,ZOHOST,Shared") << "its port is a network path";
  const DWORD one = 1;
  ASSERT_TRUE(pd.SetUserValue("Flag", &one, REG_DWORD, 4));
  // SetUserValue applies the same conversion when it picks its key, so the value is found under
  // the name with commas.
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\,,ZOHOST,Shared", u"Flag").size(), 4u);

  char office[64] = "\\\\ZOHOST\\Office";
  EXPECT_STREQ(pd.ToPrinterKeyName(office), "\\\\ZOHOST\\Office") << "a file port keeps the name";
  char local[64] = "Office";
  EXPECT_STREQ(pd.ToPrinterKeyName(local), "Office");
  // The choice rests on the printer's port. When the printer can't be opened there is no port to
  // look at, and the name is left as it is.
  char elsewhere[64] = "\\\\srv\\Office";
  EXPECT_STREQ(pd.ToPrinterKeyName(elsewhere), "\\\\srv\\Office") << "a printer that cannot be opened";
  const DWORD two = 2;
  ASSERT_TRUE(pd.SetUserValue("Flag", &two, REG_DWORD, 4));
}

TEST_F(PrinterDataTest, PerUserMirrorAndKeyTrees) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  const DWORD value = 0x01020304;
  // The last argument allows the key to be created. The three writes depend on their order: the
  // first fails for want of the key, the second creates it, and the third succeeds without
  // creating because the key is there.
  EXPECT_FALSE(pd.SetUserPrinterDataValue("Mirror", REG_DWORD, &value, 4, false)) << "no key, no create";
  ASSERT_TRUE(pd.SetUserPrinterDataValue("Mirror", REG_DWORD, &value, 4, true));
  // A null value name addresses the key's default value, as it does in the registry API.
  ASSERT_TRUE(pd.SetUserPrinterDataValue(nullptr, REG_DWORD, &value, 4, false)) << "the default value";
  DWORD back = 0;
  uint32_t size = 4;
  ASSERT_TRUE(pd.GetUserPrinterDataValue("Mirror", &back, &size));
  EXPECT_EQ(back, value);
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kPrinterDataDriverKey, u"Mirror").size(), 4u);
  HKEY deep = nullptr;
  // Three nested levels are made because RegDeleteKey refuses a key that has subkeys, so the
  // deletion below must work from the innermost key outwards.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::u16string(kPrinterDataDriverKey) + u"\\A\\B\\C").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &deep, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(deep);
  EXPECT_TRUE(pd.DeleteUserPrinterKey());
  EXPECT_FALSE(pd.GetUserPrinterDataValue("Mirror", &back, &size));
  // A null path is an error and is not taken to mean the root key itself.
  EXPECT_FALSE(pd.DeleteRegistryTree(HKEY_CURRENT_USER, nullptr));
  EXPECT_FALSE(pd.DeleteRegistryTree(HKEY_CURRENT_USER, "No\\Such\\Key"));
}

TEST_F(PrinterDataTest, SnapshotsCopyOnlyTheJwValues) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  // The lengths 2, 3 and 1 differ, so a size check alone tells which value was copied.
  const BYTE a[] = {1, 1}, b[] = {2, 2, 2}, setup[] = {9};
  ASSERT_TRUE(pd.SetPrinterDataValue("JwFontSubW", REG_BINARY, a, sizeof a));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwWMarkData", REG_BINARY, b, sizeof b));
  ASSERT_TRUE(pd.SetPrinterDataValue("Setup", REG_BINARY, setup, sizeof setup));

  // With false as the last argument the snapshot is a subkey of the driver data key; with true its
  // values lie among the live ones, under a prefix.
  ASSERT_TRUE(pd.SaveDriverDataSnapshot(HKEY_LOCAL_MACHINE, "Snap", false));
  std::u16string snap = std::u16string(kPrinterDataDriverKey) + u"\\Snap";
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, snap.c_str(), u"JwFontSubW"), std::vector<BYTE>(a, a + 2));
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, snap.c_str(), u"JwWMarkData").size(), 3u);
  // "Setup" was stored next to the others but lacks the "Jw" prefix, so it stays out of the
  // snapshot.
  EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, snap.c_str(), u"Setup").empty());

  // The replacement differs in length as well as content, so the restore has to bring back the
  // size too, not just overwrite bytes.
  const BYTE changed[] = {7};
  ASSERT_TRUE(pd.SetPrinterDataValue("JwFontSubW", REG_BINARY, changed, 1));
  ASSERT_TRUE(pd.RestoreDriverDataSnapshot(HKEY_LOCAL_MACHINE, "Snap", false));
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"JwFontSubW"), std::vector<BYTE>(a, a + 2));
  EXPECT_FALSE(pd.RestoreDriverDataSnapshot(HKEY_LOCAL_MACHINE, "Missing", false));

  BYTE got[4] = {};
  uint32_t size = sizeof got;
  ASSERT_TRUE(pd.RegGetDriverDataKey(HKEY_LOCAL_MACHINE, "Snap", "JwWMarkData", 0, got, &size));
  EXPECT_EQ(size, 3u);
  ASSERT_TRUE(pd.RegDeleteDriverDataKey(HKEY_LOCAL_MACHINE, "Snap", false));
  // Reading fails once the subkey is gone. The same call succeeded just before the deletion, so
  // the deletion is what makes the difference.
  EXPECT_FALSE(pd.RegGetDriverDataKey(HKEY_LOCAL_MACHINE, "Snap", "JwWMarkData", 0, got, &size));

  // Flat snapshots live beside the values under a tagged name; deleting them takes every
  // value of the tag, also when they follow one another.
  ASSERT_TRUE(pd.SaveDriverDataSnapshot(HKEY_LOCAL_MACHINE, "_T1_", true));
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"_T1_JwFontSubW").size(), 2u);
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"_T1_JwWMarkData").size(), 3u);
  // Saving takes the whole prefix "_T1_", while deleting takes the bare tag "T1" and matches the
  // values that carry it between underscores.
  ASSERT_TRUE(pd.RegDeleteDriverDataKey(HKEY_LOCAL_MACHINE, "T1", true));
  // Both values must be gone. Removing a value during an enumeration by index moves the later ones
  // down by one, so a loop that still advanced would skip the second.
  EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"_T1_JwFontSubW").empty());
  EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"_T1_JwWMarkData").empty());
  // The live value has no tag and must survive the deletion of the flat snapshot.
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kPrinterDataDriverKey, u"JwFontSubW").size(), 2u);
}

TEST_F(PrinterDataTest, DefaultDevModeSnapshot) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  EXPECT_FALSE(pd.SaveDefaultDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM")) << "the printer has no DEVMODE yet";
  DEVMODEW devmode = {};
  devmode.dmSize = sizeof devmode;
  devmode.dmSpecVersion = 0x401;
  devmode.dmCopies = 3;
  // PRINTER_INFO_8 consists of just a pointer to the printer's global default DEVMODE, so setting
  // level 8 gives the printer the default that was absent above.
  PRINTER_INFO_8W info = {&devmode};
  ASSERT_TRUE(pd.SetPrinterInfo(8, &info, 0));
  ASSERT_TRUE(pd.SaveDefaultDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM"));
  std::vector<BYTE> saved =
      RegValue(HKEY_LOCAL_MACHINE, (std::u16string(kPrinterDataDriverKey) + u"\\DM").c_str(), u"Default DevMode");
  // dmDriverExtra is zero here, so the saved value is the public part alone. The assertion also
  // guards the cast below, which reads a DEVMODEW out of the bytes.
  ASSERT_EQ(saved.size(), sizeof devmode);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(saved.data())->dmCopies, 3);
}

TEST_F(PrinterDataTest, PolicyKeyAndMachineValues) {
  CPrinterData pd;
  // The initial text makes sure the path really is written. The object is not bound to a printer,
  // and neither the policy calls nor SetMachineValue need it to be.
  WCHAR path[128] = u"untouched";
  pd.GetPolicyKeyPath(path);
  EXPECT_EQ(PrinterDataNarrow(path), "SOFTWARE\\Policies\\Zembria Orlo\\Print Settings");
  HKEY key = nullptr;
  // The key is opened and not created, so the test also requires that it exists at this point.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, u"Policy Color", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(key);
  DWORD value = 0, size = 4;
  ASSERT_TRUE(pd.ReadPolicyValue(HKEY_CURRENT_USER, path, u"Policy Color", &value, &size));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(pd.ReadPolicyValue(HKEY_CURRENT_USER, path, u"Policy Duplex", &value, &size));

  ASSERT_TRUE(pd.SetMachineValue("SOFTWARE\\Zembria Orlo\\Shared Files", "PrintPreview", REG_DWORD, &one, 4));
  EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", u"PrintPreview").size(), 4u);
  platform::SetCurrentUser(u"clerk", false);
  // Same arguments as the successful call above; only the user has changed, and writing under
  // HKEY_LOCAL_MACHINE takes an administrator.
  EXPECT_FALSE(pd.SetMachineValue("SOFTWARE\\Zembria Orlo\\Shared Files", "PrintPreview", REG_DWORD, &one, 4));
}

TEST_F(PrinterDataTest, ClearingAValueFamilyStopsAtTheGap) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  const BYTE record[4] = {1, 2, 3, 4};
  // PDL3 is left out. Clearing counts up from 1, removes PDL1 and PDL2, finds no PDL3 and stops,
  // so PDL4 keeps its 4 bytes.
  for (const char* name : {"PDL1", "PDL2", "PDL4"}) ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_BINARY, record, 4));
  EXPECT_TRUE(pd.ClearValueFamily("PDL"));
  uint32_t size = 0;
  // A size query returns false even for a value that exists, so only the size is looked at.
  pd.GetPrinterDataValue("PDL1", nullptr, &size);
  EXPECT_EQ(size, 0u);
  pd.GetPrinterDataValue("PDL4", nullptr, &size);
  EXPECT_EQ(size, 4u) << "the family ends at its first gap";
  // Running into the gap is the normal end of the family and must not be recorded as a failed
  // write.
  EXPECT_FALSE(pd.HasPrinterDataWriteFailed());
}

// The object read through its fields: a DEVMODE whose private part holds a chain of records.
struct DevModeWithRecords {
  DEVMODEW head;
  // Bytes need no alignment, so this array starts right behind the public part, at the offset
  // dmSize gives, which is where the walk begins.
  BYTE privatePart[256];
};

// Writes only the head and leaves the body alone. The length counts the whole record, head
// included, and so is also the distance to the next record.
void PutTestRecord(BYTE* at, uint32_t tag, uint16_t id, uint16_t subId, uint32_t length) {
  WriteField(at, PrivateHead::Tag, tag);
  WriteField(at, PrivateHead::Id, id);
  WriteField(at, PrivateHead::SubId, subId);
  WriteField(at, PrivateHead::Version, kDriverSettingsVersion);
  WriteField(at, PrivateHead::Length, length);
}

TEST(PrinterDataRecords, LookupWalksTheChainInsideThePrivatePart) {
  constexpr uint16_t kOther = 40000;  // a kind without a layout: any length its head gives
  DevModeWithRecords dm = {};
  dm.head.dmSize = sizeof(DEVMODEW);
  dm.head.dmDriverExtra = sizeof dm.privatePart;
  // The first record fills bytes 0 to 31 and the second bytes 32 to 79. To reach the second, the
  // walk must step over the first by its length of 32.
  PutTestRecord(dm.privatePart, kDevmodeRecordTag, 1, 0, 32);
  PutTestRecord(dm.privatePart + 32, kDevmodeRecordTag, kOther, 0, 48);
  CPrinterData pd;
  EXPECT_EQ(reinterpret_cast<BYTE*>(pd.LookupRecordInDevMode(&dm.head, kOther, 0)), dm.privatePart + 32);
  EXPECT_EQ(pd.GetDriverSettingsIn(&dm.head), nullptr) << "a (1, 0) record shorter than the settings layout";
  // Both ids have to match: the kind is present, but only with sub id 0.
  EXPECT_EQ(pd.LookupRecordInDevMode(&dm.head, kOther, 1), nullptr);
  EXPECT_EQ(pd.LookupRecordInDevMode(nullptr, 1, 0), nullptr);
  EXPECT_EQ(pd.GetDriverSettingsIn(nullptr), nullptr);

  struct Case {
    const char* what;
    uint32_t tag, length;
  };
  // The second record starts at 32, so a length of 250 would end at 282, beyond the 256 bytes of
  // the private part. A length of zero would keep a walk at the same record forever.
  const Case broken[] = {{"wrong tag", 0x12345678, 48}, {"zero length", kDevmodeRecordTag, 0},
                         {"past the end", kDevmodeRecordTag, 250}};
  for (const Case& c : broken) {
    PutTestRecord(dm.privatePart + 32, c.tag, kOther, 0, c.length);
    EXPECT_EQ(pd.LookupRecordInDevMode(&dm.head, kOther, 0), nullptr) << c.what;
  }
  // A length inside the head is a bad record for this lookup as for every walk of the chain.
  for (uint32_t length = 1; length < 16; ++length) {
    PutTestRecord(dm.privatePart + 32, kDevmodeRecordTag, kOther, 0, length);
    EXPECT_EQ(pd.LookupRecordInDevMode(&dm.head, kOther, 0), nullptr) << length;
    // Counting stops at the bad record, so only the 32 bytes of the good one before it are in use.
    EXPECT_EQ(pd.GetUsedPrivateLength(&dm.head), 32u) << length;
  }
  // A head that would reach past the private part is not read.
  PutTestRecord(dm.privatePart + 32, kDevmodeRecordTag, 1, 0, 216);
  // The two records end at 248 and leave 8 bytes, too few for a 16-byte head. The pair (7, 7)
  // matches neither record, which forces the walk as far as that tail.
  dm.head.dmDriverExtra = 32 + 216 + 8;
  EXPECT_EQ(pd.LookupRecordInDevMode(&dm.head, 7, 7), nullptr);
}

// The settings record of a given DEVMODE is found by its id pair behind another record, and
// only when it holds the whole settings layout.
TEST(PrinterDataRecords, SettingsRecordOfAGivenDevModeIsFoundByItsIds) {
  // The last 16 bytes stay zero, so what follows the settings record is room for a head without a
  // valid tag.
  std::vector<BYTE> dm(sizeof(DEVMODEW) + posterblock::kSize + sizeof(DriverSettingsRecord) + 16, 0);
  auto* head = reinterpret_cast<DEVMODEW*>(dm.data());
  head->dmSize = sizeof(DEVMODEW);
  // dmDriverExtra is a 16-bit field, so the private part built here must stay below 65536 bytes
  // for the cast to keep its value.
  head->dmDriverExtra = static_cast<WORD>(dm.size() - sizeof(DEVMODEW));
  BYTE* part = dm.data() + sizeof(DEVMODEW);
  PutTestRecord(part, kDevmodeRecordTag, posterblock::kId, 0, posterblock::kSize);
  PutTestRecord(part + posterblock::kSize, kDevmodeRecordTag, 1, 0, sizeof(DriverSettingsRecord));
  CPrinterData pd;
  EXPECT_EQ(reinterpret_cast<BYTE*>(pd.GetDriverSettingsIn(head)), part + posterblock::kSize);
  // One byte short of the layout is enough for a refusal. A caller reads fields at fixed offsets
  // and could otherwise run past the end of the record.
  PutTestRecord(part + posterblock::kSize, kDevmodeRecordTag, 1, 0, sizeof(DriverSettingsRecord) - 1);
  EXPECT_EQ(pd.GetDriverSettingsIn(head), nullptr);
}

// The settings-record and model operations the cover and booklet tests read, supplied by a
// test object in place of the DEVMODE and model stores.
class FakeSettingsPrinterData : public CPrinterData {
 public:
  // The inherited decisions get their record through this virtual call, so they work on whatever
  // the test has set. Null means there is no settings record.
  DriverSettingsRecord* GetDriverSettings() override { return settings; }
  ModelRecord* GetModelInfo() override { return model; }
  ModelCapabilityRecord* GetCurrentOutputBin() override { return bin; }
  uint16_t GetUILanguage() override { return language; }
  // These pointers are not owned: they refer to buffers in the test body, which must live as long
  // as they are used.
  DriverSettingsRecord* settings = nullptr;
  ModelRecord* model = nullptr;
  ModelCapabilityRecord* bin = nullptr;
  uint16_t language = 9;
};

TEST(PrinterDataSettings, CoverInsidePrinted) {
  struct Case {
    uint32_t cover;
    uint16_t booklet;
    uint32_t printing;
    bool expect;
  };
  // The first row sets all eight low option bits, so the cover flag alone makes it false. Booklet
  // reverses the back cover: bit 4 counts as inside without it, bit 5 with it.
  const Case cases[] = {
      {0, 0, 0xFF, false},          // cover mode off
      {1, 0, 1u << 3, true},        // front cover on its back
      {1, 0, 1u << 4, true},        // back cover on its back
      {1, 0, 1u << 5, false},       // back cover on its front: outside without booklet
      {1, 1, 1u << 5, true},        // ... inside with booklet
      {1, 1, 1u << 4, false},
      {1, 0, 1u << 2, false},
  };
  FakeSettingsPrinterData pd;
  EXPECT_FALSE(pd.IsCoverInsidePrinted()) << "no settings record";
  DriverSettingsRecord record = {};
  pd.settings = &record;
  for (const Case& c : cases) {
    // All three fields are written for every row because the record is shared, and a value left by
    // the row before would change the result.
    WriteField(&record, SETTINGS_FIELD(CoverFlags), c.cover);
    WriteField(&record, SETTINGS_FIELD(BookletFlags), c.booklet);
    WriteField(&record, SETTINGS_FIELD(CoverOptions), c.printing);
    EXPECT_EQ(pd.IsCoverInsidePrinted(), c.expect) << c.cover << "/" << c.booklet << "/" << c.printing;
  }
}

TEST(PrinterDataSettings, BookletStapledNeedsEveryCondition) {
  FakeSettingsPrinterData pd;
  DriverSettingsRecord record = {};
  // Zeroed buffers serve as the model and output bin records, so every field the test does not
  // write reads as 0.
  BYTE model[440] = {}, bin[24] = {};
  pd.settings = &record;
  pd.model = reinterpret_cast<ModelRecord*>(model);
  pd.bin = reinterpret_cast<ModelCapabilityRecord*>(bin);
  WriteField(model, modelrec::Model::FlagsF, modelrec::ModelBit::BookletFoldUnit);
  WriteField(&record, SETTINGS_FIELD(BookletFlags), 1);
  WriteField(bin, modelrec::OutputBin::Value, 69);
  // The field combines bit 9 with a position in the low bits: 512 + 1 = 513 is accepted, while 512
  // + 2 = 514 below is not.
  WriteField(&record, SETTINGS_FIELD(Staple), (1u << 9) | 1);
  EXPECT_TRUE(pd.IsBookletStapled());
  WriteField(&record, SETTINGS_FIELD(Staple), (1u << 9) | 2);
  EXPECT_FALSE(pd.IsBookletStapled()) << "staple position 2";
  // The staple value is put back before the bin is changed, and the bin before the model flag, so
  // each refusal has exactly one cause.
  WriteField(&record, SETTINGS_FIELD(Staple), (1u << 9) | 1);
  WriteField(bin, modelrec::OutputBin::Value, 70);
  EXPECT_FALSE(pd.IsBookletStapled()) << "another output bin";
  WriteField(bin, modelrec::OutputBin::Value, 69);
  WriteField(model, modelrec::Model::FlagsF, 0);
  EXPECT_FALSE(pd.IsBookletStapled()) << "the model does not allow it";
}

TEST(PrinterDataSettings, CodePageOfTheUserInterfaceLanguage) {
  struct Case {
    uint16_t language;
    uint32_t codePage;
  };
  // The keys are Windows language ids, such as 0x0411 for Japanese. 0x00C0 and 0x00C1 lead to the
  // simplified and traditional Chinese code pages, 936 and 950.
  const Case cases[] = {{0x0411, 932}, {0x041B, 852}, {0x040F, 1252 /* Icelandic: the ANSI code page */},
                        {0x0401, 1256}, {0x0419, 1251}, {0x0408, 1253}, {0x040D, 1255}, {0x0412, 949},
                        {0x041E, 874}, {0x041F, 1254}, {0x0427, 1257}, {0x042A, 1258}, {0x00C0, 936},
                        {0x00C1, 950}, {0x0405, 1250}, {0x0409, 1252}};
  FakeSettingsPrinterData pd;
  for (const Case& c : cases) {
    pd.language = c.language;
    EXPECT_EQ(pd.GetCodePage(), c.codePage) << std::hex << c.language;
  }
}

// A module built apart from the printer data reaches it through the operation table.
TEST_F(PrinterDataTest, AModuleCallsThroughTheOperationTable) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  HMODULE probe = LoadLibraryA(ZO_PROBE_MODULE);
  ASSERT_NE(probe, nullptr);
  using Probe = int (*)(CApiPrinterData*, char*, int);
  // GetProcAddress returns an untyped function pointer, so this signature has to agree with the
  // exported function. The probe takes the CApiPrinterData interface, and the object converts to
  // it when its address is passed.
  auto run = reinterpret_cast<Probe>(GetProcAddress(probe, "ProbePrinterData"));
  ASSERT_NE(run, nullptr);
  char report[2048] = {};
  run(&pd, report, sizeof report);
  // The whole report is compared as one string, so a wrong answer, a missing line or a changed
  // order all fail here.
  EXPECT_EQ(std::string(report),
            "name=Office\n"
            "registry=Office\n"
            "connection=Office\n"
            "driver=Zembria Orlo Test\n"
            "directory=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\\n"
            "kind=2\n"
            "readonly=0 write=1\n"
            "protected=0\n"
            "shared=10\n"
            "user=11:12345678\n"
            "data=12,1:h\n"
            "copy=abc\n"
            "codepage=1252\n"
            "handle=1\n"
            "dc=1\n");
  // Unloaded only after the last call into the module. The report is in the test's own buffer and
  // does not depend on it.
  FreeLibrary(probe);
}

}  // namespace

namespace {

TEST(PrinterDataCluster, AsksTheClusterApiAndIsNoNode) {
  std::string debug;
  // The sink holds a reference to the local string, so it has to be removed before the test
  // returns.
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  InitLibraryCacheLock();  // the library's attach step readies the cache the probe loads through
  {
    // The block ends the object's life before the cache lock is deleted, since its cluster probe
    // loads through that cache.
    CPrinterData pd;
    EXPECT_FALSE(pd.IsClusterPrinter());
    EXPECT_TRUE(pd.IsClusterCapableOS());
    EXPECT_EQ(PrinterDataNarrow(pd.GetClusterResourceId()), "");
  }
  DeleteLibraryCacheLock();
  platform::SetDebugOutputSink(nullptr);
  // A false answer could also come from never asking, so the debug output is searched for a trace
  // of the attempt.
  EXPECT_NE(debug.find("OpenCluster"), std::string::npos) << "the cluster API was asked";
}

}  // namespace
