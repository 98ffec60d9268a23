#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/FontSubstitution.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <string>

#include "printerdata/DeviceFonts.h"
#include "printerdata/DeviceFontFile.h"
#include "printerdata/FontFileRecord.h"
#include "printerdata/ModelChain.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr const char* kValueName = "JwFontSubW";

// TrueType faces and the resident faces that stand for them in the ZPDL printer language.
struct FacePair {
  const char16_t* trueType;
  const char16_t* device;
};
constexpr FacePair kZpdlPairs[] = {
    {u"Arial", u"Helvetica"},
    {u"Book Antiqua", u"Palatino"},
    {u"Bookman Old Style", u"ITC Bookman"},
    {u"Century Gothic", u"ITC Avant Garde Gothic"},
    {u"Century Schoolbook", u"New Century Schoolbook"},
    {u"Courier", u"Courier"},
    {u"Courier New", u"Courier"},
    {u"Monotype Corsiva", u"ITC Zapf Chancery"},
    {u"Monotype Sorts", u"ITC Zapf Dingbats"},
    {u"Symbol", u"Symbol"},
    {u"Times New Roman", u"Times New Roman"},
};

// Copies at most 31 characters and the terminator.
void CopyFace(WCHAR* out, const WCHAR* in) {
  size_t n = 0;
  while (in && n + 1 < kFaceNameChars && in[n]) {
    out[n] = in[n];
    ++n;
  }
  std::fill(out + n, out + kFaceNameChars, u'\0');
}

std::u16string Cut(const WCHAR* text) {
  std::u16string s = text ? text : u"";
  if (s.size() > kFaceNameChars - 1) s.resize(kFaceNameChars - 1);
  return s;
}

int CALLBACK TrueTypeFaceProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
  if (type & TRUETYPE_FONTTYPE) reinterpret_cast<CFontSubstitution*>(context)->AddTrueTypeFace(font->lfFaceName);
  return 1;
}

}  // namespace

CFontSubstitution::CFontSubstitution(HDC dc, CApiPrinterData* printerData) : m_hDC(dc), m_pPrinterData(printerData) {}

int CFontSubstitution::CompareFaceNames(const WCHAR* a, const WCHAR* b) {
  const std::u16string_view x(a), y(b);
  return x < y ? -1 : x == y ? 0 : 1;
}

int CFontSubstitution::Load(bool force) {
  if (!m_hDC || !m_pPrinterData) return 1;
  if (!HasStoredTable() || force) {
    EnsureFontLists();
    BuildDefaultTable();
    if (SaveCurrentTable() == kFontTableWriteFailed) return kFontTableWriteFailed;
  }
  return 0;
}

int CFontSubstitution::EnsureFontLists() {
  if (m_nTrueType == 0) ListTrueTypeFonts();
  if (m_nDevice == 0) ListDeviceFonts();
  return 0;
}

void CFontSubstitution::AddTrueTypeFace(const WCHAR* face) {
  if (!face || face[0] == u'@' || m_nTrueType >= kMaxTrueTypeFaces) return;
  WCHAR name[kFaceNameChars];
  CopyFace(name, face);
  for (uint32_t i = 0; i < m_nTrueType; ++i)
    if (CompareFaceNames(m_trueTypeFaces[i], name) == 0) return;
  std::memcpy(m_trueTypeFaces[m_nTrueType++], name, sizeof name);
}

int CFontSubstitution::ListTrueTypeFonts() {
  m_nTrueType = 0;
  LOGFONTW request{};
  request.lfCharSet = DEFAULT_CHARSET;
  if (!EnumFontFamiliesExW(m_hDC, &request, TrueTypeFaceProc, reinterpret_cast<LPARAM>(this), 0)) return 1;
  std::vector<std::u16string> names(m_nTrueType);
  for (uint32_t i = 0; i < m_nTrueType; ++i) names[i] = m_trueTypeFaces[i];
  std::sort(names.begin(), names.end());
  for (uint32_t i = 0; i < m_nTrueType; ++i) CopyFace(m_trueTypeFaces[i], names[i].c_str());
  return 0;
}

void CFontSubstitution::AddDeviceFamily(const WCHAR* name, int32_t fontNumber) {
  if (!name || m_nDevice >= kMaxDeviceFamilies) return;
  WCHAR cut[kFaceNameChars];
  CopyFace(cut, name);
  for (uint32_t i = 0; i < m_nDevice; ++i)
    if (CompareFaceNames(m_deviceFamilies[i], cut) == 0) return;
  std::memcpy(m_deviceFamilies[m_nDevice++], cut, sizeof cut);
  m_familyNumbers.push_back(fontNumber);
}

int CFontSubstitution::ListDeviceFonts() {
  m_nDevice = 0;
  m_familyNumbers.clear();
  m_pNumbers.reset();
  m_pPositions.reset();
  m_nPositions = 0;
  CDeviceFonts* fonts = m_pPrinterData ? m_pPrinterData->GetDeviceFonts() : nullptr;
  const uint32_t count = fonts ? fonts->GetFontCount() : 0;
  const bool bitmapFile = count && IsBitmapFontFile();
  for (uint32_t n = 1; n <= count; ++n) {
    const WCHAR* faceText = fonts->GetFaceName(n - 1);
    if (!faceText) continue;
    std::u16string face = Cut(faceText);
    const std::u16string style = Cut(fonts->GetStyleName(n - 1));
    const BYTE* metrics = fonts->GetFontMetrics(n - 1);
    const uint16_t selection = metrics ? FieldAt<uint16_t>(metrics, offsetof(fdf::StoredIfiMetrics, fsSelection)) : 0;
    if (face == u"ZORBITALK") continue;
    if (selection != 0 && style != u"Regular" && bitmapFile) {
      if (face == u"ITC Zapf Chancery SWA" || face == u"Audrey Two SWC") AddDeviceFamily(face.c_str(), static_cast<int32_t>(n));
      continue;
    }
    // "Arial Bold" with the style "Bold" is the family "Arial": the name is cut before the
    // character that precedes the style. An empty style names no part of the face.
    const size_t at = style.empty() ? std::u16string::npos : face.find(style);
    if (at != std::u16string::npos) face.resize(at == 0 ? 0 : at - 1);
    AddDeviceFamily(face.c_str(), static_cast<int32_t>(n));
  }

  std::vector<uint32_t> order(m_nDevice);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return CompareFaceNames(m_deviceFamilies[a], m_deviceFamilies[b]) < 0;
  });
  std::vector<std::u16string> names(m_nDevice);
  for (uint32_t i = 0; i < m_nDevice; ++i) names[i] = m_deviceFamilies[i];

  m_pNumbers.reset(new (std::nothrow) int32_t[m_nDevice + 1]());
  m_pPositions.reset(new (std::nothrow) uint32_t[count + 1]());
  if (!m_pNumbers || !m_pPositions) {
    m_pNumbers.reset();
    m_pPositions.reset();
    m_nDevice = 0;
    return 1;
  }
  m_nPositions = count + 1;
  std::vector<int32_t> numbers = m_familyNumbers;
  for (uint32_t i = 0; i < m_nDevice; ++i) {
    CopyFace(m_deviceFamilies[i], names[order[i]].c_str());
    const int32_t number = numbers[order[i]];
    m_familyNumbers[i] = number;
    m_pNumbers[i + 1] = number;
    m_pPositions[number] = i + 1;
  }
  return 0;
}

bool CFontSubstitution::UsesFirstFontFile() {
  if (!m_pPrinterData || !m_pPrinterData->GetModelInfo() || !m_pPrinterData->GetSetupData()) return false;
  return ::UsesFirstFontFile(*m_pPrinterData);
}

bool CFontSubstitution::IsBitmapFontFile() {
  if (!m_pPrinterData) return false;
  ModelCapabilityRecord* record = m_pPrinterData->FindCapability(modelrec::kCatFontFiles, 0);
  if (!record) return false;
  ModelRecord* model = m_pPrinterData->GetModelInfo();
  std::u16string name;
  if (model && (modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles)) {
    name = RecordTextAtByte(record, modelrec::FontFiles::FirstNameAt);
    const std::u16string second = RecordTextAtByte(record, modelrec::FontFiles::SecondNameAt);
    if (!UsesFirstFontFile() && HasFontFileExtension(second)) name = second;
  } else {
    name = RecordText(record, modelrec::FontFiles::SingleName);
  }
  return name == u"VZBitPCL.fdf" || name == u"VZBitPS.fdf";
}

void CFontSubstitution::FreeTable() {
  m_pTable.reset();
  m_nTableSize = 0;
}

const WCHAR* CFontSubstitution::FamilyOfNumber(uint16_t number) const {
  if (!m_pPositions || number >= m_nPositions) return nullptr;
  const uint32_t position = m_pPositions[number];
  return position >= 1 && position <= m_nDevice ? m_deviceFamilies[position - 1] : nullptr;
}

uint16_t CFontSubstitution::NumberOfFamily(const WCHAR* name) const {
  for (uint32_t i = 0; i < m_nDevice; ++i)
    if (CompareFaceNames(m_deviceFamilies[i], name) == 0) return static_cast<uint16_t>(m_familyNumbers[i]);
  return 0;
}

int CFontSubstitution::BuildDefaultTable() {
  FreeTable();
  SetupData* setup = m_pPrinterData ? m_pPrinterData->GetSetupData() : nullptr;
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : 0;
  std::vector<FontSubstitutionEntry> entries;
  for (uint32_t i = 0; i < m_nTrueType; ++i) {
    const WCHAR* face = m_trueTypeFaces[i];
    const WCHAR* device = face;
    if (pdl == PdlLanguage::Zpdl) {
      const FacePair* row = std::find_if(std::begin(kZpdlPairs), std::end(kZpdlPairs),
                                         [&](const FacePair& p) { return CompareFaceNames(p.trueType, face) == 0; });
      if (row == std::end(kZpdlPairs)) continue;
      device = row->device;
    }
    const uint16_t number = NumberOfFamily(device);
    if (number == 0) continue;
    FontSubstitutionEntry e{};
    CopyFace(e.szTrueTypeFace, face);
    e.wDeviceFont = number;
    entries.push_back(e);
  }
  if (entries.empty()) return 0;
  m_pTable.reset(new (std::nothrow) FontSubstitutionEntry[entries.size()]);
  if (!m_pTable) return 0;
  std::copy(entries.begin(), entries.end(), m_pTable.get());
  m_nTableSize = static_cast<uint32_t>(entries.size() * sizeof(FontSubstitutionEntry));
  return 1;
}

bool CFontSubstitution::FromStoredEntries(const StoredFontSubstitutionEntry* stored, uint32_t count) {
  m_pTable.reset(new (std::nothrow) FontSubstitutionEntry[count]);
  if (!m_pTable) return false;
  for (uint32_t i = 0; i < count; ++i) {
    WCHAR device[kFaceNameChars];
    CopyFace(m_pTable[i].szTrueTypeFace, stored[i].szTrueTypeFace);
    CopyFace(device, stored[i].szDeviceFace);
    m_pTable[i].wDeviceFont = NumberOfFamily(device);
  }
  m_nTableSize = count * static_cast<uint32_t>(sizeof(FontSubstitutionEntry));
  return true;
}

FontSubstitutionEntry* CFontSubstitution::LoadTable(uint32_t* count, bool defaults) {
  FreeTable();
  if (defaults) {
    BuildDefaultTable();
  } else {
    uint32_t size = 0;
    ReadValue(kValueName, nullptr, &size);
    if (size != 0 && size % sizeof(StoredFontSubstitutionEntry) == 0) {
      const uint32_t n = size / sizeof(StoredFontSubstitutionEntry);
      std::unique_ptr<StoredFontSubstitutionEntry[]> stored(new (std::nothrow) StoredFontSubstitutionEntry[n]);
      uint32_t got = size;
      if (!stored || !ReadValue(kValueName, stored.get(), &got) || got != size || !FromStoredEntries(stored.get(), n))
        FreeTable();
    } else if (size != 0 && size % sizeof(FontSubstitutionEntry) == 0) {
      const uint32_t n = size / sizeof(FontSubstitutionEntry);
      m_pTable.reset(new (std::nothrow) FontSubstitutionEntry[n]);
      uint32_t got = size;
      if (m_pTable && ReadValue(kValueName, m_pTable.get(), &got) && got == size) {
        m_nTableSize = size;
        // The older form comes from outside: every face is ended within its field.
        for (uint32_t i = 0; i < n; ++i) m_pTable[i].szTrueTypeFace[kFaceNameChars - 1] = 0;
      } else {
        FreeTable();
      }
    }
  }
  if (count) *count = m_nTableSize / sizeof(FontSubstitutionEntry);
  return m_nTableSize ? m_pTable.get() : nullptr;
}

bool CFontSubstitution::HasStoredTable() {
  uint32_t size = 0;
  return ReadValue(kValueName, nullptr, &size) || size != 0;
}

int CFontSubstitution::WriteEntries(const FontSubstitutionEntry* table, uint32_t count) {
  std::unique_ptr<StoredFontSubstitutionEntry[]> stored(new (std::nothrow) StoredFontSubstitutionEntry[count]());
  if (!stored) return kFontTableNothing;
  for (uint32_t i = 0; i < count; ++i) {
    CopyFace(stored[i].szTrueTypeFace, table[i].szTrueTypeFace);
    CopyFace(stored[i].szDeviceFace, FamilyOfNumber(table[i].wDeviceFont));
  }
  const uint32_t size = count * static_cast<uint32_t>(sizeof(StoredFontSubstitutionEntry));
  return WriteValue(kValueName, REG_BINARY, stored.get(), size) ? kFontTableSaved : kFontTableWriteFailed;
}

int CFontSubstitution::SaveCurrentTable() {
  if (!m_pTable || m_nTableSize == 0) {
    static const BYTE kEmpty = 0;
    return WriteValue(kValueName, REG_BINARY, &kEmpty, 0) ? kFontTableNothing : kFontTableWriteFailed;
  }
  return WriteEntries(m_pTable.get(), m_nTableSize / sizeof(FontSubstitutionEntry));
}

int CFontSubstitution::SaveTable(const FontSubstitutionEntry* table, uint32_t count) {
  if (!table || count == 0) return kFontTableNothing;
  return WriteEntries(table, count);
}

bool CFontSubstitution::ReadValue(const char* name, void* buffer, uint32_t* size) {
  if (!m_pPrinterData) return false;
  const uint32_t given = size ? *size : 0;
  if (m_pPrinterData->GetPrinterDataValue(name, buffer, size)) return true;
  if (size && *size != 0) return false;
  if (size) *size = given;
  return m_pPrinterData->GetUserValue(name, buffer, size);
}

bool CFontSubstitution::WriteValue(const char* name, uint32_t type, const void* data, uint32_t size) {
  if (!m_pPrinterData) return false;
  return m_pPrinterData->SetPrinterDataValue(name, type, data, size) ||
         m_pPrinterData->SetUserValue(name, data, type, size);
}
