// The user driver's document lifecycle on the test machine: jobs of a printer whose chain
// is the test modules, spooler jobs of the platform's spooler, one-shot values in the
// user's registry, and the document information file in the user's temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PrintJob.h"
#include "platform/settings.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/DocumentInfoLayout.h"
#include "userdriver/UserDriver.h"
#include "zotest.h"

namespace {

using UserDriverLog = std::vector<std::string>;

constexpr char16_t kOfficeUserKey[] = u"Software\\Zembria Orlo\\Office";

void SetUserText(const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kOfficeUserKey), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, reinterpret_cast<LPCWSTR>(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

bool UserDriverValueExists(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kOfficeUserKey), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  const bool there = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(name), nullptr, nullptr, nullptr, nullptr) ==
                     ERROR_SUCCESS;
  RegCloseKey(key);
  return there;
}

std::string RecordText(const void* record, size_t offset) {
  return std::string(static_cast<const char*>(record) + offset);
}

size_t Count(const UserDriverLog& log, const std::string& entry) { return static_cast<size_t>(std::count(log.begin(), log.end(), entry)); }

class UserDriverLife : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    WriteRecords({jobtest::MemberA(1), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
  }
  void TearDown() override {
    driver.reset();
    for (HANDLE h : spoolerHandles) {
      EndDocPrinter(h);
      ClosePrinter(h);
    }
    JobFixture::TearDown();
  }

  // A spooler job of the printer (on a handle of its own) and the user driver's StartDoc on it.
  CPrintJob* StartDoc(CUserDriver& ud, DWORD* jobId = nullptr) {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
    spoolerHandles.push_back(h);
    const std::string out = zotest::TempDir() + "/ud" + std::to_string(spoolerHandles.size()) + ".prn";
    lastOutput = out;
    const std::u16string outputFile(out.begin(), out.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Letter"), const_cast<LPWSTR>(outputFile.c_str()), nullptr};
    const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    EXPECT_NE(id, 0u);
    if (jobId) *jobId = id;
    return ud.StartDoc(h, id);
  }
  // StartDoc, then the DEVMODE applied and the document started, as the document record does.
  CPrintJob* StartDocument(DWORD* jobId = nullptr) {
    CPrintJob* job = StartDoc(*driver, jobId);
    if (!job) return nullptr;
    EXPECT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    job->ApplyDevMode();
    job->DispatchStartDoc(false);
    TakeLog();
    return job;
  }
  static DriverSettingsFields* Settings(CPrintJob* job) {
    return reinterpret_cast<DriverSettingsFields*>(job->GetPrinterData()->GetDriverSettings());
  }
  static SetupData* Setup(CPrintJob* job) { return job->GetPrinterData()->GetSetupData(); }
  // A handle that may change the printer.
  HANDLE AdminHandle() {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &defaults));
    spoolerHandles.push_back(h);
    return h;
  }
  // Whether the spooler still lists the job.
  bool SpoolerHasJob(DWORD jobId) {
    DWORD needed = 0;
    GetJobW(printer, jobId, 1, nullptr, 0, &needed);
    return needed != 0;
  }

  std::unique_ptr<CUserDriver> driver = std::make_unique<CUserDriver>();
  std::vector<BYTE> devmode;
  std::vector<HANDLE> spoolerHandles;
  std::string lastOutput;  // where the spooler job of the last StartDoc lands
};

// A job the driver did not start (here: another PDEV's) is refused by every page call, and
// nothing reaches its chain.
TEST_F(UserDriverLife, CallsWithAJobOfAnotherDriverAnswerFalseAndDoNothing) {
  CUserDriver other;
  CPrintJob* foreign = StartDoc(other);
  ASSERT_NE(foreign, nullptr);
  TakeLog();
  uint8_t records[16] = {};
  uint32_t out = 7;
  EXPECT_FALSE(driver->StartPage(foreign));
  EXPECT_FALSE(driver->ProcessRecords(foreign, records, sizeof records, &out));
  EXPECT_EQ(out, 0u);
  EXPECT_FALSE(driver->EndPage(foreign));
  EXPECT_FALSE(driver->GetGlyphMode(foreign));
  EXPECT_FALSE(driver->GetGlyphMode(nullptr));
  EXPECT_EQ(driver->GetDeviceSettings(), nullptr) << "no job of its own";
  EXPECT_EQ(TakeLog(), UserDriverLog{});
  EXPECT_TRUE(other.IsRegistered(foreign));
  EXPECT_EQ(other.GetDeviceSettings(), reinterpret_cast<const BYTE*>(Setup(foreign)));
}

// The login and management values the print-time prompt leaves are read into the job's
// setup data, cut to their fields, and deleted: the next document does not see them.
TEST_F(UserDriverLife, OneShotValuesAreTakenAtStartDocAndGone) {
  SetUserText(u"QvULUserID", u"alice");
  SetUserText(u"QvULPassword", u"pw-0123456789abcdefghij");
  SetUserText(u"QvManageCode", u"12345678901234");
  CPrintJob* job = StartDoc(*driver);
  ASSERT_NE(job, nullptr);
  for (const char16_t* name : {u"QvULUserID", u"QvULPassword", u"QvManageCode"}) EXPECT_FALSE(UserDriverValueExists(name));

  const SetupData* setup = Setup(job);
  EXPECT_EQ(RecordText(setup, SetupField::AccountCode), "123456789") << "ten bytes with the terminator";
  const ModelRecord* model = job->GetPrinterData()->GetModelInfo();
  ASSERT_NE(model, nullptr);
  const bool longIds = ReadField(model, modelrec::Model::Word298) != 0;
  const uint16_t layout = ReadField(model, modelrec::Model::Word258);
  if (longIds || layout == 0 || layout == 1) {
    const size_t idField = longIds ? SetupField::LoginNameLongest.offset
                           : layout == 0 ? SetupField::LoginNameShort.offset
                                         : SetupField::LoginNameLong.offset;
    EXPECT_EQ(RecordText(setup, idField), "alice");
    const bool shortPassword = layout == 0;
    EXPECT_EQ(RecordText(setup, shortPassword ? SetupField::LoginPasswordShort : SetupField::LoginPasswordLong),
              shortPassword ? "pw-0123456789abc" : "pw-0123456789abcdefghij");
  }
  driver->EndDoc(job);

  SetUserText(u"QvManageCode", u"77");
  CPrintJob* next = StartDoc(*driver);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(RecordText(Setup(next), SetupField::AccountCode), "77");
  EXPECT_NE(RecordText(Setup(next), SetupField::LoginNameShort), "alice");
  EXPECT_NE(RecordText(Setup(next), SetupField::LoginNameLongest), "alice");
  driver->EndDoc(next);

  // The prompt's own form: the text sealed for the user and bound to the value's name. One
  // sealed for another user gives no code (never its bytes), and is gone all the same.
  for (const char16_t* sealer : {static_cast<const char16_t*>(nullptr), u"mallory"}) {
    SCOPED_TRACE(sealer ? "another user's" : "the user's");
    const std::u16string user = platform::CurrentUser();
    const bool administrator = platform::CurrentUserIsAdministrator();
    if (sealer) platform::SetCurrentUser(sealer, false);
    std::vector<uint8_t> blob;
    ASSERT_TRUE(sealedsecret::Seal(u"4455", 8, sealedsecret::Scope::kUser, u"QvManageCode", &blob, "test"));
    if (sealer) platform::SetCurrentUser(user, administrator);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kOfficeUserKey), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"QvManageCode"), 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()));
    RegCloseKey(key);
    CPrintJob* sealed = StartDoc(*driver);
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(RecordText(Setup(sealed), SetupField::AccountCode), sealer ? "" : "4455");
    EXPECT_FALSE(UserDriverValueExists(u"QvManageCode"));
    driver->EndDoc(sealed);
  }
}

// The user-box values are taken at each page start; the virtual mailbox stays in the
// registry until the page ends.
TEST_F(UserDriverLife, PageValuesAreTakenAtStartPageAndMailboxDeletedAtEndPage) {
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  SetUserText(u"QvBoxPassword", u"box-secret");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kOfficeUserKey), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const uint16_t box = 42;
  const uint8_t selected = 1;
  const char entry[32] = "mailbox-7";
  RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"QvBoxNumber"), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&box), 2);
  RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"QvVMBisSelected"), 0, REG_BINARY, &selected, 1);
  RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"QvVMBEntry"), 0, REG_BINARY, reinterpret_cast<const BYTE*>(entry),
                 sizeof entry);
  RegCloseKey(key);

  ASSERT_TRUE(driver->StartPage(job));
  const DriverSettingsFields* s = Settings(job);
  EXPECT_EQ(std::string(s->UserBoxPassword), "box-secret");
  EXPECT_EQ(s->UserBoxNumber, 42);
  EXPECT_EQ(s->VirtualMailboxSelected, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->VirtualMailboxEntry)), "mailbox-7");
  EXPECT_FALSE(UserDriverValueExists(u"QvBoxPassword"));
  EXPECT_FALSE(UserDriverValueExists(u"QvBoxNumber"));
  EXPECT_TRUE(UserDriverValueExists(u"QvVMBEntry")) << "kept while the page is open";
  ASSERT_TRUE(driver->EndPage(job));
  EXPECT_FALSE(UserDriverValueExists(u"QvVMBEntry"));
  EXPECT_FALSE(UserDriverValueExists(u"QvVMBisSelected"));
  driver->EndDoc(job);
}

// A policy page limit of 2 for mail clients: a 5-page message printed by a mail client
// ends two sheets, the later pages answer true and reach nothing; from any other program
// the document prints whole. The program test runs this in a copy named OUTLOOK.EXE.
TEST_F(UserDriverLife, MailClientPageLimitDropsTheLaterPages) {
  const char* expect = std::getenv("ZO_EXPECT_MAIL_CLIENT");
  const bool mailClient = expect && std::string(expect) == "1";
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  DriverSettingsFields* s = Settings(job);
  s->PolicyFlags |= SettingsBit::MailPageLimit;
  s->PolicyMailPageLimit = 2;
  uint8_t records[16] = {};
  for (int page = 1; page <= 5; ++page) {
    const bool dropped = mailClient && page > 2;
    EXPECT_TRUE(driver->StartPage(job)) << page;
    uint32_t out = 0;
    if (dropped) {
      EXPECT_TRUE(driver->ProcessRecords(job, records, sizeof records, &out)) << page;
    }
    EXPECT_TRUE(driver->EndPage(job)) << page;
  }
  const UserDriverLog log = TakeLog();
  EXPECT_EQ(Count(log, "A StartPage 1"), mailClient ? 2u : 5u);
  EXPECT_EQ(Count(log, "A EndPage 0"), mailClient ? 2u : 5u);
  EXPECT_EQ(job->GetEndedSheetCount(), mailClient ? 2 : 5);
  driver->EndDoc(job);
  EXPECT_EQ(Count(TakeLog(), "A EndDoc 1"), 1u) << "the document still ends";
}

// A PDF document saved to a file: its spooler job is deleted at EndDoc unless the port
// writes to a file or the application printed to its own output file.
TEST_F(UserDriverLife, SavedPdfDeletesTheSpoolerJobUnlessThePortIsAFile) {
  testmachine::Admin(dir, {"add-port", "PDFFILE:", "file", "C:\\out\\pdf.prn"});
  struct Case {
    const char16_t* port;
    uint32_t saveToFile;
    bool saved;
    bool deleted;
  } cases[] = {
      {u"OUT:", 0, true, true},
      {u"PDFFILE:", 0, true, false},
      {u"OUT:", 1, true, false},
      {u"OUT:", 0, false, false},
  };
  HANDLE admin = AdminHandle();
  for (const Case& c : cases) {
    DWORD needed = 0;
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), needed, &needed));
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName = const_cast<LPWSTR>(c.port);
    ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0)) << GetLastError();

    DWORD jobId = 0;
    CPrintJob* job = StartDocument(&jobId);
    ASSERT_NE(job, nullptr);
    SetupData* setup = Setup(job);
    WriteField(setup, SetupField::PdlId, uint8_t{7});
    WriteField(setup, SetupField::PdfSaveFlags, uint16_t(c.saved ? 1 : 0));
    WriteField(setup, SetupField::PdfSaveToFile, c.saveToFile);
    ASSERT_TRUE(SpoolerHasJob(jobId));
    driver->EndDoc(job);
    EXPECT_EQ(SpoolerHasJob(jobId), !c.deleted) << std::string(c.port, c.port + 3) << " " << c.saveToFile;
    EXPECT_FALSE(driver->IsDocumentOpen());
  }
}

// A kiosk session pauses the spooler job at StartDoc.
TEST_F(UserDriverLife, KioskSessionPausesTheSpoolerJob) {
  const DWORD on = 1;
  ASSERT_EQ(SetPrinterDataW(AdminHandle(), const_cast<LPWSTR>(u"QVKioskSessionActive"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&on)), sizeof on),
            DWORD(ERROR_SUCCESS));
  DWORD jobId = 0;
  CPrintJob* job = StartDoc(*driver, &jobId);
  ASSERT_NE(job, nullptr);
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetJobW(printer, jobId, 1, info.data(), needed, &needed));
  EXPECT_NE(reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & JOB_STATUS_PAUSED, 0u);
  driver->EndDoc(job);
}

// DrvResetPDEV: the open job and its entry move to the new driver; the old driver's other
// jobs are deleted, also when the job to move is not the old driver's.
TEST_F(UserDriverLife, TakeJobsMovesTheJobAndDeletesTheOthers) {
  CUserDriver old;
  CPrintJob* moved = StartDoc(old);
  CPrintJob* other = StartDoc(old);
  ASSERT_TRUE(moved && other);
  TakeLog();
  EXPECT_FALSE(driver->TakeJobs(nullptr, &old));
  EXPECT_FALSE(driver->TakeJobs(moved, nullptr));
  ASSERT_TRUE(driver->TakeJobs(moved, &old));
  EXPECT_TRUE(driver->IsRegistered(moved));
  ASSERT_NE(driver->FindJobEntry(moved), nullptr);
  EXPECT_EQ(driver->FindJobEntry(moved)->job, moved);
  EXPECT_FALSE(old.IsRegistered(moved));
  EXPECT_FALSE(old.IsRegistered(other));
  EXPECT_EQ(old.FindJobEntry(moved), nullptr);
  EXPECT_TRUE(driver->IsDocumentOpen());
  EXPECT_EQ(TakeLog(), (UserDriverLog{"A destroyed"})) << "the other job is deleted, the moved one lives";

  CUserDriver third;
  CPrintJob* stranger = StartDoc(third);
  CUserDriver older;
  CPrintJob* left = StartDoc(older);
  ASSERT_TRUE(stranger && left);
  TakeLog();
  CUserDriver fresh;
  EXPECT_TRUE(fresh.TakeJobs(stranger, &older));
  EXPECT_FALSE(fresh.IsRegistered(stranger));
  EXPECT_FALSE(older.IsRegistered(left));
  EXPECT_EQ(TakeLog(), (UserDriverLog{"A destroyed"}));
  EXPECT_TRUE(third.IsRegistered(stranger));
}

// A refused policy login does not print: the first StartPage fails the job before anything
// reaches the chain.
TEST_F(UserDriverLife, RefusedPolicyLoginFailsTheFirstPage) {
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/VZPCQX64.dll", driverDir + "VZPCQX64.dll");
  setenv("ZO_TEST_POLICY", "login=0,p1=1", 1);
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  SetupData* setup = Setup(job);
  WriteField(setup, SetupField::PolicyInstalled, uint8_t{1});
  WriteField(setup, SetupField::PolicyOn, uint8_t{1});
  SetLastError(0);
  EXPECT_FALSE(driver->StartPage(job));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  EXPECT_EQ(Count(TakeLog(), "A StartPage 1"), 0u);
  unsetenv("ZO_TEST_POLICY");
  driver->AbortJob(job);
}

// A job stopped by AbortJob ends without the EndDoc operation, except for the PDF module,
// which completes its file.
TEST_F(UserDriverLife, AbortJobRunsEndDocOnlyForPdf) {
  for (uint8_t language : {uint8_t{7}, uint8_t{3}}) {
    CPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    WriteField(Setup(job), SetupField::PdlId, language);
    driver->AbortJob(job);
    EXPECT_FALSE(driver->IsRegistered(job));
    EXPECT_EQ(driver->FindJobEntry(job), nullptr);
    const UserDriverLog log = TakeLog();
    EXPECT_EQ(Count(log, "A EndDoc 1"), language == PdlLanguage::Pdf ? 1u : 0u);
    EXPECT_EQ(Count(log, "A destroyed"), 1u);
  }
}

// A printer whose model data is missing cannot print: StartDoc fails instead of answering
// a job whose pages would all be dropped.
TEST_F(UserDriverLife, StartDocFailsWithoutTheModelRecord) {
  testmachine::Admin(dir, {"add-printer", "Bare", "--driver", testmachine::kTestDriverName, "--port", "OUT:"});
  HANDLE bare = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Bare"), &bare, nullptr));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Letter"), nullptr, nullptr};
  const std::string out = zotest::TempDir() + "/bare.prn";
  const std::u16string outputFile(out.begin(), out.end());
  doc.pOutputFile = const_cast<LPWSTR>(outputFile.c_str());
  const DWORD id = StartDocPrinterW(bare, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  EXPECT_EQ(driver->StartDoc(bare, id), nullptr);
  EXPECT_FALSE(driver->IsDocumentOpen());
  EXPECT_EQ(driver->GetDeviceSettings(), nullptr);
  EndDocPrinter(bare);
  ClosePrinter(bare);
}

// The security watermark member of the chain is asked after every page; when the user
// cancelled the job there, EndPage fails it. A poster member is attached only when the
// settings ask for a poster.
TEST_F(UserDriverLife, SecurityMemberCancelsTheJobAtEndPage) {
  WriteRecords({jobtest::MemberA(1), {"FeatureSet", 2, "TestExtensionMembers.dll", "CTestPoster"},
                {"FeatureSet", 3, "TestExtensionMembers.dll", "CTestSecurity"},
                {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  ASSERT_NE(job->FindSecurityFeatureSet(), nullptr);
  ASSERT_TRUE(driver->StartPage(job));
  EXPECT_TRUE(driver->EndPage(job));
  UserDriverLog log = TakeLog();
  EXPECT_EQ(Count(log, "security IsJobCancelled"), 1u);
  EXPECT_EQ(Count(log, "poster AttachJob"), 0u) << "no poster in the settings";

  setenv("ZO_TEST_SECURITY_CANCEL", "1", 1);
  ASSERT_TRUE(driver->StartPage(job));
  SetLastError(0);
  EXPECT_FALSE(driver->EndPage(job));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  unsetenv("ZO_TEST_SECURITY_CANCEL");
  driver->EndDoc(job);
}

std::u16string UserDriverTempPath(const char16_t* name);

// A capture file goes to the printer whole, in buffer-sized pieces.
TEST_F(UserDriverLife, CopySpoolToPrinterSendsTheWholeFile) {
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  const std::u16string path = UserDriverTempPath(u"capture.bin");
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string captured = "captured output of the first copy\n";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, captured.data(), static_cast<DWORD>(captured.size()), &written, nullptr));
  char buffer[5];
  EXPECT_TRUE(driver->CopySpoolToPrinter(file, job, buffer, sizeof buffer));
  EXPECT_TRUE(driver->CopySpoolToPrinter(file, job, buffer, sizeof buffer));
  CloseHandle(file);
  const std::string output = lastOutput;
  driver->DropJob(job);
  EndDocPrinter(spoolerHandles.back());
  const std::string bytes = zotest::ReadHostFile(output);
  EXPECT_NE(bytes.find(captured + captured), std::string::npos) << "two copies, each whole";
}

// No copy follows a job whose output has failed: the printer gets none of the capture file.
TEST_F(UserDriverLife, CopySpoolToPrinterSendsNothingAfterAFailedOutput) {
  CPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  const std::u16string path = UserDriverTempPath(u"capture.bin");
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string captured = "captured output of the first copy\n";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, captured.data(), static_cast<DWORD>(captured.size()), &written, nullptr));
  job->GetOutput()->Fail();
  char buffer[5];
  EXPECT_FALSE(driver->CopySpoolToPrinter(file, job, buffer, sizeof buffer));
  CloseHandle(file);
  const std::string output = lastOutput;
  driver->DropJob(job);
  EndDocPrinter(spoolerHandles.back());
  EXPECT_EQ(zotest::ReadHostFile(output).find(captured), std::string::npos) << "no copy reached the printer";
}

// The user's temporary folder as a host path.
std::string HostTempFolder() {
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  std::string path = platform::WindowsRoot();
  for (DWORD i = 2; i < n; ++i) path.push_back(folder[i] == u'\\' ? '/' : static_cast<char>(folder[i]));
  return path;
}

std::u16string UserDriverTempPath(const char16_t* name) {
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  return std::u16string(reinterpret_cast<const char16_t*>(folder), n) + name;
}

// The document information file is read once and deleted; only a plain name inside the
// user's temporary folder is opened, and a link there is not followed.
TEST_F(UserDriverLife, DocumentInfoFileOnlyFromTheTemporaryFolder) {
  const std::string temp = HostTempFolder();
  std::vector<uint8_t> written(docinfo::kSize);
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>(i * 7);
  auto put = [&](const std::string& hostPath) {
    std::ofstream(hostPath, std::ios::binary).write(reinterpret_cast<const char*>(written.data()),
                                                    static_cast<std::streamsize>(written.size()));
  };
  std::vector<uint8_t> block(docinfo::kSize);

  put(temp + "info1.tmp");
  ASSERT_TRUE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(u"info1.tmp"), 1024));
  EXPECT_EQ(block, written);
  EXPECT_FALSE(std::filesystem::exists(temp + "info1.tmp")) << "deleted when read";

  put(temp + "info2.tmp");
  const std::u16string full = UserDriverTempPath(u"info2.tmp");
  EXPECT_TRUE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(full.c_str()), 1024));
  EXPECT_FALSE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(u"info2.tmp"), 1024))
      << "already gone";

  // Outside the folder, or more than the block holds: refused, and the file stays.
  const std::string outside = zotest::TempDir() + "/outside.bin";
  put(outside);
  put(temp + "info3.tmp");
  for (const char16_t* path : {u"..\\info3.tmp", u"sub\\info3.tmp", u"C:\\Windows\\info3.tmp", u"info3.tmp:stream",
                               u"", u"..", u"C:info3.tmp"})
    EXPECT_FALSE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(path), 1024))
        << std::string(path, path + std::char_traits<char16_t>::length(path));
  EXPECT_FALSE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(u"info3.tmp"), 1025));
  EXPECT_TRUE(std::filesystem::exists(temp + "info3.tmp"));

  ASSERT_EQ(symlink(outside.c_str(), (temp + "link.tmp").c_str()), 0);
  EXPECT_FALSE(driver->ReadDocumentInfoFile(block.data(), reinterpret_cast<const WCHAR*>(u"link.tmp"), 1024));
  EXPECT_TRUE(std::filesystem::exists(outside)) << "the link's target is neither read nor deleted";
  std::filesystem::remove(temp + "link.tmp");
  std::filesystem::remove(temp + "info3.tmp");
}

// The block's settings reach the driver settings record; texts are cut to their fields.
TEST_F(UserDriverLife, DocumentInfoSettingsApplied) {
  std::vector<uint8_t> block(docinfo::kSize, 0);
  WriteField(block.data(), docinfo::CustomPaper, uint8_t{1});
  WriteField(block.data(), docinfo::CustomWidth, 2100u);
  WriteField(block.data(), docinfo::CustomLength, 2970u);
  WriteField(block.data(), docinfo::PagesPerSheet, uint16_t{2});
  WriteField(block.data(), docinfo::ScalingPercent, uint16_t{150});
  WriteField(block.data(), docinfo::OutputBin, uint16_t{3});
  WriteField(block.data(), docinfo::ColorFlags, uint16_t{2});
  WriteField(block.data(), docinfo::ColorModeOn, uint8_t{1});
  WriteField(block.data(), docinfo::ColorMode, uint16_t{0xFFF5});
  WriteField(block.data(), docinfo::StatusSendFlags, uint16_t{1});
  WriteField(block.data(), docinfo::StatusSendPort, 9100u);
  std::memset(FieldBytes(block.data(), docinfo::StatusSendAddress), '1', 16);  // no terminator
  std::memset(FieldBytes(block.data(), docinfo::StatusSendText2), 'x', 81);
  std::strcpy(FieldText(block.data(), docinfo::StatusSendText1), "host");

  DriverSettingsFields s{};
  s.PrintSizeFlags = SettingsBit::PrintSizeIsPaper;
  s.ColorMode = 0x0100;
  std::memset(s.reserved817, 0xAB, sizeof s.reserved817);
  ASSERT_TRUE(driver->ApplyDocumentInfo(reinterpret_cast<DriverSettingsRecord*>(&s), block.data()));
  EXPECT_EQ(s.CustomPaper[0].width, 21000u);
  EXPECT_EQ(s.CustomPaper[0].length, 29700u);
  EXPECT_EQ(s.CustomPaper[0].flags & 0xF, 2u);
  EXPECT_EQ(std::string(s.CustomPaper[0].name), "PellorCustom");
  EXPECT_EQ(s.PrintSizeFlags & SettingsBit::PrintSizeIsPaper, 0u) << "one custom size on, the other off";
  EXPECT_EQ(s.NupPages, 2);
  EXPECT_TRUE(s.NupFlags & SettingsBit::CellsTurned);
  EXPECT_FLOAT_EQ(s.ScalingFactor, 1.5f);
  EXPECT_EQ(s.OutputBin, 3);
  EXPECT_EQ(s.ColorFlags, 1u << 5);
  EXPECT_EQ(s.ColorMode, 0x0105);
  EXPECT_TRUE(s.SettingFlags & SettingsBit::GutterNoReduce) << "word 216 is 0";
  EXPECT_EQ(s.StatusSendPort, 9100u);
  EXPECT_EQ(std::string(s.StatusSendAddress), std::string(15, '1'));
  EXPECT_EQ(std::string(s.Text704), "host");
  EXPECT_EQ(std::string(s.Text737), std::string(79, 'x'));
  EXPECT_EQ(s.reserved817[0], 0xAB) << "nothing written past the text field";
  EXPECT_FALSE(driver->ApplyDocumentInfo(reinterpret_cast<DriverSettingsRecord*>(&s), nullptr));
}

}  // namespace
