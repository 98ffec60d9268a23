// DrvDocumentPropertySheets without a property sheet: the merge or the size query of the
// printing system's DocumentProperties.
#include "UiEntryPoints.h"

#include "DocumentProperties.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"

extern "C" DRVEXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  try {
    if (pPSUIInfo) {
      // The property sheets are hosted elsewhere; this library answers only the sheetless calls.
      SetLastError(ERROR_NOT_SUPPORTED);
      return 0;
    }
    auto* header = reinterpret_cast<PDOCUMENTPROPERTYHEADER>(lParam);
    if (!header) return 0;
    if (header->fMode != 0 && header->pdmOut) return ProcessDocumentProperties(header);
    header->cbOut = devmode::kTotalSize;
    return static_cast<LONG>(devmode::kTotalSize);
  } catch (...) {
    debugmsg::CurrentException("DrvDocumentPropertySheets");
    return 0;
  }
}
