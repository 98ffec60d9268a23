// The watermark parameter initialisers: text, colour, font, size, angle, counts and page range
// from the watermark record, and the origin of the text centred on the printable area of the
// print paper, the text measured at 960 dots per inch with the record's font.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "DevModeToTicketWriters.h"
#include "WatermarkMeasure.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

// The watermark record when it is on. S_FALSE without the record, S_OK and null when off.
HRESULT WatermarkOn(const dm2pt::ParameterRequest& request, const uint8_t** watermark) {
  *watermark = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(request.devmode, watermarkblock::kId, 0));
  if (!*watermark) return S_FALSE;
  if (ReadField(*watermark, watermarkblock::Enabled) != 1) *watermark = nullptr;
  return S_OK;
}

HRESULT WriteOrigin(const dm2pt::ParameterRequest& request, bool height) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  const uint8_t* settings = dm2pt::SettingsOf(request.devmode);
  if (!settings || !request.printer) return S_FALSE;
  // Without a memory context the settings' stored extent stands in for the measurement.
  SIZE extent{ReadField(settings, SETTINGS_FIELD(WatermarkExtentX)), ReadField(settings, SETTINGS_FIELD(WatermarkExtentY))};
  (void)watermarkmeasure::MeasureText(watermark, &extent);
  const long size = watermarkmeasure::PrintableLength(request.printer, request.devmode, settings, height);
  const long position = ReadField(watermark, height ? watermarkblock::PositionY : watermarkblock::PositionX);
  const long offset = size * position / 100;
  const float origin = static_cast<float>(size / 2 + offset) -
                       static_cast<float>(height ? extent.cy : extent.cx) * watermarkmeasure::kMicrometresPerDot / 2.0f;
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
  return WriteStringInit(request, kKeywordsNamespace, u"PageWatermarkTextText", watermarkmeasure::Text(watermark).c_str());
}

HRESULT WriteWatermarkAngle(const ParameterRequest& request) {
  return WriteNumber(request, kKeywordsNamespace, u"PageWatermarkTextAngle", watermarkblock::Angle);
}

HRESULT WriteWatermarkFontName(const ParameterRequest& request) {
  const uint8_t* watermark = nullptr;
  const HRESULT found = WatermarkOn(request, &watermark);
  if (found != S_OK || !watermark) return found;
  char face[watermarkblock::kFaceNameChars];
  watermarkmeasure::FaceName(watermark, face);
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
