// The module registry of a printer made with the administration tool, with test-only
// stand-ins of the package modules copied into the machine's driver directory: the scan and
// install of the automatic modules, the record readers and writers, the rebuild of stale
// records, the binding of the user-interface side and the user plug-in installer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "printerdata/LoadedLibraryCache.h"
#include "ModelFixtures.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "platform/pathlookups.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

// The test printer's driver data as the registry stores it. RawValue reads here directly, so what
// the tests compare does not pass through the readers they are testing.
constexpr WCHAR kDriverData[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData";
constexpr uint64_t kDriverVersion = MakeFileVersion(4, 2, 0, 0);

// The printer data with the module binding's internal operations reachable.
class ModulePrinterData : public CPrinterData {
 public:
  using CPrinterData::BindModules;
  using CPrinterData::BoundModules;
  using CPrinterData::EnablePlugInSupport;
  using CPrinterData::GetClaimedRecordIds;
};

// Widens character by character without decoding, which is right only for ASCII. The file names
// and value names used here are ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ModuleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    // The model's PDL list: ZPDL (3) first, then PCL XL (0).
    std::string model = dir + "/TEST.MDX";
    modelfix::WriteBytes(model, modelfix::File(modelfix::Chain({modelfix::Model({3, 0})})));
    Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", model});
    // copy_file creates no folders and fails on an existing target, so the driver folder must
    // exist by now and must not yet hold these names.
    for (const char* name : {"VZFSQX64.dll", "VZWMQX64.dll", "VZSPQX64.dll", "VZXLQX64.dll", "VZPSQX64.dll",
                             "VZOLQX64.dll", "VZNOQX64.dll", "ZUSERPLG.dll", "ZNEWPLG.dll"})
      std::filesystem::copy_file(std::string(ZO_PKG_TEST_DIR) + "/" + name, DriverDir() + name);
    // The environment belongs to the process and outlives a test. A marker left by an earlier test
    // would look like a library loaded in this one.
    unsetenv("ZO_TEST_NOENTRY_LOADED");
    unsetenv("ZO_TEST_PLUGIN_LOADED");
    InitLibraryCacheLock();  // the library's attach step readies the cache the binding loads through
  }
  void TearDown() override { DeleteLibraryCacheLock(); }

  // ASSERT_EQ returns only from this helper, so the caller goes on after a failed command. Called
  // from SetUp, the recorded fatal failure still keeps the test body from running.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }

  // The same folder in two spellings: the host path for file operations and the Windows path for
  // the code under test. Both end in a separator, so a file name can be appended directly.
  static std::string DriverDir() { return platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/"; }
  static std::u16string WinDriverDir() { return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\"; }

  // A printer value as stored, read from the registry directly; absent: empty.
  static std::vector<BYTE> RawValue(const char* name) {
    // Asks for the size first and then for the bytes. An absent key, an absent value and a
    // zero-length value all come back as an empty vector, so a test that checks for size 0 cannot
    // tell them apart.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverData, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::u16string wide = Wide(name);
    DWORD size = 0;
    std::vector<BYTE> data;
    if (RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, data.data(), &size);
    }
    RegCloseKey(key);
    return data;
  }

  // Builds a record that counts as current unless the version or size is given. szRenderClass, the
  // private record ids and the reserved fields stay zero. In the flags, bit 0x100 marks the record
  // active and, for PDL records, the low byte is the language number: 0x303 is an active ZPDL (3)
  // record and 0x203 an inactive one.
  static ModuleEntryRecord Record(const char* file, const char* uiClass, uint32_t kind, uint32_t flags,
                                  uint64_t version = kDriverVersion, uint32_t size = sizeof(ModuleEntryRecord)) {
    // Zeroed first because records are compared with memcmp, which also sees the bytes behind each
    // string's terminator.
    ModuleEntryRecord r = {};
    r.dwSize = size;
    // strcpy checks no bounds: a name may have at most 31 characters to fit its 32-byte field with
    // the terminator.
    std::strcpy(r.szRenderFile, file);
    std::strcpy(r.szUIFile, file);
    std::strcpy(r.szUIClass, uiClass);
    r.dwKind = kind;
    r.dwFlags = flags;
    r.qwFileVersion = version;
    return r;
  }

  // Reads of a value of the printer since the store's read log started.
  static unsigned StoreReads(const char* value) {
    const std::u16string name = u"Office:PrinterDriverData\\" + Wide(value);
    for (const platform::StoreRead& r : platform::StoreReadLog())
      if (r.name == name) return r.count;
    return 0u;
  }

  // Names of the render module files of a family, in record order.
  static std::vector<std::string> Family(CModuleMgr& m, const char* family) {
    std::vector<std::string> out;
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord r;
      if (!m.GetModuleRecord((family + std::to_string(n)).c_str(), &r)) return out;
      // The length is bounded by the field, so a name that fills all 32 bytes without a terminator
      // is still read correctly.
      out.emplace_back(r.szRenderFile, strnlen(r.szRenderFile, 32));
    }
  }

  // Calls counted by a test module's collections: created, prepared, refreshed, deleted, index.
  static std::vector<int> Calls(const char* module) {
    HMODULE h = LoadLibraryW((WinDriverDir() + Wide(module)).c_str());
    if (!h) return {};
    auto calls = reinterpret_cast<const int* (*)()>(GetProcAddress(h, "TestModuleCalls"));
    // The counters lie in the module's own memory, so they are copied out before FreeLibrary gives
    // up the reference.
    std::vector<int> out = calls ? std::vector<int>(calls(), calls() + 5) : std::vector<int>();
    FreeLibrary(h);
    return out;
  }

  // Root of the test machine, passed to each run of the administration tool. The model files are
  // written here too.
  std::string dir;
};

// Runs the scan through EnablePlugInSupport, then looks at its result from three sides: the list
// of installed modules, the stored bytes of the first record, and both record readers.
TEST_F(ModuleRegistryTest, ScanInstallsTheAutomaticModulesAndWritesFeatureSet1ByteExact) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(pd.EnablePlugInSupport());

  // A separate object on the same printer, so it can know of the switch and the records only
  // through the store.
  CModuleMgr m(u"Office");
  EXPECT_TRUE(m.IsPlugInSupportOn());
  std::vector<std::string> features = Family(m, "FeatureSet");
  // Sorted before comparing so that the test does not depend on the order in which the scan came
  // upon the files.
  std::sort(features.begin(), features.end());
  EXPECT_EQ(features, (std::vector<std::string>{"VZFsQX64.dll", "VZWMQX64.dll"}))
      << "the security watermark installs only on request, the old module is refused";
  std::vector<std::string> pdls = Family(m, "PDL");
  std::sort(pdls.begin(), pdls.end());
  // Both languages are in the model's list {3, 0}, so neither PDL module is turned away.
  EXPECT_EQ(pdls, (std::vector<std::string>{"VZPSQX64.dll", "VZXLQX64.dll"}));
  EXPECT_EQ(getenv("ZO_TEST_NOENTRY_LOADED"), nullptr) << "a file without the command entry never runs";

  // "FeatureSet1" as stored: 160 bytes, laid out field by field.
  const char* golden =
      "a0000000" "565a467351583634 2e646c6c00000000 0000000000000000 0000000000000000"
      "434d61696e466561 7475726553657400 0000000000000000 0000000000000000"
      "565a467351583634 2e646c6c00000000 0000000000000000 0000000000000000"
      "434d61696e436f6e 74726f6c53657473 0000000000000000 0000000000000000"
      "01000000" "00030000" "00000000" "0000000002000400" "0100" "0000" "00000000";
  std::string hex;
  for (BYTE b : RawValue("FeatureSet1")) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", b);
    hex += h;
  }
  std::string expected;
  for (const char* p = golden; *p; ++p)
    if (*p != ' ') expected += *p;
  EXPECT_EQ(hex, expected);

  // Read back through both readers, byte-exact.
  ModuleEntryRecord fromManager, fromPrinterData;
  ASSERT_TRUE(m.GetModuleRecord("FeatureSet1", &fromManager));
  ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &fromPrinterData));
  std::vector<BYTE> raw = RawValue("FeatureSet1");
  EXPECT_EQ(std::memcmp(&fromManager, raw.data(), sizeof(ModuleEntryRecord)), 0);
  EXPECT_EQ(std::memcmp(&fromPrinterData, raw.data(), sizeof(ModuleEntryRecord)), 0);

  // A second scan installs nothing new (every module answers state 901).
  ASSERT_TRUE(pd.EnablePlugInSupport());
  EXPECT_EQ(Family(m, "FeatureSet").size(), 2u);
}

// The module file search finds the same modules on every system; before Windows 6.1 it
// does so from the driver directory made the current directory, later by full patterns.
TEST_F(ModuleRegistryTest, FileSearchOnEarlierAndLaterSystems) {
  CModuleMgr m(u"Office");
  WCHAR saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  auto search = [&m] {
    std::vector<std::u16string> found;
    ModuleQueryRecord q = {};
    // The first call names the folder. Later calls pass null with the same record to go on, until
    // no file is left.
    for (bool more = m.FindModuleFiles(WinDriverDir().c_str(), &q); more; more = m.FindModuleFiles(nullptr, &q)) {
      std::u16string path(q.szModulePath);
      // Only the file name is kept. A path without a backslash gives npos, and npos + 1 wraps to
      // 0, so a bare name would be kept whole.
      found.push_back(path.substr(path.rfind(u'\\') + 1));
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  auto current = [] {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
    return std::u16string(buffer, n);
  };
  // The on-request module VZSPQX64.dll is found as well: the search does not look at whether a
  // module installs automatically. The too old module, the one without the entry and the two user
  // plug-ins are not among the results.
  const std::vector<std::u16string> expected = {u"VZFSQX64.dll", u"VZPSQX64.dll", u"VZSPQX64.dll", u"VZWMQX64.dll",
                                                u"VZXLQX64.dll"};
  EXPECT_EQ(search(), expected);
  EXPECT_EQ(current(), std::u16string(saved)) << "Windows 10 searches by full pattern";

  platform::SetOsVersion({6, 0, 6002, 2, 1});
  EXPECT_EQ(search(), expected);
  std::u16string driverDir = WinDriverDir();
  // The current directory is reported without its trailing backslash, so that is cut off before
  // comparing.
  EXPECT_EQ(current(), driverDir.substr(0, driverDir.size() - 1)) << "Windows 6.0 searches from the directory";
  // Undoes the directory change of the search above before the failing search is tried, still
  // under Windows 6.0.
  ASSERT_TRUE(SetCurrentDirectoryW(saved));
  ModuleQueryRecord q = {};
  EXPECT_FALSE(m.FindModuleFiles(u"C:\\No\\Such\\Folder\\", &q)) << "a directory that cannot be made current";
  platform::ResetOsVersion();
  ASSERT_TRUE(SetCurrentDirectoryW(saved));
}

// A module whose GetClass throws gives no object, and the debug output names the operation
// and the exception.
TEST_F(ModuleRegistryTest, AThrowingGetClassIsReported) {
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  CPrinterData pd;
  // A lambda without captures converts to a plain function pointer, so it can stand for a module's
  // GetClass export.
  PFN_GetClass throwing = [](const char*, unsigned) -> void* { throw std::runtime_error("class table damaged"); };
  EXPECT_EQ(pd.CreateModuleObject(throwing, "CMainControlSets"), nullptr);
  // The sink holds a reference to the local string, so it is taken out before that string goes
  // away.
  platform::SetDebugOutputSink(nullptr);
  EXPECT_NE(debug.find("CPrinterData::CreateModuleObject: exception (class table damaged)"), std::string::npos) << debug;
}

TEST_F(ModuleRegistryTest, RecordsReadBackAndFamiliesCloseTheirGaps) {
  CModuleMgr m(u"Office");
  ModuleEntryRecord r = Record("VZWMQX64.dll", "X", 7, 0x100);
  // Unusual values in fields that Record leaves zero, so that the memcmp below shows they are
  // stored and read back rather than dropped.
  r.wPrivateRecordId = 0xBEEF;
  r.dwReserved2 = 0x11223344;
  ASSERT_TRUE(m.SetModuleRecord("FeatureSet1", &r));
  ModuleEntryRecord back;
  ASSERT_TRUE(m.GetModuleRecord("FeatureSet1", &back));
  EXPECT_EQ(std::memcmp(&r, &back, sizeof(ModuleEntryRecord)), 0);

  // A value longer than 160 bytes, or a zero-length one, reads as no record.
  std::vector<BYTE> longer(161, 1);
  ASSERT_TRUE(m.SetPrinterDataValue("FeatureSet2", REG_BINARY, longer.data(), 161));
  EXPECT_FALSE(m.GetModuleRecord("FeatureSet2", &back));
  ASSERT_TRUE(m.SetPrinterDataValue("FeatureSet2", REG_BINARY, nullptr, 0));
  EXPECT_FALSE(m.GetModuleRecord("FeatureSet2", &back));

  // Overwrites the record from above and the emptied FeatureSet2, giving an unbroken family F1 to
  // F4.
  for (uint32_t n = 1; n <= 4; ++n) {
    ModuleEntryRecord e = Record(std::string("F").append(std::to_string(n)).append(".dll").c_str(), "X", n, 0x100);
    ASSERT_TRUE(m.SetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &e));
  }
  // Removal moves the later records down: F3 goes from 3 to 2, F4 from 4 to 3, and number 4 is
  // emptied. Without the shift the gap at 2 would end the family after F1.
  ASSERT_TRUE(m.RemoveModuleRecordAt("FeatureSet", 2));
  EXPECT_EQ(Family(m, "FeatureSet"), (std::vector<std::string>{"F1.dll", "F3.dll", "F4.dll"}));
  EXPECT_EQ(RawValue("FeatureSet4").size(), 0u) << "removed by a zero-length value";

  uint32_t count = 0;
  // With a null list the call answers FALSE but still sets the count, so the caller can size its
  // buffer and call again.
  EXPECT_FALSE(m.GetModuleList(nullptr, &count));
  EXPECT_EQ(count, 3u);
  std::vector<ModuleListEntry> list(count);
  ASSERT_TRUE(m.GetModuleList(list.data(), &count));
  // The second entry is F3.dll after the shift, so its character at index 1 is '3'.
  EXPECT_EQ(list[1].szModuleFile[1], u'3');
  // Flags of 0x100 mean active without the 0x200 bit that the main records carry, and such a
  // record is listed as optional.
  EXPECT_EQ(list[1].bOptional, 1);
  EXPECT_EQ(list[1].bActive, 1);

  EXPECT_EQ(m.SetModuleState(u"F3.dll", 0, ModuleStateActive), ModuleResultNoAnswer) << "already active";
  EXPECT_EQ(m.SetModuleState(u"F3.dll", 0, ModuleStateInactive), ModuleResultOk);
  // F3.dll is record 2 now, so the state change made by file name has to show under that number.
  EXPECT_FALSE(m.IsModuleEnabled("FeatureSet", 2));
  EXPECT_EQ(m.SetModuleState(u"f3.dll", 0, ModuleStateActive), ModuleResultNotRegistered) << "case-sensitive";
}

// Loading runs a module's code, so the refusals have to come first. The marker variable shows
// whether the library without the entry was ever loaded.
TEST_F(ModuleRegistryTest, LoadingRefusesRelativeNamesOldVersionsAndFilesWithoutTheEntry) {
  CModuleMgr m(u"Office");
  ModuleQueryRecord q = {};
  EXPECT_EQ(m.QueryModule(u"VZFSQX64.dll", &q), ModuleResultNotLoadable) << "bare names are not searched";
  // This path leads to the very file that is accepted without the detour: the ".." alone is enough
  // for a refusal.
  EXPECT_EQ(m.QueryModule((WinDriverDir() + u"..\\3\\VZFSQX64.dll").c_str(), &q), ModuleResultNotLoadable);
  EXPECT_EQ(m.QueryModule((WinDriverDir() + u"VZOLQX64.dll").c_str(), &q), ModuleResultNotLoadable) << "2.2.4.36";
  EXPECT_EQ(m.QueryModule((WinDriverDir() + u"VZNOQX64.dll").c_str(), &q), ModuleResultNotLoadable);
  EXPECT_EQ(getenv("ZO_TEST_NOENTRY_LOADED"), nullptr);
  // A null path gets its own answer, different from a path that cannot be loaded.
  EXPECT_EQ(m.QueryModule(nullptr, &q), ModuleResultNoAnswer);

  ASSERT_EQ(m.QueryModule((WinDriverDir() + u"VZSPQX64.dll").c_str(), &q), ModuleResultOk);
  // Querying a module that has no record still succeeds. It reports the module as not installed
  // and, through dwAutoInstall 0, that the scan leaves it alone.
  EXPECT_EQ(q.dwState, ModuleStateNotInstalled);
  EXPECT_EQ(q.dwAutoInstall, 0u);
  EXPECT_EQ(q.qwFileVersion, kDriverVersion);
  // The 12 characters of the file name are the path's tail.
  EXPECT_EQ(std::u16string(q.szModulePath).substr(std::u16string(q.szModulePath).size() - 12), u"VZSPQX64.dll");

  uint32_t size = 0;
  EXPECT_TRUE(m.GetPrivateBlockSize((WinDriverDir() + u"VZFSQX64.dll").c_str(), &size));
  EXPECT_EQ(size, sizeof(DriverSettingsRecord));
  EXPECT_TRUE(m.GetPrivateBlockSize((WinDriverDir() + u"ZUSERPLG.dll").c_str(), &size));
  // The record head accounts for 16 bytes: 40 + 16 = 56.
  EXPECT_EQ(size, 56u) << "the plug-in's 40 bytes and the record head";
  // The PCL XL module reports no private block, and the call answers FALSE for it.
  EXPECT_FALSE(m.GetPrivateBlockSize((WinDriverDir() + u"VZXLQX64.dll").c_str(), &size));
}

// Adds a second printer whose model lists only PCL XL (0). The language check depends on the
// printer, not on the module file, since the first printer takes both PDL modules from the same
// folder.
TEST_F(ModuleRegistryTest, PdlModulesNeedTheirLanguageInTheModel) {
  // A model without ZPDL: the ZPDL module answers 9 to install and query.
  modelfix::WriteBytes(dir + "/XL.MDX", modelfix::File(modelfix::Chain({modelfix::Model({0})})));
  Admin({"add-printer", "XLOnly", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", dir + "/XL.MDX"});
  CModuleMgr m(u"XLOnly");
  DWORD on = 1;
  // Sets the switch directly instead of calling EnablePlugInSupport, which would also scan and
  // install the automatic modules.
  ASSERT_TRUE(m.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, 4));
  EXPECT_TRUE(m.IsPdlSupportedByModel(0));
  EXPECT_FALSE(m.IsPdlSupportedByModel(3));
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"VZPSQX64.dll").c_str(), 1), ModuleResultPdlNotSupported);
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"VZXLQX64.dll").c_str(), 1), ModuleResultOk);
  on = 0;
  ASSERT_TRUE(m.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, 4));
  // With the switch off even a package module that would otherwise install is turned down.
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"VZWMQX64.dll").c_str(), 1), ModuleResultPlugInsOff);
}

TEST_F(ModuleRegistryTest, DefaultPdlFollowsTheModelOrder) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  uint8_t module = 99;
  // 11 is the answer when no record offers a language. The module number is then left untouched,
  // so callers must not read it in that case.
  EXPECT_EQ(pd.GetDefaultPdl(&module), 11) << "no PDL record";
  EXPECT_EQ(module, 99);
  // The records are numbered against the model's order on purpose: PCL XL is PDL1, yet the model
  // lists ZPDL first. The result 3 with module 2 shows that the model's order decides and that the
  // module number is the record's number.
  ModuleEntryRecord xl = Record("VZXLQX64.dll", "CMainControlSet", 1211, 0x300);
  ModuleEntryRecord ps = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x303);
  ASSERT_TRUE(pd.SetModuleRecord("PDL1", &xl));
  ASSERT_TRUE(pd.SetModuleRecord("PDL2", &ps));
  EXPECT_EQ(pd.GetDefaultPdl(&module), 3);
  EXPECT_EQ(module, 2);
  EXPECT_EQ(pd.FindPdlModuleNumber(0), 1u);
  ps.dwFlags = 0x003;  // inactive
  ASSERT_TRUE(pd.SetModuleRecord("PDL2", &ps));
  // 0 means that no active record has the language. Record numbers start at 1, so it cannot be
  // confused with a module.
  EXPECT_EQ(pd.FindPdlModuleNumber(3), 0u);
  module = 99;
  EXPECT_EQ(pd.GetDefaultPdl(&module), 0) << "model's second language";
  EXPECT_EQ(module, 1);
}

// Follows the module objects over a whole cycle: rebuild and bind, prepare and unbind, then bind
// again for a refresh. The counters add up over both bindings, so creations and deletions can be
// matched.
TEST_F(ModuleRegistryTest, BindingRebuildsStaleRecordsAndBindsTheActiveModules) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  // Records of another build: "FeatureSet1" names the light feature set.
  ModuleEntryRecord light = Record("VZLTQX64.dll", "CMainControlSets", 1, 0x300, MakeFileVersion(4, 0, 0, 0));
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &light));

  ASSERT_TRUE(pd.BindModules());
  CModuleMgr m(u"Office");
  EXPECT_EQ(Family(m, "FeatureSet")[0], "VZFsQX64.dll") << "rebuilt";
  // The rebuild ran the automatic installation, so the on-request module is not among the four.
  EXPECT_EQ(pd.BoundModules().GetCount(), 4) << "main feature set, watermark, PCL XL and ZPDL";
  std::vector<int> calls = Calls("VZFSQX64.dll");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], 1);
  EXPECT_EQ(calls[4], 1) << "told its module number";
  EXPECT_TRUE(pd.BindModules()) << "bound: answers at once";
  EXPECT_EQ(pd.BoundModules().GetCount(), 4);

  // Preparing ends by deleting the module objects and clearing the bound flag. Code that needs the
  // modules afterwards has to bind them again.
  ASSERT_TRUE(pd.PrepareModulePrivateBlocks());
  calls = Calls("VZFSQX64.dll");
  EXPECT_EQ(calls[1], 1) << "prepared";
  EXPECT_EQ(calls[3], 1) << "deleted after the preparation";
  EXPECT_FALSE(pd.GetStateFlags() & kStateModulesBound);
  EXPECT_EQ(pd.BoundModules().GetCount(), 0);

  // Nothing is bound at this point, so the refresh binds by itself and cleans up after itself: the
  // deletions go from 1 to 2.
  pd.MarkModifiedAndRefreshModules();
  calls = Calls("VZFSQX64.dll");
  EXPECT_EQ(calls[2], 1) << "refreshed once by the second binding";
  EXPECT_EQ(calls[3], 2);
}

// Records come from the store and may hold a path. A name that is not a plain file name is passed
// over, like an inactive record, without failing the binding or starting a rebuild.
TEST_F(ModuleRegistryTest, BindingSkipsInactiveRecordsAndNamesOutsideTheDriverDirectory) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  // The current version and size keep the record from counting as stale. A rebuild would replace
  // the records this test is about.
  ModuleEntryRecord mainSet = Record("VZFsQX64.dll", "CMainControlSets", 1, 0x300);
  mainSet.wPrivateRecordId = 1;
  ModuleEntryRecord escape = Record("..\\VZWMQX64.dll", "CControlSetWatermark", 1231, 0x300);
  // 0x203 is the ZPDL record's usual 0x303 without the active bit 0x100.
  ModuleEntryRecord inactive = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x203);
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &mainSet));
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet2", &escape));
  ASSERT_TRUE(pd.SetModuleRecord("PDL1", &inactive));
  ASSERT_TRUE(pd.BindModules());
  EXPECT_EQ(pd.BoundModules().GetCount(), 1) << "only the main feature set";
  ModuleEntryRecord back;
  ASSERT_TRUE(pd.GetModuleRecord("FeatureSet2", &back));
  EXPECT_STREQ(back.szRenderFile, "..\\VZWMQX64.dll") << "no rebuild";

  uint32_t count = 0;
  // Null asks for the count only and answers FALSE. The count is 3, as many as the records written
  // above, though just one module was bound.
  EXPECT_FALSE(pd.GetClaimedRecordIds(nullptr, &count));
  ASSERT_EQ(count, 3u);
  std::vector<uint32_t> ids(count);
  ASSERT_TRUE(pd.GetClaimedRecordIds(ids.data(), &count));
  // A claimed id carries the private record id in its upper 16 bits, with the sub-id, here 0,
  // below: 1 << 16 = 0x00010000.
  EXPECT_EQ(ids[0], 1u << 16);
}

// Each piece of module work (the preparation of the private records with its purge, a
// refresh) reads each module record from the spooler once, though it walks the records in
// several places; the next piece of work reads them again.
TEST_F(ModuleRegistryTest, APieceOfModuleWorkReadsEachModuleRecordOnce) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ModuleEntryRecord mainSet = Record("VZFsQX64.dll", "CMainControlSets", 1, 0x300);
  mainSet.wPrivateRecordId = 1;
  ModuleEntryRecord zpdl = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x303);
  zpdl.wPrivateRecordId = 3;
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &mainSet));
  ASSERT_TRUE(pd.SetModuleRecord("PDL1", &zpdl));
  // Started after the records are written, so that only the reads of the work itself are counted.
  platform::StartStoreReadLog();
  ASSERT_TRUE(pd.PrepareModulePrivateBlocks());
  EXPECT_EQ(StoreReads("FeatureSet1"), 1u);
  EXPECT_EQ(StoreReads("PDL1"), 1u);
  // A family's end is found by asking for the next number, so the missing PDL2 costs one read too.
  // The absence is remembered as well, or each further walk would ask again.
  EXPECT_EQ(StoreReads("PDL2"), 1u) << "the first record a family lacks";
  pd.RefreshModules();
  EXPECT_EQ(StoreReads("FeatureSet1"), 2u);
  EXPECT_EQ(StoreReads("PDL1"), 2u);
  platform::StopStoreReadLog();
}

// The DEVMODE work loads no PDL module that owns no private record (a job would load every
// language the printer offers); one that owns a record is bound, and the full binding, as the
// setup data check asks for it, still binds them all.
TEST_F(ModuleRegistryTest, DevModeWorkBindsOnlyThePdlModulesThatOwnAPrivateRecord) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ModuleEntryRecord mainSet = Record("VZFsQX64.dll", "CMainControlSets", 1, 0x300);
  mainSet.wPrivateRecordId = 1;
  ModuleEntryRecord xl = Record("VZXLQX64.dll", "CMainControlSet", 1211, 0x300);
  ModuleEntryRecord zpdl = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x303);
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &mainSet));
  ASSERT_TRUE(pd.SetModuleRecord("PDL1", &xl));
  ASSERT_TRUE(pd.SetModuleRecord("PDL2", &zpdl));
  // GetModuleHandleW neither loads a library nor adds a reference, so asking does not change what
  // is being measured. Calls would map the module.
  auto loaded = [](const char* file) { return GetModuleHandleW((WinDriverDir() + Wide(file)).c_str()) != nullptr; };

  ASSERT_TRUE(pd.PrepareModulePrivateBlocks());
  pd.RefreshModules();
  pd.MarkModifiedAndRefreshModules();
  EXPECT_FALSE(loaded("VZXLQX64.dll"));
  EXPECT_FALSE(loaded("VZPSQX64.dll"));
  EXPECT_TRUE(loaded("VZFSQX64.dll"));
  // One preparation and two refreshes ran above, the second of them inside
  // MarkModifiedAndRefreshModules.
  std::vector<int> calls = Calls("VZFSQX64.dll");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1], 1) << "the main feature set prepared";
  EXPECT_EQ(calls[2], 2) << "and refreshed twice";

  // A private record id other than 0 is what makes the module take part in DEVMODE work.
  zpdl.wPrivateRecordId = 3;
  ASSERT_TRUE(pd.SetModuleRecord("PDL2", &zpdl));
  ASSERT_TRUE(pd.PrepareModulePrivateBlocks());
  EXPECT_FALSE(loaded("VZXLQX64.dll"));
  EXPECT_TRUE(loaded("VZPSQX64.dll")) << "owns a private record";

  ASSERT_TRUE(pd.BindModules());
  // One feature set and two PDL modules have records. The watermark has none here, so it is not
  // bound although its file is in the folder.
  EXPECT_EQ(pd.BoundModules().GetCount(), 3) << "the full binding";
  EXPECT_TRUE(loaded("VZXLQX64.dll"));
}

// The counterpart of the rebuild of older records: a record at 4.0 is rebuilt by the installed
// 4.2, while one at 5.0 makes the binding fail and stays as it is, so newer records are not
// overwritten by an older package.
TEST_F(ModuleRegistryTest, BindingFailsWhenTheInstalledFeatureSetIsOlderThanTheRecords) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ModuleEntryRecord newer = Record("VZLTQX64.dll", "CMainControlSets", 1, 0x300, MakeFileVersion(5, 0, 0, 0));
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &newer));
  EXPECT_FALSE(pd.BindModules());
  ModuleEntryRecord back;
  ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &back));
  EXPECT_STREQ(back.szRenderFile, "VZLTQX64.dll") << "not rebuilt";
}

// Modules installed on request would be lost if the rebuild only repeated the automatic scan.
// Their records and their active or inactive state have to be carried over.
TEST_F(ModuleRegistryTest, RebuildKeepsOptionalModulesAndTheirState) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(pd.EnablePlugInSupport());
  CModuleMgr m(u"Office");
  ASSERT_EQ(m.InstallModule((WinDriverDir() + u"VZSPQX64.dll").c_str(), 1), ModuleResultOk) << "on request";
  ASSERT_EQ(m.SetModuleState(u"VZSPQX64.dll", 0, ModuleStateInactive), ModuleResultOk);
  ASSERT_EQ(m.InstallModule((WinDriverDir() + u"ZUSERPLG.dll").c_str(), 1), ModuleResultOk);
  // Clears any marker the installation above left, so that the check at the end speaks for the
  // rebuild alone.
  unsetenv("ZO_TEST_PLUGIN_LOADED");

  ASSERT_TRUE(pd.RebuildModuleRecords());
  std::vector<std::string> features = Family(m, "FeatureSet");
  // The main feature set and the watermark from the scan, plus the on-request module and the user
  // plug-in. The main feature set has to be first again.
  ASSERT_EQ(features.size(), 4u);
  EXPECT_EQ(features[0], "VZFsQX64.dll");
  ModuleQueryRecord q = {};
  ASSERT_EQ(m.QueryModule((WinDriverDir() + u"VZSPQX64.dll").c_str(), &q), ModuleResultOk);
  EXPECT_EQ(q.dwState, ModuleStateInactive) << "state kept through the rebuild";
  EXPECT_NE(std::find(features.begin(), features.end(), "ZUSERPLG.dll"), features.end()) << "plug-in kept";
  EXPECT_EQ(getenv("ZO_TEST_PLUGIN_LOADED"), nullptr) << "the rebuild runs no user plug-in";
}

// Reads held for one piece of work: each held value is asked of the spooler once and answered
// as the spooler answers; a write through the object, a rebuild of the records and the end of
// the work let the next read see the store again. Other values are never held.
TEST_F(ModuleRegistryTest, HeldReadsAskTheStoreOnceUntilWrittenOrTheWorkEnds) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  // Only the size field says 100; the stored value is still a full 160 bytes and reads back. That
  // odd size later tells the old record from the rebuilt one.
  const ModuleEntryRecord stale = Record("VZFsQX64.dll", "CMainControlSets", 1, 0x300, kDriverVersion, 100);
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &stale));
  const ModuleEntryRecord zpdl = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x303);
  ASSERT_TRUE(pd.SetModuleRecord("PDL1", &zpdl));
  ASSERT_TRUE(pd.SetPrinterDataValue("PDL2", REG_BINARY, nullptr, 0)) << "an emptied record";
  const DWORD layout = 2;
  ASSERT_TRUE(pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &layout, sizeof layout));
  ASSERT_TRUE(pd.SetPrinterDataValue("Debug", REG_DWORD, &layout, sizeof layout));
  // A second object on the same printer that holds nothing. Its writes reach the store without the
  // first object noticing.
  CModuleMgr other(u"Office");
  ModuleEntryRecord r;
  {
    // Reads are held for as long as this object lives. The end of the block drops them, which the
    // checks after it rely on.
    CPrinterData::HeldReads work(pd);
    platform::StartStoreReadLog();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(pd.GetModuleRecord("PDL1", &r));
      EXPECT_STREQ(r.szUIClass, "CPdlZpdlControlSet");
      EXPECT_FALSE(pd.GetModuleRecord("PDL2", &r)) << "an empty record ends the family, held or not";
      EXPECT_FALSE(pd.GetModuleRecord("PDL3", &r)) << "absent";
    }
    uint32_t size = 0;
    EXPECT_FALSE(pd.GetPrinterDataValue("QvTabOptions", nullptr, &size)) << "a size query";
    EXPECT_EQ(size, 4u);
    BYTE small[2] = {};
    // The size goes in as the buffer's length and comes out as the value's, so it is set anew
    // before each call. A held value has to keep this behaviour: 2 goes in, the call fails and 4
    // comes out.
    size = sizeof small;
    EXPECT_FALSE(pd.GetPrinterDataValue("QvTabOptions", small, &size)) << "a buffer too small";
    EXPECT_EQ(size, 4u);
    DWORD got = 0;
    size = sizeof got;
    ASSERT_TRUE(pd.GetPrinterDataValue("QvTabOptions", &got, &size));
    EXPECT_EQ(got, layout);
    size = 0;
    EXPECT_FALSE(pd.GetPrinterDataValue("QvQPDefault", nullptr, &size));
    EXPECT_EQ(size, 0u) << "absent";
    for (int i = 0; i < 2; ++i) {
      size = sizeof got;
      ASSERT_TRUE(pd.GetPrinterDataValue("Debug", &got, &size));
    }
    EXPECT_EQ(StoreReads("PDL1"), 1u);
    EXPECT_EQ(StoreReads("QvTabOptions"), 1u);
    EXPECT_EQ(StoreReads("Debug"), 2u) << "a value that is not held is read each time";

    ModuleEntryRecord pcl = Record("VZXLQX64.dll", "CMainControlSet", 1211, 0x300);
    ASSERT_TRUE(other.SetModuleRecord("PDL1", &pcl));
    ASSERT_TRUE(pd.GetModuleRecord("PDL1", &r));
    EXPECT_STREQ(r.szUIClass, "CPdlZpdlControlSet") << "another object's write is not seen while the work holds it";
    ASSERT_TRUE(pd.SetModuleRecord("PDL1", &pcl));
    ASSERT_TRUE(pd.GetModuleRecord("PDL1", &r));
    EXPECT_STREQ(r.szUIClass, "CMainControlSet") << "this object's write drops the held record";
    // The first read and the one after this object's own write. The other object's write caused
    // none.
    EXPECT_EQ(StoreReads("PDL1"), 2u);

    ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &r));
    EXPECT_EQ(r.dwSize, 100u);
    ASSERT_TRUE(pd.RebuildModuleRecords());
    ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &r));
    EXPECT_EQ(r.dwSize, sizeof r) << "the rebuild's records, not the held one";

    // While held, the same shared copy is handed out, so equal pointers mean that no second read
    // took place.
    const std::shared_ptr<const CPrinterData::PrinterInfo2Copy> first = pd.ReadPrinterInfo2();
    ASSERT_TRUE(first);
    EXPECT_EQ(pd.ReadPrinterInfo2(), first);
    ASSERT_TRUE(pd.SetPrinterInfo(0, nullptr, PRINTER_CONTROL_PAUSE));
    const std::shared_ptr<const CPrinterData::PrinterInfo2Copy> paused = pd.ReadPrinterInfo2();
    ASSERT_TRUE(paused);
    // Dropping the held copy does not destroy it: the caller's shared pointer keeps it alive, with
    // the status from before the pause.
    EXPECT_FALSE(first->Info()->Status & PRINTER_STATUS_PAUSED);
    EXPECT_TRUE(paused->Info()->Status & PRINTER_STATUS_PAUSED) << "a PRINTER_INFO write drops the held copy";
    platform::StopStoreReadLog();
  }
  ModuleEntryRecord ps = Record("VZPSQX64.dll", "CPdlZpdlControlSet", 1212, 0x303);
  ASSERT_TRUE(other.SetModuleRecord("PDL1", &ps));
  ASSERT_TRUE(pd.GetModuleRecord("PDL1", &r));
  EXPECT_STREQ(r.szUIClass, "CPdlZpdlControlSet") << "the work's end drops what it held";
  // Both temporary copies live until the comparison is done, so different pointers really mean two
  // copies and not one address used twice.
  EXPECT_NE(pd.ReadPrinterInfo2(), pd.ReadPrinterInfo2()) << "read anew each time outside a piece of work";
}

// The printer has no main feature set here, and still the plug-in's record goes to FeatureSet2:
// the first number is left free for the main set.
TEST_F(ModuleRegistryTest, UserPlugInInstallerWritesFindsAndRemovesItsRecord) {
  CModuleMgr m(u"Office");
  DWORD on = 1;
  ASSERT_TRUE(m.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, 4));
  std::u16string plugIn = WinDriverDir() + u"ZUSERPLG.dll";
  ASSERT_EQ(m.InstallModule(plugIn.c_str(), 1), ModuleResultOk);
  ASSERT_EQ(m.InstallModule(plugIn.c_str(), 1), ModuleResultOk);
  EXPECT_EQ(Family(m, "FeatureSet"), (std::vector<std::string>{}))
      << "FeatureSet1 is empty, so the family reads empty";
  ModuleEntryRecord r;
  ASSERT_TRUE(m.GetModuleRecord("FeatureSet2", &r));
  EXPECT_STREQ(r.szRenderFile, "ZUSERPLG.dll");
  EXPECT_STREQ(r.szRenderClass, "CApiPlugInFeatureSet");
  EXPECT_STREQ(r.szUIClass, "CApiPlugInModule");
  // The class names and the kind are those of a user plug-in record, not of the package's own
  // modules. The private record ids and the file version differ from the package's too.
  EXPECT_EQ(r.dwKind, 5000u);
  EXPECT_EQ(r.dwFlags, ModuleActive);
  EXPECT_EQ(r.wPrivateRecordId, 60001);
  EXPECT_EQ(r.wPrivateRecordSubId, 7);
  EXPECT_EQ(r.qwFileVersion, MakeFileVersion(1, 0, 0, 1));
  EXPECT_FALSE(m.GetModuleRecord("FeatureSet3", &r)) << "installed twice: the same record";

  ModuleQueryRecord q = {};
  ASSERT_EQ(m.QueryModule(plugIn.c_str(), &q), ModuleResultOk);
  EXPECT_EQ(q.dwState, ModuleStateActive);
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"ZNEWPLG.dll").c_str(), 1), ModuleResultNotLoadable) << "SDK 123";
  EXPECT_EQ(m.UninstallModule(plugIn.c_str(), 1), ModuleResultOk);
  EXPECT_EQ(m.UninstallModule(plugIn.c_str(), 1), ModuleResultNotRegistered);

  // A plug-in outside the driver directory is not registered under its bare name.
  std::filesystem::create_directories(platform::WindowsRoot() + "/Other");
  std::filesystem::copy_file(DriverDir() + "ZUSERPLG.dll", platform::WindowsRoot() + "/Other/ZUSERPLG.dll");
  // A record holds only a bare file name, which binding looks for in the driver folder.
  // Registering this path would later bind the other copy there.
  EXPECT_EQ(m.InstallModule(u"C:\\Other\\ZUSERPLG.dll", 1), ModuleResultNotLoadable);
}

// A module file that is a link to a library out of the driver folder is refused when it is
// installed and when it is bound after a link was planted at an installed module's name: the
// outside library is never mapped, and a debug line says why. A driver folder that is itself
// reached through a link, and a link to another file of the same real folder, work as before.
TEST_F(ModuleRegistryTest, ALinkOutOfTheDriverFolderIsNeitherInstalledNorBound) {
  namespace fs = std::filesystem;
  CModuleMgr m(u"Office");
  DWORD on = 1;
  ASSERT_TRUE(m.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, 4));
  // Gives the later binding a current main feature set, so it neither rebuilds nor fails, and the
  // count of 1 shows just the plug-in missing.
  ModuleEntryRecord mainSet = Record("VZFsQX64.dll", "CMainControlSets", 1, 0x300);
  mainSet.wPrivateRecordId = 1;
  ASSERT_TRUE(m.SetModuleRecord("FeatureSet1", &mainSet));
  const std::string outside = platform::WindowsRoot() + "/Other/";
  fs::create_directories(outside);
  fs::copy_file(DriverDir() + "ZUSERPLG.dll", outside + "ZUSERPLG.dll");
  fs::create_symlink(outside + "ZUSERPLG.dll", DriverDir() + "ZLINKPLG.dll");
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"ZLINKPLG.dll").c_str(), 1), ModuleResultNotLoadable);
  EXPECT_EQ(getenv("ZO_TEST_PLUGIN_LOADED"), nullptr) << "the outside library was never mapped";
  EXPECT_NE(debug.find("CModuleMgr::LoadModule: the module file is a link to a file outside the driver folder"),
            std::string::npos)
      << debug;
  ModuleEntryRecord none;
  EXPECT_FALSE(m.GetModuleRecord("FeatureSet2", &none));

  // Installed while the file is still genuine, then swapped for a link of the same name. The
  // record stays valid, so only the check made at binding can notice the change.
  ASSERT_EQ(m.InstallModule((WinDriverDir() + u"ZUSERPLG.dll").c_str(), 1), ModuleResultOk);
  fs::remove(DriverDir() + "ZUSERPLG.dll");
  fs::create_symlink(outside + "ZUSERPLG.dll", DriverDir() + "ZUSERPLG.dll");
  unsetenv("ZO_TEST_PLUGIN_LOADED");
  debug.clear();
  {
    // The block ends the printer data, and with it its bindings, before the marker is checked and
    // the driver folder is moved.
    ModulePrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(pd.BindModules());
    EXPECT_EQ(pd.BoundModules().GetCount(), 1) << "the main feature set only";
  }
  EXPECT_EQ(getenv("ZO_TEST_PLUGIN_LOADED"), nullptr) << "the planted link was not followed";
  EXPECT_NE(debug.find("CPrinterData::BindModuleLibrary: the module file is a link"), std::string::npos) << debug;
  platform::SetDebugOutputSink(nullptr);

  // The driver folder moved and reached through a link, one of its files a link to another.
  fs::remove(DriverDir() + "ZUSERPLG.dll");
  fs::copy_file(outside + "ZUSERPLG.dll", DriverDir() + "ZUSERPLG.dll");
  // The target is relative, so the link goes on pointing at its neighbour after the folder is
  // renamed.
  fs::create_symlink("ZUSERPLG.dll", DriverDir() + "ZSAMEPLG.dll");
  // Without the trailing slash the path names the folder itself, which rename needs and which is
  // also the name the new link takes.
  const std::string folder = DriverDir().substr(0, DriverDir().size() - 1);
  fs::rename(folder, outside + "drivers");
  fs::create_directory_symlink(outside + "drivers", folder);
  // File and folder both resolve to places under the moved folder, so comparing final paths finds
  // the file inside. Comparing the path as written with the final one would refuse it.
  EXPECT_EQ(m.InstallModule((WinDriverDir() + u"ZSAMEPLG.dll").c_str(), 1), ModuleResultOk);
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(pd.BindModules());
  // Still 2, so the second name for the same plug-in has not led to a third bound module.
  EXPECT_EQ(pd.BoundModules().GetCount(), 2) << "the main feature set and the plug-in";
}

// A module file found inside its folder is not walked to its final path again while its path
// opens the very same file (a job checks its main feature set at each load and binding). A
// file put in its place is another file and is checked again: one of the folder passes, a
// link out of the folder is refused, and a refusal is never kept.
TEST_F(ModuleRegistryTest, AModuleFileIsCheckedAgainOnlyWhenItsPathOpensAnotherFile) {
  namespace fs = std::filesystem;
  const std::u16string path = WinDriverDir() + u"ZUSERPLG.dll";
  const std::string host = DriverDir() + "ZUSERPLG.dll";
  // Whether the file lies in its folder, and the final paths the check asked for.
  auto check = [&] {
    const uint64_t before = platform::FinalPathLookupCount();
    const bool inside = modulefolder::IsInItsFolder(path.c_str(), "ModuleCheck");
    return std::make_pair(inside, platform::FinalPathLookupCount() - before);
  };
  using Answer = std::pair<bool, uint64_t>;
  EXPECT_EQ(check(), Answer(true, 2)) << "the file's and its folder's";
  EXPECT_EQ(check(), Answer(true, 0));

  const std::string outside = platform::WindowsRoot() + "/Other/";
  fs::create_directories(outside);
  fs::copy_file(host, outside + "ZUSERPLG.dll");
  // Another module's bytes: a file of another size, whatever the file system's clock says.
  fs::remove(host);
  fs::copy_file(DriverDir() + "VZWMQX64.dll", host);
  EXPECT_EQ(check(), Answer(true, 2)) << "another file of the folder at that name";
  EXPECT_EQ(check(), Answer(true, 0));

  fs::remove(host);
  fs::create_symlink(outside + "ZUSERPLG.dll", host);
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  // The link opens another file than the one last accepted, so the full check runs. It runs again
  // on the second call, where a kept refusal would have shown 0 lookups.
  EXPECT_EQ(check(), Answer(false, 2));
  EXPECT_EQ(check(), Answer(false, 2));
  platform::SetDebugOutputSink(nullptr);
  EXPECT_NE(debug.find("ModuleCheck: the module file is a link to a file outside the driver folder"), std::string::npos)
      << debug;
}

// CreateModuleObject treats two kinds of module differently: a user plug-in's object comes back
// inside a wrapper, whatever class is asked for, while a package module gives the class that was
// named.
TEST_F(ModuleRegistryTest, PlugInObjectsAreWrappedOrRefused) {
  ModulePrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  HMODULE plugIn = LoadLibraryW((WinDriverDir() + u"ZUSERPLG.dll").c_str());
  ASSERT_NE(plugIn, nullptr);
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(plugIn, "GetClass"));
  auto* wrapper = static_cast<CApiCtrlSetCollection*>(pd.CreateModuleObject(getClass, "Anything"));
  ASSERT_NE(wrapper, nullptr);
  // The wrapper stands in as a collection without any control sets or summary, yet it keeps the
  // module number it is given, so code that walks the bound modules can treat it like the others.
  EXPECT_EQ(wrapper->GetControlSetCount(kSheetDevice | kSheetDocument), 0);
  EXPECT_EQ(wrapper->BuildSummary(), nullptr);
  wrapper->SetModuleIndex(3);
  EXPECT_EQ(wrapper->GetModuleIndex(), 3);
  // Deleted before the library is released: the object behind it runs code inside the plug-in,
  // which may be unmapped by FreeLibrary.
  delete wrapper;
  FreeLibrary(plugIn);

  // The package's plug-in object has no private block of its own: the class asked is served.
  HMODULE watermark = LoadLibraryW((WinDriverDir() + u"VZWMQX64.dll").c_str());
  getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(watermark, "GetClass"));
  auto* collection = static_cast<CApiCtrlSetCollection*>(pd.CreateModuleObject(getClass, "CControlSetWatermark"));
  EXPECT_NE(collection, nullptr);
  delete collection;
  FreeLibrary(watermark);
}

// A pure check of the text, so it needs no test machine. Separators, a drive prefix and ".." could
// each lead out of the driver folder, while dots inside a name are fine. The length limit is that
// of the 32-byte record field: 31 characters plus the terminator pass, the 35-character name does
// not.
TEST(ModuleNames, PlainFileNamesOnly) {
  for (const char* bad : {"", "..\\x.dll", "a\\b.dll", "a/b.dll", "C:x.dll", "..", "0123456789012345678901234567890.dll"})
    EXPECT_FALSE(IsPlainModuleFileName(bad)) << bad;
  for (const char* good : {"VZFsQX64.dll", "a.b.dll", "0123456789012345678901234567890"})
    EXPECT_TRUE(IsPlainModuleFileName(good)) << good;
}

}  // namespace
