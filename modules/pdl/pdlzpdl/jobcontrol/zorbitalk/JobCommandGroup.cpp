// The ZORBITALK job command group that follows the PJL job header: "!R!", a fixed row of
// member writers (sorting, destination, jog, staple count, booklet, paper size, custom
// size, media type, job separation, image refinement, colour), then "EXIT;".
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr uint16_t kGroupPdlClassMediaType = 11;
constexpr size_t kCustomNameBytes = 30;
constexpr size_t kDocumentNameBytes = 31;
constexpr size_t kUserNameBytes = 31;

bool IsGroupDefinedPaper(int p) { return p >= 288 && p <= 291; }

// The first bytes of a text; a double-byte character of the code page that the cut would
// split is dropped whole.
std::string CutText(std::string text, size_t bytes, UINT codePage) {
  if (text.size() <= bytes) return text;
  size_t end = 0;
  while (end < bytes) {
    const size_t step = codePage && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[end])) ? 2 : 1;
    if (end + step > bytes) break;
    end += step;
  }
  text.resize(end);
  return text;
}

// The job's document name in the system's ANSI code page.
std::string DocumentNameAnsi(CApiPrintJob* job) {
  const WCHAR* name = job->GetDocumentName();
  if (!name || !name[0]) return std::string();
  char buffer[1024];
  const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, sizeof buffer, nullptr, nullptr);
  if (n <= 0) {
    std::string low;
    for (size_t i = 0; name[i] && low.size() < sizeof buffer - 1; ++i) low += static_cast<char>(name[i] & 0xFF);
    return low;
  }
  return std::string(buffer);
}

}  // namespace

void CPDLInit::WriteZorbitalkJobCommands(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  WriteZorbitalkStart(job);
  WriteJobtForSorting(job);
  WriteStackCommand(job);
  WriteJog(job);
  WriteStapleSetCount(job);
  if (view.ModelBit(modelrec::ModelBit::BookletDevice) && !view.ModelBit(modelrec::ModelBit::CustomSizeDuplex)) WriteBookletCommand(job);
  if (view.ModelBit(modelrec::ModelBit::SpszCommand) || view.ModelBit(modelrec::ModelBit::TwoFontFiles)) WriteSpszCommand(job);
  if (view.ModelBit(modelrec::ModelBit::CustomPaperCommand) && (pdlKind == kPdlPcl || pdlKind == kPdlPcl5e)) WriteCustomPaperSize(job);
  if (pdlKind == kPdlPclXl && view.PdlClass() == kGroupPdlClassMediaType) WriteMediaTypeCommand(job);
  WriteJobSeparation(job);
  WriteSirCommand(job);
  if (view.IsColourModel() && view.ColourClass() < 4) {
    WriteScgCommand(job);
    WriteZorbitalkColorCommands(job);
  }
  WriteZorbitalkExit(job);
}

void CPDLInit::WriteJog(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (view.SettingsFlag(SettingsBit::SeparationByOffset) && view.IsPjlFinishingModel()) Put(job, "JOG;");
}

void CPDLInit::WriteStapleSetCount(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!view.IsPjlFinishingModel() || !view.IsStapleSet()) return;
  int count;
  if (view.StaplePosition() == 1)
    count = (view.Setting(SETTINGS_FIELD(BookletFlags)) >> 4) & 0xFF;
  else if (modelrec::Value(view.Model(), modelrec::Model::StapleCountLimit) == 0)
    count = (view.Setting(SETTINGS_FIELD(Staple)) >> 10) & 0x3F;
  else
    count = view.Setting(SETTINGS_FIELD(StapleCount)) & 0xFF;
  if (count != 0) Put(job, Format("STPC%d;", count));
}

void CPDLInit::WriteBookletCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const uint16_t booklet = view.Setting(SETTINGS_FIELD(BookletFlags));
  if (!(booklet & SettingsBit::BookletOn)) return;
  if (!view.DeviceFlag(SetupFlag::DeviceFlag) && !view.ModelBit(modelrec::ModelBit::DuplexBuiltIn)) return;
  if (!view.DeviceFlag(SetupFlag::StorageDevice) && !view.DeviceFlag(SetupFlag::RamDisk)) return;
  switch ((booklet >> 2) & 0x3) {
    case 0: Put(job, "BKLT1;"); break;
    case 1: Put(job, "BKLT2;"); break;
    default: break;
  }
}

void CPDLInit::WriteSpszCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "SPSZ0,0;");
}

void CPDLInit::WriteCustomPaperSize(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const bool noPrintSize = view.NoPrintSize();
  const ModelCapabilityRecord* paper = view.PrintSizePaper();
  const int recordCode = paper ? modelrec::Value(paper, modelrec::Paper::Code) : 0;
  int q;
  if (noPrintSize) {
    q = view.DevPaperSize();
    if (q > jobview::kPaperCustom || IsGroupDefinedPaper(q)) q = jobview::kPaperCustom;
  } else {
    q = paper ? recordCode : jobview::kPaperCustom;
    if (IsGroupDefinedPaper(q)) q = jobview::kPaperCustom;
  }
  if (q != jobview::kPaperCustom && q != jobview::kPaperUserDefined) return;

  const size_t entry = noPrintSize ? 0 : 1;
  const uint32_t unit = view.Setting(CUSTOM_PAPER_FIELD(entry, flags)) & 0xF;
  float width;
  float height;
  if (paper && IsGroupDefinedPaper(recordCode)) {
    // Paper records hold tenths of a millimetre.
    const float divisor = unit == 0 ? 254.0f : 10.0f;
    width = static_cast<float>(modelrec::Value(paper, modelrec::Paper::Width)) / divisor;
    height = static_cast<float>(modelrec::Value(paper, modelrec::Paper::Length)) / divisor;
  } else {
    // Custom sizes hold thousandths of an inch, or tenths of a millimetre in millimetre units.
    const float divisor = unit == 0 ? 1000.0f : 10.0f;
    width = static_cast<float>(view.Setting(CUSTOM_PAPER_FIELD(entry, width))) / divisor;
    height = static_cast<float>(view.Setting(CUSTOM_PAPER_FIELD(entry, length))) / divisor;
  }
  Put(job, Format(unit == 0 ? "SCSZ %.2f,%.2f,i;" : "SCSZ %.2f,%.2f,m;", static_cast<double>(width),
                  static_cast<double>(height)));
}

void CPDLInit::WriteJobSeparation(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!view.OutputBin() || view.IsPjlFinishingModel()) return;
  if (view.SettingsFlag(SettingsBit::JobStorageOn)) return;
  const bool s1 = view.DeviceFlag(SetupFlag::StorageDevice);
  const bool s2 = view.DeviceFlag(SetupFlag::RamDisk);
  const uint32_t jobMode = view.Setting(SETTINGS_FIELD(JobStorageAlt));
  const bool j30 = jobMode & SettingsBit::JobStorageAltOn;
  const bool sortingDevice = s2 || (s1 && !j30) || view.ModelBit(modelrec::ModelBit::StorageDevice);
  const bool settingsCollate = view.SettingsFlag(SettingsBit::Collate) && sortingDevice;
  const bool devCollate = view.DevModeCollate() && sortingDevice;
  const uint32_t separator = view.Setting(SETTINGS_FIELD(Setting480));
  const int copies = view.DevCopies();
  const uint32_t value = (separator >> SettingsBit::BarcodePositionShift) & SettingsBit::BarcodePositionMask;

  const bool shortForm = (view.DeviceFlag(SetupFlag::AppCollateIgnored) && settingsCollate) || (!view.DeviceFlag(SetupFlag::AppCollateIgnored) && devCollate) ||
                         (view.SettingsFlag(SettingsBit::BookletOn) && (s1 || s2));
  if (shortForm) {
    Put(job, Format("JOBS0,%d,2,%u;", copies, value));
    return;
  }
  if (!s1 || !j30) return;
  int kind;
  switch (jobMode & SettingsBit::JobStorageAltModeMask) {
    case 5: kind = 1; break;
    case 6: kind = 2; break;
    case 7: WriteMailboxJobCommands(job); return;
    default: return;
  }

  // Names that would leave their quotation marks (control characters, a quotation mark) go
  // as the empty text; the rest passes the one parameter writer.
  auto parameter = [this](std::string text) {
    return IsPrintableText(text.c_str()) ? pjl::CommandParameterText(text) : std::string();
  };
  const std::string name =
      view.SettingsFlag(SettingsBit::CustomJobName)
          ? CutText(view.SettingText(SETTINGS_FIELD(JobNameText)), kCustomNameBytes, GetACP())
          : CutText(DocumentNameAnsi(job), kDocumentNameBytes, GetACP());
  const std::string user = CutText(view.SettingsFlag(SettingsBit::JobStorageAltUser)
                                       ? view.SetupText(SetupField::DepartmentName)
                                       : view.SetupText(SetupField::UserName),
                                   kUserNameBytes, GetACP());
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::string date =
      Format(" %02d/%02d/%4d %02d:%02d", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute);
  std::string texts = "\"";
  texts += parameter(name);
  texts += "\",\"";
  texts += parameter(user);
  texts += "\",\"";
  texts += date;
  texts += "\";";
  if (!(separator & SettingsBit::BarcodeOn)) {
    Put(job, Format("JOBS%d,%d,2,%u,0,", kind, copies, value) + texts);
    return;
  }
  uint32_t position = value;
  if (view.IsLandscape()) position = (position + 2) % 8;
  if (separator & SettingsBit::BarcodeWithId) position += 128;
  Put(job, Format("JOBS%d,%d,%u,%u,0,", kind, copies, (separator & SettingsBit::BarcodeEveryPage) ? 1u : 0u, position) + texts);
}

void CPDLInit::WriteSirCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (view.IsColourModel() && view.ColourClass() == 1) return;
  Put(job, view.SettingsFlag(SettingsBit::QualityFlag) ? "SIR2;" : "SIR0;");
}

void CPDLInit::WriteScgCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "SCG;");
}
