// The PDF font objects of a TrueType font that a document uses: the font resource CFont
// (named "TT" n in page resources and content), its descriptor, for composite fonts the CID
// font CFontCID and the ToUnicode map, and the embedded program CFontFile (the whole font or
// the subset of the glyphs the document used). The program is assembled from the font's own
// tables, read through GDI on a memory device context.
//
// Call order of the page writer: construct, number the font and the descriptor,
// SetCacheEntry, SetResourceNumber, LoadFontInfo, for a composite font number the CID font
// and the ToUnicode map; SetFontManager on every selection; AddGlyph for every code; at the
// end of the document either WriteBody and WriteDescriptor (a simple font while fonts are not
// embedded), or PrepareEmbedding, SetFontFileNumber, WriteBody, for a composite font
// WriteToUnicode and WriteCidFont, then WriteDescriptor and WriteFontFile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "FontDescriptor.h"
#include "PdfObject.h"

class CApiFontManager;
class CFontCacheEntry;
class CFontCID;
class CFontFile;
struct FontInfo;

// What the program builder needs of a font besides its tables.
struct FontFacts {
  char styleName[80];
  uint16_t unitsPerEm;
  uint16_t indexToLocFormat;
  uint16_t numberOfHMetrics;
  uint16_t numGlyphs;
  uint16_t glyphDataFormat;
  uint8_t panose[10];
  uint16_t sFamilyClass;
  uint16_t fsSelection;
  uint32_t isFixedPitch;
};

class CFont : public CPdfObject {
 public:
  CFont();
  ~CFont() override;

  void SetCacheEntry(CFontCacheEntry* entry);
  CFontCacheEntry* GetCacheEntry() const;
  void SetResourceNumber(int32_t n);
  int32_t GetResourceNumber() const;
  void SetFontManager(CApiFontManager* manager);

  void SetDescriptorNumber(uint32_t number);
  void SetCidFontNumber(uint32_t number);
  void SetToUnicodeNumber(uint32_t number);
  void SetFontFileNumber(uint32_t number);
  uint32_t GetDescriptorNumber() const;
  uint32_t GetFontFileNumber() const;
  uint32_t GetCidFontNumber() const;
  uint32_t GetToUnicodeNumber() const;

  // Realises the font, reads its tables, fills the descriptor values and chooses the form and
  // program kind. False when the font cannot be read (the values read so far are kept).
  bool LoadFontInfo(const FontInfo* font);
  // True for the composite form (Type0 with a CID font and a ToUnicode map).
  bool IsComposite() const;
  void AddGlyph(uint16_t code);
  void SetSubset(bool subset);
  const FontFacts& GetFontFacts() const;
  // Subset prefix, CID list and font program.
  bool PrepareEmbedding();

  // Each answers the object's file offset, 0 when there is nothing to write.
  uint32_t WriteBody() override;
  uint32_t WriteDescriptor();
  uint32_t WriteFontFile();
  uint32_t WriteCidFont();
  uint32_t WriteToUnicode();

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
