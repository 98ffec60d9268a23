#include "job/RenderObjectJob.h"

// The job of this library has no render filter and no brush pool yet: every job answers
// as a job without them.
namespace renderjob {

bool UsesDibSections(CApiPrintJob*) { return true; }

CApiObjBrush* FindBrushObject(CApiPrintJob*, COLORREF, CApiObjBitmap*) { return nullptr; }

}  // namespace renderjob
