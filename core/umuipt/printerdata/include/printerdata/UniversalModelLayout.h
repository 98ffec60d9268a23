// Items of the universal model file (the ".MDU" pool, UniversalModelFiles.h) and how each
// becomes a model capability record (ModelRecordLayout.h). Item offsets count from the first
// byte of the item; all values are little-endian. A Run names bytes of an item that the
// converter copies unchanged into its record; a run that does not lie wholly within an item
// that was read short is not copied, so the record keeps zeros there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"

namespace uitem {

struct Run {
  size_t recordOffset;
  size_t itemOffset;
  size_t length;
};

// Item types: the category of the record made from an item, except where noted.
constexpr uint32_t kTypeModel = 1;
constexpr uint32_t kTypeOption = 2;
constexpr uint32_t kTypePaper = 3;           // also gives the paper extras (category 21)
constexpr uint32_t kTypeMediaType = 4;
constexpr uint32_t kTypeInputBin = 5;
constexpr uint32_t kTypeOutputBin = 6;
constexpr uint32_t kTypeResolution = 7;
constexpr uint32_t kTypeOptionState = 8;     // below format 1000
constexpr uint32_t kTypeTextTable = 10;
constexpr uint32_t kTypeFontFiles = 11;
constexpr uint32_t kTypeDataBlock = 12;
constexpr uint32_t kTypePdlCommands = 13;
constexpr uint32_t kTypeCommandOrder = 14;
constexpr uint32_t kTypeMemorySizes = 15;
constexpr uint32_t kTypeFinisher = 16;
constexpr uint32_t kTypeMailbox = 17;
constexpr uint32_t kTypeBlock18 = 18;
constexpr uint32_t kTypeDefaultResolution = 19;
constexpr uint32_t kTypeHelpFile = 20;
constexpr uint32_t kTypeBlock21 = 21;        // not made into a record
constexpr uint32_t kTypeRamSizes = 22;
constexpr uint32_t kTypeInputBinSets = 254;   // format 1000 on: option-combination tables,
constexpr uint32_t kTypeOutputBinSets = 255;  // both made into category 8

// The model item (type 1): 432 bytes, then ValueCount u16 per-model values (the PDL ids).
namespace Model {
constexpr TypedField<uint32_t> Levels{0};      // bit 0 language level 2, bit 1 level 3
constexpr TypedField<uint16_t> Format{8};
constexpr TypedField<uint16_t> ValueCount{46};
constexpr TypedField<uint32_t> FlagsA{184};    // the model record's FlagsA; its top byte
constexpr TypedField<uint8_t> FlagsATop{187};  // keeps only the low 4 bits
constexpr TypedField<uint32_t> FlagsB{188};
constexpr TypedField<uint32_t> FlagsC{192};
constexpr TypedField<uint32_t> CodeWord{196};  // the model record's CodeWord
constexpr TypedField<uint16_t> SubKind{244};   // taken while FlagsC bit 30 is set
constexpr TypedField<uint16_t> Values{432};
constexpr size_t kHeadSize = 432;
constexpr uint32_t kLevel2 = 1u << 0;
constexpr uint32_t kLevel3 = 1u << 1;
constexpr uint8_t kFlagsATopMask = 0x0F;
constexpr uint32_t kPaperExtras = 1u << 20;    // FlagsC: a paper extra per paper and value
// Without FlagsC bit 30, the record's SubKind is FlagsB bits 9-12.
constexpr unsigned kSubKindShift = 9;
constexpr uint32_t kSubKindMask = 0xF;
constexpr Run kRuns[] = {{12, 4, 42},   {54, 48, 120},  {176, 168, 14}, {190, 184, 3},
                         {194, 188, 22}, {226, 220, 24}, {252, 246, 52}};
}  // namespace Model

// Option (type 2, 16 bytes).
namespace Option {
constexpr TypedField<uint16_t> Code{0};
constexpr TypedField<uint16_t> Value{2};
constexpr TypedField<uint16_t> Group{4};
constexpr TypedField<uint8_t> Kind{6};            // format 1000 on: bit 0 input bins, bit 1 output bins
constexpr TypedField<uint32_t> Conflicts{8};      // bit i: option item i
constexpr TypedField<uint32_t> Requires{12};
constexpr uint8_t kKindInputBins = 1u << 0;
constexpr uint8_t kKindOutputBins = 1u << 1;
constexpr size_t kSize = 16;
constexpr Run kRuns[] = {{12, 0, 6}, {18, 8, 8}};
}  // namespace Option

// Paper (type 3): 24 bytes, then IndexCount u32 sub-table indices, one per per-model value.
namespace Paper {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> Flags{8};
constexpr TypedField<uint16_t> Width{10};
constexpr TypedField<uint16_t> Length{12};
constexpr TypedField<uint8_t> Abilities{14};  // bit 0 duplex, bit 1 staple
constexpr TypedField<uint16_t> Punch{16};
constexpr TypedField<uint16_t> Fold{18};
constexpr TypedField<uint16_t> IndexCount{20};
constexpr TypedField<uint32_t> Indices{24};
constexpr uint8_t kDuplex = 1u << 0;
constexpr uint8_t kStaple = 1u << 1;
constexpr size_t kHeadSize = 24;
constexpr TypedField<uint32_t> Index(size_t k) { return FieldElement(Indices, k); }
constexpr Run kRuns[] = {{12, 0, 4}, {18, 4, 10}, {46, 16, 4}};
}  // namespace Paper

// An entry of the paper block's sub-table (20 bytes): one paper for one PDL. The paper
// record takes its code and geometry; a paper extra record holds the whole entry.
namespace SubEntry {
constexpr TypedField<uint16_t> Variant{0};  // a PDL id
constexpr TypedField<uint16_t> PaperCode{2};
constexpr TypedField<uint16_t> Geometry{4};  // eight u16 for the paper record's PortraitLeft on
constexpr size_t kGeometryWords = 8;
constexpr size_t kSize = 20;
}  // namespace SubEntry

// Media type (type 4, 10 bytes).
namespace MediaType {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> Value{2};
constexpr TypedField<uint8_t> StapleAllowed{4};
constexpr TypedField<uint8_t> DuplexAllowed{5};
constexpr TypedField<uint8_t> PunchAllowed{6};
constexpr TypedField<uint16_t> Fold{8};
constexpr size_t kSize = 10;
constexpr Run kRuns[] = {{12, 0, 7}, {20, 8, 2}};
}  // namespace MediaType

// Input bin (type 5, 32 bytes).
namespace InputBin {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> Value{2};
constexpr TypedField<uint32_t> PaperMask{4};  // bit i: paper item i
constexpr TypedField<uint16_t> MaxLength{16};
constexpr TypedField<uint16_t> MinLength{18};
constexpr TypedField<uint16_t> MaxWidth{20};
constexpr TypedField<uint16_t> MinWidth{22};
constexpr TypedField<uint8_t> CustomSizes{24};
constexpr TypedField<uint8_t> DuplexAllowed{28};
constexpr TypedField<uint8_t> StapleAllowed{29};
constexpr size_t kSize = 32;
constexpr Run kRuns[] = {{12, 0, 30}};
}  // namespace InputBin

// Output bin (type 6, 12 bytes).
namespace OutputBin {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> Value{2};
constexpr TypedField<uint16_t> Finisher{4};  // finisher item
constexpr TypedField<uint16_t> Direction{6};
constexpr TypedField<uint8_t> Sorter{8};
constexpr TypedField<uint16_t> Mailbox{10};
constexpr size_t kSize = 12;
constexpr Run kRuns[] = {{12, 0, 9}, {22, 10, 2}};
}  // namespace OutputBin

// Resolution (type 7, 18 bytes).
namespace Resolution {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> DpiX{2};
constexpr TypedField<uint16_t> DpiY{4};
constexpr TypedField<int16_t> Dither{6};  // five i16, in the record's order from ColourDitherThreshold
constexpr size_t kDitherWords = 5;
constexpr TypedField<uint8_t> ColourFormat{16};
constexpr size_t kSize = 18;
constexpr Run kRuns[] = {{12, 0, 17}};
}  // namespace Resolution

// Option state (type 8, 12 bytes): the record's Key, InputBins and OutputBins.
namespace OptionState {
constexpr TypedField<uint32_t> Key{0};
constexpr TypedField<uint32_t> InputBins{4};
constexpr TypedField<uint32_t> OutputBins{8};
constexpr size_t kSize = 12;
constexpr Run kRuns[] = {{12, 0, 12}};
}  // namespace OptionState

// Bin-mask table entry (types 254 and 255, 4 bytes).
namespace BinSet {
constexpr TypedField<uint32_t> Bins{0};
constexpr size_t kSize = 4;
}  // namespace BinSet

// Finisher (type 16, 28 bytes).
namespace Finisher {
constexpr TypedField<uint8_t> Staple{1};
constexpr TypedField<uint16_t> Punch{4};
constexpr TypedField<uint8_t> Offset{6};
constexpr TypedField<uint8_t> Saddle{7};
constexpr TypedField<uint16_t> Direction{8};
constexpr size_t kSize = 28;
constexpr Run kRuns[] = {{12, 0, 10}, {22, 12, 9}, {32, 22, 4}};
}  // namespace Finisher

// Mailbox (type 17, 4 bytes).
namespace Mailbox {
constexpr TypedField<uint16_t> StringId{0};
constexpr TypedField<uint16_t> Value{2};
constexpr size_t kSize = 4;
constexpr Run kRuns[] = {{12, 0, 4}};
}  // namespace Mailbox

// Type 18 (58 bytes), copied whole into a 70-byte record.
namespace Block18 {
constexpr size_t kSize = 58;
constexpr size_t kRecordSize = 70;
constexpr Run kRuns[] = {{12, 0, 58}};
}  // namespace Block18

// Type 21 (20 bytes).
namespace Block21 {
constexpr size_t kSize = 20;
}  // namespace Block21

// Default resolutions of one PDL (type 19, 34 bytes): up to eight of Count values reach
// the record.
namespace DefaultResolution {
constexpr TypedField<uint16_t> PdlId{0};
constexpr TypedField<uint16_t> Count{2};
constexpr TypedField<uint16_t> Values{4};  // u16[8]
constexpr TypedField<uint16_t> QualityMask{20};
constexpr TypedField<uint16_t> ResolutionMask{22};
constexpr TypedField<uint16_t> DefaultQuality{24};
constexpr TypedField<uint16_t> HighQuality{26};
constexpr TypedField<uint16_t> Proof{28};
constexpr TypedField<uint16_t> Draft{30};
constexpr TypedField<uint16_t> Custom{32};
constexpr size_t kSize = 34;
// The values go to the record's Values; the rest by these runs.
constexpr Run kRuns[] = {{12, 0, 4}, {32, 20, 14}};
}  // namespace DefaultResolution

// Memory sizes (type 15) and RAM sizes (type 22): u16 Count, then Count u16.
namespace SizeList {
constexpr TypedField<uint16_t> Count{0};
constexpr TypedField<uint16_t> Entries{2};
}  // namespace SizeList

// Command order (type 14): u16 Count, two bytes, then Count u16.
namespace CommandOrder {
constexpr TypedField<uint16_t> Count{0};
constexpr TypedField<uint16_t> Entries{4};
}  // namespace CommandOrder

// Text tables (types 10 and 11): u32 item length, then Count entries of {u16 value, u32
// text offset} from Entries, then the entries' zero-terminated UTF-16 texts. The record is
// the item moved up by kShift bytes, every text offset raised by it.
namespace TextEntry {
constexpr TypedField<uint16_t> Value{0};
constexpr TypedField<uint32_t> Text{2};
constexpr size_t kSize = 6;
}  // namespace TextEntry
namespace TextTable {
constexpr TypedField<uint32_t> Length{0};
constexpr TypedField<uint16_t> Value{4};
constexpr TypedField<uint16_t> Count{6};
constexpr size_t kEntries = 8;
constexpr size_t kShift = 8;
constexpr Run kRuns[] = {{12, 4, 4}};
}  // namespace TextTable
namespace FontFiles {
constexpr TypedField<uint32_t> Length{0};
constexpr TypedField<uint16_t> Count{4};
constexpr size_t kEntries = 8;
constexpr size_t kShift = 6;
constexpr Run kRuns[] = {{12, 4, 2}};
}  // namespace FontFiles
constexpr TypedField<uint16_t> TextValue(size_t entries, size_t j) {
  return FieldWithin(entries + j * TextEntry::kSize, TextEntry::Value);
}
constexpr TypedField<uint32_t> TextOffset(size_t entries, size_t j) {
  return FieldWithin(entries + j * TextEntry::kSize, TextEntry::Text);
}

// Help file (type 20, 66 bytes).
namespace HelpFile {
constexpr TypedField<char16_t> Name{0};  // UTF-16[32], zero-terminated
constexpr size_t kNameBytes = 64;
constexpr TypedField<uint16_t> Language{64};
constexpr size_t kSize = 66;
}  // namespace HelpFile

// Data block (type 12): a 20-byte head, then Length bytes; the record holds them from kRecordData.
namespace DataBlock {
constexpr TypedField<uint32_t> Length{16};
constexpr size_t kData = 20;
constexpr TypedField<uint32_t> RecordLength{26};
constexpr size_t kRecordData = 30;
constexpr Run kRuns[] = {{12, 0, 4}, {16, 4, 4}, {20, 8, 2}, {22, 12, 4}, {26, 16, 4}};
}  // namespace DataBlock

// PDL command table (type 13): u32 item length, the record's PdlId, Kind and Count, then
// Count entries of 8 bytes from kEntries (the record's entries, modelrec::PdlCommands), then
// the 8-bit texts. The record is the item moved up by kShift bytes.
namespace PdlCommands {
constexpr TypedField<uint32_t> Length{0};
constexpr TypedField<uint16_t> PdlId{4};
constexpr TypedField<uint16_t> Kind{6};
constexpr TypedField<uint16_t> Count{8};
constexpr size_t kEntries = 12;
constexpr size_t kShift = 6;
constexpr TypedField<int32_t> Command(size_t k) {
  return FieldWithin(kEntries + k * modelrec::PdlCommands::kEntrySize, modelrec::PdlCommands::EntryCommand);
}
constexpr TypedField<uint32_t> Value(size_t k) {
  return FieldWithin(kEntries + k * modelrec::PdlCommands::kEntrySize, modelrec::PdlCommands::EntryValue);
}
constexpr Run kRuns[] = {{12, 4, 6}};
}  // namespace PdlCommands

}  // namespace uitem
