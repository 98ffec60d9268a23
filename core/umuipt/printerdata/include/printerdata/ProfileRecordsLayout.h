// The printer values of the application profiles: the binding list ("QvProfileAppData", one
// 616-byte entry per binding of an application to a profile snapshot) and the profile index
// entry ("QVP_%04u", 268 bytes). Values are little-endian; entries need no alignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace profilebinding {
constexpr TypedField<char[32]> ProfileName{0};  // NUL-terminated
constexpr TypedField<char[512]> ProfileComment{32};  // copy of the profile's comment, for display
constexpr TypedField<char[32]> AppName{544};    // the name the user lists the application under
constexpr TypedField<char[32]> AppFile{576};    // the application's file name, lower case
constexpr TypedField<uint32_t> Number{608};     // n of the snapshot "QVP_%04u_..."
constexpr TypedField<uint32_t> Flags{612};      // bit 0 handed to the setup data
constexpr uint32_t kSize = 616;
// At most this many bindings.
constexpr uint32_t kMaxBindings = 25;
static_assert(Flags.end() == kSize);
}  // namespace profilebinding

namespace profileindex {
constexpr TypedField<char[260]> Name{0};  // the snapshot's name after "QVP_%04u_"
constexpr TypedField<uint32_t> Type{260};  // registry type of the snapshot value
constexpr TypedField<uint32_t> Size{264};  // bytes of the snapshot value
constexpr uint32_t kSize = 268;
static_assert(Size.end() == kSize);
}  // namespace profileindex
