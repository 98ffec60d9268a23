// What the end of a PDF document asks of its pages (CApiPdfDocumentPages) and of each font
// they named (CApiPdfDocumentFont). The page level CPdfPageLevel answers for the pages and
// CFont for the fonts; a test of the document's end hands CPdfPrinter pages of its own (with
// fonts that log what they are asked to write) instead.
#pragma once

#include <cstdint>
#include <vector>

// One font as the document's end writes it: its objects, by its form (standard font, simple
// font with or without its program, composite font).
class CApiPdfDocumentFont {
 public:
  virtual ~CApiPdfDocumentFont() = default;

  [[nodiscard]] virtual bool IsStandardFont() const = 0;
  [[nodiscard]] virtual bool IsComposite() const = 0;
  // Subset and program; false when the font cannot be realised (its objects are still written).
  virtual bool PrepareEmbedding() = 0;
  virtual void SetFontFileNumber(uint32_t number) = 0;
  [[nodiscard]] virtual uint32_t GetDescriptorNumber() const = 0;
  [[nodiscard]] virtual uint32_t GetFontFileNumber() const = 0;
  [[nodiscard]] virtual uint32_t GetCidFontNumber() const = 0;
  [[nodiscard]] virtual uint32_t GetToUnicodeNumber() const = 0;
  // Each answers the object's file offset, 0 when there is nothing to write.
  [[nodiscard]] virtual uint32_t WriteBody() = 0;
  [[nodiscard]] virtual uint32_t WriteDescriptor() = 0;
  [[nodiscard]] virtual uint32_t WriteFontFile() = 0;
  [[nodiscard]] virtual uint32_t WriteCidFont() = 0;
  [[nodiscard]] virtual uint32_t WriteToUnicode() = 0;
};

class CApiPdfDocumentPages {
 public:
  virtual ~CApiPdfDocumentPages() = default;

  // Ends a page that was begun and not ended (its page object is a kid of the tree already).
  virtual void EndOpenPage() = 0;
  // The document's default page size in points (the first page's).
  [[nodiscard]] virtual uint32_t GetDefaultPageWidth() const = 0;
  [[nodiscard]] virtual uint32_t GetDefaultPageHeight() const = 0;
  // The object numbers of the fonts the ended pages named, once each, in the order named.
  [[nodiscard]] virtual const std::vector<uint32_t>& GetFontOrder() const = 0;
  // The font of that object number, set to write through the document's writer; null when the
  // pages made none.
  [[nodiscard]] virtual CApiPdfDocumentFont* FontToWrite(uint32_t objectNumber) = 0;
  // Forgets the fonts and the images and patterns written with ended pages (the document's
  // end wrote or dropped them).
  virtual void ForgetDocumentResources() = 0;
};
