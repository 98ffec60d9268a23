// The module's DEVMODE record (60003, 0), SecurityDataBlock, 204 bytes (fields in
// printerdata/ModulePrivateRecordsLayout.h, namespace securityblock): its default, the
// preparation that leaves the current DEVMODE with a valid record, and the conversion of an
// older DEVMODE's record.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <array>
#include <cstdint>
#include <string>

#include "printerdata/ModulePrivateRecordsLayout.h"

class CApiPrinterData;

namespace securitydata {

using Block = std::array<uint8_t, securityblock::kSize>;

// The head (tag, id, sub-id, version 324, length 204), every other byte 0, and the entry name
// (at most 39 characters are kept).
Block DefaultRecord(const std::u16string& entryName);

// The tag, the current version and the length.
bool IsCurrent(const void* record);

// The default entry name: the text of string 8016 followed by " 1", without the number when
// the language in force is Japanese.
std::u16string DefaultEntryName(const std::u16string& text, uint16_t language);

// Leaves the printer data's DEVMODE with a current record and answers it: a record of versions
// 284-323 of the right length keeps its fields (up to version 293 with the entry name nameText
// and selection 0) and gets the current version; any other record is replaced by the default,
// named by DefaultEntryName(nameText, language). *removing is set while a record is removed.
// Null when the DEVMODE cannot take the record.
uint8_t* PrepareRecord(CApiPrinterData* printerData, const std::u16string& nameText, uint16_t language,
                       bool* removing);

// Carries the payload of source's record into target's (the head stays target's) when both
// hold one, the target's is not shorter and the source's version is 284 or later; up to
// version 293 the entry name becomes staleName (when given) and the selection 0. Nothing is
// thrown; false when nothing was carried.
bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target,
                        const std::u16string* staleName);

}  // namespace securitydata
