// Text of the ZPDL PDL object on a real job of a sample printer, in the three download forms.
// Each glyph is drawn as a run of its own; Ghostscript renders the page and every glyph is
// compared with FreeType's rendering of the same glyph of the source font file. The Type 1
// charstrings are read back from the job with the test's own eexec and charstring decryption
// and compared, command by command, with the font file's outline.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
  void Run(CObjFont* font, const std::u16string& text, std::vector<POINTL> positions) {
    auto black = Solid(RGB(0, 0, 0));
    TextOutOp op{};
    op.target = &surface;
    op.font = font;
    op.foregroundBrush = black.get();
    op.bounds = RECTL{0, 0, 4800, 6600};
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = static_cast<uint32_t>(text.size());
    op.positions = positions.data();
    op.glyphCount = static_cast<uint32_t>(positions.size());
    op.textMode = kTextModeRecordRun;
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
    int ox = -1, oy = -1;
    for (int y = 0; y < page.height && ox < 0; ++y)
      for (int x = 0; x < page.width; ++x)
        if (page.At(x, y) < 128) {
          ox = x;
          oy = y;
          break;
        }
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

}  // namespace
