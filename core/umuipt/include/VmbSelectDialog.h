// The virtual-mailbox selection dialog: lists the printer's virtual mailboxes ("JwVMBCount",
// "JwVMBData", "JwVMBData2"), lets the user select one or more, and records the selection in
// the settings record of the printer data's DEVMODE as a 256-bit mask (bit i = mailbox
// record i) and a flag byte (1 when at least one is selected). Modal; the print-time prompts
// show it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "uikit/DialogBinding.h"

class CPrinterData;

class VmbSelectDialog : public CBoundDialog {
 public:
  VmbSelectDialog() = default;

  // IDOK or IDCANCEL (both store the selection), or -1 when the dialog cannot be created.
  INT_PTR DoModal(HWND parent, HINSTANCE templateModule, CPrinterData* printerData);

  // The template for a language (low byte of the override or user-interface language).
  static int TemplateFor(uint16_t language, uint16_t uiLanguage, int environmentKind, bool vistaOrLater);
  // The code page of the dialog's ANSI texts for a language's low byte; 0: the system ANSI one.
  static uint32_t CodePageFor(uint8_t language);
  static bool UsesNewWesternLayout(uint16_t language);
  // Help of the dialog: its topic ("21845.html") and the context help of its controls.
  bool ShowTopicHelp(const char* topic);
  bool ShowContextHelp(HWND control);

  // Geometry helpers (pixels).
  static void ScreenRectToClient(HWND window, RECT* rect);
  static void ResizeDlgItemBy(HWND dialog, int id, int dx, int dy);
  static void MoveDlgItemBy(HWND dialog, int id, int dx, int dy);
  static void GrowWindowBy(HWND window, int dx, int dy);

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND window);
  void LoadMailboxes();
  void StoreResult();
  std::string DriverDirectoryA();

  uint16_t m_language = 9;
  bool m_endedByButton = false;
  CPrinterData* m_printerData = nullptr;
  uint8_t* m_settings = nullptr;
  std::vector<uint8_t> m_mailboxes;  // count x 98 bytes; byte 96 of an entry: its selection mark
  uint32_t m_count = 0;
  uint32_t m_codePage = 0;
  bool m_rightToLeft = false;
};
