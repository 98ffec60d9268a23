// The SNMP settings and the user, PDL and output options of the driver settings API as an
// outside program calls them on both sample printers: set and read back, the refusals and
// their codes, what is stored, and no SNMP secret readable through the getter or in the store.
#include <gtest/gtest.h>

#include <windows.h>

#include "win/dpapi.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "SettingsApiCaller.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/OptionSettingsLayout.h"
#include "testmachine.h"

namespace optionstest {
namespace {

using apicaller::Api;
using apicaller::ExpectNoFileHolds;
using apicaller::Holds;
using apicaller::Name;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;
using settingsapi::SnmpSettingsRecord;

constexpr uint32_t kMarker = 0xA5A5A5A5;  // the last error stays what the marking left
constexpr const char16_t* kPrinters[] = {testmachine::kMono, testmachine::kColour};

class SettingsApiOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(api.Load());
  }
  testmachine::Machine machine;
  Api api;
};

// A printer value as stored (empty when absent), written, or deleted.
std::vector<uint8_t> StoredValue(const char16_t* printer, const char16_t* name) {
  std::u16string p = printer, n = name;
  HANDLE h = nullptr;
  if (!OpenPrinterW(reinterpret_cast<LPWSTR>(p.data()), &h, nullptr)) return {};
  DWORD type = 0, needed = 0;
  GetPrinterDataW(h, reinterpret_cast<LPWSTR>(n.data()), &type, nullptr, 0, &needed);
  std::vector<uint8_t> out(needed);
  if (needed && GetPrinterDataW(h, reinterpret_cast<LPWSTR>(n.data()), &type, out.data(), needed, &needed) != ERROR_SUCCESS)
    out.clear();
  ClosePrinter(h);
  return out;
}
void PutValue(const char16_t* printer, const char16_t* name, const void* data, DWORD bytes, DWORD type) {
  std::u16string p = printer, n = name;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(p.data()), &h, &all));
  if (data)
    EXPECT_EQ(SetPrinterDataW(h, reinterpret_cast<LPWSTR>(n.data()), type, static_cast<LPBYTE>(const_cast<void*>(data)), bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
  else
    DeletePrinterDataW(h, reinterpret_cast<LPWSTR>(n.data()));
  ClosePrinter(h);
}
std::u16string StoredText(const char16_t* printer, const char16_t* name) {
  const std::vector<uint8_t> v = StoredValue(printer, name);
  std::u16string text(v.size() / 2, u'\0');
  std::memcpy(text.data(), v.data(), text.size() * 2);
  return text;
}
std::u16string Element(const std::u16string& xml, const std::u16string& name) {
  const std::u16string open = u"<" + name + u">", close = u"</" + name + u">";
  const size_t at = xml.find(open);
  if (at == std::u16string::npos) return u"(missing)";
  const size_t end = xml.find(close, at);
  return end == std::u16string::npos ? u"(unclosed)" : xml.substr(at + open.size(), end - at - open.size());
}
// The protected form opened as the printer chooser opens it.
std::u16string Unprotect(const std::u16string& value) {
  if (value.rfind(u"dpapi:", 0) != 0) return u"(not protected)";
  std::vector<BYTE> bytes;
  for (size_t i = 6; i + 1 < value.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(std::string{static_cast<char>(value[i]), static_cast<char>(value[i + 1])}, nullptr, 16)));
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return u"(does not open)";
  std::u16string text(reinterpret_cast<const char16_t*>(out.pbData), out.cbData / 2);
  LocalFree(out.pbData);
  return text;
}

// A UTF-16 text as the test's messages show it.
std::string N(const std::u16string& text) { return std::string(text.begin(), text.end()); }

void Put16(char16_t* field, const std::u16string& text) { std::memcpy(field, text.c_str(), (text.size() + 1) * 2); }
SnmpSettingsRecord Snmp(uint32_t version, const std::u16string& read, const std::u16string& write,
                        const std::u16string& user, const std::u16string& pass, uint32_t auth = 0, uint32_t privacy = 0) {
  SnmpSettingsRecord r{};
  r.version = version;
  Put16(r.readCommunity, read);
  Put16(r.writeCommunity, write);
  Put16(r.userName, user);
  Put16(r.password, pass);
  r.authentication = auth;
  r.privacy = privacy;
  return r;
}


// The last error before each call: the refused language, a code no other operation records.
void MarkError(Api& api, HANDLE h) {
  Words italian{1040};
  api.set(h, id::kLanguage, italian.data());
}
uint32_t Marked(uint32_t error) { return error == kMarker ? err::kLanguage : error; }

// The SNMP settings: the communities and the v3 password stored sealed for the user in the
// chooser's form, never read back; the refusals of the record; the stored elements of each
// version. The mono model offers no SNMP settings: it takes them but does not read them.
// The colour model as a model that offers the SNMP settings (neither sample model does): its
// model record's run of bytes around the flag word, edited where it is found.
void OfferSnmp(Api& api, const testmachine::Machine& machine, bool on) {
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  std::vector<uint8_t> caps(settingsapi::kModelCapsSize);
  ASSERT_EQ(api.get(h, id::kModelCaps, caps.data()), 1u);
  api.close(h);
  constexpr size_t kFrom = modelrec::Model::FlagsF.offset - 16, kBytes = 32;
  const std::string was(reinterpret_cast<const char*>(caps.data()) + kFrom, kBytes);
  std::string now = was;
  uint32_t flags;
  std::memcpy(&flags, now.data() + 16, 4);
  flags = on ? flags | modelrec::ModelBit::SnmpSettingsButton.mask : flags & ~modelrec::ModelBit::SnmpSettingsButton.mask;
  std::memcpy(now.data() + 16, &flags, 4);
  if (now != was) ASSERT_EQ(testmachine::EditModelBytes(machine.dir, testmachine::kColour, was, now), "");
}

TEST_F(SettingsApiOptions, SnmpSettingsAreStoredSealedAndNeverReadBack) {
  const std::u16string kRead = u"ro-Secret1", kWrite = u"rw-Secret2", kPass = u"pw-Secret3";
  OfferSnmp(api, machine, true);
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(Name(printer));
    const bool offered = printer != testmachine::kMono;
    PutValue(printer, u"SNMPSetting", nullptr, 0, 0);
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    SnmpSettingsRecord r{};
    // Reads the settings where the model offers them; elsewhere the read is refused.
    auto read = [&]() {
      std::memset(&r, 0xEE, sizeof r);
      const uint32_t answer = api.get(h, id::kSnmpSettings, &r);
      if (!offered) {
        EXPECT_EQ(answer, 0u);
        EXPECT_EQ(api.lastError(h), err::kNoSnmp);
      } else {
        EXPECT_EQ(answer, 1u) << api.lastError(h);
      }
      return offered && answer == 1;
    };
    if (read()) {
      EXPECT_EQ(r.version, 1u);
      EXPECT_EQ(N(r.readCommunity), "public") << "no stored value: the default communities";
      EXPECT_EQ(N(r.writeCommunity), "public");
    }

    struct Refused {
      const char* what;
      SnmpSettingsRecord record;
    } refused[] = {
        {"v1 without a write community", Snmp(1, kRead, u"", u"", u"")},
        {"v1 without a read community", Snmp(1, u"", kWrite, u"", u"")},
        {"version 0", Snmp(0, kRead, kWrite, u"", u"")},
        {"version 3", Snmp(3, kRead, kWrite, u"u", kPass)},
        {"v3 without a user", Snmp(2, u"", u"", u"", kPass)},
        {"v3 password of 7 characters", Snmp(2, u"", u"", u"user", u"1234567")},
        {"v3 authentication 3", Snmp(2, u"", u"", u"user", kPass, 3, 0)},
        {"v3 privacy 3", Snmp(2, u"", u"", u"user", kPass, 1, 3)},
        {"a user name that would end its element", Snmp(2, u"", u"", u"a</UserName>", kPass)},
    };
    for (const Refused& c : refused) {
      SCOPED_TRACE(c.what);
      SnmpSettingsRecord record = c.record;
      EXPECT_EQ(api.set(h, id::kSnmpSettings, &record), 0u);
      EXPECT_EQ(api.lastError(h), err::kArgument);
    }
    SnmpSettingsRecord unterminated = Snmp(1, kRead, kWrite, u"", u"");
    std::fill(std::begin(unterminated.readCommunity), std::end(unterminated.readCommunity), u'x');
    EXPECT_EQ(api.set(h, id::kSnmpSettings, &unterminated), 0u);
    EXPECT_EQ(api.set(h, id::kSnmpSettings, nullptr), 0u);
    EXPECT_EQ(StoredValue(printer, u"SNMPSetting").size(), 0u) << "a refused record was written";

    SnmpSettingsRecord v1 = Snmp(1, kRead, kWrite, u"ignored", u"");
    ASSERT_EQ(api.set(h, id::kSnmpSettings, &v1), 1u) << api.lastError(h);
    std::u16string xml = StoredText(printer, u"SNMPSetting");
    EXPECT_EQ(N(Element(xml, u"SNMPVersion")), N(u"v1v2c"));
    EXPECT_EQ(N(Unprotect(Element(xml, u"ReadCommunity"))), N(kRead));
    EXPECT_EQ(N(Unprotect(Element(xml, u"WriteCommunity"))), N(kWrite));
    EXPECT_EQ(N(Element(xml, u"UserName")), N(u""));
    EXPECT_EQ(N(Element(xml, u"Auth") + Element(xml, u"Enc") + Element(xml, u"AuthMode") + Element(xml, u"EncMode")),
              "OffOffMD5DES");
    EXPECT_EQ(xml.find(u'\0'), std::u16string::npos) << "written without a terminating zero";
    if (read()) {
      EXPECT_EQ(r.version, 1u);
      EXPECT_TRUE(r.readCommunity[0] == 0) << "a community read back";
      EXPECT_TRUE(r.writeCommunity[0] == 0) << "a community read back";
    }

    struct V3 {
      uint32_t auth, privacy;
      const char16_t* stored;  // Auth, Enc, AuthMode, EncMode
    } v3s[] = {{1, 0, u"OnOffMD5AES"}, {2, 1, u"OnOnSHA1DES"}, {0, 2, u"OffOffMD5DES"}};
    for (const V3& c : v3s) {
      SCOPED_TRACE(c.auth * 10 + c.privacy);
      SnmpSettingsRecord v3 = Snmp(2, u"", u"", u"admin", kPass, c.auth, c.privacy);
      ASSERT_EQ(api.set(h, id::kSnmpSettings, &v3), 1u);
      xml = StoredText(printer, u"SNMPSetting");
      EXPECT_EQ(N(Element(xml, u"SNMPVersion")), N(u"v3"));
      EXPECT_EQ(N(Element(xml, u"ReadCommunity") + Element(xml, u"WriteCommunity")), "");
      EXPECT_EQ(N(Unprotect(Element(xml, u"Pass"))), N(kPass));
      EXPECT_EQ(N(Element(xml, u"Auth") + Element(xml, u"Enc") + Element(xml, u"AuthMode") + Element(xml, u"EncMode")),
                N(c.stored));
      if (read()) {
        EXPECT_EQ(r.version, 2u);
        EXPECT_EQ(N(r.userName), "admin");
        EXPECT_TRUE(r.password[0] == 0) << "the v3 password read back";
        EXPECT_EQ(r.authentication, c.auth);
        EXPECT_EQ(r.privacy, c.auth ? c.privacy : 0u);
      }
    }
    SnmpSettingsRecord eight = Snmp(2, u"", u"", u"admin", u"12345678");
    EXPECT_EQ(api.set(h, id::kSnmpSettings, &eight), 1u) << "eight characters are enough";

    // An older text with the version and the communities alone: authentication and privacy on.
    const std::u16string older = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>a</ReadCommunity><WriteCommunity>b</WriteCommunity>";
    PutValue(printer, u"SNMPSetting", older.data(), static_cast<DWORD>(older.size() * 2), REG_SZ);
    if (read()) {
      EXPECT_EQ(r.version, 1u);
      EXPECT_EQ(r.authentication, 2u);
      EXPECT_EQ(r.privacy, 2u);
    }
    api.close(h);
  }
  ExpectNoFileHolds(machine, {"ro-Secret1", "rw-Secret2", "pw-Secret3"});
  OfferSnmp(api, machine, false);
}

// The administrator lock guards the SNMP settings and sending the application name, and no
// other option.
TEST_F(SettingsApiOptions, TheAdministratorLockGuardsSnmpAndTheApplicationName) {
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  Words setAdmin;
  std::strcpy(reinterpret_cast<char*>(setAdmin.data()) + settingsapi::kPasswordBytes, "Adm1n!");
  ASSERT_EQ(api.set(h, id::kAdminPassword, setAdmin.data()), 1u) << api.lastError(h);
  SnmpSettingsRecord v1 = Snmp(1, u"r", u"w", u"", u"");
  Words on{1};
  EXPECT_EQ(api.set(h, id::kSnmpSettings, &v1), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  EXPECT_EQ(api.set(h, id::kSendAppName, on.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  for (int32_t other : {id::kPrintPreview, id::kIgnoreAppCollate, id::kPclXlPrintArea}) {
    Words record{1};
    EXPECT_EQ(api.set(h, other, record.data()), 1u) << other;
  }
  Words unlock;
  std::strcpy(reinterpret_cast<char*>(unlock.data()), "Adm1n!");
  ASSERT_EQ(api.set(h, id::kTempUnlockAdmin, unlock.data()), 1u);
  EXPECT_EQ(api.set(h, id::kSnmpSettings, &v1), 1u);
  EXPECT_EQ(api.set(h, id::kSendAppName, on.data()), 1u);
  Words clear;
  std::strcpy(reinterpret_cast<char*>(clear.data()), "Adm1n!");
  ASSERT_EQ(api.set(h, id::kAdminPassword, clear.data()), 1u);
  api.close(h);
}

struct Row {
  const char* what;
  int32_t id;
  bool set;  // set, else get
  Words record;
  uint32_t result;
  uint32_t error;             // kMarker: nothing recorded
  std::vector<uint32_t> out;  // the record's first words after the call (empty: not looked at)
};
constexpr bool S = true, G = false;

void RunRows(Api& api, HANDLE h, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MarkError(api, h);
    Words record = r.record;
    EXPECT_EQ((r.set ? api.set : api.get)(h, r.id, record.data()), r.result);
    EXPECT_EQ(api.lastError(h), Marked(r.error));
    if (!r.out.empty()) {
      EXPECT_EQ(record.First(r.out.size()), r.out);
    }
  }
}
Words Text(const std::string& text) {
  Words w;
  std::memcpy(w.data(), text.c_str(), text.size() + 1);
  return w;
}
uint32_t Word(const char* text, size_t i) {
  uint32_t w = 0;
  std::memcpy(&w, text + 4 * i, 4);
  return w;
}

// The flags, the texts, the PDL and its options, and the output options, set and read back
// on both printers; each refusal with its code and nothing changed by it.
TEST_F(SettingsApiOptions, OptionsSetAndReadBack) {
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(Name(printer));
    apicaller::ChangeSetup(printer, [](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::LanguageOverride, 1031u);
      WriteField(s, SetupField::LanguageOverrideOn, uint8_t{0});
    });
    PutValue(printer, u"IsUserSetChange", nullptr, 0, 0);
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    // The language already stored leaves the override as it was (off).
    Words same{1031};
    ASSERT_EQ(api.set(h, id::kLanguage, same.data()), 1u);
    ASSERT_EQ(api.save(h), 1u);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      ASSERT_NE(pd.GetSetupData(), nullptr);
      EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::LanguageOverrideOn), 0);
    }
    const char alice[] = "Alice Example";
    const std::string tooLong(32, 'x');
    std::vector<Row> rows = {
        {"units before a user set them: the language's", id::kUnits, G, {}, 1, kMarker, {0}},
        {"units 1", id::kUnits, S, {1}, 0, err::kEnumeration, {}},
        {"millimetres", id::kUnits, S, {2}, 1, kMarker, {}},
        {"millimetres read back", id::kUnits, G, {}, 1, kMarker, {2}},
        {"Italian as 1040", id::kLanguage, S, {1040}, 0, err::kLanguage, {}},
        {"Italian", id::kLanguage, S, {16}, 1, kMarker, {}},
        {"Italian read back", id::kLanguage, G, {}, 1, kMarker, {16}},
        {"user name", id::kUserName, S, Text(alice), 1, kMarker, {}},
        {"user name read back", id::kUserName, G, {}, 1, kMarker, {Word(alice, 0), Word(alice, 1), Word(alice, 2)}},
        {"user name of 32 characters", id::kUserName, S, Text(tooLong), 0, err::kArgument, {}},
        {"user name kept", id::kUserName, G, {}, 1, kMarker, {Word(alice, 0)}},
        {"department of 31 characters", id::kDepartment, S, Text(std::string(31, 'd')), 1, kMarker, {}},
        {"department read back", id::kDepartment, G, {}, 1, kMarker, {0x64646464}},
        {"PDL 12", id::kPdl, S, {12}, 0, err::kArgument, {}},
        {"PDL -1", id::kPdl, S, {0xFFFFFFFF}, 0, err::kArgument, {}},
        {"PDL PCL XL", id::kPdl, S, {0}, 1, kMarker, {}},
        {"PDL read back", id::kPdl, G, {}, 1, kMarker, {0}},
        {"GDI mode under PCL XL", id::kGdiMode, S, {1}, 1, kMarker, {}},
        {"GDI mode read back", id::kGdiMode, G, {}, 1, kMarker, {1}},
        {"GDI mode off: only bit 0 counts", id::kGdiMode, S, {2}, 1, kMarker, {}},
        {"GDI mode off read back", id::kGdiMode, G, {}, 1, kMarker, {0}},
        {"PCL XL options of size 16", id::kPdlOptions, S, {0, 16, 1, 1, 1}, 0, err::kArgument, {}},
        {"PCL XL options", id::kPdlOptions, S, {0, 12, 1, 0, 3}, 1, kMarker, {}},
        {"PCL XL options into a larger block", id::kPdlOptions, G, {0, 16, 9, 9, 9, 9}, 1, kMarker, {0, 16, 1, 0, 1, 9}},
        {"PCL XL options into a smaller block", id::kPdlOptions, G, {0, 8}, 0, err::kBlockTooSmall, {}},
        {"ZPDL options of a smaller block", id::kPdlOptions, G, {3, 4}, 0, err::kBlockTooSmall, {}},
        {"options of PCL", id::kPdlOptions, G, {2, 64}, 0, err::kNoPdlOptions, {}},
        {"options of PDL 12", id::kPdlOptions, G, {12, 64}, 0, err::kEnumeration, {}},
        {"print area", id::kPclXlPrintArea, S, {1}, 1, kMarker, {}},
        {"print area read back", id::kPclXlPrintArea, G, {}, 1, kMarker, {1}},
        {"print preview", id::kPrintPreview, S, {5}, 1, kMarker, {}},
        {"print preview read back", id::kPrintPreview, G, {}, 1, kMarker, {1}},
        {"application name off", id::kSendAppName, S, {0}, 1, kMarker, {}},
        {"application name read back", id::kSendAppName, G, {7}, 1, kMarker, {0}},
        {"face-up reverse off", id::kDisableFaceUpReverse, S, {1}, 1, kMarker, {}},
        {"combined sources", id::kCombineSourceMedia, S, {1}, 1, kMarker, {}},
        {"application collate heeded", id::kIgnoreAppCollate, S, {0}, 1, kMarker, {}},
        {"the compatibility reset cannot be read", id::kResetCompatibility, G, {}, 0, err::kDirection, {}},
        {"the compatibility reset", id::kResetCompatibility, S, {}, 1, kMarker, {}},
        {"face-up reverse after the reset", id::kDisableFaceUpReverse, G, {}, 1, kMarker, {0}},
        {"combined sources after the reset", id::kCombineSourceMedia, G, {}, 1, kMarker, {0}},
        {"application collate after the reset", id::kIgnoreAppCollate, G, {}, 1, kMarker, {1}},
    };
    RunRows(api, h, rows);
    for (int32_t dataId : {id::kUserName, id::kUnits, id::kPdl, id::kPdlOptions, id::kBinReassignList}) {
      EXPECT_EQ(api.set(h, dataId, nullptr), 0u) << dataId;
      EXPECT_EQ(api.lastError(h), err::kArgument) << dataId;
    }
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);

    // What the sheets read: the setup data as saved, and the units marked as the user's.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(FieldText(s, SetupField::UserName), alice);
    EXPECT_EQ(ReadField(s, SetupField::Units), 2);
    EXPECT_EQ(ReadField(s, SetupField::LanguageOverride), 16u);
    EXPECT_EQ(ReadField(s, SetupField::LanguageOverrideOn), 1);
    EXPECT_TRUE(ReadBit(s, SetupFlag::PclXlOption) && ReadBit(s, SetupFlag::PclXlSmartDuplex));
    EXPECT_FALSE(ReadBit(s, SetupFlag::NoAutoMediaType));
    EXPECT_TRUE(ReadBit(s, SetupFlag::FaceDownReverseOff));
    const std::vector<uint8_t> mark = StoredValue(printer, u"IsUserSetChange");
    EXPECT_EQ(mark, (std::vector<uint8_t>{1, 0, 0, 0}));
  }
}

// The GDI-compatible mode is offered for PCL XL, PCL and ZPDL only; its stored bit still reads.
TEST_F(SettingsApiOptions, GdiModeNeedsAPdlThatOffersIt) {
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::PdlId, PdlLanguage::Pdf);
    WriteBit(s, SetupPdlMode::RasterMode, true);
  });
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  RunRows(api, h,
          {
              {"GDI mode under PDF", id::kGdiMode, S, {0}, 0, err::kPdlNotOffered, {}},
              {"GDI mode read under PDF", id::kGdiMode, G, {}, 1, kMarker, {1}},
          });
  api.close(h);
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) { WriteBit(s, SetupPdlMode::RasterMode, false); });
}

uint32_t Entry(uint16_t bin, uint16_t source) { return bin | static_cast<uint32_t>(source) << 16; }

// The bin-reassign table: the model's identity table while none is in use, a table with a
// paper source twice refused, a table written at once and read back, removed by an empty one,
// and a table marked in use but missing read as empty with its code.
TEST_F(SettingsApiOptions, TheBinReassignTable) {
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(Name(printer));
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words none{0};
    ASSERT_EQ(api.set(h, id::kBinReassignList, none.data()), 1u);
    Words identity{0};
    EXPECT_EQ(api.get(h, id::kBinReassignList, identity.data()), 0u) << "no room for the table";
    EXPECT_EQ(api.lastError(h), err::kArgument);
    const uint32_t bins = identity.w[0];
    ASSERT_GT(bins, 1u);
    ASSERT_LT(bins, 60u);
    Words input;
    input.w.resize(bins * sizeof(settingsapi::InputBinTableEntry) / 4);
    ASSERT_EQ(api.get(h, id::kInputBinTable, input.data()), 1u);
    identity = Words{64};
    ASSERT_EQ(api.get(h, id::kBinReassignList, identity.data()), 1u);
    EXPECT_EQ(identity.w[0], bins);
    for (uint32_t i = 0; i < bins; ++i) {
      const uint32_t valueId = input.w[i * sizeof(settingsapi::InputBinTableEntry) / 4 + 1];
      EXPECT_EQ(identity.w[1 + i], Entry(static_cast<uint16_t>(i), static_cast<uint16_t>(valueId))) << i;
    }
    RunRows(api, h,
            {
                {"a source twice", id::kBinReassignList, S, {2, Entry(0, 7), Entry(1, 7)}, 0, err::kDuplicate, {}},
                {"more entries than a table holds", id::kBinReassignList, S, {0x40000000}, 0, err::kArgument, {}},
                {"a table", id::kBinReassignList, S, {2, Entry(0, 7), Entry(1, 15)}, 1, kMarker, {}},
                {"no room", id::kBinReassignList, G, {1}, 0, err::kArgument, {2}},
                {"read back", id::kBinReassignList, G, {8}, 1, kMarker, {2, Entry(0, 7), Entry(1, 15)}},
            });
    EXPECT_EQ(StoredValue(printer, u"BinReassign"), (std::vector<uint8_t>{0, 0, 7, 0, 1, 0, 15, 0}));
    PutValue(printer, u"BinReassign", nullptr, 0, 0);
    RunRows(api, h, {{"in use but missing", id::kBinReassignList, G, {8, 9}, 1, err::kListMissing, {0}}});
    ASSERT_EQ(api.set(h, id::kBinReassignList, none.data()), 1u);
    Words after{64};
    ASSERT_EQ(api.get(h, id::kBinReassignList, after.data()), 1u);
    EXPECT_EQ(after.w, identity.w) << "an empty table brings the identity table back";
    api.close(h);
  }
}

settingsapi::PdfOptionsRecord Pdf(int32_t level, const char* open, const char* permissions, uint32_t save = 0,
                                  uint32_t folderMode = 0, const std::u16string& folder = u"") {
  settingsapi::PdfOptionsRecord r{};
  r.head = {PdlLanguage::Pdf, settingsapi::kPdfOptionsSize};
  r.embedFonts = 1;
  r.compress = 0;
  r.level = level;
  std::strncpy(r.openPassword, open, sizeof r.openPassword);
  std::strncpy(r.permissionsPassword, permissions, sizeof r.permissionsPassword);
  r.saveToFile = save;
  r.folderMode = folderMode;
  std::memcpy(r.folder, folder.c_str(), (folder.size() + 1) * 2);
  return r;
}

// The PDF module's options on both printers: the refusals before anything changes, the options
// read back without their passwords, the passwords sealed where the PDF dialog reads them, and
// switching security off clearing them.
TEST_F(SettingsApiOptions, PdfOptionsKeepTheirPasswordsSealed) {
  const std::string kOpen = "Open-Pw1", kPermissions = "Perm-Pw2";
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(Name(printer));
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    const bool aes = (apicaller::ModelWord(api, h, modelrec::Model::PdfVersion.offset) & 0xFFFF) != 0;
    struct Refused {
      const char* what;
      settingsapi::PdfOptionsRecord record;
      uint32_t size, error;
    } refused[] = {
        {"a block of 600 bytes", Pdf(1, "", ""), 600, err::kArgument},
        {"level 4", Pdf(4, "", ""), settingsapi::kPdfOptionsSize, err::kEnumeration},
        {"the same two passwords", Pdf(2, "same", "same"), settingsapi::kPdfOptionsSize, err::kArgument},
        {"a permissions password with save and print", Pdf(2, "", "perm", 2), settingsapi::kPdfOptionsSize,
         err::kArgument},
        {"a folder mode without a folder", Pdf(0, "", "", 1, 1), settingsapi::kPdfOptionsSize, err::kArgument},
    };
    for (const Refused& c : refused) {
      SCOPED_TRACE(c.what);
      auto record = c.record;
      record.head.size = c.size;
      EXPECT_EQ(api.set(h, id::kPdlOptions, &record), 0u);
      EXPECT_EQ(api.lastError(h), c.error);
    }
    auto unterminated = Pdf(1, "", "");
    std::memset(unterminated.openPassword, 'p', sizeof unterminated.openPassword);
    EXPECT_EQ(api.set(h, id::kPdlOptions, &unterminated), 0u);
    auto aesLevel = Pdf(5, "", "");
    EXPECT_EQ(api.set(h, id::kPdlOptions, &aesLevel), aes ? 1u : 0u);
    if (!aes) EXPECT_EQ(api.lastError(h), err::kModelLacks);

    auto set = Pdf(2, kOpen.c_str(), kPermissions.c_str(), 1, 2, u"C:\\out");
    ASSERT_EQ(api.set(h, id::kPdlOptions, &set), 1u) << api.lastError(h);
    settingsapi::PdfOptionsRecord got{};
    got.head = {PdlLanguage::Pdf, settingsapi::kPdfOptionsSize};
    std::memset(got.openPassword, 'x', sizeof got.openPassword);
    ASSERT_EQ(api.get(h, id::kPdlOptions, &got), 1u);
    EXPECT_EQ(got.embedFonts, 1u);
    EXPECT_EQ(got.compress, 0u);
    EXPECT_EQ(got.level, 2);
    EXPECT_EQ(got.openPassword[0], 0) << "a password read back";
    EXPECT_EQ(got.permissionsPassword[0], 0) << "a password read back";
    EXPECT_EQ(got.saveToFile, 1u);
    EXPECT_EQ(got.folderMode, 2u);
    EXPECT_EQ(N(got.folder), "C:\\out");
    settingsapi::PdfOptionsRecord small{};
    small.head = {PdlLanguage::Pdf, 600};
    EXPECT_EQ(api.get(h, id::kPdlOptions, &small), 0u);
    EXPECT_EQ(api.lastError(h), err::kBlockTooSmall);
    ASSERT_EQ(api.save(h), 1u);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      const SetupData* s = pd.GetSetupData();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(ReadField(s, SetupField::PdlId), PdlLanguage::Pdf);
      EXPECT_EQ(std::string(FieldText(s, SetupField::PdfSecondPassword)), kOpen) << "the document-open password";
      EXPECT_EQ(std::string(FieldText(s, SetupField::PdfFirstPassword)), kPermissions) << "the permissions password";
      EXPECT_TRUE(ReadBit(s, SetupPdfBit::UserPasswordRequired) && ReadBit(s, SetupPdfBit::OwnerPasswordRequired));
      EXPECT_EQ(ReadField(s, SetupField::PdfPermissions), SetupPdfFlag::PermissionsWithheld);
      EXPECT_EQ(ReadField(s, SetupField::PdfEncryption), 2);
    }

    auto off = Pdf(0, kOpen.c_str(), kPermissions.c_str());  // passwords given with security off are not kept
    ASSERT_EQ(api.set(h, id::kPdlOptions, &off), 1u);
    got.head = {PdlLanguage::Pdf, settingsapi::kPdfOptionsSize};
    ASSERT_EQ(api.get(h, id::kPdlOptions, &got), 1u);
    EXPECT_EQ(got.level, 0);
    EXPECT_EQ(got.saveToFile, 0u);
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FieldText(s, SetupField::PdfFirstPassword)[0], 0) << "a password outlived its security";
    EXPECT_EQ(FieldText(s, SetupField::PdfSecondPassword)[0], 0) << "a password outlived its security";
    EXPECT_FALSE(ReadBit(s, SetupPdfBit::UserPasswordRequired) || ReadBit(s, SetupPdfBit::OwnerPasswordRequired));
  }
}

// The PDF passwords set on both printers are in nothing the machine stores (set again, saved
// and left so).
TEST_F(SettingsApiOptions, NoPdfPasswordIsStoredInClear) {
  for (const char16_t* printer : kPrinters) {
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    auto set = Pdf(1, "Open-Pw3", "Perm-Pw4");
    ASSERT_EQ(api.set(h, id::kPdlOptions, &set), 1u) << api.lastError(h);
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
  }
  ExpectNoFileHolds(machine, {"Open-Pw3", "Perm-Pw4"});
}

std::string ReadOut(const std::string& windowsPath) {
  HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

// The printer's PDL set through the API is the language the next job prints in: a printer
// that printed PDF prints PCL XL, read back by the PCL XL reader with its PJL envelope.
TEST_F(SettingsApiOptions, ThePdlSetThroughTheApiIsTheJobsLanguage) {
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::Pdf); });
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  Words pclxl{0, settingsapi::kPclXlOptionsSize, 0, 0, 0};
  ASSERT_EQ(api.set(h, id::kPdlOptions, pclxl.data()), 1u) << api.lastError(h);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Language", 0x000000); }, options);
  EXPECT_EQ(printed.pages, 1u);
  const std::string out = ReadOut("C:\\out\\" + Name(testmachine::kMono) + ".prn");
  EXPECT_EQ(out.find("%PDF"), std::string::npos) << "the job is still PDF";
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(out, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "");
  EXPECT_NE(read.before.find("ENTER LANGUAGE"), std::string::npos) << read.before;
}

}  // namespace
}  // namespace optionstest
