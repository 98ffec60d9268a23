// The colour correction dialog and the ICM intent dialog (CorrectionDlg.h).
#include "optiondialogs/colourcorrection/CorrectionDlg.h"

#include <iterator>

#include "colour/ColorCorrectSettingDlg.h"
#include "colour/ColorReproduceDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/devmode.h"
#include "win/dialog.h"

namespace {

using C = CorrectionDlg;
namespace SB = SettingsBit;

constexpr ControlTextEntry kCorrectionTexts[] = {
    {C::kFrame, 6441},   {C::kReproduction, 6442},  {C::kReproductionButton, 6443},
    {C::kIcm, 6444},     {C::kIcmButton, 6445},     {C::kColorimetric, 145},
    {C::kContrast, 146}, {C::kSaturate, 147},       {C::kNone, 6446},
    {C::kMonitor, 6447}, {C::kCustomProfile, 6021}, {C::kInk, 6448}};
constexpr ControlTextEntry kIcmTexts[] = {
    {ICMSetting::kLabel, 144}, {C::kColorimetric, 145}, {C::kContrast, 146}, {C::kSaturate, 147}};
// The second number of each pair is the value the dialog compares and stores, so 6 here has to
// stay equal to kCustomMonitor. Class 1 gets the whole list and class 2 only the first entry.
constexpr COptionDlg::ListEntry kCorrectionProfiles[] = {{295, 1}, {296, 2}, {297, 3}, {298, 4}, {299, 5}, {398, 6}};
constexpr COptionDlg::ListEntry kCorrectionInks[] = {{311, 1}, {312, 2}, {313, 3}, {314, 4}};
constexpr uint32_t kModeReproduction = SB::CorrectionDriver.mask, kModeNone = SB::CorrectionOff.mask;
constexpr uint32_t kModeInk = SB::CorrectionInkSimulation.mask, kModeIcm = SB::CorrectionSystem.mask;
// Monitor simulation has no bit in this mask. It is kept in m_monitor, so a mode word of 0 with
// m_monitor true is a valid state.
constexpr uint32_t kModeBits = kModeReproduction | kModeNone | kModeInk | kModeIcm;
constexpr int kCorrectionIntents[] = {C::kColorimetric, C::kContrast, C::kSaturate};
constexpr uint16_t kCustomMonitor = 6;
constexpr uint8_t kCorrectionZpdl = PdlLanguage::Zpdl;
constexpr uint32_t kCorrectionJapanese = 0x11, kCorrectionRussian = 0x19, kCorrectionThai = 0x1E,
                   kCorrectionVietnamese = 0x2A;
constexpr int kCorrectionApiModeWithoutColorimetric = 3;

// The numbers are the DMICM values: 1 is saturate, 2 is contrast, and whatever remains falls to
// colorimetric, so one radio is always named.
int IntentRadio(int intent) { return intent == 2 ? C::kContrast : intent == 1 ? C::kSaturate : C::kColorimetric; }

// The intent of the DEVMODE the dialogs open with: other values than 1-3 are colorimetric.
int OpeningIntent(const DEVMODEW* devmode) {
  const int intent = devmode ? static_cast<int>(devmode->dmICMIntent) : DMICM_COLORIMETRIC;
  return intent >= DMICM_SATURATE && intent <= DMICM_COLORIMETRIC ? intent : DMICM_COLORIMETRIC;
}

// Sets all three radios explicitly, so a mark left by the dialog template cannot remain beside the
// new one.
void CheckIntent(HWND w, int intent) {
  for (int id : kCorrectionIntents) CheckDlgButton(w, id, id == IntentRadio(intent) ? BST_CHECKED : BST_UNCHECKED);
}

int CorrectionTop(HWND w, int id) {
  RECT r{};
  BaseDlg::GetDlgItemClientRect(id, &r, w);
  return r.top;
}

}  // namespace

CorrectionDlg::CorrectionDlg()
    : COptionDlg(kNumbers, kCorrectionTexts, static_cast<int>(std::size(kCorrectionTexts))) {}

CorrectionDlg::~CorrectionDlg() = default;

INT_PTR CorrectionDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CPanelDlg* panel) {
  // Stored before the base call because that call runs the whole dialog: ReportChange already
  // needs the panel while the user is clicking. A null panel is allowed and only drops the
  // reports.
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

void CorrectionDlg::ReportChange() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

// Keeps the reproduction code in step with the mode. Only the codes listed in from are replaced:
// moving {0, kReproductionIcm} to kReproductionOther leaves any other code as it was. Outside
// Class456() the code is not touched at all.
void CorrectionDlg::MoveReproduction(std::initializer_list<uint16_t> from, uint16_t to) {
  if (!Class456()) return;
  for (uint16_t v : from)
    if (m_reproduction == v) m_reproduction = to;
}

// The four mode bits and monitor simulation exclude each other, so choosing a mode bit has to drop
// the monitor flag. Monitor simulation itself is therefore not set through this method.
void CorrectionDlg::SetMode(uint32_t modeBit) {
  m_mode = modeBit;
  m_monitor = false;
}

void CorrectionDlg::CheckMode(int radio) {
  for (int id : {kReproduction, kIcm, kNone, kInk, kMonitor})
    CheckDlgButton(Window(), id, id == radio ? BST_CHECKED : BST_UNCHECKED);
}

// Ends the frame 11 units below the given control and shifts the buttons and the window edge by
// the same distance. With a control bottom of 120 and a frame bottom of 200, dy is -69: the frame
// now ends at 131 and everything under it rises by 69.
void CorrectionDlg::FitFrameTo(int controlId) {
  HWND w = Window();
  RECT control{}, frame{};
  GetDlgItemClientRect(controlId, &control, w);
  GetDlgItemClientRect(kFrame, &frame, w);
  const int dy = control.bottom - frame.bottom + 11;
  GrowItem(w, kFrame, 0, dy);
  MoveItem(w, IDOK, 0, dy);
  MoveItem(w, IDCANCEL, 0, dy);
  GrowWindow(w, 0, dy);
}

// Doubles the height of an intent radio to give its text a second line, then pushes down what lies
// under it by the same amount. A new control placed below the intent radios has to join this list
// or it will be overlapped.
void CorrectionDlg::WidenIntentRadio(int controlId) {
  HWND w = Window();
  RECT r{};
  GetDlgItemClientRect(controlId, &r, w);
  const int h = r.bottom - r.top;
  GrowItem(w, controlId, 0, h);
  GrowItem(w, kIntentFrame, 0, h);
  GrowWindow(w, 0, h);
  for (int id : {kNone, kMonitor, kProfiles, kCustomProfile, kInk, kInks}) MoveItem(w, id, 0, h);
  MoveItem(w, IDOK, 0, h);
  MoveItem(w, IDCANCEL, 0, h);
  // Saturate sits under contrast, so it moves only when contrast grows. When both grow, contrast
  // goes first and saturate is then enlarged at its new place.
  if (controlId == kContrast) MoveItem(w, kSaturate, 0, h);
}

bool CorrectionDlg::OnInitDialog() {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s || !m_pDevMode || !m_pSetupData || !m_pModelRecord) {
    debugmsg::Failure("CorrectionDlg::OnInitDialog",
                      "no settings, DEVMODE, setup data or model record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  // The low byte drops the sublanguage: 0x0419 becomes 0x19, which matches kCorrectionRussian.
  const uint32_t language = DialogLanguage() & 0xFF;
  if (language == kCorrectionJapanese) SetDlgItemTextW(w, kCustomProfile, u"...");
  // The class and the PDL code are needed by UpdateEnabledControls and ApplyColourClass, so both
  // are read before either of those runs.
  m_class = modelrec::ColourClass(m_pModelRecord);
  m_pdl = rules::PdlCode(m_pSetupData);
  HideItem(w, kIcmButton);
  DisableItem(w, kIcmButton);
  m_intent = OpeningIntent(m_pDevMode);
  CheckIntent(w, m_intent);
  if (language == kCorrectionRussian) {
    WidenIntentRadio(kContrast);
    WidenIntentRadio(kSaturate);
  } else if (language == kCorrectionThai) {
    WidenIntentRadio(kContrast);
  }

  // From here the dialog works on member copies. The record and the DEVMODE get the choices back
  // in WriteBack.
  m_mode = s->ColorCorrect & kModeBits;
  m_monitor = rules::On(s, SB::MonitorSimulationOn);
  m_profile = static_cast<uint16_t>(s->ColorOption2 & SB::MonitorSimulationMask);
  m_ink = static_cast<uint16_t>(s->ColorOption1 & SB::InkSimulationMask);
  m_reproduction = s->ColorReprod;
  // The presets are the tab's: a preset in force shows as no correction.
  if (m_mode & kModeReproduction) {
    // Done before the two calls below, so they see the no-correction bit and mark kNone. WriteBack
    // will then store that mode instead of the preset, even if no radio is clicked.
    SetMode(kModeNone);
    for (int id : kCorrectionIntents) DisableItem(w, id);
    MoveReproduction({0, kReproductionIcm}, kReproductionOther);
  }
  UpdateEnabledControls();
  ApplyColourClass();
  // Other classes have no lists to fill. Their m_profile and m_ink keep the values read from the
  // record, and WriteBack passes the same values on.
  if (m_class == 1 || m_class == 2) {
    FillList(kProfiles, kCorrectionProfiles, m_class == 1 ? std::size(kCorrectionProfiles) : 1);
    if (m_class == 2) m_profile = 1;
    // The field takes over what SelectByData returns, so the comparison with kCustomMonitor and
    // the later WriteBack follow the list rather than the stored number.
    m_profile = SelectByData(kProfiles, m_profile);
    if (m_class == 1) {
      ShowItem(w, kCustomProfile);
      EnableWindow(GetDlgItem(w, kCustomProfile), m_profile == kCustomMonitor);
    } else {
      RECT list{}, button{};
      GetDlgItemClientRect(kProfiles, &list, w);
      GetDlgItemClientRect(kCustomProfile, &button, w);
      HideItem(w, kCustomProfile);
      // Class 2 has no custom profile, so the list takes the room of the hidden button. With right
      // edges at 150 and 180 it widens by 30. In a right-to-left layout it keeps its width.
      if (!IsRightToLeft()) GrowItem(w, kProfiles, button.right - list.right, 0);
    }
    FillList(kInks, kCorrectionInks, m_class == 1 ? std::size(kCorrectionInks) : 2);
    m_ink = SelectByData(kInks, m_ink);
  }
  if (rules::On(m_pSetupData, SetupUiFlag::LockSecurityEnable)) {
    for (int id : {kIcm, kColorimetric, kContrast, kSaturate, kNone, kMonitor, kProfiles, kCustomProfile, kInk, kInks})
      DisableItem(w, id);
  } else {
    // Runs a second time because ApplyColourClass may have changed m_mode and the list may have
    // returned another m_profile since the first call.
    UpdateEnabledControls();
    // The dialog itself is not shown yet: a control's own style says whether it is.
    for (int id : {kMonitor, kInk})
      if (GetWindowLongW(GetDlgItem(w, id), GWL_STYLE) & WS_VISIBLE) EnableItem(w, id);
  }
  // Has to come after UpdateEnabledControls, which enables kReproduction on each call.
  for (int id : {kReproduction, kReproductionButton}) {
    HideItem(w, id);
    DisableItem(w, id);
  }
  // No correction takes the hidden reproduction row; the rows below move up by one.
  const int dy1 = CorrectionTop(w, kNone) - CorrectionTop(w, kMonitor);
  for (int id : {kMonitor, kProfiles, kCustomProfile, kInk, kInks, IDOK, IDCANCEL}) MoveItem(w, id, 0, dy1);
  GrowWindow(w, 0, dy1);
  MoveItem(w, kNone, 0, CorrectionTop(w, kReproduction) - CorrectionTop(w, kNone));
  // Widens only the dropped-down part of the list; the closed control keeps its size.
  if (language == kCorrectionRussian) SendDlgItemMessageW(w, kProfiles, CB_SETDROPPEDWIDTH, 135, 0);
  if (language == kCorrectionVietnamese) {
    GrowItem(w, kContrast, 5, 0);
    GrowWindow(w, 10, 0);
    MoveItem(w, IDOK, 10, 0);
    MoveItem(w, IDCANCEL, 10, 0);
  }
  return true;
}

// Works in two stages: the colour class and PDL give a starting state, then the current mode sets
// the detail controls and wins where both touch the same one.
void CorrectionDlg::UpdateEnabledControls() {
  HWND w = Window();
  for (int id : {kReproduction, kIcm, kNone, kMonitor}) EnableItem(w, id);
  if (m_class == 1 && m_pdl != kCorrectionZpdl) {
    DisableItem(w, kInk);
    DisableItem(w, kInks);
  } else if (m_class >= 4 && m_class <= 7) {
    for (int id : {kMonitor, kProfiles, kCustomProfile, kInk, kInks}) DisableItem(w, id);
  } else {
    EnableItem(w, kInk);
    EnableWindow(GetDlgItem(w, kInks), m_mode == kModeInk && !m_monitor);
  }
  auto set = [&](int id, bool on) { EnableWindow(GetDlgItem(w, id), on); };
  auto intents = [&](bool on) {
    for (int id : kCorrectionIntents) set(id, on);
  };
  // The first matching test decides, so the order matters if the record holds more than one mode
  // bit. With no bit set and m_monitor false, the starting state from above remains.
  if (m_mode & kModeReproduction) {
    // Without Class456() the detail controls keep their starting state.
    if (!Class456()) return;
    set(kReproductionButton, true);
    intents(false);
    for (int id : {kInks, kProfiles, kCustomProfile}) set(id, false);
  } else if (m_mode & kModeNone) {
    set(kReproductionButton, false);
    intents(false);
    for (int id : {kInks, kProfiles, kCustomProfile}) set(id, false);
  } else if (m_mode & kModeIcm) {
    set(kReproductionButton, false);
    intents(true);
    for (int id : {kInks, kProfiles, kCustomProfile}) set(id, false);
  } else if (m_monitor) {
    set(kReproductionButton, false);
    intents(false);
    set(kInks, false);
    set(kProfiles, true);
    set(kCustomProfile, m_profile == kCustomMonitor);
  } else if (m_mode & kModeInk) {
    set(kReproductionButton, false);
    intents(false);
    set(kInks, true);
    set(kProfiles, false);
    set(kCustomProfile, false);
  }
}

// Fits the dialog to the colour class, then marks the radio for the current mode. It relies on
// OnInitDialog having checked the record, since it reads PrivateRecord() without a test of its
// own.
void CorrectionDlg::ApplyColourClass() {
  HWND w = Window();
  DisableItem(w, kReproductionButton);
  auto hideMonitorAndInk = [&] {
    for (int id : {kMonitor, kProfiles, kCustomProfile, kInk, kInks}) {
      HideItem(w, id);
      DisableItem(w, id);
    }
    FitFrameTo(kNone);
  };
  switch (m_class) {
    case 1:
      ShowItem(w, kInk);
      ShowItem(w, kInks);
      break;
    // The frame ends at the lowest control still shown: the ink list with ZPDL, the profile list
    // otherwise.
    case 2:
      if (m_pdl == kCorrectionZpdl) {
        ShowItem(w, kInk);
        ShowItem(w, kInks);
        FitFrameTo(kInks);
      } else {
        HideItem(w, kInk);
        HideItem(w, kInks);
        FitFrameTo(kProfiles);
      }
      break;
    case 4:
    case 5:
    case 6:
      // The reproduction button stays hidden with its radio (OnInitDialog).
      hideMonitorAndInk();
      break;
    case 3:
    case 7:
      hideMonitorAndInk();
      break;
    default:
      break;
  }
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  const uint16_t colourMode = static_cast<uint16_t>(s->ColorMode & SB::ColourModeMask);
  if (m_mode & kModeReproduction) {
    MoveReproduction({kReproductionIcm, kReproductionOther}, 0);
    CheckMode(kReproduction);
  } else if (m_mode & kModeIcm) {
    // A colour mode printing black only has no ICM.
    if (colourMode == 2 || (colourMode == 3 && rules::On(s, SB::ColourOptionMono))) {
      // The mode bit changes here, so WriteBack will store DMICMMETHOD_NONE instead of
      // DMICMMETHOD_SYSTEM unless another radio is clicked first.
      SetMode(kModeReproduction);
      MoveReproduction({kReproductionIcm, kReproductionOther}, 0);
      return;
    }
    MoveReproduction({0, kReproductionOther}, kReproductionIcm);
    CheckMode(kIcm);
  } else if (m_mode & kModeNone) {
    CheckMode(kNone);
  } else if ((m_mode & kModeInk) && m_pdl == kCorrectionZpdl) {
    CheckMode(kInk);
  } else if (m_monitor) {
    CheckMode(kMonitor);
  }
}

// Changes only members and enabled states. Nothing reaches the record until WriteBack, so leaving
// without it discards the click.
void CorrectionDlg::OnModeClicked(int controlId) {
  HWND w = Window();
  auto set = [&](int id, bool on) { EnableWindow(GetDlgItem(w, id), on); };
  auto intents = [&](bool on) {
    for (int id : kCorrectionIntents) set(id, on);
  };
  switch (controlId) {
    case kInk:
      SetMode(kModeInk);
      // Reads the list again, so the mode starts with the entry the user sees selected.
      m_ink = SelectedData(kInks);
      intents(false);
      set(kInks, true);
      set(kProfiles, false);
      set(kCustomProfile, false);
      break;
    case kMonitor:
      // Set by hand because SetMode would clear the monitor flag again.
      m_mode = 0;
      m_monitor = true;
      m_profile = SelectedData(kProfiles);
      intents(false);
      set(kInks, false);
      set(kProfiles, true);
      set(kCustomProfile, m_profile == kCustomMonitor);
      break;
    case kReproduction:
      SetMode(kModeReproduction);
      MoveReproduction({kReproductionIcm, kReproductionOther}, 0);
      intents(false);
      break;
    case kNone:
      SetMode(kModeNone);
      MoveReproduction({0, kReproductionIcm}, kReproductionOther);
      intents(false);
      for (int id : {kReproductionButton, kInks, kProfiles, kCustomProfile}) set(id, false);
      break;
    case kIcm: {
      SetMode(kModeIcm);
      MoveReproduction({0, kReproductionOther}, kReproductionIcm);
      // Without a collection or a UI manager, colorimetric stays available; only API mode 3 takes
      // it away.
      CApiUIManager* owner = Collection() ? Collection()->GetUIManager() : nullptr;
      set(kColorimetric, !owner || owner->GetApiMode() != kCorrectionApiModeWithoutColorimetric);
      set(kContrast, true);
      set(kSaturate, true);
      for (int id : {kReproductionButton, kInks, kProfiles, kCustomProfile}) set(id, false);
      break;
    }
    default:
      break;
  }
}

void CorrectionDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    case kReproduction:
    case kNone:
    case kIcm:
    case kMonitor:
    case kInk:
      OnModeClicked(controlId);
      ReportChange();
      break;
    case kProfiles:
    case kInks: {
      // A combo box also notifies on opening, closing and focus changes; only a changed selection
      // matters here.
      if (notification != CBN_SELCHANGE) break;
      const uint16_t v = SelectedData(controlId);
      uint16_t& field = controlId == kProfiles ? m_profile : m_ink;
      // Picking the entry already in force changes nothing, so the panel is not told.
      if (v == field) break;
      field = v;
      if (controlId == kProfiles) EnableWindow(GetDlgItem(Window(), kCustomProfile), v == kCustomMonitor);
      ReportChange();
      break;
    }
    case kColorimetric:
    case kContrast:
    case kSaturate:
      m_intent = controlId == kColorimetric ? DMICM_COLORIMETRIC
                 : controlId == kContrast   ? DMICM_CONTRAST
                                            : DMICM_SATURATE;
      ReportChange();
      break;
    case kReproductionButton: {
      ColorReproduceDlg reproduce;
      (void)reproduce.DoModal(Window(), PrivateRecord(), Collection(), m_panel);  // it stores its own choice on its OK
      break;
    }
    case kCustomProfile: {
      CColorCorrectSettingDlg custom;
      (void)custom.DoModal(Window(), PrivateRecord(), Collection());  // it stores the custom monitor on its OK
      break;
    }
    case kIcmButton: {
      ICMSetting icm;
      (void)icm.DoModal(Window(), PrivateRecord(), Collection(), m_panel);  // it stores the intent on its OK
      break;
    }
    default:
      break;
  }
}

// Stores the member copies into the private record and the DEVMODE, which have to agree: the mode
// bits go to the record and the matching ICM method to the DEVMODE. If either is missing, nothing
// is written.
void CorrectionDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s || !m_pDevMode) return;
  // With monitor simulation chosen, m_mode is 0, so no mode bit is handed over and the next call
  // carries the choice.
  settingsmodel::SetCorrectionFlags(s, m_mode, kModeBits);
  settingsmodel::SetMonitorSimulationOn(s, m_monitor);
  settingsmodel::SetMonitorSimulation(s, static_cast<uint16_t>(m_profile));
  settingsmodel::SetInkSimulation(s, static_cast<uint16_t>(m_ink));
  if (m_mode & kModeReproduction) {
    m_pDevMode->dmICMMethod = DMICMMETHOD_NONE;
    // Only a reproduction mode stores the code held in m_reproduction. ICM and the remaining modes
    // each store their own fixed code, whatever the member holds.
    if (Class456()) settingsmodel::SetReproduction(s, static_cast<uint16_t>(m_reproduction));
  } else if (m_mode & kModeIcm) {
    m_pDevMode->dmICMMethod = DMICMMETHOD_SYSTEM;
    if (Class456()) settingsmodel::SetReproduction(s, kReproductionIcm);
  } else {
    m_pDevMode->dmICMMethod = DMICMMETHOD_NONE;
    if (Class456()) settingsmodel::SetReproduction(s, kReproductionOther);
  }
  // The intent is stored in every mode, so it is kept for later even when its radios were
  // disabled.
  m_pDevMode->dmICMIntent = static_cast<DWORD>(m_intent);
}

ICMSetting::ICMSetting() : COptionDlg(kNumbers, kIcmTexts, static_cast<int>(std::size(kIcmTexts))) {}

ICMSetting::~ICMSetting() = default;

INT_PTR ICMSetting::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                            CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

bool ICMSetting::OnInitDialog() {
  if (!m_pDevMode) {
    debugmsg::Failure("ICMSetting::OnInitDialog", "no DEVMODE; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  m_intent = OpeningIntent(m_pDevMode);
  CheckIntent(w, m_intent);
  const uint32_t language = DialogLanguage() & 0xFF;
  // Same method as CorrectionDlg::WidenIntentRadio, but here only saturate and the two buttons
  // need to move down.
  auto widen = [&](int id) {
    RECT r{};
    GetDlgItemClientRect(id, &r, w);
    const int h = r.bottom - r.top;
    GrowItem(w, id, 0, h);
    GrowItem(w, C::kIntentFrame, 0, h);
    GrowWindow(w, 0, h);
    MoveItem(w, IDOK, 0, h);
    MoveItem(w, IDCANCEL, 0, h);
    if (id == C::kContrast) MoveItem(w, C::kSaturate, 0, h);
  };
  if (language == kCorrectionRussian) {
    widen(C::kContrast);
    widen(C::kSaturate);
  } else if (language == kCorrectionThai) {
    widen(C::kContrast);
  }
  if (!IsRightToLeft()) AutoSizeDlgItem(w, kLabel, 8);
  return true;
}

// The notification code is ignored: any command from one of the three radios sets the intent and
// refreshes the panel.
void ICMSetting::OnCommand(int controlId, int) {
  if (controlId != C::kColorimetric && controlId != C::kContrast && controlId != C::kSaturate) return;
  m_intent = controlId == C::kColorimetric ? DMICM_COLORIMETRIC
             : controlId == C::kContrast   ? DMICM_CONTRAST
                                           : DMICM_SATURATE;
  if (m_panel) m_panel->UpdateProfileName(false);
}

// Only the intent is written; the ICM method in the DEVMODE stays as it was.
void ICMSetting::WriteBack() {
  if (m_pDevMode) m_pDevMode->dmICMIntent = static_cast<DWORD>(m_intent);
}
