// The user login of the driver settings API as an outside program calls it: the login modes and
// the specific login on a short-kind and a long-kind login model, the texts refused, the
// administrator lock, the codes that apply now, the specific user ID, password and account code
// on their own, the job-accounting and user-login lists, and the login passwords neither
// readable through a getter nor stored in clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SettingsApiCaller.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "testmachine.h"

namespace logintest {
namespace {

using apicaller::Api;
using apicaller::ExpectNoFileHolds;
using apicaller::Holds;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;

constexpr uint32_t kMarker = 0xA5A5A5A5;  // the last error stays what the marking call left

class SettingsApiLogin : public ::testing::Test {
 public:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(api.Load());
  }
  // The last error set to one no login operation records (the refused job storage).
  void MarkError(HANDLE h) {
    Words bad{11};
    api.set(h, id::kJobStorage, bad.data());
  }
  uint32_t Mode(HANDLE h) {
    uint32_t mode = kMarker;
    return api.get(h, id::kUserLogin, &mode) ? mode : kMarker;
  }
  testmachine::Machine machine;
  Api api;
};

// A login record: the mode, then the user ID, its terminator, one byte not read, the password
// and its terminator.
std::vector<uint8_t> Login(uint32_t mode, const std::string& userId = "", const std::string& password = "") {
  std::vector<uint8_t> r(1024, 0);
  std::memcpy(r.data(), &mode, 4);
  std::memcpy(r.data() + settingsapi::kLoginTextsAt, userId.data(), userId.size());
  r[settingsapi::kLoginTextsAt + userId.size() + 1] = 'X';  // the byte that is not read
  std::memcpy(r.data() + settingsapi::kLoginTextsAt + userId.size() + 2, password.data(), password.size());
  return r;
}

struct Step {
  const char* what;
  std::vector<uint8_t> record;
  uint32_t result;
  uint32_t error;  // kMarker: the last error stays
  uint32_t mode;   // read back through 3100 after the call
};
void RunSteps(SettingsApiLogin& t, Api& api, HANDLE h, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    t.MarkError(h);
    std::vector<uint8_t> record = s.record;
    EXPECT_EQ(api.set(h, id::kUserLogin, record.data()), s.result);
    EXPECT_EQ(api.lastError(h), s.error == kMarker ? err::kEnumeration : s.error);
    uint32_t mode = kMarker;
    EXPECT_EQ(api.get(h, id::kUserLoginAlso, &mode), 1u);
    EXPECT_EQ(mode, s.mode);
  }
}

// The setup data as the driver reads it (sealed passwords opened).
template <class F>
void ReadSetup(const char16_t* printer, F read) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  read(s);
}
template <size_t N>
std::string Text(const SetupData* s, TypedField<char[N]> field) {
  const char* p = reinterpret_cast<const char*>(s) + field.offset;
  return std::string(p, strnlen(p, N));
}


const std::string k17(17, '7'), k16(16, '6');

// The short login kind (digit texts of at most 16 characters) without a user-ID length: the
// modes, the list modes falling back without a list, and what is refused without a change.
TEST_F(SettingsApiLogin, ShortLoginModesAndRefusals) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 0, 0);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  RunSteps(*this, api, h,
           {
               {"the specific login", Login(1, "1234", "0042"), 1, kMarker, 1},
               {"a prompt", Login(2), 1, kMarker, 2},
               {"a letter in the id (the page's digit rule)", Login(1, "12a4", "0042"), 0, err::kArgument, 2},
               {"a 17-character password changes nothing", Login(1, "1234", k17), 0, err::kArgument, 2},
               {"a 17-character id", Login(1, k17, ""), 0, err::kArgument, 2},
               {"an empty id", Login(1, "", "1"), 0, err::kArgument, 2},
               {"the prompt with a list, without a list", Login(3), 1, kMarker, 2},
               {"the list lookup, without a list", Login(4), 1, kMarker, 1},
               {"16 characters each", Login(1, k16, "90817263"), 1, kMarker, 1},
               {"a prompt again", Login(2), 1, kMarker, 2},
               {"off", Login(0), 1, kMarker, 0},
               {"mode 5", Login(5), 0, err::kArgument, 0},
           });
  // Off clears only the on flag; the specific login stays, its password stored sealed.
  ASSERT_EQ(api.save(h), 1u);
  // As stored (before the driver's first read, which would replace a clear text).
  const std::vector<uint8_t> stored = apicaller::StoredValue(printer, u"Setup");
  ASSERT_FALSE(stored.empty());
  EXPECT_FALSE(Holds(std::string(stored.begin(), stored.end()), "90817263"));
  ReadSetup(printer, [&](const SetupData* s) {
    EXPECT_EQ(ReadField(s, SetupField::LoginOn), 0);
    EXPECT_EQ(ReadField(s, SetupField::LoginAsk), 1);
    EXPECT_EQ(Text(s, SetupField::LoginNameShort), k16);
    EXPECT_EQ(Text(s, SetupField::LoginPasswordShort), "90817263");
  });
  // With a user-ID list the list modes hold.
  {
    HANDLE raw = nullptr;
    std::u16string name = printer, value = u"JwManageUserIDListCount";
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &raw, &all));
    DWORD count = 1;
    ASSERT_EQ(SetPrinterDataW(raw, reinterpret_cast<LPWSTR>(value.data()), REG_DWORD, reinterpret_cast<LPBYTE>(&count),
                              sizeof count),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(raw);
  }
  RunSteps(*this, api, h,
           {
               {"the prompt with a list", Login(3), 1, kMarker, 3},
               {"the list lookup", Login(4), 1, kMarker, 4},
           });
  // The codes that apply now need the host's printer data, which these objects lack.
  for (const int32_t code : {id::kJobAccountingCode, id::kUserLoginCode}) {
    SCOPED_TRACE(code);
    std::vector<char> text(800, 'x');
    EXPECT_EQ(api.get(h, code, text.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kState);
    EXPECT_EQ(api.set(h, code, text.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kDirection);
  }
  api.close(h);
  // A model without user login.
  h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  if (!(apicaller::ModelWord(api, h, modelrec::Model::FlagsE.offset) & modelrec::ModelBit::UserLoginSupported.mask)) {
    std::vector<uint8_t> on = Login(2);
    EXPECT_EQ(api.set(h, id::kUserLogin, on.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kNotSupported);
  }
  api.close(h);
}

// The long login kind with a user-ID length of 20: the "@" rule of the shared user-ID check, the
// length limits, and the fields the login goes into.
TEST_F(SettingsApiLogin, LongLoginWithAUserIdLength) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 1, 20);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  const std::string twenty(20, 'u'), long64(64, 'p');
  RunSteps(*this, api, h,
           {
               {"an @ between other characters", Login(1, "a@b", "pw"), 1, kMarker, 1},
               {"off", Login(0), 1, kMarker, 0},
               {"an @ first", Login(1, "@ab", "pw"), 0, err::kArgument, 0},
               {"an @ last", Login(1, "ab@", "pw"), 0, err::kArgument, 0},
               {"two @", Login(1, "a@b@c", "pw"), 0, err::kArgument, 0},
               {"a . before the @", Login(1, "a.@b", "pw"), 0, err::kArgument, 0},
               {"21 characters", Login(1, twenty + "u", "pw"), 0, err::kArgument, 0},
               {"a 65-character password", Login(1, "alice", long64 + "p"), 0, err::kArgument, 0},
               {"20 characters and a 64-character password", Login(1, twenty, long64), 1, kMarker, 1},
           });
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  ReadSetup(printer, [&](const SetupData* s) {
    EXPECT_EQ(ReadField(s, SetupField::LoginOn), 1);
    EXPECT_EQ(Text(s, SetupField::LoginNameLongest), twenty);
    EXPECT_EQ(Text(s, SetupField::LoginPasswordLong), long64);
  });
}

// The login is behind the administrator lock; once set and saved, its password is in no
// getter's answer and in nothing the machine stores, while the driver still reads it.
TEST_F(SettingsApiLogin, LoginIsLockedAndItsPasswordNeverReadable) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 1, 0);
  const std::string secret = "S3cretLogin9";
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  Words change;
  std::strncpy(reinterpret_cast<char*>(change.data()) + settingsapi::kPasswordBytes, "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kAdminPassword, change.data()), 1u);
  std::vector<uint8_t> login = Login(1, "alice", secret);
  EXPECT_EQ(api.set(h, id::kUserLogin, login.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  Words wrong, right;
  std::strncpy(reinterpret_cast<char*>(wrong.data()), "adm1n!", settingsapi::kPasswordBytes);
  std::strncpy(reinterpret_cast<char*>(right.data()), "Adm1n!", settingsapi::kPasswordBytes);
  EXPECT_EQ(api.set(h, id::kTempUnlockAdmin, wrong.data()), 0u);
  EXPECT_EQ(api.set(h, id::kUserLoginAlso, login.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  ASSERT_EQ(api.set(h, id::kTempUnlockAdmin, right.data()), 1u);
  ASSERT_EQ(api.set(h, id::kUserLoginAlso, login.data()), 1u) << api.lastError(h);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);

  h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  for (int32_t dataId = 0; dataId <= 3200; ++dataId) {
    std::string record(16384, '\0');
    api.get(h, dataId, record.data());
    EXPECT_FALSE(Holds(record, secret)) << "data id " << dataId;
  }
  api.close(h);
  ExpectNoFileHolds(machine, {secret});
  ReadSetup(printer, [&](const SetupData* s) {
    EXPECT_EQ(Text(s, SetupField::LoginNameLong), "alice");
    EXPECT_EQ(Text(s, SetupField::LoginPasswordLong), secret);
  });
}

// The specific user ID, password and account code on their own (3128-3130): the user-ID and
// password rules with their own codes, the account code rule, job accounting switched to the
// specific code, the password never readable, all behind the administrator lock.
TEST_F(SettingsApiLogin, SpecificUserPasswordAndAccountCode) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 1, 20);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  const std::string secret = "Pw3129Secret";
  struct Row {
    const char* what;
    int32_t id;
    std::string text;
    uint32_t result, error;
  } rows[] = {
      {"a user ID", id::kUserLoginSpecificUsername, "a@b", 1, kMarker},
      {"an @ first", id::kUserLoginSpecificUsername, "@ab", 0, err::kBadUserId},
      {"21 characters", id::kUserLoginSpecificUsername, std::string(21, 'u'), 0, err::kBadUserId},
      {"a password", id::kUserLoginSpecificPassword, secret, 1, kMarker},
      {"a 65-character password", id::kUserLoginSpecificPassword, std::string(65, 'p'), 0, err::kBadLoginPassword},
      {"nine digits", id::kJobAccountingSpecificAccountId, "123456789", 0, err::kBadAccountEntry},
      {"a letter", id::kJobAccountingSpecificAccountId, "12a", 0, err::kBadAccountEntry},
      {"no code", id::kJobAccountingSpecificAccountId, "", 1, kMarker},
      {"a code", id::kJobAccountingSpecificAccountId, "42", 1, kMarker},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MarkError(h);
    std::vector<char> text(800, 0);
    std::memcpy(text.data(), r.text.data(), r.text.size());
    EXPECT_EQ(api.set(h, r.id, text.data()), r.result);
    EXPECT_EQ(api.lastError(h), r.error == kMarker ? err::kEnumeration : r.error);
  }
  std::vector<char> out(800, 'x');
  ASSERT_EQ(api.get(h, id::kUserLoginSpecificUsername, out.data()), 1u);
  EXPECT_EQ(std::string(out.data()), "a@b");
  ASSERT_EQ(api.get(h, id::kJobAccountingSpecificAccountId, out.data()), 1u);
  EXPECT_EQ(std::string(out.data()), "42");
  uint32_t mode = kMarker;
  ASSERT_EQ(api.get(h, id::kJobAccounting, &mode), 1u);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(api.get(h, id::kUserLoginSpecificPassword, out.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kDirection);
  // Behind the administrator lock.
  Words change;
  std::strncpy(reinterpret_cast<char*>(change.data()) + settingsapi::kPasswordBytes, "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kAdminPassword, change.data()), 1u);
  for (const int32_t dataId : {id::kUserLoginSpecificUsername, id::kUserLoginSpecificPassword,
                               id::kJobAccountingSpecificAccountId}) {
    SCOPED_TRACE(dataId);
    std::vector<char> text(800, 0);
    text[0] = '7';
    EXPECT_EQ(api.set(h, dataId, text.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  }
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  const std::vector<uint8_t> stored = apicaller::StoredValue(printer, u"Setup");
  ASSERT_FALSE(stored.empty());
  EXPECT_FALSE(Holds(std::string(stored.begin(), stored.end()), secret));
  ReadSetup(printer, [&](const SetupData* s) {
    EXPECT_EQ(Text(s, SetupField::LoginNameLongest), "a@b");
    EXPECT_EQ(Text(s, SetupField::LoginPasswordLong), secret);
    EXPECT_EQ(Text(s, SetupField::AccountCode), "42");
  });
}

// A job-accounting list record: the count (or capacity) and the entries, each its code and
// description; an item record: the position, 4 bytes not used, one entry.
using Account = std::pair<std::string, std::string>;
std::vector<uint8_t> AccountList(uint32_t count, const std::vector<Account>& entries, size_t room = 0) {
  std::vector<uint8_t> r(4 + sizeof(settingsapi::AccountListEntry) * std::max(entries.size(), room), 0);
  std::memcpy(r.data(), &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = r.data() + 4 + i * sizeof(settingsapi::AccountListEntry);
    std::memcpy(e + offsetof(settingsapi::AccountListEntry, code), entries[i].first.data(), entries[i].first.size());
    std::memcpy(e + offsetof(settingsapi::AccountListEntry, description), entries[i].second.data(),
                entries[i].second.size());
  }
  return r;
}
std::vector<uint8_t> AccountItem(uint32_t position, const Account& entry) {
  std::vector<uint8_t> r(sizeof(settingsapi::AccountItemRecord), 0);
  std::memcpy(r.data(), &position, 4);
  std::memcpy(r.data() + offsetof(settingsapi::AccountItemRecord, entry), entry.first.data(), entry.first.size());
  std::memcpy(r.data() + offsetof(settingsapi::AccountItemRecord, entry) + offsetof(settingsapi::AccountListEntry, description),
              entry.second.data(), entry.second.size());
  return r;
}
// The list as "code:description ..." through 3115.
std::string ReadAccounts(Api& api, HANDLE h) {
  std::vector<uint8_t> r = AccountList(20, {}, 20);
  if (api.get(h, id::kJobAccountingList, r.data()) != 1) return "(refused)";
  uint32_t count;
  std::memcpy(&count, r.data(), 4);
  std::string out;
  for (uint32_t i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(r.data() + 4 + i * sizeof(settingsapi::AccountListEntry));
    out += std::string(out.empty() ? "" : " ") + e + ":" + (e + offsetof(settingsapi::AccountListEntry, description));
  }
  return out;
}

// The job-accounting list through the driver's list store: replaced, extended by position,
// updated by code, read whole or by code or position, shortened; duplicates and invalid
// entries refused; behind the administrator lock.
TEST_F(SettingsApiLogin, TheJobAccountingList) {
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  struct Row {
    const char* what;
    bool set;
    int32_t id;
    std::vector<uint8_t> record;
    uint32_t result, error;
    std::string list;  // read back after the call (empty: not read)
  };
  const Row rows[] = {
      {"no list to read", false, id::kJobAccountingList, AccountList(5, {}, 5), 1, err::kNoAccountList, ""},
      {"no entry to read", false, id::kJobAccountingItemAdd, AccountItem(0, {"1", ""}), 1, err::kNoAccountList, ""},
      {"no entry to delete", true, id::kJobAccountingItemDel, AccountItem(0, {"1", ""}), 0, err::kNoAccountList, ""},
      {"a list", true, id::kJobAccountingList, AccountList(3, {{"1", "One"}, {"22", "Two"}, {"333", "Three"}}), 1,
       kMarker, "1:One 22:Two 333:Three"},
      {"two entries of one code", true, id::kJobAccountingList, AccountList(2, {{"7", "a"}, {"7", "b"}}), 0,
       err::kDuplicate, "1:One 22:Two 333:Three"},
      {"a code with a letter", true, id::kJobAccountingList, AccountList(1, {{"7a", "a"}}), 0, err::kBadAccountEntry,
       "1:One 22:Two 333:Three"},
      {"a known code keeps its place", true, id::kJobAccountingItemAdd, AccountItem(2, {"22", "Deux"}), 1, kMarker,
       "1:One 22:Deux 333:Three"},
      {"a new code at position 1", true, id::kJobAccountingItemAdd, AccountItem(1, {"44", "Four"}), 1, kMarker,
       "1:One 44:Four 22:Deux 333:Three"},
      {"position 0 appends", true, id::kJobAccountingItemAdd, AccountItem(0, {"55", "Five"}), 1, kMarker,
       "1:One 44:Four 22:Deux 333:Three 55:Five"},
      {"a position past the end appends", true, id::kJobAccountingItemAdd, AccountItem(9, {"66", ""}), 1, kMarker,
       "1:One 44:Four 22:Deux 333:Three 55:Five 66:"},
      {"a 33-character description", true, id::kJobAccountingItemAdd, AccountItem(0, {"77", std::string(33, 'd')}),
       0, err::kBadAccountEntry, ""},
      {"too little room", false, id::kJobAccountingList, AccountList(0, {}, 1), 0, err::kArgument, ""},
      {"an unknown code", false, id::kJobAccountingItemAdd, AccountItem(0, {"999", ""}), 0, err::kNoAccountEntry, ""},
      {"deleted by code", true, id::kJobAccountingItemDel, AccountItem(3, {"44", ""}), 1, kMarker,
       "1:One 22:Deux 333:Three 55:Five 66:"},
      {"deleted by position", true, id::kJobAccountingItemDel, AccountItem(0, {"", ""}), 1, kMarker,
       "22:Deux 333:Three 55:Five 66:"},
      {"a position past the end", true, id::kJobAccountingItemDel, AccountItem(4, {"", ""}), 0, err::kNoAccountEntry,
       ""},
      {"the delete id cannot be read", false, id::kJobAccountingItemDel, AccountItem(0, {"22", ""}), 0,
       err::kDirection, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MarkError(h);
    std::vector<uint8_t> record = r.record;
    EXPECT_EQ((r.set ? api.set : api.get)(h, r.id, record.data()), r.result);
    EXPECT_EQ(api.lastError(h), r.error == kMarker ? err::kEnumeration : r.error);
    if (!r.list.empty()) {
      EXPECT_EQ(ReadAccounts(api, h), r.list);
    }
  }
  std::vector<uint8_t> room = AccountList(0, {}, 1);
  api.get(h, id::kJobAccountingList, room.data());
  EXPECT_EQ(room[0], 4u);  // the count needed
  std::vector<uint8_t> byCode = AccountItem(0, {"333", ""}), byPosition = AccountItem(1, {"", ""});
  ASSERT_EQ(api.get(h, id::kJobAccountingItemAdd, byCode.data()), 1u);
  ASSERT_EQ(api.get(h, id::kJobAccountingItemAdd, byPosition.data()), 1u);
  const size_t description = offsetof(settingsapi::AccountItemRecord, entry) + offsetof(settingsapi::AccountListEntry, description);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byCode.data()) + description), "Three");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byPosition.data()) + description), "Three");
  EXPECT_EQ(apicaller::StoredValue(testmachine::kColour, u"JwManageListCount"), (std::vector<uint8_t>{4, 0, 0, 0}));
  // Behind the administrator lock.
  Words change;
  std::strncpy(reinterpret_cast<char*>(change.data()) + settingsapi::kPasswordBytes, "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kAdminPassword, change.data()), 1u);
  std::vector<uint8_t> list = AccountList(1, {{"8", "Eight"}});
  EXPECT_EQ(api.set(h, id::kJobAccountingList, list.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  EXPECT_EQ(ReadAccounts(api, h), "22:Deux 333:Three 55:Five 66:");
  api.close(h);
}

struct User {
  std::string id, password, name;
};
std::vector<uint8_t> UserList(uint32_t count, const std::vector<User>& users, size_t room = 0) {
  std::vector<uint8_t> r(4 + sizeof(settingsapi::UserListEntry) * std::max(users.size(), room), 0);
  std::memcpy(r.data(), &count, 4);
  for (size_t i = 0; i < users.size(); ++i) {
    uint8_t* e = r.data() + 4 + i * sizeof(settingsapi::UserListEntry);
    std::memcpy(e + offsetof(settingsapi::UserListEntry, userId), users[i].id.data(), users[i].id.size());
    std::memcpy(e + offsetof(settingsapi::UserListEntry, password), users[i].password.data(), users[i].password.size());
    std::memcpy(e + offsetof(settingsapi::UserListEntry, userName), users[i].name.data(), users[i].name.size());
  }
  return r;
}
std::vector<uint8_t> UserItem(uint32_t position, const User& user) {
  std::vector<uint8_t> list = UserList(0, {user});
  std::vector<uint8_t> r(sizeof(settingsapi::UserItemRecord), 0);
  std::memcpy(r.data(), &position, 4);
  std::memcpy(r.data() + offsetof(settingsapi::UserItemRecord, entry), list.data() + 4, sizeof(settingsapi::UserListEntry));
  return r;
}
// The list as "id:name ..." through 3116; every password field read must be empty.
std::string ReadUsers(Api& api, HANDLE h) {
  std::vector<uint8_t> r = UserList(10, {}, 10);
  if (api.get(h, id::kUserLoginList, r.data()) != 1) return "(refused)";
  uint32_t count;
  std::memcpy(&count, r.data(), 4);
  std::string out;
  for (uint32_t i = 0; i < count && i < 10; ++i) {
    const auto* e = reinterpret_cast<const char*>(r.data() + 4 + i * sizeof(settingsapi::UserListEntry));
    if (e[offsetof(settingsapi::UserListEntry, password)] != 0) return "(a password was read)";
    out += std::string(out.empty() ? "" : " ") + e + ":" + (e + offsetof(settingsapi::UserListEntry, userName));
  }
  return out;
}

// The user-login list through the driver's list store: replaced, extended by position, updated
// by user ID, read by user ID or position, shortened; the rules' codes; passwords sealed and
// never read back; behind the administrator lock.
TEST_F(SettingsApiLogin, TheUserLoginList) {
  const char16_t* printer = testmachine::kColour;
  apicaller::OfferUserLogin(api, machine, printer, 1, 20);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  const std::string secret = "UserPw77Secret";
  struct Row {
    const char* what;
    bool set;
    int32_t id;
    std::vector<uint8_t> record;
    uint32_t result, error;
    std::string list;  // read back after the call (empty: not read)
  };
  const Row rows[] = {
      {"no entry to delete", true, id::kUserLoginItemDel, UserItem(0, {"a@b", "", ""}), 0, err::kNoUserList, ""},
      {"a list", true, id::kUserLoginList, UserList(2, {{"ann@x", secret, "Ann"}, {"bob@x", "pw", "Bob"}}), 1, kMarker,
       "ann@x:Ann bob@x:Bob"},
      {"two entries of one user ID", true, id::kUserLoginList, UserList(2, {{"c@x", "", "C"}, {"c@x", "", "D"}}), 0,
       err::kDuplicate, "ann@x:Ann bob@x:Bob"},
      {"a user ID the check refuses", true, id::kUserLoginItemAdd, UserItem(0, {"@x", "", "X"}), 0, err::kBadUserId,
       ""},
      {"a 65-character password", true, id::kUserLoginItemAdd, UserItem(0, {"d@x", std::string(65, 'p'), "D"}), 0,
       err::kBadLoginPassword, ""},
      {"a 129-character user name", true, id::kUserLoginItemAdd, UserItem(0, {"d@x", "", std::string(129, 'n')}), 0,
       err::kBadUserName, ""},
      {"a new user at position 1", true, id::kUserLoginItemAdd, UserItem(1, {"cid@x", "pc", "Cid"}), 1, kMarker,
       "ann@x:Ann cid@x:Cid bob@x:Bob"},
      {"a known user keeps its place", true, id::kUserLoginItemAdd, UserItem(0, {"bob@x", "pw2", "Robert"}), 1,
       kMarker, "ann@x:Ann cid@x:Cid bob@x:Robert"},
      {"an unknown user ID", false, id::kUserLoginItemAdd, UserItem(0, {"zed@x", "", ""}), 0, err::kNoUser, ""},
      {"deleted by user ID", true, id::kUserLoginItemDel, UserItem(0, {"cid@x", "", ""}), 1, kMarker,
       "ann@x:Ann bob@x:Robert"},
      {"a position past the end", true, id::kUserLoginItemDel, UserItem(2, {"", "", ""}), 0, err::kNoUser, ""},
      {"the delete id cannot be read", false, id::kUserLoginItemDel, UserItem(0, {"", "", ""}), 0, err::kDirection,
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MarkError(h);
    std::vector<uint8_t> record = r.record;
    EXPECT_EQ((r.set ? api.set : api.get)(h, r.id, record.data()), r.result);
    EXPECT_EQ(api.lastError(h), r.error == kMarker ? err::kEnumeration : r.error);
    if (!r.list.empty()) {
      EXPECT_EQ(ReadUsers(api, h), r.list);
    }
  }
  std::vector<uint8_t> byPosition = UserItem(0, {"", "", ""});
  ASSERT_EQ(api.get(h, id::kUserLoginItemAdd, byPosition.data()), 1u);
  const auto* entry = reinterpret_cast<const char*>(byPosition.data() + offsetof(settingsapi::UserItemRecord, entry));
  EXPECT_EQ(std::string(entry), "ann@x");
  EXPECT_EQ(entry[offsetof(settingsapi::UserListEntry, password)], 0);
  std::vector<uint8_t> none = UserList(0, {});
  ASSERT_EQ(api.get(h, id::kUserLoginList, none.data()), 1u);
  EXPECT_EQ(none[0], 2u);  // the count, no entry copied
  // With the list stored, the list modes of the login hold.
  std::vector<uint8_t> lookup = Login(4);
  ASSERT_EQ(api.set(h, id::kUserLogin, lookup.data()), 1u);
  EXPECT_EQ(Mode(h), 4u);
  // Behind the administrator lock.
  Words change;
  std::strncpy(reinterpret_cast<char*>(change.data()) + settingsapi::kPasswordBytes, "Adm1n!", settingsapi::kPasswordBytes);
  ASSERT_EQ(api.set(h, id::kAdminPassword, change.data()), 1u);
  std::vector<uint8_t> replace = UserList(0, {});
  EXPECT_EQ(api.set(h, id::kUserLoginList, replace.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  EXPECT_EQ(ReadUsers(api, h), "ann@x:Ann bob@x:Robert");
  api.close(h);
  ExpectNoFileHolds(machine, {secret});
}

}  // namespace
}  // namespace logintest
