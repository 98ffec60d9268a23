#include "tab/TabLanguage.h"

namespace wmlanguage {

uint16_t Key(uint16_t languageId) {
  if (languageId == 192 || languageId == 193) return languageId;
  if ((languageId & 0xFF) == 0x04) {
    const uint16_t sub = languageId >> 10;
    return (sub == 2 || sub == 4) ? 192 : 193;
  }
  return languageId & 0xFF;
}

PanelForm FormFor(uint16_t languageId, bool vista) {
  constexpr const char16_t* kSans = u"Microsoft Sans Serif";
  const uint16_t modern = vista ? 11099 : 237;
  switch (Key(languageId)) {
    case 0x01:
    case 0x29:
      return {229, 1256, ARABIC_CHARSET, 8, kSans};
    case 0x0D:
      return {229, 1255, HEBREW_CHARSET, 8, kSans};
    case 0x11:
      return {236, 932, SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"};
    case 0x12:
      return {240, 949, HANGUL_CHARSET, 9, u"Gulim"};
    case 192:
      return {238, 936, GB2312_CHARSET, 9, u"Simsun"};
    case 193:
      return {239, 950, CHINESEBIG5_CHARSET, 9, u"PMingliu"};
    case 0x1E:
      return {237, 874, THAI_CHARSET, 8, kSans};
    case 0x0C:
    case 0x16:
      if (languageId == 0x0C0C || languageId == 0x0816) return {237, 1252, DEFAULT_CHARSET, 8, kSans};
      [[fallthrough]];
    case 0x09:
    case 0x07:
    case 0x0A:
    case 0x10:
    case 0x13:
      return {modern, 1252, DEFAULT_CHARSET, 8, vista ? u"Segoe UI" : kSans};
    case 0x02:
      return {modern, 1251, DEFAULT_CHARSET, 8, kSans};
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
      return {modern, 1250, DEFAULT_CHARSET, 8, kSans};
    case 0x1F:
      return {modern, 1254, DEFAULT_CHARSET, 8, kSans};
    case 0x27:
      return {modern, 1257, DEFAULT_CHARSET, 8, kSans};
    case 0x03:
    case 0x06:
    case 0x0B:
    case 0x14:
    case 0x1D:
      return {237, 1252, DEFAULT_CHARSET, 8, kSans};
    case 0x08:
      return {237, 1253, DEFAULT_CHARSET, 8, kSans};
    case 0x19:
      return {237, 1251, DEFAULT_CHARSET, 8, kSans};
    case 0x1B:
      return {237, 852, DEFAULT_CHARSET, 8, kSans};
    case 0x2A:
      return {237, 1258, DEFAULT_CHARSET, 8, kSans};
    default:
      return {237, 0, DEFAULT_CHARSET, 8, kSans};
  }
}

AccessLetters LettersFor(uint16_t languageId) {
  switch (Key(languageId)) {
    case 0x02: return {'K', 'R', 'U'};
    case 0x05: return {'P', 'D', 'U'};
    case 0x06: return {'T', 'S', 'R'};
    case 0x07: return {'H', 'L', 'B'};
    case 0x08: return {'P', 'H', 'E'};
    case 0x0A: return {'G', 'L', 'E'};
    case 0x0B: return {'L', 'I', 'M'};
    case 0x0C: return {'J', 'S', 'M'};
    case 0x0E: return {'H', 'T', 'S'};
    case 0x10: return {'G', 'E', 'M'};
    case 0x13: return {'T', 'V', 'B'};
    case 0x14: return {'L', 'S', 'R'};
    case 0x15: return {'D', 'U', 'E'};
    case 0x16: return {'A', languageId == 0x0416 ? 'X' : 'L', 'E'};
    case 0x18: return {'D', 'T', 'E'};
    case 0x19: return {'L', 'E', 'B'};
    case 0x1D: return {'L', 'T', 'R'};
    case 0x1F: return {'E', 'S', 'D'};
    case 0x27: return {'P', 'T', 'S'};
    default: return {'A', 'D', 'E'};
  }
}

}  // namespace wmlanguage
