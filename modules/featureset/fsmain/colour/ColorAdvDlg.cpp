// The advanced colour dialog (ColorAdvDlg.h).
#include "colour/ColorAdvDlg.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <string>

#include "colour/ColourListStore.h"
#include "colour/ColourPresets.h"
#include "colour/ColourPreviewRenderer.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

// The same help number fills three slots, and the control texts in the next table go with these
// numbers to the COptionDlg constructor from both constructors of the dialog.
constexpr COptionDlg::Numbers kAdvancedNumbers{CCOLORADVDLG2::kTemplate, CCOLORADVDLG2::kRightToLeftTemplate,
                                               CCOLORADVDLG2::kHelpId,   CCOLORADVDLG2::kHelpId,
                                               CCOLORADVDLG2::kHelpId,   CCOLORADVDLG2::kTitleString};

constexpr ControlTextEntry kAdvancedTexts[] = {
    {8, 5903},    {1561, 545},  {1651, 544},  {1558, 543},  {1004, 551},  {1008, 546},  {1564, 550},
    {1648, 549},  {1568, 30},   {5141, 556},  {1011, 553},  {5142, 558},  {1012, 555},  {5143, 554},
    {1013, 557},  {1009, 6603}, {1010, 6604}, {1017, 6434}, {1000, 6435}, {1002, 6605},
};

// The items each page shows and hides.
constexpr int kAdvBalanceItems[] = {1008, 1007, 1011, 1508, 1012, 1515, 1013, 1516, 5141, 5142, 5143, 1574, 1573, 1572};
// ShowPage hides one page's list and shows the other's, so a control that belongs to one page has
// to be in that page's list, or it stays on screen when the page changes.
constexpr int kAdvHueItems[] = {1564, 1568, 1648, 1563, 1565, 1649, 1061, 1595, 1650, 1004, 1005, 1009, 1128, 1010, 1566, 1658};
constexpr int kAdvHiddenWithBalance[] = {1562, 1003};
constexpr int kAdvHiddenWithHue[] = {1569};
constexpr uint16_t kAdvPresetNames[3] = {6460, 6461, 6462};
// The position in this table is the target number: entry 0 is the choice for all colours and
// entries 1 to 6 are the sectors. TargetChanged takes the combo box index as m_target directly, so
// the order must stay.
constexpr uint16_t kAdvTargetNames[7] = {552, 553, 554, 555, 556, 557, 558};
constexpr uint32_t kAdvPictureButtonImage = 50270;
constexpr int32_t kAdvSectors = 6;
// One slider unit is a hundredth of the number in the field, so 1000 units are 10.00. The sector
// limits m_min and m_max are kept in these units and are divided by 100 before they are compared
// with typed text.
constexpr float kAdvLimit = 1000;        // slider units
constexpr float kAdvValueLimit = 10;     // lightness ... blue
constexpr int32_t kAdvRotationLimit = 180;
// One past the last sector. OnPaint puts it in its copy of the record when no target is chosen;
// LoadPreset turns a 7 in a preset entry into all colours, since it lies above kAdvSectors.
constexpr uint32_t kAdvNoTargetStored = 7;
constexpr int kAdvHueBar = 1815, kAdvBalanceBars = 1814;

// The Default button's hot key (Alt and a letter) by the primary language of the dialog.
struct AdvHotKey {
  int id;
  UINT key;
};
// The id returned here is registered with the key and comes back as wParam of WM_HOTKEY, where
// OnOtherMessage compares it with m_hotKeyId. It must not be 0, because a zero m_hotKeyId means
// that no key is registered.
AdvHotKey AdvDefaultHotKey(uint32_t primaryLanguage) {
  switch (primaryLanguage) {
    case 5:   // Czech
    case 10:  // Spanish
    case 22:  // Portuguese
      return {0xC069, 'E'};
    case 7:  // German
      return {0xC05A, 'Z'};
    default:
      return {0xC083, 'S'};
  }
}

// Layout adjustments by the dialog's language class: widen (the right edge moves), move.
struct AdvLayoutStep {
  int id, widen, move;
};
// Each step widens first and moves second. A pair such as 20 and -20 shifts the left edge 20 to
// the left and keeps the right edge in place; a pair of -a and a pulls the left edge in and keeps
// the right edge. Languages without a case keep the layout as it is.
void AdvAdjustLayout(HWND w, uint32_t language) {
  auto apply = [w](std::initializer_list<AdvLayoutStep> steps) {
    for (const AdvLayoutStep& s : steps) {
      if (s.widen) BaseDlg::GrowItem(w, s.id, s.widen, 0);
      if (s.move) BaseDlg::MoveItem(w, s.id, s.move, 0);
    }
  };
  // Greek and Russian share one pattern with a different amount: four items grow by a, and the
  // items beside them give up the same width or move along by it. Item 1128 gets 4 more with the
  // Greek amount, so 12 instead of 8.
  auto greek = [&apply](int a) {
    apply({{1564, a, 0}, {1648, a, 0}, {1568, a, 0}, {1128, a + (a == 8 ? 4 : 0), 0}, {1649, -a, a}, {1563, -a, a},
           {1565, -a, a}, {1566, -a, a}, {1589, 0, a}, {1661, 0, a}, {1806, 0, a}});
  };
  switch (language) {
    case 2: apply({{8, 20, -20}}); break;     // Bulgarian
    case 8: greek(8); break;                  // Greek
    case 25: greek(20); break;                // Russian
    case 39: apply({{8, 85, -85}}); break;    // Lithuanian
    case 42:                                  // Vietnamese
      apply({{1651, 50, 0}, {1010, 20, 0}, {1648, 30, 0}, {1564, 20, 0}, {1568, 30, 0}, {5141, 30, 0}, {1012, 30, 0},
             {1013, 30, 0}});
      break;
    default: break;
  }
}

using Decimal = CCOLORADVDLG2::Decimal;
// The order matters as well as the content: the painting and dragging code reaches the red, green
// and blue rows as kAdvDecimals[3 + row]. The last number of an entry is its row in the balance
// graph, or -1 for a value that has no marker there.
constexpr Decimal kAdvDecimals[] = {
    {CCOLORADVDLG2::kLightnessSlider, CCOLORADVDLG2::kLightnessField, &ColorAdjustValues::lightness, -1},
    {CCOLORADVDLG2::kContrastSlider, CCOLORADVDLG2::kContrastField, &ColorAdjustValues::contrast, -1},
    {CCOLORADVDLG2::kSaturationSlider, CCOLORADVDLG2::kSaturationField, &ColorAdjustValues::saturation, -1},
    {CCOLORADVDLG2::kRedSlider, CCOLORADVDLG2::kRedField, &ColorAdjustValues::red, 0},
    {CCOLORADVDLG2::kGreenSlider, CCOLORADVDLG2::kGreenField, &ColorAdjustValues::green, 1},
    {CCOLORADVDLG2::kBlueSlider, CCOLORADVDLG2::kBlueField, &ColorAdjustValues::blue, 2},
};

// "%.2f" without the locale: hundredths rounded half away from zero.
std::string AdvFixed2(double v) {
  // The sign is taken from the rounded hundredths, not from the whole part, which is 0 for small
  // values. -0.05 gives h = -5 and prints "-0.05", while -0.004 rounds to 0 and prints "0.00"
  // without a sign.
  const long long h = std::llround(v * 100);
  const long long a = h < 0 ? -h : h;
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (h < 0 ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

// Pending is text that may still become a number while the user types; the readers then go back to
// the accepted value but leave the text alone. Invalid makes them rewrite the field, and Valid
// lets the number through.
enum class AdvReading { Pending, Invalid, Valid };

// A decimal field: digits, a leading '-' and one '.'.
AdvReading AdvClassifyDecimal(const std::u16string& t) {
  // A lone sign or point has to be Pending, or the field would be rewritten after the first key of
  // "-2" or ".5". Longer texts without digits, such as "-.", pass as Valid and read as zero.
  if (t.empty() || t == u"-" || t == u".") return AdvReading::Pending;
  bool point = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c >= u'0' && c <= u'9') continue;
    if (c == u'-' && i == 0) continue;
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    return AdvReading::Invalid;
  }
  return AdvReading::Valid;
}

// An integer field: digits and a leading '-'.
AdvReading AdvClassifyInteger(const std::u16string& t) {
  // Differs from the decimal form in that a point is Invalid anywhere, since the rotation for all
  // colours is a whole number.
  if (t.empty() || t == u"-") return AdvReading::Pending;
  for (size_t i = 0; i < t.size(); ++i)
    if (!((t[i] >= u'0' && t[i] <= u'9') || (t[i] == u'-' && i == 0))) return AdvReading::Invalid;
  return AdvReading::Valid;
}

// The number of a valid text; a text without digits reads 0.
double AdvNumber(const std::u16string& t) {
  // Digits before the point build up whole, and each digit after it is worth a tenth of the one
  // before. "-3.25" gives 3 plus 0.2 plus 0.05, and the sign is put on at the end, so "-0.5" keeps
  // it although its whole part is 0.
  double whole = 0, fraction = 0, scale = 1;
  bool point = false;
  for (char16_t c : t) {
    if (c == u'.') {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      if (point) {
        scale /= 10;
        fraction += (c - u'0') * scale;
      } else {
        whole = whole * 10 + (c - u'0');
      }
    }
  }
  const double v = whole + fraction;
  return !t.empty() && t[0] == u'-' ? -v : v;
}

}  // namespace

// With a curve given, the dialog works on the caller's array, not on its own: LoadPreset and
// PaintGraphs write to it while the dialog runs. It must hold at least six floats and outlive the
// dialog. A null pointer selects m_ownCurve.
CCOLORADVDLG2::CCOLORADVDLG2(int32_t presetId, int32_t sampleKind, const CColorList& presets, float* curve)
    : COptionDlg(kAdvancedNumbers, kAdvancedTexts, static_cast<int>(std::size(kAdvancedTexts))),
      m_initialId(presetId),
      m_sampleKind(sampleKind),
      m_curve(curve ? curve : m_ownCurve),
      m_presets(presets) {}

// Starts without presets and with the dialog's own curve, so OnInitDialog has to fill the list
// before LoadPreset can find an entry.
CCOLORADVDLG2::CCOLORADVDLG2(int32_t presetId, int32_t sampleKind)
    : COptionDlg(kAdvancedNumbers, kAdvancedTexts, static_cast<int>(std::size(kAdvancedTexts))),
      m_initialId(presetId),
      m_sampleKind(sampleKind),
      m_curve(m_ownCurve) {}

CCOLORADVDLG2::~CCOLORADVDLG2() { m_presets.Clear(); }

INT_PTR CCOLORADVDLG2::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CPanelDlg* panel) {
  m_panel = panel;
  auto* s = reinterpret_cast<DriverSettingsFields*>(settings);
  // Taken before the dialog runs, because OnInitDialog already writes a preset into the record.
  // Taken any later, it would hold the preset instead of the settings to go back to.
  const colourpresets::SettingsMirror opening(s);
  const INT_PTR answer = COptionDlg::DoModal(parent, settings, collection);
  // Start-up and a preset switch write the preset shown into the record for the preview; a
  // dialog that is not confirmed leaves the record as it found it.
  if (answer != 1) opening.Restore(s);
  return answer;
}

// Turns a value into slider units, rounding to the nearest hundredth. The 0.005 makes up for
// values that a float stores slightly too small: 0.29 is held as 0.28999999, which plain
// truncation would turn into 28, but with the addition it becomes 29.4999 and gives 29. Negative
// values are treated the same way away from zero.
int32_t CCOLORADVDLG2::Position(float value) {
  const double v = value;
  return static_cast<int32_t>(std::trunc((v >= 0 ? v + 0.005 : v - 0.005) * 100));
}

DriverSettingsFields* CCOLORADVDLG2::Settings() const {
  return reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
}

// Decides two things in this dialog: the sign in which sector hues are stored, and whether
// neighbouring sectors limit each other. Without a model record the answer is false.
bool CCOLORADVDLG2::NewerEngine() const {
  return m_pModelRecord && rules::Model(m_pModelRecord, modelrec::ModelBit::NewerColourEngine);
}

// The order of the steps counts: the geometry is measured from the template's controls, the preset
// is chosen and loaded, the controls are filled from it, and m_initialised is set last so that
// edit notifications sent on the way are ignored.
bool CCOLORADVDLG2::OnInitDialog() {
  DriverSettingsFields* s = Settings();
  if (!s) {
    debugmsg::Failure("CCOLORADVDLG2::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  RegisterDefaultKey();
  // The limits are indexed by target number, so 1 to 6 are used and index 0 is not.
  for (int i = 1; i <= kAdvSectors; ++i) m_max[i] = kAdvLimit, m_min[i] = -kAdvLimit;
  RECT hue{}, balance{}, red{}, green{};
  if (GetDlgItemClientRect(kAdvHueBar, &hue, w) && GetDlgItemClientRect(kAdvBalanceBars, &balance, w) &&
      GetDlgItemClientRect(kRedField, &red, w) && GetDlgItemClientRect(kGreenField, &green, w)) {
    m_graphs = advgraphs::Build(hue.left, hue.top, balance.left, balance.top, balance.right - balance.left, red.top,
                                green.top, IsRightToLeft());
    // Both areas are what ShowPage invalidates on a page change and what PaintGraphs tests the
    // paint rectangle against. Starting 7 above and 1 to the left makes this one take in the
    // strips that InvalidateHueBar erases.
    m_hueArea = {m_graphs.L1 - 1, m_graphs.T1 - 7, m_graphs.L1 + m_graphs.W, m_graphs.T1 + m_graphs.R};
    m_balanceArea = {m_graphs.L2, m_graphs.T2, m_graphs.L2 + m_graphs.W2, m_graphs.T2 + 3 * (m_graphs.R + m_graphs.G)};
  }
  m_working = {};
  m_accepted = m_working;
  if (colourpresets::Offered(m_pModelRecord)) {
    HWND list = GetDlgItem(w, kPresetList);
    for (int i = 0; i < 3; ++i) {
      WCHAR name[kTextChars] = {};
      char narrow[kNarrowTextBytes];
      (void)LoadString(kAdvPresetNames[i], name, narrow);
      const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The item data carries the preset's index, which PresetChanged reads back instead of
      // relying on the position in the list.
      if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
    // Preset ids start at 1 and the index at 0: id 3 selects index 2, and an id of 0 or less falls
    // back to the first preset.
    m_selectedIndex = m_initialId > 0 ? m_initialId - 1 : 0;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_selectedIndex), 0);
    // The stored presets, else the neutral ones; the preset edited goes into the record.
    if (!colourpresets::Load(PrinterData(), m_presets)) ApplyColorEntry(colourpresets::Neutral(0), s);
    // Find makes the entry the list's current one and GetCurrent reads it. If there is no such
    // entry, the record keeps what it holds.
    m_presets.Find(m_selectedIndex + 1);
    CColorListEntry entry;
    if (m_presets.GetCurrent(entry)) ApplyColorEntry(entry, s);
  } else {
    HideItem(w, kPresetList);
    m_selectedIndex = 0;
  }
  // Reached with an empty list when presets are not offered or the load above left nothing.
  // LoadPreset needs an entry: without one it returns before setting target, method, curve and
  // values.
  if (m_presets.IsEmpty()) {
    ApplyColorEntry(colourpresets::Neutral(0), s);
    (void)colourpresets::Load(nullptr, m_presets);
  }
  LoadPreset(m_selectedIndex + 1);
  HWND targets = GetDlgItem(w, kTargetList);
  SendMessageW(targets, WM_SETFONT, reinterpret_cast<WPARAM>(CreateDialogFont(w)), FALSE);
  for (uint16_t id : kAdvTargetNames) {
    WCHAR name[kTextChars] = {};
    char narrow[kNarrowTextBytes];
    (void)LoadString(id, name, narrow);
    SendMessageW(targets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // The limit matches the buffer in FieldText, which has room for kFieldChars characters and the
  // terminating zero, so a full field is read without loss.
  for (int id : {kHueField, kLightnessField, kContrastField, kSaturationField, kRedField, kGreenField, kBlueField})
    SendDlgItemMessageW(w, id, EM_LIMITTEXT, kFieldChars, 0);
  // The message packs minimum and maximum into two 16-bit halves. The cast to WORD keeps the minus
  // sign of -1000 (0xFC18) from spilling into the upper half, and the trackbar reads the halves as
  // signed.
  for (const Decimal& d : kAdvDecimals)
    SendDlgItemMessageW(w, d.slider, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-1000), 1000));
  SyncControls();
  // The hue field read back as typed: for all colours this clears the sector hues, a sector's
  // stored value takes its shown two decimals.
  ReadHueField();
  m_accepted = m_working;
  ShowPage(m_method);
  if (HBITMAP picture = LoadPngResource(ResourceModule(), kAdvPictureButtonImage))
    SendDlgItemMessageW(w, kPictureButton, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  // The button's own procedure is kept in m_pictureProc; PictureButtonProc passes messages on to
  // it and OnDestroy puts it back.
  if (HWND button = GetDlgItem(w, kPictureButton))
    m_pictureProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCOLORADVDLG2::PictureButtonProc)));
  else
    debugmsg::Failure("CCOLORADVDLG2::OnInitDialog", "no picture button", "5145");
  for (int id : {1558, 1004, 1008})
    if (!IsRightToLeft()) AutoSizeDlgItem(w, id, 8);
  AdvAdjustLayout(w, DialogLanguage() & 0xFF);
  // From here on a change in an edit field counts as user input and OnCommand reads it.
  m_initialised = true;
  return true;
}

// Copies one list entry into the dialog's state. Apart from the adjustment method it does not
// touch the record, so callers use ApplyColorEntry for that, and SyncControls for the controls. If
// the entry is missing, the state stays as it was.
void CCOLORADVDLG2::LoadPreset(int32_t id) {
  m_presets.Find(id);
  CColorListEntry entry;
  if (!m_presets.GetCurrent(entry)) return;
  // A target outside the known range becomes all colours, which keeps later uses of m_target as an
  // index into the sector arrays in bounds.
  m_target = entry.hueTarget < kNoTarget || entry.hueTarget > kAdvSectors ? kAllColours : entry.hueTarget;
  m_method = entry.method;
  m_sampleKind = entry.sampleKind;
  std::copy(std::begin(entry.curve.point), std::end(entry.curve.point), m_curve);
  m_working = entry.values;
  DriverSettingsFields* s = Settings();
  settingsmodel::SetAdjustmentMethod(s, static_cast<uint32_t>(m_method));
}

// Brings the controls in line with m_target and m_working after both have been replaced. Setting a
// trackbar's position from code sends no scroll message, and SetFieldText shields the text
// changes, so nothing is read back from here.
void CCOLORADVDLG2::SyncControls() {
  HWND w = Window();
  SendDlgItemMessageW(w, kTargetList, CB_SETCURSEL, static_cast<WPARAM>(m_target), 0);
  SetHueRange();
  ShowHue();
  for (const Decimal& d : kAdvDecimals) {
    SendDlgItemMessageW(w, d.slider, TBM_SETPOS, TRUE, Position(m_working.*d.value));
    ShowDecimal(d);
  }
  // The loaded values become the ones that an unfinished or invalid entry falls back to.
  m_accepted = m_working;
}

void CCOLORADVDLG2::ShowPage(int32_t method) {
  HWND w = Window();
  // Any method other than balance is treated as hue, so after this m_method is one of the two.
  m_method = method == kMethodBalance ? kMethodBalance : kMethodHue;
  const bool balance = m_method == kMethodBalance;
  CheckDlgButton(w, kBalancePage, balance ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kHuePage, balance ? BST_UNCHECKED : BST_CHECKED);
  if (balance) {
    for (int id : kAdvHueItems) HideItem(w, id);
    for (int id : kAdvBalanceItems) ShowItem(w, id);
  } else {
    for (int id : kAdvBalanceItems) HideItem(w, id);
    for (int id : kAdvHueItems) ShowItem(w, id);
  }
  // The graph area of the page left is drawn over; the page shown draws its own, which the
  // template does not place where the other page's was.
  InvalidateRect(w, balance ? &m_hueArea : &m_balanceArea, TRUE);
  InvalidateRect(w, balance ? &m_balanceArea : &m_hueArea, FALSE);
  if (balance)
    for (int id : kAdvHiddenWithBalance) HideItem(w, id);
  else
    for (int id : kAdvHiddenWithHue) HideItem(w, id);
}

// The hue slider has two scales: whole steps from -180 to 180 for all colours, and hundredths from
// -1000 to 1000 for a sector. The range is set before the position, because a trackbar forces a
// position into the range it has at that moment. With no target the slider rests at 0.
void CCOLORADVDLG2::SetHueRange() {
  HWND slider = GetDlgItem(Window(), kHueSlider);
  if (m_target == kAllColours) {
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-kAdvRotationLimit), kAdvRotationLimit));
    SendMessageW(slider, TBM_SETPOS, TRUE, m_working.hueRotation);
  } else {
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-1000), 1000));
    SendMessageW(slider, TBM_SETPOS, TRUE, m_target > 0 ? Position(ShownSector(m_target)) : 0);
  }
}

// The target must be 1 to 6, since it indexes the array after 1 is subtracted. Without the newer
// engine the stored hue has the opposite sign of the shown one: 2.50 stored is shown as -2.50.
float CCOLORADVDLG2::ShownSector(int target) const {
  const float stored = m_working.sectorHue[target - 1];
  return NewerEngine() ? stored : -stored;
}

void CCOLORADVDLG2::SetFieldText(int field, const std::string& text) {
  // Setting the text sends EN_CHANGE before the call returns. The flag lets OnCommand tell this
  // from typing; without it the field would be read back while it is being formatted.
  m_formatting = true;
  SetDlgItemTextW(Window(), field, std::u16string(text.begin(), text.end()).c_str());
  m_formatting = false;
}

// Reads at most kFieldChars characters; an empty field gives an empty string, which the
// classifiers call Pending.
std::u16string CCOLORADVDLG2::FieldText(int field) const {
  WCHAR text[kFieldChars + 1] = {};
  GetDlgItemTextW(Window(), field, text, kFieldChars + 1);
  return std::u16string(text);
}

void CCOLORADVDLG2::ShowHue() {
  if (m_target == kAllColours)
    SetFieldText(kHueField, std::to_string(m_working.hueRotation));
  else if (m_target > 0)
    SetFieldText(kHueField, AdvFixed2(ShownSector(m_target)));
  else
    SetFieldText(kHueField, "0");
}

void CCOLORADVDLG2::ShowDecimal(const Decimal& d) { SetFieldText(d.field, AdvFixed2(m_working.*d.value)); }

// Takes the position p of the current sector in slider units and limits its two neighbours, so
// that adjacent sectors cannot drift more than 1000 units apart in the guarded direction. The
// sectors form a ring: 1 and 6 are neighbours. The sector's own limits come from edits of its
// neighbours. With the newer engine the limits stay at plus and minus 1000.
void CCOLORADVDLG2::SetNeighbourLimits(float p) {
  if (NewerEngine() || m_target < 1) return;
  const int left = m_target == 1 ? kAdvSectors : m_target - 1;
  const int right = m_target == kAdvSectors ? 1 : m_target + 1;
  if (p >= 0) {
    // With sector 1 at 300, sector 2 may go down to -700 and no further, while sector 6 gets its
    // full upper range back.
    m_min[right] = p - kAdvLimit;
    m_max[left] = kAdvLimit;
  } else {
    // With sector 1 at -300, sector 6 may go up to 700, and the lower limit of sector 2 returns to
    // -1000.
    m_max[left] = kAdvLimit + p;
    m_min[right] = -kAdvLimit;
  }
}

// Reads the hue field after typing and carries the value to the slider, the bar and the preview.
// The text is rewritten only when it is invalid or has reached a limit; otherwise the user's
// typing and caret stay untouched.
void CCOLORADVDLG2::ReadHueField() {
  if (m_target == kNoTarget) return;
  const std::u16string text = FieldText(kHueField);
  const AdvReading r = m_target == kAllColours ? AdvClassifyInteger(text) : AdvClassifyDecimal(text);
  if (r != AdvReading::Valid) {
    // Rotation and sector hues go back together, because a valid entry may change both. Pending
    // text such as "-" stays in the field for the user to finish.
    m_working.hueRotation = m_accepted.hueRotation;
    std::copy(std::begin(m_accepted.sectorHue), std::end(m_accepted.sectorHue), m_working.sectorHue);
    if (r == AdvReading::Invalid) ShowHue();
    return;
  }
  const double typed = AdvNumber(text);
  if (m_target == kAllColours) {
    // A rotation for all colours replaces the adjustments of single sectors, so taking a number
    // here, even 0, clears them. SliderMoved does the same.
    std::fill(std::begin(m_working.sectorHue), std::end(m_working.sectorHue), 0.0f);
    const double n = std::clamp(typed, -1e6, 1e6);
    // Typing 200 stores 180 and rewrites the field as "180"; typing 45 stores 45 and leaves the
    // text alone.
    if (n <= -kAdvRotationLimit || n >= kAdvRotationLimit) {
      m_working.hueRotation = n <= -kAdvRotationLimit ? -kAdvRotationLimit : kAdvRotationLimit;
      ShowHue();
    } else {
      m_working.hueRotation = static_cast<int32_t>(n);
    }
    SendDlgItemMessageW(Window(), kHueSlider, TBM_SETPOS, TRUE, m_working.hueRotation);
  } else {
    float& stored = m_working.sectorHue[m_target - 1];
    const float sign = NewerEngine() ? 1.0f : -1.0f;
    // The comparison is made in the stored sign: without the newer engine a typed 2.5 is compared
    // with, and stored as, -2.5. An unchanged value needs no limits, slider or repaint.
    if (static_cast<float>(typed) * sign == stored) return;
    float taken = static_cast<float>(typed);
    // The limits are slider units and the typed number is not: an upper limit of 700 is 7.00, so a
    // typed 8 is taken as 7 and the field shows "7.00".
    if (taken >= m_max[m_target] / 100) {
      taken = m_max[m_target] / 100;
      stored = taken * sign;
      ShowHue();
    } else if (taken <= m_min[m_target] / 100) {
      taken = m_min[m_target] / 100;
      stored = taken * sign;
      ShowHue();
    } else {
      stored = taken * sign;
    }
    // Uses the value after limiting, converted back to slider units, because the neighbours must
    // follow what was stored rather than what was typed.
    SetNeighbourLimits(taken * 100);
    SendDlgItemMessageW(Window(), kHueSlider, TBM_SETPOS, TRUE, Position(taken));
  }
  m_accepted.hueRotation = m_working.hueRotation;
  std::copy(std::begin(m_working.sectorHue), std::end(m_working.sectorHue), m_accepted.sectorHue);
  InvalidateHueBar(false);
  InvalidatePreview();
}

// Serves the six fields of kAdvDecimals in the manner of ReadHueField: a pending or invalid text
// restores the accepted value, a valid one goes to slider, marker and preview.
void CCOLORADVDLG2::ReadDecimalField(const Decimal& d) {
  const std::u16string text = FieldText(d.field);
  const AdvReading r = AdvClassifyDecimal(text);
  float& value = m_working.*d.value;
  if (r != AdvReading::Valid) {
    value = m_accepted.*d.value;
    if (r == AdvReading::Invalid) ShowDecimal(d);
    return;
  }
  const auto typed = static_cast<float>(std::clamp(AdvNumber(text), -1e6, 1e6));
  if (typed == value) return;
  const bool channel = d.row >= 0;
  // The colour channels count the limit itself as reached, the other three values only what lies
  // beyond it. A typed "10" is therefore rewritten as "10.00" in the red field but stays "10" in
  // the lightness field; 12.5 becomes 10.00 in either.
  if (channel ? typed <= -kAdvValueLimit : typed < -kAdvValueLimit) {
    value = -kAdvValueLimit;
    ShowDecimal(d);
  } else if (channel ? typed >= kAdvValueLimit : typed > kAdvValueLimit) {
    value = kAdvValueLimit;
    ShowDecimal(d);
  } else {
    value = typed;
  }
  SendDlgItemMessageW(Window(), d.slider, TBM_SETPOS, TRUE, Position(value));
  m_accepted.*d.value = value;
  if (channel) InvalidateRow(d.row);
  InvalidatePreview();
}

// Handles whichever slider sent the scroll message. The hue slider is treated by target, the
// others are looked up in kAdvDecimals, and the values reached become accepted at once.
void CCOLORADVDLG2::SliderMoved(HWND slider) {
  HWND w = Window();
  const auto position = static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  // The field texts set below raise EN_CHANGE; while this guard is set OnCommand merely tells the
  // panel and does not read the fields back.
  m_sliderGuard = true;
  if (slider == GetDlgItem(w, kHueSlider)) {
    if (m_target == kAllColours) {
      std::fill(std::begin(m_working.sectorHue), std::end(m_working.sectorHue), 0.0f);
      m_working.hueRotation = position;
    } else if (m_target > 0) {
      // The thumb can be dragged past a limit set by a neighbour, so it is put back. With a lower
      // limit of -700 and the thumb at -850, the slider returns to -700, the field shows -7.00,
      // and without the newer engine 7.00 is stored.
      const auto p = static_cast<float>(std::clamp<float>(static_cast<float>(position), m_min[m_target], m_max[m_target]));
      if (p != static_cast<float>(position)) SendMessageW(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(p));
      SetNeighbourLimits(p);
      m_working.sectorHue[m_target - 1] = (NewerEngine() ? p : -p) / 100;
    }
    if (m_target != kNoTarget) {
      ShowHue();
      InvalidateHueBar(false);
      m_accepted.hueRotation = m_working.hueRotation;
      std::copy(std::begin(m_working.sectorHue), std::end(m_working.sectorHue), m_accepted.sectorHue);
    }
  }
  for (const Decimal& d : kAdvDecimals) {
    if (slider != GetDlgItem(w, d.slider)) continue;
    m_working.*d.value = static_cast<float>(position) / 100;
    ShowDecimal(d);
    // The row's marker follows its value.
    if (d.row >= 0) InvalidateRow(d.row);
    m_accepted.*d.value = m_working.*d.value;
  }
  m_sliderGuard = false;
  InvalidatePreview();
}

// Changes which hue the slider and field stand for, not the values: sector hues survive a switch
// to all colours until a rotation is entered. A cleared selection gives a negative index and is
// ignored.
void CCOLORADVDLG2::TargetChanged() {
  const auto index = static_cast<int32_t>(SendDlgItemMessageW(Window(), kTargetList, CB_GETCURSEL, 0, 0));
  if (index < 0 || index == m_target) return;
  m_target = index;
  SetHueRange();
  ShowHue();
  InvalidateHueBar(true);
  NotifyPanel();
  InvalidatePreview();
}

// Puts the working state into the list under the id of the selected preset. It must run while
// m_selectedIndex still names the preset that was edited.
void CCOLORADVDLG2::KeepEdits() {
  ColorCurvePoints curve;
  std::copy(m_curve, m_curve + 6, curve.point);
  if (!m_presets.Replace(m_selectedIndex + 1, m_working, m_method, m_target, m_sampleKind, curve))
    debugmsg::Failure("CCOLORADVDLG2::KeepEdits", "the edited preset cannot be kept in the list");
}

void CCOLORADVDLG2::PresetChanged() {
  HWND list = GetDlgItem(Window(), kPresetList);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const auto index = static_cast<int32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (index == m_selectedIndex) return;
  // The edits are stored before anything is loaded, since LoadPreset overwrites m_working,
  // m_target, m_method and the curve. m_selectedIndex is moved on further below for the same
  // reason.
  KeepEdits();
  const int32_t before = m_method;
  m_presets.Find(index + 1);
  CColorListEntry entry;
  if (m_presets.GetCurrent(entry)) ApplyColorEntry(entry, Settings());
  LoadPreset(index + 1);
  SyncControls();
  InvalidateHueBar(true);
  for (int row = 0; row < 3; ++row) InvalidateRow(row);
  // The page is rebuilt only if the two presets are on different pages. Comparing against balance
  // puts the other methods together as hue, as ShowPage does.
  if ((m_method == kMethodBalance) != (before == kMethodBalance)) ShowPage(m_method);
  m_selectedIndex = index;
  InvalidatePreview();
  NotifyPanel();
}

// Resets the page on show and leaves the other page's values alone: on the balance page the three
// channels, on the hue page the hues with lightness, contrast and saturation.
void CCOLORADVDLG2::Default() {
  if (m_method == kMethodBalance) {
    m_working.red = m_working.green = m_working.blue = 0;
    for (int row = 0; row < 3; ++row) InvalidateRow(row);
  } else {
    // The target is part of the test, so choosing Default with a sector selected returns to all
    // colours even if the hues are already zero.
    const bool neutral = m_target == kAllColours && m_working.hueRotation == 0 &&
                         std::all_of(std::begin(m_working.sectorHue), std::end(m_working.sectorHue),
                                     [](float v) { return v == 0.0f; });
    if (!neutral) {
      m_working.hueRotation = 0;
      std::fill(std::begin(m_working.sectorHue), std::end(m_working.sectorHue), 0.0f);
      m_target = kAllColours;
      SendDlgItemMessageW(Window(), kTargetList, CB_SETCURSEL, 0, 0);
      // The narrowed limits came from sector positions that no longer exist, so each sector gets
      // its full range back.
      for (int i = 1; i <= kAdvSectors; ++i) m_max[i] = kAdvLimit, m_min[i] = -kAdvLimit;
      SetHueRange();
      InvalidateHueBar(true);
    }
    // Done even when the hue was already neutral, because the field may hold unfinished text such
    // as "-" that stands for no value.
    ShowHue();
    m_working.lightness = m_working.contrast = m_working.saturation = 0;
  }
  for (const Decimal& d : kAdvDecimals) {
    SendDlgItemMessageW(Window(), d.slider, TBM_SETPOS, TRUE, Position(m_working.*d.value));
    ShowDecimal(d);
  }
  m_accepted = m_working;
  InvalidatePreview();
  NotifyPanel();
}

// Text changes are sorted out first. Those made by the dialog itself, recognised by either guard,
// are passed to the panel and not read; those typed by the user go to the reader of that field.
void CCOLORADVDLG2::OnCommand(int id, int notification) {
  if (notification == EN_CHANGE) {
    if (!m_initialised) return;
    if (m_formatting || m_sliderGuard) {
      NotifyPanel();
      return;
    }
    if (id == kHueField) {
      ReadHueField();
      return;
    }
    for (const Decimal& d : kAdvDecimals)
      if (id == d.field) ReadDecimalField(d);
    return;
  }
  switch (id) {
    case kBalancePage:
    case kHuePage: {
      const int32_t method = id == kBalancePage ? kMethodBalance : kMethodHue;
      // Choosing the page already shown skips the switching of controls but still redraws the
      // preview.
      if (method != m_method) ShowPage(method);
      InvalidatePreview();
      break;
    }
    case kTargetList:
      if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE) TargetChanged();
      break;
    case kPresetList:
      if (notification == CBN_SELCHANGE) PresetChanged();
      break;
    case kDefaultButton:
      Default();
      break;
    default:
      break;
  }
}

void CCOLORADVDLG2::RegisterDefaultKey() {
  const AdvHotKey key = AdvDefaultHotKey(DialogLanguage() & 0xFF);
  // Another program holding the combination leaves the dialog without the key, as the user
  // would find it with that program running; the button still works.
  if (RegisterHotKey(Window(), key.id, MOD_ALT, key.key))
    m_hotKeyId = key.id;
  else
    debugmsg::Failure("CCOLORADVDLG2::RegisterDefaultKey", "the Default button's hot key is taken");
}

void CCOLORADVDLG2::OnHotKey() {
  HWND button = GetDlgItem(Window(), kDefaultButton);
  // The hot key arrives as a message of its own, without the checks a click on the button goes
  // through, so a disabled or hidden button is respected here.
  if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) return;
  // A drag still in progress would write its value over the defaults with the next mouse move.
  EndDrag();
  SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(kDefaultButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Stands in for the picture button's window procedure. A left click steps to the next sample
// picture, and each message still reaches the button's own procedure, or the system's default one
// when no dialog or saved procedure is found.
LRESULT CALLBACK CCOLORADVDLG2::PictureButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = dynamic_cast<CCOLORADVDLG2*>(CBoundDialog::BoundTo(GetParent(button)));
  if (!self || !self->m_pictureProc) return DefWindowProcW(button, message, wParam, lParam);
  switch (message) {
    case WM_HELP:
      self->m_pictureHelped = true;
      break;
    case WM_LBUTTONUP:
      // A help request on the button marks the next release of the mouse as belonging to it; that
      // release clears the mark and does not change the picture.
      if (self->m_pictureHelped) {
        self->m_pictureHelped = false;
      } else {
        // The sample kind runs 0, 1, 2 and back to 0. A value outside that range is left alone.
        if (self->m_sampleKind >= 0 && self->m_sampleKind <= 2) self->m_sampleKind = (self->m_sampleKind + 1) % 3;
        self->InvalidatePreview();
      }
      break;
    default:
      break;
  }
  const LRESULT answer = CallWindowProcW(self->m_pictureProc, button, message, wParam, lParam);
  if (message != WM_SETCURSOR) return answer;
  // After the button's own answer, which sets the class's arrow.
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return TRUE;
}

// Capture and confinement start with a press on either page, and EndDrag undoes both. A drag
// begins only on the balance page, when the press hits a row's marker.
void CCOLORADVDLG2::PressMouse(POINT at) {
  SetCapture(Window());
  ConfineCursor();
  if (m_method != kMethodBalance) return;
  for (int row = 0; row < 3; ++row) {
    const Decimal& d = kAdvDecimals[3 + row];
    const int32_t x = advgraphs::RowMarker(m_graphs, m_working.*d.value);
    if (advgraphs::OnRowMarker(m_graphs, x, advgraphs::RowMarkerTop(m_graphs, row), at.x, at.y)) {
      m_dragRow = row;
      m_pressAt = at;
      return;
    }
  }
}

void CCOLORADVDLG2::MoveMouse(POINT at, bool leftDown) {
  // Windows may send a mouse move without any movement, so a move at the point of the press is
  // ignored; otherwise pressing a marker could already change its value.
  if (m_dragRow < 0 || !leftDown || (at.x == m_pressAt.x && at.y == m_pressAt.y)) return;
  const Decimal& d = kAdvDecimals[3 + m_dragRow];
  // The pointer may be anywhere in the dialog, so its position is limited to the ends of the bar
  // before it is turned into a value.
  const int32_t x = std::clamp(at.x, static_cast<LONG>(m_graphs.Y0b), static_cast<LONG>(m_graphs.Y1b));
  m_working.*d.value = advgraphs::RowValueAt(m_graphs, x);
  m_sliderGuard = true;
  SendDlgItemMessageW(Window(), d.slider, TBM_SETPOS, TRUE, Position(m_working.*d.value));
  ShowDecimal(d);
  m_sliderGuard = false;
  m_accepted.*d.value = m_working.*d.value;
  InvalidateRow(m_dragRow);
  InvalidatePreview();
  // Paints at once, so that the marker and the preview keep up with the mouse instead of waiting
  // until no other messages are left.
  UpdateWindow(Window());
}

// From the press to the release the cursor cannot leave the client area (its right and bottom
// edges included), so a drag past the bars' ends stops at the dialog's edge.
void CCOLORADVDLG2::ConfineCursor() {
  RECT client{};
  if (!GetClientRect(Window(), &client)) {
    debugmsg::Failure("CCOLORADVDLG2::ConfineCursor", "the dialog's client area cannot be read");
    return;
  }
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  ClientToScreen(Window(), &corners[0]);
  ClientToScreen(Window(), &corners[1]);
  // A mirrored dialog maps its left edge to the right: order the corners on the screen.
  const RECT onScreen{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                      std::max(corners[0].x, corners[1].x) + 1, std::max(corners[0].y, corners[1].y) + 1};
  if (!ClipCursor(&onScreen)) {
    debugmsg::Failure("CCOLORADVDLG2::ConfineCursor", "the cursor cannot be confined to the dialog");
    return;
  }
  m_cursorConfined = true;
}

// Releases the cursor only if this dialog confined it; a failed ConfineCursor leaves the flag
// unset. Repeated calls do nothing.
void CCOLORADVDLG2::FreeCursor() {
  if (!m_cursorConfined) return;
  m_cursorConfined = false;
  if (!ClipCursor(nullptr)) debugmsg::Failure("CCOLORADVDLG2::FreeCursor", "the cursor cannot be freed");
}

void CCOLORADVDLG2::EndDrag() {
  FreeCursor();
  // Releasing the capture sends WM_CAPTURECHANGED, which enters EndDrag again. The inner call
  // finds the cursor free and the capture gone and finishes the drag; this one then stops at the
  // negative m_dragRow.
  if (GetCapture() == Window()) ReleaseCapture();
  if (m_dragRow < 0) return;
  m_dragRow = -1;
  m_accepted.red = m_working.red;
  m_accepted.green = m_working.green;
  m_accepted.blue = m_working.blue;
}

// Ends what reaches beyond the dialog's own state: the cursor's confinement, the replaced button
// procedure and the registered hot key. The button gets its procedure back while its window still
// exists.
void CCOLORADVDLG2::OnDestroy() {
  EndDrag();
  if (HWND button = GetDlgItem(Window(), kPictureButton); button && m_pictureProc)
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pictureProc));
  m_pictureProc = nullptr;
  if (m_hotKeyId && !UnregisterHotKey(Window(), m_hotKeyId))
    debugmsg::Failure("CCOLORADVDLG2::OnDestroy", "the Default button's hot key cannot be released");
  m_hotKeyId = 0;
}

INT_PTR CCOLORADVDLG2::OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    if (m_hotKeyId && static_cast<int>(wParam) == m_hotKeyId) OnHotKey();
    return 1;
  }
  // The macros keep the sign of the coordinates, which can be negative while the mouse is
  // captured. The point has meaning for the mouse messages alone.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN: PressMouse(at); return 1;
    case WM_MOUSEMOVE: MoveMouse(at, (wParam & MK_LBUTTON) != 0); return 1;
    case WM_LBUTTONUP: EndDrag(); return 1;
    // Another window took the mouse while the button was down.
    case WM_CAPTURECHANGED: EndDrag(); return 0;
    default: break;
  }
  if (message != WM_HSCROLL) return 0;
  // TB_ENDTRACK is the highest trackbar code, so other values in the low word are ignored. For a
  // trackbar lParam is its window handle, by which SliderMoved recognises it.
  if (LOWORD(wParam) <= TB_ENDTRACK) SliderMoved(reinterpret_cast<HWND>(lParam));
  return 1;
}

// The area is not erased first, since OnPaint fills it black before drawing; erasing as well would
// add flicker.
void CCOLORADVDLG2::InvalidatePreview() {
  RECT r{};
  if (GetDlgItemClientRect(kPreviewControl, &r, Window())) InvalidateRect(Window(), &r, FALSE);
}

void CCOLORADVDLG2::InvalidateHueBar(bool brackets) {
  const advgraphs::Geometry& g = m_graphs;
  const RECT bar{static_cast<LONG>(g.X0), g.T1 + 2, static_cast<LONG>(g.X1), static_cast<LONG>(g.T1 + 2 + g.HH)};
  InvalidateRect(Window(), &bar, FALSE);
  if (!brackets) return;
  // The brackets move with the target: the strips around the bar are erased.
  const RECT above{g.L1 - 1, g.T1 - 7, g.L1 + g.W, g.T1 + 2};
  const RECT below{g.L1 - 1, static_cast<LONG>(g.T1 + 2 + g.HH), g.L1 + g.W, g.T1 + g.R};
  InvalidateRect(Window(), &above, TRUE);
  InvalidateRect(Window(), &below, TRUE);
}

// The strip is invalidated across its whole width because the marker's former position is not
// kept. Without the erase the old marker would remain beside the new one.
void CCOLORADVDLG2::InvalidateRow(int row) {
  const advgraphs::Geometry& g = m_graphs;
  const int32_t y = advgraphs::RowMarkerTop(g, row);
  // The marker's strip is erased where the marker was; the bar itself is drawn over.
  const RECT strip{g.L2, y, g.L2 + g.W2, y + g.H + 2};
  const int32_t top = g.T2 + g.D + row * (g.R + g.G);
  const RECT bar{static_cast<LONG>(g.Y0b), top, g.L2 + g.W2 - g.H - 4, static_cast<LONG>(top + g.HB + 4)};
  InvalidateRect(Window(), &strip, TRUE);
  InvalidateRect(Window(), &bar, FALSE);
}

// Draws the graph of the current page if the paint rectangle touches it. On the hue page it also
// refreshes m_curve, so the curve that KeepEdits stores comes from the last hue bar drawn, or from
// the loaded preset if none was.
void CCOLORADVDLG2::PaintGraphs(HDC dc, const RECT& paint) {
  RECT overlap{};
  if (m_method == kMethodBalance) {
    if (!IntersectRect(&overlap, &m_balanceArea, &paint)) return;
    for (int row = 0; row < 3; ++row) {
      advgraphs::PaintBalanceRow(dc, m_graphs, row);
      advgraphs::PaintRowMarker(dc, m_graphs, row, advgraphs::RowMarker(m_graphs, m_working.*kAdvDecimals[3 + row].value));
    }
    return;
  }
  if (!IntersectRect(&overlap, &m_hueArea, &paint)) return;
  int32_t markers[7] = {};
  // The markers are indexed by target number, like the limits, so element 0 stays unused.
  for (int t = 1; t <= kAdvSectors; ++t) markers[t] = advgraphs::SectorMarker(m_graphs, m_working.sectorHue[t - 1]);
  advgraphs::Boundaries b;
  advgraphs::PaintHueBar(dc, m_graphs, m_working.hueRotation, m_target, markers, &b);
  // The sector boundaries drawn are the preset's curve.
  std::copy(std::begin(b.shifted), std::end(b.shifted), m_curve);
}

// The panel is optional; a dialog opened without one has nobody to tell.
void CCOLORADVDLG2::NotifyPanel() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

void CCOLORADVDLG2::OnPaint(HDC dc, const PAINTSTRUCT& paint) {
  PaintGraphs(dc, paint.rcPaint);
  RECT area{}, overlap{};
  if (!GetDlgItemClientRect(kPreviewControl, &area, Window()) || !IntersectRect(&overlap, &area, &paint.rcPaint)) return;
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The preset being edited, always in colour.
  DriverSettingsFields shown = *Settings();
  // Works on a local copy of the record, so neither the forced colour mode nor the unconfirmed
  // values below reach the real settings.
  settingsmodel::SetColourMode(&shown, settingsmodel::kColourModeColour);
  const uint32_t target = m_target == kNoTarget ? kAdvNoTargetStored : static_cast<uint32_t>(m_target);
  ApplyColorEntry(CColorListEntry(0, m_working, m_method, static_cast<int32_t>(target), m_sampleKind, {}), &shown);
  colourpreview::PreviewInputs in;
  in.settings = &shown;
  in.model = colourpreview::ModelColourOf(m_pModelRecord);
  in.presetForm = true;
  auto* module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(Window(), GWLP_HINSTANCE));
  (void)colourpreview::RenderPreview(dc, area, module, in);  // a missing picture leaves the area black
}

// Stores the edited preset in the record, marks it as the chosen one, and saves the list.
// KeepEdits must come before WriteColorList, or the stored list would lack the latest edits.
// Without printer data the record is still updated and the failure is logged.
void CCOLORADVDLG2::WriteBack() {
  DriverSettingsFields* s = Settings();
  const int32_t id = m_selectedIndex + 1;
  ApplyColorEntry(CColorListEntry(id, m_working, m_method, m_target, m_sampleKind, {}), s);
  settingsmodel::ChooseAdjustmentPreset(s, id);
  KeepEdits();
  CApiPrinterData* data = PrinterData();
  if (!data || !WriteColorList(*data, m_presets))
    debugmsg::Failure("CCOLORADVDLG2::WriteBack", "the colour presets cannot be stored in the printer's data");
}
