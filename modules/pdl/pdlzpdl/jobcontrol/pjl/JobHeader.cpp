// The PJL job header of a PCL XL or PCL5e job: a fixed sequence of the job control's writers,
// each step guarded by model flags, settings or the PDL kind; most writers decide for
// themselves whether they have a line to write.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::JobView;

namespace {

constexpr int kHeaderEnvironmentWin9x = 3;
constexpr uint32_t kHeaderSelectionMono = 2;
constexpr uint32_t kColourModeGrey = 14;

bool StorageDevice(const JobView& view) { return view.DeviceFlag(SetupFlag::StorageDevice) || (view.DeviceFlag(SetupFlag::RamDisk) && view.ModelBit(modelrec::ModelBit::NormalJobStorage)); }

bool JobStoredOrProcessed(const JobView& view) {
  return view.SettingsFlag(SettingsBit::JobStorageOn) ||
         view.SettingsFlag(SettingsBit::JobStorageAltOn) ||
         view.SettingsFlag(SettingsBit::JobProcessOn);
}

// The IP helper library from the system directory only: found along the search path, a
// planted copy could stand in for it inside the printing application.
HMODULE LoadIpHelper(int environmentKind) {
  if (environmentKind == kHeaderEnvironmentWin9x) {
    char path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + sizeof "\\iphlpapi.dll" > MAX_PATH) return nullptr;
    std::strcat(path, "\\iphlpapi.dll");
    return LoadLibraryA(path);
  }
  WCHAR path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  static constexpr char16_t kName[] = u"\\iphlpapi.dll";
  if (length == 0 || length + std::size(kName) > MAX_PATH) return nullptr;
  std::copy(std::begin(kName), std::end(kName), path + length);
  return LoadLibraryW(path);
}

bool ColourHeaderModel(const JobView& view) { return view.IsColourModel() && view.ColourClass() >= 4; }

}  // namespace

void CPDLInit::WriteHeaderOpening(CApiPrintJob* job) {
  const bool status = JobView(job).SettingsFlag(SettingsBit::StatusSendOn);
  CallJobInfoPlugIns(job, 1, -1);
  WriteZorbitalkSem6(job);
  WriteUEL(job);
  WriteOperatorMessage(job);
  if (status) {
    WriteStatusAddress(job);
    WriteStatusPort(job);
    WriteLockKey(job);
    WriteStatusRequest(job);
  }
  WriteJobStart(job);
  if (status) {
    WriteStatusJobName(job);
    WriteStatusAddress(job);
    WriteStatusPort(job);
    WriteLockKey(job);
  }
  if (pdlKind == kPdlPcl5e || pdlKind == kPdlPcl) WriteDuplex(job);
  WriteTimeout(job);
  WriteUserReadyMessage(job);
}

void CPDLInit::WriteColourSettings(CApiPrintJob* job) {
  const JobView view(job);
  if (!ColourHeaderModel(view)) return;
  WriteColorMode(job);
  WriteGloss(job);
  const uint32_t selection = view.Setting(SETTINGS_FIELD(ColorMode)) & 0x7;
  const bool adjustmentsAllowed = !(view.Setup(SetupField::UiFlags) & SetupUiFlag::MonochromeLock) ||
                                  view.Setting(kSettingsColourLockLifted) != 0;
  if (view.Setting(SETTINGS_FIELD(ColorAdj)) == 0 || selection == kHeaderSelectionMono || !adjustmentsAllowed) return;
  WritePjlAdjustmentValues(job);
}

void CPDLInit::WriteJobHeader(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t accounting = view.Setup(SetupField::UiFlags);

  if (view.ModelBit(modelrec::ModelBit::ZorbitalkFormOff)) WriteZorbitalkFormOff(job);
  WriteHeaderOpening(job);
  WriteResolution(job);
  WriteBitsPerPixel(job);
  if (accounting & SetupUiFlag::ColorCounting) WriteJobInfoComment(job);
  if (accounting & SetupUiFlag::SendAppName) WriteApplicationComment(job);

  if (view.ModelBit(modelrec::ModelBit::HostAddress)) {
    const int environment = view.Data() ? view.Data()->GetEnvironmentKind() : 0;
    if (!ipHelperModule) ipHelperModule = LoadIpHelper(environment);
    bool skip = !ipHelperModule;
    if (!skip && environment == kHeaderEnvironmentWin9x) {
      OSVERSIONINFOA version{};
      version.dwOSVersionInfoSize = sizeof version;
      skip = GetVersionExA(&version) && version.dwMinorVersion == 0;
    }
    if (!skip && !(JobStoredOrProcessed(view) && StorageDevice(view))) {
      WriteClientAddress(job);
      WriteIspmComment(job);
    }
  }

  if (modelrec::Value(view.Model(), modelrec::Model::DimPrintLevels))
    WriteEconomodeLevel(job);
  else if (view.ModelBit(modelrec::ModelBit::MonochromeOption))
    WriteTonerSaveLevel(job);
  else
    WriteEconomode(job);
  WriteBookletFold(job);
  if (view.ModelBit(modelrec::ModelBit::BindingEdges)) WriteFeedEdge(job);
  WritePjlOutBin(job);
  WriteFoldFinish(job);
  WriteStapleOption(job);
  WritePunchOption(job);
  WriteRotatedCollation(job);
  WriteZJobManagerCode(job);
  if (view.ModelBit(modelrec::ModelBit::JobManagerCode)) WriteJobManagerCode(job);
  WritePolicyLoginCredentials(job);
  WriteUserLogin(job);
  WriteUserBox(job);
  WriteHoldMode(job);
  if (view.ModelBit(modelrec::ModelBit::JobSpoolPrint)) WriteJobSpoolPrint(job);
  if (view.ModelBit(modelrec::ModelBit::Tandem)) WriteTandem(job);

  const uint32_t selection = view.Setting(SETTINGS_FIELD(ColorMode)) & 0x7;
  WriteColourSettings(job);
  if (view.ModelBit(modelrec::ModelBit::Trapping)) WriteTrapping(job);
  if (view.ModelBit(modelrec::ModelBit::PagesPerSheetLine)) WritePagesPerSheet(job);
  if (view.ModelBit(modelrec::ModelBit::SecurityWatermark)) WriteSecurityWatermark(job);
  if (view.ModelBit(modelrec::ModelBit::HalfSpeedMode)) WriteHalfSpeedMode(job);
  if (ColourHeaderModel(view)) WriteColorProduct(job);
  if (view.SettingsFlag(SettingsBit::SystemInfo)) WriteSystemInfo(job);

  if (view.SettingsFlag(SettingsBit::ManualDuplex) && pdlKind == kPdlPcl5e) {
    if (manualDuplexSecondPass) {
      WriteManualDuplex(job);
      manualDuplexSecondPass = 0;
    } else {
      manualDuplexSecondPass = 1;
    }
  }
  if (view.IsColourModel() && selection != kHeaderSelectionMono && view.Setting(SETTINGS_FIELD(ColorReprod)) != kColourModeGrey &&
      view.SettingsFlag(SettingsBit::PrintGreys) && view.ModelBit(modelrec::ModelBit::PrintGreys))
    WritePrintGrays(job);
  WriteEnterLanguage(job);
}
