// The merge of an application's DEVMODE into a printer's settings without a property sheet.
#pragma once

#include <winspool.h>

// The name of the machine-wide mutex that serialises these merges across processes.
constexpr WCHAR kDocumentPropertiesMutex[] = u"ProcessDocumentProperties Mutex";

// Binds a printer data to the header's printer and sets header->cbOut to the bytes of its
// DEVMODE (220 + dmDriverExtra). Without a mode or an output DEVMODE answers that size.
// Otherwise merges pdmIn (as its dmSize + dmDriverExtra say) into the printer's DEVMODE under
// the named mutex and writes the result to pdmOut as the mode bits ask, never more than the
// cbOut bytes the caller gave (fewer than the DEVMODE needs: ERROR_INSUFFICIENT_BUFFER). An
// input whose dmFields is exactly 0x2F03 also gives its dmDuplex to the output. Answers 1
// after the merge; 0 without a header or DEVMODE, while the printer data records a failed
// rewrite (ERROR_INVALID_DATA), when the mutex cannot be had or released, or when the merge
// fails.
LONG ProcessDocumentProperties(PDOCUMENTPROPERTYHEADER header);
