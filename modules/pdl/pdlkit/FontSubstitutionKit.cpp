#include "pdlkit/FontSubstitutionKit.h"

#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjFont.h"

namespace pdlkit {
namespace {

constexpr int32_t kNormalWeight = 400;
constexpr uint32_t kBoldStep = 1;
constexpr uint32_t kItalicStep = 2;

}  // namespace

bool IsSameFaceName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && (a.empty() || a.substr(0, a.size() - 1) == b.substr(0, b.size() - 1));
}

std::u16string EntryFace(const FontSubstitutionEntry& entry) {
  const char16_t* face = reinterpret_cast<const char16_t*>(entry.szTrueTypeFace);
  size_t n = 0;
  while (n < kFaceNameChars && face[n]) ++n;
  return std::u16string(face, n);
}

SubstitutionTable::SubstitutionTable(CApiPrinterData* data) {
  if (!data) return;
  m_screen = GetDC(nullptr);
  if (!m_screen) return;
  m_table = std::make_unique<CFontSubstitution>(m_screen, data);
  m_table->EnsureFontLists();
  m_entries = m_table->LoadTable(&m_count, false);
  if (!m_entries) m_count = 0;
}

SubstitutionTable::~SubstitutionTable() {
  m_table.reset();
  if (m_screen) ReleaseDC(nullptr, m_screen);
}

void TakeDeviceFont(FontInfo& f, uint32_t number, uint32_t fontCount, const FaceNameOf& faceNameOf) {
  f.flags |= kFontInfoDevice;
  f.deviceFace = number;
  if (f.charset == SHIFTJIS_CHARSET) return;
  const std::u16string family = faceNameOf(f);
  // The numbers are 1-based: the list's last entry is fontCount itself.
  uint32_t member = number;
  if (f.weight > kNormalWeight || (f.flags & kFontInfoSimulatedBold))
    if (member + kBoldStep <= fontCount) member += kBoldStep;
  if (f.flags & (kFontInfoItalic | kFontInfoSimulatedItalic)) {
    f.flags |= kFontInfoItalic;
    if (member + kItalicStep <= fontCount) member += kItalicStep;
  }
  f.deviceFace = member;
  if (member == number || IsSameFaceName(faceNameOf(f), family)) return;
  // A member of another family: the entry's own font, made bold and italic by simulation.
  f.deviceFace = number;
  if (f.weight > kNormalWeight) f.flags |= kFontInfoSimulatedBold;
  if (f.flags & kFontInfoItalic) {
    f.flags |= kFontInfoSimulatedItalic;
    f.flags &= ~uint32_t{kFontInfoItalic};
  }
}

}  // namespace pdlkit
