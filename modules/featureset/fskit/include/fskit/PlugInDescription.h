// CPlugInModuleV3: the description object a feature-set plug-in module hands out for
// GetClass("CApiPlugInModule"): its name, the title and description strings and the picture
// of the host's plug-in lists. The texts and pictures live in the host's resource module,
// which the host hands over through SetHostObject; the object keeps only their ids.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/ApiPlugInModule.h"

class CApiPrinterData;

class CPlugInModuleV3 : public CApiPlugInModule_110 {
 public:
  // Kinds of GetInfo.
  static constexpr int kInfoName = 1;         // the module name, narrow
  static constexpr int kInfoTitle = 2;        // string titleId, UTF-16
  static constexpr int kInfoDescription = 3;  // string descriptionId, UTF-16
  // Kinds of SetHostObject; value points to the object pointer (the handle).
  static constexpr int kHostPrinterData = 1;
  static constexpr int kHostResourceModule = 2;
  // Characters GetInfo writes for a string, its terminator included.
  static constexpr uint32_t kTextCapacity = 260;

  // name is a constant of the module; nothing is owned.
  CPlugInModuleV3(HMODULE module, const char* name, uint32_t titleId, uint32_t descriptionId, uint32_t pictureId);

  int GetInterfaceVersion() override { return 0; }
  FreeRoutine GetFreeRoutine() override;
  // Name: copies it into buffer, answers its length plus 1. Title and description: loaded
  // through the host printer data into buffer (kTextCapacity characters), answering 0;
  // nothing is written before the host printer data is set. Other kinds answer 0.
  int GetInfo(int kind, void* buffer) override;
  // The bitmap pictureId of the host resource module as a DIB section; null without it.
  HBITMAP LoadBitmap() override;
  void SetHostObject(int kind, void* value) override;
  int Execute(PlugInRunBlock*) override { return 0; }
  // False: the module answers its record size through module command 605.
  bool GetPrivateDataSize(PlugInPrivateDataSize*) override { return false; }
  // The "PNGS" picture pictureId of the host resource module scaled to width x height, as a
  // DIB section the caller deletes; null when there is no picture or the size is not positive.
  HBITMAP LoadPngBitmap(int width, int height) override;

  CApiPrinterData* HostPrinterData() const { return m_pHostPrinterData; }
  HMODULE HostResourceModule() const { return m_hHostResources; }

 private:
  HMODULE m_hModule;
  HMODULE m_hHostResources = nullptr;
  CApiPrinterData* m_pHostPrinterData = nullptr;
  const char* m_pszName;
  uint32_t m_nTitleId;
  uint32_t m_nDescriptionId;
  uint32_t m_nPictureId;
};
