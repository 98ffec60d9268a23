/*
 * Decides whether a preview shows colour and which picture it uses, and adjusts the picture's
 * pixels in place. AdjustColour reads the method and hue target from the settings' flags and hands
 * the stored values to one of two engines, chosen by the model's newerEngine; AdjustSimple needs
 * only its two numbers. Each call builds its engine afresh, so nothing carries over from one
 * repaint to the next.
 */
#include "colour/PreviewAdjust.h"

#include <algorithm>

#include "colour/ColorMath.h"
#include "colour/ColourList.h"
#include "colour/OlderCurveEngine.h"
#include "controlsets/RuleHelpers.h"

namespace colourpreview {

namespace {

constexpr uint16_t kColourModeMonochrome = 2;
constexpr uint16_t kColourModeWithOption = 3;  // monochrome when ColourOptionMono is set
constexpr int32_t kMethodChannels = 1;
constexpr int32_t kMethodHls = 3;
using namespace colourpixel;

uint8_t Clamped(double v) { return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(v), 0, 255)); }

// A value mapped from -limit..limit onto another range, as CColorMath takes it.
float Mapped(float value, float fromLimit, float toLow, float toHigh) {
  CColorMath::MapLinear(-fromLimit, fromLimit, toLow, toHigh, value);
  return value;
}
// Adds a half and cuts toward zero: 12.5 gives 13, -12.7 gives -12.
int32_t Rounded(float value) { return static_cast<int32_t>(static_cast<double>(value) + 0.5); }

void AdjustWithColorMath(const ColorAdjustValues& v, int32_t method, int32_t target, const ModelColour& model,
                         uint8_t* pixels, int32_t count, int32_t step) {
  CColorMath math;
  math.SetKind(model.kind, model.subKind);
  if (method == kMethodChannels) {
    ChannelAdjustment amounts;
    amounts.red = Rounded(Mapped(v.red, 10, -100, 100));
    amounts.green = Rounded(Mapped(v.green, 10, -100, 100));
    amounts.blue = Rounded(Mapped(v.blue, 10, -100, 100));
    CColorMath::AdjustChannels(amounts, count, pixels, step);
    return;
  }
  // a[0] the rotation, a[1..6] red, green, blue, cyan, magenta, yellow (the stored order is
  // red, yellow, green, cyan, blue, magenta).
  float a[7] = {};
  float value = 0;
  int32_t sector = -1;
  const float* s = v.sectorHue;
  // With the extended curve, any target but 0 passes on all six stored sector values, not just the
  // selected one. The first that is not 0 in the order of a also becomes the main value: with
  // yellow 3 and green 2 stored, green (a[2]) is found before yellow (a[6]). If all are 0, sector
  // stays -1.
  if (math.UsesExtendedCurve()) {
    if (target == 0) {
      a[0] = static_cast<float>(v.hueRotation);
      value = a[0];
      sector = 0;
    } else {
      a[1] = s[0], a[6] = s[1], a[2] = s[2], a[4] = s[3], a[3] = s[4], a[5] = s[5];
      for (int32_t k = 1; k <= 6; ++k) {
        if (a[k] != 0.0f) {
          value = a[k];
          sector = k;
          break;
        }
      }
    }
  } else {
    // Only the selected value is in force.
    constexpr int32_t kSectorOfTarget[8] = {0, 1, 6, 2, 4, 3, 5, -1};
    // Target 2 (yellow) gives sector 6 and reads s[1]; target 7 gives -1 and no hue value. A
    // sector above 0 implies a target of 1 to 6, so the index into s stays in range.
    sector = kSectorOfTarget[std::clamp(target, 0, 7)];
    if (sector == 0) a[0] = static_cast<float>(v.hueRotation);
    if (sector > 0) a[sector] = s[target - 1];
    if (sector >= 0) value = a[sector];
  }
  HueAdjustment hue;
  hue.sector = sector;
  // No change is 180 here, not 0, since both ranges are mapped onto 0 to 360: a rotation of 30
  // becomes 210, and entries of a left at 0 become 180.
  hue.value = static_cast<float>(Rounded(target == 0 ? Mapped(value, 180, 0, 360) : Mapped(value, 10, 0, 360)));
  hue.shift[0] = static_cast<float>(Rounded(Mapped(a[0], 180, 0, 360)));
  for (int j = 1; j < 7; ++j) hue.shift[j] = static_cast<float>(Rounded(Mapped(a[j], 10, 0, 360)));
  // Saturation is cut toward zero while the other two are rounded: 0.25 maps to 2.5, giving 2 for
  // saturation but 3 for lightness or contrast.
  math.AdjustBitmap(Rounded(Mapped(v.lightness, 10, -100, 100)), Rounded(Mapped(v.contrast, 10, -100, 100)),
                    static_cast<int32_t>(Mapped(v.saturation, 10, -100, 100)), hue, count, pixels, step);
}

}  // namespace

ModelColour ModelColourOf(const ModelRecord* model) {
  ModelColour out;
  if (!model) return out;
  out.newerEngine = rules::Model(model, modelrec::ModelBit::NewerColourEngine);
  out.kind = static_cast<int32_t>(rules::ModelKind(model));
  out.subKind = static_cast<int32_t>(rules::ModelSubKind(model));
  return out;
}

bool ShowsColour(bool presetForm, const DriverSettingsFields* settings) {
  if (!presetForm || !settings) return false;
  const uint16_t mode = settings->ColorMode & SettingsBit::ColourModeMask;
  if (mode == kColourModeMonochrome) return false;
  return !(mode == kColourModeWithOption && ReadBit(settings, SettingsBit::ColourOptionMono));
}

uint32_t PictureId(bool colour, bool newerEngine, int32_t sampleKind) {
  if (!colour) return kMonochromePicture;
  // A sample kind out of range falls back to the first picture here, but goes to the nearest end
  // for the older engine: kind 5 gives 401 here and 2583 there.
  if (newerEngine) return sampleKind >= 0 && sampleKind <= 2 ? kNewerEnginePictures[sampleKind] : kNewerEnginePictures[0];
  return kOlderEnginePictures[std::clamp(sampleKind, 0, 2)];
}

void AdjustSimple(int32_t brightness, int32_t contrast, uint8_t* pixels, int32_t count, int32_t step) {
  const float c = static_cast<float>(contrast);
  // The slope k is 0.5 at contrast -100, 1 at 0 and 2 at 100. At 100, lo is 63.75 and hi 191.25,
  // and the values between are stretched over the whole range; at -100, off is 63.75, so black
  // rises to 63 and white falls to 191.
  const float k = static_cast<float>(static_cast<double>(0.000025f * c * c) + 0.0075 * c + 1);
  const double lo = 255 * (1 - 1 / static_cast<double>(k)) * 0.5;
  const double hi = 255 - lo;
  const double off = 255 * (1 - static_cast<double>(k)) * 0.5;
  const float d = static_cast<float>(brightness * 2.55 * 0.25);
  for (int32_t n = 0; n < count; ++n, pixels += step) {
    for (int byte : {kRedByte, kGreenByte, kBlueByte}) {
      const double v = pixels[byte];
      uint8_t out = pixels[byte];
      if (contrast < 0)
        out = Clamped(v * k + off);
      else if (contrast >= 1)
        out = v < lo ? 0 : v > hi ? 255 : Clamped((v - lo) * k);
      // Brightness is added to the contrast result already cut to a byte, so tones clipped to 0 or
      // 255 shift together. Brightness 100 adds 63.75: 100 becomes 164, and 200 stops at 255.
      pixels[byte] = Clamped(out + static_cast<double>(d) + 0.5);
    }
  }
}

void AdjustColour(const DriverSettingsFields* settings, const ModelColour& model, uint8_t* pixels, int32_t count,
                  int32_t step) {
  const int32_t method = static_cast<int32_t>(settings->ColorAdjFlags & SettingsBit::ColourAdjMethodMask);
  const int32_t target = static_cast<int32_t>((settings->ColorAdjFlags >> SettingsBit::ColourAdjHueTargetShift) &
                                              SettingsBit::ColourAdjHueTargetMask);
  // Other methods leave the pixels untouched whichever engine the model has. The settings pointer
  // is read above without a check, so it must not be null.
  if (method != kMethodChannels && method != kMethodHls) return;
  const ColorAdjustValues values = ColorValuesOf(settings);
  if (model.newerEngine) {
    AdjustWithColorMath(values, method, target, model, pixels, count, step);
    return;
  }
  COlderCurveEngine engine;
  if (method == kMethodChannels)
    engine.SetChannels(values);
  else
    engine.SetHueLightnessSaturation(values, target);
  engine.Apply(pixels, count, step);
}

}  // namespace colourpreview
