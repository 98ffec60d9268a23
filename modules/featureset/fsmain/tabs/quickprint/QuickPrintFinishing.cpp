// The Quick Print tab's finishing: the printer's output bins and finishers as the rules read
// them, the staple rule for the output bin the record names, the default bins the page chooses
// while the output bin is automatic, and the current bin's finisher facts (face-up delivery,
// no reverse order) kept in the flags and shown by the panel.
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/quickprint/QuickPrintTab.h"

// An empty table means the output bins could not be had. When only the finishers are missing, the
// bins are still returned, so callers test the bins alone.
quickprint::BinTable CControlSetQuickPrint::FinishingTable() {
  quickprint::BinTable t;
  InstallItem* bins = nullptr;
  int binCount = 0;
  if (!InstalledOutputBins(&bins, &binCount)) return t;
  for (int i = 0; i < binCount; ++i)
    t.bins.push_back({reinterpret_cast<const uint8_t*>(bins[i].record), bins[i].flag != 0});
  FinisherCopy* finishers = nullptr;
  int finisherCount = 0;
  if (CPrinterCommonData* common = GetCommonData(); common && common->GetFinishers(&finishers, &finisherCount) && finishers)
    for (int i = 0; i < finisherCount; ++i) t.finishers.push_back(finishers[i].bytes);
  return t;
}

// Only gathers the records; the decision is made by the rule function of the same name. Without
// printer data or settings the answer is no.
bool CControlSetQuickPrint::StapleAllowed() {
  CApiPrinterData* pd = GetPrinterData();
  DriverSettingsFields* s = S();
  if (!pd || !s) return false;
  const auto record = [&](uint16_t category, uint16_t item) {
    return reinterpret_cast<const uint8_t*>(pd->FindCapability(category, item));
  };
  quickprint::StapleRecords c;
  c.paperSizeRule = CheckPaperSizeRule();
  c.mediaType = record(modelrec::kCatMediaType, s->MediaTypeIndex);
  c.inputBin = record(modelrec::kCatInputBin, s->InputBinIndex);
  // Bin 0 is the automatic choice and names no record, so both pointers stay as made. For another
  // bin the finisher takes two lookups: the bin's record gives the finisher's item number, and
  // that number finds the finisher's record.
  if (s->OutputBin != 0) {
    c.outputBin = record(modelrec::kCatOutputBin, s->OutputBin);
    if (c.outputBin) c.finisher = record(modelrec::kCatFinisher, ReadField(c.outputBin, modelrec::OutputBin::Finisher));
  }
  return quickprint::StapleAllowed(Records(), c);
}

void CControlSetQuickPrint::ChooseFinishingBins() {
  DriverSettingsFields* s = S();
  if (!s || !m_pModel) return;
  const quickprint::BinTable table = FinishingTable();
  quickprint::FinishingChecks checks;
  // Evaluated when the rule calls it, so it reads the settings as they stand at that moment.
  checks.stapleAllowed = [this] { return StapleAllowed(); };
  checks.rotatePossible = rules::Model(m_pModel, modelrec::ModelBit::AutoBinForTurnedPages) && IsRotatePossible();
  quickprint::Facts f;
  FinishingFacts(&f, false);
  const bool saddleModel = m_members.saddleModel;
  m_finishingBins = quickprint::ChooseFinishingBins(Records(), table, saddleModel, f.punchAvailable, checks);
  m_finishingChosen = true;
  // While the bin is automatic, the choice just stored is kept, but the current bin, the panel and
  // the finisher flags stay as they were.
  if (s->OutputBin == 0) return;
  // Must be set before UpdateFinisherState, which works from this member and not from the record.
  m_currentOutputBin = s->OutputBin;
  if (CPanelDlg* panel = Panel(); panel && panel->IsCreated()) panel->SetOutputBin(s->OutputBin);
  UpdateFinisherState();
}

void CControlSetQuickPrint::UpdateFinisherState() {
  const quickprint::BinTable table = FinishingTable();
  if (table.bins.empty()) return;
  // Runs even without a panel, since the flags are kept in the records; only the result is for the
  // panel.
  const bool hideReverse = quickprint::UpdateFinisherFlags(Records(), table, m_currentOutputBin);
  if (CPanelDlg* panel = Panel(); panel && panel->IsCreated()) {
    if (hideReverse) panel->HideReverseOrderLine();
    else panel->ShowReverseOrderLine();
  }
  if (!Page()) return;
  InvalidateRect(Page(), &m_iconRects[kStaple], TRUE);
  InvalidateRect(Page(), &m_iconRects[kPunch], TRUE);
  UpdateWindow(Page());
}
