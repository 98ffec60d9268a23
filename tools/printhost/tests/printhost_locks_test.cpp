// The administrator's duplex lock on the whole path to the printer: whatever way the job's
// settings come (the printing-preferences sheet, an application's own DEVMODE, a PrintTicket's
// duplex keyword or a PrintTicket's DEVMODE snapshot), each asking for one-sided printing, the
// document prints through the rendering library, the main feature set and the PCL XL module
// into a file port, and the PJL job header that reaches the port asks for both sides. Without
// the lock the same settings print one-sided.
//
// The printer's model is the sample M420DN (a duplex unit it takes as an option, installed
// here), printing PCL XL.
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

std::string OneSidedKeyword() {
  return kTicketStart +
         "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:OneSided\"/></psf:Feature>"
         "</psf:PrintTicket>";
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

// The page modes of the PCL XL stream's BeginPage operators, one letter a page: D both sides
// (the DuplexPageMode attribute), S one side (SimplexPageMode), ? neither; or the reader's fault.
std::string PageModes(const std::string& bytes) {
  constexpr uint8_t kBeginPage = 0x43, kSimplexPageMode = 0x34, kDuplexPageMode = 0x35;
  pxlread::Job job;
  if (const std::string fault = pxlread::ReadJob(bytes, &job); !fault.empty()) return fault;
  std::string modes;
  for (const pxlread::Operator& op : job.ops)
    if (op.code == kBeginPage) modes += op.Find(kDuplexPageMode) ? 'D' : op.Find(kSimplexPageMode) ? 'S' : '?';
  return modes;
}

class LocksToThePrinter : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = pclxlmachine::Make();
    platform::SetCurrentUser(u"tester", false);
  }
  void TearDown() override { platform::ClearDialogSteps(); }

  // The administrator installs the duplex unit and sets or clears the duplex lock.
  void SetDuplexLock(bool locked) {
    platform::SetCurrentUser(u"admin", true);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
      SetupData* setup = pd.GetSetupData();
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
      const uint32_t ui = ReadField(setup, SetupField::UiFlags);
      WriteField(setup, SetupField::UiFlags, locked ? ui | SetupUiFlag::LockDuplex.mask : ui & ~SetupUiFlag::LockDuplex.mask);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    platform::SetCurrentUser(u"tester", false);
  }
  // The printer's DEVMODE for this user, as the driver gives it.
  Bytes PrinterDevMode() {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    const DEVMODEW* dm = pd.GetDevMode();
    if (!dm) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
    return Bytes(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }
  // The DEVMODE the ticket makes of the base, as the PrintTicket provider converts it.
  Bytes FromTicket(const std::string& text, Bytes base) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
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
  void UseDevMode(Bytes devmode) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  // Prints the sample document and answers the PJL job header that reached the port.
  std::string PrintAndReadHeader() {
    printhost::PrintOptions options;
    options.printer = u"Office";
    const printhost::PrintResult result = printhost::PrintDocument(
        [](const GDIINFO& gdi, ULONG fonts) { return printhost::SampleDocument(gdi, fonts, 1); }, options);
    EXPECT_EQ(result.pages, 1u);
    const std::string job = zotest::ReadHostFile(dir_ + "/root/out/job.prn");
    const size_t enter = job.find("@PJL ENTER LANGUAGE");
    EXPECT_NE(enter, std::string::npos);
    const std::string header = job.substr(0, job.find('\n', enter) + 1);
    pdltest::PjlCheckOptions check;
    check.allowLfLineEnds = true;
    EXPECT_EQ(pdltest::CheckPjlLines(header, check), "") << header;
    return header;
  }

  std::string dir_;
  pclxlmachine::LibraryCacheScope cache_;
};

TEST_F(LocksToThePrinter, TheDuplexLockHoldsWhateverWayTheSettingsCome) {
  struct Way {
    const char* name;
    // Makes the user's DEVMODE that the job prints with, asking for one side.
    std::function<void(LocksToThePrinter&)> arrive;
  };
  const Way ways[] = {
      {"the sheet",
       [](LocksToThePrinter& t) {
         Bytes dm = t.PrinterDevMode();
         SetDuplex(dm, false);
         t.UseDevMode(dm);
         sheetdriver::SheetRequest request;
         request.printer = u"Office";
         const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) { d.Ok(); });
         EXPECT_EQ(r.why, "");
         EXPECT_EQ(r.failures, "");
       }},
      {"an application's DEVMODE",
       [](LocksToThePrinter& t) {
         Bytes dm = t.PrinterDevMode();
         SetDuplex(dm, false);
         t.UseDevMode(dm);
       }},
      {"a PrintTicket's duplex keyword",
       [](LocksToThePrinter& t) {
         Bytes base = t.PrinterDevMode();
         SetDuplex(base, false);
         t.UseDevMode(t.FromTicket(OneSidedKeyword(), base));
       }},
      {"a PrintTicket's DEVMODE snapshot",
       [](LocksToThePrinter& t) {
         Bytes base = t.PrinterDevMode();
         SetDuplex(base, true);
         Bytes oneSided = base;
         SetDuplex(oneSided, false);
         t.UseDevMode(t.FromTicket(SnapshotOf(oneSided), base));
       }},
  };
  for (const bool locked : {true, false}) {
    SetDuplexLock(locked);
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (locked ? ", locked" : ", not locked"));
      way.arrive(*this);
      const std::string header = PrintAndReadHeader();
      EXPECT_NE(header.find(locked ? " DUPLEX ON;" : " DUPLEX OFF;"), std::string::npos) << header;
      const std::string job = zotest::ReadHostFile(dir_ + "/root/out/job.prn");
      EXPECT_EQ(PageModes(job), locked ? "D" : "S");
    }
  }
}

}  // namespace
