#include "JobAccountDlg.h"

#include "win/commctrl.h"

#include <algorithm>
#include <cstring>

#include "JobPrompt.h"
#include "PromptRecordsLayout.h"
#include "PromptText.h"
#include "SheetHelp.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

// Control ids of the templates.
constexpr int kCodeLabel = 1001;
constexpr int kCodeCombo = 1002;
constexpr int kCodeEdit = 1003;
constexpr int kDescription = 1004;
constexpr int kGroup = 1000;
constexpr int kIdLabel = 1006;
constexpr int kAccountPasswordLabel = 1007;
constexpr int kIdEdit = 1008;
constexpr int kPasswordEdit = 1009;
constexpr int kDescriptionLabel = 1010;
constexpr int kAccountListLabel = 1025;
constexpr int kAccountList = 1910;

constexpr uint16_t kAccountLoginNumeric = 0;
constexpr uint16_t kAccountLoginText = 1;
constexpr size_t kCodeListChunk = 100;
constexpr int kAccountChunkLetters = 26;
constexpr uint16_t kJapanese = 17;  // low byte of the language

bool NewerWesternForm(uint16_t language) {
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 3084;
    case 22: return language != 2070;
    default: return false;
  }
}

void MoveBy(HWND dialog, int id, int dx, int dy) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return;
  RECT r{};
  GetWindowRect(item, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(dialog, &corners[0]);
  ScreenToClient(dialog, &corners[1]);
  MoveWindow(item, corners[0].x + dx, corners[0].y + dy, corners[1].x - corners[0].x, corners[1].y - corners[0].y, TRUE);
}

void GrowBy(HWND window, int dx, int dy, HWND parent = nullptr) {
  if (!window) return;
  RECT r{};
  GetWindowRect(window, &r);
  POINT corner = {r.left, r.top};
  if (parent) ScreenToClient(parent, &corner);
  MoveWindow(window, corner.x, corner.y, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

int TopOf(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  RECT r{};
  GetWindowRect(item, &r);
  POINT corner = {r.left, r.top};
  ScreenToClient(dialog, &corner);
  return corner.y;
}

void Show(HWND dialog, int id, bool show) {
  if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

std::u16string AccountTextOf(HWND dialog, int id, size_t maxChars) {
  WCHAR text[700] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::min<size_t>(maxChars + 1, 700)));
  std::u16string result = text;
  prompttext::Wipe(text, sizeof text);
  return result;
}

}  // namespace

CJobAccountDlg::CJobAccountDlg() : CJobAccountDlg(false) {}

CJobAccountDlg::CJobAccountDlg(bool second) : m_second(second) {}

CJobAccountDlg::~CJobAccountDlg() {
  prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
  prompttext::Wipe(m_code.data(), m_code.size() * sizeof(char16_t));
  m_userIds.Close();
  if (m_passwordFont) DeleteObject(m_passwordFont);
}

void CJobAccountDlg::Attach(HWND owner, HMODULE resources, CApiPrinterData* data) {
  m_owner = owner;
  m_resources = resources;
  m_data = data;
  m_setup = data ? data->GetSetupData() : nullptr;
  m_model = data ? data->GetModelInfo() : nullptr;
  m_loginFormat = m_model ? ReadField(m_model, modelrec::Model::Word258) : kAccountLoginNumeric;
  const uint16_t own = m_model ? ReadField(m_model, modelrec::Model::Word298) : 0;
  m_maxUserId = own ? own : (m_loginFormat == kAccountLoginText ? 64 : 16);
  m_userId.clear();
}

uint16_t CJobAccountDlg::Language() const { return m_language; }
bool CJobAccountDlg::IsTextFormat() const { return m_loginFormat == kAccountLoginText; }
bool CJobAccountDlg::LoginOn() const { return m_setup && ReadField(m_setup, SetupField::LoginOn); }

uint16_t CJobAccountDlg::SelectTemplate() {
  const uint16_t ui = m_data ? m_data->GetUILanguage() : 0x409;
  m_language = ui;
  if (m_setup && ReadField(m_setup, SetupField::LanguageOverrideOn))
    m_language = static_cast<uint16_t>(ReadField(m_setup, SetupField::LanguageOverride) & 0xFFFF);
  const uint32_t flags = m_setup ? ReadField(m_setup, SetupField::UiFlags) : 0;
  const bool listInForce = m_setup && ReadField(m_setup, SetupField::AccountCheckList);
  bool listForm = listInForce && !(flags & SetupUiFlag::AccountCodeTyped);
  if (m_second) listForm = listForm && (flags & SetupUiFlag::JobAccounting);
  m_codePage = prompttext::CodePageOfLanguage(m_language);
  const bool newer = m_data && m_data->IsVistaOrLater() && NewerWesternForm(m_second ? m_language : ui);
  switch (m_language & 0xFF) {
    // Both builds list the codes right to left in the list-view form: the older combo-box form
    // of the first build has nothing that fills its list.
    case 1: case 13: case 41: return listForm ? 168 : 105;
    case 17: return listForm ? 121 : 106;
    case 18: return listForm ? 122 : 107;
    case 192: return listForm ? 124 : 108;
    case 193: return listForm ? 123 : 109;
    default: return listForm ? (newer ? 157 : 120) : (newer ? 153 : 110);
  }
}

INT_PTR CJobAccountDlg::DoModal(HWND owner, HMODULE resources, CApiPrinterData* data) {
  Attach(owner, resources, data);
  const uint16_t id = SelectTemplate();
  return RunModal(resources, MAKEINTRESOURCEW(id), owner);
}

INT_PTR CJobAccountDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
      ShowHelp(LoginOn() ? u"74378.html" : u"74427.html");
      return TRUE;
    case WM_CONTEXTMENU:
      return TRUE;
    default:
      return FALSE;
  }
}

void CJobAccountDlg::OnInitDialog(HWND window) {
  auto text = [&](int id, uint32_t stringId) {
    if (HWND item = GetDlgItem(window, id)) SetWindowTextW(item, jobprompt::LoadText(m_data, stringId, 400).c_str());
  };
  text(kAccountListLabel, 968);
  text(kGroup, 958);
  text(kCodeLabel, 970);
  text(IDOK, 915);
  text(IDCANCEL, 916);
  text(kDescriptionLabel, 926);
  text(kIdLabel, IsTextFormat() ? 3442 : 3414);
  text(kAccountPasswordLabel, 3405);
  const uint16_t fontLanguage = m_second ? m_language : (m_data ? m_data->GetUILanguage() : 0);
  if ((fontLanguage & 0xFF) == kJapanese) SetPasswordFont(window);

  m_setup = m_data ? m_data->GetSetupData() : nullptr;
  if (!m_setup) return;
  m_code = prompttext::Widen(FieldText(m_setup, SetupField::AccountCode), m_codePage,
                             FieldSize(SetupField::AccountCode));
  const uint32_t flags = ReadField(m_setup, SetupField::UiFlags);
  m_codePrompt = (flags & SetupUiFlag::AccountCodeTyped) != 0;
  m_listCheck = ReadField(m_setup, SetupField::AccountCheckList) != 0;
  if (m_listCheck && !LoadCodeList()) {
    m_listCheck = false;
    m_codePrompt = true;
  }

  const bool loginOn = LoginOn();
  const bool ask = ReadField(m_setup, SetupField::LoginAsk) != 0;
  const uint8_t check = ReadField(m_setup, SetupField::LoginCheckList);
  const bool hasIdRow = GetDlgItem(window, kIdEdit) != nullptr;
  if (loginOn && (ask || check == 1)) {
    m_loginMode = true;
    for (int id : {kCodeCombo, kCodeLabel, kCodeEdit}) Show(window, id, false);
    for (int id : {kIdLabel, kIdEdit, kAccountPasswordLabel, kPasswordEdit}) Show(window, id, true);
    const int dy = TopOf(window, kCodeCombo) - TopOf(window, kIdEdit);
    for (int id : {kIdLabel, kIdEdit, kAccountPasswordLabel, kPasswordEdit, IDOK, IDCANCEL}) MoveBy(window, id, 0, dy);
    GrowBy(window, 0, dy);
    const uint16_t own = m_model ? ReadField(m_model, modelrec::Model::Word298) : 0;
    int idLimit = 0, passwordLimit = 0;
    if (own) {
      idLimit = own;
      passwordLimit = IsTextFormat() ? 64 : 16;
    } else if (m_loginFormat == kAccountLoginNumeric) {
      idLimit = passwordLimit = 16;
    } else if (m_loginFormat == kAccountLoginText) {
      idLimit = passwordLimit = 64;
    }
    if (idLimit) SendDlgItemMessageW(window, kIdEdit, EM_LIMITTEXT, static_cast<WPARAM>(idLimit), 0);
    if (passwordLimit) SendDlgItemMessageW(window, kPasswordEdit, EM_LIMITTEXT, static_cast<WPARAM>(passwordLimit), 0);
    if (check) (void)m_userIds.Load(m_data);  // an unreadable list knows no user
  } else {
    if (m_codePrompt) {
      Show(window, kCodeCombo, false);
      SendDlgItemMessageW(window, kCodeEdit, EM_LIMITTEXT, m_second ? 8 : 7, 0);
      const uint16_t low = m_language & 0xFF;
      if (low != 1 && low != 13 && low != 41) {
        GrowBy(window, -120, 0);
        GrowBy(GetDlgItem(window, kCodeEdit), -120, 0, window);
        MoveBy(window, IDOK, -120, 0);
        MoveBy(window, IDCANCEL, -120, 0);
      }
      SetDlgItemTextW(window, kCodeEdit, m_code.c_str());
    } else if (HWND list = GetDlgItem(window, kAccountList)) {
      SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      const std::u16string codeTitle = jobprompt::LoadText(m_data, 970, 400);
      const std::u16string descriptionTitle = jobprompt::LoadText(m_data, 926, 400);
      LVCOLUMNW column{};
      column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.cx = m_second ? 102 : 80;
      column.pszText = const_cast<WCHAR*>(codeTitle.c_str());
      SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
      column.cx = m_second ? 260 : 200;
      column.iSubItem = 1;
      column.pszText = const_cast<WCHAR*>(descriptionTitle.c_str());
      SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
      for (size_t i = 0; i < m_codes.size(); ++i) {
        std::u16string code = prompttext::Widen(m_codes[i].code.c_str(), m_codePage);
        std::u16string description =
            prompttext::Widen(m_codes[i].description.substr(0, 32).c_str(), m_codePage);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = code.data();
        item.lParam = static_cast<LPARAM>(i);
        const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = description.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
      }
      EnableWindow(GetDlgItem(window, IDOK), FALSE);
    }
    for (int id : {kIdLabel, kIdEdit, kAccountPasswordLabel, kPasswordEdit}) Show(window, id, false);
    if (hasIdRow) {
      const int dy = TopOf(window, kIdEdit) - TopOf(window, IDOK);
      for (int id : {IDOK, IDCANCEL}) MoveBy(window, id, 0, dy);
      GrowBy(window, 0, dy);
    }
  }

  SetWindowTextW(window, jobprompt::LoadText(m_data, 959, 400).c_str());
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(window);
  if (m_loginMode) {
    SetFocus(GetDlgItem(window, kIdEdit));
  } else if (flags & SetupUiFlag::JobAccounting) {
    SetFocus(GetDlgItem(window, !m_listCheck || m_codePrompt ? kCodeEdit : kAccountList));
  } else if (m_second) {
    SetFocus(GetDlgItem(window, kCodeEdit));
  }
  SetForegroundWindow(window);
  if (m_second) AdjustLayoutForLanguage();
}

// The password field of a Japanese dialog shows its mask characters in a font of its own, 8
// points high on the screen; made once per dialog and deleted with it.
void CJobAccountDlg::SetPasswordFont(HWND window) {
  HWND field = GetDlgItem(window, kPasswordEdit);
  if (!field) return;
  if (!m_passwordFont) {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    LOGFONTW font{};
    font.lfHeight = -(8 * pixelsPerInch / 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_EMBEDDED;
    font.lfQuality = PROOF_QUALITY;
    const std::u16string face = m_data && m_data->IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    m_passwordFont = CreateFontIndirectW(&font);
    if (!m_passwordFont) {
      OutputDebugStringA("CJobAccountDlg::SetPasswordFont: the password font could not be made\n");
      return;
    }
  }
  SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(m_passwordFont), TRUE);
}

bool CJobAccountDlg::LoadCodeList() {
  m_codes.clear();
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!m_data->GetPrinterDataValue("JwManageListCount", &count, &size) || size == 0) {
    size = sizeof count;
    if (!m_data->GetPrinterDataValue("ManageListCount", &count, &size)) return false;
  }
  if (count == 0) return false;
  const size_t chunks = (count - 1) / kCodeListChunk + 1;
  if (chunks > kAccountChunkLetters) return false;
  const std::string prefix = m_second ? "JwManageList2" : "JwManageList";
  const size_t codeSize = m_second ? FieldSize(managecoderec::Code2) : FieldSize(managecoderec::Code);
  const size_t descriptionAt = m_second ? managecoderec::Description2.offset : managecoderec::Description.offset;
  const size_t descriptionSize = m_second ? FieldSize(managecoderec::Description2) : FieldSize(managecoderec::Description);
  auto parse = [&](const std::vector<uint8_t>& bytes, size_t n) {
    const size_t stride = n ? bytes.size() / n : 0;
    if (stride < managecoderec::kEntrySize) return;
    for (size_t i = 0; i < n; ++i) {
      const char* record = reinterpret_cast<const char*>(bytes.data() + i * stride);
      CodeEntry entry;
      entry.code.assign(record, strnlen(record, codeSize - 1));
      entry.description.assign(record + descriptionAt, strnlen(record + descriptionAt, descriptionSize));
      m_codes.push_back(std::move(entry));
    }
  };
  auto read = [&](const std::string& name, std::vector<uint8_t>* bytes) {
    uint32_t got = static_cast<uint32_t>(bytes->size());
    if (m_data->GetPrinterDataValue(name.c_str(), bytes->data(), &got)) {
      bytes->resize(got);
      return true;
    }
    if (got == 0 || got == bytes->size()) return false;
    bytes->assign(got, 0);
    return m_data->GetPrinterDataValue(name.c_str(), bytes->data(), &got);
  };
  for (size_t k = 0; k < chunks; ++k) {
    const size_t n = k + 1 < chunks ? kCodeListChunk : count - kCodeListChunk * (chunks - 1);
    std::vector<uint8_t> bytes(n * managecoderec::kEntrySize, 0);
    bool ok = read(prefix + static_cast<char>('A' + k), &bytes);
    std::vector<std::string> fallbacks = m_second ? std::vector<std::string>{prefix}
                                                  : std::vector<std::string>{"JwManageList", "ManageList"};
    for (size_t f = 0; !ok && f < fallbacks.size(); ++f) {
      bytes.assign(n * managecoderec::kEntrySize, 0);
      ok = read(fallbacks[f], &bytes);
    }
    if (ok) {
      parse(bytes, n);
      continue;
    }
    if (!m_second) return false;
    for (const char* older : {"JwManageList", "ManageList"}) {
      bytes.assign(n * managecoderec::kEntrySize, 0);
      if (read(older, &bytes)) {
        parse(bytes, n);
        return true;
      }
    }
    return false;
  }
  return true;
}

void CJobAccountDlg::FilterText(int id, std::u16string* buffer, size_t maxChars) {
  std::u16string text = AccountTextOf(Window(), id, maxChars);
  const std::string narrow = prompttext::Narrow(text.c_str(), m_codePage);
  bool allowed = m_loginFormat == kAccountLoginNumeric || m_loginFormat == kAccountLoginText;
  for (unsigned char c : narrow) {
    if (m_loginFormat == kAccountLoginNumeric && (c < '0' || c > '9')) allowed = false;
    if (m_loginFormat == kAccountLoginText && c >= 0x7F) allowed = false;
  }
  if (text.empty()) allowed = true;
  if (allowed) {
    prompttext::Wipe(buffer->data(), buffer->size() * sizeof(char16_t));
    *buffer = text;
  } else {
    DWORD start = 0;
    SendDlgItemMessageW(Window(), id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetDlgItemTextW(Window(), id, buffer->c_str());
    const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
    SendDlgItemMessageW(Window(), id, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  }
  prompttext::Wipe(text.data(), text.size() * sizeof(char16_t));
}

void CJobAccountDlg::Warn(uint32_t textId, uint32_t captionId, int focusId) {
  MessageBoxW(Window(), jobprompt::LoadText(m_data, textId, 400).c_str(),
              jobprompt::LoadText(m_data, captionId, 400).c_str(), MB_ICONWARNING);
  HWND field = GetDlgItem(Window(), focusId);
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void CJobAccountDlg::OnOk() {
  if (LoginOn()) {
    std::u16string id = AccountTextOf(Window(), kIdEdit, m_maxUserId);
    std::u16string password = AccountTextOf(Window(), kPasswordEdit, 64);
    const uint16_t own = m_model ? ReadField(m_model, modelrec::Model::Word298) : 0;
    const bool text = IsTextFormat();
    auto fail = [&](uint32_t t, uint32_t c, int f) {
      prompttext::Wipe(password.data(), password.size() * sizeof(char16_t));
      Warn(t, c, f);
    };
    if (own) {
      const int check = ValidateCodeWide(id.c_str(), own, m_loginFormat);
      if (check == -1) return fail(3449, 3432, kIdEdit);
      if (check == -2) return fail(text ? 3447 : 3419, 3432, kIdEdit);
      if (check == -3) return fail(3452, 3432, kIdEdit);
    } else {
      if (id.empty() || (!text && id.size() > 16)) {
        if (m_second && m_loginFormat != kAccountLoginNumeric) return fail(3447, 3432, kIdEdit);
        return fail(3419, 3402, kIdEdit);
      }
      if (text && id.size() > 64) return fail(3447, 3432, kIdEdit);
    }
    if (password.size() > (text ? 64u : 16u)) return fail(3421, 3420, kPasswordEdit);
    const uint8_t check = ReadField(m_setup, SetupField::LoginCheckList);
    const bool ask = ReadField(m_setup, SetupField::LoginAsk) != 0;
    if (check && ask) {
      const CUserIDList::Node* node = m_userIds.FindWide(id.c_str(), m_codePage);
      if (!node) return fail(text ? 3471 : 3423, text ? 3432 : 3402, kIdEdit);
      if (!CUserIDList::PasswordMatches(node, password.c_str(), m_codePage)) return fail(3424, 3420, kIdEdit);
    } else if (check && !ask && m_userIds.FindWide(id.c_str(), m_codePage)) {
      return fail(text ? 3475 : 3428, text ? 3432 : 3402, kIdEdit);
    }
    m_userId = id;
    prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
    m_password = password;
    prompttext::Wipe(password.data(), password.size() * sizeof(char16_t));
  } else if (m_codePrompt) {
    std::u16string code = AccountTextOf(Window(), kCodeEdit, m_second ? 8 : 7);
    if (!std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
      SetDlgItemTextW(Window(), kCodeEdit, u"");
      code.clear();
    }
    const bool lengthOk = m_second ? !code.empty() && code.size() <= 8 : code.size() == 4 || code.size() == 7;
    if (!lengthOk) return Warn(m_second ? 988 : 974, 975, kCodeEdit);
    if (m_listCheck && std::none_of(m_codes.begin(), m_codes.end(), [&](const CodeEntry& e) {
          return prompttext::Widen(e.code.c_str(), m_codePage) == code;
        }))
      return Warn(941, 975, kCodeEdit);
    m_code = code;
  } else {
    HWND list = GetDlgItem(Window(), kAccountList);
    int row = -1, last = -1;
    while (list && (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                        LVNI_SELECTED))) >= 0)
      last = row;
    if (last < 0) return;
    SetCodeFromRow(last);
  }
  m_result = true;
  EndDialog(Window(), IDOK);
}

void CJobAccountDlg::SetCodeFromRow(int row) {
  HWND list = GetDlgItem(Window(), kAccountList);
  WCHAR text[10] = {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = m_second ? 9 : 8;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  m_code = text;
}

void CJobAccountDlg::UpdateOkFromSelection() {
  HWND list = GetDlgItem(Window(), kAccountList);
  const LRESULT selected = list ? SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) : 0;
  EnableWindow(GetDlgItem(Window(), IDOK), selected == 1);
}

void CJobAccountDlg::OnCommand(WORD id, WORD code) {
  if (id == kIdEdit && code == EN_CHANGE) return FilterText(kIdEdit, &m_userId, m_maxUserId);
  if (id == kPasswordEdit && code == EN_CHANGE) return FilterText(kPasswordEdit, &m_password, 64);
  if (id == IDOK) return OnOk();
  if (id == IDCANCEL) {
    if (LoginOn()) {
      prompttext::Wipe(m_password.data(), m_password.size() * sizeof(char16_t));
      m_userId.clear();
      m_password.clear();
    }
    m_result = false;
    EndDialog(Window(), IDCANCEL);
    return;
  }
  if (id == kCodeCombo && (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)) {
    const LRESULT selected = SendDlgItemMessageW(Window(), kCodeCombo, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const size_t index = static_cast<size_t>(SendDlgItemMessageW(Window(), kCodeCombo, CB_GETITEMDATA,
                                                                 static_cast<WPARAM>(selected), 0) >> 16);
    if (index >= m_codes.size()) return;
    if (code == CBN_SELCHANGE)
      SetDlgItemTextW(Window(), kDescription, prompttext::Widen(m_codes[index].description.c_str(), m_codePage).c_str());
    else
      m_code = prompttext::Widen(m_codes[index].code.c_str(), m_codePage);
  }
}

void CJobAccountDlg::OnNotify(const NMHDR* header) {
  if (!header || header->idFrom != kAccountList) return;
  if (header->code == NM_CLICK || header->code == LVN_ITEMCHANGED) {
    const int row = static_cast<int>(SendMessageW(header->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                  LVNI_SELECTED));
    if (row >= 0) SetCodeFromRow(row);
    UpdateOkFromSelection();
  }
}

void CJobAccountDlg::OnDestroy() {
  if (!m_setup) return;
  char code[FieldSize(SetupField::AccountCode)] = {};
  prompttext::NarrowInto(code, sizeof code, m_code.c_str(), m_codePage);
  std::memcpy(FieldText(m_setup, SetupField::AccountCode), code, sizeof code);
  if (m_result) {
    char client[16] = {};
    std::memcpy(client, code, sizeof code);
    m_data->SetUserValue("QvJobAccountClient", client, REG_BINARY, sizeof client);
  }
  const jobprompt::LoginFields fields = jobprompt::LoginFieldsOf(m_model);
  const uint16_t own = m_model ? ReadField(m_model, modelrec::Model::Word298) : 0;
  if (fields.valid) {
    char* id = reinterpret_cast<char*>(m_setup) + fields.idOffset;
    char* password = reinterpret_cast<char*>(m_setup) + fields.passwordOffset;
    prompttext::NarrowInto(id, fields.idSize, m_userId.c_str(), m_codePage);
    prompttext::NarrowInto(password, fields.passwordSize, m_password.c_str(), m_codePage);
    // With user login off no job sends a login: the prompt leaves none for the job, and the
    // user's own login of the client settings stays as it was.
    const bool loginOn = ReadField(m_setup, SetupField::LoginOn) != 0;
    const bool writeClient = loginOn && (own ? m_second : m_result);
    if (writeClient) (void)jobprompt::WriteClientLogin(m_data, id, fields.idSize, password, fields.passwordSize);
  }

  // Registration: a Windows user the list did not know logs in with the login just typed.
  const bool registration = ReadField(m_setup, SetupField::LoginCheckList) && !ReadField(m_setup, SetupField::LoginAsk);
  bool registers = registration && !m_userId.empty();
  if (m_second) {
    const int limit = m_loginFormat == kAccountLoginNumeric ? 100 : m_loginFormat == kAccountLoginText ? 1000 : 0;
    registers = registers && m_userIds.Count() < limit;
  } else {
    registers = registers && !m_password.empty();
  }
  if (registers && m_result) {
    const std::string id = prompttext::Narrow(m_userId.c_str(), m_codePage);
    std::string password = prompttext::Narrow(m_password.c_str(), m_codePage);
    const std::string windows = prompttext::Narrow(jobprompt::WindowsUserName().substr(0, 31).c_str(), m_codePage);
    bool ok = m_userIds.IndexOf(id.c_str()) < 0 ? m_userIds.Append(id.c_str(), password.c_str(), windows.c_str())
                                                  : m_userIds.SetCurrent(id.c_str(), password.c_str(), windows.c_str());
    ok = ok && m_userIds.Save(m_data, m_data->GetPrinterHandle());
    if (!ok) OutputDebugStringA("CJobAccountDlg: the new login could not be added to the user-ID list\n");
    prompttext::Wipe(password.data(), password.size());
  }
}

void CJobAccountDlg::AdjustLayoutForLanguage() {
  struct Row {
    int dialog, idLabel, passwordLabel;
    bool codeRow;
  };
  Row row{0, 0, 0, false};
  switch (m_language & 0xFF) {
    case 2: case 5: case 14: case 21: case 24: row = {60, 70, 60, true}; break;
    case 8: case 12: row = {70, 70, 70, false}; break;
    case 19: case 20: case 29: case 30: case 31: case 39: row = {50, 50, 50, false}; break;
    case 10: row = {80, 90, 90, true}; break;
    case 22:
      if (m_language == 2070) row = {90, 100, 90, true};
      break;
    case 25: row = {100, 120, 120, true}; break;
    default: break;
  }
  if (!row.dialog) return;
  GrowBy(Window(), row.dialog, 0);
  GrowBy(GetDlgItem(Window(), kIdLabel), row.idLabel, 0, Window());
  GrowBy(GetDlgItem(Window(), kAccountPasswordLabel), row.passwordLabel, 0, Window());
  std::vector<int> moved = {kIdEdit, kPasswordEdit, IDOK, IDCANCEL};
  if (row.codeRow) moved.insert(moved.end(), {kCodeCombo, kCodeEdit});
  for (int id : moved) MoveBy(Window(), id, row.dialog, 0);
  if ((m_language & 0xFF) == 2 || (m_language & 0xFF) == 5 || (m_language & 0xFF) == 14 ||
      (m_language & 0xFF) == 21 || (m_language & 0xFF) == 24)
    GrowBy(GetDlgItem(Window(), kAccountList), 60, 0, Window());
}

void CJobAccountDlg::ShowHelp(const char16_t* topic) {
  const uint16_t language = m_second ? m_language : (m_data ? m_data->GetUILanguage() : 0);
  const bool ruve = m_model && ReadBit(m_model, modelrec::ModelBit::HelpFamilyRuve);
  const char16_t* directory = m_data ? prompttext::U(m_data->GetDriverDirectory()) : nullptr;
  const std::string file = sheethelp::TopicHelpFile(directory ? prompttext::Narrow(directory, m_codePage) : std::string(),
                                                    ruve, static_cast<uint8_t>(language & 0xFF));
  // A failure of HTML Help leaves the dialog as it is.
  HtmlHelpW(nullptr, prompttext::W(prompttext::Widen(file.c_str(), m_codePage).c_str()), HH_DISPLAY_TOPIC,
            reinterpret_cast<DWORD_PTR>(topic));
}
