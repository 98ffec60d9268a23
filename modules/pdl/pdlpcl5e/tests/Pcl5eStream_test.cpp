// The escape-sequence writer and the PCL command set: the combining rule, the value cache,
// the switch between PCL and HP-GL/2, number formats, buffer hand-over and every command's
// bytes, each stream also read back by the reader.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdio>
#include <functional>
#include <random>

#include "StreamFixture.h"
#include "fsmain/DriverSettingsLayout.h"

namespace {

using pcl5etest::Esc;
using pcl5etest::Show;
using S = CPcl5eStream;

class Pcl5eStream : public pcl5etest::StreamTest {};

struct Case {
  const char* name;
  std::function<void(CPcl5ePrinter&)> calls;
  std::string bytes;  // '~' for ESC
};

void ExpectCases(pcl5etest::StreamTest* test, CPcl5ePrinter& printer, std::initializer_list<Case> cases,
                 const std::function<std::string()>& finished, const std::function<void()>& reset) {
  for (const Case& c : cases) {
    reset();
    c.calls(printer);
    const std::string bytes = finished();
    EXPECT_EQ(Show(bytes), Show(Esc(c.bytes))) << c.name;
    (void)test;
  }
}

// Which sequences merge into one group and when a pending group is flushed.
TEST_F(Pcl5eStream, CombiningRules) {
  ExpectCases(this, printer,
              {
                  {"one group's commands combine, lower case inside", [](CPcl5ePrinter& p) { p.SetCursor(100, 200); },
                   "~*p100x200Y"},
                  {"only y changed", [](CPcl5ePrinter& p) { p.SetCursor(100, 200); p.SetCursor(100, 300); },
                   "~*p100x200y300Y"},
                  {"copies and duplex share &l", [](CPcl5ePrinter& p) { p.SetCopies(1); p.SetDuplex(2); }, "~&l1x2S"},
                  {"another group closes the first", [](CPcl5ePrinter& p) { p.SetCopies(1); p.SetRasterResolution(300); },
                   "~&l1X~*t300R"},
                  {"a group returns after another: no merge",
                   [](CPcl5ePrinter& p) { p.SetCopies(2); p.SetRasterResolution(600); p.SetDuplex(1); },
                   "~&l2X~*t600R~&l1S"},
                  {"rectangle width, height and fill", [](CPcl5ePrinter& p) {
                     p.SetRectangleWidth(300); p.SetRectangleHeight(200); p.SetPatternKey(5); p.FillRectangle(2); },
                   "~*c300a200b5g2P"},
                  {"a fixed string completes the pending command",
                   [](CPcl5ePrinter& p) { p.SetCursor(100, 5); p.SetSymbolSet(277); }, "~*p100x5Y~(8U"},
                  {"symbol set 629", [](CPcl5ePrinter& p) { p.SetSymbolSet(629); }, "~(19U"},
                  {"raster row: the data follow the closed W",
                   [](CPcl5ePrinter& p) { p.SetCompression(2); p.TransferRow(3, "\x01\x02\x03"); }, "~*b2m3W\x01\x02\x03"},
                  {"negative values", [](CPcl5ePrinter& p) { p.SetLeftOffset(-1); p.SetTopOffset(INT32_MIN + 1); },
                   "~&l-1u-2147483647Z"},
                  {"a value of 0x80000000 only forgets", [](CPcl5ePrinter& p) {
                     p.SetHmi(S::kUnset); p.SetHmi(7); p.SetHmi(S::kUnset); p.SetHmi(7); },
                   "~&k7h7H"},
              },
              [this] { return Finished(); }, [this] { SetUp(); });
}

// Cached values: an unchanged setting is not written again; the reset values are the
// printer's after a reset; what invalidates the cursor.
TEST_F(Pcl5eStream, ValueCache) {
  printer.SetCursor(100, 200);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*p100x200Y")));
  printer.SetCursor(100, 200);
  printer.SetUnitOfMeasure(300);  // the reset value
  printer.SetLineAttributes(1, 1, 5);
  printer.SetPenWidth(0.35f, 1);
  printer.SetLineType(9, 4, 0);
  EXPECT_EQ(Finished(), "") << "every value equals what the printer holds";
  printer.SetOrientation(1);
  printer.SetCursor(100, 200);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&l1O~*p100x200Y"))) << "the orientation moves the cursor";
  printer.SetUnitOfMeasure(600);
  printer.SetCursor(100, 200);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&u600D~*p100x200Y")));
  printer.SetPaperSource(4);
  printer.SetCursor(100, 200);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&l4H~*p100x200Y")));

  // The end of a raster image sets the compression slot to 0 and moves the known cursor.
  printer.SetRasterHeight(50);
  printer.SetCompression(2);
  printer.EndRaster();
  printer.SetCompression(0);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*r50T~*b2M~*rC")));
  EXPECT_EQ(printer.GetSlot(S::kPenY), 250);
  printer.SetCompression(2);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*b2M")));

  // A fill of black or white names no pattern; the same pattern twice is selected once.
  printer.FillRectangle(0);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*c0P")));
  printer.SetPatternKey(3);
  printer.FillRectangle(2);
  printer.FillRectangle(2);
  EXPECT_EQ(Show(Finished()), Show(Esc("~*c3g2p2P")));

  // Font height compares its integer part and carries the whole value.
  printer.SetFontHeight(10.5f);
  printer.SetFontHeight(10.75f);
  printer.SetFontPitch(16.66f);
  EXPECT_EQ(Show(Finished()), Show(Esc("~(s10.500000v16.660000H")));
}

// Switching: a PCL command after HP-GL/2 closes the open command and returns with ESC%1A;
// an HP-GL/2 command after PCL closes the pending terminator and enters with ESC%1B.
TEST_F(Pcl5eStream, PclAndHpglSwitchByThemselves) {
  printer.SetCursor(100, 200);
  const int32_t point[2] = {10, 20};
  printer.PlotAbsolute(1, point);
  printer.SetCopies(2);
  const std::string bytes = Finished();
  // The pen takes the cursor: the point goes relative to it, (-90, -180), pen up.
  EXPECT_EQ(Show(bytes), Show(Esc("~*p100x200Y~%1BPE<t\xC1h\xC4;~%1A~&l2X")));
  EXPECT_EQ(Names(Read(bytes)), (std::vector<std::string>{"ESC*p#X", "ESC*p#Y", "ESC%#B", "HPGL:PE", "ESC%#A", "ESC&l#X"}));

  // After the page eject the writer is in PCL with nothing buffered, whatever came before.
  printer.SelectPen(1);
  printer.WritePaperSizeComment(false, 0, 1, nullptr);
  EXPECT_FALSE(printer.InHpgl2());
  EXPECT_EQ(printer.GetPendingBytes(), 0u);
  EXPECT_EQ(Show(Taken()), Show(Esc("~%1BSP1;~%1A\x0C")));
}

TEST_F(Pcl5eStream, NumberFormats) {
  struct N {
    float value;
    const char* text;
  };
  // A comma decimal separator in the process locale must not reach the stream.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // Halves of the sixth decimal round to the even digit, as printf rounds; what rounds to
  // nothing keeps its sign; the largest fractions of a float and the smallest.
  for (const N& n : {N{10.0f, "10"}, N{10.125f, "10.125000"}, N{-0.375f, "-0.375000"}, N{-3.0f, "-3"},
                     N{0.0f, "0"}, N{3e9f, "3000000000.000000"}, N{0.125f, "0.125000"}, N{0.0078125f, "0.007812"},
                     N{0.0234375f, "0.023438"}, N{-1e-7f, "-0.000000"}, N{1e-40f, "0.000000"},
                     N{4194304.5f, "4194304.500000"}, N{-8388607.5f, "-8388607.500000"},
                     N{1.6933333f, "1.693333"}, N{0.9999996f, "1.000000"}}) {
    printer.SetPenWidth(n.value, 0);
    EXPECT_EQ(Show(Finished()), Show(Esc(std::string("~%1BPW") + n.text + ",0;~%1A"))) << n.value;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());

  // Any float as the C library's "%f" writes it: random bit patterns of every exponent, and
  // values of a page's scale.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> pageScale(-5000.0f, 5000.0f);
  for (int i = 0; i < 20000; ++i) {
    const float value = i % 2 ? pageScale(random) : std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    char expected[400];
    if (std::trunc(value) == value && std::fabs(value) < 2147483648.0f)
      std::snprintf(expected, sizeof expected, "%.0f", static_cast<double>(value) == 0 ? 0.0 : static_cast<double>(value));
    else
      std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
    printer.SetPenWidth(value, 0);
    ASSERT_EQ(Finished(), Esc(std::string("~%1BPW") + expected + ",0;~%1A")) << std::bit_cast<uint32_t>(value);
  }
}

// Bytes reach the output at group changes, closed HP-GL/2 commands, before raw data and above
// 64 pending bytes; the stream is the same whatever the chunking, and a command's text is not
// split except at those points. A failing output neither stops the writer nor repeats bytes.
TEST_F(Pcl5eStream, BufferHandOverAndFailingOutput) {
  for (int i = 0; i < 40; ++i) printer.SetRectangleWidth(1000000 + i);
  printer.ClosePending();
  EXPECT_GT(output.writes.size(), 1u);
  for (const std::string& w : output.writes) EXPECT_LE(w.size(), S::kBufferBytes);
  const std::string bytes = Taken();
  std::vector<p5read::Item> items = Read(bytes);
  ASSERT_EQ(items.size(), 40u) << "one combined sequence of 40 parameters";
  EXPECT_EQ(items.back().value, "1000039");

  output.refuse = true;
  const int before = output.calls;
  printer.SetCopies(3);
  printer.SetDuplex(1);
  printer.ClosePending();
  printer.TransferRow(2, "ab");
  EXPECT_TRUE(printer.WriteFailed());
  EXPECT_EQ(output.calls - before, 3) << "each hand-over tried once";
  output.refuse = false;
  printer.SetCopies(4);
  EXPECT_EQ(Show(Finished()), Show(Esc("~&l4X"))) << "nothing refused comes again";
}

// The PCL commands one by one: each parameter kind, each cached slot and the fixed strings.
TEST_F(Pcl5eStream, CommandTable) {
  ExpectCases(this, printer,
              {
                  {"page side", [](CPcl5ePrinter& p) { p.SetPageSide(1); }, "~&a1G"},
                  {"output bin", [](CPcl5ePrinter& p) { p.SetOutputBin(3); }, "~&l3G"},
                  {"media type", [](CPcl5ePrinter& p) { p.SetMediaType(2); }, "~&l2M"},
                  {"page size", [](CPcl5ePrinter& p) { p.SetPageSize(26); }, "~&l26A"},
                  {"print direction", [](CPcl5ePrinter& p) { p.SetPrintDirection(270); }, "~&a270P"},
                  {"margins and text length",
                   [](CPcl5ePrinter& p) { p.SetTopMargin(3); p.SetTextLength(60); p.SetVmi(8); },
                   "~&l3e60f8C"},
                  {"left and right margin", [](CPcl5ePrinter& p) { p.SetLeftMargin(1); p.SetRightMargin(80); }, "~&a1l80M"},
                  {"font spacing and typeface", [](CPcl5ePrinter& p) { p.SetFontSpacing(1); p.SetTypeface(4148); },
                   "~(s1p4148T"},
                  {"text path, signed", [](CPcl5ePrinter& p) { p.SetTextPath(-1); }, "~&c-1T"},
                  {"raster setup", [](CPcl5ePrinter& p) {
                     p.SetRasterPresentation(0); p.SetRasterWidth(64); p.SetRasterHeight(2); p.StartRaster(1); },
                   "~*r0f64s2t1A"},
                  {"raster y offset", [](CPcl5ePrinter& p) { p.SetRasterYOffset(-5); }, "~*b-5Y"},
                  {"destination size and scaling",
                   [](CPcl5ePrinter& p) { p.SetDestinationWidth(720); p.SetDestinationHeight(360); p.SetScaleAlgorithm(1); },
                   "~*t720h360v1K"},
                  {"transparency and logical operation", [](CPcl5ePrinter& p) {
                     p.SetSourceTransparency(0); p.SetPatternTransparency(1); p.SetLogicalOperation(252); p.SetPixelPlacement(1); },
                   "~*v0n1O~*l252o1R"},
                  {"pattern selection", [](CPcl5ePrinter& p) { p.SetPatternKey(4); p.SelectPattern(3); p.SelectPattern(3); },
                   "~*c4G~*v3T"},
                  {"an unknown user pattern", [](CPcl5ePrinter& p) { p.SetPatternKey(500); p.SelectPattern(4); },
                   "~*c65535G~*v4T"},
                  {"pattern reference", [](CPcl5ePrinter& p) { p.SetPatternReference(0); }, "~*p0R"},
                  {"plot size", [](CPcl5ePrinter& p) { p.SetPlotSize(10); p.SetPlotSizeVertical(20); }, "~*c10k20L"},
                  {"picture frame",
                   [](CPcl5ePrinter& p) { p.SetPictureFrameAnchor(); p.SetPictureFrameWidth(5953); p.SetPictureFrameHeight(8419); },
                   "~*c0t5953x8419Y"},
                  {"text parsing, not a device font", [](CPcl5ePrinter& p) { p.SetTextParsing(nullptr); }, "~&t38P"},
                  {"reset", [](CPcl5ePrinter& p) { p.SetCopies(2); p.WriteReset(); }, "~&l2X~E"},
              },
              [this] { return Finished(); }, [this] { SetUp(); });
}

// The page end: the comment lines before the form feed, or only the form feed; the blank-page
// marks as fixed strings.
TEST_F(Pcl5eStream, PageEndsAndBlankMarks) {
  printer.WritePaperSizeComment(true, 0, 2, "A4");
  EXPECT_EQ(Taken(), "!R! CMNT PaperSize=A4; EXIT;!R! CMNT Page=0,2; EXIT;\x0C");
  printer.WritePaperSizeComment(false, 0, 2, "A4");
  EXPECT_EQ(Taken(), "\x0C");

  // A long double-byte name goes out whole (the lines are built to their length).
  const std::string name(62, '\x88');
  printer.WritePaperSizeComment(true, 1, 1, name.c_str());
  EXPECT_EQ(Taken(), "!R! CMNT PaperSize=" + name + "; EXIT;!R! CMNT Page=1,1; EXIT;\x0C");

  std::vector<uint8_t> settings(sizeof(DriverSettingsRecord), 0);
  auto* record = reinterpret_cast<DriverSettingsRecord*>(settings.data());
  printer.WriteBlankPageMark(record);
  EXPECT_EQ(Taken(), "") << "flag clear: no mark";
  WriteField(record, SettingsBit::ManualDuplex.field, SettingsBit::ManualDuplex.mask);
  printer.SetCursor(500, 500);
  printer.WriteBlankPageMark(record);
  std::string bytes = Taken();
  EXPECT_EQ(Show(bytes), Show(Esc("~*p500x500Y~*p500x500Y~*r1s1T~*r1A~*b1W") + std::string(1, '\0') + Esc("~*rC")));
  EXPECT_EQ(printer.GetSlot(S::kPenX), S::kUnset);
  printer.WriteMarkedPageEnd(false, 0, 1, nullptr);
  bytes = Taken();
  EXPECT_EQ(Show(bytes), Show(Esc("~*r1s1T~*r0A~*b1W") + std::string(1, '\0') + Esc("~*rC\x0C")));
  EXPECT_EQ(Names(Read(bytes)), (std::vector<std::string>{"ESC*r#S", "ESC*r#T", "ESC*r#A", "ESC*b#W", "ESC*r#C", "CTRL12"}));
}

}  // namespace
