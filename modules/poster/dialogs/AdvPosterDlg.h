// CAdvPosterDlg: the advanced poster settings, the modal dialog in which the user switches the
// tiles' overlap on or off, sets its width in inches or millimetres (an edit with a spin
// control) and switches the crop marks and the assembly marks. The dialog edits the poster
// record it is given; the four settings are written into it only when the dialog ends with OK.
//
// Its templates are the poster module's own resources (VZPOQX64.rc), chosen by the dialog's
// language; the texts are the printer data's strings.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialogs/OverlapWidth.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
struct DriverSettingsRecord;

class CAdvPosterDlg {
 public:
  static constexpr uint16_t kTemplate = 955, kTemplateJapanese = 113, kTemplateKorean = 114,
                            kTemplateRightToLeft = 115, kTemplateSimplifiedChinese = 116,
                            kTemplateTraditionalChinese = 117;
  static constexpr int kOptions = 1792, kOverlap = 1825, kCropMarks = 1826, kAssemblyMarks = 1827, kWidth = 1508,
                       kSpin = 1791, kUnitLabel = 1789;
  static constexpr uint32_t kCaptionString = 3312, kOptionsString = 3313, kOverlapString = 3314,
                            kCropMarksString = 3315, kAssemblyMarksString = 3316, kOkString = 915,
                            kCancelString = 916;
  static constexpr int kWidthChars = 5;

  explicit CAdvPosterDlg(uint8_t* record) : m_pRecord(record) {}
  CAdvPosterDlg(const CAdvPosterDlg&) = delete;
  CAdvPosterDlg& operator=(const CAdvPosterDlg&) = delete;

  // Runs the dialog over parent on the templates of module (the module owning parent when
  // null); 1 after OK, 0 after Cancel or the close box, -1 when the dialog could not be shown.
  int DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
              HINSTANCE module = nullptr);

  // The dialog's language: the setup data's override when it is on (and the interface
  // language is none of those whose override is cleared), else the interface language.
  uint16_t Language() const { return m_language; }
  uint16_t ChooseTemplate() const;
  overlapwidth::Unit Unit() const { return m_unit; }

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void OnCommand(WPARAM wParam);
  void OnSpin(LPARAM lParam);
  void OnDestroy();
  void EnableWidth();
  void ShowWidth();
  void SetText(int id, uint32_t string);

  uint8_t* m_pRecord;
  CApiPrinterData* m_pPrinterData = nullptr;
  HWND m_window = nullptr;
  uint16_t m_language = 0x409;
  overlapwidth::Unit m_unit = overlapwidth::Unit::kInches;
  int32_t m_overlapOn = 0, m_width = 0, m_cropMarks = 0, m_assemblyMarks = 0;
  int m_result = 0;
  bool m_writing = false;
  bool m_initialised = false;
};
