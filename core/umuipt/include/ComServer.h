// The library as an in-process COM server of the PrintTicket provider: the class it serves,
// its exports, and the two process-wide counts that decide whether it may be unloaded.
#pragma once

#include <windows.h>

#include "win/com.h"

// The one class served: the PrintTicket provider, {46AC151B-8490-4531-96CC-55BF2BF19E11}.
inline constexpr CLSID CLSID_QvPTProvider = {0x46AC151B, 0x8490, 0x4531,
                                             {0x96, 0xCC, 0x55, 0xBF, 0x2B, 0xF1, 0x9E, 0x11}};

namespace comserver {
// The live-object count: every class factory and provider handed out raises it when made and
// lowers it when destroyed. Changed only with interlocked operations.
void ObjectCreated();
void ObjectDestroyed();
LONG LiveObjects();
// The server lock count of IClassFactory::LockServer.
void Lock(bool lock);
LONG ServerLocks();
}  // namespace comserver

extern "C" {
// A class factory of the provider class queried for riid; CLASS_E_CLASSNOTAVAILABLE for any
// other class (nothing made), E_OUTOFMEMORY, E_NOINTERFACE (*ppv null), E_POINTER without ppv.
DRVEXPORT HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no object is alive and no server lock is held, else S_FALSE.
DRVEXPORT HRESULT WINAPI DllCanUnloadNow();
}
