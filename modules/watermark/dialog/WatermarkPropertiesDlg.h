// CWatermarkPropertiesDlg: the dialog in which the user adds a watermark entry or edits one: its
// name and text, face, style, size and colour, its place (centred or moved by offsets), its
// angle (diagonal or given), the centre anchor, the number of lines and their spacing, with a
// live preview on which the text is dragged into place or turned. A dialog of the option-dialog
// frame (template 4504, 224 right to left).
//
// The Watermark page makes it on its stack with the address of its pointer to a separate copy
// of an entry, runs DoModal and destroys it. After OK the pointer holds the edited entry: in
// Edit mode the caller's own copy, updated; in Add mode a new entry the caller owns from then
// on. After Cancel (or when the dialog cannot be made) the pointer and its entry are as they
// were. The dialog checks only that name and text are not blank; the page checks the name
// against its list.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fskit/WMSettings.h"
#include "printerdata/TransparentBitmap.h"
#include "optiondialogs/frame/OptionDlg.h"

class CApiPrinterData;
class CApiUIManager;
class CApiCtrlSetCollection;

class CWatermarkPropertiesDlg : public COptionDlg {
 public:
  // Controls.
  static constexpr int kName = 1093, kText = 1097, kFace = 1100, kStyle = 1099, kColour = 1101, kCustom = 1102;
  static constexpr int kSize = 1094, kSizeArrows = 5017;
  static constexpr int kCentred = 1110, kOffsets = 1111, kX = 1112, kXArrows = 1114, kY = 1113, kYArrows = 1115;
  static constexpr int kXIcon = 1077, kYIcon = 1078;
  static constexpr int kDiagonal = 1117, kGivenAngle = 1118, kAngle = 1028, kAngleArrows = 1875;
  static constexpr int kAnchored = 1122, kLines = 1125, kLineArrows = 1126, kSpacing = 1128, kSpacingArrows = 1129;
  static constexpr int kSpacingLabel = 1127, kUnits = 1138, kPreview = 1343;
  static constexpr int kNameLabel = 1779, kTextLabel = 1095;
  static constexpr int kRotateTool = 5081, kMoveTool = 5082;
  // Strings.
  static constexpr uint16_t kCaptionString = 9, kNameMissing = 1816, kTextMissing = 1817;
  static constexpr uint16_t kAddTitle = 1915, kEditTitle = 1916, kCustomColour = 1878;
  static constexpr uint16_t kMillimetreUnits = 911, kInchUnits = 913;
  // Bounds.
  static constexpr int kMinSize = 1, kMaxSize = 300, kMinLines = 1, kMaxLines = 20, kOffsetBound = 150;
  static constexpr int kMaxAngle = 360, kMaxSpacingMm = 508, kMaxSpacingInches = 200;
  static constexpr int kTextChars = 39;
  // Tool modes.
  static constexpr int kMove = 1, kRotate = 2;
  // Pictures: the tool buttons' strip (four 20 x 20 cells: turning at x 0, moving at x 20; the
  // current tool's cell at y 20) and the offset icons (four 30 x 20 cells: usable at x 0, grey at
  // x 30; the x offset's at y 0, the y offset's at y 20), the right-to-left languages' own.
  static constexpr uint16_t kToolBitmap = 4501, kOffsetIconBitmap = 4502, kOffsetIconBitmapRtl = 5102;
  static constexpr int kToolCell = 20, kIconCellWidth = 30, kIconCellHeight = 20;
  static constexpr int kPositionLabel = 1109, kAngleLabel = 1018;
  // Language codes (the primary language; 192 and 193 the two Chinese) the dialog treats apart.
  static constexpr uint16_t kArabicCode = 1, kHebrewCode = 13, kPersianCode = 41, kGermanCode = 7;
  static constexpr uint16_t kRussianCode = 25, kVietnameseCode = 42;
  static constexpr int kDefaultSize = 150, kGermanDefaultSize = 120;
  // The code of the user-interface language (the setup's override when it is on).
  static uint16_t LanguageCode(CApiPrinterData* data);
  // A new entry's face in that language.
  static const char* DefaultFace(uint16_t code);
  // The character set of the fonts of a code page (the font list's first enumeration; the
  // Western code page 1252 gives ANSI_CHARSET, which the second enumeration takes anyway).
  static BYTE CodePageToCharset(UINT codePage);
  // The string id of the localized name of one of the four East Asian default faces in that
  // language (the face equal byte for byte), else 0.
  static uint16_t LocalizedFaceString(uint16_t code, const char* face);
  // The printer value OK writes after a change.
  static constexpr char kChangedValue[] = "Qv_IsPluginChanged";

  CWatermarkPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND parent,
                          HINSTANCE resourceModule, uint32_t editMode, CApiUIManager* owner, DEVMODEW* devmode,
                          DriverSettingsRecord* settings, CWMSettings** entry);
  ~CWatermarkPropertiesDlg() override;

  // True only after OK.
  bool DoModal();

  // The entry the dialog edits (the working copy in Edit mode, the new one in Add mode).
  WatermarkRecord* Edited() { return m_pEdited->Record(); }
  int ToolMode() const { return m_toolMode; }
  bool OffsetIconsEnabled() const { return m_offsetIconsEnabled; }
  bool Modified() const { return m_modified; }

  // The colour items a colour model offers, and the greys offered otherwise.
  struct ColourItem {
    uint16_t stringId;
    COLORREF colour;
  };
  static const ColourItem kColours[9];
  static const ColourItem kGreys[10];

 protected:
  uint16_t GetTemplateID() override;
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  bool OnOk() override;
  void WriteBack() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct FontItem {
    std::string face;
  };
  struct ColourEntry {
    std::u16string name;
    COLORREF colour;
    uint16_t stringId;
  };

  std::u16string String(uint16_t id);
  int& NumberField(int controlId);
  void SetNumberField(int value, int controlId, int lower, int upper, bool show);
  bool CheckNumberBox(int notification, int controlId, int lower, int upper);
  void RestoreNumberBox(int controlId);
  bool CheckTextBox(int controlId, WCHAR* field);
  void RepaintPreview();
  void FillFontList();
  void FillColourList();
  void FillStyleList();
  void ShowRepeatValues();
  void ShowAngleValues();
  void ShowPositionValues();
  void UpdateSpacingControls();
  void SetOffsetIconsEnabled(bool enabled);
  void Changed();
  void SetRange(int arrows, int lower, int upper);
  // The wider or moved controls of the Russian and Vietnamese layouts.
  void LayOutForLanguage(uint16_t code);
  int SpacingUpper() const { return m_inches ? kMaxSpacingInches : kMaxSpacingMm; }
  void CreateToolButtons();
  void DrawToolButton(HDC dc, int mode);
  void DrawOffsetIcons(HDC dc);
  static LRESULT CALLBACK ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data);
  static constexpr UINT_PTR kToolSubclassId = 1;

  CApiPrinterData* m_pData;
  CApiUIManager* m_pOwner;
  DEVMODEW* m_pDevModeIn;
  DriverSettingsRecord* m_pSettings;
  CWMSettings* m_pHeld;
  CWMSettings** m_ppEntry;
  CWMSettings m_working;
  CWMSettings* m_pEdited;
  std::unique_ptr<CWMSettings> m_added;
  uint32_t m_editMode;
  bool m_inches = false;
  bool m_colourChoice = true;
  bool m_repaintOnChange = true;
  int m_pendingRefresh = 0;
  bool m_initialising = true;
  bool m_modified = false;
  bool m_closing = false;
  bool m_moveFocus = false;
  bool m_offsetIconsEnabled = true;
  int m_toolMode = kMove;
  // Drag state.
  bool m_dragging = false;
  int m_dragMode = kMove;
  POINT m_dragStart{0, 0};
  int m_startX = 0, m_startY = 0, m_startAngle = 0;
  int m_cellWidth = 0, m_cellHeight = 0;
  POINT m_centre{0, 0};
  RECT m_previewRect{};
  std::vector<FontItem> m_fonts;
  std::vector<ColourEntry> m_colours;
  HWND m_tools[2] = {};
  HINSTANCE m_hPictures;
  HBITMAP m_toolBitmap = nullptr;
  CTransparentBitmap m_offsetIcons;
  bool m_offsetIconsLoaded = false;
};
