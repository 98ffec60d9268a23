// DrvEscape and DrvDrawEscape: the standard escapes the driver answers or turns into
// escape-data records, PostScript injections held until the document and page are open,
// and the private escapes of the user-interface library.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ddi/EscapeRules.h"
#include "ddi/Printer.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint32_t kCopyCountLimit = 0x7FFF;
constexpr char kTechnology[] = "Raster";
constexpr char kProcSetName[] = "ZOZAVOZU";
// PSINJECTDATA: the injection point word, then the data carried (page number word first).
constexpr ULONG kInjectionPointAt = offsetof(PSINJECTDATA, InjectionPoint);
constexpr ULONG kInjectionDataAt = offsetof(PSINJECTDATA, PageNumber);
// SPCLPASSTHROUGH2 input: a 4-byte lead before the data.
constexpr ULONG kSpclLead = 4;

uint16_t Word(const void* in) {
  uint16_t value;
  std::memcpy(&value, in, sizeof value);
  return value;
}

uint32_t Dword(const void* in) {
  uint32_t value;
  std::memcpy(&value, in, sizeof value);
  return value;
}

// The escapes that need input answer 0 with ERROR_INVALID_PARAMETER without it.
bool NeedInput(ULONG cjIn, const void* in, ULONG minimum = 1) {
  if (in && cjIn >= minimum) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

EscapeContext ContextOf(CPrinter* pdev) {
  EscapeContext context;
  context.permissionBits = pdev->GetEscapePermissionBits();
  context.gdiMode = pdev->IsGdiMode();
  context.language = pdev->GetPdlLanguageId();
  if (const BYTE* settings = pdev->GetSettingsRecord()) context.settingsFlags = ReadField(settings, SETTINGS_FIELD(SettingFlags));
  return context;
}

ULONG Record(CPrinter* pdev, ULONG number, ULONG cjIn, const void* in, ULONG cjOut, void* out) {
  return pdev->WriteEscapeRecord(number, in, in ? cjIn : 0, out, cjOut, 0);
}

// A direct POSTSCRIPT_PASSTHROUGH or injection: the first of the PDEV flushes its buffer.
void MarkPassThroughSeen(CPrinter* pdev) {
  if (pdev->IsPassThroughSeen()) return;
  pdev->SetPassThroughSeen();
  pdev->FlushRecords();
}

void SetCopyCount(CPrinter* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out) {
  if (!in || !out || cjIn < sizeof(uint32_t) || cjOut < sizeof(uint32_t)) return;
  uint32_t count = Dword(in);
  if (count > kCopyCountLimit) count = 1;
  // A model that states no maximum (0) leaves the count as asked, never at no copies.
  const BYTE* model = pdev->GetModelRecord();
  const uint16_t most = model ? ReadField(model, modelrec::Model::MaxCopyCount) : 0;
  if (most) count = std::min<uint32_t>(count, most);
  std::memcpy(out, &count, sizeof count);
  DEVMODEW* devmode = pdev->GetDevMode();
  if (!devmode) return;
  devmode->dmCopies = static_cast<short>(count);
  // Enable takes its own copy: it is handed one so that it never reads what it frees.
  const size_t bytes = size_t{devmode->dmSize} + devmode->dmDriverExtra;
  std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[bytes]);
  if (!copy) return;
  std::memcpy(copy.get(), devmode, bytes);
  pdev->Enable(reinterpret_cast<DEVMODEW*>(copy.get()));
}

ULONG PostScriptInjection(CPrinter* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out) {
  // The head up to the data must be there: a shorter input carries no injection.
  if (!NeedInput(cjIn, in, kInjectionDataAt)) return 0;
  const auto point = static_cast<int32_t>(static_cast<int16_t>(Word(static_cast<const BYTE*>(in) + kInjectionPointAt)));
  const BYTE* data = static_cast<const BYTE*>(in) + kInjectionDataAt;
  const ULONG length = cjIn - kInjectionDataAt;
  CInjectionQueue& queue = pdev->GetInjectionQueue();
  if (queue.documentOpen && queue.pageOpen) {
    pdev->WriteEscapeRecord(escape::PostScriptInjection, data, length, out, cjOut, point);
    MarkPassThroughSeen(pdev);
  } else {
    queue.Push(point, data, length);  // a failed copy drops the injection
  }
  return 1;
}

ULONG TextPath(CPrinter* pdev, ULONG cjIn, const void* in) {
  // Without the whole head there is no property id to store under.
  if (!in || cjIn < sizeof(privesc::TextPathHead)) return 1;
  if (ReadField(in, PRIVESC_FIELD(Head, SubCode)) != privesc::kTextPathSubCode) return 1;
  const uint32_t id = ReadField(in, PRIVESC_FIELD(TextPathHead, PropertyId));
  pdev->SetProperty(id, static_cast<const BYTE*>(in) + sizeof(privesc::TextPathHead),
                    cjIn - static_cast<ULONG>(sizeof(privesc::TextPathHead)));
  return 1;
}

}  // namespace

ULONG QueryEscSupport(ULONG number, CPrinter* pdev) {
  return pdev ? EscapeSupportFor(number, ContextOf(pdev)) : 0;
}

ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  CPrinter* pdev = pso ? reinterpret_cast<CPrinter*>(pso->dhpdev) : nullptr;
  if (!pdev) return 0;
  const EscapeContext context = ContextOf(pdev);
  const BYTE* in = static_cast<const BYTE*>(pvIn);
  switch (iEsc) {
    case escape::QueryEscSupport:
      if (!in || cjIn < sizeof(uint16_t)) return 0;
      return QueryEscSupport(Word(in), pdev);
    case escape::GetPhysPageSize:
    case escape::GetPrintingOffset:
    case escape::GetScalingFactor:
      return 0;
    case escape::SetCopyCount:
      SetCopyCount(pdev, cjIn, in, cjOut, pvOut);
      return 1;
    case escape::PassThrough:
      if (!EscapeAllowedBy(context, 1) || !NeedInput(cjIn, in)) return 0;
      if ((context.language == PdlLanguage::Pcl || context.language == PdlLanguage::Pcl5e) && (cjIn < 5 || std::memcmp(in + 2, "!R!", 3) != 0))
        return 0;
      return Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
    case escape::GetTechnology:
      if (pvOut) std::memcpy(pvOut, kTechnology, std::min<size_t>(cjOut, sizeof kTechnology));
      return 1;
    case escape::EpsPrinting: {
      if (!EscapeAllowedBy(context, 1)) return 0;
      const ULONG answer = Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
      pdev->FlushRecords();
      return answer;
    }
    case escape::PostScriptData:
      if (!EscapeAllowedBy(context, 3) || !NeedInput(cjIn, in)) return 0;
      return Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
    case escape::PostScriptIgnore:
      if (!EscapeAllowedBy(context, 4) || !NeedInput(cjIn, in, sizeof(uint16_t))) return 0;
      pdev->SetPostScriptIgnore(Word(in) != 0);
      return 1;
    case escape::GetDeviceUnits:
    case escape::PostScriptIdentify:
      return 1;
    case escape::BeginPath:
    case escape::EndPath:
      pdev->WriteEscapeRecord(iEsc, nullptr, 0, pvOut, cjOut, 0);
      return 0;
    case escape::ClipToPath:
      if (!NeedInput(cjIn, in, sizeof(uint16_t))) return 0;
      Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
      return Word(in);
    case escape::DownloadHeader:
      if (!EscapeAllowedBy(context, 5)) return 0;
      Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
      if (pvOut && cjOut >= sizeof kProcSetName) std::memcpy(pvOut, kProcSetName, sizeof kProcSetName);
      return 1;
    case escape::PostScriptPassThrough: {
      if (!EscapeAllowedBy(context, 2) || !NeedInput(cjIn, in)) return 0;
      const ULONG answer = Record(pdev, iEsc, cjIn, in, cjOut, pvOut);
      MarkPassThroughSeen(pdev);
      return answer;
    }
    case escape::PostScriptInjection:
      return PostScriptInjection(pdev, cjIn, in, cjOut, pvOut);
    case escape::GetPsFeatureSetting:
      if (!pvOut || !in || cjIn < sizeof(uint32_t)) return 0;
      return PsFeatureSetting(Dword(in), pdev->GetSettingsRecord(), cjOut, pvOut);
    case escape::SpclPassThrough2:
      // The data follows a 4-byte lead: an input without it has nothing to send.
      if (!EscapeAllowedBy(context, 2) || !NeedInput(cjIn, in, kSpclLead)) return 0;
      return Record(pdev, iEsc, cjIn - kSpclLead, in + kSpclLead, cjOut, pvOut);
    case privesc::kTextPath:
      return TextPath(pdev, cjIn, in);
    default:
      if (iEsc >= privesc::kGetPromptFields && iEsc <= privesc::kSetJobInfo)
        return PrivateSettingsEscape(iEsc, pdev->GetSettingsRecord(), pdev->GetDevMode(), cjIn, pvIn, cjOut, pvOut);
      return 0;
  }
}

ULONG WINAPI DrvDrawEscape(SURFOBJ*, ULONG, CLIPOBJ*, RECTL*, ULONG, PVOID) { return 0; }
