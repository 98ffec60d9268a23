// PCLXLDLG: the PCL XL module's option dialog ("PDLDLG"): skip blank pages, smart duplex
// printing, no "Auto" media type, and the compatible print area where the model offers it.
//
// Opened by the host's PDL settings dialog through CApiPDLDlg::DoModal on the module's own
// templates (VZXLQX64.rc), chosen by the language in force and the Windows version. The boxes
// start from the setup data's bits; after OK the four go back into their bits (the other bits
// stay), after Cancel or the close box nothing is written, except that on a model with a duplex
// unit that is not installed opening the dialog clears smart duplex at once. Saving the setup
// data is the host's business.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "pdlkit/ApiPDLDlg.h"

class PCLXLDLG : public CApiPDLDlg {
 public:
  static constexpr uint16_t kTemplateOld = 101, kTemplateJapanese = 102, kTemplateKorean = 103,
                            kTemplateSimplifiedChinese = 104, kTemplateTraditionalChinese = 105, kTemplateNew = 106,
                            kTemplateRightToLeft = 107, kTemplateVista = 131;
  static constexpr int kCompatiblePrintArea = 1000, kSkipBlankPages = 1001, kNoAutoMediaType = 1524,
                       kSmartDuplex = 1529, kFrame = 1277;
  // Strings of the driver's table.
  static constexpr uint16_t kCaptionString = 65, kCompatiblePrintAreaString = 1970, kNoAutoMediaTypeString = 134,
                            kSkipBlankPagesString = 8930, kSmartDuplexString = 8931;
  // The help topic of F1 and the context-help pairs' topics.
  static constexpr char kHelpTopic[] = "64814.html";

  PCLXLDLG();
  ~PCLXLDLG() override;

  INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) override;
  INT_PTR OnInitDialog(HWND window) override;
  INT_PTR OnDestroy() override;
  int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings,
              CApiCtrlSetCollection* collection) override;

  // The template for the language in force and the Windows version (Bind has run).
  uint16_t ChooseTemplate();
  // The pixels the dialog widens by for the language Bind kept.
  int Widening() const;
  // The help files F1 and the context menu open (the fallbacks when the language's file
  // cannot be opened; empty when neither can).
  std::string HtmlHelpFile() const;
  std::string ContextHelpFile() const;

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::string Directory() const;

  HWND window = nullptr;
  WCHAR wideTitle[kTextChars] = {};
  uint8_t compatiblePrintArea = 0;
  uint8_t noAutoMediaType = 0;
  uint8_t smartDuplex = 0;
  uint8_t skipBlankPages = 0;
  int result = 0;
};
