// Fixture of the PDL object's tests: a PDF object attached to a job of the sample printer
// "Office" (the job header fixture of the job control: clock fixed, English decorations, the
// document "Report", output captured), over a recorder of the document and page writers. Its
// drawing operations only log their names: these tests look at the bracketing around them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlPdf.h"
#include "WriterRecorder.h"

namespace pdftest {

class LoggingPdl : public CPdlPdf {
 public:
  explicit LoggingPdl(WriterRecorder& writer) : CPdlPdf(writer, writer), m_writer(writer) {}
  int TextOut(int, TextOutOp*) override { return Log("TextOut"); }
  int StretchBlt(int, StretchBltOp*) override { return Log("StretchBlt"); }
  int BitBlt(int, BitBltOp*) override { return Log("BitBlt"); }
  int Polyline(int, PolylineOp*) override { return Log("Polyline"); }
  int FillRects(int, FillRectsOp*) override { return Log("FillRects"); }
  int Paint(int, PaintOp*) override { return Log("Paint"); }
  int FillPath(int, FillPathOp*) override { return Log("FillPath"); }
  int StrokePath(int, StrokePathOp*) override { return Log("StrokePath"); }
  int StrokeAndFillPath(int, StrokeAndFillPathOp*) override { return Log("StrokeAndFillPath"); }

 private:
  int Log(const char* call) {
    m_writer.Log(call);
    return 0;
  }
  WriterRecorder& m_writer;
};

class PdfJobTest : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<LoggingPdl>(writer);
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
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
    calls.swap(writer.calls);
    return calls;
  }
  // The job asks the host for collated copies: the document is sent `copies` times.
  void CollatedCopies(int16_t copies) {
    SetDeviceFlags(0x1000);
    Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::Collate);
    DevMode()->dmCopies = copies;
  }

  WriterRecorder writer;
  std::unique_ptr<CPdlPdf> pdl;
};

}  // namespace pdftest
