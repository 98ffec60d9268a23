// The policy check before the first page: the policy-manager module's login and policies
// written into the job's settings record, against a scripted module.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

extern char** environ;

namespace {

#define SETTINGS_FIELD(Member) RECORD_FIELD(DriverSettingsFields, Member)

template <class T>
void SetText(void* record, TypedField<T> field, const std::u16string& text) {
  auto* out = static_cast<uint8_t*>(record) + field.offset;
  std::memset(out, 0, sizeof(T));
  std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
}

template <class T>
std::u16string GetText(const void* record, TypedField<T> field) {
  const auto* text = reinterpret_cast<const char16_t*>(static_cast<const uint8_t*>(record) + field.offset);
  return std::u16string(text, text + sizeof(T) / sizeof(char16_t)).c_str();
}

class PolicyCheck : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    module = driverDir + "VZPCQX64.dll";
    zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/VZPCQX64.dll", module);
  }
  void TearDown() override {
    unsetenv("ZO_TEST_POLICY");
    JobFixture::TearDown();
  }
  // A job whose printer has the policy manager installed and on, server "srv" port "8443",
  // login through the module's dialog unless windowsAuth.
  CPrintJob* PolicyJob(const char* script, bool on = true, bool windowsAuth = false) {
    setenv("ZO_TEST_POLICY", script, 1);
    CPrintJob* job = StartJob();
    if (!job) return nullptr;
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    EXPECT_TRUE(!devmode.empty() &&
                job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    SetupData* setup = job->GetPrinterData()->GetSetupData();
    WriteField(setup, SetupField::PolicyInstalled, uint8_t{1});
    WriteField(setup, SetupField::PolicyOn, static_cast<uint8_t>(on ? 1 : 0));
    SetText(setup, SetupField::PolicyServer, u"srv");
    SetText(setup, SetupField::PolicyPort, u"8443");
    WriteField(setup, SetupField::Reserved4172, windowsAuth ? 1u : 0u);
    TakeLog();
    return job;
  }
  DriverSettingsRecord* Settings(CPrintJob* job) { return job->GetPrinterData()->GetDriverSettings(); }

  CUserDriver driver;
  std::string module;
};

TEST_F(PolicyCheck, LogsInAndAsksThePoliciesInOrder) {
  CPrintJob* job = PolicyJob("login=1,user=alice,password=s3cret,kept=XYZ,p1=1,p5=9,p8=4");
  ASSERT_NE(job, nullptr);
  DriverSettingsRecord* s = Settings(job);
  ASSERT_NE(s, nullptr);
  // A user ID that an application put into the DEVMODE does not stand for a login.
  SetText(s, SETTINGS_FIELD(PolicyUserName), u"mallory");
  std::memset(reinterpret_cast<uint8_t*>(s) + SETTINGS_FIELD(PolicyPassword).offset, 0xAA,
              sizeof(DriverSettingsFields::PolicyPassword));

  EXPECT_TRUE(driver.RunPolicyCheck(job));
  const std::vector<std::string> expected = {
      "policy GetClass",
      "policy SetVzpmSetting 8 HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\Office\\PolicyManager",
      "policy SetVzpmSetting 18 1",
      "policy GetVzpmSetting 11",
      "policy GetVzpmSetting 19",
      "policy GetVzpmSetting 16",
      "policy LoginForJob srv 8443 alice with password",
      "policy GetVzpmSetting 11",
      "policy GetVzpmSetting 16",
      "policy GetPolicy 1",
      "policy GetPolicy 2",
      "policy GetPolicy 5",
      "policy GetPolicy 8",
      "policy GetPolicy 3",
      "policy GetPolicy 4",
      "policy Reserved11",
      "policy destroyed",
  };
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_EQ(GetText(s, SETTINGS_FIELD(PolicyUserName)), u"alice");
  const uint8_t* kept = reinterpret_cast<const uint8_t*>(s) + SETTINGS_FIELD(PolicyPassword).offset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), 3), "XYZ");
  EXPECT_TRUE(std::all_of(kept + 3, kept + sizeof(DriverSettingsFields::PolicyPassword), [](uint8_t b) { return b == 0; }));
  const uint32_t flags = ReadField(s, SETTINGS_FIELD(PolicyFlags));
  // Printing refused (policy 1), paper and pages per sheet forced; no mail-client limit here.
  EXPECT_EQ(flags & (SettingsBit::PrintingRefused | SettingsBit::PaperForced | SettingsBit::PagesPerSheetForced | SettingsBit::MailPageLimit),
            SettingsBit::PrintingRefused | SettingsBit::PaperForced | SettingsBit::PagesPerSheetForced);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyPaper)), 9);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyNupPages)), 4);
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyMailPageLimit)), 0);
  // The forced pages per sheet reached the DEVMODE's own setting, recorded as a change.
  EXPECT_EQ(ReadField(s, SETTINGS_FIELD(NupPages)), 4);
  EXPECT_TRUE(ReadBit(s, SettingsBit::PolicyChangedPagesPerSheet));
  if (flags & SettingsBit::MonochromeForced) {
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(ColorMode)) & 0x7u, 2u) << "monochrome forced";
  }
  // The key the module keeps its per-user values under exists for it.
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(PolicyCheck, PagesPerSheetAndPaperAnswers) {
  struct {
    const char* script;
    bool paperBit;
    uint16_t paper;
    bool pagesBit;
    uint8_t pages;
  } cases[] = {
      {"login=1,p8=0", false, 0, false, 1},  // 0 forces one page per sheet
      {"login=1,p8=1", false, 0, false, 0},
      {"login=1,p8=6,p5=8", true, 8, true, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CPrintJob* job = PolicyJob(c.script);
    ASSERT_NE(job, nullptr);
    DriverSettingsRecord* s = Settings(job);
    WriteField(s, SETTINGS_FIELD(PolicyFlags), 0u);
    WriteField(s, SETTINGS_FIELD(PolicyPaper), uint16_t{0});
    WriteField(s, SETTINGS_FIELD(PolicyNupPages), uint8_t{0});
    EXPECT_TRUE(driver.RunPolicyCheck(job));
    const uint32_t flags = ReadField(s, SETTINGS_FIELD(PolicyFlags));
    EXPECT_EQ((flags & SettingsBit::PaperForced) != 0, c.paperBit);
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyPaper)), c.paper);
    EXPECT_EQ((flags & SettingsBit::PagesPerSheetForced) != 0, c.pagesBit);
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyNupPages)), c.pages);
    EndJob(job);
  }
}

TEST_F(PolicyCheck, ARefusedLoginStopsTheJob) {
  for (bool windowsAuth : {false, true}) {
    CPrintJob* job = PolicyJob("login=0,p1=1", true, windowsAuth);
    ASSERT_NE(job, nullptr);
    WriteField(Settings(job), SETTINGS_FIELD(PolicyFlags), 0u);
    EXPECT_FALSE(driver.RunPolicyCheck(job));
    const std::vector<std::string> log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        windowsAuth ? "policy LoginWithWindowsAuth srv 8443" : "policy LoginForJob srv 8443  without password"),
              log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("GetPolicy") != std::string::npos; }), 0);
    EXPECT_EQ(log.back(), "policy destroyed");
    EXPECT_EQ(ReadField(Settings(job), SETTINGS_FIELD(PolicyFlags)), 0u);
    EndJob(job);
  }
}

TEST_F(PolicyCheck, NothingHappensWithoutAnActivePolicyManager) {
  CPrintJob* job = PolicyJob("login=0", false);
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(driver.RunPolicyCheck(job));
  EXPECT_TRUE(TakeLog().empty());
  EndJob(job);
  // Installed and on, but the module is missing: the job prints with its settings.
  std::filesystem::remove(module);
  job = PolicyJob("login=0");
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(driver.RunPolicyCheck(job));
  EXPECT_TRUE(TakeLog().empty());
}

// The mail-client limit applies only in a process whose program is a mail client: this test
// runs itself again as "outlook.exe" and checks there.
TEST_F(PolicyCheck, MailClientsGetAPageLimitCountedInSides) {
  WCHAR self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (std::u16string(reinterpret_cast<const char16_t*>(self)).find(u"outlook.exe") == std::u16string::npos) {
    const std::string copy = dir + "/outlook.exe";
    zotest::ReplaceWithCopy("/proc/self/exe", copy);
    const char* argv[] = {copy.c_str(), "--gtest_filter=PolicyCheck.MailClientsGetAPageLimitCountedInSides", nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, copy.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return;
  }
  struct {
    const char* script;
    uint16_t duplexWord;
    uint16_t limit;
  } cases[] = {
      {"login=1,p6=3,p4=0", 0x0001, 6},  // duplex: two sides a sheet
      {"login=1,p6=3,p4=0", 0x0006, 7},  // manual duplex with the second bit: one side more
      {"login=1,p6=3,p4=0", 0x0000, 3},
      {"login=1,p6=40000,p4=0", 0x0001, 0xFFFF},  // doubled past the field: kept at its top
  };
  for (const auto& c : cases) {
    CPrintJob* job = PolicyJob(c.script);
    ASSERT_NE(job, nullptr);
    DriverSettingsRecord* s = Settings(job);
    WriteField(s, SETTINGS_FIELD(DuplexFlags), c.duplexWord);
    WriteField(s, SETTINGS_FIELD(OhpInsertFlags), 0u);
    WriteField(s, SETTINGS_FIELD(PolicyChanges), 0u);
    EXPECT_TRUE(driver.RunPolicyCheck(job));
    const std::vector<std::string> log = TakeLog();
    ASSERT_GE(log.size(), 11u);
    EXPECT_EQ(log[9], "policy GetPolicy 1");
    EXPECT_EQ(log[10], "policy GetPolicy 6");
    const uint32_t flags = ReadField(s, SETTINGS_FIELD(PolicyFlags));
    // The limit, and with it monochrome.
    EXPECT_EQ(flags & (SettingsBit::MailPageLimit | SettingsBit::MonochromeForced), SettingsBit::MailPageLimit | SettingsBit::MonochromeForced);
    EXPECT_TRUE(ReadBit(s, SettingsBit::MailPageLimitApplied));
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(PolicyMailPageLimit)), c.limit) << c.duplexWord;
    EndJob(job);
  }
}

}  // namespace
