// Application profile bindings: the binding list of the printer data, the match against the
// running process, the profile's DEVMODE snapshot laid over a fresh default, and the output
// bin a snapshot stores as 1000 plus the bin value.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"

using namespace devmode;

namespace {

// ProfileAppBinding: one entry of "QvProfileAppData".
namespace binding {
constexpr uint32_t Size = 616;
constexpr size_t ProfileName = 0;  // char[32]
constexpr size_t AppFile = 576;    // char[32]
constexpr size_t Number = 608;     // u32
constexpr size_t Flags = 612;      // u32, bit 0 handed to the setup data
}  // namespace binding

// Fields of the settings record (1, 0) that a bound snapshot touches.
namespace bound {
constexpr size_t Flags = 16;          // u32
constexpr size_t PrintSizeItem = 376;  // u16
constexpr size_t OutputBinItem = 404;  // u16
constexpr size_t Staple = 430;         // u16
constexpr size_t Punch = 432;          // u16
constexpr size_t ProfileName = 906;    // char[32]
}  // namespace bound

constexpr uint32_t kBoundProfileBit = 1u << 12;
constexpr uint16_t kStoredBinBase = 1000;
constexpr uint8_t kPdlPdf = 7;

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

// Whether the record holds `width` bytes at offset.
bool Holds(const DevmodePrivateRecord* record, size_t offset, size_t width) {
  return record && record->dwLength >= offset + width;
}

}  // namespace

DevmodePrivateRecord* CPrinterData::FindRecordById(DEVMODEW* devmode, uint16_t id) {
  return LookupDevModeRecordById(devmode, id);
}

bool CPrinterData::FindAppBinding(const char* processPath) {
  if (!processPath) return false;
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!GetPrinterDataValue("QvProfileAppCount", &count, &size) || size != sizeof count || count == 0) return false;
  uint32_t stored = 0;
  GetPrinterDataValue("QvProfileAppData", nullptr, &stored);
  if (stored == 0) return false;
  // Only the entries the value really holds are looked at, however large the count.
  const uint32_t entries = std::min<uint32_t>(count, stored / binding::Size);
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[stored]());
  if (!list) return false;
  uint32_t got = stored;
  if (!GetPrinterDataValue("QvProfileAppData", list.get(), &got)) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* entry = list.get() + i * binding::Size;
    char file[33] = {};
    std::memcpy(file, entry + binding::AppFile, 32);
    for (char* c = file; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (!std::strstr(processPath, file)) continue;
    m_nBoundProfileNumber = FieldAt<uint32_t>(entry, binding::Number);
    std::memcpy(m_szBoundProfileName, entry + binding::ProfileName, sizeof m_szBoundProfileName);
    m_szBoundProfileName[sizeof m_szBoundProfileName - 1] = 0;
    if (SetupData* setup = GetSetupData()) {
      uint32_t flags = FieldAt<uint32_t>(setup, SetupOffset::UiFlags) & ~kBoundProfileBit;
      if (FieldAt<uint32_t>(entry, binding::Flags) & 1) flags |= kBoundProfileBit;
      SetFieldAt<uint32_t>(setup, SetupOffset::UiFlags, flags);
    }
    return true;
  }
  return false;
}

bool CPrinterData::LoadBoundSnapshot(const char* valueName) {
  uint32_t size = 0;
  GetPrinterDataValue(valueName, nullptr, &size);
  if (size == 0) return false;
  const uint32_t bytes = std::max(size, kTotalSize);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
  if (!buffer) return false;
  uint32_t got = size;
  if (!GetPrinterDataValue(valueName, buffer.get(), &got)) return false;
  auto* snapshot = reinterpret_cast<DEVMODEW*>(buffer.get());
  // The snapshot is read only within the bytes the value supplied.
  got = std::min(got, size);
  if (got < kLeastPublicSize || snapshot->dmSize < kLeastPublicSize || snapshot->dmSize > got) return false;
  snapshot->dmDriverExtra = static_cast<WORD>(std::min<uint32_t>(snapshot->dmDriverExtra, got - snapshot->dmSize));
  if (!AllocDevMode(static_cast<int>(bytes))) return false;
  if (snapshot->dmDriverExtra != kPrivateSize) ApplyTrueTypeRules(snapshot, TrueTypeRules::kInput);
  const uint32_t snapshotSize = snapshot->dmSize + snapshot->dmDriverExtra;
  if (BlendSnapshot(snapshot, bytes) && m_pDevMode &&
      static_cast<uint32_t>(m_pDevMode->dmSize) + m_pDevMode->dmDriverExtra <= m_nDevModeBytes) {
    std::memcpy(m_pDevMode, snapshot, m_pDevMode->dmSize + m_pDevMode->dmDriverExtra);
  } else {
    // Nothing to blend with: the snapshot is taken as it is.
    if (!AllocDevMode(static_cast<int>(std::max<uint32_t>(snapshotSize, sizeof(DEVMODEW))))) return false;
    std::memcpy(m_pDevMode, snapshot, snapshotSize);
  }
  m_pDriverSettings = nullptr;
  MarkModifiedAndRefreshModules();
  return m_pDevMode != nullptr;
}

bool CPrinterData::BlendSnapshot(DEVMODEW* snapshot, uint32_t snapshotBytes) {
  DEVMODEW* fresh = CreateDefaultDevMode();
  if (!fresh) return false;
  const uint32_t size = std::min<uint32_t>(fresh->dmSize + fresh->dmDriverExtra, m_nDevModeBytes);
  if (size > snapshotBytes || fresh->dmSize > size) return false;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) return false;
  std::memcpy(buffer.get(), fresh, size);
  auto* work = reinterpret_cast<DEVMODEW*>(buffer.get());
  const WORD publicSize = work->dmSize;
  const WORD privateSize = static_cast<WORD>(size - publicSize);
  // The snapshot's public part, as far as the default's reaches; the layout stays the default's.
  std::memcpy(work, snapshot, std::min(snapshot->dmSize, publicSize));
  work->dmSize = publicSize;
  work->dmDriverExtra = privateSize;

  const PrivatePart part = PrivatePartOfW(work);
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);) {
    const uint32_t length = record->dwLength;
    if (DevmodePrivateRecord* from = FindRecordById(snapshot, record->wId)) {
      // A shorter snapshot record leaves the rest of the default's record as it was.
      std::memcpy(record, from, std::min(length, from->dwLength));
      record->dwLength = length;
    }
    offset += length;
  }

  SetupData* setup = GetSetupData();
  if (setup && setup->bytes[SetupOffset::PdlId] == kPdlPdf) {
    if (DevmodePrivateRecord* r = FindRecordById(work, 10000); Holds(r, 16, 4)) SetFieldAt<uint32_t>(r, 16, 0);
    if (DevmodePrivateRecord* r = FindRecordById(work, 60000); Holds(r, 20, 4)) SetFieldAt<uint32_t>(r, 20, 0);
    if (DevmodePrivateRecord* r = FindRecordById(work, 60003); Holds(r, 20, 4)) SetFieldAt<uint32_t>(r, 20, 0);
  }
  if (DevmodePrivateRecord* settings = FindRecordById(work, 1)) {
    if (Holds(settings, bound::ProfileName, 32)) {
      std::memset(Bytes(settings) + bound::ProfileName, 0, 32);
      std::memcpy(Bytes(settings) + bound::ProfileName, m_szBoundProfileName, std::strlen(m_szBoundProfileName));
    }
    if (Holds(settings, bound::PrintSizeItem, 2)) {
      const uint16_t item = FieldAt<uint16_t>(settings, bound::PrintSizeItem);
      if (item > 999) SetFieldAt<uint16_t>(settings, bound::PrintSizeItem, static_cast<uint16_t>(item - 1000));
    }
  }
  if (DevmodePrivateRecord* watermark = FindRecordById(work, 20000); Holds(watermark, 152, 4)) {
    const uint32_t value = FieldAt<uint32_t>(watermark, 152);
    if (FieldAt<uint16_t>(watermark, 8) < 307 && value < 4) SetFieldAt<uint32_t>(watermark, 152, 3 - value);
  }
  std::memcpy(snapshot, work, size);
  return true;
}

void CPrinterData::FreeOutputBinTable() {
  m_outputBins.clear();
  m_outputBins.shrink_to_fit();
}

void CPrinterData::BuildOutputBinTable() {
  FreeOutputBinTable();
  const int count = CountCapabilities(6);
  if (count <= 0) return;
  std::vector<OutputBinEntry> table;
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = FindCapability(6, static_cast<uint16_t>(i));
    if (!record) return;
    table.push_back({record, false});
  }
  m_outputBins = std::move(table);
}

ModelCapabilityRecord* CPrinterData::FindBinSetRecord() {
  SetupData* setup = GetSetupData();
  if (setup) {
    const uint32_t key = FieldAt<uint32_t>(setup, SetupOffset::InstalledOptions);
    const int count = CountCapabilities(8);
    for (int i = 0; i < count; ++i) {
      ModelCapabilityRecord* record = FindCapability(8, static_cast<uint16_t>(i));
      if (record && record->dwLength >= 16 && FieldAt<uint32_t>(record, 12) == key) return record;
    }
  }
  return FindCapability(8, 0);
}

void CPrinterData::MarkInstalledOutputBins() {
  m_pBinSetRecord = FindBinSetRecord();
  if (!m_pBinSetRecord || m_pBinSetRecord->dwLength < 24) return;
  uint32_t bits = FieldAt<uint32_t>(m_pBinSetRecord, 20);
  for (size_t i = 0; bits && i < m_outputBins.size(); ++i, bits >>= 1)
    if (bits & 1) m_outputBins[i].installed = true;
}

int CPrinterData::FindInstalledOutputBin(uint16_t binValue) {
  for (size_t i = 0; i < m_outputBins.size(); ++i) {
    const ModelCapabilityRecord* record = m_outputBins[i].record;
    if (m_outputBins[i].installed && record->dwLength >= 16 && FieldAt<uint16_t>(record, 14) == binValue)
      return static_cast<int>(i);
  }
  return -1;
}

void CPrinterData::RestoreOutputBin(DEVMODEW* devmode) {
  DevmodePrivateRecord* settings = FindRecordById(devmode, 1);
  if (!Holds(settings, bound::Punch, 2)) return;
  const uint16_t stored = FieldAt<uint16_t>(settings, bound::OutputBinItem);
  if (stored < kStoredBinBase) return;
  BuildOutputBinTable();
  MarkInstalledOutputBins();
  const uint16_t value = static_cast<uint16_t>(stored - kStoredBinBase);
  SetFieldAt<uint16_t>(settings, bound::OutputBinItem, value);
  const int count = CountCapabilities(6);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = FindCapability(6, static_cast<uint16_t>(i));
    if (!record || record->dwLength < 16 || FieldAt<uint16_t>(record, 14) != value) continue;
    SetFieldAt<uint16_t>(settings, bound::OutputBinItem, static_cast<uint16_t>(i));
    const int installed = FindInstalledOutputBin(value);
    if (installed > 0) SetFieldAt<uint16_t>(settings, bound::OutputBinItem, static_cast<uint16_t>(installed));
    return;
  }
  SetFieldAt<uint16_t>(settings, bound::OutputBinItem, 0);
  SetFieldAt<uint32_t>(settings, bound::Flags, FieldAt<uint32_t>(settings, bound::Flags) & ~((1u << 3) | (1u << 10)));
  SetFieldAt<uint16_t>(settings, bound::Staple, static_cast<uint16_t>(FieldAt<uint16_t>(settings, bound::Staple) & ~(1u << 9)));
  SetFieldAt<uint16_t>(settings, bound::Punch, static_cast<uint16_t>(FieldAt<uint16_t>(settings, bound::Punch) & ~(1u << 15)));
}
