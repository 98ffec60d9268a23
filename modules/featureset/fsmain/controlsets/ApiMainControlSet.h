// CAPIMainControlSet: the common base of the basic feature set's tabs. It answers the
// CApiControlSet operations every tab shares, keeps the panel's identity and geometry, the
// copies of the capability records of the current selection, and carries the feature rules
// that keep the settings consistent with each other, the model, the installed options and the
// other modules' records.
//
// The rules work on the objects the printer data hands out (the settings record of the
// current DEVMODE, the public DEVMODE fields, the cached setup data and the on words of other
// modules' private records) and edit them in place; nothing is saved. Every rule does nothing,
// and every test answers false, when an object it needs is missing; no message is shown.
// The printer data is reached through the collection (SetCollection); one thread at a time.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "win/dialog.h"
#include "win/fonts.h"
#include "win/window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "fsmain/ApiControlSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

class CApiPrinterData;
class CPrinterCommonData;

// Resolution kinds of the rules: 1200 dpi, 600 dpi fine, 600 dpi, 300 dpi.
enum class ResolutionKind : uint16_t { k1200 = 0, k600Fine = 1, k600 = 2, k300 = 3 };

class CAPIMainControlSet : public CApiControlSet {
 public:
  CAPIMainControlSet();
  ~CAPIMainControlSet() override;

  // Interface operations with the shared answers.
  int GetVersion() override { return kControlSetVersion; }
  int GetID() override { return m_nID; }
  const WCHAR* GetName() override { return u""; }
  SIZE GetSize() override { return m_size; }
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  void SetPageIndex(int pageIndex, int group) override {
    m_nPageIndex = pageIndex;
    m_nPageGroup = group;
  }
  int GetPageIndex() override { return m_nPageIndex; }
  int GetPageGroup() override { return m_nPageGroup; }
  int GetIconID(uint8_t*) override { return 0; }
  bool OnDialogEnd(bool) override { return false; }
  bool IsShownFor(int) override { return true; }
  bool OnSetActive() override { return false; }
  bool OnKillActive() override { return true; }
  void SetCollection(CApiCtrlSetCollection* collection) override { m_pCollection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  bool QueryPageFlag() override { return false; }
  void SetApplicationSheet(bool applicationSheet) override { m_bApplicationSheet = applicationSheet; }
  bool IsApplicationSheet() override { return m_bApplicationSheet; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  bool CheckSettingsLock(HWND) override { return true; }
  void Show() override {}
  void Hide() override {}

  void SetID(int id) { m_nID = id; }
  void SetSize(int width, int height) { m_size = {width, height}; }
  // The collection's printer data, or null.
  CApiPrinterData* GetPrinterData();
  // The common capability lists over the printer data, made once; null without printer data.
  CPrinterCommonData* GetCommonData();
  // The printer's default DEVMODE (borrowed from the printer data); false when there is none.
  bool LoadPrinterDefaultDevMode();

  // The resource module of the printer data (templates, pictures, help entry points).
  HMODULE LoadResourceModule();
  // The paper-size extras of the common data (category 21) into the tab's list; false
  // without common data.
  bool LoadPaperSizeExtras();

  // Texts and fonts. The code page of the user-interface language (a setup data override
  // language counts unless the printer's language is Japanese, Korean, Chinese or Hebrew,
  // whose override flag is cleared in the cached setup data); the system ANSI code page for
  // other languages or without setup data.
  UINT SelectCodePage();
  // With the tab's code page (or the ANSI one when forced); else byte by byte. out holds
  // 400 wide characters, or 16384 bytes.
  void NarrowToWide(WCHAR* out, const char* text, bool force);
  void WideToNarrow(char* out, const WCHAR* text, bool force);
  // The font of the language: size in points, character set and face name.
  void InitLanguageFont();
  // The tab font for the window (made once, owned by the tab); null without a window.
  HFONT CreateTabFont(HWND window);
  struct ControlText {
    uint16_t controlId;
    uint16_t stringId;
  };
  struct TextEntry {
    uint16_t stringId;
    char* out;  // 400 bytes
  };
  // Sends the tab font to each control and sets its text from the string id (0: none);
  // fills each text entry with its string in the tab's code page.
  void SetControlTexts(HWND window, const ControlText* controls, int controlCount, const TextEntry* texts,
                       int textCount);
  // A message box with texts by string id; the box's answer.
  int ShowMessage(HWND window, uint32_t textId, uint32_t captionId, UINT type);

  // Help. The entry points of the resource module are looked up at each call; a missing one
  // is not called and the call answers as if it had been.
  bool CallReLayOut(HWND window, int pageId);
  bool CallSmallHelp(HWND window, int pageId);
  // The help id for a control of a page: the sheet's own buttons, the page's, or the active
  // page's (activePageHelpId, -1 when no sheet owner says); 0 for no help.
  static int BigHelpId(int controlId, int pageId, int activePageHelpId);
  bool CallBigHelp(const HELPINFO* help, int pageId);

  // Layout helpers, in the parent's client coordinates.
  void MoveWindowBy(HWND parent, HWND control, int dx, int dy);
  void AutoSizeDlgItem(HWND parent, int controlId, int extra);
  bool GetDlgItemClientRect(int controlId, RECT* out, HWND window);
  // Draws a "PNGS" picture of the resource module (or, without it there, of the owner
  // window's instance) centred on the owner's control, at least 1 pixel inside its edges and
  // scaled down to fit; false when the control or the picture cannot be found.
  bool DrawPngButton(HWND owner, HDC dc, uint32_t pictureId, int controlId);
  int HitTestDlgItem(int controlId, LPARAM point, HWND window);
  void AdjustControlForLanguage(uint16_t language, HWND parent, HWND control);
  void AdjustLayoutForLanguage(uint16_t language, HWND panel, HWND control, int pageId);

  // Tests.
  bool IsVistaOrLater();
  bool IsWesternLayoutLanguage();
  bool IsRightToLeftLanguage() const;
  bool IsGenericModel();
  // Without a sheet owner (the settings API, a tab driven alone) the printer counts as local.
  bool IsLocalPort();
  bool IsNetworkPrinterPort();
  uint16_t GetLanguage() const { return m_wLanguage; }
  UINT GetCodePage() const { return m_nCodePage; }
  uint16_t GetFontPoints() const { return m_wFontPoints; }
  BYTE GetFontCharSet() const { return m_nCharSet; }
  const WCHAR* GetFaceName() const { return m_faceName; }

  // Deletes a value under HKEY_LOCAL_MACHINE; failures are ignored.
  void DeleteMachineValue(const char* keyPath, const char* valueName);

  // Record loaders: each drops the previous copy; false (copy empty) when the record is
  // missing.
  bool LoadPrintSizeRecord();
  bool LoadInputBinRecord();
  bool LoadMediaTypeRecord();
  bool LoadOutputBinRecord();
  bool LoadFinisherRecord();

  // Feature tests.
  bool IsDuplexAvailable();
  bool IsDuplexPaperSize();
  bool IsBookletAvailable();
  bool IsBookletPaperSize();
  bool CheckPaperSizeRule();
  bool IsFinishingChoiceAvailable();
  bool CheckCapsOptionRule();
  bool IsSizeAndMediaNotKind3();
  bool IsSizeAndMediaNotKind2();
  bool IsRotatePossible();
  bool IsMediaRuleSatisfied();
  bool CanRotateAnyMedia();
  bool CheckMediaRotationRule();
  // Whether the printer has a storage device that jobs can be kept on: the model and setup
  // bits CheckMediaRotationRule weighs.
  bool IsJobStorageDeviceUsable() { return CheckMediaRotationRule(); }
  bool IsBindingEdgeAvailable();
  bool NeedsJobBuffering();
  int GetInsertConflictLevel();
  bool CheckOutputBinRule();
  bool IsLongPaper();  // also sets LongPaperFlag

  // The master pass every tab runs after a change, and the rules it calls.
  void ApplyConstraints();
  void ApplyStaplePositionConstraints();
  void ApplyCoverInsertConstraints();
  void ApplyBindingEdgeConstraints();
  void ApplyGutterConstraints();
  void ApplyResolutionConstraints();
  void SetJobBuffered();
  void ClearJobBuffered();
  // The tabs' rule when they are left: covers and inserts against pages per sheet.
  void AdjustInsertFlags(SetupData* setup, DriverSettingsFields* settings, bool fromLayout);

  // Other modules' records, toner save, job storage and the default resolution.
  bool IsDimPrintAvailable();
  bool MustClearDimPrint(CApiPrinterData* printerData, DriverSettingsFields* settings);
  void ApplyPosterConstraints(SetupData* setup, DriverSettingsFields* settings);
  void ResetPosterOnConflict(SetupData* setup, DriverSettingsFields* settings);
  void ApplyDimPrintConstraints(CApiPrinterData* printerData, DriverSettingsFields* settings);
  void ApplyDefaultResolutionRule(SetupData* setup, DriverSettingsFields* settings);
  void ApplyJobStorageConstraints();
  void ResolveSecurityWatermarkConflicts();
  void ApplySecurityWatermarkConstraints();
  void ApplyPlugInConstraints();

  // The settings-lock flag: whether the stored settings-lock password (the printer value
  // named) is set. Only emptiness is tested.
  bool IsStoredPasswordSet(const char* valueName);
  bool IsSettingsLocked() const { return m_bSettingsLocked; }

  // The copies of the current records (null when not loaded).
  const uint8_t* PrintSizeRecord() const { return m_printSize.get(); }
  const uint8_t* InputBinRecord() const { return m_inputBin.get(); }
  const uint8_t* MediaTypeRecord() const { return m_mediaType.get(); }
  const uint8_t* OutputBinRecord() const { return m_outputBin.get(); }
  const uint8_t* FinisherRecord() const { return m_finisher.get(); }

 protected:
  // The objects the rules work on; null when missing.
  struct Objects {
    CApiPrinterData* pd = nullptr;
    const ModelRecord* model = nullptr;
    SetupData* setup = nullptr;
    DriverSettingsFields* settings = nullptr;
    DEVMODEW* devmode = nullptr;
  };
  Objects Gather();
  bool IsCustomSize(const DriverSettingsFields* s) const;
  bool PageOrderCondition(const Objects& o) const;
  void ApplyResolutionKind(const Objects& o, uint16_t kind);
  void FollowPrintQuality(const Objects& o, uint32_t dpi);
  const ModelCapabilityRecord* FindPdlDefaultResolution(CApiPrinterData* pd, uint16_t pdl, bool last);
  bool SecurityCustomResolutionMode(const Objects& o);
  bool ImagingDefaultsHold(const DriverSettingsFields* s) const;
  bool ResolutionAt600(const Objects& o) const;
  void RestoreResolution(const Objects& o, bool copyFlagWord);

  // The ports of a server (null: this machine) and whether the port's entry decides.
  bool PortDescription(const WCHAR* server, const WCHAR* port, std::u16string* description);
  FARPROC ResourceEntry(const char* name);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  HMODULE m_hResourceModule = nullptr;
  UINT m_nCodePage = 0;
  HFONT m_hFont = nullptr;
  uint16_t m_wFontPoints = 8;
  BYTE m_nCharSet = DEFAULT_CHARSET;
  WCHAR m_faceName[LF_FACESIZE] = {};
  char m_faceNameNarrow[LF_FACESIZE * 2] = {};
  SetupData* m_pSetupData = nullptr;  // borrowed from the printer data
  const ModelCapabilityRecord** m_pPaperExtras = nullptr;  // owned by the common data
  int m_nPaperExtras = 0;
  bool m_bApplicationSheet = false;
  POINT m_position{0, 0};
  int m_nPageIndex = 0;
  int m_nPageGroup = 0;
  SIZE m_size{0, 0};
  int m_nID = 0;
  DEVMODEW* m_pPrinterDefaultDevMode = nullptr;  // borrowed from the printer data
  std::unique_ptr<CPrinterCommonData> m_pCommonData;
  uint16_t m_wLanguage = 9;
  bool m_bSettingsLocked = false;
  // Copies of the current capability records, head included.
  std::unique_ptr<uint8_t[]> m_printSize;
  uint16_t m_wPaperCount = 0;
  std::unique_ptr<uint8_t[]> m_inputBin;
  std::unique_ptr<uint8_t[]> m_mediaType;
  std::unique_ptr<uint8_t[]> m_outputBin;
  std::unique_ptr<uint8_t[]> m_finisher;
};
