// PCL5EDLG: the PCL5e module's option dialog ("PDLDLG"), one check box "Print Text As Black".
//
// Opened by the host's PDL settings dialog through CApiPDLDlg::DoModal on the module's own
// templates (VZ5EQX64.rc): 107 for the right-to-left languages (Arabic, Hebrew, Farsi), 102 to
// 105 for Japanese, Korean and the two Chinese, else 106 from Windows 2000 on and 101 before.
// After OK the box goes into the setup data's PrintTextAsBlack and its mirror (both bits, the
// other bits stay); after Cancel or the close box nothing is written. Saving the setup data is
// the host's business.
#pragma once

#include <windows.h>

#include <cstdint>

#include "pdlkit/ApiPDLDlg.h"

class PCL5EDLG : public CApiPDLDlg {
 public:
  static constexpr uint16_t kTemplateOld = 101, kTemplateJapanese = 102, kTemplateKorean = 103,
                            kTemplateSimplifiedChinese = 104, kTemplateTraditionalChinese = 105, kTemplateNew = 106,
                            kTemplateRightToLeft = 107;
  static constexpr int kFrame = 1277, kPrintTextAsBlack = 1523;
  // Strings of the driver's table: the caption and the box.
  static constexpr uint16_t kCaptionString = 67, kPrintTextAsBlackString = 8932;
  // The box's help topic in the printer's help file.
  static constexpr DWORD kPrintTextAsBlackHelp = 166;

  PCL5EDLG();
  ~PCL5EDLG() override;

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings,
              CApiCtrlSetCollection* collection) override;

  // The template for the language in force (Bind has run).
  uint16_t ChooseTemplate();
  bool PrintTextAsBlack() const { return printTextAsBlack; }
  // The help file found at initialisation and whether it is a WinHelp file.
  const char* HelpPath() const { return helpPath; }
  bool UsesWinHelp() const { return useWinHelp; }

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void FindHelpFile();
  void ShowHelp(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window = nullptr;
  bool closedWithOk = false;
  bool printTextAsBlack = false;
  WCHAR wideCaption[kTextChars] = {};
  char helpPath[MAX_PATH] = {};
  bool useWinHelp = false;
};
