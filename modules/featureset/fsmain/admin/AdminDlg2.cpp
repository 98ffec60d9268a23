// The administrator settings dialog's frame: its tabs by capability, their labels and font,
// the pages made on first selection, tab changes a page refuses, OK decided by the pages, and
// the pages' save at the end.
#include "admin/AdminDlg2.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "admin/AdminPages.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "uikit/Binding.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/resources.h"

namespace M = modelrec::Model;
namespace B = modelrec::ModelBit;
using modelrec::Value;

// What binds a page's window: its frame and its tab.
struct AdminPageSlot {
  // Points back to the frame without owning it. The frame keeps the slot in m_slots, because the
  // page's window holds the slot's address and passes it to PageMessage for as long as it exists.
  CAdminDlg2* frame;
  AdminTab tab;
};

namespace {

// These are compared with the low byte of the language number only. Chinese has two values of its
// own here, so that byte alone can tell the simplified form from the traditional one.
constexpr uint16_t kPrimaryArabic = 1, kPrimaryHebrew = 13, kPrimaryJapanese = 17, kPrimaryKorean = 18,
                   kPrimaryThai = 30, kPrimaryFarsi = 41, kPrimaryVietnamese = 42, kPrimarySimplifiedChinese = 0xC0,
                   kPrimaryTraditionalChinese = 0xC1;
constexpr size_t kLabelChars = 400;
constexpr char16_t kPolicyModuleName[] = u"VZPCQX64.dll";

// The pages of this build (admin/AdminPages.h); a tab without one shows an empty area.
class CPlainAdminPages final : public CAdminPages {
 public:
  std::unique_ptr<CAdminPage> Make(AdminTab tab) override { return MakeAdminPage(tab); }
};

// The face points at a string literal, so a TabFont can be returned and copied freely.
struct TabFont {
  int points;
  BYTE charSet;
  const char16_t* face;
};

// Only the low byte of the language decides: 0x0411 gives 0x11, which is 17 and picks the Japanese
// font. The operating system matters in the default case alone.
TabFont TabFontFor(uint16_t language, bool vistaOrLater) {
  switch (language & 0xFF) {
    case kPrimaryJapanese: return {9, SHIFTJIS_CHARSET, u"Ms UI Gothic"};
    case kPrimaryKorean: return {9, HANGUL_CHARSET, u"Gulim"};
    case kPrimarySimplifiedChinese: return {9, GB2312_CHARSET, u"Simsun"};
    case kPrimaryTraditionalChinese: return {9, CHINESEBIG5_CHARSET, u"PMingliu"};
    default: return {8, DEFAULT_CHARSET, vistaOrLater ? u"Segoe UI" : u"Microsoft Sans Serif"};
  }
}

}  // namespace

// Built on the first call and shared by every dialog that brings no maker of its own. It holds no
// state, so sharing it costs nothing.
CAdminPages& DefaultAdminPages() {
  static CPlainAdminPages pages;
  return pages;
}

// The maker is borrowed, never deleted here, so one that is passed in must live until OnInitDialog
// has made the pages.
CAdminDlg2::CAdminDlg2(CAdminPages* pages) : m_pagesMaker(pages ? pages : &DefaultAdminPages()) {}

// The order matters. Destroying the window first runs OnDestroy while the pages still exist, the
// font goes once the tab control no longer uses it, and the policy object goes before the module
// that made it. OnDestroy nulls both policy pointers, so nothing is released twice.
CAdminDlg2::~CAdminDlg2() {
  if (Window() && IsWindow(Window())) DestroyWindow(Window());
  if (m_tabFont) DeleteObject(m_tabFont);
  delete m_policy;  // also if the window never reached its WM_DESTROY
  if (m_policyModule) FreeLibrary(m_policyModule);
}

bool CAdminDlg2::HasUserLogin(const ModelRecord* model) { return model && (Value(model, M::FlagsE) & B::UserLoginSupported); }
// Either of two bits is enough for the tab, and a null model has none.
bool CAdminDlg2::HasJobAccounting(const ModelRecord* model) {
  return model &&
         ((Value(model, M::CodeWord) & B::JobAccountingSupported) || (Value(model, M::FlagsA) & B::JobAccountingOffered));
}
// Narrower than HasJobAccounting: a model with only the CodeWord bit gets the tab but answers
// false here.
bool CAdminDlg2::ChecksCodes(const ModelRecord* model) {
  return model && (Value(model, M::FlagsA) & B::JobAccountingOffered);
}
bool CAdminDlg2::HasNineDigitCodes(const ModelRecord* model) {
  return model && (Value(model, M::FlagsC) & B::LongAccountIds);
}
// Without a model the kind is 0. FieldLengths treats kind 1 as the one with long fields.
uint16_t CAdminDlg2::UserIdKind(const ModelRecord* model) {
  return model ? static_cast<uint16_t>(Value(model, M::LoginTextKind)) : 0;
}

// Two label styles are handled. The listed languages may carry the key letter in brackets after
// the text, so "Login(&U)" becomes "Login"; the others mark a letter inside the word, so "&Login"
// becomes "Login". At most one mark is removed.
std::u16string CAdminDlg2::WithoutMnemonic(const std::u16string& text, uint32_t language) {
  std::u16string out = text;
  switch (language & 0xFF) {
    case kPrimaryArabic:
    case kPrimaryHebrew:
    case kPrimaryJapanese:
    case kPrimaryKorean:
    case kPrimaryThai:
    case kPrimaryFarsi:
    case kPrimarySimplifiedChinese:
    case kPrimaryTraditionalChinese:
      // Erases four characters, which assumes one key letter and a closing bracket after "(&".
      // Whatever follows stays: "User(&U):" becomes "User:".
      if (size_t at = out.find(u"(&"); at != std::u16string::npos)
        out.erase(at, 4);
      else if (size_t amp = out.find(u'&'); amp != std::u16string::npos)
        out.erase(amp, 1);
      break;
    default:
      // A doubled ampersand stands for a literal one, so such a text is returned whole, even if it
      // also holds a single mark.
      if (out.find(u"&&") != std::u16string::npos) break;
      if (size_t amp = out.find(u'&'); amp != std::u16string::npos) out.erase(amp, 1);
      break;
  }
  return out;
}

// A languageColon of 0 means the language has none of its own. Only one character is ever removed:
// "Code:" becomes "Code" and "Code::" becomes "Code:", while a Vietnamese "Code:" with
// languageColon 0 stays as it is.
std::u16string CAdminDlg2::WithoutTrailingColon(const std::u16string& text, char16_t languageColon, uint32_t language) {
  if (text.empty()) return text;
  const char16_t last = text.back();
  // Vietnamese labels keep a ":" of the dialog code page; only the language's own colon goes.
  const bool colon = (language & 0xFF) == kPrimaryVietnamese ? languageColon && last == languageColon
                                                           : last == u':' || (languageColon && last == languageColon);
  return colon ? text.substr(0, text.size() - 1) : text;
}

// Tabs that are not shown hold -1, and the tab control also reports -1 when nothing is selected.
// The test for index >= 0 keeps the two from matching; any unknown index gives General.
AdminTab CAdminDlg2::TabAt(int index) const {
  for (int t = 0; t < kAdminTabCount; ++t)
    if (m_tabIndex[t] == index && index >= 0) return static_cast<AdminTab>(t);
  return AdminTab::General;
}

// The setup data and the language must be in place before the modal run, since OnInitDialog loads
// the policy module and builds the labels from them.
INT_PTR CAdminDlg2::DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  CApiPrinterData* pd = PrinterData();
  m_pSetupData = pd ? pd->GetSetupData() : nullptr;
  // The override counts only while its switch is on, and is cut to 16 bits. Otherwise the user
  // interface's language applies, or English without printer data.
  m_language = m_pSetupData && ReadField(m_pSetupData, SetupField::LanguageOverrideOn)
                   ? (ReadField(m_pSetupData, SetupField::LanguageOverride) & 0xFFFF)
                   : (pd ? pd->GetUILanguage() : kEnglish);
  // Starts as not accepted, so OnDestroy tells the pages to keep nothing unless OnOk has run.
  m_answer = 0;
  // The resource module holds the frame in one id with a form per language (right-to-left
  // languages mirror it); the form follows the dialog's language, which the setup data can
  // set apart from the user interface's.
  HINSTANCE module = ResourceModule();
  HRSRC form = module ? FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(kTemplate),
                                        static_cast<WORD>(m_language))
                      : nullptr;
  const void* frame = form ? LockResource(LoadResource(module, form)) : nullptr;
  // No window has been made at this point, so neither OnInitDialog nor OnDestroy runs for this
  // result.
  if (!frame) return -1;
  return RunModalIndirect(module, static_cast<LPCDLGTEMPLATEW>(frame), parent);
}

// Asks the policy manager afresh each time, since its state can differ from the setup data's. If
// the query fails, the last known state stands; without a manager the answer is false whatever
// m_policyOn holds.
bool CAdminDlg2::PolicyOn() {
  if (m_policy) {
    uint8_t on = 0;
    uint32_t length = sizeof on;
    if (m_policy->GetVzpmSetting(kPolicyOnSetting, &on, &length)) m_policyOn = on != 0;
  }
  return m_policy && m_policyOn;
}

// The area inside the tab control, below its labels, in the dialog's client coordinates, because
// the pages are children of the dialog and not of the tab control. Empty without a tab control.
RECT CAdminDlg2::DisplayArea() const {
  RECT area{};
  if (!m_tab) return area;
  GetClientRect(m_tab, &area);
  SendMessageW(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // The count of 2 makes the call treat the points as one rectangle, which keeps left and right in
  // order when a window is mirrored.
  MapWindowPoints(m_tab, Window(), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

INT_PTR CAdminDlg2::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(Window()); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      OnCommand(id);
      // Typing in the login page's name and password boxes repaints nothing else.
      if (id != kUserNameEdit && id != kPasswordEdit && Window()) {
        InvalidateRect(Window(), nullptr, FALSE);
        UpdateWindow(Window());
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == m_tab && OnNotify(header)) {
        // A dialog procedure passes a notification's result through this slot. For
        // TCN_SELCHANGING, 0 lets the selection move, which OnNotify relies on.
        SetWindowLongPtrW(Window(), DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: {
      const HWND policy = PageWindow(AdminTab::Policy);
      CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam),
                  m_policy && policy && IsWindowVisible(policy) ? kPolicyHelpId : kHelpId);
      return TRUE;
    }
    case WM_CONTEXTMENU: CallSmallHelp(reinterpret_cast<HWND>(wParam), kHelpId); return TRUE;
    case WM_DESTROY: OnDestroy(); return FALSE;
    default: return FALSE;
  }
}

// The model record and the policy module come first because they decide which tabs exist. The tab
// positions must then be set before InsertTabs and ShowTab, which look them up.
void CAdminDlg2::OnInitDialog(HWND dialog) {
  CApiPrinterData* pd = PrinterData();
  m_pModelRecord = pd ? pd->GetModelInfo() : nullptr;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  LoadPolicyModule();
  m_tab = GetDlgItem(dialog, kTabControl);
  MakeTabFont();
  // Every page object the dialog shows is made now, its window on its first selection.
  m_tabIndex.fill(-1);
  // Positions are handed out without gaps, so they equal the tab control's own indexes. With job
  // accounting but no user login, General is 0, Lock 1 and JobAccounting 2.
  int next = 0;
  m_tabIndex[static_cast<int>(AdminTab::General)] = next++;
  m_tabIndex[static_cast<int>(AdminTab::Lock)] = next++;
  if (HasUserLogin(m_pModelRecord)) m_tabIndex[static_cast<int>(AdminTab::UserLogin)] = next++;
  if (HasJobAccounting(m_pModelRecord)) m_tabIndex[static_cast<int>(AdminTab::JobAccounting)] = next++;
  if (m_policy) m_tabIndex[static_cast<int>(AdminTab::Policy)] = next++;
  // The policy tab gets no page object: its window is a bare container that the policy manager
  // fills in ShowTab.
  for (int t = 0; t < kAdminTabCount; ++t)
    if (m_tabIndex[t] >= 0 && static_cast<AdminTab>(t) != AdminTab::Policy)
      m_pages[t] = m_pagesMaker->Make(static_cast<AdminTab>(t));
  InsertTabs();
  if (m_policy) SendPolicySettings();
  ShowTab(0);
  // Moved later to the page being checked, by OnNotify and OnOk.
  m_target = dialog;
  static const ControlTextEntry texts[] = {{IDOK, 915}, {IDCANCEL, 916}};
  SetControlTexts(dialog, texts, 2, nullptr, 0);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  if (LoadString(kTitleString, title, narrow)) SetWindowTextW(dialog, title);
  ReLayOutControls(dialog, kHelpId);
}

// Hands the manager its starting state. The language and the key path go even without setup data;
// everything after them is read from it. Needs a non-null m_policy, which the caller checks.
void CAdminDlg2::SendPolicySettings() {
  CApiPrinterData* pd = PrinterData();
  const uint32_t language = m_language;
  m_policy->SetVzpmSetting(kPolicyLanguageSetting, &language);
  std::u16string path = u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\";
  if (pd && pd->GetPrinterName()) path += pd->GetPrinterName();
  path += u"\\PolicyManager";
  m_policy->SetVzpmSetting(kPolicyKeyPathSetting, path.c_str());
  if (!m_pSetupData) return;
  const uint8_t on = ReadField(m_pSetupData, SetupField::PolicyOn);
  m_policyOn = on != 0;
  m_policy->SetVzpmSetting(kPolicyOnSetting, &on);
  // The texts go as terminated copies of their fields; the password's copy is wiped after.
  auto text = [&](int32_t id, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    // The copy has one unit more than the field, so a text that fills its field completely still
    // ends in a zero. A field of 64 bytes gives 32 units and a copy of 33.
    constexpr size_t units = sizeof(typename Field::type) / sizeof(char16_t);
    std::u16string copy(units + 1, u'\0');
    std::memcpy(copy.data(), FieldBytes(m_pSetupData, field), units * sizeof(char16_t));
    copy[units] = u'\0';
    m_policy->SetVzpmSetting(id, copy.c_str());
    std::fill(copy.begin(), copy.end(), u'\0');
  };
  text(kPolicyUserSetting, SetupField::LoginNameWide);
  text(kPolicyPasswordSetting, SetupField::LoginPasswordWide);
  text(kPolicyServerSetting, SetupField::PolicyServer);
  text(kPolicyPortSetting, SetupField::PolicyPort);
  const uint8_t notify = ReadField(m_pSetupData, SetupField::PolicyNotify);
  m_policy->SetVzpmSetting(kPolicyNotifySetting, &notify);
  const uint32_t conflict = ReadField(m_pSetupData, SetupField::PolicyNotifyKind);
  m_policy->SetVzpmSetting(kPolicyConflictSetting, &conflict);
  const uint32_t authentication = ReadField(m_pSetupData, SetupField::PolicyWindowsLogin);
  m_policy->SetVzpmSetting(kPolicyAuthenticationSetting, &authentication);
  const uint32_t subKind = rules::ModelSubKind(m_pModelRecord);
  // 1 for models of kind 2 with sub-kind 18 or 21, and 0 for other combinations.
  const uint8_t noWindowsLogin = rules::ModelKind(m_pModelRecord) == 2 && (subKind == 18 || subKind == 21) ? 1 : 0;
  m_policy->SetVzpmSetting(kPolicyNoWindowsLoginSetting, &noWindowsLogin);
}

// Each early return leaves m_policy null, and the dialog then runs without a policy tab. Needs
// m_pSetupData, which DoModal has set by now.
void CAdminDlg2::LoadPolicyModule() {
  CApiPrinterData* pd = PrinterData();
  if (!m_pSetupData || !ReadField(m_pSetupData, SetupField::PolicyInstalled) || !pd) return;
  const WCHAR* directory = pd->GetDriverDirectory();
  if (!directory) return;
  // The name is appended directly, so the directory has to end in a backslash already.
  const std::u16string path = std::u16string(directory) + kPolicyModuleName;
  m_policyModule = modulefolder::LoadFromItsFolder(path.c_str(), "CAdminDlg2::LoadPolicyModule");
  if (!m_policyModule) return;
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(m_policyModule, "GetClass"));
  // The object belongs to the dialog from here. If the module has no such export it stays loaded
  // without an object until OnDestroy frees it.
  if (getClass) m_policy = getClass();
}

// The limit is capped at kLabelChars, one less than the zeroed buffer holds. Without printer data
// the label is empty.
std::u16string CAdminDlg2::Label(uint16_t id, size_t limit) {
  WCHAR text[kLabelChars + 1] = {};
  CApiPrinterData* pd = PrinterData();
  if (pd) pd->LoadString(id, text, static_cast<uint32_t>(std::min(limit, kLabelChars)), nullptr, false);
  return text;
}

void CAdminDlg2::InsertTabs() {
  if (!m_tab) return;
  std::u16string labels[kAdminTabCount];
  labels[0] = Label(kGeneralLabel, kLabelChars);
  labels[1] = Label(kLockLabel, kLabelChars);
  labels[2] = WithoutMnemonic(Label(kUserLoginLabel, kLabelChars), m_language);
  const std::u16string colon = Label(kColonString, 2);
  labels[3] = WithoutTrailingColon(Label(kJobAccountingLabel, kLabelChars), colon.empty() ? 0 : colon[0], m_language);
  if (m_policy) {
    WCHAR title[kLabelChars] = {};
    // The length is in bytes, 800 for 400 characters. If the query fails the tab is still
    // inserted, with an empty label.
    uint32_t length = sizeof title;
    if (m_policy->GetVzpmSetting(kPolicyTitleSetting, title, &length)) {
      title[kLabelChars - 1] = 0;
      labels[4] = title;
    }
  }
  // Positions rise with t, so each insert lands at the end and the control's index matches
  // m_tabIndex.
  for (int t = 0; t < kAdminTabCount; ++t) {
    if (m_tabIndex[t] < 0) continue;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = labels[t].data();
    SendMessageW(m_tab, TCM_INSERTITEMW, static_cast<WPARAM>(m_tabIndex[t]), reinterpret_cast<LPARAM>(&item));
  }
}

// Made once. The tab control uses the font without owning it, so it is kept until the destructor.
void CAdminDlg2::MakeTabFont() {
  if (m_tabFont || !m_tab) return;
  CApiPrinterData* pd = PrinterData();
  const TabFont choice = TabFontFor(pd ? pd->GetUILanguage() : kEnglish, IsVistaOrLater());
  LOGFONTW font{};
  HDC dc = GetDC(Window());
  // A negative height asks for the character height without internal leading. 9 points at 96 dots
  // per inch give MulDiv(9, 96, 72) = 12, so -12.
  font.lfHeight = -MulDiv(choice.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(Window(), dc);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = choice.charSet;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = CLIP_EMBEDDED;
  font.lfQuality = PROOF_QUALITY;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
  std::char_traits<char16_t>::copy(font.lfFaceName, choice.face,
                                   std::min<size_t>(std::char_traits<char16_t>::length(choice.face), LF_FACESIZE - 1));
  m_tabFont = CreateFontIndirectW(&font);
  if (m_tabFont) SendMessageW(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(m_tabFont), TRUE);
}

// Makes a tab's window at most once. m_madeOnce is set before the attempt, so a failed creation is
// not tried again on each selection and a destroyed page is not made anew; both give null.
HWND CAdminDlg2::MakePage(AdminTab tab) {
  const int t = static_cast<int>(tab);
  if (m_pageWindow[t] || m_madeOnce[t]) return m_pageWindow[t];
  m_madeOnce[t] = true;
  const bool rtl = IsRightToLeft();
  uint16_t id = 0;
  if (tab == AdminTab::Policy)
    id = rtl ? kPolicyContainerRightToLeft : kPolicyContainer;
  else if (m_pages[t])
    id = m_pages[t]->TemplateId(rtl);
  if (!id) return nullptr;
  m_slots[t] = std::make_unique<AdminPageSlot>(AdminPageSlot{this, tab});
  m_pageWindow[t] = CreateDialogParamW(
      ResourceModule(), MAKEINTRESOURCEW(id), Window(),
      &uikit::DialogProc<AdminPageSlot, &CAdminDlg2::PageMessage>, reinterpret_cast<LPARAM>(m_slots[t].get()));
  if (HWND page = m_pageWindow[t]) {
    const RECT area = DisplayArea();
    // Only the position is set: the page keeps the size of its template.
    SetWindowPos(page, HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOREDRAW);
  }
  return m_pageWindow[t];
}

// Every message of a page's window comes through here. The policy container has no page object, so
// its messages get FALSE and the default handling.
INT_PTR CAdminDlg2::PageMessage(AdminPageSlot* slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CAdminDlg2& frame = *slot->frame;
  CAdminPage* page = frame.m_pages[static_cast<int>(slot->tab)].get();
  // WM_INITDIALOG arrives before CreateDialogParamW returns. Storing the window now lets the
  // page's own start-up code find it through the frame.
  if (message == WM_INITDIALOG) frame.m_pageWindow[static_cast<int>(slot->tab)] = window;
  const INT_PTR answer = page ? page->OnMessage(frame, window, message, wParam, lParam) : FALSE;
  // The last message a window gets, so the handle is cleared only after the page has seen it.
  if (message == WM_NCDESTROY) frame.m_pageWindow[static_cast<int>(slot->tab)] = nullptr;
  return answer;
}

// A model width other than 0 sets the UPN maximum and fixes the name at 64; otherwise both follow
// the ID kind. Width 0 with kind 0 gives 16, 16 and a password of 16; width 100 with kind 1 gives
// 100, 64 and 64.
PolicyLengthRecord CAdminDlg2::FieldLengths() const {
  PolicyLengthRecord lengths{};
  const uint16_t width = static_cast<uint16_t>(m_pModelRecord ? Value(m_pModelRecord, M::LoginNameLength) : 0);
  const bool longIds = UserIdKind(m_pModelRecord) == 1;
  lengths.upnFlag = width ? 1 : 0;
  lengths.upnMaximum = width ? width : (longIds ? 64 : 16);
  lengths.nameMaximum = width ? 64 : lengths.upnMaximum;
  lengths.passwordMaximum = longIds ? 64 : 16;
  return lengths;
}

// Makes the windows the selection needs, then shows the selected one and hides the rest. A tab
// whose window could not be made leaves the area empty.
void CAdminDlg2::ShowTab(int index) {
  const AdminTab selected = TabAt(index);
  if (selected == AdminTab::UserLogin || selected == AdminTab::JobAccounting || selected == AdminTab::Policy) {
    // The windows of the tabs after the lock page come together.
    for (AdminTab later : {AdminTab::UserLogin, AdminTab::JobAccounting, AdminTab::Policy})
      if (TabIndex(later) >= 0) MakePage(later);
    // The container must exist before the manager can draw in it, and the field lengths go ahead
    // of ShowPage. This runs on a selection of any of the three later tabs.
    if (m_policy && PageWindow(AdminTab::Policy)) {
      PolicyLengthRecord lengths = FieldLengths();
      m_policy->SetVzpmSetting(kPolicyLengthsSetting, &lengths);
      const PolicyPageOffset origin{0, 0};
      m_policy->ShowPage(PageWindow(AdminTab::Policy), &origin);
    }
  } else {
    MakePage(selected);
  }
  for (int t = 0; t < kAdminTabCount; ++t)
    if (HWND page = m_pageWindow[t]) ShowWindow(page, static_cast<AdminTab>(t) == selected ? SW_SHOW : SW_HIDE);
}

// A refused change takes two notifications. Leaving tab 2 for tab 3 with a refusal stores 2 in
// m_restoreTab; the control moves to 3, and TCN_SELCHANGE sets it back to 2 without calling
// ShowTab, so the old page has stayed visible throughout.
bool CAdminDlg2::OnNotify(const NMHDR* header) {
  switch (header->code) {
    case TCN_SELCHANGING: {
      const int current = static_cast<int>(SendMessageW(m_tab, TCM_GETCURSEL, 0, 0));
      const AdminTab showing = TabAt(current);
      HWND page = PageWindow(showing);
      bool allowed = true;
      if (showing == AdminTab::Policy) {
        {
          const PolicyLengthRecord lengths = FieldLengths();
          // PolicyOn is false without a manager, so Apply is never reached through a null pointer.
          // With the policy off, the tab can be left unchecked.
          allowed = !PolicyOn() || m_policy->Apply(&lengths);
        }
      } else if (page && IsWindowVisible(page) && m_pages[static_cast<int>(showing)]) {
        m_target = page;
        allowed = m_pages[static_cast<int>(showing)]->CanLeave(*this, page);
      }
      if (!allowed) m_restoreTab = current;
      return true;  // the tab control always moves; a refusal is put back at TCN_SELCHANGE
    }
    case TCN_SELCHANGE: {
      if (m_restoreTab >= 0) {
        // TCM_SETCURSEL sends no selection notifications, so putting the tab back does not run the
        // page's check again.
        SendMessageW(m_tab, TCM_SETCURSEL, static_cast<WPARAM>(m_restoreTab), 0);
        m_restoreTab = -1;
        return true;
      }
      ShowTab(static_cast<int>(SendMessageW(m_tab, TCM_GETCURSEL, 0, 0)));
      return true;
    }
    default: return false;
  }
}

void CAdminDlg2::OnCommand(int id) {
  switch (id) {
    case IDOK: OnOk(); return;
    case IDCANCEL:
      // An earlier OK that was refused has left 1 here, so Cancel must put 0 back before the pages
      // save.
      m_answer = 0;
      EndDialog(Window(), 0);
      return;
    default: break;
  }
  // A key letter of a page's button arrives here; the page that shows takes it first, then any.
  const AdminTab showing = TabAt(static_cast<int>(SendMessageW(m_tab, TCM_GETCURSEL, 0, 0)));
  if (CAdminPage* page = m_pages[static_cast<int>(showing)].get())
    if (page->OnFrameCommand(*this, PageWindow(showing), id)) return;
  // The other pages may not have a window yet, so OnFrameCommand has to accept a null one.
  for (int t = 0; t < kAdminTabCount; ++t)
    if (m_pages[t] && static_cast<AdminTab>(t) != showing && m_pages[t]->OnFrameCommand(*this, m_pageWindow[t], id))
      return;
}

// Pages are told of the policy first, then vote, and the policy manager has the last word. A
// Refuse or a failed Apply leaves the dialog open.
void CAdminDlg2::OnOk() {
  const bool policyOn = PolicyOn();
  if (policyOn && m_pSetupData && ReadField(m_pSetupData, SetupField::PolicyInstalled))
    for (AdminTab tab : {AdminTab::JobAccounting, AdminTab::UserLogin})
      if (CAdminPage* page = m_pages[static_cast<int>(tab)].get()) page->OnPolicyTakesOver(*this, PageWindow(tab));
  // Set before the votes, because EndDialog leads to OnDestroy, which reads it to tell the pages
  // whether to store their values.
  m_answer = 1;
  for (AdminTab tab : {AdminTab::JobAccounting, AdminTab::UserLogin}) {
    CAdminPage* page = m_pages[static_cast<int>(tab)].get();
    if (!page) continue;
    // A tab never opened has no window, so the frame itself becomes the target.
    m_target = PageWindow(tab) ? PageWindow(tab) : Window();
    switch (page->OnOk(*this, PageWindow(tab))) {
      case CAdminPage::Vote::Pass: continue;
      // Ends the dialog at once: a Close from job accounting skips both the user login page and
      // the policy manager.
      case CAdminPage::Vote::Close: EndDialog(Window(), 1); return;
      case CAdminPage::Vote::Refuse: return;
    }
  }
  if (policyOn) {
    const PolicyLengthRecord lengths = FieldLengths();
    if (m_policy->Apply(&lengths)) EndDialog(Window(), 1);
    return;
  }
  EndDialog(Window(), 1);
}

// WM_DESTROY reaches the dialog before its child windows are destroyed, so pages can still read
// their controls in Save. Save is also called after Cancel, with false, and with a null window for
// tabs never opened.
void CAdminDlg2::OnDestroy() {
  for (int t = 0; t < kAdminTabCount; ++t)
    if (m_pages[t]) m_pages[t]->Save(*this, m_pageWindow[t], m_answer == 1);
  delete m_policy;
  m_policy = nullptr;
  if (m_policyModule) FreeLibrary(m_policyModule);
  m_policyModule = nullptr;
}

// A missing dialog template comes back as -1, so callers should compare with 1 for an accepted
// dialog and not just test for non-zero.
INT_PTR RunAdminSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  CAdminDlg2 dialog;
  return dialog.DoModal(owner, settings, collection);
}
