// The Finishing tab's keys and picture notices: Enter on its dialog buttons, the key letters
// that press them, and the tooltip a disabled staple or punch group shows on its picture.
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/commctrl.h"
#include "win/dialog.h"

using namespace finishing;

namespace finishing {

KeyLetters ButtonKeyLetters(uint16_t language) {
  switch (language & 0xFF) {
    case 2: return {'K', 'J', 'L'};
    case 5: return {'N', 'B', 'O'};
    case 6: return {'I', 0, 'B'};
    case 7: return {'E', 'W', 'B'};
    case 8: return {'R', 'P', 'B'};
    case 10: return {language == 0x0C0A ? 'F' : 'N', 'U', 'E'};
    case 11: return {'A', 'U', 'S'};
    case 12: return {'P', 'U', 'M'};
    case 14: return {'B', 'V', 'S'};
    case 16: return {'S', 'U', 'M'};
    case 19: return {'S', 'H', 'R'};
    case 20: return {'I', 'T', 'R'};
    case 21: return {'U', 'P', 'D'};
    case 22: return {language == 0x0416 ? 'F' : 'D', 'U', 'M'};
    case 24: return {'C', 'V', 'N'};
    case 25: return {'G', 'D', 'T'};
    case 29: return {'I', 'N', 'M'};
    case 31: return {'A', 'V', 'C'};
    case 39: return {'N', 0, 'M'};
    default: return {'S', 'R', 'U'};
  }
}

}  // namespace finishing

void CControlSetFinishing::SubclassButtons() {
  for (int id : {kPunchPosition, kFinishingEdge, kAdvancedLayout}) (void)SubclassPageButton(GetDlgItem(Page(), id));
  if (m_defaultsShown) (void)SubclassPageButton(GetDlgItem(Page(), kDefaults));
}

void CControlSetFinishing::OnHotKey(LPARAM lParam) {
  const KeyLetters keys = ButtonKeyLetters(m_wUiLanguage);
  // The first letter presses the punch-position button, or the finishing-edge button where
  // the punch position cannot be chosen.
  const HotKeyButton rows[] = {{keys.position, kPunchPosition},
                               {keys.position, kFinishingEdge},
                               {keys.defaults, kDefaults},
                               {keys.advanced, kAdvancedLayout}};
  (void)PressHotKeyButton(lParam, rows, 4);
}

bool CControlSetFinishing::CreatePictureTips() {
  m_hTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, Page(), nullptr, nullptr, nullptr);
  if (!m_hTooltip) {
    debugmsg::Failure("CControlSetFinishing::CreatePictureTips", "the tooltip window cannot be made");
    return false;
  }
  // A static picture takes the pointer only when it notifies its parent.
  for (int id : {kStaplePicture, kPunchPicture})
    if (HWND picture = GetDlgItem(Page(), id))
      SetWindowLongPtrW(picture, GWL_STYLE, GetWindowLongPtrW(picture, GWL_STYLE) | SS_NOTIFY);
  return true;
}

void CControlSetFinishing::SyncPictureTips() {
  if (!m_hTooltip) return;
  const struct {
    int id;
    bool disabled;
    bool* added;
  } pictures[] = {{kStaplePicture, m_stapleDisabled, &m_stapleTipAdded}, {kPunchPicture, m_punchDisabled, &m_punchTipAdded}};
  for (const auto& p : pictures) {
    HWND picture = GetDlgItem(Page(), p.id);
    if (!picture || p.disabled == *p.added) continue;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Page();
    tool.uId = reinterpret_cast<UINT_PTR>(picture);
    if (!p.disabled) {
      SendMessageW(m_hTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      *p.added = false;
      continue;
    }
    WCHAR text[kNoticeChars + 1] = {};
    if (CApiPrinterData* pd = GetPrinterData()) (void)pd->LoadString(kPictureNotice, text, kNoticeChars + 1, nullptr, false);
    GetClientRect(Page(), &tool.rect);
    tool.lpszText = text;
    if (!SendMessageW(m_hTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
      debugmsg::Failure("CControlSetFinishing::SyncPictureTips", "the picture's notice cannot be added");
      continue;
    }
    const bool wideLanguage = (m_wUiLanguage & 0xFF) == 30;
    SendMessageW(m_hTooltip, TTM_SETMAXTIPWIDTH, 0, p.id == kPunchPicture && wideLanguage ? 215 : 200);
    SendMessageW(m_hTooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kNoticeShownMs);
    *p.added = true;
  }
}
