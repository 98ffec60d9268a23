// The virtual-mailbox dialog (VMBDlg2.h).
#include "optiondialogs/vmb/VMBDlg2.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/listfiles/ListExport.h"
#include "optiondialogs/vmb/TrayList.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/MailboxList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/spooler.h"
#include "win/strings.h"

namespace {

using EditorDlg = CVMBDlg2;

constexpr ControlTextEntry kEditorTexts[] = {
    {EditorDlg::kAdd, 942},       {EditorDlg::kDelete, 956},     {EditorDlg::kImport, 1780},   {EditorDlg::kExport, 1781},
    {EditorDlg::kNameLabel, 952}, {EditorDlg::kTraysLabel, 951}, {EditorDlg::kTraysHint, 957}, {EditorDlg::kFrame, 215},
    {EditorDlg::kListLabel, 953}, {EditorDlg::kInfo, 193},       {EditorDlg::kNote, 234},
};

// The edit group: enabled while the list holds a mailbox.
constexpr int kEditorGroup[] = {EditorDlg::kName, EditorDlg::kGroupLabel, EditorDlg::kTrays, EditorDlg::kTraysHint, EditorDlg::kTraysLabel,
                              EditorDlg::kNameLabel};
constexpr int kEditorButtons[] = {EditorDlg::kAdd, EditorDlg::kDelete, EditorDlg::kImport, EditorDlg::kExport};

// Languages with layout fixes (primary language, low byte).
enum : uint32_t { kBulgarian = 0x02, kKorean = 0x12 };
constexpr size_t kPathChars = MAX_PATH;
constexpr int kCaptionBytes = 60;
// The OK button's width the estimate of FitButtonToText is scaled to.
constexpr double kOkBaseWidth = 75.0;
constexpr int kCaptionMargin = 18;
constexpr char kNewTrayList[] = "1";

struct KoreanChange {
  int id;
  int grow;
  int move;
};
// The Korean layout: the dialog window grows by 20, then each control.
constexpr int kKoreanWindowGrowth = 20;
constexpr KoreanChange kKoreanChanges[] = {
    {EditorDlg::kFrame, 20, 0},  {EditorDlg::kList, 0, 20},   {EditorDlg::kInfo, 0, 20},   {EditorDlg::kAdd, 10, 0},
    {EditorDlg::kImport, 10, 0}, {EditorDlg::kDelete, 10, 8}, {EditorDlg::kExport, 10, 8}, {IDCANCEL, 5, 15},
    {IDOK, 5, 10},          {EditorDlg::kName, 18, 0},   {EditorDlg::kTrays, 18, 0},  {EditorDlg::kTraysHint, 18, 0},
};

std::u16string DecimalText(size_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  return digits;
}

// Case-insensitive order of names, as the list inserts them.
bool NameSmaller(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; }

}  // namespace

CVMBDlg2::CVMBDlg2() : COptionDlg(kNumbers, kEditorTexts, static_cast<int>(std::size(kEditorTexts))) {}

CVMBDlg2::~CVMBDlg2() = default;

INT_PTR CVMBDlg2::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  return COptionDlg::DoModal(parent, settings, collection);
}

bool CVMBDlg2::ValidateTrayList(char* text) { return traylist::ValidateTrayList(text); }

bool CVMBDlg2::IsCsvPath(const std::u16string& path) {
  const size_t dot = path.find_last_of(u'.');
  const size_t separator = path.find_last_of(u"\\/");
  if (dot == std::u16string::npos || (separator != std::u16string::npos && dot < separator)) return false;
  return path.compare(dot + 1, std::u16string::npos, u"csv") == 0;
}

std::string CVMBDlg2::Narrow(std::u16string_view text) {
  const std::u16string whole(text);
  std::vector<char> out(whole.size() * 2 + 1, 0);
  WideToNarrow(out.data(), out.size(), whole.c_str(), false);
  return out.data();
}

std::u16string CVMBDlg2::Wide(std::string_view text) {
  const std::string whole(text);
  std::vector<WCHAR> out(whole.size() + 1, 0);
  NarrowToWide(out.data(), out.size(), whole.c_str(), false);
  return out.data();
}

mailboxfiles::Codec CVMBDlg2::Codec() {
  return {[this](std::u16string_view t) { return Narrow(t); }, [this](std::string_view t) { return Wide(t); }};
}

// The list ------------------------------------------------------------------------------------

void CVMBDlg2::InsertEntry(const Entry& entry) {
  const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const Entry& e) { return !NameSmaller(e.name, entry.name); });
  m_list.insert(at, entry);
}

CVMBDlg2::Entry* CVMBDlg2::FindEntry(const std::u16string& name) {
  const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const Entry& e) { return e.name == name; });
  return at == m_list.end() ? nullptr : &*at;
}

bool CVMBDlg2::NameExists(const std::u16string& name) const {
  return std::any_of(m_list.begin(), m_list.end(), [&](const Entry& e) { return e.name == name; });
}

bool CVMBDlg2::RemoveEntry(const std::u16string& name) {
  const auto at = std::find_if(m_list.begin(), m_list.end(), [&](const Entry& e) { return e.name == name; });
  if (at == m_list.end()) return false;
  m_list.erase(at);
  return true;
}

bool CVMBDlg2::LoadList() {
  m_list.clear();
  mailboxlist::StoredList stored;
  if (!mailboxlist::Read(PrinterData(), &stored)) return false;
  for (uint32_t i = 0; i < stored.count; ++i)
    InsertEntry({mailboxlist::NameOf(stored, i), mailboxlist::TrayListOf(stored, i)});
  return true;
}

bool CVMBDlg2::SaveList() {
  if (m_pPrivateRecord) WriteField(m_pPrivateRecord, kSettingsMailboxListPresent, 0);
  std::vector<uint8_t> records(m_list.size() * mailboxrec::kEntrySize, 0);
  for (size_t i = 0; i < m_list.size(); ++i)
    mailboxlist::FillRecord(records.data() + i * mailboxrec::kEntrySize, m_list[i].name, m_list[i].trays);
  if (!m_list.empty() && m_pPrivateRecord) WriteField(m_pPrivateRecord, kSettingsMailboxListPresent, 1);
  if (mailboxlist::Write(PrinterData(), records, mailboxlist::Now())) return true;
  debugmsg::Failure("CVMBDlg2::SaveList", "the virtual-mailbox list is not stored");
  return false;
}

// The files ------------------------------------------------------------------------------------

std::string CVMBDlg2::DriverName() {
  CApiPrinterData* pd = PrinterData();
  uint32_t needed = 0;
  if (!pd) return {};
  pd->GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return {};
  std::vector<uint8_t> info(needed);
  if (!pd->GetPrinterDriverInfo(2, info.data(), needed, &needed)) return {};
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  return driver->pName ? Narrow(driver->pName) : std::string{};
}

bool CVMBDlg2::SaveListFile(const WCHAR* path) {
  return listexport::WriteListExport(path, mailboxfiles::ListFileBytes(m_list, Codec()));
}

bool CVMBDlg2::ExportCsv(const WCHAR* path) {
  WCHAR title[kTextChars] = {};
  char narrowTitle[kNarrowTextBytes] = {};
  LoadString(2001, title, narrowTitle);
  return listexport::WriteListExport(path, mailboxfiles::CsvBytes(m_list, DriverName(), narrowTitle, Codec()));
}

namespace {

// The file opened for reading as the importers open it, shared with nobody; closed when the
// holder goes.
struct ImportFile {
  explicit ImportFile(const WCHAR* path)
      : handle(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ImportFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  ImportFile(const ImportFile&) = delete;
  ImportFile& operator=(const ImportFile&) = delete;
  HANDLE handle;
};

}  // namespace

bool CVMBDlg2::LoadListFile(const WCHAR* path) {
  ImportFile file(path);
  if (file.handle == INVALID_HANDLE_VALUE) return false;
  return mailboxfiles::ReadListFile(file.handle, Codec(), &m_list);
}

bool CVMBDlg2::ImportCsv(const WCHAR* path) {
  ImportFile file(path);
  if (file.handle == INVALID_HANDLE_VALUE) return false;
  return mailboxfiles::ReadCsv(file.handle, Codec(), &m_list);
}

// The list box ----------------------------------------------------------------------------------

int CVMBDlg2::AddLine(const std::u16string& name) {
  return static_cast<int>(SendDlgItemMessageW(Window(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
}

void CVMBDlg2::FillListBox() {
  SendDlgItemMessageW(Window(), kList, LB_RESETCONTENT, 0, 0);
  for (const Entry& entry : m_list) AddLine(entry.name);
}

int CVMBDlg2::SelectedLine() const {
  const LRESULT line = SendDlgItemMessageW(Window(), kList, LB_GETCURSEL, 0, 0);
  return line == LB_ERR ? -1 : static_cast<int>(line);
}

std::u16string CVMBDlg2::LineText(int line) const {
  HWND list = GetDlgItem(Window(), kList);
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
  if (length == LB_ERR || length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void CVMBDlg2::SelectLine(int line) { SendDlgItemMessageW(Window(), kList, LB_SETCURSEL, static_cast<WPARAM>(line), 0); }

std::u16string CVMBDlg2::EditText(int id, size_t chars) const {
  std::u16string text(kTextChars + 1, u'\0');
  const int n = GetDlgItemTextW(Window(), id, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(n, 0)));
  if (text.size() > chars) text.resize(chars);
  return text;
}

void CVMBDlg2::ShowSelected() {
  const int line = SelectedLine();
  if (line < 0) return;
  const std::u16string name = LineText(line);
  SetDlgItemTextW(Window(), kName, name.c_str());
  const Entry* entry = FindEntry(name);
  SetDlgItemTextW(Window(), kTrays, entry ? Wide(entry->trays).c_str() : u"");
}

void CVMBDlg2::UpdateButtons() {
  HWND dialog = Window();
  EnableWindow(GetDlgItem(dialog, kAdd), m_list.size() < kMostMailboxes);
  EnableWindow(GetDlgItem(dialog, kImport), TRUE);
  EnableWindow(GetDlgItem(dialog, kDelete), !m_list.empty());
  EnableWindow(GetDlgItem(dialog, kExport), !m_list.empty());
  // None of the list's buttons is the default one: Enter is OK's.
  for (int id : kEditorButtons) SendDlgItemMessageW(dialog, id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

void CVMBDlg2::UpdateEditGroup() {
  HWND dialog = Window();
  const bool any = !m_list.empty();
  for (int id : kEditorGroup) EnableWindow(GetDlgItem(dialog, id), any);
  if (any) return;
  SetDlgItemTextW(dialog, kName, u"");
  SetDlgItemTextW(dialog, kTrays, u"");
}

void CVMBDlg2::AfterListChange() {
  ShowSelected();
  UpdateButtons();
  UpdateEditGroup();
  EnableItem(Window(), IDOK);
}

// Opening -----------------------------------------------------------------------------------------

bool CVMBDlg2::OnInitDialog() {
  HWND dialog = Window();
  if (HFONT font = CreateDialogFont(dialog)) {
    for (int id : {kName, kTrays, kList}) SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kNameChars, 0);
  if (LoadList()) FillListBox();
  SelectLine(0);
  ShowSelected();
  UpdateButtons();
  m_rememberedName.clear();
  m_rememberedTrays.clear();
  EnableWindow(GetDlgItem(dialog, IDOK), !m_list.empty());
  UpdateEditGroup();
  m_modelMailbox = m_pModelRecord && ReadBit(m_pModelRecord, modelrec::ModelBit::PrimaryJobStorage);
  // Without the model's flag the setup data loses it at once, whatever ends the dialog.
  if (!m_modelMailbox && m_pSetupData)
    WriteField(m_pSetupData, SetupField::Flags,
               ReadField(m_pSetupData, SetupField::Flags) & ~SetupFlag::PrimaryJobStorage.mask);
  ShowItem(dialog, kImport);
  ShowItem(dialog, kExport);
  SetFocus(GetDlgItem(dialog, IDOK));
  ShowWindow(dialog, SW_SHOW);
  const uint32_t language = DialogLanguage() & 0xFFu;
  if (language == kBulgarian) FitButtonToText(kImport);
  if (language == kKorean) LayOutForKorean();
  return true;
}

void CVMBDlg2::FitButtonToText(int controlId) {
  HWND dialog = Window();
  RECT control{}, ok{};
  if (!GetDlgItemClientRect(controlId, &control, dialog) || !GetDlgItemClientRect(IDOK, &ok, dialog)) return;
  const int okWidth = ok.right - ok.left;
  const double scale = okWidth / kOkBaseWidth;
  char caption[kCaptionBytes] = {};
  GetDlgItemTextA(dialog, controlId, caption, kCaptionBytes);
  const int estimate = EstimateTextWidth(caption, std::strlen(caption));
  const int dx = static_cast<int>(estimate * scale + 0.5 + kCaptionMargin - okWidth);
  if (controlId == kImport) {
    GrowItem(dialog, kExport, dx, 0);
    MoveItem(dialog, kExport, dx, 0);
    GrowWindow(dialog, dx, 0);
    GrowItem(dialog, kFrame, dx, 0);
    GrowItem(dialog, kList, dx, 0);
    MoveItem(dialog, IDOK, dx, 0);
    MoveItem(dialog, IDCANCEL, dx, 0);
  }
  GrowItem(dialog, controlId, dx, 0);
}

void CVMBDlg2::LayOutForKorean() {
  HWND dialog = Window();
  GrowWindow(dialog, kKoreanWindowGrowth, 0);
  for (const KoreanChange& change : kKoreanChanges) {
    if (change.grow) GrowItem(dialog, change.id, change.grow, 0);
    if (change.move) MoveItem(dialog, change.id, change.move, 0);
  }
}

// Commands ------------------------------------------------------------------------------------------

void CVMBDlg2::OnCommand(int controlId, int notification) {
  HWND dialog = Window();
  switch (controlId) {
    case kList:
      if (notification == LBN_SELCHANGE) {
        ShowSelected();
        UpdateButtons();
        UpdateEditGroup();
      }
      break;
    case kName:
      if (notification == EN_KILLFOCUS) {
        RenameSelected();
      } else if (notification == EN_CHANGE) {
        LimitNameLength();
        const int line = SelectedLine();
        m_rememberedName = line >= 0 ? LineText(line) : std::u16string{};
        if (EditText(kName, kNameChars) != m_rememberedName) EnableItem(dialog, IDOK);
      }
      break;
    case kTrays:
      if (notification == EN_KILLFOCUS) {
        StoreTrayList();
      } else if (notification == EN_CHANGE) {
        const int line = SelectedLine();
        const Entry* entry = line >= 0 ? FindEntry(LineText(line)) : nullptr;
        m_rememberedTrays = entry ? entry->trays : std::string{};
        if (Narrow(EditText(kTrays, mailboxfiles::kTextBytes)).substr(0, mailboxfiles::kTextBytes) != m_rememberedTrays)
          EnableItem(dialog, IDOK);
      }
      break;
    case kAdd:
      if (notification == BN_CLICKED) {
        AddEntry();
        AfterListChange();
        SetFocus(GetDlgItem(dialog, kName));
        SendDlgItemMessageW(dialog, kName, EM_SETSEL, 0, kNameChars);
      }
      break;
    case kDelete:
      if (notification == BN_CLICKED) {
        DeleteSelected();
        AfterListChange();
        if (m_list.empty()) SetFocus(GetDlgItem(dialog, kAdd));
      }
      break;
    case kImport:
      if (notification == BN_CLICKED) Import();
      break;
    case kExport:
      if (notification == BN_CLICKED) Export();
      break;
    default:
      break;
  }
  InvalidateRect(dialog, nullptr, TRUE);
  UpdateWindow(dialog);
}

INT_PTR CVMBDlg2::OnOtherMessage(UINT message, WPARAM wParam, LPARAM) {
  // The list box's Delete key (a list box with key notifications) deletes as the button does.
  if (message == WM_VKEYTOITEM && LOWORD(wParam) == VK_DELETE && IsWindowEnabled(GetDlgItem(Window(), kDelete)))
    PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(kDelete, BN_CLICKED), 0);
  return message == WM_VKEYTOITEM ? -1 : 0;
}

void CVMBDlg2::AddEntry() {
  if (m_list.size() >= kMostMailboxes) return;
  WCHAR base[kTextChars] = {};
  char narrowBase[kNarrowTextBytes] = {};
  LoadString(kNameBaseString, base, narrowBase);
  std::u16string name;
  for (size_t n = 1;; ++n) {
    const std::u16string suffix = u"_" + DecimalText(n);
    // The name with its suffix keeps to the name field in the dialog code page.
    std::string narrow = mailboxfiles::CutName(narrowBase);
    while (!narrow.empty() && narrow.size() + suffix.size() > mailboxfiles::kTextBytes) {
      narrow = mailboxfiles::CutName(narrow.substr(0, narrow.size() - 1));
    }
    name = Wide(narrow) + suffix;
    if (!NameExists(name)) break;
  }
  InsertEntry({name, kNewTrayList});
  const int line = AddLine(name);
  SelectLine(line < 0 ? 0 : line);
}

void CVMBDlg2::RenameSelected() {
  const std::u16string typed = EditText(kName, kNameChars);
  const std::string narrow = Narrow(typed);
  const int line = SelectedLine();
  if (line < 0) return;
  const std::u16string old = LineText(line);
  if (NameExists(typed) || narrow.empty()) {
    SetDlgItemTextW(Window(), kName, old.c_str());
    return;
  }
  if (Entry* entry = FindEntry(old)) entry->name = typed;
  SendDlgItemMessageW(Window(), kList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  const int added = AddLine(typed);
  SelectLine(added < 0 ? 0 : added);
}

void CVMBDlg2::LimitNameLength() {
  if (m_nameCut) {
    m_nameCut = false;
    return;
  }
  const std::string narrow = Narrow(EditText(kName, kTextChars));
  if (narrow.size() <= mailboxfiles::kTextBytes) return;
  m_nameCut = true;
  const std::u16string cut = Wide(mailboxfiles::CutName(narrow));
  SetDlgItemTextW(Window(), kName, cut.c_str());
  SendDlgItemMessageW(Window(), kName, EM_SETSEL, kNameChars + 1, kNameChars + 1);
}

void CVMBDlg2::StoreTrayList() {
  const int line = SelectedLine();
  Entry* entry = line >= 0 ? FindEntry(LineText(line)) : nullptr;
  if (!entry) return;
  std::string typed = Narrow(EditText(kTrays, kTextChars)).substr(0, mailboxfiles::kTextBytes);
  if (ValidateTrayList(typed.data())) entry->trays = typed.c_str();
  SetDlgItemTextW(Window(), kTrays, Wide(entry->trays).c_str());
}

void CVMBDlg2::DeleteSelected() {
  const int line = SelectedLine();
  if (line < 0) return;
  RemoveEntry(LineText(line));
  HWND list = GetDlgItem(Window(), kList);
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  SelectLine(line < count ? line : (line > 0 ? line - 1 : 0));
  SendDlgItemMessageW(Window(), kDelete, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// Import and export ---------------------------------------------------------------------------------

std::u16string CVMBDlg2::FileFilter(uint16_t listFilesString) {
  WCHAR list[kTextChars] = {}, all[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(listFilesString, list, narrow);
  LoadString(kAllFilesString, all, narrow);
  std::u16string filter;
  auto pair = [&](const std::u16string& label, const std::u16string& pattern) {
    filter += label;
    filter += u'\0';
    filter += pattern;
    filter += u'\0';
  };
  pair(u"Comma Delimited files (*.csv)", u"*.csv");
  pair(std::u16string(list) + u" (*.qvv, *.txt)", u"*.qvv;*.txt");
  pair(std::u16string(all) + u" (*.*)", u"*.*");
  filter += u'\0';
  return filter;
}

std::u16string CVMBDlg2::AskPath(bool save) {
  const std::u16string filter = FileFilter(kListFilesString);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(save ? kExportTitleString : kImportTitleString, title, narrow);
  WCHAR file[kPathChars] = {}, fileTitle[kPathChars] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Window();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = kPathChars;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = kPathChars;
  ofn.lpstrTitle = title;
  ofn.Flags = save ? kSaveFlags : kOpenFlags;
  ofn.lpstrDefExt = u"csv";
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  return chosen ? std::u16string(file) : std::u16string{};
}

void CVMBDlg2::Import() {
  HWND dialog = Window();
  const std::u16string path = AskPath(false);
  if (path.empty()) return;
  {
    ImportFile test(path.c_str());
    if (test.handle == INVALID_HANDLE_VALUE) {
      ShowMessage(dialog, kCannotOpenString, kImportTitleString, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  const bool taken = IsCsvPath(path) ? ImportCsv(path.c_str()) : LoadListFile(path.c_str());
  if (taken) FillListBox();
  else ShowMessage(dialog, kRefusedString, kImportTitleString, MB_OK | MB_ICONEXCLAMATION);
  SelectLine(0);
  AfterListChange();
}

void CVMBDlg2::Export() {
  HWND dialog = Window();
  const std::u16string path = AskPath(true);
  if (path.empty()) return;
  HANDLE existing = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    if (ShowMessage(dialog, kExistsString, kExportTitleString, MB_OKCANCEL) == IDCANCEL) return;
  }
  const bool written = IsCsvPath(path) ? ExportCsv(path.c_str()) : SaveListFile(path.c_str());
  if (!written) ShowMessage(dialog, kNotWrittenString, kExportTitleString, MB_OK | MB_ICONEXCLAMATION);
  ShowSelected();
  UpdateButtons();
  UpdateEditGroup();
}

// Closing ----------------------------------------------------------------------------------------

void CVMBDlg2::OnClosing() { ShowMessage(Window(), kClosingString, kTitleString, MB_OK | MB_ICONINFORMATION); }

void CVMBDlg2::OnCancelling() { ShowMessage(Window(), kClosingString, kTitleString, MB_OK | MB_ICONINFORMATION); }

void CVMBDlg2::WriteBack() {
  (void)SaveList();  // a failure is in the debug output; the tab takes no answer
  if (!m_pSetupData) return;
  const uint32_t flags = ReadField(m_pSetupData, SetupField::Flags);
  const uint32_t bit = SetupFlag::PrimaryJobStorage.mask;
  WriteField(m_pSetupData, SetupField::Flags, m_modelMailbox ? flags | bit : flags & ~bit);
}
