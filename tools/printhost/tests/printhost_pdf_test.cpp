// The sample document printed through the whole driver into a PDF file: the print host
// plays it into the rendering library, the main feature set lays it out, the PDF module
// writes the file and the spooler's file port (its name contains "FILE") receives it. The
// file is read back with qpdf, poppler and Ghostscript; each page's rendering is compared
// with a reference picture kept beside this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GrayPng.h"
#include "HostMachine.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PdfTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

// The title each page of the sample document starts with: its first word identifies the
// page wherever the layout put it.
constexpr const char* kTitleWords[] = {"Sample", "Lines,", "Images"};

struct Word {
  double xMin, yMin, xMax, yMax;  // points, y downwards from the page's top
  std::string text;
  double CenterX() const { return (xMin + xMax) / 2; }
  double CenterY() const { return (yMin + yMax) / 2; }
};

struct PageWords {
  double width = 0, height = 0;
  std::vector<Word> words;
  // The words equal to text.
  std::vector<Word> Find(const std::string& text) const {
    std::vector<Word> out;
    for (const Word& w : words)
      if (w.text == text) out.push_back(w);
    return out;
  }
};

// The words of each page with their boxes, as pdftotext -bbox reports them.
std::vector<PageWords> WordsOf(const std::string& pdf) {
  const pdftest::ToolResult r = pdftest::Run("pdftotext -bbox '" + pdf + "' -");
  EXPECT_EQ(r.code, 0) << r.out;
  static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<PageWords> pages;
  std::smatch m;
  size_t start = 0;
  for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = r.out.substr(start, end - start);
    if (std::regex_search(line, m, page)) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (std::regex_search(line, m, word) && !pages.empty()) {
      pages.back().words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
  }
  return pages;
}

class PdfPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_PDF_MODULE();
    machine_ = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "sample.pdf")));
  }
  // Prints and answers the host path of the PDF file the port received.
  std::string Print(size_t pages = 0) {
    std::error_code ignored;
    fs::remove(machine_.portFile, ignored);
    const printhost::PrintResult result = pdfprint::PrintSample(pages);
    EXPECT_EQ(result.pages, pages ? pages : 3u);
    return machine_.portFile;
  }
  testmachine::Machine machine_;
};

TEST_F(PdfPrint, TheSampleDocumentBecomesACleanPdfWithEmbeddedSubsetFontsAndItsText) {
  // The module installed its own record; the language byte of its flags is PDF's.
  EXPECT_NE(zotest::RunZoadmin(machine_.dir, {"list-modules", pdfprint::kPrinter})
                .out.find("PDL1\tVZPDQX64.dll\tCPdlPdf\tkind=1216\tflags=0x107\n"),
            std::string::npos);
  const std::string pdf = Print();
  const std::string bytes = zotest::ReadHostFile(pdf);
  ASSERT_EQ(bytes.compare(0, 5, "%PDF-"), 0) << "the port received a bare PDF file";
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  EXPECT_EQ(pdftest::PdfinfoPages(pdf), 3);
  EXPECT_TRUE(pdftest::GhostscriptRenders(pdf));

  // pdffonts: name type encoding emb sub uni object ID; every font embedded as a subset
  // ("QV" and four capitals before the "+") with a ToUnicode map.
  const pdftest::ToolResult fonts = pdftest::Run("pdffonts '" + pdf + "'");
  ASSERT_EQ(fonts.code, 0) << fonts.out;
  static const std::regex row(R"(^(\S+)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  static const std::regex subsetName(R"(^QV[A-Z]{4}\+.+)");
  int rows = 0;
  size_t start = 0;
  for (size_t end; (end = fonts.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = fonts.out.substr(start, end - start);
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    ++rows;
    EXPECT_TRUE(std::regex_match(m[1].str(), subsetName)) << line;
    EXPECT_EQ(m[2], "yes") << "embedded: " << line;
    EXPECT_EQ(m[3], "yes") << "subset: " << line;
    EXPECT_EQ(m[4], "yes") << "ToUnicode: " << line;
  }
  EXPECT_GE(rows, 5) << "the sample's TrueType faces:\n" << fonts.out;

  // The text comes back, accents and signs included.
  const pdftest::ToolResult text = pdftest::Run("pdftotext -enc UTF-8 '" + pdf + "' -");
  ASSERT_EQ(text.code, 0) << text.out;
  for (const char* expected :
       {"Sample document: text", "The quick brown fox jumps over the lazy dog 0123456789", "Large 36 point heading",
        "àéîõü ÀÉÎÕÜ ß ç ñ", "€", "White on a dark box", "Lines, curves and fills", "Images and clipping",
        "Clipped text"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << "\"" << expected << "\" in:\n" << text.out;
}

TEST_F(PdfPrint, TheLetterKeepsItsLinesOfText) {
  ASSERT_EQ(pdfprint::PrintLetter().pages, 1u);
  EXPECT_TRUE(pdftest::QpdfCheckClean(machine_.portFile));
  const pdftest::ToolResult text = pdftest::Run("pdftotext -layout -enc UTF-8 '" + machine_.portFile + "' -");
  ASSERT_EQ(text.code, 0) << text.out;
  for (const char* expected :
       {"Zembria Orlo Office Supplies", "12 Harbour Lane · Port Orlo · orders@zembria.example", "Dear Ms. Quill,",
        "Thank you for your order of twelve reams of archival paper and the linen thread.",
        "will replace it at once, free of charge.", "Tomas Veld, Order Desk"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << "\"" << expected << "\" in:\n" << text.out;
}

// Each page rendered at 50 dpi in grey matches its reference (made once with
// ZO_UPDATE_GOLDEN=1 and checked by eye) within a small tolerance.
TEST_F(PdfPrint, EveryPageRendersAsItsReference) {
  const std::string pdf = Print();
  const std::string out = zotest::TempDir() + "/rendered";
  fs::create_directories(out);
  const pdftest::ToolResult r = pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=pnggray -r50 "
                                             "-sOutputFile='" + out + "/page-%d.png' '" + pdf + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "") << "Ghostscript reports no problem";
  const bool update = std::getenv("ZO_UPDATE_GOLDEN") && std::string(std::getenv("ZO_UPDATE_GOLDEN")) == "1";
  for (int page = 1; page <= 3; ++page) {
    const std::string name = "sample-page-" + std::to_string(page) + ".png";
    const std::string reference = std::string(PRINTHOST_REFERENCE_DIR) + "/" + name;
    graypng::Image got, want;
    ASSERT_TRUE(graypng::Read(out + "/page-" + std::to_string(page) + ".png", &got)) << "page " << page;
    if (update) {
      fs::create_directories(PRINTHOST_REFERENCE_DIR);
      ASSERT_TRUE(graypng::Write(reference, got));
      continue;
    }
    ASSERT_TRUE(graypng::Read(reference, &want)) << "no reference " << reference
                                                 << ": make it with ZO_UPDATE_GOLDEN=1 and check it by eye";
    const graypng::Difference d = graypng::Compare(got, want);
    // A missing title line alone puts about 0.3 % of the pixels far off.
    EXPECT_LT(d.meanAbsolute, 1.0) << name << ": mean difference in grey levels";
    EXPECT_LT(d.farFraction, 0.002) << name << ": share of pixels far off";
  }
  EXPECT_FALSE(fs::exists(out + "/page-4.png")) << "no fourth page";
}

// The ExtGStates of a PDF file as qpdf reads it: a line per page with the objects its
// resources name, then a line per blend mode with the count of its state objects.
constexpr char kExtGStatesScript[] = R"(
import json, sys, collections
objects = json.load(sys.stdin)['qpdf'][1]
def get(v):
    return objects['obj:' + v]['value'] if isinstance(v, str) and v.endswith(' R') else v
def pages(node):
    node = get(node)
    if node.get('/Type') == '/Pages':
        return [p for kid in node['/Kids'] for p in pages(kid)]
    return [node]
root = get(objects['trailer']['value']['/Root'])
for n, page in enumerate(pages(root['/Pages']), 1):
    states = get(get(page.get('/Resources', {})).get('/ExtGState', {}))
    print('page %d:' % n, ' '.join('%s=%s' % (k, states[k]) for k in sorted(states)))
modes = collections.Counter()
for key, o in objects.items():
    v = o.get('value') if key.startswith('obj:') else None
    if isinstance(v, dict) and v.get('/Type') == '/ExtGState':
        modes[v.get('/BM', '/Normal')] += 1
for mode in sorted(modes):
    print('%s %d' % (mode, modes[mode]))
)";

// A graphics state used on several pages is one object of the document: the sample's third
// page draws with three blend modes (its SRCINVERT through a state of its own, its raster
// operation through shared ones), and printed twice over, the sixth page names the third
// page's objects and renders as the third page's reference.
TEST_F(PdfPrint, AGraphicsStateUsedOnSeveralPagesIsWrittenOnce) {
  const std::string pdf = Print(6);
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  const std::string script = pdftest::SaveTemp("extgstates.py", kExtGStatesScript);
  const pdftest::ToolResult r = pdftest::Run("qpdf --json=2 --json-key=qpdf '" + pdf + "' | python3 '" + script + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u) << r.out;
  EXPECT_NE(lines[2], "page 3:") << "the third page uses states:\n" << r.out;
  EXPECT_EQ(lines[5].substr(7), lines[2].substr(7)) << "the sixth page names the third page's states:\n" << r.out;
  EXPECT_EQ(lines[6], "/Difference 1") << r.out;
  EXPECT_EQ(lines[7], "/Multiply 1") << r.out;
  EXPECT_EQ(lines[8], "/Screen 1") << r.out;

  const std::string out = zotest::TempDir() + "/rendered-6";
  fs::create_directories(out);
  const pdftest::ToolResult g = pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=pnggray -r50 "
                                             "-dFirstPage=6 -dLastPage=6 -sOutputFile='" + out + "/page-6.png' '" +
                                             pdf + "'");
  ASSERT_EQ(g.code, 0) << g.out;
  graypng::Image got, want;
  ASSERT_TRUE(graypng::Read(out + "/page-6.png", &got));
  ASSERT_TRUE(graypng::Read(std::string(PRINTHOST_REFERENCE_DIR) + "/sample-page-3.png", &want));
  const graypng::Difference d = graypng::Compare(got, want);
  EXPECT_LT(d.meanAbsolute, 1.0) << "the sixth page against the third page's reference";
  EXPECT_LT(d.farFraction, 0.002) << "the sixth page against the third page's reference";
}

// The cell of a page's grid (columns x rows of equal size) that a word's centre lies in.
struct Cell {
  int column, row;
  bool operator==(const Cell&) const = default;
};

Cell CellOf(const Word& w, const PageWords& page, int columns, int rows) {
  return {static_cast<int>(w.CenterX() / (page.width / columns)), static_cast<int>(w.CenterY() / (page.height / rows))};
}

TEST_F(PdfPrint, FourPagesPerSheetPutEachPageInItsQuarter) {
  const std::vector<PageWords> alone = WordsOf(Print());
  hostmachine::StoreDevMode([](DriverSettingsFields* s) { s->NupPages = 4; });
  const std::string pdf = Print(6);
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  ASSERT_EQ(pdftest::PdfinfoPages(pdf), 2) << "six pages on two sheets";
  const std::vector<PageWords> sheets = WordsOf(pdf);
  ASSERT_EQ(sheets.size(), 2u);
  // Left to right, then top to bottom: document pages 1-4 on the first sheet, 5 and 6 on the second.
  const struct {
    size_t sheet;
    const char* title;
    std::vector<Cell> cells;
  } expected[] = {
      {0, "Sample", {{0, 0}, {1, 1}}},
      {0, "Lines,", {{1, 0}}},
      {0, "Images", {{0, 1}}},
      {1, "Lines,", {{0, 0}}},
      {1, "Images", {{1, 0}}},
      {1, "Sample", {}},
  };
  for (const auto& e : expected) {
    std::vector<Cell> cells;
    for (const Word& w : sheets[e.sheet].Find(e.title)) cells.push_back(CellOf(w, sheets[e.sheet], 2, 2));
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    EXPECT_EQ(cells, e.cells) << "sheet " << e.sheet + 1 << ", \"" << e.title << "\"";
  }
  // Each page is scaled down: a title is about half as wide as on a page printed alone.
  ASSERT_FALSE(alone.empty());
  ASSERT_FALSE(alone[0].Find("Sample").empty());
  ASSERT_FALSE(sheets[0].Find("Sample").empty());
  const Word a = alone[0].Find("Sample")[0], b = sheets[0].Find("Sample")[0];
  EXPECT_NEAR((b.xMax - b.xMin) / (a.xMax - a.xMin), 0.5, 0.08);
}

TEST_F(PdfPrint, BookletPutsThePagesInSaddleStitchOrderOnTheHalvesOfEachSide) {
  hostmachine::StoreDevMode([](DriverSettingsFields* s) {
    s->NupPages = 2;
    s->NupOrder = 12;
    s->NupFlags |= SettingsBit::CellsTurned;
    s->BookletFlags |= SettingsBit::BookletOn;
    s->DuplexFlags |= SettingsBit::DuplexOn;
  });
  const std::string pdf = Print(6);
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  ASSERT_EQ(pdftest::PdfinfoPages(pdf), 4) << "two folded sheets, four sides";
  const std::vector<PageWords> sides = WordsOf(pdf);
  ASSERT_EQ(sides.size(), 4u);
  // Halves in playing order: (blank, 1), (2, blank), (6, 3), (4, 5); the document's pages
  // 1-3 and 4-6 carry the titles Sample, Lines, Images.
  const std::vector<std::vector<const char*>> halves = {
      {nullptr, "Sample"}, {"Lines,", nullptr}, {"Images", "Images"}, {"Sample", "Lines,"}};
  for (size_t side = 0; side < sides.size(); ++side) {
    const PageWords& p = sides[side];
    // The halves lie along the side's longer edge.
    const bool across = p.width >= p.height;
    std::vector<std::string> found(2);
    for (const char* title : kTitleWords)
      for (const Word& w : p.Find(title)) {
        const Cell c = CellOf(w, p, across ? 2 : 1, across ? 1 : 2);
        found[static_cast<size_t>(across ? c.column : c.row)] += title;
      }
    for (size_t half = 0; half < 2; ++half)
      EXPECT_EQ(found[half], halves[side][half] ? halves[side][half] : "")
          << "side " << side + 1 << ", half " << half + 1;
  }
}

// Words' extent: the box around all of them.
Word Extent(const std::vector<Word>& words) {
  Word e{1e9, 1e9, -1e9, -1e9, ""};
  for (const Word& w : words)
    e = {std::min(e.xMin, w.xMin), std::min(e.yMin, w.yMin), std::max(e.xMax, w.xMax), std::max(e.yMax, w.yMax), ""};
  return e;
}

TEST_F(PdfPrint, ScalingShrinksEveryPage) {
  const std::vector<PageWords> full = WordsOf(Print());
  // Fitted to the output paper, here the document's own, at half the fitting size.
  hostmachine::StoreDevMode([](DriverSettingsFields* s) {
    s->PrintSizeFlags = 0;
    s->PrintSizeIndex = s->PaperSizeIndex;
    s->ScalingPercent = 50;
  });
  const std::string pdf = Print();
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  ASSERT_EQ(pdftest::PdfinfoPages(pdf), 3);
  const std::vector<PageWords> half = WordsOf(pdf);
  ASSERT_EQ(full.size(), 3u);
  ASSERT_EQ(half.size(), 3u);
  for (size_t page = 0; page < 3; ++page) {
    const std::vector<Word> a = full[page].Find(kTitleWords[page]), b = half[page].Find(kTitleWords[page]);
    ASSERT_EQ(a.size(), 1u) << "page " << page + 1;
    ASSERT_EQ(b.size(), 1u) << "page " << page + 1;
    EXPECT_NEAR((b[0].xMax - b[0].xMin) / (a[0].xMax - a[0].xMin), 0.5, 0.06) << "page " << page + 1;
    // All of the page's text shrinks with it, and stays on the sheet.
    const Word fullExtent = Extent(full[page].words), halfExtent = Extent(half[page].words);
    EXPECT_NEAR((halfExtent.xMax - halfExtent.xMin) / (fullExtent.xMax - fullExtent.xMin), 0.5, 0.06);
    EXPECT_NEAR((halfExtent.yMax - halfExtent.yMin) / (fullExtent.yMax - fullExtent.yMin), 0.5, 0.06);
    EXPECT_GE(halfExtent.xMin, 0);
    EXPECT_GE(halfExtent.yMin, 0);
    EXPECT_LE(halfExtent.xMax, half[page].width);
    EXPECT_LE(halfExtent.yMax, half[page].height);
  }
}

}  // namespace

namespace {

// The next number of a PPM header, past blanks and "#" comment lines.
int PpmNumber(std::istringstream& in) {
  while (in && (std::isspace(in.peek()) || in.peek() == '#'))
    if (in.get() == '#') in.ignore(1 << 20, '\n');
  int n = -1;
  in >> n;
  return n;
}

// One pixel of a binary PPM (P6, maxval 255) as red, green, blue; all -1 when it is not there.
std::array<int, 3> PpmPixel(const std::string& ppm, int x, int y) {
  std::istringstream in(ppm);
  std::string magic(2, 0);
  in.read(magic.data(), 2);
  const int width = PpmNumber(in), height = PpmNumber(in), maxval = PpmNumber(in);
  in.get();
  const size_t at = static_cast<size_t>(in.tellg()) + 3 * (static_cast<size_t>(y) * width + x);
  if (magic != "P6" || maxval != 255 || x >= width || y >= height || at + 3 > ppm.size()) return {-1, -1, -1};
  return {static_cast<uint8_t>(ppm[at]), static_cast<uint8_t>(ppm[at + 1]), static_cast<uint8_t>(ppm[at + 2])};
}

}  // namespace

// The sample's photograph on a colour printer keeps its colours: a blue sky and a yellow sun.
// The job's 24-bit bitmaps hold red-green-blue pixels, so the image must not turn them around
// a second time.
TEST(PdfPrintColour, ImagesKeepTheirColours) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine machine = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "colour.pdf"), "C750MF"));
  ASSERT_EQ(pdfprint::PrintSample().pages, 3u);
  const std::string ppm = zotest::TempDir() + "/photo.ppm";
  const pdftest::ToolResult r = pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=3 -dLastPage=3 "
                                             "-sDEVICE=ppmraw -r72 -sOutputFile='" + ppm + "' '" +
                                             machine.portFile + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string pixels = zotest::ReadHostFile(ppm);
  // Points from the page's top left: the sky near the photograph's top left corner, the sun
  // three quarters across and a quarter down.
  const std::array<int, 3> sky = PpmPixel(pixels, 320, 100), sun = PpmPixel(pixels, 495, 125);
  EXPECT_GT(sky[2], sky[0] + 100) << "sky " << sky[0] << "," << sky[1] << "," << sky[2];
  EXPECT_GT(sun[0], sun[2] + 80) << "sun " << sun[0] << "," << sun[1] << "," << sun[2];
}
