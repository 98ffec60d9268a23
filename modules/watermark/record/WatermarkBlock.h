// The watermark's DEVMODE private record (20000, 0; layout in printerdata/
// ModulePrivateRecordsLayout.h, namespace watermarkblock): its default, the check that
// repairs it, the conversion of an older DEVMODE's record and the preparation that leaves the
// current DEVMODE with a valid record of the current version.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <array>
#include <cstdint>

#include "printerdata/ModulePrivateRecordsLayout.h"

class CApiPrinterData;

namespace wmrecord {

using Block = std::array<uint8_t, watermarkblock::kSize>;

// The string of the first predefined entry's name ("Confidential").
constexpr uint32_t kDefaultNameString = 1910;

// Whether the user-interface language (the setup data's override when on, else the printer
// data's) is Japanese.
bool IsJapaneseInterface(CApiPrinterData* printerData);
// The default entry name: string kDefaultNameString, followed by " 1" unless the interface is
// Japanese, cut to 39 characters; written terminated into name.
void DefaultName(CApiPrinterData* printerData, char16_t (&name)[40]);
// The default record: off, all pages, the default name, entry 0, everything else 0.
Block DefaultRecord(CApiPrinterData* printerData);

// Head checks: the tag, the version range of converted records, sub-id 0 and the layout's
// length (well-formed); the current version with that (current).
bool IsWellFormed(const void* record);
bool IsCurrent(const void* record);

// Repairs the record's fields in place: a page selection outside 0-3 and a negative on flag
// or cover flag become 0; a name without its terminator within 40 characters becomes the
// default name with entry 0; a page list without its terminator within its 40 bytes, or in
// the reserved byte behind them, becomes empty.
void Repair(CApiPrinterData* printerData, uint8_t* record);

// The check of a DEVMODE's record: false without printer data or DEVMODE, for a private size
// other than 0, 2048 and 9216, and for a current record in a 2048-byte private part. Without
// a record true; otherwise the record is repaired (when repair is true) and the answer is
// whether it is well-formed.
bool CheckDevMode(CApiPrinterData* printerData, DEVMODEW* devmode, bool repair);

// Carries the record of source into target's: false when the source fails the check (target
// untouched) or the target has no record; true, target untouched, when the source has none,
// when the target's record is shorter or the source's older than the oldest converted
// version. Otherwise the source's fields (repaired, the head left) replace the target's, and
// the fields that changed meaning since the source's version are converted. The source is not
// changed. Nothing is thrown.
bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target);

// Leaves the printer data's DEVMODE with a valid current record and answers it: a converted
// record takes the place of one of an older version; a damaged, too old or short one is
// replaced by the default, as is a missing one. *deleting is set while a record is removed.
// Null when the DEVMODE cannot take the record.
uint8_t* PrepareRecord(CApiPrinterData* printerData, bool* deleting);

}  // namespace wmrecord
