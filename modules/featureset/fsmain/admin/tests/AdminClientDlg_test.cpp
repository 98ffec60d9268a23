// The client settings dialog, opened from the Device tab's administrator button by a user who
// may not change the printer, on both sample printers: the form the stored settings choose, what
// each form shows from the printer-wide and the user's own values, its rules, what OK stores in
// the user's values (nothing after Cancel), and its pictures in English and Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "admin/AdminClientDlg.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "uikit/DialogBinding.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

namespace clientsettingstest {

using Client = CAdminClientDlg;
using adminsheet::AdminSheet;
namespace M = modelrec::Model;
namespace MB = modelrec::ModelBit;

constexpr uint16_t kEnglishUs = 0x0409, kHebrew = 0x040D;
constexpr const char16_t* kClerk = u"clerk";

class ClientSettings : public AdminSheet {
 protected:
  void SetUp() override {
    AdminSheet::SetUp();
    owner = platform::CurrentUser();
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    platform::SetCurrentUser(owner, true);
    platform::SetMessageBoxResponder(nullptr);
    AdminSheet::TearDown();
  }
  // The printer's setup data as the function leaves it, stored by the administrator.
  void Prepare(const char16_t* printer, const std::function<void(SetupData*)>& change) {
    platform::SetCurrentUser(owner, true);
    devicesheet::Store(printer, [&](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::PolicyInstalled, uint8_t{0});
      WriteField(s, SetupField::PolicyOn, uint8_t{0});
      change(s);
    });
  }
  void Accounting(const char16_t* printer, bool nineDigits, const char* code) {
    SetCapabilities(printer, false, true, nineDigits);
    Prepare(printer, [&](SetupData* s) {
      WriteField(s, SetupField::UiFlags, (ReadField(s, SetupField::UiFlags) | SetupUiFlag::JobAccounting.mask) &
                                             ~SetupUiFlag::JobAccountingVariant.mask);
      WriteField(s, SetupField::AccountFixedCode, uint8_t{1});
      WriteField(s, SetupField::AccountCheckList, uint8_t{0});
      WriteField(s, SetupField::LoginOn, uint8_t{0});
      std::memset(FieldText(s, SetupField::AccountCode), 0, 10);
      std::strcpy(FieldText(s, SetupField::AccountCode), code);
    });
  }
  void Login(const char16_t* printer, const char* name, const char* password) {
    SetCapabilities(printer, true, false, false);
    Prepare(printer, [&](SetupData* s) {
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask);
      WriteField(s, SetupField::LoginOn, uint8_t{1});
      WriteField(s, SetupField::LoginAsk, uint8_t{0});
      WriteField(s, SetupField::LoginCheckList, uint8_t{0});
      for (auto [offset, bytes] : {std::pair{SetupField::LoginNameShort.offset, size_t{17}},
                                   std::pair{SetupField::LoginPasswordShort.offset, size_t{17}},
                                   std::pair{SetupField::LoginNameLong.offset, size_t{129}},
                                   std::pair{SetupField::LoginPasswordLong.offset, size_t{129}}})
        std::memset(reinterpret_cast<uint8_t*>(s) + offset, 0, bytes);
      std::strcpy(FieldText(s, SetupField::LoginNameShort), name);
      std::strcpy(FieldText(s, SetupField::LoginPasswordShort), password);
      std::strcpy(FieldText(s, SetupField::LoginNameLong), name);
      std::strcpy(FieldText(s, SetupField::LoginPasswordLong), password);
    });
  }
  // The policy manager installed and on with a specific login (the page's name empty), nothing
  // else for the client to set.
  void PolicyOnly(const char16_t* printer) {
    Prepare(printer, [](SetupData* s) {
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask);
      WriteField(s, SetupField::LoginOn, uint8_t{0});
      WriteField(s, SetupField::PolicyInstalled, uint8_t{1});
      WriteField(s, SetupField::PolicyOn, uint8_t{1});
      WriteField(s, SetupField::PolicyWindowsLogin, 0u);
      auto put = [&](size_t offset, size_t units, const char16_t* text) {
        auto* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(s) + offset);
        std::memset(out, 0, units * sizeof(char16_t));
        std::char_traits<char16_t>::copy(out, text, std::char_traits<char16_t>::length(text));
      };
      put(SetupField::LoginNameWide.offset, 322, u"");
      put(SetupField::LoginPasswordWide.offset, 65, u"pw");
      put(SetupField::PolicyServer.offset, 261, u"srv.test");
      put(SetupField::PolicyPort.offset, 17, u"8080");
    });
  }
  // The policy manager installed and on beside the form the stored settings call for.
  void WithPolicy(const char16_t* printer) {
    platform::SetCurrentUser(owner, true);
    devicesheet::Store(printer, [](SetupData* s) {
      WriteField(s, SetupField::PolicyInstalled, uint8_t{1});
      WriteField(s, SetupField::PolicyOn, uint8_t{1});
      WriteField(s, SetupField::PolicyWindowsLogin, 0u);
      auto put = [&](size_t offset, size_t units, const char16_t* text) {
        auto* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(s) + offset);
        std::memset(out, 0, units * sizeof(char16_t));
        std::char_traits<char16_t>::copy(out, text, std::char_traits<char16_t>::length(text));
      };
      put(SetupField::PolicyServer.offset, 261, u"srv.test");
      put(SetupField::PolicyPort.offset, 17, u"8080");
    });
  }
  // Login, job accounting (its code check) and nine-digit codes on the model's file.
  void SetCapabilities(const char16_t* printer, bool login, bool accounting, bool nineDigits) {
    platform::SetCurrentUser(owner, true);
    adminsheet::SetCapabilities(machine, printer, login, accounting, false);
    std::string words = adminsheet::CapabilityWords(printer);
    uint32_t word = 0;
    const size_t at = M::FlagsC.offset - M::FlagsA.offset;
    std::memcpy(&word, words.data() + at, 4);
    word = nineDigits ? (word | MB::LongAccountIds.mask) : (word & ~MB::LongAccountIds.mask);
    std::memcpy(words.data() + at, &word, 4);
    adminsheet::SetWords(machine, printer, words);
  }
  // The user's own values, as the clerk's printer data reads them.
  static std::optional<std::vector<uint8_t>> UserValue(const char16_t* printer, const char* name) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    uint32_t size = 0;
    if (!pd.GetUserValue(name, nullptr, &size) || size == 0) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (!pd.GetUserValue(name, bytes.data(), &size)) return std::nullopt;
    bytes.resize(size);
    return bytes;
  }
  static void SetUserValue(const char16_t* printer, const char* name, const void* data, uint32_t size) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    if (data)
      ASSERT_TRUE(pd.SetUserValue(name, data, REG_BINARY, size));
    else
      (void)pd.DeleteUserValue(name);
  }
  static void ClearUserValues(const char16_t* printer) {
    for (const char* name : {Client::kAccountValue, Client::kUserValue, Client::kPasswordValue})
      SetUserValue(printer, name, nullptr, 0);
  }
  // The clerk presses the Device tab's administrator button; the function acts on the dialog.
  std::string AsClerk(const char16_t* printer, const std::function<void(sheetdriver::Driver&)>& user) {
    platform::SetCurrentUser(kClerk, false);
    return Administrator(printer, user);
  }
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) shown.push_back(box.text);
    return shown;
  }
  static std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::u16string owner;
};

TEST(ClientForms, TheFormAndItsTemplate) {
  using F = Client::Form;
  struct Row {
    uint16_t language;
    bool policy;
    F form;
    uint16_t shown;
  } rows[] = {
      {kEnglishUs, false, F::Accounting, 11192}, {kHebrew, false, F::Accounting, 11193},
      {0x0401, false, F::Login, 11199},          {0x0429, false, F::Login, 11198},  // Farsi keeps the normal form
      {kEnglishUs, true, F::Accounting, 11210},  {kHebrew, true, F::Login, 11213},
      {kEnglishUs, false, F::Policy, 2604},      {kHebrew, true, F::Policy, 2605},
  };
  SetupData setup{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    WriteField(&setup, SetupField::PolicyInstalled, uint8_t{row.policy});
    WriteField(&setup, SetupField::PolicyOn, uint8_t{row.policy});
    EXPECT_EQ(Client::TemplateFor(row.form, &setup, row.language), row.shown);
  }
}

TEST(ClientForms, LoginTextsByKind) {
  struct Row {
    const char* text;
    uint16_t kind;
    bool valid;
  } rows[] = {
      {"", 0, true},           {"0815", 0, true},          {"08a5", 0, false},
      {"ann.lee", 1, true},    {"Jos\xC3\xA9", 1, true},   {"\xCE\xA9\xD0\x96", 1, true},  // é, Greek, Cyrillic
      {"\xE3\x81\x82", 1, false},                          // a Japanese letter: three bytes
      {"ann", 2, false},       {"", 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Client::IsValidLoginText(row.text, row.kind), row.valid);
  }
}

// The account code: what the box shows from the printer-wide and the user's own code, the
// model's length rule at OK, and what OK stores (the user's code, or no value when it is the
// printer-wide one); Cancel stores nothing.
TEST_F(ClientSettings, TheAccountCode) {
  struct Row {
    const char* what;
    bool nineDigits;
    const char* ownCode;  // stored for the user before, or null
    const char16_t* typed;  // or null: the box as it opened
    bool ok;
    const char* shown;
    bool defaultsOn;
    std::u16string message;
    std::optional<std::string> stored;  // the user's value after
  } rows[] = {
      {"the printer-wide code", false, nullptr, nullptr, true, "4711", false, u"", std::nullopt},
      {"the user's own code", false, "9999", nullptr, true, "9999", true, u"", "9999"},
      {"seven digits", false, nullptr, u"1234567", true, "4711", false, u"", "1234567"},
      {"five digits", false, nullptr, u"12345", true, "4711", false, u"Enter a management code of 4 or 7 digits.", std::nullopt},
      {"back to the printer-wide code", false, "9999", u"4711", true, "9999", true, u"", std::nullopt},
      {"eight digits", true, nullptr, u"12345678", true, "4711", false, u"", "12345678"},
      {"an empty code", true, nullptr, u"\b", true, "4711", false, u"Enter a management code of 1 to 8 digits.", std::nullopt},
      {"cancel", false, "9999", u"1234", false, "9999", true, u"", "9999"},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
      Accounting(printer, row.nineDigits, "4711");
      platform::SetCurrentUser(kClerk, false);
      ClearUserValues(printer);
      if (row.ownCode) {
        char code[Client::kAccountBytes] = {};
        std::strcpy(code, row.ownCode);
        SetUserValue(printer, Client::kAccountValue, code, sizeof code);
      }
      platform::ClearMessageBoxLog();
      std::string shown;
      bool defaultsOn = false, stayed = false;
      ASSERT_EQ(AsClerk(printer,
                        [&](sheetdriver::Driver& d) {
                          shown = platform::Utf16ToUtf8(d.Text(Client::kCode));
                          defaultsOn = IsWindowEnabled(d.Control(Client::kDefaults));
                          if (row.typed) d.Type(Client::kCode, row.typed);
                          if (!row.ok) {
                            d.Cancel();
                            return;
                          }
                          d.Ok();
                          stayed = d.Open();
                          if (stayed) d.Cancel();
                        }),
                "");
      EXPECT_EQ(shown, row.shown);
      EXPECT_EQ(defaultsOn, row.defaultsOn);
      EXPECT_EQ(stayed, !row.message.empty());
      EXPECT_EQ(Messages(), row.message.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{row.message});
      platform::SetCurrentUser(kClerk, false);
      const auto value = UserValue(printer, Client::kAccountValue);
      EXPECT_EQ(value.has_value(), row.stored.has_value());
      if (value && row.stored) {
        EXPECT_EQ(value->size(), Client::kAccountBytes);
        EXPECT_EQ(Text(*value), *row.stored);
      }
    }
  }
}

// A letter typed into the code box empties it; with nine-digit codes the code becomes empty,
// without them the last code of 4 or 7 digits stands. The defaults button puts the printer-wide
// code back and goes off.
TEST_F(ClientSettings, ALetterEmptiesTheCodeBoxAndTheDefaultsButtonPutsThePrinterCodeBack) {
  for (bool nine : {false, true}) {
    SCOPED_TRACE(nine ? "nine-digit codes" : "4 or 7 digits");
    Accounting(testmachine::kMono, nine, "4711");
    platform::SetCurrentUser(kClerk, false);
    ClearUserValues(testmachine::kMono);
    std::u16string afterLetter;
    bool defaultsAfter = true;
    ASSERT_EQ(AsClerk(testmachine::kMono,
                      [&](sheetdriver::Driver& d) {
                        d.Type(Client::kCode, u"1234");
                        d.Type(Client::kCode, u"12a", true);
                        afterLetter = d.Text(Client::kCode);
                        d.Click(Client::kDefaults);
                        defaultsAfter = IsWindowEnabled(d.Control(Client::kDefaults));
                        EXPECT_EQ(d.Text(Client::kCode), u"4711");
                        d.Type(Client::kCode, u"5555");
                        d.Ok();
                      }),
              "");
    EXPECT_EQ(afterLetter, u"");
    EXPECT_FALSE(defaultsAfter);
    platform::SetCurrentUser(kClerk, false);
    const auto value = UserValue(testmachine::kMono, Client::kAccountValue);
    ASSERT_TRUE(value);
    EXPECT_EQ(Text(*value), "5555");
  }
}

// The login: what the boxes show from the printer-wide and the user's own login, and what OK
// stores (both values, the password scrambled; no values when both are the printer-wide ones);
// Cancel stores nothing.
TEST_F(ClientSettings, TheLogin) {
  struct Row {
    const char* what;
    const char* ownName;  // stored for the user before, or null
    const char16_t* name;
    const char16_t* password;
    bool ok;
    std::string shownName;
    std::optional<std::pair<std::string, std::string>> stored;
  } rows[] = {
      {"the printer-wide login", nullptr, nullptr, nullptr, true, "1111", std::nullopt},
      {"a login of the user's own", nullptr, u"4711", u"0815", true, "1111", std::pair{std::string("4711"), std::string("0815")}},
      {"only the password changed", nullptr, nullptr, u"3333", true, "1111", std::pair{std::string("1111"), std::string("3333")}},
      {"an empty stored name shows the defaults", "", nullptr, nullptr, true, "1111", std::nullopt},
      {"back to the printer-wide login", "4711", u"1111", u"2222", true, "4711", std::nullopt},
      {"cancel", "4711", u"5555", u"6", false, "4711", std::pair{std::string("4711"), std::string("0815")}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
      Login(printer, "1111", "2222");
      platform::SetCurrentUser(kClerk, false);
      ClearUserValues(printer);
      if (row.ownName) {
        std::vector<char> name(65, '\0');
        std::strcpy(name.data(), row.ownName);
        SetUserValue(printer, Client::kUserValue, name.data(), static_cast<uint32_t>(name.size()));
        uint8_t field[Client::kPasswordBytes] = {};
        ASSERT_GE(CStoredStringCipher().Encode(field, "0815", Client::kPasswordBytes), 0);
        SetUserValue(printer, Client::kPasswordValue, field, sizeof field);
      }
      std::string shownName;
      ASSERT_EQ(AsClerk(printer,
                        [&](sheetdriver::Driver& d) {
                          shownName = platform::Utf16ToUtf8(d.Text(Client::kName));
                          if (row.name) d.Type(Client::kName, row.name);
                          if (row.password) d.Type(Client::kPassword, row.password);
                          if (row.ok)
                            d.Ok();
                          else
                            d.Cancel();
                          EXPECT_FALSE(d.Open());
                        }),
                "");
      EXPECT_EQ(shownName, row.shownName);
      platform::SetCurrentUser(kClerk, false);
      const auto name = UserValue(printer, Client::kUserValue);
      const auto password = UserValue(printer, Client::kPasswordValue);
      ASSERT_EQ(name.has_value(), row.stored.has_value());
      ASSERT_EQ(password.has_value(), row.stored.has_value());
      if (!row.stored) continue;
      EXPECT_EQ(Text(*name), row.stored->first);
      // A saved password is sealed for the user and bound to the value's name, as the job control
      // opens it; an older scrambled value stays as it was only when nothing was saved.
      if (row.ok) {
        ASSERT_TRUE(sealedsecret::IsSealed(password->data(), password->size()));
        std::vector<uint8_t> plain;
        ASSERT_TRUE(sealedsecret::Open(password->data(), password->size(), sealedsecret::Name(Client::kPasswordValue),
                                       &plain, "test"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data())), row.stored->second);
      } else {
        char text[Client::kPasswordBytes + 1] = {};
        ASSERT_EQ(password->size(), Client::kPasswordBytes);
        EXPECT_GE(CStoredStringCipher().Decode(text, password->data(), Client::kPasswordBytes), 0);
        EXPECT_EQ(std::string(text), row.stored->second);
      }
      const std::string bytes(password->begin(), password->end());
      EXPECT_EQ(bytes.find(row.stored->second), std::string::npos) << "no clear text in the stored value";
    }
  }
}

// The login's characters as they are typed (kind 0 digits only; the previous text comes back)
// and its lengths at OK: a refused OK names the field and keeps the dialog open.
TEST_F(ClientSettings, TheLoginsCharactersAndLengths) {
  Login(testmachine::kMono, "1111", "2222");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  const uint16_t kind = static_cast<uint16_t>(modelrec::Value(pd.GetModelInfo(), M::LoginTextKind));
  ASSERT_EQ(modelrec::Value(pd.GetModelInfo(), M::LoginNameLength), 0u);
  platform::SetCurrentUser(kClerk, false);
  ClearUserValues(testmachine::kMono);
  struct Row {
    const char* what;
    std::u16string name, password;
    std::u16string message;
  } rows[] = {
      {"an empty name", u"\b", u"1", kind == 0 ? u"Enter a user login ID of 1 to 16 digits."
                                               : u"Enter a user login name of 1 to 64 characters."},
      {"a password too long", u"12", std::u16string(kind == 0 ? 17 : 65, u'7'), u"The password is too long."},
  };
  std::u16string typed;
  std::vector<std::u16string> shown;
  bool stayed = false;
  ASSERT_EQ(AsClerk(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Type(Client::kName, u"12a");
                      typed = d.Text(Client::kName);
                      for (const Row& row : rows) {
                        SCOPED_TRACE(row.what);
                        platform::ClearMessageBoxLog();
                        d.Type(Client::kName, row.name);
                        if (row.password.size() > 16 && kind == 0) {
                          // The box takes no more than its limit: the check at OK is then not reached.
                          SetWindowTextW(d.Control(Client::kPassword), row.password.c_str());
                        } else {
                          d.Type(Client::kPassword, row.password);
                        }
                        d.Ok();
                        EXPECT_TRUE(d.Open());
                        EXPECT_EQ(Messages(), std::vector<std::u16string>{row.message});
                      }
                      d.Cancel();
                      stayed = d.Open();
                    }),
            "");
  EXPECT_EQ(typed, kind == 0 ? u"12" : u"12a");
  EXPECT_FALSE(stayed);
  platform::SetCurrentUser(kClerk, false);
  EXPECT_FALSE(UserValue(testmachine::kMono, Client::kUserValue)) << "Cancel after refusals stores nothing";
}

// The policy form: the policy manager's page in the dialog, OK through the page, the page's
// login stored as the client's, and a remembered print-time login asked again unless it is the
// caller's (the name in any letter case, the password exactly).
TEST_F(ClientSettings, ThePolicyForm) {
  struct Row {
    const char* what;
    const char16_t* rememberedName;  // or null: none
    const char16_t* rememberedPassword;
    bool callerKnown;
    bool askedAgain;
  } rows[] = {
      {"no remembered login", nullptr, nullptr, true, false},
      {"the caller's login", u"CLERK", u"pw", true, false},
      {"another user's login", u"someone", u"pw", true, true},
      {"the password in other letter case", u"clerk", u"PW", true, true},
      // A name longer than the 322 bytes GetUserNameA is asked with: the system cannot tell it.
      {"the caller's name unknown", u"clerk", u"pw", false, true},
  };
  // The registry's default user name names the remembered user: it must never stand in for
  // the caller.
  const char* kWinlogon = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
  auto defaultUserName = [&](const char* name) {
    platform::SetCurrentUser(owner, true);
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kWinlogon, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    if (name)
      RegSetValueExA(k, "DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(std::strlen(name) + 1));
    else
      RegDeleteValueA(k, "DefaultUserName");
    RegCloseKey(k);
  };
  defaultUserName("clerk");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetCapabilities(testmachine::kMono, false, false, false);
    PolicyOnly(testmachine::kMono);
    const std::u16string user = row.callerKnown ? std::u16string(kClerk) : std::u16string(330, u'n');
    platform::SetCurrentUser(user, false);
    const std::u16string key = std::u16string(u"SOFTWARE\\Zembria Orlo\\") + testmachine::kMono + u"\\PolicyManager";
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    if (row.rememberedName) {
      HKEY k = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
      RegCloseKey(k);
    }
    Client::Form form = Client::Form::Accounting;
    ASSERT_EQ(Administrator(testmachine::kMono,
                      [&](sheetdriver::Driver& d) {
                        const auto* dialog = dynamic_cast<const CAdminClientDlg*>(CBoundDialog::BoundTo(d.Window()));
                        ASSERT_TRUE(dialog && dialog->Policy());
                        form = dialog->FormShown();
                        if (row.rememberedName) {
                          ASSERT_TRUE(dialog->Policy()->SetVzpmSetting(11, row.rememberedName));
                          ASSERT_TRUE(dialog->Policy()->SetVzpmSetting(12, row.rememberedPassword));
                        }
                        d.Ok();
                        EXPECT_FALSE(d.Open()) << "OK closes through the page";
                      }),
              "");
    EXPECT_EQ(form, Client::Form::Policy);
    platform::SetCurrentUser(user, false);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    const bool loginKept = RegQueryValueExW(k, u"QvVzpmIDLogin", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    const bool clientStored = RegQueryValueExW(k, u"QvVzpmPassClient", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(k);
    EXPECT_EQ(loginKept, row.rememberedName && !row.askedAgain);
    EXPECT_TRUE(clientStored);
  }
  defaultUserName(nullptr);
}

// What the clerk sets in the dialog is what the clerk's printed jobs carry: the account code in
// the job-manager line, and a login with quotes, a backslash and a PJL command word in the login
// lines, escaped, on every job and not only on the first.
TEST_F(ClientSettings, TheClientsCodeAndLoginReachThePrintedJobs) {
  // The login kind 1 (names of any characters of one or two UTF-8 bytes) on the model's file.
  const auto kindWord = [](const std::string& kind) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
    // From the flag words on, so that the bytes stand once in the model file.
    std::string words(model + M::FlagsA.offset, M::LoginTextKind.offset + 2 - M::FlagsA.offset);
    const std::string was = words;
    if (!kind.empty()) words.replace(words.size() - 2, 2, kind);
    return std::pair{was, words};
  };
  const std::string originalKind = kindWord("").first.substr(M::LoginTextKind.offset - M::FlagsA.offset);
  auto print = [&] {
    platform::SetCurrentUser(kClerk, false);
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    options.documentEvents = true;  // the document's start leaves the client marks
    const printhost::PrintResult printed =
        printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
    EXPECT_EQ(printed.pages, 1u);
    // The envelope before the stream, its login lines' values with their quotation marks and
    // backslashes escaped (the stream reader's own envelope check takes no escapes).
    const std::string bytes = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
    const size_t header = bytes.find(") HP-PCL XL;");
    EXPECT_NE(header, std::string::npos);
    const std::string before = bytes.substr(0, header);
    EXPECT_EQ(pdltest::CheckPjlLines(before, pdltest::PjlCheckOptions{.backslashEscapes = true}), "") << before;
    return before;
  };

  SCOPED_TRACE("the account code");
  Accounting(testmachine::kMono, false, "4711");
  {
    // The job-manager line of the Z family.
    platform::SetCurrentUser(owner, true);
    std::string words = adminsheet::CapabilityWords(testmachine::kMono);
    uint32_t flagsC = 0;
    std::memcpy(&flagsC, words.data() + (M::FlagsC.offset - M::FlagsA.offset), 4);
    flagsC |= MB::AccountCodeVariable.mask;
    std::memcpy(words.data() + (M::FlagsC.offset - M::FlagsA.offset), &flagsC, 4);
    adminsheet::SetWords(machine, testmachine::kMono, words);
  }
  platform::SetCurrentUser(kClerk, false);
  ClearUserValues(testmachine::kMono);
  ASSERT_EQ(AsClerk(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Type(Client::kCode, u"1234567");
                      d.Ok();
                    }),
            "");
  const std::string accounted = print();
  EXPECT_NE(accounted.find("@PJL SET ZJOBMANAGERCODE=\"1234567\"\r\n"), std::string::npos) << accounted;

  SCOPED_TRACE("the login");
  Login(testmachine::kMono, "admin", "secret");
  platform::SetCurrentUser(owner, true);
  {
    const auto [was, now] = kindWord(std::string("\x01\x00", 2));
    if (now != was) ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, was, now), "");
  }
  struct KindBack {
    std::function<void()> put;
    ~KindBack() { put(); }
  } kindBack{[&] {
    platform::SetCurrentUser(owner, true);
    const auto [was, now] = kindWord(originalKind);
    if (now != was) EXPECT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, was, now), "");
  }};
  platform::SetCurrentUser(kClerk, false);
  ClearUserValues(testmachine::kMono);
  ASSERT_EQ(AsClerk(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Type(Client::kName, u"Ann \"Q\" \\X @PJL ENTER");
                      d.Type(Client::kPassword, u"p\"w\\");
                      d.Ok();
                    }),
            "");
  for (const char* job : {"the first job", "the next job"}) {
    SCOPED_TRACE(job);
    const std::string logged = print();
    EXPECT_NE(logged.find("@PJL SET ZLOGINID=\"Ann \\\"Q\\\" \\\\X @PJL ENTER\"\r\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("@PJL SET ZLOGINPWD=\"p\\\"w\\\\\"\r\n"), std::string::npos) << logged;
  }
}

TEST_F(ClientSettings, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    int form;  // 0 accounting, 1 login, 2 the policy form, 3 and 4 accounting and login with the policy page
    const char* reference;
  } rows[] = {
      {testmachine::kMono, kEnglishUs, 0, "client_accounting_mono.png"},
      {testmachine::kColour, kEnglishUs, 1, "client_login_colour.png"},
      {testmachine::kColour, kHebrew, 0, "client_accounting_colour_hebrew.png"},
      {testmachine::kMono, kHebrew, 1, "client_login_mono_hebrew.png"},
      {testmachine::kMono, kEnglishUs, 2, "client_policy_mono.png"},
      {testmachine::kColour, kHebrew, 2, "client_policy_colour_hebrew.png"},
      // The accounting and login forms with the policy manager's page (templates 11210-11213).
      {testmachine::kMono, kEnglishUs, 3, "client_accounting_policy_mono.png"},
      {testmachine::kColour, kHebrew, 3, "client_accounting_policy_colour_hebrew.png"},
      {testmachine::kColour, kEnglishUs, 4, "client_login_policy_colour.png"},
      {testmachine::kMono, kHebrew, 4, "client_login_policy_mono_hebrew.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    if (row.form == 1 || row.form == 4) {
      Login(row.printer, "1111", "2222");
    } else if (row.form == 0 || row.form == 3) {
      Accounting(row.printer, false, "4711");
    } else {
      SetCapabilities(row.printer, false, false, false);
      PolicyOnly(row.printer);
    }
    if (row.form >= 3) WithPolicy(row.printer);
    platform::SetCurrentUser(kClerk, false);
    ClearUserValues(row.printer);
    platform::SetUserLangId(row.language);
    std::string difference;
    EXPECT_EQ(AsClerk(row.printer,
                      [&](sheetdriver::Driver& d) {
                        difference = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR "/") + row.reference);
                        d.Cancel();
                      }),
              "");
    EXPECT_EQ(difference, "");
    platform::SetUserLangId(kEnglishUs);
  }
}

// Opening the client settings dialog from the Device tab reads each stored value once, in
// each of its forms: the accounting form (also with the policy page), the login form and the
// policy form.
TEST_F(ClientSettings, OpeningReadsNoValueTwice) {
  for (int form : {0, 1, 2, 3}) {
    SCOPED_TRACE(form);
    if (form == 1) {
      Login(testmachine::kMono, "1111", "2222");
    } else if (form == 0 || form == 3) {
      Accounting(testmachine::kMono, false, "4711");
    } else {
      SetCapabilities(testmachine::kMono, false, false, false);
      PolicyOnly(testmachine::kMono);
    }
    if (form == 3) WithPolicy(testmachine::kMono);
    // The clerk's own values, so that the dialog has them to read.
    platform::SetCurrentUser(kClerk, false);
    ClearUserValues(testmachine::kMono);
    char code[Client::kAccountBytes] = "1234";
    SetUserValue(testmachine::kMono, Client::kAccountValue, code, sizeof code);
    std::vector<char> name(65, '\0');
    std::strcpy(name.data(), "1111");
    SetUserValue(testmachine::kMono, Client::kUserValue, name.data(), static_cast<uint32_t>(name.size()));
    uint8_t field[Client::kPasswordBytes] = {};
    ASSERT_GE(CStoredStringCipher().Encode(field, "0815", Client::kPasswordBytes), 0);
    SetUserValue(testmachine::kMono, Client::kPasswordValue, field, sizeof field);
    std::vector<platform::StoreRead> reads;
    bool opened = false;
    const sheetdriver::SheetOutcome r =
        devicesheet::OnDevicePage(devicesheet::Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
          d.OnNextDialog([&](sheetdriver::Driver& client) {
            opened = true;
            reads = platform::StopStoreReadLog();
            client.Cancel();
          });
          platform::StartStoreReadLog();
          d.Click(devicesheet::D::kAdministrator);
          d.Cancel();
        });
    ASSERT_EQ(r.why, "");
    ASSERT_TRUE(opened);
    if (form != 2) {
      EXPECT_FALSE(reads.empty()) << "the form reads the clerk's own values";
    }
    for (const platform::StoreRead& read : reads) EXPECT_EQ(read.count, 1u) << platform::Utf16ToUtf8(read.name);
  }
}

}  // namespace clientsettingstest
