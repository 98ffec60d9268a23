// The security watermark module's stored records, little-endian and packed, offsets from the
// first byte of the record:
// - SecurityWatermarkRecord (1532 bytes): one entry of the printer-data list
//   "JwSecurityPkgSWMCount"/"JwSecurityPkgSWMData"; the holder CSPKGSettings addresses its
//   fields by the field ids below (0-24; 25 is the holder's kind).
// - IDTrackingRecord (936 bytes): one entry of "JwSecurityPkgIDTCount"/"JwSecurityPkgIDTData";
//   text slot 0 is the name, slots 1-9 the embedded lines.
// - The DEVMODE record (60003, 0), SecurityDataBlock, is declared with the other modules'
//   private records in printerdata/ModulePrivateRecordsLayout.h (namespace securityblock).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"

namespace securityrecords {

constexpr size_t kNameChars = 40;        // wide names and line texts, terminator included
constexpr size_t kColourNameChars = 38;  // wide colour names
constexpr size_t kFaceBytes = 40;        // narrow face names
constexpr size_t kPathChars = 260;       // wide image file paths
constexpr size_t kLines = 3;             // text lines of a security watermark
constexpr size_t kTextSlots = 9;         // embedded lines of an ID tracking

#pragma pack(push, 1)

struct SecurityWatermarkRecord {
  char16_t name[kNameChars];                 // 0, id 0
  uint32_t builtInNameId;                    // 80: string id of a built-in entry's name
  COLORREF colour;                           // 84, id 8
  char16_t colourName[kColourNameChars];     // 88, id 10
  uint32_t colourNameId;                     // 164, id 9
  uint8_t outline;                           // 168, id 13: always 1
  uint8_t reserved169[3];
  uint32_t pattern;                          // 172, id 17: background pattern 0-22
  uint32_t patternShading;                   // 176, id 18: 0-2
  int32_t textContrast;                      // 180, id 19: 0-8
  uint8_t overprint;                         // 184, id 20: in force
  uint8_t userOverprint;                     // 185, id 21: as the user chose it
  uint8_t builtIn;                           // 186
  uint8_t reserved187;
  uint32_t type;                             // 188, id 22: 1 text, 2 image
  uint32_t reserved192;                      // 192, id 24 (no meaning of its own)
  char16_t imagePath[kPathChars];            // 196, id 23
  char16_t lines[kLines][kNameChars];        // 716, 796, 876: ids 1-3
  uint8_t reserved956[480];
  uint32_t lineTypes[kLines];                // 1436, 1440, 1444: ids 4-6
  uint8_t reserved1448[24];
  char face[kFaceBytes];                     // 1472, id 7
  uint32_t size;                             // 1512, id 11: points
  uint32_t style;                            // 1516, id 12: 0, 2 italic, 4 bold, 6 bold italic
  uint32_t angle;                            // 1520, id 14: degrees
  uint8_t footer;                            // 1524, id 15
  uint8_t reserved1525[3];
  uint32_t footerPosition;                   // 1528, id 16: 0-2
};

struct IDTrackingRecord {
  uint32_t value;                            // 0: not touched by the dialogs
  char16_t name[kNameChars];                 // 4: text slot 0
  uint32_t predefinedNameId;                 // 84: 8219, 8220 for the predefined entries, else 0
  char16_t slots[kTextSlots][kNameChars];    // 88 + 80 x (n - 1): text slots 1-9
  uint32_t slotKinds[kTextSlots];            // 808 + 4 x (n - 1)
  COLORREF colour;                           // 844
  char16_t colourName[kColourNameChars];     // 848
  uint32_t colourNameId;                     // 924
  uint16_t patternSize;                      // 928: 0 fine, 1 coarse
  uint16_t mode;                             // 930: 0 fast, 1 upper right, 2 presentation, 3 verify
  uint8_t readOnly;                          // 932: set for the predefined entries
  uint8_t reserved933[3];
};

#pragma pack(pop)

static_assert(sizeof(SecurityWatermarkRecord) == 1532);
static_assert(sizeof(IDTrackingRecord) == 936);
static_assert(offsetof(SecurityWatermarkRecord, colour) == 84 && offsetof(SecurityWatermarkRecord, colourNameId) == 164);
static_assert(offsetof(SecurityWatermarkRecord, pattern) == 172 && offsetof(SecurityWatermarkRecord, overprint) == 184);
static_assert(offsetof(SecurityWatermarkRecord, type) == 188 && offsetof(SecurityWatermarkRecord, imagePath) == 196);
static_assert(offsetof(SecurityWatermarkRecord, lines) == 716 && offsetof(SecurityWatermarkRecord, lineTypes) == 1436);
static_assert(offsetof(SecurityWatermarkRecord, face) == 1472 && offsetof(SecurityWatermarkRecord, footer) == 1524);
static_assert(offsetof(SecurityWatermarkRecord, footerPosition) == 1528);
static_assert(offsetof(IDTrackingRecord, name) == 4 && offsetof(IDTrackingRecord, slots) == 88);
static_assert(offsetof(IDTrackingRecord, slotKinds) == 808 && offsetof(IDTrackingRecord, colour) == 844);
static_assert(offsetof(IDTrackingRecord, colourNameId) == 924 && offsetof(IDTrackingRecord, mode) == 930);
static_assert(offsetof(IDTrackingRecord, readOnly) == 932);

// The field ids of CSPKGSettings::GetValuePtr and SetValue.
enum FieldId : int {
  kName = 0, kLine1 = 1, kLine2 = 2, kLine3 = 3, kLineType1 = 4, kLineType2 = 5, kLineType3 = 6, kFace = 7,
  kColour = 8, kColourNameId = 9, kColourName = 10, kSize = 11, kStyle = 12, kOutline = 13, kAngle = 14,
  kFooter = 15, kFooterPosition = 16, kPattern = 17, kPatternShading = 18, kTextContrast = 19, kOverprint = 20,
  kUserOverprint = 21, kType = 22, kImagePath = 23, kReserved24 = 24, kHolderKind = 25,
};

// Values of the fields.
constexpr uint32_t kTypeText = 1, kTypeImage = 2;
constexpr uint32_t kLineNone = 0, kLineUserDefined = 1;
constexpr uint32_t kBlackNameId = 1870, kYellowNameId = 1873, kCyanNameId = 1875, kMagentaNameId = 1877;
constexpr uint32_t kImageEntryNameId = 8388;  // the name of the image entries of "MIEData"
constexpr uint32_t kLastPattern = 22, kLastShading = 2;
constexpr int32_t kLastContrast = 8;
// ID-tracking slot kinds.
enum SlotKind : uint32_t {
  kSlotNone = 0, kSlotText = 1, kSlotComputerName = 2, kSlotMacAddress = 3, kSlotDateTime = 4, kSlotUserName = 5,
  kSlotJobName = 6, kSlotDate = 7, kSlotIPAddress = 8, kSlotTime = 10,
};
constexpr uint16_t kModeFast = 0, kModeUpperRight = 1, kModePresentation = 2, kModeVerify = 3;
constexpr uint32_t kSample1NameId = 8219, kSample2NameId = 8220;

// The printer-data lists.
constexpr char kWatermarkCountValue[] = "JwSecurityPkgSWMCount";
constexpr char kWatermarkDataValue[] = "JwSecurityPkgSWMData";
constexpr char kIDTrackingCountValue[] = "JwSecurityPkgIDTCount";
constexpr char kIDTrackingDataValue[] = "JwSecurityPkgIDTData";

}  // namespace securityrecords
