// The job stamp page in both forms: the ZORBITALK drawing commands, and the page drawn into
// a bitmap whose pixels are checked where the bars, boxes, arrows and texts must be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "JobControlFixture.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "umcore/ApiObjBitmap.h"
#include "zotest.h"

namespace {

// The stand-in resource module carries the page's texts. A printer data object that found no
// resource module keeps to that, so the job is started again once the module is in place.
void InstallResourceModule() {
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll", driverDir + "VZRcQX64.dll");
}

class StringsJobTest : public pdltest::JobControlTest {
 protected:
  void SetUp() override {
    JobControlTest::SetUp();
    if (HasFatalFailure()) return;
    InstallResourceModule();
    // The printer data loads its resource module through the process's library cache, which
    // the driver's entry point opens.
    InitLibraryCacheLock();
    job->GetOutput()->EndCapture();
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    SetLanguage(0x409);
  }
};

class StampPage : public StringsJobTest {
 protected:
  void SetUp() override {
    StringsJobTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Text(2200).empty());
  }
  void SetBinding(uint16_t mode) { WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), mode); }
  // The resource text as the page takes it (code page conversion aside).
  std::string Text(uint32_t id) {
    WCHAR text[260] = {};
    uint8_t form = 0;
    Data()->LoadString(id, text, 260, &form, false);
    char narrow[1024] = {};
    pdl.ToMultiByte(narrow, text, false);
    std::string clean;
    for (char c : std::string(narrow))
      if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != 0x7F) clean.push_back(c);
    return clean;
  }
  std::string Zorbitalk() {
    TakeOutput();
    EXPECT_TRUE(pdl.WriteZorbitalkStamp(job));
    return TakeOutput();
  }
};

TEST_F(StampPage, ZorbitalkFormLongEdgeInAWesternLanguage) {
  SetLanguage(0x40C);  // French: sizes 28, 40, 20, 18 and the 2200 series
  SetBinding(2);
  const std::string expected =
      "!R! RES; UNIT C;CSET  9U;MZP 3.5, 3;SFNT 'Arial', 28;TEXT \"" + Text(2200) + " \";"
      "MZP 1, 3.25;BOX 18.5, 0.3; BLK 18.5, 0.5; PAT 9;MZP 1, 4.5;BOX 18.5, 4;MZP 1.1, 8.5; SPD 0.15; "
      "DRP 18.5, 0, 0, -3.9;MZP 3, 6.5; SFNT 'Arial', 40;TEXT \"" + Text(2201) + "\";"
      "MZP 6, 7.5;SFNT 'Arial', 20;TEXT \"" + Text(2208) + "\";"
      "NEWP;PMZP 10.5, 12.5;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.875; FILL;"
      "NEWP;PMZP 7, 15;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.625; FILL;"
      "NEWP;PMZP 14, 15;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.625; FILL;"
      "NEWP;PMZP 4, 18;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.375;  FILL;"
      "NEWP;PMZP 10.5, 18;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.375; FILL;"
      "NEWP;PMZP 16.5, 18;PDRP 1.25,  -1.5, -0.75, 0,0,  -1.5, -1,    0,0,   1.5, -0.75, 0,1.25,   1.5;GPAT 0.375; FILL;"
      "SLS 0.8;SFNT 'Arial', 18;MZP 1.1, 25; SPD 0.15;DRP 18.45, 0, 0, -4.9;"
      "MZP 1.8, 21; TEXT \"" + Text(2202) + "\";MZP 1.8, 22; TEXT \"" + Text(2203) + "\";"
      "MZP 1.8, 23; TEXT \"" + Text(2204) + "\";MZP 1.8, 24; TEXT \"" + Text(2205) + "\";"
      "PAGE; EXIT; ";
  EXPECT_EQ(Zorbitalk(), expected);
}

TEST_F(StampPage, ZorbitalkFormShortEdgeTakesTheOtherTextsAndArrowsUp) {
  SetLanguage(0x411);  // Japanese: the 8920 series at the default sizes
  SetBinding(3);
  const std::string out = Zorbitalk();
  EXPECT_EQ(out.find("SFNT 'Arial', 30;TEXT \"" + Text(8920) + " \";"), 36u) << out;
  EXPECT_NE(out.find("SFNT 'Arial', 45;TEXT \"" + Text(8929) + "\";"), std::string::npos);
  EXPECT_NE(out.find("SFNT 'Arial', 20;TEXT \"" + Text(8927) + "\";"), std::string::npos);
  EXPECT_NE(out.find("NEWP;PMZP 10.5, 9;PDRP 1,  1.5,  -0.5, 0,0,  1.5,    -1, 0,0, -1.5,  -0.5, 0,1, -1.5;GPAT 0.875; FILL;"),
            std::string::npos);
  EXPECT_EQ(out.find("GPAT 0.375;  FILL;"), std::string::npos) << "the double blank belongs to the down arrows";
  EXPECT_NE(out.find("SLS 0.8;SFNT 'Arial', 24;"), std::string::npos);
  // One group closed by EXIT; and the blank after it, with no control byte inside.
  ASSERT_EQ(out.substr(out.size() - 6), "EXIT; ");
  EXPECT_EQ(pdltest::CheckPjlLines(out.substr(0, out.size() - 1)), "");
}

class StampBitmap : public StringsJobTest {
 protected:
  void SetUp() override {
    StringsJobTest::SetUp();
    if (HasFatalFailure()) return;
    // The job's render filter: the stand-in, loaded with a PDL module as a job loads them.
    WriteRecords({{"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    if (HasFatalFailure()) return;
    job->LoadPdlModules();
    ASSERT_NE(job->GetRenderFilter(), nullptr);
    // A small paper extent keeps the page bitmap small: the page is drawn on the 8.5 x 11
    // grid stretched to the paper, whatever its size.
    int32_t paper[2] = {};
    ASSERT_TRUE(Data()->GetPhysicalPaperSize(paper, 0));
    width = paper[0];
    height = paper[1];
    surface = job->CreateBitmap(false);
    ASSERT_NE(surface, nullptr);
    surface->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, 1);
    job->SetOverrideSurface(surface);
    target = job->CreateBitmap(false);
    ASSERT_NE(target, nullptr);
  }
  void TearDown() override {
    job->SetOverrideSurface(nullptr);
    delete target;
    delete surface;
    JobControlTest::TearDown();
  }
  // The pixel at (x, y) from the top of the page, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) {
    const BITMAPINFOHEADER* h = target->GetInfoHeader();
    const int row = h->biHeight > 0 ? h->biHeight - 1 - y : y;
    const BYTE* p = target->GetBits() + static_cast<size_t>(row) * target->GetStride() + static_cast<size_t>(x) * 3;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  int X(double inches) const { return static_cast<int>(inches * width / 8.5); }
  int Y(double inches) const { return static_cast<int>(inches * height / 11.0); }
  // Pixels of the colour in the rectangle of the page (inches).
  int Count(double left, double top, double right, double bottom, uint32_t colour) {
    int n = 0;
    for (int y = Y(top); y < Y(bottom); ++y)
      for (int x = X(left); x < X(right); ++x) n += Pixel(x, y) == colour;
    return n;
  }

  int width = 0;
  int height = 0;
  CApiObjBitmap* surface = nullptr;
  CApiObjBitmap* target = nullptr;
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xBEBEBE;

TEST_F(StampBitmap, BarsBoxesArrowsAndTextWhereThePageHasThem) {
  WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), uint16_t{2});
  ASSERT_TRUE(pdl.RenderJobStampBitmap(job, target));
  ASSERT_NE(target->GetBits(), nullptr);
  EXPECT_EQ(target->GetInfoHeader()->biWidth, width);
  // The black bar under the title, the main box's frame and its shadow.
  EXPECT_EQ(Pixel(width / 2, Y(1.5 + 0.09)), kBlack);
  EXPECT_EQ(Pixel(width / 2, Y(2.0)), kBlack);
  EXPECT_EQ(Pixel(width / 2, Y(2.5 + 0.5)), kWhite);
  EXPECT_EQ(Pixel(X(8.5 - 0.6), Y(3.0)), kBlack) << "shadow right of the box";
  // Long-edge binding: arrows point down. Just above the tip of the top arrow the head is
  // wide and grey; just below its blunt end the shaft is narrow.
  const double top = 4.0;
  EXPECT_EQ(Pixel(width / 2 + X(0.3), Y(top + 0.9)), kGrey) << "head of a down arrow";
  EXPECT_EQ(Pixel(width / 2 + X(0.3), Y(top + 0.4)), kWhite) << "beside its shaft";
  EXPECT_EQ(Pixel(width / 2, Y(top + 0.2)), kGrey);
  // Texts leave black pixels: the title line, the main instruction in its box, the note.
  EXPECT_GT(Count(0.5, 1.0, 8.0, 1.45, kBlack), 0) << "title";
  EXPECT_GT(Count(0.8, 2.2, 7.8, 2.8, kBlack), 0) << "main instruction";
  EXPECT_GT(Count(1.0, 8.1, 7.8, 9.6, kBlack), 0) << "note lines";
}

TEST_F(StampBitmap, ShortEdgeTurnsTheArrowsUp) {
  WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), uint16_t{3});
  ASSERT_TRUE(pdl.RenderJobStampBitmap(job, target));
  const double top = 4.0;
  EXPECT_EQ(Pixel(width / 2 + X(0.3), Y(top + 0.4)), kGrey) << "head of an up arrow";
  EXPECT_EQ(Pixel(width / 2 + X(0.3), Y(top + 0.9)), kWhite) << "beside its shaft";
}

// In a landscape job the paper extent and the page surface come landscape; the stamp sheet
// is laid out on the exchanged extent, so it comes out upright as in a portrait job.
TEST_F(StampBitmap, LandscapeJobGetsTheSheetOnTheExchangedExtent) {
  DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  int32_t paper[2] = {};
  ASSERT_TRUE(Data()->GetPhysicalPaperSize(paper, 0));
  ASSERT_EQ(paper[0], height) << "the landscape paper extent";
  surface->Reset(static_cast<uint32_t>(paper[0]), static_cast<uint32_t>(paper[1]), 24, 1);
  ASSERT_TRUE(pdl.RenderJobStampBitmap(job, target));
  EXPECT_EQ(target->GetInfoHeader()->biWidth, width);
  EXPECT_EQ(std::abs(target->GetInfoHeader()->biHeight), height);
  EXPECT_EQ(Pixel(X(0.7), Y(1.59)), kBlack) << "the bar under the title";
  EXPECT_EQ(Pixel(X(7.8), Y(1.59)), kBlack);
  EXPECT_EQ(Pixel(width / 2, Y(4.2)), kGrey) << "the top arrow";
}

// A target that already owns a smaller DIB section gets pixels for the page's header: the
// page is cleared and drawn within the target's own pixels.
TEST_F(StampBitmap, ATargetWithASmallerDibSectionGetsPixelsOfThePagesSize) {
  target->Reset(16, 16, 24, 1);
  ASSERT_NE(target->GetHandle(), nullptr);
  ASSERT_TRUE(pdl.RenderJobStampBitmap(job, target));
  BITMAP made{};
  ASSERT_EQ(GetObjectW(target->GetHandle(), sizeof made, &made), static_cast<int>(sizeof made));
  EXPECT_EQ(made.bmWidth, width);
  EXPECT_EQ(made.bmHeight, height);
  EXPECT_EQ(target->GetInfoHeader()->biSizeImage, target->GetStride() * static_cast<uint32_t>(height));
  EXPECT_EQ(Pixel(width / 2, Y(1.5 + 0.09)), kBlack) << "the bar under the title";
  EXPECT_EQ(Pixel(width - 1, height - 1), kWhite);
}

TEST_F(StampBitmap, NoBitmapNoRenderFilterNoPage) {
  EXPECT_FALSE(pdl.RenderJobStampBitmap(job, nullptr));
  job->SetOverrideSurface(nullptr);
  EXPECT_FALSE(pdl.RenderJobStampBitmap(job, target));
}

}  // namespace
