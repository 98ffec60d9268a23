// The Quick Print tab's setting rules as tables over records made by hand: each icon's picture
// and click cycle (orientation, colour mode, collation, duplex, pages per sheet, DimPrint), the
// duplex click that runs twice under a duplex lock, forced collation, the duplex unit, the
// rotated cells of pages per sheet, the black-and-white lockdown, the custom paper sizes as
// stored and the fit scale.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "tabs/quickprint/QuickPrintRules.h"

namespace {

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
using namespace quickprint;

// One document's records, zeroed, with what a test sets.
struct Doc {
  DriverSettingsFields s{};
  DEVMODEW dm{};
  SetupData setup{};
  std::vector<uint8_t> model = std::vector<uint8_t>(1024, 0);
  std::vector<uint8_t> poster = std::vector<uint8_t>(posterblock::kSize, 0);
  Doc() {
    dm.dmOrientation = DMORIENT_PORTRAIT;
    s.NupPages = 1;
    SetPoster(kPosterOff);
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(model.data());
    head->dwLength = static_cast<uint32_t>(model.size());
    head->dwTag = kModelRecordTag;
  }
  void SetPoster(uint32_t layout) { WriteField(poster.data(), posterblock::Layout, layout); }
  uint32_t Poster() const { return ReadField(poster.data(), posterblock::Layout); }
  Records R() {
    return {&s, &dm, &setup, reinterpret_cast<const ModelRecord*>(model.data()), poster.data()};
  }
  void Model(FieldBit<uint32_t> bit) { WriteField(model.data(), bit.field, ReadField(model.data(), bit.field) | bit.mask); }
  void Setup(FieldBit<uint32_t> bit) { WriteBit(&setup, bit, true); }
  void Lock(FieldBit<uint32_t> lock) {
    Setup(lock);
    Setup(SetupUiFlag::SettingsLockInForce);
  }
  void On(FieldBit<uint32_t> bit) { rules::Put(&s, bit, true); }
  void On(FieldBit<uint16_t> bit) { rules::Put(&s, bit, true); }
};

uint16_t Edge(const DriverSettingsFields& s) { return s.DuplexBinding & settingsbit::DuplexBindingEdge; }

// Orientation: four clicks go round through landscape, turned portrait and turned landscape;
// on PDF, long paper or a bound edge the clicks only alternate portrait and landscape.
TEST(QuickPrintRules, OrientationCyclesThroughTheTurnedFormsWherePagesTurn) {
  struct Row {
    const char* name;
    bool pdf, longPaper, bound;
    std::vector<uint32_t> pictures;  // the picture after each of four clicks
  };
  const Row rows[] = {
      {"PCL XL", false, false, false, {50102, 50104, 50106, 50100}},
      {"PDF", true, false, false, {50102, 50100, 50102, 50100}},
      {"long paper", false, true, false, {50102, 50100, 50102, 50100}},
      {"bound edge", false, false, true, {50102, 50100, 50102, 50100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    if (row.pdf) WriteField(&d.setup, SetupField::PdlId, PdlLanguage::Pdf);
    if (row.bound) d.On(SB::BindingInForce);
    Facts f;
    f.longPaper = row.longPaper;
    EXPECT_EQ(OrientationPicture(d.R()), (Picture{50100, true}));
    for (uint32_t picture : row.pictures) {
      AdvanceOrientation(d.R(), f);
      EXPECT_EQ(OrientationPicture(d.R()).id, picture);
    }
  }
}

// Colour mode: colour and black and white alternate; the lock, a policy or a monochrome device
// show the unavailable picture and refuse the click; the lock lifted for the document keeps
// the picture greyed in its mode.
TEST(QuickPrintRules, ColourModeAlternatesUnlessLockedOrFixed) {
  struct Row {
    const char* name;
    std::function<void(Doc&)> edit;
    Picture picture;
    bool clickable;
  };
  const Row rows[] = {
      {"colour", [](Doc&) {}, {50174, true}, true},
      {"black and white", [](Doc& d) { d.s.ColorMode = 2; }, {50176, true}, true},
      {"black-and-white lock", [](Doc& d) { d.Setup(SetupUiFlag::MonochromeLock); }, {50177, false}, false},
      {"lock lifted for the document", [](Doc& d) {
         d.Setup(SetupUiFlag::MonochromeLock);
         WriteField(&d.s, kSettingsColourLockLifted, uint8_t{1});
       }, {50175, false}, false},
      {"policy", [](Doc& d) { d.On(SB::MonochromeForced); }, {50177, false}, false},
      {"monochrome device", [](Doc& d) {
         d.Model(MB::MonochromeDeviceRule);
         d.Setup(SetupFlag::MonochromeDevice);
       }, {50177, false}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    row.edit(d);
    Facts f;
    EXPECT_EQ(QualityPicture(d.R(), f), row.picture);
    EXPECT_EQ(CanAdvanceQuality(d.R(), f), row.clickable);
  }
  Doc d;
  d.s.ColorMode = 0x10;  // bits above the mode stay
  AdvanceQuality(d.R());
  EXPECT_EQ(d.s.ColorMode, 0x12);
  AdvanceQuality(d.R());
  EXPECT_EQ(d.s.ColorMode, 0x10);
}

// Collation with the common output (reverse order free): off -> collate and reverse (collation
// forced) -> collate -> off; with reverse order not available: off <-> collate.
TEST(QuickPrintRules, CollateCyclesThroughReverseOrderWhereTheBinAllowsIt) {
  Doc d;
  Members m;
  Facts free;
  std::vector<std::string> seen;
  const auto state = [&] {
    return std::string(rules::On(&d.s, SB::Collate) ? "C" : "-") + (rules::On(&d.s, SB::ReverseOrder) ? "R" : "-") +
           (rules::On(&d.s, SB::SettingFlag15) ? "F" : "") + std::to_string(CollatePicture(d.R(), free).id);
  };
  seen.push_back(state());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AdvanceCollate(d.R(), free, &m));
    seen.push_back(state());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"--50170", "CRF50168", "C-50166", "--50170"}));
  EXPECT_TRUE(CanClickCollate(d.R()));
  Facts none;
  none.reverseOrderState = 0;
  ASSERT_TRUE(AdvanceCollate(d.R(), none, &m));
  EXPECT_EQ(state(), "C-50166");
  ASSERT_TRUE(AdvanceCollate(d.R(), none, &m));
  EXPECT_EQ(state(), "--50170");
  // Forced collation (pages per sheet 2) gives no hand cursor.
  d.s.NupPages = 2;
  UpdateForcedCollate(d.R(), &m);
  EXPECT_FALSE(CanClickCollate(d.R()));
  EXPECT_EQ(state(), "C-F50166");
}

// Duplex: off -> long edge -> short edge -> off, dmDuplex following; under a duplex lock in
// force short edge takes two passes to long edge, and duplex off under the lock does not react;
// a duplex unit that is an option not installed shows its picture and refuses the click.
TEST(QuickPrintRules, DuplexCyclesTheBindingsAndHonoursItsLock) {
  Doc d;
  d.Model(MB::DuplexBuiltIn);
  d.On(SB::DuplexApplies);
  Members m = InitialMembers(d.R());
  Facts f;
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(std::to_string(DuplexPicture(d.R(), f, m).id) + "/" + std::to_string(d.dm.dmDuplex));
    ASSERT_TRUE(CanAdvanceDuplex(d.R(), f, false));
    AdvanceDuplex(d.R(), f, &m);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"50159/0", "50164/2", "50162/3", "50159/1"}));
  // Turning duplex on switches the poster off.
  d.SetPoster(0x20002);
  rules::Put(&d.s, SB::PosterOn, true);
  AdvanceDuplex(d.R(), f, &m);
  EXPECT_EQ(d.Poster(), kPosterOff);
  EXPECT_FALSE(rules::On(&d.s, SB::PosterOn));
  // Under the lock: short edge, one click of two passes ends at long edge.
  d.Lock(SetupUiFlag::LockDuplex);
  ASSERT_EQ(Edge(d.s), settingsbit::BindingShortEdge);
  ASSERT_TRUE(DuplexClickRunsTwice(d.R()));
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(CanAdvanceDuplex(d.R(), f, true));
    AdvanceDuplex(d.R(), f, &m);
  }
  EXPECT_TRUE(rules::On(&d.s, SB::DuplexOn));
  EXPECT_EQ(Edge(d.s), settingsbit::BindingLongEdge);
  EXPECT_FALSE(DuplexClickRunsTwice(d.R()));
  rules::Put(&d.s, SB::DuplexOn, false);
  EXPECT_FALSE(CanAdvanceDuplex(d.R(), f, false));
  EXPECT_EQ(DuplexPicture(d.R(), f, m), (Picture{50160, false}));
  // A duplex unit that is an option not installed.
  Doc option;
  option.Model(MB::DuplexOption);
  option.On(SB::DuplexApplies);
  EXPECT_EQ(DuplexPicture(option.R(), f, InitialMembers(option.R())), (Picture{50161, false}));
  // A model without duplex paints nothing.
  Doc none;
  EXPECT_EQ(DuplexPicture(none.R(), f, InitialMembers(none.R())), Picture{});
}

// Pages per sheet: 1 -> 2 -> 4 -> 1, the cells turned for 2; a lock or a policy makes 4 go to
// 2; 6, 9, 12, 16 and 25 show the unavailable picture and refuse the click.
TEST(QuickPrintRules, PagesPerSheetCyclesOneTwoFour) {
  Doc d;
  Members m;
  Facts f;
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(CanAdvanceNup(d.R(), f, false));
    AdvanceNup(d.R(), &m);
    seen.push_back(std::to_string(d.s.NupPages) + (rules::On(&d.s, SB::CellsTurned) ? "t" : "") + "/" +
                   std::to_string(NupPicture(d.R(), f).id));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2t/50155", "4/50157", "1/50153"}));
  d.s.NupPages = 4;
  d.On(SB::PagesPerSheetForced);
  AdvanceNup(d.R(), &m);
  EXPECT_EQ(d.s.NupPages, 2);
  for (uint16_t pages : {6, 9, 12, 16, 25}) {
    d.s.NupPages = pages;
    EXPECT_EQ(NupPicture(d.R(), f), (Picture{50154, false})) << pages;
    EXPECT_FALSE(CanAdvanceNup(d.R(), f, false)) << pages;
  }
  // Locked at one page a sheet: unavailable until the lock is lifted for the document.
  Doc locked;
  locked.Lock(SetupUiFlag::LockPagesPerSheet);
  EXPECT_FALSE(CanAdvanceNup(locked.R(), f, false));
  EXPECT_EQ(NupPicture(locked.R(), f), (Picture{50154, false}));
  WriteField(&locked.s, kSettingsColourLockLifted, uint8_t{1});
  EXPECT_TRUE(CanAdvanceNup(locked.R(), f, false));
  EXPECT_FALSE(CanAdvanceNup(locked.R(), f, true)) << "the hand cursor ignores the lifted lock";
  // Pages per sheet above one switches the poster off; a document without a poster record
  // counts as one without a poster.
  Doc poster;
  poster.SetPoster(0x20002);
  AdvanceNup(poster.R(), &m);
  EXPECT_EQ(poster.Poster(), kPosterOff);
  Doc noPoster;
  rules::Put(&noPoster.s, SB::PosterOn, true);
  Records r = noPoster.R();
  r.poster = nullptr;
  AdvanceNup(r, &m);
  EXPECT_EQ(noPoster.s.NupPages, 2);
  EXPECT_TRUE(rules::On(&noPoster.s, SB::PosterOn)) << "nothing to switch off without the record";
}

// DimPrint's click by the model: a level list gives the remembered level, a toner-save model
// 3, others 1; a model whose level is fixed keeps it.
TEST(QuickPrintRules, DimPrintLevelsByTheModel) {
  struct Row {
    const char* name;
    std::function<void(Doc&)> model;
    uint32_t first, second;
  };
  const Row rows[] = {
      {"plain", [](Doc&) {}, 1, 0},
      {"toner-save levels 0 and 3", [](Doc& d) { d.Model(MB::MonochromeOption); }, 3, 0},
      {"a list of levels", [](Doc& d) {
         WriteField(d.model.data(), modelrec::Model::DimPrintLevels, uint16_t{4});
         WriteField(&d.s, kSettingsLastTonerSaveLevel, uint16_t{0x32});
       }, 2, 0},
      {"level fixed", [](Doc& d) { d.Model(MB::CodeWordBit15); }, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    row.model(d);
    Members m;
    AdvanceDimPrint(d.R(), &m);
    EXPECT_EQ((d.s.SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask, row.first);
    EXPECT_EQ(d.s.DimPrintChoice, row.first);
    EXPECT_EQ(m.dimPrintOn, row.first != 0);
    AdvanceDimPrint(d.R(), &m);
    EXPECT_EQ((d.s.SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask, row.second);
  }
  Doc locked;
  locked.Setup(SetupUiFlag::LockTonerSave);
  Facts f;
  EXPECT_FALSE(CanAdvanceDimPrint(locked.R(), f, false));
  EXPECT_EQ(DimPrintPicture(locked.R(), f), (Picture{50181, false}));
}

// Forced collation by each of its reasons, and the rotated cells of pages per sheet.
TEST(QuickPrintRules, ForcedCollationAndTurnedCells) {
  struct Row {
    const char* name;
    std::function<void(Doc&)> edit;
    bool forced;
  };
  const Row rows[] = {
      {"nothing", [](Doc&) {}, false},
      {"stapling", [](Doc& d) { d.On(SB::StapleOn); }, true},
      {"job offset", [](Doc& d) { d.On(SB::SeparationByOffset); }, true},
      {"preview", [](Doc& d) { d.s.PrintPreview = 1; }, true},
      {"poster", [](Doc& d) { d.On(SB::PosterOn); }, true},
      {"booklet", [](Doc& d) { d.On(SB::BookletOn); }, true},
      {"two pages a sheet", [](Doc& d) { d.s.NupPages = 2; }, true},
      {"transparencies interleaved", [](Doc& d) {
         d.dm.dmMediaType = 2;
         d.On(SB::OhpInsertOn);
       }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    rules::Put(&d.s, SB::SettingFlag15, true);
    row.edit(d);
    Members m;
    UpdateForcedCollate(d.R(), &m);
    EXPECT_EQ(m.collateForced, row.forced);
    EXPECT_EQ(rules::On(&d.s, SB::SettingFlag15), row.forced);
    EXPECT_EQ(rules::On(&d.s, SB::Collate), row.forced);
  }
  for (uint16_t pages : {1, 2, 4, 6, 9, 12, 16, 25}) {
    Doc d;
    d.s.NupPages = pages;
    UpdateNupRotation(d.R());
    EXPECT_EQ(rules::On(&d.s, SB::CellsTurned), pages == 2 || pages == 6 || pages == 12) << pages;
  }
}

// The duplex unit and booklet rules, and the black-and-white lockdown by colour class.
TEST(QuickPrintRules, DuplexUnitBookletAndMonoLockdown) {
  Doc d;
  d.On(SB::DuplexOn);
  d.On(SB::DuplexApplies);
  CheckDuplexUnit(d.R(), InitialMembers(d.R()));
  EXPECT_EQ(d.s.DuplexFlags & (SB::DuplexOn.mask | SB::DuplexApplies.mask), 0) << "no duplex unit at all";
  Doc booklet;
  booklet.On(SB::BookletOn);
  DuplexForBooklet(booklet.R());
  EXPECT_TRUE(rules::On(&booklet.s, SB::DuplexOn));
  EXPECT_EQ(Edge(booklet.s), settingsbit::BindingShortEdge);

  struct Row {
    uint32_t colourClass;
    uint16_t before, after;
  };
  const uint16_t grey = SB::ColourOptionGrey.mask, four = SB::ColourOptionFourBits.mask, gloss = SB::ColourOptionGloss.mask;
  const uint16_t twelve = SB::ColourOption12.mask, mono = SB::ColourOptionMono.mask, mclr = SB::ColourOptionMclr2.mask;
  const Row rows[] = {
      {2, uint16_t(grey | four | gloss | twelve), mono},
      {5, uint16_t(grey | gloss), uint16_t(four | twelve | mono)},
      {1, uint16_t(mclr | grey), uint16_t(grey | mono)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.colourClass);
    Doc m;
    WriteField(m.model.data(), modelrec::Model::FlagsB, row.colourClass << MB::ColourClassShift);
    m.Setup(SetupUiFlag::MonochromeLock);
    m.s.ColorFlags = row.before;
    m.s.ColorReprod = 21;
    rules::Put(&m.s, SB::CorrectionSystem, true);
    ApplyMonoLockdown(m.R());
    EXPECT_EQ(m.s.ColorMode & SB::ColourModeMask, 2);
    EXPECT_EQ(m.s.ColorFlags, row.after);
    EXPECT_TRUE(rules::On(&m.s, SB::CorrectionDriver));
    EXPECT_FALSE(rules::On(&m.s, SB::CorrectionSystem));
    EXPECT_EQ(m.s.ColorReprod, row.colourClass == 5 ? 0 : 21);
  }
}

// The custom paper sizes as stored: narrow 48-byte and wide 80-byte entries from the same
// value's bytes; a count beyond the bytes is held to the entries they hold; 8500 x 11000
// thousandths of an inch count as 2159 x 2794 tenths of a millimetre in the fit scale.
TEST(QuickPrintRules, CustomPapersAsStoredAndTheFitScale) {
  std::vector<uint8_t> narrow(2 * kCustomPaperNarrowBytes, 0), wide(kCustomPaperWideBytes, 0);
  const auto put = [](uint8_t* at, uint32_t w, uint32_t l, uint32_t unit) {
    const uint32_t v[4] = {w, l, unit, 7};
    std::memcpy(at, v, sizeof v);
  };
  std::memcpy(narrow.data(), "Letter-ish", 10);
  put(narrow.data() + 32, 8500, 11000, 0);
  std::memcpy(narrow.data() + 48, "A4 in tenths", 12);
  put(narrow.data() + 48 + 32, 2100, 2970, 1);
  wide[0] = 'W';
  wide[2] = 'x';
  put(wide.data() + 64, 1000, 2000, 1);
  const auto papers = ParseCustomPapers(narrow.data(), narrow.size(), 5, false);
  ASSERT_EQ(papers.size(), 2u) << "the count is held to the entries the value holds";
  EXPECT_EQ(papers[0].name, u"Letter-ish");
  EXPECT_EQ(papers[1].name, u"A4 in tenths");
  const POINT letter = CustomPaperTenths(papers[0]);
  EXPECT_EQ(letter.x, 2159);
  EXPECT_EQ(letter.y, 2794);
  const POINT a4 = CustomPaperTenths(papers[1]);
  EXPECT_EQ(a4.x, 2100);
  const auto wides = ParseCustomPapers(wide.data(), wide.size(), 1, true);
  ASSERT_EQ(wides.size(), 1u);
  EXPECT_EQ(wides[0].name, u"Wx");
  EXPECT_EQ(wides[0].length, 2000u);
  EXPECT_TRUE(ParseCustomPapers(narrow.data(), 47, 1, false).empty());
  int h = 0, v = 0;
  EXPECT_EQ(FitScale(a4, letter, false, &h, &v), 97);
  EXPECT_EQ(h, 97);
  EXPECT_EQ(v, 106);
  EXPECT_EQ(FitScale(a4, letter, true, &h, &v), 97);
}

}  // namespace
