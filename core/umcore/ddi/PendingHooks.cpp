// Stand-ins for the hooks and services that other parts of the rendering library provide:
// each refuses (FALSE, 0 or null) so that GDI draws by itself. Removed when those parts
// are merged.
#include "ddi/Printer.h"

