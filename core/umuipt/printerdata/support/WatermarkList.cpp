// The watermark list store: the list itself, loading and saving.
#include "printerdata/WatermarkList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr char kCountValue[] = "JwWMarkCount";
constexpr char kDataValue[] = "JwWMarkData";
constexpr char kReverseMarker[] = "JwPredefWMarkReverse";
constexpr uint32_t kEntrySize = sizeof(WatermarkRecord);

// The entry's name, cut at its field's 40 characters when it carries no terminator.
std::u16string NameOf(const WatermarkRecord& record) {
  const WCHAR* end = std::find(record.szName, record.szName + 40, u'\0');
  return std::u16string(record.szName, end);
}

}  // namespace

CWMarkLinkFromToReg::CWMarkLinkFromToReg(CPrinterData* printerData, DriverSettingsRecord* settings,
                                         void* documentWatermark)
    : m_pPrinterData(printerData), m_pSettings(settings), m_pDocumentWatermark(documentWatermark) {}

CWMarkLinkFromToReg::~CWMarkLinkFromToReg() { ClearList(); }

WatermarkListNode* CWMarkLinkFromToReg::AddEntry(const WatermarkRecord* record, uint8_t userEntry) {
  if (!m_pHead || !record) return nullptr;
  auto* node = new (std::nothrow) WatermarkListNode{};
  if (!node) return nullptr;
  std::memcpy(&node->record, record, kEntrySize);
  node->bUserEntry = userEntry;
  WatermarkListNode* last = m_pHead;
  while (last->next) last = last->next;
  last->next = node;
  ++m_nCount;
  return node;
}

bool CWMarkLinkFromToReg::RemoveAt(int n) {
  if (!m_pHead || n < 0 || n >= m_nCount) return false;
  WatermarkListNode* before = m_pHead;
  for (int i = 0; i < n && before->next; ++i) before = before->next;
  WatermarkListNode* node = before->next;
  if (!node) return false;
  before->next = node->next;
  if (m_pFirstEntry == node) m_pFirstEntry = nullptr;
  delete node;
  --m_nCount;
  return true;
}

WatermarkListNode* CWMarkLinkFromToReg::GetAt(int n) {
  if (!m_pHead || n < 0) return nullptr;
  WatermarkListNode* node = m_pHead->next;
  for (int i = 0; node && i < n; ++i) node = node->next;
  return node;
}

WatermarkListNode* CWMarkLinkFromToReg::FindByName(const WCHAR* name) {
  if (!m_pHead || !name || !*name) return nullptr;
  for (WatermarkListNode* node = m_pHead->next; node; node = node->next)
    if (lstrcmpiW(NameOf(node->record).c_str(), name) == 0) return node;
  return nullptr;
}

uint8_t CWMarkLinkFromToReg::IsUserEntry(const WCHAR* name) {
  WatermarkListNode* node = FindByName(name);
  return node ? node->bUserEntry : 0;
}

WatermarkRecord* CWMarkLinkFromToReg::GetEntryByName(const WCHAR* name) {
  WatermarkListNode* node = FindByName(name);
  return node ? &node->record : nullptr;
}

void CWMarkLinkFromToReg::CollectEntries(CObjArray<WatermarkRecord>* out) {
  if (!out || !m_pHead) return;
  for (WatermarkListNode* node = m_pHead->next; node; node = node->next) out->Insert(&node->record, 1, -1);
}

void CWMarkLinkFromToReg::ClearList() {
  WatermarkListNode* node = m_pHead;
  while (node) {
    WatermarkListNode* next = node->next;
    delete node;
    node = next;
  }
  m_pHead = nullptr;
  m_pFirstEntry = nullptr;
  m_nCount = 0;
}

bool CWMarkLinkFromToReg::LoadDefaultList() {
  if (!m_pHead) return false;
  WatermarkRecord entries[kBuiltInWatermarks];
  BuildDefaultEntries(entries);
  for (int i = 0; i < kBuiltInWatermarks; ++i) {
    WatermarkListNode* node = AddEntry(&entries[i], 0);
    if (!node) return false;
    if (i == 0) m_pFirstEntry = node;
  }
  if (!m_bSuppressSave) SaveList();
  return true;
}

uint32_t CWMarkLinkFromToReg::GetUserDataSize() {
  uint32_t size = 0;
  return m_pPrinterData->GetUserValue(kDataValue, nullptr, &size) ? size : 0;
}

uint32_t CWMarkLinkFromToReg::GetUserCount() {
  DWORD count = 0;
  uint32_t size = sizeof(count);
  return m_pPrinterData->GetUserValue(kCountValue, &count, &size) && size == sizeof(count) ? count : 0;
}

bool CWMarkLinkFromToReg::ReadUserData(void* out, uint32_t size, uint32_t* got) {
  uint32_t read = size;
  bool ok = out && m_pPrinterData->GetUserValue(kDataValue, out, &read) && read <= size;
  if (got) *got = ok ? read : 0;
  return ok;
}

bool CWMarkLinkFromToReg::SaveUserList(const void* data, uint32_t size, uint32_t count) {
  DWORD value = count;
  if (!m_pPrinterData->SetUserValue(kDataValue, data, REG_BINARY, size)) {
    debugmsg::Failure("CWMarkLinkFromToReg::SaveUserList", "the per-user entries could not be written");
    return false;
  }
  if (!m_pPrinterData->SetUserValue(kCountValue, &value, REG_DWORD, sizeof(value))) {
    debugmsg::Failure("CWMarkLinkFromToReg::SaveUserList", "the per-user count could not be written");
    return false;
  }
  return true;
}

bool CWMarkLinkFromToReg::LoadList() {
  ClearList();
  m_pHead = new (std::nothrow) WatermarkListNode{};
  if (!m_pHead) return false;

  // The printer-wide part: the stored entries when count and data are both there and the
  // data holds at least one byte per entry, else the built-in entries.
  DWORD storedCount = 0;
  uint32_t got = sizeof(storedCount);
  uint32_t printerSize = 0;
  bool builtIn = !m_pPrinterData->GetPrinterDataValue(kCountValue, &storedCount, &got) || got == 0;
  if (!builtIn) {
    m_pPrinterData->GetPrinterDataValue(kDataValue, nullptr, &printerSize);
    builtIn = printerSize == 0 || storedCount == 0 || storedCount > printerSize;
  }
  uint32_t count = builtIn ? kBuiltInWatermarks : storedCount;
  if (builtIn) printerSize = kBuiltInWatermarkBytes;

  uint32_t userSize = GetUserDataSize();
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t{printerSize} + userSize]());
  if (!buffer) return false;
  const uint32_t entryLength = printerSize / count;
  if (builtIn) {
    BuildDefaultEntries(reinterpret_cast<WatermarkRecord*>(buffer.get()));
  } else {
    uint32_t read = printerSize;
    if (!m_pPrinterData->GetPrinterDataValue(kDataValue, buffer.get(), &read) || read > printerSize) read = 0;
    // A value that shrank since its size was asked keeps the entries that are still whole.
    count = std::min(count, read / entryLength);
  }

  uint32_t userCount = 0;
  uint32_t userRead = 0;
  if (userSize != 0) {
    userCount = GetUserCount();
    ReadUserData(buffer.get() + printerSize, userSize, &userRead);
  }

  for (uint32_t i = 0; i < count; ++i) {
    WatermarkRecord entry = {};
    std::memcpy(&entry, buffer.get() + size_t{i} * entryLength, std::min(entryLength, kEntrySize));
    WatermarkListNode* node = AddEntry(&entry, 0);
    if (!node) return false;
    if (i == 0) m_pFirstEntry = node;
  }
  // Per-user entries: as many whole entries as the data read holds; a name already in the
  // list keeps the list's entry. This store is the only writer of the per-user values and
  // always writes them 408 bytes long, so they are read at that length whatever length the
  // printer-wide entries have (a printer list of an older layout has shorter entries).
  const uint32_t userEntries = std::min(userCount, userRead / kEntrySize);
  for (uint32_t i = 0; i < userEntries; ++i) {
    WatermarkRecord entry = {};
    std::memcpy(&entry, buffer.get() + printerSize + size_t{i} * kEntrySize, kEntrySize);
    if (FindByName(NameOf(entry).c_str())) continue;
    if (!AddEntry(&entry, 1)) return false;
  }
  buffer.reset();

  if (builtIn && !m_bSuppressSave && SaveList()) {
    DWORD one = 1;
    if (!m_pPrinterData->SetPrinterDataOn(kReverseMarker, REG_DWORD, &one, sizeof(one),
                                          m_pPrinterData->GetAdminPrinterHandle()))
      debugmsg::Failure("CWMarkLinkFromToReg::LoadList", "the built-in order marker could not be written");
  }

  // Faces that are not installed TrueType faces become the language's default face; the
  // per-user entries keep theirs.
  CollectFontNames();
  WatermarkListNode* node = m_pFirstEntry;
  for (uint32_t i = 0; node && i < count; ++i, node = node->next) {
    if (!HasFontName(node->record.szFace, sizeof(node->record.szFace))) ReplaceFace(&node->record);
  }

  NormalizeColors();
  ApplyColorMode();
  return true;
}

bool CWMarkLinkFromToReg::SaveList() {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t{kEntrySize} * std::max(m_nCount, 1)]());
  if (!buffer) return false;
  auto gather = [&](uint8_t userFlag) {
    uint32_t n = 0;
    if (!m_pHead) return n;
    for (WatermarkListNode* node = m_pHead->next; node && n < static_cast<uint32_t>(m_nCount); node = node->next) {
      if (node->bUserEntry != userFlag) continue;
      std::memcpy(buffer.get() + size_t{n} * kEntrySize, &node->record, kEntrySize);
      ++n;
    }
    return n;
  };

  uint32_t n = gather(1);
  if (n != 0 || GetUserCount() != 0) return SaveUserList(buffer.get(), n * kEntrySize, n);

  n = gather(0);
  HANDLE admin = m_pPrinterData->GetAdminPrinterHandle();
  DWORD value = n;
  // The entries go first and the count after them, so that a failed entry write leaves the
  // stored count as it was.
  if (n != 0 && !m_pPrinterData->SetPrinterDataOn(kDataValue, REG_BINARY, buffer.get(), n * kEntrySize, admin)) {
    debugmsg::Failure("CWMarkLinkFromToReg::SaveList", "the entries could not be written");
    return false;
  }
  if (!m_pPrinterData->SetPrinterDataOn(kCountValue, REG_DWORD, &value, sizeof(value), admin)) {
    debugmsg::Failure("CWMarkLinkFromToReg::SaveList", "the count could not be written");
    return false;
  }
  return true;
}
