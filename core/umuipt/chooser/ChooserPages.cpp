// The pages' shared creation, tips and help, and the chooser's pictures.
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
