// The device-font file a model names (its font-file record, category 11: a UTF-16 name
// narrowed by dropping every high byte), which decides some of the printer-font rules of the
// page description modules.
#pragma once

#include <optional>
#include <string>

class CApiPrinterData;

namespace pdlkit {

// The file name; nullopt when the model has no font-file record.
std::optional<std::string> DeviceFontFileName(CApiPrinterData* data);

// Whether a file name is the one given, compared as the file system compares names: without
// regard to case.
bool IsFileName(const std::optional<std::string>& name, const char* file);

}  // namespace pdlkit
