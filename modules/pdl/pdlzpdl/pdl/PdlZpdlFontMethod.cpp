// The font method of a text run: whether its TrueType font is printed as downloaded bitmap
// glyphs, as downloaded outline glyphs, or with a printer-resident font. The DEVMODE's
// TrueType option decides first; the font itself, the user's TrueType-to-device font
// substitution table, the run's characters, the code page and the machine switch
// "DisableOutlineFont" refine it.
#include <string>

#include "PdlZpdl.h"
#include "ZpdlFontFlags.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/FontSubstitutionKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DeviceFonts.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"


namespace {

// The job mode and environment kind of the ANSI environment.
constexpr int kAnsiEnvironment = 3;
constexpr uint8_t kAnsiCharset = 0;
// The DPSoa raster operation of plug-in text.
constexpr uint32_t kDPSoa = CZpdlPrinter::kPlugInTextMix;
constexpr WCHAR kMiddleDot = 0xB7;

bool HasDeviceFont(const FontInfo& f) { return (f.flags & kFontInfoDevice) && f.deviceFace != 0; }

void DropDeviceFont(FontInfo& f) {
  f.flags &= ~uint32_t{kFontInfoDevice};
  f.deviceFace = 0;
}

std::u16string NameText(const WCHAR* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string(); }

// The operating system's minor version below 2 (the first releases of its major version).
bool EarlyMinorVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMinorVersion < 2;
}

}  // namespace

// The switch is read from the store once per document: the store read costs more than the rest
// of a text run's choice, and every text run asks it.
bool CPdlZpdl::OutlineFontDisabled() { return m_jobControl.IsOutlineFontDisabled(m_job); }

bool CPdlZpdl::IsSameFaceName(std::u16string_view a, std::u16string_view b) { return pdlkit::IsSameFaceName(a, b); }

bool CPdlZpdl::IsBoldSimulated(const FontInfo& f) { return (f.flags & kFontInfoSimulatedBold) != 0; }

std::u16string CPdlZpdl::GetFontFaceName(const FontInfo& f) {
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  std::u16string name, style;
  const bool device = (f.flags & kFontInfoDevice) && f.deviceFace != 0;
  if (device) {
    CDeviceFonts* list = data ? data->GetDeviceFonts() : nullptr;
    if (list && f.deviceFace <= list->GetFontCount()) {
      name = NameText(list->GetFaceName(f.deviceFace - 1));
      style = NameText(list->GetStyleName(f.deviceFace - 1));
    }
  } else {
    name = NameText(f.faceName);
    style = f.charset == SHIFTJIS_CHARSET ? u"Regular" : NameText(f.styleName);
  }
  if (style == u"Regular") return name;
  const bool ansi = data && data->GetEnvironmentKind() == kAnsiEnvironment;
  // The style and the blank before it are cut off the end of the name.
  if ((!ansi || (f.flags & kFontInfoDevice)) && name.size() > style.size()) name.resize(name.size() - style.size() - 1);
  return name;
}

int CPdlZpdl::ApplyFontSubstitution(TextOutOp* op, int method) {
  FontInfo& f = *op->font->GetFontInfo();
  if ((f.flags & kFontInfoGlyphIndexText) || method != kFontDevice) return method;
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  CDeviceFonts* list = data ? data->GetDeviceFonts() : nullptr;
  const uint32_t fonts = list ? list->GetFontCount() : 0;
  const pdlkit::SubstitutionTable table(data);
  if (table.Count() == 0) return method;
  const std::u16string name = GetFontFaceName(f);
  for (uint32_t i = 0; i < table.Count(); ++i) {
    const FontSubstitutionEntry& e = table[i];
    if (!IsSameFaceName(pdlkit::EntryFace(e), name)) continue;
    // The first entry of the face decides; one without a device font (or naming a font the
    // list does not hold) leaves the font as it is.
    if (e.wDeviceFont != 0 && e.wDeviceFont <= fonts)
      pdlkit::TakeDeviceFont(f, e.wDeviceFont, fonts, [this](const FontInfo& g) { return GetFontFaceName(g); });
    return kFontDevice;
  }
  return method;
}

int CPdlZpdl::ChooseFontMethod(TextOutOp* op) {
  FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  int m = view.DevMode() ? view.DevMode()->dmTTOption : kFontBitmap;
  // A DEVMODE without a known option prints bitmap glyphs.
  if (m < kFontBitmap || m > kFontOutlineOption) m = kFontBitmap;
  auto outline = [&m] { return m == kFontOutline || m == kFontOutlineOption; };
  const bool glyphIndex = (f.flags & kFontInfoGlyphIndexText) != 0;
  const bool ansiEnvironment = data && data->GetEnvironmentKind() == kAnsiEnvironment;

  if (outline() && !OutlineFontDisabled()) {
    if (!f.faceName && f.deviceFace != 0) return kFontDevice;
    if (f.flags & kFontInfoTrueType) return m;
  }
  // The ANSI code pages' own forms of a leading middle dot.
  if (m_job && m_job->GetEnvironmentKind() == kAnsiEnvironment && !glyphIndex && op->text && op->textLength > 0) {
    const UINT acp = GetACP();
    WCHAR& first = const_cast<WCHAR&>(op->text[0]);
    if ((acp == 949 && first == 0x7F) || (acp == 932 && first == 0x1F)) first = kMiddleDot;
  }
  // A Shift-JIS printer font cannot show what its code page has no character for.
  if (m == kFontDevice && f.charset == SHIFTJIS_CHARSET && op->text) {
    const uint32_t cp = CBasePrinter::GetRealisationCodePage(op->font);
    for (uint32_t i = 0; i < op->textLength; ++i) {
      char out[4];
      const int n = ::WideToCodePage(cp, &op->text[i], 1, out, sizeof out);
      if (n == 1 && out[0] == '?' && op->text[i] != u'?') {
        DropDeviceFont(f);
        return kFontBitmap;
      }
    }
  }
  if (m == kFontDevice && !glyphIndex) m = ApplyFontSubstitution(op, kFontDevice);
  if (m == kFontDevice && glyphIndex && !(f.flags & kFontInfoDevice) && f.deviceFace == 0) m = kFontOutline;
  if (HasDeviceFont(f)) {
    if (f.charset == SHIFTJIS_CHARSET || !f.faceName) return kFontDevice;
    // A printer font other than Shift-JIS holds one byte a character.
    for (uint32_t i = 0; op->text && i < op->textLength; ++i)
      if (op->text[i] > 0xFF) {
        DropDeviceFont(f);
        return kFontBitmap;
      }
    return kFontDevice;
  }
  // Simulated styles are drawn by the font engine: their glyphs go as bitmaps.
  if (!(f.flags & kFontInfoDevice) && IsBoldSimulated(f) && !(f.pitchAndFamily & kFontPitchOwnBold)) {
    CApiFontManager* manager = op->font->GetFontManager();
    if (!manager || !manager->IsBoldSimulated()) f.flags &= ~uint32_t{kFontInfoTrueType};
    m = kFontBitmap;
  }
  if ((f.flags & kFontInfoSimulatedItalic) && NameText(f.styleName) == u"Regular") {
    f.flags &= ~uint32_t{kFontInfoTrueType};
    m = kFontBitmap;
  }
  if (!(f.flags & kFontInfoDevice) && ansiEnvironment && EarlyMinorVersion() && f.charset == SHIFTJIS_CHARSET &&
      f.reserved == 0) {
    f.flags &= ~uint32_t{kFontInfoTrueType};
    m = kFontBitmap;
  }
  if (outline() && m_jobControl.HasCodesBeyondGlyphCount(op)) m = kFontBitmap;
  if (!(f.flags & kFontInfoTrueType) && outline()) m = kFontBitmap;
  if (ansiEnvironment && m == kFontDevice && glyphIndex) {
    f.flags &= ~uint32_t{kFontInfoTrueType};
    m = kFontBitmap;
  }
  if (ansiEnvironment && (GetACP() == 950 || GetACP() == 936) && f.charset == kAnsiCharset) m = kFontBitmap;
  // Glyph indices keep the method; a device method without a device font has no font to print
  // with and takes the outlines.
  if (glyphIndex) return m == kFontDevice ? kFontOutline : m;
  if (!(f.flags & kFontInfoTrueType)) return kFontBitmap;
  if (m == kFontDevice && !HasDeviceFont(f)) m = op->foregroundMix == kDPSoa ? kFontBitmap : kFontOutline;
  return m;
}
