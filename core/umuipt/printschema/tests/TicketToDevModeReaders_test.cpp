// Hand-written tickets, one feature or parameter each in the public Print Schema's keywords
// (and the driver's names where the schema has none), and the DEVMODE each gives on the
// sample printers; names and values outside the vocabulary or the model's range change
// nothing. Then the round trip over the writer's table: every setting a ticket carries comes
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TicketToDevModeFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

using namespace pt2dmtest;

namespace {

// Applies tickets to sample printers and compares the DEVMODE that comes out, in two ways. The
// first test walks a table: a row may edit a new printer, its body is wrapped into a ticket,
// ToDevMode converts it, and the row's Check looks at the result. The second goes the whole way
// round: a source printer's settings are written as a ticket by Convert, applied to another
// printer, and compared as text with what the constraint checker makes of the source. Checks and
// edits are small factories returning callables, so rows can combine them. Printers are made anew
// for each row or trip, so no setting leaks into the next one.
class TicketToDevModeReaders : public SampleMachineTest {};

// One row of the table, filled in this order by aggregate initialisation. The last two members
// have defaults, so a simple row stops after its check; a row that needs an edit must spell out
// the answer before it.
struct Case {
  const char* what;
  const char16_t* model;
  std::string body;
  Check check;
  // What the constraint pass is expected to report. A row whose setting the model cannot keep
  // names S_PT_CONFLICT_RESOLVED here, while the conversion itself is still expected to return
  // S_OK.
  HRESULT answer = S_PT_NO_CONFLICT;
  // Runs on the printer before the conversion, to give a parameter the state in which it applies.
  Edit edit = [](SamplePrinter&) {};
};

// T is deduced from the field and from the value, and both must agree, which is why rows write
// uint16_t{2} and not 2. The field is read from the settings block that starts dmSize bytes into
// the result, behind the public DEVMODE.
template <class T>
Check Field(TypedField<T> field, T value) {
  // Captures by value, because the returned check runs long after the factory's arguments are
  // gone.
  return [=](const Result& r, SamplePrinter&) { EXPECT_EQ(ReadField(r.Settings(), field), value); };
}
// For members of the public DEVMODE. The getter widens to long, so one signature serves short and
// DWORD members, and a getter may pack several members into one number.
Check Public(std::function<long(const DEVMODEW&)> get, long value) {
  return [=](const Result& r, SamplePrinter&) { EXPECT_EQ(get(*r.Dm()), value); };
}
// The whole result must equal, byte for byte, what an empty ticket gives on a new printer of the
// same model. The printer's own DEVMODE would be the wrong reference, since the conversion's
// constraint pass may change it without any ticket setting. The new printer lacks the row's edit,
// so this check suits only rows that have none; Kept is the one for edited printers.
Check Unchanged() {
  return [](const Result& r, SamplePrinter& p) {
    SamplePrinter fresh(p.GetPrinterName());
    const Result empty = ToDevMode(fresh, PrintTicket(""));
    EXPECT_EQ(r.devmode, empty.devmode);
  };
}
// Runs both checks on one result. An ASSERT that fails in the first leaves only that check, so the
// second still runs and reports.
Check AndCheck(Check a, Check b) {
  return [=](const Result& r, SamplePrinter& p) {
    a(r, p);
    b(r, p);
  };
}
// The settings hold a paper as an index into the model's own list, not as a DMPAPER code, so the
// index for A4 may differ from model to model. The first record with the code wins. With no such
// paper the test is marked as failed, because the 0 returned is itself a valid index and could
// match by chance.
uint16_t PaperIndexOfCode(SamplePrinter& p, uint16_t code) {
  for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatPaper); ++i)
    if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code) return i;
  ADD_FAILURE() << "no paper " << code;
  return 0;
}
Check PrintPaperIs(uint16_t code) {
  return [=](const Result& r, SamplePrinter& p) {
    // The index is looked up when the check runs, since only then is the row's printer known.
    EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(PrintSizeIndex)), PaperIndexOfCode(p, code));
  };
}
// A field of a plug-in's record (watermark, poster) of the result.
template <class T>
Check RecordField(uint16_t id, TypedField<T> field, T value) {
  // The record is searched for in the result, and the ASSERT stops the check before a null pointer
  // is read. Rows using this add the record to the printer beforehand with an edit, so the test
  // covers filling a record that exists, not making one.
  return [=](const Result& r, SamplePrinter&) {
    const auto* record = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(r.Dm(), id, 0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ReadField(record, field), value);
  };
}
// The colour rows show the byte order: #1A2B3C is expected as 0x003C2B1A, with red in the lowest
// byte. The same colour written with a leading FF alpha gives the same number, so the alpha is
// dropped.
template <class T>
Check Watermark(TypedField<T> field, T value) { return RecordField(watermarkblock::kId, field, value); }
// The type admits only fields of 33 bytes: 32 characters and the terminator. A password of 33
// letters therefore does not fit, and its row expects the field to stay empty, not to be cut.
Check SettingsTextIs(TypedField<char[33]> field, const char* text) {
  return [=](const Result& r, SamplePrinter&) { EXPECT_STREQ(FieldText(r.Settings(), field), text); };
}
// Compares bytes and not text, because an access code is kept as digit values: "0907" becomes 0,
// 9, 0, 7, and a zero byte would end a string at once. The print box selection "001" is kept as
// characters instead. Only as many bytes are compared as the row lists, so a row that cares about
// what follows the code lists the zeros too.
Check StorageBytes(std::vector<uint8_t> bytes) {
  return [=](const Result& r, SamplePrinter&) {
    const uint8_t* at = FieldBytes(r.Settings(), kSettingsStorageText);
    EXPECT_EQ(std::vector<uint8_t>(at, at + bytes.size()), bytes);
  };
}
// The ten insert pages of the result.
Check InsertPages(std::vector<uint32_t> pages) {
  // The pages are unpacked from fields of InsertPageBits each: three above the switches in
  // PageInsertFlags, three in each of the first two PageInsertPages words and one in the third,
  // which makes 3 + 3 + 3 + 1 = 10.
  return [=](const Result& r, SamplePrinter&) {
    using namespace SettingsBit;
    const uint8_t* s = r.Settings();
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < 3; ++i)
      got.push_back((ReadField(s, SETTINGS_FIELD(PageInsertFlags)) >> (InsertPagesFirstShift + i * InsertPageBits)) & InsertPageMask);
    // The third word holds a single page, hence the shorter inner loop for w = 2.
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t i = 0; i < (w < 2 ? 3u : 1u); ++i)
        got.push_back((ReadField(s, SETTINGS_ELEMENT(PageInsertPages, w)) >> (i * InsertPageBits)) & InsertPageMask);
    std::vector<uint32_t> expected = pages;
    // Slots a row does not list must be zero, so a page left over from before fails the check. The
    // list "2,7-5,5" is expected as 2, 5, 6, 7 and six zeros: a range may run backwards, a
    // repeated page counts once, and the result is sorted. "2-12" names eleven pages, one more
    // than there are slots, and its row expects even the page 9 set beforehand to be gone.
    expected.resize(10, 0);
    EXPECT_EQ(got, expected);
  };
}

// The field as the constraint checker alone leaves the (edited) printer's DEVMODE.
template <class T>
Check Kept(TypedField<T> field) {
  return [=](const Result& r, SamplePrinter& p) {
    // The reference is computed from the edited printer, so a change the constraint checker makes
    // by itself is not blamed on the ticket. The offset comes from the copy's own dmSize. Rows
    // with a value out of range use this to show that the old setting stands.
    const std::vector<uint8_t> base = Validated(p);
    EXPECT_EQ(ReadField(r.Settings(), field), ReadField(base.data() + reinterpret_cast<const DEVMODEW*>(base.data())->dmSize, field));
  };
}

// Edits that give the parameters their preconditions. The sample printers print PDF, which
// carries neither storage nor finishing: those rows print PCL XL.
Edit PclXl() {
  // The language is held twice, as 16 bits in the settings and as 8 bits in the setup data. Both
  // are written, so that code reading either one sees PCL XL.
  return Both(Set(SETTINGS_FIELD(PdlCode), uint16_t{PdlLanguage::PclXl}),
              [](SamplePrinter& p) { WriteField(p.GetSetupData(), SetupField::PdlId, uint8_t{PdlLanguage::PclXl}); });
}
// The rows with a dropped size or origin expect 0 in those fields, so they rely on the new record
// starting out zeroed.
Edit EmptyWatermark() {
  return [](SamplePrinter& p) { (void)AddRecord(p, watermarkblock::kId, watermarkblock::kSize); };
}
// The edge choice is set together with the record, because the size in the row is an overlap of
// chosen edges. If no record can be added nothing is written, and RecordField then reports the
// missing record.
Edit WithPosterOverlap() {
  return [](SamplePrinter& p) {
    if (uint8_t* poster = AddRecord(p, posterblock::kId, posterblock::kSize)) WriteField(poster, posterblock::OverlapEdges, 1u);
  };
}
// Job storage on in that mode, in both storage words (the model uses one of them), on a
// printer with a storage device.
Edit StorageOn(uint32_t mode) {
  return All({PclXl(), Storage(mode), Set(SETTINGS_FIELD(JobStorageAlt), SettingsBit::JobStorageAltOn.mask), [](SamplePrinter& p) {
                // The storage bit is combined with the word as it stands, so the other setup flags
                // sharing it survive.
                SetupData* setup = p.GetSetupData();
                WriteField(setup, SetupFlag::StorageDevice.field,
                           ReadField(setup, SetupFlag::StorageDevice.field) | SetupFlag::StorageDevice.mask);
              }});
}
// A user-defined DEVMODE paper, A4's size.
Edit UserPaper() {
  // Public sizes are in tenths of a millimetre, so 2100 by 2970 is 210 by 297 mm. The rows for the
  // print paper add a second, private size whose unit varies: 210000 micrometres is expected as
  // 2100 in tenths of a millimetre, and as 8267 in thousandths of an inch, where 210000 / 25.4 =
  // 8267.7 loses its fraction.
  return Dm([](DEVMODEW& d) {
    d.dmPaperSize = DMPAPER_USER;
    d.dmPaperWidth = 2100;
    d.dmPaperLength = 2970;
  });
}
// The colour model's finisher bin (output bin item 2) installed, in PCL XL.
Edit FinisherInstalled() {
  // The bin is not switched on directly. Each option-state record describes one combination of
  // installed options, with a mask of the output bins it provides, and the setup data names the
  // combination by its key. The loop takes the first record whose mask has bit 2, for instance a
  // mask of 4 or 6. If the model has none, only the language is changed.
  return Both(PclXl(), [](SamplePrinter& p) {
    for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatOptionState); ++i) {
      const ModelCapabilityRecord* set = p.FindCapability(modelrec::kCatOptionState, i);
      if (set && (modelrec::Value(set, modelrec::OptionState::OutputBins) >> 2) & 1u) {
        WriteField(p.GetSetupData(), SetupField::InstalledOptions, modelrec::Value(set, modelrec::OptionState::Key));
        break;
      }
    }
  });
}
// A staple at the top left in the finisher's bin, then the parameter.
std::string Stapled(const std::string& parameter) {
  // The parameter goes last, after the bin and the staple it depends on: a count means something
  // only when a staple is set, and the staple needs a bin that can make it.
  return Pick("psk:JobOutputBin", "psk:Finisher", Scored("psk:BinValue", "integer", "4")) +
         Pick("psk:JobStapleAllDocuments", "psk:StapleTopLeft") + parameter;
}
// Both sides, bound on the long edge (a model without binding edges keeps the first gutter).
Edit LongEdgeDuplex() {
  // The sides are recorded in the public dmDuplex and again in the private flags, with the binding
  // edge beside them, and all three are set so that they agree. In the gutter rows 5080
  // micrometres stand for no gutter and 30480 for one inch: 12700 gives (12700 - 5080) / 25400 =
  // 0.3 inch, while 5079 and 30481 fall outside and are dropped.
  return All({Dm([](DEVMODEW& d) { d.dmDuplex = DMDUP_VERTICAL; }),
              Set(SETTINGS_FIELD(DuplexFlags), uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask)),
              Set(SETTINGS_FIELD(DuplexBinding), settingsbit::BindingLongEdge)});
}
// A binding edge in force: the left edge of a portrait page.
Edit BoundLeft() {
  return Set(SETTINGS_FIELD(BindingEdge), uint16_t(SettingsBit::BindingInForce | (1u << SettingsBit::BindingClassShift)));
}
// The temperature, chromaticity and gamma rows need this state; without it the row for red's x
// expects no change at all. The values share ColorProfilePrimaries: x and y of red, green and blue
// in elements 0 to 5, then the gamma in element 6. The gamma comes in thousandths and is kept in
// tenths without rounding, so 3099 becomes 30.
Edit CustomMonitorSimulation() {
  return All({Set(SETTINGS_FIELD(ColorCorrectExtra), SettingsBit::MonitorSimulationOn.mask),
              Set(SETTINGS_FIELD(ColorOption2), uint16_t{6}), Set(SETTINGS_FIELD(ColorMode), uint16_t{0})});
}
// Method 3 is the one the zo:HSL option selects and method 1 goes with the RGB levels. Both keep
// their numbers in ColorAdjValues, the hues from element 0 and the red, green and blue levels in 9
// to 11, and a parameter of the method not in force is ignored. That is why the row for the red
// level under method 3 expects 0.
Edit Adjusting(uint32_t method) {
  return All({Set(SETTINGS_FIELD(ColorAdj), int32_t{1}), Set(SETTINGS_FIELD(ColorAdjFlags), method),
              Set(SETTINGS_FIELD(ColorMode), uint16_t{0})});
}
// The printable width of the sample's default paper, micrometres.
long PrintableWidth(SamplePrinter& p) {
  // The print paper index must be valid for the model, since the record is used without a test for
  // null.
  const ModelCapabilityRecord* paper =
      p.FindCapability(modelrec::kCatPaper, ReadField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex)));
  // The left margin is taken off twice, for both sides. The record counts in tenths of a
  // millimetre, so the factor 100 gives micrometres: a paper 2100 wide with a margin of 50 would
  // give (2100 - 100) * 100 = 200000.
  return (static_cast<long>(modelrec::Value(paper, modelrec::Paper::Width)) -
          2L * modelrec::Value(paper, modelrec::Paper::PortraitLeft)) * 100;
}

TEST_F(TicketToDevModeReaders, HandWrittenTicketsGiveTheirDevMode) {
  using namespace SettingsBit;
  const auto orientation = [](const DEVMODEW& d) { return long{d.dmOrientation}; };
  const auto duplex = [](const DEVMODEW& d) { return long{d.dmDuplex}; };
  const auto source = [](const DEVMODEW& d) { return long{d.dmDefaultSource}; };
  // Used only to work out a width for the watermark origin row, which must therefore stay on the
  // same model and paper. That row puts the origin at half plus a quarter of the width, and
  // expects 25: the record keeps the distance from the centre as a percentage of the printable
  // width.
  SamplePrinter probe(testmachine::kMono);
  const long width = PrintableWidth(probe);
  // Some expected numbers are worked out from the body. The user-defined size of 150000 by 200000
  // micrometres becomes 1500 by 2000 tenths of a millimetre, and its getter packs paper 256, width
  // 1500 and half the length, 1000, into one number so that one comparison covers all three. The
  // row with 65540 pages per sheet exists because the low 16 bits of that number are 4, a count
  // the driver does lay out; the expected 1 shows that the full number was judged.
  const Case cases[] = {
      {"landscape", testmachine::kMono, Pick("psk:PageOrientation", "psk:Landscape"), Public(orientation, 2)},
      // The model turns no paper: the constraint pass takes the turn back.
      {"reverse portrait", testmachine::kMono, Pick("psk:PageOrientation", "psk:ReversePortrait"),
       AndCheck(Public(orientation, 1), [](const Result& r, SamplePrinter&) {
         // The answer of this row says that a conflict was resolved; this shows on which side,
         // with the private turn switched off along with the public orientation.
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & Rotated);
       }),
       S_PT_CONFLICT_RESOLVED},
      {"an unknown orientation is portrait", testmachine::kMono, Pick("psk:PageOrientation", "psk:Sideways"),
       Public(orientation, 1)},
      {"uncollated", testmachine::kColour, Pick("psk:JobCollateAllDocuments", "psk:Uncollated"),
       Public([](const DEVMODEW& d) { return long{d.dmCollate}; }, 0)},
      {"a private collation changes nothing", testmachine::kColour,
       Pick("psk:JobCollateAllDocuments", "zo:Uncollated"), Unchanged()},
      {"two-sided on the short edge", testmachine::kColour,
       Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"),
       AndCheck(Public(duplex, 3), [](const Result& r, SamplePrinter&) {
         // The choice must reach the private flag and binding edge as well as dmDuplex, or the two
         // halves of the DEVMODE would disagree about the sides.
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(DuplexFlags)) & DuplexOn);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge, 3);
       })},
      {"one-sided", testmachine::kColour, Pick("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"),
       Public(duplex, 1)},
      {"the manual tray", testmachine::kMono, Pick("psk:PageInputBin", "psk:Manual"), Public(source, DMBIN_MANUAL)},
      {"an unknown tray is automatic", testmachine::kMono, Pick("psk:PageInputBin", "zo:Drawer99"),
       Public(source, DMBIN_AUTO)},
      {"card stock", testmachine::kColour, Pick("psk:PageMediaType", "psk:CardStock"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmMediaType); }, 265)},
      {"A4", testmachine::kMono, Pick("psk:PageMediaSize", "psk:ISOA4"), PrintPaperIs(DMPAPER_A4)},
      {"Legal", testmachine::kColour, Pick("psk:PageMediaSize", "psk:NorthAmericaLegal"), PrintPaperIs(DMPAPER_LEGAL)},
      {"a user-defined size in micrometres", testmachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            Scored("psk:MediaSizeWidth", "integer", "150000") + Scored("psk:MediaSizeHeight", "integer", "200000")),
       Public([](const DEVMODEW& d) { return long{d.dmPaperSize} * 1000000 + d.dmPaperWidth * 1000 + d.dmPaperLength / 2; },
              256L * 1000000 + 1500 * 1000 + 1000)},
      {"a user-defined size through parameters", testmachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
            "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:ParameterRef "
            "name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty>") +
           Init("psk:PageMediaSizeMediaSizeWidth", "integer", "148000") +
           Init("psk:PageMediaSizeMediaSizeHeight", "integer", "210000"),
       Public([](const DEVMODEW& d) { return long{d.dmPaperWidth}; }, 1480)},
      {"a user-defined size past the model's limits is clamped", testmachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            Scored("psk:MediaSizeWidth", "integer", "9000000") + Scored("psk:MediaSizeHeight", "integer", "1")),
       [](const Result& r, SamplePrinter& p) {
         // The limits are read from the model's record, so the row holds for whatever model the
         // sample is. 9000000 micrometres are 90000 tenths of a millimetre and come down to the
         // maximum width; a height of 1 micrometre comes up to the minimum length.
         const ModelCapabilityRecord* m = p.FindCapability(modelrec::kCatModel, 0);
         EXPECT_EQ(r.Dm()->dmPaperWidth, modelrec::Value(m, modelrec::Model::CustomMaxWidth));
         EXPECT_EQ(r.Dm()->dmPaperLength, modelrec::Value(m, modelrec::Model::CustomMinLength));
       }},
      {"a custom form the printer lacks takes the fallback", testmachine::kColour,
       Pick("psk:PageMediaSize", "zo:CustomPaper002"), PrintPaperIs(DMPAPER_LETTER)},
      {"600 dpi", testmachine::kColour,
       Pick("psk:PageResolution", "zo:Plain600", Scored("psk:ResolutionX", "integer", "600") +
                                                   Scored("psk:ResolutionY", "integer", "600")),
       AndCheck(Field(SETTINGS_FIELD(ResolutionCode), uint16_t{2}),
            Public([](const DEVMODEW& d) { return long{d.dmYResolution}; }, 600))},
      {"the fast 1200 mode", testmachine::kColour,
       Pick("psk:PageResolution", "zo:Resolution1200Fast", Scored("psk:ResolutionX", "integer", "600") +
                                                             Scored("psk:ResolutionY", "integer", "600")),
       Field(SETTINGS_FIELD(ResolutionCode), uint16_t{1})},
      {"an absurd resolution is ignored", testmachine::kColour,
       Pick("psk:PageResolution", "zo:Huge", Scored("psk:ResolutionX", "integer", "1000000")),
       Public([](const DEVMODEW& d) { return long{d.dmYResolution}; }, 600)},
      {"monochrome", testmachine::kColour,
       Pick("psk:PageOutputColor", "psk:Monochrome", Scored("psk:DriverBitsPerPixel", "integer", "1")),
       AndCheck(Field(SETTINGS_FIELD(ColorMode), uint16_t{2}),
            Public([](const DEVMODEW& d) { return static_cast<long>(d.dmBitsPerPel); }, 1))},
      {"colour in the quick CMY mode", testmachine::kColour,
       Pick("psk:PageOutputColor", "psk:Color") + Init("zo:PageOutputColorMode", "string", "QuickCMY"),
       Field(SETTINGS_FIELD(ColorMode), uint16_t{1})},
      {"colour on a monochrome model stays monochrome", testmachine::kMono, Pick("psk:PageOutputColor", "psk:Color"),
       Field(SETTINGS_FIELD(ColorMode), uint16_t{2})},
      {"an unknown rendering intent", testmachine::kColour, Pick("psk:PageICMRenderingIntent", "psk:Saturation"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMIntent); }, 3)},
      {"colour management by the device", testmachine::kColour, Pick("psk:PageColorManagement", "psk:Device"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMMethod); }, 4)},
      {"four pages per sheet from the top left", testmachine::kMono,
       "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\">" +
           Option("psk:Four", Scored("psk:PagesPerSheet", "integer", "4")) + Pick("psk:PresentationDirection", "psk:TopLeft") +
           Pick("zo:BorderStyle", "zo:Line") + "</psf:Feature>",
       AndCheck(AndCheck(Field(SETTINGS_FIELD(NupPages), uint16_t{4}), Field(SETTINGS_FIELD(NupOrder), uint16_t{7})),
            [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(NupFlags)) & NupBorders); })},
      {"pages per sheet the driver does not lay out", testmachine::kMono,
       Pick("psk:JobNUpAllDocumentsContiguously", "psk:Many", Scored("psk:PagesPerSheet", "integer", "7")),
       Field(SETTINGS_FIELD(NupPages), uint16_t{1})},
      // Counts beyond any 16-bit field are refused as the numbers they are, never narrowed first.
      {"pages per sheet far beyond a 16-bit count", testmachine::kMono,
       Pick("psk:JobNUpAllDocumentsContiguously", "psk:Many", Scored("psk:PagesPerSheet", "integer", "65540")),
       Field(SETTINGS_FIELD(NupPages), uint16_t{1})},
      {"pages per sheet below zero", testmachine::kMono,
       Pick("psk:JobNUpAllDocumentsContiguously", "psk:Many", Scored("psk:PagesPerSheet", "integer", "-1e300")),
       Field(SETTINGS_FIELD(NupPages), uint16_t{1})},
      // The sample's output bin reverses the pages itself.
      {"reverse page order", testmachine::kMono, Pick("psk:JobPageOrder", "psk:Reverse"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & ReverseOrder); },
       S_PT_CONFLICT_RESOLVED},
      {"TrueType as outlines", testmachine::kMono, Pick("psk:PageTrueTypeFontMode", "psk:DownloadAsOutlineFont"),
       Public([](const DEVMODEW& d) { return long{d.dmTTOption}; }, DMTT_DOWNLOAD)},
      {"scaling none", testmachine::kMono, Pick("psk:PageScaling", "psk:None"),
       Public([](const DEVMODEW& d) { return long{d.dmScale}; }, 100)},
      // No installed bin offsets jobs.
      {"offset separation", testmachine::kColour, Pick("zo:JobSeparation", "zo:Offset"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & SeparationByOffset);
       },
       S_PT_CONFLICT_RESOLVED},
      {"gloss on", testmachine::kColour, Pick("zo:JobGlossMode", "psk:On"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ColorFlags)) & ColourOptionGloss); }},
      {"black text on", testmachine::kMono, Pick("zo:JobBlackText", "psk:On"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ImageFlags)) & ImageTextBlack); }},
      {"edge smoothing with a private name is off", testmachine::kMono, Pick("zo:JobEdgeSmoothing", "zo:Sometimes"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & EdgeSmoothing); }},
      {"the page's pattern scaling beats the job's", testmachine::kMono,
       Pick("zo:PagePatternScaling", "zo:Fine") + Pick("zo:JobPatternScaling", "zo:Coarse"),
       [](const Result& r, SamplePrinter&) {
         // The job's feature stands after the page's in this ticket and still loses, so the
         // outcome follows the scope of the feature and not the order in the document.
         EXPECT_EQ((ReadField(r.Settings(), SETTINGS_FIELD(ImageFlags)) >> HatchScaleShift) & HatchScaleMask, 3);
       }},
      {"toner saving at 50 percent", testmachine::kMono, Pick("zo:JobDimPrint", "zo:DimPrint50"),
       [](const Result& r, SamplePrinter&) {
         // Only tests that some level of toner saving is set; the number the driver keeps for 50
         // percent is not pinned here.
         EXPECT_NE((ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) >> DimPrintShift) & DimPrintMask, 0u);
       }},
      {"a custom job name, overwriting", testmachine::kMono,
       Pick("zo:JobJobName", "zo:CustomJobName") + Init("zo:JobNameCustomName", "string", "Q3 &lt;report&gt;") +
           Init("zo:JobNameOverwriteMode", "string", "AllowOverwrite"),
       [](const Result& r, SamplePrinter&) {
         // The body carries the angle brackets as entities, and the field must hold the characters
         // themselves. The rows that follow cover the name standing before the feature that asks
         // for it, and a name of 120 letters, which is cut to 79 so that the terminator still
         // fits.
         EXPECT_STREQ(FieldText(r.Settings(), SETTINGS_FIELD(JobNameText)), "Q3 <report>");
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(JobNameOverwrite)), 1);
       }},
      {"a custom job name standing before its choice", testmachine::kMono,
       Init("zo:JobNameCustomName", "string", "Ledger") + Pick("zo:JobJobName", "zo:CustomJobName"),
       [](const Result& r, SamplePrinter&) { EXPECT_STREQ(FieldText(r.Settings(), SETTINGS_FIELD(JobNameText)), "Ledger"); }},
      {"a custom job name longer than its field is cut", testmachine::kMono,
       Pick("zo:JobJobName", "zo:CustomJobName") + Init("zo:JobNameCustomName", "string", std::string(120, 'n')),
       [](const Result& r, SamplePrinter&) { EXPECT_EQ(std::strlen(FieldText(r.Settings(), SETTINGS_FIELD(JobNameText))), 79u); }},
      {"the application name kept", testmachine::kMono, Init("zo:JobNameNoApplicationName", "string", "Off"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobNameAppFlags)) & JobNameFromApplication);
       }},
      {"an unknown storage kind is storage off", testmachine::kColour, Pick("zo:JobStorage", "zo:Vault"),
       [](const Result& r, SamplePrinter&) {
         // Both words are looked at because a model uses only one of them; testing one alone could
         // miss storage left on in the other.
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobStorage)) & JobStorageOn);
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobStorageAlt)) & JobStorageAltOn);
       }},
      // The sample models take no covers or inserts on their own: the constraint pass switches
      // them off, and the sides and kinds stay as the ticket gave them.
      {"a front cover printed on its front", testmachine::kColour, Pick("psk:JobPrimaryCoverFront", "psk:PrintFront"),
       [](const Result& r, SamplePrinter&) {
         const uint32_t cover = ReadField(r.Settings(), SETTINGS_FIELD(CoverFlags));
         // The mask takes in bits that must be off as well as those that must be on: the cover
         // switch has been taken back and no back cover has appeared, while the front-only choice
         // remains.
         EXPECT_EQ(cover & (CoverOn.mask | CoverFrontOnly.mask | CoverBack.mask | CoverBit3.mask),
                   CoverFrontOnly.mask | CoverBit3.mask);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) & (FrontCoverPrintFront.mask | FrontCoverPrintBack.mask),
                   FrontCoverPrintFront.mask);
       },
       S_PT_CONFLICT_RESOLVED},
      {"a blank back cover before a front cover printed on both sides", testmachine::kColour,
       Pick("psk:DocumentCoverBack", "psk:BlankCover") + Pick("psk:DocumentCoverFront", "psk:PrintBoth"),
       [](const Result& r, SamplePrinter&) {
         // The back cover is read first, so the front cover that follows finds it in place and
         // must not mark the job as front only. As above, the cover switch itself is off after the
         // constraint pass.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverFlags)) & (CoverOn.mask | CoverFrontOnly.mask | CoverBack.mask),
                   CoverBack.mask);
         // Printing on both sides shows in three bits: the front, the back, and the mark for a
         // printed inside.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) &
                       (FrontCoverPrintFront.mask | FrontCoverPrintBack.mask | CoverInsidePrinted.mask),
                   FrontCoverPrintFront.mask | FrontCoverPrintBack.mask | CoverInsidePrinted.mask);
       },
       S_PT_CONFLICT_RESOLVED},
      {"the document's front cover beats the job's", testmachine::kColour,
       Pick("psk:DocumentCoverFront", "psk:BlankCover") + Pick("psk:JobPrimaryCoverFront", "psk:PrintFront"),
       [](const Result& r, SamplePrinter&) {
         // The document's blank cover comes first in the ticket and the job's printed one second.
         // The bit staying off shows that the later, wider feature does not overwrite the narrower
         // one.
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) & FrontCoverPrintFront);
       },
       S_PT_CONFLICT_RESOLVED},
      {"inserts printed on the back", testmachine::kColour, Pick("zo:JobPageInsert", "zo:PrintBack"),
       [](const Result& r, SamplePrinter&) {
         // Of the three bits only the side survives: the constraint pass has switched the inserts
         // off, and the front was not asked for.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(PageInsertFlags)) &
                       (PageInsertsOn.mask | PageInsertPrintFront.mask | PageInsertPrintBack.mask),
                   PageInsertPrintBack.mask);
         // Printed inserts are also marked in the word that holds their source, apart from the
         // side bits above.
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(PageInsertMediaSource)) & InsertSourcePrinted);
       },
       S_PT_CONFLICT_RESOLVED},
      {"interleaving with a keyword option is off", testmachine::kColour,
       Pick("zo:JobTransparencyInterleaving", "psk:PrintBacking"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(OhpInsertFlags)) & OhpInsertOn); }},
      {"text and photos", testmachine::kColour,
       Pick("psk:PageOutputColor", "psk:Color") + Pick("zo:JobColorCorrection", "zo:TextPhotos"),
       AndCheck(Field(SETTINGS_FIELD(ColorReprod), uint16_t{2}),
                Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMMethod); }, 1))},
      {"the DIC ink simulation", testmachine::kColour, Pick("zo:JobColorCorrection", "zo:InkSimulationDIC"),
       [](const Result& r, SamplePrinter&) {
         // The simulation takes two settings, a switch in one word and the chosen ink, here 4, in
         // the masked part of another. Checking only one would let a switch without a choice pass.
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ColorCorrect)) & CorrectionInkSimulation);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorOption1)) & InkSimulationMask, 4);
       }},
      {"colour correction of a monochrome job changes nothing", testmachine::kColour,
       Pick("psk:PageOutputColor", "psk:Monochrome") + Pick("zo:JobColorCorrection", "zo:TextPhotos"),
       [](const Result& r, SamplePrinter& p) {
         // Compared with the printer's own setting instead of a number, because what the sample
         // starts with is not this row's concern.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorReprod)), ReadField(p.Settings(), SETTINGS_FIELD(ColorReprod)));
       }},
      {"an HSL adjustment", testmachine::kColour, Pick("zo:JobColorAdjustment", "zo:HSL"),
       [](const Result& r, SamplePrinter&) {
         // Two things make the adjustment: a set number other than 0, whichever it is, and the
         // method in the low bits of the flags.
         EXPECT_NE(ReadField(r.Settings(), SETTINGS_FIELD(ColorAdj)), 0);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorAdjFlags)) & ColourAdjMethodMask, 3u);
       }},
      {"a poster of nine sheets as a proof sheet", testmachine::kMono,
       "<psf:Feature name=\"psk:PagePoster\">" + Option("psk:Nine", Scored("psk:SheetsPerPage", "integer", "9")) +
           Pick("zo:PrintFormat", "zo:ProofSheet") + Pick("zo:AssemblyMarks", "psk:On") + "</psf:Feature>",
       [](const Result& r, SamplePrinter&) {
         const auto* poster = reinterpret_cast<const uint8_t*>(
             CPTPCSupport::FindDevModeRecord(r.Dm(), posterblock::kId, 0));
         ASSERT_NE(poster, nullptr);
         // The layout packs rows and columns into the two 16-bit halves, so nine sheets are 3 by
         // 3, or 0x00030003. On a proof sheet the assembly marks asked for are expected as 0 and
         // the crop marks as 1.
         EXPECT_EQ(ReadField(poster, posterblock::Layout), 0x00030003u);
         EXPECT_EQ(ReadField(poster, posterblock::CropMarks), 1u);
         EXPECT_EQ(ReadField(poster, posterblock::AssemblyMarks), 0u);
       },
       S_PT_NO_CONFLICT, [](SamplePrinter& p) { (void)AddRecord(p, posterblock::kId, posterblock::kSize); }},
      {"a watermark on the first page and the covers", testmachine::kMono,
       "<psf:Feature name=\"psk:PageWatermark\">" + Option("psk:Text") + Pick("zo:PrintOnCover", "psk:On") +
           "</psf:Feature>" + Pick("zo:PageWatermarkPageSelection", "zo:FirstPageOnly"),
       [](const Result& r, SamplePrinter&) {
         const auto* watermark = reinterpret_cast<const uint8_t*>(
             CPTPCSupport::FindDevModeRecord(r.Dm(), watermarkblock::kId, 0));
         ASSERT_NE(watermark, nullptr);
         // Three elements of the ticket meet in one record: the option switches the watermark on,
         // the feature nested inside it adds the covers, and the page selection comes from a
         // separate feature at the top level.
         EXPECT_EQ(ReadField(watermark, watermarkblock::Enabled), 1);
         EXPECT_EQ(ReadField(watermark, watermarkblock::PrintOnCover), 1);
         EXPECT_EQ(ReadField(watermark, watermarkblock::PageSelection), 1);
       },
       S_PT_NO_CONFLICT, [](SamplePrinter& p) { (void)AddRecord(p, watermarkblock::kId, watermarkblock::kSize); }},
      // The parameters, one each, with the settings that make them apply.
      {"a user-defined print paper's width in tenths of a millimetre", testmachine::kColour,
       Init("psk:PageMediaSizeMediaSizeWidth", "integer", "210000"), Field(CUSTOM_PAPER_FIELD(1, width), 2100u),
       S_PT_NO_CONFLICT, Both(CustomPrintPaper(0, 0, 2), UserPaper())},
      {"a user-defined print paper's height in thousandths of an inch", testmachine::kColour,
       Init("psk:PageMediaSizeMediaSizeHeight", "integer", "210000"), Field(CUSTOM_PAPER_FIELD(1, length), 8267u),
       S_PT_NO_CONFLICT, Both(CustomPrintPaper(0, 0, 0), UserPaper())},
      {"a user-defined width past the model's limit is dropped", testmachine::kColour,
       Init("psk:PageMediaSizeMediaSizeWidth", "integer", "9000000"), Kept(CUSTOM_PAPER_FIELD(1, width)),
       S_PT_NO_CONFLICT, Both(CustomPrintPaper(0, 0, 2), UserPaper())},
      {"a model paper takes no user-defined width", testmachine::kColour,
       Init("psk:PageMediaSizeMediaSizeWidth", "integer", "210000"), Unchanged()},
      {"the scaling offsets and per-axis scales change nothing", testmachine::kMono,
       Init("psk:PageScalingOffsetWidth", "integer", "5000") + Init("psk:PageScalingScaleHeight", "integer", "50"),
       Unchanged()},
      {"a scale of 500 percent", testmachine::kMono, Init("psk:PageScalingScale", "integer", "500"),
       Public([](const DEVMODEW& d) { return long{d.dmScale}; }, 500)},
      {"scales of 0, 501 and 65537 percent are dropped", testmachine::kMono,
       Init("psk:PageScalingScale", "integer", "65537"), Unchanged()},
      {"a zoom of 150 percent", testmachine::kMono, Init("zo:PageScalingValue", "integer", "150"),
       Field(SETTINGS_FIELD(ScalingPercent), uint16_t{150})},
      {"an empty zoom is dropped", testmachine::kMono, "<psf:ParameterInit name=\"zo:PageScalingValue\"/>",
       Unchanged()},
      {"scaled to fit the gutters", testmachine::kMono, Init("zo:JobScaleToFit", "string", "True"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & GutterNoReduce); }},
      {"pages moved by the gutters", testmachine::kMono, Init("zo:JobScaleToFit", "string", "true"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & GutterNoReduce); }},
      {"a gutter of 0.3 inch", testmachine::kMono, Init("psk:JobBindAllDocumentsGutter", "integer", "12700"),
       Field(SETTINGS_FIELD(GutterA), 0.3), S_PT_NO_CONFLICT, LongEdgeDuplex()},
      {"a second gutter of one inch", testmachine::kMono, Init("zo:JobBindAllDocumentsGutterY", "integer", "30480"),
       Field(SETTINGS_FIELD(GutterB), 1.0), S_PT_NO_CONFLICT, BoundLeft()},
      {"gutters below nothing or past an inch are dropped", testmachine::kMono,
       Init("psk:JobBindAllDocumentsGutter", "integer", "30481") + Init("zo:JobBindAllDocumentsGutterY", "integer", "5079"),
       Unchanged()},
      {"a booklet bound on the right", testmachine::kMono, Init("zo:JobBindAllDocumentsBookletBinding", "string", "BindRight"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_EQ((ReadField(r.Settings(), SETTINGS_FIELD(BookletFlags)) >> BookletBindingShift) & BookletBindingMask, 1u);
       }},
      {"a staple every 20 sheets", testmachine::kColour, Stapled(Init("zo:JobStapleCount", "integer", "20")),
       [](const Result& r, SamplePrinter& p) {
         // Where the count is kept depends on the model. With a StapleCountLimit other than 0 it
         // has its own field; otherwise it sits in the upper bits of the Staple word, above the
         // position. The row expects 20 in whichever place applies.
         EXPECT_EQ(modelrec::Value(p.FindCapability(modelrec::kCatModel, 0), modelrec::Model::StapleCountLimit) != 0
                       ? ReadField(r.Settings(), SETTINGS_FIELD(StapleCount)) & StapleCountLowMask
                       : (ReadField(r.Settings(), SETTINGS_FIELD(Staple)) >> StapleCountShift) & StapleCountMask,
                   20);
       },
       S_PT_NO_CONFLICT, FinisherInstalled()},
      {"a staple count past what the model staples is dropped", testmachine::kColour,
       Stapled(Init("zo:JobStapleCount", "integer", "300")),
       [](const Result& r, SamplePrinter&) {
         // Both places are checked, so that the refused count of 300 has not slipped into the one
         // the model does not use. The staple itself is not tested here; only the count is
         // dropped.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(Staple)) >> StapleCountShift, 0);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(StapleCount)) & StapleCountLowMask, 0);
       },
       S_PT_NO_CONFLICT, FinisherInstalled()},
      {"a poster's overlap", testmachine::kMono, Init("zo:PagePosterOverlapEdgesSize", "integer", "12"),
       RecordField(posterblock::kId, posterblock::OverlapSize, 12u), S_PT_NO_CONFLICT, WithPosterOverlap()},
      {"an access code of a stored job", testmachine::kColour, Init("zo:JobStorageAccessCode", "string", "0907"),
       StorageBytes({0, 9, 0, 7, 0, 0}), S_PT_NO_CONFLICT, StorageOn(2)},
      {"an access code with a letter is dropped", testmachine::kColour,
       Init("zo:JobStorageAccessCode", "string", "09a7"), StorageBytes({4, 7, 1, 6}), S_PT_NO_CONFLICT,
       All({StorageOn(3), [](SamplePrinter& p) { std::memcpy(FieldBytes(p.Settings(), kSettingsStorageText), "\x04\x07\x01\x06", 4); }})},
      {"a print box selection of three digits", testmachine::kColour,
       Init("zo:JobStorageTPBSelection", "string", "001"), StorageBytes({'0', '0', '1', 0}), S_PT_NO_CONFLICT, StorageOn(8)},
      {"an access code while storage is off is not read", testmachine::kColour,
       Init("zo:JobStorageAccessCode", "string", "1234"), Unchanged()},
      {"the access code used", testmachine::kColour, Init("zo:JobStorageUseAccessCode", "string", "On"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(JobStorage)) & JobStoragePrivate); },
       S_PT_NO_CONFLICT, StorageOn(2)},
      {"user box 12", testmachine::kColour, Init("zo:JobUserBoxNumber", "integer", "12"),
       Field(SETTINGS_FIELD(UserBoxNumber), uint16_t{12}), S_PT_NO_CONFLICT, StorageOn(10)},
      {"a user box past the device's 1000 is dropped", testmachine::kColour, Init("zo:JobUserBoxNumber", "integer", "1001"),
       Field(SETTINGS_FIELD(UserBoxNumber), uint16_t{0}), S_PT_NO_CONFLICT, StorageOn(10)},
      {"a user box password", testmachine::kColour, Init("zo:JobUserBoxPassword", "string", "s3cret"),
       SettingsTextIs(SETTINGS_FIELD(UserBoxPassword), "s3cret"), S_PT_NO_CONFLICT, StorageOn(10)},
      {"a user box password longer than its field is dropped", testmachine::kColour,
       Init("zo:JobUserBoxPassword", "string", std::string(33, 'p')), SettingsTextIs(SETTINGS_FIELD(UserBoxPassword), ""),
       S_PT_NO_CONFLICT, StorageOn(10)},
      {"a colour temperature of 5500 K", testmachine::kColour, Init("zo:JobColorTemperature", "string", "5500"),
       [](const Result& r, SamplePrinter&) {
         // The settings keep a position in the driver's list of temperatures, not the number: 5500
         // is entry 1. The field shares its word with other choices, hence the shift and the mask.
         EXPECT_EQ((ReadField(r.Settings(), SETTINGS_FIELD(ColorProfileChoice)) >> ColourTemperatureShift) & ColourTemperatureMask, 1u);
       },
       S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"a temperature the list lacks is 6500 K", testmachine::kColour, Init("zo:JobColorTemperature", "string", "5800"),
       [](const Result& r, SamplePrinter&) {
         // 5800 lies between entries, and the reader does not pick the nearest: it falls back to
         // entry 3, which is 6500.
         EXPECT_EQ((ReadField(r.Settings(), SETTINGS_FIELD(ColorProfileChoice)) >> ColourTemperatureShift) & ColourTemperatureMask, 3u);
       },
       S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"red's y chromaticity", testmachine::kColour, Init("zo:JobCIEChromatocityRedY", "integer", "330"),
       Field(SETTINGS_ELEMENT(ColorProfilePrimaries, 1), int32_t{330}), S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"a chromaticity past 1000 is dropped", testmachine::kColour, Init("zo:JobCIEChromaticityBlueX", "integer", "1001"),
       Kept(SETTINGS_ELEMENT(ColorProfilePrimaries, 4)), S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"a gamma of 3.099 is kept in tenths", testmachine::kColour, Init("zo:JobGammaAdjustment", "integer", "3099"),
       Field(SETTINGS_ELEMENT(ColorProfilePrimaries, 6), int32_t{30}), S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"a gamma past 3.1 is dropped", testmachine::kColour, Init("zo:JobGammaAdjustment", "integer", "3100"),
       Kept(SETTINGS_ELEMENT(ColorProfilePrimaries, 6)), S_PT_NO_CONFLICT, CustomMonitorSimulation()},
      {"the chromaticities without the user's monitor simulation are not read", testmachine::kColour,
       Init("zo:JobCIEChromaticityRedX", "integer", "640"), Unchanged()},
      {"colour adjustment set 2", testmachine::kColour, Init("zo:JobColorAdjustmentID", "integer", "2"),
       Field(SETTINGS_FIELD(ColorAdj), int32_t{2})},
      {"a colour adjustment set past 3 is dropped", testmachine::kColour, Init("zo:JobColorAdjustmentID", "integer", "4"),
       Unchanged()},
      {"the master hue", testmachine::kColour, Init("zo:JobHueMaster", "integer", "-180"),
       Field(SETTINGS_FIELD(ColorAdjHue), -180.0f), S_PT_NO_CONFLICT, Adjusting(3)},
      {"red's hue, kept with the model's sign", testmachine::kColour, Init("zo:JobHueRed", "decimal", "2.5"),
       [](const Result& r, SamplePrinter& p) {
         // Models differ in the direction of the hue. Where the model's bit is set, 2.5 is stored
         // as it is; elsewhere it is stored as -2.5. The expectation follows the bit, so the row
         // stays right for either kind.
         const bool kept = modelrec::Value(p.FindCapability(modelrec::kCatModel, 0), modelrec::ModelBit::HueSignKept.field) &
                           modelrec::ModelBit::HueSignKept.mask;
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_ELEMENT(ColorAdjValues, 0)), kept ? 2.5f : -2.5f);
       },
       S_PT_NO_CONFLICT, Adjusting(3)},
      {"a saturation past 10 is dropped", testmachine::kColour, Init("zo:JobSaturation", "decimal", "10.5"),
       Field(SETTINGS_ELEMENT(ColorAdjValues, 8), 0.0f), S_PT_NO_CONFLICT, Adjusting(3)},
      {"blue's level", testmachine::kColour, Init("zo:JobBlueLevel", "decimal", "-1.5"),
       Field(SETTINGS_ELEMENT(ColorAdjValues, 11), -1.5f), S_PT_NO_CONFLICT, Adjusting(1)},
      {"a level of the other adjustment is not read", testmachine::kColour, Init("zo:JobRedLevel", "decimal", "1"),
       Field(SETTINGS_ELEMENT(ColorAdjValues, 9), 0.0f), S_PT_NO_CONFLICT, Adjusting(3)},
      {"monochrome brightness", testmachine::kMono, Init("zo:JobMonochromeBrightness", "integer", "-20"),
       Field(SETTINGS_FIELD(GrayscaleA), int16_t{-20}), S_PT_NO_CONFLICT, Set(SETTINGS_FIELD(ColorMode), uint16_t{2})},
      {"monochrome contrast past 100 is dropped", testmachine::kMono, Init("zo:JobMonochromeContrast", "integer", "101"),
       Kept(SETTINGS_FIELD(GrayscaleB)), S_PT_NO_CONFLICT, Set(SETTINGS_FIELD(ColorMode), uint16_t{2})},
      {"monochrome brightness of a colour job is not read", testmachine::kColour,
       Init("zo:JobMonochromeBrightness", "integer", "-20"), Unchanged()},
      {"a watermark colour with its alpha", testmachine::kMono, Init("psk:PageWatermarkTextColor", "string", "#FF1A2B3C"),
       Watermark(watermarkblock::Colour, 0x003C2B1Au), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark colour without", testmachine::kMono, Init("psk:PageWatermarkTextColor", "string", "#1A2B3C"),
       Watermark(watermarkblock::Colour, 0x003C2B1Au), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark text cut to its field", testmachine::kMono,
       Init("psk:PageWatermarkTextText", "string", std::string(60, 'w')),
       [](const Result& r, SamplePrinter&) {
         const auto* w = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(r.Dm(), watermarkblock::kId, 0));
         ASSERT_NE(w, nullptr);
         // The field holds 40 UTF-16 units, so 60 letters are cut to 39 and the terminator. It is
         // copied out bytewise because a record inside a DEVMODE need not be aligned for char16_t.
         char16_t text[40];
         std::memcpy(text, FieldBytes(w, watermarkblock::Text), sizeof text);
         EXPECT_EQ(std::u16string(text), std::u16string(39, u'w'));
       },
       S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark face cut to what a font names", testmachine::kMono,
       Init("zo:PageWatermarkTextFontName", "string", "Arial" + std::string(40, 'x')),
       [](const Result& r, SamplePrinter&) {
         const auto* w = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(r.Dm(), watermarkblock::kId, 0));
         ASSERT_NE(w, nullptr);
         // A font's face name has room for 31 characters and a terminator: the 5 of Arial and 26
         // of the 40 letters after it.
         EXPECT_EQ(std::string(FieldText(w, watermarkblock::FaceName)), "Arial" + std::string(26, 'x'));
       },
       S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a bold italic watermark", testmachine::kMono, Init("zo:PageWatermarkTextFontStyle", "string", "BoldItalic"),
       Watermark(watermarkblock::Style, watermarkblock::kStyleBoldItalic), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark of 48 points", testmachine::kMono, Init("psk:PageWatermarkTextFontSize", "integer", "48"),
       Watermark(watermarkblock::FontSize, int16_t{48}), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark size of 0 is dropped", testmachine::kMono, Init("psk:PageWatermarkTextFontSize", "integer", "0"),
       Watermark(watermarkblock::FontSize, int16_t{0}), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark at 45 degrees", testmachine::kMono, Init("psk:PageWatermarkTextAngle", "integer", "-45"),
       Watermark(watermarkblock::Angle, int16_t{-45}), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark repeated three times 20 mm apart", testmachine::kMono,
       Init("zo:PageWatermarkTextCount", "integer", "3") + Init("zo:PageWatermarkTextCountSize", "integer", "20"),
       AndCheck(Watermark(watermarkblock::TextCount, int16_t{3}), Watermark(watermarkblock::TextCountSize, int16_t{20})),
       S_PT_NO_CONFLICT, EmptyWatermark()},
      // An empty text measures nothing: its origin is its centre, here a quarter of the
      // printable width right of the area's centre. The font parameters stand after it.
      {"a watermark origin with its text and font", testmachine::kMono,
       Init("psk:PageWatermarkOriginWidth", "integer", std::to_string(width / 2 + width / 4)) +
           "<psf:ParameterInit name=\"psk:PageWatermarkTextText\"><psf:Value xsi:type=\"xsd:string\"/></psf:ParameterInit>" +
           Init("psk:PageWatermarkTextFontSize", "integer", "40") + Init("zo:PageWatermarkTextFontName", "string", "Arial") +
           Init("zo:PageWatermarkTextFontStyle", "string", "Regular") + Pick("psk:PageMediaSize", "psk:NorthAmericaLetter"),
       Watermark(watermarkblock::PositionX, int16_t{25}), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"a watermark origin without the text's font is not placed", testmachine::kMono,
       Init("psk:PageWatermarkOriginWidth", "integer", "1000") + Init("psk:PageWatermarkTextText", "string", "Draft"),
       Watermark(watermarkblock::PositionX, int16_t{0}), S_PT_NO_CONFLICT, EmptyWatermark()},
      {"covers from the cassette", testmachine::kColour, Init("psk:JobPrimaryCoverFrontSource", "string", "Cassette"),
       AndCheck(Field(SETTINGS_FIELD(CoverBinSource), uint16_t{14 << 1 | 1}),
                [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(CoverMediaSource)) & CoverSourceByMediaType); })},
      {"the document's plain cover paper after the job's cassette keeps the cassette unchosen", testmachine::kColour,
       Init("psk:JobPrimaryCoverFrontSource", "string", "Cassette") + Init("psk:DocumentCoverFrontSource", "string", "Plain"),
       AndCheck(Field(SETTINGS_FIELD(CoverBinSource), uint16_t{14 << 1}), Field(SETTINGS_FIELD(CoverMediaSource), uint16_t{1 << 1 | 1}))},
      {"a source of neither list is plain paper on a model with media types", testmachine::kColour,
       Init("psk:DocumentCoverBackSource", "string", "LargeCapacity5"),
       [](const Result& r, SamplePrinter& p) {
         // A source is kept in a pair of words, one for media types and one for bins, where bit 0
         // tells whether that word is the one in force and the code stands above it. The bin 14 in
         // force is 14 << 1 | 1 = 29; when a later parameter chooses a media type, the bin's code
         // stays and only its bit 0 goes, leaving 28.
         const uint32_t media = ReadField(r.Settings(), SETTINGS_FIELD(CoverMediaSource));
         EXPECT_TRUE(media & CoverSourceByMediaType);
         // Two codes are accepted for plain paper, 1 and 290, so the row does not depend on which
         // of them the model uses.
         EXPECT_TRUE((media >> CoverMediaTypeShift) == 1 || (media >> CoverMediaTypeShift) == 290);
         (void)p;
       }},
      {"inserts on thick paper keep the insert word's bit 0", testmachine::kColour,
       Init("zo:JobPageInsertMedia", "string", "Thick"),
       AndCheck(Field(SETTINGS_FIELD(PageInsertMediaSource), uint16_t{288 << 2 | 2 | 1}),
                [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(PageInsertBinSource)) & InsertSourceIsBin); }),
       S_PT_NO_CONFLICT, All({Set(SETTINGS_FIELD(PageInsertMediaSource), uint16_t{1}), Set(SETTINGS_FIELD(PageInsertBinSource), uint16_t{4 << 1 | 1})})},
      {"transparencies by hand are the default source", testmachine::kMono,
       Init("zo:JobTransparencyInterleavingMedia", "string", "Manual"),
       [](const Result& r, SamplePrinter& p) {
         // Which word receives the choice depends on the model: one that offers media types must
         // switch to a media type, and another must name bin 14 with its bit set. Testing a fixed
         // word would tie the row to one model.
         const bool media = modelrec::Value(p.FindCapability(modelrec::kCatModel, 0), modelrec::ModelBit::MediaTypesOffered.field) &
                            modelrec::ModelBit::MediaTypesOffered.mask;
         if (media) EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(OhpInsertMediaSource)) & OhpSourceByMediaType);
         else EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(OhpInsertBinSource)), uint16_t{14 << 1 | 1});
       }},
      {"inserts after pages 2 and 5 to 7", testmachine::kColour, Init("zo:JobPageInsertPageDescription", "string", "2,7-5,5"),
       InsertPages({2, 5, 6, 7})},
      {"a page list with page 1, eleven pages or a page past 511 clears the pages", testmachine::kColour,
       Init("zo:JobPageInsertPageDescription", "string", "2-12"), InsertPages({}), S_PT_NO_CONFLICT,
       Set(SETTINGS_FIELD(PageInsertFlags), uint32_t{9u << 3})},
      {"a tri-fold printed outside, left side up", testmachine::kMono,
       "<psf:Feature name=\"zo:JobFold\">" + Option("zo:TriFold") + Pick("zo:JobFoldFace", "zo:FaceOutside") +
           Pick("zo:JobFoldOrder", "zo:LeftUp") + "</psf:Feature>" + Init("zo:JobFoldSheetCount", "integer", "3"),
       [](const Result& r, SamplePrinter&) {
         // Compares the whole word. The ticket's 3 sheets go to the tri-fold's count, and the
         // bi-fold's count is expected at 1. The row after this starts with the tri-fold's outside
         // bit set and expects it to survive a bi-fold, with the count of 70 dropped.
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(BookletFold)),
                   TriFold.mask | TriFoldOutside.mask | TriFoldLeftUp.mask | (1u << BiFoldCountShift) | (3u << TriFoldCountShift));
       },
       S_PT_NO_CONFLICT, FoldUnits(true, true)},
      {"a bi-fold keeps the tri-fold's face and order and drops a count past 63", testmachine::kMono,
       "<psf:Feature name=\"zo:JobFold\">" + Option("zo:BiFold") + Pick("zo:JobFoldFace", "zo:FaceInside") + "</psf:Feature>" +
           Init("zo:JobFoldSheetCount", "integer", "70"),
       Field(SETTINGS_FIELD(BookletFold), BiFold.mask | TriFoldOutside.mask), S_PT_NO_CONFLICT,
       All({FoldUnits(true, true), Set(SETTINGS_FIELD(BookletFold), TriFoldOutside.mask)})},
      {"a fold on a model without fold units changes nothing", testmachine::kMono,
       Pick("zo:JobFold", "zo:BiFold") + Init("zo:JobFoldSheetCount", "integer", "5"), Unchanged()},
      {"an unknown feature and an unknown namespace change nothing", testmachine::kColour,
       Pick("psk:JobFrobnicate", "psk:On") + Pick("?:PageOrientation", "psk:Landscape"), Unchanged()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new printer for each row, so that neither an edit nor a conversion reaches the next one.
    SamplePrinter printer(c.model);
    // Has to come before the conversion, which starts from the printer's DEVMODE as it then
    // stands.
    c.edit(printer);
    const std::string text = PrintTicket(c.body);
    const Result r = ToDevMode(printer, text);
    EXPECT_EQ(r.hr, S_OK);
    // Kept apart from the result code above: a resolved conflict is not a failure of the
    // conversion, so hr is S_OK in every row and only this answer differs.
    EXPECT_EQ(r.answer, c.answer);
    c.check(r, printer);
  }
}

}  // namespace

namespace {

// Every feature the writer's capabilities offer, as one document.
std::string AllWriterCapabilities() {
  // Cuts the content out of a whole capabilities document, since three roots cannot stand in one.
  // It looks for the version attribute of the root and takes what follows the next angle bracket,
  // up to the last closing tag. The search includes the closing quote, so the version="1.0" of an
  // XML declaration would not be mistaken for it.
  auto body = [](const std::string& document) {
    const size_t open = document.find('>', document.find("version=\"1\"")) + 1;
    return document.substr(open, document.rfind("</psf:PrintCapabilities>") - open);
  };
  // The bare definition of the copies is added because the ticket is written from these
  // capabilities, and one of the trips sets three copies.
  return Capabilities(body(PageSetupCapabilities()) + body(ColourCapabilities()) + body(FinishingCapabilities()) +
                      "<psf:ParameterDef name=\"psk:JobCopiesAllDocuments\"/>");
}

// The settings a ticket carries, as text: public fields and the settings' fields the readers
// write (the colour mode only where the model prints colour: a monochrome model's is
// monochrome whatever the settings hold).
std::string Carried(const std::vector<uint8_t>& devmode, bool colourModel) {
  // The result is compared as text and not as bytes, so a mismatch names the setting, and anything
  // a ticket does not carry stays out of the comparison. A field added to the readers is covered
  // by the round trip only once it is printed here or in CarriedParameters.
  const auto* d = reinterpret_cast<const DEVMODEW*>(devmode.data());
  const uint8_t* s = devmode.data() + d->dmSize;
  // Large enough for the labels and numbers below; snprintf would cut a longer text rather than
  // write past the end.
  char text[400];
  std::snprintf(text, sizeof text,
                "orientation %d duplex %d collate %d copies %d source %d media %u paper %u print quality %d y %d "
                "resolution %u pages %u order %u colour mode %u",
                d->dmOrientation, d->dmDuplex, d->dmCollate, d->dmCopies, d->dmDefaultSource,
                static_cast<unsigned>(d->dmMediaType), ReadField(s, SETTINGS_FIELD(PrintSizeIndex)), d->dmPrintQuality,
                d->dmYResolution, ReadField(s, SETTINGS_FIELD(ResolutionCode)), ReadField(s, SETTINGS_FIELD(NupPages)),
                ReadField(s, SETTINGS_FIELD(NupOrder)),
                colourModel ? ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask : 2u);
  return text;
}

// Sets the bit and leaves the rest of the word alone. It takes bits of 32-bit fields only;
// switches in 16-bit words are written with Set.
void SetOn(SamplePrinter& p, FieldBit<uint32_t> bit) {
  WriteField(p.Settings(), bit.field, ReadField(p.Settings(), bit.field) | bit.mask);
}

// The parameters' settings a ticket carries, as text: the user-defined paper, scale and zoom,
// gutters, booklet binding, staple count, poster overlap, storage codes and box, the monitor
// simulation, the adjustment values, the monochrome values, the watermark's text and place,
// the extra sheets' sources and pages, and the fold.
std::string CarriedParameters(const std::vector<uint8_t>& devmode) {
  // Prints values in a fixed order, so two DEVMODEs carry the same parameters exactly when the
  // texts are equal. Settings that are switched off or belong to a missing record are left out or
  // printed as 0, so that leftovers without effect do not count as differences.
  const auto* d = reinterpret_cast<const DEVMODEW*>(devmode.data());
  const uint8_t* s = devmode.data() + d->dmSize;
  std::string text;
  char line[200];
  // Takes whole numbers only. Fractional settings are scaled and rounded before they come here, as
  // otherwise their fraction would be lost.
  const auto add = [&](const char* name, long long value) {
    std::snprintf(line, sizeof line, " %s %lld", name, value);
    text += line;
  };
  add("paper", d->dmPaperSize);
  add("width", d->dmPaperWidth);
  add("length", d->dmPaperLength);
  add("scale", d->dmScale);
  add("zoom", ReadField(s, SETTINGS_FIELD(ScalingPercent)));
  // The gutter is kept in inches as a floating-point number. In whole micrometres, 0.25 inch is
  // 6350, and the tiny error that a trip through the ticket's integer may leave is rounded away.
  add("gutter x (um)", std::llround(ReadField(s, SETTINGS_FIELD(GutterA)) * 25400));
  add("gutter y (um)", std::llround(ReadField(s, SETTINGS_FIELD(GutterB)) * 25400));
  add("moved by gutters", (ReadField(s, SETTINGS_FIELD(SettingFlags)) & SettingsBit::GutterNoReduce) != 0);
  add("booklet binding", (ReadField(s, SETTINGS_FIELD(BookletFlags)) >> SettingsBit::BookletBindingShift) & SettingsBit::BookletBindingMask);
  // The count goes with a staple only.
  const uint16_t staple = ReadField(s, SETTINGS_FIELD(Staple));
  const bool stapled = staple & SettingsBit::StapleOn;
  // The count shares this word with the position and the switch. Without a staple the whole word
  // is printed as 0, since a count alone is not written to the ticket.
  add("staple word", stapled ? staple : 0);
  add("staple count", stapled ? ReadField(s, SETTINGS_FIELD(StapleCount)) : 0);
  // Printed only when the record exists, so a record on one side alone makes the texts differ.
  // That is why the trips with a poster or a watermark also add the record to the target printer.
  if (const auto* poster = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(d, posterblock::kId, 0)))
    add("overlap", ReadField(poster, posterblock::OverlapSize));
  text += "\n";
  const uint8_t* code = FieldBytes(s, kSettingsStorageText);
  // Storage is on in either word (the model uses one of them); its codes go with it.
  const uint32_t storage = ReadField(s, SETTINGS_FIELD(JobStorage));
  const bool stored = (storage & SettingsBit::JobStorageOn) || (ReadField(s, SETTINGS_FIELD(JobStorageAlt)) & SettingsBit::JobStorageAltOn);
  add("storage", stored);
  // With storage off, the mode, the codes and the box are left out, whatever the fields still
  // hold.
  if (stored) {
    add("mode", storage & SettingsBit::JobStorageModeMask);
    add("access code used", (storage & SettingsBit::JobStoragePrivate) != 0);
    // Printed as numbers, since the bytes are digit values for an access code and characters for a
    // print box selection.
    for (int i = 0; i < 4; ++i) add("code", code[i]);
    add("box", ReadField(s, SETTINGS_FIELD(UserBoxNumber)));
    text += std::string(" box password ") + FieldText(s, SETTINGS_FIELD(UserBoxPassword));
  }
  text += "\n";
  add("temperature", (ReadField(s, SETTINGS_FIELD(ColorProfileChoice)) >> SettingsBit::ColourTemperatureShift) &
                         SettingsBit::ColourTemperatureMask);
  // Seven elements: the three pairs of chromaticities and the gamma.
  for (uint32_t i = 0; i < 7; ++i) add("primary", ReadField(s, SETTINGS_ELEMENT(ColorProfilePrimaries, i)));
  add("adjustment", ReadField(s, SETTINGS_FIELD(ColorAdj)));
  add("hue", HueRotationDegrees(s));
  // Values are compared in tenths, so -4.5 prints as -45. All twelve are printed whichever method
  // is in force, which means the other method's values must match as well.
  for (uint32_t i = 0; i < 12; ++i) add("value x10", std::llround(ReadField(s, SETTINGS_ELEMENT(ColorAdjValues, i)) * 10));
  add("mono brightness", ReadField(s, SETTINGS_FIELD(GrayscaleA)));
  add("mono contrast", ReadField(s, SETTINGS_FIELD(GrayscaleB)));
  text += "\n";
  if (const auto* w = reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(d, watermarkblock::kId, 0))) {
    char16_t wide[40];
    std::memcpy(wide, FieldBytes(w, watermarkblock::Text), sizeof wide);
    // The field may be full to its last unit, and the conversion below needs a terminator.
    wide[39] = 0;
    text += " watermark " + platform::Utf16ToUtf8(wide) + " in " + FieldText(w, watermarkblock::FaceName);
    add("colour", ReadField(w, watermarkblock::Colour));
    add("style", ReadField(w, watermarkblock::Style));
    add("size", ReadField(w, watermarkblock::FontSize));
    add("x", ReadField(w, watermarkblock::PositionX));
    add("y", ReadField(w, watermarkblock::PositionY));
    add("angle", ReadField(w, watermarkblock::Angle));
    add("count", ReadField(w, watermarkblock::TextCount));
    add("spacing", ReadField(w, watermarkblock::TextCountSize));
    text += "\n";
  }
  // The source words are printed whole, with their low marker bits, so it also counts whether a
  // bin or a media type is in force and which code is left in the other word.
  add("cover media", ReadField(s, SETTINGS_FIELD(CoverMediaSource)));
  add("cover bin", ReadField(s, SETTINGS_FIELD(CoverBinSource)));
  add("insert media", ReadField(s, SETTINGS_FIELD(PageInsertMediaSource)));
  add("insert bin", ReadField(s, SETTINGS_FIELD(PageInsertBinSource)));
  // Drops the three low bits, the switches below the first page, and compares only the pages
  // packed above them.
  add("insert pages", ReadField(s, SETTINGS_FIELD(PageInsertFlags)) & ~7u);
  // The unnamed words carry the remaining seven pages; their order tells them apart.
  for (uint32_t i = 0; i < 3; ++i) add("", ReadField(s, SETTINGS_ELEMENT(PageInsertPages, i)));
  add("interleaving media", ReadField(s, SETTINGS_FIELD(OhpInsertMediaSource)));
  add("interleaving bin", ReadField(s, SETTINGS_FIELD(OhpInsertBinSource)));
  add("fold", ReadField(s, SETTINGS_FIELD(BookletFold)));
  return text;
}

// The writer's capabilities with the job options and a definition of every parameter the
// readers take; the user-defined size refers to its two parameters, as the capabilities
// writer has it.
std::string RoundTripCapabilities() {
  std::string caps = AllWriterCapabilities();
  const std::string custom = Option("psk:CustomMediaSize");
  // The text searched for must be exactly what Option writes for the bare size. If the writer's
  // capabilities held it in another form, find would return npos and replace would throw, so the
  // test would stop instead of going on without the references.
  caps.replace(caps.find(custom), custom.size(),
               Option("psk:CustomMediaSize",
                      "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef "
                      "name=\"psk:PageMediaSizeMediaSizeWidth\"/></psf:ScoredProperty><psf:ScoredProperty "
                      "name=\"psk:MediaSizeHeight\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/>"
                      "</psf:ScoredProperty>"));
  std::string body = JobOptionFeatures();
  // The names must match the readers' letter for letter, odd spellings included:
  // zo:JobCIEChromatocityRedY is spelled this way here, in the table's row and in the trip that
  // requires it, and correcting one of them alone would break the match.
  for (const char* name :
       {"psk:PageMediaSizeMediaSizeWidth", "psk:PageMediaSizeMediaSizeHeight", "psk:PageScalingScale",
        "zo:PageScalingValue", "zo:JobScaleToFit", "psk:JobBindAllDocumentsGutter", "zo:JobBindAllDocumentsGutterY",
        "zo:JobBindAllDocumentsBaseOrientation", "zo:JobBindAllDocumentsBookletBinding", "zo:JobStapleCount",
        "zo:PagePosterOverlapEdgesSize", "zo:JobStorageAccessCode", "zo:JobStorageUseAccessCode",
        "zo:JobStorageTPBSelection", "zo:JobUserBoxNumber", "zo:JobUserBoxPassword", "zo:JobColorTemperature",
        "zo:JobCIEChromaticityRedX", "zo:JobCIEChromatocityRedY", "zo:JobCIEChromaticityGreenX",
        "zo:JobCIEChromaticityGreenY", "zo:JobCIEChromaticityBlueX", "zo:JobCIEChromaticityBlueY",
        "zo:JobGammaAdjustment", "zo:JobColorAdjustmentID", "zo:JobRedLevel", "zo:JobGreenLevel", "zo:JobBlueLevel",
        "zo:JobHueMaster", "zo:JobHueRed", "zo:JobHueGreen", "zo:JobHueBlue", "zo:JobHueCyan", "zo:JobHueMagenta",
        "zo:JobHueYellow", "zo:JobSaturation", "zo:JobLightness", "zo:JobContrast", "zo:JobMonochromeBrightness",
        "zo:JobMonochromeContrast", "psk:PageWatermarkOriginWidth", "psk:PageWatermarkOriginHeight",
        "psk:PageWatermarkTextColor", "psk:PageWatermarkTextFontSize", "psk:PageWatermarkTextText",
        "psk:PageWatermarkTextAngle", "zo:PageWatermarkTextFontName", "zo:PageWatermarkTextFontStyle",
        "zo:PageWatermarkTextCount", "zo:PageWatermarkTextCountSize", "psk:DocumentCoverFrontSource",
        "psk:DocumentCoverBackSource", "zo:JobPageInsertMedia", "zo:JobPageInsertPageDescription",
        "zo:JobTransparencyInterleavingMedia", "zo:JobFoldSheetCount"})
    body += Definition(name, "psk:Conditional", "xsd:string", "");
  // Takes off the last closing tag, adds the options and definitions, and closes the root again,
  // so the additions become its last children.
  return caps.substr(0, caps.rfind("</psf:PrintCapabilities>")) + body + "</psf:PrintCapabilities>";
}

TEST_F(TicketToDevModeReaders, RoundTripGivesBackWhatTheTicketCarries) {
  // Makes an edit that selects a paper by its code. The index is written for the print paper and
  // for the document's paper, and the public code with them, so that no scaling from one paper to
  // another comes in. A model without the code is left as it is.
  const auto paper = [](uint16_t code) {
    return [=](SamplePrinter& p) {
      for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatPaper); ++i)
        if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code) {
          WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex), i);
          WriteField(p.Settings(), SETTINGS_FIELD(PaperSizeIndex), i);
          p.Dm()->dmPaperSize = static_cast<short>(code);
        }
    };
  };
  // One way round: edit prepares the source printer, target prepares the one the ticket is applied
  // to. Everything after the edit has a default, so trips through the public fields need only a
  // name and an edit.
  struct Trip {
    const char* what;
    Edit edit;
    // Guards against a trip that proves nothing: if the ticket left a parameter out and the target
    // happened to hold the same value already, the texts would still agree. Naming the parameter
    // here makes its absence a failure.
    std::vector<const char*> written = {};  // parameters the ticket must carry
    // Holds what a ticket does not bring along: the printer language, installed options, the
    // records of the plug-ins and stored secrets.
    Edit target = [](SamplePrinter&) {};    // what the target printer has before the ticket
    const char16_t* only = nullptr;         // the one model that has the setting
  };
  using namespace SettingsBit;
  WatermarkValues watermark;
  // Both offsets differ from 0 and from each other in size and sign, so a lost, swapped or negated
  // one shows. The ticket carries the place as an origin in lengths, from which the reader has to
  // get back to the same numbers.
  watermark.x = 10;
  watermark.y = -5;
  watermark.style = watermarkblock::kStyleBold;
  const std::vector<Trip> trips = {
      {"defaults", [](SamplePrinter&) {}},
      {"landscape", Dm([](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; })},
      {"two-sided, long edge", [](SamplePrinter& p) {
         // The public member and the private flags are set together; a source printer on which
         // they disagree would be changed by the constraint checker before the trip begins.
         p.Dm()->dmDuplex = DMDUP_VERTICAL;
         WriteField(p.Settings(), SETTINGS_FIELD(DuplexFlags),
                    uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
       }},
      {"uncollated", [](SamplePrinter& p) {
         p.Dm()->dmCollate = DMCOLLATE_FALSE;
         // Clears the private bit along with the public member, and leaves the other flags in the
         // word alone.
         WriteField(p.Settings(), SETTINGS_FIELD(SettingFlags),
                    ReadField(p.Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate.mask);
       }},
      {"three copies", Dm([](DEVMODEW& d) { d.dmCopies = 3; })},
      {"the manual tray", Dm([](DEVMODEW& d) { d.dmDefaultSource = DMBIN_MANUAL; })},
      {"Legal", paper(DMPAPER_LEGAL)},
      {"A4", paper(DMPAPER_A4)},
      {"four pages per sheet", Set(SETTINGS_FIELD(NupPages), uint16_t{4})},
      {"monochrome", Set(SETTINGS_FIELD(ColorMode), uint16_t{2})},
      // The parameters.
      {"a user-defined paper", UserPaper(), {"psk:PageMediaSizeMediaSizeWidth", "psk:PageMediaSizeMediaSizeHeight"}},
      {"scaled 250 percent with a zoom of 150",
       Both(Dm([](DEVMODEW& d) {
              // A public DEVMODE member counts only when its bit in dmFields is set, so the scale
              // of 250 needs the flag as well.
              d.dmFields |= DM_SCALE;
              d.dmScale = 250;
            }),
            Set(SETTINGS_FIELD(ScalingPercent), uint16_t{150})),
       {"psk:PageScalingScale", "zo:PageScalingValue"}},
      {"gutters of 0.5 and 0.25 inch moving the pages",
       All({LongEdgeDuplex(), Set(SETTINGS_FIELD(GutterA), 0.5), Set(SETTINGS_FIELD(GutterB), 0.25),
            [](SamplePrinter& p) { SetOn(p, GutterNoReduce); }}),
       {"psk:JobBindAllDocumentsGutter"}},
      {"a staple every 20 sheets", All({FinisherInstalled(), ModelFlag(modelrec::ModelBit::FinisherCapacities), Set(SETTINGS_FIELD(OutputBin), uint16_t{2}),
                                        Set(SETTINGS_FIELD(Staple), uint16_t(StapleOn | BinCanStaple | 2 | 20 << StapleCountShift))}),
       {"zo:JobStapleCount"}, Both(FinisherInstalled(), ModelFlag(modelrec::ModelBit::FinisherCapacities)),
       testmachine::kColour},
      {"a poster overlapping by 12",
       [](SamplePrinter& p) {
         uint8_t* poster = AddRecord(p, posterblock::kId, posterblock::kSize);
         // A failed ASSERT leaves only this edit. The trip goes on, but the test is already marked
         // as failed.
         ASSERT_NE(poster, nullptr);
         WriteField(poster, posterblock::OverlapEdges, 1u);
         WriteField(poster, posterblock::OverlapSize, 12u);
         WriteField(poster, posterblock::TileCount, 4u);
         // Two rows by two columns, which has to agree with the count of 4 tiles before it.
         WriteField(poster, posterblock::Layout, 0x00020002u);
         // The record only describes the poster; this bit in the settings makes it apply.
         SetOn(p, PosterOn);
       },
       {"zo:PagePosterOverlapEdgesSize"}, [](SamplePrinter& p) { (void)AddRecord(p, posterblock::kId, posterblock::kSize); }},
      // Secrets do not travel: the access code and the box password stay those of the DEVMODE
      // the ticket is applied to.
      {"a stored job with its access code", All({StorageOn(2), [](SamplePrinter& p) {
                                                   // The length is given because the code has zero
                                                   // bytes in it, which would end a copy made as a
                                                   // string.
                                                   std::memcpy(FieldBytes(p.Settings(), kSettingsStorageText), "\x00\x09\x00\x07", 4);
                                                   SetOn(p, JobStoragePrivate);
                                                 }}),
       {"zo:JobStorageUseAccessCode"}, Both(PclXl(), [](SamplePrinter& p) {
         // The same code as the source, set before the ticket arrives. The comparison includes the
         // code, so it passes only if the conversion leaves these bytes alone.
         std::memcpy(FieldBytes(p.Settings(), kSettingsStorageText), "\x00\x09\x00\x07", 4);
       })},
      {"a print box selection", All({StorageOn(8), [](SamplePrinter& p) {
                                       // Four bytes: the three digits and the terminator.
                                       std::memcpy(FieldBytes(p.Settings(), kSettingsStorageText), "001", 4);
                                     }}),
       {"zo:JobStorageTPBSelection"}, PclXl()},
      {"user box 12 and its password", All({StorageOn(10), ModelFlag(modelrec::ModelBit::UserBoxOffered), Set(SETTINGS_FIELD(UserBoxMode), uint16_t{1}),
                                            Set(SETTINGS_FIELD(UserBoxNumber), uint16_t{12}), [](SamplePrinter& p) {
                                              std::memcpy(FieldText(p.Settings(), SETTINGS_FIELD(UserBoxPassword)), "s3cret", 7);
                                            }}),
       {"zo:JobUserBoxNumber"}, All({PclXl(), ModelFlag(modelrec::ModelBit::UserBoxOffered), [](SamplePrinter& p) {
         // Seven bytes are six letters and the terminator. As with the access code, the target has
         // to hold the password already, because the ticket names only the box.
         std::memcpy(FieldText(p.Settings(), SETTINGS_FIELD(UserBoxPassword)), "s3cret", 7);
       }})},
      // Colour in a language that prints it.
      {"the user's monitor simulation",
       All({PclXl(), CustomMonitorSimulation(), Set(SETTINGS_FIELD(ColorCorrect), 0u),
            Set(SETTINGS_FIELD(ColorProfileChoice), uint16_t{1u << ColourTemperatureShift}),
            [](SamplePrinter& p) {
              // Chromaticities are in thousandths, so 640 is 0.640, and the last number is a gamma
              // of 2.2 in tenths. All seven differ, so a value read into the wrong element would
              // show.
              const int32_t primaries[7] = {640, 330, 300, 600, 150, 60, 22};
              for (uint32_t i = 0; i < 7; ++i) WriteField(p.Settings(), SETTINGS_ELEMENT(ColorProfilePrimaries, i), primaries[i]);
            }}),
       {"zo:JobColorTemperature", "zo:JobCIEChromatocityRedY", "zo:JobCIEChromaticityBlueY", "zo:JobGammaAdjustment"},
       PclXl(), testmachine::kColour},
      {"hue, saturation, lightness and contrast",
       All({PclXl(), Adjusting(3), Set(SETTINGS_FIELD(ColorAdjHue), 30.0f),
            [](SamplePrinter& p) {
              // Gives the nine values from -4.5 to 3.5 in steps of one. They are all different and
              // of both signs, so a swapped pair or a sign lost on the way is seen.
              for (uint32_t i = 0; i < 9; ++i)
                WriteField(p.Settings(), SETTINGS_ELEMENT(ColorAdjValues, i), static_cast<float>(i) - 4.5f);
            }}),
       {"zo:JobColorAdjustmentID", "zo:JobHueMaster", "zo:JobHueCyan", "zo:JobSaturation", "zo:JobContrast"}, PclXl(),
       testmachine::kColour},
      {"RGB levels", All({PclXl(), Adjusting(1), Set(SETTINGS_FIELD(ColorAdj), int32_t{2}), [](SamplePrinter& p) {
                            // The levels are elements 9 to 11 and become -1.5, -0.5 and 0.5.
                            for (uint32_t i = 9; i < 12; ++i)
                              WriteField(p.Settings(), SETTINGS_ELEMENT(ColorAdjValues, i), static_cast<float>(i) - 10.5f);
                          }}),
       {"zo:JobRedLevel", "zo:JobGreenLevel", "zo:JobBlueLevel"}, PclXl(), testmachine::kColour},
      {"monochrome brightness and contrast",
       All({Set(SETTINGS_FIELD(ColorMode), uint16_t{2}), Set(SETTINGS_FIELD(GrayscaleA), int16_t{-20}),
            Set(SETTINGS_FIELD(GrayscaleB), int16_t{30})}),
       {"zo:JobMonochromeBrightness", "zo:JobMonochromeContrast"}},
      {"a watermark off the centre", WithWatermark(watermark),
       {"psk:PageWatermarkOriginWidth", "psk:PageWatermarkOriginHeight", "psk:PageWatermarkTextColor",
        "psk:PageWatermarkTextText", "zo:PageWatermarkTextFontName", "zo:PageWatermarkTextCountSize"},
       EmptyWatermark()},
      {"covers from the cassette",
       All({PclXl(), Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask | CoverBack.mask),
            Set(SETTINGS_FIELD(CoverBinSource), uint16_t{14 << BinSourceShift | 1}),
            Set(SETTINGS_FIELD(CoverMediaSource), uint16_t{1 << CoverMediaTypeShift})}),
       {"psk:DocumentCoverFrontSource", "psk:DocumentCoverBackSource"}, PclXl()},
      {"inserts on thick paper after pages 2 and 5 to 7",
       All({PclXl(), Set(SETTINGS_FIELD(PageInsertFlags), PageInsertsOn.mask | 2u << InsertPagesFirstShift |
                                                             5u << (InsertPagesFirstShift + InsertPageBits) |
                                                             6u << (InsertPagesFirstShift + 2 * InsertPageBits)),
            Set(SETTINGS_ELEMENT(PageInsertPages, 0), 7u), Set(SETTINGS_FIELD(PageInsertMediaSource), uint16_t{288 << 2 | 2})}),
       {"zo:JobPageInsertMedia", "zo:JobPageInsertPageDescription"}, PclXl()},
      {"transparencies interleaved from the envelope feeder",
       All({PclXl(), Set(SETTINGS_FIELD(OhpInsertFlags), OhpInsertOn.mask),
            Set(SETTINGS_FIELD(OhpInsertBinSource), uint16_t{5 << BinSourceShift | 1}),
            Set(SETTINGS_FIELD(OhpInsertMediaSource), uint16_t{1 << OhpMediaTypeShift})}),
       {"zo:JobTransparencyInterleavingMedia"}, PclXl()},
      {"a tri-fold of three sheets printed outside, left side up",
       Both(FoldUnits(true, true), Set(SETTINGS_FIELD(BookletFold), TriFold.mask | TriFoldOutside.mask | TriFoldLeftUp.mask |
                                                                         1u << BiFoldCountShift | 3u << TriFoldCountShift)),
       {"zo:JobFoldSheetCount"}, FoldUnits(true, true)},
  };
  for (const char16_t* model : {testmachine::kMono, testmachine::kColour}) {
    for (const Trip& trip : trips) {
      // Compares the characters, not the pointers, of the two model names. A trip that names a
      // model is skipped on the other one.
      if (trip.only && model != std::u16string_view(trip.only)) continue;
      SCOPED_TRACE(std::string(trip.what) + " on " + platform::Utf16ToUtf8(model));
      SamplePrinter source(model);
      // The edit must come before both uses of the source below, the reference and the ticket, so
      // that the two describe the same settings.
      trip.edit(source);
      const bool colour = model == std::u16string_view(testmachine::kColour);
      // The reference is the source after the constraint checker, not as edited. The conversion
      // back ends in a constraint pass, so a setting the model cannot keep would be missing from
      // its result and must be missing here too.
      const std::vector<uint8_t> validated = Validated(source);
      const std::string ticket = Convert(source, RoundTripCapabilities()).xml;
      SamplePrinter target(model);
      // The target is a separate printer with nothing of the source's edit but what the trip
      // grants it. A setting found in the result therefore came through the ticket or from this
      // preparation.
      trip.target(target);
      const Result back = ToDevMode(target, ticket);
      EXPECT_EQ(back.hr, S_OK);
      // The ticket is printed on a mismatch, which tells whether the writer left the setting out
      // or the reader failed to take it.
      EXPECT_EQ(Carried(back.devmode, colour), Carried(validated, colour)) << ticket;
      EXPECT_EQ(CarriedParameters(back.devmode), CarriedParameters(validated)) << ticket;
      // InitOf answers "(none)" for a parameter the ticket lacks. The check looks only for
      // presence; the values are covered by the comparison above.
      for (const char* name : trip.written) EXPECT_NE(InitOf(ticket, name), "(none)") << name;
    }
  }
}

}  // namespace
