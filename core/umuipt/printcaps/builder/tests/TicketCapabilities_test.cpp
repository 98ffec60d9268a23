// The capabilities for a given ticket: the sample printers' built capabilities narrowed by a
// table of tickets, each with the options its choices rule out; and the cache untouched by
// what a request does to its copy.
#include <functional>

#include "MarkingFixture.h"

namespace markingtest {
namespace {

using dm2pttest::Option;
using dm2pttest::Scored;
using Names = std::vector<std::string>;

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
  using Edit = std::function<void(checkermachine::EditedPrinterData&)>;
  // A model with job storage offers the job name, which a ticket without storage rules out.
  const Edit storage = [](checkermachine::EditedPrinterData& p) {
    p.SetModelBit(modelrec::ModelBit::JobStorageOffered, true);
  };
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
      // The tray feeds Letter, Executive, A4, A5 and B5; A6 shares Letter's keyword, which
      // stays free. A3 and B4 are not offered on this model at all.
      {"a tray that feeds five papers", Chosen("psk:PageInputBin", "zo:Cassette4"), {"psk:PageMediaSize"},
       {"psk:NorthAmericaLegal", "zo:Ledger", "psk:ISOA3", "psk:JISB4", "psk:NorthAmericaNumber10Envelope",
        "psk:ISODLEnvelope", "psk:ISOC5Envelope"}},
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
  };
  for (const Row& row : rows) {
    checkermachine::Printer printer(samplemachine::kColour);
    if (row.edit) row.edit(printer.data);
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
  for (const char16_t* name : {samplemachine::kMono, samplemachine::kColour}) {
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
  capstest::SamplePrinter printer(samplemachine::kColour);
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
