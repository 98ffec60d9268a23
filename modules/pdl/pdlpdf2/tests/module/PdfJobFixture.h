// Fixture of the PDL object's tests: a PDF object attached to a job of the sample printer
// "Office" (the job header fixture of the job control: clock fixed, English decorations, the
// document "Report", output captured), over the stand-in of the document writer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdfPrinterStub.h"
#include "PdlPdf.h"

namespace pdftest {

class PdfJobTest : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    pdfstub::Reset();
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<CPdlPdf>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
    pdfstub::Reset();
  }

  // Whether the coming EndPage completes the physical sheet (the main feature set's mark).
  void SheetEnds(bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = ends ? (*flags | kSheetEnds) : (*flags & ~uint32_t{kSheetEnds});
  }
  // A logical page with one drawing operation; it ends the sheet or not.
  void LogicalPage(bool endsSheet) {
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    pdl->FillRects(1, nullptr);
    SheetEnds(endsSheet);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  // The writer calls since the last take.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(pdfstub::Current().calls);
    return calls;
  }
  // The job asks the host for collated copies: the document is sent `copies` times.
  void CollatedCopies(int16_t copies) {
    SetDeviceFlags(0x1000);
    Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::Collate);
    DevMode()->dmCopies = copies;
  }

  std::unique_ptr<CPdlPdf> pdl;
};

}  // namespace pdftest
