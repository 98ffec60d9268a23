// Layouts of the state records of the drawing-record stream: the records that describe
// the document, bitmaps, fonts, clips, colour translations, escape data, font files and
// page properties, which drawing records refer to by id. Every record starts with the
// 12-byte head of ddi/RecordHead.h; offsets count from the record's first byte and values
// are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace docrec {  // type 1
constexpr TypedField<char16_t[260]> DocumentName{12};  // zero-terminated, zero-filled
constexpr TypedField<uint32_t> Zero{532};
constexpr size_t kSize = 536;  // the DEVMODE copy follows: public and private part
constexpr size_t kNameUnits = 260;
}  // namespace docrec

namespace bmphead {  // type 3
constexpr TypedField<int32_t> Id{12};
constexpr TypedField<int32_t> Width{16};
constexpr TypedField<int32_t> Height{20};
// Bits 0-7 format, 8-15 surface type, 16-31 fjBitmap; plus the palette bits below.
constexpr TypedField<uint32_t> Format{24};
constexpr TypedField<int32_t> PaletteReference{28};
constexpr TypedField<uint32_t> PaletteBytes{32};
constexpr size_t kSize = 36;  // the palette follows, 32-bit entries
constexpr uint32_t kPaletteFromTranslation = 1u << 26;
constexpr uint32_t kPaletteBitfields = 1u << 27;
}  // namespace bmphead

namespace bmpbits {  // type 4
constexpr TypedField<int32_t> Id{12};
constexpr TypedField<uint32_t> DataLength{16};
constexpr size_t kSize = 20;  // rows follow, bottom row first
}  // namespace bmpbits

namespace fontrec {  // type 5
constexpr TypedField<uint32_t> Accelerators{12};
constexpr TypedField<uint32_t> FontId{16};
constexpr TypedField<uint32_t> DeviceFontIndex{20};
constexpr TypedField<float[6]> Transform{24};  // eM11, eM12, eM21, eM22, eDx, eDy
constexpr TypedField<int32_t> EmHeight{48};
constexpr TypedField<uint32_t> CharSet{52};
constexpr TypedField<int32_t> AverageWidth{56};
constexpr TypedField<uint32_t> PitchAndFamily{60};
constexpr TypedField<uint32_t> Weight{64};
constexpr TypedField<uint32_t> Zero{68};
constexpr TypedField<uint32_t> Flags{72};
constexpr TypedField<uint32_t> FamilyNameOffset{76};
constexpr TypedField<uint32_t> StyleNameOffset{80};
constexpr TypedField<uint32_t> FaceNameOffset{84};
constexpr TypedField<uint32_t> UniqueNameOffset{88};
constexpr size_t kSize = 92;
constexpr size_t kNameUnits = 256;  // the four names with their terminators fit here
namespace bit {
constexpr uint32_t DeviceFont = 1u << 0;
constexpr uint32_t Raster = 1u << 1;
constexpr uint32_t DeviceDestination = 1u << 2;
constexpr uint32_t TrueType = 1u << 3;
constexpr uint32_t Italic = 1u << 4;
constexpr uint32_t Underline = 1u << 5;
constexpr uint32_t StrikeOut = 1u << 6;
constexpr uint32_t SimBold = 1u << 7;
constexpr uint32_t SimItalic = 1u << 8;
constexpr uint32_t XformOffset = 1u << 10;
constexpr uint32_t XformScale = 1u << 11;
constexpr uint32_t XformGeneral = 1u << 13;
constexpr uint32_t GlyphIndex = 1u << 14;
}  // namespace bit
}  // namespace fontrec

namespace cliprec {  // type 6
constexpr TypedField<int32_t> Id{12};
constexpr TypedField<int32_t[4]> Bounds{16};  // left, top, right, bottom
constexpr TypedField<uint32_t> DataBytes{32};
constexpr TypedField<uint32_t> CurveCount{36};
constexpr TypedField<uint32_t> Constant512{40};
constexpr TypedField<uint32_t> Form{44};
constexpr size_t kSize = 48;
constexpr uint32_t kFormRectangles = 1;
constexpr uint32_t kFormPath = 2;
// Path data: per PATHDATA {u32 flags, u32 point count, points as two 28.4 values}.
constexpr uint32_t kPathBeginSubpath = 0x10;
constexpr uint32_t kPathEndSubpath = 0x20;
constexpr uint32_t kPathResetStyle = 0x40;
constexpr uint32_t kPathCloseFigure = 0x80;
constexpr uint32_t kPathBeziers = 0x04;
constexpr uint32_t kPathLastEntry = 0x100;
}  // namespace cliprec

namespace xlaterec {  // type 8
constexpr TypedField<int32_t> Id{12};
constexpr TypedField<uint32_t> FlXlate{16};
constexpr TypedField<uint16_t> EntryCount{20};
constexpr TypedField<uint16_t> Zero{22};
constexpr size_t kSize = 24;  // the 32-bit translation vector follows
}  // namespace xlaterec

namespace escrec {  // type 9
constexpr TypedField<uint32_t> Kind{12};
constexpr TypedField<int32_t> InjectionPoint{16};
constexpr TypedField<uint16_t> HeaderWord{20};
constexpr TypedField<uint16_t> Zero{22};
constexpr TypedField<uint32_t> TotalBytes{24};
constexpr TypedField<uint32_t> ChunkBytes{28};
constexpr TypedField<uint32_t> ChunkOffset{32};
constexpr size_t kSize = 36;
}  // namespace escrec

namespace fontfilerec {  // type 10
constexpr TypedField<uint32_t> FontId{12};
constexpr TypedField<uint32_t> FileBytes{16};
constexpr size_t kSize = 20;
}  // namespace fontfilerec

namespace proprec {  // type 11
constexpr TypedField<uint32_t> Tag{12};  // kTag
constexpr size_t kSize = 16;  // CPropertyList::Serialize output follows
constexpr uint32_t kTag = 101;
}  // namespace proprec

// Each record's fields ascend without overlapping and end where its fixed part ends.
static_assert(FieldsAscendApart({{docrec::DocumentName.offset, docrec::DocumentName.end()},
                                 {docrec::Zero.offset, docrec::Zero.end()}}) &&
              docrec::Zero.end() == docrec::kSize && sizeof(char16_t[260]) == 2 * docrec::kNameUnits);
static_assert(FieldsAscendApart({{bmphead::Id.offset, bmphead::Id.end()},
                                 {bmphead::Width.offset, bmphead::Width.end()},
                                 {bmphead::Height.offset, bmphead::Height.end()},
                                 {bmphead::Format.offset, bmphead::Format.end()},
                                 {bmphead::PaletteReference.offset, bmphead::PaletteReference.end()},
                                 {bmphead::PaletteBytes.offset, bmphead::PaletteBytes.end()}}) &&
              bmphead::PaletteBytes.end() == bmphead::kSize);
static_assert(bmpbits::DataLength.end() == bmpbits::kSize);
static_assert(FieldsAscendApart({{fontrec::Accelerators.offset, fontrec::Accelerators.end()},
                                 {fontrec::FontId.offset, fontrec::FontId.end()},
                                 {fontrec::DeviceFontIndex.offset, fontrec::DeviceFontIndex.end()},
                                 {fontrec::Transform.offset, fontrec::Transform.end()},
                                 {fontrec::EmHeight.offset, fontrec::EmHeight.end()},
                                 {fontrec::CharSet.offset, fontrec::CharSet.end()},
                                 {fontrec::AverageWidth.offset, fontrec::AverageWidth.end()},
                                 {fontrec::PitchAndFamily.offset, fontrec::PitchAndFamily.end()},
                                 {fontrec::Weight.offset, fontrec::Weight.end()},
                                 {fontrec::Zero.offset, fontrec::Zero.end()},
                                 {fontrec::Flags.offset, fontrec::Flags.end()},
                                 {fontrec::FamilyNameOffset.offset, fontrec::FamilyNameOffset.end()},
                                 {fontrec::StyleNameOffset.offset, fontrec::StyleNameOffset.end()},
                                 {fontrec::FaceNameOffset.offset, fontrec::FaceNameOffset.end()},
                                 {fontrec::UniqueNameOffset.offset, fontrec::UniqueNameOffset.end()}}) &&
              fontrec::UniqueNameOffset.end() == fontrec::kSize);
static_assert(FieldsAscendApart({{cliprec::Id.offset, cliprec::Id.end()},
                                 {cliprec::Bounds.offset, cliprec::Bounds.end()},
                                 {cliprec::DataBytes.offset, cliprec::DataBytes.end()},
                                 {cliprec::CurveCount.offset, cliprec::CurveCount.end()},
                                 {cliprec::Constant512.offset, cliprec::Constant512.end()},
                                 {cliprec::Form.offset, cliprec::Form.end()}}) &&
              cliprec::Form.end() == cliprec::kSize);
static_assert(FieldsAscendApart({{xlaterec::Id.offset, xlaterec::Id.end()},
                                 {xlaterec::FlXlate.offset, xlaterec::FlXlate.end()},
                                 {xlaterec::EntryCount.offset, xlaterec::EntryCount.end()},
                                 {xlaterec::Zero.offset, xlaterec::Zero.end()}}) &&
              xlaterec::Zero.end() == xlaterec::kSize);
static_assert(FieldsAscendApart({{escrec::Kind.offset, escrec::Kind.end()},
                                 {escrec::InjectionPoint.offset, escrec::InjectionPoint.end()},
                                 {escrec::HeaderWord.offset, escrec::HeaderWord.end()},
                                 {escrec::Zero.offset, escrec::Zero.end()},
                                 {escrec::TotalBytes.offset, escrec::TotalBytes.end()},
                                 {escrec::ChunkBytes.offset, escrec::ChunkBytes.end()},
                                 {escrec::ChunkOffset.offset, escrec::ChunkOffset.end()}}) &&
              escrec::ChunkOffset.end() == escrec::kSize);
static_assert(fontfilerec::FileBytes.end() == fontfilerec::kSize && proprec::Tag.end() == proprec::kSize);
