// The conversion support routines: the private-record walk, languages and code pages, text
// conversions, base64 of the DEVMODE snapshot, the plain-text test and the machine switch.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "win/devmode.h"
#include "printschema/PTPCSupport.h"

namespace {

// A DEVMODE followed by private records given as (tag, id, sub-id, length) heads, each record
// filled to its length.
struct Head {
  uint32_t tag;
  uint16_t id, subId;
  uint32_t length;
};
std::vector<uint8_t> DevModeWith(const std::vector<Head>& heads, uint16_t extra) {
  size_t records = 0;
  for (const Head& h : heads) records += h.length ? h.length : sizeof(DevmodePrivateRecord);
  std::vector<uint8_t> bytes(sizeof(DEVMODEW) + (records > extra ? records : extra), 0);
  DEVMODEW dm{};
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = extra;
  std::memcpy(bytes.data(), &dm, sizeof dm);
  size_t at = sizeof(DEVMODEW);
  for (const Head& h : heads) {
    DevmodePrivateRecord record{h.tag, h.id, h.subId, 324, 0, h.length};
    std::memcpy(bytes.data() + at, &record, sizeof record);
    at += h.length ? h.length : sizeof record;  // a record of length 0 is followed by the next head
  }
  return bytes;
}

size_t Offset(const std::vector<uint8_t>& bytes, const DevmodePrivateRecord* record) {
  return record ? static_cast<size_t>(reinterpret_cast<const uint8_t*>(record) - bytes.data()) : 0;
}

// A small record of another owner, then the driver settings record.
constexpr uint16_t kOtherId = 7;
constexpr uint32_t kOtherSize = 32;
constexpr uint16_t kBoth = kOtherSize + kDriverSettingsSize;

TEST(PTPCSupport, FindDevModeRecordWalksTheChain) {
  const Head other{kDevmodeRecordTag, kOtherId, 0, kOtherSize};
  const Head settings{kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsSize};
  auto dm = DevModeWith({other, settings}, kBoth);
  auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
  EXPECT_EQ(Offset(dm, CPTPCSupport::FindDevModeRecord(devmode, kDriverSettingsId, kDriverSettingsSubId)),
            sizeof(DEVMODEW) + kOtherSize);
  EXPECT_EQ(Offset(dm, CPTPCSupport::FindDevModeRecord(devmode, kOtherId, 0)), sizeof(DEVMODEW));
  EXPECT_EQ(CPTPCSupport::FindDevModeRecord(devmode, kOtherId, 1), nullptr);
  EXPECT_EQ(CPTPCSupport::FindDevModeRecord(static_cast<DEVMODEW*>(nullptr), kDriverSettingsId, 0), nullptr);

  const struct {
    std::vector<Head> heads;
    uint16_t extra;
  } broken[] = {
      {{other, {0x11223344, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsSize}}, kBoth},  // another tag
      {{{kDevmodeRecordTag, kOtherId, 0, 0}, settings}, kBoth},  // a record of length 0 before it
      {{other, settings}, 0},                                     // no private part
      {{other, settings}, kBoth - 8},                             // it runs past the private part
  };
  for (const auto& b : broken) {
    auto bytes = DevModeWith(b.heads, b.extra);
    EXPECT_EQ(CPTPCSupport::FindDevModeRecord(reinterpret_cast<DEVMODEW*>(bytes.data()), kDriverSettingsId,
                                              kDriverSettingsSubId),
              nullptr);
  }
}

TEST(PTPCSupport, LanguagesAndCodePages) {
  platform::SetUserLangId(0x0407);
  EXPECT_EQ(CPTPCSupport::GetUILanguage(), 0x0407);
  platform::SetUserLangId(0x0411);
  EXPECT_EQ(CPTPCSupport::GetUILanguage(), 0x0411);
  platform::SetUserLangId(0);
  const struct {
    LANGID language;
    UINT codePage;
  } cases[] = {{0x0407, 1252}, {0x041B, 852}, {0x0405, 1250}, {0x0411, 932}, {0x0419, 1251},
               {0x042A, 1258}, {0x04C0, 936}, {0x04C1, 950}, {0x0401, 1256}, {0x0429, 1256}};
  for (const auto& c : cases) EXPECT_EQ(CPTPCSupport::CodePageForLanguage(c.language), c.codePage) << c.language;
  EXPECT_EQ(CPTPCSupport::CodePageForLanguage(0x0804), GetACP());
}

TEST(PTPCSupport, TextConversions) {
  WCHAR wide[8] = {};
  CPTPCSupport::NarrowToWide(wide, "\xE9" "a", false, 0);
  EXPECT_EQ(std::u16string(wide), u"\u00E9a");
  char narrow[8] = {};
  const WCHAR euro[] = {0x20AC, u'b', 0};
  CPTPCSupport::WideToNarrow(narrow, euro, false, 0);
  EXPECT_EQ(std::string(narrow), "\xAC" "b");
  CPTPCSupport::NarrowToWide(wide, "\xE9", true, 1252);
  EXPECT_EQ(std::u16string(wide), u"\u00E9");
  CPTPCSupport::WideToNarrow(narrow, u"\u00E9", true, 65001);
  EXPECT_EQ(std::string(narrow), "\xC3\xA9");

  // The text to convert lying behind the output buffer in one block of memory, as a string
  // on the heap may lie behind the caller's buffer.
  struct Block {
    char output[16];
    WCHAR input[8];
  } block = {{}, {u'Q', u'3', u' ', u'<', u'r', u'>', 0}};
  CPTPCSupport::WideToNarrow(block.output, block.input, true, 1252);
  EXPECT_EQ(std::string(block.output), "Q3 <r>");

  char name[16];
  EXPECT_EQ(std::string(CPTPCSupport::MakeJobName("caf\xE9", name)), "caf\xC3\xA9");

  const uint8_t values[] = {1, 2, 10, 3};
  char digits[8];
  EXPECT_EQ(std::string(CPTPCSupport::ValuesToDigits(digits, values, 4)), "12");
  const uint8_t mixed[] = {4, '7', 0};
  EXPECT_EQ(std::string(CPTPCSupport::ValuesToDigits(digits, mixed, 3)), "470");

  EXPECT_EQ(CPTPCSupport::IsPlainText("Ann Lee 2.0"), 1);
  EXPECT_EQ(CPTPCSupport::IsPlainText(""), 1);
  EXPECT_EQ(CPTPCSupport::IsPlainText("a\tb"), 0);
  EXPECT_EQ(CPTPCSupport::IsPlainText("say \"x\""), 0);
}

TEST(PTPCSupport, Base64OfTheSnapshot) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {{"", u""}, {"f", u"Zg=="}, {"fo", u"Zm8="}, {"foo", u"Zm9v"}, {"foob", u"Zm9vYg=="},
               {"\xFB\xFF\xBF", u"+/+/"}};
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(CPTPCSupport::Base64EncodedSize(c.bytes.size()), c.text.size());
    WCHAR text[16];
    size_t capacity = c.text.size();  // no room for the terminator: refused, nothing written
    text[0] = u'x';
    EXPECT_EQ(CPTPCSupport::Base64Encode(data, c.bytes.size(), text, &capacity), 0);
    EXPECT_EQ(text[0], u'x');
    capacity = 16;
    ASSERT_EQ(CPTPCSupport::Base64Encode(data, c.bytes.size(), text, &capacity), 1);
    EXPECT_EQ(std::u16string(text), c.text);
    EXPECT_EQ(capacity, c.text.size());
    uint8_t back[16];
    size_t length = sizeof back;
    ASSERT_EQ(CPTPCSupport::Base64Decode(text, capacity, back, &length), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), length), c.bytes);
  }
  EXPECT_EQ(CPTPCSupport::Base64EncodedSize(0x20000000), 0u);

  // Characters outside the alphabet are passed over; a group of two gives one byte; a null
  // output or too small a buffer gives 0 with the whole length.
  const std::u16string spaced = u"Zm9v\r\nYm Fy";
  uint8_t out[8];
  size_t length = sizeof out;
  ASSERT_EQ(CPTPCSupport::Base64Decode(spaced.data(), spaced.size(), out, &length), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), "foobar");
  length = sizeof out;
  ASSERT_EQ(CPTPCSupport::Base64Decode(u"Zg==", 4, out, &length), 1);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(out[0], 'f');
  length = 0;
  EXPECT_EQ(CPTPCSupport::Base64Decode(spaced.data(), spaced.size(), nullptr, &length), 0);
  EXPECT_EQ(length, 6u);
  length = 4;
  out[4] = 0x55;
  EXPECT_EQ(CPTPCSupport::Base64Decode(spaced.data(), spaced.size(), out, &length), 0);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(out[4], 0x55);
  // A NUL that starts a group ends the text; inside a group it is passed over like "=".
  const WCHAR stopped[] = {u'Z', u'm', u'9', u'v', 0, u'Z', u'g', 0};
  const WCHAR inside[] = {u'Z', u'g', u'=', u'=', 0, u'Z', u'g', 0};
  length = sizeof out;
  ASSERT_EQ(CPTPCSupport::Base64Decode(stopped, 7, out, &length), 1);
  EXPECT_EQ(length, 3u);
  length = sizeof out;
  ASSERT_EQ(CPTPCSupport::Base64Decode(inside, 7, out, &length), 1);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(CPTPCSupport::Base64CharValue(u'='), -1);
  EXPECT_EQ(CPTPCSupport::Base64CharValue(0xE9), -1);
}

TEST(PTPCSupport, UnicodeModelSwitch) {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, CPTPCSupport::kSharedFilesKey);
  EXPECT_TRUE(CPTPCSupport::IsUnicodeModel());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, CPTPCSupport::kSharedFilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = 0;
  ASSERT_EQ(RegSetValueExA(key, CPTPCSupport::kUnicodeModelValue, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                           sizeof value),
            ERROR_SUCCESS);
  EXPECT_FALSE(CPTPCSupport::IsUnicodeModel());
  value = 1;
  ASSERT_EQ(RegSetValueExA(key, CPTPCSupport::kUnicodeModelValue, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                           sizeof value),
            ERROR_SUCCESS);
  EXPECT_TRUE(CPTPCSupport::IsUnicodeModel());
  RegCloseKey(key);
}

}  // namespace
