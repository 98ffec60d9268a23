// CPrinterCommonData: the cached item lists, the counts, the install flags and the record
// lookups. The part masks are in PrinterCommonDataMasks.cpp.
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterCommonData.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonDataFields.h"
#include "printerdata/PrinterValuesLayout.h"

using namespace commondata;

namespace {

constexpr uint16_t kPaperA3 = 8;
constexpr uint16_t kPaperB4 = 12;
constexpr uint16_t kPaperNeverOffered = 266;

template <class T>
T* NewItems(int count) {
  return new (std::nothrow) T[static_cast<size_t>(count)]();
}

template <class T>
void CopyRecord(const ModelCapabilityRecord* record, T* copy) {
  std::memset(copy->bytes, 0, sizeof copy->bytes);
  std::memcpy(copy->bytes, record, std::min<size_t>(record->dwLength, sizeof copy->bytes));
}

}  // namespace

CPrinterCommonData::CPrinterCommonData() = default;

CPrinterCommonData::CPrinterCommonData(CApiPrinterData* printerData) { Attach(printerData); }

CPrinterCommonData::~CPrinterCommonData() = default;

void CPrinterCommonData::Reset() {
  Clear();
  m_pPrinterData = nullptr;
  m_pModelRecord = nullptr;
  m_nInputBins = m_nPaperSizes = m_nMediaTypes = m_nOptions = m_nOutputBins = m_nFinishers = m_nPaperExtras = 0;
}

void CPrinterCommonData::Attach(CApiPrinterData* printerData) {
  m_pPrinterData = printerData;
  m_pModelRecord = printerData ? printerData->GetModelInfo() : nullptr;
}

void CPrinterCommonData::Clear() {
  m_inputBins.Free();
  m_pBinReassign.reset();
  m_paperSizes.Free();
  m_mediaTypes.Free();
  m_options.Free();
  m_outputBins.Free();
  m_finishers.Free();
  m_paperExtras.Free();
}

int CPrinterCommonData::CountInputBins() {
  return m_nInputBins = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatInputBin) : 0;
}

int CPrinterCommonData::CountPaperSizes() {
  return m_nPaperSizes = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatPaper) : 0;
}

int CPrinterCommonData::CountMediaTypes() {
  if (!m_pPrinterData) return m_nMediaTypes = 0;
  int count = m_pPrinterData->CountCapabilities(kCatMediaType);
  const SetupData* setup = m_pPrinterData->GetSetupData();
  if (setup && (ReadField(setup, SetupField::UiFlags) & SetupUiFlag::FewerMediaTypes)) count = std::max(count - 8, 0);
  return m_nMediaTypes = count;
}

int CPrinterCommonData::CountOptions() {
  return m_nOptions = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatOption) : 0;
}

int CPrinterCommonData::CountOutputBins() {
  return m_nOutputBins = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatOutputBin) : 0;
}

int CPrinterCommonData::CountFinishers() {
  return m_nFinishers = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatFinisher) : 0;
}

int CPrinterCommonData::CountPaperExtras() {
  return m_nPaperExtras = m_pPrinterData ? m_pPrinterData->CountCapabilities(kCatPaperExtra) : 0;
}

bool CPrinterCommonData::BuildInstallList(uint16_t category, int count, OwnedList<InstallItem>* list) {
  if (count <= 0) return false;
  std::unique_ptr<InstallItem[]> items(NewItems<InstallItem>(count));
  if (!items) return false;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(category, static_cast<uint16_t>(i));
    if (!record) return false;
    items[i] = {record, 0};
  }
  list->items = std::move(items);
  list->length = count;
  return true;
}

bool CPrinterCommonData::GetInputBins(InstallItem** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_inputBins.items && !BuildInstallList(kCatInputBin, CountInputBins(), &m_inputBins)) return false;
  *list = m_inputBins.items.get();
  *count = m_inputBins.length;
  return true;
}

bool CPrinterCommonData::GetOutputBins(InstallItem** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_outputBins.items && !BuildInstallList(kCatOutputBin, CountOutputBins(), &m_outputBins)) return false;
  *list = m_outputBins.items.get();
  *count = m_outputBins.length;
  return true;
}

bool CPrinterCommonData::FillPaperSizes(InstallItem* items, int count) {
  const DriverSettingsRecord* settings = m_pPrinterData->GetDriverSettings();
  const bool largePaperBarred = (settings && (ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PaperForced)) ||
                                (m_pModelRecord && !(ModelField(modelrec::Model::FlagsB) & modelrec::ModelBit::LargePapers));
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(kCatPaper, static_cast<uint16_t>(i));
    if (!record) return false;
    const uint16_t code = modelrec::Value(record, modelrec::Paper::Code);
    bool offered = code != kPaperNeverOffered;
    if (code == kPaperA3 || code == kPaperB4) offered = !largePaperBarred;
    items[i] = {record, static_cast<uint8_t>(offered ? 1 : 0)};
  }
  return true;
}

bool CPrinterCommonData::GetPaperSizes(InstallItem** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_paperSizes.items) {
    const int n = CountPaperSizes();
    if (n <= 0) return false;
    std::unique_ptr<InstallItem[]> items(NewItems<InstallItem>(n));
    if (!items || !FillPaperSizes(items.get(), n)) return false;
    m_paperSizes.items = std::move(items);
    m_paperSizes.length = n;
  }
  *list = m_paperSizes.items.get();
  *count = m_paperSizes.length;
  return true;
}

bool CPrinterCommonData::GetMediaTypes(MediaTypeCopy** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData || !m_pModelRecord) return false;
  if (!(ModelField(modelrec::Model::FlagsA) & modelrec::ModelBit::MediaTypesOffered)) return true;
  const int n = CountMediaTypes();
  // The kept list is compared by the length it was built with, so that a count that grew
  // (the setup data's flag cleared) never hands out a list shorter than its count.
  if (!m_mediaTypes.items || n != m_mediaTypes.length) {
    m_mediaTypes.Free();
    if (n <= 0) return false;
    std::unique_ptr<MediaTypeCopy[]> items(NewItems<MediaTypeCopy>(n));
    if (!items) return false;
    for (int i = 0; i < n; ++i) {
      const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(kCatMediaType, static_cast<uint16_t>(i));
      if (!record) return false;
      CopyRecord(record, &items[i]);
    }
    m_mediaTypes.items = std::move(items);
    m_mediaTypes.length = n;
  }
  *list = m_mediaTypes.items.get();
  *count = m_mediaTypes.length;
  return true;
}

void CPrinterCommonData::GetOptionRecords(OptionItem* items, int count, uint32_t bits) {
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(kCatOption, static_cast<uint16_t>(i));
    if (!record) continue;
    items[i].record = record;
    items[i].installed = static_cast<uint8_t>(bits & 1);
    bits >>= 1;
  }
}

bool CPrinterCommonData::GetInstalledOptionItems(OptionItem** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_options.items) {
    const int n = CountOptions();
    if (n <= 0) return false;
    m_options.items.reset(NewItems<OptionItem>(n));
    if (!m_options.items) return false;
    m_options.length = n;
  }
  const SetupData* setup = m_pPrinterData->GetSetupData();
  GetOptionRecords(m_options.items.get(), m_options.length,
                   setup ? ReadField(setup, SetupField::InstalledOptions) : 0);
  *list = m_options.items.get();
  *count = m_options.length;
  return true;
}

bool CPrinterCommonData::FillFinishers(FinisherCopy* items, int count) {
  const SetupData* setup = m_pPrinterData->GetSetupData();
  const bool override = m_pModelRecord && setup && (ModelField(modelrec::Model::FlagsC) & modelrec::ModelBit::FinisherOverride);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(kCatFinisher, static_cast<uint16_t>(i));
    if (!record) return false;
    CopyRecord(record, &items[i]);
    if (override && ReadField(items[i].bytes, modelrec::Finisher::Code) != 0)
      WriteField(items[i].bytes, modelrec::Finisher::Code, static_cast<uint16_t>(ReadField(setup, SetupField::FinisherOverride)));
  }
  return true;
}

bool CPrinterCommonData::GetFinishers(FinisherCopy** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_finishers.items) {
    const int n = CountFinishers();
    if (n <= 0) return false;
    std::unique_ptr<FinisherCopy[]> items(NewItems<FinisherCopy>(n));
    if (!items || !FillFinishers(items.get(), n)) return false;
    m_finishers.items = std::move(items);
    m_finishers.length = n;
  }
  *list = m_finishers.items.get();
  *count = m_finishers.length;
  return true;
}

bool CPrinterCommonData::GetPaperSizeExtras(const ModelCapabilityRecord*** list, int* count) {
  if (!list || !count) return false;
  *list = nullptr;
  *count = 0;
  if (!m_pPrinterData) return false;
  if (!m_paperExtras.items) {
    const int n = CountPaperExtras();
    if (n <= 0) return false;
    std::unique_ptr<const ModelCapabilityRecord*[]> items(NewItems<const ModelCapabilityRecord*>(n));
    if (!items) return false;
    for (int i = 0; i < n; ++i) {
      items[i] = m_pPrinterData->FindCapability(kCatPaperExtra, static_cast<uint16_t>(i));
      if (!items[i]) return false;
    }
    m_paperExtras.items = std::move(items);
    m_paperExtras.length = n;
  }
  *list = m_paperExtras.items.get();
  *count = m_paperExtras.length;
  return true;
}

const ModelCapabilityRecord* CPrinterCommonData::FindOptionState(uint32_t key) {
  if (!m_pPrinterData) return nullptr;
  const int count = m_pPrinterData->CountCapabilities(kCatOptionState);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(kCatOptionState, static_cast<uint16_t>(i));
    if (!record) break;
    if (record->dwLength >= modelrec::OptionState::Key.end() && modelrec::Value(record, modelrec::OptionState::Key) == key) return record;
  }
  return m_pPrinterData->FindCapability(kCatOptionState, 0);
}

const ModelCapabilityRecord* CPrinterCommonData::FindCurrentOptionState() {
  if (!m_pPrinterData) return nullptr;
  const SetupData* setup = m_pPrinterData->GetSetupData();
  return setup ? FindOptionState(ReadField(setup, SetupField::InstalledOptions)) : nullptr;
}

const ModelCapabilityRecord* CPrinterCommonData::FindDefaultResolution(uint16_t pdl) {
  if (!m_pPrinterData) return nullptr;
  const int count = m_pPrinterData->CountCapabilities(kCatDefaultResolution);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record =
        m_pPrinterData->FindCapability(kCatDefaultResolution, static_cast<uint16_t>(i));
    if (!record) break;
    if (record->dwLength >= modelrec::DefaultResolution::PdlId.end() && modelrec::Value(record, modelrec::DefaultResolution::PdlId) == pdl)
      return record;
  }
  return m_pPrinterData->FindCapability(kCatDefaultResolution, 0);
}

bool CPrinterCommonData::HasOutputBin() {
  return m_pPrinterData && m_pPrinterData->FindCapability(kCatOutputBin, 0);
}

bool CPrinterCommonData::SetInstallFlags(InstallItem* items, int count, uint32_t key, TypedField<uint32_t> mask) {
  if (!items || count <= 0) return false;
  uint32_t installed = modelrec::Value(FindOptionState(key), mask);
  for (int i = 0; i < count; ++i) items[i].flag = 0;
  for (int i = 0; i < count && installed; ++i, installed >>= 1) items[i].flag = static_cast<uint8_t>(installed & 1);
  return true;
}

bool CPrinterCommonData::SetMediaSourceInstallFlag(InstallItem* items, int count, uint32_t key) {
  try {
    return SetInstallFlags(items, count, key, modelrec::OptionState::InputBins);
  } catch (...) {
    debugmsg::CurrentException("CPrinterCommonData::SetMediaSourceInstallFlag");
    return false;
  }
}

bool CPrinterCommonData::SetOutputBinInstallFlags(InstallItem* items, int count, uint32_t key) {
  return SetInstallFlags(items, count, key, modelrec::OptionState::OutputBins);
}

bool CPrinterCommonData::GetBinReassignTable(const uint32_t** table) {
  if (!table || !m_pPrinterData) return false;
  const SetupData* setup = m_pPrinterData->GetSetupData();
  if (!setup || !(ReadField(setup, SetupField::Flags) & SetupFlag::BinReassignment) || m_pBinReassign) {
    *table = m_pBinReassign.get();
    return true;
  }
  uint32_t size = 0;
  m_pPrinterData->GetPrinterDataValue("BinReassign", nullptr, &size);
  if (!size) return false;
  const int bins = CountInputBins();
  static_assert(sizeof(uint32_t) == binreassign::kEntrySize);
  if (bins <= 0 || size != binreassign::kEntrySize * static_cast<uint32_t>(bins)) return false;
  std::unique_ptr<uint32_t[]> entries(NewItems<uint32_t>(bins));
  uint32_t got = size;
  if (!entries || !m_pPrinterData->GetPrinterDataValue("BinReassign", entries.get(), &got) || got != size)
    return false;
  m_pBinReassign = std::move(entries);
  *table = m_pBinReassign.get();
  return true;
}
