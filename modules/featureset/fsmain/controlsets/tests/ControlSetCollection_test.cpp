// The basic feature set's collection over stored printers of the sample models: the tab
// layout, the tabs each kind of sheet shows and their order, and the requests passed on to
// the tabs.
#include <functional>
#include <string>
#include <vector>

#include "RulesFixture.h"

namespace {

namespace MB = modelrec::ModelBit;

// A tab that says which slot it fills and records what the collection asks of it.
class RecordingTab : public RulesTab {
 public:
  // The tree is initialised here because the destructor frees it even when no summary was ever
  // built. The vector is borrowed and must outlive the tab, which still writes to it while being
  // destroyed.
  RecordingTab(MainTab slot, std::vector<MainTab>* deleted) : slot(slot), deleted_(deleted) {
    SummaryTree::Init(&tree);
  }
  ~RecordingTab() override {
    SummaryTree::Free(&tree);
    deleted_->push_back(slot);
  }
  void Refresh(CApiPrinterData*) override { ++refreshes; }
  // Keeps the last value only, so 0 after a nonzero broadcast means that this tab was not reached.
  void OnBroadcast(int value) override { broadcast = value; }
  // The returned tree is a member of the tab: the caller gets a borrowed pointer that is good only
  // as long as the tab lives.
  SummaryTree* BuildSummary() override {
    if (!withSummary) return nullptr;
    tree.first = nullptr;
    SummaryNode* root = SummaryTree::AddNode(&tree, nullptr, Name().c_str(), nullptr, kSummaryOpen, kSummaryGroup);
    SummaryTree::AddNode(&tree, root, u"Line", Name().c_str(), kSummaryPlain, kSummaryLine);
    return &tree;
  }
  // Turns the slot number into one digit, so slot 2 gives "Tab2". This works for slots 0 to 9; 10
  // would give a colon.
  std::u16string Name() const { return u"Tab" + std::u16string(1, static_cast<char16_t>(u'0' + static_cast<int>(slot))); }

  MainTab slot;
  int refreshes = 0;
  int broadcast = 0;
  bool withSummary = false;
  SummaryTree tree{};

 private:
  std::vector<MainTab>* deleted_;
};

// The collection with a recording tab in every slot.
class TestCollection : public CMainControlSets {
 public:
  // Fills the slots in ascending order, which the check on the first deleted tab relies on. The
  // adopted tabs are destroyed with the collection.
  explicit TestCollection(std::vector<MainTab>* deleted) : CMainControlSets(nullptr) {
    for (int i = 0; i < static_cast<int>(MainTab::kCount); ++i)
      AdoptTab(static_cast<MainTab>(i), new RecordingTab(static_cast<MainTab>(i), deleted));
  }
  // The unchecked downcast holds because the constructor put a RecordingTab in every slot.
  RecordingTab* At(MainTab slot) const { return static_cast<RecordingTab*>(Tab(slot)); }
};

// Walks a sheet by count and index and returns its slots in display order. A null tab is skipped,
// and a count of -1 gives an empty list because the loop never runs.
std::vector<MainTab> Sheet(TestCollection& c, int flags) {
  std::vector<MainTab> tabs;
  const int count = c.GetControlSetCount(flags);
  for (int i = 0; i < count; ++i) {
    auto* tab = static_cast<RecordingTab*>(c.GetControlSet(i, flags));
    if (tab) tabs.push_back(tab->slot);
  }
  return tabs;
}

using T = MainTab;

// Each case changes the printer value, the settings or the model, then compares the document,
// device and combined sheets. Only the document tabs are listed per case; the other two
// expectations are derived from them or fixed.
TEST_F(RulesPrinter, TabsOfEachSheetByLayoutModelAndPdl) {
  struct Case {
    const char* name;
    const char16_t* printer;
    std::function<void(RulesWorld&)> arrange;
    std::vector<MainTab> document;  // flags 2
  };
  const Case cases[] = {
      {"mono model, default layout", u"M420DN", [](RulesWorld&) {},
       {T::kQuickPrint, T::kBasic, T::kLayout, T::kImaging, T::kPublishing, T::kPlugins}},
      {"colour model with its finisher", u"C750MF", [](RulesWorld&) {},
       {T::kQuickPrint, T::kBasic, T::kLayout, T::kFinishing, T::kImaging, T::kPublishing, T::kPlugins}},
      {"classic layout by the printer value", u"C750MF",
       [](RulesWorld& w) {
         const uint32_t layout = kTabLayoutClassic;
         w.pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &layout, sizeof layout);
       },
       {T::kBasic, T::kLayout, T::kFinishing, T::kImaging, T::kPublishing, T::kPlugins}},
      {"Quick Print only by the printer value", u"M420DN",
       [](RulesWorld& w) {
         const uint32_t layout = kTabLayoutQuickPrintOnly;
         w.pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &layout, sizeof layout);
       },
       {T::kQuickPrint}},
      {"Quick Print only by policy, whatever the printer value says", u"C750MF",
       [](RulesWorld& w) {
         // The classic value alone would drop Quick Print and keep the others; with the setting
         // on, the result is the exact opposite, which shows which of the two wins.
         const uint32_t layout = kTabLayoutClassic;
         w.pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &layout, sizeof layout);
         w.Set(SettingsBit::QuickPrintTabOnly, true);
       },
       {T::kQuickPrint}},
      {"PDL 11: no Publishing tab, the Job tab moves up", u"M420DN",
       [](RulesWorld& w) {
         // With Publishing gone, Job sits at index 4, straight after Imaging, instead of 5.
         w.SetPdl(PdlLanguage::None);
         w.Model(MB::JobStorageOffered, true);
       },
       {T::kQuickPrint, T::kBasic, T::kLayout, T::kImaging, T::kJob, T::kPlugins}},
      {"finishing tab always, publishing hidden", u"M420DN",
       [](RulesWorld& w) {
         // One bit adds a tab and the other removes one, so the count stays at six as in the
         // default case; only the compared order reveals the change.
         w.Model(MB::FinisherTabAlways, true);
         w.Model(MB::PublishingHidden, true);
       },
       {T::kQuickPrint, T::kBasic, T::kLayout, T::kFinishing, T::kImaging, T::kPlugins}},
      {"job tab by sorter copies and normal storage", u"M420DN",
       [](RulesWorld& w) {
         w.Model(MB::SorterCopiesOff, true);
         w.Model(MB::NormalJobStorage, true);
       },
       {T::kQuickPrint, T::kBasic, T::kLayout, T::kImaging, T::kPublishing, T::kJob, T::kPlugins}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(c.printer);
    // The printer value is stored: each case starts from Quick Print first, on PCL XL.
    const uint32_t quickPrintFirst = kTabLayoutQuickPrintFirst;
    w->pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &quickPrintFirst, sizeof quickPrintFirst);
    w->SetPdl(PdlLanguage::PclXl);
    // Declared outside the inner block so that it survives the collection and can be checked after
    // the tabs are gone.
    std::vector<MainTab> deleted;
    {
      TestCollection collection(&deleted);
      collection.SetPrinterData(&w->pd);
      // Runs after the collection has its tabs and printer data, so the case passes only if the
      // tab list is worked out when asked for, not fixed earlier.
      c.arrange(*w);
      EXPECT_EQ(Sheet(collection, kSheetDocument), c.document);
      std::vector<MainTab> both = c.document;
      both.push_back(T::kDevice);
      EXPECT_EQ(Sheet(collection, kSheetDevice | kSheetDocument), both);
      EXPECT_EQ(Sheet(collection, kSheetDevice), std::vector<MainTab>{T::kDevice});
      // An unknown sheet flag gives -1, distinct from the 0 of a sheet without tabs.
      EXPECT_EQ(collection.GetControlSetCount(4), -1);
      EXPECT_EQ(collection.GetControlSet(0, 4), nullptr);
      // The combined sheet has one tab more than the document sheet. With six document tabs the
      // valid indexes are 0 to 6, and this asks for 7.
      EXPECT_EQ(collection.GetControlSet(static_cast<int>(c.document.size()) + 1, kSheetDevice | kSheetDocument), nullptr);
      // The device sheet counts one tab here, yet index 1 still returns Render: the count hides
      // that tab, the lookup does not.
      EXPECT_EQ(static_cast<RecordingTab*>(collection.GetControlSet(1, kSheetDevice))->slot, T::kRender);
    }
    EXPECT_EQ(deleted.size(), static_cast<size_t>(MainTab::kCount));
    EXPECT_EQ(deleted.front(), T::kDevice);  // creation order
  }
}

TEST_F(RulesPrinter, TheRenderTabShowsOnTheDeviceSheetInDebugMode) {
  auto w = Open(u"M420DN");
  std::vector<MainTab> deleted;
  TestCollection collection(&deleted);
  collection.SetPrinterData(&w->pd);
  // Without the printer value the setup data's default layout holds: Quick Print first.
  EXPECT_EQ(collection.GetTabLayout(), kTabLayoutQuickPrintFirst);
  EXPECT_EQ(collection.GetControlSetCount(kSheetDevice), 1);
  const uint32_t debug = 1;
  // The same collection is asked again without being rebuilt, so the count must follow the stored
  // value at once.
  w->pd.SetPrinterDataValue("Debug", REG_DWORD, &debug, sizeof debug);
  EXPECT_EQ(Sheet(collection, kSheetDevice), (std::vector<MainTab>{T::kDevice, T::kRender}));
}

TEST_F(RulesPrinter, RefreshBroadcastAndTheChainedSummary) {
  auto w = Open(u"C750MF");
  std::vector<MainTab> deleted;
  TestCollection collection(&deleted);
  collection.SetPrinterData(&w->pd);
  EXPECT_EQ(collection.BuildSummary(), nullptr);  // no tab adds a summary

  const int count = collection.GetControlSetCount(kSheetDevice | kSheetDocument);
  // The return value is the number of tabs refreshed, which equals the count of the combined
  // sheet.
  EXPECT_EQ(collection.RefreshFromPrinterData(&w->pd), count);
  EXPECT_EQ(collection.At(T::kBasic)->refreshes, 1);
  EXPECT_EQ(collection.At(T::kDevice)->refreshes, 1);
  EXPECT_EQ(collection.At(T::kRender)->refreshes, 0);  // not on the combined sheet
  EXPECT_EQ(collection.BroadcastToControlSets(7), count);
  EXPECT_EQ(collection.At(T::kFinishing)->broadcast, 7);
  EXPECT_EQ(collection.At(T::kJob)->broadcast, 0);  // not shown for this model
  // The ID-tracking request is the collection's own: it forces 600 dpi through its Imaging
  // tab's rules and no tab receives it.
  w->s->ResolutionX = 1200;
  EXPECT_EQ(collection.BroadcastToControlSets(kBroadcastIdTrackingSettings), 1);
  // The record held 1200 just before, so 600 can only come from the request.
  EXPECT_EQ(w->s->ResolutionX, 600u);
  EXPECT_EQ(collection.At(T::kFinishing)->broadcast, 7);

  // Switched on in a different order from the sheet's, so the group order checked below must come
  // from the sheet.
  collection.At(T::kLayout)->withSummary = true;
  collection.At(T::kBasic)->withSummary = true;
  collection.At(T::kDevice)->withSummary = true;
  SummaryTree* summary = collection.BuildSummary();
  ASSERT_NE(summary, nullptr);
  std::vector<std::u16string> groups;
  // Each tab contributes one root node, and the collection joins the roots through their next
  // pointers, so this loop crosses from one tab's tree into another's.
  for (SummaryNode* n = summary->first; n; n = n->next) groups.push_back(n->text);
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"Tab2", u"Tab3", u"Tab0"}));  // Basic, Layout, Device
  // All three trees hold a node named "Line"; the search returns the first in chain order, which
  // is Basic's.
  EXPECT_EQ(std::u16string(SummaryTree::Find(summary->first, u"Line", false)->value), u"Tab2");
  // Undoes the joining before the tabs are destroyed, since each tab frees its own tree and must
  // not reach nodes of the next one. Device ends the chain and has no link to cut.
  for (RecordingTab* tab : {collection.At(T::kBasic), collection.At(T::kLayout)}) tab->tree.first->next = nullptr;

  // A record built in light mode refreshes no tab.
  w->Set(SettingsBit::LightMode, true);
  EXPECT_EQ(collection.RefreshFromPrinterData(&w->pd), 0);
  // Still 1 from the first refresh, so the 0 returned above means that Basic was really left
  // alone.
  EXPECT_EQ(collection.At(T::kBasic)->refreshes, 1);
  EXPECT_EQ(collection.ReloadModelInfo(), static_cast<void*>(w->s));
}

}  // namespace
