// Reading the chain of model capability records and the compiled model file that holds it.
//
// A compiled model file is: optional 32-byte heads whose first five bytes are "*Lang" (the
// converter writes one per language level it supports), two FILETIMEs (the last write
// times of the model source and of the driver file when the file was compiled), then the
// chain to the end of the file. The chain is ModelCapabilityRecord entries back to back,
// little-endian, no padding between them.
//
// These readers take bytes from outside: they check every head, length and count against
// the bytes supplied and never read past them.
#pragma once

#include <cstdint>

#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"

// Categories the start table indexes: 0-22.
constexpr int kModelCategoryCount = 23;
// Bytes of one language-level head and of the two file times of a compiled model file.
constexpr uint32_t kModelLanguageHeadSize = 32;
constexpr uint32_t kModelFileTimesSize = 16;

// Finds the chain in the bytes of a compiled model file: skips every leading "*Lang" head
// and the two file times. False when the file is shorter than its heads and times (the
// chain may be empty: a file of heads and times alone holds no records).
bool FindModelChain(const BYTE* file, uint32_t size, uint32_t* chainOffset);

// What lies at an offset of a chain.
enum class ModelStep {
  kRecord,  // a whole, well-formed record
  kEnd,     // fewer than 12 bytes are left: the chain ends
  kBad,     // a length of 0 or below the head, another tag, a record that runs past the end,
            // or one too short for its category's layout or its own count of entries
};

// Reads the record at offset of a chain of length bytes; *record is set for kRecord only.
ModelStep ReadModelRecord(const BYTE* chain, uint32_t length, uint32_t offset, const ModelCapabilityRecord** record);

// Bytes a record of that category needs at least (head included) before its counts are
// considered: the layouts of the categories this driver reads; 12 for the others.
uint32_t MinimumModelRecordLength(uint16_t category);
