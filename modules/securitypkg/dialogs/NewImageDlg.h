// CNewImageDlg: the "New Image" dialog, which asks for the pixel size of a new ".mie" picture
// before the image editor makes it. The user picks a paper size of the document's paper
// source, one of the printer's custom paper sizes, or "User setting", and may type the width
// and height in pixels; the resolution is the screen's.
#pragma once

#include <windows.h>
#include "win/devmode.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/SpkgBaseDlg.h"

struct ModelCapabilityRecord;

class CNewImageDlg : public SpkgBaseDlg {
 public:
  static constexpr uint16_t kTemplate = 2746, kTemplateRightToLeft = 2747;
  static constexpr int kSizeLabel = 1012, kSizeList = 1004, kWidthLabel = 1013, kWidth = 1003, kWidthUnit = 1015,
                       kHeightLabel = 1014, kHeight = 1006, kHeightUnit = 1016, kResolutionLabel = 1017,
                       kResolutionList = 1005;
  static constexpr uint16_t kCaptionString = 8190, kSizeString = 8191, kWidthString = 8192, kHeightString = 8193,
                            kPixelsString = 8194, kResolutionString = 8195, kUserSettingString = 8196,
                            kInchUnitString = 1377;
  static constexpr uint16_t kUserSetting = 0xFFFF;
  // Paper codes the size list treats apart: A3 and B4 are offered only where the model has
  // the large papers and the settings allow them; kBarredPaper never counts as allowed.
  static constexpr uint16_t kPaperA3 = DMPAPER_A3, kPaperB4 = DMPAPER_B4, kBarredPaper = 266;
  // The defaults a barred document paper gives way to, by the settings' paper kind.
  static constexpr uint16_t kPaperLetter = DMPAPER_LETTER, kPaperA4 = DMPAPER_A4, kPaperEnvelopeDL = DMPAPER_ENV_DL;

  CNewImageDlg() = default;

  // 1 after OK (Width(), Height() and Resolution() then hold the size), 0 after Cancel, -1
  // when the dialog cannot be shown.
  int DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
              HINSTANCE module = nullptr);
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  uint32_t Resolution() const { return m_resolution; }

  // Pixels of a length in tenths of a millimetre at dpi.
  static uint32_t PixelsOf(uint32_t tenthMillimetres, uint32_t dpi);
  // A custom size's length in tenths of a millimetre (its unit 0: thousandths of an inch).
  static uint32_t TenthMillimetres(uint32_t value, uint32_t unit);
  // The size text of a custom paper: "100.0 x 150.0 mm" (with decimal commas where the
  // language writes them), or inches with two decimals and the inch unit.
  static std::u16string FormatCustomSize(uint32_t width, uint32_t length, uint32_t unit, bool decimalComma,
                                         const std::u16string& inchUnit);
  static bool UsesDecimalComma(uint16_t language);

 private:
  struct Item {
    uint16_t code;
    uint32_t width, length;  // tenths of a millimetre
    bool modelPaper = false;
    bool allowed = true;  // model papers only: false for a paper the printer or settings bar
  };
  bool PaperAllowed(uint16_t code) const;
  // The paper code a barred document paper is replaced by, or 0 when it stays.
  uint16_t DefaultPaperCode() const;
  const ModelCapabilityRecord* FindPaper(uint16_t code) const;
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void FillSizeList();
  void FromChoice();
  void FromBoxes();
  void ShowSize();
  int AddItem(const std::u16string& text, const Item& item);

  HWND m_window = nullptr;
  std::vector<Item> m_items;  // by the index the list gave each item
  uint16_t m_choice = kUserSetting;
  uint32_t m_width = 1, m_height = 1, m_resolution = 96;
};
