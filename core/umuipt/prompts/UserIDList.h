// CUserIDList: the stored list that maps Windows user names to the login user name and
// password with which their jobs log in to the printer, and the check of a typed login name.
//
// The list lives in the printer's values (layouts in PromptRecordsLayout.h): the count
// "JwManageUserIDListCount" (older "ManageUserIDListCount"), "JwManageUserIDSupport" (written
// 1; when present the list is read in chunks of 50, else of 100) and the chunks
// "JwManageUserIDList" + "A", "B", ... (older single values "JwManageUserIDList" and
// "ManageUserIDList"). Texts are narrow, kept and compared as the callers give them. The
// cursor is the node the last look-up or append left; the editing operations act on it.
// Passwords are wiped from memory when a node is dropped.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PromptRecordsLayout.h"
#include "umuipt/LoginNameCheck.h"

class CApiPrinterData;

class CUserIDList {
 public:
  // The texts of an entry, each as large as its field of the stored 528-byte entry.
  struct Node {
    char loginName[FieldSize(useridrec::LoginName)] = {};
    char password[FieldSize(useridrec::Password)] = {};
    char windowsUser[FieldSize(useridrec::WindowsUser)] = {};
  };

  CUserIDList() = default;
  ~CUserIDList() { Close(); }
  CUserIDList(const CUserIDList&) = delete;
  CUserIDList& operator=(const CUserIDList&) = delete;

  // Frees every node and closes the printer handle that saving opened.
  void Close();
  bool IsEmpty() const { return m_nodes.empty(); }
  int Count() const { return static_cast<int>(m_nodes.size()); }
  // Frees every node; no cursor, count 0.
  void Clear();
  const Node* At(int index) const;

  // Adds the texts of a 528-byte stored entry (password in clear) at the end; the new node
  // becomes the cursor.
  [[nodiscard]] bool Append(const uint8_t* entry);
  [[nodiscard]] bool Append(const char* loginName, const char* password, const char* windowsUser);
  // Replace the cursor node's texts (cut to their fields); false on an empty list.
  [[nodiscard]] bool SetCurrent(const char* loginName, const char* password, const char* windowsUser);
  [[nodiscard]] bool SetCurrentDetails(const char* password, const char* windowsUser);
  // Unlinks the cursor node; the cursor goes to the first node. False on an empty list.
  [[nodiscard]] bool RemoveCurrent();

  // 0-based position of the first node whose login name equals the text byte for byte; the
  // cursor is left on it. -1 (cursor on the last node) when none does.
  int IndexOf(const char* loginName);
  static int IndexOfNode(const std::vector<Node>& chain, const char* loginName);
  // A node's Windows user name equals the name (ANSI code page), letters a-z compared as upper case.
  bool ContainsName(const char* windowsUser) const;
  // The first node whose login name, widened with the code page, equals the text exactly.
  const Node* FindWide(const WCHAR* loginName, uint32_t codePage);
  // The first node whose Windows user name equals the name, letters a-z compared as upper case.
  const Node* FindByWindowsUser(const WCHAR* windowsUser);
  static bool PasswordMatches(const Node* node, const WCHAR* password, uint32_t codePage);

  // True when the whole list was read; false without a count, with a count of 0 or when a
  // chunk cannot be read in any layout (entries of earlier chunks stay). A list holding a
  // password in an older form is stored again, sealed, when the printer data may be written.
  [[nodiscard]] bool Load(CApiPrinterData* data);
  // Writes each chunk after its passwords' sealed value (useridrec::kPasswordsPrefix), then
  // the count and the support value, then removes chunk values and
  // older values the list no longer uses. False when the printer cannot be opened or any
  // write fails: the caller then knows the list was not saved.
  [[nodiscard]] bool Save(CApiPrinterData* data, HANDLE printer);
  [[nodiscard]] static bool SaveSortInfo(CApiPrinterData* data, uint32_t value);
  [[nodiscard]] static bool LoadSortInfo(CApiPrinterData* data, uint32_t* value);
  // Lower-cases A-Z in place; answers the length.
  static int LowerCase(WCHAR* text);

 private:
  bool OpenPrinter(CApiPrinterData* data, HANDLE given);
  bool ReadChunk(CApiPrinterData* data, const char* name, uint32_t chunk, uint32_t entries, bool support);

  // An entry of the last Load held its password in an older form (in clear or scrambled).
  bool m_olderForm = false;

  std::vector<Node> m_nodes;
  int m_cursor = -1;
  HANDLE m_printer = nullptr;
};

