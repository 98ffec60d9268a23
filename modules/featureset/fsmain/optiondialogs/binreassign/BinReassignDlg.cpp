// The bin reassignment dialog (BinReassignDlg.h).
#include "optiondialogs/binreassign/BinReassignDlg.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelCovers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/fonts.h"
#include "win/spooler.h"
#include "win/system.h"

namespace {

using Self = CBinReassignDlg;

// Pairs each control with the string it shows. The heading and the list label share one string.
// The constructor hands over the table with its std::size, so a new row needs no count changed by
// hand.
constexpr ControlTextEntry kTexts[] = {
    {Self::kHeading, Self::kHeadingString},           {Self::kListLabel, Self::kHeadingString},
    {Self::kNumberLabel, Self::kNumberString},        {Self::kSet, Self::kSetString},
    {Self::kReset, Self::kResetString},               {Self::kFaceUpReverseOff, Self::kFaceUpString},
    {Self::kMonochrome, Self::kMonochromeString},     {Self::kFaceDownReverseOff, Self::kFaceDownString},
    {Self::kIgnoreCollation, Self::kCollationString}, {Self::kNetworkDuplex, Self::kNetworkDuplexString},
    {Self::kCombineSources, Self::kCombineString},
};

// Names the printer data value that LoadTables reads and WriteBack writes. It holds one entry of
// binreassign::kEntrySize bytes for each bin.
constexpr char kValueName[] = "BinReassign";
// Characters of a bin's name.
constexpr uint32_t kNameChars = 400;
// Pixels the list label gets beyond its text.
constexpr int kLabelMargin = 8;

// User-interface languages the dialog treats apart (primary languages, low byte).
enum : uint32_t {
  kArabic = 0x01,
  kBulgarian = 0x02,
  kCzech = 0x05,
  kDanish = 0x06,
  kGerman = 0x07,
  kGreek = 0x08,
  kSpanish = 0x0A,
  kFinnish = 0x0B,
  kFrench = 0x0C,
  kHebrew = 0x0D,
  kHungarian = 0x0E,
  kItalian = 0x10,
  kJapanese = 0x11,
  kKorean = 0x12,
  kDutch = 0x13,
  kPolish = 0x15,
  kRomanian = 0x18,
  kRussian = 0x19,
  kSwedish = 0x1D,
  kThai = 0x1E,
  kLithuanian = 0x27,
  kFarsi = 0x29,
  kSimplifiedChinese = 0xC0,
  kTraditionalChinese = 0xC1,
};
// Whole language ids: French (Canada), and the system languages of the layout rules.
constexpr uint16_t kFrenchCanada = 3084, kSystemJapanese = 1041, kSystemKorean = 1042, kSystemThai = 1054;

bool In(uint16_t value, std::initializer_list<uint16_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}
// Both ends belong to the range.
bool InRange(uint16_t value, uint16_t first, uint16_t last) { return value >= first && value <= last; }

// The low 16 bits of the text's tabbed extent at the default tab stops.
int TabbedWidth(HDC dc, const std::u16string& text) {
  // A count of 0 with a null array selects the default tab stops. The extent packs the height into
  // the high word, so that word has to be dropped to get a width.
  return LOWORD(GetTabbedTextExtentW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr));
}

// Digits come out lowest first and are put in front: 120 gives "0", then "20", then "120". The
// loop tests at its end, so 0 yields "0" and not an empty string.
std::u16string Decimal(uint32_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  return digits;
}

void AppendTabs(std::u16string* text, int count) { text->append(static_cast<size_t>(std::max(count, 0)), u'\t'); }

// Up to times: stop once the text is limit pixels wide, else one tab more.
void MeasureTabs(HDC dc, std::u16string* text, int times, int limit) {
  for (int i = 0; i < times; ++i) {
    // The whole text is measured again on each pass, because a tab's width depends on where it
    // starts. With stops 64 pixels apart, a limit of 320 and text 128 wide, three tabs bring it to
    // 192, 256 and 320, and a fourth pass stops here.
    if (TabbedWidth(dc, *text) >= limit) return;
    text->push_back(u'\t');
  }
}

}  // namespace

CBinReassignDlg::CBinReassignDlg() : COptionDlg(kNumbers, kTexts, static_cast<int>(std::size(kTexts))) {}

CBinReassignDlg::~CBinReassignDlg() = default;

INT_PTR CBinReassignDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  return COptionDlg::DoModal(parent, settings, collection);
}

// Picks the template by language and leaves the language in force in m_uiLanguage. FormatEntry,
// OnInitDialog and AdjustForLanguage read that member later, so this has to run before the dialog
// is filled. The id returned by the base class is dropped.
uint16_t CBinReassignDlg::GetTemplateID() {
  (void)COptionDlg::GetTemplateID();
  m_uiLanguage = LanguageInForce(m_uiLanguage);
  const uint32_t primary = m_uiLanguage & 0xFFu;
  // OnInitDialog leaves the list label unsized for the same three languages; keep the two tests in
  // step.
  const bool rightToLeft = primary == kArabic || primary == kHebrew || primary == kFarsi;
  return rightToLeft ? kNumbers.rightToLeftTemplateId : kNumbers.templateId;
}

// True when at least one bit of the mask is set. Without a model record each feature counts as
// absent.
bool CBinReassignDlg::ModelA(uint32_t mask) const {
  return m_pModelRecord && (ReadField(m_pModelRecord, modelrec::Model::FlagsA) & mask) != 0;
}
bool CBinReassignDlg::ModelC(uint32_t mask) const {
  return m_pModelRecord && (ReadField(m_pModelRecord, modelrec::Model::FlagsC) & mask) != 0;
}
// A missing setup record reads as all bits off, and PutSetupBit then does nothing.
bool CBinReassignDlg::SetupBit(uint32_t mask) const {
  return m_pSetupData && (ReadField(m_pSetupData, SetupField::Flags) & mask) != 0;
}
void CBinReassignDlg::PutSetupBit(uint32_t mask, bool on) {
  if (!m_pSetupData) return;
  // The word is read, changed and written back so that the other flags in it survive. Clearing
  // mask 4 in flags 5 leaves 1.
  const uint32_t flags = ReadField(m_pSetupData, SetupField::Flags);
  WriteField(m_pSetupData, SetupField::Flags, on ? flags | mask : flags & ~mask);
}

void CBinReassignDlg::Check(int id, bool on) { CheckDlgButton(Window(), id, on ? BST_CHECKED : BST_UNCHECKED); }

// Fills two tables that share one index, the bin's place in the model's order. m_default keeps the
// model's own numbers for Reset and for comparison; m_table is the working copy that the list
// shows and WriteBack stores.
void CBinReassignDlg::LoadTables() {
  CApiPrinterData* pd = PrinterData();
  m_default.clear();
  m_table.clear();
  m_duplexBinPosition = -1;
  const int count = pd->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = pd->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    // Ending here instead of skipping the gap keeps each index in m_default equal to the position
    // stored in that entry.
    if (!record) {
      debugmsg::Failure("CBinReassignDlg::LoadTables", "an input-bin record is missing; the table ends before it");
      break;
    }
    const uint16_t code = modelrec::Value(record, modelrec::InputBin::Value);
    if (code == kDuplexTakesBinCode) m_duplexBinPosition = i;
    m_default.push_back({static_cast<uint16_t>(i), code});
  }
  // Counts the records that were read, which can be fewer than the capability count if the loop
  // broke off.
  m_count = static_cast<int>(m_default.size());
  m_table = m_default;
  // m_storedActive remembers the bit as it was found, so WriteBack can put it back if no table
  // gets written. m_active answers another question: whether the working numbers are reassigned
  // ones.
  m_storedActive = SetupBit(SetupFlag::BinReassignment.mask);
  m_active = false;
  if (!m_storedActive || m_count == 0) return;
  const uint32_t expected = static_cast<uint32_t>(m_count) * binreassign::kEntrySize;
  uint32_t size = 0;
  // The first call, without a buffer, asks for the size. Because size starts at 0 and expected
  // counts at least one bin, a call that leaves size alone ends in the mismatch below.
  pd->GetPrinterDataValue(kValueName, nullptr, &size);
  if (size != expected) return;  // missing, empty or not one entry a bin: the model's numbers
  std::vector<BYTE> bytes(size);
  // The size is compared again after the read, since the value could have changed between the two
  // calls.
  if (!pd->GetPrinterDataValue(kValueName, bytes.data(), &size) || size != expected) return;
  for (int i = 0; i < m_count; ++i) {
    const BYTE* at = bytes.data() + static_cast<size_t>(i) * binreassign::kEntrySize;
    m_table[static_cast<size_t>(i)] = {ReadField(at, binreassign::Position),
                                       static_cast<uint16_t>(ReadField(at, binreassign::Bin))};
  }
  // A stored table that repeats the model's numbers does not count as a reassignment, even though
  // its setup bit is on.
  m_active = NumbersDiffer();
}

// Compares numbers index by index and leaves positions out of it. WriteBack relies on this to tell
// a real reassignment from one that was edited back to the model's numbers.
bool CBinReassignDlg::NumbersDiffer() const {
  for (int i = 0; i < m_count; ++i)
    if (m_table[static_cast<size_t>(i)].number != m_default[static_cast<size_t>(i)].number) return true;
  return false;
}

// Builds one list row: the bin's name, a suffix for optional feeders, a colon and a tab, further
// tabs chosen by language, and the number in angle brackets. Number 12 ends the row with "<12>".
// The tabs make up for names of different widths, so a changed translation may need its branch
// adjusted.
std::u16string CBinReassignDlg::FormatEntry(const Entry& entry, HDC dc) {
  CApiPrinterData* pd = PrinterData();
  // The name is looked up by the entry's position, not by its number, so a reassigned bin keeps
  // its name. If no record is found, both the string id and the code become 0.
  const ModelCapabilityRecord* record = pd->FindCapability(modelrec::kCatInputBin, entry.position);
  const uint16_t nameId = record ? modelrec::Value(record, modelrec::InputBin::StringId) : 0;
  const uint16_t code = record ? modelrec::Value(record, modelrec::InputBin::Value) : 0;
  const bool special = InRange(code, kFirstOptionalFeeder, kLastOptionalFeeder);
  WCHAR name[kNameChars] = {};
  pd->LoadString(code == kLargeFeeder ? kLargeFeederString : nameId, name, kNameChars, nullptr, false);
  // Ends the string inside the buffer whatever the loader wrote there.
  name[kNameChars - 1] = 0;
  std::u16string text = name;
  if (special) {
    WCHAR suffix[kNameChars] = {};
    pd->LoadString(kOptionalSuffixString, suffix, kNameChars, nullptr, false);
    suffix[kNameChars - 1] = 0;
    text += suffix;
  }
  text += u":\t";
  const uint32_t language = m_uiLanguage & 0xFFu;
  const auto measure = [&](int times, int limit) { MeasureTabs(dc, &text, times, limit); };
  // Some branches append a fixed number of tabs per string id, others measure the text until it
  // reaches a pixel limit. The ids are those of the bin names, so renumbering these strings would
  // silently change the spacing.
  if (language == kJapanese) {
    if (In(nameId, {320, 321, 322, 323, 324, 325, 326, 328, 329, 331, 332, 333, 334, 336})) {
      AppendTabs(&text, special ? 1 : 3);
    } else {
      // An optional feeder gets one tab on top of the measured ones, even if the text had already
      // reached the limit.
      measure(3, 256);
      if (special) AppendTabs(&text, 1);
    }
  } else if (language == kKorean) {
    // Id 327 lies inside the first range but gets two tabs, while its neighbours 326 and 328 get
    // three.
    if (special)
      AppendTabs(&text, 1);
    else if (InRange(nameId, 321, 328) || InRange(nameId, 331, 334) || nameId == 337)
      AppendTabs(&text, nameId == 327 ? 2 : 3);
    else
      AppendTabs(&text, 2);
  } else if (language == kSimplifiedChinese || language == kTraditionalChinese) {
    // Id 338 is wide in Traditional Chinese alone: an ordinary bin with that name gets four tabs
    // there and three in Simplified Chinese.
    const bool wide = InRange(nameId, 321, 326) || InRange(nameId, 331, 334) ||
                      (language == kTraditionalChinese && nameId == 338);
    AppendTabs(&text, special ? 2 : wide ? 4 : 3);
  } else if (language == kDanish) {
    measure(4, 320);
  } else if (language == kGreek) {
    measure(4, 320);
    // The range here ends at kLargeFeeder, not at kLastOptionalFeeder as it does for special.
    if (!InRange(code, kFirstOptionalFeeder, kLargeFeeder) && nameId != 330) AppendTabs(&text, 1);
  } else if (language == kBulgarian) {
    AppendTabs(&text, special ? 1 : In(nameId, {320, 329, 335, 336}) ? 2 : 3);
  } else if (language == kFarsi) {
    if (special)
      AppendTabs(&text, 1);
    else
      measure(4, 320);
  } else if (language == kRomanian) {
    measure(4, 320);
    if (nameId == 320) AppendTabs(&text, 1);
  } else if (language == kItalian) {
    if (special && IsVistaOrLater())
      AppendTabs(&text, 1);
    else
      measure(4, 320);
  } else if (language == kCzech || language == kPolish) {
    measure(4, 320);
  } else if (language == kRussian) {
    measure(4, special ? 256 : 320);
  } else if (language == kArabic) {
    // For bins that are not optional feeders, 327 gets two tabs, 328 three and 326 four.
    if (special || In(nameId, {327, 329, 335, 336}))
      AppendTabs(&text, 2);
    else
      AppendTabs(&text, In(nameId, {320, 328, 330, 337, 338, 339, 350}) ? 3 : 4);
  } else if (language == kHebrew) {
    AppendTabs(&text, nameId == 320 ? 3 : nameId == 329 ? 5 : 4);
  } else if (m_uiLanguage == kFrenchCanada) {
    // Compares the whole language id, and has to come before the French branch, which would
    // otherwise take it by its low byte.
    measure(4, 320);
    if (nameId == 337) AppendTabs(&text, 1);
  } else if ((language == kGerman || language == kDutch) && IsVistaOrLater()) {
    // Before Vista, German and Dutch fall through to the last branch, where id 335 has no narrower
    // limit of its own.
    measure(4, nameId == 335 ? 256 : 320);
  } else if (language == kFrench || language == kSpanish) {
    measure(4, special || nameId == 335 ? 256 : 320);
  } else if (language == kFinnish) {
    measure(4, 320);
    if (nameId == 335) AppendTabs(&text, 1);
  } else {
    measure(4, 320);
  }
  text += u"<" + Decimal(entry.number) + u">";
  return text;
}

// Inserts the row for m_table[position] at list row at, or at the end when at is -1.
// LB_INSERTSTRING does not sort, so the rows keep the order in which they are added.
void CBinReassignDlg::AddRow(int at, int position) {
  HWND w = Window();
  HWND list = GetDlgItem(w, kList);
  if (!list) return;
  HDC dc = GetDC(w);
  const std::u16string text = FormatEntry(m_table[static_cast<size_t>(position)], dc);
  ReleaseDC(w, dc);
  const LRESULT row = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str()));
  // The row carries its table index as item data, because rows and indices part once a bin is left
  // out: with index 2 hidden, row 2 carries 3. A negative row means that the insertion failed and
  // there is nothing to tag.
  if (row >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(position));
}

// Rebuilds the list from m_table and selects its first row. m_selected holds a table index, not a
// row, and is -1 for an empty list. LB_SETCURSEL sends no LBN_SELCHANGE, so callers have to call
// ShowSelectedNumber themselves.
void CBinReassignDlg::FillList(bool leaveNoneOut) {
  HWND list = GetDlgItem(Window(), kList);
  if (!list) return;
  if (TextFont()) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // While the duplex unit is installed it takes the bin of code 14 on such models.
  const bool leaveOut = !leaveNoneOut && ModelC(modelrec::ModelBit::Bin14HiddenWithDuplex.mask) &&
                        SetupBit(SetupFlag::DeviceFlag.mask);
  for (int i = 0; i < m_count; ++i) {
    // The bin is left out of the list but stays in m_table, so its number still counts as taken
    // and is still stored by WriteBack.
    if (leaveOut && m_table[static_cast<size_t>(i)].position == m_duplexBinPosition) continue;
    AddRow(-1, i);
  }
  m_selected = -1;
  if (SendMessageW(list, LB_GETCOUNT, 0, 0) > 0) {
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    m_selected = static_cast<int>(SendMessageW(list, LB_GETITEMDATA, 0, 0));
  }
}

// Setting the text raises a change notice for the field. The kNumber case of OnCommand then finds
// the bin's own number taken and turns the Set button off.
void CBinReassignDlg::ShowSelectedNumber() {
  const std::u16string text =
      m_selected >= 0 && m_selected < m_count ? Decimal(m_table[static_cast<size_t>(m_selected)].number) : u"";
  SetDlgItemTextW(Window(), kNumber, text.c_str());
}

// Accepts plain digits; a sign, a space or an empty field returns false and leaves *number alone.
// *clipped can be true even when the result is false, if a letter follows digits that already went
// over the limit.
bool CBinReassignDlg::FieldNumber(uint32_t* number, bool* clipped) {
  WCHAR text[16] = {};
  GetDlgItemTextW(Window(), kNumber, text, static_cast<int>(std::size(text)));
  *clipped = false;
  uint32_t value = 0;
  size_t digits = 0;
  for (const WCHAR* c = text; *c; ++c, ++digits) {
    if (*c < u'0' || *c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(*c - u'0');
    // Clipping inside the loop keeps value from growing past kMaxNumber * 10 + 9 before it is cut
    // back. Later digits run into the limit again, so the result stays at kMaxNumber.
    if (value > kMaxNumber) {
      value = kMaxNumber;
      *clipped = true;
    }
  }
  if (digits == 0) return false;
  *number = value;
  return true;
}

// Pass a table index in except to leave that bin out, or -1 to check all of them. Set uses -1, so
// retyping the selected bin's own number offers no change; OnOk passes m_selected, so an unchanged
// number is accepted.
bool CBinReassignDlg::NumberTaken(uint16_t number, int except) const {
  for (int i = 0; i < m_count; ++i)
    if (i != except && m_table[static_cast<size_t>(i)].number == number) return true;
  return false;
}

// Stores the number and replaces the row that shows it. The caller has to check beforehand that no
// other bin uses the number. The table changes even if the bin has no row in the list.
void CBinReassignDlg::ApplyNumber(uint16_t number) {
  if (m_selected < 0 || m_selected >= m_count) return;
  HWND list = GetDlgItem(Window(), kList);
  m_table[static_cast<size_t>(m_selected)].number = number;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    // The row is found by its item data, since its place in the list may differ from the table
    // index.
    if (static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) != m_selected) continue;
    // The row keeps its place in the model's order.
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    AddRow(static_cast<int>(row), m_selected);
    // Deleting the row dropped the selection. Setting it again sends no LBN_SELCHANGE, so
    // m_selected remains valid as it is.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    break;
  }
}

// Checks the fixed port names first, which saves asking the spooler, and then judges other ports
// by their description. A port described as "Virtual printer port for USB" is local, one described
// as "Standard TCP/IP Port" is not. Names are compared exactly, including case.
bool CBinReassignDlg::IsLocalPortName(const std::u16string& port) {
  for (const char16_t* fixed : {u"LPT1:", u"LPT2:", u"LPT3:", u"COM1:", u"COM2:", u"COM3:", u"COM4:", u"FILE:"})
    if (port == fixed) return true;
  DWORD needed = 0, count = 0;
  // This call is expected to fail; it is made for the buffer size in needed. If that stays 0 there
  // are no ports to look at.
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!ports[i].pPortName || port != ports[i].pPortName) continue;
    // The first port with a matching name decides, so one without a description ends the search as
    // not local.
    if (!ports[i].pDescription) return false;
    const std::u16string description = ports[i].pDescription;
    return description.find(u"USB") != std::u16string::npos || description == u"Local Port";
  }
  return false;
}

bool CBinReassignDlg::IsLocalPort() {
  CApiPrinterData* pd = PrinterData();
  uint32_t needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  // The strings of PRINTER_INFO_2W lie in this same buffer behind the structure, so pPortName is
  // valid only as long as the buffer lives.
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pPortName && IsLocalPortName(info->pPortName);
}

// Applies one of three rules, and the port rule wins if a model has both flags. By port, a local
// port or the network-duplex setup bit is enough. With the when-installed flag, an optional unit
// also needs DeviceFlag. Otherwise having either kind of unit is enough.
bool CBinReassignDlg::IsDuplexPossible() {
  namespace MB = modelrec::ModelBit;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s || !(s->DuplexFlags & SettingsBit::DuplexApplies.mask)) return false;
  const bool builtIn = ModelA(MB::DuplexBuiltIn.mask), optional = ModelA(MB::DuplexOption.mask);
  // Reads the stored bit, not m_networkDuplex, so a box ticked in the open dialog has no effect
  // here until WriteBack has run.
  if (ModelC(MB::DuplexByPort.mask)) return IsLocalPort() || SetupBit(SetupFlag::NetworkPortDuplex.mask);
  if (ModelC(MB::DuplexUnitWhenInstalled.mask)) return builtIn || (optional && SetupBit(SetupFlag::DeviceFlag.mask));
  return builtIn || optional;
}

bool CBinReassignDlg::IsBookletPossible() {
  namespace MB = modelrec::ModelBit;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s || !(s->BookletFlags & SettingsBit::BookletAvailable.mask)) return false;
  if (!ModelC(MB::DuplexUnitWhenInstalled.mask)) return ModelA(MB::BookletDevice.mask);
  const bool optional = ModelA(MB::DuplexOption.mask);
  // Differs from IsDuplexPossible for a model with both a built-in and an optional unit: duplex is
  // possible there without DeviceFlag, but the booklet needs it as soon as the optional bit is
  // set.
  return (ModelA(MB::DuplexBuiltIn.mask) || optional) && (!optional || SetupBit(SetupFlag::DeviceFlag.mask)) &&
         (s->DuplexFlags & SettingsBit::DuplexApplies.mask);
}

// Tells whether the current job settings require the face-down option to be on. With duplex by
// port, manual duplex decides. On when-installed models, an active booklet is enough by itself,
// while covers, page inserts or OHP inserts count only together with duplex.
bool CBinReassignDlg::FaceDownReverseForced() {
  namespace MB = modelrec::ModelBit;
  namespace SB = SettingsBit;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s) return false;
  if (ModelC(MB::DuplexByPort.mask)) return IsDuplexPossible() && (s->DuplexFlags & SB::ManualDuplex.mask);
  if (!ModelC(MB::DuplexUnitWhenInstalled.mask)) return false;
  if (IsBookletPossible() && (s->BookletFlags & SB::BookletOn.mask)) return true;
  const bool sheets = (s->CoverFlags & SB::CoverOn.mask) || (s->PageInsertFlags & SB::PageInsertsOn.mask) ||
                      (s->OhpInsertFlags & SB::OhpInsertOn.mask);
  return IsDuplexPossible() && (s->DuplexFlags & SB::DuplexOn.mask) && sheets;
}

// Loads the option members from the setup bits and makes the boxes match. It has to run before
// ArrangeOptions, which has the last word on which of the reverse and monochrome boxes stay
// visible.
void CBinReassignDlg::InitOptions() {
  namespace MB = modelrec::ModelBit;
  HWND w = Window();
  const bool forced = FaceDownReverseForced();
  m_faceUpOff = SetupBit(SetupFlag::FaceUpReverseOff.mask);
  // A forced option is taken as on even if its setup bit is off, and WriteBack stores it that way
  // where the model has the reverse-order options.
  m_faceDownOff = forced || SetupBit(SetupFlag::FaceDownReverseOff.mask);
  Check(kFaceUpReverseOff, m_faceUpOff);
  Check(kFaceDownReverseOff, m_faceDownOff);
  ShowItem(w, kFaceDownReverseOff);
  EnableWindow(GetDlgItem(w, kFaceDownReverseOff), !forced);
  if (ModelA(MB::ColourDevice.mask) && ModelC(MB::MonochromeDeviceRule.mask)) {
    m_monochrome = SetupBit(SetupFlag::MonochromeDevice.mask);
    Check(kMonochrome, m_monochrome);
  } else {
    HideItem(w, kMonochrome);
  }
  m_ignoreCollation = SetupBit(SetupFlag::AppCollateIgnored.mask);
  Check(kIgnoreCollation, m_ignoreCollation);
  // Read for all models, even those without the box, because WriteBack stores this member
  // unconditionally and would otherwise overwrite the bit with a value nobody chose.
  m_networkDuplex = SetupBit(SetupFlag::NetworkPortDuplex.mask);
  if (ModelC(MB::DuplexByPort.mask)) {
    Check(kNetworkDuplex, m_networkDuplex);
    EnableWindow(GetDlgItem(w, kNetworkDuplex), !IsLocalPort());
  }
  if (ModelA(MB::MediaTypesOffered.mask)) {
    m_combine = SetupBit(SetupFlag::MediaTypeSources.mask);
    Check(kCombineSources, m_combine);
    EnableItem(w, kCombineSources);
  } else {
    // Without the option the bit has no meaning: it is cleared at once, also for Cancel.
    PutSetupBit(SetupFlag::MediaTypeSources.mask, false);
    m_combine = false;
    Check(kCombineSources, false);
    DisableItem(w, kCombineSources);
    HideItem(w, kCombineSources);
  }
}

// Hides the options the model lacks and closes the gaps. With tops of 100 for face-up, 120 for
// face-down, 140 for monochrome and 160 for collation, the first case gives 120 - 160 = -40, which
// moves collation to 120. The second gives -20, putting monochrome at 120 and collation at 140.
void CBinReassignDlg::ArrangeOptions() {
  namespace MB = modelrec::ModelBit;
  HWND w = Window();
  const bool mono = ModelA(MB::ColourDevice.mask) && ModelC(MB::MonochromeDeviceRule.mask);
  const bool noReverse = ModelC(MB::NoReverseOrderOptions.mask);
  const auto top = [w](int id) {
    RECT r{};
    GetDlgItemClientRect(id, &r, w);
    return static_cast<int>(r.top);
  };
  // The face-down box is in no branch's shown list, so it ends up hidden and disabled whatever
  // InitOptions did with it. Its member m_faceDownOff keeps its value for WriteBack.
  std::vector<int> shown, disabled;
  int dy = 0;
  if (!noReverse && !mono) {
    shown = {kFaceUpReverseOff};
    disabled = {kMonochrome, kFaceDownReverseOff};
    dy = top(kFaceDownReverseOff) - top(kIgnoreCollation);
  } else if (!noReverse) {
    shown = {kFaceUpReverseOff, kMonochrome};
    disabled = {kFaceDownReverseOff};
    dy = top(kFaceDownReverseOff) - top(kMonochrome);
  } else if (mono) {
    shown = {kMonochrome};
    disabled = {kFaceUpReverseOff, kFaceDownReverseOff};
    dy = top(kFaceUpReverseOff) - top(kMonochrome);
  } else {
    disabled = {kFaceUpReverseOff, kMonochrome, kFaceDownReverseOff};
    dy = top(kFaceUpReverseOff) - top(kIgnoreCollation);
  }
  for (int id : {kFaceUpReverseOff, kMonochrome, kFaceDownReverseOff})
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) HideItem(w, id);
  for (int id : disabled) DisableItem(w, id);
  // dy was taken from the untouched positions, so it must be computed before the first move. The
  // window changes its height by the same amount below.
  for (int id : {kMonochrome, kIgnoreCollation, kCombineSources, kReset, IDOK, IDCANCEL}) MoveItem(w, id, 0, dy);
  GrowWindow(w, 0, dy);
  if (ModelC(MB::DuplexByPort.mask)) {
    MoveItem(w, kNetworkDuplex, 0, dy);
  } else {
    // The buttons take the row of the hidden network-duplex box (template positions).
    const int again = (top(kNetworkDuplex) + dy) - top(kReset);
    HideItem(w, kNetworkDuplex);
    DisableItem(w, kNetworkDuplex);
    for (int id : {kReset, IDOK, IDCANCEL}) MoveItem(w, id, 0, again);
    GrowWindow(w, 0, again);
  }
}

void CBinReassignDlg::AdjustForLanguage() {
  HWND w = Window();
  const uint32_t language = m_uiLanguage & 0xFFu;
  // Several rules depend on the system language as well as the dialog's own: Japanese and Korean
  // labels are widened only on a system of another language.
  const LANGID system = GetSystemDefaultLangID();
  if (language == kCzech) {
    WCHAR text[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(kResetString, text, narrow);
    RECT ok{}, reset{};
    if (GetDlgItemClientRect(IDOK, &ok, w) && GetDlgItemClientRect(kReset, &reset, w)) {
      const int estimate = EstimateTextWidth(narrow, std::char_traits<char>::length(narrow));
      // Uses the OK button's width as the scale. An estimate of 120 with an OK button 90 wide
      // gives 120 * 90 / 75 - 10 = 134, so a Reset button 100 wide grows by 34. It is never made
      // narrower.
      const int needed = estimate * (ok.right - ok.left) / 75 - 10;
      if (needed > reset.right - reset.left) GrowItem(w, kReset, needed - (reset.right - reset.left), 0);
    }
  } else if (language == kHungarian && system != kSystemJapanese) {
    GrowItem(w, kListLabel, -10, 0);
    GrowItem(w, kFrameA, 5, 0);
    GrowItem(w, kFrameB, 5, 0);
  } else if (language == kJapanese && system != kSystemJapanese) {
    GrowItem(w, kListLabel, 40, 0);
  } else if (language == kKorean && system != kSystemKorean) {
    GrowItem(w, kListLabel, 40, 0);
  } else if (language == kSwedish) {
    GrowWindow(w, -5, 0);
    GrowItem(w, kFrameA, 5, 0);
    GrowItem(w, kFrameB, 5, 0);
  } else if (language == kThai) {
    GrowItem(w, kListLabel, system == kSystemThai ? 10 : -25, 0);
  }
}

// The order matters: the tables must exist before the list is filled, the list must have a
// selection before its number is shown, and the options must be loaded before they are arranged.
bool CBinReassignDlg::OnInitDialog() {
  HWND w = Window();
  const uint32_t language = m_uiLanguage & 0xFFu;
  if (language != kArabic && language != kHebrew && language != kFarsi) AutoSizeDlgItem(w, kListLabel, kLabelMargin);
  // The limit applies to typing, not to text that the program sets.
  SendDlgItemMessageW(w, kNumber, EM_LIMITTEXT, kNumberChars, 0);
  LoadTables();
  if (m_count > 0) {
    FillList(false);
    ShowSelectedNumber();
  }
  DisableItem(w, kSet);
  InitOptions();
  if (language == kDutch) GrowItem(w, kReset, 30, 0);
  if (language == kLithuanian) GrowItem(w, kReset, 75, 0);
  ArrangeOptions();
  AdjustForLanguage();
  SetActiveWindow(w);
  return true;
}

void CBinReassignDlg::OnCommand(int controlId, int notification) {
  HWND w = Window();
  switch (controlId) {
    // The boxes are not read back; each notice flips the member instead. Member and box therefore
    // have to start out equal, which InitOptions and the Reset case see to through Check.
    case kFaceUpReverseOff: m_faceUpOff = !m_faceUpOff; return;
    case kMonochrome: m_monochrome = !m_monochrome; return;
    case kFaceDownReverseOff: m_faceDownOff = !m_faceDownOff; return;
    case kIgnoreCollation: m_ignoreCollation = !m_ignoreCollation; return;
    case kNetworkDuplex: m_networkDuplex = !m_networkDuplex; return;
    case kCombineSources: m_combine = !m_combine; return;
    case kNumber: {
      // Writing the clipped number into the field raises this notice again from inside the
      // handler. The flag makes the inner call return at once, and the outer one goes on to set
      // the button.
      if (m_settingField) return;
      uint32_t number = 0;
      bool clipped = false;
      const bool valid = FieldNumber(&number, &clipped);
      if (clipped) {
        m_settingField = true;
        SetDlgItemTextW(w, kNumber, Decimal(kMaxNumber).c_str());
        m_settingField = false;
      }
      // Set is offered only for a number that no bin has, the selected one included.
      const bool offer = valid && m_selected >= 0 && !NumberTaken(static_cast<uint16_t>(number), -1);
      EnableWindow(GetDlgItem(w, kSet), offer);
      return;
    }
    case kList: {
      if (notification != LBN_SELCHANGE) return;
      const LRESULT row = SendDlgItemMessageW(w, kList, LB_GETCURSEL, 0, 0);
      if (row == LB_ERR) return;
      // Translates the row into the table index that the other methods expect in m_selected.
      m_selected = static_cast<int>(SendDlgItemMessageW(w, kList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
      ShowSelectedNumber();
      return;
    }
    case kSet: {
      uint32_t number = 0;
      bool clipped = false;
      // Checks everything again instead of relying on the button's state. An oversized number is
      // applied as kMaxNumber, since clipped is not looked at here.
      if (!FieldNumber(&number, &clipped) || m_selected < 0 || NumberTaken(static_cast<uint16_t>(number), -1)) return;
      ApplyNumber(static_cast<uint16_t>(number));
      EnableItem(w, kReset);
      m_active = true;
      DisableItem(w, kSet);
      // The clicked button had the focus and has just been disabled; without this move, keystrokes
      // would have no control to go to.
      SetFocus(GetDlgItem(w, kList));
      return;
    }
    case kReset: {
      if (m_active && m_count > 0) {
        // The table has to be restored before FillList, which formats the rows from it. The
        // argument true also lists the bin that was left out when the dialog opened.
        m_table = m_default;
        FillList(true);
        m_active = false;
      }
      // Runs even if no number was reassigned, so that a number typed but not set is replaced by
      // the bin's current one.
      ShowSelectedNumber();
      m_faceUpOff = false;
      // The defaults are not all off: the face-down option and ignoring collation are turned on.
      // The monochrome option keeps its state.
      m_faceDownOff = true;
      m_networkDuplex = false;
      m_ignoreCollation = true;
      m_combine = false;
      Check(kFaceUpReverseOff, m_faceUpOff);
      Check(kFaceDownReverseOff, m_faceDownOff);
      Check(kNetworkDuplex, m_networkDuplex);
      Check(kIgnoreCollation, m_ignoreCollation);
      Check(kCombineSources, m_combine);
      return;
    }
    default: return;
  }
}

// Takes over the number in the field even if Set was not pressed. An unreadable number, or one
// that another bin has, brings up a message, selects the field's text for retyping and returns
// false.
bool CBinReassignDlg::OnOk() {
  if (m_selected < 0 || m_selected >= m_count) return true;  // no bin listed: the numbers stay
  HWND w = Window();
  uint32_t number = 0;
  bool clipped = false;
  uint16_t refusal = 0;
  if (!FieldNumber(&number, &clipped))
    refusal = kNotANumberString;
  else if (NumberTaken(static_cast<uint16_t>(number), m_selected))
    refusal = kNumberTakenString;
  if (refusal) {
    ShowMessageW(w, refusal, kTitleString, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(w, kNumber));
    SendDlgItemMessageW(w, kNumber, EM_SETSEL, 0, -1);
    return false;
  }
  ApplyNumber(static_cast<uint16_t>(number));
  // Set even if the number did not change; WriteBack compares the tables before it stores
  // anything.
  m_active = true;
  return true;
}

// Moves the dialog's state into the printer data value and the setup bits. The bin table goes
// first, because its outcome decides the BinReassignment bit.
void CBinReassignDlg::WriteBack() {
  namespace MB = modelrec::ModelBit;
  CApiPrinterData* pd = PrinterData();
  // Starting from the stored bit leaves it as it was when there are no bins.
  bool inForce = m_storedActive;
  if (m_count > 0) {
    if (m_active && NumbersDiffer()) {
      std::vector<BYTE> bytes(static_cast<size_t>(m_count) * binreassign::kEntrySize);
      for (int i = 0; i < m_count; ++i) {
        BYTE* at = bytes.data() + static_cast<size_t>(i) * binreassign::kEntrySize;
        WriteField(at, binreassign::Position, m_table[static_cast<size_t>(i)].position);
        // Keeps the same 16 bits in a signed field: 0xFFFF is stored as -1, and the cast in
        // LoadTables turns it back into 0xFFFF.
        WriteField(at, binreassign::Bin, static_cast<int16_t>(m_table[static_cast<size_t>(i)].number));
      }
      // The bit is set only over a table that was written; a failed write changes nothing.
      if (pd->SetPrinterDataValue(kValueName, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())))
        inForce = true;
      else
        debugmsg::Failure("CBinReassignDlg::WriteBack", "\"BinReassign\" cannot be written; the bins keep their numbers");
    } else {
      m_active = false;
      // Clearing the bit is enough to return to the model's numbers. The old value is left in the
      // printer data, and LoadTables does not read it while the bit is off.
      inForce = false;
    }
  }
  PutSetupBit(SetupFlag::BinReassignment.mask, inForce);
  if (!ModelC(MB::NoReverseOrderOptions.mask)) {
    PutSetupBit(SetupFlag::FaceUpReverseOff.mask, m_faceUpOff);
    PutSetupBit(SetupFlag::FaceDownReverseOff.mask, m_faceDownOff);
    if (NeedsJobBuffering())
      SetJobBuffered();
    else
      ClearJobBuffered();
    auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
    // A face-up tray that no longer reverses the pages cannot take inserted pages.
    if (s && (s->SettingFlags & SettingsBit::FaceUpDelivery.mask) && !m_faceUpOff) settingsmodel::DropPageInserts(s);
  }
  if (ModelA(MB::ColourDevice.mask) && ModelC(MB::MonochromeDeviceRule.mask))
    PutSetupBit(SetupFlag::MonochromeDevice.mask, m_monochrome);
  // These three are written for all models. A bit whose box was not offered keeps the value
  // InitOptions gave its member, unless Reset changed it.
  PutSetupBit(SetupFlag::AppCollateIgnored.mask, m_ignoreCollation);
  PutSetupBit(SetupFlag::NetworkPortDuplex.mask, m_networkDuplex);
  PutSetupBit(SetupFlag::MediaTypeSources.mask, m_combine);
}
