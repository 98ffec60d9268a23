// The main feature set's print preview: at the end of a spooled document the record stream
// asks the first chain member to show the document before it prints. The preview replays
// the sheets in raster mode (each drawing goes into the page bitmap, which the preview
// shrinks into its picture) and its answer decides whether the document prints.
#include "engine/MainFeatureSet.h"
#include "preview/PrintWindow.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char kSharedFiles[] = "SOFTWARE\\Zembria Orlo\\Shared Files";

// The machine switch "PrintPreview" = 1 turns the preview off.
bool PreviewSwitchedOff(CApiPrintJob* job) {
  uint32_t value = 0;
  uint32_t size = sizeof value;
  return job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, kSharedFiles, "PrintPreview", &value, &size) && value == 1;
}

}  // namespace

// A preview that cannot run shows nothing and the document prints as it would without one:
// only the user's choice in the preview program (close, or a program that goes away while
// it shows the document) drops it.
bool CMainFeatureSet::RunPrintPreview(CApiPrintJob* printJob, CApiUserDriver* pageSource) {
  if (previewWindow) return false;
  if (!printJob || PreviewSwitchedOff(printJob)) return true;
  CApiPrinterData* data = printJob->GetPrinterData();
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup) return true;

  const uint32_t pdlMode = ReadField(setup, SetupField::PdlMode);
  WriteField(setup, SetupField::PdlMode, pdlMode | SetupPdlMode::RasterMode);
  captureMask = 1;
  previewWindow = new (std::nothrow) CPrintWindow();
  bool printed = true;
  if (previewWindow) {
    previewWindow->SetPrinterData(data);
    // The link's absence is found by Run, which then lets the document print.
    (void)previewWindow->Attach(nullptr, printJob);
    printJob->SetPreviewMode(true);
    printed = previewWindow->Run(pageSource, this) != 0;
    printJob->SetPreviewMode(false);
    delete previewWindow;
    previewWindow = nullptr;
  } else {
    debugmsg::Failure("CMainFeatureSet::RunPrintPreview", "no memory for the preview; the document prints");
  }
  WriteField(setup, SetupField::PdlMode, pdlMode);
  captureMask = (pdlMode & SetupPdlMode::RasterMode) ? 1u : 0u;
  return printed;
}
