// What the job does when the document record replaces its DEVMODE: the page surface kept or
// made again for the new paper, the settings the sheet carries over, the page transform reset
// and the PDL module and render filter reloaded when their numbers changed. Also the test of
// the output paper against the model's paper set.
#include <cstdint>

#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelPaper.h"
#include "job/ObjBitmap.h"
#include "job/PrintJob.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr uint16_t kDevModeColourModeBits = 0x7;
constexpr uint16_t kDevModeColourMonochrome = 2;
constexpr uint8_t kResolutionColourFormat = 2;
constexpr uint16_t kPaperCategory = 3;
constexpr uint16_t kDmPaperSize266 = 266;
// The page surface's id in the drawing records.
constexpr uint32_t kPageSurfaceId = static_cast<uint32_t>(-1);

int PaperCode(const ModelCapabilityRecord* paper) { return modelrec::Value(paper, modelrec::Paper::Code); }

}  // namespace

void CPrintJob::ApplyDevMode() {
  ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  DriverSettingsRecord* settings = m_printerData ? m_printerData->GetDriverSettings() : nullptr;
  ModelCapabilityRecord* resolution = m_printerData ? m_printerData->GetCurrentResolution() : nullptr;
  m_overrideSurface = nullptr;
  m_dwJobFlags &= ~kJobPageBufferActive;
  m_pageBuffer.reset();
  if (!model || !settings || !resolution) return;

  // A sheet that holds one page ends with its DEVMODE; a sheet of several pages goes on
  // unless it is full or the main feature set has marked it as ending.
  const int pagesPerSheet = ReadField(settings, SETTINGS_FIELD(NupPages));
  if (m_pageSurface && (m_dwSheetFlags & kSheetPending) && pagesPerSheet == 1) {
    m_dwSheetFlags |= kSheetEnds;
    DispatchEndPage(0);
    m_dwSheetFlags &= ~kSheetPending;
  }
  const bool sheetRestarts = (pagesPerSheet > 1 && (m_dwSheetFlags & kSheetEnds) && m_nPageNumber % pagesPerSheet == 0) ||
                             m_bRecreateSurfaceOnReset || pagesPerSheet == 1;
  if (m_pageSurface && sheetRestarts) {
    delete m_pageSurface;
    m_pageSurface = nullptr;
  }

  // A colour mode changed since the DEVMODE was last kept is carried into the new one.
  if (const DEVMODEW* kept = m_printerData->GetDevModeCopy()) {
    if (DriverSettingsRecord* keptSettings = m_printerData->GetDriverSettingsIn(kept)) {
      const uint16_t keptMode = ReadField(keptSettings, SETTINGS_FIELD(ColorMode));
      const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode));
      if ((keptMode & kDevModeColourModeBits) != (mode & kDevModeColourModeBits))
        settingsmodel::SetColourMode(settings, static_cast<uint16_t>(keptMode & kDevModeColourModeBits));
    }
  }

  // A model without the large papers prints an A3, B4 or 266 document on A4.
  DEVMODEW* devmode = m_printerData->GetDevMode();
  uint32_t sizeFlags = ReadField(settings, SETTINGS_FIELD(PrintSizeFlags));
  if (!(modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::LargePapers) &&
      (sizeFlags & SettingsBit::PrintSizeIsPaper) && devmode &&
      (devmode->dmPaperSize == DMPAPER_A3 || devmode->dmPaperSize == DMPAPER_B4 ||
       devmode->dmPaperSize == kDmPaperSize266)) {
    const int papers = m_printerData->CountCapabilities(kPaperCategory);
    for (int i = 0; i < papers; ++i)
      if (PaperCode(m_printerData->FindCapability(kPaperCategory, static_cast<uint16_t>(i))) == DMPAPER_A4) {
        settingsmodel::PrintOnOtherPaper(settings, static_cast<uint16_t>(i));
        sizeFlags &= ~SettingsBit::PrintSizeIsPaper;
        break;
      }
  }

  const bool surfaceIsNew = !m_pageSurface;
  if (surfaceIsNew) GetBitmapObject(-1);
  if (sizeFlags & SettingsBit::PrintSizeIsPaper)
    settingsmodel::SetPrintSize(settings, ReadField(settings, SETTINGS_FIELD(PaperSizeIndex)));

  // Long papers are measured upright.
  int32_t paperSize[2] = {};
  int32_t printableSize[2] = {};
  int32_t printableOffset[2] = {};
  const bool measureUpright = ReadField(settings, SETTINGS_FIELD(LongPaperFlag)) != 0;
  const int orientation = measureUpright ? TakeOrientation() : 0;
  m_printerData->GetPhysicalPaperSize(paperSize, 0);
  m_printerData->GetPrintableSize(printableSize, 0);
  m_printerData->GetPrintableOffset(printableOffset, 0);
  if (measureUpright) SetOrientation(orientation);

  if (m_pageSurface) {
    BITMAPINFOHEADER* header = m_pageSurface->GetInfoHeader();
    const SetupData* setup = m_printerData->GetSetupData();
    const bool trueColour =
        modelrec::Value(resolution, modelrec::Resolution::ColourFormat) == kResolutionColourFormat &&
        (modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) &&
        (ReadField(settings, SETTINGS_FIELD(ColorMode)) & kDevModeColourModeBits) != kDevModeColourMonochrome && setup &&
        (ReadField(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode);
    if (trueColour) {
      header->biBitCount = 24;
      header->biClrUsed = 0;
      header->biClrImportant = 0;
    } else {
      header->biBitCount = 8;
      RGBQUAD* colours = m_pageSurface->GetColorTable();
      for (int i = 0; i < 256; ++i) {
        const BYTE grey = static_cast<BYTE>(i);
        colours[i] = RGBQUAD{grey, grey, grey, 0};
      }
      header->biClrUsed = 256;
      header->biClrImportant = 0;
    }
    // A sheet that is still being filled keeps its size.
    if (sheetRestarts || surfaceIsNew) {
      header->biWidth = paperSize[0];
      header->biHeight = paperSize[1];
    }
    header->biPlanes = 1;
    header->biCompression = BI_RGB;
    m_pageSurface->SetOwner(this, kPageSurfaceId);
  }

  ResetPageTransform();

  LoadPdlModules();
  if (m_renderFilter) m_renderFilter->PageSettingsChanged();
  if (m_pdl) m_pdl->PageSettingsChanged();
  for (int i = 0; i < m_chain.GetCount(); ++i)
    if (CApiCommonFeatureSet* member = m_chain.GetAt(i)) member->PageSettingsChanged();
}

bool CPrintJob::IsSelectedPaperInModelSet() {
  ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  DriverSettingsRecord* settings = m_printerData ? m_printerData->GetDriverSettings() : nullptr;
  if (!model || !settings) return false;
  const int index = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  const int papers = m_printerData->CountCapabilities(kPaperCategory);
  const ModelCapabilityRecord* paper = m_printerData->GetCurrentPaperSize();
  const int code = PaperCode(paper);

  if (modelrec::Value(model, modelrec::Model::CodeWord) & modelrec::ModelBit::LetterA4Papers)
    return index < papers && (code == DMPAPER_LETTER || code == DMPAPER_A4);
  const uint16_t lowMask = modelrec::Value(model, modelrec::Model::Word270);
  const uint16_t highMask = modelrec::Value(model, modelrec::Model::Word272);
  if (lowMask || highMask) {
    if (index >= papers) return false;
    if (index < 16) return (lowMask >> index) & 1;
    return index < 32 && ((highMask >> (index - 16)) & 1);
  }
  return index < papers && paper && (code == DMPAPER_LETTER || code == DMPAPER_A4 || code == DMPAPER_B5);
}
