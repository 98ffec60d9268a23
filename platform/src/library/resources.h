// Compiled resources of modules (format: platform/resformat.h), for the resource APIs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace plat {

// The bytes of a file's resource section: a copy read from the file, or a read-only view of
// the file's pages (unmapped with the blob).
class ResourceBlob {
 public:
  explicit ResourceBlob(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()) {}
  // The view of size bytes at data inside the mapping [mapping, mapping + mapped).
  ResourceBlob(void* mapping, size_t mapped, const uint8_t* data, size_t size)
      : mapping_(mapping), mapped_(mapped), data_(data), size_(size) {}
  ~ResourceBlob();
  ResourceBlob(const ResourceBlob&) = delete;
  ResourceBlob& operator=(const ResourceBlob&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t operator[](size_t i) const { return data_[i]; }

 private:
  std::vector<uint8_t> bytes_;
  void* mapping_ = nullptr;
  size_t mapped_ = 0;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// The resource blob of the file at hostPath (its ".rsrc" section), read once and kept while
// the file is unchanged (for a bounded number of files); the blob's directory is checked
// against its size. Null on failure with *error set: ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT
// (not an ELF file), ERROR_RESOURCE_TYPE_NOT_FOUND (no resources),
// ERROR_RESOURCE_DATA_NOT_FOUND (damaged).
std::shared_ptr<const ResourceBlob> FileResources(const std::string& hostPath, DWORD* error);
// The same for a module handle (a loaded library, a data module, null for the program);
// ERROR_MOD_NOT_FOUND for an unknown handle. A module's file is in use while it is loaded: its
// resources are a view of the file's pages rather than a copy (a module's large resources,
// such as a resource module's strings, cost only the pages a lookup touches).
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
