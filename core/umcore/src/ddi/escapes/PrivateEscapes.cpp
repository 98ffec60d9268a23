#include <algorithm>
#include <cstring>

#include "ddi/EscapeRules.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/PrivateEscapeTransfer.h"

namespace {

using privesc::Head;
using privesc::JobInfoBlock;
using privesc::PromptBlock;
using privesc::CopyText;
using privesc::CopyWide;
using privesc::kJobInfoFields;
using privesc::kPolicyBitsCarried;
using privesc::Transfer;

constexpr uint16_t kLow14Bits = 0x3FFF;
constexpr uint16_t kStatusMonitorBits = 3;

bool HeadIs(const void* block, uint32_t subCode) {
  return ReadField(block, PRIVESC_FIELD(Head, Tag)) == privesc::kTag &&
         ReadField(block, PRIVESC_FIELD(Head, SubCode)) == subCode;
}

// Moves the job-information fields between a block and the settings record; toSettings
// picks the direction. Only bits 0-7 of the policy flags travel.
void MoveJobInfo(uint8_t* block, BYTE* settings, bool toSettings) {
  constexpr size_t kNameUnits = sizeof(JobInfoBlock::PolicyUserName) / 2;
  if (toSettings) {
    settingsmodel::TakeJobInfoPolicy(settings, block);
    return;
  }
  CopyWide(FieldBytes(block, PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)),
           kNameUnits);
  for (const Transfer& t : kJobInfoFields) std::memcpy(block + t.block, settings + t.settings, t.bytes);
  const auto blockFlags = PRIVESC_FIELD(JobInfoBlock, PolicyFlags);
  const uint32_t kept = ReadField(block, blockFlags) & ~kPolicyBitsCarried;
  WriteField(block, blockFlags, kept | (ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & kPolicyBitsCarried));
}

}  // namespace

ULONG PrivateSettingsEscape(ULONG number, BYTE* settings, const DEVMODEW* devmode, ULONG cjIn, const void* in,
                            ULONG cjOut, void* out) {
  auto* input = static_cast<const uint8_t*>(in);
  auto* output = static_cast<uint8_t*>(out);
  const bool hasHead = input && cjIn >= sizeof(Head);
  switch (number) {
    case privesc::kGetPromptFields:
      if (!hasHead || !output || cjOut < sizeof(PromptBlock)) return 0;
      break;
    case privesc::kSetPromptFields:
      if (!input || cjIn < sizeof(PromptBlock)) return 0;
      break;
    case privesc::kGetJobFlags:
      if (!output || cjOut < sizeof(privesc::JobFlagsOutput)) return 0;
      break;
    case privesc::kGetSettingBits:
      if (!output || cjOut < sizeof(privesc::SettingBitsOutput)) return 0;
      break;
    case privesc::kGetSettingPair:
      if (!output || cjOut < sizeof(privesc::SettingPairOutput)) return 0;
      break;
    case privesc::kGetStatusMonitorMode:
      if (!output || cjOut < sizeof(privesc::StatusMonitorOutput)) return 0;
      break;
    case privesc::kGetJobInfo:
      if (!hasHead || !output || cjOut < sizeof(JobInfoBlock)) return 0;
      break;
    case privesc::kSetJobInfo:
      if (!input || cjIn < sizeof(JobInfoBlock)) return 0;
      break;
    default:
      return 0;
  }
  if (!settings || !devmode) return 1;

  switch (number) {
    case privesc::kGetPromptFields: {
      if (!HeadIs(input, privesc::kPromptSubCode)) return 1;
      const uint32_t storage = ReadField(settings, SETTINGS_FIELD(JobStorage));
      WriteField(output, PRIVESC_FIELD(PromptBlock, JobStorageOn), (storage & SettingsBit::JobStorageOn) ? 1 : 0);
      WriteField(output, PRIVESC_FIELD(PromptBlock, JobStorageMode), static_cast<uint16_t>(storage & 0xFFFF));
      WriteField(output, PRIVESC_FIELD(PromptBlock, UserBoxMode), ReadField(settings, SETTINGS_FIELD(UserBoxMode)));
      WriteField(output, PRIVESC_FIELD(PromptBlock, UserBoxNumber), ReadField(settings, SETTINGS_FIELD(UserBoxNumber)));
      CopyText(FieldText(output, PRIVESC_FIELD(PromptBlock, UserBoxPassword)),
               FieldText(settings, SETTINGS_FIELD(UserBoxPassword)), sizeof(PromptBlock::UserBoxPassword));
      return 1;
    }
    case privesc::kSetPromptFields:
      if (!HeadIs(input, privesc::kPromptSubCode)) return 1;
      settingsmodel::SetUserBoxNumber(settings, ReadField(input, PRIVESC_FIELD(PromptBlock, UserBoxNumber)));
      CopyText(FieldText(settings, SETTINGS_FIELD(UserBoxPassword)),
               FieldText(input, PRIVESC_FIELD(PromptBlock, UserBoxPassword)), sizeof(PromptBlock::UserBoxPassword));
      return 1;
    case privesc::kGetJobFlags:
      WriteField(output, PRIVESC_FIELD(JobFlagsOutput, VirtualMailboxSelected),
                 ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected)));
      WriteField(output, PRIVESC_FIELD(JobFlagsOutput, JobFlag26),
                 (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::VirtualMailbox) ? 1 : 0);
      WriteField(output, PRIVESC_FIELD(JobFlagsOutput, JobStorageMode),
                 static_cast<uint16_t>(ReadField(settings, SETTINGS_FIELD(JobStorage)) & 0xFFFF));
      return 1;
    case privesc::kGetSettingBits: {
      const uint16_t duplex = ReadField(settings, SETTINGS_FIELD(DuplexFlags));
      WriteField(output, PRIVESC_FIELD(SettingBitsOutput, ManualDuplex), (duplex & SettingsBit::ManualDuplex) ? 1 : 0);
      WriteField(output, PRIVESC_FIELD(SettingBitsOutput, DuplexSeparator), (duplex & SettingsBit::DuplexSeparator) ? 1 : 0);
      WriteField(output, PRIVESC_FIELD(SettingBitsOutput, Binding14),
                 static_cast<uint16_t>(ReadField(settings, SETTINGS_FIELD(DuplexBinding)) & kLow14Bits));
      return 1;
    }
    case privesc::kGetSettingPair:
      WriteField(output, PRIVESC_FIELD(SettingPairOutput, MediaTypeIndex),
                 ReadField(settings, SETTINGS_FIELD(MediaTypeIndex)));
      WriteField(output, PRIVESC_FIELD(SettingPairOutput, MediaType), static_cast<uint32_t>(devmode->dmMediaType));
      return 1;
    case privesc::kGetStatusMonitorMode:
      WriteField(output, PRIVESC_FIELD(StatusMonitorOutput, Mode),
                 static_cast<uint16_t>(ReadField(settings, SETTINGS_FIELD(StatusMonitor)) & kStatusMonitorBits));
      return 1;
    case privesc::kGetJobInfo:
      if (!HeadIs(input, privesc::kGetJobInfo)) return 1;
      MoveJobInfo(output, settings, false);
      return 1;
    case privesc::kSetJobInfo: {
      if (!HeadIs(input, privesc::kSetJobInfo)) return 0;
      // The block is the caller's: a copy takes the fields, so the input stays untouched.
      uint8_t block[sizeof(JobInfoBlock)];
      std::memcpy(block, input, sizeof block);
      MoveJobInfo(block, settings, true);
      return 1;
    }
    default:
      return 0;
  }
}
