// The IFIMETRICS of a TrueType face, as GDI describes an installed font to a driver: the
// fixed part from the face's OS/2, hhea, head, post and kern tables, then the four names
// (UTF-16, zero-terminated) and, for a face covering several character sets, the list of
// those sets ending in DEFAULT_CHARSET.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>
#include <string>

#include "ddi/ddi_fonts.h"

namespace plat::ddi {
namespace {

using gdi::font::FaceInfo;

// The kerning pairs of the face's 'kern' table (format 0 subtables of the Windows form). Only
// the table's and the subtables' heads are read, not the pairs themselves.
ULONG KerningPairs(FT_Face ft) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(ft, TTAG_kern, 0, nullptr, &length) || length < 4) return 0;
  auto u16 = [&](size_t at) -> size_t {
    FT_Byte field[2];
    FT_ULong n = 2;
    if (at + 2 > length || FT_Load_Sfnt_Table(ft, TTAG_kern, static_cast<FT_Long>(at), field, &n)) return 0;
    return static_cast<size_t>((field[0] << 8) | field[1]);
  };
  if (u16(0) != 0) return 0;
  size_t tables = u16(2);
  size_t at = 4;
  ULONG pairs = 0;
  for (size_t i = 0; i < tables && at + 6 <= length; ++i) {
    size_t size = u16(at + 2);
    int format = static_cast<int>(u16(at + 4) >> 8);
    if (format == 0) pairs += static_cast<ULONG>(u16(at + 6));
    if (size < 6) break;
    at += size;
  }
  return pairs;
}

FWORD Fw(int v) { return static_cast<FWORD>(std::clamp(v, -32768, 32767)); }

}  // namespace

void BuildIfiMetrics(const FaceInfo& face, FT_Face ft, bool vertical, std::vector<std::uint64_t>& storage) {
  // A vertical face is the same face named with a leading "@".
  std::u16string family = vertical ? u"@" + face.family : face.family;
  std::u16string full = vertical ? u"@" + face.full : face.full;
  const std::u16string* names[4] = {&family, &face.style, &full, &face.unique};
  size_t at = sizeof(IFIMETRICS);
  PTRDIFF offsets[4];
  for (int i = 0; i < 4; ++i) {
    offsets[i] = static_cast<PTRDIFF>(at);
    at += (names[i]->size() + 1) * sizeof(WCHAR);
  }
  // The character-set list is padded to 16 bytes, the size readers copy it in.
  bool listSets = face.charsets.size() > 1;
  PTRDIFF charSets = 0;
  if (listSets) {
    at = (at + 7) & ~size_t{7};
    charSets = static_cast<PTRDIFF>(at);
    at += std::max<size_t>(16, face.charsets.size() + 1);
  }
  size_t total = (at + 7) & ~size_t{7};
  storage.assign(total / 8, 0);
  auto* base = reinterpret_cast<BYTE*>(storage.data());
  auto* ifi = reinterpret_cast<IFIMETRICS*>(base);

  ifi->cjThis = static_cast<ULONG>(total);
  ifi->cjIfiExtra = 0;
  ifi->dpwszFamilyName = offsets[0];
  ifi->dpwszStyleName = offsets[1];
  ifi->dpwszFaceName = offsets[2];
  ifi->dpwszUniqueName = offsets[3];
  for (int i = 0; i < 4; ++i)
    std::memcpy(base + offsets[i], names[i]->data(), names[i]->size() * sizeof(WCHAR));
  ifi->dpFontSim = 0;
  ifi->lEmbedId = 0;
  ifi->lItalicAngle = face.italicAngle;
  ifi->lCharBias = 0;
  ifi->dpCharSets = charSets;
  BYTE charset = face.Supports(ANSI_CHARSET) ? BYTE{ANSI_CHARSET} : face.charsets.front();
  ifi->jWinCharSet = charset;
  if (listSets) {
    BYTE* list = base + charSets;
    std::copy(face.charsets.begin(), face.charsets.end(), list);
    list[face.charsets.size()] = DEFAULT_CHARSET;
  }
  ifi->jWinPitchAndFamily = static_cast<BYTE>(face.familyClass | (face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
  ifi->usWinWeight = static_cast<USHORT>(face.weight);
  ifi->flInfo = (face.cff ? FM_INFO_TECH_CFF | FM_INFO_TECH_OUTLINE_NOT_TRUETYPE : FM_INFO_TECH_TRUETYPE) |
                FM_INFO_ARB_XFORMS | FM_INFO_1BPP;
  // The OS/2 selection bits have the FM_SEL_* meaning bit for bit.
  ifi->fsSelection = static_cast<USHORT>(face.fsSelection & 0x7F);
  ifi->fsType = static_cast<USHORT>(face.fsType);
  ifi->fwdUnitsPerEm = Fw(face.unitsPerEm);
  ifi->fwdLowestPPEm = Fw(static_cast<int>(face.lowestPpem));
  ifi->fwdWinAscender = Fw(face.winAscent);
  ifi->fwdWinDescender = Fw(face.winDescent);
  ifi->fwdMacAscender = Fw(face.hheaAscender);
  ifi->fwdMacDescender = Fw(face.hheaDescender);
  ifi->fwdMacLineGap = Fw(face.hheaLineGap);
  ifi->fwdTypoAscender = Fw(face.typoAscender);
  ifi->fwdTypoDescender = Fw(face.typoDescender);
  ifi->fwdTypoLineGap = Fw(face.typoLineGap);
  ifi->fwdAveCharWidth = Fw(face.avgWidth);
  ifi->fwdMaxCharInc = Fw(face.maxAdvance);
  ifi->fwdCapHeight = Fw(face.capHeight);
  ifi->fwdXHeight = Fw(face.xHeight);
  ifi->fwdSubscriptXSize = Fw(face.subXSize);
  ifi->fwdSubscriptYSize = Fw(face.subYSize);
  ifi->fwdSubscriptXOffset = Fw(face.subXOffset);
  ifi->fwdSubscriptYOffset = Fw(face.subYOffset);
  ifi->fwdSuperscriptXSize = Fw(face.supXSize);
  ifi->fwdSuperscriptYSize = Fw(face.supYSize);
  ifi->fwdSuperscriptXOffset = Fw(face.supXOffset);
  ifi->fwdSuperscriptYOffset = Fw(face.supYOffset);
  ifi->fwdUnderscoreSize = Fw(face.underlineSize);
  ifi->fwdUnderscorePosition = Fw(face.underlinePosition);
  ifi->fwdStrikeoutSize = Fw(face.strikeoutSize);
  ifi->fwdStrikeoutPosition = Fw(face.strikeoutPosition);
  ifi->chFirstChar = gdi::font::ToAnsiChar(face.firstChar);
  ifi->chLastChar = gdi::font::ToAnsiChar(face.lastChar);
  ifi->chDefaultChar = gdi::font::ToAnsiChar(face.defaultChar);
  ifi->chBreakChar = gdi::font::ToAnsiChar(face.breakChar);
  ifi->wcFirstChar = face.firstChar;
  ifi->wcLastChar = face.lastChar;
  ifi->wcDefaultChar = face.defaultChar;
  ifi->wcBreakChar = face.breakChar;
  ifi->ptlBaseline = POINTL{1, 0};
  ifi->ptlAspect = POINTL{1, 1};
  ifi->ptlCaret = POINTL{face.slopeRun, face.slopeRise};
  // Notional space has y growing upwards: top is the highest point of the face.
  ifi->rclFontBox = RECTL{face.xMin, face.yMax, face.xMax, face.yMin};
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
    std::memcpy(ifi->achVendId, os2->achVendID, 4);
  ifi->cKerningPairs = KerningPairs(ft);
  ifi->ulPanoseCulture = 0;  // FM_PANOSE_CULTURE_LATIN
  ifi->panose = face.panose;
}

}  // namespace plat::ddi
