// CPrinter: fonts described by record 5 and font files sent as record 10.
#include <cstring>
#include <vector>

#include "ddi/Printer.h"
#include "ddi/RecordWriter.h"
#include "ddi/StateRecordLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr BYTE kRecordSymbolCharSet = 2;
constexpr BYTE kListedCharSets[] = {0, 1, 2, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255};
constexpr FLONG kFontTypeGlyphIndex = 0x20;

// A name of the metrics, or null when absent or outside the structure.
const char16_t* IfiFaceNameAt(const IFIMETRICS* pifi, PTRDIFF offset) {
  if (offset <= 0 || static_cast<ULONG>(offset) + sizeof(char16_t) > pifi->cjThis) return nullptr;
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(pifi) + offset);
}

size_t IfiNameLength(const IFIMETRICS* pifi, PTRDIFF offset, const char16_t* name, size_t limit) {
  size_t room = (pifi->cjThis - static_cast<ULONG>(offset)) / sizeof(char16_t);
  size_t n = 0;
  while (n < limit && n < room && name[n]) ++n;
  return n;
}

BYTE CharSetOf(const IFIMETRICS* pifi) {
  BYTE set = pifi->jWinCharSet;
  if (!pifi->dpCharSets || set == kRecordSymbolCharSet) return set;
  if (static_cast<ULONG>(pifi->dpCharSets) + 2 > pifi->cjThis) return set;
  BYTE second = reinterpret_cast<const BYTE*>(pifi)[pifi->dpCharSets + 1];
  if (second == 0) return set;
  for (BYTE listed : kListedCharSets)
    if (listed == second) return second;
  return set;
}

bool SquareForm(const XFORML& x) { return x.eM11 == x.eM22 && x.eM12 == x.eM21; }

// Whether some character of the string has no byte form in the ANSI code page.
bool HasUnmappableChar(STROBJ* pstro) {
  if (!pstro->pwszOrg) return false;
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
    WCHAR wc = pstro->pwszOrg[i];
    char bytes[2] = {};
    INT n = EngWideCharToMultiByte(ansi, &wc, sizeof wc, bytes, sizeof bytes);
    if (n > 0 && bytes[0] == '?' && wc != u'?') return true;
  }
  return false;
}

}  // namespace

BOOL CPrinter::WriteFontRecord(FONTOBJ* pfo, STROBJ* pstro, int32_t destinationId) {
  IFIMETRICS* pifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
  if (!pifi) return FALSE;
  XFORML xf{1, 0, 0, 1, 0, 0};
  ULONG xformClass = GX_IDENTITY;
  if (XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo)) xformClass = XFORMOBJ_iGetXform(pxo, &xf);

  uint32_t flags = 0;
  if (pfo->flFontType & FO_TYPE_DEVICE) flags |= fontrec::bit::DeviceFont;
  if (pfo->flFontType & FO_TYPE_RASTER) flags |= fontrec::bit::Raster;
  if (destinationId == kSurfaceDevice) flags |= fontrec::bit::DeviceDestination;
  if (pfo->flFontType & FO_TYPE_TRUETYPE) flags |= fontrec::bit::TrueType;
  // The style bits say italic, underline and strike-out as the selection flags give them.
  if (pifi->fsSelection & FM_SEL_ITALIC) flags |= fontrec::bit::Italic;
  if (pifi->fsSelection & FM_SEL_UNDERSCORE) flags |= fontrec::bit::Underline;
  if (pifi->fsSelection & FM_SEL_STRIKEOUT) flags |= fontrec::bit::StrikeOut;
  if (pfo->flFontType & FO_SIM_BOLD) flags |= fontrec::bit::SimBold;
  if (pfo->flFontType & FO_SIM_ITALIC) flags |= fontrec::bit::SimItalic;
  if (xformClass == GX_OFFSET) flags |= fontrec::bit::XformOffset;
  if (xformClass == GX_SCALE) flags |= fontrec::bit::XformScale;
  if (xformClass == GX_GENERAL) flags |= fontrec::bit::XformGeneral;
  if (pstro ? (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) : (pfo->flFontType & kFontTypeGlyphIndex))
    flags |= fontrec::bit::GlyphIndex;
  if (flags & fontrec::bit::DeviceFont) {
    const uint8_t language = GetPdlLanguageId();
    if ((pifi->jWinCharSet == SHIFTJIS_CHARSET && !SquareForm(xf) && xf.eM11 != 0 && xf.eM22 != 0) ||
        ((language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e) && !SquareForm(xf)) || (pstro && HasUnmappableChar(pstro)))
      flags &= ~fontrec::bit::DeviceFont;
  }

  // Names only for a font drawn otherwise than as a device font; they share 256 units.
  std::vector<char16_t> names;
  uint32_t offsets[4] = {};
  if (!(flags & fontrec::bit::DeviceFont)) {
    const PTRDIFF sources[4] = {pifi->dpwszFamilyName, pifi->dpwszStyleName, pifi->dpwszFaceName,
                                pifi->dpwszUniqueName};
    for (int i = 0; i < 4; ++i) {
      const char16_t* name = IfiFaceNameAt(pifi, sources[i]);
      size_t room = fontrec::kNameUnits - names.size();
      if (!name || room == 0) continue;
      size_t n = IfiNameLength(pifi, sources[i], name, room - 1);
      offsets[i] = static_cast<uint32_t>(fontrec::kSize + names.size() * sizeof(char16_t));
      names.insert(names.end(), name, name + n);
      names.push_back(0);
    }
  }
  const uint32_t nameBytes = static_cast<uint32_t>(names.size() * sizeof(char16_t));

  BYTE rec[fontrec::kSize] = {};
  PutRecordHead(rec, RecordType::Font, fontrec::kSize + nameBytes);
  WriteField(rec, fontrec::Accelerators, pstro ? pstro->flAccel : (SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL));
  WriteField(rec, fontrec::FontId, pfo->iUniq);
  WriteField(rec, fontrec::DeviceFontIndex, (flags & fontrec::bit::DeviceFont) ? pfo->iFace : 0u);
  const float matrix[6] = {xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy};
  std::memcpy(rec + fontrec::Transform.offset, matrix, sizeof matrix);
  WriteField(rec, fontrec::EmHeight, static_cast<int32_t>(pifi->fwdUnitsPerEm));
  WriteField(rec, fontrec::CharSet, CharSetOf(pifi));
  WriteField(rec, fontrec::AverageWidth, static_cast<int32_t>(pifi->fwdAveCharWidth));
  WriteField(rec, fontrec::PitchAndFamily, pifi->jWinPitchAndFamily);
  WriteField(rec, fontrec::Weight, pifi->usWinWeight);
  WriteField(rec, fontrec::Flags, flags);
  WriteField(rec, fontrec::FamilyNameOffset, offsets[0]);
  WriteField(rec, fontrec::StyleNameOffset, offsets[1]);
  WriteField(rec, fontrec::FaceNameOffset, offsets[2]);
  WriteField(rec, fontrec::UniqueNameOffset, offsets[3]);
  WriteRecord(rec, sizeof rec, true, false, kHeadRoom);
  if (nameBytes) WriteRecord(names.data(), nameBytes, false, false, kHeadRoom);
  return TRUE;
}

BOOL CPrinter::WriteFontFileRecord(FONTOBJ* pfo) {
  if (!pfo) return FALSE;
  const bool postScript = (pfo->flFontType & FO_POSTSCRIPT) && !(pfo->flFontType & FO_TYPE_OPENTYPE);
  ULONG fileBytes = 0;
  const void* file = nullptr;
  if (postScript) {
    file = FONTOBJ_pvTrueTypeFontFile(pfo, &fileBytes);
    if (!file || !fileBytes) return FALSE;
    if (fileBytes > kLargestRecord - fontfilerec::kSize) {
      debugmsg::Failure("CPrinter::WriteFontFileRecord", "the font file is larger than a record can carry");
      return FALSE;
    }
  }
  if (!m_cache.FindOrAddFont(pfo) && !WriteFontRecord(pfo, nullptr, kSurfaceDevice)) {
    debugmsg::Failure("CPrinter::WriteFontFileRecord", "the font cannot be described to the job");
    return FALSE;
  }
  BYTE rec[fontfilerec::kSize] = {};
  PutRecordHead(rec, RecordType::FontFile, fontfilerec::kSize + fileBytes);
  WriteField(rec, fontfilerec::FontId, pfo->iUniq);
  WriteField(rec, fontfilerec::FileBytes, fileBytes);
  WriteRecord(rec, sizeof rec, true, false, kHeadRoom);
  if (fileBytes) WriteRecord(file, fileBytes, false, false, kHeadRoom);
  return TRUE;
}
