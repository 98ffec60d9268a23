/*
 * Saves a printer's current settings as a named profile and applies a stored profile back to the
 * printer. Both directions work on a byte vector holding a whole DEVMODE: positions become codes
 * on the way into the store, and on the way out the copy is fitted to the model, paper list and
 * watermark before the printer data takes it. Values kept beside the DEVMODE, such as the custom
 * paper list, travel as further items of the same profile. LockedSettings brackets a change of
 * settings: Take copies the current state before it, Restore puts the locked parts back after it.
 */
#include "apply/ProfileApply.h"

#include <windows.h>

#include <cstring>

#include "fskit/WMSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "fsmain/SettingsModelPublishing.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"
#include "profile/ProfileLayout.h"
#include "qvp/ExportFile.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "win/devmode.h"

namespace profileapply {
namespace applyrows {

// The pointer returned points into the vector, so it holds only while the vector's buffer is
// neither resized nor replaced. A buffer that WholeSize rejects gives nullptr, which callers must
// check.
DriverSettingsFields* SettingsOf(std::vector<uint8_t>& devmode) {
  if (!taggeddevmode::WholeSize(devmode.data(), devmode.size())) return nullptr;
  return reinterpret_cast<DriverSettingsFields*>(
      FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data()))));
}

// Asks for the size first, then fetches the data. A missing value, one of size 0 and a failed read
// all come back as an empty vector, so callers can't tell them apart.
std::vector<uint8_t> PrinterValue(CApiPrinterData* pd, const char* name) {
  uint32_t size = 0;
  pd->GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (!size || !pd->GetPrinterDataValue(name, data.data(), &size)) return {};
  data.resize(size);
  return data;
}

// The comparison stops at the width of the record's name field, so a stored name that fills the
// field without a terminating zero is still compared within its bounds. Case matters.
bool HasProfile(const JWPROFQVP& store, const char* name) {
  for (const auto& record : store.ReadProfileRecords())
    if (std::strncmp(reinterpret_cast<const char*>(FieldBytes(record.data(), profilerecord::Name)), name,
                     sizeof(decltype(profilerecord::Name)::type)) == 0)
      return true;
  return false;
}

// The custom paper the stored DEVMODE prints on (its print size 2000 + k names entry k of the
// list saved with the profile), joined to the printer's list: its position there, -1 when the
// DEVMODE names no custom paper or the profile does not carry it.
int JoinStoredCustomPaper(JWPROFQVP& store, CApiPrinterData* pd, const char* name) {
  std::vector<uint8_t> stored = store.ReadWholeItem(name, -1, profileitems::kDefaultDevMode);
  const DriverSettingsFields* settings = SettingsOf(stored);
  if (!settings || settings->PrintSizeIndex < profiledevmode::kCustomPaperBase) return -1;
  // k counts entries from 0: a print size of 2003 gives k = 3, and the carried list must then hold
  // at least 4 entries for the check below to pass.
  const size_t k = settings->PrintSizeIndex - profiledevmode::kCustomPaperBase;
  const std::vector<uint8_t> carried = store.ReadWholeItem(name, -1, custompaperlist::kDataValue);
  if (carried.size() < (k + 1) * custompaperlist::kEntrySize) return -1;
  std::vector<uint8_t> list = PrinterValue(pd, custompaperlist::kDataValue);
  uint32_t count = 0, size = sizeof count;
  // A printer without a stored count, or with one of another size, is treated as having an empty
  // list.
  if (!pd->GetPrinterDataValue(custompaperlist::kCountValue, &count, &size) || size != sizeof count) count = 0;
  const uint32_t before = count;
  const auto first = carried.begin() + static_cast<std::ptrdiff_t>(k * custompaperlist::kEntrySize);
  const int at = qvpfile::JoinCustomPaper(list, count,
                                          std::vector<uint8_t>(first, first + custompaperlist::kEntrySize));
  if (at < 0) return -1;
  // An unchanged count means the join added nothing, so the printer's values are left alone. When
  // it did grow, both the entries and the count have to be stored, or the position is not
  // reported.
  if (count != before &&
      (!pd->SetPrinterDataValue(custompaperlist::kDataValue, REG_BINARY, list.data(), static_cast<uint32_t>(list.size())) ||
       !pd->SetPrinterDataValue(custompaperlist::kCountValue, REG_DWORD, &count, sizeof count)))
    return -1;
  return at;
}

// The extent of the watermark text the DEVMODE prints (the settings' WatermarkExtentX and
// WatermarkExtentY), measured on the printer's list entry the watermark record names: a
// predefined entry by its position, with its text from the resources; another by its name.
// 0 and 0 when no watermark prints or the entry is not in the list. The list is only read.
void UpdateWatermarkExtent(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  DriverSettingsFields* settings = SettingsOf(devmode);
  if (!settings) return;
  constexpr auto kExtentX = SETTINGS_FIELD(WatermarkExtentX), kExtentY = SETTINGS_FIELD(WatermarkExtentY);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // The search covers the DEVMODE being prepared, not the printer's current one, so the extent
  // belongs to the watermark the profile brings.
  DevmodePrivateRecord* wm = FindPrivateRecord(PrivatePartOfW(dm), watermarkblock::kId, watermarkblock::kSubId).record;
  LONG width = 0, height = 0;
  if (wm && ReadField(wm, watermarkblock::Enabled) == 1) {
    CWMarkLinkFromToReg list(static_cast<CPrinterData*>(pd), reinterpret_cast<DriverSettingsRecord*>(settings), wm);
    list.SetSaveSuppressed(true);
    list.LoadList();
    const int32_t position = ReadField(wm, watermarkblock::EntryIndex);
    WatermarkRecord* entry = nullptr;
    WatermarkRecord predefined{};
    // Negative positions and those from kPredefinedEntries up do not name a predefined entry;
    // these go to the lookup by name below.
    if (position >= 0 && position < watermarkblock::kPredefinedEntries) {
      if (WatermarkListNode* node = list.GetAt(position)) {
        // Works on a copy so that the text from the resources does not change the list's own node.
        // If the text cannot be loaded, the entry keeps the text it has in the list.
        predefined = node->record;
        WCHAR text[400] = {};
        if (predefined.dwTextId && pd->LoadString(predefined.dwTextId, text, 400, nullptr, false) > 0) {
          std::memset(predefined.szText, 0, sizeof predefined.szText);
          // One character less than the field holds is copied; the field was zeroed just before,
          // so the last character remains the terminator however long the text is.
          std::memcpy(predefined.szText, text, (std::size(predefined.szText) - 1) * sizeof(WCHAR));
        }
        entry = &predefined;
      }
    } else {
      WCHAR name[40] = {};
      // Copies 39 characters at most into the 40 of the zeroed buffer, so the name is terminated
      // even if the record's field is full.
      std::memcpy(name, FieldBytes(wm, watermarkblock::Name), sizeof name - sizeof(WCHAR));
      entry = list.GetEntryByName(name);
    }
    if (entry) {
      const CWMSettings measure;
      measure.MeasureText(pd, entry, dm, reinterpret_cast<const DriverSettingsRecord*>(settings), &width, &height);
    }
  }
  // Reached with or without a watermark, so that an extent measured earlier for another text does
  // not stay in the settings.
  WriteField(settings, kExtentX, static_cast<int32_t>(width));
  WriteField(settings, kExtentY, static_cast<int32_t>(height));
}

}  // namespace applyrows

using namespace applyrows;

// Copies the public part and the private part behind it: a dmSize of 220 with a dmDriverExtra of
// 4000 gives 4220 bytes. The codes are written into the copy, so the printer's current DEVMODE
// keeps its positions. Empty when there is no DEVMODE.
std::vector<uint8_t> DevModeToStore(CApiPrinterData* pd) {
  const DEVMODEW* current = pd ? pd->GetDevMode() : nullptr;
  if (!current) return {};
  const auto* first = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> out(first, first + current->dmSize + current->dmDriverExtra);
  profiledevmode::EncodePositionCodes(out, pd);
  return out;
}

// The result rests on the DEVMODE alone, which is written first. The portable values follow under
// the same name and the same -1 that JoinStoredCustomPaper reads with, and those the printer lacks
// are skipped.
bool SaveCurrentSettings(JWPROFQVP& store, CApiPrinterData* pd, const char* name) {
  const std::vector<uint8_t> devmode = DevModeToStore(pd);
  if (devmode.empty() || !store.WriteItem(name, -1, profileitems::kDefaultDevMode, devmode.data(),
                                          static_cast<uint32_t>(devmode.size()), REG_BINARY))
    return false;
  for (const std::string& value : qvpfile::PortableItemNames()) {
    const std::vector<uint8_t> data = PrinterValue(pd, value.c_str());
    if (!data.empty())
      store.WriteItem(name, -1, value.c_str(), data.data(), static_cast<uint32_t>(data.size()), REG_BINARY);
  }
  return true;
}

// True means that the profile exists, even when no custom paper was joined; customPaper tells that
// apart. It is set to -1 before any check, so a caller sees no stale position after a failure.
bool RestoreProfilePrinterValues(JWPROFQVP& store, CApiPrinterData* pd, const char* name, int* customPaper) {
  if (customPaper) *customPaper = -1;
  if (!pd || !name || !HasProfile(store, name)) return false;
  const int at = JoinStoredCustomPaper(store, pd, name);
  if (customPaper) *customPaper = at;
  return true;
}

// The profile's DEVMODE is prepared completely in a local vector and handed over by a single
// StoreDevModeW near the end; until then the printer's current DEVMODE is not replaced.
bool ApplyProfile(JWPROFQVP& store, CApiPrinterData* pd, const char* name, CApiUIManager* owner) {
  if (!pd || !name || !HasProfile(store, name)) return false;
  auto* current = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings());
  if (!current || !pd->GetDevMode()) return false;
  bool defaultsTaken = false;
  std::vector<uint8_t> devmode = profiledevmode::Load(store, name, -1, owner, &defaultsTaken);
  if (defaultsTaken && store.GetProfileNumber(name) == 0 && devmode.size() >= sizeof(DEVMODEW)) {
    // The factory default brought to this driver's form, the sheet's defaults in the records
    // it lacked, is kept in that form (its positions by their codes, as a profile stores
    // them), so that the next apply starts from it.
    std::vector<uint8_t> converted = devmode;
    // Encoded in a copy because devmode itself goes on to be applied below.
    profiledevmode::EncodePositionCodes(converted, pd);
    store.WriteItem(name, 0, profileitems::kDefaultDevMode, converted.data(), static_cast<uint32_t>(converted.size()),
                    REG_BINARY);
  }
  profiledevmode::ResolveOutputBin(devmode, pd);
  DriverSettingsFields* settings = SettingsOf(devmode);
  if (!settings) return false;
  const ModelRecord* model = pd->GetModelInfo();
  if (model && !(modelrec::Value(model, modelrec::ModelBit::ColourDevice.field) & modelrec::ModelBit::ColourDevice.mask) &&
      (settings->ColorMode & SettingsBit::ColourModeMask) != settingsmodel::kColourModeMonochrome)
    // A profile made on a colour model prints grey on a model without colour.
    settingsmodel::ForceMonochrome(settings, modelrec::ColourClass(model), false);
  int paper = -1;
  RestoreProfilePrinterValues(store, pd, name, &paper);
  // Custom papers are numbered after the model's own: with 40 papers in the model and the joined
  // entry at position 2, the print size becomes 42. The stored 2000 + k counts in the profile's
  // list and would mean nothing here. With paper at -1 the print size stays as loaded.
  if (paper >= 0)
    settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(pd->CountCapabilities(modelrec::kCatPaper) + paper));
  // Comes after the colour and paper changes because the measurement is given the DEVMODE and its
  // settings as they will be stored.
  UpdateWatermarkExtent(devmode, pd);
  profiledevmode::SwitchOffPdfRecords(devmode, pd);
  // What the current settings hold for this session only stays.
  WriteField(settings, kSettingsLockOpenedInApplication, ReadField(current, kSettingsLockOpenedInApplication));
  // Copied out before the store, which replaces the settings that current points to. Afterwards
  // the settings are fetched anew and these bytes are put back there.
  uint8_t session[sizeof current->Bytes956];
  std::memcpy(session, current->Bytes956, sizeof session);
  if (!pd->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(devmode.data()))) return false;
  if (auto* now = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()))
    std::memcpy(now->Bytes956, session, sizeof session);
  return true;
}

// Only ever clears the flag, never sets it. Without mayWrite it is cleared for every language;
// with it, PclXl keeps the flag, while Zpdl keeps it only if ZpdlOutput is off. Missing setup data
// or settings leave everything as it was.
void ClearBarredEmfSpooling(CApiPrinterData* pd, bool mayWrite) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  auto* settings = pd ? reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()) : nullptr;
  if (!setup || !settings) return;
  using namespace PdlLanguage;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  const bool spoolingLanguage = pdl == PclXl || pdl == Pcl || pdl == Pcl5e || pdl == Zpdl || pdl == Oakt;
  const bool allowed = spoolingLanguage && !(pdl == Zpdl && ReadBit(setup, ZpdlOption::ZpdlOutput)) && mayWrite;
  if (!allowed) settings->SettingFlags &= ~SettingsBit::EMFSpooling.mask;
}

bool ProfilesEditable(bool applicationSheet, bool mayWrite) { return applicationSheet || mayWrite; }

// The security lock alone is enough. The job tab lock counts only together with a kept storage
// mode whose low bits equal 10, so without kept settings it gives false.
bool SecurityKept(uint32_t locks, const void* keptDriverSettings) {
  if (locks & SetupUiFlag::LockSecurityEnable.mask) return true;
  const auto* kept = static_cast<const DriverSettingsFields*>(keptDriverSettings);
  return kept && (locks & SetupUiFlag::LockJobTab.mask) &&
         (settingsmodel::JobStorageMode(kept) & SettingsBit::JobStorageModeLowMask) == 10;
}

// Call before the settings are replaced; Restore works from these copies alone. The lock bits are
// copied too, so Restore follows the locks as they stood here.
void LockedSettings::Take(CApiPrinterData* pd) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const auto* current = pd ? reinterpret_cast<const uint8_t*>(pd->GetDriverSettings()) : nullptr;
  locks_ = setup ? ReadField(setup, SetupField::UiFlags) : 0;
  if (current) settings_.assign(current, current + sizeof(DriverSettingsFields));
  policyOn_ = setup && ReadField(setup, SetupField::PolicyOn) != 0;
  poster_.clear();
  // The poster record is copied with its head, as SaveLayout is later given a whole record. One
  // shorter than kSize is not copied, since reading kSize bytes would run past its end.
  if (const auto* poster = pd ? reinterpret_cast<const uint8_t*>(pd->FindDevModeRecord(posterblock::kId, 0)) : nullptr;
      poster && ReadField(poster, PrivateHead::Length) >= posterblock::kSize)
    poster_.assign(poster, poster + posterblock::kSize);
  security_.clear();
  // Passing this check needs a lock bit, and locks_ is 0 without setup data, so pd cannot be null
  // below.
  if (!SecurityKept(locks_, current)) return;
  // Kept without the record's head: Restore then writes the contents only and leaves the head of
  // the record it finds untouched.
  if (const auto* record = reinterpret_cast<const uint8_t*>(pd->FindDevModeRecord(securityblock::kId, 0));
      record && ReadField(record, PrivateHead::Length) >= securityblock::kSize)
    security_.assign(record + sizeof(DevmodePrivateRecord), record + securityblock::kSize);
}

// Call after the new settings are in place. Each lock bit brings back its own group of fields from
// the copy; fields under no lock keep what the new settings brought.
void LockedSettings::Restore(CApiPrinterData* pd) const {
  // Done first because the watermark step at the end reads this record's On field and has to see
  // the kept state, not the profile's.
  if (!security_.empty()) {
    auto* record = pd ? reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(securityblock::kId, 0)) : nullptr;
    if (record && ReadField(record, PrivateHead::Length) >= securityblock::kSize)
      std::memcpy(record + sizeof(DevmodePrivateRecord), security_.data(), security_.size());
  }
  auto* now = pd ? reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()) : nullptr;
  // Without a complete copy from Take there is nothing to put back. Past this line pd is not null,
  // which the record lookups below rely on.
  if (!now || settings_.size() != sizeof(DriverSettingsFields)) return;
  const auto* kept = reinterpret_cast<const DriverSettingsFields*>(settings_.data());
  using namespace SetupUiFlag;
  // Always: the locks' own state and the group policy's markers; while the policy manager is
  // on, the login and the values its policy fixed as well.
  std::memcpy(now->reserved1000, kept->reserved1000, 2);
  // Any nonzero value of the second byte is brought to 1; 0 stays 0.
  if (now->reserved1000[1]) now->reserved1000[1] = 1;
  settingsmodel::KeepClientProfileFields(kept, policyOn_, now);
  if (locks_ & MonochromeLock.mask)
    settingsmodel::SetColourMode(now, static_cast<uint16_t>(kept->ColorMode & SettingsBit::ColourModeMask));
  if (locks_ & LockDuplex.mask) {
    settingsmodel::CopyDuplex(now, kept);
    // The kept booklet choice is set separately only when the kept duplex is off.
    if (!(kept->DuplexFlags & SettingsBit::DuplexOn.mask)) settingsmodel::SetBookletOn(now, settingsmodel::BookletOn(kept));
  }
  if (locks_ & LockTonerSave.mask) {
    constexpr uint32_t kLevel = SettingsBit::DimPrintMask << SettingsBit::DimPrintShift;
    // Replaces only the level's bits, as other flags share the word. With a mask of 0x0C, for
    // example, 0xF5 now and 0x08 kept give 0xF9.
    now->SettingFlags = (now->SettingFlags & ~kLevel) | (kept->SettingFlags & kLevel);
    now->DimPrintChoice = kept->DimPrintChoice;
  }
  if (locks_ & LockPagesPerSheet.mask) {
    settingsmodel::SetNupPages(now, settingsmodel::PagesPerSheet(kept));
    settingsmodel::SetPageOrder(now, settingsmodel::PageOrder(kept));
    settingsmodel::SetNupBorders(now, (kept->NupFlags & SettingsBit::NupBorders.mask) != 0);
    settingsmodel::SetCellsTurned(now, (kept->NupFlags & SettingsBit::CellsTurned.mask) != 0);
    now->CellSpacing = kept->CellSpacing;
    now->SettingFlags = (now->SettingFlags & ~SettingsBit::Collate.mask) | (kept->SettingFlags & SettingsBit::Collate.mask);
    // With one page per sheet kept, this block is skipped, and the new settings' print size,
    // covers and poster stay.
    if (settingsmodel::PagesPerSheet(kept) != 1) {
      // Pages laid out on a sheet: the print size and scaling they are laid out at, the covers
      // and inserts around them and the poster (off) stay with them.
      settingsmodel::CopyPrintSizeAndScaling(now, kept);
      settingsmodel::CopyCoversAndInserts(now, kept);
      settingsmodel::SetPosterOn(now, settingsmodel::PosterOn(kept));
      auto* poster = pd->FindDevModeRecord(posterblock::kId, 0);
      // Both the copy and the record now in the DEVMODE must have the full size, as the layout is
      // read from one and written to the other.
      if (poster && poster_.size() == posterblock::kSize && ReadField(poster, PrivateHead::Length) >= posterblock::kSize)
        publishing::RestoreLayout(publishing::SaveLayout(kept, poster_.data()), now, poster);
    }
  }
  if (locks_ & LockJobTab.mask) {
    // The job tab's settings: the job name, job storage (its mode's low 16 bits) and its
    // second mode, tandem print and the spool choice.
    using namespace SettingsBit;
    settingsmodel::SetJobStorageAltMode(now, kept->JobStorageAlt & JobStorageAltModeMask);
    settingsmodel::SetJobStorageAltOn(now, (kept->JobStorageAlt & JobStorageAltOn.mask) != 0);
    settingsmodel::SetCustomJobName(now, (kept->JobNameFlags & CustomJobName.mask) != 0);
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // not read past its end.
    settingsmodel::SetJobNameText(now, kept->JobNameText, strnlen(kept->JobNameText, sizeof kept->JobNameText));
    settingsmodel::SetJobNameFromApplication(now, (kept->JobNameAppFlags & JobNameFromApplication.mask) != 0);
    settingsmodel::SetJobNameOverwrite(now, kept->JobNameOverwrite != 0);
    settingsmodel::SetJobStorageMode(now, settingsmodel::JobStorageMode(kept) & JobStorageModeLowMask);
    settingsmodel::SetJobStorageOn(now, settingsmodel::JobStorageOn(kept));
    settingsmodel::SetJobStorageAltUser(now, (kept->JobStorage & JobStorageAltUser.mask) != 0);
    settingsmodel::SetTandemPrint(now, (kept->JobStorageOptions & TandemPrint.mask) != 0);
    // The inversion widens the value to int, hence the cast back to 16 bits; the other spool flags
    // stay as they are now.
    now->JobSpoolFlags = static_cast<uint16_t>((now->JobSpoolFlags & ~JobSpoolPrint.mask) |
                                               (kept->JobSpoolFlags & JobSpoolPrint.mask));
  }
  if (locks_ & LockSecurityEnable.mask) {
    // The locked security watermark prints alone: a text watermark the profile brought goes
    // off while it is on.
    const DevmodePrivateRecord* security = pd->FindDevModeRecord(securityblock::kId, 0);
    DevmodePrivateRecord* wm = pd->FindDevModeRecord(watermarkblock::kId, watermarkblock::kSubId);
    if (security && ReadField(security, securityblock::On) != 0 && wm) WriteField(wm, watermarkblock::Enabled, 0);
  }
}

}  // namespace profileapply
