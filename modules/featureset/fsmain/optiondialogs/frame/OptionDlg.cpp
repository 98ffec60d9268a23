// The option-dialog frame: modal run, template choice, dispatch, texts, OK and Cancel with
// the write-back, help, and the sub-classed edits and Cancel button.
#include "optiondialogs/frame/OptionDlg.h"

#include <string>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/help.h"

namespace {

// The language whose Cancel button is sub-classed with the wide form (Vietnamese).
constexpr uint32_t kWideCancelLanguage = 42;

}  // namespace

COptionDlg::COptionDlg(const Numbers& numbers, const ControlTextEntry* texts, int textCount)
    : m_numbers(numbers), m_texts(texts), m_textCount(textCount) {}

COptionDlg::~COptionDlg() = default;

INT_PTR COptionDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  Init(parent, settings, collection);
  m_okFlag = 0;
  m_skipReLayout = false;
  const uint16_t id = GetTemplateID();
  const INT_PTR answer = m_narrowWithoutHelp ? RunModalA(ResourceModule(), MAKEINTRESOURCEA(id), parent)
                                             : RunModal(ResourceModule(), MAKEINTRESOURCEW(id), parent);
  if (answer == -1) debugmsg::Failure("COptionDlg::DoModal", "the template cannot be made", std::to_string(id).c_str());
  return answer;
}

uint16_t COptionDlg::GetTemplateID() {
  if (CApiPrinterData* pd = PrinterData()) m_pSetupData = pd->GetSetupData();
  return IsRightToLeft() ? m_numbers.rightToLeftTemplateId : m_numbers.templateId;
}

void COptionDlg::End(uint32_t okFlag) {
  m_okFlag = okFlag;
  EndDialog(Window(), okFlag);
}

INT_PTR COptionDlg::InitDialog() {
  if (!PrinterData() || !m_pSetupData) {
    debugmsg::Failure("COptionDlg::OnInitDialog", "no printer data or setup data; the dialog ends with 0");
    End(0);
    return 1;
  }
  std::vector<ControlTextEntry> texts(m_texts, m_texts + m_textCount);
  texts.push_back({IDOK, kOkString});
  texts.push_back({IDCANCEL, kCancelString});
  const CaptionTextEntry caption[] = {{m_numbers.titleStringId, m_title}};
  SetControlTexts(Window(), texts.data(), static_cast<int>(texts.size()), caption, 1);
  if (m_narrowWithoutHelp) {
    char caption[kNarrowTextBytes] = {};
    SetWindowTextA(Window(), WideToNarrow(caption, sizeof caption, m_title, false));
  } else {
    SetWindowTextW(Window(), m_title);
  }
  if (!OnInitDialog()) {
    End(0);
    return 1;
  }
  if (!m_narrowWithoutHelp && !m_skipReLayout) ReLayOutControls(Window(), static_cast<int>(m_numbers.reLayoutId));
  ShowWindow(Window(), SW_SHOW);
  return 1;
}

INT_PTR COptionDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog();
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        if (!OnOk()) return 1;
        OnClosing();
        End(1);
      } else if (id == IDCANCEL) {
        OnCancelling();
        End(0);
      } else {
        OnCommand(id, HIWORD(wParam));
      }
      return 1;
    }
    case WM_NOTIFY:
      if (lParam) OnNotify(reinterpret_cast<const NMHDR*>(lParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Window(), &paint);
      OnPaint(dc, paint);
      EndPaint(Window(), &paint);
      return 1;
    }
    case WM_DESTROY:
      if (m_okFlag == 1) WriteBack();
      OnDestroy();
      return 1;
    case WM_HELP:
      if (m_narrowWithoutHelp) return 0;
      (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), static_cast<int>(m_numbers.bigHelpId));
      return 1;
    case WM_CONTEXTMENU:
      if (m_narrowWithoutHelp) return 0;
      (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), static_cast<int>(m_numbers.smallHelpId));
      return 1;
    default:
      return OnOtherMessage(message, wParam, lParam);
  }
}

COptionDlg* COptionDlg::OwnerOf(HWND control) {
  return dynamic_cast<COptionDlg*>(CBoundDialog::BoundTo(GetParent(control)));
}

bool COptionDlg::SubclassEdit(int controlId, int textLimit) {
  HWND edit = GetDlgItem(Window(), controlId);
  if (!edit) {
    debugmsg::Failure("COptionDlg::SubclassEdit", "no such control", std::to_string(controlId).c_str());
    return false;
  }
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(textLimit), 0);
  const LONG_PTR previous = SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc));
  SetPropA(edit, kOriginalProcProperty, reinterpret_cast<HANDLE>(previous));
  SetPropA(edit, kFocusFlagProperty, nullptr);
  return true;
}

bool COptionDlg::SubclassCancel() {
  HWND cancel = GetDlgItem(Window(), IDCANCEL);
  if (!cancel) {
    debugmsg::Failure("COptionDlg::SubclassCancel", "the dialog has no Cancel button");
    return false;
  }
  const LONG_PTR proc = reinterpret_cast<LONG_PTR>(&CancelProc);
  const LONG_PTR previous = (DialogLanguage() & 0xFF) == kWideCancelLanguage
                                ? SetWindowLongPtrW(cancel, GWLP_WNDPROC, proc)
                                : SetWindowLongPtrA(cancel, GWLP_WNDPROC, proc);
  SetPropA(cancel, kOriginalProcProperty, reinterpret_cast<HANDLE>(previous));
  SetPropA(cancel, kFocusFlagProperty, nullptr);
  return true;
}

LRESULT CALLBACK COptionDlg::EditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS) {
    SetPropA(control, kFocusFlagProperty, reinterpret_cast<HANDLE>(1));
  } else if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    SetPropA(control, kFocusFlagProperty, nullptr);
    COptionDlg* self = OwnerOf(control);
    if (self && self->m_enterTarget) SetFocus(GetDlgItem(GetParent(control), self->m_enterTarget));
  } else if (message == WM_KEYDOWN && wParam == VK_TAB) {
    SetPropA(control, kFocusFlagProperty, nullptr);
    keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
  }
  auto original = reinterpret_cast<WNDPROC>(GetPropA(control, kOriginalProcProperty));
  return original ? CallWindowProcA(original, control, message, wParam, lParam) : 0;
}

LRESULT CALLBACK COptionDlg::CancelProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS) {
    SetPropA(control, kFocusFlagProperty, reinterpret_cast<HANDLE>(1));
  } else if (message == WM_GETDLGCODE && GetPropA(control, kFocusFlagProperty)) {
    if (COptionDlg* self = OwnerOf(control)) {
      self->m_cancelHoldsFocus = true;
      self->m_cancelPointedAt = false;
    }
  } else if (message == WM_SETCURSOR) {
    if (COptionDlg* self = OwnerOf(control)) {
      self->m_cancelHoldsFocus = false;
      self->m_cancelPointedAt = true;
    }
  }
  auto original = reinterpret_cast<WNDPROC>(GetPropA(control, kOriginalProcProperty));
  return original ? CallWindowProcA(original, control, message, wParam, lParam) : 0;
}

uint16_t COptionDlg::LanguageInForce(uint16_t otherwise) const {
  if (m_pSetupData && ReadField(m_pSetupData, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(m_pSetupData, SetupField::LanguageOverride) & 0xFFFF);
  CApiPrinterData* pd = PrinterData();
  return pd ? pd->GetUILanguage() : otherwise;
}

bool COptionDlg::InsertListColumns(HWND list, const ListColumn* columns, size_t count) {
  bool inserted = true;
  for (size_t c = 0; c < count; ++c) {
    WCHAR header[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(columns[c].header, header, narrow);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[c].width;
    column.pszText = header;
    column.iSubItem = static_cast<int>(c);
    inserted = SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column)) >= 0 && inserted;
  }
  return inserted;
}

void COptionDlg::FillList(int controlId, const ListEntry* entries, size_t count) {
  HWND list = GetDlgItem(Window(), controlId);
  if (!list) return;
  if (TextFont()) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < count; ++i) {
    WCHAR text[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(entries[i].stringId, text, narrow);
    StripMnemonic(text);  // a list item has no access key
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), entries[i].value);
  }
}

uint16_t COptionDlg::SelectByData(int controlId, uint16_t value) {
  HWND list = GetDlgItem(Window(), controlId);
  const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != value) continue;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    return value;
  }
  if (count == 0) return value;
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  return static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, 0, 0));
}

uint16_t COptionDlg::SelectedData(int controlId) {
  const LRESULT at = SendDlgItemMessageW(Window(), controlId, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return 0;
  return static_cast<uint16_t>(SendDlgItemMessageW(Window(), controlId, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}
