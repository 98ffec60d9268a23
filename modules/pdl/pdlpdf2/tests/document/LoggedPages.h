// Pages and fonts of a test of the document's end (CPdfPrinter's fonts, page tree and file):
// LoggedPages begins and ends blank pages in the document's page list and makes a font per
// key, each font a LoggedFont that writes a standard font dictionary as its body and logs which
// of its objects the document asked for. CPdfPrinter is handed the pages in place of its own
// page level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PdfDocumentFonts.h"
#include "PdfObject.h"
#include "PdfPageDocument.h"

class CPage;

namespace fontordertest {

// "Body 5", "Descriptor 6", "Prepare 5", "ToUnicode 8", "CidFont 7", "FontFile 9": the font
// writes in the order the document asked for them, by the font's object number.
using CallLog = std::vector<std::string>;

class LoggedFont : public CPdfObject, public CApiPdfDocumentFont {
 public:
  LoggedFont(CPdfWriter* writer, uint32_t objectNumber, const void* key, CallLog& log)
      : CPdfObject(writer, objectNumber), key(key), m_log(log) {}

  void UseStandardFont() { m_standard = true; }
  bool IsStandardFont() const override { return m_standard; }
  bool IsComposite() const override { return cidFont != 0; }
  bool PrepareEmbedding() override;
  void SetFontFileNumber(uint32_t number) override { fontFile = number; }
  uint32_t GetDescriptorNumber() const override { return descriptor; }
  uint32_t GetFontFileNumber() const override { return fontFile; }
  uint32_t GetCidFontNumber() const override { return cidFont; }
  uint32_t GetToUnicodeNumber() const override { return toUnicode; }
  uint32_t WriteBody() override;
  uint32_t WriteDescriptor() override { return Log("Descriptor"); }
  uint32_t WriteFontFile() override { return Log("FontFile"); }
  uint32_t WriteCidFont() override { return Log("CidFont"); }
  uint32_t WriteToUnicode() override { return Log("ToUnicode"); }

  const void* key;
  uint32_t descriptor = 0, cidFont = 0, toUnicode = 0, fontFile = 0;

 private:
  uint32_t Log(const char* what);

  CallLog& m_log;
  bool m_standard = false;
};

class LoggedPages : public CApiPdfDocumentPages {
 public:
  // The document the pages are added to (the CPdfPrinter they were handed to).
  void SetDocument(CApiPdfPageDocument* document) { m_document = document; }

  // A blank page of 612 x 792 points in the document's page list.
  void BeginPage();
  // Writes the page's resources and page object and notes the fonts it names.
  void EndPage();
  // The font of the key (made at its first use: font, descriptor and, when nextFontComposite,
  // CID font and ToUnicode numbers), named in the page's resources (made at the page's first
  // font). Null outside a page.
  LoggedFont* SelectFont(const void* key);

  void EndOpenPage() override { EndPage(); }
  uint32_t GetDefaultPageWidth() const override { return m_width; }
  uint32_t GetDefaultPageHeight() const override { return m_height; }
  const std::vector<uint32_t>& GetFontOrder() const override { return m_order; }
  CApiPdfDocumentFont* FontToWrite(uint32_t objectNumber) override;
  void ForgetDocumentResources() override;

  bool nextFontComposite = false;
  CallLog fontCalls;

 private:
  CApiPdfPageDocument* m_document = nullptr;
  CPage* m_page = nullptr;
  uint32_t m_width = 0, m_height = 0;
  std::vector<std::unique_ptr<LoggedFont>> m_fonts;
  std::vector<uint32_t> m_order;
};

}  // namespace fontordertest
