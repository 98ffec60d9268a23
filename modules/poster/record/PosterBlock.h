// The poster's DEVMODE private record (50000, 0; layout in printerdata/
// ModulePrivateRecordsLayout.h, namespace posterblock): its default, the check that decides
// whether an older DEVMODE's record may be carried over, the conversion, and the preparation
// that leaves the current DEVMODE with a valid record of the current version.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <array>
#include <cstdint>

#include "printerdata/ModulePrivateRecordsLayout.h"

class CApiPrinterData;

namespace posterrecord {

using Block = std::array<uint8_t, posterblock::kSize>;

// One sheet (layout 1 x 1, one tile), poster pages, every tile, no marks, no overlap.
Block DefaultRecord();

// The tag, the current version and the layout's length.
bool IsCurrent(const void* record);

// Whether the poster record of source may be carried over. Fields the printing side would
// misread are repaired in place (a layout above 5 x 5, an unknown print format or range, an
// overlap above 1200, a tile count above 25, a page list without its terminator) and then
// the record is not carried; negative mark and overlap switches become 0 and the record still
// is. A private part other than the current (9216) or the older (2048) size, or one too
// small for the record's version, is never carried. Without a record: true, nothing to carry.
bool ValidateSourceRecord(CApiPrinterData* printerData, DEVMODEW* source);

// Carries source's record into target's (the head stays target's) when the source passes
// the check, both hold a record, target's is not shorter and the source's is of a converted
// version. The source is not changed: the check runs on a copy. Nothing is thrown; false when
// nothing was carried.
bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target);

// Leaves the printer data's DEVMODE with a current record and answers it: a damaged, older
// or short one is removed and replaced by the default, as is a missing one (an older record
// is carried over only by a conversion). *removing is set while a record is removed. Null
// when the DEVMODE cannot take the record.
uint8_t* PrepareRecord(CApiPrinterData* printerData, bool* removing);

}  // namespace posterrecord
