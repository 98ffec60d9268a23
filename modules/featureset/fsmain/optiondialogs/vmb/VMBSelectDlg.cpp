// The virtual-mailbox selection dialog (VMBSelectDlg.h).
#include "optiondialogs/vmb/VMBSelectDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "win/dialog.h"

namespace {

using SelectDlg = CVMBSelectDlg;

constexpr ControlTextEntry kSelectTexts[] = {
    {SelectDlg::kListLabel, SelectDlg::kListLabelString},
    {SelectDlg::kAskWhenPrinting, SelectDlg::kAskString},
};
// The mask's eight little-endian words, bit (i mod 32) of word (i div 32) for record i, are bit
// (i mod 8) of byte (i div 8).
constexpr size_t kMaskBytes = sizeof(DriverSettingsFields{}.VirtualMailboxEntry);
// Record 10, for example, is bit 2 of byte 1: 10 / 8 = 1 and 10 % 8 = 2.
constexpr uint32_t kByteBits = 8;

}  // namespace

CVMBSelectDlg::CVMBSelectDlg() : COptionDlg(kNumbers, kSelectTexts, static_cast<int>(std::size(kSelectTexts))) {}

CVMBSelectDlg::~CVMBSelectDlg() = default;

// The panel is stored before the base class runs the dialog, because OnCommand uses it while the
// base call is still in progress. It may be null.
INT_PTR CVMBSelectDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

bool CVMBSelectDlg::MaskHas(uint32_t index) const {
  if (index >= mailboxlist::kMaskEntries) return false;
  return (m_mask[index / kByteBits] >> (index % kByteBits)) & 1u;
}

// An index past the mask is dropped silently, as MaskHas answers false for it, so callers may pass
// record numbers of a longer list.
void CVMBSelectDlg::SetMaskBit(uint32_t index) {
  if (index >= mailboxlist::kMaskEntries) return;
  m_mask[index / kByteBits] = static_cast<uint8_t>(m_mask[index / kByteBits] | 1u << (index % kByteBits));
}

void CVMBSelectDlg::ClearMask() { m_mask.fill(0); }

// Expects the mask and the ask flag already copied from the settings record, since it either keeps
// them or overrides them. It changes only the dialog's members, which is why Cancel leaves the
// record as it was.
void CVMBSelectDlg::LoadList() {
  m_list = {};
  m_selected.clear();
  if (!mailboxlist::Read(PrinterData(), &m_list) || !m_list.complete) {
    // A list the values do not deliver whole is no list to choose from.
    m_list = {};
    return;
  }
  // The flags start at zero even when the stored mask is kept: the mask preselects the lines in
  // FillListBox, and ReadSelection later brings the lines back into these flags.
  m_selected.assign(m_list.count, 0);
  mailboxlist::Stamp listStamp;
  // A stamp of zero date and zero time counts as no stamp, so the stored choice is then dropped
  // without turning the ask flag on.
  if (mailboxlist::ReadStamp(PrinterData(), &listStamp) && (listStamp.date || listStamp.time)) {
    const mailboxlist::Stamp selection{ReadField(m_pPrivateRecord, kSettingsMailboxSelectionDate),
                                       ReadField(m_pPrivateRecord, kSettingsMailboxSelectionTime)};
    if (mailboxlist::SelectionFits(listStamp, selection)) return;
    if (selection.date && selection.time) m_askWhenPrinting = true;
  }
  ClearMask();
  // This must follow the stale check, because it takes back the ask flag that a stale choice may
  // just have set.
  if (m_list.count == 1) {
    SetMaskBit(0);
    m_askWhenPrinting = false;
    m_boxDisabled = true;
  }
}

// Each line carries its record index as item data, so ReadSelection finds the record without
// relying on line order. A line that cannot be added (a negative answer) is skipped.
void CVMBSelectDlg::FillListBox() {
  HWND list = GetDlgItem(Window(), kList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < m_list.count; ++i) {
    const std::u16string name = mailboxlist::NameOf(m_list, i);
    const LRESULT line = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (line < 0) continue;
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(line), static_cast<LPARAM>(i));
    if (MaskHas(i)) SendMessageW(list, LB_SETSEL, TRUE, line);
  }
}

// Makes room for the check box above the list. With a label 10 units high the window grows by 30,
// the label, list and buttons move down 30, and the extra control moves 20. It must run once per
// window, since the moves add up.
void CVMBSelectDlg::ArrangeControls() {
  HWND dialog = Window();
  RECT label{};
  if (!GetDlgItemClientRect(kListLabel, &label, dialog)) return;
  const int h = label.bottom - label.top;
  GrowWindow(dialog, 0, 3 * h);
  ShowWindow(GetDlgItem(dialog, kList), SW_HIDE);
  for (int id : {IDOK, IDCANCEL, kListLabel, kList}) MoveItem(dialog, id, 0, 3 * h);
  MoveItem(dialog, kExtra, 0, 2 * h);
  for (int id : {kExtra, kAskWhenPrinting, kList}) ShowItem(dialog, id);
  EnableWindow(GetDlgItem(dialog, kAskWhenPrinting), m_list.count != 1);
  if (m_boxDisabled) DisableItem(dialog, kAskWhenPrinting);
}

// The member decides and the controls follow: the check mark is set from m_askWhenPrinting, and
// the list is usable only while the box is clear.
void CVMBSelectDlg::UpdateListState() {
  HWND dialog = Window();
  CheckDlgButton(dialog, kAskWhenPrinting, m_askWhenPrinting ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kList), !m_askWhenPrinting);
  EnableWindow(GetDlgItem(dialog, kListLabel), !m_askWhenPrinting);
}

// The order matters: the mask is read before LoadList may clear it, the list box is filled once
// the mask is final, and the controls are arranged after LoadList has decided whether the box is
// disabled.
bool CVMBSelectDlg::OnInitDialog() {
  HWND dialog = Window();
  ShowWindow(dialog, SW_SHOW);
  if (HFONT font = CreateDialogFont(dialog)) {
    for (int id : {kList, kListLabel, kAskWhenPrinting})
      SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (!m_pPrivateRecord) return false;
  m_askWhenPrinting = ReadBit(m_pPrivateRecord, SettingsBit::AskVirtualMailbox);
  std::memcpy(m_mask.data(), FieldBytes(m_pPrivateRecord, SETTINGS_FIELD(VirtualMailboxEntry)), kMaskBytes);
  LoadList();
  // This tests the record's flag and not the member, which LoadList may have changed. Preselecting
  // the first mailbox gives the user a choice to start from when the box is cleared.
  if (ReadBit(m_pPrivateRecord, SettingsBit::AskVirtualMailbox) && m_list.count) {
    if (!m_selected.empty()) m_selected[0] = 1;
    SetMaskBit(0);
  }
  FillListBox();
  ArrangeControls();
  UpdateListState();
  SetFocus(GetDlgItem(dialog, kList));
  return true;
}

void CVMBSelectDlg::OnCommand(int controlId, int notification) {
  if (controlId != kAskWhenPrinting || notification != BN_CLICKED) return;
  m_askWhenPrinting = !m_askWhenPrinting;
  UpdateListState();
  if (m_panel) m_panel->UpdateProfileName(false);
}

// LB_GETSEL answers a negative number on error, which counts as not selected here. A line whose
// item data is no valid record index is passed over.
bool CVMBSelectDlg::ReadSelection() {
  HWND list = GetDlgItem(Window(), kList);
  const LRESULT lines = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT line = 0; line < lines; ++line) {
    const LRESULT index = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    if (index < 0 || static_cast<size_t>(index) >= m_selected.size()) continue;
    m_selected[static_cast<size_t>(index)] = SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0;
  }
  return std::any_of(m_selected.begin(), m_selected.end(), [](uint8_t on) { return on != 0; });
}

// With the box set the list is not read at all, so WriteBack has to read it again itself.
bool CVMBSelectDlg::OnOk() {
  if (m_askWhenPrinting || ReadSelection()) return true;
  ShowMessage(Window(), kNothingChosenString, kNothingChosenCaption, MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(Window(), kList));
  return false;
}

// Builds the mask anew from the list box. Records 1 and 9 selected, for example, give 0x02 in byte
// 0 and 0x02 in byte 1.
void CVMBSelectDlg::WriteBack() {
  if (!m_pPrivateRecord) return;
  ReadSelection();
  ClearMask();
  WriteField(m_pPrivateRecord, SETTINGS_FIELD(VirtualMailboxSelected), 0);
  // The mask names the first 256 mailboxes; those after them cannot be chosen.
  for (size_t i = 0; i < m_selected.size() && i < mailboxlist::kMaskEntries; ++i) {
    if (!m_selected[i]) continue;
    WriteField(m_pPrivateRecord, SETTINGS_FIELD(VirtualMailboxSelected), 1);
    SetMaskBit(static_cast<uint32_t>(i));
  }
  std::memcpy(FieldBytes(m_pPrivateRecord, SETTINGS_FIELD(VirtualMailboxEntry)), m_mask.data(), kMaskBytes);
  // The flags word is read, changed in one bit and written back, so that the other settings in it
  // survive.
  const uint32_t flags = ReadField(m_pPrivateRecord, SETTINGS_FIELD(SettingFlags));
  const uint32_t ask = SettingsBit::AskVirtualMailbox.mask;
  WriteField(m_pPrivateRecord, SETTINGS_FIELD(SettingFlags), m_askWhenPrinting ? flags | ask : flags & ~ask);
  // The next LoadList compares this stamp with the list's, so it has to be written with every
  // choice, also when the box is set.
  const mailboxlist::Stamp now = mailboxlist::Now();
  WriteField(m_pPrivateRecord, kSettingsMailboxSelectionDate, now.date);
  WriteField(m_pPrivateRecord, kSettingsMailboxSelectionTime, now.time);
}
