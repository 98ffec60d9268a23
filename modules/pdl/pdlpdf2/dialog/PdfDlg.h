// The PDF module's option dialogs, on the PDL dialog base (pdlkit/ApiPDLDlg.h):
//   PDLPdfDLG ("PDLDLG", "PDF Settings"): embed fonts, compress data, security with its
//     settings button, print and save with its settings button;
//   PdfSecurityDLG ("Security Settings"): the encryption level and the two passwords;
//   PdfSaveToFileDLG ("Print and Save Settings"): what happens to the file and where it goes.
// Their texts come from the module's own "Strings" resources (ResourceHandler.h) in the
// dialog language. The options dialog works on a copy of the setup data that the two
// sub-dialogs change; only its OK puts the PDF fields into the printer's cached setup data
// (PdfDialogSettings.h). The sub-dialogs run only from the options dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PdfDialogSettings.h"
#include "ResourceHandler.h"
#include "pdlkit/ApiPDLDlg.h"
#include "printerdata/DataTypes.h"

namespace pdfdlg {
// Templates.
constexpr uint16_t kOptionsTemplate = 136;
constexpr uint16_t kOptionsSegoeTemplate = 148;
constexpr uint16_t kOptionsRightToLeftTemplate = 141;
constexpr uint16_t kSecurityTemplate = 139;
constexpr uint16_t kSecurityRightToLeftTemplate = 140;
constexpr uint16_t kSaveToFileTemplate = 147;
constexpr uint16_t kSaveToFileRightToLeftTemplate = 146;

// Options dialog controls.
constexpr int kEmbedFontsBox = 1047, kSecurityBox = 1048, kCompressBox = 1049, kSecuritySettingsButton = 1050,
              kSaveSettingsButton = 1051, kPrintAndSaveBox = 1070;
// Security dialog controls.
constexpr int kOpenPasswordBox = 1052, kUserPassword = 1053, kOwnerPasswordBox = 1054, kOwnerPassword = 1055,
              kUserConfirm = 1061, kLevelLabel = 1062, kLevelList = 1063, kOwnerConfirm = 1064,
              kUserConfirmLabel = 1066, kOwnerConfirmLabel = 1067, kUserPasswordLabel = 1068,
              kOwnerPasswordLabel = 1069, kPasswordsHeading = 1078;
// Save-to-file dialog controls.
constexpr int kSaveOnlyButton = 1071, kSaveAndPrintButton = 1073, kNamingList = 1074, kDirectoryEdit = 1075,
              kDirectoryLabel = 1076, kBrowseButton = 1077, kAutomaticBox = 1081;
}  // namespace pdfdlg

// What the three dialogs share: the module's strings, the dialog font of the edits, messages.
class CPdfDlgBase : public CApiPDLDlg {
 public:
  ~CPdfDlgBase() override;

 protected:
  // The text of a string of the module's table in the dialog language.
  std::u16string PdfString(uint16_t id);
  // The strings into the controls and the caption into caption and the window's title.
  void SetPdfTexts(HWND window, const ControlText* controls, int count, uint16_t captionId, WCHAR* caption);
  // A warning box owned by the window.
  void Warn(HWND window, uint16_t textId, uint16_t captionId);
  // The text of an edit in the machine's code page, at most maxBytes bytes.
  std::string EditBytes(HWND window, int id, size_t maxBytes) const;
  HFONT TextFont(HWND window);
  // The Western font of the password edits under a Japanese user interface: Segoe UI from
  // Windows Vista on, else Microsoft Sans Serif, 8 points.
  HFONT PasswordFont(HWND window);
  // F1: the topic of the HTML help file of the model's family in the dialog language (the
  // English file when that one is missing). False when no topic is given or no window came.
  bool ShowHtmlHelp(const char* topic);
  // A right click: the WinHelp context help of the dialog language's file (else the common
  // one; nothing without either) for the control, with the table of {control, topic} pairs
  // closed by a pair of zeros.
  bool ShowContextHelp(HWND control, const DWORD* table);

 private:
  std::unique_ptr<CResourceHandler> m_strings;
  HFONT m_font = nullptr;
  HFONT m_passwordFont = nullptr;
};

class PdfSecurityDLG : public CPdfDlgBase {
 public:
  // The record the dialog reads and stores into (the options dialog's copy), and whether the
  // options dialog's print-and-save box is checked.
  void SetContext(SetupData* target, bool printAndSaveChecked) {
    m_target = target;
    m_printAndSave = printAndSaveChecked;
  }
  ~PdfSecurityDLG() override;

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowPair(bool on, int edit, int confirm, int label, int confirmLabel);
  uint16_t PdfVersion() const;
  // Longer texts of a language: the dialog, the right-hand controls and the lines widened.
  void Widen(int pixels);
  void RelayoutForLanguage();

  HWND m_window = nullptr;
  int m_result = 0;
  SetupData* m_target = nullptr;
  bool m_printAndSave = false;
  pdfdlg::CPdfSecurityChoices m_choices;
  pdfdlg::TypedPasswords m_typed;
  int m_levelIndex = -1;
  WCHAR m_caption[kTextChars] = {};
};

class PdfSaveToFileDLG : public CPdfDlgBase {
 public:
  void SetContext(SetupData* target, bool security) {
    m_target = target;
    m_security = security;
  }

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void EnableDefaultFileControls();
  void BrowseForDirectory();
  std::u16string DirectoryText() const;

  HWND m_window = nullptr;
  int m_result = 0;
  SetupData* m_target = nullptr;
  bool m_security = false;
  bool m_editGuard = false;
  pdfdlg::SaveToFileChoices m_choices;
  WCHAR m_caption[kTextChars] = {};
};

class PDLPdfDLG : public CPdfDlgBase {
 public:
  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;
  int m_result = 0;
  pdfdlg::PdfOptions m_options;
  SetupData m_working{};  // the copy the sub-dialogs and the printing rule change
  WCHAR m_caption[kTextChars] = {};
};
