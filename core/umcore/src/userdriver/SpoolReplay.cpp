// Playing a spool file back: in file order (the first sheet held back for driver-made
// copies), or page by page in the page order, each page after the prologue that brings its
// settings into force.
//
// The file is read as untrusted data: every head and node is read whole, entries must end
// within the region they belong to, node links must move forward inside the file and their
// page indexes must run 0, 1, 2, ... Anything else marks the file damaged and the replay
// stops; the caller then ends the job with the spool error.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "ddi/RecordHead.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/SpoolFileLayout.h"
#include "userdriver/SpoolIo.h"
#include "userdriver/UserDriver.h"

namespace {

using spoolfile::EntryKind;
using spoolfile::PageNode;

// The writer stores record buffers as the PDEV flushed them and the document record whole;
// an entry claiming more is damage, not data.
constexpr uint32_t kLargestEntryData = 4 * kRecordBufferSize;
// Flags of an order entry that the interleave pass keeps.
constexpr uint32_t kInterleaveKeptFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400 | 0x800;

DriverSettingsFields* ReplaySettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

bool Damaged(CJobEntry* entry, const char* what) {
  if (!entry->spoolDamaged) debugmsg::Failure("CUserDriver::ReplaySpoolEntry", "the spool file is damaged", what);
  entry->spoolDamaged = true;
  return false;
}

bool ReadNodeAt(HANDLE file, uint64_t at, uint64_t size, PageNode* node) {
  uint8_t bytes[spoolfile::node::kSize];
  if (at > size || size - at < sizeof bytes) return false;
  if (!spoolio::Seek(file, at) || !spoolio::Read(file, bytes, sizeof bytes)) return false;
  *node = spoolfile::DecodeNode(bytes);
  return true;
}

bool NameContainsXls(CPrintJob* job) {
  const WCHAR* name = job->GetDocumentName();
  if (!name) return false;
  std::u16string text;
  for (size_t i = 0; i < 128 && name[i]; ++i) text.push_back(name[i]);
  return text.find(u".xls") != std::u16string::npos;
}

}  // namespace

bool CUserDriver::StillOurs(CPrintJob* job) const { return IsRegistered(job) && FindJobEntry(job) != nullptr; }

void CUserDriver::EndPagePrinterOf(CPrintJob* job) { EndPagePrinter(job->GetJobIdentity()->printer); }

bool CUserDriver::ReplaySpoolEntry(CPrintJob* job, CJobEntry* entry, uint32_t kind, uint32_t dataLength) {
  switch (static_cast<EntryKind>(kind)) {
    case EntryKind::EndPage:
      EndPage(job);
      if (StillOurs(job)) EndPagePrinterOf(job);
      return true;
    case EntryKind::StartPage:
      if (!ActivePoster(job)) {
        ++entry->replayCounter;
        ++entry->secondCounter;
      }
      StartPage(job);
      return true;
    case EntryKind::FinishJob:
      FinishJob(job);
      return true;
    case EntryKind::Records:
    case EntryKind::Document: {
      if (dataLength > kLargestEntryData) return Damaged(entry, "an entry longer than any buffer written");
      std::vector<uint8_t> data;
      try {
        data.resize(dataLength);
      } catch (const std::bad_alloc&) {
        return Damaged(entry, "no memory for an entry's data");
      }
      if (!spoolio::Read(entry->spoolFile, data.data(), dataLength)) return Damaged(entry, "an entry's data");
      if (kind == static_cast<uint32_t>(EntryKind::Records)) {
        // As ProcessRecords with spooling off, except that the buffer is not handed to the
        // job's output again for the tests that read the record stream back.
        uint32_t consumed = 0;
        if (!IsPageLimitReached(job)) DispatchRecords(job, data.data(), dataLength, &consumed, false);
        return true;
      }
      if (dataLength < rechead::kSize || ReadField(data.data(), rechead::Magic) != rechead::kMagic ||
          ReadField(data.data(), rechead::Type) != static_cast<uint8_t>(RecordType::Document) ||
          ReadField(data.data(), rechead::Length) != dataLength)
        return Damaged(entry, "a document entry without its record");
      HandleDocumentRecord(job, data.data());
      return true;
    }
    default:
      // Aborting, ending the document and empty entries are never written.
      return Damaged(entry, "an entry of a kind never written");
  }
}

bool CUserDriver::ReplayEntriesUpTo(CPrintJob* job, uint64_t end) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  uint64_t position = 0;
  if (!spoolio::Tell(entry->spoolFile, &position)) return Damaged(entry, "the file position");
  while (position < end) {
    uint8_t head[spoolfile::entry::kSize];
    if (end - position < sizeof head) return Damaged(entry, "an entry head across its region's end");
    if (!spoolio::Read(entry->spoolFile, head, sizeof head)) return Damaged(entry, "an entry head");
    position += sizeof head;
    const uint32_t kind = ReadField(head, spoolfile::entry::Kind);
    const uint32_t length = ReadField(head, spoolfile::entry::DataLength);
    if (length > end - position) return Damaged(entry, "an entry's data across its region's end");
    if (!ReplaySpoolEntry(job, entry, kind, length)) return false;
    if (!StillOurs(job) || FindJobEntry(job) != entry) return false;
    position += length;
    if (!spoolio::Seek(entry->spoolFile, position)) return Damaged(entry, "a seek to the next entry");
  }
  return true;
}

bool CUserDriver::ReplayDocumentPrologue(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  uint64_t size = 0;
  PageNode document;
  if (!spoolio::Size(entry->spoolFile, &size) || !ReadNodeAt(entry->spoolFile, 0, size, &document) ||
      document.pageIndex != 0)
    return Damaged(entry, "the document node");
  if (document.next < spoolfile::node::kSize || document.next > size) return Damaged(entry, "the document node's link");
  return ReplayEntriesUpTo(job, document.next);
}

bool CUserDriver::FindPageNode(CPrintJob* job, uint32_t page, uint64_t* at, PageNode* node) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  uint64_t size = 0;
  if (!spoolio::Size(entry->spoolFile, &size)) return Damaged(entry, "the file size");
  uint64_t position = 0;
  for (uint32_t index = 0;; ++index) {
    if (!ReadNodeAt(entry->spoolFile, position, size, node)) return Damaged(entry, "a page node");
    if (node->pageIndex != index) return Damaged(entry, "a page node out of sequence");
    if (index == page) {
      *at = position;
      return true;
    }
    // Links only move forward within the file, so the walk ends.
    if (node->next < position + spoolfile::node::kSize || node->next > size)
      return Damaged(entry, "a page node's link");
    position = node->next;
  }
}

bool CUserDriver::ReplayPagePrologue(CPrintJob* job, uint32_t page) {
  // Without records before page k the nearest earlier prologue applies, down to the
  // document prologue of page 1.
  for (uint32_t k = page; k > 0; --k) {
    uint64_t at = 0;
    PageNode node;
    if (!FindPageNode(job, k, &at, &node)) return false;
    if (!(node.flags & spoolfile::node::kProloguePresent)) continue;
    CJobEntry* entry = FindJobEntry(job);
    const uint64_t start = k == 1 ? spoolfile::node::kSize : node.regionStart;
    if (start > at || (k > 1 && start < spoolfile::node::kSize)) return Damaged(entry, "a prologue's start");
    if (!spoolio::Seek(entry->spoolFile, start)) return Damaged(entry, "a seek to a prologue");
    if (!ReplayEntriesUpTo(job, at)) return false;
    entry = FindJobEntry(job);
    if (!spoolio::Seek(entry->spoolFile, at + spoolfile::node::kSize)) return Damaged(entry, "a seek past a node");
    return true;
  }
  return true;
}

bool CUserDriver::ReplayPage(CPrintJob* job, uint32_t page) {
  return ReplayPagePrologue(job, page) && ReplayPageEntries(job, page);
}

bool CUserDriver::ReplayPageEntries(CPrintJob* job, uint32_t page) {
  uint64_t at = 0;
  PageNode node;
  if (!FindPageNode(job, page, &at, &node)) return false;
  CJobEntry* entry = FindJobEntry(job);
  uint64_t size = 0;
  if (!spoolio::Size(entry->spoolFile, &size) || node.pageEnd < at + spoolfile::node::kSize || node.pageEnd > size)
    return Damaged(entry, "a page's end");
  CarryBrushes(job, entry, page);
  return ReplayEntriesUpTo(job, node.pageEnd);
}

bool CUserDriver::ReplaySpoolInOrder(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  uint64_t size = 0;
  if (!spoolio::Size(entry->spoolFile, &size)) {
    Damaged(entry, "the file size");
  } else {
    uint64_t position = 0;
    for (uint32_t i = 0; i <= entry->pageCount; ++i) {
      PageNode node;
      if (!ReadNodeAt(entry->spoolFile, position, size, &node) || node.pageIndex != i) {
        Damaged(entry, "a page node");
        break;
      }
      if (node.next < position + spoolfile::node::kSize || node.next > size) {
        Damaged(entry, "a page node's link");
        break;
      }
      if (!ReplayEntriesUpTo(job, node.next)) break;
      position = node.next;
      if (!spoolio::Seek(entry->spoolFile, position)) {
        Damaged(entry, "a seek to a node");
        break;
      }
    }
  }
  if (StillOurs(job) && FindJobEntry(job)->spoolDamaged) EndDamagedSpool(job, "in file order");
  return true;
}

void CUserDriver::PlayBlankPage(CPrintJob* job, CJobEntry* entry, size_t index, bool endPagePrinter) {
  ++entry->replayCounter;
  entry->pageOrder[index].flags |= kPageOrderBlankPlayed;
  StartPage(job);
  if (FindJobEntry(job) != entry) return;
  entry->blankPage = true;
  EndPage(job);
  if (endPagePrinter && StillOurs(job)) EndPagePrinterOf(job);
}

bool CUserDriver::RebuildForTransparencies(CPrintJob* job, CJobEntry* entry) {
  std::vector<PageOrderEntry> rebuilt;
  rebuilt.reserve(std::max<size_t>(2 * size_t{entry->pageCount}, entry->pageOrder.size()));
  bool interleaved = false;
  const std::vector<PageOrderEntry> order = entry->pageOrder;
  for (const PageOrderEntry& e : order) {
    if (e.page && !ReplayPagePrologue(job, e.page)) return false;
    if (FindJobEntry(job) != entry) return false;
    const DriverSettingsFields* settings = ReplaySettingsOf(job);
    PageOrderEntry copy{e.page, e.flags & kInterleaveKeptFlags};
    if (settings && (settings->OhpInsertFlags & SettingsBit::OhpInsertOn)) {
      copy.flags |= kPageOrderTransparency;
      interleaved = true;
      rebuilt.push_back(copy);
      if (settings->OhpInsertFlags & SettingsBit::OhpInsertOption) rebuilt.push_back({e.page, 0});
    } else {
      rebuilt.push_back(copy);
    }
  }
  if (interleaved) entry->pageOrder = std::move(rebuilt);
  return true;
}

bool CUserDriver::ReplayPages(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  DriverSettingsFields* settings = ReplaySettingsOf(job);
  if (settings && (settings->BookletFlags & SettingsBit::BookletOn) && entry->pageCount) {
    std::vector<uint8_t> flags(entry->pageCount, 0);
    if (MarkPaperSizeChanges(flags.data(), entry)) {
      const int answer = ConfirmMixedBookletPaper(job);
      if (answer == IDCANCEL) {
        entry->spooling = false;
        entry->cancelled = true;
        if (!m_previewDepth) AbortJob(job);
        return false;
      }
      if (answer == IDOK) entry->mixedPaperAccepted = true;
    }
  }
  entry->replayCounter = 0;
  entry->secondCounter = 0;
  if (!ReplayDocumentPrologue(job)) return false;
  if (ActivePoster(job)) return ReplayPosterPages(job);

  entry = FindJobEntry(job);
  if (!entry->orderBuilt) {
    if (!BuildPageOrder(job)) return false;
    if (NameContainsXls(job) && !RebuildForTransparencies(job, entry)) return false;
    if (entry->cancelled) return false;
    if (entry->copies == 1) MarkLastEntry(entry);
    entry->orderBuilt = true;
  }
  job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());
  if (entry->lastCopy) MarkLastEntry(entry);

  uint32_t physicalPages = 0;
  for (size_t i = 0; i < entry->pageOrder.size(); ++i) {
    settings = ReplaySettingsOf(job);
    if (!settings) return false;
    const PageOrderEntry current = entry->pageOrder[i];
    if (current.page && ++physicalPages == 2) job->GetPrinterData()->SaveDevModeCopy();
    if ((settings->DuplexFlags & SettingsBit::ManualDuplex) && (current.flags & kPageOrderSecondPass)) ShowManualDuplexPrompt(job);
    entry->currentPage = static_cast<int32_t>(current.page);
    if (current.page) {
      if (!ReplayPage(job, current.page)) return false;
    } else {
      PlayBlankPage(job, entry, i, true);
    }
    if (!StillOurs(job) || FindJobEntry(job) != entry) return false;
  }
  return true;
}
