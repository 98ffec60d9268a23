// Data ids 1000-1013: what the model offers, read-only. The count ids answer the count itself
// (also written to the record's first field), so a caller asks the count first and then passes
// a block of that many entries; the counts record no error.
#include <cstring>

#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace tableops {

template <class Entry>
uint32_t CopyTable(CDriverControl& c, void* record, const std::vector<Entry>& table, const char* operation) {
  if (table.empty()) return c.Fail(operation, err::kState);
  if (!record) return c.Fail(operation, err::kArgument);
  std::memcpy(record, table.data(), table.size() * sizeof(Entry));
  return 1;
}

uint32_t Count(void* record, int count) {
  if (!record) return 0;
  const auto n = static_cast<int32_t>(count);
  Out(record, ValueRecord{n});
  return static_cast<uint32_t>(n);
}

uint32_t GetDeviceCaps(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetDeviceCaps", err::kArgument);
  Out(record, c.DeviceCaps());
  return 1;
}
uint32_t GetMediaCount(CDriverControl& c, void* record) { return Count(record, c.Model().PaperCount()); }
uint32_t GetMediaTable(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetMediaTable", err::kArgument);
  const std::vector<PaperTableEntry> table = c.Model().MediaTable();
  std::memcpy(record, table.data(), table.size() * sizeof(PaperTableEntry));
  return 1;
}
uint32_t GetMediaTableExt(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetMediaTableExt", err::kArgument);
  const std::vector<PaperTableEntryExt> table = c.Model().MediaTableExt();
  std::memcpy(record, table.data(), table.size() * sizeof(PaperTableEntryExt));
  return 1;
}
uint32_t GetOutputBinCount(CDriverControl& c, void* record) {
  return Count(record, static_cast<int>(c.OutputBins().size()));
}
uint32_t GetOutputBinTable(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.OutputBins(), "GetOutputBinTable");
}
uint32_t GetOutputBinTableExt(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.OutputBinsExt(), "GetOutputBinTableExt");
}
uint32_t GetInputBinCount(CDriverControl& c, void* record) {
  return Count(record, static_cast<int>(c.InputBins().size()));
}
uint32_t GetInputBinTable(CDriverControl& c, void* record) {
  return CopyTable(c, record, c.InputBins(), "GetInputBinTable");
}
// The document's printer language, and the GDI mode as it was when the printer was opened.
uint32_t GetImageModeValue(CDriverControl& c, void* record) {
  if (!record) return 0;
  Out(record, ImageModeRecord{ReadField(c.Settings(), SETTINGS_FIELD(PdlCode)), c.GdiModeAtOpen() ? 1u : 0u});
  return 1;
}
uint32_t GetModelCapsSize(CDriverControl& c, void* record) {
  return Count(record, c.ModelCaps() ? static_cast<int>(kModelCapsSize) : 0);
}
uint32_t GetModelCaps(CDriverControl& c, void* record) {
  if (!record) return 0;
  return c.Model().CopyModelCaps(static_cast<uint8_t*>(record)) ? 1 : 0;
}

constexpr DataOperation kOperations[] = {
    {id::kDeviceCaps, nullptr, GetDeviceCaps},
    {id::kMediaCount, nullptr, GetMediaCount},
    {id::kMediaTable, nullptr, GetMediaTable},
    {id::kOutputBinCount, nullptr, GetOutputBinCount},
    {id::kOutputBinTable, nullptr, GetOutputBinTable},
    {id::kImageModeValue, nullptr, GetImageModeValue},
    {id::kModelCapsSize, nullptr, GetModelCapsSize},
    {id::kModelCaps, nullptr, GetModelCaps},
    {id::kOutputBinTableExt, nullptr, GetOutputBinTableExt},
    {id::kMediaTableExt, nullptr, GetMediaTableExt},
    {id::kInputBinCount, nullptr, GetInputBinCount},
    {id::kInputBinTable, nullptr, GetInputBinTable},
};

}  // namespace tableops

std::span<const DataOperation> ModelTableOperations() { return tableops::kOperations; }

}  // namespace settingsapi
