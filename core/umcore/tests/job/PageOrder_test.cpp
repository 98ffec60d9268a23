// The page playback order of spooled documents, against golden orders: booklets (kinds,
// face-up, covers, fold sets), reverse and face-up output, pages per sheet, manual duplex,
// transparency interleave, page inserts, covers outside a booklet and the combined mode.
// Orders are written as text: one token per entry, the page (0 a blank) and, when the entry
// has flags, ':' and the flags in hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PageOrder.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// The hex and decimal manipulators are sticky on a stream, so the base is set back to decimal
// after each flags value. Otherwise page 10 after a flagged entry would print as "a". A booklet
// slot holding page 10 with flags 0x10 thus reads "10:10": page in decimal, flags in hex.
std::string Text(const PageOrderEntry* order, uint32_t count) {
  std::ostringstream out;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) out << ' ';
    out << order[i].page;
    if (order[i].flags) out << ':' << std::hex << order[i].flags << std::dec;
  }
  return out.str();
}

// The settings, setup data and model values one row of a table sets.
struct Settings {
  // These point straight into the job's printer data and are not owned here. A setter changes the
  // live records, and each returns the object so that a row can chain several calls.
  DriverSettingsRecord* s;
  SetupData* setup;
  ModelRecord* model;
  ModelCapabilityRecord* outputBin;

  // ORing a 16-bit field with a 32-bit mask yields 32 bits, so the result is cast back to the
  // field's type. Bits can be added but not cleared this way, which is why each row has to start
  // from the clean copies that Apply restores.
  template <class T>
  void Or(TypedField<T> field, uint32_t bits) { WriteField(s, field, static_cast<T>(ReadField(s, field) | bits)); }
  Settings& Duplex() { Or(SETTINGS_FIELD(DuplexFlags), 0x9); return *this; }
  // Manual duplex sets bit 1, and bit 2 as well for the separator, without bit 0 or bit 3 that
  // Duplex sets. The two modes therefore share a field but can be told apart, and the
  // mixed-settings test may set both.
  Settings& ManualDuplex(bool separator) { Or(SETTINGS_FIELD(DuplexFlags), separator ? 0x6 : 0x2); return *this; }
  Settings& Reverse() { Or(SETTINGS_FIELD(SettingFlags), 1u << 3); return *this; }
  Settings& FaceUp() { Or(SETTINGS_FIELD(SettingFlags), 1u << 12); return *this; }
  Settings& FaceUpNotReversed() { WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::FaceUpReverseOff); return *this; }
  Settings& AlwaysReversedModel() {
    WriteField(model, modelrec::Model::FlagsC, ReadField(model, modelrec::Model::FlagsC) | modelrec::ModelBit::FaceUpAlwaysReversed);
    return *this;
  }
  // Two values are needed together: the PDL id 3 and the flag in the setup data. The setup data is
  // restored as a whole by Apply, so the id does not leak into the next row.
  Settings& SmartDuplex() {
    WriteField(setup, SetupField::PdlId, uint8_t{3});
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::ZpdlSmartDuplex);
    return *this;
  }
  // Bit 0 turns the booklet on and the kind starts at bit 2, so kind 1 gives 0x5 and kind 3 gives
  // 0xD. A booklet needs both sides of the paper, hence the call to Duplex.
  Settings& Booklet(uint32_t kind) { Or(SETTINGS_FIELD(BookletFlags), 0x1 | (kind << 2)); return Duplex(); }
  Settings& PagesPerSheet(uint16_t n) { WriteField(s, SETTINGS_FIELD(NupPages), n); return *this; }
  Settings& Interleave() { Or(SETTINGS_FIELD(OhpInsertFlags), 0x3); return *this; }
  // Cover sheets on; sides as "C1", "C2C4" ...
  Settings& Cover(bool frontOnly, const char* sides) {
    Or(SETTINGS_FIELD(CoverFlags), frontOnly ? 0x3 : 0x5);
    // Side C1 maps to bit 2 and C4 to bit 5, so "C2C4" sets 0x28. Bit 6, the inner-side bit, is
    // deliberately left alone here: tests that want the settings as kept for a booklet add it
    // themselves.
    for (int c = 1; c <= 4; ++c)
      if (std::strstr(sides, ("C" + std::to_string(c)).c_str())) Or(SETTINGS_FIELD(CoverOptions), 1u << (c + 1));
    return *this;
  }
  // Page inserts of mode 0-3 before the pages given (at most ten).
  Settings& Inserts(int mode, std::vector<uint32_t> pages) {
    // The mode is not stored as its number: modes 0 to 3 become 0x0, 0x2, 0x6 and 0x4 in bits 1
    // and 2, next to the on bit 0.
    const uint32_t modeBits[4] = {0x0, 0x2, 0x6, 0x4};
    uint32_t words[4] = {0x1u | modeBits[mode], 0, 0, 0};
    // Page numbers are packed nine bits each, so they must not exceed 511 or they would run into
    // the next slot. The first three sit at bits 3, 12 and 21 of the flags word, the others three
    // to a word from bit 0. Mode 1 with pages {4, 2} gives 1 | 2 | 4 << 3 | 2 << 12 = 0x2023; a
    // tenth page lands in the low bits of words[3].
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i < 3) words[0] |= pages[i] << (3 + 9 * i);
      else words[1 + (i - 3) / 3] |= pages[i] << (9 * ((i - 3) % 3));
    }
    // Both fields are overwritten, not ORed, so a second call would replace the first list of
    // pages.
    WriteField(s, SETTINGS_FIELD(PageInsertFlags), words[0]);
    for (size_t i = 0; i < 3; ++i) WriteField(s, SETTINGS_ELEMENT(PageInsertPages, i), words[1 + i]);
    return *this;
  }
  // Booklets split into fold sets of at most `limit` sheets (0: no limit).
  Settings& FoldSets(uint16_t limit) {
    // Bits 0 and 9 of the staple word ask for the split, while the limit belongs to the model.
    // Building the order later writes the sheets per set into the same word from bit 10 up, which
    // the fold set test reads back.
    Or(SETTINGS_FIELD(Staple), (1u << 9) | 1u);
    WriteField(model, modelrec::Model::FoldSetLimit, limit);
    return *this;
  }
  // The model's fold unit and its output bin chosen.
  Settings& FoldOutput() {
    // Both parts are needed: with the model's fold unit but another output bin chosen, the booklet
    // keeps its ordinary order, as the last row of the fold unit test shows.
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::BookletFoldUnit);
    WriteField(outputBin, modelrec::OutputBin::Value, uint16_t{69});
    return *this;
  }
};

using Setter = void (*)(Settings&);

struct Row {
  const char* name;
  uint32_t pages;
  // A plain function pointer, so the lambdas in the tables cannot capture. Tests that vary a value
  // hand it over through a static local variable, which a lambda may use without capturing. A null
  // setter means the clean settings.
  Setter set;
  const char* order;
};

// What one build produced. The text is what the tables compare; the entries are a copy that
// outlives the CPageOrder object, for the checks that look at pages and flags one by one.
struct Built {
  std::string order;
  uint32_t count = 0;
  bool problem = false;
  bool sourcesChanged = false;
  std::vector<PageOrderEntry> entries;
};

// Holds one job whose printer data is brought to a neutral state once and then snapshotted. Build
// restores that snapshot, applies a row's setter and runs CPageOrder on the live records, so rows
// do not influence one another. What the build writes back into the settings stays there until the
// next Apply, and tests read it from settings.s right after Build.
class PageOrder : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    job = StartJob();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the job and
    // the record pointers without checking them again.
    ASSERT_NE(job, nullptr);
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_TRUE(!devmode.empty() && job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    CApiPrinterData* pd = job->GetPrinterData();
    settings = {pd->GetDriverSettings(), pd->GetSetupData(), pd->GetModelInfo(), pd->GetCurrentOutputBin()};
    ASSERT_TRUE(settings.s && settings.setup && settings.model && settings.outputBin);
    DriverSettingsRecord* s = settings.s;
    // The model's default settings are real ones and may carry options that change the order. Just
    // the bits and fields these tests depend on are neutralised; the other bits of the flag words
    // keep their defaults.
    WriteField(s, SETTINGS_FIELD(SettingFlags), ReadField(s, SETTINGS_FIELD(SettingFlags)) & ~(SettingsBit::ReverseOrder | SettingsBit::OutputBinFlag5));
    for (auto field : {SETTINGS_FIELD(DuplexFlags), SETTINGS_FIELD(BookletFlags), SETTINGS_FIELD(Staple),
                       SETTINGS_FIELD(StapleCount), SETTINGS_FIELD(PageInsertMediaSource)})
      WriteField(s, field, uint16_t{0});
    for (auto field : {SETTINGS_FIELD(CoverFlags), SETTINGS_FIELD(CoverOptions), SETTINGS_FIELD(PageInsertFlags),
                       SETTINGS_FIELD(OhpInsertFlags), SETTINGS_FIELD(Setting72)})
      WriteField(s, field, 0u);
    for (size_t i = 0; i < 3; ++i) WriteField(s, SETTINGS_ELEMENT(PageInsertPages, i), 0u);
    // One page per sheet side is the neutral value here, not zero.
    WriteField(s, SETTINGS_FIELD(NupPages), uint16_t{1});
    WriteField(settings.setup, SetupField::Flags,
               ReadField(settings.setup, SetupField::Flags) &
                   ~(SetupFlag::FaceUpReverseOff | SetupFlag::ZpdlSmartDuplex | SetupFlag::PclXlSmartDuplex));
    WriteField(settings.model, modelrec::Model::FlagsC,
               ReadField(settings.model, modelrec::Model::FlagsC) & ~modelrec::ModelBit::FaceUpAlwaysReversed);
    WriteField(settings.model, modelrec::Model::FlagsF,
               ReadField(settings.model, modelrec::Model::FlagsF) & ~modelrec::ModelBit::BookletFoldUnit);
    WriteField(settings.model, modelrec::Model::FoldSetLimit, uint16_t{0});
    WriteField(settings.model, modelrec::Model::StapleCountLimit, uint16_t{0});
    WriteField(settings.outputBin, modelrec::OutputBin::Value, uint16_t{1});
    // The snapshots must be taken after all the clearing above, since they define what clean means
    // for each later row. The model record states its own length, whereas the settings and setup
    // data have fixed sizes.
    cleanSettings.assign(reinterpret_cast<BYTE*>(s), reinterpret_cast<BYTE*>(s) + kDriverSettingsSize);
    cleanSetup.assign(reinterpret_cast<BYTE*>(settings.setup), reinterpret_cast<BYTE*>(settings.setup) + kSetupDataSize);
    cleanModel.assign(reinterpret_cast<BYTE*>(settings.model),
                      reinterpret_cast<BYTE*>(settings.model) + ReadField(settings.model, modelrec::Head::Length));
    cleanBin = ReadField(settings.outputBin, modelrec::OutputBin::Value);
  }

  // Back to the clean settings, then the row's.
  void Apply(Setter set) {
    // Restoring whole records is needed for two reasons: the setters mostly add bits, and building
    // an order writes results back, such as the slot count, the sheets per fold set or a cover
    // switched off. Without it a row would inherit what the row before left behind.
    std::memcpy(settings.s, cleanSettings.data(), cleanSettings.size());
    std::memcpy(settings.setup, cleanSetup.data(), cleanSetup.size());
    std::memcpy(settings.model, cleanModel.data(), cleanModel.size());
    WriteField(settings.outputBin, modelrec::OutputBin::Value, cleanBin);
    if (set) set(settings);
  }

  // The optional vectors go in as raw arrays with one element per page, index 0 being page 1. The
  // page flags are updated in place, so the caller's vector shows which bin changes remained after
  // the build.
  Built Build(uint32_t pages, Setter set, std::vector<uint8_t>* pageFlags = nullptr,
              const std::vector<uint32_t>* bins = nullptr) {
    Apply(set);
    Built built;
    CPageOrder order(pages, settings.s, job);
    const PageOrderEntry* result = order.Build(&built.count, &built.problem, pageFlags ? pageFlags->data() : nullptr,
                                               &built.sourcesChanged, bins ? bins->data() : nullptr);
    // A function that returns a value cannot use the ASSERT macros, so a null result is reported
    // and then left by an ordinary return.
    EXPECT_NE(result, nullptr);
    if (!result) return built;
    // GetOrder hands out a separate array allocated with new[], which the caller must delete. It
    // has to match the array Build returned, entry by entry in page and flags.
    PageOrderEntry* copy = order.GetOrder();
    EXPECT_NE(copy, nullptr);
    if (copy) {
      built.entries.assign(copy, copy + built.count);
      EXPECT_TRUE(std::equal(copy, copy + built.count, result,
                             [](const PageOrderEntry& a, const PageOrderEntry& b) { return a.page == b.page && a.flags == b.flags; }));
      delete[] copy;
    }
    // The returned array is read while the CPageOrder object is still alive; the text and the
    // copied entries are what leave this function.
    built.order = Text(result, built.count);
    return built;
  }

  void CheckTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(Build(row.pages, row.set).order, row.order) << row.name;
    }
  }

  // Every page 1 .. n appears once, and nothing else but blanks.
  static void ExpectEveryPage(const Built& built, uint32_t n) {
    // Looking up a missing page inserts a count of zero, so a lost page fails the comparison with
    // 1. Blanks are counted under key 0, which passes the upper bound and has no limit on its
    // number.
    std::map<uint32_t, int> seen;
    for (const PageOrderEntry& e : built.entries) seen[e.page]++;
    for (uint32_t p = 1; p <= n; ++p) EXPECT_EQ(seen[p], 1) << "page " << p << " in " << built.order;
    for (const auto& entry : seen) EXPECT_LE(entry.first, n) << built.order;
  }

  // Both the job and the record pointers in settings are set by SetUp and used by Build, so a test
  // can also run CPageOrder on them directly after Apply.
  CPrintJob* job = nullptr;
  Settings settings{};
  std::vector<BYTE> cleanSettings, cleanSetup, cleanModel;
  uint16_t cleanBin = 0;
};

// The orders worked out by hand for the cases that matter most.
TEST_F(PageOrder, WorkedOrders) {
  // How to read a booklet: each sheet is four slots, two for the front and two for the back. For 8
  // pages the outer sheet is 8 1 on the front and 2 7 on the back, the inner one 6 3 and 4 5, and
  // flag 10 sits on the first slot of the last sheet. With 5 pages the slots of pages 6 to 8 are
  // blank. Manual duplex sends the backs 2 4 first, then the fronts 1 3 5, with flag 20 on the
  // first entry of the second pass.
  CheckTable({
      {"one page, nothing set", 1, nullptr, "1:10"},
      {"booklet of 8", 8, [](Settings& s) { s.Booklet(0); }, "8 1 2 7 6:10 3 4 5"},
      {"booklet of 5", 5, [](Settings& s) { s.Booklet(0); }, "0 1 2 0 0:10 3 4 5"},
      {"booklet of 4, right-edge binding", 4, [](Settings& s) { s.Booklet(1); }, "1:10 4 3 2"},
      {"booklet of 8 face-up: the sheets swap", 8, [](Settings& s) { s.Booklet(0).FaceUp(); }, "6 3 4 5 8:10 1 2 7"},
      {"manual duplex", 5, [](Settings& s) { s.ManualDuplex(false); }, "2 4 1:20 3 5:110"},
      {"manual duplex with separator", 5, [](Settings& s) { s.ManualDuplex(true); }, "2 4 0:20 1 3 5:110"},
      {"manual duplex, 2 per side", 5, [](Settings& s) { s.ManualDuplex(false).PagesPerSheet(2); }, "3 4 1:20 2 5:100 0:10"},
      {"duplex, 2 per sheet: whole sheets", 5, [](Settings& s) { s.Duplex().PagesPerSheet(2); }, "1 2 3 4 5 0 0:10 0"},
      {"transparency interleave", 3, [](Settings& s) { s.Interleave(); }, "1 1 2 2 3 3:10"},
      {"reverse", 4, [](Settings& s) { s.Reverse(); }, "4 3 2 1:10"},
      {"face-up output reverses", 3, [](Settings& s) { s.FaceUp(); }, "3 2 1:10"},
      {"face-up without reversal", 3, [](Settings& s) { s.FaceUp().FaceUpNotReversed(); }, "1 2 3:10"},
      {"face-up without reversal, reverse asked", 3, [](Settings& s) { s.FaceUp().FaceUpNotReversed().Reverse(); }, "3 2 1:10"},
      // Fronts stay before backs: the sheets {3, blank} and {1, 2}.
      {"face-up duplex", 3, [](Settings& s) { s.Duplex().FaceUp(); }, "3 0 1:10 2"},
      {"reverse duplex, entry by entry", 3, [](Settings& s) { s.Duplex().Reverse(); }, "0 3 2:10 1"},
      {"smart duplex marks the last page", 3, [](Settings& s) { s.Duplex().SmartDuplex(); }, "1 2 3:110 0"},
  });
  // Run without the Build helper to show that the optional outputs may be null. Pages 2 and 4 form
  // the first pass, hence the sheet counter of 2.
  Apply([](Settings& s) { s.ManualDuplex(false); });
  CPageOrder order(5, settings.s, job);
  uint32_t count = 0;
  ASSERT_NE(order.Build(&count, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(job->GetSheetCounter(), 2) << "the first pass prints two sides";
}

// The slots follow a rule. With N the page count rounded up to a multiple of 4, sheet k from 0
// holds N-2k, 2k+1, 2k+2, N-2k-1 for kind 0, and 2k+1, N-2k, N-2k-1, 2k+2 for kind 1. Numbers
// above the page count become blanks. For 9 pages N is 12, so kind 0 starts with 12 and 11 blank
// around 1 and 2, then 10 blank, 3, 4, 9.
TEST_F(PageOrder, BookletsOfOneToSeventeenPages) {
  struct Golden {
    uint32_t n;
    const char* order;
  };
  const std::vector<Golden> left = {
      {1, "0:10 1 0 0"}, {2, "0:10 1 2 0"}, {3, "0:10 1 2 3"}, {4, "4:10 1 2 3"},
      {5, "0 1 2 0 0:10 3 4 5"}, {6, "0 1 2 0 6:10 3 4 5"}, {7, "0 1 2 7 6:10 3 4 5"}, {8, "8 1 2 7 6:10 3 4 5"},
      {9, "0 1 2 0 0 3 4 9 8:10 5 6 7"}, {10, "0 1 2 0 10 3 4 9 8:10 5 6 7"},
      {11, "0 1 2 11 10 3 4 9 8:10 5 6 7"}, {12, "12 1 2 11 10 3 4 9 8:10 5 6 7"},
      {13, "0 1 2 0 0 3 4 13 12 5 6 11 10:10 7 8 9"}, {14, "0 1 2 0 14 3 4 13 12 5 6 11 10:10 7 8 9"},
      {15, "0 1 2 15 14 3 4 13 12 5 6 11 10:10 7 8 9"}, {16, "16 1 2 15 14 3 4 13 12 5 6 11 10:10 7 8 9"},
      {17, "0 1 2 0 0 3 4 17 16 5 6 15 14 7 8 13 12:10 9 10 11"},
  };
  const std::vector<Golden> right = {
      {1, "1:10 0 0 0"}, {2, "1:10 0 0 2"}, {3, "1:10 0 3 2"}, {4, "1:10 4 3 2"},
      {5, "1 0 0 2 3:10 0 5 4"}, {6, "1 0 0 2 3:10 6 5 4"}, {7, "1 0 7 2 3:10 6 5 4"}, {8, "1 8 7 2 3:10 6 5 4"},
      {9, "1 0 0 2 3 0 9 4 5:10 8 7 6"}, {10, "1 0 0 2 3 10 9 4 5:10 8 7 6"},
      {11, "1 0 11 2 3 10 9 4 5:10 8 7 6"}, {12, "1 12 11 2 3 10 9 4 5:10 8 7 6"},
      {13, "1 0 0 2 3 0 13 4 5 12 11 6 7:10 10 9 8"}, {14, "1 0 0 2 3 14 13 4 5 12 11 6 7:10 10 9 8"},
      {15, "1 0 15 2 3 14 13 4 5 12 11 6 7:10 10 9 8"}, {16, "1 16 15 2 3 14 13 4 5 12 11 6 7:10 10 9 8"},
      {17, "1 0 0 2 3 0 17 4 5 16 15 6 7 14 13 8 9:10 12 11 10"},
  };
  for (uint32_t kind : {0u, 1u}) {
    for (const Golden& g : kind == 0 ? left : right) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(g.n) + " pages");
      static uint32_t s_kind;
      s_kind = kind;
      const Built plain = Build(g.n, [](Settings& s) { s.Booklet(s_kind); });
      EXPECT_EQ(plain.order, g.order);
      // Without a cover every slot has an entry, so the number written back equals the entry
      // count. With a cover whose inner sides are dropped the two differ, as the fold set limit
      // test shows.
      EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Setting72)), plain.count) << "slot count written back";
      // Face-up output prints the same sheets, last sheet first; the mark stays on the first
      // entry of the sheet printed last.
      const Built faceUp = Build(g.n, [](Settings& s) { s.Booklet(s_kind).FaceUp(); });
      ASSERT_EQ(faceUp.entries.size(), plain.entries.size());
      const size_t sheets = plain.entries.size() / 4;
      for (size_t i = 0; i < faceUp.entries.size(); ++i) {
        // Maps an entry to its place in the plain order: the sheet number is mirrored, the
        // position within the sheet kept. With three sheets, entry 1 comes from (3 - 1 - 0) * 4 +
        // 1 = 9, the second slot of the last sheet.
        const size_t from = (sheets - 1 - i / 4) * 4 + i % 4;
        EXPECT_EQ(faceUp.entries[i].page, plain.entries[from].page) << faceUp.order;
        EXPECT_EQ(faceUp.entries[i].flags, i == faceUp.entries.size() - 4 ? uint32_t{kPageOrderLastSheet} : 0u) << faceUp.order;
      }
    }
  }
}

// The booklet into the fold unit's bin goes out side by side in reverse.
TEST_F(PageOrder, BookletIntoTheFoldUnit) {
  // Taken as pairs, the ordinary order of 8 pages is (8 1)(2 7)(6 3)(4 5). Reversing the pairs
  // while keeping each pair's inner order gives 4 5 6 3 2 7 8 1, and the last-sheet mark goes to
  // page 2, where the sheet printed last now begins.
  CheckTable({
      {"plain", 8, [](Settings& s) { s.Booklet(0).FoldSets(0).FoldOutput(); }, "4 5 6 3 2:10 7 8 1"},
      // The cover's blank inner sides are dropped; the last-sheet mark moves to its outside.
      {"with a cover printed outside", 8, [](Settings& s) { s.Booklet(0).FoldSets(0).FoldOutput().Cover(false, "C1"); },
       "5 6 7 4 3 8 0 2 0:1c 1:400"},
      // The fold unit decides that the front cover's inside prints, though the bit was clear.
      {"with a cover printed inside", 8, [](Settings& s) { s.Booklet(0).FoldSets(0).FoldOutput().Cover(false, "C2"); },
       "5 6 7 4 3 8 0 2 1:1c 0 0 0:400"},
      {"not the fold unit's bin", 8, [](Settings& s) { s.Booklet(0).FoldSets(0).FoldOutput(); WriteField(s.outputBin, modelrec::OutputBin::Value, uint16_t{2}); },
       "8 1 2 7 6:10 3 4 5"},
  });
}

// The cover takes pages from the ends and the rest is laid out as a booklet of its own. With C1
// and 8 pages, page 1 goes on the cover, leaving 2 to 8 for eight slots: 0 2 3 8 and 7 4 5 6. With
// all four sides printed the cover takes 1, 2, 7 and 8, and the body is the single sheet 6 3 4 5.
TEST_F(PageOrder, CoveredBookletOfEachCoverType) {
  // Kind 0, no face-up; the cover prints an inner side when C2 or C4 is set (as the settings
  // keep it for a booklet), else its inner sides are dropped.
  struct Golden {
    const char* sides;
    uint32_t n;
    const char* order;
  };
  const std::vector<Golden> rows = {
      {"C1", 8, "0:c 1:400 0 2 3 8 7:10 4 5 6"},
      {"C2", 8, "0:c 0:400 1 0 0 2 3 8 7:10 4 5 6"},
      {"C3", 8, "8:c 0:400 0 1 2 7 6:10 3 4 5"},
      {"C4", 8, "0:c 0:400 0 8 0 1 2 7 6:10 3 4 5"},
      {"C1C2", 8, "0:c 1:400 2 0 0 3 4 0 8:10 5 6 7"},
      {"C3C4", 8, "8:c 0:400 0 7 0 1 2 0 6:10 3 4 5"},
      {"C2C4", 8, "0:c 0:400 1 8 0 2 3 0 7:10 4 5 6"},
      {"C1C3", 8, "8:c 1:400 0 2 3 0 7:10 4 5 6"},
      {"C1C4", 8, "0:c 1:400 0 8 0 2 3 0 7:10 4 5 6"},
      {"C2C3", 8, "8:c 0:400 1 0 0 2 3 0 7:10 4 5 6"},
      {"C1C2C4", 8, "0:c 1:400 2 8 0 3 4 0 0:10 5 6 7"},
      {"C1C2C3", 8, "8:c 1:400 2 0 0 3 4 0 0:10 5 6 7"},
      {"C1C3C4", 8, "8:c 1:400 0 7 0 2 3 0 0:10 4 5 6"},
      {"C2C3C4", 8, "8:c 0:400 1 7 0 2 3 0 0:10 4 5 6"},
      {"C1C2C3C4", 8, "8:c 1:400 2 7 6:10 3 4 5"},
      {"", 8, "0:c 0:400 8 1 2 7 6:10 3 4 5"},
      {"C1", 1, "0:1c 1:400"},
      // The one page lies inside, not on the back cover: it gets a sheet of its own.
      {"C3C4", 1, "0:c 0:400 0 0 0:10 1 0 0"},
      {"C1C2C3C4", 3, "0:1c 1:400 2 3"},
  };
  for (const Golden& g : rows) {
    SCOPED_TRACE(std::string(g.sides) + ", " + std::to_string(g.n) + " pages");
    static const char* s_sides;
    s_sides = g.sides;
    const Built built = Build(g.n, [](Settings& s) {
      s.Booklet(0).Cover(false, s_sides);
      // C2 and C4 are the inner sides of the cover, so either of them calls for the inner-side bit
      // that Cover does not set.
      if (std::strstr(s_sides, "C2") || std::strstr(s_sides, "C4")) s.Or(SETTINGS_FIELD(CoverOptions), 1u << 6);
    });
    EXPECT_EQ(built.order, g.order);
    ExpectEveryPage(built, g.n);
  }
}

// Settings outside what the settings dialogs produce still print every page: booklet kinds 2
// and 3 bind like kind 1, and a printed inner cover side kept although the inner-side bit is clear.
TEST_F(PageOrder, BookletSettingsOutOfRangeKeepEveryPage) {
  // None of these rows sets bit 6 of the cover options. The C2 row still has the four cover slots,
  // because dropping its inner sides would lose page 1; the C1 row loses nothing there and has
  // two.
  CheckTable({
      {"kind 2", 4, [](Settings& s) { s.Booklet(2); }, "1:10 4 3 2"},
      {"kind 3", 5, [](Settings& s) { s.Booklet(3); }, "1 0 0 2 3:10 0 5 4"},
      {"front inside printed, inner-side bit clear", 8, [](Settings& s) { s.Booklet(0).Cover(false, "C2"); },
       "0:c 0:400 1 0 0 2 3 8 7:10 4 5 6"},
      {"front outside printed, inner-side bit clear", 8, [](Settings& s) { s.Booklet(0).Cover(false, "C1"); },
       "0:c 1:400 0 2 3 8 7:10 4 5 6"},
  });
}

// The cover types' special cases for documents of one to four pages (kind 0, no face-up, the
// inner-side bit as the settings keep it for a booklet: C2 or C4).
TEST_F(PageOrder, CoveredBookletsOfFewPages) {
  // The column index is the page count minus one. A document this short may fit on the cover
  // entirely; the cover is then also the last sheet and its first entry carries both marks, c and
  // 10 making 1c. With C1 and one page the whole order is 0:1c 1:400.
  struct Golden {
    const char* sides;
    const char* orders[4];
  };
  const std::vector<Golden> rows = {
      {"", {"0:c 0:400 0:10 1 0 0", "0:c 0:400 0:10 1 2 0", "0:c 0:400 0:10 1 2 3", "0:c 0:400 4:10 1 2 3"}},
      {"C1", {"0:1c 1:400", "0:c 1:400 0:10 2 0 0", "0:c 1:400 0:10 2 3 0", "0:c 1:400 0:10 2 3 4"}},
      {"C2", {"0:1c 0:400 1 0", "0:c 0:400 1 0 0:10 2 0 0", "0:c 0:400 1 0 0:10 2 3 0", "0:c 0:400 1 0 0:10 2 3 4"}},
      {"C1C2", {"0:1c 1:400 0 0", "0:1c 1:400 2 0", "0:c 1:400 2 0 0:10 3 0 0", "0:c 1:400 2 0 0:10 3 4 0"}},
      {"C3", {"1:1c 0:400", "2:c 0:400 0:10 1 0 0", "3:c 0:400 0:10 1 2 0", "4:c 0:400 0:10 1 2 3"}},
      {"C1C3", {"0:1c 1:400", "2:1c 1:400", "3:c 1:400 0:10 2 0 0", "4:c 1:400 0:10 2 3 0"}},
      {"C2C3", {"0:1c 0:400 1 0", "2:1c 0:400 1 0", "3:c 0:400 1 0 0:10 2 0 0", "4:c 0:400 1 0 0:10 2 3 0"}},
      {"C1C2C3", {"0:1c 1:400 0 0", "0:1c 1:400 2 0", "3:1c 1:400 2 0", "4:c 1:400 2 0 0:10 3 0 0"}},
      {"C4", {"0:1c 0:400 0 1", "0:c 0:400 0 2 0:10 1 0 0", "0:c 0:400 0 3 0:10 1 2 0", "0:c 0:400 0 4 0:10 1 2 3"}},
      {"C1C4", {"0:1c 1:400 0 0", "0:1c 1:400 0 2", "0:c 1:400 0 3 0:10 2 0 0", "0:c 1:400 0 4 0:10 2 3 0"}},
      {"C2C4", {"0:1c 0:400 1 0", "0:1c 0:400 1 2", "0:c 0:400 1 3 0:10 2 0 0", "0:c 0:400 1 4 0:10 2 3 0"}},
      {"C1C2C4", {"0:1c 1:400 0 0", "0:1c 1:400 2 0", "0:1c 1:400 2 3", "0:c 1:400 2 4 0:10 3 0 0"}},
      {"C3C4", {"0:c 0:400 0 0 0:10 1 0 0", "2:1c 0:400 0 1", "3:c 0:400 0 2 0:10 1 0 0", "4:c 0:400 0 3 0:10 1 2 0"}},
      {"C1C3C4", {"0:1c 1:400 0 0", "0:1c 1:400 0 2", "3:1c 1:400 0 2", "4:c 1:400 0 3 0:10 2 0 0"}},
      {"C2C3C4", {"0:1c 0:400 1 0", "0:1c 0:400 1 2", "3:1c 0:400 1 2", "4:c 0:400 1 3 0:10 2 0 0"}},
      {"C1C2C3C4", {"0:1c 1:400 0 0", "0:1c 1:400 2 0", "0:1c 1:400 2 3", "4:1c 1:400 2 3"}},
  };
  for (const Golden& g : rows) {
    for (uint32_t n = 1; n <= 4; ++n) {
      static const char* s_sides;
      s_sides = g.sides;
      const Built built = Build(n, [](Settings& s) {
        s.Booklet(0).Cover(false, s_sides);
        if (std::strstr(s_sides, "C2") || std::strstr(s_sides, "C4")) s.Or(SETTINGS_FIELD(CoverOptions), 1u << 6);
      });
      EXPECT_EQ(built.order, g.orders[n - 1]) << g.sides << ", " << n << " pages";
    }
  }
}

// Every cover type keeps every page exactly once, has one cover sheet mark and whole sheets.
TEST_F(PageOrder, CoveredBookletsKeepEveryPage) {
  static uint32_t s_code;
  // The loop variable itself is static so that the setter can read it. Its bits 0 to 3 stand for
  // C1 to C4, and shifting by 2 puts them where Cover would; the mask 0xA picks C2 and C4.
  for (s_code = 0; s_code < 16; ++s_code) {
    for (uint32_t n = 1; n <= 13; ++n) {
      for (bool faceUp : {false, true}) {
        SCOPED_TRACE("sides " + std::to_string(s_code) + ", " + std::to_string(n) + " pages, face-up " + std::to_string(faceUp));
        static bool s_faceUp;
        s_faceUp = faceUp;
        const Built built = Build(n, [](Settings& s) {
          s.Booklet(0);
          if (s_faceUp) s.FaceUp();
          s.Or(SETTINGS_FIELD(CoverFlags), 0x5);
          // The inner-side bit as the settings keep it for a booklet: C2 or C4.
          s.Or(SETTINGS_FIELD(CoverOptions), (s_code << 2) | ((s_code & 0xA) ? 1u << 6 : 0u));
        });
        ExpectEveryPage(built, n);
        EXPECT_EQ(std::count_if(built.entries.begin(), built.entries.end(),
                                [](const PageOrderEntry& e) { return e.flags & kPageOrderCoverSheet; }),
                  1);
        // A cover without printed inner sides goes through once: two slots fewer.
        EXPECT_EQ(built.entries.size() % 4, (s_code & 0xA) ? 0u : 2u) << built.order;
      }
    }
  }
}

// A set is folded by itself, so page numbers run on from set to set and the booklet layout starts
// afresh in each one. The first set holds pages 1 to 16, the second 17 to 32 and the last 33 to
// 40; the last-sheet mark appears once, in the final set.
TEST_F(PageOrder, FoldSets) {
  // Ten sheets with at most four a set: sets of 4, 4 and 2 sheets, each its own booklet.
  Built built = Build(40, [](Settings& s) { s.Booklet(0).FoldSets(4); });
  EXPECT_EQ(built.order,
            "16 1 2 15 14 3 4 13 12 5 6 11 10 7 8 9 "
            "32 17 18 31 30 19 20 29 28 21 22 27 26 23 24 25 "
            "40 33 34 39 38:10 35 36 37");
  EXPECT_FALSE(built.problem);
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Staple)) >> 10, 4) << "sheets per fold set";
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(BookletFlags)) & 0xFF0u, 0u) << "the booklet word keeps its range";

  // 41 sheets, at most ten a set: five sets of nine leave five; six sets of seven waste one.
  built = Build(164, [](Settings& s) { s.Booklet(0).FoldSets(10); });
  // 164 pages fill 41 sheets. Five sets of nine have room for 45 sheets and would leave a thin
  // last set, while six sets of seven have room for 42, so 7 is the expected result although the
  // limit allows 10.
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Staple)) >> 10, 7);
  ExpectEveryPage(built, 164);
  for (uint32_t set = 0; set < 5; ++set) {
    // Seven sheets make 28 slots, and each set opens with its own last and first page: for set 1
    // these are 56 and 29. The sixth set has six sheets, holding pages 141 to 164.
    EXPECT_EQ(built.entries[set * 28].page, set * 28 + 28);
    EXPECT_EQ(built.entries[set * 28 + 1].page, set * 28 + 1);
  }
  EXPECT_EQ(built.entries[140].page, 164u);
  EXPECT_EQ(built.entries[141].page, 141u);

  // Models that keep the count in the staple count's low byte.
  Build(40, [](Settings& s) {
    s.Booklet(0).FoldSets(4);
    // A staple count limit in the model moves the result to the low byte of the staple count. The
    // high byte 0x12 must survive, so 0x1200 becomes 0x1204, and the staple word's upper bits stay
    // zero.
    WriteField(s.model, modelrec::Model::StapleCountLimit, uint16_t{50});
    WriteField(s.s, SETTINGS_FIELD(StapleCount), uint16_t{0x1200});
  });
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(StapleCount)), 0x1204);
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Staple)) >> 10, 0);
}

// A cover that would make the booklet thicker than a fold set is dropped, and the user is asked.
TEST_F(PageOrder, CoverBeyondTheFoldSetLimit) {
  // Eight pages with page 1 on the cover need the cover and two body sheets, three in all, which
  // exceeds the limit of two. The order falls back to the plain booklet, and the settings are
  // changed as well: the cover bit is cleared and the slot count is that of two sheets.
  const Built built = Build(8, [](Settings& s) { s.Booklet(0).Cover(false, "C1").FoldSets(2); });
  EXPECT_TRUE(built.problem);
  EXPECT_EQ(built.order, "8 1 2 7 6:10 3 4 5");
  EXPECT_FALSE(ReadBit(settings.s, SettingsBit::CoverOn));
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Setting72)), 8u);

  const Built fits = Build(8, [](Settings& s) { s.Booklet(0).Cover(false, "C1").FoldSets(3); });
  EXPECT_FALSE(fits.problem);
  EXPECT_EQ(fits.order, "0:c 1:400 0 2 3 8 7:10 4 5 6");
  // The order has 10 entries but 12 slots are recorded: the cover's two dropped inner sides still
  // count.
  EXPECT_EQ(ReadField(settings.s, SETTINGS_FIELD(Setting72)), 12u);
}

TEST_F(PageOrder, PagesPerSheet) {
  // Reversal moves whole sides, and pages on a side stay in reading order. A partly filled side
  // that is no longer last has to be padded: 4 up in reverse gives 9 10 0 0 first, or the
  // following pages would slip into its free places. At the end of a simplex job no padding is
  // needed, as the 16 up row shows. In duplex the padding completes both sides of the sheet.
  CheckTable({
      {"2 up, simplex, reverse", 10, [](Settings& s) { s.PagesPerSheet(2).Reverse(); }, "9 10 7 8 5 6 3 4 1 2:10"},
      {"4 up, simplex, reverse", 10, [](Settings& s) { s.PagesPerSheet(4).Reverse(); }, "9 10 0 0 5 6 7 8 1 2 3 4:10"},
      {"6 up, simplex, face-up", 10, [](Settings& s) { s.PagesPerSheet(6).FaceUp(); }, "7 8 9 10 0 0 1 2 3 4 5 6:10"},
      {"9 up, simplex, reverse", 10, [](Settings& s) { s.PagesPerSheet(9).Reverse(); }, "10 0 0 0 0 0 0 0 0 1 2 3 4 5 6 7 8 9:10"},
      {"16 up, simplex", 10, [](Settings& s) { s.PagesPerSheet(16); }, "1 2 3 4 5 6 7 8 9 10:10"},
      {"2 up, duplex, face-up", 10, [](Settings& s) { s.PagesPerSheet(2).Duplex().FaceUp(); }, "9 10 0 0 5 6 7 8 1 2 3:10 4"},
      {"4 up, duplex, face-up", 10, [](Settings& s) { s.PagesPerSheet(4).Duplex().FaceUp(); }, "9 10 0 0 0 0 0 0 1 2 3 4 5 6 7:10 8"},
      {"6 up, duplex, reverse", 10, [](Settings& s) { s.PagesPerSheet(6).Duplex().Reverse(); }, "1 2 3 4 5 6 7 8 9 10 0:10 0"},
      {"9 up, duplex", 10, [](Settings& s) { s.PagesPerSheet(9).Duplex(); }, "1 2 3 4 5 6 7 8 9 10 0 0 0 0 0 0 0:10 0"},
      {"4 up, duplex, face-up, model reverses itself", 10,
       [](Settings& s) { s.PagesPerSheet(4).Duplex().FaceUp().AlwaysReversedModel(); }, "1 2 3 4 5 6 7 8 9 10 0 0 0 0 0:10 0"},
  });
  // Ten pages and 6 blanks make the front, 16 blanks the back. The count alone is checked because
  // the text would be mostly zeros.
  EXPECT_EQ(Build(10, [](Settings& s) { s.PagesPerSheet(16).Duplex(); }).count, 32u) << "two sides of 16";
}

// A side whose first page takes paper from another bin than the side before starts a sheet.
TEST_F(PageOrder, PagesPerSheetMoveABinChangeToAFront) {
  // The flag on page 2 is contradicted by the bins, which change at page 5. Pages 5 to 8 would be
  // the back of the first sheet, so four blanks fill that back and they start a new front. The
  // flags come back rewritten to match: page 2 is cleared and page 5 set, which is why the change
  // is reported.
  std::vector<uint8_t> flags = {0, 1, 0, 0, 0, 0, 0, 0};
  const std::vector<uint32_t> bins = {1, 1, 1, 1, 2, 2, 2, 2};
  const Built built = Build(8, [](Settings& s) { s.PagesPerSheet(4).Duplex(); }, &flags, &bins);
  EXPECT_EQ(built.order, "1 2 3 4 0 0 0 0 5 6 7 8 0 0 0:10 0");
  EXPECT_TRUE(built.sourcesChanged);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));

  std::vector<uint8_t> same(8, 0);
  const std::vector<uint32_t> oneBin(8, 1);
  const Built unchanged = Build(8, [](Settings& s) { s.PagesPerSheet(4).Duplex(); }, &same, &oneBin);
  EXPECT_EQ(unchanged.order, "1 2 3 4 5 6 7:10 8");
  EXPECT_FALSE(unchanged.sourcesChanged);
}

TEST_F(PageOrder, PageInserts) {
  // An entry flagged 801 is a single-sided insert and stands alone, without a partner for its
  // back. In mode 0 before page 2 the sheets read (1 0), insert, (2 3), (4 5): the blank closes
  // the first sheet so that the insert can follow. Page lists need not be sorted, and the row with
  // ten pages fills all four packed words.
  CheckTable({
      {"simplex, blank sheet before 3", 5, [](Settings& s) { s.Inserts(0, {3}); }, "1 2 0:1 3 4 5:10"},
      {"simplex, pages 1 and beyond the end ignored", 5, [](Settings& s) { s.Inserts(0, {9, 1, 3}); }, "1 2 0:1 3 4 5:10"},
      {"simplex, pages on insert paper", 5, [](Settings& s) { s.Inserts(1, {4, 2}); }, "1 2:1 3 4:1 5:10"},
      {"simplex, modes 2 and 3 change nothing", 5, [](Settings& s) { s.Inserts(2, {3}); }, "1 2 3 4 5:10"},
      {"simplex, ten insert pages", 12, [](Settings& s) { s.Inserts(1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); },
       "1 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:10"},
      {"duplex mode 0, on a front", 5, [](Settings& s) { s.Duplex().Inserts(0, {3}); }, "1 2 0:801 3 4 5:10 0"},
      {"duplex mode 0, on a back", 5, [](Settings& s) { s.Duplex().Inserts(0, {2}); }, "1 0 0:801 2 3 4:10 5"},
      {"duplex mode 1, on a front", 5, [](Settings& s) { s.Duplex().Inserts(1, {3}); }, "1 2 3:801 4:10 5"},
      {"duplex mode 1, on a back", 5, [](Settings& s) { s.Duplex().Inserts(1, {2}); }, "1 0 2:801 3 4 5:10 0"},
      {"duplex mode 2", 5, [](Settings& s) { s.Duplex().Inserts(2, {3}); }, "1 2 3:1 4 5:10 0"},
      {"duplex mode 3", 5, [](Settings& s) { s.Duplex().Inserts(3, {3}); }, "1 2 0:1 3 4:10 5"},
      {"duplex mode 0, two inserts", 6, [](Settings& s) { s.Duplex().Inserts(0, {5, 3}); }, "1 2 0:801 3 4 0:801 5:10 6"},
  });
  Build(5, [](Settings& s) { s.Duplex().Inserts(2, {3}); });
  EXPECT_TRUE(ReadBit(settings.s, SettingsBit::InsertSourcePrinted)) << "duplex insert marked";
  Build(5, [](Settings& s) { s.Duplex().Inserts(1, {3}); });
  EXPECT_FALSE(ReadBit(settings.s, SettingsBit::InsertSourcePrinted));
}

TEST_F(PageOrder, DuplexInsertsMoveBinChangesToFronts) {
  // Page 2 has a bin change and moves to a front, which puts a blank behind page 1. Page 4 is the
  // insert page, so its flag is cleared and the change reported; page 5 then starts a fresh sheet
  // because the insert takes one entry.
  std::vector<uint8_t> flags = {0, 1, 0, 1, 0, 0};
  const Built built = Build(6, [](Settings& s) { s.Duplex().Inserts(1, {4}); }, &flags);
  EXPECT_EQ(built.order, "1 0 2 3 4:801 5:10 6");
  EXPECT_TRUE(built.sourcesChanged);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0})) << "the insert page has its own source";
}

TEST_F(PageOrder, CoversInSimplex) {
  // A printed side puts an existing page on the cover, a blank one adds an empty sheet flagged
  // 404. On the back cover the last-sheet mark joins the cover mark, 4 and 10 making 14. With a
  // single page the front cover takes it and the back cover stays blank.
  CheckTable({
      {"front only, printed", 3, [](Settings& s) { s.Cover(true, "C1"); }, "1:4 2 3:10"},
      {"front only, blank", 3, [](Settings& s) { s.Cover(true, ""); }, "0:404 1 2 3:10"},
      {"front and back, both printed", 3, [](Settings& s) { s.Cover(false, "C1C4"); }, "1:4 2 3:14"},
      {"front and back, one page", 1, [](Settings& s) { s.Cover(false, "C1C4"); }, "1:4 0:14"},
      {"front printed, back blank", 3, [](Settings& s) { s.Cover(false, "C1"); }, "1:4 2 3 0:14"},
      {"front blank, back printed", 3, [](Settings& s) { s.Cover(false, "C4"); }, "0:404 1 2 3:14"},
      {"both blank", 3, [](Settings& s) { s.Cover(false, ""); }, "0:404 1 2 3 0:14"},
      {"inside sides ignored", 3, [](Settings& s) { s.Cover(false, "C2C3"); }, "0:404 1 2 3 0:14"},
  });
  // Reads the settings left by the table's last row, the one asking for C2 and C3, so that row has
  // to stay last.
  EXPECT_FALSE(ReadBit(settings.s, SettingsBit::CoverInsidePrinted));
}

TEST_F(PageOrder, CoversInDuplex) {
  // A front cover printed outside alone is one entry, so the pairs start after it: 1, then (2 3)
  // and (4 0). Printed inside, it takes two entries, and page 1 is the second of them.
  CheckTable({
      {"front outside", 4, [](Settings& s) { s.Duplex().Cover(true, "C1"); }, "1:4 2 3 4:10 0"},
      {"front inside", 4, [](Settings& s) { s.Duplex().Cover(true, "C2"); }, "0:40c 1 2 3 4:10 0"},
      {"front both sides", 4, [](Settings& s) { s.Duplex().Cover(true, "C1C2"); }, "1:c 2 3:10 4"},
      {"front blank", 4, [](Settings& s) { s.Duplex().Cover(true, ""); }, "0:404 1 2 3:10 4"},
      {"front outside, back outside", 6, [](Settings& s) { s.Duplex().Cover(false, "C1C3"); }, "1:c 0 2 3 4 5 0:1c 6"},
      {"blank front, back inside", 6, [](Settings& s) { s.Duplex().Cover(false, "C4"); }, "0:404 1 2 3 4 5 0 6:14"},
      {"front outside, back inside, face-up", 4, [](Settings& s) { s.Duplex().Cover(false, "C1C4").FaceUp(); }, "4:4 2 3 1:14"},
  });
}

// Front and back covers in duplex, six pages, for each choice of printed sides. Sheets read in
// pairs (front, back) once the sides counted without an entry are allowed for: a cover with no
// printed inner side takes one entry.
TEST_F(PageOrder, FrontAndBackCoversInDuplex) {
  // For the back cover C4 is the side facing the document and comes first, and C3 is the outside.
  // With C1C3 the order splits into (1 0)(2 3)(4 5)(0 6), page 6 on the outside; with C1C4 pages 1
  // and 6 are single entries around (2 3)(4 5).
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"", "0:404 1 2 3 4 5 6 0:14"},
      {"C1", "1:4 2 3 4 5 6 0 0:14"},
      {"C2", "0:40c 1 2 3 4 5 6 0 0:14 0"},
      {"C1C2", "1:c 2 3 4 5 6 0:14 0"},
      {"C3", "0:40c 0 1 2 3 4 5 0 0:1c 6"},
      {"C1C3", "1:c 0 2 3 4 5 0:1c 6"},
      {"C2C3", "0:40c 1 2 3 4 5 0:1c 6"},
      {"C1C2C3", "1:c 2 3 4 5 0 0:1c 6"},
      {"C4", "0:404 1 2 3 4 5 0 6:14"},
      {"C1C4", "1:4 2 3 4 5 6:14"},
      {"C2C4", "0:40c 1 2 3 4 5 6:1c 0"},
      {"C1C2C4", "1:c 2 3 4 5 0 6:1c 0"},
      {"C3C4", "0:40c 0 1 2 3 4 5:1c 6"},
      {"C1C3C4", "1:c 0 2 3 4 0 5:1c 6"},
      {"C2C3C4", "0:40c 1 2 3 4 0 5:1c 6"},
      {"C1C2C3C4", "1:c 2 3 4 5:1c 6"},
  };
  for (const auto& [sides, order] : rows) {
    static const char* s_sides;
    s_sides = sides;
    EXPECT_EQ(Build(6, [](Settings& s) { s.Duplex().Cover(false, s_sides); }).order, order) << sides;
  }
}

// All sixteen choices of printed cover sides, front and back covers in duplex: the pages stay
// in order, each once, and blanks are the only additions.
TEST_F(PageOrder, EveryCoverChoiceKeepsThePagesInOrder) {
  // Unlike the booklet test, the inner-side bit is not set, and nothing here asks for a reversal,
  // so comparing each page with the one before is enough to prove the order.
  static uint32_t s_code;
  for (s_code = 0; s_code < 16; ++s_code) {
    for (uint32_t n = 1; n <= 7; ++n) {
      SCOPED_TRACE("sides " + std::to_string(s_code) + ", " + std::to_string(n) + " pages");
      const Built built = Build(n, [](Settings& s) {
        s.Duplex();
        s.Or(SETTINGS_FIELD(CoverFlags), 0x5);
        s.Or(SETTINGS_FIELD(CoverOptions), s_code << 2);
      });
      ExpectEveryPage(built, n);
      uint32_t last = 0;
      for (const PageOrderEntry& e : built.entries) {
        if (!e.page) continue;
        EXPECT_GT(e.page, last) << built.order;
        last = e.page;
      }
      EXPECT_EQ(std::count_if(built.entries.begin(), built.entries.end(),
                              [](const PageOrderEntry& e) { return e.flags & kPageOrderLastSheet; }),
                1);
    }
  }
}

// Duplex with covers and page inserts together: front cover, inserts, back cover.
TEST_F(PageOrder, CombinedCoversAndInserts) {
  // Read as sheets, the first row is cover 1, (2 0), the insert, (3 4), (5 0), cover 6. The blank
  // after page 2 ends its sheet before the insert. In the second row page 6 already sits on the
  // back cover, so no insert can go before it.
  CheckTable({
      {"covers and a blank insert sheet", 6, [](Settings& s) { s.Duplex().Cover(false, "C1C4").Inserts(0, {3}); },
       "1:4 2 0 0:801 3 4 5 0 6:14"},
      {"insert on the back cover's page dropped", 6, [](Settings& s) { s.Duplex().Cover(false, "C1C4").Inserts(0, {6}); },
       "1:4 2 3 4 5 6:14"},
  });
}

// Face-up output in duplex turns the order round and keeps each sheet's front before its back;
// single-sided insert sheets and a cover printed on one side are passed over.
TEST_F(PageOrder, FaceUpDuplexKeepsSheetsTogether) {
  // The forward order of the last row is cover 1, (2 0), insert 3, (4 0), cover 5. Turned round,
  // single entries and pairs move as units, and the last-sheet mark passes from page 5 to page 1,
  // so 5:14 becomes 5:4 and 1:4 becomes 1:14.
  CheckTable({
      {"insert page on its own", 5, [](Settings& s) { s.Duplex().Inserts(1, {3}).FaceUp(); }, "4 5 3:801 1:10 2"},
      {"front cover printed outside", 4, [](Settings& s) { s.Duplex().Cover(true, "C1").FaceUp(); }, "4 0 2 3 1:14"},
      {"covers and an insert page", 5, [](Settings& s) { s.Duplex().Cover(false, "C1C4").Inserts(1, {3}).FaceUp(); },
       "5:4 4 0 3:801 2 0 1:14"},
  });
}

// Pages that take paper from another bin start on a front side; a page that a cover takes has
// the cover's source and loses its flag.
TEST_F(PageOrder, BinChangesStartOnAFront) {
  // Page 2 must start a front, giving (1 0)(2 3)(4 0) before the face-up reversal. Page 2 really
  // does begin a sheet with its new bin, so its flag stays and no change is reported.
  std::vector<uint8_t> flags = {0, 1, 0, 0};
  Built built = Build(4, [](Settings& s) { s.Duplex().FaceUp(); }, &flags);
  EXPECT_EQ(built.order, "4 0 2 3 1:10 0");
  EXPECT_FALSE(built.sourcesChanged);

  // Pages 3 and 5 are flagged. Page 3 gets a front through the blank behind page 2, while page 5
  // goes on the back cover and its flag is cleared.
  flags = {0, 0, 1, 0, 1};
  built = Build(5, [](Settings& s) { s.Duplex().Cover(false, "C1C4"); }, &flags);
  EXPECT_EQ(built.order, "1:4 2 0 3 4 5:14");
  EXPECT_TRUE(built.sourcesChanged);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 1, 0, 0}));

  // Without the page flags nothing moves.
  EXPECT_EQ(Build(4, [](Settings& s) { s.Duplex().FaceUp(); }).order, "3 4 1:10 2");
}

TEST_F(PageOrder, WithoutSettingsOrPages) {
  // Without settings neither call yields an array. That differs from a document without pages, for
  // which Build's own checks demand non-null arrays along with a count of zero.
  CPageOrder none(3, nullptr, job);
  uint32_t count = 7;
  EXPECT_EQ(none.Build(&count, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(none.GetOrder(), nullptr);

  // Lambdas each have their own type, so they are converted to the common function pointer type
  // before they can share one list.
  for (Setter set : {Setter(nullptr), Setter([](Settings& s) { s.Booklet(0).Cover(false, "C1"); }),
                     Setter([](Settings& s) { s.ManualDuplex(true); }), Setter([](Settings& s) { s.Duplex().FaceUp(); })}) {
    const Built empty = Build(0, set);
    EXPECT_EQ(empty.count, 0u);
  }
}

// Any mix of the settings prints every page: once, or twice with transparency interleave, and
// nothing but pages 1 .. N and blanks.
TEST_F(PageOrder, EverySettingsMixKeepsEveryPage) {
  static uint32_t s_seed;
  // A fixed start value makes the run repeatable. The low byte of the state is dropped because the
  // low bits of such a generator repeat after very few steps; each draw gives 24 bits.
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 8) & 0xFFFFFF; };
  for (int round = 0; round < 3000; ++round) {
    s_seed = next();
    const uint32_t n = 1 + next() % 23;
    // Pages that change input bin, half of the time.
    std::vector<uint8_t> flags(n, 0);
    std::vector<uint32_t> bins(n, 0);
    const bool withFlags = next() & 1;
    // A page keeps the bin of the page before in about two of three draws. The flags are derived
    // from the bins so that the two inputs agree, and page 1 is not flagged since nothing precedes
    // it.
    for (uint32_t p = 1; p < n; ++p) {
      bins[p] = next() % 3 ? bins[p - 1] : bins[p - 1] + 1;
      flags[p] = bins[p] != bins[p - 1];
    }
    const Built built = Build(n, [](Settings& s) {
      uint32_t r = s_seed;
      // Takes the lowest bit and rotates the 24-bit seed, so the draws do not run out but repeat
      // after 24. The settings depend on the order of these calls: adding or moving one changes
      // what a reported seed stands for.
      auto bit = [&r] { const bool on = r & 1; r = (r >> 1) | ((r & 1) << 23); return on; };
      if (bit()) s.Duplex();
      if (bit()) s.ManualDuplex(bit());
      if (bit()) s.Booklet(bit() ? 1 : 0);
      if (bit()) s.Reverse();
      if (bit()) s.FaceUp();
      if (bit()) s.FaceUpNotReversed();
      if (bit()) s.SmartDuplex();
      if (bit()) s.PagesPerSheet(bit() ? 2 : 4);
      if (bit()) s.Interleave();
      if (bit()) {
        s.Or(SETTINGS_FIELD(CoverFlags), bit() ? 0x3 : 0x5);
        // Looks at the next five bits without using them up. They cover the four sides and the
        // inner-side bit, so combinations the settings would not normally hold are tried too.
        s.Or(SETTINGS_FIELD(CoverOptions), (r & 0x1F) << 2);
      }
      // The insert pages are fixed and may lie beyond the end of a short document, which has to be
      // harmless.
      if (bit()) s.Inserts(static_cast<int>(r & 3), {2, 3, 5});
      if (bit()) s.FoldSets(bit() ? 0 : 1 + (r & 3));
      if (bit()) s.FoldOutput();
    }, withFlags ? &flags : nullptr, withFlags ? &bins : nullptr);
    std::map<uint32_t, int> seen;
    for (const PageOrderEntry& e : built.entries) seen[e.page]++;
    // Interleave may be asked for and yet not apply, depending on the other settings. Page 1
    // decides which case holds and all other pages must then agree; a doubled page 1 without the
    // interleave bits set still fails.
    const int times = seen[1] == 2 && ReadField(settings.s, SETTINGS_FIELD(OhpInsertFlags)) == 3 ? 2 : 1;
    for (uint32_t p = 1; p <= n; ++p) EXPECT_EQ(seen[p], times) << "seed " << s_seed << ", page " << p << ": " << built.order;
    for (const auto& entry : seen) EXPECT_LE(entry.first, n) << "seed " << s_seed << ": " << built.order;
    // Duplex sheets are whole when no cover or insert side goes uncounted.
    if (ReadBit(settings.s, SettingsBit::DuplexOn) && !ReadBit(settings.s, SettingsBit::CoverOn) &&
        !ReadBit(settings.s, SettingsBit::PageInsertsOn)) {
      EXPECT_EQ(built.count % 2, 0u) << "seed " << s_seed << ": " << built.order;
    }
    // Stops at the first failing round, so its seed and page count are not buried under messages
    // from the rounds after it.
    ASSERT_FALSE(HasFailure()) << "seed " << s_seed << ", " << n << " pages";
  }
}

TEST_F(PageOrder, SpreadsheetsAreNotInterleavedHere) {
  // The document name is a buffer inside the job and has to be filled before the build. The copy
  // brings over the 11 characters without a terminator, so one is written after them. With the
  // same settings but another name, the worked orders expect 1 1 2 2 3 3.
  WCHAR* name = job->GetDocumentName();
  const std::u16string book = u"Budget.xlsx";
  std::copy(book.begin(), book.end(), name);
  name[book.size()] = 0;
  EXPECT_EQ(Build(3, [](Settings& s) { s.Interleave(); }).order, "1 2 3:10");
}

}  // namespace
