/*
 * Makes the profile list's language and ordering decisions from plain values, with no window calls
 * and no shared state. SetUpProfileListView turns the font choice into a real font, OnProfileDrop
 * carries out the planned moves on the stored list, and AdjustIconLayout resizes controls by the
 * growths. The moves and growths are ordered lists that the caller must apply from front to back.
 */
#include "tabs/quickprint/QuickPrintProfileList.h"

namespace quickprint {

ListFontChoice ChooseListFont(uint16_t uiLanguage, bool vista) {
  ListFontChoice c;
  c.narrowFace = "Sans Serif";
  c.wideFace = u"Microsoft Sans Serif";
  const int primary = uiLanguage & 0xFF;
  const bool western = primary == 0x07 || primary == 0x09 || primary == 0x0A || primary == 0x10 || primary == 0x13 ||
                       (primary == 0x0C && uiLanguage != 0x0C0C) || (primary == 0x16 && uiLanguage != 0x0816);
  // On Vista, 0x0409 has the low byte 0x09 and gets Segoe UI, while 0x0C0C keeps the default face
  // although its low byte is 0x0C.
  if (vista && western) {
    c.narrowFace = "Segoe UI";
    c.wideFace = u"Segoe UI";
  }
  auto faces = [&](const char* narrow, const char16_t* wide) {
    c.narrowFace = narrow;
    c.wideFace = wide;
  };
  // These cases are decimal, the tests above hexadecimal. No case repeats a western value, so none
  // overrides Segoe UI; a case without faces keeps the default face.
  switch (primary) {
    case 1:
    case 41: c.charSet = 178; break;
    case 2:
    case 25:
      c.pointSize = 8;
      c.charSet = 204;
      break;
    case 8: c.charSet = 161; break;
    case 13: c.charSet = 177; break;
    case 17:
      c.pointSize = 9;
      c.charSet = 128;
      faces("Ms UI Gothic", u"Ms UI Gothic");
      break;
    case 18:
      c.pointSize = 9;
      c.charSet = 129;
      faces("Gulim", u"Gulim");
      break;
    case 30: c.charSet = 222; break;
    case 192:
      c.pointSize = 9;
      c.charSet = 134;
      faces("Simsun", u"Simsun");
      break;
    case 193:
      c.pointSize = 9;
      c.charSet = 136;
      faces("PMingliu", u"PMingliu");
      break;
    default: break;
  }
  return c;
}

std::vector<ProfileMove> PlanProfileDrop(std::vector<std::string> names, std::vector<bool> selected, int target) {
  std::vector<ProfileMove> moves;
  // A selection shorter than the names counts as unselected for the rest, which keeps the indexing
  // below in range.
  selected.resize(names.size(), false);
  if (target < 0 || static_cast<size_t>(target) >= names.size() || selected[static_cast<size_t>(target)]) return moves;
  size_t t = static_cast<size_t>(target);
  // Each round moves the first selected name in the working copies and clears its flag, so the
  // loop ends. Dropping A and B of A B C D on D plans A after D, then B after A, giving C D A B.
  for (;;) {
    size_t s = 0;
    while (s < names.size() && !selected[s]) ++s;
    if (s == names.size()) break;
    const std::string name = names[s];
    size_t at;
    std::string after;
    if (s < t) {
      at = t + 1;
      after = names[t];
    } else {
      at = t;
      after = t > 0 ? names[t - 1] : std::string();
    }
    names.insert(names.begin() + static_cast<long>(at), name);
    selected.insert(selected.begin() + static_cast<long>(at), false);
    // Inserting ahead of the source shifts both target and source by one. Dropping C and D of A B
    // C D on B thus plans C after A, then D after C.
    if (at < s) ++t;
    if (at <= s) ++s;
    names.erase(names.begin() + static_cast<long>(s));
    selected.erase(selected.begin() + static_cast<long>(s));
    moves.push_back({name, after});
  }
  return moves;
}

std::vector<IconGrowth> IconLayoutGrowths(uint16_t uiLanguage, bool colour) {
  constexpr int kOrientation = 1944, kColourMode = 1986, kCollate = 1008, kDuplex = 1946, kNup = 1963;
  std::vector<IconGrowth> g;
  auto grow = [&](int id, int dx, int dy) { g.push_back({id, dx, dy}); };
  // The full value is tested before the switch, which sees only the low byte.
  if (uiLanguage == 0x0816) {
    if (colour) grow(kColourMode, 0, -15);
    return g;
  }
  switch (uiLanguage & 0xFF) {
    case 5:
    case 12:
    case 24:
      if (colour) grow(kColourMode, 0, -15);
      break;
    case 6:
      if (colour) {
        grow(kColourMode, 0, -15);
        grow(kCollate, 0, -15);
      }
      break;
    case 8:
      // Two entries for one control add up: 15 wider and 15 lower in height.
      grow(kOrientation, 15, 0);
      grow(kOrientation, 0, -15);
      grow(kDuplex, 0, 10);
      grow(kNup, 0, 10);
      if (colour) grow(kColourMode, 0, 10);
      break;
    case 10:
      if (colour) grow(kColourMode, 0, -5);
      break;
    case 11: grow(kDuplex, 0, 10); break;
    case 14:
      if (colour) grow(kColourMode, 0, -15);
      grow(kCollate, 0, -15);
      break;
    case 16: grow(kOrientation, 0, -15); break;
    case 19:
      grow(kOrientation, 0, -15);
      if (colour) grow(kColourMode, 0, -15);
      break;
    case 25:
      if (colour) {
        grow(kColourMode, 0, -5);
        grow(kCollate, 0, -7);
        grow(kDuplex, 0, -5);
      }
      grow(kNup, 0, 7);
      break;
    case 192:
    case 193: grow(kDuplex, 0, 15); break;
    default: break;
  }
  return g;
}

}  // namespace quickprint
