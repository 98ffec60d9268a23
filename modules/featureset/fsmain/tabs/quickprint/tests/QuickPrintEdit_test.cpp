// The Quick Print page's icon-bar editor on both sample printers, opened from the page's
// button as a user opens it and driven by the sheet driver: its lists and buttons from the
// stored bar, what each action does to them, the bar's order stored after OK (and the page's
// bar following it) and nothing after Cancel, the settings-lock button following the locked
// settings on the bar, Enter on the page's button, and the dialog's pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "QuickPrintSheetFixture.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "printerdata/SettingsLockPassword.h"
#include "profile/ProfileLayout.h"
#include "win/commctrl.h"
#include "zotest.h"

namespace quickprintedit {

using namespace quickprintsheet;
using Edit = storedsettings::Edit;
using Steps = std::function<void(sheetdriver::Driver&)>;

const char16_t kTitle[] = u"Quick Print";
constexpr int kAvailable = 1192, kBar = 1117, kAdd = 1016, kRemove = 1017, kUp = 1018, kDown = 1019, kReset = 3;

class QuickPrintEdit : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserLangId(0x409); }
};

// A stored bar order: the StringIDs, 0xFFFF after them (none given: 0, no order stored).
Edit Order(std::vector<uint16_t> ids) {
  return [ids](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    for (int i = 0; i < kSettingsIconBarOrderEntries; ++i)
      WriteField(s, SettingsIconBarOrder(i),
                 i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : uint16_t{0xFFFF});
  };
}

// The stored order as the dialog writes it: the StringIDs until the first 0xFFFF ("." for an
// empty bar), "none" for no order, "?" for anything after the end marker.
std::string StoredOrder(const std::vector<BYTE>& devmode) {
  const DriverSettingsFields* s = Settings(devmode);
  if (!s) return "no settings";
  if (ReadField(s, SettingsIconBarOrder(0)) == 0) return "none";
  std::string out;
  bool ended = false;
  for (int i = 0; i < kSettingsIconBarOrderEntries; ++i) {
    const uint16_t id = ReadField(s, SettingsIconBarOrder(i));
    if (id == 0xFFFF) {
      ended = true;
      continue;
    }
    if (ended) return out + " ?";
    out += (out.empty() ? "" : " ") + std::to_string(id);
  }
  return out.empty() ? "." : out;
}

std::string Join(const std::vector<std::u16string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : ",") + platform::Utf16ToUtf8(t);
  return out;
}

// The editor as the user sees it: the two lists, then the state of Add, Remove, Up, Down and
// Reset ("+" usable, "x" greyed).
std::string Editor(sheetdriver::Driver& e) {
  std::string s = "[" + Join(e.Items(kAvailable)) + "] [" + Join(e.Items(kBar)) + "] ";
  for (int id : {kAdd, kRemove, kUp, kDown, kReset}) s += e.Enabled(id) ? "+" : "x";
  return s;
}

// Opens the sheet on the Quick Print page, runs the steps in the editor opened from its button,
// then the page's steps; the sheet is left with OK or Cancel.
sheetdriver::SheetOutcome WithEditor(const char16_t* printer, const Steps& inEditor, bool sheetOk,
                                     const Steps& afterwards = {}) {
  return sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    int opened = 0;
    d.OnNextDialog([&](sheetdriver::Driver& e) {
      ++opened;
      inEditor(e);
    });
    d.Click(kEditIconBar);
    EXPECT_EQ(opened, 1) << "the editor opens from the page's button";
    if (afterwards) afterwards(d);
    if (sheetOk) d.Ok();
    else d.Cancel();
  });
}

// The lists and buttons as the editor opens: the bar in its stored order, every other setting
// the printer offers available; Reset usable only where a stored order differs from the
// description's; no arrow usable until something is selected. Opening it reads no stored
// value.
TEST_F(QuickPrintEdit, TheEditorOpensWithTheStoredBar) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    const char* editor;
  };
  const Row rows[] = {
      {"mono, no order stored", testmachine::kMono, {},
       "[DimPrint] [Orientation,Collate,Duplex,Pages per Sheet] xxxxx"},
      {"colour, no order stored", testmachine::kColour, {},
       "[Staple,Punch] [Orientation,Colour Mode,Collate,Duplex,Pages per Sheet] xxxxx"},
      {"mono, the description's order stored", testmachine::kMono, Order({5950, 5952, 5953, 5954}),
       "[DimPrint] [Orientation,Collate,Duplex,Pages per Sheet] xxxxx"},
      {"mono, an order of its own", testmachine::kMono, Order({5954, 5950}),
       "[Collate,Duplex,DimPrint] [Pages per Sheet,Orientation] xxxx+"},
      {"colour, a gap and an item the model lacks (DimPrint)", testmachine::kColour, Order({5953, 0, 5955, 5950}),
       "[Colour Mode,Collate,Pages per Sheet,Staple,Punch] [Duplex,Orientation] xxxx+"},
      {"colour, a place beyond the number of items", testmachine::kColour,
       Order({5953, 0, 0, 0, 0, 0, 0, 0, 0, 5950}),
       "[Colour Mode,Collate,Pages per Sheet,Staple,Punch] [Duplex,Orientation] xxxx+"},
      {"mono, an empty bar", testmachine::kMono, Order({}),
       "[Orientation,Collate,Duplex,Pages per Sheet,DimPrint] [] xxxx+"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, row.edit);
    std::string editor;
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      d.OnNextDialog([&](sheetdriver::Driver& e) {
        reads = platform::StopStoreReadLog();
        editor = Editor(e);
        e.Cancel();
      });
      platform::StartStoreReadLog();
      d.Click(kEditIconBar);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(editor, row.editor);
    for (const platform::StoreRead& read : reads) ADD_FAILURE() << "read " << platform::Utf16ToUtf8(read.name);
  }
}

// What each action does to the lists and buttons: the bar holds five at most, an item moved to
// either end greys that way's arrow and gives OK the focus, removing everything greys Remove
// and the arrows and gives OK the focus, Reset brings the description's bar back and greys
// itself and the arrows.
TEST_F(QuickPrintEdit, EachActionAndTheButtonsItLeaves) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    std::vector<std::pair<int, int>> steps;  // (control, row to select or -1 to click)
    const char* editor;
    bool okHasFocus;
  };
  const Row rows[] = {
      {"five on the bar: an available item cannot be added", testmachine::kColour, {}, {{kAvailable, 0}},
       "[Staple,Punch] [Orientation,Colour Mode,Collate,Duplex,Pages per Sheet] xxxxx", false},
      {"four on the bar: two selected cannot be added", testmachine::kColour, Order({5950, 5951, 5952, 5953}),
       {{kAvailable, 0}, {kAvailable, 1}}, "[Pages per Sheet,Staple,Punch] [Orientation,Colour Mode,Collate,Duplex] xxxx+", false},
      {"four on the bar: one selected can be added", testmachine::kColour, Order({5950, 5951, 5952, 5953}),
       {{kAvailable, 0}}, "[Pages per Sheet,Staple,Punch] [Orientation,Colour Mode,Collate,Duplex] +xxx+", false},
      {"the last available one added as the fifth: the list empty", testmachine::kMono, Order({5950, 5952, 5953, 5954}),
       {{kAvailable, 0}, {kAdd, -1}}, "[] [Orientation,Collate,Duplex,Pages per Sheet,DimPrint] xxxx+", true},
      {"the fifth added: OK takes the focus", testmachine::kColour, Order({5950, 5951, 5952, 5953}),
       {{kAvailable, 0}, {kAdd, -1}}, "[Staple,Punch] [Orientation,Colour Mode,Collate,Duplex,Pages per Sheet] xxxx+", true},
      {"two added at once: the list's last one selected", testmachine::kMono, Order({5953}),
       {{kAvailable, 0}, {kAvailable, 2}, {kAdd, -1}}, "[Orientation,DimPrint] [Duplex,Collate,Pages per Sheet] +xxx+", false},
      {"the second moved up: first", testmachine::kMono, {}, {{kBar, 1}, {kUp, -1}},
       "[DimPrint] [Collate,Orientation,Duplex,Pages per Sheet] x+x++", true},
      {"the second-last moved down: last", testmachine::kMono, {}, {{kBar, 2}, {kDown, -1}},
       "[DimPrint] [Orientation,Collate,Pages per Sheet,Duplex] x++x+", true},
      {"a middle one moved down: both arrows", testmachine::kMono, {}, {{kBar, 1}, {kDown, -1}},
       "[DimPrint] [Orientation,Duplex,Collate,Pages per Sheet] x++++", false},
      {"everything removed", testmachine::kMono, {}, {{kBar, 0}, {kBar, 1}, {kBar, 2}, {kBar, 3}, {kRemove, -1}},
       "[Orientation,Collate,Duplex,Pages per Sheet,DimPrint] [] xxxx+", true},
      {"the second removed: the next one selected", testmachine::kMono, {}, {{kBar, 1}, {kRemove, -1}},
       "[Collate,DimPrint] [Orientation,Duplex,Pages per Sheet] x++++", false},
      {"the third removed: the next one, now the last, selected: Down greyed", testmachine::kMono, {},
       {{kBar, 2}, {kRemove, -1}}, "[Duplex,DimPrint] [Orientation,Collate,Pages per Sheet] x++x+", false},
      {"the last removed: the new last one selected, Down greyed", testmachine::kMono, {}, {{kBar, 3}, {kRemove, -1}},
       "[Pages per Sheet,DimPrint] [Orientation,Collate,Duplex] x++x+", false},
      {"reset after changes", testmachine::kMono, Order({5954}), {{kBar, 0}, {kRemove, -1}, {kReset, -1}},
       "[DimPrint] [Orientation,Collate,Duplex,Pages per Sheet] xxxxx", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, row.edit);
    std::string editor;
    bool okHasFocus = false;
    const sheetdriver::SheetOutcome r = WithEditor(
        row.printer,
        [&](sheetdriver::Driver& e) {
          for (const auto& [id, index] : row.steps) {
            if (index >= 0) e.Select(id, index);
            else e.Click(id);
          }
          editor = Editor(e);
          okHasFocus = GetFocus() == e.Control(IDOK);
          e.Cancel();
        },
        false);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(editor, row.editor);
    EXPECT_EQ(okHasFocus, row.okHasFocus);
  }
}

// What OK stores (the bar's order in the settings, after the sheet's OK) and the page's bar
// at once; the editor's Cancel, and the sheet's Cancel after the editor's OK, store nothing.
TEST_F(QuickPrintEdit, TheBarStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    std::vector<std::pair<int, int>> steps;
    const char* stored;
    const char* bar;
  };
  const Row rows[] = {
      {"nothing changed", testmachine::kMono, {}, {}, "5950 5952 5953 5954",
       "orient+ colour- collate+ duplexx nup+ dim- staple- punch- "},
      {"orientation taken off", testmachine::kColour, {}, {{kBar, 0}, {kRemove, -1}}, "5951 5952 5953 5954",
       "orient- colour+ collate+ duplexx nup+ dim- staple- punch- "},
      {"pages per sheet moved to the front", testmachine::kMono, {}, {{kBar, 3}, {kUp, -1}, {kUp, -1}, {kUp, -1}},
       "5954 5950 5952 5953", "orient+ colour- collate+ duplexx nup+ dim- staple- punch- "},
      {"an item put back", testmachine::kMono, Order({5950}), {{kAvailable, 1}, {kAdd, -1}}, "5950 5953",
       "orient+ colour- collate- duplexx nup- dim- staple- punch- "},
      {"everything removed: an empty bar", testmachine::kMono, {}, {{kBar, 0}, {kBar, 1}, {kBar, 2}, {kBar, 3}, {kRemove, -1}},
       ".", "orient- colour- collate- duplex- nup- dim- staple- punch- "},
      {"added after a stored order with a gap: at the end", testmachine::kColour, Order({5953, 0, 5955, 5950}),
       {{kAvailable, 0}, {kAdd, -1}}, "5953 5950 5951", "orient+ colour+ collate- duplexx nup- dim- staple- punch- "},
      {"a sixth stored item the page could not show stays off the bar", testmachine::kColour,
       Order({5950, 5951, 5952, 5953, 5954, 5956}), {{kBar, 0}, {kRemove, -1}}, "5951 5952 5953 5954",
       "orient- colour+ collate+ duplexx nup+ dim- staple- punch- "},
      {"reset: the description's order written out", testmachine::kColour, Order({5953}), {{kReset, -1}},
       "5950 5951 5952 5953 5954", "orient+ colour+ collate+ duplexx nup+ dim- staple- punch- "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, row.edit);
    const auto steps = [&](sheetdriver::Driver& e) {
      for (const auto& [id, index] : row.steps) {
        if (index >= 0) e.Select(id, index);
        else e.Click(id);
      }
    };
    std::string initialBar, cancelledBar, bar;
    const sheetdriver::SheetOutcome untouched = WithEditor(
        row.printer, [](sheetdriver::Driver& e) { e.Cancel(); }, false,
        [&](sheetdriver::Driver& d) { initialBar = IconBar(d); });
    const std::string before = StoredOrder(untouched.stored);
    // The editor cancelled after the steps: the page keeps its bar, the sheet's OK stores
    // nothing new.
    const sheetdriver::SheetOutcome cancelled = WithEditor(
        row.printer, [&](sheetdriver::Driver& e) { steps(e); e.Cancel(); }, true,
        [&](sheetdriver::Driver& d) { cancelledBar = IconBar(d); });
    EXPECT_EQ(StoredOrder(cancelled.stored), before);
    EXPECT_EQ(cancelledBar, initialBar);
    // The editor's OK, the sheet cancelled: nothing stored.
    const sheetdriver::SheetOutcome sheetCancelled =
        WithEditor(row.printer, [&](sheetdriver::Driver& e) { steps(e); e.Ok(); }, false);
    EXPECT_EQ(StoredOrder(sheetCancelled.stored), before);
    // Both OK: stored, and the page's bar follows at once and when the sheet opens again.
    const sheetdriver::SheetOutcome r = WithEditor(
        row.printer, [&](sheetdriver::Driver& e) { steps(e); e.Ok(); }, true,
        [&](sheetdriver::Driver& d) { bar = IconBar(d); });
    for (const auto* o : {&untouched, &cancelled, &sheetCancelled, &r}) {
      EXPECT_EQ(o->why, "");
      EXPECT_EQ(o->failures, "");
    }
    EXPECT_EQ(StoredOrder(r.stored), row.stored);
    EXPECT_EQ(StoredOrder(r.output), row.stored);
    EXPECT_EQ(bar, row.bar);
    std::string reopened;
    sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      reopened = IconBar(d);
      d.Cancel();
    });
    EXPECT_EQ(reopened, row.bar) << "the next sheet lays the stored bar out";
  }
}

// The bar laid out again after the editor's OK keeps each picture's size: a picture grows for
// its label once, when it is made, and an item put back on the bar is made at that size too.
TEST_F(QuickPrintEdit, PicturesKeepTheirSizeWhenTheBarIsLaidOutAgain) {
  constexpr int kOrientationPicture = 1944, kDuplexPicture = 1946;
  Machine(testmachine::kMono, Order({5950}));
  const auto height = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.bottom - r.top;
  };
  int before = 0, after = 0, duplex = 0;
  const sheetdriver::SheetOutcome r = WithEditor(
      testmachine::kMono, [](sheetdriver::Driver& e) { e.Select(kAvailable, 1), e.Click(kAdd), e.Ok(); }, false,
      [&](sheetdriver::Driver& d) {
        after = height(d.Control(kOrientationPicture));
        duplex = height(d.Control(kDuplexPicture));
      });
  sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    before = height(d.Control(kOrientationPicture));
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_GT(before, 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(duplex, before) << "the picture made for the item put back";
}

// The settings-lock button follows the editor: with a lock password and the pages-per-sheet
// lock, putting pages per sheet on the bar makes it, taking it off again removes it.
TEST_F(QuickPrintEdit, TheLockButtonFollowsTheLockedSettingOnTheBar) {
  constexpr int kUnlock = 9999;
  Machine(testmachine::kMono, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteBit(setup, SetupUiFlag::LockPagesPerSheet, true);
    WriteBit(setup, SetupUiFlag::SettingsLockInForce, true);
    Order({5950, 5952})(dm, s, setup);
  });
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
  }
  std::vector<bool> seen;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    seen.push_back(d.Control(kUnlock) && d.Visible(kUnlock));
    d.OnNextDialog([](sheetdriver::Driver& e) {
      e.SelectText(kAvailable, u"Pages per Sheet");
      e.Click(kAdd);
      e.Ok();
    });
    d.Click(kEditIconBar);
    seen.push_back(d.Control(kUnlock) && d.Visible(kUnlock));
    d.OnNextDialog([](sheetdriver::Driver& e) {
      e.SelectText(kBar, u"Pages per Sheet");
      e.Click(kRemove);
      e.Ok();
    });
    d.Click(kEditIconBar);
    seen.push_back(d.Control(kUnlock) && d.Visible(kUnlock));
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

// Enter on the page's button opens the editor (the sheet does not take it as its OK).
TEST_F(QuickPrintEdit, EnterOnThePageButtonOpensTheEditor) {
  Machine(testmachine::kMono);
  int opened = 0;
  bool sheetOpen = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    SetFocus(d.Control(kEditIconBar));
    d.OnNextDialog([&](sheetdriver::Driver& e) {
      ++opened;
      e.Cancel();
    });
    d.Press(sheetdriver::Key::Return);
    sheetOpen = d.Open();
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(sheetOpen);
}

// The page's button wants Enter only while it has the focus: Tab from it moves the focus on
// once, as from any control, and Enter after it is no longer the button's (no editor).
TEST_F(QuickPrintEdit, TabFromThePageButtonMovesOnOnce) {
  Machine(testmachine::kMono);
  int opened = 0;
  HWND expected = nullptr, focused = nullptr;
  std::vector<bool> wantsEnter;  // the button's Enter query while it has the focus, then after Tab
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    HWND button = d.Control(kEditIconBar);
    SetFocus(button);
    wantsEnter.push_back((SendMessageW(button, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS) != 0);
    expected = GetNextDlgTabItem(GetParent(button), button, FALSE);
    d.Press(sheetdriver::Key::Tab);
    focused = GetFocus();
    wantsEnter.push_back((SendMessageW(button, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS) != 0);
    d.OnNextDialog([&](sheetdriver::Driver& e) {
      ++opened;
      e.Cancel();
    });
    d.Press(sheetdriver::Key::Return);
    if (d.Open()) d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_NE(focused, nullptr);
  EXPECT_EQ(focused, expected);
  EXPECT_EQ(wantsEnter, (std::vector<bool>{true, false}));
  EXPECT_EQ(opened, 0);
}

// Enter on the settings-lock button asks for the password as a click does: the right one
// opens the lock (the button goes, the sheet stays open).
TEST_F(QuickPrintEdit, EnterOnTheLockButtonAsksForThePassword) {
  constexpr int kUnlock = 9999, kPasswordEdit = 1061;
  Machine(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteBit(setup, SetupUiFlag::LockPagesPerSheet, true);
    WriteBit(setup, SetupUiFlag::SettingsLockInForce, true);
  });
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
  }
  int prompts = 0;
  bool buttonAfter = true, sheetOpen = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    ASSERT_TRUE(d.Visible(kUnlock));
    SetFocus(d.Control(kUnlock));
    d.OnNextDialog([&](sheetdriver::Driver& prompt) {
      ++prompts;
      prompt.Type(kPasswordEdit, u"4711");
      prompt.Ok();
    });
    d.Press(sheetdriver::Key::Return);
    buttonAfter = d.Control(kUnlock) && d.Visible(kUnlock);
    sheetOpen = d.Open();
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(buttonAfter);
  EXPECT_TRUE(sheetOpen);
}

// The icon under the mouse gets its light frame, and loses it when the mouse moves on: the page
// then looks as before (the page's own reference picture, with the duplex unit installed).
TEST_F(QuickPrintEdit, TheIconUnderTheMouseIsFramed) {
  Machine(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteBit(setup, SetupFlag::DeviceFlag, true);
    s->DuplexFlags |= SB::DuplexApplies.mask;
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(kTitle));
    platform::UserHover(d.Control(kDuplex));
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/quickprint-hover-M420DN.png"), "");
    // On the way to the editor's button the mouse crosses the page.
    platform::UserHover(GetParent(d.Control(kEditIconBar)));
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/quickprint-M420DN.png"), "");
    d.Cancel();
  });
  EXPECT_EQ(r.why, "");
}

// The editor's pictures over the page, on both printers and in Hebrew (mirrored): an item
// selected on the bar, so that Remove and the arrows show their usable pictures.
TEST_F(QuickPrintEdit, PicturesOfTheEditor) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, "quickprint-edit-M420DN.png"},
      {testmachine::kColour, 0x409, "quickprint-edit-C750MF.png"},
      {testmachine::kColour, 0x40D, "quickprint-edit-C750MF-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Machine(row.printer, Order({5950, 5953, 5954}));
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"\u05d4\u05d3\u05e4\u05e1\u05d4 \u05de\u05d4\u05d9\u05e8\u05d4") || d.Page(kTitle));
      d.OnNextDialog([&](sheetdriver::Driver& e) {
        e.Select(kBar, 1);
        EXPECT_EQ(zotest::CompareWithReference(e.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
        e.Cancel();
      });
      d.Click(kEditIconBar);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

// The sample printers with the profile module installed beside the driver, the Quick Print tab
// shown, and the printer's profile list holding these profiles (name, number; number 0 is the
// factory default).
std::string ProfileMachine(const char16_t* printer, const std::vector<std::pair<std::string, int>>& profiles) {
  static std::string previous;
  const std::string machine = testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZPFQX64.dll"}));
  if (!previous.empty() && previous != machine) {
    std::error_code ec;
    std::filesystem::remove_all(previous, ec);
  }
  previous = machine;
  SetPrinterValue(printer, u"QvTabOptions", 1);
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<uint8_t> list;
  for (const auto& [name, number] : profiles) {
    std::vector<uint8_t> record(profilerecord::kSize);
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name.data(), std::min<size_t>(name.size(), 31));
    WriteField(record.data(), profilerecord::Number, number);
    list.insert(list.end(), record.begin(), record.end());
  }
  const uint32_t count = static_cast<uint32_t>(profiles.size());
  EXPECT_TRUE(pd.SetPrinterDataValue("QvProfileCount", REG_DWORD, &count, 4));
  EXPECT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  return machine;
}

// The page's Edit button (and a double click on a row) edits the focused profile in the
// profile module's dialog: a rename shows in the list at once and in the next sheet; Cancel
// changes nothing; a name another profile has replaces that profile after Yes, and the list
// keeps the edited one (the row of that name is not deleted as well).
TEST_F(QuickPrintEdit, TheProfileEditButtonEditsTheFocusedProfile) {
  constexpr int kProfileName = 1038;
  enum class Way { Button, DoubleClick };
  struct Row {
    const char* name;
    Way way;
    const char16_t* typed;
    bool ok;
    const char* rows;
  };
  const Row rows[] = {
      {"renamed", Way::Button, u"Cards", true, "Factory Default,Cards,Leaflets"},
      {"cancelled", Way::Button, u"Cards", false, "Factory Default,Handouts,Leaflets"},
      {"renamed from a double click", Way::DoubleClick, u"Cards", true, "Factory Default,Cards,Leaflets"},
      {"the name of another profile: replaces it after Yes", Way::Button, u"Leaflets", true,
       "Factory Default,Leaflets"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProfileMachine(testmachine::kColour, {{"Factory Default", 0}, {"Handouts", 1}, {"Leaflets", 2}});
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDYES; });
    std::string before, after, reopened;
    int dialogs = 0, selected = -1;
    bool editUsable = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      before = Join(d.Items(kProfileList));
      d.Select(kProfileList, 1);
      editUsable = d.Enabled(kEditProfile);
      d.OnNextDialog([&](sheetdriver::Driver& e) {
        ++dialogs;
        EXPECT_EQ(e.Text(kProfileName), u"Handouts");
        e.Type(kProfileName, row.typed);
        if (row.ok) e.Ok();
        else e.Cancel();
      });
      if (row.way == Way::Button) {
        d.Click(kEditProfile);
      } else {
        HWND list = d.Control(kProfileList);
        RECT cell{};
        cell.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
        POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        MapWindowPoints(list, d.Window(), &at, 1);
        d.DoubleClick(at);
      }
      after = Join(d.Items(kProfileList));
      selected = d.Selection(kProfileList);
      d.Cancel();
    });
    sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      reopened = Join(d.Items(kProfileList));
      d.Cancel();
    });
    platform::SetMessageBoxResponder({});
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(before, "Factory Default,Handouts,Leaflets");
    EXPECT_TRUE(editUsable);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(after, row.rows);
    EXPECT_EQ(selected, 1) << "the edited row stays selected";
    EXPECT_EQ(reopened, row.rows) << "the profile list is stored";
  }
}

}  // namespace quickprintedit
