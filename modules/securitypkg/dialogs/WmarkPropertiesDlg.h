// CSecurityWmarkPropertiesDlg: the dialog in which the user adds a security watermark or edits
// one. It works on a copy of the caller's holder (edit) or on a new holder with the defaults
// (add) and hands the result back only after OK; Cancel leaves the caller's holder and pointer
// as they were. The name and the three lines (each a user's text or an automatic value), font,
// size, style, angle, footer, colour, overprint and the calibration values are edited here.
#pragma once

#include <windows.h>
#include "win/dialog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/SpkgBaseDlg.h"
#include "settings/SPKGSettings.h"

class CApiUIManager;

class CSecurityWmarkPropertiesDlg : public SpkgBaseDlg {
 public:
  static constexpr int kModeAdd = 0, kModeEdit = 1;
  static constexpr uint16_t kTemplate = 2762, kTemplateRightToLeft = 2765;
  static constexpr int kNameLabel = 2569, kName = 2554, kPreview = 2565, kTextTitle = 1051, kTextRadio = 1052,
                       kLineLabel1 = 2531, kLineLabel2 = 2532, kLineLabel3 = 2533, kLineType1 = 2570,
                       kLineType2 = 2571, kLineType3 = 2572, kLineText1 = 2566, kLineText2 = 2548, kLineText3 = 2567,
                       kFontLabel = 2558, kFont = 2556, kSizeLabel = 2560, kSize = 2562, kStyleLabel = 2561,
                       kStyle = 2555, kAngleLabel = 2528, kAngle = 2568, kFooter = 2534, kFooterPosition = 2535,
                       kPatternTitle = 1057, kImageRadio = 1050, kImagePath = 1045, kBrowse = 1046,
                       kStandardPattern = 1053, kPattern = 2539, kGuardPattern = 1055, kColourLabel = 2559,
                       kColour = 2557, kOutline = 2563, kOverprint = 1001, kCalibrationLabel = 2536,
                       kShadingLabel = 2537, kShadingValue = 2542, kContrastLabel = 2538, kContrastValue = 2544,
                       kAdjust = 2527;
  static constexpr uint16_t kCaptionString = 8000, kAddCaption = 8050, kEditCaption = 8051, kNameMessage = 8029,
                            kTextMessage = 8030, kNoLineMessage = 8033;
  static constexpr uint16_t kGuardPatternString = 8383, kEmptyPathMessage = 8175, kBadImageMessage = 8174;
  static constexpr uint32_t kGuardPatternValue = 21, kSolidPatternValue = 20, kCustomPatternValue = 22,
                            kDefaultPatternValue = 14;
  static constexpr int kNewImage = 1048, kEditImage = 1047;
  static constexpr uint16_t kBrowseTitle = 8171, kImageFilesString = 8172, kBadFormatMessage = 8176;
  static constexpr int kTextLimit = 39, kPathLimit = 259, kIconSize = 16;

  // entry: the address of the caller's holder pointer (a holder of kind 1).
  CSecurityWmarkPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND owner,
                              HINSTANCE module, int mode, CApiUIManager* sheetOwner, DEVMODEW* devmode,
                              DriverSettingsRecord* settings, CSPKGSettings** entry);
  ~CSecurityWmarkPropertiesDlg() override;

  // True after OK; false after Cancel or when the dialog cannot be made.
  bool DoModal();
  uint16_t GetTemplateID() const;

  bool ColourAllowed() const { return m_colourAllowed; }
  bool Modified() const { return m_modified; }
  // The character set that belongs to a code page (1, the default set, for any other).
  static uint8_t CharsetFromCodePage(uint32_t codePage);
  // The moves and growths of the controls for a UI language (primary id in the low byte, the
  // full id for the rows that need it), in pixels, and the drop-down widths of the line-type
  // and font lists (0: fitted to the items).
  struct LayoutStep {
    int control;  // 0: the dialog window
    int dx, dy;   // moved by
    int dw, dh;   // grown by
  };
  static std::vector<LayoutStep> LayoutFor(uint16_t language, bool vista);
  static int LineTypeDropWidth(uint16_t language, bool filled);
  static int FontDropWidth(uint16_t language);
  // The index of the face the stored name selects among faces (narrow names): the one of that
  // name (without regard to case), else for Japanese, Korean and the two Chinese languages the
  // localized name of their English default face; -1 for none. The string id of that language's
  // localized name (0 for other languages).
  static int FontIndex(const std::vector<std::string>& faces, const char* stored, uint16_t language,
                       const std::string& localized);
  static uint16_t LocalizedFaceString(uint16_t language);

  // The image-type handlers, for a form that shows the type radios and the image controls.
  // Browse: the open-file dialog for ".mie" images; true with the chosen path.
  bool BrowseImageFile(HWND owner, char16_t* path);
  // New: the new-image dialog, then the image editor's new image; true with its path.
  bool CreateImageFile(HWND owner, char16_t* path);
  // Edit: the image editor on path; true when the editor answered 0 (path then its answer).
  bool EditImageFile(HWND owner, char16_t* path);
  // The image check: the extension, the file, and the image editor's size and drawing of it;
  // false with the message's string id.
  bool CheckImageFile(HWND owner, const char16_t* path, uint16_t* message);

 private:
  struct ValueEntry {
    std::u16string text;
    int32_t value;
  };
  struct ColourEntry {
    COLORREF colour;
    std::u16string name;
    uint32_t nameId;
  };

  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void LoadControls();
  void OnCommand(int id, int code);
  void DecideColour();
  void FillValues(int list, const std::vector<ValueEntry>& entries, int32_t current, bool dataIsIndex);
  void FillFonts();
  void FillColours();
  void FillPatternList();
  void OnPatternCommand(int id, int code);
  void OnTypeCommand(int id, int code);
  void EnableTextControls(bool on);
  void EnableImageControls(bool on);
  void ApplyLayout();
  void SelectFont(const char* stored);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void OnPaint();
  bool SolidOffered();
  bool CheckImage();
  void UpdateLineText(int edit, uint32_t type);
  void OnTextChange(int edit);
  void ShowCalibration();
  void PreviewChanged();
  void Close(bool ok);
  bool BuiltIn() const;
  uint32_t Field32(int id);
  void Store32(int id, uint32_t value) { m_work->SetValue(id, &value); }
  void StoreText(int id, const std::u16string& text);
  void Store8(int id, uint8_t value) { m_work->SetValue(id, &value); }
  std::u16string Text(uint16_t id);
  std::u16string DriverFile(const char16_t* name) const;

  CApiPrinterData* m_pData;
  CApiUIManager* m_pOwner;
  DEVMODEW* m_pDevMode;
  HWND m_owner;
  CSPKGSettings** m_entry;
  CSPKGSettings* m_callerAtStart;
  CSPKGSettings m_backup, m_copy;
  CSPKGSettings* m_work;
  std::unique_ptr<CSPKGSettings> m_new;
  int m_mode;
  HWND m_window = nullptr;
  uint16_t m_templateLanguage = 9;
  std::vector<ValueEntry> m_lineTypes, m_sizes, m_angles, m_styles, m_footers;
  std::vector<ColourEntry> m_colours;
  std::vector<std::string> m_faces;
  bool m_footerOn = false, m_overprint = false;
  bool m_closing = false, m_initialising = true, m_initialised = false, m_modified = false;
  bool m_colourAllowed = false, m_replay = false, m_customPattern = false;
  std::vector<ValueEntry> m_patterns;
  uint32_t m_type = securityrecords::kTypeText;
  // The samples of the computer name, user name, MAC address and IP address lines.
  std::optional<std::u16string> m_samples[4];
  uint16_t m_lastPatternIcon = 0;
  int m_answer = 0;
};
