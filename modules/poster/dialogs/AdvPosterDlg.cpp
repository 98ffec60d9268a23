/*
 * Runs the advanced poster dialog on working copies of the record's four settings. DoModal settles
 * the language, which decides the template, the decimal comma and possibly the unit, then blocks
 * until the dialog ends. OnInitDialog fills the members and controls from the record, OnCommand
 * and OnSpin change members alone, and OnDestroy copies them back if m_result is 1. m_width holds
 * whole steps of the unit shown, not the record's thousandths of an inch. Two flags, m_initialised
 * and m_writing, keep the dialog's own writes to the edit from being taken for typing.
 */
#include "dialogs/AdvPosterDlg.h"

#include "win/commctrl.h"
#include "win/dialog.h"

#include <algorithm>
#include <string>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace pb = posterblock;
namespace ow = overlapwidth;

namespace {

constexpr uint16_t kArabic = 1, kHebrew = 13, kJapanese = 17, kKorean = 18, kFarsi = 41, kSimplifiedChinese = 0xC0,
                   kTraditionalChinese = 0xC1;
constexpr int kStringChars = 400;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// Characters outside ASCII become '?', which is neither digit nor separator, so the width parser
// rejects them instead of misreading them.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string WindowText(HWND window) {
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

}  // namespace

uint16_t CAdvPosterDlg::ChooseTemplate() const {
  switch (PRIMARYLANGID(m_language)) {
    case kArabic:
    case kHebrew:
    case kFarsi: return kTemplateRightToLeft;
    case kJapanese: return kTemplateJapanese;
    case kKorean: return kTemplateKorean;
    case kSimplifiedChinese: return kTemplateSimplifiedChinese;
    case kTraditionalChinese: return kTemplateTraditionalChinese;
    default: return kTemplate;
  }
}

int CAdvPosterDlg::DoModal(HWND parent, DriverSettingsRecord*, CApiCtrlSetCollection* collection, HINSTANCE module) {
  m_pPrinterData = collection ? collection->GetPrinterData() : nullptr;
  if (!m_pRecord || !m_pPrinterData) return -1;
  const uint16_t ui = m_pPrinterData->GetUILanguage();
  m_language = ui;
  if (SetupData* setup = m_pPrinterData->GetSetupData()) {
    const uint16_t primary = PRIMARYLANGID(ui);
    // These interfaces keep their own language: the override does not apply to them.
    if (primary == kJapanese || primary == kKorean || primary == kHebrew || primary == kSimplifiedChinese ||
        primary == kTraditionalChinese)
      WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
    // Tested after the clearing above, so those languages stay with the interface language. The
    // cleared flag is written to the setup data itself and outlasts the dialog.
    if (ReadField(setup, SetupField::LanguageOverrideOn))
      m_language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  }
  if (!module && parent) module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // Reset for each run: an m_result of 1 left from an earlier OK would make OnDestroy save a
  // cancelled dialog.
  m_result = 0;
  m_initialised = false;
  const INT_PTR answer =
      DialogBoxParamW(module, MAKEINTRESOURCEW(ChooseTemplate()), parent,
                      &uikit::DialogProc<CAdvPosterDlg, &CAdvPosterDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  // IDOK is 1 and Cancel ends with 0, so the dialog's answer already is the return value.
  return answer < 0 ? -1 : static_cast<int>(answer);
}

INT_PTR CAdvPosterDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); break;
    case WM_COMMAND: OnCommand(wParam); break;
    case WM_NOTIFY: OnSpin(lParam); break;
    case WM_DESTROY: OnDestroy(); break;
    default: break;
  }
  return FALSE;
}

// An id of 0 stands for the window's caption. When a string cannot be loaded, the text from the
// template stays.
void CAdvPosterDlg::SetText(int id, uint32_t string) {
  WCHAR text[kStringChars] = {};
  if (m_pPrinterData->LoadString(string, text, kStringChars, nullptr, false) <= 0) return;
  if (id == 0)
    SetWindowTextW(m_window, text);
  else
    SetDlgItemTextW(m_window, id, text);
}

void CAdvPosterDlg::OnInitDialog(HWND window) {
  // Set before the first SetText, which reaches the controls through m_window.
  m_window = window;
  SetText(0, kCaptionString);
  SetText(kOptions, kOptionsString);
  SetText(kOverlap, kOverlapString);
  SetText(kCropMarks, kCropMarksString);
  SetText(kAssemblyMarks, kAssemblyMarksString);
  SetText(IDOK, kOkString);
  SetText(IDCANCEL, kCancelString);
  m_overlapOn = ReadField(m_pRecord, pb::OverlapEdges) ? 1 : 0;
  m_cropMarks = ReadField(m_pRecord, pb::CropMarks) ? 1 : 0;
  m_assemblyMarks = ReadField(m_pRecord, pb::AssemblyMarks) ? 1 : 0;
  CheckDlgButton(window, kOverlap, m_overlapOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kCropMarks, m_cropMarks ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kAssemblyMarks, m_assemblyMarks ? BST_CHECKED : BST_UNCHECKED);
  EnableWidth();

  DWORD userSetChange = 0;
  uint32_t size = sizeof userSetChange;
  // An unreadable value counts as no, and the language then picks the unit.
  const bool userChooses =
      m_pPrinterData->GetPrinterDataValue("IsUserSetChange", &userSetChange, &size) && userSetChange == 1;
  const SetupData* setup = m_pPrinterData->GetSetupData();
  // The unit comes first because the width, its label and the spin range depend on it. A stored
  // 500 becomes 50 (00.50 in.) in inches and 127 (012.7 mm) in millimetres.
  m_unit = ow::ChooseUnit(userChooses, setup ? ReadField(setup, SetupField::Units) : 0, m_language);
  m_width = ow::ToShown(ReadField(m_pRecord, pb::OverlapSize), m_unit);
  SetDlgItemTextW(window, kUnitLabel,
                  reinterpret_cast<const WCHAR*>(m_unit == ow::Unit::kInches ? u"in. (0.00 to 1.20)"
                                                                             : u"mm. (0.0 to 30.4)"));
  ShowWidth();
  const ow::Range range = ow::RangeOf(m_unit);
  HWND spin = GetDlgItem(window, kSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(window, kWidth)), 0);
  // The spin counts in the same whole steps as m_width, 0 to 120 or 0 to 304.
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(range.minimum), static_cast<LPARAM>(range.maximum));
  SendMessageW(spin, UDM_SETPOS32, 0, m_width);
  // Five characters hold either format in full, as in 01.20 or 030.4.
  SendDlgItemMessageW(window, kWidth, EM_LIMITTEXT, kWidthChars, 0);
  // Set last, so that change notices raised while the edit is being filled are ignored.
  m_initialised = true;
}

void CAdvPosterDlg::EnableWidth() {
  for (int id : {kWidth, kSpin, kUnitLabel}) EnableWindow(GetDlgItem(m_window, id), m_overlapOn != 0);
}

// Rewrites the edit from m_width. Setting the text raises EN_CHANGE at once, and without m_writing
// OnCommand would parse the dialog's own output. The caret goes one place back because a rejected
// keystroke has already moved it on: after a bad third character it stands at 3 and returns to 2.
void CAdvPosterDlg::ShowWidth() {
  DWORD start = 0;
  SendDlgItemMessageW(m_window, kWidth, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  m_writing = true;
  SetDlgItemTextW(m_window, kWidth, reinterpret_cast<const WCHAR*>(Widen(ow::Format(m_width, m_unit)).c_str()));
  m_writing = false;
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendDlgItemMessageW(m_window, kWidth, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void CAdvPosterDlg::OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case kOverlap:
      if (code != BN_CLICKED) return;
      m_overlapOn = IsDlgButtonChecked(m_window, kOverlap) == BST_CHECKED ? 1 : 0;
      EnableWidth();
      return;
    case kCropMarks:
      if (code == BN_CLICKED) m_cropMarks = IsDlgButtonChecked(m_window, kCropMarks) == BST_CHECKED ? 1 : 0;
      return;
    case kAssemblyMarks:
      if (code == BN_CLICKED) m_assemblyMarks = IsDlgButtonChecked(m_window, kAssemblyMarks) == BST_CHECKED ? 1 : 0;
      return;
    case IDOK:
      // The text being edited counts as if the edit had lost the focus.
      if (!WindowText(GetDlgItem(m_window, kWidth)).empty()) {
        (void)ow::Read(Narrow(WindowText(GetDlgItem(m_window, kWidth))), m_unit, false,
                       ow::UsesDecimalComma(m_language), &m_width);
      }
      // Must precede the end of the dialog, since OnDestroy looks at m_result to decide whether to
      // save. An empty or unreadable edit leaves the last good width to be stored.
      m_result = 1;
      EndDialog(m_window, IDOK);
      return;
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_window, 0);
      return;
    case kWidth: {
      if (!m_initialised || m_writing) return;
      const std::string text = Narrow(WindowText(GetDlgItem(m_window, kWidth))).substr(0, kWidthChars);
      const bool comma = ow::UsesDecimalComma(m_language);
      if (code == EN_CHANGE) {
        // An incomplete text such as a lone minus is left alone so the user can go on. Out of
        // range, Read has already moved m_width to the bound: typing 2 in inches means 200
        // hundredths, so the edit changes to 01.20.
        const ow::Parse parse = ow::Read(text, m_unit, true, comma, &m_width);
        if (parse == ow::Parse::kValid)
          SendDlgItemMessageW(m_window, kSpin, UDM_SETPOS32, 0, m_width);
        else if (parse == ow::Parse::kInvalid)
          ShowWidth();  // the rejected keystroke disappears
      } else if (code == EN_KILLFOCUS) {
        // On leaving, the text is put into the fixed format; an empty edit gets the last width
        // back.
        if (!text.empty()) (void)ow::Read(text, m_unit, false, comma, &m_width);
        ShowWidth();
      }
      m_writing = false;
      return;
    }
    default: return;
  }
}

void CAdvPosterDlg::OnSpin(LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->idFrom != static_cast<UINT_PTR>(kSpin) || header->code != UDN_DELTAPOS) return;
  auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
  change->iPos = m_width;
  const ow::Range range = ow::RangeOf(m_unit);
  // Steps start from m_width, which typing may have changed, and stop at the bounds: 118 plus 5
  // gives 120.
  m_width = std::max(range.minimum, std::min(range.maximum, m_width + change->iDelta));
  ShowWidth();
}

// Converts the width back to thousandths of an inch, even if the user did not touch it, so the
// record takes the precision shown: 504 appears as 50 hundredths and is stored as 500.
void CAdvPosterDlg::OnDestroy() {
  if (m_result != 1) return;
  WriteField(m_pRecord, pb::OverlapEdges, static_cast<uint32_t>(m_overlapOn));
  WriteField(m_pRecord, pb::OverlapSize, ow::ToStored(m_width, m_unit));
  WriteField(m_pRecord, pb::CropMarks, static_cast<uint32_t>(m_cropMarks));
  WriteField(m_pRecord, pb::AssemblyMarks, static_cast<uint32_t>(m_assemblyMarks));
}
