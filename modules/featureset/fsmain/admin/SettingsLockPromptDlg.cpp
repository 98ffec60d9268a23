// The settings-lock password prompt.
#include "admin/SettingsLockPromptDlg.h"

#include <algorithm>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SettingsLockPassword.h"
#include "umuipt/ApiUIManager.h"

namespace {

constexpr uint16_t kJapaneseLockPromptFont = 17;

constexpr COptionDlg::Numbers kPromptNumbers{CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kRightToLeftTemplate,
                                             CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kTemplate,
                                             CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kTitleString};
constexpr ControlTextEntry kPromptTexts[] = {{CIDTrkPsdConfDlg::kLabel, CIDTrkPsdConfDlg::kLabelString}};

void WipeLockPromptText(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

}  // namespace

CIDTrkPsdConfDlg::CIDTrkPsdConfDlg() : COptionDlg(kPromptNumbers, kPromptTexts, 1) {}

CIDTrkPsdConfDlg::~CIDTrkPsdConfDlg() { Clear(); }

void CIDTrkPsdConfDlg::Clear() { WipeLockPromptText(m_entered); }

bool CIDTrkPsdConfDlg::OnInitDialog() {
  Clear();
  m_mode = Mode::HandBack;
  SendDlgItemMessageW(Window(), kPasswordEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  if ((DialogLanguage() & 0xFF) == kJapaneseLockPromptFont)
    SendDlgItemMessageW(Window(), kPasswordEdit, WM_SETFONT, reinterpret_cast<WPARAM>(CreateDialogFont(Window())),
                        TRUE);
  SetFocus(GetDlgItem(Window(), kPasswordEdit));
  return true;
}

CIDTrkPsdConfDlg::Mode CIDTrkPsdConfDlg::ModeNow() {
  CApiUIManager* owner = Collection() ? Collection()->GetUIManager() : nullptr;
  if (!owner) return Mode::HandBack;
  const int title = owner->GetActivePageTitleID();
  return title >= kFirstTabTitle && title <= kLastTabTitle ? Mode::HandBack : Mode::Removal;
}

void CIDTrkPsdConfDlg::WriteBack() {
  char text[kPasswordLimit * 2 + 1] = {};
  GetDlgItemTextA(Window(), kPasswordEdit, text, static_cast<int>(sizeof text));
  std::string typed = text;
  std::fill(std::begin(text), std::end(text), '\0');
  m_mode = ModeNow();
  if (m_mode == Mode::HandBack) {
    m_entered = std::move(typed);
    return;
  }
  Remove(typed);
  WipeLockPromptText(typed);
}

void CIDTrkPsdConfDlg::Remove(std::string& typed) {
  CApiPrinterData* pd = PrinterData();
  if (!lockpassword::Check(pd, typed)) {
    ShowMessageW(m_hParent, kWrongString, kTitleString, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!lockpassword::Store(pd, {})) {
    debugmsg::Failure("CIDTrkPsdConfDlg::Remove", "the settings-lock password could not be removed");
    ShowMessageW(m_hParent, kNotStoredString, kTitleString, MB_OK | MB_ICONEXCLAMATION);
  }
}
