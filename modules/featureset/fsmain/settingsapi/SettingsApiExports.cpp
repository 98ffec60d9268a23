// The exports of the driver settings API: plain functions with undecorated names through which
// an outside program opens a printer, reads and changes its settings by data id, saves them as
// the printer's defaults and asks why the last call failed. A handle is refused unless it names
// an open control object.
#include <windows.h>

#include "win/devmode.h"
#include "win/spooler.h"

#include "settingsapi/DriverControl.h"

using settingsapi::CDriverControl;

namespace {

CDriverControl* Open(HANDLE handle) {
  auto* control = static_cast<CDriverControl*>(handle);
  return CDriverControl::IsOpen(control) ? control : nullptr;
}

// The access rights tried in order: administer and use, use, the printer's defaults.
constexpr DWORD kAllAccess = 0xF000C;
constexpr DWORD kUseAccess = PRINTER_ACCESS_USE;

}  // namespace

extern "C" DRVEXPORT HANDLE DOVIraz_OpenDeviceByName(const WCHAR* name, uint32_t apiVersion) {
  if (apiVersion > settingsapi::kApiVersion || !name || !*name) return nullptr;
  std::u16string printer = reinterpret_cast<const char16_t*>(name);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, kAllAccess}, use{nullptr, nullptr, kUseAccess};
  if (!OpenPrinterW(reinterpret_cast<LPWSTR>(printer.data()), &h, &all) &&
      !OpenPrinterW(reinterpret_cast<LPWSTR>(printer.data()), &h, &use) &&
      !OpenPrinterW(reinterpret_cast<LPWSTR>(printer.data()), &h, nullptr))
    return nullptr;
  // The control object owns the handle it was opened with, and closes it with itself.
  return CDriverControl::Create(h, true, printer);
}

extern "C" DRVEXPORT HANDLE DOVIraz_OpenDeviceByHandle(HANDLE printer, uint32_t apiVersion) {
  if (!printer || apiVersion > settingsapi::kApiVersion) return nullptr;
  // The caller's handle stays the caller's.
  return CDriverControl::Create(printer, false, u"");
}

// The plug-in services' door (the sheet's and the job's plug-in utility, which load this
// library by file name): a control object over the host's printer data, its current DEVMODE
// and setup data changed in place. Closed with DOVIraz_CloseDevice; the other exports serve it
// as any other, but saving is the host's (refused with code 3).
extern "C" DRVEXPORT HANDLE DOVIraz_OpenHostDevice(HANDLE printer, DEVMODEW* devmode, CApiPrinterData* host,
                                                   uint32_t apiVersion) {
  if (!printer || !devmode || !host || apiVersion > settingsapi::kApiVersion) return nullptr;
  return CDriverControl::CreateForHost(printer, devmode, host);
}

extern "C" DRVEXPORT uint32_t DOVIraz_CloseDevice(HANDLE handle) {
  return static_cast<uint32_t>(CDriverControl::Destroy(static_cast<CDriverControl*>(handle)));
}

extern "C" DRVEXPORT uint32_t DOVIraz_SetData(HANDLE handle, int32_t id, void* record) {
  CDriverControl* control = Open(handle);
  return control ? control->SetData(id, record) : 0;
}

extern "C" DRVEXPORT uint32_t DOVIraz_GetData(HANDLE handle, int32_t id, void* record) {
  CDriverControl* control = Open(handle);
  return control ? control->GetData(id, record) : 0;
}

extern "C" DRVEXPORT uint32_t DOVIraz_SaveSettingsAsDefault(HANDLE handle) {
  CDriverControl* control = Open(handle);
  return control ? control->SaveSettingsAsDefault() : settingsapi::kNoHandle;
}

extern "C" DRVEXPORT uint32_t DOVIraz_GetLastError(HANDLE handle) {
  CDriverControl* control = Open(handle);
  return control ? control->LastError() : settingsapi::kNoHandle;
}
