/*
 * Checks CDMConstraint::Validate as a whole: when it refuses a DEVMODE, and how it rewrites one
 * that it accepts. The helpers bring a sample printer into a state where a rule can act, a row's
 * edit adds the conflict, Validate works on the DEVMODE in place, and the row's check reads the
 * result from the same Printer. Many rows come in pairs that differ in one condition, one losing
 * the feature and one keeping it, so both should be changed together. The last test covers
 * IsDocumentSizeKeepingHost, which judges a program path without a printer.
 */
#include <functional>
#include <tuple>

#include "CheckerMachine.h"
#include "printcaps/DMConstraint.h"

using namespace checkermachine;
namespace mr = modelrec;
namespace sb = SettingsBit;

namespace {

// The dmFields bits expected for both kinds of model in ValidateRules; DM_YRESOLUTION and
// DM_MEDIATYPE are added only where the model calls for them.
constexpr DWORD kAnswered = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR |
                            DM_DUPLEX | DM_TTOPTION | DM_COLLATE | DM_BITSPERPEL | DM_ICMMETHOD | DM_ICMINTENT |
                            DM_PAPERLENGTH | DM_PAPERWIDTH;

// Printable areas of A4 (item 3 of M420DN) and Letter (item 0) in the first two paper extras.
void PrintableAreas(Printer& p, uint16_t a4Width, uint16_t a4Height, uint16_t letterWidth, uint16_t letterHeight) {
  // The areas are stored for the language in force at this moment, so a row that changes the
  // language has to do so before calling this.
  const uint8_t pdl = ReadField(p.data.GetSetupData(), SetupField::PdlId);
  for (auto [item, code, w, h] : {std::tuple{uint16_t{0}, uint16_t{DMPAPER_A4}, a4Width, a4Height},
                                 std::tuple{uint16_t{1}, uint16_t{DMPAPER_LETTER}, letterWidth, letterHeight}}) {
    uint8_t* extra = p.data.Record(mr::kCatPaperExtra, item).data();
    WriteField(extra, mr::PaperExtra::Variant, uint16_t{pdl});
    WriteField(extra, mr::PaperExtra::PaperCode, code);
    WriteField(extra, mr::PaperExtra::PortraitWidth, w);
    WriteField(extra, mr::PaperExtra::PortraitLength, h);
  }
  WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), 3);
  WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 0);
  // While this bit is set Validate takes the paper from the print size. Both would then be Letter,
  // and there would be no fit left to calculate.
  p.SetBit(sb::PrintSizeIsPaper, false);
}

// A printer language that carries finishing (the sample printers print PDF, which carries
// none of it).
void PclXl(Printer& p) {
  WriteField(p.data.GetSetupData(), SetupField::PdlId, uint8_t{PdlLanguage::PclXl});
  WriteField(p.S(), SETTINGS_FIELD(PdlCode), uint16_t{PdlLanguage::PclXl});
}

// C750MF in PCL XL with output bin 1 (finisher 1: staples, punches, offsets; made a plain
// bin, not a sorter) installed or not, fed from input bin 0 (made one whose sheets may be
// stapled) on a model that punches.
void ColourBin1(Printer& p, bool installed) {
  PclXl(p);
  p.data.SetModelBit(mr::ModelBit::PunchOffered, true);
  WriteField(p.data.Record(mr::kCatInputBin, 0).data(), mr::InputBin::StapleAllowed, uint8_t{1});
  WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, installed ? 4u : 0u);
  WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Sorter, uint8_t{0});
  // The bin is chosen explicitly even when it is not installed, so the rows with false test a job
  // that asks for a bin the printer lacks.
  WriteField(p.S(), SETTINGS_FIELD(OutputBin), 1);
}

// Booklets on a model without the custom duplex range: the device makes them of papers with
// the booklet string ids (paper 0 made one).
void BookletPaper(Printer& p) {
  p.data.SetModelBit(mr::ModelBit::BookletDevice, true);
  // Sets the id on paper 0 only, so the booklet is possible only while the print size index is 0,
  // where these rows leave it.
  WriteField(p.data.Record(mr::kCatPaper, 0).data(), mr::Paper::StringId, uint16_t{380});
  p.SetBit(sb::BookletOn, true);
}

struct Row {
  const char* what;
  const char16_t* printer;
  std::function<void(Printer&)> edit;
  std::function<void(Printer&)> check;
};

}  // namespace

TEST_F(CheckerTest, ValidateRefusesADevModeWithoutSettingsOrAPrinterWithoutModel) {
  Printer p(testmachine::kMono);
  std::vector<uint8_t> broken = p.devmode;
  // The private record begins right after the public part, at dmSize. Wiping its tag makes the
  // settings unrecognisable while the public DEVMODE stays intact.
  WriteField(broken.data() + p.Dm()->dmSize, RECORD_FIELD(DevmodePrivateRecord, dwTag), 0u);
  // Comparing every byte with this copy proves that a refusal happens before anything is written.
  const std::vector<uint8_t> before = broken;
  CDMConstraint c(&p.data);
  EXPECT_EQ(c.Validate(reinterpret_cast<DEVMODEW*>(broken.data())), S_FALSE);
  EXPECT_EQ(broken, before);
  EXPECT_EQ(c.Validate(nullptr), S_FALSE);
  p.data.Remove(mr::kCatModel);
  const std::vector<uint8_t> stored = p.devmode;
  // A second checker is built after the model record is gone; the DEVMODE itself is valid here, so
  // the refusal comes from the printer data.
  CDMConstraint without(&p.data);
  EXPECT_EQ(without.Validate(p.Dm()), S_FALSE);
  EXPECT_EQ(p.devmode, stored);
}

TEST_F(CheckerTest, ValidateRules) {
  const Row rows[] = {
      {"fields of a model with media types and dpi resolutions", testmachine::kMono, [](Printer&) {},
       [](Printer& p) { EXPECT_EQ(p.Dm()->dmFields, kAnswered | DM_YRESOLUTION | DM_MEDIATYPE); }},
      {"fields of a model with DMRES codes and no media types", testmachine::kMono,
       [](Printer& p) {
         // With ResolutionHigh the resolution is no longer given in dpi, so DM_YRESOLUTION goes;
         // without media types DM_MEDIATYPE goes too.
         p.data.SetModelBit(mr::ModelBit::ResolutionHigh, true);
         p.data.SetModelBit(mr::ModelBit::MediaTypesOffered, false);
       },
       [](Printer& p) { EXPECT_EQ(p.Dm()->dmFields, kAnswered); }},
      {"form 296 is the first user-defined size", testmachine::kMono,
       [](Printer& p) {
         // Must be off for dmPaperSize to count. Form 296 then maps to index 11, where the
         // user-defined sizes begin.
         p.SetBit(sb::PrintSizeIsPaper, false);
         p.Dm()->dmPaperSize = 296;
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(PaperSizeIndex)), 11);
         EXPECT_FALSE(p.Bit(sb::PrintSizeIsPaper));
       }},
      {"form 295 leaves the document size", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::PrintSizeIsPaper, false);
         // Index 2 is a marker: form 295 lies one below the first user-defined form and must leave
         // it untouched.
         WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), 2);
         p.Dm()->dmPaperSize = 295;
       },
       [](Printer& p) { EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(PaperSizeIndex)), 2); }},
      {"print size as the paper takes the print size", testmachine::kMono,
       [](Printer& p) {
         // The counterpart with PrintSizeIsPaper left on: index 2 and form 296 are both ignored,
         // and the paper becomes print size 0.
         WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), 2);
         p.Dm()->dmPaperSize = 296;
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(PaperSizeIndex)), 0);
         EXPECT_TRUE(p.Bit(sb::PrintSizeIsPaper));
       }},
      {"the size lock keeps equal sizes apart", testmachine::kMono, [](Printer& p) { p.SetBit(sb::Centred, true); },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::PrintSizeIsPaper)); }},
      {"fit 80 across, 100 down", testmachine::kMono, [](Printer& p) { PrintableAreas(p, 2000, 2000, 1600, 2000); },
       [](Printer& p) {
         // The smaller ratio wins: 1600 / 2000 = 0.8 across against 2000 / 2000 = 1.0 down. The
         // page then fills 80 of 100 percent downwards, and half of the remaining 20 gives the
         // 10.0 in Float520. Across nothing is left over, so Float516 is 0.
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(ScalingFactor)), 0.8f);
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(Float516)), 0.0f);
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(Float520)), 10.0f);
       }},
      {"fit 100 across, 80 down at 50 percent", testmachine::kMono,
       [](Printer& p) {
         PrintableAreas(p, 2000, 2000, 2000, 1600);
         WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 50);
       },
       [](Printer& p) {
         // The fit of 0.8 is multiplied by the user's 50 percent, giving 0.4. The offset stays at
         // 10.0, so it follows from the fit alone and not from the percentage.
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(ScalingFactor)), 0.4f);
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(Float516)), 10.0f);
         EXPECT_FLOAT_EQ(ReadField(p.S(), SETTINGS_FIELD(Float520)), 0.0f);
       }},
      {"A3 under ForceA4 is not fed", testmachine::kColour,
       [](Printer& p) {
         p.data.SetModelBit(mr::ModelBit::LargePapers, true);
         p.SetBit(sb::PaperForced, true);
         // The forced paper size overrides the large paper even though LargePapers is set: index 4
         // falls back to 0.
         WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 4);
       },
       [](Printer& p) { EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(PrintSizeIndex)), 0); }},
      {"transparency interleaving off other media", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::OhpInsertOn, true);
         p.SetBit(sb::OhpInsertOption, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::OhpInsertOn) || p.Bit(sb::OhpInsertOption)); }},
      {"transparency interleaving on transparencies", testmachine::kMono,
       [](Printer& p) {
         PclXl(p);
         p.SetBit(sb::OhpInsertOn, true);
         // 2 is DMMEDIA_TRANSPARENCY. The row above leaves the stored media and loses the same
         // flag.
         p.Dm()->dmMediaType = 2;
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::OhpInsertOn)); }},
      {"settings language follows the printer's", testmachine::kMono,
       [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(PdlCode), uint16_t{PdlLanguage::Pcl5e}); },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(PdlCode)), ReadField(p.data.GetSetupData(), SetupField::PdlId));
       }},
      {"two pages per sheet force collation and buffering", testmachine::kMono,
       [](Printer& p) {
         // Both flags start off, so finding them on proves that Validate forces them. The public
         // dmCollate must change with the private bit, or an application would read the opposite
         // of what is printed.
         p.SetBit(sb::Collate, false);
         p.SetBit(sb::JobBuffered, false);
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 2);
       },
       [](Printer& p) {
         EXPECT_EQ(p.Dm()->dmCollate, DMCOLLATE_TRUE);
         EXPECT_TRUE(p.Bit(sb::Collate));
         EXPECT_TRUE(p.Bit(sb::JobBuffered));
       }},
      {"a device handling pages itself is not collated for them", testmachine::kMono,
       [](Printer& p) {
         // The only difference from the row above in what is asked for: with DevicePageFeatures
         // two pages per sheet force neither collation nor buffering.
         p.data.SetModelBit(mr::ModelBit::DevicePageFeatures, true);
         p.SetBit(sb::Collate, false);
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 2);
       },
       [](Printer& p) {
         EXPECT_EQ(p.Dm()->dmCollate, DMCOLLATE_FALSE);
         EXPECT_FALSE(p.Bit(sb::JobBuffered));
       }},
      {"a storage device leaves buffering", testmachine::kMono,
       [](Printer& p) {
         p.data.SetSetupBit(SetupFlag::StorageDevice, true);
         p.SetBit(sb::JobBuffered, false);
       },
       [](Printer& p) {
         // Collation and buffering are decided separately: copies stay collated here although the
         // job is not buffered.
         EXPECT_EQ(p.Dm()->dmCollate, DMCOLLATE_TRUE);
         EXPECT_FALSE(p.Bit(sb::JobBuffered));
       }},
      {"a second storage device leaves buffering", testmachine::kMono,
       [](Printer& p) {
         p.data.SetSetupBit(SetupFlag::SecondStorage, true);
         p.SetBit(sb::JobBuffered, false);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::JobBuffered)); }},
      {"reverse order in face-down output collates", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::Collate, false);
         p.SetBit(sb::BinWithoutReverse, false);
         p.SetBit(sb::ReverseOrder, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::Collate)); }},
      {"gloss off with duplex on colour class 2", testmachine::kColour,
       [](Printer& p) {
         // Overwrites the whole FlagsB word with class 2 in its bit field, so the other flags
         // packed there become 0 for this row.
         p.data.SetModel(mr::Model::FlagsB, 2u << mr::ModelBit::ColourClassShift);
         p.SetBit(sb::DuplexOn, true);
         p.SetBit(sb::ColourOptionGloss, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::ColourOptionGloss)); }},
      {"stapling off when the finisher does not staple", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, false);
         p.SetBit(sb::Collate, false);
         p.SetBit(sb::StapleOn, true);
         p.SetBit(sb::BinCanStaple, true);
       },
       [](Printer& p) {
         EXPECT_FALSE(p.Bit(sb::StapleOn) || p.Bit(sb::BinCanStaple));
         EXPECT_EQ(p.Dm()->dmCollate, DMCOLLATE_FALSE);  // nothing else forces collation
       }},
      {"stapling kept and collated on a stapling bin", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, true);
         p.SetBit(sb::Collate, false);
         p.SetBit(sb::StapleOn, true);
       },
       [](Printer& p) {
         EXPECT_TRUE(p.Bit(sb::StapleOn));
         EXPECT_EQ(p.Dm()->dmCollate, DMCOLLATE_TRUE);
       }},
      {"a booklet is not stapled outside the booklet bins with a saddle unit installed", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, true);
         // Has to follow ColourBin1, which writes 4. The value 5 keeps that bit, so bin 1 stays
         // installed, and adds bit 0 for the option record whose code is set next. The finisher
         // can stitch, yet the staple is lost because bin 1 is not a booklet bin.
         WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, 5u);
         WriteField(p.data.Record(mr::kCatOption, 0).data(), mr::Option::Code, uint16_t{25});
         WriteField(p.data.Record(mr::kCatFinisher, 1).data(), mr::Finisher::Saddle, uint8_t{1});
         BookletPaper(p);
         p.SetBit(sb::StapleOn, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::StapleOn)); }},
      {"a booklet is stapled in a booklet bin", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, true);
         WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, 5u);
         WriteField(p.data.Record(mr::kCatOption, 0).data(), mr::Option::Code, uint16_t{28});
         WriteField(p.data.Record(mr::kCatFinisher, 1).data(), mr::Finisher::Saddle, uint8_t{1});
         // Together with option code 28 and BookletBit1 this makes bin 1 a booklet bin. Finisher,
         // paper and staple request are the same as in the row above, so the bin decides.
         WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Value, uint16_t{69});
         BookletPaper(p);
         p.SetBit(sb::BookletBit1, true);
         p.SetBit(sb::StapleOn, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::StapleOn)); }},
      {"a booklet without saddle stitching is not stapled", testmachine::kColour,
       [](Printer& p) {
         // Finisher 1 staples, but its Saddle field is left as stored; a booklet needs that
         // ability as well.
         ColourBin1(p, true);
         BookletPaper(p);
         p.SetBit(sb::StapleOn, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::StapleOn)); }},
      {"punching and offset off without the finisher's", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, false);
         p.SetBit(sb::PunchOn, true);
         p.SetBit(sb::SeparationByOffset, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::PunchOn) || p.Bit(sb::SeparationByOffset)); }},
      {"punching and offset kept on the finisher's bin", testmachine::kColour,
       [](Printer& p) {
         ColourBin1(p, true);
         p.SetBit(sb::PunchOn, true);
         p.SetBit(sb::SeparationByOffset, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::PunchOn) && p.Bit(sb::SeparationByOffset)); }},
      {"rotate separation off a bin that cannot rotate", testmachine::kColour,
       [](Printer& p) {
         p.data.SetModelBit(mr::ModelBit::RotatedCollation, true);
         // Direction 2 denies rotation and 1 in the next row allows it; that row also sets the
         // storage flag, which rotation needs.
         WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Direction, uint16_t{2});
         p.SetBit(sb::SeparationByRotation, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::SeparationByRotation)); }},
      {"rotate separation on a rotating bin", testmachine::kColour,
       [](Printer& p) {
         PclXl(p);
         p.data.SetSetupBit(SetupFlag::StorageDevice, true);
         p.data.SetModelBit(mr::ModelBit::RotatedCollation, true);
         WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Direction, uint16_t{1});
         p.SetBit(sb::SeparationByRotation, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::SeparationByRotation)); }},
      {"printing on the front cover's back", testmachine::kMono,
       [](Printer& p) { p.SetBit(sb::FrontCoverPrintBack, true); },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::CoverBit3) && p.Bit(sb::CoverInsidePrinted)); }},
      {"printing on the back cover's front", testmachine::kMono,
       [](Printer& p) { p.SetBit(sb::BackCoverPrintFront, true); },
       [](Printer& p) {
         // CoverBit3 follows from either cover request. CoverInsidePrinted follows from the front
         // cover's back, and from the back cover's front only when the job is a booklet, as the
         // next row shows.
         EXPECT_TRUE(p.Bit(sb::CoverBit3));
         EXPECT_FALSE(p.Bit(sb::CoverInsidePrinted));
       }},
      {"printing on the back cover's front of a booklet", testmachine::kMono,
       [](Printer& p) {
         PclXl(p);
         BookletPaper(p);
         p.SetBit(sb::BackCoverPrintFront, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::CoverInsidePrinted)); }},
      {"no cover printing", testmachine::kMono,
       [](Printer& p) {
         // Both bits are results, not requests. Left over from an earlier job without a print
         // request behind them, they must be cleared.
         p.SetBit(sb::CoverBit3, true);
         p.SetBit(sb::CoverInsidePrinted, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::CoverBit3) || p.Bit(sb::CoverInsidePrinted)); }},
      {"a custom job name drops the application's", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::CustomJobName, true);
         p.SetBit(sb::JobNameFromApplication, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::JobNameFromApplication)); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(r.printer);
    r.edit(p);
    CDMConstraint c(&p.data);
    ASSERT_EQ(c.Validate(p.Dm()), S_OK);
    r.check(p);
  }
}

TEST_F(CheckerTest, HostsThatKeepTheDocumentSize) {
  // The match ignores case and looks for the program name anywhere in the path, so a folder called
  // ois.exe.bak is enough. The name must include its extension directly: a folder dllhost followed
  // by exe.exe does not match.
  struct Row {
    const char16_t* path;
    bool keeps;
  } rows[] = {
      {u"C:\\Windows\\explorer.exe", true},
      {u"C:\\WINDOWS\\SYSTEM32\\DLLHOST.EXE", true},
      {u"C:\\Program Files\\Photo\\WindowsPhotoGallery.exe", true},
      {u"D:\\tools\\ois.exe.bak\\writer.exe", true},
      {u"C:\\Program Files\\Writer\\writer.exe", false},
      {u"C:\\dllhost\\exe.exe", false},
  };
  for (const Row& r : rows) EXPECT_EQ(IsDocumentSizeKeepingHost(reinterpret_cast<const WCHAR*>(r.path)), r.keeps);
  EXPECT_FALSE(IsDocumentSizeKeepingHost(nullptr));
}
