// The font description file (".fdf") of a printer's resident fonts, as the device font
// database and the rendering library's device fonts read it and the sample-font generator
// writes it. All numbers little-endian. One file serves both readers: the database takes the
// blocks and values it hands out by index, the rendering library the metrics, the wide
// device name, the widths and the glyph sets.
//
// File: u16 the number of fonts N at 0 (the database reads its low byte); the tag "ZOFDF"
// at 2-7; u32 format version (5) at 8; u32 number of glyph set slots in use at 12; from 16
// the u32 offsets (from the file start) of glyph sets 0-5, where the slot of glyph set 5
// (byte 36) is also the file block: a u32 block version and the u16 font count; from 40 the
// N u32 offsets of the font entries. A glyph set slot holding 0 is empty.
//
// No offset in the file need be aligned: the sample generator aligns them to 4 (or, on
// request, makes them all odd), files from elsewhere may not, and the readers copy every
// field out.
//
// Font entry (its offsets count from the entry start; every block lies after the head):
// u32 entry size, then the fields at the kEntry* offsets below. What this driver keeps in
// the blocks and values:
//   metrics 4: the stored IFIMETRICS (StoredIfiMetrics: the fixed fields of the 32-bit
//     layout, then the character-set list and the name strings, all counted by cjThis);
//   block 12: the PCL font selection command (8-bit text, zero-terminated);
//   block 36: the PostScript name (UTF-16, zero-terminated);
//   value 44: the PCL typeface number;
//   block 48: the device name (8-bit text; the printer takes 16 characters);
//   block 56: the device name again, UTF-16 and zero-terminated, for the rendering library;
//   block 64: the kerning pairs: u16 count, then {u16 first, u16 second, i16 adjust};
//   value 68: the PCL symbol set value (number * 32 + letter - 64);
//   block 72: the character coverage: u16 {first, last} code pairs;
//   value 76: the byte size of block 72;
//   value 84: the number of glyphs (entries of the width table);
//   width table: one u16 advance width per glyph index, in design units (a 1000-unit em in
//     every file the rendering library reads).
// The glyph sets have the Windows x64 FD_GLYPHSET layout, with each run's pointer stored as
// an offset from the glyph set start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace fdf {

constexpr TypedField<uint16_t> FontCount{0};
constexpr size_t kTag = 2;  // "ZOFDF"
constexpr TypedField<uint32_t> FormatVersion{8};
constexpr TypedField<uint32_t> GlyphSetCount{12};
constexpr size_t kGlyphSetOffsets = 16;
constexpr uint32_t kGlyphSetSlots = 6;
constexpr size_t kFileBlock = 36;
constexpr size_t kEntryOffsets = 40;

constexpr size_t kEntrySize = 0;
constexpr size_t kEntryMetrics = 4;
constexpr size_t kEntryBlock12 = 12;
constexpr size_t kEntryStyleName = 20;
constexpr size_t kEntryFaceName = 28;
constexpr size_t kEntryBlock36 = 36;
constexpr size_t kEntryValue44 = 44;
constexpr size_t kEntryDeviceName = 48;
constexpr size_t kEntryWideDeviceName = 56;
constexpr size_t kEntryBlock64 = 64;
constexpr size_t kEntryValue68 = 68;
constexpr size_t kEntryBlock72 = 72;
constexpr size_t kEntryValue76 = 76;
constexpr size_t kEntryWidths = 80;
constexpr size_t kEntryValue84 = 84;
constexpr size_t kEntryGlyphSet = 88;
constexpr size_t kEntryHeadSize = 92;

// The one format version the readers take.
constexpr uint32_t kFormatVersion = 5;
// Glyph sets a file may hold (slot 5 is the file block).
constexpr uint32_t kUsableGlyphSets = 5;

// Characters of a device name that the printer takes.
constexpr size_t kDeviceNameLength = 16;

#pragma pack(push, 4)
// The stored IFIMETRICS: the fixed fields of the Windows 32-bit layout (design units in the
// FWORD fields, dp* offsets from the structure start). The 64-bit layout has the same
// fields at the same offsets and 8 more bytes behind them; the rendering library converts.
struct StoredIfiMetrics {
  uint32_t cjThis;
  uint32_t cjIfiExtra;
  int32_t dpwszFamilyName;
  int32_t dpwszStyleName;
  int32_t dpwszFaceName;
  int32_t dpwszUniqueName;
  int32_t dpFontSim;
  int32_t lEmbedId;
  int32_t lItalicAngle;
  int32_t lCharBias;
  int32_t dpCharSets;
  uint8_t jWinCharSet;
  uint8_t jWinPitchAndFamily;
  uint16_t usWinWeight;
  uint32_t flInfo;
  uint16_t fsSelection;
  uint16_t fsType;
  int16_t fwdUnitsPerEm;
  int16_t fwdLowestPPEm;
  int16_t fwdWinAscender;
  int16_t fwdWinDescender;
  int16_t fwdMacAscender;
  int16_t fwdMacDescender;
  int16_t fwdMacLineGap;
  int16_t fwdTypoAscender;
  int16_t fwdTypoDescender;
  int16_t fwdTypoLineGap;
  int16_t fwdAveCharWidth;
  int16_t fwdMaxCharInc;
  int16_t fwdCapHeight;
  int16_t fwdXHeight;
  int16_t fwdSubscript[4];
  int16_t fwdSuperscript[4];
  int16_t fwdUnderscoreSize;
  int16_t fwdUnderscorePosition;
  int16_t fwdStrikeoutSize;
  int16_t fwdStrikeoutPosition;
  uint8_t chFirstChar, chLastChar, chDefaultChar, chBreakChar;
  uint16_t wcFirstChar, wcLastChar, wcDefaultChar, wcBreakChar;
  int32_t ptlBaseline[2];
  int32_t ptlAspect[2];
  int32_t ptlCaret[2];
  int32_t rclFontBox[4];
  uint8_t achVendId[4];
  uint32_t cKerningPairs;
  uint32_t ulPanoseCulture;
  uint8_t panose[10];
  uint8_t padding[2];
};
#pragma pack(pop)
static_assert(sizeof(StoredIfiMetrics) == 184);
static_assert(offsetof(StoredIfiMetrics, dpCharSets) == 40);
static_assert(offsetof(StoredIfiMetrics, jWinCharSet) == 44);
static_assert(offsetof(StoredIfiMetrics, jWinPitchAndFamily) == 45);
static_assert(offsetof(StoredIfiMetrics, fsSelection) == 52);
static_assert(offsetof(StoredIfiMetrics, fwdUnitsPerEm) == 56);
static_assert(offsetof(StoredIfiMetrics, rclFontBox) == 144);
static_assert(offsetof(StoredIfiMetrics, panose) == 172);
// The character-set list of the stored metrics: 16 bytes behind the fixed fields, ended by
// DEFAULT_CHARSET (1).
constexpr size_t kStoredCharSets = sizeof(StoredIfiMetrics);
constexpr size_t kCharSetListSize = 16;

// FD_GLYPHSET (x64): u32 cjThis, u32 flAccel, u32 cGlyphsSupported, u32 cRuns, then cRuns
// WCRUN of 16 bytes: u16 wcLow, u16 cGlyphs, 4 bytes padding, u64 offset of the run's u32
// glyph handles.
constexpr size_t kGlyphSetHeadSize = 16;
constexpr size_t kGlyphRunSize = 16;
constexpr TypedField<uint32_t> GlyphSetSize{0};
constexpr TypedField<uint32_t> GlyphSetRunCount{12};
constexpr TypedField<uint16_t> RunFirstCode{0};
constexpr TypedField<uint16_t> RunGlyphCount{2};
constexpr TypedField<uint64_t> RunHandles{8};  // from the glyph set start
// Where run i of a glyph set starts, from the glyph set start.
constexpr size_t RunAt(size_t i) { return kGlyphSetHeadSize + kGlyphRunSize * i; }

// The file block (at the offset in slot kFileBlock).
constexpr TypedField<uint32_t> FileBlockVersion{0};
constexpr TypedField<uint16_t> FileBlockFontCount{4};

}  // namespace fdf
