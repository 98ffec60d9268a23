// A tab built on the tab base, in a property sheet of the window layer, driven as a user
// drives it: the panel comes from the resource module and shows the settings record; a click
// changes the record as the feature rules say; Apply writes the DEVMODE as the printer's
// default, Cancel leaves the stored settings and the record as they were; the collection's
// summary shows the new values. The sheet is saved as PNG under dialog-pictures/.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AboutFixture.h"
#include "SampleTab.h"
#include "printerdata/SetupDataLayout.h"
#include "win/prsht.h"
#include "win/spooler.h"

namespace {

// A collection whose only tab is the sample tab, as a module's collection serves its tabs.
class SampleCollection : public CCtrlSetCollectionBase {
 public:
  SampleTab tab;
  SampleCollection() { tab.SetCollection(this); }
  int GetControlSetCount(int) override { return 1; }
  CApiControlSet* GetControlSet(int position, int) override { return position == 0 ? &tab : nullptr; }
  SummaryTree* BuildSummary() override { return tab.BuildSummary(); }
};

// An empty child page in memory: the sheet owner's page, in which the tab puts its panel.
std::vector<WORD> PageTemplate() {
  std::vector<WORD> t(64, 0);
  auto* head = reinterpret_cast<DLGTEMPLATE*>(t.data());
  head->style = WS_CHILD | DS_CONTROL;
  head->cdit = 0;
  head->cx = 250;
  head->cy = 110;
  return t;
}

SampleTab* g_tab = nullptr;
INT_PTR CALLBACK SheetPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_tab->SetApplicationSheet(false);
      g_tab->SetPosition(4, 4);
      g_tab->CreatePanel(page);
      return TRUE;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
      if (n->hdr.code == static_cast<UINT>(PSN_APPLY)) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, g_tab->OnApply() ? PSNRET_NOERROR : PSNRET_INVALID);
        return TRUE;
      }
      if (n->hdr.code == static_cast<UINT>(PSN_RESET)) g_tab->OnReset();
      if (n->hdr.code == static_cast<UINT>(PSN_KILLACTIVE)) SetWindowLongPtrW(page, DWLP_MSGRESULT, !g_tab->OnKillActive());
      return FALSE;
    }
    default: return FALSE;
  }
}

class TabSheet : public AboutMachine {
 protected:
  // The sheet with one page over the sample tab, run through the sheet driver: user acts on it
  // and closes it; every action must have found its control.
  INT_PTR RunSheet(SampleCollection& c, const std::function<void(sheetdriver::Driver&)>& user) {
    c.SetPrinterData(&pd);
    g_tab = &c.tab;
    std::vector<WORD> page = PageTemplate();
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    psp.pResource = reinterpret_cast<LPCDLGTEMPLATE>(page.data());
    psp.pszTitle = u"Sample";
    psp.pfnDlgProc = SheetPageProc;
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_PROPSHEETPAGE;
    psh.pszCaption = u"Office Printing Preferences";
    psh.nPages = 1;
    psh.ppsp = &psp;
    INT_PTR result = -1;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog([&] { result = PropertySheetW(&psh); }, user);
    EXPECT_EQ(run.failures, "");
    return result;
  }
  // The settings record of the printer's stored default DEVMODE.
  std::vector<uint8_t> StoredDefault() {
    CPrinterData fresh;
    EXPECT_TRUE(fresh.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    DEVMODEW* dm = fresh.GetPrinterDefaultDevMode();
    if (!dm) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
    return std::vector<uint8_t>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  static const DriverSettingsFields* SettingsIn(const std::vector<uint8_t>& devmode, CPrinterData& p) {
    if (devmode.empty()) return nullptr;
    return reinterpret_cast<const DriverSettingsFields*>(
        p.GetDriverSettingsIn(reinterpret_cast<const DEVMODEW*>(devmode.data())));
  }
  static std::string Value(SummaryTree* tree, const char16_t* name) {
    SummaryNode* node = tree ? SummaryTree::Find(tree->first, name, false) : nullptr;
    return node && node->value ? platform::Utf16ToUtf8(node->value) : "";
  }
};

TEST_F(TabSheet, AClickFollowsTheRulesApplyWritesAndTheSummaryShowsIt) {
  rules::Put(pd.GetSetupData(), SetupFlag::DeviceFlag, true);  // the duplex unit is installed
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  rules::Put(s, SettingsBit::DuplexOn, false);
  rules::Put(s, SettingsBit::BookletOn, false);
  SampleCollection c;
  bool duplexShown = true, bookletAfterClick = true, duplexAfterClick = false;
  std::string label;
  RECT panel{};
  const INT_PTR result = RunSheet(c, [&](sheetdriver::Driver& d) {
    HWND p = c.tab.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(d.IsSheet());
    duplexShown = d.Checked(SampleTab::kDuplex) == BST_CHECKED;
    label = platform::Utf16ToUtf8(d.Text(SampleTab::kDuplex));
    GetWindowRect(p, &panel);
    d.Click(SampleTab::kDuplex);
    d.Click(SampleTab::kBooklet);
    duplexAfterClick = d.Checked(SampleTab::kDuplex) == BST_CHECKED;
    bookletAfterClick = d.Checked(SampleTab::kBooklet) == BST_CHECKED;
    Save(d.Window(), "sample-tab-sheet.png");
    d.Ok();
  });
  EXPECT_EQ(result, 1) << "the changes were applied";
  EXPECT_FALSE(duplexShown);
  EXPECT_EQ(label, "Print on both sides") << "the panel's texts come from the resource texts";
  EXPECT_GT(panel.right - panel.left, 0);
  // The rules: duplex is available with the unit installed and stays on; the model does not
  // make booklets, so the pass takes the booklet click back.
  EXPECT_TRUE(duplexAfterClick);
  EXPECT_FALSE(bookletAfterClick);
  EXPECT_TRUE(rules::On(s, SettingsBit::DuplexOn));
  EXPECT_TRUE(rules::On(s, SettingsBit::DuplexApplies));
  EXPECT_FALSE(rules::On(s, SettingsBit::BookletOn));
  EXPECT_EQ(c.tab.changes, 2);

  std::vector<uint8_t> stored = StoredDefault();
  const DriverSettingsFields* saved = SettingsIn(stored, pd);
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(rules::On(saved, SettingsBit::DuplexOn)) << "Apply wrote the printer's default";
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(stored.data())->dmDuplex, pd.GetDevMode()->dmDuplex);

  SummaryTree* summary = c.BuildSummary();
  EXPECT_EQ(Value(summary, u"Print on both sides"), "On");
  EXPECT_EQ(Value(summary, u"Booklet"), "Off");
  EXPECT_EQ(Value(summary, u"Copies"), std::to_string(s->CopyCount));
}

TEST_F(TabSheet, CancelLeavesTheStoredSettingsAndTheRecord) {
  rules::Put(pd.GetSetupData(), SetupFlag::DeviceFlag, true);
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  const bool duplexBefore = rules::On(s, SettingsBit::DuplexOn);
  const uint16_t copiesBefore = s->CopyCount;
  const std::vector<uint8_t> storedBefore = StoredDefault();
  SampleCollection c;
  std::string summaryWhileOpen;
  RunSheet(c, [&](sheetdriver::Driver& d) {
    d.Click(SampleTab::kDuplex);
    d.Type(SampleTab::kCopies, u"7", false);
    summaryWhileOpen = Value(c.BuildSummary(), u"Copies");
    d.Cancel();
  });
  EXPECT_NE(summaryWhileOpen, std::to_string(copiesBefore)) << "the summary followed the typing";
  EXPECT_EQ(rules::On(s, SettingsBit::DuplexOn), duplexBefore);
  EXPECT_EQ(s->CopyCount, copiesBefore);
  EXPECT_EQ(StoredDefault(), storedBefore);
  EXPECT_EQ(Value(c.BuildSummary(), u"Copies"), std::to_string(copiesBefore));
}

}  // namespace
