// Data ids 3100 and 3111 (the same operations): how the user login is obtained (off, a specific
// login, asked for at print time, asked for with the user-ID list, taken from the list for the
// Windows user), and the specific login, in the setup data's fields the administrator dialog's
// user-login page writes (adminlogin::StoreLogin) and the job header's login lines read. The
// texts pass the user-ID check the print-time prompts share and the page's character rule;
// guarded by the administrator lock, on login models only (code 11 otherwise).
//
// The specific login's password is written at once through the printer data, which keeps it
// sealed beside the setup data (the stored field holds only the marker); this object takes that
// stored form, so its own save keeps the sealed password and never writes it in clear.
//
// Data ids 3101 and 3110: the job-accounting code or the login that applies now, which may need
// the driver's print-time prompt over the host's printer data: only the plug-in services'
// control objects have one (the exports' answer code 5). They cannot be set (code 3). The login
// is answered without its password.
//
// Data ids 3128-3130: the specific user ID, password and account code on their own, in the same
// fields, behind the administrator lock. No getter hands out a login password.
//
// User login on turns job accounting and the policy manager off, and the account code of 3130
// (job accounting on) turns user login and the policy manager off, as the administrator dialog
// stores them (OperationSupport.h).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "admin/AdminPages.h"
#include "admin/AdminSave.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModelRecordLayout.h"

#include "settingsapi/LoginRules.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace loginops {

namespace MB = modelrec::ModelBit;
namespace LR = loginrules;

struct LoginMode {
  bool on, list, prompt;
};
constexpr LoginMode kModes[] = {
    {false, false, false},  // 0 off (only the on flag is cleared)
    {true, false, false},   // 1 the specific login
    {true, false, true},    // 2 asked for at print time
    {true, true, true},     // 3 asked for, with the user-ID list
    {true, true, false},    // 4 taken from the user-ID list for the Windows user
};

// Whether the printer keeps a user-ID list ("JwManageUserIDListCount" stored and not zero).
bool HasUserList(CDriverControl& c) {
  const std::vector<uint8_t> count = c.PrinterValue(CUserLoginPage::kStoredCountValue, sizeof(uint32_t));
  return std::any_of(count.begin(), count.end(), [](uint8_t b) { return b != 0; });
}

// A text of the caller's record: at most `most` characters and a terminator; false when no
// terminator comes within most + 1 bytes.
bool TextAt(const char* p, size_t most, std::string* out) {
  const size_t n = strnlen(p, most + 1);
  if (n > most) return false;
  out->assign(p, n);
  return true;
}

void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

// ANSI text to UTF-8 through UTF-16, as the user-login page checks what was typed.
std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return {};
  std::vector<WCHAR> wide(ansi.size() + 1, 0);
  if (MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), static_cast<int>(wide.size())) <= 0) return {};
  std::vector<char> utf8(wide.size() * 4 + 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  std::string out = utf8.data();
  std::fill(utf8.begin(), utf8.end(), '\0');
  std::fill(wide.begin(), wide.end(), WCHAR{0});
  return out;
}
// The user-login page's character rule (digits only in the short kind without a user-ID
// length), which the page applies again when it shows the stored login.
bool PageTakes(const std::string& ansi, uint16_t kind, uint16_t idLength) {
  std::string utf8 = AnsiToUtf8(ansi);
  const bool fits = (ansi.empty() || !utf8.empty()) && CUserLoginPage::CheckLoginText(utf8, kind, idLength);
  Wipe(utf8);
  return fits;
}

// The most characters the field the login id goes into holds.
template <class T>
constexpr size_t CharsOf(TypedField<T> field) {
  return field.end() - field.offset - 1;
}
size_t IdFieldChars(uint16_t kind, uint16_t idLength) {
  if (idLength) return CharsOf(SetupField::LoginNameLongest);
  return kind == LR::kLongKind ? CharsOf(SetupField::LoginNameLong) : CharsOf(SetupField::LoginNameShort);
}

// The stored form of the password fields (the sealed text's marker, or zeros) taken into the
// object's setup data; on failure the fields are emptied, never left in clear.
bool TakeStoredPasswords(CDriverControl& c) {
  struct Span {
    size_t offset, bytes;
  };
  const Span fields[] = {
      {SetupField::LoginPasswordShort.offset, SetupField::LoginPasswordShort.end() - SetupField::LoginPasswordShort.offset},
      {SetupField::LoginPasswordLong.offset, SetupField::LoginPasswordLong.end() - SetupField::LoginPasswordLong.offset},
  };
  bool taken = true;
  for (const Span& f : fields) taken = c.TakeStoredSetup(f.offset, f.bytes) && taken;
  if (!taken)
    for (const Span& f : fields) std::memset(reinterpret_cast<uint8_t*>(c.Setup()) + f.offset, 0, f.bytes);
  return taken;
}

// Applies `change` to the stored setup data through the printer data, whose save seals the
// password fields, then to this object's own, whose password fields take the stored form.
template <class F>
bool ChangeSealed(CDriverControl& c, const char* operation, F change) {
  CApiPrinterData* pd = c.PasswordStore();
  SetupData* stored = pd ? pd->GetSetupData() : nullptr;
  if (!stored) return c.Fail(operation, err::kState);
  change(stored);
  const bool saved = pd->SaveSetupData();
  c.DropPasswordStore();
  if (!saved) return c.Fail(operation, err::kWrite);
  change(c.Setup());
  return TakeStoredPasswords(c) ? true : c.Fail(operation, err::kWrite);
}

bool SetUserLogin(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLogin";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (c.IsAdminSettingsLocked()) return c.Fail(kName, err::kAdminLocked);
  if (!record) return c.Fail(kName, err::kArgument);
  const uint32_t mode = In<uint32_t>(record);
  if (mode >= std::size(kModes)) return c.Fail(kName, err::kArgument);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(kName, err::kNoModelRecord);
  if (!ReadBit(model, MB::UserLoginSupported)) return c.Fail(kName, err::kNotSupported);
  SetupData* setup = c.Setup();
  if (mode == 0) {
    WriteField(setup, SetupField::LoginOn, uint8_t{0});
    return true;
  }
  const LoginMode& m = kModes[mode];
  CUserLoginPage::State login;
  login.on = true;
  login.list = m.list && HasUserList(c);
  login.prompt = m.prompt;
  if (mode != 1) {
    // The flags alone: the specific login stays for a later mode 1 (a mode 4 without a list
    // reads back as 1 and keeps it).
    WriteField(setup, SetupField::LoginOn, uint8_t{1});
    WriteField(setup, SetupField::LoginCheckList, uint8_t{login.list});
    WriteField(setup, SetupField::LoginAsk, uint8_t{login.prompt});
    LoginSwitchedOn(setup, model);
    return true;
  }

  // The specific login: the user ID, its terminator, one byte not read, the password and its
  // terminator. Nothing changes when either is refused.
  const uint16_t kind = LR::LoginKind(model), idLength = LR::LoginIdLength(model);
  if (kind > LR::kLongKind && !idLength) return c.Fail(kName, err::kNotSupported);  // no field holds it
  const char* texts = static_cast<const char*>(record) + kLoginTextsAt;
  const bool read = TextAt(texts, IdFieldChars(kind, idLength), &login.name) &&
                    TextAt(texts + login.name.size() + 2, 64, &login.password);
  const bool valid = read && LR::UserIdValid(model, login.name) && LR::PasswordValid(model, login.password) &&
                     PageTakes(login.name, kind, idLength) && PageTakes(login.password, kind, idLength);
  if (!valid) {
    Wipe(login.password);
    return c.Fail(kName, err::kArgument);
  }
  const bool stored = ChangeSealed(c, kName, [&](SetupData* target) {
    adminlogin::StoreLogin(target, static_cast<const ModelRecord*>(model), login);
    LoginSwitchedOn(target, model);
  });
  Wipe(login.password);
  return stored;
}

uint32_t GetUserLogin(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetUserLogin", err::kState);
  if (!NeedRecord(c, record, "GetUserLogin")) return 0;
  const SetupData* setup = c.Setup();
  uint32_t mode = 0;
  if (ReadField(setup, SetupField::LoginOn)) {
    const bool list = ReadField(setup, SetupField::LoginCheckList) && HasUserList(c);
    const bool prompt = ReadField(setup, SetupField::LoginAsk) != 0;
    mode = list ? (prompt ? 3 : 4) : (prompt ? 2 : 1);
  }
  Out(record, mode);
  return 1;
}

// 3128: the specific login's user ID alone, in the field the model's login kind names.
template <size_t N>
void PutText(SetupData* setup, TypedField<char[N]> field, const std::string& text) {
  char* p = reinterpret_cast<char*>(setup) + field.offset;
  std::memset(p, 0, N);
  std::memcpy(p, text.data(), std::min(text.size(), N - 1));
}
bool SetUserLoginSpecificUsername(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLoginSpecificUsername";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  if (c.IsAdminSettingsLocked()) return c.Fail(kName, err::kAdminLocked);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(kName, err::kNoModelRecord);
  const uint16_t kind = LR::LoginKind(model), idLength = LR::LoginIdLength(model);
  if (kind > LR::kLongKind && !idLength) return c.Fail(kName, err::kNotSupported);
  std::string userId;
  if (!TextAt(static_cast<const char*>(record), IdFieldChars(kind, idLength), &userId) ||
      !LR::UserIdValid(model, userId) || !PageTakes(userId, kind, idLength))
    return c.Fail(kName, err::kBadUserId);
  SetupData* setup = c.Setup();
  if (idLength)
    PutText(setup, SetupField::LoginNameLongest, userId);
  else if (kind == LR::kLongKind)
    PutText(setup, SetupField::LoginNameLong, userId);
  else
    PutText(setup, SetupField::LoginNameShort, userId);
  return true;
}
template <size_t N>
void CopyText(const SetupData* setup, TypedField<char[N]> field, void* record) {
  const char* p = reinterpret_cast<const char*>(setup) + field.offset;
  char* out = static_cast<char*>(record);
  const size_t n = strnlen(p, N - 1);
  std::memcpy(out, p, n);
  out[n] = 0;
}
uint32_t GetUserLoginSpecificUsername(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetUserLoginSpecificUsername";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(kName, err::kNoModelRecord);
  const uint16_t kind = LR::LoginKind(model), idLength = LR::LoginIdLength(model);
  if (idLength)
    CopyText(c.Setup(), SetupField::LoginNameLongest, record);
  else if (kind == LR::kLongKind)
    CopyText(c.Setup(), SetupField::LoginNameLong, record);
  else
    CopyText(c.Setup(), SetupField::LoginNameShort, record);
  return 1;
}

// 3129: the specific login's password alone, sealed as the specific login's is.
bool SetUserLoginSpecificPassword(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetUserLoginSpecificPassword";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  if (c.IsAdminSettingsLocked()) return c.Fail(kName, err::kAdminLocked);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(kName, err::kNoModelRecord);
  const uint16_t kind = LR::LoginKind(model), idLength = LR::LoginIdLength(model);
  if (kind > LR::kLongKind) return c.Fail(kName, err::kNotSupported);
  std::string password;
  if (!TextAt(static_cast<const char*>(record), 64, &password) || !LR::PasswordValid(model, password) ||
      !PageTakes(password, kind, idLength)) {
    Wipe(password);
    return c.Fail(kName, err::kBadLoginPassword);
  }
  const bool stored = ChangeSealed(c, kName, [&](SetupData* target) {
    if (kind == LR::kLongKind)
      PutText(target, SetupField::LoginPasswordLong, password);
    else
      PutText(target, SetupField::LoginPasswordShort, password);
  });
  Wipe(password);
  return stored;
}
uint32_t GetUserLoginSpecificPassword(CDriverControl& c, void*) {
  return c.Fail("GetUserLoginSpecificPassword", err::kDirection);
}

// 3130: job accounting with that specific code (the fields of job-accounting mode 1).
bool SetJobAccountingSpecificAccountID(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetJobAccountingSpecificAccountID";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  if (c.IsAdminSettingsLocked()) return c.Fail(kName, err::kAdminLocked);
  std::string code;
  if (!TextAt(static_cast<const char*>(record), 8, &code) || !LR::AccountCodeValid(code))
    return c.Fail(kName, err::kBadAccountEntry);
  SetupData* setup = c.Setup();
  PutBit(setup, SetupUiFlag::JobAccounting, true);
  PutBit(setup, SetupUiFlag::JobAccountingVariant, false);
  WriteField(setup, SetupField::AccountFixedCode, uint8_t{1});
  WriteField(setup, SetupField::AccountCheckList, uint8_t{0});
  PutText(setup, SetupField::AccountCode, code);
  AccountingSwitchedOn(setup, c.ModelCaps());
  return true;
}
uint32_t GetJobAccountingSpecificAccountID(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetJobAccountingSpecificAccountID";
  if (!c.Setup()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  CopyText(c.Setup(), SetupField::AccountCode, record);
  return 1;
}

// 3101 and 3110: the code or login that applies now. Only a control object over a host's
// printer data answers them: the print-time prompt runs over that printer data and leaves what
// the user entered in its setup data. The control objects of the exports have none (code 5).
constexpr char kPromptLibrary[] = "VZUUQX64.dll";
constexpr char kPromptExport[] = "OnManageCodeDlgForCal";
constexpr unsigned kPromptCancelled = 2;

// Runs the print-time login and job-accounting prompt of the user-interface library, loaded by
// file name from the driver directory: true when the user cancelled or was refused. A library
// or export that cannot be found is passed over (no prompt, the stored values apply).
bool PromptCancelled(CDriverControl& c) {
  using Prompt = unsigned(WINAPI*)(HANDLE, CApiPrinterData*, char*);
  const WCHAR* folder = c.Host()->GetDriverDirectory();
  if (!folder) return false;
  std::u16string path = reinterpret_cast<const char16_t*>(folder);
  if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
  path.append(kPromptLibrary, kPromptLibrary + std::strlen(kPromptLibrary));
  HMODULE library = modulefolder::LoadFromItsFolder(reinterpret_cast<const WCHAR*>(path.c_str()), "PromptManageCode");
  if (!library) return false;
  bool cancelled = false;
  if (auto prompt = reinterpret_cast<Prompt>(GetProcAddress(library, kPromptExport))) {
    // The prompt copies the whole code field here too; the answer is taken from the setup data.
    char code[SetupField::AccountCode.end() - SetupField::AccountCode.offset] = {};
    cancelled = prompt(c.Printer(), c.Host(), code) == kPromptCancelled;
  }
  FreeLibrary(library);
  return cancelled;
}

// What both code getters need: the host, the setup data, the record, the model's record and its
// feature (job accounting as 3109 takes it, user login as 3100 does). False with the code recorded.
bool CodeGetterReady(CDriverControl& c, void* record, const char* name, modelrec::ModelBit::Bit feature) {
  if (!c.Host() || !c.Printer() || !c.Setup()) return c.Fail(name, err::kState);
  if (!record) return c.Fail(name, err::kArgument);
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(name, err::kNoModelRecord);
  if (!ReadBit(model, feature)) return c.Fail(name, err::kNotSupported);
  return true;
}

bool SetJobAccountingCode(CDriverControl& c, void*) { return c.Fail("SetJobAccountingCode", err::kDirection); }
uint32_t GetJobAccountingCode(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetJobAccountingCode";
  if (!CodeGetterReady(c, record, kName, MB::JobAccountingOffered)) return 0;
  static_cast<char*>(record)[0] = 0;
  if (!ReadBit(c.Setup(), SetupUiFlag::JobAccounting)) return 0;
  if (ReadField(c.Setup(), SetupField::AccountCheckList) || ReadBit(c.Setup(), SetupUiFlag::JobAccountingVariant)) {
    if (PromptCancelled(c)) return 1;
  }
  // The prompt may have changed the host's setup data; it is read again.
  CopyText(c.Setup(), SetupField::AccountCode, record);
  return 1;
}

bool SetUserLoginCode(CDriverControl& c, void*) { return c.Fail("SetUserLoginCode", err::kDirection); }
// The login that applies now, as "user ID," in the field the model's login kind names. The
// password is the user's secret and no getter hands it out: its place after the comma stays
// empty (the record needs room for the longest user ID, a comma and the terminator).
uint32_t GetUserLoginCode(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetUserLoginCode";
  if (!CodeGetterReady(c, record, kName, MB::UserLoginSupported)) return 0;
  char* out = static_cast<char*>(record);
  out[0] = 0;
  if (!ReadField(c.Setup(), SetupField::LoginOn)) return 0;
  if (ReadField(c.Setup(), SetupField::LoginCheckList) || ReadField(c.Setup(), SetupField::LoginAsk)) {
    if (PromptCancelled(c)) return 1;
  }
  GetUserLoginSpecificUsername(c, record);
  std::strcat(out, ",");
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kUserLogin, SetUserLogin, GetUserLogin},
    {id::kUserLoginAlso, SetUserLogin, GetUserLogin},
    {id::kJobAccountingCode, SetJobAccountingCode, GetJobAccountingCode},
    {id::kUserLoginCode, SetUserLoginCode, GetUserLoginCode},
    {id::kUserLoginSpecificUsername, SetUserLoginSpecificUsername, GetUserLoginSpecificUsername},
    {id::kUserLoginSpecificPassword, SetUserLoginSpecificPassword, GetUserLoginSpecificPassword},
    {id::kJobAccountingSpecificAccountId, SetJobAccountingSpecificAccountID, GetJobAccountingSpecificAccountID},
};

}  // namespace loginops

std::span<const DataOperation> LoginOperations() { return loginops::kOperations; }

}  // namespace settingsapi
