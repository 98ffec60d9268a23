// CControlSetImagingv2: the Imaging tab of the document sheet, on the tab page frame. The user
// chooses the print quality (three fixed qualities of the printer language and a custom one),
// the toner-save level, the colour mode, the colour reproduction (image mode) and the colour
// or greyscale adjustment, trapping, CMYK processing and the image check boxes (text and CAD
// lines in black, print greys, gloss, grey and four-bit colour options, half speed).
//
// Every choice goes into the settings record (or a tab field written back when the page is
// left) and the public DEVMODE at once; the panel beside the sheet follows each change and the
// Default button of an application's sheet is usable while the settings differ from the
// printer's defaults. The tab never frees the records it holds (the printer data owns them);
// one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "tabs/frame/TabPage.h"
#include "tabs/imaging/ImagingIds.h"

struct SummaryNode;
struct SummaryTree;

class CControlSetImagingv2 : public CTabPage, protected ImagingIds {
 public:
  static constexpr int kTitleId = 6003;
  // Right-to-left, Japanese, Korean, Simplified and Traditional Chinese, Western (Windows 6
  // on), Windows 2000 and later, older.
  static constexpr TabTemplates kTemplates{11164, 11159, 11160, 11161, 11162, 11149, 11158, 11157};

  // One quality of the quality list: the three fixed qualities and the custom one (mode 3).
  struct QualityEntry {
    int32_t mode = 0;
    int32_t pdlCode = 0;
    int32_t dpi = 0;
    uint8_t fine600 = 0;
    uint8_t qualityFlag = 0;
    uint8_t dimPrintLevel = 0;  // toner-save level, 0 off
    int16_t resolutionId = 0;
  };

  CControlSetImagingv2();
  ~CControlSetImagingv2() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  // Loads the page from the current settings; false before the page was filled.
  bool OnSetActive() override;
  // Writes the page's check boxes and choices back and runs the base rules; always true.
  bool OnKillActive() override;
  // Takes the settings record and setup data of the printer data given; the page is left.
  void Refresh(CApiPrinterData* printerData) override;
  // The tab's branch of the settings summary; null when a record is missing.
  SummaryTree* BuildSummary() override;

  // The image-mode choice (list 1080) a colour-reproduction value shows (kReproductionOff:
  // the driver's colour reproduction is off), and the value a choice stores (choice 6,
  // correction by the dialog, stores nothing: -1).
  static constexpr uint16_t kReproductionOff = 0xFFFF;
  static uint16_t ChoiceOfReproduction(uint16_t reproduction, bool secondVocabulary);
  static int ReproductionOfChoice(uint16_t choice);
  // The job-storage code the panel shows after a quality change, -1 none (the settings' code
  // may be rewritten, see the source).
  int GetJobStorageCode();
  const QualityEntry& Quality(int mode) const { return m_quality[mode & 3]; }

 protected:
  TabTemplates Templates() override { return kTemplates; }
  int PageHelpId() const override;
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  bool ChecksLockOnCommand() const override { return true; }
  void OnUnlocked() override;
  bool TogglesPanelOnFill() const override { return false; }
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Enter on a focused dialog button (custom quality, toner save, fonts, graphics, Default)
  // runs that button's command.
  void CommitEdit(int controlId) override;

 private:
  DriverSettingsFields* S() const { return reinterpret_cast<DriverSettingsFields*>(m_pSettings); }
  const DriverSettingsFields* D() const { return reinterpret_cast<const DriverSettingsFields*>(m_pDefaultSettings); }

  // Page (ImagingTab.cpp).
  void LayoutRows();
  void LoadCheckBoxStates();
  void LanguageTweaks();
  void MakeLockButton();
  void PaintPictures(HDC dc);

  // Quality table, level list, colour mode (ImagingQuality.cpp).
  void LoadDefaultResolutions();
  void SelectPdlEntry();
  const uint8_t* PdlEntry() const;
  void BuildQualityTable();
  void ApplyQualityEntry();
  void SyncCustomQuality();
  void SetEntryResolution(int i, uint16_t type);
  void SetCustomResolution(uint16_t type);
  void SetCustomResolutionId();
  void FillQualityList(uint16_t qualityBits, bool dropCustom);
  void SelectDefaultQualityMode();
  void EnableDimPrintLevelList();
  void DisableDimPrintLevelList();
  void FillDimPrintLevelList();
  void SelectDimPrintLevel();
  void FillColorModeList();
  void SelectColorMode();
  void LoadCheckBoxes();
  void ApplyColorModeRule();
  void RestoreCheckStates();
  bool SecurityPlugInInForce() const;

  // Rules, lock sets, colour reproduction, defaults (ImagingRules.cpp).
  // The driver's colour reproduction on: the system's and the other corrections off (and, for
  // the classes whose system values mean nothing here, those values reset).
  static void DriverReproductionOn(DriverSettingsFields* s);
  void DriverReproductionOnForClass(DriverSettingsFields* s);
  void RestoreColorReproduction();
  void SelectColorReproduction();
  void ApplyColorReproductionChoice();
  void LockSet(const int* ids, int count);
  void LockForPdl4();
  void LockForPdl7();
  void LockAll();
  void LayoutForMonochrome();
  void HideCheckBox1524();
  void ShowCheckBox1524();
  void UpdateCheckBox5142();
  void UpdateColorAdjustEnable();
  bool RestoreRestricted();
  bool EqualsRestrictedDefaults();
  bool IsSecurityWatermarkOn();
  bool IsSecurityDataOn();
  bool ComputePlugInQualityAllowed();
  bool IsSameAsPrinterDefaults();
  void CheckDefaultsButton();
  void OnRestoreDefaults();
  bool CopyPrinterDefaults();
  void AdaptPrinterDefaults(int entry);
  bool FetchDefaultSettings();

  // Commands and launchers (ImagingCommands.cpp).
  void MarkChanged();
  void ProfileLine();
  bool GreyscalePath() const;
  bool GreyscaleLine() const;
  void OnQualityList(int notification);
  void OnColourAdjustList(int notification);
  void OnImageModeList(int notification);
  void OnColourModeList(int notification);
  void OnCustomQuality();
  void OnDimPrint();
  void OnFonts();
  void OnGraphics();
  void OnColorAdjustment();
  void OnColorCorrection();
  void UpdateGlossAfterTonerSave();

  // Colour-list choice and PDL-change marks (ImagingColourList.cpp).
  void ApplyColorListEntry();
  void ClearColorListValues();
  void ApplyColorListChoice();
  void ResetColorListChoice();
  void ClearPdlChangeMarks();

  // Choice lists (ImagingLists.cpp).
  int AddListString(int list, uint32_t stringId, intptr_t value, bool strip);
  void EmptyList(int list);
  void StripAccelerator(WCHAR* text) const;
  void ClearImageModeList();
  void FillImageModeList();
  void ClearColorAdjustList();
  void FillColorAdjustList();
  void FillList1337();
  // The summary's balance and brightness groups under the colour adjustment line.
  void AddAdjustmentLines(SummaryNode* adjust, bool listInUse);
  void FillList1021();
  void SelectList1021Value();
  bool DrawLevelListItem(const DRAWITEMSTRUCT* item);
  // Selects the first item whose item data (as i16) equals value; none: item 0, whose data
  // becomes value.
  void SelectByItemData(int list, uint16_t& value);
  int ItemData(int list) const;

  // Controls.
  void ShowItem(int id, bool show);
  void Enable(int id, bool enable);
  void Check(int id, bool checked);
  bool Visible(int id) const;
  RECT ItemRect(int id);
  void MoveItem(int id, int dy);
  uint32_t ColourClass() const;
  uint8_t Pdl() const;
  bool ModelFlag(uint32_t word, uint32_t mask) const;

  CApiPrinterData* m_pPrinterData = nullptr;
  DriverSettingsRecord* m_pDefaultSettings = nullptr;  // the printer data's cached default record
  uint16_t m_uiLanguage = 9;
  bool m_defaultsDirty = false, m_defaultsAllowed = false, m_defaultsShown = false, m_defaultsEnabled = false;
  bool m_colorAvailable = false;
  int m_qualityMode = 0;
  uint32_t m_pdlCode = 0;
  int m_pdlEntryIndex = 0;
  std::vector<uint8_t> m_pdlEntries;  // every default-resolution record, 46 bytes each
  QualityEntry m_quality[4];
  int16_t m_modelQuality[4] = {};
  uint16_t m_trapping = 0;
  uint16_t m_imageModeChoice = 0;
  uint16_t m_adjustValue = 0;  // the colour-adjustment kind (list 1077 on the colour path)
  uint16_t m_adjustAlt = 0;    // 5 with a greyscale adjustment, else 0 (the greyscale path)
  bool m_halfSpeed = false, m_textBlack = false, m_cadBlack = false, m_gloss = false, m_printGreys = false;
  bool m_greyOption = false, m_greyOptionSaved = false, m_fourBits = false, m_fourBitsSaved = false;
  bool m_plugInQualityAllowed = false;
  bool m_paintedSinceActive = false;
  int m_helpSeen = 0, m_helpDialogShown = 0;
  bool m_levelListFilled = false;
  bool m_pantoneSupport = false;
  bool m_unboundUniversal = false;  // a universal-driver printer not bound to a device: no fonts button
  uint16_t m_cmykValue = 0;
  RECT m_rcPicture1{}, m_rcPicture2{};
  SummaryTree* m_pSummaryTree = nullptr;
  SummaryNode* m_pSummaryNode = nullptr;
};
