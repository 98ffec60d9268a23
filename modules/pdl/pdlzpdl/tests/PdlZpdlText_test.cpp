// Text of the ZPDL PDL object on a real job of a sample printer, in the three download forms.
// Each glyph is drawn as a run of its own; Ghostscript renders the page and every glyph is
// compared with FreeType's rendering of the same glyph of the source font file. The Type 1
// charstrings are read back from the job with the test's own eexec and charstring decryption
// and compared, command by command, with the font file's outline.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "jobcontrol/JobView.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kDroid[] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// Device pixels of the job (600 dpi) to rendered pixels (150 dpi).
constexpr int kRenderDpi = 150;
constexpr int kScale = 4;
// Glyph height in device pixels, and the grid the glyphs are drawn in.
constexpr int kPixels = 320;
constexpr int kCellX = 520, kCellY = 520, kColumns = 7;
constexpr int kLeft = 400, kTop = 800;

std::unique_ptr<CObjBrush> Solid(COLORREF colour) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, colour, 0};
  brush->SetForeColor(colour);
  return brush;
}

// FreeType's view of a font file: units per em and the family and style names.
struct FaceFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FaceFile(const char* path) {
    if (FT_Init_FreeType(&library) == 0) FT_New_Face(library, path, 0, &face);
  }
  ~FaceFile() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::u16string Wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// The PDL object with a render filter: the job of the fixture has none, and text needs one to
// be drawn at all (the text path itself never calls it).
class TextPdl : public CPdlZpdl {
 public:
  using CPdlZpdl::renderFilter;
  static inline int filterStandIn = 0;
};

class PdlZpdlText : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<TextPdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    fonts.clear();
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  // A new PDL object on the same job for the next document.
  void NextJob() {
    fonts.clear();
    pdl = std::make_unique<TextPdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void SetTrueTypeOption(int option) {
    auto* dm = const_cast<DEVMODEW*>(jobview::JobView(job).DevMode());
    ASSERT_NE(dm, nullptr);
    dm->dmTTOption = static_cast<short>(option);
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  // A realised TrueType font of the file's face, `pixels` high, as the rendering library makes
  // it from a font record: the em in font units and the notional-to-device scale.
  CObjFont* Font(const char* path, int pixels, uint32_t extraFlags = 0) {
    FaceFile file(path);
    EXPECT_NE(file.face, nullptr) << path;
    if (!file.face) return nullptr;
    auto font = std::make_unique<CObjFont>(Data());
    const std::u16string family = Wide(file.face->family_name), style = Wide(file.face->style_name);
    font->SetFaceName(reinterpret_cast<const WCHAR*>(family.c_str()));
    font->SetFamilyName(reinterpret_cast<const WCHAR*>(family.c_str()));
    font->SetStyleName(reinterpret_cast<const WCHAR*>(style.c_str()));
    FontInfo* f = font->GetFontInfo();
    f->emHeight = file.face->units_per_EM;
    f->height = pixels;
    const float s = static_cast<float>(pixels) / static_cast<float>(f->emHeight);
    f->transform[0] = f->transform[3] = s;
    f->pointSize = static_cast<float>(pixels) * 72 / 600;
    f->weight = 400;
    f->charset = 1;
    f->flags = kFontInfoTrueType | kFontInfoWideCreate | extraFlags;
    fonts.push_back(std::move(font));
    return fonts.back().get();
  }
  // One run at the baseline origin, each character at its own position.
  void Run(CObjFont* font, const std::u16string& text, std::vector<POINTL> positions, CObjRegion* clip = nullptr,
           RECTL bounds = RECTL{0, 0, 4800, 6600}, uint32_t mode = kTextModeRecordRun) {
    auto black = Solid(RGB(0, 0, 0));
    TextOutOp op{};
    op.clip = clip;
    op.target = &surface;
    op.font = font;
    op.foregroundBrush = black.get();
    op.bounds = bounds;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = static_cast<uint32_t>(text.size());
    op.positions = positions.data();
    op.glyphCount = static_cast<uint32_t>(positions.size());
    op.textMode = mode;
    op.foregroundMix = 13;
    EXPECT_EQ(pdl->TextOut(1, &op), 0);
  }
  POINTL Cell(size_t i) const {
    return POINTL{kLeft + static_cast<LONG>(i % kColumns) * kCellX, kTop + static_cast<LONG>(i / kColumns) * kCellY};
  }
  // A page with the origin marker, then the draw calls.
  std::string Page(const std::function<void()>& draw) {
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    pdl->renderFilter = reinterpret_cast<CApiRenderFilter*>(&TextPdl::filterStandIn);
    auto black = Solid(RGB(0, 0, 0));
    RECTL marker{0, 0, 200, 200};
    FillRectsOp markerOp{nullptr, black.get(), nullptr, marker, &marker, 1};
    EXPECT_EQ(pdl->FillRects(1, &markerOp), 0);
    draw();
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return zpdltest::PostScriptPart(TakeOutput());
  }
  zpdltest::Gray Render(const std::string& document, const std::string& name) {
    const std::string file = zotest::TempDir() + "/zpdl-text-" + name + ".pgm";
    std::filesystem::remove(file);
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-dGridFitTT=0 -r" + std::to_string(kRenderDpi));
    EXPECT_EQ(gs.code, 0) << gs.out;
    zpdltest::Gray page;
    EXPECT_TRUE(zpdltest::ReadPgm(file, &page)) << file;
    if (const char* keep = std::getenv("ZPDL_TEXT_PICTURES")) {
      std::error_code ec;
      std::filesystem::copy_file(file, std::string(keep) + "/" + name + ".pgm",
                                 std::filesystem::copy_options::overwrite_existing, ec);
      std::ofstream(std::string(keep) + "/" + name + ".ps", std::ios::binary) << document;
    }
    return page;
  }

  // Every glyph of the text drawn in its cell compared with FreeType's rendering of the font
  // file at the rendered size: ink more than one pixel away from ink of the other picture is
  // a fault; at most 2 % of a glyph's ink (and 3 pixels) may be such.
  void ExpectGlyphsLikeFreeType(const zpdltest::Gray& page, const char* path, const std::u16string& text) {
    const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
    const int ox = corner.x, oy = corner.y;
    ASSERT_GE(ox, 0) << "no marker";
    FaceFile file(path);
    ASSERT_NE(file.face, nullptr);
    ASSERT_EQ(FT_Set_Pixel_Sizes(file.face, 0, kPixels / kScale), 0);
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(FT_Load_Char(file.face, text[i], FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
      const FT_Bitmap& bm = file.face->glyph->bitmap;
      const POINTL at = Cell(i);
      const int bx = ox + at.x / kScale + file.face->glyph->bitmap_left;
      const int by = oy + at.y / kScale - file.face->glyph->bitmap_top;
      auto wanted = [&](int x, int y) {
        const int u = x - bx, v = y - by;
        return u >= 0 && v >= 0 && u < static_cast<int>(bm.width) && v < static_cast<int>(bm.rows) &&
               bm.buffer[v * bm.pitch + u] >= 128;
      };
      auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < page.width && y < page.height && page.At(x, y) < 128;
      };
      const int x0 = ox + at.x / kScale - 10, y0 = oy + (at.y - 400) / kScale;
      const int x1 = x0 + kCellX / kScale, y1 = oy + (at.y + 100) / kScale;
      int ink = 0, far = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const bool w = wanted(x, y), d = drawn(x, y);
          ink += w;
          if (w == d) continue;
          bool near = false;
          for (int j = -1; j <= 1 && !near; ++j)
            for (int k = -1; k <= 1 && !near; ++k) near = w ? drawn(x + k, y + j) : wanted(x + k, y + j);
          if (!near) {
            ++far;
            if (std::getenv("ZPDL_TEXT_DEBUG")) fprintf(stderr, "glyph %zu at %d,%d %s\n", i, x - bx, y - by, w ? "missing" : "extra");
          }
        }
      EXPECT_GT(ink, 0) << "glyph " << i;
      EXPECT_LE(far, std::max(3, ink / 50)) << "glyph " << i << " (U+" << std::hex << int(text[i]) << std::dec
                                             << "): " << far << " of " << ink << " ink pixels apart";
    }
  }

  std::unique_ptr<TextPdl> pdl;
  CObjBitmap surface;
  std::vector<std::unique_ptr<CObjFont>> fonts;
};

// Latin, Greek and Cyrillic letters, figures and a composite glyph (the accented letter).
const std::u16string kGlyphs = u"AaBgQ&@\u00e9\u00df\u03a9\u03bb\u0416\u044f38";


// --- The test's own Type 1 reader --------------------------------------------------------

using zpdltest::Charstrings;
using zpdltest::DecryptEexec;

// A contour as the segments that end at each of its points: 'L' line or 'C' curve, closed
// (a contour that does not end at its start gets the line closepath draws).
struct Segment {
  char kind;
  long x, y;
};
using Contour = std::vector<Segment>;

void Close(std::vector<Contour>& glyph, long sx, long sy) {
  if (glyph.empty() || glyph.back().empty()) return;
  const Segment& last = glyph.back().back();
  if (last.x != sx || last.y != sy) glyph.back().push_back({'L', sx, sy});
}

// The commands of a decrypted charstring as contours; y upwards as in the font file.
std::vector<Contour> ReadCharstring(const std::vector<uint8_t>& cs, std::string* why, std::vector<int>* ops = nullptr) {
  std::vector<Contour> glyph;
  std::vector<long> args;
  long x = 0, y = 0, sx = 0, sy = 0;
  auto curve = [&](long dx1, long dy1, long dx2, long dy2, long dx3, long dy3) {
    x += dx1 + dx2 + dx3;
    y += dy1 + dy2 + dy3;
    glyph.back().push_back({'C', x, -y});
  };
  for (size_t i = 0; i < cs.size(); ++i) {
    const int v = cs[i];
    if (v >= 32 && v <= 246) {
      args.push_back(v - 139);
    } else if (v >= 247 && v <= 250 && i + 1 < cs.size()) {
      args.push_back((v - 247) * 256 + cs[++i] + 108);
    } else if (v >= 251 && v <= 254 && i + 1 < cs.size()) {
      args.push_back(-(v - 251) * 256 - cs[++i] - 108);
    } else if (v == 255 && i + 4 < cs.size()) {
      args.push_back(static_cast<int32_t>(uint32_t{cs[i + 1]} << 24 | uint32_t{cs[i + 2]} << 16 | uint32_t{cs[i + 3]} << 8 | cs[i + 4]));
      i += 4;
    } else {
      int op = v;
      if (v == 12 && i + 1 < cs.size()) op = 1200 + cs[++i];
      if (ops) ops->push_back(op);
      const size_t need = op == 13 ? 2 : op == 1207 ? 4 : op == 21 || op == 5 ? 2 : op == 22 || op == 4 || op == 6 || op == 7 ? 1
                          : op == 8 ? 6 : op == 30 || op == 31 ? 4 : 0;
      if (args.size() != need) {
        *why = "command " + std::to_string(op) + " with " + std::to_string(args.size()) + " arguments";
        return {};
      }
      switch (op) {
        case 13: case 1207: x = args[0]; y = op == 13 ? 0 : args[1]; break;
        case 21: case 22: case 4:
          Close(glyph, sx, sy);
          x += op == 4 ? 0 : args[0];
          y += op == 21 ? args[1] : op == 4 ? args[0] : 0;
          sx = x, sy = -y;
          glyph.emplace_back();
          break;
        case 5: case 6: case 7:
          if (glyph.empty()) return *why = "a line before the first moveto", std::vector<Contour>{};
          x += op == 7 ? 0 : args[0];
          y += op == 5 ? args[1] : op == 7 ? args[0] : 0;
          glyph.back().push_back({'L', x, -y});
          break;
        case 8: curve(args[0], args[1], args[2], args[3], args[4], args[5]); break;
        case 31: curve(args[0], 0, args[1], args[2], 0, args[3]); break;
        case 30: curve(0, args[0], args[1], args[2], args[3], 0); break;
        case 9: Close(glyph, sx, sy); break;
        case 14: Close(glyph, sx, sy); return glyph;
        default: *why = "unknown command " + std::to_string(op); return {};
      }
      args.clear();
    }
  }
  *why = "no endchar";
  return {};
}

// The font file's outline of a character in font units, as the same segments: a quadratic
// segment ends at each on-curve point that follows an off-curve one and at the midpoint of
// two off-curve points.
std::vector<Contour> FileOutline(FT_Face face, char16_t c) {
  std::vector<Contour> glyph;
  if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return glyph;
  const FT_Outline& o = face->glyph->outline;
  int first = 0;
  for (int k = 0; k < o.n_contours; ++k) {
    const int last = o.contours[k], n = last - first + 1;
    auto on = [&](int i) { return FT_CURVE_TAG(o.tags[first + (i % n)]) == FT_CURVE_TAG_ON; };
    auto pt = [&](int i) { return o.points[first + (i % n)]; };
    int start = 0;
    while (start < n && !on(start)) ++start;
    Contour contour;
    bool pending = false;
    for (int i = start + 1; i <= start + n; ++i) {
      if (on(i)) {
        contour.push_back({pending ? 'C' : 'L', pt(i).x, pt(i).y});
        pending = false;
      } else {
        if (pending) contour.push_back({'C', (pt(i - 1).x + pt(i).x) / 2, (pt(i - 1).y + pt(i).y) / 2});
        pending = true;
      }
    }
    glyph.push_back(contour);
    first = last + 1;
  }
  return glyph;
}

// Zero-length lines dropped: they draw nothing.
Contour WithoutEmptyLines(const Contour& c) {
  Contour out;
  for (size_t i = 0; i < c.size(); ++i) {
    const Segment& prev = c[(i + c.size() - 1) % c.size()];
    if (c[i].kind == 'L' && c[i].x == prev.x && c[i].y == prev.y) continue;
    out.push_back(c[i]);
  }
  return out;
}

// "" when every contour of the charstring has the file's segments, kinds and end points (the
// ends within `tolerance` font units, the contour started anywhere on its cycle).
std::string CompareOutlines(std::vector<Contour> drawn, std::vector<Contour> wanted, long tolerance) {
  if (drawn.size() != wanted.size())
    return std::to_string(drawn.size()) + " contours, the file has " + std::to_string(wanted.size());
  for (size_t k = 0; k < wanted.size(); ++k) {
    const Contour d = WithoutEmptyLines(drawn[k]), w = WithoutEmptyLines(wanted[k]);
    if (d.size() != w.size())
      return "contour " + std::to_string(k) + ": " + std::to_string(d.size()) + " segments, the file has " +
             std::to_string(w.size());
    long best = -1;
    for (size_t shift = 0; shift < d.size(); ++shift) {
      long worst = 0;
      for (size_t i = 0; i < d.size() && worst <= tolerance; ++i) {
        const Segment& a = d[(i + shift) % d.size()];
        const Segment& b = w[i];
        worst = std::max({worst, a.kind == b.kind ? 0L : 1000000L, std::labs(a.x - b.x), std::labs(a.y - b.y)});
      }
      if (best < 0 || worst < best) best = worst;
    }
    if (best > tolerance) return "contour " + std::to_string(k) + ": ends " + std::to_string(best) + " units apart";
  }
  return "";
}

// The text of the job's pages as a reader takes it out: Ghostscript makes a PDF file of the
// document (ps2pdf) and pdftotext reads it.
std::string ExtractText(const std::string& document, const std::string& name) {
  const std::string ps = zpdltest::SaveTemp("zpdl-text-" + name + ".ps", document);
  const std::string pdf = ps + ".pdf", txt = ps + ".txt";
  const zpdltest::ToolResult made = zpdltest::Run("ps2pdf -dSAFER '" + ps + "' '" + pdf + "'");
  EXPECT_EQ(made.code, 0) << made.out;
  const zpdltest::ToolResult read = zpdltest::Run("pdftotext -enc UTF-8 '" + pdf + "' '" + txt + "'");
  EXPECT_EQ(read.code, 0) << read.out;
  if (const char* keep = std::getenv("ZPDL_TEXT_PICTURES")) {
    std::error_code ec;
    std::filesystem::copy_file(pdf, std::string(keep) + "/" + name + ".pdf", std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::copy_file(txt, std::string(keep) + "/" + name + ".txt", std::filesystem::copy_options::overwrite_existing, ec);
  }
  std::ifstream in(txt, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(PdlZpdlText, Type42GlyphsRenderLikeFreeType) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, kPixels);
  ASSERT_NE(font, nullptr);
  const std::string ps = Page([&] {
    for (size_t i = 0; i < kGlyphs.size(); ++i) Run(font, kGlyphs.substr(i, 1), {Cell(i)});
  });
  EXPECT_EQ(Count(ps, "FD42["), 1u) << "one font definition";
  EXPECT_GE(Count(ps, " AC42\n"), kGlyphs.size()) << "every glyph, components too";
  EXPECT_EQ(Count(ps, "\nmark\n"), Count(ps, "cleartomark\n"));
  ExpectGlyphsLikeFreeType(Render(ps, "type42"), kDejaVu, kGlyphs);
}

// A whole font ahead of its use: a font file goes as it is (its text segments as lines);
// without one, the font's codes 1 to 255 go as one outline font, and a run prints with it.
TEST_F(PdlZpdlText, AWholeFontGoesAheadOfItsUse) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, kPixels);
  ASSERT_NE(font, nullptr);
  const std::string text = "%!FontType1-1.0: Whole\r\n";
  std::string file = {char(128), char(1), char(text.size()), 0, 0, 0};
  file += text;
  file += {char(128), char(3)};
  const std::string ps = Page([&] {
    DownloadFontOp withFile{font, static_cast<uint32_t>(file.size()), reinterpret_cast<const BYTE*>(file.data())};
    EXPECT_EQ(pdl->DownloadFont(1, &withFile), 0);
    DownloadFontOp whole{font, 0, nullptr};
    EXPECT_EQ(pdl->DownloadFont(1, &whole), 0);
  });
  EXPECT_NE(ps.find("%!FontType1-1.0: Whole\n"), std::string::npos);
  EXPECT_EQ(Count(ps, "FD42["), 1u) << "one font definition";
  EXPECT_GE(Count(ps, " AC42\n"), 90u) << "the printable codes of the font";
  (void)Render(ps, "whole-font");
}

TEST_F(PdlZpdlText, Type1GlyphsRenderLikeFreeType) {
  SetTrueTypeOption(2);
  CObjFont* font = Font(kDejaVu, kPixels);
  ASSERT_NE(font, nullptr);
  const std::string ps = Page([&] {
    for (size_t i = 0; i < kGlyphs.size(); ++i) Run(font, kGlyphs.substr(i, 1), {Cell(i)});
  });
  EXPECT_EQ(Count(ps, "FD42["), 0u);
  EXPECT_EQ(Count(ps, "cf eexec\n"), kGlyphs.size()) << "one encrypted section per run that adds glyphs";
  ExpectGlyphsLikeFreeType(Render(ps, "type1"), kDejaVu, kGlyphs);
}

// A font whose tables pass the 65535 bytes of a string (hmtx and loca of a CJK font): each
// 60000-byte piece of them a string of its own, the glyph strings numbered after them.
TEST_F(PdlZpdlText, LargeType42FontSplitsItsTables) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDroid, kPixels);
  ASSERT_NE(font, nullptr);
  const std::u16string cjk = u"\u4e2d\u6587\u5b57\u9ad4\u6f22\u3042\u30a2\u9f8d\u4e00\u5341";
  const std::string ps = Page([&] {
    for (size_t i = 0; i < cjk.size(); ++i) Run(font, cjk.substr(i, 1), {Cell(i)});
  });
  EXPECT_EQ(Count(ps, "FD42["), 1u);
  // Directory and the small tables, three hmtx pieces, four loca pieces, maxp and prep.
  const size_t open = ps.find("FD42[\n"), close = ps.find("GS42\n", open);
  ASSERT_NE(close, std::string::npos);
  EXPECT_EQ(Count(ps.substr(open, close - open), ">\n"), 9u);
  ExpectGlyphsLikeFreeType(Render(ps, "type42-cjk"), kDroid, cjk);
}

// The charstrings read back with the test's own decryption have the font file's outline: the
// same contours, the same line and curve segments, their ends within 4 font units (the
// outline comes from the font engine at the device size).
TEST_F(PdlZpdlText, Type1CharstringsDecryptToTheFileOutline) {
  SetTrueTypeOption(2);
  CObjFont* font = Font(kDejaVu, kPixels);
  ASSERT_NE(font, nullptr);
  const std::u16string text = u"AbgQ&@\u00e9\u00df\u03a9\u0416\u044f38-l";
  std::vector<POINTL> at;
  for (size_t i = 0; i < text.size(); ++i) at.push_back(POINTL{LONG(400 + 200 * i), 1000});
  const std::string ps = Page([&] { Run(font, text, at); });
  const std::string plain = DecryptEexec(ps);
  EXPECT_NE(plain.find("/DejaVuESansSBook.Reg.Reg.0.0 FD1\n"), std::string::npos) << plain.substr(0, 300);
  EXPECT_NE(plain.find("EC1\n[cf closefile"), std::string::npos);
  const auto charstrings = Charstrings(plain);
  ASSERT_EQ(charstrings.size(), text.size()) << "one charstring a character";
  FaceFile file(kDejaVu);
  ASSERT_NE(file.face, nullptr);
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<int>(i + 1);  // codes in the order of first use
    ASSERT_TRUE(charstrings.count(code)) << code;
    std::string why;
    const std::vector<Contour> drawn = ReadCharstring(charstrings.at(code), &why);
    ASSERT_EQ(why, "") << "U+" << std::hex << int(text[i]);
    EXPECT_EQ(CompareOutlines(drawn, FileOutline(file.face, text[i]), 4), "") << "U+" << std::hex << int(text[i]);
  }
  // Straight lines go as hlineto and vlineto: "l" and "-" are rectangles of them; the
  // advance as hsbw.
  for (int code : {static_cast<int>(text.size()) - 1, static_cast<int>(text.size())}) {
    std::vector<int> ops;
    std::string why;
    ReadCharstring(charstrings.at(code), &why, &ops);
    EXPECT_EQ(ops, (std::vector<int>{13, 21, 6, 7, 6, 9, 14})) << "code " << code;  // closepath draws the fourth side
  }
}

TEST_F(PdlZpdlText, Type3BitmapGlyphsRenderLikeFreeType) {
  SetTrueTypeOption(1);
  CObjFont* font = Font(kDejaVu, kPixels);
  ASSERT_NE(font, nullptr);
  const std::string ps = Page([&] {
    for (size_t i = 0; i < kGlyphs.size(); ++i) Run(font, kGlyphs.substr(i, 1), {Cell(i)});
  });
  EXPECT_EQ(Count(ps, " FD3\n"), 1u);
  EXPECT_EQ(Count(ps, " AC3\n"), kGlyphs.size());
  ExpectGlyphsLikeFreeType(Render(ps, "type3"), kDejaVu, kGlyphs);
}

std::vector<POINTL> Across(size_t n, LONG x, LONG y, LONG dx, LONG dy = 0) {
  std::vector<POINTL> at;
  for (size_t i = 0; i < n; ++i) at.push_back(POINTL{x + LONG(i) * dx, y + LONG(i) * dy});
  return at;
}

// The lines of a run as the page holds them, from its "mark" to its "cleartomark".
std::string RunLines(const std::string& ps, size_t which = 0) {
  size_t at = 0;
  for (size_t i = 0; i <= which; ++i) {
    at = ps.find("\nmark\n", at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return ps.substr(at, ps.find("cleartomark\n", at) + 12 - at);
}

TEST_F(PdlZpdlText, ShowOperatorsFollowTheAdvances) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, 100);
  ASSERT_NE(font, nullptr);
  const std::string ps = Page([&] {
    Run(font, u"AB", Across(2, 400, 1000, 60));
    Run(font, u"AB", Across(2, 400, 1200, 60, 10));
    Run(font, u"AB", Across(2, 400, 1400, 0, 60));
    Run(font, u"A", Across(1, 400, 1600, 0));
  });
  EXPECT_NE(RunLines(ps, 0).find("<0102>\n[60 0] xshow\n"), std::string::npos) << RunLines(ps, 0);
  EXPECT_NE(RunLines(ps, 1).find("<0102>\n[60 10 0 0] xyshow\n"), std::string::npos) << RunLines(ps, 1);
  EXPECT_NE(RunLines(ps, 2).find("<0102>\n[60 0] yshow\n"), std::string::npos) << RunLines(ps, 2);
  EXPECT_NE(RunLines(ps, 3).find("<01>\nshow\n"), std::string::npos) << RunLines(ps, 3);
  // The same font and matrix are selected once; every run starts at its own point.
  EXPECT_EQ(Count(ps, " SF3\n"), 1u);
  for (int y : {1000, 1200, 1400, 1600})
    EXPECT_NE(ps.find("400 " + std::to_string(y) + " M\nmark\n"), std::string::npos) << y;
}

// Positions far off the page are written within the coordinate range the interpreter takes:
// a run millions of pixels away, one whose positions straddle the 32-bit range (their
// difference does not fit 32 bits) and a run on the page after them. Ghostscript renders the
// page without an error and the run on the page still prints.
TEST_F(PdlZpdlText, FarPositionsAreLimitedAndThePageStillPrints) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, 100);
  ASSERT_NE(font, nullptr);
  const std::string ps = Page([&] {
    Run(font, u"AB", Across(2, 5000000, 1000, 60));
    Run(font, u"AB", {POINTL{-2000000000, 1200}, POINTL{2000000000, 1200}});
    Run(font, u"AB", Across(2, 400, 1400, 60));
  });
  EXPECT_NE(ps.find("32767 1000 M\nmark\n"), std::string::npos) << RunLines(ps, 0);
  EXPECT_NE(RunLines(ps, 0).find("<0102>\nshow\n"), std::string::npos) << RunLines(ps, 0);
  EXPECT_NE(ps.find("-32767 1200 M\nmark\n"), std::string::npos) << RunLines(ps, 1);
  EXPECT_NE(RunLines(ps, 1).find("[65534 0] xshow\n"), std::string::npos) << RunLines(ps, 1);
  EXPECT_NE(ps.find("400 1400 M\nmark\n"), std::string::npos);
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
  EXPECT_EQ(gs.code, 0) << gs.out;
  EXPECT_EQ(gs.out.find("Error"), std::string::npos) << gs.out;
}

// A run whose glyphs pass the 255 codes of a subfont shows two strings with the second
// subfont selected between them.
TEST_F(PdlZpdlText, RunsCrossIntoTheNextSubfont) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, 100);
  ASSERT_NE(font, nullptr);
  std::u16string text;
  for (char16_t c = 0x21; c < 0x7F; ++c) text += c;
  for (char16_t c = 0xA1; c < 0x17F; ++c) text += c;
  for (char16_t c = 0x391; c < 0x3A1; ++c) text += c;
  ASSERT_GT(text.size(), 255u);
  const std::string ps = Page([&] { Run(font, text, Across(text.size(), 100, 1000, 15)); });
  const std::string run = RunLines(ps);
  const size_t second = run.find(".0.1 SF3\n");
  ASSERT_NE(second, std::string::npos) << run.substr(0, 400);
  EXPECT_NE(run.find(".0.0 SF3\n"), std::string::npos);
  EXPECT_LT(run.find(".0.0 SF3\n"), second);
  EXPECT_NE(run.find("<01", second), std::string::npos) << "subfont 1 starts at code 1";
  EXPECT_EQ(Count(ps, "NFD42\n"), 1u);
  EXPECT_EQ(Count(ps, "FD42[\n"), 1u);
  ExtractText(ps, "subfonts");
}

// A run whose clip is its own bounding rectangle gets no clip of its own; any other clip gets
// "G", the rectangle, "clip" and "H" around the run. A run in an alignment other than the
// baseline writes only its comment; a font of less than 0.2 point is dropped on a page of one
// page per sheet.
TEST_F(PdlZpdlText, ClipsAlignmentsAndTinyFonts) {
  SetTrueTypeOption(3);
  CObjFont* font = Font(kDejaVu, 100);
  CObjFont* tiny = Font(kDejaVu, 100);
  ASSERT_TRUE(font && tiny);
  tiny->GetFontInfo()->pointSize = 0.1f;
  CObjRegion same, other;
  const RECT box{300, 900, 900, 1100}, wider{0, 0, 2000, 2000};
  same.SetRects(&box, 0, nullptr);
  other.SetRects(&wider, 0, nullptr);
  const RECTL bounds{300, 900, 900, 1100};
  const std::string ps = Page([&] {
    Run(font, u"AB", Across(2, 400, 1000, 60), &same, bounds);
    Run(font, u"AB", Across(2, 400, 1000, 60), &other, bounds);
    Run(font, u"AB", Across(2, 400, 1000, 60), nullptr, bounds, 0);
    Run(tiny, u"AB", Across(2, 400, 1000, 60));
  });
  const size_t first = ps.find("\nmark\n"), second = ps.find("\nmark\n", first + 1);
  ASSERT_NE(second, std::string::npos);
  const size_t page = ps.find("%%EndPageSetup");
  const std::string before = ps.substr(page, first - page);
  EXPECT_EQ(before.find("\nclip\n"), std::string::npos) << before;
  EXPECT_NE(before.find(" rcl\n"), std::string::npos) << "the region's own clip: " << before;
  const size_t own = ps.find("G\nN 900 1100 300 900 RP\nclip\n", first);
  EXPECT_LT(own, second);
  EXPECT_NE(ps.find("cleartomark\nH\n", second), std::string::npos);
  EXPECT_NE(ps.find("%% TEXT_ALIGN JACKPOT!!!!\n"), std::string::npos);
  EXPECT_EQ(Count(ps, "\nmark\n"), 2u) << "the tiny run draws nothing";
  EXPECT_EQ(Count(ps, "cleartomark\n"), 2u);
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
  EXPECT_EQ(gs.code, 0) << gs.out;
}

// A vertical run of a Shift-JIS printer font that mixes single- and double-byte characters
// goes piece by piece, each from its own origin, in the run's order.
TEST_F(PdlZpdlText, VerticalDoubleByteRunsKeepTheirOrder) {
  CObjFont* font = Font(kDejaVu, 100);
  ASSERT_NE(font, nullptr);
  FontInfo* f = font->GetFontInfo();
  f->flags = kFontInfoDevice;
  f->deviceFace = 1;
  f->charset = 128;
  font->SetFaceName(reinterpret_cast<const WCHAR*>(u"@Mincho"));
  const std::u16string text = u"AB\u6f22\u5b57CD";
  const std::string ps = Page([&] { Run(font, text, Across(text.size(), 400, 1000, 0, 100)); });
  const std::string run = RunLines(ps);
  const size_t a = run.find("<4142>\n"), k = run.find("<8ABF8E9A>\n"), c = run.find("<4344>\n");
  ASSERT_NE(a, std::string::npos) << run;
  ASSERT_NE(k, std::string::npos) << run;
  ASSERT_NE(c, std::string::npos) << run;
  EXPECT_LT(a, k);
  EXPECT_LT(k, c);
  EXPECT_NE(run.find("400 1200 M\n"), std::string::npos) << "the double-byte piece starts at its own origin: " << run;
  EXPECT_NE(run.find("400 1400 M\n"), std::string::npos) << run;
  EXPECT_NE(run.find("<8ABF8E9A>\n[100 0] yshow\n"), std::string::npos) << "one advance a character: " << run;
  // The first piece starts where the run's own move put the current point: one move there.
  EXPECT_EQ(Count(ps, "400 1000 M\n"), 1u) << run;
}

// Runs of words in the three forms read back from the PDF file Ghostscript makes of the job:
// every line's text, in the order of the page.
TEST_F(PdlZpdlText, RunsReadBackAsTheirTextInEveryForm) {
  const std::vector<std::u16string> lines = {u"Latin: Hamburgefonts \u00e9t\u00e9", u"Greek: \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
                                             u"Cyrillic: \u0420\u0443\u0441\u0441\u043a\u0438\u0439", u"\u4e2d\u6587\u5b57\u9ad4"};
  for (int option : {1, 2, 3}) {
    SCOPED_TRACE("TrueType option " + std::to_string(option));
    NextJob();
    SetTrueTypeOption(option);
    CObjFont* latin = Font(kDejaVu, 100);
    CObjFont* cjk = Font(kDroid, 100);
    ASSERT_TRUE(latin && cjk);
    const std::string ps = Page([&] {
      for (size_t k = 0; k < lines.size(); ++k) {
        CObjFont* font = k == 3 ? cjk : latin;
        FaceFile file(k == 3 ? kDroid : kDejaVu);
        FT_Set_Pixel_Sizes(file.face, 0, 100);
        std::vector<POINTL> at;
        LONG x = 400;
        for (char16_t c : lines[k]) {
          at.push_back(POINTL{x, LONG(1000 + 200 * k)});
          FT_Load_Char(file.face, c, FT_LOAD_NO_HINTING);
          x += static_cast<LONG>(file.face->glyph->advance.x / 64);
        }
        Run(font, lines[k], at);
      }
    });
    const std::string text = ExtractText(ps, "lines-" + std::to_string(option));
    size_t from = 0;
    for (const std::u16string& line : lines) {
      const size_t at = text.find(Utf8(line), from);
      EXPECT_NE(at, std::string::npos) << Utf8(line) << " after byte " << from << " of:\n" << text;
      if (at != std::string::npos) from = at;
    }
  }
}

}  // namespace
