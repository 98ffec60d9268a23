// The built module as the print job meets it: GetClass, then the operations by slot.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

#include "umcore/ApiRenderFilter.h"

namespace {

using GetClassFn = void* (*)(const char*, unsigned);

class RenderFilterModule : public testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(ZO_STANDIN_DIR "/VZRFQX64.dll", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    getClass_ = reinterpret_cast<GetClassFn>(dlsym(module_, "GetClass"));
    ASSERT_NE(getClass_, nullptr);
  }
  void TearDown() override {
    if (module_) dlclose(module_);
  }
  std::unique_ptr<CApiRenderFilter> Make() {
    return std::unique_ptr<CApiRenderFilter>(static_cast<CApiRenderFilter*>(getClass_("CRndrF", 14)));
  }

  void* module_ = nullptr;
  GetClassFn getClass_ = nullptr;
};

TEST_F(RenderFilterModule, AnswersOnlyItsClassAndHostVersion) {
  EXPECT_EQ(getClass_("CPdlPclXL", 14), nullptr);
  EXPECT_EQ(getClass_("CRndrF", 13), nullptr);
  EXPECT_EQ(getClass_(nullptr, 14), nullptr);
  auto filter = Make();
  ASSERT_NE(filter, nullptr);
  filter->SetNumber(3);
  filter->Attach(nullptr);
  filter->PageSettingsChanged();
  EXPECT_EQ(filter->GetNumber(), 3);
  EXPECT_TRUE(filter->UsesDibSections());
}

TEST_F(RenderFilterModule, EncodersAndTurnBySlot) {
  auto filter = Make();
  ASSERT_NE(filter, nullptr);
  const std::vector<uint8_t> row{0, 0, 0, 0, 9};
  std::vector<uint8_t> out(64, 0xEE);
  ASSERT_EQ(filter->EncodePackBits(row.data(), 5, out.data()), 4);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{0xFD, 0, 0x00, 9}));
  const std::vector<uint8_t> seed(5, 0);
  ASSERT_EQ(filter->EncodeDeltaRow(row.data(), seed.data(), 5, out.data()), 2);
  EXPECT_EQ(out[0], 0x04);
  EXPECT_EQ(out[1], 9);
  EXPECT_EQ(filter->EncodeDeltaRow(seed.data(), seed.data(), 5, out.data()), 0);

  // 2 x 1 at 8 bits (rows padded to 4 bytes) turned to 1 x 2.
  const std::vector<uint8_t> source{1, 2, 0, 0};
  std::vector<uint8_t> turned(8, 0);
  uint32_t width = 2, height = 1;
  filter->Rotate(source.data(), &width, &height, 8, turned.data(), 2);
  EXPECT_EQ(width, 1u);
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(turned[0], 1);  // bottom row: pixel (0, 0) of the source lands at (0, 1)
  EXPECT_EQ(turned[4], 2);
}

TEST_F(RenderFilterModule, DctAsThePageDescriptionModulesCallIt) {
  auto filter = Make();
  ASSERT_NE(filter, nullptr);
  std::vector<uint8_t> samples(16 * 8 * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> out(2 * (samples.size() + 1) + 1280);
  filter->DctBegin(16, 8, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  const int n = filter->DctEncode(samples.data(), static_cast<int>(samples.size() + 1), out.data());
  ASSERT_GT(n, 4);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xD8);
  EXPECT_EQ(out[n - 2], 0xFF);
  EXPECT_EQ(out[n - 1], 0xD9);
  filter->DctBegin(0, 8, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  EXPECT_EQ(filter->DctEncode(samples.data(), static_cast<int>(samples.size()), out.data()), 0);
}

}  // namespace
