// CControlSetFinishing: the Finishing tab of the document sheet, on the tab page frame. The user
// staples (position and sheet count), punches (hole kind), separates sets (offset or
// rotated), binds (edge), bi-folds or tri-folds; the tab sends the job to an installed output
// bin whose finisher can do what was chosen and keeps the sheet's panel in step.
//
// Every choice is written into the settings record of the current DEVMODE at once; the rules
// that decide which groups exist and which are usable read the model's output-bin and
// finisher records with the installed options of the setup data, and the base's feature
// rules (stapling, punching, rotation). Nothing is saved here: the sheet stores the DEVMODE.
// The tab never frees the records it holds (the printer data owns them); one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tabs/frame/TabPage.h"

struct FinisherCopy;
struct InstallItem;
struct SummaryNode;
struct SummaryTree;

class CControlSetFinishing : public CTabPage {
 public:
  static constexpr int kTitleId = 6002;
  // The templates by form: without and with the fold controls.
  static constexpr TabTemplates kPlainTemplates{11163, 11150, 11153, 11156, 11154, 11155, 11151, 11152};
  static constexpr TabTemplates kFoldTemplates{11205, 11202, 11207, 11206, 11204, 11203, 11201, 11200};

  CControlSetFinishing();
  // Frees the summary tree; the frame destroys the page.
  ~CControlSetFinishing() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  // Loads the page from the current settings; false before the page was filled.
  bool OnSetActive() override;
  // Collation that finishing needs, the sheet count back into the record, the base rules;
  // false only for a page never filled.
  bool OnKillActive() override;
  // Takes the settings record of the printer data given; the panel shows its binding edge.
  void Refresh(CApiPrinterData* printerData) override;
  // The tab's group of the settings summary: the title and the fold, binding, staple and
  // punch lines the model offers. Null when a record is missing.
  SummaryTree* BuildSummary() override;

 protected:
  TabTemplates Templates() override;
  int PageHelpId() const override;
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  bool TogglesPanelOnFill() const override { return false; }
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Records and lists (FinishingBins.cpp).
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  bool LoadBinLists();
  void ScanInstalledOptions();
  const uint8_t* BinRecord(int item) const;
  const uint8_t* FinisherOfBin(int item) const;
  bool BinInstalled(int item) const;
  uint16_t BinCode(int item) const;
  bool AnyBinCanStaple() const;
  bool AnyBinCanPunch() const;
  bool AnyBinCanSeparate() const;
  bool IsStapleAvailableForBin();
  bool IsPunchAvailableForBin();
  bool IsSeparationAvailableForBin();
  bool IsRotationPair(int item) const;
  bool TestBin(int item);
  void UpdateFinishingForStandardBin();
  void OnOutputBinChanged();
  void ApplyFinisherCapabilities();
  void FollowFinisherClass();
  void HideFinishingGroups();
  void ResetFinishingState();
  void RefreshFinishingGroups();
  void SetFaceUp();
  void ReloadBinGroups();
  void ShowGroups(bool refreshSeparation);

  // Staple group (FinishingStaple.cpp).
  bool SaddleChoice() const;
  void ShowStapleControls();
  void HideStapleControls();
  void TurnStapleOffAndHide();
  void EnableStapleGroup();
  void DisableStapleGroup();
  void DisableStaplePositionControls();
  void DisableStapleSheetControls();
  void EnableStapleSheetControls();
  void ShowStapleSheetControls();
  void FillStaplePositionList();
  void AddBookletStaplePositions();
  void ApplyStapleRule();
  void ApplyStapleOffsetExclusion();
  int GetMaxStapleSheets() const;
  // Radio 1813's text: "any number (up to the most sheets)".
  void SetStapleSheetLabel();
  // The first installed bin whose finisher staples (0 when none).
  int FindFirstStapleBin() const;
  // The layout by language: the sheet-count controls of French and Greek, the fold-order
  // list's dropped width.
  void LayoutForLanguage();
  void LoadStapleSheetControls();
  uint16_t StaplePosition() const;
  void SetStaplePosition(uint16_t position);
  int StoredStapleSheets() const;
  void StoreStapleSheets(int sheets);
  void ForceSaddle();

  // Punch group (FinishingPunch.cpp).
  uint16_t PunchKindOfBin() const;
  void ShowPunchControls();
  void HidePunchControls();
  void TurnPunchOffAndHide();
  void EnablePunchGroup();
  void DisablePunchGroup();
  void DisablePunchTypeControls();
  void FillPunchTypeList();
  void FillPunchTypeListWhileOff();
  void SelectPunchType();
  void ApplyPunchRule();
  struct HoleValues {
    uint16_t two, three, four;
  };
  HoleValues PunchValues() const;

  // Separation, binding, collation, list operations (FinishingRules.cpp).
  bool RotateRestricted() const;
  void RemoveSeparationGroup();
  void ShowSeparationGroup();
  void EnableSeparationGroup();
  void DisableSeparationGroup();
  void SeparationOff();
  void AddSeparationItems();
  void EnableSeparationList();
  void RefillSeparationList();
  void SelectSeparationItem();
  bool UpdateSeparationAvailability();
  void RefreshSeparationGroup();
  void UpdateRotateAllowed();
  // Whether the settings make collated copies unavoidable (the rule the Basic tab applies), and
  // collation set when they do (never cleared here).
  bool CollateRequired();
  void ApplyForceCollate();
  void DisableAllFinishing();
  void HideBindingGroup();
  void ShowBindingGroup();
  void EnableBindingGroup();
  void DisableBindingGroup();
  void ApplyBindingRules();
  void MoveGroup(const int* ids, int count, int target);
  void MoveStapleGroup(int target);
  void MovePunchGroup(int target);
  void MoveBindingGroup(int target);
  int AddListItem(int list, uint32_t stringId, intptr_t value);
  uint32_t BindingAwareStapleText(uint32_t stringId) const;
  int SelectListItemByData(int list, int value);
  void EmptyList(int list);

  // Folds (FinishingFold.cpp).
  bool FoldUnit() const;
  uint16_t PaperFold() const;
  uint16_t MediaFold() const;
  bool FoldBinOk() const;
  bool FoldExcluded(bool otherOn, uint16_t excluded) const;
  void UpdateBiFoldControls();
  void UpdateTriFoldControls();
  void ResetBiFold();
  void ResetTriFold();
  void RecheckFolds();
  void LoadFolds();
  void OnFoldClicked(bool bi);
  int FindFoldOutputBin();

  // Commands (FinishingCommands.cpp).
  void OnStapleClicked();
  void OnStaplePosition(int notification);
  void StaplePositionToPanel();
  bool ForceBookletFor(uint16_t position, bool touchScaling);
  void RouteStaple(uint16_t position, bool touchScaling);
  void ShowStaplePositionNotice(uint16_t position);
  void OnPunchClicked();
  void OnSeparationClicked();
  void OnSeparationType();
  void OnBindingClicked();
  void OnCountEdit(int notification);
  void OnRestoreDefaults();
  bool IsSameAsPrinterDefaults();
  void MarkChanged();
  void CheckChanged();
  void ProfileTouch();
  void CheckProfileUpdate();
  void BinToPanel();
  // The panel's lines behind a control (or the Default button's mark 5124), when the panel is
  // made; the punch line shows the punch type list's text.
  void PanelLine(int controlId);
  std::string PunchListText();
  void FocusControl(int controlId);
  void LoadFromSettings();

  // The status pictures of the groups, painted into their controls, and the binding group's
  // picture for the settings as they stand.
  void PaintPictures(HDC dc);
  uint32_t BindingPicture() const;

  // Keys and picture notices: the dialog buttons that take Enter, the key letters (WM_HOTKEY
  // of the page), and the tooltip on the staple and punch pictures while their group is
  // disabled (made once with the page; the tools follow the groups after each change).
  void SubclassButtons();
  void OnHotKey(LPARAM lParam);
  bool CreatePictureTips();
  void SyncPictureTips();

  // Controls.
  void ShowItem(int id, bool show);
  void Enable(int id, bool enable);
  void Check(int id, bool checked);
  bool Checked(int id) const;
  int ItemData(int list) const;

  CPrinterCommonData* m_pCommon = nullptr;  // the base's, made on demand
  InstallItem* m_pBins = nullptr;
  int m_binCount = 0;
  FinisherCopy* m_pFinishers = nullptr;
  int m_finisherCount = 0;
  bool m_hasOutputBins = false;

  int m_stapleBinIndex = 0, m_punchBinIndex = 0, m_offsetBinIndex = 0, m_rotateBinIndex = 0, m_bookletBinIndex = 0;
  int m_currentBin = 0;
  uint32_t m_modelKind = 0, m_modelSubKind = 0;
  int16_t m_finisherClass = 0;
  bool m_isClass3to5 = false;
  uint16_t m_optionClass = 0;
  bool m_hasOption25 = false, m_hasOption28 = false, m_hasOption21or31 = false;

  bool m_stapleShown = false, m_punchShown = false, m_separationShown = false;
  bool m_stapleAvailable = false, m_punchAvailable = false, m_separationAvailable = false;
  bool m_stapleDisabled = false, m_punchDisabled = false, m_separationDisabled = false;
  bool m_option1Disabled = false, m_option2Disabled = false;
  bool m_offsetBinExists = false, m_rotateBinExists = false;
  bool m_separationChecked = false;
  bool m_stapleGroupShown = false;
  bool m_forceCollate = false;
  bool m_bindingMoved = false;
  bool m_defaultsAllowed = false, m_defaultsShown = false, m_defaultsEnabled = false;
  bool m_refreshed = false;
  bool m_paintedSinceActive = false;
  // While the page becomes active: it has looked at the profile signal once, and its panel
  // lines do not read it again.
  bool m_profileSignalTaken = false;
  HWND m_hTooltip = nullptr;  // owned by the page
  bool m_stapleTipAdded = false, m_punchTipAdded = false;
  int m_stapleSheets = 0;
  int m_maxStapleSheets = 0;

  SummaryTree* m_pSummaryTree = nullptr;
  SummaryNode* m_pSummaryNode = nullptr;
};
