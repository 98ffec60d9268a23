/*
 * Runs three modal dialogs: the PDF options and, opened from its buttons, the security and the
 * save-to-file settings. In each, WM_INITDIALOG fills the controls, OnCommand changes members, and
 * OnDestroy writes the outcome only if OK has set m_result to 1. The options dialog gives its
 * sub-dialogs m_working, a copy of the setup record, so their OK changes the copy and a Cancel in
 * the options dialog drops it all. Reading, checking and storing the fields is left to the pdfdlg
 * functions. The shared base supplies the strings, fonts and help files.
 */
#include "PdfDlg.h"

#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/fonts.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/help.h"
#include "win/library.h"
#include "win/msxml.h"
#include "win/system.h"
#include "win/window.h"

using namespace pdfdlg;

namespace {

// These are compared with the low byte of a language id; the two constants below are compared with
// the whole id.
constexpr uint32_t kArabic = 1, kGerman = 7, kEnglish = 9, kSpanish = 10, kFrench = 12, kHebrew = 13, kItalian = 16,
                   kJapanese = 17, kDutch = 19, kPortuguese = 22, kFarsi = 41;
constexpr uint16_t kCanadianFrench = 0x0C0C, kPortugueseOfPortugal = 0x0816;
constexpr int kNormalWeight = 400;
constexpr size_t kStringChars = 400;

bool RightToLeftLanguage(uint16_t language) {
  const uint32_t primary = language & 0xFF;
  return primary == kArabic || primary == kHebrew || primary == kFarsi;
}

// Chooses the languages that get the Segoe template. French and Portuguese need the whole id
// because one region of each is left out.
bool European(uint16_t language) {
  switch (language & 0xFF) {
    case kGerman:
    case kEnglish:
    case kSpanish:
    case kItalian:
    case kDutch: return true;
    case kFrench: return language != kCanadianFrench;
    case kPortuguese: return language != kPortugueseOfPortugal;
    default: return false;
  }
}

void SetCheck(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Enable(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE); }

}  // namespace

// ---- Shared.

CPdfDlgBase::~CPdfDlgBase() {
  // The fonts belong to this object: WM_SETFONT does not hand ownership to the control, so they
  // are kept until the dialog object goes.
  if (m_font) DeleteObject(m_font);
  if (m_passwordFont) DeleteObject(m_passwordFont);
}

HFONT CPdfDlgBase::PasswordFont(HWND window) {
  // Other languages share TextFont and leave m_passwordFont null, so the destructor does not
  // delete one font twice.
  if ((LanguageInForce() & 0xFF) != kJapanese) return TextFont(window);
  if (m_passwordFont) return m_passwordFont;
  HDC dc = GetDC(window);
  // Converts points to pixels: 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, which MulDiv
  // rounds to 11. Without a device context 96 is assumed. The minus sign passed to CreateFontW
  // asks for the character height, not the cell height.
  const int height = MulDiv(8, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
  if (dc) ReleaseDC(window, dc);
  m_passwordFont = CreateFontW(-height, 0, 0, 0, kNormalWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                               CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH,
                               IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif");
  return m_passwordFont;
}

std::u16string CPdfDlgBase::PdfString(uint16_t id) {
  // The language override is read only when the handler is made, so a later change in the record
  // does not reach a handler that exists. If the module path cannot be had, nothing is kept and
  // the next call tries again.
  if (!m_strings) {
    WCHAR path[MAX_PATH] = {};
    if (!instance || GetModuleFileNameW(instance, path, MAX_PATH) == 0) return {};
    const bool fixed = setupData && ReadField(setupData, SetupField::LanguageOverrideOn);
    const uint16_t language =
        setupData ? static_cast<uint16_t>(ReadField(setupData, SetupField::LanguageOverride) & 0xFFFF) : uint16_t{0};
    m_strings = std::make_unique<CResourceHandler>(path, fixed, language);
  }
  WCHAR text[kStringChars] = {};
  m_strings->LoadString(id, text, kStringChars, nullptr, false);
  // The last unit is forced to zero, so a string has at most 399 characters here.
  text[kStringChars - 1] = 0;
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

HFONT CPdfDlgBase::TextFont(HWND window) {
  // Point size, charset and face are taken at the first call; later calls return the same font,
  // whatever window they pass.
  if (m_font) return m_font;
  HDC dc = GetDC(window);
  const int height = MulDiv(PointSize(), dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
  if (dc) ReleaseDC(window, dc);
  const WCHAR* face = WideFontFace()[0] ? WideFontFace() : u"Microsoft Sans Serif";
  m_font = CreateFontW(-height, 0, 0, 0, kNormalWeight, FALSE, FALSE, FALSE, static_cast<DWORD>(Charset()), OUT_TT_PRECIS,
                       CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, face);
  return m_font;
}

void CPdfDlgBase::SetPdfTexts(HWND window, const ControlText* controls, int count, uint16_t captionId, WCHAR* caption) {
  HFONT font = TextFont(window);
  for (int i = 0; i < count; ++i) {
    const std::u16string text = PdfString(controls[i].stringId);
    if (PointSize() == 9) GrowControl(window, controls[i].controlId, 0, 2);
    HWND control = GetDlgItem(window, controls[i].controlId);
    // An id that the template lacks is skipped, and the rest of the table is still applied.
    if (!control) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowTextW(control, reinterpret_cast<LPCWSTR>(text.c_str()));
  }
  const std::u16string title = PdfString(captionId);
  // The caller's buffer must hold kTextChars units; a longer title is cut to leave room for the
  // terminator.
  const size_t n = std::min(title.size(), kTextChars - 1);
  std::copy_n(title.begin(), n, caption);
  caption[n] = 0;
  SetTitle(window, caption);
}

void CPdfDlgBase::Warn(HWND window, uint16_t textId, uint16_t captionId) {
  const std::u16string text = PdfString(textId), caption = PdfString(captionId);
  MessageBoxW(window, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(caption.c_str()),
              MB_OK | MB_ICONWARNING);
}

std::string CPdfDlgBase::EditBytes(HWND window, int id, size_t maxBytes) const {
  // Room for 34 units: twice the 16 that the password edits accept from the keyboard, and two
  // more.
  WCHAR wide[kPasswordChars * 2 + 2] = {};
  GetDlgItemTextW(window, id, wide, static_cast<int>(std::size(wide)));
  char narrow[sizeof wide * 2] = {};
  ToMultiByte(narrow, sizeof narrow, wide, true);
  // The limit applies to bytes after conversion, since 16 characters of a double-byte code page
  // can take 32 bytes while a field keeps 31. Both edits of a pair are cut in the same way, so
  // they still compare equal.
  std::string out(narrow, std::min(strnlen(narrow, sizeof narrow), maxBytes));
  // Both buffers held the password in the clear and are wiped before the stack is reused. The
  // returned string is left to the caller, which wipes it through WipeTyped.
  sealedsecret::Wipe(wide, sizeof wide);
  sealedsecret::Wipe(narrow, sizeof narrow);
  return out;
}

namespace {

struct HelpCode {
  uint32_t primary;
  const char* code;
};
// English (9) has no row because ShowHtmlHelp starts from EN and only a match replaces it. A
// language without a row ends up there too.
constexpr HelpCode kHtmlHelpCodes[] = {{1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},    {10, "ES"},
                                       {11, "FI"}, {12, "FR"}, {13, "HE"}, {14, "HU"}, {16, "IT"},   {17, "JP"},
                                       {18, "KO"}, {19, "NL"}, {20, "NO"}, {21, "PO"}, {22, "PT"},   {24, "RO"},
                                       {25, "RU"}, {29, "SW"}, {31, "TU"}, {0xC0, "CS"}, {0xC1, "CT"}};
constexpr HelpCode kContextHelpFiles[] = {
    {5, "VZWTCZ29.HLP"},  {7, "VZWTDE29.HLP"},  {9, "DUDADU29.ZOR"},  {10, "VZWTSP29.HLP"},
    {12, "VZWTFR29.HLP"}, {16, "VZWTIT29.HLP"}, {17, "VZWTJP29.HLP"}, {21, "VZWTPL29.HLP"},
    {22, "VZWTPT29.HLP"}, {25, "VZWTRU29.HLP"}, {0xC0, "VZWTCS29.HLP"}, {0xC1, "VZWTCT29.HLP"}};
constexpr char kCommonContextHelp[] = "DUDADU29.ZOR";

std::string Narrow(const WCHAR* text) {
  std::string out;
  // A null text gives an empty result because the pointer is tested before it is read. A unit from
  // 0x80 up becomes a question mark.
  for (size_t i = 0; text && text[i]; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

bool Readable(const std::string& path) {
  // Opening the file for reading tests access as well as presence.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

bool CPdfDlgBase::ShowHtmlHelp(const char* topic) {
  CApiPrinterData* data = PrinterData();
  if (!data) return false;
  std::string folder = Narrow(data->GetDriverDirectory());
  // The empty test comes first because back() must not be called on an empty string.
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const bool go = (modelrec::Value(modelInfo, modelrec::Model::FlagsA) & modelrec::ModelBit::HelpFamilyRuve) != 0;
  const std::string family = go ? "VZGO" : "VZGK";
  std::string code = "EN";
  for (const HelpCode& c : kHtmlHelpCodes)
    if (c.primary == (LanguageInForce() & 0xFFu)) code = c.code;
  // German gives VZGODE29.CHM with the model's bit set and VZGKDE29.CHM without it. Only this name
  // is probed; the English one that replaces it goes to HtmlHelpA untested.
  std::string path = folder + family + code + "29.CHM";
  if (!Readable(path)) path = folder + family + "EN29.CHM";
  const HWND shown = HtmlHelpA(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
  // A null topic still opens the help file but gives false.
  return topic && shown;
}

bool CPdfDlgBase::ShowContextHelp(HWND control, const DWORD* table) {
  CApiPrinterData* data = PrinterData();
  if (!data) return false;
  std::string folder = Narrow(data->GetDriverDirectory());
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  std::string path;
  for (const HelpCode& c : kContextHelpFiles)
    if (c.primary == (LanguageInForce() & 0xFFu)) path = folder + c.code;
  // The common file stands in for a language without a row and for a language file that cannot be
  // read. If it cannot be read either, WinHelpA is not called.
  if (path.empty() || !Readable(path)) path = folder + kCommonContextHelp;
  if (!Readable(path)) return false;
  WinHelpA(control, path.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(table));
  return true;
}

// ---- Security settings.

namespace {
void WipeTyped(TypedPasswords* t) {
  // The wipe has to come before clear, which sets the size to zero and would leave the wipe no
  // bytes to cover.
  for (std::string* s : {&t->owner, &t->ownerConfirm, &t->user, &t->userConfirm}) {
    sealedsecret::Wipe(s->data(), s->size());
    s->clear();
  }
}
}  // namespace

// OnDestroy wipes the texts as well; this covers an object whose dialog never received WM_DESTROY.
PdfSecurityDLG::~PdfSecurityDLG() { WipeTyped(&m_typed); }

INT_PTR CALLBACK PdfSecurityDLG::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<PdfSecurityDLG, &PdfSecurityDLG::OnMessage>(window, message, wParam, lParam);
}

int PdfSecurityDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  // With no target set beforehand the dialog changes the printer's own record. The options dialog
  // sets its working copy.
  if (!m_target) m_target = setupData;
  // Reset for each run, so a result of 1 from an earlier run cannot make OnDestroy store after a
  // Cancel.
  m_result = 0;
  const uint16_t id = RightToLeftLanguage(LanguageInForce()) ? kSecurityRightToLeftTemplate : kSecurityTemplate;
  return static_cast<int>(RunTemplate(this, id, &PdfSecurityDLG::Procedure));
}

INT_PTR PdfSecurityDLG::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Pairs of control id and help topic, ended by two zeros, in the form WinHelpA takes with
  // HELP_CONTEXTMENU.
  static const DWORD kHelpIds[] = {kLevelLabel, 884, kLevelList, 884, kPasswordsHeading, 100,
                                   kOwnerPasswordBox, 885, kOwnerPasswordLabel, 885, kOwnerPassword, 885,
                                   kOwnerConfirmLabel, 885, kOwnerConfirm, 885, kOpenPasswordBox, 886,
                                   kUserPasswordLabel, 886, kUserPassword, 886, kUserConfirmLabel, 886,
                                   kUserConfirm, 886, 1079, static_cast<DWORD>(-1), 1080, static_cast<DWORD>(-1),
                                   IDOK, 124, IDCANCEL, 125, 0, 0};
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_HELP: ShowHtmlHelp("12518.html"); return 1;
    case WM_CONTEXTMENU: ShowContextHelp(reinterpret_cast<HWND>(wParam), kHelpIds); return 1;
    default: return 0;
  }
}

uint16_t PdfSecurityDLG::PdfVersion() const { return modelrec::Value(modelInfo, modelrec::Model::PdfVersion); }

void PdfSecurityDLG::ShowPair(bool on, int edit, int confirm, int label, int confirmLabel) {
  for (int id : {edit, confirm, label, confirmLabel}) Enable(m_window, id, on);
  // Emptying the pair keeps leftover text out of the comparisons in Check, which look at both
  // pairs whether their boxes are on or off.
  if (!on) {
    SetDlgItemTextW(m_window, edit, u"");
    SetDlgItemTextW(m_window, confirm, u"");
  }
}

// Makes room for longer labels: the dialog grows by n, the fields and buttons move by n, and the
// owner box grows with them. Calls add up, so Dutch on Vista or later comes to 30 + 20 = 50.
void PdfSecurityDLG::Widen(int n) {
  GrowDialog(m_window, n, 0);
  for (int id : {kLevelList, kOwnerPassword, kOwnerConfirm, kUserPassword, kUserConfirm, IDOK, IDCANCEL})
    MoveControl(m_window, id, n, 0);
  for (int id : {kOwnerPasswordBox, 1079, 1080}) GrowControl(m_window, id, n, 0);
}

// The changes are relative to the sizes at hand, so this may run only once per opened dialog.
void PdfSecurityDLG::RelayoutForLanguage() {
  const bool vista = IsVistaOrLater();
  // The heading depends on the language of Windows itself as well as the dialog's: 1041 is
  // Japanese and 1033 is US English.
  const uint16_t system = GetSystemDefaultLangID();
  switch (LanguageInForce() & 0xFF) {
    case kGerman: Widen(vista ? 40 : 20); break;
    case kSpanish:
      if (vista) Widen(30);
      break;
    case kFrench:
      Widen(vista ? 40 : 20);
      // Before Vista kUserPasswordLabel keeps its width and the other three labels grow by 10;
      // from Vista on all four grow by 30.
      for (int id : {kOwnerPasswordLabel, kUserPasswordLabel, kOwnerConfirmLabel, kUserConfirmLabel})
        if (vista || id != kUserPasswordLabel) GrowControl(m_window, id, vista ? 30 : 10, 0);
      break;
    case kItalian:
      if (vista) Widen(50);
      break;
    case kDutch:
      Widen(30);
      if (vista) {
        Widen(20);
        GrowControl(m_window, kPasswordsHeading, 10, 0);
      }
      break;
    case kJapanese: GrowControl(m_window, kPasswordsHeading, system == 1041 ? -15 : 15, 0); break;
    case 18:
      if (system == 1033) GrowControl(m_window, kPasswordsHeading, 10, 0);
      break;
    case 0xC0: GrowControl(m_window, kPasswordsHeading, system == 1033 ? 20 : 10, 0); break;
    case 0xC1:
      if (system == 1033) GrowControl(m_window, kPasswordsHeading, 10, 0);
      break;
    default: break;
  }
}

INT_PTR PdfSecurityDLG::OnInitDialog(HWND window) {
  m_window = window;
  static const ControlText kTexts[] = {
      {kOpenPasswordBox, 2612}, {kOwnerPasswordBox, 2613}, {kUserPasswordLabel, 2622}, {kOwnerPasswordLabel, 2623},
      {kUserConfirmLabel, 2621}, {kOwnerConfirmLabel, 2621}, {kLevelLabel, 2617},       {kPasswordsHeading, 2627},
      {IDOK, kOkString},        {IDCANCEL, kCancelString}};
  SetPdfTexts(window, kTexts, static_cast<int>(std::size(kTexts)), 2618, m_caption);
  for (int id : {kOwnerPassword, kOwnerConfirm, kUserPassword, kUserConfirm}) {
    // This limits typing to 16 characters; the limit in bytes is applied by EditBytes when OK
    // reads the edits.
    SendDlgItemMessageW(window, id, EM_LIMITTEXT, kPasswordChars, 0);
    SendDlgItemMessageW(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(PasswordFont(window)), TRUE);
  }
  // Load has to come before the boxes and pairs are set, because they are filled from m_choices
  // and not from the record.
  m_choices.Load(m_target, m_printAndSave);
  // The edits start empty: a stored password is kept while they stay so, never shown.
  SetCheck(window, kOpenPasswordBox, m_choices.OpenRequired());
  SetCheck(window, kOwnerPasswordBox, m_choices.OwnerRequired());
  ShowPair(m_choices.OpenRequired(), kUserPassword, kUserConfirm, kUserPasswordLabel, kUserConfirmLabel);
  ShowPair(m_choices.OwnerRequired(), kOwnerPassword, kOwnerConfirm, kOwnerPasswordLabel, kOwnerConfirmLabel);
  // SetOwnerRequired ignores changes in this state too, so the choice stays off even if a command
  // for the box arrives.
  if (m_choices.OwnerPartDisabled()) Enable(window, kOwnerPasswordBox, false);
  const auto entries = LevelEntries(PdfVersion());
  // The rows must keep the table's order, since OK stores the level by row index. Stopping at the
  // first failed add keeps later rows from moving up into a wrong index.
  for (const LevelEntry& e : entries) {
    const std::u16string text = PdfString(e.stringId);
    if (SendDlgItemMessageW(window, kLevelList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) < 0) break;
  }
  // For -1 CB_SETCURSEL clears the selection, as with a stored level 5 on a model whose PDF
  // version is 0. If the user then picks nothing, CB_GETCURSEL gives -1 at OK and level 1 is
  // stored.
  SendDlgItemMessageW(window, kLevelList, CB_SETCURSEL, static_cast<WPARAM>(LevelIndex(m_choices.StoredLevel(), PdfVersion())),
                      0);
  // The heading as wide as three quarters of its text in the device context's own font
  // (wider than the dialog's) and 8 pixels.
  if (HWND heading = GetDlgItem(window, kPasswordsHeading)) {
    WCHAR text[kTextChars] = {};
    GetWindowTextW(heading, text, kTextChars);
    HDC dc = GetDC(heading);
    SIZE size{};
    size_t length = 0;
    while (text[length]) ++length;
    if (dc && GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size)) {
      RECT r{};
      ControlClientRect(window, kPasswordsHeading, &r);
      // The growth is the wanted width less the present one: a text of 200 pixels wants 200 * 3 /
      // 4 + 8 = 158, so a heading of 120 grows by 38 and one of 170 shrinks by 12.
      // RelayoutForLanguage has to follow, because this step would cancel its change to the
      // heading.
      GrowControl(window, kPasswordsHeading, size.cx * 3 / 4 + 8 - (r.right - r.left), 0);
    }
    if (dc) ReleaseDC(heading, dc);
  }
  SetFocus(GetDlgItem(window, IDOK));
  RelayoutForLanguage();
  ShowWindow(window, SW_SHOW);
  // FALSE tells the dialog manager that the focus has been set here; TRUE would let it choose a
  // control itself.
  return FALSE;
}

INT_PTR PdfSecurityDLG::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  switch (id) {
    case kOpenPasswordBox:
      // Switching the box off forgets the stored password at once, so switching it on again calls
      // for a typed one.
      m_choices.SetOpenRequired(Checked(m_window, kOpenPasswordBox));
      ShowPair(m_choices.OpenRequired(), kUserPassword, kUserConfirm, kUserPasswordLabel, kUserConfirmLabel);
      break;
    case kOwnerPasswordBox:
      m_choices.SetOwnerRequired(Checked(m_window, kOwnerPasswordBox));
      ShowPair(m_choices.OwnerRequired(), kOwnerPassword, kOwnerConfirm, kOwnerPasswordLabel, kOwnerConfirmLabel);
      break;
    case IDOK: {
      WipeTyped(&m_typed);
      m_typed.owner = EditBytes(m_window, kOwnerPassword, kPasswordBytes);
      m_typed.ownerConfirm = EditBytes(m_window, kOwnerConfirm, kPasswordBytes);
      m_typed.user = EditBytes(m_window, kUserPassword, kPasswordBytes);
      m_typed.userConfirm = EditBytes(m_window, kUserConfirm, kPasswordBytes);
      // The target is passed along because a box with empty edits is judged by the password stored
      // there.
      const SecurityRefusal refusal = m_choices.Check(m_target, m_typed);
      if (refusal.text) {
        // The typed texts are wiped before the message box, which may stay open for any length of
        // time. The refusal holds only ids and flags, so nothing is needed from them any more.
        WipeTyped(&m_typed);
        Warn(m_window, refusal.text, refusal.caption);
        if (refusal.emptyOwner) {
          SetDlgItemTextW(m_window, kOwnerPassword, u"");
          SetDlgItemTextW(m_window, kOwnerConfirm, u"");
        }
        if (refusal.emptyUser) {
          SetDlgItemTextW(m_window, kUserPassword, u"");
          SetDlgItemTextW(m_window, kUserConfirm, u"");
        }
        // Focus 0, used when the two passwords are equal, leaves the focus where it is, and the
        // edits keep their text.
        if (refusal.focus) SetFocus(GetDlgItem(m_window, refusal.focus));
        break;
      }
      // The index and the typed texts are kept for OnDestroy, which does the storing.
      m_levelIndex = static_cast<int>(SendDlgItemMessageW(m_window, kLevelList, CB_GETCURSEL, 0, 0));
      m_result = 1;
      EndDialog(m_window, IDOK);
      break;
    }
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_window, 0);
      break;
    default: break;
  }
  return 1;
}

INT_PTR PdfSecurityDLG::OnDestroy() {
  // Store reads m_typed, so the wipe has to follow it. After a Cancel the target stays untouched
  // and only the wipe runs.
  if (m_result == 1 && m_target) m_choices.Store(m_target, m_typed, m_levelIndex, PdfVersion());
  WipeTyped(&m_typed);
  m_window = nullptr;
  return 0;
}

// ---- Save-to-file settings.

INT_PTR CALLBACK PdfSaveToFileDLG::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<PdfSaveToFileDLG, &PdfSaveToFileDLG::OnMessage>(window, message, wParam, lParam);
}

int PdfSaveToFileDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  if (!m_target) m_target = setupData;
  m_result = 0;
  // Set before the template runs, because the handling of EN_CHANGE cuts the directory text by
  // this code page.
  codePage = DialogCodePage(LanguageInForce());
  const uint16_t id = RightToLeftLanguage(LanguageInForce()) ? kSaveToFileRightToLeftTemplate : kSaveToFileTemplate;
  return static_cast<int>(RunTemplate(this, id, &PdfSaveToFileDLG::Procedure));
}

INT_PTR PdfSaveToFileDLG::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: ShowHtmlHelp("12518.html"); return 1;
    default: return 0;
  }
}

void PdfSaveToFileDLG::EnableDefaultFileControls() {
  // Naming, directory and browse button matter only for automatic saving; the two save mode
  // buttons do not depend on it.
  for (int id : {kNamingList, kDirectoryLabel, kDirectoryEdit, kBrowseButton}) Enable(m_window, id, m_choices.automatic);
}

std::u16string PdfSaveToFileDLG::DirectoryText() const {
  // Holds 260 characters and the terminator; GetDlgItemTextW cuts a longer text to that.
  WCHAR text[261] = {};
  GetDlgItemTextW(m_window, kDirectoryEdit, text, 261);
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// The chosen folder, with a backslash after it, goes into the field as typed text does, so the
// field's byte cut applies; a cancelled browser or a folder without a file-system path leaves
// the field alone. A 259-character folder has no room for the backslash and is taken as it is.
void PdfSaveToFileDLG::BrowseForDirectory() {
  const std::u16string title = PdfString(kFolderTitleString);
  BROWSEINFOW info{};
  info.hwndOwner = m_window;
  info.lpszTitle = reinterpret_cast<LPCWSTR>(title.c_str());
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return;
  WCHAR path[MAX_PATH] = {};
  const bool found = SHGetPathFromIDListW(chosen, path) && path[0];
  // The item list belongs to the caller, so it is freed before the result is tested and both ways
  // out release it.
  CoTaskMemFree(chosen);
  if (!found) return;
  std::u16string folder(reinterpret_cast<const char16_t*>(path));
  if (folder.back() != u'\\' && folder.size() + 1 < MAX_PATH) folder += u'\\';
  SetDlgItemTextW(m_window, kDirectoryEdit, reinterpret_cast<LPCWSTR>(folder.c_str()));
  // The text is read back instead of taken from folder, because EN_CHANGE is handled within the
  // call above and may have shortened the field.
  m_choices.directory = DirectoryText();
}

INT_PTR PdfSaveToFileDLG::OnInitDialog(HWND window) {
  m_window = window;
  static const ControlText kTexts[] = {{kSaveOnlyButton, 2648}, {kSaveAndPrintButton, 2649}, {kAutomaticBox, 2632},
                                       {kDirectoryLabel, 2635}, {kBrowseButton, 2636},       {IDOK, kOkString},
                                       {IDCANCEL, kCancelString}};
  SetPdfTexts(window, kTexts, static_cast<int>(std::size(kTexts)), kSaveToFileCaption, m_caption);
  for (int id : {kNamingList, kDirectoryEdit})
    SendDlgItemMessageW(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont(window)), TRUE);
  // This counts characters, while the directory is limited in bytes: 240 double-byte characters
  // would take 480. EN_CHANGE therefore cuts by bytes as well.
  SendDlgItemMessageW(window, kDirectoryEdit, EM_LIMITTEXT, kDirectoryBytes, 0);
  m_choices = LoadSaveToFile(m_target, m_security);
  if (!m_choices.saveAndPrintOffered) Enable(window, kSaveAndPrintButton, false);
  // A stored mode that is neither of the two leaves both buttons off and is kept until one of them
  // is clicked.
  SetCheck(window, kSaveOnlyButton, m_choices.saveMode == kSaveOnly);
  SetCheck(window, kSaveAndPrintButton, m_choices.saveMode == kSaveAndPrint);
  SetCheck(window, kAutomaticBox, m_choices.automatic);
  int selected = 0;
  int index = 0;
  for (const NamingEntry& e : NamingEntries()) {
    const std::u16string text = PdfString(e.stringId);
    const LRESULT at = SendDlgItemMessageW(window, kNamingList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    // The item data holds the naming value in the high word and the row in the low one: value 1 in
    // row 1 gives 0x00010001, and OK gets the 1 back by shifting 16 bits.
    SendDlgItemMessageW(window, kNamingList, CB_SETITEMDATA, static_cast<WPARAM>(at),
                        static_cast<LPARAM>((static_cast<uint32_t>(e.value) << 16) | static_cast<uint32_t>(index)));
    if (e.value == m_choices.naming) selected = index;
    ++index;
  }
  SendDlgItemMessageW(window, kNamingList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  EnableDefaultFileControls();
  // Setting the text raises EN_CHANGE at once; the guard keeps the handler from cutting the loaded
  // path before the user has touched it.
  m_editGuard = true;
  SetDlgItemTextW(window, kDirectoryEdit, reinterpret_cast<LPCWSTR>(m_choices.directory.c_str()));
  m_editGuard = false;
  SetFocus(GetDlgItem(window, IDOK));
  ShowWindow(window, SW_SHOW);
  return FALSE;
}

INT_PTR PdfSaveToFileDLG::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int notification = HIWORD(wParam);
  switch (id) {
    case kSaveOnlyButton: m_choices.saveMode = kSaveOnly; break;
    case kSaveAndPrintButton: m_choices.saveMode = kSaveAndPrint; break;
    case kAutomaticBox:
      // The member is flipped instead of read from the box, which works because OnInitDialog set
      // the box from the same member.
      m_choices.automatic = !m_choices.automatic;
      EnableDefaultFileControls();
      break;
    case kBrowseButton: BrowseForDirectory(); break;
    case kDirectoryEdit:
      if (notification == EN_CHANGE) {
        if (m_editGuard) break;
        const std::u16string text = DirectoryText();
        const std::u16string cut = CutToBytes(text, codePage, kDirectoryBytes);
        // The field is rewritten only if something was cut, because setting its text moves the
        // caret. The guard stops the handler from answering its own change, and the selection then
        // puts the caret behind the last character.
        if (cut.size() < text.size()) {
          m_editGuard = true;
          SetDlgItemTextW(m_window, kDirectoryEdit, reinterpret_cast<LPCWSTR>(cut.c_str()));
          m_editGuard = false;
          SendDlgItemMessageW(m_window, kDirectoryEdit, EM_SETSEL, cut.size(), cut.size());
        }
      } else if (notification == EN_KILLFOCUS) {
        // Tidying waits until the field loses the focus, since a backslash added after each
        // keystroke would get in the way of typing.
        const std::u16string tidy = TidyDirectory(DirectoryText());
        m_editGuard = true;
        SetDlgItemTextW(m_window, kDirectoryEdit, reinterpret_cast<LPCWSTR>(tidy.c_str()));
        m_editGuard = false;
      }
      break;
    case IDOK:
      // With automatic saving off the field is neither checked nor read, so a bad path does not
      // block OK and m_choices.directory keeps the loaded or last browsed folder.
      if (m_choices.automatic) {
        const std::u16string dir = DirectoryText();
        // The check may create the directory, which then stays even if the options dialog is
        // cancelled afterwards.
        const DirectoryVerdict verdict = ValidateDirectory(dir);
        if (verdict != DirectoryVerdict::kValid) {
          Warn(m_window, DirectoryWarning(verdict), kSaveToFileCaption);
          SetFocus(GetDlgItem(m_window, kDirectoryEdit));
          break;
        }
        m_choices.directory = dir;
      }
      {
        const LRESULT at = SendDlgItemMessageW(m_window, kNamingList, CB_GETCURSEL, 0, 0);
        // With no row selected, row 0 is asked instead; if that fails as well, the naming becomes
        // 0.
        const LRESULT data = SendDlgItemMessageW(m_window, kNamingList, CB_GETITEMDATA, at >= 0 ? static_cast<WPARAM>(at) : 0, 0);
        m_choices.naming = data >= 0 ? static_cast<uint8_t>((static_cast<uint32_t>(data) >> 16) & 0xFF) : uint8_t{0};
      }
      m_result = 1;
      EndDialog(m_window, IDOK);
      break;
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_window, 0);
      break;
    default: break;
  }
  return 1;
}

INT_PTR PdfSaveToFileDLG::OnDestroy() {
  // The mode, naming and directory reach the target only here, so a Cancel leaves it as it was.
  if (m_result == 1 && m_target) StoreSaveToFile(m_target, m_choices);
  m_window = nullptr;
  return 0;
}

// ---- The options.

INT_PTR CALLBACK PDLPdfDLG::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<PDLPdfDLG, &PDLPdfDLG::OnMessage>(window, message, wParam, lParam);
}

int PDLPdfDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  m_result = 0;
  const uint16_t language = LanguageInForce();
  // Right-to-left languages are decided first; the Segoe template needs both Vista or later and a
  // language that European accepts.
  const uint16_t id = RightToLeftLanguage(language)                      ? kOptionsRightToLeftTemplate
                      : IsVistaOrLater() && European(language) ? kOptionsSegoeTemplate
                                                                   : kOptionsTemplate;
  return static_cast<int>(RunTemplate(this, id, &PDLPdfDLG::Procedure));
}

INT_PTR PDLPdfDLG::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static const DWORD kHelpIds[] = {kEmbedFontsBox, 878, kSecurityBox, 880, kCompressBox, 879, kPrintAndSaveBox, 881,
                                   kSecuritySettingsButton, 882, kSaveSettingsButton, 883, IDOK, 124, IDCANCEL, 125,
                                   0, 0};
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_HELP: ShowHtmlHelp("12518.html"); return 1;
    case WM_CONTEXTMENU: ShowContextHelp(reinterpret_cast<HWND>(wParam), kHelpIds); return 1;
    default: return 0;
  }
}

INT_PTR PDLPdfDLG::OnInitDialog(HWND window) {
  m_window = window;
  m_options = PdfOptions();
  // The copy takes the stored passwords along, which is why OnDestroy wipes it on both OK and
  // Cancel.
  if (setupData) m_working = *setupData;
  if (!modelInfo) return TRUE;
  static const ControlText kTexts[] = {{kEmbedFontsBox, 2610}, {kSecurityBox, 2605},        {kCompressBox, 2606},
                                       {kPrintAndSaveBox, 2607}, {kSecuritySettingsButton, 2628}, {kSaveSettingsButton, 2651},
                                       {IDOK, kOkString},       {IDCANCEL, kCancelString}};
  SetPdfTexts(window, kTexts, static_cast<int>(std::size(kTexts)), 2611, m_caption);
  // From here on m_options is the live state of the four boxes; clicks do not update the matching
  // bits in m_working.
  m_options = LoadOptions(&m_working);
  SetCheck(window, kEmbedFontsBox, m_options.embedFonts);
  SetCheck(window, kSecurityBox, m_options.security);
  SetCheck(window, kCompressBox, m_options.compress);
  SetCheck(window, kPrintAndSaveBox, m_options.printAndSave);
  Enable(window, kSecuritySettingsButton, m_options.security);
  ShowWindow(GetDlgItem(window, kSaveSettingsButton), m_options.printAndSave ? SW_SHOW : SW_HIDE);
  Enable(window, kSaveSettingsButton, m_options.printAndSave);
  int widen = 0;
  switch (LanguageInForce() & 0xFF) {
    case kGerman: widen = 30; break;
    case kFrench: widen = IsVistaOrLater() ? 45 : 30; break;
    case kJapanese: widen = 20; break;
    case kDutch: widen = IsVistaOrLater() ? 25 : 10; break;
    default: break;
  }
  if (widen) GrowControl(window, kPrintAndSaveBox, widen, 0);
  ShowWindow(window, SW_SHOW);
  return TRUE;
}

INT_PTR PDLPdfDLG::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    // The clicks flip members without asking the boxes; both were set from the same values in
    // OnInitDialog and so stay in step.
    case kEmbedFontsBox: m_options.embedFonts = !m_options.embedFonts; break;
    case kCompressBox: m_options.compress = !m_options.compress; break;
    case kSecurityBox:
      m_options.security = !m_options.security;
      Enable(m_window, kSecuritySettingsButton, m_options.security);
      break;
    case kPrintAndSaveBox:
      m_options.printAndSave = !m_options.printAndSave;
      ShowWindow(GetDlgItem(m_window, kSaveSettingsButton), m_options.printAndSave ? SW_SHOW : SW_HIDE);
      Enable(m_window, kSaveSettingsButton, m_options.printAndSave);
      break;
    case kSecuritySettingsButton: {
      PdfSecurityDLG security;
      // The live box state is passed because the bit in m_working is still the loaded one. With
      // print and save just ticked and save mode 2, the owner part opens disabled.
      security.SetContext(&m_working, m_options.printAndSave);
      security.DoModal(m_window, instance, settings, collection);
      break;
    }
    case kSaveSettingsButton:
      // The button is hidden while print and save is off, and a command that arrives for it then
      // is ignored.
      if (IsWindowVisible(GetDlgItem(m_window, kSaveSettingsButton))) {
        PdfSaveToFileDLG save;
        save.SetContext(&m_working, m_options.security);
        save.DoModal(m_window, instance, settings, collection);
      }
      break;
    case IDOK:
      m_result = 1;
      EndDialog(m_window, IDOK);
      break;
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_window, 0);
      break;
    default: break;
  }
  // Runs after the sub-dialogs too, since either may have changed its side of the rule. EndDialog
  // does not destroy the window at once, so after OK the rule is still applied before OnDestroy
  // copies m_working.
  ApplyPrintPasswordRule(&m_working, m_options.printAndSave, m_options.security);
  return 1;
}

INT_PTR PDLPdfDLG::OnDestroy() {
  if (m_result == 1 && setupData) {
    // The order matters: the copy brings over the box bits as loaded, and StoreOptions then writes
    // the live ones. The other way round the old bits would return, and so would passwords that
    // StoreOptions clears when security is off.
    CopyPdfFields(&m_working, setupData);
    StoreOptions(setupData, m_options);
  }
  // The copy holds the passwords too.
  sealedsecret::Wipe(m_working.bytes, sizeof m_working.bytes);
  m_window = nullptr;
  return 0;
}
