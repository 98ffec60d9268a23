// CVirtualMailboxDlg: the virtual mailbox selection dialog every PDL module carries, on the
// module's own templates (124-130, "Virtual Mailbox Selection"): the printer's virtual
// mailboxes ("JwVMBCount", "JwVMBData", "JwVMBData2") in a sorted list of several selections,
// never left without one, and the choice stored in the job's settings record.
//
// It works from the print job alone: the printer data, the setup data and the job's settings
// record (private record 1, 0) come through it; none is owned. OK and Cancel (and Esc and the
// close box) both store the selection when the dialog ends: the 256-bit set of chosen entries
// (entry i is bit i mod 32 of word i / 32; entries beyond 256 do not fit) and whether any is
// chosen. Nothing else is written. The dialog runs modally on the caller's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/window.h"

struct DriverSettingsRecord;
struct SetupData;
class CApiPrintJob;
class CApiPrinterData;

class CVirtualMailboxDlg {
 public:
  static constexpr uint16_t kTemplateJapanese = 124, kTemplateKorean = 125, kTemplateSimplifiedChinese = 126,
                            kTemplateTraditionalChinese = 127, kTemplateRightToLeft = 128, kTemplateAnsi = 129,
                            kTemplateWide = 130;
  static constexpr int kLabel = 1009, kList = 1008;
  // Strings of the driver's table: the label and the title.
  static constexpr uint16_t kLabelString = 193, kTitleString = 194;
  // The environment kind of an ANSI host (Windows 9x).
  static constexpr int kAnsiEnvironment = 3;
  static constexpr size_t kTextChars = 400, kCaptionBytes = 260;

  CVirtualMailboxDlg();
  ~CVirtualMailboxDlg();
  CVirtualMailboxDlg(const CVirtualMailboxDlg&) = delete;
  CVirtualMailboxDlg& operator=(const CVirtualMailboxDlg&) = delete;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be made.
  int DoModal(HWND parent, HINSTANCE instance, CApiPrintJob* job);
  // Takes the job's printer data, environment, settings record and setup data. Always 1.
  int Bind(HWND parent, HINSTANCE instance, CApiPrintJob* job);
  // The template for the language in force (the setup data's override first); sets codePage.
  uint16_t SelectTemplate();
  uint32_t CodePage() const { return codePage; }
  // The mailboxes of the printer data; false without a list.
  bool LoadMailboxes();
  uint32_t EntryCount() const { return entryCount; }
  // The help file of F1 and the context menu: the language's, else the English one, else
  // none (empty).
  std::string HelpFile();

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnInitDialog(HWND window);
  INT_PTR OnCommand(WPARAM wParam);
  void OnDestroy();
  void FillList();
  void ReadSelection();
  void SetChosen(uint32_t index);
  bool ShowHelp(HWND window, const HELPINFO* help, UINT message);
  uint16_t Language();
  char* ToMultiByte(char* out, size_t outBytes, const WCHAR* text) const;

  char narrowCaption[kCaptionBytes] = {};
  WCHAR wideCaption[kTextChars] = {};
  HWND dialogWindow = nullptr;
  int32_t closedByButton = 0;
  CApiPrintJob* job = nullptr;
  DriverSettingsRecord* settings = nullptr;
  HWND parentWindow = nullptr;
  HINSTANCE instance = nullptr;
  SetupData* setupData = nullptr;
  std::vector<uint8_t> entries;
  uint32_t entryCount = 0;
  uint32_t codePage = 0;
  int32_t ansiMode = 0;
};
