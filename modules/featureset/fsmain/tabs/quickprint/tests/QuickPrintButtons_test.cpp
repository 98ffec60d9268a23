// The Quick Print tab's buttons on the sheets of both sample printers, driven by the sheet
// driver: the printer-defaults button of an application's sheet (offered while the document
// differs from the printer's defaults, its click and Enter bringing them back), and the
// printer's profiles from the profile module listed with the button that applies the selected
// one, its hot key, and a profile applied from the page reaching the printed job; and the
// printer's custom paper sizes the page takes in, with the fit scale an orientation click
// recomputes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "PanelSummary.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "QuickPrintSheetFixture.h"
#include "platform/storereads.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ModuleEntryTypes.h"
#include "profile/ApiProfile.h"
#include "profile/ProfileLayout.h"

namespace {

using namespace quickprintsheet;
using Edit = storedsettings::Edit;

const char16_t kPageTitle[] = u"Quick Print";

class QuickPrintButtons : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserLangId(0x409); }
};

// PCL XL with the duplex unit installed (the sample models' duplex is an option).
void PclXlWithDuplexUnit(DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
  WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
  WriteBit(setup, SetupFlag::DeviceFlag, true);
  s->DuplexFlags |= SB::DuplexApplies.mask;
}

// On an application's sheet the button is offered once a picture changed the document and
// greyed while the document equals the printer's defaults: its click and Enter on it bring the
// defaults of the items on the bar back; a change undone by hand greys it only when the page is
// shown again.
TEST_F(QuickPrintButtons, ThePrinterDefaultsButtonBringsTheDefaultsBack) {
  enum class Then { Nothing, Click, Enter, Revisit };
  struct Row {
    const char* name;
    const char16_t* printer;
    std::vector<int> clicks;
    Then then;
    const char* before;  // the button after the clicks
    const char* after;   // and after then
    const char* output;
  };
  const Row rows[] = {
      {"as handed", testmachine::kMono, {}, Then::Nothing, "x", "x", "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
      {"landscape, then the button", testmachine::kMono, {kOrientation}, Then::Click, "+", "x",
       "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
      {"landscape, not restored", testmachine::kColour, {kOrientation}, Then::Nothing, "+", "+",
       "orient 2 duplex off2/1 nup 1 collate 101 mode 0"},
      {"duplex and two pages a sheet, then Enter on the button", testmachine::kColour, {kDuplex, kNup}, Then::Enter, "+",
       "x", "orient 1 duplex off2/1 nup 1 collate 101 mode 0"},
      {"landscape, shown again: still offered", testmachine::kMono, {kOrientation}, Then::Revisit, "+", "+",
       "orient 2 duplex off2/1 nup 1 collate 101 mode 2"},
      {"turned round to the start: greyed at the next showing", testmachine::kColour,
       {kOrientation, kOrientation, kOrientation, kOrientation}, Then::Revisit, "+", "x",
       "orient 1 duplex off2/1 nup 1 collate 101 mode 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, PclXlWithDuplexUnit);
    std::string before, after;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer, true), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      EXPECT_EQ(State(d, kDefaults), "x") << "the document starts as the printer's defaults";
      for (int id : row.clicks) d.Click(id);
      before = State(d, kDefaults);
      switch (row.then) {
        case Then::Nothing: break;
        case Then::Click: d.Click(kDefaults); break;
        case Then::Enter:
          SetFocus(d.Control(kDefaults));
          d.Press(sheetdriver::Key::Return);
          break;
        case Then::Revisit:
          ASSERT_TRUE(d.Page(u"Basic"));
          ASSERT_TRUE(d.Page(kPageTitle));
          break;
      }
      after = State(d, kDefaults);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(before, row.before);
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(Chosen(r.output), row.output);
  }
}

// Profiles stored on the printer as the profile module stores them: their list records and
// the DEVMODE of each.
void StoreProfiles(const char16_t* printer, const std::vector<std::pair<std::string, int>>& profiles,
                   const std::function<void(DEVMODEW*, DriverSettingsFields*)>& edit) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<uint8_t> list;
  for (const auto& [name, number] : profiles) {
    std::vector<uint8_t> record(profilerecord::kSize);
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name.data(), std::min<size_t>(name.size(), 31));
    WriteField(record.data(), profilerecord::Number, number);
    list.insert(list.end(), record.begin(), record.end());
  }
  const uint32_t count = static_cast<uint32_t>(profiles.size());
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  const DEVMODEW* current = pd.GetDevMode();
  std::vector<uint8_t> dm(reinterpret_cast<const uint8_t*>(current),
                          reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
  auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
  edit(devmode, reinterpret_cast<DriverSettingsFields*>(dm.data() + devmode->dmSize));
  // The item store of the installed module, as the tab reaches it.
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPFQX64.dll");
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* store = static_cast<CApiJWPROFQVP*>(getClass("JWPROFQVP", kModuleHostVersion));
  ASSERT_NE(store, nullptr);
  store->Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  for (const auto& [name, number] : profiles)
    if (number != 0)
      EXPECT_TRUE(store->WriteItem(nullptr, number, "Default DevMode", dm.data(), static_cast<uint32_t>(dm.size()), REG_BINARY));
  delete store;
  FreeLibrary(module);
}

std::string ReadPortFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The printer's "Qv_UpdateProfile" (99 when absent) and a current-profile name value (empty
// when absent).
uint32_t ProfileSignal(const char16_t* printer) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return 98;
  uint32_t value = 0, size = sizeof value;
  return pd.GetPrinterDataValue("Qv_UpdateProfile", &value, &size) ? value : 99u;
}
std::u16string CurrentProfileValue(const char16_t* printer, const char* name) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return u"?";
  char16_t text[64] = {};
  uint32_t size = sizeof text - sizeof text[0];
  return pd.GetPrinterDataValue(name, text, &size) ? std::u16string(text) : u"";
}

// The profile hot key as the system delivers it to the page (Alt with the letter).
void PressProfileHotKey(sheetdriver::Driver& d) {
  SendMessageW(GetParent(d.Control(kApply)), WM_HOTKEY, 0, MAKELPARAM(MOD_ALT, 'P'));
}

// The printer's profiles listed in their stored order; Apply is offered once a profile is
// selected, and the panel beside the sheet shows the selected profile's settings; the hot key P applies it where the page speaks English (in Hebrew the page has no
// hot key), the page then shows the profile's duplex and two pages a sheet, OK keeps them, and
// the printed job says so in its PJL lines.
TEST_F(QuickPrintButtons, AProfileAppliedFromThePageIsPrinted) {
  const auto handouts = [](DEVMODEW* dm, DriverSettingsFields* s) {
    s->DuplexFlags |= SB::DuplexOn.mask | SB::DuplexApplies.mask;
    s->DuplexBinding = settingsbit::BindingLongEdge;
    dm->dmDuplex = DMDUP_VERTICAL;
    s->NupPages = 2;
  };
  for (const char16_t* printer : {testmachine::kColour, testmachine::kMono}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    const std::string machine = Machine(printer, PclXlWithDuplexUnit);
    StoreProfiles(printer, {{"Factory Default", 0}, {"Handouts", 1}}, handouts);
    const bool mono = std::u16string(printer) == testmachine::kMono;
    if (mono) {
      // In Hebrew the page has no hot key: the selected profile stays unapplied.
      platform::SetUserLangId(0x40D);
      const sheetdriver::SheetOutcome hebrew = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"\u05d4\u05d3\u05e4\u05e1\u05d4 \u05de\u05d4\u05d9\u05e8\u05d4") || d.Page(kPageTitle));
        ASSERT_TRUE(d.Select(kProfileList, 1));
        PressProfileHotKey(d);
        d.Ok();
      });
      platform::SetUserLangId(0x409);
      EXPECT_EQ(hebrew.why, "");
      EXPECT_EQ(Chosen(hebrew.stored), "orient 1 duplex off2/1 nup 1 collate 101 mode 2");
    }
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      EXPECT_EQ(d.Items(kProfileList), (std::vector<std::u16string>{u"Factory Default", u"Handouts"}));
      EXPECT_EQ(State(d, kApply), "x") << "no profile selected";
      HWND panel = panelsummary::PanelBeside(d.Window());
      ASSERT_NE(panel, nullptr);
      const auto before = panelsummary::SummaryLines(panel);
      ASSERT_TRUE(d.Select(kProfileList, 1));
      EXPECT_EQ(State(d, kApply), "+");
      const auto shown = panelsummary::SummaryLines(panel);
      // The panel shows the selected profile's settings: every line of the setting (the Quick
      // Print heading's and the heading of the tab that owns it) takes the profile's value.
      const std::pair<std::string, std::string> duplexLine{"Print on Both Sides", "Long edge"}, nupLine{"Pages per Sheet", "2"};
      for (const auto& line : {duplexLine, nupLine}) {
        const auto labelled = std::count_if(before.begin(), before.end(), [&](const auto& l) { return l.first == line.first; });
        EXPECT_EQ(labelled, 2) << line.first;
        EXPECT_EQ(std::count(before.begin(), before.end(), line), 0) << line.first;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), line), labelled) << line.first;
      }
      if (mono) {
        PressProfileHotKey(d);
      } else {
        // Enter on the focused Apply button applies as its click does (not the sheet's OK).
        SetFocus(d.Control(kApply));
        d.Press(sheetdriver::Key::Return);
        ASSERT_TRUE(d.Open());
      }
      EXPECT_EQ(State(d, kApply), "x") << "applied";
      EXPECT_EQ(d.Selection(kProfileList), -1) << "no profile stays selected";
      EXPECT_EQ(State(d, kLabels[4]), "+");
      // The applied profile is the current one: the panel took the signal, and its name is
      // stored as the applications' current profile (this program is not the printers folder)
      // and in the settings kept at OK.
      EXPECT_EQ(ProfileSignal(printer), 0u);
      EXPECT_EQ(CurrentProfileValue(printer, "Qv_CurrProfileNameApp"), u"Handouts");
      EXPECT_EQ(CurrentProfileValue(printer, "Qv_CurrProfileName"), u"");
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    const std::string chosen = Chosen(r.stored);
    EXPECT_EQ(chosen.substr(0, chosen.find(" collate")), "orient 1 duplex on2/2 nup 2t");
    ASSERT_NE(Settings(r.stored), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(Settings(r.stored), kSettingsBoundProfileName)), "Handouts");
    if (!mono) continue;
    // One print: the profile's choices reach the job.
    const std::string port = machine + "/root/out/M420DN.prn";
    std::remove(port.c_str());
    printhost::PrintOptions options;
    options.printer = printer;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document document;
          document.name = u"Handouts";
          for (int i = 0; i < 2; ++i) {
            printhost::Page page;
            printhost::FillRectangle bar;
            bar.rect = {100, 100, 300, LONG(gi.ulLogPixelsY)};
            bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
            page.commands.push_back(bar);
            document.pages.push_back(page);
          }
          return document;
        },
        options);
    EXPECT_EQ(printed.pages, 2u);
    const std::string job = ReadPortFile(port);
    const size_t at = job.find("@PJL COMMENT=\"INFO:");
    ASSERT_NE(at, std::string::npos);
    const std::string line = job.substr(at, job.find('\n', at) + 1 - at);
    EXPECT_EQ(pdltest::CheckPjlLines(line), "") << line;
    EXPECT_NE(line.find("NUP 2; DUPLEX ON;"), std::string::npos) << line;
  }
}

// The printer's custom paper sizes as its dialog stores them (narrow 48-byte entries: the name,
// then width, length, unit (0 thousandths of an inch, else tenths of a millimetre) and a fourth
// value).
void StoreCustomPapers(const char16_t* printer, const std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t>>& papers) {
  std::vector<uint8_t> data;
  for (const auto& [name, width, length, unit] : papers) {
    uint8_t entry[48] = {};
    std::memcpy(entry, name.data(), std::min<size_t>(name.size(), 31));
    const uint32_t values[4] = {width, length, unit, 0};
    std::memcpy(entry + 32, values, sizeof values);
    data.insert(data.end(), entry, entry + sizeof entry);
  }
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const uint32_t count = static_cast<uint32_t>(papers.size());
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, data.data(), static_cast<uint32_t>(data.size())));
}

// A Letter document printed on the printer's second custom size, Statement (5.5 x 8.5 inches,
// stored in thousandths of an inch: 1397 x 2159 tenths of a millimetre): the page takes the
// print size into the settings and marks that the printer has custom sizes; an orientation click
// (to landscape) fits the print size on the paper at 77 percent across and 64 down, and holds
// the zoom to the smaller.
TEST_F(QuickPrintButtons, ACustomPrintSizeIsFittedAtAnOrientationClick) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Machine(printer);
    int papers = 0;
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      papers = pd.CountCapabilities(3);
      const auto* s = reinterpret_cast<const DriverSettingsFields*>(pd.GetDriverSettings());
      const auto* paper = reinterpret_cast<const uint8_t*>(pd.FindCapability(3, s->PaperSizeIndex));
      ASSERT_NE(paper, nullptr);
      ASSERT_EQ(ReadField(paper, modelrec::Paper::Width), 2159) << "the sample printers' Letter";
      ASSERT_EQ(ReadField(paper, modelrec::Paper::Length), 2794);
    }
    StoreCustomPapers(printer, {{"Card", 1000, 1500, 1}, {"Statement", 5500, 8500, 0}});
    storedsettings::Store(printer, [papers](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      s->PrintSizeIndex = static_cast<uint16_t>(papers + 1);
      s->PrintSizeFlags &= ~SB::PrintSizeIsPaper.mask;
      s->ZoomPercent = 100;
    });
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      d.Click(kOrientation);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PrintSizeIndex, papers + 1);
    EXPECT_EQ(s->CustomPaper[1].width, 5500u);
    EXPECT_EQ(s->CustomPaper[1].length, 8500u);
    EXPECT_EQ(s->CustomPaper[1].number, 1);
    EXPECT_STREQ(s->CustomPaper[1].name, "Statement");
    EXPECT_NE(s->CustomPaper[0].flags & SB::CustomPaperListExists, 0u);
    EXPECT_EQ((s->PrintSizeFlags >> SB::PrintSizeXShift) & SB::PrintSizePercentMask, 77u);
    EXPECT_EQ((s->PrintSizeFlags >> SB::PrintSizeYShift) & SB::PrintSizePercentMask, 64u);
    EXPECT_EQ(s->ZoomPercent, 64);
  }
}

// The page of an application's sheet with the printer's profiles listed and the defaults
// button offered (a picture changed), on both printers, the colour one in Hebrew (right to left).
TEST_F(QuickPrintButtons, PicturesOfAnApplicationsPage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, "quickprint-app-M420DN.png"},
      {testmachine::kColour, 0x40D, "quickprint-app-C750MF-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Machine(row.printer, PclXlWithDuplexUnit);
    StoreProfiles(row.printer, {{"Factory Default", 0}, {"Handouts", 1}, {"Drafts", 2}}, [](DEVMODEW*, DriverSettingsFields*) {});
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer, true), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"\u05d4\u05d3\u05e4\u05e1\u05d4 \u05de\u05d4\u05d9\u05e8\u05d4") || d.Page(kPageTitle));
      d.Click(kOrientation);
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

// A stored value of the printer, or the user's, as bytes (empty when absent).
std::vector<uint8_t> StoredValue(const char16_t* printer, const char* name, bool user) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return {};
  uint32_t size = 0;
  const bool found = user ? pd.GetUserValue(name, nullptr, &size) : pd.GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (!found && size == 0) return {};
  if (size && !(user ? pd.GetUserValue(name, data.data(), &size) : pd.GetPrinterDataValue(name, data.data(), &size))) return {};
  data.resize(size);
  return data;
}

// The profile names of the stored list in its order.
std::vector<std::string> StoredOrder(const char16_t* printer) {
  const std::vector<uint8_t> list = StoredValue(printer, "QvProfileData", false);
  std::vector<std::string> names;
  for (size_t at = 0; at + profilerecord::kSize <= list.size(); at += profilerecord::kSize)
    names.emplace_back(reinterpret_cast<const char*>(list.data() + at));
  return names;
}

// An item's icon, at the middle of its picture, in the sheet window's client coordinates.
POINT IconPoint(sheetdriver::Driver& d, int index) {
  HWND list = d.Control(kProfileList);
  RECT r{};
  r.left = LVIR_ICON;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(list, d.Window(), &p, 1);
  return p;
}

std::vector<int> Icons(sheetdriver::Driver& d) {
  HWND list = d.Control(kProfileList);
  std::vector<int> icons;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    icons.push_back(item.iImage);
  }
  return icons;
}

// The profiles as large icons with their stored pictures (a number none of the 45 shows the
// first), in the list's font, "QvClientProfile" created as 0 (the profiles are the printer's);
// dragging moves them in the stored list at once, Cancel or not: the last onto the first goes
// to the head, the first onto the last after it, the last onto the second before it, and a
// profile dropped on itself or beside the icons moves nothing. (Several selected profiles
// moving together are a table of the moves: a press on an item selects it alone here.)
TEST_F(QuickPrintButtons, DraggingProfilesReordersTheStoredList) {
  using Names = std::vector<std::u16string>;
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Machine(printer);
    StoreProfiles(printer, {{"Factory Default", 0}, {"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}}, [](DEVMODEW*, DriverSettingsFields*) {});
    {
      // Icon numbers as the profile dialog chose them.
      std::vector<uint8_t> list = StoredValue(printer, "QvProfileData", false);
      const int32_t icons[] = {0, 7, 44, 99};
      for (size_t i = 0; i < 4; ++i) WriteField(list.data() + i * profilerecord::kSize, profilerecord::IconIndex, icons[i]);
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
    }
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      (void)pd.DeleteUserValue("QvClientProfile");
    }
    ASSERT_TRUE(StoredValue(printer, "QvClientProfile", true).empty());
    Names first, lastOnFirst, firstOnLast, onItself, lastOnSecond, beside;
    std::vector<int> icons;
    LOGFONTW font{};
    std::vector<std::string> storedAfterFirstDrag;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      HWND list = d.Control(kProfileList);
      first = d.Items(kProfileList);
      icons = Icons(d);
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof font, &font);
      d.Drag(IconPoint(d, 3), IconPoint(d, 0));
      lastOnFirst = d.Items(kProfileList);
      storedAfterFirstDrag = StoredOrder(printer);
      d.Drag(IconPoint(d, 0), IconPoint(d, 3));
      firstOnLast = d.Items(kProfileList);
      EXPECT_EQ(State(d, kApply), "x") << "no profile selected after a move";
      d.Drag(IconPoint(d, 1), IconPoint(d, 1));
      onItself = d.Items(kProfileList);
      // The last onto the second: after the first.
      d.Drag(IconPoint(d, 3), IconPoint(d, 1));
      lastOnSecond = d.Items(kProfileList);
      POINT away = IconPoint(d, 1);
      away.y += 60;
      d.Drag(IconPoint(d, 0), away);
      beside = d.Items(kProfileList);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(first, (Names{u"Factory Default", u"Alpha", u"Beta", u"Gamma"}));
    EXPECT_EQ(icons, (std::vector<int>{0, 7, 44, 0}));
    EXPECT_EQ(platform::Utf16ToUtf8(reinterpret_cast<const char16_t*>(font.lfFaceName)), "Segoe UI");
    EXPECT_EQ(lastOnFirst, (Names{u"Gamma", u"Factory Default", u"Alpha", u"Beta"}));
    EXPECT_EQ(storedAfterFirstDrag, (std::vector<std::string>{"Gamma", "Factory Default", "Alpha", "Beta"}));
    EXPECT_EQ(firstOnLast, (Names{u"Factory Default", u"Alpha", u"Beta", u"Gamma"}));
    EXPECT_EQ(onItself, firstOnLast);
    EXPECT_EQ(lastOnSecond, (Names{u"Factory Default", u"Gamma", u"Alpha", u"Beta"}));
    EXPECT_EQ(beside, lastOnSecond);
    EXPECT_EQ(StoredOrder(printer), (std::vector<std::string>{"Factory Default", "Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(StoredValue(printer, "QvClientProfile", true), std::vector<uint8_t>{0});
  }
}

// A drag held just below the list scrolls it down by one row of icons per half second; dropped
// there, below every icon, it moves nothing.
TEST_F(QuickPrintButtons, ADragBelowTheListScrollsIt) {
  const char16_t* printer = testmachine::kMono;
  Machine(printer);
  std::vector<std::pair<std::string, int>> profiles{{"Factory Default", 0}};
  for (int i = 1; i < 16; ++i) profiles.emplace_back("P" + std::to_string(i), i);
  StoreProfiles(printer, profiles, [](DEVMODEW*, DriverSettingsFields*) {});
  const std::vector<std::string> before = StoredOrder(printer);
  int topBefore = 0, topAfter = 0;
  std::vector<std::u16string> itemsBefore, itemsAfter;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kPageTitle));
    HWND list = d.Control(kProfileList);
    auto top = [&] {
      RECT item{};
      item.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
      return static_cast<int>(item.top);
    };
    topBefore = top();
    itemsBefore = d.Items(kProfileList);
    RECT bounds{};
    GetWindowRect(list, &bounds);
    MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&bounds), 2);
    const POINT from = IconPoint(d, 0);
    d.Drag(from, POINT{from.x, bounds.bottom + 2});
    topAfter = top();
    itemsAfter = d.Items(kProfileList);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_LT(topAfter, topBefore) << "scrolled down";
  EXPECT_EQ(itemsAfter, itemsBefore);
  EXPECT_EQ(StoredOrder(printer), before);
}

// A profile stored smaller than this driver's DEVMODE (an older driver's, its private part
// shorter) is read no further than its stored bytes: shown in the panel when clicked, and
// written back enlarged, its bytes kept and zeros after them, with this driver's sizes.
TEST_F(QuickPrintButtons, ASmallerStoredProfileIsEnlargedWhenShown) {
  constexpr size_t kShorter = 64;
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Machine(printer);
    StoreProfiles(printer, {{"Factory Default", 0}, {"Old", 1}}, [](DEVMODEW*, DriverSettingsFields* s) { s->NupPages = 4; });
    std::vector<uint8_t> full = StoredValue(printer, "QVP_0001_Default DevMode", false);
    ASSERT_GT(full.size(), sizeof(DEVMODEW) + kShorter);
    std::vector<uint8_t> small(full.begin(), full.end() - kShorter);
    reinterpret_cast<DEVMODEW*>(small.data())->dmDriverExtra -= kShorter;
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      ASSERT_TRUE(pd.SetPrinterDataValue("QVP_0001_Default DevMode", REG_BINARY, small.data(), static_cast<uint32_t>(small.size())));
    }
    std::vector<std::pair<std::string, std::string>> shown;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      ASSERT_TRUE(d.Select(kProfileList, 1));
      shown = panelsummary::SummaryLines(panelsummary::PanelBeside(d.Window()));
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    const std::pair<std::string, std::string> nup{"Pages per Sheet", "4"};
    // Every line of pages per sheet (the Quick Print heading's too) shows the profile's value.
    const auto labelled = std::count_if(shown.begin(), shown.end(), [&](const auto& l) { return l.first == nup.first; });
    EXPECT_GT(labelled, 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), nup), labelled);
    const std::vector<uint8_t> after = StoredValue(printer, "QVP_0001_Default DevMode", false);
    ASSERT_EQ(after.size(), full.size());
    std::vector<uint8_t> expected = small;
    expected.resize(full.size(), 0);
    reinterpret_cast<DEVMODEW*>(expected.data())->dmDriverExtra = reinterpret_cast<const DEVMODEW*>(full.data())->dmDriverExtra;
    EXPECT_TRUE(after == expected) << "the stored bytes, then zeros";
  }
}

// The colour printer with its finisher installed (it staples and punches two or three holes),
// stapling and punching put on the icon bar beside orientation: each click is stored after OK
// (stapling takes the first bin that staples and collates the sets; punching takes the first
// bin that punches where none was chosen), and the stapled choice printed in PCL XL reaches the
// job's envelope; on PDF both labels are greyed and the clicks do nothing, and so they are where
// the finisher is not installed (the items stay on the bar) or punching has no punch unit.
TEST_F(QuickPrintButtons, StaplingAndPunchingWhereTheFinisherIsInstalled) {
  constexpr int kStaple = 1972, kPunch = 1973;
  struct Row {
    const char* name;
    uint8_t pdl;
    std::vector<int> clicks;
    const char* bar;
    const char* stored;  // staple, punch, output bin, collation
    uint32_t options = 4;  // the installed options: 4 the finisher
    uint16_t punchUnit = 2;
  };
  const Row rows[] = {
      {"as stored", PdlLanguage::PclXl, {}, "orient+ colour- collate- duplex- nup- dim- staple+ punch+ ", "staple 0 punch 0 bin 0 collate 1"},
      {"stapled", PdlLanguage::PclXl, {kStaple}, "orient+ colour- collate- duplex- nup- dim- staple+ punch+ ", "staple 1 punch 0 bin 1 collate 1"},
      {"punched", PdlLanguage::PclXl, {kPunch}, "orient+ colour- collate- duplex- nup- dim- staple+ punch+ ", "staple 0 punch 1 bin 1 collate 1"},
      {"stapled and off again", PdlLanguage::PclXl, {kStaple, kStaple}, "orient+ colour- collate- duplex- nup- dim- staple+ punch+ ",
       "staple 0 punch 0 bin 1 collate 1"},
      {"PDF", PdlLanguage::Pdf, {kStaple, kPunch}, "orient+ colour- collate- duplex- nup- dim- staplex punchx ", "staple 0 punch 0 bin 0 collate 1"},
      // The printer offers both while the finisher is not installed: they stay on the bar,
      // greyed, and the clicks do nothing.
      {"the finisher not installed", PdlLanguage::PclXl, {kStaple, kPunch}, "orient+ colour- collate- duplex- nup- dim- staplex punchx ",
       "staple 0 punch 0 bin 0 collate 1", 0},
      {"no punch unit named", PdlLanguage::PclXl, {kPunch}, "orient+ colour- collate- duplex- nup- dim- staple+ punchx ",
       "staple 0 punch 0 bin 0 collate 1", 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = Machine(testmachine::kColour, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, row.pdl);
      WriteField(setup, SetupField::InstalledOptions, row.options);
      WriteField(setup, SetupField::PunchUnitKind, row.punchUnit);
      const uint16_t order[] = {5950, 5956, 5957};
      for (int i = 0; i < 3; ++i) WriteField(s, SettingsIconBarOrder(i), order[i]);
    });
    std::string bar;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      for (int id : row.clicks) d.Click(id);
      bar = IconBar(d);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(bar, row.bar);
    const DriverSettingsFields* s = Settings(r.stored);
    ASSERT_NE(s, nullptr);
    char stored[80];
    std::snprintf(stored, sizeof stored, "staple %d punch %d bin %d collate %d", (s->Staple & SB::StapleOn.mask) != 0,
                  (s->Punch & SB::PunchOn.mask) != 0, s->OutputBin, (s->SettingFlags & SB::Collate.mask) != 0);
    EXPECT_EQ(std::string(stored), row.stored);
    if (row.clicks != std::vector<int>{kStaple}) continue;
    // One print of the stapled choice: the job's PJL header asks the finisher to staple.
    const std::string port = machine + "/root/out/C750MF.prn";
    std::remove(port.c_str());
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document document;
          document.name = u"Stapled";
          printhost::Page page;
          printhost::FillRectangle bar;
          bar.rect = {100, 100, 300, LONG(gi.ulLogPixelsY)};
          bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
          page.commands.push_back(bar);
          document.pages.push_back(page);
          return document;
        },
        options);
    EXPECT_EQ(printed.pages, 1u);
    // Our reader takes the job, its envelope included: the sheets go to the finisher's tray
    // and are stapled.
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(ReadPortFile(port), &read), "");
    EXPECT_NE(read.before.find("!R!STAK3;STPL2;"), std::string::npos) << read.before;
    const size_t pjl = read.before.rfind("\x1b%-12345X");
    ASSERT_NE(pjl, std::string::npos);
    const std::string lines = read.before.substr(pjl, read.before.find("!R!", pjl) - pjl);
    EXPECT_EQ(pdltest::CheckPjlLines(lines), "") << lines;
  }
}

// On an application's sheet the page also compares the document with the printer's defaults:
// coming back to it from another tab still reads each stored value once (the lock password at
// most twice, as on every sheet: the constraint pass and the page's own DimPrint question).
TEST_F(QuickPrintButtons, AnApplicationsPageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Machine(printer);
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer, true), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      ASSERT_TRUE(d.Page(u"Basic"));
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(kPageTitle));
      reads = platform::StopStoreReadLog();
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    for (const platform::StoreRead& read : reads) {
      const std::string name = platform::Utf16ToUtf8(read.name);
      if (name.find("\\IDTPassword") != std::string::npos) EXPECT_LE(read.count, 2u) << name;
      else EXPECT_EQ(read.count, 1u) << name;
    }
  }
}


// The labels under the pictures sit 3 dialog units lower on a Japanese page than on an
// English one (as on the Korean and Chinese ones): the orientation label stands 29 dialog units
// below its picture's top in the description, 32 on the Japanese page.
TEST_F(QuickPrintButtons, TheLabelsSitLowerOnAJapanesePageAndPicturesReachOverThem) {
  constexpr int kOrientationPicture = 1944, kOrientationLabel = 1457;
  constexpr int kPictureTop = 7, kPictureBottom = 33;  // dialog units, as described
  Machine(testmachine::kMono);
  const struct {
    LANGID language;
    int below;   // dialog units
    int growth;  // pixels beyond the label's line of text
    int adjust;  // the language's own change of the picture's height, after the growth
  } rows[] = {{0x409, 29, 0, 0}, {0x411, 32, 0, 0}, {0x408, 29, 10, -15}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kPageTitle));
      HWND picture = d.Control(kOrientationPicture), label = d.Control(kOrientationLabel);
      ASSERT_TRUE(picture && label);
      RECT p{}, l{};
      GetWindowRect(picture, &p);
      GetWindowRect(label, &l);
      RECT dlu{0, 0, 0, row.below};
      MapDialogRect(GetParent(label), &dlu);
      EXPECT_EQ(l.top - p.top, dlu.bottom);
      // The picture grows once, by a line of the label window's own font (not the list font);
      // then the Greek page's layout takes 15 pixels off the orientation picture's height.
      HDC dc = GetDC(label);
      TEXTMETRICW metrics{};
      ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
      ReleaseDC(label, dc);
      dlu = RECT{0, kPictureTop, 0, kPictureBottom};
      MapDialogRect(GetParent(label), &dlu);
      EXPECT_EQ(p.bottom - p.top, dlu.bottom - dlu.top + metrics.tmHeight + row.growth + row.adjust);
      EXPECT_GT(p.bottom, l.top);
      EXPECT_LT(p.bottom, l.bottom);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
  }
  platform::SetUserLangId(0x409);
}

}  // namespace
