// CControlSetQuickPrint: the Quick Print tab of the document sheet, on the tab page frame. A
// bar of up to five picture buttons, laid out from the GUI description (xmlgui/GuiReader.h),
// each showing one common setting (orientation, colour mode, collation, duplex, pages per
// sheet, DimPrint, stapling, punching) and moving it to its next value at a click; the
// reverse-order, rotation and DimPrint check boxes; the list of the printer's profiles (from
// the profile module VZPFQX64) with the button that applies the selected one (and its hot key);
// and, on an application's sheet, the button that brings the printer's default settings back.
//
// Every change is made in place in the records the printer data holds (the settings record,
// the public DEVMODE, the poster record), so OK keeps it and Cancel drops it as for every
// tab. The description comes from the printer's file beside the driver ("IsExternalData" 1) or
// the resource module; a description that cannot be read or is refused leaves the built-in
// layout on the page (the reason goes to the debug output). The tab never frees the records it
// holds. Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controlsets/SummaryTree.h"
#include "tabs/frame/TabPage.h"
#include "tabs/quickprint/QuickPrintIds.h"
#include "tabs/quickprint/QuickPrintProfileList.h"
#include "tabs/quickprint/QuickPrintRules.h"
#include "xmlgui/GuiReader.h"

class CApiProfilLinkFromToReg;
struct InstallItem;

class CControlSetQuickPrint : public CTabPage, protected QuickPrintIds {
 public:
  // Right-to-left, Vista, Japanese, Korean, the two Chinese, Western newer and older.
  static constexpr TabTemplates kTemplates{11187, 11181, 11185, 11186, 11188, 11189, 11183, 11184};

  CControlSetQuickPrint() = default;
  ~CControlSetQuickPrint() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  bool OnSetActive() override;
  bool OnKillActive() override;
  void Refresh(CApiPrinterData* printerData) override;
  // The tab's branch of the settings summary: one line for each of the first five settings on
  // the bar (the description read and the bar decided here when the page was never made);
  // null without the host's records or with no setting on the bar.
  SummaryTree* BuildSummary() override;
  // The sheet owner's output-bin lookup (kind 5, list 1001): the index of the first installed
  // output bin of the code item points to, written back there; -1 for another kind, -2 for
  // another list, no bins or no such bin.
  int FindItemIndex(uint32_t kind, intptr_t item, uint32_t listId) override;

  // The icon bar as laid out: the shown items' names in bar order.
  std::vector<std::u16string> ShownItems() const;
  // Whether the page lays out the built-in description (none could be used).
  bool UsesBuiltInLayout() const { return m_builtIn; }

 protected:
  TabTemplates Templates() override { return kTemplates; }
  int PageHelpId() const override { return kHelpId; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A command from the settings-lock button runs the frame's lock check (a command without a
  // control window never passes it).
  bool ChecksLockOnCommand() const override { return true; }

 private:
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  quickprint::Records Records();
  // The rule base's answers, taken again at activation and after each change of the page.
  quickprint::Facts Facts();
  void TakeFacts() { m_facts = Facts(); }
  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  void RunPageCommand(int controlId, int notification, HWND control);
  void Enable(int id, bool enable);
  void ShowItem(int id, bool show);

  // The icon bar (QuickPrintIcons.cpp).
  void LoadDescription();
  // The control tree of the description, its items' availability and the bar's order, no
  // windows made.
  void BuildTree();
  bool ItemAvailable(int slot);
  // The printer's output-bin table, each entry marked installed or not; false without one.
  bool InstalledOutputBins(InstallItem** bins, int* count);
  void FinishingFacts(quickprint::Facts* f, bool withRules);
  // The finishing (QuickPrintFinishing.cpp): the bins and finishers as the rules read them,
  // the staple rule for the record's output bin, the default bins chosen while the output bin
  // is automatic, and the current bin's finisher facts in the flags and the panel.
  quickprint::BinTable FinishingTable();
  bool StapleAllowed();
  void ChooseFinishingBins();
  void UpdateFinisherState();
  void CreateControls(GUIControlRecord* record, const GUIControlRecord* group);
  // How far a label ("Text") of the description moves down, in dialog units, for the page's
  // language: 3 for Japanese, Korean and the two Chinese, else 0.
  int TextItemOffset() const;
  // How much taller than its label's text a picture grows, in pixels: 10 for Greek, else 0.
  int LabelGrowth() const;
  // Pictures made just now (fresh[i] for siblings[i]) reach down over the label that follows
  // them; a picture already made keeps its size.
  void FitPicturesToLabels(const GuiTree& siblings, const std::vector<bool>& fresh);
  void GrowPictureForLabel(HWND picture, HWND label);
  void ArrangeIconBar();
  void PaintIcon(int slot, HWND control, HDC dc);
  quickprint::Picture IconPicture(int slot);
  bool CanClick(int slot);
  void ClickIcon(int slot);
  void InvalidateIcons();
  // The icon-bar editor (its button, and Enter on that button): after OK the bar is laid out
  // again from the items as the editor left them, and the settings-lock button follows the
  // locked settings now on the bar.
  void EditIconBar();
  // The hover highlight: the mouse at a point of the page (an icon's own moves come here too).
  void TrackIconHover(POINT at);
  void PaintHoverFrame(HWND control, HDC dc);
  void LayOutIconBar();
  // The pictures grown by the page's language.
  void AdjustIconLayout();
  static LRESULT CALLBACK IconProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR refData);

  // The paper (QuickPrintPaper.cpp): the printer's custom sizes and the fit scale.
  bool WideCustomPapers() const;
  bool LoadCustomPapers();
  void TakeCustomPrintSize();
  bool DropUnfeedablePaper();
  POINT PaperTenths(int index);
  // The fit scale of the print size on the paper; false (nothing changed) when a size is unknown.
  bool UpdateFitScale();
  void ClampZoom(int percent);

  // Check boxes and the panel.
  void UpdateChecks();
  void OnCheck(int controlId);
  void UpdatePanelFor(int controlId);

  // The settings-lock button: made where a password is set and a locked setting's icon is
  // on the bar; gone once the lock is opened.
  bool LockedIconShown();
  void MakeLockButton();

  // The printer-defaults button (QuickPrintDefaults.cpp).
  // The items on the icon bar (their names compared without regard to case): the defaults
  // button compares and restores them, the summary gives them its lines.
  quickprint::Presence PresentItems() const;
  quickprint::Defaults PrinterDefaults();
  bool MatchesDefaults();
  void UpdateDefaultsButton();
  // A picture's click changed the settings: the button offers the defaults again.
  void SettingsChanged();
  bool RestoreDefaultSettings();
  void OnRestoreDefaults();
  void ShowRestoredDefaults();
  static LRESULT CALLBACK DefaultsButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                             DWORD_PTR refData);

  // The panel beside the sheet (QuickPrintPanel.cpp): a profile's stored settings or the
  // document's own.
  void ShowSettingsInPanel(const DEVMODEW* dm, const DriverSettingsFields* s, bool profile);
  void ShowCurrentSettings();
  std::vector<uint8_t> ReadProfileDevMode(const std::string& name);
  // 1 shown, 0 the profile's settings cannot be read, -1 no profile selected.
  int ShowProfileSettings();

  // Profiles (QuickPrintProfiles.cpp).
  void LoadProfiles();
  // Binds the profile module and builds the profile list from storage; false without the
  // module or its list class.
  bool LinkProfilesToRegistry();
  // The user may not change the profiles: the printer's data is write-protected and the
  // profiles are the printer's own (no client profiles).
  bool ProfilesLocked() const { return m_writeProtected && m_noClientProfile; }

  // The list view (QuickPrintProfileList.cpp): its cells, font and 45 pictures, the current
  // profile's mark, and the drag that reorders the profiles.
  void SetUpProfileListView();
  bool BuildProfileImageList(HWND list);
  void MarkCurrentProfile(bool checkOnly);
  void BeginProfileDrag(const NMLISTVIEW* notification);
  void OnProfileDragMove(POINT at);
  void OnProfileDrop(POINT at);
  void EndProfileDrag();
  // The letter of the profile hot key (a virtual-key code): P for English, none (0) otherwise.
  int ProfileHotKey() const { return (m_wUiLanguage & 0xFF) == 9 ? 'P' : 0; }
  void RefillProfileList();
  void ApplyProfile();
  void MakeProfileCurrent(const std::string& name);
  void EditProfile(bool fromDoubleClick);
  void UpdateProfileButtons();

  CApiPrinterData* m_pPrinterData = nullptr;
  quickprint::Members m_members;
  quickprint::Facts m_facts;
  bool m_colorModeUsable = false;
  bool m_builtIn = false;
  bool m_painted = false;
  bool m_mayEditProfiles = false;
  bool m_appButtonEnabled = false;
  std::unique_ptr<CXMLGUIHandler> m_handler;
  GuiTree m_tree;
  std::array<RECT, kSlotCount> m_iconRects{};
  std::array<uint8_t, kSlotCount> m_iconHover{};
  HFONT m_listFont = nullptr;
  HMODULE m_profileModule = nullptr;
  CApiProfilLinkFromToReg* m_profileLink = nullptr;
  std::vector<std::string> m_profileNames;
  uint32_t m_profileCount = 0;
  bool m_noClientProfile = true;
  bool m_writeProtected = false;
  int m_profileColumnWidth = 0;
  int m_profileItemHeight = 0;
  HIMAGELIST m_dragImageList = nullptr;
  bool m_dragging = false;
  // Set once the profile list is filled: its notifications then show a profile's settings.
  bool m_listReady = false;
  std::vector<quickprint::CustomPaper> m_customPapers;
  SummaryTree* m_summaryTree = nullptr;
  // The default finishing bins, once chosen (the output bin automatic at the page's start).
  quickprint::FinishingBins m_finishingBins;
  bool m_finishingChosen = false;
  int m_currentOutputBin = 0;
  SummaryNode* m_summaryNode = nullptr;
};
