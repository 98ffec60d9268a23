// Font download and text operators of the stream writer: font names, the bookkeeping of the
// fonts and characters already in the printer (the font cache of the CBasePrinter part), font
// header and character download, font selection with its cache, symbol sets and Text.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "PclXLFormat.h"
#include "PclXLStream.h"
#include "printerdata/ApiDeviceFonts.h"
#include "umcore/ApiObjFont.h"

using namespace pclxl;

void CPclXLStream::GetFontName(const CFontCacheEntry* entry, char name[kFontNameBytes]) const {
  name[0] = 0;
  if (!entry) return;
  if (entry->IsDeviceFont() && entry->fontNumber != 0) {
    const char* device = m_deviceFonts ? m_deviceFonts->GetDeviceName(static_cast<uint32_t>(entry->fontNumber - 1))
                                       : nullptr;
    if (device) {
      size_t n = strnlen(device, kFontNameBytes - 1);
      std::memcpy(name, device, n);
      // A printer's resident fonts are named in a field of 16 characters, the style at its end
      // ("Courier       Bd"); a shorter name is that field's start, padded with spaces.
      for (; n < kResidentFontNameBytes; ++n) name[n] = ' ';
      name[n] = 0;
    }
    return;
  }
  std::snprintf(name, kFontNameBytes, "%X", entry->GetDownloadId());
}

void CPclXLStream::WriteFontNameAttr(const CFontCacheEntry* entry) {
  char name[kFontNameBytes];
  GetFontName(entry, name);
  WriteUByteArray(static_cast<uint16_t>(std::strlen(name)), reinterpret_cast<const uint8_t*>(name));
  PutAttrId(kFontName);
}

int CPclXLStream::SetFontKind(CApiObjFont* font, bool bitmap) {
  FontInfo* info = font ? font->GetFontInfo() : nullptr;
  if (!info) return 0;
  if (bitmap)
    info->flags = (info->flags | kFontInfoBitmapDownload) & ~uint32_t{kFontInfoOutlineDownload};
  else
    info->flags = (info->flags | kFontInfoOutlineDownload) & ~uint32_t{kFontInfoBitmapDownload};
  return 1;
}

int CPclXLStream::IsFontHeaderSent(CApiObjFont* font) {
  CFontCacheEntry* e = FindOrAddFont(font);
  return e && e->downloadState != CFontCacheEntry::kHeaderPending ? 2 : 0;
}

int CPclXLStream::ReserveFontMemory(uint32_t bytes) { return ReserveMemory(bytes); }

int CPclXLStream::FilterUnsentChars(CApiObjFont* font, uint16_t* text) {
  if (!text) return 0;
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e || e->IsDeviceFont()) {
    text[0] = 0;
    return 0;
  }
  size_t n = 0;
  while (text[n]) ++n;
  if (n == 0 && (e->flags & CFontCacheEntry::kGlyphIndexCodes)) n = 1;
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    uint16_t c = text[i];
    if (e->IsGlyphDownloaded(c)) continue;
    if (std::find(text, text + kept, c) != text + kept) continue;
    text[kept++] = c;
  }
  text[kept] = 0;
  return static_cast<int>(kept);
}

int CPclXLStream::FilterUnsentCodes(CApiObjFont* font, uint16_t count, uint16_t* codes) {
  if (!codes) return 0;
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e || e->IsDeviceFont()) {
    if (count) codes[0] = 0;
    return 0;
  }
  uint16_t kept = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t c = codes[i];
    if (c == 0 || e->IsGlyphDownloaded(c)) continue;
    if (std::find(codes, codes + kept, c) != codes + kept) continue;
    codes[kept++] = c;
  }
  if (kept < count) codes[kept] = 0;
  return kept;
}

int CPclXLStream::IsCharSent(uint16_t code) const {
  return downloadFont ? downloadFont->IsGlyphDownloaded(code) : 0;
}

uint16_t CPclXLStream::GetSymbolSet(uint16_t charset) {
  switch (charset) {
    case 2: return 621;
    case 128: return 619;
    case 134: return 611;
    case 162: return 308;
    case 178: return 2;
    case 238: return 293;
    default: return 629;
  }
}

int CPclXLStream::WriteBeginFontHeader(CApiObjFont* font) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e) return 0;
  if (e->downloadState != CFontCacheEntry::kHeaderPending) return 2;
  SetDownloadFont(e);
  Begin();
  WriteFontNameAttr(e);
  WriteUByteAttr(kFontFormat, 0);
  Op(kBeginFontHeader);
  return 1;
}

int CPclXLStream::WriteReadFontHeader(uint32_t length, const void* data) {
  AddFontBytes(static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)));
  auto* p = static_cast<const uint8_t*>(data);
  while (length > 0) {
    uint32_t n = std::min(length, kFontHeaderBlock);
    Begin();
    WriteUInt16Attr(kFontHeaderLength, static_cast<uint16_t>(n));
    OpWithData(kReadFontHeader, n, p);
    p += n;
    length -= n;
  }
  return 1;
}

int CPclXLStream::EndDownloadBracket(uint8_t op) {
  if (downloadFont) downloadFont->downloadState = CFontCacheEntry::kDownloaded;
  SetDownloadFont(nullptr);
  Begin();
  Op(op);
  return 1;
}

int CPclXLStream::WriteEndFontHeader() { return EndDownloadBracket(kEndFontHeader); }

int CPclXLStream::WriteBeginChar(CApiObjFont* font) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e) return 0;
  SetDownloadFont(e);
  Begin();
  WriteFontNameAttr(e);
  Op(kBeginChar);
  return 1;
}

int CPclXLStream::WriteReadChar(uint16_t code, size_t size, const void* data) {
  // CharDataSize is 16 bits: larger glyph data cannot be named and is not sent at all.
  if (size > 0xFFFF) return 0;
  Begin();
  WriteUInt16Attr(kCharCode, code);
  WriteUInt16Attr(kCharDataSize, static_cast<uint16_t>(size));
  OpWithData(kReadChar, static_cast<uint32_t>(size), data);
  if (downloadFont && downloadFont->MarkGlyphDownloaded(code, static_cast<int32_t>(size)))
    AddToMemoryTotal(static_cast<uint32_t>(size));
  return 1;
}

int CPclXLStream::WriteEndChar() { return EndDownloadBracket(kEndChar); }

int CPclXLStream::WriteRemoveFont(const CFontCacheEntry* entry) {
  if (!entry || entry->IsDeviceFont()) return 1;
  Begin();
  WriteFontNameAttr(entry);
  Op(kRemoveFont);
  return 1;
}

int CPclXLStream::WriteSetFont(CApiObjFont* font, float size, uint16_t symbolSet) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e) return 0;
  if (SelectFont(e) == 2) {
    if (size != m_charSize) {
      m_charSize = size;
      if (size == kUnsetFloat) return 1;
    } else if (int32_t{symbolSet} != m_symbolSet) {
      m_symbolSet = symbolSet;
    } else {
      return 1;
    }
  }
  m_charSize = size;
  m_symbolSet = symbolSet;
  Begin();
  WriteFontNameAttr(e);
  WriteReal32Attr(kCharSize, size);
  WriteUInt16Attr(kSymbolSet, symbolSet);
  Op(kSetFont);
  return 1;
}

int CPclXLStream::WriteSetFontIntSize(CApiObjFont* font, uint16_t size, uint16_t symbolSet) {
  return WriteSetFont(font, static_cast<float>(size), symbolSet);
}

void CPclXLStream::WriteTextRun(uint16_t count, uint16_t* codes, int16_t* xSpacing, int16_t* ySpacing) {
  Begin();
  WriteCodeArrayAttr(kTextData, count, codes);
  if (xSpacing) WriteSpacingAttr(kXSpacingData, count, xSpacing);
  if (ySpacing) WriteSpacingAttr(kYSpacingData, count, ySpacing);
  Op(kText);
}

int CPclXLStream::WriteText(size_t count, uint16_t* codes, int16_t* xSpacing, int16_t* ySpacing) {
  if (!codes) return 0;
  size_t total = count;
  uint16_t* c = codes;
  int16_t* xs = xSpacing;
  int16_t* ys = ySpacing;
  auto advance = [&](size_t n) {
    c += n;
    if (xs) xs += n;
    if (ys) ys += n;
    count -= n;
  };
  // TextData's count is 16 bits: a longer run goes as several Text operators.
  while (count > 0xFFFF) {
    WriteTextRun(0xFFFF, c, xs, ys);
    advance(0xFFFF);
  }
  bool wide = false;
  for (size_t i = 0; i < count; ++i)
    if (c[i] > 255) wide = true;
  if (wide)
    while (count >= 16 && count <= 31) {
      WriteTextRun(15, c, xs, ys);
      advance(15);
    }
  if (count > 0 || total == 0) WriteTextRun(static_cast<uint16_t>(count), c, xs, ys);

  if (xSpacing && m_curX != kUnsetPoint)
    for (size_t i = 0; i < total; ++i) m_curX += xSpacing[i];
  if (ySpacing && m_curY != kUnsetPoint)
    for (size_t i = 0; i < total; ++i) m_curY += ySpacing[i];
  return 1;
}
