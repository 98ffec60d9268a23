// The module as the printing system meets it on the sample printers: installed with the driver
// (its "FeatureSet%d" record), loaded by file name, its objects made through GetClass, its
// commands run by the printer's module manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsposter/ApiPoster.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleMgr.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

constexpr char16_t kPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPOQX64.dll";
// The kind by which the tests find the poster's record; its number among the "FeatureSet%d"
// records depends on what is already installed.
constexpr uint32_t kPosterKind = 1237;

using GetClassFn = void* (*)(const char*, unsigned);

class PosterModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    // The sample printers with the module among the driver's files.
    testmachine::Make(testmachine::SamplePrinters());
    // Loaded only after the sample printers are made, since they put the module's file in the
    // driver directory.
    module_ = LoadLibraryW(kPath);
    ASSERT_NE(module_, nullptr) << "the driver directory holds the module";
    // The address is valid only while the module is loaded, so objects made through it have to be
    // gone before TearDown frees the library.
    getClass_ = reinterpret_cast<GetClassFn>(GetProcAddress(module_, "GetClass"));
    ASSERT_NE(getClass_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  GetClassFn getClass_ = nullptr;
};

// The number n of the first "FeatureSet%d" record of the poster's kind; 0 when there is none.
int PosterRecordNumber(CModuleMgr& manager, ModuleEntryRecord* out) {
  for (int n = 1; n < 20; ++n) {
    ModuleEntryRecord record{};
    // The search ends at the first number without a record. A poster record behind a gap is
    // therefore reported as 0, as if there were none.
    if (!manager.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record)) return 0;
    if (record.dwKind == kPosterKind) {
      *out = record;
      return n;
    }
  }
  return 0;
}

TEST_F(PosterModule, TheManagerInstallsQueriesAndRemovesItsRecord) {
  CModuleMgr manager(testmachine::kMono);
  ModuleEntryRecord record{};
  // Installed after the records that exist; installing again rewrites its own record.
  ASSERT_EQ(manager.InstallModule(kPath, 0), 0u);
  const int n = PosterRecordNumber(manager, &record);
  ASSERT_GE(n, 2) << "FeatureSet1 belongs to the basic feature set";
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZPOQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CPoster");
  EXPECT_STREQ(record.szUIFile, "VZPOQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CControlSetPoster");
  EXPECT_EQ(record.dwFlags, 0x300u);
  EXPECT_EQ(record.wPrivateRecordId, 50000u);
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(kPath));
  ASSERT_EQ(manager.InstallModule(kPath, 0), 0u);
  ModuleEntryRecord again{};
  // Both installs must give the same number, and the loop after this looks through the following
  // records for a second one of the poster's kind.
  EXPECT_EQ(PosterRecordNumber(manager, &again), n) << "its own record rewritten in place";
  for (int k = n + 1; manager.GetModuleRecord(("FeatureSet" + std::to_string(k)).c_str(), &again); ++k)
    EXPECT_NE(again.dwKind, kPosterKind) << "FeatureSet" << k;

  ModuleQueryRecord query{};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateActive);
  EXPECT_EQ(query.qwRecordVersion, record.qwFileVersion);
  // Clears only the active bit and writes the record back. The module stays registered, so
  // QueryModule still succeeds and reports it inactive.
  record.dwFlags &= ~uint32_t{ModuleActive};
  ASSERT_TRUE(manager.SetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record));
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateInactive);
  uint32_t size = 0;
  EXPECT_TRUE(manager.GetPrivateBlockSize(kPath, &size));
  EXPECT_EQ(size, 304u);

  EXPECT_EQ(manager.UninstallModule(kPath, 0), 0u);
  EXPECT_EQ(PosterRecordNumber(manager, &again), 0);
  // Removing the record a second time is reported as not registered, whereas QueryModule below
  // still answers 0 and puts the absence in the state.
  EXPECT_EQ(manager.UninstallModule(kPath, 0), uint32_t{ModuleResultNotRegistered});
  // Cleared so that the state and version from the earlier query cannot pass for this one's
  // answer.
  query = {};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateNotInstalled);
  EXPECT_EQ(query.qwRecordVersion, 0u);

  // A gap before a later record is filled first.
  ModuleEntryRecord other{};
  other.dwSize = sizeof other;
  std::strcpy(other.szRenderFile, "VZOTQX64.dll");
  other.dwKind = 8;
  // Looks for the first free number k and puts the other module's record at k + 1, which leaves k
  // as a gap. If FeatureSet1 to 3 exist, the other record goes to 5 and the install must take 4.
  for (int k = 2;; ++k)
    if (!manager.GetModuleRecord(("FeatureSet" + std::to_string(k)).c_str(), &again)) {
      ASSERT_TRUE(manager.SetModuleRecord(("FeatureSet" + std::to_string(k + 1)).c_str(), &other));
      EXPECT_EQ(manager.InstallModule(kPath, 0), 0u);
      EXPECT_EQ(PosterRecordNumber(manager, &again), k);
      break;
    }

  // Switching plug-in support off does not stop the removal of a record that is there; it makes
  // the next install answer 1.
  DWORD off = 0;
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(manager.UninstallModule(kPath, 0), 0u);
  EXPECT_EQ(manager.InstallModule(kPath, 0), 1u) << "plug-in support off";
}

TEST_F(PosterModule, ItsCommandsAnswerWithoutAManagerWhereTheyNeedNone) {
  // The function takes variable arguments after the third: some commands are called with three
  // arguments, others with a pointer as the fourth.
  auto command = reinterpret_cast<ModuleCommandFn*>(GetProcAddress(module_, "RunQVModuleCmd"));
  ASSERT_NE(command, nullptr);
  uint32_t size = 0;
  // Asking for the private block's size needs no manager, and gives the same 304 bytes as
  // GetPrivateBlockSize.
  EXPECT_EQ(command(605, nullptr, 0, &size), 0);
  EXPECT_EQ(size, 304u);
  CModuleMgr manager(testmachine::kMono);
  // The null is cast to a typed pointer because a variadic parameter gives it no type. Without a
  // record to fill, the command answers 0xFFFF.
  EXPECT_EQ(command(604, &manager, 0, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFF);
  EXPECT_EQ(command(603, &manager, 0), 10);
  // 777 gets the same answer, 10, as 603 above.
  EXPECT_EQ(command(777, &manager, 0), 10);
  // The install command is exported under its own name as well.
  using InstallFn = int(CApiModuleMgr*, int);
  auto install = reinterpret_cast<InstallFn*>(GetProcAddress(module_, "InstallModule"));
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install(&manager, 0), 0);
  ModuleEntryRecord record{};
  EXPECT_GE(PosterRecordNumber(manager, &record), 2);
}

TEST_F(PosterModule, GetClassMakesTheFeatureSetAndTheCollection) {
  // The log may hold boxes from earlier calls, and exactly one is expected below.
  platform::ClearMessageBoxLog();
  // Version 13 is written as 0.13 in the box, against the module's 0.14. On a mismatch the caller
  // gets null, so no object has to be freed.
  EXPECT_EQ(getClass_("CPoster", 13), nullptr);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");

  // The class name is accepted in lower case, though the module record spells it "CPoster".
  auto* member = static_cast<CApiCommonFeatureSet*>(getClass_("cposter", kModuleHostVersion));
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->IsKind(CApiPoster::kKind));
  EXPECT_FALSE(member->IsKind(1));
  EXPECT_EQ(member->GetPriorityTable(), nullptr) << "takes no chain operation";
  CApiPoster* poster = CApiPoster::From(member);
  // Columns and rows are packed into the two 16-bit halves, so 0x10001 is a grid of 1 x 1.
  EXPECT_EQ(poster->GetLayout(), 0x10001u) << "no printer data: one sheet";
  EXPECT_FALSE(poster->IsPosterOn());
  delete member;

  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetPoster", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->GetControlSetCount(kSheetDevice), 0);
  EXPECT_EQ(collection->GetControlSetCount(kSheetDocument), 1);
  // The argument is a mask of sheets: device adds none and document adds one, so both together
  // give 1. An empty mask is answered with -1, not 0.
  EXPECT_EQ(collection->GetControlSetCount(kSheetDevice | kSheetDocument), 1);
  EXPECT_EQ(collection->GetControlSetCount(0), -1);
  // Indexes start at 0, so with a single control set index 1 is already past the end.
  EXPECT_EQ(collection->GetControlSet(1, kSheetDocument), nullptr);
  EXPECT_EQ(collection->ReloadModelInfo(), nullptr) << "no printer data given";
  EXPECT_EQ(collection->BuildSummary(), nullptr);
  delete collection;
  // The description the Plug-ins tab makes its button from, freed through its own routine.
  auto* description = static_cast<CApiPlugInModule_110*>(getClass_("CApiPlugInModule", kModuleHostVersion));
  ASSERT_NE(description, nullptr);
  char name[64] = {};
  description->GetInfo(1, name);
  EXPECT_STREQ(name, "Poster");
  EXPECT_EQ(description->GetInterfaceVersion(), 0);
  ASSERT_NE(description->GetFreeRoutine(), nullptr);
  // The module supplies the routine that frees its object; the pointer must not be used after this
  // call.
  description->GetFreeRoutine()(description);
  auto* asInterface = static_cast<CApiCtrlSetCollection*>(getClass_("CApiCtrlSetCollection", kModuleHostVersion));
  EXPECT_NE(asInterface, nullptr) << "the collection under its interface's name";
  delete asInterface;
}

}  // namespace
