// Applying a profile over settings an administrator locked, on a sample printer with the
// security watermark plug-in installed (so its record lives in the printer's DEVMODE): which
// groups of the current settings stay and which come from the profile, the plug-ins the PDF
// language switches off, the printer values a profile restores, and when the Profile dialog
// lets a user edit profiles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProfileMachine.h"
#include "StoredSettings.h"
#include "apply/ProfileApply.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "sheetdriver.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "tab/ProfileTab.h"
#include "win/spooler.h"

namespace {

constexpr char16_t kModulePath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPFQX64.dll";
constexpr char16_t kSecurityModulePath[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";
constexpr int kSheetProfileButton = 30001;  // the sheet's "Profile..."
using GetClassFn = void* (*)(const char*, unsigned);
using RestoreFn = int(CApiCtrlSetCollection*, HKEY, const char*);

// The sample printers with the profile module and the security watermark plug-in, installed
// for both printers as an administrator installs it (zoadmin install-module): its record is
// then in the printers' DEVMODEs and lives through every load.
testmachine::Options SecurityMachine() {
  testmachine::Options options = profiletest::ProfileMachine();
  options.extraFiles.push_back(zotest::DriverBuildDir() + "/VZSPQX64.dll");
  options.prepare = [] {
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      HANDLE h = nullptr;
      PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
      ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(printer)), &h, &access));
      {
        CModuleMgr manager(reinterpret_cast<const WCHAR*>(printer), h, false);
        EXPECT_EQ(manager.InstallModule(reinterpret_cast<const WCHAR*>(kSecurityModulePath), 1), ModuleResultOk);
      }
      ClosePrinter(h);
    }
  };
  options.prepareName = "security plug-in";
  return options;
}

template <class Record = DevmodePrivateRecord>
Record* RecordOf(DEVMODEW* dm, uint16_t id) {
  return reinterpret_cast<Record*>(FindPrivateRecord(PrivatePartOfW(dm), id, 0).record);
}
DriverSettingsFields* SettingsOf(DEVMODEW* dm) {
  return reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(dm)));
}

// The printer's list: "Factory Default" (0) and "Saved" (1), whose DEVMODE is the printer's
// current one changed by edit.
void StoreSaved(const char16_t* printer, const std::function<void(DEVMODEW*)>& edit) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<uint8_t> list;
  for (const auto& [name, number] : {std::pair{"Factory Default", 0}, {"Saved", 1}}) {
    std::vector<uint8_t> record(profilerecord::kSize);
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name, std::strlen(name));
    WriteField(record.data(), profilerecord::Number, number);
    list.insert(list.end(), record.begin(), record.end());
  }
  const uint32_t count = 2;
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  const DEVMODEW* current = pd.GetDevMode();
  std::vector<uint8_t> dm(reinterpret_cast<const uint8_t*>(current),
                          reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
  if (edit) edit(reinterpret_cast<DEVMODEW*>(dm.data()));
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  ASSERT_TRUE(store.WriteItem(nullptr, 1, profileitems::kDefaultDevMode, dm.data(), static_cast<uint32_t>(dm.size()),
                              REG_BINARY));
}

// "Saved" applied as the Profile dialog's Apply does: the locked settings taken, the profile
// applied, the locked settings put back. The printer data's DEVMODE afterwards.
std::vector<uint8_t> ApplySaved(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  profileapply::LockedSettings locked;
  locked.Take(&pd);
  EXPECT_TRUE(profileapply::ApplyProfile(store, &pd, "Saved", nullptr));
  locked.Restore(&pd);
  const DEVMODEW* dm = pd.GetDevMode();
  if (!dm) return std::vector<uint8_t>(sizeof(DEVMODEW));
  return {reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra};
}

void SetLock(SetupData* setup, FieldBit<uint32_t> lock, bool on) {
  const uint32_t locks = ReadField(setup, lock.field);
  WriteField(setup, lock.field, on ? locks | lock.mask : locks & ~lock.mask);
}

class ProfileApply : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override { platform::SetUserLangId(0x409); }
};

// Each locked group: with its condition the current settings' values stay, without it the
// profile's values are applied. The current settings and the profile differ in every field a
// row looks at.
TEST_F(ProfileApply, EachLockedGroupKeepsTheCurrentValuesOnlyUnderItsCondition) {
  const char16_t* printer = testmachine::kMono;
  using CurrentFn = std::function<void(DEVMODEW*, DriverSettingsFields*, SetupData*, bool condition)>;
  using ProfileFn = std::function<void(DEVMODEW*)>;
  using SeenFn = std::function<std::string(DEVMODEW*)>;  // the values a row looks at, as text
  constexpr uint32_t kForced = SettingsBit::PaperForced.mask | SettingsBit::DuplexForced.mask;
  const struct Row {
    const char* name;
    CurrentFn current;
    ProfileFn profile;
    SeenFn seen;
    std::string kept, taken;
  } rows[] = {
      {"the policy manager's login and fixed values (policy on)",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup, bool on) {
         WriteField(setup, SetupField::PolicyOn, uint8_t{on});
         std::memcpy(s->PolicyUserName, u"ann", 8);
         s->PolicyPaper = 7;
         s->PolicyFlags |= kForced;
       },
       [](DEVMODEW* dm) {
         DriverSettingsFields* s = SettingsOf(dm);
         std::memset(s->PolicyUserName, 0, sizeof s->PolicyUserName);
         std::memcpy(s->PolicyUserName, u"bob", 8);
         s->PolicyPaper = 3;
         s->PolicyFlags &= ~kForced;
       },
       [](DEVMODEW* dm) {
         const DriverSettingsFields* s = SettingsOf(dm);
         return std::string(s->PolicyUserName[0] == u'a' ? "ann" : s->PolicyUserName[0] == u'b' ? "bob" : "none") +
                " paper " + std::to_string(s->PolicyPaper) + (s->PolicyFlags & kForced ? " forced" : " free");
       },
       // Without the policy manager the printer data's rules clear what the profile held.
       "ann paper 7 forced", "none paper 0 free"},
      {"pages per sheet with the print size and scaling they are laid out at (lock, two up)",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup, bool on) {
         SetLock(setup, SetupUiFlag::LockPagesPerSheet, on);
         s->NupPages = 2;
         s->PrintSizeIndex = 2;
         s->PrintSizeFlags &= ~SettingsBit::PrintSizeIsPaper.mask;
         s->ScalingFactor = 0.5f;
         s->CoverBinSource = 2;
       },
       [](DEVMODEW* dm) {
         DriverSettingsFields* s = SettingsOf(dm);
         s->NupPages = 4;
         s->PrintSizeIndex = 1;
         s->ScalingFactor = 0.25f;
         s->CoverBinSource = 1;
       },
       [](DEVMODEW* dm) {
         const DriverSettingsFields* s = SettingsOf(dm);
         return "nup " + std::to_string(s->NupPages) + " print size " + std::to_string(s->PrintSizeIndex) + " factor " +
                std::to_string(s->ScalingFactor) + " cover bin " + std::to_string(s->CoverBinSource);
       },
       "nup 2 print size 2 factor 0.500000 cover bin 2", "nup 4 print size 1 factor 0.250000 cover bin 1"},
      {"one page per sheet under the lock keeps its count and takes the profile's print size",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup, bool on) {
         SetLock(setup, SetupUiFlag::LockPagesPerSheet, true);
         s->NupPages = on ? 1 : 2;
         s->PrintSizeIndex = 2;
         s->PrintSizeFlags &= ~SettingsBit::PrintSizeIsPaper.mask;
       },
       [](DEVMODEW* dm) {
         DriverSettingsFields* s = SettingsOf(dm);
         s->NupPages = 4;
         s->PrintSizeIndex = 1;
       },
       [](DEVMODEW* dm) {
         const DriverSettingsFields* s = SettingsOf(dm);
         return "nup " + std::to_string(s->NupPages) + " print size " + std::to_string(s->PrintSizeIndex);
       },
       "nup 1 print size 1", "nup 2 print size 2"},
      {"the locked security watermark prints without the profile's text watermark (security lock)",
       [](DEVMODEW* dm, DriverSettingsFields*, SetupData* setup, bool on) {
         SetLock(setup, SetupUiFlag::LockSecurityEnable, on);
         auto* security = RecordOf(dm, securityblock::kId);
         ASSERT_NE(security, nullptr) << "the plug-in's record";
         WriteField(security, securityblock::On, 1u);
       },
       [](DEVMODEW* dm) {
         WriteField(RecordOf(dm, watermarkblock::kId), watermarkblock::Enabled, 1);
         WriteField(RecordOf(dm, securityblock::kId), securityblock::On, 1u);
       },
       [](DEVMODEW* dm) {
         return "watermark " + std::to_string(ReadField(RecordOf(dm, watermarkblock::kId), watermarkblock::Enabled)) +
                " security " + std::to_string(ReadField(RecordOf(dm, securityblock::kId), securityblock::On));
       },
       "watermark 0 security 1", "watermark 1 security 1"},
  };
  for (const Row& r : rows) {
    for (const bool condition : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (condition ? ": condition holds" : ": condition does not hold"));
      testmachine::Make(SecurityMachine());
      storedsettings::Store(printer, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
        WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);  // PDF would switch the security watermark off
        r.current(dm, s, setup, condition);
      });
      StoreSaved(printer, r.profile);
      std::vector<uint8_t> applied = ApplySaved(printer);
      auto* dm = reinterpret_cast<DEVMODEW*>(applied.data());
      ASSERT_NE(dm->dmSize, 0) << "the printer's DEVMODE";
      ASSERT_NE(SettingsOf(dm), nullptr);
      EXPECT_EQ(r.seen(dm), condition ? r.kept : r.taken);
    }
  }
}

// With the setup's language PDF, an applied profile has the prologue and epilogue and both
// security watermark records off, whatever it stored; with PCL XL they are the profile's.
TEST_F(ProfileApply, ThePdfLanguageSwitchesThePlugInsOff) {
  const char16_t* printer = testmachine::kColour;
  for (const uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pdf}) {
    SCOPED_TRACE(pdl == PdlLanguage::Pdf ? "PDF" : "PCL XL");
    testmachine::Make(SecurityMachine());
    storedsettings::Store(printer, [&](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, pdl);
    });
    StoreSaved(printer, [](DEVMODEW* dm) {
      ASSERT_NE(RecordOf(dm, securityblock::kId), nullptr);
      WriteField(RecordOf(dm, securityblock::kId), securityblock::On, 1u);
      if (auto* older = RecordOf(dm, securityselection::kId)) WriteField(older, securityselection::On, 1u);
      if (auto* proepi = RecordOf(dm, proepiblock::kId)) WriteField(proepi, proepiblock::On, 1u);
    });
    std::vector<uint8_t> applied = ApplySaved(printer);
    auto* dm = reinterpret_cast<DEVMODEW*>(applied.data());
    ASSERT_NE(dm->dmSize, 0) << "the printer's DEVMODE";
    const uint32_t on = pdl == PdlLanguage::Pdf ? 0u : 1u;
    ASSERT_NE(RecordOf(dm, securityblock::kId), nullptr);
    EXPECT_EQ(ReadField(RecordOf(dm, securityblock::kId), securityblock::On), on);
    if (auto* older = RecordOf(dm, securityselection::kId)) EXPECT_EQ(ReadField(older, securityselection::On), on);
    if (auto* proepi = RecordOf(dm, proepiblock::kId)) EXPECT_EQ(ReadField(proepi, proepiblock::On), on);
  }
}

std::vector<uint8_t> PaperEntry(const char* name, uint32_t width, uint32_t length) {
  std::vector<uint8_t> entry(custompaperlist::kEntrySize);
  std::memcpy(FieldBytes(entry.data(), custompaperlist::Name), name, std::strlen(name));
  WriteField(entry.data(), custompaperlist::Width, width);
  WriteField(entry.data(), custompaperlist::Length, length);
  return entry;
}

std::vector<uint8_t> Value(CApiPrinterData& pd, const char* name) {
  uint32_t size = 0;
  pd.GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (size && !pd.GetPrinterDataValue(name, data.data(), &size)) return {};
  return data;
}

// The module's export RestoreProfilePrinterReg, loaded by file name as the Quick Print tab
// calls it: a profile's printer values come back as far as its DEVMODE refers to them (its
// custom paper joined to the printer's list, once however often it runs); the printer-wide
// lists it carries (watermarks, colour lists, the security watermark list) stay as the printer
// has them, and the current settings are not touched.
TEST_F(ProfileApply, RestoringAProfilesPrinterValuesJoinsItsPaperAndNoPrinterWideList) {
  const char16_t* printer = testmachine::kMono;
  testmachine::Make(profiletest::ProfileMachine());
  StoreSaved(printer, [](DEVMODEW* dm) {
    SettingsOf(dm)->PrintSizeIndex = profiledevmode::kCustomPaperBase + 1;  // the profile's second paper
  });
  HMODULE module = LoadLibraryW(reinterpret_cast<const WCHAR*>(kModulePath));
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
  auto restore = reinterpret_cast<RestoreFn*>(GetProcAddress(module, "RestoreProfilePrinterReg"));
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(restore, nullptr);
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const std::vector<uint8_t> own = PaperEntry("Label", 1000, 2000);
    const uint32_t one = 1;
    ASSERT_TRUE(pd.SetPrinterDataValue(custompaperlist::kDataValue, REG_BINARY, own.data(), 48));
    ASSERT_TRUE(pd.SetPrinterDataValue(custompaperlist::kCountValue, REG_DWORD, &one, 4));
    JWPROFQVP store;
    store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
    std::vector<uint8_t> carried = PaperEntry("Label", 1000, 2000);
    const std::vector<uint8_t> card = PaperEntry("Card", 2100, 2970);
    carried.insert(carried.end(), card.begin(), card.end());
    const std::vector<uint8_t> marks(408 * 5, 0x5A), colours(64, 0x33), secure(1532, 0x44);
    using Item = std::pair<const char*, const std::vector<uint8_t>*>;
    for (const auto& [name, bytes] : {Item{custompaperlist::kDataValue, &carried}, Item{"JwWMarkData", &marks},
                                      Item{"JwColorList", &colours}, Item{"JwSecurityPkgSWMData", &secure}})
      ASSERT_TRUE(store.WriteItem("Saved", -1, name, bytes->data(), static_cast<uint32_t>(bytes->size()), REG_BINARY));
    const DEVMODEW* before = pd.GetDevMode();
    const std::vector<uint8_t> settings(reinterpret_cast<const uint8_t*>(before),
                                        reinterpret_cast<const uint8_t*>(before) + before->dmSize + before->dmDriverExtra);
    auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CControlSetProfil", 14));
    ASSERT_NE(collection, nullptr);
    collection->SetPrinterData(&pd);
    EXPECT_EQ(restore(collection, HKEY_LOCAL_MACHINE, "Nobody"), -1) << "no such profile";
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(restore(collection, HKEY_LOCAL_MACHINE, "Saved"), 0);
      std::vector<uint8_t> expected = own;
      expected.insert(expected.end(), card.begin(), card.end());
      EXPECT_EQ(Value(pd, custompaperlist::kDataValue), expected) << "the card appended, the label in its place";
      EXPECT_EQ(Value(pd, custompaperlist::kCountValue), std::vector<uint8_t>({2, 0, 0, 0}));
    }
    delete collection;
    for (const char* name : {"JwWMarkData", "JwColorList", "JwSecurityPkgSWMData"})
      EXPECT_TRUE(Value(pd, name).empty()) << name << " is the printer's, not the profile's";
    const DEVMODEW* after = pd.GetDevMode();
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(after),
                                   reinterpret_cast<const uint8_t*>(after) + after->dmSize + after->dmDriverExtra),
              settings)
        << "the printer values only";
  }
  FreeLibrary(module);
}

// Printing preferences opened for a user without the right to change the printer's settings
// (DM_NOPERMISSION): the Profile dialog keeps Edit, Delete and Export off for the profile the
// user selects, also after the click on its row that runs the button rules again; Apply stays.
// (Add and Import are off as for any printer whose data the user may not write.) (The sample printers print PDF: their sheets with the right edit profiles,
// as the other tests of the dialog show.)
TEST_F(ProfileApply, ASheetWithoutTheRightToChangeSettingsEditsNoProfile) {
  const char16_t* printer = testmachine::kMono;
  testmachine::Make(profiletest::ProfileMachine());
  StoreSaved(printer, {});
  namespace tab = profiletab;
  bool shown = false;
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.mode |= DM_NOPERMISSION;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    d.OnNextDialog([&](sheetdriver::Driver& p) {
      shown = true;
      p.Select(tab::kList, 1);  // a click on the row
      EXPECT_FALSE(p.Enabled(tab::kEdit));
      EXPECT_FALSE(p.Enabled(tab::kDelete));
      EXPECT_FALSE(p.Enabled(tab::kExport));
      EXPECT_TRUE(p.Enabled(tab::kApply));
      p.Cancel();
    });
    EXPECT_TRUE(d.Click(kSheetProfileButton));
    d.Cancel();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(r.why, "");
}

// EMF spooling stays after an apply only where the printer may spool EMF: the languages that
// print from it, ZPDL without its output option, and a sheet that may change the settings.
TEST_F(ProfileApply, EmfSpoolingStaysOnlyWhereThePrinterMaySpoolIt) {
  testmachine::Make(profiletest::ProfileMachine());
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  SetupData* setup = pd.GetSetupData();
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  ASSERT_TRUE(setup && s);
  const struct {
    const char* what;
    uint8_t pdl;
    bool zpdlOutput, mayWrite, kept;
  } cases[] = {
      {"PCL XL", PdlLanguage::PclXl, false, true, true},
      {"PCL5e", PdlLanguage::Pcl5e, false, true, true},
      {"the Oakt language", PdlLanguage::Oakt, false, true, true},
      {"ZPDL", PdlLanguage::Zpdl, false, true, true},
      {"ZPDL with its output option", PdlLanguage::Zpdl, true, true, false},
      {"PDF", PdlLanguage::Pdf, false, true, false},
      {"no language", PdlLanguage::None, false, true, false},
      {"a sheet that may not change the settings", PdlLanguage::PclXl, false, false, false},
  };
  for (const auto& c : cases) {
    WriteField(setup, SetupField::PdlId, c.pdl);
    const uint16_t options = ReadField(setup, ZpdlOption::ZpdlOutput.field);
    WriteField(setup, ZpdlOption::ZpdlOutput.field,
               static_cast<uint16_t>(c.zpdlOutput ? options | ZpdlOption::ZpdlOutput.mask
                                                  : options & ~ZpdlOption::ZpdlOutput.mask));
    s->SettingFlags |= SettingsBit::EMFSpooling.mask | SettingsBit::Collate.mask;
    profileapply::ClearBarredEmfSpooling(&pd, c.mayWrite);
    EXPECT_EQ((s->SettingFlags & SettingsBit::EMFSpooling.mask) != 0, c.kept) << c.what;
    EXPECT_TRUE(s->SettingFlags & SettingsBit::Collate.mask) << c.what << ": the other flags stay";
  }
}

}  // namespace
