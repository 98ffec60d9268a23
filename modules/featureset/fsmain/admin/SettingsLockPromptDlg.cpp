// The settings-lock password prompt.
#include "admin/SettingsLockPromptDlg.h"

#include <algorithm>

namespace {

constexpr COptionDlg::Numbers kPromptNumbers{CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kRightToLeftTemplate,
                                             CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kTemplate,
                                             CIDTrkPsdConfDlg::kTemplate, CIDTrkPsdConfDlg::kTitleString};

}  // namespace

CIDTrkPsdConfDlg::CIDTrkPsdConfDlg() : COptionDlg(kPromptNumbers, nullptr, 0) {}

CIDTrkPsdConfDlg::~CIDTrkPsdConfDlg() { Clear(); }

void CIDTrkPsdConfDlg::Clear() {
  std::fill(m_entered.begin(), m_entered.end(), '\0');
  m_entered.clear();
}

bool CIDTrkPsdConfDlg::OnInitDialog() {
  Clear();
  SendDlgItemMessageW(Window(), kPasswordEdit, EM_LIMITTEXT, kPasswordLimit, 0);
  SetFocus(GetDlgItem(Window(), kPasswordEdit));
  return true;
}

void CIDTrkPsdConfDlg::WriteBack() {
  char text[kPasswordLimit * 2 + 1] = {};
  GetDlgItemTextA(Window(), kPasswordEdit, text, static_cast<int>(sizeof text));
  m_entered = text;
  std::fill(std::begin(text), std::end(text), '\0');
}
