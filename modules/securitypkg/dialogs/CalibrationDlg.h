// CalibrationDlg: the "Adjust Calibration" dialog of a security watermark. The user picks the
// pattern shading (light, normal, dark) and the text contrast (1-9) from two owner-drawn lists
// whose swatches show the shade in the watermark's colour, and may print a sample page. The
// caller's two values follow every pick; when the dialog ends without OK they get back the
// values it had at the start.
//
// The sample is printed by the printer the dialog is given (by default the feature set's
// CSecurityPkg::PrintCalibrationPage); the message 8031 follows only a sample that was sent.
#pragma once

#include <windows.h>

#include "win/dialog.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "dialogs/SpkgBaseDlg.h"
#include "record/SecurityRecords.h"

class CalibrationDlg : public SpkgBaseDlg {
 public:
  static constexpr uint16_t kTemplate = 2502, kTemplateRightToLeft = 2702;
  static constexpr int kShadingLabel = 2537, kShadingList = 2573, kContrastLabel = 2538, kContrastList = 2574,
                       kHint = 2545, kPrintSample = 2526;
  static constexpr uint16_t kCaptionString = 8130, kShadingString = 8131, kContrastString = 8132,
                            kHintString = 8133, kPrintSampleString = 8134, kSampleSentString = 8031;
  static constexpr uint16_t kLightString = 8140, kNormalString = 8145, kDarkString = 8144, kFirstContrastString = 8150;
  static constexpr int kSwatchSize = 16;

  // (printer data, record, text contrast, pattern shading) -> 1 when the sample was sent.
  using SamplePrinter = std::function<int(CApiPrinterData*, const securityrecords::SecurityWatermarkRecord&, int, int)>;

  CalibrationDlg(int* shading, int* contrast, const securityrecords::SecurityWatermarkRecord* record,
                 SamplePrinter printer = {});

  int DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
              HINSTANCE module = nullptr);
  uint16_t ChooseTemplate() const { return RightToLeft() ? kTemplateRightToLeft : kTemplate; }

  // The swatch colour for a shading value and the record's colour string id (1875 cyan, 1877
  // magenta, any other black); the black shades when the device prints black only.
  static COLORREF ShadeColour(uint32_t colourId, int shading, bool blackOnly);
  // The module's contrast bitmap for a colour string id and a contrast value (4 for a value
  // outside 0-8).
  static uint16_t ContrastBitmap(uint32_t colourId, int contrast);
  // Whether the device prints black only (Setup flags bit 7 while the settings keep colour off).
  bool BlackOnly() const;

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void Fill(int listId, const std::vector<std::pair<uint16_t, int>>& entries, int current);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  // Draws the module's 16 x 16 bitmap at (x, y) with its top-left pixel's colour transparent.
  void DrawKeyed(HDC dc, int x, int y, uint16_t bitmapId);
  void PrintSample();

  int* m_pShading;
  int* m_pContrast;
  int m_initialShading, m_initialContrast;
  const securityrecords::SecurityWatermarkRecord* m_pRecord;
  SamplePrinter m_printer;
  HWND m_window = nullptr;
  RECT m_contrastArea{};
  int m_ok = 0;
};
