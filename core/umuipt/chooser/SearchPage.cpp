// The search page: discovery, the list of devices found, a typed address, the information of
// the device in hand, and binding the printer to it.
#include <windows.h>

#include <algorithm>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserUtil.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/PrinterBinding.h"
#include "chooser/Reachability.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

// In milliseconds. The echo is awaited on the dialog's own thread, so a larger value keeps the
// window from responding for longer.
constexpr uint32_t kEchoTimeoutMs = 2000;

}  // namespace

// Enter on Save, Add, Check Connection and Refresh belongs to the button (the dialog manager
// would otherwise hand it to the chooser): the first three run their action, Refresh does
// nothing. Tab moves on as before.
LRESULT CALLBACK CUpdSearchPage::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR refData) {
  // OnInitDialog stored the page in the subclass data, so the page must live as long as its
  // buttons.
  auto* page = reinterpret_cast<CUpdSearchPage*>(refData);
  if (message == WM_GETDLGCODE) {
    // lParam is null when the button is asked in general and not about one message.
    // DLGC_WANTMESSAGE is added for Enter alone; all other keys keep the button's usual answer.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    const LRESULT code = DefSubclassProc(button, message, wParam, lParam);
    return msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN ? code | DLGC_WANTMESSAGE : code;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    switch (GetDlgCtrlID(button)) {
      case chooserids::kSaveFound: page->SaveAsPrinter(); break;
      case chooserids::kAddFound: page->AddToFavorites(); break;
      case chooserids::kCheckConnection: page->CheckConnection(); break;
      default: break;
    }
    // Enter ends here, also for Refresh, which has no case above.
    return 0;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

CUpdSearchPage::CUpdSearchPage() = default;

// WM_DESTROY stops the discovery too, and StartDiscovery stops it before a restart, so the
// worker's Stop must bear being called again.
CUpdSearchPage::~CUpdSearchPage() {
  StopDiscovery();
  if (m_pageFont) DeleteObject(m_pageFont);
}

// The fields are set before the base class makes the page, since messages can reach it before that
// call returns. `favorites` may be null: EnableDeviceActions then keeps Add off and AddToFavorites
// returns false.
bool CUpdSearchPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind,
                                CUpdFavoritesPage* favorites) {
  m_favorites = favorites;
  m_codePage = chooser::RegionalCodePage(GetACP());
  return CChooserPage::CreatePage(
      parent, module, printer, promptKind,
      PageTemplate(printer, chooserids::kSearchPageTemplate, chooserids::kSearchPageTemplateOlder,
                   chooserids::kSearchPageTemplateRtl));
}

// Both directions use the same code page, so text of a device that goes from narrow to wide and
// back, as through the list, is read the way it was written.
std::string CUpdSearchPage::Narrow(const std::u16string& text) const { return chooser::WideToNarrow(text, m_codePage); }
std::u16string CUpdSearchPage::Wide(const std::string& text) const { return chooser::NarrowToWide(text, m_codePage); }

void CUpdSearchPage::OnInitDialog() {
  const struct {
    int control;
    uint32_t text;
  } texts[] = {{chooserids::kSearchRadio, chooserstr::kSearchRadio},
               {chooserids::kTypedRadio, chooserstr::kTypedRadio},
               {chooserids::kRefresh, chooserstr::kRefresh},
               {chooserids::kCheckConnection, chooserstr::kCheckConnection},
               {chooserids::kAddFound, chooserstr::kAddFound},
               {chooserids::kSaveFound, chooserstr::kSaveFound},
               {chooserids::kInformationFrame, chooserstr::kInformation}};
  if (!m_rightToLeft) m_pageFont = chooser::MakeUIFont(Window(), chooser::SelectUIFont(m_language, m_printer->IsVistaOrLater()), false);
  for (const auto& t : texts) {
    if (m_pageFont) SendDlgItemMessageW(Window(), t.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
    // An empty text leaves the control with what the template gave it.
    if (std::u16string s = Text(t.text); !s.empty()) SetItemText(t.control, s);
  }
  // The discovery library of the driver directory (the model lists are beside it).
  m_libraryPath = std::u16string(m_printer->GetDriverDirectory()) + u"zeZuzudevu2.dll";
  const std::u16string hint = Text(chooserstr::kAddressHint);
  // The edit holds the hint until the user types over it (it is selected when the edit gets
  // the focus); a text equal to the hint is no address.
  SetItemText(chooserids::kAddressEdit, hint);
  if (m_pageFont && !m_rightToLeft)
    SendDlgItemMessageW(Window(), chooserids::kAddressEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
  // All of these start off. SetMode, OnAddressChanged and EnableDeviceActions turn them on once
  // there is something for them to act on.
  for (int id : {chooserids::kRefresh, chooserids::kCheckConnection, chooserids::kAddressEdit, chooserids::kAddFound,
                 chooserids::kSaveFound})
    EnableWindow(GetDlgItem(Window(), id), FALSE);
  HWND list = GetDlgItem(Window(), chooserids::kFoundList);
  // The first LVS_EX_FULLROWSELECT is the mask, so the list's other extended styles stay as they
  // are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (m_pageFont) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), FALSE);
  // The order model, address, colour is relied on elsewhere: OnSelectionChanged reads the row's
  // texts by these column numbers, and m_sortColumn and m_descending are indexed by them.
  const struct {
    uint32_t text;
    int width;
  } columns[] = {{chooserstr::kColumnModel, 100}, {chooserstr::kColumnAddress, 170}, {chooserstr::kColumnColour, 150}};
  for (int c = 0; c < 3; ++c) {
    std::u16string text = Text(columns[c].text);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[c].width;
    column.pszText = text.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  // The lists must be loaded before a search starts, since the first function below looks each
  // model up in them.
  m_models = modellists::LoadListedModels(m_printer);
  // Both functions read the page's members when they are called, not now. So the communities that
  // Activate sets later are the ones used to ask a device for its colour.
  m_found = std::make_unique<chooser::FoundDevices>(
      [this](const std::string& model) { return modellists::ColourClassOf(m_models, model); },
      [this](const std::string& address) {
        chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
        return chooser::QueryColour(library.Asker(), address);
      });
  for (int id : {chooserids::kSaveFound, chooserids::kAddFound, chooserids::kCheckConnection, chooserids::kRefresh})
    SetWindowSubclass(GetDlgItem(Window(), id), &CUpdSearchPage::ButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
  CreateTips({{chooserids::kSaveFound, chooserstr::kSaveTip},
              {chooserids::kAddFound, chooserstr::kAddTip},
              {chooserids::kCheckConnection, chooserstr::kCheckConnectionTip},
              {chooserids::kRefresh, chooserstr::kRefreshTip}});
  chooser::ApplyLanguageLayout(Window(), chooserids::kSearchPageTemplate, m_language, m_printer->IsVistaOrLater());
  // Asked once for the life of the page; EnableDeviceActions uses the answer each time.
  m_addPrinterPossible = binding::IsAddPrinterPossible(m_printer);
  // Last, because OnMessage ignores WM_COMMAND and WM_NOTIFY until this is set. The texts and
  // columns set above would otherwise run handlers on a page that is half built.
  m_initialised = true;
}

// Called when the page is shown, possibly more than once. The first time in search mode it starts
// the discovery through SetMode; later m_started is set, so the list and the device in hand stay
// as they were.
void CUpdSearchPage::Activate(int searchOption, const std::u16string& readCommunity,
                              const std::u16string& writeCommunity) {
  m_showUnlisted = searchOption == 1;
  // The communities a running discovery uses stay as they were.
  if (!m_worker || !m_worker->running()) {
    m_read = readCommunity;
    m_write = writeCommunity;
  }
  // OK belongs to the parent window, so the page puts back its own last state of it on showing.
  EnableParentOk(m_okAllowed);
  Show();
  if (!m_typed) {
    CheckRadioButton(Window(), chooserids::kTypedRadio, chooserids::kSearchRadio, chooserids::kSearchRadio);
    SetFocus(GetDlgItem(Window(), chooserids::kSearchRadio));
    if (!m_started) SetMode(false);
  }
}

// m_device itself is not wiped. It counts only while m_haveDevice is true, so code that uses it
// must test that first.
void CUpdSearchPage::ClearInformation() {
  for (int id : {chooserids::kInfoAddress, chooserids::kInfoHost, chooserids::kInfoModel, chooserids::kInfoContact,
                 chooserids::kInfoLocation, chooserids::kInfoSerial, chooserids::kInfoType, chooserids::kInfoStatus})
    SetItemText(id, u"");
  m_haveDevice = false;
  EnableDeviceActions(false);
}

// Having a device is not enough: Add also needs a favourites page, and Save needs the right to add
// printers found at start.
void CUpdSearchPage::EnableDeviceActions(bool on) {
  EnableWindow(GetDlgItem(Window(), chooserids::kAddFound), on && m_favorites);
  EnableWindow(GetDlgItem(Window(), chooserids::kSaveFound), on && m_addPrinterPossible);
}

// The name proposed for the device in hand, asked of the device through the discovery
// library: for a printer of its own (forSave) or for a favourite.
std::string CUpdSearchPage::ProposedNameOfDevice(bool forSave) const {
  chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
  return chooser::ProposedPrinterName(
      library.Asker(), m_device.ip, chooser::IsOemModel(m_printer),
      [this](const std::string& model) {
        const char* prefix = m_printer->FindModelInList(model.c_str());
        // A model that is not in the list gives a null pointer, from which a std::string must not
        // be built.
        return std::string(prefix ? prefix : "");
      },
      forSave, m_device.model);
}

// The device in hand as a new printer, through the save dialog; whether the dialog ended with OK.
bool CUpdSearchPage::SaveAsPrinter() {
  // The test is needed besides the state of the button, as ButtonProc calls this too.
  if (!m_haveDevice) return false;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::string name = ProposedNameOfDevice(true);
  SetCursor(was);
  // The colour the page found for the device (its list class or its supplies), also for a
  // device whose information line shows no type.
  const bool colour = m_device.colour;
  CUpdSavePrinterDlg dialog;
  // The values are matched to the request's members by position, so their order must follow its
  // declaration. The device is gone through here as text; the dialog does not ask it again.
  return dialog.DoModal(Window(), m_module, m_printer,
                        {Wide(m_device.ip), Wide(name), Wide(m_device.model), m_read, m_write, 1, colour}) == IDOK;
}

// Fills the lines and takes the device in hand, but does not turn on Save and Add; both callers do
// that right after.
void CUpdSearchPage::ShowInfo(const chooser::DeviceInfo& info) {
  const std::u16string type = chooser::TypeText(info, [this](uint32_t id) { return Text(id); });
  const struct {
    int control;
    uint32_t label;
    std::u16string value;
  } lines[] = {{chooserids::kInfoAddress, chooserstr::kAddressLabel, Wide(info.ip)},
               {chooserids::kInfoHost, chooserstr::kHostLabel, Wide(info.host)},
               {chooserids::kInfoModel, chooserstr::kModelLabel, Wide(info.model)},
               {chooserids::kInfoContact, chooserstr::kContactLabel, Wide(info.contact)},
               {chooserids::kInfoLocation, chooserstr::kLocationLabel, Wide(info.location)},
               {chooserids::kInfoSerial, chooserstr::kSerialLabel, Wide(info.serial)},
               {chooserids::kInfoType, chooserstr::kTypeLabel, type},
               {chooserids::kInfoStatus, chooserstr::kStatusLabel, Text(info.status)}};
  for (const auto& line : lines) {
    const std::u16string label = Text(line.label);
    // For right to left the value comes first and the label last.
    SetItemText(line.control, m_rightToLeft ? line.value + u" :" + label : label + u": " + line.value);
  }
  m_device = info;
  m_haveDevice = true;
}

// Switches between the found list and the typed address. The device in hand belongs to the mode
// being left, so it is dropped first, and OK then has to be earned again by a selected row or a
// usable text.
void CUpdSearchPage::SetMode(bool typed) {
  m_typed = typed;
  ClearInformation();
  HWND list = GetDlgItem(Window(), chooserids::kFoundList);
  if (!typed) {
    m_okAllowed = false;
    EnableParentOk(false);
    EnableWindow(GetDlgItem(Window(), chooserids::kAddressEdit), FALSE);
    EnableWindow(GetDlgItem(Window(), chooserids::kCheckConnection), FALSE);
    EnableWindow(list, TRUE);
    // Only the first entry into search mode starts a discovery by itself. Coming back from the
    // typed address keeps the rows already found; a new search then needs Refresh.
    if (!m_started) {
      m_started = true;
      StartDiscovery();
    }
    // Refresh stays off while a search runs; OnSearchEnded turns it on.
    EnableWindow(GetDlgItem(Window(), chooserids::kRefresh), !m_worker || !m_worker->running());
    return;
  }
  // Item -1 means all rows, and a state of 0 under the LVIS_SELECTED mask takes the selection
  // away. The notices this causes run OnSelectionChanged, so it must come before OnAddressChanged
  // sets the final state of OK.
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  HWND edit = GetDlgItem(Window(), chooserids::kAddressEdit);
  EnableWindow(edit, TRUE);
  EnableWindow(GetDlgItem(Window(), chooserids::kRefresh), FALSE);
  EnableWindow(list, FALSE);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Called directly because the text has not changed and no EN_CHANGE will come. If the hint is
  // still there, OK and Check Connection stay off.
  OnAddressChanged();
}

void CUpdSearchPage::StartDiscovery() {
  // The old search is stopped before the list is emptied, so that its finds do not land among
  // those of the new one.
  if (m_worker) m_worker->Stop();
  SendMessageW(GetDlgItem(Window(), chooserids::kFoundList), LVM_DELETEALLITEMS, 0, 0);
  // FillList draws from m_found, so the old rows would come back if only the control were emptied.
  if (m_found) m_found->Clear();
  if (!m_worker) m_worker = std::make_unique<chooser::DiscoveryWorker>(m_libraryPath, m_read, m_write);
  EnableWindow(GetDlgItem(Window(), chooserids::kRefresh), FALSE);
  // Shown without being activated, so the focus stays where the user has it.
  ShowWindow(GetDlgItem(Window(), chooserids::kSearchProgress), SW_SHOWNA);
  SendDlgItemMessageW(Window(), chooserids::kSearchProgress, PBM_SETMARQUEE, TRUE, 50);
  m_worker->Start(Window(), m_printer->IsVistaOrLater());
}

void CUpdSearchPage::StopDiscovery() {
  if (m_worker) m_worker->Stop();
}

void CUpdSearchPage::FillList() {
  HWND list = GetDlgItem(Window(), chooserids::kFoundList);
  // A copy is sorted, so m_found keeps its own order. A sort column of 3 or more means that no
  // sorting is wanted.
  std::vector<chooser::FoundDevice> rows = m_found->rows();
  if (m_sortColumn < 3)
    chooser::SortFound(&rows, m_sortColumn, !m_descending[m_sortColumn],
                       [this](bool colour) { return Text(colour ? chooserstr::kColourWord : chooserstr::kMonoWord); });
  chooser::FillFoundList(list, rows, m_codePage,
                         [this](bool colour) { return Text(colour ? chooserstr::kColourWord : chooserstr::kMonoWord); });
}

void CUpdSearchPage::OnFound(WPARAM wParam, LPARAM lParam) {
  // The parameters are pointers to text, not copies, so the sender must keep both alive until this
  // handler returns.
  if (!m_found || !wParam || !lParam) return;
  // The list is rebuilt only when Take says so; m_showUnlisted comes from the search option given
  // to Activate.
  if (m_found->Take(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam), m_showUnlisted))
    FillList();
}

void CUpdSearchPage::OnSearchEnded(WPARAM generation) {
  // The end of a worker that Refresh replaced is not this search's end.
  if (!m_worker || generation != m_worker->generation()) return;
  // The bar shows only while a search runs.
  SendDlgItemMessageW(Window(), chooserids::kSearchProgress, PBM_SETMARQUEE, FALSE, 0);
  // Refresh may have begun a new search before the end message of the old one is handled. Without
  // the generation test above, that message would hide the bar and turn on Refresh while the new
  // search still runs.
  SendDlgItemMessageW(Window(), chooserids::kSearchProgress, PBM_SETPOS, 0, 0);
  ShowWindow(GetDlgItem(Window(), chooserids::kSearchProgress), SW_HIDE);
  // In typed mode Refresh stays off; SetMode works out its state again on the way back.
  if (!m_typed) EnableWindow(GetDlgItem(Window(), chooserids::kRefresh), TRUE);
}

void CUpdSearchPage::OnColumnClick(int column) {
  if (column < 0 || column > 2) return;
  // A column clicked for the first time sorts upwards, a second click in a row downwards, a third
  // upwards again. Clicking another column clears all flags, so returning to the first one starts
  // upwards.
  const bool flip = column == m_sortColumn && !m_descending[column];
  for (bool& d : m_descending) d = false;
  m_descending[column] = flip;
  m_sortColumn = column;
  FillList();
  chooser::MarkSortedColumn(GetDlgItem(Window(), chooserids::kFoundList), column, !m_descending[column]);
  // The rows were rebuilt, so the information shown may no longer belong to a selected row.
  ClearInformation();
}

// Reached on every LVN_ITEMCHANGED, also when a row loses its selection. The old device is dropped
// first, and only exactly one selected row leads to questions to a device.
void CUpdSearchPage::OnSelectionChanged() {
  ClearInformation();
  HWND list = GetDlgItem(Window(), chooserids::kFoundList);
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return;
  const LRESULT at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (at < 0) return;
  // The texts are taken from the control because sorting moves rows, so the row number says
  // nothing about the place in m_found.
  WCHAR texts[3][260] = {};
  for (int c = 0; c < 3; ++c) {
    LVITEMW item{};
    item.iSubItem = c;
    item.pszText = texts[c];
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  // FillList wrote this cell with the same Text call, so the comparison holds in whatever language
  // is shown.
  const bool colour = std::u16string(texts[2]) == Text(chooserstr::kColourWord);
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
  ShowInfo(chooser::QueryDeviceInfo(library.Asker(), Narrow(texts[0]), Narrow(texts[1]), colour));
  SetCursor(was);
  EnableDeviceActions(true);
  // Kept as well as passed to the parent, so that Activate can restore it.
  m_okAllowed = true;
  EnableParentOk(true);
}

// Any change of the text drops the device in hand, which was found at the earlier address. OK
// needs only a text that is not empty and not the hint; whether the device answers is tested
// later.
void CUpdSearchPage::OnAddressChanged() {
  const std::u16string text = ItemText(chooserids::kAddressEdit);
  m_okAllowed = !text.empty() && text != Text(chooserstr::kAddressHint);
  ClearInformation();
  EnableParentOk(m_okAllowed);
  EnableWindow(GetDlgItem(Window(), chooserids::kCheckConnection), m_okAllowed);
}

void CUpdSearchPage::Warn(uint32_t text) {
  // The box has no owner, so MB_TASKMODAL is what keeps the user from the chooser meanwhile.
  MessageBoxW(nullptr, Text(text).c_str(), Text(chooserstr::kTitle).c_str(), MB_ICONWARNING | MB_TASKMODAL);
  HWND edit = GetDlgItem(Window(), chooserids::kAddressEdit);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

// The typed address, resolved to its IPv4 address when the name service knows it (the edit
// keeps the text typed): it must name a device that answers an echo and names its model over
// SNMP; then its information is shown.
void CUpdSearchPage::CheckConnection() {
  const std::u16string typed = ItemText(chooserids::kAddressEdit).substr(0, 260);
  ClearInformation();
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::string address = chooser::ResolveToIpv4(Narrow(typed));
  // 0 means no warning. The tests go in order and each needs the one before: a usable address,
  // then an echo, then a model name over SNMP. The first to fail picks the text, and nothing is
  // shown of the device.
  uint32_t warning = 0;
  chooser::DeviceInfo info;
  if (!chooser::IsDeviceAddress(Wide(address))) {
    warning = chooserstr::kNoDeviceAddress;
  } else if (!chooser::IsIcmpAvailable() || !chooser::Ping(address, kEchoTimeoutMs)) {
    warning = chooserstr::kNoAnswer;
  } else {
    chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
    const std::string model = chooser::QueryDeviceModel(library.Asker(), address);
    if (model.empty()) {
      warning = chooserstr::kNoAnswer;
    } else {
      const int colourClass = modellists::ColourClassOf(m_models, model);
      // Class 1 is colour and class 2 is not, both without asking the device. For any other class
      // the device itself is asked.
      const bool colour = colourClass == 1 || (colourClass != 2 && chooser::QueryColour(library.Asker(), address));
      info = chooser::QueryDeviceInfo(library.Asker(), model, address, colour);
    }
  }
  // The cursor goes back before Warn, whose box waits for the user.
  SetCursor(was);
  if (warning) {
    Warn(warning);
    return;
  }
  ShowInfo(info);
  EnableDeviceActions(true);
}

// True only when the favourites page took the record.
bool CUpdSearchPage::AddToFavorites() {
  if (!m_haveDevice || !m_favorites) return false;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::string name = ProposedNameOfDevice(false);
  const std::u16string address = Wide(m_device.ip);
  const favrecord::Device device{Wide(name),
                                 Wide(m_device.model),
                                 address,
                                 Wide(m_device.host),
                                 Wide(m_device.contact),
                                 Wide(m_device.location),
                                 Wide(m_device.serial),
                                 chooser::TypeText(m_device, [this](uint32_t id) { return Text(id); }),
                                 binding::PortNameOf({address}, m_printer->IsVistaOrLater()),
                                 true};
  // A record longer than the favourites keep is not cut: the device is not added, and the
  // user is told.
  const std::u16string record = favrecord::Compose(device);
  // An empty record is never passed on, since the test comes first. If the favourites page refuses
  // a record, this method shows nothing and just returns false.
  const bool added = !record.empty() && m_favorites->AddFavorite(record);
  SetCursor(was);
  if (record.empty())
    MessageBoxW(nullptr, Text(chooserstr::kDeviceTooLong).c_str(), Text(chooserstr::kTitle).c_str(),
                MB_ICONWARNING | MB_TASKMODAL);
  return added;
}

// Only a typed address needs this; a device from the list has been found already. The text is
// tested as typed, without the name lookup that CheckConnection does.
bool CUpdSearchPage::ValidateAddress() {
  if (!m_typed) return true;
  const std::u16string typed = ItemText(chooserids::kAddressEdit).substr(0, 260);
  uint32_t warning = 0;
  if (!chooser::IsDeviceAddress(typed)) {
    warning = chooserstr::kNoDeviceAddress;
  } else {
    HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Where ICMP is not available the address is accepted without an echo.
    const bool answers = !chooser::IsIcmpAvailable() || chooser::Ping(Narrow(typed), kEchoTimeoutMs);
    SetCursor(was);
    if (answers) return true;
    warning = chooserstr::kNoAnswer;
  }
  MessageBoxW(nullptr, Text(warning).c_str(), Text(chooserstr::kTitle).c_str(), MB_ICONWARNING | MB_TASKMODAL);
  // A single-line edit answers this with EN_CHANGE, so OnAddressChanged turns OK and Check
  // Connection off until something new is typed.
  SetItemText(chooserids::kAddressEdit, u"");
  EnableWindow(GetDlgItem(Window(), chooserids::kFoundList), FALSE);
  SetFocus(GetDlgItem(Window(), chooserids::kAddressEdit));
  return false;
}

// Binds the printer to the device in hand or to the typed address. True only when the binding is
// complete; other failures than a missing address are told to the user here.
bool CUpdSearchPage::CommitSelection() {
  std::u16string address, model, host, contact, location, serial, type;
  bool answered = true;
  if (m_typed) {
    address = ItemText(chooserids::kAddressEdit).substr(0, 260);
    // The device is asked at the address as typed; one that does not answer is still bound,
    // but not remembered among the recent printers.
    if (!m_haveDevice || Wide(m_device.ip) != address) {
      HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      chooser::SnmpLibrary library(m_libraryPath, Narrow(m_read), Narrow(m_write));
      const std::string narrow = Narrow(address);
      const std::string answer = chooser::QueryDeviceModel(library.Asker(), narrow);
      // Stays true when the earlier check is reused, as that device did answer.
      answered = !answer.empty();
      if (answered) {
        const int colourClass = modellists::ColourClassOf(m_models, answer);
        const bool colour = colourClass == 1 || (colourClass != 2 && chooser::QueryColour(library.Asker(), narrow));
        m_device = chooser::QueryDeviceInfo(library.Asker(), answer, narrow, colour);
        m_haveDevice = true;
      }
      SetCursor(was);
    }
    if (m_haveDevice) model = Wide(m_device.model);
  } else if (m_haveDevice) {
    address = Wide(m_device.ip);
    model = Wide(m_device.model);
  }
  // Without a message: in search mode this is the case with no device in hand.
  if (address.empty()) return false;
  if (m_haveDevice) {
    host = Wide(m_device.host);
    contact = Wide(m_device.contact);
    location = Wide(m_device.location);
    serial = Wide(m_device.serial);
    type = chooser::TypeText(m_device, [this](uint32_t id) { return Text(id); });
  }
  const std::u16string title = Text(chooserstr::kTitle);
  // The function passed last shows the notice about a changed port, and Bind decides whether it is
  // called. `answered` carries whether the device may be remembered.
  const binding::Outcome o = binding::Bind(
      m_printer, {address, host, model, contact, location, serial, type, u"", answered}, m_read,
      [&] { MessageBoxW(GetTopWindow(nullptr), Text(chooserstr::kPortChange).c_str(), title.c_str(), MB_ICONWARNING); });
  if (o.result == binding::Result::kBound) return true;
  // Any result besides the two named here gets the text for a port that was not set.
  const uint32_t text = o.result == binding::Result::kBadAddress  ? chooserstr::kBadAddress
                        : o.result == binding::Result::kPortNotMade ? chooserstr::kPortNotMade
                                                                     : chooserstr::kPortNotSet;
  MessageBoxW(m_parent, Text(text).c_str(), Text(chooserstr::kErrorCaption).c_str(), MB_ICONERROR);
  return false;
}

INT_PTR CUpdSearchPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      // FALSE keeps the dialog manager from setting the focus; Activate and SetMode place it.
      return FALSE;
    case chooser::kFoundIpv4Message:
    case chooser::kFoundIpv6Message:
      OnFound(wParam, lParam);
      return TRUE;
    case chooser::kSearchEndedMessage:
      OnSearchEnded(wParam);
      return TRUE;
    case WM_DESTROY:
      // The worker sends its finds to this window, so it is stopped before the window is gone.
      StopDiscovery();
      return FALSE;
    case WM_HELP:
      ShowHelp(lParam, 1);
      return TRUE;
    case WM_COMMAND:
      // Controls send notices while OnInitDialog is still filling them; those are dropped.
      if (!m_initialised) return FALSE;
      switch (LOWORD(wParam)) {
        case chooserids::kSearchRadio:
          if (HIWORD(wParam) == BN_CLICKED) SetMode(false);
          return TRUE;
        case chooserids::kTypedRadio:
          if (HIWORD(wParam) == BN_CLICKED) SetMode(true);
          return TRUE;
        case chooserids::kRefresh:
          // A click on Refresh drops the device in hand too, as its row is about to be removed.
          if (HIWORD(wParam) == BN_CLICKED && !m_typed) {
            ClearInformation();
            StartDiscovery();
          }
          return TRUE;
        case chooserids::kCheckConnection:
          if (HIWORD(wParam) == BN_CLICKED) CheckConnection();
          return TRUE;
        case chooserids::kSaveFound:
          if (HIWORD(wParam) == BN_CLICKED) SaveAsPrinter();
          return TRUE;
        case chooserids::kAddFound:
          if (HIWORD(wParam) == BN_CLICKED) AddToFavorites();
          return TRUE;
        case chooserids::kAddressEdit:
          // The test of m_typed keeps a change of the edit in search mode from touching OK, which
          // there depends on the selected row.
          if (HIWORD(wParam) == EN_CHANGE && m_typed) OnAddressChanged();
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Notices of other controls are let through; their structures must not be read as those of a
      // list view.
      if (!m_initialised || header->idFrom != chooserids::kFoundList) return FALSE;
      if (header->code == LVN_ITEMCHANGED) OnSelectionChanged();
      if (header->code == LVN_COLUMNCLICK) OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
      return FALSE;
    }
  }
  return FALSE;
}
