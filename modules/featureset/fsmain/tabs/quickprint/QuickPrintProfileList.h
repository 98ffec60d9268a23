// The Quick Print tab's profile list without windows: the font the list (and the run-time
// controls of the GUI description) use in each user-interface language, and the moves a drop
// of the selected profiles on another one makes in the stored list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quickprint {

struct ListFontChoice {
  std::string narrowFace;
  std::u16string wideFace;
  int charSet = 1;
  int pointSize = 8;
};

// The list's font for the user-interface language (its low byte the language class, the whole
// value for the Canadian French and Portugal's Portuguese exceptions); vista: the system is
// Windows Vista or later.
ListFontChoice ChooseListFont(uint16_t uiLanguage, bool vista);

// A picture of the icon bar grown by (dx, dy) so that its label fits in a language.
struct IconGrowth {
  int controlId = 0;
  int dx = 0;
  int dy = 0;
  bool operator==(const IconGrowth&) const = default;
};

// The growths of the bar's pictures for the user-interface language (its low byte the language
// class, the whole value for Portugal's Portuguese), in the order they are made; colour: a
// colour model, whose bar also shows the colour-mode picture.
std::vector<IconGrowth> IconLayoutGrowths(uint16_t uiLanguage, bool colour);

// One move of the stored list: the profile of that name goes right after the profile named
// after (to the head when after is empty).
struct ProfileMove {
  std::string name;
  std::string after;
  bool operator==(const ProfileMove&) const = default;
};

// The selected profiles (in list order) dropped on the profile at target: each goes after the
// target when it lay before it, else before it, and they keep their order. Nothing for a
// target outside the list or itself selected.
std::vector<ProfileMove> PlanProfileDrop(std::vector<std::string> names, std::vector<bool> selected, int target);

// The icon of a stored profile: its picture number, or the first picture where the stored
// number is none of the list's 45.
constexpr int kProfilePictureCount = 45;
inline int ProfileIcon(int32_t stored) { return stored >= 0 && stored < kProfilePictureCount ? stored : 0; }

}  // namespace quickprint
