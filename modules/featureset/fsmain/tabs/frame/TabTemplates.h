// The choice of a tab page's template by user-interface language and Windows version, shared
// by the Job, Layout, Plug-ins and Publishing tabs (and the tabs that follow their frame).
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/DataTypes.h"

// The templates of one tab, by the form they are made for.
struct TabTemplates {
  uint16_t rightToLeft;   // Arabic, Hebrew, Farsi
  uint16_t vista;         // English and the Western languages from Windows 6 on
  uint16_t japanese;
  uint16_t korean;
  uint16_t chinese192;    // the printer data's first Chinese language value
  uint16_t chinese193;    // and its second
  uint16_t westernNewer;  // the Western form from Windows 5 on (at the tab's construction)
  uint16_t westernOld;    // the Western form of older Windows
};

struct TabTemplateChoice {
  uint16_t templateId;
  uint16_t language;  // the language the choice was made for (the override when it counts)
};

// Whether a language takes the Western Vista form of a template: German, English, Spanish,
// Italian, Dutch, French but Canadian French, Portuguese but Portugal's (a language number
// whose low byte is the primary language).
bool IsVistaTemplateLanguage(uint16_t language);

// The language a page's template is chosen for. With setup data: for Japanese, Korean, Chinese
// and Hebrew user interfaces its language-override byte is cleared (in memory; it is saved with
// the next save of the setup data) and the user-interface language counts; for the others a set
// override byte makes the override language count.
uint16_t TemplateLanguage(uint16_t uiLanguage, SetupData* setup);

// The template for a user-interface language. With setup data: for Japanese, Korean, Chinese
// and Hebrew user interfaces its language-override byte is cleared (in memory; it is saved
// with the next save of the setup data); for the others a set override byte makes the
// override language count. windowsMajor is the running Windows' major version,
// windowsMajorAtConstruction the one the tab saw when it was made.
TabTemplateChoice ChooseTabTemplate(const TabTemplates& templates, uint16_t uiLanguage, SetupData* setup,
                                    DWORD windowsMajor, DWORD windowsMajorAtConstruction);
