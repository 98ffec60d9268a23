#include "store/ProfileList.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"

namespace {

// The factory default profile's fixed English name, which older lists may hold.
constexpr char kFactoryDefaultName[] = "Factory Default";

constexpr size_t kNameField = sizeof(decltype(profilerecord::Name)::type);
constexpr size_t kCommentField = sizeof(decltype(profilerecord::Comment)::type);

std::string NameOf(const uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(FieldBytes(record, profilerecord::Name));
  return std::string(name, strnlen(name, kNameField));
}

// Copies text into a text field, cut to the field and NUL-terminated, the rest zero.
void PutText(uint8_t* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

CProfilLinkFromToReg::CProfilLinkFromToReg(DriverSettingsRecord* settings, DEVMODEW* devmode,
                                           CApiPrinterData* printerData, CApiCtrlSetCollection* host,
                                           uint32_t codePage) {
  Init(settings, devmode, printerData, host, codePage);
}

CProfilLinkFromToReg::~CProfilLinkFromToReg() { Clear(); }

void CProfilLinkFromToReg::Clear() {
  for (ProfileNode* node = m_head; node;) {
    ProfileNode* next = node->next;
    delete node;
    node = next;
  }
  m_head = nullptr;
}

void CProfilLinkFromToReg::Init(DriverSettingsRecord* settings, DEVMODEW* devmode, CApiPrinterData* printerData,
                                CApiCtrlSetCollection* host, uint32_t codePage) {
  m_settings = settings;
  m_devmode = devmode;
  m_codePage = codePage;
  CApiPrinterData* pd = host && host->GetPrinterData() ? host->GetPrinterData() : printerData;
  m_values = ProfileValues(pd);
  m_factoryNameRead = false;
  // Without a host the list lives in the printer's data.
  if (host)
    m_values.ReadSharedFlag();
  else
    m_values.SetShared(true);
}

bool CProfilLinkFromToReg::SetClientProfile(bool shared) {
  m_values.SetShared(shared);
  return shared;
}

uint32_t CProfilLinkFromToReg::GetCount() {
  uint32_t count = 0;
  if (!m_values.ReadDword(profilevalues::kProfileCount, &count)) count = 0;
  return m_count = count;
}

bool CProfilLinkFromToReg::Load() {
  Clear();
  m_head = new (std::nothrow) ProfileNode{};
  if (!m_head) return false;
  uint32_t count = 0;
  if (!m_values.ReadDword(profilevalues::kProfileCount, &count) || count == 0) return false;
  const std::vector<uint8_t> data = m_values.ReadAll(profilevalues::kProfileData);
  if (data.empty()) return false;
  // Only whole records within the stored data count, and never more than a list holds.
  const size_t records = std::min<size_t>({count, data.size() / profilerecord::kSize, profilerecord::kMaxProfiles});
  for (size_t i = 0; i < records; ++i)
    if (!Append(data.data() + i * profilerecord::kSize)) return false;
  return true;
}

bool CProfilLinkFromToReg::Save() {
  std::vector<uint8_t> data;
  for (ProfileNode* node = m_head ? m_head->next : nullptr;
       node && data.size() < profilerecord::kMaxProfiles * profilerecord::kSize; node = node->next)
    data.insert(data.end(), node->record, node->record + profilerecord::kSize);
  const uint32_t count = static_cast<uint32_t>(data.size() / profilerecord::kSize);
  m_count = count;
  // The records first: a count never names records that are not stored.
  if (count && !m_values.Write(profilevalues::kProfileData, REG_BINARY, data.data(), static_cast<uint32_t>(data.size())))
    return false;
  if (!m_values.Write(profilevalues::kProfileCount, REG_DWORD, &count, sizeof count)) return false;
  return count != 0;
}

ProfileNode* CProfilLinkFromToReg::Find(const char* name) {
  if (!name) return nullptr;
  for (ProfileNode* node = m_head ? m_head->next : nullptr; node; node = node->next)
    if (NameOf(node->record) == name) return node;
  return nullptr;
}

int CProfilLinkFromToReg::IndexOf(const char* name) const {
  int i = 0;
  for (ProfileNode* node = m_head ? m_head->next : nullptr; node; node = node->next, ++i)
    if (name && NameOf(node->record) == name) return i;
  return -1;
}

uint32_t CProfilLinkFromToReg::Length() const {
  uint32_t n = 0;
  for (ProfileNode* node = m_head ? m_head->next : nullptr; node; node = node->next) ++n;
  return n;
}

std::string CProfilLinkFromToReg::LoadNarrow(uint32_t id) {
  CApiPrinterData* pd = m_values.PrinterData();
  if (!pd) return {};
  WCHAR wide[260] = {};
  (void)pd->LoadString(id, wide, 260, nullptr, false);
  char narrow[520] = {};
  WideCharToMultiByte(m_codePage, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
  narrow[sizeof narrow - 1] = 0;
  return narrow;
}

const std::string& CProfilLinkFromToReg::FactoryName() {
  if (!m_factoryNameRead) {
    m_factoryName = LoadNarrow(profilelist::kFactoryNameString);
    m_factoryNameRead = true;
  }
  return m_factoryName;
}

bool CProfilLinkFromToReg::IsFreeName(const char* name) {
  if (!name || !*name) return false;
  return name != FactoryName() && std::strcmp(name, kFactoryDefaultName) != 0;
}

ProfileNode* CProfilLinkFromToReg::Add(uint8_t* record, bool) {
  if (!record) return nullptr;
  const std::string name = NameOf(record);
  // A second factory default entry would take the localized name and lose its own.
  if (ReadField(record, profilerecord::Number) != 0 && !IsFreeName(name.c_str())) return nullptr;
  return Append(record);
}

ProfileNode* CProfilLinkFromToReg::Append(const uint8_t* record) {
  if (!m_head) m_head = new (std::nothrow) ProfileNode{};
  if (!m_head || Length() >= profilerecord::kMaxProfiles) return nullptr;
  auto* node = new (std::nothrow) ProfileNode{};
  if (!node) return nullptr;
  std::memcpy(node->record, record, profilerecord::kSize);
  const std::string& factory = FactoryName();
  std::string name = NameOf(record);
  const bool factoryNumber = ReadField(record, profilerecord::Number) == 0;
  if (!factoryNumber && (name == factory || name == kFactoryDefaultName)) {
    // A stored profile of another number under the factory default's name keeps its data
    // under the first free "%s (%d)".
    for (int n = 0;; ++n) {
      char composed[64];
      std::snprintf(composed, sizeof composed, "%s (%d)", name.c_str(), n);
      if (!Find(composed)) {
        name = composed;
        break;
      }
    }
    PutText(FieldBytes(node->record, profilerecord::Name), kNameField, name);
  } else if (factoryNumber) {
    PutText(FieldBytes(node->record, profilerecord::Name), kNameField, factory.empty() ? name : factory);
    const std::string comment = LoadNarrow(profilelist::kFactoryCommentString);
    if (!comment.empty()) PutText(FieldBytes(node->record, profilerecord::Comment), kCommentField, comment);
  }
  ProfileNode* last = m_head;
  while (last->next) last = last->next;
  last->next = node;
  ++m_count;
  m_addPending = true;
  return node;
}

int CProfilLinkFromToReg::RemoveByName(const char* name) {
  for (ProfileNode* prev = m_head; prev && prev->next; prev = prev->next) {
    if (NameOf(prev->next->record) == (name ? name : "")) {
      ProfileNode* gone = prev->next;
      prev->next = gone->next;
      delete gone;
      --m_count;
      m_addPending = false;
      return 1;
    }
  }
  return 0;
}

int CProfilLinkFromToReg::MoveAfter(const uint8_t* record, const char* targetName) {
  if (!record || !m_head) return 0;
  const std::string name = NameOf(record);
  ProfileNode* prev = m_head;
  while (prev->next && NameOf(prev->next->record) != name) prev = prev->next;
  if (!prev->next) return 0;
  ProfileNode* target = m_head;
  if (targetName && *targetName) {
    target = m_head->next;
    while (target && NameOf(target->record) != targetName) target = target->next;
    // An unknown target leaves the list as it is.
    if (!target || target == prev->next) return 0;
  }
  ProfileNode* moved = prev->next;
  prev->next = moved->next;
  moved->next = target->next;
  target->next = moved;
  return 1;
}

int CProfilLinkFromToReg::GetFreeProfileNumber() const {
  std::set<int> used;
  for (ProfileNode* node = m_head ? m_head->next : nullptr; node; node = node->next)
    used.insert(ReadField(node->record, profilerecord::Number));
  int n = 1;
  while (used.count(n)) ++n;
  return n;
}
