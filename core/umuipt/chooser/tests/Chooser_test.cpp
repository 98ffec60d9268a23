// The printer chooser opened as the universal driver's prompt opens it, on a sample printer,
// driven through the sheet driver as a user would: the start page, the favourites edited and
// stored (OK and Cancel), a favourite bound as the printer's port, the banner, and the
// pictures of the window in English and Hebrew.
#include <gtest/gtest.h>
#include <windows.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/FavoritesStore.h"
#include "chooser/RecentList.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "sheetdriver.h"
#include "DriverFile.h"
#include "LoopbackListener.h"
#include "SortMarks.h"
#include "SnmpAgents.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "zotest.h"

namespace {

// The sample printer of the universal driver: the sample model M420DN, its driver installed
// under the universal driver's name, on its file port.
constexpr char16_t kPrinter[] = u"Universal";
constexpr char kUniversalDriver[] = "Zembria Orlo Universal Printer Driver";

testmachine::Options UniversalPrinter() {
  testmachine::Options o = testmachine::SamplePrinters();
  o.driverName = kUniversalDriver;
  o.ports = {testmachine::FilePort("UNIVERSAL_FILE:", "universal.prn")};
  o.printers = {{.name = "Universal", .port = "UNIVERSAL_FILE:", .modelFile = testmachine::SampleModelFile("M420DN"),
                 .asMainJob = true}};
  return o;
}

std::u16string Record(const char16_t* nick, const char16_t* model, const char16_t* ip, const char16_t* port = u"",
                      const char16_t* contact = u"") {
  return favrecord::Compose({nick, model, ip, u"host", contact, u"floor 1", u"S-" + std::u16string(ip), u"Mono", port, true});
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

std::u16string LabelOf(HWND tree, HTREEITEM item) {
  WCHAR text[262] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 262;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// The tree as the user sees it: one line per item, children indented by two spaces.
std::vector<std::u16string> Lines(HWND tree) {
  std::vector<std::u16string> lines;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item; item = Next(tree, item, TVGN_NEXT)) {
      lines.push_back(std::u16string(2 * depth, u' ') + LabelOf(tree, item));
      walk(Next(tree, item, TVGN_CHILD), depth + 1);
    }
  };
  walk(Next(tree, nullptr, TVGN_ROOT), 0);
  return lines;
}

HTREEITEM Find(HWND tree, const std::u16string& label) {
  std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
    for (; item; item = Next(tree, item, TVGN_NEXT)) {
      if (LabelOf(tree, item) == label) return item;
      if (HTREEITEM found = walk(Next(tree, item, TVGN_CHILD))) return found;
    }
    return nullptr;
  };
  return walk(Next(tree, nullptr, TVGN_ROOT));
}

// The centre of an item's label in the page's client coordinates.
POINT LabelPoint(HWND tree, HTREEITEM item) {
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = item;
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(tree, GetParent(tree), &p, 1);
  return p;
}

// A click on an item's label, as the user picks it.
void ClickItem(sheetdriver::Driver& page, HWND tree, const std::u16string& label) {
  HTREEITEM item = Find(tree, label);
  ASSERT_NE(item, nullptr) << std::string(label.begin(), label.end());
  const POINT p = LabelPoint(tree, item);
  page.Drag(p, p);
}

// Types a label into the tree's edit box and ends the edit with a key.
void TypeLabel(HWND tree, const std::u16string& text, sheetdriver::Key end) {
  sheetdriver::Driver inTree(tree);
  HWND edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr) << "no label is being edited";
  inTree.Type(GetDlgCtrlID(edit), text);
  inTree.Press(end);
}

class ChooserTest : public ::testing::Test {
 protected:
  // The printer data finds its resource strings through the library cache the user-interface
  // library's attach prepares.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    testmachine::Make(UniversalPrinter());
    module = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
    ASSERT_NE(module, nullptr);
    platform::SetDialogIdleTime(3000);
    RegDeleteTreeW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Universal");
    platform::ClearMessageBoxLog();
  }
  void TearDown() override {
    platform::ClearDialogSteps();
    platform::SetUserLangId(0x409);
    FreeLibrary(module);
  }
  std::unique_ptr<CPrinterData> Printer() {
    auto pd = std::make_unique<CPrinterData>();
    EXPECT_TRUE(pd->Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    pd->SetUniversalFlag(true);  // as the printer events mark a printer of the universal driver
    return pd;
  }
  // Opens the chooser as the prompt opens it and runs user on it; every action must have found
  // its control. The chooser's answer.
  int Run(CPrinterData& pd, int kind, const std::function<void(sheetdriver::Driver&)>& user) {
    CUpdPrintChooserDlg chooser;
    int answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = chooser.DoModal(nullptr, module, &pd, kind); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  void Seed(const favstore::Tree& tree) {
    favstore::Store store(kPrinter);
    ASSERT_TRUE(store.Save(tree));
  }
  HMODULE module = nullptr;
};

// The page window of the favourites and its tree, once the navigation item is picked.
struct Favourites {
  HWND page, tree;
};
Favourites OpenFavourites(sheetdriver::Driver& d) {
  d.Select(chooserids::kNavigationList, 2);
  HWND tree = d.Control(chooserids::kTree);
  return {tree ? GetParent(tree) : nullptr, tree};
}

TEST_F(ChooserTest, TheStartPageAndOkByPage) {
  auto pd = Printer();
  for (const char* v : {recentlist::kCountValue, recentlist::kDataValue}) {
    std::u16string wide(v, v + std::strlen(v));
    DeletePrinterDataW(pd->GetAdminPrinterHandle(), wide.data());
  }
  Seed({{}, {{u"Desk", Record(u"Desk", u"M420DN", u"192.0.2.1")}}});
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Selection(chooserids::kNavigationList), 1) << "no recent printer: the search";
                  EXPECT_FALSE(d.Enabled(IDOK));
                  for (int id : {chooserids::kRecentList, chooserids::kRecentClearAll})
                    EXPECT_FALSE(d.Enabled(id)) << "an empty recent page offers nothing: " << id;
                  EXPECT_EQ(d.Text(IDOK), u"OK");
                  const Favourites f = OpenFavourites(d);
                  sheetdriver::Driver page(f.page);
                  EXPECT_FALSE(d.Enabled(IDOK)) << "the root is selected";
                  EXPECT_FALSE(page.Enabled(chooserids::kDelete));
                  ClickItem(page, f.tree, u"Desk");
                  EXPECT_TRUE(d.Enabled(IDOK)) << "a printer is selected";
                  EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"IP address: 192.0.2.1");
                  EXPECT_EQ(page.Text(chooserids::kInfoLocation), u"Location: floor 1");
                  d.Select(chooserids::kNavigationList, 3);
                  EXPECT_FALSE(d.Enabled(IDOK)) << "the options page";
                  d.Cancel();
                }),
            0);
  // At print time OK prints.
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Text(IDOK), u"&Print");
                  d.Close();
                }),
            0);
}

// A favourite the store cannot keep (written by an older version without escaping, its
// contact grows past a value's room once escaped) is told when the chooser closes; the others
// are stored.
TEST_F(ChooserTest, AFavouriteThatCannotBeStoredIsTold) {
  const std::u16string older = u"<NickName>Old</NickName><Model>M420DN</Model><IP>192.0.2.9</IP><Host>h</Host><Contact>" +
                               std::u16string(200, u'&') +
                               u"</Contact><Location>l</Location><Serial>s</Serial><Type>Mono</Type>";
  favstore::Store seeded(kPrinter);
  ASSERT_TRUE(seeded.Save({{{u"Lab", {}}}, {}}));
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (seeded.KeyPath() + u"\\Default").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(k, u"FolderName", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Default"), 16);
  RegSetValueExW(k, u"Total", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegSetValueExW(k, u"001_Printer", 0, REG_SZ, reinterpret_cast<const BYTE*>(older.c_str()),
                 static_cast<DWORD>((older.size() + 1) * 2));
  RegCloseKey(k);
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  EXPECT_EQ(Lines(f.tree), (std::vector<std::u16string>{u"Favorite Printers", u"  Lab", u"  Old"}));
                  d.Cancel();
                }),
            0);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, chooser::LoadText(pd.get(), chooserstr::kFavoritesNotSaved));
  favstore::Store store(kPrinter);
  EXPECT_EQ(store.Load().folders.size(), 1u);
}

// The tips of the navigation list (the item under the pointer) and of the page's buttons.
TEST_F(ChooserTest, Tips) {
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  // Pointed at in its middle, the list is under its fourth item, the options.
                  EXPECT_EQ(platform::UserHover(d.Control(chooserids::kNavigationList)), u"Options");
                  const Favourites f = OpenFavourites(d);
                  EXPECT_EQ(platform::UserHover(GetDlgItem(f.page, chooserids::kNewFolder)),
                            u"Makes a new folder for favorite printers.");
                  EXPECT_EQ(platform::UserHover(GetDlgItem(f.page, chooserids::kDelete)),
                            u"Deletes the selected folder or printer.");
                  d.Cancel();
                }),
            0);
}

TEST_F(ChooserTest, FavouritesEditedAreStoredByOkAndCancel) {
  Seed({{{u"Lab", {{u"Bench", Record(u"Bench", u"C750MF", u"192.0.2.3")}}}},
        {{u"Desk", Record(u"Desk", u"M420DN", u"192.0.2.1")}, {u"C750MF", Record(u"", u"C750MF", u"192.0.2.2")}}});
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 1,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  sheetdriver::Driver page(f.page);
                  EXPECT_EQ(Lines(f.tree), (std::vector<std::u16string>{u"Favorite Printers", u"  Lab", u"    Bench",
                                                                        u"  Desk", u"  C750MF"}));
                  // Two new folders: the base name, then with its number.
                  page.Click(chooserids::kNewFolder);
                  TypeLabel(f.tree, u"  Office  ", sheetdriver::Key::Return);
                  page.Click(chooserids::kNewFolder);
                  TypeLabel(f.tree, u"ignored", sheetdriver::Key::Escape);
                  // Desk dragged into Office; the unnamed C750MF renamed with F2.
                  page.Drag(LabelPoint(f.tree, Find(f.tree, u"Desk")), LabelPoint(f.tree, Find(f.tree, u"Office")));
                  ClickItem(page, f.tree, u"C750MF");
                  page.Press(sheetdriver::Key::F2);
                  TypeLabel(f.tree, u"Colour", sheetdriver::Key::Return);
                  // Lab and its printer deleted with the Delete key.
                  ClickItem(page, f.tree, u"Lab");
                  page.Press(sheetdriver::Key::Delete);
                  EXPECT_EQ(Lines(f.tree), (std::vector<std::u16string>{u"Favorite Printers", u"  Colour", u"  Office",
                                                                        u"    Desk", u"  New Folder"}));
                  d.Cancel();
                }),
            0);
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  favstore::Store store(kPrinter);
  const favstore::Tree stored = store.Load();
  ASSERT_EQ(stored.folders.size(), 2u) << "Cancel saves the favourites";
  EXPECT_EQ(stored.folders[0].name, u"Office");
  ASSERT_EQ(stored.folders[0].printers.size(), 1u);
  EXPECT_EQ(stored.folders[0].printers[0].label, u"Desk");
  EXPECT_EQ(stored.folders[1].name, u"New Folder");
  ASSERT_EQ(stored.rootPrinters.size(), 1u);
  favrecord::Device colour;
  ASSERT_TRUE(favrecord::Parse(stored.rootPrinters[0].record, &colour));
  EXPECT_EQ(colour.nickName, u"Colour") << "the new label is the stored nick name";
  EXPECT_EQ(colour.model, u"C750MF");
}

// Devices the recent page adds to the favourites take a label no printer under the root
// carries: the model, then the model and a number.
TEST_F(ChooserTest, TheRecentPageAddsFavouritesUnderNewLabels) {
  Seed({{}, {{u"M420DN", Record(u"", u"M420DN", u"192.0.2.1")}}});
  auto pd = Printer();
  std::vector<recentlist::Entry> recent = {{.address = u"192.0.2.11", .host = u"a", .model = u"M420DN", .serial = u"1"},
                                           {.address = u"192.0.2.12", .host = u"b", .model = u"M420DN", .serial = u"2"}};
  ASSERT_TRUE(recentlist::Write(pd.get(), recent));
  auto again = Printer();
  EXPECT_EQ(Run(*again, 2,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Selection(chooserids::kNavigationList), 0) << "recent printers: the recent page";
                  EXPECT_EQ(d.Items(chooserids::kRecentList), (std::vector<std::u16string>{u"M420DN", u"M420DN"}));
                  sheetdriver::Driver page(GetParent(d.Control(chooserids::kRecentList)));
                  for (int row : {0, 1}) {
                    page.Select(chooserids::kRecentList, row);
                    page.Click(chooserids::kRecentAdd);
                  }
                  const Favourites f = OpenFavourites(d);
                  EXPECT_EQ(Lines(f.tree), (std::vector<std::u16string>{u"Favorite Printers", u"  M420DN", u"  M420DN (1)",
                                                                        u"  M420DN (2)"}));
                  d.Cancel();
                }),
            0);
  favstore::Store store(kPrinter);
  const favstore::Tree stored = store.Load();
  ASSERT_EQ(stored.rootPrinters.size(), 3u);
  favrecord::Device added;
  ASSERT_TRUE(favrecord::Parse(stored.rootPrinters[2].record, &added));
  EXPECT_EQ(added.nickName, u"M420DN (2)");
  EXPECT_EQ(added.address, u"192.0.2.12");
}

// Clear All empties the recent list and forgets the last device at once: the stored values
// are gone although the chooser is then cancelled, and nothing on the page is left to use.
TEST_F(ChooserTest, TheRecentPageClearsItsListAndTheLastDevice) {
  auto pd = Printer();
  ASSERT_TRUE(recentlist::Write(pd.get(), {{.address = u"192.0.2.11", .host = u"a", .model = u"M420DN"},
                                           {.address = u"192.0.2.12", .host = u"b", .model = u"C750MF"}}));
  const std::u16string name = u"M420DN", port = u"192.0.2.11";
  for (const auto& [value, text] : {std::pair{recentlist::kLastNameValue, &name}, {recentlist::kLastPortValue, &port}})
    ASSERT_TRUE(pd->SetPrinterDataValue(value, REG_SZ, text->c_str(),
                                        static_cast<uint32_t>((text->size() + 1) * sizeof(char16_t))));
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Selection(chooserids::kNavigationList), 0);
                  EXPECT_EQ(d.Text(chooserids::kRecentClearAll), u"&Clear All");
                  EXPECT_TRUE(d.Enabled(chooserids::kRecentClearAll));
                  EXPECT_TRUE(d.Enabled(IDOK));
                  sheetdriver::Driver page(GetParent(d.Control(chooserids::kRecentList)));
                  EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"IP address: 192.0.2.11");
                  d.Click(chooserids::kRecentClearAll);
                  EXPECT_TRUE(d.Items(chooserids::kRecentList).empty());
                  EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"");
                  for (int id : {chooserids::kRecentList, chooserids::kRecentSave, chooserids::kRecentAdd,
                                 chooserids::kRecentClearAll, chooserids::kRecentUpdate})
                    EXPECT_FALSE(page.Enabled(id)) << id;
                  EXPECT_FALSE(d.Enabled(IDOK));
                  EXPECT_EQ(GetFocus(), d.Control(IDCANCEL));
                  d.Cancel();
                }),
            0);
  auto again = Printer();
  EXPECT_TRUE(recentlist::Read(again.get()).empty());
  for (const char* value : {recentlist::kCountValue, recentlist::kDataValue, recentlist::kLastNameValue,
                            recentlist::kLastPortValue}) {
    uint8_t bytes[64] = {};
    uint32_t size = sizeof bytes;
    EXPECT_FALSE(again->GetPrinterDataValue(value, bytes, &size)) << value;
  }
}

TEST_F(ChooserTest, NamesARenameOrADropCannotTake) {
  Seed({{{u"Lab", {{u"Desk", Record(u"Desk", u"C750MF", u"192.0.2.3")}}}, {u"Shelf", {}}},
        {{u"Desk", Record(u"Desk", u"M420DN", u"192.0.2.1")}, {u"Other", Record(u"Other", u"M420DN", u"192.0.2.4")}}});
  auto pd = Printer();
  struct Case {
    const char16_t *item, *typed;
    uint32_t message;  // 0: taken
    const char16_t* after;
  } cases[] = {{u"Shelf", u"lab", chooserstr::kNameTaken, u"Shelf"},
               {u"Shelf", u"favorite printers", chooserstr::kNameTaken, u"Shelf"},
               {u"Lab", u"LAB", 0, u"LAB"},
               {u"Other", u"desk", chooserstr::kNameTaken, u"Other"},
               {u"Other", u"    ", chooserstr::kNameEmpty, u"Other"},
               {u"Other", u"Desk 2", 0, u"Desk 2"}};
  std::vector<std::u16string> labels;
  EXPECT_EQ(Run(*pd, 1,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  sheetdriver::Driver page(f.page);
                  for (const Case& c : cases) {
                    platform::ClearMessageBoxLog();
                    ClickItem(page, f.tree, c.item);
                    page.Press(sheetdriver::Key::F2);
                    TypeLabel(f.tree, c.typed, sheetdriver::Key::Return);
                    const auto boxes = platform::MessageBoxLog();
                    EXPECT_EQ(boxes.size(), c.message ? 1u : 0u) << std::string(c.typed, c.typed + 3);
                    if (c.message && !boxes.empty()) {
                      EXPECT_EQ(boxes[0].text, chooser::LoadText(pd.get(), c.message));
                    }
                    labels.push_back(Find(f.tree, c.after) ? c.after : u"(missing)");
                  }
                  // The Desk under the root cannot go into Lab, which holds a Desk: it stays.
                  platform::ClearMessageBoxLog();
                  HTREEITEM rootDesk = Next(f.tree, Find(f.tree, u"LAB"), TVGN_NEXT);
                  rootDesk = Next(f.tree, rootDesk, TVGN_NEXT);
                  ASSERT_EQ(LabelOf(f.tree, rootDesk), u"Desk");
                  page.Drag(LabelPoint(f.tree, rootDesk), LabelPoint(f.tree, Find(f.tree, u"LAB")));
                  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
                  EXPECT_EQ(Next(f.tree, Find(f.tree, u"LAB"), TVGN_CHILD) != nullptr, true);
                  EXPECT_EQ(Lines(f.tree).size(), 6u) << "nothing moved";
                  d.Cancel();
                }),
            0);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(labels[i], cases[i].after);
}

// The mouse held by a user in the middle of a drag: the cursor goes to the point of the page
// and the message to the window holding the capture, else to the tree under it.
void HeldMouse(HWND page, HWND tree, UINT message, POINT inPage) {
  POINT screen = inPage;
  ClientToScreen(page, &screen);
  SetCursorPos(screen.x, screen.y);
  HWND target = GetCapture() ? GetCapture() : tree;
  POINT local = screen;
  ScreenToClient(target, &local);
  PostMessageW(target, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
               MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
  platform::PumpMessages();
}

// A dragged printer's picture follows the pointer; held near the tree's bottom or top edge
// the tree scrolls a line every second tick of the drag's timer (the ticks are sent here, as
// the timer sends them), the bottom's last row in view becoming the target; the drop ends the
// drag, its picture and its timer.
TEST_F(ChooserTest, ADraggedFavouriteShowsItsPictureAndScrollsTheTree) {
  favstore::Tree seeded{{{u"Lab", {}}}, {}};
  for (int i = 1; i <= 20; ++i) {
    const std::u16string n = {u'P', static_cast<char16_t>(u'0' + i / 10), static_cast<char16_t>(u'0' + i % 10)};
    seeded.rootPrinters.push_back({n, Record(n.c_str(), u"M420DN", u"192.0.2.1")});
  }
  Seed(seeded);
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  auto first = [&] { return Next(f.tree, nullptr, TVGN_FIRSTVISIBLE); };
                  auto tick = [&] { SendMessageW(f.page, WM_TIMER, 1, 0); };
                  RECT tree{};
                  GetWindowRect(f.tree, &tree);
                  MapWindowPoints(nullptr, f.page, reinterpret_cast<POINT*>(&tree), 2);
                  const LONG x = (tree.left + tree.right) / 2;
                  const POINT from = LabelPoint(f.tree, Find(f.tree, u"P02")), lab = LabelPoint(f.tree, Find(f.tree, u"Lab"));
                  HeldMouse(f.page, f.tree, WM_LBUTTONDOWN, from);
                  for (LONG y = from.y; y >= lab.y; y -= 4) HeldMouse(f.page, f.tree, WM_MOUSEMOVE, POINT{from.x, y});
                  HeldMouse(f.page, f.tree, WM_MOUSEMOVE, lab);
                  EXPECT_EQ(GetCapture(), f.page);
                  EXPECT_EQ(Next(f.tree, nullptr, TVGN_DROPHILITE), Find(f.tree, u"Lab"));

                  // Near the bottom: a line down on the second tick, the last row the target.
                  HeldMouse(f.page, f.tree, WM_MOUSEMOVE, POINT{x, tree.bottom - 12});
                  const HTREEITEM top = first();
                  tick();
                  tick();
                  EXPECT_NE(first(), top) << "scrolled down";
                  HTREEITEM last = first();
                  for (LRESULT n = SendMessageW(f.tree, TVM_GETVISIBLECOUNT, 0, 0); n > 1; --n)
                    last = Next(f.tree, last, TVGN_NEXTVISIBLE);
                  EXPECT_EQ(Next(f.tree, nullptr, TVGN_DROPHILITE), last);
                  // Near the top: a line up; in the middle: nothing.
                  HeldMouse(f.page, f.tree, WM_MOUSEMOVE, POINT{x, tree.top + 12});
                  const HTREEITEM scrolled = first();
                  tick();
                  tick();
                  EXPECT_EQ(Next(f.tree, first(), TVGN_NEXTVISIBLE), scrolled) << "one line up";
                  HeldMouse(f.page, f.tree, WM_MOUSEMOVE, POINT{x, (tree.top + tree.bottom) / 2});
                  const HTREEITEM still = first();
                  tick();
                  tick();
                  EXPECT_EQ(first(), still);

                  // Dropped on Lab (scrolled back into view): moved, the drag over.
                  SendMessageW(f.tree, WM_VSCROLL, SB_TOP, 0);
                  HeldMouse(f.page, f.tree, WM_MOUSEMOVE, LabelPoint(f.tree, Find(f.tree, u"Lab")));
                  HeldMouse(f.page, f.tree, WM_LBUTTONUP, LabelPoint(f.tree, Find(f.tree, u"Lab")));
                  EXPECT_EQ(LabelOf(f.tree, Next(f.tree, Find(f.tree, u"Lab"), TVGN_CHILD)), u"P02");
                  EXPECT_EQ(GetCapture(), nullptr);
                  EXPECT_FALSE(ImageList_DragMove(0, 0)) << "the drag picture is gone";
                  EXPECT_FALSE(KillTimer(f.page, 1)) << "the drag's timer is killed";
                  d.Cancel();
                }),
            0);
}

TEST_F(ChooserTest, OkOnAFavouriteBindsThePrinterToItsOwnPort) {
  // The device's port leads to a listener of this test; its contact carries a port element.
  LoopbackListener printer;
  ASSERT_NE(printer.Port(), 0);
  ASSERT_EQ(platform::AddPort(u"front-desk", platform::PortKind::Tcp, u"127.0.0.1", printer.Port()),
            DWORD(ERROR_SUCCESS));
  Seed({{}, {{u"Front", Record(u"Front", u"M420DN", u"127.0.0.1", u"front-desk", u"</Contact><PORT>FILE:</PORT>")}}});
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  sheetdriver::Driver page(f.page);
                  EXPECT_EQ(Lines(f.tree).size(), 2u) << "one favourite";
                  ClickItem(page, f.tree, u"Front");
                  EXPECT_EQ(page.Text(chooserids::kInfoContact), u"Contact: </Contact><PORT>FILE:</PORT>");
                  d.Ok();
                }),
            1);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, chooser::LoadText(pd.get(), chooserstr::kPortChange));
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  ASSERT_TRUE(pd->GetPrinterInfo(2, info.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName), u"front-desk");
  // The printer values of the device bound: its model and port.
  for (const auto& [value, expected] : {std::pair<const char*, std::u16string>{"UniversalModelName", u"M420DN"},
                                        {"UniversalLastKnownPrinterName", u"M420DN"},
                                        {"UniversalLastKnownPrinterPort", u"front-desk"}}) {
    WCHAR text[64] = {};
    uint32_t size = sizeof text;
    EXPECT_TRUE(pd->GetPrinterDataValue(value, text, &size)) << value;
    EXPECT_EQ(std::u16string(text), expected) << value;
  }

  HANDLE h = nullptr;
  std::u16string name = kPrinter, doc = u"sample", type = u"RAW";
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  DOC_INFO_1W docInfo{doc.data(), nullptr, type.data()};
  DWORD written = 0;
  char bytes[] = "printed after binding";
  EXPECT_TRUE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&docInfo)));
  EXPECT_TRUE(WritePrinter(h, bytes, sizeof bytes - 1, &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(printer.Received(), "printed after binding");

  // The next chooser opens on the recent printers, the favourite first, and OK can be used.
  auto again = Printer();
  EXPECT_EQ(Run(*again, 2,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Selection(chooserids::kNavigationList), 0);
                  EXPECT_TRUE(d.Enabled(IDOK));
                  const std::vector<std::u16string> rows = d.Items(chooserids::kRecentList);
                  ASSERT_EQ(rows.size(), 1u);
                  EXPECT_EQ(rows[0], u"M420DN");
                  d.Cancel();
                }),
            0);
}

TEST_F(ChooserTest, AFavouriteThatCannotBeBoundKeepsTheChooserOpenAndThePort) {
  Seed({{}, {{u"Bad", Record(u"Bad", u"M420DN", u"192.0.2.8", u"192.0.2.8,LPT1:")}}});
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  const Favourites f = OpenFavourites(d);
                  sheetdriver::Driver page(f.page);
                  ClickItem(page, f.tree, u"Bad");
                  d.Ok();
                  EXPECT_TRUE(IsWindow(d.Window())) << "the chooser stays open";
                  d.Cancel();
                }),
            0);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, chooser::LoadText(pd.get(), chooserstr::kBadAddress));
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  ASSERT_TRUE(pd->GetPrinterInfo(2, info.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName), u"UNIVERSAL_FILE:");
}

TEST(ChooserTemplates, ByLanguageAndWindowsVersion) {
  struct Case {
    LANGID language;
    bool vista;
    int chooser, favourites;
  } cases[] = {{0x409, true, 829, 833}, {0x409, false, 835, 840}, {0x40D, true, 1144, 1145},
               {0x401, false, 1144, 1145}, {0x411, true, 829, 833}};
  for (const Case& c : cases) {
    EXPECT_EQ(CUpdPrintChooserDlg::TemplateFor(c.language, c.vista), c.chooser) << std::hex << c.language;
    EXPECT_EQ(CUpdFavoritesPage::TemplateFor(c.language, c.vista), c.favourites) << std::hex << c.language;
  }
}

TEST(ChooserBanner, PicturesAndMarkPositions) {
  EXPECT_EQ(CDriverBannerDlg::PictureFor(false, 3), chooserids::kBannerPicture);
  EXPECT_EQ(CDriverBannerDlg::PictureFor(true, 1), chooserids::kOemBanner1);
  EXPECT_EQ(CDriverBannerDlg::PictureFor(true, 3), chooserids::kOemBanner3);
  EXPECT_EQ(CDriverBannerDlg::PictureFor(true, 2), chooserids::kOemBannerOther);
  // On the banner's 483 x 310 pixels, each position truncated toward zero.
  struct Case {
    bool oem;
    uint32_t kind;
    bool edition;
    LONG x, y;
  } cases[] = {{true, 3, false, 214, 152}, {true, 7, false, 214, 152}, {true, 4, false, 226, 137},
               {true, 5, false, 142, 137}, {true, 6, false, 177, 137}, {true, 2, false, 90, 137},
               {false, 0, true, 120, 179},  {false, 0, false, 209, 137}};
  for (const Case& c : cases) {
    const POINT at = CDriverBannerDlg::MarkPosition(c.oem, c.kind, c.edition, 483, 310);
    EXPECT_EQ(at.x, c.x) << c.oem << " " << c.kind << " " << c.edition;
    EXPECT_EQ(at.y, c.y) << c.oem << " " << c.kind << " " << c.edition;
  }
}

// The navigation list's rows are as high as the pictures of its image list; the window has
// the module's small icon.
TEST_F(ChooserTest, TheNavigationRowsAndTheWindowIcon) {
  auto pd = Printer();
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  HWND list = d.Control(chooserids::kNavigationList);
                  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
                  EXPECT_NE(images, nullptr);
                  EXPECT_EQ(ImageList_GetImageCount(images), 4);
                  int cx = 0, cy = 0;
                  ImageList_GetIconSize(images, &cx, &cy);
                  EXPECT_EQ(cx, 39);
                  EXPECT_EQ(cy, 60);
                  for (int i = 0; i < 4; ++i) {
                    RECT row{};
                    row.left = LVIR_BOUNDS;
                    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
                    EXPECT_EQ(row.top, 60 * i) << i;
                    EXPECT_EQ(row.bottom - row.top, 60) << i;
                  }
                  EXPECT_EQ(SendMessageW(d.Window(), WM_GETICON, ICON_SMALL, 0),
                            reinterpret_cast<LRESULT>(LoadIconW(module, MAKEINTRESOURCEW(chooserids::kWindowIcon))));
                  d.Cancel();
                }),
            0);
}

// Help asked with the pointer: the topic is the page whose navigation row is level with the
// pointer, whichever page shows; below the last row only the logo and the About button have
// help (the logo lets clicks through, the About button is the second family's test).
TEST_F(ChooserTest, HelpFollowsTheRowLevelWithThePointer) {
  auto pd = Printer();
  struct Case {
    int control;
    int row;  // the navigation row the pointer is level with; 4: below the last one
    const char* topic;  // "": no help
  } cases[] = {{chooserids::kNavigationList, 0, "74323.html"}, {chooserids::kNavigationList, 1, "74485.html"},
               {chooserids::kNavigationList, 2, "74461.html"}, {chooserids::kNavigationList, 3, "74078.html"},
               {chooserids::kNavigationList, 4, ""},           {IDOK, 4, ""}};
  std::vector<std::string> topics;
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  d.Select(chooserids::kNavigationList, 3);  // the options page shows throughout
                  HWND list = d.Control(chooserids::kNavigationList);
                  for (const Case& c : cases) {
                    RECT r{};
                    GetWindowRect(d.Control(c.control), &r);
                    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                    if (c.control == chooserids::kNavigationList) {
                      POINT inList{8, 60 * c.row + 30};
                      ClientToScreen(list, &inList);
                      at = inList;
                    }
                    ScreenToClient(d.Window(), &at);
                    platform::ClearHelpCallLog();
                    GetWindowRect(d.Window(), &r);
                    PostMessageW(d.Window(), WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(r.right, r.top));
                    platform::PumpMessages();
                    d.Drag(at, at);
                    const auto calls = platform::HelpCallLog();
                    std::string topic;
                    if (!calls.empty()) {
                      const std::string file(calls.back().file.begin(), calls.back().file.end());
                      topic = file.substr(file.find("::/") + 3);
                    }
                    topics.push_back(topic);
                  }
                  d.Cancel();
                }),
            0);
  ASSERT_EQ(topics.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(topics[i], cases[i].topic) << cases[i].control << " row " << cases[i].row;
}

// Japanese widens OK and Cancel by 20 pixels and moves them 37 and 20 pixels to the left.
TEST_F(ChooserTest, JapaneseLaysOutTheButtonsAgain) {
  auto rectOf = [&](LANGID language) {
    platform::SetUserLangId(language);
    auto pd = Printer();
    std::pair<RECT, RECT> buttons{};
    Run(*pd, 2, [&](sheetdriver::Driver& d) {
      GetWindowRect(d.Control(IDOK), &buttons.first);
      GetWindowRect(d.Control(IDCANCEL), &buttons.second);
      d.Cancel();
    });
    return buttons;
  };
  const auto english = rectOf(0x409), japanese = rectOf(0x411);
  EXPECT_EQ(japanese.first.left, english.first.left - 37);
  EXPECT_EQ(japanese.first.right - japanese.first.left, english.first.right - english.first.left + 20);
  EXPECT_EQ(japanese.second.left, english.second.left - 20);
  EXPECT_EQ(japanese.second.right - japanese.second.left, english.second.right - english.second.left + 20);
}

// A model of the second family (its model flags' family bit): no logo and no window icon; the
// About button shows and opens the banner of the family's kind.
TEST_F(ChooserTest, ASecondFamilyModelHasTheAboutButton) {
  constexpr uint32_t kSampleFlagsA = 0x0000010C;
  const std::string machine = testmachine::Make(UniversalPrinter());
  ASSERT_EQ(testmachine::EditModelWord(machine, u"M420DN", kSampleFlagsA,  // the model file the printer names
                                       kSampleFlagsA | modelrec::ModelBit::FamilyInForce.mask),
            "");
  auto pd = Printer();
  std::string banner = "not compared";
  EXPECT_EQ(Run(*pd, 2,
                [&](sheetdriver::Driver& d) {
                  EXPECT_TRUE(d.Visible(chooserids::kAboutButton));
                  EXPECT_TRUE(d.Enabled(chooserids::kAboutButton));
                  EXPECT_EQ(SendMessageW(d.Control(chooserids::kLogo), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
                  EXPECT_EQ(SendMessageW(d.Window(), WM_GETICON, ICON_SMALL, 0), 0);
                  platform::ClearHelpCallLog();
                  d.ContextHelp(chooserids::kAboutButton);
                  const auto help = platform::HelpCallLog();
                  EXPECT_EQ(help.size(), 1u);
                  const std::string file = help.empty() ? "" : std::string(help[0].file.begin(), help[0].file.end());
                  EXPECT_NE(file.find("::/81605.html"), std::string::npos) << file;
                  d.OnNextDialog([&](sheetdriver::Driver& b) {
                    banner = zotest::CompareWithReference(b.Window(),
                                                          std::string(ZO_CHOOSER_REFERENCE_DIR) + "/banner-second-family.png");
                    b.Close();
                  });
                  d.Click(chooserids::kAboutButton);
                  d.Cancel();
                }),
            0);
  EXPECT_EQ(banner, "");
}

// Opening the chooser reads each stored value once; showing another page reads the SNMP
// setting again (the options page may have changed it) and nothing else.
TEST_F(ChooserTest, OpeningReadsNoValueTwice) {
  Seed({{{u"Lab", {{u"Bench", Record(u"Bench", u"C750MF", u"192.0.2.3")}}}},
        {{u"Desk", Record(u"Desk", u"M420DN", u"192.0.2.1")}}});
  auto pd = Printer();
  std::vector<platform::StoreRead> opening, switching;
  CUpdPrintChooserDlg chooser;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] {
        platform::StartStoreReadLog();
        chooser.DoModal(nullptr, module, pd.get(), 2);
      },
      [&](sheetdriver::Driver& d) {
        opening = platform::StopStoreReadLog();
        platform::StartStoreReadLog();
        OpenFavourites(d);
        switching = platform::StopStoreReadLog();
        d.Cancel();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_FALSE(opening.empty());
  for (const platform::StoreRead& read : opening)
    EXPECT_EQ(read.count, 1u) << std::string(read.name.begin(), read.name.end());
  for (const platform::StoreRead& read : switching) {
    const std::string name(read.name.begin(), read.name.end());
    EXPECT_NE(name.find("SNMPSetting"), std::string::npos) << name;
    EXPECT_EQ(read.count, 1u) << name;
  }
}

// The window on each page (the favourites with a printer selected, then dragged over a
// folder), and the banner its logo opens, in English and in Hebrew.
void PumpUntil(const std::function<bool()>& done);

TEST_F(ChooserTest, Pictures) {
  Seed({{{u"Lab", {{u"Bench", Record(u"Bench", u"C750MF", u"192.0.2.3")}}}},
        {{u"Desk", Record(u"Desk", u"M420DN", u"192.0.2.1")}}});
  for (const auto& row : {std::pair<LANGID, const char*>{0x409, ""}, {0x40D, "-he"}}) {
    const std::string suffix = row.second;
    platform::SetUserLangId(row.first);
    auto pd = Printer();
    ASSERT_TRUE(recentlist::Write(pd.get(), {{.address = u"192.0.2.11", .host = u"lobby", .model = u"M420DN"},
                                             {.address = u"192.0.2.12", .host = u"lab", .model = u"C750MF"}}));
    std::string window = "not compared", banner = "not compared";
    std::vector<std::string> pages;
    EXPECT_EQ(Run(*pd, 2,
                  [&](sheetdriver::Driver& d) {
                    const std::string dir = std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-";
                    pages.push_back(zotest::CompareWithReference(d.Window(), dir + "recent" + suffix + ".png"));
                    d.Select(chooserids::kNavigationList, 1);
                    // The search (without a discovery library here) has ended: its bar is gone.
                    PumpUntil([&] { return !IsWindowVisible(d.Control(chooserids::kSearchProgress)); });
                    pages.push_back(zotest::CompareWithReference(d.Window(), dir + "search" + suffix + ".png"));
                    d.Select(chooserids::kNavigationList, 3);
                    pages.push_back(zotest::CompareWithReference(d.Window(), dir + "options" + suffix + ".png"));
                    const Favourites f = OpenFavourites(d);
                    sheetdriver::Driver page(f.page);
                    ClickItem(page, f.tree, u"Desk");
                    window = zotest::CompareWithReference(
                        d.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-favourites" + suffix + ".png");
                    const POINT desk = LabelPoint(f.tree, Find(f.tree, u"Desk"));
                    const POINT lab = LabelPoint(f.tree, Find(f.tree, u"Lab"));
                    HeldMouse(f.page, f.tree, WM_LBUTTONDOWN, desk);
                    for (LONG y = desk.y; y >= lab.y; y -= 4) HeldMouse(f.page, f.tree, WM_MOUSEMOVE, POINT{desk.x, y});
                    HeldMouse(f.page, f.tree, WM_MOUSEMOVE, lab);
                    pages.push_back(zotest::CompareWithReference(d.Window(), dir + "favourites-drag" + suffix + ".png"));
                    // Let go over no item: nothing moves.
                    RECT tree{};
                    GetWindowRect(f.tree, &tree);
                    MapWindowPoints(nullptr, f.page, reinterpret_cast<POINT*>(&tree), 2);
                    const POINT none{(tree.left + tree.right) / 2, tree.bottom - 60};
                    HeldMouse(f.page, f.tree, WM_MOUSEMOVE, none);
                    HeldMouse(f.page, f.tree, WM_LBUTTONUP, none);
                    EXPECT_EQ(Next(f.tree, Find(f.tree, u"Desk"), TVGN_PARENT), Next(f.tree, nullptr, TVGN_ROOT)) << suffix;
                    d.OnNextDialog([&](sheetdriver::Driver& b) {
                      banner = zotest::CompareWithReference(
                          b.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/banner" + suffix + ".png");
                      b.Ok();
                    });
                    RECT logo{};
                    GetWindowRect(d.Control(chooserids::kLogo), &logo);
                    MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&logo), 2);
                    const POINT at{(logo.left + logo.right) / 2, (logo.top + logo.bottom) / 2};
                    d.Drag(at, at);
                    d.Cancel();
                  }),
              0);
    EXPECT_EQ(window, "") << suffix;
    EXPECT_EQ(banner, "") << suffix;
    for (const std::string& page : pages) EXPECT_EQ(page, "") << suffix;
  }
}


// The rows of a report list view, each row's columns joined by " | ".
std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string row;
    for (int c = 0; c < 3; ++c) {
      WCHAR text[260] = {};
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const std::u16string wide(text);
      row += (c ? " | " : "") + std::string(wide.begin(), wide.end());
    }
    rows.push_back(row);
  }
  return rows;
}

// Handles the chooser's messages until done() holds (at most 10 s).
void PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// A click on a column head of a report list view.
void ClickColumn(sheetdriver::Driver& page, HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(header, page.Window(), reinterpret_cast<POINT*>(&r), 2);
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  page.Drag(at, at);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

zosnmp::Value AgentInteger(long value) { return {zosnmp::ValueKind::kInteger, value, ""}; }
zosnmp::Value AgentText(const std::string& text) { return {zosnmp::ValueKind::kText, 0, text}; }

// The search page through the sheet driver: three loopback agents answering as different
// models, one unlisted model and one silent address; the rows found, sorted by a click on a
// column, a row's information, a typed address checked, Refresh and Cancel during a search,
// and OK binding the printer to the chosen device, whose port then receives the next job.
class ChooserSearchTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    pd = Printer();
    const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>site</ReadCommunity>";
    ASSERT_TRUE(pd->SetPrinterDataValue("SNMPSetting", REG_SZ, setting.c_str(),
                                        static_cast<uint32_t>((setting.size() + 1) * 2)));
    library = std::make_unique<DriverFile>(*pd, "zeZuzudevu2.dll", FileBytes(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll"));
    list = std::make_unique<DriverFile>(*pd, "VZUPDQX64.DAT",
                                        "S,C750MF,Color,Z,key,ZEZUR20.MDX\r\nS,M420DN,Mono,Z,key,ZEZUR10.MDX\r\n"
                                        "S,M500,Grey,Z,key,ZEZUR20.MDX\r\n");
    const char* status = ".1.3.6.1.2.1.25.3.5.1.1.1";
    const char* descr = ".1.3.6.1.2.1.25.3.2.1.3.1";
    agents = std::make_unique<zotest::SnmpAgents>(std::vector<zotest::SnmpObject>{
        {"127.0.0.33", "site", descr, AgentText("M500")},
        {"127.0.0.33", "site", status, AgentInteger(5)},
        {"127.0.0.33", "site", ".1.3.6.1.2.1.43.11.1.1.5.1.3", AgentInteger(21)},
        {"127.0.0.31", "site", descr, AgentText("C750MF")},
        {"127.0.0.31", "site", status, AgentInteger(3)},
        {"127.0.0.31", "site", ".1.3.6.1.2.1.1.5.0", AgentText("lab")},
        {"127.0.0.31", "site", ".1.3.6.1.2.1.1.6.0", AgentText("Floor 2")},
        {"127.0.0.31", "site", ".1.3.6.1.2.1.43.5.1.1.17.1", AgentText("ZC750001")},
        {"127.0.0.31", "site", "1.3.6.1.2.1.43.13.4.1.9.1.2", AgentInteger(4)},
        {"127.0.0.32", "site", descr, AgentText("M420DN")},
        {"127.0.0.32", "site", status, AgentInteger(6)},
        {"127.0.0.34", "site", descr, AgentText("ZX 1")}},
        std::vector<std::string>{"127.0.0.35"});
    ASSERT_TRUE(agents->ok());
    setenv("ZO_SNMP_SCAN", "127.0.0.31 127.0.0.32 127.0.0.33 127.0.0.34 127.0.0.35", 1);
  }
  void TearDown() override {
    unsetenv("ZO_SNMP_SCAN");
    agents.reset();
    list.reset();
    library.reset();
    pd.reset();
    ChooserTest::TearDown();
  }
  std::unique_ptr<CPrinterData> pd;
  std::unique_ptr<DriverFile> library, list;
  std::unique_ptr<zotest::SnmpAgents> agents;
};

TEST_F(ChooserSearchTest, TheRowsFoundSortedCheckedAndBound) {
  LoopbackListener printer;
  ASSERT_NE(printer.Port(), 0);
  // The device's port leads to this test's listener (the monitor's 9100 is no port a test can hold).
  ASSERT_EQ(platform::AddPort(u"127.0.0.31", platform::PortKind::Tcp, u"127.0.0.1", printer.Port()),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  d.Select(chooserids::kNavigationList, 1);
                  HWND found = d.Control(chooserids::kFoundList);
                  ASSERT_NE(found, nullptr);
                  sheetdriver::Driver page(GetParent(found));
                  EXPECT_FALSE(page.Enabled(chooserids::kRefresh)) << "while searching";
                  PumpUntil([&] { return page.Enabled(chooserids::kRefresh); });
                  EXPECT_TRUE(page.Enabled(chooserids::kRefresh)) << "the search ended";
                  std::vector<std::string> rows = Rows(found);
                  std::sort(rows.begin(), rows.end());
                  EXPECT_EQ(rows, (std::vector<std::string>{"C750MF | 127.0.0.31 | Colour",
                                                            "M420DN | 127.0.0.32 | Black and white",
                                                            "M500 | 127.0.0.33 | Colour"}))
                      << "the unlisted model is not shown";
                  EXPECT_EQ(SortMarks(found), "- - -");
                  ClickColumn(page, found, 0);
                  EXPECT_EQ(Rows(found).front(), "C750MF | 127.0.0.31 | Colour");
                  EXPECT_EQ(SortMarks(found), "up - -");
                  ClickColumn(page, found, 0);
                  EXPECT_EQ(Rows(found).front(), "M500 | 127.0.0.33 | Colour") << "a second click: descending";
                  EXPECT_EQ(SortMarks(found), "down - -");
                  ClickColumn(page, found, 2);
                  EXPECT_EQ(Rows(found).front(), "M420DN | 127.0.0.32 | Black and white") << "another column: ascending";
                  EXPECT_EQ(SortMarks(found), "- - up");
                  EXPECT_FALSE(d.Enabled(IDOK));

                  // A device that answers its status 6 shows nothing more.
                  page.Select(chooserids::kFoundList, 0);
                  EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Not answering");
                  EXPECT_EQ(page.Text(chooserids::kInfoHost), u"Host name: ");
                  EXPECT_TRUE(d.Enabled(IDOK));

                  EXPECT_TRUE(page.Enabled(chooserids::kAddFound)) << "a row is in hand";
                  // A typed address: checked only when it is one; the hint is none.
                  page.Click(chooserids::kTypedRadio);
                  EXPECT_FALSE(page.Enabled(chooserids::kAddFound));
                  EXPECT_EQ(page.Text(chooserids::kAddressEdit), u"IP address or host name");
                  EXPECT_FALSE(d.Enabled(IDOK)) << "the hint is no address";
                  EXPECT_FALSE(page.Enabled(chooserids::kCheckConnection));
                  page.Type(chooserids::kAddressEdit, u"127.0.0.31");
                  page.Click(chooserids::kCheckConnection);
                  EXPECT_EQ(page.Text(chooserids::kInfoModel), u"Model: C750MF");
                  EXPECT_EQ(page.Text(chooserids::kInfoHost), u"Host name: lab");
                  EXPECT_EQ(page.Text(chooserids::kInfoLocation), u"Location: Floor 2");
                  EXPECT_EQ(page.Text(chooserids::kInfoSerial), u"Serial number: ZC750001");
                  EXPECT_EQ(page.Text(chooserids::kInfoType), u"Type: Duplex / Colour Mode:");
                  EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Idle");
                  // The device in hand goes to the favourites under its proposed name.
                  ASSERT_TRUE(page.Enabled(chooserids::kAddFound));
                  page.Click(chooserids::kAddFound);
                  page.Type(chooserids::kAddressEdit, u"127.0.0.3");
                  EXPECT_FALSE(page.Enabled(chooserids::kAddFound)) << "no device in hand";

                  // Back to the list: the row of the device, and OK binds the printer to it.
                  page.Click(chooserids::kSearchRadio);
                  EXPECT_TRUE(page.Enabled(chooserids::kFoundList));
                  ClickColumn(page, found, 1);
                  page.Select(chooserids::kFoundList, 0);
                  EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"IP address: 127.0.0.31");
                  d.Ok();
                }),
            1);
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  ASSERT_TRUE(pd->GetPrinterInfo(2, info.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName), u"127.0.0.31");
  WCHAR model[64] = {};
  uint32_t size = sizeof model;
  EXPECT_TRUE(pd->GetPrinterDataValue("UniversalModelName", model, &size));
  EXPECT_EQ(std::u16string(model), u"C750MF");
  // The favourite Add made, with the device's port, stored as the chooser ended.
  favstore::Store store(kPrinter);
  const favstore::Tree tree = store.Load();
  ASSERT_EQ(tree.rootPrinters.size(), 1u);
  EXPECT_EQ(tree.rootPrinters[0].label, u"C750MF");
  favrecord::Device added;
  ASSERT_TRUE(favrecord::Parse(tree.rootPrinters[0].record, &added));
  EXPECT_EQ(added, (favrecord::Device{u"C750MF", u"C750MF", u"127.0.0.31", u"lab", u"", u"Floor 2", u"ZC750001",
                                      u"Duplex / Colour Mode:", u"127.0.0.31", true}));
  // The configured community was used, never another.
  for (const std::string& request : agents->Requests("127.0.0.31")) EXPECT_EQ(request.substr(0, 5), "site ");

  HANDLE h = nullptr;
  std::u16string name = kPrinter, doc = u"sample", type = u"RAW";
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  DOC_INFO_1W docInfo{doc.data(), nullptr, type.data()};
  DWORD written = 0;
  char bytes[] = "the first job to the device found";
  EXPECT_TRUE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&docInfo)));
  EXPECT_TRUE(WritePrinter(h, bytes, sizeof bytes - 1, &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(printer.Received(), "the first job to the device found");
}

// A typed text that names no device, or a device that does not answer, is told (a task-modal
// warning captioned with the title, the edit focused with its text kept) by Check Connection;
// OK tells the same of a text that names no device or answers no echo and stays open with the
// edit emptied and the list disabled; a device that answers the echo but not SNMP is bound.
TEST_F(ChooserSearchTest, TypedAddressesThatNameNoAnsweringDevice) {
  setenv("ZO_SNMP_SCAN", "127.0.0.31", 1);
  const std::u16string title = chooser::LoadText(pd.get(), chooserstr::kTitle);
  const std::u16string noDevice = chooser::LoadText(pd.get(), chooserstr::kNoDeviceAddress);
  const std::u16string noAnswer = chooser::LoadText(pd.get(), chooserstr::kNoAnswer);
  ASSERT_FALSE(noDevice.empty());
  ASSERT_FALSE(noAnswer.empty());
  const std::vector<recentlist::Entry> recent = recentlist::Read(pd.get());
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  d.Select(chooserids::kNavigationList, 1);
                  HWND found = d.Control(chooserids::kFoundList);
                  ASSERT_NE(found, nullptr);
                  sheetdriver::Driver page(GetParent(found));
                  PumpUntil([&] { return page.Enabled(chooserids::kRefresh); });
                  page.Click(chooserids::kTypedRadio);
                  const struct {
                    std::u16string typed;
                    const std::u16string* told;  // null: the device is shown
                  } checks[] = {{u"127.0.0.31 x", &noDevice},        // trailing text
                                {u"printer-name-16c", &noDevice},    // a name of 16 characters
                                {u"lab.example", &noDevice},         // a dot is no host name's
                                {u"192.0.2.10", &noAnswer},          // no echo
                                {u"127.0.0.35", &noAnswer},          // an echo, but no SNMP
                                {u"127.0.0.31", nullptr}};
                  for (const auto& c : checks) {
                    const std::string name(c.typed.begin(), c.typed.end());
                    page.Type(chooserids::kAddressEdit, c.typed);
                    platform::ClearMessageBoxLog();
                    page.Click(chooserids::kCheckConnection);
                    const auto boxes = platform::MessageBoxLog();
                    if (!c.told) {
                      EXPECT_TRUE(boxes.empty()) << name;
                      EXPECT_EQ(page.Text(chooserids::kInfoModel), u"Model: C750MF") << name;
                      continue;
                    }
                    ASSERT_EQ(boxes.size(), 1u) << name;
                    EXPECT_EQ(boxes[0].text, *c.told) << name;
                    EXPECT_EQ(boxes[0].caption, title) << name;
                    EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING | MB_TASKMODAL)) << name;
                    EXPECT_EQ(page.Text(chooserids::kInfoModel), u"") << name << ": the information is emptied";
                    EXPECT_EQ(page.Text(chooserids::kAddressEdit), c.typed) << name;
                    EXPECT_EQ(GetFocus(), page.Control(chooserids::kAddressEdit)) << name;
                  }
                  // OK: the chooser stays open while the text names no answering device.
                  for (const auto& [typed, told] : {std::pair<std::u16string, const std::u16string*>{u"lab.example", &noDevice},
                                                    {u"192.0.2.10", &noAnswer}}) {
                    const std::string name(typed.begin(), typed.end());
                    page.Type(chooserids::kAddressEdit, typed);
                    platform::ClearMessageBoxLog();
                    d.Ok();
                    ASSERT_TRUE(IsWindow(d.Window())) << name;
                    const auto boxes = platform::MessageBoxLog();
                    ASSERT_FALSE(boxes.empty()) << name;
                    EXPECT_EQ(boxes.back().text, *told) << name;
                    EXPECT_EQ(page.Text(chooserids::kAddressEdit), u"") << name;
                    EXPECT_FALSE(page.Enabled(chooserids::kFoundList)) << name;
                    EXPECT_EQ(GetFocus(), page.Control(chooserids::kAddressEdit)) << name;
                  }
                  page.Type(chooserids::kAddressEdit, u"127.0.0.35");
                  d.Ok();
                }),
            1);
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  ASSERT_TRUE(pd->GetPrinterInfo(2, info.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName), u"127.0.0.35")
      << "a device that answers no SNMP is still bound";
  EXPECT_EQ(recentlist::Read(pd.get()), recent) << "but not remembered";
}

// Save: the dialog proposes the device's name; a typed name with a comma is refused and the
// dialog stays; OK makes a new printer of the same driver on the device's port with the
// universal values of its model and colour, named uniquely; Cancel makes none.
TEST_F(ChooserSearchTest, SaveMakesAPrinterOfTheDeviceInHand) {
  setenv("ZO_SNMP_SCAN", "127.0.0.31 127.0.0.32", 1);
  std::string picture = "not compared";
  std::u16string label;
  std::vector<std::u16string> refused;
  std::vector<std::string> helpTopics;
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  d.Select(chooserids::kNavigationList, 1);
                  HWND found = d.Control(chooserids::kFoundList);
                  ASSERT_NE(found, nullptr);
                  sheetdriver::Driver page(GetParent(found));
                  PumpUntil([&] { return Rows(found).size() == 2; });
                  EXPECT_FALSE(page.Enabled(chooserids::kSaveFound)) << "no device in hand";
                  ClickColumn(page, found, 1);
                  page.Select(chooserids::kFoundList, 1);  // 127.0.0.32, M420DN, black and white
                  ASSERT_TRUE(page.Enabled(chooserids::kSaveFound));
                  page.OnNextDialog([&](sheetdriver::Driver& s) {
                    label = s.Text(chooserids::kSaveName);
                    EXPECT_FALSE(s.Enabled(chooserids::kSaveEdit));
                    s.Click(chooserids::kSaveRename);
                    EXPECT_FALSE(s.Enabled(IDOK)) << "an empty name";
                    s.Type(chooserids::kSaveEdit, u"   ");
                    EXPECT_FALSE(s.Enabled(IDOK)) << "blanks only";
                    s.Type(chooserids::kSaveEdit, u"Desk, left");
                    EXPECT_TRUE(s.Enabled(IDOK));
                    platform::ClearMessageBoxLog();
                    s.Ok();
                    for (const auto& box : platform::MessageBoxLog()) refused.push_back(box.text);
                    EXPECT_TRUE(s.Open()) << "the name is refused";
                    s.Type(chooserids::kSaveEdit, u"  Desk");
                    picture = zotest::CompareWithReference(s.Window(),
                                                           std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-save.png");
                    s.Ok();
                  });
                  page.Click(chooserids::kSaveFound);
                  page.OnNextDialog([&](sheetdriver::Driver& s) {
                    // Help on a control of the dialog, and on OK as on no control, is the topic of the
                    // page it came from.
                    for (const int control : {int(chooserids::kSaveRename), IDOK}) {
                      platform::ClearHelpCallLog();
                      RECT r{};
                      GetWindowRect(s.Window(), &r);
                      PostMessageW(s.Window(), WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(r.right, r.top));
                      platform::PumpMessages();
                      platform::UserClick(s.Control(control));
                      std::string topics;
                      for (const platform::HelpCallRecord& call : platform::HelpCallLog())
                        topics += platform::Utf16ToUtf8(call.file);
                      helpTopics.push_back(topics);
                    }
                    s.Cancel();
                  });
                  page.Click(chooserids::kSaveFound);
                  page.OnNextDialog([&](sheetdriver::Driver& s) {
                    s.Click(chooserids::kSaveRename);
                    s.Type(chooserids::kSaveEdit, u"Desk");
                    s.Ok();
                  });
                  page.Click(chooserids::kSaveFound);
                  d.Cancel();
                }),
            0);
  EXPECT_EQ(picture, "");
  ASSERT_EQ(helpTopics.size(), 2u);
  EXPECT_TRUE(helpTopics[0].ends_with("VZGKEN29.CHM::/74499.html")) << helpTopics[0];
  EXPECT_TRUE(helpTopics[1].ends_with("VZGKEN29.CHM::/74499.html")) << "OK: " << helpTopics[1];
  EXPECT_EQ(label, u"Name: M420DN");
  EXPECT_EQ(refused, std::vector<std::u16string>{chooser::LoadText(pd.get(), chooserstr::kSaveBadName)});
  const auto portOf = [](const std::u16string& name) -> std::u16string {
    std::u16string copy = name;
    HANDLE h = nullptr;
    if (!OpenPrinterW(copy.data(), &h, nullptr)) return u"(no printer)";
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<uint64_t> info(needed / 8 + 1);
    std::u16string port;
    if (GetPrinterW(h, 2, reinterpret_cast<LPBYTE>(info.data()), needed, &needed))
      port = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
    ClosePrinter(h);
    return port;
  };
  EXPECT_EQ(portOf(u"Desk"), u"127.0.0.32");
  EXPECT_EQ(portOf(u"Desk (2)"), u"127.0.0.32") << "the name taken: numbered";
  EXPECT_EQ(portOf(u"Desk (3)"), u"(no printer)") << "Cancel makes none";
  std::u16string desk = u"Desk";
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(desk.data(), &h, nullptr));
  const auto dword = [&](const char16_t* name) {
    std::u16string n = name;
    DWORD type = 0, value = 99, size = sizeof value;
    return GetPrinterDataW(h, n.data(), &type, reinterpret_cast<LPBYTE>(&value), size, &size) == ERROR_SUCCESS ? value : DWORD(99);
  };
  const auto text = [&](const char16_t* name) {
    std::u16string n = name;
    WCHAR value[512] = {};
    DWORD type = 0, size = sizeof value;
    return GetPrinterDataW(h, n.data(), &type, reinterpret_cast<LPBYTE>(value), size, &size) == ERROR_SUCCESS
               ? std::u16string(value)
               : u"(none)";
  };
  EXPECT_EQ(dword(u"UniversalDriverOFF"), 1u);
  EXPECT_EQ(dword(u"UniversalDriverColorMode"), 0u) << "a black-and-white device";
  EXPECT_EQ(dword(u"UniversalDriverInstalled"), 1u);
  EXPECT_EQ(dword(u"UniversalZembriaDevice"), 1u);
  EXPECT_EQ(dword(u"UniversalCalledOnceByApp"), 0u);
  EXPECT_EQ(text(u"UniversalModelName"), u"M420DN");
  EXPECT_EQ(text(u"UniversalLastKnownPrinterName"), u"M420DN");
  EXPECT_EQ(text(u"UniversalLastKnownPrinterPort"), u"127.0.0.32");
  const std::u16string mdx = text(u"UniversalMDXFile");
  EXPECT_EQ(mdx.substr(0, std::u16string(pd->GetDriverDirectory()).size()), pd->GetDriverDirectory());
  EXPECT_NE(text(u"SNMPSetting").find(u"<ReadCommunity>site</ReadCommunity>"), std::u16string::npos)
      << "a community other than public: the printer's SNMP setting goes along";
  ClosePrinter(h);
}

// Refresh during a search ends the running worker before the next starts, and Cancel while the
// next waits on a silent address ends the chooser at once.
TEST_F(ChooserSearchTest, RefreshAndCancelDuringASearch) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(*pd, 3,
                [&](sheetdriver::Driver& d) {
                  d.Select(chooserids::kNavigationList, 1);
                  HWND found = d.Control(chooserids::kFoundList);
                  ASSERT_NE(found, nullptr);
                  sheetdriver::Driver page(GetParent(found));
                  PumpUntil([&] { return page.Enabled(chooserids::kRefresh); });
                  page.Click(chooserids::kRefresh);
                  EXPECT_FALSE(page.Enabled(chooserids::kRefresh)) << "a new search runs";
                  PumpUntil([&] { return Rows(found).size() == 3; });
                  EXPECT_EQ(Rows(found).size(), 3u);
                  d.Cancel();
                }),
            0);
  // Two searches that each wait 5 s for the silent address would take 10 s: the second one
  // ended with Cancel.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
}

// The search page with the devices found and one shown, as the user sees it, in English and
// in Hebrew (right to left).
TEST_F(ChooserSearchTest, Pictures) {
  // Without the silent address the search ends once the others answered: its bar is gone.
  setenv("ZO_SNMP_SCAN", "127.0.0.31 127.0.0.32 127.0.0.33 127.0.0.34", 1);
  for (const auto& row : {std::pair<LANGID, const char*>{0x409, ""}, {0x40D, "-he"}}) {
    const std::string suffix = row.second;
    platform::SetUserLangId(row.first);
    auto printer = Printer();
    std::string picture = "not compared", savePicture = "not compared";
    EXPECT_EQ(Run(*printer, 3,
                  [&](sheetdriver::Driver& d) {
                    d.Select(chooserids::kNavigationList, 1);
                    HWND found = d.Control(chooserids::kFoundList);
                    ASSERT_NE(found, nullptr);
                    sheetdriver::Driver page(GetParent(found));
                    PumpUntil([&] { return page.Enabled(chooserids::kRefresh); });
                    EXPECT_EQ(Rows(found).size(), 3u);
                    ClickColumn(page, found, 1);
                    page.Select(chooserids::kFoundList, 0);
                    picture = zotest::CompareWithReference(
                        d.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-search-found" + suffix + ".png");
                    page.OnNextDialog([&](sheetdriver::Driver& save) {
                      savePicture = zotest::CompareWithReference(
                          save.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-save-proposed" + suffix + ".png");
                      save.Cancel();
                    });
                    page.Click(chooserids::kSaveFound);
                    d.Cancel();
                  }),
              0);
    EXPECT_EQ(picture, "") << suffix;
    EXPECT_EQ(savePicture, "") << suffix;
  }
}

}  // namespace
