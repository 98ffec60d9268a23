// The watermark list store: built-in entries, the language's default face, the installed
// TrueType faces, and the colour repairs.
#include <algorithm>
#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"

namespace {

// Resource strings of the built-in entries and of the colours.
constexpr uint32_t kTextConfidential = 1910;
constexpr uint32_t kTextDraft = 1911;
constexpr uint32_t kTextSample = 1913;
constexpr uint32_t kTextTopSecret = 1914;
constexpr uint32_t kColorBlackId = 1870;
constexpr uint32_t kColorGreyId = 1906;
constexpr uint32_t kColorLightGreyId = 1902;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGrey = 0x4D4D4D;
constexpr COLORREF kLightGrey = 0xB3B3B3;

constexpr uint8_t kLanguageJapanese = 17;

struct LanguageFace {
  uint8_t language;  // low byte of the language number
  const char* face;
  uint8_t charset;
};
constexpr LanguageFace kFaces[] = {
    {17, "MS PGothic", SHIFTJIS_CHARSET},       {18, "Gulim", HANGUL_CHARSET},
    {30, "Microsoft Sans Serif", THAI_CHARSET}, {192, "SimSun", GB2312_CHARSET},
    {193, "MingLiU", CHINESEBIG5_CHARSET},
};
constexpr LanguageFace kDefaultFace = {0, "Arial", DEFAULT_CHARSET};

const LanguageFace& FaceOf(uint16_t language) {
  for (const LanguageFace& f : kFaces)
    if (f.language == (language & 0xFF)) return f;
  return kDefaultFace;
}

struct ColorRow {
  COLORREF color;
  uint32_t id;
};
constexpr ColorRow kColorTable[] = {
    {0x000000, 1870}, {0xC8C8C8, 1871}, {0x0000FF, 1872}, {0x00FFFF, 1873}, {0x00FF00, 1874},
    {0xFFFF00, 1875}, {0xFF0000, 1876}, {0xFF00FF, 1877}, {0x000000, 1878}, {0xE6E6E6, 1900},
    {0xCCCCCC, 1901}, {0xB3B3B3, 1902}, {0x999999, 1903}, {0x808080, 1904}, {0x666666, 1905},
    {0x4D4D4D, 1906}, {0x333333, 1907}, {0x1A1A1A, 1908}, {0x000000, 1909},
};
constexpr int kColorRows = static_cast<int>(std::size(kColorTable));
constexpr int kFirstChromatic = 2;
constexpr int kLastChromatic = 7;
constexpr uint32_t kColorNameLength = 38;  // 37 characters and the terminator

// Copies text into a field of capacity characters, cut to leave room for the terminator.
template <class C>
void CopyBounded(C* field, size_t capacity, const C* text) {
  size_t n = 0;
  while (text && text[n] && n + 1 < capacity) ++n;
  std::copy(text, text + n, field);
  std::fill(field + n, field + capacity, C{});
}

void CopyWide(WCHAR* field, size_t capacity, const WCHAR* text) { CopyBounded(field, capacity, text); }

// Appends suffix to the wide text (260 characters).
void AppendWide(WCHAR* text, const char* suffix) {
  size_t n = 0;
  while (text[n] && n < 259) ++n;
  for (; *suffix && n < 259; ++suffix) text[n++] = static_cast<WCHAR>(*suffix);
  text[n] = 0;
}

bool SameWide(const WCHAR* a, const WCHAR* b, size_t capacity) {
  for (size_t i = 0; i < capacity; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

int CALLBACK EnumFaceProc(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD fontType, LPARAM context) {
  char face[32] = {};
  if (font && WideCharToMultiByte(GetACP(), 0, font->lfFaceName, -1, face, sizeof(face), nullptr, nullptr) > 0)
    reinterpret_cast<CWMarkLinkFromToReg*>(context)->AddFontName(face, fontType);
  return 1;
}

}  // namespace

uint32_t CWMarkLinkFromToReg::ModelFlags(TypedField<uint32_t> word) {
  return modelrec::Value(m_pPrinterData->FindCapability(modelrec::kCatModel, 0), word);
}

uint16_t CWMarkLinkFromToReg::GetLanguage() {
  SetupData* setup = m_pPrinterData->GetSetupData();
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn) != 0)
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return m_pPrinterData->GetUILanguage();
}

bool CWMarkLinkFromToReg::IsColorOutput() {
  if (!(ModelFlags(modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice)) return false;
  SetupData* setup = m_pPrinterData->GetSetupData();
  const uint32_t device = setup ? ReadField(setup, SetupField::Flags) : 0;
  const uint32_t locks = setup ? ReadField(setup, SetupField::UiFlags) : 0;
  if ((ModelFlags(modelrec::Model::FlagsC) & modelrec::ModelBit::MonochromeOption) && (device & 0x400)) return false;
  // Without the document's settings their bytes count as 0.
  const uint8_t lockLifted = m_pSettings ? ReadField(m_pSettings, kSettingsColourLockLifted) : 0;
  if ((locks & 0x80) && lockLifted == 0) return false;
  const uint16_t mode = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(ColorMode)) & 7 : 0;
  const uint16_t colorOptions = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(ColorFlags)) : 0;
  return !(mode == 2 || (mode == 3 && (colorOptions & 0x40)));
}

char* CWMarkLinkFromToReg::ToAnsi(char* out, const WCHAR* text) {
  if (!out) return out;
  out[0] = 0;
  if (text && WideCharToMultiByte(GetACP(), 0, text, -1, out, 260, nullptr, nullptr) == 0) out[0] = 0;
  out[259] = 0;
  return out;
}

bool CWMarkLinkFromToReg::LoadResourceTextA(uint32_t id, WCHAR* wide, char* ansi) {
  if (!wide || !ansi) return false;
  m_pPrinterData->LoadString(id, wide, 260, nullptr, false);
  wide[259] = 0;
  ToAnsi(ansi, wide);
  return true;
}

void CWMarkLinkFromToReg::BuildDefaultEntries(WatermarkRecord out[kBuiltInWatermarks]) {
  std::memset(out, 0, kBuiltInWatermarkBytes);
  const uint16_t language = GetLanguage();
  const bool japanese = (language & 0xFF) == kLanguageJapanese;
  const bool colorModel = (ModelFlags(modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) != 0;

  struct Entry {
    uint32_t nameId;
    const char* suffix;  // appended to the name
    uint32_t textId;
    int32_t size;
    int32_t style;
    COLORREF color;
    uint32_t colorId;
  };
  const COLORREF grey = colorModel ? kBlack : kGrey;
  const uint32_t greyId = colorModel ? kColorBlackId : kColorGreyId;
  const Entry entries[kBuiltInWatermarks] = {
      {kTextConfidential, japanese ? "" : " 1", kTextConfidential, 120, 0, grey, greyId},
      {japanese ? kTextTopSecret : kTextConfidential, japanese ? "" : " 2",
       japanese ? kTextTopSecret : kTextConfidential, 100, 2, grey, greyId},
      {kTextDraft, "", kTextDraft, 150, 4, grey, greyId},
      {kTextSample, "", kTextSample, 180, 4, colorModel ? kBlack : kLightGrey,
       colorModel ? kColorBlackId : kColorLightGreyId},
  };

  WCHAR wide[260];
  char ansi[260];
  for (int i = 0; i < kBuiltInWatermarks; ++i) {
    const Entry& e = entries[i];
    WatermarkRecord& r = out[i];
    LoadResourceTextA(e.textId, wide, ansi);
    CopyWide(r.szText, 40, wide);
    r.dwTextId = e.textId;
    if (e.nameId != e.textId) LoadResourceTextA(e.nameId, wide, ansi);
    AppendWide(wide, e.suffix);
    CopyWide(r.szName, 40, wide);
    CopyBounded(r.szFace, sizeof(r.szFace), FaceOf(language).face);
    r.crColor = e.color;
    r.dwColorId = e.colorId;
    m_pPrinterData->LoadString(e.colorId, r.szColorName, kColorNameLength, nullptr, false);
    r.szColorName[kColorNameLength - 1] = 0;
    r.nSize = e.size;
    r.nStyle = e.style;
    r.nEditorOption8 = 2;
    r.bCentered = 1;
    r.bDiagonal = 1;
    r.bEditorOption15 = 1;
    r.nLines = 1;
    r.bEditorOption19 = 1;
    r.bBuiltIn = 1;
    r.crChooser = e.color;
    std::fill(std::begin(r.acrCustom), std::end(r.acrCustom), 0xFFFFFFu);
  }
}

void CWMarkLinkFromToReg::AddFontName(const char* face, uint32_t fontType) {
  if (!face || !(fontType & TRUETYPE_FONTTYPE) || m_nFontNames >= kMaxFontNames) return;
  CopyBounded(m_aFontNames[m_nFontNames], sizeof(m_aFontNames[0]), face);
  ++m_nFontNames;
}

void CWMarkLinkFromToReg::CollectFontNames() {
  m_nFontNames = 0;
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  for (uint8_t charset : {FaceOf(GetLanguage()).charset, static_cast<uint8_t>(ANSI_CHARSET)}) {
    LOGFONTW font = {};
    font.lfCharSet = charset;
    EnumFontFamiliesExW(dc, &font, EnumFaceProc, reinterpret_cast<LPARAM>(this), 0);
  }
  ReleaseDC(nullptr, dc);
}

bool CWMarkLinkFromToReg::HasFontName(const char* face, size_t capacity) const {
  const char* end = std::find(face, face + capacity, '\0');
  if (end == face + capacity) return false;  // no terminator: no installed face
  for (int i = 0; i < m_nFontNames; ++i)
    if (std::strcmp(m_aFontNames[i], face) == 0) return true;
  return false;
}

void CWMarkLinkFromToReg::ReplaceFace(WatermarkRecord* record) {
  CopyBounded(record->szFace, sizeof(record->szFace), FaceOf(GetLanguage()).face);
}

void CWMarkLinkFromToReg::NormalizeColors() {
  WCHAR names[kColorRows][kColorNameLength] = {};
  for (int i = 0; i < kColorRows; ++i) {
    m_pPrinterData->LoadString(kColorTable[i].id, names[i], kColorNameLength, nullptr, false);
    names[i][kColorNameLength - 1] = 0;
  }
  const bool color = IsColorOutput();
  const COLORREF defaultColor = color ? kBlack : kGrey;
  const uint32_t defaultId = color ? kColorBlackId : kColorGreyId;
  const WCHAR* defaultName = names[color ? 0 : 15];

  if (!m_pHead) return;
  for (WatermarkListNode* node = m_pHead->next; node; node = node->next) {
    WatermarkRecord& r = node->record;
    int row = 0;
    while (row < kColorRows && kColorTable[row].color != r.crColor) ++row;
    const bool chromatic = row >= kFirstChromatic && row <= kLastChromatic;
    if (!color && (row == kColorRows || chromatic)) {
      r.crColor = defaultColor;
      r.dwColorId = defaultId;
    }
    WCHAR name[kColorNameLength] = {};
    if (m_pPrinterData->LoadString(r.dwColorId, name, kColorNameLength, nullptr, false) > 0 && name[0]) {
      CopyWide(r.szColorName, kColorNameLength, name);
      continue;
    }
    int match = 0;
    while (match < kColorRows && !SameWide(names[match], r.szColorName, kColorNameLength))
      ++match;
    if (match < kColorRows) {
      r.dwColorId = kColorTable[match].id;
    } else {
      r.crColor = defaultColor;
      r.dwColorId = defaultId;
      CopyWide(r.szColorName, kColorNameLength, defaultName);
    }
  }
}

void CWMarkLinkFromToReg::ApplyColorMode() {
  if (!(ModelFlags(modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) || !m_pHead) return;
  const bool color = IsColorOutput();
  for (WatermarkListNode* node = m_pHead->next; node; node = node->next) {
    WatermarkRecord& r = node->record;
    if (color && r.dwColorId >= 1900 && r.dwColorId <= 1909) {
      r.dwColorId = kColorBlackId;
      r.crColor = kBlack;
      m_pPrinterData->LoadString(kColorBlackId, r.szColorName, kColorNameLength, nullptr, false);
    } else if (!color && r.dwColorId >= 1870 && r.dwColorId <= 1878) {
      r.dwColorId = kColorGreyId;
      r.crColor = kGrey;
      m_pPrinterData->LoadString(kColorGreyId, r.szColorName, kColorNameLength, nullptr, false);
    }
    r.szColorName[kColorNameLength - 1] = 0;
  }
}
