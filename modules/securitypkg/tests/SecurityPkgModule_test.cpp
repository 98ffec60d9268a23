// The module as the printing system meets it on the sample printers: loaded by file name from
// the driver directory, its objects made through GetClass, its commands run by the printer's
// module manager, and its collection keeping the DEVMODE record (60003, 0) of the printer data
// current, with the entry name read from the module's own texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiModuleMgr.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "platform/settings.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "record/SecurityDataBlock.h"
#include "tab/SecurityPkgTab.h"
#include "testmachine.h"
#include "zotest.h"

namespace sb = securityblock;

namespace {

constexpr char16_t kPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";
constexpr uint32_t kSecurityKind = 1238;

using GetClassFn = void* (*)(const char*, unsigned);

class PreparingPrinterData : public CPrinterData {
 public:
  using CPrinterData::SetPrivateRecordsEditable;
};

std::u16string NameIn(const uint8_t* record) {
  char16_t name[40];
  std::memcpy(name, record + sb::EntryName.offset, sizeof name);
  name[39] = 0;
  return name;
}

class SecurityPkgModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    machine_ = testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"}));
    module_ = LoadLibraryW(kPath);
    ASSERT_NE(module_, nullptr) << "the driver directory holds the module";
    getClass_ = reinterpret_cast<GetClassFn>(GetProcAddress(module_, "GetClass"));
    ASSERT_NE(getClass_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  GetClassFn getClass_ = nullptr;
  std::string machine_;
};

// The number n of the printer's "FeatureSet%d" record of the module; 0 when it has none.
int SecurityRecordNumber(const char16_t* printer, ModuleEntryRecord* record) {
  CModuleMgr manager(printer);
  for (int k = 1; k < 20; ++k)
    if (manager.GetModuleRecord(("FeatureSet" + std::to_string(k)).c_str(), record) && record->dwKind == kSecurityKind)
      return k;
  return 0;
}

TEST_F(SecurityPkgModule, TheManagerInstallsItOnRequestWithItsRecord) {
  CModuleMgr manager(testmachine::kColour);
  ASSERT_EQ(manager.InstallModule(kPath, 0), 0u);
  ModuleEntryRecord record{};
  const int n = SecurityRecordNumber(testmachine::kColour, &record);
  ASSERT_GE(n, 2);
  EXPECT_STREQ(record.szRenderClass, "CSecurityPkg");
  EXPECT_STREQ(record.szUIClass, "CCtrlSetColnSecurityPkg");
  EXPECT_EQ(record.dwFlags, 0x100u) << "active, not required by a job";
  EXPECT_EQ(record.wPrivateRecordId, 60003u);
  uint32_t size = 0;
  EXPECT_TRUE(manager.GetPrivateBlockSize(kPath, &size));
  EXPECT_EQ(size, 204u);
  ModuleQueryRecord query{};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwAutoInstall, 0u) << "the driver directory's scan leaves it out";
  // A change of the printer's language keeps the module's record as it was installed.
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  ModuleEntryRecord kept{};
  EXPECT_GE(SecurityRecordNumber(testmachine::kColour, &kept), 2);
  EXPECT_EQ(std::memcmp(&kept, &record, sizeof record), 0);
}

// The collection and the feature set under their names and their interfaces' (any case), the
// plug-in description under "CApiPlugInModule"; the collection's answers without a sheet.
TEST_F(SecurityPkgModule, GetClassMakesItsObjects) {
  for (const char* name : {"CCtrlSetColnSecurityPkg", "capictrlsetcollection"}) {
    auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_(name, kModuleHostVersion));
    ASSERT_NE(collection, nullptr) << name;
    struct Row {
      int flags, count;
      bool tab;
    };
    for (const Row& r : {Row{kSheetDevice | kSheetDocument, 1, true}, Row{kSheetDevice, 0, true},
                         Row{kSheetDocument, 1, true}, Row{0, -1, false}}) {
      EXPECT_EQ(collection->GetControlSetCount(r.flags), r.count) << r.flags;
      EXPECT_EQ(collection->GetControlSet(0, r.flags) != nullptr, r.tab) << r.flags;
    }
    EXPECT_EQ(collection->GetControlSet(1, kSheetDocument), nullptr);
    CApiControlSet* tab = collection->GetControlSet(0, kSheetDocument);
    EXPECT_EQ(tab->GetID(), 2500);
    EXPECT_EQ(tab->GetTitleID(), 6042) << "a page of its own, after the watermark's and the poster's";
    EXPECT_EQ(tab->GetSubID(), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(tab->GetName())), u"Security Watermark");
    EXPECT_EQ(tab->GetCollection(), collection);
    EXPECT_EQ(tab->FindItemState(0, 0, 0), -1);
    tab->SetPageIndex(3, 1);
    EXPECT_EQ(tab->GetPageIndex(), 3);
    EXPECT_EQ(collection->ReloadModelInfo(), nullptr) << "no printer data given";
    EXPECT_EQ(collection->BuildSummary(), nullptr);
    collection->SetModuleIndex(4);
    EXPECT_EQ(collection->GetModuleIndex(), 4);
    delete collection;
  }
  auto* member = static_cast<CApiCommonFeatureSet*>(getClass_("CSecurityPkg", kModuleHostVersion));
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->IsKind(CApiSecurityPkg::kKind));
  EXPECT_EQ(member->GetPriorityTable(), nullptr);
  RECT r{10, 20, 30, 40};
  EXPECT_TRUE(static_cast<CApiSecurityPkg*>(member)->ScaleRect(&r));
  EXPECT_EQ(r.right, 30) << "no ID-tracking scale";
  delete member;
  auto* description = static_cast<CApiPlugInModule_110*>(getClass_("CApiPlugInModule", kModuleHostVersion));
  ASSERT_NE(description, nullptr);
  char name[64] = {};
  EXPECT_EQ(description->GetInfo(1, name), 12);
  EXPECT_STREQ(name, "SecurityPkg");
  description->GetFreeRoutine()(description);
  EXPECT_EQ(getClass_("CCtrlSetColnSecurityPkg", 13), nullptr) << "another host version";
}

// PreparePrivateBlock on the sample printer's printer data: a missing or unsound record gives
// the default with the entry name of the module's texts in the printer's language; an older
// record keeps its fields (the oldest ones with the default name and selection 0).
TEST_F(SecurityPkgModule, TheCollectionLeavesTheDevModeWithACurrentRecord) {
  struct Row {
    const char* name;
    uint16_t language;
    bool present;
    uint16_t version;
    uint32_t length;
    std::u16string expectedName;
    uint32_t expectedIndex;
  };
  const Row rows[] = {
      {"none, English", 0x409, false, 0, 0, u"Confidential 1", 0},
      {"none, Japanese", 0x411, false, 0, 0, u"社外秘", 0},
      {"version 290: the default name, selection 0", 0x409, true, 290, 204, u"Confidential", 0},
      {"version 300 keeps its fields", 0x409, true, 300, 204, u"Kept", 5},
      {"version 324 kept", 0x409, true, 324, 204, u"Kept", 5},
      {"version 324 of length 200 replaced", 0x409, true, 324, 200, u"Confidential 1", 0},
      {"version 283 replaced", 0x409, true, 283, 204, u"Confidential 1", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::SetUserLangId(row.language);
    PreparingPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    // The printer data prepares its records when the DEVMODE is first asked for, and ends that
    // with the records no longer editable.
    ASSERT_NE(pd.GetDevMode(), nullptr);
    pd.SetPrivateRecordsEditable(true);
    auto* collection = static_cast<CCtrlSetColnSecurityPkg*>(
        static_cast<CApiCtrlSetCollection*>(getClass_("CCtrlSetColnSecurityPkg", kModuleHostVersion)));
    ASSERT_NE(collection, nullptr);
    collection->SetPrinterData(&pd);
    while (pd.DeleteDevModeRecord(sb::kId, sb::kSubId)) {
    }
    if (row.present) {
      std::vector<uint8_t> older(row.length, 0);
      securitydata::Block d = securitydata::DefaultRecord(u"Kept");
      std::memcpy(older.data(), d.data(), row.length);
      WriteField(older.data(), PrivateHead::Version, row.version);
      WriteField(older.data(), PrivateHead::Length, row.length);
      WriteField(older.data(), sb::On, 1u);
      if (row.length >= sb::kSize) WriteField(older.data(), sb::EntryIndex, 5u);
      ASSERT_TRUE(pd.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(older.data())));
    }
    auto* record = static_cast<uint8_t*>(collection->PreparePrivateBlock(&pd));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(securitydata::IsCurrent(record));
    EXPECT_EQ(NameIn(record), row.expectedName);
    EXPECT_EQ(ReadField(record, sb::EntryIndex), row.expectedIndex);
    EXPECT_EQ(ReadField(record, sb::On), row.expectedName == u"Kept" || row.version == 290 ? 1u : 0u);
    EXPECT_EQ(collection->ReloadModelInfo(), record);
    EXPECT_EQ(collection->RefreshFromPrinterData(&pd), 1) << "one tab refreshed";
    EXPECT_EQ(collection->Tab()->Refreshes(), 1);
    delete static_cast<CApiCtrlSetCollection*>(collection);
  }
}

// An older DEVMODE's record is carried into a new one: its payload over the new head, the
// oldest versions with the default name and selection 0; a record of a version before 284 or
// longer than the new one is not carried.
TEST_F(SecurityPkgModule, AnOlderDevModesRecordIsCarriedOver) {
  PreparingPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("CCtrlSetColnSecurityPkg", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  auto devmode = [](uint16_t version, uint32_t length, const char16_t* name, uint32_t index) {
    std::vector<uint8_t> bytes(devmode::kPublicSize + devmode::kPrivateSize, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSize = devmode::kPublicSize;
    dm->dmDriverExtra = devmode::kPrivateSize;
    securitydata::Block d = securitydata::DefaultRecord(name);
    WriteField(d.data(), PrivateHead::Version, version);
    WriteField(d.data(), PrivateHead::Length, length);
    WriteField(d.data(), sb::EntryIndex, index);
    WriteField(d.data(), sb::On, 1u);
    std::memcpy(bytes.data() + devmode::kPublicSize, d.data(), std::min<size_t>(length, d.size()));
    return bytes;
  };
  struct Row {
    const char* name;
    uint16_t version;
    uint32_t length;
    bool carried;
    std::u16string expectedName;
    uint32_t expectedIndex;
  };
  const Row rows[] = {
      {"version 293", 293, 204, true, u"Confidential", 0},
      {"version 294", 294, 204, true, u"Old", 3},
      {"version 283", 283, 204, false, u"New 1", 0},
      {"longer than the new record", 300, 300, false, u"New 1", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> older = devmode(row.version, row.length, u"Old", 3);
    std::vector<uint8_t> fresh = devmode(324, 204, u"New 1", 0);
    WriteField(fresh.data() + devmode::kPublicSize, sb::On, 0u);
    EXPECT_EQ(collection->ConvertPrivateBlock(&pd, reinterpret_cast<DEVMODEW*>(older.data()),
                                              reinterpret_cast<DEVMODEW*>(fresh.data())),
              row.carried);
    const uint8_t* record = fresh.data() + devmode::kPublicSize;
    EXPECT_EQ(ReadField(record, PrivateHead::Version), 324u) << "the new head stays";
    EXPECT_EQ(NameIn(record), row.expectedName);
    EXPECT_EQ(ReadField(record, sb::EntryIndex), row.expectedIndex);
    EXPECT_EQ(ReadField(record, sb::On), row.carried ? 1u : 0u);
  }
  delete collection;
}

}  // namespace
