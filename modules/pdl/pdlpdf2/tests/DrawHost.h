// The PDL object's lifecycle as the drawing tests need it: Attach keeps the job and takes the
// page writer a test hands over (not owned); EndPage clears the raster state; every other
// slot does nothing. Linked only into the drawing tests, in place of the PDL object's own.
#pragma once

class CPdfPrinter;

namespace drawhost {

// The page writer the next CPdlPdf::Attach takes.
extern CPdfPrinter* nextPrinter;

}  // namespace drawhost
