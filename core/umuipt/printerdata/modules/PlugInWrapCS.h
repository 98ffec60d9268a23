// CPlugInWrapCS: the control-set collection that stands in for a user plug-in on the
// user-interface side. It offers no pages and keeps the plug-in's DEVMODE private record
// (id 60001, the plug-in's sub-id, version 324) at the size the plug-in asks for.
#pragma once

#include "fsmain/CtrlSetCollectionBase.h"
#include "printerdata/ApiPlugInModule.h"

class CPlugInWrapCS : public CCtrlSetCollectionBase {
 public:
  // Takes ownership of plugIn (released through its own free routine).
  explicit CPlugInWrapCS(CApiPlugInModule_110* plugIn);
  ~CPlugInWrapCS() override;
  CPlugInWrapCS(const CPlugInWrapCS&) = delete;
  CPlugInWrapCS& operator=(const CPlugInWrapCS&) = delete;

  // Adds, resizes (keeping the data up to the shorter length) or deletes record 60001 so that
  // it matches the plug-in's private data size. Answers printerData.
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  // Copies the data of record 60001 from source to target, up to the shorter record.
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;

 private:
  CApiPlugInModule_110* m_pPlugIn;
};
