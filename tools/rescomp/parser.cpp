#include "parser.h"

#include "platform/text.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/resformat.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace rescomp {
namespace {

// Windows constants that resource scripts use by name.
const std::map<std::string, uint32_t>& Builtins() {
  static const std::map<std::string, uint32_t> table = {
      {"VS_VERSION_INFO", 1},       {"VS_FFI_FILEFLAGSMASK", 0x3F}, {"VS_FF_DEBUG", 0x1},
      {"VS_FF_PRERELEASE", 0x2},    {"VS_FF_PATCHED", 0x4},         {"VS_FF_PRIVATEBUILD", 0x8},
      {"VS_FF_INFOINFERRED", 0x10}, {"VS_FF_SPECIALBUILD", 0x20},   {"VOS_UNKNOWN", 0},
      {"VOS_NT", 0x40000},          {"VOS__WINDOWS32", 0x4},        {"VOS_NT_WINDOWS32", 0x40004},
      {"VFT_UNKNOWN", 0},           {"VFT_APP", 1},                 {"VFT_DLL", 2},
      {"VFT_DRV", 3},               {"VFT_FONT", 4},                {"VFT_STATIC_LIB", 7},
      {"VFT2_UNKNOWN", 0},          {"VFT2_DRV_PRINTER", 1},        {"LANG_NEUTRAL", 0},
      {"LANG_ENGLISH", 0x09},       {"LANG_GERMAN", 0x07},          {"LANG_FRENCH", 0x0C},
      {"LANG_JAPANESE", 0x11},      {"SUBLANG_NEUTRAL", 0},         {"SUBLANG_DEFAULT", 1},
      {"SUBLANG_ENGLISH_US", 1},    {"SUBLANG_SYS_DEFAULT", 2},     {"LANG_CHINESE", 0x04},
      {"LANG_SPANISH", 0x0A},       {"LANG_ITALIAN", 0x10},         {"LANG_KOREAN", 0x12},
      {"LANG_DUTCH", 0x13},         {"LANG_PORTUGUESE", 0x16},      {"SUBLANG_ENGLISH_UK", 2},
      {"SUBLANG_GERMAN", 1},        {"SUBLANG_FRENCH", 1},          {"SUBLANG_PORTUGUESE", 2},
      {"SUBLANG_PORTUGUESE_BRAZILIAN", 1}, {"SUBLANG_CHINESE_TRADITIONAL", 1},
      {"SUBLANG_CHINESE_SIMPLIFIED", 2},
      {"LANG_ARABIC", 0x01},        {"LANG_HEBREW", 0x0D},          {"LANG_FARSI", 0x29},
#define ZO_NAME(n) {#n, static_cast<uint32_t>(n)}
      // Window, dialog and control styles and the common ids of dialog scripts.
      ZO_NAME(WS_OVERLAPPED), ZO_NAME(WS_POPUP), ZO_NAME(WS_CHILD), ZO_NAME(WS_MINIMIZE), ZO_NAME(WS_VISIBLE),
      ZO_NAME(WS_DISABLED), ZO_NAME(WS_CLIPSIBLINGS), ZO_NAME(WS_CLIPCHILDREN), ZO_NAME(WS_MAXIMIZE),
      ZO_NAME(WS_CAPTION), ZO_NAME(WS_BORDER), ZO_NAME(WS_DLGFRAME), ZO_NAME(WS_VSCROLL), ZO_NAME(WS_HSCROLL),
      ZO_NAME(WS_SYSMENU), ZO_NAME(WS_THICKFRAME), ZO_NAME(WS_GROUP), ZO_NAME(WS_TABSTOP), ZO_NAME(WS_MINIMIZEBOX),
      ZO_NAME(WS_MAXIMIZEBOX), ZO_NAME(WS_OVERLAPPEDWINDOW), ZO_NAME(WS_POPUPWINDOW), ZO_NAME(WS_CHILDWINDOW),
      ZO_NAME(WS_EX_DLGMODALFRAME), ZO_NAME(WS_EX_NOPARENTNOTIFY), ZO_NAME(WS_EX_TOPMOST), ZO_NAME(WS_EX_TRANSPARENT),
      ZO_NAME(WS_EX_TOOLWINDOW), ZO_NAME(WS_EX_WINDOWEDGE), ZO_NAME(WS_EX_CLIENTEDGE), ZO_NAME(WS_EX_CONTEXTHELP),
      ZO_NAME(WS_EX_RIGHT), ZO_NAME(WS_EX_RTLREADING), ZO_NAME(WS_EX_LEFTSCROLLBAR), ZO_NAME(WS_EX_CONTROLPARENT),
      ZO_NAME(WS_EX_STATICEDGE), ZO_NAME(WS_EX_APPWINDOW), ZO_NAME(WS_EX_LAYOUTRTL),
      ZO_NAME(DS_ABSALIGN), ZO_NAME(DS_SYSMODAL), ZO_NAME(DS_3DLOOK), ZO_NAME(DS_FIXEDSYS), ZO_NAME(DS_NOFAILCREATE),
      ZO_NAME(DS_LOCALEDIT), ZO_NAME(DS_SETFONT), ZO_NAME(DS_MODALFRAME), ZO_NAME(DS_NOIDLEMSG),
      ZO_NAME(DS_SETFOREGROUND), ZO_NAME(DS_CONTROL), ZO_NAME(DS_CENTER), ZO_NAME(DS_CENTERMOUSE),
      ZO_NAME(DS_CONTEXTHELP), ZO_NAME(DS_SHELLFONT),
      ZO_NAME(BS_PUSHBUTTON), ZO_NAME(BS_DEFPUSHBUTTON), ZO_NAME(BS_CHECKBOX), ZO_NAME(BS_AUTOCHECKBOX),
      ZO_NAME(BS_RADIOBUTTON), ZO_NAME(BS_3STATE), ZO_NAME(BS_AUTO3STATE), ZO_NAME(BS_GROUPBOX),
      ZO_NAME(BS_AUTORADIOBUTTON), ZO_NAME(BS_OWNERDRAW), ZO_NAME(BS_LEFTTEXT), ZO_NAME(BS_ICON), ZO_NAME(BS_BITMAP),
      ZO_NAME(BS_LEFT), ZO_NAME(BS_RIGHT), ZO_NAME(BS_CENTER), ZO_NAME(BS_TOP), ZO_NAME(BS_BOTTOM),
      ZO_NAME(BS_VCENTER), ZO_NAME(BS_PUSHLIKE), ZO_NAME(BS_MULTILINE), ZO_NAME(BS_NOTIFY), ZO_NAME(BS_FLAT),
      ZO_NAME(SS_LEFT), ZO_NAME(SS_CENTER), ZO_NAME(SS_RIGHT), ZO_NAME(SS_ICON), ZO_NAME(SS_BLACKRECT),
      ZO_NAME(SS_GRAYRECT), ZO_NAME(SS_WHITERECT), ZO_NAME(SS_BLACKFRAME), ZO_NAME(SS_GRAYFRAME),
      ZO_NAME(SS_WHITEFRAME), ZO_NAME(SS_SIMPLE), ZO_NAME(SS_LEFTNOWORDWRAP), ZO_NAME(SS_OWNERDRAW),
      ZO_NAME(SS_BITMAP), ZO_NAME(SS_ETCHEDHORZ), ZO_NAME(SS_ETCHEDVERT), ZO_NAME(SS_ETCHEDFRAME),
      ZO_NAME(SS_NOPREFIX), ZO_NAME(SS_NOTIFY), ZO_NAME(SS_CENTERIMAGE), ZO_NAME(SS_RIGHTJUST), ZO_NAME(SS_SUNKEN),
      ZO_NAME(ES_LEFT), ZO_NAME(ES_CENTER), ZO_NAME(ES_RIGHT), ZO_NAME(ES_MULTILINE), ZO_NAME(ES_UPPERCASE),
      ZO_NAME(ES_LOWERCASE), ZO_NAME(ES_PASSWORD), ZO_NAME(ES_AUTOVSCROLL), ZO_NAME(ES_AUTOHSCROLL),
      ZO_NAME(ES_NOHIDESEL), ZO_NAME(ES_READONLY), ZO_NAME(ES_WANTRETURN), ZO_NAME(ES_NUMBER),
      ZO_NAME(LBS_NOTIFY), ZO_NAME(LBS_SORT), ZO_NAME(LBS_NOREDRAW), ZO_NAME(LBS_MULTIPLESEL),
      ZO_NAME(LBS_OWNERDRAWFIXED), ZO_NAME(LBS_OWNERDRAWVARIABLE), ZO_NAME(LBS_HASSTRINGS), ZO_NAME(LBS_USETABSTOPS),
      ZO_NAME(LBS_NOINTEGRALHEIGHT), ZO_NAME(LBS_MULTICOLUMN), ZO_NAME(LBS_WANTKEYBOARDINPUT),
      ZO_NAME(LBS_EXTENDEDSEL), ZO_NAME(LBS_DISABLENOSCROLL), ZO_NAME(LBS_NOSEL), ZO_NAME(LBS_STANDARD),
      ZO_NAME(CBS_SIMPLE), ZO_NAME(CBS_DROPDOWN), ZO_NAME(CBS_DROPDOWNLIST), ZO_NAME(CBS_OWNERDRAWFIXED),
      ZO_NAME(CBS_OWNERDRAWVARIABLE), ZO_NAME(CBS_AUTOHSCROLL), ZO_NAME(CBS_SORT), ZO_NAME(CBS_HASSTRINGS),
      ZO_NAME(CBS_NOINTEGRALHEIGHT), ZO_NAME(CBS_DISABLENOSCROLL), ZO_NAME(CBS_UPPERCASE), ZO_NAME(CBS_LOWERCASE),
      ZO_NAME(SBS_HORZ), ZO_NAME(SBS_VERT),
      ZO_NAME(UDS_WRAP), ZO_NAME(UDS_SETBUDDYINT), ZO_NAME(UDS_ALIGNRIGHT), ZO_NAME(UDS_ALIGNLEFT),
      ZO_NAME(UDS_AUTOBUDDY), ZO_NAME(UDS_ARROWKEYS), ZO_NAME(UDS_HORZ), ZO_NAME(UDS_NOTHOUSANDS),
      ZO_NAME(LVS_ICON), ZO_NAME(LVS_REPORT), ZO_NAME(LVS_SMALLICON), ZO_NAME(LVS_LIST), ZO_NAME(LVS_SINGLESEL),
      ZO_NAME(LVS_SHOWSELALWAYS), ZO_NAME(LVS_SORTASCENDING), ZO_NAME(LVS_SORTDESCENDING),
      ZO_NAME(LVS_SHAREIMAGELISTS), ZO_NAME(LVS_NOLABELWRAP), ZO_NAME(LVS_AUTOARRANGE), ZO_NAME(LVS_EDITLABELS),
      ZO_NAME(LVS_OWNERDATA), ZO_NAME(LVS_NOSCROLL), ZO_NAME(LVS_NOCOLUMNHEADER), ZO_NAME(LVS_NOSORTHEADER),
      ZO_NAME(LVS_OWNERDRAWFIXED), ZO_NAME(TVS_INFOTIP),
      ZO_NAME(TVS_HASBUTTONS), ZO_NAME(TVS_HASLINES), ZO_NAME(TVS_LINESATROOT), ZO_NAME(TVS_EDITLABELS),
      ZO_NAME(TVS_SHOWSELALWAYS), ZO_NAME(TVS_CHECKBOXES), ZO_NAME(TVS_FULLROWSELECT),
      ZO_NAME(TBS_AUTOTICKS), ZO_NAME(TBS_VERT), ZO_NAME(TBS_HORZ), ZO_NAME(TBS_NOTICKS),
      ZO_NAME(IDOK), ZO_NAME(IDCANCEL), ZO_NAME(IDABORT), ZO_NAME(IDRETRY), ZO_NAME(IDIGNORE), ZO_NAME(IDYES),
      ZO_NAME(IDNO), ZO_NAME(IDCLOSE), ZO_NAME(IDHELP), {"IDC_STATIC", 0xFFFFFFFFu},
#undef ZO_NAME
  };
  return table;
}

struct NamedType {
  const char* keyword;
  uint32_t typeId;
  void (*parse)(Parser&, Resource&);
};

const NamedType kNamedTypes[] = {
    {"VERSIONINFO", platform::res::kTypeVersion, ParseVersionInfo},
    {"BITMAP", platform::res::kTypeBitmap, ParseBitmap},
    {"RCDATA", platform::res::kTypeRcData, ParseFileData},
    {"DIALOGEX", platform::res::kTypeDialog, ParseDialogEx},
    {"DIALOG", platform::res::kTypeDialog, ParseDialogEx},
};

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c < 0x80) c = static_cast<char16_t>(std::toupper(c));
  return s;
}

}  // namespace

std::u16string ToUtf16(const std::string& s) { return platform::Utf8ToUtf16(s); }

Token Parser::Take() {
  Token t = source_.tokens[pos_];
  if (t.kind != Tok::End) ++pos_;
  return t;
}

bool Parser::AtWord(const char* word) const {
  const Token& t = Peek();
  if (t.kind != Tok::Word || t.text.size() != std::char_traits<char>::length(word)) return false;
  for (size_t i = 0; i < t.text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(t.text[i])) != word[i]) return false;
  return true;
}

bool Parser::TakeWord(const char* word) {
  if (!AtWord(word)) return false;
  ++pos_;
  return true;
}

void Parser::ExpectWord(const char* word) {
  if (!TakeWord(word)) Fail(Peek(), std::string("expected ") + word + ", found '" + Peek().text + "'");
}

bool Parser::TakePunct(char c) {
  if (Peek().kind != Tok::Punct || Peek().text[0] != c) return false;
  ++pos_;
  return true;
}

void Parser::ExpectPunct(char c) {
  if (!TakePunct(c)) Fail(Peek(), std::string("expected '") + c + "', found '" + Peek().text + "'");
}

uint32_t Parser::Symbol(const Token& word, int depth) {
  if (auto it = Builtins().find(word.text); it != Builtins().end()) return it->second;
  auto it = source_.defines.find(word.text);
  if (it == source_.defines.end() || it->second.empty()) Fail(word, "unknown symbol " + word.text);
  if (depth > 16) Fail(word, "symbol " + word.text + " defined in terms of itself");
  Source sub;
  sub.tokens = it->second;
  sub.tokens.push_back(Token{});
  sub.defines = source_.defines;
  Parser inner(sub);
  inner.depth_ = depth + 1;
  uint32_t v = inner.Expression();
  if (inner.Peek().kind != Tok::End) Fail(word, "symbol " + word.text + " is not a number");
  return v;
}

uint32_t Parser::Term() {
  Token t = Take();
  if (t.kind == Tok::Number) return t.number;
  if (t.kind == Tok::Punct && t.text == "~") return ~Term();
  if (t.kind == Tok::Punct && t.text == "-") return 0u - Term();
  if (t.kind == Tok::Punct && t.text == "(") {
    uint32_t v = Expression();
    ExpectPunct(')');
    return v;
  }
  if (t.kind == Tok::Word) return Symbol(t, depth_);
  Fail(t, "expected a number, found '" + t.text + "'");
}

uint32_t Parser::StyleExpression(uint32_t base) {
  uint32_t v = base;
  bool first = true;
  for (;;) {
    if (!first && !TakePunct('|')) return v;
    first = false;
    if (TakeWord("NOT")) v &= ~Term();
    else v |= Term();
  }
}

uint32_t Parser::Expression() {
  uint32_t v = Term();
  for (;;) {
    if (TakePunct('|')) v |= Term();
    else if (TakePunct('&')) v &= Term();
    else if (TakePunct('+')) v += Term();
    else if (TakePunct('-')) v -= Term();
    else return v;
  }
}

std::string Parser::String() {
  if (Peek().kind != Tok::String) Fail(Peek(), "expected a string, found '" + Peek().text + "'");
  std::string s;
  while (Peek().kind == Tok::String) s += Take().text;
  return s;
}

uint16_t Parser::ParseLanguage() {
  uint32_t primary = Expression();
  ExpectPunct(',');
  uint32_t sub = Expression();
  return static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
}

std::vector<uint8_t> Parser::ReadFile(const Token& at, const std::string& name) {
  if (name.empty()) Fail(at, "empty file name");
  std::string dir = at.file.substr(0, at.file.find_last_of('/') + 1);
  std::string path = name[0] == '/' ? name : dir + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(at, "cannot read " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(at, "cannot read " + path);
  source_.files.insert(path);
  return bytes;
}

void Parser::ParseStringTable() {
  uint16_t language = language_;
  while (!AtWord("BEGIN")) {
    if (TakeWord("LANGUAGE")) language = ParseLanguage();
    else if (TakeWord("CHARACTERISTICS") || TakeWord("VERSION")) Expression();
    else Fail(Peek(), "unexpected '" + Peek().text + "' in STRINGTABLE");
  }
  ExpectWord("BEGIN");
  while (!TakeWord("END")) {
    Token at = Peek();
    if (at.kind == Tok::End) Fail(at, "STRINGTABLE without END");
    uint32_t id = Expression();
    if (id > 0xFFFF) Fail(at, "string id above 65535");
    TakePunct(',');
    std::u16string text = ToUtf16(String());
    if (text.size() > 0xFFFF) Fail(at, "string too long");
    if (!strings_.emplace(std::make_pair(language, id), std::move(text)).second)
      Fail(at, "string " + std::to_string(id) + " defined twice for one language");
  }
}

std::vector<Resource> Parser::StringBlocks() const {
  std::map<std::pair<uint16_t, uint32_t>, Resource> blocks;
  for (const auto& [key, text] : strings_) {
    Resource& r = blocks[{key.first, key.second / 16 + 1}];
    r.typeId = platform::res::kTypeString;
    r.nameId = key.second / 16 + 1;
    r.language = key.first;
  }
  for (auto& [key, r] : blocks) {
    for (uint32_t id = (key.second - 1) * 16; id < key.second * 16; ++id) {
      auto it = strings_.find({key.first, id});
      size_t units = it == strings_.end() ? 0 : it->second.size();
      r.data.push_back(static_cast<uint8_t>(units & 0xFF));
      r.data.push_back(static_cast<uint8_t>(units >> 8));
      if (units)
        for (char16_t c : it->second) {
          r.data.push_back(static_cast<uint8_t>(c & 0xFF));
          r.data.push_back(static_cast<uint8_t>(c >> 8));
        }
    }
  }
  std::vector<Resource> out;
  for (auto& [key, r] : blocks) out.push_back(std::move(r));
  return out;
}

void ParseFileData(Parser& p, Resource& r) {
  Token at = p.Peek();
  if (at.kind != Tok::String) Fail(at, "expected a file name, found '" + at.text + "'");
  r.data = p.ReadFile(at, p.String());
}

void ParseBitmap(Parser& p, Resource& r) {
  Token at = p.Peek();
  ParseFileData(p, r);
  if (r.data.size() < 14 + 40 || r.data[0] != 'B' || r.data[1] != 'M') Fail(at, "not a BMP file");
  r.data.erase(r.data.begin(), r.data.begin() + 14);
}

std::vector<Resource> Parser::ParseScript() {
  std::vector<Resource> resources;
  while (Peek().kind != Tok::End) {
    if (TakeWord("LANGUAGE")) {
      language_ = ParseLanguage();
      continue;
    }
    if (TakeWord("STRINGTABLE")) {
      ParseStringTable();
      continue;
    }
    Token name = Take();
    Resource r;
    r.language = language_;
    if (name.kind == Tok::Number) {
      r.nameId = name.number;
    } else if (name.kind == Tok::String) {
      r.name = Upper(ToUtf16(name.text));
    } else if (name.kind == Tok::Word && (Builtins().count(name.text) || source_.defines.count(name.text))) {
      r.nameId = Symbol(name, depth_);
    } else if (name.kind == Tok::Word) {
      r.name = Upper(ToUtf16(name.text));
    } else {
      Fail(name, "expected a resource statement, found '" + name.text + "'");
    }
    if (!r.name.empty() && r.name.size() > 255) Fail(name, "resource name too long");
    const NamedType* type = nullptr;
    for (const NamedType& t : kNamedTypes)
      if (AtWord(t.keyword)) type = &t;
    if (type) {
      Take();
      r.typeId = type->typeId;
      type->parse(*this, r);
    } else {
      Token kind = Take();
      if (kind.kind == Tok::Number) {
        r.typeId = kind.number;
      } else if (kind.kind == Tok::Word && (Builtins().count(kind.text) || source_.defines.count(kind.text))) {
        r.typeId = Symbol(kind, depth_);
      } else if (kind.kind == Tok::Word) {
        r.typeName = Upper(ToUtf16(kind.text));
      } else {
        Fail(kind, "expected a resource type, found '" + kind.text + "'");
      }
      if (r.typeName.empty() && (r.typeId == 0 || r.typeId > 0xFFFF)) Fail(kind, "bad resource type number");
      if (r.typeName.size() > 255) Fail(kind, "resource type name too long");
      ParseFileData(*this, r);
    }
    resources.push_back(std::move(r));
  }
  for (Resource& r : StringBlocks()) resources.push_back(std::move(r));
  return resources;
}

}  // namespace rescomp
