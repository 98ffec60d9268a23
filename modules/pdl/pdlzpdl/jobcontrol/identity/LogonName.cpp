#include "jobcontrol/LogonName.h"

#include <windows.h>

#include "jobcontrol/JobRecords.h"

namespace jobname {

namespace {

constexpr DWORD kPlatformNt = 2;  // VER_PLATFORM_WIN32_NT
constexpr uint32_t kRegistryNameBytes = 31;
constexpr DWORD kAccountNameBytes = 260;

bool IsNtPlatform() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == kPlatformNt;
}

}  // namespace

std::string LogonUserName(CApiPrintJob* job, const ModelCapabilityRecord* model, bool* asked) {
  *asked = false;
  if (jobrec::ModelBit(model, modelrec::ModelBit::LogonUserName)) {
    *asked = true;
    char name[kRegistryNameBytes + 1] = {};
    uint32_t size = kRegistryNameBytes;
    const bool nt = IsNtPlatform();
    const char* key = nt ? "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon" : "Network\\Logon";
    const char* value = nt ? "DefaultUserName" : "username";
    if (!job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, key, value, name, &size)) return "";
    name[kRegistryNameBytes] = 0;
    return name;
  }
  if (jobrec::ModelBit(model, modelrec::ModelBit::LogonNameValue)) {
    *asked = true;
    char name[kAccountNameBytes] = {};
    DWORD size = kAccountNameBytes;
    if (GetUserNameA(name, &size)) return name;
    return jobrec::ModelSeries(model) == 7 ? "Unknown" : "No UserName";
  }
  return "";
}

}  // namespace jobname
