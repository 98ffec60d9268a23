// Page geometry of the current DEVMODE in device dots: printable size, paper size, offset of
// the printable area, and the orientation the paper is fed in.
#include "printerdata/PrinterData.h"

namespace {

constexpr size_t kPagesPerSheet = 500;
constexpr size_t kFeedWord = 504;  // bit 3: the paper is fed turned (portrait and landscape exchanged)

bool IsCustomPaper(SHORT paperSize) { return paperSize == DMPAPER_USER || paperSize >= 296; }

}  // namespace

CPrinterData::Geometry CPrinterData::CurrentGeometry(int32_t orientation) {
  // The DEVMODE's resolution fields become dpi values the model offers first.
  SyncResolution();
  Geometry g;
  g.devmode = GetDevMode();
  g.model = GetModelInfo();
  g.settings = GetDriverSettings();
  g.paper = GetCurrentPaperSize();
  if (!g.devmode) return g;
  int32_t o = g.devmode->dmOrientation;
  if (g.settings && FieldAt<uint16_t>(g.settings, kPagesPerSheet) > 1 && orientation != 0)
    o = static_cast<int16_t>(orientation & 0xFFFF);
  g.orientation = o;
  g.turned = g.settings && (FieldAt<uint32_t>(g.settings, kFeedWord) & 0x8);
  g.landscapeWords = (o != 1) != g.turned;
  return g;
}

bool CPrinterData::GetPrintableSize(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.model || !g.paper) return false;
  bool custom = IsCustomPaper(g.devmode->dmPaperSize);
  size_t words = (!custom && g.landscapeWords) ? 40 : 32;
  out[0] = MulDiv(FieldAt<uint16_t>(g.paper, words), g.devmode->dmPrintQuality, FieldAt<uint16_t>(g.model, 48));
  out[1] = MulDiv(FieldAt<uint16_t>(g.paper, words + 2), g.devmode->dmYResolution, FieldAt<uint16_t>(g.model, 50));
  return true;
}

bool CPrinterData::GetPhysicalPaperSize(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.model || !g.paper || !g.settings) return false;
  out[0] = MulDiv(FieldAt<uint16_t>(g.paper, 24), g.devmode->dmPrintQuality, 254);
  out[1] = MulDiv(FieldAt<uint16_t>(g.paper, 26), g.devmode->dmYResolution, 254);
  if (g.orientation == 2 && g.devmode->dmPaperSize != DMPAPER_USER) SwapInt(&out[0], &out[1]);
  if (g.turned) SwapInt(&out[0], &out[1]);
  SetupData* setup = GetSetupData();
  if (!setup) return false;
  if (setup->bytes[193] == 3 && g.orientation == 2 && g.devmode->dmPaperSize == DMPAPER_USER) SwapInt(&out[0], &out[1]);
  return true;
}

bool CPrinterData::GetPrintableOffset(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.paper || !g.settings) return false;
  size_t margins = g.landscapeWords ? 36 : 28;
  if (IsCustomPaper(g.devmode->dmPaperSize)) {
    const BYTE* custom = m_pCustomPrintPaper.get();
    if (!custom) {
      SetupData* setup = GetSetupData();
      if (!setup) return false;
      uint8_t pdl = setup->bytes[193];
      int margin = (pdl == 0 || pdl == 3 || pdl == 7) ? 42 : 50;
      out[0] = MulDiv(margin, g.devmode->dmPrintQuality, 254);
      out[1] = MulDiv(margin, g.devmode->dmYResolution, 254);
      return true;
    }
    out[0] = MulDiv(FieldAt<uint16_t>(custom, margins), g.devmode->dmPrintQuality, 254);
    out[1] = MulDiv(FieldAt<uint16_t>(custom, margins + 2), g.devmode->dmYResolution, 254);
    return true;
  }
  out[0] = MulDiv(FieldAt<uint16_t>(g.paper, margins), g.devmode->dmPrintQuality, 254);
  out[1] = MulDiv(FieldAt<uint16_t>(g.paper, margins + 2), g.devmode->dmYResolution, 254);
  return true;
}

int32_t CPrinterData::GetOrientation(int32_t orientation) {
  if (!GetDevMode() || !GetDriverSettings()) return 1;
  Geometry g = CurrentGeometry(orientation);
  if (g.orientation == 1) return g.turned ? 2 : 1;
  return g.turned ? 1 : 2;
}
