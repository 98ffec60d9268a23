// Test library built apart from the printer data, as a module is: it knows only the
// CApiPrinterData interface and reports what a few operations answer through it.
#include <cstdio>
#include <cstring>
#include <string>

#include "printerdata/ApiPrinterData.h"

namespace {

std::string Narrow(CApiPrinterData* pd, const WCHAR* text) {
  char buffer[520];
  return pd->ToNarrow(buffer, text, false);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ProbePrinterData(CApiPrinterData* pd, char* report, int size) {
  std::string r;
  r += "name=" + Narrow(pd, pd->GetPrinterName()) + "\n";
  r += "registry=" + Narrow(pd, pd->GetRegistryPrinterName()) + "\n";
  r += "connection=" + Narrow(pd, pd->GetConnectionName()) + "\n";
  r += "driver=" + Narrow(pd, pd->GetDriverName()) + "\n";
  r += "directory=" + Narrow(pd, pd->GetDriverDirectory()) + "\n";
  r += "kind=" + std::to_string(pd->GetEnvironmentKind()) + "\n";
  r += "readonly=" + std::to_string(pd->IsReadOnly()) + " write=" + std::to_string(pd->IsWriteAllowed()) + "\n";
  r += "protected=" + std::to_string(pd->IsPrinterDataWriteProtected()) + "\n";
  // The answer is the printer data object itself, a class a module does not see.
  const bool same = static_cast<void*>(pd->SetSharedStorageMode(true)) == static_cast<void*>(pd);
  r += "shared=" + std::to_string(same && pd->IsSharedStorageMode());
  pd->SetSharedStorageMode(false);
  r += std::to_string(pd->IsSharedStorageMode()) + "\n";

  DWORD value = 0x12345678;
  bool set = pd->SetUserValue("ProbeValue", &value, REG_DWORD, sizeof value);
  DWORD back = 0;
  uint32_t size32 = sizeof back;
  bool got = pd->GetUserValue("ProbeValue", &back, &size32);
  char hex[32];
  std::snprintf(hex, sizeof hex, "%08X", back);
  r += "user=" + std::to_string(set) + std::to_string(got) + ":" + hex + "\n";

  uint32_t needed = 0;
  pd->GetPrinterDataValue("ProbeData", nullptr, &needed);
  char data[64] = {};
  uint32_t dataSize = sizeof data;
  bool read = pd->GetPrinterDataValue("ProbeData", data, &dataSize);
  r += "data=" + std::to_string(needed) + "," + std::to_string(read) + ":" + std::string(data) + "\n";

  char copy[16];
  r += std::string("copy=") + pd->CopyTextA(copy, "abc") + "\n";
  r += "codepage=" + std::to_string(pd->GetCodePage()) + "\n";
  r += "handle=" + std::to_string(pd->GetPrinterHandle() != nullptr) + "\n";
  r += "dc=" + std::to_string(pd->HasMemoryDC()) + "\n";
  std::snprintf(report, static_cast<size_t>(size), "%s", r.c_str());
  return static_cast<int>(r.size());
}
