// Current paper sizes and page geometry on the sample monochrome A4 printer (600 dpi), with
// the DEVMODE, its driver settings record and the setup data supplied by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace Paper = modelrec::Paper;

// Feeds the geometry code from public members instead of a real print job: the overridden getters
// hand out pointers to them, so a test changes a field and the next call sees it. Results that the
// base class writes back into the DEVMODE or the settings record can be read from the same
// members.
class PaperPrinterData : public CPrinterData {
 public:
  PaperPrinterData() {
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmOrientation = 1;
    devmode.dmPaperSize = DMPAPER_A4;
    devmode.dmPrintQuality = 600;
    devmode.dmYResolution = 600;
    WriteField(&setup, SetupField::PdlId, 0);  // PCL XL
  }
  DEVMODEW* GetDevMode() override { return &devmode; }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  // Clearing hasSetup makes the setup data vanish for the base class, which is how the failure
  // paths are reached.
  SetupData* GetSetupData() override { return hasSetup ? &setup : nullptr; }
  uint16_t GetUILanguage() override { return language; }

  DEVMODEW devmode = {};
  DriverSettingsRecord settings = {};
  SetupData setup = {};
  bool hasSetup = true;
  uint16_t language = 0x407;  // German: A4 by default
};

// Binds one printer to the sample model and selects A4 in the settings, so each test starts from
// the same portrait page at 600 dpi and changes just what it is about.
class PaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    // Only a starting value: the loop replaces it with the index of the record whose paper code is
    // A4. FindCapability answers null past the last paper, which ends the loop.
    a4 = pd.FindPaperIndex(nullptr);
    for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(modelrec::kCatPaper, i); ++i)
      if (ReadField(p, Paper::Code) == DMPAPER_A4) a4 = i;
    // Two separate selections: GetCurrentPaperSize follows PrintSizeIndex, while
    // GetCurrentPageSize keeps PaperSizeIndex up to date and ComputeFitZoom reads it. Both start
    // at A4.
    WriteField(&pd.settings, SETTINGS_FIELD(PrintSizeIndex), a4);
    WriteField(&pd.settings, SETTINGS_FIELD(PaperSizeIndex), a4);
    WriteField(&pd.settings, SETTINGS_FIELD(ModelResolutionCode), 1);  // 600 dpi
    // Indexes from this count upwards stand for custom sizes: papers + 0 is the first custom
    // entry, papers + 4 the fifth.
    papers = pd.CountCapabilities(modelrec::kCatPaper);
  }
  std::pair<int32_t, int32_t> Physical(int32_t o = 0) {
    // The -1 presets make an output that was never written show up in the comparison.
    int32_t out[2] = {-1, -1};
    EXPECT_TRUE(pd.GetPhysicalPaperSize(out, o));
    return {out[0], out[1]};
  }
  std::pair<int32_t, int32_t> Offset() {
    int32_t out[2] = {-1, -1};
    EXPECT_TRUE(pd.GetPrintableOffset(out, 0));
    return {out[0], out[1]};
  }
  PaperPrinterData pd;
  uint16_t a4 = 0;
  int papers = 0;
};

using Dots = std::pair<int32_t, int32_t>;

TEST_F(PaperTest, A4InBothOrientations) {
  ModelCapabilityRecord* paper = pd.GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(ReadField(paper, Paper::Width), 2100);
  EXPECT_EQ(std::memcmp(FieldBytes(&pd.settings, SETTINGS_FIELD(PaperMetrics)), FieldBytes(paper, Paper::Geometry),
                        sizeof(DriverSettingsFields::PaperMetrics)), 0)
      << "the geometry is copied into the settings record";
  // Paper sizes are in 0.1 mm and 254 of these make an inch: 2100 * 600 / 254 = 4960.6 and 2970 *
  // 600 / 254 = 7015.7, both rounded to the nearest dot.
  EXPECT_EQ(Physical(), Dots(4961, 7016));
  EXPECT_EQ(pd.GetOrientation(0), 1);
  pd.devmode.dmOrientation = 2;
  EXPECT_EQ(Physical(), Dots(7016, 4961));
  EXPECT_EQ(pd.GetOrientation(0), 2);

  int32_t printable[2];
  ASSERT_TRUE(pd.GetPrintableSize(printable, 0));
  EXPECT_EQ(printable[0], ReadField(paper, Paper::LandscapeWidth)) << "landscape words at the base resolution";
  // The model's words stay at 600 dpi, so a lower print resolution scales them: half the dots at
  // 300.
  pd.devmode.dmPrintQuality = pd.devmode.dmYResolution = 300;
  ASSERT_TRUE(pd.GetPrintableSize(printable, 0));
  EXPECT_EQ(printable[0], MulDiv(ReadField(paper, Paper::LandscapeWidth), 300, 600));
}

// A PCL printer prints nothing outside the PCL5 logical page, which is inset from the sides of
// A4's width by 71 dots of 300 per inch in portrait and from the ends of its length by 59 in
// landscape: the printable area reported there (margin and extent, at every resolution) stays
// inside it, and reaches its far edge within a few dots. Under either PCL id (2 has the model's
// own PCL5e margins, 1 the paper's).
TEST_F(PaperTest, APclPrintableAreaIsInsideTheLogicalPage) {
  WriteField(&pd.setup, SetupField::PdlId, PdlLanguage::Pcl5e);
  // Both orientations are crossed with three resolutions because the margin and the extent are
  // scaled separately, and their rounding must not push the sum over the edge.
  for (const int16_t orientation : {1, 2})
    for (const int16_t dpi : {300, 600, 1200}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", " << dpi << " dpi");
      pd.devmode.dmOrientation = orientation;
      pd.devmode.dmPrintQuality = pd.devmode.dmYResolution = dpi;
      int32_t size[2], offset[2];
      ASSERT_TRUE(pd.GetPrintableSize(size, 0));
      ASSERT_TRUE(pd.GetPrintableOffset(offset, 0));
      // Worked for portrait at 600 dpi: across = 4961 and inset = 71 * 600 / 300 = 142, so the
      // right edge has to lie between 4811 and 4819 dots.
      const int32_t across = MulDiv(orientation == 1 ? 2100 : 2970, dpi, 254);
      const int32_t inset = (orientation == 1 ? 71 : 59) * dpi / 300;
      EXPECT_GE(offset[0], inset) << "the left edge";
      EXPECT_LE(offset[0] + size[0], across - inset) << "the right edge";
      // The lower bound matters as much as the upper one: without it, an area cut far too narrow
      // would pass. The tolerance is 4 dots at 300 dpi and grows with the resolution, to 16 at
      // 1200.
      EXPECT_GE(offset[0] + size[0], across - inset - 4 * dpi / 300) << "the right edge, cut no further";
    }
}

TEST_F(PaperTest, APclPrintableAreaOfThePapersOwnMarginsIsInsideTheLogicalPage) {
  WriteField(&pd.setup, SetupField::PdlId, PdlLanguage::Pcl);
  int32_t size[2], offset[2];
  ASSERT_TRUE(pd.GetPrintableSize(size, 0));
  ASSERT_TRUE(pd.GetPrintableOffset(offset, 0));
  // 142 is the portrait inset of 71 dots at 300 dpi, expressed at 600 dpi. The right edge may
  // therefore reach 4961 - 142 = 4819.
  EXPECT_GE(offset[0], 142);
  EXPECT_LE(offset[0] + size[0], MulDiv(2100, 600, 254) - 142);
  // Only the sides are narrowed in portrait. The paper's top margin of 42, which is 4.2 mm, comes
  // through as 99 dots.
  EXPECT_EQ(offset[1], MulDiv(42, 600, 254)) << "the top margin as the paper has it: the logical page spans the length";
}

TEST_F(PaperTest, OrientationOverrideAndTurnedFeed) {
  // The argument 2 asks for landscape, but with one page per sheet it is ignored and the DEVMODE's
  // portrait holds.
  EXPECT_EQ(Physical(2), Dots(4961, 7016)) << "an override needs several pages per sheet";
  WriteField(&pd.settings, SETTINGS_FIELD(NupPages), 2);
  EXPECT_EQ(Physical(2), Dots(7016, 4961));
  EXPECT_EQ(pd.GetOrientation(2), 2);
  // Back to one page per sheet, so that the turn seen below can come only from the flag and not
  // from the override.
  WriteField(&pd.settings, SETTINGS_FIELD(NupPages), 1);
  WriteField(&pd.settings, SETTINGS_FIELD(NupFlags), 0x8);
  EXPECT_EQ(pd.GetOrientation(0), 2) << "a turned feed reports portrait pages as landscape";
  EXPECT_EQ(Physical(), Dots(7016, 4961));
}

TEST_F(PaperTest, CustomSizes) {
  pd.devmode.dmPaperSize = DMPAPER_USER;
  pd.devmode.dmPaperWidth = 1500;
  pd.devmode.dmPaperLength = 2500;
  // Landscape is set on purpose: it has no effect on a user size until the PDL id changes further
  // down.
  pd.devmode.dmOrientation = 2;
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(ReadField(custom, Paper::Width), 1500);
  // In numbers: 1500 * 600 / 254 rounds to 3543 dots, less 200 gives 3343.
  EXPECT_EQ(ReadField(custom, Paper::PortraitWidth), MulDiv(600, 1500, 254) - 200) << "variant 0: allowance 200";
  EXPECT_EQ(ReadField(custom, Paper::PortraitLeft), 42);
  // Compares pointers: an unchanged size must give back the same record, so a caller's earlier
  // pointer still refers to the current paper.
  EXPECT_EQ(pd.GetCurrentPaperSize(), custom) << "the same size is not built again";
  EXPECT_EQ(Physical(), Dots(MulDiv(1500, 600, 254), MulDiv(2500, 600, 254))) << "a user size stays unswapped";
  WriteField(&pd.setup, SetupField::PdlId, 3);  // ZPDL swaps it
  EXPECT_EQ(Physical(), Dots(MulDiv(2500, 600, 254), MulDiv(1500, 600, 254)));
  // The margins are in 0.1 mm like the paper: 42 * 600 / 254 = 99.2, rounded to 99.
  EXPECT_EQ(Offset(), Dots(99, 99)) << "the custom record's margins of 42";
}

TEST_F(PaperTest, CustomRecordOfVariantThreeAndTinySizes) {
  WriteField(&pd.setup, SetupField::PdlId, 3);
  pd.devmode.dmPaperSize = DMPAPER_USER;
  pd.devmode.dmPaperWidth = 2100;
  pd.devmode.dmPaperLength = 2970;
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  // One dot less than the rule of variant 0 would give for this width (4961 - 200 = 4761), so the
  // value tells the two variants apart.
  EXPECT_EQ(ReadField(custom, Paper::PortraitWidth), 4760);
  EXPECT_EQ(ReadField(custom, Paper::PortraitTop), 42);
  // The width is only about 24 dots at 600 dpi, so subtracting the allowance goes below zero and
  // the result has to be held at 0. Changing the width also makes the next call build the record
  // anew.
  pd.devmode.dmPaperWidth = 10;  // 1 mm: less than the allowance
  custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(ReadField(custom, Paper::PortraitWidth), 0) << "no printable width, not a wrapped one";
}

TEST_F(PaperTest, DefaultSizeWhenTheUserSizeIsMissing) {
  pd.devmode.dmPaperSize = DMPAPER_USER;
  // A zero width counts as no user size at all. The default is then written back into the DEVMODE,
  // not just used for this one answer.
  pd.devmode.dmPaperWidth = 0;
  ASSERT_NE(pd.GetCurrentPaperSize(), nullptr);
  EXPECT_EQ(pd.devmode.dmPaperWidth, 2100) << "A4 for a German user interface";
  EXPECT_EQ(pd.devmode.dmPaperLength, 2970);
  // This object never had Initialize called on it, so there are no paper records to build from and
  // the answer is null despite a usable language.
  PaperPrinterData us;
  us.language = 0x409;
  uint16_t w = 0, l = 0;
  (void)w, (void)l;
  us.devmode.dmPaperSize = DMPAPER_USER;
  EXPECT_EQ(us.GetCurrentPaperSize(), nullptr) << "no model bound";
}

TEST_F(PaperTest, PageSizeByPaperCodeAndCustomCodes) {
  // The page is looked up by the paper code in the DEVMODE, and the matching index is stored in
  // the settings as a side effect, as the custom code below shows.
  ModelCapabilityRecord* page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ReadField(page, Paper::Code), DMPAPER_A4);
  pd.devmode.dmPaperSize = DMPAPER_LETTER;
  page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ReadField(page, Paper::Code), DMPAPER_LETTER);

  pd.devmode.dmPaperSize = 300;  // the custom size of index 4, with a size of its own
  pd.devmode.dmPaperWidth = 1200;
  pd.devmode.dmPaperLength = 1800;
  page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ReadField(&pd.settings, SETTINGS_FIELD(PaperSizeIndex)), papers + 4);
  EXPECT_EQ(ReadField(page, Paper::Width), 1200);

  // The fallback also replaces the code in the DEVMODE, so later calls see an ordinary A4 page. A4
  // is the default here because the fixture's language is German.
  pd.devmode.dmPaperSize = 320;  // a custom code without a size becomes the default paper
  pd.devmode.dmPaperWidth = 0;
  pd.devmode.dmPaperLength = 0;
  ASSERT_NE(pd.GetCurrentPageSize(), nullptr);
  EXPECT_EQ(pd.devmode.dmPaperSize, DMPAPER_A4);
}

TEST_F(PaperTest, CustomSizesFromThePrintersTable) {
  // Three entries of 48 bytes: 150 x 250 mm in 0.1 mm (unit 2), 5 x 7 inch in 0.001 inch
  // (unit 0), and 120 x 180 mm under a unit code of 1, which is tenths of a millimetre too:
  // every unit other than 0 is.
  namespace list = custompaperlist;
  BYTE table[3 * list::kEntrySize] = {};
  WriteField(table, list::Width, 1500);
  WriteField(table, list::Length, 2500);
  WriteField(table, list::Unit, list::kUnitTenthMillimetre);
  WriteField(table + list::kEntrySize, list::Width, 5000);
  WriteField(table + list::kEntrySize, list::Length, 7000);
  WriteField(table + list::kEntrySize, list::Unit, list::kUnitThousandthInch);
  WriteField(table + 2 * list::kEntrySize, list::Width, 1200);
  WriteField(table + 2 * list::kEntrySize, list::Length, 1800);
  WriteField(table + 2 * list::kEntrySize, list::Unit, 1u);
  const int32_t count = 3;
  // The table is stored as two values, the number of entries and their raw bytes, and the two have
  // to agree.
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, table, sizeof table));
  struct Case {
    uint16_t entry;
    uint16_t width, length;  // 0.1 mm
    // Inch sizes are converted to 0.1 mm: 5000 thousandths are 5 * 254 = 1270 and 7000 are 7 * 254
    // = 1778. The other two units pass through unchanged.
    const char* name;
  } cases[] = {{0, 1500, 2500, "unit 2"}, {1, 1270, 1778, "5 x 7 inch"}, {2, 1200, 1800, "unit 1"}};
  for (const Case& c : cases) {
    WriteField(&pd.settings, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(papers + c.entry));
    ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
    ASSERT_NE(custom, nullptr) << c.name;
    EXPECT_EQ(ReadField(custom, Paper::Width), c.width) << c.name;
    EXPECT_EQ(ReadField(custom, Paper::Length), c.length) << c.name;
  }
  // Only the entries 0 to 2 exist, so this selects none and the language's default, A4, takes its
  // place.
  WriteField(&pd.settings, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(papers + 5));
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(ReadField(custom, Paper::Width), 2100) << "past the table: the default size";
}

// The Vietnamese user interface keeps its list in 80-byte entries, and so does a Vietnamese
// language override of the setup data: the current paper and the fit zoom read them so; the
// same bytes under another language are not read as 80-byte entries.
TEST_F(PaperTest, CustomSizesOfTheVietnameseInterfaceAreWide) {
  namespace list = custompaperlist;
  BYTE table[2 * list::kWideEntryBytes] = {};
  WriteField(table, list::WideWidth, 1500);
  WriteField(table, list::WideLength, 2500);
  WriteField(table, list::WideUnit, list::kUnitTenthMillimetre);
  WriteField(table + list::kWideEntryBytes, list::WideWidth, 5000);
  WriteField(table + list::kWideEntryBytes, list::WideLength, 7000);
  WriteField(table + list::kWideEntryBytes, list::WideUnit, list::kUnitThousandthInch);
  const int32_t count = 2;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, table, sizeof table));
  // An override that is switched on wins over the user interface language in both directions. The
  // last case proves this for a Vietnamese interface, which then loses the wide form.
  struct Case {
    const char* what;
    uint16_t language;
    bool overrideOn;
    uint16_t overrideLanguage;
    bool wide;
  } cases[] = {
      {"Vietnamese", 0x042A, false, 0, true},
      {"German with a Vietnamese override", 0x0407, true, 0x042A, true},
      {"Vietnamese with a German override", 0x042A, true, 0x0407, false},
  };
  for (const Case& c : cases) {
    pd.language = c.language;
    // Both override fields are written in every round, so nothing carries over from the case
    // before.
    WriteField(&pd.setup, SetupField::LanguageOverrideOn, uint8_t{c.overrideOn});
    WriteField(&pd.setup, SetupField::LanguageOverride, uint32_t{c.overrideLanguage});
    // The second entry is the telling one: it starts at byte 80 in the wide form but at byte 48 in
    // the narrow one, inside the first wide entry, so a wrong entry size cannot give 1270.
    WriteField(&pd.settings, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(papers + 1));
    ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
    ASSERT_NE(custom, nullptr) << c.what;
    if (c.wide) {
      EXPECT_EQ(ReadField(custom, Paper::Width), 1270) << c.what << ": 5 x 7 inch";
      EXPECT_EQ(ReadField(custom, Paper::Length), 1778) << c.what;
    } else {
      EXPECT_NE(ReadField(custom, Paper::Width), 1270) << c.what << ": not read as the wide form";
    }
    // The fit of the first entry (150 x 250 mm) onto A4 (210 x 297 mm less the margins).
    WriteField(&pd.settings, SETTINGS_FIELD(PaperSizeIndex), static_cast<uint16_t>(papers));
    int horizontal = 0, vertical = 0;
    // Fits the page chosen by PaperSizeIndex, here the first custom entry, onto the paper passed
    // in. The percentages are cut, not rounded: 210000 / 1500 = 140 and 297000 / 2500 = 118.
    pd.ComputeFitZoom(a4, &horizontal, &vertical, true);
    if (c.wide) {
      EXPECT_EQ(horizontal, 2100 * 100 / 1500) << c.what;
      EXPECT_EQ(vertical, 2970 * 100 / 2500) << c.what;
    }
    // Selects A4 as the page again, so the next case starts from the fixture's settings.
    WriteField(&pd.settings, SETTINGS_FIELD(PaperSizeIndex), a4);
  }
}

TEST_F(PaperTest, MissingInputsAnswerNothing) {
  pd.hasSetup = false;
  // The value 5 is neither a computed size nor zero, so the checks below can tell whether the call
  // wrote to the output.
  int32_t out[2] = {5, 5};
  EXPECT_FALSE(pd.GetPhysicalPaperSize(out, 0)) << "no setup data";
  EXPECT_EQ(out[0], 4961) << "the output keeps what was computed";
  EXPECT_FALSE(pd.GetPrintableSize(nullptr, 0));
  pd.devmode.dmPaperSize = 300;
  pd.devmode.dmPaperWidth = pd.devmode.dmPaperLength = 0;
  // Unlike the physical size above, this failing call leaves zero in the output. Callers must go
  // by the return value, since the output alone does not show a failure.
  EXPECT_FALSE(pd.GetPrintableOffset(out, 0)) << "a custom paper without setup data";
  EXPECT_EQ(out[0], 0);
}

// Paper extras are matched by their whole 16-bit variant: a variant whose high byte is set is
// another PDL's, not the current one's.
TEST(PaperExtras, MatchTheWholeVariant) {
  using namespace modelrec;
  // Each replacement word gets the same margin, so any geometry field read later reveals which
  // extra was applied.
  auto extra = [](uint16_t item, uint16_t variant, uint16_t margin) {
    modelfix::Rec r(kCatPaperExtra, item, 32);
    r.set(PaperExtra::Variant, variant).set(PaperExtra::PaperCode, DMPAPER_A4);
    for (size_t i = 0; i < PaperExtra::kReplacementWords; ++i) r.set(FieldElement(PaperExtra::Replacement, i), margin);
    return r;
  };
  PaperPrinterData pd;
  // The extra of variant 0x0100 comes first in the chain. Its low byte is 0, so a comparison of
  // the low byte alone would stop there and give 77 instead of 55.
  std::vector<BYTE> file = modelfix::File(modelfix::Chain(
      {modelfix::Model({0}).set(Model::DpiX, 600).set(Model::DpiY, 600),
       modelfix::Paper(0, 1, DMPAPER_A4, 2100, 2970), extra(0, 0x0100, 77), extra(1, 0, 55)}));
  ASSERT_TRUE(pd.LoadModelImage(file.data(), static_cast<uint32_t>(file.size())));
  WriteField(&pd.setup, SetupField::PdlId, 0);
  WriteField(&pd.settings, SETTINGS_FIELD(PrintSizeIndex), 0);
  ModelCapabilityRecord* paper = pd.GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(ReadField(paper, Paper::PortraitLeft), 55) << "the extra of variant 0, not of variant 0x100";
  EXPECT_EQ(ReadField(paper, Paper::LandscapeLength), 55);
}

}  // namespace
