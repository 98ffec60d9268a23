// FindResource, LoadResource, LockResource, SizeofResource, FreeResource and
// EnumResourceNames over the resource blobs of modules (resources.h).
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "library/resources_api.h"
#include "strings/text.h"
#include "win/resources.h"
#include "win/strings.h"
#include "win/system.h"

namespace plat {
namespace {

// One found resource of a module. It keeps its blob alive, so that the data stays where
// callers were told it is even when the file is replaced and its blob read again, until the
// module is unloaded: then its nodes go, as a module's resources go with it on Windows.
struct ResourceNode {
  std::shared_ptr<const ResourceBlob> blob;
  const uint8_t* data;
  uint32_t size;
};

// Module handle, data address, size.
using NodeKey = std::tuple<uintptr_t, uintptr_t, uint32_t>;

// lock guards both containers. NodeFor and ForgetModuleResources change the two together under it,
// so valid holds the address of each node that byData owns.
struct Nodes {
  std::mutex lock;
  // The module comes first in the key, so the nodes of one module lie next to each other and can
  // be dropped as one range.
  std::map<NodeKey, std::unique_ptr<ResourceNode>> byData;
  std::set<const ResourceNode*> valid;
};

// The table is allocated once and never destroyed, so handles can still be looked up while static
// objects are torn down at exit.
Nodes& ResourceNodes() {
  static Nodes* n = new Nodes;
  return *n;
}

// Finding the same bytes of a module again answers the same HRSRC. If the blob was read again at
// another address, the key differs and a second node is made, while the first keeps its own blob.
HRSRC NodeFor(HMODULE module, std::shared_ptr<const ResourceBlob> blob, const ResourceData& found) {
  std::lock_guard<std::mutex> g(ResourceNodes().lock);
  // operator[] adds an empty slot for a new key, so a null pointer here means that the node has
  // yet to be made.
  auto& slot = ResourceNodes().byData[{reinterpret_cast<uintptr_t>(module), reinterpret_cast<uintptr_t>(found.data), found.size}];
  if (!slot) {
    slot = std::make_unique<ResourceNode>(ResourceNode{std::move(blob), found.data, found.size});
    ResourceNodes().valid.insert(slot.get());
  }
  return reinterpret_cast<HRSRC>(slot.get());
}

// Turns a handle back into its node, or null. The lock is released on return, so the caller may
// use the node only while its module stays loaded.
const ResourceNode* Node(HRSRC resource) {
  std::lock_guard<std::mutex> g(ResourceNodes().lock);
  auto* node = reinterpret_cast<const ResourceNode*>(resource);
  // Only the address is compared. A made-up, null or forgotten handle is therefore rejected
  // without being read through.
  return ResourceNodes().valid.count(node) ? node : nullptr;
}

// Converts in two calls, the first of which only measures. For u"AB" the length -1 makes the count
// include the terminator, so n is 3 and the last resize cuts the string back to 2. A failed
// conversion gives an empty string.
std::string AnsiOf(const std::u16string& text) {
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

}  // namespace

HRSRC FindModuleResource(HMODULE module, const ResourceId& type, const ResourceId& name, WORD language) {
  DWORD error = 0;
  std::shared_ptr<const ResourceBlob> blob = ModuleResources(module, &error);
  if (!blob) {
    SetLastError(error);
    return nullptr;
  }
  ResourceData found;
  if (!FindResourceData(*blob, type, name, language ? language : GetUserDefaultUILanguage(), &found, &error)) {
    SetLastError(error);
    return nullptr;
  }
  // Moving the pointer does not move the blob itself, so found.data still points into it.
  return NodeFor(module, std::move(blob), found);
}

void ForgetModuleResources(HMODULE module) {
  std::lock_guard<std::mutex> g(ResourceNodes().lock);
  auto& nodes = ResourceNodes().byData;
  auto key = reinterpret_cast<uintptr_t>(module);
  // {key, 0, 0} is the lowest key a module can have, so the walk starts at its first node and
  // stops at the first node of another module.
  for (auto it = nodes.lower_bound({key, 0, 0}); it != nodes.end() && std::get<0>(it->first) == key;) {
    // The address has to leave valid first, because the next line frees the node and ends the
    // iterator.
    ResourceNodes().valid.erase(it->second.get());
    it = nodes.erase(it);
  }
}

// On false, *data and *size are left as they were and no last error is set; the callers see to
// that.
bool ResourceBytes(HRSRC resource, const uint8_t** data, uint32_t* size) {
  const ResourceNode* node = Node(resource);
  if (!node) return false;
  *data = node->data;
  *size = node->size;
  return true;
}

}  // namespace plat

using plat::ResourceId;

extern "C" {

// FindResource takes the name before the type, while the Ex forms below take the type first.
// FindModuleResource wants the type first in both cases.
HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return plat::FindModuleResource(module, ResourceId::FromW(type), ResourceId::FromW(name), 0);
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return plat::FindModuleResource(module, ResourceId::FromA(type), ResourceId::FromA(name), 0);
}

HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return plat::FindModuleResource(module, ResourceId::FromW(type), ResourceId::FromW(name), language);
}

HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return plat::FindModuleResource(module, ResourceId::FromA(type), ResourceId::FromA(name), language);
}

// The HGLOBAL is the address of the resource bytes themselves, not a memory handle. It belongs to
// the node and must not be freed.
HGLOBAL WINAPI LoadResource(HMODULE /*module*/, HRSRC resource) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!plat::ResourceBytes(resource, &data, &size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<uint8_t*>(data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE /*module*/, HRSRC resource) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!plat::ResourceBytes(resource, &data, &size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return size;
}

// Nothing was allocated by LoadResource, so there is nothing to free; FALSE is this call's answer
// for success.
BOOL WINAPI FreeResource(HGLOBAL /*data*/) { return FALSE; }

BOOL WINAPI EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param) {
  DWORD error = 0;
  auto blob = plat::ModuleResources(module, &error);
  if (!blob || !proc) {
    SetLastError(blob ? ERROR_INVALID_PARAMETER : error);
    return FALSE;
  }
  // All names are collected before the first callback runs.
  std::vector<ResourceId> names = plat::ResourceNames(*blob, ResourceId::FromW(type));
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (ResourceId& n : names) {
    // A numbered name travels as an integer inside the pointer. A text name points into the local
    // vector, so the callback must copy it to keep it.
    LPWSTR name = n.name.empty() ? MAKEINTRESOURCEW(n.number) : n.name.data();
    // A callback that answers FALSE ends the enumeration, and the call then answers FALSE without
    // setting an error of its own.
    if (!proc(module, type, name, param)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param) {
  DWORD error = 0;
  auto blob = plat::ModuleResources(module, &error);
  if (!blob || !proc) {
    SetLastError(blob ? ERROR_INVALID_PARAMETER : error);
    return FALSE;
  }
  std::vector<ResourceId> names = plat::ResourceNames(*blob, ResourceId::FromA(type));
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (const ResourceId& n : names) {
    // text is declared outside the choice below so that its buffer lasts through the callback.
    std::string text = plat::AnsiOf(n.name);
    LPSTR name = n.name.empty() ? MAKEINTRESOURCEA(n.number) : text.data();
    if (!proc(module, type, name, param)) return FALSE;
  }
  return TRUE;
}

}  // extern "C"
