// Placeholder bodies: record assembly and the record handlers' lookups come next.
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"

uint8_t* CPrintJob::GetAssemblyBuffer(uint32_t) { return nullptr; }
void CPrintJob::ResetRecordAssembly() {}
CApiObjBitmap* CPrintJob::FindBitmap(int32_t) { return nullptr; }
CObjFont* CPrintJob::FindFont(uint32_t) { return nullptr; }
CObjRegion* CPrintJob::FindClip(int32_t, const RECTL*) { return nullptr; }
int CPrintJob::FindRectClip(const RECTL&) { return -1; }
void CPrintJob::IndexRectClip(int, CObjRegion*) {}
