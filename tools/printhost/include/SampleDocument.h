// The built-in sample document: text in several TrueType faces, sizes, colours and
// rotations (and in the driver's device fonts when it offers some), cosmetic, dashed and
// wide strokes, Bézier curves, solid and hatched fills, a photograph-like colour image, a
// 1-bit bitmap, and drawing under rectangle and path clips. Laid out for the device's
// resolution and printable area.
#pragma once

#include <string>

#include "Document.h"
#include "win/winddi.h"

namespace printhost {

// pages 0: the sample's own pages; more: the sample's pages repeated up to that count.
Document SampleDocument(const GDIINFO& gdiInfo, ULONG deviceFonts, size_t pages = 0);
// A business letter of one page, text only (a letterhead, an address block, paragraphs, a
// rule); pages as for SampleDocument.
Document LetterDocument(const GDIINFO& gdiInfo, size_t pages = 0);

// One page with a bar of one colour an inch from the top left corner, three inches wide and
// one high: the least document that makes a job.
Document BarDocument(const GDIINFO& gdiInfo, const std::u16string& name, COLORREF colour = 0x000000);

// A smooth landscape picture (sky, sun, hills) of 24 bits per pixel, made procedurally.
Image PhotoImage(LONG width, LONG height);
// A 1-bit badge: a ring and a checkerboard, foreground on background.
Image BadgeImage(LONG size, COLORREF fore, COLORREF back);
// A picture in any bitmap format (BMF_4BPP with the 16 colours of the VGA palette, BMF_8BPP
// with a 6 x 6 x 6 colour cube and a grey ramp, BMF_16BPP with 5-5-5 bit fields or, with
// sixBitGreen, 5-6-5, BMF_24BPP, BMF_32BPP): colours whose grey changes across and down, a
// black corner at the top left and a white one at the bottom right, so that a picture drawn
// the wrong way round, inverted or without its light parts differs from it. With grey, the same
// picture in greys (the palettes of 4 and 8 bits then greys too).
Image RampImage(LONG width, LONG height, ULONG format, bool sixBitGreen = false, bool grey = false);

}  // namespace printhost
