// Test fixture of the rendering library: the machine options of a printer of a sample model
// (its compiled model file, "Setup" value and default DEVMODE), a PDEV enabled on it through the
// real hooks (DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface) with an engine device, and
// a spooled job whose bytes (the raw record stream, which the user driver writes to the job
// besides dispatching it while ZO_TEST_RECORD_PASSTHROUGH is 1) are read back after DrvEndDoc.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "ddi/Printer.h"
#include "platform/ddi_engine.h"
#include "testmachine.h"
#include "win/winddi.h"

namespace pdevtest {

// The options of a machine with the test driver and the main feature set, and a printer of
// that sample model ("M420DN", "C750MF") on "OUT:" whose "Setup" value the printer data has
// stored (testmachine::Make makes it).
testmachine::Options PdevPrinter(const char* model, const char16_t* printerName = u"Office");

// The printer's default DEVMODE (public and private part) as the printer data builds it.
std::vector<BYTE> DefaultDevMode(const char16_t* printerName = u"Office");

// The driver settings record inside a DEVMODE's private part; null when absent.
BYTE* SettingsIn(std::vector<BYTE>& devmode);

class EnabledPdev {
 public:
  // Enables a PDEV for the printer with the DEVMODE (the printer's default when empty).
  explicit EnabledPdev(const char16_t* printerName = u"Office", std::vector<BYTE> devmode = {});
  ~EnabledPdev();
  EnabledPdev(const EnabledPdev&) = delete;
  EnabledPdev& operator=(const EnabledPdev&) = delete;

  bool ok() const { return pdev != nullptr && surface != nullptr; }
  CPrinter* printer() const { return reinterpret_cast<CPrinter*>(pdev); }

  // Starts a spooled job (as the spooler does before GDI's DrvStartDoc) and calls
  // DrvStartDoc; answers DrvStartDoc's answer.
  BOOL StartDoc(const char16_t* documentName = u"Test document");
  // DrvEndDoc, then the spooler ends the job; answers the job's bytes.
  std::vector<uint8_t> EndDoc();
  // One page: DrvStartPage, the drawing, DrvSendPage.
  template <class F>
  void Page(F&& draw) {
    DrvStartPage(surface);
    draw();
    DrvSendPage(surface);
  }

  HANDLE printerHandle = nullptr;
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF hsurf = nullptr;
  SURFOBJ* surface = nullptr;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  DWORD jobId = 0;
  std::string outputFile;

 private:
  DRVENABLEDATA m_enableData{};
};

}  // namespace pdevtest
