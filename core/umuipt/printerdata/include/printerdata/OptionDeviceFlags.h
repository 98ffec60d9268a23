// The device flag of the setup data (its Flags word) that an installed option of a type sets:
// the one rule of the Device tab's option list and of the device auto-configuration.
#pragma once

#include <cstdint>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace optionflags {

// The flag an installed option of this type (model data category 2) sets; 0 for a type
// without one.
constexpr uint32_t OfType(uint16_t type) {
  switch (type) {
    case modelrec::Option::kTypeHardDisk:
    case modelrec::Option::kTypeHardDiskToo: return SetupFlag::StorageDevice.mask;
    case modelrec::Option::kTypeRamDisk: return SetupFlag::RamDisk.mask;
    case modelrec::Option::kTypeDuplexUnit: return SetupFlag::DeviceFlag.mask;
    case modelrec::Option::kTypeTandemUnit: return SetupFlag::TandemUnit.mask;
    case modelrec::Option::kTypeSecondStorage: return SetupFlag::SecondStorage.mask;
    default: return 0;
  }
}

}  // namespace optionflags
