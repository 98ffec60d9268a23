// Placeholder until this part is written.
#include "PdlPdf.h"
#include "PdfFont.h"
