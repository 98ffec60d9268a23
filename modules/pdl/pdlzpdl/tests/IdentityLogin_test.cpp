// The user login, user box, O-family accounting code and spool printing values: each
// writer's lines for the model and settings variants, escaping and UTF-8 of ids and
// passwords, and the per-user client values that a print-time prompt leaves for one job.
#include <functional>

#include "IdentityFixture.h"
#include "printerdata/StoredStringCipher.h"
#include "umcore/OutputStream.h"

namespace {

using pdltest::CheckPjlLines;
namespace M = modelrec::Model;
#define LOGIN_FIELD(Member) SETTINGS_FIELD(Member)

// Storage on (bit 20) in the user-box mode 10.
constexpr uint32_t kUserBox = 1u << 20 | 10;

const pdltest::PjlCheckOptions kLoginEscaped{.allowZorbitalkGroups = true, .backslashEscapes = true};

class IdentityLogin : public pdltest::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    platform::SetAnsiCodePage(1252);
  }
  void LoginOn() { WriteField(SetupValues(), SetupField::LoginOn, uint8_t{1}); }
  void SetLoginKind(uint16_t kind) { WriteField(Model(), M::Word258, kind); }
  void SetUiFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::UiFlags, flags); }
  void SetDeviceFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::Flags, flags); }
  void StorageMode(uint32_t word) { WriteField(Settings(), LOGIN_FIELD(JobStorage), word); }

  struct Case {
    const char* what;
    std::function<void()> setUp;
    void (CPDLInit::*writer)(CApiPrintJob*);
    std::string expected;
  };
  // Runs each case on the fixture's records, restoring them after it.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<uint8_t> model(reinterpret_cast<uint8_t*>(Model()),
                                       reinterpret_cast<uint8_t*>(Model()) + Model()->dwLength);
      const DriverSettingsRecord settings = *Settings();
      const SetupData setup = *SetupValues();
      if (c.setUp) c.setUp();
      pdltest::IdentityControl fresh;
      (fresh.*c.writer)(job);
      const std::string out = TakeOutput();
      EXPECT_EQ(out, c.expected);
      EXPECT_EQ(CheckPjlLines(out, kLoginEscaped), "");
      std::copy(model.begin(), model.end(), reinterpret_cast<uint8_t*>(Model()));
      *Settings() = settings;
      *SetupValues() = setup;
    }
  }
};

TEST_F(IdentityLogin, UserLoginLines) {
  RunCases({
      {"login off", nullptr, &CPDLInit::WriteUserLogin, ""},
      {"policy login replaces it",
       [this] {
         LoginOn();
         WriteField(SetupValues(), SetupField::PolicyOn, uint8_t{1});
       },
       &CPDLInit::WriteUserLogin, ""},
      {"kind 0",
       [this] {
         LoginOn();
         SetText(SetupValues(), SetupField::LoginNameShort, "1234");
         SetText(SetupValues(), SetupField::LoginPasswordShort, "0042");
       },
       &CPDLInit::WriteUserLogin, "@PJL SET ZLOGINID=\"1234\"\r\n@PJL SET ZLOGINPWD=\"0042\"\r\n"},
      {"kind 1",
       [this] {
         LoginOn();
         SetLoginKind(1);
         SetText(SetupValues(), SetupField::LoginNameShort, "1234");
         SetText(SetupValues(), SetupField::LoginNameLong, "alice");
         SetText(SetupValues(), SetupField::LoginPasswordLong, "s3cret");
       },
       &CPDLInit::WriteUserLogin, "@PJL SET ZLOGINID=\"alice\"\r\n@PJL SET ZLOGINPWD=\"s3cret\"\r\n"},
      {"login name field: id from loginName, password by kind",
       [this] {
         LoginOn();
         WriteField(Model(), M::Word298, uint16_t{1});
         SetText(SetupValues(), SetupField::LoginNameShort, "1234");
         SetText(SetupValues(), SetupField::LoginNameLongest, "alice.long@example");
         SetText(SetupValues(), SetupField::LoginPasswordShort, "0042");
       },
       &CPDLInit::WriteUserLogin, "@PJL SET ZLOGINID=\"alice.long@example\"\r\n@PJL SET ZLOGINPWD=\"0042\"\r\n"},
      {"login name field with another kind: the password from the long field",
       [this] {
         LoginOn();
         SetLoginKind(2);
         WriteField(Model(), M::Word298, uint16_t{32});
         SetText(SetupValues(), SetupField::LoginNameLongest, "ann@ex.test");
         SetText(SetupValues(), SetupField::LoginPasswordShort, "0042");
         SetText(SetupValues(), SetupField::LoginPasswordLong, "s3cret");
       },
       &CPDLInit::WriteUserLogin, "@PJL SET ZLOGINID=\"ann@ex.test\"\r\n@PJL SET ZLOGINPWD=\"s3cret\"\r\n"},
      {"an unknown kind names no texts",
       [this] {
         LoginOn();
         SetLoginKind(2);
         SetText(SetupValues(), SetupField::LoginNameShort, "1234");
       },
       &CPDLInit::WriteUserLogin, "@PJL SET ZLOGINID=\"\"\r\n@PJL SET ZLOGINPWD=\"\"\r\n"},
      {"quotes and backslashes escaped, text in UTF-8",
       [this] {
         LoginOn();
         SetLoginKind(1);
         SetText(SetupValues(), SetupField::LoginNameLong, "J\xFCrgen \"J\" O\\M");
         SetText(SetupValues(), SetupField::LoginPasswordLong, "p\"w\\\xE9");
       },
       &CPDLInit::WriteUserLogin,
       "@PJL SET ZLOGINID=\"J\xC3\xBCrgen \\\"J\\\" O\\\\M\"\r\n@PJL SET ZLOGINPWD=\"p\\\"w\\\\\xC3\xA9\"\r\n"},
      {"hostile id stays one value",
       [this] {
         LoginOn();
         SetLoginKind(1);
         SetText(SetupValues(), SetupField::LoginNameLong, "x\"\r\n@PJL SET JOBATTR=\"evil\\");
       },
       &CPDLInit::WriteUserLogin,
       "@PJL SET ZLOGINID=\"x\\\"@PJL SET JOBATTR=\\\"evil\\\\\"\r\n@PJL SET ZLOGINPWD=\"\"\r\n"},
  });
}

TEST_F(IdentityLogin, UserBoxAndSpoolLines) {
  RunCases({
      {"storage device, user box 5",
       [this] {
         SetDeviceFlags(SetupFlag::StorageDevice);
         StorageMode(kUserBox);
         WriteField(Settings(), LOGIN_FIELD(UserBoxNumber), uint16_t{5});
         SetText(Settings(), LOGIN_FIELD(UserBoxPassword), "box\"pw");
       },
       &CPDLInit::WriteUserBox,
       "@PJL SET HOLD=ZUSERBOX\r\n@PJL SET ZUSERBOXID=\"0005\"\r\n@PJL SET ZUSERBOXPASSWORD=\"box\\\"pw\"\r\n"},
      {"box 12345, password cut to 31",
       [this] {
         SetDeviceFlags(SetupFlag::StorageDevice);
         StorageMode(kUserBox);
         WriteField(Settings(), LOGIN_FIELD(UserBoxNumber), uint16_t{12345});
         SetText(Settings(), LOGIN_FIELD(UserBoxPassword), std::string(33, 'p'));
       },
       &CPDLInit::WriteUserBox,
       "@PJL SET HOLD=ZUSERBOX\r\n@PJL SET ZUSERBOXID=\"12345\"\r\n@PJL SET ZUSERBOXPASSWORD=\"" +
           std::string(31, 'p') + "\"\r\n"},
      {"no storage device",
       [this] {
         SetDeviceFlags(SetupFlag::RamDisk);
         StorageMode(kUserBox);
       },
       &CPDLInit::WriteUserBox, ""},
      {"storage off",
       [this] {
         SetDeviceFlags(SetupFlag::StorageDevice);
         StorageMode(10);
       },
       &CPDLInit::WriteUserBox, ""},
      {"another storage mode",
       [this] {
         SetDeviceFlags(SetupFlag::StorageDevice);
         StorageMode(1u << 20 | 3);
       },
       &CPDLInit::WriteUserBox, ""},
      {"spool printing without a storage device", nullptr, &CPDLInit::WriteJobSpoolPrint, ""},
      {"spool printing on",
       [this] {
         SetDeviceFlags(SetupFlag::StorageDevice);
         WriteField(Settings(), LOGIN_FIELD(JobSpoolFlags), uint16_t{2});
       },
       &CPDLInit::WriteJobSpoolPrint, "@PJL SET ZJOBSPOOLPRINT=ON \r\n"},
      {"spool printing off on a RAM disk", [this] { SetDeviceFlags(SetupFlag::RamDisk); },
       &CPDLInit::WriteJobSpoolPrint, "@PJL SET ZJOBSPOOLPRINT=OFF \r\n"},
  });
}

TEST_F(IdentityLogin, AccountingCodeLines) {
  RunCases({
      {"stored code, unquoted",
       [this] {
         SetUiFlags(SetupUiFlag::JobAccounting);
         SetText(SetupValues(), SetupField::AccountCode, "ABC");
       },
       &CPDLInit::WriteJobManagerCode, "@PJL SET OJOBMANAGERCODE=ABC\r\n"},
      {"Z-variable model: nothing",
       [this] {
         SetUiFlags(SetupUiFlag::JobAccounting);
         SetText(SetupValues(), SetupField::AccountCode, "ABC");
         SetModelBit(modelrec::ModelBit::AccountCodeVariable);
       },
       &CPDLInit::WriteJobManagerCode, ""},
      {"accounting off", [this] { SetText(SetupValues(), SetupField::AccountCode, "ABC"); },
       &CPDLInit::WriteJobManagerCode, ""},
      {"no code and no print-time code", [this] { SetUiFlags(SetupUiFlag::JobAccounting); },
       &CPDLInit::WriteJobManagerCode, ""},
      {"hostile stored code stays on its line",
       [this] {
         SetUiFlags(SetupUiFlag::JobAccounting);
         SetText(SetupValues(), SetupField::AccountCode, "1\r\n@PJL \"X");
       },
       &CPDLInit::WriteJobManagerCode, "@PJL SET OJOBMANAGERCODE=1@PJL X\r\n"},
  });
}

// A print-time code serves one job: with "use once" it is gone afterwards, and so are the
// marker and the "PrinterName" hand-over; the next job carries the stored code.
TEST_F(IdentityLogin, PrintTimeAccountingCodeServesOneJob) {
  SetUiFlags(SetupUiFlag::JobAccounting | 1u << 4);
  SetText(SetupValues(), SetupField::AccountCode, "ABC");
  SetClient("QvUseJobAccountClient", "1");
  SetClient("QvJobAccountClient", "12345678901234567");
  SetUserKeyValue(u"SOFTWARE\\Zembria Orlo", u"PrinterName", REG_SZ, u"Office", 14);
  id.WriteJobManagerCode(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET OJOBMANAGERCODE=123456789012345\r\n");
  EXPECT_FALSE(HasClient("QvJobAccountClient"));
  EXPECT_FALSE(HasClient("QvUseJobAccountClient"));
  EXPECT_FALSE(HasUserKeyValue(u"SOFTWARE\\Zembria Orlo", u"PrinterName"));
  id.WriteJobManagerCode(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET OJOBMANAGERCODE=ABC\r\n");
}

TEST_F(IdentityLogin, SeriesSeventeenKeepsThePrintTimeChoice) {
  SetModelSeries(17);
  SetUiFlags(SetupUiFlag::JobAccounting);
  SetClient("QvUseJobAccountClient", "1");
  SetClient("QvJobAccountClient", "777");
  id.WriteJobManagerCode(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET OJOBMANAGERCODE=777\r\n");
  EXPECT_TRUE(HasClient("QvUseJobAccountClient"));
  EXPECT_TRUE(HasClient("QvJobAccountClient"));
  EXPECT_TRUE(id.PeekJobAccountClientFlag(job));
}

TEST_F(IdentityLogin, ClientLoginFallsBackPerValue) {
  LoginOn();
  SetLoginKind(1);
  SetText(SetupValues(), SetupField::LoginNameLong, "stored");
  SetText(SetupValues(), SetupField::LoginPasswordLong, "storedpw");
  SetClient("QvUseUserLoginClient", "1");
  SetClient("QvUserLoginIDClient", "alice");
  id.WriteUserLogin(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOGINID=\"alice\"\r\n@PJL SET ZLOGINPWD=\"storedpw\"\r\n");
  // The marker served this job; without the login asked at print time the id stays.
  EXPECT_FALSE(HasClient("QvUseUserLoginClient"));
  EXPECT_TRUE(HasClient("QvUserLoginIDClient"));
  id.WriteUserLogin(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOGINID=\"stored\"\r\n@PJL SET ZLOGINPWD=\"storedpw\"\r\n");
}

TEST_F(IdentityLogin, JobAccountingTurnsTheClientLoginOff) {
  LoginOn();
  SetUiFlags(SetupUiFlag::JobAccounting);
  SetClient("QvUseUserLoginClient", "1");
  EXPECT_FALSE(id.TakeUserLoginClientFlag(job));
  EXPECT_TRUE(HasClient("QvUseUserLoginClient"));
  SetUiFlags(0);
  EXPECT_TRUE(id.TakeUserLoginClientFlag(job));
  EXPECT_FALSE(id.TakeUserLoginClientFlag(job));
}

// The output stream of a job whose device has gone: every write fails.
class FailingSink : public COutputStream {
 public:
  bool Write(const void*, size_t) override { return false; }
  bool Flush() override { return false; }
  bool Finish() override { return false; }
};

// The print-time password leaves the user's store once the job has read it, when the login is
// asked or looked up in the user list at print time (the id goes too), without the client
// switch, and also when the job's output fails. In the specific login taken through the client
// switch the user's own login of the client settings stays for every job.
TEST_F(IdentityLogin, PrintTimePasswordIsDeletedOnceRead) {
  LoginOn();
  SetLoginKind(1);
  auto leavePrintTimeLogin = [this] {
    SetClient("QvUseUserLoginClient", "1");
    SetClient("QvUserLoginIDClient", "alice");
    SetClient("QvUserLoginPassClient", "pa\"ss");
  };
  leavePrintTimeLogin();
  id.WriteUserLogin(job);
  const std::string out = TakeOutput();
  EXPECT_EQ(out, "@PJL SET ZLOGINID=\"alice\"\r\n@PJL SET ZLOGINPWD=\"pa\\\"ss\"\r\n");
  EXPECT_EQ(CheckPjlLines(out, kLoginEscaped), "");
  EXPECT_TRUE(HasClient("QvUserLoginPassClient"));
  EXPECT_TRUE(HasClient("QvUserLoginIDClient"));
  id.WriteUserLogin(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOGINID=\"\"\r\n@PJL SET ZLOGINPWD=\"\"\r\n") << "no client switch";
  EXPECT_FALSE(HasClient("QvUserLoginPassClient"));

  for (const auto flag : {SetupField::LoginAsk, SetupField::LoginCheckList}) {
    SCOPED_TRACE(flag.offset == SetupField::LoginAsk.offset ? "asked" : "looked up");
    WriteField(SetupValues(), flag, uint8_t{1});
    leavePrintTimeLogin();
    id.WriteUserLogin(job);
    TakeOutput();
    EXPECT_FALSE(HasClient("QvUserLoginPassClient"));
    EXPECT_FALSE(HasClient("QvUserLoginIDClient"));
    WriteField(SetupValues(), flag, uint8_t{0});
  }

  FailingSink broken;
  job->GetOutput()->EndCapture();
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&broken));
  WriteField(SetupValues(), SetupField::LoginAsk, uint8_t{1});
  leavePrintTimeLogin();
  id.WriteUserLogin(job);
  EXPECT_EQ(job->Flush(), 0) << "the output failed";
  EXPECT_FALSE(HasClient("QvUserLoginPassClient"));
  job->GetOutput()->EndCapture();
}

// The password as the prompts leave it, scrambled over the text format's 129-byte field, is
// read back in clear for the job; and whichever way the job's login goes (client login, the
// setup data's password, the policy manager's login) the value is gone after the job's login
// step. With user login off the step writes nothing and leaves the value alone.
TEST_F(IdentityLogin, AScrambledPrintTimePasswordIsReadAndNeverOutlivesTheJob) {
  SetLoginKind(1);
  WriteField(SetupValues(), SetupField::LoginAsk, uint8_t{1});
  SetText(SetupValues(), SetupField::LoginNameLong, "stored");
  SetText(SetupValues(), SetupField::LoginPasswordLong, "storedpw");
  uint8_t scrambled[129];
  ASSERT_EQ(CStoredStringCipher().Encode(scrambled, "pa\"ss", sizeof scrambled), 129);
  struct Case {
    const char* what;
    uint8_t loginOn, policyOn;
    uint32_t uiFlags;
    bool marker;
    std::string expected;
    bool kept;
  } cases[] = {
      {"the client login", 1, 0, 0, true, "@PJL SET ZLOGINID=\"stored\"\r\n@PJL SET ZLOGINPWD=\"pa\\\"ss\"\r\n", false},
      {"no client login", 1, 0, 0, false, "@PJL SET ZLOGINID=\"stored\"\r\n@PJL SET ZLOGINPWD=\"storedpw\"\r\n", false},
      {"job accounting turns it off", 1, 0, SetupUiFlag::JobAccounting, true,
       "@PJL SET ZLOGINID=\"stored\"\r\n@PJL SET ZLOGINPWD=\"storedpw\"\r\n", false},
      {"user login off: no login line, the value left", 0, 0, 0, true, "", true},
      {"the policy login replaces it", 1, 1, 0, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteField(SetupValues(), SetupField::LoginOn, c.loginOn);
    WriteField(SetupValues(), SetupField::PolicyOn, c.policyOn);
    SetUiFlags(c.uiFlags);
    if (c.marker) SetClient("QvUseUserLoginClient", "1");
    ASSERT_TRUE(Data()->SetUserValue("QvUserLoginPassClient", scrambled, REG_BINARY, sizeof scrambled));
    id.WriteUserLogin(job);
    EXPECT_EQ(TakeOutput(), c.expected);
    EXPECT_EQ(HasClient("QvUserLoginPassClient"), c.kept);
    Data()->DeleteUserValue("QvUseUserLoginClient");
    Data()->DeleteUserValue("QvUserLoginPassClient");
  }
}

// The user's own login of the client settings dialog (the specific login through the client
// switch) outlives jobs printed while user login is off: once login is on again, the next job
// sends the clerk's ID with the clerk's password, not the printer-wide one.
TEST_F(IdentityLogin, TheClientsOwnLoginOutlivesJobsWithLoginOff) {
  SetLoginKind(1);
  SetText(SetupValues(), SetupField::LoginNameLong, "stored");
  SetText(SetupValues(), SetupField::LoginPasswordLong, "storedpw");
  SetClient("QvUserLoginIDClient", "clerk");
  SetClient("QvUserLoginPassClient", "clerkpw");
  WriteField(SetupValues(), SetupField::LoginOn, uint8_t{0});
  for (int i = 0; i < 2; ++i) {
    id.WriteUserLogin(job);
    EXPECT_EQ(TakeOutput(), "");
  }
  LoginOn();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SetClient("QvUseUserLoginClient", "1");
    id.WriteUserLogin(job);
    EXPECT_EQ(TakeOutput(), "@PJL SET ZLOGINID=\"clerk\"\r\n@PJL SET ZLOGINPWD=\"clerkpw\"\r\n");
  }
}

// The prompt's "PrinterName" hand-over names whichever printer it ran for last: the job reads
// its own printer's values, and leaves the other printer's alone.
TEST_F(IdentityLogin, ClientValuesAreTheJobPrintersOwn) {
  LoginOn();
  SetLoginKind(1);
  const std::u16string other = u"SOFTWARE\\Zembria Orlo\\Lobby";
  SetUserKeyValue(u"SOFTWARE\\Zembria Orlo", u"PrinterName", REG_SZ, u"Lobby", 12);
  const char marker[] = "1";
  const char intruder[] = "intruder";
  SetUserKeyValue(other, u"QvUseUserLoginClient", REG_BINARY, marker, sizeof marker);
  SetUserKeyValue(other, u"QvUserLoginIDClient", REG_BINARY, intruder, sizeof intruder);
  SetClient("QvUseUserLoginClient", "1");
  SetClient("QvUserLoginIDClient", "alice");
  id.WriteUserLogin(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOGINID=\"alice\"\r\n@PJL SET ZLOGINPWD=\"\"\r\n");
  EXPECT_TRUE(HasUserKeyValue(other, u"QvUseUserLoginClient"));
}

}  // namespace

#undef LOGIN_FIELD
