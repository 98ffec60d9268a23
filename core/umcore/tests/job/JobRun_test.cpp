// A job built from a printer's module records runs a document through its chain: the test
// PDL module and two feature sets loaded by file name, the chain ordered by the members'
// priority tables, every one of the 16 operations called phase by phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterData.h"

namespace {

using jobtest::JobFixture;
using jobtest::MemberA;
using jobtest::MemberB;
using Log = std::vector<std::string>;

// Member A has the main feature set's priorities (phase 1 of every operation, phase 0 of the
// page and end events), member B a wrapped plug-in's (the four document and page events,
// EndDoc first in phase 0) and TextOut in phase 1 before A.
TEST_F(JobFixture, DocumentRunsThroughTheChainByPhaseAndPriority) {
  WriteRecords({MemberA(1), MemberB(2), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_FALSE(devmode.empty());
  ASSERT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  EXPECT_EQ(TakeLog(), (Log{"A SetIndex 1", "B SetIndex 2", "A Attach", "B Attach"}));

  job->ApplyDevMode();
  EXPECT_EQ(TakeLog(), (Log{"pdl SetPdlNumber 1", "pdl Attach", "pdl PageSettingsChanged", "A PageSettingsChanged",
                            "B PageSettingsChanged"}));
  ASSERT_NE(job->GetPdl(), nullptr);

  job->DispatchStartDoc(false);
  EXPECT_EQ(TakeLog(), (Log{"B StartDoc 0", "A StartDoc 1", "B StartDoc 1", "B StartDoc 2"}));
  job->DispatchStartPage(0);
  EXPECT_EQ(TakeLog(), (Log{"A StartPage 0", "B StartPage 0", "A StartPage 1", "B StartPage 1", "B StartPage 2"}));

  TextOutOp text{};
  job->DispatchTextOut(&text);
  EXPECT_EQ(TakeLog(), (Log{"B TextOut 1", "A TextOut 1"}));

  // The drawing operations that only the main feature set takes, in phase 1.
  StretchBltOp stretch{};
  BitBltOp blit{};
  PaintOp paint{};
  PolylineOp polyline{};
  FillRectsOp rects{};
  FillPathOp fillPath{};
  StrokePathOp strokePath{};
  StrokeAndFillPathOp strokeAndFill{};
  PassThroughOp passThrough{};
  DownloadFontOp download{};
  FillRegionOp region{};
  job->DispatchStretchBlt(&stretch);
  job->DispatchBitBlt(&blit);
  job->DispatchPaint(&paint);
  job->DispatchPolyline(&polyline);
  job->DispatchFillRects(&rects);
  job->DispatchFillPath(&fillPath);
  job->DispatchStrokePath(&strokePath);
  job->DispatchStrokeAndFillPath(&strokeAndFill);
  job->DispatchPassThrough(&passThrough);
  job->DispatchDownloadFont(&download);
  job->DispatchFillRegion(&region);
  EXPECT_EQ(TakeLog(), (Log{"A StretchBlt 1", "A BitBlt 1", "A Paint 1", "A Polyline 1", "A FillRects 1",
                            "A FillPath 1", "A StrokePath 1", "A StrokeAndFillPath 1", "A PassThrough 1",
                            "A DownloadFont 1", "A FillRegion 1"}));

  job->DispatchEndPage(0);
  EXPECT_EQ(TakeLog(), (Log{"A EndPage 0", "B EndPage 0", "A EndPage 1", "B EndPage 1", "B EndPage 2"}));
  job->DispatchEndDoc();
  EXPECT_EQ(TakeLog(), (Log{"B EndDoc 0", "A EndDoc 0", "A EndDoc 1", "B EndDoc 1", "B EndDoc 2", "pdl destroyed"}));
  EXPECT_EQ(job->GetPdl(), nullptr);

  EndJob(job);
  EXPECT_EQ(TakeLog(), (Log{"A destroyed", "B destroyed"}));
}

TEST_F(JobFixture, EndOfASheetGivesThePrinterDataDcItsFirstObjectBack) {
  WriteRecords({MemberA(1)});
  CPrintJob* job = StartJob();
  ASSERT_NE(job, nullptr);
  auto* printerData = dynamic_cast<CPrinterData*>(job->GetPrinterData());
  ASSERT_NE(printerData, nullptr);
  HDC dc = printerData->GetMemoryDC();
  ASSERT_NE(dc, nullptr);
  HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
  HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  job->DispatchStartDoc(false);

  // A page that does not end its sheet leaves the font selected.
  job->DispatchStartPage(0);
  ASSERT_EQ(printerData->SelectObjectIntoDC(font, false), dc);
  *job->GetSheetFlags() &= ~kSheetEnds;
  job->DispatchEndPage(0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);

  job->DispatchStartPage(0);
  job->DispatchEndPage(0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own);
  EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
