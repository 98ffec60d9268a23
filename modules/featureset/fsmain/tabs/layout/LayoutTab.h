// CControlSetLayout2: the Layout tab of the printing-preferences sheet: pages per sheet with
// their order and border lines, booklet with its binding, poster with its size and print
// format, scaling, the print-size mark option, the gutters (through the advanced layout
// dialog) and the reset to the printer's defaults. It stands on the tab page frame (CTabPage)
// and shows its choices on the sheet's panel.
//
// The tab edits the settings record, the poster record (50000) and the setup data the printer
// data holds; it never frees them. Its working copies of the poster layout and print format
// reach the poster record when the page is left. The exclusions: booklet forces two pages per
// sheet and short-edge duplex and switches the poster off; pages per sheet switches scaling
// and the poster off; the poster switches booklet, pages per sheet, scaling and the gutters
// off; the administrator's locks and the driver policy keep pages per sheet and duplex as
// they are. Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "controlsets/SummaryTree.h"
#include "win/commctrl.h"
#include "tabs/frame/TabPage.h"

class CControlSetLayout2 : public CTabPage {
 public:
  static constexpr int kTitleId = 6001;
  static constexpr int kHelpPage = 1072;
  // The templates of the first and of the second control-text family (model FlagsDWord bit 15).
  static constexpr TabTemplates kTemplates{11171, 11144, 11167, 11168, 11169, 11170, 11165, 11166};
  static constexpr TabTemplates kSecondTemplates{2603, 2596, 2599, 2600, 2601, 2602, 2595, 2598};
  // Controls of the page.
  static constexpr int kBooklet = 1010, kBookletCaption = 1947, kBindingCaption = 1961;
  static constexpr int kBindingLeft = 1386, kBindingRight = 1387, kBookletPicture = 1962;
  static constexpr int kNup = 1338, kNupCaption = 1949, kNupPicture = 1963, kNupLabel = 1342, kNupList = 1128;
  static constexpr int kBorders = 1255, kOrderLabel = 1951, kOrderList = 11337;
  static constexpr int kPoster = 21507, kPosterCaption = 1952, kPosterSizeLabel = 1953, kPosterSizes = 1954;
  static constexpr int kPosterFormatLabel = 1956, kPosterFormats = 1955, kPosterOptions = 1339, kPosterPicture = 1964;
  static constexpr int kScalingLabel = 1526, kScalingLabel2 = 4101, kScaling = 1508, kScalingSpin = 1527;
  static constexpr int kScalingRange = 1959, kScalingNote = 1960, kScalingPicture = 1965;
  static constexpr int kMark = 21508, kMarkLabel = 1957, kMarkList = 1958, kMarkPicture = 1966;
  static constexpr int kAdvanced = 1693, kReset = 5123, kResetNotice = 5124, kResetFrame = 1941;
  // The pages-per-sheet choices in list order.
  static constexpr uint16_t kNupValues[] = {2, 4, 6, 9, 12, 16, 25};
  static constexpr int kScalingMin = 20, kScalingMax = 500;
  static constexpr char kUpdateProfileValue[] = "Qv_UpdateProfile";

  CControlSetLayout2() = default;
  ~CControlSetLayout2() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  // Reloads every control from the settings; the answer is the rotated-layout flag.
  bool OnSetActive() override;
  // Writes scale, centring, the poster record, the mark option and the ordered-pages rule;
  // always true (a page that was never filled lets the user leave it).
  bool OnKillActive() override;
  // Takes the records again, adds a 1 x 1 poster record when the DEVMODE has none, and drops
  // booklet for PDF.
  void Refresh(CApiPrinterData* printerData) override;
  // The title node "Layout" with pages per sheet, scaling, the mark option and the poster.
  SummaryTree* BuildSummary() override;

  // Whether the layout settings equal the printer's default DEVMODE (true without one).
  bool IsSameAsDefaults();
  uint32_t PosterLayout() const { return m_posterLayout; }

 protected:
  TabTemplates Templates() override;
  int PageHelpId() const override { return kHelpPage; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  bool ChecksLockOnCommand() const override { return true; }
  bool TogglesPanelOnFill() const override { return false; }
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CommitEdit(int controlId) override;

 private:
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  bool SecondFamily() const;
  bool Pdf() const;
  bool MarkHidden() const;
  bool NupLocked() const;
  bool DuplexFixed() const;
  bool LockInForce() const;
  DevmodePrivateRecord* Poster();
  void EnableControl(int id, bool on);
  void ShowControl(int id, bool on);
  void CheckControl(int id, bool on);
  void Changed();
  // activating: the page is being shown (its paper data is the panel's already).
  void UpdatePanelFor(int controlId, bool activating = false);
  void FinishingLines(CPanelDlg* panel);
  void UpdateNupRotation();
  uint16_t Units();

  // Pages per sheet and page order.
  void FillNupList();
  bool SelectNupItem();
  bool FillPageOrderList();
  void SelectPageOrderItem();
  void RefillPageOrder();
  void SetPagesPerSheet(uint16_t pages);
  void EnableNupGroup();
  void DisableNupGroup();
  void EnableNupChoices();
  void DisableNupChoices();
  void ShowNupState(bool enableGroup);
  void OnNupCheck();
  void OnNupSelChange();
  void OnPageOrderSelChange();
  void ClearCrossGutter();
  // Booklet.
  void ApplyBookletGroup();
  void UpdateBookletGroup();
  void UpdateBookletAvailability();
  void HideBookletGroup();
  void DisableBookletGroup();
  void ShowBookletBinding();
  void EnableBookletBinding(bool on);
  void OnBookletCheck();
  // The booklet's output bin: whether a bin's finisher takes booklets; the installed bin a
  // booklet goes to (0: none usable); whether finishing is available with a bin; and the bin
  // that follows the booklet check box (a booklet without a bin goes to the booklet bin,
  // stapled; without the booklet a bin that serves booklets is left).
  bool HasBookletOutputBin();
  int FindBookletOutputBin();
  bool BookletBinUsable(int bin);
  void FollowBookletBin();
  void OnBookletBinding(uint16_t binding);
  void UpdateGutterButton();
  void OnAdvancedLayout();
  // Scaling.
  void SetScalingText(int value);
  void OnScalingEdit(int notification);
  void OnScalingStep(const NMUPDOWN* step);
  void DisableScaling();
  void EnableScaling();
  // Poster.
  void LoadPosterSettings();
  bool FillPosterSizeList();
  void ReadPosterSizeList();
  bool FillPosterFormatList();
  void ReadPosterFormatList();
  double PosterExtent(int n, bool width);
  void OnPosterCheck();
  void UpdatePosterGroup();
  void RecheckLayoutGroups();
  void ApplyPosterExclusions();
  // One page a sheet, unscaled, in the plain order, without gutters or booklet: what the poster
  // and the mark option need (each sets the print size itself).
  void ClearForOnePage();
  void ApplyPosterRestrictions();
  void DisablePoster();
  void EnablePoster();
  void EnablePosterControls(bool on);
  void OnPosterOptions();
  // Mark option.
  void FillMarkList();
  void ApplyMarkOption();
  // Switching the option on also switches stapling, punching, the binding edge, folds, covers
  // and inserts off (nothing while it is off).
  void ApplyMarkOptionPreset();
  void EnableMarkOption(bool on);
  void OnMarkCheck();
  // Print size: paper entries, custom sizes and the fit percentages.
  struct Extents;
  struct CustomSize {
    uint32_t width = 0, length = 0, unit = 0;
  };
  bool LoadCustomPaperSizes();
  void LoadPaperEntries();
  Extents PrintableArea(uint16_t paperCode);
  Extents NominalSize(int index);
  Extents CustomExtents(int n);
  uint16_t PaperCodeOf(int index);
  int GetFitPercent(int printSize, int* horizontal, int* vertical);
  void StoreFitPercents();
  void ClampFitScale(int percent);
  // Keys: Enter on the dialog buttons, the hot-key letters.
  void OnButtonEnter(HWND button) override;
  void OnHotKey(LPARAM lParam);
  // The group pictures (booklet, pages per sheet, poster, scaling and the mark option's), and
  // the redraw of one picture's place on the page.
  void PaintGroupPictures(HDC dc);
  void RedrawPicture(int controlId);
  // Reset and the whole page.
  void ResetToDefaults();
  bool FindDefaults(DriverSettingsFields** settings, DevmodePrivateRecord** poster);
  void DisableAllControls();
  void UpdateResetButton();
  void ApplyProfileFlag();
  // One command of the page's controls, without the profile check that follows every command.
  void RunPageCommand(int controlId, int notification);

  bool m_panelPainted = false;
  bool m_resetAllowed = false;
  bool m_resetEnabled = false;
  bool m_bookletToggled = false;
  bool m_bookletWasOn = false;
  bool m_nupWasMulti = false;
  bool m_duplexBuiltIn = false, m_duplexInstallable = false, m_duplexUnitInstalled = false;
  bool m_bookletGroupHidden = false;
  bool m_gutterButtonEnabled = false;
  bool m_markOptionOn = false;
  uint16_t m_markKind = 0;
  uint32_t m_posterLayout = 0x00010001;
  uint16_t m_posterFormat = 0;
  int m_currentScaling = 100;
  bool m_settingScaling = false;
  bool m_loading = false;  // the page's controls are being loaded from the settings
  int m_paperEntryCount = 0;
  std::vector<CustomSize> m_customSizes;  // the printer's custom sizes, read on each activation
  bool m_customSizesRead = false;
  SummaryTree* m_summary = nullptr;
  SummaryNode* m_summaryTitle = nullptr;
};
