// The page-setup options the converter chooses from the settings of both sample printers:
// input bin, media type, orientation, media size (custom papers, the large-paper rule, the
// fallback by language, the universal driver's default paper), resolution, scaling and
// output bin.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"

using namespace dm2pttest;

namespace {

// Checks which page-setup options a conversion picks once a sample printer's settings have been
// edited. Each row of the main table gives a model, a user language, an edit and the options
// expected; the loop sets the language, builds the printer, applies the edit, converts, and
// compares the features that the row lists. The edit helpers write straight into the DEVMODE, its
// settings record or the capability records, so they have to run before the conversion. The last
// test reads the settings record after a conversion, because the converter can write to it as
// well.
class DevModeToTicketPageSetup : public SampleMachineTest {};

using Expected = std::vector<std::pair<std::string, std::string>>;  // feature, option ("" absent)

// A feature that a row leaves out of expected is not checked, so a new rule needs its feature
// listed in some row to be covered.
struct PageCase {
  const char* what;
  const char16_t* model;
  LANGID language;
  Edit edit;
  Expected expected;
  // Null except in the universal-driver rows, which need that name for the default-paper rule to
  // apply.
  const char16_t* driverName = nullptr;
  // With false, the untouched mono settings give zo:Plain600 instead of zo:Resolution1200Fast, so
  // the choice depends on what the capabilities offer as well as on the settings.
  bool privateResolutions = true;
};

uint16_t PaperCount(SamplePrinter& p) { return static_cast<uint16_t>(p.CountCapabilities(modelrec::kCatPaper)); }
// Print-size indexes below the paper count are model papers, and count + k is custom paper k. The
// option name carries k as three hexadecimal digits, so 11 is expected as CustomPaper00B. The
// count is read when the edit runs, since it belongs to the printer passed in.
Edit PrintPaper(int beyond) {
  return [=](SamplePrinter& p) {
    WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(PaperCount(p) + beyond));
  };
}
// The print paper of that paper code (first record), with the DEVMODE's paper size.
Edit PaperOfCode(uint16_t code) {
  return [=](SamplePrinter& p) {
    for (uint16_t i = 0; i < PaperCount(p); ++i)
      if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code)
        WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeIndex), i);
    // Set whether or not a record matched. For a code the model lacks, the print index keeps its
    // old value and only the DEVMODE names the paper, which is what the "size not offered" rows
    // rely on.
    p.Dm()->dmPaperSize = static_cast<short>(code);
  };
}
// Tells the converter whether the print size is simply the document's paper. Only this one bit
// changes. Cleared, it gives the fit scaling option, and A3 then stays A3 even on a model without
// large papers.
Edit SameSize(bool same) {
  return [=](SamplePrinter& p) {
    const uint32_t flags = ReadField(p.Settings(), SETTINGS_FIELD(PrintSizeFlags));
    WriteField(p.Settings(), SETTINGS_FIELD(PrintSizeFlags),
               same ? flags | SettingsBit::PrintSizeIsPaper : flags & ~SettingsBit::PrintSizeIsPaper.mask);
  };
}
// The model offers A3 and B4 (in the printer data's cached model record only).
void LargePapers(SamplePrinter& p) {
  // The record is changed in place and the bit is OR-ed in, so the model's other flags keep their
  // values.
  auto* model = reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatModel, 0));
  WriteField(model, modelrec::Model::FlagsB,
             ReadField(model, modelrec::Model::FlagsB) | modelrec::ModelBit::LargePapers.mask);
}
// Paper record item gets the paper identifier id (the universal driver's default paper).
Edit PaperIdentifier(uint16_t item, uint16_t id) {
  // The item must be an existing paper record, because the pointer found is written through
  // directly. The record's paper code stays as it was; only its identifier changes.
  return [=](SamplePrinter& p) {
    WriteField(reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatPaper, item)), modelrec::Paper::StringId, id);
  };
}

constexpr char16_t kUniversal[] = u"Zembria Orlo Universal Printer Driver";

// When the paper is not on offer, the language decides: 1033 (US English), 4105 (Canadian English)
// and 3084 (Canadian French) belong to Letter countries, while 1031 (German) falls back to A4.
TEST_F(DevModeToTicketPageSetup, OptionsFollowTheSettings) {
  using std::pair;
  const Edit none = [](SamplePrinter&) {};
  // In the universal rows, record 3 gets identifier 380 and record 1 gets 385. US English looks
  // for 380 and lands on record 3, expected as A4; German looks for 385 and lands on record 1,
  // expected as Legal. With a paper code already stored, the search is skipped and Letter stays.
  const PageCase cases[] = {
      {"defaults", testmachine::kMono, 1033, none,
       {{"psk:JobInputBin", "psk:AutoSelect"}, {"psk:PageInputBin", "psk:AutoSelect"},
        {"psk:PageMediaType", "psk:AutoSelect"}, {"psk:PageOrientation", "psk:Portrait"},
        {"psk:PageMediaSize", "psk:NorthAmericaLetter"}, {"psk:PageResolution", "zo:Resolution1200Fast"},
        {"psk:PageScaling", "psk:None"}, {"psk:JobOutputBin", "zo:DestTopTray"},
        {"psk:PageOutputBin", "zo:DestTopTray"}}},
      {"turned landscape, manual feed, recycled, 600 dpi, face up, fit", testmachine::kMono, 1033,
       Both(Both(Dm([](DEVMODEW& d) {
                   d.dmOrientation = DMORIENT_LANDSCAPE;
                   // 4 is DMBIN_MANUAL, hence psk:Manual.
                   d.dmDefaultSource = 4;
                   // Media types from 256 (DMMEDIA_USER) upwards are defined by the driver, hence
                   // an option in the zo namespace.
                   d.dmMediaType = 258;
                 }),
                 Set(SETTINGS_FIELD(SettingFlags), 0x00090090u | SettingsBit::Rotated.mask)),
            Both(Both(Set(SETTINGS_FIELD(ResolutionFlags), 0u), Set(SETTINGS_FIELD(OutputBin), uint16_t{1})),
                 SameSize(false))),
       {{"psk:PageOrientation", "psk:ReverseLandscape"}, {"psk:JobInputBin", "psk:Manual"},
        {"psk:PageMediaType", "zo:Recycled"}, {"psk:PageResolution", "zo:Resolution600"},
        {"psk:JobOutputBin", "zo:FaceUp"}, {"psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize"}}},
      {"turned portrait, private tray, plain, 300 dpi, zoom, no output bin record", testmachine::kColour, 1033,
       Both(Both(Dm([](DEVMODEW& d) {
                   d.dmDefaultSource = 2;
                   d.dmMediaType = 1;
                 }),
                 Set(SETTINGS_FIELD(SettingFlags), 0x00090090u | SettingsBit::Rotated.mask)),
            Both(Both(Set(SETTINGS_FIELD(ResolutionX), 300u), Set(SETTINGS_FIELD(ScalingPercent), uint16_t{80})),
                 Set(SETTINGS_FIELD(OutputBin), uint16_t{99}))),
       {{"psk:PageOrientation", "psk:ReversePortrait"}, {"psk:PageInputBin", "zo:Cassette3"},
        {"psk:PageMediaType", "psk:Plain"}, {"psk:PageResolution", "zo:Resolution300"},
        {"psk:PageScaling", "psk:Custom"}, {"psk:JobOutputBin", ""}, {"psk:PageOutputBin", ""}}},
      {"other orientation, unlisted tray, scale", testmachine::kColour, 1033,
       Both(Dm([](DEVMODEW& d) {
              // Neither portrait (1) nor landscape (2). The result is plain Portrait although the
              // Rotated bit is set, so rotation counts only for the two known orientations.
              d.dmOrientation = 3;
              d.dmDefaultSource = 99;
              // A DEVMODE scale other than 100 gives CustomSquare, whereas the driver's own
              // ScalingPercent of 80 in the row before gives Custom.
              d.dmScale = 150;
            }),
            Set(SETTINGS_FIELD(SettingFlags), 0x00090090u | SettingsBit::Rotated.mask)),
       {{"psk:PageOrientation", "psk:Portrait"}, {"psk:JobInputBin", "psk:AutoSelect"},
        {"psk:PageScaling", "psk:CustomSquare"}}},
      {"no scale field", testmachine::kMono, 1033, Dm([](DEVMODEW& d) { d.dmFields &= ~DM_SCALE; }),
       {{"psk:PageScaling", ""}}},
      {"600 dpi without the private options", testmachine::kMono, 1033, none,
       {{"psk:PageResolution", "zo:Plain600"}}, nullptr, false},
      {"custom paper 2", testmachine::kMono, 1033, PrintPaper(2), {{"psk:PageMediaSize", "zo:CustomPaper002"}}},
      {"custom paper 11", testmachine::kColour, 1033, PrintPaper(11), {{"psk:PageMediaSize", "zo:CustomPaper00B"}}},
      {"user size whatever the paper", testmachine::kMono, 1033,
       Both(PrintPaper(2), Dm([](DEVMODEW& d) { d.dmPaperSize = DMPAPER_USER; })),
       {{"psk:PageMediaSize", "psk:CustomMediaSize"}}},
      {"custom paper not offered, Canadian English", testmachine::kMono, 4105, PrintPaper(5),
       {{"psk:PageMediaSize", "psk:NorthAmericaLetter"}}},
      {"size not offered, German", testmachine::kMono, 1031, PaperOfCode(13), {{"psk:PageMediaSize", "psk:ISOA4"}}},
      {"size not offered, French Canadian", testmachine::kMono, 3084, PaperOfCode(13),
       {{"psk:PageMediaSize", "psk:NorthAmericaLetter"}}},
      {"legal", testmachine::kMono, 1031, PaperOfCode(5), {{"psk:PageMediaSize", "psk:NorthAmericaLegal"}}},
      {"A3 without large papers", testmachine::kColour, 1033, PaperOfCode(8),
       {{"psk:PageMediaSize", "psk:ISOA4"}, {"psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize"}}},
      {"B4 without large papers", testmachine::kColour, 1033, PaperOfCode(12),
       {{"psk:PageMediaSize", "psk:ISOA4"}, {"psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize"}}},
      {"A3 with its own print size", testmachine::kColour, 1033, Both(PaperOfCode(8), SameSize(false)),
       {{"psk:PageMediaSize", "psk:ISOA3"}}},
      {"A3 with large papers", testmachine::kColour, 1033, Both(PaperOfCode(8), LargePapers),
       {{"psk:PageMediaSize", "psk:ISOA3"}, {"psk:PageScaling", "psk:None"}}},
      {"A3 with large papers barred by policy", testmachine::kColour, 1033,
       Both(Both(PaperOfCode(8), LargePapers), Set(SETTINGS_FIELD(PolicyFlags), SettingsBit::PaperForced.mask)),
       {{"psk:PageMediaSize", "psk:ISOA4"}, {"psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize"}}},
      {"universal default paper, US English", testmachine::kMono, 1033,
       Both(PaperIdentifier(3, 380), PaperIdentifier(1, 385)), {{"psk:PageMediaSize", "psk:ISOA4"}}, kUniversal},
      {"universal default paper, German", testmachine::kMono, 1031,
       Both(PaperIdentifier(3, 380), PaperIdentifier(1, 385)), {{"psk:PageMediaSize", "psk:NorthAmericaLegal"}},
       kUniversal},
      {"universal default paper already chosen", testmachine::kMono, 1033,
       Both(Both(PaperIdentifier(3, 380), Set(SETTINGS_FIELD(UniversalPaperCode), uint16_t{385})), PaperIdentifier(1, 385)),
       {{"psk:PageMediaSize", "psk:NorthAmericaLetter"}}, kUniversal},
      {"no settings record", testmachine::kMono, 1033, NoPrivateRecords,
       {{"psk:PageOrientation", "psk:Portrait"}, {"psk:JobInputBin", "psk:AutoSelect"},
        {"psk:PageMediaType", "psk:AutoSelect"}, {"psk:PageMediaSize", ""}, {"psk:PageResolution", ""},
        {"psk:PageScaling", "psk:None"}, {"psk:JobOutputBin", ""}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The language is held outside the printer, so each row sets its own; otherwise it would run
    // with the language of the row before.
    platform::SetUserLangId(c.language);
    SamplePrinter printer(c.model, c.driverName);
    printer.Dm()->dmFields |= DM_SCALE;  // the sample DEVMODEs leave the scale to the driver
    // Must follow the DM_SCALE line: the "no scale field" row clears that bit, and setting it
    // afterwards would undo the edit.
    c.edit(printer);
    const Converted out = Convert(printer, PageSetupCapabilities(c.privateResolutions));
    EXPECT_EQ(out.result, S_OK);
    for (const auto& [feature, option] : c.expected) EXPECT_EQ(ChosenOption(out.xml, feature), option) << feature;
  }
}

// The universal driver's first conversion settles its default paper in the DEVMODE: the
// paper code by language and the last paper record of that identifier; another driver's
// settings keep "not chosen".
TEST_F(DevModeToTicketPageSetup, UniversalDefaultPaperIsWrittenBack) {
  platform::SetUserLangId(1033);
  SamplePrinter universal(testmachine::kMono, kUniversal);
  // Two records share the identifier, so the index 3 expected below proves that the later one
  // wins.
  PaperIdentifier(2, 380)(universal);
  PaperIdentifier(3, 380)(universal);
  (void)Convert(universal, PageSetupCapabilities());
  EXPECT_EQ(ReadField(universal.Settings(), SETTINGS_FIELD(UniversalPaperCode)), 380);
  EXPECT_EQ(ReadField(universal.Settings(), SETTINGS_FIELD(PrintSizeIndex)), 3);

  SamplePrinter sample(testmachine::kMono);
  PaperIdentifier(3, 380)(sample);
  (void)Convert(sample, PageSetupCapabilities());
  // 999 is the stored value for "not chosen". Record 3 carries the same identifier here, so only
  // the driver name can account for the different outcome.
  EXPECT_EQ(ReadField(sample.Settings(), SETTINGS_FIELD(UniversalPaperCode)), 999);
  EXPECT_EQ(ReadField(sample.Settings(), SETTINGS_FIELD(PrintSizeIndex)), 0);
}

}  // namespace
