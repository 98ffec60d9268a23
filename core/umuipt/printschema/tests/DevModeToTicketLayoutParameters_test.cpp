// The paper-size, scale, gutter, binding-edge, staple-count, poster-overlap and colour-mode
// parameter initialisers written from the settings of both sample printers.
#include <gtest/gtest.h>

#include <cmath>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

// Each table row takes a fresh sample printer, edits its settings, converts it against one shared
// capabilities document and compares selected parameter initialisers in the resulting ticket. The
// edits are small composable functions: some touch the DEVMODE, others the private settings, the
// model records or the setup data. Where edits are combined, a later one may overwrite an earlier
// one, so their order in a row matters. A row lists only the parameters it cares about, and the
// rest go unchecked.
class DevModeToTicketLayoutParameters : public SampleMachineTest {};

// Every name that a row expects is declared here, so a "(none)" result reflects the printer's
// settings and not a parameter absent from the capabilities. A new row that checks another
// parameter needs its name added here.
const char* const kNames[] = {
    "psk:PageMediaSizeMediaSizeWidth", "psk:PageMediaSizeMediaSizeHeight", "psk:PageScalingScale",
    "psk:PageScalingOffsetWidth", "psk:PageScalingOffsetHeight", "psk:PageScalingScaleWidth",
    "psk:PageScalingScaleHeight",
    "psk:JobBindAllDocumentsGutter",   "zo:JobBindAllDocumentsGutterY",    "zo:JobBindAllDocumentsSP",
    "zo:JobBindAllDocumentsSL",        "zo:JobBindAllDocumentsLP",         "zo:JobBindAllDocumentsLL",
    "zo:JobBindAllDocumentsBookletBinding", "zo:JobBindAllDocumentsBaseOrientation", "zo:JobStapleCount",
    "zo:PagePosterOverlapEdgesSize",   "zo:PageOutputColorMode"};

std::string ParameterCapabilities() {
  std::string body;
  for (const char* name : kNames) {
    // This parameter alone gets the narrow range 6000 to 10000, so the rows can show a value being
    // pulled to its bounds. Two gutters of 0.5 give 17780 for the plain gutter but 10000 here; the
    // 5080 that comes with a binding edge alone rises to 6000 here. Gutters of 1e300, -1e300 or
    // NaN are dropped, not pulled to a bound. The std::string makes this compare text, not
    // pointers.
    if (std::string(name) == "zo:JobBindAllDocumentsGutterY") {
      body += "<psf:ParameterDef name=\"zo:JobBindAllDocumentsGutterY\">"
              "<psf:Property name=\"psf:MaxValue\"><psf:Value xsi:type=\"xsd:integer\">10000</psf:Value></psf:Property>"
              "<psf:Property name=\"psf:MinValue\"><psf:Value xsi:type=\"xsd:integer\">6000</psf:Value></psf:Property>"
              "</psf:ParameterDef>";
    } else {
      body += Definition(name, "psk:Conditional", "xsd:integer", "");
    }
  }
  return Capabilities(body);
}

// The in-force bit is always added, so Binding(0) still counts as a set edge and brings a gutter
// of 5080, which is 0.2 inch in micrometres. In the rows below, a low value of 4 gives separate
// edges for the SP, SL, LP and LL parameters, while 2 is a single edge and leaves SP without an
// initialiser. The cast undoes the promotion to int made by the | operator.
Edit Binding(uint16_t word) { return Set(SETTINGS_FIELD(BindingEdge), uint16_t(SettingsBit::BindingInForce | word)); }

// A scaled job: DM_SCALE, the settings' zoom and their offset shares.
Edit Zoom(uint16_t zoom, float x, float y) {
  // A dmScale of 100 keeps psk:PageScalingScale out of the ticket, so a row sees the effect of the
  // zoom alone. The shares are percentages, x across and y down: of 99 dots, 100 gives 99 and 50
  // gives 49.6, rounded to 50.
  return All({Dm([](DEVMODEW& d) {
                d.dmFields |= DM_SCALE;
                d.dmScale = 100;
              }),
              Set(SETTINGS_FIELD(ScalingPercent), zoom), Set(SETTINGS_FIELD(Float516), x), Set(SETTINGS_FIELD(Float520), y)});
}
// The print paper: the model paper of that code.
Edit PrintPaperCode(uint16_t code) {
  // Captures the code by value, because the returned edit runs after this function has ended. With
  // A5 chosen under a Letter document, the ratios are 0.673 across and 0.744 down; the smaller one
  // serves both axes, so a zoom of 100 becomes 67 for width and height alike.
  return [=](SamplePrinter& p) {
    for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatPaper); ++i)
      if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code) {
        // The settings hold the position of the paper record, not its code, hence the search. The
        // first record with the code wins.
        WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex), i);
        return;
      }
    // Marks the test as failed but does not stop it: the print size stays as it was and the row is
    // still converted, so later mismatches in that row may follow from this one.
    ADD_FAILURE() << "no paper " << code;
  };
}

// One row of the table. The edit is applied to a newly built printer of the given model before the
// conversion.
struct ParameterCase {
  const char* what;
  const char16_t* model;
  Edit edit;
  std::vector<std::pair<std::string, std::string>> expected;  // name, "type value" or "(none)"
};

TEST_F(DevModeToTicketLayoutParameters, InitialisersFollowTheSettings) {
  using namespace SettingsBit;
  const Edit none = [](SamplePrinter&) {};
  // Stapling is possible and switched on, with a count of 3 in the word itself. The low value 2
  // matters: the saddle stitch row uses 1 there and gets no count. The count also needs the
  // model's FinisherCapacities flag, as the row with this edit alone shows.
  const Edit staple = [](SamplePrinter& p) {
    WriteField(p.Settings(), SETTINGS_FIELD(Staple),
               uint16_t(BinCanStaple | StapleOn | (3u << StapleCountShift) | 2u));
  };
  // Media sizes are expected in whole micrometres. Custom inch sizes are given in thousandths, so
  // 8500 x 25.4 is 215900, and the odd sizes 3 and 1 give 76.2 and 25.4, which come out as 76 and
  // 25.
  const ParameterCase cases[] = {
      {"sample defaults", testmachine::kMono, none,
       {{"psk:PageMediaSizeMediaSizeWidth", "(none)"}, {"psk:PageScalingScale", "(none)"},
        {"psk:JobBindAllDocumentsGutter", "(none)"}, {"zo:JobBindAllDocumentsGutterY", "(none)"},
        {"zo:JobBindAllDocumentsBaseOrientation", "(none)"}, {"zo:JobStapleCount", "(none)"},
        {"zo:PageOutputColorMode", "string CMYK"}}},
      {"user-defined size", testmachine::kMono, Dm([](DEVMODEW& d) {
         // DEVMODE paper sizes are in tenths of a millimetre, so 2100 becomes 210000 micrometres,
         // a factor of 100.
         d.dmPaperSize = DMPAPER_USER;
         d.dmPaperWidth = 2100;
         d.dmPaperLength = 2970;
       }),
       {{"psk:PageMediaSizeMediaSizeWidth", "integer 210000"}, {"psk:PageMediaSizeMediaSizeHeight", "integer 297000"}}},
      {"custom paper in inches", testmachine::kColour, CustomPrintPaper(8500, 11000, CustomPaperUnitInch),
       {{"psk:PageMediaSizeMediaSizeWidth", "integer 215900"}, {"psk:PageMediaSizeMediaSizeHeight", "integer 279400"}}},
      {"custom paper in tenths of a millimetre", testmachine::kColour,
       CustomPrintPaper(1000, 1482, CustomPaperUnitMillimetre),
       {{"psk:PageMediaSizeMediaSizeWidth", "integer 100000"}, {"psk:PageMediaSizeMediaSizeHeight", "integer 148200"}}},
      {"custom paper of odd thousandths", testmachine::kColour, CustomPrintPaper(3, 1, CustomPaperUnitInch),
       {{"psk:PageMediaSizeMediaSizeWidth", "integer 76"}, {"psk:PageMediaSizeMediaSizeHeight", "integer 25"}}},
      {"scale", testmachine::kMono, Dm([](DEVMODEW& d) {
         // The field bit is what makes dmScale count: a later row sets 150 without it and expects
         // no initialiser.
         d.dmFields |= DM_SCALE;
         d.dmScale = 150;
       }),
       {{"psk:PageScalingScale", "integer 150"}}},
      {"scale 100 and zoom 100", testmachine::kMono, Dm([](DEVMODEW& d) {
         // A scale of 100 changes nothing, so neither it nor the zoom parameters are written.
         d.dmFields |= DM_SCALE;
         d.dmScale = 100;
       }),
       {{"psk:PageScalingScale", "(none)"}, {"psk:PageScalingOffsetWidth", "(none)"},
        {"psk:PageScalingScaleWidth", "(none)"}, {"psk:PageScalingScaleHeight", "(none)"}}},
      // Letter's printable offset is 4.2 mm, 99 dots at 600 dpi: the full share gives it, half
      // the share half of it.
      {"zoom with offsets", testmachine::kColour, Zoom(50, 100.0f, 50.0f),
       {{"psk:PageScalingScale", "(none)"}, {"psk:PageScalingOffsetWidth", "integer 99"},
        {"psk:PageScalingOffsetHeight", "integer 50"}, {"psk:PageScalingScaleWidth", "integer 50"},
        {"psk:PageScalingScaleHeight", "integer 50"}}},
      // Two pages side by side: each column takes half the horizontal share.
      {"offsets share the sheet by its columns", testmachine::kColour,
       Both(Zoom(50, 100.0f, 100.0f), Set(SETTINGS_FIELD(NupPages), uint16_t{2})),
       {{"psk:PageScalingOffsetWidth", "integer 50"}, {"psk:PageScalingOffsetHeight", "integer 99"}}},
      // Letter's printable area onto A5's: 1396 / 2075 across, 2016 / 2710 down.
      {"the document paper fitted onto a smaller print paper", testmachine::kColour,
       All({Zoom(100, 0.0f, 0.0f), Dm([](DEVMODEW& d) { d.dmScale = 90; }), PrintPaperCode(DMPAPER_A5)}),
       {{"psk:PageScalingScaleWidth", "integer 67"}, {"psk:PageScalingScaleHeight", "integer 67"},
        {"psk:PageScalingOffsetWidth", "integer 0"}, {"psk:PageScalingScale", "integer 90"}}},
      // A3 under the paper policy prints onto A4's printable area, here against Letter's:
      // 201600 / 207500 across, 288600 / 271000 down, so 97 percent of the zoom.
      {"A3 reduced to A4 under the paper policy", testmachine::kMono,
       All({Zoom(50, 0.0f, 0.0f), Dm([](DEVMODEW& d) { d.dmPaperSize = DMPAPER_A3; }),
            Set(SETTINGS_FIELD(PolicyFlags), SettingsBit::PaperForced.mask)}),
       {{"psk:PageScalingScaleWidth", "integer 48"}, {"psk:PageScalingScaleHeight", "integer 48"}}},
      {"A3 without the policy on a model with large papers", testmachine::kMono,
       All({Zoom(50, 0.0f, 0.0f), Dm([](DEVMODEW& d) { d.dmPaperSize = DMPAPER_A3; }),
            ModelFlag(modelrec::ModelBit::LargePapers)}),
       {{"psk:PageScalingScaleWidth", "integer 50"}}},
      {"scale without its field", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmScale = 150; }),
       {{"psk:PageScalingScale", "(none)"}}},
      {"gutters", testmachine::kMono, Both(Set(SETTINGS_FIELD(GutterA), 0.5), Set(SETTINGS_FIELD(GutterB), 0.5)),
       {{"psk:JobBindAllDocumentsGutter", "integer 17780"}, {"zo:JobBindAllDocumentsGutterY", "integer 10000"}}},
      // An application's gutters beyond any parameter's count write no gutter at all.
      {"gutters beyond a parameter's count", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(GutterA), 1e300), Set(SETTINGS_FIELD(GutterB), -1e300)),
       {{"psk:JobBindAllDocumentsGutter", "(none)"}, {"zo:JobBindAllDocumentsGutterY", "(none)"}}},
      {"gutters that are no number", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(GutterA), std::nan("")), Set(SETTINGS_FIELD(GutterB), std::nan(""))),
       {{"psk:JobBindAllDocumentsGutter", "(none)"}, {"zo:JobBindAllDocumentsGutterY", "(none)"}}},
      {"no gutter, binding edge set", testmachine::kColour, Binding(0),
       {{"psk:JobBindAllDocumentsGutter", "integer 5080"}, {"zo:JobBindAllDocumentsGutterY", "integer 6000"},
        {"zo:JobBindAllDocumentsBaseOrientation", "string Landscape"}}},
      {"gutter on a model that needs a binding", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(GutterA), 0.5), ModelFlag(modelrec::ModelBit::GutterWithoutBinding)),
       {{"psk:JobBindAllDocumentsGutter", "(none)"}, {"zo:JobBindAllDocumentsGutterY", "(none)"}}},
      {"booklet gutter", testmachine::kMono,
       Set(SETTINGS_FIELD(BookletFlags), uint16_t(BookletOn | BookletBit1 | (1u << BookletBindingShift))),
       {{"psk:JobBindAllDocumentsGutter", "integer 5080"}, {"zo:JobBindAllDocumentsBookletBinding", "string BindRight"}}},
      {"booklet binding code 2", testmachine::kMono,
       Set(SETTINGS_FIELD(BookletFlags), uint16_t(BookletOn | BookletBit1 | (2u << BookletBindingShift))),
       {{"zo:JobBindAllDocumentsBookletBinding", "(none)"}}},
      {"mixed edges", testmachine::kColour,
       Both(Binding(uint16_t(4 | (1u << BindingClassShift) | (2u << BindingClass1EdgeShift) | (1u << BindingClass2EdgeShift))),
            Set(SETTINGS_FIELD(BindingWord2), uint16_t{1})),
       {{"zo:JobBindAllDocumentsSP", "string BindTop"}, {"zo:JobBindAllDocumentsSL", "string BindBottom"},
        {"zo:JobBindAllDocumentsLP", "string BindRight"}, {"zo:JobBindAllDocumentsLL", "(none)"},
        {"zo:JobBindAllDocumentsBaseOrientation", "string Portrait"}}},
      {"mixed edges, large landscape", testmachine::kColour,
       Both(Binding(4), Set(SETTINGS_FIELD(BindingWord2), uint16_t{0b1100})),
       {{"zo:JobBindAllDocumentsLL", "string BindRight"}, {"zo:JobBindAllDocumentsLP", "string BindLeft"}}},
      {"one edge", testmachine::kColour, Binding(2), {{"zo:JobBindAllDocumentsSP", "(none)"}}},
      {"staple count", testmachine::kColour, Both(staple, ModelFlag(modelrec::ModelBit::FinisherCapacities)),
       {{"zo:JobStapleCount", "integer 3"}}},
      {"staple count from the settings", testmachine::kColour,
       All({staple, ModelFlag(modelrec::ModelBit::FinisherCapacities), Set(SETTINGS_FIELD(StapleCount), uint16_t{0x0105}),
            [](SamplePrinter& p) {
              // With this word set to 1, the count comes from the StapleCount setting instead of
              // the staple word: 0x0105 gives 5, its low byte, although the staple word still says
              // 3. The word does not cap the count, since 5 is above 1.
              WriteField(reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatModel, 0)),
                         modelrec::Model::StapleCountLimit, uint16_t{1});
            }}),
       {{"zo:JobStapleCount", "integer 5"}}},
      {"saddle stitch", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(Staple), uint16_t(BinCanStaple | StapleOn | 1u)),
            ModelFlag(modelrec::ModelBit::FinisherCapacities)),
       {{"zo:JobStapleCount", "(none)"}}},
      {"staples without the model's word", testmachine::kColour, staple, {{"zo:JobStapleCount", "(none)"}}},
      {"poster overlap", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(SettingFlags), PosterOn.mask),
            [](SamplePrinter& p) {
              uint8_t* r = AddRecord(p, posterblock::kId, posterblock::kSize);
              // Leaves only this lambda when the record could not be added, which keeps the writes
              // below off a null pointer; the row is still converted.
              ASSERT_NE(r, nullptr);
              WriteField(r, posterblock::OverlapEdges, 1u);
              // The size reaches the ticket unchanged, as 50.
              WriteField(r, posterblock::OverlapSize, 50u);
            }),
       {{"zo:PagePosterOverlapEdgesSize", "integer 50"}}},
      {"quick CMY", testmachine::kColour, Set(SETTINGS_FIELD(ColorMode), uint16_t{1}),
       {{"zo:PageOutputColorMode", "string QuickCMY"}}},
      {"custom colour", testmachine::kColour, Set(SETTINGS_FIELD(ColorMode), uint16_t{3}),
       {{"zo:PageOutputColorMode", "string Custom"}}},
      {"monochrome", testmachine::kColour, Set(SETTINGS_FIELD(ColorMode), uint16_t{2}),
       {{"zo:PageOutputColorMode", "(none)"}}},
      {"administrator's lock", testmachine::kColour,
       [](SamplePrinter& p) {
         SetupData* s = p.GetSetupData();
         // Reads the field first and adds the lock bit, so the other flags in it keep their
         // values.
         WriteField(s, SetupUiFlag::MonochromeLock.field,
                    ReadField(s, SetupUiFlag::MonochromeLock.field) | SetupUiFlag::MonochromeLock.mask);
       },
       {{"zo:PageOutputColorMode", "(none)"}}},
      {"no settings record", testmachine::kColour, NoPrivateRecords,
       {{"psk:JobBindAllDocumentsGutter", "(none)"}, {"zo:PageOutputColorMode", "(none)"},
        {"psk:PageMediaSizeMediaSizeWidth", "(none)"}}},
  };
  for (const ParameterCase& c : cases) {
    // Names the row in any failure message, as all rows run inside one test.
    SCOPED_TRACE(c.what);
    // A new printer for each row keeps one row's edits from reaching the next.
    SamplePrinter printer(c.model);
    c.edit(printer);
    const Converted out = Convert(printer, ParameterCapabilities());
    // Success is expected even for rows with unusable gutters or no private records: a missing
    // initialiser is not an error. A failure here still lets the parameters be checked.
    EXPECT_EQ(out.result, S_OK);
    // Compares type and value as one string, so an integer written as a string would fail too.
    for (const auto& [name, value] : c.expected) EXPECT_EQ(InitOf(out.xml, name), value) << name;
  }
}

}  // namespace
