// The pages' shared creation, tips and help, the chooser's pictures, and the recent page.
#include <cstring>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/PrinterBinding.h"
#include "platform/png.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"
#include "win/resources.h"

namespace chooser {

HBITMAP LoadPngBitmap(HINSTANCE module, int id, COLORREF background) {
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? platform::CreateBitmapFromPng(bytes, SizeofResource(module, found), background) : nullptr;
}

LPCDLGTEMPLATEW FindTemplate(HINSTANCE module, int id) {
  HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  return loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
}

}  // namespace chooser

bool CChooserPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind, int templateId) {
  m_parent = parent;
  m_module = module;
  m_printer = printer;
  m_promptKind = promptKind;
  m_language = chooser::UiLanguage(printer);
  m_rightToLeft = chooser::IsRightToLeft(m_language);
  LPCDLGTEMPLATEW found = chooser::FindTemplate(module, templateId);
  if (!found || !CreateModeless(module, found, parent)) return false;
  RECT area{};
  GetWindowRect(GetDlgItem(parent, chooserids::kPagePlaceholder), &area);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  MoveWindow(Window(), area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  ShowWindow(Window(), SW_HIDE);
  return true;
}

void CChooserPage::Hide() {
  if (Window()) ShowWindow(Window(), SW_HIDE);
}

void CChooserPage::Show() {
  if (Window()) ShowWindow(Window(), SW_SHOWNORMAL);
}

void CChooserPage::EnableParentOk(bool on) const { EnableWindow(GetDlgItem(m_parent, IDOK), on); }

std::u16string CChooserPage::Text(uint32_t id) const { return chooser::LoadText(m_printer, id); }

void CChooserPage::SetTexts(std::initializer_list<std::pair<int, uint32_t>> texts) {
  // A text missing from the resource strings leaves the template's.
  for (const auto& [control, text] : texts)
    if (std::u16string s = Text(text); !s.empty()) SetItemText(control, s);
}

int CChooserPage::PageTemplate(CPrinterData* printer, int vistaOrLater, int older, int rightToLeft) {
  if (chooser::IsRightToLeft(chooser::UiLanguage(printer))) return rightToLeft;
  return printer->IsVistaOrLater() ? vistaOrLater : older;
}

void CChooserPage::CreateTips(std::initializer_list<std::pair<int, uint32_t>> tips) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, m_module, nullptr);
  if (!tip) return;
  for (const auto& [control, text] : tips) {
    HWND item = GetDlgItem(Window(), control);
    if (!item) continue;
    m_tipTexts.push_back(Text(text).substr(0, 259));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Window();
    tool.uId = reinterpret_cast<UINT_PTR>(item);
    GetClientRect(item, &tool.rect);
    tool.hinst = m_module;
    tool.lpszText = m_tipTexts.back().data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
}

void CChooserPage::ShowHelp(LPARAM helpInfo, int kind) const {
  const auto* help = reinterpret_cast<const HELPINFO*>(helpInfo);
  if (help) chooser::ShowHelp(m_printer, m_language, chooser::IsOemModel(m_printer), help->iCtrlId, kind);
}

// The recent page: the devices the printer was bound to, newest first.
bool CUpdRecentPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind,
                                CUpdFavoritesPage* favorites) {
  m_favorites = favorites;
  m_entries = recentlist::Read(printer);
  return CChooserPage::CreatePage(
      parent, module, printer, promptKind,
      PageTemplate(printer, chooserids::kRecentPageTemplate, chooserids::kRecentPageTemplateOlder,
                   chooserids::kRecentPageTemplateRtl));
}

INT_PTR CUpdRecentPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == chooserids::kAddToFavorites && HIWORD(wParam) == BN_CLICKED) {
    const LRESULT at = SendMessageW(GetDlgItem(Window(), chooserids::kRecentList), LVM_GETNEXTITEM,
                                    static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (at >= 0 && static_cast<size_t>(at) < m_entries.size() && m_favorites) {
      const recentlist::Entry& e = m_entries[static_cast<size_t>(at)];
      const std::u16string record =
          favrecord::Compose({u"", e.model, e.address, e.host, e.contact, e.location, e.serial, e.type, e.port, true});
      if (!record.empty()) m_favorites->AddFavorite(record);
    }
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == chooserids::kRecentClearAll && HIWORD(wParam) == BN_CLICKED) {
    ClearAll();
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    SetTexts({{chooserids::kRecentListLabel, chooserstr::kRecentListLabel},
              {chooserids::kAddToFavorites, chooserstr::kAddToFavorites},
              {chooserids::kRecentClearAll, chooserstr::kRecentClearAll}});
    HWND list = GetDlgItem(Window(), chooserids::kRecentList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const uint32_t headers[] = {chooserstr::kAddressLabel, chooserstr::kModelLabel, chooserstr::kHostLabel};
    for (int c = 0; c < 3; ++c) {
      std::u16string text = Text(headers[c]);
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = c == 1 ? 200 : 150;
      column.pszText = text.data();
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.pszText = m_entries[i].address.data();
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      const std::u16string* sub[] = {&m_entries[i].model, &m_entries[i].host};
      for (int c = 1; c < 3; ++c) {
        item.iSubItem = c;
        item.pszText = const_cast<char16_t*>(sub[c - 1]->c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      }
    }
    if (!m_entries.empty()) {
      LVITEMW state{};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    } else {
      EnableControls(false);
    }
    chooser::ApplyLanguageLayout(Window(), chooserids::kRecentPageTemplate, m_language, m_printer->IsVistaOrLater());
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == chooserids::kRecentList && header->code == LVN_ITEMCHANGED)
      EnableParentOk(SendMessageW(header->hwndFrom, LVM_GETSELECTEDCOUNT, 0, 0) > 0);
  }
  return FALSE;
}

void CUpdRecentPage::EnableControls(bool on) {
  for (int id : {chooserids::kRecentList, chooserids::kAddToFavorites, chooserids::kRecentClearAll})
    EnableWindow(GetDlgItem(Window(), id), on);
}

// Clear All empties the list at once, stored values included: Cancel does not bring it back.
void CUpdRecentPage::ClearAll() {
  SendMessageW(GetDlgItem(Window(), chooserids::kRecentList), LVM_DELETEALLITEMS, 0, 0);
  // The focus leaves the buttons about to be disabled for the chooser's Cancel.
  SendMessageW(m_parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_parent, IDCANCEL)), TRUE);
  EnableControls(false);
  EnableParentOk(false);
  (void)recentlist::Forget(m_printer);
  m_entries.clear();
}

void CUpdRecentPage::Activate(const std::u16string& readCommunity, const std::u16string&) {
  m_community = readCommunity;
  const bool selected = SendMessageW(GetDlgItem(Window(), chooserids::kRecentList), LVM_GETSELECTEDCOUNT, 0, 0) > 0;
  EnableParentOk(HasEntries() && selected);
  Show();
}

bool CUpdRecentPage::CommitSelection() {
  const LRESULT at = SendMessageW(GetDlgItem(Window(), chooserids::kRecentList), LVM_GETNEXTITEM,
                                  static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) return false;
  const recentlist::Entry& e = m_entries[static_cast<size_t>(at)];
  const std::u16string title = Text(chooserstr::kTitle);
  const binding::Outcome o =
      binding::Bind(m_printer, {e.address, e.host, e.model, e.contact, e.location, e.serial, e.type, e.port}, m_community,
                    [&] { MessageBoxW(GetTopWindow(nullptr), Text(chooserstr::kPortChange).c_str(), title.c_str(),
                                      MB_ICONWARNING); });
  if (o.result == binding::Result::kBound) return true;
  const uint32_t text = o.result == binding::Result::kBadAddress  ? chooserstr::kBadAddress
                        : o.result == binding::Result::kPortNotMade ? chooserstr::kPortNotMade
                                                                     : chooserstr::kPortNotSet;
  MessageBoxW(m_parent, Text(text).c_str(), Text(chooserstr::kErrorCaption).c_str(), MB_ICONERROR);
  return false;
}
