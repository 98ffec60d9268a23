// The caller records of the SNMP settings (3106) and of the user, PDL and output options
// (3108, 3113, 3200-3203, 3300-3303, 3400-3404), beside SettingsApiLayout.h: the data ids, the
// codes only these operations record and the records that cross the API's edge.
#pragma once

#include <cstddef>
#include <cstdint>

// err::kDuplicate (12): a value occurs twice where each must be unique.
#include "settingsapi/LoginSettingsLayout.h"

namespace settingsapi {

namespace err {
constexpr uint32_t kPdlNotOffered = 102;   // the model does not offer the PDL, or it excludes the setting
constexpr uint32_t kLanguage = 104;        // the user-interface language is not accepted
constexpr uint32_t kBlockTooSmall = 105;   // the caller's options block is smaller than the PDL's
constexpr uint32_t kListMissing = 122;     // a list marked in use is not stored (the call still succeeds)
constexpr uint32_t kNoSnmp = 125;          // the driver offers no SNMP settings for this printer
constexpr uint32_t kNoPdlOptions = 127;    // the PDL has no options
}  // namespace err

namespace id {
constexpr int32_t kSnmpSettings = 3106;
constexpr int32_t kPrintPreview = 3108, kSendAppName = 3113;
constexpr int32_t kUserName = 3200, kDepartment = 3201, kUnits = 3202, kLanguage = 3203;
constexpr int32_t kPdl = 3300, kGdiMode = 3301, kPdlOptions = 3302, kPclXlPrintArea = 3303;
constexpr int32_t kDisableFaceUpReverse = 3400, kIgnoreAppCollate = 3401, kCombineSourceMedia = 3402,
                  kResetCompatibility = 3403, kBinReassignList = 3404;
}  // namespace id

#pragma pack(push, 1)

// 3106. Texts are UTF-16, at most 32 characters and a terminator; a text without one is
// refused. Get leaves both communities and the password empty (a getter hands out no secret).
namespace snmp {
constexpr uint32_t kV1V2c = 1, kV3 = 2;
constexpr uint32_t kAuthOff = 0, kAuthMd5 = 1, kAuthSha1 = 2;
constexpr uint32_t kPrivacyOff = 0, kPrivacyDes = 1, kPrivacyAes = 2;
}  // namespace snmp
struct SnmpSettingsRecord {
  uint32_t version;
  char16_t readCommunity[33];
  char16_t writeCommunity[33];
  char16_t userName[33];
  char16_t password[33];  // v3: at least 8 characters
  uint32_t authentication;
  uint32_t privacy;
};

// 3200 and 3201: a text of at most 31 bytes and its terminator (a longer one is refused).
constexpr size_t kUserTextBytes = 32;
// 3202: the measurement units.
constexpr int32_t kUnitsInches = 0, kUnitsMillimetres = 2;

// 3302: the PDL number, the size of the options block and the block (PCL XL 12 bytes: skip
// blank pages, no automatic media type switching, smart duplex; ZPDL 8 bytes: pass-through as
// u16 on Set and u32 on Get, smart duplex).
struct PdlOptionsHead {
  int32_t pdl;
  uint32_t size;
};
struct PclXlOptionsRecord {
  PdlOptionsHead head;
  uint32_t skipBlankPages;
  uint32_t noAutoMediaType;
  uint32_t smartDuplex;
};
struct ZpdlOptionsRecord {
  PdlOptionsHead head;
  uint32_t passThrough;
  uint32_t smartDuplex;
};
constexpr uint32_t kPclXlOptionsSize = 12, kZpdlOptionsSize = 8;
// PDF (604 bytes): embed fonts and compress data as u16 on Set (u32 on Get); the security level
// (0 off, 1 RC4 40-bit, 2 RC4 128-bit, 3 AES 128-bit, 5 AES 256-bit); the document-open and
// permissions passwords (at most 31 bytes and a terminator; Get leaves them empty); save to file
// (0 off, 1 save only, 2 save and print); the output folder (0 none, 1 the folder as given, 2
// the folder with the date and time added to the default name) and its path.
constexpr size_t kPdfPasswordBytes = 32, kPdfFolderChars = 260;
struct PdfOptionsRecord {
  PdlOptionsHead head;
  uint32_t embedFonts;
  uint32_t compress;
  int32_t level;
  char openPassword[kPdfPasswordBytes];
  char permissionsPassword[kPdfPasswordBytes];
  uint32_t saveToFile;
  uint32_t folderMode;
  char16_t folder[kPdfFolderChars];
};
constexpr uint32_t kPdfOptionsSize = 604;

// 3404: the count (the capacity on Get), then count entries: the input bin's position and the
// paper-source code (a DEVMODE dmDefaultSource value) fed from it.
struct BinReassignEntry {
  uint16_t bin;
  uint16_t source;
};
constexpr uint32_t kMostBinReassignEntries = 256;

#pragma pack(pop)

static_assert(sizeof(SnmpSettingsRecord) == 276 && offsetof(SnmpSettingsRecord, writeCommunity) == 70 &&
              offsetof(SnmpSettingsRecord, password) == 202 && offsetof(SnmpSettingsRecord, authentication) == 268);
static_assert(sizeof(PdfOptionsRecord) == 8 + kPdfOptionsSize && offsetof(PdfOptionsRecord, permissionsPassword) == 52 &&
              offsetof(PdfOptionsRecord, saveToFile) == 84 && offsetof(PdfOptionsRecord, folder) == 92);
static_assert(sizeof(PclXlOptionsRecord) == 20 && sizeof(ZpdlOptionsRecord) == 16 && sizeof(BinReassignEntry) == 4);

}  // namespace settingsapi
