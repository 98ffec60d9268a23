// CIDTrkPsdConfDlg: the "Unlock Password" prompt of the security watermark module. It only
// collects the typed password for its opener (the tab's settings-lock check), which compares
// it with the stored one. The typed text stays in the dialog object: it is handed over by
// Password() and wiped by Clear() and by the destructor, never placed in the Setup data, whose
// bytes are saved with the printer's settings.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialogs/SpkgBaseDlg.h"

class CIDTrkPsdConfDlg : public SpkgBaseDlg {
 public:
  static constexpr uint16_t kTemplate = 2717, kTemplateRightToLeft = 2718;
  static constexpr int kLabel = 1251, kPassword = 1061;
  static constexpr uint16_t kLabelString = 984, kOkString = 915, kCancelString = 916, kCaptionString = 8957;
  static constexpr int kMaxChars = 16;
  static constexpr size_t kFieldBytes = 32;  // 31 bytes of narrow text and the terminator

  CIDTrkPsdConfDlg() = default;
  ~CIDTrkPsdConfDlg() override;

  // Runs the prompt over parent from the module's template (2718 for a right-to-left
  // language); 1 after OK, 0 after Cancel or closing, -1 when it cannot be shown.
  int DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
              HINSTANCE module = nullptr);

  // The narrow text typed before OK (empty after Cancel), at most 31 bytes, cut at a
  // character's end.
  const char* Password() const { return m_password; }
  void Clear();

  // How many pixels wider the prompt is for a primary language (0: no change).
  static int WideningFor(uint16_t language);
  uint16_t ChooseTemplate() const { return RightToLeft() ? kTemplateRightToLeft : kTemplate; }

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void ReadPassword();

  HWND m_window = nullptr;
  int m_ok = 0;
  char m_password[kFieldBytes] = {};
};
