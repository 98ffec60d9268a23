// The glyph programs of the ZPDL generator: Type 1 charstrings from glyph outlines, bitmap
// glyphs and TrueType glyph data, handed to the resource cache that writes the font programs.
//
// Outlines and glyph data come from the font services and are outside data: every record of a
// native outline is checked against the bytes the call returned before it is read, and a
// malformed outline adds no glyph.
#include "PSFont.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ZpdlFontFlags.h"
#include "ZpdlPrinter.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

using namespace zpdlfont;

static_assert(CPSFont::kCharstringKey == CZpdlPrinter::kCharstringKey);

namespace {

constexpr uint32_t kGdiError = 0xFFFFFFFFu;
constexpr uint32_t kMinType42Buffer = 2560;
// The outline buffer an outline download starts with: the native outline of a Latin glyph
// takes a few hundred bytes, of most east-Asian glyphs a few thousand.
constexpr uint32_t kOutlineBuffer = 8192;
// Composite glyphs nest: components deeper than this are not followed.
constexpr int kMaxComponentDepth = 8;

const char kBadMatrix[] = "JACKPOT!!! Matrix Inversion";

// The run's characters (or the given codes), zero-terminated.
std::vector<WCHAR> RunText(const TextOutOp* op, const WCHAR* codes) {
  std::vector<WCHAR> text;
  if (codes) {
    for (size_t i = 0; codes[i]; ++i) text.push_back(codes[i]);
  } else if (op->text) {
    text.assign(op->text, op->text + op->textLength);
  }
  text.push_back(0);
  return text;
}

// Writes a diagnostic of the glyph builder as a comment line, so that the printer reads past it
// also inside an encrypted font section.
void Diagnose(CZpdlPrinter* cache, const char* text) {
  cache->Flush();
  cache->PutName(std::string("%") + text);
  cache->Flush();
}

// The device em size the font's transform gives over the em size of the GDI font the glyphs
// come from (the rendering library may make that font at its em in font units): glyphs taken
// from it are scaled by this to the device size.
double GlyphScale(const FontInfo& f) {
  if (f.height <= 0 || f.emHeight <= 0) return 1;
  const double em = std::hypot(static_cast<double>(f.transform[2]), static_cast<double>(f.transform[3])) * f.emHeight;
  const double s = em / f.height;
  return (std::isfinite(s) && s > 0 && std::fabs(s - 1) > 0.001) ? s : 1;
}

FIXED ToFixed(double v) {
  const double whole = std::floor(v);
  FIXED f;
  f.value = static_cast<SHORT>(whole);
  f.fract = static_cast<WORD>((v - whole) * 65536);
  return f;
}

}  // namespace

bool CPSFont::HasWideCharacters(const WCHAR* text) {
  for (; text && *text; ++text)
    if (*text > 255) return true;
  return false;
}

bool CPSFont::UsesType42(const CApiObjFont* font, const Settings& settings) {
  const FontInfo* f = const_cast<CApiObjFont*>(font)->GetFontInfo();
  if (!f || !(f->flags & kFontInfoTrueType)) return false;
  if (f->charset == SHIFTJIS_CHARSET || f->charset == kGb2312 || f->charset == kBig5) return false;
  return (settings.trueTypeOption & 0x101) != 0;
}

int CPSFont::DownloadTextGlyphs(CZpdlPrinter* cache, const TextOutOp* op, bool outline, const WCHAR* codes,
                                const Settings& settings) {
  if (!cache || !op || !op->font || !op->font->GetFontInfo()) return 1;
  if (!outline) return DownloadBitmapGlyphs(cache, op, codes);
  if (UsesType42(op->font, settings)) return DownloadType42Glyphs(cache, op, codes);
  return DownloadOutlineGlyphs(cache, op, codes);
}

bool CPSFont::SendPfbSegments(CZpdlPrinter* out, const uint8_t* data, size_t length) {
  if (!out || !data) return false;
  constexpr size_t kBufferSize = 2048;
  constexpr uint8_t kSegmentMark = 128;
  constexpr uint8_t kText = 1, kBinary = 2, kEnd = 3;
  constexpr size_t kHexBytesPerLine = 32;
  static const char kHex[] = "0123456789ABCDEF";
  std::string buffer;
  buffer.reserve(kBufferSize);
  auto put = [&](char c) {
    buffer += c;
    if (buffer.size() == kBufferSize) {
      out->WriteRaw(buffer);
      buffer.clear();
    }
  };
  out->Flush();
  size_t at = 0;
  for (;;) {
    if (length - at < 2 || data[at] != kSegmentMark) return false;
    const uint8_t type = data[at + 1];
    if (type == kEnd) {
      out->WriteRaw(buffer);
      return true;
    }
    if ((type != kText && type != kBinary) || length - at < 6) return false;
    const uint32_t n = uint32_t{data[at + 2]} | uint32_t{data[at + 3]} << 8 | uint32_t{data[at + 4]} << 16 |
                       uint32_t{data[at + 5]} << 24;
    at += 6;
    if (n > length - at) return false;
    const uint8_t* segment = data + at;
    if (type == kText) {
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t c = segment[i];
        const uint8_t before = i > 0 ? segment[i - 1] : 0;
        if ((c == '\n' && before == '\r') || (c == '\r' && before == '\n')) continue;
        put(c == '\r' ? '\n' : static_cast<char>(c));
      }
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        put(kHex[segment[i] >> 4]);
        put(kHex[segment[i] & 15]);
        if ((i + 1) % kHexBytesPerLine == 0) put('\n');
      }
      put('\n');
    }
    at += n;
  }
}

// --- Bitmap glyphs ------------------------------------------------------------------------

int CPSFont::DownloadBitmapGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes) {
  CApiObjFont* font = op->font;
  std::vector<WCHAR> text = RunText(op, codes);
  cache->SetDownloadForm(font, CZpdlPrinter::kFormType3, op->foregroundMix == CZpdlPrinter::kPlugInTextMix);
  if (cache->FilterNewGlyphs(font, text.data(), false, 0) == 0) return 1;
  CApiFontManager* fm = font->GetFontManager();
  const FontInfo& f = *font->GetFontInfo();
  // Bitmaps at the device size.
  const double scale = GlyphScale(f);
  const MAT2 scaled{ToFixed(scale), ToFixed(0), ToFixed(0), ToFixed(scale)};
  cache->BeginDownload(font, false);
  std::vector<uint8_t> buffer;
  const uint32_t format = GGO_BITMAP | ((f.flags & kFontInfoGlyphIndexText) ? GGO_GLYPH_INDEX : 0);
  for (size_t i = 0; text[i]; ++i) {
    GLYPHMETRICS gm{};
    auto glyph = [&](void* out, uint32_t size) -> uint32_t {
      if (!fm) return kGdiError;
      if (scale == 1) return fm->GetGlyph(text[i], out, size, &gm, static_cast<int32_t>(format));
      return fm->GetGlyphTransformed(text[i], out, size, &gm, &scaled, static_cast<int32_t>(format));
    };
    const uint32_t need = glyph(nullptr, 0);
    uint32_t got = kGdiError;
    if (!(f.flags & kFontInfoGlyphIndexText)) cache->SetGlyphText(text[i]);
    if (need != kGdiError && need > 0) {
      buffer.assign(need, 0);
      got = glyph(buffer.data(), need);
    }
    if (got == kGdiError || got == 0) {
      const int16_t zero[9] = {};
      // An empty glyph (a space) still has its advance.
      int16_t values[9] = {};
      if (need == 0) values[0] = gm.gmCellIncX;
      cache->AddType3Glyph(text[i], need == 0 ? values : zero, 0, nullptr, 0);
      continue;
    }
    // Rows from their 4-byte padding to whole bytes, only those the call returned.
    const uint32_t width = gm.gmBlackBoxX, height = gm.gmBlackBoxY;
    const uint32_t stride = (width + 31) / 32 * 4, rowBytes = (width + 7) / 8;
    if (width == 0 || height == 0 || uint64_t{stride} * height > got) {
      const int16_t zero[9] = {};
      cache->AddType3Glyph(text[i], zero, 0, nullptr, 0);
      continue;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height);
    for (uint32_t y = 0; y < height; ++y) std::memcpy(&rows[y * rowBytes], &buffer[y * stride], rowBytes);
    const int16_t ox = static_cast<int16_t>(gm.gmptGlyphOrigin.x), oy = static_cast<int16_t>(gm.gmptGlyphOrigin.y);
    const int16_t values[9] = {gm.gmCellIncX,
                               ox,
                               static_cast<int16_t>(-oy),
                               static_cast<int16_t>(ox + static_cast<int16_t>(width)),
                               static_cast<int16_t>(static_cast<int16_t>(height) - oy),
                               static_cast<int16_t>(width),
                               static_cast<int16_t>(height),
                               static_cast<int16_t>(-ox),
                               oy};
    cache->AddType3Glyph(text[i], values, static_cast<uint32_t>(rows.size()), rows.data(), rowBytes);
  }
  cache->EndDownload();
  return 1;
}

// --- Type 1 ----------------------------------------------------------------------------------
// The charstring encoder is in PSFontCharstring.cpp.

bool CPSFont::InvertMatrix(const float* s, float* out) {
  const double a = s[0], b = s[1], c = s[2], d = s[3], tx = s[4], ty = s[5];
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) {
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(out, identity, sizeof identity);
    return false;
  }
  const double v[6] = {d / det, b / det, c / det, a / det, (c * ty - d * tx) / det, (a * ty - b * tx) / det};
  for (int i = 0; i < 6; ++i) out[i] = static_cast<float>(v[i]);
  return true;
}

MAT2 CPSFont::MatrixToMat2(const float* m) {
  auto fixed = [](float value) {
    double whole = std::trunc(static_cast<double>(value));
    if (value < 0) whole -= 1;
    FIXED f;
    f.value = static_cast<SHORT>(whole);
    f.fract = static_cast<WORD>((static_cast<double>(value) - whole) * 65535);
    return f;
  };
  return MAT2{fixed(m[0]), fixed(m[1]), fixed(m[2]), fixed(m[3])};
}

int CPSFont::DownloadOutlineGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes) {
  CApiObjFont* font = op->font;
  std::vector<WCHAR> text = RunText(op, codes);
  const bool positioned = op->positions != nullptr;
  if (!positioned)
    for (WCHAR& c : text) c = c == 0x80 ? 0x20AC : c == 0x95 ? 0x2022 : c;
  cache->SetDownloadForm(font, CZpdlPrinter::kFormType1, op->foregroundMix == CZpdlPrinter::kPlugInTextMix);
  int count = static_cast<int>(text.size() - 1);
  if (positioned) count = cache->FilterNewGlyphs(font, text.data(), false, count);
  if (count == 0) return 1;
  const FontInfo& f = *font->GetFontInfo();
  const float e = f.emHeight > 0 ? static_cast<float>(f.emHeight) : 1.0f;
  const float fontMatrix[6] = {1 / e, 0, 0, -1 / e, 0, 0};
  // Outlines in font units: the GDI font's glyphs taken back through the font's transform, or,
  // for a GDI font that is not turned, only scaled from its em size to the font's.
  float inverse[6];
  if (!InvertMatrix(f.transform, inverse)) Diagnose(cache, kBadMatrix);
  const double scale = GlyphScale(f);
  if (f.escapement == 0 && f.height > 0) {
    const float s = static_cast<float>(e / f.height);
    const float straight[6] = {s, 0, 0, s, 0, 0};
    std::memcpy(inverse, straight, sizeof inverse);
  } else {
    for (int k = 0; k < 4; ++k) inverse[k] = static_cast<float>(inverse[k] * scale);
  }
  const MAT2 mat = MatrixToMat2(inverse);
  CApiFontManager* fm = font->GetFontManager();
  if (!fm) return 1;
  const uint32_t format = GGO_NATIVE | ((f.flags & kFontInfoGlyphIndexText) ? GGO_GLYPH_INDEX : 0);
  cache->BeginDownload(font, false);
  // A TrueType glyph's outline is read straight into a buffer the run's glyphs share: the font
  // services build the whole outline also when only its size is asked, so one call that fits
  // halves the work. A glyph that does not fit is refused as by GetGlyphOutline and is then
  // asked its size and read again. Other fonts may answer a short buffer with part of a
  // glyph: they are always asked the size first.
  const bool readAtOnce = (f.flags & kFontInfoTrueType) != 0;
  std::vector<uint8_t> buffer(readAtOnce ? kOutlineBuffer : 0);
  for (int i = 0; i < count; ++i) {
    GLYPHMETRICS gm{};
    uint32_t got = kGdiError;
    if (readAtOnce)
      got = fm->GetGlyphTransformed(text[i], buffer.data(), static_cast<uint32_t>(buffer.size()), &gm, &mat,
                                    static_cast<int32_t>(format));
    if (got == kGdiError) {
      gm = GLYPHMETRICS{};
      const uint32_t need = fm->GetGlyphTransformed(text[i], nullptr, 0, &gm, &mat, static_cast<int32_t>(format));
      got = need;
      if (need != kGdiError && need > 0) {
        if (buffer.size() < need) buffer.resize(need);
        got = fm->GetGlyphTransformed(text[i], buffer.data(), need, &gm, &mat, static_cast<int32_t>(format));
      }
    }
    if (!(f.flags & kFontInfoGlyphIndexText)) cache->SetGlyphText(text[i]);
    if (got == kGdiError) {
      cache->AddType1Glyph(text[i], fontMatrix, 0, nullptr);
      continue;
    }
    const char* diagnostic = nullptr;
    const std::vector<uint8_t> charstring = BuildPlainType1Charstring(gm, buffer.data(), got, &diagnostic);
    if (diagnostic) Diagnose(cache, diagnostic);
    if (charstring.empty()) {
      cache->SetGlyphText(0);
      continue;
    }
    cache->AddType1Glyph(text[i], fontMatrix, static_cast<uint32_t>(charstring.size()), charstring.data());
  }
  cache->EndDownload();
  return 1;
}

// --- Type 42 --------------------------------------------------------------------------------

void CPSFont::AddType42Glyph(CZpdlPrinter* cache, CApiObjFont* font, uint16_t glyph, std::vector<uint8_t>& buffer,
                             int tables, int depth) {
  CApiFontManager* fm = font->GetFontManager();
  const uint32_t need = fm ? fm->GetGlyphDataByIndex(glyph, nullptr) : kGdiError;
  uint32_t got = kGdiError;
  if (need != kGdiError && need > 0) {
    if (buffer.size() < need) buffer.resize(need);
    got = fm->GetGlyphDataByIndex(glyph, buffer.data());
  }
  if (need == 0) got = 0;
  std::vector<uint16_t> components;
  cache->AddType42Chars(glyph, got == kGdiError ? 0 : got, buffer.data(), font, tables, &components);
  if (depth >= kMaxComponentDepth) return;
  for (uint16_t c : components) {
    uint8_t subfont = 0, code = 0;
    CFontCacheEntry* e = cache->GetDownloadFont();
    if (!e || cache->FindSentGlyph(e, c, &subfont, &code)) continue;
    AddType42Glyph(cache, font, c, buffer, tables, depth + 1);
  }
}

int CPSFont::DownloadType42Glyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes) {
  CApiObjFont* font = op->font;
  std::vector<WCHAR> text = RunText(op, codes);
  const bool positioned = op->positions != nullptr;
  if (!positioned)
    for (WCHAR& c : text) c = c == 0x80 ? 0x20AC : c == 0x95 ? 0x2022 : c;
  cache->SetDownloadForm(font, CZpdlPrinter::kFormType42, op->foregroundMix == CZpdlPrinter::kPlugInTextMix);
  CApiFontManager* fm = font->GetFontManager();
  if (!fm) return 1;
  const FontInfo& f = *font->GetFontInfo();
  // The character of each glyph, for the text that can be read out of the page.
  std::map<uint16_t, WCHAR> characters;
  if (!(f.flags & kFontInfoGlyphIndexText))
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      const uint16_t g = fm->GetGlyphIndex(text[i]);
      characters.emplace(g, text[i]);
      text[i] = g;
    }
  // Glyph index 0 (missing characters) is a real glyph here: the text is counted, not ended.
  int count = static_cast<int>(text.size() - 1);
  if (positioned) count = cache->FilterNewGlyphs(font, text.data(), false, count);
  if (count == 0) return 1;
  const std::vector<WCHAR> glyphs(text.begin(), text.begin() + count);
  std::vector<uint8_t> buffer(kMinType42Buffer);
  cache->BeginDownload(font, false);
  const int tables = cache->Type42StringCount(font, nullptr);
  for (WCHAR g : glyphs) {
    uint8_t subfont = 0, code = 0;
    CFontCacheEntry* e = cache->GetDownloadFont();
    if (e && cache->FindSentGlyph(e, g, &subfont, &code)) continue;
    const auto known = characters.find(g);
    cache->SetGlyphText(known != characters.end() && g != 0 ? known->second : 0);
    AddType42Glyph(cache, font, g, buffer, tables, 0);
  }
  cache->EndDownload();
  return 1;
}
