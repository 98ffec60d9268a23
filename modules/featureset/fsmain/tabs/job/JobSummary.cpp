// The Job tab's branch of the settings summary and the panel lines it refreshes after a change.
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/job/JobTab.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

// May run before the page is filled, so it fetches whatever records are still missing. The
// returned tree stays owned by this object and is freed in the destructor; null means a record,
// the collection or a node could not be had.
SummaryTree* CControlSetJob2::BuildSummary() {
  // Another tab's branch may be linked after this node. The link is cut before the tree is
  // renewed, as the destructor does before freeing.
  if (m_pSummaryNode) m_pSummaryNode->next = nullptr;
  if (!m_pCollection) return nullptr;
  if (!m_pPrinterData) m_pPrinterData = GetPrinterData();
  CApiPrinterData* pd = m_pPrinterData;
  if (!pd) return nullptr;
  if (!m_pDevMode) m_pDevMode = pd->GetDevMode();
  if (!m_pSettings) m_pSettings = pd->GetDriverSettings();
  if (!m_pSetup) m_pSetup = pd->GetSetupData();
  if (!m_pModel) m_pModel = pd->GetModelInfo();
  if (!m_pDevMode || !m_pSettings || !m_pSetup || !m_pModel) return nullptr;
  if (!SummaryTree::Renew(m_pSummaryTree)) return nullptr;
  // Cleared before the new node is added, so a failure below leaves no pointer to a node of the
  // earlier tree.
  m_pSummaryNode = nullptr;
  const DriverSettingsFields* s = S();
  // Until FillPage has run, m_avail has not been worked out by the page, so it is computed here.
  if (!m_panelInitialised) m_avail = jobrules::StorageAvailability(Facts());
  auto text = [&](uint32_t id, WCHAR (&out)[400]) {
    // Starts as an empty string, so a text that does not load gives an empty label.
    out[0] = 0;
    pd->LoadString(id, out, 400, nullptr, false);
  };
  WCHAR title[400];
  text(kTitle, title);
  SummaryNode* node = SummaryTree::AddNode(m_pSummaryTree, nullptr, title, nullptr, kSummaryOpen, kSummaryGroup);
  if (!node) return nullptr;
  m_pSummaryNode = node;
  auto line = [&](uint32_t label, uint32_t value) {
    WCHAR l[400], v[400];
    text(label, l);
    text(value, v);
    (void)SummaryTree::AddNode(m_pSummaryTree, node, l, v, kSummaryPlain, kSummaryLine);
  };
  if (m_avail.available) {
    // Either storage word's switch counts as on, whatever scheme the model uses.
    const bool on = rules::On(s, SB::JobStorageOn) || rules::On(s, SB::JobStorageAltOn);
    line(kStorageLabel, on ? jobrules::ModeText(settingsmodel::JobStorageMode(s)) : kOff);
  }
  line(kJobNameLabel, rules::On(s, SB::CustomJobName) ? kCustomNameText : kApplicationNameText);
  if (Model(MB::Tandem)) line(kTandemLabel, rules::On(s, SB::TandemPrint) ? kOn : kOff);
  if (Model(MB::JobSpoolPrint)) line(kSpoolAndPrintLabel, rules::On(s, SB::JobSpoolPrint) ? kOn : kOff);
  return m_pSummaryTree;
}

// Works from the settings record, so a change must be stored there before its line is refreshed.
// Nothing happens until the panel window exists.
void CControlSetJob2::UpdatePanelLine(int controlId) {
  CPanelDlg* panel = Panel();
  const DriverSettingsFields* s = S();
  if (!panel || !m_pModel || !m_pSetup || !s || !panel->IsCreated()) return;
  switch (controlId) {
    case kStorage:
      // The storage choice can force collation, so the collate line is refreshed together with the
      // storage line.
      panel->SetCollate(jobrules::PanelCollate(Facts(), s, m_pModel, m_pSetup), nullptr);
      panel->SetJobStorage(static_cast<int>(settingsmodel::JobStorageMode(s)), m_pSummaryNode);
      break;
    case kTandem:
      panel->SetJobOptionLine(rules::On(s, SB::TandemPrint), m_pSummaryNode);
      break;
    case kSpoolAndPrint:
      panel->SetJobOptionLine2(rules::On(s, SB::JobSpoolPrint), m_pSummaryNode);
      break;
    case kJobNameFrame:
      panel->SetJobName(rules::On(s, SB::CustomJobName), m_pSummaryNode);
      break;
    default:
      break;
  }
}

// Shows the collate flag alone, without the collation that storage would force, and passes -1 as
// no mode.
void CControlSetJob2::ClearStoragePanelLine() {
  CPanelDlg* panel = Panel();
  if (!panel) return;
  panel->SetCollate(rules::On(S(), SB::Collate), nullptr);
  panel->SetJobStorage(-1, m_pSummaryNode);
}
