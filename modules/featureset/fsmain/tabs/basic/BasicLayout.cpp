// The Basic tab's layout helpers: the page laid out for the model's duplex and the interface
// language once it is filled (labels and the duplex box fitted to their texts, the right
// column's shift, the colour group's place) and the settings-lock button put on it. Positions
// are the page's client coordinates in pixels.
#include <algorithm>

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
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
// Labels fitted to their texts keep this much room after them.
constexpr int kLabelRoom = 8;
// Between the duplex box and its frame's sides or the duplex picture.
constexpr LONG kDuplexBoxMargin = 4;
// Vietnamese bin names need a wider dropped output-bin list.
constexpr uint16_t kVietnameseLanguage = 42;
constexpr int kVietnameseBinListWidth = 185;
// The settings-lock button's distance from the page's bottom.
constexpr int kUnlockRise = 33, kUnlockRiseJapanese = 29;
constexpr uint16_t kJapaneseLanguage = 17;

// The duplex box's width by the interface language: fitted to its text plus extra pixels (0:
// not fitted), or, in right-to-left languages on manual-duplex models, grown to the left; then
// enlarged; the long-edge button enlarged (negative: narrowed) beside it.
struct BasicDuplexBoxFit {
  int extra = 0;
  int growLeft = 0;
  int enlarge = 0;
  int longEdgeGrow = 0;
};

BasicDuplexBoxFit DuplexBoxFitOf(uint16_t language, bool manualDuplex, bool vista) {
  constexpr uint16_t kFrenchCanadian = 0x0C0C;
  const uint16_t primary = language & 0xFF;
  if (!manualDuplex) {
    switch (primary) {
      case 7: return {20};
      case 1:
      case 13:
      case 41: return {};
      default: return {28};
    }
  }
  switch (primary) {
    case 7:
    case 6: return {vista ? 120 : 115};
    case 9: return {102, 0, vista ? 15 : 0, -30};
    case 12: return {language == kFrenchCanadian ? 140 : 70};
    case 16: return {75};
    case 22: return {vista ? 110 : 107};
    case 17: return {85};
    case 10: return {110, 0, 0, vista ? 10 : 0};
    case 30: return {180};
    case 29: return {65};
    case 11: return {165};
    case 20: return {115};
    case 31: return {75};
    case 14: return {20};
    case 5: return {58};
    case 2: return {130};
    case 39:
    case 42: return {183};
    case 19: return {142};
    case 24: return {108};
    case 25: return {200};
    case 21: return {187};
    case 8: return {90};
    case 192:
    case 193: return {50};
    case 41: return {0, 80};
    case 13: return {0, 35};
    case 1: return {0, 76};
    default: return {102};
  }
}

bool IsRightToLeftPrimary(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

constexpr int kColourGroupIds[] = {basictab::kColourGroup, basictab::kDimPrint, basictab::kColourPicture,
                                   basictab::kColour, basictab::kMono};
constexpr int kShiftedIds[] = {basictab::kDuplexGroup, basictab::kDuplex, basictab::kLongEdge, basictab::kShortEdge,
                               basictab::kManualDuplexOption, basictab::kDuplexPicture};
constexpr int kNarrowedIds[] = {basictab::kPortrait, basictab::kLandscape, basictab::kRotate, basictab::kCollate,
                                basictab::kReverseOrder};

}  // namespace

void CControlSetBasic::LayOutForModelAndLanguage() {
  if (!IsRightToLeftPrimary(m_wUiLanguage))
    for (int id : {basictab::kPrintSizeLabel, basictab::kOrientationTitle, basictab::kCopiesLabel})
      AutoSizeDlgItem(Page(), id, kLabelRoom);
  const bool manual = basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual;
  if (manual) {
    ShiftRightColumn(kManualDuplexShift);
    PlaceColorGroupBelow(basictab::kColourGroup);
  }
  FitDuplexBox(manual);
  if ((m_wUiLanguage & 0xFF) == kVietnameseLanguage)
    SendMessageW(Item(basictab::kOutputBin), CB_SETDROPPEDWIDTH, kVietnameseBinListWidth, 0);
  if ((m_wUiLanguage & 0xFF) == kThaiLanguage) ShiftRightColumn(kThaiShift);
  PrepareDuplexLayout();
  if (HWND restore = Item(basictab::kRestore)) MoveWindowBy(Page(), restore, 0, kRestoreDrop);
}

void CControlSetBasic::PlaceMediaTypeList() {
  if (rules::Model(m_pModel, modelrec::ModelBit::MediaTypesOffered) && !IsCombinedMode()) {
    for (int id : {basictab::kMedia, basictab::kMediaLabel}) {
      ShowItem(id, true);
      EnableItem(id, true);
    }
    return;
  }
  for (int id : {basictab::kMedia, basictab::kMediaLabel}) ShowItem(id, false);
  // The output-bin row takes the media row's place.
  RECT media{}, bin{};
  if (!GetDlgItemClientRect(basictab::kMedia, &media, Page()) ||
      !GetDlgItemClientRect(basictab::kOutputBin, &bin, Page()))
    return;
  const int dy = static_cast<int>(media.top - bin.top);
  for (int id : {basictab::kOutputBinLabel, basictab::kOutputBin, basictab::kMailbox})
    if (HWND control = Item(id)) MoveWindowBy(Page(), control, 0, dy);
}

void CControlSetBasic::FitDuplexBox(bool manualDuplex) {
  const BasicDuplexBoxFit fit = DuplexBoxFitOf(m_wUiLanguage, manualDuplex, IsVistaOrLater());
  if (fit.extra) AutoSizeDlgItem(Page(), basictab::kDuplex, fit.extra);
  if (fit.growLeft) {
    BaseDlg::GrowItem(Page(), basictab::kDuplex, fit.growLeft, 0);
    MoveWindowBy(Page(), Item(basictab::kDuplex), -fit.growLeft, 0);
  }
  if (fit.enlarge) BaseDlg::GrowItem(Page(), basictab::kDuplex, fit.enlarge, 0);
  if (fit.longEdgeGrow) BaseDlg::GrowItem(Page(), basictab::kLongEdge, fit.longEdgeGrow, 0);
  KeepDuplexBoxInItsGroup();
}

void CControlSetBasic::KeepDuplexBoxInItsGroup() {
  // The widths suit texts of the length the languages' own have; a longer text keeps the box
  // inside its frame and short of the duplex picture on its row.
  RECT box{}, frame{}, picture{};
  if (!GetDlgItemClientRect(basictab::kDuplex, &box, Page()) ||
      !GetDlgItemClientRect(basictab::kDuplexGroup, &frame, Page()))
    return;
  LONG left = std::max(box.left, frame.left + kDuplexBoxMargin);
  LONG right = std::min(box.right, frame.right - kDuplexBoxMargin);
  if (GetDlgItemClientRect(basictab::kDuplexPicture, &picture, Page()) && picture.top < box.bottom &&
      picture.bottom > box.top && picture.left > left)
    right = std::min(right, picture.left - kDuplexBoxMargin);
  if (left == box.left && right == box.right) return;
  MoveWindow(Item(basictab::kDuplex), left, box.top, right - left, box.bottom - box.top, TRUE);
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

void CControlSetBasic::MakeUnlockButton() {
  const int rise = (m_wUiLanguage & 0xFF) == kJapaneseLanguage ? kUnlockRiseJapanese : kUnlockRise;
  if (HWND button = CTabPage::MakeUnlockButton(basictab::kRestore, rise))
    AdjustLayoutForLanguage(m_wUiLanguage, Page(), button, basictab::kHelpPage);
}
