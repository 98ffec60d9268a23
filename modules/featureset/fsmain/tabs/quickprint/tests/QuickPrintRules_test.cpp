// The Quick Print tab's setting rules as tables over records made by hand: each icon's picture
// and click cycle (orientation, colour mode, collation, duplex, pages per sheet, DimPrint), the
// duplex click that runs twice under a duplex lock, forced collation, the duplex unit, the
// rotated cells of pages per sheet, the black-and-white lockdown, the custom paper sizes as
// stored and the fit scale; the finishing: the staple rule, the default finishing bins, the
// current bin's finisher flags, the staple position by the binding edge, and a custom paper
// size against the input bin's limits.
#include <gtest/gtest.h>

#include <algorithm>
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
  // A booklet on a bin whose finisher saddle-stitches takes the defaults' bin and pages back.
  Doc saddle;
  saddle.On(SB::BookletOn);
  saddle.s.OutputBin = 2;
  Doc binDefaults;
  binDefaults.s.OutputBin = 3;
  binDefaults.s.NupPages = 4;
  Facts saddleBin;
  saddleBin.binSaddles = true;
  ASSERT_TRUE(RestoreFromDefaults(saddle.R(), {&binDefaults.dm, &binDefaults.s}, 0xFF, saddleBin, &m));
  EXPECT_EQ(saddle.s.OutputBin, 3);
  EXPECT_EQ(saddle.s.NupPages, 4);
  EXPECT_FALSE(rules::On(&saddle.s, SB::BookletOn)) << "the defaults' booklet choice (off)";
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

// The duplex choice against the unit and the booklet (a model without custom-size duplex): the
// booklet and duplex give way to each other by whether a unit is there and the print size
// allows a booklet.
TEST(QuickPrintRules, DuplexAndBookletGiveWayToEachOther) {
  struct Row {
    const char* name;
    bool bookletModel, builtIn, optional, installed, offered, bookletAllowed, duplexOn, bookletOn;
    bool duplexAfter, bookletAfter;
  };
  const Row rows[] = {
      {"no unit, booklet not allowed: booklet off", true, false, false, false, false, false, false, true, false, false},
      {"no unit, booklet allowed: booklet stays", true, false, false, false, false, true, false, true, false, true},
      {"no booklet model, unit installed: duplex stays", false, false, true, true, true, false, true, false, true, false},
      {"no booklet model, unit not installed: duplex off", false, false, true, false, true, false, true, false, false, false},
      {"built-in unit counts as installed", false, true, false, false, true, false, true, false, true, false},
      {"not offered for the paper: duplex off", false, true, false, false, false, false, true, false, false, false},
      {"unit, booklet allowed, duplex on: booklet off", true, true, false, false, true, true, true, true, true, false},
      {"unit, booklet allowed, duplex off: booklet stays", true, true, false, false, true, true, false, true, false, true},
      {"unit, booklet not allowed: booklet off", true, true, false, false, true, false, true, true, true, false},
      {"no unit present, booklet allowed: duplex off", true, false, true, false, true, true, true, true, false, true},
      {"no unit present, booklet not allowed: both off", true, false, true, false, true, false, true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    if (row.bookletModel) d.Model(MB::BookletDevice);
    if (row.builtIn) d.Model(MB::DuplexBuiltIn);
    if (row.optional) d.Model(MB::DuplexOption);
    if (row.installed) d.Setup(SetupFlag::DeviceFlag);
    if (row.offered) d.On(SB::DuplexApplies);
    if (row.bookletAllowed) d.On(SB::BookletBit1);
    if (row.duplexOn) d.On(SB::DuplexOn);
    if (row.bookletOn) d.On(SB::BookletOn);
    Members m = InitialMembers(d.R());
    m.duplexPresent = row.installed;
    CheckDuplexBooklet(d.R(), &m);
    EXPECT_EQ(rules::On(&d.s, SB::DuplexOn), row.duplexAfter);
    EXPECT_EQ(rules::On(&d.s, SB::BookletOn), row.bookletAfter);
  }
}

// The printer's defaults against the document, item by item: only the items on the icon bar
// count; pages per sheet under its policy compare with the policy's value; the colour mode under
// the black-and-white lock counts only once the lock was opened for the document.
TEST(QuickPrintRules, TheDocumentMatchesTheDefaultsByTheItemsShown) {
  const Presence all = 0xFF;
  struct Row {
    const char* name;
    std::function<void(Doc&)> change;
    Presence present;
    bool matches;
    // Whether the document matches once restored: a booklet, pages a sheet or stapling that
    // stay force collation, which the defaults do not have.
    bool restored = true;
  };
  const Row rows[] = {
      {"the same", [](Doc&) {}, all, true},
      {"landscape", [](Doc& d) { d.dm.dmOrientation = DMORIENT_LANDSCAPE; }, all, false},
      {"landscape, orientation not on the bar", [](Doc& d) { d.dm.dmOrientation = DMORIENT_LANDSCAPE; },
       Presence(all & ~PresenceOf(0)), true},
      {"turned", [](Doc& d) { d.On(SB::Rotated); }, all, false},
      {"black and white", [](Doc& d) { d.s.ColorMode = 2; }, all, false},
      {"black and white under the lock", [](Doc& d) { d.s.ColorMode = 2; d.Setup(SetupUiFlag::MonochromeLock); }, all, true},
      {"black and white under a colour policy", [](Doc& d) { d.s.ColorMode = 2; d.On(SB::MonochromeForced); }, all, true},
      {"reverse order", [](Doc& d) { d.On(SB::ReverseOrder); }, all, false},
      {"duplex on", [](Doc& d) { d.On(SB::DuplexOn); }, all, false},
      {"duplex on under a duplex policy", [](Doc& d) { d.On(SB::DuplexOn); d.On(SB::DuplexForced); }, all, true},
      {"the other binding", [](Doc& d) { d.s.DuplexBinding = settingsbit::BindingShortEdge; }, all, false},
      {"two pages a sheet", [](Doc& d) { d.s.NupPages = 2; }, all, false},
      {"two pages a sheet, a booklet", [](Doc& d) { d.s.NupPages = 2; d.On(SB::BookletOn); }, all, true, false},
      {"two pages a sheet, the policy's value", [](Doc& d) { d.s.NupPages = 2; d.s.PolicyNupPages = 2; d.On(SB::PagesPerSheetForced); }, all, true, false},
      {"DimPrint", [](Doc& d) { d.s.SettingFlags |= 1u << SB::DimPrintShift; }, all, false},
      {"stapled", [](Doc& d) { d.On(SB::StapleOn); }, all, false},
      {"stapled, stapling not on the bar", [](Doc& d) { d.On(SB::StapleOn); }, Presence(all & ~PresenceOf(6)), true, false},
      {"punched", [](Doc& d) { d.On(SB::PunchOn); }, all, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc defaults, d;
    defaults.s.DuplexBinding = d.s.DuplexBinding = settingsbit::BindingLongEdge;
    row.change(d);
    if (row.name == std::string("two pages a sheet, the policy's value")) defaults.s.NupPages = 4;
    EXPECT_EQ(MatchesDefaults(d.R(), {&defaults.dm, &defaults.s}, row.present, false), row.matches);
    Members m;
    Facts f;
    ASSERT_TRUE(RestoreFromDefaults(d.R(), {&defaults.dm, &defaults.s}, row.present, f, &m));
    EXPECT_EQ(MatchesDefaults(d.R(), {&defaults.dm, &defaults.s}, row.present, false), row.restored) << "restored";
  }
  Doc d;
  d.dm.dmOrientation = DMORIENT_LANDSCAPE;
  Members m;
  EXPECT_TRUE(MatchesDefaults(d.R(), {}, 0xFF, false)) << "no defaults: nothing to offer";
  EXPECT_FALSE(RestoreFromDefaults(d.R(), {}, 0xFF, Facts{}, &m));
  EXPECT_EQ(d.dm.dmOrientation, DMORIENT_LANDSCAPE);
}

// What the restore brings back beside the items: pages per sheet under its policy take the
// policy's value; an item not on the bar keeps the document's value; a booklet on a bin without
// a saddle keeps two pages a sheet, turned, in the booklet's order, while on a bin whose
// finisher saddle-stitches it takes the defaults' bin and pages; duplex from the defaults ends
// the poster.
TEST(QuickPrintRules, TheRestoreKeepsWhatIsNotOnTheBarAndThePolicysPages) {
  Doc defaults;
  defaults.s.NupPages = 4;
  defaults.dm.dmOrientation = DMORIENT_PORTRAIT;
  Members m;
  Doc policy;
  policy.s.NupPages = 1;
  policy.s.PolicyNupPages = 2;
  policy.On(SB::PagesPerSheetForced);
  policy.dm.dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(RestoreFromDefaults(policy.R(), {&defaults.dm, &defaults.s}, Presence(0xFF & ~PresenceOf(0)), Facts{}, &m));
  EXPECT_EQ(policy.s.NupPages, 2) << "the policy's value, not the default's";
  EXPECT_TRUE(ReadBit(&policy.setup, ZpdlOption::PagesPerSheetOn));
  EXPECT_EQ(policy.dm.dmOrientation, DMORIENT_LANDSCAPE) << "orientation is not on the bar";
  Doc booklet;
  booklet.On(SB::BookletOn);
  ASSERT_TRUE(RestoreFromDefaults(booklet.R(), {&defaults.dm, &defaults.s}, 0xFF, Facts{}, &m));
  EXPECT_EQ(booklet.s.NupPages, 2);
  EXPECT_TRUE(rules::On(&booklet.s, SB::CellsTurned));
  EXPECT_EQ(booklet.s.NupOrder, 12);
  // A booklet on a bin whose finisher saddle-stitches takes the defaults' bin and pages back.
  Doc saddle;
  saddle.On(SB::BookletOn);
  saddle.s.OutputBin = 2;
  Doc binDefaults;
  binDefaults.s.OutputBin = 3;
  binDefaults.s.NupPages = 4;
  Facts saddleBin;
  saddleBin.binSaddles = true;
  ASSERT_TRUE(RestoreFromDefaults(saddle.R(), {&binDefaults.dm, &binDefaults.s}, 0xFF, saddleBin, &m));
  EXPECT_EQ(saddle.s.OutputBin, 3);
  EXPECT_EQ(saddle.s.NupPages, 4);
  EXPECT_FALSE(rules::On(&saddle.s, SB::BookletOn)) << "the defaults' booklet choice (off)";
  Doc poster;
  poster.SetPoster(0x20002);
  poster.On(SB::PosterOn);
  defaults.On(SB::DuplexOn);
  defaults.On(SB::DuplexApplies);
  Facts f;
  f.duplexAvailable = true;
  poster.Model(MB::DuplexBuiltIn);
  m = InitialMembers(poster.R());
  ASSERT_TRUE(RestoreFromDefaults(poster.R(), {&defaults.dm, &defaults.s}, 0xFF, f, &m));
  EXPECT_TRUE(rules::On(&poster.s, SB::DuplexOn));
  EXPECT_EQ(poster.Poster(), kPosterOff) << "duplex from the defaults ends the poster";
  EXPECT_FALSE(rules::On(&poster.s, SB::PosterOn));
}

// Stapling and punching: each picture by the bins' finishing, the booklet, the paper and the
// output language, whether a click acts, and what the click changes.
TEST(QuickPrintRules, StaplingAndPunchingByTheBinsAndThePaper) {
  struct Row {
    const char* name;
    bool staple;  // else punch
    std::function<void(Doc&, Facts&, Members&)> set;
    uint32_t picture;
    bool selectable;
  };
  const auto ready = [](Facts& f) {
    f.stapleAvailable = f.punchAvailable = true;
    f.defaultStapleBin = f.defaultPunchBin = 2;
    f.binPunchKind = 1;
  };
  const Row rows[] = {
      {"staple off", true, [&](Doc&, Facts& f, Members&) { ready(f); }, 50188, true},
      {"staple on", true, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::StapleOn); }, 50186, true},
      {"staple on the saddle", true, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::StapleOn); d.s.Staple |= 1; }, 50187, false},
      {"no bin staples", true, [&](Doc&, Facts& f, Members&) { ready(f); f.stapleAvailable = false; }, 50190, false},
      {"the bin refuses stapling", true, [&](Doc&, Facts& f, Members&) { ready(f); f.stapleAllowedForBin = false; }, 50189, false},
      {"a booklet without a booklet bin", true, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::BookletOn); }, 50189, false},
      {"a booklet with a booklet bin", true, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::BookletOn); f.bookletStapleBin = 3; }, 50188, true},
      {"staple on PDF", true, [&](Doc& d, Facts& f, Members&) { ready(f); WriteField(&d.setup, SetupField::PdlId, PdlLanguage::Pdf); }, 50189, false},
      {"punch off", false, [&](Doc&, Facts& f, Members&) { ready(f); }, 50183, true},
      {"punch on", false, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::PunchOn); }, 50182, true},
      {"job separation by rotation", false, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::SeparationByRotation); }, 50184, false},
      {"no bin punches", false, [&](Doc&, Facts& f, Members&) { ready(f); f.punchAvailable = false; }, 50185, false},
      {"the rule base refuses", false, [&](Doc&, Facts& f, Members&) { ready(f); f.punchRuleAllows = false; }, 50184, false},
      {"the bin's finisher does not punch", false, [&](Doc& d, Facts& f, Members&) { ready(f); d.s.OutputBin = 4; f.binPunchWord = 0; }, 50184, false},
      {"saddle stapled on a saddle model", false,
       [&](Doc& d, Facts& f, Members& m) { ready(f); m.saddleModel = true; d.On(SB::StapleOn); d.s.Staple |= 1; }, 50184, false},
      {"two holes, bound, paper of class 4", false, [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::BindingInForce); f.paperClass = 4; }, 50184, false},
      {"two holes, bound, class 3 on edge 2", false,
       [&](Doc& d, Facts& f, Members&) { ready(f); d.On(SB::BindingInForce); d.s.BindingEdge |= 2; f.paperClass = 3; }, 50183, true},
      {"four holes, bound, paper of class 2", false,
       [&](Doc& d, Facts& f, Members&) { ready(f); f.binPunchKind = 4; d.On(SB::BindingInForce); f.paperClass = 2; }, 50184, false},
      {"punch on PDF", false, [&](Doc& d, Facts& f, Members&) { ready(f); WriteField(&d.setup, SetupField::PdlId, PdlLanguage::Pdf); }, 50184, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    Facts f;
    Members m;
    row.set(d, f, m);
    const Picture p = row.staple ? StaplePicture(d.R(), f) : PunchPicture(d.R(), f, m);
    EXPECT_EQ(p, (Picture{row.picture, row.selectable}));
    EXPECT_EQ(row.staple ? CanAdvanceStaple(d.R(), f) : CanAdvancePunch(d.R(), f, m), row.selectable);
  }
  // Stapling on takes the first bin that staples, forces collation, and on a booklet staples
  // on the saddle; off again keeps the bin.
  Doc d;
  Facts f;
  ready(f);
  f.defaultStapleBinPlain = true;
  Members m;
  AdvanceStaple(d.R(), f, &m);
  EXPECT_TRUE(rules::On(&d.s, SB::StapleOn));
  EXPECT_EQ(d.s.OutputBin, 2);
  EXPECT_TRUE(rules::On(&d.s, SB::BinWithoutReverse));
  EXPECT_TRUE(rules::On(&d.s, SB::Collate) && rules::On(&d.s, SB::SettingFlag15)) << "stapled sets are collated";
  AdvanceStaple(d.R(), f, &m);
  EXPECT_FALSE(rules::On(&d.s, SB::StapleOn));
  EXPECT_EQ(d.s.OutputBin, 2);
  Doc booklet;
  booklet.On(SB::BookletOn);
  AdvanceStaple(booklet.R(), f, &m);
  EXPECT_EQ(booklet.s.Staple & SB::StaplePositionMask, 1);
  // Punching on with no output bin takes the first bin that punches; a chosen bin stays.
  Doc punch;
  AdvancePunch(punch.R(), f);
  EXPECT_TRUE(rules::On(&punch.s, SB::PunchOn));
  EXPECT_EQ(punch.s.OutputBin, 2);
  Doc chosen;
  chosen.s.OutputBin = 5;
  AdvancePunch(chosen.R(), f);
  EXPECT_EQ(chosen.s.OutputBin, 5);
}


// Byte fixtures of the capability records the finishing rules read.
std::vector<uint8_t> OutputBinRecord(uint16_t type, uint16_t code, uint16_t finisher, uint16_t kind, uint8_t sorter = 0) {
  std::vector<uint8_t> r(modelrec::OutputBin::kSize, 0);
  WriteField(r.data(), modelrec::OutputBin::StringId, type);
  WriteField(r.data(), modelrec::OutputBin::Value, code);
  WriteField(r.data(), modelrec::OutputBin::Finisher, finisher);
  WriteField(r.data(), modelrec::OutputBin::Direction, kind);
  WriteField(r.data(), modelrec::OutputBin::Sorter, sorter);
  return r;
}
std::vector<uint8_t> FinisherRecord(uint8_t staple, uint16_t punch, uint8_t saddle, uint16_t kind = 0) {
  std::vector<uint8_t> r(modelrec::Finisher::kSize, 0);
  WriteField(r.data(), modelrec::Finisher::Staple, staple);
  WriteField(r.data(), modelrec::Finisher::PunchKind, punch);
  WriteField(r.data(), modelrec::Finisher::Saddle, saddle);
  WriteField(r.data(), modelrec::Finisher::Direction, kind);
  return r;
}

// The staple rule for the record's output bin: each test that refuses it.
TEST(QuickPrintRules, TheStapleRuleForTheOutputBin) {
  struct Row {
    const char* name;
    std::function<void(Doc&, StapleRecords&, std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&,
                       std::vector<uint8_t>&)>
        set;
    bool allowed;
  };
  using V = std::vector<uint8_t>;
  const Row rows[] = {
      {"the automatic bin", [](Doc&, StapleRecords&, V&, V&, V&, V&) {}, true},
      {"the paper-size rule fails", [](Doc&, StapleRecords& c, V&, V&, V&, V&) { c.paperSizeRule = false; }, false},
      {"the media type refuses stapling", [](Doc& d, StapleRecords&, V& media, V&, V&, V&) {
         d.Model(MB::MediaTypesOffered);
         WriteField(media.data(), modelrec::MediaType::StapleAllowed, uint8_t{0});
       }, false},
      {"the media type is not asked without media types", [](Doc&, StapleRecords&, V& media, V&, V&, V&) {
         WriteField(media.data(), modelrec::MediaType::StapleAllowed, uint8_t{0});
       }, true},
      {"no media type record", [](Doc& d, StapleRecords& c, V&, V&, V&, V&) {
         d.Model(MB::MediaTypesOffered);
         c.mediaType = nullptr;
       }, false},
      {"interleaved sheets", [](Doc& d, StapleRecords&, V&, V&, V&, V&) { d.On(SB::PageListInterleaveOn); }, false},
      {"the input bin refuses stapling", [](Doc&, StapleRecords&, V&, V& in, V&, V&) {
         WriteField(in.data(), modelrec::InputBin::StapleAllowed, uint8_t{0});
       }, false},
      {"no input bin record", [](Doc&, StapleRecords& c, V&, V&, V&, V&) { c.inputBin = nullptr; }, false},
      {"job separation by rotation", [](Doc& d, StapleRecords&, V&, V&, V&, V&) { d.On(SB::SeparationByRotation); }, false},
      {"a finisher bin that staples", [](Doc& d, StapleRecords&, V&, V&, V&, V&) { d.s.OutputBin = 2; }, true},
      {"a sorter bin", [](Doc& d, StapleRecords&, V&, V&, V& out, V&) {
         d.s.OutputBin = 2;
         out = OutputBinRecord(0, 16, 1, 0, 1);
       }, false},
      {"a bin without a finisher", [](Doc& d, StapleRecords&, V&, V&, V& out, V&) {
         d.s.OutputBin = 2;
         out = OutputBinRecord(0, 16, 0, 0);
       }, false},
      {"no output bin record", [](Doc& d, StapleRecords&, V&, V&, V& out, V&) {
         d.s.OutputBin = 2;
         out.clear();
       }, false},
      {"a finisher that only punches", [](Doc& d, StapleRecords&, V&, V&, V&, V& fin) {
         d.s.OutputBin = 2;
         fin = FinisherRecord(0, 2, 0);
       }, false},
      {"a booklet on a finisher without a saddle", [](Doc& d, StapleRecords&, V&, V&, V&, V&) {
         d.s.OutputBin = 2;
         d.On(SB::BookletOn);
       }, false},
      {"a booklet on a saddle finisher", [](Doc& d, StapleRecords&, V&, V&, V&, V& fin) {
         d.s.OutputBin = 2;
         d.On(SB::BookletOn);
         fin = FinisherRecord(1, 0, 1);
       }, true},
      {"offset separation with the bin's flag 1", [](Doc& d, StapleRecords&, V&, V&, V&, V&) {
         d.On(SB::SeparationByOffset);
         d.On(SB::OutputBinFlag1);
       }, false},
      {"offset separation alone", [](Doc& d, StapleRecords&, V&, V&, V&, V&) { d.On(SB::SeparationByOffset); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    V media(modelrec::MediaType::kSize, 0), in(modelrec::InputBin::kSize, 0), out = OutputBinRecord(0, 16, 1, 0),
        fin = FinisherRecord(1, 2, 0);
    WriteField(media.data(), modelrec::MediaType::StapleAllowed, uint8_t{1});
    WriteField(in.data(), modelrec::InputBin::StapleAllowed, uint8_t{1});
    StapleRecords c;
    c.mediaType = media.data();
    c.inputBin = in.data();
    row.set(d, c, media, in, out, fin);
    // The output bin's records as the row left them (an emptied record: none).
    c.outputBin = out.empty() ? nullptr : out.data();
    c.finisher = fin.data();
    EXPECT_EQ(StapleAllowed(d.R(), c), row.allowed);
  }
}

// The default finishing bins among the installed bins with a finisher, by the booklet, the
// saddle model and the staple rule; punching on taken back where no installed bin punches; the
// automatic bin where a face-down bin that turns the pages is installed.
TEST(QuickPrintRules, TheDefaultFinishingBins) {
  using V = std::vector<uint8_t>;
  // Finishers: 0 none, 1 staples and punches, 2 staples, 3 saddle (staples booklets), 4 punches.
  const std::vector<V> finishers = {V(36, 0), FinisherRecord(1, 2, 0), FinisherRecord(1, 0, 0), FinisherRecord(1, 0, 1),
                                    FinisherRecord(0, 1, 0)};
  struct BinSpec {
    uint16_t type, code, finisher, kind;
    bool installed;
  };
  struct Row {
    const char* name;
    std::vector<BinSpec> bins;
    bool booklet, saddleModel, punchAvailable, punchOn;
    std::vector<int> allowed;  // the bins the staple rule allows
    bool turnedPages;          // the model's face-down bins turn the pages, and the pages may turn
    int booklets, staples, punches, outputBin;
    bool punchOnAfter;
  };
  const BinSpec plain{0, 1, 0, 1, true};
  const Row rows[] = {
      {"a stapling and punching finisher", {plain, {0, 16, 1, 0, true}, {0, 4, 1, 0, true}}, false, false, true, true, {}, false,
       0, 1, 1, 0, true},
      {"the finisher not installed", {plain, {0, 16, 1, 0, false}}, false, false, false, true, {}, false, 0, 0, 0, 0, false},
      {"a bin that only punches before the stapler", {plain, {0, 5, 4, 0, true}, {0, 6, 2, 0, true}}, false, false, true, false, {},
       false, 0, 2, 1, 0, false},
      {"a stapler that also punches gives the punch bin", {plain, {0, 5, 4, 0, true}, {0, 6, 1, 0, true}}, false, false, true, false,
       {}, false, 0, 2, 2, 0, false},
      {"a saddle bin, no booklet", {plain, {0, 7, 3, 0, true}}, false, false, false, false, {}, false, 1, 1, 0, 0, false},
      {"a booklet on a saddle model: the preferred bin the rule allows stays chosen",
       {plain, {0, 7, 3, 0, true}, {kPreferredFinishingBinType, 8, 3, 0, true}, {0, 9, 3, 0, true}}, true, true, false, false, {1, 2},
       false, 2, 2, 0, 2, false},
      {"a booklet on a saddle model: a refused bin gives way to the last one allowed",
       {plain, {0, 7, 3, 0, true}, {0, 9, 3, 0, true}}, true, true, false, false, {1}, false, 1, 1, 0, 1, false},
      {"a booklet on a saddle model, no bin allowed: the automatic bin", {plain, {0, 7, 3, 0, true}}, true, true, false, false, {},
       false, 0, 1, 0, 0, false},
      {"a booklet, not a saddle model: the saddle bin", {plain, {0, 7, 2, 0, true}, {0, 9, 3, 0, true}}, true, false, false, false, {},
       false, 0, 2, 0, 2, false},
      {"a turned-page bin installed: the automatic bin", {{0, 1, 0, 1, true}, {0, 7, 2, 0, true}, {0, 9, 3, 0, true}}, true, false,
       false, false, {}, true, 0, 2, 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    if (row.booklet) d.On(SB::BookletOn);
    if (row.punchOn) d.On(SB::PunchOn);
    if (row.turnedPages) d.Model(MB::AutoBinForTurnedPages);
    std::vector<V> records;
    for (const BinSpec& b : row.bins) records.push_back(OutputBinRecord(b.type, b.code, b.finisher, b.kind));
    BinTable t;
    for (size_t i = 0; i < records.size(); ++i) t.bins.push_back({records[i].data(), row.bins[i].installed});
    for (const V& f : finishers) t.finishers.push_back(f.data());
    FinishingChecks checks;
    checks.rotatePossible = row.turnedPages;
    checks.stapleAllowed = [&] {
      return std::find(row.allowed.begin(), row.allowed.end(), static_cast<int>(d.s.OutputBin)) != row.allowed.end();
    };
    const FinishingBins bins = ChooseFinishingBins(d.R(), t, row.saddleModel, row.punchAvailable, checks);
    EXPECT_EQ(bins.bookletStapleBin, row.booklets);
    EXPECT_EQ(bins.defaultStapleBin, row.staples);
    EXPECT_EQ(bins.defaultPunchBin, row.punches);
    EXPECT_EQ(d.s.OutputBin, row.outputBin);
    EXPECT_EQ(rules::On(&d.s, SB::PunchOn), row.punchOnAfter);
  }
}

// The current bin's finisher facts: a face-up finisher, or a face-up bin without one; the bin
// without reverse order (code and kind 0), which hides the panel's reverse-order line.
TEST(QuickPrintRules, TheCurrentBinsFinisherFlags) {
  using V = std::vector<uint8_t>;
  const V none(36, 0), faceUp = FinisherRecord(1, 0, 0, 2), faceDown = FinisherRecord(1, 0, 0, 1);
  struct Row {
    const char* name;
    V bin;
    bool finishers;  // a finisher table
    bool devicePageFeatures;
    bool faceUpAfter, withoutReverse, hidden;
  };
  const Row rows[] = {
      {"a plain face-up bin", OutputBinRecord(0, 3, 0, 2), true, false, true, false, false},
      {"the bin without reverse order", OutputBinRecord(0, 0, 0, 0), true, false, false, true, true},
      {"code 0 of another kind keeps reverse order", OutputBinRecord(0, 0, 0, 1), true, false, false, false, false},
      {"a face-up finisher", OutputBinRecord(0, 16, 1, 0), true, false, true, false, false},
      {"a face-down finisher", OutputBinRecord(0, 16, 2, 2), true, false, false, false, false},
      {"a finisher but no finisher table", OutputBinRecord(0, 16, 1, 2), false, false, false, false, false},
      {"the device orders the pages itself", OutputBinRecord(0, 3, 0, 1), true, true, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    d.s.SettingFlags = SB::OutputBinFlag5.mask | SB::BinWithoutReverse.mask;
    if (row.devicePageFeatures) d.Model(MB::DevicePageFeatures);
    BinTable t;
    const V plain = OutputBinRecord(0, 1, 0, 1);
    t.bins = {{plain.data(), true}, {row.bin.data(), true}};
    if (row.finishers) t.finishers = {none.data(), faceUp.data(), faceDown.data()};
    EXPECT_EQ(UpdateFinisherFlags(d.R(), t, 1), row.hidden);
    EXPECT_EQ(rules::On(&d.s, SB::OutputBinFlag5), row.faceUpAfter);
    EXPECT_EQ(rules::On(&d.s, SB::BinWithoutReverse), row.withoutReverse);
  }
  Doc d;
  BinTable empty;
  EXPECT_FALSE(UpdateFinisherFlags(d.R(), empty, 0)) << "no bin table: nothing changes";
}

// The staple position's text as the binding edge turns it, by the installed finisher class.
TEST(QuickPrintRules, TheStaplePositionByTheBindingEdge) {
  const auto binding = [](unsigned f, unsigned o, unsigned g = 0, unsigned h = 0) {
    return static_cast<uint16_t>(f | o << SB::BindingClassShift | g << SB::BindingClass1EdgeShift | h << SB::BindingClass2EdgeShift);
  };
  struct Row {
    const char* name;
    uint32_t text;
    uint16_t binding;
    int finisherClass;
    uint32_t shown;
  };
  const Row rows[] = {
      {"edge 1, class 1 orientation, finisher class 1: top left becomes the right pair", 6306, binding(1, 1), 1, 443},
      {"the same with finisher class 0", 6306, binding(1, 1), 0, 6306},
      {"finisher class 3 turns top left to top right", 6306, binding(3, 2), 3, 6307},
      {"and top right to the right pair", 6307, binding(4, 1, 1), 3, 443},
      {"edge 0: top right becomes the left pair for class 3", 6307, binding(0, 1), 3, 442},
      {"edge 0 for class 1 is left alone", 6307, binding(0, 1), 1, 6307},
      {"edge 0 in the other orientation: top left to top right", 6306, binding(4, 2, 0, 0), 2, 6307},
      {"edge 1 in the other orientation: the pairs", 6307, binding(3, 1), 1, 443},
      {"edge 4 by its class 1 field", 6306, binding(4, 1, 3), 2, 442},
      {"another position is kept", 459, binding(1, 1), 1, 459},
      {"no orientation class", 6306, binding(1, 0), 1, 6306},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StapleTextForBinding(row.text, row.binding, row.finisherClass), row.shown);
  }
}

// A custom paper size against the input bin's limits (tenths of a millimetre): an entry in
// thousandths of an inch meets the limits converted (297 becomes 1160); the paper index
// names a model paper or a custom size that must exist and fit.
TEST(QuickPrintRules, ACustomPaperAgainstTheInputBinsLimits) {
  std::vector<uint8_t> bin(modelrec::InputBin::kSize, 0);
  WriteField(bin.data(), modelrec::InputBin::ExtentY, uint16_t{4320});     // length at most
  WriteField(bin.data(), modelrec::InputBin::MinExtentY, uint16_t{1480});  // at least
  WriteField(bin.data(), modelrec::InputBin::ExtentX, uint16_t{2970});     // width at most
  WriteField(bin.data(), modelrec::InputBin::MinExtentX, uint16_t{297});   // at least
  struct Row {
    const char* name;
    CustomPaper paper;
    bool fits;
  };
  const Row rows[] = {
      {"tenths, inside", {u"", 2100, 2970, 1}, true},
      {"tenths, on the bounds", {u"", 297, 4320, 1}, true},
      {"tenths, too wide", {u"", 2971, 2970, 1}, false},
      {"tenths, too short", {u"", 2100, 1479, 1}, false},
      {"thousandths at the converted least width", {u"", 1160, 11000, 0}, true},
      {"thousandths below it", {u"", 1159, 11000, 0}, false},
      {"thousandths, the converted greatest length (4320: 17000)", {u"", 8500, 17000, 0}, true},
      {"thousandths past it", {u"", 8500, 17010, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CustomPaperFits(row.paper, bin.data()), row.fits);
  }
  EXPECT_FALSE(CustomPaperFits(rows[0].paper, nullptr)) << "no input bin record";
  const std::vector<CustomPaper> customs = {rows[0].paper, rows[2].paper};
  EXPECT_TRUE(CurrentPaperUsable(5, 30, customs, bin.data())) << "a model paper";
  EXPECT_TRUE(CurrentPaperUsable(30, 30, customs, bin.data())) << "the first custom size fits";
  EXPECT_FALSE(CurrentPaperUsable(31, 30, customs, bin.data())) << "the second is too wide";
  EXPECT_FALSE(CurrentPaperUsable(32, 30, customs, bin.data())) << "no such custom size";
  EXPECT_FALSE(CurrentPaperUsable(30, 30, {}, bin.data())) << "no list";
}

}  // namespace
