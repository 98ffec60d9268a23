// The recent page: the devices the printer was bound to, newest first, with the pictures of
// their models and answers, the chosen device's information, Update, Save, Add and Clear All,
// and binding the printer to the device shown.
#include <windows.h>

#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/PrinterBinding.h"
#include "chooser/Reachability.h"
#include "chooser/SelectDialog.h"
#include "printerdata/PrinterData.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

constexpr uint32_t kRecentEchoMs = 1000;
constexpr size_t kRecentMostChars = 259;
constexpr COLORREF kLinePictureBackground = RGB(255, 0, 255);
constexpr int kRecentInfoLines[8] = {chooserids::kInfoAddress, chooserids::kInfoHost,     chooserids::kInfoModel,
                               chooserids::kInfoContact, chooserids::kInfoLocation, chooserids::kInfoSerial,
                               chooserids::kInfoType,    chooserids::kInfoStatus};
constexpr uint32_t kRecentInfoLabels[8] = {chooserstr::kAddressLabel, chooserstr::kHostLabel,     chooserstr::kModelLabel,
                                     chooserstr::kContactLabel, chooserstr::kLocationLabel, chooserstr::kSerialLabel,
                                     chooserstr::kTypeLabel,    chooserstr::kStatusLabel};
// How a line's device answered: not asked, answered the echo, did not.
constexpr int kLineNotChecked = 0, kLineAnswered = 1, kLineSilent = 2;

// A printer value as text; empty when missing, of 2 bytes or fewer, or longer than a device
// text.
std::u16string RecentDeviceText(CPrinterData* printer, const char* name) {
  // One read: a value too long for the buffer is refused, never cut.
  std::vector<char16_t> text(kRecentMostChars + 2, 0);
  uint32_t size = static_cast<uint32_t>((text.size() - 1) * sizeof(char16_t));
  if (!printer->GetPrinterDataValue(name, text.data(), &size) || size <= 2) return {};
  return text.data();
}

// The page's buttons take Enter themselves: the chooser would otherwise press its default
// button (OK) and close.
LRESULT CALLBACK RecentButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  if (message == WM_GETDLGCODE && wParam == VK_RETURN) return DLGC_WANTMESSAGE | DefSubclassProc(button, message, wParam, lParam);
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(button, &RecentButtonProc, id);
  return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

CUpdRecentPage::~CUpdRecentPage() {
  if (m_images) ImageList_Destroy(m_images);
  if (m_pageFont) DeleteObject(m_pageFont);
}

bool CUpdRecentPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind,
                                CUpdFavoritesPage* favorites) {
  m_favorites = favorites;
  m_codePage = chooser::RegionalCodePage(GetACP());
  m_entries = recentlist::Read(printer);
  return CChooserPage::CreatePage(parent, module, printer, promptKind,
                                  PageTemplate(printer, chooserids::kRecentPageTemplate,
                                               chooserids::kRecentPageTemplateOlder, chooserids::kRecentPageTemplateRtl));
}

std::string CUpdRecentPage::Narrow(const std::u16string& text) const { return chooser::WideToNarrow(text, m_codePage); }
std::u16string CUpdRecentPage::Wide(const std::string& text) const { return chooser::NarrowToWide(text, m_codePage); }

// The last device the printer was bound to makes the list's one entry when the list is empty
// (stored at once).
void CUpdRecentPage::TakeLastKnown() {
  if (!m_entries.empty()) return;
  std::u16string name = RecentDeviceText(m_printer, recentlist::kLastNameValue);
  const std::u16string port = RecentDeviceText(m_printer, recentlist::kLastPortValue);
  if (name.empty() || port.empty()) return;
  if (const WCHAR* driver = m_printer->GetDriverName(); driver && *driver && name.find(driver) != std::u16string::npos)
    name = port;
  const std::u16string address = CUpdSelectDlg::AddressOfPort(port, m_printer->IsVistaOrLater());
  m_entries.push_back({.address = address, .model = name, .port = address});
  (void)recentlist::Write(m_printer, m_entries);  // the page works from the list in memory all the same
}

void CUpdRecentPage::OnInitDialog() {
  HWND w = Window();
  const struct {
    int control;
    uint32_t text;
  } texts[] = {{chooserids::kRecentListLabel, chooserstr::kRecentListLabel},
               {chooserids::kRecentSave, chooserstr::kSaveFound},
               {chooserids::kRecentAdd, chooserstr::kAddFound},
               {chooserids::kRecentClearAll, chooserstr::kRecentClearAll},
               {chooserids::kRecentUpdate, chooserstr::kRefresh},
               {chooserids::kInformationFrame, chooserstr::kInformation}};
  if (!m_rightToLeft)
    m_pageFont = chooser::MakeUIFont(w, chooser::SelectUIFont(m_language, m_printer->IsVistaOrLater()), false);
  for (const auto& t : texts) {
    if (m_pageFont) SendDlgItemMessageW(w, t.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
    if (std::u16string s = Text(t.text); !s.empty()) SetItemText(t.control, s);
  }
  m_libraryPath = std::u16string(m_printer->GetDriverDirectory()) + u"zeZuzudevu2.dll";
  SetWindowTextW(w, Text(chooserstr::kTitle).c_str());
  m_oem = chooser::IsOemModel(m_printer);
  TakeLastKnown();
  m_status.assign(m_entries.size(), std::u16string());
  if (!m_entries.empty()) {
    m_images = ImageList_Create(24, 24, ILC_COLOR24 | ILC_MASK, 1, 4);
    for (int id : chooserids::kRecentPictures) {
      if (HBITMAP picture = chooser::LoadPngBitmap(m_module, id, kLinePictureBackground)) {
        ImageList_AddMasked(m_images, picture, kLinePictureBackground);
        DeleteObject(picture);
      }
    }
    SendDlgItemMessageW(w, chooserids::kRecentList, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    FillList(false);
    SendDlgItemMessageW(w, chooserids::kRecentList, CB_SETCURSEL, 0, 0);
    ShowDeviceInfo(2, 0);
    EnableParentOk(true);
  } else {
    EnableParentOk(false);
    EnableControls(false);
  }
  CreateTips({{chooserids::kRecentSave, chooserstr::kSaveTip},
              {chooserids::kRecentAdd, chooserstr::kAddTip},
              {chooserids::kRecentClearAll, chooserstr::kClearAllTip},
              {chooserids::kRecentUpdate, chooserstr::kUpdateTip}});
  chooser::ApplyLanguageLayout(w, chooserids::kRecentPageTemplate, m_language, m_printer->IsVistaOrLater());
  for (int id : {chooserids::kRecentSave, chooserids::kRecentAdd, chooserids::kRecentClearAll, chooserids::kRecentUpdate})
    (void)SetWindowSubclass(GetDlgItem(w, id), &RecentButtonProc, static_cast<UINT_PTR>(id), 0);
  m_initialised = true;
}

void CUpdRecentPage::EnableControls(bool on) {
  for (int id : {chooserids::kRecentList, chooserids::kRecentOldList, chooserids::kRecentSave, chooserids::kRecentAdd,
                 chooserids::kRecentClearAll, chooserids::kRecentUpdate})
    EnableWindow(GetDlgItem(Window(), id), on);
}

// Each entry as one line: the maker's name of a supported model, the model and " QV" (the
// model alone otherwise) and its picture. With checks every device is sent an echo, and one
// that answers is asked its status, and what the entry does not know yet (a host name and a
// serial number) over SNMP; the list is stored again when an entry learnt something.
void CUpdRecentPage::FillList(bool check) {
  HWND list = GetDlgItem(Window(), chooserids::kRecentList);
  const bool echo = check && chooser::IsIcmpAvailable();
  bool changed = false;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    recentlist::Entry& entry = m_entries[i];
    int state = kLineNotChecked;
    if (echo) state = chooser::Ping(Narrow(entry.address), kRecentEchoMs) ? kLineAnswered : kLineSilent;
    const std::string model = Narrow(entry.model);
    std::string prefix = m_printer->FindModelInList(model.c_str());
    if (!modellists::IsModelSupported(m_printer, model)) prefix.clear();
    if (state == kLineAnswered && entry.host.empty() && entry.serial.empty()) {
      CompleteBySnmp(entry);
      changed = true;
    }
    std::u16string line =
        prefix.empty() ? entry.model : (m_oem ? u"" : Wide(prefix)) + entry.model + u" QV";
    const bool supported = !prefix.empty();
    const int picture = state == kLineSilent ? (supported ? 3 : 0) : (supported ? 1 : 2);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = static_cast<INT_PTR>(i);
    item.pszText = line.data();
    item.iImage = item.iSelectedImage = picture;
    if (m_pageFont) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
    SendMessageW(list, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (state == kLineAnswered) m_status[i] = LiveStatus(entry.address);
    if (state == kLineSilent) m_status[i] = Text(chooser::kStatusNoAnswer);
  }
  if (changed) (void)recentlist::Write(m_printer, m_entries);  // the lines show what was learnt all the same
}

// What the device answers over SNMP: host name, contact, location, serial number and type.
void CUpdRecentPage::CompleteBySnmp(recentlist::Entry& entry) const {
  chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
  const std::string address = Narrow(entry.address);
  const bool colour = chooser::QueryColour(library.Asker(), address);
  chooser::DeviceInfo info = chooser::QueryDeviceInfo(library.Asker(), Narrow(entry.model), address, colour);
  if (!info.answering) return;
  entry.host = Wide(info.host);
  entry.contact = Wide(info.contact);
  entry.location = Wide(info.location);
  entry.serial = Wide(info.serial);
  entry.type = chooser::TypeText(info, [this](uint32_t id) { return Text(id); });
}

std::u16string CUpdRecentPage::LiveStatus(const std::u16string& address) const {
  chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
  const int value = chooser::StatusValue(library.Ask(Narrow(address), ".1.3.6.1.2.1.25.3.5.1.1.1", chooser::kSnmpInteger));
  return Text(value >= 3 && value <= 5 ? chooser::StatusOf(value).text : chooser::kStatusOther);
}

void CUpdRecentPage::ShowDeviceInfo(int mode, size_t index) {
  if (index >= m_entries.size()) return;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const recentlist::Entry& entry = m_entries[index];
  m_current = entry;
  m_current.model = Wide(Narrow(entry.model));
  m_current.address = Wide(Narrow(entry.address));
  std::u16string status = mode == 1   ? LiveStatus(entry.address)
                          : mode == 0 ? Text(chooser::kStatusNoAnswer)
                                      : (m_status[index].empty() ? Text(chooser::kStatusOther) : m_status[index]);
  m_status[index] = status;
  m_currentStatus = status;
  // A host name is shown, and bound, as the address the name service gives for it.
  if (!m_rightToLeft && !chooser::IsAddressLiteral(m_current.address)) {
    const std::string resolved = chooser::ResolveToIpv4(Narrow(m_current.address));
    if (chooser::IsAddressLiteral(Wide(resolved))) m_current.address = Wide(resolved);
  }
  const std::u16string* values[8] = {&m_current.address, &m_current.host,   &m_current.model, &m_current.contact,
                                     &m_current.location, &m_current.serial, &m_current.type,  &m_currentStatus};
  for (int i = 0; i < 8; ++i) {
    const std::u16string label = Text(kRecentInfoLabels[i]);
    SetItemText(kRecentInfoLines[i], m_rightToLeft ? *values[i] + u" :" + label : label + u": " + *values[i]);
    if (m_pageFont) SendDlgItemMessageW(Window(), kRecentInfoLines[i], WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
  }
  if (m_current.port.empty()) m_current.port = m_current.address;
  m_haveCurrent = true;
  SetCursor(was);
}

void CUpdRecentPage::OnSelChange(bool refresh) {
  HWND list = GetDlgItem(Window(), chooserids::kRecentList);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) return;
  int mode = 2;
  if (refresh) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_SELECTEDIMAGE;
    item.iItem = at;
    SendMessageW(list, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    mode = item.iSelectedImage == 1 || item.iSelectedImage == 2 ? 1 : 0;
  }
  ShowDeviceInfo(mode, static_cast<size_t>(at));
  EnableWindow(GetDlgItem(Window(), chooserids::kRecentSave), TRUE);
  EnableWindow(GetDlgItem(Window(), chooserids::kRecentAdd), TRUE);
}

void CUpdRecentPage::OnUpdate() {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  HWND list = GetDlgItem(Window(), chooserids::kRecentList);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  FillList(true);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at < 0 ? 0 : at), 0);
  OnSelChange(true);
  SetCursor(was);
}

// The name proposed for the device shown: the maker's name of its model, the model and " QV";
// the model alone when the model gives no maker's name.
std::u16string CUpdRecentPage::ProposedName() const {
  const char* prefix = m_printer->FindModelInList(Narrow(m_current.model).c_str());
  std::string narrow = prefix ? prefix : "";
  if (narrow.size() > 31) narrow.resize(31);
  return narrow.empty() ? m_current.model : Wide(narrow) + m_current.model + u" QV";
}

bool CUpdRecentPage::AddToFavorites() {
  if (!m_haveCurrent || !m_favorites) return false;
  // With an OEM model the favourites name the entry after its model.
  const std::u16string nick = m_oem ? u"" : ProposedName();
  const std::u16string record = favrecord::Compose({nick, m_current.model, m_current.address, m_current.host,
                                                    m_current.contact, m_current.location, m_current.serial,
                                                    m_current.type, m_current.port, true});
  if (record.empty()) {
    MessageBoxW(nullptr, Text(chooserstr::kDeviceTooLong).c_str(), Text(chooserstr::kTitle).c_str(),
                MB_ICONWARNING | MB_TASKMODAL);
    return false;
  }
  return m_favorites->AddFavorite(record);
}

bool CUpdRecentPage::SaveAsPrinter() {
  if (!m_haveCurrent) return false;
  const std::u16string name = m_oem ? m_current.model : ProposedName();
  const std::u16string mono = Text(chooser::kTypeMono);
  const bool colour = mono.empty() || m_current.type.find(mono) == std::u16string::npos;
  CUpdSavePrinterDlg dialog;
  return dialog.DoModal(Window(), m_module, m_printer,
                        {m_current.address, name, m_current.model, m_read, m_write, 0, colour}) != 0;
}

INT_PTR CUpdRecentPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog();
    return FALSE;
  }
  if (message == WM_HELP) {
    ShowHelp(lParam, 0);
    return TRUE;
  }
  if (message != WM_COMMAND || !m_initialised) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == chooserids::kRecentList) {
    if (code == CBN_SELCHANGE) OnSelChange(false);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case chooserids::kRecentSave:
      SaveAsPrinter();
      return TRUE;
    case chooserids::kRecentUpdate:
      OnUpdate();
      return TRUE;
    case chooserids::kRecentAdd:
      AddToFavorites();
      return TRUE;
    case chooserids::kRecentClearAll:
      ClearAll();
      return TRUE;
  }
  return FALSE;
}

// Clear All empties the list at once, stored values included: Cancel does not bring it back.
void CUpdRecentPage::ClearAll() {
  SendDlgItemMessageW(Window(), chooserids::kRecentList, CB_RESETCONTENT, 0, 0);
  for (int id : kRecentInfoLines) SetItemText(id, u"");
  // The focus leaves the buttons about to be disabled for the chooser's Cancel.
  SendMessageW(m_parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_parent, IDCANCEL)), TRUE);
  EnableControls(false);
  EnableParentOk(false);
  (void)recentlist::Forget(m_printer);
  m_entries.clear();
  m_status.clear();
  m_haveCurrent = false;
}

void CUpdRecentPage::Activate(const std::u16string& readCommunity, const std::u16string& writeCommunity) {
  m_read = readCommunity;
  m_write = writeCommunity;
  EnableParentOk(HasEntries() && m_haveCurrent);
  Show();
}

bool CUpdRecentPage::CommitSelection() {
  if (!m_haveCurrent) return false;
  // Before Windows Vista a port named "IP_" and an address is made for the address alone.
  const std::u16string address = CUpdSelectDlg::AddressOfPort(m_current.address, m_printer->IsVistaOrLater());
  const std::u16string title = Text(chooserstr::kTitle);
  const binding::Outcome o = binding::Bind(
      m_printer,
      {address, m_current.host, m_current.model, m_current.contact, m_current.location, m_current.serial,
       m_current.type, m_current.port},
      m_read,
      [&] { MessageBoxW(GetTopWindow(nullptr), Text(chooserstr::kPortChange).c_str(), title.c_str(), MB_ICONWARNING); });
  if (o.result == binding::Result::kBound) return true;
  const uint32_t text = o.result == binding::Result::kBadAddress  ? chooserstr::kBadAddress
                        : o.result == binding::Result::kPortNotMade ? chooserstr::kPortNotMade
                                                                     : chooserstr::kPortNotSet;
  MessageBoxW(m_parent, Text(text).c_str(), Text(chooserstr::kErrorCaption).c_str(), MB_ICONERROR);
  return false;
}
