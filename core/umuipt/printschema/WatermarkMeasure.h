// What both converters need to place the watermark text: the text and face of the watermark
// record, the text measured with the record's font at 960 dots per inch, and the printable
// width or height of the print paper. The PrintTicket carries the text's origin in
// micrometres; the record keeps the centre's offset from the printable area's centre in
// percent of that area.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "printerdata/ModulePrivateRecordsLayout.h"
#include "win/devmode.h"

class CApiPrinterData;

namespace watermarkmeasure {

// Micrometres per dot at the measuring scale.
inline constexpr float kMicrometresPerDot = 26.458334f;

// The record's text, terminated within its field.
std::u16string Text(const uint8_t* watermark);
// The face name, at most a LOGFONT's 31 bytes.
void FaceName(const uint8_t* watermark, char (&face)[watermarkblock::kFaceNameChars]);
// The text's width and height in dots at 960 dots per inch with the record's font (the
// context's own font when that cannot be made); false when no memory device context can be
// made or the text cannot be measured.
bool MeasureText(const uint8_t* watermark, SIZE* extent);
// The printable width or height of the print paper in micrometres: a user-defined size less
// its margins, else the model paper less both margins (0 without its record).
long PrintableLength(CApiPrinterData* printer, const DEVMODEW* devmode, const uint8_t* settings, bool height);

}  // namespace watermarkmeasure
