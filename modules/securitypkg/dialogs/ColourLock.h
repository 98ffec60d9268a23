// How the security watermark's dialogs meet the printer's black-and-white lock: the lock binds
// a document on a colour model while the document has not lifted it (the lift is the settings
// lock's, released by the security settings password). Opening either properties dialog under
// a binding lock makes the document's own settings black and white, so that what the dialog
// offers and what the job prints agree.
#pragma once

struct DriverSettingsRecord;
struct ModelRecord;
struct SetupData;

namespace securitycolour {

// A colour model (its ColourDevice bit), the Setup data's MonochromeLock on and the document's
// lock-lifted byte 0.
bool LockBinds(const ModelRecord* model, const SetupData* setup, const DriverSettingsRecord* settings);

// The document's settings in black and white, through the settings model: the monochrome mode;
// a system colour correction becomes the driver's (no colour-matching preset, and on colour
// classes 4-6 the colour-only reproductions 21 and 100 become 0); the grey option with its
// companion bit off and, except on colour class 5, the four-bit option with its companion.
void ForceBlackAndWhite(DriverSettingsRecord* settings, const ModelRecord* model);

}  // namespace securitycolour
