// The custom paper list's stored forms, byte for byte: the narrow 48-byte and the wide 80-byte
// entry, the walk of stored bytes that do not match their count, and the form each user-
// interface language takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CustomPaperBytes.h"
#include "printerdata/CustomPaperList.h"

namespace {

namespace list = custompaperlist;
using custompaperbytes::NarrowBytes;
using custompaperbytes::WideBytes;

template <typename Char>
CustomPaperSizeOf<Char> Size(const std::basic_string<Char>& name, uint32_t w, uint32_t l, uint32_t unit, uint32_t selected) {
  CustomPaperSizeOf<Char> s;
  s.SetName(name);
  s.width = w;
  s.length = l;
  s.unit = unit;
  s.selected = selected;
  return s;
}

TEST(CustomPaperListForms, BothFormsWriteAndReadTheirBytes) {
  const CustomPaperSizeList narrow = {Size<char>("Letter by hand", 8500, 11000, 0, 0),
                                      Size<char>("Banner", 2100, 9000, 2, 1)};
  std::vector<uint8_t> expected = NarrowBytes("Letter by hand", 8500, 11000, 0, 0);
  const std::vector<uint8_t> second = NarrowBytes("Banner", 2100, 9000, 2, 1);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(list::Encode(narrow), expected);
  EXPECT_EQ(list::ParseNarrow(expected.data(), expected.size(), 2), narrow);

  // Vietnamese names in UTF-16, the same numbers behind them at 64.
  const CustomPaperSizeListW wide = {Size<char16_t>(u"Giấy thư", 8500, 11000, 0, 1)};
  const std::vector<uint8_t> wideBytes = WideBytes(u"Giấy thư", 8500, 11000, 0, 1);
  ASSERT_EQ(wideBytes.size(), 80u);
  EXPECT_EQ(list::Encode(wide), wideBytes);
  EXPECT_EQ(list::ParseWide(wideBytes.data(), wideBytes.size(), 1), wide);
}

TEST(CustomPaperListForms, NamesKeepThirtyOneCharactersAndTheirTerminator) {
  const std::string longest(31, 'N');
  const std::vector<uint8_t> bytes = list::Encode(CustomPaperSizeList{Size<char>(longest + "XYZ", 1, 2, 0, 0)});
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 31), longest);
  EXPECT_EQ(bytes[31], 0) << "the NUL in the last byte of the field";

  // A stored name without its NUL is cut to 31 characters; bytes after a NUL are not read.
  std::vector<uint8_t> stored = NarrowBytes(std::string(32, 'Q'), 1, 2, 0, 0);
  EXPECT_EQ(list::ParseNarrow(stored.data(), stored.size(), 1)[0].Name(), std::string(31, 'Q'));
  stored = NarrowBytes(std::string("Ab\0junk", 7), 1, 2, 0, 0);
  const CustomPaperSizeList read = list::ParseNarrow(stored.data(), stored.size(), 1);
  EXPECT_EQ(read[0].Name(), "Ab");
  EXPECT_EQ(list::Encode(read), NarrowBytes("Ab", 1, 2, 0, 0)) << "written back with zeros after the NUL";
}

TEST(CustomPaperListForms, TheWalkTakesWholeEntriesUpToTheCountAndTheMost) {
  std::vector<uint8_t> three;
  for (uint32_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> e = NarrowBytes("S" + std::to_string(i), 1000 + i, 2000, 2, 0);
    three.insert(three.end(), e.begin(), e.end());
  }
  struct Row {
    const char* what;
    size_t bytes;
    uint32_t count;
    size_t expected;
  };
  const Row rows[] = {
      {"count and data agree", three.size(), 3, 3},
      {"fewer counted than stored", three.size(), 2, 2},
      {"more counted than stored", three.size(), 9, 3},
      {"a part entry at the end is not read", three.size() - 1, 3, 2},
      {"no data", 0, 3, 0},
      {"count 0", three.size(), 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(list::ParseNarrow(three.data(), r.bytes, r.count).size(), r.expected) << r.what;
  }
  // Never more than 20 entries, whatever the count says: the wide form of 25 stored entries.
  std::vector<uint8_t> many;
  for (int i = 0; i < 25; ++i) {
    const std::vector<uint8_t> e = WideBytes(u"W", 1, 2, 0, 0);
    many.insert(many.end(), e.begin(), e.end());
  }
  EXPECT_EQ(list::ParseWide(many.data(), many.size(), 25).size(), list::kMostEntries);
  EXPECT_TRUE(list::ParseWide(nullptr, 80, 1).empty());
}

TEST(CustomPaperListForms, TheFormFollowsThePrimaryLanguage) {
  struct Row {
    uint32_t language;
    list::Form form;
  };
  for (const Row& r : {Row{0x042A, list::Form::Wide}, Row{0x082A, list::Form::Wide}, Row{0x0409, list::Form::Narrow},
                       Row{0x0407, list::Form::Narrow}, Row{0x0411, list::Form::Narrow}, Row{0x2A00, list::Form::Narrow}}) {
    EXPECT_EQ(list::FormOfLanguage(r.language), r.form) << std::hex << r.language;
  }
}

}  // namespace
