// Reports of what the window layer does not implement: once per name and process.
#include "window/window_unimplemented.h"

#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_set>

#include "window/window_internal.h"
#include "win/commctrl.h"
#include "win/system.h"

namespace wnd {
namespace {

// A range of messages that belong to one control class; a code is named as `prefix`+n,
// n counted from `prefix`'s value (WM_USER for the ranges built on it).
struct MessageRange {
  UINT first;
  UINT last;
  const char* prefix;
  UINT PrefixValue() const { return std::string_view(prefix) == "WM_USER" ? WM_USER : first; }
};

// A style value the class does not implement: reported when (style & mask) == value.
struct StyleValue {
  DWORD mask;
  DWORD value;
  const char* name;
};

struct ControlClass {
  const char16_t* name;
  const char* label;
  MessageRange ranges[3];
  // The class-specific bits (the low word) its procedures read; a set bit that is neither
  // read nor named in `unimplemented` is reported by its value.
  DWORD built;
  const StyleValue* unimplemented;
  size_t unimplementedCount;
};

constexpr UINT kCcmFirst = 0x2000;  // CCM_FIRST: messages every common control answers
constexpr UINT kCcmLast = 0x20FF;

// Types and flags that no procedure of the class reads. LBS_NOINTEGRALHEIGHT and
// CBS_NOINTEGRALHEIGHT are absent: lists always keep their template height, which is what
// those bits ask for.
constexpr StyleValue kButton[] = {
    {BS_TYPEMASK, BS_USERBUTTON, "BS_USERBUTTON"}, {BS_TYPEMASK, BS_PUSHBOX, "BS_PUSHBOX"},
    {BS_ICON, BS_ICON, "BS_ICON"},
    {BS_CENTER, BS_LEFT, "BS_LEFT"},               {BS_CENTER, BS_RIGHT, "BS_RIGHT"},
    {BS_CENTER, BS_CENTER, "BS_CENTER"},           {BS_VCENTER, BS_TOP, "BS_TOP"},
    {BS_VCENTER, BS_BOTTOM, "BS_BOTTOM"},          {BS_VCENTER, BS_VCENTER, "BS_VCENTER"},
    {BS_MULTILINE, BS_MULTILINE, "BS_MULTILINE"},  {BS_FLAT, BS_FLAT, "BS_FLAT"},
};
constexpr StyleValue kStatic[] = {
    {SS_TYPEMASK, SS_ICON, "SS_ICON"},
    {SS_TYPEMASK, SS_USERITEM, "SS_USERITEM"},
    {SS_TYPEMASK, SS_ENHMETAFILE, "SS_ENHMETAFILE"},
    {SS_NOPREFIX, SS_NOPREFIX, "SS_NOPREFIX"},
    {SS_RIGHTJUST, SS_RIGHTJUST, "SS_RIGHTJUST"},
    {SS_REALSIZEIMAGE, SS_REALSIZEIMAGE, "SS_REALSIZEIMAGE"},
};
constexpr StyleValue kEdit[] = {
    {ES_CENTER | ES_RIGHT, ES_CENTER, "ES_CENTER"}, {ES_CENTER | ES_RIGHT, ES_RIGHT, "ES_RIGHT"},
    {ES_AUTOVSCROLL, ES_AUTOVSCROLL, "ES_AUTOVSCROLL"}, {ES_NOHIDESEL, ES_NOHIDESEL, "ES_NOHIDESEL"},
    {ES_OEMCONVERT, ES_OEMCONVERT, "ES_OEMCONVERT"},
};
constexpr StyleValue kListBox[] = {
    {LBS_NOREDRAW, LBS_NOREDRAW, "LBS_NOREDRAW"},
    {LBS_WANTKEYBOARDINPUT, LBS_WANTKEYBOARDINPUT, "LBS_WANTKEYBOARDINPUT"},
    {LBS_NODATA, LBS_NODATA, "LBS_NODATA"},
    {LBS_NOSEL, LBS_NOSEL, "LBS_NOSEL"},
};
constexpr StyleValue kComboBox[] = {
    {CBS_DROPDOWNLIST, CBS_SIMPLE, "CBS_SIMPLE"},
    {CBS_AUTOHSCROLL, CBS_AUTOHSCROLL, "CBS_AUTOHSCROLL"},
    {CBS_OEMCONVERT, CBS_OEMCONVERT, "CBS_OEMCONVERT"},
    {CBS_DISABLENOSCROLL, CBS_DISABLENOSCROLL, "CBS_DISABLENOSCROLL"},
    {CBS_UPPERCASE, CBS_UPPERCASE, "CBS_UPPERCASE"},
    {CBS_LOWERCASE, CBS_LOWERCASE, "CBS_LOWERCASE"},
};
constexpr StyleValue kListView[] = {
    {LVS_TYPEMASK, LVS_SMALLICON, "LVS_SMALLICON"},
    {LVS_TYPEMASK, LVS_LIST, "LVS_LIST"},
    {LVS_SORTASCENDING, LVS_SORTASCENDING, "LVS_SORTASCENDING"},
    {LVS_SORTDESCENDING, LVS_SORTDESCENDING, "LVS_SORTDESCENDING"},
    {LVS_SHAREIMAGELISTS, LVS_SHAREIMAGELISTS, "LVS_SHAREIMAGELISTS"},
    {LVS_NOLABELWRAP, LVS_NOLABELWRAP, "LVS_NOLABELWRAP"},
    {LVS_AUTOARRANGE, LVS_AUTOARRANGE, "LVS_AUTOARRANGE"},
    {LVS_OWNERDATA, LVS_OWNERDATA, "LVS_OWNERDATA"},
};
constexpr StyleValue kTreeView[] = {
    {TVS_FULLROWSELECT, TVS_FULLROWSELECT, "TVS_FULLROWSELECT"},
};
constexpr StyleValue kUpDown[] = {
    {UDS_HOTTRACK, UDS_HOTTRACK, "UDS_HOTTRACK"},
};
constexpr StyleValue kTrackbar[] = {
    {TBS_AUTOTICKS, TBS_AUTOTICKS, "TBS_AUTOTICKS"},
};
constexpr StyleValue kTooltip[] = {
    {TTS_NOPREFIX, TTS_NOPREFIX, "TTS_NOPREFIX"},
    {TTS_BALLOON, TTS_BALLOON, "TTS_BALLOON"},
};

constexpr StyleValue kProgress[] = {
    {PBS_SMOOTH, PBS_SMOOTH, "PBS_SMOOTH"},
    {PBS_VERTICAL, PBS_VERTICAL, "PBS_VERTICAL"},
};

constexpr MessageRange kNone{0, 0, nullptr};
constexpr MessageRange kCcm{kCcmFirst, kCcmLast, "CCM_FIRST"};

constexpr ControlClass kClasses[] = {
    {u"BUTTON", "BUTTON", {{0x00F0, 0x00FF, "BM_FIRST"}, {0x1600, 0x16FF, "BCM_FIRST"}, kNone},
     BS_LEFTTEXT | BS_PUSHLIKE | BS_NOTIFY | BS_BITMAP, kButton, std::size(kButton)},
    {u"STATIC", "STATIC", {{0x0170, 0x017F, "STM_FIRST"}, kNone, kNone},
     SS_NOTIFY | SS_CENTERIMAGE | SS_SUNKEN | SS_ELLIPSISMASK, kStatic, std::size(kStatic)},
    {u"EDIT", "EDIT", {{0x00B0, 0x00DF, "EM_FIRST"}, {0x1500, 0x15FF, "ECM_FIRST"}, kNone},
     ES_MULTILINE | ES_UPPERCASE | ES_LOWERCASE | ES_PASSWORD | ES_AUTOHSCROLL | ES_READONLY | ES_WANTRETURN |
         ES_NUMBER,
     kEdit, std::size(kEdit)},
    {u"LISTBOX", "LISTBOX", {{0x0180, 0x01BF, "LB_FIRST"}, kNone, kNone},
     LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
         LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | LBS_MULTICOLUMN | LBS_USETABSTOPS,
     kListBox, std::size(kListBox)},
    {u"COMBOBOX", "COMBOBOX", {{0x0140, 0x016F, "CB_FIRST"}, kNone, kNone},
     CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE | CBS_SORT | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT, kComboBox,
     std::size(kComboBox)},
    {u"SCROLLBAR", "SCROLLBAR", {{0x00E0, 0x00EF, "SBM_FIRST"}, kNone, kNone}, 0xFFFF, nullptr, 0},
    {u"SysListView32", "SysListView32", {{LVM_FIRST, LVM_FIRST + 0xFF, "LVM_FIRST"}, kCcm, kNone},
     LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_OWNERDRAWFIXED | LVS_NOSCROLL |
         LVS_EDITLABELS,
     kListView, std::size(kListView)},
    {u"SysTreeView32", "SysTreeView32", {{TV_FIRST, TV_FIRST + 0xFF, "TV_FIRST"}, kCcm, kNone},
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS |
         TVS_CHECKBOXES | TVS_INFOTIP | TVS_NOSCROLL,
     kTreeView, std::size(kTreeView)},
    {u"SysHeader32", "SysHeader32", {{HDM_FIRST, HDM_FIRST + 0xFF, "HDM_FIRST"}, kCcm, kNone},
     HDS_BUTTONS | HDS_HIDDEN, nullptr, 0},
    {u"SysTabControl32", "SysTabControl32", {{TCM_FIRST, TCM_FIRST + 0xFF, "TCM_FIRST"}, kCcm, kNone}, 0, nullptr,
     0},
    // UDS_NOTHOUSANDS is met: the buddy's number is always written without separators.
    {u"msctls_updown32", "msctls_updown32", {{WM_USER + 101, WM_USER + 120, "WM_USER"}, kCcm, kNone},
     UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ALIGNLEFT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_HORZ |
         UDS_NOTHOUSANDS,
     kUpDown, std::size(kUpDown)},
    // TBS_NOTICKS is met: no tick marks are drawn.
    {u"msctls_trackbar32", "msctls_trackbar32", {{WM_USER, WM_USER + 50, "WM_USER"}, kCcm, kNone},
     TBS_VERT | TBS_NOTICKS, kTrackbar, std::size(kTrackbar)},
    {u"msctls_progress32", "msctls_progress32", {{WM_USER + 1, WM_USER + 20, "WM_USER"}, kCcm, kNone}, PBS_MARQUEE,
     kProgress, std::size(kProgress)},
    {u"tooltips_class32", "tooltips_class32", {{WM_USER + 1, WM_USER + 70, "WM_USER"}, kCcm, kNone},
     TTS_ALWAYSTIP, kTooltip, std::size(kTooltip)},
    // Its window styles are the combo box's, served by the COMBOBOX child.
    {u"ComboBoxEx32", "ComboBoxEx32", {{WM_USER + 1, WM_USER + 20, "WM_USER"}, {0x0140, 0x016F, "CB_FIRST"}, kCcm},
     0xFFFF, nullptr, 0},
};

const ControlClass* ClassOf(HWND window) {
  std::u16string name;
  bool system = false;
  With(window, [&](Window& w) {
    if (!w.cls) return;
    name = w.cls->name;
    system = w.cls->system;
  });
  if (!system) return nullptr;
  for (const ControlClass& c : kClasses) {
    if (name.size() != std::char_traits<char16_t>::length(c.name)) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      char16_t a = name[i], b = c.name[i];
      if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
      if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
      same = a == b;
    }
    if (same) return &c;
  }
  return nullptr;
}

std::string Hex(DWORD value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace

void ReportUnimplemented(std::string_view name) {
  static std::mutex lock;
  static std::unordered_set<std::string> reported;
  {
    std::lock_guard<std::mutex> g(lock);
    if (!reported.emplace(name).second) return;
  }
  const std::string line = "window layer: " + std::string(name) + " is not implemented";
  OutputDebugStringA(line.c_str());
}

void ReportUnansweredMessage(HWND window, UINT message) {
  if (message < 0x00B0) return;  // below every class range: WM_ messages, answered or not
  const ControlClass* c = ClassOf(window);
  if (!c) return;
  for (const MessageRange& r : c->ranges) {
    if (!r.prefix || message < r.first || message > r.last) continue;
    ReportUnimplemented(std::string(c->label) + " message " + r.prefix + "+" + std::to_string(message - r.PrefixValue()) +
                        " (" + Hex(message, 4) + ")");
    return;
  }
}

void ReportUnimplementedStyles(HWND window) {
  const ControlClass* c = ClassOf(window);
  if (!c) return;
  const DWORD style = StyleOf(window) & 0xFFFF;
  DWORD named = 0;
  for (size_t i = 0; i < c->unimplementedCount; ++i) {
    const StyleValue& v = c->unimplemented[i];
    named |= v.mask;
    if ((style & v.mask) == v.value) ReportUnimplemented(std::string(c->label) + " style " + v.name);
  }
  for (DWORD bit = 1; bit <= 0x8000; bit <<= 1) {
    if ((style & bit) && !(c->built & bit) && !(named & bit))
      ReportUnimplemented(std::string(c->label) + " style bit " + Hex(bit, 4));
  }
}

void ReportUnimplementedListViewExStyles(DWORD exStyles) {
  // LVS_EX_DOUBLEBUFFER asks for painting without flicker: every window here paints into
  // pixels of its own, so it is met as asked.
  constexpr DWORD kBuilt = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
  for (DWORD bit = 1; bit != 0; bit <<= 1) {
    if (!(exStyles & bit) || (kBuilt & bit)) continue;
    ReportUnimplemented(bit == LVS_EX_LABELTIP ? std::string("SysListView32 extended style LVS_EX_LABELTIP")
                                               : "SysListView32 extended style " + Hex(bit, 8));
  }
}

}  // namespace wnd
