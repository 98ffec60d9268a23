// CPrinter: whether device fonts may be used, whether a face is installed or substituted
// by a device font, and whether memory device contexts can be made.
#include <algorithm>
#include <cstring>

#include "ddi/Printer.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr size_t kFaceUnits = kFaceNameChars;
constexpr size_t kIndexEntrySize = sizeof(FontSubstitutionEntry);
constexpr size_t kFaceEntrySize = sizeof(StoredFontSubstitutionEntry);

int CALLBACK CountFaces(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 1;
}

}  // namespace

bool CPrinter::CanUseDeviceFonts() {
  if (!m_pSettings || IsGdiMode()) return false;
  const uint8_t language = GetPdlLanguageId();
  if (language == PdlLanguage::Pdf) return false;
  if ((ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, SettingFlags)) & SettingsBit::TrueTypeHandling) &&
      language != PdlLanguage::Pcl && language != PdlLanguage::Pcl5e)
    return false;
  return true;
}

bool CPrinter::IsFontInstalled(LPCWSTR face) {
  if (m_bFontEnumUnavailable || !face) return false;
  const std::u16string name(reinterpret_cast<const char16_t*>(face));
  for (const FontExistenceEntry& e : m_fontExistence)
    if (e.face == name) return e.exists;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    m_bFontEnumUnavailable = true;
    return false;
  }
  int count = 0;
  EnumFontsW(dc, face, CountFaces, reinterpret_cast<LPARAM>(&count));
  DeleteDC(dc);
  m_fontExistence.push_back(FontExistenceEntry{name, count > 0});
  return count > 0;
}

bool CPrinter::IsFontSubstituted(LPCWSTR face) {
  if (!face) return false;
  if (!m_bFontSubstitutionsRead) {
    m_bFontSubstitutionsRead = true;
    DWORD size = 0;
    if (GetPrinterValue(u"JwFontSubW", nullptr, &size) && size) {
      m_fontSubstitutions.resize(size);
      if (!GetPrinterValue(u"JwFontSubW", m_fontSubstitutions.data(), &size)) m_fontSubstitutions.clear();
      m_fontSubstitutions.resize(std::min<size_t>(size, m_fontSubstitutions.size()));
    }
  }
  const size_t size = m_fontSubstitutions.size();
  if (size == 0) return false;
  const size_t entrySize = size % kFaceEntrySize == 0 ? kFaceEntrySize : kIndexEntrySize;
  const std::u16string name(reinterpret_cast<const char16_t*>(face));
  for (size_t at = 0; at + entrySize <= size; at += entrySize) {
    char16_t entryFace[kFaceUnits + 1] = {};
    std::memcpy(entryFace, m_fontSubstitutions.data() + at, kFaceUnits * sizeof(char16_t));
    if (name == entryFace) return true;
  }
  return false;
}

bool CPrinter::HasMemoryDC() {
  if (m_memoryDcProbe == 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    m_memoryDcProbe = dc ? 1 : 2;
    if (dc) DeleteDC(dc);
  }
  return m_memoryDcProbe == 1;
}
