// The user settings dialog (UserDlg.h).
#include "optiondialogs/usersettings/UserDlg.h"

#include <cstring>
#include <iterator>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/strings.h"
#include "win/system.h"

namespace {

using D = CUserDlg;

// The constructor hands these pairs of control and string number to the frame together with their
// count. The three hidden labels have texts too, although LayOut takes them off the screen.
constexpr ControlTextEntry kUserTexts[] = {
    {D::kHeading, 268},          {D::kUserNameLabel, 260}, {D::kDepartmentLabel, 261}, {D::kUnitsLabel, 908},
    {D::kInches, 909},           {D::kMillimetres, 910},   {D::kLanguageLabel, 710},   {D::kLanguageNote, 6650},
    {D::kLightMode, 2800},       {D::kHiddenLabel1021, 263}, {D::kHiddenLabel1016, 266},
    {D::kHiddenLabel1039, 6651},
};

// Primary languages (the low byte of a language value) the dialog tells apart.
enum PrimaryLanguage : uint32_t {
  // 0xC0 and 0xC1 are the low bytes of the driver's own values 192 and 193. A Chinese LANGID such
  // as 2052 (0x0804) has the low byte 4 instead, so the two forms of Chinese value land in
  // different cases.
  kChineseLangIds = 0x04, kCzech = 0x05, kDanish = 0x06, kGerman = 0x07, kEnglish = 0x09, kSpanish = 0x0A,
  kFinnish = 0x0B, kFrench = 0x0C, kHebrew = 0x0D, kHungarian = 0x0E, kItalian = 0x10, kJapanese = 0x11,
  kKorean = 0x12, kDutch = 0x13, kNorwegian = 0x14, kPolish = 0x15, kPortuguese = 0x16, kRomanian = 0x18,
  kRussian = 0x19, kSwedish = 0x1D, kTurkish = 0x1F, kSimplifiedChinese = 0xC0, kTraditionalChinese = 0xC1,
};
// The whole values of Portuguese (Portugal) and of the Chinese LANGIDs.
constexpr uint32_t kPortuguesePortugal = 2070;
// 2052 (0x0804) and 1028 (0x0404) share the low byte 4, so these lists are needed to tell the two
// scripts apart by the whole value.
constexpr uint32_t kSimplifiedChineseIds[] = {192, 2052, 4100};
constexpr uint32_t kTraditionalChineseIds[] = {193, 1028, 3076, 5124};

// The languages offered, in list order, when the system has them installed.
constexpr uint16_t kOfferedLanguages[] = {1033, 1031, 1036, 1040, 1034, 1043, 1046, 1053, 1030, 1044, 1035, 1049,
                                          1055, 1029, 1038, 1045, 1025, 1065, 1026, 1048, 1054, 1032, 1037, 1063};

// String number -> language value.
struct NameLanguage {
  uint16_t stringId;
  uint32_t language;
};
// English (711) has no entry, because StringToLanguage falls back to 1033 for a number it does not
// find. A new name needs an entry here, or choosing it would select US English.
constexpr NameLanguage kNameLanguages[] = {
    {712, 1031}, {713, 1036}, {714, 3084}, {715, 16},   {716, 2058}, {717, 1034}, {718, 1043}, {719, 1046},
    {720, 1053}, {721, 1030}, {722, 1044}, {723, 1045}, {724, 1037}, {725, 1025}, {726, 1049}, {727, 1035},
    {728, 1029}, {729, 192},  {730, 193},  {731, 1041}, {732, 1042}, {733, 1038}, {734, 1055}, {735, 1065},
    {736, 1063}, {737, 1048}, {738, 1026}, {739, 2070}, {740, 1054}, {741, 1032},
};

// The primary languages whose screens take no language choice (the override is cleared).
bool TakesNoLanguageChoice(uint32_t language) {
  // Chinese is recognised here by the values 192 and 193, not by a LANGID, whose low byte would be
  // 4.
  switch (language & 0xFF) {
    case kJapanese:
    case kKorean:
    case kSimplifiedChinese:
    case kTraditionalChinese:
    case kHebrew:
      return true;
    default:
      return false;
  }
}

// The primary languages the printer language ZORBITALK cannot serve: with one of them chosen
// the printer data chooses the printer language again.
bool NeedsAnotherPdl(uint32_t language) {
  // The low byte decides, so regional forms are treated alike: Turkish 1055 is 0x041F, low byte
  // 31, and matches, while French 1036 is 0x040C, low byte 12, and does not.
  switch (language & 0xFF) {
    case 1: case 5: case 8: case 13: case 14: case 17: case 18: case 21: case 25: case 29: case 30: case 31:
    case 39: case 41: case 57: case 192: case 193:
      return true;
    default:
      return false;
  }
}

// The model code (modelrec::Code) of the models whose jobs carry no user name or department.
constexpr uint32_t kModelCodeWithoutUser = 7;
// Characters of a language name.
constexpr uint32_t kLanguageNameChars = 400;
// Pixels the language label gains for the Russian texts.
constexpr int kRussianLabelWidening = 25;

template <size_t N>
bool Contains(const uint32_t (&values)[N], uint32_t value) {
  for (uint32_t v : values)
    if (v == value) return true;
  return false;
}

}  // namespace

CUserDlg::CUserDlg() : COptionDlg(kNumbers, kUserTexts, static_cast<int>(std::size(kUserTexts))) {}

CUserDlg::~CUserDlg() = default;

// The low byte picks the name, so regional variants share one: 1036 and 3084 both give 713. Going
// back through StringToLanguage therefore need not return the same value: Italian 1040 gives 715,
// which gives 16.
uint16_t CUserDlg::LanguageToString(uint32_t language) {
  switch (language & 0xFF) {
    case kCzech: return 728;
    case kDanish: return 721;
    case kGerman: return 712;
    case kEnglish: return kEnglishString;
    case kSpanish: return 716;
    case kFinnish: return 727;
    case kFrench: return 713;
    case kHungarian: return 733;
    case kItalian: return 715;
    case kJapanese: return 731;
    case kKorean: return 732;
    case kDutch: return 718;
    case kNorwegian: return 722;
    case kPolish: return 723;
    // Here the region matters: 2070 (0x0816) gets the name for Portugal, and any other Portuguese
    // value, such as 1046 (0x0416), the one for Brazil.
    case kPortuguese: return language == kPortuguesePortugal ? kPortuguesePortugalString : kPortugueseBrazilString;
    case kRomanian: return 737;
    case kSwedish: return 720;
    case kTurkish: return 734;
    case kSimplifiedChinese: return 729;
    case kTraditionalChinese: return 730;
    case kChineseLangIds:
      if (Contains(kSimplifiedChineseIds, language)) return 729;
      if (Contains(kTraditionalChineseIds, language)) return 730;
      return 0;
    default: return 0;
  }
}

uint32_t CUserDlg::StringToLanguage(uint16_t stringId) {
  for (const NameLanguage& entry : kNameLanguages)
    if (entry.stringId == stringId) return entry.language;
  return kUsEnglish;
}

// Walks from the start, because a trail byte cannot be told from a single-byte character by
// itself. With 31 bytes allowed, sixteen double-byte characters (32 bytes) are cut after the
// fifteenth: at byte 30 the next two would pass the limit, so the zero goes to index 30.
void CUserDlg::CutToWholeCharacters(char* text, uint32_t codePage, size_t maxBytes) {
  size_t kept = 0;
  for (size_t at = 0; text[at];) {
    const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[at])) != 0;
    // A lead byte without its trail byte is no whole character.
    if (lead && !text[at + 1]) break;
    const size_t width = lead ? 2 : 1;
    if (at + width > maxBytes) break;
    at += width;
    kept = at;
  }
  text[kept] = '\0';
}

// buffer must have kBufferBytes bytes, since all of it is cleared. WriteBack stores these buffers
// and does not look at the edit fields, so a typed text counts once it has passed through here.
void CUserDlg::TakeField(int controlId, char* buffer) {
  // Room for 31 characters and the terminator; GetDlgItemTextW cuts a longer text to that.
  WCHAR text[kTextBytes + 1] = {};
  GetDlgItemTextW(Window(), controlId, text, static_cast<int>(std::size(text)));
  // The whole buffer goes into the stored field: nothing of a longer earlier text may stay
  // behind the terminator.
  std::memset(buffer, 0, kBufferBytes);
  WideToNarrow(buffer, kBufferBytes, text, false);
  // In a double-byte code page 31 characters can take up to 62 bytes; the stored field has 31.
  CutToWholeCharacters(buffer, CodePage());
}

void CUserDlg::StripQuotes(int controlId) {
  HWND edit = GetDlgItem(Window(), controlId);
  if (!edit) return;
  const int length = GetWindowTextLengthW(edit);
  if (length <= 0) return;
  // The extra character is for the terminator that GetWindowTextW writes; the resize afterwards
  // drops it again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  std::u16string kept;
  for (char16_t c : text)
    if (c != u'"') kept += c;
  // This return ends a recursion: SetWindowTextW on the edit field raises EN_CHANGE, which leads
  // back here, and the second pass finds no quote left and stops.
  if (kept.size() == text.size()) return;
  DWORD start = 0;
  // The caret must be read before the text is replaced, because setting the text resets it. After
  // typing a quote at the end of ab the caret stands at 3, and it is put back at 2, behind the b.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SetWindowTextW(edit, kept.c_str());
  const WPARAM caret = start > 0 ? start - 1 : 0;
  SendMessageW(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

// With a double-byte code page the buffer follows every change; otherwise a change just strips
// quotes, and the text is taken when the field loses the focus.
void CUserDlg::OnTextField(int controlId, int notification, char* buffer) {
  if (IsDoubleByte()) {
    if (notification != EN_CHANGE) return;
    // The text taken here may still hold a quote. If StripQuotes then removes one, the EN_CHANGE
    // it raises runs this method again and takes the cleaned text.
    TakeField(controlId, buffer);
    StripQuotes(controlId);
    return;
  }
  if (notification == EN_CHANGE)
    StripQuotes(controlId);
  else if (notification == EN_KILLFOCUS)
    TakeField(controlId, buffer);
}

void CUserDlg::FillLanguageList() {
  HWND w = Window();
  HWND list = GetDlgItem(w, kLanguageList);
  if (!list) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  auto add = [&](uint16_t stringId) {
    WCHAR name[kLanguageNameChars] = {};
    PrinterData()->LoadString(stringId, name, kLanguageNameChars, nullptr, false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The item carries its string number, so neither the selection below nor OnCommand depends on
    // the order in which the list box keeps its items.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), stringId);
  };
  for (uint16_t language : kOfferedLanguages) {
    const uint16_t stringId = LanguageToString(language);
    // A language needs both a name and an installed locale. 1049, for example, has no case in
    // LanguageToString, gets 0 and is skipped.
    if (!stringId || !IsValidLocale(MAKELCID(language, SORT_DEFAULT), LCID_INSTALLED)) continue;
    add(stringId);
    // The offered languages hold Portuguese once, as 1046, so the entry for Portugal is added
    // along with Brazil's and without an installation check of its own.
    if (stringId == kPortugueseBrazilString) add(kPortuguesePortugalString);
  }
  // The selected language's item; a language without one shows English (its value stays).
  const uint16_t wanted = LanguageToString(m_selectedLanguage);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  LRESULT english = CB_ERR, chosen = CB_ERR;
  for (LRESULT i = 0; i < count; ++i) {
    const auto data = static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (wanted && data == wanted && chosen == CB_ERR) chosen = i;
    if (data == kEnglishString && english == CB_ERR) english = i;
  }
  // Selecting by message sends no CBN_SELCHANGE, so filling the list neither changes
  // m_selectedLanguage nor switches the override on. If English is missing too, CB_ERR leaves the
  // list without a selection.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(chosen != CB_ERR ? chosen : english), 0);
  for (int id : {kLanguageList, kLanguageLabel, kLanguageSpacer, kLanguageNote}) EnableItem(w, id);
}

void CUserDlg::HideLanguageRow() {
  HWND w = Window();
  for (int id : {kLanguagePart, kLanguageList, kLanguageRow, kLanguageLabel, kLanguageSpacer, kLanguageNote})
    HideItem(w, id);
  RECT row{};
  // The height to close up comes from the row's frame. Without that frame the row's items stay
  // hidden but nothing moves.
  if (!GetDlgItemClientRect(kLanguageRow, &row, w)) return;
  const int height = row.bottom - row.top;
  // Everything at or below the row moves up by its height and the window shrinks by as much. An
  // item added below the row must join this list, or it would stay behind.
  for (int id : {IDOK, IDCANCEL, kLightMode, kLanguagePart, kLanguageLabel, kLanguageSpacer, kButtonRule,
                 kLanguageList, kLanguageRow})
    MoveItem(w, id, 0, -height);
  GrowWindow(w, 0, -height);
}

void CUserDlg::LayOut() {
  HWND w = Window();
  for (int id : {kHiddenFrame, kHidden1046, kHidden1255, kHiddenLabel1016, kHidden1026, kHiddenLabel1021,
                 kHiddenLabel1039})
    HideItem(w, id);
  // Both rectangles are read before anything moves, and hidden controls still have theirs.
  RECT hidden{}, units{};
  if (!GetDlgItemClientRect(kHiddenFrame, &hidden, w) || !GetDlgItemClientRect(kUnitsFrame, &units, w)) return;
  // With the hidden frame's top at 100 and the units frame's at 160 this is -60: the items below
  // move up by 60 and the window becomes 60 lower.
  const int dy = hidden.top - units.top;
  for (int id : {kUnitsLabel, kUnitsPart, kUnitsFrame, kInches, kMillimetres, kLanguageRow, kLanguageLabel,
                 kLanguageSpacer, kLanguageNote, kLanguagePart, kLanguageList, kLightMode, kButtonRule, IDOK,
                 IDCANCEL})
    MoveItem(w, id, 0, dy);
  GrowWindow(w, 0, dy);
}

void CUserDlg::ShowUnits() {
  // Both buttons are set from m_units, so they cannot disagree; any value but kUnitInches shows as
  // millimetres.
  CheckDlgButton(Window(), kInches, m_units == kUnitInches ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), kMillimetres, m_units == kUnitInches ? BST_UNCHECKED : BST_CHECKED);
}

bool CUserDlg::OnInitDialog() {
  HWND w = Window();
  CApiPrinterData* pd = PrinterData();
  const uint16_t uiLanguage = pd->GetUILanguage();

  m_selectedLanguage = ReadField(m_pSetupData, SetupField::LanguageOverride);
  m_overrideOn = ReadField(m_pSetupData, SetupField::LanguageOverrideOn);
  m_dialogLanguage = uiLanguage;
  const bool noChoice = TakesNoLanguageChoice(uiLanguage);
  // Where no choice is offered the override is switched off but the stored language is kept.
  // Otherwise the selection starts at the language in effect: the override's low 16 bits if it is
  // on, else the driver's own language. This has to be settled before FillLanguageList, which
  // looks for the selected item.
  if (noChoice) {
    m_overrideOn = 0;
  } else {
    if (m_overrideOn) m_dialogLanguage = static_cast<uint16_t>(m_selectedLanguage & 0xFFFF);
    m_selectedLanguage = m_dialogLanguage;
  }
  FillLanguageList();
  if (noChoice) HideLanguageRow();

  if (TextFont())
    for (int id : {kUserName, kDepartment, kLanguageList})
      SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  // EM_LIMITTEXT counts characters, not bytes. In a double-byte code page 31 characters can still
  // be too long for the stored field, which is why TakeField cuts the bytes as well.
  SendDlgItemMessageW(w, kUserName, EM_LIMITTEXT, kTextBytes, 0);
  SendDlgItemMessageW(w, kDepartment, EM_LIMITTEXT, kTextBytes, 0);

  static_assert(sizeof(decltype(SetupField::UserName)::type) == kTextBytes + 1 &&
                sizeof(decltype(SetupField::DepartmentName)::type) == kTextBytes + 1);
  std::memcpy(m_userName, FieldText(m_pSetupData, SetupField::UserName), kTextBytes);
  std::memcpy(m_department, FieldText(m_pSetupData, SetupField::DepartmentName), kTextBytes);
  // The copies take 31 bytes without looking for an end, so the terminator is set here even if a
  // stored field has none.
  m_userName[kTextBytes] = m_department[kTextBytes] = '\0';
  if (modelrec::Code(m_pModelRecord) == kModelCodeWithoutUser) {
    // The texts are emptied as well as the fields disabled, so OK stores an empty user name and
    // department for this model.
    m_userName[0] = m_department[0] = '\0';
    for (int id : {kUserFrame, kUserNameLabel, kUserName, kDepartmentLabel, kDepartment}) DisableItem(w, id);
  }
  WCHAR text[kBufferBytes] = {};
  SetDlgItemTextW(w, kUserName, NarrowToWide(text, std::size(text), m_userName, false));
  SetDlgItemTextW(w, kDepartment, NarrowToWide(text, std::size(text), m_department, false));

  LayOut();
  m_lightMode = ReadBit(m_pSetupData, SetupFlag::PdlChanged);

  uint32_t chosen = 0, size = sizeof chosen;
  // The stored units count only if the value reads as a whole DWORD equal to 1. Otherwise the
  // driver's language decides, not a chosen override: 1033 gives inches and 2057 (British English)
  // millimetres.
  if (pd->GetPrinterDataValue(kUnitsChosenValue, &chosen, &size) && size == sizeof chosen && chosen == 1)
    m_units = ReadField(m_pSetupData, SetupField::Units);
  else
    m_units = uiLanguage == kUsEnglish ? kUnitInches : kUnitMillimetres;
  ShowUnits();

  // This looks at the language in effect, override included, so an override of 1049 (low byte
  // 0x19) widens the label too.
  if ((m_dialogLanguage & 0xFF) == kRussian) GrowItem(w, kLanguageLabel, kRussianLabelWidening, 0);
  return true;
}

void CUserDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    case kUserName:
      OnTextField(controlId, notification, m_userName);
      break;
    case kDepartment:
      OnTextField(controlId, notification, m_department);
      break;
    case kInches:
    case kMillimetres:
      if (notification != BN_CLICKED) break;
      m_units = controlId == kInches ? kUnitInches : kUnitMillimetres;
      ShowUnits();
      break;
    case kLanguageList: {
      if (notification != CBN_SELCHANGE) break;
      const LRESULT at = SendDlgItemMessageW(Window(), kLanguageList, CB_GETCURSEL, 0, 0);
      // Without a selected item there is no string number to read, and the earlier choice stays.
      if (at == CB_ERR) break;
      const auto stringId = static_cast<uint16_t>(
          SendDlgItemMessageW(Window(), kLanguageList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      m_selectedLanguage = StringToLanguage(stringId);
      // Any choice from the list turns the override on, even one that names the language already
      // in use.
      m_overrideOn = 1;
      break;
    }
    case kLightMode:
      if (notification == BN_CLICKED) m_lightMode = !m_lightMode;
      break;
    default:
      break;
  }
}

// A failed write is reported and otherwise ignored, so the remaining settings are still stored.
void CUserDlg::WriteDword(const char* name, uint32_t value) {
  if (!PrinterData()->SetPrinterDataValue(name, REG_DWORD, &value, sizeof value))
    debugmsg::Failure("CUserDlg::WriteBack", "the printer value was not written", name);
}

void CUserDlg::WriteBack() {
  SetupData* setup = m_pSetupData;
  WriteField(setup, SetupField::LanguageOverride, m_selectedLanguage);
  WriteField(setup, SetupField::LanguageOverrideOn, m_overrideOn);
  uint32_t flags = ReadField(setup, SetupField::Flags);
  // Only this one bit changes; the other flags are written back as they were read.
  flags = m_lightMode ? (flags | SetupFlag::PdlChanged.mask) : (flags & ~SetupFlag::PdlChanged.mask);
  WriteField(setup, SetupField::Flags, flags);
  // The printer language changes only if the override is on, ZORBITALK is the current one and it
  // cannot serve the chosen language, as with 1055.
  if (m_overrideOn && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zorbitalk &&
      NeedsAnotherPdl(m_selectedLanguage)) {
    // The record number goes in and comes back through the pointer, and it is stored together with
    // the returned language so that the two fields stay a matching pair.
    uint8_t moduleNumber = ReadField(setup, SetupField::PdlRecordNumber);
    const uint8_t pdl = PrinterData()->GetDefaultPdl(&moduleNumber);
    WriteField(setup, SetupField::PdlRecordNumber, moduleNumber);
    WriteField(setup, SetupField::PdlId, pdl);
  }
  // The whole field: the text and zeros after it.
  std::memcpy(FieldText(setup, SetupField::UserName), m_userName, kTextBytes + 1);
  std::memcpy(FieldText(setup, SetupField::DepartmentName), m_department, kTextBytes + 1);
  WriteField(setup, SetupField::Units, m_units);
  // This is written on every OK, even if the units were not touched, so the next opening shows the
  // stored units instead of the language's default.
  WriteDword(kUnitsChosenValue, 1);
  // The value is read back from the setup data, so the field must have been written first. With
  // the override off the printer value is left as it was.
  if (m_overrideOn) WriteDword(kLanguageValue, ReadField(setup, SetupField::LanguageOverride));
}
