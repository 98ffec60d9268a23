// The watermark parameter initialisers: text, colour, font, size, angle, counts and page range
// from the watermark record, and the origin of the text centred on the printable area of the
// print paper, the text measured at 960 dots per inch with the record's font.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"
#include "win/fonts.h"
#include "win/gdi.h"

using namespace printschema;

namespace {

// The scale the text is measured at, and micrometres per dot at that scale.
constexpr int kMeasureDpi = 960;
constexpr float kMicrometresPerDot = 26.458334f;
// The margins of a user-defined print paper, micrometres over both sides.
constexpr float kCustomMargins = 8400.0f;

// The watermark record when it is on. S_FALSE without the record, S_OK and null when off.
HRESULT WatermarkOn(const dm2pt::ParameterRequest& request, const uint8_t** watermark) {
  *watermark = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(request.devmode, watermarkblock::kId, 0));
  if (!*watermark) return S_FALSE;
  if (ReadField(*watermark, watermarkblock::Enabled) != 1) *watermark = nullptr;
  return S_OK;
}

// The record's text field, terminated within the field.
std::u16string WatermarkText(const uint8_t* watermark) {
  char16_t text[sizeof(decltype(watermarkblock::Text)::type) / sizeof(char16_t)];
  std::memcpy(text, FieldBytes(watermark, watermarkblock::Text), sizeof text);
  size_t n = 0;
  while (n < std::size(text) && text[n]) ++n;
  return std::u16string(text, n);
}

// The face name, at most a LOGFONT's 31 bytes.
void FaceName(const uint8_t* watermark, char (&face)[watermarkblock::kFaceNameChars]) {
  const char* field = FieldText(watermark, watermarkblock::FaceName);
  const size_t n = strnlen(field, watermarkblock::kFaceNameChars - 1);
  std::memcpy(face, field, n);
  face[n] = 0;
}

// The text's width and height in dots at 960 dots per inch with the record's font, or the
// settings' stored extent when no memory context can be made.
SIZE MeasureText(const uint8_t* watermark, const uint8_t* settings) {
  SIZE extent{ReadField(settings, SETTINGS_FIELD(WatermarkExtentX)), ReadField(settings, SETTINGS_FIELD(WatermarkExtentY))};
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = display ? CreateCompatibleDC(display) : nullptr;
  if (display) DeleteDC(display);
  if (!memory) return extent;
  const uint32_t style = ReadField(watermark, watermarkblock::Style);
  LOGFONTA font{};
  font.lfHeight = -MulDiv(ReadField(watermark, watermarkblock::FontSize), kMeasureDpi, 72);
  const bool bold = style == watermarkblock::kStyleBold || style == watermarkblock::kStyleBoldItalic;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = style == watermarkblock::kStyleItalic || style == watermarkblock::kStyleBoldItalic;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = CLEARTYPE_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  FaceName(watermark, font.lfFaceName);
  // A font that cannot be made measures with the context's own.
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ previous = made ? SelectObject(memory, made) : nullptr;
  const std::u16string text = WatermarkText(watermark);
  SIZE measured{0, 0};
  if (GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &measured)) extent = measured;
  if (previous) SelectObject(memory, previous);
  if (made) DeleteObject(made);
  DeleteDC(memory);
  return extent;
}

// The printable width or height of the print paper in micrometres: a user-defined size less
// its margins, else the model paper less both margins (0 without its record).
long PrintableLength(CApiPrinterData* printer, const DEVMODEW* dm, const uint8_t* settings, bool height) {
  const int count = printer->CountCapabilities(modelrec::kCatPaper);
  const uint32_t papers = count > 0 ? static_cast<uint32_t>(count) : 0;
  const uint16_t index = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  if (dm->dmPaperSize == DMPAPER_USER || index >= papers) {
    const bool tenths = (ReadField(settings, CUSTOM_PAPER_FIELD(1, flags)) & SettingsBit::CustomPaperUnitsMask) ==
                        SettingsBit::CustomPaperUnitMillimetre;
    const uint32_t size = ReadField(settings, height ? CUSTOM_PAPER_FIELD(1, length) : CUSTOM_PAPER_FIELD(1, width));
    return static_cast<long>(static_cast<float>(size) * (tenths ? 100.0f : 25.4f) - kCustomMargins);
  }
  const ModelCapabilityRecord* paper = printer->FindCapability(modelrec::kCatPaper, index);
  if (!paper) return 0;
  const long length = modelrec::Value(paper, height ? modelrec::Paper::Length : modelrec::Paper::Width);
  const long margin = modelrec::Value(paper, height ? modelrec::Paper::PortraitTop : modelrec::Paper::PortraitLeft);
  return (length - 2 * margin) * 100;
}

HRESULT WriteOrigin(const dm2pt::ParameterRequest& request, bool height) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  const uint8_t* settings = dm2pt::SettingsOf(request.devmode);
  if (!settings || !request.printer) return S_FALSE;
  const SIZE extent = MeasureText(watermark, settings);
  const long size = PrintableLength(request.printer, request.devmode, settings, height);
  const long position = ReadField(watermark, height ? watermarkblock::PositionY : watermarkblock::PositionX);
  const long offset = size * position / 100;
  const float origin = static_cast<float>(size / 2 + offset) -
                       static_cast<float>(height ? extent.cy : extent.cx) * kMicrometresPerDot / 2.0f;
  const long rounded = static_cast<long>(origin > 0 ? origin + 0.5f : origin - 0.5f);
  return dm2pt::WriteIntegerInit(request, kKeywordsNamespace,
                                 height ? u"PageWatermarkOriginHeight" : u"PageWatermarkOriginWidth", rounded);
}

// A field of the record written as an integer when the watermark is on.
HRESULT WriteNumber(const dm2pt::ParameterRequest& request, const WCHAR* ns, const WCHAR* name,
                    TypedField<int16_t> field) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  return dm2pt::WriteIntegerInit(request, ns, name, ReadField(watermark, field));
}

}  // namespace

namespace dm2pt {

HRESULT WriteWatermarkOriginWidth(const ParameterRequest& request) { return WriteOrigin(request, false); }
HRESULT WriteWatermarkOriginHeight(const ParameterRequest& request) { return WriteOrigin(request, true); }

HRESULT WriteWatermarkTextColor(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  const uint32_t colour = ReadField(watermark, watermarkblock::Colour);
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "#FF%02X%02X%02X", static_cast<unsigned>(GetRValue(colour)),
                static_cast<unsigned>(GetGValue(colour)), static_cast<unsigned>(GetBValue(colour)));
  WCHAR text[16];
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return WriteStringInit(request, kKeywordsNamespace, u"PageWatermarkTextColor", text);
}

HRESULT WriteWatermarkFontSize(const ParameterRequest& request) {
  return WriteNumber(request, kKeywordsNamespace, u"PageWatermarkTextFontSize", watermarkblock::FontSize);
}

HRESULT WriteWatermarkTransparency(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  return WriteIntegerInit(request, kKeywordsNamespace, u"PageWatermarkTransparency", 50);
}

HRESULT WriteWatermarkText(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  return WriteStringInit(request, kKeywordsNamespace, u"PageWatermarkTextText", WatermarkText(watermark).c_str());
}

HRESULT WriteWatermarkAngle(const ParameterRequest& request) {
  return WriteNumber(request, kKeywordsNamespace, u"PageWatermarkTextAngle", watermarkblock::Angle);
}

HRESULT WriteWatermarkFontName(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  char face[watermarkblock::kFaceNameChars];
  FaceName(watermark, face);
  WCHAR wide[watermarkblock::kFaceNameChars] = {};
  CPTPCSupport::NarrowToWide(wide, face, true, CPTPCSupport::kLanguageCodePage);
  wide[watermarkblock::kFaceNameChars - 1] = 0;
  return WriteStringInit(request, kPrivateNamespace, u"PageWatermarkTextFontName", wide);
}

HRESULT WriteWatermarkFontStyle(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  const uint32_t style = ReadField(watermark, watermarkblock::Style);
  const uint32_t position = style == watermarkblock::kStyleItalic       ? 1
                            : style == watermarkblock::kStyleBold       ? 2
                            : style == watermarkblock::kStyleBoldItalic ? 3
                                                                        : 0;
  return WriteStringInit(request, kPrivateNamespace, u"PageWatermarkTextFontStyle", kWatermarkFontStyles[position]);
}

HRESULT WriteWatermarkTextCount(const ParameterRequest& request) {
  return WriteNumber(request, kPrivateNamespace, u"PageWatermarkTextCount", watermarkblock::TextCount);
}

HRESULT WriteWatermarkTextCountSize(const ParameterRequest& request) {
  return WriteNumber(request, kPrivateNamespace, u"PageWatermarkTextCountSize", watermarkblock::TextCountSize);
}

HRESULT WriteWatermarkPageRange(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  if (ReadField(watermark, watermarkblock::PageSelection) != watermarkblock::kOnSpecifiedPages) return S_OK;
  constexpr size_t kRangeBytes = sizeof(decltype(watermarkblock::PageRange)::type);
  const char* range = FieldText(watermark, watermarkblock::PageRange);
  WCHAR text[kRangeBytes + 1] = {};
  for (size_t i = 0; i < kRangeBytes && range[i]; ++i) text[i] = static_cast<WCHAR>(static_cast<uint8_t>(range[i]));
  return WriteStringInit(request, kPrivateNamespace, u"PageWatermarkPageRange", text);
}

}  // namespace dm2pt
