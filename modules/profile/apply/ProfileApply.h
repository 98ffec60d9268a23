// A profile put into the printer data's current settings, and the current settings kept as a
// profile. Both Profile dialogs and the Quick Print tab (through the module's export
// RestoreDevModeFromProfile) apply a profile here, so a profile prints the same whichever way
// it was chosen.
//
// Applying takes the profile's stored DEVMODE in this printer's current form (its records
// converted by their owners, its position codes resolved to this model, the model's rules
// held, the records it lacks from the sheet's defaults: profiledevmode::Load) and makes it
// the current DEVMODE, keeping what the current settings hold for this session only (the
// lock-pass byte and the 40 bytes at Bytes956). It writes no printer-wide list: watermarks,
// user boxes, codes, user IDs and security lists stay as the printer has them. The one
// printer value a profile's DEVMODE can refer to, its custom paper, is joined to the
// printer's list (appended when missing, never renumbering or replacing an entry): that is
// the whole of restoring a profile's printer values (RestoreProfilePrinterValues), which the
// apply runs itself and the module's export RestoreProfilePrinterReg runs alone. With the
// setup's language PDF, the plug-ins that do not print with it (prologue and epilogue, both
// security watermark records) are switched off in the settings applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CApiPrinterData;
class CApiUIManager;
class JWPROFQVP;

namespace profileapply {

// The current DEVMODE as a profile stores it: its print size and output bin by their codes.
std::vector<uint8_t> DevModeToStore(CApiPrinterData* printerData);

// Stores the current settings as the profile's "Default DevMode" and, as its printer values,
// the profile values the printer holds (the export's portable values: never codes,
// passwords, user or security lists). False when the DEVMODE could not be written.
bool SaveCurrentSettings(JWPROFQVP& store, CApiPrinterData* printerData, const char* profileName);

// The printer values saved with the named profile put back, as far as its DEVMODE refers to
// them: its custom paper joined to the printer's list (appended when missing, so a second
// restore adds nothing). Every other value it carries (colour and watermark lists, overlays,
// prologues, font substitution, form-to-tray) is printer-wide and stays as the printer has it.
// customPaper, when given, receives the paper's position in the printer's list, -1 when the
// DEVMODE names none. False for an unknown profile.
bool RestoreProfilePrinterValues(JWPROFQVP& store, CApiPrinterData* printerData, const char* profileName,
                                 int* customPaper = nullptr);

// Applies the named profile's DEVMODE to the printer data's current DEVMODE. False, with the
// DEVMODE as it was, for an unknown profile, a profile without a whole DEVMODE or a DEVMODE the
// printer data refuses.
bool ApplyProfile(JWPROFQVP& store, CApiPrinterData* printerData, const char* profileName, CApiUIManager* sheetOwner);

// Whether the Profile dialog lets the user edit, delete and export profiles: in a sheet an
// application opened, or in one whose user may change the printer's settings (the printer
// data's write right, which a sheet opened with DM_NOPERMISSION or DPS_NOPERMISSION lacks).
// The setup's output language (its PDL id) plays no part: a profile holds settings of every
// language and is adapted to the printer when applied, so PDF or no language chosen edit as
// PCL XL does.
bool ProfilesEditable(bool applicationSheet, bool mayWrite);

// EMF spooling switched off in the current settings where this printer may not spool EMF:
// with a setup language other than PCL XL, PCL, PCL5e, ZPDL and the Oakt language, with ZPDL
// under its output option, or in a sheet whose user may not change the settings (mayWrite
// false). The same rule the basic feature set's rules keep; a profile cannot bring it back.
void ClearBarredEmfSpooling(CApiPrinterData* printerData, bool mayWrite);

// Whether the security watermark's selection is kept: the security lock, or the job tab's lock
// with the kept job storage mode (its low 16 bits) 10.
bool SecurityKept(uint32_t locks, const void* keptDriverSettings);

// The settings an administrator locked (the setup data's lock bits for colour, duplex, pages
// per sheet, toner saving and the job tab) taken from the current settings before an apply and
// put back after it, so a profile never changes them. Pages per sheet above one keep the
// layout they are printed in as well: the print size and scaling, the covers and inserts and
// the poster. The security watermark's selection stays while SecurityKept holds, and under
// the security lock a text watermark the profile brings goes off while the security
// watermark is on. Whatever the locks, the group policy's markers stay, and while the policy
// manager is on (the setup's PolicyOn) its login and the values its policy fixed.
class LockedSettings {
 public:
  void Take(CApiPrinterData* printerData);
  void Restore(CApiPrinterData* printerData) const;

 private:
  uint32_t locks_ = 0;
  bool policyOn_ = false;  // the policy manager is on: its login and fixed values stay
  std::vector<uint8_t> settings_;
  std::vector<uint8_t> poster_;    // the poster record, head included
  std::vector<uint8_t> security_;  // the security record's fields after its head, when kept
};

}  // namespace profileapply
