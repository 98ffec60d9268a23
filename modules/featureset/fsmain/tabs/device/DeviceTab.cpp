// The Device tab's frame: its identity, the template choice, activation, leaving, cancel,
// apply, refresh and its answers to the sheet's help.
#include "tabs/device/DeviceTab.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/frame/TabTemplates.h"
#include "umuipt/ApiUIManager.h"
#include "win/help.h"
#include "win/library.h"
#include "win/spooler.h"
#include "win/system.h"

namespace {
namespace MB = modelrec::ModelBit;
}  // namespace

namespace devicetab {
namespace {

// Primary languages (the low byte of the printer data's language number).
constexpr uint16_t kArabic = 1, kEnglish = 9, kHebrew = 13, kJapanese = 17, kKorean = 18, kFarsi = 41;
// Both values fit in the low byte, so ChooseTemplate matches them in the same switch on language &
// 0xFF as the primary languages above.
constexpr uint16_t kChinese192 = 192, kChinese193 = 193;

// Gives 0 when the version query fails. Callers then treat the system like Windows 4 or older:
// ChooseTemplate falls to kTemplateOld where the version matters, and OnApply ends early with
// true.
DWORD WindowsMajor() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) ? version.dwMajorVersion : 0;
}

// Only the process of the printers folder writes a rebuilt default into the printer.
bool InPrintersFolderProcess() {
  char path[MAX_PATH + 1] = {};
  // A null module names the executable of the process, not the library this code sits in. A failed
  // call gives length 0, hence an empty path and the answer false.
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path, n < MAX_PATH ? n : MAX_PATH);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // path bytes above 127 would be where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("explorer.exe") != std::string::npos;
}

}  // namespace

// The effective language is settled first, then its low byte picks the template: 0x0411 gives
// 0x11, which is 17, so Japanese whatever the Windows version. English depends on the version
// alone: major 6 gives 11100, major 5 gives 11081, and 4 or the 0 of a failed query gives 199.
TemplateChoice ChooseTemplate(uint16_t uiLanguage, SetupData* setup, DWORD windowsMajor) {
  const uint16_t language = TemplateLanguage(uiLanguage, setup);
  const bool vista = windowsMajor > 5;
  uint16_t id;
  switch (language & 0xFF) {
    case kArabic:
    case kHebrew:
    case kFarsi: id = kTemplateRightToLeft; break;
    case kJapanese: id = kTemplateJapanese; break;
    case kKorean: id = kTemplateKorean; break;
    case kChinese192: id = kTemplateChinese192; break;
    case kChinese193: id = kTemplateChinese193; break;
    case kEnglish: id = vista ? kTemplateVista : windowsMajor > 4 ? kTemplateWestern : kTemplateOld; break;
    default:
      // A language that fails the Vista test on major 6 still passes the second test and gets
      // kTemplateWestern, not the old template.
      id = vista && IsVistaTemplateLanguage(uiLanguage) ? kTemplateVista
           : windowsMajor > 4                          ? kTemplateWestern
                                                       : kTemplateOld;
      break;
  }
  return {id, language};
}

}  // namespace devicetab

CControlSetDevice::CControlSetDevice() {
  SetID(kId);
  SetSize(240, 150);
}

CControlSetDevice::~CControlSetDevice() {
  // The object has several bases, whose pointers can differ in address, so the record gets it
  // under the same CAPIMainControlSet cast that InstallSheetProc used to name it.
  CSheetState::TabGone(m_sheet, static_cast<CAPIMainControlSet*>(this), this);
  // The tree's state images go with the list that made them, before the tree itself.
  if (Item(kTree)) m_options.DestroyStateImages();
}

// Besides answering the template, this sets m_pSetup and m_languageCode, as it can run before the
// page is filled. 0 means there is no printer data, and both members then keep their values.
uint16_t CControlSetDevice::SelectPanelTemplate() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return 0;
  m_pSetup = pd->GetSetupData();
  const devicetab::TemplateChoice choice = devicetab::ChooseTemplate(pd->GetUILanguage(), m_pSetup, devicetab::WindowsMajor());
  m_languageCode = choice.language;
  return choice.templateId;
}

SIZE CControlSetDevice::GetPanelSize() {
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  return m_page.Measure(module, [this] { return SelectPanelTemplate(); }, PanelProc, this,
                        "CControlSetDevice::GetPanelSize");
}

bool CControlSetDevice::CreatePanel(HWND parent) {
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  return m_page.Create(parent, m_position, module, [this] { return SelectPanelTemplate(); }, PanelProc, this,
                       [this] { return InitPanel(); }, "CControlSetDevice::CreatePanel");
}

bool CControlSetDevice::OnSetActive() {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  // The help is hooked even for a page that is not filled; everything after the next check needs
  // the filled page.
  if (HWND sheet = owner ? owner->GetSheetWindow() : nullptr) InstallSheetProc(sheet);
  if (!m_bInitialised) return true;
  m_picture.OnActivate();
  PlaceAutoConfigButton();
  if (rules::PdlCode(m_pSetup) == PdlLanguage::Zorbitalk)
    for (int id : {kUserSettings, kAdministrator, kBinReassign}) EnableItem(id, false);
  CApiPrinterData* pd = GetPrinterData();
  if (pd && !pd->IsWriteAllowed()) (void)LockControls();
  // With the universal flag set, the button survives only when the universal driver is off and the
  // model file is usable. This has to follow PlaceAutoConfigButton, which deals with the same
  // button.
  if (pd && pd->GetUniversalFlag() && (!pd->IsUniversalDriverOff() || !pd->IsModelFileUsable()))
    HideAutoConfigButton();
  return true;
}

bool CControlSetDevice::OnKillActive() {
  RemoveSheetProc();
  // A page that could not be filled holds nothing to take; it does not keep the user on it.
  if (!m_bInitialised || !m_pSetup) return true;
  m_picture.OnLeave();
  const uint32_t installed = m_options.GetInstalledOptionMask();
  if (installed != ReadField(m_pSetup, SetupField::InstalledOptions))
    WriteField(m_pSetup, SetupField::InstalledOptions, installed);
  // The page's values go into the setup data before ApplyConstraints, so that the rules run on
  // what the user leaves behind.
  WriteField(m_pSetup, SetupField::RamDiskSize, m_ramDiskSize);
  // A model with built-in duplex has the flag forced on here, whatever the record held before.
  if (rules::Model(m_pModel, MB::DuplexBuiltIn)) rules::Put(m_pSetup, SetupFlag::DeviceFlag, true);
  ApplyConstraints();
  m_picture.SaveDevicePicture();
  return true;
}

// Works once per snapshot: the copy is dropped at the end, so a second call still resets the
// picture but then returns false.
bool CControlSetDevice::OnReset() {
  if (!m_bInitialised || !m_pSettings || !m_pSetup || !m_pDevMode) return false;
  m_picture.OnReset();
  if (!m_pSnapshot) return false;
  // The cancel-restores rule puts the setup data back as it was at filling, its PDL language
  // included, with the lock password the user has now.
  if (rules::On(m_pSetup, SetupUiFlag::CancelRestoresSetup) && ReadField(m_pSnapshot.get(), SetupField::PdlId) != PdlLanguage::PclXl) {
    // The current password is copied into the snapshot before the snapshot overwrites the live
    // record; in the other order it would be lost.
    std::memcpy(FieldBytes(m_pSnapshot.get(), SetupField::LockPasswordCopy), FieldBytes(m_pSetup, SetupField::LockPasswordCopy),
                SetupField::LockPasswordCopy.end() - SetupField::LockPasswordCopy.offset);
    // The record is overwritten in place, so borrowed pointers to it stay valid.
    std::memcpy(m_pSetup, m_pSnapshot.get(), sizeof(SetupData));
    CApiPrinterData* pd = GetPrinterData();
    if (!pd || !pd->SaveSetupData()) debugmsg::Failure("CControlSetDevice::OnReset", "the setup data cannot be saved");
  }
  // A duplex unit ticked or cleared on the page was told to the directory service at once;
  // after a cancel it says again what the stored setup data says.
  for (int i = 0; i < m_options.Count(); ++i)
    if (m_options.Type(i) == modelrec::Option::kTypeDuplexUnit) {
      // The flag is read from the snapshot, not from m_pSetup, because the restore above may have
      // been skipped and the live record may still hold the change. The snapshot must therefore
      // outlive this loop.
      m_options.PublishDuplexUnit(rules::On(m_pSnapshot.get(), SetupFlag::DeviceFlag));
      break;
    }
  m_pSnapshot.reset();
  return true;
}

bool CControlSetDevice::OnApply() {
  if (!m_bInitialised || !m_pSettings || !m_pSetup || !m_pDevMode) return false;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  if (devicetab::WindowsMajor() <= 4) return true;
  bool rebuilt = false;
  if (m_pSnapshot && rules::On(m_pSnapshot.get(), SetupFlag::PdlChanged) != rules::On(m_pSetup, SetupFlag::PdlChanged)) {
    // Both forms of the DEVMODE go before the default is built anew. Until Refresh runs below,
    // m_pDevMode must not be used.
    pd->FreeDevMode();
    pd->FreeDevModeA();
    (void)pd->CreateDefaultDevMode();
    rebuilt = true;
  } else if (reinterpret_cast<const DriverSettingsFields*>(m_pSettings)->PdlCode != rules::PdlCode(m_pSetup) &&
             rules::PdlCode(m_pSetup) == PdlLanguage::Zorbitalk) {
    if (!pd->PrepareModulePrivateBlocks()) debugmsg::Failure("CControlSetDevice::OnApply", "the private records were not prepared");
    rebuilt = true;
  }
  if (rebuilt) {
    // The records the tab holds may have moved with the new DEVMODE.
    Refresh(pd);
    // In any other process the new default stays in memory only, and the apply ends here with
    // false, before the storage step.
    if (!devicetab::InPrintersFolderProcess()) return false;
    uint32_t needed = 0;
    (void)pd->GetPrinterInfo(2, nullptr, 0, &needed);
    // The call above passes no buffer and only asks for the size. If it stays 0, nothing is stored
    // and the apply goes on.
    if (needed) {
      std::vector<BYTE> buffer(needed);
      if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
      // pDevMode points into this same buffer, so copying over it edits the block that
      // SetPrinterInfo then receives.
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      const DEVMODEW* devmode = pd->GetDevMode();
      if (info->pDevMode && devmode) {
        const size_t stored = info->pDevMode->dmSize + info->pDevMode->dmDriverExtra;
        const size_t ours = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
        // The copy lands in the space of the stored DEVMODE, so the totals must match exactly: 220
        // + 1000 = 1220 stored against 220 + 1200 = 1420 of ours would run past its end, and gives
        // false instead.
        if (stored != ours) return false;
        std::memcpy(info->pDevMode, devmode, ours);
        if (!pd->SetPrinterInfo(2, buffer.data(), 0)) debugmsg::Failure("CControlSetDevice::OnApply", "the printer's default was not stored");
      }
    }
  }
  const uint32_t flags = rules::DeviceFlags(m_pSetup);
  const bool storage = (flags & (SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask | SetupFlag::SecondStorage.mask)) != 0;
  // Any one of the three storage bits is enough to leave the job storage alone. With none left,
  // the two flags are switched together so that they never both claim their state; storage newly
  // added is not handled here.
  if (!storage && rules::On(m_pSetup, SetupJobStorage::StorageInstalled)) {
    rules::Put(m_pSetup, SetupJobStorage::StorageInstalled, false);
    rules::Put(m_pSetup, SetupJobStorage::NoStorage, true);
  }
  return true;
}

// When the driver settings are null, the other pointers keep their old values, and the null
// m_pSettings makes OnReset and OnApply return false.
void CControlSetDevice::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  m_pSettings = printerData->GetDriverSettings();
  if (!m_pSettings) return;
  m_pDevMode = printerData->GetDevMode();
  m_pModel = printerData->GetModelInfo();
  m_pSetup = printerData->GetSetupData();
  // The option list and the picture work on the same records.
  if (!m_bInitialised) return;
  m_options.Bind(printerData, m_pSetup, m_pModel, nullptr, this);
  m_picture.SetRecords(printerData, m_pSetup, m_pModel, m_pSettings);
}

// m_sheet stays set after the tab is left, so only the sheet's record can tell whether the tab is
// still the active one.
HWND CControlSetDevice::HookedSheet() const {
  const CSheetState* state = CSheetState::Of(m_sheet);
  return state && state->IsActive(this) ? m_sheet : nullptr;
}

void CControlSetDevice::InstallSheetProc(HWND sheet) {
  CSheetState* state = CSheetState::For(sheet);
  if (!state) return;
  // The old sheet is left before m_sheet changes, because RemoveSheetProc finds the record through
  // m_sheet.
  if (m_sheet && m_sheet != sheet) RemoveSheetProc();
  m_sheet = sheet;
  (void)state->Activated(this);  // a refusal is reported there
  state->Name(static_cast<CAPIMainControlSet*>(this));
}

void CControlSetDevice::RemoveSheetProc() {
  if (CSheetState* state = CSheetState::Of(m_sheet)) state->Left(this);
}

// True means the message is consumed with the value in answer; on false, answer is left untouched.
// A close during a tool run is tested first, so that it is held before anything else looks at the
// message.
bool CControlSetDevice::OnSheetMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (OnSheetCloseDuringRun(message, wParam, lParam)) {
    *answer = 0;
    return true;
  }
  if (message == WM_HELP) {
    (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
    *answer = 1;
    return true;
  }
  if (message == WM_CONTEXTMENU) {
    (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), kContextHelpId);
    *answer = 1;
    return true;
  }
  return false;
}
