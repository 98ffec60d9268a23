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

// The length a record of the kind (id, sub-id) has at least: the size its owner's layout
// declares (driver settings 2016, watermark 300, poster 304, security watermark 204), which
// every reader and writer of the kind relies on; the head's size for kinds without a declared
// layout (user plug-ins' and other modules' records), whose users check their own fields.
uint32_t PrivateRecordLayoutSize(uint16_t id, uint16_t subId);
// Whether the record is as long as its kind's layout.
bool HasLayoutLength(const DevmodePrivateRecord* record);

// Result of a walk: the first record with the id pair and the offset at which the walk
// stopped (that record, the first bad record, or the end). A first match shorter than its
// kind's layout is no record to read or write: record is null then and shortRecord names it,
// for the code that removes or replaces it.
struct PrivateRecordSearch {
  DevmodePrivateRecord* record = nullptr;
  DevmodePrivateRecord* shortRecord = nullptr;
  uint32_t stop = 0;
  bool badRecord = false;  // the walk ended at a bad record before the end of the part
};
PrivateRecordSearch FindPrivateRecord(PrivatePart part, uint16_t id, uint16_t subId);

// Removes every valid record shorter than its kind's layout, moving the records behind it
// forward and zeroing the freed bytes at the end of the chain; the bytes after the chain
// stay as they are. Answers how many were removed.
uint32_t RemoveShortRecords(PrivatePart part);

// The driver settings record (1, 0) of a private part, found by its id pair wherever it lies
// in the chain; null when absent or shorter than the settings layout (FindPrivateRecord).
DriverSettingsRecord* FindSettingsRecord(PrivatePart part);

// Bytes from the start of the private part taken by the valid records.
uint32_t UsedPrivateLength(PrivatePart part);
