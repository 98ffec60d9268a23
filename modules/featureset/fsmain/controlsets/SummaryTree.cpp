// The settings summary tree and its per-user store of group states.
#include "controlsets/SummaryTree.h"

#include <new>
#include <string>

#include "printerdata/ApiPrinterData.h"

namespace {

// Registry paths are built in buffers of MAX_PATH characters.
constexpr size_t kMostPathUnits = MAX_PATH - 1;

// The buffer has the full kSummaryTextUnits size whatever the length of the text, and the loop
// stops at 127 units so that the terminator fits. The caller must not pass null; NewNode checks
// that first.
WCHAR* CopyText(const WCHAR* text) {
  auto* buffer = new (std::nothrow) WCHAR[kSummaryTextUnits];
  if (!buffer) return nullptr;
  size_t n = 0;
  while (n + 1 < kSummaryTextUnits && text[n]) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = 0;
  return buffer;
}

// The loop ends at the first difference or at the end of a, so the last comparison holds only when
// both texts end together: "ab" against "abc" compares 0 with 'c' and fails.
bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

bool IsGroupState(int32_t state) { return state == kSummaryClosed || state == kSummaryOpen; }

// Each unit's low byte, as the key names have always been spelled.
std::string NarrowBytes(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text & 0xFF);
  return out;
}

// Reading each byte as unsigned keeps 0xE9 at U+00E9 instead of sign-extending it to U+FFE9.
std::u16string WidenBytes(const std::string& text) {
  std::u16string out;
  for (unsigned char c : text) out += static_cast<char16_t>(c);
  return out;
}

// "SOFTWARE\Zembria Orlo\<printer part>\<keyName>", or empty when the printer has no name or
// the path would not fit.
std::u16string UserKeyPath(CApiPrinterData* printerData, const std::string& keyName) {
  const WCHAR* printer = printerData ? printerData->GetRegistryPrinterName() : nullptr;
  if (!printer) return {};
  std::string part = NarrowBytes(printer);
  // A backslash would start a new key level, so a printer named \\server\laser becomes the single
  // key ",,server,laser".
  for (char& c : part)
    if (c == '\\') c = ',';
  std::string path = "SOFTWARE\\Zembria Orlo\\";
  path += part;
  path += '\\';
  path += keyName;
  if (path.size() > kMostPathUnits) return {};
  return WidenBytes(path);
}

std::string ChildKeyName(const std::string& keyName, const WCHAR* text) {
  std::string child = keyName;
  child += '\\';
  child += NarrowBytes(text);
  return child;
}

// Siblings share one key, so the path is built once per chain. A plain line is skipped together
// with everything below it.
void LoadChain(SummaryNode* node, CApiPrinterData* printerData, const std::string& keyName) {
  const std::u16string path = UserKeyPath(printerData, keyName);
  for (; node; node = node->next) {
    if (!IsGroupState(node->state) || path.empty()) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    if (node->text) {
      DWORD state = 0, size = sizeof state;
      // A value of another size is ignored and the node keeps the state it was built with.
      if (RegQueryValueExW(key, node->text, nullptr, nullptr, reinterpret_cast<BYTE*>(&state), &size) ==
              ERROR_SUCCESS &&
          size == sizeof state)
        node->state = static_cast<int32_t>(state);
    }
    // The key is closed before the recursion, so only one key is open at a time however deep the
    // tree is.
    RegCloseKey(key);
    if (node->child && node->text) LoadChain(node->child, printerData, ChildKeyName(keyName, node->text));
  }
}

void SaveChain(SummaryNode* node, CApiPrinterData* printerData, const std::string& keyName) {
  const std::u16string path = UserKeyPath(printerData, keyName);
  if (path.empty()) return;
  for (; node; node = node->next) {
    // An empty name would write the key's default value, so such a node is skipped along with its
    // children.
    if (!IsGroupState(node->state) || !node->text || !node->text[0]) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
      return;
    const DWORD state = static_cast<DWORD>(node->state);
    const LSTATUS written =
        RegSetValueExW(key, node->text, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&state), sizeof state);
    RegCloseKey(key);
    // This ends only the current chain; a caller one level up still goes on with its next sibling.
    if (written != ERROR_SUCCESS) return;
    if (node->child) SaveChain(node->child, printerData, ChildKeyName(keyName, node->text));
  }
}

}  // namespace

void SummaryTree::Init(SummaryTree* tree) {
  if (!tree) return;
  tree->first = nullptr;
  tree->reserved = 0;
}

SummaryNode* SummaryTree::NewNode(const WCHAR* text, const WCHAR* value, int32_t state, int32_t kind) {
  // The initialisers follow the field order of SummaryNode, so a reordering of the struct must be
  // repeated here.
  auto* node = new (std::nothrow) SummaryNode{nullptr, nullptr, state, kind, 0, nullptr, nullptr};
  if (!node) return nullptr;
  if (text && !(node->text = CopyText(text))) {
    delete node;
    return nullptr;
  }
  if (value && !(node->value = CopyText(value))) {
    delete[] node->text;
    delete node;
    return nullptr;
  }
  return node;
}

SummaryNode* SummaryTree::AddNode(SummaryTree* tree, SummaryNode* parent, const WCHAR* text, const WCHAR* value,
                                  int32_t state, int32_t kind) {
  if (!tree) return nullptr;
  SummaryNode* node = NewNode(text, value, state, kind);
  if (!node) return nullptr;
  if (!tree->first) {
    tree->first = node;
    return node;
  }
  // With a null parent the node goes below the root, never beside it, because the root's next link
  // belongs to the chain of tabs.
  SummaryNode* owner = parent ? parent : tree->first;
  if (SummaryNode* last = LastChild(owner))
    last->next = node;
  else
    owner->child = node;
  return node;
}

// The order is the node, its subtree, then its next sibling. Group lines made without a value
// never match, but their children are still searched.
SummaryNode* SummaryTree::Find(SummaryNode* node, const WCHAR* text, bool includeHidden) {
  if (!text) return nullptr;
  for (; node; node = node->next) {
    if (node->hidden && !includeHidden) continue;
    if (node->text && node->value && node->value[0] && SameText(node->text, text)) return node;
    if (SummaryNode* found = Find(node->child, text, includeHidden)) return found;
  }
  return nullptr;
}

SummaryNode* SummaryTree::Last(SummaryNode* node) {
  if (!node) return nullptr;
  while (node->next) node = node->next;
  return node;
}

SummaryNode* SummaryTree::LastChild(SummaryNode* node) { return node ? Last(node->child) : nullptr; }

// The next link is read before the node is deleted. For a tab root with three lines and another
// tab's root chained behind it, a call without all frees four nodes and stops there.
size_t SummaryTree::FreeNodes(SummaryNode* node, bool all) {
  size_t freed = 0;
  while (node) {
    SummaryNode* next = (all || node->kind > kSummaryGroup) ? node->next : nullptr;
    freed += FreeNodes(node->child, true);
    delete[] node->text;
    delete[] node->value;
    delete node;
    ++freed;
    node = next;
  }
  return freed;
}

void SummaryTree::Free(SummaryTree* tree) {
  if (!tree) return;
  FreeNodes(tree->first, false);
  tree->first = nullptr;
}

// If the root's next link were still set, this walk would also free the trees of the tabs behind
// it, to which those tabs still point.
void SummaryTree::Clear(SummaryTree* tree) {
  if (!tree) return;
  FreeNodes(tree->first, true);
  tree->first = nullptr;
  tree->reserved = 0;
}

SummaryTree* SummaryTree::Renew(SummaryTree*& tree) {
  if (tree) {
    Clear(tree);
    return tree;
  }
  tree = new (std::nothrow) SummaryTree;
  if (tree) Init(tree);
  return tree;
}

// The null test must come before the call, since building a std::string from a null pointer is
// undefined.
void LoadTreeFromUserKey(SummaryNode* node, CApiPrinterData* printerData, const char* keyName) {
  if (keyName) LoadChain(node, printerData, keyName);
}

void SaveTreeToUserKey(SummaryNode* node, CApiPrinterData* printerData, const char* keyName) {
  if (keyName) SaveChain(node, printerData, keyName);
}
