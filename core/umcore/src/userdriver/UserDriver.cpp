#include "userdriver/UserDriver.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// ANSI code pages the driver converts its one-shot texts with; any other keeps the low byte.
constexpr UINT kConvertedCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};

// Widest text value read from the per-user key, in bytes, for each one-shot value.
constexpr uint32_t kLoginIdBytesLong = 1040;
constexpr uint32_t kTextValueBytes = 260;

constexpr uint32_t kCopyBufferSize = 0x80000;

// The status text of a spooler job whose document did not reach its output whole.
constexpr WCHAR kFailedJobStatus[] = u"Error: the document could not be completed";

// Tests of the drawing hooks read the record stream back from the spooled job: with this
// variable set to 1 each buffer is also written to the job as it came. Never set in use.
constexpr char kRecordPassThroughVariable[] = "ZO_TEST_RECORD_PASSTHROUGH";

bool RecordPassThroughForTests() {
  char value[4] = {};
  return GetEnvironmentVariableA(kRecordPassThroughVariable, value, sizeof value) == 1 && value[0] == '1';
}

// Copies a spooler text into an identity field; a text that does not fit is left out
// rather than cut into another name or path. The driver name ends at its first comma.
template <size_t N>
void CopyDriverText(WCHAR (&field)[N], const WCHAR* text, bool toComma = false) {
  field[0] = 0;
  if (!text) return;
  size_t n = 0;
  while (n < N && text[n] && !(toComma && text[n] == u',')) ++n;
  if (n == N) return;
  std::copy_n(text, n, field);
  field[n] = 0;
}

DriverSettingsFields* SettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

SetupData* SetupOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? data->GetSetupData() : nullptr;
}

}  // namespace

CUserDriver::CUserDriver() {
  const UINT codePage = GetACP();
  if (std::find(std::begin(kConvertedCodePages), std::end(kConvertedCodePages), codePage) !=
      std::end(kConvertedCodePages))
    m_dwCodePage = codePage;
}

CUserDriver::~CUserDriver() {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (CJobEntry* entry = m_entries.GetAt(i)) FreeJobEntry(entry);
  m_securityMember = nullptr;
}

CPrintJob* CUserDriver::StartDoc(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    debugmsg::Failure("CUserDriver::StartDoc", "no driver information for the printer");
    return nullptr;
  }
  std::vector<BYTE> driverInfo(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, driverInfo.data(), needed, &needed)) {
    debugmsg::Failure("CUserDriver::StartDoc", "no driver information for the printer");
    return nullptr;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(driverInfo.data());
  auto identity = std::make_unique<JobIdentity>();
  identity->printer = printer;
  identity->jobId = jobId;
  CopyDriverText(identity->driverName, info->pName, true);
  CopyDriverText(identity->driverPath, info->pDriverPath);
  CopyDriverText(identity->dataFile, info->pDataFile);
  CopyDriverText(identity->configFile, info->pConfigFile);

  auto* job = new (std::nothrow) CPrintJob(identity.get(), 2, nullptr);
  if (!job) return nullptr;
  // Until the document record names the document, the job goes by the spooler's name.
  if (JOB_INFO_1W* jobInfo = job->GetJobInfo1(); jobInfo && jobInfo->pDocument) {
    WCHAR* name = job->GetDocumentName();
    size_t n = 0;
    for (; n + 1 < 128 && jobInfo->pDocument[n]; ++n) name[n] = jobInfo->pDocument[n];
    name[n] = 0;
  }

  // A job without the model record or its entry could not print a page: the document
  // fails at its start instead of being dropped page by page.
  const ModelRecord* model = job->GetPrinterData() ? job->GetPrinterData()->GetModelInfo() : nullptr;
  auto* entry = model ? new (std::nothrow) CJobEntry() : nullptr;
  if (!entry) {
    debugmsg::Failure("CUserDriver::StartDoc", model ? "out of memory" : "no model record for the printer");
    delete job;
    return nullptr;
  }
  entry->modelWord = ReadField(model, modelrec::Model::Word226);
  m_bDocumentOpen = true;
  ReadPdfOutputSettings(job);
  entry->job = job;
  entry->pageMedia.SetGrowBy(4);
  if (m_entries.InsertAt(entry, 1, -1) == 0) {
    delete entry;
    delete job;
    return nullptr;
  }
  if (m_jobs.InsertAt(job, 1, -1) == 0) {
    RemoveEntry(entry);
    delete job;
    return nullptr;
  }

  uint32_t kiosk = 0;
  uint32_t size = sizeof kiosk;
  if (job->GetPrinterData()->GetPrinterDataValue("QVKioskSessionActive", &kiosk, &size) && kiosk)
    PauseSpoolerJob(printer, jobId);

  if (DriverSettingsFields* settings = SettingsOf(job); settings && (settings->SettingFlags & SettingsBit::PosterOn))
    if (CApiCommonFeatureSet* poster = job->FindPosterFeatureSet(); poster && poster->IsKind(CApiPoster::kKind))
      static_cast<CApiPoster*>(poster)->AttachJob(job);

  m_securityMember = job->FindSecurityFeatureSet();

  SetupData* setup = SetupOf(job);
  if (!setup) return nullptr;
  TakeLoginValues(job, UserKey(job, true), setup);
  return job;
}

void CUserDriver::PauseSpoolerJob(HANDLE printer, DWORD jobId) {
  // A failure leaves the job unpaused: it then prints as any other.
  DWORD needed = 0;
  if (GetJobW(printer, jobId, 1, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
  std::vector<BYTE> info(needed);
  if (GetJobW(printer, jobId, 1, info.data(), needed, &needed))
    SetJobW(printer, jobId, 1, info.data(), JOB_CONTROL_PAUSE);
}

void CUserDriver::TakeLoginValues(CPrintJob* job, const std::u16string& key, SetupData* setup) {
  const ModelRecord* model = job->GetPrinterData()->GetModelInfo();
  const uint16_t loginLayout = model ? ReadField(model, modelrec::Model::Word258) : 0;
  const bool longIds = model && ReadField(model, modelrec::Model::Word298) != 0;
  auto take = [&](const char16_t* name, uint32_t maxBytes, auto field) {
    TakeUserText(job, key, name, maxBytes, FieldText(setup, field), sizeof(typename decltype(field)::type));
  };
  if (longIds) {
    take(u"QvULUserID", kLoginIdBytesLong, SetupField::LoginNameLongest);
    if (loginLayout != 0) take(u"QvULPassword", kTextValueBytes, SetupField::LoginPasswordLong);
    else take(u"QvULPassword", kTextValueBytes, SetupField::LoginPasswordShort);
  } else if (loginLayout == 0) {
    take(u"QvULUserID", kTextValueBytes, SetupField::LoginNameShort);
    take(u"QvULPassword", kTextValueBytes, SetupField::LoginPasswordShort);
  } else if (loginLayout == 1) {
    take(u"QvULUserID", kTextValueBytes, SetupField::LoginNameLong);
    take(u"QvULPassword", kTextValueBytes, SetupField::LoginPasswordLong);
  }
  take(u"QvManageCode", kTextValueBytes, SetupField::AccountCode);
}

bool CUserDriver::TakeUserText(CPrintJob* job, const std::u16string& key, const char16_t* name, uint32_t maxBytes,
                               char* field, uint32_t size) {
  std::vector<char16_t> text(maxBytes / 2 + 1, 0);
  uint32_t got = maxBytes;
  if (!job->TakeUserValueW(reinterpret_cast<const WCHAR*>(key.c_str()), reinterpret_cast<const WCHAR*>(name),
                           text.data(), &got))
    return false;
  got = std::min<uint32_t>(got, maxBytes);
  // A password or code is sealed for the user (the prompt's JobPromptValues); an older value,
  // and every id, is the text in clear. A blob that does not open gives the empty text.
  if (sealedsecret::IsSealed(text.data(), got)) {
    std::vector<uint8_t> plain;
    const bool opened = sealedsecret::Open(text.data(), got, name, &plain, "CUserDriver::TakeUserText");
    std::fill(text.begin(), text.end(), char16_t{0});
    got = opened ? static_cast<uint32_t>(std::min<size_t>(plain.size(), maxBytes)) : 0;
    if (got) std::memcpy(text.data(), plain.data(), got);
    sealedsecret::Wipe(plain.data(), plain.size());
  }
  text[std::min<size_t>(got / 2, text.size() - 1)] = 0;
  std::memset(field, 0, size);
  ToNarrow(reinterpret_cast<const WCHAR*>(text.data()), field, size);
  std::fill(text.begin(), text.end(), 0);  // the value may be a password
  return true;
}

bool CUserDriver::StartPage(CPrintJob* job) {
  if (!IsRegistered(job)) return false;
  // A refused or cancelled policy login does not print.
  if (job->GetEndedSheetCount() == 0 && !RunPolicyCheck(job)) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  if (IsPageLimitReached(job)) return true;

  const std::u16string key = UserKey(job, false);
  const auto* wideKey = reinterpret_cast<const WCHAR*>(key.c_str());
  DriverSettingsFields* settings = SettingsOf(job);
  if (settings && settings->PrintPreview) job->OpenPreviewSession();
  if (settings) {
    TakeUserText(job, key, u"QvBoxPassword", kTextValueBytes, settings->UserBoxPassword,
                 sizeof settings->UserBoxPassword);
    uint16_t boxNumber = 0;
    uint32_t size = sizeof boxNumber;
    if (job->TakeUserValue(wideKey, reinterpret_cast<const WCHAR*>(u"QvBoxNumber"), &boxNumber, &size))
      settingsmodel::SetUserBoxNumber(settings, boxNumber);

    // The virtual-mailbox values stay until the page ends.
    char narrowKey[1024];
    ToNarrow(wideKey, narrowKey, sizeof narrowKey);
    uint8_t selected = 0;
    size = sizeof selected;
    if (job->ReadRegistryValueA(HKEY_CURRENT_USER, narrowKey, "QvVMBisSelected", &selected, &size))
      settings->VirtualMailboxSelected = selected;
    uint8_t mailbox[sizeof settings->VirtualMailboxEntry] = {};
    size = sizeof mailbox;
    if (job->ReadRegistryValueA(HKEY_CURRENT_USER, narrowKey, "QvVMBEntry", mailbox, &size))
      std::memcpy(settings->VirtualMailboxEntry, mailbox, sizeof mailbox);
  }

  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;

  if (entry->spooling && entry->sheetThreshold && entry->pageCount >= entry->sheetThreshold) {
    HANDLE capture = CreateSpoolFile(job);
    if (capture == INVALID_HANDLE_VALUE) {
      OnSpoolFailure(job, GetLastError());
      return false;
    }
    entry->spooling = false;
    entry->outputCapture = true;
    entry->sheetThreshold = 0;
    job->SetMirrorFile(capture);
    entry->captureFile = capture;
    if (!CloseLastPageNode(job, entry)) {
      OnSpoolFailure(job, GetLastError());
      return false;
    }
    ReplaySpoolInOrder(job);
    if (!IsRegistered(job) || (entry = FindJobEntry(job)) == nullptr) return false;
    CloseFile(&entry->spoolFile);
    // The page being started is the first one printed directly.
  }
  if (entry->spooling) {
    ++entry->pageCount;
    WriteSpoolEntry(job, 5, nullptr, 0);
    return true;
  }

  PageOrderEntry page{};
  if (!entry->pageOrder.empty()) {
    const size_t index = entry->replayCounter > 0 ? static_cast<size_t>(entry->replayCounter - 1) : 0;
    if (index < entry->pageOrder.size()) page = entry->pageOrder[index];
    page.flags |= kPageOrderFromSpool;
  }
  uint64_t value = 0;
  std::memcpy(&value, &page, sizeof value);
  job->DispatchStartPage(value);
  return !HasJobFailed(job);
}

bool CUserDriver::EndPage(CPrintJob* job) {
  if (!IsRegistered(job)) return false;
  if (IsPageLimitReached(job)) return true;
  CJobEntry* entry = FindJobEntry(job);
  if (!entry) return false;
  if (DriverSettingsFields* settings = SettingsOf(job); settings && settings->PrintPreview)
    *job->GetSheetFlags() |= kPreviewRequested;

  if (entry->spooling) {
    WriteSpoolEntry(job, 3, nullptr, 0);
  } else {
    const std::u16string key = UserKey(job, false);
    const auto* wideKey = reinterpret_cast<const WCHAR*>(key.c_str());
    job->DeleteUserValue(wideKey, reinterpret_cast<const WCHAR*>(u"QvVMBisSelected"));
    job->DeleteUserValue(wideKey, reinterpret_cast<const WCHAR*>(u"QvVMBEntry"));
    job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());
    if (!IsRegistered(job) || FindJobEntry(job) != entry) return false;
    const uint8_t blank = entry->blankPage ? 1 : 0;
    entry->blankPage = false;
    job->DispatchEndPage(blank);
    job->ResetRecordAssembly();
  }

  // Output of this page that did not reach the spooler, or a page or document the PDL module
  // could not make, ends the job: the spooler job is marked failed.
  if (HasJobFailed(job)) {
    MarkSpoolerJobFailed(job);
    SetLastError(FailureError(job));
    return false;
  }
  if (m_securityMember && m_securityMember->IsKind(CApiSecurityPkg::kKind) &&
      static_cast<CApiSecurityPkg*>(m_securityMember)->IsJobCancelled()) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  return true;
}

bool CUserDriver::ProcessRecords(CPrintJob* job, const void* records, uint32_t length, uint32_t* out) {
  if (out) *out = 0;
  if (!IsRegistered(job)) return false;
  if (RecordPassThroughForTests() && (!job->Write(records, length) || !job->Flush())) return false;
  if (IsPageLimitReached(job)) {
    if (out) *out = length;
    return true;
  }
  CJobEntry* entry = FindJobEntry(job);
  if (entry && entry->spooling) {
    WriteSpoolEntry(job, 6, records, length);
    DispatchDocumentRecordOnly(job, records, length, out);
    return true;
  }
  return DispatchRecords(job, records, length, out, false);
}

bool CUserDriver::EndDoc(CPrintJob* job) {
  if (!IsRegistered(job)) {
    // The job was ended before its document (cancelled, or stopped by a failure): nothing of
    // this document reached the printer.
    if (CJobEntry* entry = FindJobEntry(job)) RemoveEntry(entry);
    DeleteJob(job);
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  CJobEntry* entry = FindJobEntry(job);
  if (entry) entry->abortOnSpoolFailure = true;
  *job->GetSheetFlags() |= kSheetDocumentEnds;
  bool capture = false;
  if (entry && entry->spooling && !EndSpooledDocument(job, entry, &capture)) {
    // The document ended there (cancelled in the preview, a damaged spool file, a failed
    // replay): it was not printed whole.
    if (IsRegistered(job) && HasJobFailed(job)) MarkSpoolerJobFailed(job);
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }

  if (!capture) job->DispatchEndDoc();
  if (entry && entry->outputCapture) {
    job->PassOutputOn();  // a failed output fails the copies below and the job
    job->SetMirrorFile(INVALID_HANDLE_VALUE);
    if (DriverMakesCopies(job, entry)) {
      std::vector<uint8_t> buffer(kCopyBufferSize);
      for (int32_t i = 1; i < entry->copies; ++i)
        if (!CopySpoolToPrinter(entry->captureFile, job, buffer.data(), kCopyBufferSize)) break;
    }
    CloseFile(&entry->captureFile);
    entry->outputCapture = false;
  }

  const bool failed = HasJobFailed(job);
  if (failed) {
    debugmsg::Failure("CUserDriver::EndDoc", "the document did not reach its output whole; the job fails");
    MarkSpoolerJobFailed(job);
  }
  const SetupData* setup = SetupOf(job);
  if (!setup) {
    DropJob(job);
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // A saved PDF whose save failed keeps its spooler job, marked failed, as the record of it.
  if (!failed) DeleteSpoolerJobOfSavedPdf(job, setup);
  const DWORD error = failed ? FailureError(job) : 0;
  RemoveJob(job);
  m_bDocumentOpen = false;
  if (failed) SetLastError(error);
  return !failed;
}

bool CUserDriver::HasDocumentStarted(CPrintJob* job) {
  if (!IsRegistered(job) || !HasJobFailed(job)) return true;
  const DWORD error = FailureError(job);
  debugmsg::Failure("CUserDriver::HasDocumentStarted", "the document failed at its start; the job fails");
  MarkSpoolerJobFailed(job);
  DropJob(job);
  m_bDocumentOpen = false;
  SetLastError(error);
  return false;
}

bool CUserDriver::HasJobFailed(CPrintJob* job) {
  return job && (job->HasChainFailed() || job->GetOutput()->HasFailed());
}

DWORD CUserDriver::FailureError(CPrintJob* job) {
  // The spooler's own cause (a full disk, a lost printer) tells the application more than
  // "cancelled"; a page or document the PDL module could not make has no other cause.
  // A document that could not start for want of its modules says so.
  const DWORD output = job ? job->GetOutputError() : 0;
  if (output) return output;
  const DWORD module = job ? job->GetModuleError() : 0;
  return module ? module : ERROR_PRINT_CANCELLED;
}

void CUserDriver::MarkSpoolerJobFailed(CPrintJob* job) {
  const JobIdentity* identity = job ? job->GetJobIdentity() : nullptr;
  if (!identity || !identity->printer) return;
  const auto jobId = static_cast<DWORD>(identity->jobId);
  DWORD size = 0;
  if (GetJobW(identity->printer, jobId, 1, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    debugmsg::Failure("CUserDriver::MarkSpoolerJobFailed", "the spooler job cannot be read");
    return;
  }
  std::vector<BYTE> info(size);
  if (!GetJobW(identity->printer, jobId, 1, info.data(), size, &size)) {
    debugmsg::Failure("CUserDriver::MarkSpoolerJobFailed", "the spooler job cannot be read");
    return;
  }
  auto* record = reinterpret_cast<JOB_INFO_1W*>(info.data());
  if (record->Status & JOB_STATUS_ERROR) return;
  record->Status |= JOB_STATUS_ERROR;
  record->pStatus = const_cast<LPWSTR>(kFailedJobStatus);
  // Neither position nor priority changes.
  record->Position = JOB_POSITION_UNSPECIFIED;
  if (!SetJobW(identity->printer, jobId, 1, info.data(), 0))
    debugmsg::Failure("CUserDriver::MarkSpoolerJobFailed", "the spooler job cannot be marked failed");
}

void CUserDriver::DeleteSpoolerJobOfSavedPdf(CPrintJob* job, const SetupData* setup) {
  if (ReadField(setup, SetupField::PdlId) != PdlLanguage::Pdf || !ReadBit(setup, SetupPdfBit::SaveToFile))
    return;
  CApiPrinterData* data = job->GetPrinterData();
  uint32_t needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (!needed) return;
  std::vector<BYTE> buffer(needed);
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return;
  const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  const std::u16string port = printer->pPortName ? reinterpret_cast<const char16_t*>(printer->pPortName) : u"";
  // A port that writes to a file keeps the job, and so does an application that printed
  // to its own output file: only then is the spooler job the output.
  if (port.find(u"FILE") != std::u16string::npos || ReadBit(setup, SetupPdfBit::ApplicationOutputFile) ||
      (ReadField(setup, SetupField::PdfSaveToFile) & 0xFF))
    return;
  const JobIdentity* identity = job->GetJobIdentity();
  const auto jobId = static_cast<DWORD>(identity->jobId);
  DWORD size = 0;
  if (GetJobW(identity->printer, jobId, 1, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
  std::vector<BYTE> info(size);
  if (GetJobW(identity->printer, jobId, 1, info.data(), size, &size))
    SetJobW(identity->printer, jobId, 1, info.data(), JOB_CONTROL_DELETE);
}

bool CUserDriver::GetGlyphMode(CPrintJob* job) {
  if (!job || !IsRegistered(job)) return false;
  const WCHAR* documentName = job->GetDocumentName();
  if (!documentName) return false;
  std::u16string name;
  for (size_t i = 0; i < MAX_PATH && documentName[i]; ++i) {
    char16_t c = documentName[i];
    name.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
  }
  return name.find(u"microsoft word") != std::u16string::npos;
}

const BYTE* CUserDriver::GetDeviceSettings() {
  CPrintJob* newest = m_jobs.GetCount() > 0 ? m_jobs.GetAt(m_jobs.GetCount() - 1) : nullptr;
  return reinterpret_cast<const BYTE*>(SetupOf(newest));
}

bool CUserDriver::TakeJobs(CPrintJob* job, CUserDriver* old) {
  if (!job || !old) return false;
  bool found = false;
  while (old->m_jobs.GetCount() > 0) {
    CPrintJob* held = old->m_jobs.GetAt(0);
    if (held == job) {
      if (m_jobs.InsertAt(job, 1, -1) == 0) return false;
      old->m_jobs.DetachAt(0, 1);
      found = true;
    } else {
      old->m_jobs.DetachAt(0, 1);
      old->DeleteJob(held);
    }
  }
  if (found) {
    for (int i = old->m_entries.GetCount() - 1; i >= 0; --i) {
      CJobEntry* entry = old->m_entries.GetAt(i);
      if (entry && entry->job == job) {
        if (m_entries.InsertAt(entry, 1, 0) == 0) return false;
        old->m_entries.DetachAt(i, 1);
      } else {
        old->RemoveEntry(entry);
      }
    }
  }
  m_securityMember = job->FindSecurityFeatureSet();
  if (old->m_securityMember == m_securityMember) old->m_securityMember = nullptr;
  m_bDocumentOpen = old->m_bDocumentOpen;
  return true;
}

bool CUserDriver::IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMajorVersion > 5;
}
