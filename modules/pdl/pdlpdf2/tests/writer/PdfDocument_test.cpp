/*
 * Writes small PDF documents and has outside tools read them back. The first test checks raw
 * bytes, object numbers, page sizes and info entries for several versions, with and without
 * compression. The second checks the page tree, whose node sizes TreeShape pulls out of qpdf's
 * JSON output as one comparable string. Both save the bytes to a temporary file first, because the
 * tools take a path.
 */
#include <gtest/gtest.h>

#include <string>

#include "PdfTools.h"
#include "SkeletonDocument.h"

using pdftest::SkeletonOptions;

namespace {

// The page tree read back by qpdf: per level from the root down, the kid count of each node,
// levels separated by "|".
const char kTreeShapeScript[] = R"(
import json, sys
objects = json.load(sys.stdin)['qpdf'][1]
def get(ref): return objects['obj:' + ref]['value']
level = [objects['trailer']['value']['/Root']]
level = [get(level[0])['/Pages']]
shape = []
while level:
    nodes = [get(ref) for ref in level]
    nodes = [n for n in nodes if n.get('/Type') == '/Pages']
    if not nodes: break
    shape.append(' '.join(str(len(n['/Kids'])) for n in nodes))
    level = [kid for n in nodes for kid in n['/Kids']]
print('|'.join(shape))
)";

std::string TreeShape(const std::string& path) {
  // The script has to be a file, since python3's standard input already carries qpdf's JSON. A
  // failed run comes back as text beginning with "error: ", which equals no expected shape, so the
  // tool's output ends up in the failure message.
  std::string script = pdftest::SaveTemp("tree_shape.py", kTreeShapeScript);
  pdftest::ToolResult r = pdftest::Run("qpdf --json=2 --json-key=qpdf '" + path + "' | python3 '" + script + "'");
  return r.code == 0 ? r.out.substr(0, r.out.find('\n')) : "error: " + r.out;
}

std::string Repeat(const std::string& item, int n) {
  std::string s;
  // The separator precedes each item but the first: Repeat("10", 3) gives "10 10 10", and a count
  // of 0 gives an empty string.
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + item;
  return s;
}

}  // namespace

TEST(PdfDocument, SkeletonForEachVersionWithAndWithoutCompression) {
  for (uint16_t version : {0, 17, 18}) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(version) + (compress ? " compressed" : " plain"));
      std::string bytes = pdftest::WriteSkeleton(SkeletonOptions{version, compress, 3, true});
      ASSERT_FALSE(bytes.empty());
      std::string path = pdftest::SaveTemp("skeleton-" + std::to_string(version) + (compress ? "c" : "p") + ".pdf", bytes);
      const char* header = version == 17 ? "%PDF-1.7\r" : version == 18 ? "%PDF-1.8\r" : "%PDF-1.4\r";
      EXPECT_EQ(0u, bytes.find(header));
      // Cross-reference streams need PDF 1.5, so version 0, whose header says 1.4, keeps the plain
      // table even with compression on. Its streams are still deflated.
      bool stream = compress && version != 0;
      EXPECT_EQ(stream, bytes.find("/Type/XRef") != std::string::npos);
      EXPECT_EQ(!stream, bytes.find("\rxref\r\n") != std::string::npos && bytes.find("trailer\r\n<<") != std::string::npos);
      EXPECT_EQ(compress, bytes.find("/Filter/FlateDecode>>stream") != std::string::npos);

      EXPECT_TRUE(pdftest::QpdfCheckClean(path));
      EXPECT_TRUE(pdftest::GhostscriptRenders(path));
      EXPECT_EQ(3, pdftest::PdfinfoPages(path));
      // The number given out and never written is a free entry: qpdf lists no object for it.
      unsigned unused = stream ? 4 : 3;
      // The added newline lets the search anchor at line starts from the first line on, so looking
      // for 3/0: does not hit 13/0:.
      std::string xref = "\n" + pdftest::Run("qpdf --show-xref '" + path + "'").out;
      EXPECT_EQ(std::string::npos, xref.find("\n" + std::to_string(unused) + "/0:")) << xref;
      EXPECT_NE(std::string::npos, xref.find("\n" + std::to_string(unused + 1) + "/0:")) << xref;
      // The first page's content stream decodes to what was drawn.
      EXPECT_EQ("1 0 0 1 0 0 cm\n" + pdftest::SkeletonPageContent(0), pdftest::FilteredStream(path, unused + 3));
      EXPECT_EQ("Page 1 (of the skeleton)", pdftest::Run("pdftotext -f 1 -l 1 '" + path + "' -").out.substr(0, 24));
      std::string info = pdftest::Run("pdfinfo -f 1 -l 3 '" + path + "'").out;
      EXPECT_NE(std::string::npos, info.find("Page    1 size:  612 x 792")) << info;
      EXPECT_NE(std::string::npos, info.find("Page    3 size:  792 x 612")) << info;
      EXPECT_NE(std::string::npos, info.find("Creator:         VZPDQX64.DLL Version 5.2")) << info;
      EXPECT_NE(std::string::npos, info.find("Title:           Skeleton document")) << info;
    }
  }
}

TEST(PdfDocument, PageTreesKeepTenKidsANode) {
  // 101 pages fill ten leaf nodes and start an eleventh; eleven leaves need two parents (10 and
  // 1), which hang from the root.
  struct Case {
    int pages;
    std::string shape;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {10, "10"},
      {11, "2|10 1"},
      {101, "2|10 1|" + Repeat("10", 10) + " 1"},
      {1001, "2|10 1|" + Repeat("10", 10) + " 1|" + Repeat("10", 100) + " 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages");
    for (bool compress : {false, true}) {
      std::string bytes = pdftest::WriteSkeleton(SkeletonOptions{17, compress, c.pages, false});
      ASSERT_FALSE(bytes.empty());
      std::string path = pdftest::SaveTemp("tree-" + std::to_string(c.pages) + ".pdf", bytes);
      EXPECT_TRUE(pdftest::QpdfCheckClean(path));
      EXPECT_EQ(c.shape, TreeShape(path));
      EXPECT_EQ(std::to_string(c.pages) + "\n", pdftest::Run("qpdf --show-npages '" + path + "'").out);
      // An empty document must still be well formed, but it has no page to render.
      if (c.pages > 0) {
        EXPECT_EQ(c.pages, pdftest::PdfinfoPages(path));
        EXPECT_TRUE(pdftest::GhostscriptRenders(path));
      }
    }
  }
}
