/*
 * Implements the Global and Local memory functions over malloc, and reports the machine's memory
 * from sysinfo and /proc/meminfo. Both function families share one Heap, so a handle from either
 * works with the other. Each operation takes the heap's mutex, looks the handle up in the map and
 * works on its Block record; an unknown handle sets ERROR_INVALID_HANDLE instead of being
 * dereferenced.
 */
#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "win/system.h"

namespace {

constexpr UINT kMoveable = GMEM_MOVEABLE;
// Lock stops counting here; further locks still return the address.
constexpr UINT kMaxLocks = 255;

struct Block {
  void* data = nullptr;
  // The size last asked for, which may be less than what the allocator holds: a zero-byte block
  // has 0 here but one byte behind it.
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
  // Set once by Alloc. It decides whether the handle is the record or the data, so it must not
  // change while the block is in the map.
  bool moveable = false;
};

// Every live block by its handle: a fixed block's handle is its data address, a moveable
// block's handle is the address of its Block record (never a data address).
struct Heap {
  std::mutex lock;
  // The records are held by pointer so that their addresses survive a rehash; a moveable handle is
  // such an address.
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;

  // Takes no lock itself. The caller must hold it, and must keep it for as long as it uses the
  // returned record.
  Block* Find(HGLOBAL h) {
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : it->second.get();
  }
};

Heap& H() {
  static Heap heap;
  return heap;
}

void* Allocate(SIZE_T bytes, bool zero) {
  // One byte at least, so that every block has its own address.
  return zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
}

HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  block->data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  block->flags = flags;
  block->moveable = (flags & kMoveable) != 0;
  // Must be taken before the record is moved into the map, which leaves block empty.
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->data);
  std::lock_guard<std::mutex> g(H().lock);
  H().blocks.emplace(handle, std::move(block));
  return handle;
}

Block* FindOrFail(HGLOBAL h) {
  Block* b = H().Find(h);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

// Returns null on success and the handle itself on failure. A null handle counts as success, and
// the lock count is not consulted.
HGLOBAL Free(HGLOBAL h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> g(H().lock);
  Block* b = FindOrFail(h);
  if (!b) return h;
  // Freed and erased under one lock. Otherwise another thread could be given the same address
  // while the old entry still held that key, and its emplace would do nothing.
  std::free(b->data);
  H().blocks.erase(h);
  return nullptr;
}

LPVOID Lock(HGLOBAL h) {
  std::lock_guard<std::mutex> g(H().lock);
  Block* b = FindOrFail(h);
  if (!b) return nullptr;
  if (b->moveable && b->locks < kMaxLocks) ++b->locks;
  return b->data;
}

BOOL Unlock(HGLOBAL h) {
  std::lock_guard<std::mutex> g(H().lock);
  Block* b = FindOrFail(h);
  if (!b) return FALSE;
  if (!b->moveable || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // The unlock that reaches zero returns FALSE with NO_ERROR, so callers need the last error to
  // tell it from a failure. After two locks, the unlocks give TRUE, then FALSE with NO_ERROR, then
  // FALSE with ERROR_NOT_LOCKED.
  if (--b->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T Size(HGLOBAL h) {
  std::lock_guard<std::mutex> g(H().lock);
  Block* b = FindOrFail(h);
  return b ? b->size : 0;
}

HGLOBAL ReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  std::lock_guard<std::mutex> g(H().lock);
  Block* b = FindOrFail(h);
  if (!b) return nullptr;
  // With GMEM_MODIFY the byte count is ignored and only the discardable bit changes.
  if (flags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return h;
  }
  // A fixed or locked block has an address in use elsewhere, so it may move only if the caller
  // passes GMEM_MOVEABLE.
  bool mayMove = (b->moveable && b->locks == 0) || (flags & kMoveable);
  if (bytes > b->size && !mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bytes <= b->size && !mayMove) {
    b->size = bytes;
    return h;
  }
  // On failure realloc leaves the old data in place, so the record and handle remain valid.
  void* data = std::realloc(b->data, bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Needs the old size, so it comes before the update: growing from 16 to 24 clears bytes 16 to
  // 23.
  if ((flags & GMEM_ZEROINIT) && bytes > b->size) std::memset(static_cast<char*>(data) + b->size, 0, bytes - b->size);
  b->data = data;
  b->size = bytes;
  if (b->moveable || data == h) return h;
  // A fixed block that moved gets its new address as its handle.
  auto node = H().blocks.extract(h);
  node.key() = data;
  H().blocks.insert(std::move(node));
  return data;
}

// A value of /proc/meminfo in bytes, or 0.
uint64_t MemInfo(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  std::string name;
  uint64_t kb = 0;
  std::string unit;
  while (in >> name >> kb) {
    // Drops the rest of the line, since some entries have no unit.
    std::getline(in, unit);
    if (name == key + ":") return kb * 1024;
  }
  return 0;
}

MEMORYSTATUSEX Status() {
  MEMORYSTATUSEX s{};
  s.dwLength = sizeof(s);
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    s.ullTotalPhys = info.totalram * unit;
    uint64_t available = MemInfo("MemAvailable");
    s.ullAvailPhys = available ? available : (info.freeram + info.bufferram) * unit;
    s.ullTotalPageFile = s.ullTotalPhys + info.totalswap * unit;
    s.ullAvailPageFile = s.ullAvailPhys + info.freeswap * unit;
  }
  // With 2 of 8 GiB available this gives 100 - 25 = 75. The check avoids dividing by zero when
  // sysinfo failed.
  if (s.ullTotalPhys) s.dwMemoryLoad = static_cast<DWORD>(100 - s.ullAvailPhys * 100 / s.ullTotalPhys);
  s.ullTotalVirtual = 0x7FFFFFFE0000ull;
  s.ullAvailVirtual = s.ullTotalVirtual;
  return s;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return Alloc(flags, bytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) { return ReAlloc(memory, bytes, flags); }
LPVOID WINAPI GlobalLock(HGLOBAL memory) { return Lock(memory); }
BOOL WINAPI GlobalUnlock(HGLOBAL memory) { return Unlock(memory); }
SIZE_T WINAPI GlobalSize(HGLOBAL memory) { return Size(memory); }
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) { return Free(memory); }

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
  std::lock_guard<std::mutex> g(H().lock);
  // Only the start address of a block matches; a pointer into its middle is not found.
  for (auto& [handle, block] : H().blocks)
    if (block->data == pointer) return handle;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return Alloc(flags, bytes); }
HLOCAL WINAPI LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags) { return ReAlloc(memory, bytes, flags); }
LPVOID WINAPI LocalLock(HLOCAL memory) { return Lock(memory); }
BOOL WINAPI LocalUnlock(HLOCAL memory) { return Unlock(memory); }
SIZE_T WINAPI LocalSize(HLOCAL memory) { return Size(memory); }
HLOCAL WINAPI LocalFree(HLOCAL memory) { return Free(memory); }

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  MEMORYSTATUSEX s = Status();
  status->dwLength = sizeof(*status);
  status->dwMemoryLoad = s.dwMemoryLoad;
  status->dwTotalPhys = s.ullTotalPhys;
  status->dwAvailPhys = s.ullAvailPhys;
  status->dwTotalPageFile = s.ullTotalPageFile;
  status->dwAvailPageFile = s.ullAvailPageFile;
  status->dwTotalVirtual = s.ullTotalVirtual;
  status->dwAvailVirtual = s.ullAvailVirtual;
}

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  // The caller must fill in dwLength beforehand, unlike in GlobalMemoryStatus, which sets it.
  if (!status || status->dwLength != sizeof(*status)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *status = Status();
  return TRUE;
}

}  // extern "C"
