// The settings object of VZPCQX64 through its interface, as the driver's libraries use it:
// settings by id with their answers and lengths, the credentials in the policy key (texts
// without terminator, passwords sealed), the deletion of the stored credentials, and the
// policies before any login.
#include <algorithm>
#include <cstring>
#include <memory>

#include "PolicyMachine.h"
#include "platform/settings.h"
#include "printerdata/StoredStringCipher.h"
#include "win/version.h"

namespace policysettings {

using namespace policytest;

using PolicySettings = PolicyMachine;

// The module as its callers bind it: "GetClass" (no arguments) by name, and its version
// resource naming it.
TEST_F(PolicySettings, TheModuleExportsGetClassAndCarriesItsVersion) {
  EXPECT_NE(GetProcAddress(module, "GetClass"), nullptr);
  EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "InstallModule"), nullptr) << "not a feature-set module";
  const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPCQX64.dll";
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
  void* text = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), u"\\StringFileInfo\\040904B0\\FileDescription", &text, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text)), u"Policy manager client");
}

TEST_F(PolicySettings, InvalidIdsAnswerFalseAndLeaveTheLengthAtZero) {
  CApiQvPolicyMgrDlg* object = NewObject();
  for (int32_t id : {3, 5, 8, 0, 23, 99}) {
    uint32_t length = 100;
    char16_t out[8] = {};
    EXPECT_FALSE(object->GetVzpmSetting(id, out, &length)) << id;
    EXPECT_EQ(length, 0u) << id;
  }
  for (int32_t id : {16, 19, 20, 0, 99}) EXPECT_FALSE(object->SetVzpmSetting(id, u"x")) << id;
  EXPECT_FALSE(object->SetVzpmSetting(2, nullptr)) << "a null input";
  int32_t value = 5, length = 4;
  EXPECT_FALSE(object->GetPolicy(9, &value, &length));
  EXPECT_TRUE(object->GetPolicy(5, nullptr, nullptr));
  for (int32_t id = 1; id <= 8; ++id) {
    value = 7;
    EXPECT_TRUE(object->GetPolicy(id, &value, nullptr));
    EXPECT_EQ(value, 0) << "no login yet: policy " << id;
  }
}

// The size the caller gives bounds every setting, separately built callers included: a
// smaller block gets what fits (a text keeps its terminator) and the answer's length says
// what the setting needs. The blocks are heap blocks of their exact size, so a write past one
// is seen by the sanitizers.
TEST_F(PolicySettings, EverySettingStaysInsideTheCallersBlockAndAnswersTheSizeItNeeds) {
  CApiQvPolicyMgrDlg* object = NewObject();
  ASSERT_TRUE(object->SetVzpmSetting(7, u"8443"));
  const int32_t action = 0x01020304;
  ASSERT_TRUE(object->SetVzpmSetting(15, &action));
  ASSERT_TRUE(object->SetVzpmSetting(17, &action));
  struct Case {
    int32_t id;
    uint32_t room;
    uint32_t needs;
  };
  for (const Case& c : {Case{7, 2, 8}, Case{7, 6, 8}, Case{15, 2, 4}, Case{17, 1, 4}, Case{1, 0, 1}, Case{14, 0, 1}}) {
    auto block = std::make_unique<uint8_t[]>(c.room ? c.room : 1);
    uint32_t length = c.room;
    (void)object->GetVzpmSetting(c.id, block.get(), &length);
    EXPECT_EQ(length, c.needs) << c.id << " in " << c.room << " bytes";
  }
  // The stored texts and passwords into blocks without room for one character.
  ASSERT_TRUE(object->SetVzpmSetting(8, kKeyPath));
  for (const int32_t id : {9, 10, 11, 12, 19}) {
    for (const uint32_t room : {0u, 1u}) {
      auto block = std::make_unique<uint8_t[]>(1);
      uint32_t given = room;
      EXPECT_FALSE(object->GetVzpmSetting(id, block.get(), &given)) << id;
    }
  }
  char16_t port[3] = {u'x', u'x', u'x'};
  uint32_t length = 6;
  EXPECT_TRUE(object->GetVzpmSetting(7, port, &length));
  EXPECT_EQ(std::u16string(port), u"84") << "cut to the block, terminated";
  uint8_t cut[2] = {};
  length = sizeof cut;
  EXPECT_TRUE(object->GetVzpmSetting(15, cut, &length));
  EXPECT_EQ(cut[0], 0x04);
  EXPECT_EQ(cut[1], 0x03);
}

TEST_F(PolicySettings, TextSettingsReportTheirLengthWithoutTheTerminator) {
  CApiQvPolicyMgrDlg* object = NewObject();
  ASSERT_TRUE(object->SetVzpmSetting(4, u"secret"));
  uint32_t length = 130;
  EXPECT_TRUE(object->GetVzpmSetting(4, nullptr, &length));
  EXPECT_EQ(length, 12u);
  EXPECT_FALSE(object->GetVzpmSetting(4, nullptr, nullptr));
  char16_t server[261] = {};
  ASSERT_TRUE(object->SetVzpmSetting(6, u"policy.example"));
  length = sizeof server;
  EXPECT_TRUE(object->GetVzpmSetting(6, server, &length));
  EXPECT_EQ(std::u16string(server), u"policy.example");
  EXPECT_EQ(length, 28u);
  char16_t port[17] = {};
  ASSERT_TRUE(object->SetVzpmSetting(7, u"84431234567890123456"));
  length = 34;
  EXPECT_TRUE(object->GetVzpmSetting(7, port, &length));
  EXPECT_EQ(std::u16string(port), u"8443123456789012") << "at most 16 characters";
  EXPECT_EQ(length, 32u) << "at most 16 characters, without the terminator";
  uint32_t title = 0;
  char16_t text[261] = {};
  title = sizeof text;
  EXPECT_TRUE(object->GetVzpmSetting(20, text, &title));
  EXPECT_EQ(std::u16string(text), u"Policy Manager");
}

TEST_F(PolicySettings, WindowsAuthenticationUnavailableKeepsItOff) {
  CApiQvPolicyMgrDlg* object = NewObject();
  const uint8_t unavailable = 1;
  const int32_t on = 1;
  EXPECT_TRUE(object->SetVzpmSetting(30, &unavailable));
  EXPECT_TRUE(object->SetVzpmSetting(17, &on));
  int32_t windowsAuth = 5;
  uint32_t length = 4;
  EXPECT_TRUE(object->GetVzpmSetting(17, &windowsAuth, &length));
  EXPECT_EQ(windowsAuth, 0);
}

TEST_F(PolicySettings, CredentialsAreStoredAsTheirBytesAndPasswordsSealed) {
  CApiQvPolicyMgrDlg* object = NewObject();
  // Without a key path every registry setting fails and a reset has nothing to do.
  EXPECT_FALSE(object->SetVzpmSetting(9, u"abc"));
  char16_t name[322] = {};
  uint32_t length = sizeof name;
  EXPECT_FALSE(object->GetVzpmSetting(9, name, &length));
  EXPECT_EQ(object->ResetCredentials(), 0u);
  EXPECT_FALSE(object->SetVzpmSetting(8, u""));

  ASSERT_TRUE(object->SetVzpmSetting(8, kKeyPath));
  ASSERT_TRUE(object->SetVzpmSetting(9, u"abc"));
  EXPECT_EQ(StoredValue(u"QvVzpmIDClient"), (std::vector<uint8_t>{'a', 0, 'b', 0, 'c', 0})) << "no terminator";
  ASSERT_TRUE(object->SetVzpmSetting(10, u"pa55"));
  const std::vector<uint8_t> stored = StoredValue(u"QvVzpmPassClient");
  ASSERT_EQ(stored.size(), 5u + 36u) << "the text and its terminator, sealed";
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("pa55"), std::string::npos);
  char text[64] = {};
  // The sealed bytes are random to the old cipher: whatever it decodes, it is not the password.
  (void)CStoredStringCipher().Decode(text, stored.data(), static_cast<int>(stored.size()));
  EXPECT_EQ(std::string(text).find("pa55"), std::string::npos);
  EXPECT_EQ(Unsealed(u"QvVzpmPassClient"), "pa55");
  char16_t password[65] = {};
  length = sizeof password;
  EXPECT_TRUE(object->GetVzpmSetting(10, password, &length));
  EXPECT_EQ(std::u16string(password), u"pa55");
  EXPECT_EQ(length, 5u);
  length = sizeof name;
  EXPECT_TRUE(object->GetVzpmSetting(9, name, &length));
  EXPECT_EQ(std::u16string(name), u"abc");
  EXPECT_EQ(length, 6u);

  // "DoNotAskAgain": whether it exists with null pointers, its value, and a caller's smaller
  // buffer that receives only what it holds.
  EXPECT_FALSE(object->GetVzpmSetting(13, nullptr, nullptr));
  const uint32_t one = 1;
  EXPECT_TRUE(object->SetVzpmSetting(13, &one));
  EXPECT_TRUE(object->GetVzpmSetting(13, nullptr, nullptr));
  uint8_t small[2] = {0, 0xEE};
  length = 1;
  EXPECT_TRUE(object->GetVzpmSetting(13, small, &length));
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(small[1], 0xEE) << "nothing beyond the caller's buffer";

  // Setting 16 without a stored login password: true with the buffer cleared.
  uint8_t kept[130];
  std::memset(kept, 0xAA, sizeof kept);
  length = sizeof kept;
  EXPECT_TRUE(object->GetVzpmSetting(16, kept, &length));
  EXPECT_EQ(kept[0], 0);
  EXPECT_EQ(kept[129], 0);

  object->SetVzpmSetting(11, u"abc");
  object->SetVzpmSetting(12, u"token");
  ASSERT_TRUE(HasValue(u"QvVzpmPassLogin"));
  EXPECT_EQ(object->ResetCredentials(), 0u);
  for (const char16_t* value : {u"QvVzpmIDClient", u"QvVzpmPassClient", u"QvVzpmIDLogin", u"QvVzpmPassLogin", u"DoNotAskAgain"})
    EXPECT_FALSE(HasValue(value)) << Narrow(value);
}

// A password stored in the older form (the stored-string cipher) is read once: the read
// answers it and seals it in its place. A sealed password opens for its user alone: another
// standard user given the same bytes, and an administrator reading the user's hive, get
// nothing; the bytes stored name the password in no form any reader can turn back.
TEST_F(PolicySettings, PasswordsOpenOnlyForTheirUserAndTheOlderFormIsReplacedAtItsFirstRead) {
  struct UserBack {
    std::u16string name = platform::CurrentUser();
    bool administrator = platform::CurrentUserIsAdministrator();
    ~UserBack() { platform::SetCurrentUser(name, administrator); }
  } back;
  platform::SetCurrentUser(u"alice", false);
  CApiQvPolicyMgrDlg* object = NewObject();
  ASSERT_TRUE(object->SetVzpmSetting(8, kKeyPath));
  uint8_t older[8] = {};
  ASSERT_EQ(CStoredStringCipher().Encode(older, "Pol-77", 7), 7);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"QvVzpmPassClient", 0, REG_BINARY, older, 7), ERROR_SUCCESS);
  RegCloseKey(key);

  char16_t password[65] = {};
  uint32_t length = sizeof password;
  ASSERT_TRUE(object->GetVzpmSetting(10, password, &length));
  EXPECT_EQ(std::u16string(password), u"Pol-77");
  EXPECT_EQ(length, 7u);
  const std::vector<uint8_t> sealed = StoredValue(u"QvVzpmPassClient");
  EXPECT_EQ(sealed.size(), 7u + 36u) << "replaced by the sealed form";
  EXPECT_EQ(Unsealed(u"QvVzpmPassClient"), "Pol-77");
  char text[64] = {};
  (void)CStoredStringCipher().Decode(text, sealed.data(), static_cast<int>(sealed.size()));
  EXPECT_STRNE(text, "Pol-77");
  std::fill(std::begin(password), std::end(password), u'\0');
  length = sizeof password;
  ASSERT_TRUE(object->GetVzpmSetting(10, password, &length)) << "the sealed form reads as the older one did";
  EXPECT_EQ(std::u16string(password), u"Pol-77");
  EXPECT_EQ(length, 7u);

  // Bob, a standard user, cannot open alice's hive; given her bytes, he reads nothing.
  platform::SetCurrentUser(u"bob", false);
  HKEY hers = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"alice\\SOFTWARE\\Zembria Orlo\\M420DN\\PolicyManager", 0, KEY_READ, &hers),
            ERROR_ACCESS_DENIED);
  CApiQvPolicyMgrDlg* bobs = NewObject();
  ASSERT_TRUE(bobs->SetVzpmSetting(8, kKeyPath));
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"QvVzpmPassClient", 0, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::fill(std::begin(password), std::end(password), u'\0');
  length = sizeof password;
  EXPECT_FALSE(bobs->GetVzpmSetting(10, password, &length));
  EXPECT_EQ(std::u16string(password), u"");
  EXPECT_EQ(StoredValue(u"QvVzpmPassClient"), sealed) << "a blob that does not open is not taken for the older form";

  // An administrator opens alice's key but not what her key sealed.
  platform::SetCurrentUser(u"root", true);
  CApiQvPolicyMgrDlg* admins = NewObject();
  ASSERT_TRUE(admins->SetVzpmSetting(8, u"HKEY_USERS\\alice\\SOFTWARE\\Zembria Orlo\\M420DN\\PolicyManager"));
  std::fill(std::begin(password), std::end(password), u'\0');
  length = sizeof password;
  EXPECT_FALSE(admins->GetVzpmSetting(10, password, &length));
  EXPECT_EQ(std::u16string(password), u"");
  // A blob moved to another of the user's password values does not open there either.
  platform::SetCurrentUser(u"alice", false);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSubKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"QvVzpmPassInput", 0, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
  length = sizeof password;
  EXPECT_FALSE(object->GetVzpmSetting(19, password, &length));

  // The login password handed out as stored (setting 16, which the settings carry to the job):
  // an older scrambled value is sealed in its place first, so the bytes handed out are sealed.
  uint8_t olderLogin[8] = {};
  ASSERT_EQ(CStoredStringCipher().Encode(olderLogin, "Tok-55", 7), 7);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSubKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"QvVzpmPassLogin", 0, REG_BINARY, olderLogin, 7), ERROR_SUCCESS);
  RegCloseKey(key);
  uint8_t stored[1024] = {};
  length = sizeof stored;
  ASSERT_TRUE(object->GetVzpmSetting(16, stored, &length));
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + length), StoredValue(u"QvVzpmPassLogin"));
  EXPECT_EQ(length, 7u + 36u) << "the sealed form is handed out";
  EXPECT_EQ(Unsealed(u"QvVzpmPassLogin"), "Tok-55");
}

TEST_F(PolicySettings, TheKeyPathNamesTheRootAndTheSubKey) {
  CApiQvPolicyMgrDlg* object = NewObject();
  // A first part that names no root keeps the current root (the user's); the rest is the
  // sub-key. A path without a backslash leaves no sub-key, so nothing can be written.
  ASSERT_TRUE(object->SetVzpmSetting(8, u"HKEY_USERS\\SOFTWARE\\Zembria Orlo\\Elsewhere"));
  EXPECT_TRUE(object->SetVzpmSetting(9, u"x"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Elsewhere", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"QvVzpmIDClient", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  RegCloseKey(key);
  ASSERT_TRUE(object->SetVzpmSetting(8, u"HKEY_CURRENT_USER"));
  EXPECT_FALSE(object->SetVzpmSetting(9, u"x"));
}

}  // namespace policysettings
