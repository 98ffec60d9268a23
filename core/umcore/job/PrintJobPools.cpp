// Placeholder bodies: the render-object pools and factories come next.
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"

CObjBitmap* CPrintJob::GetBitmapObject(int) { return nullptr; }
bool CPrintJob::ReleaseBitmap(CObjBitmap*) { return false; }
CObjFont* CPrintJob::NewFontObject(CObjFont*) { return nullptr; }
bool CPrintJob::RemoveFontObject(int) { return false; }
CObjRegion* CPrintJob::NextRegionObject() { return nullptr; }
CObjBrush* CPrintJob::NewBrushObject() { return nullptr; }
CObjBrush* CPrintJob::FindBrushObject(uint32_t, CApiObjBitmap*) { return nullptr; }
bool CPrintJob::ReleaseBrushObject(uint32_t, CApiObjBitmap*) { return false; }
CObjPen* CPrintJob::GetScratchPen() { return nullptr; }
CObjPath* CPrintJob::GetScratchPath() { return nullptr; }
void CPrintJob::EmptyPools() {}
CApiObjBitmap* CPrintJob::CreateBitmap(bool) { return nullptr; }
CApiObjBrush* CPrintJob::CreateBrush(bool) { return nullptr; }
CApiObjFont* CPrintJob::CreateFont(bool) { return nullptr; }
CApiObjPath* CPrintJob::CreatePath(bool) { return nullptr; }
CApiObjPen* CPrintJob::CreatePen(bool) { return nullptr; }
CApiObjRegion* CPrintJob::CreateRegion(bool) { return nullptr; }
void CPrintJob::EmptyRecordBitmaps() { m_bitmaps.RemoveAll(); }
void CPrintJob::EmptyPerSheetLists() { EmptyRecordBitmaps(); }
