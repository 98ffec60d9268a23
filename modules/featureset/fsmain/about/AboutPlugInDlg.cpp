// The plug-in page: the optional modules of the printer's module records, their install and
// uninstall on the device sheet, and the check on OK that the printer language still has an
// active PDL module.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "about/AboutDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/help.h"
#include "win/strings.h"
#include "win/system.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;

constexpr int kPlugInTemplate = 220;
constexpr int kPlugInRightToLeftTemplate = 624;
constexpr int kHelpId = 270;
constexpr int kList = 1192;
constexpr int kInstall = 10;
constexpr int kUninstall = 1857;
constexpr int kClose = 1859;
constexpr uint16_t kPlugInTitle = 161;
constexpr uint16_t kHeaders[3] = {2312, 164, 162};  // comments, description, version
constexpr uint16_t kCaption = 2300;
constexpr int kPlugInColumnWidth = 100;
constexpr uint32_t kPlugInVietnamese = 0x2A;
constexpr uint32_t kPrivatePartBytes = 9216;
constexpr char kPdfComments[] = "Output to PDF";
constexpr size_t kFileChars = 520;


bool PlugInRightToLeft(CApiPrinterData* pd) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  uint32_t language = pd ? pd->GetUILanguage() : 0;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn)) language = ReadField(setup, SetupField::LanguageOverride);
  const uint32_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

const char* PlugInAfterLastBackslash(const char* name) {
  const char* slash = std::strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

std::u16string WithBackslash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

}  // namespace

CAboutPlugInDlg::CAboutPlugInDlg() = default;

CAboutPlugInDlg::~CAboutPlugInDlg() = default;

INT_PTR CAboutPlugInDlg::DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  const int id = PlugInRightToLeft(PrinterData()) ? kPlugInRightToLeftTemplate : kPlugInTemplate;
  return RunModalA(ResourceModule(), MAKEINTRESOURCEA(id), parent);
}

INT_PTR CAboutPlugInDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = Window();
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_NOTIFY: OnNotify(dialog, reinterpret_cast<NMHDR*>(lParam)); return TRUE;
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpId); return TRUE;
    case WM_CONTEXTMENU:
      if (!IsVistaOrLater()) CallSmallHelp(reinterpret_cast<HWND>(wParam), kHelpId);
      return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    default: return FALSE;
  }
}

void CAboutPlugInDlg::OnInitDialog(HWND dialog) {
  m_hWnd = dialog;
  static const ControlTextEntry texts[] = {
      {IDOK, 915}, {IDCANCEL, 169}, {kInstall, 1714}, {kUninstall, 1700}, {kClose, 915}};
  SetControlTexts(dialog, texts, 5, nullptr, 0);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kPlugInTitle, title, narrow);
  SetWindowTextA(dialog, narrow);
  m_hList = GetDlgItem(dialog, kList);
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (!aboutfiles::InsertListColumns(*this, m_hList, kHeaders, 3, kPlugInColumnWidth)) return;
  if (!FillPlugInList()) return;
  CApiPrinterData* pd = PrinterData();
  CApiUIManager* owner = Collection() ? Collection()->GetUIManager() : nullptr;
  const int sheet = owner ? owner->GetSheetFlags() : kSheetDocument;
  if (sheet & kSheetDevice) {
    ShowItem(dialog, kUninstall);
    ShowItem(dialog, kClose);
    HideItem(dialog, IDOK);
    HideItem(dialog, IDCANCEL);
    uint32_t control = 0, size = sizeof control;
    if (pd && pd->GetPrinterDataValue("QvPluginCtrl", &control, &size) && size == sizeof control && control == 1) {
      ShowItem(dialog, kInstall);
    } else {
      RECT install{}, uninstall{};
      GetDlgItemClientRect(kInstall, &install, dialog);
      GetDlgItemClientRect(kUninstall, &uninstall, dialog);
      MoveItem(dialog, kUninstall, install.left - uninstall.left, 0);
      DisableItem(dialog, kInstall);
    }
  } else {
    ShowItem(dialog, IDOK);
    m_bChangesAllowed = false;
  }
  UpdateUninstallButton();
  ShowWindow(dialog, SW_SHOW);
  ReLayOutControls(dialog, kPlugInTemplate);
  for (int column = 0; column < 3; ++column) SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
  if (ChangesBlocked()) {
    DisableItem(dialog, kUninstall);
    DisableItem(dialog, kInstall);
  }
}

bool CAboutPlugInDlg::ChangesBlocked() {
  CApiPrinterData* pd = PrinterData();
  return !pd || pd->IsPrinterDataWriteProtected() || !m_bChangesAllowed;
}

bool CAboutPlugInDlg::FillPlugInList() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !pd->GetPrinterName()) return false;
  CModuleMgr manager(pd->GetPrinterName());
  uint32_t count = 0;
  manager.GetModuleList(nullptr, &count);
  if (count == 0) return false;
  std::vector<ModuleListEntry> records(count);
  if (!manager.GetModuleList(records.data(), &count) || count == 0) return false;
  std::vector<ModuleVersionEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    if (!records[i].bOptional) continue;
    ModuleVersionEntry entry{};
    WCHAR name[33] = {};
    std::memcpy(name, records[i].szModuleFile, sizeof records[i].szModuleFile);
    WideToNarrow(entry.FileName, sizeof entry.FileName, name, false);
    entry.Enabled = records[i].bActive;
    entries.push_back(entry);
  }
  aboutfiles::ReadVersionBlocks(*this, pd, entries.data(), static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ModuleVersionEntry& entry = entries[i];
    auto row = std::make_unique<PlugInRow>();
    row->FileName = PlugInAfterLastBackslash(entry.FileName);
    row->Comments = entry.Comments;
    row->FileDescription = entry.FileDescription;
    row->FileVersion = entry.FileVersion;
    row->FileDate = entry.FileDate;
    row->CompanyName = entry.CompanyName;
    row->EnabledAtLoading = row->EnabledNow = entry.Enabled;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.lParam = reinterpret_cast<LPARAM>(row.get());
    const LRESULT index = SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 1; index >= 0 && column < 3; ++column) {
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = LPSTR_TEXTCALLBACKW;
      SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    }
    m_rows.push_back(std::move(row));
  }
  return true;
}

void CAboutPlugInDlg::ReloadList() {
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  m_rows.clear();
  FillPlugInList();
}

const CAboutPlugInDlg::PlugInRow* CAboutPlugInDlg::SelectedRow() const {
  const LRESULT index = SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (index < 0) return nullptr;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = static_cast<int>(index);
  if (!SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<const PlugInRow*>(item.lParam);
}

void CAboutPlugInDlg::UpdateUninstallButton() {
  CApiPrinterData* pd = PrinterData();
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const PlugInRow* row = SelectedRow();
  if (!row || rules::On(setup, SetupUiFlag::LockSecurityEnable) ||
      (row->Comments == kPdfComments && rules::PdlCode(setup) == PdlLanguage::Pdf)) {
    DisableItem(m_hWnd, kUninstall);
    return;
  }
  if (!ChangesBlocked()) EnableItem(m_hWnd, kUninstall);
}

void CAboutPlugInDlg::OnCommand(HWND dialog, int id) {
  switch (id) {
    case IDOK: m_nResult = 1; EndDialog(dialog, 1); break;
    case IDCANCEL: m_nResult = 0; EndDialog(dialog, 0); break;
    case kClose: m_nResult = 0; EndDialog(dialog, 1); break;
    case kInstall:
      InstallPlugIn();
      DisableItem(dialog, kUninstall);
      ReloadList();
      break;
    case kUninstall:
      UninstallPlugIn();
      DisableItem(dialog, kUninstall);
      ReloadList();
      break;
    default: break;
  }
}

void CAboutPlugInDlg::OnNotify(HWND, NMHDR* header) {
  if (!header || header->idFrom != kList) return;
  switch (header->code) {
    case NM_CLICK:
    case LVN_ITEMCHANGED: UpdateUninstallButton(); break;
    case NM_RCLICK:
      if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem == 0) ShowListHelp();
      break;
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
      if (!(info->item.mask & LVIF_TEXT) || !info->item.lParam || !info->item.pszText || info->item.cchTextMax <= 0)
        break;
      const auto* row = reinterpret_cast<const PlugInRow*>(info->item.lParam);
      const std::string* texts[3] = {&row->Comments, &row->FileDescription, &row->FileVersion};
      if (info->item.iSubItem < 0 || info->item.iSubItem > 2) break;
      const std::string& text = *texts[info->item.iSubItem];
      const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
      std::memcpy(info->item.pszText, text.data(), n);
      info->item.pszText[n] = 0;
      break;
    }
    default: break;
  }
}

std::u16string CAboutPlugInDlg::DriverDirectoryWide() {
  CApiPrinterData* pd = PrinterData();
  const WCHAR* directory = pd ? pd->GetDriverDirectory() : nullptr;
  return directory ? std::u16string(directory) : std::u16string();
}

std::u16string CAboutPlugInDlg::FindSetupSource() {
  // The system's installation source list is not kept on this platform; the search starts in
  // the driver directory, as it does when no source folder holds "oemsetup.inf".
  return DriverDirectoryWide();
}

std::u16string CAboutPlugInDlg::ChooseFile(const std::u16string& folder) {
  std::u16string file(kFileChars, u'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = u"QV Plug-in (*.dll)\0*.dll\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(kFileChars);
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = u"Locate QV Plug-in";
  ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&ofn)) return {};
  file.resize(std::char_traits<char16_t>::length(file.c_str()));
  return file;
}

int CAboutPlugInDlg::Ask(uint32_t first, uint32_t second, const char* fileName, UINT type) {
  WCHAR wide[kTextChars];
  char a[kNarrowTextBytes] = {}, b[kNarrowTextBytes] = {}, caption[kNarrowTextBytes] = {};
  LoadString(first, wide, a);
  if (second) LoadString(second, wide, b);
  LoadString(kCaption, wide, caption);
  std::string text;
  char part[2 * kNarrowTextBytes + MAX_PATH];
  for (const char* format : {a, b}) {
    if (!*format) continue;
    std::snprintf(part, sizeof part, format, fileName, fileName);
    text += part;
  }
  return MessageBoxA(m_hWnd, text.c_str(), caption, type);
}

void CAboutPlugInDlg::InstallPlugIn() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !pd->GetPrinterName()) return;
  const std::u16string chosen = ChooseFile(FindSetupSource());
  if (chosen.empty()) return;
  CModuleMgr manager(pd->GetPrinterName());
  ModuleQueryRecord query{};
  const uint32_t result = manager.QueryModule(chosen.c_str(), &query);
  const UINT warning = MB_OK | MB_ICONEXCLAMATION;
  if (result == ModuleResultNotLoadable || result == 0xFFFF) {
    ShowMessage(m_hWnd, 2301, kCaption, warning);
    return;
  }
  if (result == ModuleResultPdlNotSupported) {
    ShowMessage(m_hWnd, 2303, kCaption, warning);
    return;
  }
  if (result != ModuleResultOk) return;
  const bool builtIn = query.dwAutoInstall == 1;
  if (query.dwState != ModuleStateNotInstalled || builtIn) {
    ShowMessage(m_hWnd, builtIn ? 2304 : 2302, kCaption, warning);
    return;
  }
  // A module whose private record would not fit into the DEVMODE is refused at once: a later
  // answer to the version question does not install it after all.
  const uint32_t room = kPrivatePartBytes - pd->GetUsedPrivateLength(pd->GetDevMode());
  uint32_t privateSize = 0;
  if (manager.GetPrivateBlockSize(chosen.c_str(), &privateSize) && privateSize > room) {
    ShowMessage(m_hWnd, 2313, kCaption, warning);
    return;
  }
  const size_t slash = chosen.find_last_of(u"\\/");
  const std::u16string fileName = slash == std::u16string::npos ? chosen : chosen.substr(slash + 1);
  const std::u16string target = WithBackslash(DriverDirectoryWide()) + fileName;
  char narrowName[MAX_PATH * 2] = {};
  WideToNarrow(narrowName, sizeof narrowName, fileName.c_str(), false);
  const uint64_t installed = manager.GetFileVersion(target.c_str());
  int outcome = IDOK;
  bool copy = installed == 0;
  if (installed > query.qwFileVersion) {
    outcome = Ask(2305, 2306, narrowName, MB_YESNOCANCEL | MB_ICONQUESTION);
    copy = outcome == IDNO;
  } else if (installed != 0 && installed < query.qwFileVersion) {
    outcome = Ask(2307, 2308, narrowName, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    copy = outcome == IDYES;
  }
  if (outcome == IDCANCEL) return;
  if (copy && !CopyFileW(chosen.c_str(), target.c_str(), FALSE)) {
    ShowMessage(m_hWnd, 2311, kCaption, warning);
    return;
  }
  // The records are what count; the printer data binds its modules again whatever the
  // install answered.
  (void)manager.InstallModule(target.c_str(), 0);
  pd->PrepareModulePrivateBlocks();
}

void CAboutPlugInDlg::UninstallPlugIn() {
  CApiPrinterData* pd = PrinterData();
  const PlugInRow* row = SelectedRow();
  if (!pd || !row || !pd->GetPrinterName()) return;
  WCHAR wide[kTextChars];
  char format[kNarrowTextBytes] = {}, caption[kNarrowTextBytes] = {};
  LoadString(2309, wide, format);
  LoadString(2310, wide, caption);
  char text[2 * kNarrowTextBytes + MAX_PATH];
  std::snprintf(text, sizeof text, format, row->FileName.c_str());
  const UINT type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
  int answer;
  if ((pd->GetUILanguage() & 0xFF) == kPlugInVietnamese) {
    WCHAR wideText[sizeof text], wideCaption[kNarrowTextBytes];
    NarrowToWide(wideText, sizeof text, text, false);
    NarrowToWide(wideCaption, kNarrowTextBytes, caption, false);
    answer = MessageBoxW(m_hWnd, wideText, wideCaption, type);
  } else {
    answer = MessageBoxA(m_hWnd, text, caption, type);
  }
  if (answer != IDYES) return;
  CModuleMgr manager(pd->GetPrinterName());
  WCHAR name[MAX_PATH] = {};
  NarrowToWide(name, MAX_PATH, row->FileName.c_str(), false);
  const std::u16string path = WithBackslash(DriverDirectoryWide()) + name;
  ModuleQueryRecord query{};
  if (manager.QueryModule(path.c_str(), &query) != ModuleResultOk) return;
  if ((query.dwState != ModuleStateActive && query.dwState != ModuleStateInactive) || query.dwAutoInstall == 1) return;
  (void)manager.UninstallModule(path.c_str(), 0);
  pd->PrepareModulePrivateBlocks();
}

void CAboutPlugInDlg::OnDestroy() {
  if (m_nResult == 1) EnsurePdlModule();
}

void CAboutPlugInDlg::EnsurePdlModule() {
  CApiPrinterData* pd = PrinterData();
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  if (!setup || !model || !pd->GetPrinterName()) return;
  CModuleMgr manager(pd->GetPrinterName());
  const uint32_t current = pd->FindPdlModuleNumber(rules::PdlCode(setup));
  if (manager.IsModuleEnabled("PDL", current)) return;
  const uint16_t count = rules::Model(model, MF::PdlIdCount);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t pdl = ReadField(model, FieldElement(MF::PdlIds, i));
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record{};
      if (!pd->GetModuleRecord(("PDL" + std::to_string(n)).c_str(), &record)) break;
      if (!(record.dwFlags & ModuleActive) || (record.dwFlags & 0xFF) != pdl) continue;
      WriteField(setup, SetupField::PdlRecordNumber, static_cast<uint8_t>(n));
      WriteField(setup, SetupField::PdlId, static_cast<uint8_t>(pdl));
      uint32_t size = 0;
      pd->GetPrinterDataValue("Setup", nullptr, &size);
      if (size < SetupField::PdlId.end()) return;
      std::vector<uint8_t> stored(size);
      if (!pd->GetPrinterDataValue("Setup", stored.data(), &size)) return;
      WriteField(stored.data(), SetupField::PdlRecordNumber, static_cast<uint8_t>(n));
      WriteField(stored.data(), SetupField::PdlId, static_cast<uint8_t>(pdl));
      pd->SetPrinterDataValue("Setup", REG_BINARY, stored.data(), size);
      return;
    }
  }
}

void CAboutPlugInDlg::ShowListHelp() {
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  if (!rules::Model(model, MB::ListsHelpFiles)) return;
  const std::u16string directory = DriverDirectoryWide();
  const WCHAR* helpName = pd->GetHelpFileName();
  char narrow[MAX_PATH * 2] = {};
  if (helpName) WideToNarrow(narrow, sizeof narrow, helpName, false);
  std::string upper = narrow;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::u16string file;
  if (upper.find("EN") != std::string::npos)
    file = directory + u"DUDADU29.ZOR";
  else if (upper.find('J') != std::string::npos)
    file = directory + u"VZWTJP29.HLP";
  else
    file = directory + (helpName ? std::u16string(helpName) : std::u16string()) + u"::/context.txt";
  static const DWORD ids[] = {kList, 435, IDOK, 332, IDCANCEL, 333, 0, 0};
  if (file.size() >= 4 && _wcsicmp(file.c_str() + file.size() - 4, u".HLP") == 0) {
    char path[MAX_PATH * 2] = {};
    WideToNarrow(path, sizeof path, file.c_str(), false);
    WinHelpA(m_hWnd, path, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(ids));
  } else {
    HtmlHelpW(GetFocus(), file.c_str(), HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(ids));
  }
}
