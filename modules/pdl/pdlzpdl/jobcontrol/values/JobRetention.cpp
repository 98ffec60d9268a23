// Job retention: the HOLD family of PJL lines that keep a job in the printer (proof, stored
// under an access code, temporary or permanent with a bar code, virtual mailboxes, document
// boxes), the user and job names and the copy count that follow them, and the ZPDL list of
// the virtual mailbox destinations. Access codes are secrets: they go into the job only, never
// into a log.
#include <cstring>
#include <memory>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr uint32_t kJobModeWin9x = 3;
constexpr int kRetentionLastBin = 256;
constexpr size_t kRetentionNameBytes = 256;
constexpr size_t kRetentionConversionBytes = 4093;
constexpr auto kSeparatorWord = SETTINGS_FIELD(Setting480);
constexpr auto kJobProcessWord = SETTINGS_FIELD(JobStorageAlt2);

enum RetentionMode : uint32_t {
  kHoldPublic = 0,
  kHoldProof = 1,
  kHoldStore = 2,
  kHoldPrivate = 3,
  kHoldTemporary = 5,
  kHoldPermanent = 6,
  kHoldVirtualMailbox = 7,
  kDocumentBoxPrivate = 8,
  kDocumentBoxForms = 9,
};

uint32_t StorageWord(const JobView& view) { return view.Setting(SETTINGS_FIELD(JobStorage)); }

bool HasStorageDevice(const JobView& view) {
  return view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::RamDisk) || view.DeviceFlag(SetupFlag::SecondStorage) || view.ModelBit(modelrec::ModelBit::StorageDevice);
}

// Collation as the installed sorter or, without one, the DEVMODE asks for it.
bool IsCollated(const JobView& view) {
  return view.DeviceFlag(SetupFlag::AppCollateIgnored) ? view.SettingsFlag(SettingsBit::Collate) : view.DevModeCollate();
}

// The access code: the first four bytes of the storage text, a number 0-9 becoming its
// digit, a digit taken as it is; any other byte ends the code. A number 0 is a byte 0, so the
// bytes are read from the field, not as a terminated text.
std::string AccessCodeOf(const DriverSettingsRecord* settings) {
  if (!settings) return std::string();
  const char* text = FieldText(settings, kSettingsStorageText);
  std::string code;
  for (size_t i = 0; i < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 9)
      code.push_back(static_cast<char>('0' + c));
    else if (c >= '0' && c <= '9')
      code.push_back(static_cast<char>(c));
    else
      break;
  }
  return code;
}

void WriteBarCodeLines(CApiPrintJob* job, const DriverSettingsRecord* settings) {
  const uint32_t word = jobrec::Setting(settings, kSeparatorWord);
  if (!(word & SettingsBit::BarcodeOn)) {
    Put(job, "@PJL SET ZBARCODEOUTPUT=OFF\r\n");
    return;
  }
  Put(job, (word & SettingsBit::BarcodeEveryPage) ? "@PJL SET ZBARCODEOUTPUT=ALL\r\n" : "@PJL SET ZBARCODEOUTPUT=FIRST\r\n");
  uint32_t position = (word >> SettingsBit::BarcodePositionShift) & SettingsBit::BarcodePositionMask;
  if (jobrec::JobOrientation(job, job->GetPrinterData()) == 2) position = (position + 2) % 8;
  if (word & SettingsBit::BarcodeWithId) position += 128;
  Put(job, Format("@PJL SET ZBARCODEPOSITION=%u\r\n", position));
}

void WriteDateLine(CApiPrintJob* job) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  pjl::WriteQuotedLine(job, "@PJL SET ZDATE=\"",
                       Format(" %02d/%02d/%4d %02d:%02d", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute));
}

bool HasBin(const uint32_t (&bins)[8], int bin) { return (bins[(bin - 1) / 32] >> ((bin - 1) % 32)) & 1u; }

}  // namespace

void CPDLInit::WriteHoldPublic(CApiPrintJob* job) {
  Put(job, "@PJL SET HOLD=ON \r\n");
  Put(job, "@PJL SET HOLDTYPE=PUBLIC \r\n");
}

void CPDLInit::WriteHoldProof(CApiPrintJob* job) { Put(job, "@PJL SET HOLD=PROOF \r\n"); }

void CPDLInit::WriteHoldStore(CApiPrintJob* job, const char* accessCode) {
  Put(job, "@PJL SET HOLD=STORE \r\n");
  const JobView view(job);
  if (!(StorageWord(view) & SettingsBit::JobStoragePrivate)) return;
  Put(job, "@PJL SET HOLDTYPE=PRIVATE \r\n");
  pjl::WriteQuotedLine(job, "@PJL SET HOLDKEY=\"", accessCode ? accessCode : "");
}

void CPDLInit::WriteHoldPrivate(CApiPrintJob* job, const char* accessCode) {
  Put(job, "@PJL SET HOLD=ON \r\n");
  Put(job, "@PJL SET HOLDTYPE=PRIVATE \r\n");
  pjl::WriteQuotedLine(job, "@PJL SET HOLDKEY=\"", accessCode ? accessCode : "");
}

void CPDLInit::WriteHoldTemporary(CApiPrintJob* job, const DriverSettingsRecord* settings) {
  Put(job, "@PJL SET HOLD=ZTEMPORARY\r\n");
  Put(job, "@PJL SET HOLDTYPE=PUBLIC \r\n");
  WriteBarCodeLines(job, settings);
  WriteDateLine(job);
}

void CPDLInit::WriteHoldPermanent(CApiPrintJob* job, const DriverSettingsRecord* settings) {
  Put(job, "@PJL SET HOLD=ZPERMANENT\r\n");
  Put(job, "@PJL SET HOLDTYPE=PUBLIC \r\n");
  WriteBarCodeLines(job, settings);
  WriteDateLine(job);
}

void CPDLInit::GatherChosenMailboxBins(CApiPrintJob* job, DriverSettingsRecord* settings) {
  if (job->GetEnvironmentKind() == static_cast<int>(kJobModeWin9x)) {
    const uint32_t flags = ReadField(settings, SETTINGS_FIELD(SettingFlags));
    if (flags & SettingsBit::VirtualMailbox) {
      uint8_t* selection = FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry));
      selection[0] |= 1u;
      WriteField(settings, SETTINGS_FIELD(SettingFlags), flags & ~SettingsBit::VirtualMailbox.mask);
    }
  }
  const bool loaded = LoadVirtualMailboxes(job);
  std::memset(mailboxBins, 0, sizeof mailboxBins);
  if (!loaded) return;
  for (uint32_t i = 0; i < mailboxCount; ++i)
    if (IsMailboxSelected(i, settings))
      AddMailboxBins(reinterpret_cast<const char*>(mailboxEntries + i * mailboxrec::kEntrySize + mailboxrec::TrayList.offset));
}

void CPDLInit::WriteHoldVirtualMailbox(CApiPrintJob* job) {
  DriverSettingsRecord* settings = job && job->GetPrinterData() ? job->GetPrinterData()->GetDriverSettings() : nullptr;
  if (!settings) return;
  GatherChosenMailboxBins(job, settings);
  Put(job, "@PJL SET HOLD=ZVIRTUALMAILBOX\r\n");
  WriteQuantity(job);
  bool first = true;
  for (int bin = 1; bin <= kRetentionLastBin; ++bin) {
    if (!HasBin(mailboxBins, bin)) continue;
    if (first) Put(job, Format("@PJL SET ZVMBOUTBINSTART=%d\r\n", bin));
    first = false;
    Put(job, Format("@PJL SET ZVMBBIN=%d\r\n", bin));
  }
  WriteDateLine(job);
}

void CPDLInit::WriteQuantity(CApiPrintJob* job) {
  const JobView view(job);
  const bool storage = view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::RamDisk) || view.DeviceFlag(SetupFlag::SecondStorage);
  const bool collate = view.SettingsFlag(SettingsBit::Collate) || view.DevModeCollate();
  Put(job, Format("@PJL SET QTY=%d\r\n", storage && collate ? view.DevCopies() : 1));
}

// The box name is outside input written without quotation marks: it is kept within its field
// and loses every byte that could end the line.
void CPDLInit::WriteBox(CApiPrintJob* job) {
  const JobView view(job);
  Put(job, "@PJL SET OBOX=");
  Put(job, pjl::LineValueText(view.SettingText(kSettingsJobProcessBox)) + "\r\n");
}

void CPDLInit::WriteHoldMode(CApiPrintJob* job) {
  const JobView view(job);
  if (!(view.ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::JobRetentionMask)) return;
  const DriverSettingsRecord* settings = view.HasSettings() ? job->GetPrinterData()->GetDriverSettings() : nullptr;
  const uint32_t storageWord = StorageWord(view);
  if (!(storageWord & SettingsBit::JobStorageOn)) {
    if (view.ModelBit(modelrec::ModelBit::UserAndJobNames)) {
      WriteUserNameValue(job);
      WriteJobNameValue(job);
    }
    if (view.Setup(SetupField::PdlId) == PdlLanguage::Pdf) return;
    if (IsCollated(view) && HasStorageDevice(view)) Put(job, Format("@PJL SET QTY=%d\r\n", view.DevCopies()));
    return;
  }
  const uint32_t mode = storageWord & 0xFFFFF;
  const bool retentionDevice =
      view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::SecondStorage) || (view.DeviceFlag(SetupFlag::RamDisk) && view.ModelBit(modelrec::ModelBit::NormalJobStorage));
  if (retentionDevice) {
    switch (mode) {
      case kHoldPublic: WriteHoldPublic(job); break;
      case kHoldProof: WriteHoldProof(job); break;
      case kHoldStore: WriteHoldStore(job, AccessCodeOf(settings).c_str()); break;
      case kHoldPrivate: WriteHoldPrivate(job, AccessCodeOf(settings).c_str()); break;
      case kHoldTemporary: WriteHoldTemporary(job, settings); break;
      case kHoldPermanent: WriteHoldPermanent(job, settings); break;
      case kHoldVirtualMailbox: WriteHoldVirtualMailbox(job); break;
      default: break;
    }
  }
  if (mode == kDocumentBoxPrivate) {
    // The box name: at most the field's 8 bytes, never a byte that could end the line.
    Put(job, "@PJL SET OBOX=");
    Put(job, pjl::LineValueText(view.SettingText(kSettingsStorageText)) + "\r\n");
    Put(job, "@PJL SET OJOBPROCESS=");
    Put(job, "PRIVATEDATA \r\n");
  } else if (mode == kDocumentBoxForms) {
    Put(job, "@PJL SET OJOBPROCESS=");
    Put(job, "FORMGALLERY \r\n");
  }
  WriteUserNameValue(job);
  WriteJobNameValue(job);
  const bool documentBox = mode == kDocumentBoxPrivate || mode == kDocumentBoxForms;
  if (documentBox && !view.SettingsFlag(SettingsBit::Collate))
    Put(job, "@PJL SET QTY=1\r\n");
  else
    Put(job, Format("@PJL SET QTY=%d\r\n", view.DevCopies()));
}

void CPDLInit::WriteHoldModeAndNames(CApiPrintJob* job) {
  const JobView view(job);
  const DriverSettingsRecord* settings = view.HasSettings() ? job->GetPrinterData()->GetDriverSettings() : nullptr;
  const uint32_t storageWord = StorageWord(view);
  if ((storageWord & SettingsBit::JobStorageOn) && view.DeviceFlag(SetupFlag::StorageDevice)) {
    switch (storageWord & 0xFFFFF) {
      case kHoldPublic: WriteHoldPublic(job); break;
      case kHoldProof: WriteHoldProof(job); break;
      case kHoldStore: WriteHoldStore(job, AccessCodeOf(settings).c_str()); break;
      case kHoldPrivate: WriteHoldPrivate(job, AccessCodeOf(settings).c_str()); break;
      case kHoldTemporary: WriteHoldTemporary(job, settings); break;
      case kHoldPermanent: WriteHoldPermanent(job, settings); break;
      case kHoldVirtualMailbox: WriteHoldVirtualMailbox(job); break;
      default: break;
    }
  } else if (view.SettingsFlag(SettingsBit::JobProcessOn)) {
    const uint32_t kind = view.Setting(kJobProcessWord) & SettingsBit::JobProcessKindMask;
    Put(job, "@PJL SET OJOBPROCESS=");
    Put(job, kind == 2 ? "PRIVATEDATA \r\n" : kind == 3 ? "FORMGALLERY \r\n" : "OFF \r\n");
    if (kind == 2) WriteBox(job);
  }

  std::string jobName;
  if (view.SettingsFlag(SettingsBit::CustomJobName)) {
    jobName = view.SettingText(SETTINGS_FIELD(JobNameText));
  } else if (job) {
    char ansi[80] = {};
    if (WideCharToMultiByte(CP_ACP, 0, job->GetDocumentName(), -1, ansi, sizeof ansi, nullptr, nullptr) <= 0)
      ansi[0] = 0;
    ansi[sizeof ansi - 1] = 0;
    jobName = ansi;
  }
  jobName = jobName.substr(0, 31);
  std::string userName = view.SetupText(SetupField::UserName).substr(0, 30);
  if (userName.empty()) userName = "No UserName";
  if (!IsPrintableText(jobName.c_str())) jobName.clear();
  if (!IsPrintableText(userName.c_str())) userName.clear();
  if (view.ModelBit(modelrec::ModelBit::Utf8Names) && IsUnicodeModel(job)) {
    std::unique_ptr<char[]> converted(new char[kRetentionConversionBytes]);
    for (std::string* name : {&userName, &jobName}) {
      char work[kRetentionNameBytes] = {};
      std::strncpy(work, name->c_str(), kRetentionNameBytes - 1);
      MakeJobName(work, converted.get(), job, false);
      *name = converted.get();
    }
  }
  pjl::WriteQuotedLine(job, "@PJL SET USERNAME=\"", userName);
  pjl::WriteQuotedLine(job, "@PJL SET JOBNAME=\"", jobName);
  Put(job, Format("@PJL SET QTY=%d\r\n", view.DevCopies()));
}

// Each word's bins go on a line of their own; the line grows with its bins, so a word whose
// 32 bins are all chosen is written whole.
void CPDLInit::WriteCollateDetails(CApiPrintJob* job) {
  DriverSettingsRecord* settings = job && job->GetPrinterData() ? job->GetPrinterData()->GetDriverSettings() : nullptr;
  if (!settings) return;
  GatherChosenMailboxBins(job, settings);
  const bool plainNumbers = jobrec::ModelBit(job->GetPrinterData()->GetModelInfo(), modelrec::ModelBit::PlainBinNumbers);
  Put(job, "    userdict /UICollateDetails g @ /Mode 8 put /Destination [\n");
  bool any = false;
  for (int word = 0; word < 8; ++word) {
    std::string line = "      ";
    bool wordHasBins = false;
    for (int bit = 0; bit < 32; ++bit) {
      if (!((mailboxBins[word] >> bit) & 1u)) continue;
      const int bin = word * 32 + bit + 1;
      line += plainNumbers ? Format("%d ", bin) : Format("(User %d)", bin);
      wordHasBins = true;
    }
    if (!wordHasBins) continue;
    any = true;
    Put(job, line + "\r\n");
  }
  Put(job, any ? "    ] put" : "      1 ] put");
  Put(job, "\r\n");
}
