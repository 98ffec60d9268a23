/*
 * Runs the printer's profile dialog: the list of profiles, the focused profile's comment and
 * settings, and the commands that add, edit, delete, import, export, apply and reorder them.
 * LoadPageData must succeed first; it sets up the printer data, the list and the item store that
 * the handlers share. List view rows carry only names, so a handler goes from a row to its text,
 * from the text to the list's node, and from the node's number to its stored settings. OnMessage
 * passes messages on, OnCommand disables the command buttons while a handler runs, and
 * UpdateButtons works out their state again afterwards. Handlers that change the list save it as
 * they go, and m_changed remembers a change for NotifyHost.
 */
#include "tab/ProfileTab.h"

#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/devmode.h"
#include "win/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "apply/ProfileApply.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/ResourceModuleEntries.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/HostProcess.h"
#include "printerdata/SetupDataLayout.h"
#include "qvp/ExportFile.h"
#include "settingslist/SettingsList.h"
#include "store/AppBindings.h"
#include "store/ProfileItems.h"
#include "store/ProfileList.h"
#include "tab/AddProfileDlg.h"
#include "tab/AppBindingsDlg.h"
#include "tab/TabPictures.h"
#include "tab/TabText.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"

namespace profiletab {

// Only the low byte of the language decides, so its regional variants share a template: 0x040D &
// 0xFF is 13 and takes the right-to-left template, while 0x0409 gives 9 and takes the other.
// LoadPageData compares the result with kTemplateRightToLeft to set the drawing direction as well.
uint16_t TemplateFor(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41 ? kTemplateRightToLeft : kTemplate;
}

// Answers true only when a difference can be shown. Missing device mode, driver settings or setup
// data gives false, so an import then goes on without the question about another model. Names are
// compared exactly, case included.
bool IsOtherModel(CApiPrinterData* pd, const std::string& model, uint32_t driverVersion, uint32_t codePage) {
  const DEVMODEW* current = pd ? pd->GetDevMode() : nullptr;
  if (!current || !pd->GetDriverSettings() || !pd->GetSetupData()) return false;
  // A different driver version is enough by itself; the model names are then not looked at.
  if (driverVersion != current->dmDriverVersion) return true;
  auto narrow = [&](const WCHAR* text) {
    return text ? Narrow(reinterpret_cast<const char16_t*>(text), codePage, 128) : std::string();
  };
  if (!pd->GetUniversalFlag()) return model != narrow(pd->GetDriverName());
  // The universal driver is the model it is bound to, else the model its printer names.
  const std::string bound = narrow(pd->GetUniversalModelName());
  if (!bound.empty()) return model != bound;
  WCHAR named[260] = {};
  // The size leaves out the last of the 260 characters (520 - 2 = 518 bytes), so the zeroed array
  // still ends with a zero when the value fills all the space it was offered.
  uint32_t size = sizeof named - sizeof(WCHAR);
  if (!pd->GetPrinterDataValue(kUniversalModelValue, named, &size)) return false;
  const std::string name = narrow(named);
  // A printer that names no model takes files of every model, as far as the name goes.
  return !name.empty() && model != name;
}

}  // namespace profiletab

namespace profiletabrows {

using namespace profiletab;

// The buttons switched off while a command runs. UpdateButtons sets every one of them again, so a
// button added here must also be handled there or it stays disabled.
constexpr int kCommandButtons[] = {kAdd, kEdit, kApply, kDelete, kImport, kExport};
constexpr size_t kTabNameField = sizeof(decltype(profilerecord::Name)::type);
constexpr size_t kTabCommentField = sizeof(decltype(profilerecord::Comment)::type);

// The length is bounded by the field, because a name that fills the whole field has no terminating
// zero to stop at.
std::string TabNameOf(const uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(FieldBytes(record, profilerecord::Name));
  return std::string(name, strnlen(name, kTabNameField));
}
std::string TabCommentOf(const uint8_t* record) {
  const char* comment = reinterpret_cast<const char*>(FieldBytes(record, profilerecord::Comment));
  return std::string(comment, strnlen(comment, kTabCommentField));
}
// Clears the whole field before copying, so no bytes of a longer old text remain behind a shorter
// new one. At most field - 1 bytes are copied and the last stays zero: a 10-byte text in an 8-byte
// field keeps 7 bytes. The field must be at least 1 byte long, since field - 1 would otherwise
// wrap.
void PutText(uint8_t* record, size_t offset, size_t field, const std::string& text) {
  std::memset(record + offset, 0, field);
  std::memcpy(record + offset, text.data(), std::min(text.size(), field - 1));
}

// The hot keys of the dialog's commands by language: Alt with a letter, each for one
// command (a 0 letter leaves the slot empty).
struct HotKeySlot {
  int control;
  // HotKeyColumn picks the index, 0 to 4. The sixth element gets no letter in the table and stays
  // 0.
  char letters[6];  // default, German, Spanish, French, Swedish
};
// The order matters where a language uses a letter twice, because RegisterHotKeys gives it to the
// first slot. Apply has two slots, so the default and German columns offer two letters for it and
// the others one.
constexpr HotKeySlot kHotKeySlots[] = {
    {kAdd, {'A', 'H', 'G', 'J', 'L'}},   {kEdit, {'E', 'B', 'E', 'M', 'R'}}, {kDelete, {'D', 'L', 'L', 'S', 'T'}},
    {kApply, {'U', 'Z', 0, 0, 0}},       {kImport, {'I', 'I', 'I', 'I', 'I'}}, {kExport, {'X', 'E', 'E', 'E', 'E'}},
    {kApply, {'P', 'R', 'P', 'P', 'V'}},
};
// The name of the applied profile: an application's printing preferences keep their own.
const char* CurrentProfileValue() {
  // ApplySelected writes the applied name under this value and Delete reads it back to see whether
  // the applied profile is among those removed, so both must choose the value through this
  // function.
  return hostprocess::ThisProcessIs(hostprocess::kExplorer) ? kCurrentProfileValue : kCurrentProfileAppValue;
}

// Maps the low byte of the language to a column of HotKeySlot::letters, so 0x0407 and 0x0C07 both
// give 7 and column 1. The numbers returned must follow the order of the letters in the table; a
// language not listed uses column 0.
int HotKeyColumn(uint16_t language) {
  switch (language & 0xFF) {
    case 7: return 1;
    case 10: return 2;
    case 12: return 3;
    case 29: return 4;
    default: return 0;
  }
}

}  // namespace profiletabrows

using namespace profiletabrows;

ApiControlSetProfil::ApiControlSetProfil(CApiCtrlSetCollection* collection, HMODULE module)
    : m_collection(collection), m_module(module) {}

ApiControlSetProfil::~ApiControlSetProfil() {
  // The keys are released first, while m_dialog still names the window they were registered for.
  // DestroyWindow below then sends WM_DESTROY back into this object, which works because its
  // members still exist while the destructor's body runs.
  UnregisterHotKeys();
  // The page's dialog, made by the size question, ends with the page.
  if (m_modeless && m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
}

HMODULE ApiControlSetProfil::ResourceModule() const {
  return m_printerData ? m_printerData->GetResourceModule() : nullptr;
}

// Looks the function up by name at each call. The result is null without a resource module or when
// the module does not export the name, so callers test it before calling.
FARPROC ApiControlSetProfil::ResourceEntry(const char* name) const {
  HMODULE module = ResourceModule();
  return module ? GetProcAddress(module, name) : nullptr;
}

// The size can only be measured on a real window, so the first call creates the dialog modeless
// and later calls reuse it. The handle is not taken from CreateDialogParamW: WM_INITDIALOG stores
// it in m_dialog during the call. If the data cannot be loaded, no window exists and the size is 0
// by 0.
SIZE ApiControlSetProfil::GetPanelSize() {
  if (!m_dialog && LoadPageData()) {
    m_modeless = true;
    CreateDialogParamW(m_module, MAKEINTRESOURCEW(TemplateFor(m_language)), GetDesktopWindow(),
                       &uikit::DialogProc<ApiControlSetProfil, &ApiControlSetProfil::OnMessage>,
                       reinterpret_cast<LPARAM>(this));
  }
  RECT box{};
  if (m_dialog) GetWindowRect(m_dialog, &box);
  return {box.right - box.left, box.bottom - box.top};
}

// Loads the icon once and keeps it; a failed load leaves m_icon null and is tried again at the
// next call. The printer data is fetched here if need be, so the method also works before
// LoadPageData has run. isHandle tells the caller whether the number returned is an icon handle.
int ApiControlSetProfil::GetIconID(uint8_t* isHandle) {
  if (!m_icon) {
    if (!m_printerData && m_collection) m_printerData = m_collection->GetPrinterData();
    HMODULE module = ResourceModule();
    m_icon = module ? LoadIconW(module, MAKEINTRESOURCEW(kPageIcon)) : nullptr;
  }
  if (isHandle) *isHandle = m_icon ? 1 : 0;
  return static_cast<int>(reinterpret_cast<intptr_t>(m_icon));
}

bool ApiControlSetProfil::OnSetActive() {
  if (!LoadPageData()) return false;
  if (m_dialog) UpdateButtons();
  return false;
}

bool ApiControlSetProfil::OnKillActive() {
  UnregisterHotKeys();
  // A successful Apply leaves its own button disabled, so it is enabled again when the page is
  // left.
  if (m_dialog) EnableWindow(GetDlgItem(m_dialog, kApply), TRUE);
  return true;
}

// Does its work once. m_loaded is set only at the end, so a failed attempt can be repeated. A list
// passed in is used but not owned and must outlive this object's use of it; without one the object
// creates its own. After a successful load a list passed in is ignored.
bool ApiControlSetProfil::LoadPageData(CProfilLinkFromToReg* list) {
  if (m_loaded) return true;
  m_printerData = m_collection ? m_collection->GetPrinterData() : nullptr;
  CApiPrinterData* pd = m_printerData;
  if (!pd || !pd->GetDevMode() || !pd->GetDriverSettings() || !pd->GetSetupData()) return false;
  m_language = pd->GetUILanguage();
  SetupData* setup = pd->GetSetupData();
  const uint16_t primary = m_language & 0xFF;
  // For these languages the override is switched off in the setup data itself and the printer's
  // own language stays. For the others an override that is on replaces m_language. The code page
  // and the reading direction below are derived from the outcome, so this has to come before them.
  if (primary == 17 || primary == 18 || primary == 13 || primary == 0xC0 || primary == 0xC1)
    WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
  else if (ReadField(setup, SetupField::LanguageOverrideOn))
    m_language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  m_codePage = settingslist::SelectCodePage(m_language);
  m_rightToLeft = TemplateFor(m_language) == kTemplateRightToLeft;
  m_writeProtected = pd->IsPrinterDataWriteProtected();
  CApiUIManager* host = m_collection->GetUIManager();
  // Without a host the sheet counts as not being an application's.
  m_mayEditProfiles = profileapply::ProfilesEditable(host && host->IsApplicationSheet(), pd->IsWriteAllowed());
  // The choice of list is read where the list and item stores read it.
  uint8_t client = 0;
  uint32_t size = sizeof client;
  // The choice counts only if it was read and is exactly one byte long: 0 means the shared list,
  // any other value the user's own. Otherwise the shared list is taken and a value is written
  // back.
  if (pd->GetUserValue(profilevalues::kClientProfile, &client, &size) && size == 1) {
    m_sharedProfiles = client == 0;
  } else {
    m_sharedProfiles = true;
    pd->SetUserValue(profilevalues::kClientProfile, &client, REG_BINARY, 1);
  }
  if (list) {
    m_list = list;
  } else {
    m_ownList = std::make_unique<CProfilLinkFromToReg>(pd->GetDriverSettings(), pd->GetDevMode(), pd, m_collection,
                                                       m_codePage);
    m_list = m_ownList.get();
  }
  // The choice must reach the list before Load, which would otherwise read without knowing which
  // list is meant. SwitchProfileStore keeps the same order.
  m_list->SetClientProfile(m_sharedProfiles);
  m_list->Load();
  m_profileCount = static_cast<int>(m_list->Length());
  // The item store is made after the choice of list has been settled and written above, because it
  // reads that choice for itself.
  m_store = std::make_unique<JWPROFQVP>();
  m_store->Init(nullptr, pd->GetPrinterName(), INVALID_HANDLE_VALUE, m_collection);
  m_loaded = true;
  return true;
}

// Returns 0 when the data cannot be loaded or the dialog cannot be created. OK and Cancel both end
// the dialog with 1, so a 1 says that it was shown, not that anything was applied.
int ApiControlSetProfil::RunModal(HWND parent) {
  if (!LoadPageData()) return 0;
  const INT_PTR answer = DialogBoxParamW(m_module, MAKEINTRESOURCEW(TemplateFor(m_language)), parent,
                                         &uikit::DialogProc<ApiControlSetProfil, &ApiControlSetProfil::OnMessage>,
                                         reinterpret_cast<LPARAM>(this));
  return answer < 0 ? 0 : static_cast<int>(answer);
}

std::u16string ApiControlSetProfil::String(uint32_t id) const { return LoadWide(m_printerData, id); }

// Cut to the size of the record's name field, just as RowText and TabNameOf are. Comparisons of a
// row or a record with the factory name rely on this, since a longer translated name would
// otherwise never match.
std::string ApiControlSetProfil::FactoryName() const {
  return Narrow(String(text::kFactoryName), m_codePage, kTabNameField);
}

INT_PTR ApiControlSetProfil::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The handle is stored before OnInitDialog, which finds all of its controls through
      // m_dialog.
      m_dialog = window;
      OnInitDialog();
      // FALSE keeps the focus that OnInitDialog put on the OK button; TRUE would let the dialog
      // manager choose a control.
      return FALSE;
    // Only the control's id is passed on. That is why the commands posted by OnHotKey and
    // OnNotify, which carry nothing but an id, act like a click on the button.
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
    case WM_NOTIFY: OnNotify(reinterpret_cast<NMHDR*>(lParam)); return TRUE;
    case WM_HOTKEY: OnHotKey(wParam); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_MEASUREITEM: {
      // The rows are as high as the icons.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure && measure->CtlType == ODT_LISTVIEW) OnMeasureItem(measure);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw && draw->CtlID == static_cast<UINT>(kList)) OnDrawItem(draw);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also marks the window's area as painted. It has to run even when OnPaint draws
      // nothing, or Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(window, &paint);
      OnPaint(dc);
      EndPaint(window, &paint);
      return TRUE;
    }
    case WM_HELP:
      // The dialog's help is its own: a request it does not pass on goes to no other window.
      OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_CONTEXTMENU:
      if (auto call = reinterpret_cast<CallSmallHelpFn>(ResourceEntry(kCallSmallHelp)))
        call(reinterpret_cast<HWND>(wParam), kHelpContext, m_collection);
      return TRUE;
    case WM_LBUTTONUP:
      if (m_dragRow >= 0) OnDragDrop(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return FALSE;
    case WM_CAPTURECHANGED:
      // A drag another window took the mouse from ends without a move.
      if (m_dragRow >= 0 && reinterpret_cast<HWND>(lParam) != window) m_dragRow = -1;
      return FALSE;
    default: return FALSE;
  }
}

void ApiControlSetProfil::OnInitDialog() {
  HWND dialog = m_dialog;
  SetText(dialog, String(text::kCaption));
  for (const auto& [id, string] :
       {std::pair{kListLabel, 3531u}, {kCommentLabel, 1949u}, {kSettingsLabel, 3503u}, {kAdd, 3505u}, {kDelete, 3533u},
        {kEdit, 3532u}, {kImport, 3534u}, {kApply, 3537u}, {kExport, 3535u}, {kBindings, 3518u}, {kHotKeys, 2708u},
        {IDOK, 915u}, {IDCANCEL, 916u}})
    SetText(GetDlgItem(dialog, id), String(string));
  m_listView = GetDlgItem(dialog, kList);
  // The list measures its rows when it is made, before the dialog reaches this object, and
  // again for each new font: the dialog's font given to it has the rows measured here.
  SendMessageW(m_listView, WM_SETFONT, static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0)), FALSE);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  RECT box{};
  GetClientRect(m_listView, &box);
  // A first width only. FitListColumn replaces it as soon as rows are inserted.
  column.cx = box.right - box.left - 4;
  SendMessageW(m_listView, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  HWND view = GetDlgItem(dialog, kSettings);
  SendMessageW(view, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  SendMessageW(view, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  m_settingsList = std::make_unique<CSettingsList>();
  m_settingsList->Attach(m_collection, view);
  // Without its columns the settings list is dropped. ShowSelected tests for that and then shows
  // the comment alone.
  if (!m_settingsList->InsertColumns(view)) m_settingsList.reset();
  EnableWindow(GetDlgItem(dialog, kComment), FALSE);

  if (m_profileCount == 0) {
    // A new list starts with the factory default profile.
    uint8_t entry[profilerecord::kSize] = {};
    PutText(entry, profilerecord::Name.offset, kTabNameField, FactoryName());
    PutText(entry, profilerecord::Comment.offset, kTabCommentField,
            Narrow(String(text::kFactoryComment), m_codePage, kTabCommentField));
    m_list->Add(entry, m_writeProtected);
    m_list->Save();
    m_profileCount = static_cast<int>(m_list->Length());
  }
  // The choice of list is a user's who may not write the printer's data: anyone else's own
  // list is the printer's.
  SetText(GetDlgItem(dialog, kSharedList), String(text::kSharedListName));
  SetText(GetDlgItem(dialog, kOwnList), String(text::kOwnListName));
  for (int id : {kSharedList, kOwnList}) ShowWindow(GetDlgItem(dialog, id), m_writeProtected ? SW_SHOW : SW_HIDE);
  ShowListInUse();
  // The bindings are read before SelectCurrentProfile, because its call to ShowSelected lists the
  // programs bound to the profile it shows.
  m_bindings = ReadAppBindings(m_printerData);
  SelectCurrentProfile();
  ShowWindow(GetDlgItem(dialog, kHotKeys), SW_HIDE);
  // The bindings live in the printer's own data: a printer whose data this user may not
  // write offers no bindings to change.
  EnableWindow(GetDlgItem(dialog, kBindings), m_writeProtected ? FALSE : TRUE);
  RegisterHotKeys();
  SetFocus(GetDlgItem(dialog, IDOK));
}

void ApiControlSetProfil::OnDestroy() {
  // The hot keys end with the dialog: no other window gets them afterwards.
  UnregisterHotKeys();
  // WM_DESTROY reaches a dialog before its child windows are destroyed, so the list view can still
  // be emptied here.
  if (m_listView) SendMessageW(m_listView, LVM_DELETEALLITEMS, 0, 0);
  m_settingsList.reset();
  m_listView = nullptr;
  // With the handle cleared, the destructor does not destroy the window a second time and
  // GetPanelSize may create a new one.
  m_dialog = nullptr;
}

// Fills two lists side by side: m_hotKeys[i] is the id Windows knows and m_hotKeyControls[i] its
// letter and button. Both grow only after a successful registration, so a combination another
// program already holds is left out. A call while keys are registered does nothing.
void ApiControlSetProfil::RegisterHotKeys() {
  if (!m_dialog || !m_hotKeys.empty()) return;
  const int column = HotKeyColumn(m_language);
  int id = 0xC000;
  for (const HotKeySlot& slot : kHotKeySlots) {
    const char letter = slot.letters[column];
    if (!letter) continue;
    bool taken = false;
    // Only letters registered here count as taken. In the Spanish column E stands for both Edit
    // and Export: Edit comes first in the table and gets Alt+E, and Export is skipped.
    for (const auto& [key, control] : m_hotKeyControls) taken = taken || key == letter;
    // A letter two slots share triggers the first slot's command.
    if (taken) continue;
    if (RegisterHotKey(m_dialog, id, MOD_ALT, static_cast<UINT>(letter))) {
      m_hotKeys.push_back(id);
      m_hotKeyControls.emplace_back(letter, slot.control);
    }
    ++id;
  }
}

// Needs the m_dialog the keys were registered with, so it runs before that handle is cleared.
// Emptying both lists makes a second call harmless and lets RegisterHotKeys start afresh.
void ApiControlSetProfil::UnregisterHotKeys() {
  for (int id : m_hotKeys) UnregisterHotKey(m_dialog, id);
  m_hotKeys.clear();
  m_hotKeyControls.clear();
}

void ApiControlSetProfil::OnHotKey(WPARAM id) {
  for (size_t i = 0; i < m_hotKeys.size(); ++i)
    if (static_cast<WPARAM>(m_hotKeys[i]) == id) {
      const int control = m_hotKeyControls[i].second;
      // A disabled button's key does nothing, so hot keys obey the limits UpdateButtons sets and
      // cannot start a command while another has the buttons switched off. The command is posted,
      // not sent, and so runs after WM_HOTKEY has been handled.
      if (IsWindowEnabled(GetDlgItem(m_dialog, control))) PostMessageW(m_dialog, WM_COMMAND, control, 0);
      return;
    }
}

// ---- the list view and the list store --------------------------------------------------

int ApiControlSetProfil::InsertRow(const char* name) {
  const std::u16string text = Widen(name, m_codePage);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  // The row count is the index after the last row, so the new row is meant for the end of the
  // list.
  item.iItem = static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0));
  // The cast only satisfies the structure's type. The list view copies the text, so the local
  // string may end with this method.
  item.pszText = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(text.c_str()));
  const int row = static_cast<int>(SendMessageW(m_listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  FitListColumn();
  return row;
}

// Gives the name in the form the records hold, cut to the name field, so it can be passed to
// m_list->Find or compared with TabNameOf. A row that does not exist gives an empty string.
std::string ApiControlSetProfil::RowText(int row) const {
  WCHAR text[261] = {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = 261;
  SendMessageW(m_listView, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(reinterpret_cast<const char16_t*>(text), m_codePage, kTabNameField);
}

// Compares exactly, case included, and returns the first match, or -1 when no row has the name.
int ApiControlSetProfil::FindRow(const std::string& name) const {
  const int rows = static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    if (RowText(row) == name) return row;
  return -1;
}

// Returns -1 when no row has the focus. A focused row need not be selected, since Ctrl+click can
// deselect it, which is why OnCommand and ShowSelected also look at the selection.
int ApiControlSetProfil::FocusedRow() const {
  return static_cast<int>(SendMessageW(m_listView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::vector<int> ApiControlSetProfil::SelectedRows() const {
  std::vector<int> rows;
  // The search begins after the row given, so -1 starts at the top and each hit is the next
  // starting point. With rows 1 and 3 selected it goes -1, 1, 3, and ends at the -1 that means no
  // more rows.
  for (int row = -1; (row = static_cast<int>(SendMessageW(m_listView, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                          LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  return rows;
}

void ApiControlSetProfil::Select(int row) {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Row -1 addresses all rows, and clear.state is 0, so this takes the selection and the focus off
  // the whole list. A negative row then leaves nothing selected. Each change makes the list view
  // send LVN_ITEMCHANGED, so ShowSelected and UpdateButtons already run while this method is still
  // working.
  SendMessageW(m_listView, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (row < 0) return;
  LVITEMW item{};
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(m_listView, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(m_listView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ApiControlSetProfil::RefillList() {
  SendMessageW(m_listView, LVM_DELETEALLITEMS, 0, 0);
  // The list's head is not a profile; the first one is the node after it. Refilling loses the
  // selection, so callers select a row again afterwards.
  for (ProfileNode* node = m_list->GetHead() ? m_list->GetHead()->next : nullptr; node; node = node->next)
    InsertRow(TabNameOf(node->record).c_str());
  FitListColumn();
}

// The width is the larger of the space inside the list and what the longest name needs with room
// for its icon. With a list 200 wide and a scroll bar of 17, the space is 200 - 17 - 4 = 179; a
// name 150 wide asks for 150 + 60 - 17 = 193, so the column becomes 193. m_columnWidth then keeps
// it at 193 even after that name is gone.
void ApiControlSetProfil::FitListColumn() {
  if (!m_listView) return;
  RECT box{};
  GetWindowRect(m_listView, &box);
  const int scroll = std::max(0, GetSystemMetrics(SM_CXVSCROLL));
  int width = box.right - box.left - scroll - 4;
  const int rows = static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    const std::u16string text = Widen(RowText(row), m_codePage);
    const int wide = static_cast<int>(SendMessageW(m_listView, LVM_GETSTRINGWIDTHW, 0,
                                                   reinterpret_cast<LPARAM>(text.c_str())));
    width = std::max(width, wide + 60 - scroll);
  }
  // The column grows with a longer name and never shrinks below what it was.
  width = std::max(width, m_columnWidth);
  if (width > 0) SendMessageW(m_listView, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
  m_columnWidth = width;
}

void ApiControlSetProfil::ShowSelected() {
  HWND comment = GetDlgItem(m_dialog, kComment);
  const int row = FocusedRow();
  const std::vector<int> selected = SelectedRows();
  // The row must be focused and selected at once; in other cases the text for no selection is
  // shown. The node is valid only until the list changes, so it is looked up anew at each call.
  const ProfileNode* node =
      row >= 0 && std::find(selected.begin(), selected.end(), row) != selected.end() ? m_list->Find(RowText(row).c_str())
                                                                                    : nullptr;
  if (!node) {
    SetText(comment, String(text::kNoSelection));
    return;
  }
  const std::string text = TabCommentOf(node->record);
  SetText(comment, Widen(text, m_codePage));
  if (!m_settingsList) return;
  HWND view = GetDlgItem(m_dialog, kSettings);
  const int32_t number = ReadField(node->record, profilerecord::Number);
  m_settingsList->Fill(view, node->record, number, text.c_str());
  // The programs that start from this profile, by their names.
  std::vector<const AppBinding*> bound;
  // Bindings refer to a profile by number, not by name, so a renamed profile keeps its programs as
  // long as its number stays.
  for (const AppBinding& b : m_bindings)
    if (b.number == number) bound.push_back(&b);
  if (bound.empty()) return;
  auto folded = [](std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // letters above 127 would give where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // Programs whose names differ only in case count as equal and stay in the order they were stored
  // in.
  std::stable_sort(bound.begin(), bound.end(), [&](const auto* a, const auto* b) {
    return folded(a->appName) < folded(b->appName);
  });
  m_settingsList->AddRow(view, u"", u"");
  m_settingsList->AddRow(view, u"[ " + String(text::kBoundApplications) + u" ]", u"");
  for (const AppBinding* b : bound)
    m_settingsList->AddRow(view, Widen(b->appName, m_codePage), Widen(b->programFile, m_codePage));
}

void ApiControlSetProfil::SelectCurrentProfile() {
  RefillList();
  // The first row is the fallback. It stays selected when no profile was applied or when the
  // applied one is no longer in the list.
  Select(0);
  // The profile the current settings were last given.
  const auto* settings = m_printerData->GetDriverSettings();
  const char* bound = reinterpret_cast<const char*>(FieldBytes(settings, kSettingsBoundProfileName));
  std::string current(bound, strnlen(bound, sizeof(decltype(kSettingsBoundProfileName)::type)));
  // The settings hold the factory default under a fixed name that does not depend on the language,
  // so it is translated into the name its row shows. ApplySelected does the reverse when it writes
  // the field.
  if (current == profileitems::kFactoryDefault) current = FactoryName();
  const int row = current.empty() ? -1 : FindRow(current);
  if (row >= 0) Select(row);
  ShowSelected();
  UpdateButtons();
}

// First sets a base state from the user's rights, then lets each following rule only disable. The
// base must therefore come first: an enabling step placed later would undo the rules before it.
// For example, a user limited to the shared list who selects one ordinary profile of five, and may
// edit profiles, keeps just Apply and Export.
void ApiControlSetProfil::UpdateButtons() {
  HWND d = m_dialog;
  auto enable = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE);
  };
  const int rows = static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0));
  const int selected = static_cast<int>(SendMessageW(m_listView, LVM_GETSELECTEDCOUNT, 0, 0));
  const bool sharedOnly = m_writeProtected && m_sharedProfiles;
  if (sharedOnly) {
    enable({kAdd, kEdit, kDelete, kImport}, false);
    enable({kApply, kExport}, true);
  } else {
    enable({kAdd, kEdit, kApply, kDelete, kImport, kExport}, true);
  }
  const std::string factory = FactoryName();
  bool factorySelected = false;
  for (int row : SelectedRows()) factorySelected = factorySelected || RowText(row) == factory;
  if (selected == 0) enable({kEdit, kDelete, kExport, kApply}, false);
  // Edit and Apply work on the one focused row, so they are not offered for several.
  if (selected > 1) enable({kEdit, kApply}, false);
  // Selected alone, the factory default can only be applied. Selected among others it still rules
  // out Delete, but Export stays enabled, because Export leaves it out after asking.
  if (selected == 1 && factorySelected) enable({kEdit, kDelete, kExport}, false);
  if (factorySelected) enable({kDelete}, false);
  if (rows == 1 || !m_mayEditProfiles) enable({kEdit, kDelete, kExport}, false);
  // Add and Import test the same limit again when they run.
  if (rows >= kMaxRows) enable({kAdd, kImport}, false);
}

// ---- messages and questions --------------------------------------------------------------

int ApiControlSetProfil::Ask(uint32_t textId, const std::string& name, uint32_t captionId, UINT type) {
  const std::u16string text = Fill(String(textId), Widen(name, m_codePage));
  return MessageBoxW(m_dialog, reinterpret_cast<const WCHAR*>(text.c_str()),
                     reinterpret_cast<const WCHAR*>(String(captionId).c_str()), type);
}

void ApiControlSetProfil::Tell(uint32_t textId, const std::u16string& value, uint32_t captionId) {
  const std::u16string text = Fill(String(textId), value);
  MessageBoxW(m_dialog, reinterpret_cast<const WCHAR*>(text.c_str()),
              reinterpret_cast<const WCHAR*>(String(captionId).c_str()), MB_OK | MB_ICONWARNING);
}

// Where the user may not write the printer's data, the value goes to the user's own copy.
// ReadCurrentValue makes the same choice, so the two must be changed together or a value would be
// looked for where it was not written.
void ApiControlSetProfil::WriteCurrentValue(const char* name, uint32_t type, const void* data, uint32_t size) {
  if (m_writeProtected)
    m_printerData->SetUserPrinterDataValue(name, type, data, size, true);
  else
    m_printerData->SetPrinterDataValue(name, type, data, size);
}

bool ApiControlSetProfil::ReadCurrentValue(const char* name, void* data, uint32_t* size) {
  return m_writeProtected ? m_printerData->GetUserPrinterDataValue(name, data, size)
                          : m_printerData->GetPrinterDataValue(name, data, size);
}

// The profile's stored values and its entry gone, the list saved.
bool ApiControlSetProfil::RemoveProfile(const std::string& name) {
  const ProfileNode* node = m_list->Find(name.c_str());
  // Number 0 is the factory default, which is never removed.
  if (!node || ReadField(node->record, profilerecord::Number) == 0) return false;
  // The stored settings are found by the node's number, so they are deleted first; after
  // RemoveByName the node may no longer be used.
  m_store->DeleteProfileItems(nullptr, ReadField(node->record, profilerecord::Number));
  m_list->RemoveByName(name.c_str());
  m_list->Save();
  m_profileCount = static_cast<int>(m_list->Length());
  return true;
}

void ApiControlSetProfil::OpenApplicationBindings() {
  if (m_writeProtected) return;
  std::vector<appbindings::Choice> profiles;
  for (const ProfileNode* node = m_list->GetHead() ? m_list->GetHead()->next : nullptr; node; node = node->next) {
    const char* name = reinterpret_cast<const char*>(FieldBytes(node->record, profilerecord::Name));
    const char* comment = reinterpret_cast<const char*>(FieldBytes(node->record, profilerecord::Comment));
    profiles.push_back({std::string(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type))),
                        std::string(comment, strnlen(comment, sizeof(decltype(profilerecord::Comment)::type))),
                        ReadField(node->record, profilerecord::Number)});
  }
  // The dialog gets its own copy of the profiles. Its answer is not looked at, because the
  // bindings are read again from the printer's data either way and the display then shows what is
  // really stored.
  CAppProfileDlg dialog;
  dialog.DoModal(m_dialog, m_module, m_printerData, m_language, m_codePage, std::move(profiles));
  m_bindings = ReadAppBindings(m_printerData);
  ShowSelected();
}

// ---- commands ---------------------------------------------------------------------------

void ApiControlSetProfil::OnCommand(int id) {
  // The command buttons are disabled while a handler and its message boxes run, so hot keys and
  // list keys, which test the button first, start no second command. UpdateButtons at the end
  // restores them. Apply is excepted because it returns without getting there and would leave them
  // all disabled.
  if (id != kApply)
    for (int button : kCommandButtons) EnableWindow(GetDlgItem(m_dialog, button), FALSE);
  switch (id) {
    case IDOK:
      // OK applies a profile only if a row is both selected and focused. Without one it just tells
      // the host about changes to the list. The dialog closes in either case.
      if (!SelectedRows().empty() && FocusedRow() >= 0) {
        ApplySelected();
      } else {
        NotifyHost(true);
      }
      NotifyHost(false);
      EndDialog(m_dialog, 1);
      return;
    // Cancel applies nothing, but it takes nothing back either: the handlers saved their changes
    // to the list as they were made.
    case IDCANCEL:
      NotifyHost(true);
      NotifyHost(false);
      EndDialog(m_dialog, 1);
      return;
    case kApply:
      // After a successful apply the button stays off until the next UpdateButtons, for instance
      // when another row is selected or clicked.
      if (!SelectedRows().empty() && FocusedRow() >= 0 && ApplySelected()) EnableWindow(GetDlgItem(m_dialog, kApply), FALSE);
      NotifyHost(false);
      return;
    case kAdd: Add(); break;
    case kEdit: Edit(); break;
    case kDelete: Delete(); break;
    case kImport: Import(); break;
    case kExport: Export(); break;
    case kBindings: OpenApplicationBindings(); break;
    case kSharedList:
      // Choosing the list already in use does nothing, which avoids loading it again and losing
      // the selection.
      if (!m_sharedProfiles) SwitchProfileStore(true);
      break;
    case kOwnList:
      if (m_sharedProfiles) SwitchProfileStore(false);
      break;
    default: break;
  }
  UpdateButtons();
}

void ApiControlSetProfil::OnNotify(NMHDR* header) {
  // The settings view asks for its texts when it needs them, and CSettingsList supplies them.
  if (header->idFrom == kSettings && header->code == LVN_GETDISPINFOW) {
    CSettingsList::DisplayText(reinterpret_cast<NMLVDISPINFOW*>(header));
    return;
  }
  if (header->idFrom != kList) return;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      // Comes for each row whose state changes, so moving the selection from one row to another
      // runs this more than once. Both calls must therefore stay free of lasting changes.
      ShowSelected();
      UpdateButtons();
      break;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      // Space applies, Insert adds and Delete deletes. Other keys give 0 and start nothing. As
      // with hot keys, the matching button must be enabled.
      const int command = key == VK_SPACE ? kApply : key == VK_INSERT ? kAdd : key == VK_DELETE ? kDelete : 0;
      if (command && IsWindowEnabled(GetDlgItem(m_dialog, command))) PostMessageW(m_dialog, WM_COMMAND, command, 0);
      break;
    }
    case NM_DBLCLK:
      if (IsWindowEnabled(GetDlgItem(m_dialog, kEdit)) && FocusedRow() >= 0) {
        // Edit is called directly here, not through OnCommand, so the buttons are disabled and
        // restored in the same way.
        for (int button : kCommandButtons) EnableWindow(GetDlgItem(m_dialog, button), FALSE);
        Edit();
        UpdateButtons();
      }
      break;
    case NM_CLICK: UpdateButtons(); break;
    case LVN_BEGINDRAG: BeginRowDrag(reinterpret_cast<NMLISTVIEW*>(header)->iItem); break;
    default: break;
  }
}

void ApiControlSetProfil::Add() {
  // The count is taken from the list itself, which may have changed since the page was loaded.
  m_profileCount = static_cast<int>(m_list->Length());
  if (m_profileCount >= kMaxRows) return;
  std::string name;
  if (!NewProfile(&name)) return;
  // The entry is saved before the current settings are stored under its name, so the name is
  // already in the list when SaveCurrentSettings is given it.
  m_list->Save();
  m_list->SetAddPending(true);
  // The current settings, their paper and bin by their codes, and the profile's printer values.
  profileapply::SaveCurrentSettings(*m_store, m_printerData, name.c_str());
  FitListColumn();
  ShowSelected();
  m_changed = 1;
}

// Shows the dialog until a profile is added or the user gives up. When the name exists, Yes
// replaces that profile and ends with true, No ends with false, and Cancel sets again and reopens
// the dialog with an empty record.
bool ApiControlSetProfil::NewProfile(std::string* name) {
  for (;;) {
    uint8_t entry[profilerecord::kSize] = {};
    CAddProfileDlg dialog;
    if (dialog.DoModal(m_dialog, m_collection, entry, m_codePage, m_list, nullptr, 0, m_module) != 1) return false;
    m_changed = 1;
    bool again = false;
    if (AddNewProfile(entry, &again)) {
      *name = TabNameOf(entry);
      return true;
    }
    if (!again) return false;
  }
}

// The new profile's entry added to the list and its row; a name another profile has is
// replaced only after Yes (Cancel asks for the profile again).
bool ApiControlSetProfil::AddNewProfile(uint8_t* entry, bool* again) {
  const std::string name = TabNameOf(entry);
  if (name.empty() || !m_list->IsFreeName(name.c_str())) return false;
  if (m_list->Find(name.c_str())) {
    const int answer = Ask(text::kReplaceQuestion, name, text::kNewCaption,
                           MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer == IDCANCEL) *again = true;
    if (answer != IDYES) return false;
    const int row = FindRow(name);
    // Only the row goes here. RemoveProfile below takes the entry and its stored settings out, so
    // that the name is free when the new entry is added.
    if (row >= 0) SendMessageW(m_listView, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    RemoveProfile(name);
  }
  WriteField(entry, profilerecord::Number, static_cast<int32_t>(m_list->GetFreeProfileNumber()));
  if (!m_list->Add(entry, m_writeProtected)) return false;
  m_profileCount = static_cast<int>(m_list->Length());
  const int row = InsertRow(name.c_str());
  Select(row);
  return true;
}

// Returns m_changed, not whether this edit succeeded. The dialog works on a copy of the record, so
// closing it without OK leaves the list as it was. When the new name belongs to another profile,
// that one is removed after a question and its name is put in replacedName. The caller must save
// the list, as Edit does.
int ApiControlSetProfil::EditProfile(HWND parent, const char* name, char* replacedName, int replacedSize) {
  // Cleared before the first return, so an empty replacedName reliably means that nothing was
  // replaced.
  if (replacedName && replacedSize > 0) std::memset(replacedName, 0, static_cast<size_t>(replacedSize));
  if (!LoadPageData() || !name) return m_changed;
  ProfileNode* node = m_list->Find(name);
  if (!node || ReadField(node->record, profilerecord::Number) == 0) return m_changed;
  uint8_t working[profilerecord::kSize];
  std::memcpy(working, node->record, sizeof working);
  CAddProfileDlg dialog;
  if (dialog.DoModal(parent, m_collection, working, m_codePage, m_list, node->record,
                     ReadField(node->record, profilerecord::Number), m_module) != 1)
    return m_changed;
  m_changed = 1;
  const std::string wanted = TabNameOf(working);
  // Without another profile of that name the record is overwritten in place, so the profile keeps
  // its position in the list.
  if (wanted == name || m_list->IndexOf(wanted.c_str()) < 0) {
    std::memcpy(node->record, working, sizeof working);  // the same name, or a rename
    return m_changed;
  }
  const std::u16string text = Fill(String(text::kReplaceQuestion), Widen(wanted, m_codePage));
  if (MessageBoxW(m_dialog, reinterpret_cast<const WCHAR*>(text.c_str()),
                  reinterpret_cast<const WCHAR*>(String(text::kEditCaption).c_str()), MB_YESNO | MB_ICONWARNING) !=
      IDYES)
    return m_changed;
  const ProfileNode* other = m_list->Find(wanted.c_str());
  // The factory default has number 0 and cannot be replaced by giving another profile its name.
  if (!other || ReadField(other->record, profilerecord::Number) == 0) return m_changed;
  if (replacedName && replacedSize > 0)
    std::memcpy(replacedName, wanted.data(), std::min(wanted.size(), static_cast<size_t>(replacedSize - 1)));
  m_store->DeleteProfileItems(nullptr, ReadField(other->record, profilerecord::Number));
  m_list->RemoveByName(wanted.c_str());
  m_list->SetDeletePending(true);
  // This save records only the removal. The edited record is copied into the node after it and is
  // stored by the caller's own save.
  m_list->Save();
  m_list->SetDeletePending(false);
  m_profileCount = static_cast<int>(m_list->Length());
  std::memcpy(node->record, working, sizeof working);
  return m_changed;
}

void ApiControlSetProfil::Edit() {
  m_list->SetAddPending(false);
  const int row = FocusedRow();
  if (row < 0) return;
  const std::string name = RowText(row);
  char replaced[260];
  EditProfile(m_dialog, name.c_str(), replaced, sizeof replaced);
  m_list->Save();
  RefillList();
  // After a rename the old name is not found, so the old row number is used. A replaced profile
  // also shortens the list: with 5 rows, editing row 4 to the name of row 2 leaves 4 rows, and the
  // smaller of 4 and 3 selects the last one.
  const int again = FindRow(name) >= 0 ? FindRow(name) : row;
  Select(std::min(again, static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0)) - 1));
  ShowSelected();
}

void ApiControlSetProfil::Delete() {
  m_list->SetAddPending(false);
  m_list->SetDeletePending(true);
  if (Ask(text::kDeleteQuestion, {}, text::kDeleteCaption, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    m_list->SetDeletePending(false);
    return;
  }
  const std::string factory = FactoryName();
  std::vector<std::string> names;
  // The names are collected before anything is removed, and the rows are rebuilt only after the
  // loop. The factory default is left out even if it is selected.
  for (int row : SelectedRows()) {
    const std::string name = RowText(row);
    if (name != factory) names.push_back(name);
  }
  WCHAR current[261] = {};
  uint32_t size = sizeof current - sizeof(WCHAR);
  const std::string currentName = ReadCurrentValue(CurrentProfileValue(), current, &size)
                                      ? Narrow(reinterpret_cast<const char16_t*>(current), m_codePage, kTabNameField)
                                      : std::string();
  bool currentGone = false;
  bool any = false;
  for (const std::string& name : names)
    if (RemoveProfile(name)) {
      any = true;
      // Only a profile that was really removed counts, so a refused removal does not mark the
      // applied profile as deleted.
      currentGone = currentGone || name == currentName;
    }
  RefillList();
  Select(0);
  ShowSelected();
  m_list->SetDeletePending(false);
  if (any) m_changed = 1;
  // When the applied profile is gone, a flag and a replacement text are written to the same place
  // ApplySelected writes to, and the host refreshes its collections.
  if (currentGone) {
    const DWORD deleted = 1;
    WriteCurrentValue(kDeletedProfileValue, REG_DWORD, &deleted, sizeof deleted);
    const std::u16string off = String(text::kSavedNameAfterDelete);
    // A REG_SZ size is in bytes and includes the terminating zero: 5 characters give (5 + 1) * 2 =
    // 12 bytes.
    WriteCurrentValue(kSavedProfileValue, REG_SZ, off.c_str(), static_cast<uint32_t>((off.size() + 1) * sizeof(char16_t)));
    if (CApiUIManager* host = m_collection->GetUIManager()) host->RefreshCollections();
  }
}

namespace profiletabrows {

// "Name (*.qvp)" / "*.qvp", "All files (*.*)" / "*.*", each text ending with its terminator.
std::u16string FileFilter(const std::u16string& profiles, const std::u16string& all) {
  std::u16string filter = profiles + u" (*.qvp)";
  // The zeros are appended one by one because += with a literal stops at the first zero and would
  // drop them.
  filter.push_back(0);
  filter += u"*.qvp";
  filter.push_back(0);
  filter += all + u" (*.*)";
  filter.push_back(0);
  filter += u"*.*";
  filter.push_back(0);
  // The file dialog reads pairs of strings until it meets an empty one, so a second zero must
  // follow the last pattern.
  filter.push_back(0);
  return filter;
}

}  // namespace profiletabrows

void ApiControlSetProfil::Import() {
  if (static_cast<int>(m_list->Length()) >= kMaxRows) return;
  const std::u16string filter = FileFilter(String(text::kFilterName), String(text::kAllFiles));
  const std::u16string title = String(text::kImportCaption);
  WCHAR path[520] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_dialog;
  ofn.lpstrFilter = reinterpret_cast<const WCHAR*>(filter.c_str());
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 520;
  ofn.lpstrTitle = reinterpret_cast<const WCHAR*>(title.c_str());
  ofn.Flags = OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  ofn.lpstrDefExt = reinterpret_cast<const WCHAR*>(u"qvp");
  // Makes OnHelp pass over help requests. It stays set until the import and its questions are
  // finished.
  m_fileDialogOpen = true;
  const bool chosen = GetOpenFileNameW(&ofn);
  if (chosen) {
    m_changed = 1;
    m_list->SetAddPending(true);
    // Saves once more at the end for a file that was processed. ImportProfiles already saves after
    // each entry it adds.
    if (ImportProfiles(reinterpret_cast<const char16_t*>(path))) m_list->Save();
    FitListColumn();
    ShowSelected();
    // The count that ImportProfiles set belongs to this import alone and is cleared before another
    // command uses the list.
    m_list->SetAddedCount(0);
  }
  m_fileDialogOpen = false;
}

// Returns false when the file cannot be read, is refused, or is declined as another model's. After
// that it returns true even if single profiles were skipped, and what was already imported stays.
bool ApiControlSetProfil::ImportProfiles(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!qvpfile::ReadFileBytes(path, &bytes, &error)) return false;
  qvpfile::File file;
  // A damaged file, or one that carries more than profile values, stores nothing.
  if (!qvpfile::Read(bytes, &file, &error)) {
    Tell(text::kNotAnExport, {}, text::kImportCaption);
    return false;
  }
  if (IsOtherModel(m_printerData, file.model, file.driverVersion, m_codePage)) {
    if (Ask(text::kOtherModel, {}, text::kImportCaption, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      m_list->DecrementAddedCount();
      return false;
    }
  }
  m_list->SetAddedCount(static_cast<int>(file.entries.size()));
  for (size_t i = 0; i < file.entries.size(); ++i) {
    const qvpfile::Entry& e = file.entries[i];
    // Tested before each entry, not once for the file, because an entry that replaces a profile
    // does not lengthen the list. With 24 profiles and a limit of 25, the first new one is added
    // and the next stops the import with a message.
    if (static_cast<int>(m_list->Length()) >= kMaxRows) {
      Tell(text::kLimit, u"25", text::kImportCaption);
      break;
    }
    uint8_t entry[profilerecord::kSize] = {};
    PutText(entry, profilerecord::Name.offset, kTabNameField, e.name);
    PutText(entry, profilerecord::Comment.offset, kTabCommentField, e.comment);
    WriteField(entry, profilerecord::IconIndex, e.icon);
    WriteField(entry, profilerecord::Colour, e.colour);
    bool cancelled = false, replaced = false;
    // The last entry is marked so that its question offers no Cancel: nothing would be left to
    // stop. For earlier entries No skips just the one profile, while Cancel ends the loop.
    if (!AddImportedProfile(entry, i + 1 == file.entries.size(), &cancelled, &replaced)) {
      m_list->DecrementAddedCount();
      if (cancelled) break;
      continue;
    }
    m_list->Save();
    // The settings are stored under the number that AddImportedProfile wrote into the entry, so
    // this can only follow a successful add.
    if (!qvpfile::ImportEntry(*m_store, e, ReadField(entry, profilerecord::Number), &error)) {
      // A profile whose settings this printer refuses does not stay in the list without them.
      const int row = FindRow(e.name);
      if (row >= 0) SendMessageW(m_listView, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
      m_list->RemoveByName(e.name.c_str());
      m_list->Save();
      m_profileCount = static_cast<int>(m_list->Length());
      Tell(text::kNotAnExport, {}, text::kImportCaption);
    }
  }
  return true;
}

bool ApiControlSetProfil::AddImportedProfile(uint8_t* entry, bool last, bool* cancelled, bool* replaced) {
  const std::string name = TabNameOf(entry);
  // The factory default profile is never replaced by an import.
  if (name.empty() || name == FactoryName() || !m_list->IsFreeName(name.c_str())) return false;
  if (m_list->IndexOf(name.c_str()) >= 0) {
    const int answer = Ask(text::kReplaceQuestion, name, text::kImportCaption,
                           (last ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer == IDCANCEL) *cancelled = true;
    if (answer != IDYES) return false;
    const int row = FindRow(name);
    if (row >= 0) SendMessageW(m_listView, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    RemoveProfile(name);
    *replaced = true;
  }
  // The number in the record is always assigned here, so an imported profile never brings its own.
  WriteField(entry, profilerecord::Number, static_cast<int32_t>(m_list->GetFreeProfileNumber()));
  if (!m_list->Add(entry, m_writeProtected)) return false;
  m_profileCount = static_cast<int>(m_list->Length());
  // Selecting the new row also shows it, through the list view's notifications.
  Select(InsertRow(name.c_str()));
  SetText(GetDlgItem(m_dialog, kComment), Widen(TabCommentOf(entry), m_codePage));
  return true;
}

void ApiControlSetProfil::Export() {
  const std::u16string filter = FileFilter(String(text::kFilterName), String(text::kAllFiles));
  const std::u16string title = String(text::kExportCaption);
  WCHAR path[520] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_dialog;
  ofn.lpstrFilter = reinterpret_cast<const WCHAR*>(filter.c_str());
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 520;
  ofn.lpstrTitle = reinterpret_cast<const WCHAR*>(title.c_str());
  // The flags do not ask for the system's own overwrite prompt; an existing file is asked about
  // below with the dialog's own text.
  ofn.Flags = OFN_LONGNAMES | OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST;
  ofn.lpstrDefExt = reinterpret_cast<const WCHAR*>(u"qvp");
  m_fileDialogOpen = true;
  const bool chosen = GetSaveFileNameW(&ofn);
  m_fileDialogOpen = false;
  if (!chosen) return;
  // Opened only to learn whether the file exists, and closed at once so that the export can write
  // to it.
  HANDLE existing = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    if (Ask(text::kFileExists, {}, text::kExportCaption, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  }
  const std::string factory = FactoryName();
  std::vector<std::string> names;
  bool factorySelected = false;
  for (int row : SelectedRows()) {
    const std::string name = RowText(row);
    if (name == factory)
      factorySelected = true;
    else
      names.push_back(name);
  }
  // The factory default is never exported. If it is among the selected rows, the user must agree
  // before the others are written without it.
  if (factorySelected && Ask(text::kExportFactory, {}, text::kExportCaption, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  const std::string driver = Narrow(reinterpret_cast<const char16_t*>(m_printerData->GetDriverName()), m_codePage, 128);
  std::string error;
  if (!qvpfile::ExportProfiles(*m_store, names, reinterpret_cast<const char16_t*>(path), driver, &error)) {
    // Widens the message byte by byte, which is right for plain ASCII text.
    const std::u16string why(error.begin(), error.end());
    MessageBoxW(m_dialog, reinterpret_cast<const WCHAR*>(why.c_str()), reinterpret_cast<const WCHAR*>(title.c_str()),
                MB_OK | MB_ICONWARNING);
  }
}

// The selected profile put into the sheet's settings; the locked settings stay as they were.
// The applied name and the update flag are written only once the settings were applied.
bool ApiControlSetProfil::ApplySelected() {
  // Needs a focused row; OnCommand checks that before calling.
  const std::string name = RowText(FocusedRow());
  profileapply::LockedSettings locked;
  // The locked settings are set aside before the profile is applied and put back over its values
  // afterwards.
  locked.Take(m_printerData);
  CApiUIManager* host = m_collection->GetUIManager();
  if (!profileapply::ApplyProfile(*m_store, m_printerData, name.c_str(), host)) return false;
  locked.Restore(m_printerData);
  auto* settings = m_printerData->GetDriverSettings();
  // The factory default is stored under its fixed name, so that SelectCurrentProfile finds it
  // again after a change of language.
  std::string bound = name == FactoryName() ? std::string(profileitems::kFactoryDefault) : name;
  uint8_t* field = FieldBytes(settings, kSettingsBoundProfileName);
  std::memset(field, 0, sizeof(decltype(kSettingsBoundProfileName)::type));
  // The field was cleared above and at most its size less one byte is copied, so the name always
  // ends with a zero.
  std::memcpy(field, bound.data(), std::min(bound.size(), sizeof(decltype(kSettingsBoundProfileName)::type) - 1));
  const std::u16string wide = Widen(name, m_codePage);
  const DWORD update = 1;
  // The two cases differ in order: in the user's own copy the update flag is written before the
  // name, in the printer's data after it.
  if (m_writeProtected) WriteCurrentValue(kUpdateProfileValue, REG_DWORD, &update, sizeof update);
  WriteCurrentValue(CurrentProfileValue(), REG_SZ, wide.c_str(), static_cast<uint32_t>((wide.size() + 1) * sizeof(char16_t)));
  if (!m_writeProtected) WriteCurrentValue(kUpdateProfileValue, REG_DWORD, &update, sizeof update);
  if (host) host->RefreshCollections();
  return true;
}

// Sends the active page the same message it gets when it is activated, so that it can show the new
// settings. With onlyWhenChanged this happens only after a change to the profiles and only for the
// page with that help id; without it, for whichever page is active. SendMessageW returns after the
// page has handled it.
void ApiControlSetProfil::NotifyHost(bool onlyWhenChanged) {
  CApiUIManager* host = m_collection ? m_collection->GetUIManager() : nullptr;
  if (!host) return;
  if (onlyWhenChanged && (m_changed != 1 || host->GetActivePageHelpID() != 5999)) return;
  HWND page = host->GetActivePageWindow();
  if (!page) return;
  NMHDR notify{};
  notify.code = static_cast<UINT>(PSN_SETACTIVE);
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// ---- drawing, help, the list in use and dragging ----------------------------------------

void ApiControlSetProfil::OnMeasureItem(MEASUREITEMSTRUCT* measure) {
  // The list view can ask for its row height before LoadPageData has run, so the printer data is
  // fetched here if it is missing.
  if (!m_printerData && m_collection) m_printerData = m_collection->GetPrinterData();
  HBITMAP icon = profilepictures::LoadPng(ResourceModule(), kIconPicture, GetSysColor(COLOR_WINDOW));
  const SIZE size = profilepictures::SizeOf(icon);
  if (icon) DeleteObject(icon);
  // Without the picture the height Windows proposed is kept.
  if (size.cy > 0) measure->itemHeight = static_cast<UINT>(size.cy);
}

// A row: its icon, then the profile's name centred on the row's height; a selected row on
// light grey. A right-to-left dialog's list draws on a mirrored device context, so the same
// drawing puts the icon at the row's right edge and the name right-aligned beside it.
void ApiControlSetProfil::OnDrawItem(const DRAWITEMSTRUCT* draw) {
  // Item -1 stands for an empty list, and an action that only moves the focus changes nothing
  // drawn here.
  if (draw->itemID == static_cast<UINT>(-1) || !(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  HDC dc = draw->hDC;
  const RECT row = draw->rcItem;
  const COLORREF background = (draw->itemState & ODS_SELECTED) ? kSelectedRow : GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &row, brush);
  DeleteObject(brush);

  WCHAR text[261] = {};
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = 261;
  SendMessageW(m_listView, LVM_GETITEMTEXTW, draw->itemID, reinterpret_cast<LPARAM>(&item));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT box = row;
  box.top += 1;
  box.bottom -= 1;
  box.left += kRowTextLeft;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF oldBack = SetBkColor(dc, background);
  // Centres the text on the row: in a row 20 high with text 13 high it starts (20 - 13) / 2 = 3
  // below the top.
  const int y = row.top + ((row.bottom - row.top) - metrics.tmHeight) / 2;
  const UINT options = ETO_CLIPPED | ETO_OPAQUE | (m_rightToLeft ? ETO_RTLREADING : 0u);
  ExtTextOutW(dc, box.left, y, options, &box, text, static_cast<UINT>(std::char_traits<char16_t>::length(
                                                       reinterpret_cast<const char16_t*>(text))),
              nullptr);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);

  // The icon the profile was given (the first one for a row the list does not know).
  const ProfileNode* node = m_list ? m_list->Find(Narrow(reinterpret_cast<const char16_t*>(text), m_codePage,
                                                         kTabNameField).c_str())
                                   : nullptr;
  int index = node ? ReadField(node->record, profilerecord::IconIndex) : 0;
  // An icon number outside the known pictures falls back to the first, so a record from a file
  // cannot lead to a picture that does not exist.
  if (index < 0 || index >= static_cast<int>(kIconCount)) index = 0;
  if (HBITMAP icon = profilepictures::LoadPng(ResourceModule(), kIconPicture + static_cast<uint32_t>(index), background)) {
    const SIZE size = profilepictures::SizeOf(icon);
    const int height = std::min<int>(size.cy, row.bottom - row.top - kRowIconTop);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, icon);
    if (height > 0) BitBlt(dc, row.left + kRowIconLeft, row.top + kRowIconTop, size.cx, height, source, 0, 0, SRCCOPY);
    // The icon must be taken out of the device context before it is deleted, since Windows does
    // not delete a bitmap that is still selected.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(icon);
  }
}

// The printer's picture centred in its frame, unless the model is one of a family.
void ApiControlSetProfil::OnPaint(HDC dc) {
  const ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  if (model && ReadBit(model, modelrec::ModelBit::FamilyInForce)) return;
  HWND frame = GetDlgItem(m_dialog, kPicture);
  if (!frame) return;
  HMODULE module = ResourceModule();
  // Without the printer's resource module the picture is looked for in the module that created the
  // dialog.
  if (!module) module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(m_dialog, GWLP_HINSTANCE));
  HBITMAP picture = module ? LoadBitmapW(module, MAKEINTRESOURCEW(kPrinterPicture)) : nullptr;
  if (!picture) return;
  const SIZE size = profilepictures::SizeOf(picture);
  RECT box{};
  GetWindowRect(frame, &box);
  MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&box), 2);
  // In a mirrored dialog the mapped left and right edges come back exchanged, and the width below
  // would be negative.
  if (box.left > box.right) std::swap(box.left, box.right);
  const int dx = (box.right - box.left) - size.cx, dy = (box.bottom - box.top) - size.cy;
  // A frame 200 wide around a picture 120 wide leaves 80, so the picture starts 40 in. If it fits
  // exactly or is larger than the frame, it starts 1 pixel in.
  const int x = dx > 1 ? dx / 2 : 1, y = dy > 1 ? dy / 2 : 1;
  profilepictures::DrawTransparent(dc, box.left + x, box.top + y, size.cx, size.cy, picture);
  DeleteObject(picture);
}

// F1 and the caption's help button: the resource module's help for the control, except while
// a file dialog of the dialog is open (the file dialog's own help is asked for then).
bool ApiControlSetProfil::OnHelp(const HELPINFO* help) {
  if (!help || m_fileDialogOpen) return false;
  CApiUIManager* host = m_collection ? m_collection->GetUIManager() : nullptr;
  if (host && host->GetApiMode() == 3) return false;
  if (auto call = reinterpret_cast<CallBigHelpFn>(ResourceEntry(kCallBigHelp)))
    call(static_cast<HWND>(help->hItemHandle), kHelpContext, help->iCtrlId, m_collection);
  return true;
}

// Which list shows: the label names it for a user who may not write the printer's data, and
// the choice's buttons show it checked.
void ApiControlSetProfil::ShowListInUse() {
  if (!m_dialog) return;
  if (m_writeProtected)
    SetText(GetDlgItem(m_dialog, kListLabel), String(m_sharedProfiles ? text::kSharedListName : text::kOwnListName));
  CheckRadioButton(m_dialog, kSharedList, kOwnList, m_sharedProfiles ? kSharedList : kOwnList);
}

// The printer's shared list or the user's own: the choice is kept for the user, and the list
// and the profiles' stored settings both move to the chosen store, so that a profile saved in
// one list keeps its settings with it. A list met empty starts with the factory default.
void ApiControlSetProfil::SwitchProfileStore(bool shared) {
  m_sharedProfiles = shared;
  const uint8_t client = shared ? 0 : 1;
  // The choice is written before the new item store is made, because the store reads it; the list
  // is told before Load for the same reason.
  m_printerData->SetUserValue(profilevalues::kClientProfile, &client, REG_BINARY, 1);
  m_list->SetClientProfile(shared);
  m_store = std::make_unique<JWPROFQVP>();
  m_store->Init(nullptr, m_printerData->GetPrinterName(), INVALID_HANDLE_VALUE, m_collection);
  ShowListInUse();
  m_list->Load();
  m_profileCount = static_cast<int>(m_list->Length());
  // As in OnInitDialog, the zeroed record gives the default its number 0.
  if (m_profileCount == 0) {
    uint8_t entry[profilerecord::kSize] = {};
    PutText(entry, profilerecord::Name.offset, kTabNameField, FactoryName());
    PutText(entry, profilerecord::Comment.offset, kTabCommentField,
            Narrow(String(text::kFactoryComment), m_codePage, kTabCommentField));
    m_list->Add(entry, m_writeProtected);
    m_list->Save();
    m_profileCount = static_cast<int>(m_list->Length());
  }
  RefillList();
  Select(0);
  ShowSelected();
}

// A row dragged with the mouse: the dialog follows the mouse until the button comes up.
void ApiControlSetProfil::BeginRowDrag(int row) {
  if (row < 0 || !IsWindowEnabled(m_listView)) return;
  m_dragRow = row;
  // With the mouse captured, the button's release reaches the dialog even outside the list, and
  // OnMessage passes it to OnDragDrop in the dialog's coordinates.
  SetCapture(m_dialog);
}

// The dragged row dropped on another row takes that row's place (the rows between move up or
// down by one); dropped below the last row it becomes the last. The list is saved in its new
// order. Dropped outside the list it stays where it was.
void ApiControlSetProfil::OnDragDrop(POINT at) {
  const int from = m_dragRow;
  // Cleared before the capture is released, so the WM_CAPTURECHANGED that follows finds no drag to
  // end.
  m_dragRow = -1;
  if (GetCapture() == m_dialog) ReleaseCapture();
  MapWindowPoints(m_dialog, m_listView, &at, 1);
  RECT client{};
  GetClientRect(m_listView, &client);
  if (!PtInRect(&client, at)) return;
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int rows = static_cast<int>(SendMessageW(m_listView, LVM_GETITEMCOUNT, 0, 0));
  int to = static_cast<int>(SendMessageW(m_listView, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test gives -1 where there is no row. The point is known to be inside the list, so this
  // is the empty space and the last row is meant.
  if (to < 0) to = rows - 1;
  if (from < 0 || from >= rows || to == from) return;
  const std::string name = RowText(from);
  const ProfileNode* node = m_list->Find(name.c_str());
  if (!node) return;
  // Moving down it follows the row it was dropped on; moving up it follows the row before.
  const std::string after = to > from ? RowText(to) : (to > 0 ? RowText(to - 1) : std::string());
  if (!m_list->MoveAfter(node->record, after.c_str())) return;
  m_list->Save();
  RefillList();
  // The rows were rebuilt, so the moved profile is found by its name; its old row number now
  // belongs to another.
  Select(FindRow(name));
  ShowSelected();
  UpdateButtons();
}
