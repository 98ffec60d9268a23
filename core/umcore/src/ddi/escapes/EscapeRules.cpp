#include "ddi/EscapeRules.h"

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

bool IsPclEscapeTarget(uint8_t language) { return language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e; }

void PutU32s(void* out, const uint32_t* values, size_t count) {
  std::memcpy(out, values, count * sizeof(uint32_t));
}

}  // namespace

bool EscapeAllowedBy(const EscapeContext& context, unsigned bit) {
  return (context.permissionBits >> bit & 1u) && !context.gdiMode;
}

ULONG EscapeSupportFor(ULONG number, const EscapeContext& context) {
  bool answer = false;
  switch (number) {
    case escape::QueryEscSupport:
    case escape::SetCopyCount:
    case escape::GetTechnology:
      return 1;
    case escape::BeginPath:
    case escape::ClipToPath:
    case escape::EndPath:
      return context.language == PdlLanguage::Zpdl && !context.gdiMode ? 1 : 0;
    case escape::PassThrough:
      answer = EscapeAllowedBy(context, 1);
      break;
    case escape::EpsPrinting:
    case escape::SpclPassThrough2:
      answer = EscapeAllowedBy(context, 1) && !IsPclEscapeTarget(context.language);
      break;
    case escape::PostScriptData:
      answer = EscapeAllowedBy(context, 3);
      break;
    case escape::PostScriptIgnore:
      answer = EscapeAllowedBy(context, 4);
      break;
    case escape::DownloadHeader:
      answer = EscapeAllowedBy(context, 5);
      break;
    case escape::PostScriptPassThrough:
      answer = EscapeAllowedBy(context, 2);
      break;
    case escape::PostScriptIdentify:
    case escape::PostScriptInjection:
    case escape::GetPsFeatureSetting:
      answer = EscapeAllowedBy(context, 1) && context.language == PdlLanguage::Zpdl;
      break;
    default:
      return 0;
  }
  return answer && !(context.settingsFlags & SettingsBit::PosterOn) ? 1 : 0;
}

ULONG PsFeatureSetting(uint32_t index, const BYTE* settings, ULONG cjOut, void* out) {
  if (!out) return 0;
  uint32_t values[5] = {};
  size_t count = 0;
  switch (index) {
    case 0: {  // FEATURESETTING_NUP
      const bool nup = settings && (ReadField(settings, SETTINGS_FIELD(NupPages)) >= 2 ||
                                    ReadBit(settings, SettingsBit::BookletOn));
      values[0] = nup ? 1 : 0;
      count = 1;
      break;
    }
    case 1:  // FEATURESETTING_OUTPUT: not page independent, no setpagedevice
      count = 2;
      break;
    case 2:  // FEATURESETTING_PSLEVEL
      values[0] = 3;
      count = 1;
      break;
    case 3:  // FEATURESETTING_CUSTPAPER: orientation 1, sizes and offsets 0
      values[0] = 1;
      count = 5;
      break;
    case 4:  // FEATURESETTING_MIRROR
    case 5:  // FEATURESETTING_NEGATIVE
    case 6:  // FEATURESETTING_PROTOCOL
      count = 1;
      break;
    default:
      return 1;
  }
  if (cjOut < count * sizeof(uint32_t)) return 0;
  PutU32s(out, values, count);
  return 1;
}
