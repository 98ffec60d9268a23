// The document information block: 1024 bytes an application leaves in a file named by the
// document name, read into the job when the document record arrives. Offsets count from
// the block's first byte; values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace docinfo {
constexpr size_t kSize = 1024;
constexpr TypedField<uint8_t> CustomPaper{0};       // non-zero: the document is on a custom paper
constexpr TypedField<uint8_t> QualityOverride{12};  // non-zero: the print size index becomes 100
constexpr TypedField<uint16_t> ModelPaperCode{26};  // a paper code of the model's paper records
constexpr TypedField<uint16_t> MediaType{40};       // the DEVMODE media type
constexpr TypedField<double> Binding{208};          // the binding margin for duplex
}  // namespace docinfo
