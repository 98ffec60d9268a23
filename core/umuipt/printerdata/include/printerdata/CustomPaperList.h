// The printer's custom paper sizes as every part of the driver reads and writes them: the one
// walker of the stored entries (CustomPaperListLayout.h), the choice of their form by the
// user-interface language, and the in-memory lists the Basic tab keeps and the custom paper
// size dialog edits.
//
// A custom size k (its position in the list) is DEVMODE paper kFirstPaperCode + k and paper
// index (model paper count + k) in the driver settings record; deleting an entry renumbers
// every entry behind it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printerdata/CustomPaperListLayout.h"

class CApiPrinterData;

namespace custompaperlist {

enum class Form : uint8_t { Narrow, Wide };

// The form a LANGID's lists take: wide for the Vietnamese primary language.
constexpr Form FormOfLanguage(uint32_t language) {
  return (language & 0xFF) == kWideFormLanguage ? Form::Wide : Form::Narrow;
}
constexpr size_t EntryBytes(Form form) { return form == Form::Wide ? kWideEntryBytes : kEntrySize; }

// The language that chooses the form: the setup data's language override while its flag is
// set, else the printer data's user-interface language; 1033 without printer data.
uint16_t ListLanguage(CApiPrinterData* data);
// Whether a language writes decimals with a comma (the size texts of custom papers): Czech,
// Danish, German, Spanish, Finnish, French, Hungarian, Italian, Dutch, Norwegian, Portuguese,
// Romanian, Russian, Swedish and Lithuanian.
constexpr bool UsesDecimalComma(uint32_t language) {
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 22: case 24: case 25:
    case 29: case 39:
      return true;
    default:
      return false;
  }
}
inline Form FormOf(CApiPrinterData* data) { return FormOfLanguage(ListLanguage(data)); }

}  // namespace custompaperlist

// One custom size as the list keeps it. Char is char for the narrow form (the name's bytes in
// the dialog code page of the user-interface language) and char16_t for the wide form. The
// name is NUL-terminated within its field and zero after the NUL, as stored.
template <typename Char>
struct CustomPaperSizeOf {
  std::array<Char, custompaperlist::kNameUnits> name{};
  uint32_t width = 0;   // x extent, in the unit
  uint32_t length = 0;  // y extent, in the unit
  uint32_t unit = custompaperlist::kUnitThousandthInch;
  uint32_t selected = 0;

  std::basic_string_view<Char> Name() const {
    size_t n = 0;
    while (n < name.size() && name[n]) ++n;
    return {name.data(), n};
  }
  // Keeps at most kNameUnits - 1 characters; the rest of the field is zeroed.
  void SetName(std::basic_string_view<Char> text) {
    name.fill(Char{});
    for (size_t i = 0; i < text.size() && i + 1 < name.size() && text[i]; ++i) name[i] = text[i];
  }
  bool operator==(const CustomPaperSizeOf&) const = default;
};
using CustomPaperSize = CustomPaperSizeOf<char>;
using CustomPaperSizeW = CustomPaperSizeOf<char16_t>;
using CustomPaperSizeList = std::vector<CustomPaperSize>;
using CustomPaperSizeListW = std::vector<CustomPaperSizeW>;

namespace custompaperlist {

// A stored list in the form it was read in: narrow holds the entries of the narrow form, wide
// those of the wide form; the other vector stays empty.
struct StoredList {
  Form form = Form::Narrow;
  CustomPaperSizeList narrow;
  CustomPaperSizeListW wide;

  size_t Count() const { return form == Form::Wide ? wide.size() : narrow.size(); }
  uint32_t Width(size_t k) const { return form == Form::Wide ? wide[k].width : narrow[k].width; }
  uint32_t Length(size_t k) const { return form == Form::Wide ? wide[k].length : narrow[k].length; }
  uint32_t Unit(size_t k) const { return form == Form::Wide ? wide[k].unit : narrow[k].unit; }
  // The name in UTF-16; a narrow name converted from the code page (0: the system's ANSI one).
  std::u16string Name(size_t k, uint32_t codePage) const;
};

// The walk of stored bytes: at most count entries and at most kMostEntries, and only the
// whole entries that size bytes hold; a name without its NUL is cut to its first
// kNameUnits - 1 characters.
CustomPaperSizeList ParseNarrow(const uint8_t* bytes, size_t size, uint32_t count);
CustomPaperSizeListW ParseWide(const uint8_t* bytes, size_t size, uint32_t count);
// The stored bytes of a list: one entry after another, names zero-padded.
std::vector<uint8_t> Encode(const CustomPaperSizeList& list);
std::vector<uint8_t> Encode(const CustomPaperSizeListW& list);

// "JwCPSCount": 0 when the value is missing, unreadable or not 4 bytes.
uint32_t ReadCount(CApiPrinterData* data);

// Reads the list in the form given. True with the entries read, none when there is no count or
// it is 0; false, with a debug line and no entries, when entries are counted but their value
// is missing or cannot be read.
[[nodiscard]] bool Read(CApiPrinterData* data, Form form, StoredList* out);
// The same in the form of the printer's user-interface language.
[[nodiscard]] inline bool Read(CApiPrinterData* data, StoredList* out) { return Read(data, FormOf(data), out); }

// The numbers of one entry, whatever its form.
struct Extent {
  uint32_t width = 0;
  uint32_t length = 0;
  uint32_t unit = kUnitThousandthInch;
};
// Entry index of the list in the printer's form; false when there is none (no list, an index
// outside the entries read, or a list that cannot be read).
[[nodiscard]] bool ReadExtent(CApiPrinterData* data, int index, Extent* out);

// Writes a list. A non-empty one: "JwCPSCount" and then "JwCPSData" on the printer's
// administrator handle; an empty one: "JwCPSCount" 0 only (the old entries stay stored and
// every reader ignores them). False, with a debug line, when a write fails (a failed data
// write leaves the new count standing) or the list holds more than kMostEntries entries
// (nothing written).
[[nodiscard]] bool Write(CApiPrinterData* data, const CustomPaperSizeList& list);
[[nodiscard]] bool Write(CApiPrinterData* data, const CustomPaperSizeListW& list);

}  // namespace custompaperlist
