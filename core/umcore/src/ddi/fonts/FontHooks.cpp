// The device-font hooks GDI asks about fonts: the fonts offered, their glyph sets, the
// glyph mode, and the font escapes (extended text metrics, face names, downloads).
#include <cstring>

#include "ddi/DrvEntry.h"
#include "ddi/Printer.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint8_t kHookSymbolCharSet = 2;

namespace fm {
constexpr ULONG QueryEscSupport = 8;
constexpr ULONG GetExtendedTextMetrics = 256;
constexpr ULONG GetFaceName = 513;
constexpr ULONG DownloadFace = 514;
}  // namespace fm

CPrinter* FontHookPdevOf(DHPDEV dhpdev) { return reinterpret_cast<CPrinter*>(dhpdev); }

// Whether the document name's extension (the text after its last ".") is do, DO, doc or DOC.
bool HasWordProcessorExtension(const WCHAR* name) {
  if (!name) return false;
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return false;
  for (const char16_t* ext : {u"do", u"DO", u"doc", u"DOC"}) {
    const WCHAR* a = dot + 1;
    const char16_t* b = ext;
    while (*a && *a == *b) ++a, ++b;
    if (!*a && !*b) return true;
  }
  return false;
}

void ExtendedTextMetrics(const IFIMETRICS& ifi, EXTTEXTMETRIC* etm) {
  *etm = EXTTEXTMETRIC{};
  etm->etmSize = sizeof(EXTTEXTMETRIC);
  etm->etmPointSize = 240;
  etm->etmOrientation = 0;
  etm->etmMasterHeight = 1000;
  etm->etmMinScale = 0;
  etm->etmMaxScale = 1000;
  etm->etmMasterUnits = 1000;
  etm->etmCapHeight = ifi.fwdCapHeight;
  etm->etmXHeight = ifi.fwdXHeight;
  etm->etmLowerCaseAscent = ifi.fwdTypoAscender;
  etm->etmLowerCaseDescent = ifi.fwdTypoDescender;
  etm->etmSlant = static_cast<SHORT>(ifi.lItalicAngle & 0xFFFF);
  etm->etmSuperScript = ifi.fwdSuperscriptYOffset;
  etm->etmSubScript = ifi.fwdSubscriptYOffset;
  etm->etmSuperScriptSize = ifi.fwdSuperscriptYSize;
  etm->etmSubScriptSize = ifi.fwdSubscriptYSize;
  etm->etmUnderlineOffset = ifi.fwdUnderscorePosition;
  etm->etmUnderlineWidth = ifi.fwdUnderscoreSize;
  etm->etmDoubleUpperUnderlineOffset = static_cast<SHORT>(ifi.fwdUnderscorePosition / 2);
  etm->etmDoubleLowerUnderlineOffset = ifi.fwdUnderscorePosition;
  etm->etmDoubleUpperUnderlineWidth = static_cast<SHORT>(ifi.fwdUnderscoreSize / 2);
  etm->etmDoubleLowerUnderlineWidth = static_cast<SHORT>(ifi.fwdUnderscoreSize / 2);
  etm->etmStrikeOutOffset = ifi.fwdStrikeoutPosition;
  etm->etmStrikeOutWidth = ifi.fwdStrikeoutSize;
  etm->etmKernPairs = 0;
  etm->etmKernTracks = 0;
}

bool IsDeviceFontObject(FONTOBJ* pfo) { return pfo && (pfo->flFontType & FO_TYPE_DEVICE); }

IFIMETRICS* MetricsOf(CPrinter* pdev, FONTOBJ* pfo) {
  if (IsDeviceFontObject(pfo) && pdev && pfo->iFace) return pdev->GetDevFonts().GetIfiMetrics(pfo->iFace - 1);
  return pfo ? FONTOBJ_pifi(pfo) : nullptr;
}

// Room for a synthesized name: two IFIMETRICS names and the suffixes.
constexpr size_t kNameRoom = 600;

// The face name as 8-bit text into cjOut bytes (cleared first); false, with the buffer
// untouched, when the name and its terminator do not fit.
bool HookedFaceName(CPrinter* pdev, FONTOBJ* pfo, char* out, ULONG cjOut) {
  char name[kNameRoom] = {};
  if (IsDeviceFontObject(pfo)) {
    const WCHAR* device = pdev && pfo->iFace ? pdev->GetDevFonts().GetDeviceName(pfo->iFace - 1) : nullptr;
    for (size_t i = 0; device && device[i] && i + 1 < sizeof name; ++i) name[i] = static_cast<char>(device[i] & 0xFF);
  } else if (pfo) {
    SynthesizeDeviceFontName(pdev, name, sizeof name, pfo);
  }
  const size_t length = std::strlen(name);
  if (length + 1 > cjOut) return false;
  std::memset(out, 0, cjOut);
  std::memcpy(out, name, length);
  return true;
}

}  // namespace

PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR*) {
  CPrinter* pdev = FontHookPdevOf(dhpdev);
  if (!pdev || !pdev->CanUseDeviceFonts()) return nullptr;
  CDevFonts& fonts = pdev->GetDevFonts();
  const uint16_t count = fonts.GetFontCount(pdev->GetPdlLanguageId(), pdev->NotJapaneseOnDualFontModel());
  // Face 0 asks for the number of fonts, answered in place of the pointer.
  if (iFace == 0) return reinterpret_cast<PIFIMETRICS>(static_cast<ULONG_PTR>(count));
  return iFace <= count ? fonts.GetIfiMetrics(iFace - 1) : nullptr;
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  CPrinter* pdev = FontHookPdevOf(dhpdev);
  if (iMode != QFT_GLYPHSET || iFace == 0 || !pdev || !pdev->CanUseDeviceFonts()) return nullptr;
  CDevFonts& fonts = pdev->GetDevFonts();
  const uint32_t index = iFace - 1;
  const IFIMETRICS* ifi = fonts.GetIfiMetrics(index);
  if (!ifi) return nullptr;
  const bool shared = (ReadField(pdev->GetSetupData(), SetupField::LanguageOverride) & kSetupSymbolFontsShareGlyphSet) &&
                      ifi->jWinCharSet == kHookSymbolCharSet && !HasWordProcessorExtension(pdev->GetDocumentName());
  return fonts.GetGlyphSet(shared ? 0 : index);
}

ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
  CPrinter* pdev = FontHookPdevOf(dhpdev);
  if (!pdev) return FO_GLYPHBITS;
  return pdev->GetGlyphMode() ? FO_HGLYPHS : FO_GLYPHBITS;
}

ULONG WINAPI DrvFontManagement(SURFOBJ* pso, FONTOBJ* pfo, ULONG iMode, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                               PVOID pvOut) {
  CPrinter* pdev = pso ? reinterpret_cast<CPrinter*>(pso->dhpdev) : nullptr;
  switch (iMode) {
    case fm::QueryEscSupport: {
      if (!pvIn || cjIn < sizeof(ULONG)) return FALSE;
      ULONG asked;
      std::memcpy(&asked, pvIn, sizeof asked);
      return asked == fm::QueryEscSupport || asked == fm::GetExtendedTextMetrics || asked == fm::GetFaceName ||
             asked == fm::DownloadFace;
    }
    case fm::GetExtendedTextMetrics: {
      // The metrics are written whole: a smaller buffer is refused.
      const IFIMETRICS* ifi = MetricsOf(pdev, pfo);
      if (!pvOut || cjOut < sizeof(EXTTEXTMETRIC) || !ifi) return FALSE;
      EXTTEXTMETRIC etm;
      ExtendedTextMetrics(*ifi, &etm);
      std::memcpy(pvOut, &etm, sizeof etm);
      return TRUE;
    }
    case fm::GetFaceName:
      if (pvOut && cjOut && !HookedFaceName(pdev, pfo, static_cast<char*>(pvOut), cjOut)) return FALSE;
      return TRUE;
    case fm::DownloadFace:
      if (!pdev) return FALSE;
      if (pfo && !IsDeviceFontObject(pfo)) pdev->WriteFontFileRecord(pfo);
      return TRUE;
    default:
      return FALSE;
  }
}

void WINAPI DrvDestroyFont(FONTOBJ*) {}
