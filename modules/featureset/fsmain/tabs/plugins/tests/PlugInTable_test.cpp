// The Plug-ins tab's module table on the sample printers' machine: the watermark and poster
// plug-ins loaded from their records, the main feature set tried and freed, and every hostile
// record (a path, "..", a drive, a name outside the driver's pattern, a link out of the driver
// directory, a library without "GetClass") refused with nothing of it loaded, as the table's
// record of the loading shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "printerdata/ApiPlugInModule.h"
#include "controlsets/MainControlSets.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "tabs/plugins/PlugInTable.h"
#include "tabs/plugins/PluginsTab.h"
#include "testmachine.h"

namespace {

namespace fs = std::filesystem;
using plugins::LoadOutcome;

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

class PlugInTable : public AboutMachine {
 protected:
  // The first record number without a record.
  int FreeRecord() {
    ModuleEntryRecord record{};
    int n = 1;
    while (pd.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record)) ++n;
    return n;
  }
  void AddRecord(int n, const char* file) {
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    std::strncpy(record.szRenderFile, file, sizeof record.szRenderFile - 1);
    std::strncpy(record.szUIFile, file, sizeof record.szUIFile - 1);
    std::strcpy(record.szRenderClass, "CWatermark");
    record.dwFlags = ModuleActive;
    ASSERT_TRUE(pd.SetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record));
  }
  void RemoveRecord(int n) {
    std::u16string name = platform::Utf8ToUtf16("FeatureSet" + std::to_string(n));
    DeletePrinterDataW(pd.GetPrinterHandle(), name.data());
  }
  plugins::PlugInTable::Host HostOf() {
    plugins::PlugInTable::Host host;
    host.printerData = &pd;
    host.resourceModule = pd.GetResourceModule();
    return host;
  }
  static std::string Outcomes(const plugins::PlugInTable& table) {
    std::string all;
    for (const plugins::LoadNote& note : table.Notes()) all += note.file + "=" + std::to_string(int(note.outcome)) + " ";
    return all;
  }
};

TEST_F(PlugInTable, ThePackagesPlugInsAreLoadedAndTheOthersFreed) {
  plugins::PlugInTable table;
  const int count = table.Load(HostOf());
  SCOPED_TRACE(Outcomes(table));
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(table.At(i)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Poster", "Watermark"}));
  bool mainTried = false;
  for (const plugins::LoadNote& note : table.Notes()) {
    if (EqualsNoCase(note.file, "VZFSQX64.dll")) {
      mainTried = true;
      EXPECT_EQ(note.outcome, LoadOutcome::kNoDescription) << "the main feature set serves no description";
    }
  }
  EXPECT_TRUE(mainTried);
  ASSERT_NE(table.Find("Poster"), nullptr);
  WCHAR title[260] = {};
  table.Find("Poster")->module->GetInfo(2, title);
  EXPECT_EQ(platform::Utf16ToUtf8(title), "Poster") << "the title comes from the host's resource module";
  table.Free();
  EXPECT_EQ(table.Count(), 0);
}

TEST_F(PlugInTable, HostileRecordsAreRefusedAndNothingOfThemIsLoaded) {
  const std::string driverDir = zotest::DriverDirectory(s_dir);
  const std::string outside = s_dir + "/outside";
  fs::create_directories(outside);
  // A library outside the driver directory and a link to it inside; a library of the
  // driver's pattern that exports no GetClass (the resource module); a plain file.
  fs::copy_file(driverDir + "/VZWMQX64.dll", outside + "/VZEVQX64.dll", fs::copy_options::overwrite_existing);
  fs::remove(driverDir + "/VZLKQX64.dll");
  fs::create_symlink(outside + "/VZEVQX64.dll", driverDir + "/VZLKQX64.dll");
  fs::copy_file(driverDir + "/VZRcQX64.dll", driverDir + "/VZNGQX64.dll", fs::copy_options::overwrite_existing);
  struct Row {
    const char* file;
    LoadOutcome outcome;
  };
  const Row rows[] = {
      {"..\\outside\\VZEVQX64.dll", LoadOutcome::kNameRefused},
      {"../outside/VZEVQX64.dll", LoadOutcome::kNameRefused},
      {"C:VZEVQX64.dll", LoadOutcome::kNameRefused},
      {"\\\\server\\VZEVQX64.dll", LoadOutcome::kNameRefused},
      {"evil.dll", LoadOutcome::kNameRefused},
      {"VZ..QX64.dll", LoadOutcome::kNameRefused},
      {"VZLKQX64.dll", LoadOutcome::kOutsideFolder},
      {"VZMSQX64.dll", LoadOutcome::kOutsideFolder},  // no such file
      {"VZNGQX64.dll", LoadOutcome::kNoGetClass},
  };
  const int first = FreeRecord();
  int n = first;
  for (const Row& row : rows) AddRecord(n++, row.file);
  plugins::PlugInTable table;
  const int count = table.Load(HostOf());
  for (int i = first; i < n; ++i) RemoveRecord(i);
  SCOPED_TRACE(Outcomes(table));
  EXPECT_EQ(count, 2) << "the package's plug-ins still load";
  std::vector<std::string> seen;
  for (const plugins::LoadNote& note : table.Notes()) {
    if (note.record < first) continue;
    seen.push_back(note.file);
    const Row& row = rows[note.record - first];
    EXPECT_EQ(note.outcome, row.outcome) << row.file;
    EXPECT_TRUE(plugins::IsRefusal(note.outcome)) << row.file;
  }
  EXPECT_EQ(seen.size(), sizeof rows / sizeof rows[0]);
  for (const char* file : {"VZEVQX64.dll", "VZLKQX64.dll", "VZNGQX64.dll"})
    EXPECT_EQ(GetModuleHandleW(platform::Utf8ToUtf16(file).c_str()), nullptr) << file << " was loaded";
  fs::remove(driverDir + "/VZLKQX64.dll");
  fs::remove(driverDir + "/VZNGQX64.dll");
}

TEST(PlugInTableNames, OnlyBareFileNamesOfTheDriversPatternPass) {
  const std::pair<const char*, bool> rows[] = {
      {"VZWMQX64.dll", true}, {"vzwmqx64.DLL", true}, {"VZWMQX64.dl", false}, {"VZWMQX64.dllx", false},
      {"VZW\\QX64.dll", false}, {"VZ/MQX64.dll", false}, {"VZ.MQX64.dll", false}, {"", false},
      {"XZWMQX64.dll", false}, {"VZWMQX32.dll", false},
  };
  for (const auto& [name, passes] : rows) EXPECT_EQ(plugins::PlugInTable::IsModuleFileName(name), passes) << name;
}

}  // namespace

// The item queries of the security records, before the page was ever filled: the modules are
// loaded for the one query and the security watermark module's page answers for its record
// 60003 (the size of its default record, and the record itself into a buffer); no module
// answers for 60000 here, and other ids are not the tab's.
class PlugInItemQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Options o = testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"});
    o.prepareName = "item-queries";
    o.prepare = [] {
      CModuleMgr manager(testmachine::kMono);
      EXPECT_EQ(manager.InstallModule(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll", 0), 0u);
    };
    testmachine::Make(o);
  }
};

TEST_F(PlugInItemQueries, TheSecurityRecordsAreAnsweredByThePlugInsPage) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  CMainControlSets collection(nullptr);
  collection.SetPrinterData(&pd);
  CControlSetPlugins tab;
  tab.SetCollection(&collection);
  EXPECT_EQ(tab.FindItemIndex(securityblock::kId, 0, 1), int(securityblock::kSize));
  std::vector<uint8_t> record(securityblock::kSize, 0xEE);
  EXPECT_EQ(tab.FindItemIndex(securityblock::kId, reinterpret_cast<intptr_t>(record.data()), 1), int(securityblock::kSize));
  DevmodePrivateRecord head{};
  std::memcpy(&head, record.data(), sizeof head);
  EXPECT_EQ(head.wId, securityblock::kId);
  EXPECT_EQ(head.wVersion, securityblock::kVersion);
  EXPECT_EQ(head.dwLength, securityblock::kSize);
  char16_t name[40] = {};
  std::memcpy(name, FieldBytes(record.data(), securityblock::EntryName), sizeof name);
  EXPECT_EQ(std::u16string(name), u"Confidential 1");
  EXPECT_EQ(tab.FindItemIndex(securityselection::kId, 0, 1), -1) << "no security watermark module of the older kind";
  for (uint32_t other : {10000u, 20000u, 50000u}) EXPECT_EQ(tab.FindItemIndex(other, 0, 1), -1) << other;
  EXPECT_EQ(tab.Table().Count(), 0) << "the modules of the one query are freed";
}
