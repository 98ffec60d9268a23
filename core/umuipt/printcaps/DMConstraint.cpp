// The checker's object, its record lookups, the loaders of the record copies and the lists,
// and the printer values it reads.
#include "printcaps/DMConstraint.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ConstraintRecords.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/HostProcess.h"
#include "printerdata/PrivateRecordChain.h"

using namespace constraint;

namespace {

template <size_t N>
std::array<uint8_t, N> CopyOf(const ModelCapabilityRecord* record) {
  std::array<uint8_t, N> copy{};
  std::memcpy(copy.data(), record, std::min<size_t>(N, record->dwLength));
  return copy;
}

constexpr char kIdtPasswordValue[] = "IDTPassword";

}  // namespace

bool IsDocumentSizeKeepingHost(const WCHAR* hostPath) {
  if (!hostPath) return false;
  size_t length = 0;
  while (length < MAX_PATH && hostPath[length]) ++length;
  return (hostprocess::NamedIn(std::u16string_view(hostPath, length)) & hostprocess::kPhotoPrinting) != 0;
}

CDMConstraint::CDMConstraint(CApiPrinterData* printerData) : printerData_(printerData) {}

CDMConstraint::~CDMConstraint() = default;

DevmodePrivateRecord* CDMConstraint::FindDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  if (!devmode) return nullptr;
  return FindPrivateRecord(PrivatePartOfW(devmode), id, subId).record;
}

bool CDMConstraint::HasDevModeRecord(const DEVMODEW* devmode) {
  return devmode && FindSettingsRecord(PrivatePartOfW(devmode)) != nullptr;
}

DriverSettingsRecord* CDMConstraint::Settings(const DEVMODEW* devmode) const {
  return devmode ? FindSettingsRecord(PrivatePartOfW(devmode)) : nullptr;
}

uint16_t CDMConstraint::PaperCount() {
  if (paperCount_ == 0 && printerData_)
    paperCount_ = static_cast<uint16_t>(std::max(0, printerData_->CountCapabilities(modelrec::kCatPaper)));
  return paperCount_;
}

CPrinterCommonData* CDMConstraint::GetCommonData() {
  if (!common_ && printerData_) common_ = std::make_unique<CPrinterCommonData>(printerData_);
  return common_.get();
}

bool CDMConstraint::LoadPaperRecord(const DEVMODEW* devmode) {
  paper_.reset();
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || !printerData_ || !printerData_->GetModelInfo()) return false;
  if (PaperCount() == 0) return false;
  const ModelCapabilityRecord* record =
      printerData_->FindCapability(modelrec::kCatPaper, ReadField(s, SETTINGS_FIELD(PrintSizeIndex)));
  if (!record) return false;
  paper_ = CopyOf<modelrec::Paper::kSize>(record);
  return true;
}

bool CDMConstraint::LoadInputBinRecord(const DEVMODEW* devmode) {
  inputBin_.reset();
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || !printerData_ || !printerData_->GetModelInfo()) return false;
  const ModelCapabilityRecord* record =
      printerData_->FindCapability(modelrec::kCatInputBin, ReadField(s, SETTINGS_FIELD(InputBinIndex)));
  if (!record) return false;
  inputBin_ = CopyOf<modelrec::InputBin::kSize>(record);
  return true;
}

bool CDMConstraint::LoadMediaRecord(const DEVMODEW* devmode) {
  media_.reset();
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || !printerData_ || !printerData_->GetModelInfo()) return false;
  const ModelCapabilityRecord* record =
      printerData_->FindCapability(modelrec::kCatMediaType, ReadField(s, SETTINGS_FIELD(MediaTypeIndex)));
  if (!record) return false;
  media_ = CopyOf<modelrec::MediaType::kSize>(record);
  return true;
}

bool CDMConstraint::LoadOutputBinRecord(DEVMODEW* devmode) {
  outputBin_.reset();
  DriverSettingsRecord* s = Settings(devmode);
  if (!s || !printerData_ || !printerData_->GetModelInfo()) return false;
  const SetupData* setup = printerData_->GetSetupData();
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  // A bin the installed bin set lacks falls back to automatic; without any bin-set record
  // the bin is taken as it is.
  if (CPrinterCommonData* common = GetCommonData()) {
    if (const ModelCapabilityRecord* set = common->FindOptionState(installed)) {
      const uint32_t mask = modelrec::Value(set, modelrec::OptionState::OutputBins);
      const uint16_t bin = ReadField(s, SETTINGS_FIELD(OutputBin));
      if (((mask >> (bin % 32)) & 1u) == 0) WriteField(s, SETTINGS_FIELD(OutputBin), 0);
    }
  }
  const ModelCapabilityRecord* record =
      printerData_->FindCapability(modelrec::kCatOutputBin, ReadField(s, SETTINGS_FIELD(OutputBin)));
  if (!record) return false;
  outputBin_ = CopyOf<modelrec::OutputBin::kSize>(record);
  return true;
}

bool CDMConstraint::LoadFinisherRecord(DEVMODEW* devmode) {
  finisher_.reset();
  if (!Settings(devmode) || !printerData_ || !printerData_->GetModelInfo()) return false;
  if (!outputBin_ && !LoadOutputBinRecord(devmode)) return false;
  const ModelCapabilityRecord* record = printerData_->FindCapability(
      modelrec::kCatFinisher, CopyValue(outputBin_->data(), modelrec::OutputBin::Finisher));
  if (!record) return false;
  finisher_ = CopyOf<modelrec::Finisher::kSize>(record);
  return true;
}

bool CDMConstraint::LoadOutputBinList() {
  if (outputBins_) return true;
  CPrinterCommonData* common = GetCommonData();
  if (!common) return false;
  InstallItem* list = nullptr;
  int count = 0;
  if (!common->GetOutputBins(&list, &count)) return false;
  const SetupData* setup = printerData_->GetSetupData();
  // The flags come from the bin set of the installed options (item 0 when none matches);
  // with no bin set at all every bin counts as not installed.
  common->SetOutputBinInstallFlags(list, count, setup ? ReadField(setup, SetupField::InstalledOptions) : 0);
  outputBins_ = list;
  outputBinCount_ = count;
  return true;
}

bool CDMConstraint::LoadFinisherList() {
  if (finishers_) return true;
  CPrinterCommonData* common = GetCommonData();
  if (!common) return false;
  ::FinisherCopy* list = nullptr;
  int count = 0;
  if (!common->GetFinishers(&list, &count) || count == 0) return false;
  finishers_ = list;
  finisherCount_ = count;
  return true;
}

bool CDMConstraint::OutputBinInstalled(size_t item) {
  return outputBins_ && item < static_cast<size_t>(outputBinCount_) && outputBins_[item].flag != 0;
}

const uint8_t* CDMConstraint::FinisherOf(uint16_t x) {
  if (!LoadFinisherList() || x >= finisherCount_) return nullptr;
  return finishers_[x].bytes;
}

bool CDMConstraint::ReadCpsEntry(int index, custompaperlist::Extent* entry) {
  return printerData_ && custompaperlist::ReadExtent(printerData_, index, entry);
}

bool CDMConstraint::HasIdtPassword() {
  if (!printerData_) return false;
  uint32_t size = 0;
  printerData_->GetPrinterDataValue(kIdtPasswordValue, nullptr, &size);
  if (size == 0) return false;
  std::vector<uint8_t> text(size, 0);
  if (!printerData_->GetPrinterDataValue(kIdtPasswordValue, text.data(), &size) || size == 0) return false;
  return text[0] != 0 || (size > 1 && text[1] != 0);
}
