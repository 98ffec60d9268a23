// The module as the printing system meets it on the sample printers: installed with the driver
// (its "FeatureSet%d" record), loaded by file name, its objects made through GetClass, its
// commands run by the printer's module manager, and a profile chosen through its export
// carried into the printed job.
#include <gtest/gtest.h>

#include "printerdata/ApiPlugInModule.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "JobOptions.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "ProfileMachine.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "win/commctrl.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ApiProfile.h"
#include "featureset/Profil.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "store/ProfileValues.h"

namespace {

// The full path inside the driver directory. The same string loads the module and names it to the
// manager's install, query and uninstall calls.
constexpr char16_t kPath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPFQX64.dll";
// The search below knows the module's record by this dwKind, since the number in the record's name
// is not fixed here.
constexpr uint32_t kProfileKind = 1232;
using GetClassFn = void* (*)(const char*, unsigned);
using RestoreFn = int(CApiCtrlSetCollection*, HKEY, const char*);

// Loads the module from the made machine as a driver would and keeps its GetClass export. Objects
// made through GetClass run code inside the module, so a test must destroy them before TearDown
// frees it.
class ProfileModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    // The host directory of the machine is kept because the printed jobs are read back from below
    // it.
    machine_ = testmachine::Make(profiletest::ProfileMachine());
    module_ = LoadLibraryW(kPath);
    ASSERT_NE(module_, nullptr) << "the driver directory holds the module";
    getClass_ = reinterpret_cast<GetClassFn>(GetProcAddress(module_, "GetClass"));
    ASSERT_NE(getClass_, nullptr);
  }
  // This also runs when SetUp stopped at a failed assertion, so the handle may still be null.
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  std::string machine_;
  HMODULE module_ = nullptr;
  GetClassFn getClass_ = nullptr;
};

TEST_F(ProfileModule, TheSamplePrintersCarryItsRecordAndTheManagerRunsItsCommands) {
  CModuleMgr manager(testmachine::kMono);
  ModuleEntryRecord record{};
  uint32_t n = 2;
  // The loop stops at the wanted kind or at the first number without a record. In the second case
  // the kind does not match and the assertion below fails. n is kept, as the reinstall check needs
  // the record's number.
  for (; manager.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record); ++n)
    if (record.dwKind == kProfileKind) break;
  ASSERT_EQ(record.dwKind, kProfileKind) << "installed with the driver";
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZPFQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CProfil");
  EXPECT_STREQ(record.szUIFile, "VZPFQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CControlSetProfil");
  EXPECT_EQ(record.dwFlags, 0x300u);
  EXPECT_EQ(record.wPrivateRecordId, 40000u);
  // The version in the record must be the one the manager reads from the file itself, so the
  // record is tied to the installed module.
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(kPath));

  ModuleQueryRecord query{};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateActive);
  uint32_t size = 0;
  EXPECT_FALSE(manager.GetPrivateBlockSize(kPath, &size)) << "no private record of its own";
  // The export is called directly here, without the manager between.
  auto command = reinterpret_cast<ModuleCommandFn*>(GetProcAddress(module_, "RunQVModuleCmd"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command(605, nullptr, 0, &size), 10);

  // Installing again rewrites its own record.
  EXPECT_EQ(manager.InstallModule(kPath, 0), 0u);
  ASSERT_TRUE(manager.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record));
  EXPECT_EQ(record.dwKind, kProfileKind) << "under its own number";
  EXPECT_EQ(manager.UninstallModule(kPath, 0), 0u);
  // The query is cleared first, so an Active state left from the earlier call cannot be mistaken
  // for an answer. Querying a module that is not installed still succeeds with 0; the state tells
  // the difference.
  query = {};
  EXPECT_EQ(manager.QueryModule(kPath, &query), 0u);
  EXPECT_EQ(query.dwState, ModuleStateNotInstalled);
  EXPECT_EQ(manager.InstallModule(kPath, 0), 0u);
}

TEST_F(ProfileModule, GetClassMakesItsFourObjects) {
  // The log is emptied first so that exactly one box can be expected. The caller passes the
  // version it was built for: 13 against the module's 14 gives a message naming 0.13 and 0.14, and
  // a null pointer.
  platform::ClearMessageBoxLog();
  EXPECT_EQ(getClass_("CProfil", 13), nullptr);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");

  // The class name is matched without regard to case. GetClass returns a void pointer, so the type
  // named in the cast is the caller's responsibility and is not checked.
  auto* member = static_cast<CApiCommonFeatureSet*>(getClass_("cprofil", 14));
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->IsKind(4));
  EXPECT_FALSE(member->IsKind(1));
  EXPECT_EQ(member->GetPriorityTable(), nullptr) << "takes no chain operation";
  delete member;
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetProfil", 14));
  ASSERT_NE(collection, nullptr);
  // The module has one page, on sheet 0x10000. The device and document sheets are known but get
  // none, so they answer 0, while an unknown sheet answers -1.
  EXPECT_EQ(collection->GetControlSetCount(0x10000), 1);
  EXPECT_EQ(collection->GetControlSetCount(kSheetDevice), 0);
  EXPECT_EQ(collection->GetControlSetCount(kSheetDocument), 0);
  EXPECT_EQ(collection->GetControlSetCount(0), -1);

  // The Quick Print tab's two objects, bound to the printer as it binds them.
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  collection->SetPrinterData(&pd);
  auto* list = static_cast<CApiProfilLinkFromToReg*>(getClass_("CProfilLinkFromToReg", 14));
  auto* store = static_cast<CApiJWPROFQVP*>(getClass_("JWPROFQVP", 14));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, collection), 0);
  // More than the public structure alone, so the driver's private data is counted in.
  EXPECT_GT(store->GetDefaultDevModeSize(), sizeof(DEVMODEW));
  list->Init(pd.GetDriverSettings(), pd.GetDevMode(), &pd, collection, CP_ACP);
  EXPECT_EQ(list->GetCount(), 0u);
  // The Plug-ins tab's description: a plug-in named "Profile" without a page of its own (its
  // module serves no collection under the interface's name).
  auto* description = static_cast<CApiPlugInModule_110*>(getClass_("CApiPlugInModule", 14));
  ASSERT_NE(description, nullptr);
  char name[32] = {};
  // The answer 8 counts the seven letters of the name and its terminator.
  EXPECT_EQ(description->GetInfo(1, name), 8);
  EXPECT_STREQ(name, "Profile");
  EXPECT_EQ(getClass_("CApiCtrlSetCollection", 14), nullptr);
  // The description is released through the routine it supplies itself, unlike the other objects
  // here, which are deleted.
  description->GetFreeRoutine()(description);
  // The store and the list were given the collection, so they go first; the printer data all three
  // use is a local and outlives them.
  delete store;
  delete list;
  delete collection;
}

// Binary mode keeps the job's bytes as they are. A file that cannot be opened gives an empty
// string, which the checks on the job then reject.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The document has two pages, as many as two-up printing needs to fill one sheet. Each carries a
// black bar placed by the device's resolution: from one to three inches across and one to two
// inches down, so at 600 dpi from 600,600 to 1800,1200.
printhost::Document OnePage(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Profiled";
  for (int i = 0; i < 2; ++i) {
    printhost::Page page;
    printhost::FillRectangle bar;
    const LONG dpi = LONG(gi.ulLogPixelsY);
    bar.rect = {dpi, dpi, 3 * dpi, 2 * dpi};
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
    document.pages.push_back(page);
  }
  return document;
}

// The job's PJL line that names its layout: pages per sheet, duplex, copies, colour.
std::string InfoLine(const std::string& job) {
  // The line is returned with its newline. If no newline follows, npos + 1 is 0 and 0 - at wraps
  // to a huge length, which substr limits to the rest of the job.
  const size_t at = job.find("@PJL COMMENT=\"INFO:");
  return at == std::string::npos ? std::string() : job.substr(at, job.find('\n', at) + 1 - at);
}

// The page objects of a PDF job.
size_t PdfPages(const std::string& job) {
  // The text searched for is also the beginning of "/Type/Pages", the page tree's node, so eleven
  // characters are compared to leave those out. A file with one tree node and one page counts 1.
  size_t n = 0;
  for (size_t at = job.find("/Type/Page"); at != std::string::npos; at = job.find("/Type/Page", at + 1))
    if (job.compare(at, 11, "/Type/Pages") != 0) ++n;
  return n;
}

// A profile saved on each sample printer (duplex, two pages per sheet) and chosen again through
// the module's export after the printer's settings went back to their defaults: the printed
// job carries the profile's settings, in PCL XL (its PJL layout line) and in PDF (one sheet).
TEST_F(ProfileModule, AProfileChosenAgainPrintsItsSettings) {
  // RestoreDevModeFromProfile is the export that is called; the other three are only checked to be
  // present.
  auto restore = reinterpret_cast<RestoreFn*>(GetProcAddress(module_, "RestoreDevModeFromProfile"));
  ASSERT_NE(restore, nullptr);
  ASSERT_NE(GetProcAddress(module_, "RestoreProfilePrinterReg"), nullptr);
  ASSERT_NE(GetProcAddress(module_, "EditProfileDialog"), nullptr);
  ASSERT_NE(GetProcAddress(module_, "RunProfile"), nullptr);
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pdf}) {
      SCOPED_TRACE(std::to_string(pdl) + (printer == testmachine::kMono ? " mono" : " colour"));
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      // The page language is written to the setup data and saved, so the job printed later in this
      // round uses it.
      WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
      ASSERT_TRUE(pd.SaveSetupData());
      // The profile: the printer's settings with duplex, two up and A4.
      const DEVMODEW* current = pd.GetDevMode();
      // The settings are changed in a copy, public and private part together. The printer data's
      // own DEVMODE keeps its defaults, so duplex and two-up can reach it only through the
      // restore.
      std::vector<uint8_t> saved(reinterpret_cast<const uint8_t*>(current),
                                 reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
      auto* dm = reinterpret_cast<DEVMODEW*>(saved.data());
      ASSERT_TRUE(joboptions::Apply(dm, "duplex", "long-edge"));
      ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "2"));
      std::vector<uint8_t> record(profilerecord::kSize);
      std::memcpy(FieldBytes(record.data(), profilerecord::Name), "Two up", 6);
      // The number links the list to the settings: record 3 belongs to the item "QVP_0003_Default
      // DevMode", with the number written in four digits. If they differed, the name would be
      // found but not the DEVMODE stored for it.
      WriteField(record.data(), profilerecord::Number, 3);
      const uint32_t count = 1;
      ASSERT_TRUE(pd.SetPrinterDataValue(profilevalues::kProfileCount, REG_DWORD, &count, 4));
      ASSERT_TRUE(pd.SetPrinterDataValue(profilevalues::kProfileData, REG_BINARY, record.data(), profilerecord::kSize));
      ASSERT_TRUE(pd.SetPrinterDataValue("QVP_0003_Default DevMode", REG_BINARY, saved.data(),
                                         static_cast<uint32_t>(saved.size())));
      auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetProfil", 14));
      ASSERT_NE(collection, nullptr);
      collection->SetPrinterData(&pd);
      // Asked before the real profile, so the success that follows also shows that a failed choice
      // does not get in the way of the next.
      EXPECT_EQ(restore(collection, HKEY_LOCAL_MACHINE, "Nobody"), -1) << "no such profile: nothing applied";
      ASSERT_EQ(restore(collection, HKEY_LOCAL_MACHINE, "Two up"), 0);
      // Deleted before pd, which it was bound to and which ends with this round of the loop.
      delete collection;
      {
        // Checked before printing, so that a fault in restoring can be told from one in printing.
        // One setting is read from the driver's private part and one from the public part;
        // long-edge duplex is DMDUP_VERTICAL.
        DriverSettingsRecord* applied = FindSettingsRecord(PrivatePartOfW(pd.GetDevMode()));
        ASSERT_NE(applied, nullptr);
        EXPECT_EQ(ReadField(applied, SETTINGS_FIELD(NupPages)), 2) << "applied to the printer data's DEVMODE";
        EXPECT_EQ(pd.GetDevMode()->dmDuplex, DMDUP_VERTICAL);
      }
      // The sheet's OK stores the DEVMODE as the user's default, which the job starts from.
      HANDLE h = nullptr;
      ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, nullptr));
      // Level 9 is the per-user default DEVMODE. PrintDocument below is given only the printer's
      // name, so this is how the restored settings reach the job.
      PRINTER_INFO_9W user = {pd.GetDevMode()};
      ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
      printhost::PrintOptions options;
      options.printer = printer;
      // The host counts the document's pages, so this stays 2 although both land on one sheet.
      EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return OnePage(gi); }, options).pages, 2u);
      const std::string job =
          ReadHost(machine_ + "/root/out/" + (printer == testmachine::kMono ? "M420DN" : "C750MF") + ".prn");
      // Each language shows the layout in its own way. The PCL XL job names two-up and duplex in
      // its PJL line; in the PDF job the two document pages have become a single page object.
      if (pdl == PdlLanguage::PclXl) {
        const std::string lines = InfoLine(job);
        EXPECT_EQ(pdltest::CheckPjlLines(lines), "") << lines;
        EXPECT_NE(lines.find("NUP 2; DUPLEX ON;"), std::string::npos) << lines;
      } else {
        EXPECT_EQ(PdfPages(job), 1u) << "two pages on one sheet";
      }
      // A null DEVMODE takes the per-user default away again, so the saved settings do not carry
      // over to the next round. It needs the handle, hence before ClosePrinter.
      PRINTER_INFO_9W none{nullptr};
      EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&none), 0));
      ClosePrinter(h);
    }
  }
}

// The collection hands out the Profile page on its own sheet only, one page for its life:
// the size question makes the page's dialog, hidden on the desktop, and answers that
// window's size; leaving the page turns Apply back on; the page's icon is the resource
// module's; the page's dialog ends with the collection.
TEST_F(ProfileModule, TheProfilePageIsTheCollectionsOnItsOwnSheet) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    auto* collection = static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetProfil", 14));
    ASSERT_NE(collection, nullptr);
    collection->SetPrinterData(&pd);
    // The index and the sheet must both fit: index 0 on the document sheet and index 1 on the
    // page's own sheet give null.
    EXPECT_EQ(collection->GetControlSet(0, kSheetDocument), nullptr);
    EXPECT_EQ(collection->GetControlSet(1, 0x10000), nullptr);
    CApiControlSet* page = collection->GetControlSet(0, 0x10000);
    ASSERT_NE(page, nullptr);
    // The same pointer comes back, so the collection owns the page and a caller must not delete
    // it.
    EXPECT_EQ(collection->GetControlSet(0, 0x10000), page);
    EXPECT_EQ(page->GetCollection(), collection);
    EXPECT_EQ(page->GetID(), 2500);
    EXPECT_EQ(page->GetTitleID(), 11);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(page->GetName())), u"Profile");
    const SIZE layout = page->GetSize();
    // This is the layout's size, answered before a dialog exists. GetPanelSize below measures a
    // real window, so the two need not agree.
    EXPECT_EQ(layout.cx, 155);
    EXPECT_EQ(layout.cy, 150);
    page->SetPageIndex(3, 1);
    EXPECT_EQ(page->GetPageIndex(), 3);
    EXPECT_EQ(page->GetPageGroup(), 1);
    EXPECT_FALSE(page->CreatePanel(nullptr)) << "no panel beside the sheet";
    EXPECT_TRUE(page->OnApply());

    // This call has to come before the search for the window, since it is what creates the dialog.
    const SIZE size = page->GetPanelSize();
    HWND dialog = FindWindowW(nullptr, u"Profile");
    ASSERT_NE(dialog, nullptr) << "the page's dialog was made";
    RECT box{};
    GetWindowRect(dialog, &box);
    // The answer is the full window rectangle, frame included, not the client area.
    EXPECT_EQ(size.cx, box.right - box.left);
    EXPECT_EQ(size.cy, box.bottom - box.top);
    EXPECT_GT(size.cx, 0);
    EXPECT_FALSE(IsWindowVisible(dialog));
    // A second question must reuse the dialog; a new one each time would leave hidden windows
    // behind.
    const SIZE again = page->GetPanelSize();
    EXPECT_EQ(again.cx, size.cx);
    EXPECT_EQ(FindWindowW(nullptr, u"Profile"), dialog) << "made once";
    // No profile has been stored on this machine, so the list holds its one built-in row.
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1149), LVM_GETITEMCOUNT, 0, 0), 1) << "the factory default";

    // The button is disabled by hand first; otherwise its being enabled after OnKillActive would
    // prove nothing.
    EnableWindow(GetDlgItem(dialog, 110), FALSE);
    EXPECT_FALSE(page->OnSetActive());
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 110))) << "Apply back on once the page is left";

    uint8_t isHandle = 0;
    // With isHandle set to 1 the result is an icon handle squeezed into an int, not a resource id.
    // The comparison works because LoadIconW hands out the same shared handle when an icon is
    // loaded again.
    EXPECT_EQ(page->GetIconID(&isHandle), static_cast<int>(reinterpret_cast<intptr_t>(
                                                LoadIconW(pd.GetResourceModule(), MAKEINTRESOURCEW(103)))));
    EXPECT_EQ(isHandle, 1);

    // The page goes with its collection, so the page pointer is dead from here on. The window
    // handle may still be asked about, as IsWindow accepts one whose window is gone.
    delete collection;
    EXPECT_FALSE(IsWindow(dialog)) << "the page's dialog ends with its page";
  }
}

}  // namespace
