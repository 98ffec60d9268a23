// The watermark parameter initialisers written from the watermark record of both sample
// printers: the record's values, the page range only for chosen pages, nothing while the
// watermark is off, and the origin of the text centred on the print paper's printable area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "win/fonts.h"
#include "win/gdi.h"

using namespace dm2pttest;

namespace {

class DevModeToTicketWatermarkParameters : public SampleMachineTest {};

const char* const kWatermarkParameterNames[] = {"psk:PageWatermarkOriginWidth", "psk:PageWatermarkOriginHeight",
                              "psk:PageWatermarkTextColor",   "psk:PageWatermarkTextFontSize",
                              "psk:PageWatermarkTextText",    "psk:PageWatermarkTransparency",
                              "psk:PageWatermarkTextAngle",   "zo:PageWatermarkTextFontName",
                              "zo:PageWatermarkTextFontStyle", "zo:PageWatermarkTextCount",
                              "zo:PageWatermarkTextCountSize", "zo:PageWatermarkPageRange"};

std::string WatermarkCapabilities() {
  std::string body;
  for (const char* name : kWatermarkParameterNames) body += Definition(name, "psk:Conditional", "xsd:string", "");
  return Capabilities(body);
}


TEST_F(DevModeToTicketWatermarkParameters, RecordValuesWhileTheWatermarkIsOn) {
  struct Case {
    const char* what;
    const char16_t* model;
    WatermarkValues watermark;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const Case cases[] = {
      {"a text watermark", testmachine::kColour, {},
       {{"psk:PageWatermarkTextColor", "string #FF996633"}, {"psk:PageWatermarkTextFontSize", "integer 48"},
        {"psk:PageWatermarkTextText", "string DRAFT &lt;1&gt; &amp; co"}, {"psk:PageWatermarkTransparency", "integer 50"},
        {"psk:PageWatermarkTextAngle", "integer 45"}, {"zo:PageWatermarkTextFontName", "string DejaVu Sans"},
        {"zo:PageWatermarkTextFontStyle", "string Regular"}, {"zo:PageWatermarkTextCount", "integer 2"},
        {"zo:PageWatermarkTextCountSize", "integer 3"}, {"zo:PageWatermarkPageRange", "(none)"}}},
      {"on chosen pages, bold italic", testmachine::kMono, {.style = 6, .angle = -30, .selection = 3},
       {{"zo:PageWatermarkPageRange", "string 1,3-5"}, {"zo:PageWatermarkTextFontStyle", "string BoldItalic"},
        {"psk:PageWatermarkTextAngle", "integer -30"}}},
      // A list of the field's 40 characters ends at the field, its terminator in the reserved
      // word behind it or, from another writer, no terminator at all.
      {"a list of 40 characters", testmachine::kMono,
       {.selection = 3, .range = "2,4,6,8,10,12,14,16,18,20,22,24,26,28-30"},
       {{"zo:PageWatermarkPageRange", "string 2,4,6,8,10,12,14,16,18,20,22,24,26,28-30"}}},
      {"a list of 40 characters before a word that is not 0", testmachine::kMono,
       {.selection = 3, .range = "2,4,6,8,10,12,14,16,18,20,22,24,26,28-30", .afterRange = 0x34333231},
       {{"zo:PageWatermarkPageRange", "string 2,4,6,8,10,12,14,16,18,20,22,24,26,28-30"}}},
      {"italic", testmachine::kMono, {.style = 2}, {{"zo:PageWatermarkTextFontStyle", "string Italic"}}},
      {"bold", testmachine::kMono, {.style = 4}, {{"zo:PageWatermarkTextFontStyle", "string Bold"}}},
      {"style 3", testmachine::kMono, {.style = 3}, {{"zo:PageWatermarkTextFontStyle", "string Regular"}}},
      {"white", testmachine::kMono, {.colour = 0x00FFFFFF}, {{"psk:PageWatermarkTextColor", "string #FFFFFFFF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    WithWatermark(c.watermark)(printer);
    const Converted out = Convert(printer, WatermarkCapabilities());
    EXPECT_EQ(out.result, S_OK);
    for (const auto& [name, value] : c.expected) EXPECT_EQ(InitOf(out.xml, name), value) << name;
  }
  // Off (any value but 1), or no record: none of the twelve.
  for (const Edit& edit : {WithWatermark({.enabled = 0, .selection = 3}), WithWatermark({.enabled = 2}),
                           Edit([](SamplePrinter&) {})}) {
    SamplePrinter printer(testmachine::kColour);
    edit(printer);
    const Converted out = Convert(printer, WatermarkCapabilities());
    for (const char* name : kWatermarkParameterNames) EXPECT_EQ(InitOf(out.xml, name), "(none)") << name;
  }
}

// The text's extent in dots at 960 dots per inch with the watermark's font, as GDI measures
// it for any reader of the ticket.
SIZE MeasuredExtent(const char16_t* text, int points) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA font{};
  font.lfHeight = -MulDiv(points, 960, 72);
  std::memcpy(font.lfFaceName, kWatermarkFace, sizeof kWatermarkFace);
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, made);
  SIZE size{0, 0};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size));
  SelectObject(dc, old);
  DeleteObject(made);
  DeleteDC(dc);
  return size;
}

long RoundHalfAway(double v) { return static_cast<long>(v > 0 ? v + 0.5 : v - 0.5); }

TEST_F(DevModeToTicketWatermarkParameters, OriginCentresTheTextOnThePrintableArea) {
  const SIZE extent = MeasuredExtent(u"DRAFT", 48);
  ASSERT_GT(extent.cx, 500);  // a real measurement, not the stored extent
  // A user-defined paper of 210 by 297 mm: printable 201600 by 288600 micrometres.
  const Edit custom = All({Dm([](DEVMODEW& d) { d.dmPaperSize = DMPAPER_USER; }),
                           Set(CUSTOM_PAPER_FIELD(1, width), 2100u), Set(CUSTOM_PAPER_FIELD(1, length), 2970u),
                           Set(CUSTOM_PAPER_FIELD(1, flags), SettingsBit::CustomPaperUnitMillimetre)});
  struct Case {
    const char* what;
    int16_t x, y;
    long width, height;  // expected origins
  };
  const double halfX = extent.cx * 26.458334 / 2;
  const double halfY = extent.cy * 26.458334 / 2;
  const Case cases[] = {
      {"centred", 0, 0, RoundHalfAway(100800 - halfX), RoundHalfAway(144300 - halfY)},
      {"moved right and up", 10, -20, RoundHalfAway(100800 + 20160 - halfX), RoundHalfAway(144300 - 57720 - halfY)},
      {"past the left edge", -100, 0, RoundHalfAway(100800 - 201600 - halfX), RoundHalfAway(144300 - halfY)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(testmachine::kColour);
    custom(printer);
    WithWatermark({.text = u"DRAFT", .x = c.x, .y = c.y})(printer);
    const Converted out = Convert(printer, WatermarkCapabilities());
    // Single precision in the writer: allow a micrometre.
    const std::string width = InitOf(out.xml, "psk:PageWatermarkOriginWidth");
    const std::string height = InitOf(out.xml, "psk:PageWatermarkOriginHeight");
    ASSERT_EQ(width.rfind("integer ", 0), 0u) << width;
    EXPECT_NEAR(std::stol(width.substr(8)), c.width, 1);
    EXPECT_NEAR(std::stol(height.substr(8)), c.height, 1);
  }
  // A model paper: Letter's printable width is 2159 less two 4.2 mm margins.
  SamplePrinter letter(testmachine::kColour);
  WithWatermark({.text = u"DRAFT"})(letter);
  const std::string width = InitOf(Convert(letter, WatermarkCapabilities()).xml, "psk:PageWatermarkOriginWidth");
  EXPECT_NEAR(std::stol(width.substr(8)), RoundHalfAway(207500 / 2 - halfX), 1);
}

}  // namespace
