// The spool file of a document played back in another page order: a hidden temporary file
// of the printing user, removed when its handle closes. Entries are appended; page nodes
// are patched in place by seeking back, never by rewriting the file.
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/SpoolFileLayout.h"
#include "userdriver/SpoolIo.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kSpoolErrorCaption = 1114;
constexpr uint32_t kSpoolErrorFirstLine = 1128;
constexpr uint32_t kSpoolErrorSecondLine = 1113;

using spoolfile::PageNode;

bool ReadNode(HANDLE file, uint64_t at, PageNode* node) {
  uint8_t bytes[spoolfile::node::kSize];
  if (!spoolio::Seek(file, at) || !spoolio::Read(file, bytes, sizeof bytes)) return false;
  *node = spoolfile::DecodeNode(bytes);
  return true;
}

bool WriteNode(HANDLE file, uint64_t at, const PageNode& node) {
  uint8_t bytes[spoolfile::node::kSize] = {};
  spoolfile::EncodeNode(node, bytes);
  return spoolio::Seek(file, at) && spoolio::Write(file, bytes, sizeof bytes);
}

}  // namespace

HANDLE CUserDriver::CreateSpoolFile(CPrintJob*) {
  WCHAR folder[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
  WCHAR name[MAX_PATH] = {};
  if (!GetTempFileNameW(folder, reinterpret_cast<LPCWSTR>(u"buf"), 0, name)) return INVALID_HANDLE_VALUE;
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

void CUserDriver::OnSpoolFailure(CPrintJob* job, DWORD error) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return;
  entry->spoolFailure = true;
  if (error) debugmsg::Failure("CUserDriver::OnSpoolFailure", "the spool file could not be written");
  if (!entry->abortOnSpoolFailure) {
    // The pages so far are lost; the document goes on into a fresh file and the failure is
    // reported when the document ends.
    CloseFile(&entry->spoolFile);
    entry->spoolFile = CreateSpoolFile(job);
    return;
  }
  entry->spooling = false;
  ShowSpoolMessage(job, kSpoolErrorCaption, MB_ICONERROR, kSpoolErrorSecondLine, kSpoolErrorFirstLine);
  AbortJob(job);
}

void CUserDriver::EndDamagedSpool(CPrintJob* job, const char* what) {
  debugmsg::Failure("CUserDriver::ReplayPages", "the spool file is damaged", what);
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return;
  entry->abortOnSpoolFailure = true;
  OnSpoolFailure(job, ERROR_INVALID_DATA);
}

void CUserDriver::ShowSpoolMessage(CPrintJob* job, uint32_t captionId, uint32_t style, uint32_t secondLineId,
                                   uint32_t firstLineId) {
  ShowSpoolPrompt(job, {firstLineId, secondLineId}, captionId, style, IsVistaOrLater());
}

bool CUserDriver::WriteDocumentNode(CPrintJob* job, CJobEntry* entry) {
  PageNode document;
  document.flags = spoolfile::node::kProloguePresent;
  entry->pageCount = 0;
  entry->lastNodeOffset = 0;
  entry->prologuePresent = false;
  entry->brushScan = SpoolRecordScan{};
  entry->carriedBrushes.clear();
  entry->carriedBytes = 0;
  if (WriteNode(entry->spoolFile, 0, document)) return true;
  OnSpoolFailure(job, GetLastError());
  return false;
}

bool CUserDriver::WriteSpoolEntry(CPrintJob* job, uint32_t kind, const void* data, uint32_t length) {
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  // After a failure the pages written so far are lost and EndDoc reports it: nothing more
  // is written.
  if (entry->spoolFailure || entry->spoolFile == INVALID_HANDLE_VALUE) return false;
  HANDLE file = entry->spoolFile;
  auto failed = [&] {
    OnSpoolFailure(job, GetLastError());
    return false;
  };

  uint64_t end = 0;
  if (!spoolio::SeekEnd(file, &end)) return failed();
  if (kind == static_cast<uint32_t>(spoolfile::EntryKind::StartPage)) {
    PageNode last;
    if (!ReadNode(file, entry->lastNodeOffset, &last)) return failed();
    last.pageIndex = entry->pageCount - 1;
    last.next = end;
    if (!WriteNode(file, entry->lastNodeOffset, last)) return failed();
    entry->prologuePresent = end != last.pageEnd;
    PageNode page;
    page.pageIndex = entry->pageCount;
    page.regionStart = last.pageEnd;
    if (!WriteNode(file, end, page)) return failed();
    entry->lastNodeOffset = end;
  }

  uint8_t head[spoolfile::entry::kSize] = {};
  WriteField(head, spoolfile::entry::Kind, static_cast<uint16_t>(kind));
  WriteField(head, spoolfile::entry::DataLength, data ? length : 0u);
  if (!spoolio::Write(file, head, sizeof head)) return failed();
  if (data && !spoolio::Write(file, data, length)) return failed();
  if (kind == static_cast<uint32_t>(spoolfile::EntryKind::Records) && data) ScanSpooledBrushes(entry, data, length);

  if (kind == static_cast<uint32_t>(spoolfile::EntryKind::EndPage)) {
    uint64_t after = 0;
    PageNode page;
    if (!spoolio::Tell(file, &after) || !ReadNode(file, entry->lastNodeOffset, &page)) return failed();
    page.pageEnd = after;
    page.flags = (page.flags & ~spoolfile::node::kProloguePresent) |
                 (entry->prologuePresent ? spoolfile::node::kProloguePresent : 0);
    if (!WriteNode(file, entry->lastNodeOffset, page) || !spoolio::Seek(file, after)) return failed();
  }
  return true;
}

bool CUserDriver::CloseLastPageNode(CPrintJob*, CJobEntry* entry) {
  HANDLE file = entry->spoolFile;
  uint64_t end = 0;
  PageNode last;
  if (file == INVALID_HANDLE_VALUE || !spoolio::SeekEnd(file, &end) || !ReadNode(file, entry->lastNodeOffset, &last))
    return false;
  last.pageIndex = entry->pageCount;
  last.next = end;
  last.flags = (last.flags & ~spoolfile::node::kProloguePresent) |
               (entry->prologuePresent ? spoolfile::node::kProloguePresent : 0);
  return WriteNode(file, entry->lastNodeOffset, last) && spoolio::Seek(file, end);
}
