// The gutter dialog: its values, their edits and up-downs, and the write-back.
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"

#include <string>
#include <tuple>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/advancedlayout/GutterNumbers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutRules.h"
#include "win/devmode.h"

namespace {

// Runs a modal editor for two widths held as whole numbers in the unit on show, tenths of a
// millimetre or hundredths of an inch; only the settings record holds them as inches above the
// minimum. OnInitDialog converts the record into m_first and m_second, decides which of the two
// may be edited and fills the controls. Typing arrives through OnEdit and the up-downs through
// OnNotify; both change the same two members and use ShowValue to rewrite an edit's text.
// WriteBack converts the members back, and nothing before it touches the record.
constexpr ControlTextEntry kGutterTexts[] = {{AdvLayoutDlg2::kReduce, 6246}, {AdvLayoutDlg2::kNote, 6241}};
constexpr uint16_t kMillimetreUnit = 1378, kInchUnit = 1379;

// The gutter labels by sheet and finishing edge: portrait and landscape pairs.
struct LabelPair {
  uint16_t first, second;
};

}  // namespace

// The stored choice counts only with setup data at hand and a value that reads as exactly four
// bytes equal to 1; otherwise the language decides. Without printer data the answer is 2.
uint16_t AdvLayoutDlg2::UnitsFor(CApiPrinterData* pd, const SetupData* setup) {
  uint32_t chosen = 0, size = sizeof chosen;
  if (pd && setup && pd->GetPrinterDataValue(kUnitsChosenValue, &chosen, &size) && size == sizeof chosen && chosen == 1)
    return ReadField(setup, SetupField::Units) ? 2 : 0;
  return pd && pd->GetUILanguage() == 1033 ? 0 : 2;
}

// The bounds are cut to whole hundredths: 25.4 becomes 2540 and 0.2018 becomes 20. Millimetre
// bounds reach the scale of m_first only in OnInitDialog.
AdvLayoutDlg2::AdvLayoutDlg2(double maximum, double minimum)
    : COptionDlg(kNumbers, kGutterTexts, static_cast<int>(sizeof kGutterTexts / sizeof kGutterTexts[0])),
      m_maximum(static_cast<int>(maximum * 100)),
      m_minimum(static_cast<int>(minimum * 100)) {}

bool AdvLayoutDlg2::OnInitDialog() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  CApiPrinterData* pd = PrinterData();
  if (!s || !pd) return false;
  const bool turned = layoutrules::NupRotated(s->NupPages);
  const bool portraitPaper = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  // A rotated layout swaps the orientation, so landscape paper with a rotated layout counts as
  // portrait again.
  const bool portrait = portraitPaper != turned;
  uint32_t chosen = 0, size = sizeof chosen;
  if (pd->GetPrinterDataValue("IsUserSetChange", &chosen, &size) && size == sizeof chosen && chosen == 1)
    m_unit = ReadField(m_pSetupData, SetupField::Units) ? 2 : 0;
  else
    m_unit = DialogLanguage() == 1033 ? 0 : 2;
  // The constructor's bounds must be in the unit chosen just above. They are scaled in place, 2540
  // to 254 and 500 to 50, so this step fits one run per object.
  if (Millimetres()) {
    m_maximum /= 10;
    m_minimum /= 10;
    // The minimum is rounded to hundredths of an inch: 50 / 254 * 100 + 0.5 is 20.185, giving
    // 0.20. A stored 0.30315 then yields 0.50315 * 254 = 127.8, cut to 127, the width WriteBack
    // made it from.
    const double m = static_cast<int>(m_minimum / 254.0 * 100 + 0.5) / 100.0;
    m_first = static_cast<int>((s->GutterA + m) * 254);
    m_second = static_cast<int>((s->GutterB + m) * 254);
  } else {
    // The 0.0001 keeps the cut to int from losing a hundredth when the sum lands just under a
    // whole number: 0.20 + 0.50 gives 70.01, hence 70.
    m_first = static_cast<int>((m_minimum / 100.0 + s->GutterA + 0.0001) * 100);
    m_second = static_cast<int>((m_minimum / 100.0 + s->GutterB + 0.0001) * 100);
  }
  auto clamp = [this](int v) { return v < m_minimum ? m_minimum : v > m_maximum ? m_maximum : v; };
  m_first = clamp(m_first);
  m_second = clamp(m_second);
  WCHAR unit[kTextChars] = {};
  (void)LoadString(Millimetres() ? kMillimetreUnit : kInchUnit, unit, m_narrow, sizeof m_narrow);
  SetDlgItemTextW(Window(), kFirstUnit, unit);
  SetDlgItemTextW(Window(), kSecondUnit, unit);
  // The finishing edge names the gutters and decides which one applies.
  const bool edge = rules::Model(m_pModelRecord, modelrec::ModelBit::BindingEdges) &&
                    rules::On(s, SettingsBit::BindingInForce);
  const int mode = s->BindingEdge & SettingsBit::BindingEdgeMask;
  // BindingEdge packs the mode and one automatic edge for each orientation; the automatic edge
  // replaces the mode only when the mode is 4.
  const int e = (s->BindingEdge >> (portrait ? SettingsBit::BindingClass1EdgeShift : SettingsBit::BindingClass2EdgeShift)) &
                SettingsBit::BindingAutoEdgeMask;
  const int side = mode == 4 ? e : mode;  // 0-3, or 5 and more
  LabelPair labels = portrait ? LabelPair{6242, 6244} : LabelPair{6243, 6245};
  if (edge) {
    if (portrait && side <= 3) labels = (side % 2 == 0) ? LabelPair{6345, 6343} : LabelPair{6346, 6344};
    if (!portrait) labels = (side <= 3 && side % 2 == 1) ? LabelPair{6348, 6350} : LabelPair{6347, 6349};
  }
  WCHAR text[kTextChars] = {};
  (void)LoadString(labels.first, text, m_narrow, sizeof m_narrow);
  SetDlgItemTextW(Window(), kFirstLabel, text);
  (void)LoadString(labels.second, text, m_narrow, sizeof m_narrow);
  SetDlgItemTextW(Window(), kSecondLabel, text);
  // Which gutters may be set: the one beside the binding.
  bool firstOn = true, secondOn = true;
  const bool duplex = rules::On(s, SettingsBit::DuplexOn) || rules::On(s, SettingsBit::ManualDuplex);
  bool sideFirst = false;  // the first gutter alone (portrait sheet) when set
  bool decided = false;
  if (edge) {
    sideFirst = side <= 1 || side >= 5;
    decided = true;
  } else if (duplex) {
    sideFirst = (s->DuplexBinding & settingsbit::DuplexBindingEdge) != settingsbit::BindingShortEdge;
    decided = true;
  }
  if (decided) {
    // Edges 0, 1 and from 5 up select the first gutter on a portrait page and the second on a
    // landscape one; edges 2 and 3 do the reverse. Edge 0 in landscape makes sideFirst true and
    // portrait false, so only the second gutter stays on.
    firstOn = portrait == sideFirst;
    secondOn = !firstOn;
  }
  if (rules::PdlCode(m_pSetupData) == PdlLanguage::None && rules::On(s, SettingsBit::BindingInForce) && mode == 4)
    firstOn = secondOn = false;
  // A gutter that cannot be set drops to the minimum, so WriteBack stores 0 for it whatever the
  // record held.
  if (!firstOn) m_first = m_minimum;
  if (!secondOn) m_second = m_minimum;
  for (auto [edit, spin, value, on] : {std::tuple{kFirst, kFirstSpin, m_first, firstOn},
                                       std::tuple{kSecond, kSecondSpin, m_second, secondOn}}) {
    SendDlgItemMessageW(Window(), spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Window(), edit)), 0);
    SendDlgItemMessageW(Window(), edit, EM_LIMITTEXT, 4, 0);
    // The upper limit goes in the low word and the lower limit in the high word.
    SendDlgItemMessageW(Window(), spin, UDM_SETRANGE, 0, MAKELPARAM(m_maximum, m_minimum));
    SendDlgItemMessageW(Window(), spin, UDM_SETPOS, 0, MAKELPARAM(value, 0));
    ShowValue(edit, value);
    EnableWindow(GetDlgItem(Window(), edit), on ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Window(), spin), on ? TRUE : FALSE);
  }
  m_reduce = !rules::On(s, SettingsBit::GutterNoReduce);
  CheckDlgButton(Window(), kReduce, m_reduce ? BST_CHECKED : BST_UNCHECKED);
  // Until this is set OnEdit ignores the change notifications that filling the edits raises.
  m_initialised = true;
  return true;
}

// Setting the text makes the edit send EN_CHANGE before the call returns. The flag raised around
// it tells OnEdit that the text is the dialog's own, so it is not parsed as typing.
void AdvLayoutDlg2::ShowValue(int edit, int value) {
  (edit == kFirst ? m_settingFirst : m_settingSecond) = true;
  const std::string text = gutternumbers::Format(value, Millimetres(), Millimetres() && gutternumbers::ShowsComma(DialogLanguage()));
  SetDlgItemTextA(Window(), edit, text.c_str());
  (edit == kFirst ? m_settingFirst : m_settingSecond) = false;
}

// While typing, an accepted text is left as typed, a clamped or refused one is replaced by the
// value in force, and an incomplete one waits. On leaving, the value is shown again in its full
// form, so "25" becomes "25.0" in millimetres.
void AdvLayoutDlg2::OnEdit(int edit, int notification) {
  if (!m_initialised) return;
  bool& writing = edit == kFirst ? m_settingFirst : m_settingSecond;
  int& value = edit == kFirst ? m_first : m_second;
  if (!writing && (notification == EN_CHANGE || notification == EN_KILLFOCUS)) {
    char text[8] = {};
    // The size of 5 counts the terminator, which leaves the four characters Parse takes.
    GetDlgItemTextA(Window(), edit, text, 5);
    const bool leaving = notification == EN_KILLFOCUS;
    const gutternumbers::Parsed parsed = gutternumbers::Parse(text, Millimetres(), gutternumbers::TypesComma(DialogLanguage()),
                                                              leaving, m_minimum, m_maximum);
    if (parsed.outcome == gutternumbers::Outcome::kAccepted || parsed.outcome == gutternumbers::Outcome::kClamped)
      value = parsed.value;
    if (leaving) {
      // An edit left empty parses as invalid: it stays blank and the member keeps its last value.
      if (text[0] || parsed.outcome != gutternumbers::Outcome::kInvalid) ShowValue(edit, value);
    } else if (parsed.outcome == gutternumbers::Outcome::kAccepted) {
      SendDlgItemMessageW(Window(), edit == kFirst ? kFirstSpin : kSecondSpin, UDM_SETPOS, 0, MAKELPARAM(value, 0));
    } else if (parsed.outcome != gutternumbers::Outcome::kIncomplete) {
      ShowValue(edit, value);
    }
  }
  writing = false;
  InvalidateRect(Window(), nullptr, FALSE);
}

void AdvLayoutDlg2::OnCommand(int controlId, int notification) {
  if (controlId == kFirst || controlId == kSecond) {
    OnEdit(controlId, notification);
  } else if (controlId == kReduce) {
    m_reduce = !m_reduce;
    InvalidateRect(Window(), nullptr, FALSE);
  }
}

void AdvLayoutDlg2::OnNotify(const NMHDR* header) {
  if (header->code != UDN_DELTAPOS) return;
  const int id = static_cast<int>(header->idFrom);
  if (id != kFirstSpin && id != kSecondSpin) return;
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  int& value = id == kFirstSpin ? m_first : m_second;
  // The step starts from the member, not from the position the up-down reports, so a clamped typed
  // value is the base too.
  int next = layoutrules::StepValue(value, step->iDelta);
  value = next < m_minimum ? m_minimum : next > m_maximum ? m_maximum : next;
  ShowValue(id == kFirstSpin ? kFirst : kSecond, value);
}

void AdvLayoutDlg2::OnPaint(HDC, const PAINTSTRUCT& paint) { (void)DrawPngInControl(Window(), &paint, kPictureId, kPicture); }

void AdvLayoutDlg2::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  // The inverse of OnInitDialog: 70 with minimum 20 stores 0.50 inch, and 127 with minimum 50
  // stores 77 / 254, about 0.303 inch. A gutter at the minimum stores 0.
  const double x = Millimetres() ? 254.0 : 100.0;
  s->GutterA = (m_first - m_minimum) / x;
  s->GutterB = (m_second - m_minimum) / x;
  rules::Put(s, SettingsBit::GutterNoReduce, !m_reduce);
}
