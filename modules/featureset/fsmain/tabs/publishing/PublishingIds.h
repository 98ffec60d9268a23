// The Publishing tab's control, string and picture ids: the numbers the page templates, string
// tables and pictures of the resource module carry.
#pragma once

#include <cstdint>

// The names are members of a struct the tab derives from, so that they stand first in the
// tab's own code whatever other tabs' names a build puts beside them.
struct PublishingIds {
  // Covers: the switch, the kind, the printed sides, the source, the picture and frame.
  static constexpr int kCover = 1255, kFrontCoverOnly = 1011, kFrontAndBack = 1400, kCoverOptions = 1802;
  static constexpr int kFrontCoverFront = 1797, kFrontCoverBack = 1798, kBackCoverBack = 1799, kBackCoverFront = 1800;
  static constexpr int kCoverSourceLabel = 1407, kCoverSource = 1128, kCoverPicture = 2000, kCoverFrame = 1989;
  // Page inserts: the switch, the printed sides, the page list, the source, the picture and frame.
  static constexpr int kInsert = 1338, kInsertFront = 1765, kInsertBack = 1766;
  static constexpr int kPageListLabel = 1411, kPageList = 1403, kInsertSourceLabel = 1412, kInsertSource = 1337;
  static constexpr int kInsertPicture = 2001, kInsertFrame = 1993;
  // Transparency interleaving: the switch, the printed backing sheet, the source, the picture and frame.
  static constexpr int kTransparency = 1010, kPrintBacking = 1404, kBackingSourceLabel = 1415, kBackingSource = 1405;
  static constexpr int kTransparencyPicture = 2002, kTransparencyFrame = 1997;
  // The reset button and the marks beside it.
  static constexpr int kResetNote = 5123, kReset = 5124, kResetFrame = 1941;

  // Strings.
  static constexpr uint32_t kTitle = 6004, kAutoSelectText = 2820;

  // Pictures: each group usable and greyed.
  static constexpr uint32_t kCoverPictureOn = 50115, kCoverPictureGrey = 50116;
  static constexpr uint32_t kInsertPictureOn = 50117, kInsertPictureGrey = 50118;
  static constexpr uint32_t kTransparencyPictureOn = 50119, kTransparencyPictureGrey = 50120;

  // The page help id (and re-layout id).
  static constexpr int kHelpId = 1075;
};
