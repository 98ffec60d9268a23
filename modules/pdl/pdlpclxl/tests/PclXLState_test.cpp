// The graphics-state cache: the bytes of every state operator, the change test of each, no
// redundant operator over a page of mixed drawing (counted by the reader's own replay of the
// state), and no state change lost (sequences rendered by the reader).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "CaptureOutput.h"
#include "PclXLPrinter.h"
#include "PclXLReader.h"

namespace pclxltest {
namespace {

class StateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Attach(&out);
    p.WriteBeginSession(0, 600, 600, 3);
    p.WriteOpenDataSource(0, 1);
    p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
    out.Clear();
  }
  std::string Take() {
    std::string b = ToHex(out.bytes);
    out.Clear();
    return b;
  }
  CaptureOutput out;
  CPclXLPrinter p;
};

TEST_F(StateFixture, OperatorBytes) {
  uint16_t dash[2] = {10, 300};
  uint8_t modes[2] = {0, 1};
  uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
  struct {
    const char* name;
    std::function<void()> write;
    const char* bytes;
  } cases[] = {
      {"colour space", [&] { p.WriteSetColorSpace(2); }, "C0 02 F8 03 6A"},
      {"colour space with palette", [&] { p.WriteSetColorSpacePalette(2, 6, palette); },
       "C0 02 F8 03 C0 02 F8 02 C8 C1 06 00 00 00 00 FF FF FF F8 06 6A"},
      {"brush grey", [&] { p.WriteSetBrushGray(0); }, "C0 00 F8 09 63"},
      {"brush RGB", [&] { p.WriteSetBrushRGB(255, 0, 0); }, "C8 C1 03 00 FF 00 00 F8 0B 63"},
      {"null brush", [&] { p.WriteSetNullBrush(); }, "C0 00 F8 04 63"},
      {"brush pattern of an unknown key: id -1", [&] { p.WriteSetBrushPattern(9, 1, 2, 16, 16); },
       "C3 FF FF F8 08 D3 01 00 02 00 F8 0C D1 10 00 10 00 F8 0D 63"},
      {"pen grey", [&] { p.WriteSetPenGray(7); }, "C0 07 F8 09 79"},
      {"pen RGB", [&] { p.WriteSetPenRGB(1, 2, 3); }, "C8 C1 03 00 01 02 03 F8 0B 79"},
      {"null pen", [&] { p.WriteSetNullPen(); }, "C0 00 F8 05 79"},
      {"ROP", [&] { p.WriteSetROP(204); }, "C0 CC F8 2C 7B"},
      {"paint transfer", [&] { p.WriteSetPaintTxMode(1); }, "C0 01 F8 2D 78"},
      {"source transfer", [&] { p.WriteSetSourceTxMode(1); }, "C0 01 F8 2D 7C"},
      {"fill mode", [&] { p.WriteSetFillMode(1); }, "C0 01 F8 46 6E"},
      {"clip mode", [&] { p.WriteSetClipMode(1); }, "C0 01 F8 54 7F"},
      {"line cap", [&] { p.WriteSetLineCap(1); }, "C0 01 F8 47 71"},
      {"line join", [&] { p.WriteSetLineJoin(2); }, "C0 02 F8 48 72"},
      {"miter limit", [&] { p.WriteSetMiterLimit(300); }, "C1 2C 01 F8 49 73"},
      {"pen width", [&] { p.WriteSetPenWidth(5); }, "C1 05 00 F8 4B 7A"},
      {"line dash", [&] { p.WriteSetLineDash(2, dash, 4); }, "C9 C1 02 00 0A 00 2C 01 F8 4A C1 04 00 F8 43 70"},
      {"solid line", [&] { p.WriteSetLineDash(0, nullptr, 0); }, "C0 00 F8 4E 70"},
      {"character angle", [&] { p.WriteSetCharAngle(90.0f); }, "C5 00 00 B4 42 F8 A1 64"},
      {"character scale", [&] { p.WriteSetCharScale(2.0f, 1.0f); }, "D5 00 00 00 40 00 00 80 3F F8 A4 65"},
      {"character shear", [&] { p.WriteSetCharShear(0.5f, 0.0f); }, "D5 00 00 00 3F 00 00 00 00 F8 A5 66"},
      {"character bold", [&] { p.WriteSetCharBoldValue(0.25f); }, "C5 00 00 80 3E F8 B1 7D"},
      {"character attributes", [&] { p.WriteSetCharAttributes(1); }, "C0 01 F8 AD 56"},
      {"character sub-mode", [&] { p.WriteSetCharSubMode(2, modes); }, "C8 C1 02 00 00 01 F8 AC 81"},
      {"cursor", [&] { p.WriteSetCursor(-1, 2); }, "D3 FF FF 02 00 F8 4C 6B"},
      {"relative cursor", [&] { p.WriteSetCursorRel(3, 4); }, "D3 03 00 04 00 F8 4C 6C"},
      {"clip rectangle", [&] { p.WriteSetClipRectangle(0, 1, 2, 3, 4); }, "C0 00 F8 53 E3 01 00 02 00 03 00 04 00 F8 42 68"},
      {"clip to page", [&] { p.WriteSetClipToPage(); }, "69"},
      {"clip replace", [&] { p.WriteSetClipReplace(7, 0); }, "C0 00 F8 53 62"},
      {"clip intersect", [&] { p.WriteSetClipIntersect(7, 1); }, "C0 01 F8 53 67"},
      {"path to clip", [&] { p.WriteSetPathToClip(); }, "80"},
  };
  for (auto& c : cases) {
    c.write();
    EXPECT_EQ(Take(), ToHex(Hex(c.bytes))) << c.name;
  }
}

// Each sequence of calls right after BeginPage, with the bytes it must write in total.
TEST_F(StateFixture, ChangeTests) {
  uint16_t dash33[33];
  for (auto& d : dash33) d = 3;
  uint8_t palette48[48] = {};
  uint8_t palette6[6] = {};
  struct {
    const char* name;
    std::function<void()> calls;
    const char* bytes;
  } cases[] = {
      {"page defaults write nothing",
       [&] {
         p.WriteSetROP(252), p.WriteSetPenWidth(1), p.WriteSetMiterLimit(10), p.WriteSetLineCap(0);
         p.WriteSetLineJoin(0), p.WriteSetFillMode(0), p.WriteSetClipMode(0), p.WriteSetCharAngle(0);
         p.WriteSetCharScale(1, 1), p.WriteSetCharShear(0, 0), p.WriteSetCharBoldValue(0);
         p.WriteSetPaintTxMode(0), p.WriteSetSourceTxMode(0), p.WriteSetCharAttributes(0);
         p.WriteSetLineDash(0, nullptr, 0), p.WriteSetClipToPage();
       },
       ""},
      {"colour space, brush and pen are always sent first on a page",
       [&] { p.WriteSetColorSpace(1), p.WriteSetBrushGray(0), p.WriteSetPenGray(0); },
       "C0 01 F8 03 6A C0 00 F8 09 63 C0 00 F8 09 79"},
      {"a repeated RGB brush is sent once", [&] { p.WriteSetBrushRGB(255, 0, 0), p.WriteSetBrushRGB(255, 0, 0); },
       "C8 C1 03 00 FF 00 00 F8 0B 63"},
      {"fill mode twice is sent once", [&] { p.WriteSetFillMode(1), p.WriteSetFillMode(1); }, "C0 01 F8 46 6E"},
      {"the unset marker only unsets", [&] { p.WriteSetFillMode(2), p.WriteSetFillMode(1); }, "C0 01 F8 46 6E"},
      {"line cap 4 unsets, so cap 0 is sent", [&] { p.WriteSetLineCap(4), p.WriteSetLineCap(0); }, "C0 00 F8 47 71"},
      {"null brush twice is sent once; a grey between sends it again",
       [&] { p.WriteSetNullBrush(), p.WriteSetNullBrush(), p.WriteSetBrushGray(0), p.WriteSetNullBrush(); },
       "C0 00 F8 04 63 C0 00 F8 09 63 C0 00 F8 04 63"},
      {"brush and pen are apart", [&] { p.WriteSetBrushGray(9), p.WriteSetPenGray(9); }, "C0 09 F8 09 63 C0 09 F8 09 79"},
      {"angle back to 0 is sent, and the shear after it",
       [&] { p.WriteSetCharAngle(30), p.WriteSetCharAngle(0), p.WriteSetCharShear(0, 0); },
       "C5 00 00 F0 41 F8 A1 64 C5 00 00 00 00 F8 A1 64 D5 00 00 00 00 00 00 00 00 F8 A5 66"},
      {"an angle after a shear is sent although unchanged",
       [&] { p.WriteSetCharShear(1, 0), p.WriteSetCharAngle(0); },
       "D5 00 00 80 3F 00 00 00 00 F8 A5 66 C5 00 00 00 00 F8 A1 64"},
      {"cursor twice is sent once; after NewPath again",
       [&] { p.WriteSetCursor(100, 200), p.WriteSetCursor(100, 200), p.WriteNewPath(), p.WriteSetCursor(100, 200); },
       "D3 64 00 C8 00 F8 4C 6B 85 D3 64 00 C8 00 F8 4C 6B"},
      {"clip rectangle twice is sent once; to the page and back sends it again",
       [&] {
         p.WriteSetClipRectangle(0, 1, 2, 3, 4), p.WriteSetClipRectangle(0, 1, 2, 3, 4);
         p.WriteSetClipToPage(), p.WriteSetClipToPage(), p.WriteSetClipRectangle(0, 1, 2, 3, 4);
       },
       "C0 00 F8 53 E3 01 00 02 00 03 00 04 00 F8 42 68 69 C0 00 F8 53 E3 01 00 02 00 03 00 04 00 F8 42 68"},
      {"a clip path is always sent", [&] { p.WriteSetClipReplace(5, 0), p.WriteSetClipReplace(5, 0); },
       "C0 00 F8 53 62 C0 00 F8 53 62"},
      {"an unsupported palette writes nothing", [&] { EXPECT_EQ(p.WriteSetColorSpacePalette(1, 6, palette6), 0); }, ""},
      {"an equal palette is sent once; a plain colour space after it is sent",
       [&] {
         p.WriteSetColorSpacePalette(2, 48, palette48), p.WriteSetColorSpacePalette(2, 48, palette48);
         p.WriteSetColorSpace(2);
       },
       nullptr},
      {"a dash of 33 values is sent every time", [&] { p.WriteSetLineDash(33, dash33, 0), p.WriteSetLineDash(33, dash33, 0); },
       nullptr},
  };
  for (auto& c : cases) {
    SetUp();
    c.calls();
    std::string got = Take();
    if (c.bytes) {
      EXPECT_EQ(got, ToHex(Hex(c.bytes))) << c.name;
    }
  }
  // The palette case: one SetColorSpace with the palette, one without.
  SetUp();
  p.WriteSetColorSpacePalette(2, 48, palette48);
  p.WriteSetColorSpacePalette(2, 48, palette48);
  p.WriteSetColorSpace(2);
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_TRUE(ops[0].Find(6));
  EXPECT_FALSE(ops[1].Find(6));
  // The dash case: two SetLineDash.
  SetUp();
  p.WriteSetLineDash(33, dash33, 0);
  p.WriteSetLineDash(33, dash33, 0);
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  EXPECT_EQ(ops.size(), 2u);
  // A negative clip key never matches.
  p.WriteSetClipReplace(-1, 0);
  EXPECT_EQ(p.IsClipPathSet(-1), 1);
  p.WriteSetClipReplace(3, 0);
  EXPECT_EQ(p.IsClipPathSet(3), 2);
  EXPECT_TRUE(p.IsPathClip());
  p.WriteSetClipRectangle(0, 0, 0, 9, 9);
  EXPECT_EQ(p.IsClipPathSet(3), 1);
}

// A page of mixed drawing whose code asks for every setting before every drawing, as the
// generator does: the reader's replay of the state finds no redundant operator, while the
// writer was asked far more often than it wrote.
std::string MixedPage(CPclXLPrinter& p, CaptureOutput& out, int* asked) {
  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  for (int page = 0; page < 2; ++page) {
    p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
    for (int i = 0; i < 60; ++i) {
      auto v = static_cast<int16_t>(i * 70);
      p.WriteSetColorSpace(i % 20 < 10 ? 1 : 2);
      p.WriteSetROP(i % 7 == 0 ? 204 : 252);
      p.WriteSetFillMode(i % 9 == 0 ? 1 : 0);
      p.WriteSetClipMode(0);
      if (i % 20 < 10) {
        p.WriteSetBrushGray(static_cast<uint8_t>((i / 3) * 20));
        p.WriteSetPenGray(0);
      } else {
        p.WriteSetBrushRGB(static_cast<uint8_t>(i * 10), 0, 0);
        p.WriteSetPenRGB(0, 0, 255);
      }
      p.WriteSetPenWidth(static_cast<uint16_t>(1 + i / 15));
      p.WriteSetLineCap(i % 11 == 0 ? 1 : 0);
      p.WriteSetLineJoin(0);
      p.WriteSetMiterLimit(10);
      uint16_t dash[2] = {20, 10};
      p.WriteSetLineDash(i % 13 == 0 ? 2 : 0, dash, 0);
      if (i % 10 == 0) p.WriteSetClipRectangle(0, 0, 0, 4000, static_cast<int16_t>(3000 + i));
      if (i % 25 == 0) p.WriteSetClipToPage();
      p.WriteSetPaintTxMode(0);
      p.WriteSetSourceTxMode(0);
      p.WriteNewPath();
      if (i % 3 == 0) {
        p.WriteRectangle(v, v, static_cast<int16_t>(v + 200), static_cast<int16_t>(v + 100));
      } else if (i % 3 == 1) {
        p.WriteSetCursor(v, 300);
        int16_t pts[6] = {static_cast<int16_t>(v + 50), 350, static_cast<int16_t>(v + 100), 300,
                          static_cast<int16_t>(v + 20), 250};
        p.WriteLinePathPoints(3, pts);
        p.WriteCloseSubPath();
        p.WritePaintPath();
      } else {
        p.WriteEllipsePath(v, 500, static_cast<int16_t>(v + 150), 600);
        p.WritePaintPath();
      }
      *asked += 16;
    }
    p.WriteEndPage(1);
  }
  p.WriteCloseDataSource();
  p.WriteEndSession();
  return out.bytes;
}

TEST(PclXLStateCache, NoRedundantOperatorOverAPageOfMixedDrawing) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  int asked = 0;
  std::string bytes = MixedPage(p, out, &asked);
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(bytes, &ops), "");
  ASSERT_EQ(pxlread::CheckStream(ops), "");
  pxlread::StateCount count = pxlread::CountRedundantState(ops);
  EXPECT_TRUE(count.redundant.empty()) << count.redundant.front();
  EXPECT_GT(count.stateOperators, 40);
  EXPECT_LT(count.stateOperators * 4, asked);  // the cache keeps most requests out of the stream
  std::vector<pxlread::Page> pages;
  EXPECT_EQ(pxlread::Render(ops, 60, &pages), "");
  ASSERT_EQ(pages.size(), 2u);
  // PCLXL_PNG_DIR=folder keeps the rendered pages for a look.
  if (const char* dir = std::getenv("PCLXL_PNG_DIR")) {
    EXPECT_TRUE(pxlread::SavePng(pages[0], std::string(dir) + "/mixed-page.png"));
  }
}

// The reader's replay does see a redundant operator when one is there.
TEST(PclXLStateCache, TheReplayCountsARedundantOperator) {
  std::string stream = Hex("C0 00 F8 86 D1 58 02 58 02 F8 89 41 C0 00 F8 88 C0 01 F8 82 48 "
                           "C0 00 F8 28 C0 00 F8 25 C0 00 F8 34 43 C0 01 F8 46 6E C0 01 F8 46 6E C0 FC F8 2C 7B 44 49 42");
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(stream, &ops), "");
  pxlread::StateCount count = pxlread::CountRedundantState(ops);
  ASSERT_EQ(count.redundant.size(), 2u);
  EXPECT_EQ(count.redundant[0], "op #4 SetFillMode");
  EXPECT_EQ(count.redundant[1], "op #5 SetROP");
}

// Sequences of state changes, each drawn and rendered: a change the cache lost shows as a
// wrong colour or a missing mark.
TEST(PclXLStateCache, NoStateChangeIsLost) {
  constexpr double kDpi = 60;  // 10 user units a pixel at 600 units an inch
  struct Probe {
    int x, y;  // user units
    int gray;  // expected grey, within 8
  };
  struct Sequence {
    const char* name;
    std::function<void(CPclXLPrinter&)> draw;
    std::vector<Probe> probes;
  };
  auto rect = [](CPclXLPrinter& p, int x, int y) {
    p.WriteNewPath();
    p.WriteRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 300),
                     static_cast<int16_t>(y + 300));
  };
  const std::vector<Sequence> sequences = {
      {"grey, other grey, first grey again",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen();
         p.WriteSetBrushGray(0), rect(p, 0, 0), p.WriteSetBrushGray(128), rect(p, 400, 0);
         p.WriteSetBrushGray(0), rect(p, 800, 0);
       },
       {{150, 150, 0}, {550, 150, 128}, {950, 150, 0}}},
      {"null brush between fills",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(0), rect(p, 0, 0);
         p.WriteSetNullBrush(), rect(p, 400, 0), p.WriteSetBrushGray(0), rect(p, 800, 0);
       },
       {{150, 150, 0}, {550, 150, 255}, {950, 150, 0}}},
      {"grey to RGB and back",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(60), rect(p, 0, 0);
         p.WriteSetColorSpace(2), p.WriteSetNullPen(), p.WriteSetBrushRGB(255, 255, 255), rect(p, 400, 0);
         p.WriteSetColorSpace(1), p.WriteSetBrushGray(60), rect(p, 800, 0);
       },
       {{150, 150, 60}, {550, 150, 255}, {950, 150, 60}}},
      {"clip rectangle, then the page again",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(0);
         p.WriteSetClipRectangle(0, 0, 0, 300, 300), rect(p, 400, 0);
         p.WriteSetClipToPage(), rect(p, 800, 0);
       },
       {{550, 150, 255}, {950, 150, 0}}},
      {"one clip rectangle, then another",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(0);
         p.WriteSetClipRectangle(0, 0, 0, 300, 300), p.WriteSetClipRectangle(0, 400, 0, 700, 300);
         rect(p, 0, 0), rect(p, 400, 0);
       },
       {{150, 150, 255}, {550, 150, 0}}},
      {"even-odd fill and back to non-zero",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(0);
         for (int mode : {1, 0}) {
           int x = mode ? 0 : 800;
           p.WriteSetFillMode(static_cast<uint8_t>(mode));
           p.WriteNewPath();
           p.WriteRectanglePath(static_cast<int16_t>(x), 0, static_cast<int16_t>(x + 600), 600);
           p.WriteRectanglePath(static_cast<int16_t>(x + 200), 200, static_cast<int16_t>(x + 400), 400);
           p.WritePaintPath();
         }
       },
       {{100, 100, 0}, {300, 300, 255}, {900, 100, 0}, {1100, 300, 0}}},
      {"pen width grows, then shrinks",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullBrush(), p.WriteSetPenGray(0);
         int widths[3] = {10, 120, 10};
         for (int i = 0; i < 3; ++i) {
           p.WriteSetPenWidth(static_cast<uint16_t>(widths[i]));
           p.WriteNewPath();
           p.WriteSetCursor(static_cast<int16_t>(i * 400), 300);
           int16_t end[2] = {static_cast<int16_t>(i * 400 + 300), 300};
           p.WriteLinePathPoints(1, end);
           p.WritePaintPath();
         }
       },
       {{150, 300, 0}, {150, 350, 255}, {550, 350, 0}, {950, 300, 0}, {950, 350, 255}}},
      {"ROP that paints black, then the default",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(200);
         p.WriteSetROP(0), rect(p, 0, 0), p.WriteSetROP(252), rect(p, 400, 0);
       },
       {{150, 150, 0}, {550, 150, 200}}},
      {"a new page starts from the defaults again",
       [&](CPclXLPrinter& p) {
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(128), rect(p, 0, 0);
         p.WriteEndPage(1);
         p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
         p.WriteSetColorSpace(1), p.WriteSetNullPen(), p.WriteSetBrushGray(128), rect(p, 0, 0);
       },
       {{150, 150, 128}}},
  };
  for (const Sequence& s : sequences) {
    CaptureOutput out;
    CPclXLPrinter p;
    p.Attach(&out);
    p.WriteBeginSession(0, 600, 600, 3);
    p.WriteOpenDataSource(0, 1);
    p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
    s.draw(p);
    p.WriteEndPage(1);
    p.WriteCloseDataSource();
    p.WriteEndSession();
    std::vector<pxlread::Operator> ops;
    ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "") << s.name;
    ASSERT_EQ(pxlread::CheckStream(ops), "") << s.name;
    EXPECT_TRUE(pxlread::CountRedundantState(ops).redundant.empty()) << s.name;
    std::vector<pxlread::Page> pages;
    ASSERT_EQ(pxlread::Render(ops, kDpi, &pages), "") << s.name;
    const pxlread::Page& page = pages.back();
    for (const Probe& probe : s.probes) {
      auto x = static_cast<uint32_t>(probe.x * kDpi / 600), y = static_cast<uint32_t>(probe.y * kDpi / 600);
      EXPECT_NEAR(page.Gray(x, y), probe.gray, 8) << s.name << " at " << probe.x << "," << probe.y;
    }
  }
}

}  // namespace
}  // namespace pclxltest
