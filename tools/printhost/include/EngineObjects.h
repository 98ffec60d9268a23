// Owners of the engine objects the host makes for one call: each is deleted with the
// engine's own delete function when its owner goes out of scope.
#pragma once

#include <memory>

#include "platform/ddi_engine.h"
#include "win/winddi.h"

namespace printhost {

template <auto Delete>
struct EngineDeleter {
  template <class T>
  void operator()(T* p) const {
    Delete(p);
  }
};

using PathPtr = std::unique_ptr<PATHOBJ, EngineDeleter<&EngDeletePath>>;
using StringPtr = std::unique_ptr<STROBJ, EngineDeleter<&ddi::DeleteString>>;
using XlatePtr = std::unique_ptr<XLATEOBJ, EngineDeleter<&ddi::DeleteXlate>>;
using ClipPtr = std::unique_ptr<CLIPOBJ, EngineDeleter<&ddi::DeleteClip>>;

}  // namespace printhost
