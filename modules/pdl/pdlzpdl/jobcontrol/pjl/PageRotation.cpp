// How a sheet lies: the page image's rotation, whether both sides are printed and along which
// edge the sheet is bound. Read only: the settings are never changed here.
#include "fsmain/SettingsModel.h"
#include "jobcontrol/JobRecords.h"
#include "jobcontrol/PDLInit.h"

namespace {

enum Rotation : uint8_t { kPortrait = 0, kLandscape = 1, kReversedPortrait = 2, kReversedLandscape = 3 };

constexpr uint16_t kDuplexLong = settingsbit::BindingLongEdge;
constexpr uint16_t kDuplexShort = settingsbit::BindingShortEdge;

// The inputs of the decisions, read once per call.
struct SheetInputs {
  bool duplex;       // D
  bool feedRule;     // F
  bool booklet;      // B
  uint16_t mode;     // M
  uint32_t rule;     // r
  uint32_t s10, s12, s14, t0, t2;
  uint16_t pages;    // P
  bool turns;        // T
  bool finishingExtra;
  bool rotated;
  bool forcePortrait;
};

SheetInputs ReadInputs(const jobrec::JobRecords& r) {
  SheetInputs in{};
  const DriverSettingsRecord* s = r.settings;
  in.duplex = settingsmodel::PrintsDuplexPages(s, r.devmode);
  const uint16_t feed = jobrec::Setting(s, SETTINGS_FIELD(BindingEdge));
  in.feedRule = s && jobrec::ModelBit(r.model, modelrec::ModelBit::BindingEdges) && (feed & SettingsBit::BindingInForce);
  in.booklet = jobrec::ModelBit(r.model, modelrec::ModelBit::BookletDevice) && (jobrec::Setting(s, SETTINGS_FIELD(BookletFlags)) & SettingsBit::BookletOn);
  in.mode = jobrec::Setting(s, SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge;
  in.rule = feed & 0xFF;
  in.s10 = (feed >> 10) & 3;
  in.s12 = (feed >> 12) & 3;
  in.s14 = (feed >> 14) & 3;
  const uint16_t extra = jobrec::Setting(s, SETTINGS_FIELD(BindingWord2));
  in.t0 = extra & 3;
  in.t2 = (extra >> 2) & 3;
  in.pages = jobrec::Setting(s, SETTINGS_FIELD(NupPages));
  in.turns = (jobrec::Setting(s, SETTINGS_FIELD(NupFlags)) & SettingsBit::CellsTurned) != 0;
  const uint32_t flags = jobrec::Setting(s, SETTINGS_FIELD(SettingFlags));
  in.finishingExtra = flags & SettingsBit::ReverseOrder;
  in.rotated = flags & SettingsBit::Rotated;
  in.forcePortrait = jobrec::Setting(s, SETTINGS_FIELD(LongPaperFlag)) != 0;
  return in;
}

// X: the long-edge flip of the feed-edge rule.
bool LongEdgeFlip(const SheetInputs& in, bool longEdgeFirst) {
  if (!in.feedRule || longEdgeFirst) return false;
  return in.rule == 0 || in.rule == 1 || (in.rule == 4 && (in.s12 <= 1 || in.s14 <= 1));
}

uint8_t Exchange(uint8_t rotation) {
  switch (rotation) {
    case kPortrait: return kReversedPortrait;
    case kReversedPortrait: return kPortrait;
    case kLandscape: return kReversedLandscape;
    case kReversedLandscape: return kLandscape;
    default: return rotation;
  }
}

// The duplex swap S(m).
bool DuplexSwap(const SheetInputs& in, uint16_t mode) {
  return in.finishingExtra && in.pages <= 1 && in.duplex && in.mode == mode;
}

uint8_t PortraitBase(const SheetInputs& in, bool lef, bool* swap) {
  const bool fewPages = in.pages <= 1;
  switch (in.rule) {
    case 0:
      *swap = DuplexSwap(in, kDuplexLong);
      return (lef || fewPages) ? kPortrait : (in.turns ? kPortrait : kReversedPortrait);
    case 1:
      *swap = DuplexSwap(in, kDuplexLong);
      if (in.s10 != 1) return kReversedPortrait;
      if (lef) return kReversedPortrait;
      if (fewPages) return kPortrait;
      return in.turns ? kReversedPortrait : kPortrait;
    case 2:
      *swap = DuplexSwap(in, kDuplexShort);
      return kPortrait;
    case 3:
      *swap = DuplexSwap(in, kDuplexShort);
      return in.s10 == 1 ? kReversedPortrait : kPortrait;
    case 4:
      *swap = in.finishingExtra && fewPages && in.duplex &&
              ((in.mode == kDuplexLong && in.s12 <= 1) || (in.mode == kDuplexShort && (in.s12 == 2 || in.s12 == 3)));
      return ((in.s12 == 1 && lef) || (in.s12 == 3 && lef) || (in.t0 == 3 && !lef)) ? kReversedPortrait : kPortrait;
    default:
      *swap = false;
      return kPortrait;
  }
}

uint8_t LandscapeBase(const SheetInputs& in, bool lef, bool* swap) {
  const bool fewPages = in.pages <= 1;
  switch (in.rule) {
    case 0:
      *swap = DuplexSwap(in, kDuplexLong);
      if (lef) return kLandscape;
      if (fewPages) return kReversedLandscape;
      return in.turns ? kReversedLandscape : kLandscape;
    case 1:
      *swap = DuplexSwap(in, kDuplexLong);
      if (in.s10 != 2) return kLandscape;
      if (lef) return kReversedLandscape;
      if (fewPages) return kLandscape;
      return in.turns ? kLandscape : kReversedLandscape;
    case 2:
      *swap = DuplexSwap(in, kDuplexShort);
      return kReversedLandscape;
    case 3:
      *swap = DuplexSwap(in, kDuplexShort);
      return kLandscape;
    case 4:
      *swap = in.finishingExtra && fewPages && in.duplex &&
              ((in.mode == kDuplexLong && in.s14 <= 1) || (in.mode == kDuplexShort && (in.s14 == 2 || in.s14 == 3)));
      return ((in.s14 == 1 && lef) || (in.s14 == 2 && lef) || (in.t2 == 2 && !lef)) ? kReversedLandscape
                                                                                       : kLandscape;
    default:
      *swap = false;
      return kLandscape;
  }
}

// Models whose particular output trays turn the image once more.
bool ModelTurnsImage(const jobrec::JobRecords& r) {
  if (!jobrec::ModelBit(r.model, modelrec::ModelBit::SubKindAt250)) return false;
  const uint32_t family = (modelrec::Value(r.model, modelrec::Model::FlagsB) >> modelrec::ModelBit::KindShift) & modelrec::ModelBit::KindMask;
  const uint32_t number = modelrec::Value(r.model, modelrec::Model::SubKind);
  if (!((family == 2 && number == 25) || (family == 1 && (number == 29 || number == 28)))) return false;
  const ModelCapabilityRecord* bin = r.data ? r.data->GetCurrentOutputBin() : nullptr;
  if (!bin) return false;
  const uint16_t destination = modelrec::Value(bin, modelrec::OutputBin::Value);
  return destination == 72 || destination == 71 || destination == 62;
}

}  // namespace

uint8_t CPDLInit::GetPageRotation(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  const SheetInputs in = ReadInputs(r);
  const bool landscape = jobrec::JobOrientation(job, r.data) == 2;
  uint8_t rotation;
  if (!in.feedRule) {
    rotation = static_cast<uint8_t>((landscape ? 1 : 0) + (in.rotated ? 2 : 0));
  } else {
    const bool lef = IsLetterA4ClassPaper(job);
    bool swap = false;
    rotation = landscape ? LandscapeBase(in, lef, &swap) : PortraitBase(in, lef, &swap);
    if (swap) rotation = Exchange(rotation);
    if (ModelTurnsImage(r)) rotation = Exchange(rotation);
  }
  return in.forcePortrait ? uint8_t{kPortrait} : rotation;
}

bool CPDLInit::IsPageRotated(CApiPrintJob* job) {
  const uint8_t rotation = GetPageRotation(job);
  return rotation == kReversedPortrait || rotation == kReversedLandscape;
}

namespace {

// The shared decision: 0 one-sided, 2 long-edge, 3 short-edge binding in force.
uint16_t EffectiveBinding(CPDLInit* self, CApiPrintJob* job, const SheetInputs& in) {
  if (!in.duplex) return 0;
  if (in.mode != kDuplexLong && in.mode != kDuplexShort) return kDuplexLong;
  const bool flip = in.feedRule && LongEdgeFlip(in, self->IsLetterA4ClassPaper(job));
  if (!flip) return in.mode;
  return in.mode == kDuplexLong ? kDuplexShort : kDuplexLong;
}

}  // namespace

int16_t CPDLInit::GetDuplexMode(CApiPrintJob* job) {
  const SheetInputs in = ReadInputs(jobrec::Read(job));
  if (!in.duplex) return static_cast<int16_t>(in.mode);
  return static_cast<int16_t>(EffectiveBinding(this, job, in));
}

int16_t CPDLInit::GetDuplexBinding(CApiPrintJob* job) {
  const SheetInputs in = ReadInputs(jobrec::Read(job));
  if (in.booklet) return 2;
  if (!in.duplex || (in.mode != kDuplexLong && in.mode != kDuplexShort)) return 0;
  return EffectiveBinding(this, job, in) == kDuplexLong ? 1 : 2;
}

bool CPDLInit::IsLetterA4ClassPaper(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  if (!r.model || !r.settings || !r.data) return false;
  const uint32_t item = ReadField(r.settings, SETTINGS_FIELD(PrintSizeIndex));
  const int count = r.data->CountCapabilities(modelrec::kCatPaper);
  const bool inRange = count > 0 && item < static_cast<uint32_t>(count);
  const ModelCapabilityRecord* paper =
      inRange ? r.data->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(item)) : nullptr;
  const uint16_t code = modelrec::Value(paper, modelrec::Paper::Code);
  if (jobrec::ModelBit(r.model, modelrec::ModelBit::LetterA4Papers)) return paper && (code == 1 || code == 9);
  const uint32_t mask = modelrec::Value(r.model, modelrec::Model::Word270) |
                        (uint32_t{modelrec::Value(r.model, modelrec::Model::Word272)} << 16);
  if (mask) return inRange && item < 32 && ((mask >> item) & 1u);
  return paper && (code == 1 || code == 9 || code == 13);
}
