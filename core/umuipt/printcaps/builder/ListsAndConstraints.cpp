// AddListsAndConstraints: the dynamic lists of a request and what the device, its installed
// options and its settings rule out, at DeviceSettings; and the builder's staple-position
// step.
#include "JobLists.h"
#include "JobWriterSupport.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printcaps/ConstraintMarking.h"
#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

using printcaps::Constrain;
using printcaps::Rule;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
namespace mb = modelrec::ModelBit;
using printcaps::Has;
using printcaps::ModelHas;

namespace {

constexpr ConstraintLevel kDevice = kConstraintDeviceSettings;


// The account mode the device settings give (0-4, an index of the JobAccounting options).
uint32_t AccountingMode(const ModelCapabilityRecord* model, const SetupData* setup) {
  if (!ModelHas(model, mb::JobAccountingOffered)) return 0;
  if (ReadField(setup, SetupField::AccountFixedCode)) return 1;
  const bool prompt = Has(setup, SetupUiFlag::AccountingPrompt);
  const bool validate = ReadField(setup, SetupField::AccountCheckList) != 0;
  return prompt ? (validate ? 3 : 2) : (validate ? 4 : 0);
}

// The login mode the device settings give (0-4, an index of the JobUserLogin options).
uint32_t UserLoginMode(const ModelCapabilityRecord* model, const SetupData* setup) {
  if (!ModelHas(model, mb::UserLoginSupported)) return 0;
  const bool validate = ReadField(setup, SetupField::LoginCheckList) != 0;
  const bool prompt = ReadField(setup, SetupField::LoginAsk) != 0;
  return validate ? (prompt ? 3 : 4) : (prompt ? 2 : 1);
}

const WCHAR* ModeNamespace(uint32_t mode) { return mode == 0 ? kKeywordsNamespace : kPrivateNamespace; }

}  // namespace

HRESULT IQvPrintCapabilities::ConstrainStaplePositions(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                                       ConstraintLevel level, DEVMODEW* devmode) {
  if (!document) return E_INVALIDARG;
  return printcaps::ConstrainStaplePositions(*document, printerData, level, devmode);
}

HRESULT IQvPrintCapabilities::AddListsAndConstraints(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                                     DEVMODEW* devmode) {
  if (!document || !printerData) return E_INVALIDARG;
  QvPTXMLHandler& doc = *document;
  CDMConstraint checker(printerData);

  // The lists' answers are not the request's: a list that cannot be written is left out.
  (void)AddCustomPaperSizes(document, printerData);
  (void)printcaps::AddVirtualMailboxList(*this, document, printerData);
  (void)printcaps::AddAccountIdList(*this, document, printerData);
  (void)printcaps::AddUserIdList(*this, document, printerData);
  (void)printcaps::AddUserBoxList(*this, document, printerData);

  // The rules' answers only say whether their feature was there.
  if (!checker.CanUseDuplex(nullptr, true)) (void)Constrain(doc, Rule::Duplex, kDevice);
  if (!checker.CanUseBooklet(nullptr, true)) (void)Constrain(doc, Rule::Booklet, kDevice);
  (void)printcaps::ConstrainResolutions(doc, printerData, kDevice);
  const SetupData* setup = printerData->GetSetupData();
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
  if (pdl != PdlLanguage::Zpdl && pdl != PdlLanguage::None) {
    (void)Constrain(doc, Rule::MirrorImage, kDevice);
    (void)Constrain(doc, Rule::NegativeImage, kDevice);
  }
  const ModelCapabilityRecord* model = printerData->GetModelInfo();
  if (!model || !setup) return S_OK;

  if (Has(setup, SetupFlag::StorageDevice) || Has(setup, SetupFlag::RamDisk) || Has(setup, SetupFlag::SecondStorage) ||
      ModelHas(model, mb::DeviceCollation))
    (void)WriteJobCollateAllDocuments(document);  // a collate feature the base lacks is no failure
  if (pdl == PdlLanguage::Pdf) (void)Constrain(doc, Rule::ReverseOrientations, kDevice);

  const void* settings =
      devmode ? static_cast<const void*>(CPTPCSupport::FindDevModeRecord(devmode, kDriverSettingsId, kDriverSettingsSubId))
              : static_cast<const void*>(printerData->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  if (!settings) {
    OutputDebugStringW(u"IQvPrintCapabilities::AddListsAndConstraints: the DEVMODE has no settings record\n");
    return 1;
  }

  const bool off = ModelHas(model, mb::ColourCanBeSwitchedOff) && Has(setup, SetupFlag::MonochromeDevice);
  const bool restricted = Has(setup, SetupUiFlag::ColourRestricted) && !ReadField(settings, kSettingsColourLockLifted);
  if (off || restricted || pdl == PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf)
    (void)Constrain(doc, Rule::ColorCorrection, kDevice);
  if (off || restricted) (void)Constrain(doc, Rule::ColorOutput, kDevice);

  if (checker.CanUseJobStorageGroup()) {
    struct StorageTest {
      bool available;
      const WCHAR* option;
    };
    const bool temporary = checker.CanUseTemporaryPermanent();
    const StorageTest tests[] = {
        {checker.CanUseVirtualMailbox(), u"VirtualMailBox"}, {checker.CanUseUserBox(), u"UserBox"},
        {temporary, u"Temporary"},                           {temporary, u"Permanent"},
        {checker.CanUseQuickCopy(), u"QuickCopy"},           {checker.CanUseJobStorage(), u"JobStorage"},
        {checker.CanUseProofHold(), u"ProofHold"},           {checker.CanUsePrivatePrint(), u"PrivatePrint"},
    };
    for (const StorageTest& t : tests)
      if (!t.available) (void)printcaps::ConstrainJobStorageOption(doc, kDevice, kPrivateNamespace, t.option);
  } else {
    (void)Constrain(doc, Rule::JobStorage, kDevice);
  }
  if (!checker.IsOffsetSeparationInstalled()) (void)Constrain(doc, Rule::OffsetSeparation, kDevice);
  if (!checker.IsRotateSeparationInstalled()) (void)Constrain(doc, Rule::RotateSeparation, kDevice);

  if (Has(setup, SetupUiFlag::DeviceAccounting)) {
    (void)printcaps::ConstrainUserLogin(doc, kDevice, nullptr, nullptr);
    const uint32_t mode = AccountingMode(model, setup);
    (void)printcaps::ConstrainAccounting(doc, kDevice, ModeNamespace(mode), printcaps::AccountingModeOption(mode));
  }
  if (ReadField(setup, SetupField::LoginOn)) {
    (void)printcaps::ConstrainAccounting(doc, kDevice, nullptr, nullptr);
    const uint32_t mode = UserLoginMode(model, setup);
    (void)printcaps::ConstrainUserLogin(doc, kDevice, ModeNamespace(mode), printcaps::UserLoginModeOption(mode));
  }
  if (Has(setup, SetupUiFlag::ColourPageCountByDevice))
    (void)printcaps::ConstrainColorPageCount(doc, kDevice, Has(setup, SetupUiFlag::ColorCounting));
  return S_OK;
}
