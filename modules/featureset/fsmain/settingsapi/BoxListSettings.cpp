// Data ids 3006-3008: the printer's user-box list, read and written through the one reader and
// writer every part of the driver uses (printerdata/UserBoxList.h), so the print-time prompt
// offers what was set and no box password rests in clear. The caller's entries have the
// stored entry's layout (UserBoxListLayout.h) with the password in clear on the way in; on
// the way out the password field is always empty. The setters are guarded by the
// administrator lock; a failed write fails with code 7. Every call reads the list afresh, as
// the print-time prompt of another process may have changed it.
#include <cstring>
#include <vector>

#include "printerdata/UserBoxList.h"

#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace boxops {

namespace UB = userboxlist;

// A caller's entry as a node: every text cut to its field with a terminator, the number
// checked (1-1000, four digits as the list keeps it).
bool NodeOf(const uint8_t* entry, BoxListNode* node) {
  *node = BoxListNode{};
  std::memcpy(node->boxName, entry + userboxrec::BoxName.offset, sizeof node->boxName - 2);
  std::memcpy(node->ownerName, entry + userboxrec::OwnerName.offset, sizeof node->ownerName - 2);
  std::memcpy(node->number, entry + userboxrec::Number.offset, sizeof node->number - 1);
  std::memcpy(node->password, entry + userboxrec::Password.offset, sizeof node->password - 1);
  node->passwordRequired = entry[userboxrec::PasswordRequired.offset] ? 1 : 0;
  node->shared = entry[userboxrec::Shared.offset] ? 1 : 0;
  node->addedAtPrintTime = entry[userboxrec::AddedAtPrintTime.offset] ? 1 : 0;
  int number = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (node->number[i] < '0' || node->number[i] > '9') return false;
    number = number * 10 + (node->number[i] - '0');
  }
  return number >= 1 && number <= static_cast<int>(UB::kMostBoxes);
}
// A node in the caller's form, its password left out.
void PutEntry(const BoxListNode& node, uint8_t* out) {
  BoxListNode shown = node;
  std::memset(shown.password, 0, sizeof shown.password);
  UB::ToEntry(shown, out);
  std::memset(out + userboxrec::Password.offset, 0, userboxrec::kPasswordBytes);
}
bool SameNumber(const BoxListNode& a, const char* number) { return std::strncmp(a.number, number, 4) == 0; }

CApiPrinterData* Ready(CDriverControl& c, void* record, const char* operation, bool setter) {
  CApiPrinterData* pd = c.PasswordStore();
  if (!pd) {
    c.Fail(operation, err::kState);
    return nullptr;
  }
  if (!record) {
    c.Fail(operation, err::kArgument);
    return nullptr;
  }
  if (setter && c.IsAdminSettingsLocked()) {
    c.Fail(operation, err::kAdminLocked);
    return nullptr;
  }
  return pd;
}
bool Save(CDriverControl& c, CApiPrinterData* pd, const std::vector<BoxListNode>& list, const char* operation) {
  return UB::Save(pd, list) ? true : c.Fail(operation, err::kWrite);
}
uint8_t* EntryIn(void* record) { return static_cast<uint8_t*>(record) + sizeof(uint32_t); }

bool SetCustomBoxList(CDriverControl& c, void* record) {
  CApiPrinterData* pd = Ready(c, record, "SetCustomBoxList", true);
  if (!pd) return false;
  const uint32_t count = In<uint32_t>(record);
  if (count > UB::kMostBoxes) return c.Fail("SetCustomBoxList", err::kArgument);
  std::vector<BoxListNode> list(count);
  for (uint32_t i = 0; i < count; ++i)
    if (!NodeOf(EntryIn(record) + i * userboxrec::kEntrySize, &list[i])) return c.Fail("SetCustomBoxList", err::kArgument);
  return Save(c, pd, list, "SetCustomBoxList");
}
uint32_t GetCustomBoxList(CDriverControl& c, void* record) {
  CApiPrinterData* pd = Ready(c, record, "GetCustomBoxList", false);
  if (!pd) return 0;
  const uint32_t capacity = In<uint32_t>(record);
  std::vector<BoxListNode> list;
  if (!UB::Load(pd, &list)) {
    Out(record, uint32_t{0});
    c.Fail("GetCustomBoxList", err::kNoBoxList);
    return 1;
  }
  Out(record, static_cast<uint32_t>(list.size()));
  if (capacity < list.size()) return c.Fail("GetCustomBoxList", err::kArgument);
  for (size_t i = 0; i < list.size(); ++i) PutEntry(list[i], EntryIn(record) + i * userboxrec::kEntrySize);
  return 1;
}

bool SetCustomBoxItemAdd(CDriverControl& c, void* record) {
  CApiPrinterData* pd = Ready(c, record, "SetCustomBoxItemAdd", true);
  if (!pd) return false;
  BoxListNode node;
  if (!NodeOf(EntryIn(record), &node)) return c.Fail("SetCustomBoxItemAdd", err::kArgument);
  std::vector<BoxListNode> list;
  (void)UB::Load(pd, &list);
  for (BoxListNode& known : list)
    if (SameNumber(known, node.number)) {
      known = node;
      return Save(c, pd, list, "SetCustomBoxItemAdd");
    }
  if (list.size() >= UB::kMostBoxes) return c.Fail("SetCustomBoxItemAdd", err::kArgument);
  const uint32_t position = In<uint32_t>(record);
  const auto at = position > 0 && position < list.size() ? list.begin() + position : list.end();
  list.insert(at, node);
  return Save(c, pd, list, "SetCustomBoxItemAdd");
}

// The entry the record names: by its box number when one is given, else by the index.
int Selected(const std::vector<BoxListNode>& list, void* record) {
  const uint8_t* entry = EntryIn(record);
  if (entry[userboxrec::Number.offset]) {
    char number[5] = {};
    std::memcpy(number, entry + userboxrec::Number.offset, 4);
    for (size_t i = 0; i < list.size(); ++i)
      if (SameNumber(list[i], number)) return static_cast<int>(i);
    return -1;
  }
  const uint32_t index = In<uint32_t>(record);
  return index < list.size() ? static_cast<int>(index) : -1;
}
uint32_t GetCustomBoxItemAdd(CDriverControl& c, void* record) {
  CApiPrinterData* pd = Ready(c, record, "GetCustomBoxItemAdd", false);
  if (!pd) return 0;
  std::vector<BoxListNode> list;
  if (!UB::Load(pd, &list)) {
    c.Fail("GetCustomBoxItemAdd", err::kNoBoxList);
    return 1;
  }
  const int i = Selected(list, record);
  if (i < 0) return c.Fail("GetCustomBoxItemAdd", err::kNoBox);
  PutEntry(list[static_cast<size_t>(i)], EntryIn(record));
  return 1;
}
bool SetCustomBoxItemDel(CDriverControl& c, void* record) {
  CApiPrinterData* pd = Ready(c, record, "SetCustomBoxItemDel", true);
  if (!pd) return false;
  std::vector<BoxListNode> list;
  if (!UB::Load(pd, &list)) return c.Fail("SetCustomBoxItemDel", err::kNoBoxList);
  const int i = Selected(list, record);
  if (i < 0) return c.Fail("SetCustomBoxItemDel", err::kNoBox);
  list.erase(list.begin() + i);
  return Save(c, pd, list, "SetCustomBoxItemDel");
}
uint32_t GetCustomBoxItemDel(CDriverControl& c, void*) { return c.Fail("GetCustomBoxItemDel", err::kDirection); }

constexpr DataOperation kOperations[] = {
    {id::kCustomBoxList, SetCustomBoxList, GetCustomBoxList},
    {id::kCustomBoxItemAdd, SetCustomBoxItemAdd, GetCustomBoxItemAdd},
    {id::kCustomBoxItemDel, SetCustomBoxItemDel, GetCustomBoxItemDel},
};

}  // namespace boxops

std::span<const DataOperation> BoxListOperations() { return boxops::kOperations; }

}  // namespace settingsapi
