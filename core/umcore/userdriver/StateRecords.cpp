// Placeholder bodies: the document and state records come next.
#include "userdriver/UserDriver.h"

// The four record handlers return 0 without reading the buffer, so its pointer and length have no
// influence here.
uint32_t CUserDriver::OnDocumentRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnFontRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnClipRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnBrushRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
// The three Realize functions give null for any record, so a caller has to test the result before
// using it.
CObjFont* CUserDriver::RealizeFont(CPrintJob*, const uint8_t*) { return nullptr; }
CObjRegion* CUserDriver::RealizeClip(CPrintJob*, const uint8_t*) { return nullptr; }
CObjBrush* CUserDriver::RealizeBrush(CPrintJob*, const uint8_t*) { return nullptr; }
