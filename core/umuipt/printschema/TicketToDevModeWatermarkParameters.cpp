// Readers of the watermark's parameters into the watermark record: colour, font size, text,
// angle, face, style, repeat count and spacing, and the origin of the text, which becomes the
// record's percent offsets once the text is measured with the ticket's font on the print
// paper's printable area. Without the record they read their value and store nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "TicketToDevModeReaders.h"
#include "WatermarkMeasure.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace pt2dm {

namespace {

// The record's limits: a positive font size, an angle within a full turn, non-negative
// repeat counts and spacings, and offsets that keep the text's centre within a printable
// area's width of the area's centre.
constexpr int64_t kLargestField = INT16_MAX;
constexpr int64_t kFullTurn = 360;
constexpr double kLargestOffset = 100.0;

uint8_t* WatermarkOf(DEVMODEW* dm) {
  return reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, watermarkblock::kId, 0));
}

// A 16-bit field of the record from the parameter's number within low..high.
HRESULT ReadShort(QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, TypedField<int16_t> field, int64_t low,
                  int64_t high) {
  if (!element || !dm) return S_FALSE;
  double number = 0;
  const HRESULT hr = NumberValue(ticket, element, &number);
  if (hr != S_OK) return hr;
  uint8_t* watermark = WatermarkOf(dm);
  int64_t value = 0;
  if (watermark && WholeWithin(number, low, high, &value)) WriteField(watermark, field, static_cast<int16_t>(value));
  return S_OK;
}

HRESULT ReadTextOf(QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, std::u16string* text,
                   uint8_t** watermark) {
  if (!element || !dm) return S_FALSE;
  const HRESULT hr = ValueText(ticket, element, text);
  *watermark = hr == S_OK ? WatermarkOf(dm) : nullptr;
  return hr;
}

// Half away from zero.
double Rounded(double value) { return value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5); }

HRESULT ReadOrigin(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, bool height) {
  if (!element || !dm) return S_FALSE;
  double number = 0;
  HRESULT hr = NumberValue(ticket, element, &number);
  uint8_t* watermark = WatermarkOf(dm);
  if (hr != S_OK || !watermark) return hr;
  const double origin = std::trunc(number);
  // The text and its font as the ticket gives them, wherever they stand in it: the origin is
  // placed only when all four are there.
  static constexpr struct {
    bool keyword;
    const char16_t* name;
  } kTextParameters[] = {{true, u"PageWatermarkTextFontSize"},
                         {true, u"PageWatermarkTextText"},
                         {false, u"PageWatermarkTextFontName"},
                         {false, u"PageWatermarkTextFontStyle"}};
  for (const auto& p : kTextParameters)
    if (ReadAtRoot(c, ticket, false, p.keyword, p.name, dm) != S_OK) return S_OK;
  SIZE extent{0, 0};
  if (!watermarkmeasure::MeasureText(watermark, &extent)) return S_OK;
  // The paper the ticket asks for, read now when it stands later in the ticket.
  if (ReadAtRoot(c, ticket, true, true, u"PageMediaSize", dm) != S_OK) return S_OK;
  uint8_t* s = Settings(c, dm);
  if (!s) return S_OK;
  const long size = watermarkmeasure::PrintableLength(c.printer, dm, s, height);
  if (size <= 0) return S_OK;
  // The text's centre from the printable area's centre, in percent of the area.
  const float half = static_cast<float>(height ? extent.cy : extent.cx) * watermarkmeasure::kMicrometresPerDot / 2.0f;
  const float centre = static_cast<float>((origin - static_cast<double>(size / 2)) + static_cast<double>(half));
  const float percent = static_cast<float>(Rounded(centre)) * 100.0f / static_cast<float>(size);
  const double offset = Rounded(percent);
  if (!(offset >= -kLargestOffset && offset <= kLargestOffset)) return S_OK;
  WriteField(watermark, height ? watermarkblock::PositionY : watermarkblock::PositionX, static_cast<int16_t>(offset));
  return S_OK;
}

}  // namespace

HRESULT ReadWatermarkColor(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  std::u16string text;
  uint8_t* watermark = nullptr;
  const HRESULT hr = ReadTextOf(ticket, element, dm, &text, &watermark);
  if (hr != S_OK || !watermark) return hr;
  // "#AARRGGBB" or "#RRGGBB": the hexadecimal digits after the first character; the alpha is
  // not kept. A text without them is black.
  uint32_t argb = 0;
  for (size_t i = 1, digits = 0; i < text.size() && digits < 8; ++i, ++digits) {
    const char16_t ch = text[i];
    const int digit = ch >= u'0' && ch <= u'9'   ? ch - u'0'
                      : ch >= u'a' && ch <= u'f' ? ch - u'a' + 10
                      : ch >= u'A' && ch <= u'F' ? ch - u'A' + 10
                                                 : -1;
    if (digit < 0) break;
    argb = (argb << 4) | static_cast<uint32_t>(digit);
  }
  const uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  WriteField(watermark, watermarkblock::Colour, red | (green << 8) | (blue << 16));
  return S_OK;
}

HRESULT ReadWatermarkFontSize(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadShort(ticket, element, dm, watermarkblock::FontSize, 1, kLargestField);
}

HRESULT ReadWatermarkAngle(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadShort(ticket, element, dm, watermarkblock::Angle, -kFullTurn, kFullTurn);
}

HRESULT ReadWatermarkCount(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadShort(ticket, element, dm, watermarkblock::TextCount, 0, kLargestField);
}

HRESULT ReadWatermarkCountSize(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadShort(ticket, element, dm, watermarkblock::TextCountSize, 0, kLargestField);
}

HRESULT ReadWatermarkText(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  std::u16string text;
  uint8_t* watermark = nullptr;
  const HRESULT hr = ReadTextOf(ticket, element, dm, &text, &watermark);
  if (hr != S_OK || !watermark) return hr;
  // Cut to the field, never inside a surrogate pair.
  constexpr size_t kChars = sizeof(decltype(watermarkblock::Text)::type) / sizeof(char16_t);
  if (text.size() > kChars - 1) {
    text.resize(kChars - 1);
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  char16_t field[kChars] = {};
  std::memcpy(field, text.data(), text.size() * sizeof(char16_t));
  std::memcpy(FieldBytes(watermark, watermarkblock::Text), field, sizeof field);
  return S_OK;
}

HRESULT ReadWatermarkFontName(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  std::u16string text;
  uint8_t* watermark = nullptr;
  const HRESULT hr = ReadTextOf(ticket, element, dm, &text, &watermark);
  if (hr != S_OK || !watermark) return hr;
  // At most what a font's face name holds, so that the text prints in the face it names.
  const std::string face = NarrowWithin(text, watermarkblock::kFaceNameChars);
  constexpr size_t kBytes = sizeof(decltype(watermarkblock::FaceName)::type);
  char* field = FieldText(watermark, watermarkblock::FaceName);
  std::memset(field, 0, kBytes);
  std::memcpy(field, face.data(), face.size());
  return S_OK;
}

HRESULT ReadWatermarkFontStyle(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  std::u16string text;
  uint8_t* watermark = nullptr;
  const HRESULT hr = ReadTextOf(ticket, element, dm, &text, &watermark);
  if (hr != S_OK || !watermark) return hr;
  const uint32_t style = text == u"Italic"       ? watermarkblock::kStyleItalic
                         : text == u"Bold"       ? watermarkblock::kStyleBold
                         : text == u"BoldItalic" ? watermarkblock::kStyleBoldItalic
                                                 : 0u;
  WriteField(watermark, watermarkblock::Style, style);
  return S_OK;
}

HRESULT ReadWatermarkOriginWidth(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadOrigin(c, ticket, element, dm, false);
}

HRESULT ReadWatermarkOriginHeight(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadOrigin(c, ticket, element, dm, true);
}

}  // namespace pt2dm
