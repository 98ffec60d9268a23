// The policy manager's settings of the driver settings API as an outside program calls them, on
// both sample printers: installing it (the client module beside the driver file), the settings
// set, refused and read back, the warning of a policy manager that is not installed, what is
// stored, the client login of a user who may not write the printer data in that user's own
// policy key where the policy client reads it, and the password never readable. Also: user
// login, job accounting and the policy manager switching each other off, as the administrator
// dialog stores them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SettingsApiCaller.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "settingsapi/PolicySettingsLayout.h"
#include "testmachine.h"
#include "zotest.h"

namespace policytest {
namespace {

using apicaller::Api;
using apicaller::ExpectNoFileHolds;
using apicaller::Holds;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;

constexpr const char16_t* kPrinters[] = {testmachine::kMono, testmachine::kColour};

class SettingsApiPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(api.Load());
  }
  // The last error set to one no policy operation records (the refused job storage, code 8).
  void MarkError(HANDLE h) {
    Words bad{11};
    api.set(h, id::kJobStorage, bad.data());
  }
  testmachine::Machine machine;
  Api api;
};

// A caller's UTF-16 text record (zero after the text).
std::vector<char16_t> Text(const std::u16string& text, size_t units = 400) {
  std::vector<char16_t> r(std::max(units, text.size() + 1), u'\0');
  std::copy(text.begin(), text.end(), r.begin());
  return r;
}
std::u16string Read(Api& api, HANDLE h, int32_t dataId, uint32_t* result = nullptr) {
  std::vector<char16_t> r(400, u'\xAAAA');
  const uint32_t got = api.get(h, dataId, r.data());
  if (result) *result = got;
  return got ? std::u16string(r.data()) : u"(refused)";
}
template <size_t N>
std::u16string Field(const SetupData* s, TypedField<char16_t[N]> field) {
  const auto* p = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(s) + field.offset);
  return std::u16string(p, std::find(p, p + N, u'\0'));
}
template <class F>
void ReadSetup(const char16_t* printer, F read) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  read(s);
}
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Installing needs the client module beside the driver file, unless the flag is already set;
// removing always succeeds. Without it installed, 10003, 10004 and the password's setter warn
// with code 14, answer 1 and change nothing; the other settings do not depend on it.
TEST_F(SettingsApiPolicy, InstallingNeedsTheClientModuleAndTheRestWarnsWithoutIt) {
  const std::string module = zotest::DriverDirectory(machine.dir) + "/VZPCQX64.dll";
  ASSERT_TRUE(std::filesystem::exists(module));
  const std::string aside = machine.dir + "/VZPCQX64.aside";
  std::filesystem::rename(module, aside);
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(apicaller::Name(printer));
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    uint32_t flag = 7;
    ASSERT_EQ(api.get(h, id::kPolicyInstall, &flag), 1u);
    EXPECT_EQ(flag, 0u);
    Words on{1}, off{0};
    EXPECT_EQ(api.set(h, id::kPolicyInstall, on.data()), 0u) << "the module file is absent";
    EXPECT_EQ(api.lastError(h), err::kNoPolicyManager);
    EXPECT_EQ(api.set(h, id::kPolicyInstall, off.data()), 1u);

    // The warnings: answered 1 with code 14, nothing changed.
    struct Warned {
      const char* what;
      int32_t dataId;
      bool set;
    };
    auto name = Text(u"alice");
    for (const Warned& w : {Warned{"policy on", id::kPolicyOn, true}, Warned{"policy on read", id::kPolicyOn, false},
                            Warned{"user name", id::kPolicyUsername, true}, Warned{"user name read", id::kPolicyUsername, false},
                            Warned{"password", id::kPolicyPassword, true}}) {
      SCOPED_TRACE(w.what);
      MarkError(h);
      Words record{1};
      void* data = w.dataId == id::kPolicyOn ? record.data() : static_cast<void*>(name.data());
      EXPECT_EQ(w.set ? api.set(h, w.dataId, data) : api.get(h, w.dataId, data), 1u);
      EXPECT_EQ(api.lastError(h), err::kNoPolicyManager);
    }
    flag = 7;
    ASSERT_EQ(api.get(h, id::kPolicyOn, &flag), 1u);
    EXPECT_EQ(flag, 0u) << "not switched on";
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
    ReadSetup(printer, [](const SetupData* s) {
      EXPECT_EQ(ReadField(s, SetupField::PolicyOn), 0);
      EXPECT_EQ(Field(s, SetupField::LoginNameWide), u"");
    });
  }

  // With the module back, installing succeeds; once installed the flag is kept without it.
  std::filesystem::rename(aside, module);
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  Words on{1};
  ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u) << api.lastError(h);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  std::filesystem::rename(module, aside);
  h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u) << "already installed";
  uint32_t flag = 0;
  ASSERT_EQ(api.get(h, id::kPolicyInstall, &flag), 1u);
  EXPECT_EQ(flag, 1u);
  api.close(h);
  std::filesystem::rename(aside, module);
}

// Every setting of an installed policy manager: set, refused values with their codes, read back,
// and the setup data's fields after saving, on both printers.
TEST_F(SettingsApiPolicy, SettingsSetRefusedAndStored) {
  const std::u16string longServer(259, u's'), tooLongServer(260, u's');
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(apicaller::Name(printer));
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words on{1};
    ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u);
    ASSERT_EQ(api.set(h, id::kPolicyOn, on.data()), 1u);

    struct TextRow {
      const char* what;
      int32_t dataId;
      std::u16string text;
      uint32_t result, error;  // error 0: the last error stays
      std::u16string readBack;
    };
    const std::vector<TextRow> texts = {
        {"a user ID", id::kPolicyUsername, u"alice@example", 1, 0, u"alice@example"},
        {"an empty user ID", id::kPolicyUsername, u"", 0, err::kArgument, u"alice@example"},
        {"a user ID longer than its field", id::kPolicyUsername, std::u16string(322, u'x'), 0, err::kArgument,
         u"alice@example"},
        {"a server", id::kPolicyServer, u"policy.example", 1, 0, u"policy.example"},
        {"a server of 259 characters", id::kPolicyServer, longServer, 1, 0, longServer},
        {"a server of 260", id::kPolicyServer, tooLongServer, 0, err::kArgument, longServer},
        {"the empty port", id::kPolicyPort, u"", 1, 0, u""},
        {"a port", id::kPolicyPort, u"8080", 1, 0, u"8080"},
        {"a port with a letter", id::kPolicyPort, u"80a", 0, err::kArgument, u"8080"},
        {"a port with a sign", id::kPolicyPort, u"-80", 0, err::kArgument, u"8080"},
        {"a port of 15 digits", id::kPolicyPort, u"123456789012345", 1, 0, u"123456789012345"},
        {"a port of 16 digits", id::kPolicyPort, u"1234567890123456", 0, err::kArgument, u"123456789012345"},
    };
    for (const TextRow& row : texts) {
      SCOPED_TRACE(row.what);
      MarkError(h);
      auto record = Text(row.text);
      EXPECT_EQ(api.set(h, row.dataId, record.data()), row.result);
      EXPECT_EQ(api.lastError(h), row.error ? row.error : err::kEnumeration);
      EXPECT_EQ(Read(api, h, row.dataId), row.readBack);
    }
    EXPECT_EQ(api.set(h, id::kPolicyServer, nullptr), 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);

    struct ValueRow {
      const char* what;
      int32_t dataId;
      int32_t value;
      uint32_t result;
      int32_t readBack;
    };
    const std::vector<ValueRow> values = {
        {"Windows authentication", id::kPolicyAuthentication, 1, 1, 1},
        {"authentication 2", id::kPolicyAuthentication, 2, 0, 1},
        {"no Windows authentication", id::kPolicyAuthentication, 0, 1, 0},
        {"notified with a message", id::kPolicyNotification, 3, 1, 3},
        {"notification off", id::kPolicyNotification, 1, 1, 1},
        {"notified without a message", id::kPolicyNotification, 2, 1, 2},
        {"notification 0", id::kPolicyNotification, 0, 0, 2},
        {"notification 4", id::kPolicyNotification, 4, 0, 2},
        {"policy manager off", id::kPolicyOn, 0, 1, 0},
        {"policy manager on", id::kPolicyOn, 5, 1, 1},
    };
    for (const ValueRow& row : values) {
      SCOPED_TRACE(row.what);
      Words record{static_cast<uint32_t>(row.value)};
      EXPECT_EQ(api.set(h, row.dataId, record.data()), row.result);
      if (!row.result) EXPECT_EQ(api.lastError(h), err::kArgument);
      int32_t got = -9;
      EXPECT_EQ(api.get(h, row.dataId, &got), 1u);
      EXPECT_EQ(got, row.readBack);
    }
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);

    ReadSetup(printer, [&](const SetupData* s) {
      EXPECT_EQ(ReadField(s, SetupField::PolicyInstalled), 1);
      EXPECT_EQ(ReadField(s, SetupField::PolicyOn), 1);
      EXPECT_EQ(Field(s, SetupField::LoginNameWide), u"alice@example");
      EXPECT_EQ(Field(s, SetupField::PolicyServer), longServer);
      EXPECT_EQ(Field(s, SetupField::PolicyPort), u"123456789012345");
      EXPECT_EQ(ReadField(s, SetupField::PolicyNotify), 1);
      EXPECT_EQ(ReadField(s, SetupField::PolicyNotifyKind), 0u);
      EXPECT_EQ(ReadField(s, SetupField::PolicyWindowsLogin), 0u);
    });
  }

  // Notification off keeps the mode; a stored mode other than 0 and 1 is refused with code 20.
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::PolicyNotify, uint8_t{0});
    WriteField(s, SetupField::PolicyNotifyKind, uint32_t{1});
  });
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  int32_t got = 0;
  EXPECT_EQ(api.get(h, id::kPolicyNotification, &got), 1u);
  EXPECT_EQ(got, 1);
  api.close(h);
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::PolicyNotify, uint8_t{1});
    WriteField(s, SetupField::PolicyNotifyKind, uint32_t{2});
  });
  h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.get(h, id::kPolicyNotification, &got), 0u);
  EXPECT_EQ(api.lastError(h), err::kStoredValue);
  api.close(h);
}

// The client login's password: the login kind's length (16 in the short kind, 64 in the long
// one; code 15 beyond), written at once and sealed beside the setup data, never read back (code
// 3), found in no file of the machine, and opened by the driver's printer data.
TEST_F(SettingsApiPolicy, ThePasswordIsSealedAndNeverReadBack) {
  const char16_t* printer = testmachine::kColour;
  const std::u16string secret = u"P0licyS3cret";
  for (const uint16_t kind : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(kind ? "the long login kind" : "the short login kind");
    apicaller::OfferUserLogin(api, machine, printer, kind, 0);
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words on{1};
    ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u);
    const size_t most = kind ? 64 : 16;
    auto longest = Text(std::u16string(most, u'p')), tooLong = Text(std::u16string(most + 1, u'p'));
    EXPECT_EQ(api.set(h, id::kPolicyPassword, longest.data()), 1u) << api.lastError(h);
    EXPECT_EQ(api.set(h, id::kPolicyPassword, tooLong.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kBadPolicyPassword);
    auto typed = Text(secret);
    ASSERT_EQ(api.set(h, id::kPolicyPassword, typed.data()), 1u);
    uint32_t result = 9;
    Read(api, h, id::kPolicyPassword, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(api.lastError(h), err::kDirection);
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
  }
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  for (int32_t dataId : {int32_t{10002}, int32_t{10003}, int32_t{10004}, int32_t{10005}, int32_t{10006},
                         int32_t{10007}, int32_t{10008}, int32_t{10009}}) {
    std::string record(4096, '\0');
    api.get(h, dataId, record.data());
    EXPECT_FALSE(Holds(record, Narrow(secret))) << "data id " << dataId;
  }
  api.close(h);
  ExpectNoFileHolds(machine, {Narrow(secret)});
  ReadSetup(printer, [&](const SetupData* s) { EXPECT_EQ(Field(s, SetupField::LoginPasswordWide), secret); });
}

// A user who may not write the printer data: the client login goes to that user's own policy
// key, the user ID as text and the password sealed for that user, and the policy client reads
// both there; the printer's setup data keeps its own. Without the per-user value the user ID
// read falls back to the setup data's. A user who may write gets no per-user value.
TEST_F(SettingsApiPolicy, AUserWhoMayNotWriteThePrinterKeepsTheLoginInTheirOwnKey) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 1, 0);
  {
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words on{1};
    ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u);
    auto name = Text(u"printerwide");
    ASSERT_EQ(api.set(h, id::kPolicyUsername, name.data()), 1u);
    ASSERT_EQ(api.save(h), 1u);
    api.close(h);
  }
  const std::u16string keyPath = u"SOFTWARE\\Zembria Orlo\\C750MF\\PolicyManager";
  auto userValue = [&](const char16_t* value) {
    HKEY key = nullptr;
    std::vector<uint8_t> bytes;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(keyPath.c_str()), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return bytes;
    DWORD size = 0;
    if (RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(value), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(value), nullptr, nullptr, bytes.data(), &size);
    }
    RegCloseKey(key);
    return bytes;
  };
  EXPECT_TRUE(userValue(u"QvVzpmIDClient").empty()) << "a user who may write keeps the login in the setup data";

  const std::u16string user = platform::CurrentUser();
  const bool administrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"someone", false);
  const std::u16string secret = u"Us3rS3cret";
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Read(api, h, id::kPolicyUsername), u"printerwide") << "no per-user value yet";
  auto name = Text(u"bob"), password = Text(secret);
  ASSERT_EQ(api.set(h, id::kPolicyUsername, name.data()), 1u) << api.lastError(h);
  ASSERT_EQ(api.set(h, id::kPolicyPassword, password.data()), 1u) << api.lastError(h);
  EXPECT_EQ(Read(api, h, id::kPolicyUsername), u"bob");
  api.close(h);

  const std::vector<uint8_t> id = userValue(u"QvVzpmIDClient");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(id.data()), id.size() / 2), u"bob")
      << "the text without its terminator";
  const std::vector<uint8_t> sealed = userValue(u"QvVzpmPassClient");
  ASSERT_TRUE(sealedsecret::IsSealed(sealed.data(), sealed.size()));
  std::vector<uint8_t> plain;
  ASSERT_TRUE(sealedsecret::Open(sealed.data(), sealed.size(), u"QvVzpmPassClient", &plain, "test"));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), Narrow(secret) + '\0');

  // The policy client of the driver directory reads them from the key the job gives it.
  HMODULE client = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPCQX64.dll"));
  ASSERT_NE(client, nullptr);
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(client, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  CApiQvPolicyMgrDlg* manager = getClass();
  ASSERT_NE(manager, nullptr);
  const std::u16string fullPath = u"HKEY_CURRENT_USER\\" + keyPath;
  manager->SetVzpmSetting(kPolicySettingKeyPath, fullPath.c_str());
  WCHAR text[300] = {};
  uint32_t length = sizeof text;
  EXPECT_TRUE(manager->GetVzpmSetting(9, text, &length));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"bob");
  std::memset(text, 0, sizeof text);
  length = sizeof text;
  EXPECT_TRUE(manager->GetVzpmSetting(10, text, &length));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), secret);
  delete manager;
  FreeLibrary(client);
  platform::SetCurrentUser(user, administrator);

  ExpectNoFileHolds(machine, {Narrow(secret)});
  ReadSetup(printer, [](const SetupData* s) {
    EXPECT_EQ(Field(s, SetupField::LoginNameWide), u"printerwide");
    EXPECT_EQ(Field(s, SetupField::LoginPasswordWide), u"");
  });
}

// The administrator lock guards the policy manager's setters; its getters stay open.
TEST_F(SettingsApiPolicy, TheAdministratorLockGuardsTheSetters) {
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  Words on{1};
  ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u);
  Words change;
  std::strncpy(reinterpret_cast<char*>(change.data()) + settingsapi::kPasswordBytes, "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kAdminPassword, change.data()), 1u);
  auto text = Text(u"8080");
  Words one{1};
  for (int32_t dataId : {id::kPolicyInstall, id::kPolicyOn, id::kPolicyUsername, id::kPolicyPassword, id::kPolicyServer,
                         id::kPolicyPort, id::kPolicyAuthentication, id::kPolicyNotification}) {
    SCOPED_TRACE(dataId);
    const bool isText = dataId >= id::kPolicyUsername && dataId <= id::kPolicyPort;
    EXPECT_EQ(api.set(h, dataId, isText ? static_cast<void*>(text.data()) : one.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  }
  uint32_t flag = 0;
  EXPECT_EQ(api.get(h, id::kPolicyInstall, &flag), 1u);
  EXPECT_EQ(flag, 1u);
  Words right;
  std::strncpy(reinterpret_cast<char*>(right.data()), "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kTempUnlockAdmin, right.data()), 1u);
  EXPECT_EQ(api.set(h, id::kPolicyPort, text.data()), 1u);
  api.close(h);
}

// User login, job accounting and the policy manager exclude each other on a model with all
// three, as the administrator dialog stores them: the one switched on turns the others off.
TEST_F(SettingsApiPolicy, LoginAccountingAndThePolicyManagerExcludeEachOther) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferJobAccounting(api, machine);
  apicaller::OfferUserLogin(api, machine, printer, 1, 0);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  Words on{1};
  ASSERT_EQ(api.set(h, id::kPolicyInstall, on.data()), 1u);
  auto state = [&] {
    uint32_t login = 9, accounting = 9, policy = 9;
    api.get(h, id::kUserLogin, &login);
    api.get(h, id::kJobAccounting, &accounting);
    api.get(h, id::kPolicyOn, &policy);
    return std::vector<uint32_t>{login, accounting, policy};
  };
  ASSERT_EQ(api.set(h, id::kPolicyOn, on.data()), 1u);
  EXPECT_EQ(state(), (std::vector<uint32_t>{0, 0, 1}));

  struct Step {
    const char* what;
    int32_t dataId;
    std::vector<uint8_t> record;
    std::vector<uint32_t> after;  // login mode, job-accounting mode, policy manager on
  };
  auto words = [](std::initializer_list<uint32_t> w) {
    std::vector<uint8_t> r(1024, 0);
    std::memcpy(r.data(), std::data(w), w.size() * 4);
    return r;
  };
  std::vector<uint8_t> login = words({1});
  std::memcpy(login.data() + settingsapi::kLoginTextsAt, "alice", 5);
  std::vector<uint8_t> accountCode(1024, 0);
  std::memcpy(accountCode.data(), "4321", 4);
  const std::vector<Step> steps = {
      {"job accounting by prompt", id::kJobAccounting, words({2}), {0, 2, 0}},
      {"user login by prompt", id::kUserLogin, words({2}), {2, 0, 0}},
      {"the policy manager", id::kPolicyOn, words({1}), {0, 0, 1}},
      {"the specific login", id::kUserLogin, login, {1, 0, 0}},
      {"the specific account code", id::kJobAccountingSpecificAccountId, accountCode, {0, 1, 0}},
      {"user login off", id::kUserLogin, words({0}), {0, 1, 0}},
      {"the policy manager off", id::kPolicyOn, words({0}), {0, 1, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    std::vector<uint8_t> record = s.record;
    ASSERT_EQ(api.set(h, s.dataId, record.data()), 1u) << api.lastError(h);
    EXPECT_EQ(state(), s.after);
  }
  ASSERT_EQ(api.set(h, id::kPolicyOn, on.data()), 1u);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  ReadSetup(printer, [](const SetupData* s) {
    EXPECT_EQ(ReadField(s, SetupField::PolicyOn), 1);
    EXPECT_EQ(ReadField(s, SetupField::LoginOn), 0);
    EXPECT_FALSE(ReadBit(s, SetupUiFlag::JobAccounting));
  });
}

}  // namespace
}  // namespace policytest
