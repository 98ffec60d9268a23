// The names of the model's font description files in its font-file record (capability
// category 11, item 0). A record names one file at record offset 20, or, when the model
// record's flag word at 194 has bit 20 set, two files at the record offsets given by its
// bytes 16 and 22.
#pragma once

#include <string>

#include "printerdata/DataTypes.h"

// Bit of the model record's flag word at offset 194: the model names two font files.
constexpr size_t kModelFlagsFontFiles = 194;
constexpr uint32_t kModelTwoFontFiles = 0x100000;

// The zero-terminated UTF-16 text at a record offset; empty when the offset or the text's
// terminator does not lie inside the record.
std::u16string RecordText(const ModelCapabilityRecord* record, size_t offset);
// The text at the record offset that the record's byte at `field` gives.
std::u16string RecordTextAtByte(const ModelCapabilityRecord* record, size_t field);
// Whether the name's last extension is ".fdf" or ".FDF".
bool HasFontFileExtension(const std::u16string& name);
