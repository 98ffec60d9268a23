// What the PDF module's three option dialogs decide, over the records alone: the PDF options
// (fonts, compression, security, print and save), the security settings (encryption level and
// the two passwords) and the save-to-file settings (what happens to the file, the default
// directory), read from and written to the setup data (printerdata/SetupDataLayout.h).
//
// The options dialog works on a copy of the setup data: its two sub-dialogs and the rule
// between printing and a permissions password change the copy, and only the options dialog's
// OK puts the PDF fields of the copy into the printer's record (CopyPdfFields).
//
// The passwords are secrets the printer sends again: the cached record holds them plain and
// the printer data seals them where it is stored. Nothing here hands a stored password back.
// The security dialog's edits start empty; a box whose password is stored keeps it while both
// its edits stay empty, and a typed pair replaces it. Typed and stored texts are compared in
// time that does not depend on where they differ. Switching security off clears both passwords.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "printerdata/DataTypes.h"

namespace pdfdlg {

// ---- The PDF options.

struct PdfOptions {
  bool embedFonts = true;
  bool security = false;
  bool compress = true;
  bool printAndSave = false;
  int16_t compressionLevel = 2;
};

PdfOptions LoadOptions(const SetupData* setup);
// OK of the options dialog: the three flags and print and save, other bits kept; the
// compression level becomes 2 while compress is on. With security off both passwords, their
// flags and the permissions value are cleared.
void StoreOptions(SetupData* setup, const PdfOptions& options);

// After every command of the options dialog: with print and save on and the save mode "save
// and print", no permissions password (flag, password and permissions cleared); else, with
// security on and a permissions password required, the save mode becomes "save only".
void ApplyPrintPasswordRule(SetupData* setup, bool printAndSave, bool security);

// The PDF fields (offset 412 to the end of the default directory) of from into to.
void CopyPdfFields(const SetupData* from, SetupData* to);

// ---- The security settings.

// The save mode (low byte of PdfSaveToFile).
constexpr uint8_t kSaveOnly = 0;
constexpr uint8_t kSaveAndPrint = 2;

// Password edits: characters a user may type, bytes a field keeps (one more is its terminator).
constexpr int kPasswordChars = 16;
constexpr size_t kPasswordBytes = 31;

struct LevelEntry {
  uint16_t stringId;
  uint16_t level;
};
// The encryption-level list of a model (its PDF version: 0 PDF 1.4 only, else later).
std::span<const LevelEntry> LevelEntries(uint16_t modelPdfVersion);
// The entry that shows a stored level (-1: none of the list's entries), and the level an
// entry stores (1 for no selection).
int LevelIndex(uint16_t storedLevel, uint16_t modelPdfVersion);
uint16_t LevelOfIndex(int index, uint16_t modelPdfVersion);

// The four password texts as typed (bytes of the machine's code page).
struct TypedPasswords {
  std::string owner, ownerConfirm, user, userConfirm;
};

// What OK refuses: a message (text, caption, the control that takes the focus) and which
// pairs of edits are emptied. text 0: accepted.
struct SecurityRefusal {
  uint16_t text = 0;
  uint16_t caption = 0;
  int focus = 0;
  bool emptyOwner = false;
  bool emptyUser = false;
};

class CPdfSecurityChoices {
 public:
  // The choices as the dialog opens. With the options dialog's print and save on and the save
  // mode "save and print" the permissions part starts off and disabled.
  void Load(const SetupData* setup, bool printAndSaveChecked);

  bool OpenRequired() const { return m_open; }
  bool OwnerRequired() const { return m_owner; }
  bool OwnerPartDisabled() const { return m_ownerDisabled; }
  // Whether a checked box has a stored password it keeps while its edits stay empty.
  bool OpenStored() const { return m_openStored; }
  bool OwnerStored() const { return m_ownerStored; }
  uint16_t StoredLevel() const { return m_level; }

  // A box turned on or off; off forgets its stored password too.
  void SetOpenRequired(bool on);
  void SetOwnerRequired(bool on);

  // OK's checks, in the dialog's order.
  SecurityRefusal Check(const SetupData* setup, const TypedPasswords& typed) const;
  // OK accepted: flags, level, permissions and passwords into setup.
  void Store(SetupData* setup, const TypedPasswords& typed, int levelIndex, uint16_t modelPdfVersion) const;

 private:
  uint16_t m_level = 1;
  uint16_t m_flags = 0;  // PdfSecurity as loaded, bits 0-5
  bool m_open = false;
  bool m_owner = false;
  bool m_openStored = false;
  bool m_ownerStored = false;
  bool m_ownerDisabled = false;
};

// ---- The save-to-file settings.

struct SaveToFileChoices {
  uint8_t saveMode = kSaveOnly;
  bool automatic = false;
  uint8_t naming = 0;  // 0 replace the default file, 1 add date and time
  std::u16string directory;
  bool saveAndPrintOffered = true;
};

struct NamingEntry {
  uint16_t stringId;
  uint8_t value;
};
std::span<const NamingEntry> NamingEntries();

// With security on and a permissions password required, the save mode is "save only" and
// "save and print" is not offered. A naming the list lacks becomes the first entry's.
SaveToFileChoices LoadSaveToFile(const SetupData* setup, bool security);
void StoreSaveToFile(SetupData* setup, const SaveToFileChoices& choices);

// The directory field's text tidied when it is left: doubled backslashes made single (but the
// two leading ones of a network name), a backslash after a drive's colon and at the end.
std::u16string TidyDirectory(std::u16string_view text);

enum class DirectoryVerdict { kValid = 0, kEmpty = 1, kRootMissing = 2, kInvalid = 3 };
// The default directory checked at OK: its root (drive, or network server and share) must be
// there; a directory that is not there yet is made with its parents. The process's current
// directory is left alone.
DirectoryVerdict ValidateDirectory(std::u16string_view directory);
// The warning of a verdict (caption kSaveToFileCaption); 0 for kValid.
uint16_t DirectoryWarning(DirectoryVerdict verdict);

// The most bytes the directory takes in the dialog code page.
constexpr size_t kDirectoryBytes = 240;
// The dialog code page of a language (its low byte; 0: the machine's code page).
uint32_t DialogCodePage(uint16_t language);
// The text cut back to whole characters that take at most maxBytes in the code page.
std::u16string CutToBytes(std::u16string_view text, uint32_t codePage, size_t maxBytes);

// Resource strings.
constexpr uint16_t kMismatchText = 994;
constexpr uint16_t kOwnerPasswordCaption = 2644;
constexpr uint16_t kUserPasswordCaption = 2645;
constexpr uint16_t kEmptyPasswordText = 2646;
constexpr uint16_t kSamePasswordsText = 2647;
constexpr uint16_t kPasswordsCaption = 2627;
constexpr uint16_t kSaveToFileCaption = 2629;
constexpr uint16_t kEmptyDirectoryText = 2641;
constexpr uint16_t kFolderTitleString = 2637;
constexpr uint16_t kRootMissingText = 2643;
constexpr uint16_t kInvalidDirectoryText = 2650;

// Control ids the refusals put the focus on.
constexpr int kOwnerPasswordEdit = 1055;
constexpr int kUserPasswordEdit = 1053;

}  // namespace pdfdlg
