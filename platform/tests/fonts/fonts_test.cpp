// GDI fonts over the installed Debian fonts (fonts-dejavu-core, fonts-liberation):
// enumeration, logical fonts, metrics checked against FreeType's own reading of the file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "windows.h"
#include "zotest.h"

extern char** environ;

namespace {

constexpr DWORD kHeadTag = 0x64616568;  // "head" in memory order

std::string U8(const WCHAR* s) { return platform::Utf16ToUtf8(s); }

struct Seen {
  std::string face, style, script;
  BYTE charset;
  DWORD type;
  LONG weight;
  BYTE italic, pitchAndFamily;
  FONTSIGNATURE sig;
  DWORD ntmFlags;
  UINT sizeEm;
};

struct Collector {
  std::vector<Seen> seen;
  int stopAfter = 0;  // answer 0 on this call (1-based); 0 = never
  int answer = 1;
};

int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam) {
  auto* c = reinterpret_cast<Collector*>(lParam);
  auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
  auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXW*>(tm);
  c->seen.push_back(Seen{U8(lf->lfFaceName), U8(elf->elfStyle), U8(elf->elfScript), lf->lfCharSet, type, lf->lfWeight,
                         lf->lfItalic, lf->lfPitchAndFamily, ntm->ntmFontSig, ntm->ntmTm.ntmFlags,
                         ntm->ntmTm.ntmSizeEM});
  if (c->stopAfter && static_cast<int>(c->seen.size()) == c->stopAfter) return 0;
  return c->answer;
}

Collector Enumerate(BYTE charset, const char16_t* face = u"", int stopAfter = 0, int answer = 1,
                    int* result = nullptr) {
  LOGFONTW lf{};
  lf.lfCharSet = charset;
  std::u16string f(face);
  std::copy(f.begin(), f.end(), lf.lfFaceName);
  Collector c;
  c.stopAfter = stopAfter;
  c.answer = answer;
  HDC dc = CreateCompatibleDC(nullptr);
  int r = EnumFontFamiliesExW(dc, &lf, Collect, reinterpret_cast<LPARAM>(&c), 0);
  DeleteDC(dc);
  if (result) *result = r;
  return c;
}

std::set<std::string> Faces(const Collector& c) {
  std::set<std::string> out;
  for (const Seen& s : c.seen) out.insert(s.face);
  return out;
}

TEST(FontEnum, AnsiFindsTheDebianFamiliesOnceEach) {
  Collector c = Enumerate(ANSI_CHARSET);
  std::set<std::string> faces = Faces(c);
  for (const char* want :
       {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans", "Liberation Serif", "Liberation Mono"})
    EXPECT_TRUE(faces.count(want)) << want;
  EXPECT_EQ(faces.size(), c.seen.size());  // one callback per family
  for (const Seen& s : c.seen) {
    EXPECT_EQ(TRUETYPE_FONTTYPE, s.type) << s.face;
    EXPECT_EQ(ANSI_CHARSET, s.charset) << s.face;
    EXPECT_EQ("Western", s.script) << s.face;
    EXPECT_TRUE(s.sig.fsCsb[0] & 1) << s.face;
  }
}

TEST(FontEnum, ScriptCharsetsFindOnlyFamiliesThatCoverThem) {
  struct Case {
    BYTE charset;
    const char* script;
    DWORD bit;
  };
  for (const Case& k : {Case{GREEK_CHARSET, "Greek", 3}, Case{RUSSIAN_CHARSET, "Cyrillic", 2},
                        Case{SHIFTJIS_CHARSET, "Japanese", 17}}) {
    Collector c = Enumerate(k.charset);
    std::set<std::string> faces = Faces(c);
    if (k.charset != SHIFTJIS_CHARSET)
      EXPECT_TRUE(faces.count("DejaVu Sans")) << k.script;
    else
      EXPECT_FALSE(faces.count("DejaVu Sans") || faces.count("Liberation Sans"));
    for (const Seen& s : c.seen) {
      EXPECT_EQ(k.charset, s.charset);
      EXPECT_EQ(k.script, s.script);
      EXPECT_TRUE(s.sig.fsCsb[0] & (1u << k.bit)) << s.face << " " << k.script;
    }
  }
}

TEST(FontEnum, DefaultCharsetListsEverySetOfAFamilyOnce) {
  Collector c = Enumerate(DEFAULT_CHARSET);
  std::map<std::string, std::vector<BYTE>> sets;
  for (const Seen& s : c.seen) sets[s.face].push_back(s.charset);
  const auto& dejavu = sets["DejaVu Sans"];
  for (BYTE want : {ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET, EASTEUROPE_CHARSET, TURKISH_CHARSET})
    EXPECT_NE(dejavu.end(), std::find(dejavu.begin(), dejavu.end(), want)) << int(want);
  for (const auto& [face, list] : sets) EXPECT_EQ(list.size(), std::set<BYTE>(list.begin(), list.end()).size()) << face;
}

TEST(FontEnum, FaceNameListsItsStyles) {
  struct Case {
    const char16_t* face;
    std::set<std::string> styles;
  };
  for (const Case& k : {Case{u"DejaVu Sans", {"Book", "Bold", "Oblique", "Bold Oblique"}},
                        Case{u"liberation serif", {"Regular", "Bold", "Italic", "Bold Italic"}}}) {
    Collector c = Enumerate(ANSI_CHARSET, k.face);
    std::set<std::string> styles;
    for (const Seen& s : c.seen) {
      styles.insert(s.style);
      bool bold = s.style.find("Bold") != std::string::npos;
      bool italic = s.style != "Regular" && s.style != "Book" && s.style != "Bold";
      EXPECT_EQ(bold ? FW_BOLD : FW_NORMAL, s.weight) << s.style;
      EXPECT_EQ(italic, s.italic != 0) << s.style;
      EXPECT_EQ(italic ? NTM_ITALIC : 0u, s.ntmFlags & NTM_ITALIC) << s.style;
      EXPECT_EQ(VARIABLE_PITCH, s.pitchAndFamily & 3);
      EXPECT_EQ(2048u, s.sizeEm);
    }
    EXPECT_EQ(k.styles, styles);
    EXPECT_EQ(k.styles.size(), c.seen.size());
  }
  // Every set of every style.
  Collector all = Enumerate(DEFAULT_CHARSET, u"DejaVu Sans");
  EXPECT_GT(all.seen.size(), 4u * 4u);
  int result = 0;
  EXPECT_TRUE(Enumerate(DEFAULT_CHARSET, u"No Such Family", 0, 1, &result).seen.empty());
  EXPECT_EQ(1, result);
}

TEST(FontEnum, CallbackAnswerStopsAndIsAnswered) {
  int result = -1;
  Collector c = Enumerate(DEFAULT_CHARSET, u"", 2, 1, &result);
  EXPECT_EQ(2u, c.seen.size());
  EXPECT_EQ(0, result);
  c = Enumerate(ANSI_CHARSET, u"Liberation Mono", 0, 7, &result);
  EXPECT_EQ(4u, c.seen.size());
  EXPECT_EQ(7, result);
}

int CALLBACK CollectA(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM lParam) {
  auto* out = reinterpret_cast<std::vector<std::pair<ENUMLOGFONTEXA, NEWTEXTMETRICEXA>>*>(lParam);
  out->emplace_back(*reinterpret_cast<const ENUMLOGFONTEXA*>(lf), *reinterpret_cast<const NEWTEXTMETRICEXA*>(tm));
  EXPECT_EQ(static_cast<DWORD>(TRUETYPE_FONTTYPE), type);
  return 1;
}

TEST(FontEnum, AnsiFormsGiveNarrowNames) {
  LOGFONTA lf{};
  lf.lfCharSet = ANSI_CHARSET;
  std::strcpy(lf.lfFaceName, "Liberation Mono");
  std::vector<std::pair<ENUMLOGFONTEXA, NEWTEXTMETRICEXA>> seen;
  EXPECT_EQ(1, EnumFontFamiliesExA(nullptr, &lf, CollectA, reinterpret_cast<LPARAM>(&seen), 0));
  ASSERT_EQ(4u, seen.size());
  for (const auto& [elf, ntm] : seen) {
    EXPECT_STREQ("Liberation Mono", elf.elfLogFont.lfFaceName);
    EXPECT_STREQ("Western", reinterpret_cast<const char*>(elf.elfScript));
    EXPECT_EQ(FIXED_PITCH | FF_MODERN, elf.elfLogFont.lfPitchAndFamily);
    EXPECT_EQ(0, ntm.ntmTm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set only for variable pitch
    EXPECT_EQ(elf.elfLogFont.lfHeight, ntm.ntmTm.tmHeight);
  }
  seen.clear();
  EXPECT_EQ(1, EnumFontFamiliesA(nullptr, nullptr, CollectA, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_LT(5u, seen.size());
}

// A memory DC with a font selected; restores and deletes both.
struct FontDc {
  explicit FontDc(HFONT f) : dc(CreateCompatibleDC(nullptr)), font(f), previous(SelectObject(dc, f)) {}
  ~FontDc() {
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
  }
  operator HDC() const { return dc; }
  HDC dc;
  HFONT font;
  HGDIOBJ previous;
};

HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0,
               BYTE charset = DEFAULT_CHARSET) {
  return CreateFontW(height, 0, 0, 0, weight, italic, 0, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

std::string TextFace(HDC dc) {
  WCHAR face[LF_FACESIZE] = {};
  EXPECT_LT(0, GetTextFaceW(dc, LF_FACESIZE, face));
  return U8(face);
}

TEST(FontObjects, LogFontRoundTrip) {
  LOGFONTW in{};
  in.lfHeight = -27;
  in.lfWidth = 11;
  in.lfEscapement = 900;
  in.lfOrientation = 900;
  in.lfWeight = FW_SEMIBOLD;
  in.lfItalic = 1;
  in.lfUnderline = 1;
  in.lfCharSet = GREEK_CHARSET;
  in.lfOutPrecision = OUT_TT_PRECIS;
  in.lfQuality = PROOF_QUALITY;
  in.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  std::u16string face = u"Liberation Serif";
  std::copy(face.begin(), face.end(), in.lfFaceName);
  HFONT font = CreateFontIndirectW(&in);
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
  EXPECT_EQ(static_cast<int>(sizeof(LOGFONTW)), GetObjectW(font, 0, nullptr));
  LOGFONTW out;
  std::memset(&out, 0xCC, sizeof(out));
  EXPECT_EQ(static_cast<int>(sizeof(LOGFONTW)), GetObject(font, sizeof(out), &out));
  EXPECT_EQ(0, std::memcmp(&in, &out, sizeof(in)));
  LOGFONTA narrow{};
  EXPECT_EQ(static_cast<int>(sizeof(LOGFONTA)), GetObjectA(font, sizeof(narrow), &narrow));
  EXPECT_STREQ("Liberation Serif", narrow.lfFaceName);
  EXPECT_EQ(-27, narrow.lfHeight);
  EXPECT_EQ(GREEK_CHARSET, narrow.lfCharSet);
  // Back through the A form.
  HFONT again = CreateFontIndirectA(&narrow);
  EXPECT_EQ(static_cast<int>(sizeof(LOGFONTW)), GetObjectW(again, sizeof(out), &out));
  EXPECT_EQ(0, std::memcmp(&in, &out, sizeof(in)));
  // A smaller buffer gets the beginning.
  LONG height = 0;
  EXPECT_EQ(4, GetObjectW(font, 4, &height));
  EXPECT_EQ(-27, height);
  DeleteObject(again);
  DeleteObject(font);
  // A face name longer than 31 characters is cut.
  HFONT longName = CreateFontA(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "An exceedingly long face name of forty chars");
  EXPECT_EQ(static_cast<int>(sizeof(LOGFONTA)), GetObjectA(longName, sizeof(narrow), &narrow));
  EXPECT_EQ(31u, std::strlen(narrow.lfFaceName));
  DeleteObject(longName);
}

TEST(FontObjects, FacesMapToInstalledFontsOrSubstitutes) {
  struct Case {
    const char16_t* asked;
    LONG weight;
    BYTE italic;
    const char* face;
    const char* file;
  };
  for (const Case& k : {Case{u"DejaVu Sans", FW_NORMAL, 0, "DejaVu Sans", "DejaVuSans.ttf"},
                        Case{u"dejavu sans", FW_BOLD, 0, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
                        Case{u"Liberation Serif", FW_NORMAL, 1, "Liberation Serif", "LiberationSerif-Italic.ttf"},
                        Case{u"Arial", FW_NORMAL, 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                        Case{u"Courier New", FW_BOLD, 0, "Liberation Mono", "LiberationMono-Bold.ttf"}}) {
    FontDc dc(MakeFont(k.asked, -16, k.weight, k.italic));
    EXPECT_EQ(k.face, TextFace(dc)) << platform::Utf16ToUtf8(k.asked);
    // The outline metrics name the face actually chosen.
    std::vector<BYTE> buf(GetOutlineTextMetricsW(dc, 0, nullptr));
    ASSERT_GT(buf.size(), sizeof(OUTLINETEXTMETRICW));
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buf.data());
    ASSERT_EQ(buf.size(), GetOutlineTextMetricsW(dc, static_cast<UINT>(buf.size()), otm));
    EXPECT_EQ(2048u, otm->otmEMSquare);
    std::string family =
        U8(reinterpret_cast<const WCHAR*>(buf.data() + reinterpret_cast<uintptr_t>(otm->otmpFamilyName)));
    EXPECT_EQ(k.face, family);
    // The whole file is the one expected.
    std::string expected = std::string("/").append(k.file);
    std::string path;
    struct stat st {};
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"})
      if (stat((std::string(dir) + expected).c_str(), &st) == 0) path = dir + expected;
    ASSERT_FALSE(path.empty()) << k.file;
    EXPECT_EQ(static_cast<DWORD>(st.st_size), GetFontData(dc, 0, 0, nullptr, 0)) << k.file;
  }
  EXPECT_NE(std::string::npos, platform::FontFileForFace(u"DejaVu Serif").find("/DejaVuSerif.ttf"));
  EXPECT_NE(std::string::npos, platform::FontFileForFace(u"Times New Roman").find("/LiberationSerif-Regular.ttf"));
  EXPECT_FALSE(platform::FontFileForFace(u"Face That Does Not Exist").empty());
}

TEST(FontObjects, CharsetTheFaceLacksIsNotReportedAndFreshDcsHaveAFont) {
  FontDc greek(MakeFont(u"DejaVu Sans", -12, FW_NORMAL, 0, GREEK_CHARSET));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(greek, &tm));
  EXPECT_EQ(GREEK_CHARSET, tm.tmCharSet);
  FontDc plain(MakeFont(u"DejaVu Sans", -12));
  ASSERT_TRUE(GetTextMetricsW(plain, &tm));
  EXPECT_EQ(ANSI_CHARSET, tm.tmCharSet);
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(GetTextMetricsW(fresh, &tm));
  EXPECT_FALSE(TextFace(fresh).empty());
  HGDIOBJ old = SelectObject(fresh, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_TRUE(GetTextMetricsW(fresh, &tm));
  LOGFONTW gui{};
  EXPECT_EQ(static_cast<int>(sizeof(gui)), GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui));
  EXPECT_EQ(-11, gui.lfHeight);
  SelectObject(fresh, old);
  DeleteDC(fresh);
  EXPECT_FALSE(GetTextMetricsW(reinterpret_cast<HDC>(0x1234), &tm));
}

// FreeType's own reading of a font file, for the metrics checks.
struct FreeTypeFace {
  explicit FreeTypeFace(const std::string& path) {
    EXPECT_EQ(0, FT_Init_FreeType(&lib));
    EXPECT_EQ(0, FT_New_Face(lib, path.c_str(), 0, &face));
    os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  }
  ~FreeTypeFace() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // Unhinted advance of a character at a whole pixel size, rounded.
  LONG Advance(char32_t c, int ppem) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
    EXPECT_EQ(0, FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));
    return static_cast<LONG>(std::lround(face->glyph->linearHoriAdvance / 65536.0));
  }
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  TT_OS2* os2 = nullptr;
  TT_HoriHeader* hhea = nullptr;
};

TEST(FontMetrics, CharacterHeightMatchesFreeType) {
  for (const char16_t* name : {u"DejaVu Sans", u"Liberation Serif", u"Liberation Mono"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const int ppem = 20;
    FreeTypeFace ft(platform::FontFileForFace(name));
    ASSERT_NE(nullptr, ft.os2);
    double scale = static_cast<double>(ppem) / ft.face->units_per_EM;
    FontDc dc(MakeFont(name, -ppem));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(std::lround(ft.os2->usWinAscent * scale), tm.tmAscent);
    EXPECT_EQ(std::lround(ft.os2->usWinDescent * scale), tm.tmDescent);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight - ppem, tm.tmInternalLeading);
    EXPECT_EQ(std::lround(ft.os2->xAvgCharWidth * scale), tm.tmAveCharWidth);
    EXPECT_EQ(std::lround(ft.hhea->advance_Width_Max * scale), tm.tmMaxCharWidth);
    EXPECT_EQ(FW_NORMAL, tm.tmWeight);
    EXPECT_EQ(TMPF_TRUETYPE | TMPF_VECTOR, tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR));

    std::u16string text = u"Hello, World! \u00e9";
    LONG expected = 0;
    std::vector<INT> widths(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      expected += ft.Advance(text[i], ppem);
      ASSERT_TRUE(GetCharWidth32W(dc, text[i], text[i], &widths[i]));
      EXPECT_EQ(ft.Advance(text[i], ppem), widths[i]) << char(text[i]);
    }
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
    EXPECT_EQ(expected, size.cx);
    EXPECT_EQ(tm.tmHeight, size.cy);
    SIZE narrow{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hello, World! ", 14, &narrow));
    EXPECT_EQ(expected - ft.Advance(u'\u00e9', ppem), narrow.cx);
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), 0, &size));
    EXPECT_EQ(0, size.cx);
  }
}

// Tabs move the text to the next stop: every 8 average widths by default, evenly spaced for
// one stop given, at the stops given for several (the default spacing past the last).
TEST(FontMetrics, TabbedExtentMovesTextToTheNextStop) {
  FontDc dc(MakeFont(u"DejaVu Sans", -20));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  const auto width = [&](const std::u16string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
    return static_cast<int>(size.cx);
  };
  const int stop = 8 * tm.tmAveCharWidth, ab = width(u"ab");
  ASSERT_LT(ab, stop);
  const INT even[] = {30};
  const auto next30 = [](int x) { return (x / 30 + 1) * 30; };
  const INT stops[] = {100, 150};
  struct Row {
    const char* name;
    std::u16string text;
    int tabCount;
    const INT* tabStops;
    int expected;
  } rows[] = {
      {"no tab", u"ab", 0, nullptr, ab},
      {"empty", u"", 0, nullptr, 0},
      {"a tab alone", u"\t", 0, nullptr, stop},
      {"text after a tab", u"ab\tab", 0, nullptr, stop + ab},
      {"two tabs", u"ab\t\t", 0, nullptr, 2 * stop},
      {"text as wide as a stop goes to the next", std::u16string(20, u'W') + u"\t", 0, nullptr,
       (width(std::u16string(20, u'W')) / stop + 1) * stop},
      {"one stop: its spacing", u"ab\tab\t", 1, even, next30(next30(ab) + ab)},
      {"several stops, then the default", u"\t\t\t", 2, stops, (150 / stop + 1) * stop},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DWORD extent = GetTabbedTextExtentW(dc, row.text.c_str(), static_cast<int>(row.text.size()), row.tabCount, row.tabStops);
    EXPECT_EQ(LOWORD(extent), row.expected);
    EXPECT_EQ(HIWORD(extent), tm.tmHeight);
  }
  EXPECT_EQ(GetTabbedTextExtentW(dc, u"ab", -1, 0, nullptr), 0u) << "a negative count";
}

TEST(FontMetrics, CellHeightAndWidthScale) {
  FreeTypeFace ft(platform::FontFileForFace(u"Liberation Sans"));
  ASSERT_NE(nullptr, ft.os2);
  const int cell = 40;
  double scale = static_cast<double>(cell) / (ft.os2->usWinAscent + ft.os2->usWinDescent);
  FontDc dc(MakeFont(u"Liberation Sans", cell));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(std::lround(ft.os2->usWinAscent * scale), tm.tmAscent);
  EXPECT_EQ(cell, tm.tmHeight);
  EXPECT_EQ(cell - std::lround(ft.face->units_per_EM * scale), tm.tmInternalLeading);
  // lfWidth stretches to the average width asked.
  FontDc wide(CreateFontW(cell, 2 * tm.tmAveCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                          u"Liberation Sans"));
  TEXTMETRICW wtm{};
  ASSERT_TRUE(GetTextMetricsW(wide, &wtm));
  EXPECT_EQ(2 * tm.tmAveCharWidth, wtm.tmAveCharWidth);
  EXPECT_EQ(tm.tmHeight, wtm.tmHeight);
  INT w1 = 0, w2 = 0;
  GetCharWidth32W(dc, 'W', 'W', &w1);
  GetCharWidth32W(wide, 'W', 'W', &w2);
  EXPECT_NEAR(2 * w1, w2, 2);
  TEXTMETRICA tma{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tma));
  EXPECT_EQ(tm.tmHeight, tma.tmHeight);
  EXPECT_EQ(tm.tmCharSet, tma.tmCharSet);
  char face[8] = {};
  EXPECT_EQ(16, GetTextFaceA(dc, 0, nullptr));  // "Liberation Sans" and the null
  EXPECT_EQ(8, GetTextFaceA(dc, sizeof(face), face));
  EXPECT_STREQ("Liberat", face);
}

TEST(FontData, TablesAndWholeFile) {
  FontDc dc(MakeFont(u"DejaVu Sans", -12));
  DWORD headSize = GetFontData(dc, kHeadTag, 0, nullptr, 0);
  EXPECT_EQ(54u, headSize);
  BYTE magic[4] = {};
  EXPECT_EQ(4u, GetFontData(dc, kHeadTag, 12, magic, sizeof(magic)));
  EXPECT_EQ(0x5F0F3CF5u, (DWORD(magic[0]) << 24) | (magic[1] << 16) | (magic[2] << 8) | magic[3]);
  // unitsPerEm follows at offset 18, big-endian.
  BYTE upem[2] = {};
  EXPECT_EQ(2u, GetFontData(dc, kHeadTag, 18, upem, 2));
  EXPECT_EQ(2048, (upem[0] << 8) | upem[1]);
  // A read past the end is cut to the table.
  BYTE tail[100];
  EXPECT_EQ(4u, GetFontData(dc, kHeadTag, headSize - 4, tail, sizeof(tail)));
  EXPECT_EQ(GDI_ERROR, GetFontData(dc, kHeadTag, headSize + 1, tail, sizeof(tail)));
  EXPECT_EQ(GDI_ERROR, GetFontData(dc, 0x7A7A7A7A, 0, tail, sizeof(tail)));  // "zzzz"
  // The whole file: the sfnt version first, and the same bytes as on disk.
  std::string path = platform::FontFileForFace(u"DejaVu Sans");
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  DWORD fileSize = GetFontData(dc, 0, 0, nullptr, 0);
  EXPECT_EQ(static_cast<DWORD>(st.st_size), fileSize);
  std::vector<BYTE> whole(fileSize);
  EXPECT_EQ(fileSize, GetFontData(dc, 0, 0, whole.data(), fileSize));
  EXPECT_EQ(0, std::memcmp(whole.data(), "\x00\x01\x00\x00", 4));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, file);
  std::vector<BYTE> disk(fileSize);
  EXPECT_EQ(fileSize, std::fread(disk.data(), 1, fileSize, file));
  std::fclose(file);
  EXPECT_EQ(disk, whole);
}

namespace {

uint32_t FileU32(const std::vector<BYTE>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

std::vector<BYTE> FileBytes(const std::string& path) {
  std::vector<BYTE> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<BYTE>(c));
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

// Every table the file's sfnt directory lists reads back as the file holds it, through any DC
// holding the face, at any offset; the edges answer as GDI does.
TEST(FontData, EveryTableReadsAsTheFileHoldsIt) {
  struct Face {
    const char16_t* name;
    const char* label;
  };
  for (const Face& face : {Face{u"DejaVu Sans", "DejaVu"}, Face{u"Liberation Serif", "Liberation"}}) {
    const char16_t* name = face.name;
    const std::vector<BYTE> file = FileBytes(platform::FontFileForFace(name));
    ASSERT_GT(file.size(), 12u);
    ASSERT_NE(0x74746366u, FileU32(file, 0)) << "a single font file";
    FontDc first(MakeFont(name, -12));
    FontDc second(MakeFont(name, -30, FW_NORMAL, 0));
    const size_t tables = (size_t(file[4]) << 8) | file[5];
    ASSERT_GT(tables, 8u);
    for (size_t i = 0; i < tables; ++i) {
      const size_t record = 12 + 16 * i;
      const uint32_t tag = FileU32(file, record), at = FileU32(file, record + 8), length = FileU32(file, record + 12);
      const DWORD gdiTag = ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
      const std::string what = std::string(face.label) + " " + std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
      ASSERT_LE(size_t(at) + length, file.size()) << what;
      const std::vector<BYTE> expected(file.begin() + at, file.begin() + at + length);
      for (HDC dc : {HDC(first), HDC(second)}) {
        EXPECT_EQ(length, GetFontData(dc, gdiTag, 0, nullptr, 0)) << what;
        EXPECT_EQ(length, GetFontData(dc, gdiTag, 3, nullptr, 0)) << what << ": the size asked with an offset";
        std::vector<BYTE> read(length + 8, 0xEE);
        EXPECT_EQ(length, GetFontData(dc, gdiTag, 0, read.data(), static_cast<DWORD>(read.size()))) << what;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), read.begin())) << what;
        EXPECT_EQ(0xEE, read[length]) << what << ": nothing past the table";
        // A read from inside, longer than what is left, is cut to the table's end.
        const DWORD from = length / 2, want = length;
        std::vector<BYTE> part(want, 0xEE);
        EXPECT_EQ(length - from, GetFontData(dc, gdiTag, from, part.data(), want)) << what;
        EXPECT_TRUE(std::equal(expected.begin() + from, expected.end(), part.begin())) << what;
        EXPECT_EQ(GDI_ERROR, GetFontData(dc, gdiTag, length, part.data(), want)) << what << ": offset at the end";
        EXPECT_EQ(GDI_ERROR, GetFontData(dc, gdiTag, length + 1, nullptr, 0)) << what << ": offset past the end";
      }
    }
    // The whole file from an offset, and the same answers for a tag the font lacks however asked.
    std::vector<BYTE> tail(64);
    EXPECT_EQ(64u, GetFontData(second, 0, static_cast<DWORD>(file.size() - 100), tail.data(), 64));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), file.end() - 100));
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(GDI_ERROR, GetFontData(first, 0x7A7A7A7A, 0, nullptr, 0));
      EXPECT_EQ(GDI_ERROR, GetFontData(first, 0x7A7A7A7A, 0, tail.data(), 64));
    }
    // Many made-up tags asked once each leave the answers for real tables as they were.
    for (DWORD n = 0; n < 600; ++n) EXPECT_EQ(GDI_ERROR, GetFontData(first, 0x7A7A0000 | n, 0, nullptr, 0)) << n;
    EXPECT_EQ(54u, GetFontData(first, kHeadTag, 0, nullptr, 0));
    EXPECT_EQ(4u, GetFontData(first, kHeadTag, 50, tail.data(), 64));
  }
}

// The dialog face and the Far East faces as a user of that system sees them: "MS Shell Dlg"
// and the stock "System" face write the script of the system's ANSI code page, and the face of a Far East character set
// writes the Latin letters too (labels in those languages carry Latin words and digits), as
// the installed fonts allow (fonts-droid-fallback holds CJK glyphs alone, fonts-wqy-microhei
// both).
TEST(FontMap, DialogAndFarEastFacesWriteTheirScriptAndLatin) {
  struct Case {
    UINT codePage;
    const char16_t* face;
    BYTE charset;
    char16_t letter;
  };
  for (const Case& k : {Case{932, u"MS Shell Dlg", DEFAULT_CHARSET, u'\u3042'},
                        Case{936, u"MS Shell Dlg", DEFAULT_CHARSET, u'\u4E2D'},
                        Case{1255, u"MS Shell Dlg", DEFAULT_CHARSET, u'\u05D0'},
                        Case{1256, u"MS Shell Dlg", DEFAULT_CHARSET, u'\u0627'},
                        Case{932, u"System", ANSI_CHARSET, u'\u3042'},
                        Case{1252, u"Ms UI Gothic", SHIFTJIS_CHARSET, u'\u3042'},
                        Case{1252, u"Simsun", GB2312_CHARSET, u'\u4E2D'}}) {
    platform::SetAnsiCodePage(k.codePage);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, k.charset, 0, 0, 0, 0, k.face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    const WCHAR text[] = {k.letter, u'A', u'z', u'0'};
    WORD glyphs[4] = {};
    ASSERT_EQ(GetGlyphIndicesW(dc, text, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_NE(glyphs[i], 0xFFFF) << U8(k.face) << " on code page " << k.codePage << " is " << U8(face)
                                   << ": no glyph for U+" << std::hex << static_cast<int>(text[i]);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
  }
  platform::SetAnsiCodePage(0);
}

// A face is mapped once per what the mapping reads of a LOGFONT: asked again after other
// LOGFONTs, each answers its own face, and LOGFONTs that differ in one of those fields alone
// (weight, italic, character set, pitch, the code page the dialog face follows) get faces of
// their own. A face is told by its name and its file's size.
TEST(FontMap, EachLogFontKeepsItsOwnFaceWhenAskedAgain) {
  struct Case {
    UINT codePage;
    const char16_t* face;
    LONG weight;
    BYTE italic;
    BYTE charset;
    BYTE pitch;
  };
  const Case cases[] = {{1252, u"DejaVu Sans", FW_NORMAL, 0, DEFAULT_CHARSET, DEFAULT_PITCH},
                        {1252, u"DejaVu Sans", FW_BOLD, 0, DEFAULT_CHARSET, DEFAULT_PITCH},
                        {1252, u"DejaVu Sans", FW_NORMAL, 1, DEFAULT_CHARSET, DEFAULT_PITCH},
                        {1252, u"DejaVu Sans", FW_NORMAL, 0, SHIFTJIS_CHARSET, DEFAULT_PITCH},
                        {1252, u"No Such Face", FW_NORMAL, 0, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS},
                        {1252, u"No Such Face", FW_NORMAL, 0, DEFAULT_CHARSET, FIXED_PITCH | FF_MODERN},
                        {1252, u"MS Shell Dlg", FW_NORMAL, 0, DEFAULT_CHARSET, DEFAULT_PITCH},
                        {932, u"MS Shell Dlg", FW_NORMAL, 0, DEFAULT_CHARSET, DEFAULT_PITCH}};
  auto faceOf = [](const Case& k) {
    platform::SetAnsiCodePage(k.codePage);
    FontDc dc(CreateFontW(-12, 0, 0, 0, k.weight, k.italic, 0, 0, k.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, k.pitch, k.face));
    return TextFace(dc) + " " + std::to_string(GetFontData(dc, 0, 0, nullptr, 0));
  };
  std::vector<std::string> first;
  for (const Case& k : cases) first.push_back(faceOf(k));
  for (size_t i = std::size(cases); i-- > 0;) EXPECT_EQ(first[i], faceOf(cases[i])) << i;
  platform::SetAnsiCodePage(0);
  for (size_t i = 1; i < 4; ++i) EXPECT_NE(first[0], first[i]) << "case " << i << " differs in one field";
  EXPECT_NE(first[4], first[5]) << "fixed pitch";
  EXPECT_NE(first[6], first[7]) << "the dialog face on a Japanese system";
}

TEST(FontData, UnicodeRanges) {
  FontDc dc(MakeFont(u"DejaVu Sans", -12));
  DWORD size = GetFontUnicodeRanges(dc, nullptr);
  ASSERT_GT(size, sizeof(GLYPHSET));
  std::vector<BYTE> buf(size);
  auto* set = reinterpret_cast<GLYPHSET*>(buf.data());
  EXPECT_EQ(size, GetFontUnicodeRanges(dc, set));
  EXPECT_EQ(size, set->cbThis);
  auto covers = [&](WCHAR c) {
    for (DWORD i = 0; i < set->cRanges; ++i)
      if (c >= set->ranges[i].wcLow && c < set->ranges[i].wcLow + set->ranges[i].cGlyphs) return true;
    return false;
  };
  EXPECT_TRUE(covers(u'A'));
  EXPECT_TRUE(covers(u'\u03A9'));
  EXPECT_FALSE(covers(u'\u3042'));
  EXPECT_GT(set->cGlyphsSupported, 1000u);
}

}  // namespace

// The catalog's cache file, on a fontconfig configuration of one folder of our own: a second
// load reads the faces from the file, exactly as the scan read them; a font added to the folder,
// renamed over another or removed is seen by a fresh scan; a damaged file is never read.
namespace {

bool WriteHostFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool CopyHostFile(const std::string& from, const std::string& to) {
  std::string bytes = zotest::ReadHostFile(from);
  return !bytes.empty() && WriteHostFile(to, bytes);
}

// A folder of fonts, the fontconfig configuration that lists it alone and a cache path.
struct FontFolder {
  std::string folder, config, cache;
  explicit FontFolder(const std::string& name)
      : folder(zotest::TempDir() + "/" + name), config(folder + ".conf"), cache(folder + "-cache/fonts.cache") {
    EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_TRUE(WriteHostFile(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder + "</dir><cachedir>" +
                                          folder + "-fccache</cachedir></fontconfig>\n"));
  }
  platform::FontCatalogLoad Load() const { return platform::LoadFontCatalog(config, cache); }
};

std::set<std::string> Names(const platform::FontCatalogLoad& load) {
  std::set<std::string> out;
  for (const std::u16string& name : load.fullNames) out.insert(platform::Utf16ToUtf8(name));
  return out;
}

}  // namespace

TEST(FontCatalogCache, FontsAddedReplacedOrRemovedAfterTheCacheWasWrittenAreSeen) {
  const std::string sans = platform::FontFileForFace(u"DejaVu Sans");
  const std::string serif = platform::FontFileForFace(u"Liberation Serif");
  const std::string bold = sans.substr(0, sans.rfind('/')) + "/DejaVuSans-Bold.ttf";
  FontFolder fonts("catalog-fonts");
  ASSERT_TRUE(CopyHostFile(sans, fonts.folder + "/a.ttf"));

  platform::FontCatalogLoad first = fonts.Load();
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(Names(first), std::set<std::string>{"DejaVu Sans"});
  // The same fonts again: from the file, every field as the scan read it.
  platform::FontCatalogLoad again = fonts.Load();
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.records, first.records);

  // A font added to the folder after the cache was written.
  ASSERT_TRUE(CopyHostFile(serif, fonts.folder + "/b.ttf"));
  platform::FontCatalogLoad added = fonts.Load();
  EXPECT_FALSE(added.fromCache);
  EXPECT_EQ(Names(added), (std::set<std::string>{"DejaVu Sans", "Liberation Serif"}));
  EXPECT_TRUE(fonts.Load().fromCache);

  // A font replaced under its own name as package managers replace files: a new file renamed
  // over the old one.
  ASSERT_TRUE(CopyHostFile(bold, fonts.folder + "/a.ttf.new"));
  ASSERT_EQ(rename((fonts.folder + "/a.ttf.new").c_str(), (fonts.folder + "/a.ttf").c_str()), 0);
  platform::FontCatalogLoad replaced = fonts.Load();
  EXPECT_FALSE(replaced.fromCache);
  EXPECT_EQ(Names(replaced), (std::set<std::string>{"DejaVu Sans Bold", "Liberation Serif"}));
  // The check reads the folder, not each font in it (as fontconfig checks its own caches): a
  // plain file rewritten in place under its name leaves the folder as it was.
  ASSERT_TRUE(CopyHostFile(sans, fonts.folder + "/a.ttf"));
  EXPECT_TRUE(fonts.Load().fromCache);
  ASSERT_TRUE(CopyHostFile(bold, fonts.folder + "/a.ttf"));
  EXPECT_TRUE(fonts.Load().fromCache);
  // A font that is a link is checked itself: its target can change in a folder of its own.
  const std::string outside = fonts.folder + "-outside.ttf";
  ASSERT_TRUE(CopyHostFile(sans, outside));
  ASSERT_EQ(symlink(outside.c_str(), (fonts.folder + "/c.ttf").c_str()), 0);
  EXPECT_EQ(Names(fonts.Load()), (std::set<std::string>{"DejaVu Sans", "DejaVu Sans Bold", "Liberation Serif"}));
  ASSERT_TRUE(CopyHostFile(serif, outside));
  platform::FontCatalogLoad relinked = fonts.Load();
  EXPECT_FALSE(relinked.fromCache);
  EXPECT_EQ(Names(relinked), (std::set<std::string>{"DejaVu Sans Bold", "Liberation Serif"}));
  ASSERT_EQ(unlink((fonts.folder + "/c.ttf").c_str()), 0);

  ASSERT_EQ(unlink((fonts.folder + "/b.ttf").c_str()), 0);
  EXPECT_EQ(Names(fonts.Load()), std::set<std::string>{"DejaVu Sans Bold"});
  // A changed configuration is a change too, even with the same fonts.
  ASSERT_TRUE(WriteHostFile(fonts.config, zotest::ReadHostFile(fonts.config) + "\n"));
  EXPECT_FALSE(fonts.Load().fromCache);
  EXPECT_TRUE(fonts.Load().fromCache);

  // The folder itself gone, and back under its name as a link to a folder of other fonts.
  ASSERT_EQ(rename(fonts.folder.c_str(), (fonts.folder + "-gone").c_str()), 0);
  platform::FontCatalogLoad gone = fonts.Load();
  EXPECT_FALSE(gone.fromCache);
  EXPECT_TRUE(Names(gone).empty());
  const std::string other = fonts.folder + "-other";
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  ASSERT_TRUE(CopyHostFile(serif, other + "/a.ttf"));
  ASSERT_EQ(symlink(other.c_str(), fonts.folder.c_str()), 0);
  platform::FontCatalogLoad linked = fonts.Load();
  EXPECT_FALSE(linked.fromCache);
  EXPECT_EQ(Names(linked), std::set<std::string>{"Liberation Serif"});
  EXPECT_TRUE(fonts.Load().fromCache);
}

// Configuration files are stamped each, whether their folder holds several of them (looked up
// through the folder once) or one: a file edited in place in either is seen.
TEST(FontCatalogCache, ConfigurationFilesEditedInPlaceAreSeen) {
  FontFolder fonts("config-fonts");
  ASSERT_TRUE(CopyHostFile(platform::FontFileForFace(u"DejaVu Sans"), fonts.folder + "/a.ttf"));
  const std::string many = fonts.folder + "-conf.d", one = fonts.folder + "-conf.one";
  ASSERT_EQ(mkdir(many.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(one.c_str(), 0700), 0);
  const std::string empty = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  for (const char* name : {"/10-a.conf", "/20-b.conf", "/30-c.conf", "/40-d.conf"})
    ASSERT_TRUE(WriteHostFile(many + name, empty));
  ASSERT_TRUE(WriteHostFile(one + "/10-a.conf", empty));
  std::string config = zotest::ReadHostFile(fonts.config);
  config.insert(config.rfind("</fontconfig>"), "<include>" + many + "</include><include>" + one + "</include>");
  ASSERT_TRUE(WriteHostFile(fonts.config, config));
  ASSERT_FALSE(fonts.Load().fromCache);
  ASSERT_TRUE(fonts.Load().fromCache);
  for (const std::string& file : {many + "/30-c.conf", one + "/10-a.conf"}) {
    ASSERT_TRUE(WriteHostFile(file, empty + "<!-- edited -->\n"));
    EXPECT_FALSE(fonts.Load().fromCache) << file;
    EXPECT_TRUE(fonts.Load().fromCache) << file;
  }
}

TEST(FontCatalogCache, DamagedFilesAreNeverRead) {
  FontFolder fonts("damaged-fonts");
  ASSERT_TRUE(CopyHostFile(platform::FontFileForFace(u"DejaVu Sans"), fonts.folder + "/a.ttf"));
  const platform::FontCatalogLoad scanned = fonts.Load();
  ASSERT_FALSE(scanned.fromCache);
  const std::string good = zotest::ReadHostFile(fonts.cache);
  ASSERT_GT(good.size(), 16u);
  ASSERT_TRUE(fonts.Load().fromCache);

  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""},
                        {"head only", good.substr(0, 8)},
                        {"cut short", good.substr(0, good.size() - 9)},
                        {"one byte changed", flipped},
                        {"one byte more", good + '\0'},
                        {"another program's file", std::string(good.size(), 'x')}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteHostFile(fonts.cache, c.bytes));
    platform::FontCatalogLoad loaded = fonts.Load();
    EXPECT_FALSE(loaded.fromCache) << c.what;
    EXPECT_EQ(loaded.records, scanned.records) << c.what;
    EXPECT_EQ(zotest::ReadHostFile(fonts.cache), good) << c.what << ": the scan writes the file anew";
  }
  // A value of the last face changed, each of its last 16 bytes in turn: the file still reads
  // whole and its facts hold, so only the checksum can tell.
  for (size_t k = 0; k < 16; ++k) {
    std::string changed = good;
    changed[good.size() - 9 - k] ^= 0x01;
    ASSERT_TRUE(WriteHostFile(fonts.cache, changed));
    platform::FontCatalogLoad loaded = fonts.Load();
    EXPECT_FALSE(loaded.fromCache) << "byte " << k << " before the checksum";
    EXPECT_EQ(loaded.records, scanned.records) << k;
  }
}

namespace {

// Sets (or with null unsets) an environment variable for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

// Processes whose fontconfig environment differs (a profiler sets LD_LIBRARY_PATH) keep a
// cache file each, rather than replacing one another's at every start.
TEST(FontCatalogCache, TheDefaultFileIsOneForEachEnvironment) {
  ScopedVariable cache("ZO_FONT_CACHE", nullptr);
  ScopedVariable xdg("XDG_CACHE_HOME", "/var/tmp/zo-cache");
  ScopedVariable libraries("LD_LIBRARY_PATH", nullptr);
  const std::string plain = platform::FontCachePath();
  EXPECT_EQ(plain.rfind("/var/tmp/zo-cache/zoprint/fonts-", 0), 0u) << plain;
  EXPECT_EQ(plain.size(), std::string("/var/tmp/zo-cache/zoprint/fonts-").size() + 16 + 6) << plain;
  EXPECT_EQ(plain.substr(plain.size() - 6), ".cache");
  EXPECT_EQ(platform::FontCachePath(), plain) << "the same environment, the same file";
  std::string other;
  {
    ScopedVariable debug("LD_LIBRARY_PATH", "/usr/lib/debug");
    other = platform::FontCachePath();
  }
  EXPECT_NE(other, plain);
  EXPECT_EQ(platform::FontCachePath(), plain);
  {
    ScopedVariable set("LD_LIBRARY_PATH", "");  // set but empty is another environment
    EXPECT_NE(platform::FontCachePath(), plain);
  }
  ScopedVariable named("ZO_FONT_CACHE", "/var/tmp/zo-fonts.cache");
  EXPECT_EQ(platform::FontCachePath(), "/var/tmp/zo-fonts.cache") << "a named file is taken as named";
}

// A folder that many environments share keeps the newest default files only: writing one
// removes the oldest beyond the bound, each with its glyph file; files of other names stay.
TEST(FontCatalogCache, AFolderKeepsTheNewestDefaultFilesOnly) {
  FontFolder fonts("bounded-fonts");
  ASSERT_TRUE(CopyHostFile(platform::FontFileForFace(u"DejaVu Sans"), fonts.folder + "/a.ttf"));
  const std::string caches = fonts.folder + "-caches";
  ASSERT_EQ(mkdir(caches.c_str(), 0700), 0);
  // Twelve files of earlier environments, the first the oldest; some with a glyph file, one
  // whose glyph file is newer than its catalog file, one glyph file alone.
  auto name = [&](int k) {
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016x", 0xa0 + k);
    return caches + "/fonts-" + tag + ".cache";
  };
  auto age = [](const std::string& path, int secondsAgo) {
    const timespec times[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  };
  for (int k = 0; k < 12; ++k) {
    if (k != 3) {
      ASSERT_TRUE(WriteHostFile(name(k), "old")) << k;
      ASSERT_TRUE(age(name(k), 1000 - k)) << k;
    }
    if (k % 2 == 1) {
      ASSERT_TRUE(WriteHostFile(name(k) + ".glyphs", "old")) << k;
      ASSERT_TRUE(age(name(k) + ".glyphs", k == 1 ? 10 : 1000 - k)) << k;
    }
  }
  const std::vector<std::string> others = {caches + "/fonts-custom.cache", caches + "/fonts-00000000000000AB.cache",
                                           caches + "/notes.txt"};
  for (const std::string& other : others) {
    ASSERT_TRUE(WriteHostFile(other, "mine"));
    ASSERT_TRUE(age(other, 5000));
  }

  const std::string written = name(20);
  ASSERT_FALSE(platform::LoadFontCatalog(fonts.config, written).records.empty());
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(caches)) left.insert(e.path().string());
  // The written one, the one whose glyph file is new, and the newest of the rest.
  std::set<std::string> kept = {written, name(1), name(1) + ".glyphs"};
  ASSERT_LT(platform::kFontCacheFilesKept, 12u);
  for (int k = 12 - static_cast<int>(platform::kFontCacheFilesKept - 2); k < 12; ++k) {
    kept.insert(name(k));
    if (k % 2 == 1) kept.insert(name(k) + ".glyphs");
  }
  kept.insert(others.begin(), others.end());
  EXPECT_EQ(left, kept);
}

namespace {

// A copy of DejaVu Sans whose names read "Xtrafo Sans": a family no package of the project has.
std::string RenamedDejaVu() {
  std::string bytes = zotest::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::string from = "DejaVu", to = "Xtrafo";
  std::string from16, to16;  // the names' UTF-16BE records
  for (size_t i = 0; i < from.size(); ++i) from16 += std::string{'\0', from[i]}, to16 += std::string{'\0', to[i]};
  for (const auto& [a, b] : {std::pair{from16, to16}, std::pair{from, to}})
    for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size())) bytes.replace(at, a.size(), b);
  return bytes;
}

}  // namespace

// The tests' fonts are the project's, whatever else the machine has: a font added where the
// machine's own configuration finds it (a user's font folder, as a package adds one to the
// system's) is seen by that configuration and by no test. CTest names the project's
// configuration (platform/testsupport/fonts/fonts.conf) in FONTCONFIG_FILE for every test.
TEST(TestFonts, AFontAddedToTheMachineIsNotSeenByTests) {
  const std::string data = zotest::TempDir() + "/added-font-data";
  std::filesystem::create_directories(data + "/fonts");
  ASSERT_TRUE(WriteHostFile(data + "/fonts/Xtrafo.ttf", RenamedDejaVu()));
  ScopedVariable xdg("XDG_DATA_HOME", data.c_str());
  auto seesAddedFont = [](const std::string& config) {
    for (const std::string& name : Names(platform::LoadFontCatalog(config, "")))
      if (name.rfind("Xtrafo", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(seesAddedFont("/etc/fonts/fonts.conf")) << "the machine's configuration finds the added font";
  const char* tests = std::getenv("FONTCONFIG_FILE");
  const std::string config = tests ? tests : "/etc/fonts/fonts.conf";
  EXPECT_FALSE(seesAddedFont(config)) << "the tests' configuration " << config;
  // A face of each package the tests' fonts come from.
  const std::set<std::string> names = Names(platform::LoadFontCatalog(config, ""));
  for (const char* face : {"DejaVu Sans", "DejaVu Sans Condensed", "Liberation Serif", "Droid Sans Fallback",
                           "C059-Roman"})
    EXPECT_EQ(names.count(face), 1u) << face;
}

namespace {

// The families of this program's catalog, as a child process of it made it: the child runs the
// disabled test below, which writes them to the file ZO_TEST_FAMILIES names, one a line.
std::set<std::string> ChildFamilies(std::vector<std::string> env) {
  const std::string out = zotest::TempDir() + "/child-families.txt";
  std::remove(out.c_str());
  env.push_back("ZO_TEST_FAMILIES=" + out);
  auto name = [](std::string_view e) { return e.substr(0, e.find('=')); };
  for (char** e = environ; *e; ++e)
    if (std::none_of(env.begin(), env.end(), [&](const std::string& mine) { return name(mine) == name(*e); }))
      env.push_back(*e);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=FontCatalogChild.DISABLED_WritesItsFamilies";
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::vector<char*> argv = {program.data(), filter.data(), disabled.data(), nullptr}, envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data()) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&quiet);
  EXPECT_EQ(status, 0) << "the child run";
  std::set<std::string> families;
  std::istringstream lines(zotest::ReadHostFile(out));
  for (std::string line; std::getline(lines, line);) families.insert(line);
  return families;
}

}  // namespace

TEST(FontCatalogChild, DISABLED_WritesItsFamilies) {
  const char* out = std::getenv("ZO_TEST_FAMILIES");
  if (!out) GTEST_SKIP() << "the child run of FontCatalogCache tests";
  std::string text;
  for (const std::string& face : Faces(Enumerate(DEFAULT_CHARSET))) text += face + "\n";
  ASSERT_TRUE(WriteHostFile(out, text));
}

// The configuration file FONTCONFIG_FILE names is a fact of the catalog even when fontconfig
// could not read it (it then lists the fonts of its built-in folders): mended, it is seen.
TEST(FontCatalogCache, AConfigurationFileMendedAfterAFailedReadIsSeen) {
  FontFolder fonts("mended-fonts");
  ASSERT_TRUE(CopyHostFile(platform::FontFileForFace(u"DejaVu Sans"), fonts.folder + "/a.ttf"));
  const std::string good = zotest::ReadHostFile(fonts.config);
  ASSERT_TRUE(WriteHostFile(fonts.config, good.substr(0, good.size() / 2)));
  const std::vector<std::string> variables = {"FONTCONFIG_FILE=" + fonts.config, "ZO_FONT_CACHE=" + fonts.cache};
  EXPECT_NE(ChildFamilies(variables), std::set<std::string>{"DejaVu Sans"}) << "fontconfig's built-in folders";
  ASSERT_TRUE(WriteHostFile(fonts.config, good));
  EXPECT_EQ(ChildFamilies(variables), std::set<std::string>{"DejaVu Sans"});
}
