// What the job control's writers read of a job: its printer data and, through it, the
// DEVMODE, the driver settings record, the setup data and the model record, fetched afresh
// on every call. Any of them may be missing; the readers below answer 0 for a field of a
// missing record, so a writer tests for the record only where its absence changes the output.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace jobrec {

struct JobRecords {
  CApiPrinterData* data = nullptr;
  DEVMODEW* devmode = nullptr;
  DriverSettingsRecord* settings = nullptr;
  SetupData* setup = nullptr;
  ModelCapabilityRecord* model = nullptr;
};

inline JobRecords Read(CApiPrintJob* job) {
  JobRecords r;
  r.data = job ? job->GetPrinterData() : nullptr;
  if (!r.data) return r;
  r.devmode = r.data->GetDevMode();
  r.settings = r.data->GetDriverSettings();
  r.setup = r.data->GetSetupData();
  r.model = r.data->GetModelInfo();
  return r;
}

template <class T>
inline T Setting(const DriverSettingsRecord* settings, TypedField<T> field) {
  return settings ? ReadField(settings, field) : T{};
}

template <class T>
inline T Setup(const SetupData* setup, TypedField<T> field) {
  return setup ? ReadField(setup, field) : T{};
}

// A text field of a record, NUL-terminated within the field or cut at its end.
template <size_t N>
inline std::string_view FieldString(const void* record, TypedField<char[N]> field) {
  if (!record) return {};
  const char* text = FieldText(record, field);
  size_t n = 0;
  while (n < N && text[n]) ++n;
  return std::string_view(text, n);
}

// A flag bit of the model record; clear without a record or past the record's end.
template <class T>
inline bool ModelBit(const ModelCapabilityRecord* model, FieldBit<T> bit) {
  return (modelrec::Value(model, bit.field) & bit.mask) != 0;
}

// The model series: bits 7-14 of the model's code word.
inline uint32_t ModelSeries(const ModelCapabilityRecord* model) { return modelrec::Code(model); }

// Bytes of a document name kept before its date-time decoration; 0 stands for 15.
inline uint32_t DocNameMaxLength(const ModelCapabilityRecord* model) {
  const uint32_t k = modelrec::Value(model, modelrec::Model::Word288);
  return k ? k : 15;
}

// The job's orientation, 1 portrait or 2 landscape: the printer data's answer for the page's
// orientation code (bits 4-7 of the job's sheet flags).
inline int JobOrientation(CApiPrintJob* job, CApiPrinterData* data) {
  if (!data) return 1;
  const uint32_t* flags = job->GetSheetFlags();
  return data->GetOrientation(flags ? static_cast<int32_t>((*flags & kSheetOrientationMask) >> kSheetOrientationShift) : 0);
}

}  // namespace jobrec
