// What the ZPDL settings dialog and its encryption-key dialog decide, over the records alone:
// the three printer-wide choices read from and written to the setup data, the warnings that
// turning pass-through on shows, and the check and store of a typed job key.
//
// The job key is a secret the printer sends again: the cached setup data holds it plain, and
// the printer data seals it where it is stored (printerdata/SetupDataLayout.h). Nothing here
// hands a stored key back: the key dialog starts empty, and a typed key is compared with its
// confirmation in time that does not depend on where they differ. Switching encoding off
// clears the stored key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "printerdata/DataTypes.h"

namespace zpdldlg {

// Resource strings of the two dialogs.
constexpr uint16_t kSettingsCaption = 68;
constexpr uint16_t kPassThroughText = 122;
constexpr uint16_t kEncodeText = 1551;
constexpr uint16_t kSmartDuplexText = 8931;
constexpr uint16_t kPagesPerSheetWarning = 529;
constexpr uint16_t kSpoolViewPortWarning = 567;
constexpr uint16_t kKeyCaption = 1552;
constexpr uint16_t kKeyLabel = 1553;
constexpr uint16_t kConfirmLabel = 1554;
constexpr uint16_t kKeyLengthWarning = 1555;
constexpr uint16_t kKeyWarningCaption = 1556;
constexpr uint16_t kKeyMismatchWarning = 1557;

// How the smart-duplex box shows.
enum class SmartDuplexBox {
  kHidden,    // the model has no smart duplex
  kDisabled,  // the model has it but the printer's duplex unit is not marked: unchecked
  kEnabled,
};

struct ZpdlChoices {
  bool passThrough = false;
  bool encode = false;
  bool smartDuplex = false;
  bool encodeOffered = false;  // the model offers encoding: the encode box shows
  SmartDuplexBox smartDuplexBox = SmartDuplexBox::kHidden;
};

// Whether the model record offers smart duplex (a duplex option or a built-in unit).
bool ModelHasSmartDuplex(const ModelCapabilityRecord* model);

// The choices as the dialog opens. Without a model record the boxes keep their defaults
// (nothing is read). When the model has smart duplex but the setup data's DeviceFlag is clear,
// the smart-duplex bit of setup is cleared at once (the dialog's Cancel keeps that).
ZpdlChoices LoadChoices(SetupData* setup, const ModelCapabilityRecord* model);

// The warnings (string ids, caption kSettingsCaption) turning pass-through on shows, in order;
// the box stays on after them.
std::vector<uint16_t> PassThroughWarnings(uint32_t pagesPerSheet, bool spoolViewPort);

// OK: the pass-through and encode bits and the smart-duplex bit into setup, other bits kept.
// With encoding off the stored key is cleared.
void StoreChoices(SetupData* setup, const ZpdlChoices& choices);

// A typed key: its bytes in the machine's code page.
constexpr size_t kKeyMinBytes = 4;
constexpr size_t kKeyMaxBytes = 32;

enum class KeyVerdict { kAccepted, kBadLength, kMismatch };

// The warning (caption kKeyWarningCaption) for a verdict; 0 for kAccepted.
uint16_t KeyWarning(KeyVerdict verdict);

// The key is accepted when it has kKeyMinBytes to kKeyMaxBytes bytes and its confirmation is
// the same bytes; the length is judged first.
KeyVerdict CheckKey(std::string_view key, std::string_view confirmation);

// Puts an accepted key into the setup data's job key, zero-filled after it (a key of 32 bytes
// has no terminator). False, nothing written, for a key CheckKey would not accept by length.
bool StoreKey(SetupData* setup, std::string_view key);

// Whether the setup data holds a job key (its first byte is not zero).
bool HasStoredKey(const SetupData* setup);

}  // namespace zpdldlg
