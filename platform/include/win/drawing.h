// Filled shapes and formatted text of a DC: Rectangle, FillPath, DrawText and the ANSI
// TextOut. They draw with the DC's pen, brush, font and text colour through the same pixel
// rules as the calls they are built on (FillRect, Polyline, PathToRegion, ExtTextOutW).
#pragma once

#include "win/types.h"

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000

extern "C" {
// Fills the inside (right and bottom excluded) with the DC's brush, unless it is a null
// brush, then outlines it with the DC's pen through the corners (left, top) and
// (right - 1, bottom - 1).
PLATAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Fills the figures of the path ended by EndPath with the DC's brush under its polygon fill
// mode, each figure closed, and discards the path; FALSE without one.
PLATAPI BOOL WINAPI FillPath(HDC hdc);
// Draws text (count -1: up to the terminator) placed in the rectangle by the format, one
// line per line break (CR, LF or CR LF) unless DT_SINGLELINE. DT_WORDBREAK also breaks a
// line between words where the next word would pass the right edge (a word wider than the
// rectangle stays whole on its own line). Each line is placed DT_CENTER or DT_RIGHT across
// (left otherwise); DT_VCENTER or DT_BOTTOM place a DT_SINGLELINE text down (top otherwise).
// A line wider than the rectangle is shortened with "...": DT_END_ELLIPSIS at its end (under
// DT_WORDBREAK only the last line's), DT_WORD_ELLIPSIS at the end of every line,
// DT_PATH_ELLIPSIS in the middle, keeping what follows the last backslash. DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to bound the lines. The text is not clipped; DT_NOPREFIX and
// DT_EXPANDTABS are accepted (no prefix or tab processing). Lines are measured and drawn as
// ExtTextOutW lays them out (right-to-left text in visual order, Arabic joined);
// DT_RTLREADING gives them a right-to-left paragraph (TA_RTLREADING while DrawText runs).
// Answers the height of the lines, 0 on failure.
PLATAPI int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
// The same for text in the ANSI code page.
PLATAPI int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
PLATAPI BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
}
