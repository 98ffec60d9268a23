// The PJL lines every job header and trailer is built from: Universal Exit Language, job start
// and end, time-out, ready message, resolution, bits per pixel, economy mode and toner save,
// booklet fold, duplex and the language entry. Each writes whole lines or nothing.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "jobcontrol/JobRecords.h"
#include "jobcontrol/LogonName.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

constexpr size_t kPjlNameBytes = 256;
constexpr size_t kPjlConversionUnits = 4093;
constexpr uint32_t kSeriesWithoutJobLines = 14;

// A failed write fails the job's output for good, and the document's end reports it: the
// envelope's lines are written without asking after each one.
void PutPjlText(CApiPrintJob* job, std::string_view text) { static_cast<void>(job->Write(text.data(), text.size())); }

uint32_t TonerSaveLevel(const DriverSettingsRecord* settings) {
  return (jobrec::Setting(settings, SETTINGS_FIELD(SettingFlags)) >> 20) & 0xF;
}

// Whether the model keeps its operator panel message to itself.
bool NoReadyMessage(const ModelCapabilityRecord* model) {
  return jobrec::ModelBit(model, modelrec::ModelBit::ReadyMessageReset) || jobrec::ModelBit(model, modelrec::ModelBit::ReadyMessageResetToo);
}

// Bytes the panel shows: printable ASCII and single-byte katakana.
bool IsPjlPanelText(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!((c >= 0x20 && c <= 0x7F) || (c >= 0xA0 && c <= 0xDF))) return false;
  }
  return true;
}

}  // namespace

void CPDLInit::WriteUEL(CApiPrintJob* job) { PutPjlText(job, "\x1b%-12345X"); }

void CPDLInit::WriteTimeout(CApiPrintJob* job) {
  if (jobrec::ModelBit(jobrec::Read(job).model, modelrec::ModelBit::PjlTimeoutOff)) return;
  PutPjlText(job, "@PJL SET TIMEOUT=300 \r\n");
}

void CPDLInit::WriteUserReadyMessage(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (NoReadyMessage(r.model) || !(jobrec::Setup(r.setup, SetupField::UiFlags) & SetupUiFlag::SendUserName)) return;
  std::string text;
  switch (jobrec::Setup(r.setup, SetupField::UserNameSource)) {
    case 1: {
      text = jobrec::FieldString(r.setup, SetupField::UserName);
      if (text.empty()) {
        bool asked = false;
        text = jobname::LogonUserName(job, r.model, &asked);
      }
      break;
    }
    case 2:
      text = jobrec::FieldString(r.setup, SetupField::DepartmentName);
      break;
    default: {
      char name[kPjlNameBytes] = {};
      GetDocumentName(name, job);
      text = name;
      break;
    }
  }
  if (!jobrec::ModelBit(r.model, modelrec::ModelBit::PanelTextAlways) && !IsPjlPanelText(text)) return;
  pjl::WriteQuotedLine(job, "@PJL RDYMSG DISPLAY=\"", text);
}

namespace {

// The job's name as the JOB and EOJ lines carry it: the document name, in UTF-8 for a
// Unicode model while the machine's switch allows it.
std::string JobLineName(CPDLInit* self, CApiPrintJob* job, const ModelCapabilityRecord* model) {
  char name[kPjlNameBytes] = {};
  self->GetDocumentName(name, job);
  if (jobrec::ModelBit(model, modelrec::ModelBit::Utf8Names) && self->IsUnicodeModel(job)) {
    std::unique_ptr<char[]> converted(new char[kPjlConversionUnits]);
    self->MakeJobName(name, converted.get(), job, true);
    return converted.get();
  }
  return name;
}

}  // namespace

void CPDLInit::WriteJobStart(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (jobrec::ModelSeries(r.model) == kSeriesWithoutJobLines) return;
  pjl::WriteQuotedLine(job, "@PJL JOB NAME=\"", JobLineName(this, job, r.model));
}

void CPDLInit::WriteEndOfJob(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (jobrec::ModelSeries(r.model) == kSeriesWithoutJobLines) return;
  pjl::WriteQuotedLine(job, "@PJL EOJ NAME=\"", JobLineName(this, job, r.model));
  if (!NoReadyMessage(r.model)) pjl::WriteQuotedLine(job, "@PJL RDYMSG DISPLAY=\"", "");
}

// A resolution the printer has no value for gets no line at all: the prefix alone would join
// the next line to it.
void CPDLInit::WriteResolution(CApiPrintJob* job) {
  const DEVMODEW* devmode = jobrec::Read(job).devmode;
  const char* value = nullptr;
  switch (devmode ? devmode->dmPrintQuality : 0) {
    case 1200: value = (pdlKind == kPdlPcl || pdlKind == kPdlPcl5e) ? "600\r\n" : "1200\r\n"; break;
    case 600: value = "600\r\n"; break;
    case 300: value = "300\r\n"; break;
    case 150: value = "150\r\n"; break;
    default: return;
  }
  PutPjlText(job, "@PJL SET RESOLUTION=");
  PutPjlText(job, value);
}

void CPDLInit::WriteBitsPerPixel(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (!r.settings) return;
  const bool fourBitModel = (modelrec::Value(r.model, modelrec::Model::CodeWord) >> modelrec::ModelBit::PixelBitsShift) == 4;
  int bits;
  if (jobrec::ModelBit(r.model, modelrec::ModelBit::ColourDevice)) {
    const uint32_t colourClass = modelrec::ColourClass(r.model);
    if ((ReadField(r.settings, SETTINGS_FIELD(ColorFlags)) & SettingsBit::ColourOptionFourBits) || fourBitModel)
      bits = 4;
    else
      bits = (colourClass == 4 || colourClass == 6) ? 2 : 1;
  } else {
    bits = ((ReadField(r.settings, SETTINGS_FIELD(ResolutionFlags)) & SettingsBit::ResolutionFine) && pdlKind != kPdlPcl5e) ? 2 : 1;
    if (fourBitModel) bits = 4;
  }
  char line[40];
  std::snprintf(line, sizeof line, "@PJL SET BITSPERPIXEL=%d \r\n", bits);
  PutPjlText(job, line);
}

void CPDLInit::WriteEconomodeLevel(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (!r.settings) return;
  const uint32_t level = TonerSaveLevel(r.settings);
  PutPjlText(job, "@PJL SET ECONOMODE=");
  if (!level) {
    PutPjlText(job, "OFF \r\n");
    return;
  }
  PutPjlText(job, "ON \r\n");
  char value[16];
  std::snprintf(value, sizeof value, "%u \r\n", level);
  PutPjlText(job, "@PJL SET ZDIMPRNLEVEL=");
  PutPjlText(job, value);
}

void CPDLInit::WriteTonerSaveLevel(CApiPrintJob* job) {
  const uint32_t level = TonerSaveLevel(jobrec::Read(job).settings);
  if (!level) return;
  PutPjlText(job, "@PJL SET ZDIMPLEVEL=");
  PutPjlText(job, level == 2 ? "75 \r\n" : level == 3 ? "50 \r\n" : "0 \r\n");
}

void CPDLInit::WriteEconomode(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (!r.settings) return;
  PutPjlText(job, "@PJL SET ECONOMODE=");
  PutPjlText(job, TonerSaveLevel(r.settings) ? "ON \r\n" : "OFF \r\n");
}

void CPDLInit::WriteBookletFold(CApiPrintJob* job) {
  const uint32_t fold = jobrec::Setting(jobrec::Read(job).settings, SETTINGS_FIELD(BookletFold));
  char count[16];
  if (fold & SettingsBit::BiFold) {
    PutPjlText(job, "@PJL SET ZBOOKLETFOLD =");
    PutPjlText(job, "TWO ");
    PutPjlText(job, "\r\n");
    std::snprintf(count, sizeof count, "%u\r\n", (fold >> 2) & 0x3F);
    PutPjlText(job, "@PJL SET ZBOOKLETCOUNT=");
    PutPjlText(job, count);
  } else if (fold & SettingsBit::TriFold) {
    PutPjlText(job, "@PJL SET ZBOOKLETFOLD =");
    PutPjlText(job, "THREE-SCROLL ");
    PutPjlText(job, "\r\n");
    std::snprintf(count, sizeof count, "%u\r\n", (fold >> 8) & 0x3F);
    PutPjlText(job, "@PJL SET ZBOOKLETCOUNT=");
    PutPjlText(job, count);
    PutPjlText(job, "@PJL SET ZBOOKLETTWOSIDES=");
    PutPjlText(job, (fold & SettingsBit::TriFoldOutside) ? "OUTSIDE " : "INSIDE ");
    PutPjlText(job, "\r\n");
    PutPjlText(job, "@PJL SET ZBOOKLETRIGHTANDLEFT=");
    PutPjlText(job, (fold & SettingsBit::TriFoldLeftUp) ? "LEFTUP " : "RIGHTUP ");
    PutPjlText(job, "\r\n");
  }
}

void CPDLInit::WriteDuplex(CApiPrintJob* job) {
  const int16_t binding = GetDuplexBinding(job);
  if (binding <= 0) {
    PutPjlText(job, "@PJL SET DUPLEX=OFF \r\n");
    return;
  }
  PutPjlText(job, "@PJL SET DUPLEX=ON \r\n");
  PutPjlText(job, "@PJL SET BINDING=");
  PutPjlText(job, binding == 1 ? "LONGEDGE \r\n" : "SHORTEDGE \r\n");
}

// A PDL kind without a language name gets no line.
void CPDLInit::WriteEnterLanguage(CApiPrintJob* job) {
  const char* language = nullptr;
  if (!jobrec::Read(job).settings) {
    language = "PCLXL \r\n";
  } else {
    switch (pdlKind) {
      case kPdlPclXl: language = "PCLXL \r\n"; break;
      case kPdlPcl:
      case kPdlPcl5e: language = "PCL \r\n"; break;
      case kPdlZpdl: language = "ZPDL \r\n"; break;
      case kPdlPdf: language = "PDF \r\n"; break;
      case kPdlOakt: language = "OAKT \r\n"; break;
      default: return;
    }
  }
  PutPjlText(job, "@PJL ENTER LANGUAGE=");
  PutPjlText(job, language);
}
