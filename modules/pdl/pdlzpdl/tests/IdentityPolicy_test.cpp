// The policy-manager login values against the scripted policy client: which password source a
// model uses, that the client is released after every call, the VZPMLOGINID choices and the
// prepared user login values.
#include <cstdlib>
#include <filesystem>

#include "IdentityFixture.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"
#include "zotest.h"

namespace {

using pdltest::CheckPjlLines;
namespace M = modelrec::Model;
#define POLICY_FIELD(Member) SETTINGS_FIELD(Member)

const pdltest::PjlCheckOptions kEscaped{.allowZorbitalkGroups = true, .backslashEscapes = true};

class IdentityPolicy : public pdltest::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    platform::SetAnsiCodePage(1252);
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/VZPCQX64.dll", driverDir + "VZPCQX64.dll");
    setenv("ZO_TEST_POLICY", "password=pa\"ss,user=ignored", 1);
  }
  void TearDown() override {
    unsetenv("ZO_TEST_POLICY");
    IdentityTest::TearDown();
  }
  void PolicyOn(bool installed = true, bool on = true) {
    WriteField(SetupValues(), SetupField::PolicyInstalled, uint8_t{installed});
    WriteField(SetupValues(), SetupField::PolicyOn, uint8_t{on});
  }
  // Model family 2 with the model number at +250.
  void PolicyClientModel(uint16_t number) {
    WriteField(Model(), M::FlagsB, (ReadField(Model(), M::FlagsB) & ~(0xFFu << 5)) | 2u << 5);
    SetModelBit(modelrec::ModelBit::SubKindAt250);
    WriteField(Model(), M::SubKind, number);
  }
  void StorePolicyPassword(const char* text) {
    uint8_t* field = reinterpret_cast<uint8_t*>(FieldText(Settings(), POLICY_FIELD(PolicyPassword)));
    CStoredStringCipher cipher;
    ASSERT_EQ(cipher.Encode(field, text, sizeof(DriverSettingsFields::PolicyPassword)),
              static_cast<int>(sizeof(DriverSettingsFields::PolicyPassword)));
  }
  std::string Written() {
    const std::string out = TakeOutput();
    EXPECT_EQ(CheckPjlLines(out, kEscaped), "");
    return out;
  }
  bool Logged(const std::vector<std::string>& log, const std::string& call) {
    return std::find(log.begin(), log.end(), call) != log.end();
  }
};

TEST_F(IdentityPolicy, ClientIsNeverLeftLoaded) {
  struct {
    const char* what;
    bool installed, on;
    bool writes, asksClient;
  } cases[] = {
      {"installed and on", true, true, true, true},
      {"installed, login off", true, false, false, true},
      {"not installed", false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyOn(c.installed, c.on);
    TakeLog();
    id.WritePolicyLoginCredentials(job);
    EXPECT_EQ(!Written().empty(), c.writes);
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(Logged(log, "policy GetClass"), c.asksClient);
    EXPECT_EQ(Logged(log, "policy destroyed"), c.asksClient);
    EXPECT_EQ(id.policyModule, nullptr);
    EXPECT_EQ(id.policyManager, nullptr);
  }
}

TEST_F(IdentityPolicy, PasswordSourceFollowsTheModel) {
  PolicyOn();
  SetWide(Settings(), POLICY_FIELD(PolicyUserName), u"b\u00f6b \"x\"");
  StorePolicyPassword("st\"ored\\");
  struct {
    const char* what;
    uint16_t number;
    const char* password;
    bool asksClient;
  } cases[] = {
      {"model 21: the client's password", 21, "pa\\\"ss", true},
      {"model 18: the client's password", 18, "pa\\\"ss", true},
      {"model 19: the stored password", 19, "st\\\"ored\\\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyClientModel(c.number);
    TakeLog();
    id.WritePolicyLoginCredentials(job);
    // The id travels in UTF-8, the password in the ANSI code page.
    EXPECT_EQ(Written(), std::string("@PJL SET ZLOGINID=\"b\xC3\xB6" "b \\\"x\\\"\"\r\n@PJL SET ZLOGINPWD=\"") +
                             c.password + "\"\r\n");
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(Logged(log, "policy SetVzpmSetting 8 HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\Office\\PolicyManager"),
              c.asksClient);
    EXPECT_EQ(Logged(log, "policy GetVzpmSetting 19"), c.asksClient);
  }
  // The form the policy manager stores now: sealed for the user and bound to the value's name.
  // Sealed for another user, or bound to another name, it gives the empty text, never garbage.
  PolicyClientModel(19);
  struct {
    const char* what;
    const char16_t* sealedBy;
    const char16_t* name;
    const char* password;
  } sealed[] = {
      {"sealed for the job's user", nullptr, u"QvVzpmPassLogin", "sealed-7"},
      {"sealed for another user", u"mallory", u"QvVzpmPassLogin", ""},
      {"bound to another value", nullptr, u"QvVzpmPassClient", ""},
  };
  for (const auto& c : sealed) {
    SCOPED_TRACE(c.what);
    const std::u16string user = platform::CurrentUser();
    const bool administrator = platform::CurrentUserIsAdministrator();
    if (c.sealedBy) platform::SetCurrentUser(c.sealedBy, false);
    std::vector<uint8_t> blob;
    ASSERT_TRUE(sealedsecret::Seal("sealed-7", sizeof "sealed-7", sealedsecret::Scope::kUser, c.name, &blob, "test"));
    if (c.sealedBy) platform::SetCurrentUser(user, administrator);
    ASSERT_LE(blob.size(), sizeof(DriverSettingsFields::PolicyPassword));
    sealedsecret::PutOrMark(blob.data(), blob.size(), FieldText(Settings(), POLICY_FIELD(PolicyPassword)),
                            sizeof(DriverSettingsFields::PolicyPassword));
    id.WritePolicyLoginCredentials(job);
    EXPECT_EQ(Written(), std::string("@PJL SET ZLOGINID=\"b\xC3\xB6" "b \\\"x\\\"\"\r\n@PJL SET ZLOGINPWD=\"") + c.password +
                             "\"\r\n");
  }
  // Nothing stored: an empty password.
  PolicyClientModel(19);
  std::memset(FieldText(Settings(), POLICY_FIELD(PolicyPassword)), 0, sizeof(DriverSettingsFields::PolicyPassword));
  id.WritePolicyLoginCredentials(job);
  EXPECT_EQ(Written(), "@PJL SET ZLOGINID=\"b\xC3\xB6" "b \\\"x\\\"\"\r\n@PJL SET ZLOGINPWD=\"\"\r\n");
}

TEST_F(IdentityPolicy, PolicyManagerLoginIdChoices) {
  PolicyOn();
  HKEY winlogon = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &winlogon, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(winlogon, "DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>("erin"), 5);
  RegSetValueExA(winlogon, "DefaultDomainName", 0, REG_SZ, reinterpret_cast<const BYTE*>("CORP"), 5);
  RegCloseKey(winlogon);

  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"erin@CORP\"\r\n");

  SetWide(SetupValues(), SetupField::LoginNameWide, u"dave");
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"dave\"\r\n");

  // A print-time policy login serves one job; an empty one falls back to the machine's user.
  SetClient("QvUseVzdaZezezo", "1");
  SetClient("QvVzpmIDClient", "carol\"\r\n@PJL X");
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"carol@PJL X\"\r\n");
  EXPECT_FALSE(HasClient("QvUseVzdaZezezo"));
  SetClient("QvUseVzdaZezezo", "1");
  SetClient("QvVzpmIDClient", "");
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"erin@CORP\"\r\n");

  // With the user login on, the prepared id; none prepared yet is an empty value, not half a
  // line.
  WriteField(SetupValues(), SetupField::LoginOn, uint8_t{1});
  WriteField(Model(), M::Word258, uint16_t{1});
  SetText(SetupValues(), SetupField::LoginNameLong, "al\"ice");
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"\"\r\n");
  id.PrepareUserLoginValues(job);
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "@PJL SET VZPMLOGINID=\"al\\\"ice\"\r\n");

  // Policy login off: nothing.
  PolicyOn(true, false);
  id.WritePolicyManagerLogin(job);
  EXPECT_EQ(Written(), "");
}

TEST_F(IdentityPolicy, PreparedLoginValuesAreBounded) {
  WriteField(SetupValues(), SetupField::LoginOn, uint8_t{1});
  WriteField(Model(), M::Word258, uint16_t{1});
  SetText(SetupValues(), SetupField::LoginNameLong, "alice");
  SetText(SetupValues(), SetupField::LoginPasswordLong, "s3cret");
  id.PrepareUserLoginValues(job);
  EXPECT_STREQ(id.loginIdValue, "\"alice\"\r\n");
  EXPECT_STREQ(id.loginPasswordValue, "\"s3cret\"\r\n");

  // A print-time password is used and deleted; one that does not fit with its quotes leaves
  // the value empty rather than cut.
  WriteField(SetupValues(), SetupField::LoginAsk, uint8_t{1});
  SetClient("QvUseUserLoginClient", "1");
  SetClient("QvUserLoginPassClient", std::string(62, 'p'));
  WriteField(Model(), M::Word298, uint16_t{1});
  SetText(SetupValues(), SetupField::LoginNameLongest, std::string(300, '"'));
  id.PrepareUserLoginValues(job);
  EXPECT_STREQ(id.loginIdValue, "");
  EXPECT_STREQ(id.loginPasswordValue, "");
  EXPECT_FALSE(HasClient("QvUserLoginPassClient"));

  SetClient("QvUseUserLoginClient", "1");
  SetClient("QvUserLoginPassClient", std::string(61, 'p'));
  id.PrepareUserLoginValues(job);
  EXPECT_EQ(std::string(id.loginPasswordValue), "\"" + std::string(61, 'p') + "\"\r\n");

  // A model that names its user-ID width keeps the password of a kind other than 0 and 1 in
  // the long field.
  WriteField(Model(), M::Word258, uint16_t{2});
  SetText(SetupValues(), SetupField::LoginNameLongest, "ann@ex.test");
  SetText(SetupValues(), SetupField::LoginPasswordLong, "s3cret");
  id.PrepareUserLoginValues(job);
  EXPECT_STREQ(id.loginIdValue, "\"ann@ex.test\"\r\n");
  EXPECT_STREQ(id.loginPasswordValue, "\"s3cret\"\r\n");
}

}  // namespace

#undef POLICY_FIELD
