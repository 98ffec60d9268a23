#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "CaptureJob.h"
#include "PdfPageTree.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"

namespace {

// The text printf makes of one value: the form each piece replaces.
template <class T>
std::string Printed(const char* format, T value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

TEST(PdfTextPiece, EachFormWritesThePrintfTextItReplaces) {
  for (int value : {0, 1, -1, 9, 10, -10, 828, 32767, -32768, INT_MAX, INT_MIN}) {
    PdfTextPiece piece;
    EXPECT_EQ(Printed("%d", value), piece.Int(value).View());
  }
  for (uint32_t value : {0u, 7u, 100u, 65535u, 2147483648u, UINT32_MAX}) {
    PdfTextPiece decimal, padded;
    EXPECT_EQ(Printed("%u", value), decimal.Int(value).View());
    EXPECT_EQ(Printed("%010u", value), padded.Dec(value, 10).View());
  }
  for (uint32_t value : {0u, 0x9u, 0xAu, 0xFFu, 0x100u, 0x1234u, 0xABCDu, 0xFFFFu, 0x10000u, UINT32_MAX}) {
    PdfTextPiece two, four;
    EXPECT_EQ(Printed("%02x", value), two.Hex(value, 2).View());
    EXPECT_EQ(Printed("%04x", value), four.Hex(value, 4).View());
  }
  for (float value : {0.0f, 1.0f, 0.5f, -0.0625f, 12.25f, 0.0004f, -1.5f, 828.0f, 1e9f, 3.0e12f, -3.0e12f}) {
    char three[48], two[48];
    PdfFormatThreeDecimals(value, three);
    PdfFormatTwoDecimals(value, two);
    PdfTextPiece a, b;
    EXPECT_EQ(three, a.Three(value).View()) << value;
    EXPECT_EQ(two, b.Two(value).View()) << value;
  }
}

// A piece holds what a 1024-byte printf buffer held: 1023 bytes. One byte more and the page
// drops the piece while the writer fails, as they did with a formatted piece that long.
TEST(PdfTextPiece, APieceBeyondItsCapacityIsDroppedByThePageAndFailsTheWriter) {
  const std::string longest(PdfTextPiece::kCapacity, 'a');
  struct Case {
    size_t length;
    bool fits;
  } cases[] = {{longest.size(), true}, {longest.size() + 1, false}};
  for (const Case& c : cases) {
    const std::string text(c.length, 'a');
    PdfTextPiece piece, joined;
    piece.Add(text);
    joined.Add(text.substr(0, c.length - 1)).Add('a');
    EXPECT_EQ(!c.fits, piece.Overflowed()) << c.length;
    EXPECT_EQ(!c.fits, joined.Overflowed()) << c.length;

    CaptureJob job;
    CPdfWriter writer(&job);
    CPage page;
    page.SetWriter(&writer);
    page.SetContents(3);
    const uint32_t before = page.GetContent()->GetLength();
    EXPECT_EQ(c.fits ? c.length : 0u, page.Append(piece)) << c.length;
    EXPECT_EQ(before + (c.fits ? c.length : 0u), page.GetContent()->GetLength());
    const uint32_t offset = writer.WriteText(piece);
    EXPECT_EQ(!c.fits, writer.HasFailed()) << c.length;
    EXPECT_EQ(c.fits ? 0u : CPdfWriter::kWriteFailed, offset);
  }
  // A number takes the room it needs and is never cut short.
  PdfTextPiece exact, over;
  exact.Add(std::string(PdfTextPiece::kCapacity - 3, ' ')).Int(-12);
  over.Add(std::string(PdfTextPiece::kCapacity - 3, ' ')).Int(-123);
  EXPECT_FALSE(exact.Overflowed());
  EXPECT_EQ("-12", exact.View().substr(PdfTextPiece::kCapacity - 3));
  EXPECT_TRUE(over.Overflowed());
  EXPECT_EQ(PdfTextPiece::kCapacity - 3, over.Size());
}
