// The page bitmap of raster mode: cleared per sheet, sent to the PDL object as blits in bands,
// saved as numbered BMP files (read back by an independent reader) and deleted per document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainFeatureSetFixture.h"
#include "platform/settings.h"

namespace {

using fsdouble::TestBitmap;

class PageBitmap : public MainFeatureSetTest {
 protected:
  void SetUp() override {
    MainFeatureSetTest::SetUp();
    ASSERT_NO_FATAL_FAILURE();
    SetBitsOf(Model(), modelrec::Model::FlagsA, modelrec::ModelBit::ColourDevice, false);
    SetBitsOf(Model(), modelrec::Model::FlagsE, modelrec::ModelBit::SingleRasterBand, false);
  }
  // Raster mode drawing into page, with the sheet pending.
  void Raster(TestBitmap* page) {
    job.pageSurface = page;
    fs.pageSurface = page;
    fs.captureMask = kCaptureAll;
    fs.settings = Settings();
    job.sheetFlags = kSheetEnds | kSheetPending;
  }
  void PageFiles(const char* folder) {
    fs.deletePreviewPages = true;
    std::snprintf(fs.previewFolder, sizeof fs.previewFolder, "%s", folder);
  }
  static std::string HostPath(const std::string& relative) { return platform::WindowsRoot() + "/" + relative; }
  static bool Exists(const std::string& relative) { return std::filesystem::exists(HostPath(relative)); }
};

TEST_F(PageBitmap, RasterOutputGoesToThePdlInBandsOfAtMost256Rows) {
  using Bands = std::vector<std::pair<int, int>>;  // {top, rows}
  const Bands three = {{0, 256}, {256, 256}, {512, 88}};
  struct Case {
    uint16_t bitsPerPixel;
    bool bandedModel, singleBand;
    Bands bands;
  };
  const Case cases[] = {
      {8, false, false, three}, {8, false, true, {{0, 600}}}, {24, false, false, three},
      {24, false, true, {{0, 600}}}, {4, false, false, three}, {1, false, false, {{0, 600}}},
      {1, true, false, three},
  };
  WriteField(Settings(), SETTINGS_FIELD(GrayscaleA), int16_t{-30});
  WriteField(Settings(), SETTINGS_FIELD(GrayscaleB), int16_t{40});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bpp, banded " << c.bandedModel << ", single " << c.singleBand);
    SetBitsOf(Model(), modelrec::Model::FlagsA, modelrec::ModelBit::ColourDevice, c.bandedModel);
    SetBitsOf(Model(), modelrec::Model::FlagsE, modelrec::ModelBit::SingleRasterBand, c.singleBand);
    auto page = TestBitmap::Make(40, 600, c.bitsPerPixel, 0xFF);
    Raster(page.get());
    pdl.blits.clear();
    filter.bands.clear();
    const int created = job.bitmapsCreated;
    fs.OutputPageBitmap();

    ASSERT_EQ(pdl.blits.size(), c.bands.size());
    const bool converted = c.bitsPerPixel == 8;
    EXPECT_EQ(job.bitmapsCreated - created, converted ? static_cast<int>(c.bands.size()) : 0);
    ASSERT_EQ(filter.bands.size(), converted ? c.bands.size() : 0u);
    for (size_t i = 0; i < c.bands.size(); ++i) {
      const auto [top, rows] = c.bands[i];
      const fsdouble::BlitCall& blit = pdl.blits[i];
      EXPECT_EQ(blit.phase, 1);
      EXPECT_EQ(blit.op.target, page.get());
      EXPECT_EQ(blit.op.targetX, 0);
      EXPECT_EQ(blit.op.targetY, top);
      EXPECT_EQ(blit.op.targetWidth, 40);
      EXPECT_EQ(blit.op.targetHeight, rows);
      EXPECT_EQ(blit.op.sourceX, 0);
      EXPECT_EQ(blit.op.foregroundRop, 0xCC0020u);
      EXPECT_EQ(blit.op.clip, nullptr);
      EXPECT_EQ(blit.op.brush, nullptr);
      if (!converted) {
        EXPECT_EQ(blit.op.source, page.get());
        EXPECT_EQ(blit.op.sourceY, top);
        continue;
      }
      EXPECT_EQ(blit.op.sourceY, 0);
      EXPECT_EQ(blit.sourceHeader.biWidth, 40);
      EXPECT_EQ(blit.sourceHeader.biHeight, rows);
      EXPECT_EQ(blit.sourceHeader.biBitCount, 1);
      EXPECT_EQ(blit.sourceHeader.biPlanes, 1);
      EXPECT_EQ(blit.sourceHeader.biClrUsed, 2u);
      EXPECT_EQ(blit.sourceHeader.biSizeImage, 8u * rows);
      EXPECT_EQ(blit.sourceColors[0].rgbRed + blit.sourceColors[0].rgbGreen + blit.sourceColors[0].rgbBlue, 0);
      EXPECT_EQ(blit.sourceColors[1].rgbRed & blit.sourceColors[1].rgbGreen & blit.sourceColors[1].rgbBlue, 255);
      const BandConversion& band = filter.bands[i];
      EXPECT_EQ(band.source, page->GetBits() + 40 * (600 - top - rows));
      EXPECT_EQ(band.sourceBitsPerPixel, 8);
      EXPECT_EQ(band.destinationBitsPerPixel, 1);
      EXPECT_EQ(band.width, 40);
      EXPECT_EQ(band.rows, rows);
      EXPECT_EQ(band.grayscaleSecond, 40);
      EXPECT_EQ(band.grayscaleFirst, -30);
    }
    EXPECT_EQ(job.sheetFlags, kSheetEnds) << "the sheet is no longer pending";
  }
}

// Rows 250 to 259 (from the top) are black on an 8-bit page of 600 bottom-up rows: the first
// band holds the top six of them, the second the other four, the third none.
TEST_F(PageBitmap, EachBandCarriesItsOwnRowsOfThePage) {
  auto page = TestBitmap::Make(40, 600, 8, 0xFF);
  for (int y = 250; y < 260; ++y) std::memset(page->GetBits() + 40 * (599 - y), 0, 40);
  Raster(page.get());
  fs.OutputPageBitmap();
  ASSERT_EQ(pdl.blits.size(), 3u);
  // Band rows are bottom-up too: stored row s of a band of n rows is row n - 1 - s of the band.
  auto storedRow = [&](size_t band, int rowFromTop) {
    const fsdouble::BlitCall& blit = pdl.blits[band];
    return std::vector<BYTE>(blit.sourceBits.begin() + 8 * (blit.sourceHeader.biHeight - 1 - rowFromTop),
                             blit.sourceBits.begin() + 8 * (blit.sourceHeader.biHeight - 1 - rowFromTop) + 5);
  };
  const std::vector<BYTE> black(5, 0x00), white(5, 0xFF);
  EXPECT_EQ(storedRow(0, 249), white);
  EXPECT_EQ(storedRow(0, 250), black);
  EXPECT_EQ(storedRow(0, 255), black);
  EXPECT_EQ(storedRow(1, 0), black);
  EXPECT_EQ(storedRow(1, 3), black);
  EXPECT_EQ(storedRow(1, 4), white);
  EXPECT_EQ(storedRow(2, 0), white);
}

TEST_F(PageBitmap, WithoutARenderFilterNoUnconvertedBandIsSent) {
  auto page = TestBitmap::Make(40, 600, 8, 0xFF);
  Raster(page.get());
  fs.renderFilter = nullptr;
  fs.OutputPageBitmap();
  EXPECT_TRUE(pdl.blits.empty());
  EXPECT_EQ(job.bitmapsCreated, 0);
  EXPECT_EQ(fs.previewPageNumber, 2);
  EXPECT_EQ(job.sheetFlags, kSheetEnds);
}

TEST_F(PageBitmap, AShortImageIsNotSentAndTheSheetStaysPending) {
  auto page = TestBitmap::Make(40, 600, 8, 0xFF);
  page->GetInfoHeader()->biSizeImage = 40 * 600 - 1;
  Raster(page.get());
  fs.OutputPageBitmap();
  EXPECT_TRUE(pdl.blits.empty());
  EXPECT_EQ(fs.previewPageNumber, 1);
  EXPECT_EQ(job.sheetFlags, kSheetEnds | kSheetPending);
}

TEST_F(PageBitmap, OutsideRasterModeOnlyTheSheetEnds) {
  auto page = TestBitmap::Make(40, 600, 24, 0xFF);
  Raster(page.get());
  fs.captureMask = 0;
  PageFiles("C:\\PageFiles\\");
  fs.OutputPageBitmap();
  EXPECT_TRUE(pdl.blits.empty());
  EXPECT_EQ(fs.previewPageNumber, 2);
  EXPECT_EQ(job.sheetFlags, kSheetEnds);
  EXPECT_FALSE(Exists("PageFiles/page001.bmp"));
}

TEST_F(PageBitmap, WithAPreviewWindowWholePagesAreNotSent) {
  CPrintWindow* const window = reinterpret_cast<CPrintWindow*>(&job);  // only its presence counts
  for (uint16_t bits : {1, 24}) {
    auto page = TestBitmap::Make(40, 600, bits, 0xFF);
    Raster(page.get());
    fs.previewWindow = window;
    fs.OutputPageBitmap();
    fs.OutputWholeBitmap(0, 600);
    fs.previewWindow = nullptr;
    EXPECT_TRUE(pdl.blits.empty()) << bits;
  }
}

TEST_F(PageBitmap, ClearingFillsWithWhiteOfTheDepth) {
  struct Case {
    uint16_t bitsPerPixel;
    uint8_t fill;
  };
  for (const Case& c : {Case{1, 0xFF}, Case{4, 0x77}, Case{8, 0xFF}, Case{24, 0xFF}, Case{16, 0x12}}) {
    auto page = TestBitmap::Make(33, 5, c.bitsPerPixel, 0x12);
    fs.pageSurface = page.get();
    fs.captureMask = kCaptureAll;
    fs.pageHasContent = true;
    fs.ClearPageBitmap();
    EXPECT_EQ(page->Bits(), std::vector<BYTE>(page->Bits().size(), 0x12)) << "filled only when prepared";
    EXPECT_FALSE(fs.pageHasContent);
    fs.PreparePageBitmap();
    EXPECT_EQ(page->Bits(), std::vector<BYTE>(page->Bits().size(), c.fill)) << c.bitsPerPixel;
    // Filled once: what the sheet draws afterwards stays until the next clear.
    page->Bits()[0] = 0x00;
    fs.PreparePageBitmap();
    EXPECT_EQ(page->Bits()[0], 0x00) << c.bitsPerPixel;
  }
  fs.pageSurface = nullptr;
  fs.pageHasContent = true;
  fs.ClearPageBitmap();
  fs.PreparePageBitmap();
  EXPECT_FALSE(fs.pageHasContent);
}

// Outside raster mode and the preview the PDL module draws the page: the job's bitmap gets no
// pixels, unless a drawing reads it as its source, which then finds a white page.
TEST_F(PageBitmap, OutsideRasterModeThePixelsAreMadeOnlyForADrawingThatReadsThem) {
  TestBitmap page;
  BITMAPINFOHEADER* h = page.GetInfoHeader();
  h->biWidth = 40;
  h->biHeight = 600;
  h->biPlanes = 1;
  h->biBitCount = 8;
  fs.pageSurface = &page;
  fs.captureMask = 0;
  fs.ClearPageBitmap();
  fs.PreparePageBitmap();
  EXPECT_EQ(page.GetBits(), nullptr);

  fs.captureMask = kCaptureAll;
  fs.PreparePageBitmap();
  ASSERT_NE(page.GetBits(), nullptr) << "raster mode draws into the pixels";
  EXPECT_EQ(page.Bits(), std::vector<BYTE>(40 * 600, 0xFF));

  TestBitmap read;
  *read.GetInfoHeader() = *h;
  fs.pageSurface = &read;
  fs.captureMask = 0;
  fs.PreparePageBitmap(true);
  EXPECT_EQ(read.Bits(), std::vector<BYTE>(40 * 600, 0xFF)) << "a source read finds a white page";
}

// Reads a BMP file with Python's struct module: the header fields and the palette index (or
// the blue byte) of one pixel, row counted from the top.
std::string ReadBmp(const std::string& path, int x, int rowFromTop) {
  const std::string script =
      "import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "t,size,r1,r2,off=struct.unpack('<2sIHHI',d[:14])\n"
      "hs,w,h,pl,bpp,comp,img,xp,yp,used,imp=struct.unpack('<IiiHHIIiiII',d[14:54])\n"
      "stride=(w*bpp+31)//32*4\n"
      "x,y=int(sys.argv[2]),int(sys.argv[3])\n"
      "row=off+(h-1-y)*stride\n"
      "px=d[row+x*bpp//8] if bpp>=8 else (d[row+x//8]>>(7-x%8))&1\n"
      "entries=(off-54)//4\n"
      "pal=d[54+4*px:58+4*px].hex() if px<entries else '-'\n"
      "print(t.decode(),size==len(d),size,off,hs,w,h,pl,bpp,comp,img,used,px,pal)\n";
  const std::string command = "python3 -c \"$ZO_BMP_SCRIPT\" '" + path + "' " + std::to_string(x) + " " +
                              std::to_string(rowFromTop) + " 2>&1";
  setenv("ZO_BMP_SCRIPT", script.c_str(), 1);
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST_F(PageBitmap, SheetsAreSavedAsNumberedBmpFilesAnIndependentReaderAccepts) {
  if (std::system("python3 -c 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(CreateDirectoryA("C:\\PageFiles", nullptr));
  PageFiles("C:\\PageFiles\\");

  // Sheet 1: 8 bits, a grey palette of 256 entries that biClrUsed leaves implicit; pixel (3, 0)
  // is entry 0x40.
  auto grey = TestBitmap::Make(10, 3, 8, 0xFF);
  for (int i = 0; i < 256; ++i) grey->GetColorTable()[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  grey->GetBits()[12 * 2 + 3] = 0x40;
  Raster(grey.get());
  fs.OutputPageBitmap();
  // Sheet 2: 24 bits, no palette; pixel (1, 1) has blue 0x33.
  auto colour = TestBitmap::Make(5, 2, 24, 0xFF);
  colour->GetBits()[16 * 0 + 3] = 0x33;
  Raster(colour.get());
  fs.OutputPageBitmap();
  // Sheet 3: 1 bit with its two-colour palette; pixel (9, 1) is black.
  auto mono = TestBitmap::Make(12, 2, 1, 0xFF);
  mono->GetInfoHeader()->biClrUsed = 2;
  mono->GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
  mono->GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
  mono->GetBits()[1] = 0xBF;
  Raster(mono.get());
  fs.OutputPageBitmap();
  EXPECT_EQ(fs.previewPageNumber, 4);

  // type, size matches, size, offset, header size, width, height, planes, bpp, compression,
  // image size, colours used, pixel, its palette entry
  EXPECT_EQ(ReadBmp(HostPath("PageFiles/page001.bmp"), 3, 0), "BM True 1114 1078 40 10 3 1 8 0 36 0 64 40404000\n");
  EXPECT_EQ(ReadBmp(HostPath("PageFiles/page002.bmp"), 1, 1), "BM True 86 54 40 5 2 1 24 0 32 0 51 -\n");
  EXPECT_EQ(ReadBmp(HostPath("PageFiles/page003.bmp"), 9, 1), "BM True 70 62 40 12 2 1 1 0 8 2 0 00000000\n");

  // The next document deletes them and stops at the first missing number.
  ASSERT_TRUE(WriteBmpFile("C:\\PageFiles\\page005.bmp", mono.get()));
  EXPECT_TRUE(fs.DeletePreviewPages());
  EXPECT_EQ(fs.previewPageNumber, 1);
  for (const char* name : {"page001.bmp", "page002.bmp", "page003.bmp"})
    EXPECT_FALSE(Exists(std::string("PageFiles/") + name)) << name;
  EXPECT_TRUE(Exists("PageFiles/page005.bmp"));

  EXPECT_FALSE(WriteBmpFile("C:\\NoSuchFolder\\page001.bmp", mono.get()));
  mono->Bits().clear();
  EXPECT_FALSE(WriteBmpFile("C:\\PageFiles\\page009.bmp", mono.get())) << "no pixels";
}

// A DEVMODE applied in the middle of a document, or at its end before the last sheet goes
// out, does not restart the numbering: no sheet overwrites an earlier sheet's file.
TEST_F(PageBitmap, FilesAreNumberedPerDocumentAcrossAppliedDevModes) {
  ASSERT_TRUE(CreateDirectoryA("C:\\PageFiles", nullptr));
  WriteField(SetupRecord(), SetupField::PdlMode, SetupPdlMode::RasterMode | SetupPdlMode::PageFiles);
  char* folder = reinterpret_cast<char*>(SetupRecord()) + SetupField::PageFileFolder.offset;
  std::strcpy(folder, "C:\\PageFiles");
  auto page = TestBitmap::Make(8, 8, 8, 0xFF);
  job.pageSurface = page.get();
  fs.PageSettingsChanged();
  ASSERT_TRUE(fs.DeletePreviewPages());

  fs.OutputPageBitmap();
  const auto firstSize = std::filesystem::file_size(HostPath("PageFiles/page001.bmp"));
  fs.PageSettingsChanged();
  auto larger = TestBitmap::Make(64, 64, 8, 0xFF);
  job.pageSurface = larger.get();
  fs.PageSettingsChanged();
  fs.OutputPageBitmap();
  EXPECT_EQ(std::filesystem::file_size(HostPath("PageFiles/page001.bmp")), firstSize);
  EXPECT_TRUE(Exists("PageFiles/page002.bmp"));
}

TEST_F(PageBitmap, OldFilesAreDeletedOnlyWithPageFilesAndAFolder) {
  fs.deletePreviewPages = false;
  std::strcpy(fs.previewFolder, "C:\\PageFiles\\");
  EXPECT_FALSE(fs.DeletePreviewPages());
  fs.deletePreviewPages = true;
  fs.previewFolder[0] = '\0';
  EXPECT_FALSE(fs.DeletePreviewPages());
  std::strcpy(fs.previewFolder, "C:\\PageFiles\\");
  EXPECT_TRUE(fs.DeletePreviewPages()) << "a folder without files";
}

}  // namespace
