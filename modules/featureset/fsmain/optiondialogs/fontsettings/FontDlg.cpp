// The font settings dialog (FontDlg.h).
#include "optiondialogs/fontsettings/FontDlg.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/fonttable/FontTableDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"
#include "win/dialog.h"
#include "win/gdi.h"

namespace {

// Lets the user pick how TrueType fonts reach the printer, working on member copies until OK.
// DoModal keeps the panel and the kind of sheet, then the frame calls OnInitDialog, which loads
// m_choice and m_noSubstitution from the DEVMODE and the settings and fits the layout to the
// model. UpdateChoices reconciles those two members with each other and with the controls, at
// opening and whenever the check box is clicked. WriteBack reads the buttons once more and stores
// the result, adding a substitution table where one is needed.
constexpr ControlTextEntry kFontDlgTexts[] = {
    {FontDlg::kCaption, 805},    {FontDlg::kOutline, 102},        {FontDlg::kNative, 1550}, {FontDlg::kRaster, 101},
    {FontDlg::kSubstitute, 103}, {FontDlg::kNoSubstitution, 806}, {FontDlg::kTable, 104}};
// Primary languages (the low byte of the language id) and the driver's two Chinese codes.
constexpr uint32_t kFontDlgJapanese = 0x11, kFontDlgKorean = 0x12, kFontDlgSimplifiedChinese = 192,
                   kFontDlgTraditionalChinese = 193;
constexpr uint32_t kFontDlgVietnamese = 0x2A;
// The model code whose fallback from substitution is bitmaps whatever the language.
constexpr uint32_t kFontDlgBitmapTrueTypeCode = 16;
// GetDlgItemTextA counts the terminating null in its limit, so at most 59 characters are measured.
constexpr int kFontDlgEstimateChars = 60;
// The OK button's width at which an estimate counts unscaled; a button 150 wide gives a scale of
// 2.
constexpr double kFontDlgOkWidthUnit = 75.0;

struct FontDlgCaptionRow {
  uint32_t language;
  FontDlg::CaptionRule rule;
};
constexpr FontDlgCaptionRow kFontDlgCaptionRules[] = {
    {0x08, {false, -7}},  {0x0E, {false, -4}},  {0x10, {false, -92}}, {0x02, {true, -227}},
    {0x05, {true, -122}}, {0x06, {true, -124}}, {0x07, {true, -108}}, {0x0B, {true, -77}},
    {0x13, {true, -237}}, {0x14, {true, -225}}, {0x15, {true, -234}}, {0x18, {true, -244}},
    {0x19, {true, -224}}, {0x1D, {true, -222}}, {0x1F, {true, -236}}, {0x27, {true, -237}},
};

}  // namespace

FontDlg::FontDlg() : COptionDlg(kNumbers, kFontDlgTexts, static_cast<int>(std::size(kFontDlgTexts))) {}

FontDlg::~FontDlg() = default;

// The members are set before the frame's DoModal because OnInitDialog, which runs inside it,
// already reads m_applicationSheet.
INT_PTR FontDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                         CPanelDlg* panel, bool applicationSheet) {
  m_panel = panel;
  m_applicationSheet = applicationSheet;
  return COptionDlg::DoModal(parent, settings, collection);
}

// Searches the table by the language id's low byte: 0x08 gives auto-sizing with -7, 0x02 an
// estimate with offset -227. A language not listed, such as 0x09, gets auto-sizing with 8.
FontDlg::CaptionRule FontDlg::CaptionRuleFor(uint32_t primaryLanguage) {
  for (const FontDlgCaptionRow& row : kFontDlgCaptionRules)
    if (row.language == primaryLanguage) return row.rule;
  return {false, 8};
}

// Only the low byte counts, so 0x0411 is compared as 0x11. The driver's own codes 192 and 193 also
// fit in that byte.
bool FontDlg::AsianLanguage() const {
  const uint32_t primary = DialogLanguage() & 0xFF;
  return rules::OneOf(primary,
                      {kFontDlgJapanese, kFontDlgKorean, kFontDlgSimplifiedChinese, kFontDlgTraditionalChinese});
}

// Missing printer data counts as protected, which keeps the table button disabled.
bool FontDlg::WriteProtected() const {
  CApiPrinterData* pd = PrinterData();
  return !pd || pd->IsPrinterDataWriteProtected();
}

void FontDlg::ReportChange() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

void FontDlg::SizeCaption() {
  const CaptionRule rule = CaptionRuleFor(DialogLanguage() & 0xFF);
  if (!rule.estimate) {
    AutoSizeDlgItem(Window(), kCaption, rule.amount);
    return;
  }
  char text[kFontDlgEstimateChars + 1] = {};
  GetDlgItemTextA(Window(), kCaption, text, kFontDlgEstimateChars);
  RECT ok{};
  GetDlgItemClientRect(IDOK, &ok, Window());
  const double scale = (ok.right - ok.left) / kFontDlgOkWidthUnit;
  const int width = EstimateTextWidth(text, std::strlen(text));
  // The caption grows by the scaled estimate plus the offset, cut toward zero. With an estimate of
  // 300, an OK button 75 wide and offset -227, that is 300 * 1.0 - 227 = 73.
  GrowItem(Window(), kCaption, static_cast<int>(std::trunc(width * scale + rule.amount)), 0);
}

bool FontDlg::OnInitDialog() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s || !m_pDevMode) {
    debugmsg::Failure("FontDlg::OnInitDialog", "no settings record or DEVMODE; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  SizeCaption();
  if ((DialogLanguage() & 0xFF) == kFontDlgVietnamese) {
    GrowItem(w, kSubstitute, 15, 0);
    MoveItem(w, kTable, 5, 0);
  }
  m_choice = m_pDevMode->dmTTOption;
  m_noSubstitution = rules::On(s, SettingsBit::TrueTypeHandling);
  // This language permits no substitution. The forced flag must be set before UpdateChoices runs,
  // which would otherwise enable the check box again.
  if (s->PdlCode == PdlLanguage::Pdf) {
    m_noSubstitutionForced = true;
    m_noSubstitution = true;
    DisableItem(w, kNoSubstitution);
  }
  UpdateChoices();
  // Needed for a dmTTOption value UpdateChoices does not know: it returns early then and leaves
  // the table button untouched.
  if (m_applicationSheet) DisableItem(w, kTable);
  CheckDlgButton(w, kNoSubstitution, m_noSubstitution ? BST_CHECKED : BST_UNCHECKED);

  // Both tops are taken before anything moves, since the row distance is computed from them.
  RECT native{}, substitute{};
  GetDlgItemClientRect(kNative, &native, w);
  GetDlgItemClientRect(kSubstitute, &substitute, w);
  int dy = 0;
  constexpr auto kNoFonts = modelrec::ModelBit::NoDeviceFonts;
  if ((rules::Model(m_pModelRecord, kNoFonts.field) & kNoFonts.mask) == kNoFonts.mask) {
    for (int id : {kTable, kNoSubstitution, kSubstitute}) {
      HideItem(w, id);
      DisableItem(w, id);
    }
    // The signed distance drives the rest of the layout. With tops 40 and 60, a model without
    // printer fonts gets -20 and the dialog shrinks; other models get +20, making room for the
    // native row.
    dy = native.top - substitute.top;
  } else {
    EnableItem(w, kNative);
    ShowItem(w, kNative);
    dy = substitute.top - native.top;
    for (int id : {kRaster, kSubstitute, kTable, kNoSubstitution}) MoveItem(w, id, 0, dy);
  }
  GrowWindow(w, 0, dy);
  for (int id : {IDOK, IDCANCEL, kRule}) MoveItem(w, id, 0, dy);
  // Must follow the branch above, which enables the native choice without looking at the job's
  // language.
  if (s->PdlCode != PdlLanguage::Zpdl) DisableItem(w, kNative);
  CApiPrinterData* pd = PrinterData();
  if (pd && pd->GetUniversalFlag() && !pd->IsUniversalZembriaDevice()) DisableItem(w, kOutline);
  return true;
}

// Settles the choice first, then checks its button, then sets the table button and the check box,
// as each step depends on the one before.
void FontDlg::UpdateChoices() {
  HWND w = Window();
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (m_noSubstitution || rules::On(m_pSetupData, SetupPdlMode::RasterMode)) {
    // The replacement overwrites m_choice, so unticking the check box later offers substitution
    // again but does not select it again.
    if (m_choice == DMTT_SUBDEV)
      m_choice =
          modelrec::Code(m_pModelRecord) == kFontDlgBitmapTrueTypeCode || AsianLanguage() ? DMTT_BITMAP : DMTT_DOWNLOAD;
    DisableItem(w, kSubstitute);
  } else {
    EnableItem(w, kSubstitute);
  }
  auto check = [&](int on) {
    for (int id : {kOutline, kNative, kRaster, kSubstitute})
      CheckDlgButton(w, id, id == on ? BST_CHECKED : BST_UNCHECKED);
  };
  switch (m_choice) {
    case DMTT_BITMAP:
      check(kRaster);
      break;
    case DMTT_DOWNLOAD:
      check(kOutline);
      break;
    case DMTT_SUBDEV:
      check(kSubstitute);
      if (WriteProtected() || m_applicationSheet)
        DisableItem(w, kTable);
      else
        EnableItem(w, kTable);
      m_noSubstitution = false;
      // Returns before the common ending, which would disable the table button that was just set.
      return;
    case kNativeTrueType:
      // Outside ZPDL the outline button stands in while m_choice stays 257. WriteBack goes by the
      // button, so OK then stores DMTT_DOWNLOAD.
      check(s && s->PdlCode == PdlLanguage::Zpdl ? kNative : kOutline);
      break;
    default:
      return;
  }
  DisableItem(w, kTable);
  if (!m_noSubstitutionForced) EnableItem(w, kNoSubstitution);
}

// The four choices adjust their dependent controls directly. Only the check box goes through
// UpdateChoices, because ticking it can replace the current choice.
void FontDlg::OnCommand(int controlId, int) {
  HWND w = Window();
  switch (controlId) {
    case kOutline:
    case kRaster:
    case kNative:
      m_choice = controlId == kOutline ? DMTT_DOWNLOAD : controlId == kRaster ? DMTT_BITMAP : kNativeTrueType;
      DisableItem(w, kTable);
      if (!m_noSubstitutionForced) EnableItem(w, kNoSubstitution);
      ReportChange();
      break;
    case kSubstitute:
      m_choice = DMTT_SUBDEV;
      if (!m_applicationSheet) {
        if (WriteProtected())
          DisableItem(w, kTable);
        else
          EnableItem(w, kTable);
        m_noSubstitution = false;
      }
      CheckDlgButton(w, kNoSubstitution, m_noSubstitution ? BST_CHECKED : BST_UNCHECKED);
      ReportChange();
      break;
    case kNoSubstitution:
      m_noSubstitution = !m_noSubstitution;
      UpdateChoices();
      ReportChange();
      break;
    case kTable: {
      // The table is the printer's: its editor stores it with its own OK.
      CFontTableDlg table;
      (void)table.DoModal(w, PrivateRecord(), Collection());  // its answer changes nothing here
      // Reported even if the editor was cancelled, since its answer is ignored.
      ReportChange();
      break;
    }
    default:
      break;
  }
}

void FontDlg::WriteBack() {
  HWND w = Window();
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s || !m_pDevMode) return;
  // The buttons decide, not m_choice. When none is checked, as after opening with an unknown
  // value, the last branch stores substitution.
  if (IsDlgButtonChecked(w, kOutline) == BST_CHECKED)
    m_choice = DMTT_DOWNLOAD;
  else if (IsDlgButtonChecked(w, kNative) == BST_CHECKED)
    m_choice = kNativeTrueType;
  else if (IsDlgButtonChecked(w, kRaster) == BST_CHECKED)
    m_choice = DMTT_BITMAP;
  else
    m_choice = DMTT_SUBDEV;
  m_pDevMode->dmTTOption = m_choice;
  rules::Put(s, SettingsBit::TrueTypeHandling, m_noSubstitution);
  if (m_choice != DMTT_SUBDEV) return;
  // Substitution prints with the stored table: a printer without one gets the default table.
  CApiPrinterData* pd = PrinterData();
  HDC screen = GetDC(nullptr);
  if (!pd || !screen) {
    debugmsg::Failure("FontDlg::WriteBack", "no screen device context for the substitution table");
  } else {
    // The inner block destroys the table object before the device context it was given is
    // released. A failed load is only logged; the choice is already written by then.
    CFontSubstitution table(screen, pd);
    if (table.Load(false) != 0)
      debugmsg::Failure("FontDlg::WriteBack", "the default substitution table could not be stored");
  }
  if (screen) ReleaseDC(nullptr, screen);
}
