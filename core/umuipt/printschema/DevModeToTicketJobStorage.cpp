// Job storage and job name: the storage mode, the chosen virtual mailboxes (one option per
// mailbox, over several passes), the mailbox prompt and the job-name options, and their
// parameters (the access code, the print box, the custom name and the overwrite mode).
// Texts go into the ticket through the DOM, which escapes them.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

// The storage modes that carry an access code, the print box and the user box.
constexpr uint32_t kStoredJob = 2;
constexpr uint32_t kPrivatePrint = 3;
constexpr uint32_t kPrintBox = 8;
// The four access-code places.
constexpr size_t kAccessCodeDigits = 4;
constexpr size_t kMailboxWords = 8;

bool StorageOn(const uint8_t* settings) {
  return (ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageOn) ||
         (ReadField(settings, SETTINGS_FIELD(JobStorageAlt)) & SettingsBit::JobStorageAltOn);
}
uint32_t StorageMode(const uint8_t* settings) {
  return ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask;
}

// The mailbox bits: bit j of word k is mailbox 32 k + j.
uint32_t MailboxWord(const uint8_t* settings, size_t k) {
  uint32_t word = 0;
  std::memcpy(&word, FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry)) + k * sizeof word, sizeof word);
  return word;
}

WCHAR* Widen(const char* narrow, WCHAR* wide, size_t capacity) {
  size_t i = 0;
  for (; narrow[i] && i + 1 < capacity; ++i) wide[i] = static_cast<WCHAR>(static_cast<uint8_t>(narrow[i]));
  wide[i] = 0;
  return wide;
}

}  // namespace

namespace dm2pt {

HRESULT WriteJobStorage(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // By mode; 4 and 11 on have no option of their own.
  static constexpr const WCHAR* kModes[] = {u"QuickCopy",      u"ProofHold",       u"JobStorage", u"PrivatePrint",
                                            nullptr,           u"Temporary",       u"Permanent",  u"VirtualMailBox",
                                            u"TandrilPrintBox", u"FormGallery",    u"UserBox"};
  const uint32_t mode = StorageMode(settings);
  const WCHAR* name = StorageOn(settings) && mode < std::size(kModes) ? kModes[mode] : nullptr;
  return name ? FindOption(request, kPrivateNamespace, name, option)
              : FindOption(request, kKeywordsNamespace, u"None", option);
}

HRESULT WriteMailboxList(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // The set bit numbered *pass gives this pass's mailbox; the counter moves on while another
  // set bit follows, and returns to 0 after the last.
  uint32_t mailbox = 0;
  uint32_t seen = 0;
  bool found = false;
  bool more = false;
  for (size_t k = 0; k < kMailboxWords && !more; ++k) {
    const uint32_t word = MailboxWord(settings, k);
    for (uint32_t j = 0; word && j < 32 && !more; ++j) {
      if (!(word & (1u << j))) continue;
      if (found) {
        more = true;
      } else if (seen++ == *request.pass) {
        mailbox = static_cast<uint32_t>(k) * 32 + j;
        found = true;
      }
    }
  }
  *request.pass = more ? *request.pass + 1 : 0;
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "VMB%.4X", mailbox);
  WCHAR name[16];
  return FindOption(request, kPrivateNamespace, Widen(narrow, name, std::size(name)), option);
}

HRESULT WriteMailboxPrompt(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool ask = ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::AskVirtualMailbox;
  return FindOption(request, kKeywordsNamespace, ask ? u"On" : u"Off", option);
}

HRESULT WriteJobName(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool custom = ReadField(settings, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName;
  return FindOption(request, kPrivateNamespace, custom ? u"CustomJobName" : u"ApplicationDefined", option);
}

HRESULT WriteUseAccessCode(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!StorageOn(settings) || StorageMode(settings) != kStoredJob) return S_OK;
  const bool use = ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStoragePrivate;
  return WriteStringInit(request, kPrivateNamespace, u"JobStorageUseAccessCode", use ? u"On" : u"Off");
}

HRESULT WritePrintBoxSelection(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!StorageOn(settings) || StorageMode(settings) != kPrintBox) return S_OK;
  // The storage text is not always terminated within its bytes.
  constexpr size_t kBytes = sizeof(decltype(kSettingsStorageText)::type);
  char narrow[kBytes + 1] = {};
  std::memcpy(narrow, FieldBytes(settings, kSettingsStorageText), kBytes);
  WCHAR text[kBytes + 1];
  return WriteStringInit(request, kPrivateNamespace, u"JobStorageTPBSelection", Widen(narrow, text, std::size(text)));
}

HRESULT WriteNoApplicationName(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (ReadField(settings, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName) return S_OK;
  const bool left = ReadField(settings, SETTINGS_FIELD(JobNameAppFlags)) & SettingsBit::JobNameFromApplication;
  return WriteStringInit(request, kPrivateNamespace, u"JobNameNoApplicationName", left ? u"On" : u"Off");
}

HRESULT WriteCustomJobName(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!(ReadField(settings, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName)) return S_OK;
  constexpr size_t kBytes = sizeof(decltype(SETTINGS_FIELD(JobNameText))::type);
  char narrow[kBytes + 1] = {};
  std::memcpy(narrow, FieldText(settings, SETTINGS_FIELD(JobNameText)), kBytes);
  WCHAR text[kBytes + 1] = {};
  CPTPCSupport::NarrowToWide(text, narrow, true, CPTPCSupport::kLanguageCodePage);
  text[kBytes] = 0;
  return WriteStringInit(request, kPrivateNamespace, u"JobNameCustomName", text);
}

HRESULT WriteOverwriteMode(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool overwrite = ReadField(settings, SETTINGS_FIELD(JobNameOverwrite)) != 0;
  return WriteStringInit(request, kPrivateNamespace, u"JobNameOverwriteMode",
                         overwrite ? u"AllowOverwrite" : u"AppendDateTime");
}

}  // namespace dm2pt
