// The cache of libraries loaded by file name: the first request for a name loads the
// library, later requests (the name compared without case) answer the same handle, and
// nothing is freed before the owning library leaves the process. Callers never free a
// handle they got from the cache. Each library that carries this code has its own cache.
// A cache made with load flags loads with LoadLibraryEx and those flags (a data-file cache
// keeps modules whose resources alone are read, none of their code mapped or run).
#pragma once

#include <windows.h>

#include <atomic>

struct CachedLibrary {
  char szFileName[264];  // the name exactly as the first caller passed it
  HMODULE hModule;
};

class CLoadedLibraryCache {
 public:
  explicit CLoadedLibraryCache(DWORD loadFlags = 0);
  ~CLoadedLibraryCache();
  CLoadedLibraryCache(const CLoadedLibraryCache&) = delete;
  CLoadedLibraryCache& operator=(const CLoadedLibraryCache&) = delete;

  // Makes the cache ready (process attach).
  void Initialize();
  // Frees every cached library once, in load order, and makes the cache not ready
  // (process detach).
  void FreeAll();
  // The entry whose name equals name without case; null when none.
  CachedLibrary* Find(const char* name) const;
  // The cached or newly loaded handle; null when the cache is not ready, the name does
  // not fit an entry (ERROR_FILENAME_EXCED_RANGE) or the library cannot be loaded.
  HMODULE Load(const char* name);
  void Add(CachedLibrary* entry);

 private:
  struct Node {
    CachedLibrary* entry;
    std::atomic<Node*> next;
  };
  std::atomic<Node*> m_head{nullptr};
  CRITICAL_SECTION m_lock{};
  std::atomic<bool> m_ready{false};
  DWORD m_loadFlags;
};

// The process-attach and process-detach steps of the library that owns the cache.
void InitLibraryCacheLock();
void DeleteLibraryCacheLock();
// Loads a library once per process by file name (see CLoadedLibraryCache::Load).
HMODULE LoadLibraryCached(const char* name);
// Loads a module as a data file once per process by file name, in a cache of its own: its
// resources can be read, its code is neither mapped nor run (LOAD_LIBRARY_AS_DATAFILE).
HMODULE LoadDataLibraryCached(const char* name);
