// CControlSetBasic: the Basic tab, the first document tab of the printing-preferences sheet.
// It edits the settings a user changes most: the paper source and media type, the print size
// (with the zoom it implies), the output bin and its mailbox, copies, collate and reverse
// order, duplex and its binding, orientation and rotation, the colour mode, DimPrint and the
// print preview; on a sheet an application opened it restores the printer's defaults.
//
// It stands on the tab page frame (CTabPage): the frame owns the page window, the sheet
// procedure, the panel link and the settings-lock check; this class fills the page, handles
// its commands, keeps the panel's lines in step and writes the page back when it is left.
// The tab edits the DEVMODE and the settings record the printer data holds (the sheet owner
// stores them on OK); the capability lists it shows belong to the common data. One thread at
// a time (the sheet's).
#pragma once

#include <windows.h>

#include <cstdint>

#include "win/commctrl.h"

#include "controlsets/SummaryTree.h"
#include "optiondialogs/custompaper/CustomPaperSizes.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/basic/BasicIds.h"
#include "tabs/basic/BasicRules.h"
#include "tabs/frame/TabPage.h"

class CControlSetBasic : public CTabPage {
 public:
  CControlSetBasic();
  ~CControlSetBasic() override;

  int GetTitleID() override { return basictab::kTitleId; }
  int GetSubID() override { return 0; }
  // The page brought up to date with the settings: lists refilled and selected, the groups'
  // rules applied, the tab's hook on the sheet window; false before the page is filled.
  bool OnSetActive() override;
  // The page's choices written into the DEVMODE and the settings record (zoom, copies,
  // collate, staple and punch against the output bin), the rules run and the sheet's own
  // procedure given back. True: a page that was never filled has nothing to write back.
  bool OnKillActive() override;
  // Takes the records of the printer data again.
  void Refresh(CApiPrinterData* printerData) override;
  // The tab's lines of the settings summary (owned by the tab, rebuilt on each call); null
  // without the records.
  SummaryTree* BuildSummary() override;
  // Kind 5 over list 1001: item points to the sheet owner's intptr_t holding an output-bin
  // code; the position of the first usable bin of that code (also stored there); -1 for
  // another kind, -2 for another list or no such bin.
  int FindItemIndex(uint32_t kind, intptr_t item, uint32_t listId) override;

  // Whether the restore button is in use (application sheets) and currently enabled.
  bool RestoreEnabled() const { return m_bRestoreEnabled; }
  int Copies() const { return m_nCopies; }
  int MaxCopies() const { return m_nMaxCopies; }

  // The process-wide memory of the long-paper rule.
  static basicrules::LongPaperMemory& LongPaperState();

 protected:
  TabTemplates Templates() override;
  int PageHelpId() const override { return basictab::kHelpPage; }
  int SheetContextHelpId() const override { return basictab::kHelpPage; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnUnlocked() override { (void)OnSetActive(); }
  // The unlock button is checked when it is pressed.
  bool ChecksLockOnCommand() const override { return true; }

 private:
  bool FillControls();
  // A user's first opening on write-protected printer data: the per-user markers are written,
  // the printer data makes the user's default-settings snapshot and the sheet's settings become
  // the defaults (an application's document keeps its own), with the client settings kept.
  // False when the printer data has no settings left.
  bool TakeFirstRunSnapshot();
  // Lists of the common data.
  bool LoadLists();
  bool FillSourceList();
  bool SelectSource();
  bool FillMediaTypeList();
  bool SelectMediaType();
  bool FillPrintSizeList();
  bool SelectPrintSize(bool follow);
  void RebuildPrintSizeList(bool follow);
  void FillOutputBinList();
  bool SelectOutputBin();
  void UpdateOutputBinControls();
  void UpdateMailbox(bool afterChange);
  // The mailbox dialog for the current output bin; it edits the settings' mailbox word.
  void OnMailbox();
  // The combined source-and-media mode; the media code an automatic source takes; the paper
  // kind as the current source feeds it.
  bool IsCombinedMode();
  // The media index the page shows for a stored one: in the combined mode, on a model without
  // its user media type whose media list starts with plain paper and the media of code 1, a
  // stored plain paper (index 0) shows as the media after it, as the refresh reads it.
  uint16_t CombinedModeMediaShown(uint16_t index);
  uint16_t DefaultMediaCode();
  void FollowSourcePaperKind();
  // Transparencies interleaved only while the media type is transparencies (the device
  // interleaves its own where it handles the pages).
  void DropTransparencyInterleave();
  // The current records: source, media type, output bin and its finisher (null when none).
  int CurrentSourceItem();
  const ModelCapabilityRecord* CurrentOutputBin();
  const uint8_t* CurrentFinisher();
  uint16_t PaperCode(int index);
  uint16_t DefaultPaperCode();
  // The position of the first model paper of the DEVMODE's paper code; 0 when none has it.
  uint16_t FindPaperIndexByCode();
  void SetPrintSizeToDefault();
  // Zoom: the percent at which the page size prints on the print size, horizontal and
  // vertical, the smaller answered. physical compares the papers' own sizes (the list's
  // texts); otherwise two model papers are compared by the extents the PDL prints of them
  // (the paper extras of the setup data's PDL), as the stored zoom is.
  int ComputeZoomRatio(int target, int* horizontal, int* vertical, bool physical);
  void UpdateZoom();
  void SetZoom(int percent);

  // After a print-size or media change: a bin only a booklet, duplex or stapling can use is
  // left when none of them is available, and the output-bin list is refilled when the
  // finisher-bin rule changed since it was filled; the punch type follows the bin's punch
  // capability (after a print-size change).
  void RecheckOutputBin();
  void RecheckPunch();
  bool FinisherBinsHidden();

  // The refresh's steps: the client settings block (cleared without an active policy) and
  // its option flags; the page size by the DEVMODE's paper number (a user size, a model
  // paper, a custom size); the source by dmDefaultSource, with the installed sources and the
  // cover and interleave sources; the media type by dmMediaType; the output bins' installed
  // flags; the duplex by dmDuplex.
  void RefreshClientBlock();
  // The client option bytes turned into the policy's flags and values at 1816-1828.
  void ApplyClientOptionFlags();
  void RefreshPageSize();
  void RefreshSource();
  void RefreshMedia();
  void RefreshOutputBins();
  void RefreshDuplex();
  // Where no PDL reads the paper number (and the DEVMODE carries paper dimensions), the
  // dimensions in tenths of a millimetre: those of a model paper of a user number, 0 for a
  // standard number, a custom size's converted from its unit. The refresh and the write-back
  // when the page is left both put them there.
  void WritePaperDimensions();

  // Handlers.
  void OnPrintSizeChange();
  void OnSourceChange();
  void OnMediaTypeChange();
  void OnOutputBinChange();
  void OnOrientation(int16_t orientation);
  void OnCopiesEdit(int notification);
  void OnCopiesSpin(const NMUPDOWN* change);
  void OnDuplexCheck(int notification);
  void OnDuplexBinding(uint16_t binding);
  void OnColourMode(uint16_t mode);
  void OnRestoreDefaults();
  void OnCustomSize();
  void ConsumeProfileSignal();
  // Custom sizes: whether the model and the current source offer them; the chosen custom
  // print size copied into the settings record.
  bool CustomSizesOffered(int source);
  void ApplyCustomPrintSize();

  // Groups.
  void SyncCollate();
  void UpdateCopiesLimit();
  void ShowCopies();
  void RefreshDuplexControls();
  // The page's layout by model and language, run once when the page is filled: on a
  // manual-duplex model the right column 35 px to the left (its duplex texts are wider), the
  // colour group one group's height and 13 px lower and the separator box below the binding
  // buttons; in Thai the right column 45 px further left.
  // Before the shifts the print-size and copies labels and the orientation group's title are
  // fitted to their texts (not in right-to-left languages); the duplex box gets the width its
  // text needs in the interface language, and the output-bin list drops wider in Vietnamese.
  void LayOutForModelAndLanguage();
  // The settings-lock button: the restore button's size, 10 px from the page's bottom-right
  // corner (one restore button further left where the restore button is shown, on an
  // application's sheet), raised 33 px from the bottom (29 px in Japanese), then moved as the
  // language moves the page's controls; absent when the window cannot be made.
  void MakeUnlockButton();
  void FitDuplexBox(bool manualDuplex);
  // Without media types, or where the source list offers them, the media-type row is hidden
  // and the output-bin row moves up into its place.
  void PlaceMediaTypeList();
  void KeepDuplexBoxInItsGroup();
  void PrepareDuplexLayout();
  // The right column (the duplex group's frame, duplex box, binding buttons but "None",
  // separator box, duplex picture and the colour group) moved by dx pixels, and the
  // orientation buttons, collate and reverse order, which end where it begins, widened by dx.
  void ShiftRightColumn(int dx);
  // The colour group (frame 1085, its two colour buttons, DimPrint and its picture) moved down
  // to 13 px below the bottom of a control, on manual-duplex models only; moved up or down to
  // the top of a control.
  void PlaceColorGroupBelow(int controlId);
  void PlaceColorGroupAt(int controlId);
  void MoveColourGroup(int dx, int dy);
  // The page's pictures: the output bin's, and the duplex group's by the unit and the group's
  // state (0: none).
  void PaintPictures(HDC dc);
  uint32_t DuplexPicture();
  uint32_t ColourPicture();
  void RedrawColourPicture();
  void RedrawDuplexPicture();
  // A printer without colour: the DimPrint box takes the colour buttons' place and the group
  // is titled for DimPrint alone.
  void AlignDimPrintCheck();
  void SetBindingButtons();
  void SetOrientationButtons();
  void UpdateColourControls();
  void UpdateDimPrintCheck();
  // Sets the DimPrint level from the check box and applies what the level excludes.
  void ApplyDimPrint();
  void ApplyLongPaperRules();
  // Without the right to change the printer's settings every control of the page is greyed
  // and nothing is restored.
  void WithholdWithoutChangeRight();
  void DisableAllControls();
  // A manual-duplex model on printer data the user cannot write prints one-sided: manual
  // duplex off and its group greyed.
  void ClearManualDuplexOnProtectedData();
  // A model without DimPrint shows no DimPrint box (nor, without colour, the group left
  // empty); under the security rule the box is greyed and the DimPrint level cleared.
  void WithholdDimPrint();
  void MarkChanged();
  bool IsSameAsPrinterDefault();
  void ApplyPrinterDefaults();
  void ResetPoster();
  // The poster record's layout word (rows in the high half, columns in the low); one sheet
  // without a record. The set writes it only where the record is.
  uint32_t PosterGrid();
  void SetPosterGrid(uint32_t layout);
  int DuplexState();

  // The panel's lines after a change (request: the control that changed, or a panel line).
  int SyncPanel(int request);
  // The lines a print-size or media change moves: the staple line (media only), pages per
  // sheet and, on models with them, the two finishing option lines.
  void SyncPaperLines(bool mediaChanged);
  // The sheet's commands of the advanced layout and the mailbox push their lines.
  void OnSheetCommandId(int id) override;

  // Keys and language layout: the dialog buttons that take Enter, the key letters (WM_HOTKEY
  // of the page), the lists' dropped widths.
  void SubclassButtons();
  void OnHotKey(LPARAM lParam);
  void SetDroppedWidths();

  // Control helpers.
  void EnableItem(int id, bool on);
  void ShowItem(int id, bool on);
  void CheckItem(int id, bool on);
  bool IsChecked(int id);
  HWND Item(int id);
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  void LoadText(uint32_t id, WCHAR* out, uint32_t capacity);

  CPrinterCommonData* m_pCommon = nullptr;  // the base's
  InstallItem* m_pSources = nullptr;
  int m_nSources = 0;
  MediaTypeCopy* m_pMedia = nullptr;
  int m_nMedia = 0;
  InstallItem* m_pPapers = nullptr;
  int m_nPapers = 0;
  InstallItem* m_pOutputBins = nullptr;
  int m_nOutputBins = 0;
  FinisherCopy* m_pFinishers = nullptr;
  int m_nFinishers = 0;
  const uint32_t* m_pReassign = nullptr;
  int m_nAutoMediaIndex = 0;
  int m_nAutoSourceIndex = 0;
  int m_nCopies = 1;
  int m_nMaxCopies = 1;
  int m_nCopiesTyped = 0;
  int m_nFitZoom = 100;
  int m_nZoom = 100;
  int m_nLastCommand = 0;
  bool m_bOutputBinsShown = false;
  bool m_bFinisherBinsHidden = false;  // the finisher-bin rule when the output-bin list was filled
  bool m_bCollateForced = false;
  bool m_bRestoreMode = false;
  bool m_bRestoreAllowed = false;
  bool m_bRestoreEnabled = false;
  bool m_bColourSelectable = false;
  bool m_bDimPrintOn = false;
  bool m_bDuplexGroupDisabled = false;
  bool m_bCopiesShownOnce = false;
  bool m_bFilling = false;  // set while the tab itself sets its controls
  SummaryTree* m_pSummary = nullptr;
  CustomPaperSizes m_customSizes;  // the printer's custom paper sizes, read on each activation
};
