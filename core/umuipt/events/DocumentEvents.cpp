#include "DocumentEvents.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CompanionPrograms.h"
#include "PrintTimeChecks.h"
#include "PrinterDataCache.h"
#include "PrivateEscapeBlock.h"
#include "WatermarkOutline.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace docevents {
namespace {

bool IsAllOnes(HDC hdc) { return reinterpret_cast<intptr_t>(hdc) == -1; }
constexpr int kLastEvent = DOCUMENTEVENT_STARTDOCPOST;
constexpr uint16_t kStatusMonitorModeBits = 3;
constexpr uint16_t kStatusMonitorStart = 1;
constexpr uint16_t kStatusMonitorFromPrinter = 2;
constexpr uint32_t kJobStorageUserBox = 10;
constexpr uint32_t kJobStorageVirtualMailbox = 7;
constexpr uint16_t kUserBoxNoPrompt = 1;
constexpr uint16_t kSpecialMediaClass = 2;
constexpr uint32_t kSpecialMediaType = 264;
constexpr uint16_t kOffice2010 = 14;
constexpr uint32_t kFirstAnsweringUiFlag = 1u << 5;  // the application version whose DC flags decide

// Process-wide state of the handler. The saved Acrobat DEVMODE is read by RESETDCPRE on one
// thread while CREATEDCPRE may replace it on another: it is guarded.
std::mutex g_acrobatLock;
std::vector<BYTE> g_acrobatDevMode;
int g_dcNotification = 0, g_dcAlert = 0, g_dcPreview = 0;
bool g_chooserCancelledInWord = false, g_promptCancelledInWord = false;
PromptHooks g_prompts;
PromptAnswer (*g_universalPrompt)(CPrinterData*) = nullptr;

std::string ProcessFile() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsAcrobat() { return ProcessFile().find("AcroRd32.exe") != std::string::npos; }

uint32_t DevModeBytes(const DEVMODEW* dm) { return dm ? dm->dmSize + dm->dmDriverExtra : 0; }

BYTE* SettingsOf(DEVMODEW* dm) {
  return dm && dm->dmDriverExtra == devmode::kPrivateSize ? reinterpret_cast<BYTE*>(dm) + dm->dmSize : nullptr;
}

template <class Block>
bool Send(HDC hdc, uint32_t escape, const Block* in, size_t inBytes, void* out, size_t outBytes) {
  return ExtEscape(hdc, static_cast<int>(escape), static_cast<int>(inBytes), reinterpret_cast<LPCSTR>(in),
                   static_cast<int>(outBytes), static_cast<LPSTR>(out)) == 1;
}

// The rendering side's answer of GET_JOB_INFO merged into the new DEVMODE's settings. The
// policy login password stays with the rendering side: a DEVMODE handed to GDI is written
// into the spool file and the job's information, so it carries no password.
void MergeJobInfo(const privesc::JobInfoBuffer& answer, BYTE* settings, bool groupA) {
  const std::vector<uint8_t> keep = settingsmodel::PolicyLoginAndValues(settings);
  privesc::JobInfoToSettings(answer, settings);
  if (!groupA) settingsmodel::RestorePolicyLoginAndValues(settings, keep);
  settingsmodel::ClearPolicyPassword(settings);
}

// CREATEDCPRE and RESETDCPRE: a complete driver DEVMODE for GDI, in a movable block.
int HandBackDevMode(CPrinterData* pd, HDC hdc, const DEVMODEW* application, PVOID pvOut, bool created) {
  const int size = pd->GetDevModeSize();
  HGLOBAL block = size > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size)) : nullptr;
  auto* dm = static_cast<DEVMODEW*>(block ? GlobalLock(block) : nullptr);
  if (!dm) {
    if (block) GlobalFree(block);
    SetLastError(ERROR_INVALID_HANDLE);
    return DOCUMENTEVENT_FAILURE;
  }
  if (!pd->ConvertDevMode(application, DevModeBytes(application), dm, size, DM_IN_BUFFER | DM_OUT_BUFFER, false))
    debugmsg::Failure("DrvDocumentEvent", "the application's DEVMODE was not merged");
  privesc::JobInfoBuffer info = privesc::JobInfoQuery();
  BYTE* settings = SettingsOf(dm);
  if (Send(hdc, privesc::kGetJobInfo, info.data(), sizeof(privesc::Head), info.data(), info.size()) && settings) {
    char16_t first = 0;
    std::memcpy(&first, FieldBytes(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), sizeof first);
    const bool loginNamed = first != 0;
    MergeJobInfo(info, settings, created || loginNamed);
    if (created) {
      pd->ApplyMonochromeRule(dm);
      pd->ApplyPagesPerSheetRule(dm);
      pd->ApplyPhotoPaperRule(dm);
      pd->ApplyColorModeRule(dm);
      pd->ApplyDuplexRule(dm);
    } else if (loginNamed) {
      pd->ApplyPagesPerSheetRule(dm);
    }
  }
  if (pvOut) *static_cast<DEVMODEW**>(pvOut) = dm;
  if (created && settings) {
    g_dcNotification = ReadBit(settings, SettingsBit::ManualDuplex) ? 1 : 0;
    g_dcAlert = ReadBit(settings, SettingsBit::BookletOn) ? 1 : 0;
    g_dcPreview = ReadField(settings, SETTINGS_FIELD(PrintPreview));
  }
  return DOCUMENTEVENT_SUCCESS;
}

void FreeHandedBack(PVOID pvIn) {
  if (!pvIn) return;
  DEVMODEW* dm = *static_cast<DEVMODEW**>(pvIn);
  if (!dm) return;
  HGLOBAL block = GlobalHandle(dm);
  if (!block) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

int CreateDcPre(CPrinterData* pd, HDC hdc, PVOID pvIn, PVOID pvOut) {
  const auto* create = static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn);
  const DEVMODEW* application = create ? create->pdm : nullptr;
  if (application && IsAcrobat()) {
    std::lock_guard<std::mutex> g(g_acrobatLock);
    const auto* bytes = reinterpret_cast<const BYTE*>(application);
    g_acrobatDevMode.assign(bytes, bytes + DevModeBytes(application));
  }
  return HandBackDevMode(pd, hdc, application, pvOut, true);
}

int ResetDcPre(CPrinterData* pd, HDC hdc, PVOID pvIn, PVOID pvOut) {
  DEVMODEW* application = pvIn ? *static_cast<DEVMODEW**>(pvIn) : nullptr;
  if (application && IsAcrobat()) {
    std::lock_guard<std::mutex> g(g_acrobatLock);
    if (g_acrobatDevMode.size() >= sizeof(DEVMODEW))
      application->dmPrintQuality = reinterpret_cast<const DEVMODEW*>(g_acrobatDevMode.data())->dmPrintQuality;
  }
  return HandBackDevMode(pd, hdc, application, pvOut, false);
}

bool IsWordUnderSplwow64(const DOCINFOW* doc) {
  if (!doc || !doc->lpszDocName || ProcessFile().find("splwow64") == std::string::npos) return false;
  return std::u16string(doc->lpszDocName).find(u"Microsoft Word") != std::u16string::npos;
}

int Cancelled(bool setWordFlag, const DOCINFOW* doc) {
  if (setWordFlag && IsWordUnderSplwow64(doc)) g_promptCancelledInWord = true;
  SetLastError(ERROR_PRINT_CANCELLED);
  return DOCUMENTEVENT_FAILURE;
}

void SendJobInfo(HDC hdc, const BYTE* settings) {
  privesc::JobInfoBuffer block = settings ? privesc::JobInfoFromSettings(settings) : privesc::JobInfoBuffer{};
  if (!settings) privesc::WriteHead(block.data(), 0, privesc::kSetJobInfo);
  (void)Send(hdc, privesc::kSetJobInfo, block.data(), block.size(), nullptr, 0);  // an unanswered block changes nothing
}

int StartDoc(HANDLE printer, HDC hdc, PVOID pvIn) {
  CPrinterData* pd = GetCachedPrinterData(printer, nullptr, true, true);
  if (!pd || !pd->GetModelInfo()) return DOCUMENTEVENT_UNSUPPORTED;
  const ModelRecord* model = pd->GetModelInfo();
  const DOCINFOW* doc = pvIn ? *static_cast<DOCINFOW* const*>(pvIn) : nullptr;
  char driver[260] = {};
  pd->ToNarrow(driver, pd->GetDriverName(), false);
  if (std::strstr(driver, "Universal") && !pd->IsRemotePrinter()) {
    pd->SetUniversalFlag(true);
    if (g_chooserCancelledInWord) {
      g_chooserCancelledInWord = false;
      SetLastError(ERROR_PRINT_CANCELLED);
      return DOCUMENTEVENT_FAILURE;
    }
    if (g_universalPrompt && g_universalPrompt(pd) == PromptAnswer::kCancelled) {
      g_chooserCancelledInWord = IsWordUnderSplwow64(doc);
      SetLastError(ERROR_PRINT_CANCELLED);
      return DOCUMENTEVENT_FAILURE;
    }
  }
  BYTE* settings = reinterpret_cast<BYTE*>(pd->GetDriverSettings());
  const std::string process = ProcessFile();
  const uint16_t version = checks::GetFileVersionMajor(std::u16string(process.begin(), process.end()));
  const bool explorer = hostprocess::ThisProcessIs(hostprocess::kExplorer);
  if ((settings && ReadField(settings, SETTINGS_FIELD(PrintPreview))) ||
      (g_dcPreview && (version == kOffice2010 || (checks::GetWindowsGeneration() == 2 && explorer))))
    (void)companion::StartPrintPreview();  // the document prints whether or not the preview starts
  if (Lower(process).find("splwow64.exe") != std::string::npos)
    (void)pd->WritePrinterNameToUserKey("SOFTWARE\\Zembria Orlo", "PrinterName");
  const bool monitorApplies = checks::IsStatusMonitorPort(pd) && ReadField(model, modelrec::Model::Word282) != 0 &&
                              !pd->IsPrinterDataWriteProtected() && checks::IsStatusMonitorInstalled(pd);
  if (!monitorApplies && !settings) return DOCUMENTEVENT_UNSUPPORTED;
  if (settings) {
    uint16_t mode = 0;
    if (monitorApplies) {
      privesc::StatusMonitorOutput answer{};
      if (Send(hdc, privesc::kGetStatusMonitorMode, static_cast<BYTE*>(nullptr), 0, &answer, sizeof answer)) {
        const uint16_t stored = ReadField(settings, SETTINGS_FIELD(StatusMonitor));
        WriteField(settings, SETTINGS_FIELD(StatusMonitor),
                   static_cast<uint16_t>((stored & ~kStatusMonitorModeBits) | (answer.Mode & kStatusMonitorModeBits)));
      }
      mode = ReadField(settings, SETTINGS_FIELD(StatusMonitor)) & kStatusMonitorModeBits;
      if (mode == kStatusMonitorFromPrinter) {
        uint32_t value = 0, size = sizeof value;
        mode = pd->GetPrinterDataValue("StatusMonitor", &value, &size) ? static_cast<uint16_t>(value) : 0;
      }
    }
    privesc::SettingBitsOutput bits{};
    if (Send(hdc, privesc::kGetSettingBits, static_cast<BYTE*>(nullptr), 0, &bits, sizeof bits)) {
      settingsmodel::TakeRenderedDuplex(settings, bits.ManualDuplex != 0, bits.DuplexSeparator != 0, bits.Binding14);
    }
    uint32_t reserved = 0;
    (void)Send(hdc, privesc::kReserved6, static_cast<BYTE*>(nullptr), 0, &reserved, sizeof reserved);
    if (monitorApplies && mode == kStatusMonitorStart && pd->GetPrinterName() && *pd->GetPrinterName())
      companion::StartStatusMonitorForJob(pd, model, settings);
  }
  const bool popup = version == kOffice2010 ? (g_dcNotification || g_dcAlert)
                                            : settings && (ReadBit(settings, SettingsBit::ManualDuplex) ||
                                                           ReadBit(settings, SettingsBit::BookletOn));
  if (popup && pd->IsVistaOrLater() && pd->GetPrinterName() && *pd->GetPrinterName()) companion::StartPopupManager(pd);

  pd = GetCachedPrinterData(printer, nullptr, true, true);
  if (!pd) return DOCUMENTEVENT_UNSUPPORTED;
  settings = reinterpret_cast<BYTE*>(pd->GetDriverSettings());
  if (g_promptCancelledInWord) {
    g_promptCancelledInWord = false;
    SetLastError(ERROR_PRINT_CANCELLED);
    return DOCUMENTEVENT_FAILURE;
  }
  DEVMODEW* current = pd->GetDevMode();
  const bool full = current && current->dmDriverExtra == devmode::kPrivateSize && settings;
  if (full) {
    if (!ReadBit(model, modelrec::ModelBit::ColourDevice))
      settingsmodel::SetPolicyFlag(settings, SettingsBit::PolicyChangedColour, false);
    settingsmodel::ForgetPolicyLogin(settings, true);
  }
  if (g_prompts.userLogin && g_prompts.userLogin(pd, doc) == PromptAnswer::kCancelled) {
    SendJobInfo(hdc, nullptr);  // the rendering side forgets the login at once
    return Cancelled(true, doc);
  }
  if (full) SendJobInfo(hdc, settings);
  if (settings) {
    privesc::PromptBuffer query = privesc::PromptFieldsQuery(), answer{};
    if (Send(hdc, privesc::kGetPromptFields, query.data(), sizeof(privesc::Head), answer.data(), answer.size())) {
      const privesc::PromptFields f = privesc::ReadPromptFields(answer);
      settingsmodel::TakeRenderedStorage(settings, f.jobStorageMode, f.jobStorageOn);
      settingsmodel::SetUserBoxMode(settings, f.userBoxMode);
    }
    const uint32_t storage = ReadField(settings, SETTINGS_FIELD(JobStorage));
    const bool storageOn = (storage & ~SettingsBit::JobStorageModeMask) != 0;
    if (storageOn && (storage & SettingsBit::JobStorageModeMask) == kJobStorageUserBox &&
        ReadField(settings, SETTINGS_FIELD(UserBoxMode)) != kUserBoxNoPrompt) {
      if (g_prompts.userBox && g_prompts.userBox(pd, doc) == PromptAnswer::kCancelled) return Cancelled(true, doc);
      privesc::PromptBuffer fields = privesc::PromptFieldsFromSettings(settings);
      (void)Send(hdc, privesc::kSetPromptFields, fields.data(), fields.size(), nullptr, 0);
    }
    privesc::JobFlagsOutput flags{};
    if (Send(hdc, privesc::kGetJobFlags, static_cast<BYTE*>(nullptr), 0, &flags, sizeof flags)) {
      uint32_t word = ReadField(settings, SETTINGS_FIELD(SettingFlags));
      word = flags.JobFlag26 ? (word | SettingsBit::VirtualMailbox.mask) : (word & ~SettingsBit::VirtualMailbox.mask);
      WriteField(settings, SETTINGS_FIELD(SettingFlags), word);
      WriteField(settings, SETTINGS_FIELD(VirtualMailboxSelected), flags.VirtualMailboxSelected);
      settingsmodel::SetJobStorageMode(settings, flags.JobStorageMode);
    }
    if (ReadBit(settings, SettingsBit::VirtualMailbox) &&
        (ReadField(settings, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask) == kJobStorageVirtualMailbox &&
        g_prompts.virtualMailbox && g_prompts.virtualMailbox(pd) == PromptAnswer::kCancelled)
      return Cancelled(true, doc);
    privesc::SettingPairOutput pair{};
    if (Send(hdc, privesc::kGetSettingPair, static_cast<BYTE*>(nullptr), 0, &pair, sizeof pair)) {
      settingsmodel::SetMediaType(settings, pair.MediaTypeIndex);
      if (current) current->dmMediaType = pair.MediaType;
    }
    if (ReadField(model, modelrec::Model::Word282) == kSpecialMediaClass && current &&
        current->dmMediaType == kSpecialMediaType && g_prompts.specialMedia &&
        g_prompts.specialMedia(pd, doc) == PromptAnswer::kCancelled)
      return Cancelled(true, doc);
  }
  (void)checks::MarkJobAccountClient(pd);
  (void)checks::MarkUserLoginClient(pd);
  (void)checks::MarkPolicyClient(pd);
  if (g_prompts.savePdf && g_prompts.savePdf(pd, doc) == PromptAnswer::kCancelled) return Cancelled(false, doc);
  return DOCUMENTEVENT_SUCCESS;
}

int Escape(CPrinterData* pd, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  const auto* escape = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
  if (!escape || escape->iEscape != CHECKJPEGFORMAT || !pvOut) return DOCUMENTEVENT_SUCCESS;
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (!setup) return DOCUMENTEVENT_UNSUPPORTED;
  // Setup UI flag bits 5 and above answer at once; otherwise the settings record must exist.
  if (ReadField(setup, SetupField::UiFlags) < kFirstAnsweringUiFlag && !pd->GetDriverSettings())
    return DOCUMENTEVENT_UNSUPPORTED;
  if (cbOut < sizeof(uint32_t)) return DOCUMENTEVENT_UNSUPPORTED;
  const uint32_t answer = 0;  // the JPEG data is not taken
  std::memcpy(pvOut, &answer, sizeof answer);
  return DOCUMENTEVENT_SUCCESS;
}

}  // namespace

void SetPromptHooks(const PromptHooks& hooks) { g_prompts = hooks; }
void SetUniversalPromptHook(PromptAnswer (*prompt)(CPrinterData*)) { g_universalPrompt = prompt; }

int DocumentEventHandler(HANDLE printer, HDC hdc, int event, ULONG, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  event &= 0xFFFF;
  if (event != DOCUMENTEVENT_CREATEDCPRE && !hdc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return DOCUMENTEVENT_FAILURE;
  }
  if (event < DOCUMENTEVENT_FIRST || event > kLastEvent) return DOCUMENTEVENT_UNSUPPORTED;
  auto cached = [&] { return GetCachedPrinterData(printer, nullptr, true, false); };
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      CPrinterData* pd = cached();
      return pd ? CreateDcPre(pd, hdc, pvIn, pvOut) : DOCUMENTEVENT_UNSUPPORTED;
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      CPrinterData* pd = cached();
      return pd ? ResetDcPre(pd, hdc, pvIn, pvOut) : DOCUMENTEVENT_UNSUPPORTED;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST: {
      if (CPrinterData* pd = cached()) {
        watermark::SendWatermarkPathEscape(pd, hdc);
        DEVMODEW* current = pd->GetDevMode();
        if (event == DOCUMENTEVENT_CREATEDCPOST && current && (current->dmTTOption & 3))
          (void)checks::PrepareFontSubstitution(pd);
      }
      FreeHandedBack(pvIn);
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_STARTDOC:
      return StartDoc(printer, hdc, pvIn);
    case DOCUMENTEVENT_ENDDOCPOST: {
      CPrinterData* pd = cached();
      if (pd && pd->GetDriverSettings()) SendJobInfo(hdc, nullptr);
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_DELETEDC:
      if (CPrinterData* pd = cached()) DropCachedPrinterData(pd);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ESCAPE:
      return Escape(cached(), pvIn, cbOut, pvOut);
    default:
      return DOCUMENTEVENT_SUCCESS;
  }
}

int AnswerWithoutDc(int event, ULONG cbOut, PVOID pvOut) {
  switch (event) {
    case DOCUMENTEVENT_STARTPAGE:
      return DOCUMENTEVENT_UNSUPPORTED;
    case DOCUMENTEVENT_ENDPAGE:
    case DOCUMENTEVENT_ENDDOC:
    case DOCUMENTEVENT_ABORTDOC:
      if (pvOut && cbOut >= sizeof(uint64_t)) std::memset(pvOut, 0, sizeof(uint64_t));
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_QUERYFILTER: {
      auto* filter = static_cast<DOCEVENT_FILTER*>(pvOut);
      if (!filter) return DOCUMENTEVENT_SUCCESS;
      // The filter is written only within the entries the caller allocated.
      const UINT room = std::min<UINT>(filter->cElementsAllocated, kLastEvent);
      const size_t fits = cbOut >= offsetof(DOCEVENT_FILTER, aDocEventCall)
                              ? (cbOut - offsetof(DOCEVENT_FILTER, aDocEventCall)) / sizeof(DWORD)
                              : 0;
      const UINT n = std::min<UINT>(room, static_cast<UINT>(fits));
      for (UINT i = 0; i < n; ++i) filter->aDocEventCall[i] = i + 1;
      filter->cElementsNeeded = kLastEvent;
      filter->cElementsReturned = n;
      return DOCUMENTEVENT_SUCCESS;
    }
    default:
      return event >= DOCUMENTEVENT_FIRST && event <= kLastEvent ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_UNSUPPORTED;
  }
}

}  // namespace docevents

extern "C" DRVEXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn,
                                                 ULONG cbOut, PVOID pvOut) {
  try {
    if (docevents::IsAllOnes(hdc)) return docevents::AnswerWithoutDc(iEsc, cbOut, pvOut);
    return docevents::DocumentEventHandler(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
  } catch (...) {
    debugmsg::CurrentException("DrvDocumentEvent");
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return DOCUMENTEVENT_FAILURE;
  }
}
