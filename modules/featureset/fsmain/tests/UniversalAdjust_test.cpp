// The universal driver's adjustment of a converted settings record on the sample monochrome
// printer: the universal paper code chooses the print size, here and in the printer's default.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DriverSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "TestMachine.h"

namespace {

// A printer data whose default DEVMODE holds a settings record the test can read.
class DefaultsPrinterData : public CPrinterData {
 public:
  DefaultsPrinterData() : defaults(sizeof(DEVMODEW) + sizeof(DriverSettingsFields), 0) {
    auto* dm = reinterpret_cast<DEVMODEW*>(defaults.data());
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = sizeof(DriverSettingsFields);
    BYTE* r = defaults.data() + sizeof(DEVMODEW);
    SetFieldAt<uint32_t>(r, 0, kDevmodeRecordTag);
    SetFieldAt<uint16_t>(r, 4, 1);
    SetFieldAt<uint16_t>(r, 8, 324);
    SetFieldAt<uint32_t>(r, 12, sizeof(DriverSettingsFields));
  }
  DEVMODEW* GetPrinterDefaultDevMode() override { return reinterpret_cast<DEVMODEW*>(defaults.data()); }
  uint16_t GetUILanguage() override { return language; }
  DriverSettingsFields* Default() { return reinterpret_cast<DriverSettingsFields*>(defaults.data() + sizeof(DEVMODEW)); }
  std::vector<BYTE> defaults;
  uint16_t language = 1033;
};

TEST(UniversalAdjust, PaperCodeChoosesThePrintSize) {
  std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  DefaultsPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
  int papers = pd.CountCapabilities(3);
  uint16_t a4 = 0;
  for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(3, i); ++i)
    if (FieldAt<uint16_t>(p, 16) == 9) a4 = i;

  DriverSettingsFields r = {};
  r.UniversalPaperCode = 999;
  r.MediaTypeIndex = 3;
  r.PrintSizeFlags = 0x80000000u;
  r.ColorFlags = (1u << 4) | (1u << 12);
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.UniversalPaperCode, 380) << "English user interface";
  EXPECT_EQ(pd.Default()->UniversalPaperCode, 380);
  EXPECT_EQ(r.PrintSizeIndex, 0) << "no paper record has code 380";
  EXPECT_EQ(pd.Default()->MediaTypeIndex, 3) << "the default follows";
  EXPECT_EQ(r.ColorFlags, 0) << "a monochrome model";

  r.UniversalPaperCode = 9;  // a code below 21 names a custom size
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.PrintSizeIndex, papers + 9);
  EXPECT_EQ(r.PaperSizeIndex, papers + 9) << "bit 31: the document paper too";

  r.UniversalPaperCode = 70;  // A6 by its paper code
  uint16_t a6 = 0;
  for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(3, i); ++i)
    if (FieldAt<uint16_t>(p, 16) == 70) a6 = i;
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.PrintSizeIndex, a6);
  EXPECT_NE(a6, a4);
}

}  // namespace
