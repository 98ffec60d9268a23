// The Basic tab's custom paper sizes: loading, the fit test, the copy into the settings
// record and the dialog's set-up.
#include "optiondialogs/custompaper/CustomPaperSizes.h"

#include <algorithm>
#include <cstring>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "optiondialogs/custompaper/AdvancedPaperDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace {

namespace InputBin = modelrec::InputBin;

constexpr char kSizesUserSetChangeValue[] = "IsUserSetChange";
constexpr uint16_t kSizesUSEnglish = 1033;
constexpr uint16_t kSizesAutomaticSource = 7;
// The limits without any input bin, tenths of a millimetre.
constexpr int kSizesDefaultMaxLength = 3556;
constexpr int kSizesDefaultMinLength = 1473;
constexpr int kSizesDefaultMaxWidth = 2159;
constexpr int kSizesDefaultMinWidth = 787;
// The start size, thousandths of an inch: Letter.
constexpr int kSizesStartLength = 11000;
constexpr int kSizesStartWidth = 8500;
// A maximum length of 4803 hundredths of an inch is offered as 4800 (48 inches).
constexpr int kSizesLongestInches = 4803;
constexpr int kSizesLongestInchesShown = 4800;

// Truncates instead of rounding: 1473 gives 579 (from 579.9) and 2159 gives 850. The fit test and
// the dialog's limits both go through here, so a change in rounding moves both.
int TenthMmToHundredthInch(int limit) { return static_cast<int>(limit * 10.0 / 25.4); }

}  // namespace

namespace custompaper {

// Null settings count as group 0, and null data counts as a user interface that is not US English,
// which gives A4.
uint16_t DefaultPaperCode(CApiPrinterData* data, const DriverSettingsRecord* settings) {
  const uint16_t group = settings ? ReadField(settings, SETTINGS_FIELD(Setting400)) : 0;
  if (group == 0) return data && data->GetUILanguage() == kSizesUSEnglish ? DMPAPER_LETTER : DMPAPER_A4;
  return group == 1 ? DMPAPER_ENV_DL : kNoModelPaper;
}

uint16_t FirstModelPaperWith(CApiPrinterData* data, uint16_t code) {
  if (!data) return kNoModelPaper;
  // Model papers are numbered without gaps, so the first missing record ends the search. The bound
  // stops short of 0xFFFF, so a found position cannot be mistaken for kNoModelPaper.
  for (uint16_t j = 0; j < UINT16_MAX; ++j) {
    const ModelCapabilityRecord* paper = data->FindCapability(modelrec::kCatPaper, j);
    if (!paper) break;
    if (modelrec::Value(paper, modelrec::Paper::Code) == code) return j;
  }
  return kNoModelPaper;
}

}  // namespace custompaper

uint16_t CustomPaperSizes::CheckPageSize(CApiPrinterData* data, DriverSettingsRecord* settings, DEVMODEW* devmode) {
  if (!settings) return 0;
  // An empty list is read again on each call. A failed read is only reported: the steps below go
  // on with no entries, so a custom page size then falls back to the default paper.
  if (Count() == 0 && !Load(data))
    debugmsg::Failure("CustomPaperSizes::CheckPageSize", "the custom paper sizes cannot be read; none are offered");
  // The form is asked for after the load, because it picks which block of the settings record is
  // marked.
  const bool wide = Form() == custompaperlist::Form::Wide;
  const bool listed = Count() > 0;
  settingsmodel::MarkCustomPaperList(settings, wide, listed);
  // dmPaperSize is a signed short; the cast lets numbers from 0x8000 up count as large ones and
  // not as negative ones.
  if (devmode && static_cast<uint16_t>(devmode->dmPaperSize) >= custompaperlist::kFirstPaperCode && !listed) {
    const uint16_t code = custompaper::DefaultPaperCode(data, settings);
    devmode->dmPaperSize = static_cast<short>(code);
    const uint16_t index = custompaper::FirstModelPaperWith(data, code);
    // kNoModelPaper must not reach the record as an index, so the first model paper stands in when
    // no model paper has the code.
    settingsmodel::SetPaperSize(settings, index == custompaper::kNoModelPaper ? uint16_t{0} : index);
    settingsmodel::SetPrintSize(settings, uint16_t{0});
  }
  return ReadField(settings, SETTINGS_FIELD(PaperSizeIndex));
}

bool CustomPaperSizes::Load(CApiPrinterData* data) {
  // The count is kept apart from the entries: when they cannot be read, StoredCount() can be 1 or
  // more while Count() is 0.
  m_storedCount = custompaperlist::ReadCount(data);
  return custompaperlist::Read(data, &m_list);
}

bool CustomPaperSizes::FitsSource(size_t k, const ModelCapabilityRecord* bin) const {
  if (k >= Count() || !bin) return false;
  // Brings a bin limit to the entry's own unit. For an entry in inches, 2159 becomes 850
  // hundredths and then 8500 thousandths, so a width of 8500 fits and 8510 does not.
  auto limit = [&](TypedField<uint16_t> field) {
    const int l = modelrec::Value(bin, field);
    return custompaperlist::InTenthMillimetres(Unit(k)) ? l : TenthMmToHundredthInch(l) * 10;
  };
  // The unsigned sizes are widened to 64 bits so that a huge stored value stays large in the
  // comparison and does not turn negative.
  const auto length = static_cast<int64_t>(Length(k)), width = static_cast<int64_t>(Width(k));
  return limit(InputBin::MinExtentY) <= length && length <= limit(InputBin::ExtentY) &&
         limit(InputBin::MinExtentX) <= width && width <= limit(InputBin::ExtentX);
}

bool CustomPaperSizes::CopyInto(DriverSettingsRecord* settings, size_t k, Block block) const {
  if (!settings || k >= Count()) return false;
  // The enumerator's value is the block index: PrintSize writes block 1.
  const size_t i = static_cast<size_t>(block);
  if (Form() == custompaperlist::Form::Wide) {
    const CustomPaperSizeW& entry = m_list.wide[k];
    settingsmodel::TakeCustomPaper(settings, true, i, entry.width, entry.length, static_cast<uint16_t>(k), entry.unit,
                                   entry.name.data(), sizeof entry.name);
  } else {
    const CustomPaperSize& entry = m_list.narrow[k];
    settingsmodel::TakeCustomPaper(settings, false, i, entry.width, entry.length, static_cast<uint16_t>(k), entry.unit,
                                   entry.name.data(), sizeof entry.name);
  }
  return true;
}

INT_PTR CustomPaperSizes::RunDialog(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  CApiPrinterData* pd = collection ? collection->GetPrinterData() : nullptr;
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  int unit = custompaperlist::kUnitTenthMillimetre;
  uint32_t userSet = 0, size = sizeof userSet;
  // The user's unit counts only if the value is a whole 32-bit 1 and there is setup data to take
  // it from; otherwise the language decides.
  if (pd && pd->GetPrinterDataValue(kSizesUserSetChangeValue, &userSet, &size) && size == sizeof userSet && userSet == 1 && setup)
    unit = ReadField(setup, SetupField::Units);
  else if (pd && pd->GetUILanguage() == kSizesUSEnglish)
    unit = custompaperlist::kUnitThousandthInch;

  uint16_t source = kSizesAutomaticSource;
  const DEVMODEW* devmode = pd ? pd->GetDevMode() : nullptr;
  // Without the reassignment flag the DEVMODE's source is ignored and the automatic source is
  // looked up.
  if (setup && devmode && (ReadField(setup, SetupField::Flags) & SetupFlag::BinReassignment))
    source = static_cast<uint16_t>(pd->GetBinReassignment(devmode->dmDefaultSource));
  const ModelCapabilityRecord* bin = nullptr;
  for (uint16_t i = 0; pd && i < UINT16_MAX; ++i) {
    const ModelCapabilityRecord* candidate = pd->FindCapability(modelrec::kCatInputBin, i);
    if (!candidate) break;
    // The first bin is kept as a fallback in case none has the wanted source value; the default
    // limits apply only when there are no bins.
    if (!bin) bin = candidate;
    if (modelrec::Value(candidate, InputBin::Value) == source) {
      bin = candidate;
      break;
    }
  }
  int maxLength = kSizesDefaultMaxLength, minLength = kSizesDefaultMinLength;
  int maxWidth = kSizesDefaultMaxWidth, minWidth = kSizesDefaultMinWidth;
  if (bin) {
    maxLength = modelrec::Value(bin, InputBin::ExtentY);
    minLength = modelrec::Value(bin, InputBin::MinExtentY);
    maxWidth = modelrec::Value(bin, InputBin::ExtentX);
    minWidth = modelrec::Value(bin, InputBin::MinExtentX);
  }
  int length = kSizesStartLength, width = kSizesStartWidth;
  if (unit == custompaperlist::kUnitThousandthInch) {
    // From here on the limits are in hundredths of an inch, although the unit passed on is named
    // for thousandths: 3556 becomes 1400.
    for (int* limit : {&maxLength, &minLength, &maxWidth, &minWidth}) *limit = TenthMmToHundredthInch(*limit);
    // Has to follow the conversion: 12200 tenths of a millimetre truncate to 4803, which becomes
    // 4800.
    if (maxLength == kSizesLongestInches) maxLength = kSizesLongestInchesShown;
    // Thousandths to hundredths of an inch: 11000 becomes 1100 and 8500 becomes 850.
    length = static_cast<int>(length / 10.0 + 0.5);
    width = static_cast<int>(width / 10.0 + 0.5);
  } else {
    // Tenths of an inch times 25.4 give tenths of a millimetre: 110 becomes 2794 and 85 becomes
    // 2159.
    length = static_cast<int>((length / 100) * 25.4);
    width = static_cast<int>((width / 100) * 25.4);
  }
  // Both sizes are held within the source's limits, in the unit those limits now have. With a
  // maximum of 2500, the start length of 2794 becomes 2500.
  length = length > maxLength ? maxLength : std::max(length, minLength);
  width = width > maxWidth ? maxWidth : std::max(width, minWidth);

  // A list never loaded takes the printer's form now.
  if (Count() == 0 && pd) m_list.form = custompaperlist::FormOf(pd);
  CAdvancedPaperDlg dialog;
  // Width comes before length and maximum before minimum; all four are plain ints, so the compiler
  // would not notice a swap.
  dialog.SetRange(maxWidth, minWidth, maxLength, minLength);
  dialog.SetValues(width, length, unit);
  // The dialog edits the member that matches the form, so the form has to be settled before this
  // call.
  const INT_PTR answer = Form() == custompaperlist::Form::Wide
                             ? dialog.DoModal2(owner, settings, collection, &m_list.wide)
                             : dialog.DoModal(owner, settings, collection, &m_list.narrow);
  // Read again whatever the answer, since OK may have changed the stored count, for example to 0
  // after the last size was deleted.
  m_storedCount = custompaperlist::ReadCount(pd);
  return answer;
}
