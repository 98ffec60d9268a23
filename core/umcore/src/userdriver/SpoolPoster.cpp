// The poster pass of a spooled document: each page is played once per tile and, with a
// proof sheet, once more per tile onto one sheet of rows x columns cells.
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsposter/ApiPoster.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/UserDriver.h"

namespace {


DriverSettingsFields* PosterSettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

void SetProofLayout(DriverSettingsFields* settings, uint32_t cells) {
  if (!settings) return;
  settingsmodel::SetNupPages(settings, static_cast<uint16_t>(cells));
  settingsmodel::SetNupBorders(settings, true);
}

void ClearProofLayout(DriverSettingsFields* settings) {
  if (!settings) return;
  settingsmodel::SetNupPages(settings, 1);
  settingsmodel::SetNupBorders(settings, false);
}

uint32_t LayoutCells(CApiPoster* poster) {
  const uint32_t layout = poster->GetLayout();
  return (layout >> 16) * (layout & 0xFFFF);
}

}  // namespace

bool CUserDriver::ReplayPosterPages(CPrintJob* job) {
  CApiPoster* poster = ActivePoster(job);
  CJobEntry* entry = FindJobEntry(job);
  if (!poster || !entry) return true;
  poster->StartDoc(job);
  entry->replayCounter = 1;
  entry->secondCounter = 0;
  if (!ReplayDocumentPrologue(job)) return false;
  if (!entry->orderBuilt) {
    if (!BuildPageOrder(job) || FindJobEntry(job) != entry) return false;
    if (entry->copies == 1) MarkLastEntry(entry);
    entry->orderBuilt = true;
  }
  job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());
  if (entry->lastCopy) MarkLastEntry(entry);

  for (size_t i = 0; i < entry->pageOrder.size(); ++i) {
    DriverSettingsFields* settings = PosterSettingsOf(job);
    if (!settings) return false;
    const PageOrderEntry current = entry->pageOrder[i];
    if (current.page && i == 1) job->GetPrinterData()->SaveDevModeCopy();
    if ((settings->DuplexFlags & SettingsBit::ManualDuplex) && (current.flags & kPageOrderSecondPass)) ShowManualDuplexPrompt(job);
    entry->currentPage = static_cast<int32_t>(current.page);
    if (!current.page) {
      ++entry->replayCounter;
      entry->pageOrder[i].flags |= kPageOrderBlankPlayed;
      continue;
    }
    if (!ReplayPagePrologue(job, current.page)) return false;
    // The page's prologue replays its DEVMODE, which replaces the settings read above.
    settings = PosterSettingsOf(job);
    if (!settings) return false;
    poster->StartDoc(job);
    const bool faceUp = (settings->SettingFlags & SettingsBit::OutputBinFlag5) != 0;
    const int proof = poster->PrintsProofSheet() ? 1 : 0;
    const int tiles = poster->PrintsPosterPages() ? 1 : 0;
    const int passes = proof + tiles;
    for (int k = 0; k < passes; ++k) {
      const bool proofPass = proof && ((k == 0 && !faceUp) || (k == passes - 1 && faceUp));
      const uint32_t n = proofPass ? LayoutCells(poster) : poster->GetTileCounter();
      if (proofPass) SetProofLayout(PosterSettingsOf(job), n);
      for (uint32_t l = 0; l < n; ++l) {
        poster->SetTileIndex(!proofPass && faceUp ? n - l - 1 : l);
        poster->SetProofSheetPass(proofPass ? 1 : 0);
        if (!ReplayPagePrologue(job, current.page)) return false;
        if (proofPass) SetProofLayout(PosterSettingsOf(job), n);
        if (!ReplayPageEntries(job, current.page) || FindJobEntry(job) != entry) return false;
      }
      ClearProofLayout(PosterSettingsOf(job));
    }
    ++entry->replayCounter;
    ++entry->secondCounter;
  }
  return true;
}
