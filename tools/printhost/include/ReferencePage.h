// The raster reference of a document's page: its commands drawn through the platform's own
// GDI (a memory DC with a DIB section, real pixel operations) instead of through the driver,
// as an application drawing the same page into a memory DC would see it. A page made for the
// printer's surface is drawn on the whole paper at a chosen resolution: every coordinate,
// size and pen width is scaled from the printer's resolution and moved by the printable
// area's offset. What it is for: comparing the driver's output with what the document asked
// for, drawing by drawing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Document.h"
#include "win/winddi.h"

namespace printhost {

// Rows top to bottom, three bytes a pixel: red, green, blue.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// Called with each command's index and the command drawn alone on white paper (under the
// clip in force), to tell where each drawing of the page lies.
using EachDrawing = std::function<void(size_t index, const RgbImage& alone)>;

// Draws the page (made for a device of gdiInfo) on white paper at dpi dots per inch, and hands
// each command drawn alone to each when one is given. False, with the reason in *why, when a
// GDI object cannot be made or a call fails.
bool DrawReferencePage(const Page& page, const GDIINFO& gdiInfo, int dpi, RgbImage* out, std::string* why,
                       const EachDrawing& each = {});

}  // namespace printhost
