/*
 * Runs a modal dialog on working copies of a profile's fields and writes them into the caller's
 * record as the window is destroyed after OK. DoModal keeps the caller's pointers, which must stay
 * valid until it returns, and settles language and code page before the window exists.
 * OnInitDialog then fills the controls from the record, and OnCommand follows the user's choices.
 * Name and comment are held as narrow text in m_codePage and widened only for display.
 */
#include "tab/AddProfileDlg.h"

#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/dialog.h"

#include <algorithm>
#include <cstring>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "settingslist/SettingsList.h"
#include "store/ProfileList.h"
#include "tab/ProfileTab.h"
#include "tab/TabPictures.h"
#include "tab/TabText.h"
#include "uikit/Binding.h"

namespace addprofile {
namespace {
constexpr uint16_t kArabic = 1, kHebrew = 13, kFarsi = 41, kRussian = 25;
}  // namespace

// The low byte of the language selects the template: 0x0401 gives 1 and the right-to-left one,
// 0x0409 gives 9 and the ordinary one.
uint16_t TemplateFor(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == kArabic || primary == kHebrew || primary == kFarsi ? kTemplateRightToLeft : kTemplate;
}

// Russian overrides the caller's code page: 0x0419 has the low byte 25, so the answer is 1251
// whatever was passed in.
uint32_t CodePageFor(uint16_t language, uint32_t callerCodePage) {
  return (language & 0xFF) == kRussian ? 1251 : callerCodePage;
}

}  // namespace addprofile

namespace addprofilerows {

// The longest name and comment the edits take (the wide form of the East Asian code pages
// holds half as many characters, so that their double-byte form fits the record's fields).
int NameLimit(uint32_t codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ? 15 : 31; }
// A name limit of 15 serves as the test for a double-byte code page: 932 gives 127 characters, at
// most 254 bytes, while 1252 gives 255.
int CommentLimit(uint32_t codePage) { return NameLimit(codePage) == 15 ? 127 : 255; }

}  // namespace addprofilerows

using namespace addprofilerows;

// Constructor and destructor are defined here because the header only declares CSettingsList, and
// destroying the unique_ptr to it needs the complete type.
CAddProfileDlg::CAddProfileDlg() = default;
CAddProfileDlg::~CAddProfileDlg() = default;

int CAddProfileDlg::DoModal(HWND parent, CApiCtrlSetCollection* collection, uint8_t* entry, uint32_t codePage,
                            CProfilLinkFromToReg* list, const uint8_t* listedEntry, int number, HMODULE module) {
  m_collection = collection;
  m_printerData = collection ? collection->GetPrinterData() : nullptr;
  if (!m_printerData || !entry) return -1;
  m_entry = entry;
  m_list = list;
  m_listed = listedEntry;
  m_number = number;
  m_language = m_printerData->GetUILanguage();
  if (SetupData* setup = m_printerData->GetSetupData()) {
    const uint16_t primary = m_language & 0xFF;
    // For these primary languages the override switch is cleared before it is tested below, so the
    // override cannot replace the language.
    if (primary == 17 || primary == 18 || primary == 13 || primary == 0xC0 || primary == 0xC1)
      WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
    if (ReadField(setup, SetupField::LanguageOverrideOn))
      m_language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  }
  // This must follow the override, since the final language decides the code page. A caller's 0
  // becomes 1252, except for Russian, which still gets 1251.
  m_codePage = addprofile::CodePageFor(m_language, codePage ? codePage : 1252);
  // Reset on each run, so that closing the window without OK leaves the record untouched even
  // after an earlier run ended with OK.
  m_ok = false;
  const INT_PTR answer = DialogBoxParamW(
      module, MAKEINTRESOURCEW(addprofile::TemplateFor(m_language)), parent,
      &uikit::DialogProc<CAddProfileDlg, &CAddProfileDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer < 0 ? -1 : static_cast<int>(answer);
}

INT_PTR CAddProfileDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_window = window;
      OnInitDialog();
      return FALSE;  // the focus is in the name
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw && draw->CtlID == static_cast<UINT>(addprofile::kIcons)) OnDrawIcon(draw);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The list view asks for an item's text when it needs to draw it, and the settings list
      // supplies it here.
      if (header->idFrom == addprofile::kSettings && header->code == LVN_GETDISPINFOW)
        CSettingsList::DisplayText(reinterpret_cast<NMLVDISPINFOW*>(lParam));
      return TRUE;
    }
    // The window is destroyed before DialogBoxParamW returns, so the record already has its new
    // content when DoModal answers 1.
    case WM_DESTROY:
      if (m_ok) {
        // Only the dialog's four fields, each within its field of the record.
        std::memset(FieldBytes(m_entry, profilerecord::Name), 0, sizeof(decltype(profilerecord::Name)::type));
        // The field was zeroed first and at most its size less one byte is copied, so a
        // terminating zero remains however long the name is.
        std::memcpy(FieldBytes(m_entry, profilerecord::Name), m_name.data(),
                    std::min(m_name.size(), sizeof(decltype(profilerecord::Name)::type) - 1));
        std::memset(FieldBytes(m_entry, profilerecord::Comment), 0, sizeof(decltype(profilerecord::Comment)::type));
        std::memcpy(FieldBytes(m_entry, profilerecord::Comment), m_comment.data(),
                    std::min(m_comment.size(), sizeof(decltype(profilerecord::Comment)::type) - 1));
        WriteField(m_entry, profilerecord::IconIndex, static_cast<int32_t>(m_icon));
        WriteField(m_entry, profilerecord::Colour, static_cast<uint32_t>(m_colour));
      }
      return TRUE;
    default: return FALSE;
  }
}

void CAddProfileDlg::OnInitDialog() {
  HWND window = m_window;
  // The limit applies to what the user types, not to text set by the program, so a longer stored
  // name is still shown whole.
  SendDlgItemMessageW(window, addprofile::kName, EM_LIMITTEXT, static_cast<WPARAM>(NameLimit(m_codePage)), 0);
  SendDlgItemMessageW(window, addprofile::kComment, EM_LIMITTEXT, static_cast<WPARAM>(CommentLimit(m_codePage)), 0);
  EnableWindow(GetDlgItem(window, IDOK), FALSE);
  for (const auto& [id, string] : {std::pair{IDOK, 915u}, {IDCANCEL, 916u}, {1039, 1931u}, {1040, 1932u},
                                   {1043, 1939u}, {1059, 1928u}})
    profiletab::SetText(GetDlgItem(window, id), profiletab::LoadWide(m_printerData, string));

  // Icons: one item a picture, side by side, each as wide and high as the first picture.
  HWND icons = GetDlgItem(window, addprofile::kIcons);
  // The first picture is loaded only to be measured and is freed at once; OnDrawIcon loads each
  // picture again when it paints.
  HBITMAP first = profilepictures::LoadPng(m_printerData->GetResourceModule(), profiletab::kIconPicture,
                                           GetSysColor(COLOR_WINDOW));
  const SIZE picture = profilepictures::SizeOf(first);
  if (first) DeleteObject(first);
  if (picture.cx > 0 && picture.cy > 0) {
    SendMessageW(icons, LB_SETITEMHEIGHT, 0, picture.cy);
    SendMessageW(icons, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(picture.cx), 0);
    SendMessageW(icons, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(picture.cx * addprofile::kIconCount), 0);
  }
  // OnDrawIcon goes by the item's position, so item n shows picture kIconPicture + n.
  for (int n = 0; n < addprofile::kIconCount; ++n) SendMessageW(icons, LB_ADDSTRING, 0, n);
  const char* name = reinterpret_cast<const char*>(FieldBytes(m_entry, profilerecord::Name));
  const char* comment = reinterpret_cast<const char*>(FieldBytes(m_entry, profilerecord::Comment));
  // strnlen stops at the end of the field, so a name that fills it without a terminating zero is
  // not read beyond it.
  m_name.assign(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type)));
  m_comment.assign(comment, strnlen(comment, sizeof(decltype(profilerecord::Comment)::type)));
  // A stored index outside 0 to 44 is pulled to the nearer end: 60 becomes 44 and -1 becomes 0.
  // After OK the record holds the corrected index.
  m_icon = std::clamp<int>(ReadField(m_entry, profilerecord::IconIndex), 0, addprofile::kIconCount - 1);
  m_colour = ReadField(m_entry, profilerecord::Colour);
  profiletab::SetText(GetDlgItem(window, addprofile::kComment), profiletab::Widen(m_comment, m_codePage));
  SendMessageW(icons, LB_SETCURSEL, static_cast<WPARAM>(m_icon), 0);

  HWND colours = GetDlgItem(window, addprofile::kColours);
  // -1 means that no entry matches the record's colour yet. The custom entry comes last, so it is
  // taken only after the 16 standard ones have been compared.
  int chosen = -1;
  for (int n = 0; n < addprofile::kColourCount; ++n) {
    // Entries 0 to 15 take the strings 2101 to 2116, and entry 16 takes 2117.
    const uint32_t string = n == addprofile::kCustomColour ? addprofile::kCustomColourName : addprofile::kFirstColourName + n;
    const std::u16string text = profiletab::LoadWide(m_printerData, string);
    const auto at = SendMessageW(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Each entry carries its colour as item data, which IDOK reads back. A record colour of
    // 0x0000FF selects entry 2; 0x123456 matches none, so entry 16 takes it over and is selected.
    COLORREF value = n < 16 ? addprofile::kColours16[n] : m_custom;
    if (chosen < 0 && n < 16 && value == m_colour) chosen = n;
    if (n == addprofile::kCustomColour && chosen < 0) {
      // A colour of none of the standard entries is the custom one.
      m_custom = value = m_colour;
      chosen = n;
    }
    SendMessageW(colours, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(value));
  }
  SendMessageW(colours, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);

  // Showing the name makes the edit notify, which runs the name check.
  profiletab::SetText(GetDlgItem(window, addprofile::kName), profiletab::Widen(m_name, m_codePage));
  // The direct call settles m_name and the OK button whether or not the edit has notified. The
  // caption below depends on it: an empty name means a new profile.
  CheckName();
  profiletab::SetText(window, profiletab::LoadWide(m_printerData, m_name.empty() ? addprofile::kNewCaption
                                                                                   : addprofile::kEditCaption));
  // This works together with the FALSE answered to WM_INITDIALOG, which stops the dialog manager
  // from placing the focus itself.
  SetFocus(GetDlgItem(window, addprofile::kName));

  HWND view = GetDlgItem(window, addprofile::kSettings);
  SendMessageW(view, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  SendMessageW(view, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
  m_settings = std::make_unique<CSettingsList>();
  m_settings->Attach(m_collection, view);
  if (m_settings->InsertColumns(view)) m_settings->Fill(view, m_listed, m_number, nullptr);
}

// An icon item: its picture at the item's top-left corner, a focus frame round the chosen one.
void CAddProfileDlg::OnDrawIcon(const DRAWITEMSTRUCT* draw) {
  // An itemID of -1 comes from an empty list box and has no picture. A change of focus alone needs
  // no painting, because the frame follows the selection.
  if (draw->itemID == static_cast<UINT>(-1) || !(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(background);
  // Filling the whole item also wipes out the old frame. DrawFocusRect inverts pixels, so drawing
  // it over an existing frame would remove it instead.
  FillRect(draw->hDC, &draw->rcItem, brush);
  DeleteObject(brush);
  if (HBITMAP icon = profilepictures::LoadPng(m_printerData->GetResourceModule(),
                                              profiletab::kIconPicture + draw->itemID, background)) {
    const SIZE size = profilepictures::SizeOf(icon);
    HDC source = CreateCompatibleDC(draw->hDC);
    HGDIOBJ old = SelectObject(source, icon);
    BitBlt(draw->hDC, draw->rcItem.left, draw->rcItem.top, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the device context before it is deleted, because GDI does not delete
    // a bitmap that is still selected.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(icon);
  }
  if (draw->itemState & ODS_SELECTED) DrawFocusRect(draw->hDC, &draw->rcItem);
}

// Reads the edit and converts it to the code page with the size of the record's name field as the
// limit, so CheckName and IDOK judge the text in the form that is stored.
std::string CAddProfileDlg::ReadName() const {
  return profiletab::Narrow(profiletab::WindowText(GetDlgItem(m_window, addprofile::kName), 260), m_codePage,
                            sizeof(decltype(profilerecord::Name)::type));
}

// Runs on the name edit's notifications and refreshes m_name each time; the record itself is not
// touched here.
void CAddProfileDlg::CheckName() {
  m_name = ReadName();
  bool allowed = !m_name.empty();
  // Without a list only the empty name is refused. With one, both tests apply: an entry numbered 0
  // is refused by its listed name, and IsFreeName refuses the factory names even when no entry
  // bears them.
  if (allowed && m_list) {
    // The factory default profile keeps its name to itself.
    const ProfileNode* node = m_list->Find(m_name.c_str());
    if (node && ReadField(node->record, profilerecord::Number) == 0) allowed = false;
    if (!m_list->IsFreeName(m_name.c_str())) allowed = false;
  }
  EnableWindow(GetDlgItem(m_window, IDOK), allowed ? TRUE : FALSE);
}

// Lets the user pick the colour of the custom entry. The result goes into that entry's item data,
// not into m_colour, which takes it over at OK if the entry is still selected.
void CAddProfileDlg::ChooseCustomColour() {
  COLORREF custom[16];
  uint32_t size = sizeof custom;
  // The stored palette is used only when it has exactly the size of 16 colours, 64 bytes.
  // Otherwise the standard colours replace whatever the read left in the buffer.
  if (!m_printerData->GetPrinterDataValue(addprofile::kCustomColoursValue, custom, &size) || size != sizeof custom)
    std::copy(std::begin(addprofile::kColours16), std::end(addprofile::kColours16), custom);
  HWND colours = GetDlgItem(m_window, addprofile::kColours);
  CHOOSECOLORA choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = m_window;
  // With CC_RGBINIT the chooser opens on the entry's present colour, so choosing again starts from
  // the last choice.
  choice.rgbResult = static_cast<COLORREF>(SendMessageW(colours, CB_GETITEMDATA, addprofile::kCustomColour, 0));
  choice.lpCustColors = custom;
  choice.Flags = CC_RGBINIT | CC_ANYCOLOR;
  // After Cancel neither the entry's colour nor the stored palette changes, though the custom
  // entry stays selected in the combo box.
  if (!ChooseColorA(&choice)) return;
  SendMessageW(colours, CB_SETITEMDATA, addprofile::kCustomColour, static_cast<LPARAM>(choice.rgbResult));
  InvalidateRect(m_window, nullptr, TRUE);
  // The chooser has updated the palette in place. It is stored at once, independently of the
  // profile, so it remains even when the profile dialog is cancelled afterwards.
  m_printerData->SetPrinterDataValue(addprofile::kCustomColoursValue, REG_BINARY, custom, sizeof custom);
}

void CAddProfileDlg::OnCommand(int id, int code) {
  switch (id) {
    case addprofile::kName: CheckName(); break;
    case addprofile::kColours:
      // Only the custom entry needs action at this point; a standard colour is simply read from
      // the combo box at OK.
      if (code == CBN_SELCHANGE &&
          SendDlgItemMessageW(m_window, addprofile::kColours, CB_GETCURSEL, 0, 0) == addprofile::kCustomColour)
        ChooseCustomColour();
      break;
    case addprofile::kIcons:
      if (code == LBN_SELCHANGE) {
        const auto at = SendDlgItemMessageW(m_window, addprofile::kIcons, LB_GETCURSEL, 0, 0);
        // With no item selected the list box answers a negative value, and the previous icon is
        // kept.
        if (at >= 0) m_icon = static_cast<int>(at);
      }
      break;
    case IDOK: {
      m_name = ReadName();
      // An empty name keeps the dialog open, with m_ok still false.
      if (m_name.empty()) break;
      std::u16string comment = profiletab::WindowText(GetDlgItem(m_window, addprofile::kComment), 1024);
      // The text is cut twice: here to 256 characters, then by Narrow to the bytes of the record's
      // comment field.
      if (comment.size() > 256) comment.resize(256);
      m_comment = profiletab::Narrow(comment, m_codePage, sizeof(decltype(profilerecord::Comment)::type));
      const auto at = SendDlgItemMessageW(m_window, addprofile::kColours, CB_GETCURSEL, 0, 0);
      // With no selection m_colour keeps the value read from the record.
      if (at >= 0)
        m_colour = static_cast<COLORREF>(SendDlgItemMessageW(m_window, addprofile::kColours, CB_GETITEMDATA,
                                                             static_cast<WPARAM>(at), 0));
      // Has to be set before the window goes, because the WM_DESTROY handler copies the fields
      // only when it finds m_ok true.
      m_ok = true;
      EndDialog(m_window, 1);
      break;
    }
    case IDCANCEL:
      m_ok = false;
      EndDialog(m_window, 0);
      break;
    default: break;
  }
}
