// The watermark text's measurement and the print paper's printable area, shared by the
// watermark origin's writer and reader.
#include "WatermarkMeasure.h"

#include <cstring>
#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/devmode.h"
#include "win/fonts.h"
#include "win/gdi.h"

namespace watermarkmeasure {

namespace {
// The header's micrometres per dot follow from this figure: 25400 micrometres per inch over 960
// dots is 26.458334. Change one and the other must change with it.
constexpr int kMeasureDpi = 960;
// The margins of a user-defined print paper, micrometres over both sides.
constexpr float kCustomMargins = 8400.0f;
}  // namespace

std::u16string Text(const uint8_t* watermark) {
  char16_t text[sizeof(decltype(watermarkblock::Text)::type) / sizeof(char16_t)];
  // The field is copied out whole, so the characters can be read as char16_t whatever the
  // alignment of the record's bytes.
  std::memcpy(text, FieldBytes(watermark, watermarkblock::Text), sizeof text);
  // The count stops at the array's end, so a field filled without a terminator still gives a
  // string of the full field length.
  size_t n = 0;
  while (n < std::size(text) && text[n]) ++n;
  return std::u16string(text, n);
}

void FaceName(const uint8_t* watermark, char (&face)[watermarkblock::kFaceNameChars]) {
  const char* field = FieldText(watermark, watermarkblock::FaceName);
  // One character less than the array is searched, which keeps room for the terminator written
  // below.
  const size_t n = strnlen(field, watermarkblock::kFaceNameChars - 1);
  std::memcpy(face, field, n);
  face[n] = 0;
}

bool MeasureText(const uint8_t* watermark, SIZE* extent) {
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = display ? CreateCompatibleDC(display) : nullptr;
  // The display context only serves as the model for the memory context and is not needed once
  // that exists.
  if (display) DeleteDC(display);
  if (!memory) return false;
  const uint32_t style = ReadField(watermark, watermarkblock::Style);
  LOGFONTA font{};
  // A negative height asks GDI for the character height instead of the cell height. A size of 12
  // gives -(12 * 960 / 72) = -160 dots.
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
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ previous = made ? SelectObject(memory, made) : nullptr;
  const std::u16string text = Text(watermark);
  SIZE measured{0, 0};
  const bool done = GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &measured);
  if (done) *extent = measured;
  // The context's own font goes back first, because a font must not be deleted while it is
  // selected into a context.
  if (previous) SelectObject(memory, previous);
  if (made) DeleteObject(made);
  DeleteDC(memory);
  return done;
}

long PrintableLength(CApiPrinterData* printer, const DEVMODEW* dm, const uint8_t* settings, bool height) {
  const int count = printer->CountCapabilities(modelrec::kCatPaper);
  const uint32_t papers = count > 0 ? static_cast<uint32_t>(count) : 0;
  const uint16_t index = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  // An index outside the model's papers is treated like a user-defined paper. A negative
  // capability count became zero above, so then this branch is taken for every index.
  if (dm->dmPaperSize == DMPAPER_USER || index >= papers) {
    const bool tenths = (ReadField(settings, CUSTOM_PAPER_FIELD(1, flags)) & SettingsBit::CustomPaperUnitsMask) ==
                        SettingsBit::CustomPaperUnitMillimetre;
    const uint32_t size = ReadField(settings, height ? CUSTOM_PAPER_FIELD(1, length) : CUSTOM_PAPER_FIELD(1, width));
    // Sizes count either tenths of a millimetre (100 micrometres) or thousandths of an inch
    // (25.4). A width of 2100 in tenths gives 210000 - 8400 = 201600 micrometres.
    return static_cast<long>(static_cast<float>(size) * (tenths ? 100.0f : 25.4f) - kCustomMargins);
  }
  const ModelCapabilityRecord* paper = printer->FindCapability(modelrec::kCatPaper, index);
  if (!paper) return 0;
  const long length = modelrec::Value(paper, height ? modelrec::Paper::Length : modelrec::Paper::Width);
  const long margin = modelrec::Value(paper, height ? modelrec::Paper::PortraitTop : modelrec::Paper::PortraitLeft);
  // The one margin read stands for both sides, and the record's units are 100 micrometres. A
  // length of 2970 with a margin of 40 gives (2970 - 80) * 100 = 289000.
  return (length - 2 * margin) * 100;
}

}  // namespace watermarkmeasure
