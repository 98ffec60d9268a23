// The PDF font objects of a TrueType font that a document uses: the font resource CFont
// (named "TT" n in page resources and content), its descriptor, for composite fonts the CID
// font CFontCID and the ToUnicode map, and the embedded program CFontFile (the whole font or
// the subset of the glyphs the document used). The program is assembled from the font's own
// tables, read through GDI on a memory device context.
//
// A composite font's ToUnicode map gives each glyph id of its text the character that showed
// it; for glyph-index text, which carries no characters, the character the font's own cmap
// maps to the glyph.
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
#include "PdfDocumentFonts.h"
#include "PdfObject.h"

class CApiFontManager;
class CFontCacheEntry;
class CFontCID;
class CFontFile;
struct FontInfo;

// The flag bits the PDF writer reads, on the font's description (FontInfo::flags) and on its
// font cache entry (CFontCacheEntry::flags). The cache copies description bits to entry bits
// (ApplyRealisation): bit 4 -> 3, bit 6 -> 4, bit 9 -> 5, bit 10 -> 6, bit 19 -> 8, and they
// take part in font equality, so a face used in both forms is two entries and two CFonts.
struct PdfFontFlags {
  // FontInfo: outlines and font tables are available (kFontInfoTrueType).
  static constexpr uint32_t kInfoOutlines = 0x8;
  // FontInfo: the run's codes are glyph indices (kFontInfoGlyphIndexText).
  static constexpr uint32_t kInfoGlyphIndexText = 0x10;
  // FontInfo bit 19: the drawing operations set it for a run written as single-byte text
  // (every code 32-255, no glyph indices, fonts not embedded) and clear it for every other
  // run, before the font is selected. Such a font takes the simple form (TrueType,
  // WinAnsiEncoding, not embedded); every other the composite form (Type0, Identity-H).
  static constexpr uint32_t kInfoSimpleFont = 0x80000;

  // Entry: the text is given as glyph indices (CFontCacheEntry::kGlyphIndexCodes).
  static constexpr uint32_t kEntryGlyphIndexText = 0x8;
  // Entry: italic face, simulated bold, simulated italic (kItalic, kBold, kModuleFlag6).
  static constexpr uint32_t kEntryItalic = 0x10;
  static constexpr uint32_t kEntrySimulatedBold = 0x20;
  static constexpr uint32_t kEntrySimulatedItalic = 0x40;
  // Entry: the simple form (kModuleFlag8, copied from kInfoSimpleFont).
  static constexpr uint32_t kEntrySimpleFont = 0x100;
};

// What the program builder needs of a font besides its tables.
struct FontFacts {
  char styleName[80];  // the subfamily name ("Regular", "Bold Italic"), at most 79 bytes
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

class CFont : public CPdfObject, public CApiPdfDocumentFont {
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
  void SetFontFileNumber(uint32_t number) override;
  uint32_t GetDescriptorNumber() const override;
  uint32_t GetFontFileNumber() const override;
  uint32_t GetCidFontNumber() const override;
  uint32_t GetToUnicodeNumber() const override;

  // Realises the font, reads its tables, fills the descriptor values and chooses the form and
  // program kind. False when the font cannot be read (the values read so far are kept).
  // The program kind follows the outlines: a font with a CFF table is embedded as OpenType,
  // else a font flagged kInfoOutlines as TrueType.
  bool LoadFontInfo(const FontInfo* font);
  // True for the composite form (Type0 with a CID font and a ToUnicode map).
  bool IsComposite() const override;
  // Makes the font one of the reader's standard fonts by name (Type1, WinAnsiEncoding, no
  // descriptor or program): the stand-in for a printer's device font, whose program the
  // document cannot carry. Only WriteBody is called for it.
  void UseStandardFont(const char* baseName);
  bool IsStandardFont() const override;
  void AddGlyph(uint16_t code);
  // The glyph AddGlyph recorded for the code (the code itself for glyph-index text); a code
  // not recorded is asked of the font manager, 0 without one.
  uint16_t GlyphOf(uint16_t code) const;
  void SetSubset(bool subset);
  const FontFacts& GetFontFacts() const;
  // Subset prefix ("QV", four capitals, "+"), CID list and font program. False when the font
  // cannot be realised; the objects can still be written (without a program).
  bool PrepareEmbedding() override;

  // Each answers the object's file offset, 0 when there is nothing to write. A reference to a
  // companion that will not be written is left out (no /ToUnicode without used glyphs, no
  // program reference without program bytes).
  uint32_t WriteBody() override;
  uint32_t WriteDescriptor() override;
  uint32_t WriteFontFile() override;
  uint32_t WriteCidFont() override;
  uint32_t WriteToUnicode() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
