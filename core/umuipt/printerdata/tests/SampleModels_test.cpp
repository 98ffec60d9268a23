// The sample printers as the driver sees them: a printer bound to each generated model file
// answers its records through the printer data.
#include <gtest/gtest.h>

#include <string>

#include "printerdata/PrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "testmachine.h"

namespace {

struct Expected {
  const char* model;
  int papers, media, inbins, outbins, resolutions;
  uint32_t colour;
};

class SampleModelTest : public ::testing::TestWithParam<Expected> {};

// Counts of the records of each category, and the values of the records a print job reads.
TEST_P(SampleModelTest, AnswersItsRecords) {
  const Expected& e = GetParam();
  std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, e.model, std::string(ZO_MODELS_DIR) + "/" + e.model + ".MDX");
  CPrinterData pd;
  std::u16string name(e.model, e.model + std::char_traits<char>::length(e.model));
  ASSERT_TRUE(pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetModelInfo(), nullptr);
  EXPECT_EQ(pd.CountCapabilities(modelrec::kCatPaper), e.papers);
  EXPECT_EQ(pd.CountCapabilities(modelrec::kCatMediaType), e.media);
  EXPECT_EQ(pd.CountCapabilities(modelrec::kCatInputBin), e.inbins);
  EXPECT_EQ(pd.CountCapabilities(modelrec::kCatOutputBin), e.outbins);
  EXPECT_EQ(pd.CountCapabilities(modelrec::kCatResolution), e.resolutions);
  EXPECT_EQ(ReadField(pd.GetModelInfo(), modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice, e.colour) << "colour flag of the model";
  EXPECT_NE(pd.GetMemorySizes(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleModelTest,
                         ::testing::Values(Expected{"M420DN", 11, 7, 4, 2, 3, 0},
                                           Expected{"C750MF", 13, 10, 6, 7, 2, 1}),
                         [](const auto& info) { return std::string(info.param.model); });

TEST(SampleModelMono, ValuesOfItsRecords) {
  std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
  // Resolutions 300, 600, 1200 dpi in item order.
  const uint16_t dpi[] = {300, 600, 1200};
  for (uint16_t i = 0; i < 3; ++i) {
    ModelCapabilityRecord* r = pd.FindCapability(modelrec::kCatResolution, i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReadField(r, modelrec::Resolution::DpiX), dpi[i]);
    EXPECT_EQ(ReadField(r, modelrec::Resolution::DpiY), dpi[i]);
  }
  // Media values in item order.
  const uint16_t media[] = {257, 258, 259, 260, 261, 2, 262};
  for (uint16_t i = 0; i < 7; ++i)
    EXPECT_EQ(ReadField(pd.FindCapability(modelrec::kCatMediaType, i), modelrec::MediaType::Value), media[i]);
  EXPECT_EQ(ReadField(pd.FindMediaTypeByValue(259), modelrec::Head::Item), 2) << "Thick is item 2";
  // Tray numbers PCL XL and PCL5e send for the input bins.
  struct Tray {
    uint16_t pdl;
    int32_t bin;
    uint32_t number;
  };
  const Tray trays[] = {{0, 7, 1}, {0, 4, 2}, {0, 257, 4}, {0, 258, 5}, {2, 7, 7}, {2, 257, 1}, {3, 4, 3}};
  for (const Tray& t : trays) {
    uint32_t number = 0;
    char text[64] = {};
    EXPECT_EQ(pd.FindPdlCommand(t.pdl, 1, t.bin, &number, text), 1) << t.pdl << "/" << t.bin;
    EXPECT_EQ(number, t.number) << t.pdl << "/" << t.bin;
  }
  uint32_t number = 0;
  EXPECT_EQ(pd.FindPdlCommand(0, 1, 999, &number, nullptr), 0) << "no such bin";
}

}  // namespace
