// Record fields and category numbers that CPrinterCommonData reads: the names of the model
// record layout, the setup data and the settings record, with the bits it tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace commondata {

using modelrec::kCatDefaultResolution;
using modelrec::kCatFinisher;
using modelrec::kCatInputBin;
using modelrec::kCatMediaType;
using modelrec::kCatOption;
using modelrec::kCatOptionState;
using modelrec::kCatOutputBin;
using modelrec::kCatPaper;
using modelrec::kCatPaperExtra;

// Setup data bits.
constexpr uint32_t kSetupBinReassignInForce = 1u << 8;  // SetupField::Flags
constexpr uint32_t kSetupFewerMediaTypes = 1u << 1;     // SetupField::UiFlags: eight media types fewer

// Settings record PolicyFlags: A3 and B4 not usable.
constexpr uint32_t kSettingsNoLargePaper = 1u << 2;

// Model record bits.
constexpr uint32_t kModelFinisherOverride = 1u << 1;  // FlagsC
constexpr uint32_t kModelFlagsCBasePart = 1u << 2;    // FlagsC
constexpr uint8_t kModelFlagsDWide = 1u << 1;         // FlagsD

}  // namespace commondata
