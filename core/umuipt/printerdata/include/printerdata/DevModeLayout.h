// Sizes and fixed values of the driver's DEVMODE: a 220-byte DEVMODEW (156-byte DEVMODEA)
// followed by a 9216-byte private part holding the private record chain. The last byte of
// the DEVMODE is the TrueType marker: 1 once the TrueType-option rules ran on it.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/RecordField.h"

namespace devmode {
constexpr uint16_t kPublicSize = 220;
constexpr uint16_t kPublicSizeA = 156;
constexpr uint16_t kPrivateSize = 9216;
// The private size of older drivers' DEVMODEs, which hold no record of the current version.
constexpr uint16_t kOlderPrivateSize = 2048;
constexpr uint32_t kTotalSize = kPublicSize + kPrivateSize;    // 9436
constexpr uint32_t kTotalSizeA = kPublicSizeA + kPrivateSize;  // 9372
constexpr uint16_t kSpecVersion = 0x401;
constexpr uint16_t kDriverVersion = 0x103;
// Private record versions a merge takes over; 324 is the current one.
constexpr uint16_t kOldestRecordVersion = 284;
constexpr uint16_t kRecordVersion = 324;
// An outside DEVMODE must at least reach past dmFields to be read.
constexpr uint32_t kLeastPublicSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
// Default dmFields before the model's and the PDL's additions.
constexpr DWORD kDefaultFields = 0x1845F03;

// Fields of the driver settings record (private record 1, 0) that the DEVMODE code reads.
namespace settings {
constexpr auto Flags = RECORD_FIELD(DriverSettingsFields, SettingFlags);  // bit 18 cleared by the colour-model rule
constexpr auto PageGeometry = RECORD_FIELD(DriverSettingsFields, PaperMetricsCopy);
constexpr auto ResolutionItem = RECORD_FIELD(DriverSettingsFields, ModelResolutionCode);
constexpr auto ColourMode = RECORD_FIELD(DriverSettingsFields, ColorMode);  // low three bits
constexpr auto PdfFlags = RECORD_FIELD(DriverSettingsFields, ResolutionFlags);  // bit 0 cleared under PDF
}  // namespace settings
}  // namespace devmode
