// Test-only stand-ins of the main feature set's operations that the chain operations call and
// other source files of the object define (construction, page sequencing, settings locks,
// page bitmap output). Each does the least of its contract that the chain tests observe: the
// plug-in notices reach the PDL module, the page bitmap output advances the file number and
// ends the pending state, clearing empties the page. The page engine only makes its sheet
// decision.
#include <string>
#include <vector>

#include "ChainDoubles.h"
#include "MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlzpdl/ApiPDL.h"

namespace {
int PagesPerSheet(const DriverSettingsRecord* settings) {
  const int pages = settings ? ReadField(settings, SETTINGS_FIELD(NupPages)) : 1;
  return pages > 0 ? pages : 1;
}
void Note(const std::string& call) { chaintest::stubCalls.push_back(call); }
}  // namespace

CMainFeatureSet::CMainFeatureSet() {
  for (auto& row : priorityTable) row[1] = 1000;
  for (int op : {kChainStartPage, kChainEndPage, kChainEndDoc}) priorityTable[op][0] = 5000;
}

CMainFeatureSet::~CMainFeatureSet() = default;

void CMainFeatureSet::Attach(CApiPrintJob* printJob) {
  job = printJob;
  pdl = job ? job->GetPdl() : nullptr;
  renderFilter = job ? job->GetRenderFilter() : nullptr;
}

// Of the settings re-read only the restart of the page file numbers that comes with them.
void CMainFeatureSet::PageSettingsChanged() { previewPageNumber = 1; }

const PriorityTable* CMainFeatureSet::GetPriorityTable() { return &priorityTable; }

// Of the page engine only its sheet decision: a page that shares its sheet neither starts
// it (unless it is the first cell) nor ends it (unless it is the last).
int CMainFeatureSet::RunPageEngine(uint64_t) {
  Note("RunPageEngine");
  const int pages = PagesPerSheet(settings);
  uint32_t* flags = job ? job->GetSheetFlags() : nullptr;
  if (pages > 1 && flags) {
    if (cellIndex != 0) *flags &= ~kSheetStarts;
    if (cellIndex != pages - 1) *flags &= ~kSheetEnds;
  }
  return 0;
}

int CMainFeatureSet::EndPagePhase0(uint8_t) {
  Note("EndPagePhase0");
  return 0;
}

int CMainFeatureSet::EndDocPhase0() {
  Note("EndDocPhase0");
  return 0;
}

bool CMainFeatureSet::NotifyWatermark(int event, const uint64_t* descriptor) {
  if (pdl && !(job && job->GetSkipOutput()))
    pdl->NotifyWatermarkPlugIn(event, &placedRect, cellScale, pageCounter, descriptor);
  return true;
}

bool CMainFeatureSet::NotifySecurity(int event, const uint64_t* descriptor) {
  if (pdl && !(job && job->GetSkipOutput()))
    pdl->NotifySecurityPlugIn(event, &placedRect, cellScale, pageCounter, descriptor);
  return true;
}

void CMainFeatureSet::InitSecurity() {
  if (pdl && !(job && job->GetSkipOutput())) pdl->InitSecurityPlugIn();
}

bool CMainFeatureSet::IsNup() { return PagesPerSheet(settings) > 1; }

bool CMainFeatureSet::IsReduceMode() {
  return settings && !(ReadField(settings, SETTINGS_FIELD(SettingFlags)) & (1u << 17));
}

bool CMainFeatureSet::IsFirstCellOfSheet() { return PagesPerSheet(settings) >= 2 && cellIndex == 0; }

void CMainFeatureSet::ForceMonochrome() {
  Note("ForceMonochrome");
  if (settings)
    WriteField(settings, SETTINGS_FIELD(ColorMode),
               static_cast<uint16_t>((ReadField(settings, SETTINGS_FIELD(ColorMode)) & ~0x7) | 2));
}

void CMainFeatureSet::ApplySecurityLockSettings() { Note("ApplySecurityLockSettings"); }

void CMainFeatureSet::ClearPageBitmap() {
  if (!pageSurface) return;
  pageHasContent = false;
}

void CMainFeatureSet::OutputPageBitmap() {
  Note("OutputPageBitmap");
  ++previewPageNumber;
  if (uint32_t* flags = job ? job->GetSheetFlags() : nullptr) *flags &= ~kSheetPending;
}

bool CMainFeatureSet::DeletePreviewPages() {
  Note("DeletePreviewPages");
  return false;
}
