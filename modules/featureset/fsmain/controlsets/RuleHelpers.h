// Small readers and writers the tab base's rules share: named bits of the records, the model
// record's fields (0 past its end), and the objects of the printer data.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace rules {

template <class T>
inline bool On(const void* record, FieldBit<T> bit) {
  return record && ReadBit(record, bit);
}

template <class T>
inline void Put(void* record, FieldBit<T> bit, bool on) {
  if (!record) return;
  const T value = ReadField(record, bit.field);
  WriteField(record, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & ~bit.mask)));
}

// A field of the model record, 0 without one or past its end.
template <class T>
inline T Model(const ModelRecord* model, TypedField<T> field) {
  return modelrec::Value(model, field);
}
template <class T>
inline bool Model(const ModelRecord* model, FieldBit<T> bit) {
  return (modelrec::Value(model, bit.field) & bit.mask) != 0;
}

// A field of a copied capability record (null: 0).
template <class T>
inline T Copy(const uint8_t* record, TypedField<T> field) {
  return record ? ReadField(record, field) : T{};
}

inline bool OneOf(uint32_t value, std::initializer_list<uint32_t> values) {
  for (uint32_t v : values)
    if (v == value) return true;
  return false;
}

inline uint8_t PdlCode(const SetupData* setup) { return setup ? ReadField(setup, SetupField::PdlId) : 0; }
inline uint32_t DeviceFlags(const SetupData* setup) { return setup ? ReadField(setup, SetupField::Flags) : 0; }

// The model kind and sub-kind as the common data gives them.
inline uint32_t ModelKind(const ModelRecord* model) {
  return (Model(model, modelrec::Model::FlagsB) >> modelrec::ModelBit::KindShift) & modelrec::ModelBit::KindMask;
}
inline uint32_t ModelSubKind(const ModelRecord* model) {
  if (Model(model, modelrec::ModelBit::SubKindAt250)) return Model(model, modelrec::Model::SubKind);
  return (Model(model, modelrec::Model::FlagsB) >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;
}

}  // namespace rules

// Whether the driver itself must handle pages (covers, inserts, manual duplex, booklets,
// pages per sheet, page order) rather than the device; false when a record is missing.
bool NeedsDriverPageHandling(const ModelRecord* model, const DriverSettingsFields* s, const SetupData* setup);
