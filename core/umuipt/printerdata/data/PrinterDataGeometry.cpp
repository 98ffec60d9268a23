// Page geometry of the current DEVMODE in device dots: printable size, paper size, offset of
// the printable area, and the orientation the paper is fed in.
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/PrinterData.h"

namespace {

constexpr auto kPagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kFeedWord = SETTINGS_FIELD(NupFlags);  // bit 3: the paper is fed turned (portrait and landscape exchanged)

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
  if (g.settings && ReadField(g.settings, kPagesPerSheet) > 1 && orientation != 0)
    o = static_cast<int16_t>(orientation & 0xFFFF);
  g.orientation = o;
  g.turned = g.settings && (ReadField(g.settings, kFeedWord) & SettingsBit::CellsTurned);
  g.landscapeWords = (o != 1) != g.turned;
  return g;
}

bool CPrinterData::GetPrintableSize(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.model || !g.paper) return false;
  bool custom = IsCustomPaper(g.devmode->dmPaperSize);
  const bool landscape = !custom && g.landscapeWords;
  const auto width = landscape ? modelrec::Paper::LandscapeWidth : modelrec::Paper::PortraitWidth;
  const auto length = landscape ? modelrec::Paper::LandscapeLength : modelrec::Paper::PortraitLength;
  out[0] = MulDiv(ReadField(g.paper, width), g.devmode->dmPrintQuality, ReadField(g.model, modelrec::Model::DpiX));
  out[1] = MulDiv(ReadField(g.paper, length), g.devmode->dmYResolution, ReadField(g.model, modelrec::Model::DpiY));
  return true;
}

bool CPrinterData::GetPhysicalPaperSize(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.model || !g.paper || !g.settings) return false;
  out[0] = MulDiv(ReadField(g.paper, modelrec::Paper::Width), g.devmode->dmPrintQuality, 254);
  out[1] = MulDiv(ReadField(g.paper, modelrec::Paper::Length), g.devmode->dmYResolution, 254);
  if (g.orientation == 2 && g.devmode->dmPaperSize != DMPAPER_USER) SwapInt(&out[0], &out[1]);
  if (g.turned) SwapInt(&out[0], &out[1]);
  SetupData* setup = GetSetupData();
  if (!setup) return false;
  if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl && g.orientation == 2 && g.devmode->dmPaperSize == DMPAPER_USER) SwapInt(&out[0], &out[1]);
  return true;
}

bool CPrinterData::GetPrintableOffset(int32_t out[2], int32_t orientation) {
  Geometry g = CurrentGeometry(orientation);
  if (out) out[0] = out[1] = 0;
  if (!out || !g.devmode || !g.paper || !g.settings) return false;
  const auto left = g.landscapeWords ? modelrec::Paper::LandscapeLeft : modelrec::Paper::PortraitLeft;
  const auto top = g.landscapeWords ? modelrec::Paper::LandscapeTop : modelrec::Paper::PortraitTop;
  if (IsCustomPaper(g.devmode->dmPaperSize)) {
    const BYTE* custom = m_pCustomPrintPaper.get();
    if (!custom) {
      SetupData* setup = GetSetupData();
      if (!setup) return false;
      uint8_t pdl = ReadField(setup, SetupField::PdlId);
      int margin = (pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Zpdl || pdl == PdlLanguage::Pdf) ? 42 : 50;
      out[0] = MulDiv(margin, g.devmode->dmPrintQuality, 254);
      out[1] = MulDiv(margin, g.devmode->dmYResolution, 254);
      return true;
    }
    out[0] = MulDiv(ReadField(custom, left), g.devmode->dmPrintQuality, 254);
    out[1] = MulDiv(ReadField(custom, top), g.devmode->dmYResolution, 254);
    return true;
  }
  out[0] = MulDiv(ReadField(g.paper, left), g.devmode->dmPrintQuality, 254);
  out[1] = MulDiv(ReadField(g.paper, top), g.devmode->dmYResolution, 254);
  return true;
}

int32_t CPrinterData::GetOrientation(int32_t orientation) {
  if (!GetDevMode() || !GetDriverSettings()) return 1;
  Geometry g = CurrentGeometry(orientation);
  if (g.orientation == 1) return g.turned ? 2 : 1;
  return g.turned ? 1 : 2;
}
