// The Plug-ins tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: a button for
// each plug-in module of the printer at its place, each button running its module's page in
// the plug-in page host (the watermark and the poster chosen there stored after OK only, and
// printed) or, for a plug-in without a page, through its Execute entry, the page's own controls from the stored settings, hostile module records refused
// with a warning and nothing of them loaded, and the pictures of the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PanelSummary.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "HostError.h"
#include "PrintHost.h"
#include "StoredSettings.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "controlsets/RuleHelpers.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/compstui.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
namespace SB = SettingsBit;
namespace wb = watermarkblock;
namespace pb = posterblock;

constexpr int kEmf = 1921, kRestore = 5124, kClientProfile = 1064, kStatusMonitor = 1017, kIntro = 5139;
constexpr int kWatermarkButton = 5057, kSecondWatermarkButton = 5066;
// The Watermark page's list and page choices, and the Poster page's size list, as the plug-ins'
// pages number them.
constexpr int kWatermarkList = 1006, kWatermarkFirstPage = 1053, kPosterSizeList = 1006;
constexpr char16_t kTabTitle[] = u"Plug-ins";
constexpr char16_t kTabTitleHebrew[] = u"\u05ea\u05d5\u05e1\u05e4\u05d9\u05dd";

// A plug-in button of the page as a person sees it: its id, place in the page and state.
struct ShownButton {
  int id;
  RECT place;
  bool visible, enabled;
};

std::vector<ShownButton> PlugInButtons(HWND page) {
  std::vector<ShownButton> buttons;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (platform::Utf16ToUtf8(cls) != "Button" && platform::Utf16ToUtf8(cls) != "BUTTON") continue;
    if (!(GetWindowLongW(child, GWL_STYLE) & BS_BITMAP)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    buttons.push_back({GetDlgCtrlID(child), r, IsWindowVisible(child) != 0, IsWindowEnabled(child) != 0});
  }
  return buttons;
}

// The Plug-ins tab's page window (the dialog holding its controls).
HWND PageOf(sheetdriver::Driver& d) { return GetParent(d.Control(kIntro)); }

// The buttons as "id@left,top+width" for the shown ones, in their order.
std::string Layout(HWND page) {
  std::string s;
  for (const ShownButton& b : PlugInButtons(page)) {
    if (!b.visible) continue;
    s += std::to_string(b.id) + "@" + std::to_string(b.place.left) + "," + std::to_string(b.place.top) + "+" +
         std::to_string(b.place.right - b.place.left) + (b.enabled ? "" : "x") + " ";
  }
  return s;
}

HWND ButtonWithId(HWND page, int id, int skip = 0) {
  for (const ShownButton& b : PlugInButtons(page))
    if (b.id == id && b.visible && skip-- == 0) {
      POINT centre{(b.place.left + b.place.right) / 2, (b.place.top + b.place.bottom) / 2};
      return ChildWindowFromPoint(page, centre);
    }
  return nullptr;
}

// A control as a person sees it: "-" hidden, "x" shown but greyed, "+" usable; "v" checked.
std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

std::string Messages() {
  std::string all;
  for (const platform::MessageBoxRecord& m : platform::MessageBoxLog())
    all += (all.empty() ? "" : "|") + platform::Utf16ToUtf8(m.text);
  return all;
}

sheetdriver::SheetRequest Preferences(const char16_t* printer, bool application = false) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.asApplication = application;
  if (application) request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  return request;
}

class PluginsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLangId(0x409);
    platform::ClearMessageBoxLog();
  }
  void Printer(const char16_t* printer, const storedsettings::Edit& edit = {}) {
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    storedsettings::Store(printer, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      if (edit) edit(dm, s, setup);
    });
  }
  std::string machine_;
};


// What the sheet left of the two plug-ins' choices: the watermark's switch, entry and pages,
// the poster's grid and flag.
struct Stored {
  int32_t watermarkOn = -1, watermarkEntry = -1, watermarkPages = -1;
  uint32_t posterLayout = 0;
  bool posterOn = false;
  bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << "watermark " << s.watermarkOn << "/" << s.watermarkEntry << "/" << s.watermarkPages << " poster "
            << std::hex << s.posterLayout << std::dec << (s.posterOn ? " on" : " off");
}

Stored StoredOf(const char16_t* printer, const std::vector<BYTE>& devmode) {
  Stored s;
  if (devmode.empty()) return s;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode.data()));
  if (const DevmodePrivateRecord* w = pd.FindDevModeWRecordIn(dm, wb::kId, wb::kSubId)) {
    s.watermarkOn = ReadField(w, wb::Enabled);
    s.watermarkEntry = ReadField(w, wb::EntryIndex);
    s.watermarkPages = ReadField(w, wb::PageSelection);
  }
  if (const DevmodePrivateRecord* p = pd.FindDevModeWRecordIn(dm, pb::kId, pb::kSubId)) s.posterLayout = ReadField(p, pb::Layout);
  const auto* settings = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
  s.posterOn = settings && rules::On(settings, SB::PosterOn);
  return s;
}

// The watermark button's page: the first predefined watermark on the first page only.
void ChooseWatermark(sheetdriver::Driver& page) {
  page.Select(kWatermarkList, 1);
  page.Click(kWatermarkFirstPage);
}

// The poster button's page: the second size of the list (2 x 2).
void ChoosePoster(sheetdriver::Driver& page) { page.Select(kPosterSizeList, 1); }

// A button of the page and what a click on it runs, with the host's OK or Cancel.
void RunButton(sheetdriver::Driver& d, HWND button, const std::function<void(sheetdriver::Driver&)>& choose, bool ok,
               std::string* title = nullptr) {
  ASSERT_NE(button, nullptr);
  d.OnNextDialog([&, choose, ok, title](sheetdriver::Driver& host) {
    if (title) *title = platform::Utf16ToUtf8(host.Title());
    choose(host);
    ok ? host.Ok() : host.Cancel();
  });
  platform::UserClick(button);
}

// The tab on both printers with the package's plug-ins: a button for the watermark (its
// disabled copy hidden on the same place) and one for the poster under it, each with the
// plug-in's picture and title; the page's own controls as the sample models and a
// printer-folder sheet set them: no EMF spooling (the models do not offer it), no restore (not
// an application's sheet), the client profile shown but greyed (the printer's data may be
// written), no status monitor (the models have none). An application's sheet shows the
// restore button, greyed while the EMF bit is the printer default's.
TEST_F(PluginsSheet, TheTabShowsAButtonForEachPlugInModule) {
  struct Row {
    const char16_t* printer;
    bool application;
    const char* controls;  // emf restore profile monitor intro
  };
  const Row rows[] = {
      {testmachine::kMono, false, "- - x - +"},
      {testmachine::kColour, false, "- - x - +"},
      {testmachine::kColour, true, "- - x - +"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + (row.application ? " application" : ""));
    Printer(row.printer);
    std::string layout, controls, hidden;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer, row.application), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      layout = Layout(PageOf(d));
      for (int id : {kEmf, kRestore, kClientProfile, kStatusMonitor, kIntro}) controls += (controls.empty() ? "" : " ") + State(d, id);
      for (const ShownButton& b : PlugInButtons(PageOf(d)))
        if (!b.visible) hidden += std::to_string(b.id) + (b.enabled ? "" : "x") + "@" + std::to_string(b.place.left) + "," +
                                  std::to_string(b.place.top) + " ";
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(layout, "5057@17,34+180 0@17,85+180 ");
    EXPECT_EQ(hidden, "5066x@17,34 ") << "the watermark's disabled copy lies on its place";
    EXPECT_EQ(controls, row.controls);
    EXPECT_EQ(Messages(), "");
  }
}

// Each button runs its plug-in's page in the host, titled by the plug-in: OK in the host and
// then in the sheet stores its choices; Cancel in the host, or Cancel of the sheet after the
// host's OK, stores nothing.
TEST_F(PluginsSheet, EachButtonRunsItsPageAndOnlyOkStoresItsChoices) {
  const Stored none = [] {
    Stored s;
    s.watermarkOn = 0, s.watermarkEntry = 0, s.watermarkPages = 0, s.posterLayout = 0x10001;
    return s;
  }();
  struct Row {
    const char16_t* printer;
    int button;  // 0: the watermark's, 1: the poster's
    bool hostOk, sheetOk;
    const char* title;
    std::function<void(Stored*)> expect;
  };
  const Row rows[] = {
      {testmachine::kMono, 0, true, true, "Watermark",
       [](Stored* s) { s->watermarkOn = 1, s->watermarkEntry = 0, s->watermarkPages = wb::kFirstPageOnly; }},
      {testmachine::kColour, 1, true, true, "Poster", [](Stored* s) { s->posterLayout = 0x20002, s->posterOn = true; }},
      {testmachine::kColour, 0, false, true, "Watermark", [](Stored*) {}},
      {testmachine::kMono, 1, false, true, "Poster", [](Stored*) {}},
      {testmachine::kMono, 1, true, false, "Poster", [](Stored*) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.title) + (row.hostOk ? " ok" : " cancel") + (row.sheetOk ? " ok" : " cancel"));
    Printer(row.printer);
    std::string title;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      HWND button = row.button == 0 ? ButtonWithId(PageOf(d), kWatermarkButton) : ButtonWithId(PageOf(d), 0);
      RunButton(d, button, row.button == 0 ? ChooseWatermark : ChoosePoster, row.hostOk, &title);
      row.sheetOk ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(title, row.title);
    Stored expected = none;
    if (row.hostOk && row.sheetOk) row.expect(&expected);
    EXPECT_EQ(StoredOf(row.printer, r.stored), expected);
  }
}

// Return on a focused plug-in button runs its plug-in, as a click does, and the sheet's OK
// button is not pressed: the host opens titled by the plug-in, and the sheet stays open.
TEST_F(PluginsSheet, ReturnOnAButtonRunsItsPlugIn) {
  Printer(testmachine::kColour);
  std::vector<std::string> titles;
  bool sheetOpen = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTabTitle));
    for (HWND button : {ButtonWithId(PageOf(d), kWatermarkButton), ButtonWithId(PageOf(d), 0)}) {
      ASSERT_NE(button, nullptr);
      SetFocus(button);
      d.OnNextDialog([&](sheetdriver::Driver& host) {
        titles.push_back(platform::Utf16ToUtf8(host.Title()));
        host.Cancel();
      });
      d.Press(sheetdriver::Key::Return);
    }
    sheetOpen = d.Open();
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(titles, (std::vector<std::string>{"Watermark", "Poster"}));
  EXPECT_TRUE(sheetOpen);
}

// Module records that would load a library from anywhere are refused when the page is filled:
// the user is told which, the package's plug-ins keep their buttons and no other button is
// made.
TEST_F(PluginsSheet, HostileModuleRecordsAreRefusedWithAWarning) {
  Printer(testmachine::kMono);
  const std::string driverDir = zotest::DriverDirectory(machine_);
  fs::create_directories(machine_ + "/outside");
  fs::copy_file(driverDir + "/VZWMQX64.dll", machine_ + "/outside/VZEVQX64.dll", fs::copy_options::overwrite_existing);
  fs::create_symlink(machine_ + "/outside/VZEVQX64.dll", driverDir + "/VZLKQX64.dll");
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    int n = 1;
    ModuleEntryRecord record{};
    while (pd.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record)) ++n;
    for (const char* file : {"..\\outside\\VZEVQX64.dll", "VZLKQX64.dll"}) {
      ModuleEntryRecord hostile{};
      hostile.dwSize = sizeof hostile;
      std::strcpy(hostile.szRenderFile, file);
      hostile.dwFlags = ModuleActive;
      ASSERT_TRUE(pd.SetModuleRecord(("FeatureSet" + std::to_string(n++)).c_str(), &hostile));
    }
  }
  std::string layout;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTabTitle));
    layout = Layout(PageOf(d));
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(layout, "5057@17,34+180 0@17,85+180 ");
  EXPECT_EQ(Messages(),
            "These plug-in records were not loaded, as they do not name a plug-in file of the driver folder: "
            "\"..\\outside\\VZEVQX64.dll\", \"VZLKQX64.dll\"");
  EXPECT_EQ(GetModuleHandleW(u"VZEVQX64.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"VZLKQX64.dll"), nullptr);
}

// The page's pictures on both printers in English and on one in Hebrew (right to left: the
// buttons from the right edge, their pictures at the right), and the panel beside the sheet.
TEST_F(PluginsSheet, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, "plugins-M420DN.png"},
      {testmachine::kColour, 0x409, "plugins-C750MF.png"},
      {testmachine::kColour, 0x40D, "plugins-C750MF-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Printer(row.printer);
    platform::SetUserLangId(row.language);
    LONG fromRight = -1;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitleHebrew) || d.Page(kTabTitle));
      RECT page{}, button{};
      GetWindowRect(PageOf(d), &page);
      GetWindowRect(ButtonWithId(PageOf(d), kWatermarkButton), &button);
      fromRight = page.right - button.right;
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      if (&row == &rows[0]) {
        HWND panel = panelsummary::PanelBeside(d.Window());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(zotest::CompareWithReference(panel, std::string(REFERENCE_DIR) + "/plugins-M420DN-panel.png"), "");
      }
      // The poster's page in the plug-in host over the sheet.
      if (row.language == 0x40D || &row == &rows[1])
        RunButton(d, ButtonWithId(PageOf(d), 0), [&](sheetdriver::Driver& host) {
          const std::string name = row.language == 0x40D ? "plugins-host-poster-he.png" : "plugins-host-poster.png";
          EXPECT_EQ(zotest::CompareWithReference(host.Window(), std::string(REFERENCE_DIR) + "/" + name), "");
        }, false);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
    if (row.language == 0x40D) EXPECT_EQ(fromRight, 17) << "right to left, the buttons stand at the right";
  }
}

// Opening the page (its first filling and activation) reads each stored value once.
TEST_F(PluginsSheet, OpeningThePageReadsNoValueTwice) {
  Printer(testmachine::kColour);
  std::vector<platform::StoreRead> reads;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(0));
    platform::StartStoreReadLog();
    ASSERT_TRUE(d.Page(kTabTitle));
    reads = platform::StopStoreReadLog();
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  for (const platform::StoreRead& read : reads) {
    const std::string name = platform::Utf16ToUtf8(read.name);
    const bool devmode = name.find(":DevMode") != std::string::npos || name.find(":Default DevMode") != std::string::npos;
    EXPECT_EQ(read.count, devmode ? 2u : 1u) << name;
  }
}


// A variant of a sample model: its flags word E (offset 206) as change makes it. The flag
// words are edited as one run, as a word alone may stand in the model file more than once.
void EditFlagsE(const std::string& machine, const char16_t* printer, const std::function<uint32_t(uint32_t)>& change) {
  constexpr size_t kFrom = modelrec::Model::FlagsA.offset, kTo = modelrec::Model::FlagsE.offset + 4;
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
  const std::string was(model + kFrom, kTo - kFrom);
  std::string now = was;
  uint32_t word = 0;
  std::memcpy(&word, model + modelrec::Model::FlagsE.offset, sizeof word);
  word = change(word);
  std::memcpy(now.data() + (modelrec::Model::FlagsE.offset - kFrom), &word, sizeof word);
  ASSERT_EQ(testmachine::EditModelBytes(machine, printer, was, now), "");
}

// EMF spooling on a model that offers it: shown and usable for the languages that spool EMF,
// greyed for PDF and for ZPDL with its ZPDL option, hidden without a language; a click stores
// the bit after OK only.
TEST_F(PluginsSheet, EmfSpoolingFollowsTheLanguageAndIsStoredAfterOk) {
  namespace PL = PdlLanguage;
  struct Row {
    uint8_t pdl;
    bool zpdlOption, emfStored;
    const char* shown;  // 1921 as a person sees it
    bool click, ok;
    bool emfAfter;
  };
  const Row rows[] = {
      {PL::PclXl, false, false, "+", true, true, true},  {PL::PclXl, false, true, "+v", true, true, false},
      {PL::Pcl5e, false, false, "+", true, false, false}, {PL::Zpdl, false, false, "+", false, true, false},
      {PL::Zpdl, true, false, "x", false, true, false},   {PL::Pdf, false, false, "x", false, true, false},
      {PL::None, false, false, "-", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.pdl) + (row.zpdlOption ? " zpdl option" : "") + (row.emfStored ? " emf" : ""));
    Printer(testmachine::kColour, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, row.pdl);
      uint16_t options = ReadField(setup, SetupField::ZpdlOptions);
      options = row.zpdlOption ? options | ZpdlOption::ZpdlOutput.mask : options & ~ZpdlOption::ZpdlOutput.mask;
      WriteField(setup, SetupField::ZpdlOptions, options);
      rules::Put(s, SB::EMFSpooling, row.emfStored);
    });
    EditFlagsE(machine_, testmachine::kColour, [](uint32_t w) { return w | modelrec::ModelBit::EmfCompliantToo.mask; });
    std::string shown;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      shown = State(d, kEmf);
      if (row.click) d.Click(kEmf);
      row.ok ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(shown, row.shown);
    const auto* after = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(r.stored));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(rules::On(after, SB::EMFSpooling), row.emfAfter);
  }
}

// On an application's sheet the restore button is greyed while EMF spooling is the printer
// default's, usable once the box differs, and takes the default back (greyed again); the
// application's copy then carries the default.
TEST_F(PluginsSheet, TheRestoreButtonTakesTheDefaultBack) {
  Printer(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    rules::Put(s, SB::EMFSpooling, false);
  });
  EditFlagsE(machine_, testmachine::kColour, [](uint32_t w) { return w | modelrec::ModelBit::EmfCompliantToo.mask; });
  std::string states;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour, true), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTabTitle));
    states += State(d, kEmf) + State(d, kRestore) + " ";
    d.Click(kEmf);
    states += State(d, kEmf) + State(d, kRestore) + " ";
    d.Click(kRestore);
    states += State(d, kEmf) + State(d, kRestore);
    d.Ok();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(states, "+x +v+ +x");
  const auto* after = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(r.output));
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(rules::On(after, SB::EMFSpooling));
}

// A user who may not write the printer's data is offered the client profile (and no status
// monitor): switching it on stores the switch per user and makes the per-user profile list
// once; switching it off stores it off.
TEST_F(PluginsSheet, TheClientProfileIsAUsersOwnSwitch) {
  Printer(testmachine::kMono);
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"clerk", false);
  auto userValue = [](const char* name) -> std::string {
    CPrinterData user;
    if (!user.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr)) return "no printer data";
    uint8_t bytes[16] = {};
    uint32_t size = sizeof bytes;
    if (!user.GetUserValue(name, bytes, &size)) return "-";
    std::string s;
    for (uint32_t i = 0; i < size; ++i) s += std::to_string(bytes[i]) + (i + 1 < size ? "." : "");
    return s.empty() ? "empty" : s;
  };
  std::string states;
  for (int run = 0; run < 2; ++run) {
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      states += State(d, kClientProfile) + State(d, kStatusMonitor) + " ";
      d.Click(kClientProfile);
      states += State(d, kClientProfile) + " ";
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    states += userValue("QvClientProfile") + "/" + userValue("QvProfileCount") + "/" + userValue("QvProfileData") + " | ";
  }
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  EXPECT_EQ(states, "+- +v 1/1.0.0.0/empty | +v- + 0/1.0.0.0/empty | ");
}

}  // namespace

namespace {

constexpr int kColourOptimiserButton = 5111;
constexpr int32_t kPresetId = 2;

// The test plug-in without a page (TestRunPlugIn.cpp, named "ColorOptimizer") in the driver
// folder, with a module record after the printer's own. The record is not active unless flags
// say so: the module serves the sheet only and has no rendering side, which the job would ask
// an active record's module for.
void InstallRunModule(const std::string& machine, const char16_t* printer, uint32_t flags = 0) {
  const std::string driverDir = zotest::DriverDirectory(machine);
  fs::copy_file(ZO_TEST_RUN_MODULE, driverDir + "/VZTOQX64.dll", fs::copy_options::overwrite_existing);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  int n = 1;
  ModuleEntryRecord record{};
  while (pd.GetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &record)) ++n;
  ModuleEntryRecord run{};
  run.dwSize = sizeof run;
  std::strcpy(run.szRenderFile, "VZTOQX64.dll");
  // An active record names the printing class as the plug-in installer writes it.
  if (flags & ModuleActive) std::strcpy(run.szRenderClass, "CApiPlugInFeatureSet");
  run.dwFlags = flags;
  ASSERT_TRUE(pd.SetModuleRecord(("FeatureSet" + std::to_string(n)).c_str(), &run));
}

// A stored colour list of count entries in the given bytes, as the printer's values.
void StoreColourList(const char16_t* printer, const std::vector<uint8_t>& bytes, uint32_t count) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const uint32_t check = 1;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwColorList", REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwColorListLength", REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwColorListCheck", REG_DWORD, &check, sizeof check));
}

// One stored entry of `size` bytes: its id, method 3, hue target 2, sample kind 1, a hue
// rotation of 30 degrees and the adjustment values 0.5, 1, ... 6 at 20 on.
std::vector<uint8_t> ColourEntry(int32_t id, size_t size = 104) {
  std::vector<uint8_t> e(size, 0);
  const int32_t head[] = {id, 3, 2, 1, 30};
  std::memcpy(e.data(), head, sizeof head);
  for (int i = 0; i < 12; ++i) {
    const float v = 0.5f * static_cast<float>(i + 1);
    std::memcpy(e.data() + 20 + 4 * i, &v, sizeof v);
  }
  return e;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The colour adjustment of the settings as "flags/sample/hue/first value/last value".
std::string Adjustment(const std::vector<BYTE>& devmode) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
  if (!s) return "none";
  std::ostringstream os;
  os << (s->ColorAdjFlags & 0x1F) << "/" << s->ColorAdjListId << "/" << s->ColorAdjHue << "/" << s->ColorAdjValues[0]
     << "/" << s->ColorAdjValues[11];
  return os.str();
}

std::string ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

// A plug-in without a page of its own (the colour optimiser) runs from its button through its
// Execute entry: it is handed the page, the printer, the sheet's DEVMODE and a utility over
// the sheet's printer data, through which it sets three copies, kept after the sheet's OK and
// printed. The colour preset the settings name is then copied into the colour adjustment: from
// a list of whole entries when it is there, an adjustment in its initial state when it is not,
// nothing without a chosen preset; a stored list whose size disagrees with its count of
// entries is refused and nothing of it copied.
TEST_F(PluginsSheet, APlugInWithoutAPageRunsAndTakesTheChosenColourPreset) {
  struct Row {
    const char* what;
    int32_t chosen;  // the settings' selected preset id
    std::vector<uint8_t> list;
    uint32_t count;
    const char* adjustment;
  };
  const Row rows[] = {
      {"the preset in the list", kPresetId, Joined({ColourEntry(1), ColourEntry(kPresetId)}), 2, "11/1/30/0.5/6"},
      {"no preset of that id", kPresetId, Joined({ColourEntry(1), ColourEntry(3)}), 2, "0/0/0/0/0"},
      {"no preset chosen", 0, Joined({ColourEntry(1), ColourEntry(kPresetId)}), 2, "1/2/12/0/0"},
      // Entries of 108 bytes: the list is two entries but not of this driver's size.
      {"entries of another size", kPresetId, Joined({ColourEntry(1, 108), ColourEntry(kPresetId, 108)}), 2, "1/2/12/0/0"},
      // A count of 3 over two entries' bytes.
      {"a count the bytes do not hold", kPresetId, Joined({ColourEntry(1), ColourEntry(kPresetId)}), 3, "1/2/12/0/0"},
  };
  const std::string log = fs::temp_directory_path() / "plugins2-run.log";
  setenv("ZO_TEST_RUN_LOG", log.c_str(), 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Printer(testmachine::kColour, [&row](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
      s->ColorAdj = row.chosen;
      s->ColorAdjFlags = (s->ColorAdjFlags & ~0x1Fu) | 1u;
      s->ColorAdjListId = 2;
      s->ColorAdjHue = 12;
    });
    // The colour optimiser is offered in every language but PDF, the sample's default.
    ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
    InstallRunModule(machine_, testmachine::kColour);
    StoreColourList(testmachine::kColour, row.list, row.count);
    fs::remove(log);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      HWND button = ButtonWithId(PageOf(d), kColourOptimiserButton);
      ASSERT_NE(button, nullptr);
      platform::UserClick(button);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(ReadLog(log), "page 1 printer C750MF devmode same write 1 application 0 zero 1 copies 1 1 3\n");
    ASSERT_GE(r.stored.size(), sizeof(DEVMODEW));
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(r.stored.data())->dmCopies, 3);
    EXPECT_EQ(Adjustment(r.stored), row.adjustment);
    if (&row != &rows[0]) continue;
    // The copies the plug-in set through its utility are the printed job's.
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document document;
          document.name = u"Plug-in run";
          printhost::Page page;
          printhost::FillRectangle bar;
          const LONG dpi = LONG(gi.ulLogPixelsY);
          bar.rect = {dpi / 2, dpi / 2, 2 * dpi, dpi};
          bar.fill = printhost::Fill::Solid(0x000000);
          page.commands.push_back(bar);
          document.pages.push_back(page);
          return document;
        },
        options);
    ASSERT_EQ(printed.pages, 1u);
    std::ifstream in(machine_ + "/root/out/C750MF.prn", std::ios::binary);
    std::ostringstream job;
    job << in.rdbuf();
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job.str(), &read), "");
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    EXPECT_NE(read.before.find("COPY 3;"), std::string::npos) << read.before;
  }
  fs::remove(log);
  unsetenv("ZO_TEST_RUN_LOG");
}

// An active module record whose module makes no printing object (the colour optimiser serves
// the sheet only) fails the job at its start: the application's StartDoc is refused, nothing
// reaches the port and no page is reported printed, where the job once went on without its
// feature sets, wrote nothing and was reported printed.
TEST_F(PluginsSheet, AnActiveModuleWithoutAPrintingSideFailsTheJob) {
  Printer(testmachine::kColour);
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  InstallRunModule(machine_, testmachine::kColour, ModuleActive);
  const std::string port = machine_ + "/root/out/C750MF.prn";
  fs::remove(port);
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  size_t pages = 0;
  try {
    pages = printhost::PrintDocument(
                [](const GDIINFO&, ULONG) {
                  printhost::Document document;
                  document.name = u"No printing side";
                  printhost::Page page;
                  printhost::FillRectangle bar;
                  bar.rect = {100, 100, 400, 200};
                  bar.fill = printhost::Fill::Solid(0x000000);
                  page.commands.push_back(bar);
                  document.pages.push_back(page);
                  return document;
                },
                options)
                .pages;
    ADD_FAILURE() << "the job was reported printed";
  } catch (const printhost::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("DrvStartDoc"), std::string::npos) << e.what();
    EXPECT_EQ(e.error(), DWORD(ERROR_MOD_NOT_FOUND)) << e.what();
  }
  EXPECT_EQ(pages, 0u);
  EXPECT_TRUE(!fs::exists(port) || fs::file_size(port) == 0) << "bytes reached the port";
}

namespace {

constexpr char16_t kSecurityModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";
constexpr int kSecurityPkgButton = 5063;
// The security watermark page's controls.
constexpr int kSecurityOn = 1040, kSecurityList = 1047, kSecurityAdd = 1019, kSecurityName = 2554;

// The sample printers with the security watermark module installed for both (the driver
// folder's scan leaves it out): with the package's watermark, poster and profile modules, the
// four plug-in modules of the system.
testmachine::Options WithSecurityModule() {
  testmachine::Options o = testmachine::SamplePrinters(
      {zotest::DriverBuildDir() + "/VZSPQX64.dll", zotest::DriverBuildDir() + "/VZPFQX64.dll"});
  o.prepareName = "security-module";
  o.prepare = [] {
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      CModuleMgr manager(printer);
      EXPECT_EQ(manager.InstallModule(kSecurityModule, 0), 0u);
    }
  };
  return o;
}

struct SecurityStored {
  uint32_t on = 0;
  std::u16string name;
  bool operator==(const SecurityStored&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SecurityStored& s) {
  return os << s.on << " " << platform::Utf16ToUtf8(s.name);
}

SecurityStored SecurityOf(const char16_t* printer, const std::vector<BYTE>& devmode) {
  SecurityStored s;
  if (devmode.empty()) return s;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode.data()));
  if (const DevmodePrivateRecord* r = pd.FindDevModeWRecordIn(dm, securityblock::kId, securityblock::kSubId)) {
    s.on = ReadField(r, securityblock::On);
    const auto* name = reinterpret_cast<const char16_t*>(FieldBytes(r, securityblock::EntryName));
    for (size_t i = 0; i < 40 && name[i]; ++i) s.name.push_back(name[i]);
  }
  return s;
}

}  // namespace

// With the four plug-in modules of the system installed, on both printers with PCL XL: a
// button each (the watermark's with its disabled copy, the security watermark's at its fixed
// place under it, then the profile's and the poster's in the order of their records), each
// button run: the watermark, poster
// and security watermark pages in the plug-in host, the profile's Profile dialog of its own.
// OK in the host and the sheet stores the security watermark added and chosen there and the
// poster; the host's Cancel, or the sheet's, stores neither.
TEST_F(PluginsSheet, TheFourPlugInModulesEachRunFromTheirButton) {
  struct Row {
    const char16_t* printer;
    bool hostOk, sheetOk;
  };
  const Row rows[] = {
      {testmachine::kMono, true, true},
      {testmachine::kColour, true, true},
      {testmachine::kColour, false, true},
      {testmachine::kMono, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + (row.hostOk ? " ok" : " cancel") + (row.sheetOk ? " ok" : " cancel"));
    machine_ = testmachine::Make(WithSecurityModule());
    storedsettings::Store(row.printer, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    });
    std::string layout;
    std::vector<std::string> titles;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      layout = Layout(PageOf(d));
      // The profile's dialog, titled by itself.
      HWND profile = ButtonWithId(PageOf(d), 0);
      ASSERT_NE(profile, nullptr);
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        titles.push_back(platform::Utf16ToUtf8(dialog.Title()));
        dialog.Cancel();
      });
      platform::UserClick(profile);
      // The watermark's page, left with Cancel.
      RunButton(d, ButtonWithId(PageOf(d), kWatermarkButton), [](sheetdriver::Driver&) {}, false);
      // The security watermark's page: one added, and chosen with it.
      RunButton(d, ButtonWithId(PageOf(d), kSecurityPkgButton), [&](sheetdriver::Driver& host) {
        titles.push_back(platform::Utf16ToUtf8(host.Title()));
        EXPECT_EQ(host.Items(kSecurityList).size(), 0u);
        EXPECT_FALSE(host.Enabled(kSecurityOn)) << "nothing to choose yet";
        host.OnNextDialog([](sheetdriver::Driver& dialog) {
          dialog.Type(kSecurityName, u"Ours");
          dialog.Ok();
        });
        host.Click(kSecurityAdd);
        EXPECT_EQ(host.Items(kSecurityList), std::vector<std::u16string>{u"Ours"});
        EXPECT_EQ(host.Checked(kSecurityOn), BST_CHECKED);
      }, row.hostOk);
      // The poster's page, left with Cancel (a poster switches the security watermark off).
      std::string posterTitle;
      RunButton(d, ButtonWithId(PageOf(d), 0, 1), [](sheetdriver::Driver&) {}, false, &posterTitle);
      titles.push_back(posterTitle);
      row.sheetOk ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(layout, "5057@17,34+180 5063@17,85+180 0@17,136+180 0@17,187+180 ");
    EXPECT_EQ(titles, (std::vector<std::string>{"Profile", "Security Watermark Package", "Poster"}));
    const bool stored = row.hostOk && row.sheetOk;
    // Chosen there, and switched on: the settings were fitted to it, so the sheet's rules at OK
    // keep it on.
    EXPECT_EQ(SecurityOf(row.printer, r.stored), (stored ? SecurityStored{1, u"Ours"} : SecurityStored{0, u"Confidential 1"}));
  }
}

// The tooltips of the buttons the page knows: the security watermark's button gives its
// description when the cursor comes onto it.
TEST_F(PluginsSheet, TheSecurityButtonsTooltip) {
  machine_ = testmachine::Make(WithSecurityModule());
  storedsettings::Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
  });
  std::u16string tip;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTabTitle));
    HWND button = ButtonWithId(PageOf(d), kSecurityPkgButton);
    ASSERT_NE(button, nullptr);
    RECT place{};
    GetWindowRect(button, &place);
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    SendMessageW(PageOf(d), WM_SETCURSOR, reinterpret_cast<WPARAM>(button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    int found = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, u"tooltips_class32", nullptr); w && tip.empty();
         w = FindWindowExW(nullptr, w, u"tooltips_class32", nullptr)) {
      ++found;
      WCHAR text[260] = {};
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = PageOf(d);
      tool.uId = reinterpret_cast<UINT_PTR>(button);
      tool.lpszText = text;
      SendMessageW(w, TTM_GETTEXTW, 260, reinterpret_cast<LPARAM>(&tool));
      tip = text;
    }
    EXPECT_GT(found, 0) << "the page's tooltip window";
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(platform::Utf16ToUtf8(tip),
            "Prints a background pattern that shows a hidden text, such as Confidential, when the page is copied.");
}

// The page with the four plug-in modules on both printers and in Hebrew, and the security
// watermark's page in the plug-in host over it.
TEST_F(PluginsSheet, PicturesWithTheFourPlugInModules) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
    const char* host;  // the security page in the host, or null
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, "plugins-four-M420DN.png", nullptr},
      {testmachine::kColour, 0x409, "plugins-four-C750MF.png", "plugins-host-security.png"},
      {testmachine::kColour, 0x40D, "plugins-four-C750MF-he.png", "plugins-host-security-he.png"},
  };
  machine_ = testmachine::Make(WithSecurityModule());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    storedsettings::Store(row.printer, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    });
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitleHebrew) || d.Page(kTabTitle));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      if (row.host)
        RunButton(d, ButtonWithId(PageOf(d), kSecurityPkgButton), [&](sheetdriver::Driver& host) {
          EXPECT_EQ(zotest::CompareWithReference(host.Window(), std::string(REFERENCE_DIR) + "/" + row.host), "");
        }, false);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

namespace {

// The colour optimiser's machine: the test plug-in installed for the colour printer, PCL XL
// its language (the optimiser is not offered with PDF).
void ColourOptimiserPrinter(const std::string& machine) {
  ASSERT_EQ(zotest::RunZoadmin(machine, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  InstallRunModule(machine, testmachine::kColour);
}

// Runs the colour optimiser's button and leaves the sheet with OK.
sheetdriver::SheetOutcome RunColourOptimiser(const std::function<void(sheetdriver::Driver&)>& after = {}) {
  return sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTabTitle));
    HWND button = ButtonWithId(PageOf(d), kColourOptimiserButton);
    ASSERT_NE(button, nullptr);
    platform::UserClick(button);
    if (after) after(d);
    d.Ok();
  });
}

}  // namespace

// Help on the page goes to the colour optimiser's help id while it runs, to the page's own
// after it.
TEST_F(PluginsSheet, HelpWhileTheColourOptimiserRunsIsItsOwn) {
  Printer(testmachine::kColour);
  ColourOptimiserPrinter(machine_);
  const std::string log = fs::temp_directory_path() / "plugins-help-run.log";
  setenv("ZO_TEST_RUN_LOG", log.c_str(), 1);
  setenv("ZO_TEST_RUN_HELP", "1", 1);
  std::vector<std::string> contexts;
  platform::SetDebugOutputSink([&](const std::string& line) {
    const size_t at = line.find(" context ");
    if (line.rfind("VZRcQX64: CallBigHelp", 0) == 0 && at != std::string::npos)
      contexts.push_back(line.substr(at + 9, line.find(' ', at + 9) - at - 9));
  });
  const sheetdriver::SheetOutcome r = RunColourOptimiser([&](sheetdriver::Driver& d) {
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.hItemHandle = PageOf(d);
    SendMessageW(PageOf(d), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  });
  platform::SetDebugOutputSink(nullptr);
  unsetenv("ZO_TEST_RUN_HELP");
  unsetenv("ZO_TEST_RUN_LOG");
  fs::remove(log);
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(contexts, (std::vector<std::string>{"5111", "1077"}));
}

// For a user who may not write the printer's data, the colour optimiser's preset comes from
// the user's own colour list when the user has one, from the printer's otherwise; the user's
// list switched off (check value 0) gives the adjustment of a preset in its initial state,
// whatever the printer's list holds.
TEST_F(PluginsSheet, AWriteProtectedUsersColourListComesFirst) {
  struct Row {
    const char* what;
    int userCheck;  // -1: no values of the user's
    const char* adjustment;
  };
  const Row rows[] = {
      {"the user's list", 1, "11/1/45/0.5/6"},
      {"no list of the user's", -1, "11/1/30/0.5/6"},
      {"the user's list switched off", 0, "0/0/0/0/0"},
  };
  const std::string log = fs::temp_directory_path() / "plugins-user-run.log";
  setenv("ZO_TEST_RUN_LOG", log.c_str(), 1);
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Printer(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
      s->ColorAdj = kPresetId;
      s->ColorAdjFlags = (s->ColorAdjFlags & ~0x1Fu) | 1u;
    });
    ColourOptimiserPrinter(machine_);
    StoreColourList(testmachine::kColour, Joined({ColourEntry(1), ColourEntry(kPresetId)}), 2);
    platform::SetCurrentUser(u"Standard user", false);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
      ASSERT_TRUE(pd.IsPrinterDataWriteProtected());
      if (row.userCheck >= 0) {
        std::vector<uint8_t> mine = ColourEntry(kPresetId);
        const int32_t hue = 45;
        std::memcpy(mine.data() + 16, &hue, sizeof hue);
        const uint32_t check = static_cast<uint32_t>(row.userCheck), count = 1;
        ASSERT_TRUE(pd.SetUserValue("JwColorList", mine.data(), REG_BINARY, static_cast<uint32_t>(mine.size())));
        ASSERT_TRUE(pd.SetUserValue("JwColorListLength", &count, REG_DWORD, sizeof count));
        ASSERT_TRUE(pd.SetUserValue("JwColorListCheck", &check, REG_DWORD, sizeof check));
      }
    }
    fs::remove(log);
    const sheetdriver::SheetOutcome r = RunColourOptimiser();
    platform::SetCurrentUser(owner, ownerIsAdministrator);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(Adjustment(r.stored), row.adjustment);
  }
  fs::remove(log);
  unsetenv("ZO_TEST_RUN_LOG");
}

// The colour optimiser's button is usable only while the colour settings give it something to
// do and the security settings are not forced, as the page finds them at its activation (the
// stored settings of each row build on the row before); the
// security watermark package's button, taking the focus, sets that state anew (its page may
// change the colour settings), and Return on it runs its page.
TEST_F(PluginsSheet, TheColourOptimisersButtonFollowsTheSettingsAndTheSecurityButtonsFocus) {
  struct Row {
    const char* what;
    storedsettings::Edit edit;
    bool usable;
  };
  const Row rows[] = {
      {"colour", [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->ColorMode &= ~7u; }, true},
      {"black and white", [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->ColorMode = (s->ColorMode & ~7u) | 2u; }, false},
      {"colour, security settings forced",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
         s->ColorMode &= ~7u;
         const auto lock = SetupUiFlag::LockSecurityEnable;
         WriteField(setup, lock.field, ReadField(setup, lock.field) | lock.mask);
       },
       false},
  };
  machine_ = testmachine::Make(WithSecurityModule());
  InstallRunModule(machine_, testmachine::kColour);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    storedsettings::Store(testmachine::kColour, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      row.edit(dm, s, setup);
    });
    bool usable = !row.usable, again = false;
    std::string title;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTabTitle));
      HWND optimiser = GetDlgItem(PageOf(d), kColourOptimiserButton);
      ASSERT_NE(optimiser, nullptr);
      usable = IsWindowEnabled(optimiser) != 0;
      HWND security = ButtonWithId(PageOf(d), kSecurityPkgButton);
      ASSERT_NE(security, nullptr);
      // A state gone stale is set again when the security button takes the focus.
      EnableWindow(optimiser, usable ? FALSE : TRUE);
      SetFocus(security);
      again = IsWindowEnabled(optimiser) != 0;
      if (row.usable) {
        d.OnNextDialog([&](sheetdriver::Driver& host) {
          title = platform::Utf16ToUtf8(host.Title());
          host.Cancel();
        });
        d.Press(sheetdriver::Key::Return);
      }
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(usable, row.usable);
    EXPECT_EQ(again, row.usable);
    EXPECT_EQ(title, row.usable ? "Security Watermark Package" : "");
  }
}
