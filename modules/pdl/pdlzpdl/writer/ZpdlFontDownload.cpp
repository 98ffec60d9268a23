// Font download of the ZPDL writer: the names of downloaded fonts and their subfonts, the
// choice of the glyphs a run still needs, and the Type 3 (bitmap) and Type 1 (eexec-encrypted
// charstring) glyph definitions with the base procset's FD/BC/AC/ND/EC operators. A font is
// sent as subfonts of at most 255 codes; the cache hands out the codes.
#include <charconv>
#include <cstring>
#include <string>

#include "ZpdlFontFlags.h"
#include "ZpdlPrinter.h"
#include "jobcontrol/CacheEntries.h"
#include "umcore/ApiObjFont.h"

using namespace zpdlfont;

namespace {

constexpr uint32_t kDownloadReserve = 20000;
constexpr char kUpperHex[] = "0123456789ABCDEF";
// ASCII85 lines and the largest piece of one ASCII85 string.
constexpr size_t kAscii85Line = 78;
constexpr uint32_t kAscii85Piece = 65535;

bool IsNameByte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '@';
}

// The name in the code page, at most `room` bytes.
std::string Narrow(const WCHAR* text, uint32_t codePage, size_t room) {
  if (!text || room == 0) return {};
  char out[kMaxNameBytes + 8] = {};
  const int n = WideToCodePage(codePage, text, -1, out, static_cast<int32_t>(room < sizeof out ? room : sizeof out));
  std::string name(out, n > 0 ? static_cast<size_t>(n) : 0);
  while (!name.empty() && name.back() == 0) name.pop_back();
  return name;
}

// The ASCII85 text of the bytes, as PostScript's ASCII85Decode reads it, with its delimiters,
// in lines of 78 characters.
std::string Ascii85(const uint8_t* data, size_t n) {
  std::string text = "<~";
  size_t column = 2;
  auto put = [&](char c) {
    text += c;
    if (++column == kAscii85Line) {
      text += '\n';
      column = 0;
    }
  };
  for (size_t i = 0; i < n; i += 4) {
    const size_t k = n - i < 4 ? n - i : 4;
    uint32_t v = 0;
    for (size_t j = 0; j < 4; ++j) v = v << 8 | (j < k ? data[i + j] : 0);
    if (k == 4 && v == 0) {
      put('z');
      continue;
    }
    char digits[5];
    for (int j = 4; j >= 0; --j) {
      digits[j] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    for (size_t j = 0; j < k + 1; ++j) put(digits[j]);
  }
  text += "~>";
  return text;
}

}  // namespace

std::string CZpdlPrinter::MakeFontName(const CFontCacheEntry* e) const {
  const uint32_t codePage = GetFontCodePage(e);
  std::string name = Narrow(e->GetFamilyName(), codePage, kMaxNameBytes);
  if (name.size() < kMaxNameBytes) {
    name += '.';
    name += Narrow(e->GetStyleName(), codePage, kMaxNameBytes - name.size());
  }
  for (char& c : name)
    if (!IsNameByte(static_cast<uint8_t>(c))) c = static_cast<char>(64 + static_cast<uint8_t>(c) % 27);
  name += (e->flags & kEntrySimulatedBold) ? ".Bold" : ".Reg";
  name += (e->flags & (kEntrySimulatedItalic | kEntryItalic)) ? ".Italic" : ".Reg";
  name += (e->flags & CFontCacheEntry::kGlyphIndexCodes) ? ".1" : ".0";
  if (e->flags & kEntryType3) {
    if (e->flags & kEntryPlugInText)
      name += ".WM";
    else
      name += "." + std::to_string(e->GetDownloadId());
  }
  return name;
}

std::string CZpdlPrinter::MakeSubfontName(const CFontCacheEntry* e, int subfont) const {
  return MakeFontName(e) + "." + std::to_string(subfont);
}

int CZpdlPrinter::SetDownloadForm(CApiObjFont* font, int form, bool plugIn) {
  FontInfo* info = font ? font->GetFontInfo() : nullptr;
  if (!info) return 1;
  info->flags &= ~uint32_t{kFontInfoBitmapDownload | kFontInfoOutlineDownload | kFontInfoPlugInText};
  if (form == kFormType3) info->flags |= kFontInfoBitmapDownload;
  if (form == kFormType1) info->flags |= kFontInfoOutlineDownload;
  if (plugIn) info->flags |= kFontInfoPlugInText;
  return 1;
}

int CZpdlPrinter::FilterNewGlyphs(CApiObjFont* font, WCHAR* text, bool whole, int count) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e || !text) return 0;
  (void)whole;  // whole-font downloads keep their own names; the entry is not marked here
  if (e->IsDeviceFont()) {
    text[0] = 0;
    return 0;
  }
  int n = count;
  if (n <= 0) {
    n = 0;
    while (text[n]) ++n;
    // Glyph 0 of a glyph-index font is a real glyph: an empty run looks at it.
    if (n == 0 && (e->flags & CFontCacheEntry::kGlyphIndexCodes)) n = 1;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const WCHAR c = text[i];
    uint8_t subfont = 0, code = 0;
    if (FindSentGlyph(e, c, &subfont, &code)) continue;
    bool earlier = false;
    for (int j = 0; j < kept && !earlier; ++j) earlier = text[j] == c;
    if (!earlier) text[kept++] = c;
  }
  text[kept] = 0;
  if (kept == 0 && e->GetSubfont() == 0 && e->GetLastCode() == 0) {
    // A font that has never been sent is given one glyph, so that its definition exists.
    text[0] = u'e';
    text[1] = 0;
    return 1;
  }
  return kept;
}

int CZpdlPrinter::BeginDownload(CApiObjFont* font, bool whole) {
  (void)whole;
  ReserveMemory(kDownloadReserve);
  CFontCacheEntry* e = FindOrAddFont(font);
  SetDownloadFont(e);
  m_openSubfont = -1;
  if (!e) return 1;
  e->flags |= CFontCacheEntry::kDownloading;
  if (e->flags & kEntryType1) BeginEexec();
  return 1;
}

namespace {

// The common start of every glyph: its code, and the subfont it goes to opened (defined first
// when new). Answers false when the cache cannot give the glyph a code.
struct GlyphPlace {
  uint8_t subfont = 0;
  uint8_t code = 0;
};

}  // namespace

void CZpdlPrinter::WriteGlyphText(const char* op, int code, const std::string* font) {
  const WCHAR c = m_glyphText;
  m_glyphText = 0;
  if (c == 0) return;
  // "code <XXXX> [/font ]op", written once for every glyph a download sends.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  std::string line(digits, end);
  const char hex[] = {' ', '<', kUpperHex[(c >> 12) & 15], kUpperHex[(c >> 8) & 15], kUpperHex[(c >> 4) & 15],
                      kUpperHex[c & 15], '>', ' '};
  line.append(hex, sizeof hex);
  if (font) {
    line += '/';
    line += *font;
    line += ' ';
  }
  line += op;
  PutName(line);
  Flush();
}

int CZpdlPrinter::AddType3Glyph(uint16_t glyph, const int16_t* values, uint32_t length, const uint8_t* rows,
                                uint32_t rowBytes) {
  CFontCacheEntry* e = GetDownloadFont();
  if (!e) return 1;
  GlyphPlace at;
  if (!MarkGlyphSent(e, glyph, static_cast<int32_t>(length) + kGlyphOverhead, &at.subfont, &at.code)) return 1;
  AddToMemoryTotal(length + kGlyphOverhead);
  if (m_openSubfont != at.subfont) {
    if (m_openSubfont >= 0) {
      PutName("EC3");
      Flush();
    }
    const std::string name = MakeSubfontName(e, at.subfont);
    if (at.code == 1) {
      PutName("/" + name);
      PutName("FD3");
      Flush();
      AddFontBytes(kSubfontBytes);
    }
    PutName("/" + name);
    PutName("BC3");
    Flush();
    m_openSubfont = at.subfont;
  }
  if ((length == 0 || !rows) && values && values[0] != 0 && m_glyphText) {
    // A blank glyph with an advance (a space) keeps its advance and its text: a glyph that
    // draws nothing.
    PutText("[");
    PutInt(values[0]);
    for (int i = 1; i < 9; ++i) PutInt(0);
    PutText("]");
    m_separator = 1;
    PutInt(at.code);
    PutName("AC3");
    Flush();
    WriteGlyphText("U3", at.code, nullptr);
    return 1;
  }
  if (length == 0 || !rows || !values) {
    PutInt(at.code);
    PutName("ND3");
    Flush();
    m_glyphText = 0;
    return 1;
  }
  PutText("[");
  for (int i = 0; i < 9; ++i) PutInt(values[i]);
  Flush();
  // Pieces of whole rows, each one delimited ASCII85 string.
  uint32_t piece = length;
  if (piece > kAscii85Piece && rowBytes > 0) piece = kAscii85Piece / rowBytes * rowBytes;
  if (piece == 0) piece = length;
  for (uint32_t done = 0; done < length; done += piece) {
    const uint32_t n = length - done < piece ? length - done : piece;
    const std::string text = Ascii85(rows + done, n) + "\n";
    WriteRaw(text);
  }
  PutText("]");
  m_separator = 1;
  PutInt(at.code);
  PutName("AC3");
  Flush();
  WriteGlyphText("U3", at.code, nullptr);
  return 1;
}

int CZpdlPrinter::AddType1Glyph(uint16_t glyph, const float* matrix, uint32_t length, const uint8_t* charstring) {
  CFontCacheEntry* e = GetDownloadFont();
  if (!e) return 1;
  GlyphPlace at;
  if (!MarkGlyphSent(e, glyph, static_cast<int32_t>(length) + kGlyphOverhead, &at.subfont, &at.code)) return 1;
  AddToMemoryTotal(length + kGlyphOverhead);
  if (m_openSubfont != at.subfont) {
    if (m_openSubfont >= 0) {
      PutName("EC1");
      Flush();
    }
    const std::string name = MakeSubfontName(e, at.subfont);
    if (at.code == 1) {
      PutRealArray(6, matrix);
      PutName("/" + name);
      PutName("FD1");
      Flush();
      AddFontBytes(kSubfontBytes);
    }
    PutName("/" + name);
    PutName("BC1");
    Flush();
    m_openSubfont = at.subfont;
  }
  if (length == 0 || !charstring) {
    PutInt(at.code);
    PutName("ND1");
    Flush();
    m_glyphText = 0;
    return 1;
  }
  PutInt(static_cast<int32_t>(length));
  PutInt(at.code);
  PutName("AC1");
  Flush();
  // The charstring follows the line end that ends AC1's line: readstring takes it whole.
  if (m_eexec) {
    EmitEncrypted(charstring, length, true);
  } else {
    std::vector<uint8_t> encrypted(charstring, charstring + length);
    EncryptCharstring(encrypted.data(), encrypted.size());
    Emit(encrypted.data(), encrypted.size());
  }
  WriteGlyphText("U1", at.code, nullptr);
  return 1;
}

int CZpdlPrinter::EndDownload() {
  CFontCacheEntry* e = GetDownloadFont();
  if (e) {
    if (e->flags & kEntryType3) {
      if (m_openSubfont >= 0) PutName("EC3");
      Flush();
    } else if (e->flags & kEntryType1) {
      if (m_openSubfont >= 0) PutName("EC1");
      Flush();
      if (m_eexec) EndEexec();
    }
    e->downloadState = CFontCacheEntry::kDownloaded;
    e->flags &= ~uint32_t{CFontCacheEntry::kDownloading};
  }
  Flush();
  m_openSubfont = -1;
  SetDownloadFont(nullptr);
  return 1;
}
