// The capabilities for a given ticket: the sample printers' built capabilities narrowed by a
// table of tickets, each with the options its choices rule out; and the cache untouched by
// what a request does to its copy.
#include <functional>

#include "MarkingFixture.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace markingtest {
namespace {

using dm2pttest::Option;
using dm2pttest::Scored;
using Names = std::vector<std::string>;
namespace mb = modelrec::ModelBit;

// A ticket of the given features (prefixes as in the converter tests' documents).
std::string Ticket(const std::string& body) {
  return "<psf:PrintTicket " + dm2pttest::kDeclarations + " version=\"1\">" + body + "</psf:PrintTicket>";
}
std::string Chosen(const std::string& feature, const std::string& option, const std::string& inner = "") {
  return "<psf:Feature name=\"" + feature + "\">" + Option(option, inner) + "</psf:Feature>";
}

// One request as the provider makes it: a copy of the built capabilities, the device's
// constraints, then the ticket's; the answer and the copy's text (schema-checked).
struct Narrowed {
  HRESULT result = E_FAIL;
  std::string xml;
};
Narrowed Narrow(IQvPrintCapabilities& builder, CPrinterData& printer, const std::string* ticketText) {
  Narrowed out;
  EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IXMLDOMDocument2* caps = nullptr;
  EXPECT_EQ(builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &caps, nullptr), S_OK);
  if (caps) {
    QvPTXMLHandler handler;
    EXPECT_EQ(handler.Attach(caps), S_OK);
    EXPECT_EQ(builder.AddListsAndConstraints(&handler, &printer, nullptr), S_OK);
    handler.ReleaseRoot();
    caps->Release();  // the handler's reference
    if (ticketText) {
      pstest::Ticket ticket(platform::Utf8ToUtf16(*ticketText));
      out.result = builder.GetCapabilitiesForTicket(&printer, ticket.doc, caps);
    } else {
      out.result = builder.GetCapabilitiesForTicket(&printer, nullptr, caps);
    }
    out.xml = capstest::XmlOf(caps);
    EXPECT_EQ(pstest::SchemaErrors(out.xml), "") << out.xml;
    caps->Release();
  }
  CoUninitialize();
  return out;
}

class TicketCapabilities : public MarkingTest {};

TEST_F(TicketCapabilities, TicketsRuleOutWhatTheirChoicesExclude) {
  const std::string nup = "psk:JobNUpAllDocumentsContiguously";
  using Edit = std::function<void(checkermachine::Printer&)>;
  // A model with job storage offers the job name, which a ticket without storage rules out.
  const Edit storage = [](checkermachine::Printer& p) { p.data.SetModelBit(mb::JobStorageOffered, true); };
  const auto all = [](std::vector<Edit> edits) {
    return Edit([=](checkermachine::Printer& p) {
      for (const Edit& e : edits) e(p);
    });
  };
  // The printer's DEVMODE with a plug-in's record (the sample's has neither of these).
  const auto record = [](uint16_t id, uint32_t size) {
    return Edit([=](checkermachine::Printer& p) { (void)p.Record(id, size); });
  };
  // The sample printers print PDF, which carries none of the device's finishing, storage or
  // page features: these rows print PCL XL.
  const Edit pclXl = [](checkermachine::Printer& p) {
    WriteField(p.data.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
  };
  // A booklet model whose Letter paper carries a booklet paper's string id (the sample papers'
  // ids are of none).
  const Edit booklet = all({pclXl, [](checkermachine::Printer& p) {
                              p.data.SetModelBit(mb::BookletDevice, true);
                              WriteField(p.data.Record(modelrec::kCatPaper, 0).data(), modelrec::Paper::StringId,
                                         uint16_t{380});
                            }});
  // The colour printer's finisher installed, its automatic output bin chosen.
  const Edit finisher = all({pclXl, [](checkermachine::Printer& p) {
                               WriteField(p.data.GetSetupData(), SetupField::InstalledOptions,
                                          SetupInstalledOption::Option2.mask);
                               WriteField(p.S(), SETTINGS_FIELD(OutputBin), uint16_t{0});
                             }});
  // A print-box model with job storage and no storage device, whose PCL XL offers 300 dots.
  const Edit printBox = all({pclXl, [](checkermachine::Printer& p) {
                               namespace dr = modelrec::DefaultResolution;
                               p.data.SetModel(modelrec::Model::FinisherClass, uint16_t{3});
                               p.data.SetModelBit(mb::PrintBoxStorage, true);
                               p.data.SetModelBit(mb::JobStorageOffered, true);
                               p.data.SetSetupBit(SetupFlag::StorageDevice, false);
                               p.data.SetSetupBit(SetupFlag::RamDisk, false);
                               for (int i = 0; i < p.data.CountCapabilities(modelrec::kCatDefaultResolution); ++i) {
                                 const auto item = static_cast<uint16_t>(i);
                                 uint8_t* r = p.data.Record(modelrec::kCatDefaultResolution, item).data();
                                 if (ReadField(r, dr::PdlId) != PdlLanguage::PclXl) continue;
                                 WriteField(r, dr::Count, uint16_t{2});
                                 WriteField(r, FieldElement(dr::Values, 0), uint16_t{2});
                                 WriteField(r, FieldElement(dr::Values, 1), uint16_t{3});
                                 WriteField(r, dr::ResolutionMask,
                                            static_cast<uint16_t>(ReadField(r, dr::ResolutionMask) | dr::kAllows300));
                               }
                             }});
  const std::string nine = "<psf:Feature name=\"psk:PagePoster\">" +
                           Option("psk:Nine", Scored("psk:SheetsPerPage", "integer", "9")) + "</psf:Feature>";
  const std::string interleaving =
      Chosen("zo:JobTransparencyInterleaving", "zo:BlankInterleaving") + Chosen("psk:PageMediaType", "psk:Transparency");
  struct Row {
    const char* what;
    std::string ticket;
    std::vector<std::string> path;
    Names raised;
    Edit edit = nullptr;
  } rows[] = {
      {"no job storage: no job name", Chosen("zo:JobStorage", "psk:None"), {"zo:JobJobName"},
       {"zo:ApplicationDefined", "zo:CustomJobName"}, storage},
      {"four pages a sheet: no poster", Chosen(nup, "psk:Four", Scored("psk:PagesPerSheet", "integer", "4")),
       {"psk:PagePoster"}, {"psk:Four", "psk:Nine", "psk:Sixteen"}},
      {"four pages a sheet: no scaling", Chosen(nup, "psk:Four", Scored("psk:PagesPerSheet", "integer", "4")),
       {"psk:PageScaling"}, {"psk:Custom", "psk:FitApplicationMediaSizeToPageMediaSize", "psk:CustomSquare"}},
      {"four pages a sheet: collated only", Chosen(nup, "psk:Four", Scored("psk:PagesPerSheet", "integer", "4")),
       {"psk:DocumentCollate"}, {"psk:Uncollated"}},
      {"one page a sheet rules nothing out", Chosen(nup, "psk:One", Scored("psk:PagesPerSheet", "integer", "1")),
       {"psk:PagePoster"}, {}},
      {"two-sided: no poster", Chosen("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge"),
       {"psk:PagePoster"}, {"psk:Four", "psk:Nine", "psk:Sixteen"}},
      {"one-sided: no printed backs of inserts", Chosen("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"),
       {"zo:JobPageInsert"}, {"zo:PrintBack", "zo:PrintBoth"}},
      // The tray feeds Letter, Executive, A4, A5 and B5; A6 is ruled out with the rest. A3 and
      // B4 are not offered on this model at all.
      {"a tray that feeds five papers", Chosen("psk:PageInputBin", "zo:Cassette4"), {"psk:PageMediaSize"},
       {"psk:NorthAmericaLegal", "zo:Ledger", "psk:ISOA3", "psk:JISB4", "psk:ISOA6",
        "psk:NorthAmericaNumber10Envelope", "psk:ISODLEnvelope", "psk:ISOC5Envelope"}},
      {"the automatic bin feeds every offered paper", Chosen("psk:PageInputBin", "psk:AutoSelect"),
       {"psk:PageMediaSize"}, {"psk:ISOA3", "psk:JISB4"}},
      {"black and white: no colour correction", Chosen("psk:PageOutputColor", "psk:Monochrome"),
       {"zo:JobColorCorrection"},
       {"zo:ICM", "zo:MonitorSimulationRGBHDTV", "zo:MonitorSimulationSMPTE240M", "zo:MonitorSimulationSonyTrinitron",
        "zo:MonitorSimulationAppleRGB", "zo:MonitorSimulationNTSC", "zo:MonitorSimulationCustom",
        "zo:InkSimulationEuroscalePress", "zo:InkSimulationSWOPPress", "zo:InkSimulationTOYO",
        "zo:InkSimulationDIC"}},
      {"a binding with its feeding edge: no reversed orientations",
       "<psf:Feature name=\"psk:JobBindAllDocuments\">" + Option("psk:BindLeft") +
           Chosen("zo:JobBindAllDocumentsFeedingEdge", "psk:None") + "</psf:Feature>",
       {"psk:PageOrientation"}, {"psk:ReverseLandscape", "psk:ReversePortrait"}},
      {"colour: edge smoothing cannot be off", Chosen("psk:PageOutputColor", "psk:Color"), {"zo:JobEdgeSmoothing"},
       {"psk:Off"}},
      {"a poster: no duplex", nine, {"psk:JobDuplexAllDocumentsContiguously"},
       {"psk:TwoSidedShortEdge", "psk:TwoSidedLongEdge"}, record(posterblock::kId, posterblock::kSize)},
      {"a poster: one page a sheet", nine, {nup}, {"psk:Two", "psk:Four", "psk:Six", "psk:Nine", "psk:Sixteen"},
       record(posterblock::kId, posterblock::kSize)},
      {"a poster: collated only", nine, {"psk:DocumentCollate"}, {"psk:Uncollated"},
       record(posterblock::kId, posterblock::kSize)},
      {"a booklet: no poster", Chosen("psk:JobBindAllDocuments", "psk:Booklet"), {"psk:PagePoster"},
       {"psk:Four", "psk:Nine", "psk:Sixteen"}, booklet},
      {"a booklet: two pages a sheet", Chosen("psk:JobBindAllDocuments", "psk:Booklet"), {nup},
       {"psk:One", "psk:Four", "psk:Six", "psk:Nine", "psk:Sixteen"}, booklet},
      {"a front cover: no interleaving", Chosen("psk:JobPrimaryCoverFront", "psk:PrintFront"),
       {"zo:JobTransparencyInterleaving"}, {"zo:BlankInterleaving", "zo:PrintBacking"}, pclXl},
      {"page inserts: no interleaving", Chosen("zo:JobPageInsert", "zo:PrintFront"),
       {"zo:JobTransparencyInterleaving"}, {"zo:BlankInterleaving", "zo:PrintBacking"}, pclXl},
      {"interleaving: no page inserts", interleaving, {"zo:JobPageInsert"},
       {"zo:BlankPageInsert", "zo:PrintFront", "zo:PrintBack", "zo:PrintBoth"}, pclXl},
      // The document's covers stand for the job's.
      {"interleaving: no front covers", interleaving, {"psk:DocumentCoverFront"},
       {"psk:PrintFront", "psk:PrintBack", "psk:PrintBoth", "psk:BlankCover"}, pclXl},
      {"interleaving: no back covers", interleaving, {"psk:DocumentCoverBack"},
       {"psk:PrintFront", "psk:PrintBack", "psk:PrintBoth", "psk:BlankCover"}, pclXl},
      {"offset separation: no stapling", Chosen("zo:JobSeparation", "zo:Offset"), {"psk:JobStapleAllDocuments"},
       {"psk:SaddleStitch", "psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleDualLeft", "psk:StapleDualRight",
        "psk:StapleBottomLeft", "psk:StapleBottomRight", "zo:StapleDual", "psk:StapleDualTop", "psk:StapleDualBottom"},
       finisher},
      {"rotated separation: no punching", Chosen("zo:JobSeparation", "zo:Rotate"), {"psk:JobHolePunch"},
       {"psk:LeftEdge", "psk:RightEdge", "psk:TopEdge", "psk:BottomEdge", "zo:On"},
       all({finisher, [](checkermachine::Printer& p) {
              // Rotated collation through a hard disk and output bin 0 turned as the pair wants.
              p.data.SetModelBit(mb::RotatedCollation, true);
              p.data.SetSetupBit(SetupFlag::StorageDevice, true);
              WriteField(p.data.Record(modelrec::kCatOutputBin, 0).data(), modelrec::OutputBin::Direction,
                         uint16_t{1});
            }})},
      {"a watermark: no poster", "<psf:Feature name=\"psk:PageWatermark\">" + Option("psk:Text") + "</psf:Feature>",
       {"psk:PagePoster"}, {"psk:Four", "psk:Nine", "psk:Sixteen"},
       record(watermarkblock::kId, watermarkblock::kSize)},
      {"300 dots: no job storage",
       Chosen("psk:PageResolution", "zo:Resolution300",
              Scored("psk:ResolutionX", "integer", "300") + Scored("psk:ResolutionY", "integer", "300")),
       {"zo:JobStorage"}, {"zo:TandrilPrintBox", "zo:FormGallery"}, printBox},
  };
  for (const Row& row : rows) {
    checkermachine::Printer printer(testmachine::kColour);
    if (row.edit) {
      row.edit(printer);
      printer.data.SetDevModeFrom(printer.Dm(), static_cast<uint32_t>(printer.devmode.size()));
    }
    IQvPrintCapabilities builder;
    const std::string ticket = Ticket(row.ticket);
    const Narrowed n = Narrow(builder, printer.data, &ticket);
    EXPECT_EQ(n.result, S_OK) << row.what;
    EXPECT_EQ(Raised(n.xml, row.path), row.raised) << row.what;
  }
}

// The document of a request is a copy: neither the device's constraints nor a ticket's reach
// the cache, and a request without a ticket adds nothing to the device's.
TEST_F(TicketCapabilities, TheCacheNeverChanges) {
  for (const char16_t* name : {testmachine::kMono, testmachine::kColour}) {
    capstest::SamplePrinter printer(name);
    IQvPrintCapabilities builder;
    const std::string first = capstest::Build(builder, printer).xml;
    const std::string ticket = Ticket(Chosen("psk:JobNUpAllDocumentsContiguously", "psk:Four",
                                             Scored("psk:PagesPerSheet", "integer", "4")));
    const Narrowed narrowed = Narrow(builder, printer, &ticket);
    EXPECT_NE(narrowed.xml, first);
    const Narrowed plain = Narrow(builder, printer, nullptr);
    EXPECT_EQ(plain.result, S_OK);
    EXPECT_EQ(Raised(plain.xml, {"psk:PagePoster"}), Names{});
    EXPECT_EQ(capstest::Build(builder, printer).xml, first) << platform::Utf16ToUtf8(name);
  }
}

// A ticket never lowers what the device ruled out.
TEST_F(TicketCapabilities, DeviceSettingsStay) {
  capstest::SamplePrinter printer(testmachine::kColour);
  IQvPrintCapabilities builder;
  const std::string ticket = Ticket(Chosen("psk:PageOutputColor", "psk:Color"));
  const Narrowed n = Narrow(builder, printer, &ticket);
  for (const std::string& entry : LevelsOf(n.xml, {"psk:PageMirrorImage"})) {
    if (entry.rfind("psk:None", 0) != 0) {
      EXPECT_EQ(entry.substr(entry.find('=') + 1), "DeviceSettings") << entry;
    }
  }
}

}  // namespace
}  // namespace markingtest
