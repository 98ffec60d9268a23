// The Finishing tab's rules between its groups, on the colour sample printer with its finisher
// installed and the model records edited as a row needs: which punch types the finisher's punch
// kind leaves with the binding edge and the paper's punch allowance, what stapling, binding and
// separation do to each other, and the panel lines and summary that follow the choices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SheetOwnerDouble.h"
#include "controlsets/MainControlSets.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "panel/PanelDlg.h"
#include "platform/ui.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "optiondialogs/stapleposition/StaplePosDlg.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "zotest.h"
#include "tabs/finishing/FinishingEdgeDlg.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

namespace {

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

constexpr int kStaple = 1258, kPositions = 1128, kPunch = 1262, kPunchTypes = 1337, kSeparation = 2040;
constexpr int kBinding = 1259, kEdges = 1129, kEdgeButton = 1809, kBiFold = 5143, kTriFold = 5146;
constexpr uint32_t kFinisherInstalled = 4;
constexpr uint16_t kTwoOrThreeHoles = 2;
constexpr uint16_t kFinisher = 1;  // the finisher both finisher trays lead to

// One tab over a fresh printer data of the colour printer, on a sheet window of its own.
class Bench {
 public:
  Bench() {
    {
      CPrinterData stored;
      EXPECT_TRUE(stored.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
      SetupData* s = stored.GetSetupData();
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::InstalledOptions, kFinisherInstalled);
      WriteField(s, SetupField::PunchUnitKind, kTwoOrThreeHoles);
      EXPECT_TRUE(stored.SaveSetupData());
    }
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    pd.SetPrivateRecordsEditable(true);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&pd);
    EXPECT_NE(preparer.PreparePrivateBlock(&pd), nullptr);
    pd.SetWriteAllowed(true);
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // loads the resource module, as the sheet owner's first text does
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    static const bool registered = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = DefWindowProcW;
      c.lpszClassName = u"ZoFinishingSheet";
      return RegisterClassW(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    sheet = CreateWindowExW(0, u"ZoFinishingSheet", u"C750MF", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr,
                            nullptr, nullptr);
    owner.sheetWindow = sheet;
    tab.SetCollection(&collection);
  }
  ~Bench() {
    if (tab.Page()) DestroyWindow(tab.Page());
    DestroyWindow(sheet);
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings()); }
  template <class T>
  void SetModelBit(FieldBit<T> bit, bool on) {
    ModelRecord* model = pd.GetModelInfo();
    const T v = ReadField(model, bit.field);
    WriteField(model, bit.field, static_cast<T>(on ? v | bit.mask : v & ~bit.mask));
  }
  uint8_t* FinisherRecord() {
    return reinterpret_cast<uint8_t*>(const_cast<ModelCapabilityRecord*>(pd.FindCapability(modelrec::kCatFinisher, kFinisher)));
  }
  void Open() {
    ASSERT_TRUE(tab.CreatePanel(sheet));
    ASSERT_TRUE(tab.OnSetActive());
  }
  HWND Item(int id) { return GetDlgItem(tab.Page(), id); }
  void Click(int id) { SendMessageW(tab.Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
  void Choose(int list, int index) {
    SendMessageW(Item(list), CB_SETCURSEL, index, 0);
    SendMessageW(tab.Page(), WM_COMMAND, MAKEWPARAM(list, CBN_SELENDOK), reinterpret_cast<LPARAM>(Item(list)));
  }
  std::vector<std::u16string> Items(int list) {
    std::vector<std::u16string> items;
    const LRESULT n = SendMessageW(Item(list), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendMessageW(Item(list), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Checked(int id) { return IsDlgButtonChecked(tab.Page(), id) == BST_CHECKED; }

  CPrinterData pd;
  CCtrlSetCollectionBase collection;
  SheetOwnerDouble owner;
  HWND sheet = nullptr;
  CControlSetFinishing tab;
};

class FinishingRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
};

// The holes offered follow the finisher's punch kind; with a binding edge the paper's punch
// allowance leaves only the kind that fits it, or none.
TEST_F(FinishingRules, PunchTypesByPunchKindBindingEdgeAndPaper) {
  struct Row {
    uint16_t kind;
    bool bound;
    uint16_t allowance;
    std::vector<std::u16string> holes;
    bool punchKept;
  } rows[] = {
      {2, false, 1, {u"2 holes", u"3 holes"}, true},
      {3, false, 1, {u"2 holes", u"4 holes"}, true},
      {1, false, 1, {u"2 holes"}, true},
      {4, false, 1, {u"4 holes"}, true},
      {2, true, 2, {u"2 holes"}, true},
      {2, true, 4, {u"3 holes"}, true},
      {3, true, 4, {u"4 holes"}, true},
      {1, true, 4, {u"2 holes"}, false},  // two holes do not fit beside this binding edge: punching off
      {4, true, 2, {u"4 holes"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + (row.bound ? " bound" : "") + " allowance " +
                 std::to_string(row.allowance));
    Bench b;
    WriteField(b.FinisherRecord(), modelrec::Finisher::PunchKind, row.kind);
    b.SetModelBit(MB::BindingEdges, true);
    WriteField(b.pd.GetCurrentPaperSize(), modelrec::Paper::PunchAllowed, row.allowance);
    b.Open();
    if (row.bound) {
      b.Click(kBinding);
      ASSERT_TRUE(b.S()->BindingEdge & SB::BindingInForce.mask);
      b.Choose(kEdges, 0);
    }
    b.Click(kPunch);
    EXPECT_EQ(b.Items(kPunchTypes), row.holes);
    EXPECT_EQ((b.S()->Punch & SB::PunchOn.mask) != 0, row.punchKept);
    EXPECT_EQ(b.Enabled(kPunch), row.punchKept);
    EXPECT_EQ(b.Enabled(kPunchTypes), row.punchKept);
  }
}

// Stapling and offset separation exclude each other; binding excludes separation and puts the
// poster back to one page; the finishing-edge button serves the custom edge only.
TEST_F(FinishingRules, StapleBindingAndSeparationExcludeEachOther) {
  struct Row {
    const char* what;
    std::function<void(Bench&)> act;
    bool separationEnabled, bindingEnabled, edgeButton, stapleEnabled;
  } rows[] = {
      {"nothing chosen", [](Bench&) {}, true, true, false, true},
      {"stapled", [](Bench& t) { t.Click(kStaple); }, false, true, false, true},
      {"stapled and unstapled", [](Bench& t) { t.Click(kStaple); t.Click(kStaple); }, true, true, false, true},
      {"stapled, bound and unbound",
       [](Bench& t) {
         t.Click(kStaple);
         t.Click(kBinding);
         t.Click(kBinding);
       },
       false, true, false, true},
      {"bound while a poster is printed",
       [](Bench& t) {
         t.S()->SettingFlags |= SB::PosterOn.mask;
         t.Click(kBinding);
       },
       false, true, false, true},
      {"bound at the custom edge",
       [](Bench& t) {
         t.Click(kBinding);
         t.Choose(kEdges, static_cast<int>(SendMessageW(t.Item(kEdges), CB_GETCOUNT, 0, 0)) - 1);
       },
       false, true, true, true},
      {"separated", [](Bench& t) { t.Click(kSeparation); }, true, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Bench b;
    b.SetModelBit(MB::BindingEdges, true);
    b.Open();
    row.act(b);
    EXPECT_EQ(b.Enabled(kSeparation), row.separationEnabled);
    EXPECT_EQ(b.Enabled(kBinding), row.bindingEnabled);
    EXPECT_EQ(b.Enabled(kEdgeButton), row.edgeButton);
    EXPECT_EQ(b.Enabled(kStaple), row.stapleEnabled);
    if (b.Checked(kStaple)) {
      EXPECT_FALSE(b.S()->SettingFlags & SB::SeparationByOffset.mask);
    }
    if (b.S()->BindingEdge & SB::BindingInForce.mask) {
      EXPECT_FALSE(b.S()->SettingFlags & SB::PosterOn.mask);
    }
  }
}

// The summary's group follows the settings: the staple and punch lines of what was chosen.
TEST_F(FinishingRules, SummaryFollowsTheChoices) {
  Bench b;
  b.Open();
  b.Click(kStaple);
  b.Choose(kPositions, 1);
  b.Click(kPunch);
  b.Choose(kPunchTypes, 1);
  SummaryTree* tree = b.tab.BuildSummary();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->first, nullptr);
  EXPECT_EQ(std::u16string(tree->first->text), u"Finishing");
  std::vector<std::u16string> lines;
  for (SummaryNode* n = tree->first->child; n; n = n->next) lines.push_back(std::u16string(n->text) + u" " + n->value);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Staple: Two staples", u"Punch: 3 holes"}));
  ASSERT_NE(b.tab.BuildSummary(), nullptr);
  int count = 0;
  for (SummaryNode* n = b.tab.BuildSummary()->first->child; n; n = n->next) ++count;
  EXPECT_EQ(count, 2) << "a rebuilt group holds its lines once";
}

// The panel's page preview draws the staples and holes the tab chose along the bound edge: its
// picture of a bound job before and after stapling with two staples and punching.
TEST_F(FinishingRules, PanelPreviewMarksFollowTheChoices) {
  Bench b;
  b.SetModelBit(MB::BindingEdges, true);
  b.Open();
  CPanelDlg* panel = b.tab.Panel();
  ASSERT_NE(panel, nullptr);
  panel->Show();
  panel->EnterPreviewMode();
  b.Click(kBinding);
  b.Choose(kEdges, 0);
  const std::string dir = REFERENCE_DIR;
  EXPECT_EQ(zotest::CompareWithReference(panel->Window(), dir + "/panel-bound.png"), "");
  b.Click(kStaple);
  b.Choose(kPositions, 1);
  b.Click(kPunch);
  EXPECT_EQ(zotest::CompareWithReference(panel->Window(), dir + "/panel-bound-stapled-punched.png"), "");
}

// A model with both fold kinds gets the page with the fold controls; without the folding
// option installed neither fold can be chosen.
TEST_F(FinishingRules, FoldControlsOfAFoldingModel) {
  Bench b;
  b.SetModelBit(MB::FoldByMedia, true);
  b.SetModelBit(MB::FoldByMediaToo, true);
  b.Open();
  for (int id : {kBiFold, kTriFold}) {
    ASSERT_NE(b.Item(id), nullptr) << id;
    EXPECT_FALSE(b.Enabled(id)) << id;
  }
  EXPECT_FALSE(b.S()->BookletFold & (SB::BiFold.mask | SB::TriFold.mask));
}

// On a class 2 finisher a one-staple position says where the staple goes on the paper: the
// corner of the printed side for A4 by the position and the orientation.
TEST_F(FinishingRules, OneStaplePositionNoticeOfAClassTwoFinisher) {
  struct Row {
    int position;  // list index: 0 top left, 1 top right
    short orientation;
    const char16_t* text;
  } rows[] = {{0, DMORIENT_PORTRAIT, u"The staple goes into the top left corner of the printed side."},
              {0, DMORIENT_LANDSCAPE, u"The staple goes into the top right corner of the printed side."},
              {1, DMORIENT_PORTRAIT, u"The staple goes into the top right corner of the printed side."}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.position) + " " + std::to_string(row.orientation));
    Bench b;
    WriteField(b.pd.GetModelInfo(), modelrec::Model::FinisherClass, uint16_t{2});
    b.pd.GetDevMode()->dmOrientation = row.orientation;
    b.Open();
    b.Click(kStaple);
    ASSERT_EQ(b.Items(kPositions), (std::vector<std::u16string>{u"Top left corner", u"Top right corner"}));
    platform::ClearMessageBoxLog();
    b.Choose(kPositions, row.position);
    const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, row.text);
    EXPECT_EQ(boxes[0].caption, u"Stapling");
  }
}

}  // namespace

namespace {

// A model that binds: the binding group's advanced layout button opens the gutter dialog in
// the unit the Layout tab shows (inches for US English); its gutters reach the settings after
// OK only, and a change lets the Default button restore the printer's settings.
TEST_F(FinishingRules, TheAdvancedLayoutButtonOpensTheGutterDialog) {
  constexpr int kAdvancedLayout = 11016, kDefaults = 5123;
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Bench b;
    b.SetModelBit(MB::BindingEdges, true);
    b.Open();
    b.Click(kBinding);
    ASSERT_TRUE(IsWindowVisible(b.Item(kAdvancedLayout)));
    ASSERT_TRUE(b.Enabled(kAdvancedLayout));
    const float before = b.S()->GutterA + b.S()->GutterB;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog([&] { b.Click(kAdvancedLayout); },
                                                                  [&](sheetdriver::Driver& d) {
                                                                    EXPECT_EQ(d.Text(AdvLayoutDlg2::kFirstUnit), u"in.");
                                                                    // The gutter beside the binding is the one open.
                                                                    const int edit = d.Enabled(AdvLayoutDlg2::kFirst)
                                                                                         ? AdvLayoutDlg2::kFirst
                                                                                         : AdvLayoutDlg2::kSecond;
                                                                    d.Type(edit, u"0.50");
                                                                    d.Press(sheetdriver::Key::Tab);
                                                                    if (ok)
                                                                      d.Ok();
                                                                    else
                                                                      d.Cancel();
                                                                  });
    EXPECT_EQ(run.failures, "");
    if (ok) {
      EXPECT_GT(b.S()->GutterA + b.S()->GutterB, before) << "the gutter beside the binding is wider";
      EXPECT_TRUE(b.Enabled(kDefaults));
    } else {
      EXPECT_EQ(b.S()->GutterA + b.S()->GutterB, before);
    }
  }
}

}  // namespace

namespace {

// Enter on the Default button restores once and leaves the sheet's own default button alone;
// Enter on the finishing-edge button opens its dialog once. The key letters press the same
// buttons: the first one the finishing-edge button where the punch position cannot be chosen
// (no class 3-5 finisher), never a disabled button. The sheet registers no hot key, so the page
// gets WM_HOTKEY as the system would post it (English letters: S position or edge, R Default).
TEST_F(FinishingRules, EnterAndTheKeyLettersPressTheDialogButtons) {
  constexpr int kDefaults = 5123;
  constexpr LPARAM kAltS = MAKELPARAM(MOD_ALT, 'S'), kAltR = MAKELPARAM(MOD_ALT, 'R');
  Bench b;
  b.tab.SetApplicationSheet(true);
  b.SetModelBit(MB::BindingEdges, true);
  b.Open();
  ASSERT_TRUE(IsWindowVisible(b.Item(kDefaults)));
  b.Click(kStaple);
  ASSERT_TRUE(b.Checked(kStaple));
  ASSERT_TRUE(b.Enabled(kDefaults));
  HWND defaults = b.Item(kDefaults);
  SetFocus(defaults);
  EXPECT_EQ(SendMessageW(defaults, WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS) << "Enter stays with the button";
  SendMessageW(defaults, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(b.Checked(kStaple)) << "Enter on the Default button restores";
  EXPECT_FALSE(b.Enabled(kDefaults));
  SendMessageW(b.tab.Page(), WM_HOTKEY, 0, kAltR);
  EXPECT_FALSE(b.Checked(kStaple)) << "a disabled Default button is not pressed";
  b.Click(kStaple);
  SendMessageW(b.tab.Page(), WM_HOTKEY, 0, kAltR);
  EXPECT_FALSE(b.Checked(kStaple)) << "R presses the enabled Default button";

  b.Click(kBinding);
  b.Choose(kEdges, static_cast<int>(SendMessageW(b.Item(kEdges), CB_GETCOUNT, 0, 0)) - 1);  // the custom edge
  ASSERT_TRUE(IsWindowVisible(b.Item(kEdgeButton)) && b.Enabled(kEdgeButton));
  for (const char* how : {"Enter", "letter"}) {
    SCOPED_TRACE(how);
    int opened = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] {
          if (how[0] == 'E') {
            SetFocus(b.Item(kEdgeButton));
            SendMessageW(b.Item(kEdgeButton), WM_KEYDOWN, VK_RETURN, 0);
          } else {
            SendMessageW(b.tab.Page(), WM_HOTKEY, 0, kAltS);
          }
        },
        [&](sheetdriver::Driver& d) {
          ++opened;
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(opened, 1);
  }
}

}  // namespace

namespace {

// Collation the settings need is forced on the page and kept when the page is left: pages
// the driver puts in order (four pages per sheet), the print preview; and a job no longer
// collated is no longer buffered for collation.
TEST_F(FinishingRules, SettingsThatNeedCollatedCopiesCollateThem) {
  struct Row {
    const char* what;
    std::function<void(DriverSettingsFields*)> edit;
    bool collated, buffered;
  };
  const Row rows[] = {
      {"four pages per sheet", [](DriverSettingsFields* s) { s->NupPages = 4; }, true, true},
      {"the print preview", [](DriverSettingsFields* s) { s->PrintPreview = 1; }, true, true},
      {"nothing that collates, a stale buffering mark",
       [](DriverSettingsFields* s) { s->SettingFlags |= SB::JobBuffered.mask; }, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bench b;
    b.Open();
    b.S()->SettingFlags &= ~(SB::Collate.mask | SB::JobBuffered.mask);
    row.edit(b.S());
    b.Click(kStaple);
    b.Click(kStaple);
    EXPECT_EQ((b.S()->SettingFlags & SB::CollateForced.mask) != 0, row.collated) << "forced on the page";
    b.S()->SettingFlags &= ~SB::Collate.mask;
    ASSERT_TRUE(b.tab.OnKillActive());
    EXPECT_EQ((b.S()->SettingFlags & SB::Collate.mask) != 0, row.collated) << "collated when the page is left";
    EXPECT_EQ(b.pd.GetDevMode()->dmCollate, row.collated ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
    EXPECT_EQ((b.S()->SettingFlags & SB::JobBuffered.mask) != 0, row.buffered);
  }
}

}  // namespace

namespace {

// The Default button on a model that binds counts the gutters and their flags among the
// finishing settings and puts them back; with a saddle finisher's bin it puts back the
// printer's booklet too (booklet off, one page per sheet).
TEST_F(FinishingRules, TheDefaultButtonRestoresTheGuttersAndTheBooklet) {
  constexpr int kDefaults = 5123;
  constexpr uint16_t kFinisherMainBin = 1;
  Bench b;
  b.tab.SetApplicationSheet(true);
  b.SetModelBit(MB::BindingEdges, true);
  WriteField(b.FinisherRecord(), modelrec::Finisher::Saddle, uint8_t{1});
  const double defaultGutter = b.S()->GutterA;
  b.S()->GutterA = defaultGutter + 0.5;
  b.S()->OutputBin = kFinisherMainBin;
  b.S()->BookletFlags |= SB::BookletOn.mask;
  b.S()->NupPages = 2;
  b.Open();
  ASSERT_TRUE(IsWindowVisible(b.Item(kDefaults)));
  EXPECT_TRUE(b.Enabled(kDefaults)) << "a gutter of its own differs from the printer's";
  b.Click(kDefaults);
  EXPECT_EQ(b.S()->GutterA, defaultGutter);
  EXPECT_FALSE(b.S()->BookletFlags & SB::BookletOn.mask) << "the printer's booklet: none";
  EXPECT_EQ(b.S()->NupPages, 1);
  EXPECT_FALSE(b.Enabled(kDefaults));
}

}  // namespace

namespace {

// French and Greek give the sheet-count radios a second line (the exact-count row moves 12
// pixels down; the any-number radio names the most sheets), on a model whose finishers carry
// their sheet capacities; the fold-order list drops as wide as the language's texts need (by
// the language the setup data names).
TEST_F(FinishingRules, TheSheetCountRadiosAndTheFoldOrdersByLanguage) {
  constexpr int kAnyCount = 1813, kExactCount = 1814, kFoldOrder = 5148;
  struct Row {
    uint16_t language;
    bool moved;
    int foldWidth;  // 0: the list's own
  };
  const auto open = [](Bench& b, uint16_t language, bool folding) {
    SetupData* setup = b.pd.GetSetupData();
    WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(setup, SetupField::LanguageOverride, uint32_t{language});
    b.SetModelBit(MB::FinisherCapacities, true);
    WriteField(b.FinisherRecord(), modelrec::Finisher::Extended, uint8_t{1});
    WriteField(b.FinisherRecord(), modelrec::Finisher::CapacityStandard, uint16_t{50});
    WriteField(b.FinisherRecord(), modelrec::Finisher::CapacityOther, uint16_t{30});
    if (folding) {
      b.SetModelBit(MB::FoldByMedia, true);
      b.SetModelBit(MB::FoldByMediaToo, true);
    }
    b.Open();
  };
  const auto top = [](Bench& b, int id) {
    RECT r{};
    GetWindowRect(b.Item(id), &r);
    MapWindowPoints(nullptr, b.tab.Page(), reinterpret_cast<POINT*>(&r), 2);
    return r.top;
  };
  LONG english = 0;
  for (const Row& row : {Row{0x0409, false, 0}, Row{0x0408, true, 300}, Row{0x040C, true, 200}, Row{0x0407, false, 250}}) {
    SCOPED_TRACE(row.language);
    {
      Bench b;
      open(b, row.language, false);
      ASSERT_NE(b.Item(kExactCount), nullptr);
      if (row.language == 0x0409) english = top(b, kExactCount);
      EXPECT_EQ(top(b, kExactCount), english + (row.moved ? 12 : 0));
      if (row.moved) {
        WCHAR text[64] = {};
        GetDlgItemTextW(b.tab.Page(), kAnyCount, text, 64);
        EXPECT_EQ(std::u16string(text), u"Any number (up to 50)");
      }
    }
    Bench b;
    open(b, row.language, true);
    ASSERT_NE(b.Item(kFoldOrder), nullptr);
    RECT list{};
    GetWindowRect(b.Item(kFoldOrder), &list);
    EXPECT_EQ(SendMessageW(b.Item(kFoldOrder), CB_GETDROPPEDWIDTH, 0, 0),
              row.foldWidth ? row.foldWidth : list.right - list.left);
  }
}

}  // namespace

namespace {

// Activation brings the panel up to the settings, also those another page or a dialog changed
// while the page was not shown: a 2 x 2 poster chosen meanwhile is the panel's poster.
TEST_F(FinishingRules, ActivationBringsThePanelUpToTheSettings) {
  constexpr uint32_t kTwoByTwo = 2u << 16 | 2u;
  Bench b;
  b.Open();
  CPanelDlg* panel = b.tab.Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsCreated());
  ASSERT_TRUE(b.tab.OnKillActive());
  DevmodePrivateRecord* poster = b.pd.FindDevModeRecord(posterblock::kId, 0);
  ASSERT_NE(poster, nullptr);
  WriteField(poster, posterblock::Layout, kTwoByTwo);
  ASSERT_TRUE(b.tab.OnSetActive());
  EXPECT_EQ(panel->PosterGrid(), kTwoByTwo);
}

// Binding a job shows the poster layout its DEVMODE holds on the panel again, whatever the panel
// was last told (here: one page).
TEST_F(FinishingRules, BindingShowsThePosterLayoutOfTheDevmode) {
  constexpr uint32_t kThreeByThree = 3u << 16 | 3u;
  Bench b;
  b.SetModelBit(MB::BindingEdges, true);
  b.Open();
  CPanelDlg* panel = b.tab.Panel();
  ASSERT_NE(panel, nullptr);
  DevmodePrivateRecord* poster = b.pd.FindDevModeRecord(posterblock::kId, 0);
  ASSERT_NE(poster, nullptr);
  WriteField(poster, posterblock::Layout, kThreeByThree);
  panel->SetPosterLine(posterblock::kOneByOne);
  b.Click(kBinding);
  ASSERT_TRUE(b.Checked(kBinding));
  EXPECT_EQ(panel->PosterGrid(), kThreeByThree);
}

}  // namespace

namespace {

// What the binding picture (control 1973) shows, read from the page's pixels at its centre:
// the blue picture of a job that can be bound, the grey one of a job whose other finishing
// leaves no binding, or the bare frame.
enum class BindingPicture { Free, Excluded, None };
void PrintTo(BindingPicture p, std::ostream* out) {
  *out << (p == BindingPicture::Free ? "free" : p == BindingPicture::Excluded ? "excluded" : "none");
}

BindingPicture ShownBindingPicture(Bench& b) {
  constexpr int kBindingPicture = 1973;
  HWND page = b.tab.Page();
  RECT place{};
  GetWindowRect(b.Item(kBindingPicture), &place);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  HBITMAP picture = platform::RenderWindow(page);
  if (!picture) return BindingPicture::None;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF c = GetPixel(dc, (place.left + place.right) / 2, (place.top + place.bottom) / 2);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  const int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
  if (bl > r + 60) return BindingPicture::Free;
  if (c != GetSysColor(COLOR_BTNFACE) && std::abs(r - g) < 12 && std::abs(g - bl) < 12) return BindingPicture::Excluded;
  return BindingPicture::None;
}

// The binding picture follows what leaves a job without binding: separation, a saddle staple,
// the Layout tab's mark option on the models that offer it; a PDF printer shows no binding.
TEST_F(FinishingRules, TheBindingPictureShowsWhetherTheJobCanBeBound) {
  struct Row {
    const char* what;
    std::function<void(Bench&)> before, act;
    BindingPicture shown;
  };
  const auto saddle = [](Bench& t) {
    t.Click(kStaple);
    for (int i = 0; i < static_cast<int>(SendMessageW(t.Item(kPositions), CB_GETCOUNT, 0, 0)); ++i)
      if (SendMessageW(t.Item(kPositions), CB_GETITEMDATA, i, 0) == 1) t.Choose(kPositions, i);
  };
  const Row rows[] = {
      {"nothing chosen", [](Bench&) {}, [](Bench&) {}, BindingPicture::Free},
      {"bound", [](Bench&) {}, [](Bench& t) { t.Click(kBinding); }, BindingPicture::Free},
      {"separated", [](Bench&) {}, [](Bench& t) { t.Click(kSeparation); }, BindingPicture::Excluded},
      {"separated and back", [](Bench&) {}, [](Bench& t) { t.Click(kSeparation); t.Click(kSeparation); },
       BindingPicture::Free},
      {"saddle stapled",
       [](Bench& t) {
         // The finisher's main tray made a saddle-stitch tray (code 69), whose list offers the saddle.
         WriteField(t.FinisherRecord(), modelrec::Finisher::Saddle, uint8_t{1});
         auto* bin = reinterpret_cast<uint8_t*>(
             const_cast<ModelCapabilityRecord*>(t.pd.FindCapability(modelrec::kCatOutputBin, kFinisher)));
         WriteField(bin, modelrec::OutputBin::Value, uint16_t{69});
       },
       saddle,
       BindingPicture::Excluded},
      {"stapled in a corner", [](Bench&) {}, [](Bench& t) { t.Click(kStaple); }, BindingPicture::Free},
      {"the mark option on",
       [](Bench& t) {
         t.SetModelBit(MB::SecondLayoutTexts, true);
         t.S()->CentringWord |= SB::MarkOptionOn.mask;
       },
       [](Bench&) {}, BindingPicture::Excluded},
      {"the mark option on a model without it",
       [](Bench& t) { t.S()->CentringWord |= SB::MarkOptionOn.mask; }, [](Bench&) {}, BindingPicture::Free},
      {"PDF",
       [](Bench& t) { WriteField(t.pd.GetSetupData(), SetupField::PdlId, PdlLanguage::Pdf); }, [](Bench&) {},
       BindingPicture::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bench b;
    b.SetModelBit(MB::BindingEdges, true);
    row.before(b);
    b.Open();
    row.act(b);
    EXPECT_EQ(ShownBindingPicture(b), row.shown);
  }
}

}  // namespace

namespace {

// The Default button after the punch-position and finishing-edge dialogs, on an application's
// sheet whose settings match the printer's: a choice made in the dialog (OK) differs from the
// printer's and enables the button; Cancel leaves both as they were.
TEST_F(FinishingRules, TheDialogsOfThePageLetTheDefaultButtonRestoreWhatTheyChanged) {
  constexpr int kDefaults = 5123, kPunchPosition = 1808;
  // Binding on at the custom edge, portrait and landscape edges 0, both options 2; punched with
  // two holes.
  constexpr uint16_t kCustomEdge = SB::BindingInForce.mask | SB::BindingAutomatic;
  constexpr uint16_t kOptions = 2u | (2u << SB::LargePaperLandscapeEdgeShift);
  constexpr uint16_t kTwoHolesPunched = SB::PunchOn.mask | 2u;
  struct Row {
    const char* what;
    int button;
    int click;  // in the dialog; 0: none
    bool ok;
    bool enabled;
  } rows[] = {
      {"finishing edge, OK", kEdgeButton, FinishingEdgeDlg::kLandscape[2], true, true},
      {"finishing edge, Cancel", kEdgeButton, FinishingEdgeDlg::kLandscape[2], false, false},
      {"punch position, OK", kPunchPosition, StaplePosDlg::kThird, true, true},
      {"punch position, Cancel", kPunchPosition, StaplePosDlg::kThird, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bench b;
    b.tab.SetApplicationSheet(true);
    b.SetModelBit(MB::BindingEdges, true);
    // A class 3 finisher: the one whose punch position can be chosen.
    WriteField(b.pd.GetModelInfo(), modelrec::Model::FinisherClass, uint16_t{3});
    auto* defaults = reinterpret_cast<DriverSettingsFields*>(
        b.pd.FindDevModeWRecordIn(b.pd.GetPrinterDefaultDevMode(), 1, 0));
    ASSERT_NE(defaults, nullptr);
    for (DriverSettingsFields* s : {defaults, b.S()}) {
      s->BindingEdge = kCustomEdge;
      s->BindingWord2 = kOptions;
      s->Punch = kTwoHolesPunched;
      s->OutputBin = kFinisher;
    }
    b.Open();
    // The page's rules have settled the edges' orientation and the punch kind (the finisher's
    // first two-hole position): the printer's defaults are those, and the page looks again.
    defaults->BindingEdge = b.S()->BindingEdge;
    defaults->Punch = b.S()->Punch;
    ASSERT_TRUE(b.tab.OnSetActive());
    ASSERT_TRUE(IsWindowVisible(b.Item(kDefaults)));
    ASSERT_FALSE(b.Enabled(kDefaults)) << "the settings are the printer's";
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog([&] { b.Click(row.button); },
                                                                  [&](sheetdriver::Driver& d) {
                                                                    d.Click(row.click);
                                                                    if (row.ok)
                                                                      d.Ok();
                                                                    else
                                                                      d.Cancel();
                                                                  });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(b.Enabled(kDefaults), row.enabled);
  }
}

}  // namespace

namespace {

// Where the keyboard focus goes after a choice: a saddle staple hands it to the Default button
// (when the sheet shows one), any other position leaves it on the list; the punch box keeps it
// whatever the punch rules enabled or disabled.
TEST_F(FinishingRules, TheFocusAfterASaddleStapleAndThePunchBox) {
  constexpr int kDefaults = 5123;
  struct Row {
    const char* what;
    bool saddleTray;
    std::function<void(Bench&)> act;
    int focus;
  };
  const auto choose = [](uint16_t position) {
    return [position](Bench& t) {
      t.Click(kStaple);
      SetFocus(t.Item(kPositions));
      for (int i = 0; i < static_cast<int>(SendMessageW(t.Item(kPositions), CB_GETCOUNT, 0, 0)); ++i)
        if (SendMessageW(t.Item(kPositions), CB_GETITEMDATA, i, 0) == position) t.Choose(kPositions, i);
    };
  };
  const Row rows[] = {
      {"saddle", true, choose(1), kDefaults},
      {"two staples", false, choose(3), kPositions},
      {"punch on",
       false,
       [](Bench& t) {
         SetFocus(t.Item(kStaple));
         t.Click(kPunch);
       },
       kPunch},
      {"punch on and off",
       false,
       [](Bench& t) {
         t.Click(kPunch);
         SetFocus(t.Item(kStaple));
         t.Click(kPunch);
       },
       kPunch},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bench b;
    b.tab.SetApplicationSheet(true);
    if (row.saddleTray) {
      // The finisher's main tray made a saddle-stitch tray (code 69), whose list offers the saddle.
      WriteField(b.FinisherRecord(), modelrec::Finisher::Saddle, uint8_t{1});
      auto* bin = reinterpret_cast<uint8_t*>(
          const_cast<ModelCapabilityRecord*>(b.pd.FindCapability(modelrec::kCatOutputBin, kFinisher)));
      WriteField(bin, modelrec::OutputBin::Value, uint16_t{69});
    }
    b.Open();
    row.act(b);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focus);
  }
}

}  // namespace
