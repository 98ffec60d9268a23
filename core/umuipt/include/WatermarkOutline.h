// The outline of the watermark text, sent to the rendering library with the private escape
// 12001 so that the job can draw the watermark without the application's fonts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CPrinterData;

namespace watermark {

// The watermark record's text, face name and style; each text is taken up to its zero within
// its field (the whole field when it has none).
struct WatermarkText {
  std::u16string text;
  std::string face;
  uint32_t style = 0;
};
WatermarkText ReadWatermarkText(const void* record);

// Sends the TEXT_PATH block for the watermark of the printer data's current settings: the
// text drawn into a path at (0, 0) in its face (height 500), flattened, centred on its
// extent. Nothing is sent without a watermark record that is on and has a text, or when the
// outline cannot be built.
void SendWatermarkPathEscape(CPrinterData* printerData, HDC hdc);
// The character set under which the face is installed; DEFAULT_CHARSET when unknown.
BYTE GetCharsetOfFace(const char* face);

}  // namespace watermark
