// CControlSetPublishing: the Publishing tab of the document sheet, on the tab page frame. The
// user chooses a front cover or front and back covers, insert sheets before the pages a page
// list names, and a backing sheet after each transparency, each group from its own paper
// source (a media type or an input bin) and printed on the sides the user ticks.
//
// The working state is the Publishing model's (fsmain/SettingsModelPublishing.h): loaded from
// the settings record at each activation, changed by the controls, and written back when the
// page is left, which a page list that selects no page or names a wrong entry refuses. The
// insert and transparency switches write their on bits at once; switching a group on makes
// room for its sheets (one page per sheet, no poster) and switching the last one off puts the
// layout back as the activation found it. The reset button of an application's sheet takes
// the three groups back to the printer's defaults. The tab never frees the records it holds
// (the printer data owns them). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fsmain/SettingsModelPublishing.h"
#include "tabs/frame/TabPage.h"
#include "tabs/publishing/PublishingIds.h"

class CControlSetPublishing : public CTabPage, protected PublishingIds {
 public:
  static constexpr int kTitleId = 6004;
  // Right-to-left, Vista, Japanese, Korean, the two Chinese, Western newer and older.
  static constexpr TabTemplates kTemplates{4241, 11107, 4239, 4240, 4242, 4243, 11088, 1075};

  CControlSetPublishing() = default;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  bool OnSetActive() override;
  // The page list's check and the write-back; false keeps the page with the list selected.
  bool OnKillActive() override;
  void Refresh(CApiPrinterData* printerData) override;
  // The tab adds no branch to the panel's summary.
  SummaryTree* BuildSummary() override { return nullptr; }

 protected:
  TabTemplates Templates() override { return kTemplates; }
  int PageHelpId() const override { return kHelpId; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  enum GroupIndex { kCovers = 0, kInserts = 1, kTransparencies = 2 };
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  // The tab's own filling of its controls: the notifications that causes are not the user's.
  class Loading {
   public:
    explicit Loading(CControlSetPublishing* tab) : m_tab(tab), m_was(tab->m_loading) { tab->m_loading = true; }
    ~Loading() { m_tab->m_loading = m_was; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

   private:
    CControlSetPublishing* m_tab;
    bool m_was;
  };

  // Page (PublishingTab.cpp).
  void LoadGroups();
  void SaveLayout();
  bool CheckAvailability();
  void DisableAllControls();
  void DisableGroupControls();
  void PaintPictures(HDC dc);
  void InvalidatePictures();
  void RefreshResetButton();
  bool ValidatePageInsert();
  void SetListWidths();
  DevmodePrivateRecord* Poster();
  publishing::Source DefaultSource();
  uint16_t DefaultMediaCode() const;
  bool PagesPerSheetHeld() const;
  bool TransparencyMedia() const;

  // Control states (PublishingControls.cpp).
  void UpdateGroups();
  void CoverGroupStep();
  void InsertGroupStep();
  void EnableCoverCheck();
  void EnableCoverControls();
  void DisableCoverControls();
  void DisableCover();
  void EnableFrontCoverOptions();
  void DisableFrontCoverOptions();
  void EnableBackCoverOptions();
  void DisableBackCoverOptions();
  void ClearCoverSecondSides();
  void EnableInsertCheck();
  void EnableInsertControls();
  void DisableInsertBackOption();
  void DisableInsert();
  void DisableInsertControls();
  void EnableTransparencyCheck();
  void EnableTransparencyControls();
  void DisableTransparency();
  void DisableTransparencyControls();
  void HideTransparencyGroup();
  bool SourceNotDuplex(const publishing::Source& source) const;
  void LoadSourceData();
  void FillSourceList(GroupIndex group);
  void SelectSource(GroupIndex group);

  // Commands (PublishingCommands.cpp).
  void OnCoverSwitch();
  void OnInsertSwitch();
  void OnTransparencySwitch();
  void OnCoverKind(bool frontAndBack);
  void OnOption(int controlId);
  void OnSource(GroupIndex group);
  void OnPageListChange();
  void ResetSource(GroupIndex group);
  void MakeRoom();
  void RestoreLayout();
  bool UpdatePanelFor(int controlId);
  void MarkChanged();
  void ProfileLine();
  bool IsSameAsDefaults();
  DriverSettingsFields* DefaultRecord();
  bool CopyDefaults();
  void ResetToDefaults();

  // Controls.
  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  void ShowItem(int id, bool show);
  void Enable(int id, bool enable);
  void Check(int id, bool checked);
  void SetEditText(int id, const std::string& text);
  std::string EditText(int id, size_t limit);

  CApiPrinterData* m_pPrinterData = nullptr;
  publishing::State m_st;
  bool m_panelReady = false, m_panelPainted = false, m_loading = false;
  bool m_resetPresent = false, m_resetAllowed = false, m_resetEnabled = false;
  bool m_refreshPreview = false, m_mediaSourcesUsed = false, m_transparencyMediaFound = false;
  std::array<bool, 3> m_greyed{};
  publishing::SavedLayout m_saved;
  // The model's input bins and media types as the lists take them, and each group's list.
  std::vector<publishing::Bin> m_bins;
  std::vector<publishing::Media> m_media;
  bool m_sourceDataLoaded = false;
  std::array<std::vector<publishing::SourceEntry>, 3> m_lists;
  std::array<RECT, 3> m_pictureRects{};
};
