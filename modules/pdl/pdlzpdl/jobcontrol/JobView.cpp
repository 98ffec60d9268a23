#include "jobcontrol/JobView.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace jobview {

JobView::JobView(CApiPrintJob* job) : job_(job) {
  data_ = job ? job->GetPrinterData() : nullptr;
  if (!data_) return;
  settings_ = data_->GetDriverSettings();
  setup_ = data_->GetSetupData();
  model_ = data_->GetModelInfo();
  devmode_ = data_->GetDevMode();
  outputBin_ = data_->GetCurrentOutputBin();
}

uint32_t JobView::ModelWord(int k) const {
  using namespace modelrec;
  switch (k) {
    case 1: return Value(model_, Model::FlagsA);
    case 2: return Value(model_, Model::FlagsB);
    case 3: return Value(model_, Model::FlagsC);
    case 4: return Value(model_, Model::CodeWord);
    case 5: return Value(model_, Model::FlagsE);
    case 6: return Value(model_, Model::FlagsF);
    default: return 0;
  }
}

bool JobView::DevModeCollate() const {
  return devmode_ && devmode_->dmCollate != 0 && (devmode_->dmFields & DM_COLLATE);
}

bool JobView::IsPjlFinishingModel() const { return (ModelWord(5) & 0x3) != 0 && !ModelBit(1, 14); }

bool JobView::IsStapleSet() const {
  const uint16_t staple = Setting(SETTINGS_FIELD(Staple));
  return (staple & (1u << 9)) && (staple & (1u << 8));
}

bool JobView::IsPunchSet() const {
  const uint16_t punch = Setting(SETTINGS_FIELD(Punch));
  return (punch & (1u << 15)) && (punch & (1u << 14));
}

bool JobView::NoPrintSize() const {
  const uint32_t zoom = Setting(SETTINGS_FIELD(PrintSizeFlags));
  return (zoom & (1u << 31)) || (((zoom >> 7) & 0xFFF) == 100 && ((zoom >> 19) & 0xFFF) == 100);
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

bool JobView::IsLandscape() const {
  if (!job_ || !data_) return false;
  const uint32_t* sheet = job_->GetSheetFlags();
  const int32_t code = sheet ? static_cast<int32_t>((*sheet >> 4) & 0xF) : 0;
  return data_->GetOrientation(code) == 2;
}

std::string JobView::BoundedText(const char* text, size_t capacity) {
  const void* end = std::memchr(text, 0, capacity);
  return std::string(text, end ? static_cast<size_t>(static_cast<const char*>(end) - text) : capacity);
}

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

void Put(CApiPrintJob* job, std::string_view text) {
  if (job && !text.empty()) job->Write(text.data(), text.size());
}

}  // namespace jobview
