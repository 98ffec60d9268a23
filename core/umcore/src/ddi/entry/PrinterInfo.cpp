// CPrinter: GDIINFO and DEVINFO answered to GDI, and the device surface.
#include <cctype>
#include <cstring>

#include "ddi/JournalRule.h"
#include "ddi/Printer.h"
#include "ddi/StringHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PclLogicalPage.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjPen.h"

namespace {

using strh::RoundedDivide;

constexpr ULONG kRasterPrinter = 2;  // DT_RASPRINTER
constexpr FLONG kGraphicsCaps = 0x240005FF;
constexpr FLONG kGraphicsCapsGdiMode = 0x200005FC;
constexpr FLONG kSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS |
                                HOOK_STRETCHBLTROP;
static_assert(kSurfaceHooks == 0x25FB);

// Paper metrics of the settings (the paper geometry's ten words: modelrec::Paper::Geometry).
enum : size_t { kPaperWidth = 0, kPaperLength = 1, kPortraitOrigin = 2, kLandscapeOrigin = 6 };
using Metrics = uint16_t[modelrec::Paper::kGeometryWords];

BYTE CharSetOfCodePage(USHORT codePage) {
  switch (codePage) {
    case 866: return 204;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    default: return 0;
  }
}

bool InApplicationPrintHost() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::strstr(path, "splwow64.exe") != nullptr;
}

void SetFace(LOGFONTW& lf, const char16_t* face) { strh::CopyWide(lf.lfFaceName, LF_FACESIZE, face); }

}  // namespace

bool DecideDontJournal(const JournalInputs& in) {
  if (in.applicationHost) return false;
  const bool a = in.modelFlags & modelrec::ModelBit::EmfCompliant, b = in.modelFlags & modelrec::ModelBit::EmfCompliantToo,
             c = in.modelFlags & modelrec::ModelBit::SingleRasterBand;
  const bool s1 = in.settingsFlags & SettingsBit::EMFSpooling;
  const bool s2 = in.duplexWord & SettingsBit::ManualDuplex;
  if (!a && !b) return !s2;
  if (c) return (a && (!b || s1)) ? false : !s2;
  if (b && s1) return !s2 && (in.language >= PdlLanguage::Zorbitalk || (in.language == PdlLanguage::Zpdl && (in.zpdlOptions & ZpdlOption::ZpdlOutput)));
  return !s2;
}

BOOL CPrinter::FillGdiInfo(GDIINFO* out) {
  if (!m_pDevMode || !m_pSettings || !m_pModelRecord || !m_pResolutionRecord) return FALSE;
  const DEVMODEW& dm = *m_pDevMode;
  const bool portrait = dm.dmOrientation == DMORIENT_PORTRAIT;
  const int32_t xdpi = portrait ? dm.dmPrintQuality : dm.dmYResolution;
  const int32_t ydpi = portrait ? dm.dmYResolution : dm.dmPrintQuality;
  const int32_t scale = dm.dmScale;
  const size_t origin = portrait ? kPortraitOrigin : kLandscapeOrigin;
  Metrics metric;
  for (size_t i = 0; i < modelrec::Paper::kGeometryWords; ++i)
    metric[i] = ReadField(m_pSettings, RECORD_ELEMENT(DriverSettingsFields, PaperMetricsCopy, i));
  // A PCL printer prints nothing outside the PCL5 logical page: GDI is given only the part of
  // the printable area on it, as the printer data gives the page description modules.
  const uint8_t language = GetPdlLanguageId();
  if (language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e)
    pclpage::KeepInsideLogicalPage(metric, dm.dmPaperSize, ReadField(m_pModelRecord, modelrec::Model::DpiX));
  const int32_t printableWidth = metric[origin + 2];
  const int32_t printableHeight = metric[origin + 3];
  const int32_t paperWidth = metric[kPaperWidth];
  const int32_t paperLength = metric[kPaperLength];

  GDIINFO gi;
  std::memset(&gi, 0, sizeof gi);
  gi.ulVersion = 0x410;
  gi.ulTechnology = kRasterPrinter;
  gi.ulHorzRes = RoundedDivide(printableWidth, dm.dmPrintQuality, ReadField(m_pModelRecord, modelrec::Model::DpiX));
  gi.ulVertRes = RoundedDivide(printableHeight, dm.dmYResolution, ReadField(m_pModelRecord, modelrec::Model::DpiY));
  gi.ulHorzSize = RoundedDivide(gi.ulHorzRes, 2540, xdpi * scale);
  gi.ulVertSize = RoundedDivide(gi.ulVertRes, 2540, ydpi * scale);
  const uint8_t colourClass = ReadField(m_pResolutionRecord, modelrec::Resolution::ColourFormat);
  if (colourClass == 2)
    gi.cBitsPixel = 24;
  else if ((colourClass == 1 || colourClass == 3) && IsGdiMode() &&
           !ReadBit(m_pModelRecord, modelrec::ModelBit::ColourDevice))
    gi.cBitsPixel = 8;
  else
    gi.cBitsPixel = 1;
  gi.cPlanes = 1;
  gi.ulNumColors = 8;
  gi.ulLogPixelsX = RoundedDivide(xdpi, scale, 100);
  gi.ulLogPixelsY = RoundedDivide(ydpi, scale, 100);
  gi.flTextCaps = 0x19D7;
  gi.ulAspectX = xdpi;
  gi.ulAspectY = ydpi;
  gi.ulAspectXY = RoundedDivide(xdpi, 14142, 10000);
  gi.xStyleStep = 1;
  gi.yStyleStep = 1;
  gi.denStyleStep = static_cast<LONG>(StyleUnitPixels(static_cast<uint32_t>(xdpi)));
  gi.ptlPhysOffset.x = RoundedDivide(metric[origin], xdpi, 254);
  gi.ptlPhysOffset.y = RoundedDivide(metric[origin + 1], ydpi, 254);
  gi.szlPhysSize.cx = RoundedDivide(paperWidth, xdpi, 254);
  gi.szlPhysSize.cy = RoundedDivide(paperLength, ydpi, 254);
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(gi.szlPhysSize.cx, gi.szlPhysSize.cy);
  gi.ulNumPalReg = 8;
  std::memcpy(&gi.ciDevice, m_pModelRecord + modelrec::Model::ColorInfo.offset, sizeof gi.ciDevice);
  gi.ulDevicePelsDPI = RoundedDivide(xdpi, scale, 100);
  gi.ulPrimaryOrder = 0;
  gi.ulHTPatternSize = HT_PATSIZE_6x6_M;
  gi.ulHTOutputFormat = gi.cBitsPixel == 24 ? HT_FORMAT_24BPP : HT_FORMAT_1BPP;
  gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  gi.ulPanningHorzRes = gi.ulHorzRes;
  gi.ulPanningVertRes = gi.ulVertRes;
  if (ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, CentringWord)) & 1) {
    // No margins: the printable area is the whole sheet.
    gi.ptlPhysOffset = POINTL{0, 0};
    gi.ulHorzRes = gi.szlPhysSize.cx;
    gi.ulVertRes = gi.szlPhysSize.cy;
    gi.ulHorzSize = (portrait ? paperWidth : paperLength) / 10;
    gi.ulVertSize = (portrait ? paperLength : paperWidth) / 10;
  }
  m_sizlSurface.cx = static_cast<LONG>(gi.ulHorzRes);
  m_sizlSurface.cy = static_cast<LONG>(gi.ulVertRes);
  m_gdiInfo = gi;
  *out = gi;
  return TRUE;
}

BOOL CPrinter::FillDevInfo(DEVINFO* out) {
  if (!m_pDevMode || !m_pSettings) return FALSE;
  if (m_devInfo.hpalDefault) EngDeletePalette(m_devInfo.hpalDefault);
  DEVINFO di;
  std::memset(&di, 0, sizeof di);
  di.flGraphicsCaps = IsGdiMode() ? kGraphicsCapsGdiMode : kGraphicsCaps;
  JournalInputs journal{};
  journal.modelFlags = m_pModelRecord ? ReadField(m_pModelRecord, modelrec::Model::FlagsE) : 0;
  journal.settingsFlags = ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, SettingFlags));
  journal.duplexWord = ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, DuplexFlags));
  journal.language = GetPdlLanguageId();
  journal.zpdlOptions = ReadField(m_setup, SetupField::ZpdlOptions);
  journal.applicationHost = InApplicationPrintHost();
  if (DecideDontJournal(journal)) di.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  di.cFonts = static_cast<ULONG>(-1);
  di.iDitherFormat = BMF_24BPP;
  di.flGraphicsCaps2 = GCAPS2_JPEGSRC;
  di.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);

  LOGFONTW& lf = di.lfDefaultFont;
  lf.lfHeight = RoundedDivide(m_pDevMode->dmYResolution, 150, 1000);
  lf.lfWeight = 400;
  lf.lfPitchAndFamily = 0x31;
  SetFace(lf, u"Courier");
  di.lfAnsiVarFont = lf;
  di.lfAnsiVarFont.lfPitchAndFamily = 0x22;
  SetFace(di.lfAnsiVarFont, u"Helvetica");
  di.lfAnsiFixFont = lf;
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  lf.lfCharSet = CharSetOfCodePage(ansi);
  m_devInfo = di;
  *out = di;
  return TRUE;
}

HSURF CPrinter::CreateSurface() {
  DeleteSurface();
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), m_sizlSurface, BMF_24BPP);
  if (!surface) return nullptr;
  if (!EngAssociateSurface(surface, m_hdevSurface, kSurfaceHooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  m_hSurface = surface;
  return surface;
}

void CPrinter::DeleteSurface() {
  if (m_hSurface) EngDeleteSurface(m_hSurface);
  m_hSurface = nullptr;
}
