#include "printcaps/DMConstraint.h"

#include <cstring>
#include <tuple>

#include "CheckerMachine.h"
#include "printerdata/CustomPaperListLayout.h"

using namespace checkermachine;
namespace mr = modelrec;

namespace {

// Paper items of the colour sample model C750MF: 0 Letter, 4 A3 (code 8), 5 A4; 13 papers.
constexpr uint16_t kColourA3 = 4;
constexpr uint16_t kColourPapers = 13;
// Paper items of the monochrome sample model M420DN: 0 Letter, 3 A4; 11 papers.
constexpr uint16_t kMonoLetter = 0;
constexpr uint16_t kMonoA4 = 3;
constexpr uint16_t kMonoPapers = 11;

std::vector<uint8_t> CpsEntry(uint32_t width, uint32_t height, uint32_t unit) {
  std::vector<uint8_t> e(custompaperlist::kEntrySize, 0);
  WriteField(e.data(), custompaperlist::Width, width);
  WriteField(e.data(), custompaperlist::Length, height);
  WriteField(e.data(), custompaperlist::Unit, unit);
  return e;
}

}  // namespace

TEST_F(CheckerTest, FindsTheSettingsRecordAndStopsAtABrokenChain) {
  Printer p(testmachine::kMono);
  const DEVMODEW* dm = p.Dm();
  EXPECT_EQ(reinterpret_cast<uint8_t*>(CDMConstraint::FindDevModeRecord(dm, kDriverSettingsId, kDriverSettingsSubId)),
            p.S());
  EXPECT_TRUE(CDMConstraint::HasDevModeRecord(dm));
  EXPECT_EQ(CDMConstraint::FindDevModeRecord(nullptr, kDriverSettingsId, kDriverSettingsSubId), nullptr);
  EXPECT_EQ(CDMConstraint::FindDevModeRecord(dm, kDriverSettingsId, 7), nullptr);

  // The settings record is the first one: a wrong tag or a zero length there ends the walk.
  std::vector<uint8_t> wrongTag = p.devmode;
  WriteField(wrongTag.data() + dm->dmSize, RECORD_FIELD(DevmodePrivateRecord, dwTag), 0u);
  EXPECT_FALSE(CDMConstraint::HasDevModeRecord(reinterpret_cast<DEVMODEW*>(wrongTag.data())));
  std::vector<uint8_t> zeroLength = p.devmode;
  WriteField(zeroLength.data() + dm->dmSize, RECORD_FIELD(DevmodePrivateRecord, dwLength), 0u);
  EXPECT_FALSE(CDMConstraint::HasDevModeRecord(reinterpret_cast<DEVMODEW*>(zeroLength.data())));
}

TEST_F(CheckerTest, OutputBinOutsideTheInstalledBinSetFallsBackToAutomatic) {
  // C750MF: output bins 1 and 2 lead to finisher 1 (staples, punches, offsets); they are
  // installed only with installed option 2 (bin sets of keys 4-7).
  // The bins' destination codes: the centre tray, the finisher's main and upper trays.
  constexpr uint16_t kBinCodes[] = {1, 16, 4};
  struct Row {
    uint32_t installed;
    uint16_t outputBin;
    bool removeBinSets;
    uint16_t binAfter;
    uint8_t finisherStaple;
  } rows[] = {
      {0, 1, false, 0, 0},  // not installed: automatic, whose finisher 0 does not staple
      {4, 1, false, 1, 1},
      {4, 2, false, 2, 1},
      {0, 1, true, 1, 1},   // no bin sets at all: the bin is taken as it is
  };
  for (const Row& r : rows) {
    Printer p(testmachine::kColour);
    WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, r.installed);
    if (r.removeBinSets) p.data.Remove(mr::kCatOptionState);
    WriteField(p.S(), SETTINGS_FIELD(OutputBin), r.outputBin);
    CDMConstraint c(&p.data);
    ASSERT_TRUE(c.LoadFinisherRecord(p.Dm())) << r.installed << "/" << r.outputBin;
    EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(OutputBin)), r.binAfter) << r.installed << "/" << r.outputBin;
    ASSERT_NE(c.OutputBinCopy(), nullptr);
    EXPECT_EQ(ReadField(c.OutputBinCopy(), mr::OutputBin::Value), kBinCodes[r.binAfter]);
    EXPECT_EQ(ReadField(c.FinisherCopy(), mr::Finisher::Staple), r.finisherStaple);
  }
}

TEST_F(CheckerTest, LoadersLeaveNoCopyWhenTheSelectedRecordIsMissing) {
  Printer p(testmachine::kMono);
  CDMConstraint c(&p.data);
  ASSERT_TRUE(c.LoadPaperRecord(p.Dm()));
  EXPECT_EQ(ReadField(c.PaperCopy(), mr::Paper::Code), DMPAPER_LETTER);
  ASSERT_TRUE(c.LoadInputBinRecord(p.Dm()));
  ASSERT_TRUE(c.LoadMediaRecord(p.Dm()));

  WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), kMonoPapers);  // a user-defined size
  WriteField(p.S(), SETTINGS_FIELD(InputBinIndex), 40);
  WriteField(p.S(), SETTINGS_FIELD(MediaTypeIndex), 40);
  EXPECT_FALSE(c.LoadPaperRecord(p.Dm()));
  EXPECT_FALSE(c.LoadInputBinRecord(p.Dm()));
  EXPECT_FALSE(c.LoadMediaRecord(p.Dm()));
  EXPECT_EQ(c.PaperCopy(), nullptr);
  EXPECT_EQ(c.InputBinCopy(), nullptr);
  EXPECT_EQ(c.MediaCopy(), nullptr);
  // The monochrome model has no finisher records.
  EXPECT_TRUE(c.LoadOutputBinRecord(p.Dm()));
  EXPECT_FALSE(c.LoadFinisherRecord(p.Dm()));
  EXPECT_EQ(c.FinisherCopy(), nullptr);
  // Without the model record nothing loads.
  p.data.Remove(mr::kCatModel);
  EXPECT_FALSE(c.LoadOutputBinRecord(p.Dm()));
  EXPECT_EQ(c.OutputBinCopy(), nullptr);
}

TEST_F(CheckerTest, PrintSizeIsFeedableFromTheSelectedInputBin) {
  // C750MF input bins: source 7 takes every paper; 257 the papers 0, 2, 5, 6, 8; 260 the
  // papers 0 and 5 and its mask ends there; 4 (the bypass) takes user-defined sizes from
  // 90 x 148 to 320 x 1200 mm, which the settings give in thousandths of an inch.
  struct Row {
    const char* what;
    short source;
    uint16_t printSize;
    bool largePapers;
    bool forceA4;
    uint32_t customWidth, customHeight, customUnit;
    bool feedable;
  } rows[] = {
      {"A4 from the cassette", 7, 5, false, false, 0, 0, 0, true},
      {"A3 without the large papers", 7, kColourA3, false, false, 0, 0, 0, false},
      {"A3 with the large papers", 7, kColourA3, true, false, 0, 0, 0, true},
      {"A3 under ForceA4", 7, kColourA3, true, true, 0, 0, 0, false},
      {"paper 1 not in the mask", 257, 1, false, false, 0, 0, 0, false},
      {"paper 2 in the mask", 257, 2, false, false, 0, 0, 0, true},
      {"paper 3 not in the mask", 260, 3, false, false, 0, 0, 0, false},
      {"the mask runs out before paper 7", 260, 7, false, false, 0, 0, 0, true},
      {"an unknown source is item 0", 999, 5, false, false, 0, 0, 0, true},
      {"user size in inches inside", 4, kColourPapers, false, false, 8500, 11000, 0, true},
      {"user size at the rounded minimum width", 4, kColourPapers, false, false, 3540, 11000, 0, true},
      {"user size just below it", 4, kColourPapers, false, false, 3539, 11000, 0, false},
      {"user size chosen in millimetres is still in inches", 4, kColourPapers, false, false, 8268, 11694, 2, true},
      {"so A4's 0.1 mm figures are too small", 4, kColourPapers, false, false, 2100, 2970, 2, false},
      {"user size too wide", 4, kColourPapers, false, false, 12600, 11000, 0, false},
      {"user size from a bin without limits", 7, kColourPapers, false, false, 8500, 11000, 0, false},
  };
  for (const Row& r : rows) {
    Printer p(testmachine::kColour);
    p.data.SetModelBit(mr::ModelBit::LargePapers, r.largePapers);
    p.SetBit(SettingsBit::PaperForced, r.forceA4);
    p.Dm()->dmDefaultSource = r.source;
    WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), r.printSize);
    WriteField(p.S(), CUSTOM_PAPER_FIELD(0, width), r.customWidth);
    WriteField(p.S(), CUSTOM_PAPER_FIELD(0, length), r.customHeight);
    WriteField(p.S(), CUSTOM_PAPER_FIELD(0, flags), r.customUnit);
    if (r.source == 7 && r.customWidth) {
      // The sample model's automatic bin feeds custom sizes; this row's bin has no limits.
      uint8_t* bin = p.data.Record(mr::kCatInputBin, 0).data();
      for (auto limit : {mr::InputBin::ExtentY, mr::InputBin::MinExtentY, mr::InputBin::ExtentX, mr::InputBin::MinExtentX})
        WriteField(bin, limit, uint16_t{0});
    }
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.IsPrintSizeFeedable(p.Dm()), r.feedable) << r.what;
  }
}

TEST_F(CheckerTest, FitOfTheDocumentSizeOntoATarget) {
  // M420DN: A4 is 210 x 297 mm, Letter 215.9 x 279.4 mm. The printable areas come from the
  // paper extras of the printer language (PDF on the sample printers) and paper code, here
  // edited into the first two extras.
  struct Row {
    const char* what;
    uint16_t document;
    uint16_t target;
    short orientation;
    bool physicalOnly;
    std::vector<uint8_t> cps;  // entry 0 of the user-defined sizes, none when empty
    int x, y;
  } rows[] = {
      {"A4 onto Letter, physical", kMonoA4, kMonoLetter, DMORIENT_PORTRAIT, true, {}, 102, 94},
      {"A4 onto Letter, landscape", kMonoA4, kMonoLetter, DMORIENT_LANDSCAPE, true, {}, 94, 102},
      {"A4 onto Letter, printable", kMonoA4, kMonoLetter, DMORIENT_PORTRAIT, false, {}, 80, 125},
      {"user size in inches", kMonoPapers, kMonoLetter, DMORIENT_PORTRAIT, false, CpsEntry(8500, 11000, 0), 100, 100},
      {"user size in millimetres", kMonoPapers, kMonoA4, DMORIENT_PORTRAIT, false, CpsEntry(4200, 2970, 2), 50, 100},
      {"user size in inches to the nearest 0.1 mm", kMonoPapers, kMonoA4, DMORIENT_PORTRAIT, false,
       CpsEntry(8270, 11690, 0), 99, 100},
      {"user size missing: 0 by 0 fits", kMonoPapers, kMonoA4, DMORIENT_PORTRAIT, false, {}, 100, 100},
  };
  for (const Row& r : rows) {
    Printer p(testmachine::kMono);
    const uint8_t pdl = ReadField(p.data.GetSetupData(), SetupField::PdlId);
    for (auto [item, code, w, h] : {std::tuple{uint16_t{0}, uint16_t{DMPAPER_A4}, uint16_t{2000}, uint16_t{2000}},
                                   std::tuple{uint16_t{1}, uint16_t{DMPAPER_LETTER}, uint16_t{1600}, uint16_t{2500}}}) {
      uint8_t* extra = p.data.Record(mr::kCatPaperExtra, item).data();
      WriteField(extra, mr::PaperExtra::Variant, uint16_t{pdl});
      WriteField(extra, mr::PaperExtra::PaperCode, code);
      WriteField(extra, mr::PaperExtra::PortraitWidth, w);
      WriteField(extra, mr::PaperExtra::PortraitLength, h);
    }
    if (!r.cps.empty()) {
      p.data.SetDword("JwCPSCount", 1);
      p.data.SetValue("JwCPSData", r.cps);
    }
    WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), r.document);
    p.Dm()->dmOrientation = r.orientation;
    CDMConstraint c(&p.data);
    int x = -1;
    int y = -1;
    EXPECT_EQ(c.ComputeFitPercent(p.Dm(), r.target, &x, &y, r.physicalOnly), std::min(r.x, r.y)) << r.what;
    EXPECT_EQ(x, r.x) << r.what;
    EXPECT_EQ(y, r.y) << r.what;
  }
}

TEST_F(CheckerTest, FitScaleIsStoredAsTwelveBitPercents) {
  Printer p(testmachine::kMono);
  WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), kMonoA4);
  WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), kMonoLetter);
  WriteField(p.S(), SETTINGS_FIELD(PrintSizeFlags), 0xFFFFFFFFu);
  p.data.Remove(mr::kCatPaperExtra);  // no printable areas: 0 by 0 fits at 100 percent
  CDMConstraint c(&p.data);
  EXPECT_EQ(c.ComputeFitScale(p.Dm()), 100);
  const uint32_t flags = ReadField(p.S(), SETTINGS_FIELD(PrintSizeFlags));
  EXPECT_EQ((flags >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask, 100u);
  EXPECT_EQ((flags >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask, 100u);
  EXPECT_TRUE(flags & SettingsBit::PrintSizeIsPaper);  // the other bits are kept
  EXPECT_EQ(c.ComputeFitScale(nullptr), 0);
}

TEST_F(CheckerTest, UserDefinedSizeEntries) {
  struct Row {
    const char* what;
    std::vector<uint8_t> count;  // empty: absent
    std::vector<uint8_t> data;
    int index;
    bool found;
    uint32_t width;
  } rows[] = {
      {"no count", {}, CpsEntry(1000, 2000, 0), 0, false, 0},
      {"count 0", {0, 0, 0, 0}, CpsEntry(1000, 2000, 0), 0, false, 0},
      {"count present, data absent", {1, 0, 0, 0}, {}, 0, false, 0},
      {"index past the count", {1, 0, 0, 0}, CpsEntry(1000, 2000, 0), 1, false, 0},
      {"entry 0", {1, 0, 0, 0}, CpsEntry(1000, 2000, 0), 0, true, 1000},
      {"an entry past the stored data is not read", {2, 0, 0, 0}, CpsEntry(1000, 2000, 0), 1, false, 0},
  };
  for (const Row& r : rows) {
    Printer p(testmachine::kMono);
    p.data.SetValue("JwCPSCount", r.count);
    p.data.SetValue("JwCPSData", r.data);
    CDMConstraint c(&p.data);
    custompaperlist::Extent entry;
    ASSERT_EQ(c.ReadCpsEntry(r.index, &entry), r.found) << r.what;
    if (r.found) {
      EXPECT_EQ(entry.width, r.width) << r.what;
    }
  }
}

// Under a Vietnamese user interface (here the setup data's language override) the entries are
// 80 bytes wide; the second entry's width lies at 80 + 64.
TEST_F(CheckerTest, UserDefinedSizesOfTheVietnameseInterfaceAreWide) {
  Printer p(testmachine::kMono);
  WriteField(p.data.GetSetupData(), SetupField::LanguageOverrideOn, uint8_t{1});
  WriteField(p.data.GetSetupData(), SetupField::LanguageOverride, uint32_t{0x042A});
  std::vector<uint8_t> data(2 * custompaperlist::kWideEntryBytes, 0);
  WriteField(data.data() + custompaperlist::kWideEntryBytes, custompaperlist::WideWidth, 1500u);
  WriteField(data.data() + custompaperlist::kWideEntryBytes, custompaperlist::WideLength, 2500u);
  WriteField(data.data() + custompaperlist::kWideEntryBytes, custompaperlist::WideUnit, custompaperlist::kUnitTenthMillimetre);
  p.data.SetDword("JwCPSCount", 2);
  p.data.SetValue("JwCPSData", data);
  CDMConstraint c(&p.data);
  custompaperlist::Extent entry;
  ASSERT_TRUE(c.ReadCpsEntry(1, &entry));
  EXPECT_EQ(entry.width, 1500u);
  EXPECT_EQ(entry.length, 2500u);
  EXPECT_FALSE(c.ReadCpsEntry(2, &entry));
}

TEST_F(CheckerTest, IdtPasswordIsTestedForPresence) {
  Printer p(testmachine::kMono);
  CDMConstraint c(&p.data);
  p.data.SetValue("IDTPassword", {});
  EXPECT_FALSE(c.HasIdtPassword());
  p.data.SetValue("IDTPassword", {0, 0});
  EXPECT_FALSE(c.HasIdtPassword());
  p.data.SetValue("IDTPassword", {'a', 0});
  EXPECT_TRUE(c.HasIdtPassword());
}
