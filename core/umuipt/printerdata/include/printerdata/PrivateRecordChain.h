// The walk over the chain of DevmodePrivateRecord records in a DEVMODE's private part.
//
// The chain starts at the DEVMODE's address plus dmSize and is bounded by dmDriverExtra;
// records follow one another without gaps. A DEVMODE may come from an application, so a
// record is visited only when its whole head and its whole length lie inside the private
// part: the walk ends at the first record with another tag, a length below the head size,
// or a head or length that passes the end. Nothing at or past the end is read.
#pragma once

#include <cstdint>

#include "printerdata/DataTypes.h"

// The private part of a DEVMODE: first byte and size in bytes.
struct PrivatePart {
  uint8_t* base = nullptr;
  uint32_t size = 0;
};

// The private part of a wide DEVMODE (dmSize and dmDriverExtra at bytes 68 and 70) or of an
// ANSI one (bytes 36 and 38). The caller vouches that dmSize + dmDriverExtra bytes exist.
PrivatePart PrivatePartOfW(const DEVMODEW* devmode);
PrivatePart PrivatePartOfA(const DEVMODEA* devmode);
// The same, cut to the supplied bytes of the block holding the DEVMODE: a head that claims
// more than the block holds yields the part as far as the block reaches (empty when dmSize
// itself passes it, or when the block cannot hold the size fields).
PrivatePart PrivatePartOfW(const DEVMODEW* devmode, uint32_t supplied);
PrivatePart PrivatePartOfA(const DEVMODEA* devmode, uint32_t supplied);

// The valid record that starts at offset of the private part, or null (bad record or end).
DevmodePrivateRecord* PrivateRecordAt(PrivatePart part, uint32_t offset);

// Result of a walk: the first record with the id pair (null when none) and the offset at
// which the walk stopped (the record found, the first bad record, or the end).
struct PrivateRecordSearch {
  DevmodePrivateRecord* record = nullptr;
  uint32_t stop = 0;
  bool badRecord = false;  // the walk ended at a bad record before the end of the part
};
PrivateRecordSearch FindPrivateRecord(PrivatePart part, uint16_t id, uint16_t subId);

// The driver settings record (1, 0) of a private part, found by its id pair wherever it lies
// in the chain; null when absent or shorter than the settings layout.
DriverSettingsRecord* FindSettingsRecord(PrivatePart part);

// Bytes from the start of the private part taken by the valid records.
uint32_t UsedPrivateLength(PrivatePart part);
