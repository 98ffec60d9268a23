// The save-as-printer dialog: the proposed name or one the user types, and on OK a new printer
// of the same driver on the device's Standard TCP/IP port with the universal driver's values
// of the device's model.
#include <windows.h>

#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserUtil.h"
#include "chooser/ChooserWindows.h"
#include "chooser/ModelLists.h"
#include "chooser/PrinterBinding.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/help.h"
#include "win/window.h"

namespace {

// Strips blanks and tabs from the front only, so " a b " becomes "a b ". Text made of nothing else
// gives an empty string, which is how OnCommand tells a blank name from a real one.
std::u16string TrimLeading(const std::u16string& text) {
  const size_t at = text.find_first_not_of(u" \t");
  return at == std::u16string::npos ? std::u16string() : text.substr(at);
}

// Reads at most `most` characters; the extra element is for the ending null, which GetDlgItemTextW
// counts in the length it is given. The buffer starts zeroed, so an empty control gives an empty
// string.
std::u16string EditText(HWND dialog, int id, int most) {
  std::vector<WCHAR> text(static_cast<size_t>(most) + 1, 0);
  GetDlgItemTextW(dialog, id, text.data(), most + 1);
  return text.data();
}

}  // namespace

CUpdSavePrinterDlg::~CUpdSavePrinterDlg() {
  if (m_font) DeleteObject(m_font);
}

// The low byte of the language id alone decides for right to left, before the system version is
// looked at: 0x040D & 0xFF is 13, which takes the right-to-left template either way. DoModal
// relies on this when it passes true just to learn the reading direction.
int CUpdSavePrinterDlg::TemplateFor(uint16_t language, bool vistaOrLater) {
  const uint16_t primary = language & 0xff;
  if (primary == 1 || primary == 13 || primary == 41) return chooserids::kSaveTemplateRtl;
  return vistaOrLater ? chooserids::kSaveTemplate : chooserids::kSaveTemplateOlder;
}

// An empty name passes here; SaveAsPrinter tests for that on its own.
bool CUpdSavePrinterDlg::IsValidPrinterName(const std::u16string& name) {
  return name.find_first_of(u"!\\,") == std::u16string::npos;
}

std::u16string CUpdSavePrinterDlg::Text(uint32_t id) const { return chooser::LoadText(m_printer, id); }

// Gives -1 without a printer, the dialog's own result when it did not end with OK, and IDOK
// otherwise, even if no printer could be made. m_saved tells the last two cases apart: it is
// cleared here and set only at the end of SaveAsPrinter.
INT_PTR CUpdSavePrinterDlg::DoModal(HWND owner, HINSTANCE module, CPrinterData* printer, const Request& request) {
  if (!printer) return -1;
  // OnInitDialog reads these fields while RunModal is running, so they must be set before it.
  m_owner = owner;
  m_printer = printer;
  m_request = request;
  m_language = chooser::UiLanguage(printer);
  m_rightToLeft = TemplateFor(m_language, true) == chooserids::kSaveTemplateRtl;
  m_saved.clear();
  const INT_PTR result =
      RunModal(module, MAKEINTRESOURCEW(TemplateFor(m_language, printer->IsVistaOrLater())), owner);
  if (result != IDOK) return result;
  // The printer is made once the dialog has gone.
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // A port that already has this name is reused. The result of adding one is not looked at; the
  // user hears of trouble through the result of SaveAsPrinter.
  const std::u16string port = binding::PortNameOf({m_request.address}, printer->IsVistaOrLater());
  if (!binding::PortExists(printer, port))
    (void)binding::AddTcpIpPort(printer, port, m_request.address, m_request.readCommunity);
  const bool saved = SaveAsPrinter(port);
  SetCursor(was);
  // The user learns of a printer the spooler would not make.
  if (!saved)
    MessageBoxW(owner, Text(chooserstr::kPrinterNotMade).c_str(), Text(chooserstr::kSaveTitle).c_str(), MB_ICONWARNING);
  return IDOK;
}

void CUpdSavePrinterDlg::OnInitDialog() {
  HWND w = Window();
  // m_font stays null for right-to-left languages, so each use below tests it first.
  if (!m_rightToLeft) m_font = chooser::MakeUIFont(w, chooser::SelectUIFont(m_language, m_printer->IsVistaOrLater()), true);
  const struct {
    int control;
    uint32_t text;
  } texts[] = {{chooserids::kSaveHeading, chooserstr::kSaveHeading},
               {chooserids::kSaveRename, chooserstr::kSaveRename},
               {IDOK, chooserstr::kOk},
               {IDCANCEL, chooserstr::kCancel}};
  for (const auto& t : texts) {
    if (m_font) SendDlgItemMessageW(w, t.control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    // An empty text leaves the control with what the template gave it.
    if (std::u16string s = Text(t.text); !s.empty()) SetDlgItemTextW(w, t.control, s.c_str());
  }
  SetWindowTextW(w, Text(chooserstr::kSaveTitle).c_str());
  const std::u16string label = Text(chooserstr::kSaveNameLabel);
  const std::u16string& name = m_request.proposedName;
  // For right to left the pieces are joined in reverse: "P1 :Name" instead of "Name: P1".
  SetDlgItemTextW(w, chooserids::kSaveName, (m_rightToLeft ? name + u" :" + label : label + u": " + name).c_str());
  if (m_font) SendDlgItemMessageW(w, chooserids::kSaveName, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  // The edit is off until the user chooses to rename; until then SaveAsPrinter builds the name
  // itself.
  SendDlgItemMessageW(w, chooserids::kSaveEdit, EM_LIMITTEXT, 128, 0);
  EnableWindow(GetDlgItem(w, chooserids::kSaveEdit), FALSE);
  // Centred over the window the owner sits in, a little lower.
  HWND parent = GetParent(m_owner) ? GetParent(m_owner) : m_owner;
  RECT p{}, d{};
  // Half the parent's width less half the dialog's: a parent from 100 to 900 and a dialog 300 wide
  // give 100 + 400 - 150 = 350. Without a parent window the dialog stays where it was created.
  if (parent && GetWindowRect(parent, &p) && GetWindowRect(w, &d))
    SetWindowPos(w, nullptr, p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2,
                 p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2 + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  chooser::ApplyLanguageLayout(w, chooserids::kSaveTemplate, m_language, m_printer->IsVistaOrLater());
}

void CUpdSavePrinterDlg::OnCommand(int id, int code) {
  HWND w = Window();
  HWND edit = GetDlgItem(w, chooserids::kSaveEdit);
  switch (id) {
    case IDOK:
      if (m_rename) {
        // Read while the edit still exists, because SaveAsPrinter uses m_name after the dialog has
        // gone. A bad name keeps the dialog open with the whole text selected for retyping.
        m_name = EditText(w, chooserids::kSaveEdit, 260);
        if (!IsValidPrinterName(m_name)) {
          MessageBoxW(edit, Text(chooserstr::kSaveBadName).c_str(), Text(chooserstr::kSaveTitle).c_str(), MB_ICONWARNING);
          SetFocus(edit);
          SendMessageW(edit, EM_SETSEL, 0, -1);
          return;
        }
      }
      EndDialog(w, IDOK);
      return;
    case IDCANCEL:
      // 0 is not IDOK, so DoModal returns before it touches a port or a printer.
      EndDialog(w, 0);
      return;
    case chooserids::kSaveEdit:
      if (m_rename && code == EN_CHANGE)
        EnableWindow(GetDlgItem(w, IDOK), !TrimLeading(EditText(w, chooserids::kSaveEdit, 128)).empty());
      return;
    case chooserids::kSaveRename:
      if (code != BN_CLICKED) return;
      // The state is flipped at each click, not read from the control, so the two must start out
      // alike.
      m_rename = !m_rename;
      EnableWindow(edit, m_rename);
      if (m_rename) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        EnableWindow(GetDlgItem(w, IDOK), !TrimLeading(EditText(w, chooserids::kSaveEdit, 128)).empty());
      } else {
        // A blank edit no longer matters once the name is not taken from it.
        EnableWindow(GetDlgItem(w, IDOK), TRUE);
      }
      return;
  }
}

// Called by DoModal after the dialog has closed, with the port looked up or added. On false
// m_saved stays empty.
bool CUpdSavePrinterDlg::SaveAsPrinter(const std::u16string& port) {
  const std::string model = chooser::WideToNarrow(m_request.model, 0);
  std::u16string base;
  if (m_rename) {
    base = TrimLeading(m_name);
  } else if (chooser::IsOemModel(m_printer)) {
    base = m_request.model + u" QV";
  } else {
    // With the prefix "AB " and the model "M1" the name is "AB M1 QV"; a model with no prefix in
    // the list, or an empty one, gives plain "M1".
    const char* prefix = m_printer->FindModelInList(model.c_str());
    base = prefix && *prefix ? chooser::NarrowToWide(prefix, 0) + m_request.model + u" QV" : m_request.model;
  }
  // OnCommand has tested a typed name already, but one built from the model is tested only here.
  if (base.empty() || !IsValidPrinterName(base)) return false;
  std::u16string name;
  // From here on the handle must reach ClosePrinter, so nothing below returns early.
  HANDLE made = chooser::AddPrinterOfSameDriver(m_printer, base, port, &name);
  if (!made) return false;
  const bool colour = m_request.colour;
  std::string file = modellists::ModelFileFor(m_printer, model);
  if (file.find("ZEZUR") != std::string::npos)
    file = modellists::DefaultModelFile(modellists::ModelClass(m_printer), colour);
  const std::u16string wideFile = chooser::NarrowToWide(file, 0);
  // A file with a backslash is taken as a path already. Otherwise it is joined to the driver
  // directory with no separator, so that directory must end in one.
  const std::u16string mdx =
      wideFile.find(u'\\') != std::u16string::npos ? wideFile : std::u16string(m_printer->GetDriverDirectory()) + wideFile;
  // These values go to the new printer, not to m_printer.
  chooser::SetPrinterDword(made, u"UniversalDriverOFF", 1);
  chooser::SetPrinterDword(made, u"UniversalDriverColorMode", colour ? 1 : 0);
  chooser::SetPrinterText(made, u"UniversalMDXFile", mdx);
  chooser::SetPrinterText(made, u"UniversalModelName", m_request.model);
  chooser::SetPrinterDword(made, u"UniversalDriverInstalled", 1);
  chooser::SetPrinterText(made, u"UniversalLastKnownPrinterName", m_request.model);
  chooser::SetPrinterText(made, u"UniversalLastKnownPrinterPort", port);
  chooser::SetPrinterDword(made, u"UniversalCalledOnceByApp", 0);
  chooser::SetPrinterDword(made, u"UniversalCalledOnceByPrintProp", 0);
  chooser::SetPrinterDword(made, u"UniversalZembriaDevice", 1);
  if (m_request.readCommunity != u"public") {
    std::vector<char16_t> setting(2048, 0);
    // The size is in bytes: 2048 characters of two bytes make 4096.
    uint32_t size = static_cast<uint32_t>(setting.size() * sizeof(char16_t));
    if (m_printer->GetPrinterDataValue("SNMPSetting", setting.data(), &size))
      chooser::SetPrinterText(made, u"SNMPSetting", setting.data());
  }
  // A printer whose policy manager is installed says so in the new printer's own setup data,
  // when the driver gave it one.
  if (const SetupData* setup = m_printer->GetSetupData(); setup && ReadField(setup, SetupField::PolicyInstalled) != 0) {
    std::vector<uint8_t> own(kSetupDataSize, 0);
    std::u16string value = u"Setup";
    // The data is changed only when it was read whole and is long enough to hold the field. A
    // value larger than kSetupDataSize makes the read fail and is left alone.
    DWORD type = 0, size = kSetupDataSize;
    if (GetPrinterDataW(made, value.data(), &type, own.data(), size, &size) == ERROR_SUCCESS &&
        size >= SetupField::PolicyInstalled.end()) {
      own[SetupField::PolicyInstalled] = 1;
      // Writes back as many bytes as were read, so the value keeps its length.
      SetPrinterDataW(made, value.data(), REG_BINARY, own.data(), size);
    }
  }
  ClosePrinter(made);
  m_saved = name;
  return true;
}

INT_PTR CUpdSavePrinterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELP: {
      // Help for OK or Cancel is the dialog's own.
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      // Without a HELPINFO the control is 0 as well, the same as for OK and Cancel.
      int control = help ? help->iCtrlId : 0;
      if (control == IDOK || control == IDCANCEL) control = 0;
      (void)chooser::ShowHelp(m_printer, m_language, chooser::IsOemModel(m_printer), control, m_request.helpContext);
      return TRUE;
    }
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}
