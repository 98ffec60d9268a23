// Validate: the pass that makes a DEVMODE converted from a ticket consistent with the model,
// the installed options and the device settings.
#include <windows.h>

#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelPaper.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;

namespace {

// The public fields the driver answers for, before the model's additions.
constexpr DWORD kAnsweredFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                                  DM_COLOR | DM_DUPLEX | DM_TTOPTION | DM_COLLATE | DM_BITSPERPEL | DM_ICMMETHOD |
                                  DM_ICMINTENT;
static_assert(kAnsweredFields == 0x184DF03);

// dmPaperSize values from this one on are the user-defined sizes in "JwCPSData" order.
constexpr short kFirstUserForm = 296;
// Installable options whose presence keeps a booklet from being stapled outside the booklet
// destinations.
constexpr uint16_t kOptionCodeSaddleUnitA = 25;
constexpr uint16_t kOptionCodeSaddleUnitB = 28;
constexpr uint16_t kBookletDestinations[] = {34, 69, 59, 29};
constexpr uint32_t kColourClassGlossWithoutDuplex = 2;

bool OutputBinTakesBookletStaple(uint16_t valueId) {
  for (uint16_t v : kBookletDestinations)
    if (v == valueId) return true;
  return false;
}

}  // namespace

bool CDMConstraint::OrderNeedsDriver(const ModelRecord* model, const DriverSettingsRecord* settings,
                                     const SetupData* setup) {
  if (!settings || Has(settings, SettingsBit::BinWithoutReverse)) return false;
  const bool reverse = Has(settings, SettingsBit::ReverseOrder);
  if (!Has(settings, SettingsBit::OutputBinFlag5)) return reverse;
  if (ModelHas(model, mb::FaceUpAlwaysReversed)) return !reverse;
  return reverse == Has(setup, SetupFlag::FaceUpReverseOff);
}

bool CDMConstraint::NeedsPageProcessing(const ModelRecord* model, const DriverSettingsRecord* settings,
                                        const SetupData* setup) {
  if (!model || !settings || !setup) return false;
  if (ModelHas(model, mb::DevicePageFeatures)) return false;
  return Has(settings, SettingsBit::CoverOn) || Has(settings, SettingsBit::PageInsertsOn) ||
         (Has(settings, SettingsBit::OhpInsertOn) && Has(settings, SettingsBit::OhpInsertOption)) ||
         Has(settings, SettingsBit::ManualDuplex) ||
         (Has(settings, SettingsBit::BookletOn) && ModelHas(model, mb::CustomSizeDuplex)) ||
         ReadField(settings, SETTINGS_FIELD(NupPages)) >= 2 || OrderNeedsDriver(model, settings, setup);
}

long CDMConstraint::Validate(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  if (!s) return S_FALSE;
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!model) return S_FALSE;
  SetupData* setup = printerData_->GetSetupData();

  DWORD fields = kAnsweredFields;
  if (!ModelHas(model, mb::ResolutionHigh)) fields |= DM_YRESOLUTION;
  if (ModelHas(model, mb::MediaTypesOffered)) fields |= DM_MEDIATYPE;
  devmode->dmFields = fields | DM_PAPERLENGTH | DM_PAPERWIDTH;

  if (!IsPrintSizeFeedable(devmode)) settingsmodel::SetPrintSize(s, 0);

  // Hosts that hand over a form of their own keep the document size they chose.
  WCHAR host[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  const int customForm = devmode->dmPaperSize >= kFirstUserForm ? devmode->dmPaperSize - kFirstUserForm : -1;
  settingsmodel::TakeDevModePaperSize(s, IsDocumentSizeKeepingHost(host), customForm, PaperCount());

  // Scaling and centring from the fit of the document onto the print size.
  const int fit = ComputeFitScale(devmode);
  WriteField(s, SETTINGS_FIELD(ScalingFactor),
             static_cast<float>(static_cast<double>(fit) * ReadField(s, SETTINGS_FIELD(ScalingPercent)) / 10000));
  const uint32_t zoom = ReadField(s, SETTINGS_FIELD(PrintSizeFlags));
  const uint32_t h = (zoom >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask;
  const uint32_t v = (zoom >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask;
  float offsetX = 0;
  float offsetY = 0;
  if (h < v) offsetY = static_cast<float>((1 - static_cast<double>(fit) / v) * 50);
  if (h > v) offsetX = static_cast<float>((1 - static_cast<double>(fit) / h) * 50);
  WriteField(s, SETTINGS_FIELD(Float516), offsetX);
  WriteField(s, SETTINGS_FIELD(Float520), offsetY);

  ResolveLayout(devmode);
  ResolveInsertLayout(devmode, false);
  ResolvePoster(devmode);

  // Transparency interleaving needs the transparency media on models that test it.
  if (ModelHas(model, mb::MediaTypesOffered) && devmode->dmMediaType != kMediaTransparency &&
      !ModelHas(model, mb::DevicePageFeatures)) {
    settingsmodel::DropTransparencies(s);
  }

  if (setup && ReadField(s, SETTINGS_FIELD(PdlCode)) != ReadField(setup, SetupField::PdlId))
    WriteField(s, SETTINGS_FIELD(PdlCode), ReadField(setup, SetupField::PdlId));

  // Collation: forced by the driver's page processing, stapling and either separation.
  if (NeedsPageProcessing(model, s, setup) || Has(s, SettingsBit::StapleOn) ||
      Has(s, SettingsBit::SeparationByRotation) || Has(s, SettingsBit::SeparationByOffset))
    Put(s, SettingsBit::Collate, true);
  devmode->dmCollate = Has(s, SettingsBit::Collate) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;

  // Job buffering only with collated copies; set when neither a storage device nor the model
  // collates them.
  if (devmode->dmCollate == DMCOLLATE_FALSE) {
    Put(s, SettingsBit::JobBuffered, false);
  } else if (!Has(setup, SetupFlag::StorageDevice) && !Has(setup, SetupFlag::RamDisk) &&
             !Has(setup, SetupFlag::SecondStorage) && !ModelHas(model, mb::CollatesItselfToo) &&
             !ModelHas(model, mb::CollatesItself)) {
    Put(s, SettingsBit::JobBuffered, true);
  }

  if (modelrec::ColourClass(model) == kColourClassGlossWithoutDuplex && Has(s, SettingsBit::DuplexOn))
    settingsmodel::SetColourOption(s, SettingsBit::ColourOptionGloss, false);

  // Finishing against the selected output bin, its finisher and the installed options.
  LoadOutputBinRecord(devmode);
  LoadFinisherRecord(devmode);
  bool saddleUnitInstalled = false;
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  const int options = printerData_->CountCapabilities(modelrec::kCatOption);
  for (int i = 0, n = 0; i < options && n < 32; ++i) {
    const ModelCapabilityRecord* option = printerData_->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    if (!option) continue;
    const uint16_t code = modelrec::Value(option, modelrec::Option::Code);
    if (((installed >> n) & 1u) && (code == kOptionCodeSaddleUnitA || code == kOptionCodeSaddleUnitB))
      saddleUnitInstalled = true;
    ++n;
  }
  const uint8_t* bin = OutputBinCopy();
  const uint8_t* finisher = FinisherCopy();
  const bool bookletBoth = Has(s, SettingsBit::BookletOn) && Has(s, SettingsBit::BookletBit1);
  if (Has(s, SettingsBit::StapleOn)) {
    const bool refused =
        (finisher && CopyValue(finisher, modelrec::Finisher::Staple) == 0) ||
        (bookletBoth && finisher && CopyValue(finisher, modelrec::Finisher::Saddle) == 0) ||
        (bookletBoth && saddleUnitInstalled && bin &&
         !OutputBinTakesBookletStaple(CopyValue(bin, modelrec::OutputBin::Value)));
    if (refused) {
      Put(s, SettingsBit::StapleOn, false);
      Put(s, SettingsBit::BinCanStaple, false);
    }
  }
  if (Has(s, SettingsBit::PunchOn) && finisher && CopyValue(finisher, modelrec::Finisher::PunchKind) == 0)
    Put(s, SettingsBit::PunchOn, false);
  if (Has(s, SettingsBit::SeparationByOffset) && finisher &&
      CopyValue(finisher, modelrec::Finisher::OffsetStacks) == 0)
    Put(s, SettingsBit::SeparationByOffset, false);
  if (ModelHas(model, mb::RotatedCollation) && Has(s, SettingsBit::SeparationByRotation) && bin &&
      !IsRotatePair(CopyValue(bin, modelrec::OutputBin::Value), CopyValue(bin, modelrec::OutputBin::Direction)))
    Put(s, SettingsBit::SeparationByRotation, false);

  ResolveRecord60000(devmode);
  ResolveRecord60003(devmode);

  // Covers: the cover print bits present, and whether printing on a cover needs its inside.
  settingsmodel::MarkCoverPrinting(s);

  settingsmodel::ApplyCustomJobName(s);
  return S_OK;
}
