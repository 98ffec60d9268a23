// The ZPDL PDL object on a real job of a sample printer: the envelope, the DSC structure
// (checked by the test-side DSC checker), the pages rendered by Ghostscript under -dSAFER
// (any PostScript error fails), the page device Ghostscript reads back (page size, copies,
// duplex through a stand-in for the device's statusdict operators), outside texts that cannot
// break the document, pass-through data and injections, and the failure of the output
// reaching the caller. Also the built module installed by the printer's module manager and
// loaded from its record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "pdlkit/ApiPDLDlg.h"
#include "ZpdlControlSet.h"
#include "ZpdlTestTools.h"
#include "printerdata/ModuleMgr.h"
#include "umcore/CaptureSink.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

// The device operators of statusdict that Ghostscript does not have, recording what the job
// asked for, and the page device read back after the job.
const char kDeviceShim[] =
    "statusdict begin /setduplexmode { userdict /ShimDuplex 3 -1 roll put } def "
    "/settumble { userdict /ShimTumble 3 -1 roll put } def end\n";
const char kReadBack[] =
    "\n(NumCopies ) print currentpagedevice /NumCopies get ==\n"
    "(Duplex ) print userdict /ShimDuplex known { ShimDuplex } { (none) } ifelse ==\n"
    "(Tumble ) print userdict /ShimTumble known { ShimTumble } { (none) } ifelse ==\n";

class PdlZpdlJob : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    MakePdl();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void MakePdl() {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  void Page() {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  std::string Document(int pages) {
    EXPECT_EQ(pdl->StartDoc(1), 0);
    for (int i = 0; i < pages; ++i) Page();
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return TakeOutput();
  }
  // Renders the document at 36 dpi; answers Ghostscript's output (the read-back lines).
  std::string Render(const std::string& document, std::vector<zpdltest::Gray>* pages) {
    const std::string pattern = zotest::TempDir() + "/zpdl-page-%d.pgm";
    for (int i = 1; i <= 8; ++i) std::filesystem::remove(zotest::TempDir() + "/zpdl-page-" + std::to_string(i) + ".pgm");
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(kDeviceShim + document + kReadBack, "pgmraw", pattern, "-r36");
    EXPECT_EQ(gs.code, 0) << gs.out;
    for (int i = 1;; ++i) {
      zpdltest::Gray page;
      if (!zpdltest::ReadPgm(zotest::TempDir() + "/zpdl-page-" + std::to_string(i) + ".pgm", &page)) break;
      pages->push_back(page);
    }
    return gs.out;
  }

  std::unique_ptr<CPdlZpdl> pdl;
};

TEST_F(PdlZpdlJob, TwoPagesMakeADscDocumentThatGhostscriptRenders) {
  const std::string job = Document(2);
  std::string before, after;
  const std::string document = zpdltest::PostScriptPart(job, &before, &after);
  ASSERT_FALSE(document.empty()) << job.substr(0, 400);
  EXPECT_NE(before.find("@PJL ENTER LANGUAGE=POSTSCRIPT\n"), std::string::npos) << before;
  EXPECT_NE(before.find("\x1b%-12345X"), std::string::npos) << before;
  EXPECT_EQ(before.substr(before.size() - 2), std::string("\x01M")) << "the TBCP switch right before the document";
  EXPECT_NE(after.find("@PJL EOJ"), std::string::npos) << after;
  EXPECT_EQ(document.substr(document.size() - 7), std::string("%%EOF\n\x04", 7));

  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(document, &pages), "");
  EXPECT_EQ(pages, 2);
  EXPECT_NE(document.find("%%BeginResource: Macro_Basic\n"), std::string::npos);
  EXPECT_NE(document.find("%%LanguageLevel: "), std::string::npos);

  std::vector<zpdltest::Gray> rendered;
  const std::string readBack = Render(document, &rendered);
  ASSERT_EQ(rendered.size(), 2u);
  // The paper of the sample printer at 36 dpi, portrait; an empty page stays white.
  int32_t size[2] = {0, 0};
  ASSERT_TRUE(Data()->GetPhysicalPaperSize(size, 0));
  const int dpi = DevMode()->dmPrintQuality > 0 ? DevMode()->dmPrintQuality : 600;
  for (const zpdltest::Gray& page : rendered) {
    EXPECT_NEAR(page.width, size[0] * 36 / dpi, 1);
    EXPECT_NEAR(page.height, size[1] * 36 / dpi, 1);
    EXPECT_EQ(page.At(page.width / 2, page.height / 2), 255);
  }
  EXPECT_NE(readBack.find("NumCopies 1\n"), std::string::npos) << readBack;
  EXPECT_NE(readBack.find("Duplex false\n"), std::string::npos) << readBack;
}

// Two logical pages a sheet: three pages make two DSC pages, the second closed by EndDoc and
// counted in %%Pages; each logical page ends with the N-up comment.
TEST_F(PdlZpdlJob, ASheetHeldOpenIsClosedAndCountedAtTheEnd) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  for (int page = 0; page < 3; ++page) {
    const bool first = page % 2 == 0, last = page % 2 == 1;
    Sheet(first, last);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    EXPECT_EQ(pdl->EndPage(0, 0), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(document, &pages), "");
  EXPECT_EQ(pages, 2);
  EXPECT_NE(document.find("%%Pages: 2\n"), std::string::npos);
  size_t nup = 0;
  for (size_t at = document.find("%%NUPENDPAGE\n"); at != std::string::npos; at = document.find("%%NUPENDPAGE\n", at + 1)) ++nup;
  EXPECT_EQ(nup, 3u);
  std::vector<zpdltest::Gray> rendered;
  Render(document, &rendered);
  EXPECT_EQ(rendered.size(), 2u);
}

// A landscape job: the page names its orientation, the paper goes to the device shorter side
// first, the matrix turns the page, and the trailer answers the orientation.
TEST_F(PdlZpdlJob, ALandscapePageIsAnnouncedAndTurned) {
  DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  uint32_t* flags = job->GetSheetFlags();
  *flags = (*flags & ~uint32_t{kSheetOrientationMask}) | (2u << kSheetOrientationShift);
  const std::string document = zpdltest::PostScriptPart(Document(1));
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  EXPECT_NE(document.find("%%PageOrientation: Landscape\n"), std::string::npos);
  EXPECT_NE(document.find("%%Orientation: Landscape\n"), std::string::npos);
  EXPECT_NE(document.find("  [0.0 0.12000 0.12000 0.0 "), std::string::npos) << "the turned matrix";
  std::vector<zpdltest::Gray> rendered;
  Render(document, &rendered);
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_LT(rendered[0].width, rendered[0].height) << "the paper goes to the device portrait";
}

TEST_F(PdlZpdlJob, ADocumentWithoutPagesWritesNothing) {
  EXPECT_EQ(Document(0), "");
}

// Copies and duplex reach the page device: Ghostscript reads NumCopies itself, the duplex
// and tumble switches through the stand-in of the device's operators.
TEST_F(PdlZpdlJob, CopiesAndDuplexReachThePageDevice) {
  DevMode()->dmCopies = 3;
  DevMode()->dmDuplex = DMDUP_HORIZONTAL;
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
  const std::string document = zpdltest::PostScriptPart(Document(2));
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  std::vector<zpdltest::Gray> rendered;
  const std::string readBack = Render(document, &rendered);
  EXPECT_EQ(rendered.size(), 6u) << "two pages, three copies each";
  EXPECT_NE(readBack.find("NumCopies 3\n"), std::string::npos) << readBack;
  EXPECT_NE(readBack.find("Duplex true\n"), std::string::npos) << readBack;
}

// Document and user names from outside can never end the comment line, start code, or
// break the DSC structure.
TEST_F(PdlZpdlJob, HostileTitlesStayInTheirCommentLine) {
  const std::vector<std::u16string> titles = {u"Report (final)", u"a\\b) quit (", u"%%EOF", u"two\nlines\r\nshowpage",
                                              u"caf\u00e9 \u00ff\u4e2d", std::u16string(5000, u'T')};
  for (const std::u16string& title : titles) {
    SCOPED_TRACE(std::string(title.begin(), title.begin() + std::min<size_t>(title.size(), 30)));
    SetDocumentName(title);
    MakePdl();
    const std::string document = zpdltest::PostScriptPart(Document(1));
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    const size_t at = document.find("%%Title: ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = document.substr(at, document.find('\n', at) - at);
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    std::vector<zpdltest::Gray> rendered;
    Render(document, &rendered);
    EXPECT_EQ(rendered.size(), 1u);
  }
}

PassThroughOp* Record(std::vector<uint8_t>& storage, uint32_t kind, uint32_t point, const std::string& data) {
  storage.assign(sizeof(PassThroughOp) + data.size(), 0);
  auto* op = reinterpret_cast<PassThroughOp*>(storage.data());
  op->kind = kind;
  op->injectionPoint = point;
  op->chunkLength = static_cast<uint32_t>(data.size());
  op->totalLength = op->chunkLength;
  std::memcpy(storage.data() + sizeof(PassThroughOp), data.data(), data.size());
  return op;
}

// Application data before the first page go after the prolog, injections for the trailer go
// into the trailer; each job keeps its own lists; a record too short for its count is refused;
// binary bytes go TBCP-quoted.
TEST_F(PdlZpdlJob, PassThroughDataAndInjectionsLandInTheirPlace) {
  std::vector<uint8_t> storage;
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, kPassThroughFirstChunk, 0, std::string("\x0c\x00", 2) + "%early-data\n")), 0);
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, kPassThroughFirstChunk, 0, "x")), 0) << "refused: shorter than its count";
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, 0, CPdlZpdl::kInjectTrailer, "%dropped-before-page\n")), 0);
  // A second job in the same process keeps its data apart.
  CPdlZpdl other;
  other.Attach(job);
  EXPECT_EQ(other.StartDoc(1), 0);
  EXPECT_EQ(other.PassThrough(1, Record(storage, 0, 0, "%other-job\n")), 0);
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, 0, CPdlZpdl::kInjectTrailer, "%in-trailer\n")), 0);
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, 0, 0, std::string("%bin \x04\x1b\n", 8))), 0);
  Sheet(false, true);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string job = TakeOutput();
  EXPECT_NE(job.find(std::string("%bin \x01\x44\x01\x5b\n", 10)), std::string::npos) << "TBCP quoting";
  const std::string document = zpdltest::PostScriptPart(job);
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  const size_t endProlog = document.find("%%EndSetup");
  const size_t early = document.find("%early-data\n");
  EXPECT_NE(early, std::string::npos);
  EXPECT_GT(early, endProlog);
  EXPECT_LT(early, document.find("%%Page: 1 1"));
  EXPECT_EQ(document.find("%dropped-before-page"), std::string::npos);
  EXPECT_EQ(document.find("%other-job"), std::string::npos);
  EXPECT_GT(document.find("%in-trailer\n"), document.find("%%Trailer"));
  EXPECT_NE(document.find("%%JwPassthrough: 1\n"), std::string::npos);
}

// A port that refuses every byte: the failure reaches the caller.
TEST_F(PdlZpdlJob, AnOutputThatFailsFailsTheJob) {
  struct Refusing : COutputStream {
    bool Write(const void*, size_t) override { return false; }
    bool Flush() override { return false; }
    bool Finish() override { return false; }
  } refusing;
  job->GetOutput()->EndCapture();
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&refusing));
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, true);
  (void)pdl->StartPage(1, 0);
  (void)pdl->EndPage(1, 0);
  (void)pdl->EndDoc(1);
  EXPECT_EQ(job->Flush(), 0) << "the job's flush meets the refusal";
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_NE(pdl->StartPage(1, 0), 0);
  EXPECT_NE(pdl->EndDoc(1), 0);
  job->GetOutput()->EndCapture();
}

// Pixels to samples: 32-bit as R G B from bytes 2 1 0, grey weighted 0.3 0.59 0.11, 16-bit
// pixels 5-5-5 or 5-6-5 as the state says, a crop window clipped to the bitmap, and bits shorter
// than the header says taken as no image.
TEST_F(PdlZpdlJob, ImagePixelsBecomeSamples) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1;
  h.biHeight = 1;
  h.biBitCount = 32;
  const uint8_t pixel32[4] = {10, 20, 200, 99};
  EXPECT_EQ(pdl->ConvertImage(h, pixel32, 4, false, nullptr, false), (std::vector<uint8_t>{200, 20, 10}));
  EXPECT_EQ(pdl->ConvertImage(h, pixel32, 4, true, nullptr, false),
            (std::vector<uint8_t>{(30 * 200 + 59 * 20 + 11 * 10) / 100}));
  h.biBitCount = 16;
  const uint8_t red565[4] = {0x00, 0xF8, 0, 0};
  pdl->SetPixels565(true);
  EXPECT_EQ(pdl->ConvertImage(h, red565, 4, false, nullptr, false), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(pdl->ConvertImage(h, red565, 4, true, nullptr, false), (std::vector<uint8_t>{30 * 248 / 100}))
      << "grey of a 5-6-5 pixel decodes it as 5-6-5";
  pdl->SetPixels565(false);
  const uint8_t red555[4] = {0x00, 0x7C, 0, 0};
  EXPECT_EQ(pdl->ConvertImage(h, red555, 4, false, nullptr, false), (std::vector<uint8_t>{255, 0, 0}));
  // 24-bit, 3 by 2, with a window that reaches past the bitmap's right and top edges.
  h.biBitCount = 24;
  h.biWidth = 3;
  h.biHeight = 2;
  std::vector<uint8_t> bits(2 * 12, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) std::fill_n(bits.begin() + y * 12 + x * 3, 3, static_cast<uint8_t>(10 * (y * 3 + x + 1)));
  const CPdlZpdl::ImageWindow window{1, -1, 5, 5};
  EXPECT_EQ(pdl->ConvertImage(h, bits.data(), bits.size(), true, &window, false),
            (std::vector<uint8_t>{20, 30, 50, 60}));
  EXPECT_TRUE(pdl->ConvertImage(h, bits.data(), bits.size() - 1, true, nullptr, false).empty());
  // Index rows lose their padding.
  h.biBitCount = 8;
  const uint8_t indices[8] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
  EXPECT_EQ(pdl->ConvertImage(h, indices, 8, false, nullptr, false), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// Every pixel form over a bitmap of several rows and columns of made-up pixels, each pixel read
// where its format puts it: rows in stored order or the last first, the whole bitmap or a
// window inside it, blue or red first, the mask colour of 24-bit colour images, grey or RGB.
TEST_F(PdlZpdlJob, EveryPixelFormBecomesItsSamplesRowByRow) {
  constexpr int kWidth = 5, kHeight = 3;
  const CPdlZpdl::ImageWindow window{1, 1, 3, 1};  // columns 1-3 of the picture's middle row
  struct Form {
    int bpp;
    bool is565, redFirst;
    int32_t mask;
  };
  for (const Form& f : {Form{16, false, false, -1}, Form{16, true, false, -1}, Form{24, false, false, -1},
                        Form{24, false, true, -1}, Form{24, false, false, 0x40FF20}, Form{32, false, false, 0x40FF20},
                        Form{32, false, true, -1}}) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biBitCount = static_cast<WORD>(f.bpp);
    const size_t stride = (static_cast<size_t>(kWidth) * f.bpp + 31) / 32 * 4;
    std::vector<uint8_t> bits(stride * kHeight);
    uint32_t seed = 12345u + static_cast<uint32_t>(f.bpp);
    for (uint8_t& b : bits) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
    bits[stride + 3 * 2] = 255;  // a channel at 255 keeps its value under the mask
    pdl->SetPixels565(f.is565);
    pdl->SetPixelsRedFirst(f.redFirst);
    pdl->SetMaskColor(f.mask);
    // The samples of stored row y, column x.
    auto samples = [&](int y, int x, bool grey, std::vector<uint8_t>* out) {
      const uint8_t* p = bits.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * (f.bpp / 8);
      int r, g, b;
      if (f.bpp == 16) {
        const int v = p[0] | p[1] << 8;
        r = f.is565 ? v >> 11 & 31 : v >> 10 & 31;
        g = f.is565 ? v >> 5 & 63 : v >> 5 & 31;
        b = v & 31;
        if (grey) {
          r *= 8, g *= f.is565 ? 4 : 8, b *= 8;
        } else {
          r = r * 255 / 31, g = g * 255 / (f.is565 ? 63 : 31), b = b * 255 / 31;
        }
      } else {
        r = p[f.redFirst ? 0 : 2], g = p[1], b = p[f.redFirst ? 2 : 0];
        if (f.bpp == 24 && !grey && f.mask >= 0) {
          if (r != 255) r = f.mask & 0xFF;
          if (g != 255) g = f.mask >> 8 & 0xFF;
          if (b != 255) b = f.mask >> 16 & 0xFF;
        }
      }
      if (grey) {
        out->push_back(static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100));
      } else {
        out->insert(out->end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
      }
    };
    for (const bool grey : {false, true})
      for (const bool topDown : {false, true})
        for (const bool windowed : {false, true}) {
          std::vector<uint8_t> want;
          const int firstRow = windowed ? 1 : 0, lastRow = windowed ? 1 : kHeight - 1;
          const int firstColumn = windowed ? 1 : 0, lastColumn = windowed ? 3 : kWidth - 1;
          for (int i = 0; i <= lastRow - firstRow; ++i)
            for (int x = firstColumn; x <= lastColumn; ++x)
              samples(topDown ? lastRow - i : firstRow + i, x, grey, &want);
          EXPECT_EQ(pdl->ConvertImage(h, bits.data(), bits.size(), grey, windowed ? &window : nullptr, topDown), want)
              << f.bpp << (f.is565 ? " 565" : "") << (f.redFirst ? " red first" : "") << " mask " << f.mask
              << (grey ? " grey" : " rgb") << (topDown ? " top down" : "") << (windowed ? " windowed" : "");
        }
  }
  pdl->SetPixels565(false);
  pdl->SetPixelsRedFirst(false);
  pdl->SetMaskColor(-1);
}

// Colours as the C library's "%.2f" writes their levels, grey output weighing the channels
// 0.3 0.59 0.11: every grey level and made-up colours, in both forms, with and without the
// line end.
TEST_F(PdlZpdlJob, ColoursTakeTheirLevelsWithTwoDecimals) {
  std::mt19937 random(1220);
  std::vector<COLORREF> colours;
  for (int v = 0; v < 256; ++v) colours.push_back(RGB(v, v, v));
  for (int i = 0; i < 3000; ++i) colours.push_back(RGB(random() % 256, random() % 256, random() % 256));
  for (const bool colour : {false, true}) {
    pdl->SetColourOutput(colour);
    for (const COLORREF c : colours) {
      const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      char want[80];
      if (colour)
        std::snprintf(want, sizeof want, "%.2f %.2f %.2f setrgbcolor", r / 256, g / 256, b / 256);
      else
        std::snprintf(want, sizeof want, "%.2f setgray", (0.3 * r + 0.59 * g + 0.11 * b) / 256);
      ASSERT_EQ(pdl->FormatColor(c, false), want) << std::hex << c;
      ASSERT_EQ(pdl->FormatColor(c, true), std::string(want) + "\n") << std::hex << c;
    }
  }
  pdl->SetColourOutput(false);
}

// The image data drawn by the base procset's iDP from Ghostscript's reading, sent TBCP-quoted
// and as ASCII85 text.
TEST_F(PdlZpdlJob, ImageDataRenderThroughTheProcset) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 4;
  h.biHeight = 2;
  h.biBitCount = 24;
  // First stored row black, white, black, white; the second white, white, white, black. A
  // black pixel of value 4 tests the TBCP quoting of 0x04.
  std::vector<uint8_t> bits(2 * 12, 255);
  for (int x : {0, 2}) std::fill_n(bits.begin() + x * 3, 3, uint8_t{4});
  std::fill_n(bits.begin() + 12 + 9, 3, uint8_t{0});
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII85" : "TBCP");
    Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(ascii ? 1u << 6 : 0u));
    pdl->DetectApplication(false);
    EXPECT_EQ(pdl->InAsciiMode(), ascii);
    TakeOutput();
    pdl->WriteImageData(pdl->PackImageData(h, bits.data(), bits.size(), nullptr));
    std::string data = TakeOutput();
    if (!ascii) {
      EXPECT_NE(data.find(std::string("\x01\x44", 2)), std::string::npos) << "0x04 goes quoted";
    }
    std::string plain;
    for (size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '\x01' && i + 1 < data.size()) {
        plain += static_cast<char>(data[++i] ^ 0x40);
      } else {
        plain += data[i];
      }
    }
    const std::string ps = zpdltest::ProcsetText() + "ZOZAVOZU begin <</PageSize [100 100]>> SP 10 10 translate 80 80 scale " +
                           (ascii ? "true" : "false") + " [0 1] 8 4 2 iDP\n" + plain + "\nSHOWPAGE\n";
    const std::string pgm = zpdltest::SaveTemp(ascii ? "image-a85.pgm" : "image-tbcp.pgm", "");
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps, "pgmraw", pgm, "-r72");
    ASSERT_EQ(gs.code, 0) << gs.out;
    zpdltest::Gray page;
    ASSERT_TRUE(zpdltest::ReadPgm(pgm, &page));
    EXPECT_LT(page.At(20, 100 - 70), 10);
    EXPECT_EQ(page.At(40, 100 - 70), 255);
    EXPECT_LT(page.At(80, 100 - 30), 10);
    EXPECT_EQ(page.At(20, 100 - 30), 255);
  }
}

// The output-bin texts by bin code; every text runs in Ghostscript inside the feature guard
// (the device's statusdict operators are missing there, and the guard swallows that).
TEST_F(PdlZpdlJob, OutputBinTexts) {
  struct Case {
    int bin;
    const char* text;
  };
  const Case cases[] = {
      {36, "4 & /setoutputtray g e [2] & /setmailboxstacker g e\n<< /OutputFaceUp t >> SP\n"},
      {4, "3 & /setoutputtray g e\n<< /OutputFaceUp f >> SP\n"},
      {1, "0 & /setoutputtray g e\n"},
      {47, "[] & /setmailboxstacker g e\n"},
      {52, "7 statusdict /setoutputtray get exec\n<< /OutputFaceUp true >> setpagedevice\n"},
      {66, "6 statusdict /setoutputtray get exec\n<< /OutputFaceUp false >> setpagedevice\n"},
      {99, "%%PSGetPSValue OutputBin JACKPOT!!! 99\n"},
  };
  std::string features;
  for (const Case& c : cases) {
    const std::string text = pdl->TrayFeatureText(c.bin);
    ASSERT_EQ(text.rfind("%%FinisherID: ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.text) << c.bin;
    features += "BF{\n" + text + "}EF\n";
  }
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(zpdltest::ProcsetText() + "ZOZAVOZU begin\n" + features + "count ==\n");
  EXPECT_EQ(gs.code, 0) << gs.out;
  EXPECT_EQ(gs.out, "0\n");
}

TEST(PdlZpdlShapes, RectanglePaths) {
  struct Case {
    uint32_t flags;
    std::vector<POINTL> points;
    bool rectangle;
  };
  const uint32_t closed = kPathBlockCloseFigure | kPathBlockLast;
  const Case cases[] = {
      {closed, {{0, 0}, {0, 10}, {20, 10}, {20, 0}}, true},
      {closed, {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, true},
      {closed, {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {1, 0}}, false},
      {closed, {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false},
      {kPathBlockCloseFigure, {{0, 0}, {0, 10}, {20, 10}, {20, 0}}, false},
      {kPathBlockLast, {{0, 0}, {0, 10}, {20, 10}, {20, 0}}, false},
      {closed, {{0, 0}, {0, 10}, {20, 10}}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data(8 + c.points.size() * sizeof(POINTL));
    const uint32_t head[2] = {c.flags, static_cast<uint32_t>(c.points.size())};
    std::memcpy(data.data(), head, sizeof head);
    std::memcpy(data.data() + 8, c.points.data(), c.points.size() * sizeof(POINTL));
    EXPECT_EQ(CPdlZpdl::IsRectanglePath(data.data(), data.size()), c.rectangle) << c.points.size();
  }
  EXPECT_FALSE(CPdlZpdl::IsRectanglePath(nullptr, 0));
  EXPECT_EQ(CPdlZpdl::PointValue(10), 10.05f);
  EXPECT_EQ(CPdlZpdl::PointValue(11), 11.0f);
}

// The built module file installed by the printer's module manager: the record it writes,
// the objects it answers once loaded from the record's file name, and its removal.
TEST_F(PdlZpdlJob, TheBuiltModuleInstallsThroughTheModuleManager) {
  const std::string hostDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZPSQX64.dll", hostDir + "VZPSQX64.dll");
  const WCHAR* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPSQX64.dll";
  WriteRecords({{"PDL", 1, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7}});
  CModuleMgr manager(u"Office");
  DWORD off = 0, on = 1;
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(manager.InstallModule(path, 0), 1u) << "plug-in support off";
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, sizeof on));
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  ModuleEntryRecord record{};
  EXPECT_FALSE(manager.GetModuleRecord("PDL3", &record)) << "the second install rewrites PDL2";
  ASSERT_TRUE(manager.GetModuleRecord("PDL2", &record));
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZPSQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CPdlZpdl");
  EXPECT_STREQ(record.szUIFile, "VZPSQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CPdlZpdlControlSet");
  EXPECT_EQ(record.dwKind, 1212u);
  EXPECT_EQ(record.dwFlags, 0x303u);
  EXPECT_NE(record.qwFileVersion, 0u);
  EXPECT_EQ(Data()->FindPdlModuleNumber(kPdlZpdl), 2u) << "the printer's ZPDL module is this record";

  const std::u16string fromRecord = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" +
                                    std::u16string(record.szRenderFile, record.szRenderFile + 12);
  HMODULE module = LoadLibraryW(fromRecord.c_str());
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* object = static_cast<CApiPDL*>(getClass("cpdlzpdl", kModuleHostVersion));
  ASSERT_NE(object, nullptr);
  object->Attach(job);
  TakeOutput();
  Sheet(true, true);
  EXPECT_EQ(object->StartDoc(1), 0);
  EXPECT_EQ(object->StartPage(1, 0), 0);
  EXPECT_EQ(object->EndPage(1, 0), 0);
  EXPECT_EQ(object->EndDoc(1), 0);
  delete object;
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  std::vector<zpdltest::Gray> rendered;
  Render(document, &rendered);
  EXPECT_EQ(rendered.size(), 1u);

  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CPdlZpdlControlSet", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  delete collection;
  auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", kModuleHostVersion));
  EXPECT_NE(dialog, nullptr) << "the option dialog";
  delete dialog;
  EXPECT_EQ(getClass("CPdlZpdl", 13), nullptr);
  FreeLibrary(module);

  EXPECT_EQ(manager.UninstallModule(path, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("PDL2", &record));
}

TEST_F(PdlZpdlJob, TheControlSetSetsTheCapabilitiesOnlyForItsOwnRecord) {
  WriteRecords({{"PDL", 1, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7},
                {"PDL", 2, "VZPSQX64.dll", "CPdlZpdl", ModuleActive | ModuleRequired | kPdlZpdl}});
  struct Case {
    uint8_t language;
    int index;
    bool option;
    uint32_t capabilities;
  };
  for (const Case& c : {Case{kPdlZpdl, 2, true, 0x3Fu}, Case{kPdlZpdl, 2, false, 0x1u},
                        Case{kPdlZpdl, 1, true, 0xFFFFFFFFu}, Case{7, 2, true, 0xFFFFFFFFu}}) {
    WriteField(SetupValues(), SetupField::PdlId, c.language);
    WriteField(SetupValues(), SetupField::ZpdlOptions,
               static_cast<uint16_t>(c.option ? ZpdlOption::ZpdlOutput.mask : 0));
    WriteField(SetupValues(), SetupField::PdlCapabilities, 0xFFFFFFFFu);
    CPdlZpdlControlSet collection;
    collection.SetModuleIndex(c.index);
    collection.SetPdlCapabilities(Data());
    EXPECT_EQ(ReadField(SetupValues(), SetupField::PdlCapabilities), c.capabilities)
        << int{c.language} << " " << c.index;
  }
}

}  // namespace
