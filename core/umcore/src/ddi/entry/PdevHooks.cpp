// The PDEV hooks: enabling, completing and disabling the PDEV and its surface, resetting
// it, and the document and page hooks. GDI passes the PDEV as dhpdev.
#include <cstring>
#include <new>

#include "ddi/Printer.h"
#include "printerdata/DebugMessage.h"

namespace {

CPrinter* PdevOf(SURFOBJ* pso) { return pso ? reinterpret_cast<CPrinter*>(pso->dhpdev) : nullptr; }

bool ReadsUnload(HANDLE printer) {
  DWORD type = 0, needed = 0, value = 0;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"UnLoad"), &type, reinterpret_cast<LPBYTE>(&value),
                             sizeof value, &needed);
  return rc == ERROR_SUCCESS && value != 0;
}

}  // namespace

DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                            ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver) {
  if (ReadsUnload(hDriver) || !pdm) return nullptr;
  auto* pdev = new (std::nothrow) CPrinter(hDriver, hdev, pwszLogAddress);
  if (!pdev) return nullptr;
  GDIINFO gi{};
  DEVINFO di{};
  const char* cause = nullptr;
  if (!pdev->ReadSetupValue()) cause = "the printer has no Setup value";
  else if (!pdev->Enable(pdm)) cause = "no settings record or no model data";
  else if (!pdev->FillGdiInfo(&gi) || !pdev->FillDevInfo(&di)) cause = "GDIINFO or DEVINFO cannot be filled";
  if (cause) {
    debugmsg::Failure("DrvEnablePDEV", cause);
    delete pdev;
    return nullptr;
  }
  // GDI's buffers take as much of each structure as their sizes allow.
  if (pdevcaps) std::memcpy(pdevcaps, &gi, cjCaps < sizeof gi ? cjCaps : sizeof gi);
  if (pdi) std::memcpy(pdi, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
  if (phsurfPatterns)
    for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(pdev);
}

void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (dhpdev) reinterpret_cast<CPrinter*>(dhpdev)->CompletePDEV(hdev);
}

void WINAPI DrvDisablePDEV(DHPDEV dhpdev) { delete reinterpret_cast<CPrinter*>(dhpdev); }

HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  return dhpdev ? reinterpret_cast<CPrinter*>(dhpdev)->CreateSurface() : nullptr;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  if (dhpdev) reinterpret_cast<CPrinter*>(dhpdev)->DeleteSurface();
}

BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  if (!dhpdevOld || !dhpdevNew) return FALSE;
  return reinterpret_cast<CPrinter*>(dhpdevNew)->Reset(reinterpret_cast<CPrinter*>(dhpdevOld));
}

BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  CPrinter* pdev = PdevOf(pso);
  return pdev ? pdev->OnStartDoc(pwszDocName, dwJobId) : FALSE;
}

BOOL WINAPI DrvStartPage(SURFOBJ* pso) {
  CPrinter* pdev = PdevOf(pso);
  return pdev ? pdev->OnStartPage() : FALSE;
}

BOOL WINAPI DrvSendPage(SURFOBJ* pso) {
  CPrinter* pdev = PdevOf(pso);
  return pdev ? pdev->OnSendPage() : FALSE;
}

BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG) {
  CPrinter* pdev = PdevOf(pso);
  return pdev ? pdev->OnEndDoc() : FALSE;
}
