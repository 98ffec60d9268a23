// CControlSetWatermark: the watermark module's control-set collection. It owns the life of
// the watermark record in the printer data's DEVMODE (preparation, conversion of an older
// DEVMODE's record) and serves the module's page to the sheets: a document sheet gets the
// Watermark page (CApiControlSetWatermark) after the driver's own pages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "fskit/PlugInCollection.h"

class CControlSetWatermark : public CPlugInCollection {
 public:
  explicit CControlSetWatermark(HMODULE module) : m_hModule(module) {}
  ~CControlSetWatermark() override;
  CControlSetWatermark(const CControlSetWatermark&) = delete;
  CControlSetWatermark& operator=(const CControlSetWatermark&) = delete;

  // 1 for a document sheet (with or without the device bit), 0 for a device sheet alone, -1
  // for flags of neither.
  int GetControlSetCount(int sheetFlags) override;
  // The Watermark page for slot 0 of a document sheet; null for anything else.
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  // Makes sure the DEVMODE holds a valid current record; answers it (null when the DEVMODE
  // cannot take it).
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  // Finds the record again in that printer data's DEVMODE; answers the number of pages
  // refreshed (none yet).
  int RefreshFromPrinterData(CApiPrinterData* printerData) override;
  // The record, found again through the stored printer data; null while the collection
  // removes it or without printer data.
  void* ReloadModelInfo() override;
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;

  HMODULE Module() const { return m_hModule; }
  uint8_t* Record() const { return m_pRecord; }

 private:
  HMODULE m_hModule;
  uint8_t* m_pRecord = nullptr;
  std::unique_ptr<CApiControlSet> m_page;
  bool m_bDeleting = false;
};
