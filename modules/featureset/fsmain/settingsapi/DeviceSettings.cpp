// Data ids 3000-3015: the installed memory and RAM disk, the model's installable options and
// which of them are installed. They live in the setup data and reach the printer when the
// caller saves; neither the administrator lock nor a GUI lock guards them, as the Device tab's
// options are the administrator's already (the sheet opens them only with the right to).
//
// An option's device flag follows the one rule of the Device tab (printerdata/
// OptionDeviceFlags.h), and an option is marked installed only as the caller's state says.
#include <cstring>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/OptionDeviceFlags.h"

#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace deviceops {

namespace MB = modelrec::ModelBit;

constexpr size_t kMostOptions = 32;  // the enable list has a bit for each of the first 32
// The model's RAM-disk reserve: the megabytes a RAM disk leaves of the memory, 0 for the
// default, or the mark that the RAM-size table gives the largest RAM disk.
constexpr uint16_t kReserveFromTable = 999;
constexpr uint16_t kDefaultReserve = 9;

DeviceInfoEntry EntryOf(const ModelCapabilityRecord* r) {
  DeviceInfoEntry e{};
  e.kind = modelrec::Value(r, modelrec::Option::Type);
  e.deviceId = modelrec::Value(r, modelrec::Option::Value);
  e.group = modelrec::Value(r, modelrec::Option::Group);
  e.conflicts = modelrec::Value(r, modelrec::Option::Conflicts);
  e.needs = modelrec::Value(r, modelrec::Option::Requires);
  return e;
}

bool ReadyFor(CDriverControl& c, const char* operation) {
  return c.Setup() ? true : c.Fail(operation, err::kState);
}

// The largest RAM disk the installed memory allows, or false with the code recorded.
bool RamMaximum(CDriverControl& c, const char* operation, int64_t* maximum) {
  const ModelCapabilityRecord* model = c.ModelCaps();
  const uint32_t memory = ReadField(c.Setup(), SetupField::MemorySize);
  const uint16_t reserve = modelrec::Value(model, modelrec::Model::RamDiskReserve);
  if (reserve == kReserveFromTable) {
    const std::vector<uint16_t>& sizes = c.Model().MemorySizes();
    const std::vector<uint16_t>& ram = c.Model().RamSizes();
    if (sizes.size() < 2) return c.Fail(operation, err::kNoModelRecord);
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (sizes[i] != memory) continue;
      if (i >= ram.size()) break;
      *maximum = ram[i];
      return true;
    }
    return c.Fail(operation, err::kMemoryTable);
  }
  *maximum = int64_t{memory} - (reserve ? reserve : kDefaultReserve);
  return true;
}

bool SetRam(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetRam", err::kArgument);
  if (!c.Setup()) return c.Fail("SetRAM", err::kState);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail("SetRam", err::kNoModelRecord);
  if (!ReadBit(c.Setup(), SetupFlag::RamDisk)) return c.Fail("SetRam", err::kNoRamDisk);
  if (ReadField(c.Setup(), SetupField::MemorySize) < modelrec::Value(model, modelrec::Model::RamDiskMinimum))
    return c.Fail("SetRam", err::kMemoryTable);
  int64_t maximum = 0;
  if (!RamMaximum(c, "SetRam", &maximum)) return false;
  const int64_t wanted = In<int32_t>(record);
  if (wanted > maximum) {
    WriteField(c.Setup(), SetupField::RamDiskSize, static_cast<uint32_t>(maximum));
    c.Fail("SetRam", err::kNotNow);
    return true;
  }
  WriteField(c.Setup(), SetupField::RamDiskSize, static_cast<uint32_t>(wanted < 1 ? 1 : wanted));
  return true;
}

bool SetMemory(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("SetMemory", err::kState);
  if (!record) return c.Fail("SetMemory", err::kArgument);
  if (!c.ModelCaps()) return c.Fail("SetMemory", err::kNoModelRecord);
  const std::vector<uint16_t>& sizes = c.Model().MemorySizes();
  if (sizes.size() < 2) return c.Fail("SetMemory", err::kMemoryTable);
  const int32_t wanted = In<int32_t>(record);
  int32_t taken = sizes.front();
  for (const uint16_t size : sizes)
    if (size <= wanted) taken = size;
  WriteField(c.Setup(), SetupField::MemorySize, static_cast<uint32_t>(taken));
  // The RAM disk is clamped to the new memory; what that step records stays the last error.
  int32_t ram = static_cast<int32_t>(ReadField(c.Setup(), SetupField::RamDiskSize));
  (void)SetRam(c, &ram);
  return true;
}

uint32_t GetSetupWord(CDriverControl& c, void* record, TypedField<uint32_t> field, const char* operation) {
  if (!ReadyFor(c, operation) || !NeedRecord(c, record, operation)) return 0;
  Out(record, ReadField(c.Setup(), field));
  return 1;
}
uint32_t GetMemory(CDriverControl& c, void* record) {
  return GetSetupWord(c, record, SetupField::MemorySize, "GetMemory");
}
uint32_t GetRam(CDriverControl& c, void* record) { return GetSetupWord(c, record, SetupField::RamDiskSize, "GetRam"); }
uint32_t GetDeviceEnableList(CDriverControl& c, void* record) {
  return GetSetupWord(c, record, SetupField::InstalledOptions, "GetDeviceEnableList");
}

bool Refused(CDriverControl& c, void*) { return c.Fail("SetDeviceInfo", err::kDirection); }

// The installed options and the device flags they set.
bool StoreEnableList(CDriverControl& c, uint32_t bits) {
  SetupData* setup = c.Setup();
  WriteField(setup, SetupField::InstalledOptions, bits);
  uint32_t flags = ReadField(setup, SetupField::Flags);
  const auto& options = c.Model().Options();
  for (size_t i = 0; i < options.size(); ++i) {
    const uint32_t flag = optionflags::OfType(modelrec::Value(options[i], modelrec::Option::Type));
    if (!flag) continue;
    const bool installed = i < kMostOptions && (bits & (1u << i)) != 0;
    flags = installed ? flags | flag : flags & ~flag;
  }
  WriteField(setup, SetupField::Flags, flags);
  return true;
}
bool SetDeviceEnableList(CDriverControl& c, void* record) {
  if (!ReadyFor(c, "SetDeviceEnableList")) return false;
  if (!record) return c.Fail("SetDeviceEnableList", err::kArgument);
  return StoreEnableList(c, In<uint32_t>(record));
}

// The count goes into the record and the call answers 1: a model without options answers
// success with a count of 0, which a caller can tell apart from a failure.
uint32_t GetDeviceCount(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetDeviceCount")) return 0;
  const auto n = static_cast<int32_t>(c.Model().Options().size());
  Out(record, ValueRecord{n});
  return 1;
}

uint32_t GetDeviceInfo(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetDeviceInfo")) return 0;
  const size_t index = In<uint32_t>(record) & 0xFFFF;
  const auto& options = c.Model().Options();
  if (index >= options.size()) return c.Fail("GetDeviceInfo", err::kPastEnd);
  Out(static_cast<uint8_t*>(record) + offsetof(DeviceInfoRecord, entry), EntryOf(options[index]));
  return 1;
}

uint32_t GetDeviceInfoTable(CDriverControl& c, void* record) {
  if (!ReadyFor(c, "GetDeviceInfoTable") || !NeedRecord(c, record, "GetDeviceInfoTable")) return 0;
  const auto& options = c.Model().Options();
  const auto head = In<DeviceTableHead>(record);
  if (head.capacity < options.size()) return c.Fail("GetDeviceInfoTable", err::kArgument);
  auto* entries = static_cast<uint8_t*>(record) + sizeof(DeviceTableHead);
  for (size_t i = 0; i < options.size(); ++i) Out(entries + i * sizeof(DeviceInfoEntry), EntryOf(options[i]));
  Out(record, ReadField(c.Setup(), SetupField::InstalledOptions));
  return 1;
}

// The option of that kind and id: its index, or -1 with the code recorded (true with index -1
// when the model has no options: the operation then answers true and writes nothing).
bool FindOption(CDriverControl& c, const DeviceCheckboxRecord& wanted, const char* operation, int* index) {
  *index = -1;
  const auto& options = c.Model().Options();
  if (options.empty()) return true;
  for (size_t i = 0; i < options.size(); ++i) {
    const DeviceInfoEntry e = EntryOf(options[i]);
    if (e.kind == wanted.kind && e.deviceId == wanted.deviceId) {
      *index = static_cast<int>(i);
      return true;
    }
  }
  return c.Fail(operation, err::kArgument);
}
uint32_t Bit(int index) { return 1u << (static_cast<unsigned>(index) % kMostOptions); }

bool SetDeviceCheckboxID(CDriverControl& c, void* record) {
  if (!ReadyFor(c, "SetDeviceCheckboxID")) return false;
  if (!record) return c.Fail("SetDeviceCheckboxID", err::kArgument);
  const auto wanted = In<DeviceCheckboxRecord>(record);
  int index = -1;
  if (!FindOption(c, wanted, "SetDeviceCheckboxID", &index)) return false;
  if (index < 0) return true;
  const uint32_t list = ReadField(c.Setup(), SetupField::InstalledOptions);
  return StoreEnableList(c, wanted.state ? list | Bit(index) : list & ~Bit(index));
}
uint32_t GetDeviceCheckboxID(CDriverControl& c, void* record) {
  if (!ReadyFor(c, "GetDeviceCheckboxID") || !NeedRecord(c, record, "GetDeviceCheckboxID")) return 0;
  auto r = In<DeviceCheckboxRecord>(record);
  int index = -1;
  if (!FindOption(c, r, "GetDeviceCheckboxID", &index)) return 0;
  if (index < 0) return 1;
  r.state = (ReadField(c.Setup(), SetupField::InstalledOptions) & Bit(index)) ? 1 : 0;
  Out(record, r);
  return 1;
}
uint32_t GetDeviceIDUIStatus(CDriverControl& c, void* record) {
  if (!ReadyFor(c, "GetDeviceIDUIStatus") || !NeedRecord(c, record, "GetDeviceIDUIStatus")) return 0;
  auto r = In<DeviceCheckboxRecord>(record);
  int index = -1;
  if (!FindOption(c, r, "GetDeviceIDUIStatus", &index)) return 0;
  if (index < 0) return 1;
  const uint32_t list = ReadField(c.Setup(), SetupField::InstalledOptions);
  const DeviceInfoEntry e = EntryOf(c.Model().Options()[static_cast<size_t>(index)]);
  uint32_t status = (list & e.needs) == e.needs ? devicestatus::kRequirementsMet : 0;
  if (list & Bit(index)) status |= devicestatus::kInstalled;
  else if (list & e.conflicts) status |= devicestatus::kExcluded;
  r.state = status;
  Out(record, r);
  return 1;
}

// A size list into the caller's block: the count, and the sizes when the capacity holds them.
uint32_t PutSizes(CDriverControl& c, void* record, const std::vector<uint16_t>& sizes, const char* operation) {
  const uint32_t capacity = In<ListHead>(record).count;
  Out(record, ListHead{static_cast<uint32_t>(sizes.size())});
  if (capacity < sizes.size()) return c.Fail(operation, err::kArgument);
  if (!sizes.empty())
    std::memcpy(static_cast<uint8_t*>(record) + sizeof(ListHead), sizes.data(), sizes.size() * sizeof(uint16_t));
  return 1;
}
bool ListReady(CDriverControl& c, void* record, const char* operation) {
  if (!ReadyFor(c, operation)) return false;
  if (!c.ModelCaps()) return c.Fail(operation, err::kNoModelRecord);
  return NeedRecord(c, record, operation);
}
uint32_t GetMemoryList(CDriverControl& c, void* record) {
  if (!ListReady(c, record, "GetMemoryList")) return 0;
  return PutSizes(c, record, c.Model().MemorySizes(), "GetMemoryList");
}
uint32_t GetRamList(CDriverControl& c, void* record) {
  if (!ListReady(c, record, "GetRamList")) return 0;
  const std::vector<uint16_t>& sizes = c.Model().MemorySizes();
  if (sizes.empty() || !ReadBit(c.ModelCaps(), MB::RamDiskOffered)) return PutSizes(c, record, {}, "GetRamList");
  const uint16_t reserve = modelrec::Value(c.ModelCaps(), modelrec::Model::RamDiskReserve);
  std::vector<uint16_t> largest;
  if (reserve == kReserveFromTable) {
    const std::vector<uint16_t>& ram = c.Model().RamSizes();
    if (ram.empty()) return c.Fail("GetRamList", err::kNoModelRecord);
    // A memory size the RAM table has no entry for allows no RAM disk.
    for (size_t i = 0; i < sizes.size(); ++i) largest.push_back(i < ram.size() ? ram[i] : 0);
  } else {
    const int minus = reserve ? reserve : kDefaultReserve;
    for (const uint16_t size : sizes) largest.push_back(static_cast<uint16_t>(size > minus ? size - minus : 0));
  }
  return PutSizes(c, record, largest, "GetRamList");
}

constexpr DataOperation kOperations[] = {
    {id::kMemory, SetMemory, GetMemory},
    {id::kRam, SetRam, GetRam},
    {id::kDeviceCount, Refused, GetDeviceCount},
    {id::kDeviceInfo, Refused, GetDeviceInfo},
    {id::kDeviceInfoTable, Refused, GetDeviceInfoTable},
    {id::kDeviceEnableList, SetDeviceEnableList, GetDeviceEnableList},
    {id::kDeviceCheckbox, SetDeviceCheckboxID, GetDeviceCheckboxID},
    {id::kDeviceUiStatus, nullptr, GetDeviceIDUIStatus},
    {id::kMemoryList, nullptr, GetMemoryList},
    {id::kRamList, nullptr, GetRamList},
};

}  // namespace deviceops

std::span<const DataOperation> DeviceOperations() { return deviceops::kOperations; }

}  // namespace settingsapi
