// The Job tab's rules over the records alone: where job storage can be used, how a stored mode
// is corrected for the installed devices and shown, when the user box can be chosen, the
// checks of an access code and a box number, the collation a stored job makes the printer do,
// the line the summary shows and how the printer's default follows what the tab can show.
// Nothing here touches a window; the tab (JobTab.h) applies the answers to its page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace jobrules {

// What the rules read, taken once from the model record, the setup data, the settings record
// and the public DEVMODE (a missing record reads as zeros).
struct Facts {
  uint32_t flagsA = 0, flagsB = 0, flagsC = 0, codeWord = 0, flagsE = 0, flagsF = 0;
  uint16_t modelClass = 0, modelNumber = 0;
  uint32_t devices = 0;  // the setup data's installed-device word
  uint32_t locks = 0;    // the setup data's lock word
  uint8_t pdl = 0;
  uint16_t resolutionMode = 0;  // 0 1200 dpi, 1 600 fine, 2 600, 3 300
  int16_t yResolution = 0;      // the DEVMODE's dmYResolution

  bool HardDisk() const;
  bool RamDisk() const;
  bool SecondStorage() const;
  bool NewerScheme() const;   // modes 0-3 (the model's job storage in the first storage word)
  bool OlderGroup() const;    // modes 5-7
  bool UserBoxModel() const;
  bool JobTabLocked() const;
  bool SecurityLocked() const;
  // Family 2 (model kind 2) with model number n.
  bool FamilyTwoNumber(uint16_t n) const;
  // The models the security lock leaves the user box: family 2 with number 39 or 42 and above.
  bool SecurityKeepsUserBox() const;
};
Facts Gather(const ModelRecord* model, const SetupData* setup, const DriverSettingsFields* settings,
             const DEVMODEW* devmode);

struct Availability {
  bool boxFamily = false;   // the print-box family: modes 8 and 9
  bool available = false;   // the storage group can be used at all
  bool ramDiskOnly = false; // storage only on a RAM disk: proof and hold and private print
};
Availability StorageAvailability(const Facts& f);

// Whether the storage group of a print-box model is usable (the devices and the resolution).
bool StorageGroupUsable(const Facts& f);
// Whether the job-name group is active.
bool JobNameGroupActive(const Facts& f, bool boxFamily, bool storageOn);

// The mode corrected for the devices and the resolution. toBox is set when the mode became 8,
// toTemporary when it became 5; neither is ever cleared. storageOn may be switched off.
void CorrectModeForDevice(const Facts& f, const Availability& a, uint16_t* mode, bool* storageOn, bool* toBox,
                          bool* toTemporary);
// The mode the radios show (a mode that cannot be shown becomes one that can).
uint16_t ShownMode(const Facts& f, uint16_t mode, bool mailboxUnavailable, bool userBoxUnavailable);
// The radio of a mode (the modes without one, 4 and above 10, show Temporary's).
int RadioOfMode(uint16_t mode);
// The mode of a radio, -1 for another control.
int ModeOfRadio(int controlId);
// The user box's availability; previous is kept where the rules say so.
bool UserBoxUnavailable(const Facts& f, bool ramDiskOnly, bool previous);
// Whether the mailbox mode cannot be chosen: count is the printer's "JwVMBCount" (0 unread).
bool MailboxUnavailable(const Facts& f, bool ramDiskOnly, uint32_t count);

// An access code the printer takes: exactly four characters, each "0" to "9".
bool IsAccessCode(const char* text);
// A box number: a text of at most three characters whose decimal value is 1 to 100.
bool IsBoxNumber(const char* text);
// A box number of one or two characters with leading zeros to three; other lengths stay.
std::string PadBoxNumber(const std::string& number);
// The stored code bytes (0-9 values, or digit characters) as text, up to the first other byte.
std::string CodeText(const uint8_t* bytes, size_t count);
// The code's characters as the stored values: "0"-"9" become 0-9 (callers check first).
void CodeValues(const char* text, uint8_t* out, size_t count);

// Whether the storage chosen makes the printer collate (with the collate flag clear): the
// leave's collation rule (storageOn is the first storage word's switch) and the panel's line.
bool StorageForcesCollate(const Facts& f, const DriverSettingsFields* s, const ModelRecord* model, const SetupData* setup);
bool PanelCollate(const Facts& f, const DriverSettingsFields* s, const ModelRecord* model, const SetupData* setup);

// The summary's value of a stored mode (storage on).
uint32_t ModeText(uint32_t mode);

// How the printer's default mode follows the tab (D the default's mode, U the tab's):
// answers the fill mode of the alignment step, -1 when the step does nothing, -2 for a step
// without a fill mode.
int AlignFill(const Facts& f, const Availability& a, uint32_t defaultMode, bool mailboxUnavailable,
              bool userBoxUnavailable);

}  // namespace jobrules
