// The Finishing tab's control ids, string ids and item values: the numbers its templates, its
// resource strings and its lists share.
#pragma once

#include <cstdint>

namespace finishing {

// Staple group.
constexpr int kStaple = 1258, kStapleLabel = 1961, kStaplePositionLabel = 1965, kStaplePositions = 1128;
constexpr int kStapleCountLabel = 1966, kAnyCount = 1813, kExactCount = 1814, kCountEdit = 1872, kCountSpin = 1873;
constexpr int kCountUnit = 1871, kCountList = 5152, kStaplePicture = 1972;
// Punch group.
constexpr int kPunch = 1262, kPunchLabel = 1969, kPunchTypeLabel = 1970, kPunchTypes = 1337, kPunchPosition = 1808;
constexpr int kPunchPicture = 1187;
// Separation group.
constexpr int kSeparation = 2040, kSeparationLabel = 1971, kSeparationTypeLabel = 2041, kSeparationTypes = 1338;
constexpr int kSeparationPicture = 1974;
// Binding group.
constexpr int kBinding = 1259, kBindingLabel = 1962, kBindingEdgeLabel = 1967, kBindingEdges = 1129;
constexpr int kBindingExtra1 = 1260, kBindingExtra2 = 1975, kBindingPicture = 1973, kFinishingEdge = 1809;
constexpr int kAdvancedLayout = 11016;
// Fold controls.
constexpr int kBiFold = 5143, kBiFoldLabel = 5144, kBiFoldSheets = 1517, kBiFoldLabel2 = 5149, kBiFoldPicture = 5145;
constexpr int kTriFold = 5146, kTriFoldLabel = 5147, kTriFoldSheets = 1519, kFoldOrderLabel = 5150, kFoldOrder = 5148;
// The tri-fold's printed face: "Inside" while the fold word's outside bit is clear, "Outside" while set.
constexpr int kFaceInside = 1011, kFaceOutside = 1518, kTriFoldPicture = 5151;
// Others.
constexpr int kDefaults = 5123, kDefaultsMark = 5124, kHiddenMark = 1941, kBindingSpacer = 2039;

// Item values of the separation list.
constexpr int kSeparateByOffset = 1, kSeparateByRotation = 2;

// String ids.
constexpr uint32_t kTitle = 6002;
constexpr uint32_t kStaplePositionTexts[] = {0, 6312, 6306, 6308, 6307, 6309, 6310, 6311};  // by position 0-7
constexpr uint32_t kTwoHoles = 6322, kThreeHoles = 6323, kFourHoles = 6324, kNoHoles = 600;
constexpr uint32_t kOffsetText = 6332, kRotateText = 6333;
constexpr uint32_t kCountLabelText = 665, kAnyCountText = 6368;
constexpr uint32_t kFoldOrderTexts[] = {6366, 6367};
constexpr uint32_t kEdgeButtonText = 91;
constexpr uint32_t kOn = 561, kOff = 562, kNone = 2702;
constexpr uint32_t kNoticeCaption = 976, kNoticeLeft = 977, kNoticeRight = 978, kNoticeCheck = 979;

// Staple positions (low byte of the staple word).
constexpr uint16_t kSaddle = 1, kPositionTwo = 2, kPositionThree = 3, kPositionFour = 4;

// Output-bin codes the rules single out.
constexpr uint16_t kSaddleCode34 = 34, kSaddleCode69 = 69, kFoldBinCode = 69;
constexpr uint16_t kBookletBinName = 649;  // the StringID that ends a class 3-5 saddle search

// The notice a disabled staple or punch picture shows when pointed at: its text (at most 260
// characters) and how long it stays.
constexpr uint32_t kPictureNotice = 6334;
constexpr int kNoticeChars = 260, kNoticeShownMs = 7000;

// The key letters (virtual-key codes, 0: none) of the punch-position (or finishing-edge),
// Default and advanced-layout buttons for a user-interface language.
struct KeyLetters {
  char position = 0, defaults = 0, advanced = 0;
};
KeyLetters ButtonKeyLetters(uint16_t language);

}  // namespace finishing
