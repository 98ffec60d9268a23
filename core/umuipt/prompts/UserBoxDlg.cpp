#include "UserBoxDlg.h"

#include "win/commctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "PromptRecordsLayout.h"
#include "PromptText.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

constexpr int kShared = 1012;
constexpr int kNumberLabel = 1013;
constexpr int kUserBoxPasswordLabel = 1014;
constexpr int kNumber = 1015;
constexpr int kNumberList = 1016;
constexpr int kPassword = 1017;
constexpr int kNameLabel = 1018;
constexpr int kName = 1019;
constexpr int kUserLabel = 1020;
constexpr int kUser = 1021;
constexpr int kUserBoxListLabel = 1022;
constexpr int kUserBoxList = 1023;
constexpr int kRequirePassword = 1024;

constexpr uint16_t kModeAsk = 0;
constexpr uint16_t kModeList = 2;
constexpr uint16_t kModeOwn = 3;
constexpr int kMaxNumber = 1000;

template <size_t N>
void CopyWide(char16_t (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * sizeof(char16_t));
}

std::u16string UserBoxTextOf(HWND dialog, int id, size_t maxChars) {
  WCHAR text[260] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::min<size_t>(maxChars + 1, 260)));
  std::u16string result = text;
  prompttext::Wipe(text, sizeof text);
  return result;
}

bool AllDigits(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

int NumberOf(const std::u16string& text) {
  int value = 0;
  for (char16_t c : text) value = value * 10 + (c - u'0');
  return value;
}

}  // namespace

CUserBoxDlg::CUserBoxDlg() = default;

CUserBoxDlg::~CUserBoxDlg() {
  for (BoxListNode& node : m_list) prompttext::Wipe(node.password, sizeof node.password);
  prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
}

int CUserBoxDlg::CountOwnBoxes() {
  m_user = jobprompt::WindowsUserName().substr(0, 64);
  const bool login = m_setup && ReadField(m_setup, SetupField::LoginOn);
  const std::u16string user = prompttext::UpperAz(m_user);
  int count = 0;
  for (const BoxListNode& node : m_list)
    if ((login || node.shared) && prompttext::UpperAz(node.ownerName) == user) ++count;
  m_ownBoxes = count;
  return count;
}

uint16_t CUserBoxDlg::ChooseTemplate() {
  (void)userboxlist::Load(m_data, &m_list);  // an unreadable list is an empty one
  CountOwnBoxes();
  const uint16_t ui = m_data ? m_data->GetUILanguage() : 0x409;
  m_language = ui & 0xFF;
  if (m_setup && ReadField(m_setup, SetupField::LanguageOverrideOn))
    m_language = static_cast<uint16_t>(ReadField(m_setup, SetupField::LanguageOverride) & 0xFF);
  m_codePage = prompttext::CodePageOfLanguage(m_language);
  m_mode = m_settings ? ReadField(m_settings, SETTINGS_FIELD(UserBoxMode)) : kModeAsk;
  m_form = m_mode == kModeList ? 'B' : m_mode == kModeOwn ? (m_ownBoxes == 0 ? 'C' : 'B') : 'A';
  const int form = m_form - 'A';
  auto pick = [&](uint16_t a, uint16_t b, uint16_t c) { return form == 0 ? a : form == 1 ? b : c; };
  switch (m_language) {
    case 1: case 13: case 41: return pick(130, 137, 143);
    case 17: return pick(126, 132, 138);
    case 18: return pick(127, 134, 140);
    case 192: return pick(128, 135, 142);
    case 193: return pick(129, 136, 141);
    default: break;
  }
  const uint16_t low = ui & 0xFF;
  const bool western = low == 7 || low == 9 || low == 10 || low == 16 || low == 19 || (low == 12 && ui != 3084) ||
                       (low == 22 && ui != 2070);
  if (m_data && m_data->IsVistaOrLater() && western) {
    m_language = low;
    return pick(154, 156, 155);
  }
  return pick(125, 133, 139);
}

INT_PTR CUserBoxDlg::DoModal(HWND owner, HMODULE resources, CApiPrinterData* data) {
  m_data = data;
  m_settings = data ? data->GetDriverSettings() : nullptr;
  m_setup = data ? data->GetSetupData() : nullptr;
  const uint16_t id = ChooseTemplate();
  return RunModal(resources, MAKEINTRESOURCEW(id), owner);
}

INT_PTR CUserBoxDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(Window());
      return FALSE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    case WM_NOTIFY:
      OnNotify(reinterpret_cast<const NMHDR*>(lParam));
      return FALSE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      return TRUE;
    default:
      return FALSE;
  }
}

void CUserBoxDlg::EnablePassword(bool on) {
  EnableWindow(GetDlgItem(Window(), kPassword), on);
  EnableWindow(GetDlgItem(Window(), kUserBoxPasswordLabel), on);
}

void CUserBoxDlg::OnInitDialog(HWND window) {
  const struct {
    int id;
    uint32_t string;
  } texts[] = {{IDOK, 915},          {IDCANCEL, 916},    {kNumberLabel, 7004}, {kUserBoxPasswordLabel, 7005},
               {kUserBoxListLabel, 7017},   {kNameLabel, 7002}, {kUserLabel, 7003},   {kShared, 7021},
               {kRequirePassword, 7006}};
  for (const auto& t : texts)
    if (HWND item = GetDlgItem(window, t.id)) SetWindowTextW(item, jobprompt::LoadText(m_data, t.string, 400).c_str());
  SetWindowTextW(window, jobprompt::LoadText(m_data, 7102, 400).c_str());
  if (m_mode == kModeList || m_mode == kModeOwn) (void)userboxlist::Load(m_data, &m_list);
  const bool login = m_setup && ReadField(m_setup, SetupField::LoginOn);
  if (m_form == 'A') ShowWindow(GetDlgItem(window, kNumberList), SW_HIDE);
  if (m_form == 'B') {
    EnablePassword(false);
    FillBoxList();
  } else if (m_form == 'C') {
    EnablePassword(false);
    SetDlgItemTextW(window, kName, m_user.c_str());
    SetDlgItemTextW(window, kUser, m_user.c_str());
    if (login) {
      EnableWindow(GetDlgItem(window, kShared), TRUE);
      CheckDlgButton(window, kShared, BST_UNCHECKED);
      EnableWindow(GetDlgItem(window, kRequirePassword), FALSE);
    } else {
      CheckDlgButton(window, kShared, BST_CHECKED);
      EnableWindow(GetDlgItem(window, kShared), FALSE);
      EnableWindow(GetDlgItem(window, kRequirePassword), TRUE);
      EnablePassword(true);
    }
  }
  SendDlgItemMessageW(window, kName, EM_LIMITTEXT, 32, 0);
  SendDlgItemMessageW(window, kNumber, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageW(window, kPassword, EM_LIMITTEXT, 16, 0);
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  SetFocus(GetDlgItem(window, m_form == 'B' ? kPassword : kNumber));
}

void CUserBoxDlg::FillBoxList() {
  HWND list = GetDlgItem(Window(), kUserBoxList);
  if (!list) return;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const int widths[3] = {70, 105, 178};
  for (int c = 0; c < 3; ++c) {
    std::u16string title = jobprompt::LoadText(m_data, static_cast<uint32_t>(7018 + c), 400);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = widths[c];
    column.iSubItem = c;
    column.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  const bool login = m_setup && ReadField(m_setup, SetupField::LoginOn);
  const std::u16string user = prompttext::UpperAz(m_user);
  int row = 0;
  for (size_t i = 0; i < m_list.size(); ++i) {
    const BoxListNode& node = m_list[i];
    const bool own = prompttext::UpperAz(node.ownerName) == user;
    bool shown = false;
    if (m_mode == kModeList) shown = login || node.shared;
    else if (login && m_ownBoxes == 1) shown = own;
    else if (login) shown = own || node.shared;
    else shown = own && node.shared;
    if (!shown) continue;
    std::u16string number = prompttext::Widen(node.number, m_codePage, sizeof node.number);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = number.data();
    item.lParam = static_cast<LPARAM>(i);
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    std::u16string name = node.boxName, owner = node.ownerName;
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = name.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    sub.iSubItem = 2;
    sub.pszText = owner.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
  if (row > 0) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  const int first = SelectedNumber();
  const BoxListNode* box = first > 0 ? SelectBoxByNumber(first) : nullptr;
  EnablePassword(box && box->passwordRequired);
}

int CUserBoxDlg::SelectedNumber() const {
  HWND list = GetDlgItem(Window(), kUserBoxList);
  const int row = list ? static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
  if (row < 0) return -1;
  WCHAR text[8] = {};
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = 8;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  const std::u16string number = text;
  return AllDigits(number) && !number.empty() ? NumberOf(number) : -1;
}

const BoxListNode* CUserBoxDlg::SelectBoxByNumber(int number) const {
  for (const BoxListNode& node : m_list) {
    const std::u16string text = prompttext::Widen(node.number, 0, sizeof node.number);
    if (!text.empty() && AllDigits(text) && NumberOf(text) == number) return &node;
  }
  return nullptr;
}

void CUserBoxDlg::Warn(uint32_t textId, uint32_t captionId, int focusId) {
  MessageBoxW(Window(), jobprompt::LoadText(m_data, textId, 400).c_str(),
              jobprompt::LoadText(m_data, captionId, 400).c_str(), MB_ICONWARNING);
  HWND field = GetDlgItem(Window(), focusId);
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void CUserBoxDlg::OnOk() {
  if (m_form != 'B') {
    if (m_number.empty() || m_number.size() > 4 || NumberOf(m_number) == 0) return Warn(7101, 7102, kNumber);
    if (m_form == 'C' && SelectBoxByNumber(NumberOf(m_number))) return Warn(7107, 7102, kNumber);
    m_result = true;
    EndDialog(Window(), IDOK);
    return;
  }
  const int number = SelectedNumber();
  const BoxListNode* box = number > 0 ? SelectBoxByNumber(number) : nullptr;
  if (!box) return;
  m_number = prompttext::Widen(box->number, 0, sizeof box->number);
  if (m_mode == kModeList && !box->passwordRequired) m_password = prompttext::Widen(box->password, m_codePage);
  std::u16string stored = prompttext::Widen(box->password, m_codePage);
  const bool same = stored == m_password;
  prompttext::Wipe(stored.data(), stored.size() * sizeof(char16_t));
  if (!same && box->passwordRequired) return Warn(3424, 3420, kPassword);
  m_result = true;
  EndDialog(Window(), IDOK);
}

void CUserBoxDlg::OnCommand(WORD id, WORD code) {
  if (id == kNumber && code == EN_CHANGE) {
    std::u16string text = UserBoxTextOf(Window(), kNumber, 4);
    if (AllDigits(text)) {
      if (!text.empty() && NumberOf(text) > kMaxNumber) {
        DWORD start = 0;
        SendDlgItemMessageW(Window(), kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        text = u"1000";
        SetDlgItemTextW(Window(), kNumber, text.c_str());
        SendDlgItemMessageW(Window(), kNumber, EM_SETSEL, start, start);
      }
      m_number = text;
    } else {
      DWORD start = 0;
      SendDlgItemMessageW(Window(), kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      SetDlgItemTextW(Window(), kNumber, m_number.c_str());
      const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
      SendDlgItemMessageW(Window(), kNumber, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    }
    return;
  }
  if (id == kPassword && code == EN_CHANGE) {
    std::u16string text = UserBoxTextOf(Window(), kPassword, 16);
    const std::string narrow = prompttext::Narrow(text.c_str(), m_codePage);
    const auto bad = std::find_if(narrow.begin(), narrow.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (bad != narrow.end()) {
      const std::string kept(narrow.begin(), bad);
      text = prompttext::Widen(kept.c_str(), m_codePage);
      DWORD start = 0;
      SendDlgItemMessageW(Window(), kPassword, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      SetDlgItemTextW(Window(), kPassword, text.c_str());
      const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
      SendDlgItemMessageW(Window(), kPassword, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    }
    prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
    m_password = text;
    prompttext::Wipe(text.data(), text.size() * sizeof(char16_t));
    return;
  }
  if (id == kName && code == EN_KILLFOCUS) {
    std::u16string name = UserBoxTextOf(Window(), kName, 32);
    auto blank = [](char16_t c) { return c == u' ' || c == u'\x3000'; };
    size_t first = 0, last = name.size();
    while (first < last && blank(name[first])) ++first;
    while (last > first && blank(name[last - 1])) --last;
    if (first != 0 || last != name.size()) SetDlgItemTextW(Window(), kName, name.substr(first, last - first).c_str());
    return;
  }
  if (id == kShared && code == BN_CLICKED) {
    const bool on = IsDlgButtonChecked(Window(), kShared) == BST_CHECKED;
    EnableWindow(GetDlgItem(Window(), kRequirePassword), on);
    EnablePassword(on);
    return;
  }
  if (id == IDOK) return OnOk();
  if (id == IDCANCEL) {
    m_result = false;
    EndDialog(Window(), IDCANCEL);
  }
}

void CUserBoxDlg::OnNotify(const NMHDR* header) {
  if (!header || header->idFrom != kUserBoxList) return;
  if (header->code == LVN_ITEMCHANGED) {
    const int number = SelectedNumber();
    const BoxListNode* box = number > 0 ? SelectBoxByNumber(number) : nullptr;
    EnablePassword(box && box->passwordRequired);
    prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
    m_password.clear();
    SetDlgItemTextW(Window(), kPassword, u"");
  } else if (header->code == LVN_COLUMNCLICK) {
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
    const int column = view->iSubItem;
    if (column < 0 || column > 2) return;
    m_sort[column] = m_sort[column] == 1 ? 2 : 1;
    struct Sort {
      CUserBoxDlg* self;
      int column;
    } sort{this, column};
    SendMessageW(header->hwndFrom, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&sort),
                 reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM context) -> int {
                   const auto* s = reinterpret_cast<const Sort*>(context);
                   const BoxListNode& x = s->self->m_list[static_cast<size_t>(a)];
                   const BoxListNode& y = s->self->m_list[static_cast<size_t>(b)];
                   auto key = [&](const BoxListNode& n) {
                     if (s->column == 0) return std::string(n.number);
                     return prompttext::Narrow(s->column == 1 ? n.boxName : n.ownerName, s->self->m_codePage);
                   };
                   const std::string kx = key(x).substr(0, 128), ky = key(y).substr(0, 128);
                   const int order = kx < ky ? -1 : kx > ky ? 1 : 0;
                   return s->self->m_sort[s->column] == 1 ? order : -order;
                 }));
  }
}

void CUserBoxDlg::OnDestroy() {
  if (!m_result || !m_settings || !m_data) return;
  const uint16_t number = static_cast<uint16_t>(NumberOf(m_number));
  settingsmodel::SetUserBoxNumber(m_settings, number);
  char* password = FieldText(m_settings, SETTINGS_FIELD(UserBoxPassword));
  prompttext::NarrowInto(password, sizeof(DriverSettingsFields::UserBoxPassword), m_password.c_str(), m_codePage);
  const std::u16string key = jobprompt::PromptKey(m_data);
  std::u16string wide = prompttext::Widen(password, m_codePage);
  // A failed seal leaves no value, and the prompt cancels the job (StoreFailed).
  m_storeFailed = !jobprompt::WriteUserSecret(key, u"QvBoxPassword", wide);
  prompttext::Wipe(wide.data(), wide.size() * sizeof(char16_t));
  const DWORD value = number;
  jobprompt::WriteUserValue(key, u"QvBoxNumber", REG_DWORD, &value, sizeof value);

  if (m_form != 'C' || m_number.empty() || m_list.size() >= kMaxNumber) return;
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!m_data->GetPrinterDataValue(userboxrec::kCountValue, &count, &size)) {
    size = sizeof count;
    count = 0;
    (void)m_data->GetPrinterDataValue(userboxrec::kBareCountValue, &count, &size);
  }
  // A list the dialog could not read is not replaced by one holding the new box alone.
  if (count == 0 || count != m_list.size()) return;
  BoxListNode box;
  CopyWide(box.boxName, UserBoxTextOf(Window(), kName, 32));
  CopyWide(box.ownerName, m_user.substr(0, 64));
  char digits[12] = {};
  std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(std::min<uint16_t>(number, kMaxNumber)));
  std::memcpy(box.number, digits, sizeof box.number - 1);
  if (IsDlgButtonChecked(Window(), kShared) == BST_CHECKED) {
    box.shared = 1;
    box.passwordRequired = IsDlgButtonChecked(Window(), kRequirePassword) == BST_CHECKED ? 1 : 0;
    prompttext::NarrowInto(box.password, sizeof box.password, m_password.c_str(), m_codePage);
  }
  box.addedAtPrintTime = 1;
  m_list.push_back(box);
  prompttext::Wipe(box.password, sizeof box.password);
  if (!userboxlist::Save(m_data, m_list)) OutputDebugStringA("CUserBoxDlg: the new box could not be stored\n");
}
