// The one reader of in-memory dialog templates, shared by the window layer (which builds
// dialogs from them) and by driver code that edits a template before handing it to
// CreateDialogIndirectParam or DialogBoxIndirectParam: both must agree on where every field
// lies, so neither reads what the other would not.
//
// The layouts are Windows' public ones. All numbers are little-endian; offsets count from the
// template's first byte.
//
//   Standard form (DLGTEMPLATE, 18 bytes):            Extended form (DLGTEMPLATEEX, 26 bytes):
//     +0  DWORD style                                   +0  WORD dlgVer (1)  +2 WORD signature (0xFFFF)
//     +4  DWORD extended style                          +4  DWORD help id    +8 DWORD extended style
//     +8  WORD item count                               +12 DWORD style      +16 WORD item count
//     +10 short x, y, cx, cy                            +18 short x, y, cx, cy
//   then, WORD-aligned: menu (sz_Or_Ord), class (sz_Or_Ord), title (a NUL-terminated UTF-16
//   text, never an ordinal); with DS_SETFONT: WORD point size (extended: WORD weight, BYTE
//   italic, BYTE character set) and the face (a NUL-terminated text, never an ordinal).
//
//   Each item starts on a DWORD boundary:
//   Standard (DLGITEMTEMPLATE, 18 bytes):              Extended (DLGITEMTEMPLATEEX, 24 bytes):
//     +0  DWORD style  +4 DWORD extended style          +0  DWORD help id  +4 DWORD extended style
//     +8  short x, y, cx, cy                            +8  DWORD style
//     +16 WORD id                                       +12 short x, y, cx, cy  +20 DWORD id
//   then class (sz_Or_Ord), title (sz_Or_Ord) and the creation data: a WORD count and the
//   bytes. The standard count includes its own word (0 or at least 2); the extended count
//   is the number of bytes that follow it.
//
//   sz_Or_Ord: 0x0000 (none), 0xFFFF and a WORD ordinal, or a NUL-terminated UTF-16 text.
//   A template whose second word is 0xFFFF is extended, and then its first word must be 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform::dlgtemplate {

// Offsets of the fields that code edits in place, one set a form.
struct Form {
  size_t styleAt, countAt, xAt, yAt, cxAt, cyAt, headerSize;  // dialog head
  size_t itemX, itemY, itemHeaderSize;                        // item head
  bool extended;
};
constexpr Form kStandard{0, 8, 10, 12, 14, 16, 18, 8, 10, 18, false};
constexpr Form kExtended{12, 16, 18, 20, 22, 24, 26, 12, 14, 24, true};
constexpr size_t kVersionAt = 0;
constexpr size_t kSignatureAt = 2;
constexpr uint16_t kExtendedVersion = 1;
constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr uint16_t kOrdinalMark = 0xFFFF;  // an sz_Or_Ord field that holds an ordinal
constexpr size_t kItemAlignment = 4;
constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT: the font fields follow the title
// The smallest item: its head, then a one-word class, a one-word title and a zero count.
constexpr size_t kMinItemSize = kStandard.itemHeaderSize + 6;

// An sz_Or_Ord field: an ordinal, or a text (empty for none).
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string name;
};

struct Item {
  size_t offset = 0;  // of the item's head in the template
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal cls;
  NameOrOrdinal title;
  std::vector<uint8_t> creationData;  // without the count word
};

struct Template {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal cls;
  std::u16string title;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<Item> items;
  size_t size = 0;  // bytes the template takes, up to the end of its last item
};

// Reads a template of size bytes. Size 0 means the size is not known (the indirect dialog
// calls get none): the template is then trusted to be whole, and only a text past
// kMaxTrustedText units is refused. False, with a debug line naming the field, when the
// template is cut short (a field, a text's terminator or creation data past the end), when
// its item count cannot fit in the bytes given, when an extended template's version is not
// 1, or when a standard item's creation data count is 1.
constexpr size_t kMaxTrustedText = 4096;
[[nodiscard]] PLATAPI bool Read(const void* data, size_t size, Template* out);

}  // namespace platform::dlgtemplate
