// The stand-alone printer chooser: the printer used last, a typed address or a device found
// on the network; OK checks the device, binds the printer to its port and, when asked, adds a
// printer of its own for the device's model.
#include "chooser/SelectDialog.h"

#include <windows.h>
#include <winsock2.h>
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserUtil.h"
#include "chooser/ChooserWindows.h"
#include "chooser/PrinterBinding.h"
#include "chooser/Reachability.h"
#include "printerdata/PrinterData.h"
#include "printerdata/VendorEnterprise.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/window.h"

namespace {

constexpr uint32_t kSelectEchoMs = 2000;
constexpr size_t kSelectMostChars = 259;  // a device text and its terminator fill 260 characters
constexpr char16_t kSelectMonitorPorts[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";
constexpr int kSelectColumnWidths[3] = {120, 220, 150};
constexpr uint8_t kSelectJapanese = 17, kSelectGreek = 8, kSelectRomanian = 24;

std::string VendorOid(uint32_t arc, const char* suffix) { return ".1.3.6.1.4.1." + std::to_string(arc) + suffix; }

bool IsDottedAddress(const std::string& text) {
  const ULONG address = inet_addr(text.c_str());
  return address != INADDR_NONE && address != 0 && std::count(text.begin(), text.end(), '.') == 3;
}

// Whether the process is not the Windows shell.
bool IsOutsideExplorer() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string lower = path;
  for (char16_t& c : lower)
    if (c < 128) c = static_cast<char16_t>(std::tolower(c));
  return lower.find(u"explorer.exe") == std::u16string::npos;
}

// A printer value of the printer data as text; empty when it is missing, holds 2 bytes or
// fewer, or would not fit a device text.
std::u16string StoredDeviceText(CPrinterData* printer, const char* name) {
  // One read: a value too long for the buffer is refused, never cut.
  std::vector<char16_t> text(kSelectMostChars + 2, 0);
  uint32_t size = static_cast<uint32_t>((text.size() - 1) * sizeof(char16_t));
  if (!printer->GetPrinterDataValue(name, text.data(), &size) || size <= 2) return {};
  return text.data();
}

// Checks one of the three choices (their ids are not one range).
void CheckRadio(HWND dialog, int id) {
  for (int choice : {selectdlg::kLastKnownRadio, selectdlg::kTypedRadio, selectdlg::kSearchRadio})
    CheckDlgButton(dialog, choice, choice == id ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CUpdSelectDlg::CUpdSelectDlg() { m_codePage = chooser::RegionalCodePage(GetACP()); }

CUpdSelectDlg::~CUpdSelectDlg() {
  StopDiscovery();
  if (m_font) DeleteObject(m_font);
  if (m_logo) DeleteObject(m_logo);
}

int CUpdSelectDlg::TemplateFor(uint16_t language, bool vistaOrLater) {
  if (chooser::IsRightToLeft(language)) return selectdlg::kTemplateRtl;
  return vistaOrLater ? selectdlg::kTemplate : selectdlg::kTemplateOlder;
}

std::u16string CUpdSelectDlg::PortNameFor(const std::u16string& address, bool vistaOrLater) {
  if (vistaOrLater) return address;
  const std::string narrow = chooser::WideToNarrow(address, 0);
  return inet_addr(narrow.c_str()) != INADDR_NONE ? u"IP_" + address : address;
}

std::u16string CUpdSelectDlg::AddressOfPort(const std::u16string& port, bool vistaOrLater) {
  if (vistaOrLater) return port;
  const std::string narrow = chooser::WideToNarrow(port, 0);
  const size_t start = narrow.find_first_not_of("IP_");
  if (start == std::string::npos) return port;
  const std::string piece = narrow.substr(start, narrow.find_first_of("IP_", start) - start);
  return IsDottedAddress(piece) ? chooser::NarrowToWide(piece, 0) : port;
}

std::u16string CUpdSelectDlg::Text(uint32_t id) const { return chooser::LoadText(m_printer, id); }
std::string CUpdSelectDlg::Narrow(const std::u16string& text) const { return chooser::WideToNarrow(text, m_codePage); }
std::u16string CUpdSelectDlg::Wide(const std::string& text) const { return chooser::NarrowToWide(text, m_codePage); }

void CUpdSelectDlg::EnableOk(bool on) const { EnableWindow(GetDlgItem(Window(), IDOK), on); }

int CUpdSelectDlg::DoModal(HWND parent, HINSTANCE module, CPrinterData* printer, int callerMode) {
  if (!printer) return -1;
  m_parent = parent;
  m_module = module;
  m_printer = printer;
  m_callerMode = callerMode;
  m_result = 0;
  m_added.clear();
  // The printer's own UI language: this dialog knows no setup override.
  m_language = printer->GetUILanguage();
  m_rightToLeft = chooser::IsRightToLeft(m_language);
  m_vista = printer->IsVistaOrLater();
  const INT_PTR answer = RunModal(module, MAKEINTRESOURCEW(TemplateFor(m_language, m_vista)), parent);
  StopDiscovery();
  if (answer == -1) return -1;
  if (m_result != 1 && m_callerMode != selectdlg::kCallerKeepsCancel) {
    const DWORD cancelled = 1;
    (void)printer->SetUserValue(selectdlg::kCancelValue, &cancelled, REG_DWORD, sizeof cancelled);
  }
  return m_result;
}

void CUpdSelectDlg::OnInitDialog() {
  HWND w = Window();
  m_title = Text(chooserstr::kTitle);
  m_hint = Text(chooserstr::kAddressHint);
  m_oem = chooser::IsOemModel(m_printer);
  m_communities = chooser::ReadSnmpSetting(m_printer);
  if (!m_rightToLeft) {
    chooser::FontChoice choice = chooser::SelectUIFont(m_language, m_vista);
    m_font = chooser::MakeUIFont(w, choice, true);
  }
  const struct {
    int control;
    uint32_t text;
  } texts[] = {{selectdlg::kHeading, selectdlg::kHeadingText},
               {selectdlg::kSubheading, selectdlg::kSubheadingText},
               {selectdlg::kTypedRadio, chooserstr::kTypedRadio},
               {selectdlg::kSearchRadio, chooserstr::kSearchRadio},
               {selectdlg::kInformationFrame, chooserstr::kInformation},
               {selectdlg::kRefresh, chooserstr::kRefresh},
               {selectdlg::kAddPrinter, selectdlg::kAddPrinterText},
               {selectdlg::kLastKnownRadio, selectdlg::kLastKnownText},
               {IDOK, chooserstr::kOk},
               {IDCANCEL, chooserstr::kCancel}};
  for (const auto& t : texts) {
    if (m_font) SendDlgItemMessageW(w, t.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    if (std::u16string s = Text(t.text); !s.empty()) SetDlgItemTextW(w, t.control, s.c_str());
  }
  // The discovery library of the driver directory, where the model lists lie too.
  m_libraryPath = std::u16string(m_printer->GetDriverDirectory()) + u"zeZuzudevu2.dll";
  SetWindowTextW(w, m_title.c_str());
  SetDlgItemTextW(w, selectdlg::kAddressEdit, m_hint.c_str());
  for (int id : {selectdlg::kAddressEdit, selectdlg::kLastKnownLabel})
    if (m_font) SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  EnableWindow(GetDlgItem(w, selectdlg::kRefresh), FALSE);
  ReadLastKnown();

  HWND list = GetDlgItem(w, selectdlg::kFoundList);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (m_font) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  if (!m_vista) ShowWindow(GetDlgItem(w, selectdlg::kProgress), SW_HIDE);
  if (!m_oem) {
    m_logo = chooser::LoadPngBitmap(m_module, selectdlg::kLogoPicture, GetSysColor(COLOR_BTNFACE));
    if (m_logo) SendDlgItemMessageW(w, selectdlg::kLogo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logo));
  }
  SetForegroundWindow(w);

  // Without the model list nothing found could be shown: the set-up ends here.
  m_models = modellists::LoadListedModels(m_printer);
  if (m_models.empty()) return;
  const uint32_t headings[3] = {chooserstr::kColumnModel, chooserstr::kColumnAddress, chooserstr::kColumnColour};
  for (int c = 0; c < 3; ++c) {
    std::u16string text = Text(headings[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kSelectColumnWidths[c];
    column.pszText = text.data();
    if (SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)) < 0) return;
  }
  m_found = std::make_unique<chooser::FoundDevices>(
      [this](const std::string& model) { return modellists::ColourClassOf(m_models, model); },
      [this](const std::string& address) {
        chooser::SnmpLibrary library(m_libraryPath, Narrow(m_communities.read), Narrow(m_communities.write));
        return chooser::QueryColour(library.Asker(), address);
      });
  if ((m_language & 0xff) == kSelectGreek) chooser::GrowItem(w, selectdlg::kAddressEdit, 100, 0);
  if ((m_language & 0xff) == kSelectRomanian) {
    chooser::GrowItem(w, selectdlg::kProgress, -20, 0);
    chooser::GrowItem(w, selectdlg::kRefresh, 20, 0);
    chooser::MoveItem(w, selectdlg::kRefresh, -20, 0);
  }
}

// The start: the printer used last when both its values are stored, else a typed address.
void CUpdSelectDlg::ReadLastKnown() {
  HWND w = Window();
  const std::u16string label = Text(chooserstr::kModelLabel);
  m_lastName = StoredDeviceText(m_printer, "UniversalLastKnownPrinterName");
  m_lastPort = StoredDeviceText(m_printer, "UniversalLastKnownPrinterPort");
  if (m_lastName.empty() || m_lastPort.empty()) {
    m_lastName.clear();
    m_lastPort.clear();
    SetDlgItemTextW(w, selectdlg::kLastKnownLabel, (m_rightToLeft ? u":" + label : label + u":").c_str());
    CheckRadio(w, selectdlg::kTypedRadio);
    HWND edit = GetDlgItem(w, selectdlg::kAddressEdit);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (int id : {selectdlg::kLastKnownLabel, selectdlg::kLastKnownRadio, IDOK}) EnableWindow(GetDlgItem(w, id), FALSE);
    m_mode = selectdlg::kModeTyped;
    return;
  }
  // A name that is the driver's own says nothing of the device: its port does.
  if (const WCHAR* driver = m_printer->GetDriverName(); driver && *driver && m_lastName.find(driver) != std::u16string::npos)
    m_lastName = m_lastPort;
  SetDlgItemTextW(w, selectdlg::kLastKnownLabel,
                  (m_rightToLeft ? m_lastName + u" :" + label : label + u": " + m_lastName).c_str());
  CheckRadio(w, selectdlg::kLastKnownRadio);
  m_mode = selectdlg::kModeLastKnown;
  m_lastAddress = AddressOfPort(m_lastPort, m_vista);
  std::u16string host = PortHostAddress(m_lastPort);
  if (host.empty()) host = m_lastAddress;
  m_reachable = Answers(host);
  ShowDeviceInfo(Narrow(m_lastName), Narrow(host), m_reachable);
  EnableOk(true);
  EnableWindow(GetDlgItem(w, selectdlg::kAddressEdit), FALSE);
}

std::u16string CUpdSelectDlg::PortHostAddress(const std::u16string& port) const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kSelectMonitorPorts) + port).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  std::u16string found;
  for (const char16_t* name : {u"HostName", u"IPAddress"}) {
    WCHAR value[131] = {};
    DWORD type = 0, size = sizeof value - sizeof(WCHAR);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ && value[0]) {
      found = value;
      break;
    }
  }
  RegCloseKey(key);
  return found;
}

bool CUpdSelectDlg::Answers(const std::u16string& address) const {
  if (!chooser::IsIcmpAvailable()) return true;  // no echo can be sent: every device counts as answering
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool answered = chooser::Ping(Narrow(address), kSelectEchoMs);
  SetCursor(was);
  return answered;
}

void CUpdSelectDlg::ClearInformation() {
  for (int id : selectdlg::kInfoLines) SetDlgItemTextW(Window(), id, u"");
}

void CUpdSelectDlg::ShowDeviceInfo(const std::string& name, const std::string& address, bool bySnmp) {
  std::string host, contact, location, serial;
  if (bySnmp) {
    HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    chooser::SnmpLibrary library(m_libraryPath, Narrow(m_communities.read), Narrow(m_communities.write));
    const uint32_t arc = printerdata::VendorEnterpriseArc();
    host = library.Ask(address, VendorOid(arc, selectdlg::kHostNameObject), chooser::kSnmpText);
    if (host.empty())
      host = library.Ask(address, VendorOid(chooser::kSecondVendorEnterpriseArc, selectdlg::kSecondHostNameObject),
                         chooser::kSnmpText);
    contact = library.Ask(address, ".1.3.6.1.2.1.1.4.0", chooser::kSnmpText);
    location = library.Ask(address, ".1.3.6.1.2.1.1.6.0", chooser::kSnmpText);
    serial = library.Ask(address, VendorOid(arc, selectdlg::kSerialObject), chooser::kSnmpText);
    SetCursor(was);
  }
  const struct {
    uint32_t label;
    std::string value;
  } lines[6] = {{chooserstr::kAddressLabel, address}, {chooserstr::kHostLabel, host},
                {chooserstr::kModelLabel, name},      {chooserstr::kContactLabel, contact},
                {chooserstr::kLocationLabel, location}, {chooserstr::kSerialLabel, serial}};
  for (int i = 0; i < 6; ++i) {
    const std::u16string label = Text(lines[i].label), value = Wide(lines[i].value);
    HWND line = GetDlgItem(Window(), selectdlg::kInfoLines[i]);
    SetWindowTextW(line, (m_rightToLeft ? value + u" :" + label : label + u": " + value).c_str());
    if (m_font) SendMessageW(line, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  }
}

void CUpdSelectDlg::SetMode(int mode) {
  HWND w = Window();
  HWND list = GetDlgItem(w, selectdlg::kFoundList), edit = GetDlgItem(w, selectdlg::kAddressEdit);
  m_mode = mode;
  ClearInformation();
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  if (mode != selectdlg::kModeSearch) SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  switch (mode) {
    case selectdlg::kModeTyped: {
      EnableWindow(edit, TRUE);
      EnableWindow(GetDlgItem(w, selectdlg::kRefresh), FALSE);
      EnableWindow(list, FALSE);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      const std::u16string text = ItemText(selectdlg::kAddressEdit);
      EnableOk(!text.empty() && text != m_hint);
      return;
    }
    case selectdlg::kModeSearch:
      EnableOk(false);
      EnableWindow(edit, FALSE);
      EnableWindow(GetDlgItem(w, selectdlg::kRefresh), !m_running);
      EnableWindow(list, TRUE);
      if (!m_searchStarted) {
        m_searchStarted = true;
        StartDiscovery();
      }
      return;
    case selectdlg::kModeLastKnown: {
      std::u16string host = PortHostAddress(m_lastPort);
      if (host.empty()) host = m_lastAddress;
      ShowDeviceInfo(Narrow(m_lastName), Narrow(host), m_reachable);
      EnableWindow(GetDlgItem(w, selectdlg::kRefresh), FALSE);
      EnableWindow(list, FALSE);
      EnableWindow(edit, FALSE);
      EnableOk(true);
      return;
    }
  }
}

void CUpdSelectDlg::StartProgress() {
  HWND bar = GetDlgItem(Window(), selectdlg::kProgress);
  SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
  SendMessageW(bar, PBM_SETMARQUEE, TRUE, 50);
  m_running = true;
}

void CUpdSelectDlg::StopProgress() {
  HWND bar = GetDlgItem(Window(), selectdlg::kProgress);
  SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
  SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) & ~static_cast<LONG_PTR>(PBS_MARQUEE));
  m_running = false;
  if (m_mode == selectdlg::kModeSearch) EnableWindow(GetDlgItem(Window(), selectdlg::kRefresh), TRUE);
}

void CUpdSelectDlg::StartDiscovery() {
  if (m_worker) m_worker->Stop();
  SendDlgItemMessageW(Window(), selectdlg::kFoundList, LVM_DELETEALLITEMS, 0, 0);
  if (m_found) m_found->Clear();
  if (!m_worker)
    m_worker = std::make_unique<chooser::DiscoveryWorker>(m_libraryPath, m_communities.read, m_communities.write);
  EnableWindow(GetDlgItem(Window(), selectdlg::kRefresh), FALSE);
  StartProgress();
  m_worker->Start(Window(), m_vista && !m_cancelled);
}

void CUpdSelectDlg::StopDiscovery() {
  if (m_worker) m_worker->Stop();
}

void CUpdSelectDlg::OnFound(WPARAM wParam, LPARAM lParam) {
  if (!m_found || !wParam || !lParam) return;
  const std::optional<chooser::FoundDevice> row =
      m_found->Take(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam), false);
  if (!row) return;
  HWND list = GetDlgItem(Window(), selectdlg::kFoundList);
  std::u16string texts[3] = {Wide(row->model), Wide(row->address),
                             Text(row->colour ? chooserstr::kColourWord : chooserstr::kMonoWord)};
  const int at = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = at;
  item.lParam = at;
  item.pszText = texts[0].data();
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  for (int c = 1; c < 3; ++c) {
    item.iSubItem = c;
    item.pszText = texts[c].data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
}

// A click on a column sorts by it: the first click descending, the next ascending; a click on
// another column sorts that one ascending first.
void CUpdSelectDlg::OnColumnClick(int column) {
  if (column < 0 || column > 2 || !m_found) return;
  m_descending[column] = !m_descending[column];
  for (int c = 0; c < 3; ++c)
    if (c != column) m_descending[c] = true;
  std::vector<chooser::FoundDevice> rows;
  HWND list = GetDlgItem(Window(), selectdlg::kFoundList);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR texts[3][260] = {};
    for (int c = 0; c < 3; ++c) {
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = texts[c];
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    rows.push_back({Narrow(texts[0]), Narrow(texts[1]), std::u16string(texts[2]) == Text(chooserstr::kColourWord)});
  }
  chooser::SortFound(&rows, column, !m_descending[column],
                     [this](bool colour) { return Text(colour ? chooserstr::kColourWord : chooserstr::kMonoWord); });
  chooser::MarkSortedColumn(list, column, !m_descending[column]);
  chooser::FillFoundList(list, rows, m_codePage,
                         [this](bool colour) { return Text(colour ? chooserstr::kColourWord : chooserstr::kMonoWord); });
  ClearInformation();
  EnableOk(false);
}

std::u16string CUpdSelectDlg::SelectedAddress() const {
  HWND list = GetDlgItem(Window(), selectdlg::kFoundList);
  const LRESULT at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED);
  if (at < 0) return {};
  WCHAR text[260] = {};
  LVITEMW item{};
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = 260;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  return text;
}

void CUpdSelectDlg::OnNotify(const NMHDR* header) {
  if (header->idFrom != static_cast<UINT_PTR>(selectdlg::kFoundList)) return;
  if (header->code == LVN_COLUMNCLICK) {
    OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
    return;
  }
  if (header->code != LVN_ITEMCHANGED) return;
  ClearInformation();
  HWND list = header->hwndFrom;
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return;
  const LRESULT at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED | LVNI_FOCUSED);
  if (at < 0) return;
  WCHAR texts[2][260] = {};
  for (int c = 0; c < 2; ++c) {
    LVITEMW item{};
    item.iSubItem = c;
    item.pszText = texts[c];
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  ShowDeviceInfo(Narrow(texts[0]), Narrow(texts[1]), true);
  EnableOk(true);
}

void CUpdSelectDlg::Warn(uint32_t text) const {
  MessageBoxW(nullptr, Text(text).c_str(), m_title.c_str(), MB_TASKMODAL | MB_ICONWARNING);
}

bool CUpdSelectDlg::CheckTyped(const std::u16string& text) {
  HWND w = Window();
  uint32_t warning = 0;
  // Only a whole address literal or a short host name names a device: text after an address
  // is not ignored.
  if (text.size() > kSelectMostChars || !chooser::IsDeviceAddress(text)) {
    warning = chooserstr::kNoDeviceAddress;
  } else {
    EnableOk(false);
    if (!Answers(text)) warning = chooserstr::kNoAnswer;
  }
  if (!warning) return true;
  Warn(warning);
  SetDlgItemTextW(w, selectdlg::kAddressEdit, u"");
  EnableWindow(GetDlgItem(w, selectdlg::kFoundList), FALSE);
  SetFocus(GetDlgItem(w, selectdlg::kAddressEdit));
  EnableOk(false);
  return false;
}

INT_PTR CUpdSelectDlg::OnCommand(int id, int code) {
  HWND w = Window();
  switch (id) {
    case selectdlg::kTypedRadio:
      if (code == BN_CLICKED) SetMode(selectdlg::kModeTyped);
      return TRUE;
    case selectdlg::kSearchRadio:
      if (code == BN_CLICKED) SetMode(selectdlg::kModeSearch);
      return TRUE;
    case selectdlg::kLastKnownRadio:
      if (code == BN_CLICKED && !m_lastPort.empty()) SetMode(selectdlg::kModeLastKnown);
      return TRUE;
    case selectdlg::kAddressEdit:
      if (code == EN_CHANGE && m_mode == selectdlg::kModeTyped) {
        const std::u16string text = ItemText(selectdlg::kAddressEdit);
        EnableOk(!text.empty() && text != m_hint);
      }
      return TRUE;
    case selectdlg::kAddPrinter:
      if (code == BN_CLICKED) m_addPrinter = IsDlgButtonChecked(w, selectdlg::kAddPrinter) == BST_CHECKED;
      return TRUE;
    case selectdlg::kRefresh:
      if (code != BN_CLICKED) return TRUE;
      ClearInformation();
      SetFocus(GetDlgItem(w, selectdlg::kSearchRadio));
      StartDiscovery();
      return TRUE;
    case IDOK: {
      std::u16string address;
      if (m_mode == selectdlg::kModeTyped) {
        address = ItemText(selectdlg::kAddressEdit);
        if (!CheckTyped(address)) return FALSE;
      } else if (m_mode == selectdlg::kModeSearch) {
        address = SelectedAddress();
        if (address.empty()) return FALSE;
        if (!Answers(address)) {
          Warn(chooserstr::kNoAnswer);
          return FALSE;
        }
      } else {
        if (!m_reachable) {
          Warn(chooserstr::kNoAnswer);
          return FALSE;
        }
        address = m_lastAddress;
      }
      // The search ends before the printer changes; a binding that fails keeps the dialog open.
      StopDiscovery();
      if (!BindChosen(address)) {
        EnableOk(true);
        return FALSE;
      }
      m_result = 1;
      EndDialog(w, 1);
      return TRUE;
    }
    case IDCANCEL:
      m_cancelled = true;
      StopDiscovery();
      m_result = 0;
      EndDialog(w, 0);
      return TRUE;
  }
  return FALSE;
}

bool CUpdSelectDlg::BindChosen(const std::u16string& address) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  binding::Device device{address};
  device.port = PortNameFor(address, m_vista);
  device.remember = false;
  const bool japanese = (m_language & 0xff) == kSelectJapanese && IsOutsideExplorer();
  const binding::Outcome o = binding::Bind(m_printer, device, m_communities.read, [&] {
    MessageBoxW(GetTopWindow(nullptr), Text(japanese ? selectdlg::kPortChangeJapanese : chooserstr::kPortChange).c_str(),
                m_title.c_str(), MB_ICONWARNING);
  });
  SetCursor(was);
  if (o.result != binding::Result::kBound) {
    const uint32_t text = o.result == binding::Result::kBadAddress  ? chooserstr::kBadAddress
                          : o.result == binding::Result::kPortNotMade ? chooserstr::kPortNotMade
                                                                       : chooserstr::kPortNotSet;
    MessageBoxW(Window(), Text(text).c_str(), Text(chooserstr::kErrorCaption).c_str(), MB_ICONERROR);
    return false;
  }
  if (m_addPrinter && !AddPrinterForDevice(address, o.port))
    MessageBoxW(Window(), Text(chooserstr::kPrinterNotMade).c_str(), m_title.c_str(), MB_ICONWARNING);
  return true;
}

// A printer of its own for the device: named after its maker and model, on its port, with the
// universal driver's values of the model. False when the device names no listed model or the
// spooler makes no printer.
bool CUpdSelectDlg::AddPrinterForDevice(const std::u16string& address, const std::u16string& port) {
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::string model;
  {
    chooser::SnmpLibrary library(m_libraryPath, Narrow(m_communities.read), Narrow(m_communities.write));
    model = library.Ask(Narrow(address), VendorOid(printerdata::VendorEnterpriseArc(), selectdlg::kModelObject),
                        chooser::kSnmpText);
  }
  SetCursor(was);
  if (model.empty() || model.size() > kSelectMostChars) return false;
  std::string prefix = m_printer->FindModelInList(model.c_str());
  if (prefix.size() > 31) prefix.resize(31);
  if (prefix.empty()) return false;
  const std::u16string wideModel = Wide(model);
  const std::u16string base = (m_oem ? u"" : Wide(prefix)) + wideModel + u" QV";
  std::u16string name;
  HANDLE made = chooser::AddPrinterOfSameDriver(m_printer, base, port, &name);
  if (!made) return false;
  const std::u16string file = Wide(modellists::ModelFileFor(m_printer, model));
  const std::u16string mdx =
      file.find(u'\\') != std::u16string::npos ? file : std::u16string(m_printer->GetDriverDirectory()) + file;
  // Every value must be stored: a printer without them is no printer of the device.
  const bool stored = chooser::SetPrinterDword(made, u"UniversalDriverOFF", 1) && chooser::SetPrinterText(made, u"UniversalMDXFile", mdx) &&
                      chooser::SetPrinterText(made, u"UniversalModelName", wideModel) && chooser::SetPrinterDword(made, u"UniversalDriverInstalled", 1) &&
                      chooser::SetPrinterText(made, u"UniversalLastKnownPrinterName", wideModel) &&
                      chooser::SetPrinterText(made, u"UniversalLastKnownPrinterPort", address) &&
                      chooser::SetPrinterDword(made, u"UniversalCalledOnceByApp", 0) &&
                      chooser::SetPrinterDword(made, u"UniversalCalledOnceByPrintProp", 0) &&
                      chooser::SetPrinterDword(made, u"UniversalZembriaDevice", 1);
  ClosePrinter(made);
  if (stored) m_added = name;
  return stored;
}

INT_PTR CUpdSelectDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
      OnNotify(reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case chooser::kFoundIpv4Message:
    case chooser::kFoundIpv6Message:
      OnFound(wParam, lParam);
      return TRUE;
    case chooser::kSearchEndedMessage:
      // The end of a worker that Refresh replaced is not this search's end.
      if (m_worker && wParam == m_worker->generation()) StopProgress();
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info) (void)chooser::ShowHelp(m_printer, m_language, m_oem, info->iCtrlId, selectdlg::kHelpKind);
      return TRUE;
    }
    case WM_DESTROY:
      StopDiscovery();
      return FALSE;
  }
  return FALSE;
}
