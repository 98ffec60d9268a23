// The prompt runner's decisions without a dialog: the automatic login from the user-ID list,
// a user the list does not know, the group policy that refuses printing, the user box found
// by the Windows user, and the management-code export loaded by file name.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "JobPrompt.h"
#include "PromptMachine.h"
#include "UserBoxDlg.h"
#include "UserIDList.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "StoredSecrets.h"
#include "printerdata/SealedSecret.h"
#include "zotest.h"

namespace {

class JobPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    promptmachine::Make();
    platform::SetCurrentUser(u"tester", true);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::ClearDialogSteps();
  }
  static void Bind(CPrinterData* pd, bool writeAllowed = true) {
    ASSERT_TRUE(pd->Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, writeAllowed, writeAllowed, nullptr));
    ModelRecord* model = pd->GetModelInfo();
    WriteField(model, modelrec::Model::FlagsE,
               ReadField(model, modelrec::Model::FlagsE) | modelrec::ModelBit::UserLoginSupported);
  }
  static void AutomaticLoginSetup(CPrinterData* pd) {
    SetupData* s = pd->GetSetupData();
    WriteField(s, SetupField::LoginOn, 1);
    WriteField(s, SetupField::LoginCheckList, 1);
    WriteField(s, SetupField::LoginAsk, 0);
    WriteField(s, SetupField::AccountFixedCode, 1);
  }
  // The user's stored group policy made anew with these values.
  static void StoreGroupPolicies(const std::vector<std::pair<const char16_t*, DWORD>>& values) {
    RegDeleteKeyW(HKEY_CURRENT_USER, kGroupPolicyKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kGroupPolicyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : values)
      RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  static constexpr const char16_t* kGroupPolicyKey = u"SOFTWARE\\Policies\\Zembria Orlo\\Print Settings";
  promptmachine::LibraryCache cache_;
};

TEST_F(JobPromptTest, AWindowsUserOfTheListLogsInWithoutADialog) {
  CPrinterData pd;
  Bind(&pd);
  AutomaticLoginSetup(&pd);
  CUserIDList list;
  ASSERT_TRUE(list.Append("4711", "0042", "TESTER"));
  ASSERT_TRUE(list.Save(&pd, nullptr));
  platform::SetDialogIdleTime(200);  // a dialog would be cancelled at once and fail the test
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptUserLogin(&pd, nullptr), jobprompt::kGoOn);
  platform::SetDialogIdleTime(3000);
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvULUserID").Text(), u"4711");
  EXPECT_EQ(promptmachine::SealedText(u"QvULPassword"), u"0042") << "the one-shot password is sealed for the user";
  char id[17] = {};
  uint32_t size = sizeof id;
  ASSERT_TRUE(pd.GetUserValue("QvUserLoginIDClient", id, &size));
  EXPECT_EQ(size, 17u);
  EXPECT_STREQ(id, "4711");
  // The password goes to the job sealed for the user, its text and terminator bound to the
  // value's name; no value of the user's or of the printer's gives it away.
  std::vector<uint8_t> field(1024, 0);
  size = static_cast<uint32_t>(field.size());
  ASSERT_TRUE(pd.GetUserValue("QvUserLoginPassClient", field.data(), &size));
  field.resize(size);
  std::vector<uint8_t> plain;
  ASSERT_TRUE(sealedsecret::Open(field.data(), field.size(), u"QvUserLoginPassClient", &plain, "test"));
  EXPECT_EQ(plain, (std::vector<uint8_t>{'0', '0', '4', '2', 0}));
  storedsecrets::Values values = storedsecrets::ReadableValues(HKEY_CURRENT_USER, u"Software");
  for (const auto& [name, bytes] : storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u"")) values[u"HKLM\\" + name] = bytes;
  EXPECT_EQ(storedsecrets::Recovered(values, "0042"), std::vector<std::string>{});
  EXPECT_TRUE(platform::MessageBoxLog().empty());
}

TEST_F(JobPromptTest, AUserTheListDoesNotKnowIsRefusedWithoutAdministration) {
  CPrinterData pd;
  Bind(&pd, false);
  AutomaticLoginSetup(&pd);
  CUserIDList list;
  ASSERT_TRUE(list.Append("4711", "0042", "someone"));
  CPrinterData writer;
  Bind(&writer);
  ASSERT_TRUE(list.Save(&writer, nullptr));
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptUserLogin(&pd, nullptr), jobprompt::kCancel);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"User Login") << "the accelerator is removed";
  EXPECT_EQ(boxes[0].text, u"You are not registered for user login. Ask your administrator.");
  EXPECT_FALSE(promptmachine::ReadUserValue(u"QvULPassword").found);
}

TEST_F(JobPromptTest, TheGroupPolicyThatRefusesPrintingCancelsTheJob) {
  StoreGroupPolicies({{u"Policy Print", 1}});
  CPrinterData pd;
  Bind(&pd);
  WriteField(pd.GetSetupData(), SetupField::AccountFixedCode, 1);
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptUserLogin(&pd, nullptr), jobprompt::kCancel);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Active Directory");
  EXPECT_EQ(boxes[0].text, u"Printing is not allowed by the print policy.");
  EXPECT_TRUE(ReadField(pd.GetDriverSettings(), SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PrintingRefused);
}

TEST_F(JobPromptTest, TheOnlyOwnBoxWithoutPasswordIsTakenWithoutADialog) {
  CPrinterData pd;
  Bind(&pd);
  WriteField(pd.GetSetupData(), SetupField::Flags, ReadField(pd.GetSetupData(), SetupField::Flags) | SetupFlag::StorageDevice);
  WriteField(pd.GetSetupData(), SetupField::LoginOn, 1);
  DriverSettingsRecord* settings = pd.GetDriverSettings();
  WriteField(settings, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 10u);
  WriteField(settings, SETTINGS_FIELD(UserBoxMode), static_cast<uint16_t>(3));
  BoxListNode own;
  std::strcpy(own.number, "0021");
  std::memcpy(own.ownerName, u"Tester", 12);
  BoxListNode other = own;
  std::memcpy(other.ownerName, u"alice", 10);
  ASSERT_TRUE(userboxlist::Save(&pd, {other, own}));
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptUserBox(&pd, nullptr), jobprompt::kGoOn);
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(UserBoxNumber)), 21);
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvBoxNumber").bytes, (std::vector<uint8_t>{21, 0, 0, 0}));
}

TEST_F(JobPromptTest, TheExportAsksNothingWhenNeitherAccountingNorLoginIsOn) {
  HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
  ASSERT_NE(library, nullptr);
  using ExportFn = unsigned (*)(HANDLE, CApiPrinterData*, char*);
  auto prompt = reinterpret_cast<ExportFn>(GetProcAddress(library, "OnManageCodeDlgForCal"));
  ASSERT_NE(prompt, nullptr);
  CPrinterData pd;
  Bind(&pd);
  WriteField(pd.GetSetupData(), SetupField::AccountFixedCode, 1);
  EXPECT_EQ(prompt(nullptr, &pd, FieldText(pd.GetSetupData(), SetupField::AccountCode)), 0u);
  FreeLibrary(library);
}

// The stored group policies as a table: the values the user's policy key holds, and the
// restriction bits, markers and values they leave in the settings record's policy block.
TEST_F(JobPromptTest, StoredGroupPoliciesSetThePolicyBlock) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char16_t*, DWORD>> values;
    uint32_t flags;      // PolicyFlags bits looked at: paper, pages per sheet
    uint16_t paper;      // PolicyPaper
    uint8_t nupPages;    // PolicyNupPages
  } cases[] = {
      {"nothing stored", {}, 0, 0, 1},
      {"A4 forced with 0", {{u"Policy ForceA4", 0}}, SettingsBit::PaperForced, 0, 1},
      {"A4 forced with 9", {{u"Policy ForceA4", 9}}, SettingsBit::PaperForced, 9, 1},
      {"pages per sheet 1: no restriction", {{u"Policy Nup", 1}}, 0, 0, 0},
      {"four pages per sheet", {{u"Policy Nup", 4}}, SettingsBit::PagesPerSheetForced, 0, 4},
  };
  for (const Case& c : cases) {
    StoreGroupPolicies(c.values);
    CPrinterData pd;
    Bind(&pd);
    CJobPrompt::ApplyStoredPolicies(&pd);
    const DriverSettingsRecord* r = pd.GetDriverSettings();
    const uint32_t flags = ReadField(r, SETTINGS_FIELD(PolicyFlags));
    EXPECT_EQ(flags & (SettingsBit::PaperForced | SettingsBit::PagesPerSheetForced), c.flags) << c.name;
    EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyPaper)), c.paper) << c.name;
    EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyNupPages)), c.nupPages) << c.name;
    // The sample model prints black and white only: monochrome is forced whatever is stored.
    EXPECT_TRUE(flags & SettingsBit::MonochromeForced) << c.name;
    EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(GroupPolicyMarkers, 2)), 1) << c.name;
    EXPECT_FALSE(flags & SettingsBit::PrintingRefused) << c.name;
  }
}

// The policy manager's step with the test policy-manager module (its login and policies
// come from ZO_TEST_POLICY): a refused login and a policy that refuses printing cancel the
// job with their messages; changes the policies make are shown and the user decides.
class PolicyManagerStep : public JobPromptTest {
 protected:
  void SetUp() override {
    JobPromptTest::SetUp();
    zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/VZPCQX64.dll", platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/VZPCQX64.dll");
  }
  void TearDown() override {
    unsetenv("ZO_TEST_POLICY");
    JobPromptTest::TearDown();
  }
  int Prompt(const char* script, CPrinterData* pd) {
    setenv("ZO_TEST_POLICY", script, 1);
    Bind(pd);
    SetupData* s = pd->GetSetupData();
    WriteField(s, SetupField::AccountFixedCode, 1);
    WriteField(s, SetupField::PolicyInstalled, 1);
    WriteField(s, SetupField::PolicyOn, 1);
    WriteField(s, SetupField::PolicyNotify, notify_);
    WriteField(s, SetupField::PolicyNotifyKind, notifyKind_);
    WriteField(pd->GetDriverSettings(), SETTINGS_FIELD(NupPages), static_cast<uint16_t>(1));  // one page a sheet
    if (ohpInserts_) {
      DriverSettingsRecord* r = pd->GetDriverSettings();
      WriteField(r, SettingsBit::OhpInsertOn.field,
                 static_cast<uint16_t>(ReadField(r, SettingsBit::OhpInsertOn.field) | SettingsBit::OhpInsertOn.mask));
    }
    CJobPrompt prompt;
    return prompt.PromptUserLogin(pd, nullptr);
  }
  uint8_t notify_ = 0;        // 1: no question, the changes go on (kind 0) or cancel (kind 1)
  uint32_t notifyKind_ = 0;
  bool ohpInserts_ = false;   // transparencies with interleaves: two sheets a page
};

// A mail program's page limit counts sheets, from the policy manager's policy and from the
// user's stored group policy: doubled past the field's range it stays at the field's largest
// value rather than wrapping to a small one. The limit applies only in a mail program, so the
// test runs itself again as "outlook.exe" and checks there.
TEST_F(PolicyManagerStep, AMailProgramsLimitPastTheFieldStaysAtItsTop) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (std::string(self).find("outlook.exe") == std::string::npos) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zo-mailprogram-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string copy = (folder / "outlook.exe").string();
    zotest::ReplaceWithCopy("/proc/self/exe", copy);
    const char* argv[] = {copy.c_str(), "--gtest_filter=PolicyManagerStep.AMailProgramsLimitPastTheFieldStaysAtItsTop", nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, copy.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(folder);
    return;
  }
  notify_ = 1;  // the changes go on without a question
  ohpInserts_ = true;
  struct {
    const char* script;
    uint16_t limit;
  } cases[] = {{"login=1,p6=3", 6}, {"login=1,p6=40000", 0xFFFF}};
  for (const auto& c : cases) {
    CPrinterData pd;
    EXPECT_EQ(Prompt(c.script, &pd), jobprompt::kGoOn) << c.script;
    const DriverSettingsRecord* r = pd.GetDriverSettings();
    EXPECT_TRUE(ReadBit(r, SettingsBit::MailPageLimit)) << c.script;
    EXPECT_TRUE(ReadBit(r, SettingsBit::MailPageLimitApplied)) << c.script;
    EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyMailPageLimit)), c.limit) << c.script;
  }

  // The user's stored group policy counts the same way, into both limits.
  StoreGroupPolicies({{u"Policy Outlook", 40000}});
  CPrinterData stored;
  Bind(&stored);
  DriverSettingsRecord* r = stored.GetDriverSettings();
  WriteField(r, SettingsBit::OhpInsertOn.field,
             static_cast<uint16_t>(ReadField(r, SettingsBit::OhpInsertOn.field) | SettingsBit::OhpInsertOn.mask));
  CJobPrompt::ApplyStoredPolicies(&stored);
  EXPECT_TRUE(ReadBit(r, SettingsBit::MailPageLimit));
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyMailPageLimit)), 0xFFFF);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(GroupPolicyMailPageLimit)), 0xFFFF);
  EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(GroupPolicyMarkers, SettingsBit::GroupMarkerMailPageLimit)), 1);
  RegDeleteKeyW(HKEY_CURRENT_USER, kGroupPolicyKey);
}

TEST_F(PolicyManagerStep, ARefusedLoginOrPrintingCancelsTheJob) {
  CPrinterData refusedLogin;
  EXPECT_EQ(Prompt("login=0", &refusedLogin), jobprompt::kCancel);
  CPrinterData refusedPrinting;
  EXPECT_EQ(Prompt("login=1,p1=1", &refusedPrinting), jobprompt::kCancel);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"Policy Manager");
  EXPECT_EQ(boxes[0].text, u"The job is cancelled.");
  EXPECT_EQ(boxes[1].text, u"Printing is not allowed by the print policy.");
}

TEST_F(PolicyManagerStep, TheUserDecidesOnTheChangesThePoliciesMake) {
  int answer = IDNO;
  platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT type) {
    return (type & MB_YESNO) ? answer : IDOK;
  });
  CPrinterData refused;
  EXPECT_EQ(Prompt("login=1,p8=4", &refused), jobprompt::kCancel);
  auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find(u"- 4 pages per sheet"), std::u16string::npos);
  EXPECT_NE(boxes[0].text.find(u"Print with these changes?"), std::u16string::npos);
  EXPECT_EQ(boxes[1].text, u"The job is cancelled.");

  platform::ClearMessageBoxLog();
  answer = IDYES;
  CPrinterData accepted;
  EXPECT_EQ(Prompt("login=1,p8=4", &accepted), jobprompt::kGoOn);
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(ReadField(accepted.GetDriverSettings(), SETTINGS_FIELD(PolicyNupPages)), 4);
  EXPECT_EQ(ReadField(accepted.GetDriverSettings(), SETTINGS_FIELD(NupPages)), 4) << "the rule forced four pages a sheet";

  // Without notification: the changes go on silently, or the job is cancelled after a warning.
  platform::ClearMessageBoxLog();
  notify_ = 1;
  CPrinterData silent;
  EXPECT_EQ(Prompt("login=1,p8=4", &silent), jobprompt::kGoOn);
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  notifyKind_ = 1;
  CPrinterData cancelled;
  EXPECT_EQ(Prompt("login=1,p8=4", &cancelled), jobprompt::kCancel);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_NE(platform::MessageBoxLog()[0].text.find(u"The job is cancelled."), std::u16string::npos);
}

TEST(StripAccelerator, OneAmpersandGoesADoubledOneStays) {
  struct Case {
    std::u16string in, out;
  } cases[] = {{u"&User Login", u"User Login"}, {u"A&&B", u"A&&B"}, {u"&A&B", u"A&B"}, {u"None", u"None"}};
  for (const Case& c : cases) {
    std::u16string text = c.in;
    jobprompt::StripAccelerator(text.data());
    EXPECT_EQ(std::u16string(text.c_str()), c.out);
  }
}

}  // namespace
