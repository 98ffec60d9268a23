#include "RenderObjectJobDouble.h"

namespace renderjobdouble {

bool usesDibSections = true;
std::function<CApiObjBrush*(CApiPrintJob*, COLORREF, CApiObjBitmap*)> findBrush;

}  // namespace renderjobdouble

namespace renderjob {

bool UsesDibSections(CApiPrintJob*) { return renderjobdouble::usesDibSections; }

CApiObjBrush* FindBrushObject(CApiPrintJob* job, COLORREF color, CApiObjBitmap* target) {
  return renderjobdouble::findBrush ? renderjobdouble::findBrush(job, color, target) : nullptr;
}

}  // namespace renderjob
