// The Job tab's control ids and string ids: the numbers the page templates and string tables
// of the resource module carry.
#pragma once

#include <cstdint>

// The names are members of a struct the tab derives from, so that they stand first in the
// tab's own code whatever other tabs' names a build puts beside them.
struct JobIds {
  // The storage group: its switch and frame, the mode radios, the code group, the mode buttons.
  static constexpr int kStorage = 1476, kStorageFrame = 2004;
  static constexpr int kQuickCopy = 1021, kProofHold = 1022, kPrivatePrint = 1023, kStoredJob = 1024;
  static constexpr int kTemporary = 1450, kPermanent = 1451, kMailboxMode = 1452, kUserBoxMode = 1453;
  static constexpr int kPrintBox = 1737, kFormGallery = 1739;
  static constexpr int kCodeLabel = 1294, kUseCode = 1747, kCode = 3011;
  static constexpr int kBarcode = 1736, kMailbox = 3100, kUserBox = 3101;
  // The job-name group.
  static constexpr int kJobNameFrame = 4100, kJobNameLine = 2009, kApplicationName = 1460, kCustomName = 1461;
  static constexpr int kNameEdit = 1462, kNoApplicationName = 1065, kOverwriteLabel = 1066, kOverwriteList = 1128;
  // The options group: its frame and line, tandem printing, spool and print.
  static constexpr int kOptionsFrame = 4106, kOptionsLine = 4105, kTandem = 1598, kSpoolAndPrint = 1599;
  // The pictures, the reset button and the marks beside it, the message caption's control.
  static constexpr int kStoragePicture = 2012, kJobNamePicture = 2013;
  static constexpr int kResetNote = 5123, kReset = 5124, kResetFrame = 1941, kCaption = 478;

  // Strings.
  static constexpr uint32_t kTitle = 6005;
  static constexpr uint32_t kOn = 561, kOff = 562;
  static constexpr uint32_t kPrivateCodeText = 468, kBoxNumberText = 948;
  static constexpr uint32_t kOverwriteAllow = 6703, kOverwriteAppend = 6704;
  static constexpr uint32_t kStorageLabel = 463, kJobNameLabel = 247, kCustomNameText = 242, kApplicationNameText = 248;
  static constexpr uint32_t kTandemLabel = 986, kSpoolAndPrintLabel = 6700;
  // Messages, each shown with the caption the table of the leave checks gives.
  static constexpr uint32_t kNoMailboxText = 1107, kNoJobNameText = 1108, kBadBoxText = 519, kBadCodeText = 1100;
  static constexpr uint32_t kMessageCaption = 478, kJobNameCaption = 247;

  // Pictures: the storage group usable and greyed, the job-name group usable and locked.
  static constexpr uint32_t kStoragePictureOn = 50130, kStoragePictureGrey = 50131;
  static constexpr uint32_t kJobNamePictureOn = 50132, kJobNamePictureLocked = 50283;

  // The page help id (and re-layout id).
  static constexpr int kHelpId = 1076;

  // Storage modes.
  static constexpr uint16_t kModeQuickCopy = 0, kModeProofHold = 1, kModeStoredJob = 2, kModePrivate = 3;
  static constexpr uint16_t kModeNone = 4, kModeTemporary = 5, kModePermanent = 6, kModeMailbox = 7;
  static constexpr uint16_t kModePrintBox = 8, kModeFormGallery = 9, kModeUserBox = 10;
};
