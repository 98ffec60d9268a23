// The page surface across DEVMODE changes: a sheet of several pages keeps its surface and
// size until it is full or marked as ending; a sheet of one page ends with its DEVMODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "printerdata/ApiPrinterData.h"

namespace {

using jobtest::JobFixture;
using jobtest::MemberA;
using Log = std::vector<std::string>;

// A4 and Letter at the sample model's 600 dpi.
constexpr LONG kA4Width = 4961, kA4Height = 7016;
constexpr LONG kLetterWidth = 5100, kLetterHeight = 6600;
// A colour usage no surface starts with, marking the surface a test looks at.
constexpr uint32_t kMarkedUsage = 0x5A;

class JobSurface : public JobFixture {
 protected:
  CPrintJob* StartJobWithPagesPerSheet(uint16_t pagesPerSheet) {
    WriteRecords({MemberA(1), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    CPrintJob* job = StartJob();
    if (!job) return nullptr;
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    EXPECT_FALSE(devmode.empty());
    if (devmode.empty() || !job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())))
      return nullptr;
    settings = job->GetPrinterData()->GetDriverSettings();
    if (!settings) return nullptr;
    WriteField(settings, SETTINGS_FIELD(NupPages), pagesPerSheet);
    SelectPaper(job, DMPAPER_A4, 3);
    return job;
  }
  // The document paper (and so the output paper) of the job's DEVMODE.
  void SelectPaper(CPrintJob* job, short code, uint16_t item) {
    job->GetPrinterData()->GetDevMode()->dmPaperSize = code;
    WriteField(settings, SETTINGS_FIELD(PaperSizeIndex), item);
    WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), item);
  }
  static void ExpectSize(CApiObjBitmap* surface, LONG width, LONG height) {
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetInfoHeader()->biWidth, width);
    EXPECT_EQ(surface->GetInfoHeader()->biHeight, height);
  }
  DriverSettingsRecord* settings = nullptr;
};

TEST_F(JobSurface, SheetOfFourPagesKeepsItsSurfaceUntilItEnds) {
  CPrintJob* job = StartJobWithPagesPerSheet(4);
  ASSERT_NE(job, nullptr);
  job->ApplyDevMode();
  CApiObjBitmap* surface = job->GetPageSurface();
  ExpectSize(surface, kA4Width, kA4Height);
  const BITMAPINFOHEADER* header = surface->GetInfoHeader();
  EXPECT_EQ(header->biBitCount, 8);  // a monochrome model: 256 greys
  EXPECT_EQ(header->biClrUsed, 256u);
  EXPECT_EQ(surface->GetColorTable()[128].rgbGreen, 128);
  EXPECT_TRUE(surface->IsPageSurface());
  surface->SetColorUsage(kMarkedUsage);

  // After page 6 the sheet is open and the main feature set has not marked it as ending.
  job->SetPageNumber(6);
  *job->GetSheetFlags() = (*job->GetSheetFlags() | kSheetPending) & ~kSheetEnds;
  SelectPaper(job, DMPAPER_LETTER, 0);
  TakeLog();
  job->ApplyDevMode();
  ASSERT_EQ(job->GetPageSurface(), surface);
  EXPECT_EQ(surface->GetColorUsage(), kMarkedUsage);
  ExpectSize(surface, kA4Width, kA4Height);
  EXPECT_EQ(TakeLog(), (Log{"pdl PageSettingsChanged", "A PageSettingsChanged"}));

  // After page 8 the sheet is full and marked as ending: a new surface of the new paper.
  job->SetPageNumber(8);
  *job->GetSheetFlags() |= kSheetEnds;
  job->ApplyDevMode();
  ASSERT_NE(job->GetPageSurface(), nullptr);
  EXPECT_NE(job->GetPageSurface()->GetColorUsage(), kMarkedUsage);
  ExpectSize(job->GetPageSurface(), kLetterWidth, kLetterHeight);
}

TEST_F(JobSurface, SheetOfOnePageEndsWithItsDevMode) {
  CPrintJob* job = StartJobWithPagesPerSheet(1);
  ASSERT_NE(job, nullptr);
  job->ApplyDevMode();
  job->DispatchStartDoc(false);
  job->DispatchStartPage(0);
  *job->GetSheetFlags() = (*job->GetSheetFlags() | kSheetPending) & ~kSheetEnds;
  job->GetPageSurface()->SetColorUsage(kMarkedUsage);
  SelectPaper(job, DMPAPER_LETTER, 0);
  TakeLog();

  job->ApplyDevMode();
  EXPECT_EQ(TakeLog(), (Log{"A EndPage 0", "A EndPage 1", "pdl PageSettingsChanged", "A PageSettingsChanged"}));
  EXPECT_EQ(*job->GetSheetFlags() & kSheetPending, 0u);
  ASSERT_NE(job->GetPageSurface(), nullptr);
  EXPECT_NE(job->GetPageSurface()->GetColorUsage(), kMarkedUsage);
  ExpectSize(job->GetPageSurface(), kLetterWidth, kLetterHeight);
}

TEST_F(JobSurface, RecreateOnResetStartsANewSurfaceInsideASheet) {
  CPrintJob* job = StartJobWithPagesPerSheet(4);
  ASSERT_NE(job, nullptr);
  job->ApplyDevMode();
  job->GetPageSurface()->SetColorUsage(kMarkedUsage);
  job->SetPageNumber(2);
  *job->GetSheetFlags() = (*job->GetSheetFlags() | kSheetPending) & ~kSheetEnds;
  job->SetRecreateSurfaceOnReset(true);
  SelectPaper(job, DMPAPER_LETTER, 0);
  job->ApplyDevMode();
  ASSERT_NE(job->GetPageSurface(), nullptr);
  EXPECT_NE(job->GetPageSurface()->GetColorUsage(), kMarkedUsage);
  ExpectSize(job->GetPageSurface(), kLetterWidth, kLetterHeight);
}

}  // namespace
