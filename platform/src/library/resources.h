// Compiled resources of modules (format: platform/resformat.h), for the resource APIs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat {

using ResourceBlob = std::vector<uint8_t>;

// The resource blob of the file at hostPath (its ".rsrc" section), read once and kept while
// the file is unchanged (for a bounded number of files); the blob's directory is checked against its size. Null on failure
// with *error set: ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT (not an ELF file),
// ERROR_RESOURCE_TYPE_NOT_FOUND (no resources), ERROR_RESOURCE_DATA_NOT_FOUND (damaged).
std::shared_ptr<const ResourceBlob> FileResources(const std::string& hostPath, DWORD* error);
// The same for a module handle (a loaded library, a data module, null for the program);
// ERROR_MOD_NOT_FOUND for an unknown handle.
std::shared_ptr<const ResourceBlob> ModuleResources(HMODULE module, DWORD* error);

// A resource type or name: a number (an id below 0x10000 passed as a pointer, or "#123")
// or a text compared without case.
struct ResourceId {
  uint32_t number = 0;
  std::u16string name;  // empty for a number
  static ResourceId FromW(LPCWSTR id);
  static ResourceId FromA(LPCSTR id);
};

struct ResourceData {
  const uint8_t* data = nullptr;  // inside the blob
  uint32_t size = 0;
  WORD language = 0;
};

// Finds the resource of type and name: the entry of language, else one of the same primary
// language, else the neutral one, else an English one, else the first. False when there is
// none of that type (*error ERROR_RESOURCE_TYPE_NOT_FOUND) or name
// (ERROR_RESOURCE_NAME_NOT_FOUND).
bool FindResourceData(const ResourceBlob& blob, const ResourceId& type, const ResourceId& name, WORD language,
                      ResourceData* out, DWORD* error);

// The names of the resources of type, in directory order, each once (a name present in
// several languages is listed once).
std::vector<ResourceId> ResourceNames(const ResourceBlob& blob, const ResourceId& type);

}  // namespace plat
