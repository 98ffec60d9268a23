// Reading and writing the checker's records by their layout names: bits of the settings
// record, the setup data and the model record, and fields of the record copies.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace constraint {

template <class T>
inline bool Has(const void* record, FieldBit<T> bit) {
  return record && ReadBit(record, bit);
}

template <class T>
inline void Put(void* record, FieldBit<T> bit, bool on) {
  const T value = ReadField(record, bit.field);
  WriteField(record, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & static_cast<T>(~bit.mask))));
}

// A model flag through the bounded read (0 past a short record or without a record).
template <class T>
inline bool ModelHas(const ModelCapabilityRecord* model, FieldBit<T> bit) {
  return (modelrec::Value(model, bit.field) & bit.mask) != 0;
}

// A field of a whole record copy (copies are as long as their record kind).
template <class T>
inline T CopyValue(const uint8_t* copy, TypedField<T> field) {
  return ReadField(copy, field);
}

}  // namespace constraint
