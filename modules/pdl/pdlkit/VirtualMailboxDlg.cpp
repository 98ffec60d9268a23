// The virtual mailbox selection dialog of the PDL modules (pdlkit/VirtualMailboxDlg.h).
#include "pdlkit/VirtualMailboxDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/MailboxList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "umcore/ApiPrintJob.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/help.h"
#include "win/strings.h"
#include "win/window.h"

namespace {

constexpr uint16_t kVmbOkString = 915, kVmbCancelString = 916;
// The label's growth, and the German and French widening of the dialog, the list and OK.
constexpr int kVmbLabelGrowth = 40, kVmbGermanWider = 35, kVmbGermanOk = 18, kVmbFrenchWider = 90, kVmbFrenchOk = 45;
constexpr uint32_t kVmbGerman = 7, kVmbFrench = 12;
constexpr char kVmbEnglishHelp[] = "DUDADU29.ZOR";
// The help pairs (control, topic), ended by (0, 0).
constexpr DWORD kVmbHelpIds[] = {CVirtualMailboxDlg::kLabel, 628, CVirtualMailboxDlg::kList, 628, IDOK, 124,
                                 IDCANCEL, 125, 0, 0};

struct VmbLanguage {
  uint32_t language;
  const char* file;
};
constexpr VmbLanguage kVmbHelpFiles[] = {{5, "VZWTCZ29.HLP"},  {7, "VZWTDE29.HLP"},  {9, "DUDADU29.ZOR"},
                                         {10, "VZWTSP29.HLP"}, {12, "VZWTFR29.HLP"}, {16, "VZWTIT29.HLP"},
                                         {17, "VZWTJP29.HLP"}, {21, "VZWTPL29.HLP"}, {22, "VZWTPT29.HLP"},
                                         {25, "VZWTRU29.HLP"}, {192, "VZWTCS29.HLP"}, {193, "VZWTCT29.HLP"}};

bool VmbOpens(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void VmbGrow(HWND dialog, HWND control, int dx) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  MoveWindow(control, corners[0].x, corners[0].y, corners[1].x - corners[0].x + dx, corners[1].y - corners[0].y, TRUE);
}
void VmbMove(HWND dialog, HWND control, int dx) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  MoveWindow(control, corners[0].x + dx, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, TRUE);
}

}  // namespace

CVirtualMailboxDlg::CVirtualMailboxDlg() = default;
CVirtualMailboxDlg::~CVirtualMailboxDlg() = default;

int CVirtualMailboxDlg::Bind(HWND parent, HINSTANCE module, CApiPrintJob* printJob) {
  CApiPrinterData* printerData = printJob ? printJob->GetPrinterData() : nullptr;
  ansiMode = printerData && printerData->GetEnvironmentKind() == kAnsiEnvironment ? 1 : 0;
  settings = printerData ? reinterpret_cast<DriverSettingsRecord*>(printerData->FindDevModeRecord(1, 0)) : nullptr;
  setupData = printerData ? printerData->GetSetupData() : nullptr;
  parentWindow = parent;
  instance = module;
  job = printJob;
  return 1;
}

uint16_t CVirtualMailboxDlg::Language() {
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  if (printerData) setupData = printerData->GetSetupData();
  if (setupData && ReadField(setupData, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setupData, SetupField::LanguageOverride) & 0xFFFF);
  return printerData ? printerData->GetUILanguage() : 9;
}

uint16_t CVirtualMailboxDlg::SelectTemplate() {
  const uint16_t other = ansiMode ? kTemplateAnsi : kTemplateWide;
  switch (Language() & 0xFF) {
    case 1:
    case 41: codePage = 1256; return kTemplateRightToLeft;
    case 13: codePage = 1255; return kTemplateRightToLeft;
    case 17: codePage = 932; return kTemplateJapanese;
    case 18: codePage = 949; return kTemplateKorean;
    case 192: codePage = 936; return kTemplateSimplifiedChinese;
    case 193: codePage = 950; return kTemplateTraditionalChinese;
    case 2:
    case 25: codePage = 1251; return other;
    case 3: case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29:
      codePage = 1252;
      return other;
    case 5:
    case 14:
    case 21: codePage = 1250; return other;
    case 8: codePage = 1253; return other;
    case 27: codePage = 852; return other;
    case 30: codePage = 874; return other;
    case 31: codePage = 1254; return other;
    case 39: codePage = 1257; return other;
    case 42: codePage = 1258; return other;
    default: codePage = GetACP(); return other;
  }
}

int CVirtualMailboxDlg::DoModal(HWND parent, HINSTANCE module, CApiPrintJob* printJob) {
  Bind(parent, module, printJob);
  closedByButton = 0;
  const uint16_t id = SelectTemplate();
  DLGPROC procedure = &uikit::DialogProc<CVirtualMailboxDlg, &CVirtualMailboxDlg::OnMessage>;
  const LPARAM object = reinterpret_cast<LPARAM>(this);
  return static_cast<int>(ansiMode
                              ? DialogBoxParamA(instance, MAKEINTRESOURCEA(id), parentWindow, procedure, object)
                              : DialogBoxParamW(instance, MAKEINTRESOURCEW(id), parentWindow, procedure, object));
}

INT_PTR CVirtualMailboxDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: return OnCommand(wParam);
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowHelp(reinterpret_cast<HWND>(wParam), reinterpret_cast<const HELPINFO*>(lParam), message);
      return TRUE;
    default: return FALSE;
  }
}

char* CVirtualMailboxDlg::ToMultiByte(char* out, size_t outBytes, const WCHAR* text) const {
  if (!out || outBytes == 0) return out;
  std::memset(out, 0, outBytes);
  if (!text) return out;
  if (codePage) {
    if (WideCharToMultiByte(codePage, 0, text, -1, out, static_cast<int>(outBytes), nullptr, nullptr) <= 0) out[0] = 0;
    out[outBytes - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < outBytes && text[i]; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return out;
}

bool CVirtualMailboxDlg::LoadMailboxes() {
  entries.clear();
  entryCount = 0;
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  mailboxlist::StoredList list;
  // The list's reader takes the two values with every count and size checked.
  if (!printerData || !mailboxlist::Read(printerData, &list) || list.count == 0) return false;
  entryCount = list.count;
  entries = std::move(list.records);
  entries.resize(size_t{entryCount} * mailboxrec::kEntrySize, 0);
  return true;
}

void CVirtualMailboxDlg::FillList() {
  HWND list = GetDlgItem(dialogWindow, kList);
  for (uint32_t i = 0; i < entryCount; ++i) {
    const uint8_t* entry = entries.data() + size_t{i} * mailboxrec::kEntrySize;
    WCHAR name[sizeof(decltype(mailboxrec::Name)::type) / sizeof(WCHAR) + 1] = {};
    std::memcpy(name, entry + mailboxrec::Name.offset, sizeof(decltype(mailboxrec::Name)::type));
    LRESULT at;
    if (ansiMode) {
      char narrow[2 * std::size(name)];
      at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToMultiByte(narrow, sizeof narrow, name)));
    } else {
      at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}

INT_PTR CVirtualMailboxDlg::OnInitDialog(HWND window) {
  dialogWindow = window;
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  const struct {
    int control;
    uint16_t string;
  } texts[] = {{IDOK, kVmbOkString}, {IDCANCEL, kVmbCancelString}, {kLabel, kLabelString}};
  if (printerData) {
    // The dialog code page of the template's language.
    SelectTemplate();
    for (const auto& t : texts) {
      WCHAR text[kTextChars] = {};
      printerData->LoadString(t.string, text, kTextChars, nullptr, false);
      text[kTextChars - 1] = 0;
      if (ansiMode) {
        char narrow[2 * kTextChars + 1];
        SetDlgItemTextA(window, t.control, ToMultiByte(narrow, sizeof narrow, text));
      } else {
        SetDlgItemTextW(window, t.control, text);
      }
    }
    printerData->LoadString(kTitleString, wideCaption, kTextChars, nullptr, false);
    wideCaption[kTextChars - 1] = 0;
  }
  const int narrowBytes = WideCharToMultiByte(GetACP(), 0, wideCaption, -1, narrowCaption,
                                              static_cast<int>(sizeof narrowCaption), nullptr, nullptr);
  if (narrowBytes <= 0) narrowCaption[0] = 0;
  narrowCaption[sizeof narrowCaption - 1] = 0;
  if (ansiMode)
    SetWindowTextA(window, narrowCaption);
  else
    SetWindowTextW(window, wideCaption);
  LoadMailboxes();
  FillList();
  HWND list = GetDlgItem(window, kList);
  SendMessageW(list, LB_SETSEL, TRUE, 0);
  SetFocus(list);
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(window);
  SetForegroundWindow(window);
  VmbGrow(window, GetDlgItem(window, kLabel), kVmbLabelGrowth);
  const uint32_t language = Language() & 0xFF;
  int wider = 0, okRight = 0;
  if (language == kVmbGerman) {
    wider = kVmbGermanWider;
    okRight = kVmbGermanOk;
  } else if (language == kVmbFrench) {
    wider = kVmbFrenchWider;
    okRight = kVmbFrenchOk;
  }
  if (wider) {
    RECT r{};
    GetWindowRect(window, &r);
    MoveWindow(window, r.left, r.top, r.right - r.left + wider, r.bottom - r.top, TRUE);
    VmbGrow(window, list, wider);
    VmbMove(window, GetDlgItem(window, IDOK), okRight);
  }
  return TRUE;
}

INT_PTR CVirtualMailboxDlg::OnCommand(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
      closedByButton = 1;
      EndDialog(dialogWindow, 1);
      break;
    case IDCANCEL:
      closedByButton = 1;
      EndDialog(dialogWindow, 0);
      break;
    case kList:
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        HWND list = GetDlgItem(dialogWindow, kList);
        if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) <= 0) {
          LRESULT caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
          if (caret < 0) caret = 0;
          SendMessageW(list, LB_SETSEL, TRUE, caret);
        }
      }
      break;
    default: break;
  }
  return TRUE;
}

void CVirtualMailboxDlg::ReadSelection() {
  HWND list = GetDlgItem(dialogWindow, kList);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    const LRESULT index = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    if (index < 0 || static_cast<uint64_t>(index) >= entryCount) continue;
    const bool selected = SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0;
    entries[static_cast<size_t>(index) * mailboxrec::kEntrySize + mailboxrec::Mark.offset] = selected ? 1 : 0;
  }
}

void CVirtualMailboxDlg::SetChosen(uint32_t index) {
  auto* s = reinterpret_cast<DriverSettingsFields*>(settings);
  if (!s || index >= mailboxlist::kMaskEntries) return;
  uint32_t word = 0;
  std::memcpy(&word, s->VirtualMailboxEntry + 4 * (index / 32), sizeof word);
  word |= 1u << (index % 32);
  std::memcpy(s->VirtualMailboxEntry + 4 * (index / 32), &word, sizeof word);
}

void CVirtualMailboxDlg::OnDestroy() {
  if (closedByButton != 1) return;
  ReadSelection();
  auto* s = reinterpret_cast<DriverSettingsFields*>(settings);
  if (!s) return;
  std::memset(s->VirtualMailboxEntry, 0, sizeof s->VirtualMailboxEntry);
  s->VirtualMailboxSelected = 0;
  for (uint32_t i = 0; i < entryCount; ++i) {
    if (!entries[size_t{i} * mailboxrec::kEntrySize + mailboxrec::Mark.offset]) continue;
    s->VirtualMailboxSelected = 1;
    SetChosen(i);
  }
}

std::string CVirtualMailboxDlg::HelpFile() {
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  if (!printerData) return {};
  char directory[MAX_PATH] = {};
  ToMultiByte(directory, sizeof directory, printerData->GetDriverDirectory());
  const uint32_t language = Language() & 0xFF;
  for (const VmbLanguage& l : kVmbHelpFiles)
    if (l.language == language && VmbOpens(std::string(directory) + l.file)) return std::string(directory) + l.file;
  const std::string english = std::string(directory) + kVmbEnglishHelp;
  return VmbOpens(english) ? english : std::string();
}

bool CVirtualMailboxDlg::ShowHelp(HWND window, const HELPINFO* help, UINT message) {
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  if (message == WM_HELP && printerData && printerData->GetEnvironmentKind() == kAnsiEnvironment) return false;
  const std::string file = HelpFile();
  if (file.empty()) return false;
  const auto ids = reinterpret_cast<ULONG_PTR>(kVmbHelpIds);
  if (message == WM_HELP) {
    if (!help || help->iContextType != HELPINFO_WINDOW || !help->hItemHandle) return false;
    return WinHelpA(static_cast<HWND>(help->hItemHandle), file.c_str(), HELP_WM_HELP, ids);
  }
  return window && WinHelpA(window, file.c_str(), HELP_CONTEXTMENU, ids);
}
