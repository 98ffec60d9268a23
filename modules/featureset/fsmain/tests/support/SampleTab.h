// A tab built on the tab base as the feature set's tabs are: its panel (template 9100 of the
// resource module) shows duplex, booklet and copies of the settings record; a click takes the
// control into the record, runs the master pass and shows what the rules left; Apply writes
// the DEVMODE as the printer's default, Cancel puts back the settings the panel found; its
// summary is one group with a line per setting.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlsets/ApiMainControlSet.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "win/dialog.h"
#include "win/prsht.h"
#include "win/spooler.h"

// Edits three settings of the printer data's record through a child dialog that is created once,
// then hidden or given a new parent. A control notification reaches PanelProc, which passes the
// control's id to Take; Take changes the record, applies the constraints and has Show refill the
// controls from it. TakeSnapshot copies the whole DEVMODE at each showing and after a successful
// OnApply, and OnReset copies it back. BuildSummary reads the same record and needs no panel.
class SampleTab : public CAPIMainControlSet {
 public:
  static constexpr int kPanel = 9100;
  static constexpr int kDuplex = 9101;
  static constexpr int kBooklet = 9102;
  static constexpr int kCopiesLabel = 9103;
  static constexpr int kCopies = 9104;

  SampleTab() { SetID(1000); }
  ~SampleTab() override {
    SummaryTree::Free(&m_tree);
    if (m_hPanel) DestroyWindow(m_hPanel);
  }

  int GetTitleID() override { return kPanel; }
  int GetSubID() override { return 0; }
  SIZE GetPanelSize() override {
    RECT r{};
    if (m_hPanel) GetWindowRect(m_hPanel, &r);
    SetSize(r.right - r.left, r.bottom - r.top);
    return GetSize();
  }
  bool CreatePanel(HWND parent) override {
    // A null parent only hides the window; a later call with a parent moves the same window there.
    if (!parent) {
      if (m_hPanel) ShowWindow(m_hPanel, SW_HIDE);
      return true;
    }
    if (!m_hPanel) {
      HMODULE module = LoadResourceModule();
      m_hPanel = CreateDialogParamW(module, MAKEINTRESOURCEW(kPanel), parent, PanelProc, reinterpret_cast<LPARAM>(this));
      if (!m_hPanel) return false;
      static const ControlText texts[] = {{kDuplex, 9101}, {kBooklet, 9102}, {kCopiesLabel, 9103}};
      SetControlTexts(m_hPanel, texts, 3, nullptr, 0);
      CallReLayOut(m_hPanel, kPanel);
    } else {
      SetParent(m_hPanel, parent);
    }
    SetWindowPos(m_hPanel, nullptr, m_position.x, m_position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hPanel, SW_SHOW);
    // Taken again on each call with a parent, so OnReset goes back to the latest showing or
    // successful apply, whichever came last.
    TakeSnapshot();
    Show();
    return true;
  }
  bool OnReset() override {
    CApiPrinterData* pd = GetPrinterData();
    // The sizes must agree before the raw copy: with an empty snapshot, or a DEVMODE that has
    // changed size since, nothing is written.
    if (pd && pd->GetDevMode() && m_snapshot.size() == DevModeBytes(pd->GetDevMode()))
      std::memcpy(pd->GetDevMode(), m_snapshot.data(), m_snapshot.size());
    return true;
  }
  bool OnApply() override {
    CApiPrinterData* pd = GetPrinterData();
    if (!pd || !pd->GetDevMode()) return false;
    PRINTER_INFO_8W info{pd->GetDevMode()};
    // Level 8 sets the printer's global default. The snapshot moves on only after success, so a
    // failed write leaves OnReset the earlier settings.
    if (!pd->SetPrinterInfo(8, &info, 0)) return false;
    TakeSnapshot();
    return true;
  }
  void Refresh(CApiPrinterData*) override { Show(); }
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override {
    auto* s = Settings();
    // Only one top-level group is added below, so a sibling after the first node was linked
    // elsewhere; the link is cut to keep Clear from following it.
    if (m_tree.first) m_tree.first->next = nullptr;
    SummaryTree::Clear(&m_tree);
    if (!s) return nullptr;
    SummaryNode* group = SummaryTree::AddNode(&m_tree, nullptr, u"Sample", nullptr, 2, 0);
    auto onOff = [](bool on) { return on ? u"On" : u"Off"; };
    SummaryTree::AddNode(&m_tree, group, u"Print on both sides", onOff(rules::On(s, SettingsBit::DuplexOn)), 0, 1);
    SummaryTree::AddNode(&m_tree, group, u"Booklet", onOff(rules::On(s, SettingsBit::BookletOn)), 0, 1);
    const std::string copies = std::to_string(s->CopyCount);
    SummaryTree::AddNode(&m_tree, group, u"Copies", std::u16string(copies.begin(), copies.end()).c_str(), 0, 1);
    return &m_tree;
  }

  HWND Panel() const { return m_hPanel; }
  int changes = 0;

 private:
  static size_t DevModeBytes(const DEVMODEW* dm) { return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra; }
  DriverSettingsFields* Settings() {
    CApiPrinterData* pd = GetPrinterData();
    return pd ? reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()) : nullptr;
  }
  void TakeSnapshot() {
    CApiPrinterData* pd = GetPrinterData();
    const DEVMODEW* dm = pd ? pd->GetDevMode() : nullptr;
    // Without a DEVMODE the range is empty, and so is the snapshot.
    m_snapshot.assign(reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + (dm ? DevModeBytes(dm) : 0));
  }
  // The controls from the record.
  void Show() override {
    DriverSettingsFields* s = Settings();
    if (!m_hPanel || !s) return;
    // SetDlgItemInt sends EN_CHANGE before it returns, which leads back into Take. The flag makes
    // Take return at once; otherwise filling the controls would count as a user's change and call
    // Show again.
    m_bFilling = true;
    CheckDlgButton(m_hPanel, kDuplex, rules::On(s, SettingsBit::DuplexOn) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hPanel, kBooklet, rules::On(s, SettingsBit::BookletOn) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(m_hPanel, kCopies, s->CopyCount, FALSE);
    m_bFilling = false;
  }
  // A control's new value into the record, the rules over it, and the controls again.
  void Take(int id) {
    DriverSettingsFields* s = Settings();
    if (!s || m_bFilling) return;
    if (id == kDuplex) rules::Put(s, SettingsBit::DuplexOn, IsDlgButtonChecked(m_hPanel, kDuplex) == BST_CHECKED);
    if (id == kBooklet) rules::Put(s, SettingsBit::BookletOn, IsDlgButtonChecked(m_hPanel, kBooklet) == BST_CHECKED);
    if (id == kCopies) {
      BOOL ok = FALSE;
      const UINT copies = GetDlgItemInt(m_hPanel, kCopies, &ok, FALSE);
      // An empty or unreadable field leaves the record and the field alone, so a user can clear
      // the number and type another.
      if (!ok) return;
      // Clamped to 1..999: 0 becomes 1 and 1500 becomes 999, which Show then writes into the
      // field.
      s->CopyCount = static_cast<uint16_t>(copies < 1 ? 1 : copies > 999 ? 999 : copies);
    }
    ApplyConstraints();
    Show();
    ++changes;
    HWND page = GetParent(m_hPanel);
    // The sheet is the panel's grandparent; PSM_CHANGED names the page between them and enables
    // Apply.
    if (HWND sheet = page ? GetParent(page) : nullptr) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  }
  static INT_PTR CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(panel, GWLP_USERDATA, lParam);
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer; those get the
    // default handling.
    auto* self = reinterpret_cast<SampleTab*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
    if (!self || message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kDuplex || id == kBooklet) && code == BN_CLICKED) self->Take(id);
    if (id == kCopies && code == EN_CHANGE) self->Take(id);
    return TRUE;
  }

  HWND m_hPanel = nullptr;
  bool m_bFilling = false;
  std::vector<uint8_t> m_snapshot;
  SummaryTree m_tree{};
};
