// The colour settings of a job in their two forms: ZORBITALK commands inside the job group
// (colour classes below 4) and PJL SET variables of the job header (class 4 and above).
// Floating-point values print with "%f" in the "C" formatting; a PJL value ends in a blank
// and CR LF.
#include <cmath>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr uint32_t kSelectionMono = 2;
constexpr uint32_t kSelectionByOption = 3;

// Indices of the colour adjustment values within ColorAdjValues.
constexpr int kHueValues = 0;  // red, yellow, green, cyan, blue, magenta
constexpr int kLightness = 6;
constexpr int kContrast = 7;
constexpr int kSaturation = 8;
constexpr int kRgbLevels = 9;

uint32_t Selection(const JobView& view) { return view.Setting(SETTINGS_FIELD(ColorMode)) & 0x7; }
uint16_t Options(const JobView& view) { return view.Setting(SETTINGS_FIELD(ColorFlags)); }
uint32_t AdjustKind(const JobView& view) { return view.Setting(SETTINGS_FIELD(ColorAdjFlags)) & 0x3; }
uint32_t HueMode(const JobView& view) { return (view.Setting(SETTINGS_FIELD(ColorAdjFlags)) >> 2) & 0x7; }
float Adjustment(const JobView& view, int index) { return view.Setting(SETTINGS_ELEMENT(ColorAdjValues, index)); }
// The hue shift is kept as a float of whole degrees; the commands carry it as an integer.
int HueShift(const JobView& view) { return static_cast<int>(std::lround(view.Setting(SETTINGS_FIELD(ColorAdjHue)))); }
bool ClassWithoutScreens(const JobView& view) { return view.ColourClass() == 1 || view.ColourClass() == 3; }

// Adjustments apply while they are on and the job is not black and white.
bool AdjustmentsApply(const JobView& view) {
  return view.Setting(SETTINGS_FIELD(ColorAdj)) != 0 && Selection(view) != kSelectionMono;
}

void WritePjlValue(CApiPrintJob* job, const char* variable, double value) {
  Put(job, variable);
  Put(job, Format("%f \r\n", value));
}

// A PJL adjustment value: no line at all when the value is zero (negative zero included).
void WritePjlNonZero(CApiPrintJob* job, const char* variable, float value) {
  if (value != 0.0f) WritePjlValue(job, variable, value);
}

}  // namespace

void CPDLInit::WriteZorbitalkColorCommands(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  WriteColorModeCommand(job);
  if (!(Options(view) & SettingsBit::ColourOptionMono)) {
    if (view.SettingsFlag(SettingsBit::ColourMatchPreset))
      WriteColorMatch(job);
    else if (view.SettingsFlag(SettingsBit::CorrectionInkSimulation))
      WriteColorMatchKeep(job);
    else if (view.SettingsFlag(SettingsBit::CorrectionOff))
      WriteColorMatchOff(job);
    if (Options(view) & SettingsBit::ColourOptionMclr2) WriteMonoColorCommand(job);
  }
  if (!ClassWithoutScreens(view)) {
    WriteGlossCommand(job);
    WriteColorAdjustCommands(job);
  }
}

void CPDLInit::WriteColorModeCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const uint32_t selection = Selection(view);
  const bool monoOption = Options(view) & SettingsBit::ColourOptionMono;
  const bool monoDevice = view.DeviceFlags() & SetupFlag::MonochromeDevice;
  if (view.ColourClass() == 3 && !monoDevice && selection <= kSelectionByOption) {
    const bool mono = selection == kSelectionMono || (selection == kSelectionByOption && monoOption);
    Put(job, mono ? "CMOD 0;QCLR 0;" : selection == 1 ? "CMOD 1;QCLR 1;" : "CMOD 1;QCLR 0;");
    return;
  }
  int number;
  switch (selection) {
    case 0: number = 1; break;
    case 1: number = 2; break;
    case kSelectionMono: number = 0; break;
    case kSelectionByOption: number = monoOption ? 0 : 1; break;
    default: number = 1; break;
  }
  if (monoDevice) number = 0;
  Put(job, Format("CMOD %d;", number));
}

void CPDLInit::WriteColorMatchOff(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "SMNT 0;");
}

void CPDLInit::WriteColorMatch(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const uint32_t choice = JobView(job).Setting(SETTINGS_FIELD(ColorOption2)) & 0xF;
  if (choice == 6) {
    WriteColorMatchMode(job);
    return;
  }
  int number = 0;
  if (choice == 1) number = 2;
  else if (choice == 2) number = 1;
  else if (choice >= 3 && choice <= 5) number = static_cast<int>(choice);
  Put(job, Format("SMNT %d;", number));
}

bool CPDLInit::WriteColorMatchKeep(CApiPrintJob* job) { return IsZorbitalkEnabled(job); }

void CPDLInit::WriteCresCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "CRES;");
}

void CPDLInit::WriteScreenCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("SCRN %d;", Options(JobView(job)) & 0x7));
}

void CPDLInit::WriteGrayCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("GRAY %d;", (Options(JobView(job)) & SettingsBit::ColourOptionGrey) ? 1 : 0));
}

void CPDLInit::WriteGlossCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("GLOS %d;", (Options(JobView(job)) & SettingsBit::ColourOptionGloss) ? 1 : 0));
}

void CPDLInit::WriteMonoColorCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, (Options(JobView(job)) & SettingsBit::ColourOptionMclr2) ? "MCLR 2;" : "MCLR 0;");
}

void CPDLInit::WriteContrastCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("LGHT 1,%f;", Adjustment(JobView(job), kContrast)));
}

void CPDLInit::WriteLightnessCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("LGHT 0,%f;", Adjustment(JobView(job), kLightness)));
}

void CPDLInit::WriteSaturationCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, Format("SATU %f;", Adjustment(JobView(job), kSaturation)));
}

void CPDLInit::WriteHueCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const uint32_t mode = HueMode(view);
  if (mode == 0) {
    Put(job, Format("HUE 0,%d;", HueShift(view)));
  } else if (mode <= 6) {
    for (int i = 0; i < 6; ++i) Put(job, Format("HUE %d,%f;", i + 1, Adjustment(view, kHueValues + i)));
  }
}

void CPDLInit::WriteRgbLevelCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  for (int i = 0; i < 3; ++i) Put(job, Format("RGBL %d,%f;", i, Adjustment(view, kRgbLevels + i)));
}

void CPDLInit::WriteColorAdjustCommands(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!ClassWithoutScreens(view)) {
    WriteCresCommand(job);
    if (!(Options(view) & SettingsBit::ColourOptionMono)) WriteGrayCommand(job);
  }
  if (!AdjustmentsApply(view)) return;
  switch (AdjustKind(view)) {
    case 3:
      WriteContrastCommand(job);
      WriteLightnessCommand(job);
      WriteSaturationCommand(job);
      WriteHueCommand(job);
      break;
    case 1:
      WriteRgbLevelCommand(job);
      break;
    default:
      break;
  }
}

void CPDLInit::WriteColorMode(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t selection = Selection(view);
  const bool monoOption = Options(view) & SettingsBit::ColourOptionMono;
  const char* value = nullptr;
  if (view.ColourClass() >= 4) {
    if (selection <= 1) value = "COLOR \r\n";
    else if (selection == kSelectionMono) value = "MONO \r\n";
    else if (selection == kSelectionByOption) value = monoOption ? "MONO \r\n" : "COLOR \r\n";
  }
  if (view.DeviceFlags() & SetupFlag::MonochromeDevice) value = "MONO \r\n";
  if (view.SettingsFlag(SettingsBit::Collate) && monoOption) value = "MONO \r\n";
  if (!value) return;
  Put(job, "@PJL SET ZCOLORMODE=");
  Put(job, value);
}

void CPDLInit::WriteGloss(CApiPrintJob* job) {
  Put(job, "@PJL SET ZGLOSS=");
  Put(job, (Options(JobView(job)) & SettingsBit::ColourOptionGloss) ? "HIGH \r\n" : "LOW \r\n");
}

void CPDLInit::WriteContrast(CApiPrintJob* job) {
  WritePjlNonZero(job, "@PJL SET ZCONTRAST=", Adjustment(JobView(job), kContrast));
}

void CPDLInit::WriteLightness(CApiPrintJob* job) {
  WritePjlNonZero(job, "@PJL SET ZLIGHTNESS=", Adjustment(JobView(job), kLightness));
}

void CPDLInit::WriteSaturation(CApiPrintJob* job) {
  WritePjlNonZero(job, "@PJL SET ZSATURATION=", Adjustment(JobView(job), kSaturation));
}

void CPDLInit::WriteHue(CApiPrintJob* job) {
  const JobView view(job);
  const uint32_t mode = HueMode(view);
  if (mode == 0) {
    const int shift = HueShift(view);
    if (shift == 0) return;
    Put(job, "@PJL SET ZHUE=");
    Put(job, Format("%d \r\n", shift));
    return;
  }
  if (mode > 6) return;
  // The PJL variables run red, green, blue, cyan, magenta, yellow; the values are stored
  // red, yellow, green, cyan, blue, magenta.
  static constexpr struct {
    const char* variable;
    int index;
  } kHues[] = {{"@PJL SET ZHUER=", 0}, {"@PJL SET ZHUEG=", 2}, {"@PJL SET ZHUEB=", 4},
               {"@PJL SET ZHUEC=", 3}, {"@PJL SET ZHUEM=", 5}, {"@PJL SET ZHUEY=", 1}};
  for (const auto& hue : kHues) WritePjlNonZero(job, hue.variable, Adjustment(view, kHueValues + hue.index));
}

void CPDLInit::WriteRgbLevel(CApiPrintJob* job) {
  const JobView view(job);
  WritePjlValue(job, "@PJL SET ZRGBLEVELR=", Adjustment(view, kRgbLevels));
  WritePjlValue(job, "@PJL SET ZRGBLEVELG=", Adjustment(view, kRgbLevels + 1));
  WritePjlValue(job, "@PJL SET ZRGBLEVELB=", Adjustment(view, kRgbLevels + 2));
}

void CPDLInit::WritePjlColorAdjust(CApiPrintJob* job) {
  const JobView view(job);
  if (!AdjustmentsApply(view)) return;
  if (view.Setup(SetupField::UiFlags) & SetupUiFlag::MonochromeLock) return;
  WritePjlAdjustmentValues(job);
}

void CPDLInit::WritePjlAdjustmentValues(CApiPrintJob* job) {
  switch (AdjustKind(JobView(job))) {
    case 3:
      WriteHue(job);
      WriteSaturation(job);
      WriteLightness(job);
      WriteContrast(job);
      break;
    case 1:
      WriteRgbLevel(job);
      break;
    default:
      break;
  }
}
