// The favourites page: the tree of folders and favourite printers, its editing (new folder,
// rename, delete, drag a printer to another folder), the selected printer's information and
// the binding of the printer to it.
#include <algorithm>
#include <string>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/PrinterBinding.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"

namespace {

constexpr int kFolderImage = 0, kPrinterImage = 1;
constexpr int kMostLabelChars = 64;
constexpr COLORREF kPictureBackground = RGB(0, 128, 128);
// The drag: its picture (white is clear), the auto-scroll timer and the zone by the tree's
// top and bottom edges where it scrolls, every second tick.
constexpr COLORREF kDragPictureClear = RGB(255, 255, 255);
constexpr int kDragPictureWidth = 75, kDragPictureHeight = 73;
constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragTimerMs = 50;
constexpr int kScrollZone = 40;

// Letters compared without case, the ASCII ones only.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::u16string Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string Numbered(const std::u16string& base, int n) {
  const std::string digits = std::to_string(n);
  return base + u" (" + std::u16string(digits.begin(), digits.end()) + u")";
}

// Appends an item of that label and picture under parent; param 0 for a folder, else the
// printer's record key.
HTREEITEM InsertTreeItem(HWND tree, std::u16string label, HTREEITEM parent, int image, LPARAM param) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = label.data();
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = param;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

CUpdFavoritesPage::~CUpdFavoritesPage() {
  if (m_images) ImageList_Destroy(m_images);
  if (m_dragImages) ImageList_Destroy(m_dragImages);
  for (HFONT font : {m_pageFont, m_treeFont, m_infoFont})
    if (font) DeleteObject(font);
}

int CUpdFavoritesPage::TemplateFor(uint16_t language, bool vistaOrLater) {
  if (chooser::IsRightToLeft(language)) return chooserids::kFavoritesTemplateRtl;
  return vistaOrLater ? chooserids::kFavoritesTemplate : chooserids::kFavoritesTemplateOlder;
}

bool CUpdFavoritesPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind) {
  m_store = std::make_unique<favstore::Store>(printer->GetRegistryPrinterName());
  return CChooserPage::CreatePage(parent, module, printer, promptKind,
                                  TemplateFor(chooser::UiLanguage(printer), printer->IsVistaOrLater()));
}

INT_PTR CUpdFavoritesPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_tree = GetDlgItem(Window(), chooserids::kTree);
      OnInitDialog();
      return FALSE;
    case WM_COMMAND:
      if (!m_initialised || HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == chooserids::kDelete) DeleteSelected();
      if (LOWORD(wParam) == chooserids::kNewFolder) NewFolder();
      return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrW(Window(), DWLP_MSGRESULT, OnNotify(reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case WM_HELP: {
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      chooser::ShowHelp(m_printer, m_language, chooser::IsOemModel(m_printer), help ? help->iCtrlId : 0, 2);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (m_dragged) OnDragMove();
      return FALSE;
    case WM_TIMER:
      if (wParam == kDragTimer && m_dragged) OnDragTimer();
      return FALSE;
    case WM_LBUTTONUP:
      if (m_dragged) EndDrag();
      if (m_dragImages) {
        ImageList_Destroy(m_dragImages);
        m_dragImages = nullptr;
      }
      return FALSE;
    case chooserids::kSelectItemMessage:
      SendMessageW(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
      SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

void CUpdFavoritesPage::OnInitDialog() {
  const struct {
    int control;
    uint32_t text;
  } texts[] = {{chooserids::kNewFolder, chooserstr::kNewFolder},
               {chooserids::kDelete, chooserstr::kDelete},
               {chooserids::kInformationFrame, chooserstr::kInformation},
               {chooserids::kTreeTitle, chooserstr::kFavoritesRoot}};
  // The page's fonts by language; the right-to-left template keeps its own. The tree's is
  // larger, more so for the East Asian languages from Windows Vista on.
  const bool vista = m_printer->IsVistaOrLater();
  const chooser::FontChoice font = chooser::SelectUIFont(m_language, vista);
  if (!m_rightToLeft) {
    const uint8_t low = m_language & 0xFF;
    const bool eastAsian = low == 17 || low == 18 || low == 0xC0 || low == 0xC1;
    m_pageFont = chooser::MakeUIFont(Window(), font, false);
    m_treeFont = chooser::MakeUIFont(Window(), font, true, vista ? (eastAsian ? 11 : 10) : 0);
    m_infoFont = chooser::MakeUIFont(Window(), font, true);
  }
  for (const auto& t : texts) {
    if (m_pageFont) SendDlgItemMessageW(Window(), t.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
    if (std::u16string s = Text(t.text); !s.empty()) SetItemText(t.control, s);
  }
  if (m_treeFont) SendMessageW(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(m_treeFont), FALSE);
  if (m_infoFont)
    for (int id : {chooserids::kInfoAddress, chooserids::kInfoHost, chooserids::kInfoModel, chooserids::kInfoContact,
                   chooserids::kInfoLocation, chooserids::kInfoSerial, chooserids::kInfoType, chooserids::kInfoSpare})
      SendDlgItemMessageW(Window(), id, WM_SETFONT, reinterpret_cast<WPARAM>(m_infoFont), FALSE);
  SetWindowTextW(Window(), Text(chooserstr::kTitle).c_str());

  m_images = ImageList_Create(20, 18, ILC_COLOR24 | ILC_MASK, 0, 2);
  for (int id : {chooserids::kFolderPicture, chooserids::kPrinterPicture}) {
    if (HBITMAP picture = chooser::LoadPngBitmap(m_module, id, kPictureBackground)) {
      ImageList_AddMasked(m_images, picture, kPictureBackground);
      DeleteObject(picture);
    }
  }
  SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));

  m_root = InsertFolder(Text(chooserstr::kFavoritesRoot), TVI_ROOT);
  const favstore::Tree tree = m_store->Load();
  for (const favstore::Folder& folder : tree.folders) {
    HTREEITEM item = InsertFolder(folder.name, m_root);
    for (const favstore::Printer& p : folder.printers) InsertPrinter(p.label, p.record, item);
  }
  for (const favstore::Printer& p : tree.rootPrinters) InsertPrinter(p.label, p.record, m_root);
  SendMessageW(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_root));
  if (HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, m_module, nullptr)) {
    const int buttons[2] = {chooserids::kNewFolder, chooserids::kDelete};
    const uint32_t texts[2] = {chooserstr::kNewFolderTip, chooserstr::kDeleteTip};
    for (int i = 0; i < 2; ++i) {
      m_tips[i] = Text(texts[i]);
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = Window();
      tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(Window(), buttons[i]));
      GetClientRect(GetDlgItem(Window(), buttons[i]), &tool.rect);
      tool.lpszText = m_tips[i].data();
      SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
  }
  chooser::ApplyLanguageLayout(Window(), chooserids::kFavoritesTemplate, m_language, m_printer->IsVistaOrLater());
  m_initialised = true;
  OnSelectionChanged();
}

HTREEITEM CUpdFavoritesPage::InsertFolder(const std::u16string& label, HTREEITEM parent) {
  return InsertTreeItem(m_tree, label, parent, kFolderImage, 0);
}

HTREEITEM CUpdFavoritesPage::InsertPrinter(const std::u16string& label, const std::u16string& record, HTREEITEM parent) {
  const LPARAM id = m_nextRecord++;
  m_records[id] = record;
  return InsertTreeItem(m_tree, label, parent, kPrinterImage, id);
}

bool CUpdFavoritesPage::IsPrinter(HTREEITEM item) const { return RecordOf(item) != nullptr; }

const std::u16string* CUpdFavoritesPage::RecordOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return nullptr;
  const auto found = m_records.find(data.lParam);
  return found == m_records.end() ? nullptr : &found->second;
}

std::u16string CUpdFavoritesPage::Label(HTREEITEM item) const {
  WCHAR text[262] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 262;
  SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

static HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

favstore::Tree CUpdFavoritesPage::CurrentTree() const {
  favstore::Tree tree;
  for (HTREEITEM child = Next(m_tree, m_root, TVGN_CHILD); child; child = Next(m_tree, child, TVGN_NEXT)) {
    if (const std::u16string* record = RecordOf(child)) {
      tree.rootPrinters.push_back({Label(child), *record});
      continue;
    }
    favstore::Folder folder{Label(child), {}};
    for (HTREEITEM p = Next(m_tree, child, TVGN_CHILD); p; p = Next(m_tree, p, TVGN_NEXT))
      if (const std::u16string* record = RecordOf(p)) folder.printers.push_back({Label(p), *record});
    tree.folders.push_back(std::move(folder));
  }
  return tree;
}

void CUpdFavoritesPage::ImportDropBox() {
  std::vector<favstore::Printer> dropped;
  if (!m_store->ImportDropBox(&dropped)) return;
  for (const favstore::Printer& p : dropped) InsertPrinter(p.label, p.record, m_root);
}

void CUpdFavoritesPage::Activate(const std::u16string& readCommunity, const std::u16string&) {
  m_community = readCommunity;
  ImportDropBox();
  OnSelectionChanged();
  SetFocus(m_tree);
  Show();
}

bool CUpdFavoritesPage::SaveTree() {
  if (!m_store || !m_tree) return false;
  ImportDropBox();
  return m_store->Save(CurrentTree());
}

void CUpdFavoritesPage::ClearInformation() {
  for (int id : {chooserids::kInfoAddress, chooserids::kInfoHost, chooserids::kInfoModel, chooserids::kInfoContact,
                 chooserids::kInfoLocation, chooserids::kInfoSerial, chooserids::kInfoType, chooserids::kInfoSpare})
    SetItemText(id, u"");
}

void CUpdFavoritesPage::OnSelectionChanged() {
  if (!m_initialised) return;
  ClearInformation();
  const auto selected = Next(m_tree, nullptr, TVGN_CARET);
  const std::u16string* record = RecordOf(selected);
  if (record) ShowRecord(*record);
  EnableParentOk(record != nullptr);
  const bool root = selected == m_root || !selected;
  const LONG_PTR style = GetWindowLongPtrW(m_tree, GWL_STYLE);
  SetWindowLongPtrW(m_tree, GWL_STYLE, root ? style & ~TVS_EDITLABELS : style | TVS_EDITLABELS);
  EnableWindow(GetDlgItem(Window(), chooserids::kDelete), !root);
}

void CUpdFavoritesPage::ShowRecord(const std::u16string& record) {
  favrecord::Device d;
  if (!favrecord::Parse(record, &d)) return;
  const struct {
    int control;
    uint32_t label;
    const std::u16string* value;
  } lines[] = {{chooserids::kInfoAddress, chooserstr::kAddressLabel, &d.address},
               {chooserids::kInfoHost, chooserstr::kHostLabel, &d.host},
               {chooserids::kInfoModel, chooserstr::kModelLabel, &d.model},
               {chooserids::kInfoContact, chooserstr::kContactLabel, &d.contact},
               {chooserids::kInfoLocation, chooserstr::kLocationLabel, &d.location},
               {chooserids::kInfoSerial, chooserstr::kSerialLabel, &d.serial},
               {chooserids::kInfoType, chooserstr::kTypeLabel, &d.type}};
  for (const auto& line : lines) {
    const std::u16string label = Text(line.label);
    SetItemText(line.control, m_rightToLeft ? *line.value + u" :" + label : label + u": " + *line.value);
  }
}

bool CUpdFavoritesPage::FolderNameUsed(const std::u16string& name, HTREEITEM except) const {
  if (m_root != except && SameName(Label(m_root), name)) return true;
  for (HTREEITEM child = Next(m_tree, m_root, TVGN_CHILD); child; child = Next(m_tree, child, TVGN_NEXT))
    if (child != except && !IsPrinter(child) && SameName(Label(child), name)) return true;
  return false;
}

bool CUpdFavoritesPage::PrinterNameUsed(HTREEITEM parent, const std::u16string& name, HTREEITEM except) const {
  for (HTREEITEM child = Next(m_tree, parent, TVGN_CHILD); child; child = Next(m_tree, child, TVGN_NEXT))
    if (child != except && IsPrinter(child) && SameName(Label(child), name)) return true;
  return false;
}

void CUpdFavoritesPage::ShowError(uint32_t textId) const {
  MessageBoxW(Window(), Text(textId).c_str(), Text(chooserstr::kErrorCaption).c_str(), MB_ICONERROR);
}

void CUpdFavoritesPage::NewFolder() {
  SendMessageW(m_tree, TVM_ENDEDITLABELNOW, TRUE, 0);
  const std::u16string base = chooser::StripAccelerator(Text(chooserstr::kNewFolder), m_language);
  std::u16string name = base;
  for (int n = 1; FolderNameUsed(name, nullptr); ++n) name = Numbered(base, n);
  HTREEITEM folder = InsertFolder(name, m_root);
  SendMessageW(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folder));
  SetFocus(m_tree);
  SendMessageW(m_tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(folder));
}

void CUpdFavoritesPage::DeleteSelected() {
  const auto selected = Next(m_tree, nullptr, TVGN_CARET);
  if (!selected || selected == m_root) return;
  std::vector<HTREEITEM> gone = {selected};
  for (HTREEITEM p = Next(m_tree, selected, TVGN_CHILD); p; p = Next(m_tree, p, TVGN_NEXT)) gone.push_back(p);
  for (HTREEITEM item : gone) {
    TVITEMW data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) m_records.erase(data.lParam);
  }
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(selected));
  OnSelectionChanged();
}

bool CUpdFavoritesPage::EndLabelEdit(const NMTVDISPINFOW* info) {
  EnableWindow(GetDlgItem(Window(), chooserids::kNewFolder), TRUE);
  HTREEITEM item = info->item.hItem;
  EnableWindow(GetDlgItem(Window(), chooserids::kDelete), item != m_root);
  // Escape (no text) keeps the label.
  if (!info->item.pszText || item == m_root) return false;
  const std::u16string name = Trimmed(info->item.pszText);
  if (name.empty()) {
    ShowError(chooserstr::kNameEmpty);
    return false;
  }
  const std::u16string old = Label(item);
  const bool taken = IsPrinter(item) ? PrinterNameUsed(Next(m_tree, item, TVGN_PARENT), name, item)
                                     : FolderNameUsed(name, item) && !SameName(name, old);
  if (taken) {
    ShowError(chooserstr::kNameTaken);
    return false;
  }
  std::u16string text = name;
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text.data();
  SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return false;
}

INT_PTR CUpdFavoritesPage::OnNotify(const NMHDR* header) {
  if (!header || header->idFrom != chooserids::kTree) return 0;
  switch (header->code) {
    case TVN_SELCHANGEDW:
      OnSelectionChanged();
      return 0;
    case TVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      const auto selected = Next(m_tree, nullptr, TVGN_CARET);
      if (key == VK_F2 && selected && selected != m_root)
        SendMessageW(m_tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(selected));
      if (key == VK_DELETE) DeleteSelected();
      return 0;
    }
    case TVN_BEGINLABELEDITW: {
      const auto* info = reinterpret_cast<const NMTVDISPINFOW*>(header);
      if (info->item.hItem == m_root) return TRUE;
      if (HWND edit = reinterpret_cast<HWND>(SendMessageW(m_tree, TVM_GETEDITCONTROL, 0, 0)))
        SendMessageW(edit, EM_LIMITTEXT, kMostLabelChars, 0);
      EnableWindow(GetDlgItem(Window(), chooserids::kDelete), FALSE);
      EnableWindow(GetDlgItem(Window(), chooserids::kNewFolder), FALSE);
      return FALSE;
    }
    case TVN_ENDLABELEDITW:
      return EndLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header));
    case TVN_BEGINDRAGW:
      BeginDrag(reinterpret_cast<const NMTREEVIEWW*>(header));
      return 0;
    default:
      return 0;
  }
}

// Only a printer is dragged: its picture follows the pointer over the whole screen, the mouse
// is the page's until the button comes up, and the timer scrolls the tree while the pointer
// is near its top or bottom edge.
void CUpdFavoritesPage::BeginDrag(const NMTREEVIEWW* info) {
  if (!IsPrinter(info->itemNew.hItem)) return;
  if (m_dragImages) ImageList_Destroy(m_dragImages);
  m_dragImages = ImageList_Create(kDragPictureWidth, kDragPictureHeight, ILC_COLOR24 | ILC_MASK, 1, 2);
  if (HBITMAP picture = chooser::LoadPngBitmap(m_module, chooserids::kDragPicture, kDragPictureClear)) {
    ImageList_AddMasked(m_dragImages, picture, kDragPictureClear);
    DeleteObject(picture);
  }
  const bool pictured = ImageList_BeginDrag(m_dragImages, 0, 0, 0) != FALSE;
  ShowCursor(FALSE);
  SetCapture(Window());
  POINT at = info->ptDrag;
  ClientToScreen(m_tree, &at);
  if (pictured) ImageList_DragEnter(nullptr, at.x, at.y);
  m_dragged = info->itemNew.hItem;
  m_dragTicks = 0;
  SetTimer(Window(), kDragTimer, kDragTimerMs, nullptr);
}

void CUpdFavoritesPage::OnDragMove() {
  POINT screen{};
  GetCursorPos(&screen);
  POINT at = screen;
  ScreenToClient(m_tree, &at);
  ImageList_DragShowNolock(FALSE);
  TVHITTESTINFO hit{};
  hit.pt = at;
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A folder or the root is a target; over a printer the target stays as it was.
  if (!item || !(hit.flags & TVHT_ONITEM))
    SendMessageW(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  else if (!IsPrinter(item))
    SendMessageW(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
  ImageList_DragShowNolock(TRUE);
  ImageList_DragMove(screen.x, screen.y);
}

void CUpdFavoritesPage::OnDragTimer() {
  ++m_dragTicks;
  if (m_dragTicks % 2) return;
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(m_tree, &at);
  RECT client{};
  GetClientRect(m_tree, &client);
  const int aboveBottom = client.bottom - at.y, belowTop = at.y - client.top;
  if (aboveBottom > 0 && aboveBottom < kScrollZone) {
    // One line down; the last row in view becomes the target.
    ImageList_DragShowNolock(FALSE);
    SendMessageW(m_tree, WM_VSCROLL, SB_LINEDOWN, 0);
    HTREEITEM item = Next(m_tree, nullptr, TVGN_FIRSTVISIBLE);
    const LRESULT rows = SendMessageW(m_tree, TVM_GETVISIBLECOUNT, 0, 0);
    for (LRESULT i = 1; i < rows && item; ++i)
      if (HTREEITEM next = Next(m_tree, item, TVGN_NEXTVISIBLE)) item = next;
    if (item) SendMessageW(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    ImageList_DragShowNolock(TRUE);
  } else if (belowTop > 0 && belowTop < kScrollZone) {
    ImageList_DragShowNolock(FALSE);
    SendMessageW(m_tree, WM_VSCROLL, SB_LINEUP, 0);
    ImageList_DragShowNolock(TRUE);
  }
}

void CUpdFavoritesPage::EndDrag() {
  HTREEITEM dragged = m_dragged;
  m_dragged = nullptr;
  // The drag ends before anything is told: the picture leaves the screen and the pointer
  // shows again.
  ImageList_DragLeave(nullptr);
  ImageList_EndDrag();
  ReleaseCapture();
  ShowCursor(TRUE);
  KillTimer(Window(), kDragTimer);
  const auto target = Next(m_tree, nullptr, TVGN_DROPHILITE);
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  const HTREEITEM from = Next(m_tree, dragged, TVGN_PARENT);
  HTREEITEM destination = nullptr;
  if (target) {
    HTREEITEM into = IsPrinter(target) ? Next(m_tree, target, TVGN_PARENT) : target;
    if (into != from) destination = into;
  }
  HTREEITEM select = dragged;
  if (destination) {
    const std::u16string label = Label(dragged);
    if (PrinterNameUsed(destination, label, nullptr)) {
      ShowError(chooserstr::kNameTaken);
    } else {
      const std::u16string record = *RecordOf(dragged);
      select = InsertPrinter(label, record, destination);
      SendMessageW(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(destination));
      TVITEMW data{};
      data.mask = TVIF_PARAM | TVIF_HANDLE;
      data.hItem = dragged;
      if (SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) m_records.erase(data.lParam);
      SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(dragged));
    }
  }
  PostMessageW(Window(), chooserids::kSelectItemMessage, 0, reinterpret_cast<LPARAM>(select));
}

bool CUpdFavoritesPage::AddFavorite(const std::u16string& record) {
  favrecord::Device d;
  if (!favrecord::Parse(record, &d)) return false;
  const std::u16string base = favrecord::LabelOf(d);
  std::u16string label = base;
  for (int n = 1; PrinterNameUsed(m_root, label, nullptr); ++n) label = Numbered(base, n);
  InsertPrinter(label, record, m_root);
  return true;
}

bool CUpdFavoritesPage::CommitSelection() {
  const std::u16string* record = RecordOf(Next(m_tree, nullptr, TVGN_CARET));
  favrecord::Device d;
  if (!record || !favrecord::Parse(*record, &d)) return false;
  const std::u16string title = Text(chooserstr::kTitle);
  const binding::Outcome o = binding::Bind(
      m_printer, {d.address, d.host, d.model, d.contact, d.location, d.serial, d.type, d.hasPort ? d.port : u""},
      m_community, [&] {
        MessageBoxW(GetTopWindow(nullptr), Text(chooserstr::kPortChange).c_str(), title.c_str(), MB_ICONWARNING);
      });
  if (o.result == binding::Result::kBound) return true;
  ShowError(o.result == binding::Result::kBadAddress    ? chooserstr::kBadAddress
            : o.result == binding::Result::kPortNotMade ? chooserstr::kPortNotMade
                                                        : chooserstr::kPortNotSet);
  return false;
}
