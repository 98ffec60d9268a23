// CFontDescriptor: the /FontDescriptor dictionary of a font, filled by the font module from a
// FontDescriptorValues record.
#pragma once

#include <cstdint>

#include "PdfObject.h"

// The values of a font descriptor, in the order the font module fills them.
struct FontDescriptorValues {
  char typeName[16];   // "FontDescriptor"
  char fontName[80];
  char namePrefix[8];  // the subset tag, at most 7 characters
  char fontFamily[84];
  int32_t fontWeight;
  int32_t flags;
  int32_t fontBBox[4];  // left, top, right, bottom
  float italicAngle;
  int16_t ascent;
  int16_t descent;
  int16_t capHeight;
  int16_t xHeight;
  int16_t stemV;
  uint32_t fontFile;    // object number of the embedded program; 0 = none
};

// The kind of a font's embedded program; it chooses the key of the reference to it.
enum FontProgramKind : int32_t {
  kFontProgramNone = 1,
  kFontProgramTrueType = 2,  // /FontFile2
  kFontProgramCff = 3,       // /FontFile3
};

class CFontDescriptor : public CPdfObject {
 public:
  CFontDescriptor();

  // /StemV, /FontName, the font-file reference, /FontWeight, /Flags, /Descent, /FontBBox
  // (left bottom right top), /Ascent, /FontFamily, /CapHeight, /XHeight when not 0,
  // /Type/FontDescriptor, /ItalicAngle. The names are written with the escapes of PDF names,
  // the family as a string enciphered with this object's number. 0 and nothing without writer.
  uint32_t WriteBody() override;

  // Copies every value but the prefix, which stays as SetNamePrefix left it.
  void SetValues(const FontDescriptorValues& values);
  void SetFontFile(uint32_t objectNumber) { m_values.fontFile = objectNumber; }
  void SetFontFileKind(int32_t kind) { m_kind = kind; }
  // At most 7 characters are kept.
  void SetNamePrefix(const char* text);
  const FontDescriptorValues& GetValues() const { return m_values; }

 private:
  FontDescriptorValues m_values;
  int32_t m_kind = 0;
};

// "/" and the bytes of prefix and name as a PDF name: bytes outside "!".."~", "#" and the
// delimiters ()<>[]{}/% written as "#" and two hexadecimal digits. Nothing after the slash for
// empty texts.
void WritePdfName(CPdfWriter* writer, const char* prefix, const char* name);
