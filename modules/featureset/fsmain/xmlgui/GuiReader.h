// The Quick Print page's control tree, read from its GUI description.
//
// A description is one XML document whose elements lie in the GUI namespace (kGuiNamespace):
// a root "Window" holding the top-level items, each a "GroupBox" (or a single control) named
// by its "name" attribute, with child elements "StringID", "ShowUI", "Dimension" (X, Y, width,
// height in dialog units), and for the controls also "Style" and "Procedure". CXMLGUIReader
// turns a loaded description into a tree of GUIControlRecord: one top-level record per item,
// its pictures and labels below it. Every element takes its own values (two items of one name
// each keep theirs). A description is refused, with the reason in the debug output, when it
// has no "Window" root, or no top-level item that the page knows (the eight setting names);
// the page then lays out its built-in description (BuiltInDescription) instead.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xmlgui/XmlGuiHandler.h"

// The namespace of the description's elements.
constexpr WCHAR kGuiNamespace[] = u"http://schemas.zembria-orlo.com/printers/QvDriver/GUI/v_1_0_";

enum class GuiKind : int32_t { kNone = 0, kGroupBox = 1, kButton = 2, kPushButton = 3, kStatic = 4, kText = 5 };

// The style words a description may use, and the default style of a "Text".
constexpr uint32_t kGuiStyleAutoCheckBox = 0x3, kGuiStyleTabStop = 0x10000, kGuiStyleSimple = 0xB;
constexpr uint32_t kGuiStyleCentreImage = 0x200, kGuiTextDefaultStyle = 0x20001;

// The eight settings of the icon bar, by slot: the item's name, its picture's and label's
// control names and the window procedure the description binds to the picture.
struct GuiSlotNames {
  const char16_t* item;
  const char16_t* picture;
  const char16_t* label;
  const char16_t* procedure;
};
extern const GuiSlotNames kGuiSlots[8];

// The slot of an item, picture or procedure name, or -1.
int GuiSlotOfItem(const std::u16string& name);
int GuiSlotOfControl(const std::u16string& name, bool* isPicture);
int GuiSlotOfProcedure(const std::u16string& name);

struct GUIControlRecord {
  int procedureSlot = -1;  // the slot whose window procedure the control takes, -1 none
  std::u16string name;     // the local part of "name", at most 63 characters
  uint32_t stringID = 0;
  GuiKind kind = GuiKind::kNone;
  int32_t position = -1;         // place on the icon bar (top-level items), -1 not on it
  int32_t defaultPosition = -1;  // the place the description alone gives
  bool shownOnBar = false;       // "ShowUI", for items replaced by the icon-bar decision
  bool available = false;        // the printer offers the item
  int32_t x = 0, y = 0;
  uint16_t width = 0, height = 0;
  uint32_t style = 0;
  std::vector<std::unique_ptr<GUIControlRecord>> children;
  // The window made for the control (owned by the page), null before.
  HWND window = nullptr;
};
using GuiTree = std::vector<std::unique_ptr<GUIControlRecord>>;

class CXMLGUIReader {
 public:
  // The tree of the description the handler holds; false, with the reason in the debug
  // output and an empty tree, when the description is refused.
  static bool Read(CXMLGUIHandler& handler, GuiTree* tree);
  // Style words ("|", blanks, tabs and line feeds between them) to style bits.
  static uint32_t ParseStyle(const std::u16string& text);
  // A number's text as the description's values are read: leading blanks and a sign, then
  // decimal digits up to the first other character (at most 31 characters); 0 for none.
  static int32_t ParseNumber(const std::u16string& text);
};

// The built-in description (UTF-8 XML, the same format), laid out when no description can be
// used; rightToLeft gives the mirrored form.
const std::string& BuiltInDescription(bool rightToLeft);

// The icon bar's order stored in the settings record: twenty StringIDs, 0xFFFF after the last;
// a first entry of 0 means none was stored.
constexpr int kIconBarOrderEntries = 20;
constexpr int kIconBarItems = 5;
// Which items are on the bar and where: available items with "ShowUI", at most five, in the
// description's order, or the stored order when there is one. Items not on the bar move to the
// end (the description's order), have position -1 and are not shown.
void ApplyIconBarOrder(GuiTree* tree, const uint16_t (&order)[kIconBarOrderEntries]);
