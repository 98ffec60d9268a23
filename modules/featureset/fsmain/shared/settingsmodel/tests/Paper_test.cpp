// The settings model's paper and source operations: what each reads and what each writes, on
// settings records made by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "fsmain/SettingsModelPaper.h"

namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;

// Checks the paper and source operations on hand-made settings records, mostly through tables
// whose rows name an operation or a starting state and the fields expected after it. A record
// holds a paper size and a print size, and PrintSizeFlags packs the bit that ties them together
// with two percentages and other bits, so most checks also look at the bits an operation should
// keep. Indexes from the model's paper count upward are custom sizes. Custom papers sit in two
// lists, narrow and wide, with entry 0 for the page size and entry 1 for the print size.
constexpr uint32_t kFollows = PrintSizeIsPaper.mask;

// Nothing is masked here, so arguments must fit their 12 bits, 4095 at most; a larger one would
// spill into neighbouring bits of the expected word.
uint32_t Percents(uint32_t h, uint32_t v) { return (h << PrintSizeXShift) | (v << PrintSizeYShift); }

// Whether the two records differ only in the bytes [from, from + size).
bool OnlyChanged(const DriverSettingsFields& a, const DriverSettingsFields& b, size_t from, size_t size) {
  // Comparing raw bytes catches a write to any part of the record, including fields the test
  // doesn't name. The two records must start out equal for the answer to mean anything.
  const auto* x = reinterpret_cast<const uint8_t*>(&a);
  const auto* y = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof a; ++i)
    if ((i < from || i >= from + size) && x[i] != y[i]) return false;
  return true;
}

TEST(SettingsModelPaper, ThePrintSizeFollowsThePaperAsEachOperationSays) {
  struct {
    const char* name;
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer;
    // a row needing a captured value would not compile.
    void (*op)(DriverSettingsFields*);
    uint16_t paper, print;
    bool follows;
  } cases[] = {
      // Before: paper 5, print size 9, not following; the other PrintSizeFlags bits set.
      {"ChoosePaper keeps the flag", [](DriverSettingsFields* s) { sm::ChoosePaper(s, 3); }, 3, 3, false},
      {"PrintSizeToPaper", [](DriverSettingsFields* s) { sm::PrintSizeToPaper(s); }, 5, 5, true},
      {"ChoosePaperFollowed", [](DriverSettingsFields* s) { sm::ChoosePaperFollowed(s, 7); }, 7, 7, true},
      {"MarkPrintSizeFollows, apart", [](DriverSettingsFields* s) { sm::MarkPrintSizeFollows(s); }, 5, 9, false},
      {"MarkPrintSizeFollows, same",
       [](DriverSettingsFields* s) {
         sm::SetPrintSize(s, 5);
         sm::MarkPrintSizeFollows(s);
       },
       5, 5, true},
      {"SetPaperSize alone", [](DriverSettingsFields* s) { sm::SetPaperSize(s, 2); }, 2, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverSettingsFields s{};
    s.PaperSizeIndex = 5;
    s.PrintSizeIndex = 9;
    // The percentages and one more bit are set beforehand because the follow flag shares their
    // word; the last check of the loop compares all of them after the operation.
    s.PrintSizeFlags = Percents(80, 90) | PrintSizeBit6.mask;
    // ChoosePaper moves both indexes but leaves the flag, so equal sizes alone don't mean
    // following. MarkPrintSizeFollows only compares: with 5 and 9 the flag stays off, and once the
    // print size is 5 as well it goes on.
    c.op(&s);
    EXPECT_EQ(s.PaperSizeIndex, c.paper);
    EXPECT_EQ(s.PrintSizeIndex, c.print);
    EXPECT_EQ((s.PrintSizeFlags & kFollows) != 0, c.follows);
    EXPECT_EQ(s.PrintSizeFlags & ~kFollows, Percents(80, 90) | PrintSizeBit6.mask);
  }
  // Following is turned off as well as on, and the other bits stay.
  DriverSettingsFields s{};
  // Starting from all ones, a setter that wrote the word afresh would lose the other bits.
  s.PrintSizeFlags = 0xFFFFFFFFu;
  sm::SetPrintSizeFollowsPaper(&s, false);
  EXPECT_EQ(s.PrintSizeFlags, ~kFollows);
  EXPECT_FALSE(sm::PrintSizeFollowsPaper(&s));
}

TEST(SettingsModelPaper, ADevModesPaperGivesThePaperSize) {
  // Ten papers in the model; the print size was set to 4 from the DEVMODE, the paper size is 2.
  struct {
    const char* name;
    bool follows, keep, centred;
    int customForm;
    uint16_t paper;
    bool wantFollows;
  } cases[] = {
      {"following: the print size is the paper", true, false, false, 3, 4, true},
      {"following but centred", true, false, true, -1, 4, false},
      {"a custom form", false, false, false, 3, 13, false},
      {"custom form 0", false, false, false, 0, 10, false},
      {"no custom form: the paper stays", false, false, false, -1, 2, false},
      {"the document keeps its size", true, true, false, 3, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverSettingsFields s{};
    s.PaperSizeIndex = 2;
    s.PrintSizeIndex = 4;
    s.PrintSizeFlags = (c.follows ? kFollows : 0) | Percents(100, 100);
    s.CentringWord = c.centred ? Centred.mask : 0;
    // Keeping the document's size comes before everything else. Otherwise a following print size
    // hands its 4 to the paper and custom form 3 is ignored; if not following, the form's index is
    // added to the ten model papers, 10 + 3 = 13, and -1 means there is no form. Centring ends the
    // following but the paper still becomes 4.
    sm::TakeDevModePaperSize(&s, c.keep, c.customForm, 10);
    EXPECT_EQ(s.PaperSizeIndex, c.paper);
    EXPECT_EQ(s.PrintSizeIndex, 4);
    EXPECT_EQ(sm::PrintSizeFollowsPaper(&s), c.wantFollows);
    EXPECT_EQ(s.PrintSizeFlags & ~kFollows, Percents(100, 100));
  }
  // A custom form that is the print size too follows it.
  DriverSettingsFields s{};
  // The flag starts off and is turned on because the form's index, 10 + 3, equals the print size
  // already set.
  s.PrintSizeIndex = 13;
  sm::TakeDevModePaperSize(&s, false, 3, 10);
  EXPECT_EQ(s.PaperSizeIndex, 13);
  EXPECT_TRUE(sm::PrintSizeFollowsPaper(&s));
}

TEST(SettingsModelPaper, ThePercentagesAndTheScaling) {
  DriverSettingsFields s{};
  s.PrintSizeFlags = kFollows | PrintSizeBit6.mask | 0x3F;
  // 0x1234 is cut to 0x234, which is 564, so its upper digit can't reach the flags or the other
  // percentage beside it.
  sm::SetFitPercents(&s, 0x1234, 250);  // a percentage keeps its 12 bits
  EXPECT_EQ(s.PrintSizeFlags, kFollows | PrintSizeBit6.mask | 0x3F | Percents(0x234, 250));

  s.ZoomPercent = 55;
  s.ScalingPercent = 300;
  // The two plain percentages return to 100 and PrintSizeBit6 goes off, while the fit percentages,
  // the following and the low bits 0x3F stay.
  sm::ResetScaling(&s);
  EXPECT_EQ(s.ZoomPercent, 100);
  EXPECT_EQ(s.ScalingPercent, 100);
  EXPECT_EQ(s.PrintSizeFlags, kFollows | 0x3F | Percents(0x234, 250));

  struct {
    uint16_t scaling, zoom;
    uint32_t h, v;
    uint16_t wantScaling, wantZoom;
    uint32_t wantH, wantV;
  } cases[] = {
      {19, 19, 19, 19, 20, 20, 20, 20},
      {20, 20, 20, 20, 20, 20, 20, 20},
      {500, 900, 400, 100, 500, 900, 400, 100},  // the zoom and the percentages have no ceiling
      {501, 100, 0, 4095, 500, 100, 20, 4095},
  };
  // All four values share the floor of 20, and only ScalingPercent has a ceiling: 501 becomes 500
  // while a zoom of 900 stays. In the last row a fit percentage of 0 rises to 20 and 4095, the
  // largest 12 bits hold, passes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaling);
    DriverSettingsFields r{};
    r.ScalingPercent = c.scaling;
    r.ZoomPercent = c.zoom;
    // The follow flag and the low seven bits are set so that the repair has to put the percentages
    // back without disturbing them; unlike the reset, it leaves all of these on.
    r.PrintSizeFlags = kFollows | 0x7F | Percents(c.h, c.v);
    sm::RepairScaling(&r);
    EXPECT_EQ(r.ScalingPercent, c.wantScaling);
    EXPECT_EQ(r.ZoomPercent, c.wantZoom);
    EXPECT_EQ(r.PrintSizeFlags, kFollows | 0x7F | Percents(c.wantH, c.wantV));
  }
}

TEST(SettingsModelPaper, EachSetterWritesItsFieldAlone) {
  struct {
    const char* name;
    size_t at, size;
    void (*op)(DriverSettingsFields*);
  } cases[] = {
      {"media type", SETTINGS_FIELD(MediaTypeIndex).offset, 2,
       [](DriverSettingsFields* s) { sm::SetMediaType(s, 0x0A0B); }},
      {"input bin", SETTINGS_FIELD(InputBinIndex).offset, 2,
       [](DriverSettingsFields* s) { sm::SetInputBin(s, 0x0A0B); }},
      {"universal code", SETTINGS_FIELD(UniversalPaperCode).offset, 2,
       [](DriverSettingsFields* s) { sm::SetUniversalPaperCode(s, 0x0A0B); }},
      {"zoom", SETTINGS_FIELD(ZoomPercent).offset, 2,
       [](DriverSettingsFields* s) { sm::SetZoomPercent(s, 0x0A0B); }},
      {"scaling", SETTINGS_FIELD(ScalingPercent).offset, 2,
       [](DriverSettingsFields* s) { sm::SetScalingPercent(s, 0x0A0B); }},
      {"long paper", SETTINGS_FIELD(LongPaperFlag).offset, 1,
       [](DriverSettingsFields* s) { sm::SetLongPaper(s, false); }},
      {"paper list option", SETTINGS_FIELD(SettingFlags).offset, 4,
       [](DriverSettingsFields* s) { sm::SetPaperListOption(s, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverSettingsFields before;
    // With all bits on, the two switch setters must be called with false to change anything, which
    // is why their rows pass it.
    std::memset(&before, 0xFF, sizeof before);
    DriverSettingsFields s = before;
    c.op(&s);
    EXPECT_TRUE(OnlyChanged(before, s, c.at, c.size));
    // Needed beside OnlyChanged, which would also accept an operation that wrote nothing at all.
    EXPECT_NE(std::memcmp(reinterpret_cast<uint8_t*>(&s) + c.at, reinterpret_cast<uint8_t*>(&before) + c.at, c.size), 0);
  }
  DriverSettingsFields s{};
  // Turning on is checked apart, from an empty record, since the filled one could show only
  // turning off.
  sm::SetLongPaper(&s, true);
  EXPECT_EQ(s.LongPaperFlag, 1);
  EXPECT_TRUE(sm::LongPaper(&s));
  sm::SetPaperListOption(&s, true);
  EXPECT_EQ(s.SettingFlags, PaperListOption.mask);
}

TEST(SettingsModelPaper, LongPaperIsACustomPrintSizeOfAtLeast18Point51Inches) {
  struct {
    uint16_t printSize;
    uint32_t length;
    uint8_t flagBefore;
    bool want;
  } cases[] = {
      {10, 18510, 0, true},   // the first custom size, at the bound
      {11, 30000, 0, true},
      {10, 18509, 1, false},  // one short: the flag is cleared
      {9, 40000, 1, false},   // a model paper is never long
  };
  // Two conditions must hold: a print size index of at least the model's paper count, here 10, and
  // a length of at least 18510. Index 9 fails the first even with 40000, and 18509 fails the
  // second. The flag is written both ways, so an old 1 does not linger.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    DriverSettingsFields s{};
    s.PrintSizeIndex = c.printSize;
    s.CustomPaper[1].length = c.length;
    // This length would count as long, so reading entry 0 by mistake would make the 18509 row
    // fail.
    s.CustomPaper[0].length = 40000;  // the page size's entry is not the print size's
    s.LongPaperFlag = c.flagBefore;
    EXPECT_EQ(sm::MarkLongPaper(&s, 10), c.want);
    EXPECT_EQ(s.LongPaperFlag, c.want ? 1 : 0);
  }
  EXPECT_FALSE(sm::MarkLongPaper(nullptr, 10));

  DriverSettingsFields s{};
  s.PaperSizeIndex = s.PrintSizeIndex = 3;
  s.PrintSizeFlags = kFollows | Percents(50, 60);
  // Only the print size moves to 1. The paper stays 3, so the following has to end, while the
  // percentages are kept.
  sm::PrintOnOtherPaper(&s, 1);
  EXPECT_EQ(s.PrintSizeIndex, 1);
  EXPECT_EQ(s.PaperSizeIndex, 3);
  EXPECT_EQ(s.PrintSizeFlags, Percents(50, 60));
}

TEST(SettingsModelPaper, EachGeometryIsItsOwnCopyOfAPapersWords) {
  uint16_t print[10], page[10];
  // The two sets of words differ in every position, so a geometry written to the wrong copy can't
  // pass.
  for (uint16_t i = 0; i < 10; ++i) {
    print[i] = static_cast<uint16_t>(0x100 + i);
    page[i] = static_cast<uint16_t>(0x200 + i);
  }
  DriverSettingsFields before;
  std::memset(&before, 0xEE, sizeof before);
  DriverSettingsFields s = before;
  sm::SetPrintSizeGeometry(&s, print);
  EXPECT_EQ(std::memcmp(s.PaperMetrics, print, sizeof print), 0);
  EXPECT_TRUE(OnlyChanged(before, s, SETTINGS_FIELD(PaperMetrics).offset, sizeof print));
  sm::SetPageSizeGeometry(&s, page);
  EXPECT_EQ(std::memcmp(s.PaperMetrics, print, sizeof print), 0);
  EXPECT_EQ(std::memcmp(s.PaperMetricsCopy, page, sizeof page), 0);
  // The changed range is one run starting at PaperMetrics, so this also relies on PaperMetricsCopy
  // lying directly behind it.
  EXPECT_TRUE(OnlyChanged(before, s, SETTINGS_FIELD(PaperMetrics).offset, sizeof print + sizeof page));
  // A null source leaves the geometry already there in place and does not clear it.
  sm::SetPageSizeGeometry(&s, nullptr);
  EXPECT_EQ(std::memcmp(s.PaperMetricsCopy, page, sizeof page), 0);
}

TEST(SettingsModelPaper, ACustomPaperSizeBecomesOneEntryOfOneList) {
  const char narrowName[32] = "Banner";
  const char16_t wideName[32] = u"Banner";
  struct {
    bool wide;
    size_t entry, at, size;
  } cases[] = {
      {false, 0, CustomPaperAt(0), sizeof(CustomPaperEntry)},
      {false, 1, CustomPaperAt(1), sizeof(CustomPaperEntry)},
      {true, 0, CustomPaperWideAt(0), sizeof(CustomPaperEntryW)},
      {true, 1, CustomPaperWideAt(1), sizeof(CustomPaperEntryW)},
  };
  // Each row may change exactly one entry of one list; the 0xAB pattern in the rest of the record
  // shows a write to the other entry or the other list.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.wide ? "wide " : "narrow ") << c.entry);
    DriverSettingsFields before;
    std::memset(&before, 0xAB, sizeof before);
    DriverSettingsFields s = before;
    // The units argument carries 0x30 beyond the unit, which is dropped. The old flags 0xABABABAB
    // lose only their lowest four bits, giving 0xABABABA0, and the unit is put there. The name's
    // size is counted in bytes, so the wide name passes 64 and the narrow one 32.
    sm::TakeCustomPaper(&s, c.wide, c.entry, 9000, 36000, 7, CustomPaperUnitMillimetre | 0x30,
                        c.wide ? static_cast<const void*>(wideName) : narrowName,
                        c.wide ? sizeof wideName : sizeof narrowName);
    EXPECT_TRUE(OnlyChanged(before, s, c.at, c.size));
    if (c.wide) {
      const auto& e = s.CustomPaperW[c.entry];
      EXPECT_EQ(e.width, 9000u);
      EXPECT_EQ(e.length, 36000u);
      EXPECT_EQ(e.number, 7);
      EXPECT_EQ(e.flags, 0xABABABA0u | CustomPaperUnitMillimetre);  // the units alone replaced
      EXPECT_EQ(std::memcmp(e.name, wideName, sizeof wideName), 0);
    } else {
      const auto& e = s.CustomPaper[c.entry];
      EXPECT_EQ(e.width, 9000u);
      EXPECT_EQ(e.length, 36000u);
      EXPECT_EQ(e.number, 7);
      EXPECT_EQ(e.flags, 0xABABABA0u | CustomPaperUnitMillimetre);
      EXPECT_EQ(std::memcmp(e.name, narrowName, sizeof narrowName), 0);
    }
  }
  // A shorter name clears the rest of the field; an entry past the two is none.
  DriverSettingsFields s;
  std::memset(&s, 0xAB, sizeof s);
  // Two characters go in without a terminator of their own; the zeros that replace the old 0xAB
  // bytes end the name.
  sm::SetCustomPaperName(&s, false, 1, "A5", 2);
  const char a5[32] = "A5";
  EXPECT_EQ(std::memcmp(s.CustomPaper[1].name, a5, sizeof a5), 0);
  const DriverSettingsFields kept = s;
  // Entries are 0 and 1, so index 2 must be refused in both lists; the byte comparison with the
  // kept copy shows that nothing was written.
  sm::TakeCustomPaper(&s, false, 2, 1, 1, 1, 0, narrowName, sizeof narrowName);
  sm::SetCustomPaperWidth(&s, true, 2, 1);
  EXPECT_EQ(std::memcmp(&s, &kept, sizeof s), 0);
}

TEST(SettingsModelPaper, TheCustomPaperListsMarkIsThePageSizeEntrysBit4) {
  for (bool wide : {false, true}) {
    DriverSettingsFields before{};
    DriverSettingsFields s = before;
    // The mark concerns a list as a whole but is kept in entry 0, so turning it on may touch just
    // that entry's flags in the chosen list.
    sm::MarkCustomPaperList(&s, wide, true);
    EXPECT_EQ(wide ? s.CustomPaperW[0].flags : s.CustomPaper[0].flags, CustomPaperListExists);
    EXPECT_TRUE(OnlyChanged(before, s, wide ? CUSTOM_PAPER_WIDE_FIELD(0, flags).offset : CUSTOM_PAPER_FIELD(0, flags).offset, 4));
    (wide ? s.CustomPaperW[0].flags : s.CustomPaper[0].flags) |= CustomPaperUnitMillimetre;
    // A unit is put beside the mark first, to show that removing the mark leaves the unit bits in
    // the same word.
    sm::MarkCustomPaperList(&s, wide, false);
    EXPECT_EQ(wide ? s.CustomPaperW[0].flags : s.CustomPaper[0].flags, CustomPaperUnitMillimetre);
  }
}

TEST(SettingsModelPaper, TheNarrowCustomEntriesFirstValuesAndTheirRepair) {
  struct {
    uint32_t units, width, length;
  } defaults[] = {{CustomPaperUnitInch, 8500, 11000}, {CustomPaperUnitMillimetre, 8268, 11694}, {5, 8500, 11000}};
  for (const auto& c : defaults) {
    SCOPED_TRACE(c.units);
    DriverSettingsFields s;
    std::memset(&s, 0xFF, sizeof s);
    // Both narrow entries get the same size, chosen by the unit. The unknown unit 5 takes the inch
    // size of 8500 by 11000, yet 5 itself is stored in the flags. The number stays 0xFFFF from the
    // fill, so this call doesn't set it, and the wide list is not touched.
    sm::DefaultCustomPapers(&s, c.units);
    for (const CustomPaperEntry& e : s.CustomPaper) {
      EXPECT_EQ(e.width, c.width);
      EXPECT_EQ(e.length, c.length);
      EXPECT_EQ(e.flags, c.units);  // the whole flags word
      EXPECT_EQ(e.number, 0xFFFF);
    }
    EXPECT_EQ(s.CustomPaperW[0].width, 0xFFFFFFFFu);
  }

  // Ten papers in the model: a page size at index 13 is custom size 3.
  struct {
    uint16_t number;
    uint32_t flags, units;
    uint16_t wantNumber;
    uint32_t wantFlags;
  } repairs[] = {
      {3, CustomPaperUnitInch, CustomPaperUnitMillimetre, 3, CustomPaperUnitInch},
      {4, CustomPaperUnitMillimetre | CustomPaperListExists, CustomPaperUnitInch, 0,
       CustomPaperUnitMillimetre | CustomPaperListExists},
      {0, 1 | CustomPaperListExists, CustomPaperUnitMillimetre, 0, CustomPaperUnitMillimetre | CustomPaperListExists},
      {2, 0xF, CustomPaperUnitInch, 2, CustomPaperUnitInch},
  };
  // With the page size at 13 and ten papers the highest number allowed is 13 - 10 = 3, so 3 stays
  // and 4 becomes 0. An unknown unit, 1 or 0xF, is replaced by the one passed in, a known one is
  // kept whatever is passed, and the list mark survives.
  for (const auto& c : repairs) {
    SCOPED_TRACE(c.number);
    DriverSettingsFields s;
    std::memset(&s, 'x', sizeof s);
    s.PaperSizeIndex = 13;
    for (CustomPaperEntry& e : s.CustomPaper) {
      e.number = c.number;
      e.flags = c.flags;
    }
    // The names are filled without a terminator, so the repair has to put a zero in the last byte,
    // index 31, and leave the 30 before it alone.
    sm::RepairCustomPapers(&s, 10, c.units);
    for (const CustomPaperEntry& e : s.CustomPaper) {
      EXPECT_EQ(e.number, c.wantNumber);
      EXPECT_EQ(e.flags, c.wantFlags);
      EXPECT_EQ(e.name[30], 'x');
      EXPECT_EQ(e.name[31], 0);
    }
  }
  // A page size within the model's papers: every number is past it.
  DriverSettingsFields s{};
  // Index 2 is below the ten model papers, so there are no custom sizes to number and even 1 is
  // reset to 0.
  s.PaperSizeIndex = 2;
  s.CustomPaper[0].number = 0;
  s.CustomPaper[1].number = 1;
  sm::RepairCustomPapers(&s, 10, CustomPaperUnitInch);
  EXPECT_EQ(s.CustomPaper[0].number, 0);
  EXPECT_EQ(s.CustomPaper[1].number, 0);
}

TEST(SettingsModelPaper, ANullRecordIsLeftAlone) {
  sm::ChoosePaperFollowed(nullptr, 1);
  sm::PrintSizeToPaper(nullptr);
  sm::MarkPrintSizeFollows(nullptr);
  sm::SetFitPercents(nullptr, 1, 1);
  sm::ResetScaling(nullptr);
  sm::RepairScaling(nullptr);
  // The text stands in for a geometry source of at least twenty bytes, so the null record is the
  // only thing wrong with the call.
  sm::SetPrintSizeGeometry(nullptr, "twenty bytes of words");
  sm::TakeCustomPaper(nullptr, true, 0, 1, 1, 1, 0, u"x", 2);
  sm::RepairCustomPapers(nullptr, 0, 0);
  // The readers answer a null record with size 0 and false, the same as for an empty one.
  EXPECT_EQ(sm::PaperSize(nullptr), 0);
  EXPECT_FALSE(sm::PrintSizeFollowsPaper(nullptr));
  EXPECT_FALSE(sm::LongPaper(nullptr));
}

}  // namespace
