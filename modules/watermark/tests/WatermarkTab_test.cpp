// The Watermark page on printing preferences of both sample printers, opened as the printing
// system opens it and driven through the sheet driver as a user drives it: the page among the
// sheet's pages, its controls from the stored settings, a watermark chosen, made, edited and
// deleted through the properties dialog, what OK stores (the record and the list) and Cancel
// does not, the dialog's boxes, arrows, lists and preview drags, and the pictures of the page
// and the dialog in English and Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceSheetSupport.h"
#include "dialog/WatermarkPropertiesDlg.h"
#include "fskit/WMSettings.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "printerdata/LoadedLibraryCache.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"
#include "StoredSettings.h"
#include "sheetdriver.h"
#include "tab/WatermarkTab.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "win/window.h"
#include "zotest.h"

namespace wb = watermarkblock;

namespace {

using Tab = CApiControlSetWatermark;
using Dlg = CWatermarkPropertiesDlg;

sheetdriver::SheetRequest Preferences(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.kind = sheetdriver::SheetKind::Document;
  return request;
}

std::string Name(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The watermark record of a DEVMODE the sheet left.
struct Stored {
  int32_t enabled = -1, selection = -1, entryIndex = -1, cover = -1;
  std::u16string name, text;
  std::string face, pages;
  uint32_t colour = 0;
  int16_t size = 0, x = 0, y = 0, angle = 0, lines = 0;
  uint8_t centred = 0, diagonal = 0;
};

Stored Read(const char16_t* printer, std::vector<BYTE> devmode) {
  Stored s;
  if (devmode.empty()) return s;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const auto* r = reinterpret_cast<const uint8_t*>(
      pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(devmode.data()), wb::kId, wb::kSubId));
  EXPECT_NE(r, nullptr);
  if (!r) return s;
  uint8_t* m = const_cast<uint8_t*>(r);
  s.enabled = ReadField(r, wb::Enabled);
  s.selection = ReadField(r, wb::PageSelection);
  s.entryIndex = ReadField(r, wb::EntryIndex);
  s.cover = ReadField(r, wb::PrintOnCover);
  s.name = reinterpret_cast<const char16_t*>(FieldBytes(m, wb::Name));
  s.text = reinterpret_cast<const char16_t*>(FieldBytes(m, wb::Text));
  s.face = FieldText(m, wb::FaceName);
  s.pages = std::string(FieldText(m, wb::PageRange), strnlen(FieldText(m, wb::PageRange), 40));
  s.colour = ReadField(r, wb::Colour);
  s.size = ReadField(r, wb::FontSize);
  s.x = ReadField(r, wb::PositionX);
  s.y = ReadField(r, wb::PositionY);
  s.angle = ReadField(r, wb::Angle);
  s.lines = ReadField(r, wb::TextCount);
  s.centred = ReadField(r, wb::Centred);
  s.diagonal = ReadField(r, wb::Diagonal);
  return s;
}

// The printer's watermark list as it is stored.
std::vector<WatermarkRecord> StoredList(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  CWMarkLinkFromToReg link(&pd, pd.GetDriverSettings(), nullptr);
  link.LoadList();
  std::vector<WatermarkRecord> out;
  for (int i = 0; i < link.GetCount(); ++i) out.push_back(link.GetAt(i)->record);
  return out;
}

std::u16string NameOf(const WatermarkRecord& r) { return reinterpret_cast<const char16_t*>(r.szName); }

// A click at a point of a control's upper or lower half, as a user clicks an arrow of an
// up-down control.
void ClickArrow(sheetdriver::Driver& d, int id, bool up) {
  HWND control = d.Control(id);
  ASSERT_NE(control, nullptr);
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
  const POINT p{(r.left + r.right) / 2, up ? r.top + 2 : r.bottom - 3};
  d.Drag(p, p);
}

// The preview's rectangle in the dialog's client coordinates.
RECT PreviewOf(sheetdriver::Driver& d) {
  RECT r{};
  GetWindowRect(d.Control(Dlg::kPreview), &r);
  MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Shows the Watermark page whatever its title in the sheet's language: coming from the last
// page, the first with an Add button. Its Add button, or null.
HWND WatermarkPage(sheetdriver::Driver& d) {
  for (int i = static_cast<int>(d.PageTitles().size()) - 1; i >= 0; --i) {
    if (!d.Page(i)) continue;
    HWND add = d.Control(CApiControlSetWatermark::kAdd);
    if (add && GetDlgItem(GetParent(add), CApiControlSetWatermark::kList)) return add;
  }
  return nullptr;
}

class WatermarkTab : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x0409);
  }
  void TearDown() override { platform::SetMessageBoxResponder({}); }
};

TEST_F(WatermarkTab, ThePageFromTheStoredSettings) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    std::vector<std::u16string> titles, items;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      titles = d.PageTitles();
      ASSERT_TRUE(d.Page(u"Watermark"));
      items = d.Items(Tab::kList);
      EXPECT_EQ(d.Selection(Tab::kList), 0) << "no watermark";
      EXPECT_TRUE(d.Enabled(Tab::kAdd));
      EXPECT_FALSE(d.Enabled(Tab::kEdit));
      EXPECT_FALSE(d.Enabled(Tab::kDelete));
      for (int id : {Tab::kAllPages, Tab::kFirstPage, Tab::kAllButFirst, Tab::kListedPages, Tab::kPageList})
        EXPECT_FALSE(d.Enabled(id)) << id;
      EXPECT_EQ(d.Checked(Tab::kAllPages), BST_CHECKED);
      EXPECT_FALSE(d.Visible(Tab::kRestore)) << "only an application's sheet restores the default";
      EXPECT_EQ(d.Text(Tab::kAdd), u"&Add...");
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_NE(std::find(titles.begin(), titles.end(), u"Watermark"), titles.end());
    const std::vector<std::u16string> expected = {u"[None]", u"Confidential 1", u"Confidential 2", u"Draft",
                                                  u"Sample"};
    EXPECT_EQ(items, expected);
  }
}

// A predefined entry chosen with each page selection: OK stores it with the entry's drawing
// values, Cancel stores nothing.
TEST_F(WatermarkTab, ChoosingStoresTheRecordAfterOkOnly) {
  struct Row {
    int item;
    int radio;
    const char16_t* pages;
    bool ok;
    Stored expected;
  };
  Stored confidential;
  confidential.enabled = 1, confidential.selection = 1, confidential.entryIndex = 0;
  confidential.name = u"Confidential 1", confidential.text = u"Confidential";
  Stored draft = confidential;
  draft.selection = 3, draft.entryIndex = 2, draft.name = u"Draft", draft.text = u"Draft", draft.pages = "1,3,5-12";
  Stored none;
  none.enabled = 0, none.selection = 0, none.entryIndex = 0;
  const Row rows[] = {
      {1, Tab::kFirstPage, nullptr, true, confidential},
      {3, Tab::kListedPages, u"1,3,5-12", true, draft},
      {3, Tab::kListedPages, u"1,3", false, none},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + " item " + std::to_string(row.item) + (row.ok ? " OK" : " Cancel"));
      testmachine::Make(testmachine::SamplePrinters());
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Watermark"));
        ASSERT_TRUE(d.Select(Tab::kList, row.item));
        EXPECT_TRUE(d.Enabled(Tab::kFirstPage)) << "the page selection follows the watermark";
        EXPECT_FALSE(d.Enabled(Tab::kDelete)) << "a predefined entry cannot be deleted";
        EXPECT_TRUE(d.Enabled(Tab::kEdit));
        d.Click(row.radio);
        if (row.pages) {
          EXPECT_TRUE(d.Enabled(Tab::kPageList));
          d.Type(Tab::kPageList, row.pages);
          d.Type(Tab::kPageList, u"x", false);
          EXPECT_EQ(d.Text(Tab::kPageList), row.pages) << "a letter is refused as it is typed";
        }
        row.ok ? d.Ok() : d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      const Stored s = Read(printer, r.stored);
      EXPECT_EQ(s.enabled, row.expected.enabled);
      EXPECT_EQ(s.selection, row.expected.selection);
      EXPECT_EQ(s.entryIndex, row.expected.entryIndex);
      if (row.expected.enabled == 1) {
        EXPECT_EQ(s.name, row.expected.name);
        EXPECT_EQ(s.text, row.expected.text);
        EXPECT_EQ(s.pages, row.expected.pages);
        EXPECT_GT(s.size, 0);
        EXPECT_EQ(s.lines, 1);
      }
    }
}

// Leaving the page with listed pages that end in a comma keeps the page with message 520.
TEST_F(WatermarkTab, AnUnfinishedPageListKeepsThePage) {
  std::vector<std::u16string> boxes;
  platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    const int page = d.CurrentPage();
    d.Select(Tab::kList, 1);
    d.Click(Tab::kListedPages);
    d.Type(Tab::kPageList, u"1,3,");
    const int other = page == 0 ? 1 : 0;
    EXPECT_FALSE(d.Page(other));
    EXPECT_EQ(d.CurrentPage(), page);
    d.Type(Tab::kPageList, u"1,3");
    EXPECT_TRUE(d.Page(other));
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(u"page list"), std::u16string::npos);
}

// A page list the typing check refuses ("0", which the settings API takes) comes in with the
// application's settings: the page shows it as it came, and a list typed over it is taken.
TEST_F(WatermarkTab, ARefusedStoredPageListIsShownAndCanBeTypedOver) {
  const sheetdriver::SheetOutcome first = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    d.Select(Tab::kList, 1);
    d.Click(Tab::kListedPages);
    d.Type(Tab::kPageList, u"1");
    d.Ok();
  });
  ASSERT_EQ(first.why, "");
  ASSERT_EQ(Read(testmachine::kMono, first.output).pages, "1");
  std::vector<BYTE> devmode = first.output;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    auto* r = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(
        pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(devmode.data()), wb::kId, wb::kSubId)));
    ASSERT_NE(r, nullptr);
    FieldText(r, wb::PageRange)[0] = '0';
  }
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;
  request.devmodeIn = devmode;
  std::u16string shown;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    shown = d.Text(Tab::kPageList);
    d.Type(Tab::kPageList, u"2");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(shown, u"0");
  EXPECT_EQ(Read(testmachine::kMono, r.output).pages, "2");
}

// Add: the dialog opens with the defaults; the new entry is appended, chosen and stored in the
// list; Edit changes it in place; Delete removes it and turns the watermark off.
TEST_F(WatermarkTab, AddEditAndDeleteAnEntry) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    testmachine::Make(testmachine::SamplePrinters());
    std::vector<std::u16string> boxes;
    platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
      boxes.push_back(text);
      return IDYES;
    });
    std::u16string shownAfterAdd;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        EXPECT_EQ(dlg.Title(), u"Add Watermark");
        EXPECT_EQ(dlg.Text(Dlg::kName), u"Copy");
        EXPECT_EQ(dlg.Text(Dlg::kText), u"Copy");
        EXPECT_EQ(dlg.Text(Dlg::kSize), u"150");
        EXPECT_EQ(dlg.Checked(Dlg::kCentred), BST_CHECKED);
        EXPECT_EQ(dlg.Checked(Dlg::kDiagonal), BST_CHECKED);
        EXPECT_FALSE(dlg.Enabled(Dlg::kX));
        EXPECT_FALSE(dlg.Enabled(Dlg::kAngle));
        // A predefined name is refused: the dialog opens again.
        dlg.Type(Dlg::kName, u"Draft");
        dlg.OnNextDialog([&](sheetdriver::Driver& again) {
          EXPECT_EQ(again.Title(), u"Edit Watermark");
          again.Type(Dlg::kName, u"Plan B");
          again.Type(Dlg::kText, u"PLAN");
          again.Ok();
        });
        dlg.Ok();
      });
      d.Click(Tab::kAdd);
      shownAfterAdd = d.SelectionText(Tab::kList);
      EXPECT_TRUE(d.Enabled(Tab::kDelete));
      EXPECT_TRUE(d.Enabled(Tab::kFirstPage));
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        EXPECT_EQ(dlg.Text(Dlg::kName), u"Plan B");
        EXPECT_TRUE(dlg.Enabled(Dlg::kName));
        dlg.Type(Dlg::kText, u"PLAN C");
        dlg.Ok();
      });
      d.Click(Tab::kEdit);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(shownAfterAdd, u"Plan B");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"predefined"), std::u16string::npos);
    const Stored s = Read(printer, r.stored);
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.name, u"Plan B");
    EXPECT_EQ(s.entryIndex, 4);
    EXPECT_EQ(s.text, u"PLAN C");
    EXPECT_EQ(s.size, 150);
    EXPECT_EQ(s.centred, 1);
    EXPECT_EQ(s.diagonal, 1);
    std::vector<WatermarkRecord> list = StoredList(printer);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(NameOf(list[4]), u"Plan B");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(list[4].szText)), u"PLAN C");

    // Delete, asked and answered Yes: the list shrinks and the watermark is off.
    boxes.clear();
    const sheetdriver::SheetOutcome del = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Watermark"));
      EXPECT_EQ(d.SelectionText(Tab::kList), u"Plan B");
      d.Click(Tab::kDelete);
      EXPECT_EQ(d.Selection(Tab::kList), 0);
      EXPECT_FALSE(d.Enabled(Tab::kFirstPage));
      d.Ok();
    });
    ASSERT_EQ(del.why, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Read(printer, del.stored).enabled, 0);
    EXPECT_EQ(StoredList(printer).size(), 4u);
  }
}

// Cancel in the dialog leaves the entry and the list as they were.
TEST_F(WatermarkTab, CancelInTheDialogChangesNothing) {
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    d.Select(Tab::kList, 3);
    d.OnNextDialog([&](sheetdriver::Driver& dlg) {
      EXPECT_FALSE(dlg.Enabled(Dlg::kName)) << "a predefined entry keeps its name";
      EXPECT_FALSE(dlg.Enabled(Dlg::kText));
      dlg.Type(Dlg::kSize, u"40");
      dlg.Cancel();
    });
    d.Click(Tab::kEdit);
    d.OnNextDialog([&](sheetdriver::Driver& dlg) { dlg.Cancel(); });
    d.Click(Tab::kAdd);
    EXPECT_EQ(d.Items(Tab::kList).size(), 5u);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_NE(Read(testmachine::kColour, r.stored).size, 40);
  EXPECT_EQ(StoredList(testmachine::kColour).size(), 4u);
}

// The dialog's boxes, arrows and lists, one user's session, and what OK leaves in the record.
TEST_F(WatermarkTab, TheDialogsBoxesArrowsAndLists) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    testmachine::Make(testmachine::SamplePrinters());
    std::vector<std::u16string> boxes;
    platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    platform::SetColorDialogResponder([](COLORREF) { return RGB(0, 128, 255); });
    const bool colour = std::u16string(printer) == testmachine::kColour;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        // Size: out-of-range numbers become the bounds as they are typed.
        dlg.Type(Dlg::kSize, u"0");
        EXPECT_EQ(dlg.Text(Dlg::kSize), u"1");
        dlg.Type(Dlg::kSize, u"301");
        EXPECT_EQ(dlg.Text(Dlg::kSize), u"300");
        dlg.Type(Dlg::kSize, u"23");
        ClickArrow(dlg, Dlg::kSizeArrows, true);
        EXPECT_EQ(dlg.Text(Dlg::kSize), u"24") << "a single step";
        // Offsets: choosing them frees the boxes; a letter is refused, a minus alone is 0.
        dlg.Click(Dlg::kOffsets);
        EXPECT_TRUE(dlg.Enabled(Dlg::kX));
        EXPECT_TRUE(dlg.Enabled(Dlg::kAnchored) == false) << "the diagonal still holds the anchor";
        dlg.Type(Dlg::kX, u"-");
        dlg.Type(Dlg::kX, u"12");
        dlg.Type(Dlg::kX, u"a", false);
        EXPECT_EQ(dlg.Text(Dlg::kX), u"12");
        dlg.Type(Dlg::kY, u"-200");
        EXPECT_EQ(dlg.Text(Dlg::kY), u"-150");
        dlg.Type(Dlg::kY, u"-20");
        // Angle: given, typed with a fraction, clamped.
        dlg.Click(Dlg::kGivenAngle);
        EXPECT_TRUE(dlg.Enabled(Dlg::kAngle));
        dlg.Type(Dlg::kAngle, u"12.5");
        dlg.Type(Dlg::kAngle, u"400");
        EXPECT_EQ(dlg.Text(Dlg::kAngle), u"360");
        dlg.Type(Dlg::kAngle, u"30");
        ClickArrow(dlg, Dlg::kAngleArrows, false);
        EXPECT_EQ(dlg.Text(Dlg::kAngle), u"29");
        // Lines: spacing is free only with more than one line.
        EXPECT_FALSE(dlg.Enabled(Dlg::kSpacing));
        ClickArrow(dlg, Dlg::kLineArrows, true);
        EXPECT_EQ(dlg.Text(Dlg::kLines), u"2");
        EXPECT_TRUE(dlg.Enabled(Dlg::kSpacing));
        // The lists: style, face, colour (greys without colour).
        const std::vector<std::u16string> colours = dlg.Items(Dlg::kColour);
        ASSERT_FALSE(colours.empty());
        EXPECT_EQ(colours.size(), colour ? 9u : 10u);
        EXPECT_EQ(dlg.Visible(Dlg::kCustom), colour);
        dlg.SelectText(Dlg::kStyle, u"Bold Italic");
        dlg.Select(Dlg::kColour, colour ? 8 : 2);
        if (colour) {
          EXPECT_TRUE(dlg.Enabled(Dlg::kCustom));
          dlg.Click(Dlg::kCustom);
        }
        const std::vector<std::u16string> faces = dlg.Items(Dlg::kFace);
        EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
        EXPECT_TRUE(dlg.SelectText(Dlg::kFace, u"Liberation Serif"));
        // A blank name is refused with its message and the dialog stays.
        dlg.Type(Dlg::kName, u"   ");
        dlg.Ok();
        EXPECT_TRUE(dlg.Open());
        dlg.Type(Dlg::kName, u"Mine");
        dlg.Ok();
      });
      d.Click(Tab::kAdd);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Type a name for the watermark.");
    const Stored s = Read(printer, r.stored);
    EXPECT_EQ(s.name, u"Mine");
    EXPECT_EQ(s.size, 24);
    EXPECT_EQ(s.centred, 0);
    EXPECT_EQ(s.x, 12);
    EXPECT_EQ(s.y, -20);
    EXPECT_EQ(s.diagonal, 0);
    EXPECT_EQ(s.angle, 29);
    EXPECT_EQ(s.lines, 2);
    EXPECT_EQ(s.face, "Liberation Serif");
    EXPECT_EQ(s.colour, colour ? RGB(0, 128, 255) : 0xB3B3B3u);
    const std::vector<WatermarkRecord> list = StoredList(printer);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[4].nStyle, 6);
  }
  platform::SetColorDialogResponder({});
}

// The black-and-white lock through the whole sheet on both printers: what the colour list
// offers, the colour a new entry keeps after OK and the colour mode the sheet stores.
TEST_F(WatermarkTab, TheBlackAndWhiteLockAndTheColourList) {
  namespace SB = SettingsBit;
  struct Row {
    const char* name;
    const char16_t* printer;
    bool locked, lifted;
    uint16_t mode;
    // What the dialog shows and OK stores.
    size_t items;
    bool custom;
    const char16_t* chosen;
    COLORREF colour;
    uint16_t storedMode;
  };
  const Row rows[] = {
      {"colour locked", testmachine::kColour, true, false, 0, 10, false, u"Gray 70%", 0x4D4D4D, 2},
      {"colour lock lifted", testmachine::kColour, true, true, 0, 9, true, u"Black", 0x000000, 0},
      {"mono locked", testmachine::kMono, true, false, 0, 10, false, u"Gray 70%", 0x4D4D4D, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(testmachine::SamplePrinters());
    storedsettings::Store(row.printer, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      const uint32_t flags = ReadField(setup, SetupUiFlag::MonochromeLock.field);
      WriteField(setup, SetupUiFlag::MonochromeLock.field,
                 row.locked ? flags | SetupUiFlag::MonochromeLock.mask : flags & ~SetupUiFlag::MonochromeLock.mask);
      WriteField(reinterpret_cast<DriverSettingsRecord*>(s), kSettingsColourLockLifted, uint8_t{row.lifted});
      s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SB::ColourModeMask) | row.mode);
    });
    size_t items = 0;
    bool custom = false;
    std::u16string chosen;
    LONG colourLeft = 0, faceLeft = -1;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        items = dlg.Items(Dlg::kColour).size();
        custom = dlg.Visible(Dlg::kCustom);
        chosen = dlg.SelectionText(Dlg::kColour);
        RECT face{}, colour{};
        GetWindowRect(dlg.Control(Dlg::kFace), &face);
        GetWindowRect(dlg.Control(Dlg::kColour), &colour);
        faceLeft = face.left, colourLeft = colour.left;
        dlg.Ok();
      });
      d.Click(Tab::kAdd);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(items, row.items);
    EXPECT_EQ(custom, row.custom);
    EXPECT_EQ(chosen, row.chosen);
    if (!row.custom) EXPECT_EQ(colourLeft, faceLeft) << "the colour list takes the font list's place";
    EXPECT_EQ(Read(row.printer, r.stored).colour, row.colour);
    const auto* s = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(r.stored));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ColorMode & SB::ColourModeMask, row.storedMode);
  }
}

// The dialog on its own over a document's settings as they come (the sheet already holds the
// colour mode to the lock; the dialog must not rely on it): the colour list, the new entry's
// colour and the document's colour settings after OK or Cancel, by lock, colour mode and
// printer.
class WatermarkDialogColours : public WatermarkTab {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
};

TEST_F(WatermarkDialogColours, TheListAndTheSettingsByLockAndColourMode) {
  namespace SB = SettingsBit;
  constexpr uint32_t kCorrection = SB::CorrectionSystem.mask | SB::CorrectionOff.mask;
  constexpr uint16_t kFlags = SB::ColourOptionGrey.mask | SB::ColourOption11.mask | SB::ColourOptionGloss.mask;
  struct Row {
    const char* name;
    const char16_t* printer;
    bool locked, lifted;
    uint16_t mode, flags;
    bool ok;
    // What the dialog shows, the entry it gives and the settings it leaves.
    size_t items;
    bool custom;
    const char16_t* chosen;
    COLORREF colour;
    bool forced;
  };
  const Row rows[] = {
      {"colour", testmachine::kColour, false, false, 0, kFlags, true, 9, true, u"Black", 0x000000, false},
      {"colour locked", testmachine::kColour, true, false, 0, kFlags, true, 10, false, u"Gray 70%", 0x4D4D4D, true},
      {"colour locked, Cancel", testmachine::kColour, true, false, 0, kFlags, false, 10, false, u"Gray 70%", 0, true},
      {"colour lock lifted", testmachine::kColour, true, true, 0, kFlags, true, 9, true, u"Black", 0x000000, false},
      {"colour black and white", testmachine::kColour, false, false, 2, kFlags, true, 10, false, u"Gray 70%", 0x4D4D4D,
       false},
      {"colour two colours, mono option", testmachine::kColour, false, false, 3,
       static_cast<uint16_t>(kFlags | SB::ColourOptionMono.mask), true, 10, false, u"Gray 70%", 0x4D4D4D, false},
      {"colour two colours", testmachine::kColour, false, false, 3, kFlags, true, 9, true, u"Black", 0x000000, false},
      {"mono locked", testmachine::kMono, true, false, 0, kFlags, true, 10, false, u"Gray 70%", 0x4D4D4D, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, row.printer, kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    DriverSettingsRecord* settings = pd.GetDriverSettings();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(settings, nullptr);
    const uint32_t ui = ReadField(setup, SetupUiFlag::MonochromeLock.field);
    WriteField(setup, SetupUiFlag::MonochromeLock.field,
               row.locked ? ui | SetupUiFlag::MonochromeLock.mask : ui & ~SetupUiFlag::MonochromeLock.mask);
    WriteField(settings, kSettingsColourLockLifted, uint8_t{row.lifted});
    WriteField(settings, SETTINGS_FIELD(ColorMode), row.mode);
    WriteField(settings, SETTINGS_FIELD(ColorCorrect), kCorrection);
    WriteField(settings, SETTINGS_FIELD(ColorCorrectExtra), SB::ColourMatchPreset.mask);
    WriteField(settings, SETTINGS_FIELD(ColorFlags), row.flags);
    CCtrlSetCollectionBase collection;
    collection.SetPrinterData(&pd);
    CWMSettings* entry = nullptr;
    size_t items = 0;
    bool custom = true;
    std::u16string chosen;
    {
      Dlg dialog(&pd, &collection, nullptr, nullptr, 0, nullptr, pd.GetDevMode(), settings, &entry);
      const sheetdriver::DialogOutcome run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(); },
                                                                    [&](sheetdriver::Driver& d) {
                                                                      items = d.Items(Dlg::kColour).size();
                                                                      custom = d.Visible(Dlg::kCustom);
                                                                      chosen = d.SelectionText(Dlg::kColour);
                                                                      row.ok ? d.Ok() : d.Cancel();
                                                                    });
      EXPECT_EQ(run.failures, "");
    }
    EXPECT_EQ(items, row.items);
    EXPECT_EQ(custom, row.custom);
    EXPECT_EQ(chosen, row.chosen);
    ASSERT_EQ(entry != nullptr, row.ok) << "Add hands over its entry after OK only";
    if (entry) EXPECT_EQ(entry->Record()->crColor, row.colour);
    delete entry;
    const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode));
    const uint32_t correction = ReadField(settings, SETTINGS_FIELD(ColorCorrect));
    const uint32_t extra = ReadField(settings, SETTINGS_FIELD(ColorCorrectExtra));
    const uint16_t flags = ReadField(settings, SETTINGS_FIELD(ColorFlags));
    if (row.forced) {
      EXPECT_EQ(mode & SB::ColourModeMask, 2);
      EXPECT_EQ(correction, SB::CorrectionDriver.mask) << "the driver's correction";
      EXPECT_EQ(extra & SB::ColourMatchPreset.mask, 0u);
      EXPECT_EQ(flags & (SB::ColourOptionGrey.mask | SB::ColourOption11.mask), 0);
      EXPECT_TRUE(flags & SB::ColourOptionGloss.mask) << "other options stay";
    } else {
      EXPECT_EQ(mode, row.mode);
      EXPECT_EQ(correction, kCorrection);
      EXPECT_EQ(flags, row.flags);
    }
  }
}

// F1 and a right click on the page go to the resource module's help with the page's help
// context; the panel's texts take the language's font; an access letter runs its button.
TEST_F(WatermarkTab, HelpAndThePanelFont) {
  struct Row {
    uint16_t language;
    const char16_t* title;
    BYTE charSet;
  } rows[] = {{0x0409, u"Watermark", DEFAULT_CHARSET},
              {0x040D, u"\u05E1\u05D9\u05DE\u05DF \u05DE\u05D9\u05DD", HEBREW_CHARSET}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    platform::SetUserLangId(row.language);
    std::mutex lock;
    std::vector<std::string> calls;
    platform::SetDebugOutputSink([&](const std::string& line) {
      std::lock_guard<std::mutex> g(lock);
      if ((line.rfind("VZRcQX64: Call", 0) == 0 || line.rfind("VZRcQX64: ReLayOut", 0) == 0) &&
          line.find(" 4503 ") != std::string::npos)
        calls.push_back(line.substr(10));
    });
    LOGFONTW font{};
    HWND add = nullptr, panel = nullptr;
    std::u16string title;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(row.title));
      add = d.Control(Tab::kAdd);
      ASSERT_NE(add, nullptr);
      panel = GetParent(add);
      auto* shown = reinterpret_cast<HFONT>(SendMessageW(add, WM_GETFONT, 0, 0));
      ASSERT_NE(shown, nullptr);
      GetObjectW(shown, sizeof font, &font);
      d.RightClick(Tab::kAdd);
      SetFocus(add);
      d.Press(sheetdriver::Key::F1);
      if (row.language == 0x0409) {
        // The access letters: Delete's does nothing while Delete is greyed, Add's opens Add.
        panel = GetParent(add);
        d.OnNextDialog([&](sheetdriver::Driver& dlg) {
          title = dlg.Title();
          dlg.Cancel();
        });
        SendMessageW(panel, WM_HOTKEY, 0, MAKELPARAM(0, 'D'));
        d.Press(sheetdriver::Key::Tab);
        EXPECT_EQ(title, u"") << "Delete is greyed";
        SendMessageW(panel, WM_HOTKEY, 0, MAKELPARAM(0, 'A'));
        d.Press(sheetdriver::Key::Tab);
        EXPECT_EQ(title, u"Add Watermark");
      }
      d.Cancel();
    });
    platform::SetDebugOutputSink(nullptr);
    platform::SetUserLangId(0x0409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(font.lfFaceName)),
              row.language == 0x040D ? u"Microsoft Sans Serif" : u"Segoe UI");
    EXPECT_EQ(font.lfCharSet, row.charSet);
    char hex[32], page[32];
    std::snprintf(hex, sizeof hex, "%p", static_cast<void*>(add));
    std::snprintf(page, sizeof page, "%p", static_cast<void*>(panel));
    const std::vector<std::string> expected = {
        std::string("ReLayOutDlg_Controls window ") + page + " dialog 4503 with collection",
        std::string("CallSmallHelp window ") + hex + " help 4503 with collection",
        std::string("CallBigHelp item ") + hex + " context 4503 control 1057 with collection"};
    EXPECT_EQ(calls, expected);
  }
}

// The Add, Delete and Edit buttons take Enter themselves (the sheet's OK does not), and Tab
// moves on; a stored page list puts the focus on its box; Cancel when a new entry's name is
// already taken leaves no entry named, while a taken name after a re-edit stays.
TEST_F(WatermarkTab, TheButtonsKeysThePageListFocusAndATakenName) {
  const char16_t* printer = testmachine::kMono;
  std::vector<std::u16string> boxes;
  platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
    boxes.push_back(text);
    return IDCANCEL;
  });
  std::u16string title;
  bool openAfterEnter = false, addFocusedAfterTab = true;
  const sheetdriver::SheetOutcome made = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    HWND add = d.Control(Tab::kAdd);
    ASSERT_NE(add, nullptr);
    d.OnNextDialog([&](sheetdriver::Driver& dlg) {
      title = dlg.Title();
      dlg.Type(Dlg::kName, u"Mine");
      dlg.Ok();
    });
    SetFocus(add);
    d.Press(sheetdriver::Key::Return);
    openAfterEnter = d.Open();
    SetFocus(add);
    d.Press(sheetdriver::Key::Tab);
    addFocusedAfterTab = GetFocus() == add;
    d.Click(Tab::kListedPages);
    d.Type(Tab::kPageList, u"2-3");
    d.Ok();
  });
  ASSERT_EQ(made.why, "");
  EXPECT_EQ(made.failures, "");
  EXPECT_EQ(title, u"Add Watermark") << "Enter on Add opens the dialog";
  EXPECT_TRUE(openAfterEnter) << "and does not press OK";
  EXPECT_FALSE(addFocusedAfterTab);
  EXPECT_EQ(Read(printer, made.stored).name, u"Mine");

  bool listFocused = false;
  int reEdits = 0;
  const sheetdriver::SheetOutcome taken = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    listFocused = GetFocus() == d.Control(Tab::kPageList);
    d.OnNextDialog([&](sheetdriver::Driver& dlg) {
      dlg.Type(Dlg::kName, u"Mine");
      dlg.OnNextDialog([&](sheetdriver::Driver& again) {
        ++reEdits;
        again.Cancel();
      });
      dlg.Ok();
    });
    d.Click(Tab::kAdd);
    d.Ok();
  });
  ASSERT_EQ(taken.why, "");
  EXPECT_EQ(taken.failures, "");
  EXPECT_TRUE(listFocused) << "a stored page list takes the focus";
  EXPECT_EQ(reEdits, 1);
  ASSERT_EQ(boxes.size(), 1u) << "the replace question";
  EXPECT_EQ(Read(printer, taken.stored).name, u"") << "Cancel on the question leaves no entry named";
  EXPECT_EQ(StoredList(printer).size(), 5u);
}

// The page's form (template, code page, font) follows the language override, except that a
// Hebrew, Japanese, Korean or Chinese user interface keeps its own and drops the override from
// the cached settings; a new entry in German starts at 120 points, elsewhere at 150.
TEST_F(WatermarkTab, TheFormByLanguageAndOverrideAndANewEntrysSize) {
  struct Row {
    const char* name;
    uint16_t user, override;  // 0: no override
    const char16_t* face;
    const char16_t* size;
  } rows[] = {
      {"Hebrew user interface, English override", 0x040D, 0x0409, u"Microsoft Sans Serif", u"150"},
      {"English user interface, Hebrew override", 0x0409, 0x040D, u"Microsoft Sans Serif", u"150"},
      {"German user interface", 0x0407, 0, u"Segoe UI", u"120"},
  };
  const char16_t* printer = testmachine::kMono;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::SetUserLangId(row.user);
    devicesheet::Store(printer, [&](SetupData* s) {
      WriteField(s, SetupField::LanguageOverrideOn, uint8_t{row.override != 0});
      WriteField(s, SetupField::LanguageOverride, uint32_t{row.override});
    });
    std::u16string face, size;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      HWND add = WatermarkPage(d);
      if (add) {
        LOGFONTW font{};
        auto* shown = reinterpret_cast<HFONT>(SendMessageW(add, WM_GETFONT, 0, 0));
        if (shown) GetObjectW(shown, sizeof font, &font);
        face = reinterpret_cast<const char16_t*>(font.lfFaceName);
        d.OnNextDialog([&](sheetdriver::Driver& dlg) {
          size = dlg.Text(Dlg::kSize);
          dlg.Cancel();
        });
        d.Click(Tab::kAdd);
      }
      d.Cancel();
    });
    platform::SetUserLangId(0x0409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(face, row.face);
    EXPECT_EQ(size, row.size);
  }
  devicesheet::Store(printer, [](SetupData* s) {
    WriteField(s, SetupField::LanguageOverrideOn, uint8_t{0});
    WriteField(s, SetupField::LanguageOverride, uint32_t{0});
  });
}

// The dialog's controls that the Russian and Vietnamese forms widen, heighten or move, against
// the English form; the language comes from the setup's override.
TEST_F(WatermarkTab, TheDialogsLayoutInRussianAndVietnamese) {
  struct Row {
    uint16_t language;
    int id, dx, grow, taller;
  } rows[] = {{0x0419, Dlg::kCentred, 0, 15, 0},      {0x0419, Dlg::kFace, 0, 0, 0},
              {0x042A, Dlg::kFace, 15, 0, 0},         {0x042A, Dlg::kSpacingLabel, 0, 15, 0},
              {0x042A, Dlg::kDiagonal, 0, 10, 0},     {0x042A, Dlg::kOffsets, 0, 0, 20},
              {0x042A, Dlg::kUnits, 15, 0, 0}};
  auto layout = [&](uint16_t language) {
    std::map<int, RECT> rects;
    devicesheet::Store(testmachine::kMono, [&](SetupData* s) {
      WriteField(s, SetupField::LanguageOverrideOn, uint8_t{language != 0x0409});
      WriteField(s, SetupField::LanguageOverride, uint32_t{language});
    });
    const auto request = Preferences(testmachine::kMono);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (!WatermarkPage(d)) return;
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        for (const Row& row : rows) {
          RECT rect{};
          GetWindowRect(dlg.Control(row.id), &rect);
          MapWindowPoints(nullptr, dlg.Window(), reinterpret_cast<POINT*>(&rect), 2);
          rects[row.id] = rect;
        }
        dlg.Cancel();
      });
      d.Click(Tab::kAdd);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    return rects;
  };
  std::map<uint16_t, std::map<int, RECT>> shown;
  for (const uint16_t language : {uint16_t{0x0409}, uint16_t{0x0419}, uint16_t{0x042A}})
    shown[language] = layout(language);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.language) + " control " + std::to_string(row.id));
    const RECT english = shown[0x0409][row.id], r = shown[row.language][row.id];
    ASSERT_GT(english.right, english.left);
    EXPECT_EQ(r.left - english.left, row.dx);
    EXPECT_EQ((r.right - r.left) - (english.right - english.left), row.grow);
    EXPECT_EQ((r.bottom - r.top) - (english.bottom - english.top), row.taller);
  }
}

// The restore button grows to the left for its longer caption in Thai and Lithuanian.
TEST_F(WatermarkTab, TheRestoreButtonGrowsInThaiAndLithuanian) {
  auto restore = [&](uint16_t language) {
    devicesheet::Store(testmachine::kMono, [&](SetupData* s) {
      WriteField(s, SetupField::LanguageOverrideOn, uint8_t{language != 0x0409});
      WriteField(s, SetupField::LanguageOverride, uint32_t{language});
    });
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    request.asApplication = true;
    request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    RECT rect{};
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (HWND add = WatermarkPage(d)) {
        GetWindowRect(GetDlgItem(GetParent(add), Tab::kRestore), &rect);
        MapWindowPoints(nullptr, GetParent(add), reinterpret_cast<POINT*>(&rect), 2);
      }
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    return rect;
  };
  const RECT english = restore(0x0409);
  ASSERT_GT(english.right, english.left);
  const std::pair<uint16_t, int> rows[] = {{0x041E, 10}, {0x0427, 36}};
  for (const auto& [language, grow] : rows) {
    SCOPED_TRACE(language);
    const RECT r = restore(language);
    EXPECT_EQ(r.right, english.right);
    EXPECT_EQ(english.left - r.left, grow);
  }
}

// Opening the page reads each stored value once (the list's values among them); coming back
// to it reads the list again, which another sheet may have changed meanwhile.
TEST_F(WatermarkTab, OpeningThePageReadsEachStoredValueOnce) {
  std::vector<platform::StoreRead> opening, again;
  const auto request = Preferences(testmachine::kColour);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    platform::StartStoreReadLog();
    ASSERT_TRUE(d.Page(u"Watermark"));
    UpdateWindow(d.Window());
    opening = platform::StopStoreReadLog();
    d.Page(0);
    platform::StartStoreReadLog();
    d.Page(u"Watermark");
    again = platform::StopStoreReadLog();
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  std::string twice;
  for (const platform::StoreRead& read : opening)
    if (read.count > 1) twice += Name(read.name) + " " + std::to_string(read.count) + "; ";
  EXPECT_EQ(twice, "");
  const auto count = [](const std::vector<platform::StoreRead>& log) {
    for (const platform::StoreRead& read : log)
      if (Name(read.name).find("JwWMarkCount") != std::string::npos) return read.count;
    return 0u;
  };
  EXPECT_EQ(count(opening), 1u);
  EXPECT_EQ(count(again), 1u);
}

// Dragging on the preview: the move tool moves the offsets, the turn tool the angle; pressing
// outside the preview starts nothing.
TEST_F(WatermarkTab, DraggingOnThePreview) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    int startX = 0, movedX = 0, movedY = 0, turned = -1, outside = 0;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        ASSERT_NE(dlg.Control(Dlg::kRotateTool), nullptr) << "one page per sheet: the turn tool is there";
        const RECT p = PreviewOf(dlg);
        const POINT centre{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
        startX = std::stoi(Name(dlg.Text(Dlg::kX)));
        auto clickTool = [&](int id) {
          RECT tool{};
          GetWindowRect(dlg.Control(id), &tool);
          MapWindowPoints(nullptr, dlg.Window(), reinterpret_cast<POINT*>(&tool), 2);
          const POINT t{(tool.left + tool.right) / 2, (tool.top + tool.bottom) / 2};
          dlg.Drag(t, t);
        };
        // The turn tool, then a drag from right of the centred text to below it.
        clickTool(Dlg::kRotateTool);
        dlg.Drag({centre.x + 40, centre.y}, {centre.x + 1, centre.y + 40});
        EXPECT_EQ(dlg.Checked(Dlg::kGivenAngle), BST_CHECKED) << "turning clears the diagonal flag";
        turned = std::stoi(Name(dlg.Text(Dlg::kAngle)));
        // The move tool: the text follows the pointer.
        clickTool(Dlg::kMoveTool);
        dlg.Drag(centre, {centre.x + 20, centre.y + 10});
        movedX = std::stoi(Name(dlg.Text(Dlg::kX)));
        movedY = std::stoi(Name(dlg.Text(Dlg::kY)));
        EXPECT_EQ(dlg.Checked(Dlg::kOffsets), BST_CHECKED) << "moving clears the centred flag";
        dlg.Drag({p.left - 10, p.top}, {p.left - 10, p.top + 40});
        outside = std::stoi(Name(dlg.Text(Dlg::kY)));
        dlg.Ok();
      });
      d.Click(Tab::kAdd);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(startX, 0);
    EXPECT_GT(movedX, 5);
    EXPECT_GT(movedY, 2);
    EXPECT_EQ(outside, movedY) << "a press outside the preview moves nothing";
    // The diagonal's angle (55 degrees on A4, 52 on Letter) less about a quarter turn.
    EXPECT_GE(turned, 320);
    EXPECT_LE(turned, 335);
    const Stored s = Read(printer, r.stored);
    EXPECT_EQ(s.x, movedX);
    EXPECT_EQ(s.angle, turned);
  }
}

// An application's sheet offers the restore button while the choice differs from the printer's
// default; restoring takes the default back (no watermark). With 30 entries Add is refused.
TEST_F(WatermarkTab, RestoringThePrintersDefaultAndAFullList) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    CWMarkLinkFromToReg link(&pd, pd.GetDriverSettings(), nullptr);
    ASSERT_TRUE(link.LoadList());
    WatermarkRecord extra = link.GetAt(2)->record;
    extra.bBuiltIn = 0;
    for (int i = link.GetCount(); i < Tab::kMaxEntries; ++i) {
      const std::u16string name = u"Extra " + std::u16string(1, char16_t(u'A' + i));
      std::memset(extra.szName, 0, sizeof extra.szName);
      std::memcpy(extra.szName, name.c_str(), name.size() * 2);
      ASSERT_NE(link.AddEntry(&extra, 0), nullptr);
    }
    ASSERT_TRUE(link.SaveList());
  }
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  bool restoreShown = false, enabledAtOpen = true, enabledAfterChoice = false, enabledAfterRestore = true;
  int selectionAfterRestore = -1;
  bool addEnabled = true;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    addEnabled = d.Enabled(Tab::kAdd);
    restoreShown = d.Visible(Tab::kRestore);
    enabledAtOpen = d.Enabled(Tab::kRestore);
    d.Select(Tab::kList, 3);
    enabledAfterChoice = d.Enabled(Tab::kRestore);
    d.Click(Tab::kRestore);
    enabledAfterRestore = d.Enabled(Tab::kRestore);
    selectionAfterRestore = d.Selection(Tab::kList);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_FALSE(addEnabled) << "30 entries fill the list";
  EXPECT_TRUE(restoreShown);
  EXPECT_FALSE(enabledAtOpen);
  EXPECT_TRUE(enabledAfterChoice);
  EXPECT_FALSE(enabledAfterRestore);
  EXPECT_EQ(selectionAfterRestore, 0);
}

// OK with a blank text keeps the dialog with its message, and the user's next move into the name
// box passes the focus on to the text box; the Position and Angle group boxes' captions are sized to their texts, yet the boxes keep
// their frames' widths (a right-to-left form is not sized: its widths are the template's).
TEST_F(WatermarkTab, ABlankTextTakesTheFocusAndTheGroupBoxesKeepTheirWidths) {
  std::vector<std::u16string> boxes;
  platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  bool stayed = false, textFocused = false, nameFocusedAgain = false;
  std::map<uint16_t, std::map<int, int>> widths;
  for (const uint16_t language : {uint16_t{0x0409}, uint16_t{0x0407}, uint16_t{0x040D}}) {
    SCOPED_TRACE(language);
    platform::SetUserLangId(language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      if (!WatermarkPage(d)) return;
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        for (const int id : {Dlg::kPositionLabel, Dlg::kAngleLabel}) {
          RECT rect{};
          GetWindowRect(dlg.Control(id), &rect);
          widths[language][id] = rect.right - rect.left;
        }
        if (language == 0x0409) {
          dlg.Type(Dlg::kText, u"   ");
          dlg.Ok();
          stayed = dlg.Open();
          // The next move into the name box passes on to the text box, once.
          dlg.Click(Dlg::kName);
          textFocused = GetFocus() == dlg.Control(Dlg::kText);
          dlg.Click(Dlg::kName);
          nameFocusedAgain = GetFocus() == dlg.Control(Dlg::kName);
        }
        dlg.Cancel();
      });
      d.Click(Tab::kAdd);
      d.Cancel();
    });
    platform::SetUserLangId(0x0409);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(textFocused) << "the focus passes on to the text box";
  EXPECT_TRUE(nameFocusedAgain) << "only once";
  for (const int id : {Dlg::kPositionLabel, Dlg::kAngleLabel}) {
    SCOPED_TRACE(id);
    ASSERT_GT(widths[0x040D][id], 100);
    EXPECT_EQ(widths[0x0409][id], widths[0x040D][id]);
    EXPECT_EQ(widths[0x0407][id], widths[0x040D][id]);
  }
}

// The tool buttons show the current tool pressed, and the offset icons are grey while the
// watermark is centred and in colour once offsets are chosen: the pixels of the window as it is
// painted, at a point of each picture's cell.
TEST_F(WatermarkTab, TheToolButtonsAndOffsetIconsShowTheirState) {
  struct Seen {
    COLORREF rotate, move, xIcon, yIcon;
  };
  auto look = [](sheetdriver::Driver& dlg) {
    HBITMAP shot = platform::RenderWindow(dlg.Window());
    Seen seen{};
    if (!shot) return seen;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, shot);
    RECT frame{};
    GetWindowRect(dlg.Window(), &frame);
    auto at = [&](int id, int x, int y) {
      RECT r{};
      GetWindowRect(dlg.Control(id), &r);
      return GetPixel(memory, r.left - frame.left + x, r.top - frame.top + y);
    };
    // Inside the tool cells' frames; on the middle of the offset arrows.
    seen = {at(Dlg::kRotateTool, 3, 3), at(Dlg::kMoveTool, 3, 3), at(Dlg::kXIcon, 15, 10), at(Dlg::kYIcon, 15, 10)};
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(shot);
    return seen;
  };
  Seen atOpen{}, offsets{}, turning{};
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Watermark"));
    d.OnNextDialog([&](sheetdriver::Driver& dlg) {
      atOpen = look(dlg);
      dlg.Click(Dlg::kOffsets);
      offsets = look(dlg);
      RECT tool{};
      GetWindowRect(dlg.Control(Dlg::kRotateTool), &tool);
      MapWindowPoints(nullptr, dlg.Window(), reinterpret_cast<POINT*>(&tool), 2);
      const POINT t{(tool.left + tool.right) / 2, (tool.top + tool.bottom) / 2};
      dlg.Drag(t, t);
      turning = look(dlg);
      dlg.Cancel();
    });
    d.Click(Tab::kAdd);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const COLORREF pressed = RGB(255, 255, 255), raised = RGB(224, 224, 224);
  const COLORREF accent = RGB(0x20, 0x60, 0xC0), grey = RGB(160, 160, 160);
  struct Row {
    const char* when;
    Seen seen, expected;
  } rows[] = {{"at opening", atOpen, {raised, pressed, grey, grey}},
              {"with offsets", offsets, {raised, pressed, accent, accent}},
              {"with the turning tool", turning, {pressed, raised, accent, accent}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.when);
    EXPECT_EQ(row.seen.rotate, row.expected.rotate);
    EXPECT_EQ(row.seen.move, row.expected.move);
    EXPECT_EQ(row.seen.xIcon, row.expected.xIcon);
    EXPECT_EQ(row.seen.yIcon, row.expected.yIcon);
  }
}

std::string Reference(const std::string& name) { return std::string(REFERENCE_DIR) + "/" + name; }

// The page with a watermark chosen and the properties dialog over it, on both printers in
// English and on one in Hebrew (right to left).
TEST_F(WatermarkTab, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* name;
  };
  const Row rows[] = {{testmachine::kMono, 0x0409, "M420DN"},
                      {testmachine::kColour, 0x0409, "C750MF"},
                      {testmachine::kMono, 0x040D, "rtl"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(row.language == 0x0409 ? u"Watermark" : u"\u05E1\u05D9\u05DE\u05DF \u05DE\u05D9\u05DD"));
      d.Select(Tab::kList, 3);
      if (row.language == 0x040D) {
        // The entry's face has no Hebrew letters: a face with them shows its Hebrew text.
        d.OnNextDialog([&](sheetdriver::Driver& dlg) {
          EXPECT_TRUE(dlg.SelectText(Dlg::kFace, u"DejaVu Sans"));
          dlg.Ok();
        });
        d.Click(Tab::kEdit);
      }
      d.Click(Tab::kFirstPage);
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), Reference(std::string("page-") + row.name + ".png")), "");
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        EXPECT_EQ(zotest::CompareWithReference(dlg.Window(), Reference(std::string("dialog-") + row.name + ".png")),
                  "");
        dlg.Cancel();
      });
      d.Click(Tab::kEdit);
      d.Cancel();
    });
    platform::SetUserLangId(0x0409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

}  // namespace
