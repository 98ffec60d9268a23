// What the resource calls share: finding a resource by typed ids and reading its bytes.
#pragma once

#include <cstdint>

#include "library/resources.h"
#include "win/types.h"

namespace plat {

// The resource of type and name in module for language (0: the UI language), as the HRSRC
// the API answers; null with the thread's last error set when there is none.
HRSRC FindModuleResource(HMODULE module, const ResourceId& type, const ResourceId& name, WORD language);

// The bytes of a resource found above; false for a handle that FindModuleResource did not
// answer or whose module has been unloaded since. The bytes stay valid while the module
// stays loaded.
bool ResourceBytes(HRSRC resource, const uint8_t** data, uint32_t* size);

// Drops the resources found in module; the library table calls it when it unloads module.
void ForgetModuleResources(HMODULE module);

}  // namespace plat
