// QUALITYCUSTOMDLG: the custom print quality: one of the quality set's resolution modes and
// smoothing on or off. The Imaging tab opens it from its custom-quality command with its custom
// quality row. A dialog of the option-dialog frame (template 1157, 2158 right to left).
//
// Resolution modes: 0 1200 dpi, 1 600 dpi with two bits per pixel, 2 600 dpi, 3 300 dpi. The
// quality set's listed modes decide which buttons are shown (one mode: the group is removed),
// its enabled-mode mask which are enabled; a picture follows the choice. After OK the custom
// quality becomes the document's selected quality (DefaultPrintQuality = the row's index) with
// the chosen resolution, bit depth and smoothing; after Cancel or the close box nothing is
// written. The template's toner-save group stays hidden: the level is the toner-save dialog's
// and the tab's. Every pick tells the panel (when one is given) that the settings no longer
// match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class QUALITYCUSTOMDLG : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{1157, 2158, 1157, 1157, 1157, 560};
  static constexpr int kResolutionLabel = 1701, kResolutionPicture = 1714, kResolutionFrame = 4108,
                       kResolutionRule = 4123;
  // The buttons of modes 0-3, and their rows in the template, top to bottom.
  static constexpr int kModeButtons[4] = {1694, 1696, 1695, 1704};
  static constexpr int kRowOrder[4] = {1694, 1696, 1695, 1704};
  static constexpr int kSmoothingLabel = 1702, kSmoothingOn = 1697, kSmoothingOff = 1698, kSmoothingPicture = 1713;
  static constexpr int kSmoothingRule = 4124, kSmoothingFrame = 4109;
  static constexpr int kTonerLabel = 1703, kTonerOn = 1700, kTonerOff = 1699, kTonerSecond = 1706, kTonerThird = 1705;
  static constexpr int kTonerPicture = 1712, kTonerRule = 4125, kTonerFrame = 4110, kSeparator = 4126;
  static constexpr uint32_t kSmoothingOnPicture = 4297, kSmoothingOffPicture = 4298;

  // The Imaging tab's custom quality row.
  struct Row {
    uint32_t index = 3;         // the custom row's index in the quality table
    uint32_t resolution = 600;  // dpi
    bool twoBits = false;
    uint8_t smoothing = 0;  // 0 off, 1 on
  };
  // modes: the quality set's listed resolution modes (values above 3 add nothing); enabled:
  // its enabled-mode mask (bit m for mode m).
  QUALITYCUSTOMDLG(const Row& row, std::vector<uint16_t> modes, uint16_t enabled);
  ~QUALITYCUSTOMDLG() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  // The mode of a resolution and bit depth (2 for a pair that is none of the four).
  static uint16_t ModeOf(uint32_t resolution, bool twoBits);
  // The resolution picture of an enabled-mode mask and mode; previous when the table keeps it.
  static uint32_t ResolutionPicture(uint16_t enabled, uint16_t mode, uint32_t previous);
  uint16_t Mode() const { return m_mode; }
  uint32_t ResolutionPictureId() const { return m_resolutionPicture; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  void ArrangeResolutionButtons();
  void EnableResolutionButtons();
  void CheckResolutionButton();
  void ReportChange();
  bool SmoothingHidden() const;

  CPanelDlg* m_panel = nullptr;
  Row m_row;
  uint16_t m_mode = 2;
  uint16_t m_available = 0;
  uint16_t m_enabled = 0;
  bool m_ready = false;
  uint32_t m_resolutionPicture = 0, m_smoothingPicture = 0;
  RECT m_resolutionRect{}, m_smoothingRect{};
};
