// A test driver that is the rendering library with some drawing hooks refused: it loads the
// library named by ZO_REFUSING_DRIVER_TARGET (a host path), hands GDI that library's hook
// table with the hooks whose DDI indexes ZO_REFUSE_HOOKS lists (comma-separated) answering
// FALSE, so that the host's simpler forms of those drawings reach the real library (and a
// refused DrvSendPage cancels the job).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "win/winddi.h"

namespace {

HMODULE g_target = nullptr;
DRVFN g_table[INDEX_LAST + 1];

BOOL WINAPI RefuseTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return FALSE;
}
BOOL WINAPI RefuseLineTo(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) { return FALSE; }
BOOL WINAPI RefuseStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return FALSE;
}
BOOL WINAPI RefuseFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return FALSE; }
BOOL WINAPI RefuseStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*,
                                    MIX, FLONG) {
  return FALSE;
}

// The job is cancelled at the page's end, as a user driver reports it.
BOOL WINAPI RefuseSendPage(SURFOBJ*) {
  SetLastError(ERROR_PRINT_CANCELLED);
  return FALSE;
}

PFN Refuser(ULONG index) {
  switch (index) {
    case INDEX_DrvSendPage:
      return reinterpret_cast<PFN>(&RefuseSendPage);
    case INDEX_DrvTextOut:
      return reinterpret_cast<PFN>(&RefuseTextOut);
    case INDEX_DrvLineTo:
      return reinterpret_cast<PFN>(&RefuseLineTo);
    case INDEX_DrvStrokePath:
      return reinterpret_cast<PFN>(&RefuseStrokePath);
    case INDEX_DrvFillPath:
      return reinterpret_cast<PFN>(&RefuseFillPath);
    case INDEX_DrvStrokeAndFillPath:
      return reinterpret_cast<PFN>(&RefuseStrokeAndFillPath);
  }
  return nullptr;
}

bool Refused(ULONG index) {
  const char* list = std::getenv("ZO_REFUSE_HOOKS");
  if (!list) return false;
  // Built by appending: g++ 12 misreads the operator+ forms at -O3 (-Wrestrict).
  std::string wanted(1, ',');
  wanted.append(list).push_back(',');
  std::string key(1, ',');
  key.append(std::to_string(index)).push_back(',');
  return wanted.find(key) != std::string::npos;
}

template <class F>
F Target(const char* name) {
  if (!g_target) {
    const char* path = std::getenv("ZO_REFUSING_DRIVER_TARGET");
    if (path) g_target = LoadLibraryA(path);
  }
  return g_target ? reinterpret_cast<F>(GetProcAddress(g_target, name)) : nullptr;
}

}  // namespace

extern "C" DRVEXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  auto f = Target<PFN_DrvQueryDriverInfo>("DrvQueryDriverInfo");
  return f ? f(mode, buffer, size, needed) : FALSE;
}

extern "C" DRVEXPORT BOOL WINAPI DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
  auto f = Target<PFN_DrvEnableDriver>("DrvEnableDriver");
  if (!f || !f(version, size, data) || data->c > INDEX_LAST + 1) return FALSE;
  for (ULONG i = 0; i < data->c; ++i) {
    g_table[i] = data->pdrvfn[i];
    if (Refused(g_table[i].iFunc) && Refuser(g_table[i].iFunc)) g_table[i].pfn = Refuser(g_table[i].iFunc);
  }
  data->pdrvfn = g_table;
  return TRUE;
}

extern "C" DRVEXPORT void WINAPI DrvDisableDriver() {
  if (auto f = Target<PFN_DrvDisableDriver>("DrvDisableDriver")) f();
  if (g_target) FreeLibrary(g_target);
  g_target = nullptr;
}
