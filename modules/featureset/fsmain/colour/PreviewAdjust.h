// What a colour preview shows and how its pixels are adjusted: the sample picture chosen by
// the document's colour mode, the model's colour engine and the sample kind; the simple
// brightness and contrast path of monochrome previews; and the colour path, by the newer
// engine (colour/ColorMath.h) or the older curve engine (colour/OlderCurveEngine.h).
// Pixels are bytes blue, green, red, step bytes apart.
#pragma once

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"

namespace colourpreview {

// The sample pictures ("PNGS" resources of the resource module).
constexpr uint32_t kMonochromePicture = 2586;
constexpr uint32_t kNewerEnginePictures[3] = {401, 402, 403};   // by sample kind 0, 1, 2
constexpr uint32_t kOlderEnginePictures[3] = {2585, 2584, 2583};  // by sample kind 0, 1, 2 and above

// What the model record tells the previews.
struct ModelColour {
  bool newerEngine = false;
  int32_t kind = 0;
  int32_t subKind = 0;
};
ModelColour ModelColourOf(const ModelRecord* model);

// True when a dialog working with colour presets shows colours: the document is neither
// black and white nor in the colour mode 3 with the monochrome option.
bool ShowsColour(bool presetForm, const DriverSettingsFields* settings);
uint32_t PictureId(bool colour, bool newerEngine, int32_t sampleKind);

// The simple path: contrast, then brightness (each -100 to 100) on every colour channel.
void AdjustSimple(int32_t brightness, int32_t contrast, uint8_t* pixels, int32_t count, int32_t step);

// The colour path: the adjustment the settings hold (ColorAdjFlags' method: 1 channels,
// 3 hue, lightness and saturation; 0 and 2 change nothing), by the model's engine.
void AdjustColour(const DriverSettingsFields* settings, const ModelColour& model, uint8_t* pixels, int32_t count,
                  int32_t step);

}  // namespace colourpreview
