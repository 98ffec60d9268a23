// The built basic feature set loaded by file name from the driver directory, as the host
// binds it: GetClass with the host version, then the collection's private-block preparation.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiModuleMgr.h"
#include "fsmain/DriverSettingsLayout.h"
#include "FsMainFixture.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

typedef void* (*GetClassFn)(const char*, unsigned);

class FsMainLibrary : public FsMainPrinter {
 protected:
  void SetUp() override {
    FsMainPrinter::SetUp();
    ASSERT_NO_FATAL_FAILURE();
    const std::string hostDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZFSQX64.dll", hostDir + "VZFSQX64.dll");
    module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
    ASSERT_NE(module, nullptr);
    getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
    ASSERT_NE(getClass, nullptr);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  HMODULE module = nullptr;
  GetClassFn getClass = nullptr;
};

TEST_F(FsMainLibrary, HostBindingPreparesTheSettingsRecord) {
  EXPECT_EQ(getClass("CSomethingElse", kModuleHostVersion), nullptr);
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("cmaincontrolsets", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  collection->SetPrinterData(&pd);
  collection->SetModuleIndex(1);
  EXPECT_EQ(collection->GetModuleIndex(), 1);
  EXPECT_EQ(collection->GetPrinterData(), &pd);
  // The document sheet counts the tabs its rules show; of them the module builds the Basic tab
  // (title 6000), the Layout tab (title 6001), the Imaging tab (title 6003) and the Plug-ins
  // tab (title 6006) so far (the Finishing tab needs a finisher), and every other position
  // answers null, which the sheet owner skips.
  const int count = collection->GetControlSetCount(kSheetDocument);
  EXPECT_GT(count, 0);
  std::vector<int> built;
  for (int i = 0; i < count; ++i)
    if (CApiControlSet* tab = collection->GetControlSet(i, kSheetDocument)) built.push_back(tab->GetTitleID());
  EXPECT_EQ(built, (std::vector<int>{6000, 6001, 6003, 6006}));
  EXPECT_NE(collection->PreparePrivateBlock(&pd), nullptr);
  const DevmodePrivateRecord* record = pd.FindDevModeRecord(1, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->wVersion, 324);
  EXPECT_EQ(record->dwLength, sizeof(DriverSettingsRecord));
  EXPECT_EQ(FieldAt<uint16_t>(record, offsetof(DriverSettingsFields, NupOrder)), 12);
  delete collection;
}

TEST_F(FsMainLibrary, ModuleCommandsAnswerTheRecordSize) {
  auto run = reinterpret_cast<PFN_RunQVModuleCmd>(GetProcAddress(module, "RunQVModuleCmd"));
  ASSERT_NE(run, nullptr);
  EXPECT_NE(GetProcAddress(module, "InstallModule"), nullptr);
  uint32_t size = 0;
  EXPECT_EQ(run(ModuleCmdPrivateSize, nullptr, 0, &size), 0u);
  EXPECT_EQ(size, sizeof(DriverSettingsRecord));
  EXPECT_EQ(run(603, nullptr, 0), 10u);
  EXPECT_EQ(run(ModuleCmdQuery, nullptr, 0, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFFu);
}

}  // namespace
