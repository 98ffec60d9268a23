// The legacy PJL job header of the model families that take their finishing and job options
// through the O-variables, and its job-level writers: page protection, sorting, output bins,
// tandem printing, job process with the user and job names, job reserve and retention. The
// finishing writers of the family (booklet, stapler, punch, covers, inserted and interleave
// sheets) are in LegacyFinishing.cpp.
#include <windows.h>

#include <algorithm>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::JobView;
using jobview::Put;

namespace {

// Command-order entries of the O-variables and the other gated lines.
enum CommandEntry {
  kOrderPageProtect = 4,
  kOrderSort = 8,
  kOrderBooklet = 9,
  kOrderStapler = 10,
  kOrderHolePunch = 11,
  kOrderCover = 12,
  kOrderInsertTray = 13,
  kOrderInputTray = 14,
  kOrderJobManagerCode = 15,
  kOrderOutputBin = 16,
  kOrderTandem = 17,
  kOrderJobProcess = 18,
  kOrderFinish = 19,
  kOrderQuantity = 20,
  kOrderOutBin = 21,
  kOrderRet = 22,
  kOrderJobReserve = 34,
};

constexpr uint16_t kDestinationSubTray = 17;
constexpr uint16_t kDestinationMailbox = 18;
constexpr uint16_t kDestinationFaceDown = 4;
constexpr uint16_t kDestinationStacker = 21;
constexpr size_t kLegacyNameBytes = 16;

bool TransparencyOn(const JobView& view) { return view.SettingsFlag(SettingsBit::PageListInterleaveOn); }

// The first `limit` bytes of the text, shortened further so that it never ends in the lead
// byte of a double-byte character, whose trail byte would otherwise be the closing quotation
// mark.
std::string CutLegacyText(const std::string& text, size_t limit) {
  const UINT codePage = GetACP();
  size_t end = 0;
  while (end < text.size()) {
    const size_t width = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[end])) ? 2 : 1;
    if (end + width > limit || end + width > text.size()) break;
    end += width;
  }
  return text.substr(0, end);
}

std::string LegacyJobName(const JobView& view) {
  if (view.SettingsFlag(SettingsBit::CustomJobName)) return CutLegacyText(view.SettingText(SETTINGS_FIELD(JobNameText)), kLegacyNameBytes);
  const WCHAR* document = view.Job() ? view.Job()->GetDocumentName() : nullptr;
  if (!document) return {};
  int units = 0;
  while (units < static_cast<int>(kLegacyNameBytes) && document[units]) ++units;
  char ansi[kLegacyNameBytes * 2 + 1] = {};
  const int n = units ? WideCharToMultiByte(CP_ACP, 0, document, units, ansi, sizeof ansi - 1, nullptr, nullptr) : 0;
  return CutLegacyText(std::string(ansi, n > 0 ? static_cast<size_t>(n) : 0), kLegacyNameBytes);
}

}  // namespace

bool CPDLInit::IsCommandOrdered(CApiPrintJob* job, int entry) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const ModelCapabilityRecord* order = data ? data->GetCommandOrder() : nullptr;
  if (!order || entry < 0 || entry >= modelrec::Value(order, modelrec::CountedList::Count)) return false;
  return modelrec::Value(order, FieldElement(modelrec::CountedList::Entries, static_cast<size_t>(entry))) & modelrec::CountedList::kOrderedFlag;
}

void CPDLInit::WriteJobHeaderLegacy(CApiPrintJob* job) {
  const JobView view(job);
  WriteHeaderOpening(job);
  if (IsCommandOrdered(job, kOrderPageProtect)) WritePageProtect(job);
  WriteResolution(job);
  WriteBitsPerPixel(job);
  if (modelrec::Value(view.Model(), modelrec::Model::DimPrintLevels))
    WriteEconomodeLevel(job);
  else if (view.ModelBit(modelrec::ModelBit::MonochromeOption))
    WriteTonerSaveLevel(job);
  else
    WriteEconomode(job);
  WritePolicyLoginCredentials(job);

  using Writer = void (CPDLInit::*)(CApiPrintJob*);
  static constexpr struct {
    int entry;
    Writer writer;
  } kOrdered[] = {
      {kOrderSort, &CPDLInit::WriteSort},
      {kOrderBooklet, &CPDLInit::WriteBooklet},
      {kOrderStapler, &CPDLInit::WriteStapler},
      {kOrderHolePunch, &CPDLInit::WriteHolePunch},
      {kOrderCover, &CPDLInit::WriteCover},
      {kOrderInsertTray, &CPDLInit::WriteInsertTray},
      {kOrderInputTray, &CPDLInit::WriteInputTray},
      {kOrderJobManagerCode, &CPDLInit::WriteJobManagerCode},
      {kOrderOutputBin, &CPDLInit::WriteOutputBin},
      {kOrderTandem, &CPDLInit::WriteTandem},
      {kOrderJobProcess, &CPDLInit::WriteJobProcess},
      {kOrderFinish, &CPDLInit::WriteFinishStaple},
      {kOrderQuantity, &CPDLInit::WriteQuantity},
      {kOrderOutBin, &CPDLInit::WriteOutBinLegacy},
      {kOrderRet, &CPDLInit::WriteRet},
      {kOrderJobReserve, &CPDLInit::WriteJobReserve},
  };
  for (const auto& step : kOrdered)
    if (IsCommandOrdered(job, step.entry)) (this->*step.writer)(job);
  WriteEnterLanguage(job);
}

void CPDLInit::WritePageProtect(CApiPrintJob* job) {
  Put(job, "@PJL SET PAGEPROTECT=");
  Put(job, "AUTO \r\n");
}

void CPDLInit::WriteSort(CApiPrintJob* job) {
  const JobView view(job);
  Put(job, "@PJL SET OSORT=");
  const bool legacyFamily = view.ModelBit(modelrec::ModelBit::LegacyJobHeader);
  const bool sorterless = view.ModelBit(modelrec::ModelBit::CollatesItselfToo);
  if (TransparencyOn(view) && legacyFamily) {
    Put(job, sorterless ? "NONE \r\n" : "GROUP \r\n");
  } else if (view.SettingsFlag(SettingsBit::Collate) || view.DevModeCollate()) {
    Put(job, "SORT \r\n");
  } else if (sorterless && legacyFamily && view.OutputBin() && view.DestinationCode() == kDestinationSubTray) {
    Put(job, "NONE \r\n");
  } else {
    Put(job, "GROUP \r\n");
  }
}

void CPDLInit::WriteOutputBin(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.OutputBin()) return;
  Put(job, "@PJL SET OOUTBIN=");
  switch (view.DestinationCode()) {
    case kDestinationSubTray:
      Put(job, "SUBTRAY \r\n");
      break;
    case kDestinationMailbox: {
      const uint16_t mailbox = view.Setting(SETTINGS_FIELD(MailBox));
      const int number = (mailbox & SettingsBit::MailboxOn) ? std::min(mailbox & 0xFFF, 6) + 1 : 1;
      Put(job, jobview::Format("MAILBOXBIN%d \r\n", number));
      break;
    }
    default:
      Put(job, TransparencyOn(view) ? "SUBTRAY \r\n" : "MAINTRAY \r\n");
      break;
  }
}

void CPDLInit::WriteTandem(CApiPrintJob* job) {
  const JobView view(job);
  const bool on = view.SettingsFlag(SettingsBit::TandemPrint) && view.DeviceFlag(SetupFlag::TandemUnit);
  Put(job, on ? "@PJL SET OTANDEM=ON \r\n" : "@PJL SET OTANDEM=OFF \r\n");
}

void CPDLInit::WriteJobProcess(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t process = view.Setting(SETTINGS_FIELD(JobStorageAlt2));
  const uint32_t kind = process & SettingsBit::JobProcessKindMask;
  const bool on = process & SettingsBit::JobProcessOn;
  Put(job, "@PJL SET OJOBPROCESS=");
  const char* value = "OFF \r\n";
  if (on) {
    switch (kind) {
      case 0: value = "QUICKPRT \r\n"; break;
      case 1: value = "SHAREDDATA \r\n"; break;
      case 2: value = "PRIVATEDATA \r\n"; break;
      case 3: value = "FORMGALLERY \r\n"; break;
      default: break;
    }
  }
  Put(job, value);
  WriteUserAndJobName(job);
  if (on && kind == 2) WriteBox(job);
}

void CPDLInit::WriteUserAndJobName(CApiPrintJob* job) {
  const JobView view(job);
  std::string jobName = LegacyJobName(view);
  std::string userName = view.SetupText(SetupField::UserName);
  userName = userName.empty() ? "No UserName" : CutLegacyText(userName, kLegacyNameBytes);
  if (!IsPrintableText(jobName.c_str())) jobName.clear();
  if (!IsPrintableText(userName.c_str())) userName.clear();
  pjl::WriteQuotedLine(job, "@PJL SET USERNAME=\"", userName);
  pjl::WriteQuotedLine(job, "@PJL SET JOBNAME=\"", jobName);
}

void CPDLInit::WriteJobReserve(CApiPrintJob* job) {
  const bool off = JobView(job).SettingsFlag(SettingsBit::JobReserveOff);
  Put(job, off ? "@PJL SET OJOBRESERVE=OFF \r\n" : "@PJL SET OJOBRESERVE=ON \r\n");
}

void CPDLInit::WriteOutBinLegacy(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.OutputBin()) return;
  Put(job, "@PJL SET OUTBIN=");
  switch (view.DestinationCode()) {
    case kDestinationFaceDown: Put(job, "OPTIONFACEDOWN \r\n"); break;
    case kDestinationStacker: Put(job, "STACKER \r\n"); break;
    default: Put(job, "UPPER \r\n"); break;
  }
}

void CPDLInit::WriteRet(CApiPrintJob* job) {
  const bool retain = JobView(job).Setting(SETTINGS_FIELD(ResolutionEnhancement)) != 0;
  Put(job, retain ? "@PJL SET RET=ON \r\n" : "@PJL SET RET=OFF \r\n");
}
