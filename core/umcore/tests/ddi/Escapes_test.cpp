// DrvEscape, the escape-data records it writes, the PostScript injection queue, the private
// escapes over the settings record, and the JPEG pass-through test of DrvQueryDeviceSupport.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "ddi/EscapeRules.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kEscapeRecord = 9;
constexpr uint8_t kDocumentRecord = 1;
constexpr uint8_t kPagePropertiesRecord = 11;
constexpr uint32_t kAllPermissions = 0x3E;  // bits 1-5
constexpr uint8_t kZpdl = 3;

// Escape-data record fields, from its published layout.
struct EscRec {
  uint32_t kind, total, chunk, offset;
  int32_t point;
  uint16_t headerWord;
  Bytes data;
};
EscRec Decode(const recordtest::Record& r) {
  EscRec e{r.At<uint32_t>(12), r.At<uint32_t>(24), r.At<uint32_t>(28), r.At<uint32_t>(32), r.At<int32_t>(16),
           r.At<uint16_t>(20), {}};
  e.data.assign(r.bytes.begin() + 36, r.bytes.end());
  return e;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A literal with its zero bytes (and without its terminator).
template <size_t N>
Bytes Lit(const char (&s)[N]) {
  return Bytes(s, s + N - 1);
}

Bytes Injection(uint16_t point, const std::string& payload) {
  Bytes in(8 + payload.size(), 0);
  const uint32_t size = static_cast<uint32_t>(payload.size());
  std::memcpy(in.data(), &size, 4);
  std::memcpy(in.data() + 4, &point, 2);
  if (!payload.empty()) std::memcpy(in.data() + 8, payload.data(), payload.size());  // page number word 0, then the data
  return in;
}

class EscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAnsiCodePage(1252);
    testmachine::Make(pdevtest::PdevPrinter("M420DN"));
    p = std::make_unique<pdevtest::EnabledPdev>();
    ASSERT_TRUE(p->ok());
    Permit(kAllPermissions, kZpdl);
  }
  CPrinter* pdev() { return p->printer(); }
  void Permit(uint32_t bits, uint8_t language, bool gdiMode = false) {
    BYTE* setup = pdev()->GetSetupData();
    WriteField(setup, SetupField::PdlCapabilities, bits);
    WriteField(setup, SetupField::PdlId, language);
    WriteField(setup, SetupField::PdlMode, gdiMode ? 1u : 0u);
  }
  ULONG Esc(ULONG number, const Bytes& in, ULONG cjOut = 0, void* out = nullptr) {
    return DrvEscape(p->surface, number, static_cast<ULONG>(in.size()), in.empty() ? nullptr : const_cast<uint8_t*>(in.data()),
                     cjOut, out);
  }
  std::vector<EscRec> EscapeRecordsOf(const Bytes& job) {
    recordtest::RecordStreamReader reader;
    EXPECT_TRUE(reader.FromStream(job)) << reader.Error();
    std::vector<EscRec> out;
    for (const auto& r : reader.OfType(kEscapeRecord)) out.push_back(Decode(r));
    return out;
  }
  std::unique_ptr<pdevtest::EnabledPdev> p;
};

// Each escape's answer and the record it leaves, in one page of a ZPDL job with every
// escape permitted.
TEST_F(EscapeTest, AnswersAndRecordsOfTheStandardEscapes) {
  struct Row {
    const char* name;
    ULONG number;
    Bytes input;
    ULONG answer;
    uint32_t kind;  // 0: no record
  };
  const Row rows[] = {
      {"PASSTHROUGH", 19, Lit("\x05\x00hello"), 5, 1u << 0},
      {"EPSPRINTING on", 33, Lit("\x01\x00"), 1, (1u << 3) | (1u << 4)},
      {"EPSPRINTING off", 33, Lit("\x00\x00"), 0, 1u << 3},
      {"POSTSCRIPT_DATA", 37, Lit("\x03\x00" "abc"), 3, 1u << 2},
      {"POSTSCRIPT_IGNORE", 38, Lit("\x00\x00"), 1, 0},
      {"BEGIN_PATH", 4096, {}, 0, 1u << 9},
      {"CLIP_TO_PATH", 4097, Lit("\x02\x00"), 2, 1u << 8},
      {"END_PATH", 4098, {}, 0, 1u << 10},
      {"DOWNLOADHEADER", 4111, Lit("\x07\x00"), 1, 1u << 7},
      {"POSTSCRIPT_PASSTHROUGH", 4115, Lit("\x04\x00showpage"), 4, 1u << 1},
      {"SPCLPASSTHROUGH2", 4568, Lit("\x00\x00\x00\x00\x06\x00xyz"), 6, 1u << 12},
      {"GETPHYSPAGESIZE", 12, {}, 0, 0},
      {"GETDEVICEUNITS", 42, {}, 1, 0},
      {"POSTSCRIPT_IDENTIFY", 4117, {}, 1, 0},
      {"unknown", 4242, Text("ab"), 0, 0},
  };
  ASSERT_TRUE(p->StartDoc());
  p->Page([&] {
    for (const Row& r : rows) EXPECT_EQ(Esc(r.number, r.input), r.answer) << r.name;
  });
  std::vector<EscRec> records = EscapeRecordsOf(p->EndDoc());
  size_t next = 0;
  for (const Row& r : rows) {
    if (!r.kind) continue;
    SCOPED_TRACE(r.name);
    ASSERT_LT(next, records.size());
    const EscRec& e = records[next++];
    EXPECT_EQ(e.kind, r.kind | (1u << 5) | (1u << 6)) << "one chunk, first and last";
    const Bytes expected = r.number == 4568 ? Bytes(r.input.begin() + 4, r.input.end()) : r.input;
    EXPECT_EQ(e.data, expected);
    EXPECT_EQ(e.total, expected.size());
    EXPECT_EQ(e.headerWord, r.number == 4111 ? 7 : 0);
    EXPECT_EQ(e.point, 0);
  }
  EXPECT_EQ(next, records.size());
}

TEST_F(EscapeTest, RefusedEscapesAnswerZeroAndWriteNothing) {
  ASSERT_TRUE(p->StartDoc());
  p->Page([&] {
    SetLastError(0);
    EXPECT_EQ(Esc(4568, Lit("\x01\x02\x03")), 0u) << "SPCLPASSTHROUGH2 shorter than its lead";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Esc(4118, Lit("\x00\x00\x00\x00\x01")), 0u) << "injection shorter than its head";
    EXPECT_EQ(Esc(37, {}), 0u) << "POSTSCRIPT_DATA needs input";
    Permit(0, kZpdl);
    EXPECT_EQ(Esc(19, Lit("\x01\x00x")), 0u) << "PASSTHROUGH not permitted";
    EXPECT_EQ(Esc(4115, Lit("\x01\x00x")), 0u);
    Permit(kAllPermissions, kZpdl, true);
    EXPECT_EQ(Esc(37, Lit("\x01\x00x")), 0u) << "GDI mode refuses";
    Permit(kAllPermissions, 1);
    EXPECT_EQ(Esc(19, Lit("\x03\x00PCL")), 0u) << "PCL pass-through without the prefix";
    EXPECT_EQ(Esc(19, Lit("\x05\x00!R! x")), 5u) << "PCL pass-through with it";
    uint8_t data[4] = {1, 0, 'x', 'y'};
    EXPECT_EQ(DrvDrawEscape(p->surface, 19, nullptr, nullptr, sizeof data, data), 0u) << "draw escapes are not taken";
  });
  std::vector<EscRec> records = EscapeRecordsOf(p->EndDoc());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].data, Lit("\x05\x00!R! x"));
}

// Injections wait for the open document and page: before the document they follow the
// document record, between document and page they follow the page start, inside a page
// they are written at once. Markers (POSTSCRIPT_DATA) show where each lands.
TEST_F(EscapeTest, InjectionsAreWrittenWhenDocumentAndPageAreOpen) {
  EXPECT_EQ(Esc(4118, Injection(1, "AA")), 1u);
  ASSERT_TRUE(p->StartDoc());
  Esc(37, Text("M1"));
  EXPECT_EQ(Esc(4118, Injection(0xFFFE, "BB")), 1u);
  p->Page([&] {
    Esc(37, Text("M2"));
    EXPECT_EQ(Esc(4118, Injection(3, "CC")), 1u);
    Esc(37, Text("M3"));
  });
  EXPECT_EQ(Esc(4118, Injection(4, "DD")), 1u) << "after the page: waits for the end of the document";
  const Bytes job = p->EndDoc();
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(job)) << reader.Error();
  std::vector<std::string> order;
  bool documentSeen = false;
  for (const auto& r : reader.Records()) {
    if (r.type == kDocumentRecord) documentSeen = true;
    if (r.type != kEscapeRecord) continue;
    EXPECT_TRUE(documentSeen) << "nothing before the document record";
    const EscRec e = Decode(r);
    order.push_back(std::string(e.data.begin(), e.data.end()));
    if (e.kind & (1u << 14)) order.back().append(1, '@').append(std::to_string(e.point));
  }
  const std::vector<std::string> expected = {std::string("\0\0AA", 4) + "@1", "M1",
                                             std::string("\0\0BB", 4) + "@-2", "M2",
                                             std::string("\0\0CC", 4) + "@3", "M3",
                                             std::string("\0\0DD", 4) + "@4"};
  EXPECT_EQ(order, expected);
}

// A large escape is cut into chunk records, each whole inside one 128 KB buffer; together
// they give back the input.
TEST_F(EscapeTest, LargeEscapeDataIsChunkedAndReassembles) {
  Bytes big(300000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + 3);
  ASSERT_TRUE(p->StartDoc());
  p->Page([&] { EXPECT_EQ(Esc(37, big), static_cast<ULONG>(big[0] | big[1] << 8)); });
  std::vector<EscRec> records = EscapeRecordsOf(p->EndDoc());
  ASSERT_GE(records.size(), 3u);
  Bytes joined;
  for (size_t i = 0; i < records.size(); ++i) {
    const EscRec& e = records[i];
    EXPECT_EQ(e.total, big.size());
    EXPECT_EQ(e.offset, joined.size());
    EXPECT_EQ(e.chunk, e.data.size());
    EXPECT_LE(e.chunk + 36, 0x20000u);
    EXPECT_EQ((e.kind >> 5) & 1, i == 0 ? 1u : 0u) << "first chunk bit";
    EXPECT_EQ((e.kind >> 6) & 1, i + 1 == records.size() ? 1u : 0u) << "last chunk bit";
    joined.insert(joined.end(), e.data.begin(), e.data.end());
  }
  EXPECT_EQ(joined, big);
}

TEST_F(EscapeTest, SetCopyCountLimitsAndStoresTheCount) {
  auto* model = const_cast<BYTE*>(pdev()->GetModelRecord());
  ASSERT_NE(model, nullptr);
  struct Row {
    uint16_t maximum;
    uint32_t asked, stored;
  } rows[] = {{999, 3, 3}, {999, 100000, 1}, {999, 1500, 999}, {0, 40, 40}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    WriteField(model, modelrec::Model::MaxCopyCount, r.maximum);
    uint32_t out = 0xDEAD;
    Bytes in(4);
    std::memcpy(in.data(), &r.asked, 4);
    EXPECT_EQ(Esc(17, in, sizeof out, &out), 1u);
    EXPECT_EQ(out, r.stored);
    EXPECT_EQ(static_cast<uint32_t>(pdev()->GetDevMode()->dmCopies), r.stored);
  }
  uint32_t out = 0xDEAD;
  EXPECT_EQ(Esc(17, {}, sizeof out, &out), 1u) << "no input: nothing is done";
  EXPECT_EQ(out, 0xDEADu);
}

TEST_F(EscapeTest, QueryEscSupportAnswersForThePrinter) {
  auto query = [&](uint16_t number) { return Esc(8, Bytes{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)}); };
  EXPECT_EQ(query(4118), 1u);
  EXPECT_EQ(query(4096), 1u);
  Permit(kAllPermissions, 0);
  EXPECT_EQ(query(4118), 0u) << "PCL XL has no PostScript injection";
  EXPECT_EQ(query(4096), 0u);
  EXPECT_EQ(query(12001), 0u);
  EXPECT_EQ(query(17), 1u);
}

TEST(EscapeSupport, TableOfAnswers) {
  struct Row {
    ULONG number;
    EscapeContext context;
    ULONG answer;
  } rows[] = {
      {8, {0, true, 0, SettingsBit::PosterOn}, 1},
      {17, {0, false, 0, 0}, 1},
      {20, {0, false, 0, 0}, 1},
      {19, {1u << 1, false, 0, 0}, 1},
      {19, {1u << 1, true, 0, 0}, 0},
      {19, {1u << 1, false, 0, SettingsBit::PosterOn}, 0},
      {33, {1u << 1, false, 3, 0}, 1},
      {33, {1u << 1, false, 2, 0}, 0},
      {4568, {1u << 1, false, 1, 0}, 0},
      {4568, {1u << 1, false, 0, 0}, 1},
      {37, {1u << 3, false, 0, 0}, 1},
      {38, {1u << 4, false, 0, 0}, 1},
      {4111, {1u << 5, false, 0, 0}, 1},
      {4115, {1u << 2, false, 0, 0}, 1},
      {4115, {1u << 1, false, 0, 0}, 0},
      {4117, {1u << 1, false, 3, 0}, 1},
      {4118, {1u << 1, false, 0, 0}, 0},
      {4121, {1u << 1, false, 3, SettingsBit::PosterOn}, 0},
      {4096, {0, false, 3, SettingsBit::PosterOn}, 1},
      {4097, {0, true, 3, 0}, 0},
      {4098, {0, false, 2, 0}, 0},
      {12001, {0x3E, false, 3, 0}, 0},
      {0x80000, {0x3E, false, 3, 0}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(EscapeSupportFor(r.number, r.context), r.answer) << r.number;
}

TEST_F(EscapeTest, PostScriptFeatureSettings) {
  BYTE* settings = pdev()->GetSettingsRecord();
  ASSERT_NE(settings, nullptr);
  auto feature = [&](uint32_t index, ULONG cjOut, std::vector<uint32_t>* out) {
    out->assign(6, 0xAAAAAAAA);
    Bytes in(4);
    std::memcpy(in.data(), &index, 4);
    return Esc(4121, in, cjOut, out->data());
  };
  std::vector<uint32_t> out;
  EXPECT_EQ(feature(2, 24, &out), 1u);
  EXPECT_EQ(out[0], 3u) << "PostScript level";
  EXPECT_EQ(out[1], 0xAAAAAAAAu);
  EXPECT_EQ(feature(3, 24, &out), 1u);
  EXPECT_EQ(out, (std::vector<uint32_t>{1, 0, 0, 0, 0, 0xAAAAAAAA}));
  EXPECT_EQ(feature(1, 24, &out), 1u);
  EXPECT_EQ(out, (std::vector<uint32_t>{0, 0, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA}));
  EXPECT_EQ(feature(9, 24, &out), 1u) << "unknown index: nothing written";
  EXPECT_EQ(out[0], 0xAAAAAAAAu);
  EXPECT_EQ(feature(3, 16, &out), 0u) << "too small for the custom paper values";
  EXPECT_EQ(out[0], 0xAAAAAAAAu);
  WriteField(settings, SETTINGS_FIELD(NupPages), uint16_t{1});
  WriteField(settings, SETTINGS_FIELD(BookletFlags), uint16_t{0});
  EXPECT_EQ(feature(0, 4, &out), 1u);
  EXPECT_EQ(out[0], 0u);
  WriteField(settings, SETTINGS_FIELD(NupPages), uint16_t{4});
  EXPECT_EQ(feature(0, 4, &out), 1u);
  EXPECT_EQ(out[0], 1u) << "pages per sheet";
  WriteField(settings, SETTINGS_FIELD(NupPages), uint16_t{1});
  WriteField(settings, SETTINGS_FIELD(BookletFlags), uint16_t{1});
  EXPECT_EQ(feature(0, 4, &out), 1u);
  EXPECT_EQ(out[0], 1u) << "booklet";
  EXPECT_EQ(Esc(4121, Bytes(4, 0), 0, nullptr), 0u) << "no output";
}

// The private escapes read and write the PDEV's own settings record.
TEST_F(EscapeTest, PrivateEscapesReadAndWriteTheSettingsRecord) {
  BYTE* s = pdev()->GetSettingsRecord();
  ASSERT_NE(s, nullptr);
  WriteField(s, SETTINGS_FIELD(JobStorage), (1u << 20) | 0x5ABCDu);
  WriteField(s, SETTINGS_FIELD(UserBoxMode), uint16_t{7});
  WriteField(s, SETTINGS_FIELD(UserBoxNumber), uint16_t{42});
  std::strcpy(FieldText(s, SETTINGS_FIELD(UserBoxPassword)), "secret");
  WriteField(s, SETTINGS_FIELD(VirtualMailboxSelected), uint8_t{1});
  WriteField(s, SETTINGS_FIELD(SettingFlags), ReadField(s, SETTINGS_FIELD(SettingFlags)) | SettingsBit::VirtualMailbox);
  WriteField(s, SETTINGS_FIELD(DuplexFlags), uint16_t{0x0006});
  WriteField(s, SETTINGS_FIELD(DuplexBinding), uint16_t{0xFFFF});
  WriteField(s, SETTINGS_FIELD(MediaTypeIndex), uint16_t{5});
  WriteField(s, SETTINGS_FIELD(StatusMonitor), uint16_t{0x0007});
  pdev()->GetDevMode()->dmMediaType = 258;

  privesc::PromptBlock prompt{};
  prompt.head = {privesc::kTag, 0, privesc::kPromptSubCode};
  Bytes in(reinterpret_cast<uint8_t*>(&prompt), reinterpret_cast<uint8_t*>(&prompt) + sizeof prompt);
  privesc::PromptBlock got{};
  EXPECT_EQ(Esc(0x80000, in, sizeof got, &got), 1u);
  EXPECT_EQ(got.JobStorageOn, 1);
  EXPECT_EQ(got.JobStorageMode, 0xABCD);
  EXPECT_EQ(got.UserBoxMode, 7);
  EXPECT_EQ(got.UserBoxNumber, 42);
  EXPECT_STREQ(got.UserBoxPassword, "secret");
  EXPECT_EQ(Esc(0x80000, in, sizeof got - 1, &got), 0u) << "output shorter than its fields";

  prompt.UserBoxNumber = 77;
  std::memset(prompt.UserBoxPassword, 'x', sizeof prompt.UserBoxPassword);  // no terminator
  in.assign(reinterpret_cast<uint8_t*>(&prompt), reinterpret_cast<uint8_t*>(&prompt) + sizeof prompt);
  EXPECT_EQ(Esc(0x80001, in), 1u);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(UserBoxNumber)), 77);
  EXPECT_EQ(std::string(FieldText(s, SETTINGS_FIELD(UserBoxPassword))), std::string(32, 'x')) << "cut to 32 and ended";
  EXPECT_EQ(Esc(0x80001, Bytes(in.begin(), in.end() - 1)), 0u) << "input shorter than its fields";
  prompt.head.Tag = 0x12345678;
  prompt.UserBoxNumber = 99;
  in.assign(reinterpret_cast<uint8_t*>(&prompt), reinterpret_cast<uint8_t*>(&prompt) + sizeof prompt);
  EXPECT_EQ(Esc(0x80001, in), 1u) << "wrong tag: nothing changes, answer 1";
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(UserBoxNumber)), 77);

  uint8_t four[4] = {};
  EXPECT_EQ(Esc(0x80002, {}, 4, four), 1u);
  EXPECT_EQ(four[0], 1);
  EXPECT_EQ(four[1], 1);
  EXPECT_EQ(four[2] | four[3] << 8, 0xABCD);
  EXPECT_EQ(Esc(0x80003, {}, 4, four), 1u);
  EXPECT_EQ(four[0], 1) << "manual duplex";
  EXPECT_EQ(four[1], 1) << "separator";
  EXPECT_EQ(four[2] | four[3] << 8, 0x3FFF);
  privesc::SettingPairOutput pair{};
  EXPECT_EQ(Esc(0x80004, {}, sizeof pair, &pair), 1u);
  EXPECT_EQ(pair.MediaTypeIndex, 5);
  EXPECT_EQ(pair.MediaType, 258u);
  EXPECT_EQ(Esc(0x80004, {}, 4, &pair), 0u) << "the media type needs 8 bytes";
  uint16_t mode = 0;
  EXPECT_EQ(Esc(0x80005, {}, 2, &mode), 1u);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(Esc(0x80006, {}, 4, four), 0u);
  EXPECT_EQ(Esc(0x80002, {}, 0, nullptr), 0u) << "no output";
}

TEST_F(EscapeTest, JobInfoEscapesCarryThePolicyFields) {
  BYTE* s = pdev()->GetSettingsRecord();
  ASSERT_NE(s, nullptr);
  auto block = std::make_unique<privesc::JobInfoBlock>();
  *block = {};
  block->head = {privesc::kTag, 0, privesc::kSetJobInfo};
  const std::u16string user = u"operator";
  std::memcpy(block->PolicyUserName, user.c_str(), 2 * (user.size() + 1));
  block->PolicyPassword[0] = 0x11;
  block->PolicyPassword[129] = 0x22;
  block->PolicyFlags = 0xFFFFFF5A;
  block->PolicyPaper = 9;
  block->PolicyNupPages = 4;
  block->PolicyMailPageLimit = 30;
  block->PolicyChanges = 0x21;
  std::memcpy(block->GroupPolicyMarkers, "ABCDEFG", 7);
  block->GroupPolicyPaper = 11;
  block->GroupPolicyNupPages = 2;
  block->GroupPolicyMailPageLimit = 40;
  WriteField(s, SETTINGS_FIELD(PolicyFlags), 0x12345600u);
  auto bytesOf = [](const privesc::JobInfoBlock& b) {
    return Bytes(reinterpret_cast<const uint8_t*>(&b), reinterpret_cast<const uint8_t*>(&b) + sizeof b);
  };
  EXPECT_EQ(Esc(0x80008, bytesOf(*block)), 1u);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyFlags)), 0x1234565Au) << "only bits 0-7 travel";
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyPaper)), 9);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(GroupPolicyMailPageLimit)), 40);
  EXPECT_EQ(Esc(0x80008, Bytes(819, 0)), 0u) << "a short block is refused";
  auto wrong = *block;
  wrong.head.SubCode = privesc::kGetJobInfo;
  EXPECT_EQ(Esc(0x80008, bytesOf(wrong)), 0u) << "wrong sub-code";

  auto got = std::make_unique<privesc::JobInfoBlock>();
  std::memset(got.get(), 0xEE, sizeof *got);
  got->head = {privesc::kTag, 0, privesc::kGetJobInfo};
  got->PolicyFlags = 0xABCDEF00;
  Bytes request = bytesOf(*got);
  EXPECT_EQ(Esc(0x80007, request, sizeof *got, got.get()), 1u);
  EXPECT_EQ(std::u16string(got->PolicyUserName), user);
  EXPECT_EQ(got->PolicyPassword[0], 0x11);
  EXPECT_EQ(got->PolicyPassword[129], 0x22);
  EXPECT_EQ(got->PolicyFlags, 0xABCDEF5Au) << "the other bits untouched";
  EXPECT_EQ(got->PolicyNupPages, 4);
  EXPECT_EQ(got->PolicyMailPageLimit, 30);
  EXPECT_EQ(got->PolicyChanges, 0x21u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got->GroupPolicyMarkers), 7), "ABCDEFG");
  EXPECT_EQ(got->GroupPolicyPaper, 11);
  EXPECT_EQ(got->GroupPolicyNupPages, 2);
  EXPECT_EQ(got->reserved786[0], 0xEE) << "bytes not transferred are left";
  EXPECT_EQ(Esc(0x80007, request, sizeof *got - 1, got.get()), 0u) << "a short output is refused";
}

// Escape 12001 keeps its data as a page property, sent with the next page start.
TEST_F(EscapeTest, TextPathBecomesAPageProperty) {
  Bytes block(16, 0);
  const uint32_t head[4] = {privesc::kTag, 0, privesc::kTextPathSubCode, privesc::kWatermarkOutlineProperty};
  std::memcpy(block.data(), head, sizeof head);
  const std::string outline = "OUTLINE-DATA";
  block.insert(block.end(), outline.begin(), outline.end());
  EXPECT_EQ(Esc(12001, block), 1u);
  EXPECT_EQ(Esc(12001, Bytes(block.begin(), block.begin() + 15)), 1u) << "a short block stores nothing";
  ASSERT_TRUE(p->StartDoc());
  p->Page([] {});
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(p->EndDoc())) << reader.Error();
  const auto pages = reader.OfType(kPagePropertiesRecord);
  ASSERT_FALSE(pages.empty());
  const std::string bytes(pages.back().bytes.begin(), pages.back().bytes.end());
  EXPECT_NE(bytes.find(outline), std::string::npos);
}

// ---- JPEG pass-through ----

// A JPEG stream made of its markers: start of image, a JFIF APP0, comment segments filling
// it up to size, the frame header, scan bytes and (optionally) the end of image.
struct JpegShape {
  uint8_t frame = 0xC0;
  uint8_t precision = 8;
  uint8_t components = 3;
  uint8_t jfifMinor = 2;
  size_t size = 20000;
  bool endOfImage = true;
};
Bytes BuildJpeg(const JpegShape& shape) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, shape.jfifMinor, 0, 0, 1, 0, 1, 0, 0};
  while (b.size() + 4 + 1000 < shape.size / 2) {
    b.insert(b.end(), {0xFF, 0xFE, 0x03, 0xEA});  // comment of 1000 bytes
    b.insert(b.end(), 1000, 'c');
  }
  b.insert(b.end(), {0xFF, shape.frame, 0x00, 0x11, shape.precision, 0x01, 0x00, 0x01, 0x00, shape.components});
  b.insert(b.end(), 9, 0x11);
  while (b.size() < shape.size - 2) b.push_back(0x5A);
  if (shape.endOfImage) b.insert(b.end(), {0xFF, 0xD9});
  else b.insert(b.end(), {0x00, 0x00});
  return b;
}

TEST(JpegCheck, VerdictsOnBuiltStreams) {
  struct Row {
    const char* name;
    JpegShape shape;
    bool answer;
  } rows[] = {
      {"baseline, 3 components, JFIF 1.02", {}, true},
      {"baseline, 1 component", {0xC0, 8, 1}, false},
      {"extended sequential, 8 bits", {0xC1, 8, 1}, true},
      {"extended sequential, 12 bits", {0xC1, 12, 3}, false},
      {"progressive", {0xC2}, false},
      {"lossless", {0xC3}, false},
      {"arithmetic", {0xC9}, false},
      {"JFIF 1.01", {0xC0, 8, 3, 1}, false},
      {"no end of image", {0xC0, 8, 3, 2, 20000, false}, false},
      {"shorter than 16384 bytes", {0xC0, 8, 3, 2, 16383}, false},
      {"exactly 16384 bytes", {0xC0, 8, 3, 2, 16384}, true},
  };
  for (const Row& r : rows) {
    const Bytes jpeg = BuildJpeg(r.shape);
    EXPECT_EQ(IsPassableJpeg(jpeg.data(), static_cast<ULONG>(jpeg.size())), r.answer) << r.name;
  }
}

TEST(JpegCheck, MalformedStreamsAreRefusedWithoutReadingPastTheEnd) {
  const Bytes good = BuildJpeg({});
  auto verdict = [](Bytes b) {
    // The stream is copied to a buffer of exactly its size, so a read past it is caught by
    // the sanitizer builds.
    std::unique_ptr<BYTE[]> exact(new BYTE[b.size()]);
    std::memcpy(exact.get(), b.data(), b.size());
    return IsPassableJpeg(exact.get(), static_cast<ULONG>(b.size()));
  };
  Bytes b = good;
  b[3] = 0xDB;
  EXPECT_FALSE(verdict(b)) << "a marker other than APP0 right after the start";
  b = good;
  b[20] = 0x00;  // where the first comment's marker must begin
  EXPECT_FALSE(verdict(b)) << "a byte that is not a marker";
  b = good;
  b[22] = 0xFF;
  EXPECT_FALSE(verdict(b)) << "a length whose high byte is 0xFF";
  b = good;
  b[22] = 0xFE;  // the comment's length runs past the end
  EXPECT_FALSE(verdict(b));
  b = Bytes(good.begin(), good.begin() + 20);
  b.resize(16384, 0);
  b[20] = 0xFF;
  b[21] = 0xFE;
  b[22] = 0x3F;
  b[23] = 0xEC;  // a comment that ends exactly at the end of the data
  EXPECT_FALSE(verdict(b)) << "the walk reaches the end without a frame";
  b = good;
  b.resize(16390);
  b[16386] = 0xFF;
  b[16387] = 0xC0;  // a frame whose header is cut by the end
  EXPECT_FALSE(verdict(Bytes(b.begin(), b.begin() + 16389)));
  EXPECT_FALSE(IsPassableJpeg(nullptr, 20000));
}

// JPEG files of an independent encoder (libjpeg's cjpeg): its JFIF 1.01 files are not
// passed, the same baseline file marked 1.02 is, a progressive or grey one never.
TEST(JpegCheck, FilesOfAnIndependentEncoder) {
  if (std::system("cjpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg is not installed";
  const std::string dir = zotest::TempDir() + "/jpegcheck";
  std::filesystem::create_directories(dir);
  // A noisy colour picture, which compresses to well over 16 KB.
  const std::string picture = dir + "/picture.ppm";
  {
    std::ofstream out(picture, std::ios::binary);
    out << "P6\n200 200\n255\n";
    uint32_t seed = 12345;
    for (int i = 0; i < 200 * 200 * 3; ++i) {
      seed = seed * 1103515245u + 12345u;
      out.put(static_cast<char>((seed >> 16) & 0xFF));
    }
  }
  auto make = [&](const std::string& name, const std::string& options) {
    const std::string path = dir + "/" + name + ".jpg";
    const std::string command = "cjpeg -quality 97 " + options + " -outfile " + path + " " + picture;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  Bytes baseline = make("baseline", "-baseline");
  Bytes progressive = make("progressive", "-progressive");
  Bytes grey = make("grey", "-grayscale");
  ASSERT_GE(baseline.size(), 16384u);
  ASSERT_GE(progressive.size(), 16384u);
  ASSERT_GE(grey.size(), 16384u);
  ASSERT_EQ(baseline[3], 0xE0) << "JFIF APP0 first";
  const bool asWritten = baseline[11] == 1 && baseline[12] == 2;
  EXPECT_EQ(IsPassableJpeg(baseline.data(), static_cast<ULONG>(baseline.size())), asWritten);
  baseline[11] = 1;
  baseline[12] = 2;
  EXPECT_TRUE(IsPassableJpeg(baseline.data(), static_cast<ULONG>(baseline.size())));
  progressive[11] = 1;
  progressive[12] = 2;
  EXPECT_FALSE(IsPassableJpeg(progressive.data(), static_cast<ULONG>(progressive.size())));
  grey[11] = 1;
  grey[12] = 2;
  EXPECT_FALSE(IsPassableJpeg(grey.data(), static_cast<ULONG>(grey.size())));
  std::filesystem::remove_all(dir);
}

// The printer's stored switch, the language and the query type come before the data.
TEST_F(EscapeTest, DeviceSupportAsksThePrinterFirst) {
  auto setStoredSwitch = [](bool off) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    const uint32_t flags = ReadField(setup, SetupField::UiFlags) & ~SetupUiFlag::JpegPassThroughOff;
    WriteField(setup, SetupField::UiFlags, flags | (off ? SetupUiFlag::JpegPassThroughOff : 0u));
    ASSERT_TRUE(pd.SaveSetupData());
  };
  Bytes jpeg = BuildJpeg({});
  auto ask = [&](ULONG type) {
    return DrvQueryDeviceSupport(p->surface, nullptr, nullptr, type, static_cast<ULONG>(jpeg.size()), jpeg.data(), 0,
                                 nullptr);
  };
  setStoredSwitch(true);
  EXPECT_FALSE(ask(QDS_CHECKJPEGFORMAT)) << "pass-through switched off";
  setStoredSwitch(false);
  EXPECT_TRUE(ask(QDS_CHECKJPEGFORMAT));
  EXPECT_FALSE(ask(QDS_CHECKPNGFORMAT));
  Permit(kAllPermissions, kZpdl, true);
  EXPECT_FALSE(ask(QDS_CHECKJPEGFORMAT)) << "GDI mode";
  Permit(kAllPermissions, 0);
  EXPECT_FALSE(ask(QDS_CHECKJPEGFORMAT)) << "PCL XL on a monochrome model";
  Permit(kAllPermissions, 2);
  EXPECT_FALSE(ask(QDS_CHECKJPEGFORMAT)) << "PCL5e";
}

}  // namespace
