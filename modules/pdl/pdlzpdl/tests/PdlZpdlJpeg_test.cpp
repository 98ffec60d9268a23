// JPEG source bitmaps through the ZPDL PDL object on a real job of a sample printer: small
// JPEG files made by Ghostscript are drawn by StretchBlt, the page rendered by Ghostscript
// under -dSAFER, and the picture compared with the drawing it came from; the frame search on
// its own over made-up marker sequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "job/ObjBitmap.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace zpdljpeg {

// A JPEG of 16 x 8 pixels from Ghostscript: the left half black, the right half white.
std::string MakeJpeg(const std::string& device) {
  const std::string file = zotest::TempDir() + "/zpdl-jpeg-" + device + ".jpg";
  std::filesystem::remove(file);
  const zpdltest::ToolResult r = zpdltest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=" + device +
                                               " -g16x8 -r72 -sOutputFile='" + file + "' -c '0 0 8 8 rectfill showpage'");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::unique_ptr<CObjBitmap> JpegBitmap(const std::string& data) {
  auto bitmap = std::make_unique<CObjBitmap>();
  bitmap->Reset(16, 8, 24, 1);
  BITMAPINFOHEADER* header = bitmap->GetInfoHeader();
  header->biCompression = BI_JPEG;
  header->biBitCount = 0;
  header->biClrUsed = 0;
  header->biSizeImage = static_cast<DWORD>(data.size());
  EXPECT_TRUE(bitmap->AllocBits(data.data(), static_cast<uint32_t>(data.size()), 0));
  return bitmap;
}

class PdlZpdlJpeg : public pdltest::JobHeaderTest {
 protected:
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  std::string Draw(CObjBitmap* bitmap, uint32_t rop) {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    StretchBltOp op{};
    op.source = bitmap;
    op.sourceWidth = 16;
    op.sourceHeight = 8;
    op.targetX = 600;
    op.targetY = 600;
    op.targetWidth = 1600;
    op.targetHeight = 800;
    op.foregroundRop = rop;
    EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return zpdltest::PostScriptPart(TakeOutput());
  }
  // The mean grey of a device rectangle of the page rendered at 60 dpi (10 device pixels a
  // rendered one), from the printable area's origin.
  int Mean(const zpdltest::Gray& page, int left, int top, int right, int bottom, int ox, int oy) {
    long sum = 0, n = 0;
    for (int y = top / 10; y < bottom / 10; ++y)
      for (int x = left / 10; x < right / 10; ++x, ++n) sum += page.At(ox + x, oy + y);
    return n ? static_cast<int>(sum / n) : -1;
  }
  std::unique_ptr<CPdlZpdl> pdl;
};

TEST_F(PdlZpdlJpeg, JpegDataAreDrawnAsTheirPicture) {
  struct JpegCase {
    const char* device;
    uint32_t rop;
    const char* line;  // the image line
    bool inverted;
  };
  const JpegCase cases[] = {
      {"jpeggray", 0xCC0020, "f [0 1] 8 16 8 jDP\n", false},
      {"jpeggray", 0x330008, "f [1 0] 8 16 8 jDP\n", true},
      {"jpeg", 0xCC0020, "f [0 1 0 1 0 1] 8 16 8 jDP\n", false},
  };
  for (const JpegCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.inverted ? " inverted" : ""));
    std::string data = MakeJpeg(c.device);
    ASSERT_GT(data.size(), 100u);
    // Padding after the end of the image is not sent.
    data += std::string(7, '\0');
    auto bitmap = JpegBitmap(data);
    const std::string document = Draw(bitmap.get(), c.rop);
    // Scaled: clipped to the destination, then placed.
    EXPECT_NE(document.find(std::string("G\n600 600 1600 800 rcl\n") + (std::string(c.device) == "jpeg" ? "SCR" : "SCG") +
                            "\n600 600 T 1600 800 S\n"),
              std::string::npos)
        << document.substr(document.find("%%EndPageSetup"), 300);
    const size_t line = document.find(c.line);
    ASSERT_NE(line, std::string::npos);
    // The data run from the line's end to the last end-of-image marker, then "\nH\n".
    const size_t dataStart = line + std::strlen(c.line);
    const size_t end = document.find("\xFF\xD9\nH\n", dataStart);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end + 2 - dataStart, data.size() - 7);

    const std::string file = zotest::TempDir() + "/zpdl-jpeg-page.pgm";
    std::filesystem::remove(file);
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-r60");
    ASSERT_EQ(gs.code, 0) << gs.out;
    zpdltest::Gray page;
    ASSERT_TRUE(zpdltest::ReadPgm(file, &page));
    // The device origin: the first dark pixel's corner, the picture's top left (its left half
    // is dark unless inverted, then its right half).
    const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
    const int ox = corner.x - (c.inverted ? 140 : 60), oy = corner.y - 60;
    ASSERT_GE(ox, 0);
    const int left = Mean(page, 650, 650, 1350, 1350, ox, oy), right = Mean(page, 1450, 650, 2150, 1350, ox, oy);
    EXPECT_LT(c.inverted ? right : left, 40);
    EXPECT_GT(c.inverted ? left : right, 215);

  }
}

TEST(ZpdlJpegFrame, TheFrameIsFoundPastOtherSegments) {
  int w = 0, h = 0;
  // SOI, an APP0 segment of 4 bytes, a Huffman table (not a frame), then SOF2 of one component.
  const uint8_t grey[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x02,
                          0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x01, 0x2C, 0x00, 0xC8, 0x01};
  EXPECT_EQ(CPdlZpdl::ParseJpegFrame(grey, sizeof grey, &w, &h), 8);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 300);
  // A segment whose length runs past the data, and data without SOI: 24 bits, size untouched.
  w = h = -1;
  const uint8_t cut[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x7F, 0xFF, 0x00};
  EXPECT_EQ(CPdlZpdl::ParseJpegFrame(cut, sizeof cut, &w, &h), 24);
  const uint8_t none[] = {0x00, 0x01, 0x02};
  EXPECT_EQ(CPdlZpdl::ParseJpegFrame(none, sizeof none, &w, &h), 24);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  const uint8_t padded[] = {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x00};
  EXPECT_EQ(CPdlZpdl::TrimAfterJpegEnd(padded, sizeof padded), 4u);
  const uint8_t noEnd[] = {0xFF, 0xD8, 0x00};
  EXPECT_EQ(CPdlZpdl::TrimAfterJpegEnd(noEnd, sizeof noEnd), 3u);
}

}  // namespace zpdljpeg
