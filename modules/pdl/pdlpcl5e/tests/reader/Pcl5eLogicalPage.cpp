// The PCL5 page of the reader, as the published page format defines it: the physical page of
// the page size (ESC&l#A), the logical page on it (the area the cursor addresses: the whole
// length of the paper, inset across its width by the size's fixed offset, 1/4 inch on the inch
// sizes in portrait and 0.2 inch in landscape, 71 and 59 dots of 300 on the metric sizes), moved
// by the left and top offset registrations (ESC&l#U across the paper's width, ESC&l#Z along
// its length, in decipoints, whatever the orientation), and turned by the orientation (ESC&l#O:
// landscape turns the page a quarter counter-clockwise, so that its x runs up the paper's
// length and its y across the width). The cursor's origin is the logical page's left edge at
// the top margin.
#include "Pcl5eReader.h"

namespace p5read {

namespace {

constexpr double kDotsPerInch = 300;
constexpr double kDecipointsPerInch = 720;
constexpr int kLetter = 2;

struct PaperSize {
  int code;
  double width, length;             // 300-dpi dots, portrait
  double portraitInset, landscapeInset;  // 300-dpi dots from each end of the logical page's width
};

constexpr PaperSize kPaperSizes[] = {
    {1, 2175, 3150, 75, 60},   // Executive
    {2, 2550, 3300, 75, 60},   // Letter
    {3, 2550, 4200, 75, 60},   // Legal
    {6, 3300, 5100, 75, 60},   // Ledger
    {24, 1240, 1748, 71, 59},  // A6
    {25, 1748, 2480, 71, 59},  // A5
    {26, 2480, 3508, 71, 59},  // A4
    {27, 3508, 4961, 71, 59},  // A3
    {45, 2150, 3035, 71, 59},  // JIS B5
    {46, 3035, 4299, 71, 59},  // JIS B4
    {80, 1162, 2250, 75, 60},  // Monarch
    {81, 1237, 2850, 75, 60},  // Commercial 10
    {90, 1299, 2598, 71, 59},  // DL
    {91, 1913, 2704, 71, 59},  // C5
    {100, 2078, 2952, 71, 59}, // B5
};

}  // namespace

bool KnownPageSize(int code) {
  for (const PaperSize& p : kPaperSizes)
    if (p.code == code) return true;
  return false;
}

LogicalPage PlacePage(int pageSize, int orientation, double leftRegistration, double topRegistration) {
  const PaperSize* paper = nullptr;
  for (const PaperSize& p : kPaperSizes)
    if (p.code == pageSize || (!paper && p.code == kLetter)) paper = &p;
  const bool landscape = orientation == 1 || orientation == 3;
  LogicalPage page;
  page.width = (landscape ? paper->length : paper->width) / kDotsPerInch;
  page.length = (landscape ? paper->width : paper->length) / kDotsPerInch;
  page.left = (landscape ? paper->landscapeInset : paper->portraitInset) / kDotsPerInch;
  page.logicalWidth = page.width - 2 * page.left;
  // The registrations along the paper's width (u, to the right) and length (z, down), in the
  // orientation's x and y.
  const double u = leftRegistration / kDecipointsPerInch, z = topRegistration / kDecipointsPerInch;
  double dx = u, dy = z;
  if (orientation == 1) dx = -z, dy = u;
  if (orientation == 2) dx = -u, dy = -z;
  if (orientation == 3) dx = z, dy = -u;
  page.left += dx;
  page.top = dy;
  return page;
}

}  // namespace p5read
