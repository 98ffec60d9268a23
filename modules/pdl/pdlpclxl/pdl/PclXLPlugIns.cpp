// The page events the PCL XL object hands to the plug-ins of the job's chain: the watermark
// member (not on a blank page that is printed zero times) and the security watermark member,
// whose DEVMODE records are checked against the job's resolution first.
#include <cstring>

#include "PdlPclXL.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ObjArray.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

// The security member's page events carry the PCL XL language id.
constexpr int kSecurityEvent = 0;
// The watermark member's page event of a page's content.
constexpr int kPageContentEvent = 2;
constexpr short k600Dpi = 600;
// The resolution item of the model's 600 dpi (the third of its resolution items).
constexpr size_t k600DpiItem = 2;

// A record's active flag, or false when the record is missing.
bool RecordOn(DevmodePrivateRecord* record, TypedField<uint32_t> on) {
  return record && ReadFieldIn(record, record->dwLength, on) != 0;
}

}  // namespace

bool CPdlPclXL::NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                      const uint64_t* startPageValue) {
  // A blank page that is printed zero times gets no watermark.
  if (kind == kPageContentEvent && blankPage == 1 && jobview::JobView(job).DeviceFlag(SetupFlag::PclXlOption))
    return true;
  return CPdlBase::NotifyWatermarkPlugIn(kind, cell, scale, pageCounter, startPageValue);
}

// The member of the job's chain that takes the security events: the first of the security
// kinds, the security watermark package or the older security plug-in. Null when the chain has
// fewer than two members (the main feature set alone) or none of the two kinds.
CApiCommonFeatureSet* CPdlPclXL::FindSecurityMember() const {
  CObjArray<CApiCommonFeatureSet>* members = job ? job->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() < 2) return nullptr;
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (member && (member->IsKind(kFeatureSetSecurityPlugIn) || member->IsKind(CApiSecurityPkg::kKind)))
      return member;
  }
  return nullptr;
}

// The security watermarks print only at 600 dpi (the model's 600 dpi item on models that name
// their resolution by item): any other resolution switches both records off for this job.
// Without printer data there are no records to check; the members are set up all the same.
void CPdlPclXL::InitSecurityPlugIn() {
  jobview::JobView view(job);
  if (CApiPrinterData* data = view.Data()) {
    const DEVMODEW* dm = view.DevMode();
    const bool at600 =
        view.ModelBit(modelrec::ModelBit::ResolutionHigh)
            ? view.Setting(SETTINGS_FIELD(ModelResolutionCode)) ==
                  view.ModelField(FieldElement(modelrec::Model::ResolutionCodeItems, k600DpiItem))
            : dm && dm->dmPrintQuality == k600Dpi && dm->dmYResolution == k600Dpi;
    DevmodePrivateRecord* selection = data->FindDevModeRecord(securityselection::kId, 0);
    DevmodePrivateRecord* security = data->FindDevModeRecord(securityblock::kId, 0);
    if (!at600) {
      if (RecordOn(selection, securityselection::On)) (void)WriteFieldIn(selection, selection->dwLength, securityselection::On, 0);
      if (RecordOn(security, securityblock::On)) (void)WriteFieldIn(security, security->dwLength, securityblock::On, 0);
    }
  }
  CApiCommonFeatureSet* member = FindSecurityMember();
  if (!member) return;
  if (!member->IsKind(CApiSecurityPkg::kKind)) {
    OutputDebugStringA("CPdlPclXL::InitSecurityPlugIn: the chain's security plug-in is of the older kind, "
                       "which this module does not call\n");
    return;
  }
  auto* package = static_cast<CApiSecurityPkg*>(member);
  package->Init();
  char name[260] = {};
  jobControl.GetDocumentName(name, job);
  package->SetDocumentName(name);
}

bool CPdlPclXL::NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                     const uint64_t* startPageValue) {
  CApiPrinterData* data = jobview::JobView(job).Data();
  DevmodePrivateRecord* selection = data ? data->FindDevModeRecord(securityselection::kId, 0) : nullptr;
  DevmodePrivateRecord* security = data ? data->FindDevModeRecord(securityblock::kId, 0) : nullptr;
  if (selection && !RecordOn(selection, securityselection::On)) return false;
  if (!selection && !security) return false;
  CApiCommonFeatureSet* member = FindSecurityMember();
  // The older kind of security plug-in takes no calls from this module (see InitSecurityPlugIn).
  if (!member || !member->IsKind(CApiSecurityPkg::kKind)) return true;
  auto* package = static_cast<CApiSecurityPkg*>(member);
  const bool attached = package->AttachJob(0, this, job, kind);
  if (attached || kind == 0) {
    RECT copy = cell ? *cell : RECT{};
    package->OnPageEvent(kSecurityEvent, this, job, attached ? kind : 0, &copy, scale, pageCounter, startPageValue);
  }
  return true;
}
