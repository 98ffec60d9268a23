// Paging through a spooled document for the print preview: the preview of the main feature
// set asks for single physical pages (entries of the page order, or poster views) and for
// the grouping of the entries into preview sheets.
#include <cstring>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsposter/ApiPoster.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/SpoolFileLayout.h"
#include "userdriver/SpoolIo.h"
#include "userdriver/UserDriver.h"

namespace {


DriverSettingsFields* PreviewSettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

}  // namespace

// The preview hands back the job it was given; only a job of this driver is served.
static CPrintJob* OwnJob(const CObjArray<CPrintJob>& jobs, CApiPrintJob* job) {
  for (int i = 0; i < jobs.GetCount(); ++i)
    if (CPrintJob* own = jobs.GetAt(i); own && static_cast<CApiPrintJob*>(own) == job) return own;
  return nullptr;
}

void CUserDriver::ReplayPhysicalPage(int index, CApiPrintJob* apiJob) {
  CPrintJob* job = OwnJob(m_jobs, apiJob);
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return;
  if (entry->mixedPaperAccepted) {
    if (!BuildPageOrder(job) || FindJobEntry(job) != entry || entry->cancelled) return;
    if (entry->copies == 1) MarkLastEntry(entry);
    entry->orderBuilt = true;
    job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());
  }
  if (index < 0 || static_cast<size_t>(index) >= entry->pageOrder.size()) return;
  const uint32_t page = entry->pageOrder[static_cast<size_t>(index)].page;
  entry->currentPage = static_cast<int32_t>(page);
  entry->replayCounter = index;
  entry->secondCounter = index;
  if (page) {
    ReplayPage(job, page);
    return;
  }
  const DriverSettingsFields* settings = PreviewSettingsOf(job);
  const bool cover = settings && (settings->CoverFlags & SettingsBit::CoverOn) &&
                     (settings->CoverFlags & (SettingsBit::CoverFrontOnly | SettingsBit::CoverBack)) &&
                     !(settings->CoverFlags & SettingsBit::CoverBit3);
  if (settings && ((settings->BookletFlags & SettingsBit::BookletOn) || cover)) {
    // The blank takes the document's own settings: its record is the entry after the
    // document node.
    uint8_t head[spoolfile::entry::kSize];
    uint64_t size = 0;
    if (!spoolio::Size(entry->spoolFile, &size) || size < spoolfile::node::kSize + sizeof head ||
        !spoolio::Seek(entry->spoolFile, spoolfile::node::kSize) ||
        !spoolio::Read(entry->spoolFile, head, sizeof head)) {
      entry->spoolDamaged = true;
      return;
    }
    const uint32_t length = ReadField(head, spoolfile::entry::DataLength);
    if (length > size - spoolfile::node::kSize - sizeof head) {
      entry->spoolDamaged = true;
      return;
    }
    if (!ReplaySpoolEntry(job, entry, ReadField(head, spoolfile::entry::Kind), length) || FindJobEntry(job) != entry)
      return;
  }
  PlayBlankPage(job, entry, static_cast<size_t>(index), false);
}

void CUserDriver::ReplayPosterView(int viewIndex, CApiPrintJob* apiJob) {
  CPrintJob* job = OwnJob(m_jobs, apiJob);
  CJobEntry* entry = FindJobEntry(job);
  CApiPoster* poster = ActivePoster(job);
  if (!entry || !poster || viewIndex < 0) return;
  const uint32_t proof = poster->PrintsProofSheet() ? 1 : 0;
  const uint32_t views = proof + (poster->PrintsPosterPages() ? poster->GetTileCounter() : 0);
  if (!views) return;
  if (!entry->orderBuilt) {
    if (!BuildPageOrder(job) || FindJobEntry(job) != entry) return;
    if (entry->copies == 1 || entry->lastCopy) MarkLastEntry(entry);
    entry->orderBuilt = true;
    job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());
  }
  const size_t at = static_cast<size_t>(viewIndex) / views;
  const uint32_t view = static_cast<uint32_t>(viewIndex) % views;
  if (at >= entry->pageOrder.size()) return;
  const uint32_t page = entry->pageOrder[at].page;
  if (!page || !ReplayPagePrologue(job, page)) return;
  poster->StartDoc(job);
  DriverSettingsFields* settings = PreviewSettingsOf(job);
  if (proof && view == 0) {
    const uint32_t layout = poster->GetLayout();
    const uint32_t n = (layout >> 16) * (layout & 0xFFFF);
    for (uint32_t l = 0; l < n; ++l) {
      if ((settings = PreviewSettingsOf(job)) != nullptr) {
        settingsmodel::SetNupPages(settings, static_cast<uint16_t>(n));
        settingsmodel::SetNupBorders(settings, true);
      }
      poster->SetTileIndex(l);
      poster->SetProofSheetPass(1);
      if (!ReplayPageEntries(job, page) || FindJobEntry(job) != entry) return;
    }
  } else {
    poster->SetTileIndex(proof ? view - 1 : view);
    poster->SetProofSheetPass(0);
    if (!ReplayPageEntries(job, page) || FindJobEntry(job) != entry) return;
  }
  if ((settings = PreviewSettingsOf(job)) != nullptr) {
    settingsmodel::SetNupPages(settings, 1);
    settingsmodel::SetNupBorders(settings, false);
  }
}

int CUserDriver::GetPreviewSheets(CApiPrintJob* apiJob, CObjArray<PreviewSheetRange>* sheets, bool* last) {
  CPrintJob* job = OwnJob(m_jobs, apiJob);
  CJobEntry* entry = FindJobEntry(job);
  if (!entry || !sheets || !last) return -1;
  const uint32_t count = GetPhysicalPageCount(job);
  const DriverSettingsFields* current = PreviewSettingsOf(job);
  if (!current) return -1;
  DriverSettingsFields reference;
  std::memcpy(&reference, current, sizeof reference);
  job->SetSkipOutput(true);
  auto append = [sheets](uint32_t first) {
    PreviewSheetRange* range = sheets->Add(1, 1, -1, true, false);
    if (range) *range = {first, first};
    return range != nullptr;
  };
  uint32_t placed = 0;
  int result = 0;
  for (uint32_t j = 0; j < count; ++j) {
    *last = j + 1 == count;
    ReplayPhysicalPage(static_cast<int>(j), job);
    if (!StillOurs(job) || FindJobEntry(job) != entry) return -1;
    current = PreviewSettingsOf(job);
    if (!current) {
      result = -1;
      break;
    }
    if (j == 0) {
      std::memcpy(&reference, current, sizeof reference);
      if (!append(0)) {
        result = -1;
        break;
      }
      job->GetPrinterData()->SaveDevModeCopy();
    }
    if (!current->PrintPreview) continue;
    const bool repeated = (current->OhpInsertFlags & SettingsBit::OhpInsertOption) && j > 0 && j < entry->pageOrder.size() &&
                          entry->pageOrder[j].page == entry->pageOrder[j - 1].page;
    if (repeated) continue;
    const uint16_t perSheet = current->NupPages;
    const bool newSheet = perSheet == 1 || perSheet != reference.NupPages ||
                          (placed >= perSheet || (current->NupFlags & SettingsBit::NupBorders) != (reference.NupFlags & SettingsBit::NupBorders) ||
                           current->NupOrder != reference.NupOrder);
    if (newSheet) {
      if (j >= 1 && !append(j)) {
        result = -1;
        break;
      }
      placed = 1;
      if (j >= 2) std::memcpy(&reference, current, sizeof reference);
    } else {
      if (PreviewSheetRange* range = sheets->GetAt(sheets->GetCount() - 1)) range->lastEntry = j;
      if (perSheet > 1) ++placed;
    }
  }
  job->SetSkipOutput(false);
  return result < 0 ? -1 : sheets->GetCount();
}

int CUserDriver::FreePreviewSheets(CObjArray<PreviewSheetRange>* sheets) {
  if (!sheets) return -1;
  sheets->RemoveAll();
  return 0;
}

uint32_t CUserDriver::GetPhysicalPageCount(CApiPrintJob* apiJob) {
  CPrintJob* job = OwnJob(m_jobs, apiJob);
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return 0;
  const auto count = static_cast<uint32_t>(entry->pageOrder.size());
  CApiPoster* poster = ActivePoster(job);
  if (!poster) return count;
  return (poster->PrintsProofSheet() ? count : 0) + (poster->PrintsPosterPages() ? poster->GetTileCounter() * count : 0);
}

bool CUserDriver::IsMixedPaperAccepted(CApiPrintJob* apiJob) {
  const CJobEntry* entry = FindJobEntry(OwnJob(m_jobs, apiJob));
  return entry && entry->mixedPaperAccepted;
}
