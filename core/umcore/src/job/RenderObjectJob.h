// What the render objects ask of the job that made them. The objects only hold the job
// as a CApiPrintJob pointer; these calls are the one place that reaches into it.
#pragma once

#include <windows.h>

class CApiObjBitmap;
class CApiObjBrush;
class CApiPrintJob;
class CApiRenderFilter;

namespace renderjob {

// The answer of the job's render filter to UsesDibSections: true makes bitmaps DIB
// sections, false plain global memory. Without a job or a render filter bitmaps are DIB
// sections, the form in which every bitmap operation (handles, selection into a DC) works.
bool UsesDibSections(CApiPrintJob* job);

// The job's pooled brush for a colour on a target bitmap (made when the pool has none);
// null without a job or when the pool cannot give one. The pool keeps the brush.
CApiObjBrush* FindBrushObject(CApiPrintJob* job, COLORREF color, CApiObjBitmap* target);

// The job's render filter; null without a job or a filter.
CApiRenderFilter* GetRenderFilter(CApiPrintJob* job);

// A bitmap of the job outside its pool (the caller deletes it); null without a job.
CApiObjBitmap* CreateUnpooledBitmap(CApiPrintJob* job);

}  // namespace renderjob
