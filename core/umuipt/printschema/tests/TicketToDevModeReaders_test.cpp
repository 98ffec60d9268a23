// Hand-written tickets, one feature or parameter each in the public Print Schema's keywords
// (and the driver's names where the schema has none), and the DEVMODE each gives on the
// sample printers; names and values outside the vocabulary or the model's range change
// nothing. Then the round trip over the writer's table: every setting a ticket carries comes
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TicketToDevModeFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printerdata/SetupDataLayout.h"

using namespace pt2dmtest;

namespace {

class TicketToDevModeReaders : public SampleMachineTest {};

using Check = std::function<void(const Result&, SamplePrinter&)>;
struct Case {
  const char* what;
  const char16_t* model;
  std::string body;
  Check check;
  HRESULT answer = S_PT_NO_CONFLICT;
  Edit edit = [](SamplePrinter&) {};
};

template <class T>
Check Field(TypedField<T> field, T value) {
  return [=](const Result& r, SamplePrinter&) { EXPECT_EQ(ReadField(r.Settings(), field), value); };
}
Check Public(std::function<long(const DEVMODEW&)> get, long value) {
  return [=](const Result& r, SamplePrinter&) { EXPECT_EQ(get(*r.Dm()), value); };
}
Check Unchanged() {
  return [](const Result& r, SamplePrinter& p) {
    SamplePrinter fresh(p.GetPrinterName());
    const Result empty = ToDevMode(fresh, PrintTicket(""));
    EXPECT_EQ(r.devmode, empty.devmode);
  };
}
Check AndCheck(Check a, Check b) {
  return [=](const Result& r, SamplePrinter& p) {
    a(r, p);
    b(r, p);
  };
}
uint16_t PaperIndexOfCode(SamplePrinter& p, uint16_t code) {
  for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatPaper); ++i)
    if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code) return i;
  ADD_FAILURE() << "no paper " << code;
  return 0;
}
Check PrintPaperIs(uint16_t code) {
  return [=](const Result& r, SamplePrinter& p) {
    EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(PrintSizeIndex)), PaperIndexOfCode(p, code));
  };
}

TEST_F(TicketToDevModeReaders, HandWrittenTicketsGiveTheirDevMode) {
  using namespace SettingsBit;
  const auto orientation = [](const DEVMODEW& d) { return long{d.dmOrientation}; };
  const auto duplex = [](const DEVMODEW& d) { return long{d.dmDuplex}; };
  const auto source = [](const DEVMODEW& d) { return long{d.dmDefaultSource}; };
  const Case cases[] = {
      {"landscape", samplemachine::kMono, Pick("psk:PageOrientation", "psk:Landscape"), Public(orientation, 2)},
      // The model turns no paper: the constraint pass takes the turn back.
      {"reverse portrait", samplemachine::kMono, Pick("psk:PageOrientation", "psk:ReversePortrait"),
       AndCheck(Public(orientation, 1), [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & Rotated);
       }),
       S_PT_CONFLICT_RESOLVED},
      {"an unknown orientation is portrait", samplemachine::kMono, Pick("psk:PageOrientation", "psk:Sideways"),
       Public(orientation, 1)},
      {"uncollated", samplemachine::kColour, Pick("psk:JobCollateAllDocuments", "psk:Uncollated"),
       Public([](const DEVMODEW& d) { return long{d.dmCollate}; }, 0)},
      {"a private collation changes nothing", samplemachine::kColour,
       Pick("psk:JobCollateAllDocuments", "zo:Uncollated"), Unchanged()},
      {"two-sided on the short edge", samplemachine::kColour,
       Pick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"),
       AndCheck(Public(duplex, 3), [](const Result& r, SamplePrinter&) {
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(DuplexFlags)) & DuplexOn);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge, 3);
       })},
      {"one-sided", samplemachine::kColour, Pick("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"),
       Public(duplex, 1)},
      {"the manual tray", samplemachine::kMono, Pick("psk:PageInputBin", "psk:Manual"), Public(source, DMBIN_MANUAL)},
      {"an unknown tray is automatic", samplemachine::kMono, Pick("psk:PageInputBin", "zo:Drawer99"),
       Public(source, DMBIN_AUTO)},
      {"card stock", samplemachine::kColour, Pick("psk:PageMediaType", "psk:CardStock"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmMediaType); }, 265)},
      {"A4", samplemachine::kMono, Pick("psk:PageMediaSize", "psk:ISOA4"), PrintPaperIs(DMPAPER_A4)},
      {"Legal", samplemachine::kColour, Pick("psk:PageMediaSize", "psk:NorthAmericaLegal"), PrintPaperIs(DMPAPER_LEGAL)},
      {"a user-defined size in micrometres", samplemachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            Scored("psk:MediaSizeWidth", "integer", "150000") + Scored("psk:MediaSizeHeight", "integer", "200000")),
       Public([](const DEVMODEW& d) { return long{d.dmPaperSize} * 1000000 + d.dmPaperWidth * 1000 + d.dmPaperLength / 2; },
              256L * 1000000 + 1500 * 1000 + 1000)},
      {"a user-defined size through parameters", samplemachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
            "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:ParameterRef "
            "name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty>") +
           Init("psk:PageMediaSizeMediaSizeWidth", "integer", "148000") +
           Init("psk:PageMediaSizeMediaSizeHeight", "integer", "210000"),
       Public([](const DEVMODEW& d) { return long{d.dmPaperWidth}; }, 1480)},
      {"a user-defined size past the model's limits is clamped", samplemachine::kColour,
       Pick("psk:PageMediaSize", "psk:CustomMediaSize",
            Scored("psk:MediaSizeWidth", "integer", "9000000") + Scored("psk:MediaSizeHeight", "integer", "1")),
       [](const Result& r, SamplePrinter& p) {
         const ModelCapabilityRecord* m = p.FindCapability(modelrec::kCatModel, 0);
         EXPECT_EQ(r.Dm()->dmPaperWidth, modelrec::Value(m, modelrec::Model::CustomMaxWidth));
         EXPECT_EQ(r.Dm()->dmPaperLength, modelrec::Value(m, modelrec::Model::CustomMinLength));
       }},
      {"a custom form the printer lacks takes the fallback", samplemachine::kColour,
       Pick("psk:PageMediaSize", "zo:CustomPaper002"), PrintPaperIs(DMPAPER_LETTER)},
      {"600 dpi", samplemachine::kColour,
       Pick("psk:PageResolution", "zo:Plain600", Scored("psk:ResolutionX", "integer", "600") +
                                                   Scored("psk:ResolutionY", "integer", "600")),
       AndCheck(Field(SETTINGS_FIELD(ResolutionCode), uint16_t{2}),
            Public([](const DEVMODEW& d) { return long{d.dmYResolution}; }, 600))},
      {"the fast 1200 mode", samplemachine::kColour,
       Pick("psk:PageResolution", "zo:Resolution1200Fast", Scored("psk:ResolutionX", "integer", "600") +
                                                             Scored("psk:ResolutionY", "integer", "600")),
       Field(SETTINGS_FIELD(ResolutionCode), uint16_t{1})},
      {"an absurd resolution is ignored", samplemachine::kColour,
       Pick("psk:PageResolution", "zo:Huge", Scored("psk:ResolutionX", "integer", "1000000")),
       Public([](const DEVMODEW& d) { return long{d.dmYResolution}; }, 600)},
      {"monochrome", samplemachine::kColour,
       Pick("psk:PageOutputColor", "psk:Monochrome", Scored("psk:DriverBitsPerPixel", "integer", "1")),
       AndCheck(Field(SETTINGS_FIELD(ColorMode), uint16_t{2}),
            Public([](const DEVMODEW& d) { return static_cast<long>(d.dmBitsPerPel); }, 1))},
      {"colour in the quick CMY mode", samplemachine::kColour,
       Pick("psk:PageOutputColor", "psk:Color") + Init("zo:PageOutputColorMode", "string", "QuickCMY"),
       Field(SETTINGS_FIELD(ColorMode), uint16_t{1})},
      {"colour on a monochrome model stays monochrome", samplemachine::kMono, Pick("psk:PageOutputColor", "psk:Color"),
       Field(SETTINGS_FIELD(ColorMode), uint16_t{2})},
      {"an unknown rendering intent", samplemachine::kColour, Pick("psk:PageICMRenderingIntent", "psk:Saturation"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMIntent); }, 3)},
      {"colour management by the device", samplemachine::kColour, Pick("psk:PageColorManagement", "psk:Device"),
       Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMMethod); }, 4)},
      {"four pages per sheet from the top left", samplemachine::kMono,
       "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\">" +
           Option("psk:Four", Scored("psk:PagesPerSheet", "integer", "4")) + Pick("psk:PresentationDirection", "psk:TopLeft") +
           Pick("zo:BorderStyle", "zo:Line") + "</psf:Feature>",
       AndCheck(AndCheck(Field(SETTINGS_FIELD(NupPages), uint16_t{4}), Field(SETTINGS_FIELD(NupOrder), uint16_t{7})),
            [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(NupFlags)) & NupBorders); })},
      {"pages per sheet the driver does not lay out", samplemachine::kMono,
       Pick("psk:JobNUpAllDocumentsContiguously", "psk:Many", Scored("psk:PagesPerSheet", "integer", "7")),
       Field(SETTINGS_FIELD(NupPages), uint16_t{1})},
      // The sample's output bin reverses the pages itself.
      {"reverse page order", samplemachine::kMono, Pick("psk:JobPageOrder", "psk:Reverse"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & ReverseOrder); },
       S_PT_CONFLICT_RESOLVED},
      {"TrueType as outlines", samplemachine::kMono, Pick("psk:PageTrueTypeFontMode", "psk:DownloadAsOutlineFont"),
       Public([](const DEVMODEW& d) { return long{d.dmTTOption}; }, DMTT_DOWNLOAD)},
      {"scaling none", samplemachine::kMono, Pick("psk:PageScaling", "psk:None"),
       Public([](const DEVMODEW& d) { return long{d.dmScale}; }, 100)},
      // No installed bin offsets jobs.
      {"offset separation", samplemachine::kColour, Pick("zo:JobSeparation", "zo:Offset"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & SeparationByOffset);
       },
       S_PT_CONFLICT_RESOLVED},
      {"gloss on", samplemachine::kColour, Pick("zo:JobGlossMode", "psk:On"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ColorFlags)) & ColourOptionGloss); }},
      {"black text on", samplemachine::kMono, Pick("zo:JobBlackText", "psk:On"),
       [](const Result& r, SamplePrinter&) { EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ImageFlags)) & ImageTextBlack); }},
      {"edge smoothing with a private name is off", samplemachine::kMono, Pick("zo:JobEdgeSmoothing", "zo:Sometimes"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) & EdgeSmoothing); }},
      {"the page's pattern scaling beats the job's", samplemachine::kMono,
       Pick("zo:PagePatternScaling", "zo:Fine") + Pick("zo:JobPatternScaling", "zo:Coarse"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_EQ((ReadField(r.Settings(), SETTINGS_FIELD(ImageFlags)) >> HatchScaleShift) & HatchScaleMask, 3);
       }},
      {"toner saving at 50 percent", samplemachine::kMono, Pick("zo:JobDimPrint", "zo:DimPrint50"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_NE((ReadField(r.Settings(), SETTINGS_FIELD(SettingFlags)) >> DimPrintShift) & DimPrintMask, 0u);
       }},
      {"a custom job name, overwriting", samplemachine::kMono,
       Pick("zo:JobJobName", "zo:CustomJobName") + Init("zo:JobNameCustomName", "string", "Q3 &lt;report&gt;") +
           Init("zo:JobNameOverwriteMode", "string", "AllowOverwrite"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_STREQ(FieldText(r.Settings(), SETTINGS_FIELD(JobNameText)), "Q3 <report>");
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(JobNameOverwrite)), 1);
       }},
      {"a custom job name longer than its field is cut", samplemachine::kMono,
       Pick("zo:JobJobName", "zo:CustomJobName") + Init("zo:JobNameCustomName", "string", std::string(120, 'n')),
       [](const Result& r, SamplePrinter&) { EXPECT_EQ(std::strlen(FieldText(r.Settings(), SETTINGS_FIELD(JobNameText))), 79u); }},
      {"the application name kept", samplemachine::kMono, Init("zo:JobNameNoApplicationName", "string", "Off"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobNameAppFlags)) & JobNameFromApplication);
       }},
      {"an unknown storage kind is storage off", samplemachine::kColour, Pick("zo:JobStorage", "zo:Vault"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobStorage)) & JobStorageOn);
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(JobStorageAlt)) & JobStorageAltOn);
       }},
      // The sample models take no covers or inserts on their own: the constraint pass switches
      // them off, and the sides and kinds stay as the ticket gave them.
      {"a front cover printed on its front", samplemachine::kColour, Pick("psk:JobPrimaryCoverFront", "psk:PrintFront"),
       [](const Result& r, SamplePrinter&) {
         const uint32_t cover = ReadField(r.Settings(), SETTINGS_FIELD(CoverFlags));
         EXPECT_EQ(cover & (CoverOn.mask | CoverFrontOnly.mask | CoverBack.mask | CoverBit3.mask),
                   CoverFrontOnly.mask | CoverBit3.mask);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) & (FrontCoverPrintFront.mask | FrontCoverPrintBack.mask),
                   FrontCoverPrintFront.mask);
       },
       S_PT_CONFLICT_RESOLVED},
      {"a blank back cover before a front cover printed on both sides", samplemachine::kColour,
       Pick("psk:DocumentCoverBack", "psk:BlankCover") + Pick("psk:DocumentCoverFront", "psk:PrintBoth"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverFlags)) & (CoverOn.mask | CoverFrontOnly.mask | CoverBack.mask),
                   CoverBack.mask);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) &
                       (FrontCoverPrintFront.mask | FrontCoverPrintBack.mask | CoverInsidePrinted.mask),
                   FrontCoverPrintFront.mask | FrontCoverPrintBack.mask | CoverInsidePrinted.mask);
       },
       S_PT_CONFLICT_RESOLVED},
      {"the document's front cover beats the job's", samplemachine::kColour,
       Pick("psk:DocumentCoverFront", "psk:BlankCover") + Pick("psk:JobPrimaryCoverFront", "psk:PrintFront"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(CoverOptions)) & FrontCoverPrintFront);
       },
       S_PT_CONFLICT_RESOLVED},
      {"inserts printed on the back", samplemachine::kColour, Pick("zo:JobPageInsert", "zo:PrintBack"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(PageInsertFlags)) &
                       (PageInsertsOn.mask | PageInsertPrintFront.mask | PageInsertPrintBack.mask),
                   PageInsertPrintBack.mask);
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(PageInsertMediaSource)) & InsertSourcePrinted);
       },
       S_PT_CONFLICT_RESOLVED},
      {"interleaving with a keyword option is off", samplemachine::kColour,
       Pick("zo:JobTransparencyInterleaving", "psk:PrintBacking"),
       [](const Result& r, SamplePrinter&) { EXPECT_FALSE(ReadField(r.Settings(), SETTINGS_FIELD(OhpInsertFlags)) & OhpInsertOn); }},
      {"text and photos", samplemachine::kColour,
       Pick("psk:PageOutputColor", "psk:Color") + Pick("zo:JobColorCorrection", "zo:TextPhotos"),
       AndCheck(Field(SETTINGS_FIELD(ColorReprod), uint16_t{2}),
                Public([](const DEVMODEW& d) { return static_cast<long>(d.dmICMMethod); }, 1))},
      {"the DIC ink simulation", samplemachine::kColour, Pick("zo:JobColorCorrection", "zo:InkSimulationDIC"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_TRUE(ReadField(r.Settings(), SETTINGS_FIELD(ColorCorrect)) & CorrectionInkSimulation);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorOption1)) & InkSimulationMask, 4);
       }},
      {"colour correction of a monochrome job changes nothing", samplemachine::kColour,
       Pick("psk:PageOutputColor", "psk:Monochrome") + Pick("zo:JobColorCorrection", "zo:TextPhotos"),
       [](const Result& r, SamplePrinter& p) {
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorReprod)), ReadField(p.Settings(), SETTINGS_FIELD(ColorReprod)));
       }},
      {"an HSL adjustment", samplemachine::kColour, Pick("zo:JobColorAdjustment", "zo:HSL"),
       [](const Result& r, SamplePrinter&) {
         EXPECT_NE(ReadField(r.Settings(), SETTINGS_FIELD(ColorAdj)), 0);
         EXPECT_EQ(ReadField(r.Settings(), SETTINGS_FIELD(ColorAdjFlags)) & ColourAdjMethodMask, 3u);
       }},
      {"a poster of nine sheets as a proof sheet", samplemachine::kMono,
       "<psf:Feature name=\"psk:PagePoster\">" + Option("psk:Nine", Scored("psk:SheetsPerPage", "integer", "9")) +
           Pick("zo:PrintFormat", "zo:ProofSheet") + Pick("zo:AssemblyMarks", "psk:On") + "</psf:Feature>",
       [](const Result& r, SamplePrinter&) {
         const auto* poster = reinterpret_cast<const uint8_t*>(
             CPTPCSupport::FindDevModeRecord(r.Dm(), posterblock::kId, 0));
         ASSERT_NE(poster, nullptr);
         EXPECT_EQ(ReadField(poster, posterblock::Layout), 0x00030003u);
         EXPECT_EQ(ReadField(poster, posterblock::CropMarks), 1u);
         EXPECT_EQ(ReadField(poster, posterblock::AssemblyMarks), 0u);
       },
       S_PT_NO_CONFLICT, [](SamplePrinter& p) { (void)AddRecord(p, posterblock::kId, posterblock::kSize); }},
      {"a watermark on the first page and the covers", samplemachine::kMono,
       "<psf:Feature name=\"psk:PageWatermark\">" + Option("psk:Text") + Pick("zo:PrintOnCover", "psk:On") +
           "</psf:Feature>" + Pick("zo:PageWatermarkPageSelection", "zo:FirstPageOnly"),
       [](const Result& r, SamplePrinter&) {
         const auto* watermark = reinterpret_cast<const uint8_t*>(
             CPTPCSupport::FindDevModeRecord(r.Dm(), watermarkblock::kId, 0));
         ASSERT_NE(watermark, nullptr);
         EXPECT_EQ(ReadField(watermark, watermarkblock::Enabled), 1);
         EXPECT_EQ(ReadField(watermark, watermarkblock::PrintOnCover), 1);
         EXPECT_EQ(ReadField(watermark, watermarkblock::PageSelection), 1);
       },
       S_PT_NO_CONFLICT, [](SamplePrinter& p) { (void)AddRecord(p, watermarkblock::kId, watermarkblock::kSize); }},
      {"an unknown feature and an unknown namespace change nothing", samplemachine::kColour,
       Pick("psk:JobFrobnicate", "psk:On") + Pick("?:PageOrientation", "psk:Landscape"), Unchanged()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    c.edit(printer);
    const std::string text = PrintTicket(c.body);
    const Result r = ToDevMode(printer, text);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.answer, c.answer);
    c.check(r, printer);
  }
}

}  // namespace

namespace {

// Every feature the writer's capabilities offer, as one document.
std::string AllWriterCapabilities() {
  auto body = [](const std::string& document) {
    const size_t open = document.find('>', document.find("version=\"1\"")) + 1;
    return document.substr(open, document.rfind("</psf:PrintCapabilities>") - open);
  };
  return Capabilities(body(PageSetupCapabilities()) + body(ColourCapabilities()) + body(FinishingCapabilities()) +
                      "<psf:ParameterDef name=\"psk:JobCopiesAllDocuments\"/>");
}

// The settings a ticket carries, as text: public fields and the settings' fields the readers
// write (the colour mode only where the model prints colour: a monochrome model's is
// monochrome whatever the settings hold).
std::string Carried(const std::vector<uint8_t>& devmode, bool colourModel) {
  const auto* d = reinterpret_cast<const DEVMODEW*>(devmode.data());
  const uint8_t* s = devmode.data() + d->dmSize;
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

TEST_F(TicketToDevModeReaders, RoundTripGivesBackWhatTheTicketCarries) {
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
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"defaults", [](SamplePrinter&) {}},
      {"landscape", Dm([](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; })},
      {"two-sided, long edge", [](SamplePrinter& p) {
         p.Dm()->dmDuplex = DMDUP_VERTICAL;
         WriteField(p.Settings(), SETTINGS_FIELD(DuplexFlags),
                    uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
       }},
      {"uncollated", [](SamplePrinter& p) {
         p.Dm()->dmCollate = DMCOLLATE_FALSE;
         WriteField(p.Settings(), SETTINGS_FIELD(SettingFlags),
                    ReadField(p.Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate.mask);
       }},
      {"three copies", Dm([](DEVMODEW& d) { d.dmCopies = 3; })},
      {"the manual tray", Dm([](DEVMODEW& d) { d.dmDefaultSource = DMBIN_MANUAL; })},
      {"Legal", paper(DMPAPER_LEGAL)},
      {"A4", paper(DMPAPER_A4)},
      {"four pages per sheet", Set(SETTINGS_FIELD(NupPages), uint16_t{4})},
      {"monochrome", Set(SETTINGS_FIELD(ColorMode), uint16_t{2})},
  };
  for (const char16_t* model : {samplemachine::kMono, samplemachine::kColour}) {
    for (const auto& [what, edit] : edits) {
      SCOPED_TRACE(std::string(what) + " on " + platform::Utf16ToUtf8(model));
      SamplePrinter source(model);
      edit(source);
      const bool colour = model == std::u16string_view(samplemachine::kColour);
      const std::string expected = Carried(Validated(source), colour);
      const std::string ticket = Convert(source, AllWriterCapabilities()).xml;
      SamplePrinter target(model);
      const Result back = ToDevMode(target, ticket);
      EXPECT_EQ(back.hr, S_OK);
      EXPECT_EQ(Carried(back.devmode, colour), expected) << ticket;
    }
  }
}

}  // namespace
