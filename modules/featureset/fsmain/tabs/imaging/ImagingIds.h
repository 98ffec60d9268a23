// The Imaging tab's control ids and string ids: the numbers the page templates and string
// tables of the resource module carry.
#pragma once

#include <cstdint>

// The names are members of a struct the tab derives from, so that they stand first in the
// tab's own code whatever other tabs' names a build puts beside them.
struct ImagingIds {
  // Controls of the page.
  static constexpr int kQualityHeading = 1975, kColourNote = 1979;
  static constexpr int kQualityLabel = 1977, kQualityList = 1692, kCustomQuality = 1693;
  static constexpr int kLevelLabel = 5154, kLevelList = 1517, kTonerSave = 1079;
  static constexpr int kFonts = 3017, kGraphics = 3018;
  static constexpr int kColourModeLabel = 1680, kColourModeList = 1128;
  static constexpr int kImageModeLabel = 1076, kImageModeList = 1080;
  static constexpr int kAdjustLabel = 1078, kAdjustList = 1077;
  static constexpr int kTrappingLabel = 1075, kTrappingList = 1337;
  static constexpr int kCmykLabel = 1019, kCmykList = 1021;
  static constexpr int kTextBlack = 1523, kCadBlack = 1524, kPrintGreys = 5142, kGloss = 1712;
  static constexpr int kFourBits = 1711, kGreyOption = 1710, kHalfSpeed = 1713, kSecondMono = 1725;
  static constexpr int kPreviewNote = 1984, kDefaults = 5123, kHiddenList = 5122;
  static constexpr int kPicture1 = 1986, kPicture2 = 1987, kMark1941 = 1941, kMark5124 = 5124;
  static constexpr int kLockExtra1976 = 1976, kLockExtra1980 = 1980, kWriteNote = 1016;

  // Strings.
  static constexpr uint32_t kTitle = 6003;
  static constexpr uint32_t kColourNoteText = 6410, kMonoNoteText = 6420;
  static constexpr uint32_t kQualityTexts[] = {47, 48, 49};
  static constexpr uint32_t kCustomQualityText = 398;
  static constexpr uint32_t kLevelTexts[] = {4126, 6488, 6489, 6457, 6495, 6496};
  static constexpr uint32_t kLevelThreeJapanese = 6497;
  static constexpr uint32_t kLevelProfileName = 1940;
  static constexpr uint32_t kColourText = 148, kSecondColourText = 141, kMonoText = 6427;
  static constexpr uint32_t kOn = 561, kOff = 562;

  // The page help id (and re-layout id).
  static constexpr int kHelpId = 1074;

  // The quality entries: the three fixed qualities and the custom one.
  static constexpr int kCustomMode = 3;
  // The image-mode list's choice that is the colour correction dialog.
  static constexpr uint16_t kCorrectionChoice = 6;

};
