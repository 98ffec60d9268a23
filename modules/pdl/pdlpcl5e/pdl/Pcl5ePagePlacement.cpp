// Where the page's coordinates begin: at the corner of the printable area the driver reports
// to GDI (its physical offset), as they do in the other languages. A PCL5 printer's cursor
// origin is the left edge of its logical page at the top margin. The logical page spans the
// paper's length and is inset across its width by a fixed amount per paper size (1/4 inch on
// the inch sizes in portrait, 0.2 inch in landscape; 71 and 59 dots of 300 on the metric
// sizes: printerdata/PclLogicalPage.h), and nothing prints outside it: the printer data keeps a
// PCL printer's printable area inside it. The top margin is half an inch by default. So the
// page names its size (ESC&l#A), sets the top margin to 0 (ESC&l0E) and moves the logical page
// with the left and top offset registrations (ESC&l#U across the paper's width, ESC&l#Z along
// its length, in decipoints, whatever the orientation) until its origin is the printable
// area's corner. On the back of a duplex sheet the printer applies the registration across the
// binding mirrored: each side gets its own (WriteSideRegistration).
#include <cmath>

#include "PdlPcl5e.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PclLogicalPage.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr double kDecipointsPerInch = 720;
constexpr double kInsetDotsPerInch = pclpage::kInsetDotsPerInch;

}  // namespace

void CPdlPcl5e::WritePageSize(int32_t devmodePaper) {
  const pclpage::Paper& paper = pclpage::PaperOf(devmodePaper);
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
  const pclpage::Paper& paper = pclpage::PaperOf(devmodePaper);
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
