// The printer's TrueType-to-device font substitution as the page description modules share
// it: the table of one text run, the face name comparison, and the move of a substituted font
// to the bold and italic members of its device family (the device font list holds each family
// as regular, bold, italic, bold italic), or to simulated styles where the family has none.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "printerdata/FontSubstitution.h"

class CApiPrinterData;
struct FontInfo;

namespace pdlkit {

// Two face names are the same face when they have the same length and agree in all but their
// last unit.
bool IsSameFaceName(std::u16string_view a, std::u16string_view b);

// An entry's TrueType face, up to its terminator or the end of the field.
std::u16string EntryFace(const FontSubstitutionEntry& entry);

// The stored substitution table of the printer, taken for one run on the screen's device
// context; the context and the table are released with the object. Empty without printer
// data, a device context or a stored table.
class SubstitutionTable {
 public:
  explicit SubstitutionTable(CApiPrinterData* data);
  ~SubstitutionTable();
  SubstitutionTable(const SubstitutionTable&) = delete;
  SubstitutionTable& operator=(const SubstitutionTable&) = delete;

  uint32_t Count() const { return m_count; }
  const FontSubstitutionEntry& operator[](uint32_t i) const { return m_entries[i]; }

 private:
  HDC m_screen = nullptr;
  std::unique_ptr<CFontSubstitution> m_table;
  const FontSubstitutionEntry* m_entries = nullptr;
  uint32_t m_count = 0;
};

// The face name of a font as a module matches it (its face without the style).
using FaceNameOf = std::function<std::u16string(const FontInfo&)>;

// Makes the font the device font `number` (1-based, at most fontCount) of the list. Unless the
// font is Shift-JIS: a bold font (weight above 400 or simulated bold) moves one entry on, an
// italic one (italic or simulated italic, which becomes italic) two, as far as the list goes;
// when the entry moved to has another face than the table's entry, the font goes back to the
// table's entry with bold and italic simulated.
void TakeDeviceFont(FontInfo& font, uint32_t number, uint32_t fontCount, const FaceNameOf& faceNameOf);

}  // namespace pdlkit
