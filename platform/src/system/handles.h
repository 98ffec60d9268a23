// The process-wide table of kernel-style handles (files, find searches, printers,
// mutexes, registry keys ...). Every handle names a reference-counted object; CloseHandle
// and the kind-specific close calls drop the table's reference.
#pragma once

#include <memory>

#include "win/types.h"

namespace plat {

struct Object {
  virtual ~Object() = default;
};

HANDLE AddHandle(std::shared_ptr<Object> object);
std::shared_ptr<Object> LookupHandle(HANDLE h);
// Removes the handle; answers the object it named (null for an unknown handle).
std::shared_ptr<Object> RemoveHandle(HANDLE h);

template <class T>
std::shared_ptr<T> GetHandle(HANDLE h) {
  return std::dynamic_pointer_cast<T>(LookupHandle(h));
}

}  // namespace plat
