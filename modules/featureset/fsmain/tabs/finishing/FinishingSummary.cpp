// The Finishing tab's group of the settings summary: the title line and the bi-fold,
// tri-fold, binding, staple and punch lines the model offers.
#include <new>

#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr uint32_t kBiFoldLabelText = 6359, kTriFoldLabelText = 6360, kBindingLabelText = 6340;
constexpr uint32_t kStapleLabelText = 455, kPunchLabelText = 2813;
constexpr uint32_t kOutsideText = 6364, kInsideText = 6363;
// Both arrays are indexed by the stored edge, 0 to 3, and have to keep the same order of edges.
constexpr uint32_t kBindingPortrait[] = {6343, 6344, 6345, 6346}, kBindingLandscape[] = {6347, 6348, 6349, 6350};
constexpr uint32_t kCustomEdge = 398;
constexpr uint32_t kSaddleSummary = 459;
constexpr uint32_t kHoles2 = 460, kHoles3 = 461, kHoles4 = 462;

// The punch line's value by the setup data's punch unit and the stored punch kind.
uint32_t PunchText(uint16_t unit, uint16_t kind) {
  // Units 1 and 4 have a fixed hole count and ignore the kind. Unit 2 with kind 9 gives kHoles3
  // and with kind 5 kHoles2; unit 3 with kind 12 gives kHoles4. An unknown unit reads as none.
  switch (unit) {
    case 1:
      return kHoles2;
    case 2:
      if (kind == 0) return kNoHoles;
      return kind == 3 || (kind >= 8 && kind <= 10) ? kHoles3 : kHoles2;
    case 3:
      return kind == 4 || (kind >= 11 && kind <= 13) ? kHoles4 : kHoles2;
    case 4:
      return kHoles4;
    default:
      return kNone;
  }
}

}  // namespace

SummaryTree* CControlSetFinishing::BuildSummary() {
  // The panel links the tabs' groups through first->next. The link is cut before the tree is
  // renewed, as in the destructor, so that the other tabs' nodes are not reached from here.
  if (m_pSummaryTree && m_pSummaryTree->first) m_pSummaryTree->first->next = nullptr;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return nullptr;
  // The summary can be asked for before the page has been opened, so records not yet held are
  // fetched here. One missing record gives no summary at all.
  if (!m_pSettings) m_pSettings = pd->GetDriverSettings();
  if (!m_pSetup) m_pSetup = pd->GetSetupData();
  if (!m_pModel) m_pModel = pd->GetModelInfo();
  if (!m_pDevMode) m_pDevMode = pd->GetDevMode();
  if (!m_pSettings || !m_pSetup || !m_pModel || !m_pDevMode) return nullptr;
  if (!SummaryTree::Renew(m_pSummaryTree)) return nullptr;
  // The old node belonged to the tree just renewed and must not serve as a parent any more.
  m_pSummaryNode = nullptr;
  auto text = [&](uint32_t id, WCHAR (&out)[260]) {
    // An empty string is set first, so a text that fails to load gives a blank and not leftover
    // stack contents.
    out[0] = 0;
    pd->LoadString(id, out, 260, nullptr, false);
  };
  WCHAR title[260];
  text(kTitle, title);
  // The title has to be added first, since every line below hangs under this node.
  m_pSummaryNode = SummaryTree::AddNode(m_pSummaryTree, nullptr, title, nullptr, kSummaryOpen, kSummaryGroup);
  if (!m_pSummaryNode) return nullptr;
  auto line = [&](uint32_t label, uint32_t value) {
    WCHAR l[260], v[260];
    text(label, l);
    text(value, v);
    (void)SummaryTree::AddNode(m_pSummaryTree, m_pSummaryNode, l, v, kSummaryPlain, kSummaryLine);
  };
  const DriverSettingsFields* s = S();
  // The model decides whether a line appears; the setting decides its value. A fold that is
  // switched off still gets its line.
  if (rules::Model(m_pModel, MB::FoldByMedia)) line(kBiFoldLabelText, rules::On(s, SB::BiFold) ? kOn : kOff);
  if (rules::Model(m_pModel, MB::FoldByMediaToo))
    line(kTriFoldLabelText,
         rules::On(s, SB::TriFold) ? (rules::On(s, SB::TriFoldOutside) ? kOutsideText : kInsideText) : kOff);
  const bool binding = rules::Model(m_pModel, MB::BindingEdges);
  if (binding && rules::PdlCode(m_pSetup) != PdlLanguage::Pdf) {
    uint32_t value = kNone;
    if (rules::On(s, SB::BindingInForce)) {
      const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
      const uint16_t position = word & SB::BindingEdgeMask;
      const bool portrait = ((word >> SB::BindingClassShift) & SB::BindingAutoEdgeMask) == 1;
      // Edge 2 gives 6345 in portrait and 6349 in landscape. The comparison with 4 also keeps the
      // index inside the arrays.
      value = position == SB::BindingAutomatic ? kCustomEdge
              : position < 4                   ? (portrait ? kBindingPortrait : kBindingLandscape)[position]
                                               : 0;
    }
    line(kBindingLabelText, value);
  }
  if (rules::Model(m_pModel, MB::StapleCapable)) {
    uint32_t value = kNone;
    if (rules::On(s, SB::StapleOn)) {
      const uint16_t position = ReadField(s, SETTINGS_FIELD(Staple)) & SB::StaplePositionMask;
      // The saddle has its own summary text and is tested first; the range 2 to 7 guards the table
      // index.
      value = position == kSaddle ? kSaddleSummary : position >= 2 && position <= 7 ? kStaplePositionTexts[position] : kNone;
      if (binding && rules::On(s, SB::BindingInForce)) {
        // BindingAwareStapleText relies on what the option scan finds, and an unopened page has
        // not scanned yet. Without the capability lists the tree goes back with the lines so far,
        // lacking staple and punch.
        if (!IsInitialised()) {
          m_pCommon = GetCommonData();
          if (!m_pCommon) return m_pSummaryTree;
          ScanInstalledOptions();
        }
        value = BindingAwareStapleText(value);
      }
    }
    line(kStapleLabelText, value);
  }
  if (rules::Model(m_pModel, MB::PunchOffered)) {
    const uint32_t value = rules::On(s, SB::PunchOn)
                               ? PunchText(ReadField(m_pSetup, SetupField::PunchUnitKind),
                                           ReadField(s, SETTINGS_FIELD(Punch)) & SB::PunchKindMask)
                               : kNone;
    line(kPunchLabelText, value);
  }
  return m_pSummaryTree;
}
