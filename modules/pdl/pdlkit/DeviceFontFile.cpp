#include "pdlkit/DeviceFontFile.h"

#include <cctype>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

namespace pdlkit {

namespace {

// Longer names are none of the files the rules ask about.
constexpr size_t kMostCharacters = 64;

}  // namespace

std::optional<std::string> DeviceFontFileName(CApiPrinterData* data) {
  const ModelCapabilityRecord* record = data ? data->FindCapability(modelrec::kCatFontFiles, 0) : nullptr;
  if (!record) return std::nullopt;
  // A character past the record's end reads as 0 and ends the name.
  std::string name;
  const size_t at = modelrec::FontFiles::SingleName.offset;
  for (size_t i = 0; i < kMostCharacters; ++i) {
    const char16_t c = modelrec::Value(record, TypedField<char16_t>{at + 2 * i});
    if (c == 0) break;
    name.push_back(static_cast<char>(c & 0xFF));
  }
  return name;
}

bool IsFileName(const std::optional<std::string>& name, const char* file) {
  if (!name || name->size() != std::strlen(file)) return false;
  for (size_t i = 0; i < name->size(); ++i)
    if (std::tolower(static_cast<unsigned char>((*name)[i])) != std::tolower(static_cast<unsigned char>(file[i])))
      return false;
  return true;
}

}  // namespace pdlkit
