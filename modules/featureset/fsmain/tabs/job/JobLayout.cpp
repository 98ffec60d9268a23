// The Job tab's small helpers: the custom name's test and its double quotes, the overwrite
// list, the two pictures, the settings-lock button, and the sizes and places of the controls
// by language with the box number's font.
#include <string>

#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/job/JobTab.h"
#include "win/commctrl.h"

namespace {

constexpr int kJobListTextUnits = 400;

}  // namespace

// The text is read from the edit itself, not from the record. An empty edit and a missing control
// both give a length of 0, so both count as no name; a single space counts as a name.
bool CControlSetJob2::IsCustomJobNameGiven() {
  WCHAR text[kJobNameBytes + 1] = {};
  return GetDlgItemTextW(Page(), kNameEdit, text, kJobNameBytes + 1) > 0 && text[0] != 0;
}

// Takes every double quote out of the edit's text and puts the caret back where the user was
// typing.
void CControlSetJob2::RemoveQuotes(HWND edit) {
  if (!edit) return;
  WCHAR text[kJobNameBytes + 1] = {};
  GetWindowTextW(edit, text, kJobNameBytes + 1);
  std::u16string kept;
  for (const WCHAR* c = text; *c; ++c)
    if (*c != u'"') kept.push_back(*c);
  // An equal length means no quote was found. Returning here leaves the text and the caret alone.
  if (kept.size() == std::char_traits<WCHAR>::length(text)) return;
  DWORD start = 0;
  // The caret must be read before the text is replaced, because SetWindowTextW resets the
  // selection.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  // SetWindowTextW makes the edit notify its parent of a change, so the replacement runs inside a
  // Loading scope.
  const Loading loading(this);
  SetWindowTextW(edit, kept.c_str());
  // The caret steps back one place for the quote just typed. With a"b and the caret at 2, the text
  // becomes ab and the caret 1; a start of 0 stays 0.
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

// Runs at page load and again at each activation, so the old entries are cleared first. The string
// id doubles as the entry's item data.
void CControlSetJob2::FillOverwriteModeList() {
  HWND list = GetDlgItem(Page(), kOverwriteList);
  if (!list) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (uint32_t id : {kOverwriteAllow, kOverwriteAppend}) {
    WCHAR text[kJobListTextUnits] = {};
    m_pPrinterData->LoadString(id, text, kJobListTextUnits, nullptr, false);
    const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // A negative index is an error from CB_ADDSTRING, so there is no entry to attach the id to.
    if (index >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(id));
  }
  SelectOverwriteEntry();
}

// Selects by position, so it relies on the order in which FillOverwriteModeList adds the entries:
// a stored 1 gives entry 0, and every other value entry 1.
void CControlSetJob2::SelectOverwriteEntry() {
  SendDlgItemMessageW(Page(), kOverwriteList, CB_SETCURSEL, S()->JobNameOverwrite == 1 ? 0 : 1, 0);
}

void CControlSetJob2::PaintPictures(HDC dc) {
  // The lock greys both pictures, while m_controlsDisabled affects the storage picture alone.
  const bool locked = rules::On(m_pSetup, SetupUiFlag::LockJobTab);
  PaintPagePicture(dc, kStoragePicture, m_controlsDisabled || locked ? kStoragePictureGrey : kStoragePictureOn);
  PaintPagePicture(dc, kJobNamePicture, locked ? kJobNamePictureLocked : kJobNamePictureOn);
}

// The left edge stays and the right edge moves; a negative dx narrows the control. A missing
// control is skipped, so the language tables below need not test for one.
void CControlSetJob2::Widen(int id, int dx) {
  HWND control = GetDlgItem(Page(), id);
  if (!control || !dx) return;
  const RECT r = ItemRect(id);
  MoveWindow(control, r.left, r.top, r.right - r.left + dx, r.bottom - r.top, TRUE);
}

void CControlSetJob2::MoveBy(int id, int dx) {
  if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, dx, 0);
}

void CControlSetJob2::AdjustLayoutForLanguage() {
  // The changes below are relative to the current sizes, so a second run would add them again.
  if (m_layoutAdjusted) return;
  m_layoutAdjusted = true;
  const uint16_t whole = m_uiLanguage;
  const LANGID system = GetSystemDefaultLangID();
  // Both ids have 12 as their low byte, which the switch below has no case for. They are compared
  // whole, so another id ending in 12 keeps the template's layout.
  if (whole == 1036 || whole == 3084) {
    Widen(kStorage, -10);
    return;
  }
  switch (whole & 0xFF) {
    case 17:
      // The system's default language decides here, not the interface language: the same texts get
      // 40 more pixels on one system and 8 fewer on the other.
      if (system != 1041) {
        Widen(kStorage, 40);
        Widen(kJobNameFrame, 25);
      } else {
        Widen(kStorage, -8);
      }
      break;
    case 22: Widen(kStorage, -5); break;
    // The steps add up: kStorageFrame ends 10 - 7 = 3 pixels to the right. On system 1054 kStorage
    // ends 32 - 20 = 12 wider, and kJobNameFrame returns to its starting width.
    case 30:
      Widen(kStorage, -20);
      MoveBy(kStorageFrame, 10);
      Widen(kJobNameFrame, -15);
      Widen(kJobNameLine, 7);
      MoveBy(kStorageFrame, -7);
      if (system == 1054) {
        Widen(kStorage, 32);
        Widen(kJobNameFrame, 15);
      }
      break;
    case 6: case 29: case 5: case 19: Widen(kStorage, -6); break;
    case 11: case 14: case 2: Widen(kStorage, -5); break;
    case 20: Widen(kStorage, -8); break;
    case 31:
      Widen(kStorage, -5);
      Widen(kJobNameLine, 10);
      MoveBy(kJobNameLine, -10);
      break;
    case 39:
      Widen(kStorage, -10);
      Widen(kJobNameFrame, -3);
      Widen(kCustomName, 15);
      MoveBy(kNameEdit, 20);
      break;
    case 24:
      Widen(kStorage, -2);
      Widen(kOptionsFrame, 3);
      break;
    case 25: Widen(kStorage, -10); break;
    case 21:
      Widen(kStorage, -7);
      Widen(kCustomName, 5);
      break;
    case 41:
      Widen(kStorage, -2);
      MoveBy(kStorage, -2);
      Widen(kJobNameFrame, -20);
      MoveBy(kJobNameFrame, 20);
      break;
    case 1:
    case 13: {
      // Widening by an amount and moving left by the same amount keeps the right edge in place, so
      // these controls grow to the left. For 13 the options frame gains 35 pixels on that side.
      const int storage = (whole & 0xFF) == 1 ? 3 : 15, name = (whole & 0xFF) == 1 ? 3 : 10,
                options = (whole & 0xFF) == 1 ? 3 : 35;
      Widen(kStorage, storage);
      MoveBy(kStorage, -storage);
      Widen(kJobNameFrame, name);
      MoveBy(kJobNameFrame, -name);
      Widen(kOptionsFrame, options);
      MoveBy(kOptionsFrame, -options);
      break;
    }
    case 8:
      Widen(kStorage, 10);
      Widen(kJobNameFrame, 13);
      Widen(kOptionsFrame, 13);
      break;
    case 192:
      Widen(kStorage, 20);
      Widen(kJobNameFrame, 5);
      Widen(kOptionsFrame, 5);
      break;
    case 193:
      Widen(kStorage, 3);
      Widen(kJobNameFrame, -12);
      Widen(kOptionsFrame, 3);
      break;
    default:
      break;
  }
}

// CB_SETDROPPEDWIDTH changes the opened list alone, not the closed box. Languages without an entry
// keep the default width.
void CControlSetJob2::SetOverwriteListWidth() {
  const int primary = m_uiLanguage & 0xFF;  // the user interface's primary language
  auto width = [&](int pixels) { SendDlgItemMessageW(Page(), kOverwriteList, CB_SETDROPPEDWIDTH, pixels, 0); };
  // Shifts the name controls right by 30 to make room for a longer label. The moves are relative,
  // so this must run once for each page.
  auto german = [&] {
    MoveBy(kNoApplicationName, 30);
    MoveBy(kNameEdit, 30);
    Widen(kNameEdit, 30);
    MoveBy(kOverwriteList, 30);
    Widen(kOverwriteLabel, 30);
    Widen(kOverwriteList, 30);
  };
  // The two tables differ and must not be merged: language 7 gets the shift and a width of 250
  // here, but a width of 230 and no shift on older systems.
  if (IsVistaOrLater()) {
    if (primary == 2) width(260);
    else if (rules::OneOf(primary, {3, 5, 6, 11, 21, 24, 27, 29})) width(200);
    else if (primary == 7) { german(); width(250); }
    else if (rules::OneOf(primary, {12, 25})) width(250);
    else if (primary == 8) width(300);
    else if (rules::OneOf(primary, {14, 20})) width(210);
    else if (rules::OneOf(primary, {16, 19})) width(220);
    else if (primary == 17) Widen(kOverwriteLabel, 30);
    else if (primary == 22) width(230);
    return;
  }
  if (primary == 2) { german(); width(260); }
  else if (rules::OneOf(primary, {3, 5, 6, 14, 20, 21, 22, 24, 27, 29})) width(200);
  else if (rules::OneOf(primary, {7, 12, 25})) width(230);
  else if (primary == 8) width(300);
  else if (primary == 11) {
    width(200);
    for (int id : {kNoApplicationName, kNameEdit, kOverwriteList}) MoveBy(id, 50);
    Widen(kOverwriteLabel, 20);
  }
}

// The font is made once and kept in m_boxNumberFont, which the destructor deletes; callers must
// not delete it. After a failure the member stays null, so the next call tries again.
HFONT CControlSetJob2::CreateBoxNumberFont() {
  if (m_boxNumberFont) return m_boxNumberFont;
  HDC dc = GetDC(Page());
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(Page(), dc);
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading. At 96 dpi, 8 points
  // give 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the height is -11.
  font.lfHeight = -MulDiv(8, dpi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = CLIP_EMBEDDED;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH;
  const std::u16string face = IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif";
  // At most LF_FACESIZE - 1 characters are copied; the zeroed structure supplies the terminator.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  m_boxNumberFont = CreateFontIndirectW(&font);
  return m_boxNumberFont;
}

// The settings-lock button, while a settings-lock password is set and the Job tab is locked.
void CControlSetJob2::MakeLockButton() {
  if (!rules::On(m_pSetup, SetupUiFlag::LockJobTab) || !IsStoredPasswordSet(kLockPasswordValue)) return;
  // Reads the printer data's own language, not m_uiLanguage, which FillPage may have replaced with
  // the override.
  const uint16_t language = m_pPrinterData->GetUILanguage() & 0xFF;
  // Gives 29 for language 17, 33 - 30 = 3 for language 18 and 33 for the others.
  const int rise = (language == 17 ? 29 : 33) - (language == 18 ? 30 : 0);
  (void)CTabPage::MakeUnlockButton(kReset, rise, language == 18 ? -5 : 0);
}

// FillPage calls this near its end, so these relative moves start from the sizes its earlier steps
// have set.
void CControlSetJob2::LayoutAtLoad() {
  if (!m_avail.available) AdjustLayoutForLanguage();
  if ((m_uiLanguage & 0xFF) == 42) {
    for (int id : {kJobNameFrame, kApplicationName, kNoApplicationName, kCustomName, kNameEdit, kOverwriteLabel,
                   kOverwriteList, kJobNamePicture})
      MoveBy(id, -20);
    Widen(kNoApplicationName, 50);
    // FillPage measured this rectangle before the move, so it is taken again; OnSetActive
    // invalidates the picture by it.
    m_rcJobNamePicture = ItemRect(kJobNamePicture);
  }
}
