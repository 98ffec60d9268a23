#include "printerdata/LoadedLibraryCache.h"

#include <cstring>
#include <strings.h>

#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif

namespace {
CLoadedLibraryCache g_libraryCache;
CLoadedLibraryCache g_dataLibraryCache(LOAD_LIBRARY_AS_DATAFILE);
}

CLoadedLibraryCache::CLoadedLibraryCache(DWORD loadFlags) : m_loadFlags(loadFlags) {}

CLoadedLibraryCache::~CLoadedLibraryCache() {
  Node* node = m_head.load(std::memory_order_acquire);
  while (node) {
    Node* next = node->next.load(std::memory_order_acquire);
    delete node->entry;
    delete node;
    node = next;
  }
}

void CLoadedLibraryCache::Initialize() {
  if (m_ready.load()) return;
  InitializeCriticalSection(&m_lock);
  m_ready.store(true);
}

void CLoadedLibraryCache::FreeAll() {
  if (!m_ready.exchange(false)) return;
  Node* node = m_head.exchange(nullptr, std::memory_order_acq_rel);
  while (node) {
    Node* next = node->next.load(std::memory_order_acquire);
    FreeLibrary(node->entry->hModule);
    delete node->entry;
    delete node;
    node = next;
  }
  DeleteCriticalSection(&m_lock);
}

CachedLibrary* CLoadedLibraryCache::Find(const char* name) const {
  for (Node* node = m_head.load(std::memory_order_acquire); node; node = node->next.load(std::memory_order_acquire)) {
    if (strcasecmp(node->entry->szFileName, name) == 0) return node->entry;
  }
  return nullptr;
}

void CLoadedLibraryCache::Add(CachedLibrary* entry) {
  Node* node = new Node{entry, {nullptr}};
  Node* tail = m_head.load(std::memory_order_acquire);
  if (!tail) {
    m_head.store(node, std::memory_order_release);
    return;
  }
  while (Node* next = tail->next.load(std::memory_order_acquire)) tail = next;
  tail->next.store(node, std::memory_order_release);
}

HMODULE CLoadedLibraryCache::Load(const char* name) {
  if (!m_ready.load() || !name) return nullptr;
  if (CachedLibrary* hit = Find(name)) return hit->hModule;
  size_t length = std::strlen(name);
  if (length >= sizeof(CachedLibrary::szFileName)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  EnterCriticalSection(&m_lock);
  HMODULE module = nullptr;
  if (CachedLibrary* hit = Find(name)) {
    module = hit->hModule;
  } else {
    module = LoadLibraryExA(name, nullptr, m_loadFlags);
    if (!module) {
      WCHAR wide[sizeof(CachedLibrary::szFileName)];
      for (size_t k = 0; k <= length; ++k) wide[k] = static_cast<unsigned char>(name[k]);
      module = LoadLibraryExW(wide, nullptr, m_loadFlags);
    }
    if (module) {
      auto* entry = new CachedLibrary;
      std::memcpy(entry->szFileName, name, length + 1);
      entry->hModule = module;
      Add(entry);
    }
  }
  LeaveCriticalSection(&m_lock);
  return module;
}

void InitLibraryCacheLock() {
  g_libraryCache.Initialize();
  g_dataLibraryCache.Initialize();
}
void DeleteLibraryCacheLock() {
  g_libraryCache.FreeAll();
  g_dataLibraryCache.FreeAll();
}
HMODULE LoadLibraryCached(const char* name) { return g_libraryCache.Load(name); }
HMODULE LoadDataLibraryCached(const char* name) { return g_dataLibraryCache.Load(name); }
