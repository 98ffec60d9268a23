// The toner-save dialog (DimPrintDlg.h).
#include "optiondialogs/tonersave/DimPrintDlg.h"

#include <iterator>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

constexpr ControlTextEntry kDimPrintTexts[] = {{DimPrintDlg::kCaption, 21},
                                               {DimPrintDlg::kOn, 561},
                                               {DimPrintDlg::kOff, 562},
                                               {DimPrintDlg::kSecond, 1502},
                                               {DimPrintDlg::kThird, 1503}};
// EnableLevels switches this whole group together. OK, Cancel, the lower rule and the frame are
// left out, so a dialog with nothing to choose can still be closed.
constexpr int kDimPrintLevelControls[] = {DimPrintDlg::kCaption, DimPrintDlg::kRule,    DimPrintDlg::kOn,
                                          DimPrintDlg::kOff,     DimPrintDlg::kPreview, DimPrintDlg::kSecond,
                                          DimPrintDlg::kThird};
// The colour class that never saves toner unless the model grades it.
constexpr uint32_t kDimPrintClassWithout = 4;
// Colour modes that print black only: 2, and 3 with the mono colour option.
constexpr uint16_t kDimPrintBlackMode = 2, kDimPrintBlackOptionMode = 3;
constexpr int kDimPrintCaptionMargin = 8;

}  // namespace

// The level is kept as given, without a range check. A value above 3 checks no button and goes
// back to the record unless the user picks a level.
DimPrintDlg::DimPrintDlg(uint8_t startLevel)
    : COptionDlg(kNumbers, kDimPrintTexts, static_cast<int>(std::size(kDimPrintTexts))), m_level(startLevel) {}

DimPrintDlg::~DimPrintDlg() = default;

INT_PTR DimPrintDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                             CPanelDlg* panel) {
  // Set before the modal loop starts, because OnCommand reads it on the first pick.
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

// Without a record the mode counts as 0 and the answer is false. Mode 2 is enough by itself, while
// mode 3 needs the mono colour option too.
bool DimPrintDlg::BlackOnly() const {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  const uint16_t mode = s ? static_cast<uint16_t>(s->ColorMode & SettingsBit::ColourModeMask) : 0;
  return mode == kDimPrintBlackMode ||
         (mode == kDimPrintBlackOptionMode && rules::On(s, SettingsBit::ColourOptionMono));
}

// m_disabled remembers the state for PreviewPicture, so the levels should be switched here and not
// control by control.
void DimPrintDlg::EnableLevels(bool on) {
  for (int id : kDimPrintLevelControls) EnableWindow(GetDlgItem(Window(), id), on);
  m_disabled = !on;
}

bool DimPrintDlg::OnInitDialog() {
  if (!PrivateRecord()) {
    debugmsg::Failure("DimPrintDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  namespace MB = modelrec::ModelBit;
  const ModelRecord* model = m_pModelRecord;
  if (!IsRightToLeft()) AutoSizeDlgItem(w, kCaption, kDimPrintCaptionMargin);
  // The order decides: a model that is graded or saves in colour wins over its colour class, and
  // the colour mode counts only when neither settles it. A mono model skips this block, and its
  // m_disabled stays false.
  if (rules::Model(model, MB::ColourDevice)) {
    if (rules::Model(model, MB::DimPrintOnIsTwo) || rules::Model(model, MB::TonerSaveOnColour))
      EnableLevels(true);
    else if (modelrec::ColourClass(model) == kDimPrintClassWithout)
      EnableLevels(false);
    else
      EnableLevels(BlackOnly());
  }
  if (!rules::Model(model, MB::DimPrintLineOff) && rules::Model(model, MB::DimPrintOnIsTwo)) {
    RECT on{}, off{};
    GetDlgItemClientRect(kOn, &on, w);
    GetDlgItemClientRect(kOff, &off, w);
    // The distance is signed. With On at 20 and Off at 40, d is -20: Off moves up to 20, the
    // grades and the buttons move down by 20, and the window and frame grow by 20.
    const int d = on.top - off.top;
    HideItem(w, kOn);
    DisableItem(w, kOn);
    MoveItem(w, kOff, 0, d);
    for (int id : {kThird, kLowerRule, IDOK, IDCANCEL}) MoveItem(w, id, 0, -d);
    ShowItem(w, kSecond);
    ShowItem(w, kThird);
    m_graded = true;
    GrowWindow(w, 0, -d);
    GrowItem(w, kFrame, 0, -d);
    // Comes after the colour decision so that it can take back levels enabled there. The graded
    // layout stays, only greyed.
    if (!rules::OneOf(rules::PdlCode(m_pSetupData), {PdlLanguage::Zpdl, PdlLanguage::Pdf, PdlLanguage::None}))
      EnableLevels(false);
  }
  SetRadioButtons();
  m_ready = true;
  // EnableLevels covers the grade buttons as well, so on a two-level model they are switched off
  // again after it has run.
  if (!m_graded) {
    DisableItem(w, kThird);
    DisableItem(w, kSecond);
  }
  return true;
}

void DimPrintDlg::SetRadioButtons() {
  HWND w = Window();
  // A model of the class without toner save shows off and keeps the level it was given.
  if (modelrec::ColourClass(m_pModelRecord) == kDimPrintClassWithout &&
      !rules::Model(m_pModelRecord, modelrec::ModelBit::DimPrintOnIsTwo)) {
    CheckDlgButton(w, kOn, BST_UNCHECKED);
    CheckDlgButton(w, kOff, BST_CHECKED);
    return;
  }
  // The position in this array is the level, in the same order as in OnCommand. Both must change
  // together.
  const int buttons[] = {kOff, kOn, kSecond, kThird};
  for (int level = 0; level < 4; ++level)
    CheckDlgButton(w, buttons[level], level == m_level ? BST_CHECKED : BST_UNCHECKED);
}

// Commands that arrive before OnInitDialog has finished are dropped, so the set-up can neither
// change the level nor touch the profile name.
void DimPrintDlg::OnCommand(int controlId, int) {
  if (!m_ready) return;
  const int buttons[] = {kOff, kOn, kSecond, kThird};
  for (uint8_t level = 0; level < 4; ++level) {
    if (buttons[level] != controlId) continue;
    m_level = level;
    RECT preview{};
    if (GetDlgItemClientRect(kPreview, &preview, Window())) InvalidateRect(Window(), &preview, TRUE);
    // Repaints at once, so OnPaint draws the picture for the level just stored.
    UpdateWindow(Window());
    if (m_panel) m_panel->UpdateProfileName(false);
  }
}

uint32_t DimPrintDlg::PreviewPicture() const {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  const bool colour = rules::Model(m_pModelRecord, modelrec::ModelBit::ColourDevice) &&
                      (!s || (s->ColorMode & SettingsBit::ColourModeMask) != kDimPrintBlackMode);
  // A level above 3 has no button and gets the off picture.
  const bool saving = m_level >= 1 && m_level <= 3;
  if (colour) return m_disabled ? kColourDisabled : saving ? kColourSaving : kColourOffPicture;
  return m_disabled ? kDisabled : saving ? kSaving : kOffPicture;
}

void DimPrintDlg::OnPaint(HDC, const PAINTSTRUCT& paint) {
  // Answers false only when the work block cannot be had: the preview then stays empty.
  (void)DrawPngInControl(Window(), &paint, PreviewPicture(), kPreview);
}

void DimPrintDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  const uint32_t mask = SettingsBit::DimPrintMask << SettingsBit::DimPrintShift;
  // Replaces the level's bits and keeps the others: level 3 gives 0x00300000 within bits 20 to 23.
  // DimPrintChoice receives the whole byte, unmasked.
  s->SettingFlags =
      (s->SettingFlags & ~mask) | ((uint32_t{m_level} & SettingsBit::DimPrintMask) << SettingsBit::DimPrintShift);
  s->DimPrintChoice = m_level;
}
