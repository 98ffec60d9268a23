// The failover cluster API of a machine that is no cluster node: opening the local cluster
// fails as it does where the cluster service is not running, and nothing can be enumerated.
#include <windows.h>

#include <cstdint>

namespace {
constexpr DWORD kServiceUnavailable = 1722;  // RPC_S_SERVER_UNAVAILABLE
}

extern "C" {

__attribute__((visibility("default"))) void* OpenCluster(const WCHAR*) {
  OutputDebugStringA("ClusApi: OpenCluster: this machine is not a cluster node\n");
  SetLastError(kServiceUnavailable);
  return nullptr;
}

__attribute__((visibility("default"))) BOOL CloseCluster(void*) { return TRUE; }

__attribute__((visibility("default"))) void* OpenClusterResource(void*, const WCHAR*) {
  SetLastError(kServiceUnavailable);
  return nullptr;
}

__attribute__((visibility("default"))) BOOL CloseClusterResource(void*) { return TRUE; }

__attribute__((visibility("default"))) DWORD ClusterResourceControl(void*, void*, DWORD, void*, DWORD, void*, DWORD,
                                                                    DWORD*) {
  return kServiceUnavailable;
}

__attribute__((visibility("default"))) void* ClusterOpenEnum(void*, DWORD) {
  SetLastError(kServiceUnavailable);
  return nullptr;
}

__attribute__((visibility("default"))) DWORD ClusterEnum(void*, DWORD, DWORD*, WCHAR*, DWORD*) {
  return ERROR_NO_MORE_ITEMS;
}

__attribute__((visibility("default"))) DWORD ClusterCloseEnum(void*) { return ERROR_SUCCESS; }

}
