// The halftone screen dialog (HalfToneDlg.h).
#include "optiondialogs/halftone/HalfToneDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/halftone/HalftoneNumbers.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

namespace hn = halftonenumbers;
using H = HalfToneDlg;

// Pairs of control and text number. The frame and the screen caption share text 813.
constexpr ControlTextEntry kHalftoneTexts[] = {
    {H::kUseDefault, 812},   {H::kFrame, 813},        {H::kFrequencyCaption, 814}, {H::kUnitCaption, 129},
    {H::kAngleCaption, 815}, {H::kDegrees, 830},      {H::kShapeCaption, 816},     {H::kAccurate, 817},
    {H::kSameShape, 818},    {H::kScreenCaption, 813}};
using HalftoneEntry = COptionDlg::ListEntry;
// The second number is the entry's data, which the code works with instead of the list position.
// For the screens it is the index into m_frequency, m_angle and m_shape, for the units 1 means per
// inch as in MinFrequency, and for the shapes it is the value stored in HalftoneFlags.
constexpr HalftoneEntry kHalftoneScreens[] = {{563, 0}, {556, 1}, {558, 2}, {554, 3}};
constexpr HalftoneEntry kHalftoneUnits[] = {{832, 0}, {831, 1}};
constexpr HalftoneEntry kHalftoneShapes[] = {{821, 0}, {820, 1}, {822, 2}};
// What the default-screen box switches on and off. The two spins are listed under their own ids
// because each is a window of its own beside its edit.
constexpr int kHalftoneScreenControls[] = {
    H::kScreenCaption, H::kScreens,   H::kFrequencyCaption, H::kFrequency,    H::kUnit,
    H::kAngleCaption,  H::kAngle,     H::kDegrees,          H::kShapeCaption, H::kShape,
    H::kAccurate,      H::kSameShape, H::kFrequencySpin,    H::kAngleSpin};
// Room for the longest values shown: "999.9" has five characters and "-180.0" has six.
constexpr int kHalftoneFrequencyChars = 5, kHalftoneAngleChars = 6;
// The primary languages whose texts the template is re-laid out for.
constexpr uint32_t kHalftoneGerman = 7, kHalftonePortuguese = 22, kHalftoneRussian = 25, kHalftoneVietnamese = 42;
// The frame the template's re-layout works on (it grows for German).
constexpr int kHalftoneOuterFrame = 919;
constexpr uint16_t kHalftoneBlackMode = 2, kHalftoneBlackOptionMode = 3;

// The spin's position is the value in tenths, kept as a 16-bit word: the text being typed is
// not clamped yet, so the tenths are taken to an int first (a double outside short's range
// converted straight to short is undefined) and the word keeps their low 16 bits.
void HalftoneSpin(HWND dialog, int spin, double value) {
  // Not-a-number is caught first, since clamp would pass it on and its conversion to int is
  // undefined. With 5000 being typed the tenths are 50000, whose low 16 bits read as a short are
  // -15536; the position is right again once the field is left and the value clamped to 999.9.
  const double tenths = std::isnan(value) ? 0.0 : std::clamp(std::trunc(value * 10.0), -2147483648.0, 2147483647.0);
  SendDlgItemMessageW(dialog, spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<short>(static_cast<int>(tenths)), 0));
}

}  // namespace

HalfToneDlg::HalfToneDlg() : COptionDlg(kNumbers, kHalftoneTexts, static_cast<int>(std::size(kHalftoneTexts))) {}

HalfToneDlg::~HalfToneDlg() = default;

// The panel is kept before the base class runs the dialog, because the handlers that report
// changes run inside that call. It is not owned and must outlive the call.
INT_PTR HalfToneDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                             CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

void HalfToneDlg::ReportChange() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

// Text and spin are set together so that the next arrow step and the shown number agree. Once the
// dialog is ready, setting the text sends a change notification that comes back through OnCommand
// to ValidateEdit and writes the current screen's value, so m_screen must already be right when
// this is called.
void HalfToneDlg::ShowValue(int edit, int spin, double value) {
  SetDlgItemTextA(Window(), edit, hn::Format(value).c_str());
  HalftoneSpin(Window(), spin, value);
}

// Loads the private copy of the settings into members and controls, then adapts the layout to the
// language. The order matters: the screen index, the frequencies and the unit must be there before
// ApplyMinimumFrequency uses them, and m_ready comes last.
bool HalfToneDlg::OnInitDialog() {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s || !m_pModelRecord) {
    debugmsg::Failure("HalfToneDlg::OnInitDialog", "no settings record or model record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  const uint16_t mode = static_cast<uint16_t>(s->ColorMode & SettingsBit::ColourModeMask);
  // Mode 2 is black only by itself; mode 3 is so just when the mono colour option is set too. Mode
  // 1, for example, leaves the four screens on offer on a colour model.
  const bool blackOnly =
      mode == kHalftoneBlackMode || (mode == kHalftoneBlackOptionMode && rules::On(s, SettingsBit::ColourOptionMono));
  // The device's monochrome flag counts only on models whose record has the rule for it.
  const bool monochromeDevice = rules::Model(m_pModelRecord, modelrec::ModelBit::MonochromeDeviceRule) &&
                                rules::On(m_pSetupData, SetupFlag::MonochromeDevice);
  m_colourCapable = rules::Model(m_pModelRecord, modelrec::ModelBit::ColourDevice) && !monochromeDevice && !blackOnly;

  FillList(kScreens, kHalftoneScreens, std::size(kHalftoneScreens));
  // The dialog opens on screen 0, and the index is needed as soon as ApplyMinimumFrequency shows a
  // frequency.
  m_screen = SelectByData(kScreens, 0);

  // A screen takes two neighbouring words, frequency then angle, and a four-bit step in
  // HalftoneFlags for its shape. Screen 1 with the words 653 and 450 becomes 65.3 and 45.0; an
  // angle word of 2700 becomes -90.0.
  for (int i = 0; i < kScreenCount; ++i) {
    m_frequency[i] = hn::FrequencyOfTenths(s->ScreenSettings[2 * i]);
    m_angle[i] = hn::AngleOfTenths(s->ScreenSettings[2 * i + 1]);
    m_shape[i] = static_cast<uint16_t>((s->HalftoneFlags >> (SettingsBit::HalftoneSpotShift + 4 * i)) &
                                       SettingsBit::HalftoneSpotMask);
  }
  m_unit = rules::On(s, SettingsBit::HalftonePerInch) ? 1 : 0;
  FillList(kUnit, kHalftoneUnits, std::size(kHalftoneUnits));
  m_unit = SelectByData(kUnit, m_unit);
  // This limits what the user can type, not texts set by the program.
  SendDlgItemMessageW(w, kFrequency, EM_LIMITTEXT, kHalftoneFrequencyChars, 0);
  ShowWindow(GetDlgItem(w, kFrequencySpin), SW_SHOW);
  SendDlgItemMessageW(w, kFrequencySpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(w, kFrequency)), 0);
  // Raises loaded values as well: a stored 15 tenths per centimetre is shown as 2.0, and OK stores
  // 20 even if the field was never touched.
  ApplyMinimumFrequency();

  SendDlgItemMessageW(w, kAngle, EM_LIMITTEXT, kHalftoneAngleChars, 0);
  // Gives ValidateEdit a valid text to put back should the first thing typed be refused.
  m_lastAngleText = hn::Format(m_angle[0]);
  SetDlgItemTextA(w, kAngle, m_lastAngleText.c_str());
  ShowWindow(GetDlgItem(w, kAngleSpin), SW_SHOW);
  SendDlgItemMessageW(w, kAngleSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(w, kAngle)), 0);
  // The low word is the upper end and the high word the lower end. The cast keeps the 16-bit
  // pattern of -1800, which the control reads as a signed value again.
  SendDlgItemMessageW(w, kAngleSpin, UDM_SETRANGE, 0, MAKELPARAM(1800, static_cast<uint16_t>(-1800)));
  HalftoneSpin(w, kAngleSpin, m_angle[0]);

  FillList(kShape, kHalftoneShapes, std::size(kHalftoneShapes));
  m_shape[0] = SelectByData(kShape, m_shape[0]);

  m_useDefault = rules::On(s, SettingsBit::HalftoneDefault);
  m_accurate = rules::On(s, SettingsBit::HalftoneAccurate);
  // Without a choice of screens there is one shape for all four, so the flag is forced on and OK
  // stores it even if the record had it clear. The loaded shapes stay as they are until a shape is
  // chosen.
  m_sameShape = rules::On(s, SettingsBit::HalftoneSameShape) || !m_colourCapable;
  CheckDlgButton(w, kUseDefault, m_useDefault ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kAccurate, m_accurate ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kSameShape, m_sameShape ? BST_CHECKED : BST_UNCHECKED);
  // The printer's default screen excludes accurate screens. The member is cleared along with the
  // box because WriteBack reads the member.
  if (m_useDefault) {
    EnableScreenControls(false);
    CheckDlgButton(w, kAccurate, BST_UNCHECKED);
    m_accurate = false;
  } else {
    EnableScreenControls(true);
  }
  HideItem(w, kHidden);
  // The low byte is the same for the regional forms of a language: 0x0407 gives 7 for German,
  // 0x0419 gives 25 for Russian and 0x042A gives 42 for Vietnamese.
  const uint32_t language = DialogLanguage() & 0xFF;
  if (language == kHalftoneGerman) {
    // The German caption of the default-screen box takes two lines; the screen list keeps its
    // caption beside it.
    GrowItem(w, kUseDefault, 0, 16);
    // The frame around the controls grows by the same 8 that its contents move down.
    GrowItem(w, kHalftoneOuterFrame, 0, 8);
    for (int id : {IDOK, IDCANCEL, kFrame, kScreenCaption, kFrequencyCaption, kUnitCaption, kAngleCaption, kDegrees, kShapeCaption,
                   kFrequencySpin, kAngleSpin, kFrequency, kAngle, kShape, kAccurate, kSameShape, kScreens, kUnit})
      MoveItem(w, id, 0, 8);
  } else if (language == kHalftoneRussian) {
    // The Russian captions are wider: the fields move left and the lists widen.
    for (int id : {kHidden, kFrequency, kFrequencySpin, kUnit, kAngle, kAngleSpin, kDegrees, kShape, kScreens})
      MoveItem(w, id, -35, 0);
    // Widening by the 35 they moved left keeps the right edges of the lists where they were.
    for (int id : {kUnit, kShape, kScreens}) GrowItem(w, id, 35, 0);
  }
  // The same-shape box is never shown: OK and Cancel take its row.
  RECT accurate{}, same{};
  GetDlgItemClientRect(kAccurate, &accurate, w);
  GetDlgItemClientRect(kSameShape, &same, w);
  HideItem(w, kSameShape);
  // The distance between the two boxes' lower edges, negative when the same-shape box is the lower
  // one. With bottoms at 200 and 216 it is -16: the buttons move up by 16 and the window gets 16
  // shorter. German moves both boxes alike, so the distance does not depend on the language.
  const int d = accurate.bottom - same.bottom;
  MoveItem(w, IDOK, 0, d);
  MoveItem(w, IDCANCEL, 0, d);
  GrowWindow(w, 0, d);
  if (language == kHalftonePortuguese) {
    SendDlgItemMessageW(w, kUnit, CB_SETDROPPEDWIDTH, 90, 0);
  } else if (language == kHalftoneVietnamese) {
    // Ten to the left and five wider, so the right edge ends five further left.
    MoveItem(w, kScreens, -10, 0);
    GrowItem(w, kScreens, 5, 0);
    for (int id : {kFrequency, kFrequencySpin, kUnit, kAngle, kAngleSpin, kDegrees, kShape}) MoveItem(w, id, -10, 0);
    GrowItem(w, kUnit, 5, 0);
    GrowItem(w, kShape, 5, 0);
    SendDlgItemMessageW(w, kUnit, CB_SETDROPPEDWIDTH, 95, 0);
  }
  // Until here OnCommand ignores notifications. The texts set above would otherwise be validated
  // and written into members while the dialog is still half filled.
  m_ready = true;
  return true;
}

// The screen list, its caption and the same-shape box need the colour screens as well as on. On a
// monochrome printer with the default box unticked the frequency is enabled and the list stays
// grey.
void HalfToneDlg::EnableScreenControls(bool on) {
  HWND w = Window();
  EnableWindow(GetDlgItem(w, kFrame), on);
  for (int id : kHalftoneScreenControls) {
    const bool screenChoice = id == kScreenCaption || id == kScreens || id == kSameShape;
    EnableWindow(GetDlgItem(w, id), on && (!screenChoice || m_colourCapable));
  }
}

// Runs on opening and after a change of unit. It raises the values of all four screens, not just
// the shown one, and does not convert them: 1.5 becomes 3.0 per inch, 25.0 stays 25.0, and going
// back to centimetres does not lower anything.
void HalfToneDlg::ApplyMinimumFrequency() {
  m_minFrequency = hn::MinFrequency(m_unit);
  for (double& f : m_frequency)
    if (f < m_minFrequency) f = m_minFrequency;
  HWND w = Window();
  // Upper end in the low word, lower end in the high word: 9999 down to 20 per centimetre or 30
  // per inch.
  SendDlgItemMessageW(w, kFrequencySpin, UDM_SETRANGE, 0,
                      MAKELPARAM(9999, static_cast<short>(std::trunc(m_minFrequency * 10.0))));
  m_lastFrequencyText = hn::Format(m_frequency[m_screen]);
  ShowValue(kFrequency, kFrequencySpin, m_frequency[m_screen]);
}

// Nothing of the screen being left has to be saved here, because edits and shape choices go into
// the arrays as they happen.
void HalfToneDlg::SelectScreen() {
  // The remainder keeps the index inside the four-element arrays.
  m_screen = SelectedData(kScreens) % kScreenCount;
  m_shape[m_screen] = SelectByData(kShape, m_shape[m_screen]);
  // The shown values are the new screen's, and they are its last valid texts.
  m_lastFrequencyText = hn::Format(m_frequency[m_screen]);
  m_lastAngleText = hn::Format(m_angle[m_screen]);
  ShowValue(kFrequency, kFrequencySpin, m_frequency[m_screen]);
  ShowValue(kAngle, kAngleSpin, m_angle[m_screen]);
}

// Called for the edit's notifications other than gaining focus, so both at each change while
// typing and on leaving. Typing is checked for its characters alone; the range is applied on
// leaving, since the 1 on the way to 15 is below the minimum and must not be replaced.
void HalfToneDlg::ValidateEdit(int edit, int notification, double* target) {
  HWND w = Window();
  const bool angle = edit == kAngle;
  const double minimum = angle ? hn::kMinAngle : m_minFrequency;
  const double maximum = angle ? hn::kMaxAngle : hn::kMaxFrequency;
  std::string& last = angle ? m_lastAngleText : m_lastFrequencyText;
  char text[9] = {};
  // The count includes the closing zero, so up to 7 or 6 characters are read, one more than the
  // edits let the user type.
  GetDlgItemTextA(w, edit, text, angle ? 8 : 7);
  double v = std::atof(text);
  switch (hn::CheckNumberText(text, angle)) {
    case hn::TextKind::kNotANumber:
      // The last valid text changes on leaving a field, not at each key. After typing "12.3." over
      // 2.0 the field therefore shows 2.0 again, not 12.3. All of it is selected so that the next
      // key replaces it.
      SetDlgItemTextA(w, edit, last.c_str());
      v = std::atof(last.c_str());
      SendDlgItemMessageW(w, edit, EM_SETSEL, 0, -1);
      break;
    case hn::TextKind::kNumber:
      if (notification == EN_KILLFOCUS) {
        v = hn::Clamp(v, minimum, maximum);
        last = hn::Format(v);
        SetDlgItemTextA(w, edit, last.c_str());
      }
      HalftoneSpin(w, angle ? kAngleSpin : kFrequencySpin, v);
      break;
    case hn::TextKind::kIncomplete:
      if (notification == EN_KILLFOCUS) {
        SetDlgItemTextA(w, edit, last.c_str());
        v = std::atof(last.c_str());
      } else {
        // An empty field counts as 0 for now. If OK comes in this state, WriteBack raises a
        // frequency to the minimum, and an angle is stored as 0.
        v = 0;
      }
      break;
  }
  *target = v;
}

void HalfToneDlg::OnCommand(int controlId, int notification) {
  if (!m_ready) return;
  HWND w = Window();
  switch (controlId) {
    case kAccurate:
      // Flips the member without asking the box, which works because OnInitDialog made the two
      // agree.
      m_accurate = !m_accurate;
      ReportChange();
      break;
    case kUseDefault:
      m_useDefault = !m_useDefault;
      EnableScreenControls(!m_useDefault);
      // Ticking the default box drops accurate screens for good: unticking enables the box again
      // but does not tick it.
      if (m_useDefault && IsDlgButtonChecked(w, kUseDefault) == BST_CHECKED) {
        CheckDlgButton(w, kAccurate, BST_UNCHECKED);
        m_accurate = false;
      }
      // The screen list is shown afresh, so it draws in its new state at once.
      ShowWindow(GetDlgItem(w, kScreens), SW_HIDE);
      ShowWindow(GetDlgItem(w, kScreens), SW_SHOW);
      ReportChange();
      break;
    case kScreens:
      // A combo box also reports focus and dropping down; a new selection is the one that counts.
      if (notification != CBN_SELCHANGE) break;
      SelectScreen();
      ReportChange();
      break;
    case kUnit:
      if (notification != CBN_SELCHANGE) break;
      m_unit = SelectedData(kUnit);
      ApplyMinimumFrequency();
      ReportChange();
      break;
    case kFrequency:
    case kAngle:
      // The panel is told when the field gains focus, so typing does not report at each key.
      if (notification == EN_SETFOCUS) {
        ReportChange();
        break;
      }
      ValidateEdit(controlId, notification, controlId == kAngle ? &m_angle[m_screen] : &m_frequency[m_screen]);
      break;
    case kShape: {
      if (notification != CBN_SELCHANGE) break;
      const uint16_t shape = SelectedData(kShape);
      // On a monochrome printer m_sameShape is on, so the shape goes to all four screens;
      // otherwise the shown screen alone takes it.
      if (m_sameShape)
        for (uint16_t& s : m_shape) s = shape;
      else
        m_shape[m_screen] = shape;
      ReportChange();
      break;
    }
    case kSameShape:
      m_sameShape = !m_sameShape;
      if (m_sameShape)
        for (uint16_t& s : m_shape) s = SelectedData(kShape);
      break;
    default:
      break;
  }
}

void HalfToneDlg::OnNotify(const NMHDR* header) {
  if (header->code != UDN_DELTAPOS) return;
  const int id = static_cast<int>(header->idFrom);
  if (id != kFrequencySpin && id != kAngleSpin) return;
  // Valid only after the code check above, since NMUPDOWN is the form the header has for this
  // notification.
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  const bool angle = id == kAngleSpin;
  double& value = angle ? m_angle[m_screen] : m_frequency[m_screen];
  // Steps from the stored value, not from the spin's 16-bit position. From -90.0 a step of one
  // tenth up gives -89.9, which is stored as 2701.
  double v = hn::Step(value, step->iDelta);
  v = angle ? hn::Clamp(v, hn::kMinAngle, hn::kMaxAngle) : hn::Clamp(v, m_minFrequency, hn::kMaxFrequency);
  value = v;
  ShowValue(angle ? kAngle : kFrequency, id, v);
}

// Writes to the same private record that OnInitDialog read. Everything comes from the members, so
// controls are not asked again.
void HalfToneDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  rules::Put(s, SettingsBit::HalftoneDefault, m_useDefault);
  rules::Put(s, SettingsBit::HalftoneAccurate, m_accurate);
  rules::Put(s, SettingsBit::HalftoneSameShape, m_sameShape);
  rules::Put(s, SettingsBit::HalftonePerInch, (m_unit & 1) != 0);
  // Read after the flags above have been put, because the default, accurate and same-shape bits
  // lie in this same word. A copy taken earlier would undo them when it is written back at the
  // end.
  uint32_t flags = s->HalftoneFlags;
  for (int i = 0; i < kScreenCount; ++i) {
    // A value still being typed is stored within its field's range.
    s->ScreenSettings[2 * i] = hn::TenthsOfFrequency(hn::Clamp(m_frequency[i], m_minFrequency, hn::kMaxFrequency));
    // -0.1 is stored as 3599, and both -180.0 and 180.0 as 1800.
    s->ScreenSettings[2 * i + 1] = hn::TenthsOfAngle(hn::Clamp(m_angle[i], hn::kMinAngle, hn::kMaxAngle));
    // The screen's old shape is cleared before the new one goes in, and the mask keeps a shape
    // from spilling into its neighbour's bits.
    const uint32_t shift = SettingsBit::HalftoneSpotShift + 4 * static_cast<uint32_t>(i);
    flags = (flags & ~(SettingsBit::HalftoneSpotMask << shift)) |
            ((uint32_t{m_shape[i]} & SettingsBit::HalftoneSpotMask) << shift);
  }
  s->HalftoneFlags = flags;
}
