// The settings model's job storage: the storage mode and its switches, the storage texts, the
// job process, the storage options, the job's name and the user box the job goes to. The
// tabs, the printer data's and the constraints' rules, the PrintTicket reader, the document
// events, the prompts and the private escapes call these; scripts/check-settings-writes.py
// refuses a write of these fields anywhere else.
//
// (JobStorage +240: the mode in bits 0-19, JobStorageOn, JobStoragePrivate, JobStorageAltUser;
// JobStorageCode +244, the storage text (kSettingsStorageText); JobStorageAlt +252: the second
// mode in bits 0-29, JobStorageAltOn; JobStorageAlt2 +256: the job process kind, JobProcessOn;
// SecondAccessCode +260, the job process's box (kSettingsJobProcessBox); JobStorageOptions
// +268: TandemPrint, JobReserveOff; JobNameFlags +156: CustomJobName; JobNameText +160;
// JobNameAppFlags +898: JobNameFromApplication; JobNameOverwrite +938; UserBoxMode +850,
// UserBoxNumber +852, UserBoxPassword +854.)
//
//   operation                    reads                              writes
//   ---------------------------  ---------------------------------  -----------------------------------
//   JobStorageMode               JobStorage bits 0-19               -
//   JobStorageOn                 JobStorageOn                       -
//   SetJobStorageMode            -                                  JobStorage bits 0-19
//   SetJobStorageOn              -                                  JobStorageOn
//   SetJobStorageAltOn           -                                  JobStorageAltOn
//   SetJobStorageAltMode         -                                  JobStorageAlt bits 0-29
//   SetJobStoragePrivate         -                                  JobStoragePrivate
//   SetJobStorageAltUser         -                                  JobStorageAltUser
//   SetJobProcessOn              -                                  JobProcessOn
//   SetTandemPrint               -                                  TandemPrint
//   SetJobReserveOff             -                                  JobReserveOff
//   StopJobStorage               -                                  JobStorageOn, JobStorageAltOn (off)
//   RestoreJobStorage            -                                  JobStorageOn, JobStorageAltOn, mode
//   ResetJobStorage              -                                  JobStorage (whole), JobStorageCode,
//                                                                   JobStorageAlt (whole), SecondAccessCode
//   MoveStorageOffVirtualMailbox JobStorage, JobStorageAlt          either mode 7 (on) becomes 5
//   TakeRenderedStorage          -                                  mode, JobStorageOn
//   ChooseStorageMode            -                                  mode, second mode (modes 5-7)
//   ChooseJobStorageKind         the kind                           mode, JobStoragePrivate (kind 2),
//                                                                   second mode (kinds 5-7)
//   SwitchJobStorage             -                                  JobStorageOn, JobStorageAltOn
//   SetJobStorageText            -                                  JobStorageCode (whole)
//   ClearJobStorageCode          -                                  JobStorageCode bytes 0-4
//   ClearStorageCodes            -                                  JobStorageCode (whole),
//                                                                   SecondAccessCode (whole)
//   SetAccessCode                -                                  JobStorageCode bytes 0-4
//   SetUserBoxMode               -                                  UserBoxMode
//   SetUserBoxNumber             -                                  UserBoxNumber
//   SetUserBoxPassword           -                                  UserBoxPassword (the bytes given)
//   ClearUserBoxPassword         -                                  UserBoxPassword (whole)
//   SetCustomJobName             -                                  CustomJobName
//   SetJobNameFromApplication    -                                  JobNameFromApplication
//   SetJobNameOverwrite          -                                  JobNameOverwrite
//   SetJobNameText               -                                  JobNameText (whole)
//   ApplyCustomJobName           CustomJobName                      JobNameFromApplication (off)
//   ResetJobName                 -                                  JobNameAppFlags (whole), JobNameOverwrite
//   UpgradeAccessCodeToDigitValues
//                                the mode, JobStorageCode           JobStorageCode bytes 0-4 (modes 2, 3)
//   TerminateJobStorageTexts     the mode                           JobNameText byte 79, JobStorageCode
//                                                                   byte 5 (modes 2, 3) or 4,
//                                                                   SecondAccessCode byte 4 (zero)
//   TerminateUserBoxPassword     -                                  UserBoxPassword byte 32
//
// The storage texts and the user box's password are secrets or the keys to a stored job:
// these operations copy their bytes and nothing else; they are never logged. The user box's
// password reaches the record only through the sealing helpers' callers, which keep its
// stored form (printerdata/SealedSecret.h); the model does not write it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"

namespace settingsmodel {

// ---- Reads ----

// The job storage mode, JobStorage bits 0-19 (0 on a null record).
uint32_t JobStorageMode(const void* settings);
bool JobStorageOn(const void* settings);

// ---- Writes ----

// The mode's bits 0-19 become mode's; the switches above them stay.
void SetJobStorageMode(void* settings, uint32_t mode);
void SetJobStorageOn(void* settings, bool on);
void SetJobStorageAltOn(void* settings, bool on);
// The second storage word's mode (bits 0-29); its switch stays.
void SetJobStorageAltMode(void* settings, uint32_t mode);
// Whether the job's access code is used.
void SetJobStoragePrivate(void* settings, bool on);
// Whether the job goes under the alternate user name.
void SetJobStorageAltUser(void* settings, bool on);
void SetJobProcessOn(void* settings, bool on);
void SetTandemPrint(void* settings, bool on);
void SetJobReserveOff(void* settings, bool on);

// A rule withdraws job storage: both storages off, their modes kept for when it returns.
void StopJobStorage(void* settings);
// Job storage as it was before a rule stopped it: both switches and the mode.
void RestoreJobStorage(void* settings, bool on, bool altOn, uint32_t mode);

// The record's first values: the mode whole (every switch off), no access code (the storage
// text's first five bytes zero), the second mode 5, and the job process's box "4716" with its
// terminator.
void ResetJobStorage(void* settings, uint32_t mode);

// A ZPDL printer without the virtual mailbox's storage: a storage switched on to the virtual
// mailbox (mode 7), first or second, becomes a stored job (mode 5).
void MoveStorageOffVirtualMailbox(void* settings);

// The rendering side's answer to the prompt fields' query: its mode and switch.
void TakeRenderedStorage(void* settings, uint32_t mode, bool on);

// A storage mode chosen on the Job tab: it becomes the mode and, for 5, 6 and 7 (the modes of
// the second storage word's models), the second mode too; the switches stay.
void ChooseStorageMode(void* settings, uint32_t mode);
// A job storage kind chosen by name (the PrintTicket's kinds, 0 to 10): it becomes the mode
// (kind 2, the access code's own kind, without the private switch) and, for kinds 5, 6 and 7,
// the second mode too.
void ChooseJobStorageKind(void* settings, uint32_t kind);
// The storage the model uses (primary the first, else the second) switched as on says, the
// other one off.
void SwitchJobStorage(void* settings, bool on, bool primary);

// The storage text (the access code's digits or a box's selection) becomes bytes[0, size),
// the rest of the field zero; size is cut to the field's.
void SetJobStorageText(void* settings, const void* bytes, size_t size);
// The access code forgotten: the first five bytes zero, the sixth kept.
void ClearJobStorageCode(void* settings);
// Both storage texts forgotten whole (the access code or box and the job process's box), for a
// copy of the settings that leaves the machine.
void ClearStorageCodes(void* settings);
// The access code typed: values[0, count) (at most four, each 0-9) and zeros to the fifth
// byte, so that no digit of an earlier code stays; the sixth byte is kept.
void SetAccessCode(void* settings, const uint8_t* values, size_t count);

void SetUserBoxMode(void* settings, uint16_t mode);
void SetUserBoxNumber(void* settings, uint16_t number);
// The user box's password field, the caller's bytes copied whole (at most the field's size).
void SetUserBoxPassword(void* settings, const void* password, size_t bytes);
// The user box's password forgotten (the whole field zero).
void ClearUserBoxPassword(void* settings);

// Whether the job's name is the custom text (JobNameText) rather than the document's.
void SetCustomJobName(void* settings, bool on);
// Whether the document's name carries the application's name.
void SetJobNameFromApplication(void* settings, bool on);
// Whether a stored job of the same name is overwritten.
void SetJobNameOverwrite(void* settings, bool allow);
// The custom name: text[0, size) cut to the field less its terminator, the rest zero.
void SetJobNameText(void* settings, const char* text, size_t size);
// A custom name names the job as it stands: without the application's name.
void ApplyCustomJobName(void* settings);
// The record's first values: the application's name in the document's name or not, and
// whether a stored job of the same name is overwritten.
void ResetJobName(void* settings, bool fromApplication, bool overwrite);

// A record older than the access code's digit values: in the access code's modes (2 and 3) the
// code's digit characters become their values (a value already kept stays, anything else 0),
// up to the first zero byte.
void UpgradeAccessCodeToDigitValues(void* settings);
// A stored record's texts end within their fields: the job's name at byte 79, the storage
// text after its five digits in the access code's modes (2 and 3) and after four otherwise,
// the job process's box at byte 4.
void TerminateJobStorageTexts(void* settings);
// The user box's password ends at byte 32; its bytes are not otherwise looked at.
void TerminateUserBoxPassword(void* settings);

}  // namespace settingsmodel
