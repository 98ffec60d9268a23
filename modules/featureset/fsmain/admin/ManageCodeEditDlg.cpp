// The account code entry dialog (ManageCodeEditDlg.h).
#include "admin/ManageCodeEditDlg.h"

#include <cstring>
#include <iterator>

#include "controlsets/RuleHelpers.h"
#include "optiondialogs/usersettings/UserDlg.h"
#include "printerdata/ApiPrinterData.h"

namespace {

using CodeEntry = ManageCodeEditDlg;

constexpr ControlTextEntry kCodeEntryTexts[] = {
    {CodeEntry::kCodeLabel, CodeEntry::kCodeLabelString},
    {CodeEntry::kDescriptionLabel, CodeEntry::kDescriptionLabelString},
};

constexpr uint32_t kCodeEntryNumber = 666;

COptionDlg::Numbers CodeEntryNumbers(CodeEntry::Mode mode) {
  return {666, 677, kCodeEntryNumber, kCodeEntryNumber, kCodeEntryNumber, mode == CodeEntry::kEdit ? CodeEntry::kEditTitle : CodeEntry::kAddTitle};
}

// Characters the code box is read with: one more than the longest code, so that a pasted text
// longer than the box's limit still fails the check.
constexpr int kCodeEntryReadChars = 9;
// UTF-16 units the description box is read with while it changes, and at OK.
constexpr int kCodeEntryDescriptionRead = 259;
constexpr int kCodeEntryDescriptionOk = 32;

void CopyTerminated(char* out, size_t bytes, const char* text) {
  std::memset(out, 0, bytes);
  const size_t length = text ? strnlen(text, bytes - 1) : 0;
  std::memcpy(out, text, length);
}

}  // namespace

ManageCodeEditDlg::ManageCodeEditDlg(Mode mode, char* code, char* description)
    : COptionDlg(CodeEntryNumbers(mode), kCodeEntryTexts, static_cast<int>(std::size(kCodeEntryTexts))),
      m_mode(mode),
      m_code(code),
      m_description(description) {
  if (m_mode == kEdit && m_code) CopyTerminated(m_lastAccepted, sizeof m_lastAccepted, m_code);
}

ManageCodeEditDlg::~ManageCodeEditDlg() = default;

bool ManageCodeEditDlg::IsDigitsOnly(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

bool ManageCodeEditDlg::CodeLengthFits(size_t length, bool nineDigitCodes) {
  if (nineDigitCodes) return length >= 1 && length <= static_cast<size_t>(kNineDigitLimit);
  return length == 4 || length == 7;
}

bool ManageCodeEditDlg::NineDigitCodes() const {
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : m_pModelRecord;
  return rules::Model(model, modelrec::ModelBit::SecondAccountDialog);
}

bool ManageCodeEditDlg::OnInitDialog() {
  HWND w = Window();
  if (!m_code || !m_description) return false;
  for (int id : {kCodeEdit, kDescriptionEdit})
    SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFontFor(w)), FALSE);
  SendDlgItemMessageW(w, kDescriptionEdit, EM_LIMITTEXT, kDescriptionTextBytes, 0);
  SendDlgItemMessageW(w, kCodeEdit, EM_LIMITTEXT, static_cast<WPARAM>(CodeLimit()), 0);
  if (m_mode == kEdit) {
    SetDlgItemTextA(w, kCodeEdit, m_code);
    WCHAR description[kDescriptionBytes] = {};
    SetDlgItemTextW(w, kDescriptionEdit, NarrowToWide(description, std::size(description), m_description, false));
  }
  EnableOkByCode();
  HWND code = GetDlgItem(w, kCodeEdit);
  SetFocus(code);
  SendMessageW(code, EM_SETSEL, 0, -1);
  return true;
}

void ManageCodeEditDlg::EnableOkByCode() {
  EnableWindow(GetDlgItem(Window(), IDOK), GetWindowTextLengthW(GetDlgItem(Window(), kCodeEdit)) > 0);
}

void ManageCodeEditDlg::PutCodeBack(const char* text, DWORD selectionStart) {
  HWND code = GetDlgItem(Window(), kCodeEdit);
  SetWindowTextA(code, text);
  const WPARAM caret = selectionStart > 0 ? selectionStart - 1 : 0;
  SendMessageW(code, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

void ManageCodeEditDlg::OnCommand(int controlId, int notification) {
  if (notification != EN_CHANGE) return;
  if (controlId == kCodeEdit) OnCodeChange();
  if (controlId == kDescriptionEdit) OnDescriptionChange();
}

void ManageCodeEditDlg::OnCodeChange() {
  if (m_codeGuard) {
    m_codeGuard = false;
    // The box holds the last accepted code again: OK follows what it shows.
    EnableOkByCode();
    return;
  }
  char text[kCodeEntryReadChars + 1] = {};
  GetDlgItemTextA(Window(), kCodeEdit, text, static_cast<int>(sizeof text));
  EnableOkByCode();
  DWORD start = 0, end = 0;
  SendDlgItemMessageW(Window(), kCodeEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (!IsDigitsOnly(text)) {
    m_codeGuard = true;
    PutCodeBack(m_lastAccepted, start);
    return;
  }
  CopyTerminated(m_lastAccepted, sizeof m_lastAccepted, text);
}

void ManageCodeEditDlg::OnDescriptionChange() {
  if (m_descriptionGuard) {
    m_descriptionGuard = false;
    return;
  }
  WCHAR wide[kCodeEntryDescriptionRead + 1] = {};
  GetDlgItemTextW(Window(), kDescriptionEdit, wide, static_cast<int>(std::size(wide)));
  char narrow[kNarrowTextBytes] = {};
  WideToNarrow(narrow, sizeof narrow, wide, false);
  if (std::strlen(narrow) <= kDescriptionTextBytes) return;
  // Cut to whole characters of the dialog's code page, never a lead byte without its trail.
  CUserDlg::CutToWholeCharacters(narrow, CodePage());
  NarrowToWide(wide, std::size(wide), narrow, false);
  m_descriptionGuard = true;
  HWND box = GetDlgItem(Window(), kDescriptionEdit);
  SetWindowTextW(box, wide);
  const int length = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
}

bool ManageCodeEditDlg::OnOk() {
  HWND w = Window();
  const bool nine = NineDigitCodes();
  char text[kCodeEntryReadChars + 1] = {};
  GetDlgItemTextA(w, kCodeEdit, text, (nine ? kNineDigitLimit : kSevenDigitLimit) + 1);
  if (!IsDigitsOnly(text)) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(w, kCodeEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    PutCodeBack(m_mode == kEdit ? m_code : "", start);
    text[0] = '\0';
  }
  if (!CodeLengthFits(std::strlen(text), nine)) {
    if (nine)
      (void)ShowMessage(w, kNineDigitMessage, m_mode == kEdit ? kEditTitle : kAddTitle, MB_OK | MB_ICONEXCLAMATION);
    else
      (void)ShowMessage(w, kSevenDigitMessage, kSevenDigitCaption, MB_OK | MB_ICONEXCLAMATION);
    HWND code = GetDlgItem(w, kCodeEdit);
    SetFocus(code);
    SendMessageW(code, EM_SETSEL, 0, -1);
    return false;
  }
  WCHAR wide[kCodeEntryDescriptionOk + 1] = {};
  GetDlgItemTextW(w, kDescriptionEdit, wide, static_cast<int>(std::size(wide)));
  char narrow[kNarrowTextBytes] = {};
  WideToNarrow(narrow, sizeof narrow, wide, false);
  CUserDlg::CutToWholeCharacters(narrow, CodePage());
  CopyTerminated(m_acceptedDescription, sizeof m_acceptedDescription, narrow);
  CopyTerminated(m_acceptedCode, sizeof m_acceptedCode, text);
  return true;
}

void ManageCodeEditDlg::WriteBack() {
  CopyTerminated(m_code, kCodeBytes, m_acceptedCode);
  CopyTerminated(m_description, kDescriptionBytes, m_acceptedDescription);
}
