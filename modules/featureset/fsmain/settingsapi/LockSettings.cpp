// Data ids 3102-3132: the administrator password and the settings-lock (GUI-lock) password,
// the temporary unlocks of one control object, the seven lock groups, colour page counting,
// the mono user-interface lockdown, profile association and the Quick Print tab layout.
//
// The passwords live in the stores the administrator dialog writes (printerdata/
// AdminPassword.h, printerdata/SettingsLockPassword.h): verifiers only, compared in constant
// time, an older clear or scrambled value honoured and replaced on its first match. No getter
// hands a password out. Each control object compares at most CDriverControl::kPasswordTries
// wrong passwords; after them every password operation is refused with code 140.
//
// A lock group is locked when both its halves are set, the flag in the UiFlags word and its
// item in LockItems, as the settings-lock page writes them; the page's "lock in force" flag
// follows whether any group is locked. While a settings-lock password is set, a locked group is
// lifted only after that password or the administrator's unlock was given (code 103 otherwise).
#include <string>
#include <string_view>

#include "printerdata/AdminPassword.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SettingsLockPassword.h"

#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace lockops {

namespace MB = modelrec::ModelBit;

struct LockGroup {
  uint32_t request;
  int32_t id;
  const char* setName;
  const char* getName;
  FieldBit<uint32_t> flag;
  FieldBit<uint32_t> item;
};
constexpr LockGroup kGroups[] = {
    {lockgroup::kBlackNWhite, id::kLockBlackNWhite, "SetLockSecuritySettings_BlackNWhite",
     "GetLockSecuritySettings_BlackNWhite", SetupUiFlag::MonochromeLock, kLockItemMonochrome},
    {lockgroup::kDimPrint, id::kLockDimPrint, "SetLockSecuritySettings_DimPrint", "GetLockSecuritySettings_DimPrint",
     SetupUiFlag::LockTonerSave, kLockItemDimPrint},
    {lockgroup::kDuplex, id::kLockDuplex, "SetLockSecuritySettings_Duplex", "GetLockSecuritySettings_Duplex",
     SetupUiFlag::LockDuplex, kLockItemDuplex},
    {lockgroup::kNup, id::kLockNup, "SetLockSecuritySettings_NUP", "GetLockSecuritySettings_NUP",
     SetupUiFlag::LockPagesPerSheet, kLockItemPagesPerSheet},
    {lockgroup::kAssociateProfile, id::kLockAssociateProfile, "SetLockSecuritySettings_AssociateProfile",
     "GetLockSecuritySettings_AssociateProfile", SetupUiFlag::LockProfileBinding, kLockItemProfile},
    {lockgroup::kJobTab, id::kLockJobTab, "SetLockSecuritySettings_JobTab", "GetLockSecuritySettings_JobTab",
     SetupUiFlag::LockJobTab, kLockItemJobTab},
    {lockgroup::kSecurity, id::kLockSecurity, "SetLockSecuritySettings_Security", "GetLockSecuritySettings_Security",
     SetupUiFlag::LockSecurityEnable, kLockItemSecuritySettings},
};

bool GroupLocked(const SetupData* setup, const LockGroup& g) { return ReadBit(setup, g.flag) && ReadBit(setup, g.item); }

const LockGroup* GroupOf(int32_t dataId) {
  for (const LockGroup& g : kGroups)
    if (g.id == dataId) return &g;
  return nullptr;
}
void PutGroup(SetupData* setup, const LockGroup& g, bool on) {
  PutBit(setup, g.flag, on);
  PutBit(setup, g.item, on);
  bool any = false;
  for (const LockGroup& other : kGroups) any = any || GroupLocked(setup, other);
  PutBit(setup, SetupUiFlag::SettingsLockInForce, any);
}

// The text of a password field: at most kPasswordBytes - 1 bytes and a terminator within the
// field; false for a field without one.
bool TextOf(const char* field, std::string* text) {
  for (size_t i = 0; i < kPasswordBytes; ++i)
    if (field[i] == 0) {
      text->assign(field, i);
      return true;
    }
  return false;
}

// Clears a copy of a typed password once it has been compared.
struct Typed {
  std::string text;
  ~Typed() {
    for (char& ch : text) ch = 0;
  }
};

// Setters guarded by the administrator lock: what they need (code 5), then the lock (101).
bool AdminReady(CDriverControl& c, const char* operation) {
  if (!c.Setup()) return c.Fail(operation, err::kState);
  if (c.IsAdminSettingsLocked()) return c.Fail(operation, err::kAdminLocked);
  return true;
}

bool Flag(const void* record) { return In<int32_t>(record) != 0; }
uint32_t PutFlag(void* record, bool on) {
  Out(record, ValueRecord{on ? 1 : 0});
  return 1;
}

// The password store and a try left, else the code recorded.
CApiPrinterData* PasswordReady(CDriverControl& c, const char* operation) {
  CApiPrinterData* pd = c.PasswordStore();
  if (!pd) {
    c.Fail(operation, err::kState);
    return nullptr;
  }
  if (!c.PasswordTriesLeft()) {
    c.Fail(operation, err::kPasswordTries);
    return nullptr;
  }
  return pd;
}

// Whether the typed text is the administrator password (an empty text when none is set). A
// stored value that cannot be read matches nothing.
bool AdminMatches(CApiPrinterData* pd, const std::string& typed) {
  std::vector<uint8_t> stored;
  switch (adminpassword::Read(pd, &stored)) {
    case adminpassword::Stored::None: return typed.empty();
    case adminpassword::Stored::Set: return adminpassword::Check(pd, stored, typed);
    case adminpassword::Stored::Unreadable: break;
  }
  return false;
}
bool LockPasswordMatches(CApiPrinterData* pd, const std::string& typed) {
  if (!lockpassword::IsSet(pd)) return typed.empty();
  return lockpassword::Check(pd, typed);
}
bool Answer(CDriverControl& c, bool match) {
  if (!match) c.WrongPassword();
  return match;
}

// 3105: an explicit change: the password in force (empty when none is) and the new one (empty
// removes it). A wrong password in force changes nothing and records no code.
bool SetAdminPassword(CDriverControl& c, void* record) {
  if (!record) return c.Fail("SetAdminPassword", err::kArgument);
  const auto* r = static_cast<const PasswordChangeRecord*>(record);
  Typed current, next;
  if (!TextOf(r->current, &current.text) || !TextOf(r->next, &next.text))
    return c.Fail("SetAdminPassword", err::kArgument);
  CApiPrinterData* pd = PasswordReady(c, "SetAdminPassword");
  if (!pd) return false;
  if (!Answer(c, AdminMatches(pd, current.text))) return false;
  if (!adminpassword::Store(pd, next.text)) return c.Fail("SetAdminPassword", err::kWrite);
  return true;
}
uint32_t CheckAdminPassword(CDriverControl& c, void* record) {
  Typed typed;
  if (!record || !TextOf(static_cast<const PasswordRecord*>(record)->text, &typed.text))
    return c.Fail("CheckAdminPassword", err::kArgument);
  CApiPrinterData* pd = PasswordReady(c, "CheckAdminPassword");
  return pd && Answer(c, AdminMatches(pd, typed.text)) ? 1 : 0;
}

// 3131: lifts the administrator lock for this control object only.
bool TempUnlockAdminSettings(CDriverControl& c, void* record) {
  Typed typed;
  if (!record || !TextOf(static_cast<const PasswordRecord*>(record)->text, &typed.text))
    return c.Fail("TempUnlockAdminSettings", err::kState);
  if (c.AdminUnlocked()) return true;
  CApiPrinterData* pd = PasswordReady(c, "TempUnlockAdminSettings");
  if (!pd) return false;
  std::vector<uint8_t> stored;
  const adminpassword::Stored state = adminpassword::Read(pd, &stored);
  if (state == adminpassword::Stored::None) return true;
  if (state == adminpassword::Stored::Set && Answer(c, adminpassword::Check(pd, stored, typed.text))) {
    c.SetAdminUnlocked();
    return true;
  }
  if (state == adminpassword::Stored::Unreadable) c.Fail("TempUnlockAdminSettings", err::kSpooler);
  return false;
}

// 3114: an explicit change of the settings-lock password, as 3105; setting one locks the
// security group, removing it unlocks the group.
bool SetGuiLockPassword(CDriverControl& c, void* record) {
  if (!AdminReady(c, "SetGuiLockPassword")) return false;
  if (!record) return c.Fail("SetGuiLockPassword", err::kArgument);
  const auto* r = static_cast<const PasswordChangeRecord*>(record);
  Typed current, next;
  if (!TextOf(r->current, &current.text) || !TextOf(r->next, &next.text))
    return c.Fail("SetGuiLockPassword", err::kArgument);
  CApiPrinterData* pd = PasswordReady(c, "SetGuiLockPassword");
  if (!pd) return false;
  if (!Answer(c, LockPasswordMatches(pd, current.text))) return false;
  // The store writes the verifiers and the setup data's copy of the marker; the object takes
  // that copy so that its own save keeps it.
  const bool stored = lockpassword::Store(pd, next.text);
  c.DropPasswordStore();
  if (!stored ||
      !c.TakeStoredSetup(SetupField::LockPasswordCopy.offset,
                         SetupField::LockPasswordCopy.end() - SetupField::LockPasswordCopy.offset))
    return c.Fail("SetGuiLockPassword", err::kWrite);
  PutGroup(c.Setup(), *GroupOf(id::kLockSecurity), !next.text.empty());
  return true;
}
uint32_t CheckGuiLockPassword(CDriverControl& c, void* record) {
  Typed typed;
  if (!record || !TextOf(static_cast<const PasswordRecord*>(record)->text, &typed.text))
    return c.Fail("CheckGuiLockPassword", err::kArgument);
  CApiPrinterData* pd = PasswordReady(c, "CheckGuiLockPassword");
  return pd && Answer(c, LockPasswordMatches(pd, typed.text)) ? 1 : 0;
}
// 3132: lifts the GUI locks for this control object, as the sheet's unlock button lifts them
// for the sheet; a wrong password puts them back.
bool TempUnlockGUILock(CDriverControl& c, void* record) {
  Typed typed;
  if (!record || !TextOf(static_cast<const PasswordRecord*>(record)->text, &typed.text))
    return c.Fail("TempUnlockGUILock", err::kState);
  CApiPrinterData* pd = PasswordReady(c, "TempUnlockGUILock");
  if (!pd) return false;
  const bool match = Answer(c, LockPasswordMatches(pd, typed.text));
  c.SetGuiUnlocked(match);
  return match;
}

// A lock group that is locked is lifted only with the settings-lock password (this object
// unlocked with it) or the administrator's unlock, while a settings-lock password is set: the
// administrator lock alone does not guard the groups when no administrator password is set.
// `lifts`: the groups (lockgroup bits) the change turns off. A store that cannot be reached
// proves no password unset.
bool MayLift(CDriverControl& c, uint32_t lifts, const char* operation) {
  uint32_t locked = 0;
  for (const LockGroup& g : kGroups)
    if ((lifts & g.request) && GroupLocked(c.Setup(), g)) locked |= g.request;
  if (!locked || c.GuiUnlocked() || c.AdminUnlocked()) return true;
  CApiPrinterData* pd = c.PasswordStore();
  if (pd && !lockpassword::IsSet(pd)) return true;
  return c.Fail(operation, err::kGuiLocked);
}

template <int32_t Id>
bool SetGroup(CDriverControl& c, void* record) {
  const LockGroup& g = *GroupOf(Id);
  if (!AdminReady(c, g.setName)) return false;
  if (!record) return c.Fail(g.setName, err::kArgument);
  const bool on = Flag(record);
  if (!on && !MayLift(c, g.request, g.setName)) return false;
  PutGroup(c.Setup(), g, on);
  return true;
}
template <int32_t Id>
uint32_t GetGroup(CDriverControl& c, void* record) {
  const LockGroup& g = *GroupOf(Id);
  if (!c.Setup()) return c.Fail(g.getName, err::kState);
  if (!NeedRecord(c, record, g.getName)) return 0;
  return PutFlag(record, GroupLocked(c.Setup(), g));
}

bool SetLockSecuritySettings(CDriverControl& c, void* record) {
  if (!AdminReady(c, "SetLockSecuritySettings")) return false;
  if (!record) return c.Fail("SetLockSecuritySettings", err::kArgument);
  const uint32_t request = In<uint32_t>(record);
  if (!MayLift(c, ~request & lockgroup::kAll, "SetLockSecuritySettings")) return false;
  for (const LockGroup& g : kGroups) PutGroup(c.Setup(), g, (request & g.request) != 0);
  return true;
}
uint32_t GetLockSecuritySettings(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetLockSecuritySettings", err::kState);
  if (!NeedRecord(c, record, "GetLockSecuritySettings")) return 0;
  uint32_t bits = 0;
  for (const LockGroup& g : kGroups)
    if (GroupLocked(c.Setup(), g)) bits |= g.request;
  Out(record, bits);
  return 1;
}

// A flag of the UiFlags word, guarded by the administrator lock.
bool SetUiFlag(CDriverControl& c, void* record, FieldBit<uint32_t> bit, const char* operation) {
  if (!AdminReady(c, operation)) return false;
  if (!record) return c.Fail(operation, err::kArgument);
  PutBit(c.Setup(), bit, Flag(record));
  return true;
}
uint32_t GetUiFlag(CDriverControl& c, void* record, FieldBit<uint32_t> bit, const char* operation) {
  if (!c.Setup()) return c.Fail(operation, err::kState);
  if (!NeedRecord(c, record, operation)) return 0;
  return PutFlag(record, ReadBit(c.Setup(), bit));
}
bool SetColorPageCount(CDriverControl& c, void* record) {
  return SetUiFlag(c, record, SetupUiFlag::ColorCounting, "SetColorPageCount");
}
uint32_t GetColorPageCount(CDriverControl& c, void* record) {
  return GetUiFlag(c, record, SetupUiFlag::ColorCounting, "GetColorPageCount");
}
bool SetAssociateProfile(CDriverControl& c, void* record) {
  return SetUiFlag(c, record, SetupUiFlag::AssociateProfiles, "SetAssociateProfile");
}
uint32_t GetAssociateProfile(CDriverControl& c, void* record) {
  return GetUiFlag(c, record, SetupUiFlag::AssociateProfiles, "GetAssociateProfile");
}

// The mono lockdown exists on a colour model, unless the model and the setup data both make
// the device black and white only.
bool MonoLockdownOffered(CDriverControl& c) {
  const ModelCapabilityRecord* model = c.ModelCaps();
  return model && ReadBit(model, MB::ColourDevice) &&
         !(ReadBit(model, MB::MonochromeDeviceRule) && ReadBit(c.Setup(), SetupFlag::MonochromeDevice));
}
bool SetMonoUILockdown(CDriverControl& c, void* record) {
  if (!AdminReady(c, "SetMonoUILockdown")) return false;
  if (!record) return c.Fail("SetMonoUILockdown", err::kArgument);
  if (!MonoLockdownOffered(c)) return false;
  // The lockdown is the black-and-white group's first half.
  PutBit(c.Setup(), SetupUiFlag::MonochromeLock, Flag(record));
  return true;
}
uint32_t GetMonoUILockdown(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetMonoUILockdown", err::kState);
  if (!NeedRecord(c, record, "GetMonoUILockdown")) return 0;
  return PutFlag(record, MonoLockdownOffered(c) && ReadBit(c.Setup(), SetupUiFlag::MonochromeLock));
}

// Rewrites a 32-bit printer value that exists, with its own type; an absent one is left absent.
bool RewriteExisting(CDriverControl& c, const char16_t* name, uint32_t value) {
  std::u16string wide = name;
  DWORD type = 0, needed = 0;
  uint32_t old = 0;
  if (GetPrinterDataW(c.Printer(), reinterpret_cast<LPWSTR>(wide.data()), &type, reinterpret_cast<LPBYTE>(&old),
                      sizeof old, &needed) != ERROR_SUCCESS)
    return true;
  return SetPrinterDataW(c.Printer(), reinterpret_cast<LPWSTR>(wide.data()), type, reinterpret_cast<LPBYTE>(&value),
                         sizeof value) == ERROR_SUCCESS;
}
bool SetQuickPrintTab(CDriverControl& c, void* record) {
  if (!AdminReady(c, "SetQuickPrintTab")) return false;
  if (!record) return c.Fail("SetQuickPrintTab", err::kArgument);
  const uint32_t r = In<uint32_t>(record);
  const bool quick = (r & quickprint::kQuickPrint) != 0;
  const uint32_t layout = quick ? ((r & quickprint::kFirst) ? 1 : 2) : 0;
  const bool byDefault = quick && (r & quickprint::kDefault);
  PutBits(c.Setup(), SetupField::UiFlags, layout << SetupUiFlag::TabLayoutShift, SetupUiFlag::TabLayoutMask);
  PutBit(c.Setup(), SetupUiFlag::QuickPrintStart, byDefault);
  PutBit(c.Setup(), SetupUiFlag::CompactLayout, quick && (r & quickprint::kFurther));
  if (!RewriteExisting(c, u"QvTabOptions", layout) || !RewriteExisting(c, u"QvQPDefault", byDefault ? 1 : 0))
    return c.Fail("SetQuickPrintTab", err::kWrite);
  return true;
}
uint32_t GetQuickPrintTab(CDriverControl& c, void* record) {
  if (!c.Setup()) return c.Fail("GetQuickPrintTab", err::kState);
  if (!NeedRecord(c, record, "GetQuickPrintTab")) return 0;
  const uint32_t layout = (ReadField(c.Setup(), SetupField::UiFlags) & SetupUiFlag::TabLayoutMask) >>
                          SetupUiFlag::TabLayoutShift;
  // A layout of 3, which nothing writes, reads as the plain tabs.
  uint32_t bits = layout == 1 ? quickprint::kFirst | quickprint::kQuickPrint
                  : layout == 2 ? quickprint::kQuickPrint
                                : quickprint::kFirst;
  if (bits & quickprint::kQuickPrint) {
    if (ReadBit(c.Setup(), SetupUiFlag::QuickPrintStart)) bits |= quickprint::kDefault;
    if (ReadBit(c.Setup(), SetupUiFlag::CompactLayout)) bits |= quickprint::kFurther;
  }
  Out(record, bits);
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kQuickPrintTab, SetQuickPrintTab, GetQuickPrintTab},
    {id::kColorPageCount, SetColorPageCount, GetColorPageCount},
    {id::kMonoUiLockdown, SetMonoUILockdown, GetMonoUILockdown},
    {id::kAdminPassword, SetAdminPassword, CheckAdminPassword},
    {id::kLockSecuritySettings, SetLockSecuritySettings, GetLockSecuritySettings},
    {id::kAssociateProfile, SetAssociateProfile, GetAssociateProfile},
    {id::kGuiLockPassword, SetGuiLockPassword, CheckGuiLockPassword},
    {id::kLockBlackNWhite, SetGroup<id::kLockBlackNWhite>, GetGroup<id::kLockBlackNWhite>},
    {id::kLockDimPrint, SetGroup<id::kLockDimPrint>, GetGroup<id::kLockDimPrint>},
    {id::kLockDuplex, SetGroup<id::kLockDuplex>, GetGroup<id::kLockDuplex>},
    {id::kLockNup, SetGroup<id::kLockNup>, GetGroup<id::kLockNup>},
    {id::kLockAssociateProfile, SetGroup<id::kLockAssociateProfile>, GetGroup<id::kLockAssociateProfile>},
    {id::kLockJobTab, SetGroup<id::kLockJobTab>, GetGroup<id::kLockJobTab>},
    {id::kLockSecurity, SetGroup<id::kLockSecurity>, GetGroup<id::kLockSecurity>},
    {id::kTempUnlockAdmin, TempUnlockAdminSettings, nullptr},
    {id::kTempUnlockGui, TempUnlockGUILock, nullptr},
};

}  // namespace lockops
using namespace lockops;

std::span<const DataOperation> LockOperations() { return kOperations; }

bool CDriverControl::IsAdminSettingsLocked() {
  if (!printer_) return Fail("IsAdminSettingsLocked", err::kState);
  if (adminUnlocked_) return false;
  CApiPrinterData* pd = PasswordStore();
  if (!pd) return true;  // a store that cannot be reached proves no unlock
  std::vector<uint8_t> stored;
  return adminpassword::Read(pd, &stored) != adminpassword::Stored::None;
}

bool CDriverControl::IsSettingGUILocked(uint32_t groups) {
  const SetupData* setup = Setup();
  if (!setup) return Fail("IsSettingGUILocked", err::kState);
  if (guiUnlocked_ || (groups & lockgroup::kAll) == 0) return false;
  for (const LockGroup& g : kGroups)
    if ((groups & g.request) && !GroupLocked(setup, g)) return false;
  return true;
}

}  // namespace settingsapi
