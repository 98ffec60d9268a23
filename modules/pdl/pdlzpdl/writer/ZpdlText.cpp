// Text of the ZPDL writer: a glyph run shown with its positions (show, xshow, yshow or xyshow
// over a hexadecimal string), in a printer-resident font (its bytes in the font's code page)
// or in a downloaded font (the codes its subfonts gave the glyphs, one string per subfont),
// the font selection with its matrix, and the Latin reencoding of resident fonts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ZpdlFontFlags.h"
#include "ZpdlPrinter.h"
#include "jobcontrol/CacheEntries.h"
#include "printerdata/ApiDeviceFonts.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

using namespace zpdlfont;

namespace {

constexpr int32_t kReencoded = 1;
constexpr float kItalicShear = 0.3f;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsHalfWidthKatakana(WCHAR c) { return c >= 0xFF62 && c <= 0xFF9E; }

// The resident font's PostScript name in the code page, at most 80 bytes.
std::string PostScriptName(CApiDeviceFonts* fonts, int32_t number, uint32_t codePage) {
  if (!fonts || number <= 0) return {};
  const auto* wide = reinterpret_cast<const WCHAR*>(fonts->GetBlock36(static_cast<uint32_t>(number - 1)));
  if (!wide) return {};
  char out[kMaxNameBytes] = {};
  const int n = WideToCodePage(codePage, wide, -1, out, sizeof out);
  std::string name(out, n > 0 ? static_cast<size_t>(n) : 0);
  while (!name.empty() && name.back() == 0) name.pop_back();
  return name;
}

}  // namespace

void CZpdlPrinter::ForgetFont() {
  selectedFont = nullptr;
  lastHitFont = nullptr;
  for (float& f : m_fontMatrix) f = -3.4e38f;
}

// "<codes>" and the show operator over the piece's own advances, each on its line.
void CZpdlPrinter::ShowPiece(const std::vector<uint8_t>& bytes, const int32_t* dx, const int32_t* dy, size_t n) {
  std::string hex = "<";
  for (uint8_t b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  hex += ">";
  PutName(hex);
  Flush();
  bool anyX = false, anyY = false;
  for (size_t i = 0; i < n; ++i) {
    anyX = anyX || dx[i] != 0;
    anyY = anyY || dy[i] != 0;
  }
  auto array = [&](bool both, const int32_t* values) {
    PutText("[");
    m_separator = 0;
    for (size_t i = 0; i < n; ++i) {
      PutInt(values ? values[i] : dx[i]);
      if (both) PutInt(dy[i]);
      if (m_cursor > kFlushColumn) {
        Flush();
        m_separator = 0;
      }
    }
    PutText("]");
    m_separator = 1;
  };
  if (n > 1 && anyX) {
    array(anyY, dx);
    PutName(anyY ? "xyshow" : "xshow");
  } else if (n > 1 && anyY) {
    array(false, dy);
    PutName("yshow");
  } else {
    PutOperator(kShow);
  }
  Flush();
}

int CZpdlPrinter::WriteGlyphRun(const TextOutOp* op, int, const float* matrixIn, bool deviceItalic) {
  if (!op || !op->font || !op->text) return 1;
  FontInfo* f = op->font->GetFontInfo();
  if (!f) return 1;
  const uint32_t count = op->textLength;
  if (count == 0) return 1;

  // Advances: to the next glyph's origin, 0 for the last. They are taken between positions
  // limited as the run's start is, so each fits, and so does any sum of consecutive ones.
  std::vector<WCHAR> chars(op->text, op->text + count);
  std::vector<int32_t> dx(count, 0), dy(count, 0);
  const uint32_t positions = op->positions ? op->glyphCount : 0;
  for (uint32_t i = 0; i + 1 < count && i + 1 < positions; ++i) {
    dx[i] = LimitCoordinate(op->positions[i + 1].x) - LimitCoordinate(op->positions[i].x);
    dy[i] = LimitCoordinate(op->positions[i + 1].y) - LimitCoordinate(op->positions[i].y);
  }
  if (op->foregroundMix == kPlugInTextMix) {
    // Spaces of plug-in text are not drawn: their advances move the next kept glyph.
    std::vector<WCHAR> keptChars;
    std::vector<int32_t> keptX, keptY;
    int32_t leadX = 0, leadY = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (chars[i] != u' ') {
        keptChars.push_back(chars[i]);
        keptX.push_back(dx[i]);
        keptY.push_back(dy[i]);
      } else if (keptChars.empty()) {
        leadX += dx[i];
        leadY += dy[i];
      } else {
        keptX.back() += dx[i];
        keptY.back() += dy[i];
      }
    }
    if (keptChars.empty()) return 1;
    if (keptChars.size() < count && chars[count - 1] == u' ') keptX.back() = keptY.back() = 0;
    if (leadX || leadY) {
      char line[48];
      std::snprintf(line, sizeof line, "%d %d rmoveto", leadX, leadY);
      PutName(line);
      Flush();
    }
    chars.swap(keptChars);
    dx.swap(keptX);
    dy.swap(keptY);
  }
  const size_t n = chars.size();

  CFontCacheEntry* entry = FindOrAddFont(op->font);
  if (!entry) return 1;
  float m[6];
  std::memcpy(m, matrixIn, sizeof m);

  if (f->flags & kFontInfoDevice) {
    const bool simulatedItalic = (f->flags & kFontInfoSimulatedItalic) != 0;
    if (simulatedItalic && !deviceItalic) {
      m[2] += kItalicShear * m[0];
      m[3] += kItalicShear * m[1];
    }
    const int32_t h = f->height;
    const WCHAR* face = f->faceName;
    if (!face && m_deviceFonts && f->deviceFace) face = m_deviceFonts->GetFaceName(f->deviceFace - 1);
    const bool vertical = f->charset == SHIFTJIS_CHARSET && face && face[0] == u'@';
    const WCHAR first = chars[0];
    const bool narrowFirst = first < 0x80 || IsHalfWidthKatakana(first);
    if (f->charset == SHIFTJIS_CHARSET) {
      const float a = f->transform[0], b = f->transform[1], c = f->transform[2], d = f->transform[3];
      const float e = static_cast<float>(f->emHeight);
      if (vertical && !narrowFirst) {
        const float v[6] = {b * e, a * e, -d * e, c * e, static_cast<float>(h / 2), 0};
        std::memcpy(m, v, sizeof m);
      } else {
        const float v[6] = {a * e, b * e, -c * e, -d * e, 0, 0};
        std::memcpy(m, v, sizeof m);
      }
      if (simulatedItalic && vertical) {
        if (!narrowFirst)
          m[1] = kItalicShear * m[0];
        else
          m[3] = kItalicShear * m[2];
      }
    }
    const bool changed = SelectFont(entry) != 2;
    const bool newMatrix = SetFontMatrix(m);
    if (changed || newMatrix) {
      if (vertical && !narrowFirst) {
        if (simulatedItalic) m[5] += 0.16f * static_cast<float>(h);
      } else if (vertical) {
        const int32_t w = f->averageWidth;
        m[4] = static_cast<float>(h);
        m[5] = static_cast<float>(w / 2);
        if (simulatedItalic) {
          if (first < 0x80)
            m[5] = static_cast<float>(w);
          else
            m[5] += static_cast<float>(w / 2);
        }
      }
      WriteFontSelection(entry, 0, 6, m);
    }
    std::vector<uint8_t> bytes(n * 2 + 2);
    const int k = WideToCodePage(GetEntryCodePage(entry), chars.data(), static_cast<int32_t>(n),
                                 reinterpret_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    bytes.resize(k > 0 ? static_cast<size_t>(k) : 0);
    if (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    // The show operators take one value a character, whatever bytes it takes (a double-byte
    // printer font is a composite font).
    ShowPiece(bytes, dx.data(), dy.data(), n);
    return 1;
  }

  // A downloaded font: the codes of its subfonts.
  const bool changed = SelectFont(entry) != 2;
  const bool newMatrix = SetFontMatrix(m);
  int shown = (changed || newMatrix) ? -1 : entry->moduleState1;
  if (!(entry->flags & (kEntryType1 | kEntryType3))) {
    CApiFontManager* fm = op->font->GetFontManager();
    if (!(f->flags & kFontInfoGlyphIndexText))
      for (WCHAR& c : chars) c = fm ? fm->GetGlyphIndex(c) : 0;
  }
  std::vector<uint8_t> subfonts(n), codes(n);
  for (size_t i = 0; i < n; ++i) FindSentGlyph(entry, chars[i], &subfonts[i], &codes[i]);
  size_t begin = 0;
  while (begin < n) {
    size_t end = begin + 1;
    while (end < n && subfonts[end] == subfonts[begin]) ++end;
    if (subfonts[begin] != shown) {
      WriteFontSelection(entry, subfonts[begin], 6, m);
      shown = subfonts[begin];
    }
    // The last glyph of a piece keeps its advance: the next piece starts where it ends.
    std::vector<uint8_t> bytes(codes.begin() + static_cast<ptrdiff_t>(begin), codes.begin() + static_cast<ptrdiff_t>(end));
    ShowPiece(bytes, dx.data() + begin, dy.data() + begin, end - begin);
    begin = end;
  }
  entry->moduleState1 = shown;
  if (n > 1 || codes[0] != 0) m_x = m_y = kUnknownPoint;
  return 1;
}

int CZpdlPrinter::WriteFontSelection(CFontCacheEntry* entry, int subfont, int, const float* matrix) {
  if (!entry) return 1;
  PutText("[");
  m_separator = 0;
  for (int i = 0; i < 6; ++i) PutInt(static_cast<int32_t>(matrix[i]));
  PutText("]");
  m_separator = 0;
  std::string name;
  if (entry->IsDeviceFont()) {
    name = PostScriptName(m_deviceFonts, entry->fontNumber,
                          entry->charset == kSymbolCharset ? 1252 : GetEntryCodePage(entry));
    if (entry->moduleState2 == kReencoded) name += "_";
  } else {
    name = MakeSubfontName(entry, subfont);
  }
  PutName("/" + name);
  PutName("SF3");
  Flush();
  return 1;
}

int CZpdlPrinter::ReencodeFont(CApiObjFont* font) {
  const FontInfo* f = font ? font->GetFontInfo() : nullptr;
  if (!f || !(f->flags & kFontInfoDevice) || f->deviceFace == 0 || f->charset == SHIFTJIS_CHARSET) return 1;
  CFontCacheEntry* entry = FindOrAddFont(font);
  if (!entry || entry->moduleState2 == kReencoded) return 1;
  const std::string name = PostScriptName(m_deviceFonts, entry->fontNumber,
                                          entry->charset == kSymbolCharset ? 1252 : GetEntryCodePage(entry));
  if (name.empty() || name == "Symbol" || name == "Symbol-Set-SWA") return 1;
  PutName("LATENC");
  PutName("/" + name + "_");
  PutName("/" + name);
  PutName("reencode");
  Flush();
  entry->moduleState2 = kReencoded;
  return 1;
}
