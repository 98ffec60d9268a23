// The poster options dialog: overlap, crop marks and assembly marks.
#include "fsmain/SettingsModel.h"
#include "optiondialogs/poster/AdvPosterDlg.h"

#include <string>

#include "controlsets/RuleHelpers.h"
#include "optiondialogs/poster/OverlapNumbers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutRules.h"

namespace {

// Moves the poster record's overlap and mark fields into members when the dialog opens, edits
// those members as control messages arrive, and stores them again in WriteBack. Between the two,
// m_overlap holds the width in the unit on show, so conversion from and to thousandths of an inch
// happens only at opening and in WriteBack. Typed text passes through overlapnumbers::Parse and
// spin steps through StepValue; both end as a value within m_minimum and m_maximum. m_initialised
// and m_settingText keep text set by the dialog itself from being handled as typing.
constexpr ControlTextEntry kPosterTexts[] = {{CAdvPosterDlg::kOverlap, 3314},
                                       {CAdvPosterDlg::kCropMarks, 3315},
                                       {CAdvPosterDlg::kAssemblyMarks, 3316},
                                       {CAdvPosterDlg::kUnit, 1372}};
// Replaces text 1372 on kUnit when the width is shown in millimetres.
constexpr uint16_t kMillimetreRange = 1373;

}  // namespace

const ControlTextEntry* CAdvPosterDlg::Texts() { return kPosterTexts; }

// The panel is kept before the modal loop starts, because MarkProfile uses it while the dialog
// runs.
INT_PTR CAdvPosterDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

uint16_t CAdvPosterDlg::GetTemplateID() {
  switch (DialogLanguage() & 0xFF) {
    case 1: case 13: case 41: return kNarrowTemplate;
    default: return kNumbers.templateId;
  }
}

bool CAdvPosterDlg::OnInitDialog() {
  if (!m_poster) return false;
  m_overlapOn = static_cast<int>(ReadField(m_poster, posterblock::OverlapEdges));
  m_overlap = static_cast<int>(ReadField(m_poster, posterblock::OverlapSize));
  m_cropMarks = static_cast<int>(ReadField(m_poster, posterblock::CropMarks));
  m_assemblyMarks = static_cast<int>(ReadField(m_poster, posterblock::AssemblyMarks));
  for (int id : {kWidth, kWidthSpin, kUnit}) EnableWindow(GetDlgItem(Window(), id), m_overlapOn ? TRUE : FALSE);
  // With print format 1 the marks are fixed: crop marks on, assembly marks off. The members are
  // forced before the boxes are checked below, so the display and what OK stores agree.
  if (ReadField(m_poster, posterblock::PrintFormat) == 1) {
    EnableWindow(GetDlgItem(Window(), kCropMarks), FALSE);
    EnableWindow(GetDlgItem(Window(), kAssemblyMarks), FALSE);
    m_cropMarks = 1;
    m_assemblyMarks = 0;
  }
  CheckDlgButton(Window(), kOverlap, m_overlapOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), kCropMarks, m_cropMarks ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), kAssemblyMarks, m_assemblyMarks ? BST_CHECKED : BST_UNCHECKED);
  // This runs after the boxes are set and overrides them: assembly marks end up off, and OK stores
  // 0 for them.
  if (ReadBit(m_pSetupData, SetupPdlMode::RenderOption)) {
    CheckDlgButton(Window(), kAssemblyMarks, BST_UNCHECKED);
    EnableWindow(GetDlgItem(Window(), kAssemblyMarks), FALSE);
    m_assemblyMarks = 0;
    if (rules::Model(m_pModelRecord, modelrec::ModelBit::NoAssemblyMarks)) {
      RECT crop{}, assembly{};
      (void)GetDlgItemClientRect(kCropMarks, &crop, Window());
      (void)GetDlgItemClientRect(kAssemblyMarks, &assembly, Window());
      // The row distance closes the gap left by the hidden box. With tops at 60 and 80, dy is 20:
      // OK and Cancel move up 20 pixels and the window gets 20 shorter.
      const int dy = assembly.top - crop.top;
      ShowWindow(GetDlgItem(Window(), kAssemblyMarks), SW_HIDE);
      for (int id : {IDOK, IDCANCEL}) {
        RECT r{};
        (void)GetDlgItemClientRect(id, &r, Window());
        SetWindowPos(GetDlgItem(Window(), id), nullptr, r.left, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      RECT window{};
      GetWindowRect(Window(), &window);
      SetWindowPos(Window(), nullptr, 0, 0, window.right - window.left, window.bottom - window.top - dy,
                   SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  CApiPrinterData* pd = PrinterData();
  uint32_t chosen = 0, size = sizeof chosen;
  // The stored Units field counts only when IsUserSetChange reads back as a full-size 1. Otherwise
  // the language decides: inches for 1033 (US English), millimetres for the rest.
  if (pd && pd->GetPrinterDataValue("IsUserSetChange", &chosen, &size) && size == sizeof chosen && chosen == 1)
    m_unit = ReadField(m_pSetupData, SetupField::Units) ? 2 : 0;
  else
    m_unit = DialogLanguage() == 1033 ? 0 : 2;
  if (Millimetres()) {
    // Thousandths of an inch become tenths of a millimetre, rounded: 500 gives 127.5, cut to 127,
    // shown as 12.7 mm.
    m_overlap = static_cast<int>(m_overlap * 0.254 + 0.5);
    m_maximum = 304;
    WCHAR text[kTextChars] = {};
    (void)LoadString(kMillimetreRange, text, m_narrow, sizeof m_narrow);
    SetDlgItemTextW(Window(), kUnit, text);
  } else {
    // Thousandths become hundredths of an inch, rounded: 500 gives 50. The maximum of 120 is 1.20
    // inches, about the same width as 304 tenths of a millimetre.
    m_overlap = (m_overlap + 5) / 10;
    m_maximum = 120;
  }
  // The clamp must follow the unit choice, since m_maximum depends on it. A stored 2000 in inches
  // becomes 200 and then 120.
  m_overlap = m_overlap < m_minimum ? m_minimum : m_overlap > m_maximum ? m_maximum : m_overlap;
  ShowWidth();
  SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Window(), kWidth)), 0);
  SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETRANGE, 0, MAKELPARAM(m_maximum, m_minimum));
  SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETPOS, 0, MAKELPARAM(m_overlap, 0));
  // Four characters is also the longest text Parse takes.
  SendDlgItemMessageW(Window(), kWidth, EM_LIMITTEXT, 4, 0);
  // Set last, so that edit notifications raised during the setup above are ignored by OnCommand.
  m_initialised = true;
  return true;
}

// Setting the text sends EN_CHANGE back into OnCommand before the call returns; m_settingText
// keeps that notification from being parsed or marking the profile.
void CAdvPosterDlg::ShowWidth() {
  m_settingText = true;
  const std::string text =
      gutternumbers::Format(m_overlap, Millimetres(), overlapnumbers::UsesComma(DialogLanguage()));
  SetDlgItemTextA(Window(), kWidth, text.c_str());
  m_settingText = false;
}

void CAdvPosterDlg::MarkProfile() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

// The check box cases flip the member instead of reading the control, so they rely on OnInitDialog
// having left members and boxes in step.
void CAdvPosterDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    case kOverlap:
      m_overlapOn = !m_overlapOn;
      for (int id : {kWidth, kWidthSpin, kUnit}) EnableWindow(GetDlgItem(Window(), id), m_overlapOn ? TRUE : FALSE);
      break;
    case kCropMarks:
      m_cropMarks = !m_cropMarks;
      break;
    case kAssemblyMarks:
      m_assemblyMarks = !m_assemblyMarks;
      break;
    case kWidth: {
      if (!m_initialised) return;
      if (!m_settingText && (notification == EN_CHANGE || notification == EN_KILLFOCUS)) {
        char text[8] = {};
        GetDlgItemTextA(Window(), kWidth, text, 5);
        const bool leaving = notification == EN_KILLFOCUS;
        const overlapnumbers::Parsed parsed = overlapnumbers::Parse(
            text, Millimetres(), overlapnumbers::UsesComma(DialogLanguage()), leaving, m_minimum, m_maximum);
        const bool taken = parsed.outcome == overlapnumbers::Outcome::kAccepted ||
                           parsed.outcome == overlapnumbers::Outcome::kClamped;
        // Incomplete or invalid text leaves the last taken width in place.
        if (taken) m_overlap = parsed.value;
        if (leaving) {
          // On leaving, any non-empty text is replaced by the formatted width; an empty edit stays
          // empty while m_overlap keeps its value.
          if (text[0]) ShowWidth();
        } else if (parsed.outcome == overlapnumbers::Outcome::kAccepted) {
          // Accepted text is left as typed so the caret is not disturbed; only the spin control
          // follows. Incomplete text such as a lone minus is also left, while clamped or invalid
          // text is rewritten at once: "2" in inches means 200 and turns into 120.
          SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETPOS, 0, MAKELPARAM(m_overlap, 0));
        } else if (parsed.outcome != overlapnumbers::Outcome::kIncomplete) {
          ShowWidth();
        }
        if (!leaving) MarkProfile();
      }
      m_settingText = false;
      InvalidateRect(Window(), nullptr, FALSE);
      return;
    }
    default:
      return;
  }
  InvalidateRect(Window(), nullptr, FALSE);
  MarkProfile();
}

// Steps from m_overlap, not from the position in the notification, so the result is the same
// whatever position the spin control holds.
void CAdvPosterDlg::OnNotify(const NMHDR* header) {
  if (header->code != UDN_DELTAPOS || static_cast<int>(header->idFrom) != kWidthSpin) return;
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  const int next = layoutrules::StepValue(m_overlap, step->iDelta);
  m_overlap = next < m_minimum ? m_minimum : next > m_maximum ? m_maximum : next;
  ShowWidth();
}

void CAdvPosterDlg::OnPaint(HDC, const PAINTSTRUCT& paint) { (void)DrawPngInControl(Window(), &paint, kPictureId, kPicture); }

void CAdvPosterDlg::WriteBack() {
  if (!m_poster) return;
  // Cutting off the fraction is harmless for millimetres because opening rounds: 100 gives 393.7,
  // stored as 393, which reads back as 100.32 + 0.5, cut to 100. The width is stored even when
  // overlap is switched off.
  const uint32_t stored = Millimetres() ? static_cast<uint32_t>(m_overlap / 2.54 * 10) : static_cast<uint32_t>(m_overlap * 10);
  settingsmodel::SetPosterOverlap(m_poster, static_cast<uint32_t>(m_overlapOn));
  settingsmodel::SetPosterOverlapSize(m_poster, stored);
  settingsmodel::SetPosterCropMarks(m_poster, static_cast<uint32_t>(m_cropMarks));
  settingsmodel::SetPosterAssemblyMarks(m_poster, static_cast<uint32_t>(m_assemblyMarks));
}
