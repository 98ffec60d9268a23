// The Render tab: its page, the render-filter list, the PDL-mode options and the leaving.
#include "tabs/render/RenderTab.h"

#include <cstdio>
#include <cstring>

#include "colour/ColorCorrectSettingDlg.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/dialog.h"

namespace {

// Characters of a filter's display name.
constexpr uint32_t kFilterNameChars = 400;
// Bytes of the page-file folder, terminator included.
constexpr size_t kRenderFolderBytes = SetupField::PageFileFolder.end() - SetupField::PageFileFolder.offset;

// The options the PDL mode's bit 0 shows or hides.
constexpr int kRenderOptionControls[] = {CControlSetRender::kMemoryLabel, CControlSetRender::kOptionsLabel,
                                   CControlSetRender::kMemorySizes, CControlSetRender::kOption,
                                   CControlSetRender::kPageFiles,   CControlSetRender::kFolder};

void ShowRenderControl(HWND page, int id, bool show) {
  // An id the page lacks is skipped, so callers need not check each control first.
  if (HWND control = GetDlgItem(page, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

CControlSetRender::CControlSetRender() {
  SetID(kId);
  SetSize(240, 150);
}

CControlSetRender::~CControlSetRender() = default;

// The page comes from the resource module, which carries the templates; it is the same
// template for every language.
SIZE CControlSetRender::GetPanelSize() {
  // A resource module already held is used; LoadResourceModule is called only when there is none.
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  return m_page.Measure(module, [] { return kTemplate; }, PanelProc, this, "CControlSetRender::GetPanelSize");
}

bool CControlSetRender::CreatePanel(HWND parent) {
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  // The filling is handed over as a callback, since InitPanel needs the page window to exist
  // before it can reach the controls.
  return m_page.Create(parent, m_position, module, [] { return kTemplate; }, PanelProc, this,
                       [this] { return InitPanel(); }, "CControlSetRender::CreatePanel");
}

bool CControlSetRender::InitPanel() {
  // Keeps the page from being filled twice. FillMemorySizes only appends, so a second run would
  // list each size again.
  if (m_bInitialised) return true;
  static const ControlText kTexts[] = {{kLabel1, 70},      {kLabel2, 71},   {kLabel3, 72},  {kMemoryLabel, 73},
                                       {kOptionsLabel, 74}, {kOption, 75},  {kPageFiles, 76}, {kModuleLabel, 77}};
  SetControlTexts(Page(), kTexts, static_cast<int>(sizeof kTexts / sizeof kTexts[0]), nullptr, 0);
  CApiPrinterData* pd = GetPrinterData();
  // Without printer data all three pointers become null, and the one check below covers that case
  // too. The DEVMODE is not part of that check.
  m_pSettings = pd ? pd->GetDriverSettings() : nullptr;
  m_pSetup = pd ? pd->GetSetupData() : nullptr;
  m_pDevMode = pd ? pd->GetDevMode() : nullptr;
  if (!m_pSettings || !m_pSetup) {
    debugmsg::Failure("CControlSetRender::InitPanel", "no settings record or setup data");
    return false;
  }
  CheckDlgButton(Page(), kOption, ReadBit(m_pSetup, SetupPdlMode::RenderOption) ? BST_CHECKED : BST_UNCHECKED);
  const bool pageFiles = ReadBit(m_pSetup, SetupPdlMode::PageFiles);
  CheckDlgButton(Page(), kPageFiles, pageFiles ? BST_CHECKED : BST_UNCHECKED);
  // Only the cleared bit needs action here; later clicks on the check box switch the edit both
  // ways in OnPanelCommand.
  if (!pageFiles) EnableWindow(GetDlgItem(Page(), kFolder), FALSE);
  FillMemorySizes();
  SendDlgItemMessageW(Page(), kMemorySizes, CB_SETCURSEL, 0, 0);
  (void)LoadRenderModules();  // always true; an empty list hides itself
  // Must follow LoadRenderModules, because it searches the item data stored there.
  SelectCurrentModule();
  // Decided once per fill: no command of this page changes the RasterMode bit.
  ShowOptions(ReadBit(m_pSetup, SetupPdlMode::RasterMode));
  // Set last, so a failed fill leaves it false: OnSetActive then refuses the page and OnKillActive
  // saves nothing.
  m_bInitialised = true;
  return true;
}

void CControlSetRender::FillMemorySizes() {
  for (uint32_t bytes : kMemorySizeBytes) {
    char text[32];
    // Whole kilobytes: 262144 bytes show as "256 K", 8388608 as "8192 K".
    std::snprintf(text, sizeof text, "%d K", static_cast<int>(bytes / 1024));
    WCHAR wide[400];
    NarrowToWide(wide, text, false);
    SendDlgItemMessageW(Page(), kMemorySizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
  }
}

bool CControlSetRender::LoadRenderModules() {
  HWND list = GetDlgItem(Page(), kModules);
  // Deletes entry 0 as often as there are entries, since the rest move up after each deletion.
  for (LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0); n > 0; --n) SendMessageW(list, CB_DELETESTRING, 0, 0);
  CApiPrinterData* pd = GetPrinterData();
  int found = 0;
  for (int n = 1; pd; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "Render%d", n);
    ModuleEntryRecord record{};
    // Records are numbered from 1 without gaps: the first missing name ends the list, so with
    // Render1 and Render3 stored only Render1 is listed.
    if (!pd->GetModuleRecord(name, &record)) break;
    WCHAR text[kFilterNameChars] = {};
    pd->LoadString(record.dwKind, text, kFilterNameChars, nullptr, false);
    const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The record number travels with the entry because the list position differs from it: Render1
    // alone sits at index 0 with item data 1.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), n);
    ++found;
  }
  ShowModuleList(found > 0);
  return true;
}

void CControlSetRender::SelectCurrentModule() {
  HWND list = GetDlgItem(Page(), kModules);
  // The stored value is a record number, not a list index: with Render1 and Render2 listed in that
  // order, a stored 2 selects index 1. A number not in the list leaves the selection alone.
  const uint8_t chosen = ReadField(m_pSetup, SetupField::Value200);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == chosen) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
}

void CControlSetRender::SaveModuleChoice() {
  HWND list = GetDlgItem(Page(), kModules);
  const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // Without a choice the stored number stays: it names no record the list lacks, or it was
  // already a number the list did not hold.
  if (index == CB_ERR) return;
  const LRESULT number = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (number == CB_ERR) return;
  WriteField(m_pSetup, SetupField::Value200, static_cast<uint8_t>(number & 0xFF));
}

void CControlSetRender::ShowOptions(bool show) {
  for (int id : kRenderOptionControls) ShowRenderControl(Page(), id, show);
}

void CControlSetRender::ShowModuleList(bool show) {
  ShowRenderControl(Page(), kModuleLabel, show);
  ShowRenderControl(Page(), kModules, show);
}

bool CControlSetRender::OnKillActive() {
  // A page that could not be filled holds no choice; it does not keep the user on it.
  if (!m_bInitialised) return true;
  // The choice goes into the setup data before it is saved, so that leaving stores it.
  if (m_pSettings) SaveModuleChoice();
  CApiPrinterData* pd = GetPrinterData();
  // Saves the whole setup data, including check box and folder edits already written to it. A
  // failed save is only reported; the user can still leave the page.
  if (!pd || !pd->SaveSetupData()) debugmsg::Failure("CControlSetRender::OnKillActive", "the setup data cannot be saved");
  return true;
}

void CControlSetRender::Refresh(CApiPrinterData* printerData) {
  // Null keeps the pointers already held.
  if (!printerData) return;
  m_pDevMode = printerData->GetDevMode();
  m_pSettings = printerData->GetDriverSettings();
}

void CControlSetRender::RunColorCorrection() {
  CColorCorrectSettingDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);  // its answer changes nothing here
}

void CControlSetRender::OnPanelCommand(int controlId, int notification) {
  // Commands can arrive before InitPanel has taken the setup data; until then there is no record
  // to change.
  if (!m_pSetup) return;
  switch (controlId) {
    case kOption:
      // Flips the stored bit rather than reading the check box, so the two agree only because
      // InitPanel set the box from the same bit. A second click restores the old value.
      WriteField(m_pSetup, SetupField::PdlMode, ReadField(m_pSetup, SetupField::PdlMode) ^ SetupPdlMode::RenderOption);
      break;
    case kPageFiles: {
      WriteField(m_pSetup, SetupField::PdlMode, ReadField(m_pSetup, SetupField::PdlMode) ^ SetupPdlMode::PageFiles);
      // Reads the bit after the flip, so the edit follows the new state.
      EnableWindow(GetDlgItem(Page(), kFolder), ReadBit(m_pSetup, SetupPdlMode::PageFiles) ? TRUE : FALSE);
      break;
    }
    case kFolder:
      // The text is taken once, when the focus leaves the edit, not at each keystroke.
      if (notification == EN_KILLFOCUS) {
        char* folder = FieldText(m_pSetup, SetupField::PageFileFolder);
        // Clears the whole field first, so no tail of a longer old path stays in the saved record.
        std::memset(folder, 0, kRenderFolderBytes);
        // The size counts the terminator: a 40-byte field takes at most 39 characters, and longer
        // text is cut.
        GetDlgItemTextA(Page(), kFolder, folder, static_cast<int>(kRenderFolderBytes));
      }
      break;
    case kColourButton:
      RunColorCorrection();
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK CControlSetRender::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CControlSetRender, &CControlSetRender::OnPanelMessage>(page, message, wParam, lParam);
}

INT_PTR CControlSetRender::OnPanelMessage(UINT message, WPARAM wParam, LPARAM) {
  // For a control's message the low word of wParam is its id and the high word the notification
  // code.
  if (message == WM_COMMAND) OnPanelCommand(LOWORD(wParam), HIWORD(wParam));
  return 0;
}
