// CCtrlSetColnSecurityPkg: the security watermark module's control-set collection. It keeps
// the module's DEVMODE record (60003, 0) present and current (preparation, conversion of an
// older DEVMODE's record) and hands a document sheet the module's one tab at index 0. The
// dialogs reach the printer data and the sheet owner through it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fskit/PlugInCollection.h"

class ApiCtrlSetSecurityPkg;
class CResourceHandler;

class CCtrlSetColnSecurityPkg : public CPlugInCollection {
 public:
  static constexpr uint16_t kDefaultNameString = 8016;  // "Confidential"

  explicit CCtrlSetColnSecurityPkg(HMODULE module);
  ~CCtrlSetColnSecurityPkg() override;
  CCtrlSetColnSecurityPkg(const CCtrlSetColnSecurityPkg&) = delete;
  CCtrlSetColnSecurityPkg& operator=(const CCtrlSetColnSecurityPkg&) = delete;

  // Both sheet bits or the document bit alone: 1; the device bit alone: 0; neither: -1.
  int GetControlSetCount(int sheetFlags) override;
  // The tab for index 0 when the flags hold either sheet bit; else null.
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  // Finds the record again; when there is one the tab re-reads its settings and the answer is
  // the number of tabs (1), else 0.
  int RefreshFromPrinterData(CApiPrinterData* printerData) override;
  void* ReloadModelInfo() override;
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;

  HMODULE Module() const { return m_hModule; }
  uint8_t* Record() const { return m_pRecord; }
  ApiCtrlSetSecurityPkg* Tab() const { return m_tab.get(); }

  // The language the module's texts are read in for printerData: the Setup data's override
  // language when its flag is set, else the printer data's UI language.
  static uint16_t LanguageInForce(CApiPrinterData* printerData);
  // String id in the module's texts (empty when the reader has none).
  std::u16string Text(CApiPrinterData* printerData, uint16_t id);

 private:
  CResourceHandler* Reader(CApiPrinterData* printerData);

  HMODULE m_hModule;
  uint8_t* m_pRecord = nullptr;
  std::unique_ptr<CResourceHandler> m_reader;
  std::unique_ptr<ApiCtrlSetSecurityPkg> m_tab;
  bool m_bDeleting = false;
};
