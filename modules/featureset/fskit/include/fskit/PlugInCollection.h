// CPlugInCollection: the base of a feature-set plug-in module's control-set collection: the
// shared collection base (it keeps the module number, the sheet owner and the printer data
// the host hands over, and gives the neutral answer of every other operation), so a module
// overrides only what its record and its tabs need. Plug-ins add nothing to the settings
// summary, as the base answers.
#pragma once

#include "fsmain/CtrlSetCollectionBase.h"

class CPlugInCollection : public CCtrlSetCollectionBase {};
