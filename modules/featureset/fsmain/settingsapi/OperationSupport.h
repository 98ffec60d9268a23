// What the data ids' operations share: the refusal of a direction an id lacks, the switch of a
// record bit the settings model does not own, and the paper lookups of the paper settings.
#pragma once

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/DriverControl.h"

namespace settingsapi {

// A record bit outside the settings model's groups, set or cleared.
template <class T>
void PutBit(void* record, FieldBit<T> bit, bool on) {
  const T value = ReadField(record, bit.field);
  WriteField(record, bit.field, static_cast<T>(on ? value | bit.mask : value & ~bit.mask));
}
// Bits of a field under a mask take value's.
template <class T>
void PutBits(void* record, TypedField<T> field, uint32_t value, uint32_t mask) {
  WriteField(record, field, static_cast<T>((ReadField(record, field) & ~mask) | (value & mask)));
}

// Whether the settings lock holds the setting of that lock group (lockgroup bits), as the tabs
// keep it greyed. A locked setter records code 103 and changes nothing.
inline bool GuiLocked(CDriverControl& c, uint32_t group) { return c.Setup() && c.IsSettingGUILocked(group); }

// A getter given no record records code 4 under its name.
inline bool NeedRecord(CDriverControl& c, const void* record, const char* operation) {
  return record ? true : c.Fail(operation, err::kArgument);
}

// The paper index of a DEVMODE paper code: the item number of the model's paper of that code,
// or, for a custom size (296 + n, n below the printer's custom paper count), the model's paper
// count + n. False when the code names no paper.
bool PaperIndexOf(CDriverControl& c, uint32_t code, uint16_t* index);
// Whether the printer can feed that paper (a custom size always).
bool CanFeed(CDriverControl& c, uint32_t code);
// Covers, page inserts and transparency interleaving off (the last only with the
// transparency media type, as the interleave setter refuses otherwise).
void ClearInserts(CDriverControl& c);
// The job-buffered flag follows collate.
void RecalcJobBuffered(CDriverControl& c);

// User login, job accounting and the policy manager exclude each other, as the administrator
// dialog stores them: the one switched on turns the others off where the model has them (the
// policy manager where it is installed). Only the on flags change; each mode's other fields
// stay for the next time it is switched on.
inline bool ModelHasUserLogin(const ModelCapabilityRecord* model) {
  return model && ReadBit(model, modelrec::ModelBit::UserLoginSupported);
}
inline bool ModelHasJobAccounting(const ModelCapabilityRecord* model) {
  return model && (ReadBit(model, modelrec::ModelBit::JobAccountingSupported) ||
                   ReadBit(model, modelrec::ModelBit::JobAccountingOffered));
}
inline void PolicyOff(SetupData* setup) {
  if (ReadField(setup, SetupField::PolicyInstalled)) WriteField(setup, SetupField::PolicyOn, uint8_t{0});
}
inline void LoginSwitchedOn(SetupData* setup, const ModelCapabilityRecord* model) {
  if (ModelHasJobAccounting(model)) PutBit(setup, SetupUiFlag::JobAccounting, false);
  PolicyOff(setup);
}
inline void AccountingSwitchedOn(SetupData* setup, const ModelCapabilityRecord* model) {
  if (ModelHasUserLogin(model)) WriteField(setup, SetupField::LoginOn, uint8_t{0});
  PolicyOff(setup);
}
inline void PolicySwitchedOn(SetupData* setup, const ModelCapabilityRecord* model) {
  if (ModelHasUserLogin(model)) WriteField(setup, SetupField::LoginOn, uint8_t{0});
  if (ModelHasJobAccounting(model)) PutBit(setup, SetupUiFlag::JobAccounting, false);
}

}  // namespace settingsapi
