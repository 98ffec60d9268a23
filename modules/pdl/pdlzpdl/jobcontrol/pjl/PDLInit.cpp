// Construction and destruction of the job control part, the system and cluster probes of the
// constructor and the cluster lookups. No job output depends on the cluster state: it is
// settled once here and read by nothing that writes to a job.
#include "jobcontrol/PDLInit.h"

#include <cstring>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace {

// ANSI code pages whose text the object converts in that code page; under any other the
// conversions run byte for byte.
constexpr UINT kConvertedCodePages[] = {932, 936, 949, 950, 1256, 1255, 1250, 1254, 874, 1253, 1251};

// The cluster library's entry points in the order of CPDLInit::clusterEntry.
enum ClusterEntry {
  kOpenCluster,
  kGetClusterInformation,
  kCloseCluster,
  kOpenClusterResource,
  kCloseClusterResource,
  kGetClusterResourceKey,
  kClusterRegOpenKey,
  kClusterRegQueryValue,
  kClusterRegCloseKey,
  kClusterEnum,
  kClusterOpenEnum,
  kClusterCloseEnum,
  kClusterResourceControl,
  kClusterEntryCount
};
constexpr const char* kClusterEntryNames[kClusterEntryCount] = {
    "OpenCluster",          "GetClusterInformation", "CloseCluster",       "OpenClusterResource",
    "CloseClusterResource", "GetClusterResourceKey", "ClusterRegOpenKey",  "ClusterRegQueryValue",
    "ClusterRegCloseKey",   "ClusterEnum",           "ClusterOpenEnum",    "ClusterCloseEnum",
    "ClusterResourceControl"};

// The cluster API as the system library exports it.
using ClusterHandle = void*;
using OpenClusterFn = ClusterHandle(WINAPI*)(LPCWSTR name);
using CloseClusterFn = BOOL(WINAPI*)(ClusterHandle cluster);
using GetClusterInformationFn = DWORD(WINAPI*)(ClusterHandle cluster, LPWSTR name, LPDWORD length, void* version);
using ClusterOpenEnumFn = ClusterHandle(WINAPI*)(ClusterHandle cluster, DWORD kinds);
using ClusterEnumFn = DWORD(WINAPI*)(ClusterHandle walk, DWORD index, LPDWORD kind, LPWSTR name, LPDWORD length);
using ClusterCloseEnumFn = DWORD(WINAPI*)(ClusterHandle walk);
using OpenClusterResourceFn = ClusterHandle(WINAPI*)(ClusterHandle cluster, LPCWSTR name);
using CloseClusterResourceFn = BOOL(WINAPI*)(ClusterHandle resource);
using ClusterResourceControlFn = DWORD(WINAPI*)(ClusterHandle resource, ClusterHandle node, DWORD code, void* in,
                                                DWORD inSize, void* out, DWORD outSize, LPDWORD returned);

constexpr DWORD kClusterEnumResource = 4;
constexpr DWORD kResourceGetResourceType = 0x0100002D;
constexpr DWORD kResourceGetName = 0x01000029;
constexpr DWORD kResourceGetId = 0x01000039;
constexpr size_t kClusterNameUnits = 260;
constexpr DWORD kInitPlatformNt = 2;  // VER_PLATFORM_WIN32_NT
constexpr char16_t kPrintSpoolerType[] = u"Print Spooler";

template <class Fn>
Fn Entry(FARPROC const (&entries)[kClusterEntryCount], ClusterEntry which) {
  return reinterpret_cast<Fn>(entries[which]);
}

bool IsVersion52OrLater() {
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return false;
  if (version.dwPlatformId != kInitPlatformNt) return false;
  return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 2);
}

}  // namespace

CPDLInit::CPDLInit(PdlKind kind) : pdlKind(kind) {
  const UINT ansiCodePage = GetACP();
  for (UINT converted : kConvertedCodePages)
    if (ansiCodePage == converted) codePage = converted;
  isServer2003OrLater = IsServer2003OrLater();
}

// Most jobs never ask about a cluster: the library is loaded and the node probed on the first
// cluster lookup, once.
void CPDLInit::AskCluster() {
  if (clusterAsked) return;
  clusterAsked = true;
  if (isServer2003OrLater) LoadClusterApi();
  if (clusterModule) {
    clusterSpoolerId[0] = 0;
    clusterSpoolerName[0] = 0;
    clusterDriverDirectory[0] = 0;
    isClusterNode = ProbeCluster();
  }
}

CPDLInit::~CPDLInit() {
  // The prepared login password must not outlive the object in freed memory.
  volatile char* password = loginPasswordValue;
  for (size_t i = 0; i < sizeof loginPasswordValue; ++i) password[i] = 0;
  if (ipHelperModule) FreeLibrary(ipHelperModule);
  ipHelperModule = nullptr;
  delete[] mailboxEntries;
  mailboxEntries = nullptr;
  mailboxCount = 0;
  if (clusterModule) FreeLibrary(clusterModule);
  clusterModule = nullptr;
}

bool CPDLInit::IsServer2003OrLater() { return IsVersion52OrLater(); }

// The cluster library is a system library: it is loaded from the system directory only, never
// found along the search path where a planted copy could stand in for it.
void CPDLInit::LoadClusterApi() {
  char path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length + sizeof "\\ClusApi.dll" > MAX_PATH) return;
  std::strcat(path, "\\ClusApi.dll");
  HMODULE module = LoadLibraryA(path);
  if (!module) return;
  for (int i = 0; i < kClusterEntryCount; ++i) {
    clusterEntry[i] = GetProcAddress(module, kClusterEntryNames[i]);
    if (!clusterEntry[i]) {
      FreeLibrary(module);
      for (FARPROC& entry : clusterEntry) entry = nullptr;
      return;
    }
  }
  clusterModule = module;
}

bool CPDLInit::ProbeCluster() {
  if (!IsVersion52OrLater() || !clusterModule) return false;
  auto open = Entry<OpenClusterFn>(clusterEntry, kOpenCluster);
  auto close = Entry<CloseClusterFn>(clusterEntry, kCloseCluster);
  if (!open || !close) return false;
  ClusterHandle cluster = open(nullptr);
  if (!cluster) return false;
  close(cluster);
  return true;
}

namespace {

// Walks the local cluster's resources to the first Print Spooler resource and asks it the
// given control code into out (kClusterNameUnits units). False when any step fails.
bool AskPrintSpooler(FARPROC const (&entries)[kClusterEntryCount], DWORD code, WCHAR* out) {
  auto open = Entry<OpenClusterFn>(entries, kOpenCluster);
  auto close = Entry<CloseClusterFn>(entries, kCloseCluster);
  auto openEnum = Entry<ClusterOpenEnumFn>(entries, kClusterOpenEnum);
  auto next = Entry<ClusterEnumFn>(entries, kClusterEnum);
  auto closeEnum = Entry<ClusterCloseEnumFn>(entries, kClusterCloseEnum);
  auto openResource = Entry<OpenClusterResourceFn>(entries, kOpenClusterResource);
  auto closeResource = Entry<CloseClusterResourceFn>(entries, kCloseClusterResource);
  auto control = Entry<ClusterResourceControlFn>(entries, kClusterResourceControl);
  if (!open || !close || !openEnum || !next || !closeEnum || !openResource || !closeResource || !control)
    return false;
  ClusterHandle cluster = open(nullptr);
  if (!cluster) return false;
  bool found = false;
  if (ClusterHandle walk = openEnum(cluster, kClusterEnumResource)) {
    WCHAR name[kClusterNameUnits];
    for (DWORD index = 0; !found; ++index) {
      DWORD kind = 0;
      DWORD length = kClusterNameUnits;
      if (next(walk, index, &kind, name, &length) != ERROR_SUCCESS) break;
      ClusterHandle resource = openResource(cluster, name);
      if (!resource) continue;
      WCHAR type[kClusterNameUnits] = {};
      DWORD returned = 0;
      if (control(resource, nullptr, kResourceGetResourceType, nullptr, 0, type, sizeof type, &returned) ==
              ERROR_SUCCESS &&
          std::u16string(type) == kPrintSpoolerType) {
        WCHAR answer[kClusterNameUnits] = {};
        if (control(resource, nullptr, code, nullptr, 0, answer, sizeof answer - sizeof(WCHAR), &returned) ==
            ERROR_SUCCESS) {
          wcscpy(out, answer);
          found = true;
        }
      }
      closeResource(resource);
    }
    closeEnum(walk);
  }
  close(cluster);
  return found;
}

}  // namespace

bool CPDLInit::FindClusterSpoolerName() {
  AskCluster();
  if (clusterSpoolerName[0]) return true;
  if (!clusterModule) return false;
  return AskPrintSpooler(clusterEntry, kResourceGetName, clusterSpoolerName);
}

bool CPDLInit::FindClusterSpoolerId() {
  AskCluster();
  if (!clusterModule) return false;
  for (ClusterEntry needed : {kOpenCluster, kCloseCluster, kClusterOpenEnum, kClusterEnum, kClusterCloseEnum,
                              kOpenClusterResource, kCloseClusterResource, kClusterResourceControl}) {
    if (clusterEntry[needed]) continue;
    FreeLibrary(clusterModule);
    clusterModule = nullptr;
    return false;
  }
  return AskPrintSpooler(clusterEntry, kResourceGetId, clusterSpoolerId);
}

bool CPDLInit::BuildClusterDriverDirectory() {
  AskCluster();
  if (!clusterModule || !clusterSpoolerId[0]) return false;
  WCHAR system[MAX_PATH] = {};
  if (!GetSystemDirectoryW(system, MAX_PATH)) return false;
  const std::u16string directory =
      std::u16string(system) + u"\\spool\\drivers\\" + std::u16string(clusterSpoolerId) + u"\\Drivers";
  if (directory.size() >= std::size(clusterDriverDirectory)) return false;
  wcscpy(clusterDriverDirectory, directory.c_str());
  return true;
}

void CPDLInit::CheckClusterPrinterName(CApiPrintJob* job) {
  AskCluster();
  if (!job || !isClusterNode || !clusterModule) return;
  auto open = Entry<OpenClusterFn>(clusterEntry, kOpenCluster);
  auto information = Entry<GetClusterInformationFn>(clusterEntry, kGetClusterInformation);
  auto close = Entry<CloseClusterFn>(clusterEntry, kCloseCluster);
  CApiPrinterData* data = job->GetPrinterData();
  if (!open || !information || !close || !data || !data->GetPrinterName()) return;
  const std::u16string printer = data->GetPrinterName();
  const size_t first = printer.find_first_not_of(u'\\');
  if (first == std::u16string::npos) return;
  const std::u16string server = printer.substr(first, printer.find(u'\\', first) - first);
  ClusterHandle cluster = open(nullptr);
  if (!cluster) return;
  WCHAR name[kClusterNameUnits] = {};
  DWORD length = kClusterNameUnits;
  const bool named = information(cluster, name, &length, nullptr) == ERROR_SUCCESS;
  close(cluster);
  if (named && server != std::u16string(name)) isClusterNode = false;
}
