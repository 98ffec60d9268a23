// The one declaration of each module library's entry: the type a caller finds by name and
// calls through, and the type every module defines its export with (the declarations of the
// exports are in printerdata/ModuleEntry.h). A definition that differs from these (another
// return type, a signed where the type says unsigned) does not compile, so no library calls
// a module through a function type the module does not have.
//
//   GetClass(class name, host interface version) -> new object or null;
//   InstallModule(module manager, argument) -> module result;
//   RunQVModuleCmd(command, module manager, argument, ...) -> module result; the first
//   variable argument of the query (604) and private-size (605) commands is the answer
//   pointer.
#pragma once

#include <windows.h>

class CApiModuleMgr;
class CApiCtrlSetCollection;
struct DriverSettingsRecord;

using ModuleGetClassFn = void*(const char* className, unsigned hostVersion);
using ModuleInstallFn = int(CApiModuleMgr* host, int argument);
using ModuleCommandFn = int(int command, CApiModuleMgr* host, int argument, ...);

// The sheet owner's About and Profile buttons: RunAbout of the basic feature set (owner
// window, the DEVMODE's main private record (the driver settings record), a collection of the
// module, the module) and RunProfile of the profile module (owner window, its collection, the
// module); both answer 0. Each is called through exactly the type it is defined with.
using ModuleRunAboutFn = int(HWND owner, DriverSettingsRecord* mainRecord, CApiCtrlSetCollection* collection,
                             HMODULE module);
using ModuleRunProfileFn = int(HWND owner, CApiCtrlSetCollection* collection, HMODULE module);

typedef ModuleGetClassFn* PFN_GetClass;
typedef ModuleInstallFn* PFN_InstallModule;
typedef ModuleCommandFn* PFN_RunQVModuleCmd;
