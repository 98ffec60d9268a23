// DrvTextOut: chooses for every string between the text record (record 20, the string stays
// text) and the glyph road (glyph bitmaps), then sends it. The rules are tried in order; a
// rule that "tries" the glyph road goes on to the next rule when that road fails.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/TextRoads.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr USHORT kJapaneseCodePage = 932;
constexpr BYTE kSymbolCharset = 2;
constexpr BYTE kHebrewCharset = 177;
constexpr BYTE kArabicCharset = 178;
constexpr uint32_t kVerticalModelCode = 10;
constexpr double kRotationEpsilon = 1e-5;

USHORT AnsiCodePage() {
  USHORT oem = 0;
  USHORT ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  return ansi;
}

const WCHAR* FaceName(const IFIMETRICS* pifi) {
  if (!pifi || pifi->dpwszFaceName == 0) return nullptr;
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + pifi->dpwszFaceName);
}

bool StartsWith(const WCHAR* text, const char16_t* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

bool Equals(const WCHAR* text, const char16_t* other) {
  return StartsWith(text, other) && text[std::char_traits<char16_t>::length(other)] == 0;
}

bool ContainsPair(const WCHAR* text, WCHAR first, WCHAR second) {
  for (; *text; ++text)
    if (text[0] == first && text[1] == second) return true;
  return false;
}

// Faces of end-user-defined characters exist only as GDI fonts of the user's system.
bool IsEudcFace(const WCHAR* face, bool japanese) {
  if (Equals(face, u"EUDC") || Equals(face, u"@EUDC") || StartsWith(face, u"EUDC")) return true;
  return japanese && ContainsPair(face, 0x5916, 0x5B57);
}

bool IsDeviceFont(const FONTOBJ* pfo) { return (pfo->flFontType & FO_TYPE_DEVICE) != 0; }

// Older systems print PDF to a file port, or without device settings, as glyphs.
bool PdfWantsGlyphs(CPrinter* pdev) {
  HANDLE printer = pdev->GetPrinterHandle();
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[needed]);
    if (info && GetPrinterW(printer, 2, info.get(), needed, &needed)) {
      const auto* pi2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.get());
      if (pi2->pPortName && Equals(pi2->pPortName, u"FILE:")) return true;
      CUserDriver* userDriver = pdev->GetUserDriver();
      const BYTE* settings = userDriver ? userDriver->GetDeviceSettings() : nullptr;
      if (!settings || ReadBit(settings, SetupPdfBit::ApplicationOutputFile)) return true;
    }
  }
  return false;
}

// A string turned away from the horizontal (or vertical text) goes as glyphs.
bool IsTurnedOrVertical(CPrinter* pdev, FONTOBJ* pfo, const WCHAR* face) {
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (!pxo) return false;
  XFORML m{};
  XFORMOBJ_iGetXform(pxo, &m);
  const bool verticalFace = (pfo->flFontType & FO_VERT_FACE) != 0;
  double v = double{m.eM12} + double{m.eM21};
  if (hooks::ModelCode(pdev) == kVerticalModelCode &&
      (verticalFace || (m.eM12 != 0 && m.eM21 != 0 && double{m.eM12} + double{m.eM21} == 0)))
    v = double{m.eM11} + double{m.eM22};
  const bool vertical = (face && face[0] == u'@') || verticalFace;
  return v < -kRotationEpsilon || v > kRotationEpsilon || vertical;
}

// Right-to-left scripts with simulated italics. The list's second byte is read only when it
// lies inside the metrics block (cjThis).
bool IsSlantedRightToLeft(const IFIMETRICS* pifi, const FONTOBJ* pfo) {
  if (!pifi || pifi->dpCharSets <= 0 || pifi->jWinCharSet == kSymbolCharset) return false;
  if (static_cast<uint64_t>(pifi->dpCharSets) + 2 > pifi->cjThis) return false;
  const BYTE second = reinterpret_cast<const BYTE*>(pifi)[pifi->dpCharSets + 1];
  return (second == kHebrewCharset || second == kArabicCharset) && (pfo->flFontType & FO_SIM_ITALIC);
}

}  // namespace

BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pdev || !pstro || !pfo || !pco) return FALSE;
  if (!pstro->pwszOrg) return TRUE;

  auto glyphs = [&] {
    return textout::DrawGlyphs(pdev, pso, pstro, pfo, pco, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  };
  const bool japanese = AnsiCodePage() == kJapaneseCodePage;
  if (japanese && (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT)) return glyphs();
  if (pdev->IsGdiMode()) return glyphs();
  const IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
  const bool device = IsDeviceFont(pfo);
  const bool vista = CUserDriver::IsVistaOrLater();
  if (!pdev->HasMemoryDC() && !(device && pifi && pifi->jWinCharSet != SHIFTJIS_CHARSET && !vista)) return glyphs();
  if (!vista && pdev->GetPdlLanguageId() == PdlLanguage::Pdf && PdfWantsGlyphs(pdev)) return glyphs();
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const WCHAR* face = FaceName(pifi);
  if (face) {
    if (IsEudcFace(face, japanese) && glyphs()) return TRUE;
    if (pdev->GetPdlLanguageId() == PdlLanguage::Pdf && !(pfo->flFontType & FO_TYPE_TRUETYPE) &&
        (pifi->flInfo & FM_INFO_TECH_CFF) && !hooks::ModelPrintsPdfCffFonts(pdev) && glyphs())
      return TRUE;
    if (!device && !pdev->IsFontInstalled(face) && !pdev->IsFontSubstituted(face)) return glyphs();
  }
  if (IsTurnedOrVertical(pdev, pfo, face) && glyphs()) return TRUE;
  if (IsSlantedRightToLeft(pifi, pfo) && glyphs()) return TRUE;
  return textout::RecordText(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

namespace textout {

namespace {

// Glyph origins in device coordinates, one a character, in the scratch buffer.
POINTL* GatherPositions(CPrinter* pdev, STROBJ* pstro) {
  const ULONG count = pstro->cGlyphs;
  auto* positions = reinterpret_cast<POINTL*>(pdev->GetScratchBuffer(count * uint32_t{sizeof(POINTL)}));
  if (!positions) return nullptr;
  std::memset(positions, 0, size_t{count} * sizeof(POINTL));
  if (count == 0) return positions;
  if (pstro->pgp) {
    const ULONG fromArray = pstro->ulCharInc ? 1 : count;
    for (ULONG i = 0; i < fromArray; ++i) positions[i] = pstro->pgp[i].ptl;
  } else {
    ULONG k = 0;
    ForEachGlyph(pstro, [&](const GLYPHPOS& pos) {
      if (k == count) return false;
      positions[k++] = pos.ptl;
      return true;
    });
  }
  if (pstro->ulCharInc) {
    const POINTL first = positions[0];
    for (ULONG k = 1; k < count; ++k)
      positions[k] = POINTL{first.x + static_cast<LONG>(k * pstro->ulCharInc), first.y};
  }
  return positions;
}

uint32_t CountExtraRects(const RECTL* prclExtra) {
  if (!prclExtra) return 0;
  uint32_t n = 0;
  for (const RECTL* r = prclExtra; r->left || r->top || r->right || r->bottom; ++r) ++n;
  return n;
}

RECTL TextBounds(const STROBJ* pstro, const CLIPOBJ* pco, const IFIMETRICS* pifi, const FONTOBJ* pfo) {
  const RECTL& bg = pstro->rclBkGround;
  const RECTL& clip = pco->rclBounds;
  RECTL bounds{std::max(bg.left, clip.left), std::max(bg.top, clip.top), std::min(bg.right, clip.right),
               std::min(bg.bottom, clip.bottom)};
  // Simulated italics of Japanese device fonts lean past the advance box.
  if (pifi && pifi->jWinCharSet == SHIFTJIS_CHARSET && IsDeviceFont(pfo) && (pfo->flFontType & FO_SIM_ITALIC) &&
      pstro->cGlyphs) {
    const double width = std::fabs(static_cast<double>(bounds.right) - static_cast<double>(bounds.left));
    bounds.right += static_cast<LONG>(width / pstro->cGlyphs / 3);
  }
  return bounds;
}

}  // namespace

BOOL RecordText(CPrinter* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  const char* op = "DrvTextOut";
  const ULONG count = pstro->cGlyphs;
  const uint32_t extraCount = CountExtraRects(prclExtra);
  const uint64_t length = sizeof(TextOutRecord) + uint64_t{count} * (sizeof(WCHAR) + sizeof(POINTL)) +
                          uint64_t{extraCount} * sizeof(RECTL) + (prclOpaque ? sizeof(RECTL) : 0);
  if (length > hooks::kRecordLengthLimit) {
    debugmsg::Failure(op, "the string is too long for a text record");
    return FALSE;
  }

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const uint32_t foreground = GetBrushId(pdev, pboFore);
  const uint32_t opaque = GetBrushId(pdev, pboOpaque);
  // A GDI font is described once a page; a device font before every string, since the
  // font record carries the string's own device-font decision.
  // Text whose font the job cannot know would be dropped there: the call fails here instead,
  // so that GDI draws the text in a simpler form.
  if ((!pdev->GetCache().FindOrAddFont(pfo) || IsDeviceFont(pfo)) && !pdev->WriteFontRecord(pfo, pstro, target)) {
    debugmsg::Failure(op, "the font cannot be described to the job");
    return FALSE;
  }
  const int32_t clip = pco->iDComplexity == DC_TRIVIAL ? kClipNone : pdev->WriteClipRecord(pco);
  const IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
  const RECTL bounds = TextBounds(pstro, pco, pifi, pfo);
  const POINTL* positions = GatherPositions(pdev, pstro);
  if (!positions) {
    debugmsg::Failure(op, "no scratch buffer for the glyph positions");
    return FALSE;
  }

  const uint32_t charsBytes = count * uint32_t{sizeof(WCHAR)};
  const uint32_t positionBytes = count * uint32_t{sizeof(POINTL)};
  const uint32_t extraBytes = extraCount * uint32_t{sizeof(RECTL)};
  TextOutRecord record{};
  record.head = hooks::MakeHead(RecordType::TextOut, static_cast<uint32_t>(length));
  record.bounds = bounds;
  record.flags = pstro->pgp ? kTextPositionsFromGlyphArray : 0;
  record.surfaceId = target;
  record.fontId = pfo->iUniq;
  record.clipId = clip;
  record.extraCount = extraCount;
  record.glyphCount = count;
  record.foregroundBrush = foreground;
  record.opaqueBrush = opaque;
  record.brushOrigin = hooks::PointOrZero(pptlOrg);
  record.mix = mix;
  record.positionsOffset = sizeof(TextOutRecord) + charsBytes;
  record.extraOffset = prclExtra ? record.positionsOffset + positionBytes : 0;
  record.opaqueOffset = prclOpaque ? record.positionsOffset + positionBytes + extraBytes : 0;
  if (!hooks::AppendFixed(pdev, &record, sizeof(record), op)) return FALSE;
  if (!hooks::AppendPart(pdev, pstro->pwszOrg, charsBytes, op)) return FALSE;
  if (!hooks::AppendPart(pdev, positions, positionBytes, op)) return FALSE;
  if (!hooks::AppendPart(pdev, prclExtra, extraBytes, op)) return FALSE;
  if (prclOpaque && !hooks::AppendPart(pdev, prclOpaque, sizeof(RECTL), op)) return FALSE;
  return TRUE;
}

}  // namespace textout
