// Model descriptions: settings of the model record go into the model item where the
// converter takes them from; what the converter would not carry is refused.
#include <gtest/gtest.h>

#include "ModelText.h"
#include "printerdata/UniversalModelLayout.h"

namespace {

modelgen::Bytes ModelItem(const std::string& settings) {
  const modelgen::Model model = modelgen::ParseModel("model T1\npdl 0\nset " + settings + "\n", "T1.txt");
  EXPECT_EQ(model.items.front().type, uitem::kTypeModel);
  return model.items.front().bytes;
}

TEST(ModelText, FlagsAKeepsTheBitsTheConverterCarries) {
  const modelgen::Bytes item = ModelItem("flagsA=0x0F000109");
  EXPECT_EQ(ReadField(item.data(), uitem::Model::FlagsA), 0x0F000109u);
}

// The converter keeps only the low four bits of FlagsA's top byte: a description asking for
// bits 28-31 would yield a model without them.
TEST(ModelText, RefusesFlagsABitsTheConverterDrops) {
  for (const char* settings : {"flagsA=0x10000000", "flagsA=0x80000109", "u8@193=0x10"})
    EXPECT_THROW(ModelItem(settings), modelgen::TextError) << settings;
}

TEST(ModelText, RefusesRecordBytesNotTakenFromTheItem) {
  for (const char* settings : {"u16@174=1", "u8@216=1", "u16@250=1", "u8@304=1", "u8@11=1"})
    EXPECT_THROW(ModelItem(settings), modelgen::TextError) << settings;
}

}  // namespace
