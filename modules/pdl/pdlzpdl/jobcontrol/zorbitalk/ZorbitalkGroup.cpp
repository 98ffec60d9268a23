// The ZORBITALK group envelope ("!R!" ... "EXIT;"), the self-contained groups, the legacy
// job group of the O-variable model families, the JOBT decision of the job group and the
// PJL feed-edge variable.
#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "umcore/ApiPrintJob.h"

using jobview::JobView;
using jobview::Put;

namespace {

// Destination code of an output bin that offsets (jogs) sets.
constexpr uint16_t kDestinationJogTray = 4;
constexpr uint16_t kPdlClassMediaType = 11;

}  // namespace

void CPDLInit::WriteZorbitalkStart(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "!R!");
}

void CPDLInit::WriteZorbitalkExit(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "EXIT;");
}

void CPDLInit::WriteZorbitalkSem6(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "!R!SEM6;EXIT;");
}

void CPDLInit::WriteZorbitalkSem9(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "!R!SEM9;EXIT;");
}

void CPDLInit::WriteCcpyOnCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "CCPY E;");
}

void CPDLInit::WriteCcpyOffCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "CCPY D;");
}

void CPDLInit::WriteEndcCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "ENDC;");
}

void CPDLInit::WriteTermCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "TERM;");
}

void CPDLInit::WriteZorbitalkJobCommandsLegacy(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  WriteZorbitalkStart(job);
  if (view.OutputBin() && view.DestinationCode() == kDestinationJogTray && view.SettingsFlag(SettingsBit::SeparationByOffset)) Put(job, "JOG;");
  if (pdlKind == kPdlPclXl && view.PdlClass() == kPdlClassMediaType) WriteMediaTypeCommand(job);
  WriteZorbitalkExit(job);
}

void CPDLInit::WriteJobtForSorting(CApiPrintJob* job) {
  const JobView view(job);
  if ((view.ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::JobRetentionMask) != 0) return;
  const bool settingsCollate = view.SettingsFlag(SettingsBit::Collate);
  const bool devCollate = view.DevModeCollate();
  const bool jobMode = view.SettingsFlag(SettingsBit::JobStorageAltOn);
  const bool booklet = view.SettingsFlag(SettingsBit::BookletOn);
  const bool sorter1 = view.DeviceFlag(SetupFlag::StorageDevice);
  const bool sorter2 = view.DeviceFlag(SetupFlag::RamDisk);
  const bool stackerModel = view.ModelBit(modelrec::ModelBit::StorageDevice);
  const bool sorts = (sorter2 && (settingsCollate || devCollate)) ||
                     (sorter1 && !jobMode && (settingsCollate || devCollate)) || (booklet && (sorter1 || sorter2)) ||
                     (stackerModel && (settingsCollate || devCollate));
  if (sorts) WriteJobtCommand(job);
}

void CPDLInit::WriteFeedEdge(CApiPrintJob* job) {
  const uint16_t word = JobView(job).Setting(SETTINGS_FIELD(BindingEdge));
  if (!(word & SettingsBit::BindingInForce)) return;
  const uint32_t rule = word & 0xFF;
  const uint32_t first = (word >> 12) & 0x3;
  const uint32_t second = (word >> 14) & 0x3;
  const bool shortEdge = rule == 2 || rule == 3 || (rule == 4 && first >= 2 && second >= 2);
  Put(job, "@PJL SET ZFEEDEDGE=");
  Put(job, shortEdge ? "SHORTEDGE \r\n" : "LONGEDGE \r\n");
}
