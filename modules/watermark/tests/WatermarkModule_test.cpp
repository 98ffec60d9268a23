// The module as the printing system meets it on the sample printers: installed with the driver
// (its "FeatureSet%d" record), loaded by file name, its objects made through GetClass, its
// commands run by the printer's module manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/ApiWatermark.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"

namespace {

constexpr char16_t kPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZWMQX64.dll";
constexpr uint32_t kWatermarkKind = 1231;

using GetClassFn = void* (*)(const char*, unsigned);

class WatermarkModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters());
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
};

TEST_F(WatermarkModule, TheSamplePrintersCarryItsRecordAndTheManagerRunsItsCommands) {
  CModuleMgr manager(testmachine::kMono);
  ModuleEntryRecord record{};
  // The driver directory's modules install in the order the file search finds them: the
  // poster plug-in first.
  ASSERT_TRUE(manager.GetModuleRecord("FeatureSet3", &record)) << "installed with the driver";
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZWMQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CWatermark");
  EXPECT_STREQ(record.szUIFile, "VZWMQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CControlSetWatermark");
  EXPECT_EQ(record.dwKind, kWatermarkKind);
  EXPECT_EQ(record.dwFlags, 0x300u);
  EXPECT_EQ(record.wPrivateRecordId, 20000u);
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(kPath));
  EXPECT_NE(record.qwFileVersion, 0u);

  ModuleQueryRecord query{};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateActive);
  EXPECT_EQ(query.qwRecordVersion, record.qwFileVersion);
  uint32_t size = 0;
  EXPECT_TRUE(manager.GetPrivateBlockSize(kPath, &size));
  EXPECT_EQ(size, 300u) << "the plug-in object declines, command 605 answers";

  // Installing again rewrites its own record; after others it takes the first free number.
  EXPECT_EQ(manager.InstallModule(kPath, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("FeatureSet4", &record));
  EXPECT_EQ(manager.UninstallModule(kPath, 0), 0u);
  ModuleEntryRecord other{};
  other.dwSize = sizeof other;
  std::strcpy(other.szRenderFile, "VZOTQX64.dll");
  for (const char* name : {"FeatureSet2", "FeatureSet3"}) {
    other.dwKind = name[10] == '2' ? 7 : 8;
    ASSERT_TRUE(manager.SetModuleRecord(name, &other));
  }
  EXPECT_EQ(manager.InstallModule(kPath, 0), 0u);
  ASSERT_TRUE(manager.GetModuleRecord("FeatureSet4", &record));
  EXPECT_EQ(record.dwKind, kWatermarkKind);
  EXPECT_EQ(manager.UninstallModule(kPath, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("FeatureSet4", &record));
  EXPECT_EQ(manager.UninstallModule(kPath, 0), uint32_t{ModuleResultNotRegistered});
  query = {};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateNotInstalled);

  DWORD off = 0;
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(manager.InstallModule(kPath, 0), 1u) << "plug-in support off";
}

TEST_F(WatermarkModule, ItsCommandsAnswerWithoutAManagerWhereTheyNeedNone) {
  auto command = reinterpret_cast<ModuleCommandFn*>(GetProcAddress(module_, "RunQVModuleCmd"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command(605, nullptr, 0, static_cast<uint32_t*>(nullptr)), 0) << "stores nothing";
  uint32_t size = 0;
  EXPECT_EQ(command(605, nullptr, 0, &size), 0);
  EXPECT_EQ(size, 300u);
  CModuleMgr manager(testmachine::kMono);
  EXPECT_EQ(command(604, &manager, 0, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFF);
  EXPECT_EQ(command(603, &manager, 0), 10);
}

TEST_F(WatermarkModule, GetClassMakesItsThreeObjects) {
  platform::ClearMessageBoxLog();
  EXPECT_EQ(getClass_("CWatermark", 13), nullptr);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONERROR));

  for (const char* name : {"cwatermark", "CApiCommonFeatureSet"}) {
    auto* member = static_cast<CApiCommonFeatureSet*>(getClass_(name, kModuleHostVersion));
    ASSERT_NE(member, nullptr) << name;
    EXPECT_TRUE(member->IsKind(kFeatureSetWatermark));
    EXPECT_FALSE(member->IsKind(kFeatureSetMain));
    EXPECT_EQ(member->GetPriorityTable(), nullptr) << "takes no chain operation";
    delete member;
  }
  for (const char* name : {"CControlSetWatermark", "CApiCtrlSetCollection"}) {
    auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_(name, kModuleHostVersion));
    ASSERT_NE(collection, nullptr) << name;
    EXPECT_EQ(collection->GetControlSetCount(kSheetDevice), 0);
    EXPECT_EQ(collection->GetControlSetCount(kSheetDocument), 1);
    EXPECT_EQ(collection->GetControlSetCount(kSheetDevice | kSheetDocument), 1);
    EXPECT_EQ(collection->GetControlSetCount(0), -1);
    EXPECT_EQ(collection->ReloadModelInfo(), nullptr) << "no printer data given";
    EXPECT_EQ(collection->BuildSummary(), nullptr);
    delete collection;
  }
  EXPECT_EQ(getClass_("CPlugInModuleV3", kModuleHostVersion), nullptr);

  auto* description = static_cast<CApiPlugInModule_110*>(getClass_("CPlugInModuleV3(Watermark)", kModuleHostVersion));
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetInterfaceVersion(), 0);
  char name[32] = {};
  EXPECT_EQ(description->GetInfo(1, name), 10);
  EXPECT_STREQ(name, "Watermark");
  WCHAR text[260] = {u'x', 0};
  EXPECT_EQ(description->GetInfo(2, text), 0);
  EXPECT_EQ(text[0], u'x') << "nothing copied before the host printer data is set";
  EXPECT_EQ(description->LoadBitmap(), nullptr) << "no resource module yet";
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  CApiPrinterData* host = &pd;
  description->SetHostObject(1, &host);
  EXPECT_EQ(description->GetInfo(2, text), 0);
  EXPECT_EQ(std::u16string(text), u"Watermark");
  EXPECT_EQ(description->GetInfo(3, text), 0);
  EXPECT_NE(std::u16string(text).find(u"Confidential"), std::u16string::npos) << std::string(text, text + 20);
  EXPECT_EQ(description->GetInfo(4, text), 0);
  HMODULE resources = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZRcQX64.dll");
  ASSERT_NE(resources, nullptr);
  description->SetHostObject(2, &resources);
  HBITMAP bitmap = description->LoadBitmap();
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 32);
  DeleteObject(bitmap);
  HBITMAP scaled = description->LoadPngBitmap(16, 12);
  ASSERT_NE(scaled, nullptr);
  GetObjectW(scaled, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 12);
  DeleteObject(scaled);
  EXPECT_EQ(description->LoadPngBitmap(0, 12), nullptr);
  EXPECT_FALSE(description->GetPrivateDataSize(nullptr));
  description->GetFreeRoutine()(description);
  FreeLibrary(resources);
}

}  // namespace
