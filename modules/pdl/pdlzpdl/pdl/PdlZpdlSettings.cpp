// Settings applied again between pages (the printable area, the resolution and the hatch
// pattern scale) and the document title as the application named it.
#include <cstring>
#include <string>

#include "PdlZpdl.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace {

// The settings' hatch pattern scale choices.
constexpr uint32_t kHatchScaleLarge = 1, kHatchScaleSmall = 3;
// The model family whose titles carry the job's submission time.
constexpr uint32_t kSeriesTimedTitles = 7;
constexpr size_t kTitleBytes = 80;
// The environment whose document names keep the low byte of each unit.
constexpr int kEnvironmentWindows9x = 3;

}  // namespace

float CPdlZpdl::HatchPatternScale() const {
  const jobview::JobView view(m_job);
  if (!view.HasSettings()) return m_patternScale;
  const uint32_t choice = (view.Setting(SETTINGS_FIELD(ImageFlags)) >> SettingsBit::HatchScaleShift) & SettingsBit::HatchScaleMask;
  return choice == kHatchScaleLarge ? 4.0f : choice == kHatchScaleSmall ? 1.0f : 2.0f;
}

void CPdlZpdl::PageSettingsChanged() {
  if (!m_job) return;
  const jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  const DEVMODEW* dm = view.DevMode();
  if (!data || !dm) return;
  const uint32_t* sheet = m_job->GetSheetFlags();
  int orientation = sheet ? static_cast<int>((*sheet & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  const bool longPaper = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  int taken = 0;
  if (longPaper) {
    taken = m_job->TakeOrientation();
    orientation = dm->dmOrientation;
  }
  int32_t offset[2] = {0, 0}, printable[2] = {0, 0};
  (void)data->GetPrintableOffset(offset, orientation);
  (void)data->GetPrintableSize(printable, orientation);
  if (longPaper) m_job->SetOrientation(taken);
  if (m_pageNumber > 1 && (dm->dmPrintQuality != m_resolutionX || dm->dmYResolution != m_resolutionY))
    m_resolutionChanged = 1;
  if (dm->dmPrintQuality > 0) m_resolutionX = dm->dmPrintQuality;
  if (dm->dmYResolution > 0) m_resolutionY = dm->dmYResolution;
  m_printableLeft = offset[0];
  m_printableTop = offset[1];
  m_printableRight = offset[0] + printable[0];
  m_printableBottom = offset[1] + printable[1];
  m_patternScale = HatchPatternScale();
}

std::string CPdlZpdl::GetDocumentTitle() {
  const jobview::JobView view(m_job);
  std::string title;
  if (view.SettingsFlag(SettingsBit::CustomJobName)) {
    title = view.SettingText(SETTINGS_FIELD(JobNameText));
  } else if (const WCHAR* name = m_job->GetDocumentName()) {
    size_t n = 0;
    while (n < 128 && name[n]) ++n;
    if (m_job->GetEnvironmentKind() == kEnvironmentWindows9x) {
      for (size_t i = 0; i < n; ++i) title += static_cast<char>(name[i] & 0xFF);
    } else {
      // The whole name converted (a unit takes two bytes at most), then cut at 80 bytes below.
      char narrow[2 * 128 + 2] = {};
      const int written =
          WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(n), narrow, sizeof narrow - 1, nullptr, nullptr);
      title.assign(narrow, written > 0 ? static_cast<size_t>(written) : 0);
    }
  }
  const size_t stop = title.find_first_of("\n\r\f");
  if (stop != std::string::npos) title.resize(stop);
  if (title.size() > kTitleBytes) title.resize(kTitleBytes);
  if (view.SettingsFlag(SettingsBit::JobNameFromApplication) && title.find("Microsoft") != std::string::npos) {
    for (const char* prefix : {"Microsoft Word - ", "Microsoft PowerPoint - "}) {
      const size_t at = title.find(prefix);
      if (at != std::string::npos) {
        title = title.substr(at + std::strlen(prefix));
        break;
      }
    }
  }
  if (view.ModelSeries() == kSeriesTimedTitles) {
    char timed[260] = {};
    std::strncpy(timed, title.c_str(), kTitleBytes);
    m_jobControl.FormatJobTime(timed, m_job, false);
    title = timed;
  }
  return title;
}
