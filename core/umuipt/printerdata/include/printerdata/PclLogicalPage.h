// The PCL5 logical page of each paper the PCL languages name: the page size code (ESC&l#A) and
// the logical page's inset from each side of the paper's width in portrait (and from each end
// of its length in landscape), in dots of 300 per inch, as PCL5 fixes them: 1/4 inch in
// portrait and 0.2 inch in landscape on the inch sizes, 71 and 59 dots on the metric sizes.
// The logical page spans the rest of the paper; a PCL5 printer prints nothing outside it, so
// the printable area of a PCL printer's paper is kept inside it (KeepInsideLogicalPage: the
// printer data's paper geometry and the GDIINFO the driver answers) and the PCL5e module moves
// the logical page onto the printable area with the offset registrations.
#pragma once

#include <algorithm>
#include <cstdint>

#include "printerdata/ModelRecordLayout.h"

namespace pclpage {

constexpr int kInsetDotsPerInch = 300;

struct Paper {
  int16_t devmodePaper;   // the DEVMODE's dmPaperSize
  uint8_t pageSize;       // ESC&l#A; 0: none, the printer keeps its page size
  uint8_t portraitInset;  // dots of 300 per inch
  uint8_t landscapeInset;
};

inline constexpr Paper kPapers[] = {
    {1, 2, 75, 60},    // Letter
    {3, 6, 75, 60},    // Tabloid: ledger
    {4, 6, 75, 60},    // Ledger
    {5, 3, 75, 60},    // Legal
    {7, 1, 75, 60},    // Executive
    {8, 27, 71, 59},   // A3
    {9, 26, 71, 59},   // A4
    {11, 25, 71, 59},  // A5
    {12, 46, 71, 59},  // JIS B4
    {13, 45, 71, 59},  // JIS B5
    {20, 81, 75, 60},  // Commercial 10
    {27, 90, 71, 59},  // DL
    {28, 91, 71, 59},  // C5
    {37, 80, 75, 60},  // Monarch
    {70, 24, 71, 59},  // A6 by its DEVMODE number
    {257, 24, 71, 59}, // A6 by the models' own code
};
// A paper without a page size code keeps the printer's page size; its insets are taken as
// letter's, the printers' default size.
inline constexpr Paper kOtherPaper = {0, 0, 75, 60};

constexpr const Paper& PaperOf(int32_t devmodePaper) {
  for (const Paper& p : kPapers)
    if (p.devmodePaper == devmodePaper) return p;
  return kOtherPaper;
}

// A paper geometry's ten words (modelrec::Paper::Geometry: the paper's width and length in
// 0.1 mm, then per orientation the printable area's left and top margins in 0.1 mm and its
// width and length in dots of dpi) with the printable area cut to the logical page across
// the paper's width in portrait and along its length in landscape (the logical page spans the
// other way whole). The left margins are rounded up to the inset and the extents lose two dots
// of 300 per inch more, so the area stays inside at every resolution its dots are rounded to.
inline void KeepInsideLogicalPage(uint16_t (&geometry)[modelrec::Paper::kGeometryWords], int32_t devmodePaper,
                                  int dpi) {
  namespace P = modelrec::Paper;
  constexpr auto word = [](size_t offset) { return (offset - P::Geometry.offset) / sizeof(uint16_t); };
  if (dpi <= 0) return;
  const Paper& paper = PaperOf(devmodePaper);
  const auto dots = [dpi](int tenths) { return static_cast<int>((int64_t{tenths} * dpi + 127) / 254); };
  const auto fit = [&](size_t left, size_t extent, size_t paperSide, int inset) {
    const int insetTenths = (inset * 254 + kInsetDotsPerInch - 1) / kInsetDotsPerInch;
    const int margin = std::max<int>(geometry[left], insetTenths);
    const int right = dots(geometry[paperSide]) - (inset + 2) * dpi / kInsetDotsPerInch;
    geometry[left] = static_cast<uint16_t>(margin);
    geometry[extent] = static_cast<uint16_t>(std::clamp<int>(right - dots(margin), 0, geometry[extent]));
  };
  fit(word(P::PortraitLeft), word(P::PortraitWidth), word(P::Width), paper.portraitInset);
  fit(word(P::LandscapeLeft), word(P::LandscapeWidth), word(P::Length), paper.landscapeInset);
}

}  // namespace pclpage
