// The custom paper size dialog: the paper list, the size fields and their spinners, add,
// apply and delete, and what OK writes.
#include "optiondialogs/custompaper/AdvancedPaperDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "optiondialogs/custompaper/CustomPaperSizes.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace {

// The narrow form's name field: a name converted into it keeps the whole characters that fit
// with the terminator (a double-byte character is never cut after its lead byte).
constexpr size_t kNarrowNameBytes = sizeof(decltype(custompaperlist::Name)::type);

namespace ModelBit = modelrec::ModelBit;
namespace Model = modelrec::Model;
namespace Paper = modelrec::Paper;
namespace InputBin = modelrec::InputBin;

// Only the right-to-left form has a template of its own; the other template places all repeat the
// normal one. The last number is the string id of the title, which is also the title of the
// duplicate name message.
constexpr COptionDlg::Numbers kPaperDlgNumbers{CAdvancedPaperDlg::kTemplate, CAdvancedPaperDlg::kRightToLeftTemplate,
                                       CAdvancedPaperDlg::kTemplate,  CAdvancedPaperDlg::kTemplate,
                                       CAdvancedPaperDlg::kTemplate,  CAdvancedPaperDlg::kTitleString};

constexpr ControlTextEntry kPaperDlgTexts[] = {
    {CAdvancedPaperDlg::kAddButton, 6152},   {CAdvancedPaperDlg::kApplyButton, 6158},
    {CAdvancedPaperDlg::kDeleteButton, 6153}, {CAdvancedPaperDlg::kOptionOn, 6162},
    {CAdvancedPaperDlg::kOptionOff, 6163},   {CAdvancedPaperDlg::kOptionGroup, 6161},
    {CAdvancedPaperDlg::kListLabel, 6150},   {CAdvancedPaperDlg::kSizeGroup, 6154},
    {CAdvancedPaperDlg::kNameLabel, 6155},   {CAdvancedPaperDlg::kLengthLabel, 6156},
    {CAdvancedPaperDlg::kWidthLabel, 6157},
};

// EnableSizeControls switches these together. The Add button is left out on purpose: adding must
// stay possible while a model paper is selected and the size fields are disabled.
constexpr int kDlgSizeControls[] = {
    CAdvancedPaperDlg::kSizeGroup,   CAdvancedPaperDlg::kNameLabel,   CAdvancedPaperDlg::kNameEdit,
    CAdvancedPaperDlg::kLengthLabel, CAdvancedPaperDlg::kLengthEdit,  CAdvancedPaperDlg::kLengthSpin,
    CAdvancedPaperDlg::kLengthUnit,  CAdvancedPaperDlg::kWidthLabel,  CAdvancedPaperDlg::kWidthEdit,
    CAdvancedPaperDlg::kWidthSpin,   CAdvancedPaperDlg::kWidthUnit,   CAdvancedPaperDlg::kApplyButton,
    CAdvancedPaperDlg::kDeleteButton,
};

// The controls that move up when the paper-list option is not offered.
constexpr int kDlgMovedWithoutOption[] = {
    CAdvancedPaperDlg::kLayoutTop,  CAdvancedPaperDlg::kSizeGroup,   CAdvancedPaperDlg::kNameLabel,
    CAdvancedPaperDlg::kNameEdit,   CAdvancedPaperDlg::kLengthLabel, CAdvancedPaperDlg::kLengthEdit,
    CAdvancedPaperDlg::kLengthSpin, CAdvancedPaperDlg::kLengthUnit,  CAdvancedPaperDlg::kWidthLabel,
    CAdvancedPaperDlg::kWidthEdit,  CAdvancedPaperDlg::kWidthSpin,   CAdvancedPaperDlg::kWidthUnit,
    CAdvancedPaperDlg::kAddButton,  CAdvancedPaperDlg::kApplyButton, CAdvancedPaperDlg::kDeleteButton,
    CAdvancedPaperDlg::kLayoutBottom, IDOK, IDCANCEL,
};

// The wider layout of the Korean and Vietnamese texts: control, move right, widen (pixels).
struct PaperDlgWidening {
  int id;
  // Pixels to the right; 0 skips the move for this control.
  int right;
  int wider;
};
// A control may both move and grow. The width label, for example, moves by 15 and grows by 38, and
// its edit field behind it moves by 38.
constexpr PaperDlgWidening kDlgWidenings[] = {
    {CAdvancedPaperDlg::kLengthLabel, 0, 18}, {CAdvancedPaperDlg::kLengthEdit, 16, 0},
    {CAdvancedPaperDlg::kLengthSpin, 16, 0},  {CAdvancedPaperDlg::kLengthUnit, 18, 0},
    {CAdvancedPaperDlg::kWidthLabel, 15, 38}, {CAdvancedPaperDlg::kWidthEdit, 38, 0},
    {CAdvancedPaperDlg::kWidthSpin, 38, 0},   {CAdvancedPaperDlg::kWidthUnit, 38, 0},
    {CAdvancedPaperDlg::kPaperList, 0, 35},   {CAdvancedPaperDlg::kLayoutTop, 0, 35},
    {CAdvancedPaperDlg::kNameEdit, 0, 35},    {CAdvancedPaperDlg::kLayoutBottom, 0, 35},
    {CAdvancedPaperDlg::kDescription, 35, 0}, {CAdvancedPaperDlg::kAddButton, 0, 10},
    {CAdvancedPaperDlg::kApplyButton, 12, 10}, {CAdvancedPaperDlg::kDeleteButton, 24, 10},
    {IDOK, 12, 6},                            {IDCANCEL, 18, 6},
};
// The window grows by as much as the paper list and the name field do, so the right margin is
// kept.
constexpr int kDlgWidenedDialog = 35;
// Windows primary language numbers, compared with the low byte of the language id.
constexpr uint16_t kDlgKorean = 18;
constexpr uint16_t kDlgVietnamese = 42;

constexpr uint16_t kDlgAutomaticSource = 7;
constexpr uint16_t kDlgA3 = 8;
constexpr uint16_t kDlgB4 = 12;
constexpr uint16_t kDlgLongPaper = 266;
constexpr uint16_t kDlgNoPaper = custompaper::kNoModelPaper;
// Bounds the search for a free name: AddEntry tries the suffixes _01 to _20.
constexpr int kDlgMostNameSuffix = 20;

// True for the Windows primary languages Arabic (1), Hebrew (13) and Farsi (41). The sublanguage
// in the high byte is ignored, so 0x0401 counts as 1.
bool IsRightToLeftLanguageId(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

// Widens byte by byte, which is right for ASCII only; the callers pass numbers and suffixes made
// by snprintf.
std::u16string AsciiToUtf16(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// The maximum is tested first, so the result is defined even if the limits are crossed, which
// std::clamp does not promise.
int ClampInto(int value, int minimum, int maximum) { return value > maximum ? maximum : (value < minimum ? minimum : value); }

// The text as a number with at most one point and only digits; false for anything else.
bool ParsePlainDecimal(const std::u16string& text, double* value) {
  std::string plain;
  int points = 0;
  for (char16_t c : text) {
    // Comma and point count as the same separator, so "1,2.3" is refused as having two. The copy
    // for strtod holds a point in either case.
    if (c == u',' || c == u'.') {
      if (++points > 1) return false;
      plain.push_back('.');
    } else if (c >= u'0' && c <= u'9') {
      plain.push_back(static_cast<char>(c));
    } else {
      return false;
    }
  }
  // At least one digit is needed, but it may stand on either side: "8." and ".5" both pass, so a
  // number can be typed one character at a time. On false the caller's value is left untouched.
  if (plain.empty() || plain == ".") return false;
  *value = std::strtod(plain.c_str(), nullptr);
  return true;
}

// The leading decimal number of a text (a comma taken as the point), 0 when there is none.
double LeadingDecimal(const std::u16string& text) {
  // Points are not counted here. "1.2.3" is copied whole and strtod stops at the second point,
  // giving 1.2; a text that begins with anything but a digit or separator gives 0.
  std::string plain;
  for (char16_t c : text) {
    if (c == u',') c = u'.';
    if ((c < u'0' || c > u'9') && c != u'.') break;
    plain.push_back(static_cast<char>(c));
  }
  return plain.empty() ? 0.0 : std::strtod(plain.c_str(), nullptr);
}

}  // namespace

// Ties each Field to its edit and its spinner, so that the field handlers below work on length and
// width alike without knowing which one they have.
CAdvancedPaperDlg::CAdvancedPaperDlg() : COptionDlg(kPaperDlgNumbers, kPaperDlgTexts, static_cast<int>(std::size(kPaperDlgTexts))) {
  m_length.edit = kLengthEdit;
  m_length.spin = kLengthSpin;
  m_width.edit = kWidthEdit;
  m_width.spin = kWidthSpin;
}

CAdvancedPaperDlg::~CAdvancedPaperDlg() = default;

// Must be called before the dialog opens, since OnInitDialog hands the limits to the spinners. The
// limits are in the dialog's unit: hundredths of an inch when the unit is 0, else tenths of a
// millimetre, so 850 stands for 8.50 and 2100 for 210.0.
void CAdvancedPaperDlg::SetRange(int maxWidth, int minWidth, int maxLength, int minLength) {
  m_width.maximum = maxWidth;
  m_width.minimum = minWidth;
  m_length.maximum = maxLength;
  m_length.minimum = minLength;
}

// The size shown while no custom size is selected, and the size a new entry starts with. It may
// lie outside the limits, because it is clamped each time it is shown.
void CAdvancedPaperDlg::SetValues(int width, int length, int unit) {
  m_initWidth = width;
  m_initLength = length;
  m_unit = unit;
}

// Works on the caller's narrow list. The pointer is kept until WriteBack replaces the list, so it
// must stay valid for the whole call; with null the dialog starts without entries.
INT_PTR CAdvancedPaperDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                   CustomPaperSizeList* list) {
  m_form = custompaperlist::Form::Narrow;
  m_narrowList = list;
  m_wideList = nullptr;
  return Run(parent, settings, collection);
}

// The wide twin of DoModal. Form and pointer are set as a pair and the other pointer is cleared,
// because OnInitDialog and WriteBack choose the list by the form.
INT_PTR CAdvancedPaperDlg::DoModal2(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                    CustomPaperSizeListW* list) {
  m_form = custompaperlist::Form::Wide;
  m_narrowList = nullptr;
  m_wideList = list;
  return Run(parent, settings, collection);
}

INT_PTR CAdvancedPaperDlg::Run(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  // The entries of a narrow list are appended in OnInitDialog, so without this a second opening of
  // the same object would show the old entries as well.
  m_entries.clear();
  m_items.clear();
  return COptionDlg::DoModal(parent, settings, collection);
}

uint16_t CAdvancedPaperDlg::GetTemplateID() {
  const uint16_t id = COptionDlg::GetTemplateID();
  // The language is noted as a side effect of choosing the template. OnInitDialog needs it for the
  // decimal comma and the wider layout, so this has to have run by then.
  m_language = custompaperlist::ListLanguage(PrinterData());
  return id;
}

uint16_t CAdvancedPaperDlg::Language() const { return m_language; }

bool CAdvancedPaperDlg::UsesDecimalComma() const { return custompaperlist::UsesDecimalComma(m_language); }

// Writes width x length from the stored units, tenths of a millimetre or thousandths of an inch. A
// width of 2100 becomes 210.0 and one of 8500 becomes 8.50; the third decimal of an inch is cut
// off, not rounded.
std::u16string CAdvancedPaperDlg::FormatSizeText(const CustomPaperSizeW& size) const {
  char text[64];
  const char separator = m_comma ? ',' : '.';
  const auto w = static_cast<unsigned>(size.width), l = static_cast<unsigned>(size.length);
  uint16_t unitString = kInchString;
  if (custompaperlist::InTenthMillimetres(size.unit)) {
    std::snprintf(text, sizeof text, "%u%c%u x %u%c%u", w / 10, separator, w % 10, l / 10, separator, l % 10);
    unitString = kSizeTextMillimetreString;
  } else {
    // Two decimal digits: hundredths of the inch, with a leading zero below ten.
    std::snprintf(text, sizeof text, "%u%c%02u x %u%c%02u", w / 1000, separator, (w % 1000) / 10, l / 1000, separator,
                  (l % 1000) / 10);
  }
  WCHAR unit[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  // The const_cast is there only because LoadString is not a const method.
  const_cast<CAdvancedPaperDlg*>(this)->LoadString(unitString, unit, narrow);
  std::u16string result = AsciiToUtf16(text) + u" ";
  // In the right-to-left languages the narrow form puts the inch text in parentheses; the wide
  // form and millimetres go without.
  if (unitString == kInchString && IsRightToLeftLanguageId(m_language) && m_form == custompaperlist::Form::Narrow)
    result += u"(" + std::u16string(unit) + u")";
  else
    result += unit;
  return result;
}

bool CAdvancedPaperDlg::OnInitDialog() {
  m_comma = UsesDecimalComma();
  WCHAR unit[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(m_unit == 0 ? kInchString : kMillimetreString, unit, narrow);
  SetItemText(kLengthUnit, unit);
  SetItemText(kWidthUnit, unit);

  CApiPrinterData* pd = PrinterData();
  // Everything below reads the printer data, the model record or the settings, so without them the
  // dialog opens with only its unit labels set. WriteBack makes the same test and then writes
  // nothing.
  if (!pd || !m_pModelRecord || !PrivateRecord()) {
    debugmsg::Failure("CAdvancedPaperDlg::OnInitDialog", "no printer data or model record; the dialog stays empty");
    return true;
  }
  // Two separate conditions for editing: the model knows custom sizes, and the printer's data may
  // be written. EnableSizeControls needs both.
  m_modelCustom = (ReadField(m_pModelRecord, Model::FlagsA) & ModelBit::CustomPaperSizes) != 0;
  m_writeProtected = pd->IsPrinterDataWriteProtected() || pd->IsReadOnly();

  if (HFONT font = CreateDialogFont(Window()))
    for (int id : {kPaperList, kNameEdit, kDescription}) SendDlgItemMessageW(Window(), id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendDlgItemMessageW(Window(), kNameEdit, EM_LIMITTEXT, IsDoubleByte() ? kDoubleByteNameChars : kNameChars, 0);
  SendDlgItemMessageW(Window(), kLengthEdit, EM_LIMITTEXT, m_unit == 0 ? kFieldChars - 1 : kFieldChars, 0);
  SendDlgItemMessageW(Window(), kWidthEdit, EM_LIMITTEXT, kFieldChars - 1, 0);
  SendDlgItemMessageW(Window(), kLengthSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Window(), kLengthEdit)), 0);
  SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Window(), kWidthEdit)), 0);

  const DriverSettingsRecord* settings = PrivateRecord();
  m_paperCode = m_pDevMode ? static_cast<uint16_t>(m_pDevMode->dmPaperSize) : 0;
  // Indices below the number of model papers name a model paper, and those from that number on
  // name the custom sizes in list order. The paper code travels alongside for dmPaperSize.
  m_paperIndex = ReadField(settings, SETTINGS_FIELD(PaperSizeIndex));
  m_printSizeIndex = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  m_option = (ReadField(settings, SettingsBit::PaperListOption.field) & SettingsBit::PaperListOption) != 0;
  if (m_form == custompaperlist::Form::Wide) {
    if (m_wideList) m_entries = *m_wideList;
  } else if (m_narrowList) {
    // Narrow entries are turned into wide ones here, so that the rest of the dialog handles one
    // kind only; WriteBack converts them back.
    for (const CustomPaperSize& stored : *m_narrowList) {
      CustomPaperSizeW entry;
      const std::string name(stored.Name());
      WCHAR wide[custompaperlist::kNameUnits] = {};
      NarrowToWide(wide, custompaperlist::kNameUnits, name.c_str(), false);
      entry.SetName(wide);
      entry.width = stored.width;
      entry.length = stored.length;
      entry.unit = stored.unit;
      entry.selected = stored.selected;
      m_entries.push_back(entry);
    }
  }

  // The order matters. FillList sets the model paper count and m_items, which SelectCurrentPaper
  // searches; the spinners need their range before ShowSelection sets a position, because a
  // spinner forces a position into its current range.
  FillList();
  SelectCurrentPaper();
  SendDlgItemMessageW(Window(), kLengthSpin, UDM_SETRANGE32, static_cast<WPARAM>(m_length.minimum), m_length.maximum);
  SendDlgItemMessageW(Window(), kWidthSpin, UDM_SETRANGE32, static_cast<WPARAM>(m_width.minimum), m_width.maximum);
  ShowSelection();
  ShowDescription();
  if (m_writeProtected || !m_modelCustom) {
    EnableSizeControls(false);
    DisableItem(Window(), kAddButton);
  }

  if (ReadField(m_pModelRecord, Model::FlagsF) & ModelBit::PaperListOption) {
    // The two buttons' ids are not in ascending order, so each is set on its own (a range
    // from 1056 to 1012 names no button).
    CheckDlgButton(Window(), kOptionOn, m_option ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Window(), kOptionOff, m_option ? BST_UNCHECKED : BST_CHECKED);
  } else {
    // Hidden and disabled both, since a control that is only hidden could still be reached by its
    // access key.
    for (int id : {kOptionMember, kOptionGroup, kOptionOn, kOptionOff}) {
      HideItem(Window(), id);
      DisableItem(Window(), id);
    }
    RECT sizeGroup{}, optionGroup{};
    if (GetDlgItemClientRect(kSizeGroup, &sizeGroup, Window()) && GetDlgItemClientRect(kOptionGroup, &optionGroup, Window())) {
      // The option group stands above the size group, so dy is negative: with tops at 120 and 180
      // it is -60, which moves the controls up by 60 and makes the window 60 lower.
      const int dy = optionGroup.top - sizeGroup.top;
      for (int id : kDlgMovedWithoutOption) MoveItem(Window(), id, 0, dy);
      GrowWindow(Window(), 0, dy);
    }
  }
  const uint16_t primary = Language() & 0xFF;
  if (primary == kDlgKorean || primary == kDlgVietnamese) {
    GrowWindow(Window(), kDlgWidenedDialog, 0);
    for (const PaperDlgWidening& w : kDlgWidenings) {
      if (w.right) MoveItem(Window(), w.id, w.right, 0);
      if (w.wider) GrowItem(Window(), w.id, w.wider, 0);
    }
  }
  return true;
}

// Rebuilds the list box and m_items side by side: m_items[p] describes row p, and every later
// lookup relies on that. Rows are appended in order, so the list box must not sort. It runs after
// the null checks in OnInitDialog and uses the printer data without testing it again.
void CAdvancedPaperDlg::FillList() {
  CApiPrinterData* pd = PrinterData();
  SendDlgItemMessageW(Window(), kPaperList, LB_RESETCONTENT, 0, 0);
  m_items.clear();
  // Stays false unless the custom sizes are really listed. WriteBack then leaves the stored list
  // alone instead of replacing it with one the user never saw.
  m_customListed = false;
  uint16_t source = kDlgAutomaticSource;
  if (m_pSetupData && (ReadField(m_pSetupData, SetupField::Flags) & SetupFlag::BinReassignment) && m_pDevMode)
    source = static_cast<uint16_t>(pd->GetBinReassignment(m_pDevMode->dmDefaultSource));
  const ModelCapabilityRecord* bin = nullptr;
  for (uint16_t i = 0; const ModelCapabilityRecord* candidate = pd->FindCapability(modelrec::kCatInputBin, i); ++i) {
    // The first bin is the fallback when no bin has the wanted source value.
    if (!bin) bin = candidate;
    if (modelrec::Value(candidate, InputBin::Value) == source) {
      bin = candidate;
      break;
    }
  }
  // Without input bins every paper is listed.
  uint32_t mask = bin ? modelrec::Value(bin, InputBin::PaperMask) : ~0u;
  // Custom sizes need a known bin that takes them. Without any input bin the model papers are
  // listed but no custom sizes.
  const bool customAllowed = m_modelCustom && bin &&
                             (modelrec::Value(bin, InputBin::CustomSizes) || modelrec::Value(bin, InputBin::CustomSizesToo));
  m_modelPaperCount = pd->CountCapabilities(modelrec::kCatPaper);
  bool filled = true;
  for (int j = 0; j < m_modelPaperCount; ++j) {
    // Bit j of the mask belongs to paper j. The shift comes before every continue, so skipped
    // papers keep the two in step. A mask of binary 101 lists papers 0 and 2 and ends the loop at
    // j = 3, when nothing is left.
    if (j > 0) mask >>= 1;
    if (mask == 0) break;
    if (!(mask & 1)) continue;
    const ModelCapabilityRecord* paper = pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(j));
    if (!paper) continue;
    WCHAR name[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(modelrec::Value(paper, Paper::StringId), name, narrow);
    const LRESULT at = SendDlgItemMessageW(Window(), kPaperList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) {
      debugmsg::Failure("CAdvancedPaperDlg::FillList", "the list refused a paper; the fill ends");
      // An incomplete list gets no custom sizes, which also keeps WriteBack from touching the
      // stored ones.
      filled = false;
      break;
    }
    const uint16_t code = modelrec::Value(paper, Paper::Code);
    // The row carries the paper code in the high word and the paper index in the low word: code 8
    // at index 3 gives 0x80003.
    SendDlgItemMessageW(Window(), kPaperList, LB_SETITEMDATA, static_cast<WPARAM>(at), (LPARAM{code} << 16) | j);
    m_items.push_back({false, static_cast<uint16_t>(j), code});
  }
  if (filled && customAllowed) LoadCustomEntries();
  // Has to follow LoadCustomEntries, which enables the Add button by the number of entries alone;
  // here it is taken away again when the data is write protected.
  if (!customAllowed || m_writeProtected || !m_modelCustom) DisableItem(Window(), kAddButton);
}

void CAdvancedPaperDlg::LoadCustomEntries() {
  const uint32_t count = custompaperlist::ReadCount(PrinterData());
  // The count stored for the printer is the upper limit: entries of the caller's list beyond it
  // are dropped from the working copy.
  if (m_entries.size() > count) m_entries.resize(count);
  m_customListed = true;
  for (size_t k = 0; k < m_entries.size(); ++k) InsertCustomItem(-1, k);
  if (m_entries.size() >= custompaperlist::kMostEntries)
    DisableItem(Window(), kAddButton);
  else
    EnableItem(Window(), kAddButton);
  if (m_entries.empty())
    DisableItem(Window(), kDeleteButton);
  else
    EnableItem(Window(), kDeleteButton);
}

std::u16string CAdvancedPaperDlg::EntryText(const CustomPaperSizeW& entry) const { return std::u16string(entry.Name()); }

// Adds the row of m_entries[entry] at the position, or at the end when the position is negative.
// The entry must already be in m_entries. If the list box refuses, m_items is not changed either,
// so rows and items stay in step.
void CAdvancedPaperDlg::InsertCustomItem(int position, size_t entry) {
  const std::u16string text = EntryText(m_entries[entry]);
  const LRESULT at = position < 0
                         ? SendDlgItemMessageW(Window(), kPaperList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))
                         : SendDlgItemMessageW(Window(), kPaperList, LB_INSERTSTRING, static_cast<WPARAM>(position),
                                               reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) {
    debugmsg::Failure("CAdvancedPaperDlg::InsertCustomItem", "the list refused a custom size");
    return;
  }
  // Code and index both follow from the place in m_entries. With 40 model papers the third custom
  // size (entry 2) gets index 42 and the code kFirstPaperCode + 2, so any change of the order has
  // to renumber the rows.
  const auto code = static_cast<uint16_t>(custompaperlist::kFirstPaperCode + entry);
  const auto index = static_cast<uint16_t>(m_modelPaperCount + static_cast<int>(entry));
  SendDlgItemMessageW(Window(), kPaperList, LB_SETITEMDATA, static_cast<WPARAM>(at), (LPARAM{code} << 16) | index);
  Item item{true, static_cast<uint16_t>(entry), code};
  if (position < 0 || static_cast<size_t>(position) >= m_items.size())
    m_items.push_back(item);
  else
    m_items.insert(m_items.begin() + position, item);
}

int CAdvancedPaperDlg::CustomPosition(size_t entry) const {
  for (size_t p = 0; p < m_items.size(); ++p)
    if (m_items[p].custom && m_items[p].index == entry) return static_cast<int>(p);
  return -1;
}

// Besides no selection, a row without an item also gives -1, so callers may use any other result
// as an index into m_items without a further test.
int CAdvancedPaperDlg::Selection() const {
  const LRESULT sel = SendDlgItemMessageW(Window(), kPaperList, LB_GETCURSEL, 0, 0);
  return sel >= 0 && static_cast<size_t>(sel) < m_items.size() ? static_cast<int>(sel) : -1;
}

void CAdvancedPaperDlg::SelectItem(int position) {
  // A position of -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so callers have to
  // take the item and refresh the fields themselves.
  SendDlgItemMessageW(Window(), kPaperList, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// The paper number and paper index of the item at the position become the choice.
void CAdvancedPaperDlg::TakeItem(int position) {
  // With no row the earlier choice stays in force.
  if (position < 0) return;
  const Item& item = m_items[static_cast<size_t>(position)];
  m_paperCode = item.paperCode;
  m_paperIndex = item.custom ? static_cast<uint16_t>(m_modelPaperCount + item.index) : item.index;
}

uint16_t CAdvancedPaperDlg::DefaultPaperCode() const { return custompaper::DefaultPaperCode(PrinterData(), PrivateRecord()); }

uint16_t CAdvancedPaperDlg::FirstModelPaperWith(uint16_t code) const {
  return custompaper::FirstModelPaperWith(PrinterData(), code);
}

void CAdvancedPaperDlg::SelectCurrentPaper() {
  // The first pass looks for the stored index, the second for the default paper put in its place.
  // Two passes are the limit, since the default may be missing from the list of this paper source
  // too.
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (size_t p = 0; p < m_items.size(); ++p) {
      const Item& item = m_items[p];
      const uint16_t index = item.custom ? static_cast<uint16_t>(m_modelPaperCount + item.index) : item.index;
      if (index != m_paperIndex) continue;
      SelectItem(static_cast<int>(p));
      if (!item.custom) ApplyPrintSizeRule();
      return;
    }
    // Neither listed: the default paper, once; when that is not listed either nothing is
    // selected.
    m_paperCode = DefaultPaperCode();
    const uint16_t first = FirstModelPaperWith(m_paperCode);
    // With no model paper of the default code the search falls back to index 0, the first model
    // paper.
    m_paperIndex = first == kDlgNoPaper ? 0 : first;
  }
  SelectItem(-1);
}

// Acts only while the print size equals a chosen model paper. Long paper, and A3 or B4 where large
// papers are ruled out, cannot be kept as print size, so the default paper takes that place: with
// A3 at index 5 as both, the paper stays 5 and only the print size changes.
void CAdvancedPaperDlg::ApplyPrintSizeRule() {
  if (m_paperIndex >= m_modelPaperCount || m_printSizeIndex != m_paperIndex) return;
  const ModelCapabilityRecord* paper = PrinterData()->FindCapability(modelrec::kCatPaper, m_paperIndex);
  if (!paper) return;
  const uint16_t code = modelrec::Value(paper, Paper::Code);
  // Large papers are ruled out either by the setting or by the model lacking them; one of the two
  // is enough.
  const bool noLargePapers = (ReadField(PrivateRecord(), SettingsBit::PaperForced.field) & SettingsBit::PaperForced) ||
                             !(ReadField(m_pModelRecord, Model::FlagsB) & ModelBit::LargePapers);
  if (code == kDlgLongPaper || ((code == kDlgA3 || code == kDlgB4) && noLargePapers)) {
    const uint16_t first = FirstModelPaperWith(DefaultPaperCode());
    m_printSizeIndex = first == kDlgNoPaper ? static_cast<uint16_t>(m_modelPaperCount) : first;
  }
}

void CAdvancedPaperDlg::EnableSizeControls(bool enable) {
  // A request to enable is granted only if the sizes may be edited, so callers can pass true
  // without checking. The Add button is only ever disabled here; enabling it depends on the number
  // of entries and is done elsewhere.
  enable = enable && !m_writeProtected && m_modelCustom;
  for (int id : kDlgSizeControls) EnableWindow(GetDlgItem(Window(), id), enable ? TRUE : FALSE);
  if (!(!m_writeProtected && m_modelCustom)) DisableItem(Window(), kAddButton);
}

// The text always has a point, with two decimals for inches and one for millimetres: 850 gives
// 8.50 and 2100 gives 210.0. Shown puts in the comma for display.
std::u16string CAdvancedPaperDlg::Format(int value) const {
  char text[32];
  if (m_unit == 0)
    std::snprintf(text, sizeof text, "%#.2f", value / 100.0);
  else
    std::snprintf(text, sizeof text, "%#.1f", value / 10.0);
  return AsciiToUtf16(text);
}

// The accepted text of a field is kept with a point; only what goes into the control passes
// through here.
std::u16string CAdvancedPaperDlg::Shown(const std::u16string& text) const {
  if (!m_comma) return text;
  std::u16string shown = text;
  std::replace(shown.begin(), shown.end(), u'.', u',');
  return shown;
}

// Sets value, accepted text, edit and spinner together, so the four agree afterwards. The value is
// not checked, so callers clamp it first.
void CAdvancedPaperDlg::PutField(Field& field, int value) {
  field.value = value;
  field.accepted = Format(value);
  // Setting the text makes the edit control send EN_CHANGE from within the call. The flag has to
  // be up before that, so that OnFieldChange ignores it instead of reading the formatted text
  // back.
  field.echo = true;
  SetItemText(field.edit, Shown(field.accepted));
  // The change notification of the dialog's own text has been taken by now.
  field.echo = false;
  SendDlgItemMessageW(Window(), field.spin, UDM_SETPOS32, 0, value);
}

CAdvancedPaperDlg::Field* CAdvancedPaperDlg::FieldOfEdit(int id) {
  if (id == kLengthEdit) return &m_length;
  if (id == kWidthEdit) return &m_width;
  return nullptr;
}

// Follows each keystroke. A number within the limits becomes the value and moves the spinner; text
// that is no plain number is replaced by the last accepted one, so after "8.5" a typed "8.5x"
// turns back into "8.5".
void CAdvancedPaperDlg::OnFieldChange(Field& field) {
  if (field.echo) {
    field.echo = false;
    return;
  }
  std::u16string text = ItemText(field.edit).substr(0, kFieldChars);
  // An empty field is allowed while typing; OnFieldKillFocus puts the last accepted text back.
  if (text.empty()) return;
  std::replace(text.begin(), text.end(), u',', u'.');
  double x = 0;
  if (ParsePlainDecimal(text, &x)) {
    const int v = static_cast<int>(x * Scale());
    // A number outside the limits is accepted as text but not as value. Otherwise the first digit
    // of "11" would be refused whenever 1 lies below the minimum; leaving the field brings it into
    // range.
    field.accepted = text;
    if (v >= field.minimum && v <= field.maximum) {
      field.value = v;
      SendDlgItemMessageW(Window(), field.spin, UDM_SETPOS32, 0, v);
    }
    return;
  }
  field.echo = true;
  const std::u16string shown = Shown(field.accepted);
  SetItemText(field.edit, shown);
  field.echo = false;
  // Replacing the text puts the caret at the start, so it is moved behind the last character for
  // typing to go on.
  SendDlgItemMessageW(Window(), field.edit, EM_SETSEL, shown.size(), static_cast<LPARAM>(shown.size()));
  SendDlgItemMessageW(Window(), field.spin, UDM_SETPOS32, 0, field.value);
}

// Settles the field when the user leaves it, and once more from OnClosing. An empty field gets its
// last accepted text back, a number outside the limits is replaced by the nearer limit, and one
// within them keeps the text as typed.
void CAdvancedPaperDlg::OnFieldKillFocus(Field& field) {
  const std::u16string text = ItemText(field.edit);
  if (text.empty()) {
    const std::u16string accepted = field.accepted;
    field.echo = true;
    SetItemText(field.edit, Shown(accepted));
    field.echo = false;
    field.value = static_cast<int>(LeadingDecimal(accepted) * Scale());
    SendDlgItemMessageW(Window(), field.spin, UDM_SETPOS32, 0, field.value);
    return;
  }
  const int v = static_cast<int>(LeadingDecimal(text) * Scale());
  if (v > field.maximum)
    PutField(field, field.maximum);
  else if (v < field.minimum)
    PutField(field, field.minimum);
  else
    field.value = v;
}

// Counts from the field's value. If that gives a change but the spinner stands elsewhere, the
// spinner's position is the base: value and position 850 with a step of 1 give 851, while position
// 900 gives 901. At a limit the value stays where it is.
void CAdvancedPaperDlg::OnSpin(Field& field, const NMUPDOWN& change) {
  int next = ClampInto(field.value + change.iDelta, field.minimum, field.maximum);
  if (next != field.value && change.iPos != field.value)
    next = ClampInto(change.iPos + change.iDelta, field.minimum, field.maximum);
  PutField(field, next);
}

void CAdvancedPaperDlg::ShowSelection() {
  const int sel = Selection();
  // For a model paper or no selection the name is emptied, the size controls are disabled and the
  // starting size is shown.
  if (m_entries.empty() || sel < 0 || !m_items[static_cast<size_t>(sel)].custom) {
    SetItemText(kNameEdit, u"");
    EnableSizeControls(false);
    PutField(m_length, ClampInto(m_initLength, m_length.minimum, m_length.maximum));
    PutField(m_width, ClampInto(m_initWidth, m_width.minimum, m_width.maximum));
    return;
  }
  EnableSizeControls(true);
  const CustomPaperSizeW& entry = m_entries[m_items[static_cast<size_t>(sel)].index];
  SetItemText(kNameEdit, std::u16string(entry.Name()));
  const bool entryInches = !custompaperlist::InTenthMillimetres(entry.unit);
  const bool dialogInches = m_unit == 0;
  // Converts a stored size into the dialog's unit, since an entry may have been saved in the other
  // one. Stored inches are thousandths and lose their last digit first. 2100 tenths of a
  // millimetre show as 827, that is 8.27 inches; 8270 thousandths of an inch show as 2100, that is
  // 210.0 mm.
  auto shown = [&](uint32_t stored) {
    const double v = entryInches ? stored / 10 : stored;
    if (entryInches == dialogInches) return static_cast<int>(v);
    return dialogInches ? static_cast<int>(v * 0.3937 + 0.5) : static_cast<int>(v * 2.54);
  };
  PutField(m_length, ClampInto(shown(entry.length), m_length.minimum, m_length.maximum));
  PutField(m_width, ClampInto(shown(entry.width), m_width.minimum, m_width.maximum));
}

void CAdvancedPaperDlg::ShowDescription() {
  std::u16string text;
  const int sel = Selection();
  // Decided by the paper index and not by the selected row, so a model paper that this source does
  // not list is still described.
  if (m_paperIndex < m_modelPaperCount) {
    if (const ModelCapabilityRecord* paper = PrinterData()->FindCapability(modelrec::kCatPaper, m_paperIndex)) {
      WCHAR wide[kTextChars] = {};
      char narrow[kNarrowTextBytes] = {};
      LoadString(modelrec::Value(paper, Paper::DescriptionId), wide, narrow);
      text = wide;
    }
  } else if (sel >= 0 && m_items[static_cast<size_t>(sel)].custom) {
    text = FormatSizeText(m_entries[m_items[static_cast<size_t>(sel)].index]);
  }
  SetItemText(kDescription, text);
}

// Builds an entry from the texts in the controls, not from the field values, in the dialog's unit.
// It returns false for an empty name, and both callers then leave the list as it is.
bool CAdvancedPaperDlg::ReadEntryFromControls(CustomPaperSizeW* entry) {
  *entry = CustomPaperSizeW{};
  entry->SetName(ItemText(kNameEdit).substr(0, kNameChars));
  entry->unit = static_cast<uint32_t>(m_unit);
  // Undoes the display format with rounding to the shown precision. 8.5 inches become 850
  // hundredths and are stored as 8500; 210.0 mm become 2100.
  const int m = m_unit == 0 ? 1000 : 100;
  auto value = [&](int id) {
    const double x = LeadingDecimal(ItemText(id).substr(0, 15));
    const auto v = static_cast<uint32_t>(x * m / 10 + 0.5);
    return m_unit == 0 ? v * 10 : v;
  };
  entry->length = value(kLengthEdit);
  entry->width = value(kWidthEdit);
  return !entry->Name().empty();
}

// Compares with the text of each row, model papers included, and returns a row of the list box,
// not an index into m_entries. Comparing the stored form matters in the narrow form, where two
// different wide names can end up as the same bytes.
int CAdvancedPaperDlg::FindEntryByName(const std::u16string& name) const {
  if (m_entries.empty()) return -1;
  // Names compare in their stored form: the narrow form's bytes in the dialog code page.
  auto stored = [&](const std::u16string& text) {
    if (m_form == custompaperlist::Form::Wide) return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    char narrow[kNarrowNameBytes] = {};
    const_cast<CAdvancedPaperDlg*>(this)->WideToNarrow(narrow, sizeof narrow, text.c_str(), false);
    return std::string(narrow);
  };
  const std::string wanted = stored(name);
  for (size_t p = 0; p < m_items.size(); ++p) {
    const LRESULT length = SendDlgItemMessageW(Window(), kPaperList, LB_GETTEXTLEN, p, 0);
    if (length < 0) continue;
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer has one
    // character more, which is cut off again below.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendDlgItemMessageW(Window(), kPaperList, LB_GETTEXT, p, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    if (stored(text) == wanted) return static_cast<int>(p);
  }
  return -1;
}

void CAdvancedPaperDlg::AfterEdit() {
  ShowSelection();
  ShowDescription();
  // A clicked button takes over the default frame. The three get the plain style back and OK
  // becomes the default, so that Enter closes the dialog instead of repeating the last edit.
  for (int id : {kAddButton, kApplyButton, kDeleteButton}) SendDlgItemMessageW(Window(), id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessageW(Window(), DM_SETDEFID, IDOK, 0);
}

// Adds a size with the starting values under the first free name of stem and number: with _01 and
// _02 taken it becomes _03. If all the names are taken nothing is added, and AfterEdit puts the
// fields back to the selected row.
void CAdvancedPaperDlg::AddEntry() {
  if (m_entries.size() >= custompaperlist::kMostEntries) return;
  EnableSizeControls(true);
  // The fields are filled before the loop because ReadEntryFromControls takes the size from them.
  PutField(m_length, ClampInto(m_initLength, m_length.minimum, m_length.maximum));
  PutField(m_width, ClampInto(m_initWidth, m_width.minimum, m_width.maximum));
  WCHAR stem[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kNameStemString, stem, narrow);
  const std::u16string stemText(stem);
  for (int n = 1; n <= kDlgMostNameSuffix; ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%02d", n);
    SetItemText(kNameEdit, stemText + AsciiToUtf16(suffix));
    CustomPaperSizeW entry;
    if (!ReadEntryFromControls(&entry) || FindEntryByName(std::u16string(entry.Name())) >= 0) continue;
    // The entry goes into m_entries first, since InsertCustomItem reads its name from there.
    m_entries.push_back(entry);
    m_listChanged = true;
    InsertCustomItem(-1, m_entries.size() - 1);
    const int position = CustomPosition(m_entries.size() - 1);
    SelectItem(position);
    TakeItem(position);
    break;
  }
  if (m_entries.size() < custompaperlist::kMostEntries)
    EnableItem(Window(), kAddButton);
  else
    DisableItem(Window(), kAddButton);
  EnableItem(Window(), kDeleteButton);
  AfterEdit();
  SetFocus(GetDlgItem(Window(), kNameEdit));
}

// Stores the fields into the selected custom size. A model paper, an empty name or a name used by
// another row leaves the entry as it was; finding the entry's own row is fine, as it only means
// that the name has not changed.
void CAdvancedPaperDlg::UpdateEntry() {
  const int sel = Selection();
  if (sel < 0 || !m_items[static_cast<size_t>(sel)].custom) return;
  CustomPaperSizeW entry;
  if (!ReadEntryFromControls(&entry)) return;
  const int found = FindEntryByName(std::u16string(entry.Name()));
  if (found >= 0 && found != sel) {
    ShowMessageW(Window(), kDuplicateNameString, kTitleString, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const size_t k = m_items[static_cast<size_t>(sel)].index;
  m_entries[k] = entry;
  m_listChanged = true;
  // A list box has no message that changes the text of a row, so the row is deleted and inserted
  // again at the same place. The entry number k stays, and with it the paper code and index; the
  // selection is lost by the deletion and set anew.
  SendDlgItemMessageW(Window(), kPaperList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  m_items.erase(m_items.begin() + sel);
  InsertCustomItem(sel, k);
  SelectItem(sel);
  TakeItem(sel);
}

void CAdvancedPaperDlg::DeleteEntry() {
  const int sel = Selection();
  if (sel < 0 || !m_items[static_cast<size_t>(sel)].custom) return;
  m_entries.erase(m_entries.begin() + m_items[static_cast<size_t>(sel)].index);
  m_listChanged = true;
  // The custom sizes behind the deleted one move one place forward: list them again.
  while (!m_items.empty() && m_items.back().custom) {
    // Deleting from the end needs no shifting of positions. It relies on the custom sizes standing
    // behind all model papers.
    SendDlgItemMessageW(Window(), kPaperList, LB_DELETESTRING, m_items.size() - 1, 0);
    m_items.pop_back();
  }
  // Inserting again gives the rows new codes and indices: when entry 1 of 0, 1 and 2 goes, the old
  // entry 2 becomes 1 and takes over its code.
  for (size_t k = 0; k < m_entries.size(); ++k) InsertCustomItem(-1, k);
  if (m_entries.empty()) {
    DisableItem(Window(), kDeleteButton);
    // With the last custom size gone the chosen index would name no paper, so the choice goes back
    // to the default paper.
    m_paperCode = DefaultPaperCode();
    const uint16_t first = FirstModelPaperWith(m_paperCode);
    m_paperIndex = first == kDlgNoPaper ? 0 : first;
    SelectCurrentPaper();
  } else {
    // The row before the deleted one, which is the last listed model paper when the first custom
    // size was deleted. OnCommand calls AfterEdit next, which disables the size controls in that
    // case.
    const int previous = std::max(sel - 1, 0);
    SelectItem(previous);
    TakeItem(previous);
    if (m_entries.size() < custompaperlist::kMostEntries && !m_writeProtected && m_modelCustom) {
      EnableItem(Window(), kAddButton);
      EnableItem(Window(), kApplyButton);
    }
  }
  // The Delete button may just have been disabled, and a disabled control must not keep the
  // keyboard focus.
  SetFocus(GetDlgItem(Window(), kPaperList));
}

void CAdvancedPaperDlg::OnSelectionChanged() {
  const int sel = Selection();
  if (sel < 0) return;
  const Item& item = m_items[static_cast<size_t>(sel)];
  const uint16_t index = item.custom ? static_cast<uint16_t>(m_modelPaperCount + item.index) : item.index;
  // A click on the row already chosen does nothing, so text typed but not yet applied stays.
  // Choosing another row refills the fields from that row without storing what was typed.
  if (index == m_paperIndex) return;
  TakeItem(sel);
  if (!item.custom) ApplyPrintSizeRule();
  ShowSelection();
  ShowDescription();
}

void CAdvancedPaperDlg::OnCommand(int controlId, int notification) {
  // Edits are sorted out first by their id, because notification numbers have a meaning only
  // together with the kind of control that sent them.
  if (Field* field = FieldOfEdit(controlId)) {
    if (notification == EN_CHANGE) OnFieldChange(*field);
    if (notification == EN_KILLFOCUS) OnFieldKillFocus(*field);
    return;
  }
  if (controlId == kPaperList && notification == LBN_SELCHANGE) {
    OnSelectionChanged();
    return;
  }
  if (notification != BN_CLICKED) return;
  switch (controlId) {
    case kAddButton:
      AddEntry();
      break;
    case kApplyButton:
      // UpdateEntry leaves the refresh to its caller, as OnClosing needs none. AddEntry calls
      // AfterEdit itself, because the focus has to be set after it.
      UpdateEntry();
      AfterEdit();
      break;
    case kDeleteButton:
      DeleteEntry();
      AfterEdit();
      break;
    case kOptionOn:
    case kOptionOff:
      m_option = IsDlgButtonChecked(Window(), kOptionOn) == BST_CHECKED;
      break;
    default:
      break;
  }
}

void CAdvancedPaperDlg::OnNotify(const NMHDR* header) {
  // Only this code guarantees that the header is the start of an NMUPDOWN, so the test must come
  // before the cast.
  if (header->code != UDN_DELTAPOS) return;
  const auto& change = *reinterpret_cast<const NMUPDOWN*>(header);
  if (header->idFrom == static_cast<UINT_PTR>(kLengthSpin)) OnSpin(m_length, change);
  if (header->idFrom == static_cast<UINT_PTR>(kWidthSpin)) OnSpin(m_width, change);
}

// Enter can close the dialog while an edit still has the focus, so both fields are settled here.
// That comes before UpdateEntry, which reads the texts and would otherwise store a size outside
// the limits.
void CAdvancedPaperDlg::OnClosing() {
  OnFieldKillFocus(m_length);
  OnFieldKillFocus(m_width);
  UpdateEntry();
}

void CAdvancedPaperDlg::WriteBack() {
  DriverSettingsRecord* settings = PrivateRecord();
  CApiPrinterData* pd = PrinterData();
  if (!settings || !pd || !m_pModelRecord) return;
  settingsmodel::SetPaperListOption(settings, m_option);
  if (m_pDevMode) m_pDevMode->dmPaperSize = static_cast<short>(m_paperCode);
  settingsmodel::SetPaperSize(settings, m_paperIndex);
  settingsmodel::SetPrintSize(settings, m_printSizeIndex);
  const bool pdf = m_pSetupData && ReadField(m_pSetupData, SetupField::PdlId) == PdlLanguage::Pdf;
  // The print size counts as following the paper only when both indices are equal, and never with
  // PDF.
  const bool same = !pdf && m_paperIndex == m_printSizeIndex;
  settingsmodel::SetPrintSizeFollowsPaper(settings, same);
  // With PDF the stored list stays as it is; so does a list this paper source did not show.
  if (pdf || !m_customListed) return;

  const bool wide = m_form == custompaperlist::Form::Wide;
  const int sel = Selection();
  const bool customChosen = sel >= 0 && m_items[static_cast<size_t>(sel)].custom;
  const size_t chosen = customChosen ? m_items[static_cast<size_t>(sel)].index : 0;
  // At most one entry carries the mark; with a model paper chosen it is cleared from all of them.
  for (size_t k = 0; k < m_entries.size(); ++k) m_entries[k].selected = customChosen && k == chosen ? 1 : 0;

  bool written = false;
  if (wide) {
    written = custompaperlist::Write(pd, m_entries);
    if (m_wideList) *m_wideList = m_entries;
  } else {
    // The narrow list is built afresh from the wide working copy, with the names converted back
    // and cut to the narrow field. It goes both to the printer data and to the caller's list.
    CustomPaperSizeList narrowList;
    for (const CustomPaperSizeW& entry : m_entries) {
      CustomPaperSize stored;
      char name[kNarrowNameBytes] = {};
      WideToNarrow(name, sizeof name, std::u16string(entry.Name()).c_str(), false);
      stored.SetName(name);
      stored.width = entry.width;
      stored.length = entry.length;
      stored.unit = entry.unit;
      stored.selected = entry.selected;
      narrowList.push_back(stored);
    }
    written = custompaperlist::Write(pd, narrowList);
    if (m_narrowList) *m_narrowList = narrowList;
  }
  if (!written) debugmsg::Failure("CAdvancedPaperDlg::WriteBack", "the custom paper list could not be stored");
  settingsmodel::MarkCustomPaperList(settings, wide, !m_entries.empty());
  // The custom size within the settings is replaced only when a custom size is chosen; for a model
  // paper the list alone is updated.
  if (m_entries.empty() || !customChosen) return;
  const CustomPaperSizeW& entry = m_entries[chosen];
  if (wide) {
    settingsmodel::TakeCustomPaper(settings, true, 0, entry.width, entry.length, static_cast<uint16_t>(chosen), entry.unit,
                                   entry.name.data(), sizeof entry.name);
  } else {
    char converted[kNarrowNameBytes] = {};
    WideToNarrow(converted, sizeof converted, std::u16string(entry.Name()).c_str(), false);
    // The converted name passes through a CustomPaperSize, so that TakeCustomPaper gets the whole
    // name field in its stored form and size.
    CustomPaperSize stored;
    stored.SetName(converted);
    settingsmodel::TakeCustomPaper(settings, false, 0, entry.width, entry.length, static_cast<uint16_t>(chosen), entry.unit,
                                   stored.name.data(), sizeof stored.name);
  }
}
