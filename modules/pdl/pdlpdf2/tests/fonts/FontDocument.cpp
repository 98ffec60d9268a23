/*
 * Builds a one-page PDF in memory around a single CFont and returns its bytes with the font's
 * object numbers and names. WriteFontDocument sets up the writer, optional encryption and the
 * font, records the codes of the text, then writes the page, the page tree, the font objects, the
 * cross-reference table and the trailer. Object numbers come from one running counter, and the
 * offset returned by each write goes into the cross-reference table under that number.
 * GlyphIndexManager asks GDI for glyph indices, both for the font and for the hex string shown on
 * the page.
 */
#include "FontDocument.h"

#include <cstring>
#include <memory>

#include "CaptureJob.h"
#include "NullFontManager.h"
#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"
#include "SecureDocument.h"
#include "StdEncrypt.h"
#include "jobcontrol/CacheEntries.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

namespace pdftest {

namespace {

// The font manager of a realised face as far as the fonts need it: glyph indices.
class GlyphIndexManager : public NullFontManager {
 public:
  GlyphIndexManager(const std::u16string& family, bool bold, bool italic) {
    m_dc = CreateCompatibleDC(nullptr);
    LOGFONTW log{};
    log.lfHeight = -100;
    log.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    log.lfItalic = italic ? 1 : 0;
    // Copies at most LF_FACESIZE - 1 units, so the zeroed structure keeps its terminator.
    for (size_t i = 0; i < family.size() && i < LF_FACESIZE - 1; ++i) log.lfFaceName[i] = family[i];
    m_font = CreateFontIndirectW(&log);
    m_previous = SelectObject(m_dc, m_font);
  }
  ~GlyphIndexManager() override {
    // GDI does not delete a font that is still selected into a context, so the earlier object goes
    // back first.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_font);
    DeleteDC(m_dc);
  }
  uint16_t GetGlyphIndex(uint16_t code) override {
    WCHAR c = code;
    WORD glyph = 0;
    // The flag makes GDI report a missing character as 0xFFFF, which becomes 0, the .notdef glyph,
    // as does a failed call.
    if (GetGlyphIndicesW(m_dc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF) return 0;
    return glyph;
  }

 private:
  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

bool IsBold(const std::u16string& style) { return style == u"Bold" || style == u"Bold Italic"; }

// Four lowercase digits, high nibble first: 0x01C6 gives "01c6".
std::string Hex4(uint16_t v) {
  static const char kDigits[] = "0123456789abcdef";
  return {kDigits[v >> 12], kDigits[(v >> 8) & 15], kDigits[(v >> 4) & 15], kDigits[v & 15]};
}

}  // namespace

uint16_t GlyphOf(const std::u16string& family, bool bold, char16_t c) {
  GlyphIndexManager manager(family, bold, false);
  return manager.GetGlyphIndex(c);
}

FontDocument WriteFontDocument(const FontDocumentOptions& options) {
  FontDocument result;
  CaptureJob job;
  CPdfWriter writer(&job);
  CFile_Header header(&writer);
  header.SetVersion(options.version);
  header.WriteBody();
  // Highest object number given out so far. It is incremented before use, so numbers start at 1;
  // entry 0 of a PDF cross-reference table is reserved.
  uint32_t last = 0;
  CFile_XRefTable xref(&writer, 0);
  CFile_Trailer trailer(&writer);
  std::unique_ptr<CStdEncrypt> encrypt;
  // The key and mode are set before any object is written. The encryption dictionary takes number
  // 1 here, which moves the font from 1 to 2.
  if (options.securityLevel != 0) {
    encrypt.reset(new CStdEncrypt(&writer, ++last));
    SetupData setup = MakeSecuritySetup({options.securityLevel, 0, "owner", "", -4});
    if (!encrypt->ComputeOwnerUserEntries(&setup, SecureDocumentId())) return result;
    uint8_t key[32];
    writer.GetEncryptor().SetKey(key, encrypt->GetFileKey(key, sizeof(key)));
    writer.GetEncryptor().SetMode(encrypt->GetCryptMode());
  }

  // FontInfo holds pointers into these strings, so they stay in scope until the document is
  // finished.
  std::u16string family = options.family, style = options.style, unique = options.uniqueName;
  FontInfo info{};
  info.familyName = family.data();
  info.faceName = family.data();
  info.styleName = style.data();
  info.uniqueName = unique.empty() ? nullptr : unique.data();
  info.charset = ANSI_CHARSET;
  info.flags = PdfFontFlags::kInfoOutlines | (options.glyphIndexText ? PdfFontFlags::kInfoGlyphIndexText : 0) |
               (options.simple ? PdfFontFlags::kInfoSimpleFont : 0) | (options.italic ? uint32_t{kFontInfoItalic} : 0u);
  CFontCacheEntry entry;
  entry.ApplyRealisation(info);
  GlyphIndexManager manager(family, IsBold(style), options.italic);

  CFont font;
  font.SetWriter(&writer);
  font.SetVersion(options.version);
  font.SetObjectNumber(++last);
  font.SetDescriptorNumber(++last);
  font.SetCacheEntry(&entry);
  font.SetResourceNumber(1);
  font.LoadFontInfo(&info);
  // Asked only after LoadFontInfo. A simple font leaves these two numbers untaken, as a number
  // without an object would leave a gap in the table.
  if (font.IsComposite()) {
    font.SetCidFontNumber(++last);
    font.SetToUnicodeNumber(++last);
  }
  font.SetFontManager(&manager);

  std::string shown;
  for (char16_t c : options.text) {
    // With glyphIndexText the recorded code is already a glyph index; otherwise it is the UTF-16
    // unit and is mapped only for the page's string. Either way a composite font is shown by glyph
    // index, four hex digits per character, while a simple font shows the character's own byte.
    uint16_t code = options.glyphIndexText ? manager.GetGlyphIndex(c) : c;
    entry.MarkGlyphDownloaded(code, 0);
    font.AddGlyph(code);
    if (options.simple)
      shown += static_cast<char>(c);
    else
      shown += Hex4(options.glyphIndexText ? code : manager.GetGlyphIndex(code));
  }
  std::string content = "BT /TT1 " + std::to_string(options.size) + " Tf 72 700 Td " + (options.simple ? "(" + shown + ")" : "<" + shown + ">") +
                        " Tj ET\n";

  CPdfPageList pages(&writer, &xref, &last);
  CPage* page = pages.AddPage();
  const float matrix[6] = {1, 0, 0, 1, 0, 0};
  page->SetBaseMatrix(matrix);
  page->SetContents(++last);
  page->SetResources(++last);
  page->AddResource(1, font.GetObjectNumber(), kPdfResourceFont, kProcSetText);
  page->AppendText(content.c_str());
  xref.SetObjectOffset(page->GetContentsNumber(), page->WriteContents());
  xref.SetObjectOffset(page->GetResourcesNumber(), page->WriteResources());
  xref.SetObjectOffset(page->GetObjectNumber(), page->WriteBody());
  uint32_t catalog = pages.WriteTree(612, 792);

  if (options.simple) {
    xref.SetObjectOffset(font.GetObjectNumber(), font.WriteBody());
    xref.SetObjectOffset(font.GetDescriptorNumber(), font.WriteDescriptor());
  } else {
    // Runs after the text loop, once the glyphs in use are known. The program's number is set
    // before the descriptor is written, since the descriptor refers to it.
    font.PrepareEmbedding();
    font.SetFontFileNumber(++last);
    xref.SetObjectOffset(font.GetObjectNumber(), font.WriteBody());
    if (font.IsComposite()) {
      xref.SetObjectOffset(font.GetToUnicodeNumber(), font.WriteToUnicode());
      xref.SetObjectOffset(font.GetCidFontNumber(), font.WriteCidFont());
    }
    xref.SetObjectOffset(font.GetDescriptorNumber(), font.WriteDescriptor());
    xref.SetObjectOffset(font.GetFontFileNumber(), font.WriteFontFile());
  }

  if (encrypt) {
    xref.SetObjectOffset(encrypt->GetObjectNumber(), encrypt->WriteBody());
    trailer.SetEncrypt(encrypt->GetObjectNumber());
    trailer.SetID(SecureDocumentId());
  }
  // By now no more numbers are taken, so the counter is the final object count.
  xref.SetObjectCount(last);
  xref.SetRoot(catalog);
  xref.WriteBody();
  trailer.SetSize(xref.GetEntryCount());
  // The table's offset is read after its WriteBody, when its place in the file is settled.
  trailer.SetStartXref(xref.GetOffset());
  trailer.SetRoot(catalog);
  trailer.WriteBody();
  // Flush comes before the failure check and before job.bytes is read, so buffered output is
  // included in both.
  writer.Flush();
  if (writer.HasFailed() || catalog == 0) return result;

  result.bytes = job.bytes;
  result.fontNumber = font.GetObjectNumber();
  result.fontFileNumber = font.GetFontFileNumber();
  result.toUnicodeNumber = font.GetToUnicodeNumber();
  result.descriptorNumber = font.GetDescriptorNumber();
  result.composite = font.IsComposite();
  result.styleName = font.GetFontFacts().styleName;
  size_t at = job.bytes.find("/BaseFont/");
  // "/BaseFont/" is 10 characters long, and the name runs to the next slash:
  // "/BaseFont/DejaVuSans/Encoding" gives "DejaVuSans".
  if (at != std::string::npos) result.baseFont = job.bytes.substr(at + 10, job.bytes.find('/', at + 10) - at - 10);
  return result;
}

}  // namespace pdftest
