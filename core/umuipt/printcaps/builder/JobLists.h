// The dynamic lists of a capabilities request, read afresh from the printer values each time
// (so a list changed in the printer's data shows in the next request without a rebuild), and
// their readers. Each list writer needs the feature its build-time writer made and does
// nothing without it. Stored passwords are read with the records but never placed in the
// document.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printcaps/PrintCapabilities.h"
#include "printschema/PTXmlHandler.h"

class CApiPrinterData;

namespace printcaps {

// A virtual mailbox of "JwVMBData": its name and its virtual output tray (8-bit text).
struct MailboxEntry {
  std::u16string name;
  std::string tray;
};
// A user box of "JwUBOXData".
struct UserBoxEntry {
  std::u16string boxName;
  std::u16string userName;
  std::string number;
  bool verifyPassword = false;
  bool listed = false;
};
// An account ID of the account list: the ID and its description (8-bit texts).
struct AccountEntry {
  std::string id;
  std::string description;
};
// A user ID of the user list: the ID and the user's name (8-bit texts).
struct UserIdEntry {
  std::string id;
  std::string userName;
};

// Readers: 0 with the count (and the entries when asked), 1 on failure. Without an entry
// vector only the count is read.
[[nodiscard]] int ReadVirtualMailboxList(CApiPrinterData* printerData, uint32_t* count,
                                         std::vector<MailboxEntry>* entries);
[[nodiscard]] int ReadUserBoxList(CApiPrinterData* printerData, uint32_t* count, std::vector<UserBoxEntry>* entries);
// The first account-list form (IDs of 7 characters in 8 bytes) or, with secondForm, the
// second (8 characters in 9 bytes). At most 100 accounts.
[[nodiscard]] int ReadAccountIdList(CApiPrinterData* printerData, bool secondForm, uint32_t* count,
                                    std::vector<AccountEntry>* entries);
[[nodiscard]] int ReadUserIdList(CApiPrinterData* printerData, uint32_t* count, std::vector<UserIdEntry>* entries);

// List writers (the answers are not acted on by the request).
HRESULT AddVirtualMailboxList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData);
HRESULT AddUserBoxList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData);
HRESULT AddAccountIdList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData);
HRESULT AddUserIdList(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData);

}  // namespace printcaps
