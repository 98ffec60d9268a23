// Binary printer values whose entries the printer data reads field by field. Offsets count
// from the start of an entry; values are little-endian; entries lie back to back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// "BinReassign": entry i for input-bin item i, in capability order.
namespace binreassign {
constexpr TypedField<uint16_t> Reserved{0};  // not read by the printer data
constexpr TypedField<int16_t> Bin{2};        // the bin value that item i answers to
constexpr size_t kEntrySize = 4;
}  // namespace binreassign

// "QvProfileAppData": "QvProfileAppCount" entries binding an application to a profile.
namespace appbinding {
constexpr TypedField<char> ProfileName{0};   // zero-terminated 8-bit text
constexpr TypedField<char> Comment{32};      // the profile's comment, char[512]
constexpr TypedField<char> AppLabel{544};
constexpr TypedField<char> AppFile{576};     // matched against the printing program's path
constexpr size_t kNameSize = 32;             // ProfileName, AppLabel and AppFile
constexpr size_t kCommentSize = 512;
constexpr TypedField<uint32_t> Number{608};  // the profile number
constexpr TypedField<uint32_t> Flags{612};
constexpr uint32_t kFlagBoundProfile = 1u << 0;  // handed to the setup data
constexpr size_t kSize = 616;
}  // namespace appbinding
