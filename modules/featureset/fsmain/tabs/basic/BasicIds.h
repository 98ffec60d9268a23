// The Basic tab's page: the templates by language form, the control ids the templates carry
// and the string ids of their texts (the resource module's).
#pragma once

#include <cstdint>

namespace basictab {

// Templates: Western from Windows 6 on, Western of Windows 5, older Western, right-to-left,
// Japanese, Korean and the two Chinese forms.
constexpr uint16_t kTemplateVista = 11120, kTemplateWestern = 11121, kTemplateOld = 11122;
constexpr uint16_t kTemplateRightToLeft = 11131, kTemplateJapanese = 11132, kTemplateKorean = 11133;
constexpr uint16_t kTemplateChinese192 = 11134, kTemplateChinese193 = 11135;
constexpr int kTitleId = 6000;
constexpr int kHelpPage = 1071;

// Controls.
constexpr int kSourceLabel = 1924, kSource = 1923;
constexpr int kMediaLabel = 1073, kMedia = 4124;
constexpr int kPrintSizeLabel = 1921, kPrintSize = 1337;
constexpr int kCustomSize = 1339;
constexpr int kOutputBinLabel = 1926, kOutputBin = 1925, kMailbox = 11693;
constexpr int kCopiesLabel = 1933, kCopies = 1508, kCopiesSpin = 1935;
constexpr int kCollate = 1338, kReverseOrder = 1010;
// The orientation group: its title, a label fitted to its text, over its frame.
constexpr int kOrientationTitle = 1928, kOrientationFrame = 1927, kPortrait = 1011, kLandscape = 1518, kRotate = 1929;
// The duplex group's frame 1093; 1936 is a static of the group the templates leave empty.
constexpr int kDuplexGroup = 1093, kDuplexStatic = 1936;
constexpr int kDuplex = 1340, kDuplexNone = 1938, kLongEdge = 1939, kShortEdge = 1940;
constexpr int kManualDuplexOption = 2021, kDuplexPicture = 1946, kColourGroup = 1085;
constexpr int kColour = 1828, kMono = 1083, kDimPrint = 1084, kPreview = 5126;
constexpr int kRestore = 5124;
constexpr int kOutputPicture = 1945, kPagePicture = 1943, kOrientationPicture = 1944, kColourPicture = 1986;

// Requests of the panel synchronisation that name panel lines rather than the page's
// controls: pages per sheet, collate, the staple line, the Finishing page's binding-edge list
// and advanced-layout button (its staple and punch choices), and the two finishing option
// lines. 1338 is also the collate check box's id; as a request it names the pages-per-sheet line.
constexpr int kSyncPagesPerSheet = 1338, kSyncCollate = 1355, kSyncStaple = 1258;
constexpr int kSyncFinishingEdge = 1809, kSyncAdvancedLayout = 11016;
constexpr int kSyncFinishingOption = 5143, kSyncFinishingMode = 5146;

// Pictures ("PNGS"): the output bin; the duplex unit ready, unusable, not installed.
constexpr uint32_t kOutputBinPicture = 50114;
constexpr uint32_t kDuplexReadyPicture = 50125, kDuplexUnusablePicture = 50126, kDuplexNotInstalledPicture = 50127;
// The page, the orientation; the colour mode: colour, colour allowed under the lock, black and
// white under the lock, a printer without colour.
constexpr uint32_t kPagePictureId = 50137, kOrientationPictureId = 50138;
constexpr uint32_t kColourPictureId = 50108, kColourUnlockedPictureId = 50109, kColourLockedPictureId = 50111;
constexpr uint32_t kNoColourPictureId = 50112;

// Colour modes (ColorMode bits 0-2).
constexpr uint16_t kColourModeColour = 0, kColourModeMono = 2;

// Texts of the controls.
constexpr uint32_t kSourceText = 6102, kMediaText = 6101, kPrintSizeText = 6104, kCustomSizeText = 6105;
constexpr uint32_t kOutputBinText = 6103, kMailboxText = 6106, kCopiesText = 6120, kCollateText = 6121;
constexpr uint32_t kReverseText = 6123, kOrientationText = 6110, kPortraitText = 6111, kLandscapeText = 6112;
constexpr uint32_t kRotateText = 6113, kDuplexGroupText = 6135, kDuplexText = 6131, kNoneText = 6132;
constexpr uint32_t kLongEdgeText = 6133, kShortEdgeText = 6134, kColourGroupText = 6410, kColourText = 148;
constexpr uint32_t kUnlockText = 8034, kManualDuplexText = 208, kSeparatorText = 6142;
// The colour group's title where the printer has no colour and the group holds DimPrint alone.
constexpr uint32_t kDimPrintGroupText = 6136;
constexpr uint32_t kMonoText = 6427, kDimPrintText = 6413, kPreviewText = 6414, kRestoreText = 6140;
// The DEVMODE paper code of custom size n is this code plus n.
constexpr int kCustomPaperCodeBase = 296;
// The automatic source's text in the combined source-and-media mode.
constexpr uint32_t kAutoSelectText = 2820;

// Summary texts.
constexpr uint32_t kSummaryOn = 561, kSummaryOff = 562, kSummaryNone = 2702;
constexpr uint32_t kSummarySource = 6102, kSummarySourceRtl = 123, kSummaryOutputBin = 6103;
constexpr uint32_t kSummaryOrientation = 6110, kSummaryCopies = 6120, kSummaryCollate = 6122;
constexpr uint32_t kSummaryReverse = 6141, kSummaryDuplex = 6130, kSummaryShortEdge = 200, kSummaryLongEdge = 201;
constexpr uint32_t kSummaryColourMode = 6410, kSummaryColour = 148, kSummaryMono = 6427;
constexpr uint32_t kSummaryDimPrint = 21, kSummaryMedium = 1502, kSummaryHigh = 1503;

}  // namespace basictab
