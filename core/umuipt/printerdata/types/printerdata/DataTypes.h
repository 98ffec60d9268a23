// The binary records the printer data shares with every library of the driver.
// All are little-endian and packed as stored; sizes are checked at compile time.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "printerdata/RecordField.h"

struct _devicemodeA;
struct _devicemodeW;
typedef struct _devicemodeA DEVMODEA;
typedef struct _devicemodeW DEVMODEW;

// Tag of a DEVMODE private record: the value 0x4A775064, stored as the bytes "dPwJ".
constexpr uint32_t kDevmodeRecordTag = 0x4A775064;
// Tag of a model capability record: the value 0x4A774D64, stored as the bytes "dMwJ".
constexpr uint32_t kModelRecordTag = 0x4A774D64;

#pragma pack(push, 1)

// Head of one record of the DEVMODE's private part; the record's data follow it.
struct DevmodePrivateRecord {
  uint32_t dwTag;      // kDevmodeRecordTag
  uint16_t wId;        // owner's record id
  uint16_t wSubId;
  uint16_t wVersion;   // 324 for the current layouts
  uint16_t wReserved;  // 0
  uint32_t dwLength;   // whole record, head included
};
static_assert(sizeof(DevmodePrivateRecord) == 16);

// The head's fields, for code that reads a head from bytes it has not yet checked.
namespace PrivateHead {
constexpr auto Tag = RECORD_FIELD(DevmodePrivateRecord, dwTag);
constexpr auto Id = RECORD_FIELD(DevmodePrivateRecord, wId);
constexpr auto SubId = RECORD_FIELD(DevmodePrivateRecord, wSubId);
constexpr auto Version = RECORD_FIELD(DevmodePrivateRecord, wVersion);
constexpr auto Length = RECORD_FIELD(DevmodePrivateRecord, dwLength);
constexpr size_t kSize = sizeof(DevmodePrivateRecord);
}  // namespace PrivateHead

// Head of one record of the compiled model chain; the category's data follow it.
struct ModelCapabilityRecord {
  uint16_t wCategory;  // 0-22
  uint16_t wItem;      // from 0, ascending within the category
  uint32_t dwLength;   // whole record, head included; never 0
  uint32_t dwTag;      // kModelRecordTag
};
static_assert(sizeof(ModelCapabilityRecord) == 12);

// The model record (category 1, item 0); its fields are named in ModelRecordLayout.h.
struct ModelRecord : ModelCapabilityRecord {};

// A module's registration in the printer data ("FeatureSet%d", "PDL%d", "Render%d").
struct ModuleEntryRecord {
  uint32_t dwSize;              // 160; smaller marks the older, shorter layout
  char szRenderFile[32];        // file name the rendering side loads
  char szRenderClass[32];       // class asked of that module's GetClass
  char szUIFile[32];            // file name the user-interface side loads
  char szUIClass[32];           // class of the module's control-set collection
  uint32_t dwKind;
  uint32_t dwFlags;             // ModuleActive, ModuleRequired; PDL language id in the low byte
  uint32_t dwReserved1;
  uint64_t qwFileVersion;       // most significant 32 bits first
  uint16_t wPrivateRecordId;    // 0 for none
  uint16_t wPrivateRecordSubId;
  uint32_t dwReserved2;
};
static_assert(sizeof(ModuleEntryRecord) == 160);
// The bytes of each file and class name of the record, zero-terminated: 31 characters at most.
constexpr size_t kModuleNameSize = sizeof(ModuleEntryRecord::szRenderFile);
static_assert(sizeof(ModuleEntryRecord::szUIFile) == kModuleNameSize && sizeof(ModuleEntryRecord::szUIClass) == kModuleNameSize &&
              sizeof(ModuleEntryRecord::szRenderClass) == kModuleNameSize);

constexpr uint32_t ModuleActive = 0x100;
constexpr uint32_t ModuleRequired = 0x200;
constexpr uint32_t ModulePdlLanguageMask = 0xFF;  // dwFlags of a PDL module's record: its language id

// What a module writes in answer to the query command (604).
struct ModuleQueryRecord {
  WCHAR szModulePath[260];   // full path of the answering module file
  uint32_t dwAutoInstall;    // 1: the driver directory scan installs it; 0: only on request
  uint32_t dwReserved1;
  uint64_t qwFileVersion;    // of the module file, most significant 32 bits first
  uint32_t dwState;          // ModuleStateActive, ModuleStateInactive, ModuleStateNotInstalled
  uint32_t dwReserved2;
  uint64_t qwRecordVersion;  // file version stored in its record; 0 without a record
};
static_assert(sizeof(ModuleQueryRecord) == 552);
static_assert(offsetof(ModuleQueryRecord, dwAutoInstall) == 520);
static_assert(offsetof(ModuleQueryRecord, qwFileVersion) == 528);
static_assert(offsetof(ModuleQueryRecord, dwState) == 536);
static_assert(offsetof(ModuleQueryRecord, qwRecordVersion) == 544);

constexpr uint32_t ModuleStateActive = 901;
constexpr uint32_t ModuleStateInactive = 902;
constexpr uint32_t ModuleStateNotInstalled = 903;

// The printer value "Setup": installed options and device settings, 4176 bytes; its fields
// are named in SetupDataLayout.h.
struct SetupData {
  uint8_t bytes[4176];
};
static_assert(sizeof(SetupData) == 4176);

// The driver's own settings: DEVMODE private record id 1, sub-id 0, 2016 bytes with its head;
// its fields are named by DriverSettingsFields ("fsmain/DriverSettingsLayout.h").
struct DriverSettingsRecord {
  DevmodePrivateRecord head;
  uint8_t data[2000];
};
static_assert(sizeof(DriverSettingsRecord) == 2016);

#pragma pack(pop)

struct SystemInfoRecord;

// Reads a little-endian field of width sizeof(T) at a byte offset of a record. The offset is a
// name from a layout header; ReadField/WriteField also take the width from the name.
template <class T>
inline T FieldAt(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(T));
  return value;
}

template <class T>
inline void SetFieldAt(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof(T));
}
