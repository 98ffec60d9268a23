// The Plug-ins tab's control, string and picture ids: the numbers the page templates, string
// tables and pictures of the resource module carry, and the plug-in buttons' ids and places.
#pragma once

#include <cstdint>

struct PluginsIds {
  // The page's own controls.
  static constexpr int kEmfSpooling = 1921;     // check box: the settings record's EMF spooling bit
  static constexpr int kRestore = 5124;         // takes the EMF spooling bit back from the printer's default
  static constexpr int kClientProfile = 1064;   // check box: the per-user profile store
  static constexpr int kStatusMonitor = 1017;   // opens the status monitor settings
  static constexpr int kIntroText = 5139;
  static constexpr int kStatusMonitorMark = 1943, kRestoreFrame = 1941, kRestoreNote = 5123;

  // The plug-in buttons the tab knows by their module's name.
  static constexpr int kZorbitalkButton = 5051, kOverlayButton = 5054, kWatermarkButton = 5057;
  static constexpr int kSecondWatermarkButton = 5066, kSecurityWmarkButton = 5060, kSecurityPkgButton = 5063;
  static constexpr int kColorOptimizerButton = 5111;

  // Strings.
  static constexpr uint32_t kTitle = 6006, kEmfSpoolingText = 1773, kRestoreText = 5903;
  static constexpr uint32_t kClientProfileText = 3504, kStatusMonitorText = 2053, kIntroTextString = 8456;
  // GetInfo's kind for a plug-in's description (the colour optimiser's tooltip).
  static constexpr int kInfoDescription = 3;
  // The tooltips of the Zorbitalk, watermark and security package buttons.
  static constexpr uint32_t kZorbitalkTip = 6503, kWatermarkTip = 6501, kSecurityPkgTip = 8232;
  // The warning naming the module records that were refused; its caption is the tab's title.
  static constexpr uint32_t kRefusedModulesText = 39201;

  // The second watermark button's picture (the watermark drawn as it cannot be used).
  static constexpr uint32_t kSecondWatermarkPicture = 50203;

  // The page help id (and re-layout id).
  static constexpr int kHelpId = 1077;
  // The help while the colour optimiser runs.
  static constexpr int kColorOptimizerHelpId = 5111;

  // The buttons: size of the picture asked of a plug-in, height, margins and row pitch.
  static constexpr int kPictureSize = 31, kButtonHeight = 40, kButtonMargin = 17, kFirstRowTop = 34, kRowPitch = 51;
  static constexpr int kButtonsPerColumn = 5;
  static constexpr int kButtonCapacity = 20;
};
