/*
 * Keeps a list of bound CPrinterData objects for each thread, so that repeated calls for one
 * printer handle reuse an object instead of binding again. A single TLS slot, guarded by a mutex,
 * leads a thread to its own list; the list needs no lock because other threads do not reach it
 * through the slot. A lookup allocates the slot and the list on demand, while dropping and
 * clearing act only on a list that already exists. The lists own their entries, and freeing the
 * slot deletes no list, so a thread's list has to be deleted before the slot goes.
 */
#include "PrinterDataCache.h"

#include <winspool.h>

#include <memory>
#include <mutex>
#include <new>

#include "printerdata/DebugMessage.h"

namespace {

using PrinterDataList = CObjArray<CPrinterData>;

DWORD g_slot = TLS_OUT_OF_INDEXES;
std::mutex g_slotLock;

bool EnsureSlot() {
  std::lock_guard<std::mutex> hold(g_slotLock);
  // TLS_OUT_OF_INDEXES stands both for "not allocated yet" and for a failed TlsAlloc, so a failure
  // is simply tried again on the next call.
  if (g_slot == TLS_OUT_OF_INDEXES) g_slot = TlsAlloc();
  return g_slot != TLS_OUT_OF_INDEXES;
}

PrinterDataList* ThreadCache() {
  std::lock_guard<std::mutex> hold(g_slotLock);
  return g_slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<PrinterDataList*>(TlsGetValue(g_slot));
}

// The name the spooler gives the printer behind the handle (level 4); empty when it cannot
// be read or does not fit the name buffer.
void ReadSpoolerName(HANDLE printer, WCHAR (&name)[kNameLength]) {
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; only the size it leaves in needed counts.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (!needed) return;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer || !GetPrinterW(printer, 4, buffer.get(), needed, &needed)) return;
  const WCHAR* spooler = reinterpret_cast<PRINTER_INFO_4W*>(buffer.get())->pPrinterName;
  if (spooler && lstrlenW(spooler) < kNameLength) lstrcpyW(name, spooler);
}

}  // namespace

bool AllocatePrinterDataCacheSlot() { return EnsureSlot(); }

PrinterDataList* GetPrinterDataCache() {
  try {
    if (!EnsureSlot()) return nullptr;
    if (PrinterDataList* cache = ThreadCache()) return cache;
    auto cache = std::make_unique<PrinterDataList>();
    cache->SetGrowBy(4);
    // The unique_ptr still owns the list here, so a failed store frees it; ownership is given up
    // only once the slot holds the pointer.
    if (!TlsSetValue(g_slot, cache.get())) return nullptr;
    return cache.release();
  } catch (...) {
    debugmsg::CurrentException("GetPrinterDataCache");
    return nullptr;
  }
}

// The thread's list keeps ownership of the returned object. A later lookup on the same thread can
// push it out and destroy it, so callers must not hold the pointer across further lookups.
CPrinterData* GetCachedPrinterData(HANDLE printer, const WCHAR* printerName, bool allAccess, bool writeAllowed) {
  try {
    WCHAR name[kNameLength] = {};
    if (printer) {
      if (printerName) {
        if (lstrlenW(printerName) < kNameLength) lstrcpyW(name, printerName);
      } else {
        ReadSpoolerName(printer, name);
      }
    }
    PrinterDataList* cache = GetPrinterDataCache();
    if (!cache) return nullptr;

    // Windows can give a closed handle's value to another printer, so a hit needs the same handle
    // and the same name, compared without case.
    if (printer && name[0]) {
      for (int i = cache->GetCount() - 1; i >= 0; --i) {
        CPrinterData* entry = cache->GetAt(i);
        if (!entry || entry->GetPrinterHandle() != printer) continue;
        const WCHAR* entryName = entry->GetPrinterName();
        if (!entryName || lstrcmpiW(entryName, name) != 0) continue;
        cache->Move(0, i);
        entry->SetWriteAllowed(writeAllowed);
        return entry;
      }
    }

    CPrinterData* created = cache->InsertNew(1, 0, 0, true, false);
    if (!created) return nullptr;
    if (!created->Initialize(printer, name[0] ? name : printerName, kEnvironmentX64, allAccess, writeAllowed,
                             nullptr)) {
      // An object that could not be bound would answer every later lookup of this printer
      // with no data; the caller gets none now and the next call tries again.
      debugmsg::Failure("GetCachedPrinterData", "the printer cannot be bound");
      cache->RemoveAt(0, 1);
      return nullptr;
    }
    while (cache->GetCount() > kPrinterDataCacheLimit) cache->RemoveAt(cache->GetCount() - 1, 1);
    return cache->GetAt(0);
  } catch (...) {
    debugmsg::CurrentException("GetCachedPrinterData");
    return nullptr;
  }
}

bool DropCachedPrinterData(CPrinterData* printerData) {
  PrinterDataList* cache = ThreadCache();
  if (!cache || !printerData) return false;
  for (int i = 0; i < cache->GetCount(); ++i) {
    if (cache->GetAt(i) != printerData) continue;
    cache->RemoveAt(i, 1);
    return true;
  }
  return false;
}

void ClearPrinterDataCache() {
  if (PrinterDataList* cache = ThreadCache()) cache->RemoveAll();
}

void DeleteThreadPrinterDataCache() {
  PrinterDataList* cache = ThreadCache();
  if (!cache) return;
  // The slot is emptied first, so that a later lookup on this thread builds a new list instead of
  // finding the deleted one.
  TlsSetValue(g_slot, nullptr);
  delete cache;  // owns its entries: every cached object goes with it
}

void FreePrinterDataCacheSlot() {
  std::lock_guard<std::mutex> hold(g_slotLock);
  if (g_slot == TLS_OUT_OF_INDEXES) return;
  TlsFree(g_slot);
  g_slot = TLS_OUT_OF_INDEXES;
}
