#include "VmbSelectDialog.h"

#include <cstring>

#include "SheetHelp.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/MailboxList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

constexpr int kLabelId = 1009;
constexpr int kListId = 1008;
constexpr uint32_t kOkText = 915, kCancelText = 916, kLabelText = 193, kTitleText = 194;
constexpr uint32_t kMaskBits = 256;
constexpr int kLabelWidening = 40;
constexpr uint8_t kArabic = 1, kHebrew = 13, kFarsi = 41, kKorean = 18, kJapanese = 17;
constexpr uint8_t kSimplifiedChinese = 0xC0, kTraditionalChinese = 0xC1;

bool IsRightToLeft(uint8_t language) { return language == kArabic || language == kHebrew || language == kFarsi; }

}  // namespace

bool VmbSelectDialog::UsesNewWesternLayout(uint16_t language) {
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 3084;
    case 22: return language != 2070;
    default: return false;
  }
}

int VmbSelectDialog::TemplateFor(uint16_t language, uint16_t uiLanguage, int environmentKind, bool vistaOrLater) {
  const uint8_t low = language & 0xFF;
  if (low == kTraditionalChinese) return 126;
  if (low == kSimplifiedChinese) return 127;
  if (IsRightToLeft(low)) return 128;
  if (low == kKorean) return 129;
  if (low == kJapanese) return 130;
  if (environmentKind == kEnvironmentWin9x) return 131;
  if (vistaOrLater && UsesNewWesternLayout(uiLanguage)) return 132;
  return 125;
}

uint32_t VmbSelectDialog::CodePageFor(uint8_t language) {
  switch (language) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 3: case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29:
      return 1252;
    case 5: case 14: case 21: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 27: return 852;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 42: return 1258;
    case kSimplifiedChinese: return 936;
    case kTraditionalChinese: return 950;
    default: return 0;
  }
}

INT_PTR VmbSelectDialog::DoModal(HWND parent, HINSTANCE templateModule, CPrinterData* printerData) {
  if (!printerData) return -1;
  m_printerData = printerData;
  m_settings = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  SetupData* setup = printerData->GetSetupData();
  const uint16_t ui = printerData->GetUILanguage();
  m_language = setup && ReadField(setup, SetupField::LanguageOverrideOn)
                   ? static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride))
                   : ui;
  m_codePage = CodePageFor(m_language & 0xFF);
  m_rightToLeft = IsRightToLeft(m_language & 0xFF);
  const int id = TemplateFor(m_language, ui, printerData->GetEnvironmentKind(), printerData->IsVistaOrLater());
  return RunModal(templateModule, MAKEINTRESOURCEW(id), parent);
}

INT_PTR VmbSelectDialog::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  HWND window = Window();
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(window);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        m_endedByButton = true;
        EndDialog(window, id);
        return 1;
      }
      if (id == kListId && HIWORD(wParam) == LBN_SELCHANGE) {
        HWND list = GetDlgItem(window, kListId);
        if (SendMessageW(list, LB_GETSELCOUNT, 0, 0) == 0) {
          LRESULT caret = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
          SendMessageW(list, LB_SETSEL, TRUE, caret == LB_ERR ? 0 : caret);  // one mailbox stays selected
        }
        return 1;
      }
      return 0;
    }
    case WM_HELP:
      ShowTopicHelp("21845.html");
      return 1;
    case WM_CONTEXTMENU: {
      POINT at{};
      GetCursorPos(&at);
      ShowContextHelp(WindowFromPoint(at));
      return 1;
    }
    case WM_DESTROY:
      StoreResult();
      return 1;
    default:
      return 0;
  }
}

void VmbSelectDialog::LoadMailboxes() {
  m_mailboxes.clear();
  m_count = 0;
  mailboxlist::StoredList stored;
  if (!mailboxlist::Read(m_printerData, &stored)) return;
  m_mailboxes = std::move(stored.records);
  m_count = stored.count;
}

void VmbSelectDialog::OnInitDialog(HWND window) {
  auto text = [&](uint32_t id, int control) {
    WCHAR buffer[260] = {};
    (void)m_printerData->LoadString(id, buffer, 260, nullptr, false);  // English when missing in the language
    if (!buffer[0]) return;
    if (control) SetDlgItemTextW(window, control, buffer);
    else SetWindowTextW(window, buffer);
  };
  text(kOkText, IDOK);
  text(kCancelText, IDCANCEL);
  text(kLabelText, kLabelId);
  text(kTitleText, 0);
  LoadMailboxes();
  HWND list = GetDlgItem(window, kListId);
  for (uint32_t i = 0; i < m_count; ++i) {
    WCHAR name[33] = {};
    std::memcpy(name, FieldBytes(m_mailboxes.data() + i * mailboxrec::kEntrySize, mailboxrec::Name), 64);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  SendMessageW(list, LB_SETSEL, TRUE, 0);
  SetFocus(list);
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(window);
  SetForegroundWindow(window);
  if (!m_rightToLeft) ResizeDlgItemBy(window, kLabelId, kLabelWidening, 0);
  int widen = 0, moveOk = 0;
  switch (m_language & 0xFF) {
    case 7: case 24: widen = 35, moveOk = 18; break;
    case 12: widen = 90, moveOk = 45; break;
    case 14: case 22: case 25: widen = 65, moveOk = 30; break;
    default: break;
  }
  if (widen) {
    GrowWindowBy(window, widen, 0);
    ResizeDlgItemBy(window, kListId, widen, 0);
    MoveDlgItemBy(window, IDOK, moveOk, 0);
  }
}

void VmbSelectDialog::StoreResult() {
  if (!m_endedByButton || !m_settings) return;
  HWND list = GetDlgItem(Window(), kListId);
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT k = 0; k < n; ++k) {
    const LRESULT index = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(k), 0);
    if (index < 0 || static_cast<uint32_t>(index) >= m_count) continue;
    const bool selected = SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(k), 0) > 0;
    WriteField(m_mailboxes.data() + index * mailboxrec::kEntrySize, mailboxrec::Mark, selected ? 1 : 0);
  }
  uint8_t* mask = FieldBytes(m_settings, SETTINGS_FIELD(VirtualMailboxEntry));
  std::memset(mask, 0, sizeof(DriverSettingsFields{}.VirtualMailboxEntry));
  WriteField(m_settings, SETTINGS_FIELD(VirtualMailboxSelected), 0);
  // The mask has 256 bits: mailboxes after the 256th cannot be recorded.
  for (uint32_t i = 0; i < m_count && i < kMaskBits; ++i) {
    if (!ReadField(m_mailboxes.data() + i * mailboxrec::kEntrySize, mailboxrec::Mark)) continue;
    uint32_t word = 0;
    std::memcpy(&word, mask + (i / 32) * 4, 4);
    word |= 1u << (i % 32);
    std::memcpy(mask + (i / 32) * 4, &word, 4);
    WriteField(m_settings, SETTINGS_FIELD(VirtualMailboxSelected), 1);
  }
}

std::string VmbSelectDialog::DriverDirectoryA() {
  char directory[MAX_PATH] = {};
  m_printerData->ToNarrow(directory, m_printerData->GetDriverDirectory(), false);
  return directory;
}

bool VmbSelectDialog::ShowTopicHelp(const char* topic) {
  if (!m_printerData || !topic) return false;
  const ModelRecord* model = m_printerData->GetModelInfo();
  const bool alternate = model && ReadBit(model, modelrec::ModelBit::FamilyInForce);
  const std::string file = sheethelp::TopicHelpFile(DriverDirectoryA(), alternate, m_language & 0xFF);
  HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
  return true;
}

bool VmbSelectDialog::ShowContextHelp(HWND control) {
  if (!m_printerData) return false;
  const std::string file = sheethelp::ContextHelpFile(DriverDirectoryA(), m_language & 0xFF);
  if (file.empty()) return false;
  static const DWORD kIds[] = {kLabelId, 628, kListId, 628, IDOK, 124, IDCANCEL, 125, 0, 0};
  WinHelpA(control, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kIds));
  return true;
}

void VmbSelectDialog::ScreenRectToClient(HWND window, RECT* rect) {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ScreenToClient(window, &a);
  ScreenToClient(window, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void VmbSelectDialog::ResizeDlgItemBy(HWND dialog, int id, int dx, int dy) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  RECT r{};
  GetWindowRect(item, &r);
  ScreenRectToClient(dialog, &r);
  MoveWindow(item, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

void VmbSelectDialog::MoveDlgItemBy(HWND dialog, int id, int dx, int dy) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  RECT r{};
  GetWindowRect(item, &r);
  ScreenRectToClient(dialog, &r);
  MoveWindow(item, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void VmbSelectDialog::GrowWindowBy(HWND window, int dx, int dy) {
  RECT r{};
  GetWindowRect(window, &r);
  MoveWindow(window, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}
