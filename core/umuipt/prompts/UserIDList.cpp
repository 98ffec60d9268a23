#include "UserIDList.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PromptRecordsLayout.h"
#include "PromptText.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace {

constexpr char kCountValue[] = "JwManageUserIDListCount";
constexpr char kOldCountValue[] = "ManageUserIDListCount";
constexpr char kSupportValue[] = "JwManageUserIDSupport";
constexpr char kChunkPrefix[] = "JwManageUserIDList";
constexpr char kOldListValue[] = "ManageUserIDList";
constexpr char kSortValue[] = "JwUserIDSortInfo";
constexpr uint32_t kSavedChunk = 50;
constexpr uint32_t kChunkWithSupport = 50;
constexpr uint32_t kChunkWithoutSupport = 100;
constexpr int kUserIdChunkLetters = 26;

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, strnlen(text, N - 1));
}

// A text of a stored field, which need not be terminated within it.
std::string FieldString(const uint8_t* entry, size_t offset, size_t size) {
  const char* text = reinterpret_cast<const char*>(entry + offset);
  return std::string(text, strnlen(text, size));
}

std::string ChunkName(int k) { return std::string(kChunkPrefix) + static_cast<char>('A' + k); }

constexpr size_t kPasswordBytes = FieldSize(useridrec::Password);
// A chunk's sealed passwords: the chunk's passwords and the seal's bytes, with room to spare.
constexpr uint32_t kLargestSealedChunk = 100 * kPasswordBytes + 1024;

std::string PasswordsName(uint32_t chunk) { return std::string(useridrec::kPasswordsPrefix) + static_cast<char>('A' + chunk); }

// The passwords of a chunk's entries, kPasswordBytes each, from its sealed value; empty when
// there is none or it does not open.
std::vector<uint8_t> ChunkPasswords(CApiPrinterData* data, uint32_t chunk) {
  std::vector<uint8_t> plain;
  (void)sealedsecret::OpenPrinterValue(data, PasswordsName(chunk), kLargestSealedChunk, &plain, "CUserIDList::Load");
  return plain;
}

// The password of an older 528-byte entry: scrambled, else clear text.
void ReadPassword(const uint8_t* entry, char* out, size_t size) {
  std::memset(out, 0, size);
  uint8_t field[FieldSize(useridrec::Password)];
  std::memcpy(field, entry + useridrec::Password, sizeof field);
  char decoded[sizeof field] = {};
  CStoredStringCipher cipher;
  if (cipher.Decode(decoded, field, static_cast<int>(sizeof field)) >= 0) {
    std::memcpy(out, decoded, std::min(strnlen(decoded, sizeof decoded), size - 1));
  } else {
    const std::string clear = FieldString(entry, useridrec::Password, sizeof field);
    std::memcpy(out, clear.data(), std::min(clear.size(), size - 1));
  }
  prompttext::Wipe(decoded, sizeof decoded);
  prompttext::Wipe(field, sizeof field);
}

struct Layout528 {
  static constexpr size_t kEntrySize = useridrec::kEntrySize;
  static constexpr auto LoginName = useridrec::LoginName;
  static constexpr auto WindowsUser = useridrec::WindowsUser;
};
struct Layout272 {
  static constexpr size_t kEntrySize = useridrec272::kEntrySize;
  static constexpr auto LoginName = useridrec272::LoginName;
  static constexpr auto Password = useridrec272::Password;
  static constexpr auto WindowsUser = useridrec272::WindowsUser;
};
struct Layout64 {
  static constexpr size_t kEntrySize = useridrec64::kSize;
  static constexpr auto LoginName = useridrec64::LoginName;
  static constexpr auto Password = useridrec64::Password;
  static constexpr auto WindowsUser = useridrec64::WindowsUser;
};

}  // namespace

void CUserIDList::Close() {
  Clear();
  if (m_printer) ClosePrinter(m_printer);
  m_printer = nullptr;
}

void CUserIDList::Clear() {
  for (Node& node : m_nodes) prompttext::Wipe(node.password, sizeof node.password);
  m_nodes.clear();
  m_cursor = -1;
}

const CUserIDList::Node* CUserIDList::At(int index) const {
  return index >= 0 && index < Count() ? &m_nodes[static_cast<size_t>(index)] : nullptr;
}

bool CUserIDList::Append(const uint8_t* entry) {
  if (!entry) return false;
  const std::string login = FieldString(entry, useridrec::LoginName, FieldSize(useridrec::LoginName));
  const std::string windows = FieldString(entry, useridrec::WindowsUser, FieldSize(useridrec::WindowsUser));
  const std::string password = FieldString(entry, useridrec::Password, FieldSize(useridrec::Password));
  const bool ok = Append(login.c_str(), password.c_str(), windows.c_str());
  return ok;
}

bool CUserIDList::Append(const char* loginName, const char* password, const char* windowsUser) {
  Node node;
  CopyText(node.loginName, loginName);
  CopyText(node.password, password);
  CopyText(node.windowsUser, windowsUser);
  m_nodes.push_back(node);
  prompttext::Wipe(node.password, sizeof node.password);
  m_cursor = Count() - 1;
  return true;
}

bool CUserIDList::SetCurrent(const char* loginName, const char* password, const char* windowsUser) {
  if (m_nodes.empty() || m_cursor < 0) return false;
  Node& node = m_nodes[static_cast<size_t>(m_cursor)];
  CopyText(node.loginName, loginName);
  CopyText(node.password, password);
  CopyText(node.windowsUser, windowsUser);
  return true;
}

bool CUserIDList::SetCurrentDetails(const char* password, const char* windowsUser) {
  if (m_nodes.empty() || m_cursor < 0) return false;
  Node& node = m_nodes[static_cast<size_t>(m_cursor)];
  CopyText(node.password, password);
  CopyText(node.windowsUser, windowsUser);
  return true;
}

bool CUserIDList::RemoveCurrent() {
  if (m_nodes.empty() || m_cursor < 0) return false;
  prompttext::Wipe(m_nodes[static_cast<size_t>(m_cursor)].password, sizeof(Node::password));
  m_nodes.erase(m_nodes.begin() + m_cursor);
  m_cursor = m_nodes.empty() ? -1 : 0;
  return true;
}

int CUserIDList::IndexOf(const char* loginName) {
  const int index = IndexOfNode(m_nodes, loginName);
  m_cursor = index >= 0 ? index : Count() - 1;
  return index;
}

int CUserIDList::IndexOfNode(const std::vector<Node>& chain, const char* loginName) {
  if (!loginName) return -1;
  for (size_t i = 0; i < chain.size(); ++i)
    if (std::strcmp(chain[i].loginName, loginName) == 0) return static_cast<int>(i);
  return -1;
}

// The stored Windows user names are ANSI text: they are widened with the ANSI code page, so
// that a name outside 7-bit ASCII matches the same name given in UTF-16.
bool CUserIDList::ContainsName(const char* windowsUser) const {
  if (!windowsUser || !*windowsUser) return false;
  const std::u16string wanted = prompttext::UpperAz(prompttext::Widen(windowsUser, GetACP()));
  for (const Node& node : m_nodes)
    if (prompttext::UpperAz(prompttext::Widen(node.windowsUser, GetACP())) == wanted) return true;
  return false;
}

const CUserIDList::Node* CUserIDList::FindByWindowsUser(const WCHAR* windowsUser) {
  if (!windowsUser || !*windowsUser) return nullptr;
  const std::u16string wanted = prompttext::UpperAz(windowsUser);
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    m_cursor = static_cast<int>(i);
    if (prompttext::UpperAz(prompttext::Widen(m_nodes[i].windowsUser, GetACP())) == wanted) return &m_nodes[i];
  }
  return nullptr;
}

const CUserIDList::Node* CUserIDList::FindWide(const WCHAR* loginName, uint32_t codePage) {
  if (!loginName) return nullptr;
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    m_cursor = static_cast<int>(i);
    if (prompttext::Widen(m_nodes[i].loginName, codePage) == loginName) return &m_nodes[i];
  }
  return nullptr;
}

bool CUserIDList::PasswordMatches(const Node* node, const WCHAR* password, uint32_t codePage) {
  if (!node || !password) return false;
  std::u16string stored = prompttext::Widen(node->password, codePage);
  const bool same = stored == password;
  prompttext::Wipe(stored.data(), stored.size() * sizeof(char16_t));
  return same;
}

bool CUserIDList::ReadChunk(CApiPrinterData* data, const char* name, uint32_t chunk, uint32_t entries, bool support) {
  std::vector<uint8_t> passwords;
  bool passwordsRead = false;
  // Reads one value whole; the size it reports is the stored size.
  auto read = [&](const char* value, std::vector<uint8_t>* out) {
    uint32_t size = static_cast<uint32_t>(out->size());
    if (data->GetPrinterDataValue(value, out->data(), &size)) {
      out->resize(size);
      return true;
    }
    if (size == 0 || size == out->size()) return false;
    out->assign(size, 0);
    if (!data->GetPrinterDataValue(value, out->data(), &size)) return false;
    out->resize(size);
    return true;
  };
  // Takes the chunk's entries; false when the value does not hold every entry its count names
  // (a list read in part must not pass for the whole list).
  auto take = [&](const std::vector<uint8_t>& bytes, size_t stride, auto layout) {
    using L = decltype(layout);
    if (stride < L::kEntrySize || entries * stride > bytes.size()) return false;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* entry = bytes.data() + i * stride;
      std::string login = FieldString(entry, L::LoginName, sizeof(typename decltype(L::LoginName)::type));
      std::string windows = FieldString(entry, L::WindowsUser, sizeof(typename decltype(L::WindowsUser)::type));
      char password[sizeof(Node::password)] = {};
      if constexpr (L::kEntrySize == useridrec::kEntrySize) {
        if (sealedsecret::IsElsewhereMarker(entry + useridrec::Password, kPasswordBytes)) {
          if (!passwordsRead) passwords = ChunkPasswords(data, chunk);
          passwordsRead = true;
          if ((i + 1) * kPasswordBytes <= passwords.size())
            std::memcpy(password, passwords.data() + i * kPasswordBytes,
                        strnlen(reinterpret_cast<const char*>(passwords.data() + i * kPasswordBytes), sizeof password - 1));
        } else {
          ReadPassword(entry, password, sizeof password);
          m_olderForm = m_olderForm || password[0] != 0;
        }
      } else {
        const std::string clear = FieldString(entry, L::Password, sizeof(typename decltype(L::Password)::type));
        std::memcpy(password, clear.data(), std::min(clear.size(), sizeof password - 1));
        m_olderForm = m_olderForm || password[0] != 0;
      }
      windows.resize(std::min<size_t>(windows.size(), 128));
      (void)Append(login.c_str(), password, windows.c_str());  // an append cannot fail short of memory
      prompttext::Wipe(password, sizeof password);
    }
    prompttext::Wipe(passwords.data(), passwords.size());
    return true;
  };
  const char* const names[] = {name, kChunkPrefix, kOldListValue};
  std::vector<uint8_t> bytes;
  if (support) {
    for (const char* value : names) {
      bytes.assign(entries * useridrec272::kEntrySize, 0);
      uint32_t size = static_cast<uint32_t>(bytes.size());
      if (data->GetPrinterDataValue(value, bytes.data(), &size) && size == bytes.size())
        return take(bytes, useridrec272::kEntrySize, Layout272{});
    }
  } else {
    for (const char* value : names) {
      bytes.assign(entries * useridrec64::kSize, 0);
      if (read(value, &bytes) && !bytes.empty()) return take(bytes, bytes.size() / entries, Layout64{});
    }
  }
  for (const char* value : names) {
    bytes.assign(entries * useridrec::kEntrySize, 0);
    if (read(value, &bytes) && !bytes.empty()) {
      const bool whole = take(bytes, bytes.size() / entries, Layout528{});
      prompttext::Wipe(bytes.data(), bytes.size());
      return whole;
    }
  }
  return false;
}

bool CUserIDList::Load(CApiPrinterData* data) {
  if (!data) return false;
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!data->GetPrinterDataValue(kCountValue, &count, &size) || size == 0) {
    size = sizeof count;
    count = 0;
    if (!data->GetPrinterDataValue(kOldCountValue, &count, &size) || size == 0) return false;
  }
  Clear();
  m_olderForm = false;
  if (count == 0) return false;
  uint32_t support = 0;
  size = sizeof support;
  const bool hasSupport = data->GetPrinterDataValue(kSupportValue, &support, &size);
  const uint32_t chunk = hasSupport ? kChunkWithSupport : kChunkWithoutSupport;
  const uint32_t chunks = (count - 1) / chunk + 1;
  if (chunks > kUserIdChunkLetters) return false;  // no value names beyond "Z"
  for (uint32_t k = 0; k < chunks; ++k) {
    const uint32_t entries = k + 1 < chunks ? chunk : count - chunk * (chunks - 1);
    if (!ReadChunk(data, ChunkName(static_cast<int>(k)).c_str(), k, entries, hasSupport)) {
      Clear();
      return false;
    }
  }
  // An older form is read once: the list is stored again sealed by whoever may write it.
  if (m_olderForm && data->IsWriteAllowed()) {
    if (Save(data, nullptr))
      m_olderForm = false;
    else
      debugmsg::Failure("CUserIDList::Load", "the list's older passwords are not replaced");
  }
  return true;
}

bool CUserIDList::OpenPrinter(CApiPrinterData* data, HANDLE given) {
  if (m_printer) return true;
  std::u16string name = data->GetRegistryPrinterName() ? data->GetRegistryPrinterName() : u"";
  if (given) {
    DWORD needed = 0;
    GetPrinterW(given, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed && GetPrinterW(given, 2, info.data(), needed, &needed)) {
      const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      if (printer->pServerName && *printer->pServerName && printer->pPrinterName) name = printer->pPrinterName;
    }
  }
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name.data(), &m_printer, &all)) return true;
  PRINTER_DEFAULTSW use = {nullptr, nullptr, PRINTER_ACCESS_USE};
  if (OpenPrinterW(name.data(), &m_printer, &use)) return true;
  m_printer = nullptr;
  return false;
}

bool CUserIDList::Save(CApiPrinterData* data, HANDLE printer) {
  if (!data || !OpenPrinter(data, printer)) {
    debugmsg::Failure("CUserIDList::Save", "the printer cannot be opened");
    return false;
  }
  auto set = [&](const std::string& name, DWORD type, const void* bytes, DWORD size) {
    std::u16string wide(name.begin(), name.end());
    return SetPrinterDataW(m_printer, wide.data(), type, static_cast<BYTE*>(const_cast<void*>(bytes)), size) ==
           ERROR_SUCCESS;
  };
  const uint32_t count = static_cast<uint32_t>(m_nodes.size());
  const uint32_t chunks = count ? (count - 1) / kSavedChunk + 1 : 0;
  if (chunks > kUserIdChunkLetters) return false;
  bool ok = true;
  // The chunks first, then the count: a failure midway leaves the old count, whose chunks
  // are those written before or the old ones.
  if (count == 0) ok = set(ChunkName(0), REG_BINARY, "", 0);
  for (uint32_t k = 0; k < chunks && ok; ++k) {
    const uint32_t entries = std::min(kSavedChunk, count - k * kSavedChunk);
    std::vector<uint8_t> bytes(entries * useridrec::kEntrySize, 0), passwords(entries * kPasswordBytes, 0), sealed;
    for (uint32_t i = 0; i < entries; ++i) {
      const Node& node = m_nodes[k * kSavedChunk + i];
      uint8_t* entry = bytes.data() + i * useridrec::kEntrySize;
      std::memcpy(entry + useridrec::LoginName, node.loginName, strnlen(node.loginName, sizeof node.loginName));
      std::memcpy(entry + useridrec::WindowsUser, node.windowsUser, strnlen(node.windowsUser, FieldSize(useridrec::WindowsUser) - 1));
      const size_t length = strnlen(node.password, std::min(sizeof node.password, kPasswordBytes - 1));
      std::memcpy(passwords.data() + i * kPasswordBytes, node.password, length);
      if (length) sealedsecret::WriteElsewhereMarker(entry + useridrec::Password, kPasswordBytes);
    }
    // The passwords first, sealed for the machine (every user's job takes the list), then the
    // entries that point to them.
    const std::string passwordsName = PasswordsName(k);
    ok = sealedsecret::Seal(passwords.data(), passwords.size(), sealedsecret::Scope::kMachine,
                            sealedsecret::Name(passwordsName), &sealed, "CUserIDList::Save") &&
         set(passwordsName, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
    prompttext::Wipe(passwords.data(), passwords.size());
    ok = ok && set(ChunkName(static_cast<int>(k)), REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    prompttext::Wipe(bytes.data(), bytes.size());
  }
  const DWORD one = 1;
  ok = ok && set(kCountValue, REG_DWORD, &count, sizeof count);
  ok = ok && data->SetPrinterDataValue(kSupportValue, REG_DWORD, &one, sizeof one);
  if (!ok) {
    debugmsg::Failure("CUserIDList::Save", "a value of the list could not be written");
    return false;
  }
  // Values the list no longer uses; their absence is no failure.
  for (const std::string& name : {std::string(kOldCountValue), std::string(kOldListValue), std::string(kChunkPrefix)}) {
    std::u16string wide(name.begin(), name.end());
    DeletePrinterDataW(m_printer, wide.data());
  }
  for (int k = static_cast<int>(std::max<uint32_t>(chunks, 1)); k < kUserIdChunkLetters; ++k) {
    for (const std::string& name : {ChunkName(k), PasswordsName(static_cast<uint32_t>(k))}) {
      std::u16string wide(name.begin(), name.end());
      DeletePrinterDataW(m_printer, wide.data());
    }
  }
  if (count == 0) {
    const std::string name = PasswordsName(0);
    std::u16string wide(name.begin(), name.end());
    DeletePrinterDataW(m_printer, wide.data());
  }
  return true;
}

bool CUserIDList::SaveSortInfo(CApiPrinterData* data, uint32_t value) {
  return data && data->SetPrinterDataValue(kSortValue, REG_DWORD, &value, sizeof value);
}

bool CUserIDList::LoadSortInfo(CApiPrinterData* data, uint32_t* value) {
  uint32_t size = sizeof(uint32_t);
  return data && value && data->GetPrinterDataValue(kSortValue, value, &size);
}

int CUserIDList::LowerCase(WCHAR* text) {
  if (!text) return 0;
  int length = 0;
  for (; text[length]; ++length)
    if (text[length] >= u'A' && text[length] <= u'Z') text[length] = static_cast<WCHAR>(text[length] - u'A' + u'a');
  return length;
}
