// FINISHINGEDGEDLG: the custom binding edge the Finishing tab's finishing-edge button opens
// (binding position 4): the bound edge of a portrait and of a landscape sheet, and the two edge
// options, each a group of radio buttons, with eight pictures of the current choices.
//
// The edges come in two families: the long-edge family (portrait edge 0 or 1 with landscape
// edge 0 or 1) and the short-edge family (2 or 3 with 2 or 3). Choosing a button of the other
// family in either edge group moves both groups into it (a value that already belongs to it
// stays); edge option 2 mirrors the left or right choice of the family. Stored values out of
// range are corrected when the dialog opens, silently; the corrections reach the record only
// with OK, which writes the four values into their bits of the binding words (all other bits
// kept). Each choice marks the panel's profile as changed, also when the dialog is cancelled.
#pragma once

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class FinishingEdgeDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{269, 384, 269, 269, 269, 6356};
  // Radio buttons: portrait edge 0-3, landscape edge 0-3, option 1 = 2 or 3, option 2 = 2 or 3.
  static constexpr int kPortrait[] = {1011, 1013, 1012, 1014};
  static constexpr int kLandscape[] = {1016, 1018, 1015, 1017};
  static constexpr int kOption1[] = {1019, 1020};
  static constexpr int kOption2[] = {1021, 1022};
  // The picture controls, in the order their ids are kept.
  static constexpr int kPictures[] = {1072, 1074, 1073, 1075, 1076, 1077, 1078, 1079};

  FinishingEdgeDlg();
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  struct Edges {
    uint16_t portrait, landscape, option1, option2;
  };
  // The edges after a click on button id (0: as the dialog opens, by the portrait edge).
  static Edges Follow(Edges edges, int id);
  // The eight picture ids of a choice, in the order of kPictures.
  static void Pictures(const Edges& edges, uint32_t (&ids)[8]);
  const Edges& Current() const { return m_edges; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  void Sync();
  static constexpr ControlTextEntry kTexts[] = {{1070, 6357}, {1071, 6358}};
  Edges m_edges{};
  uint32_t m_pictureIds[8] = {};
  bool m_ready = false;
  CPanelDlg* m_panel = nullptr;
};
