// Text objects of CPdfPageLevel: BT/ET, the font selection with one CFont per font-cache id,
// the used-code sets, the text matrix and the glyph and literal text operators. Also the font
// identity of the printer resource cache (HashFont, IsSameFont) and its other slots, which
// PDF output does not use.
#include <cstdint>
#include <new>
#include <string>

#include "PdfFont.h"
#include "PdfPageTree.h"
#include "PdfPrinter.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"
#include "pdlkit/FontCacheKey.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjFont.h"

namespace {

constexpr uint32_t kFlagDevice = kFontInfoDevice;
constexpr uint32_t kFlagGlyphIndex = kFontInfoGlyphIndexText;
constexpr uint32_t kFlagItalic = kFontInfoItalic;
constexpr uint32_t kFlagBold = kFontInfoSimulatedBold;
constexpr uint32_t kFlagSimulatedItalic = kFontInfoSimulatedItalic;
constexpr uint32_t kFlagBitmapDownload = kFontInfoBitmapDownload;
constexpr uint32_t kFlagSimpleFont = 1u << 19;

// The code page of the simple fonts' WinAnsiEncoding.
constexpr uint32_t kWinAnsiCodePage = 1252;

// The standard font that stands in for a device font: the fixed-pitch, serif or sans-serif
// family of the reader's standard fonts by the font's pitch, family and face name, in its
// weight and slant.
const char* StandardFontFor(const FontInfo* info) {
  static const char* const kNames[3][4] = {
      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
      {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}};
  std::u16string face = info->faceName ? std::u16string(info->faceName) : std::u16string();
  for (char16_t& c : face)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  const auto has = [&face](const char16_t* part) { return face.find(part) != std::u16string::npos; };
  const uint32_t pitch = info->pitchAndFamily & 0x3, family = info->pitchAndFamily & 0xF0;
  size_t kind = 2;
  if (pitch == FIXED_PITCH || family == FF_MODERN || has(u"courier") || has(u"mono") || has(u"gothic") || face.empty())
    kind = 0;
  else if (family == FF_ROMAN || has(u"times") || has(u"roman") || has(u"serif"))
    kind = 1;
  if (has(u"sans")) kind = pitch == FIXED_PITCH ? 0 : 2;
  const bool bold = info->weight >= FW_SEMIBOLD || has(u"bold");
  const bool italic = (info->flags & kFlagItalic) || has(u"italic") || has(u"oblique");
  return kNames[kind][(bold ? 1 : 0) + (italic ? 2 : 0)];
}

bool SameName(const WCHAR* a, const WCHAR* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  return std::u16string_view(reinterpret_cast<const char16_t*>(a)) ==
         std::u16string_view(reinterpret_cast<const char16_t*>(b));
}

}  // namespace

int CPdfPageLevel::BeginText() {
  if (!m_page) return 0;
  PdfGraphicsState& state = State();
  if (state.flags & PdfGraphicsState::kTextOpen) return 1;
  m_page->AppendText("BT\n");
  state.flags |= PdfGraphicsState::kTextOpen;
  return 0;
}

int CPdfPageLevel::EndText() {
  if (!m_page || m_states.empty()) return 1;
  PdfGraphicsState& state = State();
  if (!(state.flags & PdfGraphicsState::kTextOpen)) return 1;
  m_page->AppendText("ET\n");
  state.flags &= ~PdfGraphicsState::kTextOpen;
  state.fontId = -1;
  return 0;
}

CFont* CPdfPageLevel::CurrentFont() const {
  const CFontCacheEntry* entry = GetSelectedFont();
  if (!entry || entry->GetDownloadId() >= m_fonts.size()) return nullptr;
  return m_fonts[entry->GetDownloadId()].get();
}

CFont* CPdfPageLevel::SelectFont(CApiObjFont* font) {
  const FontInfo* info = font ? font->GetFontInfo() : nullptr;
  if (!m_page || !info) return nullptr;
  CFontCacheEntry* entry = FindOrAddFont(font);
  if (!entry) return nullptr;
  const uint32_t id = entry->GetDownloadId();
  if (id > m_fonts.size()) return nullptr;  // an earlier font of the document could not be made
  if (id == m_fonts.size()) {
    std::unique_ptr<CFont> made(new (std::nothrow) CFont());
    if (!made) return nullptr;
    made->SetWriter(Writer());
    made->SetVersion(Settings().version);
    made->SetCacheEntry(entry);
    made->SetResourceNumber(static_cast<int32_t>(id + 1));
    // A device font has no program the document could carry: a standard font of the reader
    // of its pitch, family and style stands in for it, so that its text is kept.
    if (entry->IsDeviceFont()) {
      made->SetObjectNumber(NextObjectNumber());
      made->UseStandardFont(StandardFontFor(info));
    } else {
      made->SetObjectNumber(NextObjectNumber());
      made->SetDescriptorNumber(NextObjectNumber());
      made->LoadFontInfo(info);
      if (made->IsComposite()) {
        made->SetCidFontNumber(NextObjectNumber());
        made->SetToUnicodeNumber(NextObjectNumber());
      }
    }
    try {
      m_fonts.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
      FailDocument("CPdfPrinter::SelectFont", "out of memory for the font list");
      return nullptr;
    }
  }
  CFont* pdfFont = m_fonts[id].get();
  pdfFont->SetFontManager(font->GetFontManager());

  PdfGraphicsState& state = State();
  // The entry is also named as the one being downloaded, which keeps the cache from evicting
  // it: the CFont holds the entry until the end of the document.
  if (static_cast<int32_t>(id) == state.fontId) return pdfFont;
  CBasePrinter::SelectFont(entry);
  SetDownloadFont(entry);
  state.fontId = static_cast<int32_t>(id);
  PdfTextPiece select;
  m_page->Append(select.Add("/TT").Int(id + 1).Add(" 1 Tf\r\n"));
  m_page->AddResource(id + 1, pdfFont->GetObjectNumber(), kPdfResourceFont, kProcSetText);
  return pdfFont;
}

void CPdfPageLevel::AddGlyphs(const WCHAR* codes, int32_t count) {
  CFontCacheEntry* entry = GetSelectedFont();
  if (count < 0 || !codes || !entry) return;
  CFont* pdfFont = entry->IsDeviceFont() ? nullptr : CurrentFont();
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t code = codes[i];
    if (!entry->IsGlyphDownloaded(code)) entry->MarkGlyphDownloaded(code, 0);
    if (pdfFont) pdfFont->AddGlyph(code);
  }
}

void CPdfPageLevel::SetTextMatrix(const float m[6]) {
  if (!m_page || !m) return;
  PdfGraphicsState& state = State();
  PdfTextPiece line;
  for (int i = 0; i < 6; ++i) {
    state.textMatrix[i] = m[i];
    line.Three(m[i]).Add(' ');
  }
  m_page->Append(line.Add("Tm\n"));
}

void CPdfPageLevel::SetTextRenderMode(uint32_t mode) {
  if (!m_page || State().textRenderMode == mode) return;
  State().textRenderMode = mode;
  PdfTextPiece line;
  m_page->Append(line.Int(mode).Add(" Tr\n"));
}

void CPdfPageLevel::ShowGlyphs(const uint16_t* codes, const PdfPoint* positions, uint32_t count) {
  // Without a font selected in the text object a "Tj" would be an error in the content.
  if (!m_page || !codes || !positions || State().fontId < 0) return;
  const float* m = State().textMatrix;
  const double det = static_cast<double>(m[0]) * m[3] - static_cast<double>(m[1]) * m[2];
  for (uint32_t i = 0; i < count; ++i) {
    PdfTextPiece glyph;
    if (i > 0) {
      const double dx = static_cast<double>(positions[i].x) - positions[i - 1].x;
      const double dy = static_cast<double>(positions[i].y) - positions[i - 1].y;
      glyph.Three(static_cast<float>((dx * m[3] - dy * m[2]) / det)).Add(' ');
      glyph.Three(static_cast<float>((dy * m[0] - dx * m[1]) / det)).Add(" Td ");
    }
    m_page->Append(glyph.Add('<').Hex(codes[i], 4).Add(">Tj\n"));
  }
}

void CPdfPageLevel::ShowSimpleGlyphs(const WCHAR* text, const PdfPoint* positions, uint32_t count) {
  if (!m_page || !text || !positions || State().fontId < 0) return;
  const float* m = State().textMatrix;
  const double det = static_cast<double>(m[0]) * m[3] - static_cast<double>(m[1]) * m[2];
  if (det == 0) return;
  for (uint32_t i = 0; i < count; ++i) {
    PdfTextPiece glyph;
    if (i > 0) {
      const double dx = static_cast<double>(positions[i].x) - positions[i - 1].x;
      const double dy = static_cast<double>(positions[i].y) - positions[i - 1].y;
      glyph.Three(static_cast<float>((dx * m[3] - dy * m[2]) / det)).Add(' ');
      glyph.Three(static_cast<float>((dy * m[0] - dx * m[1]) / det)).Add(" Td ");
    }
    char converted[4] = {'?'};
    if (text[i] <= 0xFF)
      converted[0] = static_cast<char>(text[i]);
    else if (WideToCodePage(kWinAnsiCodePage, text + i, 1, converted, sizeof converted) != 1)
      converted[0] = '?';
    m_page->Append(glyph.Add('<').Hex(static_cast<uint8_t>(converted[0]), 2).Add(">Tj\n"));
  }
}

// The text goes out as one literal string whatever its length, in the code page of the simple
// font's WinAnsiEncoding: the drawing operations send only texts whose units lie in 32-255,
// which are the font's codes themselves.
void CPdfPageLevel::ShowText(const WCHAR* text, uint32_t count) {
  if (!m_page || !text || count == 0 || State().fontId < 0) return;
  std::string bytes;
  try {
    bytes.resize(count);
  } catch (const std::bad_alloc&) {
    // The text would be missing from the page: the document fails instead.
    FailDocument("CPdfPrinter::ShowText", "out of memory for the text's bytes");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    char converted[4] = {'?'};
    if (text[i] <= 0xFF)
      converted[0] = static_cast<char>(text[i]);
    else if (WideToCodePage(kWinAnsiCodePage, text + i, 1, converted, sizeof converted) != 1)
      converted[0] = '?';
    bytes[i] = converted[0];
  }
  m_page->WriteLiteral(bytes.data(), count);
  m_page->AppendText("Tj\n");
}

const char* CPdfPageLevel::GetFontStyleName() const {
  const CFont* font = CurrentFont();
  return font ? font->GetFontFacts().styleName : nullptr;
}

uint32_t CPdfPageLevel::HashFont(CApiObjFont* font) {
  const FontInfo* info = font ? font->GetFontInfo() : nullptr;
  // A device font stands in for a standard font at its own size.
  return info ? pdlkit::FontCacheKey(*info, {.deviceFontBySize = true}) : 0;
}

// Font realisation bits and the cache entry bits the cache copied them to.
int CPdfPageLevel::IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) {
  const FontInfo* info = font ? font->GetFontInfo() : nullptr;
  if (!cached || !info || cached->GetHash() != hash) return 0;
  const bool device = (info->flags & kFlagDevice) != 0;
  if (device != cached->IsDeviceFont()) return 0;
  if (device)
    return cached->fontNumber == static_cast<int32_t>(info->deviceFace) && cached->escapement == info->escapement;
  constexpr struct {
    uint32_t realisation;
    uint32_t entry;
  } kCompared[] = {{kFlagBitmapDownload, CFontCacheEntry::kModuleFlag1},
                   {kFlagGlyphIndex, CFontCacheEntry::kGlyphIndexCodes},
                   {kFlagSimpleFont, CFontCacheEntry::kModuleFlag8},
                   {kFlagBold, CFontCacheEntry::kBold},
                   {kFlagSimulatedItalic, CFontCacheEntry::kModuleFlag6}};
  for (const auto& c : kCompared)
    if (((info->flags & c.realisation) != 0) != ((cached->flags & c.entry) != 0)) return 0;
  const bool italic = (info->flags & (kFlagSimulatedItalic | kFlagItalic)) != 0;
  const bool cachedItalic = (cached->flags & (CFontCacheEntry::kModuleFlag6 | CFontCacheEntry::kItalic)) != 0;
  if (italic != cachedItalic) return 0;
  if (!SameName(info->familyName, cached->GetFamilyName()) || !SameName(info->styleName, cached->GetStyleName()))
    return 0;
  // An outline font is written once at unit size: its size and any rotation are the text
  // matrix of each run, so text at another size or angle uses the same font and subset. Only
  // a font downloaded as bitmaps is made for one size.
  if (!(info->flags & kFlagBitmapDownload)) return 1;
  return cached->size == info->pointSize ? 1 : 0;
}

int CPdfPageLevel::IsSamePattern(const CPatternCacheEntry*, const CPatternCacheEntry*) { return 0; }

void CPdfPageLevel::ReleaseFont(CFontCacheEntry*) {}

uint32_t CPdfPageLevel::HashPattern(const CPatternCacheEntry*) { return 0; }

int CPdfPageLevel::TouchPattern(CPatternCacheEntry*) { return 0; }
