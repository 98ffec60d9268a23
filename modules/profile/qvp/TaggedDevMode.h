// The tagged form of a profile's DEVMODE in an export file: its differences from a reference
// DEVMODE (the printer's factory default) as a scalar block of {tag, value} records and a blob
// block of {tag, length, bytes} records, followed there by every further private record
// carried whole (tag 201). Decoding starts from the importing printer's reference, so what
// the file does not name keeps that printer's defaults, and a field the importing driver
// does not know is passed over.
//
// Decoding writes only inside the output: a blob whose length is not its field's, a form name
// longer than the field, or a carried record that does not match a record of the reference
// in id, sub-id, version and length is passed over. Truncated blocks end at their last whole
// record.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class CApiPrinterData;
struct DevmodePrivateRecord;

namespace taggeddevmode {

struct Blocks {
  std::vector<uint8_t> scalars;
  std::vector<uint8_t> blobs;
};

// The bytes a DEVMODE block holds as a whole DEVMODE (dmSize + dmDriverExtra), 0 when the
// block is too short for its own head or for the sizes it claims.
uint32_t WholeSize(const uint8_t* devmode, size_t size);

// Encodes devmode against reference (both whole DEVMODEs; 0 sizes give empty blocks).
Blocks Encode(const std::vector<uint8_t>& devmode, const std::vector<uint8_t>& reference);

// The importing printer's checks of the scalars, in place: a paper size the model lacks
// becomes letter (user-interface language 1033) or A4; a resolution above the model's highest
// (1200 and up counting only where the output language allows it) is lowered to it.
void ValidateScalars(std::vector<uint8_t>& scalars, CApiPrinterData* printerData);

// The value of the last scalar of that tag (0 when none) and the setting of every one.
uint32_t GetScalar(const std::vector<uint8_t>& scalars, uint32_t tag);
void SetScalar(std::vector<uint8_t>& scalars, uint32_t tag, uint32_t value);

// Whether a carried private record may replace the reference's record of its kind: the
// owner's rules for the kinds this module knows (the poster's N x N layout of at most 5 x 5 with its
// tile count and a terminated page list), the head's for every other.
using RecordCheck = bool (*)(const DevmodePrivateRecord* carried);
bool CheckCarriedRecord(const DevmodePrivateRecord* carried);

// The reference with the blocks applied; empty when the reference is no whole DEVMODE.
// Carried records refused by check keep the reference's record; rejected counts them.
std::vector<uint8_t> Apply(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& scalars,
                           const std::vector<uint8_t>& blobs, RecordCheck check = CheckCarriedRecord,
                           uint32_t* rejected = nullptr);

}  // namespace taggeddevmode
