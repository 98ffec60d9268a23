// The table-driven module entry shared by every module library, with the table of a PDL module
// that needs plug-in support and its language in the model (as the PCL and ZPDL modules do):
// the order of the preconditions, the commands such a module does not answer, and the one
// type of each export that callers and definitions share.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <new>
#include <type_traits>

#include "platform/ui.h"
#include "printerdata/ModuleEntry.h"

namespace {

// A module manager over an in-memory set of records.
class RecordsHost : public CApiModuleMgr {
 public:
  void* GetInterface(int) override { return nullptr; }
  uint32_t InstallModule(const WCHAR*, int) override { return 0; }
  uint32_t UninstallModule(const WCHAR*, int) override { return 0; }
  uint32_t ReservedModuleOperation(const WCHAR*, int) override { return 0; }
  // A recognisable version that the install test expects to find again in the record written for
  // the module.
  uint64_t GetFileVersion(const WCHAR*) override { return 0x0004000200000000ull; }
  bool IsWindows9x() override { return false; }
  // The caller's record is cleared before the search, so a miss returns false and leaves zeros
  // instead of old contents.
  bool GetModuleRecord(const char* valueName, ModuleEntryRecord* record) override {
    *record = {};
    auto found = records.find(valueName);
    if (found == records.end()) return false;
    *record = found->second;
    return true;
  }
  bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) override {
    records[valueName] = *record;
    return true;
  }
  // Notes the family and number as one name, for example "PDL1", and leaves the map as it is.
  // Tests check the request through removed and not through records.
  bool RemoveModuleRecordAt(const char* family, uint32_t n) override {
    removed = std::string(family) + std::to_string(n);
    return true;
  }
  bool ReservedPathOperation(const WCHAR*, const WCHAR*, int) override { return true; }
  const WCHAR* GetPrinterName() override { return u"Office"; }
  bool SetPrinterDataValue(const char*, uint32_t, const void*, uint32_t) override { return true; }
  // Keeps the PDL id it was asked about, so a test can tell that the check took place and with
  // which language; -1 means it was not asked.
  bool IsPdlSupportedByModel(uint16_t pdl) override {
    askedLanguage = pdl;
    return languageOffered;
  }
  bool IsPlugInSupportOn() override { return plugInsOn; }
  char* CopyNarrow(char* dst, const char*) override { return dst; }
  WCHAR* CopyWide(WCHAR* dst, const WCHAR*) override { return dst; }
  char* WideToNarrow(char* dst, const WCHAR*, bool) override { return dst; }
  WCHAR* NarrowToWide(WCHAR* dst, const char*, bool) override { return dst; }

  std::map<std::string, ModuleEntryRecord> records;
  bool plugInsOn = true;
  bool languageOffered = true;
  int askedLanguage = -1;
  std::string removed;
};

// The class factories below are lambdas without captures, so what they count has to live in static
// storage. It outlasts a single test, and a test that reads it resets it first.
struct Made {
  static inline int count = 0;
};

// The first factory returns null on purpose, so a raised count is the proof that it ran. The
// second throws, to show that GetClass lets no exception out.
const moduleentry::ClassEntry kClasses[] = {
    {"CPdlSample", [](HMODULE) -> void* {
       ++Made::count;
       return nullptr;
     }},
    {"Throwing", [](HMODULE) -> void* { throw std::bad_alloc(); }},
};

// The tests below compare against these values: the language 3 is what the host gets asked about,
// autoInstall 1 comes back in the query answer, and the flags must reach the record as 0x303.
constexpr moduleentry::ModuleTable kTable = {
    .exceptionText = "PdlSample.dll Caught any exception!",
    .family = "PDL",
    .kind = 1212,
    .flags = ModuleActive | ModuleRequired | 3,
    .file = "VZSAMPLE.dll",
    .renderClass = "CPdlSample",
    .uiClass = "CPdlSampleControlSet",
    .privateRecordId = 0,
    .needsPlugInSupport = true,
    .languageCheck = 3,
    .autoInstall = 1,
    .privateBlockSize = 0,
    .classes = kClasses,
    .afterInstall = nullptr,
};

// Wraps the trailing arguments in a va_list, as the module export would. A command that takes a
// pointer must be given one of the right type, because nothing checks it on the way.
int Command(int command, CApiModuleMgr* host, ...) {
  va_list rest;
  va_start(rest, host);
  const int result = moduleentry::RunCommand(kTable, nullptr, command, host, 0, rest);
  va_end(rest);
  return result;
}

TEST(ModuleEntryKit, InstallChecksPlugInsThenTheLanguageThenWrites) {
  RecordsHost host;
  // The language is still offered here, so result 1 can come from the plug-in check alone; the
  // next step swaps the two conditions and gets 9.
  host.plugInsOn = false;
  EXPECT_EQ(Command(ModuleCmdInstall, &host), 1);
  host.plugInsOn = true;
  host.languageOffered = false;
  EXPECT_EQ(Command(ModuleCmdInstall, &host), 9);
  EXPECT_EQ(host.askedLanguage, 3);
  // Both refused installs must have left the records untouched.
  EXPECT_TRUE(host.records.empty());

  host.languageOffered = true;
  // The first slot is taken by a module of another kind, 1216, so the install has to leave it
  // alone and go to PDL2.
  host.records["PDL1"] = {};
  host.records["PDL1"].dwKind = 1216;
  EXPECT_EQ(Command(ModuleCmdInstall, &host), 0);
  EXPECT_EQ(Command(ModuleCmdInstall, &host), 0);
  ASSERT_EQ(host.records.size(), 2u) << "the second install rewrites its own record";
  const ModuleEntryRecord& own = host.records.at("PDL2");
  EXPECT_EQ(own.dwSize, 160u);
  EXPECT_STREQ(own.szRenderFile, "VZSAMPLE.dll");
  EXPECT_STREQ(own.szUIClass, "CPdlSampleControlSet");
  EXPECT_EQ(own.dwKind, 1212u);
  EXPECT_EQ(own.dwFlags, 0x303u);
  EXPECT_EQ(own.qwFileVersion, 0x0004000200000000ull);
}

TEST(ModuleEntryKit, QueryAndTheCommandsThisModuleDoesNotAnswer) {
  RecordsHost host;
  ModuleQueryRecord answer = {};
  host.languageOffered = false;
  EXPECT_EQ(Command(ModuleCmdQuery, &host, &answer), 9) << "the language check comes first";
  host.languageOffered = true;
  // The cast matters: a bare nullptr passes through the variadic call as void*, not as the pointer
  // type that the command reads.
  EXPECT_EQ(Command(ModuleCmdQuery, &host, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFF);
  EXPECT_EQ(Command(ModuleCmdQuery, &host, &answer), 0);
  EXPECT_EQ(answer.dwState, ModuleStateNotInstalled);
  EXPECT_EQ(answer.dwAutoInstall, 1u);

  // The marker 77 shows that an unanswered command, result 10, does not write to the caller's
  // variable.
  uint32_t size = 77;
  EXPECT_EQ(Command(ModuleCmdPrivateSize, &host, &size), 10);
  EXPECT_EQ(size, 77u);
  EXPECT_EQ(Command(603, &host), 10);
  // Nothing is installed yet in this host, so there is no record to remove and the result is 11.
  // After the install below, the same command succeeds and names PDL1, the first slot.
  EXPECT_EQ(Command(ModuleCmdUninstall, &host), 11);
  EXPECT_EQ(Command(ModuleCmdInstall, &host), 0);
  EXPECT_EQ(Command(ModuleCmdUninstall, &host), 0);
  EXPECT_EQ(host.removed, "PDL1");
}

TEST(ModuleEntryKit, GetClassByNameWithoutCaseAndNothingThrownOut) {
  // The message box log is shared by the whole process, so it is emptied before this test counts
  // its entries.
  platform::ClearMessageBoxLog();
  Made::count = 0;
  // The null result is what the factory returned; the count on the next line shows that the
  // lower-case name matched.
  EXPECT_EQ(moduleentry::GetClass(kTable, nullptr, "cpdlsample", 14), nullptr);
  EXPECT_EQ(Made::count, 1);
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  EXPECT_EQ(moduleentry::GetClass(kTable, nullptr, "Throwing", 14), nullptr);
  // The sink refers to the local string, so it has to be taken away before that string goes out of
  // scope.
  platform::SetDebugOutputSink(nullptr);
  // The module's own line, then the cause.
  EXPECT_EQ(debug.rfind("PdlSample.dll Caught any exception!", 0), 0u) << debug;
  EXPECT_NE(debug.find("out of memory"), std::string::npos) << debug;
  // A null name gives null quietly; the check on the next line shows that no message box was
  // raised up to this point.
  EXPECT_EQ(moduleentry::GetClass(kTable, nullptr, nullptr, 14), nullptr);
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  // Version 15 does not match the module's 14, so the factory is not called, the count stays at 1
  // and the user gets a message. It shows the caller's 15 as 0.15 and the module's 14 as 0.14.
  EXPECT_EQ(moduleentry::GetClass(kTable, nullptr, "CPdlSample", 15), nullptr);
  EXPECT_EQ(Made::count, 1);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, u"Driver Version:\t0.15\nModule Version:\t0.14");
}

// Callers call the exports through exactly the types the modules define them with: a call
// through another function type is undefined behaviour.
TEST(ModuleEntryKit, OneTypeForEachExport) {
  // These checks take place during compilation. The last three use decltype on the exports, which
  // compares the declared types without calling anything, so a changed signature on either side
  // stops the build.
  static_assert(std::is_same_v<PFN_GetClass, void* (*)(const char*, unsigned)>);
  static_assert(std::is_same_v<PFN_RunQVModuleCmd, int (*)(int, CApiModuleMgr*, int, ...)>);
  static_assert(std::is_same_v<PFN_InstallModule, int (*)(CApiModuleMgr*, int)>);
  static_assert(std::is_same_v<decltype(&::GetClass), PFN_GetClass>);
  static_assert(std::is_same_v<decltype(&::RunQVModuleCmd), PFN_RunQVModuleCmd>);
  static_assert(std::is_same_v<decltype(&::InstallModule), PFN_InstallModule>);
  SUCCEED();
}

}  // namespace
