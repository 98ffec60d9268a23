/*
 * Loads a printer driver library, confirms that it is a user-mode driver, enables it and files its
 * hook functions in a table by index. The constructor either completes all of this or unloads the
 * library and throws. The destructor disables the driver first, while its code is still loaded.
 */
#include "DriverLibrary.h"

#include "HostError.h"
#include "platform/text.h"

namespace printhost {

DriverLibrary::DriverLibrary(const std::u16string& path) {
  const std::string name = platform::Utf16ToUtf8(path);
  module_ = LoadLibraryW(path.c_str());
  if (!module_) throw HostError("LoadLibraryW(\"" + name + "\")");
  try {
    auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(GetProcAddress(module_, "DrvQueryDriverInfo"));
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
    disable_ = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(module_, "DrvDisableDriver"));
    if (!query) throw HostError("GetProcAddress(DrvQueryDriverInfo) in " + name);
    if (!enable) throw HostError("GetProcAddress(DrvEnableDriver) in " + name);
    // GDI loads only user-mode drivers into the printing process.
    DWORD userMode = 0, needed = 0;
    if (!query(DRVQUERY_USERMODE, &userMode, sizeof userMode, &needed))
      throw HostError("DrvQueryDriverInfo(DRVQUERY_USERMODE)");
    if (!userMode) throw HostError::Because("the library is not a user-mode printer driver", ERROR_INVALID_DATA);
    if (!enable(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof enableData_, &enableData_)) throw HostError("DrvEnableDriver");
    // A null table is accepted with a count of 0, since the loop then reads nothing.
    if (!enableData_.pdrvfn && enableData_.c)
      throw HostError::Because("DrvEnableDriver answered no hook table", ERROR_INVALID_DATA);
    for (ULONG i = 0; i < enableData_.c; ++i) {
      const DRVFN& row = enableData_.pdrvfn[i];
      // The index comes from the driver, so it is checked before it selects a place in the table.
      // If an index occurs twice, the later row stays.
      if (row.iFunc > INDEX_LAST)
        throw HostError::Because("DrvEnableDriver answered hook index " + std::to_string(row.iFunc) + ", out of range",
                                 ERROR_INVALID_DATA);
      hooks_[row.iFunc] = row.pfn;
    }
  } catch (...) {
    // The destructor does not run when the constructor throws, so the library is released here.
    FreeLibrary(module_);
    throw;
  }
}

DriverLibrary::~DriverLibrary() {
  // The constructor does not insist on DrvDisableDriver, so the pointer can be null.
  if (disable_) disable_();
  FreeLibrary(module_);
}

void DriverLibrary::Missing(const char* name) {
  throw HostError::Because(std::string("the driver's hook table has no ") + name, ERROR_PROC_NOT_FOUND);
}

}  // namespace printhost
