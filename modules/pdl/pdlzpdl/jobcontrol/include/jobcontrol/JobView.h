// What the ZORBITALK and finishing writers read of a job, gathered once per call: the job's
// records (jobrec::Read) and its current output bin, with the terms the writers share
// (PJL-finishing model, staple and punch set, effective paper code, job orientation, colour
// class). Every pointer may be null; a field of a missing record reads as 0. The view keeps
// nothing beyond the call that made it.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobRecords.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

class CApiPrintJob;
class CApiPrinterData;

namespace jobview {

// Paper codes of the DEVMODE numbering the writers name.
constexpr int kPaperUserDefined = 256;
constexpr int kPaperCustom = 296;

class JobView {
 public:
  explicit JobView(CApiPrintJob* job);

  CApiPrintJob* Job() const { return job_; }
  CApiPrinterData* Data() const { return data_; }
  const DEVMODEW* DevMode() const { return devmode_; }
  bool HasSettings() const { return settings_ != nullptr; }

  template <class T>
  T Setting(TypedField<T> field) const {
    return settings_ ? ReadField(settings_, field) : T{};
  }
  template <class T>
  T Setup(TypedField<T> field) const {
    return setup_ ? ReadField(setup_, field) : T{};
  }
  // A text field of the settings or the setup data, up to its first NUL and never past the
  // field's end.
  template <size_t N>
  std::string SettingText(TypedField<char[N]> field) const {
    return std::string(jobrec::FieldString(settings_, field));
  }
  template <size_t N>
  std::string SetupText(TypedField<char[N]> field) const {
    return std::string(jobrec::FieldString(setup_, field));
  }

  // A field or flag bit of the model record; 0 without a model record.
  template <class T>
  T ModelField(TypedField<T> field) const {
    return modelrec::Value(model_, field);
  }
  template <class T>
  bool ModelBit(FieldBit<T> bit) const {
    return jobrec::ModelBit(model_, bit);
  }
  const ModelCapabilityRecord* Model() const { return model_; }
  uint16_t PdlClass() const { return modelrec::Value(model_, modelrec::Model::Word178); }
  uint32_t ColourClass() const { return model_ ? modelrec::ColourClass(model_) : 0; }
  bool IsColourModel() const { return ModelBit(modelrec::ModelBit::ColourDevice); }
  // modelSeries: bits 7-14 of the model's code word.
  uint32_t ModelSeries() const { return jobrec::ModelSeries(model_); }

  uint32_t DeviceFlags() const { return Setup(SetupField::Flags); }
  bool DeviceFlag(FieldBit<uint32_t> bit) const { return (Setup(bit.field) & bit.mask) != 0; }
  uint32_t SettingsFlags() const { return Setting(SETTINGS_FIELD(SettingFlags)); }
  template <class T>
  bool SettingsFlag(FieldBit<T> bit) const {
    return (Setting(bit.field) & bit.mask) != 0;
  }

  // DEVMODE values; 0 without a DEVMODE.
  int16_t DevPaperSize() const { return devmode_ ? devmode_->dmPaperSize : 0; }
  int16_t DevCopies() const { return devmode_ ? devmode_->dmCopies : 0; }
  int16_t DevSource() const { return devmode_ ? devmode_->dmDefaultSource : 0; }
  uint32_t DevMediaType() const { return devmode_ ? devmode_->dmMediaType : 0; }
  // dmCollate non-zero and DM_COLLATE in dmFields.
  bool DevModeCollate() const;

  // The shared terms of the writers.
  bool IsPjlFinishingModel() const;
  bool IsStapleSet() const;
  bool IsPunchSet() const;
  uint8_t StaplePosition() const { return static_cast<uint8_t>(Setting(SETTINGS_FIELD(Staple)) & 0xFF); }
  bool NoPrintSize() const;
  int EffectivePaperCode() const;
  bool IsLandscape() const;

  // The paper-size record of printSizeIndex when the index is below the paper-record count.
  const ModelCapabilityRecord* PrintSizePaper() const;
  // The job's current output-bin record, or null.
  const ModelCapabilityRecord* OutputBin() const { return outputBin_; }
  uint16_t DestinationCode() const { return modelrec::Value(outputBin_, modelrec::OutputBin::Value); }

 private:
  CApiPrintJob* job_;
  CApiPrinterData* data_ = nullptr;
  const DriverSettingsRecord* settings_ = nullptr;
  const SetupData* setup_ = nullptr;
  const ModelCapabilityRecord* model_ = nullptr;
  const DEVMODEW* devmode_ = nullptr;
  const ModelCapabilityRecord* outputBin_ = nullptr;
};

// printf into a string ("C" formatting of the numbers, as every writer uses).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text through the job with its exact length; an empty text writes nothing.
void Put(CApiPrintJob* job, std::string_view text);

}  // namespace jobview
