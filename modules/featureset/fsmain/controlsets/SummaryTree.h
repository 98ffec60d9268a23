// SummaryTree: the settings summary the panel beside every tab lists, as a two-level tree of
// one group line per tab (the tab's title) with one line per setting under it, each line a
// name and a value text. A tab builds its part in CApiControlSet::BuildSummary; the
// collection chains the tabs' trees through the next links of their group nodes, so the next
// link of a group node belongs to the chain while the next links of setting lines belong to
// the tab.
//
// Ownership: every node, and the text and value buffers of a node, are owned by the tree that
// made them and freed by Free, Clear or FreeNodes. One thread at a time (the sheet's).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CApiPrinterData;

// Most characters of a text or value, terminator included; longer texts are cut to 127.
constexpr size_t kSummaryTextUnits = 128;

// Node states: a plain line, a closed group, an open group (the panel toggles 1 and 2; only
// those two are stored per user).
constexpr int32_t kSummaryPlain = 0;
constexpr int32_t kSummaryClosed = 1;
constexpr int32_t kSummaryOpen = 2;
// Node kinds: a group line and a setting line; the kind decides how far freeing walks.
constexpr int32_t kSummaryGroup = 0;
constexpr int32_t kSummaryLine = 1;

struct SummaryNode {
  WCHAR* text;       // owned, kSummaryTextUnits units, or null when made without a text
  WCHAR* value;      // owned, kSummaryTextUnits units, or null; the panel may attach one later
  int32_t state;     // kSummaryPlain, kSummaryClosed or kSummaryOpen
  int32_t kind;      // kSummaryGroup or kSummaryLine
  uint8_t hidden;    // set by the panel while the line is taken out of its list
  SummaryNode* next;   // next node on the same level
  SummaryNode* child;  // first node one level down
};

struct SummaryTree {
  SummaryNode* first;  // null when empty
  uintptr_t reserved;  // stays 0

  // First node null, second word 0.
  static void Init(SummaryTree* tree);
  // Makes a node and links it: into an empty tree as its first node; otherwise as the last
  // child of parent, or of the tree's first node when parent is null. Null (nothing added)
  // when memory runs out or tree is null.
  static SummaryNode* AddNode(SummaryTree* tree, SummaryNode* parent, const WCHAR* text, const WCHAR* value,
                              int32_t state, int32_t kind);
  // A node with copies of the texts (cut to 127 units), hidden 0 and no links; null when
  // memory runs out.
  static SummaryNode* NewNode(const WCHAR* text, const WCHAR* value, int32_t state, int32_t kind);
  // Depth-first search from node along its chain for a node whose text equals text exactly
  // and whose value is not empty; hidden nodes and everything below them are passed over
  // unless includeHidden. Null for a null text or when nothing matches.
  static SummaryNode* Find(SummaryNode* node, const WCHAR* text, bool includeHidden);
  // The last node of the chain that starts at node (null for null).
  static SummaryNode* Last(SummaryNode* node);
  // The last node of node's child chain, or null.
  static SummaryNode* LastChild(SummaryNode* node);
  // Frees node and its chain and answers how many nodes it freed: along the chain the walk
  // goes on past a node only when all is set or the node is a setting line, so freeing a
  // tab's tree without all never reaches the trees chained behind its group node. Everything
  // below a node is the tab's own (a tab may put groups under its root), so child chains are
  // always freed whole.
  static size_t FreeNodes(SummaryNode* node, bool all);
  // FreeNodes(first, false), then the first node becomes null: a tab's own nodes.
  static void Free(SummaryTree* tree);
  // FreeNodes(first, true), then the head is empty: the tab has cut its root's next link.
  static void Clear(SummaryTree* tree);
  // A tab's tree made empty for a new summary: Clear on the tree it has, or a new empty tree
  // kept in tree. Null (tree unchanged) when memory runs out.
  static SummaryTree* Renew(SummaryTree*& tree);
};

// The per-user store of group states under HKEY_CURRENT_USER
// "SOFTWARE\Zembria Orlo\<printer>\<keyName>" (the printer's registry name with every
// backslash a comma), a group's children one key further down, named by the group's text.
// Each node of state 1 or 2 is one REG_DWORD value named by its text. Registry failures are
// not reported: a key that cannot be opened leaves the states as built; a key that can be
// neither opened nor created, or a value that cannot be written, ends the saving of that
// chain. Key paths longer than 259 characters are not used (that node and its children are
// passed over).
void LoadTreeFromUserKey(SummaryNode* node, CApiPrinterData* printerData, const char* keyName);
void SaveTreeToUserKey(SummaryNode* node, CApiPrinterData* printerData, const char* keyName);
