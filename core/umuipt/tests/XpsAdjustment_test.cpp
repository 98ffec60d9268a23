// MxdcGetPDEVAdjustment on the sample printer "Office" (M420DN): the imageable area in
// micrometres from the paper record, the paper extras of the printer language or the custom
// size, and the resolution of the settings record; properties it does not know stay as they
// were, and nothing is written past a buffer the converter gives.
#include "XpsAdjustment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "EntryMachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

using Area = std::array<int32_t, 4>;

TEST(ScaleRounded, RoundsHalfAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  for (const Case& c : {Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{7, 3, 0, 0}, Case{4, 1, 2, 2}, Case{7, 1, 4, 2},
                        Case{-7, 1, 4, -2}, Case{476000, 254, 600, 201507}})
    EXPECT_EQ(ScaleRounded(c.a, c.b, c.c), c.expected) << c.a << " x " << c.b << " / " << c.c;
}

class XpsAdjustmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make({.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll"}});
    entrymachine::AddModelPrinter(dir, "Office");
    devmode = entrymachine::DevModeWithSettings(u"Office");
    ASSERT_EQ(devmode.size(), 9436u);
    std::u16string name = u"Office";
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    ASSERT_TRUE(data.Initialize(printer, u"Office", kEnvironmentX64, true, true, nullptr));
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }

  DEVMODEW* Dm() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
  DriverSettingsRecord* Settings() { return data.GetDriverSettingsIn(Dm()); }

  void SetPdl(uint8_t pdl) {
    SetupData* setup = data.GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::PdlId, pdl);
    ASSERT_TRUE(data.SaveSetupData());
  }

  // One "MxdcImageableArea" property with a 16-byte buffer; answers the area written.
  HRESULT AskArea(Area* area, DWORD size = 0) {
    std::u16string name = u"MxdcImageableArea";
    PrintNamedProperty property = {};
    property.propertyName = name.data();
    property.propertyValue.value.propertyBlob.cbBuf = sizeof(Area);
    property.propertyValue.value.propertyBlob.pBuf = area->data();
    PrintPropertiesCollection collection = {1, &property};
    const HRESULT result = MxdcGetPDEVAdjustment(printer, size ? size : static_cast<DWORD>(devmode.size()), Dm(), 0,
                                                 nullptr, 1, &collection);
    if (SUCCEEDED(result)) {
      EXPECT_EQ(property.propertyValue.ePropertyType, kPropertyTypeBuffer);
      EXPECT_EQ(property.propertyValue.value.propertyBlob.cbBuf, 16u);
    }
    return result;
  }

  std::string dir;
  std::vector<BYTE> devmode;
  HANDLE printer = nullptr;
  CPrinterData data;
};

// The A4 paper record gives the area unless the printer language has paper extras for A4:
// then their offsets and printable extent (dots at the model's 600 dpi) give it.
TEST_F(XpsAdjustmentTest, ThePapersAreaFromTheModel) {
  ModelCapabilityRecord* a4 = data.FindCapability(modelrec::kCatPaper, 3);
  ASSERT_NE(a4, nullptr);
  ASSERT_EQ(ReadField(a4, modelrec::Paper::Code), DMPAPER_A4);
  WriteField(Settings(), SETTINGS_FIELD(PaperSizeIndex), 3);
  Dm()->dmPaperSize = DMPAPER_A4;

  SetPdl(11);  // no extras for "none"
  const int32_t left = ReadField(a4, modelrec::Paper::PortraitLeft), top = ReadField(a4, modelrec::Paper::PortraitTop);
  Area area = {};
  ASSERT_EQ(AskArea(&area), S_OK);
  EXPECT_EQ(area, (Area{left * 100, top * 100, (2100 - left) * 100, (2970 - top) * 100}));

  SetPdl(2);  // PCL5e: 5 mm margins, the printable extent 236 dots short of the sheet
  ModelCapabilityRecord* extra = nullptr;
  for (int i = 0; i < data.CountCapabilities(modelrec::kCatPaperExtra) && !extra; ++i) {
    ModelCapabilityRecord* record = data.FindCapability(modelrec::kCatPaperExtra, static_cast<uint16_t>(i));
    if (ReadField(record, modelrec::PaperExtra::Variant) == 2 && ReadField(record, modelrec::PaperExtra::PaperCode) == 9)
      extra = record;
  }
  ASSERT_NE(extra, nullptr);
  const int32_t width = ReadField(extra, modelrec::PaperExtra::PortraitWidth);
  const int32_t length = ReadField(extra, modelrec::PaperExtra::PortraitLength);
  ASSERT_EQ(ReadField(extra, modelrec::PaperExtra::PortraitLeft), 50);
  ASSERT_NEAR(width, 2100 * 600 / 254 - 236, 1);
  ASSERT_EQ(AskArea(&area), S_OK);
  const auto micrometres = [](int32_t dots) { return (dots * 25400 + 300) / 600; };
  EXPECT_EQ(area, (Area{5000, 5000, 5000 + micrometres(width), 5000 + micrometres(length)}));
}

// Custom paper keeps 4.2 mm on every side: from the DEVMODE's own size, else from the
// settings record's custom size in its unit.
TEST_F(XpsAdjustmentTest, CustomPapers) {
  Dm()->dmPaperSize = DMPAPER_USER;
  Dm()->dmPaperWidth = 2000;
  Dm()->dmPaperLength = 3000;
  Area area = {};
  ASSERT_EQ(AskArea(&area), S_OK);
  EXPECT_EQ(area, (Area{4200, 4200, 195800, 295800}));

  Dm()->dmPaperWidth = 0;
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, width), 8500u);
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, length), 11000u);
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, flags), 0u);
  ASSERT_EQ(AskArea(&area), S_OK);
  EXPECT_EQ(area, (Area{4200, 4200, 211700, 275200})) << "thousandths of an inch";

  Dm()->dmPaperSize = DMPAPER_A4;
  WriteField(Settings(), SETTINGS_FIELD(PaperSizeIndex), 40);  // past the model's papers
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, width), 1500u);
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, length), 2500u);
  WriteField(Settings(), CUSTOM_PAPER_FIELD(0, flags), 0x12u);
  ASSERT_EQ(AskArea(&area), S_OK);
  EXPECT_EQ(area, (Area{4200, 4200, 145800, 245800})) << "tenths of a millimetre (low four bits 2)";
}

// Names match exactly; the resolution comes from the settings record; other properties and
// a buffer too small for the area are left as they were.
TEST_F(XpsAdjustmentTest, PropertiesByExactName) {
  WriteField(Settings(), SETTINGS_FIELD(ResolutionX), 1200u);
  std::u16string dpi = u"MxdcDotsPerInch", upper = u"MXDCIMAGEABLEAREA", empty = u"", area = u"MxdcImageableArea";
  std::array<BYTE, 12> small;
  small.fill(0xA5);
  PrintNamedProperty properties[5] = {};
  properties[0].propertyName = dpi.data();
  properties[1].propertyName = upper.data();
  properties[1].propertyValue.ePropertyType = kPropertyTypeString;
  properties[2].propertyName = empty.data();
  properties[3].propertyName = nullptr;
  properties[4].propertyName = area.data();
  properties[4].propertyValue.value.propertyBlob = {static_cast<DWORD>(small.size()), small.data()};
  PrintPropertiesCollection collection = {5, properties};
  ASSERT_EQ(MxdcGetPDEVAdjustment(printer, static_cast<DWORD>(devmode.size()), Dm(), 0, nullptr, 1, &collection), S_OK);
  EXPECT_EQ(properties[0].propertyValue.ePropertyType, kPropertyTypeInt32);
  EXPECT_EQ(properties[0].propertyValue.value.propertyInt32, 1200);
  EXPECT_EQ(properties[1].propertyValue.ePropertyType, kPropertyTypeString) << "case matters";
  EXPECT_EQ(properties[2].propertyValue.ePropertyType, 0);
  EXPECT_EQ(properties[3].propertyValue.ePropertyType, 0);
  EXPECT_EQ(properties[4].propertyValue.value.propertyBlob.cbBuf, 12u) << "too small: left alone";
  for (BYTE b : small) EXPECT_EQ(b, 0xA5);

  properties[4].propertyValue.value.propertyBlob = {0, nullptr};
  ASSERT_EQ(MxdcGetPDEVAdjustment(printer, static_cast<DWORD>(devmode.size()), Dm(), 0, nullptr, 1, &collection), S_OK);
  EXPECT_EQ(properties[4].propertyValue.ePropertyType, kPropertyTypeBuffer);
  EXPECT_EQ(properties[4].propertyValue.value.propertyBlob.cbBuf, 16u) << "without a buffer: the size it needs";
}

TEST_F(XpsAdjustmentTest, Failures) {
  PrintPropertiesCollection none = {0, nullptr};
  const DWORD size = static_cast<DWORD>(devmode.size());
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, size, Dm(), 0, nullptr, 0, &none), E_FAIL) << "nothing requested";
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, size, Dm(), 0, nullptr, 1, nullptr), E_FAIL) << "no collection";
  EXPECT_EQ(MxdcGetPDEVAdjustment(nullptr, size, Dm(), 0, nullptr, 1, &none), E_FAIL) << "no printer";
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, size, nullptr, 0, nullptr, 1, &none), E_FAIL) << "no DEVMODE";
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, size, Dm(), 0, nullptr, 1, &none), S_OK);
  // The settings record lies in the private part: a caller's size that ends before it hides it.
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, Dm()->dmSize + static_cast<DWORD>(sizeof(DevmodePrivateRecord)), Dm(), 0, nullptr, 1, &none), E_FAIL);
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, 10, Dm(), 0, nullptr, 1, &none), E_FAIL);
  Dm()->dmDriverExtra = 0;
  EXPECT_EQ(MxdcGetPDEVAdjustment(printer, size, Dm(), 0, nullptr, 1, &none), E_FAIL) << "public part only";
}

}  // namespace
