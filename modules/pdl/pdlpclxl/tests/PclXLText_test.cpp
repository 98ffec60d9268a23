// Text output of the PCL XL PDL object on a real job of the sample printer: runs of an
// installed TrueType face (through the font manager over the platform's GDI) downloaded as
// TrueType fonts of class 0 and 1, as bitmap fonts, drawn as glyph images and as one image of
// the run; each page read back by the test-side reader, rendered, and compared with FreeType's
// rendering of the source font at the same positions. Also the exact bytes of the font
// headers and characters, the choice of the form, vertical runs of one- and two-byte
// characters, and fonts whose tables are damaged.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaptureOutput.h"
#include "FontObjectDouble.h"
#include "JobHeaderFixture.h"
#include "NullFontManager.h"
#include "ObjFontDouble.h"
#include "PclXLReader.h"
#include "PdlPclXL.h"
#include "job/ObjBrush.h"
#include "job/ObjRegion.h"
#include "platform/fonts.h"
#include "platform/settings.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/ModelRecordLayout.h"
#include "sfnt/SfntTables.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

using pclxltest::ToHex;

constexpr int kDpi = 600;
constexpr int kDesignEm = 2048;
const char16_t kFace[] = u"DejaVu Sans";

// FreeType's face of the installed font file.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::string& path) {
    FT_Init_FreeType(&lib_);
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face get() const { return face_; }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

struct Ink {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> on;  // 1 = ink
  bool At(long x, long y) const {
    return x >= 0 && y >= 0 && x < long(width) && y < long(height) && on[size_t(y) * width + size_t(x)];
  }
  size_t Count() const {
    size_t n = 0;
    for (const uint8_t *p = on.data(), *end = p + on.size(); p != end; ++p) n += *p;
    return n;
  }
};

// The part of the page the text covers: page pixels from (x0, y0), width x height.
struct Crop {
  long x0 = 0, y0 = 0;
  uint32_t width = 0, height = 0;
};

Ink InkOf(const pxlread::Page& page, const Crop& crop) {
  Ink ink{crop.width, crop.height, std::vector<uint8_t>(size_t{crop.width} * crop.height)};
  uint8_t* on = ink.on.data();
  for (uint32_t y = 0; y < crop.height; ++y) {
    const long py = crop.y0 + long(y);
    if (py < 0 || py >= long(page.height)) continue;
    for (uint32_t x = 0; x < crop.width; ++x) {
      const long px = crop.x0 + long(x);
      if (px >= 0 && px < long(page.width)) on[size_t{y} * crop.width + x] = page.Gray(uint32_t(px), uint32_t(py)) < 128;
    }
  }
  return ink;
}

// Pixels inked in a with no ink of b within one pixel: b's ink is spread by one pixel over a
// mask of a's size once, so each pixel of a is looked at once.
size_t Unmatched(const Ink& a, const Ink& b) {
  std::vector<uint8_t> nearMask(a.on.size());
  uint8_t* mask = nearMask.data();
  const uint8_t* bOn = b.on.data();
  for (uint32_t y = 0; y < b.height; ++y)
    for (uint32_t x = 0; x < b.width; ++x) {
      if (!bOn[size_t{y} * b.width + x]) continue;
      for (long my = long(y) - 1; my <= long(y) + 1; ++my)
        for (long mx = long(x) - 1; mx <= long(x) + 1; ++mx)
          if (mx >= 0 && my >= 0 && mx < long(a.width) && my < long(a.height)) mask[size_t(my) * a.width + size_t(mx)] = 1;
    }
  const uint8_t* aOn = a.on.data();
  size_t n = 0;
  for (size_t i = 0, size = a.on.size(); i < size; ++i) n += aOn[i] && !mask[i];
  return n;
}

bool SavePng(const Ink& ink, const std::string& path) {
  pxlread::Page page{ink.width, ink.height, std::vector<uint8_t>(size_t{ink.width} * ink.height * 3, 255)};
  for (size_t i = 0; i < ink.on.size(); ++i)
    if (ink.on[i]) page.rgb[3 * i] = page.rgb[3 * i + 1] = page.rgb[3 * i + 2] = 0;
  return pxlread::SavePng(page, path);
}

class PclXLText : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    DevMode()->dmPrintQuality = kDpi;
    DevMode()->dmYResolution = kDpi;
    DevMode()->dmTTOption = DMTT_DOWNLOAD;
    pdl = std::make_unique<CPdlPclXL>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    fonts.clear();
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void SetCharacterClass(int charClass) {
    uint32_t flags = modelrec::Value(Model(), modelrec::Model::FlagsA);
    const uint32_t bit = modelrec::ModelBit::TrueTypeClass1.mask;
    WriteField(Model(), modelrec::Model::FlagsA, charClass == 1 ? flags | bit : flags & ~bit);
  }
  // A realised font as the rendering library makes one: the GDI font at the design size
  // (2048 units, the em in pixels), the transform scaling it to em device pixels.
  // With atSize the GDI font is made at the text's size instead.
  fonttest::TestFont* Font(int em, uint32_t flags = kFontInfoTrueType, const char16_t* face = kFace,
                           uint8_t charset = 0, int dpi = kDpi, bool atSize = false) {
    const int gdiHeight = atSize ? em : kDesignEm;
    fonts.push_back(
        std::make_unique<fonttest::TestFont>(static_cast<CPrinterData*>(Data()), kFace, flags, 0, charset, gdiHeight));
    faces.emplace_back(face);
    FontInfo* info = fonts.back()->GetFontInfo();
    info->emHeight = kDesignEm;
    info->height = gdiHeight;
    info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(dpi);
    info->transform[0] = info->transform[3] = static_cast<float>(em) / kDesignEm;
    info->faceName = faces.back().data();
    info->fontId = static_cast<uint32_t>(fonts.size());
    return fonts.back().get();
  }
  // The sample model's device font file in the driver directory, and the job anew.
  void WithDeviceFontFile() {
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(std::string(ZO_MODELS_DIR) + "/VZBitPCL.fdf", driverDir + "VZBitPCL.fdf");
    pdl.reset();
    job->GetOutput()->EndCapture();
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
    TakeOutput();
    DevMode()->dmPrintQuality = kDpi;
    DevMode()->dmYResolution = kDpi;
    pdl = std::make_unique<CPdlPclXL>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
  }
  void BeginPage() {
    uint32_t* flags = job->GetSheetFlags();
    *flags |= kSheetStarts;
    *flags &= ~uint32_t{kSheetEnds};
    ASSERT_EQ(pdl->StartDoc(1), 0);
    ASSERT_EQ(pdl->StartPage(1, 0), 0);
  }
  // The job ended and read back: "" or the reader's fault.
  std::string EndJob(pxlread::Job* read) {
    uint32_t* flags = job->GetSheetFlags();
    *flags |= kSheetEnds;
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return pxlread::ReadJob(TakeOutput(), read);
  }

  // A run of the text at (x, y) with the positions FreeType's unhinted advances give.
  struct Run {
    std::u16string text;   // the characters
    std::u16string codes;  // what the run carries: the characters, or their glyph indices
    std::vector<POINTL> positions;
    TextOutOp op{};
  };
  // The run's codes turned into the font's glyph indices, as a run of an application that
  // lays out its own glyphs carries them.
  static void UseGlyphIndices(Run* run) {
    FreeTypeFace ft(platform::FontFileForFace(kFace));
    for (size_t i = 0; i < run->text.size() && ft.get(); ++i)
      run->codes[i] = static_cast<char16_t>(FT_Get_Char_Index(ft.get(), run->text[i]));
    run->op.font->GetFontInfo()->flags |= kFontInfoGlyphIndexText;
  }
  std::unique_ptr<Run> MakeRun(fonttest::TestFont* font, const std::u16string& text, LONG x, LONG y, int em) {
    auto run = std::make_unique<Run>();
    run->text = text;
    run->codes = text;
    FreeTypeFace ft(platform::FontFileForFace(kFace));
    EXPECT_NE(ft.get(), nullptr);
    FT_Set_Pixel_Sizes(ft.get(), 0, static_cast<FT_UInt>(em));
    double pen = x;
    for (char16_t c : text) {
      run->positions.push_back(POINTL{static_cast<LONG>(std::lround(pen)), y});
      if (ft.get() && FT_Load_Char(ft.get(), c, FT_LOAD_NO_HINTING) == 0) pen += ft.get()->glyph->advance.x / 64.0;
    }
    TextOutOp& op = run->op;
    op.font = font;
    op.text = reinterpret_cast<const WCHAR*>(run->codes.data());
    op.textLength = static_cast<uint32_t>(run->codes.size());
    op.positions = run->positions.data();
    op.glyphCount = static_cast<uint32_t>(run->positions.size());
    op.bounds = RECTL{x, y - em, static_cast<LONG>(pen) + 1, y + em / 3};
    op.textMode = kTextModeRecordRun;
    op.foregroundMix = R2_COPYPEN;
    op.backgroundMix = R2_NOP;
    return run;
  }

  // FreeType's rendering of the runs on a page of the reader's size, the page origin added.
  static Ink Reference(const Crop& crop, POINTL origin, const std::vector<const Run*>& runs, int em) {
    Ink ink{crop.width, crop.height, std::vector<uint8_t>(size_t{crop.width} * crop.height)};
    FreeTypeFace ft(platform::FontFileForFace(kFace));
    if (!ft.get()) return ink;
    FT_Set_Pixel_Sizes(ft.get(), 0, static_cast<FT_UInt>(em));
    for (const Run* run : runs)
      for (size_t i = 0; i < run->text.size(); ++i) {
        if (FT_Load_Char(ft.get(), run->text[i], FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& b = ft.get()->glyph->bitmap;
        const long left = run->positions[i].x + origin.x + ft.get()->glyph->bitmap_left - crop.x0;
        const long top = run->positions[i].y + origin.y - ft.get()->glyph->bitmap_top - crop.y0;
        for (unsigned r = 0; r < b.rows; ++r)
          for (unsigned c = 0; c < b.width; ++c) {
            const long px = left + long(c), py = top + long(r);
            if (b.buffer[r * unsigned(b.pitch) + c] >= 128 && px >= 0 && py >= 0 && px < long(ink.width) &&
                py < long(ink.height))
              ink.on[size_t(py) * ink.width + size_t(px)] = 1;
          }
      }
    return ink;
  }
  static POINTL PageOrigin(const pxlread::Job& read) {
    for (const pxlread::Operator& op : read.ops)
      if (std::string(pxlread::OperatorName(op.code)) == "SetPageOrigin")
        return POINTL{static_cast<LONG>(op.Number(42, 0)), static_cast<LONG>(op.Number(42, 1))};
    return POINTL{};
  }
  // Renders the job's page and compares its text with FreeType's; saves both as PNG.
  void ExpectTextMatchesFreeType(const pxlread::Job& read, const std::vector<const Run*>& runs, int em,
                                 const std::string& name) {
    std::vector<pxlread::Page> pages;
    ASSERT_EQ(pxlread::Render(read.ops, kDpi, &pages), "");
    ASSERT_EQ(pages.size(), 1u);
    const POINTL origin = PageOrigin(read);
    RECTL box = runs.front()->op.bounds;
    for (const Run* run : runs) {
      box.left = std::min(box.left, run->op.bounds.left);
      box.top = std::min(box.top, run->op.bounds.top);
      box.right = std::max(box.right, run->op.bounds.right);
      box.bottom = std::max(box.bottom, run->op.bounds.bottom);
    }
    const long margin = em / 2;
    const Crop crop{box.left + origin.x - margin, box.top + origin.y - margin,
                    uint32_t(box.right - box.left + 2 * margin), uint32_t(box.bottom - box.top + 2 * margin)};
    const Ink drawn = InkOf(pages[0], crop);
    const Ink wanted = Reference(crop, origin, runs, em);
    SavePng(drawn, "pclxl_text_" + name + ".png");
    SavePng(wanted, "pclxl_text_" + name + "_freetype.png");
    const size_t ink = wanted.Count();
    ASSERT_GT(ink, 1000u);
    // Within a pixel of each other, apart from a few pixels of rounding.
    EXPECT_LT(Unmatched(drawn, wanted), ink / 200) << name;
    EXPECT_LT(Unmatched(wanted, drawn), ink / 200) << name;
    const double ratio = double(drawn.Count()) / double(ink);
    EXPECT_GT(ratio, 0.93) << name;
    EXPECT_LT(ratio, 1.07) << name;
  }

  static std::vector<const pxlread::Operator*> Ops(const pxlread::Job& read, const std::string& name) {
    std::vector<const pxlread::Operator*> out;
    for (const pxlread::Operator& op : read.ops)
      if (name == pxlread::OperatorName(op.code)) out.push_back(&op);
    return out;
  }

  void DrawsTheSourceFontsGlyphs(const struct FormCase& c);

  std::unique_ptr<CPdlPclXL> pdl;
  std::vector<std::unique_ptr<fonttest::TestFont>> fonts;
  std::vector<std::u16string> faces;
};

const std::u16string kSample = u"Hamburgefonts, Qj& \u00c5\u00e9\u00ef\u00f1!";

// A form of the run and how the test drives it.
struct FormCase {
  const char* name;
  int option;
  int charClass;
  int em;
  uint32_t fontId;
  const char* download;  // "TrueType", "bitmap" or "" (images)
  bool atSize = false;    // the GDI font at the text's size, not at the design size
  bool indices = false;   // the runs carry glyph indices
};

// Two runs of the case's form on a page; the reader's rendering of the page matches
// FreeType's rendering of the font file at the same positions.
void PclXLText::DrawsTheSourceFontsGlyphs(const FormCase& c) {
  SCOPED_TRACE(c.name);
  DevMode()->dmTTOption = static_cast<short>(c.option);
  SetCharacterClass(c.charClass);
  pdl = std::make_unique<CPdlPclXL>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  BeginPage();
  fonttest::TestFont* font = Font(c.em, kFontInfoTrueType, kFace, 0, kDpi, c.atSize);
  font->GetFontInfo()->fontId = c.fontId;
  auto first = MakeRun(font, c.em > 200 ? u"Qg\u00c5" : kSample, 300, 300 + c.em, c.em);
  auto second = MakeRun(font, c.em > 200 ? u"&j" : u"Jumping ghosts & foxes", 300, 300 + 3 * c.em, c.em);
  if (c.indices) {
    UseGlyphIndices(first.get());
    UseGlyphIndices(second.get());
  }
  EXPECT_EQ(pdl->TextOut(1, &first->op), 0);
  EXPECT_EQ(pdl->TextOut(1, &second->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  const auto fontsSent = pxlread::CollectFonts(read.ops);
  if (std::string(c.download).empty()) {
    EXPECT_TRUE(fontsSent.empty());
    EXPECT_FALSE(Ops(read, "BeginImage").empty());
  } else {
    ASSERT_EQ(fontsSent.size(), 1u);
    pxlread::FontHeader header;
    ASSERT_EQ(pxlread::ParseFontHeader(fontsSent.begin()->second.header, &header), "");
    EXPECT_EQ(header.scaling, std::string(c.download) == "TrueType" ? 1 : 254);
    EXPECT_EQ(Ops(read, "BeginFontHeader").size(), 1u) << "one header for both runs";
    for (const auto& [code, data] : fontsSent.begin()->second.chars)
      if (code != 0xFFFF && std::string(c.download) == "TrueType") {
        EXPECT_EQ(uint8_t(data[1]), c.charClass);
      }
  }
  ExpectTextMatchesFreeType(read, {first.get(), second.get()}, c.em, c.name);
  fonts.clear();
}

TEST_F(PclXLText, DownloadedTrueTypeFontsDrawTheSourceFontsGlyphs) {
  for (const FormCase& c : {FormCase{"truetype_class0", DMTT_DOWNLOAD, 0, 160, 1, "TrueType"},
                            FormCase{"truetype_class1", DMTT_DOWNLOAD_OUTLINE, 1, 160, 1, "TrueType"},
                            FormCase{"truetype_glyph_indices", DMTT_DOWNLOAD, 1, 160, 1, "TrueType", false, true}})
    DrawsTheSourceFontsGlyphs(c);
}

TEST_F(PclXLText, DownloadedBitmapFontsDrawTheSourceFontsGlyphs) {
  for (const FormCase& c : {FormCase{"bitmap_font", DMTT_BITMAP, 0, 160, 1, "bitmap"},
                            FormCase{"bitmap_font_at_size", DMTT_BITMAP, 0, 160, 1, "bitmap", true},
                            FormCase{"bitmap_font_glyph_indices", DMTT_BITMAP, 0, 160, 1, "bitmap", false, true}})
    DrawsTheSourceFontsGlyphs(c);
}

TEST_F(PclXLText, GlyphAndRunImagesDrawTheSourceFontsGlyphs) {
  for (const FormCase& c : {FormCase{"glyph_images", DMTT_BITMAP, 0, 640, 1, ""},  // 76.8 points: large
                            FormCase{"run_image", DMTT_BITMAP, 0, 160, 0x08000001, ""},  // font id bit 27
                            FormCase{"run_image_at_size", DMTT_BITMAP, 0, 160, 0x08000001, "", true}})
    DrawsTheSourceFontsGlyphs(c);
}

// The font header of a TrueType download, byte for byte where the layout is fixed: the
// descriptor, the GT segment's offset table and directory (class 0: eight entries, the last
// "gdir"), the galley character segment and the null segment. A second run of known
// characters sends neither header nor characters; a composite glyph brings its components
// under code 0xFFFF.
TEST_F(PclXLText, TheTrueTypeHeaderAndCharactersAreLaidOutExactly) {
  for (int charClass : {0, 1}) {
    SCOPED_TRACE(charClass);
    SetCharacterClass(charClass);
    pdl = std::make_unique<CPdlPclXL>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    BeginPage();
    fonttest::TestFont* font = Font(100);
    auto run = MakeRun(font, u"A\u00e9", 200, 400, 100);  // U+00E9 is a composite in DejaVu Sans
    auto again = MakeRun(font, u"\u00e9A", 200, 600, 100);
    EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
    const size_t bracketsAfterFirst = 1;
    EXPECT_EQ(pdl->TextOut(1, &again->op), 0);
    pxlread::Job read;
    ASSERT_EQ(EndJob(&read), "");
    EXPECT_EQ(Ops(read, "BeginChar").size(), bracketsAfterFirst);
    EXPECT_EQ(Ops(read, "BeginFontHeader").size(), 1u);
    const auto sent = pxlread::CollectFonts(read.ops);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& h = sent.begin()->second.header;
    EXPECT_EQ(ToHex(h.substr(0, 8)), "00 00 02 75 01 00 04 00");
    EXPECT_EQ(ToHex(h.substr(8, 2)), "47 54");
    const std::string tail = h.substr(h.size() - 24);
    EXPECT_EQ(ToHex(tail), "47 43 00 00 00 0C 00 00 FF FF 00 01 00 00 00 FF 00 20 FF FF 00 00 00 00");
    const std::string gt = h.substr(14, h.size() - 14 - 24);
    const uint32_t gtSize = uint32_t(uint8_t(h[10])) << 24 | uint32_t(uint8_t(h[11])) << 16 |
                            uint32_t(uint8_t(h[12])) << 8 | uint8_t(h[13]);
    EXPECT_EQ(gtSize, gt.size()) << "the GT segment is as long as its head says";
    sfnt::View v(reinterpret_cast<const uint8_t*>(gt.data()), gt.size());
    const uint16_t count = charClass == 0 ? 8 : 6;
    EXPECT_EQ(sfnt::ReadU16(v, 4), count);
    EXPECT_EQ(ToHex(gt.substr(6, 6)), charClass == 0 ? "00 80 00 03 00 00" : "00 40 00 02 00 20");
    EXPECT_EQ(sfnt::ReadU32(v, 12 + 16 * (count - 1)), sfnt::MakeTag("gdir"));
    EXPECT_EQ(sfnt::ReadU32(v, 12 + 16 * (count - 1) + 12), 0u);
    for (uint16_t i = 0; i + 1 < count; ++i) {
      const uint32_t offset = sfnt::ReadU32(v, 12 + 16u * i + 8), length = sfnt::ReadU32(v, 12 + 16u * i + 12);
      EXPECT_LE(uint64_t{offset} + length, gt.size());
    }
    EXPECT_FALSE(sfnt::CopyTable(v, sfnt::MakeTag("head")).empty());
    EXPECT_EQ(sfnt::CopyTable(v, sfnt::MakeTag("hmtx")).empty(), charClass == 1) << "hmtx only in class 0";

    // Characters: class, size field, and the composite's components under 0xFFFF.
    const auto& chars = sent.begin()->second.chars;
    ASSERT_TRUE(chars.count(u'A'));
    const std::string& a = chars.at(u'A');
    EXPECT_EQ(uint8_t(a[0]), 1);
    EXPECT_EQ(uint8_t(a[1]), charClass);
    EXPECT_EQ((uint8_t(a[2]) << 8 | uint8_t(a[3])) + 2u, a.size());
    size_t components = 0;
    for (const pxlread::Operator* op : Ops(read, "ReadChar"))
      if (op->Number(162) == 0xFFFF) ++components;
    EXPECT_GE(components, 2u) << "the e and the accent of the composite";
    fonts.clear();
  }
}

// The font manager of the job counting the glyph lookups of each code and the reads of the
// "name" table's length (the font cache's hash of the font takes it).
class LookupCountingFonts : public CFontManager {
 public:
  using CFontManager::CFontManager;
  uint16_t GetGlyphIndex(uint16_t code) override {
    ++lookups[code];
    return CFontManager::GetGlyphIndex(code);
  }
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    if (table == sfnt::GdiTag(sfnt::MakeTag("name")) && !buffer) ++nameLengthReads;
    return CFontManager::ReadFontData(table, offset, buffer, size);
  }
  std::map<char16_t, int> lookups;
  int nameLengthReads = 0;
};
class LookupCountingFont : public fonttest::TestFont {
 public:
  LookupCountingFont(CPrinterData* data, const char16_t* face)
      : TestFont(data, face, kFontInfoTrueType, 0, 0, kDesignEm), fonts(data) {}
  CApiFontManager* GetFontManager() override {
    fonts.SetFont(this);
    return &fonts;
  }
  LookupCountingFonts fonts;
};

// A TrueType run looks each distinct character's glyph up once: the memory reserved for the
// largest of them and the download of the new ones take the same glyphs; the font's hash,
// which the font cache asks for several times a run, reads the name table's length once.
TEST_F(PclXLText, ARunLooksEachCharactersGlyphUpOnceForTheReservationAndTheDownload) {
  BeginPage();
  std::u16string face = kFace;
  LookupCountingFont font(static_cast<CPrinterData*>(Data()), face.c_str());
  FontInfo* info = font.GetFontInfo();
  info->emHeight = info->height = kDesignEm;
  info->pointSize = static_cast<float>(kDesignEm) * 72 / static_cast<float>(kDpi);
  info->transform[0] = info->transform[3] = 100.0f / kDesignEm;
  info->faceName = face.data();
  info->fontId = 1;
  auto run = MakeRun(&font, u"Hello", 200, 400, 100);
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  EXPECT_EQ(font.fonts.lookups, (std::map<char16_t, int>{{u'H', 1}, {u'e', 1}, {u'l', 1}, {u'o', 1}}));
  EXPECT_EQ(font.fonts.nameLengthReads, 1);
  font.fonts.lookups.clear();
  auto again = MakeRun(&font, u"hole", 200, 600, 100);
  EXPECT_EQ(pdl->TextOut(1, &again->op), 0);
  EXPECT_EQ(font.fonts.lookups, (std::map<char16_t, int>{{u'e', 1}, {u'h', 1}, {u'l', 1}, {u'o', 1}}))
      << "the run's largest glyph is of all its characters, one new";
  EXPECT_EQ(font.fonts.nameLengthReads, 2);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  const auto sent = pxlread::CollectFonts(read.ops);
  ASSERT_EQ(sent.size(), 1u);
  FreeTypeFace ft(platform::FontFileForFace(kFace));
  ASSERT_NE(ft.get(), nullptr);
  const auto& chars = sent.begin()->second.chars;
  ASSERT_EQ(chars.size(), 5u);
  for (const char16_t c : std::u16string(u"Helo" u"h")) {
    ASSERT_TRUE(chars.count(c)) << char(c);
    const std::string& ch = chars.at(c);
    ASSERT_GE(ch.size(), 6u);
    EXPECT_EQ(uint32_t(uint8_t(ch[4])) << 8 | uint8_t(ch[5]), FT_Get_Char_Index(ft.get(), c)) << char(c);
  }
}

// The bitmap font header and characters as laid out: the 18-byte descriptor with FF 00 as the
// number of characters, the null segment, characters of rows of whole bytes.
TEST_F(PclXLText, TheBitmapFontHeaderAndCharactersAreLaidOutExactly) {
  DevMode()->dmTTOption = DMTT_BITMAP;
  BeginPage();
  fonttest::TestFont* font = Font(100);
  auto run = MakeRun(font, u"Il", 200, 400, 100);
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  const auto sent = pxlread::CollectFonts(read.ops);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(ToHex(sent.begin()->second.header),
            "00 00 02 75 FE 00 FF 00 42 52 00 00 00 04 02 58 02 58 FF FF 00 00 00 00");
  for (const auto& [code, c] : sent.begin()->second.chars) {
    ASSERT_GE(c.size(), 10u);
    const size_t w = size_t(uint8_t(c[6]) << 8 | uint8_t(c[7])), h = size_t(uint8_t(c[8]) << 8 | uint8_t(c[9]));
    EXPECT_EQ(c.size(), 10 + h * ((w + 7) / 8)) << code;
    EXPECT_GT(w * h, 0u) << code;
  }
}

// The form of a run: the option, the size thresholds (which differ at 1200 dpi), the font id
// bits that ask for one image, runs outside the clip.
TEST_F(PclXLText, TheFormFollowsTheOptionSizeAndClip) {
  struct Case {
    const char* name;
    int option;
    int dpi;
    int em;
    uint32_t fontId;
    uint32_t flags;
    LONG y;
    int form;
  } cases[] = {
      {"download", DMTT_DOWNLOAD, 600, 100, 1, kFontInfoTrueType, 400, CPdlPclXL::kTextTrueType},
      {"download outline", DMTT_DOWNLOAD_OUTLINE, 600, 100, 1, kFontInfoTrueType, 400, CPdlPclXL::kTextOutline},
      {"bitmap", DMTT_BITMAP, 600, 100, 1, kFontInfoTrueType, 400, CPdlPclXL::kTextBitmapFont},
      {"40 points at 600 dpi", DMTT_BITMAP, 600, 333, 1, kFontInfoTrueType, 400, CPdlPclXL::kTextBitmapFont},
      {"40 points at 1200 dpi", DMTT_BITMAP, 1200, 667, 1, kFontInfoTrueType, 800, CPdlPclXL::kTextGlyphImages},
      {"72 points", DMTT_BITMAP, 600, 600, 1, kFontInfoTrueType, 700, CPdlPclXL::kTextGlyphImages},
      {"id bit 27", DMTT_BITMAP, 600, 100, 0x08000000, kFontInfoTrueType, 400, CPdlPclXL::kTextRunImage},
      {"id bit 31", DMTT_BITMAP, 600, 100, 0x80000000, kFontInfoTrueType, 400, CPdlPclXL::kTextRunImage},
      {"download wins over id", DMTT_DOWNLOAD, 600, 100, 0x80000000, kFontInfoTrueType, 400, CPdlPclXL::kTextTrueType},
      {"not TrueType", DMTT_DOWNLOAD, 600, 100, 1, 0, 400, CPdlPclXL::kTextBitmapFont},
      // The sample model's device fonts are bitmap fonts ("VZBitPCL.fdf"): no outline substitute.
      {"substitute on a bitmap-font printer", DMTT_SUBDEV, 600, 100, 1, kFontInfoTrueType, 400,
       CPdlPclXL::kTextBitmapFont},
      {"outside the clip", DMTT_BITMAP, 600, 100, 1, kFontInfoTrueType, -500, CPdlPclXL::kTextNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DevMode()->dmTTOption = static_cast<short>(c.option);
    DevMode()->dmYResolution = static_cast<short>(c.dpi);
    fonttest::TestFont* font = Font(c.em, c.flags, kFace, 0, c.dpi);
    font->GetFontInfo()->fontId = c.fontId;
    auto run = MakeRun(font, u"Text", 100, c.y, c.em);
    if (c.y < 0) run->op.bounds = RECTL{0, 0, 2000, 2000};  // the glyphs lie above it
    EXPECT_EQ(pdl->ChooseTextForm(&run->op), c.form);
  }
}

// The machine's "DisableOutlineFont" switch is the job's: read from the store at the job's
// first text run, kept for its later runs while the store's value changes, read anew by the
// next document.
TEST_F(PclXLText, TheOutlineSwitchIsReadOnceForTheJob) {
  const auto setSwitch = [](uint32_t value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "DisableOutlineFont", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
  };
  DevMode()->dmTTOption = DMTT_DOWNLOAD;
  auto run = MakeRun(Font(100), u"Text", 100, 400, 100);
  setSwitch(1);
  ASSERT_EQ(pdl->StartDoc(1), 0);
  const int disabled = pdl->ChooseTextForm(&run->op);
  EXPECT_NE(disabled, CPdlPclXL::kTextTrueType);
  setSwitch(0);
  EXPECT_EQ(pdl->ChooseTextForm(&run->op), disabled) << "the job's later run read the store again";
  ASSERT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->ChooseTextForm(&run->op), CPdlPclXL::kTextTrueType) << "the next document kept the old switch";
  setSwitch(1);
  pdl->Attach(job);
  EXPECT_EQ(pdl->ChooseTextForm(&run->op), disabled) << "a job attached anew kept the old switch";
  setSwitch(0);
}

// A run of more than 511 codes drawn as one image: the whole run is in the image (its width
// reaches the last glyph), for a font made at the text's size and one at its design size.
TEST_F(PclXLText, ALongRunIsOneImageOfTheWholeRun) {
  DevMode()->dmTTOption = DMTT_BITMAP;
  BeginPage();
  std::u16string text;
  for (int i = 0; i < 600; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  std::vector<LONG> spans;
  std::vector<std::unique_ptr<Run>> runs;
  for (bool atSize : {true, false}) {
    fonttest::TestFont* font = Font(8, kFontInfoTrueType, kFace, 0, kDpi, atSize);
    font->GetFontInfo()->fontId = 0x80000001;
    runs.push_back(MakeRun(font, text, 10, atSize ? 200 : 400, 8));
    spans.push_back(runs.back()->positions.back().x - runs.back()->positions.front().x);
    EXPECT_EQ(pdl->TextOut(1, &runs.back()->op), 0);
  }
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  const auto images = Ops(read, "BeginImage");
  ASSERT_EQ(images.size(), 2u);
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_GE(images[i]->Number(108), spans[i]) << "the image reaches the last glyph";
    EXPECT_LE(images[i]->Number(108), spans[i] + 16);
  }
}

// A plug-in run (watermark) is drawn with transparent source and paint and ROP 168, and the
// text ROP 252 comes back after it; a run of one space drawn as one image writes nothing.
TEST_F(PclXLText, PlugInTextIsTransparentAndASpaceImageIsNothing) {
  BeginPage();
  fonttest::TestFont* font = Font(100);
  auto run = MakeRun(font, u"Mark", 200, 400, 100);
  run->op.foregroundMix = CPdlPclXL::kPlugInTextMix;
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  fonttest::TestFont* image = Font(100);
  image->GetFontInfo()->fontId = 0x08000000;
  DevMode()->dmTTOption = DMTT_BITMAP;
  auto space = MakeRun(image, u" ", 200, 600, 100);
  EXPECT_EQ(pdl->TextOut(1, &space->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  std::vector<std::string> sequence;
  for (const pxlread::Operator& op : read.ops) {
    const std::string name = pxlread::OperatorName(op.code);
    if (name == "SetROP") sequence.push_back("ROP " + std::to_string(int(op.Number(44))));
    if (name == "SetSourceTxMode" || name == "SetPaintTxMode")
      sequence.push_back(name + " " + std::to_string(int(op.attributes.at(0).value.At(0))));
    if (name == "Text" || name == "BeginImage") sequence.push_back(name);
  }
  EXPECT_EQ(sequence, (std::vector<std::string>{"SetSourceTxMode 1", "SetPaintTxMode 1", "ROP 168", "Text",
                                                "SetSourceTxMode 0", "SetPaintTxMode 0", "ROP 252"}));
}

// A run of a printer-resident font: no download; the font is selected by the printer's name
// for it and the codes go as the font's code page has them. A plug-in run whose first and
// last origins both lie left of its bounds is not drawn at all.
TEST_F(PclXLText, APrinterFontRunSelectsTheFontByItsName) {
  WithDeviceFontFile();
  if (HasFatalFailure()) return;
  CDeviceFonts* list = Data()->GetDeviceFonts();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetFontCount(), 0);
  DevMode()->dmTTOption = DMTT_SUBDEV;
  BeginPage();
  fonttest::TestFont* font = Font(100, kFontInfoDevice, kFace);
  font->GetFontInfo()->deviceFace = 1;
  font->GetFontInfo()->faceName = nullptr;
  auto run = MakeRun(font, u"Caf\u00e9", 200, 400, 100);
  EXPECT_EQ(pdl->ChooseTextForm(&run->op), CPdlPclXL::kTextDeviceFont);
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  auto hidden = MakeRun(font, u"Mark", 200, 600, 100);
  hidden->op.foregroundMix = CPdlPclXL::kPlugInTextMix;
  hidden->op.bounds = RECTL{1000, 500, 1400, 700};
  EXPECT_EQ(pdl->TextOut(1, &hidden->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  EXPECT_TRUE(pxlread::CollectFonts(read.ops).empty());
  const auto setFonts = Ops(read, "SetFont");
  ASSERT_EQ(setFonts.size(), 1u);
  const char* name = list->GetDeviceName(0);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), "Courier");
  EXPECT_EQ(setFonts[0]->Find(168)->Text(), "Courier         ") << "the resident font's name, padded to 16";
  EXPECT_EQ(setFonts[0]->Number(170), list->GetValue68(0)) << "the device font's own symbol set";
  const auto texts = Ops(read, "Text");
  ASSERT_EQ(texts.size(), 1u) << "the plug-in run beside its bounds is dropped";
  EXPECT_EQ(texts[0]->Find(171)->numbers, (std::vector<double>{'C', 'a', 'f', 0xE9}));
}

// A vertical run of a Shift-JIS font whose characters take one and two bytes goes as pieces
// in run order: the one-byte characters upright, the two-byte ones turned by 90 degrees, and
// every code in the order of the run.
TEST_F(PclXLText, VerticalDoubleByteTextKeepsItsGlyphOrder) {
  BeginPage();
  fonttest::TestFont* font = Font(100, kFontInfoTrueType, u"@DejaVu Sans", 128);
  const std::u16string text = u"a\u03b1\u03b2bc\u0416";
  auto run = MakeRun(font, text, 300, 400, 100);
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  std::u16string codes;
  std::vector<int> angles;
  int angle = 0;
  for (const pxlread::Operator& op : read.ops) {
    const std::string name = pxlread::OperatorName(op.code);
    if (name == "SetCharAngle") angle = int(op.Number(161));
    if (name == "Text") {
      const pxlread::Value* data = op.Find(171);
      ASSERT_NE(data, nullptr);
      for (double c : data->numbers) codes += static_cast<char16_t>(c);
      angles.push_back(angle);
    }
  }
  EXPECT_EQ(codes, text);
  EXPECT_EQ(angles, (std::vector<int>{0, 90, 0, 90}));
}

// A run with an opaque background under a clip rectangle that cuts the run in two: the
// background is filled inside the clip only, in the opaque brush's grey, the glyphs are drawn
// inside the clip only; an empty run still fills its background.
TEST_F(PclXLText, TheOpaqueBackgroundAndTheClipAreDrawn) {
  BeginPage();
  fonttest::TestFont* font = Font(200);
  auto run = MakeRun(font, u"IIIIIIII", 400, 600, 200);
  CObjBrush grey(job);
  grey.GetLogBrush()->lbStyle = BS_SOLID;
  grey.GetLogBrush()->lbColor = RGB(128, 128, 128);
  RECTL opaque = run->op.bounds;
  const LONG middle = (opaque.left + opaque.right) / 2;
  CObjRegion clip;
  RECT half{opaque.left - 50, opaque.top - 50, middle, opaque.bottom + 50};
  ASSERT_TRUE(clip.SetRects(&half, 0, nullptr));
  run->op.clip = &clip;
  run->op.opaqueRect = &opaque;
  run->op.opaqueBrush = &grey;
  run->op.backgroundMix = R2_COPYPEN;
  EXPECT_EQ(pdl->TextOut(1, &run->op), 0);
  // An empty run: only its background, without a clip.
  auto empty = MakeRun(font, u"", 400, 1200, 200);
  RECTL box{400, 1000, 800, 1200};
  empty->op.opaqueRect = &box;
  empty->op.opaqueBrush = &grey;
  empty->op.backgroundMix = R2_COPYPEN;
  empty->op.bounds = box;
  EXPECT_EQ(pdl->TextOut(1, &empty->op), 0);
  pxlread::Job read;
  ASSERT_EQ(EndJob(&read), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, kDpi, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  const POINTL o = PageOrigin(read);
  size_t black = 0, grey128 = 0, inkRight = 0, paintRight = 0;
  for (LONG y = opaque.top + 1; y < opaque.bottom - 1; ++y)
    for (LONG x = opaque.left + 1; x < opaque.right - 1; ++x) {
      const uint8_t g = pages[0].Gray(uint32_t(x + o.x), uint32_t(y + o.y));
      if (x < middle - 1) {
        black += g < 20;
        grey128 += g > 110 && g < 150;
      } else if (x > middle + 1) {
        inkRight += g < 20;
        paintRight += g != 255;
      }
    }
  EXPECT_GT(black, 1000u) << "glyphs inside the clip";
  EXPECT_GT(grey128, 1000u) << "background inside the clip";
  EXPECT_EQ(inkRight, 0u) << "no glyphs outside the clip";
  EXPECT_EQ(paintRight, 0u) << "no background outside the clip";
  const uint8_t emptyBackground = pages[0].Gray(uint32_t(600 + o.x), uint32_t(1100 + o.y));
  EXPECT_GT(emptyBackground, 110);
  EXPECT_LT(emptyBackground, 150);
}

// The buffer estimate for one glyph bitmap: 2 x h x ((w + 7) / 8) + 100 with h the em in
// pixels and w the widest character (at most 3 h; 2 h without metrics), three times as much
// for a turned font.
TEST_F(PclXLText, TheGlyphBufferEstimate) {
  struct Metrics : public NullFontManager {
    TEXTMETRICW tm{};
    bool has = true;
    const TEXTMETRICW* GetTextMetricsWide() override { return has ? &tm : nullptr; }
  };
  struct Case {
    int maxWidth;
    bool has;
    int orientation;
    uint32_t estimate;
  } cases[] = {
      {200, true, 0, 7700},      // h 100, w 300 (capped from 1666)
      {12, true, 0, 2 * 100 * 13 + 100},
      {0, false, 0, 5100},       // w = 2 h
      {200, true, 900, 22900},
  };
  for (const Case& c : cases) {
    fonttest::TestFont* font = Font(100);  // 12 points at 600 dpi
    font->GetFontInfo()->orientation = c.orientation;
    Metrics m;
    m.tm.tmMaxCharWidth = c.maxWidth;
    m.has = c.has;
    TextOutOp op{};
    op.font = font;
    EXPECT_EQ(pdl->EstimateGlyphBitmapSize(&op, &m), c.estimate) << c.maxWidth << " " << c.orientation;
  }
}

// A font manager over a font file held in memory: tables and the whole file from the bytes,
// every read checked against them; glyphs as filled boxes, so that a bitmap download works.
class MemoryFontManager : public NullFontManager {
 public:
  explicit MemoryFontManager(std::vector<uint8_t> file) : file_(std::move(file)) {}
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    uint64_t start = 0, length = file_.size();
    if (table != 0) {
      const uint32_t tag = (table >> 24) | ((table >> 8) & 0xFF00) | ((table << 8) & 0xFF0000) | (table << 24);
      if (!FindTableLoosely(tag, &start, &length)) return 0;
    }
    if (offset >= length) return 0;
    uint64_t n = std::min<uint64_t>(length - offset, buffer ? size : UINT32_MAX);
    if (buffer && start + offset + size > file_.size() && size <= length - offset) ++readsPastTheFile;
    if (start + offset + n > file_.size()) {
      // The directory claims more than the file holds: the manager gives what there is.
      n = start + offset < file_.size() ? file_.size() - start - offset : 0;
    }
    if (buffer && n) std::memcpy(buffer, file_.data() + start + offset, n);
    return static_cast<uint32_t>(n);
  }
  uint32_t GetGlyph(uint16_t, void* buffer, uint32_t size, GLYPHMETRICS* gm, int32_t) override {
    if (gm) *gm = GLYPHMETRICS{10, 20, {1, 20}, 12, 0};
    if (!buffer) return 80;
    if (size < 80) return GDI_ERROR;
    std::memset(buffer, 0xFF, 80);
    return 80;
  }
  BOOL GetAdvanceWidths(uint32_t, uint32_t, int32_t* out) override {
    *out = 12;
    return TRUE;
  }
  // Every glyph's data is 100 zero bytes (an outline without contours), by code and by index.
  uint32_t GetGlyphDataByIndex(uint16_t, void* buffer) override {
    if (buffer) std::memset(buffer, 0, 100);
    return 100;
  }
  uint32_t GetMaxGlyphDataSize(const WCHAR*, int32_t, int32_t) override { return 100; }
  // Reads of a whole table or range the directory promises that the file does not hold.
  int readsPastTheFile = 0;

 private:
  // The table's place as its directory entry says, without checking it against the file.
  bool FindTableLoosely(uint32_t tag, uint64_t* start, uint64_t* length) const {
    sfnt::View v(file_);
    const uint16_t n = sfnt::ReadU16(v, 4);
    for (uint32_t i = 0; i < n; ++i)
      if (sfnt::ReadU32(v, 12 + 16 * i) == tag) {
        *start = sfnt::ReadU32(v, 12 + 16 * i + 8);
        *length = sfnt::ReadU32(v, 12 + 16 * i + 12);
        return *start < file_.size();
      }
    return false;
  }
  std::vector<uint8_t> file_;
};

// A TrueType font "Memory" of id given, 100 pixels per em, whose manager answers from a
// font file held in memory.
class MemoryFont : public ObjFontDouble {
 public:
  MemoryFont(std::vector<uint8_t> file, uint32_t id) : manager_(std::move(file)) {
    info.flags = kFontInfoTrueType;
    info.pointSize = 245.76f;
    info.emHeight = 2048;
    info.transform[0] = info.transform[3] = 100.0f / 2048;
    info.fontId = id;
    SetFace(u"Memory");
    manager = &manager_;
  }
  MemoryFont(const MemoryFont&) = delete;
  MemoryFontManager& Manager() { return manager_; }

 private:
  MemoryFontManager manager_;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Offset of the directory entry of the table, or 0.
size_t EntryOf(const std::vector<uint8_t>& file, const char (&tag)[5]) {
  sfnt::View v(file);
  for (uint32_t i = 0; i < sfnt::ReadU16(v, 4); ++i)
    if (sfnt::ReadU32(v, 12 + 16 * i) == sfnt::MakeTag(tag)) return 12 + 16 * i;
  return 0;
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  sfnt::PutU32(file, at, value);
}

// A font whose directory or tables are damaged never goes as a TrueType font: its run is sent
// as a bitmap font, and the job stays whole. The sound font goes as TrueType.
TEST_F(PclXLText, ADamagedFontGoesAsABitmapFont) {
  const std::vector<uint8_t> sound = ReadFile(platform::FontFileForFace(kFace));
  ASSERT_GT(sound.size(), 1000u);
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    bool trueType;
  } cases[] = {
      {"sound", [](std::vector<uint8_t>&) {}, true},
      {"cut after the offset table", [](std::vector<uint8_t>& f) { f.resize(12); }, false},
      {"cut inside the directory", [](std::vector<uint8_t>& f) { f.resize(40); }, false},
      {"table count beyond the file", [](std::vector<uint8_t>& f) { sfnt::PutU16(f, 4, 0xFFFF); }, false},
      {"no tables", [](std::vector<uint8_t>& f) { sfnt::PutU16(f, 4, 0); }, false},
      {"head past the end",
       [](std::vector<uint8_t>& f) { Put32(f, EntryOf(f, "head") + 8, static_cast<uint32_t>(f.size()) - 10); }, false},
      {"prep longer than the file",
       [](std::vector<uint8_t>& f) { Put32(f, EntryOf(f, "prep") + 12, 0xFFFFFFF0u); }, false},
      {"hmtx offset wraps",
       [](std::vector<uint8_t>& f) {
         Put32(f, EntryOf(f, "hmtx") + 8, 0xFFFFFF00u);
         Put32(f, EntryOf(f, "hmtx") + 12, 0x200);
       }, false},
      {"head missing", [](std::vector<uint8_t>& f) { Put32(f, EntryOf(f, "head"), sfnt::MakeTag("hexd")); }, false},
      {"head twice", [](std::vector<uint8_t>& f) { Put32(f, EntryOf(f, "maxp"), sfnt::MakeTag("head")); }, false},
      {"file cut in the tables", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }, false},
  };
  // expect: 1 TrueType, 0 bitmap, -1 either (the damage may leave the font whole).
  auto check = [&](const std::vector<uint8_t>& file, int expect) {
    pdl = std::make_unique<CPdlPclXL>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    BeginPage();
    MemoryFont font(file, 7);
    const std::u16string text = u"Ab";
    std::vector<POINTL> at = {{200, 400}, {220, 400}};
    TextOutOp op{};
    op.font = &font;
    op.text = reinterpret_cast<const WCHAR*>(text.data());
    op.textLength = 2;
    op.positions = at.data();
    op.glyphCount = 2;
    op.bounds = RECTL{200, 300, 300, 420};
    op.foregroundMix = R2_COPYPEN;
    EXPECT_EQ(pdl->TextOut(1, &op), 0);
    EXPECT_EQ(pdl->TextOut(1, &op), 0) << "a second run of the same font goes the same way";
    pxlread::Job read;
    ASSERT_EQ(EndJob(&read), "");
    const auto sent = pxlread::CollectFonts(read.ops);
    ASSERT_EQ(sent.size(), 1u);
    pxlread::FontHeader header;
    ASSERT_EQ(pxlread::ParseFontHeader(sent.begin()->second.header, &header), "");
    if (expect >= 0) {
      EXPECT_EQ(header.scaling, expect ? 1 : 254);
    }
    if (header.scaling == 1) {
      // Whatever the font claimed, the header's own directory lies within its GT segment.
      const std::string& gt = header.segments["GT"];
      sfnt::View v(reinterpret_cast<const uint8_t*>(gt.data()), gt.size());
      for (uint32_t i = 0; i < sfnt::ReadU16(v, 4); ++i)
        EXPECT_LE(uint64_t{sfnt::ReadU32(v, 12 + 16 * i + 8)} + sfnt::ReadU32(v, 12 + 16 * i + 12), gt.size());
    }
    EXPECT_EQ(Ops(read, "Text").size(), 2u);
    EXPECT_EQ(Ops(read, "BeginFontHeader").size(), 1u);
    EXPECT_EQ(font.Manager().readsPastTheFile, 0) << "no read reaches past the font file";
  };
  SetCharacterClass(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = sound;
    c.damage(file);
    check(file, c.trueType ? 1 : 0);
  }
  // Random damage to the offset table and the directory (a fixed seed: the same cases on
  // every run): 1 to 4 bytes set to random values.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const size_t directoryEnd = 12 + 16 * size_t{sfnt::ReadU16(sfnt::View(sound), 4)};
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> file = sound;
    const uint32_t changes = 1 + next() % 4;
    std::string what;
    for (uint32_t k = 0; k < changes; ++k) {
      const size_t at = 4 + next() % (directoryEnd - 4);
      file[at] = static_cast<uint8_t>(next());
      what += std::to_string(at) + "=" + std::to_string(file[at]) + " ";
    }
    SCOPED_TRACE("random damage " + what);
    check(file, -1);
  }
}

// The printer's substitution table: a listed TrueType face goes in the device font the table
// names, its bold face in the family's bold member; an italic face, whose family has no
// italic member, in the regular device font with simulated italic; a face the table does not
// list keeps the form of the bitmap-font printer.
TEST_F(PclXLText, TheSubstitutionTableChoosesDeviceFonts) {
  WithDeviceFontFile();
  if (HasFatalFailure()) return;
  auto* data = static_cast<CPrinterData*>(Data());
  CDeviceFonts* list = data->GetDeviceFonts();
  ASSERT_NE(list, nullptr);
  uint16_t arial = 0;
  for (uint16_t i = 0; i < list->GetFontCount() && !arial; ++i)
    if (std::u16string(list->GetFaceName(i)) == u"Arial") arial = static_cast<uint16_t>(i + 1);
  ASSERT_NE(arial, 0);
  FontSubstitutionEntry entry{};
  const std::u16string listed = u"Liberation Sans";
  std::copy(listed.begin(), listed.end(), entry.szTrueTypeFace);
  entry.wDeviceFont = arial;
  HDC screen = GetDC(nullptr);
  {
    CFontSubstitution table(screen, data);
    table.EnsureFontLists();
    EXPECT_EQ(table.SaveTable(&entry, 1), kFontTableSaved);
  }
  ReleaseDC(nullptr, screen);
  DevMode()->dmTTOption = DMTT_SUBDEV;
  struct Case {
    const char16_t* face;
    const char16_t* style;
    int32_t weight;
    uint32_t flags;
    int form;
    uint32_t device;
    uint32_t simulated;
  } cases[] = {
      {u"Liberation Sans", u"Regular", FW_NORMAL, 0, CPdlPclXL::kTextDeviceFont, arial, 0},
      {u"Liberation Sans Bold", u"Bold", FW_BOLD, 0, CPdlPclXL::kTextDeviceFont, arial + 1u, 0},
      {u"Liberation Sans Italic", u"Italic", FW_NORMAL, kFontInfoItalic, CPdlPclXL::kTextDeviceFont, arial,
       kFontInfoSimulatedItalic},
      {u"DejaVu Sans", u"Book", FW_NORMAL, 0, CPdlPclXL::kTextBitmapFont, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)));
    fonttest::TestFont* font = Font(100, kFontInfoTrueType | c.flags, c.face);
    std::u16string style = c.style;
    FontInfo* info = font->GetFontInfo();
    info->styleName = style.data();
    info->weight = c.weight;
    auto run = MakeRun(font, u"Text", 100, 400, 100);
    EXPECT_EQ(pdl->ChooseTextForm(&run->op), c.form);
    EXPECT_EQ(info->deviceFace, c.device);
    EXPECT_EQ(info->flags & kFontInfoSimulatedItalic, c.simulated);
    info->styleName = nullptr;
  }
}

}  // namespace
