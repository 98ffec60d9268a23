// Where the page's coordinates begin: at the corner of the printable area the driver reports
// to GDI (its physical offset), as they do in the other languages. A PCL5 printer's cursor
// origin is the left edge of its logical page at the top margin. The logical page spans the
// paper's length and is inset across its width by a fixed amount per paper size (1/4 inch on
// the inch sizes in portrait, 0.2 inch in landscape; 71 and 59 dots of 300 on the metric
// sizes); the top margin is half an inch by default. So the page names its size (ESC&l#A),
// sets the top margin to 0 (ESC&l0E) and moves the logical page with the left and top offset
// registrations (ESC&l#U across the paper's width, ESC&l#Z along its length, in decipoints,
// whatever the orientation) until its origin is the printable area's corner. On the back of a
// duplex sheet the printer applies the registration across the binding mirrored: each side
// gets its own (WriteSideRegistration).
#include <cmath>

#include "PdlPcl5e.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr double kDecipointsPerInch = 720;
constexpr double kInsetDotsPerInch = 300;

// A paper's page size code and its logical page's inset in 300-dpi dots.
struct PclPaper {
  int16_t devmodePaper;
  uint8_t pageSize;
  uint8_t portraitInset, landscapeInset;
};
constexpr PclPaper kPapers[] = {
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
// A paper without a page size code keeps the printer's page size; its inset is taken as
// letter's, the printers' default size.
constexpr PclPaper kOtherPaper = {0, 0, 75, 60};

const PclPaper& PaperOf(int32_t devmodePaper) {
  for (const PclPaper& p : kPapers)
    if (p.devmodePaper == devmodePaper) return p;
  return kOtherPaper;
}

}  // namespace

void CPdlPcl5e::WritePageSize(int32_t devmodePaper) {
  const PclPaper& paper = PaperOf(devmodePaper);
  if (paper.pageSize) printer->SetPageSize(paper.pageSize);
}

void CPdlPcl5e::WritePagePlacement(int32_t devmodePaper, uint8_t orientation) {
  jobview::JobView view(job);
  const uint32_t* sheet = job->GetSheetFlags();
  const int32_t sheetOrientation = sheet ? static_cast<int32_t>((*sheet & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  int32_t offset[2] = {0, 0};
  if (!view.Data() || !view.Data()->GetPrintableOffset(offset, sheetOrientation)) offset[0] = offset[1] = 0;
  const DEVMODEW* dm = view.DevMode();
  const double xdpi = dm && dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
  const double ydpi = dm && dm->dmYResolution > 0 ? dm->dmYResolution : xdpi;
  const PclPaper& paper = PaperOf(devmodePaper);
  const bool landscape = orientation == 1 || orientation == 3;
  // How far the logical page's origin moves, in the orientation's x (right) and y (down).
  const double ax = offset[0] / xdpi - (landscape ? paper.landscapeInset : paper.portraitInset) / kInsetDotsPerInch;
  const double ay = offset[1] / ydpi;
  // Landscape turns the page a quarter counter-clockwise: its x runs up the paper's length, its
  // y across the width; the reverse orientations turn it half round from those.
  double u = ax, z = ay;
  if (orientation == 1) u = ay, z = -ax;
  if (orientation == 2) u = -ax, z = -ay;
  if (orientation == 3) u = -ay, z = ax;
  frontLeftOffset = static_cast<int32_t>(std::lround(u * kDecipointsPerInch));
  frontTopOffset = static_cast<int32_t>(std::lround(z * kDecipointsPerInch));
  WriteSideRegistration();
  // The page size and orientation commands bring back the default margin: it is set again.
  printer->SetSlot(CPcl5eStream::kTopMargin, CPcl5eStream::kUnset);
  printer->SetTopMargin(0);
}

void CPdlPcl5e::WriteSideRegistration() {
  const int32_t duplex = printer->GetSlot(CPcl5eStream::kDuplex);
  const bool back = (duplex == 1 || duplex == 2) && sidesEjected % 2 == 1;
  printer->SetLeftOffset(back && duplex == 1 ? -frontLeftOffset : frontLeftOffset);
  printer->SetTopOffset(back && duplex == 2 ? -frontTopOffset : frontTopOffset);
}
