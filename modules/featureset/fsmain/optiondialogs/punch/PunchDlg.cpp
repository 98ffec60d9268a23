// The punch dialog: the punch unit's type in the setup data, and the finisher's notice.
#include "optiondialogs/punch/PunchDlg.h"

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

// The finisher option types that open the dialog, and the notice each shows.
constexpr int kType9 = 9, kType13 = 13, kType25 = 25, kType42 = 42;
// kNotice13 serves type 42 as well as type 13.
constexpr uint32_t kNotice9 = 1965, kNotice25 = 1964, kNotice13 = 1963, kNotice13Code1061 = 1952;
constexpr uint16_t kCode1061 = 1061;
// The third type's text in its two storings.
constexpr uint16_t kThirdOfThree = 622, kThirdOfOthers = 623;
constexpr uint16_t kThirdStoredAsThree = 3, kThirdStoredAsFour = 4;

}  // namespace

CPunchDlg::CPunchDlg(int optionType) : COptionDlg(kNumbers, kTexts, 4), m_optionType(optionType) {}

// threeTypes is kept before the modal loop because OnInitDialog needs it to pick the third label
// and to check the stored type.
INT_PTR CPunchDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                           bool threeTypes) {
  m_threeTypes = threeTypes;
  return COptionDlg::DoModal(parent, settings, collection);
}

// Works directly on the printer's setup data, and fails when there is none. The third button's
// label is loaded here, not through kTexts, because it depends on m_threeTypes.
bool CPunchDlg::OnInitDialog() {
  SetupData* setup = PrinterData() ? PrinterData()->GetSetupData() : nullptr;
  if (!setup) return false;
  WCHAR text[400] = {};
  PrinterData()->LoadString(m_threeTypes ? kThirdOfThree : kThirdOfOthers, text, 400, nullptr, false);
  SetDlgItemTextW(Window(), kThird, text);
  uint16_t stored = ReadField(setup, SetupField::PunchUnitKind);
  // A third type stored in the other form is not this finisher's: it becomes type 1.
  if ((m_threeTypes && stored == kThirdStoredAsFour) || (!m_threeTypes && stored == kThirdStoredAsThree)) {
    stored = 1;
    WriteField(setup, SetupField::PunchUnitKind, stored);
  }
  // A stored value above 4 checks no button, yet stays in m_punchType, so OK without a choice
  // writes it back unchanged.
  m_punchType = stored;
  const int button = stored == 0 ? kNone : stored == 1 ? kFirst : stored == 2 ? kSecond : stored <= 4 ? kThird : 0;
  for (int id : {kNone, kFirst, kSecond, kThird}) CheckDlgButton(Window(), id, id == button ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// Only the member changes here; the setup data waits for WriteBack. The third button yields 3 or 4
// to match the form OnInitDialog accepts.
void CPunchDlg::OnCommand(int controlId, int) {
  switch (controlId) {
    case kNone: m_punchType = 0; break;
    case kFirst: m_punchType = 1; break;
    case kSecond: m_punchType = 2; break;
    case kThird: m_punchType = m_threeTypes ? kThirdStoredAsThree : kThirdStoredAsFour; break;
    default: break;
  }
}

// Picks the notice by the option type given to the constructor; a type outside the four shows
// nothing.
void CPunchDlg::ShowNotice() {
  uint32_t text = 0;
  if (m_optionType == kType9) text = kNotice9;
  if (m_optionType == kType25) text = kNotice25;
  if (m_optionType == kType13 || m_optionType == kType42) {
    text = kNotice13;
    CApiPrinterData* pd = PrinterData();
    // Without printer data the count is 0, the loop is skipped and the general notice for types 13
    // and 42 remains.
    const int count = pd ? pd->CountCapabilities(modelrec::kCatOption) : 0;
    for (int i = 0; i < count; ++i) {
      const ModelCapabilityRecord* option = pd->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
      const uint16_t type = modelrec::Value(option, modelrec::Option::Code);
      // The first option of type 13 or 42 decides, whichever of the two opened the dialog: value
      // 1061 switches to the special notice, and the search ends there either way.
      if (type != kType13 && type != kType42) continue;
      if (modelrec::Value(option, modelrec::Option::Value) == kCode1061) text = kNotice13Code1061;
      break;
    }
  }
  if (text) (void)ShowMessage(Window(), text, kNumbers.titleStringId, MB_ICONINFORMATION);
}

// Writes nothing when the printer has no setup data.
void CPunchDlg::WriteBack() {
  if (SetupData* setup = PrinterData() ? PrinterData()->GetSetupData() : nullptr)
    WriteField(setup, SetupField::PunchUnitKind, m_punchType);
}
