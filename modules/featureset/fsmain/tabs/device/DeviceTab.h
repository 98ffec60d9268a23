// CControlSetDevice: the Device tab of the printer-properties sheet (id 500, title 15, no
// summary), on which an administrator says what the printer has installed: its options (the
// option list, CDeviceOptions), its memory and RAM disk, and from which the user settings,
// PDL settings, bin reassignment, form-to-tray and administrator dialogs open; the printer's
// picture (CDevicePicture) follows the options.
//
// The page is a modeless dialog of the resource module (templates 199, 213-217, 11081 and
// 11100 by language and Windows version), made once and re-parented by the sheet owner, and
// filled once (InitPanel): the page takes a copy of the setup data then, which a cancel may
// restore and an apply compares against. The memory goes into the setup data at each change,
// the RAM-disk size and the installed options when the page is left; the sheet owner saves
// the setup data on OK. While its page is active the property-sheet window's F1 and
// right-click help reach the tab through the sheet's record (CSheetState). The records are
// borrowed from the printer data; everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controlsets/ApiMainControlSet.h"
#include "tabs/device/DeviceOptions.h"
#include "tabs/device/DevicePicture.h"
#include "tabs/frame/SheetState.h"
#include "tabs/frame/TabPageWindow.h"

class CZSACT;

namespace devicetab {
// Templates.
constexpr uint16_t kTemplateOld = 199, kTemplateJapanese = 213, kTemplateKorean = 214;
constexpr uint16_t kTemplateChinese193 = 215, kTemplateChinese192 = 216, kTemplateRightToLeft = 217;
constexpr uint16_t kTemplateWestern = 11081, kTemplateVista = 11100;

// The template choice for a user-interface language (the printer data's number: the low byte
// the primary language, 192 and 193 the two Chinese) on a Windows of that major version. With
// setup data, a Japanese, Korean, Chinese or Hebrew user interface clears the language
// override byte (in memory); for the others a set override makes its language the effective
// one. The Vista form of a language other than English follows the user-interface language
// itself, not the override.
struct TemplateChoice {
  uint16_t templateId;
  uint16_t language;  // the effective language
};
TemplateChoice ChooseTemplate(uint16_t uiLanguage, SetupData* setup, DWORD windowsMajor);

// The typing rule of the memory and RAM-disk fields for a text just changed: what the field is
// cut to (the same text when it stays), with the three flags it saw (a space, "M" or "m", the
// unit's letter). unitLetter 0 sees no letter.
struct TypedText {
  std::u16string text;
  bool spaceSeen = false, mSeen = false, unitSeen = false;
};
TypedText ApplyTypingRule(const std::u16string& text, char16_t unitLetter);
// The leading decimal number of a field's text, cut at the first space, "M" or "m"; -1 without
// a digit before the cut.
int LeadingNumber(const std::u16string& text);
// The nearest size of an ascending table (on equal distance the larger); the end values
// outside it. 0 for an empty table.
int SnapToTable(const std::vector<uint16_t>& table, int value);
// The RAM-disk up-down's step from v by delta: steps of 5 land on a multiple of 5 and steps
// other than 1 on a multiple of 10 (halves away from zero).
int StepRamDisk(int value, int delta);
// The largest RAM disk for a memory size by the model's reserve (0 stands for 9 MB); reserve
// 999 takes the RAM-disk table's entry, which the caller gives (-1: none). At least 1.
int RamDiskMaximum(int memory, uint16_t reserve, int tableEntry);
// The model's RAM-disk reserve that names the RAM-disk table.
constexpr uint16_t kReserveFromTable = 999;
constexpr uint16_t kDefaultReserve = 9;
}  // namespace devicetab

class CControlSetDevice : public CAPIMainControlSet, public CSheetTab, public CDeviceOptionsHost {
 public:
  static constexpr int kId = 500;
  static constexpr int kTitleId = 15;
  // The help id the sheet's right-click help passes while the Device page is active.
  static constexpr int kContextHelpId = 1071;

  // Controls.
  static constexpr int kHeading = 1326;
  static constexpr int kAutoConfig = 1324;
  static constexpr int kTreeLabel = 1016;
  static constexpr int kTree = 1214;
  static constexpr int kUserSettings = 1339;
  static constexpr int kAdministrator = 1417;
  static constexpr int kPdlSettings = 1341;
  static constexpr int kBinReassign = 1340;
  static constexpr int kFormAssign = 1418;
  static constexpr int kMemoryLabel = 1306, kMemory = 1335, kMemorySpin = 1336, kMemoryUnit = 1012;
  static constexpr int kRamDiskLabel = 1281, kRamDisk = 1282, kRamDiskSpin = 1283, kRamDiskUnit = 1013;
  static constexpr int kLabel = 1014;
  static constexpr int kPictureFrame = 1316;
  static constexpr int kTreeFrame = 1334;
  static constexpr int kModelLine = 1315;
  static constexpr int kHiddenLine = 1328;
  static constexpr int kPdlSeparator = 1833, kPdlSeparator2 = 1838;
  // The memory group, which moves with the Auto Configuration button's row.
  static constexpr int kMemoryGroup[] = {kMemoryLabel, kMemory, kMemorySpin, kMemoryUnit,
                                  kRamDiskLabel, kRamDisk, kRamDiskSpin, kRamDiskUnit};
  static constexpr int kRamDiskGroup[] = {kRamDiskLabel, kRamDisk, kRamDiskSpin, kRamDiskUnit};
  // Strings.
  static constexpr uint16_t kHeadingText = 90, kTreeLabelText = 91, kUserSettingsText = 92, kAdministratorText = 93;
  static constexpr uint16_t kMemoryText = 94, kRamDiskText = 96, kAutoConfigText = 97, kFormAssignText = 98;
  static constexpr uint16_t kUnitText = 99;  // its first character is the unit's letter
  static constexpr uint16_t kPdlSettingsText = 258, kBinReassignText = 259, kLabelText = 6435;
  static constexpr uint16_t kClientSettingsText = 8520;  // the administrator button of a per-user store

  // The edit notifications the typing and focus rules take (EN_CHANGE, EN_KILLFOCUS).
  static constexpr int kTextChanged = 768, kFocusLost = 512;
  // The longest text the memory and RAM-disk fields take.
  static constexpr int kFieldChars = 6;
  // The page id the help and the resource module's re-layout know the page by.
  static constexpr int kHelpPage = 199;

  CControlSetDevice();
  // Tells the sheet's record the tab goes, when the sheet is still there, and destroys the
  // page (the option tree's state images first).
  ~CControlSetDevice() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  // Makes the page hidden under the desktop when it does not exist; the size last measured.
  SIZE GetPanelSize() override;
  // With a parent: the page re-parented (or made), filled once, moved to its position and
  // shown; without: filled once and hidden. False when the page cannot be filled.
  bool CreatePanel(HWND parent) override;
  // The sheet's help reaches this tab, which the sheet names as the active one; once filled,
  // the picture is refreshed for this activation and the Auto Configuration button placed.
  bool OnSetActive() override;
  // The sheet's help reaches it no more; a filled page puts its options and RAM-disk size into
  // the setup data and runs the tabs' rules. Always lets the page go.
  bool OnKillActive() override;
  // The picture of the options at filling; with the setup data's cancel-restores bit, the setup
  // data as it was at filling (keeping the current lock password) saved again. False before
  // the page is filled or without records.
  bool OnReset() override;
  // A new default DEVMODE when the device's light-mode bit changed since filling (and, inside
  // the printers folder's process, the printer's stored default written from it); the storage
  // choice follows the installed storage. False when a rebuilt default could not be stored.
  bool OnApply() override;
  // Takes the records again; the page and the copy stay.
  void Refresh(CApiPrinterData* printerData) override;
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  // The same on a given sheet window (what OnSetActive does on the sheet owner's).
  void InstallSheetProc(HWND sheet);
  // The sheet window whose help reaches the tab, or null.
  HWND HookedSheet() const;

  HWND Page() const { return m_page.Window(); }
  bool IsInitialised() const { return m_bInitialised; }
  uint16_t LanguageCode() const { return m_languageCode; }
  bool IsReadOnly() const { return m_bReadOnly; }
  bool IdTrackingLock() const { return m_bIdTrackingLock; }
  int RamDiskMin() const { return m_ramDiskMin; }
  int RamDiskMax() const { return m_ramDiskMax; }
  uint32_t RamDiskSizeShown() const { return m_ramDiskSize; }
  CDeviceOptions& Options() { return m_options; }
  CDevicePicture& Picture() { return m_picture; }

  // The template for the printer data's language (the override byte of the setup data as
  // ChooseTemplate says); keeps the effective language.
  uint16_t SelectPanelTemplate();

  // Client settings: the administrator button opens the client dialog instead, and stays
  // usable on a page the user may not change.
  bool IsClientJobAccounting();
  bool IsClientUserLogin();
  bool IsClientPolicyManager();
  // Whether the security watermark module is installed.
  bool IsSecurityPlugInInstalled();
  // Whether the printer value "IDTPassword" holds a password.
  bool IsIDTrackingPasswordSet();
  // An HKEY_LOCAL_MACHINE value (ANSI key and name); false on any failure. (The picture's
  // machine switches are written by the panel's shared 3D-library loader.)
  static bool ReadMachineValue(const char* subKey, const char* valueName, void* buffer, uint32_t* size);

  // The option list's host.
  void EnableRamDiskControls() override;
  void DisableRamDiskControls() override;
  void OnOptionsClicked() override;
  void OpenOptionDialog(int optionIndex, bool afterTicking) override;

  // Memory and RAM disk.
  bool LoadMemoryTable();
  bool LoadRamDiskTable();
  void SetMemorySize(int megabytes);
  int StepMemorySize(int delta);
  int FindMemoryIndex() const;
  void SetRamDiskSize(int megabytes);
  int GetRamDiskEditValue();
  void UpdateRamDiskRange();
  void ShowRamDiskControls();
  void HideRamDiskControls();
  void BlockRamDiskOptions();
  void RestoreRamDiskOptions();
  bool IsRamDiskSupported() const;
  // The RAM-disk size the device answered, shown by the next range update.
  void TakeRamDiskSize(uint32_t megabytes);
  int SnapMemorySize(int megabytes) const { return devicetab::SnapToTable(m_memoryTable, megabytes); }

 private:
  // The page.
  bool InitPanel();
  bool TakeRecords();
  void SetPanelTexts();
  void SetPanelTextsPerUser();
  void InitShortcuts();
  void SubclassButtons();
  bool LockControls();
  void InitOptionTree();
  bool InitMemory();
  void InitRamDisk();
  bool IsConfigToolPresent();
  void PlaceAutoConfigButton();
  void ProbeAutoConfigPort();
  void HideAutoConfigButton();
  void MoveMemoryGroup(int dy);
  INT_PTR OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCommand(WPARAM wParam);
  LRESULT OnNotify(WPARAM wParam, const NMHDR* header);
  void OnHotKey(LPARAM lParam);
  void RunButton(int controlId);
  void OnPaint();
  static LRESULT CALLBACK ButtonKeyProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self);

  // The fields' rules.
  void OnMemoryEdit(int notification);
  void OnRamDiskEdit(int notification);
  void ApplyTyping(int controlId);
  std::u16string FieldText(int controlId, int chars) const;
  void SetFieldNumber(int controlId, uint32_t value);
  void OnMemoryStep(const NMUPDOWN* step);
  void OnRamDiskStep(const NMUPDOWN* step);

  // The buttons' dialogs, which the dialog flow opens.
  void OnUserSettings();
  void OnBinReassign();
  void OnPdlSettings();
  void OnAdministrator();
  void OnFormAssign();
  void OnAutoConfiguration();

  // Auto Configuration through the configuration tool: the tool's run, the check of the
  // device that answered and the answers mapped onto the tree, the memory and the RAM disk.
  void AutoConfigureWithTool();
  // Auto Configuration through the auto-configuration dialog; true when it ended with OK.
  bool RunAutoConfiguration();
  void ReloadAfterAutoConfiguration();
  bool ApplyToolAnswers(CZSACT& run);
  // The language of the auto-configuration's messages: the setup data's override, else the
  // user interface's.
  uint16_t MessageLanguage();
  void ShowAutoConfigMessage(uint16_t textId);
  // A close of the sheet while the tool runs: the run is cancelled and the close held until
  // it has returned. True when the message was held.
  bool OnSheetCloseDuringRun(UINT message, WPARAM wParam, LPARAM lParam);

  HWND Item(int id) const { return Page() ? GetDlgItem(Page(), id) : nullptr; }
  void EnableItem(int id, bool on);
  void ShowItem(int id, bool on);

  void RemoveSheetProc();
  bool OnSheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

  CTabPageWindow m_page;
  CDeviceOptions m_options;
  CDevicePicture m_picture;
  HWND m_sheet = nullptr;  // the sheet window the tab was last activated on
  CZSACT* m_pToolRun = nullptr;  // the configuration tool's run while it waits
  struct HeldClose {
    bool held = false;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } m_heldClose;

  bool m_bIdTrackingLock = false;
  const ModelRecord* m_pModel = nullptr;           // borrowed from the printer data
  DriverSettingsRecord* m_pSettings = nullptr;     // borrowed from the printer data
  SetupData* m_pSetup = nullptr;                   // borrowed from the printer data
  std::unique_ptr<SetupData> m_pSnapshot;          // the setup data at filling
  DEVMODEW* m_pDevMode = nullptr;                  // borrowed from the printer data
  bool m_bInitialised = false;
  RECT m_treeFrame{0, 0, 0, 0};
  RECT m_pictureRect{0, 0, 0, 0};

  // Keyboard shortcuts: one per button (administrator, user settings, PDL settings, bin
  // reassignment, Auto Configuration); the first four only while the page may be changed.
  struct Shortcut {
    int hotKeyId;
    int virtualKey;
  };
  Shortcut m_shortcuts[5] = {};
  bool m_shortcutEnabled[4] = {true, true, true, true};

  bool m_bReadOnly = false;
  bool m_bAltNameAllowed = false;

  // Memory and RAM disk.
  std::vector<uint16_t> m_memoryTable;
  std::vector<uint16_t> m_ramDiskTable;  // empty: none
  bool m_bRamDiskSupported = false;
  int m_ramDiskMin = 1;
  int m_ramDiskMax = 1;
  uint32_t m_ramDiskSize = 0;
  devicetab::TypedText m_memoryTyping, m_ramDiskTyping;  // the flags of the last change

  bool m_bPerUserStorage = false;
  uint8_t m_policyOn = 0;  // the setup data's policy byte, kept with a per-user store
  uint16_t m_languageCode = 9;
};
