// The pages' shared creation, the chooser's pictures, and the options page.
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

int CChooserPage::PageTemplate(CPrinterData* printer, int leftToRight, int rightToLeft) {
  return chooser::IsRightToLeft(chooser::UiLanguage(printer)) ? rightToLeft : leftToRight;
}

bool CUpdOptionsPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind) {
  return CChooserPage::CreatePage(
      parent, module, printer, promptKind,
      PageTemplate(printer, chooserids::kOptionsPageTemplate, chooserids::kOptionsPageTemplateRtl));
}

INT_PTR CUpdOptionsPage::OnMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTexts({{chooserids::kSearchOptionsFrame, chooserstr::kSearchOptions},
              {chooserids::kSearchSupported, chooserstr::kSearchSupported},
              {chooserids::kSearchAll, chooserstr::kSearchAll}});
    DWORD option = 0;
    uint32_t size = sizeof option;
    if (!m_printer->GetPrinterDataValue("QvUpdOptionsSearch", &option, &size) || size != sizeof option) option = 0;
    CheckRadioButton(Window(), chooserids::kSearchSupported, chooserids::kSearchAll,
                     option == 1 ? chooserids::kSearchAll : chooserids::kSearchSupported);
    chooser::ApplyLanguageLayout(Window(), chooserids::kOptionsPageTemplate, m_language, m_printer->IsVistaOrLater());
  }
  return FALSE;
}

void CUpdOptionsPage::Activate() {
  EnableParentOk(false);
  Show();
}

int CUpdOptionsPage::GetSearchOption() const {
  return IsDlgButtonChecked(Window(), chooserids::kSearchAll) == BST_CHECKED ? 1 : 0;
}
