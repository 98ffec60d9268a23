// The number rules of the watermark properties dialog, free of windows: the arrow steps, the
// spacing's display units, the typed-number check, and the preview drags that move or turn the
// text.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace wmedit {

// The value an arrow step gives (before the box's bounds): n = value + step; a step other than
// 1 and -1 rounds n to the nearest multiple of 10 (halves away from zero) unless n is already
// one, where a step of 5 also keeps a multiple of 5 (and of -5 for the offsets).
int ArrowStep(int value, int step, bool offsetBox);
// MulDiv(n, 1, 10) x 10: the nearest multiple of ten, halves away from zero.
int RoundToTen(int n);

// The spacing box's number for a spacing in millimetres, and the millimetres a typed number
// stores; inches shows tenths of an inch.
int SpacingShown(int millimetres, bool inches);
int SpacingStored(int shown, bool inches);

// A typed number of the angle and offset boxes: digits, a minus sign only first, at most one
// full stop.
bool IsNumberText(std::u16string_view text);
// The text's leading integer as atoi reads it.
int LeadingInteger(std::u16string_view text);

// A move drag: the offsets (per cent of the cell) for a pointer moved by (dx, dy) from the
// drag's start, or none when either leaves [-150, 150].
std::optional<POINT> MovedOffsets(int dx, int dy, int cellWidth, int cellHeight, int startX, int startY);
// The angle of a point about the centre, in whole degrees (asin of the height over the
// distance, 180 minus it left of the centre); fallback when the point is the centre.
int PointAngle(POINT centre, POINT p, int fallback);
// A turn drag's angle: the start angle less the pointer's turn, brought into [0, 360].
int TurnedAngle(POINT centre, POINT start, POINT current, int startAngle);

}  // namespace wmedit
