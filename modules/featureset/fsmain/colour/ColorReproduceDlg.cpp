// The colour reproduction dialog (ColorReproduceDlg.h).
#include "colour/ColorReproduceDlg.h"

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/dialog.h"

namespace {

// The dialog has no help topic of its own; the resource module re-lays it out by its template.
constexpr COptionDlg::Numbers kReproductionNumbers{ColorReproduceDlg::kTemplate, ColorReproduceDlg::kRightToLeftTemplate, 0, 0,
                                       ColorReproduceDlg::kTemplate, ColorReproduceDlg::kTitleString};
constexpr ControlTextEntry kReproductionTexts[] = {{1038, 1152}};
constexpr int kReproductionSeventh = ColorReproduceDlg::kChoices - 1;

// Labels and descriptions of the choices: the first vocabulary, then the second (which has no
// seventh choice).
constexpr uint16_t kReproductionLabels[2][ColorReproduceDlg::kChoices] = {{1160, 1161, 1162, 1163, 1164, 1165, 1166},
                                                              {1180, 1181, 1182, 1183, 1184, 1185, 0}};
constexpr uint16_t kReproductionDescriptions[2][ColorReproduceDlg::kChoices] = {{1170, 1171, 1172, 1173, 1174, 1175, 1176},
                                                                    {1186, 1187, 1188, 1189, 1190, 1191, 1176}};

// Gives the position in kValues, not the value: 10 is at index 4. A value without a button, such
// as 5, gives -1.
int ReproductionIndexOf(uint16_t value) {
  for (int i = 0; i < ColorReproduceDlg::kChoices; ++i)
    if (ColorReproduceDlg::kValues[i] == value) return i;
  return -1;
}

}  // namespace

ColorReproduceDlg::ColorReproduceDlg() : COptionDlg(kReproductionNumbers, kReproductionTexts, static_cast<int>(std::size(kReproductionTexts))) {}

ColorReproduceDlg::~ColorReproduceDlg() = default;

INT_PTR ColorReproduceDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                   CPanelDlg* panel) {
  // Stored before the modal loop starts, because OnCommand uses it while the dialog is open; the
  // panel must outlive the call.
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

bool ColorReproduceDlg::SecondVocabulary() const {
  // Without a model record the first vocabulary is shown.
  return m_pModelRecord && rules::Model(m_pModelRecord, modelrec::ModelBit::SecondColourVocabulary);
}

bool ColorReproduceDlg::OnInitDialog() {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s) {
    debugmsg::Failure("ColorReproduceDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  const bool second = SecondVocabulary();
  ControlTextEntry labels[kChoices];
  int count = 0;
  // A label number of 0 marks a choice that does not exist. Such entries are skipped and the rest
  // packed, so the second vocabulary hands over six texts.
  for (int i = 0; i < kChoices; ++i)
    if (kReproductionLabels[second][i]) labels[count++] = {static_cast<uint16_t>(kButtons[i]), kReproductionLabels[second][i]};
  SetControlTexts(w, labels, count, nullptr, 0);
  m_choice = s->ColorReprod;
  if (second) {
    EnableWindow(GetDlgItem(w, kButtons[kReproductionSeventh]), FALSE);
    HideItem(w, kButtons[kReproductionSeventh]);
    // This changes the choice itself and not just the display: a stored 12 becomes 0, and OK then
    // writes 0 even if no button was picked.
    if (m_choice == kValues[kReproductionSeventh]) m_choice = kValues[0];
  }
  // A value without a button shows the first one; it stays as stored unless a button is picked.
  const int shown = ReproductionIndexOf(m_choice) < 0 ? 0 : ReproductionIndexOf(m_choice);
  // Each button is set explicitly, because BM_SETCHECK does not clear the others in a radio group.
  for (int i = 0; i < kChoices; ++i)
    SendDlgItemMessageW(w, kButtons[i], BM_SETCHECK, i == shown ? BST_CHECKED : BST_UNCHECKED, 0);
  ShowDescription(shown);
  return true;
}

// Expects an index into kButtons and kValues, not a stored value. The text buffer starts zeroed,
// so it is a terminated string even if nothing is loaded into it. The font is set without a
// redraw, as the new text follows at once.
void ColorReproduceDlg::ShowDescription(int index) {
  WCHAR text[kControlTextChars] = {};
  char narrow[kNarrowTextBytes];
  (void)LoadString(kReproductionDescriptions[SecondVocabulary()][index], text, narrow);
  HWND area = GetDlgItem(Window(), kDescription);
  SendMessageW(area, WM_SETFONT, reinterpret_cast<WPARAM>(CreateDialogFont(Window())), FALSE);
  SetWindowTextW(area, text);
}

void ColorReproduceDlg::OnCommand(int id, int) {
  // The notification code is ignored; a control that is not one of the choices falls through
  // without effect. The pick stays in m_choice, and the settings record is untouched until
  // WriteBack.
  for (int i = 0; i < kChoices; ++i) {
    if (id != kButtons[i]) continue;
    m_choice = kValues[i];
    ShowDescription(i);
    if (m_panel) m_panel->UpdateProfileName(false);
    return;
  }
}

void ColorReproduceDlg::WriteBack() {
  // With no button picked this passes on the value read at opening, so a stored 5, shown as the
  // first choice, is still handed over as 5.
  settingsmodel::SetReproduction(PrivateRecord(), static_cast<uint16_t>(m_choice));
}
