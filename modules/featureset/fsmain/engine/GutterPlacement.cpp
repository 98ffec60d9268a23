// The main feature set: gutter placement. A gutter is a margin left free for binding; these
// decisions say in which direction a page is moved by the gutter widths and whether the two
// widths act on the crossed axes. One page per sheet moves the transform's offsets here; with
// several pages per sheet only nupGutterSwapped is decided and the cell placement applies it.
#include "engine/MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

constexpr auto kGutterDuplexFlags = SETTINGS_FIELD(DuplexFlags);
constexpr auto kGutterDuplexDirection = SETTINGS_FIELD(DuplexBinding);
constexpr uint16_t kGutterLongEdge = 2;
constexpr uint16_t kShortEdge = 3;
constexpr auto kGutterNupFlags = SETTINGS_FIELD(NupFlags);
constexpr auto kGutterZoomFactor = SETTINGS_FIELD(ScalingFactor);
constexpr auto kGutterBindingWord = SETTINGS_FIELD(BindingEdge);
constexpr auto kGutterBindingWord2 = SETTINGS_FIELD(BindingWord2);

enum class Direction { kToward, kAway, kNone };

struct GutterPlacementOffsets {
  Direction direction;
  bool crossed;
};

// The binding word's parts: choice (low byte), frame code F (bits 10-11), edge codes A and B
// (bits 12-13, 14-15) and, from the second word, C and D (bits 0-1, 2-3).
struct Binding {
  int choice;
  int frame;
  int a, b, c, d;
};

Binding ReadBinding(const DriverSettingsRecord* settings) {
  const uint16_t word = ReadField(settings, kGutterBindingWord);
  const uint16_t word2 = ReadField(settings, kGutterBindingWord2);
  return Binding{word & 0xFF,       (word >> 10) & 0x3, (word >> 12) & 0x3,
                 (word >> 14) & 0x3, word2 & 0x3,        (word2 >> 2) & 0x3};
}

bool BindingApplies(CApiPrintJob* job, const DriverSettingsRecord* settings) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  return (modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BindingEdges) &&
         (ReadField(settings, kGutterBindingWord) & SettingsBit::BindingInForce);
}

// Sums of yes/no terms taken modulo 2.
bool Odd(int terms) { return (terms & 1) != 0; }

// The edge code of binding choice 4: on listed papers the orientation picks A or B, on other
// papers the frame code does.
int ChoiceFourEdge(const Binding& b, bool listed, bool landscape) {
  if (listed) return landscape ? b.b : b.a;
  return b.frame == 1 ? b.a : b.b;
}

// Frame codes other than 1 and 2 are not defined; the rows that split on the frame code take
// any code but 2 as 1, and the terms "F = 1" and "F = 2" are read as written.
GutterPlacementOffsets FrontPlacement(const Binding& b, bool landscape, bool listed) {
  const int f1 = b.frame == 1 ? 1 : 0;
  const int f2 = b.frame == 2 ? 1 : 0;
  const int o2 = landscape ? 1 : 0;
  const int l = listed ? 1 : 0;
  switch (b.choice) {
    case 0:
      return {Direction::kToward, Odd(f1 + o2 + l)};
    case 1:
      if (b.frame != 2) {
        const bool crossed = Odd(f1 + o2 + l);
        return {crossed ? Direction::kToward : Direction::kAway, crossed};
      }
      return {Direction::kAway, Odd(o2 + l)};
    case 2:
      return {Direction::kToward, Odd(f2 + o2)};
    case 3:
      if (b.frame != 2) return {Direction::kAway, landscape};
      return {landscape ? Direction::kAway : Direction::kToward, !landscape};
    default: {  // 4
      const int s = ChoiceFourEdge(b, listed, landscape);
      if (!listed) {
        const int edge = landscape ? b.d : b.c;
        return {edge == 2 ? Direction::kToward : Direction::kAway, Odd((s < 2 ? 1 : 0) + f2 + o2)};
      }
      return {(s == 0 || s == 2) ? Direction::kToward : Direction::kAway, Odd(f2 + o2)};
    }
  }
}

}  // namespace

int32_t CMainFeatureSet::GutterPixels(double inches, int dotsPerInch) {
  // Written so that NaN fails the range test too.
  if (!(inches >= 0.0 && inches <= kMaxGutterInches) || dotsPerInch <= 0) return 0;
  return static_cast<int32_t>(inches * dotsPerInch);
}

void CMainFeatureSet::ApplySinglePageGutter(int sheetCounter, int32_t* x, int32_t* y, int32_t* gx, int32_t* gy) {
  gutterSwapped = false;
  if (!settings || !devMode || !x || !y || !gx || !gy) return;
  const uint16_t duplexFlags = ReadField(settings, kGutterDuplexFlags);
  const bool duplex = duplexFlags & SettingsBit::DuplexOn;
  const bool manual = duplexFlags & SettingsBit::ManualDuplex;
  const bool shift = !IsReduceMode();
  const bool evenSide = sideCounter % 2 == 0;
  const bool simplex = !duplex && !manual;
  // Duplex alone: even sides are back sides; manual duplex alone: the pages up to the sheet
  // counter are (they are printed first); both: the even sides up to the sheet counter.
  const bool back = !simplex && (!duplex || evenSide) && (!manual || pageCounter <= sheetCounter);

  // On a zoomed-down back side the margin the zoom leaves already holds part of the gutter.
  const float zoom = ReadField(settings, kGutterZoomFactor);
  if (!simplex && !IsNup() && zoom < 1.0f && evenSide && shift) {
    CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
    int32_t paper[2] = {};
    if (data) data->GetPhysicalPaperSize(paper, 0);
    const int32_t rx = static_cast<int32_t>((1.0f - zoom) * static_cast<float>(paper[0]));
    const int32_t ry = static_cast<int32_t>((1.0f - zoom) * static_cast<float>(paper[1]));
    *gx = rx < *gx ? *gx - rx : 0;
    *gy = ry < *gy ? *gy - ry : 0;
  }

  GutterPlacementOffsets placement{back ? Direction::kAway : Direction::kToward, false};
  if (BindingApplies(job, settings)) {
    const Binding b = ReadBinding(settings);
    if (b.choice >= 5) return;
    const bool landscape = devMode->dmOrientation == 2;
    const bool listed = job && job->IsSelectedPaperInModelSet();
    placement = FrontPlacement(b, landscape, listed);
    if (simplex && !listed) {
      if (b.choice == 1 && b.frame != 2 && landscape) placement = {Direction::kAway, true};
      if (b.choice == 1 && b.frame == 2 && !landscape)
        placement = {shift ? Direction::kToward : Direction::kNone, false};
      if (b.choice == 4 && landscape) placement.direction = Direction::kAway;
    }
    if (back) {
      const uint16_t direction = ReadField(settings, kGutterDuplexDirection) & settingsbit::DuplexBindingEdge;
      const bool longEdge = direction == kGutterLongEdge;
      const bool shortEdge = direction == kShortEdge;
      bool exchange = false;
      if (b.choice <= 1) exchange = longEdge;
      else if (b.choice <= 3) exchange = shortEdge;
      else {
        const int s = ChoiceFourEdge(b, listed, landscape);
        exchange = (longEdge && s < 2) || (shortEdge && s >= 2);
      }
      if (exchange)
        placement.direction = placement.direction == Direction::kToward ? Direction::kAway : Direction::kToward;
    }
  }

  gutterSwapped = placement.crossed;
  const int32_t moveX = placement.crossed ? *gy : *gx;
  const int32_t moveY = placement.crossed ? *gx : *gy;
  if (placement.direction == Direction::kToward) {
    *x += moveX;
    *y += moveY;
  } else if (placement.direction == Direction::kAway && shift) {
    // In reduce mode the page is made smaller by the gutter instead, so it needs no move.
    *x -= moveX;
    *y -= moveY;
  }
}

void CMainFeatureSet::ComputeNupGutterSwapped() {
  if (!settings || !devMode) return;
  if (!BindingApplies(job, settings)) {
    nupGutterSwapped = false;
    return;
  }
  const Binding b = ReadBinding(settings);
  if (b.choice >= 5) return;
  const bool landscape = devMode->dmOrientation == 2;
  const bool listed = job && job->IsSelectedPaperInModelSet();
  const int f1 = b.frame == 1 ? 1 : 0;
  const int f2 = b.frame == 2 ? 1 : 0;
  const int o2 = landscape ? 1 : 0;
  const int l = listed ? 1 : 0;
  const int t = (ReadField(settings, kGutterNupFlags) & SettingsBit::CellsTurned) ? 1 : 0;
  if (b.choice <= 1) nupGutterSwapped = Odd(f1 + o2 + l + t);
  else if (b.choice <= 3) nupGutterSwapped = Odd(f2 + o2 + t);
  else if (!listed) nupGutterSwapped = Odd((ChoiceFourEdge(b, false, landscape) < 2 ? 1 : 0) + f2 + o2 + t);
  else nupGutterSwapped = Odd(f2 + o2 + t);
}
