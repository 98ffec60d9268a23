// CApiPlugInModule_110: the description object of a plug-in module, served by the module's
// GetClass("CApiPlugInModule", 14). The host never deletes it: it calls the routine that
// GetFreeRoutine answers with the object, so that the module frees its own memory. The order
// of the operations is the contract between separately built libraries.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "win/devmode.h"

class CApiPlugInUtil_122;

// The block Execute receives from the Plug-ins tab, zeroed before it is filled. Its pointers
// are valid only while Execute runs; the utility lives only for that call.
struct PlugInRunBlock {
  HWND page;                      // the Plug-ins tab's page window
  const WCHAR* printerName;       // the printer's registry name
  DEVMODEW* devMode;              // the sheet's current DEVMODE
  uint8_t mayWrite;               // 1: the printer data may be written, or an application's sheet
  uint8_t reserved1[7];
  CApiPlugInUtil_122* util;       // the plug-in utility of this call
  uint32_t applicationSheet;      // 1: the sheet was opened by an application
  uint32_t reserved2;
};
static_assert(offsetof(PlugInRunBlock, printerName) == 8 && offsetof(PlugInRunBlock, devMode) == 16 &&
              offsetof(PlugInRunBlock, mayWrite) == 24 && offsetof(PlugInRunBlock, util) == 32 &&
              offsetof(PlugInRunBlock, applicationSheet) == 40 && sizeof(PlugInRunBlock) == 48);

// Answer block of GetPrivateDataSize.
struct PlugInPrivateDataSize {
  uint16_t wPrivateSubId;
  uint16_t wSize;  // private data bytes without the 16-byte record head
};
static_assert(sizeof(PlugInPrivateDataSize) == 4);

// Interface versions above this are refused by the host.
constexpr int kPlugInModuleVersionLimit = 122;

class CApiPlugInModule_110 {
 public:
  typedef void (*FreeRoutine)(CApiPlugInModule_110* object);
  // 0: 0 for the package's modules, 1-121 older modules
  virtual int GetInterfaceVersion() = 0;
  // 1: the routine that releases this object
  virtual FreeRoutine GetFreeRoutine() = 0;
  // 2: reached only through the free routine, inside the module
  virtual ~CApiPlugInModule_110() = default;
  // 3: kind 1 name (narrow), 2 title, 3 description (UTF-16, 260 characters) into buffer
  virtual int GetInfo(int kind, void* buffer) = 0;
  // 4
  virtual HBITMAP LoadBitmap() = 0;
  // 5: kind 1 printer data, 2 resource module, 3 16-bit language, 4 sheet window
  virtual void SetHostObject(int kind, void* value) = 0;
  // 6
  virtual int Execute(PlugInRunBlock* block) = 0;
  // 7: true when the plug-in keeps a private DEVMODE block under record id 60001
  virtual bool GetPrivateDataSize(PlugInPrivateDataSize* answer) = 0;
  // 8
  virtual HBITMAP LoadPngBitmap(int width, int height) = 0;
};
