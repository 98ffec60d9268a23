// The print-time prompts on the whole path to the printer: at the start of a document the
// prompt runner asks the user as the document-event handler has it do (the user types a code
// or a login, picks a user box, or cancels), then the document prints through the rendering
// library, the main feature set and the PCL XL module into a file port, and the PJL job
// header that reaches the port carries what the user gave, checked line by line. With the
// document events the user-interface library runs the prompts itself at StartDoc, as the
// printing system has it do. A cancelled prompt prints nothing and leaves no one-shot value
// behind.
//
// The printer's model is the sample M420DN with the job-manager code line of its job header
// switched on (a model description written by the test and compiled with zomodelgen).
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HostError.h"
#include "JobPrompt.h"
#include "PclXlMachine.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "StoredSecrets.h"
#include "UserBoxDlg.h"
#include "UserIDList.h"
#include "platform/text.h"
#include "printerdata/SealedSecret.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kPromptKey[] = u"Software\\Zembria Orlo\\Office";
constexpr int kCodeEdit = 1003;
constexpr int kIdEdit = 1008;
constexpr int kPasswordEdit = 1009;
constexpr int kBoxNumber = 1015;
constexpr int kBoxPassword = 1017;

// Runs what opens a prompt (a prompt's runner, or a print whose document events run it) with
// the user's actions on the prompt's dialog once it shows: the dialog showed and every action
// found its control.
void AsUser(const std::function<void()>& open, const std::function<void(sheetdriver::Driver&)>& user) {
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(open, user);
  EXPECT_TRUE(run.shown);
  EXPECT_EQ(run.failures, "");
}

bool UserValueExists(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPromptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

std::vector<uint8_t> UserValue(const char16_t* name) {
  HKEY key = nullptr;
  std::vector<uint8_t> bytes;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPromptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return bytes;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    bytes.resize(size);
    if (RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) bytes.clear();
  }
  RegCloseKey(key);
  return bytes;
}

class PromptsToThePrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pclxlmachine::Make();
    platform::SetCurrentUser(u"tester", true);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::ClearDialogSteps();
  }
  // Changes the printer's stored setup data and default settings, as its administrator would.
  void Configure(const std::function<void(SetupData*)>& setup,
                 const std::function<void(DriverSettingsRecord*)>& settings = {}) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    setup(pd.GetSetupData());
    ASSERT_TRUE(pd.SaveSetupData());
    if (!settings) return;
    DriverSettingsRecord* record = pd.GetDriverSettings();
    ASSERT_NE(record, nullptr);
    settings(record);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
    PRINTER_INFO_8W info{pd.GetDevMode()};
    EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  // The document event at StartDoc: the prompt on a printer data of its own, as the handler
  // binds one; 2 cancels the document.
  template <class Prompt>
  int StartDocument(Prompt prompt) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    DOCINFOW info{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    CJobPrompt runner;
    return prompt(runner, &pd, &info);
  }
  // Prints the sample document; with the document events, the user-interface library runs the
  // prompts at StartDoc as the printing system has it do.
  printhost::PrintResult Print(bool documentEvents, std::function<void(size_t, size_t)> progress = {}) {
    printhost::PrintOptions options;
    options.printer = u"Office";
    options.documentEvents = documentEvents;
    options.progress = std::move(progress);
    return printhost::PrintDocument(
        [](const GDIINFO& gdi, ULONG fonts) { return printhost::SampleDocument(gdi, fonts, 1); }, options);
  }
  // Prints the sample document and answers the PJL job header that reached the port.
  std::string PrintAndReadHeader(bool documentEvents = false) {
    const printhost::PrintResult result = Print(documentEvents);
    EXPECT_EQ(result.pages, 1u);
    if (documentEvents) {
      const std::pair<int, int> startDoc{DOCUMENTEVENT_STARTDOC, 1};
      EXPECT_NE(std::find(result.documentEvents.begin(), result.documentEvents.end(), startDoc),
                result.documentEvents.end());
    }
    const std::string job = zotest::ReadHostFile(dir_ + "/root/out/job.prn");
    const size_t enter = job.find("@PJL ENTER LANGUAGE");
    EXPECT_NE(enter, std::string::npos);
    const std::string header = job.substr(0, job.find('\n', enter) + 1);
    pdltest::PjlCheckOptions options2;
    options2.allowLfLineEnds = true;
    EXPECT_EQ(pdltest::CheckPjlLines(header, options2), "") << header;
    return header;
  }

  // Each value of the prompt key is sealed for the current user; another standard user, given
  // its bytes, cannot open it.
  void ExpectSealedForTheUserOnly(std::initializer_list<const char16_t*> names) {
    std::vector<std::vector<uint8_t>> blobs;
    for (const char16_t* name : names) {
      blobs.push_back(UserValue(name));
      std::vector<uint8_t> plain;
      EXPECT_TRUE(sealedsecret::Open(blobs.back().data(), blobs.back().size(), name, &plain, "test"))
          << platform::Utf16ToUtf8(name);
    }
    const std::u16string user = platform::CurrentUser();
    const bool administrator = platform::CurrentUserIsAdministrator();
    platform::SetCurrentUser(u"visitor", false);
    size_t i = 0;
    for (const char16_t* name : names) {
      std::vector<uint8_t> plain;
      EXPECT_FALSE(sealedsecret::Open(blobs[i].data(), blobs[i].size(), name, &plain, "test")) << platform::Utf16ToUtf8(name);
      ++i;
    }
    platform::SetCurrentUser(user, administrator);
  }
  // Where the user's and the machine's stored values give a text away.
  static std::vector<std::string> Recovered(const std::string& text) {
    storedsecrets::Values values = storedsecrets::ReadableValues(HKEY_CURRENT_USER, u"");
    for (const auto& [name, bytes] : storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u"")) values[u"HKLM\\" + name] = bytes;
    return storedsecrets::Recovered(values, text);
  }
  // The files of the machine, but the port's output, that hold a text.
  std::vector<std::string> FilesHolding(const std::string& text) const {
    return storedsecrets::FilesHolding(dir_, text, dir_ + "/root/out");
  }

  std::string dir_;
  pclxlmachine::LibraryCacheScope cache_;
};

TEST_F(PromptsToThePrinter, ACodeTypedAtPrintTimeReachesTheJobHeader) {
  Configure([](SetupData* s) {
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::JobAccounting);
    WriteField(s, SetupField::AccountFixedCode, 0);  // the code is asked, not fixed
    std::memcpy(FieldText(s, SetupField::AccountCode), "0000", 5);
  });
  int answer = 0;
  AsUser(
      [&] {
        answer = StartDocument(
            [](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserLogin(d, i); });
      },
      [](sheetdriver::Driver& d) {
        d.Type(kCodeEdit, u"4711");
        d.Ok();
      });
  EXPECT_EQ(answer, IDOK);
  ExpectSealedForTheUserOnly({u"QvManageCode"});
  const std::string header = PrintAndReadHeader();
  EXPECT_NE(header.find("@PJL SET OJOBMANAGERCODE=4711\r\n"), std::string::npos) << header;
  EXPECT_FALSE(UserValueExists(u"QvManageCode")) << "the job took the one-shot value";
}

// The whole print as the printing system runs it: the document event at StartDoc shows the
// job-accounting prompt before the rendering library starts the job; a cancel there stops the
// document with ERROR_PRINT_CANCELLED before anything reaches the port.
TEST_F(PromptsToThePrinter, TheDocumentEventsAskAtStartDocAndACancelPrintsNothing) {
  Configure([](SetupData* s) {
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::JobAccounting);
    WriteField(s, SetupField::AccountFixedCode, 0);
    std::memcpy(FieldText(s, SetupField::AccountCode), "0000", 5);
  });
  std::string header;
  AsUser([&] { header = PrintAndReadHeader(true); },
         [](sheetdriver::Driver& d) {
           d.Type(kCodeEdit, u"4711");
           d.Ok();
         });
  EXPECT_NE(header.find("@PJL SET OJOBMANAGERCODE=4711\r\n"), std::string::npos) << header;
  EXPECT_FALSE(UserValueExists(u"QvManageCode")) << "the job took the one-shot value";

  fs::remove(dir_ + "/root/out/job.prn");
  AsUser(
      [&] {
        try {
          (void)Print(true);
          ADD_FAILURE() << "a cancelled prompt printed the document";
        } catch (const printhost::HostError& e) {
          EXPECT_EQ(e.error(), static_cast<DWORD>(ERROR_PRINT_CANCELLED)) << e.what();
        }
      },
      [](sheetdriver::Driver& d) {
        d.Type(kCodeEdit, u"4711");
        d.Cancel();
      });
  EXPECT_FALSE(fs::exists(dir_ + "/root/out/job.prn")) << "nothing reached the port";
  EXPECT_FALSE(UserValueExists(u"QvManageCode"));
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
  DWORD needed = 0, jobs = 0;
  EnumJobsW(printer, 0, 16, 1, nullptr, 0, &needed, &jobs);
  EXPECT_EQ(jobs, 0u) << "the spooler keeps no job of the cancelled document";
  ClosePrinter(printer);
}

// A job for a virtual mailbox: the document event at StartDoc shows the selection dialog over
// the printer's mailbox list; the mailbox picked travels to the rendering library, which takes
// it on the first page. A cancel in the dialog prints nothing.
TEST_F(PromptsToThePrinter, TheDocumentEventsAskForTheVirtualMailbox) {
  Configure([](SetupData* s) { WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice); },
            [](DriverSettingsRecord* r) {
              WriteField(r, SETTINGS_FIELD(SettingFlags),
                         ReadField(r, SETTINGS_FIELD(SettingFlags)) | SettingsBit::VirtualMailbox.mask);
              WriteField(r, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 7u);
            });
  std::vector<uint8_t> list(2 * mailboxrec::kEntrySize, 0);
  std::memcpy(FieldBytes(list.data(), mailboxrec::Name), u"Accounts", 16);
  std::memcpy(FieldBytes(list.data() + mailboxrec::kEntrySize, mailboxrec::Name), u"Board", 10);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, &all));
  DWORD count = 2;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"JwVMBCount"), REG_DWORD, reinterpret_cast<BYTE*>(&count),
                            sizeof count),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"JwVMBData"), REG_BINARY, list.data(),
                            static_cast<DWORD>(list.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(printer);

  std::vector<std::u16string> offered;
  // What waits for the rendering library when the first page starts.
  std::vector<uint8_t> waiting;
  printhost::PrintResult result;
  AsUser(
      [&] {
        result = Print(true, [&](size_t page, size_t) {
          if (page == 1) waiting = UserValue(u"QvVMBEntry");
        });
      },
      [&](sheetdriver::Driver& d) {
        HWND mailboxes = d.Control(1008);
        for (LRESULT i = 0; i < SendMessageW(mailboxes, LB_GETCOUNT, 0, 0); ++i) {
          WCHAR text[40] = {};
          SendMessageW(mailboxes, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          offered.push_back(text);
        }
        d.Select(1008, 1);  // a click on "Board" in place of the first mailbox
        d.Ok();
      });
  EXPECT_EQ(result.pages, 1u);
  EXPECT_TRUE(fs::exists(dir_ + "/root/out/job.prn"));
  std::vector<uint8_t> board(32, 0);
  board[0] = 1u << 1;  // the second record
  EXPECT_EQ(waiting, board);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"Accounts", u"Board"}));
  for (const char16_t* name : {u"QvVMBisSelected", u"QvVMBEntry"})
    EXPECT_FALSE(UserValueExists(name)) << "the job took the mailbox on its first page";

  fs::remove(dir_ + "/root/out/job.prn");
  AsUser(
      [&] {
        try {
          (void)Print(true);
          ADD_FAILURE() << "a cancelled mailbox prompt printed the document";
        } catch (const printhost::HostError& e) {
          EXPECT_EQ(e.error(), static_cast<DWORD>(ERROR_PRINT_CANCELLED)) << e.what();
        }
      },
      [](sheetdriver::Driver& d) { d.Press(sheetdriver::Key::Escape); });
  EXPECT_FALSE(fs::exists(dir_ + "/root/out/job.prn"));
  for (const char16_t* name : {u"QvVMBisSelected", u"QvVMBEntry"}) EXPECT_FALSE(UserValueExists(name));
}

TEST_F(PromptsToThePrinter, ALoginTypedAtPrintTimeReachesTheJobHeaderAndIsGoneAfterIt) {
  Configure([](SetupData* s) {
    WriteField(s, SetupField::LoginOn, 1);
    WriteField(s, SetupField::LoginAsk, 1);
  });
  int answer = 0;
  AsUser(
      [&] {
        answer = StartDocument(
            [](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserLogin(d, i); });
      },
      [](sheetdriver::Driver& d) {
        d.Type(kIdEdit, u"1234");
        d.Type(kPasswordEdit, u"58203917");
        d.Ok();
      });
  EXPECT_EQ(answer, IDOK);
  // The passwords the prompt leaves for the job are sealed for the user: another standard user
  // cannot open them, and no value of the store gives the password away.
  ExpectSealedForTheUserOnly({u"QvUserLoginPassClient", u"QvULPassword"});
  EXPECT_EQ(Recovered("58203917"), std::vector<std::string>{});

  const std::string header = PrintAndReadHeader();
  EXPECT_NE(header.find("@PJL SET ZLOGINID=\"1234\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZLOGINPWD=\"58203917\"\r\n"), std::string::npos) << header;
  for (const char16_t* name : {u"QvULUserID", u"QvULPassword", u"QvUserLoginPassClient"})
    EXPECT_FALSE(UserValueExists(name)) << "the job took or removed every password value";
  const std::string later = PrintAndReadHeader();
  EXPECT_EQ(later.find("58203917"), std::string::npos) << "a later job without a prompt finds no password: " << later;
  EXPECT_EQ(FilesHolding("58203917"), std::vector<std::string>{});
}

// The passwords the administrator keeps in the printer's lists reach the job without a dialog:
// the Windows user's entry of the user-ID list logs in, and the user's own box of the box list
// (no password asked) is taken. The lists keep the passwords sealed for the machine, the
// one-shot values sealed for the user; after the job no byte the machine wrote, but the port's
// output, holds either password.
TEST_F(PromptsToThePrinter, TheListsPasswordsReachTheJobHeaderAndNoStoreHoldsThem) {
  Configure([](SetupData* s) {
    WriteField(s, SetupField::LoginOn, 1);
    WriteField(s, SetupField::LoginAsk, 0);
    WriteField(s, SetupField::LoginCheckList, 1);
    WriteField(s, SetupField::AccountFixedCode, 1);
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice);
  },
            [](DriverSettingsRecord* r) {
              WriteField(r, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 10u);
              WriteField(r, SETTINGS_FIELD(UserBoxMode), static_cast<uint16_t>(3));  // the user's own box
            });
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    CUserIDList users;
    ASSERT_TRUE(users.Append("4321", "73915804", "TESTER"));
    ASSERT_TRUE(users.Save(&pd, nullptr));
    BoxListNode box;
    std::strcpy(box.number, "0042");
    std::memcpy(box.ownerName, u"tester", sizeof u"tester");
    std::strcpy(box.password, "Box-List-44");
    box.shared = 1;
    ASSERT_TRUE(userboxlist::Save(&pd, {box}));
  }
  for (const char* text : {"73915804", "Box-List-44"}) EXPECT_EQ(Recovered(text), std::vector<std::string>{}) << text;
  int login = 0, boxAnswer = 0;
  {
    platform::SetDialogIdleTime(200);  // a dialog would be cancelled at once and fail the test
    login = StartDocument([](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserLogin(d, i); });
    boxAnswer = StartDocument([](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserBox(d, i); });
    platform::SetDialogIdleTime(3000);
  }
  EXPECT_EQ(login, jobprompt::kGoOn);
  EXPECT_EQ(boxAnswer, jobprompt::kGoOn);
  ExpectSealedForTheUserOnly({u"QvUserLoginPassClient", u"QvULPassword", u"QvBoxPassword"});
  for (const char* text : {"73915804", "Box-List-44"}) EXPECT_EQ(Recovered(text), std::vector<std::string>{}) << text;
  const std::string header = PrintAndReadHeader();
  EXPECT_NE(header.find("@PJL SET ZLOGINID=\"4321\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZLOGINPWD=\"73915804\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZUSERBOXID=\"0042\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZUSERBOXPASSWORD=\"Box-List-44\"\r\n"), std::string::npos) << header;
  for (const char* text : {"73915804", "Box-List-44"}) {
    EXPECT_EQ(Recovered(text), std::vector<std::string>{}) << text;
    EXPECT_EQ(FilesHolding(text), std::vector<std::string>{}) << text;
  }
  EXPECT_NE(FilesHolding("TESTER"), std::vector<std::string>{}) << "the search reaches the store that keeps the list";
}

TEST_F(PromptsToThePrinter, ABoxPickedAtPrintTimeReachesTheJobHeader) {
  Configure([](SetupData* s) { WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice); },
            [](DriverSettingsRecord* r) {
              WriteField(r, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 10u);
              WriteField(r, SETTINGS_FIELD(UserBoxMode), static_cast<uint16_t>(0));
            });
  int answer = 0;
  AsUser(
      [&] {
        answer = StartDocument(
            [](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserBox(d, i); });
      },
      [](sheetdriver::Driver& d) {
        d.Type(kBoxNumber, u"12");
        d.Type(kBoxPassword, u"Box-Typed-63");
        d.Ok();
      });
  EXPECT_EQ(answer, IDOK);
  ExpectSealedForTheUserOnly({u"QvBoxPassword"});
  EXPECT_EQ(Recovered("Box-Typed-63"), std::vector<std::string>{});
  const std::string header = PrintAndReadHeader();
  EXPECT_NE(header.find("@PJL SET HOLD=ZUSERBOX\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZUSERBOXID=\"0012\"\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET ZUSERBOXPASSWORD=\"Box-Typed-63\"\r\n"), std::string::npos) << header;
  for (const char16_t* name : {u"QvBoxNumber", u"QvBoxPassword"}) EXPECT_FALSE(UserValueExists(name));
  EXPECT_EQ(FilesHolding("Box-Typed-63"), std::vector<std::string>{});
}

TEST_F(PromptsToThePrinter, ACancelledPromptCancelsTheJobAndLeavesNothingBehind) {
  Configure([](SetupData* s) {
    WriteField(s, SetupField::LoginOn, 1);
    WriteField(s, SetupField::LoginAsk, 1);
  });
  int answer = 0;
  AsUser(
      [&] {
        answer = StartDocument(
            [](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserLogin(d, i); });
      },
      [](sheetdriver::Driver& d) {
        d.Type(kIdEdit, u"1234");
        d.Type(kPasswordEdit, u"5678");
        d.Cancel();
      });
  EXPECT_EQ(answer, jobprompt::kCancel);
  for (const char16_t* name : {u"QvULUserID", u"QvULPassword", u"QvManageCode"}) EXPECT_FALSE(UserValueExists(name));
  EXPECT_FALSE(fs::exists(dir_ + "/root/out/job.prn")) << "the handler starts no job";

  Configure([](SetupData* s) { WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice); },
            [](DriverSettingsRecord* r) { WriteField(r, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 10u); });
  answer = 0;
  AsUser(
      [&] {
        answer = StartDocument(
            [](CJobPrompt& p, CPrinterData* d, const DOCINFOW* i) { return p.PromptUserBox(d, i); });
      },
      [](sheetdriver::Driver& d) {
        d.Type(kBoxNumber, u"12");
        d.Cancel();
      });
  EXPECT_EQ(answer, jobprompt::kCancel);
  for (const char16_t* name : {u"QvBoxNumber", u"QvBoxPassword"}) EXPECT_FALSE(UserValueExists(name));
}

}  // namespace
