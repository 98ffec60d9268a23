// The administrator password prompt and the two password set dialogs.
#include "admin/PasswordDlgs.h"

#include <algorithm>
#include <cstring>

#include "printerdata/AdminPassword.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SettingsLockPassword.h"

namespace {

constexpr uint16_t kJapanesePasswordFont = 17;

constexpr ControlTextEntry kAdminPromptTexts[] = {{CPsdConfDlg::kLabel, CPsdConfDlg::kLabelString}};
constexpr ControlTextEntry kSetPasswordTexts[] = {{CPasswordSetDlg::kNewLabel, CPasswordSetDlg::kNewString},
                                          {CPasswordSetDlg::kConfirmLabel, CPasswordSetDlg::kConfirmString}};

constexpr COptionDlg::Numbers kAdminPromptNumbers{CPsdConfDlg::kTemplate, CPsdConfDlg::kRightToLeftTemplate,
                                             CPsdConfDlg::kTemplate, CPsdConfDlg::kTemplate,
                                             CPsdConfDlg::kTemplate, CPsdConfDlg::kTitleString};
constexpr COptionDlg::Numbers SetPasswordNumbers(uint16_t title) {
  return {CPasswordSetDlg::kTemplate, CPasswordSetDlg::kRightToLeftTemplate, CPasswordSetDlg::kTemplate,
          CPasswordSetDlg::kTemplate, CPasswordSetDlg::kTemplate, title};
}

void WipePassword(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

// The edit's text as the ANSI text calls give it (at most 31 bytes), the buffer wiped after.
std::string PasswordEditText(HWND dialog, int id) {
  char text[32] = {};
  GetDlgItemTextA(dialog, id, text, static_cast<int>(sizeof text));
  std::string out(text, strnlen(text, sizeof text));
  volatile char* p = text;
  for (size_t i = 0; i < sizeof text; ++i) p[i] = 0;
  return out;
}

// Same bytes and length, in time that depends on neither.
bool SamePassword(const std::string& a, const std::string& b) {
  char x[32] = {}, y[32] = {};
  std::memcpy(x, a.data(), std::min(a.size(), sizeof x));
  std::memcpy(y, b.data(), std::min(b.size(), sizeof y));
  unsigned diff = static_cast<unsigned>(a.size() ^ b.size());
  for (size_t i = 0; i < sizeof x; ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
  volatile char* px = x;
  volatile char* py = y;
  for (size_t i = 0; i < sizeof x; ++i) {
    px[i] = 0;
    py[i] = 0;
  }
  return diff == 0;
}

}  // namespace

CPsdConfDlg::CPsdConfDlg() : COptionDlg(kAdminPromptNumbers, kAdminPromptTexts, 1) {}

CPsdConfDlg::~CPsdConfDlg() { Clear(); }

void CPsdConfDlg::Clear() { WipePassword(m_entered); }

bool CPsdConfDlg::OnInitDialog() {
  Clear();
  SendDlgItemMessageW(Window(), kPasswordEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  SetFocus(GetDlgItem(Window(), kPasswordEdit));
  return true;
}

void CPsdConfDlg::WriteBack() { m_entered = PasswordEditText(Window(), kPasswordEdit); }

CPasswordSetDlg::CPasswordSetDlg(uint16_t titleString) : COptionDlg(SetPasswordNumbers(titleString), kSetPasswordTexts, 2) {}

CPasswordSetDlg::~CPasswordSetDlg() { Wipe(); }

void CPasswordSetDlg::Wipe() {
  WipePassword(m_new);
  WipePassword(m_confirmation);
}

bool CPasswordSetDlg::OnInitDialog() {
  for (int id : {kNewEdit, kConfirmEdit}) {
    SendDlgItemMessageW(Window(), id, EM_LIMITTEXT, kPasswordLimit, 0);
    // Japanese takes the Western dialog font, whose password characters are the usual ones.
    if ((DialogLanguage() & 0xFF) == kJapanesePasswordFont)
      SendDlgItemMessageW(Window(), id, WM_SETFONT, reinterpret_cast<WPARAM>(CreateDialogFont(Window())), TRUE);
  }
  SetFocus(GetDlgItem(Window(), kNewEdit));
  return true;
}

void CPasswordSetDlg::FocusNew() {
  HWND edit = GetDlgItem(Window(), kNewEdit);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

int CPasswordSetDlg::Ask(uint16_t textId, UINT type) {
  return ShowMessageW(Window(), textId, kCaptionString, type | MB_ICONEXCLAMATION);
}

bool CPasswordSetDlg::OnOk() {
  Wipe();
  m_new = PasswordEditText(Window(), kNewEdit);
  m_confirmation = PasswordEditText(Window(), kConfirmEdit);
  auto refuse = [&](uint16_t message) {
    Ask(message, MB_OK);
    SetDlgItemTextW(Window(), kNewEdit, u"");
    SetDlgItemTextW(Window(), kConfirmEdit, u"");
    FocusNew();
    Wipe();
    return false;
  };
  bool accepted = false;
  if (m_new.empty() && m_confirmation.empty()) {
    accepted = OnBothEmpty();
  } else if (m_new.empty()) {
    FocusNew();
  } else if (m_new.size() < kShortest || m_new.size() > kLongest) {
    return refuse(kLengthString);
  } else if (SamePassword(m_new, m_confirmation)) {
    accepted = true;
  } else {
    return refuse(kDifferString);
  }
  if (!accepted) {
    Wipe();
    return false;
  }
  const bool stored = Store(m_confirmation);
  Wipe();
  if (stored) return true;
  Ask(kNotStoredString, MB_OK);
  EndDialog(Window(), 0);
  return false;
}

CPsdSetDlg::CPsdSetDlg() : CPasswordSetDlg(kTitleString) {}

bool CPsdSetDlg::OnBothEmpty() {
  if (Ask(kBothEmptyString, MB_OKCANCEL) == IDOK)
    EndDialog(Window(), 0);  // nothing is stored
  else
    FocusNew();
  return false;
}

bool CPsdSetDlg::Store(const std::string& password) {
  if (adminpassword::Store(PrinterData(), password)) return true;
  debugmsg::Failure("CPsdSetDlg::Store", "the administrator password could not be stored");
  return false;
}

CIDTrkPsdSetDlg::CIDTrkPsdSetDlg() : CPasswordSetDlg(kTitleString) {}

bool CIDTrkPsdSetDlg::IsPasswordSet() { return lockpassword::IsSet(PrinterData()); }

bool CIDTrkPsdSetDlg::OnBothEmpty() {
  if (IsPasswordSet()) {
    if (Ask(kRemoveString, MB_OKCANCEL) == IDOK) return true;  // the empty text removes it
    FocusNew();
    return false;
  }
  if (Ask(kNoneString, MB_OKCANCEL) == IDOK)
    FocusNew();
  else
    EndDialog(Window(), 0);
  return false;
}

bool CIDTrkPsdSetDlg::Store(const std::string& password) {
  if (lockpassword::Store(PrinterData(), password)) return true;
  debugmsg::Failure("CIDTrkPsdSetDlg::Store", "the settings-lock password could not be stored");
  return false;
}

INT_PTR RunAdminPasswordPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               char* typed, size_t typedBytes) {
  if (typed && typedBytes) std::memset(typed, 0, typedBytes);
  CPsdConfDlg prompt;
  const INT_PTR answer = prompt.DoModal(owner, settings, collection);
  if (answer == IDOK && typed && typedBytes)
    std::memcpy(typed, prompt.Entered().data(), std::min(prompt.Entered().size(), typedBytes - 1));
  prompt.Clear();
  return answer;
}
