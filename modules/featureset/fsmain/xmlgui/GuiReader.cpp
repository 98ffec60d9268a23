// The GUI description's reader: the control tree, the built-in description and the icon
// bar's order.
#include "xmlgui/GuiReader.h"

#include <algorithm>
#include <new>

#include "printerdata/DebugMessage.h"

// Turns a loaded GUI description into a tree of control records and decides which items stand on
// the icon bar. CXMLGUIReader::Read checks the root, then ReadLevel walks the child elements and
// has ReadValues fill each record, which goes back to ReadLevel for a group. The name lookups
// search the table below, and the index of a row is the slot number they return, so the order of
// rows matters. ApplyIconBarOrder works on the finished tree; the reader leaves the available flag
// false, so it must be set on the records in between.
const GuiSlotNames kGuiSlots[8] = {
    {u"Orientation", u"IDC_BITMAP_ORIENTATION", u"IDC_LABEL_ORIENTATION", u"wndProcOrientation"},
    {u"Colormode", u"IDC_BITMAP_QUALITY", u"IDC_LABEL_QUALITY", u"wndProcQuality"},
    {u"Collate", u"IDC_BITMAP_COLLATE", u"IDC_LABEL_COLLATE", u"wndProcCollate"},
    {u"Duplex", u"IDC_BITMAP_DUPLEX", u"IDC_LABEL_DUPLEX", u"wndProcDuplex"},
    {u"NUp", u"IDC_BITMAP_NUP", u"IDC_LABEL_NUP", u"wndProcNup"},
    {u"Dimprint", u"IDC_BITMAP_DIMPRINT", u"IDC_LABEL_DIMPRINT", u"wndProcDimprint"},
    {u"Staple", u"IDC_BITMAP_STAPLE", u"IDC_LABEL_STAPLE", u"wndProcStaple"},
    {u"Punch", u"IDC_BITMAP_PUNCH", u"IDC_LABEL_PUNCH", u"wndProcPunch"},
};

int GuiSlotOfItem(const std::u16string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kGuiSlots[i].item) return i;
  return -1;
}

// Looks in both name columns of each row, so a picture and its label give the same slot and
// isPicture tells them apart. It may be null, and it is left untouched when the result is -1.
int GuiSlotOfControl(const std::u16string& name, bool* isPicture) {
  for (int i = 0; i < 8; ++i) {
    if (name == kGuiSlots[i].picture) {
      if (isPicture) *isPicture = true;
      return i;
    }
    if (name == kGuiSlots[i].label) {
      if (isPicture) *isPicture = false;
      return i;
    }
  }
  return -1;
}

int GuiSlotOfProcedure(const std::u16string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kGuiSlots[i].procedure) return i;
  return -1;
}

namespace {

// Longest name and style text kept, in UTF-16 units without the terminating zero.
constexpr size_t kNameUnits = 63, kStyleUnits = 259;

struct KindName {
  const char16_t* name;
  GuiKind kind;
};
constexpr KindName kKinds[] = {{u"GroupBox", GuiKind::kGroupBox},
                               {u"Button", GuiKind::kButton},
                               {u"PushButton", GuiKind::kPushButton},
                               {u"Static", GuiKind::kStatic},
                               {u"Text", GuiKind::kText}};

// Takes the length from the BSTR itself, and a null BSTR, which the DOM gives for a missing value,
// becomes empty text.
std::u16string Text(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

// The element's namespace and local name.
bool ElementName(IXMLDOMNode* node, std::u16string* uri, std::u16string* name) {
  DOMNodeType type = NODE_INVALID;
  if (node->get_nodeType(&type) != S_OK || type != NODE_ELEMENT) return false;
  BSTR u = nullptr, n = nullptr;
  node->get_namespaceURI(&u);
  node->get_baseName(&n);
  *uri = Text(u);
  *name = Text(n);
  SysFreeString(u);
  SysFreeString(n);
  return true;
}

GuiKind KindOf(const std::u16string& name) {
  for (const KindName& k : kKinds)
    if (name == k.name) return k.kind;
  return GuiKind::kNone;
}

// The local part of the element's "name" attribute; false without one.
bool NameAttribute(IXMLDOMNode* node, std::u16string* out) {
  IXMLDOMElement* element = nullptr;
  if (node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)) != S_OK || !element) return false;
  VARIANT value;
  VariantInit(&value);
  BSTR attribute = SysAllocString(u"name");
  const HRESULT hr = attribute ? element->getAttribute(attribute, &value) : E_OUTOFMEMORY;
  SysFreeString(attribute);
  element->Release();
  // A missing attribute gives S_FALSE and a variant that is not a string, so both are tested
  // before bstrVal is read.
  if (hr != S_OK || value.vt != VT_BSTR) {
    VariantClear(&value);
    return false;
  }
  std::u16string name = Text(value.bstrVal);
  VariantClear(&value);
  // The prefix inside an attribute value is plain text to the parser and has to be cut here:
  // "gui:NUp" becomes "NUp". The length limit applies to what is left.
  const size_t colon = name.find(u':');
  if (colon != std::u16string::npos) name.erase(0, colon + 1);
  if (name.size() > kNameUnits) name.resize(kNameUnits);
  *out = name;
  return true;
}

// Gives empty text when the child is missing, which the callers turn into number 0, no style bits
// or slot -1. The buffer has one unit more than the limit for the terminating zero, and is then
// cut back to the text's real length.
std::u16string ChildText(CXMLGUIHandler& handler, IXMLDOMNode* parent, const WCHAR* name, size_t units) {
  std::u16string text(units + 1, u'\0');
  if (handler.GetChildText(parent, kGuiNamespace, name, text.data(), text.size()) != S_OK) return {};
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

int32_t ChildNumber(CXMLGUIHandler& handler, IXMLDOMNode* parent, const WCHAR* name) {
  return CXMLGUIReader::ParseNumber(ChildText(handler, parent, name, 31));
}

// One control's values from its own element, and its children for a group.
void ReadValues(CXMLGUIHandler& handler, IXMLDOMNode* node, GUIControlRecord* record, int depth);

void ReadLevel(CXMLGUIHandler& handler, IXMLDOMNode* parent, GuiTree* tree, int depth) {
  IXMLDOMNodeList* children = nullptr;
  if (parent->get_childNodes(&children) != S_OK || !children) return;
  LONG count = 0;
  children->get_length(&count);
  for (LONG i = 0; i < count; ++i) {
    IXMLDOMNode* node = nullptr;
    if (children->get_item(i, &node) != S_OK || !node) continue;
    std::u16string uri, local, name;
    // Comments, foreign elements and value elements such as StringID or Dimension all end up as
    // kNone and are passed over, so a group's values and its controls can stand side by side. An
    // element without a name is skipped too.
    const GuiKind kind = ElementName(node, &uri, &local) && uri == kGuiNamespace ? KindOf(local) : GuiKind::kNone;
    if (kind != GuiKind::kNone && NameAttribute(node, &name)) {
      auto record = std::unique_ptr<GUIControlRecord>(new (std::nothrow) GUIControlRecord());
      if (!record) {
        node->Release();
        break;
      }
      record->name = name;
      record->kind = kind;
      // Counts only the records kept so far on this level, not the XML nodes. For top-level items
      // ApplyIconBarOrder replaces this number later.
      record->position = static_cast<int32_t>(tree->size());
      ReadValues(handler, node, record.get(), depth);
      tree->push_back(std::move(record));
    }
    node->Release();
  }
  children->Release();
}

void ReadValues(CXMLGUIHandler& handler, IXMLDOMNode* node, GUIControlRecord* record, int depth) {
  record->stringID = static_cast<uint32_t>(ChildNumber(handler, node, u"StringID"));
  bool shown = false;
  if (handler.GetChildBool(node, kGuiNamespace, u"ShowUI", &shown) == S_OK) record->shownOnBar = shown;
  IXMLDOMElement* dimension = nullptr;
  if (handler.SelectChild(node, kGuiNamespace, u"Dimension", &dimension, 0) == S_OK && dimension) {
    record->x = ChildNumber(handler, dimension, u"X");
    record->y = ChildNumber(handler, dimension, u"Y");
    record->width = static_cast<uint16_t>(ChildNumber(handler, dimension, u"width"));
    record->height = static_cast<uint16_t>(ChildNumber(handler, dimension, u"height"));
    dimension->Release();
  }
  if (record->kind == GuiKind::kGroupBox) {
    // The handler's document limits the nesting already; a group reads its own level only
    // while that limit holds.
    if (depth < kGuiXmlMaxDepth) ReadLevel(handler, node, &record->children, depth + 1);
    return;
  }
  record->style = CXMLGUIReader::ParseStyle(ChildText(handler, node, u"Style", kStyleUnits));
  // A Text without a Style, or with no known word in it, would have no style bits at all, so it
  // takes the default; other kinds stay at 0.
  if (!record->style && record->kind == GuiKind::kText) record->style = kGuiTextDefaultStyle;
  record->procedureSlot = GuiSlotOfProcedure(ChildText(handler, node, u"Procedure", kNameUnits));
}

}  // namespace

// Stops at the first character that is not a digit, so " -12px" gives -12 and "px" gives 0. The
// value is held at INT32_MAX before the sign is applied, so the lowest result is -2147483647.
int32_t CXMLGUIReader::ParseNumber(const std::u16string& text) {
  size_t i = 0;
  const size_t end = std::min<size_t>(text.size(), 31);
  while (i < end && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
  bool negative = false;
  if (i < end && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT32_MAX) value = INT32_MAX;  // a longer number stays at the largest one
  }
  return static_cast<int32_t>(negative ? -value : value);
}

uint32_t CXMLGUIReader::ParseStyle(const std::u16string& text) {
  static constexpr struct {
    const char16_t* word;
    uint32_t bits;
  } kWords[] = {{u"BS_AUTOCHECKBOX", kGuiStyleAutoCheckBox},
                {u"WS_TABSTOP", kGuiStyleTabStop},
                {u"SS_SIMPLE", kGuiStyleSimple},
                {u"SS_CENTERIMAGE", kGuiStyleCentreImage}};
  uint32_t style = 0;
  size_t start = 0;
  const std::u16string cut = text.substr(0, kStyleUnits);
  // The bound includes the end of the text, where substr is still valid and yields an empty word.
  // "SS_SIMPLE | SS_CENTERIMAGE" splits into the two words with two empty ones between them; empty
  // and unknown words add no bits, and the result is 0x20B.
  while (start <= cut.size()) {
    size_t stop = cut.find_first_of(u"| \t\n", start);
    if (stop == std::u16string::npos) stop = cut.size();
    const std::u16string word = cut.substr(start, stop - start);
    for (const auto& w : kWords)
      if (word == w.word) style |= w.bits;
    start = stop + 1;
  }
  return style;
}

bool CXMLGUIReader::Read(CXMLGUIHandler& handler, GuiTree* tree) {
  if (!tree) return false;
  tree->clear();
  IXMLDOMElement* root = handler.GetRoot();
  std::u16string uri, name;
  if (!root || !ElementName(root, &uri, &name) || uri != kGuiNamespace || name != u"Window") {
    debugmsg::Failure("CXMLGUIReader::Read", "the GUI description has no Window root in its namespace");
    return false;
  }
  ReadLevel(handler, root, tree, 1);
  // Only top-level names count here; a known setting nested inside an unknown group does not save
  // the description. The tree is emptied on refusal so that callers find no half-usable layout.
  const bool known = std::any_of(tree->begin(), tree->end(), [](const auto& r) { return GuiSlotOfItem(r->name) >= 0; });
  if (!known) {
    tree->clear();
    debugmsg::Failure("CXMLGUIReader::Read", "the GUI description names none of the icon bar's settings");
    return false;
  }
  return true;
}

void ApplyIconBarOrder(GuiTree* tree, const uint16_t (&order)[kIconBarOrderEntries]) {
  if (!tree || tree->empty()) return;
  int placed = 0;
  for (auto& item : *tree) {
    // Places are handed out without gaps. If the second of three shown items is not available, the
    // first gets 0 and the third gets 1.
    if (item->available && item->shownOnBar && placed < kIconBarItems) {
      item->position = item->defaultPosition = placed++;
    } else {
      // An item the printer does not offer, or beyond the fifth, is not on the bar.
      item->position = item->defaultPosition = -1;
      item->shownOnBar = false;
    }
  }
  if (order[0] == 0) {
    // The stable form keeps the description's order within both halves, so the items on the bar
    // come first and their index equals their position.
    std::stable_partition(tree->begin(), tree->end(), [](const auto& r) { return r->position != -1; });
    return;
  }
  // A stored order replaces the default choice entirely. defaultPosition is left alone, so the
  // place the description gave is still known afterwards.
  for (auto& item : *tree) {
    item->shownOnBar = false;
    item->position = -1;
  }
  for (int l = 0; l < kIconBarOrderEntries; ++l) {
    if (order[l] == 0) continue;
    // The end mark 0xFFFF becomes -1 here and so matches no ordinary StringID such as 5950.
    const int32_t wanted = static_cast<int16_t>(order[l]);
    for (size_t i = 0; i < tree->size(); ++i) {
      GUIControlRecord* item = (*tree)[i].get();
      if (static_cast<int32_t>(item->stringID) != wanted) continue;
      // ShowUI is not asked again, so a stored order can bring in an item the description hides.
      // An unavailable item leaves its place l empty.
      if (item->available) {
        item->shownOnBar = true;
        item->position = l;
        // Swapping keeps every record in the tree. With StringIDs 5950, 5951, 5952 and a stored
        // order of 5952, 5950, the first step gives 5952, 5951, 5950 and the second 5952, 5950,
        // 5951.
        if (static_cast<size_t>(l) < tree->size() && i != static_cast<size_t>(l)) std::swap((*tree)[i], (*tree)[l]);
      }
      break;
    }
  }
}
