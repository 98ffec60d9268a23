// Cluster support of CPrinterData: whether this machine is a node of a printer cluster, and
// which cluster resource is the spooler whose drivers folder holds this printer's driver.
// The cluster API library is loaded by name; a machine without it is not a node.
#include <cstring>

#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"

namespace {

typedef void* HCLUSTER;
typedef void* HRESOURCE;
typedef void* HCLUSENUM;

constexpr DWORD CLUSTER_ENUM_RESOURCE = 0x00000004;
constexpr DWORD CLUSCTL_RESOURCE_GET_RESOURCE_TYPE = 0x0100002D;
constexpr DWORD CLUSCTL_RESOURCE_GET_ID = 0x01000039;

typedef HCLUSTER (*PFN_OpenCluster)(const WCHAR*);
typedef BOOL (*PFN_CloseCluster)(HCLUSTER);
typedef HRESOURCE (*PFN_OpenClusterResource)(HCLUSTER, const WCHAR*);
typedef BOOL (*PFN_CloseClusterResource)(HRESOURCE);
typedef DWORD (*PFN_ClusterResourceControl)(HRESOURCE, void*, DWORD, void*, DWORD, void*, DWORD, DWORD*);
typedef HCLUSENUM (*PFN_ClusterOpenEnum)(HCLUSTER, DWORD);
typedef DWORD (*PFN_ClusterEnum)(HCLUSENUM, DWORD, DWORD*, WCHAR*, DWORD*);
typedef DWORD (*PFN_ClusterCloseEnum)(HCLUSENUM);

template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

bool EqualNoCase(const WCHAR* a, const WCHAR* b) {
  for (; *a && *b; ++a, ++b) {
    WCHAR x = (*a >= u'A' && *a <= u'Z') ? *a + 32 : *a;
    WCHAR y = (*b >= u'A' && *b <= u'Z') ? *b + 32 : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

void CPrinterData::ProbeCluster() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return;
  m_bClusterCapable = version.dwMajorVersion > 5 ||
                      (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5 &&
                       version.dwMinorVersion >= 2);
  if (!m_bClusterCapable) return;
  m_hClusterApi = LoadLibraryCached("ClusApi.dll");
  if (!m_hClusterApi) return;
  auto openCluster = Proc<PFN_OpenCluster>(m_hClusterApi, "OpenCluster");
  auto closeCluster = Proc<PFN_CloseCluster>(m_hClusterApi, "CloseCluster");
  if (!openCluster || !closeCluster) return;
  if (HCLUSTER cluster = openCluster(nullptr)) {
    m_bClusterNode = true;
    closeCluster(cluster);
  } else if (GetLastError() == ERROR_ACCESS_DENIED) {
    m_bClusterAccessDenied = true;
  }
}

void CPrinterData::FindClusterSpoolerResource() {
  if (m_szClusterResourceId[0] || !m_hClusterApi) return;
  auto openCluster = Proc<PFN_OpenCluster>(m_hClusterApi, "OpenCluster");
  auto openResource = Proc<PFN_OpenClusterResource>(m_hClusterApi, "OpenClusterResource");
  auto control = Proc<PFN_ClusterResourceControl>(m_hClusterApi, "ClusterResourceControl");
  auto closeResource = Proc<PFN_CloseClusterResource>(m_hClusterApi, "CloseClusterResource");
  auto closeCluster = Proc<PFN_CloseCluster>(m_hClusterApi, "CloseCluster");
  auto clusterEnum = Proc<PFN_ClusterEnum>(m_hClusterApi, "ClusterEnum");
  auto openEnum = Proc<PFN_ClusterOpenEnum>(m_hClusterApi, "ClusterOpenEnum");
  auto closeEnum = Proc<PFN_ClusterCloseEnum>(m_hClusterApi, "ClusterCloseEnum");
  if (!openCluster || !openResource || !control || !closeResource || !closeCluster || !clusterEnum || !openEnum ||
      !closeEnum) {
    // The cache owns the library and frees it at detach; this object only forgets it.
    m_hClusterApi = nullptr;
    return;
  }
  HCLUSTER cluster = openCluster(nullptr);
  if (!cluster) return;
  if (HCLUSENUM resources = openEnum(cluster, CLUSTER_ENUM_RESOURCE)) {
    bool done = false;
    for (DWORD index = 0; !done; ++index) {
      WCHAR name[kNameLength] = {};
      DWORD type = 0, length = kNameLength;
      if (clusterEnum(resources, index, &type, name, &length) != ERROR_SUCCESS) break;
      HRESOURCE resource = openResource(cluster, name);
      if (!resource) continue;
      WCHAR resourceType[130] = {};
      DWORD returned = 0;
      if (control(resource, nullptr, CLUSCTL_RESOURCE_GET_RESOURCE_TYPE, nullptr, 0, resourceType,
                  sizeof(resourceType) - sizeof(WCHAR), &returned) == ERROR_SUCCESS &&
          EqualNoCase(resourceType, u"Print Spooler")) {
        WCHAR id[130] = {};
        if (control(resource, nullptr, CLUSCTL_RESOURCE_GET_ID, nullptr, 0, id, sizeof(id) - sizeof(WCHAR),
                    &returned) != ERROR_SUCCESS) {
          m_szClusterResourceId[0] = 0;
          done = true;
        } else if (id[0] && std::u16string(m_szDriverFilePath).find(id) != std::u16string::npos) {
          std::memcpy(m_szClusterResourceId, id, sizeof(id));
          done = true;
        }
      }
      closeResource(resource);
    }
    closeEnum(resources);
  }
  closeCluster(cluster);
}

void CPrinterData::BuildClusterDriversRoot() {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  ToWide(m_szClusterDriversRoot, system, false);
  std::u16string root = std::u16string(m_szClusterDriversRoot) + u"\\spool\\drivers";
  if (m_szClusterResourceId[0]) root.append(u"\\").append(m_szClusterResourceId).append(u"\\Drivers");
  root.resize(std::min<size_t>(root.size(), kNameLength - 1));
  std::memcpy(m_szClusterDriversRoot, root.c_str(), (root.size() + 1) * sizeof(WCHAR));
}
