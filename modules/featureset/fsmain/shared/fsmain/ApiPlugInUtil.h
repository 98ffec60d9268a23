// The plug-in utility: what an outside plug-in reads of the printer and its settings (printer
// and driver names, the DEVMODE, paper metrics, its own private DEVMODE data) and the driver
// settings it reads and changes by data ID. One object serves both versions:
// CApiPlugInUtil_122 only appends. The slot order is a binary contract with plug-ins built
// apart; there is no destructor: whoever made the object destroys it by its own type.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <cstdint>

// Paper metrics in the page orientation: millimetres for the sizes and the first two values
// of the paper's set (left, top), the last two (printable width and length) unscaled.
struct PaperInfo {
  float width;
  float length;
  float value1;
  float value2;
  uint16_t value3;
  uint16_t value4;
};
static_assert(offsetof(PaperInfo, value3) == 16 && sizeof(PaperInfo) == 20);

// Private DEVMODE records of outside plug-ins carry this id and the plug-in's own sub-id.
inline constexpr uint16_t kPlugInPrivateRecordId = 60001;

class CApiPlugInUtil_110 {
 public:
  virtual const char* GetPrinterName() = 0;  // ANSI
  virtual const char* GetDriverName() = 0;   // ANSI; null when it cannot be read
  virtual DEVMODEW* GetDevMode() = 0;
  virtual void RefreshModules() = 0;
  // Valid until the next call of the same operation or the end of the object.
  virtual PaperInfo* GetPaperInfo() = 0;       // the document paper
  virtual PaperInfo* GetPrintPaperInfo() = 0;  // the output paper
  // The plug-in's record: data after the record head and its size; false when absent.
  virtual bool GetPrivateData(uint16_t subId, void** data, uint16_t* size) = 0;
  // Driver settings by data ID; 0 when the settings cannot be reached.
  virtual uint8_t GetData(uint32_t dataId, void* record) = 0;
  virtual uint8_t SetData(uint32_t dataId, void* record) = 0;

 protected:
  ~CApiPlugInUtil_110() = default;
};

class CApiPlugInUtil_122 : public CApiPlugInUtil_110 {
 public:
  virtual uint32_t GetLastError() = 0;

 protected:
  ~CApiPlugInUtil_122() = default;
};
