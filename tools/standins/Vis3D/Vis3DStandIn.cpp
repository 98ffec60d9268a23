// Stand-in of the outside 3D printer-view library (built as VZ3MQX64.dll and VZ3DQX64.dll):
// it exports the Vis3Da_ entry points the driver binds by name, appends one line per call
// with its arguments to the file $ZO_VIS3D_RECORD ("Vis3Da_SetColor 0 1 0xc19762"), and
// answers the bitmap stream with a small picture of a printer: a grey body whose parts are
// the bits of the last highlight mask, the highlighted ones drawn in the second colour
// given (else orange). Vis3Da_CheckDisplayDriver answers $ZO_VIS3D_DISPLAY (default 1).
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t g_mask = 0;
uint32_t g_highlightColour = 0x0080FF;  // COLORREF of the highlighted parts

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  const char* path = std::getenv("ZO_VIS3D_RECORD");
  if (!path || !*path) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

// A BMP file image of width x height, 24 bits, bottom-up.
std::vector<uint8_t> Picture(int width, int height) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t bits = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> file(14 + 40 + bits, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = file.data() + 54 + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
      // Background: a light grey ramp; body: a box in the middle, split into 16 parts.
      uint32_t colour = 0xE0E0E0 - static_cast<uint32_t>(y * 0x20 / std::max(height, 1)) * 0x010101;
      const int left = width / 5, right = width - width / 5, top = height / 4, bottom = height - height / 6;
      if (x >= left && x < right && y >= top && y < bottom) {
        const int part = ((y - top) * 4 / (bottom - top)) * 4 + (x - left) * 4 / (right - left);
        colour = (g_mask >> part) & 1 ? g_highlightColour : 0x606060 + static_cast<uint32_t>(part % 4) * 0x101010;
      }
      p[0] = static_cast<uint8_t>(colour >> 16);  // COLORREF is 0x00BBGGRR
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour);
    }
  }
  return file;
}

}  // namespace

extern "C" {

DRVEXPORT int Vis3Da_CheckDisplayDriver(const char16_t* directory) {
  Record("Vis3Da_CheckDisplayDriver %s", Narrow(directory).c_str());
  const char* answer = std::getenv("ZO_VIS3D_DISPLAY");
  return answer ? std::atoi(answer) : 1;
}
DRVEXPORT void Vis3Da_Create() { Record("Vis3Da_Create"); }
DRVEXPORT void Vis3Da_CreateBmp(int mode) { Record("Vis3Da_CreateBmp %d", mode); }
DRVEXPORT void Vis3Da_SetDataPath(uintptr_t picture, const char* directory) {
  Record("Vis3Da_SetDataPath %llu %s", static_cast<unsigned long long>(picture), directory ? directory : "");
}
DRVEXPORT void Vis3Da_SetPicture(uintptr_t picture, uint16_t kind, uint16_t subKind, uint32_t features, uint16_t variant) {
  Record("Vis3Da_SetPicture %llu %u %u 0x%x %u", static_cast<unsigned long long>(picture), kind, subKind, features,
         variant);
}
DRVEXPORT void Vis3Da_SetColor(uintptr_t picture, int index, uint32_t colour) {
  Record("Vis3Da_SetColor %llu %d 0x%x", static_cast<unsigned long long>(picture), index, colour);
  if (index == 2) g_highlightColour = colour;
}
DRVEXPORT void Vis3Da_ShowLeftSide(uintptr_t picture) {
  Record("Vis3Da_ShowLeftSide %llu", static_cast<unsigned long long>(picture));
}
DRVEXPORT void Vis3Da_SetDistance(uintptr_t picture, float distance) {
  Record("Vis3Da_SetDistance %llu %.2f", static_cast<unsigned long long>(picture), static_cast<double>(distance));
}
DRVEXPORT void Vis3Da_SetCamera(uintptr_t picture, float distance, float a, float b) {
  Record("Vis3Da_SetCamera %llu %.2f %.0f %.0f", static_cast<unsigned long long>(picture), static_cast<double>(distance),
         static_cast<double>(a), static_cast<double>(b));
}
DRVEXPORT void Vis3Da_SetOption(uintptr_t picture, int option) {
  Record("Vis3Da_SetOption %llu %d", static_cast<unsigned long long>(picture), option);
}
DRVEXPORT void Vis3Da_SetMotionID(int picture, uint16_t motion) { Record("Vis3Da_SetMotionID %d %u", picture, motion); }
DRVEXPORT void Vis3Da_SetMotionIDS() { Record("Vis3Da_SetMotionIDS"); }
DRVEXPORT void Vis3Da_SetCameraID(int picture, uint16_t camera) { Record("Vis3Da_SetCameraID %d %u", picture, camera); }
DRVEXPORT int Vis3Da_GetMotionID() { return 0; }
DRVEXPORT int Vis3Da_GetCameraID() { return 0; }
DRVEXPORT void Vis3Da_SetAlert(HWND window, int alert) { Record("Vis3Da_SetAlert %s %d", window ? "window" : "null", alert); }
DRVEXPORT void Vis3Da_SetHighlight(uintptr_t picture, uint32_t previous, uint32_t mask) {
  Record("Vis3Da_SetHighlight %llu 0x%x 0x%x", static_cast<unsigned long long>(picture), previous, mask);
  g_mask = mask;
}
DRVEXPORT int Vis3Da_GetBitmapStream(int width, int height, void* buffer, uint32_t* size) {
  Record("Vis3Da_GetBitmapStream %d %d %s", width, height, buffer ? "buffer" : "null");
  if (!size || width <= 0 || height <= 0) return 0;
  const std::vector<uint8_t> picture = Picture(width, height);
  if (!buffer) {
    *size = static_cast<uint32_t>(picture.size());
    return 1;
  }
  if (*size < picture.size()) return 0;
  std::memcpy(buffer, picture.data(), picture.size());
  return 1;
}

}  // extern "C"
