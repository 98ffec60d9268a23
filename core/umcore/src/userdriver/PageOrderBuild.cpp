// The playback order of a spooled document, and the media each spooled page began with:
// the input bin changes steer the order builder, the paper size changes the booklet
// question.
#include <memory>
#include <new>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "job/PageOrder.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/UserDriver.h"

namespace {


DriverSettingsFields* PageOrderSettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

const PageMediaEntry* MediaAt(const CJobEntry* entry, int i) { return entry->pageMedia.GetAt(i); }

template <class Field>
bool MarkChanges(uint8_t* flags, const CJobEntry* entry, Field field) {
  bool any = false;
  for (uint32_t i = 1; i < entry->pageCount; ++i) {
    const PageMediaEntry* here = MediaAt(entry, static_cast<int>(i));
    const PageMediaEntry* before = MediaAt(entry, static_cast<int>(i) - 1);
    flags[i] = here && before && field(*here) != field(*before) ? 1 : 0;
    any = any || flags[i];
  }
  return any;
}

void AppendMedia(CJobEntry* entry, PageMediaEntry media) {
  if (PageMediaEntry* added = entry->pageMedia.Add(1, 1, -1, true, false)) *added = media;
}

}  // namespace

void CUserDriver::RecordPageMedia(CJobEntry* entry, const DEVMODEW* dm) {
  if (!entry || !dm) return;
  const PageMediaEntry media{dm->dmDefaultSource, dm->dmPaperSize};
  if (entry->pageCount == 0) {
    entry->pageMedia.RemoveAll();
  } else {
    const auto pages = static_cast<int>(entry->pageCount);
    while (entry->pageMedia.GetCount() > 0 && entry->pageMedia.GetCount() < pages)
      AppendMedia(entry, *MediaAt(entry, entry->pageMedia.GetCount() - 1));
    if (entry->pageMedia.GetCount() == pages + 1) entry->pageMedia.RemoveAt(pages, 1);
  }
  AppendMedia(entry, media);
}

bool CUserDriver::MarkSourceChanges(uint8_t* flags, const CJobEntry* entry) {
  return MarkChanges(flags, entry, [](const PageMediaEntry& m) { return m.inputBin; });
}

bool CUserDriver::MarkPaperSizeChanges(uint8_t* flags, const CJobEntry* entry) {
  return MarkChanges(flags, entry, [](const PageMediaEntry& m) { return m.paperSize; });
}

void CUserDriver::GetPageSources(const CJobEntry* entry, uint32_t* sources) {
  for (uint32_t i = 0; i < entry->pageCount; ++i) {
    const PageMediaEntry* media = MediaAt(entry, static_cast<int>(i));
    sources[i] = media ? static_cast<uint32_t>(static_cast<uint16_t>(media->inputBin)) : (i ? sources[i - 1] : 0);
  }
}

void CUserDriver::PropagatePageSources(CJobEntry* entry, bool all) {
  auto& list = entry->pageMedia;
  if (all) {
    for (int i = 1; i < list.GetCount(); ++i) list.GetAt(i)->inputBin = list.GetAt(i - 1)->inputBin;
    return;
  }
  while (list.GetCount() > 0 && list.GetCount() < static_cast<int>(entry->pageCount))
    AppendMedia(entry, *list.GetAt(list.GetCount() - 1));
  for (int i = 1; i < list.GetCount(); ++i)
    if (static_cast<size_t>(i) < entry->pageFlags.size() && entry->pageFlags[static_cast<size_t>(i)] == 0)
      list.GetAt(i)->inputBin = list.GetAt(i - 1)->inputBin;
}

bool CUserDriver::NeedsManualDuplexCopyPrompt(const DriverSettingsRecord* settings) {
  if (!settings) return false;
  const uint16_t duplex = reinterpret_cast<const DriverSettingsFields*>(settings)->DuplexFlags;
  return (duplex & SettingsBit::ManualDuplex) && (duplex & SettingsBit::DuplexSeparator);
}

void CUserDriver::MarkLastEntry(CJobEntry* entry) {
  if (!entry->pageOrder.empty()) entry->pageOrder.back().flags |= kPageOrderLastOfLastCopy;
}

bool CUserDriver::BuildPageOrder(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry || entry->pageCount == 0) return false;
  DriverSettingsFields* settings = PageOrderSettingsOf(job);
  if (!settings) return false;
  if (entry->rebuildWithoutSeparator) {
    settingsmodel::SetDuplexSeparator(settings, false);
    entry->rebuildWithoutSeparator = false;
  }
  auto* record = reinterpret_cast<DriverSettingsRecord*>(settings);
  auto order = std::make_unique<CPageOrder>(entry->pageCount, record, job);
  std::vector<uint8_t> flags(entry->pageCount, 0);
  uint32_t count = 0;
  bool problem = false;
  PageOrderEntry* built = nullptr;
  const bool sourcesChange = MarkSourceChanges(flags.data(), entry);
  bool sourcesChanged = false;
  if (sourcesChange) {
    std::vector<uint32_t> sources(entry->pageCount, 0);
    GetPageSources(entry, sources.data());
    built = order->Build(&count, &problem, flags.data(), &sourcesChanged, sources.data());
  } else {
    built = order->Build(&count, &problem, nullptr, nullptr, nullptr);
  }
  if (!built) return false;
  std::unique_ptr<PageOrderEntry[]> copy(order->GetOrder());
  if (!copy && count) return false;
  entry->pageOrder.assign(copy.get(), copy.get() + count);
  order.reset();
  if (sourcesChange) {
    entry->pageFlags = std::move(flags);
    if (sourcesChanged) PropagatePageSources(entry, false);
    if (settings->BookletFlags & SettingsBit::BookletOn) PropagatePageSources(entry, true);
  } else {
    entry->pageFlags.clear();
  }
  if (problem && ConfirmPageOrderProblem(job) == IDCANCEL) {
    if (CJobEntry* still = FindJobEntry(job)) {
      still->spooling = false;
      still->cancelled = true;
    }
    // Inside the print preview the job's module is running: EndDoc ends the cancelled job
    // when the preview returns.
    if (!m_previewDepth) AbortJob(job);
    return false;
  }
  return true;
}
