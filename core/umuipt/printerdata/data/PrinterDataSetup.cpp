// CPrinterData's setup data: reading the printer value "Setup" into the cached record,
// saving it printer-wide or per user, the secret fields (sealed in values of their own beside
// the stored record, plain in the cached record), the settings-lock password test and the
// first-installation step.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/StoredStringCipher.h"

namespace {

constexpr char kSetupValue[] = "Setup";
constexpr int kMaxPasswordWidth = 130;

bool ContainsW(const WCHAR* text, const char16_t* part) {
  return text && std::u16string_view(text).find(part) != std::u16string_view::npos;
}

// Index of the first zero character (1 or 2 bytes wide) of a field; its unit count when none.
int TextUnits(const uint8_t* field, const SetupPasswordField& f) {
  int unit = f.wide ? 2 : 1, units = f.width / unit;
  for (int n = 0; n < units; ++n)
    if (field[n * unit] == 0 && (!f.wide || field[n * unit + 1] == 0)) return n;
  return units;
}

// The most characters a field's text has: all of them where the text may fill the field,
// else one fewer, the last being a terminator.
int MostUnits(const SetupPasswordField& f) { return f.width / (f.wide ? 2 : 1) - (f.terminated ? 1 : 0); }

// The bytes of a plain field's text, its terminator left out.
int TextBytes(const uint8_t* field, const SetupPasswordField& f) {
  return std::min(TextUnits(field, f), MostUnits(f)) * (f.wide ? 2 : 1);
}

// The plain form of a password field: its text, then zeros to the end.
void MakePlainForm(uint8_t* field, const SetupPasswordField& f) {
  int n = TextBytes(field, f);
  std::memset(field + n, 0, static_cast<size_t>(f.width - n));
}

bool IsPlainForm(const uint8_t* field, const SetupPasswordField& f) {
  int start = TextUnits(field, f) * (f.wide ? 2 : 1);
  if (start >= f.width) return false;
  return std::all_of(field + start, field + f.width, [](uint8_t b) { return b == 0; });
}

// The stored field of a set secret whose sealed text is its value: the marker, then zeros.
bool IsSealedMarker(const uint8_t* field, const SetupPasswordField& f) {
  return sealedsecret::IsElsewhereMarker(field, static_cast<size_t>(f.width));
}

void WriteSealedMarker(uint8_t* field, const SetupPasswordField& f) {
  sealedsecret::WriteElsewhereMarker(field, static_cast<size_t>(f.width));
}

// Scrambles a plain field in place over its full width (the settings-lock copy's marker, or
// an older text of it). An 8-bit text is encoded as the cipher encodes text.
void EncodePasswordField(uint8_t* field, const SetupPasswordField& f) {
  MakePlainForm(field, f);
  char text[kMaxPasswordWidth];
  std::memcpy(text, field, static_cast<size_t>(f.width));
  CStoredStringCipher().Encode(field, text, f.width);
  std::memset(text, 0, sizeof text);
}

// Unscrambles an older stored field in place. A field of zeros is an empty password. A field
// that does not decode to the plain form is taken as written by an earlier installation that
// kept the password unscrambled. A UTF-16 text was scrambled byte by byte as the cipher
// encodes text (its zero bytes as the cipher's padding), so the cipher's Decode restores
// every byte of it.
void DecodePasswordField(uint8_t* field, const SetupPasswordField& f) {
  if (!CStoredStringCipher::IsSet(field, f.width)) return;
  uint8_t plain[kMaxPasswordWidth];
  CStoredStringCipher cipher;
  if (cipher.Decode(reinterpret_cast<char*>(plain), field, f.width) >= 0 && IsPlainForm(plain, f))
    std::memcpy(field, plain, static_cast<size_t>(f.width));
  else
    MakePlainForm(field, f);
  std::memset(plain, 0, sizeof plain);
}

bool IsCurrentRecord(const uint8_t* record, uint32_t size) {
  return size == kSetupDataSize && ReadField(record, SetupField::Size) == kSetupDataSize &&
         ReadField(record, SetupField::Version) == kSetupDataVersion;
}

// Clears a flag on every path out of a scope.
struct FlagScope {
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  bool& m_flag;
};

}  // namespace

bool CPrinterData::DecodeStoredSetup(SetupData* record, uint32_t storedSize) {
  bool older = false;
  for (const SetupPasswordField& f : kSetupPasswordFields) {
    uint8_t* field = record->bytes + f.offset;
    if (f.offset + static_cast<size_t>(f.width) > storedSize) {
      if (f.offset < storedSize) std::memset(field, 0, static_cast<size_t>(f.width));
      continue;
    }
    if (f.sealedValue && IsSealedMarker(field, f)) {
      OpenSealedSecret(field, f);
      continue;
    }
    older = older || (f.sealedValue && CStoredStringCipher::IsSet(field, f.width));
    DecodePasswordField(field, f);
  }
  return older;
}

void CPrinterData::OpenSealedSecret(uint8_t* field, const SetupPasswordField& f) {
  std::memset(field, 0, static_cast<size_t>(f.width));
  std::vector<uint8_t> blob(sealedsecret::kLargestStored), text;
  uint32_t size = static_cast<uint32_t>(blob.size());
  const bool opened = GetPrinterDataValue(f.sealedValue, blob.data(), &size) && size <= blob.size() &&
                      sealedsecret::Open(blob.data(), size, sealedsecret::Name(f.sealedValue), &text,
                                         "CPrinterData::GetSetupData");
  // Only a whole text that leaves room for the field's terminator is a text of this field.
  const size_t most = static_cast<size_t>(MostUnits(f) * (f.wide ? 2 : 1));
  if (opened && !text.empty() && text.size() <= most) {
    std::memcpy(field, text.data(), text.size());
    MakePlainForm(field, f);
  } else {
    debugmsg::Failure("CPrinterData::GetSetupData", "a sealed secret of the setup data does not open: it reads as empty",
                      f.sealedValue);
  }
  sealedsecret::Wipe(text.data(), text.size());
}

bool CPrinterData::SealSetupSecrets(SetupData* copy, bool printerWide) {
  for (const SetupPasswordField& f : kSetupPasswordFields) {
    uint8_t* field = copy->bytes + f.offset;
    if (!f.sealedValue) {
      EncodePasswordField(field, f);
      continue;
    }
    const int bytes = TextBytes(field, f);
    bool ok;
    if (bytes == 0) {
      // No text: the field is zeros, and a sealed text left from an earlier one goes.
      std::memset(field, 0, static_cast<size_t>(f.width));
      uint32_t size = 0;
      if (printerWide) {
        GetPrinterDataValue(f.sealedValue, nullptr, &size);
        ok = size == 0 || SetPrinterDataValue(f.sealedValue, REG_BINARY, field, 0);
      } else {
        GetUserValue(f.sealedValue, nullptr, &size);
        ok = size == 0 || SetUserValue(f.sealedValue, field, REG_BINARY, 0);
      }
    } else {
      std::vector<uint8_t> sealed;
      const bool made = sealedsecret::Seal(field, static_cast<size_t>(bytes),
                                           printerWide ? sealedsecret::Scope::kMachine : sealedsecret::Scope::kUser,
                                           sealedsecret::Name(f.sealedValue), &sealed, "CPrinterData::SaveSetupData");
      WriteSealedMarker(field, f);
      const auto length = static_cast<uint32_t>(sealed.size());
      ok = made && (printerWide ? SetPrinterDataValue(f.sealedValue, REG_BINARY, sealed.data(), length)
                                : SetUserValue(f.sealedValue, sealed.data(), REG_BINARY, length));
    }
    if (!ok) return false;
  }
  return true;
}

SetupData* CPrinterData::GetSetupData() {
  if (m_pSetupData) return m_pSetupData;
  try {
    // One read in the size of this build's record; a longer stored record is read again in
    // its own size.
    uint32_t size = kSetupDataSize;
    std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[size]);
    if (!stored) return nullptr;
    uint32_t got = size;
    bool read = GetPrinterDataValue(kSetupValue, stored.get(), &got);
    if (!read && got > size) {
      size = got;
      stored.reset(new (std::nothrow) uint8_t[size]);
      if (!stored || !GetPrinterDataValue(kSetupValue, stored.get(), &got) || got > size) return nullptr;
      read = true;
    }
    if (read && got) {
      // The record is brought to the current layout before any password field is decoded,
      // so that a short or old value is never read past its end.
      if (!IsCurrentRecord(stored.get(), got)) {
        UpgradeSetupData();
      } else {
        m_pSetupData = new (std::nothrow) SetupData;
        if (m_pSetupData) {
          std::memcpy(m_pSetupData, stored.get(), kSetupDataSize);
          // An older form of a secret is replaced by the sealed form when the printer data
          // can be written; a standard user's read takes it as it is and writes nothing.
          if (DecodeStoredSetup(m_pSetupData, got) && IsWriteAllowed() && !IsPrinterDataWriteProtected() &&
              !SaveSetupData())
            debugmsg::Failure("CPrinterData::GetSetupData", "the older form of a secret is not replaced");
        }
      }
      std::memset(stored.get(), 0, got);
      SetupData* record = m_pSetupData;
      if (!record) return nullptr;
      uint32_t ui = ReadField(record, SetupField::UiFlags);
      if (!(ui & SetupUiFlag::LockStateTaken)) {
        ui |= SetupUiFlag::LockStateTaken;
        if (HasPasswordForSettingsLock()) {
          ui |= SetupUiFlag::LockSecurityEnable;
          WriteField(record, SetupField::LockItems, ReadField(record, SetupField::LockItems) | kLockItemSecurity);
        }
        WriteField(record, SetupField::UiFlags, ui);
        SaveSetupData();
      }
      return m_pSetupData;
    }
    if (GetEnvironmentKind() == kEnvironmentWin9x && !m_bMarkingInstalled && !IsInstalledMarked()) {
      // The step ends by dropping the current DEVMODE and its ANSI copy, while the caller of
      // this read may hold a record inside them: the step works on copies of both, and the
      // caller's blocks are current again afterwards.
      struct KeepDevModes {
        CPrinterData& pd;
        HGLOBAL handle = pd.m_hDevMode;
        DEVMODEW* devmode = pd.m_pDevMode;
        uint32_t bytes = pd.m_nDevModeBytes;
        DriverSettingsRecord* settings = pd.m_pDriverSettings;
        DEVMODEA* ansi = pd.m_pDevModeA;
        uint32_t ansiBytes = pd.m_nDevModeABytes;
        ~KeepDevModes() {
          pd.FreeDevMode();
          pd.FreeDevModeA();
          pd.m_hDevMode = handle;
          pd.m_pDevMode = devmode;
          pd.m_nDevModeBytes = bytes;
          pd.m_pDriverSettings = settings;
          pd.m_pDevModeA = ansi;
          pd.m_nDevModeABytes = ansiBytes;
        }
      } keep{*this};
      m_hDevMode = nullptr;
      m_pDevMode = nullptr;
      m_pDriverSettings = nullptr;
      m_pDevModeA = nullptr;
      m_nDevModeBytes = m_nDevModeABytes = 0;
      if (keep.devmode && keep.bytes)
        if (DEVMODEW* copy = AllocDevMode(static_cast<int>(keep.bytes))) std::memcpy(copy, keep.devmode, keep.bytes);
      if (keep.ansi && keep.ansiBytes)
        if (DEVMODEA* copy = AllocDevModeA(static_cast<int>(keep.ansiBytes))) std::memcpy(copy, keep.ansi, keep.ansiBytes);
      MarkInstalled();
    }
    // Printers of the client-side and server-side rendering providers get no default.
    if (ContainsW(m_szPrinterName, u"\\CSR|") || ContainsW(m_szPrinterName, u"\\SSR|")) return nullptr;
    return CreateDefaultSetupData();
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::GetSetupData");
    return nullptr;
  }
}

bool CPrinterData::SaveSetupData() {
  if (!m_pSetupData) {
    debugmsg::Failure("CPrinterData::SaveSetupData", "no setup data");
    return false;
  }
  if (!IsWriteAllowed()) {
    debugmsg::Failure("CPrinterData::SaveSetupData", "bound without write permission");
    return false;
  }
  std::unique_ptr<SetupData> copy(new (std::nothrow) SetupData(*m_pSetupData));
  if (!copy) return false;
  struct WipeCopy {
    SetupData* record;
    ~WipeCopy() { sealedsecret::Wipe(record, sizeof *record); }
  } wipe{copy.get()};
  const bool printerWide = !IsPrinterDataWriteProtected() || IsSharedStorageMode();
  // The sealed texts are written first: the record never names a secret that is not stored.
  if (!SealSetupSecrets(copy.get(), printerWide)) {
    debugmsg::Failure("CPrinterData::SaveSetupData", "a secret of the setup data is not stored");
    return false;
  }
  uint32_t size = std::min(ReadField(copy.get(), SetupField::Size), kSetupDataSize);
  bool ok = printerWide ? SetPrinterDataValue(kSetupValue, REG_BINARY, copy.get(), size)
                        : SetUserValue(kSetupValue, copy.get(), REG_BINARY, size);
  if (!ok) debugmsg::Failure("CPrinterData::SaveSetupData", "the write failed");
  return ok;
}

bool CPrinterData::ReloadSetupData() {
  delete m_pSetupData;
  m_pSetupData = nullptr;
  return GetSetupData() && SaveSetupData();
}

bool CPrinterData::CheckSetupData() {
  SetupData* record = GetSetupData();
  if (!record || !IsCurrentRecord(record->bytes, ReadField(record, SetupField::Size))) UpgradeSetupData();
  if (!m_pSetupData) return false;
  if (!BindModules()) return false;
  {
    ModuleCallScope calling(*this);
    for (int i = 0; i < m_boundModules.GetCount(); ++i)
      if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i)) collection->SetPdlCapabilities(this);
  }
  ReleaseBoundModules();
  return true;
}

bool CPrinterData::ReadStoredSetupData(uint8_t* buffer, uint32_t* capacity) {
  if (!capacity) return false;
  uint32_t size = 0;
  GetPrinterDataValue(kSetupValue, nullptr, &size);
  if (!buffer || *capacity < size || size == 0) {
    *capacity = size;
    return false;
  }
  uint32_t got = size;
  if (!GetPrinterDataValue(kSetupValue, buffer, &got) || got > size) return false;
  *capacity = got;
  return true;
}

int CPrinterData::FindPdlRecordNumber(uint8_t pdl) {
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "PDL%d", n);
    ModuleEntryRecord record;
    if (!GetModuleRecord(name, &record)) return 0;
    if ((record.dwFlags & ModuleActive) && (record.dwFlags & 0xFF) == pdl) return n;
  }
}

bool CPrinterData::HasPasswordForSettingsLock() { return lockpassword::IsSet(this); }

bool CPrinterData::IsInstalledMarked() {
  DWORD value = 0;
  uint32_t size = sizeof value;
  return GetPrinterDataValue("Installed", &value, &size) && size == sizeof value && value != 0;
}

bool CPrinterData::MarkInstalled() {
  // CheckSetupData reads the setup data, which may ask for this step again while "Installed"
  // cannot be written; the flag stops that.
  if (m_bMarkingInstalled) return true;
  FlagScope running(m_bMarkingInstalled);
  EnablePlugInSupport();
  const DWORD one = 1;
  if (!SetPrinterDataValue("Installed", REG_DWORD, &one, sizeof one))
    debugmsg::Failure("CPrinterData::MarkInstalled", "\"Installed\" not written");
  CheckSetupData();
  SaveSetupData();
  UpgradeDefaultDevModes(0);
  return true;
}
