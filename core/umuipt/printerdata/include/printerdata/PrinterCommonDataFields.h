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

}  // namespace commondata
