// The barcode dialog as a user meets it: the printing preferences of both sample printers opened
// as the Printers folder opens them, the dialog opened over the sheet with what the Job tab
// hands it (its page, the settings record of the DEVMODE the sheet edits, the tab's collection
// and the sheet's panel) and driven through the sheet driver; what it shows of the stored
// barcode word (+480), what the sheet stores after OK and that Cancel stores nothing, the
// profile mark, its layout by language, its pictures, and the barcode a stored job carries in
// its PJL.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "StoredSettings.h"
#include "controlsets/ApiMainControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/barcode/BarcodeDlg.h"
#include "panel/PanelDlg.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "platform/text.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "tabs/frame/SheetState.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

using D = CBarcodeDlg;
using Act = std::function<void(sheetdriver::Driver&)>;

constexpr uint32_t kOn = SettingsBit::BarcodeOn.mask, kAll = SettingsBit::BarcodeEveryPage.mask,
                   kId = SettingsBit::BarcodeWithId.mask, kTurned = SettingsBit::BarcodeTurned.mask;
constexpr uint32_t Pos(uint32_t p) { return p << SettingsBit::BarcodePositionShift; }
constexpr uint32_t Corner(uint32_t c) { return c << SettingsBit::BarcodeCornerShift; }
// Bits of the word above the dialog's ten, which it leaves as they are.
constexpr uint32_t kOthers = 0xA5000C00u;

// The corner list's items in order (their item data 0-3) and the orientation list's (0, 1).
const std::vector<std::u16string> kCornerItems = {u"Top left corner", u"Top right corner", u"Bottom left corner",
                                                  u"Bottom right corner"};
const std::vector<std::u16string> kOrientationItems = {u"Horizontal", u"Vertical"};
constexpr int kOptionControls[] = {D::kFirstPage, D::kAllPages,    D::kWithId,     D::kCornerLabel,
                                   D::kCorner,    D::kOrientationLabel, D::kOrientation};

std::string Name(const char16_t* printer) { return platform::Utf16ToUtf8(printer); }

uint32_t StoredWord(const std::vector<BYTE>& devmode) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
  return s ? s->Setting480 : 0xFFFFFFFFu;
}

RECT Rect(HWND dialog, int id) {
  RECT r{};
  BaseDlg::GetDlgItemClientRect(id, &r, dialog);
  return r;
}

// What the Job tab hands the dialog when its Barcode button is clicked: its page, the settings
// record of the DEVMODE the sheet edits, the tab's collection and the sheet's one panel. Every
// tab of the sheet shares the record, the collection and the panel, so the active tab's serve.
struct Caller {
  HWND page = nullptr;
  DriverSettingsRecord* settings = nullptr;
  CApiCtrlSetCollection* collection = nullptr;
  CPanelDlg* panel = nullptr;
};

Caller CallerOf(sheetdriver::Driver& sheet) {
  Caller c;
  auto* tab = static_cast<CAPIMainControlSet*>(GetPropA(sheet.Window(), CSheetState::kActiveTabProperty));
  if (!tab) return c;
  c.page = sheet.CurrentPageWindow();
  c.collection = tab->GetCollection();
  CApiPrinterData* pd = c.collection ? c.collection->GetPrinterData() : nullptr;
  c.settings = pd ? pd->GetDriverSettings() : nullptr;
  c.panel = static_cast<CPanelDlg*>(GetPropW(sheet.Window(), CPanelDlg::kSheetProperty));
  return c;
}

// Opens the dialog over the sheet as the Job tab does and lets user act on it; DoModal's answer.
INT_PTR OpenOver(sheetdriver::Driver& sheet, const Act& user) {
  const Caller c = CallerOf(sheet);
  EXPECT_NE(c.settings, nullptr) << "no tab on the sheet hands out its settings";
  EXPECT_NE(c.panel, nullptr) << "the sheet has no panel";
  if (!c.settings) return -2;
  D dialog;
  INT_PTR answer = -2;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { answer = dialog.DoModal(c.page, c.settings, c.collection, c.panel); }, user);
  EXPECT_TRUE(run.shown);
  EXPECT_EQ(run.failures, "");
  return answer;
}

class BarcodeDialog : public ::testing::Test {
 protected:
  void SetUp() override { machine_ = testmachine::Make(testmachine::SamplePrinters()); }
  void TearDown() override { platform::SetUserLangId(0x409); }

  // The printer's barcode word and page orientation, with the dialog language the user's or,
  // given, the setup data's override (as the user settings dialog sets it).
  static void Store(const char16_t* printer, uint32_t word, short orientation = DMORIENT_PORTRAIT,
                    uint16_t languageOverride = 0) {
    storedsettings::Store(printer, [=](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      dm->dmOrientation = orientation;
      s->Setting480 = word;
      WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{languageOverride != 0});
      WriteField(setup, SetupField::LanguageOverride, uint32_t{languageOverride});
    });
  }
  static sheetdriver::SheetRequest Preferences(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    return request;
  }

  std::string machine_;
};

// The corner and orientation give the position, and the position and the page's orientation
// the picture; a stored position outside 0-7 shows position 6's picture.
TEST(BarcodePositions, CornerAndOrientationGiveThePositionAndItsPicture) {
  struct Row {
    uint32_t corner, orientation, position;
  };
  const Row rows[] = {{0, 0, 4}, {0, 1, 5}, {1, 0, 3}, {1, 1, 2}, {2, 0, 7}, {2, 1, 6}, {3, 0, 0}, {3, 1, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE("corner " + std::to_string(row.corner) + " orientation " + std::to_string(row.orientation));
    EXPECT_EQ(D::PositionOf(row.corner, row.orientation), row.position);
    EXPECT_EQ(D::PictureOf(row.position, true), 187 + row.position);
    EXPECT_EQ(D::PictureOf(row.position, false), 179 + row.position);
  }
  for (uint32_t position : {8u, 15u}) {
    EXPECT_EQ(D::PictureOf(position, true), 193u);
    EXPECT_EQ(D::PictureOf(position, false), 185u);
  }
}

// The dialog opened over each printer's sheet for a stored word, acted on, closed, and the sheet
// closed: what each control shows, the answer, and the word the printer keeps.
TEST_F(BarcodeDialog, WhatItShowsOfTheStoredWordAndWhatTheSheetStores) {
  enum Close { kOk, kCancel, kCloseBox };
  struct Row {
    const char* name;
    const char16_t* printer;
    uint32_t word;
    // As the dialog opens: the switch, the first-page and all-pages buttons, the identifier's
    // box (BST_...), the lists' selections and whether the options can be used.
    int on, first, all, id, corner, orientation;
    bool options;
    Act act;
    Close close;
    bool sheetOk;
    INT_PTR answer;
    uint32_t stored;
  };
  const auto pick = [](int corner, int orientation) {
    return [=](sheetdriver::Driver& d) {
      d.Select(D::kCorner, corner);
      d.Select(D::kOrientation, orientation);
    };
  };
  const Row rows[] = {
      {"off with every bit clear: the options are disabled, OK keeps the word", testmachine::kMono, kOthers,
       BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 0, 0, false, nullptr, kOk, true, 1, kOthers},
      {"switched on, bottom right across, all pages with the identifier", testmachine::kColour, kOthers, BST_UNCHECKED,
       BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 0, 0, false,
       [&](sheetdriver::Driver& d) {
         d.Click(D::kBarcodeOn);
         for (int id : kOptionControls) EXPECT_TRUE(d.Enabled(id)) << id;
         EXPECT_TRUE(d.Enabled(D::kGroup)) << "the frame is enabled again with the options";
         pick(3, 0)(d);
         d.Click(D::kAllPages);
         d.Click(D::kWithId);
       },
       kOk, true, 1, kOthers | kOn | kAll | kId | Pos(0) | Corner(3)},
      {"top right turned up the page, the orientation changed and the switch turned off: the last corner, "
       "orientation and position stay",
       testmachine::kMono, kOn | kId | Pos(2) | Corner(1) | kTurned, BST_CHECKED, BST_CHECKED, BST_UNCHECKED,
       BST_CHECKED, 1, 1, true,
       [](sheetdriver::Driver& d) {
         d.Select(D::kOrientation, 0);
         d.Click(D::kBarcodeOn);
         for (int id : kOptionControls) EXPECT_FALSE(d.Enabled(id)) << id;
         EXPECT_FALSE(d.Enabled(D::kGroup));
       },
       kOk, true, 1, kId | Pos(3) | Corner(1)},
      {"each corner and orientation picked in turn ends on the last pair's position", testmachine::kColour,
       kOn | kAll | Pos(4), BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, 0, 0, true,
       [&](sheetdriver::Driver& d) {
         pick(2, 1)(d);
         pick(1, 0)(d);
         pick(2, 0)(d);
         d.Click(D::kFirstPage);
       },
       kOk, true, 1, kOn | Pos(7) | Corner(2)},
      {"a stored position its corner and orientation do not give is written back while no list changes",
       testmachine::kMono, kOn | Pos(5) | Corner(3), BST_CHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 3, 0, true,
       [](sheetdriver::Driver& d) {
         d.Click(D::kWithId);
         d.Select(D::kCorner, 3);
       },
       kOk, true, 1, kOn | kId | Pos(5) | Corner(3)},
      {"Space on the switch, which has the focus, turns it on", testmachine::kColour, Pos(6) | Corner(2) | kTurned,
       BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 2, 1, false,
       [](sheetdriver::Driver& d) {
         d.Press(sheetdriver::Key::Space);
         EXPECT_EQ(d.Checked(D::kBarcodeOn), BST_CHECKED);
       },
       kOk, true, 1, kOn | Pos(6) | Corner(2) | kTurned},
      {"Cancel after changes stores nothing", testmachine::kColour, kOthers | kOn | kAll | Pos(4), BST_CHECKED,
       BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, 0, 0, true,
       [&](sheetdriver::Driver& d) {
         d.Click(D::kFirstPage);
         pick(2, 1)(d);
         d.Click(D::kWithId);
       },
       kCancel, true, 0, kOthers | kOn | kAll | Pos(4)},
      {"the close box stores nothing", testmachine::kMono, kOn | Pos(1) | Corner(3) | kTurned, BST_CHECKED,
       BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 3, 1, true,
       [](sheetdriver::Driver& d) { d.Click(D::kBarcodeOn); }, kCloseBox, true, 0,
       kOn | Pos(1) | Corner(3) | kTurned},
      {"OK in the dialog and Cancel on the sheet: the printer keeps its word", testmachine::kColour, Pos(4),
       BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, 0, 0, false,
       [](sheetdriver::Driver& d) { d.Click(D::kBarcodeOn); }, kOk, false, 1, Pos(4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Store(row.printer, row.word);
    INT_PTR answer = -2;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      answer = OpenOver(sheet, [&](sheetdriver::Driver& d) {
        EXPECT_EQ(d.Title(), u"Barcode");
        EXPECT_EQ(d.Items(D::kCorner), kCornerItems);
        EXPECT_EQ(d.Items(D::kOrientation), kOrientationItems);
        EXPECT_EQ(d.Checked(D::kBarcodeOn), row.on);
        EXPECT_EQ(d.Checked(D::kFirstPage), row.first);
        EXPECT_EQ(d.Checked(D::kAllPages), row.all);
        EXPECT_EQ(d.Checked(D::kWithId), row.id);
        EXPECT_EQ(d.Selection(D::kCorner), row.corner);
        EXPECT_EQ(d.Selection(D::kOrientation), row.orientation);
        for (int id : kOptionControls) EXPECT_EQ(d.Enabled(id), row.options) << id;
        EXPECT_EQ(GetFocus(), d.Control(D::kBarcodeOn));
        if (row.act) row.act(d);
        if (row.close == kOk) d.Ok();
        if (row.close == kCancel) d.Cancel();
        if (row.close == kCloseBox) d.Close();
      });
      if (row.sheetOk)
        sheet.Ok();
      else
        sheet.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(answer, row.answer);
    ASSERT_FALSE(r.stored.empty());
    EXPECT_EQ(StoredWord(r.stored), row.stored) << std::hex << StoredWord(r.stored);
  }
}

// Each change the user makes tells the panel that the settings no longer match the applied
// profile (the settings record's bound profile name becomes the panel's "Off"), a list choice
// that keeps its value too; opening and closing without a change does not.
TEST_F(BarcodeDialog, EachChangeMarksTheProfile) {
  struct Row {
    const char* name;
    Act act;
    bool marked;
  };
  const Row rows[] = {
      {"nothing done", nullptr, false},
      {"the switch", [](sheetdriver::Driver& d) { d.Click(D::kBarcodeOn); }, true},
      {"the identifier's box", [](sheetdriver::Driver& d) { d.Click(D::kWithId); }, true},
      {"all pages", [](sheetdriver::Driver& d) { d.Click(D::kAllPages); }, true},
      {"first page, already chosen", [](sheetdriver::Driver& d) { d.Click(D::kFirstPage); }, true},
      {"another corner", [](sheetdriver::Driver& d) { d.Select(D::kCorner, 2); }, true},
      {"the corner already chosen", [](sheetdriver::Driver& d) { d.Select(D::kCorner, 1); }, true},
      {"the orientation already chosen", [](sheetdriver::Driver& d) { d.Select(D::kOrientation, 0); }, true},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    Store(printer, kOn | Pos(3) | Corner(1));
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      const Caller c = CallerOf(sheet);
      ASSERT_NE(c.settings, nullptr);
      char* profile = reinterpret_cast<char*>(FieldBytes(c.settings, kSettingsBoundProfileName));
      for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::memset(profile, 0, sizeof(decltype(kSettingsBoundProfileName)::type));
        std::strcpy(profile, "Saved");
        OpenOver(sheet, [&](sheetdriver::Driver& d) {
          if (row.act) row.act(d);
          d.Cancel();
        });
        EXPECT_STREQ(profile, row.marked ? "Off" : "Saved");
      }
      sheet.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// The dialog laid out by the user's language, against the template's places in that language's
// dialog units: the switch fitted to its text, or changed by a fixed amount in Japanese, Korean
// and Chinese, with 20 pixels more in Japanese and 20 fewer in Lithuanian; a first-page or
// all-pages text of more than 24 characters takes two lines and the room up to 10 pixels before
// the identifier's box, the controls below moving down; the right-to-left form keeps the
// template's places.
TEST_F(BarcodeDialog, TheLayoutFollowsTheLanguage) {
  struct Layout {
    RECT on, first, all, id, picture, corner, ok, group, client;
  };
  // The controls' places in the template (dialog units), and where they are.
  const Layout units{{7, 7, 233, 17},     {15, 32, 95, 42},   {15, 46, 95, 56},   {140, 32, 228, 42},
                     {15, 66, 63, 116},   {75, 77, 225, 0},   {129, 130, 179, 144}, {7, 20, 233, 124},
                     {0, 0, 240, 150}};
  const auto measure = [](HWND w) {
    Layout l{Rect(w, D::kBarcodeOn), Rect(w, D::kFirstPage), Rect(w, D::kAllPages), Rect(w, D::kWithId),
             Rect(w, D::kPicture),   Rect(w, D::kCorner),    Rect(w, IDOK),          Rect(w, D::kGroup), {}};
    GetClientRect(w, &l.client);
    return l;
  };
  const auto inPixels = [](HWND w, Layout l) {
    for (RECT* r : {&l.on, &l.first, &l.all, &l.id, &l.picture, &l.corner, &l.ok, &l.group, &l.client})
      MapDialogRect(w, r);
    return l;
  };
  const auto width = [](const RECT& r) { return r.right - r.left; };
  const auto height = [](const RECT& r) { return r.bottom - r.top; };
  struct Row {
    const char* name;
    LANGID language, languageOverride;
    int onChange;  // the switch's width against the template's; kMeasured: fitted to its text
    bool firstLong, allLong, mirrored;
  };
  constexpr int kMeasured = 1000;
  const Row rows[] = {
      {"English", 0x0409, 0, kMeasured, false, false, false},
      {"Japanese", 0x0411, 0, -173 + 20, false, false, false},
      {"Korean", 0x0412, 0, -235, false, false, false},
      {"Simplified Chinese", 0x0804, 0, -245, false, false, false},
      {"Traditional Chinese", 0x0404, 0, -245, false, false, false},
      {"Lithuanian, chosen over English (its texts English)", 0x0409, 0x0427, kMeasured, false, false, false},
      {"German: a long first-page text", 0x0407, 0, kMeasured, true, false, false},
      {"French: a long all-pages text", 0x040C, 0, kMeasured, false, true, false},
      {"Hebrew: the right-to-left form as the template has it", 0x040D, 0, 0, false, false, true},
      {"Arabic: the right-to-left form", 0x0401, 0, 0, false, false, true},
      {"Farsi, chosen over English: the right-to-left form", 0x0409, 0x0429, 0, false, false, true},
  };
  int englishSwitch = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Store(testmachine::kColour, kOn | Pos(0) | Corner(3), DMORIENT_PORTRAIT, row.languageOverride);
    platform::SetUserLangId(row.language);
    Layout l{}, t{};
    bool mirrored = false;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      OpenOver(sheet, [&](sheetdriver::Driver& d) {
        l = measure(d.Window());
        t = inPixels(d.Window(), units);
        mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        d.Cancel();
      });
      sheet.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(mirrored, row.mirrored);
    // A row's height as the dialog's font makes it: the identifier's box is never grown.
    const int rowHeight = height(l.id);
    // From the first-page button's right edge to 10 pixels before the identifier's box.
    const int widen = t.id.left - 10 - t.first.right;
    const int down = row.firstLong ? rowHeight / 2 : 0;
    if (row.onChange == kMeasured) {
      EXPECT_GT(width(l.on), 0);
      EXPECT_LT(width(l.on), width(t.on)) << "the switch fits its text";
      if (row.language == 0x0409 && !row.languageOverride) englishSwitch = width(l.on);
      if (row.languageOverride == 0x0427) {
        EXPECT_EQ(width(l.on), englishSwitch - 20);
      }
    } else {
      EXPECT_EQ(width(l.on), width(t.on) + row.onChange);
    }
    EXPECT_EQ(height(l.first), row.firstLong ? 2 * rowHeight : rowHeight);
    EXPECT_EQ(width(l.first), width(t.first) + (row.firstLong ? widen : 0));
    EXPECT_EQ(l.id.top, t.id.top + (row.firstLong ? rowHeight / 4 : 0));
    EXPECT_EQ(l.all.top, t.all.top + down);
    EXPECT_EQ(height(l.all), row.allLong ? 2 * rowHeight : rowHeight);
    EXPECT_EQ(width(l.all), width(t.all) + (row.allLong ? widen : 0));
    EXPECT_EQ(l.picture.top, t.picture.top + down + (row.allLong ? rowHeight / 2 : 0));
    EXPECT_EQ(l.corner.top, t.corner.top + down);
    EXPECT_EQ(l.ok.top, t.ok.top + down);
    EXPECT_EQ(l.group.bottom, t.group.bottom + down);
    EXPECT_EQ(height(l.client), height(t.client) + down);
  }
}

// The dialog over the sheet as the user sees it: on each printer in English (a portrait page
// on the black-and-white printer, a landscape one on the colour printer), in Hebrew, right to
// left, the page's corner kept as the list names it, and in German, whose first-page text
// takes two lines; the picture shows the position on the page, and none with the switch off.
TEST_F(BarcodeDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    short orientation;
    uint32_t word;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, DMORIENT_PORTRAIT, kOn | Pos(2) | Corner(1) | kTurned, "barcode-mono.png"},
      {testmachine::kColour, 0x409, DMORIENT_LANDSCAPE, kOn | kAll | kId | Pos(7) | Corner(2), "barcode-colour.png"},
      {testmachine::kColour, 0x409, DMORIENT_PORTRAIT, Pos(7) | Corner(2), "barcode-colour-off.png"},
      {testmachine::kColour, 0x40D, DMORIENT_PORTRAIT, kOn | Pos(0) | Corner(3), "barcode-colour-he.png"},
      {testmachine::kMono, 0x407, DMORIENT_PORTRAIT, kOn | kAll | Pos(5) | Corner(0) | kTurned, "barcode-mono-de.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Store(row.printer, row.word, row.orientation);
    platform::SetUserLangId(row.language);
    std::string compared = "not compared";
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      OpenOver(sheet, [&](sheetdriver::Driver& d) {
        compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
        d.Cancel();
      });
      sheet.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(compared, "");
  }
}

// The resource module hears the dialog's numbers: the re-layout of 365 before it shows, and 365
// with the control's number for F1 on a control and for a right click.
TEST_F(BarcodeDialog, TheResourceModuleHearsItsNumbers) {
  std::mutex lock;
  std::vector<std::string> calls;
  platform::SetDebugOutputSink([&](const std::string& line) {
    std::lock_guard<std::mutex> g(lock);
    if (line.rfind("VZRcQX64: ", 0) == 0) calls.push_back(line.substr(10));
  });
  const auto hex = [](const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return std::string(text);
  };
  Store(testmachine::kColour, kOn | Pos(3) | Corner(1));
  std::vector<std::string> seen, expected;
  const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& sheet) {
    ASSERT_TRUE(sheet.Page(0));
    {
      std::lock_guard<std::mutex> g(lock);
      calls.clear();
    }
    OpenOver(sheet, [&](sheetdriver::Driver& d) {
      d.ContextHelp(D::kCorner);
      d.RightClick(D::kWithId);
      expected = {"ReLayOutDlg_Controls window " + hex(d.Window()) + " dialog 365 with collection",
                  "CallBigHelp item " + hex(d.Control(D::kCorner)) + " context 365 control 1128 with collection",
                  "CallSmallHelp window " + hex(d.Control(D::kWithId)) + " help 365 with collection"};
      {
        std::lock_guard<std::mutex> g(lock);
        seen = calls;
      }
      d.Cancel();
    });
    sheet.Cancel();
  });
  platform::SetDebugOutputSink(nullptr);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(seen, expected);
}

// Opening the dialog reads no stored value twice.
TEST_F(BarcodeDialog, OpeningReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    Store(printer, kOn | Pos(3) | Corner(1));
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      platform::StartStoreReadLog();
      OpenOver(sheet, [&](sheetdriver::Driver& d) {
        reads = platform::StoreReadLog();
        d.Cancel();
      });
      (void)platform::StopStoreReadLog();
      sheet.Cancel();
    });
    ASSERT_EQ(r.why, "");
    for (const platform::StoreRead& read : reads)
      EXPECT_EQ(read.count, 1u) << std::string(read.name.begin(), read.name.end());
  }
}

// The barcode chosen in the dialog reaches a stored job: on the colour printer with its hard
// disk and job retention (its model word at +206 with the retention bit), a job kept at the
// printer carries the barcode's PJL lines, the position turned by a quarter for a landscape
// page and raised by 128 with the identifier.
TEST_F(BarcodeDialog, TheChosenBarcodeReachesThePrintedJob) {
  const std::string model = zotest::ReadHostFile(zotest::DriverDirectory(machine_) + "/C750MF.MDX");
  // The model record's flag words A, B and C (+190) and the two after them (+202, +206).
  const uint32_t flags[] = {0x0000090D, 0x04100000, 0x80900000, 0, 0};
  std::string was;
  for (uint32_t f : flags)
    for (int k = 0; k < 4; ++k) was += static_cast<char>((f >> (8 * k)) & 0xFF);
  std::string now = was;
  now[16] = static_cast<char>(modelrec::ModelBit::JobRetention.mask);
  ASSERT_EQ(testmachine::EditModelBytes(machine_, testmachine::kColour, was, now), "");
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  struct Row {
    const char* name;
    short orientation;
    Act act;
    std::string lines;
  };
  const Row rows[] = {
      {"portrait, all pages, bottom right up the page with the identifier", DMORIENT_PORTRAIT,
       [](sheetdriver::Driver& d) {
         d.Click(D::kBarcodeOn);
         d.Click(D::kAllPages);
         d.Click(D::kWithId);
         d.Select(D::kCorner, 3);
         d.Select(D::kOrientation, 1);
       },
       "@PJL SET ZBARCODEOUTPUT=ALL\r\n@PJL SET ZBARCODEPOSITION=129\r\n"},
      {"landscape, the first page, top right across", DMORIENT_LANDSCAPE,
       [](sheetdriver::Driver& d) {
         d.Click(D::kBarcodeOn);
         d.Select(D::kCorner, 1);
       },
       "@PJL SET ZBARCODEOUTPUT=FIRST\r\n@PJL SET ZBARCODEPOSITION=5\r\n"},
      {"no barcode", DMORIENT_PORTRAIT, nullptr, "@PJL SET ZBARCODEOUTPUT=OFF\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    storedsettings::Store(testmachine::kColour, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      dm->dmOrientation = row.orientation;
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::StorageDevice.mask);
      WriteField(s, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn.mask | 6u);
      s->Setting480 = 0;
    });
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& sheet) {
      ASSERT_TRUE(sheet.Page(0));
      OpenOver(sheet, [&](sheetdriver::Driver& d) {
        if (row.act) row.act(d);
        d.Ok();
      });
      sheet.Ok();
    });
    ASSERT_EQ(r.why, "");
    ASSERT_EQ(r.failures, "");
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    const printhost::PrintResult printed =
        printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
    ASSERT_EQ(printed.pages, 1u);
    const std::string job = zotest::ReadHostFile(machine_ + "/root/out/C750MF.prn");
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job, &read), "");
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    EXPECT_NE(read.before.find("@PJL SET HOLD=ZPERMANENT\r\n@PJL SET HOLDTYPE=PUBLIC \r\n" + row.lines),
              std::string::npos)
        << read.before;
  }
}

}  // namespace
