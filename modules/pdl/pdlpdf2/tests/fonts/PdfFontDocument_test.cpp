// Whole one-page documents with fonts of this machine, made through CFont the way the page
// writer drives it, and read back by programs we did not write: qpdf checks the file, pdffonts
// lists the font, pdftotext extracts the text, fontTools reads the embedded program and
// Ghostscript renders the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "CaptureJob.h"
#include "FontDocument.h"
#include "PdfFont.h"
#include "PdfTools.h"
#include "PdfWriter.h"
#include "jobcontrol/CacheEntries.h"
#include "umcore/ApiObjFont.h"

using pdftest::FontDocument;
using pdftest::FontDocumentOptions;

namespace {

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

// pdffonts' line of the font: name, type, encoding, emb, sub, uni, object number.
std::string PdffontsLine(const std::string& path, const std::string& name) {
  std::istringstream lines(pdftest::Run("pdffonts '" + path + "'").out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + " ", 0) == 0) return line;
  return "(no line for " + name + ")";
}

std::string Pdftotext(const std::string& path) {
  std::string text = pdftest::Run("pdftotext -enc UTF-8 '" + path + "' -").out;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  return text;
}

std::string FontToolsReport(const std::string& path, unsigned object) {
  std::string program = pdftest::FilteredStream(path, object);
  std::string saved = pdftest::SaveTemp("program-" + std::to_string(object) + ".font", program);
  return pdftest::Run(std::string(ZO_FONTTOOLS_PYTHON) + " '" + ZO_FONT_CHECK_SCRIPT + "' '" + saved + "'").out;
}

std::string Line(const std::string& report, const std::string& key) {
  size_t at = report.find(key + "=");
  if (at == std::string::npos) return "(none)";
  size_t end = report.find('\n', at);
  return report.substr(at + key.size() + 1, end - at - key.size() - 1);
}

int CountItems(const std::string& list) {
  if (list.empty() || list == "(none)") return 0;
  int n = 1;
  for (char c : list) n += c == ',';
  return n;
}

// Whether the glyphs of the characters (in DejaVu Sans) have outlines in the program.
bool Filled(const std::string& report, std::initializer_list<char16_t> chars) {
  std::string filled = "," + Line(report, "filled") + ",";
  for (char16_t c : chars)
    if (filled.find("," + std::to_string(pdftest::GlyphOf(u"DejaVu Sans", false, c)) + ",") == std::string::npos)
      return false;
  return true;
}

bool IsSubsetTag(const std::string& name) {
  if (name.size() < 8 || name.compare(0, 2, "QV") != 0 || name[6] != '+') return false;
  for (int i = 2; i < 6; ++i)
    if (name[i] < 'A' || name[i] > 'Z') return false;
  return true;
}

}  // namespace

TEST(PdfFontDocument, CompositeTrueTypeSubsetExtractsAndRenders) {
  FontDocumentOptions options;
  options.text = u"Grüße, Welt! \u20AC 42";
  FontDocument doc = pdftest::WriteFontDocument(options);
  ASSERT_FALSE(doc.bytes.empty());
  std::string path = pdftest::SaveTemp("composite.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(doc.composite);
  EXPECT_TRUE(IsSubsetTag(doc.baseFont)) << doc.baseFont;
  EXPECT_EQ(doc.baseFont.substr(7), "DejaVuSans");
  std::string line = PdffontsLine(path, doc.baseFont);
  EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
  EXPECT_NE(line.find("Identity-H"), std::string::npos) << line;
  EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
  EXPECT_EQ(Pdftotext(path), Utf8(options.text));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  EXPECT_NE(doc.bytes.find("/FontFile2 "), std::string::npos);

  // The program holds .notdef, the text's 13 glyphs with outlines (the blank has none) and
  // the two components of the composite u-dieresis; ids are unchanged, and the font ends with
  // the last glyph used (the Euro sign's). The codes are glyph ids: no cmap.
  std::string report = FontToolsReport(path, doc.fontFileNumber);
  EXPECT_EQ(Line(report, "version"), "00010000") << report;
  EXPECT_EQ(Line(report, "glyphs"), std::to_string(pdftest::GlyphOf(u"DejaVu Sans", false, u'\u20AC') + 1));
  EXPECT_EQ(CountItems(Line(report, "filled")), 16) << report;
  EXPECT_TRUE(Filled(report, {u'G', u'\u00DF', u'\u20AC', u'u'})) << report;
  EXPECT_EQ(Line(report, "loca_ascending"), "1");
  EXPECT_EQ(Line(report, "post"), "3.0");
  EXPECT_EQ(Line(report, "tables"), "OS/2,cvt,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post,prep");
}

TEST(PdfFontDocument, GlyphIndexTextExtractsThroughTheFontsCmap) {
  FontDocumentOptions options;
  options.glyphIndexText = true;
  options.text = u"Glyph indices: \u0416\u0436 \u03A9";
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("glyphindex.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_NE(PdffontsLine(path, doc.baseFont).find("yes yes yes"), std::string::npos);
  EXPECT_EQ(Pdftotext(path), Utf8(options.text));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  char mapping[16];
  std::snprintf(mapping, sizeof mapping, "<%04X> <0416>", pdftest::GlyphOf(u"DejaVu Sans", false, u'\u0416'));
  std::string map = pdftest::FilteredStream(path, doc.toUnicodeNumber);
  EXPECT_NE(map.find(mapping), std::string::npos) << map;
}

TEST(PdfFontDocument, NestedCompositeGlyphsBringTheirComponents) {
  FontDocumentOptions options;
  options.text = u"\u01C6";  // dz with caron: [zcaron, d], zcaron: [z, caron]
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("nested.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  // .notdef, the glyph, its components d and zcaron, and zcaron's z and caron.
  std::string report = FontToolsReport(path, doc.fontFileNumber);
  EXPECT_EQ(CountItems(Line(report, "filled")), 6) << report;
  EXPECT_TRUE(Filled(report, {u'\u01C6', u'd', u'\u017E', u'z'})) << report;
  EXPECT_EQ(Pdftotext(path), Utf8(options.text));
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

TEST(PdfFontDocument, UniqueNameEmbedsTheWholeFontUnderATag) {
  FontDocumentOptions options;
  options.family = u"Liberation Sans";
  options.style = u"Regular";
  options.uniqueName = u"Liberation Sans unique";
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("whole.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_TRUE(IsSubsetTag(doc.baseFont)) << doc.baseFont;
  std::string report = FontToolsReport(path, doc.fontFileNumber);
  EXPECT_GT(CountItems(Line(report, "filled")), 600) << report;
  EXPECT_EQ(Pdftotext(path), "Hello");
}

TEST(PdfFontDocument, ManyGlyphsGiveBlocksOfAHundred) {
  FontDocumentOptions options;
  for (char16_t c = 0x21; c < 0x21 + 94; ++c) options.text += c;
  for (char16_t c = 0x0410; c < 0x0410 + 64; ++c) options.text += c;
  options.size = 3;
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("many.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  std::string map = pdftest::FilteredStream(path, doc.toUnicodeNumber);
  EXPECT_NE(map.find("100 beginbfchar"), std::string::npos);
  EXPECT_NE(map.find("58 beginbfchar"), std::string::npos);
  EXPECT_EQ(Pdftotext(path), Utf8(options.text));
}

TEST(PdfFontDocument, SimpleFontIsWinAnsiNotEmbedded) {
  FontDocumentOptions options;
  options.simple = true;
  options.text = u"AC";
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("simple.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_FALSE(doc.composite);
  EXPECT_EQ(doc.baseFont, "DejaVuSans");
  std::string line = PdffontsLine(path, "DejaVuSans");
  EXPECT_NE(line.find("TrueType"), std::string::npos) << line;
  EXPECT_NE(line.find("WinAnsi"), std::string::npos) << line;
  EXPECT_NE(line.find("no  no  no"), std::string::npos) << line;
  // A 684, B unused, C 698 (DejaVu Sans advances in 1/1000 em).
  EXPECT_NE(doc.bytes.find("/Subtype/TrueType/FontDescriptor 2 0 R/FirstChar 65/LastChar 67/Widths[684 0 698]"
                           "/BaseFont/DejaVuSans/Encoding/WinAnsiEncoding/Type/Font"),
            std::string::npos)
      << doc.bytes.substr(0, 2000);
  EXPECT_EQ(doc.bytes.find("FontFile"), std::string::npos);
  EXPECT_NE(doc.bytes.find("/Flags 32"), std::string::npos);
  EXPECT_EQ(Pdftotext(path), "AC");
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

TEST(PdfFontDocument, CffFontIsAnOpenTypeProgram) {
  FontDocumentOptions options;
  options.family = u"Nimbus Sans";
  options.style = u"Regular";
  options.text = u"CFF outlines";
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("cff.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_EQ(doc.baseFont.substr(7), "NimbusSans-Regular");
  std::string line = PdffontsLine(path, doc.baseFont);
  EXPECT_NE(line.find("CID Type 0C (OT)"), std::string::npos) << line;
  EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
  EXPECT_NE(doc.bytes.find("/FontFile3 "), std::string::npos);
  EXPECT_NE(doc.bytes.find("/Subtype/OpenType"), std::string::npos);
  EXPECT_NE(doc.bytes.find("/Subtype/CIDFontType0/FontDescriptor"), std::string::npos);
  EXPECT_EQ(Pdftotext(path), "CFF outlines");
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
  std::string report = FontToolsReport(path, doc.fontFileNumber);
  EXPECT_EQ(Line(report, "version"), "OTTO") << report;
  EXPECT_EQ(Line(report, "cff_font"), "NimbusSans-Regular");
  EXPECT_EQ(Line(report, "tables"), "CFF,OS/2,cmap,head,hhea,hmtx,maxp,name,post");

  // Readers take the program in a PDF 1.4 file too.
  options.version = 0;
  path = pdftest::SaveTemp("cff14.pdf", pdftest::WriteFontDocument(options).bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_EQ(Pdftotext(path), "CFF outlines");
  EXPECT_TRUE(pdftest::GhostscriptRenders(path));
}

TEST(PdfFontDocument, ItalicFaceAndItsAngle) {
  FontDocumentOptions options;
  options.family = u"Liberation Sans";
  options.style = u"Italic";
  options.italic = true;
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("italic.pdf", doc.bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_EQ(doc.baseFont.substr(7), "LiberationSans-Italic");
  EXPECT_EQ(doc.styleName, "Italic");
  EXPECT_NE(doc.bytes.find("/ItalicAngle -12"), std::string::npos);
  EXPECT_NE(doc.bytes.find("/Flags 68"), std::string::npos);  // Symbolic, Italic
  EXPECT_EQ(Pdftotext(path), "Hello");
}

// Secured documents encipher the font's strings and streams under their own object numbers:
// the readers decipher the map, the widths' system info and the program.
TEST(PdfFontDocument, SecuredDocumentsStayReadable) {
  for (uint16_t level : {2, 3}) {
    FontDocumentOptions options;
    options.securityLevel = level;
    options.text = u"Secured \u0416";
    FontDocument doc = pdftest::WriteFontDocument(options);
    ASSERT_FALSE(doc.bytes.empty()) << level;
    EXPECT_EQ(doc.bytes.find("(Identity)"), std::string::npos) << level;
    std::string path = pdftest::SaveTemp("secured.pdf", doc.bytes);
    EXPECT_TRUE(pdftest::QpdfCheckClean(path)) << level;
    EXPECT_NE(PdffontsLine(path, doc.baseFont).find("yes yes yes"), std::string::npos) << level;
    EXPECT_EQ(Pdftotext(path), Utf8(options.text)) << level;
    EXPECT_EQ(Line(FontToolsReport(path, doc.fontFileNumber), "version"), "00010000") << level;
    EXPECT_TRUE(pdftest::GhostscriptRenders(path)) << level;
  }
}

// The face is realised from the entry's family, its style name and its flags: weight 700 for
// the bold names or simulated bold, italic for the italic names or either italic flag.
TEST(PdfFontDocument, StyleNamesAndFlagsChooseTheFace) {
  struct Case {
    const char16_t* style;
    bool italic;
    const char* baseName;
    const char* styleName;
  } cases[] = {
      {u"Regular", false, "LiberationSans", "Regular"},
      {u"Bold", false, "LiberationSans-Bold", "Bold"},
      {u"Halbfett", false, "LiberationSans-Bold", "Bold"},
      {u"Fett Kursiv", false, "LiberationSans-BoldItalic", "Bold Italic"},
      {u"Kursiv", false, "LiberationSans-Italic", "Italic"},
      {u"Italic", false, "LiberationSans", "Regular"},  // not a name of the lists, no flag
      {u"Italic", true, "LiberationSans-Italic", "Italic"},
      {u"bold", false, "LiberationSans", "Regular"},  // names compare exactly
  };
  for (const Case& c : cases) {
    FontDocumentOptions options;
    options.family = u"Liberation Sans";
    options.style = c.style;
    options.italic = c.italic;
    FontDocument doc = pdftest::WriteFontDocument(options);
    EXPECT_EQ(doc.baseFont.substr(7), c.baseName) << Utf8(c.style);
    EXPECT_EQ(doc.styleName, c.styleName) << Utf8(c.style);
  }
}

// A composite font that showed no glyph names no map and no program it does not write.
TEST(PdfFontDocument, NothingUnwrittenIsNamed) {
  FontDocumentOptions options;
  options.text = u"";
  FontDocument doc = pdftest::WriteFontDocument(options);
  std::string path = pdftest::SaveTemp("empty.pdf", doc.bytes);
  EXPECT_EQ(doc.bytes.find("/ToUnicode"), std::string::npos);
  EXPECT_EQ(doc.bytes.find("/W["), std::string::npos);
  EXPECT_NE(doc.bytes.find("/FontFile2"), std::string::npos);  // glyph 0 is always there
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
}

// The font's calls without their preconditions: no entry or record, no writer, a second
// preparation.
TEST(PdfFontDocument, CallsOutOfOrderDoNoHarm) {
  CFont font;
  FontInfo info{};
  EXPECT_FALSE(font.LoadFontInfo(&info));
  CFontCacheEntry entry;
  font.SetCacheEntry(&entry);
  EXPECT_FALSE(font.LoadFontInfo(nullptr));
  EXPECT_EQ(font.WriteBody(), 0u);
  EXPECT_EQ(font.WriteToUnicode(), 0u);
  EXPECT_EQ(font.WriteFontFile(), 0u);

  std::u16string family = u"DejaVu Sans", style = u"Book";
  info.familyName = info.faceName = family.data();
  info.styleName = style.data();
  info.flags = PdfFontFlags::kInfoOutlines;
  entry.ApplyRealisation(info);
  entry.MarkGlyphDownloaded(u'A', 0);
  // The program of a font prepared twice is the program of a font prepared once.
  std::string length1[2];
  for (int times = 1; times <= 2; ++times) {
    CFont prepared;
    prepared.SetCacheEntry(&entry);
    ASSERT_TRUE(prepared.LoadFontInfo(&info));
    EXPECT_TRUE(prepared.IsComposite());
    prepared.AddGlyph(u'A');
    prepared.SetFontFileNumber(9);
    for (int i = 0; i < times; ++i) EXPECT_TRUE(prepared.PrepareEmbedding());
    CaptureJob job;
    CPdfWriter writer(&job);
    writer.WriteString("%\n");  // the object's offset is then not 0
    prepared.SetWriter(&writer);
    EXPECT_EQ(prepared.WriteFontFile(), 2u);
    writer.Flush();
    size_t at = job.bytes.find("/Length1 ");
    ASSERT_NE(at, std::string::npos);
    length1[times - 1] = job.bytes.substr(at, job.bytes.find('>', at) - at);
  }
  EXPECT_EQ(length1[0], length1[1]);
}
