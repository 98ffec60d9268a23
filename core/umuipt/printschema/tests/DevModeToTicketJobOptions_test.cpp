// The job options chosen and the parameters written from the settings, the setup data and the
// one-shot user values of both sample printers: covers, inserts and interleaving; job storage
// with its mailboxes and the job name; the job and imaging switches; colour correction and
// adjustment; accounting, login and the user box; folding and trapping.
#include <gtest/gtest.h>

#include <cstring>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

// Adds nothing to its base; it gives these tests a suite of their own and with it the machine
// setup and the language reset.
class DevModeToTicketJobOptions : public SampleMachineTest {};

// The counterpart of Set for the setup data, which belongs to the printer object and not to its
// DEVMODE. The edit therefore has to run on the same SamplePrinter that is later handed to
// Convert. The value replaces the whole field and must have exactly the field's type.
template <class T>
Edit SetupValue(TypedField<T> field, T value) {
  return [=](SamplePrinter& p) { WriteField(p.GetSetupData(), field, value); };
}
// Takes a byte offset so that it fits text fields of different lengths. The terminator is copied
// too: "4711" writes five bytes, and what lies behind them is unchanged. The length is not checked
// against the field, so the text must be known to fit.
Edit SetupText(size_t offset, const char* text) {
  return [=](SamplePrinter& p) {
    std::memcpy(reinterpret_cast<uint8_t*>(p.GetSetupData()) + offset, text, std::strlen(text) + 1);
  };
}
// Adds the bit to the flags already there, so several of these can be combined in one case, as the
// accounting cases do with JobAccounting and AccountCodeTyped. It cannot switch a flag off.
Edit SetupBits(FieldBit<uint32_t> bit) {
  return [=](SamplePrinter& p) {
    SetupData* s = p.GetSetupData();
    // Reading first matters, because writing the mask alone would drop the flag an earlier
    // SetupBits had put into the same field.
    WriteField(s, bit.field, ReadField(s, bit.field) | bit.mask);
  };
}
// Replaces a whole field of the cached model record. For flag fields ModelBits or ModelFlag is the
// better tool, since they leave the neighbouring bits alone.
template <class T>
Edit ModelValue(TypedField<T> field, T value) {
  return [=](SamplePrinter& p) {
    WriteField(reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatModel, 0)), field, value);
  };
}
// Clears first and sets afterwards, so a bit named in both masks ends up set. Most uses pass 0 for
// set, which makes this the way to take a capability away from the model, something ModelFlag
// cannot do.
Edit ModelBits(TypedField<uint32_t> field, uint32_t clear, uint32_t set) {
  return [=](SamplePrinter& p) {
    auto* m = reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatModel, 0));
    WriteField(m, field, (ReadField(m, field) & ~clear) | set);
  };
}
// Accepts only fields of 80 chars, so text may have at most 79 besides its terminator.
Edit SettingsText(TypedField<char[80]> field, const char* text) {
  return [=](SamplePrinter& p) { std::memcpy(FieldBytes(p.Settings(), field), text, std::strlen(text) + 1); };
}
// The offset counts from the start of the settings record. Only the given bytes are written: eight
// bytes of a 32-byte mailbox map leave the other 24 as the sample printer had them. A case that
// depends on the entire field must supply all of it.
Edit Bytes(size_t offset, std::vector<uint8_t> bytes) {
  return [=](SamplePrinter& p) { std::memcpy(p.Settings() + offset, bytes.data(), bytes.size()); };
}
// One-shot user values as the print-time prompts leave them (removed after the case).
struct UserValue {
  const char* name;
  std::u16string text;  // a UTF-16 value; empty: the number
  // Used when text is empty, so {"QvBoxNumber", u"", 7} stores the number 7. An empty string
  // cannot be stored as a text value through this structure.
  uint32_t number = 0;
};

// One row of a table. Only the listed features and parameters are compared, so an empty list means
// that the row makes no statement about them, not that the ticket must lack them.
struct JobCase {
  const char* what;
  const char16_t* model;
  // Applied to a printer made for this row alone, so edits of the DEVMODE do not carry over to the
  // next row.
  Edit edit;
  // An option of "" demands that the feature be absent, which is different from an option such as
  // "psk:Off" or "psk:None".
  std::vector<std::pair<std::string, std::string>> features;    // path, option ("" none)
  std::vector<std::pair<std::string, std::string>> parameters;  // name, "type value" or "(none)"
  // Has a default so that rows without prompts can leave it out.
  std::vector<UserValue> userValues = {};
};

// The order is: make the printer, store the user values, edit, convert, compare, delete the user
// values. The comparisons do not stop the function, so one run shows all mismatches of a row and
// still reaches the deletion.
void RunJobCase(const JobCase& c) {
  // Adds the row's name to each failure below, including those raised inside Convert, which would
  // otherwise not say which row was running.
  SCOPED_TRACE(c.what);
  SamplePrinter printer(c.model);
  for (const UserValue& v : c.userValues) {
    // Text goes in as binary UTF-16 with its terminator counted: "typed" has 5 units and takes 5 *
    // 2 + 2 = 12 bytes. A failing ASSERT leaves the function at once, before the conversion and
    // before the deletion at the end.
    if (v.text.empty()) ASSERT_TRUE(printer.SetUserValue(v.name, &v.number, REG_DWORD, sizeof v.number));
    else ASSERT_TRUE(printer.SetUserValue(v.name, v.text.c_str(), REG_BINARY, static_cast<uint32_t>(v.text.size() * 2 + 2)));
  }
  c.edit(printer);
  // The conversion starts from the default empty ticket, so what the checks find was put there by
  // this conversion.
  const Converted out = Convert(printer, JobOptionCapabilities());
  // Expected in all rows, also for a DEVMODE without a settings record: having nothing to convert
  // is not an error.
  EXPECT_EQ(out.result, S_OK);
  for (const auto& [path, option] : c.features) EXPECT_EQ(ChosenAt(out.xml, path), option) << path;
  for (const auto& [name, value] : c.parameters) EXPECT_EQ(InitOf(out.xml, name), value) << name;
  // Needed between rows as well as between tests. The row "no typed account code" uses the same
  // printer as the row before it, which stores QvManageCode; were that value still there, the
  // stored code 4711 would not be chosen.
  for (const UserValue& v : c.userValues) (void)printer.DeleteUserValue(v.name);
}

using namespace SettingsBit;

// A media source counts only with its flag bit set and its number shifted into place: tray 4 gives
// Manual and media type 265 gives CardStock. With both set for a cover the answer is neither of
// these but Cassette, and with neither set it is Plain. With both covers on, the document and the
// job parameters get the same source; with the front one alone, the back parameter is absent.
TEST_F(DevModeToTicketJobOptions, CoversInsertsAndInterleaving) {
  // Insert pages come from two places: up to three are packed into the flag word, InsertPageBits
  // apart, and more stand in PageInsertPages. The first insert row packs 5, 1 and 2 and puts 12 in
  // the array; "5,2,12" shows that stored order is kept, not sorted, and that page 1 is left out.
  // In the next row a front cover printed on both sides also removes page 2, so 5, 2 and 12 become
  // "5,12". An empty list is written as "0".
  const JobCase cases[] = {
      {"nothing inserted", testmachine::kMono, [](SamplePrinter&) {},
       {{"zo:JobPageInsert", "zo:NoPageInsert"}, {"zo:JobTransparencyInterleaving", "zo:NoInterleaving"}},
       {{"psk:JobPrimaryCoverFrontSource", "(none)"}, {"zo:JobPageInsertMedia", "(none)"},
        {"zo:JobPageInsertPageDescription", "(none)"}, {"zo:JobTransparencyInterleavingMedia", "(none)"}}},
      {"front and back covers from the manual tray", testmachine::kColour,
       All({Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask | CoverBack.mask), Set(SETTINGS_FIELD(CoverMediaSource), uint16_t{0}),
            Set(SETTINGS_FIELD(CoverBinSource), uint16_t(CoverSourceIsBin.mask | (4u << BinSourceShift)))}),
       {},
       {{"psk:JobPrimaryCoverFrontSource", "string Manual"}, {"psk:DocumentCoverFrontSource", "string Manual"},
        {"psk:JobPrimaryCoverBackSource", "string Manual"}, {"psk:DocumentCoverBackSource", "string Manual"}}},
      {"front cover of card stock", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask | CoverFrontOnly.mask),
            Set(SETTINGS_FIELD(CoverMediaSource), uint16_t(CoverSourceByMediaType.mask | (265u << CoverMediaTypeShift)))),
       {},
       {{"psk:JobPrimaryCoverFrontSource", "string CardStock"}, {"psk:JobPrimaryCoverBackSource", "(none)"}}},
      {"cover by media type and by tray: the media type is looked up, the tray's name kept", testmachine::kColour,
       All({Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask | CoverFrontOnly.mask),
            Set(SETTINGS_FIELD(CoverMediaSource), uint16_t(CoverSourceByMediaType.mask | (265u << CoverMediaTypeShift))),
            Set(SETTINGS_FIELD(CoverBinSource), uint16_t(CoverSourceIsBin.mask | (4u << BinSourceShift)))}),
       {}, {{"psk:JobPrimaryCoverFrontSource", "string Cassette"}}},
      {"cover neither by tray nor by media type", testmachine::kColour,
       All({Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask | CoverFrontOnly.mask),
            Set(SETTINGS_FIELD(CoverMediaSource), uint16_t{0}), Set(SETTINGS_FIELD(CoverBinSource), uint16_t{0})}),
       {},
       {{"psk:JobPrimaryCoverFrontSource", "string Plain"}}},
      {"inserts printed on both sides after pages 5, 2 and 12", testmachine::kMono,
       All({Set(SETTINGS_FIELD(PageInsertFlags),
                PageInsertsOn.mask | PageInsertPrintFront.mask | PageInsertPrintBack.mask | (5u << InsertPagesFirstShift) |
                    (1u << (InsertPagesFirstShift + InsertPageBits)) |
                    (2u << (InsertPagesFirstShift + 2 * InsertPageBits))),
            Set(SETTINGS_ELEMENT(PageInsertPages, 0), 12u), Set(SETTINGS_FIELD(PageInsertMediaSource), uint16_t{0}),
            Set(SETTINGS_FIELD(PageInsertBinSource), uint16_t(InsertSourceIsBin.mask | (4u << BinSourceShift)))}),
       {{"zo:JobPageInsert", "zo:PrintBoth"}},
       {{"zo:JobPageInsertPageDescription", "string 5,2,12"}, {"zo:JobPageInsertMedia", "string Manual"}}},
      {"inserts after a cover printed on both sides skip page 2", testmachine::kMono,
       All({Set(SETTINGS_FIELD(PageInsertFlags), PageInsertsOn.mask | PageInsertPrintBack.mask | (5u << InsertPagesFirstShift) |
                                                     (2u << (InsertPagesFirstShift + InsertPageBits))),
            Set(SETTINGS_ELEMENT(PageInsertPages, 2), 12u),
            Set(SETTINGS_FIELD(CoverOptions), FrontCoverPrintFront.mask | FrontCoverPrintBack.mask)}),
       {{"zo:JobPageInsert", "zo:PrintBack"}}, {{"zo:JobPageInsertPageDescription", "string 5,12"}}},
      {"blank inserts with no pages", testmachine::kMono,
       All({Set(SETTINGS_FIELD(PageInsertFlags), PageInsertsOn.mask), Set(SETTINGS_FIELD(PageInsertMediaSource), uint16_t{0}),
            Set(SETTINGS_FIELD(PageInsertBinSource), uint16_t{0})}),
       {{"zo:JobPageInsert", "zo:BlankPageInsert"}},
       {{"zo:JobPageInsertPageDescription", "string 0"}, {"zo:JobPageInsertMedia", "string Plain"}}},
      {"interleaved transparencies printed behind", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(OhpInsertFlags), OhpInsertOn.mask | OhpPrintBacking.mask),
            Set(SETTINGS_FIELD(OhpInsertMediaSource), uint16_t(OhpSourceByMediaType.mask | (265u << OhpMediaTypeShift)))),
       {{"zo:JobTransparencyInterleaving", "zo:PrintBacking"}},
       {{"zo:JobTransparencyInterleavingMedia", "string CardStock"}}},
      {"no settings record", testmachine::kColour, NoPrivateRecords,
       {{"zo:JobPageInsert", ""}, {"zo:JobTransparencyInterleaving", ""}}, {{"psk:JobPrimaryCoverFrontSource", "(none)"}}},
  };
  // The last row has no settings record. Its features must be absent, whereas the first row, with
  // a record and nothing switched on, must get NoPageInsert and NoInterleaving.
  for (const JobCase& c : cases) RunJobCase(c);
}

// The storage word holds a mode number and an on switch. The rows expect 2 to give JobStorage, 3
// PrivatePrint, 7 VirtualMailBox and 8 the print box, while 4 gives None even when switched on.
// The access code itself is expected to stay out of the ticket: JobStorageAccessCode is "(none)"
// even where code bytes are set, and at most JobStorageUseAccessCode says that there is one.
TEST_F(DevModeToTicketJobOptions, JobStorageMailboxesAndJobName) {
  // Job name rules: clearing JobNameFromApplication gives NoApplicationName "Off" and setting it
  // gives "On", but with a custom name that parameter is absent and JobNameCustomName appears
  // instead. An overwrite byte of 1 gives AllowOverwrite. The print box text is six characters,
  // and its < and & must come out escaped.
  const JobCase cases[] = {
      {"storage off", testmachine::kMono, Both(Storage(3, false), Set(SETTINGS_FIELD(JobNameAppFlags), uint16_t{0})),
       {{"zo:JobStorage", "psk:None"}, {"zo:JobJobName", "zo:ApplicationDefined"}},
       {{"zo:JobStorageAccessCode", "(none)"}, {"zo:JobNameNoApplicationName", "string Off"},
        {"zo:JobNameOverwriteMode", "string AppendDateTime"}, {"zo:JobNameCustomName", "(none)"}}},
      {"mode 4 has no option", testmachine::kMono, Storage(4), {{"zo:JobStorage", "psk:None"}}, {}},
      // The second switch alone turns storage on: private print with its code, no use-code.
      {"private print by the second switch", testmachine::kMono,
       All({Set(SETTINGS_FIELD(JobStorage), 3u), Set(SETTINGS_FIELD(JobStorageAlt), JobStorageAltOn.mask),
            Bytes(SETTINGS_FIELD(JobStorageCode).offset, {1, 2, 3, 4})}),
       {{"zo:JobStorage", "zo:PrivatePrint"}},
       {{"zo:JobStorageAccessCode", "(none)"}, {"zo:JobStorageUseAccessCode", "(none)"}}},
      {"stored job with its access code", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(JobStorage), 2u | JobStorageOn.mask | JobStoragePrivate.mask),
            Bytes(SETTINGS_FIELD(JobStorageCode).offset, {1, 2, 0xFF, 4})),
       {{"zo:JobStorage", "zo:JobStorage"}},
       {{"zo:JobStorageAccessCode", "(none)"}, {"zo:JobStorageUseAccessCode", "string On"}}},
      {"print box", testmachine::kColour,
       Both(Storage(8), Bytes(SETTINGS_FIELD(JobStorageCode).offset, {'B', '<', '&', '9', 'x', 'y'})),
       {{"zo:JobStorage", "zo:TandrilPrintBox"}}, {{"zo:JobStorageTPBSelection", "string B&lt;&amp;9xy"}}},
      {"mailboxes 3, 5 and 34 asked at print time", testmachine::kColour,
       All({Storage(7), Set(SETTINGS_FIELD(SettingFlags), AskVirtualMailbox.mask),
            Bytes(SETTINGS_FIELD(VirtualMailboxEntry).offset, {0x28, 0, 0, 0, 0x04, 0, 0, 0})}),
       {{"zo:JobStorage", "zo:VirtualMailBox"}, {"zo:JobStorage/zo:JobStorageVMBPrompt", "psk:On"}}, {}},
      {"a custom job name, overwritten", testmachine::kMono,
       All({Set(SETTINGS_FIELD(JobNameFlags), CustomJobName.mask), SettingsText(SETTINGS_FIELD(JobNameText), "Q3 <report>"),
            Set(SETTINGS_FIELD(JobNameOverwrite), uint8_t{1}),
            Set(SETTINGS_FIELD(JobNameAppFlags), JobNameFromApplication.mask)}),
       {{"zo:JobJobName", "zo:CustomJobName"}},
       {{"zo:JobNameCustomName", "string Q3 &lt;report&gt;"}, {"zo:JobNameNoApplicationName", "(none)"},
        {"zo:JobNameOverwriteMode", "string AllowOverwrite"}}},
      {"the application name left out", testmachine::kMono,
       Set(SETTINGS_FIELD(JobNameAppFlags), JobNameFromApplication.mask), {},
       {{"zo:JobNameNoApplicationName", "string On"}}},
  };
  // The mailbox row in this table writes only part of the map and checks just the storage option
  // and the prompt; which mailboxes are listed is tested separately below with a complete map.
  for (const JobCase& c : cases) RunJobCase(c);

  // The mailbox list: one option per chosen mailbox, in order.
  for (const auto& [bytes, expected] : std::vector<std::pair<std::vector<uint8_t>, std::vector<std::string>>>{
           {{0x28, 0, 0, 0, 0x04, 0, 0, 0}, {"zo:VMB0003", "zo:VMB0005", "zo:VMB0022"}},
           {std::vector<uint8_t>(28, 0), {"zo:VMB0000"}},
       }) {
    // A new printer for each map, so no bits remain from the previous one.
    SamplePrinter printer(testmachine::kColour);
    Storage(7)(printer);
    // The map has one bit for each of 256 mailboxes, 32 bytes in all. Starting from a full zeroed
    // map removes mailboxes the sample printer may have chosen itself, so the expected list can be
    // exact.
    std::vector<uint8_t> mailboxes(32, 0);
    // Mailbox number = 8 * byte index + bit index. 0x28 in byte 0 has bits 3 and 5, giving
    // mailboxes 3 and 5; 0x04 in byte 4 has bit 2, giving 34, which is 0x22. A map without a bit
    // is expected to yield VMB0000 rather than an empty list.
    std::copy(bytes.begin(), bytes.end(), mailboxes.begin());
    Bytes(SETTINGS_FIELD(VirtualMailboxEntry).offset, mailboxes)(printer);
    // Uses OptionsOf because this feature may hold several options, which ChosenAt would report as
    // "(several)". The vectors are compared in order, so the mailboxes must appear in ascending
    // order.
    EXPECT_EQ(OptionsOf(Convert(printer, JobOptionCapabilities()).xml, {"zo:JobStorage", "zo:JobStorageVMBList"}), expected);
  }
  SamplePrinter last(testmachine::kColour);
  std::vector<uint8_t> only255(32, 0);
  // The upper end of the map: byte 31, bit 7 is 8 * 31 + 7 = 255, hence VMB00FF. A loop that
  // stopped one byte or one bit early would miss it.
  only255[31] = 0x80;
  Both(Storage(7), Bytes(SETTINGS_FIELD(VirtualMailboxEntry).offset, only255))(last);
  EXPECT_EQ(OptionsOf(Convert(last, JobOptionCapabilities()).xml, {"zo:JobStorage", "zo:JobStorageVMBList"}),
            std::vector<std::string>{"zo:VMB00FF"});
}

// Covers switches spread over several settings fields. Most edits replace a whole field, so a
// row's other switches in that field are off, and rows can check this, as the separation row does
// with JobGlossMode.
TEST_F(DevModeToTicketJobOptions, JobAndImagingSwitches) {
  // Whether the toner-saving level is a number or a name depends on the model: with 5 numeric
  // levels, level 2 gives "psk:On" and the parameter "integer 2".
  const Edit numericLevels = ModelValue(modelrec::Model::DimPrintLevels, uint16_t{5});
  // With 0 numeric levels the same level 2 picks the named option DimPrint75 and writes no
  // parameter, and level 5, which has no name, falls back to "psk:Off".
  const Edit noNumericLevels = ModelValue(modelrec::Model::DimPrintLevels, uint16_t{0});
  // Shifts the level into its place in SettingFlags and clears the remaining flags of that field.
  const auto level = [](uint32_t l) { return Set(SETTINGS_FIELD(SettingFlags), l << DimPrintShift); };
  // An unmatched number is not treated alike everywhere: output optimisation 2 leaves its feature
  // out altogether, while toner-saving level 5 gives Off. One hatch scale, 2, must set both the
  // job and the page pattern scaling to Medium. With the barcode off, its orientation is still
  // written. On a model without binding edges, a gutter of 1.5 gives JobScaleToFit "True" and no
  // gutter gives no parameter; a binding in force with GutterNoReduce gives "False".
  const JobCase cases[] = {
      {"numeric toner-saving level", testmachine::kMono, Both(numericLevels, level(2)), {{"zo:JobDimPrint", "psk:On"}},
       {{"zo:JobDimPrintLevel", "integer 2"}}},
      {"named toner-saving level", testmachine::kMono, Both(noNumericLevels, level(2)),
       {{"zo:JobDimPrint", "zo:DimPrint75"}}, {{"zo:JobDimPrintLevel", "(none)"}}},
      {"level 5 without numeric levels", testmachine::kMono, Both(noNumericLevels, level(5)),
       {{"zo:JobDimPrint", "psk:Off"}}, {}},
      {"separation by offset wins", testmachine::kColour,
       Set(SETTINGS_FIELD(SettingFlags), SeparationByOffset.mask | SeparationByRotation.mask | EdgeSmoothing.mask |
                                             PrintGreys.mask),
       {{"zo:JobSeparation", "zo:Offset"}, {"zo:JobEdgeSmoothing", "psk:On"}, {"zo:JobPrintGraysWithBlackToner", "psk:On"},
        {"zo:JobGlossMode", "psk:Off"}},
       {}},
      {"barcode on every page, its identifier, lower right, vertical", testmachine::kColour,
       Set(SETTINGS_FIELD(Setting480),
           BarcodeOn.mask | BarcodeEveryPage.mask | BarcodeWithId.mask | (3u << BarcodeCornerShift) | BarcodeTurned.mask),
       {{"zo:JobBarcode", "zo:AllPages"}, {"zo:JobBarcode/zo:PrintBarcodeID", "psk:On"},
        {"zo:JobBarcode/zo:BarcodePosition", "zo:LowerRight"}, {"zo:JobBarcode/zo:BarcodeOrientation", "zo:Vertical"}},
       {}},
      {"barcode off", testmachine::kColour, Set(SETTINGS_FIELD(Setting480), 0u),
       {{"zo:JobBarcode", "psk:None"}, {"zo:JobBarcode/zo:BarcodeOrientation", "zo:Horizontal"}}, {}},
      {"black text and graphics, medium patterns, portable output", testmachine::kColour,
       Set(SETTINGS_FIELD(ImageFlags),
           uint16_t(ImageTextBlack.mask | ImageCad.mask | (2u << HatchScaleShift) | (1u << OutputOptimizationShift))),
       {{"zo:JobBlackText", "psk:On"}, {"zo:JobBlackGraphics", "psk:On"}, {"zo:JobPatternScaling", "zo:Medium"},
        {"zo:PagePatternScaling", "zo:Medium"}, {"psk:JobOutputOptimization", "psk:OptimizeForPortability"}},
       {}},
      {"an output optimisation no option says", testmachine::kColour,
       Set(SETTINGS_FIELD(ImageFlags), uint16_t(2u << OutputOptimizationShift)),
       {{"psk:JobOutputOptimization", ""}, {"zo:JobPatternScaling", "zo:Auto"}}, {}},
      {"gloss and colour pages counted", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(ColorFlags), ColourOptionGloss.mask), SetupBits(SetupUiFlag::ColorCounting)),
       {{"zo:JobGlossMode", "psk:On"}, {"zo:JobColorPageCount", "psk:On"}}, {}},
      {"settings scale", testmachine::kMono,
       Both(Dm([](DEVMODEW& d) {
              // Sets the bit along with dmScale, because a DEVMODE member is valid only when
              // dmFields says so; |= keeps the other members valid. With 100 here and 80 in the
              // settings, "integer 80" is expected.
              d.dmFields |= DM_SCALE;
              d.dmScale = 100;
            }),
            Set(SETTINGS_FIELD(ScalingPercent), uint16_t{80})),
       {}, {{"zo:PageScalingValue", "integer 80"}}},
      {"scale 100 twice", testmachine::kMono,
       Both(Dm([](DEVMODEW& d) {
              // The same public scale, but now the settings say 100 too. Full size in both places
              // is the neutral case, in which no scaling parameter is written.
              d.dmFields |= DM_SCALE;
              d.dmScale = 100;
            }),
            Set(SETTINGS_FIELD(ScalingPercent), uint16_t{100})),
       {}, {{"zo:PageScalingValue", "(none)"}}},
      {"a gutter without binding edges scales to fit", testmachine::kMono,
       All({ModelBits(modelrec::Model::FlagsF, modelrec::ModelBit::BindingEdges.mask, 0),
            ModelBits(modelrec::Model::FlagsC, modelrec::ModelBit::GutterWithoutBinding.mask, 0),
            Set(SETTINGS_FIELD(GutterA), 1.5)}),
       {}, {{"zo:JobScaleToFit", "string True"}}},
      {"no gutter without binding edges", testmachine::kMono,
       All({ModelBits(modelrec::Model::FlagsF, modelrec::ModelBit::BindingEdges.mask, 0),
            ModelBits(modelrec::Model::FlagsC, modelrec::ModelBit::GutterWithoutBinding.mask, 0)}),
       {}, {{"zo:JobScaleToFit", "(none)"}}},
      {"a bound job whose pages move", testmachine::kMono,
       All({ModelFlag(modelrec::ModelBit::BindingEdges), Set(SETTINGS_FIELD(BindingEdge), BindingInForce.mask),
            Set(SETTINGS_FIELD(SettingFlags), GutterNoReduce.mask)}),
       {}, {{"zo:JobScaleToFit", "string False"}}},
  };
  // The rows that clear or set model flags change the record held by their own printer object, so
  // their order in the table is free.
  for (const JobCase& c : cases) RunJobCase(c);
}

// Whether colour correction is written depends on three things that the edits below set
// separately: the model's colour flag, the page description language in the setup data, and the
// settings. Each colour row therefore begins with colourModel and adds only the settings it is
// about.
TEST_F(DevModeToTicketJobOptions, ColourCorrectionAndAdjustment) {
  // A colour model printing PCL XL (the sample printers print PDF, a language without the
  // driver's colour handling).
  const Edit colourModel = Both(ModelFlag(modelrec::ModelBit::ColourDevice), [](SamplePrinter& p) {
    // The language is part of the setup data, so this reaches the conversion through the printer
    // and not through the DEVMODE.
    WriteField(p.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
  });
  // Takes the colour flag away explicitly, so the row does not depend on what the sample model's
  // record says. Such a model gets the Monochrome adjustment with brightness and contrast, and no
  // correction.
  const Edit monoModel = ModelBits(modelrec::Model::FlagsA, modelrec::ModelBit::ColourDevice.mask, 0);
  // The ordinary correction flags are 0 here; simulation is switched on in ColorCorrectExtra.
  // Choice 6 is expected to be the custom monitor and temperature index 3 the text "6500".
  // Primaries 0, 1 and 5 feed red x, red y and blue y unchanged, while element 6, the gamma, is
  // written times 100: 22 becomes 2200.
  const Edit customMonitor = All({Set(SETTINGS_FIELD(ColorCorrect), 0u), Set(SETTINGS_FIELD(ColorCorrectExtra), MonitorSimulationOn.mask),
                                  Set(SETTINGS_FIELD(ColorOption2), uint16_t{6}),
                                  Set(SETTINGS_FIELD(ColorProfileChoice), uint16_t(3u << ColourTemperatureShift)),
                                  Set(SETTINGS_ELEMENT(ColorProfilePrimaries, 0), 640),
                                  Set(SETTINGS_ELEMENT(ColorProfilePrimaries, 1), 330),
                                  Set(SETTINGS_ELEMENT(ColorProfilePrimaries, 5), 60),
                                  Set(SETTINGS_ELEMENT(ColorProfilePrimaries, 6), 22)});
  // ColorAdj is the adjustment's identifier, 7, and the flag value 3 selects HSL. Values 0 and 1
  // are the red and yellow hues, 6 lightness, 7 contrast and 8 saturation. All the numbers used
  // are exact in binary floating point, so the two-decimal text cannot vary through rounding.
  const Edit hsl = All({Set(SETTINGS_FIELD(ColorAdj), 7), Set(SETTINGS_FIELD(ColorAdjFlags), 3u),
                        Set(SETTINGS_FIELD(ColorAdjHue), -15.0f), Set(SETTINGS_ELEMENT(ColorAdjValues, 0), 10.5f),
                        Set(SETTINGS_ELEMENT(ColorAdjValues, 1), -2.25f), Set(SETTINGS_ELEMENT(ColorAdjValues, 6), 1.0f),
                        Set(SETTINGS_ELEMENT(ColorAdjValues, 7), 2.0f), Set(SETTINGS_ELEMENT(ColorAdjValues, 8), 3.0f)});
  // Has to come after colourModel in a list, since that edit sets the language to PCL XL and the
  // later write stays.
  const Edit pdl = [](SamplePrinter& p) { WriteField(p.GetSetupData(), SetupField::PdlId, PdlLanguage::Pdf); };
  // Off beats ICM when both bits are set. Hue signs depend on the model: without HueSignKept a
  // stored 10.5 comes out as -10.50 and -2.25 as 2.25, with it 10.5 stays 10.50. The master hue is
  // -15 in the negated row too, so it is not turned round. For RGB, elements 9 and 11 are red and
  // blue. An identifier of 0 means no adjustment, even though the mode flag says RGB.
  const JobCase cases[] = {
      {"a monochrome model", testmachine::kMono,
       All({monoModel, Set(SETTINGS_FIELD(GrayscaleA), int16_t{-3}), Set(SETTINGS_FIELD(GrayscaleB), int16_t{4})}),
       {{"zo:JobColorCorrection", "psk:None"}, {"zo:JobColorAdjustment", "zo:Monochrome"}},
       {{"zo:JobMonochromeBrightness", "integer -3"}, {"zo:JobMonochromeContrast", "integer 4"},
        {"zo:JobColorAdjustmentID", "(none)"}}},
      {"a colour model printing a language without colour handling", testmachine::kColour,
       All({colourModel, pdl, Set(SETTINGS_FIELD(ColorMode), uint16_t{0})}),
       {{"zo:JobColorCorrection", "psk:None"}, {"zo:JobColorAdjustment", "psk:None"}},
       {{"zo:JobMonochromeBrightness", "(none)"}}},
      {"correction off and ICM: off wins", testmachine::kColour,
       Both(colourModel, Set(SETTINGS_FIELD(ColorCorrect), CorrectionOff.mask | CorrectionSystem.mask)),
       {{"zo:JobColorCorrection", "psk:None"}}, {}},
      {"ICM", testmachine::kColour, Both(colourModel, Set(SETTINGS_FIELD(ColorCorrect), CorrectionSystem.mask)),
       {{"zo:JobColorCorrection", "zo:ICM"}}, {}},
      {"text and photos", testmachine::kColour,
       All({colourModel, Set(SETTINGS_FIELD(ColorCorrect), CorrectionDriver.mask), Set(SETTINGS_FIELD(ColorReprod), uint16_t{2})}),
       {{"zo:JobColorCorrection", "zo:TextPhotos"}}, {}},
      {"ink simulation", testmachine::kColour,
       All({colourModel, Set(SETTINGS_FIELD(ColorCorrect), CorrectionInkSimulation.mask),
            Set(SETTINGS_FIELD(ColorOption1), uint16_t{2})}),
       {{"zo:JobColorCorrection", "zo:InkSimulationSWOPPress"}}, {}},
      {"custom monitor simulation", testmachine::kColour, Both(colourModel, customMonitor),
       {{"zo:JobColorCorrection", "zo:MonitorSimulationCustom"}},
       {{"zo:JobColorTemperature", "string 6500"}, {"zo:JobCIEChromaticityRedX", "integer 640"},
        {"zo:JobCIEChromatocityRedY", "integer 330"}, {"zo:JobCIEChromaticityBlueY", "integer 60"},
        {"zo:JobGammaAdjustment", "integer 2200"}}},
      {"a temperature index with no text", testmachine::kColour,
       All({colourModel, customMonitor, Set(SETTINGS_FIELD(ColorProfileChoice), uint16_t(9u << ColourTemperatureShift))}),
       {}, {{"zo:JobColorTemperature", "(none)"}, {"zo:JobGammaAdjustment", "integer 2200"}}},
      {"HSL adjustment, hues negated", testmachine::kColour,
       All({colourModel, hsl, ModelBits(modelrec::Model::FlagsF, modelrec::ModelBit::HueSignKept.mask, 0)}),
       {{"zo:JobColorAdjustment", "zo:HSL"}},
       {{"zo:JobColorAdjustmentID", "integer 7"}, {"zo:JobHueMaster", "integer -15"}, {"zo:JobHueRed", "decimal -10.50"},
        {"zo:JobHueYellow", "decimal 2.25"}, {"zo:JobLightness", "decimal 1.00"}, {"zo:JobContrast", "decimal 2.00"},
        {"zo:JobSaturation", "decimal 3.00"}, {"zo:JobRedLevel", "(none)"}}},
      {"HSL adjustment, stored signs", testmachine::kColour, All({colourModel, hsl, ModelFlag(modelrec::ModelBit::HueSignKept)}),
       {}, {{"zo:JobHueRed", "decimal 10.50"}}},
      {"RGB levels", testmachine::kColour,
       All({colourModel, Set(SETTINGS_FIELD(ColorAdj), 3), Set(SETTINGS_FIELD(ColorAdjFlags), 1u),
            Set(SETTINGS_ELEMENT(ColorAdjValues, 9), 1.25f), Set(SETTINGS_ELEMENT(ColorAdjValues, 11), -0.5f)}),
       {{"zo:JobColorAdjustment", "zo:RGB"}},
       {{"zo:JobRedLevel", "decimal 1.25"}, {"zo:JobBlueLevel", "decimal -0.50"}, {"zo:JobHueMaster", "(none)"}}},
      {"RGB mode without an adjustment", testmachine::kColour,
       All({colourModel, Set(SETTINGS_FIELD(ColorAdj), 0), Set(SETTINGS_FIELD(ColorAdjFlags), 1u)}),
       {{"zo:JobColorAdjustment", "psk:None"}}, {{"zo:JobRedLevel", "(none)"}, {"zo:JobColorAdjustmentID", "(none)"}}},
  };
  // The row with temperature index 9 runs customMonitor first and then overwrites its choice; an
  // index without a text drops that one parameter and leaves the gamma in place.
  for (const JobCase& c : cases) RunJobCase(c);
}

// Shows which source wins when a value is stored and also typed at a prompt. Passwords are
// expected to be "(none)" in each row that sets one, wherever it came from, while account codes,
// login names and box numbers are written.
TEST_F(DevModeToTicketJobOptions, AccountingLoginAndUserBox) {
  // Accounting needs two consents: the model must offer it and the setup data must have it
  // switched on. The "accounting off" row withdraws the model's part.
  const Edit accounting = Both(ModelFlag(modelrec::ModelBit::JobAccountingOffered), SetupBits(SetupUiFlag::JobAccounting));
  // With a text kind and a name length of 0, the login name is expected from the short name field,
  // which is the one filled here. Its angle brackets make the row also check the escaping.
  const Edit login = All({ModelFlag(modelrec::ModelBit::UserLoginSupported), SetupValue(SetupField::LoginOn, uint8_t{1}),
                          ModelValue(modelrec::Model::LoginTextKind, uint16_t{0}),
                          ModelValue(modelrec::Model::LoginNameLength, uint16_t{0}),
                          SetupText(SetupField::LoginNameShort.offset, "ana<b>")});
  // Storage mode 10 is what makes the ticket speak of a user box. In the last row Storage(3) runs
  // after this edit and replaces the mode, so the box feature and its number must vanish although
  // the number is still stored.
  const Edit box = All({ModelFlag(modelrec::ModelBit::UserBoxOffered), Storage(10),
                        Set(SETTINGS_FIELD(UserBoxNumber), uint16_t{42}),
                        Bytes(SETTINGS_FIELD(UserBoxPassword).offset, {'p', 'w', '1', 0})});
  // A fixed code makes 4711 win over the typed 123456789. With AccountCodeTyped the typed code
  // wins, but if nothing was typed the stored one is used after all. Box mode 1 takes number 42
  // from the settings although the prompt left 7; mode 2 takes the 7. For accounting and login,
  // the check-list value turns a prompt into PromptAndValidate.
  const JobCase cases[] = {
      {"accounting off", testmachine::kColour, ModelBits(modelrec::Model::FlagsA, modelrec::ModelBit::JobAccountingOffered.mask, 0),
       {{"zo:JobAccounting", "psk:Off"}, {"zo:JobUserLogin", "psk:Off"}, {"zo:JobUserBox", ""}},
       {{"zo:JobAccountID", "(none)"}, {"zo:JobUserLoginID", "(none)"}, {"zo:JobUserBoxNumber", "(none)"}}},
      {"the stored account code beats the typed one", testmachine::kColour,
       All({accounting, SetupValue(SetupField::AccountFixedCode, uint8_t{1}), SetupText(SetupField::AccountCode.offset, "4711")}),
       {{"zo:JobAccounting", "zo:UseSpecificID"}}, {{"zo:JobAccountID", "string 4711"}},
       {{"QvManageCode", u"123456789"}}},
      {"a typed account code", testmachine::kColour,
       All({accounting, SetupValue(SetupField::AccountFixedCode, uint8_t{0}), SetupBits(SetupUiFlag::AccountCodeTyped),
            SetupText(SetupField::AccountCode.offset, "4711")}),
       {{"zo:JobAccounting", "zo:PromptOnly"}}, {{"zo:JobAccountID", "string 123456789"}},
       {{"QvManageCode", u"123456789"}}},
      {"no typed account code: the stored one", testmachine::kColour,
       All({accounting, SetupValue(SetupField::AccountFixedCode, uint8_t{0}), SetupBits(SetupUiFlag::AccountCodeTyped),
            SetupValue(SetupField::AccountCheckList, uint8_t{1}), SetupText(SetupField::AccountCode.offset, "4711")}),
       {{"zo:JobAccounting", "zo:PromptAndValidate"}}, {{"zo:JobAccountID", "string 4711"}}},
      {"login with the stored name, no password", testmachine::kMono,
       All({login, SetupValue(SetupField::LoginCheckList, uint8_t{0}), SetupValue(SetupField::LoginAsk, uint8_t{0}),
            [](SamplePrinter& p) {
              // The password field is edited in place in the printer's setup data, since the
              // helpers above write either a text or a single value.
              uint8_t* field = FieldBytes(p.GetSetupData(), SetupField::LoginPasswordShort);
              // Clears the entire field first, so bytes from the sample's own setup data cannot
              // remain behind the two written next. The size is taken from the field's declared
              // type and follows it if that changes.
              std::memset(field, 0, sizeof(decltype(SetupField::LoginPasswordShort)::type));
              field[0] = 0x01;
              field[1] = 0xAB;
            }}),
       {{"zo:JobUserLogin", "zo:UseSpecificUserID"}},
       {{"zo:JobUserLoginID", "string ana&lt;b&gt;"},
        {"zo:JobUserLoginPassword", "(none)"}}},
      {"login asked at print time", testmachine::kMono,
       All({login, SetupValue(SetupField::LoginCheckList, uint8_t{1}), SetupValue(SetupField::LoginAsk, uint8_t{1})}),
       {{"zo:JobUserLogin", "zo:PromptAndValidate"}},
       {{"zo:JobUserLoginID", "string typed"}, {"zo:JobUserLoginPassword", "(none)"}},
       {{"QvULUserID", u"typed"}, {"QvULPassword", u"s3cret"}}},
      {"a box of the settings", testmachine::kColour, Both(box, Set(SETTINGS_FIELD(UserBoxMode), uint16_t{1})),
       {{"zo:JobUserBox", "zo:UseSpecificBox"}},
       {{"zo:JobUserBoxNumber", "integer 42"}, {"zo:JobUserBoxPassword", "(none)"}},
       {{"QvBoxNumber", u"", 7}, {"QvBoxPassword", u"other"}}},
      {"a box chosen at print time", testmachine::kColour, Both(box, Set(SETTINGS_FIELD(UserBoxMode), uint16_t{2})),
       {{"zo:JobUserBox", "zo:DisplayList"}},
       {{"zo:JobUserBoxNumber", "integer 7"}, {"zo:JobUserBoxPassword", "(none)"}},
       {{"QvBoxNumber", u"", 7}, {"QvBoxPassword", u"other"}}},
      {"private print is no user box", testmachine::kColour, Both(box, Storage(3)), {{"zo:JobUserBox", ""}},
       {{"zo:JobUserBoxNumber", "(none)"}, {"zo:JobUserBoxPassword", "(none)"}}},
  };
  // Rows with user values depend on RunJobCase removing them: the two box rows use the same names,
  // and the rows between them and the accounting ones must not see older values.
  for (const JobCase& c : cases) RunJobCase(c);
}

// A fold is chosen only if the model has the unit for it. Asking for bi-fold on a model with just
// the tri-fold unit gives "Off" for the fold and its face, yet the sheet count 4 is still written.
// Without either unit the feature and the count are both absent, which is not the same as Off.
TEST_F(DevModeToTicketJobOptions, FoldingAndTrapping) {
  // Replaces the whole fold word, so each row spells out its bits, counts and directions
  // completely.
  const auto fold = [](uint32_t word) { return Set(SETTINGS_FIELD(BookletFold), word); };
  // With both units and both fold bits, BiFold is chosen, but the count written is 63, the
  // tri-fold one, not 4. Face and order come from the two tri-fold bits: set, they give
  // FaceOutside and LeftUp; clear, as in the next row, FaceInside and RightUp. Trapping follows
  // the same pattern as folding: value 3 gives "psk:On" with level 3 if the model has the unit,
  // and nothing at all otherwise.
  const JobCase cases[] = {
      {"a tri-fold unit, bi-fold asked", testmachine::kColour,
       Both(FoldUnits(false, true), fold(BiFold.mask | (4u << BiFoldCountShift))),
       {{"zo:JobFold", "psk:Off"}, {"zo:JobFold/zo:JobFoldFace", "psk:Off"}}, {{"zo:JobFoldSheetCount", "integer 4"}}},
      {"both units, both bits", testmachine::kColour,
       Both(FoldUnits(true, true), fold(BiFold.mask | TriFold.mask | (4u << BiFoldCountShift) | (63u << TriFoldCountShift) |
                                        TriFoldLeftUp.mask | TriFoldOutside.mask)),
       {{"zo:JobFold", "zo:BiFold"}, {"zo:JobFold/zo:JobFoldFace", "zo:FaceOutside"},
        {"zo:JobFold/zo:JobFoldOrder", "zo:LeftUp"}},
       {{"zo:JobFoldSheetCount", "integer 63"}}},
      {"tri-fold, right side up, face inside", testmachine::kColour,
       Both(FoldUnits(false, true), fold(TriFold.mask | (2u << TriFoldCountShift))),
       {{"zo:JobFold", "zo:TriFold"}, {"zo:JobFold/zo:JobFoldFace", "zo:FaceInside"},
        {"zo:JobFold/zo:JobFoldOrder", "zo:RightUp"}},
       {{"zo:JobFoldSheetCount", "integer 2"}}},
      {"no fold unit", testmachine::kColour, Both(FoldUnits(false, false), fold(TriFold.mask)), {{"zo:JobFold", ""}},
       {{"zo:JobFoldSheetCount", "(none)"}}},
      {"trapping", testmachine::kColour,
       Both(ModelFlag(modelrec::ModelBit::Trapping), Set(SETTINGS_FIELD(TrappingValue), uint16_t{3})),
       {{"zo:PageColorTrapping", "psk:On"}}, {{"zo:PageColorTrappingLevel", "integer 3"}}},
      {"no trapping unit", testmachine::kColour,
       Both(ModelBits(modelrec::Model::FlagsF, modelrec::ModelBit::Trapping.mask, 0), Set(SETTINGS_FIELD(TrappingValue), uint16_t{3})),
       {{"zo:PageColorTrapping", ""}}, {{"zo:PageColorTrappingLevel", "(none)"}}},
  };
  // Each row fixes the model's units itself, through FoldUnits or the trapping flag, so the
  // results do not hang on how the sample colour printer is equipped.
  for (const JobCase& c : cases) RunJobCase(c);
}

}  // namespace
