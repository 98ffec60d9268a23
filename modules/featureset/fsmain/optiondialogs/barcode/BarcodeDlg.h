// CBarcodeDlg: the barcode the device prints on the pages of a job: whether one is printed,
// on the first page only or on all of them, whether its identifier is printed with it, and
// where it sits (one of four corners and one of two orientations, which together give one of
// eight positions). The Job tab opens it. A dialog of the option-dialog frame (template 365,
// 632 right to left); a picture shows the chosen position on a portrait or landscape page.
//
// Everything lives in the settings' barcode word (+480): bit 0 on, bit 1 every page, bit 2
// the identifier, bits 3-6 the position, bits 7-8 the corner, bit 9 the orientation; the
// other bits are not this dialog's. After OK bits 0-9 are written from what the dialog shows
// (with the barcode off too, the last corner, orientation and position); after Cancel or the
// close box nothing is written. Every change tells the panel (when one is given) that the
// settings no longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class CBarcodeDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{365, 632, 365, 365, 365, 254};
  static constexpr int kBarcodeOn = 1487, kFirstPage = 1454, kAllPages = 1455, kWithId = 1338;
  static constexpr int kCornerLabel = 1456, kCorner = 1128, kOrientationLabel = 1457, kOrientation = 1337;
  static constexpr int kGroup = 1479, kPicture = 1468;
  // The landscape pictures of positions 0-7 from this id on, the portrait ones from the
  // second; a position outside 0-7 shows position 6's picture of either.
  static constexpr uint32_t kLandscapePictures = 179, kPortraitPictures = 187;

  CBarcodeDlg();
  ~CBarcodeDlg() override;

  // 1 after OK, 0 after Cancel, the close box or without printer data, -1 when the template
  // cannot be made. panel may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  uint16_t GetTemplateID() override;

  // The position of a corner (0-3) and an orientation (0-1), each taken by its bits in the
  // word (corner & 3, orientation & 1).
  static uint32_t PositionOf(uint32_t corner, uint32_t orientation);
  // The picture of a position on a portrait or a landscape page.
  static uint32_t PictureOf(uint32_t position, bool portrait);

  bool BarcodeOn() const { return m_barcodeOn; }
  uint32_t Corner() const { return m_corner; }
  uint32_t Orientation() const { return m_orientation; }
  uint32_t Position() const { return m_position; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  uint32_t* Word() const;
  void FillLists();
  void EnableOptions(bool on);
  void Redraw(int controlId);
  void RepaintPicture();
  void LayOutLongTexts();
  void WidenSwitch();
  void MarkProfile();

  CPanelDlg* m_panel = nullptr;
  uint8_t m_language = 0;  // the class of the language in force
  bool m_notRightToLeft = true;
  RECT m_pictureArea{};
  bool m_barcodeOn = false;
  bool m_allPages = false;
  bool m_withId = false;
  uint32_t m_corner = 0;
  uint32_t m_orientation = 0;
  uint32_t m_position = 0;
};
