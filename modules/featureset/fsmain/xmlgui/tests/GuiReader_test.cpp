// The Quick Print page's control tree read from GUI descriptions: the sample printers'
// descriptions (the resource module's three) and the built-in one read in full; damaged
// descriptions refused with the reason in the debug output; the style words and numbers; and
// the icon bar decided from the description and from a stored order.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "xmlgui/GuiReader.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The tree of a description's text, and the debug output its reading wrote.
struct ReadResult {
  bool read = false;
  GuiTree tree;
  std::string debug;
};
ReadResult ReadText(const std::string& text) {
  ReadResult r;
  std::mutex lock;
  platform::SetDebugOutputSink([&](const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    r.debug += line;
  });
  CXMLGUIHandler handler;
  if (handler.LoadFromMemory(text.data(), static_cast<DWORD>(text.size())) == S_OK) r.read = CXMLGUIReader::Read(handler, &r.tree);
  platform::SetDebugOutputSink({});
  return r;
}

// A record and its children as one line: kind, name, string id, shown, geometry, style, slot.
std::string Describe(const GUIControlRecord& r) {
  std::string s = std::to_string(static_cast<int>(r.kind)) + ":";
  for (char16_t c : r.name) s += static_cast<char>(c);
  s += " " + std::to_string(r.stringID) + (r.shownOnBar ? " shown" : "") + " " + std::to_string(r.x) + "," +
       std::to_string(r.y) + "," + std::to_string(r.width) + "x" + std::to_string(r.height);
  if (r.style) {
    char style[16];
    std::snprintf(style, sizeof style, " %X", r.style);
    s += style;
  }
  if (r.procedureSlot >= 0) s += " proc" + std::to_string(r.procedureSlot);
  for (const auto& child : r.children) s += " [" + Describe(*child) + "]";
  return s;
}

const std::string kOpen = "<gui:Window xmlns:gui=\"http://schemas.zembria-orlo.com/printers/QvDriver/GUI/v_1_0_\">";

TEST(GuiReader, TheSampleDescriptionsReadIntoTheTree) {
  for (const char* file : {"gui-default.xml", "gui-korean.xml", "gui-rtl.xml"}) {
    SCOPED_TRACE(file);
    const ReadResult r = ReadText(ReadFile(std::string(ZO_SAMPLE_GUI_DIR) + "/" + file));
    ASSERT_TRUE(r.read) << r.debug;
    ASSERT_EQ(r.tree.size(), 8u);
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(r.tree[i]->name, kGuiSlots[i].item);
      EXPECT_EQ(r.tree[i]->shownOnBar, i < 5);
    }
    EXPECT_EQ(Describe(*r.tree[0]),
              "1:Orientation 5950 shown 7,7,44x52 [4:IDC_BITMAP_ORIENTATION 0 shown 13,7,32x26 20B proc0] "
              "[5:IDC_LABEL_ORIENTATION 5950 shown 7,36,44x18 20001]");
    EXPECT_EQ(Describe(*r.tree[7]).substr(0, 26), "1:Punch 5957 343,7,44x52 [");
  }
  const ReadResult builtIn = ReadText(BuiltInDescription(false));
  ASSERT_TRUE(builtIn.read) << builtIn.debug;
  EXPECT_EQ(builtIn.tree.size(), 8u);
}

// A description is read as its elements say: prefixes are the namespace's, not the names';
// other namespaces, unknown kinds and elements without a name are left out with everything
// under them; two items of one name each keep their own values; the values read as numbers up
// to their first other character.
TEST(GuiReader, ElementsTakeTheirOwnValuesAndOthersAreLeftOut) {
  const std::string text =
      "<?xml version=\"1.0\"?>" + kOpen + "<other:GroupBox xmlns:other=\"urn:other\" name=\"Duplex\"/>"
      "<gui:Frame name=\"Orientation\"><gui:Static name=\"IDC_BITMAP_ORIENTATION\"/></gui:Frame>"
      "<gui:GroupBox><gui:StringID>7</gui:StringID></gui:GroupBox>"
      "<gui:GroupBox name=\"x:NUp\"><gui:StringID> 42abc</gui:StringID><gui:ShowUI>true</gui:ShowUI>"
      "<gui:Dimension><gui:X>-3</gui:X><gui:width>70000</gui:width></gui:Dimension>"
      "<gui:Text name=\"IDC_LABEL_NUP\"><gui:Style>WS_TABSTOP|SS_BOGUS</gui:Style>"
      "<gui:Procedure>wndProcNupX</gui:Procedure></gui:Text></gui:GroupBox>"
      "<gui:GroupBox name=\"NUp\"><gui:StringID>43</gui:StringID><gui:ShowUI>True</gui:ShowUI></gui:GroupBox>"
      "</gui:Window>";
  const ReadResult r = ReadText(text);
  ASSERT_TRUE(r.read) << r.debug;
  ASSERT_EQ(r.tree.size(), 2u);
  EXPECT_EQ(Describe(*r.tree[0]), "1:NUp 42 -3,0,4464x0 [5:IDC_LABEL_NUP 0 0,0,0x0 10000]");
  EXPECT_EQ(Describe(*r.tree[1]), "1:NUp 43 shown 0,0,0x0");
}

// Damaged descriptions are refused with their reason, and nothing of them is kept.
TEST(GuiReader, DamagedDescriptionsAreRefused) {
  struct Row {
    const char* name;
    std::string text;
    bool parses;
    const char* reason;
  };
  const Row rows[] = {
      {"not well-formed", kOpen + "<gui:GroupBox name=\"NUp\">", false, ""},
      {"no Window root", "<gui:Pane xmlns:gui=\"http://schemas.zembria-orlo.com/printers/QvDriver/GUI/v_1_0_\"/>", true,
       "no Window root"},
      {"the root in another namespace", "<Window xmlns=\"urn:other\"><GroupBox name=\"NUp\"/></Window>", true, "no Window root"},
      {"no setting the page knows", kOpen + "<gui:GroupBox name=\"Watermark\"/></gui:Window>", true, "names none"},
      {"empty", kOpen + "</gui:Window>", true, "names none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CXMLGUIHandler handler;
    const bool parsed = handler.LoadFromMemory(row.text.data(), static_cast<DWORD>(row.text.size())) == S_OK;
    EXPECT_EQ(parsed, row.parses);
    const ReadResult r = ReadText(row.text);
    EXPECT_FALSE(r.read);
    EXPECT_TRUE(r.tree.empty());
    if (*row.reason) EXPECT_NE(r.debug.find(row.reason), std::string::npos) << r.debug;
  }
}

TEST(GuiReader, StyleWordsAndNumbers) {
  EXPECT_EQ(CXMLGUIReader::ParseStyle(u"SS_SIMPLE | SS_CENTERIMAGE"), 0x20Bu);
  EXPECT_EQ(CXMLGUIReader::ParseStyle(u"BS_AUTOCHECKBOX\tWS_TABSTOP\nss_simple"), 0x10003u);
  EXPECT_EQ(CXMLGUIReader::ParseStyle(u"||"), 0u);
  EXPECT_EQ(CXMLGUIReader::ParseNumber(u"  -17x"), -17);
  EXPECT_EQ(CXMLGUIReader::ParseNumber(u"+5"), 5);
  EXPECT_EQ(CXMLGUIReader::ParseNumber(u"abc"), 0);
  EXPECT_EQ(CXMLGUIReader::ParseNumber(u"99999999999999"), INT32_MAX);
}

// The icon bar: available items with ShowUI in the description's order (at most five), the
// others moved to the end; a stored order puts the named available items at its places.
TEST(GuiReader, TheIconBarFromTheDescriptionAndFromAStoredOrder) {
  const auto tree = [](std::vector<std::pair<uint32_t, bool>> items, std::vector<bool> available) {
    GuiTree t;
    for (size_t i = 0; i < items.size(); ++i) {
      auto r = std::make_unique<GUIControlRecord>();
      r->stringID = items[i].first;
      r->shownOnBar = items[i].second;
      r->available = available[i];
      t.push_back(std::move(r));
    }
    return t;
  };
  const auto bar = [](const GuiTree& t) {
    std::string s;
    for (const auto& r : t) s += std::to_string(r->stringID) + (r->shownOnBar ? "@" + std::to_string(r->position) : "") + " ";
    return s;
  };
  uint16_t none[kIconBarOrderEntries] = {};
  GuiTree t = tree({{1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {6, true}, {7, true}},
                   {true, false, true, true, true, true, true});
  ApplyIconBarOrder(&t, none);
  EXPECT_EQ(bar(t), "1@0 4@1 5@2 6@3 7@4 2 3 ");
  uint16_t stored[kIconBarOrderEntries];
  std::fill(std::begin(stored), std::end(stored), uint16_t{0xFFFF});
  stored[0] = 6;
  stored[1] = 2;  // not available: its place stays empty
  stored[2] = 3;
  GuiTree u = tree({{1, true}, {2, true}, {3, false}, {6, true}}, {true, false, true, true});
  ApplyIconBarOrder(&u, stored);
  EXPECT_EQ(bar(u), "6@0 2 3@2 1 ");
}

}  // namespace
