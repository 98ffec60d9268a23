#include "jobcontrol/JobView.h"

#include <cstdarg>
#include <cstdio>

#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace jobview {

JobView::JobView(CApiPrintJob* job) : job_(job) {
  const jobrec::JobRecords records = jobrec::Read(job);
  data_ = records.data;
  if (!data_) return;
  settings_ = records.settings;
  setup_ = records.setup;
  model_ = records.model;
  devmode_ = records.devmode;
  outputBin_ = data_->GetCurrentOutputBin();
}

bool JobView::DevModeCollate() const {
  return devmode_ && devmode_->dmCollate != 0 && (devmode_->dmFields & DM_COLLATE);
}

bool JobView::IsPjlFinishingModel() const { return (ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::JobRetentionMask) != 0 && !ModelBit(modelrec::ModelBit::LegacyJobHeader); }

bool JobView::IsStapleSet() const {
  const uint16_t staple = Setting(SETTINGS_FIELD(Staple));
  return (staple & SettingsBit::StapleOn) && (staple & SettingsBit::BinCanStaple);
}

bool JobView::IsPunchSet() const {
  const uint16_t punch = Setting(SETTINGS_FIELD(Punch));
  return (punch & SettingsBit::PunchOn) && (punch & SettingsBit::BinCanPunch);
}

bool JobView::NoPrintSize() const {
  const uint32_t zoom = Setting(SETTINGS_FIELD(PrintSizeFlags));
  return (zoom & SettingsBit::PrintSizeIsPaper) || (((zoom >> 7) & 0xFFF) == 100 && ((zoom >> 19) & 0xFFF) == 100);
}

const ModelCapabilityRecord* JobView::PrintSizePaper() const {
  if (!data_) return nullptr;
  const int index = Setting(SETTINGS_FIELD(PrintSizeIndex));
  if (index >= data_->CountCapabilities(modelrec::kCatPaper)) return nullptr;
  return data_->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(index));
}

int JobView::EffectivePaperCode() const {
  if (NoPrintSize()) return DevPaperSize();
  const ModelCapabilityRecord* paper = PrintSizePaper();
  return paper ? modelrec::Value(paper, modelrec::Paper::Code) : kPaperCustom;
}

bool JobView::IsLandscape() const { return job_ && jobrec::JobOrientation(job_, data_) == 2; }

std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));
  return text;
}

// A failed write fails the job's output for good, and the document's end reports it: the
// envelope's lines are written without asking after each one.
void Put(CApiPrintJob* job, std::string_view text) {
  if (job && !text.empty()) static_cast<void>(job->Write(text.data(), text.size()));
}

}  // namespace jobview
