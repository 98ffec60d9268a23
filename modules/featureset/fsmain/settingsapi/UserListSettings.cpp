// Data ids 3116, 3118 and 3120: the user-login list (user ID, password, Windows user name)
// replaced, read, extended or updated by user ID, and shortened, through the driver's one list
// store (CUserIDList: the passwords sealed beside each chunk), the one the user-login page and
// the print-time prompt read. Entries pass the login rules (user ID 111, password 112, user
// name 113), two entries of one user ID are refused (code 12), and a failed write fails with
// code 7. Entries go out with the password field empty. Guarded by the administrator lock.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "UserIDList.h"
#include "admin/AdminPages.h"

#include "settingsapi/LoginRules.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace userlistops {

namespace LR = loginrules;
using Node = CUserIDList::Node;

constexpr uint32_t kMostUsers = 1000;

template <size_t N>
bool FieldText(const char (&field)[N], std::string* out) {
  const size_t n = strnlen(field, N);
  if (n == N) return false;
  out->assign(field, n);
  return true;
}
// The caller's entry as a node, each text passing its rule; else the code of the first that
// does not.
uint32_t NodeOf(const ModelCapabilityRecord* model, const UserListEntry& e, Node* node) {
  std::string userId, password, name;
  uint32_t code = err::kNone;
  if (!FieldText(e.userId, &userId) || !LR::UserIdValid(model, userId))
    code = err::kBadUserId;
  else if (!FieldText(e.password, &password) || !LR::PasswordValid(model, password))
    code = err::kBadLoginPassword;
  else if (!FieldText(e.userName, &name) || !LR::LongLoginTextValid(name))
    code = err::kBadUserName;
  if (code == err::kNone) {
    *node = Node{};
    std::memcpy(node->loginName, userId.data(), std::min(userId.size(), sizeof node->loginName - 1));
    std::memcpy(node->password, password.data(), std::min(password.size(), sizeof node->password - 1));
    std::memcpy(node->windowsUser, name.data(), std::min(name.size(), sizeof node->windowsUser - 1));
  }
  std::fill(password.begin(), password.end(), '\0');
  return code;
}
// The node as the caller's entry, without its password.
void PutNode(void* at, const Node& node) {
  UserListEntry out{};
  std::memcpy(out.userId, node.loginName, strnlen(node.loginName, sizeof out.userId - 1));
  std::memcpy(out.userName, node.windowsUser, strnlen(node.windowsUser, sizeof out.userName - 1));
  std::memcpy(at, &out, sizeof out);
}
void WipeNodes(std::vector<Node>& nodes) {
  for (Node& n : nodes) std::memset(n.password, 0, sizeof n.password);
}

bool Prepare(CDriverControl& c, const void* record, bool setter, const char* operation, CApiPrinterData** data) {
  if (!c.Printer() || !c.ModelCaps()) return c.Fail(operation, err::kState);
  if (!record) return c.Fail(operation, err::kArgument);
  if (setter && c.IsAdminSettingsLocked()) return c.Fail(operation, err::kAdminLocked);
  *data = c.PasswordStore();
  return *data ? true : c.Fail(operation, err::kState);
}
bool StoredCount(CDriverControl& c, uint32_t* count) {
  const std::vector<uint8_t> v = c.PrinterValue(CUserLoginPage::kStoredCountValue, sizeof(uint32_t));
  *count = 0;
  if (v.size() != sizeof(uint32_t)) return false;
  std::memcpy(count, v.data(), sizeof *count);
  return true;
}
// The stored nodes: false with code 114 when a stored list cannot be read whole; an absent or
// empty list is none.
bool LoadNodes(CDriverControl& c, CApiPrinterData* data, const char* operation, std::vector<Node>* nodes) {
  nodes->clear();
  uint32_t count = 0;
  if (!StoredCount(c, &count) || count == 0) return true;
  CUserIDList list;
  if (!list.Load(data)) return c.Fail(operation, err::kNoUserList);
  for (int i = 0; i < list.Count(); ++i) nodes->push_back(*list.At(i));
  return true;
}
bool SaveNodes(CDriverControl& c, CApiPrinterData* data, std::vector<Node>& nodes, const char* operation) {
  CUserIDList list;
  bool built = true;
  for (const Node& n : nodes) built = built && list.Append(n.loginName, n.password, n.windowsUser);
  WipeNodes(nodes);
  if (!built) return c.Fail(operation, err::kMemory);
  return list.Save(data, nullptr) ? true : c.Fail(operation, err::kWrite);
}
int IndexOf(const std::vector<Node>& nodes, const char* userId) { return CUserIDList::IndexOfNode(nodes, userId); }

bool SetUserLoginList(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLoginList";
  CApiPrinterData* data = nullptr;
  if (!Prepare(c, record, true, kName, &data)) return false;
  const uint32_t count = In<uint32_t>(record);
  if (count > kMostUsers) return c.Fail(kName, err::kArgument);
  std::vector<Node> nodes(count);
  const auto* at = static_cast<const uint8_t*>(record) + sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) {
    const auto entry = In<UserListEntry>(at + i * sizeof(UserListEntry));
    const uint32_t code = NodeOf(c.ModelCaps(), entry, &nodes[i]);
    if (code == err::kNone && IndexOf(nodes, nodes[i].loginName) != static_cast<int>(i)) {
      WipeNodes(nodes);
      return c.Fail(kName, err::kDuplicate);
    }
    if (code != err::kNone) {
      WipeNodes(nodes);
      return c.Fail(kName, code);
    }
  }
  return SaveNodes(c, data, nodes, kName);
}

uint32_t GetUserLoginList(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetUserLoginList";
  CApiPrinterData* data = nullptr;
  if (!Prepare(c, record, false, kName, &data)) return 0;
  std::vector<Node> nodes;
  if (!LoadNodes(c, data, kName, &nodes)) return 0;
  const uint32_t capacity = In<uint32_t>(record);
  const auto count = static_cast<uint32_t>(nodes.size());
  Out(record, count);
  if (count <= capacity) {
    auto* at = static_cast<uint8_t*>(record) + sizeof(uint32_t);
    for (uint32_t i = 0; i < count; ++i) PutNode(at + i * sizeof(UserListEntry), nodes[i]);
  }
  WipeNodes(nodes);
  return 1;
}

bool SetUserLoginItemAdd(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLoginItemAdd";
  CApiPrinterData* data = nullptr;
  if (!Prepare(c, record, true, kName, &data)) return false;
  auto item = In<UserItemRecord>(record);
  Node node;
  const uint32_t code = NodeOf(c.ModelCaps(), item.entry, &node);
  std::memset(item.entry.password, 0, sizeof item.entry.password);
  if (code != err::kNone) return c.Fail(kName, code);
  std::vector<Node> nodes;
  if (!LoadNodes(c, data, kName, &nodes)) return false;
  const int known = IndexOf(nodes, node.loginName);
  if (known >= 0) {
    Node& n = nodes[static_cast<size_t>(known)];
    std::memcpy(n.password, node.password, sizeof n.password);
    std::memcpy(n.windowsUser, node.windowsUser, sizeof n.windowsUser);
  } else {
    if (nodes.size() >= kMostUsers) return c.Fail(kName, err::kArgument);
    const bool inside = item.position != 0 && item.position < nodes.size();
    nodes.insert(inside ? nodes.begin() + item.position : nodes.end(), node);
  }
  std::memset(node.password, 0, sizeof node.password);
  return SaveNodes(c, data, nodes, kName);
}

// The entry of the caller's user ID, or at the position when the user ID is empty.
int Chosen(const std::vector<Node>& nodes, const UserItemRecord& item) {
  const std::string userId(item.entry.userId, strnlen(item.entry.userId, sizeof item.entry.userId - 1));
  if (!userId.empty()) return IndexOf(nodes, userId.c_str());
  return item.position < nodes.size() ? static_cast<int>(item.position) : -1;
}

uint32_t GetUserLoginItemAdd(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetUserLoginItemAdd";
  CApiPrinterData* data = nullptr;
  if (!Prepare(c, record, false, kName, &data)) return 0;
  std::vector<Node> nodes;
  if (!LoadNodes(c, data, kName, &nodes)) return 0;
  if (nodes.empty()) {
    c.Fail(kName, err::kNoUserList);
    return 1;
  }
  const int at = Chosen(nodes, In<UserItemRecord>(record));
  if (at >= 0) PutNode(static_cast<uint8_t*>(record) + offsetof(UserItemRecord, entry), nodes[static_cast<size_t>(at)]);
  WipeNodes(nodes);
  return at >= 0 ? 1 : c.Fail(kName, err::kNoUser);
}

bool SetUserLoginItemDel(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLoginItemDel";
  CApiPrinterData* data = nullptr;
  if (!Prepare(c, record, true, kName, &data)) return false;
  std::vector<Node> nodes;
  if (!LoadNodes(c, data, kName, &nodes)) return false;
  if (nodes.empty()) return c.Fail(kName, err::kNoUserList);
  const int at = Chosen(nodes, In<UserItemRecord>(record));
  if (at < 0) {
    WipeNodes(nodes);
    return c.Fail(kName, err::kNoUser);
  }
  std::memset(nodes[static_cast<size_t>(at)].password, 0, sizeof(Node::password));
  nodes.erase(nodes.begin() + at);
  return SaveNodes(c, data, nodes, kName);
}
uint32_t GetUserLoginItemDel(CDriverControl& c, void*) { return c.Fail("GetUserLoginItemDel", err::kDirection); }

constexpr DataOperation kOperations[] = {
    {id::kUserLoginList, SetUserLoginList, GetUserLoginList},
    {id::kUserLoginItemAdd, SetUserLoginItemAdd, GetUserLoginItemAdd},
    {id::kUserLoginItemDel, SetUserLoginItemDel, GetUserLoginItemDel},
};

}  // namespace userlistops

std::span<const DataOperation> UserListOperations() { return userlistops::kOperations; }

}  // namespace settingsapi
