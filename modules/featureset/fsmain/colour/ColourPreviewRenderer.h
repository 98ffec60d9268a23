// The colour preview of the colour dialogs: the sample picture, adjusted as the document's
// settings (or, for monochrome previews, the dialog's brightness and contrast) say, centred in
// the dialog's preview control. A picture larger than the control shows its middle part.
#pragma once

#include <cstdint>

#include "colour/PreviewAdjust.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window.h"

namespace colourpreview {

// The dialogs' preview control; only its position and size are used.
constexpr int kPreviewControlId = 1213;

struct PreviewInputs {
  const DriverSettingsFields* settings = nullptr;  // the document's settings (required)
  ModelColour model;                               // what the model record says
  bool presetForm = false;                         // the dialog works with colour presets
  int16_t brightness = 0;                          // the simple values, -100 to 100
  int16_t contrast = 0;
};

// Draws the preview into target, whose coordinates control gives in: the picture from the
// resource module, adjusted, centred, and for monochrome previews the margins around it filled
// with the picture's own background. False, nothing drawn, when the picture is missing or
// cannot be decoded.
[[nodiscard]] bool RenderPreview(HDC target, const RECT& control, HMODULE resources, const PreviewInputs& inputs);

// The same in a dialog's paint DC at the dialog's preview control, the pictures from the
// dialog's instance.
[[nodiscard]] bool DrawPreview(HWND dialog, HDC paint, const PreviewInputs& inputs);

// Adjusts a bitmap's pixels in place as RenderPreview does (colour path or simple path).
[[nodiscard]] bool AdjustBitmapPixels(HBITMAP bitmap, const PreviewInputs& inputs);

}  // namespace colourpreview
