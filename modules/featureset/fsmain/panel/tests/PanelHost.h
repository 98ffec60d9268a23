// The panel hosted as the feature set's document tabs host it: a tab on the tab base (the
// sample tab) whose page is the only page of a property sheet; the first tab that builds its
// page makes the panel, keeps it in the sheet window's property "pPanel", shows it beside the
// sheet, and tears it down with its page. The tab's summary is one heading with a line for
// each label of the panel's state API (values "-" until the panel sets them), the grayscale
// line with its detail lines, and a hidden colour-detail line.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "panel/PanelDlg.h"
#include "panel/PanelTexts.h"
#include "SampleTab.h"
#include "win/prsht.h"

class PanelTab : public SampleTab {
 public:
  // The labels of the tab's summary lines.
  static constexpr uint32_t kLines[] = {
      paneltext::kPaperSource, paneltext::kOrientation, paneltext::kCopies, paneltext::kPagesPerSheet,
      paneltext::kPoster, paneltext::kDuplex, paneltext::kBindingEdge, paneltext::kStaple, paneltext::kPunch,
      paneltext::kColourMode, paneltext::kCollate, paneltext::kReverseOrder, paneltext::kDimPrint,
      paneltext::kJobName, paneltext::kProfileLabel, paneltext::kColourAdjustment, paneltext::kScaling,
      paneltext::kOutputBin, paneltext::kColourModeOption, paneltext::kColourImaging, paneltext::kImageOptimization,
      paneltext::kImageOption, paneltext::kImagingFlag, paneltext::kImageOptionLevel, paneltext::kLayoutOption,
      paneltext::kFinishingOption, paneltext::kFinishingMode, paneltext::kJobOption, paneltext::kJobOptionSecond,
      paneltext::kJobStorage};

  explicit PanelTab(const char16_t* heading = u"Sample") : m_heading(heading) {}
  ~PanelTab() override {
    ReleasePanel();
    if (m_lines.first) m_lines.first->next = nullptr;
    SummaryTree::Clear(&m_lines);
  }
  bool CreatePanel(HWND parent) override {
    if (!SampleTab::CreatePanel(parent)) return false;
    if (!parent) {
      if (panel) panel->Hide();
      return true;
    }
    m_sheet = GetParent(parent);
    CApiPrinterData* pd = GetPrinterData();
    panel = static_cast<CPanelDlg*>(GetPropW(m_sheet, CPanelDlg::kSheetProperty));
    if (!panel) {
      panel = new CPanelDlg(m_sheet, pd ? pd->GetDriverSettings() : nullptr, GetCollection());
      SetPropW(m_sheet, CPanelDlg::kSheetProperty, panel);
    }
    panel->Create(m_sheet, pd ? pd->GetDriverSettings() : nullptr, GetCollection());
    panel->Show();
    return true;
  }
  // The page is torn down: the panel's window goes, the object is deleted, the property
  // cleared.
  void ReleasePanel() {
    if (!panel) return;
    panel->Destroy();
    delete panel;
    panel = nullptr;
    if (m_sheet && IsWindow(m_sheet)) RemovePropW(m_sheet, CPanelDlg::kSheetProperty);
  }
  SummaryTree* BuildSummary() override {
    if (m_lines.first) m_lines.first->next = nullptr;
    SummaryTree::Clear(&m_lines);
    CApiPrinterData* pd = GetPrinterData();
    if (!pd) return nullptr;
    auto text = [pd](uint32_t id) {
      WCHAR buffer[260] = {};
      pd->LoadString(id, buffer, 260, nullptr, false);
      return std::u16string(buffer);
    };
    SummaryNode* heading = SummaryTree::AddNode(&m_lines, nullptr, m_heading.c_str(), nullptr, kSummaryOpen, kSummaryGroup);
    for (uint32_t id : kLines) SummaryTree::AddNode(&m_lines, heading, text(id).c_str(), u"-", kSummaryPlain, kSummaryLine);
    SummaryNode* grey = SummaryTree::AddNode(&m_lines, heading, text(paneltext::kGrayscale).c_str(), u"-", kSummaryOpen, kSummaryLine);
    SummaryTree::AddNode(&m_lines, grey, text(paneltext::kGrayBrightness).c_str(), u"-", kSummaryPlain, kSummaryLine);
    SummaryTree::AddNode(&m_lines, grey, text(paneltext::kGrayContrast).c_str(), u"-", kSummaryPlain, kSummaryLine);
    for (uint32_t id : {paneltext::kHueSaturation, paneltext::kColourBalance}) {
      SummaryNode* colour = SummaryTree::AddNode(&m_lines, grey, text(id).c_str(), u"-", kSummaryOpen, kSummaryLine);
      if (!colour) continue;
      colour->hidden = 1;
      const std::vector<uint32_t> details =
          id == paneltext::kHueSaturation
              ? std::vector<uint32_t>{paneltext::kHueDetail, paneltext::kContrastLabel, paneltext::kLightnessLabel, paneltext::kSaturationLabel}
              : std::vector<uint32_t>{kRed, kGreen, kBlue};
      for (uint32_t detail : details) SummaryTree::AddNode(&m_lines, colour, text(detail).c_str(), u"-", kSummaryPlain, kSummaryLine);
    }
    return &m_lines;
  }

  CPanelDlg* panel = nullptr;
  // The brightness details' labels (the balance's red, green and blue).
  static constexpr uint32_t kRed = 553, kGreen = 555, kBlue = 557;

 private:
  HWND m_sheet = nullptr;
  SummaryTree m_lines{};
  std::u16string m_heading;
};

// The collection of the sheet: the one panel tab.
class PanelCollection : public CCtrlSetCollectionBase {
 public:
  PanelTab tab;
  PanelCollection() { tab.SetCollection(this); }
  int GetControlSetCount(int) override { return 1; }
  CApiControlSet* GetControlSet(int position, int) override { return position == 0 ? &tab : nullptr; }
  SummaryTree* BuildSummary() override { return tab.BuildSummary(); }
};

// A collection of two tabs whose summaries have the same lines under their own headings,
// chained as a collection chains its tabs' trees.
class TwoTabCollection : public PanelCollection {
 public:
  PanelTab second{u"Second"};
  TwoTabCollection() { second.SetCollection(this); }
  SummaryTree* BuildSummary() override {
    SummaryTree* first = tab.BuildSummary();
    SummaryTree* next = second.BuildSummary();
    if (first && first->first && next) first->first->next = next->first;
    return first;
  }
};

// The sample printers' machine (its monochrome printer is the fixture's printer data, its
// colour one testmachine::kColour); a sheet over one of them with the panel tab.
class PanelMachine : public AboutMachine {
 protected:
  // Opens a printer of the machine with its settings record prepared and its resource module.
  static void OpenPrinter(CPrinterData& data, const char16_t* name) {
    ASSERT_TRUE(data.Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(data.GetDevMode(), nullptr);
    data.SetPrivateRecordsEditable(true);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&data);
    ASSERT_NE(preparer.PreparePrivateBlock(&data), nullptr);
    WCHAR text[8];
    data.LoadString(915, text, 8, nullptr, false);  // the strings, and with them the resource module
  }
  // Runs the sheet over the printer data with the steps while it is open; the panel is torn
  // down with the page.
  INT_PTR RunSheet(CApiPrinterData* data, PanelCollection& c, std::vector<platform::DialogStep> steps) {
    c.SetPrinterData(data);
    c.SetUIManager(&owner);
    s_collection = &c;
    s_owner = &owner;
    std::vector<WORD> page(64, 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(page.data());
    head->style = WS_CHILD | DS_CONTROL;
    head->cx = 250;
    head->cy = 200;
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    psp.pResource = reinterpret_cast<LPCDLGTEMPLATE>(page.data());
    psp.pszTitle = u"Sample";
    psp.pfnDlgProc = PageProc;
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_PROPSHEETPAGE;
    psh.pszCaption = u"Printing Preferences";
    psh.nPages = 1;
    psh.ppsp = &psp;
    platform::AddDialogSteps(std::move(steps));
    return PropertySheetW(&psh);
  }
  static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
      s_owner->sheetWindow = GetParent(page);
      s_collection->tab.SetPosition(4, 4);
      s_collection->tab.CreatePanel(page);
      return TRUE;
    }
    if (message == WM_DESTROY) s_collection->tab.ReleasePanel();
    return FALSE;
  }
  static inline PanelCollection* s_collection = nullptr;
  static inline SheetOwnerDouble* s_owner = nullptr;
};
