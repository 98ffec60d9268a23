// The custom print quality dialog (QualityCustomDlg.h).
#include "optiondialogs/customquality/QualityCustomDlg.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

using Q = QUALITYCUSTOMDLG;
namespace MB = modelrec::ModelBit;

constexpr ControlTextEntry kQualityTexts[] = {{Q::kResolutionLabel, 39},
                                              {1694, 31},
                                              {1696, 34},
                                              {1695, 32},
                                              {1704, 33},
                                              {Q::kSmoothingLabel, 22},
                                              {Q::kSmoothingOn, 561},
                                              {Q::kSmoothingOff, 562},
                                              {Q::kTonerLabel, 21},
                                              {Q::kTonerOn, 561},
                                              {Q::kTonerOff, 562},
                                              {Q::kTonerSecond, 1500},
                                              {Q::kTonerThird, 1501}};
constexpr uint32_t kQualityResolutions[4] = {1200, 600, 600, 300};
constexpr bool kQualityTwoBits[4] = {false, true, false, false};
constexpr uint16_t kQualityModeTwo = 2;
constexpr uint32_t kQualityClassWithout = 4;
constexpr uint8_t kQualityLanguage11 = PdlLanguage::None;
constexpr int kQualityLabelMargin = 8;
constexpr int kQualityBelowResolution[] = {
    Q::kSmoothingLabel, Q::kSmoothingRule, Q::kSmoothingFrame, Q::kSmoothingPicture, Q::kSmoothingOn,
    Q::kSmoothingOff,   Q::kTonerLabel,    Q::kTonerRule,      Q::kTonerFrame,       Q::kTonerPicture,
    Q::kTonerOn,        Q::kTonerOff,      Q::kTonerSecond,    Q::kTonerThird,       IDOK,
    IDCANCEL,           Q::kSeparator};
constexpr int kQualityTonerGroup[] = {Q::kTonerLabel, Q::kTonerPicture, Q::kTonerRule, Q::kTonerOn,
                                      Q::kTonerOff,   Q::kTonerSecond,  Q::kTonerThird};
constexpr int kQualitySmoothingGroup[] = {Q::kSmoothingLabel, Q::kSmoothingRule, Q::kSmoothingOn, Q::kSmoothingOff,
                                          Q::kSmoothingPicture};

RECT QualityRect(HWND w, int id) {
  RECT r{};
  BaseDlg::GetDlgItemClientRect(id, &r, w);
  return r;
}

}  // namespace

QUALITYCUSTOMDLG::QUALITYCUSTOMDLG(const Row& row, std::vector<uint16_t> modes, uint16_t enabled)
    : COptionDlg(kNumbers, kQualityTexts, static_cast<int>(std::size(kQualityTexts))), m_row(row), m_enabled(enabled) {
  for (uint16_t mode : modes)
    if (mode <= 3) m_available = static_cast<uint16_t>(m_available | (1u << mode));
  m_mode = ModeOf(row.resolution, row.twoBits);
}

QUALITYCUSTOMDLG::~QUALITYCUSTOMDLG() = default;

INT_PTR QUALITYCUSTOMDLG::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                  CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

uint16_t QUALITYCUSTOMDLG::ModeOf(uint32_t resolution, bool twoBits) {
  for (uint16_t mode = 0; mode < 4; ++mode)
    if (kQualityResolutions[mode] == resolution && kQualityTwoBits[mode] == twoBits) return mode;
  return kQualityModeTwo;
}

uint32_t QUALITYCUSTOMDLG::ResolutionPicture(uint16_t enabled, uint16_t mode, uint32_t previous) {
  if (enabled == 0 || mode > 3) return previous;
  if (std::popcount(enabled) == 1) return 1138;
  if (!(enabled & (1u << mode))) return previous;
  // With mode 2 in the mask 600 dpi is the middle picture, else the two-bit 600 dpi is.
  switch (mode) {
    case 0:
      return 2532;
    case 1:
      return enabled == 3 ? 1139 : enabled == 7 ? 1138 : 169;
    case 2:
      return (enabled & 8) ? 1138 : 1139;
    default:
      return 1139;
  }
}

bool QUALITYCUSTOMDLG::SmoothingHidden() const {
  return rules::Model(m_pModelRecord, MB::NoSmoothingChoice) || rules::PdlCode(m_pSetupData) == kQualityLanguage11;
}

void QUALITYCUSTOMDLG::ReportChange() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

bool QUALITYCUSTOMDLG::OnInitDialog() {
  if (!PrivateRecord()) {
    debugmsg::Failure("QUALITYCUSTOMDLG::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  if (!IsRightToLeft())
    for (int id : {kResolutionLabel, kSmoothingLabel, kTonerLabel}) AutoSizeDlgItem(w, id, kQualityLabelMargin);
  // The toner-save level is chosen in the toner-save dialog: its group here stays hidden.
  for (int id : kQualityTonerGroup) {
    HideItem(w, id);
    DisableItem(w, id);
  }
  auto closeUp = [&](int from) {
    const int d = QualityRect(w, from).top - QualityRect(w, kSeparator).top;
    for (int id : {kSeparator, IDOK, IDCANCEL}) MoveItem(w, id, 0, d);
    GrowWindow(w, 0, d);
  };
  closeUp(kTonerRule);
  const bool colourModel = rules::Model(m_pModelRecord, MB::ColourDevice);
  if (colourModel && !rules::Model(m_pModelRecord, MB::DimPrintOnIsTwo)) {
    const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
    const uint16_t colourMode = static_cast<uint16_t>(s->ColorMode & SettingsBit::ColourModeMask);
    const bool blackOnly = colourMode == 2 || (colourMode == 3 && rules::On(s, SettingsBit::ColourOptionMono));
    const bool on = modelrec::ColourClass(m_pModelRecord) != kQualityClassWithout && blackOnly;
    for (int id : kQualitySmoothingGroup) EnableWindow(GetDlgItem(w, id), on);
  } else if (colourModel) {
    for (int id : kQualitySmoothingGroup) DisableItem(w, id);
  }
  if (SmoothingHidden()) {
    for (int id : kQualitySmoothingGroup) HideItem(w, id);
    DisableItem(w, kSmoothingOn);
    DisableItem(w, kSmoothingOff);
    closeUp(kSmoothingRule);
  }
  ArrangeResolutionButtons();
  EnableResolutionButtons();
  CheckResolutionButton();
  m_resolutionPicture = ResolutionPicture(m_enabled, m_mode, 0);
  m_resolutionRect = QualityRect(w, kResolutionPicture);
  m_smoothingRect = QualityRect(w, kSmoothingPicture);
  // A model of the class without smoothing shows off but keeps the row's value.
  const bool shownOn = modelrec::ColourClass(m_pModelRecord) != kQualityClassWithout && m_row.smoothing == 1;
  CheckDlgButton(w, kSmoothingOn, shownOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kSmoothingOff, shownOn ? BST_UNCHECKED : BST_CHECKED);
  m_smoothingPicture = shownOn ? kSmoothingOnPicture : kSmoothingOffPicture;
  m_ready = true;
  return true;
}

void QUALITYCUSTOMDLG::ArrangeResolutionButtons() {
  HWND w = Window();
  const int count = std::popcount(m_available);
  if (count == 0 || count == 4) return;
  auto moveBelow = [&](int d) {
    for (int id : kQualityBelowResolution) MoveItem(w, id, 0, d);
    GrowWindow(w, 0, d);
  };
  if (count == 1) {
    for (int id : kModeButtons) {
      HideItem(w, id);
      DisableItem(w, id);
    }
    for (int id : {kResolutionLabel, kResolutionPicture, kResolutionRule}) HideItem(w, id);
    moveBelow(QualityRect(w, kResolutionLabel).top - QualityRect(w, kSmoothingLabel).top);
    return;
  }
  const RECT first = QualityRect(w, kRowOrder[0]);
  const RECT second = QualityRect(w, kRowOrder[1]);
  int tops[4];
  for (int i = 0; i < 4; ++i) tops[i] = QualityRect(w, kRowOrder[i]).top;
  int row = 0, step = 0;
  for (int id : kRowOrder) {
    const int mode =
        static_cast<int>(std::find(std::begin(kModeButtons), std::end(kModeButtons), id) - std::begin(kModeButtons));
    if (!(m_available & (1u << mode))) {
      HideItem(w, id);
      DisableItem(w, id);
      continue;
    }
    ShowItem(w, id);
    const RECT r = QualityRect(w, id);
    if (row == 0) step = (r.bottom - r.top) + (second.top - first.bottom);
    MoveItem(w, id, 0, tops[row] - r.top);
    ++row;
  }
  const int rows = 4 - count;  // rows left empty: two with two modes, one with three
  MoveItem(w, kResolutionPicture, 0, count == 2 ? -step : -(step / 2));
  GrowItem(w, kResolutionFrame, 0, -rows * step);
  moveBelow(-rows * step);
}

void QUALITYCUSTOMDLG::EnableResolutionButtons() {
  if (std::popcount(m_enabled) < 2) return;
  for (int mode = 0; mode < 4; ++mode) EnableWindow(GetDlgItem(Window(), kModeButtons[mode]), (m_enabled >> mode) & 1);
}

void QUALITYCUSTOMDLG::CheckResolutionButton() {
  if (std::popcount(m_enabled) < 2) return;
  // The row's mode when the mask has it, else 600 dpi, else the mask's first mode.
  uint16_t shown = m_mode;
  if (!(m_enabled & (1u << shown)))
    shown =
        (m_enabled & (1u << kQualityModeTwo)) ? kQualityModeTwo : static_cast<uint16_t>(std::countr_zero(m_enabled));
  m_mode = shown;
  for (int mode = 0; mode < 4; ++mode)
    if ((m_enabled >> mode) & 1)
      CheckDlgButton(Window(), kModeButtons[mode], mode == shown ? BST_CHECKED : BST_UNCHECKED);
}

void QUALITYCUSTOMDLG::OnCommand(int controlId, int) {
  if (!m_ready) return;
  HWND w = Window();
  for (uint16_t mode = 0; mode < 4; ++mode) {
    if (kModeButtons[mode] != controlId) continue;
    m_mode = mode;
    m_resolutionPicture = ResolutionPicture(m_enabled, m_mode, m_resolutionPicture);
    InvalidateRect(w, &m_resolutionRect, TRUE);
    UpdateWindow(w);
    ReportChange();
    return;
  }
  if (controlId == kSmoothingOn || controlId == kSmoothingOff) {
    m_row.smoothing = controlId == kSmoothingOn ? 1 : 0;
    m_smoothingPicture = m_row.smoothing ? kSmoothingOnPicture : kSmoothingOffPicture;
    InvalidateRect(w, &m_smoothingRect, TRUE);
    UpdateWindow(w);
    ReportChange();
  }
}

void QUALITYCUSTOMDLG::OnPaint(HDC dc, const PAINTSTRUCT& paint) {
  // A picture that cannot be drawn leaves its control empty.
  if (m_resolutionPicture && std::popcount(m_available) != 1 && RectVisible(dc, &m_resolutionRect))
    (void)DrawBitmapInControl(Window(), &paint, m_resolutionPicture, kResolutionPicture);
  if (!SmoothingHidden() && RectVisible(dc, &m_smoothingRect))
    (void)DrawBitmapInControl(Window(), &paint, m_smoothingPicture, kSmoothingPicture);
}

void QUALITYCUSTOMDLG::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  const uint32_t resolution = kQualityResolutions[m_mode];
  const bool twoBits = kQualityTwoBits[m_mode];
  s->DefaultPrintQuality = static_cast<int32_t>(m_row.index);
  s->ResolutionX = resolution;
  s->ResolutionY = resolution;
  rules::Put(s, SettingsBit::ResolutionFine, twoBits);
  rules::Put(s, SettingsBit::QualityFlag, m_row.smoothing == 1);
  s->CustomResolutionFlag = twoBits ? 1 : 0;
  s->ResolutionEnhancement = m_row.smoothing;
}
