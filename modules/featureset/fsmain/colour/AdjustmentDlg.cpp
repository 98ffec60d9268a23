// The colour adjustment dialog (AdjustmentDlg.h).
#include "colour/AdjustmentDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "colour/ColorAdvDlg.h"
#include "colour/ColourListStore.h"
#include "colour/ColourPresets.h"
#include "colour/ColourPreviewRenderer.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

constexpr COptionDlg::Numbers kAdjustmentNumbers{AdjustmentDlg::kTemplate, AdjustmentDlg::kRightToLeftTemplate,
                                       AdjustmentDlg::kHelpId,   AdjustmentDlg::kHelpId,
                                       AdjustmentDlg::kHelpId,   AdjustmentDlg::kTitleString};

constexpr ControlTextEntry kAdjustmentTexts[] = {{3, 5903},    {3014, 6431}, {1023, 6432}, {1025, 6433},
                                       {1017, 6434}, {1016, 6022}, {1000, 6435}};

// The simple form's controls, hidden in the preset form, and the controls that then move up
// into its place.
constexpr int kAdjSimpleControls[] = {3014, 1588, 1023, 1022, 1102, 1817, 1589, 1025, 1024, 1061, 1818, 1593, 1594};
// OK and Cancel are in this list because the window shrinks by the same distance. Left in place,
// they would end up below its new bottom edge.
constexpr int kAdjMovedControls[] = {2035, 1017, 1690, 1016, IDOK, IDCANCEL};
// The presets' names by id.
constexpr uint16_t kAdjPresetNames[colourpresets::kPresetCount] = {300, 306, 307, 308};
constexpr uint16_t kAdjColourModeColour = 0, kAdjColourModeWithOption = 3;
constexpr int kAdjPreviewInset = 3;
constexpr uint32_t kAdjVietnamese = 42;
constexpr int kAdjVietnameseWidening = 50;

}  // namespace

AdjustmentDlg::AdjustmentDlg() : COptionDlg(kAdjustmentNumbers, kAdjustmentTexts, static_cast<int>(std::size(kAdjustmentTexts))) {}

AdjustmentDlg::~AdjustmentDlg() { m_presetList.Clear(); }

INT_PTR AdjustmentDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CPanelDlg* panel) {
  // The panel is stored before the base DoModal runs, because the handlers that use it are called
  // while that call is still in progress.
  m_panel = panel;
  auto* s = reinterpret_cast<DriverSettingsFields*>(settings);
  // The snapshot has to be taken before the dialog runs, since opening the preset form already
  // writes preset values into the record. Any answer other than 1, including -1 for a failed
  // template, puts the snapshot back.
  const colourpresets::SettingsMirror opening(s);
  const INT_PTR answer = COptionDlg::DoModal(parent, settings, collection);
  // The preset form writes each selected preset into the record for the preview; a dialog
  // that is not confirmed leaves the record as it found it.
  if (answer != 1) opening.Restore(s);
  return answer;
}

// Adds the step, then rounds the sum to a multiple of 10 unless the step is 1 or the sum may stay.
// 3 with step 10 gives 13 and lands on 10; -5 with step -10 gives -15 and lands on -20; 10 with
// step 5 stays at 15. The result is not limited to kMin and kMax here; TextChanged does that once
// the text is set.
int32_t AdjustmentDlg::SpinStep(int32_t value, int32_t delta) {
  value += delta;
  if (delta == 1 || delta == -1) return value;
  const int32_t r = value % 10;
  // The remainder takes the sign of the value in C++, so -15 leaves -5 and both signs have to be
  // tested.
  const bool keep = r == 0 || ((delta == 5 || delta == -5) && (r == 5 || r == -5));
  if (keep) return value;
  const int32_t tens = (value < 0 ? -value + 5 : value + 5) / 10 * 10;
  return value < 0 ? -tens : tens;
}

DriverSettingsFields* AdjustmentDlg::Settings() const {
  return reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
}

bool AdjustmentDlg::OnInitDialog() {
  DriverSettingsFields* s = Settings();
  if (!s || !m_pModelRecord) {
    debugmsg::Failure("AdjustmentDlg::OnInitDialog", "no settings record or model record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  if (GetDlgItemClientRect(colourpreview::kPreviewControlId, &m_preview, w))
    InflateRect(&m_preview, -kAdjPreviewInset, -kAdjPreviewInset);
  SendDlgItemMessageW(w, kPresetList, WM_SETFONT, reinterpret_cast<WPARAM>(CreateDialogFont(w)), FALSE);
  // Presets need both a colour model and a record that prints in colour. m_selected is filled for
  // every colour model, and WriteBack reads it only in the preset form, which implies one.
  const bool colourModel = rules::Model(m_pModelRecord, modelrec::ModelBit::ColourDevice);
  m_presetForm = colourModel && colourpreview::ShowsColour(true, s);
  if (colourModel) m_selected = s->ColorAdj;
  if (m_presetForm)
    InitPresetForm();
  else
    InitSimpleForm();
  if ((DialogLanguage() & 0xFF) == kAdjVietnamese) GrowItem(w, kContrastLabel, kAdjVietnameseWidening, 0);
  return true;
}

// Hides the simple controls, then closes the gap they leave. If the preset part starts 110 below
// the simple heading, shift is 110: the remaining controls move up by 110 and the window loses 110
// in height.
void AdjustmentDlg::InitPresetForm() {
  HWND w = Window();
  for (int id : kAdjSimpleControls) HideItem(w, id);
  RECT top{}, heading{};
  if (GetDlgItemClientRect(kPresetTop, &top, w) && GetDlgItemClientRect(kSimpleHeading, &heading, w)) {
    const int shift = top.top - heading.top;
    for (int id : kAdjMovedControls) MoveItem(w, id, 0, -shift);
    GrowWindow(w, 0, -shift);
  }
  // Without presets the list is neither filled nor loaded. m_selected keeps the id read in
  // OnInitDialog, so OK writes that same id back.
  if (!colourpresets::Offered(m_pModelRecord)) {
    for (int id : {kPresetTop, kPresetList, kAdvancedButton}) HideItem(w, id);
    return;
  }
  UpdateAdvancedButton();
  FillList();
  // CB_SETCURSEL takes a list index, yet the preset id is passed. This relies on FillList having
  // run first and on the entries standing in id order, 0 to 3.
  SendDlgItemMessageW(w, kPresetList, CB_SETCURSEL, static_cast<WPARAM>(Settings()->ColorAdj), 0);
  LoadPresets();
}

void AdjustmentDlg::InitSimpleForm() {
  HWND w = Window();
  // Black and white output has no presets: an empty list and a button to edit a preset would
  // offer what the form cannot do.
  for (int id : {kPresetTop, kPresetLabel, kPresetList, kAdvancedButton}) HideItem(w, id);
  const DriverSettingsFields* s = Settings();
  m_brightness.value = s->GrayscaleA;
  m_contrast.value = s->GrayscaleB;
  for (Field* f : {&m_brightness, &m_contrast}) {
    SendDlgItemMessageW(w, f->edit, EM_LIMITTEXT, kEditChars, 0);
    // TBM_SETRANGE packs both limits into one LPARAM as 16-bit words, so -100 travels as 65436.
    // The spin button's UDM_SETRANGE32 takes full 32-bit values instead.
    SendDlgItemMessageW(w, f->slider, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(kMin), static_cast<WORD>(kMax)));
    SendDlgItemMessageW(w, f->slider, TBM_SETPOS, TRUE, f->value);
    SendDlgItemMessageW(w, f->spin, UDM_SETRANGE32, static_cast<WPARAM>(kMin), kMax);
    SendDlgItemMessageW(w, f->spin, UDM_SETPOS32, 0, f->value);
    SetValueText(*f, f->value);
  }
}

void AdjustmentDlg::FillList() {
  HWND list = GetDlgItem(Window(), kPresetList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int32_t id = 0; id < colourpresets::kPresetCount; ++id) {
    WCHAR name[kTextChars] = {};
    char narrow[kNarrowTextBytes];
    (void)LoadString(kAdjPresetNames[id], name, narrow);
    const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // CB_ERR and CB_ERRSPACE are both negative. Entries added before the failure stay in the list.
    if (index < 0) {
      debugmsg::Failure("AdjustmentDlg::FillList", "the preset list takes no more entries");
      return;
    }
    // PresetChanged gets the preset id from this item data and not from the entry's position.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), id);
  }
}

void AdjustmentDlg::LoadPresets() {
  DriverSettingsFields* s = Settings();
  // Without stored presets the record takes the neutral values of the presets shown.
  if (!colourpresets::Load(PrinterData(), m_presetList)) ApplyColorEntry(colourpresets::Neutral(0), s);
  ApplyPreset(s->ColorAdj);
}

// The outcome of Find is not looked at; GetCurrent decides. If the list yields no current entry,
// the record keeps the values it has, which after a failed load are the neutral ones.
void AdjustmentDlg::ApplyPreset(int32_t id) {
  CColorListEntry entry;
  m_presetList.Find(id);
  if (m_presetList.GetCurrent(entry)) ApplyColorEntry(entry, Settings());
}

// Enables the button only for colour output and a preset other than 0. Mode 3 counts as colour
// while its mono option is clear: with that, preset 2 enables the button and preset 0 disables it.
void AdjustmentDlg::UpdateAdvancedButton() {
  const uint16_t mode = Settings()->ColorMode & SettingsBit::ColourModeMask;
  const bool colour = mode == kAdjColourModeColour ||
                      (mode == kAdjColourModeWithOption && !ReadBit(Settings(), SettingsBit::ColourOptionMono));
  EnableWindow(GetDlgItem(Window(), kAdvancedButton), colour && Settings()->ColorAdj != 0 ? TRUE : FALSE);
}

void AdjustmentDlg::PresetChanged() {
  HWND list = GetDlgItem(Window(), kPresetList);
  const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const auto id = static_cast<int32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  DriverSettingsFields* s = Settings();
  // Picking the entry that is already active ends here, so the panel is not told of a change that
  // did not happen.
  if (id == s->ColorAdj) return;
  settingsmodel::ChooseAdjustmentPreset(s, id);
  m_selected = id;
  ApplyPreset(id);
  // This decides by the record, so it has to follow ChooseAdjustmentPreset.
  UpdateAdvancedButton();
  Redraw();
  NotifyPanel();
}

// Opens the advanced dialog on the selected preset, then refreshes m_presetList whatever the
// answer was. A non-empty list read from the printer data replaces it whole; otherwise the preset
// is rebuilt from the record and the local curve, and kept in memory only.
void AdjustmentDlg::RunAdvanced() {
  DriverSettingsFields* s = Settings();
  SendDlgItemMessageW(Window(), kPresetList, CB_SETCURSEL, static_cast<WPARAM>(s->ColorAdj), 0);
  float curve[6];
  const CColorListEntry neutral;
  std::copy(std::begin(neutral.curve.point), std::end(neutral.curve.point), curve);
  CCOLORADVDLG2 advanced(s->ColorAdj, static_cast<int32_t>(s->ColorAdjListId), m_presetList, curve);
  // Its answer changes nothing here: what it stored is read back below.
  (void)advanced.DoModal(Window(), PrivateRecord(), Collection(), m_panel);
  CApiPrinterData* data = PrinterData();
  CColorList reread;
  if (data && ReadColorList(*data, reread) && !reread.IsEmpty()) {
    m_presetList = reread;
  } else {
    ColorCurvePoints points;
    std::copy(std::begin(curve), std::end(curve), points.point);
    const auto method = static_cast<int32_t>(s->ColorAdjFlags & SettingsBit::ColourAdjMethodMask);
    // The hue target is shifted down before masking because its mask applies to the shifted value.
    // The method needs no shift, as it sits in the lowest bits.
    const auto target = static_cast<int32_t>((s->ColorAdjFlags >> SettingsBit::ColourAdjHueTargetShift) &
                                             SettingsBit::ColourAdjHueTargetMask);
    if (!m_presetList.Replace(s->ColorAdj, ColorValuesOf(s), method, target, static_cast<int32_t>(s->ColorAdjListId),
                              points))
      debugmsg::Failure("AdjustmentDlg::RunAdvanced", "the edited preset cannot be kept in the list");
  }
  Redraw();
}

// Changes only the text, not field.value. Setting the text raises EN_CHANGE, which brings
// OnCommand to TextChanged, and that stores the number and moves the slider. Spin, slider and
// reset all rely on this route.
void AdjustmentDlg::SetValueText(Field& field, int32_t value) {
  const std::string text = std::to_string(value);
  SetDlgItemTextW(Window(), field.edit, std::u16string(text.begin(), text.end()).c_str());
}

// Runs for typed text and for text set by the dialog itself. Each branch that rewrites the edit
// re-enters this method through EN_CHANGE and then returns, because the nested call has already
// handled the corrected text.
void AdjustmentDlg::TextChanged(Field& field) {
  HWND w = Window();
  HWND edit = GetDlgItem(w, field.edit);
  WCHAR buffer[16] = {};
  GetWindowTextW(edit, buffer, 16);
  std::u16string text(buffer);
  if (!text.empty() && text.back() == u' ') {
    text.pop_back();
    SetWindowTextW(edit, text.c_str());
    // Replacing the text puts the caret at the start, so it is moved back to the end for further
    // typing.
    SendMessageW(edit, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    return;
  }
  const bool valid =
      std::all_of(text.begin(), text.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
  if (!valid) {
    // The caret is read before the text is replaced, which would reset it. Typing a letter after
    // 12 leaves the caret at 3; the text returns to 12 and the caret goes to 2, where it was
    // before the keystroke.
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetValueText(field, field.value);
    const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    return;
  }
  // An empty edit or a lone minus sign is the start of a number still being typed, so field.value
  // keeps the last complete one.
  if (!text.empty() && text != u"-") {
    const std::string digits(text.begin(), text.end());
    const long number = std::strtol(digits.c_str(), nullptr, 10);
    // An entry of 150 is rewritten as 100, and the nested call stores it, redraws and notifies.
    if (number < kMin || number > kMax) {
      SetValueText(field, number < kMin ? kMin : kMax);
      return;
    }
    field.value = static_cast<int16_t>(number);
    SendDlgItemMessageW(w, field.slider, TBM_SETPOS, TRUE, field.value);
    Redraw();
  }
  // The first change to get this far comes from InitSimpleForm filling the edit, not from the
  // user. It only sets the flag; later changes notify the panel.
  if (field.changedOnce)
    NotifyPanel();
  else
    field.changedOnce = true;
}

void AdjustmentDlg::FocusLost(Field& field) {
  WCHAR buffer[16] = {};
  GetDlgItemTextW(Window(), field.edit, buffer, 16);
  const std::u16string text(buffer);
  // all_of is also true for an empty string, so an edit left empty or blank gets the last stored
  // value back.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' '; })) SetValueText(field, field.value);
}

void AdjustmentDlg::OnCommand(int id, int notification) {
  for (Field* f : {&m_brightness, &m_contrast}) {
    if (id != f->edit) continue;
    if (notification == EN_CHANGE) TextChanged(*f);
    if (notification == EN_KILLFOCUS) FocusLost(*f);
    return;
  }
  if (id == kPresetList && notification == CBN_SELCHANGE) {
    PresetChanged();
  } else if (id == kAdvancedButton && notification == BN_CLICKED) {
    RunAdvanced();
  } else if (id == kResetButton && notification == BN_CLICKED) {
    SetValueText(m_brightness, 0);
    SetValueText(m_contrast, 0);
  }
}

void AdjustmentDlg::OnNotify(const NMHDR* header) {
  if (header->code != static_cast<UINT>(UDN_DELTAPOS)) return;
  for (Field* f : {&m_brightness, &m_contrast}) {
    if (static_cast<int>(header->idFrom) != f->spin) continue;
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    // The step starts from the stored value, not from the spin button's own position. From 95, a
    // step of 10 gives 105, rounded to 110, which TextChanged then cuts to 100.
    SetValueText(*f, SpinStep(f->value, step->iDelta));
  }
}

INT_PTR AdjustmentDlg::OnOtherMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_HSCROLL) return 0;
  HWND from = reinterpret_cast<HWND>(lParam);
  for (Field* f : {&m_brightness, &m_contrast}) {
    if (from != GetDlgItem(Window(), f->slider)) continue;
    // The position is asked from the slider because WM_HSCROLL carries it only for thumb
    // movements, not for arrow or page keys.
    const auto position = static_cast<int32_t>(SendMessageW(from, TBM_GETPOS, 0, 0));
    SetValueText(*f, position);
    SendDlgItemMessageW(Window(), f->spin, UDM_SETPOS32, 0, position);
  }
  return 1;
}

void AdjustmentDlg::OnPaint(HDC dc, const PAINTSTRUCT&) {
  colourpreview::PreviewInputs in;
  in.settings = Settings();
  in.model = colourpreview::ModelColourOf(m_pModelRecord);
  in.presetForm = m_presetForm;
  // Brightness and contrast come from the fields, since they reach the record only in WriteBack.
  in.brightness = m_brightness.value;
  in.contrast = m_contrast.value;
  if (in.settings) (void)colourpreview::DrawPreview(Window(), dc, in);  // a missing picture leaves the area empty
}

void AdjustmentDlg::Redraw() { InvalidateRect(Window(), &m_preview, FALSE); }

void AdjustmentDlg::NotifyPanel() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

// Stores the choice of the form that was shown and leaves the other form's values alone.
void AdjustmentDlg::WriteBack() {
  DriverSettingsFields* s = Settings();
  if (m_presetForm) {
    settingsmodel::ChooseAdjustmentPreset(s, m_selected);
  } else {
    settingsmodel::SetGreyAdjustment(s, m_brightness.value, m_contrast.value);
  }
}
