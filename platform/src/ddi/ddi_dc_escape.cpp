// Printer device contexts: a DC that a print host binds to a driver's device and surface
// passes ExtEscape to the driver's DrvEscape hook, as GDI does for a printer DC.
#include <map>
#include <mutex>

#include "platform/ddi_engine.h"
#include "win/error.h"
#include "win/gdi.h"

namespace {

struct Binding {
  HDEV hdev;
  SURFOBJ* surface;
};

std::mutex g_lock;
std::map<HDC, Binding>& Bindings() {
  static auto* bindings = new std::map<HDC, Binding>;
  return *bindings;
}

}  // namespace

namespace ddi {

void BindDeviceContext(HDC hdc, HDEV hdev, SURFOBJ* surface) {
  std::lock_guard<std::mutex> g(g_lock);
  if (hdev && surface) Bindings()[hdc] = Binding{hdev, surface};
  else Bindings().erase(hdc);
}

}  // namespace ddi

int WINAPI ExtEscape(HDC hdc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output) {
  Binding binding{};
  {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Bindings().find(hdc);
    if (it == Bindings().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;  // a DC of no printer: the escape is not supported
    }
    binding = it->second;
  }
  auto drvEscape = reinterpret_cast<PFN_DrvEscape>(ddi::GetHook(binding.hdev, INDEX_DrvEscape));
  if (!drvEscape || inputSize < 0 || outputSize < 0) return 0;
  const ULONG answer = drvEscape(binding.surface, static_cast<ULONG>(escape), static_cast<ULONG>(inputSize),
                                 const_cast<char*>(input), static_cast<ULONG>(outputSize), output);
  return static_cast<int>(answer);
}
