// The control object of the plug-in services over a host's printer data (the sheet's or the
// job's), opened through the export the plug-in utility loads by name: it changes the host's
// DEVMODE and setup data in place, answers the codes that apply now (the login without its
// password), and leaves saving to the host, whose stored DEVMODE then prints what was set.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PrintHost.h"
#include "SettingsApiCaller.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"

namespace hosttest {
namespace {

using apicaller::Api;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;

// The host's printer data over a handle of its own, as the sheet and the job hold it.
struct Host {
  explicit Host(const char16_t* printer) : name(printer) {
    EXPECT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &handle, nullptr));
    EXPECT_TRUE(data.Initialize(handle, reinterpret_cast<const WCHAR*>(name.c_str()), kEnvironmentX64, true, true,
                                nullptr));
  }
  ~Host() {
    if (handle) ClosePrinter(handle);
  }
  std::u16string name;
  HANDLE handle = nullptr;
  CPrinterData data;
};

std::vector<uint8_t> Login(uint32_t mode, const std::string& userId, const std::string& password) {
  std::vector<uint8_t> r(1024, 0);
  std::memcpy(r.data(), &mode, 4);
  std::memcpy(r.data() + settingsapi::kLoginTextsAt, userId.data(), userId.size());
  std::memcpy(r.data() + settingsapi::kLoginTextsAt + userId.size() + 2, password.data(), password.size());
  return r;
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

class SettingsApiHost : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(api.Load());
  }
  testmachine::Machine machine;
  Api api;
};

TEST_F(SettingsApiHost, OpensOnlyOverTheHostsCurrentDevMode) {
  Host host(testmachine::kMono);
  DEVMODEW* dm = host.data.GetDevMode();
  ASSERT_NE(dm, nullptr);
  std::vector<uint8_t> copy(reinterpret_cast<uint8_t*>(dm), reinterpret_cast<uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra);
  struct Row {
    const char* what;
    HANDLE printer;
    DEVMODEW* devmode;
    CApiPrinterData* data;
    uint32_t version;
  } rows[] = {
      {"no printer handle", nullptr, dm, &host.data, 122},
      {"no DEVMODE", host.handle, nullptr, &host.data, 122},
      {"no host", host.handle, dm, nullptr, 122},
      {"a DEVMODE the host does not hold", host.handle, reinterpret_cast<DEVMODEW*>(copy.data()), &host.data, 122},
      {"a later API version", host.handle, dm, &host.data, 123},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(api.openHost(row.printer, row.devmode, row.data, row.version), nullptr);
  }
  HANDLE h = api.openHost(host.handle, dm, &host.data, 122);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.close(h), 1u);
  char probe[16] = {};
  EXPECT_EQ(api.get(h, id::kCopies, probe), 0u) << "closed";
}

// Copies and pages per sheet land in the host's DEVMODE and its settings record, the account
// code and the login in its setup data, all at once; 3101 answers the code and 3110 the user
// ID without the password; saving is refused and the stored DEVMODE stays as it was.
TEST_F(SettingsApiHost, ChangesTheHostsDataInPlace) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferJobAccounting(api, machine);
  apicaller::OfferUserLogin(api, machine, printer, 0, 0);
  const std::vector<uint8_t> storedBefore = apicaller::StoredDevMode(printer);
  Host host(printer);
  DEVMODEW* dm = host.data.GetDevMode();
  ASSERT_NE(dm, nullptr);
  HANDLE h = api.openHost(host.handle, dm, &host.data, 122);
  ASSERT_NE(h, nullptr);

  Words seven{7}, twoUp{2, 0, 0};
  EXPECT_EQ(api.set(h, id::kCopies, seven.data()), 1u);
  EXPECT_EQ(api.set(h, id::kNup, twoUp.data()), 1u);
  EXPECT_EQ(host.data.GetDevMode(), dm);
  EXPECT_EQ(dm->dmCopies, 7);
  const DriverSettingsRecord* settings = host.data.GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(NupPages)), 2);
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(CopyCount)), 7);

  // The code that applies now: the specific code, read from the host's setup data.
  Words accounting{1};
  std::strcpy(reinterpret_cast<char*>(accounting.data()) + 4, "4217");
  ASSERT_EQ(api.set(h, id::kJobAccounting, accounting.data()), 1u) << api.lastError(h);
  const SetupData* setup = host.data.GetSetupData();
  ASSERT_NE(setup, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(setup) + SetupField::AccountCode.offset, "4217");
  std::vector<char> text(800, 'x');
  EXPECT_EQ(api.get(h, id::kJobAccountingCode, text.data()), 1u) << api.lastError(h);
  EXPECT_STREQ(text.data(), "4217");
  EXPECT_EQ(api.set(h, id::kJobAccountingCode, text.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kDirection);

  // The login that applies now: the user ID and the comma, never the password. User login on
  // switches job accounting off, so 3101 then answers 0 with an empty text.
  std::vector<uint8_t> login = Login(1, "1234", "90817263");
  ASSERT_EQ(api.set(h, id::kUserLogin, login.data()), 1u) << api.lastError(h);
  EXPECT_EQ(ReadField(host.data.GetSetupData(), SetupField::LoginOn), 1);
  // The password is stored sealed, and the host holds it as its printer data reads it (opened),
  // so what the host prints or saves next is the password, not the sealed form's marker.
  const std::vector<uint8_t> stored = apicaller::StoredValue(printer, u"Setup");
  EXPECT_FALSE(apicaller::Holds(std::string(stored.begin(), stored.end()), "90817263"));
  {
    CPrinterData fresh;
    ASSERT_TRUE(fresh.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const auto* a = reinterpret_cast<const uint8_t*>(fresh.GetSetupData()) + SetupField::LoginPasswordShort.offset;
    const auto* b = reinterpret_cast<const uint8_t*>(host.data.GetSetupData()) + SetupField::LoginPasswordShort.offset;
    EXPECT_EQ(std::string(a, a + 17), std::string(b, b + 17));
    EXPECT_STREQ(reinterpret_cast<const char*>(b), "90817263");
  }
  std::fill(text.begin(), text.end(), 'x');
  EXPECT_EQ(api.get(h, id::kUserLoginCode, text.data()), 1u) << api.lastError(h);
  EXPECT_STREQ(text.data(), "1234,");
  EXPECT_EQ(std::string(text.data(), text.size()).find("90817263"), std::string::npos);
  std::fill(text.begin(), text.end(), 'x');
  EXPECT_EQ(api.get(h, id::kJobAccountingCode, text.data()), 0u);
  EXPECT_EQ(text[0], 0) << "the text is made empty";

  EXPECT_EQ(api.save(h), 0u);
  EXPECT_EQ(api.lastError(h), err::kDirection);
  EXPECT_EQ(apicaller::StoredDevMode(printer), storedBefore) << "the host stores its own DEVMODE";
  api.close(h);
  EXPECT_EQ(dm->dmCopies, 7) << "closing leaves the host's DEVMODE as changed";
}

// With a prompt for the code, 3101 runs the print-time prompt over the host's data: the code the
// user types in the job-accounting dialog is the answer (and in the host's setup data); a
// cancelled prompt answers success with an empty text.
TEST_F(SettingsApiHost, TheCodeIsAskedForWhenTheModeSaysSo) {
  constexpr int kCodeEdit = 1003;
  apicaller::OfferJobAccounting(api, machine);
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  Host host(testmachine::kColour);
  HANDLE h = api.openHost(host.handle, host.data.GetDevMode(), &host.data, 122);
  ASSERT_NE(h, nullptr);
  Words prompt{2};
  ASSERT_EQ(api.set(h, id::kJobAccounting, prompt.data()), 1u) << api.lastError(h);
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> user;
    const char* answer;
  } rows[] = {
      {"a typed code",
       [](sheetdriver::Driver& d) {
         d.Type(kCodeEdit, u"1234");
         d.Ok();
       },
       "1234"},
      {"cancelled", [](sheetdriver::Driver& d) { d.Cancel(); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<char> text(800, 'x');
    uint32_t result = 7;
    const sheetdriver::DialogOutcome outcome =
        sheetdriver::RunDialog([&] { result = api.get(h, id::kJobAccountingCode, text.data()); }, row.user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    EXPECT_EQ(result, 1u);
    EXPECT_STREQ(text.data(), row.answer);
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(host.data.GetSetupData()) + SetupField::AccountCode.offset, "1234");
  api.close(h);
  platform::SetMessageBoxResponder({});
  platform::ClearDialogSteps();
}

// With a login asked for at print time, 3110 runs the prompt: the user ID typed is the answer,
// the password typed with it stays out of it.
TEST_F(SettingsApiHost, TheLoginIsAskedForWithoutHandingOutItsPassword) {
  constexpr int kIdEdit = 1008, kPasswordEdit = 1009;
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 0, 0);
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  Host host(printer);
  HANDLE h = api.openHost(host.handle, host.data.GetDevMode(), &host.data, 122);
  ASSERT_NE(h, nullptr);
  std::vector<uint8_t> asked = Login(2, "", "");
  ASSERT_EQ(api.set(h, id::kUserLogin, asked.data()), 1u) << api.lastError(h);
  std::vector<char> text(800, 'x');
  uint32_t result = 7;
  const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
      [&] { result = api.get(h, id::kUserLoginCode, text.data()); },
      [](sheetdriver::Driver& d) {
        d.Type(kIdEdit, u"5678");
        d.Type(kPasswordEdit, u"24681357");
        d.Ok();
      });
  EXPECT_TRUE(outcome.shown);
  EXPECT_EQ(outcome.failures, "");
  EXPECT_EQ(result, 1u);
  EXPECT_STREQ(text.data(), "5678,");
  EXPECT_EQ(std::string(text.data(), text.size()).find("24681357"), std::string::npos);
  api.close(h);
  platform::SetMessageBoxResponder({});
  platform::ClearDialogSteps();
}

// Pages per sheet set over the host's data, stored by the host as the printer's defaults (as the
// sheet stores its DEVMODE at OK), reaches the printed PCL XL job.
TEST_F(SettingsApiHost, WhatTheHostStoresIsPrinted) {
  const char16_t* printer = testmachine::kMono;
  apicaller::ChangeSetup(printer, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::PclXl); });
  {
    Host host(printer);
    HANDLE h = api.openHost(host.handle, host.data.GetDevMode(), &host.data, 122);
    ASSERT_NE(h, nullptr);
    Words twoUp{2, 0, 0};
    ASSERT_EQ(api.set(h, id::kNup, twoUp.data()), 1u);
    api.close(h);
    // The printer's default DEVMODE replaced by the host's, as an administrator's sheet stores it.
    std::u16string name = printer;
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &admin, &all));
    DWORD needed = 0;
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<uint8_t> info(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), needed, &needed));
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = host.data.GetDevMode();
    ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0));
    ClosePrinter(admin);
  }
  printhost::PrintOptions options;
  options.printer = printer;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) {
        printhost::Document doc = printhost::BarDocument(gi, u"Host", 0x000000);
        doc.repeatTo = 2;
        return doc;
      },
      options);
  EXPECT_EQ(printed.pages, 2u);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadOut("C:\\out\\" + apicaller::Name(printer) + ".prn"), &read), "");
  int pages = 0;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "BeginPage") ++pages;
  EXPECT_EQ(pages, 1) << "two pages on one sheet";
  EXPECT_NE(read.before.find("INFO:NUP 2;"), std::string::npos) << read.before;
}

}  // namespace
}  // namespace hosttest
