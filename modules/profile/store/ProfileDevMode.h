// A profile's stored DEVMODE as this printer takes it now: a DEVMODE of another form (sizes,
// driver version, records) brought to the driver's current form by the printer data's own
// conversion (each private record through its owner, so a record of an older layout is
// converted, never copied by its id alone), then its stored position
// codes turned into positions of this model (a print paper stored as its code + 1000 or as
// custom paper number + 2000; a paper source the model lacks becomes its first). Reading
// never writes the stored profile back.
#pragma once

#include <cstdint>
#include <vector>

class CApiPrinterData;
class JWPROFQVP;

namespace profiledevmode {

// Codes a stored print-paper field carries instead of a list position.
constexpr uint16_t kPaperCodeBase = 1000;
constexpr uint16_t kCustomPaperBase = 2000;

// The profile's DEVMODE in this printer's current form; empty when the profile has none or
// it cannot be converted.
std::vector<uint8_t> Load(JWPROFQVP& store, const char* profileName, int number);

// The position codes of a DEVMODE in the current form turned into this model's positions.
void ResolvePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* printerData);

}  // namespace profiledevmode
