// The Device tab's page: its filling, texts, lock-down, keys, the Auto Configuration button's
// place, the page's messages and commands, and the client-settings tests.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "optiondialogs/binreassign/BinReassignDlg.h"
#include "optiondialogs/formassign/FormAssignDlg.h"
#include "optiondialogs/pdlsettings/PdlSettingDlg.h"
#include "optiondialogs/usersettings/UserDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/device/DeviceDialogs.h"
#include "tabs/device/DeviceTab.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"
#include "win/files.h"
#include "win/registry.h"
#include "win/spooler.h"

namespace {

namespace MB = modelrec::ModelBit;

// The printer value of the ID-tracking password.
constexpr char kIdTrackingPassword[] = "IDTPassword";
// The configuration tool: the newer one in the driver directory, else the older one's
// installation record.
constexpr char16_t kNewerConfigTool[] = u"zact2.exe";
// The path spells out the Wow6432Node branch, so a 64-bit process finds the 32-bit view's key with
// plain KEY_READ in ReadMachineValue, with no KEY_WOW64 flag.
constexpr char kConfigToolKey[] = "Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\";
constexpr char kConfigToolValue[] = "InstallPath";
constexpr uint32_t kConfigToolPathBytes = 255;
// The sheet owner's window-API mode in which the newer tool is not looked for.
constexpr int kAnsiApiMode = 1;
// Pixels the memory group keeps below the Auto Configuration button's row.
constexpr int kAutoConfigGap = 10;
// Languages whose Auto Configuration button is wider (its grown width, moved left by as much).
constexpr uint16_t kLangBulgarian = 2, kLangGreek = 8;
constexpr int kBulgarianGrowth = 25, kGreekGrowth = 35;

// Key letters of the buttons by language (administrator, user settings, PDL settings, bin
// reassignment, Auto Configuration); VK_OEM_COMMA is the comma key.
constexpr int kCommaKey = 188;
// The language is the low byte of a language id. The keys stand in the order of kShortcutButtons,
// because InitShortcuts and OnHotKey pair the two by position. A new row may use letters that
// HotKeyId lists or the comma key; another letter would get the id 0.
struct ShortcutRow {
  uint16_t language;
  int keys[5];
};
constexpr ShortcutRow kShortcutRows[] = {
    {2, {'D', 'M', kCommaKey, 'I', 'U'}}, {5, {'S', 'U', 'P', 'K', 'T'}},  {6, {'M', 'B', 'P', 'K', 'T'}},
    {7, {'D', 'N', 'P', 'K', 'T'}},        {8, {'D', 'X', 'R', 'S', 'A'}},  {10, {'D', 'U', 'P', 'C', 'T'}},
    {11, {'V', 'K', 'P', 'Y', 'T'}},       {14, {'A', 'F', 'P', 'K', 'T'}}, {16, {'M', 'U', 'P', 'C', 'T'}},
    {19, {'B', 'G', 'P', 'C', 'F'}},       {20, {'D', 'B', 'P', 'K', 'T'}}, {21, {'D', 'U', 'P', 'K', 'F'}},
    {24, {'A', 'U', 'P', 'C', 'F'}},       {25, {'F', 'G', 'H', 'C', 'Y'}}, {29, {'A', 'N', 'P', 'K', 'T'}},
    {31, {'Y', 'K', 'P', 'U', 'T'}},       {39, {'A', 'R', 'P', 'S', 'M'}},
};
constexpr int kDefaultKeys[5] = {'A', 'U', 'P', 'C', 'T'};
constexpr int kFrenchCanadianKeys[5] = {'D', 'U', 'P', 'C', 'T'};
// 12 is a primary language and 3084 a full language id: 3084 is 0x0C0C, whose low byte is 12
// again. The low byte alone therefore can't tell Canadian French from other French, and
// InitShortcuts compares the whole id as well.
constexpr uint16_t kFrench = 12, kFrenchCanadian = 3084;
// The slots' buttons.
constexpr int kShortcutButtons[5] = {CControlSetDevice::kAdministrator, CControlSetDevice::kUserSettings,
                                     CControlSetDevice::kPdlSettings, CControlSetDevice::kBinReassign,
                                     CControlSetDevice::kAutoConfig};

// The hot-key id of a key (letters from 49253 for A on; the comma key 49340).
int HotKeyId(int key) {
  // The comma key is tested apart from the table, whose letters are of type char: where char is
  // signed, 188 doesn't fit and would never compare equal to the int key.
  if (key == kCommaKey) return 49340;
  // The ids don't run in step with the alphabet (D is 49256 but F is 49264), so they are looked up
  // and not computed from the letter.
  static constexpr struct {
    char letter;
    int id;
  } kIds[] = {{'A', 49253}, {'B', 49254}, {'C', 49255}, {'D', 49256}, {'F', 49264}, {'G', 49265}, {'H', 49266},
              {'I', 49267}, {'K', 49269}, {'M', 49271}, {'N', 49272}, {'P', 49280}, {'R', 49282}, {'S', 49283},
              {'T', 49284}, {'U', 49285}, {'V', 49286}, {'X', 49288}, {'Y', 49289}};
  for (const auto& k : kIds)
    if (k.letter == key) return k.id;
  return 0;
}

// The buttons whose Enter runs their action.
constexpr int kKeyButtons[] = {CControlSetDevice::kUserSettings, CControlSetDevice::kAdministrator,
                               CControlSetDevice::kPdlSettings, CControlSetDevice::kBinReassign,
                               CControlSetDevice::kAutoConfig};
// The id and the procedure together identify the subclass, so ButtonKeyProc has to remove it with
// the same pair that SubclassButtons installed.
constexpr UINT_PTR kButtonSubclassId = 1;

// The control's window rectangle in the page's client coordinates. A missing page or control gives
// an all-zero rectangle, so callers that subtract two of these get a number even then. A hidden
// control still has its real place.
RECT ClientRectOf(HWND page, int id) {
  RECT r{0, 0, 0, 0};
  HWND control = page ? GetDlgItem(page, id) : nullptr;
  if (!control) return r;
  GetWindowRect(control, &r);
  // Passing exactly two points makes MapWindowPoints treat them as a rectangle, which keeps left
  // below right on a mirrored page.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// A control the page doesn't have is passed over, so callers may name ids without testing for them
// first.
void CControlSetDevice::EnableItem(int id, bool on) {
  if (HWND c = Item(id)) EnableWindow(c, on ? TRUE : FALSE);
}

void CControlSetDevice::ShowItem(int id, bool on) {
  if (HWND c = Item(id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}

// Fetches the records the tab works on and copies the setup data. Until all of them are there it
// returns false, and InitPanel stops before it touches a control.
bool CControlSetDevice::TakeRecords() {
  CApiPrinterData* pd = GetPrinterData();
  m_pSetup = pd ? pd->GetSetupData() : nullptr;
  if (!m_pSetup) {
    debugmsg::Failure("CControlSetDevice::InitPanel", "no setup data");
    return false;
  }
  // A failed filling's copy is replaced by this one.
  m_pSnapshot.reset(new (std::nothrow) SetupData);
  if (!m_pSnapshot) return false;
  // The copy has to be taken before InitOptionTree, because loading the option list already writes
  // the installed options' device flags into the setup data. Taken later, it would no longer hold
  // the state the sheet was opened with.
  std::memcpy(m_pSnapshot.get(), m_pSetup, sizeof(SetupData));
  m_pDevMode = pd->GetDevMode();
  m_pSettings = pd->GetDriverSettings();
  m_pModel = pd->GetModelInfo();
  if (!m_pDevMode || !m_pSettings || !m_pModel) {
    debugmsg::Failure("CControlSetDevice::InitPanel", "no DEVMODE, settings record or model record");
    return false;
  }
  return true;
}

// Fills the page once. m_bInitialised is set near the end, so a filling that failed on the records
// or the memory controls can be tried again, while a call after success returns at once. The steps
// depend on their order: records first, then the option tree, then the restrictions that disable
// what earlier steps enabled.
bool CControlSetDevice::InitPanel() {
  if (m_bInitialised) return true;
  if (!TakeRecords()) return false;
  CApiPrinterData* pd = GetPrinterData();
  m_bPerUserStorage = pd->IsPrinterDataWriteProtected();
  if (m_bPerUserStorage) {
    // Read just for per-user settings; IsClientPolicyManager, its user, returns before looking at
    // it in the other case.
    m_policyOn = ReadField(m_pSetup, SetupField::PolicyOn);
    SetPanelTextsPerUser();
  } else {
    SetPanelTexts();
  }
  InitShortcuts();
  SubclassButtons();
  if (!IsRightToLeftLanguage()) AutoSizeDlgItem(Page(), kHeading, 8);
  m_bAltNameAllowed = rules::Model(m_pModel, MB::AltOptionName);
  m_treeFrame = ClientRectOf(Page(), kTreeFrame);
  const RECT frame = ClientRectOf(Page(), kPictureFrame);
  // The picture lies inside the frame's border. A frame of 10, 20, 110, 120 gives 13, 22, 108,
  // 118. OnPaint tests this same rectangle to decide whether the picture needs drawing.
  m_pictureRect = {frame.left + 3, frame.top + 2, frame.right - 2, frame.bottom - 2};
  InitOptionTree();
  if (!InitMemory()) return false;
  InitRamDisk();

  // The model bit is tested first, so the search for the tool and the port test are skipped for
  // models that don't offer the button.
  if (rules::Model(m_pModel, MB::AutoConfigOffered) && IsConfigToolPresent() && IsNetworkPrinterPort()) {
    ShowItem(kAutoConfig, true);
    EnableItem(kAutoConfig, true);
  } else {
    ShowItem(kAutoConfig, false);
  }
  const bool noAccounting = !rules::Model(m_pModel, MB::JobAccountingSupported) &&
                            !rules::Model(m_pModel, MB::JobAccountingOffered) &&
                            !rules::Model(m_pModel, MB::PrintBoxJobNames) && !rules::Model(m_pModel, MB::UserLoginSupported);
  // The lock concerns models with none of the four accounting and login bits, and then needs a
  // stored password or the security module. OnCommand uses it after the PDL settings dialog has
  // closed.
  m_bIdTrackingLock = noAccounting && (IsIDTrackingPasswordSet() || IsSecurityPlugInInstalled());
  m_picture.Bind(this, Page(), m_pictureRect);
  m_picture.SetRecords(pd, m_pSetup, m_pModel, m_pSettings);
  if (!pd->GetUniversalFlag()) m_picture.InitDevicePicture();
  if (rules::Model(m_pModel, MB::NoPdlSettingsButton)) {
    EnableItem(kPdlSettings, false);
    ShowItem(kPdlSettings, false);
    // The two remaining buttons move by the distance between user settings and PDL settings, so
    // user settings lands where the PDL button was. With lefts of 100 and 190, both move 90
    // pixels. The distance is measured before the loop, since the first moves would change it.
    const int dx = ClientRectOf(Page(), kPdlSettings).left - ClientRectOf(Page(), kUserSettings).left;
    for (int id : {kAdministrator, kUserSettings}) MoveWindowBy(Page(), Item(id), dx, 0);
    ShowItem(kPdlSeparator2, false);
    ShowItem(kPdlSeparator, false);
  }
  if (rules::Model(m_pModel, MB::MemoryFixed))
    for (int id : {kMemoryLabel, kMemory, kMemorySpin, kMemoryUnit}) EnableItem(id, false);
  if (rules::PdlCode(m_pSetup) == PdlLanguage::Zorbitalk)
    for (int id : {kUserSettings, kAdministrator, kBinReassign}) EnableItem(id, false);
  // The lock-down follows the steps above because some of them enable controls, as the Auto
  // Configuration block does; run earlier, it would be partly undone.
  if (!pd->IsWriteAllowed()) (void)LockControls();
  const uint16_t language = m_languageCode & 0xFF;
  if (language == kLangBulgarian || language == kLangGreek) {
    const int growth = language == kLangBulgarian ? kBulgarianGrowth : kGreekGrowth;
    const RECT r = ClientRectOf(Page(), kAutoConfig);
    // Moving the left edge by the growth keeps the right edge in place. For Bulgarian, a button at
    // 200 with width 80 becomes one at 175 with width 105, and still ends at 280.
    MoveWindow(Item(kAutoConfig), r.left - growth, r.top, r.right - r.left + growth, r.bottom - r.top, TRUE);
  }
  ShowItem(kHiddenLine, false);
  // With the universal flag set, the button survives only if the universal driver is off and the
  // model file is usable. This comes after the block that may have shown the button, so it has the
  // last word.
  if (pd->GetUniversalFlag() && (!pd->IsUniversalDriverOff() || !pd->IsModelFileUsable())) {
    EnableItem(kAutoConfig, false);
    ShowItem(kAutoConfig, false);
  }
  // Two gates open here: this flag lets the tab's own OnNotify through, and SetPanelReady does so
  // for the option list. Notifications the controls send while they are being filled are dropped
  // until then.
  m_bInitialised = true;
  CDeviceOptions::SetPanelReady();
  (void)CallReLayOut(Page(), kHelpPage);
  return true;
}

void CControlSetDevice::SetPanelTexts() {
  static const ControlText kTexts[] = {
      {kHeading, kHeadingText},           {kAutoConfig, kAutoConfigText},     {kTreeLabel, kTreeLabelText},
      {kUserSettings, kUserSettingsText}, {kAdministrator, kAdministratorText}, {kPdlSettings, kPdlSettingsText},
      {kBinReassign, kBinReassignText},   {kMemoryLabel, kMemoryText},        {kRamDiskLabel, kRamDiskText},
      {kFormAssign, kFormAssignText},     {kLabel, kLabelText},               {kTree, 0}};
  SetControlTexts(Page(), kTexts, static_cast<int>(sizeof kTexts / sizeof kTexts[0]), nullptr, 0);
}

// Used when the settings are kept per user: the administrator button then carries the client
// settings text in place of the administrator one.
void CControlSetDevice::SetPanelTextsPerUser() {
  static const ControlText kTexts[] = {
      {kHeading, kHeadingText},           {kAutoConfig, kAutoConfigText},     {kTreeLabel, kTreeLabelText},
      {kUserSettings, kUserSettingsText}, {kAdministrator, kClientSettingsText}, {kPdlSettings, kPdlSettingsText},
      {kBinReassign, kBinReassignText},   {kMemoryLabel, kMemoryText},        {kRamDiskLabel, kRamDiskText},
      {kFormAssign, kFormAssignText},     {kLabel, kLabelText}};
  SetControlTexts(Page(), kTexts, static_cast<int>(sizeof kTexts / sizeof kTexts[0]), nullptr, 0);
}

void CControlSetDevice::InitShortcuts() {
  CApiPrinterData* pd = GetPrinterData();
  const uint16_t uiLanguage = pd ? pd->GetUILanguage() : 0;
  const int* keys = kDefaultKeys;
  // French skips the table: either language id may name the Canadian form, and other French keeps
  // the default keys.
  if ((m_languageCode & 0xFF) == kFrench) {
    if (uiLanguage == kFrenchCanadian || m_languageCode == kFrenchCanadian) keys = kFrenchCanadianKeys;
  } else {
    for (const ShortcutRow& row : kShortcutRows)
      if (row.language == (m_languageCode & 0xFF)) keys = row.keys;
  }
  // Both numbers are kept, but OnHotKey finds the slot by the virtual key and not by the id.
  for (int i = 0; i < 5; ++i) m_shortcuts[i] = {HotKeyId(keys[i]), keys[i]};
}

void CControlSetDevice::SubclassButtons() {
  // The tab's address travels as the subclass's reference data, so the tab has to live as long as
  // these buttons take key messages.
  for (int id : kKeyButtons)
    if (HWND button = Item(id)) SetWindowSubclass(button, &ButtonKeyProc, kButtonSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

// Enter on a focused button is the button's: the dialog manager is told the button wants the
// key once it has the focus, so the sheet's default button is not pressed; Tab moves on as a
// Tab key press does.
LRESULT CALLBACK CControlSetDevice::ButtonKeyProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR self) {
  auto* tab = reinterpret_cast<CControlSetDevice*>(self);
  switch (message) {
    case WM_GETDLGCODE:
      if (wParam == VK_RETURN && GetFocus() == button) return DLGC_WANTALLKEYS;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        // Enter doesn't pass through the button's own click handling, so its enabled state is
        // tested here. On a disabled button the key is swallowed.
        if (tab && IsWindowEnabled(button)) tab->RunButton(GetDlgCtrlID(button));
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // A window subclass has to be removed before its window is gone; this is the last message
      // the button gets.
      RemoveWindowSubclass(button, &ButtonKeyProc, kButtonSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

// Makes the tab read-only. Clearing the flags stops the hot keys of slots 0 to 3. Slot 4, Auto
// Configuration, isn't governed by a flag in OnHotKey, so there its disabled button is what stops
// it.
bool CControlSetDevice::LockControls() {
  for (bool& enabled : m_shortcutEnabled) enabled = false;
  m_bReadOnly = true;
  m_options.SetReadOnly(true);
  EnableItem(kAutoConfig, false);
  EnableItem(kUserSettings, false);
  // The administrator button stays as it is when a client form applies, because it then opens the
  // client settings, which belong to the user and not to the printer.
  if (!IsClientJobAccounting() && !IsClientUserLogin() && !IsClientPolicyManager()) EnableItem(kAdministrator, false);
  for (int id : {kPdlSettings, kBinReassign, kMemoryLabel, kMemory, kMemorySpin, kMemoryUnit, kRamDiskLabel, kRamDisk,
                 kRamDiskSpin, kRamDiskUnit, kFormAssign})
    EnableItem(id, false);
  return true;
}

// The order matters: the list needs its records and tree before loading, and the options with
// their states must be loaded before the tree can show them. A failed step doesn't end the set-up;
// the loops below cover the options that were loaded.
void CControlSetDevice::InitOptionTree() {
  m_options.Bind(GetPrinterData(), m_pSetup, m_pModel, Item(kTree), this);
  (void)m_options.LoadOptionList();
  if (!m_options.HasKindThreeOption()) m_options.DisableOptionSettingsButton();
  (void)m_options.CreateOptionStateImages();
  (void)m_options.FillOptionTree();
  // The tree shows each state the requirements give: an option left looking tickable while a
  // requirement is missing would take the next click as a tick.
  for (int i = 0; i < m_options.Count(); ++i)
    m_options.ApplyOptionRequirements(m_options.RequirementMask(i), m_options.Item(i), true);
  // Blocks are laid in a second pass because ApplyOptionRequirements can make an option available
  // again and could lift a block laid earlier. An installed option with conflict mask 0x5 blocks
  // options 0 and 2.
  for (int i = 0; i < m_options.Count(); ++i) {
    const OptionState state = m_options.State(i);
    if (state == OptionState::Installed || state == OptionState::Fixed) m_options.BlockConflictingOptions(m_options.ConflictMask(i));
  }
}

bool CControlSetDevice::IsConfigToolPresent() {
  CApiPrinterData* pd = GetPrinterData();
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  // Without a sheet owner the API mode is unknown, and the newer tool is looked for as in the
  // other modes. Once this branch is taken, the older tool's registry record is not consulted.
  if (rules::Model(m_pModel, MB::NewerAutoConfig) && (!owner || owner->GetApiMode() != kAnsiApiMode)) {
    const WCHAR* directory = pd ? pd->GetDriverDirectory() : nullptr;
    if (!directory) return false;
    // The file name is appended as it stands, so the driver directory has to end in a backslash.
    const std::u16string tool = std::u16string(directory) + kNewerConfigTool;
    const DWORD attributes = GetFileAttributesW(tool.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // The buffer is one zeroed byte longer than the size offered, so a value that fills all 255
  // bytes is still terminated. A longer one makes the read fail and counts as no tool. The path
  // itself isn't used, only the fact that it could be read.
  char path[kConfigToolPathBytes + 1] = {};
  uint32_t size = kConfigToolPathBytes;
  return ReadMachineValue(kConfigToolKey, kConfigToolValue, path, &size);
}

// A positive distance moves the group down, a negative one up.
void CControlSetDevice::MoveMemoryGroup(int dy) {
  if (!dy) return;
  for (int id : kMemoryGroup) MoveWindowBy(Page(), Item(id), 0, dy);
}

void CControlSetDevice::PlaceAutoConfigButton() {
  if (rules::Model(m_pModel, MB::AutoConfigOffered) && IsConfigToolPresent() && IsNetworkPrinterPort()) {
    ShowItem(kAutoConfig, true);
    ProbeAutoConfigPort();
    const RECT button = ClientRectOf(Page(), kAutoConfig);
    // Equal tops mean the memory group still shares the button's row. A button from 100 to 123
    // pushes the group down by 23 + 10 = 33. On a second call the tops differ and nothing moves,
    // so repeated calls don't add up.
    if (button.top == ClientRectOf(Page(), kMemory).top) MoveMemoryGroup(button.bottom - button.top + kAutoConfigGap);
  } else {
    ShowItem(kAutoConfig, false);
    // Brings the group back to the button's row: with the button at 100 and the memory field at
    // 133 the distance is -33. If they already share the row it is 0 and nothing moves.
    MoveMemoryGroup(ClientRectOf(Page(), kAutoConfig).top - ClientRectOf(Page(), kMemory).top);
  }
}

// A printer of a print server is asked through its port monitor whether its device can be
// reached; a local printer's always can.
void CControlSetDevice::ProbeAutoConfigPort() {
  CApiPrinterData* pd = GetPrinterData();
  uint32_t needed = 0;
  // The first call passes no buffer and is expected to fail; it is made for the size it leaves in
  // needed. A size still at 0 is treated like a local printer.
  if (pd) (void)pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (!pd || !needed) {
    EnableItem(kAutoConfig, true);
    return;
  }
  std::vector<BYTE> buffer(needed);
  // An unreadable record counts as a local printer's.
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) {
    EnableItem(kAutoConfig, true);
    return;
  }
  // The record's strings lie in the same buffer, so the buffer has to stay alive while they are
  // read. Null strings are taken as empty ones.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  const std::u16string serverName = info->pServerName ? info->pServerName : u"";
  if (serverName.empty()) {
    EnableItem(kAutoConfig, true);
    return;
  }
  std::u16string server = serverName;
  const size_t slash = serverName.find(u'\\');
  // Reduces the server name to its bare form. For two backslashes followed by SRV, the first
  // backslash is at 0 and 5 - 0 is above 2, so one is cut here and the loop below removes the
  // other, leaving SRV. A name without backslashes stays whole.
  if (slash != std::u16string::npos && serverName.size() - slash > 2) server = serverName.substr(slash + 1);
  while (!server.empty() && server.front() == u'\\') server.erase(0, 1);
  const std::u16string port = info->pPortName ? info->pPortName : u"";
  // Builds the spooler's name for a port on a server. SRV and port P1 give two backslashes, SRV,
  // one backslash, then a comma, XcvPort, a space and P1.
  std::u16string monitor = u"\\\\" + server + u"\\,XcvPort " + port;
  HANDLE handle = nullptr;
  // The handle is opened to learn whether the port answers and is closed at once, so no more than
  // READ_CONTROL is asked for.
  PRINTER_DEFAULTSW access{nullptr, nullptr, READ_CONTROL};
  const bool reached = OpenPrinterW(monitor.data(), &handle, &access) != FALSE;
  if (reached) ClosePrinter(handle);
  EnableItem(kAutoConfig, reached);
}

// Besides hiding the button this disables it, and OnHotKey demands both a visible and an enabled
// button before it runs one.
void CControlSetDevice::HideAutoConfigButton() {
  MoveMemoryGroup(ClientRectOf(Page(), kAutoConfig).top - ClientRectOf(Page(), kMemory).top);
  ShowItem(kAutoConfig, false);
  EnableItem(kAutoConfig, false);
}

INT_PTR CALLBACK CControlSetDevice::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CControlSetDevice, &CControlSetDevice::OnPanelMessage>(page, message, wParam, lParam);
}

INT_PTR CControlSetDevice::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      (void)OnCommand(wParam);
      return 0;
    case WM_HOTKEY:
      OnHotKey(lParam);
      return 0;
    case WM_CONTEXTMENU:
      (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), kHelpPage);
      return 1;
    case WM_HELP:
      (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpPage);
      return 1;
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_NOTIFY:
      return OnNotify(wParam, reinterpret_cast<const NMHDR*>(lParam));
    default:
      return 0;
  }
}

void CControlSetDevice::OnPaint() {
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even when the picture lies outside the region to be drawn. Without
  // them the page would stay invalid and WM_PAINT would keep coming.
  HDC dc = BeginPaint(Page(), &paint);
  if (dc && RectVisible(dc, &m_pictureRect)) m_picture.PaintDevicePicture(dc);
  EndPaint(Page(), &paint);
}

bool CControlSetDevice::OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int notification = HIWORD(wParam);
  switch (id) {
    case kRamDisk:
      if (notification == kTextChanged || notification == kFocusLost) OnRamDiskEdit(notification);
      break;
    case kMemory:
      if (notification == kTextChanged || notification == kFocusLost) OnMemoryEdit(notification);
      break;
    case kAutoConfig:
    case kUserSettings:
    case kBinReassign:
    case kAdministrator:
    case kFormAssign:
      RunButton(id);
      break;
    case kPdlSettings:
      RunButton(id);
      // The dialog may have changed the page description language, so it is read after the dialog
      // has closed. The focus goes to the administrator button and then back, and so ends on PDL
      // settings.
      if (m_bIdTrackingLock) {
        if (IsIDTrackingPasswordSet() || rules::PdlCode(m_pSetup) == PdlLanguage::PclXl) EnableItem(kAdministrator, true);
        if (HWND administrator = Item(kAdministrator)) SetFocus(administrator);
        if (HWND pdl = Item(kPdlSettings)) SetFocus(pdl);
      }
      break;
    default:
      break;
  }
  return true;
}

// The common way in for clicks, Enter and hot keys. It doesn't test whether the button is enabled:
// a disabled button sends no click, and ButtonKeyProc and OnHotKey test it before they call.
void CControlSetDevice::RunButton(int controlId) {
  switch (controlId) {
    case kAutoConfig:
      OnAutoConfiguration();
      if (HWND button = Item(kAutoConfig)) SetFocus(button);
      break;
    case kUserSettings: OnUserSettings(); break;
    case kBinReassign: OnBinReassign(); break;
    case kPdlSettings: OnPdlSettings(); break;
    case kAdministrator: OnAdministrator(); break;
    case kFormAssign: OnFormAssign(); break;
    default: break;
  }
}

void CControlSetDevice::OnHotKey(LPARAM lParam) {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (owner && owner->IsModuleCallActive()) return;
  // The high word of a WM_HOTKEY lParam is the virtual key; the low word holds the modifiers.
  const int key = HIWORD(lParam);
  for (int slot = 0; slot < 5; ++slot) {
    if (slot < 4 && !m_shortcutEnabled[slot]) continue;
    if (m_shortcuts[slot].virtualKey != key) continue;
    HWND button = Item(kShortcutButtons[slot]);
    if (button && IsWindowEnabled(button) && IsWindowVisible(button)) RunButton(kShortcutButtons[slot]);
    if (button) SetFocus(button);
    return;
  }
}

LRESULT CControlSetDevice::OnNotify(WPARAM wParam, const NMHDR* header) {
  if (!header || !m_bInitialised) return 0;
  if (header->code == UDN_DELTAPOS) {
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    if (static_cast<int>(header->idFrom) == kRamDiskSpin) OnRamDiskStep(step);
    else if (static_cast<int>(header->idFrom) == kMemorySpin) OnMemoryStep(step);
    // Answering 0 to UDN_DELTAPOS lets the spin control carry out its step; another value would
    // cancel it.
    return 0;
  }
  return m_options.OnNotify(Page(), wParam, header);
}

// The buttons' dialogs belong to the dialog flow, which opens them.
// The user settings, bin reassignment and form-to-tray dialogs edit the printer data
// themselves; the tab takes nothing back from them but repaints what they change.
void CControlSetDevice::OnUserSettings() {
  CUserDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);
  m_picture.Repaint();
}
void CControlSetDevice::OnBinReassign() {
  CBinReassignDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);
}
void CControlSetDevice::OnPdlSettings() {
  PDLSettingDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);
}
void CControlSetDevice::OnAdministrator() {
  // The argument is the same test that keeps this button enabled in LockControls; change the two
  // together.
  CDeviceDialogs dialogs(Page(), m_pSettings, m_pCollection, GetPrinterData());
  (void)dialogs.OnAdministrator(IsClientJobAccounting() || IsClientUserLogin() || IsClientPolicyManager());
}
void CControlSetDevice::OnFormAssign() {
  CFormAssignDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);
}
void CControlSetDevice::OnOptionsClicked() { m_picture.FollowOptions(m_options); }
void CControlSetDevice::OpenOptionDialog(int optionIndex, bool afterTicking) {
  CDeviceDialogs dialogs(Page(), m_pSettings, m_pCollection, GetPrinterData());
  (void)dialogs.OpenOptionDialog(m_options.Type(optionIndex), m_options.NameId(optionIndex), afterTicking);
}

// Client settings. They apply where the printer's settings are kept per user and the setup
// data (with the model's or the universal driver's support) turns the client form on.
bool CControlSetDevice::IsClientJobAccounting() {
  CApiPrinterData* pd = GetPrinterData();
  if (!m_bPerUserStorage || !pd || !m_pSetup) return false;
  // The universal driver counts as supporting the form whatever the model record says, so there
  // the setup data's flag alone decides.
  const bool supported = pd->GetUniversalFlag() || rules::Model(m_pModel, MB::JobAccountingOffered);
  return supported && rules::On(m_pSetup, SetupUiFlag::JobAccounting);
}

bool CControlSetDevice::IsClientUserLogin() {
  CApiPrinterData* pd = GetPrinterData();
  if (!m_bPerUserStorage || !pd || !m_pSetup) return false;
  const bool supported = pd->GetUniversalFlag() || rules::Model(m_pModel, MB::UserLoginSupported);
  return supported && ReadField(m_pSetup, SetupField::LoginOn) != 0;
}

bool CControlSetDevice::IsClientPolicyManager() {
  if (!m_bPerUserStorage || !m_pSetup) return false;
  // The installed field is read afresh, while the policy value is the one InitPanel kept, so a
  // later change of that field in the setup data doesn't show here.
  return ReadField(m_pSetup, SetupField::PolicyInstalled) != 0 && m_policyOn != 0;
}

// The setup data says whether the security watermark module is installed, as the printer
// data's module rebuild reads it: the module records the sheet owner has read need not be
// read again.
bool CControlSetDevice::IsSecurityPlugInInstalled() { return rules::On(m_pSetup, SetupFlag::SecurityWatermark); }

bool CControlSetDevice::IsIDTrackingPasswordSet() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  uint8_t password[64] = {};
  uint32_t size = sizeof password;
  if (!pd->GetPrinterDataValue(kIdTrackingPassword, password, &size) || size == 0) return false;
  // A value made up of zero bytes counts as no password; one nonzero byte is enough to count as
  // set. The loop is bounded by the buffer as well as by the reported size.
  for (uint32_t i = 0; i < size && i < sizeof password; ++i)
    if (password[i]) return true;
  return false;
}

// Reads a value under HKEY_LOCAL_MACHINE. On entry size is the buffer's length in bytes, on
// success the length read; on failure it keeps the caller's number. The value's type is not
// checked, so the caller has to know what it holds.
bool CControlSetDevice::ReadMachineValue(const char* subKey, const char* valueName, void* buffer, uint32_t* size) {
  if (!subKey || !valueName || !size) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The registry call writes the needed length even when the buffer is too small, so it works on a
  // copy and the caller's size is changed only after success.
  DWORD bytes = *size;
  const bool read = RegQueryValueExA(key, valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (read) *size = bytes;
  return read;
}
