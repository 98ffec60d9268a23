// The printer chooser's stored forms and the ids its windows share: the recent-list entry
// (UpdRecentRecord) in the printer values, the favourites store's names in the user's hive,
// the dialog templates, controls, pictures and resource strings of the chooser's windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// One entry of "QvUpdRecentData" (and "QvUpdFavoriteData"): nine slots of 260 UTF-16
// characters, each zero-terminated and padded with zeros. The older form of the list has 4160
// bytes an entry: slots 0 to 7, no port.
namespace recentrec {
using Slot = char16_t[260];
constexpr TypedField<Slot> Address{0};
constexpr TypedField<Slot> Host{520};
constexpr TypedField<Slot> Model{1040};
constexpr TypedField<Slot> Contact{1560};
constexpr TypedField<Slot> Location{2080};
constexpr TypedField<Slot> Serial{2600};
constexpr TypedField<Slot> Type{3120};
constexpr TypedField<Slot> Status{3640};  // kept in memory only, stored as zeros
constexpr TypedField<Slot> Port{4160};
constexpr size_t kSlotChars = sizeof(Slot) / sizeof(char16_t);
constexpr size_t kSize = 4680;
constexpr size_t kOlderSize = 4160;
static_assert(Port.end() == kSize && Port.offset == kOlderSize);
// Entries a list holds at most.
constexpr uint32_t kMostEntries = 15;
}  // namespace recentrec

// The work area a discovery hands the discovery library (the library's own; never read back).
namespace discoveryrec {
constexpr size_t kWorkBytes = 528;
}  // namespace discoveryrec

namespace chooserids {
// Dialog templates of the user-interface library.
constexpr int kChooserTemplate = 829, kChooserTemplateOlder = 835, kChooserTemplateRtl = 1144;
constexpr int kSearchPageTemplate = 830, kRecentPageTemplate = 831, kOptionsPageTemplate = 832;
constexpr int kSearchPageTemplateRtl = 1149, kRecentPageTemplateRtl = 1147, kOptionsPageTemplateRtl = 1146;
// The pages' forms before Windows Vista.
constexpr int kSearchPageTemplateOlder = 836, kRecentPageTemplateOlder = 838, kOptionsPageTemplateOlder = 839;
// The auto-configuration's progress dialog: its forms from Vista on, before and right-to-left.
constexpr int kProgressTemplate = 825, kProgressTemplateOlder = 826, kProgressTemplateRtl = 828;
constexpr int kFavoritesTemplate = 833, kFavoritesTemplateOlder = 840, kFavoritesTemplateRtl = 1145;
constexpr int kBannerTemplate = 1143;
// The chooser window's controls.
constexpr int kNavigationList = 1083, kPagePlaceholder = 1044, kAboutButton = 3, kLogo = 1942;
// The favourites page's controls.
constexpr int kTreeTitle = 1062, kTree = 1077, kNewFolder = 1045, kDelete = 1044, kInformationFrame = 1021;
constexpr int kInfoAddress = 1020, kInfoHost = 1022, kInfoModel = 1024, kInfoContact = 1026, kInfoLocation = 1027,
              kInfoSerial = 1028, kInfoType = 1029, kInfoSpare = 1030;
// The recent page's list of pictures and lines, its buttons, and the options page's search choice.
constexpr int kRecentList = 1061, kRecentSave = 1042, kRecentAdd = 1044, kRecentUpdate = 1043;
constexpr int kSearchSupported = 1059, kSearchAll = 1060;
constexpr int kRecentClearAll = 1046, kRecentOldList = 1050;
// The recent page's pictures of a line: other model that did not answer, supported model that
// answered (or was not asked), other model that answered, supported model that did not.
constexpr int kRecentPictures[4] = {165, 166, 167, 168};
constexpr int kRecentListLabel = 1049;
// The options page: when the universal prompt asks for a printer (1062, the third choice, is
// in no template), which printers a search lists, Apply, and the SNMP settings of the outside
// component.
constexpr int kOptionsFrame = 1055, kPromptLabel = 1084, kPromptAlways = 1057, kPromptWhenLastMissing = 1058,
              kPromptThird = 1062, kSearchLabel = 1085, kOptionsApply = 1072, kNetworkFrame = 1061,
              kSnmpSettings = 1017;
// The progress dialog: its label, the printer's port, the blinking status line, the picture.
constexpr int kProgressLabel = 1033, kProgressPort = 1034, kProgressStatus = 1032, kProgressPicture = 1942;
// The progress dialog's blink timer.
constexpr unsigned kProgressTimer = 4097;
// The search page's controls (its information lines are the favourites page's, with the
// status on the last one).
constexpr int kSearchRadio = 1011, kTypedRadio = 1010, kFoundList = 1019, kSearchProgress = 1025;
constexpr int kAddressEdit = 1013, kRefresh = 3, kCheckConnection = 1080, kInfoStatus = 1030;
constexpr int kAddFound = 1043, kSaveFound = 1042;
// The save-as-printer dialog: heading, proposed name, Rename and the new name.
constexpr int kSaveTemplate = 834, kSaveTemplateOlder = 837, kSaveTemplateRtl = 1148;
constexpr int kSaveHeading = 1068, kSaveName = 1070, kSaveRename = 1069, kSaveEdit = 1065;
// The banner's picture area.
constexpr int kBannerArea = 1112;
// Pictures ("PNGS") and the window icon.
constexpr int kLogoPicture = 150, kNavigationPictures[4] = {158, 160, 156, 157};
constexpr int kFolderPicture = 199, kPrinterPicture = 200, kDragPicture = 201;
constexpr int kBannerPicture = 2587, kOemBanner1 = 148, kOemBanner3 = 144, kOemBannerOther = 149;
constexpr int kWindowIcon = 147;
// Private message of the favourites page: select the tree item in lParam.
constexpr unsigned kSelectItemMessage = 0x8001;
}  // namespace chooserids

// Resource strings (CPrinterData::LoadString).
namespace chooserstr {
constexpr uint32_t kBannerTitle = 19, kOk = 915, kCancel = 916, kDelete = 1803, kAbout = 6010;
constexpr uint32_t kReleaseLine = 2001, kPreReleaseLine = 2000, kMark = 2002, kEditionMark = 2003;
constexpr uint32_t kInfoLines[3] = {2010, 2011, 2012};
constexpr uint32_t kTitle = 8410, kNavigationHeader = 8406, kInformation = 8408, kHostLabel = 8415;
constexpr uint32_t kPortChange = 8419, kAddressLabel = 8420, kModelLabel = 8421, kContactLabel = 8422,
                   kLocationLabel = 8423, kSerialLabel = 8424, kTypeLabel = 8443;
constexpr uint32_t kFavoritesRoot = 8445, kNewFolder = 8460, kNewFolderTip = 8469, kDeleteTip = 8470;
constexpr uint32_t kNavigationTips[4] = {8473, 8474, 8475, 8476};
constexpr uint32_t kErrorCaption = 8475, kPrintOk = 8484, kNameTaken = 8485, kNameEmpty = 8486;
// Binding failures: the device address or port name cannot be bound, the port cannot be
// made, the printer cannot be switched to it.
constexpr uint32_t kBadAddress = 8487, kPortNotMade = 8488, kPortNotSet = 8489;
// The recent page's button that empties the list.
constexpr uint32_t kRecentClearAll = 8462;
// The favourites could not all be stored when the chooser closed.
constexpr uint32_t kFavoritesNotSaved = 8491;
// The recent page's list, the options page's search choice, and the search page's note that
// it cannot search yet.
constexpr uint32_t kRecentListLabel = 8435, kSearchSupported = 8441, kSearchAll = 8442, kSearchOptions = 8455;
constexpr uint32_t kSearchUnavailable = 8700;
// The options page's texts, its tips, and the warning of an SNMP settings component that
// cannot be made (captioned 972).
constexpr uint32_t kPromptLabel = 8437, kPromptAlways = 8438, kPromptWhenLastMissing = 8439, kPromptThird = 8479;
constexpr uint32_t kApply = 919, kNetworkFrame = 8480, kSnmpSettings = 8478, kApplyTip = 8471, kSnmpTip = 8472;
constexpr uint32_t kSnmpNotOpened = 8902, kSnmpNotOpenedCaption = 972;
// The tips of the recent and search pages' buttons.
constexpr uint32_t kSaveTip = 8463, kAddTip = 8464, kClearAllTip = 8465, kUpdateTip = 8466, kRefreshTip = 8467,
                   kCheckConnectionTip = 8468;
// The progress dialog's status line and label; the auto-configuration's failure (the maker's
// supported device, any other).
constexpr uint32_t kProgressStatus = 8412, kProgressLabel = 8414, kConfigFailedSupported = 1956,
                   kConfigFailed = 8416;
// The search page: its two modes, the address hint, the list's columns and colour words, its
// buttons and the status line's label.
constexpr uint32_t kSearchRadio = 8405, kTypedRadio = 8402, kAddressHint = 8404;
constexpr uint32_t kColumnModel = 8406, kColumnAddress = 8407, kColumnColour = 8426, kColourWord = 8427,
                   kMonoWord = 8428;
constexpr uint32_t kRefresh = 8409, kCheckConnection = 8477, kStatusLabel = 8432;
// A typed text that names no device; a device that does not answer.
constexpr uint32_t kNoDeviceAddress = 8429, kNoAnswer = 8430;
// The search page's Add button, and what it tells of a device the favourites cannot keep.
constexpr uint32_t kAddFound = 8461, kDeviceTooLong = 8492;
// The search page's Save button and the save-as-printer dialog's texts; a printer the spooler
// would not make.
constexpr uint32_t kSaveFound = 8436, kSaveHeading = 8417, kSaveNameLabel = 8446, kSaveRename = 8447,
                   kSaveBadName = 8453, kSaveTitle = 8454, kPrinterNotMade = 8493;
}  // namespace chooserstr
