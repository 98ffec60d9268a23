// The HP-GL/2 side of the writer: the ";" rule and the joining of PE commands, the PE number
// encoding read back by the reader over a table of values, pen and polygon bookkeeping, and
// every command's bytes with its cache.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "StreamFixture.h"

namespace {

using pcl5etest::Esc;
using pcl5etest::Show;
using S = CPcl5eStream;

// Each test drives the one printer and compares only HP-GL/2 bytes. Pen position and cached values
// survive from one Hpgl() call to the next inside a test, so the order of the blocks matters: an
// expected string often depends on where the block before it left the pen.
class Pcl5eHpgl : public pcl5etest::StreamTest {
 protected:
  // The HP-GL/2 part of a fragment: the bytes between ESC%1B and ESC%1A.
  std::string Hpgl() {
    // Collects the output since the last collection, so a second call in the same test returns
    // only the newer commands.
    const std::string bytes = Finished();
    const std::string enter = Esc("~%1B"), leave = Esc("~%1A");
    // The first enter and the last leave are taken, so PCL before the switch, such as a cursor
    // move, drops out of the comparison, while an unexpected switch in the middle stays in the
    // result and fails it.
    const size_t a = bytes.find(enter), b = bytes.rfind(leave);
    // The marker text matches no expected string, so a fragment without HP-GL/2 fails with its
    // real bytes in the message.
    if (a == std::string::npos || b == std::string::npos) return "(not HP-GL/2) " + Show(bytes);
    // The reader gets the whole fragment with both switches, because the cut-out part alone would
    // not tell it that HP-GL/2 is active.
    Read(bytes);
    return bytes.substr(a + enter.size(), b - a - enter.size());
  }
};

// The sign moves into the lowest bit: n becomes 2n, or 2|n|+1 when negative. The result goes out
// in base 64, lowest digit first, with 63 added to each digit but the last and 191 to the last,
// which marks the end of the number.
TEST_F(Pcl5eHpgl, EncodedNumbers) {
  struct N {
    int64_t value;
    std::string bytes;
  };
  // 31 is the largest value in one byte: 62 + 191 = 0xFD. 32 becomes 64, digits 0 and 1, hence
  // 0x3F 0xC0. -100 becomes 201 = 3 * 64 + 9, hence 9 + 63 = 0x48 and 3 + 191 = 0xC2.
  for (const N& n : {N{0, "\xBF"}, N{1, "\xC1"}, N{-1, "\xC2"}, N{31, "\xFD"}, N{32, "\x3F\xC0"}, N{100, "\x47\xC2"},
                     N{-100, "\x48\xC2"}, N{1000, "\x4F\xDE"}}) {
    printer.WriteEncodedNumber(n.value);
    EXPECT_EQ(Show(Taken()), Show(n.bytes)) << n.value;
  }
}

// Points of every size, negative, zero and the largest, written and read back to the same
// coordinates.
TEST_F(Pcl5eHpgl, PolylineEncodingReadsBackToTheSamePoints) {
  // The values sit around the places where the encoding gains a digit and at the ends of the
  // 32-bit range. Their order matters too, because what gets encoded after the first point is the
  // difference between neighbours.
  const std::vector<int32_t> values = {0,    1,      -1,      31,     32,         -32,        63,         64,
                                       -64, 100,    -100,    1000,   -1000,      4095,       4096,       -4096,
                                       65535, -65536, 1 << 20, -(1 << 20), INT32_MAX, INT32_MIN + 1, INT32_MIN,
                                       123456789};
  std::vector<int32_t> points;
  for (size_t i = 0; i < values.size(); ++i) {
    points.push_back(values[i]);
    // 7 shares no factor with the 24 values, so y also runs through every value once, in another
    // order than x. The first point comes out as (0, 31); with a negative coordinate there,
    // PenDown would have to start with an absolute point and the checks below would fail.
    points.push_back(values[(i * 7 + 3) % values.size()]);
  }
  const uint32_t count = static_cast<uint32_t>(points.size() / 2);
  printer.PenUp(1, points.data());  // pen position unset: absolute first point
  printer.PenDown(count - 1, points.data() + 2);
  const std::string bytes = Finished();
  std::vector<p5read::Item> items = Read(bytes);
  // Stops the test here on a wrong count, since items[1] is read next. One PE also shows that
  // PenDown continued the command PenUp had opened.
  ASSERT_EQ(items.size(), 3u) << "ESC%1B, one PE, ESC%1A";
  ASSERT_EQ(items[1].mnemonic, "PE");
  const std::vector<p5read::Item::PePoint>& read = items[1].points;
  ASSERT_EQ(read.size(), count);
  // Sums are kept in 64 bits because a single step can exceed 32: from INT32_MAX to INT32_MIN + 1
  // is -4294967294.
  int64_t x = 0, y = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (read[i].absolute) {
      x = read[i].x;
      y = read[i].y;
    } else {
      x += read[i].x;
      y += read[i].y;
    }
    EXPECT_EQ(x, points[2 * i]) << i;
    EXPECT_EQ(y, points[2 * i + 1]) << i;
    EXPECT_EQ(read[i].penUp, i == 0) << i;
    EXPECT_EQ(read[i].absolute, i == 0) << i;
  }
  EXPECT_EQ(printer.GetSlot(S::kPenX), points[2 * (count - 1)]);
}

TEST_F(Pcl5eHpgl, MnemonicRuleAndPenState) {
  const int32_t p10_20[2] = {10, 20};
  // "<" lifts the pen and "=" makes the point absolute; 10 and 20 follow as 20 + 191 = 0xD3 and 40
  // + 191 = 0xE7.
  printer.PlotAbsolute(1, p10_20);
  EXPECT_EQ(Show(Hpgl()), Show("PE<=\xD3\xE7;")) << "pen position unset, pen up after entering";

  // A parameterless PD is closed by ";" before the next mnemonic; two PenDown calls with
  // points make one PE; a following LT is preceded by ";".
  const int32_t a[4] = {0, 0, 10, 0};
  const int32_t b[2] = {10, 10};
  // The move from (10, 20) to (0, 0) is (-10, -20), encoded as 21 + 191 = 0xD4 and 41 + 191 =
  // 0xE8. The pen-down points are (0, 0), (10, 0) and (0, 10) as steps, and need no flag.
  printer.PlotAbsolute(1, a);
  printer.PenDown(0, nullptr);
  printer.PenDown(2, a);
  printer.PenDown(1, b);
  printer.SetLineType(2, 4, 0);
  EXPECT_EQ(Show(Hpgl()), Show("PE<\xD4\xE8;PD;PE\xBF\xBF\xD3\xBF\xBF\xD3;LT2;")) << "relative to (10, 20)";

  // A negative pen position forces an absolute first point.
  const int32_t neg[2] = {-5, 7};
  const int32_t c[2] = {3, 3};
  // From (10, 10) the step is (-15, -3), still relative. It leaves the pen at x = -5, so the next
  // point carries "=" and its own coordinates, inside the same PE.
  printer.PlotAbsolute(1, neg);
  printer.PlotAbsolute(1, c);
  EXPECT_EQ(Show(Hpgl()), Show("PE<\xDE\xC6<=\xC5\xC5;"));

  // PenUp without points ends a down pen with a zero pen-up move.
  printer.PenDown(0, nullptr);
  printer.PenUp(0, nullptr);
  // The pen is already up, so this second call adds no bytes.
  printer.PenUp(0, nullptr);
  EXPECT_EQ(Show(Hpgl()), Show("PD;PE<\xBF\xBF;"));

  // Parameters end a command without ";" when the next mnemonic follows.
  printer.SelectPen(2);
  printer.FillRectangleRelative(10, -20);
  printer.EdgePolygon();
  printer.Circle(50);
  EXPECT_EQ(Show(Hpgl()), Show("SP2RR10,-20EP;CI50;"));

  // Relative plotting keeps the known pen position.
  printer.SetCursor(100, 100);
  const int32_t d[4] = {5, 5, -10, 0};
  printer.PlotRelative(0, nullptr);
  printer.PlotRelative(2, d);
  EXPECT_EQ(printer.GetSlot(S::kPenX), 95);
  EXPECT_EQ(printer.GetSlot(S::kPenY), 105);
  printer.PlotAbsolute(0, nullptr);
  EXPECT_EQ(Show(Hpgl()), Show("PR;PE<\xC9\xC9<\xD4\xBF;PA;"));
}

TEST_F(Pcl5eHpgl, PolygonMode) {
  const int32_t start[2] = {100, 100};
  printer.PlotAbsolute(1, start);
  printer.SetPolygonMode(0);
  const int32_t square[6] = {200, 100, 200, 200, 100, 200};
  printer.PenDown(3, square);
  // Closing the subpolygon returns the pen to (100, 100), so the next move must be encoded from
  // there and not from the last corner (100, 200).
  printer.SetPolygonMode(1);
  EXPECT_EQ(printer.GetSlot(S::kPenX), 100) << "back to the subpolygon's first point";
  EXPECT_EQ(printer.GetSlot(S::kPenY), 100);
  const int32_t second[2] = {300, 300};
  // The first point after the close starts a new subpolygon and becomes its remembered start. The
  // step (200, 200) encodes as 400 = 6 * 64 + 16, giving "O" (16 + 63) and 0xC5 (6 + 191) for each
  // axis.
  printer.PenUp(1, second);
  EXPECT_EQ(printer.GetSlot(S::kSubpolygonX), 300);
  printer.SetPolygonMode(2);
  EXPECT_EQ(printer.GetSlot(S::kPenDown), 0) << "the pen state from before the polygon";
  // A mode above 2 is refused with 0 and writes nothing: PM2 and FP0 stand next to each other
  // below.
  EXPECT_EQ(printer.SetPolygonMode(3), 0);
  printer.FillPolygon(0);
  const std::string hpgl = Hpgl();
  // The last 18 bytes run from PM1 to the end; the square before it is left out of the comparison.
  EXPECT_EQ(Show(hpgl.substr(hpgl.size() - 18)), Show("PM1PE<O\xC5O\xC5;PM2FP0;"));
}

TEST_F(Pcl5eHpgl, CommandTable) {
  struct Case {
    const char* name;
    std::function<void(CPcl5ePrinter&)> calls;
    std::string hpgl;
  };
  // Many setters write only what differs from the cached value. In the line attributes case, (1,
  // 4, 5) changes just the second attribute and gives LA2,4; (2, 4, 6) then changes the first and
  // third and gives LA1,2,3,6. Whole floats print as integers, others with six decimals.
  for (const Case& c : std::initializer_list<Case>{
           {"wedges and arcs", [](CPcl5ePrinter& p) {
              p.FillWedge(100, 0, 90); p.EdgeWedge(100, 45.5f, -90); p.ArcAbsolute(10, -10, 180); },
            "WG100,0,90EW100,45.500000,-90AA10,-10,180;"},
           {"rectangle absolute", [](CPcl5ePrinter& p) { p.FillRectangleAbsolute(5, 6); }, "RA5,6;"},
           {"line type: the solid line once", [](CPcl5ePrinter& p) { p.SetLineType(2, 4, 0); p.SetLineType(9, 1, 1); p.SetLineType(9, 1, 1); },
            "LT2LT;"},
           {"line type: mode, then length, then type",
            [](CPcl5ePrinter& p) { p.SetLineType(2, 4, 1); p.SetLineType(2, 8, 1); p.SetLineType(3, 8, 1); },
            "LT2,4,1LT2,8LT3;"},
           {"line attributes, only what changed", [](CPcl5ePrinter& p) { p.SetLineAttributes(1, 4, 5); p.SetLineAttributes(2, 4, 6); },
            "LA2,4LA1,2,3,6;"},
           {"pen width", [](CPcl5ePrinter& p) { p.SetPenWidth(0.35f, 1); p.SetPenWidth(0.125f, 1); p.SetPenWidthUnit(1); },
            "PW0.125000,1WU1;"},
           {"user line type", [](CPcl5ePrinter& p) { const float v[3] = {1, 2.5f, 1}; p.SetUserLineType(1, 3, v); },
            "UL1,1,2.500000,1;"},
           {"fill types", [](CPcl5ePrinter& p) {
              // The repeated (10, 30) is written once, and the third argument appears only for
              // type 3 here.
              p.SetFillType(1, 0, 0); p.SetFillType(10, 30, 0); p.SetFillType(10, 30, 0); p.SetFillType(3, 10, 45);
              p.SetFillType(22, 7, 0); },
            "FT1,0FT10,30FT3,10,45FT22,7;"},
           {"screened vectors", [](CPcl5ePrinter& p) { p.SetScreenedVectors(0, 0); p.SetScreenedVectors(2, 50); p.SetScreenedVectors(0, 0); },
            "SV2,50SV0;"},
           {"input window", [](CPcl5ePrinter& p) {
              // Setting the same window twice writes one IW with its corners, and resetting twice
              // writes one bare IW.
              p.SetInputWindow(0, 0, 100, 100); p.SetInputWindow(0, 0, 100, 100); p.ResetInputWindow(); p.ResetInputWindow(); },
            "IW0,0,100,100IW;"},
           {"anchor corner and scaling points", [](CPcl5ePrinter& p) {
              p.SetAnchorCorner(0, 0); p.SetAnchorCorner(0, 0); p.SetScalingPoint(1, 2); p.SetScalingPoints(1, 2, 3, 4);
              p.SetScalingPointRelative(5, 6); },
            "AC0,0IP1,2IP1,2,3,4IR5,6;"},
           {"scale and relative scaling points", [](CPcl5ePrinter& p) {
              p.SetScale(0, 1.693333f, 0, -1.693333f, 2); p.SetScalingPointsRelative(0, 100, 0, 100); },
            "SC0,1.693333,0,-1.693333,2IR0,100,0,100;"},
           {"merge control and transparency", [](CPcl5ePrinter& p) {
              p.SetMergeControl(252); p.SetMergeControl(252); p.SetTransparencyMode(0); },
            "MC1,252TR0;"},
           {"character fill", [](CPcl5ePrinter& p) {
              // A second argument of 1 is left out, and (0, 0) becomes a bare CF, written once.
              p.SetCharacterFill(1, 2); p.SetCharacterFill(2, 1); p.SetCharacterFill(0, 0); p.SetCharacterFill(0, 0); },
            "CF1,2CF2CF;"},
           {"bezier", [](CPcl5ePrinter& p) { const int32_t b[6] = {1, 2, 3, 4, 5, 6}; p.BezierAbsolute(3, b); },
            "BZ1,2,3,4,5,6;"},
           {"fill from the last PCL pattern: cross-hatch 3 is HP-GL/2 hatch 3",
            [](CPcl5ePrinter& p) { p.SetPatternKey(3); p.SelectPattern(3); p.SelectFillFromPattern(); },
            "FT21,3CF2;"},
           {"fill from a shading", [](CPcl5ePrinter& p) { p.SetPatternKey(25); p.SelectPattern(2); p.SelectFillFromPattern(); },
            "FT10,25CF2;"},
       }) {
    // Every row needs a fresh printer: values cached by an earlier row would suppress commands
    // this row expects.
    SetUp();
    c.calls(printer);
    EXPECT_EQ(Show(Hpgl()), Show(c.hpgl)) << c.name;
  }
}

// "IN" returns every HP-GL/2 slot to its default; the label terminator too.
TEST_F(Pcl5eHpgl, InitializeResetsTheState) {
  printer.SetPenWidth(0.5f, 1);
  printer.SetLineType(3, 4, 0);
  printer.WriteHpglInitialize();
  EXPECT_EQ(printer.GetSlot(S::kLineType), 9);
  EXPECT_EQ(printer.GetFloatSlot(S::kPenWidth1), 0.35f);
  EXPECT_EQ(printer.GetSlot(S::kUnitOfMeasure), 300);
  EXPECT_EQ(printer.GetLabelTerminator(), 3);
  // 0.35 is the default that IN has just restored in the cache, so no PW follows IN. Were the
  // cache still at 0.5, a second PW would appear before SP1.
  printer.SetPenWidth(0.35f, 1);
  printer.SelectPen(1);
  EXPECT_EQ(Show(Hpgl()), Show("PW0.500000,1LT3IN;SP1;"));
}

}  // namespace
