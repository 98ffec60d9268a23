// Answers for the job calls of the render objects: the render filter's UsesDibSections
// and the brush pool, set by each test.
#pragma once

#include <functional>

#include "job/RenderObjectJob.h"

namespace renderjobdouble {

extern bool usesDibSections;
extern std::function<CApiObjBrush*(CApiPrintJob*, COLORREF, CApiObjBitmap*)> findBrush;

}  // namespace renderjobdouble
