// What a user chooses for a job reaches the PCL XL job through the whole driver: the printer's
// stored DEVMODE is changed as the driver's sheets change it, the print host prints a document
// of four numbered pages on the colour sample model (finisher with staple and punch, four
// trays, media types), and the job the file port received is read back whole by the
// test-side reader, its envelope through the PJL line checker; the grey pages are counted as
// grey pages. One table row a choice: the
// sheets (BeginPage) with the attributes each must carry, the copies of each (EndPage), and
// texts the envelope (PJL lines and ZORBITALK commands before the stream) must and must not
// hold. The last rows make the same choices in PrintTickets, read onto the printer's DEVMODE by
// the driver's ticket converter, and a ticket's parameters through the PrintTicket provider.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "EnabledPdev.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PrintHost.h"
#include "ComServer.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/TicketToDevMode.h"
#include "win/library.h"
#include "win/printticket.h"
#include "win/msxml.h"

// Named apart from the other whole-path tests' helpers, with which a unity build compiles it.
namespace jobsettings {
namespace {

constexpr size_t kDocumentPages = 4;

// The shared whole-path machine of the sample model with the PCL XL module installed too and PCL
// XL chosen as the output language; the file port writes root/out/job.prn.
std::string MakeMachine(const std::string& model) {
  return testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "job.prn"), model.c_str(), "VZXLQX64.dll", "pclxl")).dir;
}

using Edit = std::function<void(DEVMODEW*, DriverSettingsFields*)>;

// Stores the printer's default DEVMODE changed by edit, as the sheets store a user's choice.
void StoreDevMode(const Edit& edit) {
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_FALSE(devmode.empty());
  auto* settings = reinterpret_cast<DriverSettingsFields*>(pdevtest::SettingsIn(devmode));
  ASSERT_NE(settings, nullptr);
  edit(reinterpret_cast<DEVMODEW*>(devmode.data()), settings);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(h);
}

// Four pages, each its number in large text and a grey bar.
printhost::Document NumberedPages(const GDIINFO& gi) {
  printhost::Document d;
  d.name = u"Settings";
  const LONG dpi = LONG(gi.ulLogPixelsY);
  for (size_t i = 0; i < kDocumentPages; ++i) {
    printhost::Page page;
    printhost::Text t;
    t.face = u"DejaVu Sans";
    t.height = dpi;
    t.origin = {dpi, 2 * dpi};
    t.text = u"Page " + std::u16string(1, char16_t(u'1' + i));
    page.commands.push_back(t);
    printhost::FillRectangle bar;
    bar.rect = {dpi, 3 * dpi, 4 * dpi, 3 * dpi + dpi / 2};
    bar.fill = printhost::Fill::Solid(0x808080);
    page.commands.push_back(bar);
    d.pages.push_back(page);
  }
  return d;
}

// An operator's attributes as "Name v v v", for the failure messages and the attribute checks.
std::string Describe(const pxlread::Operator& op) {
  std::string out = pxlread::OperatorName(op.code);
  for (const pxlread::Attribute& a : op.attributes) {
    const std::string name = pxlread::AttributeName(a.id);
    out += " " + name;
    if (name == "MediaType") {
      out += " \"" + a.value.Text() + "\"";
      continue;
    }
    for (size_t i = 0; i < a.value.numbers.size(); ++i) out += " " + std::to_string(static_cast<long long>(a.value.At(i)));
  }
  return out;
}

struct Case {
  const char* name;
  const char* model;
  Edit edit;
  size_t jobs;                       // whole jobs the port receives
  size_t sheets;                     // BeginPage operators of each
  std::vector<std::string> onEvery;  // attribute texts every BeginPage holds ("MediaSource 1")
  int copies;                        // PageCopies of every EndPage
  std::vector<std::string> envelope;     // texts the envelope before the stream holds
  std::vector<std::string> notEnvelope;  // texts it must not hold
  std::vector<std::string> stream = {};  // operator texts the stream holds ("SetBrushSource GrayLevel 179")
};

// The case by its name in the test's listing.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void PrintCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const std::string dir = MakeMachine(c.model);
  if (::testing::Test::HasFatalFailure()) return;
  StoreDevMode(c.edit);
  if (::testing::Test::HasFatalFailure()) return;
  printhost::PrintOptions options;
  options.printer = u"Office";
  const printhost::PrintResult result =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return NumberedPages(gi); }, options);
  ASSERT_EQ(result.pages, kDocumentPages);
  std::ifstream in(dir + "/root/out/job.prn", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The driver may make copies itself by sending the whole job again: one job a copy, each
  // starting with the ZORBITALK emulation command and the UEL.
  std::vector<std::string> jobs;
  constexpr char kJobStart[] = "!R!SEM6;EXIT;\x1b%-12345X@PJL JOB";
  for (size_t at = 0; at < bytes.size();) {
    size_t next = bytes.find(kJobStart, at + 1);
    if (next == std::string::npos) next = bytes.size();
    jobs.push_back(bytes.substr(at, next - at));
    at = next;
  }
  ASSERT_EQ(jobs.size(), c.jobs);
  pxlread::Job read;
  std::string pages;
  std::string operators;
  for (const std::string& one : jobs) {
    ASSERT_EQ(pxlread::ReadJob(one, &read), "") << "the reader and the PJL line checker accept the job";
    size_t sheets = 0;
    for (const pxlread::Operator& op : read.ops) {
      const std::string name = pxlread::OperatorName(op.code);
      operators += Describe(op) + "\n";
      // Black text and a grey bar: every sheet is counted as a grey page.
      if (name == "Comment" && op.Find(0x81)->Text().rfind("!R! CMNT Page=", 0) == 0) {
        EXPECT_EQ(op.Find(0x81)->Text().rfind("!R! CMNT Page=0,", 0), 0u) << op.Find(0x81)->Text();
      }
      if (name != "BeginPage" && name != "EndPage") continue;
      const std::string text = Describe(op);
      pages += text + "\n";
      if (name == "BeginPage") {
        ++sheets;
        for (const std::string& want : c.onEvery)
          EXPECT_NE((text + " ").find(" " + want + " "), std::string::npos) << text << " lacks " << want;
      } else {
        EXPECT_EQ(text, "EndPage PageCopies " + std::to_string(c.copies));
      }
    }
    EXPECT_EQ(sheets, c.sheets) << pages;
    for (const std::string& want : c.stream)
      EXPECT_NE(operators.find(want + "\n"), std::string::npos) << "the stream lacks " << want;
    for (const std::string& want : c.envelope)
      EXPECT_NE(read.before.find(want), std::string::npos) << "the envelope lacks " << want << ":\n" << read.before;
    for (const std::string& unwanted : c.notEnvelope)
      EXPECT_EQ(read.before.find(unwanted), std::string::npos) << "the envelope holds " << unwanted << ":\n"
                                                               << read.before;
  }
}

// Duplex as the sheets set it on a model that prints both sides: the settings rules mark duplex
// as applying to the model (DuplexApplies) beside the user's choice.
void Duplex(DEVMODEW* dm, DriverSettingsFields* s, short value) {
  dm->dmDuplex = value;
  dm->dmFields |= DM_DUPLEX;
  s->DuplexFlags = static_cast<uint16_t>(s->DuplexFlags | SettingsBit::DuplexOn | SettingsBit::DuplexApplies);
  const uint16_t edge = value == DMDUP_HORIZONTAL ? settingsbit::BindingShortEdge : settingsbit::BindingLongEdge;
  s->DuplexBinding = static_cast<uint16_t>((s->DuplexBinding & ~settingsbit::DuplexBindingEdge) | edge);
}

void Copies(DEVMODEW* dm, DriverSettingsFields* s, short copies) {
  s->CopyCount = static_cast<uint16_t>(copies);
  dm->dmCopies = copies;
  dm->dmFields |= DM_COPIES;
}

void MediaType(DEVMODEW* dm, DWORD type) {
  dm->dmMediaType = type;
  dm->dmFields |= DM_MEDIATYPE;
}

// The pages of a booklet on a model that does not fold: two pages on each side of a landscape
// sheet, printed on both sides.
void Booklet(DEVMODEW* dm, DriverSettingsFields* s) {
  s->BookletFlags = static_cast<uint16_t>(s->BookletFlags | SettingsBit::BookletOn);
  s->NupPages = 2;
  s->NupFlags |= SettingsBit::CellsTurned;
  Duplex(dm, s, DMDUP_VERTICAL);
}

// The choices of a PrintTicket (top-level elements in the public Print Schema's keywords), read
// onto the printer's DEVMODE by the driver's converter as the print-schema services do; check
// looks at what the converter wrote.
// The printer data's installed options (in its cached setup data only) those of the model's
// bin set that offers output bin item: the converter takes only bins the options install.
void InstallOutputBin(CPrinterData& printer, uint32_t item) {
  for (uint16_t i = 0; i < printer.CountCapabilities(modelrec::kCatOptionState); ++i) {
    const ModelCapabilityRecord* set = printer.FindCapability(modelrec::kCatOptionState, i);
    if (set && (modelrec::Value(set, modelrec::OptionState::OutputBins) >> item) & 1u) {
      WriteField(printer.GetSetupData(), SetupField::InstalledOptions, modelrec::Value(set, modelrec::OptionState::Key));
      return;
    }
  }
  ADD_FAILURE() << "no bin set offers output bin " << item;
}

// A ticket of these top-level elements, loaded (CoInitialize held until the document is
// released and CoUninitialize called by the caller).
IXMLDOMDocument2* LoadTicket(const std::string& body) {
  const std::string text =
      "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
      "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
      "xmlns:zo=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "version=\"1\">" + body + "</psf:PrintTicket>";
  EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IXMLDOMDocument2* doc = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                             reinterpret_cast<void**>(&doc)),
            S_OK);
  if (!doc) return nullptr;
  const std::u16string wide(text.begin(), text.end());
  BSTR source = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  EXPECT_EQ(doc->loadXML(source, &loaded), S_OK);
  SysFreeString(source);
  return doc;
}

Edit FromTicket(const std::string& body, std::function<void(const DriverSettingsFields*)> check = nullptr,
                std::function<void(CPrinterData&)> prepare = nullptr) {
  return [=](DEVMODEW* dm, DriverSettingsFields* s) {
    IXMLDOMDocument2* doc = LoadTicket(body);
    ASSERT_NE(doc, nullptr);
    CPrinterData printer;
    ASSERT_TRUE(printer.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    if (prepare) prepare(printer);
    IQvPT2DM converter(&printer);
    uint32_t size = 0;
    DEVMODEW* out = dm;
    EXPECT_EQ(converter.Convert(doc, static_cast<uint32_t>(dm->dmSize) + dm->dmDriverExtra, dm, &size, &out), S_OK);
    EXPECT_EQ(out, dm);
    doc->Release();
    CoUninitialize();
    if (check) check(s);
  };
}
// The same through the PrintTicket provider as a print-schema application calls it: the
// driver's user-interface library loaded by file name, its class factory, BindPrinter on the
// printer's handle, the conversion onto the DEVMODE in place (after base has set what the
// ticket builds on), and the release.
Edit FromProvider(Edit base, const std::string& body, std::function<void(const DriverSettingsFields*)> check) {
  return [=](DEVMODEW* dm, DriverSettingsFields* s) {
    base(dm, s);
    HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
    ASSERT_NE(library, nullptr);
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    void* object = nullptr;
    ASSERT_EQ(getClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object), S_OK);
    void* made = nullptr;
    EXPECT_EQ(static_cast<IClassFactory*>(object)->CreateInstance(nullptr, IID_IPrintTicketProvider, &made), S_OK);
    static_cast<IClassFactory*>(object)->Release();
    auto* provider = static_cast<IPrintTicketProvider*>(made);
    ASSERT_NE(provider, nullptr);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
    SHIMOPTS options = PTSHIM_DEFAULT;
    DWORD fields = 0;
    INT count = 0;
    BSTR* namespaces = nullptr;
    EXPECT_EQ(provider->BindPrinter(printer, 1, &options, &fields, &count, &namespaces), S_OK);
    IXMLDOMDocument2* doc = LoadTicket(body);
    ASSERT_NE(doc, nullptr);
    ULONG size = 0;
    DEVMODEW* out = dm;
    const ULONG bytes = static_cast<ULONG>(dm->dmSize) + dm->dmDriverExtra;
    EXPECT_EQ(provider->ConvertPrintTicketToDevMode(doc, bytes, dm, &size, &out), S_OK);
    EXPECT_EQ(out, dm);
    doc->Release();
    CoUninitialize();
    EXPECT_EQ(provider->Release(), 0u);
    ClosePrinter(printer);
    FreeLibrary(library);
    check(s);
  };
}
std::string TicketPick(const std::string& feature, const std::string& option, const std::string& inner = "") {
  return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\">" + inner +
         "</psf:Option></psf:Feature>";
}

constexpr char kColour[] = "C750MF";
constexpr char kGrey[] = "M420DN";

// DuplexPageMode 1 is the format's vertical binding (long edge of a portrait page), 0 the
// horizontal binding. The media types are the model's numbers, named by the generator's table
// ("Emvelope" so spelled on models without the envelope spelling bit). The colour model's
// finisher bins have destination codes 2 and 3, for which the ZORBITALK group names the
// finisher's stacker (STAK2) and no staple command; a punch goes as PJL finishing variables.
const Case kCases[] = {
    {"one page a sheet", kColour, [](DEVMODEW*, DriverSettingsFields*) {}, 1, 4, {"SimplexPageMode 0", "MediaSize 0"},
     1, {"!R!STAK1;"}, {"FINISH"}},
    {"four pages a sheet", kColour, [](DEVMODEW*, DriverSettingsFields* s) { s->NupPages = 4; }, 1, 1,
     {"Orientation 0", "SimplexPageMode 0"}, 1, {"INFO:NUP 4;"}, {}},
    {"two pages a sheet", kGrey,
     [](DEVMODEW*, DriverSettingsFields* s) {
       s->NupPages = 2;
       s->NupFlags |= SettingsBit::CellsTurned;
     },
     1, 2, {"Orientation 1"}, 1, {"INFO:NUP 2;"}, {}},
    {"duplex on the long edge", kColour, [](DEVMODEW* dm, DriverSettingsFields* s) { Duplex(dm, s, DMDUP_VERTICAL); },
     1, 4, {"DuplexPageMode 1"}, 1, {"DUPLEX ON;"}, {}},
    {"duplex on the short edge", kColour,
     [](DEVMODEW* dm, DriverSettingsFields* s) { Duplex(dm, s, DMDUP_HORIZONTAL); }, 1, 4, {"DuplexPageMode 0"}, 1,
     {"DUPLEX ON;"}, {}},
    {"duplex on the grey model", kGrey, [](DEVMODEW* dm, DriverSettingsFields* s) { Duplex(dm, s, DMDUP_VERTICAL); },
     1, 4, {"DuplexPageMode 1"}, 1, {}, {}},
    {"booklet", kColour, Booklet, 1, 2, {"Orientation 1", "DuplexPageMode 1"}, 1, {"INFO:NUP 2; DUPLEX ON;"}, {}},
    // The driver makes collated copies itself: the whole job once a copy.
    {"three copies", kColour, [](DEVMODEW* dm, DriverSettingsFields* s) { Copies(dm, s, 3); }, 3, 4, {}, 1,
     {"SQTY 3;"}, {}},
    {"finisher output bin with a staple", kColour,
     [](DEVMODEW*, DriverSettingsFields* s) {
       s->OutputBin = 2;
       s->Staple = static_cast<uint16_t>(s->Staple | SettingsBit::StapleOn | SettingsBit::BinCanStaple | 2);
     },
     1, 4, {}, 1, {"!R!STPL1;"}, {"STAK2;"}},
    {"punched", kColour,
     [](DEVMODEW*, DriverSettingsFields* s) {
       s->OutputBin = 2;
       s->Punch = static_cast<uint16_t>(s->Punch | SettingsBit::PunchOn | SettingsBit::BinCanPunch | 1);
     },
     1, 4, {}, 1, {"@PJL SET ZPUNCHOPTION=MAIN\r\n@PJL SET FINISH=ZPUNCH \r\n", "!R!STAK3;"}, {}},
    {"A4 paper from tray 2", kColour,
     [](DEVMODEW* dm, DriverSettingsFields*) {
       dm->dmPaperSize = DMPAPER_A4;
       dm->dmDefaultSource = 258;
       dm->dmFields |= DM_PAPERSIZE | DM_DEFAULTSOURCE;
     },
     1, 4, {"MediaSource 5", "MediaSize 2"}, 1, {}, {}},
    {"recycled media", kColour, [](DEVMODEW* dm, DriverSettingsFields*) { MediaType(dm, 260); }, 1, 4,
     {"MediaType \"Rough\""}, 1, {}, {}},
    {"envelope media", kColour, [](DEVMODEW* dm, DriverSettingsFields*) { MediaType(dm, 264); }, 1, 4,
     {"MediaType \"Emvelope\""}, 1, {}, {}},
    // The same choices from PrintTickets.
    {"ticket duplex on the long edge", kColour,
     FromTicket(TicketPick("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge")), 1, 4,
     {"DuplexPageMode 1"}, 1, {"DUPLEX ON;"}, {}},
    {"ticket four pages a sheet", kColour,
     FromTicket(TicketPick("psk:JobNUpAllDocumentsContiguously", "psk:Four",
                           "<psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">4"
                           "</psf:Value></psf:ScoredProperty>")),
     1, 1, {"Orientation 0", "SimplexPageMode 0"}, 1, {"INFO:NUP 4;"}, {}},
    {"ticket A4 paper", kColour, FromTicket(TicketPick("psk:PageMediaSize", "psk:ISOA4")), 1, 4, {"MediaSize 2"}, 1, {},
     {}},
    {"ticket staple in the finisher's bin", kColour,
     FromTicket(TicketPick("psk:JobOutputBin", "psk:Finisher",
                           "<psf:ScoredProperty name=\"psk:BinValue\"><psf:Value xsi:type=\"xsd:integer\">4"
                           "</psf:Value></psf:ScoredProperty>") +
                    TicketPick("psk:JobStapleAllDocuments", "psk:StapleTopLeft"),
                // The finisher's stapling bin with the top-left position: the job is stapled
                // there, as in the row above that sets the staple directly.
                [](const DriverSettingsFields* s) {
                  EXPECT_EQ(s->OutputBin, 2);
                  EXPECT_EQ(s->Staple & SettingsBit::StaplePositionMask, 2);
                  EXPECT_TRUE(s->Staple & SettingsBit::StapleOn);
                },
                [](CPrinterData& printer) { InstallOutputBin(printer, 2); }),
     1, 4, {}, 1, {"!R!STPL1;"}, {"STAK2;"}},
    // A monochrome brightness through the provider: the page's 50 % grey bar prints at 179
    // (128 + 40 % of half the range); a contrast past 100 is dropped.
    {"provider monochrome brightness", kColour,
     FromProvider(
         [](DEVMODEW*, DriverSettingsFields* s) {
           s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SettingsBit::ColourModeMask) | 2);
         },
         "<psf:ParameterInit name=\"zo:JobMonochromeBrightness\"><psf:Value xsi:type=\"xsd:integer\">40</psf:Value>"
         "</psf:ParameterInit><psf:ParameterInit name=\"zo:JobMonochromeContrast\"><psf:Value xsi:type=\"xsd:integer\">"
         "101</psf:Value></psf:ParameterInit>",
         [](const DriverSettingsFields* s) {
           EXPECT_EQ(s->GrayscaleA, 40);
           EXPECT_EQ(s->GrayscaleB, 0);
         }),
     1, 4, {}, 1, {}, {}, {"SetBrushSource GrayLevel 179"}},
};

class PclXLJobSettings : public ::testing::TestWithParam<Case> {};

TEST_P(PclXLJobSettings, ReachTheStreamAndTheEnvelope) { PrintCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Choices, PclXLJobSettings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n;
                         });

}  // namespace
}  // namespace jobsettings
