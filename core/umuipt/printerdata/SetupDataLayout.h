// Byte offsets and bits of SetupData (the printer value "Setup", 4176 bytes, version 290),
// read and written with FieldAt/SetFieldAt. Every byte that no name below covers is zero in
// a record built as the default. Offsets of the model record (category 1) that the default
// reads are in ModelOffset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"

namespace SetupOffset {
constexpr size_t Size = 0;                // u32, 4176
constexpr size_t Version = 4;             // u32, 290
constexpr size_t Flags = 8;               // u32 SetupFlags
constexpr size_t FinisherOverride = 12;   // i16
constexpr size_t UiFlags = 16;            // u32 SetupUiFlags
constexpr size_t AccountFixedCode = 20;   // u8: fixed account code in use
constexpr size_t AccountCheckList = 21;   // u8
constexpr size_t AccountCode = 22;        // text[10]
constexpr size_t UserNameSource = 32;     // u16
constexpr size_t InstalledOptions = 36;   // u32: bit i = installable option i
constexpr size_t MemorySize = 40;         // u32
constexpr size_t RamDiskSize = 44;        // u32
constexpr size_t PdlMode = 48;            // u32: bit 0 GDI-compatible mode
constexpr size_t PdlCapabilities = 92;    // u32
constexpr size_t UserName = 96;           // text[32]
constexpr size_t DepartmentName = 128;    // text[32]
constexpr size_t ThirdText = 160;         // text[32]
constexpr size_t PdlRecordNumber = 192;   // u8: n of "PDL%d"
constexpr size_t PdlId = 193;             // u8: PDL language id, 11 none
constexpr size_t Flags196 = 196;          // u32
constexpr size_t Value200 = 200;          // u8
constexpr size_t FeatureMask = 204;       // u32
constexpr size_t PclXlOptions = 208;      // u16
constexpr size_t Options210 = 210;        // u16
constexpr size_t PclXlOptions212 = 212;   // u32
constexpr size_t Options216 = 216;        // u16
constexpr size_t Options220 = 220;        // u32
constexpr size_t Options224 = 224;        // u16
constexpr size_t Options228 = 228;        // u32
constexpr size_t ZpdlOptions = 232;       // u16
constexpr size_t Units = 234;             // u16: 0 or 2
constexpr size_t Options236 = 236;        // u16
constexpr size_t Value238 = 238;          // u16
constexpr size_t Value240 = 240;          // u16
constexpr size_t Percent242 = 242;        // u8
constexpr size_t LanguageOverrideOn = 252;  // u8
constexpr size_t LanguageOverride = 256;    // u32: LANGID in the low 16 bits
constexpr size_t BuildLanguage = 260;       // i16
constexpr size_t Flags264 = 264;            // u32
constexpr size_t Value268 = 268;            // u32
constexpr size_t JobStorage = 368;          // u16
constexpr size_t Reserved376 = 376;         // 32 bytes
constexpr size_t Reserved408 = 408;         // u32
constexpr size_t PdfFlags = 412;            // u16
constexpr size_t PdfValue = 414;            // i16
constexpr size_t PdfSaveFlags = 416;        // u16
constexpr size_t PdfEncryption = 418;       // u16
constexpr size_t PdfSecurity = 420;         // u16
constexpr size_t PdfFirstPassword = 422;    // 32 bytes, scrambled when stored
constexpr size_t PdfSecondPassword = 454;   // 32 bytes, scrambled when stored
constexpr size_t PdfPermissions = 488;      // i32
constexpr size_t PdfSaveToFile = 492;       // u32
constexpr size_t PdfPath = 498;             // UTF-16[260]
constexpr size_t LoginOn = 1020;            // u8
constexpr size_t LoginCheckList = 1021;     // u8
constexpr size_t LoginAsk = 1022;           // u8
constexpr size_t LoginNameShort = 1023;     // text[17]
constexpr size_t LoginPasswordShort = 1040; // text[17], scrambled when stored
constexpr size_t Reserved1057 = 1057;       // 259 bytes
constexpr size_t Flags1316 = 1316;          // u32
constexpr size_t LockPasswordCopy = 1324;   // 33 bytes, scrambled when stored
constexpr size_t SecondPath = 1396;         // UTF-16[260]
constexpr size_t Flags1916 = 1916;          // u16
constexpr size_t LockItems = 1920;          // u32
constexpr size_t LoginNameLong = 1924;      // text[129]
constexpr size_t LoginPasswordLong = 2053;  // text[129], scrambled when stored
constexpr size_t LoginNameLongest = 2182;   // text[644]
constexpr size_t PolicyInstalled = 2832;    // u8
constexpr size_t PolicyOn = 2833;           // u8
constexpr size_t LoginNameWide = 2834;      // UTF-16[322]
constexpr size_t LoginPasswordWide = 3478;  // UTF-16[65], scrambled when stored
constexpr size_t PolicyServer = 3608;       // UTF-16[261]
constexpr size_t PolicyPort = 4130;         // UTF-16[17]
constexpr size_t PolicyValue = 4164;        // u8
constexpr size_t PolicyNotify = 4165;       // u8
constexpr size_t PolicyNotifyKind = 4168;   // u32
constexpr size_t Reserved4172 = 4172;       // u32
}  // namespace SetupOffset

constexpr uint32_t kSetupDataSize = 4176;
constexpr uint32_t kSetupDataVersion = 290;
static_assert(sizeof(SetupData) == kSetupDataSize);
static_assert(SetupOffset::Reserved4172 + 4 == kSetupDataSize);

// SetupFlags (offset 8).
namespace SetupFlag {
constexpr uint32_t DeviceFlag = 1u << 0;
constexpr uint32_t StorageDevice = 1u << 1;
constexpr uint32_t RamDisk = 1u << 2;
constexpr uint32_t PdlChanged = 1u << 14;
constexpr uint32_t VistaFeature = 1u << 17;
constexpr uint32_t PclXlOption = 1u << 18;
constexpr uint32_t SecondStorage = 1u << 21;
}  // namespace SetupFlag

// SetupUiFlags (offset 16).
namespace SetupUiFlag {
constexpr uint32_t JobAccounting = 1u << 2;
constexpr uint32_t Default5 = 1u << 5;
constexpr uint32_t ColorCounting = 1u << 6;
constexpr uint32_t TabLayoutShift = 8;
constexpr uint32_t TabLayoutMask = 3u << 8;
constexpr uint32_t QuickPrintStart = 1u << 10;
constexpr uint32_t LockSecurityEnable = 1u << 18;
constexpr uint32_t SendAppName = 1u << 21;
constexpr uint32_t LockStateTaken = 1u << 22;
}  // namespace SetupUiFlag

// Settings-lock items (offset 1920).
constexpr uint32_t kLockItemSecurity = 1u << 6;

// A password field: offset, width in bytes, and whether it holds UTF-16 text.
struct SetupPasswordField {
  size_t offset;
  int width;
  bool wide;
};
constexpr SetupPasswordField kSetupPasswordFields[] = {
    {SetupOffset::PdfFirstPassword, 32, false},   {SetupOffset::PdfSecondPassword, 32, false},
    {SetupOffset::LoginPasswordShort, 17, false}, {SetupOffset::LockPasswordCopy, 33, false},
    {SetupOffset::LoginPasswordLong, 129, false}, {SetupOffset::LoginPasswordWide, 130, true},
};

// Fields of the model record (category 1, item 0) the setup data default reads.
namespace ModelOffset {
constexpr size_t FlagsA = 190;     // u32
constexpr size_t FlagsB = 194;     // u32
constexpr size_t FlagsC = 198;     // u32
constexpr size_t FlagsD = 202;     // u32
constexpr size_t FlagsE = 206;     // u32
constexpr size_t FlagsF = 210;     // u32
constexpr size_t PrintRate = 228;  // u16
constexpr size_t StorageKind = 246;   // u16
constexpr size_t SubKind = 250;       // u16
constexpr size_t FixedOptions = 252;  // u16
constexpr size_t RamDiskSize = 254;   // u16
constexpr size_t ReadEnd = 256;       // the default reads nothing at or past this offset
}  // namespace ModelOffset
