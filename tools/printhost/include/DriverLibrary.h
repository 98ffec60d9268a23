// The printer graphics driver as GDI loads it: the library, its driver-information check,
// its enable data and the hooks of its table by DDI index. The destructor disables the
// driver and unloads the library.
#pragma once

#include <windows.h>

#include <string>

#include "win/winddi.h"

namespace printhost {

class DriverLibrary {
 public:
  // Loads the library at path (a Windows path of the driver directory or a host path),
  // checks that it is a user-mode driver and enables it. Throws HostError naming the step.
  explicit DriverLibrary(const std::u16string& path);
  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  const DRVENABLEDATA& EnableData() const { return enableData_; }
  // The hook of this DDI index, or null when the table has none.
  PFN Hook(ULONG index) const { return index <= INDEX_LAST ? hooks_[index] : nullptr; }
  template <class F>
  F Get(ULONG index) const {
    return reinterpret_cast<F>(Hook(index));
  }
  // Like Get, but a missing hook is a HostError naming it.
  template <class F>
  F Require(ULONG index, const char* name) const {
    F f = Get<F>(index);
    if (!f) Missing(name);
    return f;
  }

 private:
  [[noreturn]] static void Missing(const char* name);
  HMODULE module_ = nullptr;
  DRVENABLEDATA enableData_{};
  PFN hooks_[INDEX_LAST + 1]{};
  PFN_DrvDisableDriver disable_ = nullptr;
};

}  // namespace printhost
