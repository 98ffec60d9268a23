// The tab page template choice.
#include "tabs/frame/TabTemplates.h"

#include "printerdata/SetupDataLayout.h"

namespace {

// Primary languages (the low byte of a LANGID, as the printer data gives them).
constexpr uint16_t kArabic = 1, kGerman = 7, kEnglish = 9, kSpanish = 10, kFrench = 12, kHebrew = 13;
constexpr uint16_t kItalian = 16, kJapanese = 17, kKorean = 18, kDutch = 19, kPortuguese = 22, kFarsi = 41;
constexpr uint16_t kChinese192 = 192, kChinese193 = 193;
// The French and Portuguese variants that keep the Western template on every Windows.
constexpr uint16_t kFrenchCanadian = 0x0C0C, kPortuguesePortugal = 0x0816;
// The first Windows major version with the Vista templates, and with the newer Western ones.
constexpr DWORD kVistaMajor = 6, kNewerWesternMajor = 5;

}  // namespace

bool IsVistaTemplateLanguage(uint16_t language) {
  switch (language & 0xFF) {
    case kGerman:
    case kEnglish:
    case kSpanish:
    case kItalian:
    case kDutch: return true;
    case kFrench: return language != kFrenchCanadian;
    case kPortuguese: return language != kPortuguesePortugal;
    default: return false;
  }
}

uint16_t TemplateLanguage(uint16_t uiLanguage, SetupData* setup) {
  switch (uiLanguage & 0xFF) {
    case kJapanese:
    case kKorean:
    case kChinese192:
    case kChinese193:
    case kHebrew:
      if (setup) WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
      return uiLanguage;
    default:
      if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
        return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
      return uiLanguage;
  }
}

TabTemplateChoice ChooseTabTemplate(const TabTemplates& t, uint16_t uiLanguage, SetupData* setup, DWORD windowsMajor,
                                    DWORD windowsMajorAtConstruction) {
  const uint16_t language = TemplateLanguage(uiLanguage, setup);
  const uint16_t western = windowsMajorAtConstruction >= kNewerWesternMajor ? t.westernNewer : t.westernOld;
  const bool vista = windowsMajor >= kVistaMajor;
  uint16_t id;
  switch (language & 0xFF) {
    case kArabic:
    case kHebrew:
    case kFarsi: id = t.rightToLeft; break;
    case kJapanese: id = t.japanese; break;
    case kKorean: id = t.korean; break;
    case kChinese192: id = t.chinese192; break;
    case kChinese193: id = t.chinese193; break;
    default: id = vista && IsVistaTemplateLanguage(language) ? t.vista : western; break;
  }
  return {id, language};
}
