// The Basic tab's rules of a print-size choice as tables: the restricted paper list, long
// custom sizes under a pages-per-sheet policy, the punch type a new print size leaves and the
// finisher-bin rule.
#include <gtest/gtest.h>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "tabs/basic/BasicPaperRules.h"

namespace {

using basicrules::PunchInputs;

// A list is restricted only when both flags of the mode hold, the model's option first and the
// settings bit second. Either one alone lists every paper and the custom sizes.
TEST(BasicPaperRules, TheRestrictedListKeepsOnlyFlaggedPapersAndNoCustomSize) {
  const uint16_t flagged = modelrec::Paper::RestrictedListed.mask, booklet = modelrec::Paper::BookletBlocked.mask;
  struct Row {
    const char* name;
    basicrules::PaperListMode mode;
    bool plain, flaggedPaper, customs;
  } rows[] = {
      {"restricted on a model with the option", {true, true}, false, true, false},
      {"not restricted", {true, false}, true, true, true},
      {"the settings bit on a model without the option", {false, true}, true, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A paper with only the booklet bit must count as unflagged, which catches a test for any
    // non-zero flag word instead of the listing bit.
    EXPECT_EQ(basicrules::ListsModelPaper(r.mode, booklet), r.plain) << "the booklet bit is no listing flag";
    EXPECT_EQ(basicrules::ListsModelPaper(r.mode, flagged | booklet), r.flaggedPaper);
    EXPECT_EQ(basicrules::ListsCustomSizes(r.mode, true), r.customs);
    EXPECT_FALSE(basicrules::ListsCustomSizes(r.mode, false)) << "a source that feeds no custom size";
  }
}

// A length is long from 18510 in inch units and from 4701 in millimetre units, so the rows sit on
// both sides of each limit.
TEST(BasicPaperRules, APagesPerSheetPolicyLeavesLongCustomSizesOut) {
  constexpr uint32_t inch = SettingsBit::CustomPaperUnitInch, mm = SettingsBit::CustomPaperUnitMillimetre;
  struct Row {
    // Unit 1 goes by the millimetre limit: 4701 is long there, though it is far below the inch
    // limit.
    uint32_t length, unit;
    bool isLong;
  } rows[] = {{18509, inch, false}, {18510, inch, true}, {4700, mm, false}, {4701, mm, true}, {4701, 1, true},
              {4700, inch, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.length << " in unit " << r.unit);
    EXPECT_EQ(basicrules::IsLongCustomSize(r.length, r.unit), r.isLong);
    // Under the policy the listing is the exact opposite of being long; without it, the length no
    // longer matters.
    EXPECT_EQ(basicrules::ListsCustomSize(true, r.length, r.unit), !r.isLong);
    EXPECT_TRUE(basicrules::ListsCustomSize(false, r.length, r.unit)) << "without the policy every size is listed";
  }
}

// The bin's capability decides which hole counts are possible, and the current type is kept if it
// is among them. Model class, bin code and paper kind then narrow or renumber the answer.
TEST(BasicPaperRules, ThePunchFollowsTheOutputBinsCapabilityAfterAPrintSizeChange) {
  // Only the capability and current type are set; the other inputs keep their defaults, so the
  // first rows test the capability alone.
  auto in = [](uint16_t capability, uint16_t current) {
    PunchInputs p;
    p.capability = capability;
    p.current = current;
    return p;
  };
  // Takes its inputs by value and returns them, so it can wrap in() within a table row. Bin code 1
  // is the ordinary case; rows with 25 or 63 name it themselves.
  auto classed = [](PunchInputs p, uint16_t modelClass, uint16_t binCode = 1) {
    p.modelClass = modelClass;
    p.binCode = binCode;
    return p;
  };
  // Turns the paper rule on. Rule byte and media flag matter for kinds 1 and 3, while kind 2 gives
  // two holes and kind 4 three without them.
  auto paper = [](PunchInputs p, int16_t kind, bool media, uint8_t ruleByte) {
    p.paperRule = true;
    p.paperKind = kind;
    p.mediaRule = media;
    p.ruleByte = ruleByte;
    return p;
  };
  // Types come in families of two, three and four holes: 2, 3, 4 plain; 6, 9, 12 or 5, 8, 11 for
  // class 3; 7, 10, 13 for class 5. So class 3 with type 2 and a four-hole bin gives 11, because 2
  // is not in the family of 6.
  struct Row {
    const char* name;
    PunchInputs in;
    uint16_t type;
  } rows[] = {
      {"two holes only", in(1, 4), 2},
      {"four holes only", in(4, 2), 4},
      {"no punch capability leaves the type", in(0, 3), 3},
      {"an unknown capability leaves the type", in(7, 3), 3},
      {"two or three: three kept", in(2, 3), 3},
      {"two or three: four becomes two", in(2, 4), 2},
      {"two or four: four kept", in(3, 4), 4},
      {"two or four: three becomes two", in(3, 3), 2},
      {"class 0 into bin 25 does not punch", classed(in(2, 3), 0, 25), 0},
      {"class 0 into bin 63 does not punch", classed(in(2, 2), 0, 63), 0},
      {"class 0 into bin 25, two or four", classed(in(3, 4), 0, 25), 4},
      {"class 3 family of 6, 9, 12: three kept", classed(in(2, 9), 3), 9},
      {"class 5 family of 7, 10, 13: two only", classed(in(1, 13), 5), 7},
      {"class 3 without a family type takes 5, 8, 11", classed(in(4, 2), 3), 11},
      {"class 4 punches the plain family", classed(in(4, 9), 4), 4},
      {"paper kind 2 takes two holes", paper(in(2, 3), 2, false, 0), 2},
      {"paper kind 4 takes three holes", paper(in(2, 2), 4, false, 0), 3},
      {"paper kind 3 with the media rule and byte 2: two", paper(in(2, 3), 3, true, 2), 2},
      {"paper kind 3 with the media rule and byte 1: three", paper(in(2, 2), 3, true, 1), 3},
      {"paper kind 1 with the media rule and byte 3: two", paper(in(3, 4), 1, true, 3), 2},
      {"paper kind 3 with the media rule and byte 0, two or four: four", paper(in(3, 2), 3, true, 0), 4},
      {"paper kind 3 without the media rule keeps three", paper(in(2, 3), 3, false, 1), 3},
      {"paper kind 0 keeps the other choice", paper(in(3, 4), 0, true, 2), 4},
  };
  for (const Row& r : rows) EXPECT_EQ(basicrules::PunchTypeAfterPrintSize(r.in), r.type) << r.name;
}

// One available use is enough to show the bins: booklet, duplex or stapling, or, under the
// extended rules, a size and media that are not of kind 3 or not of kind 2.
TEST(BasicPaperRules, FinisherBinsAreHiddenWhileNothingTheyServeIsAvailable) {
  using basicrules::FinisherBinInputs;
  // The order of the arguments is the order of the columns below. The last two are negative flags:
  // true means the size and media are not of that kind.
  auto make = [](bool booklet, bool duplex, bool staple, bool extended, bool kind3, bool kind2) {
    FinisherBinInputs f;
    f.bookletAvailable = booklet;
    f.duplexAvailable = duplex;
    f.staplingAvailable = staple;
    f.extendedRules = extended;
    f.sizeAndMediaNotKind3 = kind3;
    f.sizeAndMediaNotKind2 = kind2;
    return f;
  };
  struct Row {
    const char* name;
    FinisherBinInputs in;
    bool hidden;
  } rows[] = {
      {"nothing available", make(false, false, false, false, false, false), true},
      {"a booklet", make(true, false, false, false, false, false), false},
      {"duplex", make(false, true, false, false, false, false), false},
      {"stapling", make(false, false, true, false, false, false), false},
      {"the size-and-media kinds count only with the extended rules", make(false, false, false, false, true, true), true},
      {"extended rules, kind 3", make(false, false, false, true, true, false), false},
      {"extended rules, kind 2", make(false, false, false, true, false, true), false},
      {"extended rules, neither kind", make(false, false, false, true, false, false), true},
  };
  // The row name is streamed into the failure message, since this loop sets no trace.
  for (const Row& r : rows) EXPECT_EQ(basicrules::HidesFinisherBins(r.in), r.hidden) << r.name;
}

}  // namespace
