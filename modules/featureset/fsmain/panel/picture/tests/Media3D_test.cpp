// The panel's printer picture with the 3D printer-view stand-in: the view distance and
// highlight tables, the calls the library receives, the printer values and the cache file
// written back, and a stored cache name that is not this system's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Vis3DMachine.h"
#include "panel/picture/Media3D.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace fs = std::filesystem;
using vis3dtest::Lines;
using vis3dtest::SetShared;
using vis3dtest::Shared;

TEST(Media3DTables, DistanceByModelClassAndSubclass) {
  const struct {
    uint32_t modelClass, subclass;
    bool given;
    float distance;
    bool left;
  } rows[] = {
      {1, 1, true, 1.6f, false},   {1, 9, true, 1.4f, false},   {1, 28, true, 2.6f, false},
      {1, 7, true, 1.25f, false},  {1, 45, true, 1.5f, false},  {1, 16, true, 1.5f, true},
      {1, 18, true, 2.8f, false},  {1, 46, true, 2.0f, false},  {1, 100, true, 2.0f, false},
      {1, 40, true, 1.2f, false},  {1, 41, true, 2.5f, false},  {1, 8, false, 0, false},
      {1, 101, false, 0, false},   {2, 3, true, 2.4f, false},   {2, 36, true, 2.5f, false},
      {2, 7, true, 2.0f, true},    {2, 8, true, 1.75f, true},   {2, 15, true, 2.3f, false},
      {2, 14, true, 2.9f, false},  {2, 16, true, 2.8f, false},  {2, 47, true, 1.5f, false},
      {2, 52, true, 2.0f, false},  {2, 32, true, 3.2f, false},  {2, 44, true, 3.0f, false},
      {2, 11, false, 0, false},    {2, 1, false, 0, false},     {3, 1, false, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "class " << r.modelClass << " subclass " << r.subclass);
    float distance = -1;
    bool left = true;
    EXPECT_EQ(CMedia3D::Distance(r.modelClass, r.subclass, &distance, &left), r.given);
    if (r.given) {
      EXPECT_EQ(distance, r.distance);
    }
    EXPECT_EQ(left, r.left);
  }
}

TEST(Media3DTables, HighlightedPartByPaperSourceModelAndInstalledFeeders) {
  constexpr uint32_t B2 = 0x2, B8 = 0x8, B10 = 0x10;
  const struct {
    int32_t source;
    uint32_t modelClass, subclass;
    bool flag17;
    uint32_t installed;
    bool rule, call;
    uint32_t part;
  } rows[] = {
      {2, 2, 4, false, 0, true, true, 8},       {2, 2, 4, true, 0, true, true, 4},
      {2, 1, 18, false, B8, true, true, 16},    {2, 1, 18, false, B8 | B2, true, true, 8},
      {2, 2, 16, false, B10, true, true, 256},  {2, 2, 16, false, B10 | B2, true, true, 64},
      {2, 2, 16, false, 0, true, true, 4},      {2, 1, 5, false, B8, true, true, 4},
      {3, 2, 14, false, 0, true, true, 4},      {3, 1, 18, false, B8 | B2, true, true, 2},
      {4, 1, 15, false, 0, true, true, 4096},   {4, 1, 40, false, 0, true, true, 4096},
      {4, 1, 14, false, 0, true, true, 2048},   {4, 2, 29, false, 0, true, true, 2048},
      {4, 2, 5, false, 0, true, true, 4096},    {4, 3, 1, false, 0, true, false, 0},
      {260, 1, 5, false, 0, true, true, 4096},  {7, 1, 5, false, 0, true, true, 0},
      {262, 2, 13, false, 0, true, true, 512},  {11, 1, 5, false, 0, true, true, 256},
      {14, 1, 5, false, 0, true, true, 1},      {257, 1, 5, false, 0, true, true, 8},
      {257, 1, 18, false, 0, true, false, 0},   {258, 2, 16, false, B8 | B2, true, true, 32},
      {258, 2, 16, false, B8, true, false, 0},  {261, 2, 42, false, 0, true, true, 16},
      {261, 1, 5, false, 0, true, true, 512},   {264, 1, 5, false, B10, true, true, 256},
      {266, 1, 5, false, B10 | B2, true, true, 512}, {267, 1, 5, false, 0, true, true, 1024},
      {273, 1, 5, false, 0, true, true, 4},     {276, 1, 5, false, 0, true, true, 64},
      {275, 1, 5, false, 0, true, true, 32},    {1, 1, 5, false, 0, false, false, 0},
      {15, 1, 5, false, 0, false, false, 0},    {277, 1, 5, false, 0, false, false, 0},
      {0, 1, 5, false, 0, false, false, 0},     {-3, 1, 5, false, 0, false, false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "source " << r.source << ", class " << r.modelClass << " subclass "
                                    << r.subclass << ", options 0x" << std::hex << r.installed);
    bool call = false;
    uint32_t part = 0xDEAD;
    EXPECT_EQ(CMedia3D::HighlightPart(r.source, r.modelClass, r.subclass, r.flag17, r.installed, &call, &part), r.rule);
    EXPECT_EQ(call, r.call);
    if (r.call) {
      EXPECT_EQ(part, r.part);
    }
  }
}

class Media3DTest : public vis3dtest::Vis3DTest {
 protected:
  // The host path of a driver-directory path the printer values name.
  static std::string Host(const std::u16string& windowsPath) {
    std::string host = platform::WindowsRoot();
    for (char16_t c : windowsPath.substr(2)) host.push_back(c == u'\\' ? '/' : static_cast<char>(c));
    return host;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// The panel's first open: the library bound (the display check passing stores mode 2), the
// view set up for class 1 subclass 5 with the paper source's part highlighted, the picture made
// at the picture area's size; then the values and the cache file written back once.
TEST_F(Media3DTest, ThePictureIsMadeAndItsValuesAndFileWrittenBack) {
  InstallLibrary();
  CPrinterData pd;
  Bind(&pd);
  pd.GetDevMode()->dmDefaultSource = DMBIN_LOWER;
  CMedia3D picture(&pd);
  picture.Load();
  EXPECT_EQ(picture.State(), 2u);
  picture.PrepareOnce(120, 90);
  ASSERT_FALSE(picture.Picture().empty());
  EXPECT_EQ(picture.Picture()[0], 'B');
  picture.Save();
  picture.Save();  // once per panel

  const std::vector<std::string> calls = Lines(record_);
  EXPECT_TRUE(Has(calls, "Vis3Da_CreateBmp 1"));
  EXPECT_TRUE(Has(calls, "Vis3Da_SetColor 0 1 0xc19762"));
  EXPECT_TRUE(Has(calls, "Vis3Da_SetColor 0 2 0xb4e119"));
  EXPECT_TRUE(Has(calls, "Vis3Da_ShowLeftSide 0") == false) << "class 1 subclass 5 looks from the front";
  EXPECT_TRUE(Has(calls, "Vis3Da_SetDistance 0 2.60"));
  EXPECT_TRUE(Has(calls, "Vis3Da_SetOption 0 16"));
  EXPECT_TRUE(Has(calls, "Vis3Da_SetHighlight 0 0x0 0x4")) << "the lower tray of a plain model";
  EXPECT_TRUE(Has(calls, "Vis3Da_GetBitmapStream 120 90 null"));
  EXPECT_TRUE(Has(calls, "Vis3Da_GetBitmapStream 120 90 buffer"));
  EXPECT_FALSE(Has(calls, "Vis3Da_Create")) << "the panel makes no view of its own";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Vis3Da_GetBitmapStream 120 90 buffer"), 1);

  char16_t name[261] = {};
  uint32_t size = sizeof name;
  ASSERT_TRUE(pd.GetPrinterDataValue("Media3DBmpName", name, &size));
  EXPECT_NE(std::u16string(name).find(u"Media1.bmp"), std::u16string::npos);
  const std::string file = Host(name);
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(fs::file_size(file), picture.Picture().size());
  uint32_t stored = 0;
  size = sizeof stored;
  ASSERT_TRUE(pd.GetPrinterDataValue("Media3DBmpSize", &stored, &size));
  EXPECT_EQ(stored, picture.Picture().size());
  size = sizeof stored;
  EXPECT_TRUE(pd.GetPrinterDataValue("Media3DOptions", &stored, &size));
  size = sizeof stored;
  EXPECT_FALSE(pd.GetPrinterDataValue("Media3DHighLight", &stored, &size))
      << "without bin reassignment the source is taken as already written";

  // A later panel reads the values back (the stored highlight is missing, so the cache counts
  // as stale); the picture shown is made again either way.
  CMedia3D later(&pd);
  later.Load();
  EXPECT_TRUE(later.Stale());
  later.PrepareOnce(120, 90);
  const std::vector<std::string> after = Lines(record_);
  EXPECT_EQ(std::count(after.begin(), after.end(), "Vis3Da_GetBitmapStream 120 90 buffer"), 2);
}

// The machine switches: "Show3D" stored decides the mode (CreateBmp gets 2 for mode 1), "0"
// keeps the picture off without binding, and a missing library stores 0.
TEST_F(Media3DTest, MachineSwitchesDecideWhetherThePictureIsMade) {
  CPrinterData pd;
  Bind(&pd);
  {
    CMedia3D none(&pd);
    none.Load();
    EXPECT_EQ(none.State(), 0u);
    DWORD show = 9;
    ASSERT_TRUE(Shared(u"Show3D", &show));
    EXPECT_EQ(show, 0u);
  }
  InstallLibrary();
  SetShared(u"Show3D", 1);
  {
    CMedia3D one(&pd);
    one.Load();
    EXPECT_EQ(one.State(), 1u);
    EXPECT_TRUE(Has(Lines(record_), "Vis3Da_CreateBmp 2"));
  }
  SetShared(u"Show3D", 0);
  CMedia3D off(&pd);
  off.Load();
  off.PrepareOnce(120, 90);
  EXPECT_EQ(off.State(), 0u);
  EXPECT_TRUE(off.Picture().empty());
  EXPECT_FALSE(Has(Lines(record_), "Vis3Da_GetBitmapStream 120 90 buffer"));
}

// A stored cache name that is not this system's own pattern in the driver directory is not
// read or written: the picture goes to the own name, the other file keeps its bytes.
TEST_F(Media3DTest, AStoredNameElsewhereIsNeitherReadNorWritten) {
  InstallLibrary();
  CPrinterData pd;
  Bind(&pd);
  const std::string elsewhere = platform::WindowsRoot() + "/Windows/other.bmp";
  { std::ofstream(elsewhere) << "keep"; }
  const std::u16string stored = u"C:\\Windows\\other.bmp";
  ASSERT_TRUE(pd.SetPrinterDataValue("Media3DBmpName", REG_SZ, stored.c_str(),
                                     static_cast<uint32_t>((stored.size() + 1) * 2)));
  const uint32_t bytes = 4;
  ASSERT_TRUE(pd.SetPrinterDataValue("Media3DBmpSize", REG_DWORD, &bytes, sizeof bytes));
  CMedia3D picture(&pd);
  picture.Load();
  EXPECT_TRUE(picture.Stale());
  picture.PrepareOnce(120, 90);
  picture.Save();
  std::ifstream in(elsewhere);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
  EXPECT_NE(picture.CachePath().find("Media1.bmp"), std::string::npos);
  EXPECT_TRUE(fs::exists(Host(std::u16string(picture.CachePath().begin(), picture.CachePath().end()))));
}

}  // namespace
