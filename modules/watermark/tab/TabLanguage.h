// The Watermark page's choices by the user-interface language: its panel template, the code
// page of its narrow texts, its font, and the access letters of its Add, Delete and Edit
// buttons.
#pragma once

#include <windows.h>

#include <cstdint>

namespace wmlanguage {

// The language key: the primary language (low byte of the language id), 192 for Simplified
// and 193 for Traditional Chinese (also when the id is already one of them).
uint16_t Key(uint16_t languageId);

struct PanelForm {
  uint16_t templateId;
  uint32_t codePage;  // 0: the system ANSI code page
  uint8_t charSet;
  int points;
  const char16_t* face;
};
// The form for the language id (not the key: French of Canada and Portuguese of Portugal
// differ from their primary language); vista: Windows 6 or later.
PanelForm FormFor(uint16_t languageId, bool vista);

struct AccessLetters {
  char add, remove, edit;
};
AccessLetters LettersFor(uint16_t languageId);

}  // namespace wmlanguage
