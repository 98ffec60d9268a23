// The stored forms of the profile module: the profile list record ("QvProfileData", one
// 556-byte record per profile), the export file ".qvp" (a 144-byte file header, then per
// profile a 700-byte entry header and four blocks), and the tagged records that carry a
// DEVMODE as its differences from the printer's factory default. The item index entry and the
// application binding are the printer data's (printerdata/ProfileRecordsLayout.h); an item
// record of the export file is laid out like an index entry. Values are little-endian;
// records need no alignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace profilerecord {
constexpr TypedField<char[32]> Name{0};      // NUL-terminated, ANSI code page of the UI language
constexpr TypedField<char[512]> Comment{32};
constexpr TypedField<int32_t> IconIndex{544};  // picture "PNGS" 2535 + index
constexpr TypedField<uint32_t> Colour{548};    // COLORREF
constexpr TypedField<int32_t> Number{552};     // 0: the factory default profile
constexpr uint32_t kSize = 556;
static_assert(Number.end() == kSize);
// At most this many profiles in a list, the factory default included.
constexpr uint32_t kMaxProfiles = 26;
}  // namespace profilerecord

namespace qvpheader {
constexpr char kMagic[4] = {'Q', 'V', 'P', 0};
constexpr TypedField<char[4]> Magic{0};
constexpr TypedField<uint16_t> DriverVersion{8};  // dmDriverVersion of the factory default DEVMODE
constexpr TypedField<uint16_t> Language{10};
constexpr TypedField<int16_t> EntryCount{12};
constexpr TypedField<char[128]> Model{16};
constexpr uint32_t kSize = 144;
static_assert(Model.end() == kSize);
}  // namespace qvpheader

namespace qvpentry {
constexpr TypedField<char[32]> Name{0};
constexpr TypedField<int32_t> IconIndex{32};
constexpr TypedField<uint32_t> Colour{36};
constexpr TypedField<char[512]> Comment{40};
// The four block lengths, in block order: scalar, blob, item, setup.
constexpr TypedField<uint32_t> ScalarLength{556};
constexpr TypedField<uint32_t> BlobLength{560};
constexpr TypedField<uint32_t> ItemLength{564};
constexpr TypedField<uint32_t> SetupLength{568};
constexpr TypedField<char[128]> Model{572};
constexpr uint32_t kSize = 700;
static_assert(Model.end() == kSize);
}  // namespace qvpentry

// A tagged record: a scalar is {tag, value}; a blob is {tag, length, bytes}.
namespace taggedrecord {
constexpr TypedField<uint32_t> Tag{0};
constexpr TypedField<uint32_t> Value{4};
constexpr TypedField<uint32_t> Length{4};
constexpr uint32_t kScalarSize = 8;
constexpr uint32_t kBlobHeadSize = 8;
// The form name (UTF-16 with its terminator) and a whole further private record.
constexpr uint32_t kFormNameTag = 19;
constexpr uint32_t kPrivateRecordTag = 201;
constexpr uint32_t kPaperSizeTag = 7;
constexpr uint32_t kPrintQualityTag = 13;
constexpr uint32_t kYResolutionTag = 16;
// dmPaperSize from here on names entry (code - 296) of the printer's user-defined sizes.
constexpr int16_t kFirstCustomPaper = 296;

// How a field is compared, widened on writing and stored on reading.
enum class Width : uint8_t {
  kU8Bool,   // 8 bits, zero-extended; stored as 1 when non-zero
  kU8,       // 8 bits, zero-extended
  kU16,      // 16 bits, zero-extended
  kS16,      // 16 bits, sign-extended
  kU32,      // 32 bits as they are
  kLow4,     // the low 4 bits of a 32-bit word; only those replaced
  kBit27,    // bit 27 of a 32-bit word; only that bit replaced
};
struct ScalarField {
  uint32_t tag;
  uint32_t offset;  // from the first byte of the driver settings record, head included
  Width width;
};
// The driver settings record's scalar fields, in the order they are written.
constexpr ScalarField kSettingsScalars[] = {
    {32, 20, Width::kU8Bool},  {35, 62, Width::kU16},     {63, 368, Width::kU16},  {64, 370, Width::kU16},
    {65, 372, Width::kU16},    {68, 400, Width::kU16},    {70, 404, Width::kU16},  {71, 406, Width::kU16},
    {85, 476, Width::kU8Bool}, {86, 477, Width::kU8Bool}, {88, 484, Width::kU16},  {89, 486, Width::kS16},
    {90, 488, Width::kS16},    {92, 496, Width::kU16},    {96, 532, Width::kU32},  {97, 536, Width::kU32},
    {98, 540, Width::kU32},    {99, 544, Width::kU32},    {100, 548, Width::kU8Bool}, {101, 549, Width::kU8Bool},
    {102, 550, Width::kU8},    {104, 612, Width::kU32},   {106, 672, Width::kLow4}, {110, 676, Width::kU16},
    {111, 678, Width::kU16},   {115, 16, Width::kBit27},
};
constexpr uint32_t kBit27 = 1u << 27;
constexpr uint32_t kLow4Bits = 0xFu;
struct BlobField {
  uint32_t tag;
  uint32_t offset;  // from the first byte of the driver settings record, head included
  uint32_t length;
};
// The driver settings record's byte ranges, in the order they are written (119 before 118).
constexpr BlobField kSettingsBlobs[] = {
    {31, 16, 4},    {33, 22, 20},   {34, 42, 20},   {36, 64, 4},     {37, 68, 8},    {38, 76, 12},
    {39, 88, 20},   {40, 108, 8},   {41, 116, 12},  {42, 128, 20},   {43, 148, 8},   {51, 156, 84},
    {52, 240, 12},  {53, 252, 4},   {54, 256, 16},  {61, 272, 48},   {62, 320, 48},  {66, 376, 12},
    {67, 392, 8},   {69, 402, 2},   {72, 408, 2},   {73, 412, 16},   {74, 428, 2},   {81, 430, 2},
    {82, 432, 2},   {83, 436, 8},   {84, 444, 32},  {87, 480, 4},    {91, 492, 4},   {93, 500, 12},
    {94, 512, 12},  {95, 524, 8},   {103, 552, 60}, {105, 616, 32},  {107, 648, 2},  {108, 652, 20},
    {109, 672, 4},  {112, 680, 144}, {113, 824, 8}, {114, 832, 8},   {116, 902, 4},  {117, 940, 2},
    {119, 952, 1},  {118, 938, 1},  {120, 997, 1},  {121, 996, 1},   {122, 1030, 2}, {123, 1032, 4},
    {124, 1038, 2},
};
}  // namespace taggedrecord
