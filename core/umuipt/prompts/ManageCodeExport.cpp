// The export through which other libraries of the driver (the settings API, the security
// watermark's calibration print) ask the user for a management code or login outside a
// document. They load this library by file name, call the export once and free it again.
#include <windows.h>

#include "JobPrompt.h"

extern "C" DRVEXPORT unsigned WINAPI OnManageCodeDlgForCal(HANDLE printer, CApiPrinterData* data, char* codeBuffer) {
  CJobPrompt prompt;
  return prompt.PromptManageCode(printer, data, codeBuffer);
}
