// The blocks of the private escapes that the user-interface library sends to the rendering
// library's DrvEscape, and the fixed outputs the rendering library answers. One declaration
// for both sides. Offsets count from the first byte of the block; values little-endian.
//
// Every block starts with a 12-byte head: u32 tag "QESC", u32 size of the whole block (the
// text-path escape fills it; the others send 0), u32 sub-code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace privesc {

constexpr uint32_t kTag = 0x43534551;  // the bytes "QESC"

constexpr uint32_t kGetPromptFields = 0x80000;
constexpr uint32_t kSetPromptFields = 0x80001;
constexpr uint32_t kGetJobFlags = 0x80002;
constexpr uint32_t kGetSettingBits = 0x80003;
constexpr uint32_t kGetSettingPair = 0x80004;
constexpr uint32_t kGetStatusMonitorMode = 0x80005;
constexpr uint32_t kReserved6 = 0x80006;
constexpr uint32_t kGetJobInfo = 0x80007;
constexpr uint32_t kSetJobInfo = 0x80008;
constexpr uint32_t kTextPath = 12001;

// Sub-codes of the head.
constexpr uint32_t kPromptSubCode = 2;
constexpr uint32_t kTextPathSubCode = 1;
// The text-path property key of the watermark outline.
constexpr uint32_t kWatermarkOutlineProperty = 2;

#pragma pack(push, 1)
struct Head {
  uint32_t Tag;
  uint32_t Size;
  uint32_t SubCode;
};
static_assert(sizeof(Head) == 12);

// Prompt fields (GET and SET, sub-code 2).
struct PromptBlock {
  Head head;
  uint8_t JobStorageOn;       // 12: settings JobStorage bit 20
  uint8_t reserved13;
  uint16_t JobStorageMode;    // 14: low 16 bits of JobStorage bits 0-19
  uint16_t UserBoxMode;       // 16
  uint16_t UserBoxNumber;     // 18
  char UserBoxPassword[33];   // 20: zero-terminated
};
static_assert(sizeof(PromptBlock) == 53);

// Job information (GET and SET, sub-code = the escape number).
struct JobInfoBlock {
  Head head;
  char16_t PolicyUserName[322];     // 12
  uint8_t PolicyPassword[130];      // 656
  uint8_t reserved786[2];
  uint32_t PolicyFlags;             // 788: bits 0-7 carried
  uint16_t PolicyPaper;             // 792
  uint8_t PolicyNupPages;           // 794
  uint8_t reserved795;
  uint16_t PolicyMailPageLimit;     // 796
  uint8_t reserved798[2];
  uint32_t PolicyChanges;           // 800
  uint8_t GroupPolicyMarkers[7];    // 804
  uint8_t reserved811;
  uint16_t GroupPolicyPaper;        // 812
  uint8_t GroupPolicyNupPages;      // 814
  uint8_t reserved815;
  uint16_t GroupPolicyMailPageLimit;  // 816
  uint8_t reserved818[2];
};
static_assert(sizeof(JobInfoBlock) == 820);

// Text path (sub-code 1): the property data runs from PropertyData to the end.
struct TextPathHead {
  Head head;
  uint32_t PropertyId;  // 12
};
static_assert(sizeof(TextPathHead) == 16);

// The text path's outline as the sender lays it out: the point count, then n points (two
// i32 each) and n point-type bytes; the block is 9n + 20 bytes.
struct TextPathOutline {
  TextPathHead head;
  uint32_t PointCount;  // 16
};
static_assert(sizeof(TextPathOutline) == 20);

// The outline as the job keeps it (document property kWatermarkOutlineProperty): the
// property data from PointCount on. n points of two i32 in units of a 500-unit-high font
// about the centre of the text's extent, then n point-type bytes as GetPath gives them for a
// flattened path.
namespace outline {
constexpr TypedField<uint32_t> PointCount{0};
constexpr size_t kPointsStart = 4;
constexpr size_t kPointSize = 8;     // x, then y
constexpr uint8_t kCloseFigure = 1;  // point type: the last point of a closed figure
constexpr int32_t kFontHeight = 500;
// Bytes an outline of n points takes.
constexpr uint64_t Length(uint64_t n) { return kPointsStart + (kPointSize + 1) * n; }
}  // namespace outline

// Outputs of the escapes without an input block.
struct JobFlagsOutput {
  uint8_t VirtualMailboxSelected;  // 0
  uint8_t JobFlag26;               // 1: settings flag bit 26
  uint16_t JobStorageMode;         // 2
};
static_assert(sizeof(JobFlagsOutput) == 4);

struct SettingBitsOutput {
  uint8_t ManualDuplex;     // 0: duplex word bit 1
  uint8_t DuplexSeparator;  // 1: duplex word bit 2
  uint16_t Binding14;       // 2: low 14 bits of the settings u16 at 66
};
static_assert(sizeof(SettingBitsOutput) == 4);

struct SettingPairOutput {
  uint16_t MediaTypeIndex;  // 0
  uint8_t reserved2[2];
  uint32_t MediaType;       // 4: the DEVMODE's dmMediaType
};
static_assert(sizeof(SettingPairOutput) == 8);

struct StatusMonitorOutput {
  uint16_t Mode;  // 0: low 2 bits of the settings u16 at 998
};
static_assert(sizeof(StatusMonitorOutput) == 2);
#pragma pack(pop)

#define PRIVESC_AT(S, field, offset) static_assert(offsetof(S, field) == (offset))
PRIVESC_AT(Head, SubCode, 8);
PRIVESC_AT(PromptBlock, JobStorageOn, 12);
PRIVESC_AT(PromptBlock, JobStorageMode, 14);
PRIVESC_AT(PromptBlock, UserBoxMode, 16);
PRIVESC_AT(PromptBlock, UserBoxNumber, 18);
PRIVESC_AT(PromptBlock, UserBoxPassword, 20);
PRIVESC_AT(JobInfoBlock, PolicyUserName, 12);
PRIVESC_AT(JobInfoBlock, PolicyPassword, 656);
PRIVESC_AT(JobInfoBlock, PolicyFlags, 788);
PRIVESC_AT(JobInfoBlock, PolicyPaper, 792);
PRIVESC_AT(JobInfoBlock, PolicyNupPages, 794);
PRIVESC_AT(JobInfoBlock, PolicyMailPageLimit, 796);
PRIVESC_AT(JobInfoBlock, PolicyChanges, 800);
PRIVESC_AT(JobInfoBlock, GroupPolicyMarkers, 804);
PRIVESC_AT(JobInfoBlock, GroupPolicyPaper, 812);
PRIVESC_AT(JobInfoBlock, GroupPolicyNupPages, 814);
PRIVESC_AT(JobInfoBlock, GroupPolicyMailPageLimit, 816);
PRIVESC_AT(TextPathHead, PropertyId, 12);
PRIVESC_AT(TextPathOutline, PointCount, 16);
PRIVESC_AT(SettingPairOutput, MediaType, 4);
#undef PRIVESC_AT

#define PRIVESC_FIELD(S, Member) RECORD_FIELD(privesc::S, Member)

}  // namespace privesc
