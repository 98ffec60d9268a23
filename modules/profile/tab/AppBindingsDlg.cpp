/*
 * Two modal dialogs edit the bindings of program files to profiles: one shows the list, the other
 * a single binding. The list dialog reads all bindings into m_bindings, changes them only in
 * memory and writes them back together on OK. m_bindings stays sorted by application name without
 * regard to case, and a row of the view is an index into it. Every change to it therefore ends in
 * Refill, which rebuilds the rows and calls UpdateButtons.
 */
#include "tab/AppBindingsDlg.h"

#include "win/commctrl.h"
#include "win/dialog.h"

#include <algorithm>
#include <cctype>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "tab/TabText.h"
#include "uikit/Binding.h"

namespace appbindings {
namespace {
constexpr uint16_t kArabic = 1, kHebrew = 13, kFarsi = 41;
// The low byte decides: 0x040D gives 13 and is right-to-left, 0x0409 gives 9 and is not.
bool RightToLeft(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == kArabic || primary == kHebrew || primary == kFarsi;
}

// The order used both for the first sort and for finding the place of a new binding; the two must
// agree, or the search would run on a list not sorted by its own rule. "Word" and "word" rank as
// equal.
bool LessIgnoringCase(const AppBinding& a, const AppBinding& b) {
  return std::lexicographical_compare(a.appName.begin(), a.appName.end(), b.appName.begin(), b.appName.end(),
                                      [](char x, char y) {
                                        // The cast matters for bytes from 0x80 up: where char is
                                        // signed they would be negative, and tolower is undefined
                                        // for such values.
                                        return std::tolower(static_cast<unsigned char>(x)) <
                                               std::tolower(static_cast<unsigned char>(y));
                                      });
}
}  // namespace

uint16_t ListTemplateFor(uint16_t language) { return RightToLeft(language) ? kListTemplateRightToLeft : kListTemplate; }
uint16_t EditTemplateFor(uint16_t language) { return RightToLeft(language) ? kEditTemplateRightToLeft : kEditTemplate; }
}  // namespace appbindings

namespace ab = appbindings;

// ---- one binding ------------------------------------------------------------------------

int CAppProfileAddEditDlg::DoModal(HWND parent, HMODULE module, CApiPrinterData* printerData, uint16_t language,
                                   uint32_t codePage, const std::vector<ab::Choice>& profiles, AppBinding* binding) {
  // With no profiles there is nothing to bind to, so the dialog is not shown and the answer is -1.
  if (!printerData || !binding || profiles.empty()) return -1;
  m_printerData = printerData;
  m_codePage = codePage ? codePage : 1252;
  // Only a pointer is kept, so the caller's vector must stay alive and unchanged while the dialog
  // runs.
  m_profiles = &profiles;
  m_binding = binding;
  const INT_PTR answer = DialogBoxParamW(
      module, MAKEINTRESOURCEW(ab::EditTemplateFor(language)), parent,
      &uikit::DialogProc<CAppProfileAddEditDlg, &CAppProfileAddEditDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer < 0 ? -1 : static_cast<int>(answer);
}

void CAppProfileAddEditDlg::OnInitDialog() {
  HWND w = m_window;
  // Adding is recognised by the binding itself: AddOrEdit passes an empty one for a new entry. The
  // distinction only affects the caption.
  const bool adding = m_binding->appName.empty() && m_binding->programFile.empty();
  profiletab::SetText(w, profiletab::LoadWide(m_printerData, adding ? ab::text::kAddCaption : ab::text::kEditCaption));
  for (const auto& [id, string] : {std::pair{ab::kAppNameLabel, ab::text::kAppNameLabel}, {ab::kProgramLabel, ab::text::kProgramLabel},
                                   {ab::kProfileLabel, ab::text::kProfileLabel}, {ab::kOption, ab::text::kOption},
                                   {IDOK, ab::text::kOk}, {IDCANCEL, ab::text::kCancel}})
    profiletab::SetText(GetDlgItem(w, id), profiletab::LoadWide(m_printerData, string));
  for (int id : {ab::kAppName, ab::kProgram}) SendDlgItemMessageW(w, id, EM_LIMITTEXT, ab::kTextLimit, 0);
  HWND combo = GetDlgItem(w, ab::kProfile);
  // A binding whose profile is no longer listed starts on the first profile, and OK then binds it
  // to that one unless the user picks another.
  int chosen = 0;
  for (size_t n = 0; n < m_profiles->size(); ++n) {
    const ab::Choice& c = (*m_profiles)[n];
    // Profile 0 is shown by its name in the user's language and falls back to the listed name when
    // that string is empty.
    std::u16string name = c.number == 0 ? profiletab::LoadWide(m_printerData, ab::text::kFactoryName) : std::u16string();
    if (name.empty()) name = profiletab::Widen(c.name, m_codePage);
    // The position in the combo box must equal the index in m_profiles, because IDOK uses the
    // selected position as that index. Sorting the combo box would bind the wrong profile.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (c.number == m_binding->number) chosen = static_cast<int>(n);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  CheckDlgButton(w, ab::kOption, (m_binding->flags & ab::kOptionFlag) ? BST_CHECKED : BST_UNCHECKED);
  profiletab::SetText(GetDlgItem(w, ab::kAppName), profiletab::Widen(m_binding->appName, m_codePage));
  profiletab::SetText(GetDlgItem(w, ab::kProgram), profiletab::Widen(m_binding->programFile, m_codePage));
  // Called after both texts are set, so that OK has the right state from the start: disabled for a
  // new binding, enabled for a complete one.
  CheckFields();
  SetFocus(GetDlgItem(w, ab::kAppName));
}

void CAppProfileAddEditDlg::CheckFields() {
  const bool filled = GetWindowTextLengthW(GetDlgItem(m_window, ab::kAppName)) > 0 &&
                      GetWindowTextLengthW(GetDlgItem(m_window, ab::kProgram)) > 0;
  EnableWindow(GetDlgItem(m_window, IDOK), filled ? TRUE : FALSE);
}

INT_PTR CAppProfileAddEditDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      m_window = window;
      OnInitDialog();
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ab::kAppName:
        case ab::kProgram: CheckFields(); break;
        case IDOK: {
          constexpr size_t kField = sizeof(decltype(profilebinding::AppName)::type);
          const std::string app = profiletab::Narrow(profiletab::WindowText(GetDlgItem(m_window, ab::kAppName), 260), m_codePage, kField);
          const std::string program = profiletab::Narrow(profiletab::WindowText(GetDlgItem(m_window, ab::kProgram), 260), m_codePage, kField);
          const auto at = SendDlgItemMessageW(m_window, ab::kProfile, CB_GETCURSEL, 0, 0);
          // The converted texts and the position are checked before the binding is touched, so a
          // refused OK leaves the dialog open and the binding as it was.
          if (app.empty() || program.empty() || at < 0 || static_cast<size_t>(at) >= m_profiles->size()) break;
          const ab::Choice& c = (*m_profiles)[static_cast<size_t>(at)];
          m_binding->appName = app;
          m_binding->programFile = program;
          m_binding->number = c.number;
          // Name and comment are copied beside the number so that the list dialog can still
          // describe the binding once the profile is no longer listed.
          m_binding->profileName = c.name;
          m_binding->profileComment = c.comment;
          // The flags are set anew rather than merged: afterwards they are either kOptionFlag or
          // 0.
          m_binding->flags = IsDlgButtonChecked(m_window, ab::kOption) == BST_CHECKED ? ab::kOptionFlag : 0;
          EndDialog(m_window, 1);
          break;
        }
        case IDCANCEL: EndDialog(m_window, 0); break;
        default: break;
      }
      return TRUE;
    default: return FALSE;
  }
}

// ---- the list ---------------------------------------------------------------------------

int CAppProfileDlg::DoModal(HWND parent, HMODULE module, CApiPrinterData* printerData, uint16_t language,
                            uint32_t codePage, std::vector<ab::Choice> profiles) {
  if (!printerData || profiles.empty()) return -1;
  m_module = module;
  m_printerData = printerData;
  m_language = language;
  m_codePage = codePage ? codePage : 1252;
  // The dialog holds its own profile list, which the edit dialog points into while it is open.
  m_profiles = std::move(profiles);
  m_bindings = ReadAppBindings(printerData);
  // AddOrEdit's search relies on this order. The stable sort keeps bindings with equal names in
  // the order in which they were read.
  std::stable_sort(m_bindings.begin(), m_bindings.end(), ab::LessIgnoringCase);
  const INT_PTR answer =
      DialogBoxParamW(module, MAKEINTRESOURCEW(ab::ListTemplateFor(language)), parent,
                      &uikit::DialogProc<CAppProfileDlg, &CAppProfileDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer < 0 ? -1 : static_cast<int>(answer);
}

// The number identifies the profile and the stored name is the last resort. If profile 3 was bound
// as "Draft" and later renamed "Fast", the row shows "Fast"; once profile 3 is gone from the list
// it shows "Draft" again.
std::string CAppProfileDlg::ProfileText(const AppBinding& binding) const {
  if (binding.number == 0) {
    // The factory default by its name in the user's language; the list's name when the
    // language has none.
    const std::string name = profiletab::Narrow(profiletab::LoadWide(m_printerData, ab::text::kFactoryName), m_codePage);
    if (!name.empty()) return name;
  }
  // The profile's name as the list has it now; the stored copy for a profile no longer listed.
  for (const ab::Choice& c : m_profiles)
    if (c.number == binding.number) return c.name;
  return binding.profileName;
}

// Follows the same steps as ProfileText. A listed profile's comment is used even when it is empty;
// the stored copy serves only a number that is not listed.
std::string CAppProfileDlg::CommentText(const AppBinding& binding) const {
  if (binding.number == 0) {
    const std::string comment =
        profiletab::Narrow(profiletab::LoadWide(m_printerData, ab::text::kFactoryComment), m_codePage);
    if (!comment.empty()) return comment;
  }
  for (const ab::Choice& c : m_profiles)
    if (c.number == binding.number) return c.comment;
  return binding.profileComment;
}

void CAppProfileDlg::OnInitDialog() {
  HWND w = m_window;
  profiletab::SetText(w, profiletab::LoadWide(m_printerData, ab::text::kCaption));
  for (const auto& [id, string] : {std::pair{ab::kListLabel, ab::text::kListLabel}, {ab::kAdd, ab::text::kAdd}, {ab::kEdit, ab::text::kEdit},
                                   {ab::kRemove, ab::text::kRemove}, {IDOK, ab::text::kOk}, {IDCANCEL, ab::text::kCancel}})
    profiletab::SetText(GetDlgItem(w, id), profiletab::LoadWide(m_printerData, string));
  m_view = GetDlgItem(w, ab::kList);
  SendMessageW(m_view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  RECT box{};
  GetClientRect(m_view, &box);
  // Four pixels are held back and the rest is split evenly: a client width of 304 leaves 300, so
  // each column gets 150.
  const int width = box.right - box.left - 4;
  const std::u16string titles[2] = {profiletab::LoadWide(m_printerData, ab::text::kAppColumn),
                                    profiletab::LoadWide(m_printerData, ab::text::kProfileColumn)};
  for (int n = 0; n < 2; ++n) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = width / 2;
    column.pszText = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(titles[n].c_str()));
    SendMessageW(m_view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&column));
  }
  // The first row is selected at the start; -1 selects none when there are no bindings.
  Refill(m_bindings.empty() ? -1 : 0);
}

// Rebuilds all rows from m_bindings and selects the given row; an index outside the list selects
// nothing. Callers change m_bindings first and then pass the row to show.
void CAppProfileDlg::Refill(int select) {
  SendMessageW(m_view, LVM_DELETEALLITEMS, 0, 0);
  for (size_t n = 0; n < m_bindings.size(); ++n) {
    // Both texts are named variables because the item only points to them, and they have to live
    // until the messages have been handled.
    const std::u16string app = profiletab::Widen(m_bindings[n].appName, m_codePage);
    const std::u16string profile = profiletab::Widen(ProfileText(m_bindings[n]), m_codePage);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(n);
    item.pszText = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(app.c_str()));
    const auto row = SendMessageW(m_view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The second column can be set only once the row exists, so its text goes in by a separate
    // message, at the row the insertion reported.
    item.iItem = static_cast<int>(row);
    item.iSubItem = 1;
    item.pszText = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(profile.c_str()));
    SendMessageW(m_view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  if (select >= 0 && select < static_cast<int>(m_bindings.size())) {
    LVITEMW state{};
    // The mask names the bits to change; without it the view would ignore the state.
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_view, LVM_SETITEMSTATE, static_cast<WPARAM>(select), reinterpret_cast<LPARAM>(&state));
  }
  // Called directly because an empty or unselected list may send no notification, and the buttons
  // and the comment would keep their old state.
  UpdateButtons();
}

int CAppProfileDlg::Selected() const {
  const auto row = SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  // The range check keeps callers from indexing past m_bindings while the view still has more
  // rows, as after a removal and before Refill has cleared them.
  return row >= 0 && row < static_cast<LPARAM>(m_bindings.size()) ? static_cast<int>(row) : -1;
}

void CAppProfileDlg::UpdateButtons() {
  const int row = Selected();
  const bool selected = row >= 0;
  profiletab::SetText(GetDlgItem(m_window, ab::kComment),
                      selected ? profiletab::Widen(CommentText(m_bindings[static_cast<size_t>(row)]), m_codePage)
                               : std::u16string());
  // Adding stops at kMaxBindings, whereas editing stays possible because it puts one binding in
  // place of another.
  EnableWindow(GetDlgItem(m_window, ab::kAdd), m_bindings.size() < profilebinding::kMaxBindings ? TRUE : FALSE);
  EnableWindow(GetDlgItem(m_window, ab::kEdit), selected ? TRUE : FALSE);
  EnableWindow(GetDlgItem(m_window, ab::kRemove), selected ? TRUE : FALSE);
}

// A negative row adds a binding, any other edits that row. The edited binding is taken out and
// inserted afresh, since a new name can change its place in the order.
void CAppProfileDlg::AddOrEdit(int row) {
  if (row < 0 && m_bindings.size() >= profilebinding::kMaxBindings) return;
  // The dialog works on a copy, so Cancel or a failure to open leaves the list as it is.
  AppBinding binding = row >= 0 ? m_bindings[static_cast<size_t>(row)] : AppBinding{};
  CAppProfileAddEditDlg dialog;
  if (dialog.DoModal(m_window, m_module, m_printerData, m_language, m_codePage, m_profiles, &binding) != 1) return;
  // This must come before the removal by program file below, which can shift the rows and make the
  // index point to another binding.
  if (row >= 0) m_bindings.erase(m_bindings.begin() + row);
  // One binding for a program file: the new one replaces any other of the same file.
  std::erase_if(m_bindings, [&](const AppBinding& b) { return b.programFile == binding.programFile; });
  // The search runs after the removals, so the place fits the shortened list. With Alpha, Calc and
  // Word, renaming Alpha to Paint leaves Calc and Word, and Paint goes in at 1. Among equal names
  // the new one comes last.
  const auto at = std::upper_bound(m_bindings.begin(), m_bindings.end(), binding, ab::LessIgnoringCase);
  // Taken before the insertion, which can invalidate the iterator.
  const int place = static_cast<int>(at - m_bindings.begin());
  m_bindings.insert(at, binding);
  Refill(place);
}

INT_PTR CAppProfileDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_window = window;
      OnInitDialog();
      // TRUE leaves the first focus to the dialog manager, unlike the edit dialog, which sets it
      // itself.
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Changing rows notifies for the row that loses the selection as well as the one that gains
      // it; UpdateButtons asks for the current selection each time, so their order does not
      // matter.
      if (header->idFrom == ab::kList && header->code == LVN_ITEMCHANGED) UpdateButtons();
      // The test for a selected row is needed because -1 would make AddOrEdit add a binding
      // instead of editing one. The Edit button has the same test.
      if (header->idFrom == ab::kList && header->code == NM_DBLCLK && Selected() >= 0) AddOrEdit(Selected());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ab::kAdd: AddOrEdit(-1); break;
        case ab::kEdit:
          if (Selected() >= 0) AddOrEdit(Selected());
          break;
        case ab::kRemove: {
          const int row = Selected();
          if (row < 0) break;
          m_bindings.erase(m_bindings.begin() + row);
          // The selection stays at the same position, or moves to the new last row: removing row 2
          // of three gives min(2, 1) = 1. Removing the only binding gives -1 and selects nothing.
          Refill(std::min(row, static_cast<int>(m_bindings.size()) - 1));
          break;
        }
        case IDOK:
          // The whole list is written at once; until this point no addition, edit or removal has
          // been stored.
          if (!WriteAppBindings(m_printerData, m_bindings)) {
            // The user's list stays on the screen until it is stored or cancelled.
            MessageBoxW(m_window, reinterpret_cast<const WCHAR*>(profiletab::LoadWide(m_printerData, ab::text::kNotSaved).c_str()),
                        reinterpret_cast<const WCHAR*>(profiletab::LoadWide(m_printerData, ab::text::kCaption).c_str()),
                        MB_OK | MB_ICONERROR);
            break;
          }
          EndDialog(m_window, 1);
          break;
        // Cancel drops the changes made in memory, and the next DoModal reads the stored bindings
        // again.
        case IDCANCEL: EndDialog(m_window, 0); break;
        default: break;
      }
      return TRUE;
    default: return FALSE;
  }
}
