// ZPDLDLG, the ZPDL module's option dialog ("PDLDLG"): pass-through of application PostScript,
// encoding the job under a key, smart duplex. Turning encoding on asks for the key in
// CKeySetDlg; Cancel there turns encoding off again. OK stores the three choices (and the key
// accepted while the dialog was open) into the printer's cached setup data; Cancel stores
// nothing, but for the smart-duplex bit of a model whose duplex unit is not marked, which the
// dialog clears as it opens. Saving the setup data is the host's business.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ZpdlDialogSettings.h"
#include "pdlkit/ApiPDLDlg.h"

namespace zpdldlg {
// Templates (the module's resources).
constexpr uint16_t kSettingsTemplate = 105;         // before Windows 2000
constexpr uint16_t kSettingsJapaneseTemplate = 106;
constexpr uint16_t kSettingsKoreanTemplate = 107;
constexpr uint16_t kSettingsSimplifiedTemplate = 108;
constexpr uint16_t kSettingsTraditionalTemplate = 109;
constexpr uint16_t kSettingsOtherTemplate = 110;    // Windows 2000 or later
constexpr uint16_t kSettingsRightToLeftTemplate = 111;
constexpr uint16_t kSettingsSegoeTemplate = 131;    // English and the European languages on Vista or later
constexpr uint16_t kKeyOtherTemplate = 115;         // Windows 2000 or later
constexpr uint16_t kKeyJapaneseTemplate = 116;
constexpr uint16_t kKeyKoreanTemplate = 117;
constexpr uint16_t kKeySimplifiedTemplate = 118;
constexpr uint16_t kKeyTraditionalTemplate = 119;
constexpr uint16_t kKeyRightToLeftTemplate = 120;
constexpr uint16_t kKeyTemplate = 121;              // before Windows 2000

// Controls.
constexpr int kPassThroughBox = 1522;
constexpr int kTrueTypeBox = 1027;  // kept hidden and disabled
constexpr int kEncodeBox = 1524;
constexpr int kSmartDuplexBox = 1529;
constexpr int kKeyLabelControl = 1525;
constexpr int kKeyEdit = 1526;
constexpr int kConfirmLabelControl = 1527;
constexpr int kConfirmEdit = 1528;

// The templates of a language (the low byte decides, French and Portuguese also by country),
// on a Windows of that major version.
uint16_t SettingsTemplate(uint16_t language, unsigned windowsMajor);
uint16_t KeyTemplate(uint16_t language, unsigned windowsMajor);
}  // namespace zpdldlg

// The encryption-key dialog: the key typed twice, limited to 32 characters, never shown as
// stored. OK accepts a key of 4 to 32 bytes matching its confirmation (else a warning, both
// edits emptied, the focus in the first); the caller takes the key with TakeKey.
class CKeySetDlg : public CApiPDLDlg {
 public:
  CKeySetDlg() = default;
  ~CKeySetDlg() override;

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;

  // The accepted key (empty before an OK) into out, the dialog's copy wiped.
  void TakeKey(char (&out)[zpdldlg::kKeyMaxBytes + 1]);

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // F1 and the context menu of the four key controls, topic 151 of the printer's help file,
  // when the model lists help files; nothing for a click beside them.
  void ShowKeyHelp(HWND window, LPARAM lParam, UINT message);
  // An edit's text in the machine's code page, at most 33 bytes.
  void ReadEdit(int id, char (&out)[zpdldlg::kKeyMaxBytes + 2]) const;

  HWND m_window = nullptr;
  int m_result = 0;
  char m_key[zpdldlg::kKeyMaxBytes + 1] = {};
  WCHAR m_caption[kTextChars] = {};
  HFONT m_editFont = nullptr;  // the edits' Western font under a Japanese user interface
};

class ZPDLDLG : public CApiPDLDlg {
 public:
  ZPDLDLG() = default;
  ~ZPDLDLG() override;

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;

  const zpdldlg::ZpdlChoices& Choices() const { return m_choices; }

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Warn(uint16_t textId);
  // F1: topic 64814 of the family's HTML help file in the dialog language (the English one
  // when that is missing); a right click: the WinHelp context help of the language's file,
  // else the common one, else nothing.
  void ShowHtmlHelp();
  void ShowContextHelp(HWND control);
  int ControlHeight(int id) const;
  int ControlTop(int id) const;

  HWND m_window = nullptr;
  int m_result = 0;
  zpdldlg::ZpdlChoices m_choices;
  // The key accepted while the dialog is open, stored with OK.
  char m_key[zpdldlg::kKeyMaxBytes + 1] = {};
  char m_caption[260] = {};
  WCHAR m_wideCaption[kTextChars] = {};
};
