// Record fields and category numbers that CPrinterCommonData reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"

namespace commondata {

constexpr uint16_t kCatOption = 2;
constexpr uint16_t kCatPaper = 3;
constexpr uint16_t kCatMediaType = 4;
constexpr uint16_t kCatInputBin = 5;
constexpr uint16_t kCatOutputBin = 6;
constexpr uint16_t kCatOptionState = 8;
constexpr uint16_t kCatFinisher = 16;
constexpr uint16_t kCatDefaultResolution = 19;
constexpr uint16_t kCatPaperExtra = 21;

// Model record.
constexpr size_t kModelFlagsA = 190;   // u32: bit 3 media types offered
constexpr size_t kModelFlagsB = 194;   // u32: bits 5-8 kind, 9-12 sub-kind, bit 19 A3 and B4
constexpr size_t kModelFlagsC = 198;   // u32: bit 1 finisher override, bit 2, bit 30 sub-kind at 250
constexpr size_t kModelFlagsD = 214;   // byte: bit 1
constexpr size_t kModelSubKind = 250;  // u16

// Setup data.
constexpr size_t kSetupFlags = 8;              // u32: bit 8 bin reassignment in force
constexpr size_t kSetupFinisherCode = 12;      // u16
constexpr size_t kSetupUiFlags = 16;           // u32: bit 1 eight media types fewer
constexpr size_t kSetupInstalledOptions = 36;  // u32

// Driver settings record (offset from the start of the record): bit 2 A3 and B4 not usable.
constexpr size_t kSettingsPolicyFlags = 1816;

// Record fields.
constexpr size_t kOptionCode = 12;         // u16, option record
constexpr size_t kOptionStateKey = 12;     // u32
constexpr size_t kOptionStateInBins = 16;  // u32
constexpr size_t kOptionStateOutBins = 20; // u32
constexpr size_t kInputBinValue = 14;      // u16
constexpr size_t kPaperCode = 16;          // u16
constexpr size_t kFinisherCode = 16;       // u16
constexpr size_t kDefaultResolutionPdl = 12;  // u16

// A field of a record, 0 when there is no record or the record ends before the field.
template <class T>
inline T RecordField(const ModelCapabilityRecord* record, size_t offset) {
  if (!record || record->dwLength < offset + sizeof(T)) return 0;
  return FieldAt<T>(record, offset);
}

}  // namespace commondata
