#include "window/dialog_template.h"

#include <string>

#include "platform/dlgtemplate.h"

namespace wnd {
namespace {

namespace dt = platform::dlgtemplate;

// A template's sz_Or_Ord as the window calls take it: the text, or "#n" for an ordinal.
std::u16string NameOrNumber(const dt::NameOrOrdinal& n) {
  if (!n.isOrdinal) return n.name;
  const std::string number = "#" + std::to_string(n.ordinal);
  return std::u16string(number.begin(), number.end());
}

// An item's class: the predefined ordinals become their class names; a text is a class name
// as it stands, whatever it looks like.
std::u16string ItemClass(const dt::NameOrOrdinal& n) {
  static const char16_t* const kNames[] = {u"BUTTON", u"EDIT", u"STATIC", u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};
  if (n.isOrdinal && n.ordinal >= 0x80 && n.ordinal <= 0x85) return kNames[n.ordinal - 0x80];
  return NameOrNumber(n);
}

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
  dt::Template read;
  if (!dt::Read(data, size, &read)) return false;
  DialogTemplate t;
  t.extended = read.extended;
  t.helpId = read.helpId;
  t.exStyle = read.exStyle;
  t.style = read.style;
  t.x = read.x;
  t.y = read.y;
  t.cx = read.cx;
  t.cy = read.cy;
  t.menu = NameOrNumber(read.menu);
  t.cls = NameOrNumber(read.cls);
  t.title = std::move(read.title);
  t.pointSize = read.pointSize;
  t.weight = read.weight;
  t.italic = read.italic;
  t.charset = read.charset;
  t.face = std::move(read.face);
  t.items.reserve(read.items.size());
  for (dt::Item& from : read.items) {
    DialogItem item;
    item.helpId = from.helpId;
    item.exStyle = from.exStyle;
    item.style = from.style;
    item.x = from.x;
    item.y = from.y;
    item.cx = from.cx;
    item.cy = from.cy;
    item.id = from.id;
    item.cls = ItemClass(from.cls);
    item.title = NameOrNumber(from.title);
    item.extra = std::move(from.creationData);
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}

}  // namespace wnd
