// CAdvPosterDlg: the poster options dialog the Layout tab opens: whether the tiles overlap and
// by how much, and whether crop and assembly marks are printed, on the option-dialog frame.
// It edits the caller's poster record (50000), written only on OK (answer 1; Cancel 0); the
// overlap is stored in thousandths of an inch and shown in tenths of a millimetre or
// hundredths of an inch. Each change marks the panel's profile line.
#pragma once

#include "win/commctrl.h"

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class CAdvPosterDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{1079, 1079, 1079, 1079, 1079, 3312};
  static constexpr uint16_t kNarrowTemplate = 4203;  // language classes 1, 13 and 41
  static constexpr int kOverlap = 1825, kWidth = 1508, kWidthSpin = 1791, kUnit = 1789;
  static constexpr int kCropMarks = 1826, kAssemblyMarks = 1827, kPicture = 1964;
  static constexpr uint32_t kPictureId = 101;

  explicit CAdvPosterDlg(DevmodePrivateRecord* poster) : COptionDlg(kNumbers, Texts(), 4), m_poster(poster) {}

  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  uint16_t GetTemplateID() override;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  static const ControlTextEntry* Texts();
  void ShowWidth();
  void MarkProfile();
  bool Millimetres() const { return m_unit != 0; }

  DevmodePrivateRecord* m_poster;
  CPanelDlg* m_panel = nullptr;
  int m_overlapOn = 0, m_overlap = 0, m_cropMarks = 0, m_assemblyMarks = 0;
  int m_minimum = 0, m_maximum = 120;
  uint16_t m_unit = 0;
  bool m_settingText = false;
  bool m_initialised = false;
  char m_narrow[kNarrowTextBytes] = {};  // the narrow form LoadString also makes
};
