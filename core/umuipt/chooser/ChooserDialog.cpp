// The chooser window: the navigation list, the page shown for its selected item, OK (which
// binds the printer to the current page's device), Cancel, the logo and the About button
// that open the banner.
#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"
#include "win/drawing.h"

namespace {

constexpr COLORREF kSelectedBackground = RGB(221, 238, 255);
// The navigation list's images; their height is the height of its rows.
constexpr int kNavigationImageWidth = 39, kNavigationImageHeight = 60;

// The colour of a bitmap's lower-left pixel.
COLORREF LowerLeftColour(HBITMAP bitmap) {
  BITMAP size{};
  GetObjectW(bitmap, sizeof size, &size);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const COLORREF colour = GetPixel(memory, 0, size.bmHeight - 1);
  SelectObject(memory, old);
  DeleteDC(memory);
  return colour;
}

}  // namespace

CUpdPrintChooserDlg::~CUpdPrintChooserDlg() {
  if (m_logoPicture) DeleteObject(m_logoPicture);
  if (m_font) DeleteObject(m_font);
  if (m_navigationImages) ImageList_Destroy(m_navigationImages);
}

int CUpdPrintChooserDlg::TemplateFor(uint16_t language, bool vistaOrLater) {
  if (chooser::IsRightToLeft(language)) return chooserids::kChooserTemplateRtl;
  return vistaOrLater ? chooserids::kChooserTemplate : chooserids::kChooserTemplateOlder;
}

int CUpdPrintChooserDlg::DoModal(HWND owner, HINSTANCE module, CPrinterData* printer, int promptKind) {
  if (!printer) return -1;
  m_module = module;
  m_printer = printer;
  m_promptKind = promptKind;
  m_language = chooser::UiLanguage(printer);
  m_rightToLeft = chooser::IsRightToLeft(m_language);
  m_result = 0;
  const INT_PTR answer =
      RunModal(module, MAKEINTRESOURCEW(TemplateFor(m_language, printer->IsVistaOrLater())), owner);
  if (answer == -1) return -1;
  return m_result;
}

void CUpdPrintChooserDlg::OnInitDialog() {
  HWND window = Window();
  // The buttons' texts in the UI font of the language (the right-to-left template keeps its own).
  if (!m_rightToLeft)
    m_font = chooser::MakeUIFont(window, chooser::SelectUIFont(m_language, m_printer->IsVistaOrLater()), false);
  for (const auto& [item, text] : {std::pair<int, uint32_t>{IDOK, chooserstr::kOk}, {IDCANCEL, chooserstr::kCancel},
                                   {chooserids::kAboutButton, chooserstr::kAbout}}) {
    if (m_font) SendDlgItemMessageW(window, item, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    SetItemText(item, chooser::LoadText(m_printer, text));
  }
  // The SNMP setting is read as each page is shown.
  m_oem = chooser::IsOemModel(m_printer);

  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  m_favorites = std::make_unique<CUpdFavoritesPage>();
  m_favorites->CreatePage(window, m_module, m_printer, m_promptKind);
  m_search = std::make_unique<CUpdSearchPage>();
  m_search->CreatePage(window, m_module, m_printer, m_promptKind, m_favorites.get());
  m_recent = std::make_unique<CUpdRecentPage>();
  m_recent->CreatePage(window, m_module, m_printer, m_promptKind, m_favorites.get());
  m_options = std::make_unique<CUpdOptionsPage>();
  m_options->CreatePage(window, m_module, m_printer, m_promptKind);
  SetCursor(previous);

  if (!InitNavigationList()) return;
  HWND list = GetDlgItem(window, chooserids::kNavigationList);
  CreateTooltip(list);
  SetFocus(list);
  LVITEMW state{};
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  // The recent devices when there are any, else the search; the page is shown once the
  // window is ready (the selection's notice comes before).
  SendMessageW(list, LVM_SETITEMSTATE, m_recent->HasEntries() ? 0 : 1, reinterpret_cast<LPARAM>(&state));
  m_initialised = true;
  ShowPage(m_recent->HasEntries() ? 0 : 1);

  SetWindowTextW(window, chooser::LoadText(m_printer, chooserstr::kTitle).c_str());
  if (!m_oem)
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconW(m_module, MAKEINTRESOURCEW(chooserids::kWindowIcon))));
  if (m_promptKind == 3) SetItemText(IDOK, chooser::LoadText(m_printer, chooserstr::kPrintOk));
  HWND about = GetDlgItem(window, chooserids::kAboutButton);
  EnableWindow(about, m_oem);
  if (m_oem) ShowWindow(about, SW_SHOW);
  if (!m_oem) {
    m_logoPicture = chooser::LoadPngBitmap(m_module, chooserids::kLogoPicture, GetSysColor(COLOR_BTNFACE));
    SendDlgItemMessageW(window, chooserids::kLogo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logoPicture));
  }
  GetWindowRect(GetDlgItem(window, chooserids::kLogo), &m_logo);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&m_logo), 2);
  chooser::ApplyLanguageLayout(window, chooserids::kChooserTemplate, m_language, m_printer->IsVistaOrLater());
}

bool CUpdPrintChooserDlg::InitNavigationList() {
  HWND list = GetDlgItem(Window(), chooserids::kNavigationList);
  std::u16string header = chooser::LoadText(m_printer, chooserstr::kNavigationHeader);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 71;
  column.pszText = header.data();
  if (SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) < 0) return false;
  m_navigationImages =
      ImageList_Create(kNavigationImageWidth, kNavigationImageHeight, ILC_COLOR24 | ILC_MASK, 1, 4);
  if (!m_navigationImages) return false;
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_navigationImages));
  for (int id : chooserids::kNavigationPictures) {
    HBITMAP picture = chooser::LoadPngBitmap(m_module, id, GetSysColor(COLOR_WINDOW));
    if (!picture) {
      if (id == chooserids::kNavigationPictures[0]) return false;
      continue;
    }
    ImageList_AddMasked(m_navigationImages, picture, LowerLeftColour(picture));
    DeleteObject(picture);
  }
  // The rows are measured again (the list asks its parent when its font is set): the first
  // measure came while the window was made, before the image list that sets their height.
  SendMessageW(list, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
  for (int i = 0; i < 4; ++i) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = i;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(list, LVM_SETICONSPACING, 0, MAKELPARAM(70, 60));
  return true;
}

void CUpdPrintChooserDlg::CreateTooltip(HWND list) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, m_module, nullptr);
  if (!tip) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Window();
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  GetClientRect(Window(), &tool.rect);
  tool.hinst = m_module;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
  SendMessageW(list, LVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tip), 0);
}

void CUpdPrintChooserDlg::OnTooltipText(NMTTDISPINFOW* info) {
  HWND list = GetDlgItem(Window(), chooserids::kNavigationList);
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(list, &at);
  m_tooltip.clear();
  if (const int item = NavigationItemAt(at); item >= 0)
    m_tooltip = chooser::LoadText(m_printer, chooserstr::kNavigationTips[item]);
  info->lpszText = m_tooltip.data();
}

int CUpdPrintChooserDlg::NavigationItemAt(POINT inList) const {
  HWND list = GetDlgItem(Window(), chooserids::kNavigationList);
  // The item whose row bottom the point is at or above, by height alone.
  for (int i = 0; i < 4; ++i) {
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row))) continue;
    if (inList.y <= row.bottom) return i;
  }
  return -1;
}

void CUpdPrintChooserDlg::ShowPage(int item) {
  if (!m_initialised) return;
  m_communities = chooser::ReadSnmpSetting(m_printer);
  switch (item) {
    case 0:
      m_current = 0;
      m_search->Hide(), m_options->Hide(), m_favorites->Hide();
      m_recent->Activate(m_communities.read, m_communities.write);
      break;
    case 1:
      m_current = 1;
      m_recent->Hide(), m_options->Hide(), m_favorites->Hide();
      m_search->Activate(m_options->GetSearchOption(), m_communities.read, m_communities.write);
      break;
    case 2:
      m_current = 2;
      m_search->Hide(), m_recent->Hide(), m_options->Hide();
      m_favorites->Activate(m_communities.read, m_communities.write);
      break;
    case 3:
      m_current = 3;
      m_search->Hide(), m_recent->Hide(), m_favorites->Hide();
      m_options->Activate();
      break;
    default:
      m_search->Hide(), m_recent->Hide(), m_options->Hide(), m_favorites->Hide();
      break;
  }
}

void CUpdPrintChooserDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (item->CtlID != static_cast<UINT>(chooserids::kNavigationList) || item->itemID > 3) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF background = selected ? kSelectedBackground : GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  if (HBITMAP picture = chooser::LoadPngBitmap(m_module, chooserids::kNavigationPictures[item->itemID], background)) {
    BITMAP size{};
    GetObjectW(picture, sizeof size, &size);
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
  }
}

void CUpdPrintChooserDlg::SaveFavorites() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool saved = m_favorites->SaveTree();
  SetCursor(previous);
  // The favourites are the user's list, not the binding: the chooser still ends, and the user
  // is told what was not stored.
  if (!saved)
    MessageBoxW(Window(), chooser::LoadText(m_printer, chooserstr::kFavoritesNotSaved).c_str(),
                chooser::LoadText(m_printer, chooserstr::kErrorCaption).c_str(), MB_ICONWARNING);
}

bool CUpdPrintChooserDlg::OnOk() {
  m_search->StopDiscovery();
  SaveFavorites();
  if (m_current == 1 && !m_search->ValidateAddress()) return false;
  switch (m_current) {
    case 0: return m_recent->CommitSelection();
    case 1: return m_search->CommitSelection();
    case 2: return m_favorites->CommitSelection();
    default: return false;
  }
}

void CUpdPrintChooserDlg::ShowBanner() {
  CDriverBannerDlg banner;
  (void)banner.DoModal(Window(), m_module, m_printer);
}

INT_PTR CUpdPrintChooserDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return FALSE;
    case WM_MEASUREITEM: {
      // The rows are as high as the image list's images.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      int cx = 0, cy = 0;
      if (measure->CtlID == static_cast<UINT>(chooserids::kNavigationList) && m_navigationImages &&
          ImageList_GetIconSize(m_navigationImages, &cx, &cy))
        measure->itemHeight = static_cast<UINT>(cy);
      return TRUE;
    }
    case WM_DRAWITEM:
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOW) {
        OnTooltipText(reinterpret_cast<NMTTDISPINFOW*>(lParam));
        return TRUE;
      }
      if (header->idFrom == static_cast<UINT_PTR>(chooserids::kNavigationList) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) ShowPage(change->iItem);
        InvalidateRect(header->hwndFrom, nullptr, TRUE);
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (!m_initialised) {
            EndDialog(Window(), IDOK);
          } else if (OnOk()) {
            m_result = 1;
            EndDialog(Window(), IDOK);
          }
          return TRUE;
        case IDCANCEL:
          if (m_search) m_search->StopDiscovery();
          if (m_favorites) SaveFavorites();
          m_result = 0;
          EndDialog(Window(), IDCANCEL);
          return TRUE;
        case chooserids::kAboutButton:
          ShowBanner();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_MOUSEMOVE:
      if (!m_oem) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool inside = at.x >= m_logo.left && at.x <= m_logo.right && at.y >= m_logo.top && at.y <= m_logo.bottom;
        if (inside) SetCursor(LoadCursorW(nullptr, IDC_HAND));
        m_hand = inside;
      }
      return FALSE;
    case WM_LBUTTONUP:
      if (!m_oem) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x >= m_logo.left && at.x <= m_logo.right && at.y >= m_logo.top && at.y <= m_logo.bottom) ShowBanner();
      }
      return FALSE;
    case WM_HELP: {
      // The page whose navigation row the pointer is level with; below the rows only the logo
      // and the About button have help.
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      if (!help) return TRUE;
      POINT at = help->MousePos;
      ScreenToClient(GetDlgItem(Window(), chooserids::kNavigationList), &at);
      int kind = NavigationItemAt(at);
      if (kind < 0 && (help->iCtrlId == chooserids::kLogo || help->iCtrlId == chooserids::kAboutButton)) kind = 5;
      if (kind >= 0) chooser::ShowHelp(m_printer, m_language, m_oem, help->iCtrlId, kind);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
