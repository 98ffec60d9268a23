// The built module as the print job meets it: GetClass, then the operations by slot.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiRenderFilter.h"

namespace {

using GetClassFn = void* (*)(const char*, unsigned);

// An 8-bit bottom-up bitmap in memory.
class Bitmap8 final : public CApiObjBitmap {
 public:
  Bitmap8(int32_t width, int32_t height) : data(GetStrideFor(width) * static_cast<size_t>(height)) {
    head.biSize = sizeof head;
    head.biWidth = width;
    head.biHeight = height;
    head.biBitCount = 8;
    head.biPlanes = 1;
  }
  static size_t GetStrideFor(int32_t width) { return (static_cast<size_t>(width) * 8 + 31) / 32 * 4; }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  uint32_t GetStride() override { return static_cast<uint32_t>(GetStrideFor(head.biWidth)); }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override { return nullptr; }
  BITMAPINFOHEADER* GetInfoHeader() override { return &head; }
  RGBQUAD* GetColorTable() override { return table; }
  BYTE* GetBits() override { return data.data(); }
  uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return true; }

  BITMAPINFOHEADER head{};
  RGBQUAD table[256]{};
  std::vector<uint8_t> data;
};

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

// Every job loads the filter and few encode a JPEG: libjpeg is opened by the first encoding,
// not with the module. Checked in a process of its own (this program started again for this
// test alone), since another test of the same process may have opened the library already.
TEST_F(RenderFilterModule, LibjpegIsOpenedByTheFirstJpegNotByLoadingTheModule) {
  constexpr char kFresh[] = "ZO_RENDERFILTER_FRESH_PROCESS";
  constexpr char kJpeg[] = "libjpeg.so.62";
  if (!std::getenv(kFresh)) {
    const std::string filter = "--gtest_filter=RenderFilterModule.LibjpegIsOpenedByTheFirstJpegNotByLoadingTheModule";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kFresh) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    std::vector<char*> argv{program, const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its own process";
    return;
  }
  // The fixture has loaded the module.
  ASSERT_EQ(dlopen(kJpeg, RTLD_NOW | RTLD_NOLOAD), nullptr) << "opened with the module";
  auto filter = Make();
  ASSERT_NE(filter, nullptr);
  const std::vector<uint8_t> row{0, 0, 0, 0, 9};
  const std::vector<uint8_t> samples(4 * 4 * 3, 0x80);
  std::vector<uint8_t> out(2 * samples.size() + 1280);
  ASSERT_EQ(filter->EncodePackBits(row.data(), 5, out.data()), 4);
  EXPECT_EQ(dlopen(kJpeg, RTLD_NOW | RTLD_NOLOAD), nullptr) << "opened by another service";
  filter->DctBegin(4, 4, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  EXPECT_GT(filter->DctEncode(samples.data(), static_cast<int>(samples.size()), out.data()), 4);
  void* opened = dlopen(kJpeg, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(opened, nullptr) << "not opened by the encoding";
  if (opened) dlclose(opened);
}

}  // namespace

namespace {

// The services of the PCL XL module: a mirrored copy of a source rectangle (rows bottom
// first, in the source depth), the ROP of a mix and a one-bit row shifted left.
TEST_F(RenderFilterModule, MirrorCopyRopAndShiftedBits) {
  auto filter = Make();
  ASSERT_NE(filter, nullptr);
  Bitmap8 bitmap(4, 3);  // image rows from the top: 10 11 12 13 / 20 21 22 23 / 30 31 32 33
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      bitmap.data[static_cast<size_t>(2 - y) * 4 + static_cast<size_t>(x)] = static_cast<uint8_t>(10 * (y + 1) + x);
  std::vector<uint8_t> out(2 * 4 + 100, 0xEE);
  // Columns 1-3 of image rows 1-2, turned left to right and upside down.
  filter->MirrorCopy(1, 1, 3, 2, -3, -2, &bitmap, out.data());
  // Output image rows from the top: 33 32 31 / 23 22 21; stored bottom row first.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), (std::vector<uint8_t>{23, 22, 21, 0, 33, 32, 31, 0}));
  filter->MirrorCopy(0, 0, 2, 1, 2, 1, &bitmap, out.data());
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 11);

  EXPECT_EQ(filter->MixToRop(13), 0x00F00000u);
  EXPECT_EQ(filter->MixToRop(1), 0u);

  const uint8_t row[2] = {0x0F, 0xF0};  // 0000 1111 1111 0000
  uint8_t shifted[2] = {0xAA, 0xAA};
  filter->CopyBitsFromOffset(1, 4, 8, row, shifted, 2);
  EXPECT_EQ(shifted[0], 0xFF);
  EXPECT_EQ(shifted[1], 0xAA) << "nothing past the count is written";
}

}  // namespace
