// The 3D picture of the printer's output side with the 3D printer-view stand-in: the
// machine switches, the calls the library receives, the cached picture file and its values,
// and the highlight tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "panel/picture/Output3D.h"
#include "Vis3DMachine.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

using vis3dtest::Lines;
using vis3dtest::SetShared;
using vis3dtest::Shared;

// The picture's tests share the machine and the library stand-in.
class Output3DTest : public vis3dtest::Vis3DTest {};

// The library is not installed here, yet Initialize still answers 1: a picture that is off counts
// as success, and a caller can tell only by the null bitmap.
TEST_F(Output3DTest, WithoutTheLibraryThePictureIsOffFromThenOn) {
  CPrinterData pd;
  Bind(&pd);
  COutput3D picture(nullptr, &pd, rect_);
  EXPECT_EQ(picture.Initialize(), 1);
  EXPECT_EQ(picture.GetBitmap(), nullptr);
  // The 9 is a value the code does not store, so the 0 checked below must have come from the
  // registry.
  DWORD show = 9;
  ASSERT_TRUE(Shared(u"Show3D", &show));
  EXPECT_EQ(show, 0u);
}

TEST_F(Output3DTest, ThePictureIsRenderedOnceAndThenTakenFromItsCacheFile) {
  InstallLibrary();
  CPrinterData pd;
  Bind(&pd);
  {
    // The inner block ends the first picture's life, so the second one below can get its bitmap
    // only through the printer values and the cache file.
    COutput3D first(nullptr, &pd, rect_);
    ASSERT_EQ(first.Initialize(), 1);
    ASSERT_NE(first.GetBitmap(), nullptr);
    EXPECT_EQ(first.GetBitmap()[0], 'B');
  }
  DWORD show = 0;
  ASSERT_TRUE(Shared(u"Show3D", &show));
  EXPECT_EQ(show, 2u) << "the display check passed";
  const std::vector<std::string> calls = Lines(record_);
  ASSERT_GE(calls.size(), 2u);
  // Position matters as well as content: exactly one call comes before this one. The argument is 1
  // for the stored mode 2; mode 1 would pass 2.
  EXPECT_EQ(calls[1], "Vis3Da_CreateBmp 1");
  EXPECT_EQ(Renders(), 1);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Vis3Da_ShowLeftSide 0"), calls.end()) << "kind 1 family 5";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Vis3Da_SetDistance 0 2.60"), calls.end());
  // Room for 129 characters and the terminator, the longest path CacheFileName gives. The size
  // passed with it counts bytes, so it starts at 260, not 130.
  char16_t name[130] = {};
  uint32_t size = sizeof name;
  ASSERT_TRUE(pd.GetPrinterDataValue("Output3DBmpName", name, &size));
  const std::u16string stored = name;
  EXPECT_NE(stored.find(u"Output1.bmp"), std::u16string::npos);
  // The stored name is a Windows path. Dropping its two-character drive and turning the
  // backslashes maps C:\Windows\a.bmp to <root>/Windows/a.bmp, where the test can look at the file
  // itself.
  std::string host = platform::WindowsRoot();
  for (char16_t c : stored.substr(2)) host.push_back(c == u'\\' ? '/' : static_cast<char>(c));
  ASSERT_TRUE(fs::exists(host)) << host;
  const auto fileSize = fs::file_size(host);

  COutput3D second(nullptr, &pd, rect_);
  ASSERT_EQ(second.Initialize(), 1);
  // The count stays at 1 although a second object was initialized, so its bitmap did not come from
  // a new drawing.
  EXPECT_EQ(Renders(), 1) << "the same options and highlight: the cached file";
  EXPECT_EQ(second.GetBitmapSize(), fileSize);
}

// The host path of the cached picture the printer values name; empty when none is named.
std::string CachedPicturePath(CPrinterData* pd) {
  char16_t name[130] = {};
  uint32_t size = sizeof name;
  if (!pd->GetPrinterDataValue("Output3DBmpName", name, &size)) return {};
  std::string host = platform::WindowsRoot();
  // substr(2) needs a name of at least two characters and throws on a shorter one, so a value that
  // is present must begin with its drive.
  for (char16_t c : std::u16string(name).substr(2)) host.push_back(c == u'\\' ? '/' : static_cast<char>(c));
  return host;
}

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison with the good picture. A link is followed to its target.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A cached picture whose head a drawing call could not trust is made again, and so is one
// whose name has become a link: the new picture replaces the link, and the file the link
// led to keeps its bytes.
TEST_F(Output3DTest, ABadOrLinkedCacheFileIsMadeAgainAndNeverWrittenThrough) {
  InstallLibrary();
  CPrinterData pd;
  Bind(&pd);
  { COutput3D(nullptr, &pd, rect_).Initialize(); }
  const std::string cache = CachedPicturePath(&pd);
  ASSERT_FALSE(cache.empty());
  const std::string good = FileText(cache);
  // 54 is the 14-byte file header plus the 40-byte information header. The patches reach at most
  // offset 34 (30 + 4), so this also keeps their memcpy inside the string.
  ASSERT_GT(good.size(), 54u);
  ASSERT_EQ(Renders(), 1);

  // Each a field of the head that the format does not allow or that leads outside the file
  // (offsets of the file header and the 40-byte information header after it).
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
    // How many bytes of the value are copied, 2 or 4. With 2 the low half is taken, which relies
    // on little-endian order, as the BMP fields do.
    size_t width;
  } patches[] = {
      {"0 bits per pixel", 28, 0, 2},
      {"3 bits per pixel", 28, 3, 2},
      {"no plane", 26, 0, 2},
      {"width 0", 18, 0, 4},
      {"height 0", 22, 0, 4},
      {"pixels after the end", 10, static_cast<uint32_t>(good.size() + 1), 4},
      {"pixels inside the headers", 10, 20, 4},
      {"no information header size", 14, 0, 4},
      {"a compression", 30, BI_RLE8, 4},
      {"rows beyond the end", 18, 0x7FFF, 4},
  };
  // Starts at 1 for the drawing that filled the cache above; each patch must add exactly one.
  int renders = 1;
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    // Each row starts from the good bytes again, so a single field is wrong at a time. The length
    // does not change, so the file still has the size recorded for it and only the check of the
    // head can refuse it.
    std::string bad = good;
    std::memcpy(bad.data() + p.at, &p.value, p.width);
    // The temporary stream closes at the end of this statement, so the damaged bytes are in the
    // file before Initialize reads it.
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << bad;
    COutput3D picture(nullptr, &pd, rect_);
    ASSERT_EQ(picture.Initialize(), 1);
    EXPECT_EQ(Renders(), ++renders) << "the picture is made again";
    EXPECT_TRUE(FileText(cache) == good) << "and cached whole";
  }
  // The counterpart to the loop: with the last repair in place nothing is drawn, which shows that
  // the redraws above came from the damage and not from a cache that is never used.
  COutput3D cached(nullptr, &pd, rect_);
  ASSERT_EQ(cached.Initialize(), 1);
  EXPECT_EQ(Renders(), renders) << "a whole picture is taken from the cache";

  const std::string victim = zotest::TempDir() + "/output3d-victim-" + std::to_string(counter_);
  std::ofstream(victim) << "not a picture";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  // The name must be free first, because create_symlink fails on an existing one.
  fs::remove(cache);
  fs::create_symlink(victim, cache);
  COutput3D relinked(nullptr, &pd, rect_);
  ASSERT_EQ(relinked.Initialize(), 1);
  EXPECT_EQ(Renders(), renders + 1);
  EXPECT_EQ(FileText(victim), "not a picture") << "the link's target is left as it was";
  // Checked apart from the bytes, since FileText would follow a link and could not tell one from a
  // real file.
  EXPECT_FALSE(fs::is_symlink(cache)) << "the link is replaced";
  EXPECT_TRUE(FileText(cache) == good) << "the new picture stands at the name";
  EXPECT_EQ(fs::status(cache).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "the cache file is the owner's only";
  fs::remove(victim);
}

// The 3D library is loaded from the driver folder only: a link there to a copy elsewhere is
// not loaded, and the picture stays off as without the library.
TEST_F(Output3DTest, ALibraryLinkedFromOutsideTheDriverFolderIsNotLoaded) {
  const std::string outside = zotest::TempDir() + "/output3d-library-" + std::to_string(counter_) + ".dll";
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZ3MQX64.dll", outside);
  // Clears the name for the link; remove does not mind if nothing is there. driverDir_ already
  // ends in its separator, so the file name is appended directly.
  fs::remove(driverDir_ + "VZ3MQX64.dll");
  fs::create_symlink(outside, driverDir_ + "VZ3MQX64.dll");
  CPrinterData pd;
  Bind(&pd);
  COutput3D picture(nullptr, &pd, rect_);
  EXPECT_EQ(picture.Initialize(), 1);
  EXPECT_EQ(picture.GetBitmap(), nullptr);
  EXPECT_TRUE(Lines(record_).empty()) << "no entry of the outside library was called";
  // This removes the link only; the copy it leads to has to be removed by itself.
  fs::remove(driverDir_ + "VZ3MQX64.dll");
  fs::remove(outside);
}

// The library is installed, so only the switch can turn the picture off. The switch is used up by
// one reading, and the stored "Show3D" = 0 is what keeps later pictures off. "Show3D" must not be
// stored beforehand, because a stored value decides before "Disable3D" is considered.
TEST_F(Output3DTest, DisableTurnsThePictureOffAndIsDeleted) {
  InstallLibrary();
  SetShared(u"Disable3D", 1);
  CPrinterData pd;
  Bind(&pd);
  COutput3D picture(nullptr, &pd, rect_);
  ASSERT_EQ(picture.Initialize(), 1);
  EXPECT_EQ(picture.GetBitmap(), nullptr);
  DWORD value = 9;
  EXPECT_FALSE(Shared(u"Disable3D", &value));
  ASSERT_TRUE(Shared(u"Show3D", &value));
  EXPECT_EQ(value, 0u);
}

TEST(Output3DTables, HighlightsOfBinsAndMailboxes) {
  EXPECT_EQ(COutput3D::BinHighlight(1, 1, 3, 0, {}), 0x40000u);
  EXPECT_EQ(COutput3D::BinHighlight(1, 2, 39, 0, {}), 0x10001000u);
  // This row and the next differ only in bit 0x100 of the fourth argument: with it the low part is
  // 2, without it 1.
  EXPECT_EQ(COutput3D::BinHighlight(25, 1, 3, 0x301, {}), 0x10000002u);
  EXPECT_EQ(COutput3D::BinHighlight(25, 1, 3, 0x201, {}), 0x10000001u);
  EXPECT_EQ(COutput3D::BinHighlight(19, 1, 5, 0, {10, 12}), 0x10000001u) << "the last installed option wins";
  // A bin number without an entry gives 0, meaning no highlight, and not an error.
  EXPECT_EQ(COutput3D::BinHighlight(99, 1, 3, 0, {}), 0u);
  // The code is 0x10000000 with bit 1 << part added: part 3 gives 8, part 0 gives 1, part 2 gives
  // 4. The group decides which part a mailbox number means, so mailbox 4 is part 0 in group D and
  // mailbox 1 is part 2 in group A.
  uint32_t code = 0;
  ASSERT_TRUE(COutput3D::MailboxHighlight(3, true, 1, 7, {}, &code));
  EXPECT_EQ(code, 0x10000008u) << "no group: part 3";
  ASSERT_TRUE(COutput3D::MailboxHighlight(0, false, 1, 7, {}, &code));
  EXPECT_EQ(code, 0x10000000u) << "no part";
  ASSERT_TRUE(COutput3D::MailboxHighlight(4, true, 1, 12, {}, &code));
  EXPECT_EQ(code, 0x10000001u) << "group D: part 0";
  ASSERT_TRUE(COutput3D::MailboxHighlight(1, true, 1, 3, {11}, &code));
  EXPECT_EQ(code, 0x10000004u) << "group A: part 2";
  EXPECT_FALSE(COutput3D::MailboxHighlight(16, true, 1, 3, {}, &code)) << "no change above 15";
}

// The directory is put in front as it stands, so it must bring its own trailing backslash. The
// rows cover each form of driver name: a plain second word, a single word, and the two special
// second words, the latter with and without a third word.
TEST(Output3DTables, CacheFileNamesByTheDriverName) {
  EXPECT_EQ(COutput3D::CacheFileName("D\\", u"Zembria C750MF Printer", 1), "D\\C750MFOutput1.bmp");
  EXPECT_EQ(COutput3D::CacheFileName("D\\", u"Single", 2), "D\\SingleOutput2.bmp");
  EXPECT_EQ(COutput3D::CacheFileName("D\\", u"Zembria QV Printer", 1), "D\\ZembriaOutput1.bmp");
  EXPECT_EQ(COutput3D::CacheFileName("D\\", u"Zembria Orlo", 4), "D\\VZ-Output4.bmp");
  EXPECT_EQ(COutput3D::CacheFileName("D\\", u"Zembria Orlo M55", 4), "D\\M55Output4.bmp");
  // 130 + 1 for the token "B" + 11 for "Output1.bmp" makes 142 characters. The answer is then
  // empty, not a shortened path that could name another file.
  EXPECT_EQ(COutput3D::CacheFileName(std::string(130, 'x'), u"A B", 1), "") << "longer than 129 characters";
}

}  // namespace
