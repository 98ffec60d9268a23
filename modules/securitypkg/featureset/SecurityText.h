// The text lines of a security watermark as the print path draws them: each line's text (the
// user's, or the value an automatic line type stands for at print time), its outline in the
// entry's face and style, and the outline placed on the page as path data for a fill.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "record/SecurityRecords.h"

namespace securitytext {

// The outline of a text in a face: closed figures of points in units of a 500-unit-high font,
// about the centre of the text's extent. Empty when the text or the face gives none.
struct Outline {
  std::vector<POINT> points;
  std::vector<BYTE> types;  // PT_MOVETO, PT_LINETO, with PT_CLOSEFIGURE on a figure's last point
};
Outline TextOutline(const std::u16string& text, const char* face, uint32_t style);

// The text a line prints: the user's text for a user-defined line; the computer's name, MAC
// and IP address and the user's name for those types; the document's name for the job name;
// today's date, time, or both in the line's stored patterns (the dialog keeps the user's
// format patterns there); nothing for [None] and for the job ID (the outside engine's).
std::u16string PrintedText(uint32_t type, const char16_t* stored, const std::u16string& documentName,
                           const SYSTEMTIME& now);

// The path data of the outline (figure records: begin, end and close flags, the last one also
// last; point count; the points) scaled to size points at dpi, turned counterclockwise by angle
// degrees on the y-down page and centred at centre (each coordinate truncated toward zero). No
// data for an outline without a closed figure.
std::vector<uint8_t> PlacedPath(const Outline& outline, uint32_t size, int32_t dpi, int32_t angle, POINT centre);

// The centres of n lines of the given pitch (device dots) about centre, stacked across the
// text's direction (angle degrees), the first line on top.
std::vector<POINT> LineCentres(size_t n, int32_t pitch, int32_t angle, POINT centre);

}  // namespace securitytext
