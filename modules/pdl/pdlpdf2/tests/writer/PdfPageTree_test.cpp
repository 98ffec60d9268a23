/*
 * Checks the page tree, the pages with their content streams and resource dictionaries, and the
 * graphics state objects by comparing the bytes they write. Most tests build a single object with
 * hand-picked numbers, while the last two let CPdfPageList hand out numbers from a shared counter,
 * group pages under leaves of up to ten and write the whole tree. Offsets of the tree's objects go
 * to the cross-reference table as they are written. Unlike a real file, the output starts without
 * a header unless the test writes one.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaptureJob.h"
#include "PdfFile.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"

namespace {

struct PageTreeDoc {
  CaptureJob job;
  CPdfWriter writer{&job};
  std::string Bytes() {
    writer.Flush();
    return job.bytes;
  }
};

// Cuts from the first << to the last >>, so dictionaries nested inside stay whole. It suits output
// that holds a single object.
std::string Body(const std::string& bytes) {
  size_t begin = bytes.find("<<") + 2, end = bytes.rfind(">>");
  return bytes.substr(begin, end - begin);
}

}  // namespace

TEST(PdfPageTree, NodeBytes) {
  PageTreeDoc doc;
  CPageTree leaf(&doc.writer, 41);
  leaf.SetParent(40);
  for (uint32_t kid : {5, 9, 13}) leaf.AddKid(kid);
  leaf.AddCount(3);
  // Nothing precedes the object here, so 0 is its true offset.
  EXPECT_EQ(0u, leaf.WriteBody());
  EXPECT_EQ("41 0 obj\r<</Parent 40 0 R/Count 3/Type/Pages/Kids[5 0 R 9 0 R 13 0 R]>>\rendobj\r", doc.Bytes());

  PageTreeDoc root;
  CPageTree node(&root.writer, 2);
  node.MarkRoot();
  node.SetMediaBox(595, 842);
  // A node holds ten kids, so 100 to 109 are kept and 110 is dropped.
  for (uint32_t kid = 100; kid < 111; ++kid) node.AddKid(kid);  // the eleventh is ignored
  EXPECT_TRUE(node.IsFull());
  node.AddCount(7);
  // A count of 0 clears the 7 added before, so the node writes /Count 0.
  node.AddCount(0);
  node.WriteBody();
  EXPECT_EQ("/MediaBox[0 0 595 842]/Count 0/Type/Pages/Kids[100 0 R 101 0 R 102 0 R 103 0 R 104 0 R 105 0 R 106 0 R "
            "107 0 R 108 0 R 109 0 R]",
            Body(root.Bytes()));
}

// A page given no contents or resources number takes neither drawing nor resources: the calls
// answer 0 or null, and its dictionary names only the parent and the type. Once the numbers are
// set, the references appear.
TEST(PdfPageTree, PageEntriesFollowWhatThePageHas) {
  PageTreeDoc doc;
  CPage empty;
  empty.SetWriter(&doc.writer);
  empty.SetObjectNumber(4);
  empty.SetParent(5);
  EXPECT_EQ(0u, empty.AppendText("q"));
  EXPECT_EQ(0u, empty.WriteNumber(2, false, true));
  EXPECT_EQ(0u, empty.WriteLiteral("x", 0));
  EXPECT_EQ(nullptr, empty.AddResource(1, 9, kPdfResourceFont, kProcSetText));
  EXPECT_EQ(0u, empty.WriteContents());
  empty.WriteBody();
  EXPECT_EQ("/Parent 5 0 R/Type/Page", Body(doc.Bytes()));

  PageTreeDoc drawn;
  CPage page;
  page.SetWriter(&drawn.writer);
  page.SetObjectNumber(4);
  page.SetParent(5);
  page.SetContents(6);
  page.SetResources(7);
  page.SetMediaBox(842, 595, true);
  page.WriteBody();
  EXPECT_EQ("/Parent 5 0 R/Contents 6 0 R/Resources 7 0 R/MediaBox[0 0 842 595]/Type/Page", Body(drawn.Bytes()));
}

TEST(PdfPageTree, ContentStreamOpensWithTheBaseMatrix) {
  PageTreeDoc doc;
  CPage page;
  page.SetWriter(&doc.writer);
  const float matrix[6] = {0.12f, 0, 0, -0.12f, 12, 828};
  page.SetBaseMatrix(matrix);
  page.SetContents(3);
  EXPECT_EQ(4u, page.AppendText("0 g\n"));
  // The result counts the bytes as written: two parentheses around a, \(, b, \), \r and \n make
  // 12, not the 6 of the input.
  EXPECT_EQ(12u, page.WriteLiteral("a(b)\r\n", 0));
  page.Printf(" %s\n", "Tj");
  page.WriteContents();
  // The 45 bytes are 25 for the matrix line, 4 for "0 g", 12 for the string and 4 for " Tj", line
  // ends included. The matrix comes ahead of the drawing because it applies only to what follows
  // it.
  EXPECT_EQ("3 0 obj\r<</Length 45>>stream\r\n0.12 0 0 -0.12 12 828 cm\n0 g\n(a\\(b\\)\\r\\n) Tj\nendstream\rendobj\r",
            doc.Bytes());
}

// The precise form keeps up to three decimals and strips trailing zeros. The plain form keeps two,
// except that exactly 0 and 1 are written bare; 0.0004 is not 0 and so gives "0.00". The halfway
// values 0.125 and 0.0625 come out as 0.12 and 0.062, not rounded up.
TEST(PdfPageTree, PreciseAndPlainNumbers) {
  struct Case {
    float value;
    const char* precise;
    const char* plain;
  } cases[] = {
      {0.5f, "0.5", "0.50"},      {0.125f, "0.125", "0.12"}, {0.0625f, "0.062", "0.06"}, {12.25f, "12.25", "12.25"},
      {12, "12", "12.00"},        {-1.5f, "-1.5", "-1.50"},  {0.0004f, "0", "0.00"},     {0, "0", "0"},
      {1, "1", "1"},              {0.01f, "0.01", "0.01"},   {-0.001f, "-0.001", "-0.00"}, {1000, "1000", "1000.00"},
      {1.1f, "1.1", "1.10"},      {828, "828", "828.00"},    {-0.0625f, "-0.062", "-0.06"},
  };
  for (const Case& c : cases) {
    char text[48];
    PdfFormatThreeDecimals(c.value, text);
    EXPECT_STREQ(c.precise, text) << c.value;
    PdfFormatTwoDecimals(c.value, text);
    EXPECT_STREQ(c.plain, text) << c.value;
  }
}

TEST(PdfPageTree, ResourceDictionary) {
  PageTreeDoc doc;
  CPage page;
  page.SetWriter(&doc.writer);
  page.SetResources(8);
  PdfResourceEntry* font = page.AddResource(1, 12, kPdfResourceFont, kProcSetText);
  ASSERT_NE(nullptr, font);
  // The existing entry is returned and keeps object 12; the 99 is ignored.
  EXPECT_EQ(font, page.AddResource(1, 99, kPdfResourceFont, 0));  // the index is held already
  EXPECT_EQ(12u, font->objectNumber);
  // Indexes are counted per kind, so XObject 1 does not clash with font 1.
  ASSERT_NE(nullptr, page.AddResource(1, 17, kPdfResourceXObject, kProcSetImageC));
  // 6 lies beyond the last resource kind and is refused.
  EXPECT_EQ(nullptr, page.AddResource(1, 17, 6, 0));
  // Starts at 9 to prove that an empty kind sets the count to 0 as well as returning null.
  uint32_t count = 9;
  EXPECT_EQ(nullptr, page.GetResourceEntries(kPdfResourcePattern, &count));
  EXPECT_EQ(0u, count);
  page.GetResourceEntries(kPdfResourceFont, &count);
  EXPECT_EQ(1u, count);
  page.WriteResources();
  EXPECT_EQ("/Font<</TT1 12 0 R>>/XObject<</Im1 17 0 R>>/ProcSet[/PDF/Text/ImageC]", Body(doc.Bytes()));

  PageTreeDoc all;
  CResource resource(&all.writer, 9);
  // Kinds are added from last to first, yet the output runs from /Font to /ExtGState. The object
  // number encodes the origin: 42 is kind 4, index 2.
  for (uint32_t kind = kPdfResourceExtGState; kind >= kPdfResourceFont; --kind)
    for (uint32_t index = 1; index <= 2; ++index) resource.AddEntry(index, 10 * kind + index, kind);
  resource.AddProcSets(kProcSetImageB | kProcSetImageI);
  resource.WriteBody();
  EXPECT_EQ("/Font<</TT1 11 0 R/TT2 12 0 R>>/Pattern<</P1 21 0 R/P2 22 0 R>>/XObject<</Im1 31 0 R/Im2 32 0 R>>"
            "/ColorSpace<</Cs1 41 0 R/Cs2 42 0 R>>/ExtGState<</GS1 51 0 R/GS2 52 0 R>>/ProcSet[/PDF/ImageB/ImageI]",
            Body(all.Bytes()));

  PageTreeDoc bare;
  CResource none(&bare.writer, 9);
  none.WriteBody();
  // /PDF is listed even when no procedure set was added.
  EXPECT_EQ("/ProcSet[/PDF]", Body(bare.Bytes()));
}

TEST(PdfPageTree, ResourceTableGrowsPastItsFirstBlock) {
  PageTreeDoc doc;
  CResource resource(&doc.writer, 9);
  for (uint32_t index = 1; index <= 200; ++index)
    ASSERT_NE(nullptr, resource.AddEntry(index, 1000 + index, kPdfResourceXObject));
  uint32_t count = 0;
  const PdfResourceEntry* entries = resource.GetEntries(kPdfResourceXObject, &count);
  ASSERT_EQ(200u, count);
  // Entries keep the order they were added in, so the last one holds 1000 + 200, even after the
  // table has grown.
  EXPECT_EQ(1200u, entries[199].objectNumber);
}

TEST(PdfPageTree, ExtendedGraphicsState) {
  PageTreeDoc doc;
  CExtGState state;
  state.SetWriter(&doc.writer);
  state.SetObjectNumber(30);
  // The opacity is a fraction, 500 of 1000, and goes to /ca alone, while /CA stays at 1.00.
  state.SetOpacity(500, 1000);
  const uint8_t key[16] = {1, 2, 3};
  state.SetKey(key);
  // Passing null leaves the earlier key in place.
  state.SetKey(nullptr);
  EXPECT_EQ(3, state.GetKey()[2]);
  state.WriteBody();
  EXPECT_EQ("30 0 obj\r<</CA 1.00/ca 0.50/Type/ExtGState>>\rendobj\r", doc.Bytes());
}

TEST(PdfPageTree, LeavesAndNumbersAsPagesAreAdded) {
  PageTreeDoc doc;
  uint32_t last = 1;  // object 1 is the cross-reference stream
  doc.writer.WriteString("%PDF-1.7\r");
  CFile_XRefTable xref(&doc.writer, 1);
  CPdfPageList pages(&doc.writer, &xref, &last);
  // Page 0 takes number 2 and its leaf 3, pages 1 to 9 take 4 to 12, and the eleventh page takes
  // 13 and opens a second leaf with 14.
  for (int k = 0; k < 11; ++k) ASSERT_NE(nullptr, pages.AddPage());
  EXPECT_EQ(2, pages.GetLeafCount());
  EXPECT_EQ(2u, pages.GetPage(0)->GetObjectNumber());
  EXPECT_EQ(3u, pages.GetLeaf(0)->GetObjectNumber());  // a leaf follows its first page
  EXPECT_EQ(4u, pages.GetPage(1)->GetObjectNumber());
  EXPECT_EQ(13u, pages.GetPage(10)->GetObjectNumber());
  EXPECT_EQ(14u, pages.GetLeaf(1)->GetObjectNumber());
  EXPECT_EQ(14u, pages.GetPage(10)->GetParent());
  EXPECT_EQ(10u, pages.GetLeaf(0)->GetCount());
  // Root, then catalog, take the next numbers; the catalog is written first.
  EXPECT_EQ(16u, pages.WriteTree(612, 792));
  std::string bytes = doc.Bytes();
  EXPECT_EQ(9u, bytes.find("16 0 obj\r<</Pages 15 0 R/Type/Catalog>>"));
  EXPECT_NE(std::string::npos, bytes.find("15 0 obj\r<</MediaBox[0 0 612 792]/Count 11/Type/Pages/Kids[3 0 R 14 0 R]>>"));
  EXPECT_NE(std::string::npos, bytes.find("14 0 obj\r<</Parent 15 0 R/Count 1/Type/Pages/Kids[13 0 R]>>"));
  EXPECT_EQ(bytes.find("16 0 obj"), xref.GetObjectOffset(16));
  EXPECT_EQ(bytes.find("14 0 obj"), xref.GetObjectOffset(14));
}

TEST(PdfPageTree, DocumentWithoutPagesGetsAnEmptyRoot) {
  PageTreeDoc doc;
  uint32_t last = 0;
  doc.writer.WriteString("%PDF-1.4\r");
  CFile_XRefTable xref(&doc.writer, 0);
  CPdfPageList pages(&doc.writer, &xref, &last);
  // Even with no pages, the root takes number 1 and the catalog 2, so the catalog still has a tree
  // to refer to.
  EXPECT_EQ(2u, pages.WriteTree(595, 842));
  EXPECT_EQ("%PDF-1.4\r2 0 obj\r<</Pages 1 0 R/Type/Catalog>>\rendobj\r1 0 obj\r<</MediaBox[0 0 595 842]/Count 0/Type/Pages/Kids[]>>\rendobj\r",
            doc.Bytes());
}
