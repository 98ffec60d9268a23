// Placeholder bodies: the drawing records come next.
#include "userdriver/UserDriver.h"

// Answers 0 to all nine drawing records, whatever the job, size or flag. The parameters are
// unnamed, so the record bytes are neither read nor changed, a null pointer gives the same answer,
// and no call depends on an earlier one.
uint32_t CUserDriver::OnTextRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnStretchBltRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnBitBltRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnLineToRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnFillPathRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnStrokePathRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnStrokeAndFillPathRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnPaintRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
uint32_t CUserDriver::OnStretchBltRopRecord(CPrintJob*, uint8_t*, uint32_t, bool) { return 0; }
