// A profile's stored DEVMODE as this printer takes it now: a DEVMODE of another form (sizes,
// driver version, records) brought to the driver's current form by the printer data's own
// conversion (each private record through its owner, so a record of an older layout is
// converted, never copied by its id alone), then its stored position
// codes turned into positions of this model (a print paper stored as its code + 1000 or as
// custom paper number + 2000; a paper source the model lacks becomes its first), its
// settings held to what this model and printer allow (the toner-save levels, a device that
// prints black and white only), and the records it lacks filled with the sheet's defaults
// where the sheet has one. Reading never writes the stored profile back, and never changes
// the printer's current settings.
#pragma once

#include <cstdint>
#include <vector>

class CApiPrinterData;
class CApiUIManager;
class JWPROFQVP;

namespace profiledevmode {

// Codes a stored print-paper field carries instead of a list position.
constexpr uint16_t kPaperCodeBase = 1000;
constexpr uint16_t kCustomPaperBase = 2000;

// The profile's DEVMODE in this printer's current form; empty when the profile has none or
// it cannot be converted. The sheet owner, when given, supplies the defaults of the records
// the stored DEVMODE lacks.
// defaultsTaken, when given, tells whether a record took the sheet's default.
std::vector<uint8_t> Load(JWPROFQVP& store, const char* profileName, int number, CApiUIManager* sheetOwner = nullptr,
                          bool* defaultsTaken = nullptr);

// The position codes of a DEVMODE in the current form turned into this model's positions: the
// print size and the paper source.
void ResolvePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

// The output bin stored by its code (code + 1000) turned into this model's position, for a
// DEVMODE that is applied: a bin the model lacks becomes its first, and the choices that
// depend on the bin (staple, punch, the bin's flags) are cleared. Showing a profile leaves
// the code, so that an unknown bin shows as such.
void ResolveOutputBin(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

// The reverse, before a DEVMODE is stored in a profile: the print size and the output bin
// given by their codes, so that another model or driver version finds them again. A value
// already encoded (above 1000) stays as it is.
void EncodePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

// The settings of a DEVMODE in the current form held to the model's toner-save levels and,
// on a printer locked to black and white, to black-and-white printing.
void ApplyModelRules(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

// On a PDF printer, which prints no prologue and no security watermark, those records of the
// DEVMODE switched off: for showing what a profile prints, on a copy.
void SwitchOffPdfRecords(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

// Each record of the DEVMODE (current form) whose kind the stored DEVMODE does not carry
// takes the sheet owner's default for that kind, when the owner has one of the record's own
// kind, version and length; otherwise it keeps the current settings. Answers whether a
// default was taken.
bool MergeSheetDefaults(std::vector<uint8_t>& devmode, const std::vector<uint8_t>& stored, CApiUIManager* sheetOwner);

}  // namespace profiledevmode
