#include "colour/ColourPreviewRenderer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "printerdata/DebugMessage.h"

namespace colourpreview {

namespace {

// Transparent parts of a sample picture show the dialog's white preview background.
constexpr COLORREF kPictureBackground = RGB(255, 255, 255);
constexpr int32_t kPixelStep = 4;  // 32-bit pixels: blue, green, red, unused

// The picture's top-left corner in the target and the part of it that is copied.
struct Placement {
  int x, y;        // where the copied part goes
  int sx, sy;      // its first pixel in the picture
  int width, height;
};

// Centred in the control; a picture larger than the control shows its middle part.
Placement Centre(const RECT& control, int w, int h) {
  const int W = control.right - control.left, H = control.bottom - control.top;
  Placement p{};
  int x0 = static_cast<int>((W - w) / 2.0), y0 = static_cast<int>((H - h) / 2.0);
  if (x0 < 0) p.sx = -x0, x0 = 0;
  if (y0 < 0) p.sy = -y0, y0 = 0;
  p.x = control.left + x0;
  p.y = control.top + y0;
  // Only the picture is copied: nothing beyond its edges or the control's.
  p.width = std::min(W - x0, w - p.sx);
  p.height = std::min(H - y0, h - p.sy);
  return p;
}

// Monochrome previews: the margins around a picture smaller than the control take the colour
// of the picture's own background (its pixel five in from its top-left corner).
void FillMargins(HDC target, const RECT& control, int x, int y, int w, int h) {
  const int left = control.left, top = control.top;
  const int W = control.right - control.left, H = control.bottom - control.top;
  const COLORREF colour = GetPixel(target, x + 5, y + 5);
  if (colour == CLR_INVALID) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (w < W) {
    const RECT leftSide{left + 1, y - 1, x, y + h};
    const RECT rightSide{x + w, y - 1, left + W - 2, y + h};
    FillRect(target, &leftSide, brush);
    FillRect(target, &rightSide, brush);
  }
  if (h < H) {
    const RECT above{left + 1, top + 1, left + W - 2, y + 1};
    const RECT below{left + 1, y + h - 1, left + W - 2, top + H - 2};
    FillRect(target, &above, brush);
    FillRect(target, &below, brush);
  }
  DeleteObject(brush);
}

}  // namespace

bool AdjustBitmapPixels(HBITMAP bitmap, const PreviewInputs& inputs) {
  BITMAP format{};
  if (!inputs.settings || !GetObjectW(bitmap, sizeof format, &format) || format.bmWidth <= 0 || format.bmHeight <= 0)
    return false;
  // Every depth is read as 32-bit top-down rows: whole pixels, no row padding between them.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = format.bmWidth;
  info.bmiHeader.biHeight = -format.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int32_t count = format.bmWidth * format.bmHeight;
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(static_cast<size_t>(count) * kPixelStep);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("colourpreview::AdjustBitmapPixels", "out of memory for the picture's pixels");
    return false;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  bool done = GetDIBits(dc, bitmap, 0, static_cast<UINT>(format.bmHeight), pixels.data(), &info, DIB_RGB_COLORS) ==
              format.bmHeight;
  if (done) {
    if (ShowsColour(inputs.presetForm, inputs.settings))
      AdjustColour(inputs.settings, inputs.model, pixels.data(), count, kPixelStep);
    else
      AdjustSimple(inputs.brightness, inputs.contrast, pixels.data(), count, kPixelStep);
    done = SetDIBits(dc, bitmap, 0, static_cast<UINT>(format.bmHeight), pixels.data(), &info, DIB_RGB_COLORS) ==
           format.bmHeight;
  }
  DeleteDC(dc);
  if (!done) debugmsg::Failure("colourpreview::AdjustBitmapPixels", "the picture's pixels cannot be read or written");
  return done;
}

bool RenderPreview(HDC target, const RECT& control, HMODULE resources, const PreviewInputs& inputs) {
  if (!inputs.settings) return false;
  const bool colour = ShowsColour(inputs.presetForm, inputs.settings);
  const uint32_t id = PictureId(colour, inputs.model.newerEngine, static_cast<int32_t>(inputs.settings->ColorAdjListId));
  HBITMAP picture = LoadPngResource(resources, id, kPictureBackground);
  if (!picture) {
    debugmsg::Failure("colourpreview::RenderPreview", "the sample picture is missing or cannot be decoded");
    return false;
  }
  BITMAP format{};
  GetObjectW(picture, sizeof format, &format);
  const Placement at = Centre(control, format.bmWidth, format.bmHeight);
  // A picture that cannot be adjusted is shown as it is.
  (void)AdjustBitmapPixels(picture, inputs);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, picture);
  if (at.width > 0 && at.height > 0) BitBlt(target, at.x, at.y, at.width, at.height, memory, at.sx, at.sy, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  if (!colour) FillMargins(target, control, at.x, at.y, format.bmWidth, format.bmHeight);
  return true;
}

bool DrawPreview(HWND dialog, HDC paint, const PreviewInputs& inputs) {
  HWND control = GetDlgItem(dialog, kPreviewControlId);
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) {
    debugmsg::Failure("colourpreview::DrawPreview", "the dialog has no preview control");
    return false;
  }
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  auto* resources = reinterpret_cast<HMODULE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  return RenderPreview(paint, r, resources, inputs);
}

}  // namespace colourpreview
