// The finishing-edge dialog: the two edge families, the pictures of a choice and the binding
// words written after OK.
#include "tabs/finishing/FinishingEdgeDlg.h"

#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "win/dialog.h"

namespace SB = SettingsBit;

namespace {

constexpr uint16_t kLeft = 2, kRight = 3;  // the option values
// Edges 2 and 3 form the short-edge family; other values count as long.
bool Short(uint16_t edge) { return edge == 2 || edge == 3; }
// A value of the wrong family becomes the first one of the right family: Keep(1, true) gives 2,
// Keep(3, false) gives 0, and Keep(3, true) stays 3.
uint16_t Keep(uint16_t value, bool inShort) { return Short(value) == inShort ? value : (inShort ? 2 : 0); }
// Stored values such as 0 or 1 are no option, so they become left (2).
uint16_t Option(uint16_t value) { return value == kLeft || value == kRight ? value : kLeft; }
int IndexOf(const int (&ids)[4], int id) {
  for (int i = 0; i < 4; ++i)
    if (ids[i] == id) return i;
  return -1;
}

}  // namespace

FinishingEdgeDlg::FinishingEdgeDlg() : COptionDlg(kNumbers, kTexts, 2) {}

// The panel is kept before the base class runs the dialog, because clicks handled during that call
// already use it. It may be null; then only the profile mark is skipped.
INT_PTR FinishingEdgeDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                  CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

// Works on a copy and touches no control, so the caller must store the result. A button's place in
// its id array is the edge value itself. With id 0 the stored portrait edge acts as the clicked
// button: {0, 2, 0, 0} becomes {0, 0, 2, 2}.
FinishingEdgeDlg::Edges FinishingEdgeDlg::Follow(Edges e, int id) {
  if (id == 0) id = kPortrait[e.portrait & SB::BindingAutoEdgeMask];
  const int p = IndexOf(kPortrait, id), l = IndexOf(kLandscape, id);
  if (p >= 0) e.portrait = static_cast<uint16_t>(p);
  if (l >= 0) e.landscape = static_cast<uint16_t>(l);
  if (id == kOption1[0] || id == kOption1[1]) e.option1 = id == kOption1[0] ? kLeft : kRight;
  if (id == kOption2[0] || id == kOption2[1]) e.option2 = id == kOption2[0] ? kLeft : kRight;
  if (p >= 0 || l >= 0) {
    // The clicked group sets the family and the other group is pulled into it. From {0, 1, 2, 2},
    // a click on 1017 gives landscape 3, so portrait becomes 2 and option 2 becomes right: {2, 3,
    // 2, 3}.
    const bool inShort = Short(p >= 0 ? e.portrait : e.landscape);
    e.portrait = Keep(e.portrait, inShort);
    e.landscape = Keep(e.landscape, inShort);
    e.option1 = Option(e.option1);
    e.option2 = inShort ? (e.landscape == 2 ? kLeft : kRight) : (e.portrait == 0 ? kLeft : kRight);
  } else {
    e.option1 = Option(e.option1);
    e.option2 = Option(e.option2);
    // After an option click the mirror runs the other way: option 2 sets the landscape edge in the
    // short family and the portrait edge in the long one. From {0, 1, 2, 2}, a click on 1022 gives
    // {1, 1, 2, 3}.
    if (Short(e.portrait))
      e.landscape = e.option2 == kLeft ? 2 : 3;
    else
      e.portrait = e.option2 == kLeft ? 0 : 1;
  }
  return e;
}

// Expects edges already corrected by Follow, with both in one family. For {2, 3, 2, 3} the ids are
// 381, 372, 373, 368, 383, 372, 376 and 368.
void FinishingEdgeDlg::Pictures(const Edges& e, uint32_t (&ids)[8]) {
  const uint16_t P = e.portrait, L = e.landscape;
  const bool pShort = Short(P);
  static constexpr uint32_t kPortraitPictures[] = {325, 329, 381, 365};
  static constexpr uint32_t kLandscapePictures[] = {333, 326, 358, 372};
  ids[0] = kPortraitPictures[P & SB::BindingAutoEdgeMask];                   // 1072
  ids[1] = kLandscapePictures[L & SB::BindingAutoEdgeMask];                  // 1074
  ids[2] = e.option1 == kRight ? (pShort ? 359 : 342) : (pShort ? 373 : 377);  // 1073
  ids[3] = e.option2 == kRight ? (pShort ? 368 : 369) : (pShort ? 355 : 357);  // 1075
  ids[4] = P == 0 ? 325 : P == 1 ? 329 : P == 2 ? (L == 3 ? 383 : 382) : (L == 3 ? 367 : 366);  // 1076
  ids[5] = L == 0 ? (P == 1 ? 341 : 334) : L == 1 ? (P == 1 ? 328 : 327) : L == 2 ? 358 : 372;  // 1077
  if (e.option1 == kRight)
    ids[6] = pShort ? (L == 3 ? 361 : 360) : (P == 1 ? 364 : 363);  // 1078
  else
    ids[6] = pShort ? (L == 3 ? 376 : 375) : (P == 1 ? 380 : 379);
  ids[7] = ids[3];  // 1079
}

bool FinishingEdgeDlg::OnInitDialog() {
  if (!IsRightToLeft()) {
    AutoSizeDlgItem(Window(), 1070, 8);
    AutoSizeDlgItem(Window(), 1071, 8);
  }
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s) return false;
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge)), word2 = ReadField(s, SETTINGS_FIELD(BindingWord2));
  // The portrait edge comes from the class 1 bits and the landscape edge from the class 2 bits of
  // the first word, the options from the second. WriteBack must use the same places.
  Edges stored{static_cast<uint16_t>((word >> SB::BindingClass1EdgeShift) & SB::BindingAutoEdgeMask),
               static_cast<uint16_t>((word >> SB::BindingClass2EdgeShift) & SB::BindingAutoEdgeMask),
               static_cast<uint16_t>(word2 & SB::LargePaperPortraitEdgeMask),
               static_cast<uint16_t>((word2 >> SB::LargePaperLandscapeEdgeShift) & SB::BindingAutoEdgeMask)};
  m_edges = Follow(stored, 0);
  Sync();
  // Commands that arrive before this point are ignored, so the setup cannot count as a user's
  // choice.
  m_ready = true;
  return true;
}

// Sets both buttons and picture ids from m_edges, so it has to run after each change of the edges.
// Options are stored as 2 or 3, hence kLeft + i for the button at index i.
void FinishingEdgeDlg::Sync() {
  for (int i = 0; i < 4; ++i) {
    CheckDlgButton(Window(), kPortrait[i], i == m_edges.portrait ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Window(), kLandscape[i], i == m_edges.landscape ? BST_CHECKED : BST_UNCHECKED);
  }
  for (int i = 0; i < 2; ++i) {
    CheckDlgButton(Window(), kOption1[i], m_edges.option1 == kLeft + i ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Window(), kOption2[i], m_edges.option2 == kLeft + i ? BST_CHECKED : BST_UNCHECKED);
  }
  Pictures(m_edges, m_pictureIds);
}

void FinishingEdgeDlg::OnCommand(int controlId, int) {
  if (!m_ready) return;
  bool radio = IndexOf(kPortrait, controlId) >= 0 || IndexOf(kLandscape, controlId) >= 0;
  for (int id : {kOption1[0], kOption1[1], kOption2[0], kOption2[1]}) radio = radio || id == controlId;
  if (!radio) return;
  m_edges = Follow(m_edges, controlId);
  Sync();
  if (m_panel) m_panel->UpdateProfileName(false);
  // Sync has already chosen the new picture ids, so the repaint forced here shows the current
  // choice at once.
  InvalidateRect(Window(), nullptr, TRUE);
  UpdateWindow(Window());
}

void FinishingEdgeDlg::OnPaint(HDC, const PAINTSTRUCT& paint) {
  for (int i = 0; i < 8; ++i) (void)DrawBitmapInControl(Window(), &paint, m_pictureIds[i], kPictures[i]);
}

// Each field is cleared before its new value is put in; merely adding the bits would mix old and
// new, for instance 1 and 2 into 3.
void FinishingEdgeDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  const uint16_t two = SB::BindingAutoEdgeMask;
  uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  word = static_cast<uint16_t>((word & ~(two << SB::BindingClass1EdgeShift) & ~(two << SB::BindingClass2EdgeShift)) |
                               ((m_edges.portrait & two) << SB::BindingClass1EdgeShift) |
                               ((m_edges.landscape & two) << SB::BindingClass2EdgeShift));
  WriteField(s, SETTINGS_FIELD(BindingEdge), word);
  uint16_t word2 = ReadField(s, SETTINGS_FIELD(BindingWord2));
  word2 = static_cast<uint16_t>((word2 & ~two & ~(two << SB::LargePaperLandscapeEdgeShift)) | (m_edges.option1 & two) |
                                ((m_edges.option2 & two) << SB::LargePaperLandscapeEdgeShift));
  WriteField(s, SETTINGS_FIELD(BindingWord2), word2);
}
