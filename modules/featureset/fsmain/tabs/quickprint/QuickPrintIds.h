// The Quick Print tab's numbers: its page and its controls, the icon bar's pictures, labels
// and picture resources, and the strings it shows.
#pragma once

#include <cstdint>

struct QuickPrintIds {
  static constexpr int kTitleId = 5999;
  static constexpr int kHelpId = 11138;
  // Page controls.
  static constexpr int kApply = 110, kEditProfile = 1017, kEditIconBar = 1018, kProfileLabel = 1099;
  static constexpr int kProfileFrame = 1100, kProfileList = 1149, kDefaults = 5124;
  static constexpr int kReverseOrder = 1010, kRotate = 1929, kDimPrintBox = 1084;
  // The icon bar: the slots' pictures and labels (the GUI description names them).
  static constexpr int kSlotCount = 8;
  enum Slot { kOrientation = 0, kQuality, kCollate, kDuplex, kNup, kDimPrint, kStaple, kPunch };
  static constexpr int kPictureIds[kSlotCount] = {1944, 1986, 1008, 1946, 1963, 50000, 1972, 1973};
  static constexpr int kLabelIds[kSlotCount] = {1457, 5115, 5116, 5117, 5118, 50001, 50002, 50003};
  // Texts.
  static constexpr uint32_t kEditIconBarText = 5930, kDefaultsText = 5903, kEditProfileText = 5901;
  static constexpr uint32_t kProfileLabelText = 5900, kApplyText = 919;
  // The built-in layout's label strings, by slot (the sample descriptions name the same).
  static constexpr uint32_t kLabelTexts[kSlotCount] = {5950, 5951, 5952, 5953, 5954, 5955, 5956, 5957};
  // The message of a GUI description the tab refused (the built-in layout is used).
  static constexpr uint32_t kDescriptionRefusedText = 5958;
  // The profiles' pictures ("PNGS" kFirstProfilePicture + icon number) and the factory
  // default profile's display name.
  static constexpr uint32_t kFirstProfilePicture = 50220, kFactoryDefaultNameText = 1940;
  // The settings-lock button's per-language layout kind.
  static constexpr int kLockButtonLayoutKind = 11138;
};
