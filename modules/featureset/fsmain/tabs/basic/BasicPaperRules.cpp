// The Basic tab's rules of a print-size choice.
#include "tabs/basic/BasicPaperRules.h"

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"

namespace basicrules {

namespace {

// The long-paper bound in both units of a custom size.
constexpr uint32_t kLongTenthsMm = 4701;
constexpr uint32_t kLongThousandthsInch = 18510;
// The classes whose punch types come in three families of two, three and four holes.
constexpr uint16_t kFamilyClassA = 3, kFamilyClassB = 5;
// On a model of class 0 a finisher of two or three holes does not punch into these bins.
constexpr uint16_t kPlainClass = 0;
constexpr uint16_t kUnpunchedBinA = 25, kUnpunchedBinB = 63;

struct PunchFamily {
  uint16_t two, three, four;
};
constexpr PunchFamily kFamilies[] = {{5, 8, 11}, {6, 9, 12}, {7, 10, 13}};
constexpr PunchFamily kPlainFamily{2, 3, 4};

PunchFamily FamilyOf(uint16_t modelClass, uint16_t current) {
  if (modelClass != kFamilyClassA && modelClass != kFamilyClassB) return kPlainFamily;
  for (const PunchFamily& f : kFamilies)
    if (current == f.two || current == f.three || current == f.four) return f;
  return kFamilies[0];
}

// Capabilities 2 and 3: two holes or the other choice (three or four holes).
uint16_t TwoOrOther(const PunchInputs& in, uint16_t two, uint16_t other) {
  if (!in.paperRule) return in.current == other ? other : two;
  const int kind = in.paperKind;
  const bool lowByte = in.ruleByte == 0 || in.ruleByte == 1;
  const bool highByte = in.ruleByte == 2 || in.ruleByte == 3;
  if (((kind == 1 || kind == 3) && in.mediaRule && highByte) || kind == 2) return two;
  if ((kind == 3 && in.mediaRule && lowByte) || kind == 4) return other;
  return in.current == other ? other : two;
}

}  // namespace

bool ListsModelPaper(const PaperListMode& mode, uint16_t paperFlags) {
  return !mode.modelOffersRestriction || !mode.restricted || (paperFlags & modelrec::Paper::RestrictedListed.mask);
}

bool ListsCustomSizes(const PaperListMode& mode, bool customAllowed) {
  return customAllowed && (!mode.modelOffersRestriction || !mode.restricted);
}

bool IsLongCustomSize(uint32_t length, uint32_t unit) {
  const bool inch = (unit & SettingsBit::CustomPaperUnitsMask) == SettingsBit::CustomPaperUnitInch;
  return length >= (inch ? kLongThousandthsInch : kLongTenthsMm);
}

bool ListsCustomSize(bool pagesPerSheetForced, uint32_t length, uint32_t unit) {
  return !pagesPerSheetForced || !IsLongCustomSize(length, unit);
}

uint16_t PunchTypeAfterPrintSize(const PunchInputs& in) {
  const PunchFamily f = FamilyOf(in.modelClass, in.current);
  switch (in.capability) {
    case 1:
      return f.two;
    case 2:
      if (in.modelClass == kPlainClass && (in.binCode == kUnpunchedBinA || in.binCode == kUnpunchedBinB)) return 0;
      return TwoOrOther(in, f.two, f.three);
    case 3:
      return TwoOrOther(in, f.two, f.four);
    case 4:
      return f.four;
    default:
      return in.current;
  }
}

bool HidesFinisherBins(const FinisherBinInputs& in) {
  if (in.bookletAvailable || in.duplexAvailable || in.staplingAvailable) return false;
  return !in.extendedRules || (!in.sizeAndMediaNotKind3 && !in.sizeAndMediaNotKind2);
}

}  // namespace basicrules
