// The staple-position dialog: the position within the group of the opening code.
#include "optiondialogs/stapleposition/StaplePosDlg.h"

#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "win/dialog.h"

namespace {

// The first code of each group (position 0), and the codes that name a group alone.
constexpr int kGroupStart[] = {5, 8, 11};
// Runs parallel to kGroupStart: index g means the same group in both.
constexpr int kGroupName[] = {2, 3, 4};
// The index is the position, which is added to the group's start code.
constexpr int kButtons[] = {StaplePosDlg::kFirst, StaplePosDlg::kSecond, StaplePosDlg::kThird};

// Code 9 lies in 8 to 10 and gives group 1, as does the bare 3; code 14 gives -1.
int GroupOf(int code) {
  for (int g = 0; g < 3; ++g)
    if (code == kGroupName[g] || (code >= kGroupStart[g] && code < kGroupStart[g] + 3)) return g;
  return -1;
}

}  // namespace

StaplePosDlg::StaplePosDlg(int code) : COptionDlg(kNumbers, kTexts, 4), m_code(code) {}

INT_PTR StaplePosDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                              CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

// For code 9 and position 2 the result is 8 + 2 = 10.
int StaplePosDlg::CodeAt(int code, int position) {
  const int g = GroupOf(code);
  return g < 0 || position < 0 || position > 2 ? -1 : kGroupStart[g] + position;
}

// Code 12 gives 12 - 11 = 1. A code in no group also gives 0, so the result alone does not show
// that a code is valid.
int StaplePosDlg::PositionOf(int code) {
  const int g = GroupOf(code);
  return g < 0 || code == kGroupName[g] ? 0 : code - kGroupStart[g];
}

bool StaplePosDlg::OnInitDialog() {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  // The position comes from the current record, with m_code as the fallback; WriteBack still takes
  // the group from m_code.
  const int stored = s ? ReadField(s, SETTINGS_FIELD(Punch)) & SettingsBit::PunchKindMask : m_code;
  m_position = PositionOf(stored);
  for (int i = 0; i < 3; ++i) CheckDlgButton(Window(), kButtons[i], i == m_position ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void StaplePosDlg::OnCommand(int controlId, int) {
  for (int i = 0; i < 3; ++i)
    if (controlId == kButtons[i]) {
      m_position = i;
      if (m_panel) m_panel->UpdateProfileName(false);
    }
}

void StaplePosDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  const int code = CodeAt(m_code, m_position);
  // The -1 of CodeAt must stop here, since masking it would set every kind bit.
  if (!s || code < 0) return;
  const uint16_t word = ReadField(s, SETTINGS_FIELD(Punch));
  // With word 0x4009, m_code 9 and position 2, the code 10 replaces the low bits and gives 0x400A.
  WriteField(s, SETTINGS_FIELD(Punch),
             static_cast<uint16_t>((word & ~SettingsBit::PunchKindMask) | (code & SettingsBit::PunchKindMask)));
}
