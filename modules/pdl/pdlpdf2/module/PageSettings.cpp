// The page settings the direct-print header reports, taken once per document at its first
// page, so that the header (written after the whole document) tells the printer the settings
// the document was drawn with.
#include <windows.h>

#include "PdlPdf.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr uint32_t kFullSize = 100;
constexpr uint16_t kPaperLetter = 1;

// The paper code: the DEVMODE's own size when the print size follows it (or is printed at
// 100 % both ways), else the code of the chosen print-size paper record.
uint16_t PaperCode(CApiPrinterData* data, const DEVMODEW* devmode, const DriverSettingsRecord* settings) {
  const uint32_t flags = settings ? ReadField(settings, SETTINGS_FIELD(PrintSizeFlags)) : 0;
  namespace SB = SettingsBit;
  const bool fullSize = ((flags >> SB::PrintSizeXShift) & SB::PrintSizePercentMask) == kFullSize &&
                        ((flags >> SB::PrintSizeYShift) & SB::PrintSizePercentMask) == kFullSize;
  if (flags & SettingsBit::PrintSizeIsPaper || fullSize) return devmode ? static_cast<uint16_t>(devmode->dmPaperSize) : 0;
  const uint16_t index = settings ? ReadField(settings, SETTINGS_FIELD(PrintSizeIndex)) : 0;
  if (index < data->CountCapabilities(modelrec::kCatPaper))
    return modelrec::Value(data->FindCapability(modelrec::kCatPaper, index), modelrec::Paper::Code);
  return kPaperLetter;
}

}  // namespace

void CPdlPdf::ReadPageSettings() {
  CApiPrinterData* data = m_job ? m_job->GetPrinterData() : nullptr;
  if (!data) return;
  const DEVMODEW* devmode = data->GetDevMode();
  const auto* settings = reinterpret_cast<const DriverSettingsRecord*>(
      data->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));

  m_paperCode = PaperCode(data, devmode, settings);
  const int16_t binding = m_jobControl.GetDuplexBinding(m_job);
  m_duplexBinding = static_cast<uint16_t>(binding > 0 ? binding : 0);
  m_resendCount = m_jobControl.GetSorterCopyCount(m_job);
  m_mediaType = devmode ? static_cast<uint16_t>(devmode->dmMediaType & 0xFFFF) : 0;
  const uint32_t flags = settings ? ReadField(settings, SETTINGS_FIELD(SettingFlags)) : 0;
  m_economyLevel = static_cast<uint16_t>((flags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask);
  const bool halfSpeed = settings && HalfSpeedOn(settings);
  m_settingsFlags = kPageSettingsRead | (halfSpeed ? kHalfSpeed : 0);
}
