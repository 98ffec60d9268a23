// DIALOGEX (and DIALOG, written in the same extended form):
//   <name> DIALOGEX x, y, cx, cy [, helpId]
//   [STYLE s] [EXSTYLE s] [CAPTION "t"] [FONT pt, "face" [, weight, italic, charset]]
//   [CLASS "name"] [MENU name] [LANGUAGE p, s] [CHARACTERISTICS n] [VERSION n]
//   BEGIN <control statements> END
// Control statements: CONTROL "text", id, class, style, x, y, cx, cy [, exstyle [, helpId]];
// LTEXT, CTEXT, RTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, STATE3,
// AUTO3STATE, RADIOBUTTON, AUTORADIOBUTTON, GROUPBOX "text", id, x, y, cx, cy
// [, style [, exstyle [, helpId]]]; EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR id, x, y, cx, cy
// [, style [, exstyle [, helpId]]]; ICON text-or-number, id, x, y [, cx, cy [, style [, exstyle]]].
// Styles are expressions where "NOT x" clears x; a keyword statement's style adds to its
// defaults (WS_CHILD | WS_VISIBLE and the statement's own kind).
#include <cctype>
#include <cstring>

#include "parser.h"
#include "win/dialog.h"

namespace rescomp {
namespace {

// A resource or class named by number: "#" and its decimal digits.
std::u16string NumberName(uint32_t number) {
  std::string name = "#";
  name += std::to_string(number);
  return ToUtf16(name);
}

struct Bytes {
  std::vector<uint8_t>& out;
  void Word(uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void Dword(uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Text(const std::u16string& s) {
    for (char16_t c : s) Word(c);
    Word(0);
  }
  // A text, or 0xFFFF and a number when the text is "#n" (n decimal).
  void NameOrNumber(const std::u16string& s) {
    if (s.size() > 1 && s[0] == u'#') {
      Word(0xFFFF);
      Word(static_cast<uint32_t>(std::stoul(std::string(s.begin() + 1, s.end()))));
    } else if (s.empty()) {
      Word(0);
    } else {
      Text(s);
    }
  }
  void Align4() {
    while (out.size() % 4) out.push_back(0);
  }
};

struct Control {
  std::u16string text;
  uint32_t id = 0;
  std::u16string cls;
  uint32_t style = 0, exStyle = 0, helpId = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Kind {
  const char* keyword;
  const char* cls;
  uint32_t style;
  bool hasText;
};

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
const Kind kKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

// The predefined classes are written as numbers, as Windows' compiler writes them.
std::u16string ClassName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kPredefined[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  for (int i = 0; i < 6; ++i)
    if (upper == kPredefined[i]) return NumberName(0x80 + i);
  return ToUtf16(name);
}

int32_t Coordinate(Parser& p) {
  Token at = p.Peek();
  const int32_t v = static_cast<int32_t>(p.Expression());
  if (v < -32768 || v > 32767) Fail(at, "coordinate out of range");
  return v;
}

void Rect(Parser& p, Control& c, bool size) {
  c.x = Coordinate(p);
  p.ExpectPunct(',');
  c.y = Coordinate(p);
  if (!size) return;
  p.ExpectPunct(',');
  c.cx = Coordinate(p);
  p.ExpectPunct(',');
  c.cy = Coordinate(p);
}

void Tail(Parser& p, Control& c, bool styleAdds) {
  if (p.TakePunct(',')) {
    c.style = p.StyleExpression(styleAdds ? c.style : kChild);
    if (p.TakePunct(',')) {
      c.exStyle = p.StyleExpression(0);
      if (p.TakePunct(',')) c.helpId = p.Expression();
    }
  }
}

Control ParseControl(Parser& p) {
  Control c;
  Token at = p.Take();
  std::string keyword = at.text;
  for (char& ch : keyword) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (keyword == "CONTROL") {
    c.text = ToUtf16(p.String());
    p.ExpectPunct(',');
    c.id = p.Expression();
    p.ExpectPunct(',');
    if (p.Peek().kind == Tok::String) c.cls = ClassName(p.String());
    else c.cls = ClassName(p.Take().text);
    p.ExpectPunct(',');
    c.style = p.StyleExpression(kChild);
    p.ExpectPunct(',');
    Rect(p, c, true);
    if (p.TakePunct(',')) {
      c.exStyle = p.StyleExpression(0);
      if (p.TakePunct(',')) c.helpId = p.Expression();
    }
    return c;
  }
  if (keyword == "ICON") {
    if (p.Peek().kind == Tok::String) c.text = ToUtf16(p.String());
    else c.text = NumberName(p.Expression());
    p.ExpectPunct(',');
    c.id = p.Expression();
    p.ExpectPunct(',');
    c.cls = ClassName("STATIC");
    c.style = kChild | SS_ICON;
    Rect(p, c, false);
    if (p.TakePunct(',')) {
      c.cx = Coordinate(p);
      p.ExpectPunct(',');
      c.cy = Coordinate(p);
      Tail(p, c, true);
    }
    return c;
  }
  for (const Kind& k : kKinds) {
    if (keyword != k.keyword) continue;
    if (k.hasText) {
      c.text = ToUtf16(p.String());
      p.ExpectPunct(',');
    }
    c.id = p.Expression();
    p.ExpectPunct(',');
    c.cls = ClassName(k.cls);
    c.style = kChild | k.style;
    Rect(p, c, true);
    Tail(p, c, true);
    return c;
  }
  Fail(at, "unknown control statement '" + at.text + "'");
}

}  // namespace

void ParseDialogEx(Parser& p, Resource& r) {
  Control head;
  Rect(p, head, true);
  if (p.TakePunct(',')) head.helpId = p.Expression();
  uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  bool caption = false, styleGiven = false;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 1;
  std::u16string face, cls, menu, title;
  for (;;) {
    if (p.TakeWord("STYLE")) {
      style = p.StyleExpression(0);
      styleGiven = true;
    } else if (p.TakeWord("EXSTYLE")) {
      head.exStyle = p.StyleExpression(0);
    } else if (p.TakeWord("CAPTION")) {
      title = ToUtf16(p.String());
      caption = true;
    } else if (p.TakeWord("FONT")) {
      pointSize = static_cast<uint16_t>(p.Expression());
      p.ExpectPunct(',');
      face = ToUtf16(p.String());
      if (p.TakePunct(',')) {
        weight = static_cast<uint16_t>(p.Expression());
        p.ExpectPunct(',');
        italic = static_cast<uint8_t>(p.Expression());
        p.ExpectPunct(',');
        charset = static_cast<uint8_t>(p.Expression());
      }
    } else if (p.TakeWord("CLASS")) {
      cls = ToUtf16(p.String());
    } else if (p.TakeWord("MENU")) {
      Token m = p.Take();
      menu = m.kind == Tok::Number ? NumberName(m.number) : ToUtf16(m.text);
    } else if (p.TakeWord("LANGUAGE")) {
      uint32_t primary = p.Expression();
      p.ExpectPunct(',');
      uint32_t sub = p.Expression();
      r.language = static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
    } else if (p.TakeWord("CHARACTERISTICS") || p.TakeWord("VERSION")) {
      p.Expression();
    } else {
      break;
    }
  }
  if (caption && !styleGiven) style |= WS_CAPTION;
  if (!face.empty()) style |= DS_SETFONT;
  std::vector<Control> controls;
  p.ExpectWord("BEGIN");
  while (!p.TakeWord("END")) {
    if (p.Peek().kind == Tok::End) Fail(p.Peek(), "DIALOGEX without END");
    controls.push_back(ParseControl(p));
  }
  if (controls.size() > 0xFFFF) Fail(p.Peek(), "too many controls");
  Bytes b{r.data};
  b.Word(1);
  b.Word(0xFFFF);
  b.Dword(head.helpId);
  b.Dword(head.exStyle);
  b.Dword(style);
  b.Word(static_cast<uint32_t>(controls.size()));
  b.Word(static_cast<uint16_t>(head.x));
  b.Word(static_cast<uint16_t>(head.y));
  b.Word(static_cast<uint16_t>(head.cx));
  b.Word(static_cast<uint16_t>(head.cy));
  b.NameOrNumber(menu);
  b.NameOrNumber(cls);
  b.Text(title);
  if (style & DS_SETFONT) {
    b.Word(pointSize);
    b.Word(weight);
    r.data.push_back(italic);
    r.data.push_back(charset);
    b.Text(face);
  }
  for (const Control& c : controls) {
    b.Align4();
    b.Dword(c.helpId);
    b.Dword(c.exStyle);
    b.Dword(c.style);
    b.Word(static_cast<uint16_t>(c.x));
    b.Word(static_cast<uint16_t>(c.y));
    b.Word(static_cast<uint16_t>(c.cx));
    b.Word(static_cast<uint16_t>(c.cy));
    b.Dword(c.id);
    b.NameOrNumber(c.cls);
    b.NameOrNumber(c.text);
    b.Word(0);
  }
}

}  // namespace rescomp
