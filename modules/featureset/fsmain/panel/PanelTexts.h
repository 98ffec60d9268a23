// The resource module's string ids and pictures the panel's summary lines use, and the
// user-interface language numbers whose texts the panel treats differently. The texts
// themselves lie in the resource module.
#pragma once

#include <cstdint>

#include "printerdata/SetupDataLayout.h"

namespace paneltext {

// Primary language numbers (the low byte of the user-interface language).
constexpr uint8_t kArabic = 1;
constexpr uint8_t kGerman = 7;
constexpr uint8_t kHebrew = 13;
constexpr uint8_t kJapanese = 17;
constexpr uint8_t kThai = 30;
constexpr uint8_t kFarsi = 41;
constexpr uint8_t kVietnamese = 42;
constexpr uint8_t kSimplifiedChinese = 192;
constexpr uint8_t kTraditionalChinese = 193;
inline bool RightToLeft(uint16_t language) {
  const uint8_t primary = language & 0xFF;
  return primary == kArabic || primary == kHebrew || primary == kFarsi;
}

// Common values.
constexpr uint32_t kOn = 561;
constexpr uint32_t kOff = 562;
constexpr uint32_t kNone = 2702;
constexpr uint32_t kColonSign = 2709;
// The summary list.
constexpr uint32_t kLabelColumn = 1918;
constexpr uint32_t kValueColumn = 1919;
constexpr uint32_t kProfileLabel = 11;
constexpr uint32_t kFactoryDefault = 1940;
// Labels of the state API's lines.
constexpr uint32_t kPaperSource = 114;
constexpr uint32_t kPaperSourceRtl = 123;
constexpr uint32_t kUnknownSource = 2124;
constexpr uint32_t kAutoSelectSource = 2820;
constexpr uint32_t kOutputBin = 6103;
constexpr uint32_t kOrientation = 6110;
constexpr uint32_t kPortrait = 6111;
constexpr uint32_t kLandscape = 6112;
constexpr uint32_t kCopies = 6120;
constexpr uint32_t kCollate = 6122;
constexpr uint32_t kDuplex = 6130;
constexpr uint32_t kLongEdge = 201;
constexpr uint32_t kShortEdge = 200;
constexpr uint32_t kReverseOrder = 6141;
constexpr uint32_t kPagesPerSheet = 6211;
constexpr uint32_t kPagesPerSheetJapanese = 6210;
constexpr uint32_t kPoster = 6220;
constexpr uint32_t kInchUnit = 1377;
constexpr uint32_t kMillimetreUnitAsian = 1376;
constexpr uint32_t kScaling = 4316;
constexpr uint32_t kBindingEdge = 6340;
constexpr uint32_t kBindingPortrait[5] = {6343, 6344, 6345, 6346, 398};
constexpr uint32_t kBindingLandscape[5] = {6347, 6348, 6349, 6350, 398};
constexpr uint32_t kStaple = 455;
constexpr uint32_t kStapleByPosition[8] = {kNone, 459, 6306, 6308, 6307, 6309, 6310, 6311};
constexpr uint32_t kStapleFirstCorner = 6306;
constexpr uint32_t kStapleSecondCorner = 6307;
constexpr uint32_t kStapleCornerLeft = 442;
constexpr uint32_t kStapleCornerRight = 443;
constexpr uint32_t kPunch = 2813;
constexpr uint32_t kPunchTwo = 460;
constexpr uint32_t kPunchThree = 461;
constexpr uint32_t kPunchFour = 462;
constexpr uint32_t kPunchTwoFirst = 600;
constexpr uint32_t kColourMode = 6410;
constexpr uint32_t kColour = 148;
constexpr uint32_t kBlackAndWhite = 6427;
constexpr uint32_t kAutomaticColour = 1;
constexpr uint32_t kDimPrint = 21;
constexpr uint32_t kColourAdjustment = 6422;
constexpr uint32_t kCorrectionOff = 6470;
constexpr uint32_t kGrayscale = 6423;
constexpr uint32_t kGrayscaleAdjusted = 398;
constexpr uint32_t kGrayscalePlain = 300;
// The grayscale line's detail lines, and the colour-adjustment details they replace.
constexpr uint32_t kGrayBrightness = 6432;
constexpr uint32_t kGrayContrast = 6433;
constexpr uint32_t kHueSaturation = 544;
constexpr uint32_t kColourBalance = 545;
constexpr uint32_t kColourModeOption = 6417;
constexpr uint32_t kImageOptimization = 6415;
constexpr uint32_t kLayoutOption = 8516;
constexpr uint32_t kColourImaging = 6424;
constexpr uint32_t kImageOption = 6416;
constexpr uint32_t kImagingFlag = 6405;
constexpr uint32_t kImageOptionLevel = 6483;
constexpr uint32_t kFinishingOption = 6359;
constexpr uint32_t kFinishingMode = 6360;
constexpr uint32_t kJobOption = 986;
constexpr uint32_t kJobOptionSecond = 6700;
// The hue-and-saturation group's detail lines: the chosen hue detail, then contrast, lightness
// and saturation.
constexpr uint32_t kHueDetail = 6604;
constexpr uint32_t kContrastLabel = 549;
constexpr uint32_t kLightnessLabel = 550;
constexpr uint32_t kSaturationLabel = 30;
constexpr uint32_t kJobStorage = 463;
constexpr uint32_t kJobName = 247;
constexpr uint32_t kJobNameCustom = 242;
constexpr uint32_t kJobNameDocument = 248;

// The PDL icon's "PNGS" picture by the device settings' PDL; 0 for none.
inline uint32_t PdlPicture(uint8_t pdl) {
  switch (pdl) {
    case PdlLanguage::PclXl: return 175;
    case PdlLanguage::Pcl: return 173;
    case PdlLanguage::Pcl5e: return 174;
    case PdlLanguage::Zpdl: return 172;
    case PdlLanguage::Zorbitalk: return 178;
    case PdlLanguage::Pdf: return 176;
    case PdlLanguage::None: return 2527;
    default: return 0;
  }
}

}  // namespace paneltext
