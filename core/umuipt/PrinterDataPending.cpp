// Operations of the printer data whose stores are not carried by this build yet (the DEVMODE,
// paper sizes, module binding, universal driver state, device rules, device fonts ...): each
// answers the failure result of its contract (false, null or 0), so that callers take their
// documented failure paths.
#include "PrinterData.h"

bool CPrinterData::BindUniversalModel(const char* /*model*/) { return false; }
