// Application profile bindings: the binding list of the printer data, the match against the
// running process, the profile's DEVMODE snapshot laid over a fresh default, and the output
// bin a snapshot stores as 1000 plus the bin value.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "fsmain/SettingsModelPaper.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace devmode;

namespace {

// ProfileAppBinding: one entry of "QvProfileAppData".
namespace binding = profilebinding;

// Fields of the settings record (1, 0) that a bound snapshot touches.
namespace bound {
constexpr auto Flags = SETTINGS_FIELD(SettingFlags);
constexpr auto PrintSizeItem = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto OutputBinItem = SETTINGS_FIELD(OutputBin);
constexpr auto Staple = SETTINGS_FIELD(Staple);
constexpr auto Punch = SETTINGS_FIELD(Punch);
constexpr auto ProfileName = kSettingsBoundProfileName;
}  // namespace bound

constexpr uint16_t kStoredBinBase = 1000;

// Whether the record holds the whole field.
template <class T>
bool Holds(const DevmodePrivateRecord* record, TypedField<T> field) {
  return record && record->dwLength >= field.end();
}

}  // namespace

DevmodePrivateRecord* CPrinterData::FindRecordById(DEVMODEW* devmode, uint16_t id) {
  return LookupDevModeRecordById(devmode, id);
}

void CPrinterData::CopyRecordsById(DEVMODEW* target, DEVMODEW* source) {
  const PrivatePart part = PrivatePartOfW(target);
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);) {
    const uint32_t length = record->dwLength;
    if (DevmodePrivateRecord* from = FindRecordById(source, record->wId)) {
      std::memcpy(record, from, std::min(length, from->dwLength));
      record->dwLength = length;
    }
    offset += length;
  }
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
  const uint32_t entries = std::min<uint32_t>(count, stored / binding::kSize);
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[stored]());
  if (!list) return false;
  uint32_t got = stored;
  if (!GetPrinterDataValue("QvProfileAppData", list.get(), &got)) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* entry = list.get() + i * binding::kSize;
    char file[33] = {};
    std::memcpy(file, FieldBytes(entry, binding::AppFile), sizeof(decltype(binding::AppFile)::type));
    for (char* c = file; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (!std::strstr(processPath, file)) continue;
    m_nBoundProfileNumber = ReadField(entry, binding::Number);
    std::memcpy(m_szBoundProfileName, FieldBytes(entry, binding::ProfileName), sizeof m_szBoundProfileName);
    m_szBoundProfileName[sizeof m_szBoundProfileName - 1] = 0;
    if (SetupData* setup = GetSetupData()) {
      uint32_t flags = FieldAt<uint32_t>(setup, SetupField::UiFlags) & ~SetupUiFlag::ProfileBound;
      if (ReadField(entry, binding::Flags) & 1) flags |= SetupUiFlag::ProfileBound;
      SetFieldAt<uint32_t>(setup, SetupField::UiFlags, flags);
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

  // A shorter snapshot record leaves the rest of the default's record as it was.
  CopyRecordsById(work, snapshot);

  SetupData* setup = GetSetupData();
  if (setup && setup->bytes[SetupField::PdlId] == PdlLanguage::Pdf) {
    if (DevmodePrivateRecord* r = FindRecordById(work, proepiblock::kId); Holds(r, proepiblock::On))
      WriteField(r, proepiblock::On, 0);
    if (DevmodePrivateRecord* r = FindRecordById(work, securityselection::kId); Holds(r, securityselection::On))
      WriteField(r, securityselection::On, 0);
    if (DevmodePrivateRecord* r = FindRecordById(work, securityblock::kId); Holds(r, securityblock::On))
      WriteField(r, securityblock::On, 0);
  }
  if (DevmodePrivateRecord* settings = FindRecordById(work, kDriverSettingsId)) {
    if (Holds(settings, bound::ProfileName)) {
      std::memset(FieldBytes(settings, bound::ProfileName), 0, sizeof(decltype(bound::ProfileName)::type));
      std::memcpy(FieldBytes(settings, bound::ProfileName), m_szBoundProfileName, std::strlen(m_szBoundProfileName));
    }
    if (Holds(settings, bound::PrintSizeItem)) {
      const uint16_t item = ReadField(settings, bound::PrintSizeItem);
      if (item > 999) settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(item - 1000));
    }
  }
  namespace wm = watermarkblock;
  if (DevmodePrivateRecord* watermark = FindRecordById(work, wm::kId); Holds(watermark, wm::EntryIndex)) {
    const uint32_t value = static_cast<uint32_t>(ReadField(watermark, wm::EntryIndex));
    if (ReadField(watermark, PrivateHead::Version) < 307 && value < 4)
      WriteField(watermark, wm::EntryIndex, static_cast<int32_t>(3 - value));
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
  const int count = CountCapabilities(modelrec::kCatOutputBin);
  if (count <= 0) return;
  std::vector<OutputBinEntry> table;
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i));
    if (!record) return;
    table.push_back({record, false});
  }
  m_outputBins = std::move(table);
}

ModelCapabilityRecord* CPrinterData::FindBinSetRecord() {
  SetupData* setup = GetSetupData();
  if (setup) {
    const uint32_t key = FieldAt<uint32_t>(setup, SetupField::InstalledOptions);
    const int count = CountCapabilities(modelrec::kCatOptionState);
    for (int i = 0; i < count; ++i) {
      ModelCapabilityRecord* record = FindCapability(modelrec::kCatOptionState, static_cast<uint16_t>(i));
      if (record && record->dwLength >= modelrec::OptionState::Key.end() && ReadField(record, modelrec::OptionState::Key) == key)
        return record;
    }
  }
  return FindCapability(modelrec::kCatOptionState, 0);
}

void CPrinterData::MarkInstalledOutputBins() {
  m_pBinSetRecord = FindBinSetRecord();
  if (!m_pBinSetRecord || m_pBinSetRecord->dwLength < modelrec::OptionState::OutputBins.end()) return;
  uint32_t bits = ReadField(m_pBinSetRecord, modelrec::OptionState::OutputBins);
  for (size_t i = 0; bits && i < m_outputBins.size(); ++i, bits >>= 1)
    if (bits & 1) m_outputBins[i].installed = true;
}

int CPrinterData::FindInstalledOutputBin(uint16_t binValue) {
  for (size_t i = 0; i < m_outputBins.size(); ++i) {
    const ModelCapabilityRecord* record = m_outputBins[i].record;
    if (m_outputBins[i].installed && record->dwLength >= modelrec::OutputBin::Value.end() &&
        ReadField(record, modelrec::OutputBin::Value) == binValue)
      return static_cast<int>(i);
  }
  return -1;
}

void CPrinterData::RestoreOutputBin(DEVMODEW* devmode) {
  DevmodePrivateRecord* settings = FindRecordById(devmode, kDriverSettingsId);
  if (!Holds(settings, bound::Punch)) return;
  const uint16_t stored = ReadField(settings, bound::OutputBinItem);
  if (stored < kStoredBinBase) return;
  BuildOutputBinTable();
  MarkInstalledOutputBins();
  const uint16_t value = static_cast<uint16_t>(stored - kStoredBinBase);
  WriteField(settings, bound::OutputBinItem, value);
  const int count = CountCapabilities(modelrec::kCatOutputBin);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i));
    if (!record || record->dwLength < modelrec::OutputBin::Value.end() || ReadField(record, modelrec::OutputBin::Value) != value)
      continue;
    WriteField(settings, bound::OutputBinItem, static_cast<uint16_t>(i));
    const int installed = FindInstalledOutputBin(value);
    if (installed > 0) WriteField(settings, bound::OutputBinItem, static_cast<uint16_t>(installed));
    return;
  }
  WriteField(settings, bound::OutputBinItem, 0);
  WriteField(settings, bound::Flags, ReadField(settings, bound::Flags) & ~((1u << 3) | (1u << 10)));
  WriteField(settings, bound::Staple, static_cast<uint16_t>(ReadField(settings, bound::Staple) & ~(1u << 9)));
  WriteField(settings, bound::Punch, static_cast<uint16_t>(ReadField(settings, bound::Punch) & ~(1u << 15)));
}
