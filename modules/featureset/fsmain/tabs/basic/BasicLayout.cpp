// The Basic tab's layout helpers: the page laid out for the model's duplex and the interface
// language once it is filled, the right column's shift and the colour group's place. Positions
// are the page's client coordinates in pixels.
#include "controlsets/BaseDlg.h"
#include "tabs/basic/BasicTab.h"

namespace {

// A manual duplex's texts are wider: the right column gives them room on its left. Thai texts
// take a further shift.
constexpr int kManualDuplexShift = -35, kThaiShift = -45;
constexpr uint16_t kThaiLanguage = 30;
// Between the colour group and the control it is placed below.
constexpr int kColourGroupSpacing = 13;
// The restore button sits a little lower than the template has it.
constexpr int kRestoreDrop = 2;

constexpr int kColourGroupIds[] = {basictab::kColourGroup, basictab::kDimPrint, basictab::kColourPicture,
                                   basictab::kColour, basictab::kMono};
constexpr int kShiftedIds[] = {basictab::kDuplexGroup, basictab::kDuplex, basictab::kLongEdge, basictab::kShortEdge,
                               basictab::kManualDuplexOption, basictab::kDuplexPicture};
constexpr int kNarrowedIds[] = {basictab::kPortrait, basictab::kLandscape, basictab::kRotate, basictab::kCollate,
                                basictab::kReverseOrder};

}  // namespace

void CControlSetBasic::LayOutForModelAndLanguage() {
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual) {
    ShiftRightColumn(kManualDuplexShift);
    PlaceColorGroupBelow(basictab::kColourGroup);
  }
  if ((m_wUiLanguage & 0xFF) == kThaiLanguage) ShiftRightColumn(kThaiShift);
  PrepareDuplexLayout();
  if (HWND restore = Item(basictab::kRestore)) MoveWindowBy(Page(), restore, 0, kRestoreDrop);
}

void CControlSetBasic::PrepareDuplexLayout() {
  if (basicrules::DuplexKindOf(m_pModel) != basicrules::DuplexKind::kManual) return;
  // The separator box goes below the binding buttons, and the group grows to hold it.
  RECT longEdge{}, shortEdge{}, option{};
  if (!GetDlgItemClientRect(basictab::kLongEdge, &longEdge, Page()) ||
      !GetDlgItemClientRect(basictab::kShortEdge, &shortEdge, Page()))
    return;
  const int step = static_cast<int>(shortEdge.top - longEdge.top);
  if (GetDlgItemClientRect(basictab::kManualDuplexOption, &option, Page()))
    MoveWindowBy(Page(), Item(basictab::kManualDuplexOption), 0, static_cast<int>(shortEdge.top + step - option.top));
  BaseDlg::GrowItem(Page(), basictab::kDuplexGroup, 0, step);
}

void CControlSetBasic::ShiftRightColumn(int dx) {
  if (dx == 0) return;
  for (int id : kShiftedIds)
    if (HWND control = Item(id)) MoveWindowBy(Page(), control, dx, 0);
  MoveColourGroup(dx, 0);
  for (int id : kNarrowedIds) BaseDlg::GrowItem(Page(), id, dx, 0);
}

void CControlSetBasic::PlaceColorGroupBelow(int controlId) {
  if (basicrules::DuplexKindOf(m_pModel) != basicrules::DuplexKind::kManual) return;
  RECT control{}, group{};
  if (!GetDlgItemClientRect(controlId, &control, Page()) ||
      !GetDlgItemClientRect(basictab::kColourGroup, &group, Page()))
    return;
  MoveColourGroup(0, static_cast<int>(control.bottom - group.top) + kColourGroupSpacing);
}

void CControlSetBasic::PlaceColorGroupAt(int controlId) {
  RECT control{}, group{};
  if (!GetDlgItemClientRect(controlId, &control, Page()) ||
      !GetDlgItemClientRect(basictab::kColourGroup, &group, Page()))
    return;
  MoveColourGroup(0, static_cast<int>(control.top - group.top));
}

void CControlSetBasic::MoveColourGroup(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (int id : kColourGroupIds)
    if (HWND control = Item(id)) MoveWindowBy(Page(), control, dx, dy);
  // The colour picture is painted where its control now is.
  InvalidateRect(Page(), nullptr, TRUE);
}

void CControlSetBasic::AlignDimPrintCheck() {
  RECT colour{}, dimPrint{};
  if (GetDlgItemClientRect(basictab::kColour, &colour, Page()) &&
      GetDlgItemClientRect(basictab::kDimPrint, &dimPrint, Page()))
    MoveWindowBy(Page(), Item(basictab::kDimPrint), 0, static_cast<int>(colour.top - dimPrint.top));
  WCHAR text[128] = {};
  LoadText(basictab::kDimPrintGroupText, text, 128);
  SetDlgItemTextW(Page(), basictab::kColourGroup, text);
}
