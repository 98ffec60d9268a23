// The model source compiler: value syntax, sections and keys, the records it makes, and the
// compiled file it writes (only when the source or the driver changed, never half).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "printerdata/ModelChain.h"
#include "printerdata/ModelData.h"
#include "printerdata/ModelRecordLayout.h"
#include "ModelFixtures.h"
#include "zotest.h"

namespace {

std::u16string U16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back(u'\r');
    out.push_back(static_cast<unsigned char>(text[i]));
  }
  return out;
}

// Compiles a text held in memory; the records by category and item.
struct Compiled {
  explicit Compiled(const std::string& text) {
    model.SetSourceText(U16(text));
    ok = model.ReadSections();
  }
  const BYTE* Find(uint16_t category, uint16_t item, uint32_t* length = nullptr) const {
    for (int i = 0; i < model.GetRecordCount(); ++i) {
      uint32_t size = 0;
      const BYTE* r = model.GetRecord(i, &size);
      if (ReadField(r, modelrec::Head::Category) == category && ReadField(r, modelrec::Head::Item) == item) {
        if (length) *length = size;
        return r;
      }
    }
    return nullptr;
  }
  CModelData model;
  bool ok = false;
};

TEST(ModelCompiler, NumberValueSyntax) {
  struct Case {
    const char* text;  // body of section [MEDIA_TYPE 0], or of the section named in it
    uint16_t category;
    size_t offset;
    int width;         // 1, 2 (u16) or -2 (i16)
    int32_t expected;
  };
  namespace MT = modelrec::MediaType;
  namespace RS = modelrec::Resolution;
  namespace DR = modelrec::DefaultResolution;
  const Case cases[] = {
      {"ValueID = 31", modelrec::kCatMediaType, MT::Value, 2, 31},
      {"ValueID = 0x1F", modelrec::kCatMediaType, MT::Value, 2, 31},
      {"ValueID = 0X1f", modelrec::kCatMediaType, MT::Value, 2, 31},
      {"ValueID = 0b101", modelrec::kCatMediaType, MT::Value, 2, 5},
      {"ValueID = 0B", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"ValueID = 0b2", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"ValueID = paper", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"ValueID = 12abc", modelrec::kCatMediaType, MT::Value, 2, 12},
      {"ValueID = +7", modelrec::kCatMediaType, MT::Value, 2, 7},
      {"ValueID = -1", modelrec::kCatMediaType, MT::Value, 2, 0xFFFF},
      {"ValueID = 70000", modelrec::kCatMediaType, MT::Value, 2, 70000 & 0xFFFF},
      {"ValueID = 0x123456789", modelrec::kCatMediaType, MT::Value, 2, 0x6789},
      {"ValueID=9", modelrec::kCatMediaType, MT::Value, 2, 9},
      {"ValueID\t =\t9", modelrec::kCatMediaType, MT::Value, 2, 9},
      {"valueid = 9", modelrec::kCatMediaType, MT::Value, 2, 9},
      {"ValueIDX = 9", modelrec::kCatMediaType, MT::Value, 2, 0},
      {" ValueID = 9", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"// ValueID = 9", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"StringID = 1 // ValueID = 9", modelrec::kCatMediaType, MT::Value, 2, 0},
      {"ValueID = 4\nValueID = 5", modelrec::kCatMediaType, MT::Value, 2, 4},
      {"ValueID = 9 // plain paper", modelrec::kCatMediaType, MT::Value, 2, 9},
      {"Staple = 2", modelrec::kCatMediaType, MT::StapleAllowed, 1, 1},
      {"Staple = 0x100", modelrec::kCatMediaType, MT::StapleAllowed, 1, 1},
      {"Duplex = no", modelrec::kCatMediaType, MT::DuplexAllowed, 1, 0},
      {"Fold = 3", modelrec::kCatMediaType, MT::Fold, 2, 3},
      {"[RESOLUTION 0]\nResolution = 600, 1200", modelrec::kCatResolution, RS::DpiX, 2, 600},
      {"[RESOLUTION 0]\nResolution = 600, 1200", modelrec::kCatResolution, RS::DpiY, 2, 1200},
      {"[RESOLUTION 0]\nResolution = 600", modelrec::kCatResolution, RS::DpiY, 2, 300},
      {"[RESOLUTION 0]\nStringID = 1", modelrec::kCatResolution, RS::DpiX, 2, 300},
      {"[RESOLUTION 0]\nStringID = 1", modelrec::kCatResolution, RS::DpiY, 2, 300},
      {"[RESOLUTION 0]\nResolution = 600\nColorFormat = 2", modelrec::kCatResolution, RS::DpiY, 2, 300},
      {"[RESOLUTION 0]\nResolution = 600,\n1200", modelrec::kCatResolution, RS::DpiY, 2, 300},
      {"[RESOLUTION 0]\nResolution = 600,x", modelrec::kCatResolution, RS::DpiY, 2, 300},
      {"[RESOLUTION 0]\nStringID = 1", modelrec::kCatResolution, RS::ColourDitherThreshold, -2, -1},
      {"[RESOLUTION 0]\nDitherDOThresh = -5", modelrec::kCatResolution, RS::MonoDitherThreshold, -2, -5},
      {"[RESOLUTION 0]\nErrorDiffTransfer = 0xFFFE", modelrec::kCatResolution, RS::ErrorDiffusionTransfer, -2, -2},
      {"[RESOLUTION 0]\nStringID = 1", modelrec::kCatResolution, RS::ColourFormat, 1, 1},
      {"[RESOLUTION 0]\nColorFormat = 0x102", modelrec::kCatResolution, RS::ColourFormat, 1, 2},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 3\nRangeRes = 600, 300", modelrec::kCatDefaultResolution, FieldElement(DR::Values, 0), 2, 600},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 3\nRangeRes = 600, 300", modelrec::kCatDefaultResolution, FieldElement(DR::Values, 1), 2, 300},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 3\nRangeRes = 600, 300", modelrec::kCatDefaultResolution, FieldElement(DR::Values, 2), 2, 2},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 2\nRangeRes = 600, 300, 150", modelrec::kCatDefaultResolution, FieldElement(DR::Values, 2), 2, 0},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 9\nRangeRes = 1,2,3,4,5,6,7,8,9", modelrec::kCatDefaultResolution, FieldElement(DR::Values, 7), 2, 8},
      {"[DEFAULT_RESOLUTION 0]\nNumRes = 9\nRangeRes = 1,2,3,4,5,6,7,8,9\nMaskPrintQua = 3", modelrec::kCatDefaultResolution, DR::QualityMask, 2, 3},
      {"[DEFAULT_RESOLUTION 0]\nDefResCustom = 0b1", modelrec::kCatDefaultResolution, DR::Custom, 2, 1},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    if (text[0] != '[') text = "[MEDIA_TYPE 0]\n" + text;
    Compiled compiled(text + "\n");
    ASSERT_TRUE(compiled.ok) << c.text;
    const BYTE* r = compiled.Find(c.category, 0);
    ASSERT_NE(r, nullptr) << c.text;
    int32_t value = c.width == 1 ? r[c.offset]
                    : c.width == 2 ? FieldAt<uint16_t>(r, c.offset)
                                   : FieldAt<int16_t>(r, c.offset);
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(ModelCompiler, SectionHeads) {
  struct Case {
    const char* text;
    std::vector<uint16_t> valuesOfMediaTypes;
  };
  const Case cases[] = {
      {"[MEDIA_TYPE 0]\nValueID = 1\n[MEDIA_TYPE 1]\nValueID = 2\n", {1, 2}},
      {"[media_type 0]\nValueID = 1\n", {1}},
      {" [MEDIA_TYPE 0]\nValueID = 1\n", {}},
      {"// [MEDIA_TYPE 0]\nValueID = 1\n", {}},
      {"x // [MEDIA_TYPE 0]\nValueID = 1\n", {}},
      {"[MEDIA_TYPE 0]\nValueID = 1\n[MEDIA_TYPE 1]\nValueID = 2\n[MEDIA_TYPE 3]\nValueID = 4\n", {1, 2}},
      {"[MEDIA_TYPE 1]\nValueID = 2\n", {}},
      {"[MEDIA_TYPE 0]\nStringID = 5 // see [notes]\nValueID = 1\n", {0}},
      {"[MEDIA_TYPE 0]\nValueID = 1\n[OTHER]\n[MEDIA_TYPE 0]\nValueID = 7\n", {1}},
      {"[MEDIA_TYPE 0]", {0}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Compiled compiled(c.text);
    ASSERT_TRUE(compiled.ok) << c.text;
    ASSERT_EQ(compiled.model.GetRecordCount(), static_cast<int>(c.valuesOfMediaTypes.size())) << c.text;
    for (size_t i = 0; i < c.valuesOfMediaTypes.size(); ++i)
      EXPECT_EQ(ReadField(compiled.Find(modelrec::kCatMediaType, static_cast<uint16_t>(i)), modelrec::MediaType::Value),
                c.valuesOfMediaTypes[i])
          << c.text;
  }
}

TEST(ModelCompiler, TextValues) {
  struct Case {
    const char* text;  // lines behind "[S]\n"
    const char16_t* expected;
  };
  const Case cases[] = {
      {"K = abc  ", u"abc"},
      {"K =   \"a b\"  ", u"\"a b\""},
      {"K = \"abc\"\n\"def\"", u"\"abcdef\""},
      {"K = \"abc\"   \n   \"def\"\nL = 1", u"\"abcdef\""},
      {"K = \"abc\"\nL = 1", u"\"abc\""},
      {"K = 5,\n\"abc\"", u"5,\"abc\""},
      {"K = 5, \"a,\n b\"", u"5, \"a, b\""},
      {"K =\n  abc", u"abc"},
      {"K = abc\ndef", u"abc"},
      {"K = a\r\nL = b", u"a"},
      {"K = a\rL = b", u"a"},
      {"K = 5, \"x\" // note", u"5, \"x\" // note"},
  };
  for (const Case& c : cases) {
    CModelData model;
    model.SetSourceText(U16(std::string("[S]\n") + c.text + "\n"));
    ASSERT_TRUE(model.FindSection("S"));
    std::u16string value;
    model.ReadString("K", &value, 0, nullptr);
    EXPECT_EQ(value, c.expected) << c.text;
  }
  CModelData model;
  model.SetSourceText(U16("[S]\nK = " + std::string(1100, 'x') + "\nK = second\n"));
  ASSERT_TRUE(model.FindSection("S"));
  std::u16string value;
  EXPECT_EQ(model.ReadString("K", &value, 0, nullptr), 1023);
  EXPECT_EQ(model.ReadString("K", &value, 1, nullptr), 6);
  EXPECT_EQ(value, u"second");
  EXPECT_EQ(model.ReadString("M", &value, 0, u"default"), -1);
  EXPECT_EQ(value, u"default");
}

TEST(ModelCompiler, PdlCommandRecords) {
  Compiled compiled(
      "[PDL_COMMAND 0]\n"
      "PdlID = 2\n"
      "TypeID = 2\n"
      "command0 = 5, \"@PJL JOB\"\n"
      "command1 = 7, 3\n"
      "command2 = 8, \"@PJL \"\n"
      "           \"EOJ\"\n"
      "command3 = x, 9\n"
      "command4 = 9, y\n"
      "command5 = 4, abc, \"q\"\n"
      "command6 = 6, \"\xC4\"\n"
      "command8 = 1, 1\n"
      "[PDL_COMMAND 1]\n"
      "PdlID = 0\n"
      "TypeID = 1\n"
      "command0 =   \n");
  ASSERT_TRUE(compiled.ok);
  uint32_t length = 0;
  namespace PC = modelrec::PdlCommands;
  const BYTE* r = compiled.Find(modelrec::kCatPdlCommands, 0, &length);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ReadField(r, PC::PdlId), 2);
  EXPECT_EQ(ReadField(r, PC::Kind), 2);
  ASSERT_EQ(ReadField(r, PC::Count), 7) << "command7 is absent";
  const uint32_t texts = PC::kEntries + PC::kEntrySize * 7;
  // 9 + 9 + 4 + 2 text bytes with their zeros, then padding to a multiple of 4.
  EXPECT_EQ(length, (texts + 24 + 3) / 4 * 4);
  EXPECT_EQ(length % 4, 0u);
  struct Entry {
    int32_t command;
    uint32_t value;
    const char* text;
  };
  const Entry expected[] = {{5, 0, "@PJL JOB"}, {7, 3, nullptr}, {8, 0, "@PJL EOJ"}, {0, 0, nullptr},
                            {9, 0, nullptr},    {4, 0, "abc"},   {6, 0, "\xC4"}};
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(ReadField(r, PC::Command(k)), expected[k].command) << k;
    uint32_t word = ReadField(r, PC::Value(k));
    if (expected[k].text) {
      ASSERT_TRUE(word & PC::kTextBit) << k;
      EXPECT_STREQ(reinterpret_cast<const char*>(r + (word & 0x7FFFFFFF)), expected[k].text) << k;
    } else {
      EXPECT_EQ(word, expected[k].value) << k;
    }
  }
  EXPECT_EQ(ReadField(r, PC::Value(0)), PC::kTextBit | texts) << "the text area follows the entries";
  const BYTE* empty = compiled.Find(modelrec::kCatPdlCommands, 1, &length);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ReadField(empty, PC::Count), 0) << "an empty value ends the entries";
  EXPECT_EQ(length, 20u);
}

TEST(ModelCompiler, SizeAndOrderRecordsByteForByte) {
  Compiled compiled(
      "[MEM_SIZE]\nSize0 = 16\nSize1 = 32\nSize3 = 64\n"
      "[COMMAND_ORDER 0]\nC0 = 12, 1\nC1 = 0x8005\nC2 = 3, 0\n"
      "[COMMAND_ORDER 1]\nX = 1\n"
      "[COMMAND_ORDER 2]\nC0 = 1\n");
  ASSERT_TRUE(compiled.ok);
  uint32_t length = 0;
  const BYTE* mem = compiled.Find(modelrec::kCatMemorySizes, 0, &length);
  ASSERT_NE(mem, nullptr);
  const BYTE expectedMem[] = {0x0F, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x64, 0x4D,
                              0x77, 0x4A, 0x02, 0x00, 0x10, 0x00, 0x20, 0x00};
  ASSERT_EQ(length, sizeof expectedMem);
  EXPECT_EQ(std::vector<BYTE>(mem, mem + length), std::vector<BYTE>(expectedMem, expectedMem + sizeof expectedMem));
  namespace CL = modelrec::CountedList;
  const BYTE* order = compiled.Find(modelrec::kCatCommandOrder, 0, &length);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(ReadField(order, CL::Count), 3);
  EXPECT_EQ(ReadField(order, FieldElement(CL::Entries, 0)), 0x800C);
  EXPECT_EQ(ReadField(order, FieldElement(CL::Entries, 1)), 0x0005) << "15 bits of the command; no flag";
  EXPECT_EQ(ReadField(order, FieldElement(CL::Entries, 2)), 3);
  EXPECT_EQ(compiled.Find(modelrec::kCatCommandOrder, 1), nullptr) << "a section without C0 gives no record";
  EXPECT_NE(compiled.Find(modelrec::kCatCommandOrder, 2), nullptr) << "and the next number is read";

  Compiled noSize0("[MEDIA_TYPE 0]\nValueID = 1\n[MAX_RAM_SIZE]\nSize1 = 8\n");
  EXPECT_FALSE(noSize0.ok);
  EXPECT_EQ(noSize0.model.GetRecordCount(), 0) << "every record is discarded";
}

// The order of the records follows the section readers, not the text.
TEST(ModelCompiler, RecordOrder) {
  Compiled compiled(
      "[COMMAND_ORDER 0]\nC0 = 1\n[PDL_COMMAND 0]\nPdlID = 0\n[MAILBOX 0]\nValueID = 1\n"
      "[MAX_RAM_SIZE]\nSize0 = 1\n[MEM_SIZE]\nSize0 = 1\n[DEFAULT_RESOLUTION 0]\nPDLID = 0\n"
      "[RESOLUTION 0]\n[OUTPUT_BIN 0]\n[MEDIA_TYPE 0]\n");
  ASSERT_TRUE(compiled.ok);
  std::vector<uint16_t> categories;
  for (int i = 0; i < compiled.model.GetRecordCount(); ++i) {
    uint32_t length = 0;
    categories.push_back(ReadField(compiled.model.GetRecord(i, &length), modelrec::Head::Category));
  }
  EXPECT_EQ(categories, (std::vector<uint16_t>{4, 6, 7, 19, 15, 22, 17, 13, 14}));
}

// FILETIME of a host file's last write, worked out from stat.
FILETIME HostWriteTime(const std::string& path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  uint64_t ticks = (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
                   static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void SetHostWriteTime(const std::string& path, int64_t unixSeconds) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unixSeconds))));
}

// The value of the media type that opens the chain of a file without language heads.
constexpr auto kFirstMediaValue = FieldWithin(kModelFileTimesSize, modelrec::MediaType::Value);

class ModelCompileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zotest::TempDir() + "/compile-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    source = dir + "/model.mds";
    driver = dir + "/driver.dll";
    compiled = dir + "/model.mdx";
    modelfix::WriteBytes(driver, {1, 2, 3});
    WriteSource("[MEDIA_TYPE 0]\nValueID = 284\n[MEM_SIZE]\nSize0 = 16\n");
    SetHostWriteTime(source, 1700000000);
    SetHostWriteTime(driver, 1600000000);
  }
  void WriteSource(const std::string& text) { modelfix::WriteBytes(source, modelfix::SourceBytes(text)); }
  bool Check() {
    CModelData model;
    return model.IsCacheCurrent(driver.c_str(), source.c_str(), compiled.c_str());
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir, source, driver, compiled;
};

TEST_F(ModelCompileFiles, WritesTheTimesAndTheRecords) {
  ASSERT_TRUE(Check());
  std::vector<BYTE> file = modelfix::ReadBytes(compiled);
  ASSERT_EQ(file.size(), 16u + 22 + 16);
  FILETIME sourceTime = HostWriteTime(source), driverTime = HostWriteTime(driver);
  EXPECT_EQ(std::memcmp(file.data(), &sourceTime, 8), 0);
  EXPECT_EQ(std::memcmp(file.data() + 8, &driverTime, 8), 0);
  uint32_t chain = 0;
  ASSERT_TRUE(FindModelChain(file.data(), static_cast<uint32_t>(file.size()), &chain));
  EXPECT_EQ(chain, 16u);
  EXPECT_EQ(ReadField(file.data(), FieldWithin(chain, modelrec::MediaType::Value)), 284);
  EXPECT_EQ(ReadField(file.data(), FieldWithin(chain + modelrec::MediaType::kSize, modelrec::Head::Category)),
            modelrec::kCatMemorySizes);
  EXPECT_EQ(Files(), (std::vector<std::string>{"driver.dll", "model.mds", "model.mdx"})) << "no temporary file left";
}

TEST_F(ModelCompileFiles, RecompilesOnlyWhenTheSourceOrTheDriverChanged) {
  ASSERT_TRUE(Check());
  // A compiled file whose head matches is current, whatever its records.
  std::vector<BYTE> head = modelfix::ReadBytes(compiled);
  head.resize(16);
  modelfix::WriteBytes(compiled, head);
  EXPECT_TRUE(Check());
  EXPECT_EQ(modelfix::ReadBytes(compiled).size(), 16u) << "not rebuilt";

  SetHostWriteTime(source, 1700000100);
  EXPECT_TRUE(Check());
  EXPECT_EQ(modelfix::ReadBytes(compiled).size(), 16u + 22 + 16) << "a newer source is compiled";

  WriteSource("[MEDIA_TYPE 0]\nValueID = 285\n[MEM_SIZE]\nSize0 = 16\n");
  SetHostWriteTime(source, 1700000100);
  EXPECT_TRUE(Check());
  EXPECT_EQ(ReadField(modelfix::ReadBytes(compiled).data(), kFirstMediaValue), 284) << "same times: not rebuilt";

  SetHostWriteTime(driver, 1600000100);
  EXPECT_TRUE(Check());
  std::vector<BYTE> file = modelfix::ReadBytes(compiled);
  EXPECT_EQ(ReadField(file.data(), kFirstMediaValue), 285) << "a new driver file recompiles";
  FILETIME driverTime = HostWriteTime(driver);
  EXPECT_EQ(std::memcmp(file.data() + 8, &driverTime, 8), 0);
}

TEST_F(ModelCompileFiles, FailuresLeaveThePreviousFile) {
  ASSERT_TRUE(Check());
  const std::vector<BYTE> before = modelfix::ReadBytes(compiled);

  // A size section without Size0 fails the compile; the old file stays and is not current.
  WriteSource("[MEDIA_TYPE 0]\nValueID = 1\n[MEM_SIZE]\nSize1 = 16\n");
  SetHostWriteTime(source, 1700000200);
  EXPECT_FALSE(Check());
  EXPECT_EQ(modelfix::ReadBytes(compiled), before);
  EXPECT_FALSE(Check()) << "still not current: tried again";

  // A source without byte-order mark is never compiled.
  std::vector<BYTE> bytes = modelfix::SourceBytes("[MEDIA_TYPE 0]\nValueID = 1\n");
  modelfix::WriteBytes(source, std::vector<BYTE>(bytes.begin() + 2, bytes.end()));
  EXPECT_FALSE(Check());
  EXPECT_EQ(modelfix::ReadBytes(compiled), before);

  // Missing source or driver: false, nothing compiled.
  WriteSource("[MEDIA_TYPE 0]\nValueID = 1\n");
  std::filesystem::remove(driver);
  EXPECT_FALSE(Check());
  EXPECT_EQ(modelfix::ReadBytes(compiled), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"model.mds", "model.mdx"}));
}

TEST_F(ModelCompileFiles, AFailedWriteNeverLooksCurrent) {
  ASSERT_TRUE(Check());
  const std::vector<BYTE> before = modelfix::ReadBytes(compiled);
  std::string text = "[MEM_SIZE]\nSize0 = 16\n";
  for (int i = 0; i < 40; ++i) text += "[MEDIA_TYPE " + std::to_string(i) + "]\nValueID = " + std::to_string(i) + "\n";
  WriteSource(text);
  SetHostWriteTime(source, 1700000300);

  // Files of this process may not grow past 100 bytes: the head is written, the records fail.
  struct rlimit old = {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 100;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool result = Check();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(result);
  EXPECT_EQ(modelfix::ReadBytes(compiled), before) << "the previous file stays whole";
  EXPECT_EQ(Files(), (std::vector<std::string>{"driver.dll", "model.mds", "model.mdx"})) << "the temporary is removed";
  EXPECT_TRUE(Check()) << "compiled once writes succeed";
  EXPECT_EQ(modelfix::ReadBytes(compiled).size(), 16u + 16 + 40 * 22);
}

TEST_F(ModelCompileFiles, NoFolderForTheCompiledFile) {
  compiled = dir + "/missing/model.mdx";
  EXPECT_FALSE(Check());
}

}  // namespace
