// The names of the model's font description files in its font-file record (capability
// category 11, item 0; its fields are modelrec::FontFiles).
#pragma once

#include <string>

#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"

// The zero-terminated UTF-16 text at a record offset; empty when the offset or the text's
// terminator does not lie inside the record.
std::u16string RecordText(const ModelCapabilityRecord* record, size_t offset);
// The text at the record offset that the record's byte `field` gives.
std::u16string RecordTextAtByte(const ModelCapabilityRecord* record, TypedField<uint8_t> field);
// Whether the name's last extension is ".fdf" or ".FDF".
bool HasFontFileExtension(const std::u16string& name);

class CApiPrinterData;
// Whether the printer's model uses its first font file: a model with one font file always, a
// model with two only under a Japanese user interface. False without a model record.
bool UsesFirstFontFile(CApiPrinterData& data);
