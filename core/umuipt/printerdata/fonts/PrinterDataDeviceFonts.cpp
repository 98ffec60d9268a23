// The printer data's device font database: its creation and the choice between the
// model's two font files.
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontFileRecord.h"
#include "printerdata/PrinterData.h"

CDeviceFonts* CPrinterData::CreateDeviceFonts() { return new CDeviceFonts(this); }

bool CPrinterData::UsesFirstFontFile() { return ::UsesFirstFontFile(*this); }
