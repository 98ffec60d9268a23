// The document record: the marker of a document name that names a document information
// file, and the path the file may have.
#include <gtest/gtest.h>

#include <string>

#include "userdriver/DocumentNameMarker.h"

namespace {

TEST(DocumentNameMarker, TheMarkerGivesCountFileAndTitle) {
  const struct {
    std::u16string name;
    bool marked;
    uint32_t count;
    std::u16string file;
    bool hasTitle;
    std::u16string title;
  } cases[] = {
      // The title is the second '#'-delimited token: the marker word itself.
      {u"1024zoinfo.tmp#VZJ#Report", true, 1024, u"zoinfo.tmp", true, u"VZJ"},
      {u"16C:\\Temp\\a.tmp#JavaPellor#x", true, 16, u"C:\\Temp\\a.tmp", true, u"JavaPellor"},
      {u"#JavaPellor#Title", true, 0, u"", false, u""},
      {u"0file#VZJ#Title", true, 0, u"", false, u""},
      {u"Report #VZJ# draft", false, 0, u"", false, u""},
      {u"12 apples#VJZ#", false, 0, u"", false, u""},
      {u"Quarterly report", false, 0, u"", false, u""},
      {u"99999999999file#VZJ#", true, UINT32_MAX, u"file", true, u"VZJ"},
  };
  for (const auto& c : cases) {
    DocumentNameMarker marker;
    ASSERT_EQ(ParseDocumentNameMarker(c.name, &marker), c.marked) << std::string(c.name.begin(), c.name.end());
    if (!c.marked) continue;
    EXPECT_EQ(marker.byteCount, c.count);
    EXPECT_EQ(marker.fileName, c.file);
    EXPECT_EQ(marker.hasTitle, c.hasTitle);
    EXPECT_EQ(marker.title, c.title);
  }
}

TEST(DocumentNameMarker, OnlyAFileOfTheTemporaryFolderIsAccepted) {
  const std::u16string temp = u"C:\\Users\\ann\\AppData\\Local\\Temp\\";
  const struct {
    std::u16string named;
    bool accepted;
  } cases[] = {
      {u"zoinfo.tmp", true},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\zoinfo.tmp", true},
      {u"c:/users/ANN/appdata/local/temp/zoinfo.tmp", true},
      {u"", false},
      {u"..", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\..\\Temp\\zoinfo.tmp", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\sub\\zoinfo.tmp", false},
      {u"C:\\Windows\\System32\\config\\SAM", false},
      {u"..\\..\\secret.txt", false},
      {u"\\\\server\\share\\zoinfo.tmp", false},
      {u"zoinfo.tmp:stream", false},
      {u"C:zoinfo.tmp", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\", false},
  };
  for (const auto& c : cases) {
    std::u16string path;
    EXPECT_EQ(DocumentInfoPath(c.named, temp, &path), c.accepted) << std::string(c.named.begin(), c.named.end());
    if (c.accepted) {
      EXPECT_EQ(path, temp + u"zoinfo.tmp");
    }
  }
}

}  // namespace
