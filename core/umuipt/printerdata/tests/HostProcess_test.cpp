// The hosts told by the path of a process's executable.
#include "printerdata/HostProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace hostprocess;

TEST(HostProcess, NamedInThePathWhateverTheCaseOfItsLetters) {
  const struct {
    const char* path;
    uint32_t hosts;
  } rows[] = {
      {"C:\\Windows\\explorer.exe", kExplorer},
      {"C:\\WINDOWS\\EXPLORER.EXE", kExplorer},
      {"C:\\Windows\\Explorer.Exe", kExplorer},
      {"c:\\windows\\eXpLoReR.eXe", kExplorer},
      {"C:\\Program Files\\Windows Photo Gallery\\WindowsPhotoGallery.exe", kPhotoGallery},
      {"C:\\Windows\\System32\\DLLHOST.EXE", kComSurrogate},
      {"C:\\Program Files\\Photo\\OIS.exe", kPhotoViewer},
      // A substring anywhere: a folder of that name counts as the program does.
      {"D:\\tools\\ois.exe.bak\\writer.exe", kPhotoViewer},
      {"/opt/hosts/explorer.exe/run", kExplorer},
      {"C:\\explorer.exe\\dllhost.exe", kExplorer | kComSurrogate},
      // Near misses.
      {"C:\\Windows\\explorer.ex", 0},
      {"C:\\Windows\\explorer_exe", 0},
      {"C:\\Windows\\iexplore.exe", 0},
      {"C:\\Windows\\explorer .exe", 0},
      {"C:\\dllhost\\exe.exe", 0},
      {"C:\\Windows\\photogallery.exe", 0},
      {"C:\\Windows\\winword.exe", 0},
      {"", 0},
  };
  for (const auto& r : rows) {
    const std::string narrow = r.path;
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(NamedIn(narrow), r.hosts) << r.path;
    EXPECT_EQ(NamedIn(wide), r.hosts) << r.path;
  }
}

TEST(HostProcess, LettersOutsideAToZAreNotFoldedIntoTheNames) {
  // U+0130 and U+0131 (the dotted capital and dotless small I) and U+212A (the Kelvin sign) fold
  // to ASCII letters under some locales' case rules; Windows file names do not.
  EXPECT_EQ(NamedIn(std::u16string(u"C:\\O\u0130S.EXE")), 0u);
  EXPECT_EQ(NamedIn(std::u16string(u"C:\\o\u0131s.exe")), 0u);
  EXPECT_EQ(NamedIn(std::u16string(u"C:\\\uFF45xplorer.exe")), 0u);  // fullwidth e
  // Bytes above 0x7F in a narrow path stay as they are.
  EXPECT_EQ(NamedIn(std::string("C:\\\xC9XPLORER.EXE")), 0u);
  EXPECT_EQ(NamedIn(std::string("C:\\\xC3\x89xplorer.exe\\EXPLORER.EXE")), kExplorer);
}

TEST(HostProcess, TheGroupsOfTheRules) {
  EXPECT_EQ(kPhotoPrinting, kExplorer | kPhotoGallery | kComSurrogate | kPhotoViewer);
  EXPECT_EQ(kWithoutBoundProfile, kExplorer | kPhotoGallery);
  EXPECT_FALSE(NamedIn(std::string("C:\\Windows\\System32\\dllhost.exe")) & kWithoutBoundProfile);
  // This test program is none of them.
  EXPECT_EQ(OfThisProcess(), 0u);
  EXPECT_FALSE(ThisProcessIs(kPhotoPrinting));
}

}  // namespace
