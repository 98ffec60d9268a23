// The administrator's locks on the whole path to the printer: whatever way the job's settings
// come (the printing-preferences sheet, an application's own DEVMODE, a PrintTicket's keyword
// or a PrintTicket's DEVMODE snapshot), each asking for what a lock forbids, the document
// prints through the rendering library, the main feature set and the PCL XL module into a
// file port, and the job that reaches the port is read back: its INFO comment and its PCL XL
// pages and session. Without the lock the same settings print as asked.
//
// The printers: the sample M420DN (a duplex unit it takes as an option, installed here) and
// the colour sample C750MF, both printing PCL XL.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PclXlMachine.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "TicketFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/TicketToDevMode.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kTicketStart =
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:zo=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\" version=\"1\">";

std::string Keyword(const std::string& feature, const std::string& option, const std::string& inner = "",
                    const std::string& parameters = "") {
  return kTicketStart + "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\">" + inner +
         "</psf:Option></psf:Feature>" + parameters + "</psf:PrintTicket>";
}
std::string Scored(const std::string& name, const std::string& value) {
  return "<psf:ScoredProperty name=\"" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" + value +
         "</psf:Value></psf:ScoredProperty>";
}

std::string SnapshotOf(const Bytes& devmode) {
  std::u16string text(CPTPCSupport::Base64EncodedSize(devmode.size()) + 1, u'\0');
  size_t capacity = text.size();
  EXPECT_EQ(CPTPCSupport::Base64Encode(devmode.data(), devmode.size(), text.data(), &capacity), 1);
  text.resize(capacity);
  return kTicketStart + "<psf:ParameterInit name=\"zo:PageDevmodeSnapshot\"><psf:Value xsi:type=\"xsd:string\">" +
         platform::Utf16ToUtf8(text) + "</psf:Value></psf:ParameterInit></psf:PrintTicket>";
}

uint8_t* SettingsOf(Bytes& devmode) { return devmode.data() + reinterpret_cast<DEVMODEW*>(devmode.data())->dmSize; }

// Duplex as the DEVMODE asks for it: on, long edge; or off, with no sign that duplex applies.
void SetDuplex(Bytes& devmode, bool on) {
  reinterpret_cast<DEVMODEW*>(devmode.data())->dmDuplex = on ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
  const uint16_t flags = on ? uint16_t(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask) : uint16_t{0};
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(DuplexFlags), flags);
  const uint16_t binding = ReadField(SettingsOf(devmode), SETTINGS_FIELD(DuplexBinding));
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(DuplexBinding),
             uint16_t((binding & ~settingsbit::DuplexBindingEdge) | settingsbit::BindingLongEdge));
}

// Colour as the DEVMODE asks for it: colour (mode 1) or black and white (mode 2).
void SetColour(Bytes& devmode, bool colour) {
  const uint16_t mode = ReadField(SettingsOf(devmode), SETTINGS_FIELD(ColorMode));
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(ColorMode),
             uint16_t((mode & ~SettingsBit::ColourModeMask) | (colour ? 1 : 2)));
}

// The resolution the DEVMODE asks for.
void SetResolution(Bytes& devmode, uint32_t dpi) {
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmPrintQuality = static_cast<short>(dpi);
  dm->dmYResolution = static_cast<short>(dpi);
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(ResolutionX), dpi);
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(ResolutionY), dpi);
  WriteField(SettingsOf(devmode), SETTINGS_FIELD(ResolutionCode), uint16_t(dpi == 1200 ? 0 : 2));
}

// The page modes of the PCL XL stream's BeginPage operators, one letter a page: D both sides
// (the DuplexPageMode attribute), S one side (SimplexPageMode), ? neither; or the reader's fault.
std::string PageModes(const pxlread::Job& job) {
  constexpr uint8_t kBeginPage = 0x43, kSimplexPageMode = 0x34, kDuplexPageMode = 0x35;
  std::string modes;
  for (const pxlread::Operator& op : job.ops)
    if (op.code == kBeginPage) modes += op.Find(kDuplexPageMode) ? 'D' : op.Find(kSimplexPageMode) ? 'S' : '?';
  return modes;
}

// The session's units per inch (BeginSession's UnitsPerMeasure), the resolution it draws at.
double SessionUnits(const pxlread::Job& job) {
  constexpr uint8_t kBeginSession = 0x41, kUnitsPerMeasure = 0x89;
  for (const pxlread::Operator& op : job.ops)
    if (op.code == kBeginSession) return op.Number(kUnitsPerMeasure);
  return 0;
}

// The colour spaces the stream's SetColorSpace operators choose, one letter each: G grey, R RGB.
std::string ColourSpaces(const pxlread::Job& job) {
  constexpr uint8_t kSetColorSpace = 0x6A, kColorSpace = 0x03;
  std::string spaces;
  for (const pxlread::Operator& op : job.ops)
    if (op.code == kSetColorSpace && op.Find(kColorSpace)) spaces += op.Number(kColorSpace) == 1 ? 'G' : 'R';
  return spaces;
}

// A lock, the printer it is tried on, what a job asks that the lock forbids (and what the lock
// holds), the ticket keyword that asks for it, and the job's check.
struct Lock {
  const char* name;
  const char16_t* printer;
  SetupUiFlag::Bit bit;
  std::function<void(Bytes&, bool forbidden)> ask;
  std::string keyword;
  std::function<void(const std::string& header, const pxlread::Job& job, bool locked)> check;
};

class LocksToThePrinter : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = pclxlmachine::Make();
    // The colour sample printer beside the mono one, on the same port, printing PCL XL.
    pclxlmachine::Admin(dir_, {"add-printer", "Colour", "--driver", pclxlmachine::kDriverName, "--port", "OUT:",
                               "--data-file", std::string(ZO_MODELS_DIR) + "/C750MF.MDX"});
    pclxlmachine::Admin(dir_, {"initialize-printer", "Colour"});
    pclxlmachine::Admin(dir_, {"install-module", "Colour", "VZXLQX64.dll"});
    pclxlmachine::Admin(dir_, {"add-module-record", "Colour", "Render", "VZRFQX64.dll", "CRndrF"});
    pclxlmachine::Admin(dir_, {"set-setup", "Colour", "PdlId", "0"});
    platform::SetCurrentUser(u"tester", false);
  }
  void TearDown() override { platform::ClearDialogSteps(); }

  // The administrator installs the duplex unit and sets or clears the lock.
  void SetLock(const char16_t* printer, SetupUiFlag::Bit bit, bool locked) {
    platform::SetCurrentUser(u"admin", true);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      SetupData* setup = pd.GetSetupData();
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
      const uint32_t ui = ReadField(setup, SetupField::UiFlags);
      WriteField(setup, SetupField::UiFlags, locked ? ui | bit.mask : ui & ~bit.mask);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    platform::SetCurrentUser(u"tester", false);
  }
  // The printer's DEVMODE for this user, as the driver gives it.
  Bytes PrinterDevMode(const char16_t* printer) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const DEVMODEW* dm = pd.GetDevMode();
    if (!dm) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
    return Bytes(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  // The DEVMODE the ticket makes of the base, as the PrintTicket provider converts it.
  Bytes FromTicket(const char16_t* printer, const std::string& text, Bytes base) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    pstest::Ticket ticket(platform::Utf8ToUtf16(text));
    IQvPT2DM converter(&pd);
    uint32_t size = 0;
    DEVMODEW* out = nullptr;
    EXPECT_EQ(converter.Convert(ticket.doc, static_cast<uint32_t>(base.size()), reinterpret_cast<DEVMODEW*>(base.data()),
                                &size, &out),
              S_OK);
    Bytes result;
    if (out) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(out);
      result.assign(bytes, bytes + size);
      GlobalFree(out);
    }
    return result;
  }
  // The user's own DEVMODE of the printer, which the job prints with.
  void UseDevMode(const char16_t* printer, Bytes devmode) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr));
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  // Prints the sample document; answers the PJL job header that reached the port and reads
  // the job.
  std::string PrintAndRead(const char16_t* printer, pxlread::Job* job) {
    printhost::PrintOptions options;
    options.printer = printer;
    const printhost::PrintResult result = printhost::PrintDocument(
        [](const GDIINFO& gdi, ULONG fonts) { return printhost::SampleDocument(gdi, fonts, 1); }, options);
    EXPECT_EQ(result.pages, 1u);
    const std::string bytes = zotest::ReadHostFile(dir_ + "/root/out/job.prn");
    EXPECT_EQ(pxlread::ReadJob(bytes, job), "");
    const size_t enter = bytes.find("@PJL ENTER LANGUAGE");
    EXPECT_NE(enter, std::string::npos);
    return bytes.substr(0, bytes.find('\n', enter) + 1);
  }

  std::string dir_;
  pclxlmachine::LibraryCacheScope cache_;
};

TEST_F(LocksToThePrinter, EachLockHoldsWhateverWayTheSettingsCome) {
  const Lock locks[] = {
      {"duplex", u"Office", SetupUiFlag::LockDuplex, [](Bytes& dm, bool forbidden) { SetDuplex(dm, !forbidden); },
       Keyword("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"),
       [](const std::string& header, const pxlread::Job& job, bool locked) {
         EXPECT_NE(header.find(locked ? " DUPLEX ON;" : " DUPLEX OFF;"), std::string::npos) << header;
         EXPECT_EQ(PageModes(job), locked ? "D" : "S");
       }},
      {"black and white", u"Colour", SetupUiFlag::MonochromeLock,
       [](Bytes& dm, bool forbidden) { SetColour(dm, forbidden); }, Keyword("psk:PageOutputColor", "psk:Color", "",
               "<psf:ParameterInit name=\"zo:PageOutputColorMode\"><psf:Value xsi:type=\"xsd:string\">Color"
               "</psf:Value></psf:ParameterInit>"),
       [](const std::string&, const pxlread::Job& job, bool locked) {
         const std::string spaces = ColourSpaces(job);
         EXPECT_FALSE(spaces.empty());
         EXPECT_EQ(spaces.find(locked ? 'R' : 'G'), std::string::npos) << spaces;
       }},
      {"security settings", u"Office", SetupUiFlag::LockSecurityEnable,
       [](Bytes& dm, bool forbidden) { SetResolution(dm, forbidden ? 1200 : 600); },
       Keyword("psk:PageResolution", "psk:Option1", Scored("psk:ResolutionX", "1200") + Scored("psk:ResolutionY", "1200")),
       [](const std::string&, const pxlread::Job& job, bool locked) { EXPECT_EQ(SessionUnits(job), locked ? 600 : 1200); }},
  };
  struct Way {
    const char* name;
    // Makes the user's DEVMODE that the job prints with, asking what the lock forbids.
    std::function<void(LocksToThePrinter&, const Lock&)> arrive;
  };
  const Way ways[] = {
      {"the sheet",
       [](LocksToThePrinter& t, const Lock& lock) {
         Bytes dm = t.PrinterDevMode(lock.printer);
         lock.ask(dm, true);
         t.UseDevMode(lock.printer, dm);
         sheetdriver::SheetRequest request;
         request.printer = lock.printer;
         const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) { d.Ok(); });
         EXPECT_EQ(r.why, "");
         EXPECT_EQ(r.failures, "");
       }},
      {"an application's DEVMODE",
       [](LocksToThePrinter& t, const Lock& lock) {
         Bytes dm = t.PrinterDevMode(lock.printer);
         lock.ask(dm, true);
         t.UseDevMode(lock.printer, dm);
       }},
      {"a PrintTicket's keyword",
       [](LocksToThePrinter& t, const Lock& lock) {
         Bytes base = t.PrinterDevMode(lock.printer);
         lock.ask(base, false);
         t.UseDevMode(lock.printer, t.FromTicket(lock.printer, lock.keyword, base));
       }},
      {"a PrintTicket's DEVMODE snapshot",
       [](LocksToThePrinter& t, const Lock& lock) {
         Bytes base = t.PrinterDevMode(lock.printer);
         lock.ask(base, false);
         Bytes asked = base;
         lock.ask(asked, true);
         t.UseDevMode(lock.printer, t.FromTicket(lock.printer, SnapshotOf(asked), base));
       }},
  };
  for (const Lock& lock : locks) {
    for (const bool locked : {true, false}) {
      SetLock(lock.printer, lock.bit, locked);
      for (const Way& way : ways) {
        SCOPED_TRACE(std::string(lock.name) + " lock " + (locked ? "set" : "clear") + ", " + way.name);
        way.arrive(*this, lock);
        pxlread::Job job;
        const std::string header = PrintAndRead(lock.printer, &job);
        lock.check(header, job, locked);
      }
    }
  }
}

}  // namespace
