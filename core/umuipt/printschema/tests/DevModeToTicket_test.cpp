// The DEVMODE-to-PrintTicket frame: arguments, the walk of the capabilities, one feature per
// name, the cleaning of copied options, namespaces, the pages-per-sheet policy, and the
// parameter dispatch with its default values.
#include <gtest/gtest.h>

#include "DevModeToTicketFixture.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;
using printschema::kEmptyPrintTicket;

namespace {

class DevModeToTicketFrame : public SampleMachineTest {};

TEST_F(DevModeToTicketFrame, RefusesMissingArguments) {
  SamplePrinter printer(testmachine::kMono);
  pstest::Ticket caps(platform::Utf8ToUtf16(Capabilities("")));
  pstest::Ticket ticket(kEmptyPrintTicket);
  IQvDM2PT converter(&printer);
  const uint32_t size = static_cast<uint32_t>(printer.devmode.size());
  EXPECT_EQ(converter.Convert(0, printer.Dm(), ticket.doc, caps.doc), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(size, nullptr, ticket.doc, caps.doc), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(size, printer.Dm(), nullptr, caps.doc), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(size, printer.Dm(), ticket.doc, nullptr), E_INVALIDARG);
  EXPECT_EQ(converter.Convert(size, printer.Dm(), ticket.doc, caps.doc), S_OK);
}

// One feature per name, as the capabilities spell the chosen option, without the
// capabilities' descriptions; a ticket feature the capabilities list is replaced, one they do
// not list is kept; foreign and unknown names write nothing.
TEST_F(DevModeToTicketFrame, CopiesTheChosenOptionOncePerName) {
  SamplePrinter printer(testmachine::kMono);
  printer.Dm()->dmOrientation = DMORIENT_LANDSCAPE;
  printer.Dm()->dmICMIntent = 2;
  const std::string described =
      "<psf:Property name=\"psf:DisplayName\"><psf:Value xsi:type=\"xsd:string\">Landscape</psf:Value></psf:Property>" +
      Scored("psk:Rotation", "integer", "90");
  const std::string caps = Capabilities(
      "<!-- the driver's base document --> <psf:Feature xmlns:other=\"urn:other\" name=\"other:PageOrientation\">" +
      Option("psk:Landscape") + "</psf:Feature>" +
      Feature("psk:PageOrientation", {Option("psk:Portrait"), Option("psk:Landscape", described)}) +
      Feature("psk:PageOrientation", {Option("psk:ReverseLandscape"), Option("psk:Landscape")}) +
      Feature("psk:PageICMRenderingIntent", {Option("psk:Photographs")}) +
      Feature("zo:NotADriverFeature", {Option("psk:On")}) + "<psf:Property name=\"zo:NotADriverProperty\"/>");
  // The capabilities writer marks options it constrains; the ticket never carries the mark.
  std::string marked = caps;
  marked.replace(marked.find("<psf:Option name=\"psk:Photographs\">"), 34,
                 "<psf:Option name=\"psk:Photographs\" constrained=\"psk:DeviceSettings\">");
  const std::string before = "<psf:PrintTicket " + kDeclarations + " version=\"1\">" +
                             "<psf:Feature name=\"psk:PageICMRenderingIntent\">" + Option("psk:BusinessGraphics") +
                             "</psf:Feature><psf:Feature name=\"psk:JobOutputOptimization\">" +
                             Option("psk:Archive") + "</psf:Feature></psf:PrintTicket>";
  const Converted out = Convert(printer, marked, before);
  EXPECT_EQ(out.result, S_OK);
  EXPECT_EQ(OptionsOf(out.xml, {"psk:PageOrientation"}), std::vector<std::string>{"psk:Landscape"});
  EXPECT_EQ(OptionsOf(out.xml, {"psk:PageICMRenderingIntent"}), std::vector<std::string>{"psk:Photographs"});
  EXPECT_EQ(ChosenOption(out.xml, "psk:JobOutputOptimization"), "psk:Archive");
  EXPECT_EQ(out.xml.find("constrained"), std::string::npos);
  EXPECT_EQ(out.xml.find("DisplayName"), std::string::npos);
  EXPECT_EQ(out.xml.find("SelectionType"), std::string::npos) << out.xml;
  EXPECT_NE(out.xml.find("<psf:ScoredProperty name=\"psk:Rotation\"><psf:Value xsi:type=\"xsd:integer\">90"),
            std::string::npos)
      << out.xml;
  EXPECT_EQ(out.xml.find("NotADriver"), std::string::npos);
  EXPECT_EQ(out.xml.find("urn:other"), std::string::npos);
  // One PageOrientation and one rendering intent in the whole ticket.
  EXPECT_EQ(out.xml.find("PageOrientation"), out.xml.rfind("PageOrientation"));
  EXPECT_EQ(out.xml.find("PageICMRenderingIntent"), out.xml.rfind("PageICMRenderingIntent"));
}

// The ticket takes the capabilities' prefixes for the keywords and the driver's namespace, or
// a generated one where the ticket binds that prefix already; a namespace the capabilities
// do not declare stays undeclared.
TEST_F(DevModeToTicketFrame, DeclaresTheCapabilitiesPrefixes) {
  SamplePrinter printer(testmachine::kMono);
  const std::string caps = "<psf:PrintCapabilities "
                           "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
                           "xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1\">"
                           "<psf:Feature name=\"k:PageOrientation\"><psf:Option name=\"k:Portrait\"/></psf:Feature>"
                           "</psf:PrintCapabilities>";
  Converted out = Convert(printer, caps);
  EXPECT_NE(out.xml.find("xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""),
            std::string::npos)
      << out.xml;
  EXPECT_NE(out.xml.find("<psf:Option name=\"k:Portrait\"/>"), std::string::npos) << out.xml;
  EXPECT_EQ(out.xml.find("QvDriver"), std::string::npos);

  const std::string taken =
      "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:k=\"urn:someone-else\" version=\"1\"/>";
  out = Convert(printer, caps, taken);
  EXPECT_NE(out.xml.find("xmlns:ns0000=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""),
            std::string::npos)
      << out.xml;
  EXPECT_EQ(ChosenOption(out.xml, "psk:PageOrientation"), "psk:Portrait");
}

// The administrator's pages-per-sheet policy replaces one page per sheet in the DEVMODE (and
// marks the cached setup data); 2, 6 and 12 pages turn the cells.
TEST_F(DevModeToTicketFrame, PagesPerSheetPolicyRewritesOnePagePerSheet) {
  struct Case {
    uint8_t policyOn;
    bool forced;
    uint16_t before;
    uint8_t policy;
    uint16_t after;
    bool turned;
    bool setupMarked;
  } cases[] = {
      {1, true, 1, 4, 4, false, true}, {1, true, 1, 2, 2, true, true},   {1, true, 1, 1, 1, false, false},
      {1, true, 1, 12, 12, true, true}, {1, true, 2, 4, 2, false, false}, {1, false, 1, 4, 1, false, false}, {0, true, 1, 4, 1, false, false},
  };
  for (const Case& c : cases) {
    SamplePrinter printer(testmachine::kMono);
    SetupData* setup = printer.GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::PolicyOn, c.policyOn);
    WriteField(setup, ZpdlOption::PagesPerSheetPolicy.field,
               static_cast<uint16_t>(ReadField(setup, ZpdlOption::PagesPerSheetPolicy.field) & 0x7FFF));
    uint8_t* s = printer.Settings();
    WriteField(s, SETTINGS_FIELD(PolicyFlags), c.forced ? SettingsBit::PagesPerSheetForced.mask : 0u);
    WriteField(s, SETTINGS_FIELD(NupPages), c.before);
    WriteField(s, SETTINGS_FIELD(PolicyNupPages), c.policy);
    WriteField(s, SETTINGS_FIELD(NupFlags), 0u);
    (void)Convert(printer, Capabilities(""));
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(NupPages)), c.after) << int(c.policy);
    EXPECT_EQ((ReadField(s, SETTINGS_FIELD(NupFlags)) & SettingsBit::CellsTurned) != 0, c.turned) << int(c.policy);
    EXPECT_EQ((ReadField(setup, ZpdlOption::PagesPerSheetPolicy.field) & ZpdlOption::PagesPerSheetPolicy) != 0,
              c.setupMarked)
        << int(c.policy);
  }
}

// Each parameter definition gets one initialiser per conversion from its writer; a definition
// no writer claims (an unknown name, a name in the wrong namespace, a second definition of a
// written name) gets its default only when it is unconditionally mandatory in the
// capabilities' own keywords prefix; foreign namespaces write nothing.
TEST_F(DevModeToTicketFrame, ParametersAndTheirDefaults) {
  SamplePrinter printer(testmachine::kColour);
  printer.Dm()->dmCopies = 3;
  const std::string body =
      Definition("psk:JobCopiesAllDocuments", "psk:Conditional", "xsd:integer", "1") +
      Definition("psk:JobCopiesAllDocuments", "psk:Conditional", "xsd:integer", "7") +
      Definition("psk:PageDevmodeSnapshot", "psk:Conditional", "xsd:string", "AAAA") +
      Definition("zo:UnknownMandatory", "psk:Unconditional", "xsd:integer", "5") +
      Definition("zo:UnknownOptional", "psk:Conditional", "xsd:integer", "6") +
      Definition("zo:WrongPrefix", "zo:Unconditional", "xsd:integer", "6") +
      Definition("zo:NoDefault", "psk:Unconditional", "xsd:integer", "") +
      Definition("zo:Escaped", "psk:Unconditional", "xsd:string", "a &amp; &lt;b&gt;") +
      "<psf:ParameterDef xmlns:other=\"urn:other\" name=\"other:JobCopiesAllDocuments\">"
      "<psf:Property name=\"psf:Mandatory\"><psf:Value xsi:type=\"xsd:QName\">psk:Unconditional</psf:Value>"
      "</psf:Property></psf:ParameterDef>";
  Converted out = Convert(printer, Capabilities(body));
  EXPECT_EQ(out.result, S_OK);
  EXPECT_EQ(InitOf(out.xml, "psk:JobCopiesAllDocuments"), "integer 3") << out.xml;
  EXPECT_EQ(InitOf(out.xml, "psk:PageDevmodeSnapshot"), "(none)");
  EXPECT_EQ(InitOf(out.xml, "zo:UnknownMandatory"), "integer 5");
  EXPECT_EQ(InitOf(out.xml, "zo:UnknownOptional"), "(none)");
  EXPECT_EQ(InitOf(out.xml, "zo:WrongPrefix"), "(none)");
  EXPECT_EQ(InitOf(out.xml, "zo:NoDefault"), "(none)");
  EXPECT_EQ(InitOf(out.xml, "zo:Escaped"), "string a &amp; &lt;b&gt;");
  EXPECT_EQ(out.xml.find("urn:other"), std::string::npos);

  // A second, unconditionally mandatory definition of a written parameter replaces the
  // writer's value with its default; the keywords-namespace snapshot name is only a default.
  const std::string again = Definition("psk:JobCopiesAllDocuments", "psk:Conditional", "xsd:integer", "1") +
                            Definition("psk:JobCopiesAllDocuments", "psk:Unconditional", "xsd:integer", "7") +
                            Definition("psk:PageDevmodeSnapshot", "psk:Unconditional", "xsd:string", "AAAA");
  out = Convert(printer, Capabilities(again));
  EXPECT_EQ(InitOf(out.xml, "psk:JobCopiesAllDocuments"), "integer 7");
  EXPECT_EQ(InitOf(out.xml, "psk:PageDevmodeSnapshot"), "string AAAA");
}

TEST_F(DevModeToTicketFrame, UniversalDriverByName) {
  SamplePrinter sample(testmachine::kMono);
  SamplePrinter universal(testmachine::kMono, u"Zembria Orlo Universal Driver");
  SamplePrinter lower(testmachine::kMono, u"Zembria Orlo universal driver");
  EXPECT_FALSE(IQvDM2PT(&sample).IsUniversalDriver());
  EXPECT_TRUE(IQvDM2PT(&universal).IsUniversalDriver());
  EXPECT_FALSE(IQvDM2PT(&lower).IsUniversalDriver());
}

}  // namespace
