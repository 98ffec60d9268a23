#include "jobcontrol/NameDecoration.h"

#include <cstdio>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace jobname {

uint32_t DecorationLanguage(CApiPrinterData* data, const SetupData* setup) {
  uint32_t language = 0;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
    language = ReadField(setup, SetupField::LanguageOverride);
  else if (data)
    language = data->GetUILanguage();
  return language & 0xFF;
}

std::string DateText(const SYSTEMTIME& t, uint32_t primaryLanguage) {
  const int yy = t.wYear % 100;
  char text[64];
  switch (primaryLanguage) {
    case 7: case 10: case 12: case 16: case 19: case 22:
      std::snprintf(text, sizeof text, "_%02d%02d%02d_%02d%02d%02d", t.wDay, t.wMonth, yy, t.wHour, t.wMinute,
                    t.wSecond);
      break;
    case 17:
      std::snprintf(text, sizeof text, " %02d%02d%02d %02d%02d%02d", yy, t.wMonth, t.wDay, t.wHour, t.wMinute,
                    t.wSecond);
      break;
    default:
      std::snprintf(text, sizeof text, " %02d%02d%02d %02d%02d%02d", t.wMonth, t.wDay, yy, t.wHour, t.wMinute,
                    t.wSecond);
      break;
  }
  return text;
}

size_t CharacterLength(std::string_view text, size_t at) {
  if (at + 1 < text.size() && IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(text[at]))) return 2;
  return 1;
}

std::string Decorate(std::string_view name, std::string_view decoration, uint32_t keep) {
  if (name.size() < size_t{keep} + 2) return std::string(name) + std::string(decoration);
  size_t at = 0;
  while (at < keep) at += CharacterLength(name, at);
  return std::string(name.substr(0, at)) + std::string(decoration);
}

}  // namespace jobname
