// Stand-ins for the hooks and services that other parts of the rendering library provide:
// each refuses (FALSE, 0 or null) so that GDI draws by itself. Removed when those parts
// are merged.
#include "ddi/DevFonts.h"
#include "ddi/InjectionQueue.h"
#include "ddi/Printer.h"

ULONG WINAPI DrvEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }
ULONG WINAPI DrvDrawEscape(SURFOBJ*, ULONG, CLIPOBJ*, RECTL*, ULONG, PVOID) { return 0; }
BOOL WINAPI DrvQueryDeviceSupport(SURFOBJ*, XLATEOBJ*, XFORMOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return FALSE; }
PIFIMETRICS WINAPI DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*) { return nullptr; }
PVOID WINAPI DrvQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) { return nullptr; }
LONG WINAPI DrvQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) { return FD_ERROR; }
BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) { return FALSE; }
ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }
ULONG WINAPI DrvFontManagement(SURFOBJ*, FONTOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }
void WINAPI DrvDestroyFont(FONTOBJ*) {}

ULONG CPrinter::WriteEscapeRecord(ULONG, const void*, ULONG, void*, ULONG, int32_t) { return 0; }

bool CInjectionQueue::Push(int32_t, const void*, uint32_t) { return false; }
void CInjectionQueue::Replay(CPrinter*, bool) {}
void CInjectionQueue::Clear() {}

CDevFonts::~CDevFonts() = default;
CDevFonts* CDevFonts::Load(LPCWSTR) { return this; }
