#include "job/RenderObjectJob.h"

#include "job/ObjBrush.h"
#include "job/PrintJob.h"
#include "umcore/ApiRenderFilter.h"

// Every CApiPrintJob of this library is a CPrintJob: the render objects are only ever made
// by its pools and factories, or with no job at all.
namespace renderjob {

bool UsesDibSections(CApiPrintJob* job) {
  CApiRenderFilter* filter = GetRenderFilter(job);
  return filter ? filter->UsesDibSections() : true;
}

CApiObjBrush* FindBrushObject(CApiPrintJob* job, COLORREF color, CApiObjBitmap* target) {
  return job ? static_cast<CPrintJob*>(job)->FindBrushObject(color, target) : nullptr;
}

CApiRenderFilter* GetRenderFilter(CApiPrintJob* job) { return job ? job->GetRenderFilter() : nullptr; }

CApiObjBitmap* CreateUnpooledBitmap(CApiPrintJob* job) { return job ? job->CreateBitmap(false) : nullptr; }

}  // namespace renderjob
