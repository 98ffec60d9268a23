// CControlSetJob2: the Job tab of the document sheet, on the tab page frame. The user chooses
// whether and how the printer keeps the job (quick copy, proof and hold, a stored job with or
// without an access code, private print with an access code, temporary and permanent jobs
// with a barcode, virtual mailboxes, the print box and form gallery of the print-box models,
// user boxes), the job's name (the application's or a custom one, with or without the
// application's name, overwriting a stored job of the same name or not), tandem printing and
// spool and print.
//
// Every choice goes into the settings record at once; the codes typed into the code edit when
// it loses the focus or the page is left, where the checks refuse a code or box number the
// printer would not take. An access code is always one the user typed: the tab never supplies
// one, and the printer's default DEVMODE it aligns never receives one. The panel beside the
// sheet follows each change; the reset button of an application's sheet brings the tab's
// settings back to the printer's defaults. The tab never frees the records it holds (the
// printer data owns them). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tabs/frame/TabPage.h"
#include "tabs/job/JobIds.h"
#include "tabs/job/JobRules.h"

class CPanelDlg;
struct SummaryNode;
struct SummaryTree;

// The dialogs the tab's buttons open, each modal over owner with the settings record it
// edits; each answers whether the dialog ended with a non-zero result. An empty one is not
// available: its button then does nothing.
struct JobDialogs {
  std::function<bool(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel)>
      mailbox, barcode;
  std::function<bool(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection)> userBox;
};

class CControlSetJob2 : public CTabPage, protected JobIds {
 public:
  static constexpr int kTitleId = 6005;
  // Right-to-left, Vista, Japanese, Korean, the two Chinese, Western newer and older.
  static constexpr TabTemplates kTemplates{4224, 11104, 4222, 4223, 4225, 4227, 11085, 1076};
  static constexpr int kJobNameBytes = 80;  // the stored name with its terminator
  static constexpr char kUpdateProfileValue[] = "Qv_UpdateProfile";

  CControlSetJob2();
  ~CControlSetJob2() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  bool OnSetActive() override;
  // The leave checks (codes, box number, mailbox, job name) and the write-back; false keeps
  // the page with the refused value selected.
  bool OnKillActive() override;
  void Refresh(CApiPrinterData* printerData) override;
  SummaryTree* BuildSummary() override;

  // The dialogs the buttons open (every process's tab starts with the ones set here).
  void SetDialogs(const JobDialogs& dialogs) { m_dialogs = dialogs; }
  static JobDialogs& DefaultDialogs();

 protected:
  TabTemplates Templates() override { return kTemplates; }
  int PageHelpId() const override { return kHelpId; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  bool ChecksLockOnCommand() const override { return true; }
  void OnUnlocked() override;
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  jobrules::Facts Facts() const;
  // The tab's own filling of its controls, from construction to End or the scope's end.
  class Loading {
   public:
    explicit Loading(CControlSetJob2* tab) : m_tab(tab), m_was(tab->m_loading) { tab->m_loading = true; }
    ~Loading() { End(); }
    void End() { m_tab->m_loading = m_was; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

   private:
    CControlSetJob2* m_tab;
    bool m_was;
  };

  // Page (JobTab.cpp).
  void ReadStorageState();
  void LoadJobNameState();
  void LoadFromRecord();
  void WriteBack();
  void ApplyCollationRule();
  void ApplySecurityWatermarkRule();
  bool Refuse(uint32_t text, uint32_t caption, int focusId, bool select);
  void ApplyStorageGroupRule();
  void ConsumeProfileSignal();
  void MarkChanged();
  void ProfileLine();

  // Control states (JobControls.cpp).
  void EnableStorageGroup();
  void DisableStorageGroup();
  void EnableStorageModes();
  void DisableStorageModes();
  // Storage off: its switch cleared, the modes greyed, the job-name group as the model has it.
  void ShowStorageOff(bool nameAlways);
  void ApplyQualityRule();
  void UpdateModeControls();
  void ShowAccessCodeControls();
  void HideAccessCodeControls();
  void UpdateAccessCodeEnable();
  void DisableAccessCodeControls();
  void LoadAccessCodeEdit(bool changedToBox, bool changedToTemporary);
  void LoadMailboxCount();
  void LoadMailboxes();
  void EnableJobNameGroup();
  void DisableJobNameGroup();
  void LoadJobNameControls();
  void CorrectModeForDevice(bool* toBox, bool* toTemporary);
  bool ShowStorageMode();
  void UpdateUserBoxAvailability();
  void ShowBarcodeButton();
  void HideBarcodeButton();
  void ShowMailboxButton();
  void HideMailboxButton();
  void ShowUserBoxButton();
  void HideUserBoxButton();
  void HideOlderStorageGroup();
  void HideNewerStorageGroup();
  void HideUserBoxChoice();
  void UpdateOptionChecks();
  bool IsBoxNumberValid();
  void PadBoxNumber();
  void CheckMailboxListTime();
  void DisableAllControls();
  void LockJobTabControls();

  // Commands (JobCommands.cpp).
  void ChooseMode(int controlId, uint16_t mode);
  void OnStorageSwitch();
  void OnCodeEdit(int notification);
  void OnNameEdit(int notification);
  void StoreJobNameText();
  bool OnSelectMailbox();
  bool OnBarcode();
  bool OnSelectUserBox();

  // Reset to the printer's defaults (JobDefaults.cpp).
  DriverSettingsFields* DefaultRecord();
  void RefreshResetButton();
  bool IsSameAsPrinterDefault();
  void OnResetButton();
  bool ResetToPrinterDefault();
  void AlignPrinterDefault();

  // Summary and panel lines (JobSummary.cpp).
  void UpdatePanelLine(int controlId);
  void ClearStoragePanelLine();

  // Job-name helpers, pictures and language layout (JobLayout.cpp).
  bool IsCustomJobNameGiven();
  void RemoveQuotes(HWND edit);
  void FillOverwriteModeList();
  void SelectOverwriteEntry();
  void PaintPictures(HDC dc);
  void AdjustLayoutForLanguage();
  void SetOverwriteListWidth();
  HFONT CreateBoxNumberFont();
  void MakeLockButton();
  void LayoutAtLoad();
  void Widen(int id, int dx);
  void MoveBy(int id, int dx);

  // Controls.
  void ShowItem(int id, bool show);
  void Enable(int id, bool enable);
  void Check(int id, bool checked);
  bool IsEnabled(int id) const;
  std::string EditText(int id, size_t limit);
  void SetEditText(int id, const std::string& text);
  void SelectAll(int id);
  RECT ItemRect(int id);
  bool Model(FieldBit<uint32_t> bit) const;

  CApiPrinterData* m_pPrinterData = nullptr;
  JobDialogs m_dialogs;
  uint16_t m_uiLanguage = 9;
  bool m_resetPresent = false, m_resetAllowed = false, m_resetEnabled = false;
  bool m_panelInitialised = false;
  jobrules::Availability m_avail;
  bool m_mailboxUnavailable = false, m_userBoxUnavailable = false;
  uint32_t m_mailboxCount = 0, m_userBoxCount = 0;
  uint16_t m_currentMode = 0;
  bool m_storageOn = false, m_useAccessCode = false;
  // The codes as typed: mode 2's, mode 3's and mode 8's box number (ASCII, at most 4, 4, 3).
  std::string m_storedJobCode, m_privatePrintCode, m_boxNumber;
  bool m_customJobName = false, m_noApplicationName = false;
  std::u16string m_jobNameText;
  bool m_tandem = false, m_spoolAndPrint = false;
  bool m_panelPainted = false, m_controlsDisabled = false, m_refreshed = false;
  WCHAR m_savedPasswordChar = 0;
  HFONT m_boxNumberFont = nullptr;
  bool m_layoutAdjusted = false;
  // While the tab itself fills its controls: the notifications that causes are not the user's.
  bool m_loading = false;
  RECT m_rcStoragePicture{}, m_rcJobNamePicture{};
  SummaryTree* m_pSummaryTree = nullptr;
  SummaryNode* m_pSummaryNode = nullptr;
};
