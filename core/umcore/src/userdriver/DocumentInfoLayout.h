// The document information block: 1024 bytes an application leaves in a file named by the
// document name, read into the job when the document record arrives. Offsets count from
// the block's first byte; values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace docinfo {
constexpr size_t kSize = 1024;
constexpr TypedField<uint8_t> CustomPaper{0};        // non-zero: the document is on a custom paper
constexpr TypedField<uint32_t> CustomWidth{4};       // hundredths of a millimetre or inch
constexpr TypedField<uint32_t> CustomLength{8};
constexpr TypedField<uint8_t> QualityOverride{12};   // non-zero: the second custom size (print size) is on
constexpr TypedField<uint32_t> PrintSizeWidth{16};
constexpr TypedField<uint32_t> PrintSizeLength{20};
constexpr TypedField<uint16_t> OutputBin{24};
constexpr TypedField<uint16_t> ModelPaperCode{26};   // a paper code of the model's paper records
constexpr TypedField<uint16_t> PrintPaperCode{28};
constexpr TypedField<uint16_t> PagesPerSheet{30};
constexpr TypedField<uint8_t> ColorModeOn{32};
constexpr TypedField<uint16_t> ColorMode{34};        // low 3 bits
constexpr TypedField<uint16_t> ColorFlags{36};       // bits 0 and 1
constexpr TypedField<uint16_t> MediaType{40};        // the DEVMODE media type
constexpr TypedField<double> Binding{208};           // the binding margin for duplex
constexpr TypedField<uint16_t> SettingFlag17Off{216}; // 0: bit 17 of the settings flag word is set
constexpr TypedField<uint16_t> ScalingPercent{218};
constexpr TypedField<uint16_t> StatusSendFlags{220};  // bit 0: status sending on
constexpr TypedField<uint32_t> StatusSendPort{224};
constexpr TypedField<char[16]> StatusSendAddress{228};
constexpr TypedField<char[33]> StatusSendText1{244};
constexpr TypedField<char[81]> StatusSendText2{277};
constexpr TypedField<uint16_t> LockKeyFlags{358};     // bit 0
// The block's flag bits.
constexpr FieldBit<uint16_t> ColourFourBits{ColorFlags, 1u << 0};  // the settings' ColorFlags bit 4
constexpr FieldBit<uint16_t> ColourGloss{ColorFlags, 1u << 1};     // the settings' ColorFlags bit 5
constexpr FieldBit<uint16_t> StatusSendOn{StatusSendFlags, 1u << 0};
constexpr FieldBit<uint16_t> LockKeyOn{LockKeyFlags, 1u << 0};
}  // namespace docinfo
