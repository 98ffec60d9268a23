// The virtual mailboxes chosen in the selection dialog reach a printed job: on the colour
// sample printing PCL XL with its hard disk, a document whose job storage is the virtual mailbox
// carries the ZORBITALK commands that route it to the trays of the chosen mailboxes, in PJL
// lines the line checker passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "StoredSettings.h"
#include "VmbFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/vmb/VMBSelectDlg.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

using namespace vmbtest;

class VmbPrint : public VmbTest {};

TEST_F(VmbPrint, TheChosenMailboxesReachThePrintedJob) {
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  const zotest::Result language = zotest::RunZoadmin(machine, {"set-option", "C750MF", "language", "pclxl"});
  ASSERT_EQ(language.code, 0) << language.out << language.err;
  Printer p(testmachine::kColour);
  p.Store({{u"Sales", "3,4"}, {u"Desk", "9"}, {u"Post", "12-13"}}, {kDate, 11u << 24});
  // The mailboxes chosen as the Job tab has the dialog choose them: over the document sheet.
  INT_PTR answer = -2;
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& sheet) {
    sheet.OnNextDialog([](sheetdriver::Driver& d) {
      d.Select(CVMBSelectDlg::kList, 0);
      d.Select(CVMBSelectDlg::kList, 2);
      d.Ok();
    });
    CVMBSelectDlg dialog;
    answer = dialog.DoModal(sheet.Window(), &p.record, &p.collection, nullptr);
    sheet.Cancel();
  });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(answer, 1);
  // The document's settings as the tab keeps them: the job storage the virtual mailbox, the
  // choice the dialog wrote; the printer has its hard disk.
  storedsettings::Store(testmachine::kColour, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::StorageDevice.mask);
    std::memcpy(s->VirtualMailboxEntry, FieldBytes(&p.record, SETTINGS_FIELD(VirtualMailboxEntry)),
                sizeof s->VirtualMailboxEntry);
    s->VirtualMailboxSelected = ReadField(&p.record, SETTINGS_FIELD(VirtualMailboxSelected));
    s->JobStorageAlt = SettingsBit::JobStorageAltOn.mask | 7;
  });
  const std::string port = machine + "/root/out/C750MF.prn";
  std::remove(port.c_str());
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult printed =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
  ASSERT_EQ(printed.pages, 1u);
  const std::string job = zotest::ReadHostFile(port);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_NE(read.before.find("JOBS8,1,3,0,0;JOBP80,3;JOBP80,4;JOBP80,12;JOBP80,13;"), std::string::npos) << read.before;
  EXPECT_EQ(read.before.find("JOBP80,9;"), std::string::npos) << read.before;
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
}

}  // namespace
