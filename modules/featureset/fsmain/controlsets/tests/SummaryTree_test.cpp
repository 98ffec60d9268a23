// The settings summary tree: building, searching, chaining and freeing tabs' trees, and the
// per-user store of group states of a stored printer.
#include <gtest/gtest.h>

#include <string>

#include "FsMainFixture.h"
#include "controlsets/SummaryTree.h"

namespace {

// Two tabs' trees as a tab builds them: its group (open) with setting lines under it.
struct TabTree {
  SummaryTree head{};
  SummaryNode* root = nullptr;
  // The null parent makes the titled group the first node of the empty tree, and root keeps it so
  // that a test can chain trees through root->next. The pairs then become lines under it, in the
  // order given.
  TabTree(const char16_t* title, std::initializer_list<std::pair<const char16_t*, const char16_t*>> lines) {
    SummaryTree::Init(&head);
    root = SummaryTree::AddNode(&head, nullptr, title, nullptr, kSummaryOpen, kSummaryGroup);
    for (const auto& [name, value] : lines) SummaryTree::AddNode(&head, root, name, value, kSummaryPlain, kSummaryLine);
  }
  // Only this head's own tree is freed. A tree linked behind root belongs to another TabTree, so
  // no node has two owners.
  ~TabTree() { SummaryTree::Free(&head); }
};

// With a null parent, AddNode sets tree.first on the empty tree and afterwards appends to that
// node's children: Copies becomes group->child and Paper becomes its next. group->next stays null,
// free for chaining another tab's tree.
TEST(SummaryTree, NodesWithoutParentBecomeChildrenOfTheFirstNodeAndTextsAreCut) {
  SummaryTree tree;
  SummaryTree::Init(&tree);
  SummaryNode* group = SummaryTree::AddNode(&tree, nullptr, u"Basic", nullptr, kSummaryOpen, kSummaryGroup);
  SummaryNode* a = SummaryTree::AddNode(&tree, nullptr, u"Copies", u"1", kSummaryPlain, kSummaryLine);
  SummaryNode* b = SummaryTree::AddNode(&tree, nullptr, u"Paper", u"A4", kSummaryPlain, kSummaryLine);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(tree.first, group);
  EXPECT_EQ(group->next, nullptr);
  EXPECT_EQ(group->child, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(SummaryTree::LastChild(group), b);
  // A missing value stays null and does not become an empty text, so code that reads value must
  // allow for null.
  EXPECT_EQ(group->value, nullptr);

  const std::u16string longText(200, u'x');
  // Name and value are each cut from 200 characters to the first 127. Comparing them as strings
  // also shows that the cut texts still end in a terminator.
  SummaryNode* cut = SummaryTree::AddNode(&tree, group, longText.c_str(), longText.c_str(), 0, kSummaryLine);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::u16string(cut->text), std::u16string(127, u'x'));
  EXPECT_EQ(std::u16string(cut->value), std::u16string(127, u'x'));
  SummaryTree::Clear(&tree);
  EXPECT_EQ(tree.first, nullptr);
  EXPECT_EQ(tree.reserved, 0u);
}

TEST(SummaryTree, RenewMakesATreeOnceAndEmptiesItAfterwards) {
  SummaryTree* tree = nullptr;
  // Renew takes the pointer by reference: a null pointer is replaced by a new, empty tree.
  ASSERT_NE(SummaryTree::Renew(tree), nullptr);
  SummaryTree* made = tree;
  EXPECT_EQ(made->first, nullptr);
  EXPECT_EQ(made->reserved, 0u);
  SummaryNode* group = SummaryTree::AddNode(tree, nullptr, u"Imaging", nullptr, kSummaryOpen, kSummaryGroup);
  ASSERT_NE(SummaryTree::AddNode(tree, group, u"Quality", u"Fine", kSummaryPlain, kSummaryLine), nullptr);
  // The second call must return the same address, because whoever kept the earlier pointer goes on
  // using it. Only the nodes go.
  EXPECT_EQ(SummaryTree::Renew(tree), made);
  EXPECT_EQ(tree, made);
  EXPECT_EQ(tree->first, nullptr);
  // Free does not delete the head, which in TabTree is a plain member. The head that Renew made
  // therefore needs its own delete.
  SummaryTree::Free(tree);
  delete tree;
}

TEST(SummaryTree, FindNeedsAValueAndPassesOverHiddenGroups) {
  // Basic comes first in the chain and has a Copies line with an empty value, so the search has to
  // go on into Layout to reach the 2.
  TabTree basic(u"Basic", {{u"Copies", u""}, {u"Paper", u"A4"}});
  TabTree layout(u"Layout", {{u"Copies", u"2"}, {u"Pages per sheet", u"4"}});
  basic.root->next = layout.root;  // chained as the collection chains them

  EXPECT_EQ(SummaryTree::Find(basic.root, nullptr, true), nullptr);
  EXPECT_EQ(SummaryTree::Find(basic.root, u"Basic", true), nullptr);  // a group has no value
  SummaryNode* copies = SummaryTree::Find(basic.root, u"Copies", false);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(std::u16string(copies->value), u"2");  // the empty Basic line does not match
  // Names are compared with their case: Copies is found, copies is not.
  EXPECT_EQ(SummaryTree::Find(basic.root, u"copies", false), nullptr);

  // Only the group is marked, not its lines. Find must therefore skip everything under it, unless
  // the third argument asks for hidden groups too.
  layout.root->hidden = 1;
  EXPECT_EQ(SummaryTree::Find(basic.root, u"Pages per sheet", false), nullptr);
  EXPECT_NE(SummaryTree::Find(basic.root, u"Pages per sheet", true), nullptr);
  EXPECT_EQ(SummaryTree::Last(basic.root), layout.root);
  // Locals are destroyed in reverse order, layout before basic. The link is cut while both exist,
  // so that basic.root never points to a freed node.
  basic.root->next = nullptr;
}

TEST(SummaryTree, FreeingATabsTreeLeavesTheTreesChainedBehindIt) {
  // Made on the heap so that it can be destroyed while second is still alive and linked behind it.
  auto* first = new TabTree(u"Basic", {{u"Copies", u"1"}});
  TabTree second(u"Layout", {{u"Pages per sheet", u"4"}, {u"Order", u"Right"}});
  first->root->next = second.root;
  delete first;  // frees its group and lines only
  SummaryNode* line = SummaryTree::Find(second.root, u"Order", false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::u16string(line->value), u"Right");
}

// A tab may put groups under its root (the Imaging tab's quality and colour groups): freeing
// its tree frees them and every line below them, and still stops at the chained tree.
TEST(SummaryTree, FreeingATabsTreeFreesTheGroupsUnderItsRoot) {
  SummaryTree head{};
  SummaryTree::Init(&head);
  SummaryNode* root = SummaryTree::AddNode(&head, nullptr, u"Imaging", nullptr, kSummaryOpen, kSummaryGroup);
  SummaryNode* quality = SummaryTree::AddNode(&head, root, u"Quality", nullptr, kSummaryOpen, kSummaryGroup);
  SummaryTree::AddNode(&head, quality, u"DimPrint", u"Off", kSummaryPlain, kSummaryLine);
  SummaryTree::AddNode(&head, quality, u"Gloss", u"On", kSummaryPlain, kSummaryLine);
  SummaryNode* colour = SummaryTree::AddNode(&head, root, u"Colour", nullptr, kSummaryOpen, kSummaryGroup);
  SummaryNode* adjust = SummaryTree::AddNode(&head, colour, u"Adjustment", nullptr, kSummaryClosed, kSummaryGroup);
  SummaryTree::AddNode(&head, adjust, u"Hue shift", u"0.00", kSummaryPlain, kSummaryLine);
  SummaryTree::AddNode(&head, root, u"Text in black", u"Off", kSummaryPlain, kSummaryLine);
  TabTree next(u"Layout", {{u"Pages per sheet", u"4"}});
  root->next = next.root;

  // The count is root, Quality with its two lines, Colour, Adjustment with its one line, and Text
  // in black: 8 nodes. Following root->next would add Layout and its line and give 10.
  EXPECT_EQ(SummaryTree::FreeNodes(head.first, false), 8u);
  // FreeNodes is given a node, not the head, so the head still points to the freed root until it
  // is reset here.
  head.first = nullptr;
  SummaryNode* line = SummaryTree::Find(next.root, u"Pages per sheet", false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::u16string(line->value), u"4");
}

// The printer's registry name as a print server's printer gives it.
class ServerPrinterData : public CPrinterData {
 public:
  // While name is null the printer keeps its ordinary registry name, so one object can serve both
  // the local and the server case.
  const WCHAR* GetRegistryPrinterName() override { return name ? name : CPrinterData::GetRegistryPrinterName(); }
  const WCHAR* name = nullptr;
};

// Gives 0xFFFFFFFF when the key cannot be opened or the value cannot be read, so that result
// covers a missing key as well as a missing value.
DWORD StoredState(const std::u16string& path, const char16_t* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD state = 0xFFFFFFFF, size = sizeof state;
  if (RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(&state), &size) != ERROR_SUCCESS)
    state = 0xFFFFFFFF;
  RegCloseKey(key);
  return state;
}

TEST(SummaryTreeStore, GroupStatesSurviveReopeningUnderTheUsersKey) {
  const std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  ServerPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));

  {
    // These trees live only inside this block. The states loaded further down can therefore come
    // from the registry alone.
    TabTree basic(u"Basic", {{u"Copies", u"1"}});
    TabTree layout(u"Layout", {{u"Pages per sheet", u"4"}});
    // Booklet has a value like a line but is added as a group, so its state is stored, one key
    // deeper: its parent's title becomes a subkey, Display\\Layout, that holds the value Booklet.
    SummaryNode* sub = SummaryTree::AddNode(&layout.head, layout.root, u"Booklet", u"Off", kSummaryClosed, kSummaryGroup);
    SummaryTree::AddNode(&layout.head, sub, u"Fold", u"Bi-fold", kSummaryPlain, kSummaryLine);
    basic.root->next = layout.root;
    basic.root->state = kSummaryClosed;
    SaveTreeToUserKey(basic.root, &pd, "Display");
    basic.root->next = nullptr;
  }
  const std::u16string key = u"SOFTWARE\\Zembria Orlo\\Mono\\Display";
  // A closed group is stored as 1 and an open one as 2.
  EXPECT_EQ(StoredState(key, u"Basic"), 1u);
  EXPECT_EQ(StoredState(key, u"Layout"), 2u);
  EXPECT_EQ(StoredState(key + u"\\Layout", u"Booklet"), 1u);
  EXPECT_EQ(StoredState(key, u"Copies"), 0xFFFFFFFFu);  // plain lines are not stored

  TabTree basic(u"Basic", {{u"Copies", u"1"}});
  TabTree layout(u"Layout", {{u"Pages per sheet", u"4"}});
  // Basic and Booklet start open here but were saved closed, so their states match below only if
  // loading really changes them.
  SummaryNode* sub = SummaryTree::AddNode(&layout.head, layout.root, u"Booklet", u"Off", kSummaryOpen, kSummaryGroup);
  basic.root->next = layout.root;
  LoadTreeFromUserKey(basic.root, &pd, "Display");
  EXPECT_EQ(basic.root->state, kSummaryClosed);
  EXPECT_EQ(layout.root->state, kSummaryOpen);
  EXPECT_EQ(sub->state, kSummaryClosed);

  // A stored value other than 1 or 2 is taken as read, and such a group is no longer stored.
  const DWORD odd = 7;
  HKEY handle = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(handle, u"Basic", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&odd), sizeof odd), ERROR_SUCCESS);
  RegCloseKey(handle);
  LoadTreeFromUserKey(basic.root, &pd, "Display");
  EXPECT_EQ(basic.root->state, 7);
  // Layout was stored as 2. Closing it makes the next save visible as a change to 1.
  layout.root->state = kSummaryClosed;
  SaveTreeToUserKey(basic.root, &pd, "Display");
  EXPECT_EQ(StoredState(key, u"Basic"), 7u);
  EXPECT_EQ(StoredState(key, u"Layout"), 1u);  // the chain goes on past the unstored group

  // A print server's printer is stored under a name that begins with two commas.
  pd.name = u"\\\\srv\\Office";
  SaveTreeToUserKey(basic.root, &pd, "Display");
  // Each backslash of the printer's name becomes a comma, since a backslash would split the name
  // into several registry keys.
  EXPECT_EQ(StoredState(u"SOFTWARE\\Zembria Orlo\\,,srv,Office\\Display", u"Layout"), 1u);
  basic.root->next = nullptr;
}

}  // namespace
