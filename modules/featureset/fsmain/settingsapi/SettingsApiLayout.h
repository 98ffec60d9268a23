// The records of the driver settings API that cross its edge: the data ids, the error codes,
// the caller records of each data id (blocks the caller owns, little-endian, 32-bit fields at
// multiples of 4 unless a field says otherwise), the table entries the model tables hand out
// and the device capability record. Readers and writers on both sides (the library, the
// settings tool, the tests) use these names; a caller block is copied in and out with memcpy,
// as it need not be aligned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settingsapi {

// The newest API version a caller may have been written against; a higher one is refused.
constexpr uint32_t kApiVersion = 122;

// Results of the exports. kNoHandle is what SaveSettingsAsDefault and GetLastError answer
// for a handle that names no open control object (null, closed or foreign).
constexpr uint32_t kNoHandle = 100;

// Error codes the control object records (GetLastError).
namespace err {
constexpr uint32_t kNone = 0;
constexpr uint32_t kSpooler = 1;          // reading a 32-bit printer value failed
constexpr uint32_t kUnavailable = 2;      // data the operation depends on is missing
constexpr uint32_t kDirection = 3;        // the id is read-only or write-only
constexpr uint32_t kArgument = 4;         // an argument is missing or out of range
constexpr uint32_t kState = 5;            // the control object lacks what the operation needs
constexpr uint32_t kMemory = 6;
constexpr uint32_t kWrite = 7;            // writing a printer value failed
constexpr uint32_t kEnumeration = 8;      // an enumerated value is not accepted
constexpr uint32_t kNoModelRecord = 10;   // the model data holds no model record
constexpr uint32_t kNotSupported = 11;    // the model does not support the feature
constexpr uint32_t kNotNow = 13;          // a prerequisite setting is off
constexpr uint32_t kModelLacks = 18;      // the model lacks the capability (colour, ...)
constexpr uint32_t kMemoryTable = 19;     // no usable memory table, or no RAM-disk size for the memory
constexpr uint32_t kAdminLocked = 101;    // the administrator lock is on
constexpr uint32_t kGuiLocked = 103;      // the setting is locked by the GUI lock
constexpr uint32_t kNoResources = 106;    // the resource module of the texts cannot be loaded
constexpr uint32_t kNoBoxList = 120;      // no user-box list is stored
constexpr uint32_t kNoBox = 121;          // no user box with that number or index
constexpr uint32_t kPastEnd = 123;        // a device index past the end of the option list
constexpr uint32_t kResourceLibrary = 124; // a language resource library cannot be loaded
constexpr uint32_t kNoRamDisk = 126;      // no RAM disk is installed
// Too many wrong passwords on this control object: no further password is compared until it is
// closed, so the API is no unlimited oracle of a password.
constexpr uint32_t kPasswordTries = 140;
}  // namespace err

// Data ids of the document settings and the model tables. The device-wide ids (3000 on) are
// added beside them by their own group of operations.
namespace id {
constexpr int32_t kPageSize = 1, kPrintSize = 2, kCopies = 3, kOrientation = 4, kRotated = 5, kInputBin = 6,
                  kMediaType = 7, kCoverMode = 8, kPageInsert = 9, kOhpInsert = 10;
constexpr int32_t kNup = 20, kScaling = 21, kDuplex = 22, kBooklet = 23, kGutter = 24, kPoster = 25;
constexpr int32_t kPrintQuality = 40, kGrayscale = 41, kImageFont = 42, kImageOptimization = 43, kImageOption = 44,
                  kHalftoneUseDefault = 45, kScreenSettings = 46, kAccurateScreen = 47, kSameShape = 48;
constexpr int32_t kColorMode = 50, kColorCorrect = 51, kColorAdj = 52, kColorReprod = 53;
constexpr int32_t kOutputBin = 60, kOutputBinByNumber = 61, kMailBox = 62, kFinish = 63, kStaple = 64, kPunch = 65,
                  kSeparation = 66;
constexpr int32_t kJobStorage = 80, kJobnameSetting = 81, kJobnameAppnameCheck = 82, kJobnameCustomString = 83,
                  kJobnameOverwrite = 84;
constexpr int32_t kProEpiEnable = 100, kWMarkSelection = 110, kSWMarkSelection = 120, kEMFSpooling = 130,
                  kStatusMonitor = 131;
constexpr int32_t kDeviceCaps = 1000, kMediaCount = 1001, kMediaTable = 1002, kOutputBinCount = 1003,
                  kOutputBinTable = 1004, kImageModeValue = 1005, kModelCapsSize = 1006, kModelCaps = 1007, kLocalizedString = 1008,
                  kOutputBinTableExt = 1009, kMediaTableExt = 1010, kPdlList = 1011, kInputBinCount = 1012,
                  kInputBinTable = 1013, kLanguageList = 1014;
// Device options and memory.
constexpr int32_t kMemory = 3000, kRam = 3001, kDeviceCount = 3002, kDeviceInfo = 3003, kDeviceInfoTable = 3004,
                  kDeviceEnableList = 3005, kDeviceCheckbox = 3009, kDeviceUiStatus = 3010, kMemoryList = 3014,
                  kRamList = 3015;
// The user-box list: 3006 {count; entries}, 3007 {position or index; entry}, 3008 {index;
// entry}. An entry has the stored entry's layout (printerdata/UserBoxListLayout.h), its number
// four digits ("0001"-"1000") and its password in clear on the way in; getters leave the
// password empty. An entry is named by its number when one is given, else by the index.
constexpr int32_t kCustomBoxList = 3006, kCustomBoxItemAdd = 3007, kCustomBoxItemDel = 3008;
// Locks, passwords and restrictions.
constexpr int32_t kQuickPrintTab = 3102, kColorPageCount = 3103, kMonoUiLockdown = 3104, kAdminPassword = 3105,
                  kLockSecuritySettings = 3107, kAssociateProfile = 3112, kGuiLockPassword = 3114;
constexpr int32_t kLockBlackNWhite = 3121, kLockDimPrint = 3122, kLockDuplex = 3123, kLockNup = 3124,
                  kLockAssociateProfile = 3125, kLockJobTab = 3126, kLockSecurity = 3127;
constexpr int32_t kTempUnlockAdmin = 3131, kTempUnlockGui = 3132;
// Job accounting.
constexpr int32_t kJobAccounting = 3109;
}  // namespace id

#pragma pack(push, 1)

// A simple value: the first 32-bit field (flags: any non-zero value is on; getters write 0/1).
struct ValueRecord {
  int32_t value;
};
// 1: +4 length and +8 width (tenths of a millimetre) only with the custom code 256.
struct PageSizeRecord {
  int32_t code;
  int32_t length;
  int32_t width;
};
constexpr int32_t kCustomPaperCode = 256;   // DMPAPER_USER
constexpr int32_t kFirstCustomPaper = 296;  // the printer's custom sizes: 296 + n
constexpr int32_t kPrintSizeA4 = 9;         // DMPAPER_A4: a page the printer cannot feed is printed on it

// 8 (covers) and 10 (transparency interleave).
struct SheetSourceRecord {
  uint32_t flags;
  uint32_t sourceKind;  // 0 by media type, 1 by input bin
  uint32_t source;
};
namespace coverflag {
constexpr uint32_t kOn = 0x1, kBack = 0x2, kFrontPrintFront = 0x4, kFrontPrintBack = 0x8, kBackPrintBack = 0x10,
                   kBackPrintFront = 0x20;
}
namespace ohpflag {
constexpr uint32_t kOn = 0x1, kPrinted = 0x2;
}
// 9 (page inserts).
struct PageInsertRecord {
  uint32_t flags;      // 0x1 on, 0x2 and 0x4 the print-on-insert options
  uint16_t pages[10];  // 2-255, each once, ended by 0
  uint32_t sourceKind;
  uint32_t source;
};
namespace insertflag {
constexpr uint32_t kOn = 0x1, kOption = 0x2, kPrinted = 0x4;
}
constexpr uint32_t kSourceByMediaType = 0, kSourceByBin = 1;
// 20 (pages per sheet).
struct NupRecord {
  uint32_t pages;
  uint32_t border;
  uint32_t order;  // low 16 bits
};
// 24 (gutters, inches).
struct GutterRecord {
  float longEdge;
  float shortEdge;
  uint32_t reduceToFit;
};
constexpr float kGutterMost = 0.80315f;  // 20.4 mm
// 25 (poster).
struct PosterRecord {
  uint16_t columns;
  uint16_t rows;
  uint32_t flags;  // 0x1 crop marks, 0x2 assembly marks
  uint32_t format;  // low 16 bits
  uint32_t overlap;
};
namespace posterflag {
constexpr uint32_t kCropMarks = 0x1, kAssemblyMarks = 0x2;
}
// 40 (print quality): mode 0 1200 dpi, 1 600 dpi fine, 2 600 dpi, 3 300 dpi; level 0-3.
struct PrintQualityRecord {
  uint32_t mode;
  uint32_t smoothing;
  uint32_t level;
};
// 41 (grayscale).
struct GrayscaleRecord {
  int32_t brightness;
  int32_t contrast;
};
// 46 (halftone screen).
struct ScreenRecord {
  float frequency;  // 2.0-999.9
  uint32_t perInch;  // 1 lines per inch, 0 per centimetre
  float angle;       // 0-1800
  uint32_t shape;    // 0-2
};
// 44 (image options).
namespace imageoption {
constexpr uint32_t kTextBlack = 0x1, kCad = 0x2, kReverse = 0x4, kMirror = 0x8, kMost = 16;
}
// 50 (colour mode): mode 0 full colour, 2 black and white, 3 custom.
struct ColorModeRecord {
  uint32_t mode;
  uint32_t options;  // 0x1, 0x2, 0x4: the custom colour options
};
constexpr uint32_t kColourFull = 0, kColourMono = 2, kColourCustom = 3;
namespace customcolour {
constexpr uint32_t kFirst = 0x1, kSecond = 0x2, kThird = 0x4;
}
// 51 (colour correction): kind 0 none, 1 driver, 2 the system's (ICM); intent 0-2.
struct ColorCorrectRecord {
  uint32_t kind;
  uint32_t intent;
};
// 62 (mailbox), 64 (staple), 65 (punch): on and its value (the getter writes the value only
// when on).
struct SwitchValueRecord {
  uint32_t on;
  uint32_t value;
};
// 63 (finishing): sort 1 rotate sort, 2 offset sort, other none.
struct FinishRecord {
  uint32_t collate;
  uint32_t sort;
  uint32_t reverse;
};
// 66 numbers the two sorts the other way: 1 offset sort, 2 rotate sort.
constexpr uint32_t kFinishRotate = 1, kFinishOffset = 2;
constexpr uint32_t kSeparationNone = 0, kSeparationOffset = 1, kSeparationRotate = 2;
// 80 (job storage modes 0-10; 4 is none).
constexpr uint32_t kJobStorageNone = 4, kJobStorageMost = 10, kJobStorageModeBits = 0xFFFFF;
// 81: 1 the document's name, 2 the custom text.
constexpr int32_t kJobNameDocument = 1, kJobNameCustom = 2;
// 83: the text itself, at most 79 characters and its terminator.
constexpr size_t kJobNameBytes = 80;
// 110, 120 (watermark selection).
struct WatermarkSelectionRecord {
  uint32_t flags;  // 0x1 on, 0x2 print onto the front outside cover
  uint32_t pageMode;
  char name[80];   // ANSI
  char pages[80];  // ANSI
};
namespace wmflag {
constexpr uint32_t kOn = 0x1, kCover = 0x2;
}
constexpr size_t kWatermarkNameChars = 40;   // with the terminator, in UTF-16 units
constexpr size_t kWatermarkPagesChars = 40;  // without the terminator

// 1002 and 1010 (paper table, millimetres).
struct PaperTableEntry {
  uint32_t code;
  float width;
  float length;
};
struct PaperTableEntryExt {
  uint32_t code;
  uint32_t stringId;
  float width;
  float length;
};
// 1004 and 1009 (output-bin table).
struct OutputBinTableEntry {
  uint32_t binCode;  // the record's item number
  uint32_t valueId;
  uint32_t flags;
  uint16_t installed;
  uint16_t zero;
};
struct OutputBinTableEntryExt {
  uint32_t binCode;
  uint32_t stringId;
  uint32_t valueId;
  uint32_t flags;
  uint16_t installed;
  uint16_t zero;
};
namespace binflag {
constexpr uint32_t kStaple = 0x1, kOffset = 0x2, kPunch = 0x4, kSaddle = 0x8, kMailbox = 0x10, kFaceUp = 0x20;
}
constexpr uint16_t kFaceUpDirection = 2;
// 1013 (input-bin table).
struct InputBinTableEntry {
  uint32_t position;
  uint32_t valueId;
  uint32_t stringId;
  uint32_t field16, field20, field24;
  uint16_t field28, field30, field32, field34;
  uint8_t bytes36[6];
  uint8_t zero[2];
};
// 1000 (device capability record).
struct DeviceCapsRecord {
  uint32_t flags;
  char printerName[260];
  char driverName[260];
};
namespace devicecap {
constexpr uint32_t kAlways = 0x1, kColour = 0x2, kBooklet = 0x4;
}
// 1005.
struct ImageModeRecord {
  uint32_t pdl;
  uint32_t gdiMode;
};
// 1011 and 1014: a capacity in entries (in), the count (out), then the entries. A capacity
// below the count fails with code 4 and leaves the count, so a caller asks with 0 first.
struct ListHead {
  uint32_t count;
};
struct PdlListEntry {
  uint32_t moduleKind;
  uint32_t pdl;  // the PDL language id
};
struct LanguageListEntry {
  uint32_t language;  // a LANGID
  uint32_t nameId;    // the string of the language's name
};
// 1008: a text of the driver's resource module in a language. The language is a LANGID, or
// 0xFFFF for the user's interface language, or 0xFFFE for the printer's language override
// (English without one). The text buffer (capacity characters, at least 1) follows the head and
// receives the text, cut to capacity - 1 characters and terminated.
struct LocalizedStringHead {
  uint16_t language;
  uint16_t reserved0;
  uint16_t stringId;
  uint16_t reserved1;
  uint32_t capacity;
};
constexpr uint16_t kUserLanguage = 0xFFFF, kOverrideLanguage = 0xFFFE;
// 1006 and 1007: the model record handed out whole.
constexpr uint32_t kModelCapsSize = 438;

// 3003 and 3004: one installable option of the model, in the model's order.
struct DeviceInfoEntry {
  uint32_t kind;       // the option's type (4 the RAM disk, 3 and 6 storage devices)
  uint32_t deviceId;   // the option's value id
  uint32_t group;
  uint32_t conflicts;  // enable-list bits of the options this one excludes
  uint32_t needs;      // enable-list bits of the options this one needs
};
// 3003: the index in (its low 16 bits), the entry out after it.
struct DeviceInfoRecord {
  uint32_t index;
  DeviceInfoEntry entry;
};
// 3004: the enable list out, the capacity in entries in, then the entries.
struct DeviceTableHead {
  uint32_t enableList;
  uint32_t capacity;
};
// 3009 and 3010: the option by kind and id; the state (1 installed, 0 not) or the status.
struct DeviceCheckboxRecord {
  uint32_t kind;
  uint32_t deviceId;
  uint32_t state;
};
namespace devicestatus {
constexpr uint32_t kRequirementsMet = 0x1, kInstalled = 0x10, kExcluded = 0x100;
}
// 3014 and 3015: a ListHead, then 16-bit sizes.

// 3107 and IsSettingGUILocked: one bit per lock group (0x1 names none).
namespace lockgroup {
constexpr uint32_t kBlackNWhite = 0x2, kDimPrint = 0x4, kDuplex = 0x8, kNup = 0x10, kAssociateProfile = 0x20,
                   kJobTab = 0x40, kSecurity = 0x80;
constexpr uint32_t kAll = 0xFE;
}  // namespace lockgroup
// 3102: the tab layout (0x1 and 0x2 both: 1; 0x2 alone: 2; else 0) and, with 0x2, the Quick
// Print default (0x4) and the further option (0x8).
namespace quickprint {
constexpr uint32_t kFirst = 0x1, kQuickPrint = 0x2, kDefault = 0x4, kFurther = 0x8;
}
// 3105 and 3114 (set): the password in force (empty when none is set) and the new one (empty
// clears it). Each field holds a text of at most 31 bytes and its terminator; a field without
// a terminator is refused.
constexpr size_t kPasswordBytes = 32;
struct PasswordChangeRecord {
  char current[kPasswordBytes];
  char next[kPasswordBytes];
};
// 3109: the mode (0 off, 1 the specific code, 2 a prompt, 3 a prompt with validation, 4 the
// code list) and, for mode 1, the code: 0-8 digits and a terminator.
constexpr size_t kAccountCodeBytes = 10;
struct JobAccountingRecord {
  uint32_t mode;
  char code[kAccountCodeBytes];
};
// 3105 and 3114 (get), 3131 and 3132: a text of at most 31 bytes and its terminator.
struct PasswordRecord {
  char text[kPasswordBytes];
};

#pragma pack(pop)

static_assert(sizeof(PageSizeRecord) == 12 && sizeof(SheetSourceRecord) == 12 && sizeof(PageInsertRecord) == 32);
static_assert(offsetof(PageInsertRecord, sourceKind) == 24 && sizeof(NupRecord) == 12 && sizeof(GutterRecord) == 12);
static_assert(sizeof(PosterRecord) == 16 && offsetof(PosterRecord, flags) == 4 && offsetof(PosterRecord, overlap) == 12);
static_assert(sizeof(PrintQualityRecord) == 12 && sizeof(ScreenRecord) == 16 && sizeof(ColorModeRecord) == 8);
static_assert(sizeof(FinishRecord) == 12 && sizeof(WatermarkSelectionRecord) == 168 &&
              offsetof(WatermarkSelectionRecord, pages) == 88);
static_assert(sizeof(PaperTableEntry) == 12 && sizeof(PaperTableEntryExt) == 16 && sizeof(OutputBinTableEntry) == 16 &&
              sizeof(OutputBinTableEntryExt) == 20 && sizeof(InputBinTableEntry) == 40);
static_assert(offsetof(InputBinTableEntry, field28) == 24 && offsetof(InputBinTableEntry, bytes36) == 32);
static_assert(sizeof(PdlListEntry) == 8 && sizeof(LanguageListEntry) == 8);
static_assert(sizeof(LocalizedStringHead) == 12);
static_assert(sizeof(DeviceInfoEntry) == 20 && sizeof(DeviceInfoRecord) == 24 && sizeof(DeviceTableHead) == 8);
static_assert(sizeof(JobAccountingRecord) == 14 && sizeof(DeviceCheckboxRecord) == 12 && sizeof(PasswordChangeRecord) == 64);
static_assert(sizeof(DeviceCapsRecord) == 524 && offsetof(DeviceCapsRecord, driverName) == 264);

}  // namespace settingsapi
