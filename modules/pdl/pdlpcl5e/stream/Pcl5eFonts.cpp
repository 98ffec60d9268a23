// Font selection, soft-font download commands and text strings of the writer.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Pcl5eStream.h"
#include "printerdata/ApiDeviceFonts.h"
#include "umcore/ApiObjFont.h"

namespace {

constexpr uint16_t FontGroup(char a, char b = 0) { return CPcl5eStream::Group(a, b); }
constexpr uint16_t FontMnemonic(const char (&m)[3]) { return CPcl5eStream::Mnemonic(m); }

constexpr uint8_t kCharsetArabic = 178;
constexpr uint8_t kFixedPitchFamily = 0x31;
constexpr uint16_t kNoCharacter = 0xFFFF;
constexpr uint8_t kEtx = 3;
// The device-font index of the printer's pass-through font, never written as labels.
constexpr int32_t kPassThroughFontIndex = 81;
// A string up to this many characters is encoded in a buffer on the stack.
constexpr size_t kLocalCharacters = 62;

const FontInfo* Description(CApiObjFont* font) { return font ? font->GetFontInfo() : nullptr; }

int AbsTenths(int32_t escapement) { return std::abs(escapement / 10); }

// The encoded bytes of a string: on the stack for short strings, else allocated for the call.
class TextBuffer {
 public:
  explicit TextBuffer(size_t characters) {
    if (characters > kLocalCharacters) {
      m_heap.reset(new (std::nothrow) uint8_t[2 * characters]);
      m_bytes = m_heap.get();
    }
  }
  uint8_t* Data() { return m_bytes; }

 private:
  uint8_t m_local[2 * kLocalCharacters + 4] = {};
  std::unique_ptr<uint8_t[]> m_heap;
  uint8_t* m_bytes = m_local;
};

// The first byte value not in the text, trying 3 to 255, then 1 and 2; 3 when all occur.
uint8_t ChooseTerminator(const bool used[256]) {
  for (int b = 3; b < 256; ++b)
    if (!used[b]) return static_cast<uint8_t>(b);
  for (int b = 1; b < 3; ++b)
    if (!used[b]) return static_cast<uint8_t>(b);
  return kEtx;
}

}  // namespace

// --- Download bookkeeping -------------------------------------------------------------------

uint32_t CPcl5eStream::GetFontDownloadId(const CFontCacheEntry* entry) {
  return entry ? entry->GetDownloadId() + kSoftFontIdBase : kSoftFontIdBase;
}

int CPcl5eStream::SetFontDownloadFormat(CApiObjFont* font, bool bitmap) {
  FontInfo* d = font ? font->GetFontInfo() : nullptr;
  if (!d) return 1;
  if (bitmap) d->flags = (d->flags | kFontInfoBitmapDownload) & ~uint32_t{kFontInfoOutlineDownload};
  else d->flags = (d->flags | kFontInfoOutlineDownload) & ~uint32_t{kFontInfoBitmapDownload};
  return 1;
}

int CPcl5eStream::IsFontDownloaded(CApiObjFont* font) {
  CFontCacheEntry* entry = FindOrAddFont(font);
  return entry && entry->downloadState == CFontCacheEntry::kDownloaded ? 2 : 0;
}

int CPcl5eStream::ReserveFontMemory(uint32_t bytes) {
  ReserveMemory(bytes);
  return 1;
}

int CPcl5eStream::WriteFontHeader(CApiObjFont* font, uint32_t headerSize) {
  CFontCacheEntry* entry = FindOrAddFont(font);
  if (!entry) return 2;
  if (entry->downloadState == CFontCacheEntry::kDownloaded) return 2;
  SetDownloadFont(entry);
  Command(FontGroup('*', 'c'), GetFontDownloadId(entry), 'D');
  Command(FontGroup(')', 's'), headerSize, 'W');
  ClosePending();
  return 1;
}

int CPcl5eStream::WriteFontData(uint32_t length, const void* bytes) {
  AddFontBytes(static_cast<int32_t>(length));
  WriteRaw(bytes, length);
  return 1;
}

int CPcl5eStream::EndFontDownload() {
  if (CFontCacheEntry* entry = GetDownloadFont()) entry->downloadState = CFontCacheEntry::kDownloaded;
  SetDownloadFont(nullptr);
  return 1;
}

int CPcl5eStream::SelectFontById(CApiObjFont* font) {
  CFontCacheEntry* entry = FindOrAddFont(font);
  if (!entry) return 1;
  SetDownloadFont(entry);
  Command(FontGroup('*', 'c'), GetFontDownloadId(entry), 'D');
  Command(FontGroup('('), GetFontDownloadId(entry), 'X');
  return 1;
}

int CPcl5eStream::FilterCharactersToDownload(CApiObjFont* font, uint16_t* text) {
  if (!text) return 0;
  CFontCacheEntry* entry = FindOrAddFont(font);
  if (!entry || entry->IsDeviceFont()) {
    text[0] = 0;
    return 0;
  }
  size_t length = 0;
  while (text[length]) ++length;
  const bool rawCodes = (entry->flags & CFontCacheEntry::kGlyphIndexCodes) != 0;
  if (length == 0 && rawCodes) length = 1;  // the empty text of a raw-code font is character 0
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint16_t c = text[i];
    uint8_t subfont = 0, code = 0;
    if (FindSentGlyph(entry, c, &subfont, &code)) continue;
    bool seen = false;
    for (size_t k = 0; k < kept && !seen; ++k) seen = text[k] == c;
    if (!seen) text[kept++] = c;
  }
  text[kept] = 0;
  return static_cast<int>(kept);
}

int CPcl5eStream::IsCharacterDownloaded(uint16_t character) {
  CFontCacheEntry* entry = GetDownloadFont();
  if (!entry) return 0;
  uint8_t subfont = 0, code = 0;
  return FindSentGlyph(entry, character, &subfont, &code);
}

int CPcl5eStream::WriteCharacter(uint16_t character, uint16_t size, const void* bytes, bool continuation) {
  CFontCacheEntry* entry = GetDownloadFont();
  uint32_t written = kNoCharacter;
  if (character != kNoCharacter) {
    if (entry) {
      uint8_t subfont = 0, code = 0;
      const int marked = continuation ? MarkGlyphSentAtCurrentCode(entry, character, size, &subfont, &code)
                                      : MarkGlyphSent(entry, character, size, &subfont, &code);
      if (marked && !entry->IsDeviceFont()) AddToMemoryTotal(size);
    }
    uint8_t encoded[2] = {};
    const int n = entry ? EncodeGlyphCode(entry, character, encoded) : 0;
    written = n == 1 ? encoded[0] : n == 2 ? uint32_t{encoded[0]} * 256 + encoded[1] : character;
  }
  Command(FontGroup('*', 'c'), written, 'E');
  Command(FontGroup('(', 's'), size, 'W');
  ClosePending();
  WriteRaw(bytes, size);
  return 1;
}

int CPcl5eStream::SetFontControl(const CFontCacheEntry* entry) {
  Command(FontGroup('*', 'c'), GetFontDownloadId(entry), 'D');
  Command(FontGroup('*', 'c'), 2, 'F');
  return 1;
}

int CPcl5eStream::SelectFontByAttributes(CApiObjFont* font, uint16_t height, uint16_t symbolSet, uint16_t style,
                                         int16_t weight) {
  CFontCacheEntry* entry = FindOrAddFont(font);
  const FontInfo* d = Description(font);
  if (!entry || !d) return 1;
  const bool heightChanged = ChangedFloat(kFontHeight, static_cast<float>(height));
  const bool escapementChanged = Changed(kEscapement, d->escapement);
  const bool styleChanged = Changed(kStyle, style);
  const bool weightChanged = Changed(kStrokeWeight, weight);
  if (SelectFont(entry) == 2 && !heightChanged && !escapementChanged && !styleChanged && !weightChanged) return 2;

  const bool device = (d->flags & kFontInfoDevice) != 0;
  const bool shiftJis = d->charset == SHIFTJIS_CHARSET;
  const double pitch = height <= 1 ? 140.0 : 140.0 / height;
  if (!(d->flags & kFontInfoBitmapDownload) || (m_trueTypeOption == 3 && shiftJis)) {
    if (shiftJis && (device || m_trueTypeOption == 3)) {
      Command(FontGroup('(', 's'), 0, 'P');
      Command(FontGroup('(', 's'), height, 'V');
    } else {
      Command(FontGroup('(', 's'), d->pitchAndFamily == kFixedPitchFamily ? 0 : 1, 'P');
      if (device && d->pitchAndFamily == kFixedPitchFamily) CommandNumber(FontGroup('(', 's'), static_cast<float>(pitch), 'H');
      else Command(FontGroup('(', 's'), height, 'V');
    }
    Command(FontGroup('(', 's'), style, 'S');
    // The stroke weight is signed: a light face is "-3".
    Command(FontGroup('(', 's'), weight, 'B');
  }
  SetTextParsing(d);
  SetSymbolSet(d->charset == kCharsetArabic ? 2 : symbolSet);
  if (!device || d->deviceFace == 0) {
    Command(FontGroup('('), GetFontDownloadId(entry), 'X');
    return 1;
  }
  const uint16_t typeface =
      m_deviceFonts && m_deviceFonts->GetFontCount() ? m_deviceFonts->GetValue44(d->deviceFace - 1) : 0;
  Command(FontGroup('(', 's'), typeface, 'T');
  if (d->escapement != 0 && !(AbsTenths(d->escapement) == 90 && shiftJis)) {
    int64_t list[14];
    int n = 0;
    list[n++] = 1, list[n++] = symbolSet;
    if (d->pitchAndFamily == kFixedPitchFamily) {
      list[n++] = 2, list[n++] = 0, list[n++] = 3, list[n++] = static_cast<int64_t>(static_cast<float>(pitch));
    } else {
      list[n++] = 2, list[n++] = 1, list[n++] = 4, list[n++] = height;
    }
    list[n++] = 5, list[n++] = (d->flags & (kFontInfoSimulatedItalic | kFontInfoItalic)) ? 1 : 0;
    list[n++] = 6, list[n++] = ((d->flags & kFontInfoSimulatedBold) || d->weight > 400) ? 3 : 0;
    list[n++] = 7, list[n++] = typeface;
    WriteHpglMnemonic(FontMnemonic("SD"));
    for (int i = 0; i < n; ++i) HpglInt(list[i]);
    WriteHpglMnemonic(FontMnemonic("DI"));
    // The direction's run and rise: the escapement's cosine and sine, y growing downwards.
    const double radians = d->escapement * 3.14159265358979323846 / 1800.0;
    HpglFloat(static_cast<float>(std::cos(radians)));
    HpglFloat(static_cast<float>(-std::sin(radians)));
  }
  return 1;
}

// --- Text -----------------------------------------------------------------------------------

int CPcl5eStream::EncodeCharacter(uint16_t character, uint8_t out[2]) {
  CFontCacheEntry* entry = GetSelectedFont();
  return entry ? EncodeGlyphCode(entry, character, out) : 0;
}

void CPcl5eStream::SetLabelTerminator(uint8_t terminator) {
  if (terminator == m_labelTerminator) return;
  WriteHpglMnemonic(FontMnemonic("DT"));
  PutByte(terminator);
  // Ended by ";" like a command without parameters: "DT" 4 ";LB".
  m_hpglCommandState = 1;
  m_labelTerminator = terminator;
}

void CPcl5eStream::WriteLabel(const uint8_t* bytes, size_t length, uint8_t terminator) {
  WriteHpglMnemonic(FontMnemonic("LB"));
  Flush();
  WriteRaw(bytes, length);
  PutByte(terminator);
  // The label is ended by its terminator; like a command without parameters it takes the ";"
  // before the next mnemonic or the return to PCL.
  m_hpglCommandState = 1;
}

int CPcl5eStream::WriteText(uint16_t count, const uint16_t* characters) {
  if (!characters) count = 0;
  TextBuffer buffer(count);
  uint8_t* bytes = buffer.Data();
  if (!bytes) return 1;
  size_t n = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t code[2];
    const int k = EncodeCharacter(characters[i], code);
    if (k == 1 || k == 2) {
      std::memcpy(bytes + n, code, static_cast<size_t>(k));
      n += static_cast<size_t>(k);
    } else {
      bytes[n++] = static_cast<uint8_t>(characters[i] >> 8);
      bytes[n++] = static_cast<uint8_t>(characters[i]);
    }
  }
  const CFontCacheEntry* font = GetSelectedFont();
  const bool label = font && font->IsDeviceFont() && font->fontNumber != 0 &&
                     font->fontNumber != kPassThroughFontIndex && font->escapement != 0;
  if (label) {
    bool used[256] = {};
    for (size_t i = 0; i < n; ++i) used[bytes[i]] = true;
    const uint8_t terminator = ChooseTerminator(used);
    SetLabelTerminator(terminator);
    WriteLabel(bytes, n, terminator);
    CloseHpglCommand();
  } else {
    LeaveHpgl2();
    ClosePending();
    WriteRaw(bytes, n);
  }
  PenPositionUnset();
  return 1;
}

int CPcl5eStream::WriteGlyphRun(uint16_t count, const uint16_t* characters, const int32_t* positions) {
  if (!characters || !positions) count = 0;
  const CFontCacheEntry* font = GetSelectedFont();
  const bool device = font && font->IsDeviceFont();
  const bool shiftJisDevice = device && font->charset == SHIFTJIS_CHARSET;
  const WCHAR* face = shiftJisDevice && m_deviceFonts && font->fontNumber > 0
                          ? m_deviceFonts->GetFaceName(static_cast<uint32_t>(font->fontNumber - 1))
                          : nullptr;
  const bool vertical = face && face[0] == u'@';
  const int tenths = font ? AbsTenths(font->escapement) : 0;
  bool label = device && font->fontNumber != 0 && font->fontNumber != kPassThroughFontIndex && font->escapement != 0;
  if (shiftJisDevice && (tenths == 90 || tenths == 180 || vertical)) label = false;

  if (label) {
    ResetInputWindow();
    SelectFillFromPattern();
    // One terminator for the whole run, chosen so that no character's code contains it.
    std::vector<uint8_t> codes(2u * count);
    std::vector<uint8_t> lengths(count);
    bool used[256] = {};
    for (uint16_t i = 0; i < count; ++i) {
      const int k = EncodeCharacter(characters[i], &codes[2u * i]);
      lengths[i] = static_cast<uint8_t>(k == 1 || k == 2 ? k : 0);
      for (int b = 0; b < lengths[i]; ++b) used[codes[2u * i + static_cast<size_t>(b)]] = true;
    }
    const uint8_t terminator = ChooseTerminator(used);
    if (count) SetLabelTerminator(terminator);
    for (uint16_t i = 0; i < count; ++i) {
      WriteLabel(&codes[2u * i], lengths[i], terminator);
      if (i + 1 < count) {
        WriteHpglMnemonic(FontMnemonic("PA"));
        HpglInt(positions[2 * (i + 1)]);
        HpglInt(positions[2 * (i + 1) + 1]);
        CloseHpglCommand();
      }
    }
  } else {
    for (uint16_t i = 0; i < count; ++i) {
      if (shiftJisDevice && vertical) SetTextPath(-1);
      if (shiftJisDevice && tenths == 90) {
        SetPrintDirection(font->escapement < 0 ? 270 : 90);
        ClosePending();
      } else if (shiftJisDevice && tenths == 180) {
        SetPrintDirection(180);
        ClosePending();
      }
      LeaveHpgl2();
      ClosePending();
      uint8_t code[2] = {};
      const int k = EncodeCharacter(characters[i], code);
      if (k == 1 && code[0] == 12 && !(font && (font->flags & CFontCacheEntry::kGlyphIndexCodes))) code[0] = ' ';
      if (k == 1 || k == 2) WriteRaw(code, static_cast<size_t>(k));
      PenPositionUnset();
      if (shiftJisDevice && font->escapement != 0) SetPrintDirection(0);
      if (i + 1 < count) SetCursor(positions[2 * (i + 1)], positions[2 * (i + 1) + 1]);
    }
  }
  PenPositionUnset();
  return 1;
}

int CPcl5eStream::WriteOemText(uint16_t count, const uint16_t* characters) {
  if (!characters) count = 0;
  TextBuffer buffer(count);
  uint8_t* bytes = buffer.Data();
  if (!bytes) return 1;
  const int n = count ? WideCharToMultiByte(CP_OEMCP, 0, reinterpret_cast<const WCHAR*>(characters), count,
                                            reinterpret_cast<char*>(bytes), 2 * count, nullptr, nullptr)
                      : 0;
  LeaveHpgl2();
  ClosePending();
  if (n > 0) WriteRaw(bytes, static_cast<size_t>(n));
  PenPositionUnset();
  return 1;
}
