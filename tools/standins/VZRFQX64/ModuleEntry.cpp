// The render filter module's entry: GetClass answers the filter object for the class name the
// print job asks for.
#include <windows.h>

#include <new>

#include "RenderFilter.h"

namespace {
constexpr unsigned kHostVersion = 14;
}

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != kHostVersion || className == nullptr || lstrcmpiA(className, "CRndrF") != 0)
    return nullptr;
  return static_cast<CApiRenderFilter*>(new (std::nothrow) CRenderFilter());
}
