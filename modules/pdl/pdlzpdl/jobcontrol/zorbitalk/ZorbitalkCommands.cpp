// Single ZORBITALK commands that other sequences place (colour matching, form switches,
// reset, JOBT, media type, accounting) and the PCL XL stream header line.
#include <iterator>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

// A fraction in thousandths as the four digits "d.ddd": 1000 is 1.000, 0-999 is 0.ddd, and
// anything outside 0-1000 prints as 0.000.
std::string Thousandths(int32_t value) {
  if (value == 1000) return "1.000";
  if (value < 0 || value > 1000) return "0.000";
  return Format("0.%d%d%d", value / 100, value / 10 % 10, value % 10);
}

int WhitePoint(uint32_t index) {
  static constexpr int kKelvin[] = {5000, 5500, 6000, 6500, 7500, 9300};
  return index < std::size(kKelvin) ? kKelvin[index] : 5000;
}

// The media number of a DEVMODE media type; -1 for a type outside the table.
int MediaNumber(uint32_t mediaType) {
  if (mediaType == 1 || mediaType == 2) return static_cast<int>(mediaType);
  if (mediaType == 257) return 5;
  if (mediaType >= 258 && mediaType <= 265) return static_cast<int>(mediaType - 258 + 6);
  if (mediaType >= 266 && mediaType <= 273) return static_cast<int>(mediaType - 266 + 21);
  if (mediaType == 276) return 4;
  if (mediaType == 277) return 3;
  if (mediaType == 284 || mediaType == 285) return 0;
  if (mediaType >= 286 && mediaType <= 289) return static_cast<int>(mediaType - 286 + 14);
  if (mediaType == 290) return 99;
  return -1;
}

}  // namespace

void CPDLInit::WriteColorMatchMode(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  const uint16_t word = view.Setting(SETTINGS_FIELD(ColorProfileChoice));
  const uint32_t mode = word & 0xF;
  if (mode <= 4) {
    Put(job, Format("!R!SMNT%u;EXIT;", mode + 1));
    return;
  }
  if (mode != 5) return;
  std::string text = Format("!R!SMNT7,%d", WhitePoint((word >> 4) & 0xF));
  for (int i = 0; i < 6; ++i) {
    text += ',';
    text += Thousandths(view.Setting(SETTINGS_ELEMENT(ColorProfilePrimaries, i)));
  }
  int32_t gamma = view.Setting(SETTINGS_ELEMENT(ColorProfilePrimaries, 6));
  if (gamma < 10) gamma = 10;
  text += Format(",%d.%d;EXIT;", gamma / 10, gamma % 10);
  Put(job, text);
}

void CPDLInit::WriteZorbitalkFormOn(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "!R!F_ON;EXIT;");
}

void CPDLInit::WriteZorbitalkFormOff(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "!R!F_OF;EXIT;");
}

void CPDLInit::WriteZorbitalkReset(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job) && JobView(job).ModelBit(modelrec::ModelBit::TwoFontFiles)) Put(job, "!R!RES;EXIT;");
}

void CPDLInit::WriteJobtCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "JOBT;");
}

void CPDLInit::WriteMediaTypeCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!view.Data() || !view.Data()->FindCapability(modelrec::kCatMediaType, 0)) return;
  int number = MediaNumber(view.DevMediaType());
  if (number < 0) number = view.ModelBit(modelrec::ModelBit::UserMediaType) ? 99 : 0;
  if (view.SettingsFlag(SettingsBit::CoverOn) || view.SettingsFlag(SettingsBit::PageInsertsOn) ||
      view.SettingsFlag(SettingsBit::OhpInsertOn))
    number = 0;
  if (number == 0 && (view.Setup(SetupField::PclXlOptions212) & PclXlOption::NoMediaTypeZero)) return;
  Put(job, Format("MTYP%d;", number));
}

void CPDLInit::WritePclXlStreamHeader(CApiPrintJob* job) {
  const char* header;
  switch (JobView(job).PdlClass()) {
    case 20: header = ") HP-PCL XL;2;0;"; break;
    case 21: header = ") HP-PCL XL;2;1;"; break;
    case 30: header = ") HP-PCL XL;3;0;"; break;
    default: header = ") HP-PCL XL;1;1;"; break;
  }
  Put(job, std::string(header) + "Comment PCL XL job\r\n");
}

void CPDLInit::WriteStmCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "STM0;");
}

void CPDLInit::WriteRpgCommand(CApiPrintJob* job) {
  if (IsZorbitalkEnabled(job)) Put(job, "RPG;");
}

void CPDLInit::WriteRcltCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (view.SettingsFlag(SettingsBit::SeparationByRotation) && (view.ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::JobRetentionMask) == 0) Put(job, "RCLT;");
}

void CPDLInit::WriteResCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job) || !JobView(job).ModelBit(modelrec::ModelBit::TwoFontFiles)) return;
  Put(job, "!R!");
  Put(job, "RES;");
}

void CPDLInit::WriteAccountCommand(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!(view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccounting)) return;
  const std::string code = pjl::CommandParameterText(view.SetupText(SetupField::AccountCode));
  if (code.empty() || !view.ModelBit(modelrec::ModelBit::AccountCodeVariable)) return;
  Put(job, "ACNT\"CODE\",");
  Put(job, "\"" + code + "\";");
}
