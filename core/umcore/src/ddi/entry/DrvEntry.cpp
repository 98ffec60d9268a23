#include "ddi/DrvEntry.h"


#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

template <class F>
PFN Hook(F f) {
  return reinterpret_cast<PFN>(f);
}

// Rows stand in this order; GDI finds each hook by its index.
const DRVFN kHooks[kHookCount] = {
    {INDEX_DrvEnablePDEV, Hook(&DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, Hook(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Hook(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Hook(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Hook(&DrvDisableSurface)},
    {INDEX_DrvResetPDEV, Hook(&DrvResetPDEV)},
    {INDEX_DrvTextOut, Hook(&DrvTextOut)},
    {INDEX_DrvStartDoc, Hook(&DrvStartDoc)},
    {INDEX_DrvStartPage, Hook(&DrvStartPage)},
    {INDEX_DrvSendPage, Hook(&DrvSendPage)},
    {INDEX_DrvEndDoc, Hook(&DrvEndDoc)},
    {INDEX_DrvEscape, Hook(&DrvEscape)},
    {INDEX_DrvDrawEscape, Hook(&DrvDrawEscape)},
    {INDEX_DrvBitBlt, Hook(&DrvBitBlt)},
    {INDEX_DrvStretchBlt, Hook(&DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Hook(&DrvStretchBltROP)},
    {INDEX_DrvCopyBits, Hook(&DrvCopyBits)},
    {INDEX_DrvPaint, Hook(&DrvPaint)},
    {INDEX_DrvStrokePath, Hook(&DrvStrokePath)},
    {INDEX_DrvFillPath, Hook(&DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Hook(&DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Hook(&DrvLineTo)},
    {INDEX_DrvQueryDeviceSupport, Hook(&DrvQueryDeviceSupport)},
    {INDEX_DrvQueryFontTree, Hook(&DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Hook(&DrvQueryFontData)},
    {INDEX_DrvRealizeBrush, Hook(&DrvRealizeBrush)},
    {INDEX_DrvGetGlyphMode, Hook(&DrvGetGlyphMode)},
    {INDEX_DrvFontManagement, Hook(&DrvFontManagement)},
    {INDEX_DrvQueryFont, Hook(&DrvQueryFont)},
    {INDEX_DrvQueryAdvanceWidths, Hook(&DrvQueryAdvanceWidths)},
    {INDEX_DrvDestroyFont, Hook(&DrvDestroyFont)},
};

struct ExitCallbackNode {
  ExitCallbackNode* next;
  void (*callback)();
};

// Process-wide, newest first. GDI serialises enabling and disabling a driver.
ExitCallbackNode* g_exitCallbacks = nullptr;

int64_t Magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

}  // namespace

const DRVFN* GetHookTable() { return kHooks; }

int RegisterExitCallback(void (*callback)()) {
  auto* node = new (std::nothrow) ExitCallbackNode{g_exitCallbacks, callback};
  if (!node) return 1;
  g_exitCallbacks = node;
  return 0;
}

void RunExitCallbacks() {
  while (ExitCallbackNode* node = g_exitCallbacks) {
    node->callback();
    g_exitCallbacks = node->next;
    delete node;
  }
}

int VectorLength(int32_t a, int32_t b) {
  int64_t x = Magnitude(a);
  int64_t y = Magnitude(b);
  if (x == 0) return static_cast<int>(y);
  if (y == 0) return static_cast<int>(x);
  // The smallest r with r*r >= a*a + b*b; the square root only gives the starting point,
  // the answer is settled in integers.
  int64_t square = x * x + y * y;
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<long double>(square)));
  while (r * r < square) ++r;
  while (r > 0 && (r - 1) * (r - 1) >= square) --r;
  return static_cast<int>(r);
}

extern "C" DRVEXPORT BOOL WINAPI DrvEnableDriver(ULONG, ULONG, DRVENABLEDATA* pded) {
  pded->iDriverVersion = kDriverDdiVersion;
  pded->c = kHookCount;
  pded->pdrvfn = const_cast<DRVFN*>(kHooks);
  return TRUE;
}

extern "C" DRVEXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (!pcbNeeded) return FALSE;
  if (dwMode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcbNeeded = sizeof(DWORD);
  if (pBuffer && cbBuf >= sizeof(DWORD)) {
    *static_cast<DWORD*>(pBuffer) = 1;
    return TRUE;
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

extern "C" DRVEXPORT void WINAPI DrvDisableDriver() { RunExitCallbacks(); }

namespace {

// Appends the narrow copy of a UTF-16 name (the low byte of each unit) within the buffer.
size_t AppendNarrow(char* out, size_t used, size_t capacity, const WCHAR* text) {
  for (; text && *text && used + 1 < capacity; ++text) out[used++] = static_cast<char>(*text & 0xFF);
  out[used] = 0;
  return used;
}

size_t AppendText(char* out, size_t used, size_t capacity, const char* text) {
  for (; *text && used + 1 < capacity; ++text) out[used++] = *text;
  out[used] = 0;
  return used;
}

const WCHAR* IfiName(const IFIMETRICS* pifi, PTRDIFF offset) {
  return offset ? reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + offset) : nullptr;
}

bool IsNameByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@';
}

}  // namespace

void SynthesizeDeviceFontName(CPrinter*, char* out, size_t capacity, FONTOBJ* pfo) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  const IFIMETRICS* pifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
  if (pifi) SynthesizeDeviceFontName(pifi, pfo->flFontType, out, capacity);
}

void SynthesizeDeviceFontName(const IFIMETRICS* pifi, FLONG fontType, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if ((fontType & FO_POSTSCRIPT) && !(fontType & FO_TYPE_OPENTYPE)) {
    AppendNarrow(out, 0, capacity, IfiName(pifi, pifi->dpwszFaceName));
    return;
  }
  size_t used = AppendNarrow(out, 0, capacity, IfiName(pifi, pifi->dpwszFamilyName));
  used = AppendText(out, used, capacity, ".");
  used = AppendNarrow(out, used, capacity, IfiName(pifi, pifi->dpwszStyleName));
  // Every byte outside [0-9A-Za-z@] becomes a letter from "@" to "Z", the "." included.
  for (size_t i = 0; i < used; ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (!IsNameByte(c)) out[i] = static_cast<char>(c % 27 + 64);
  }
  bool bold = (fontType & FO_SIM_BOLD) || pifi->usWinWeight > 400;
  bool italic = (fontType & FO_SIM_ITALIC) || (pifi->fsSelection & FM_SEL_ITALIC);
  used = AppendText(out, used, capacity, bold ? ".Bold" : ".Reg");
  used = AppendText(out, used, capacity, italic ? ".Italic" : ".Reg");
  AppendText(out, used, capacity, ".0.0");
}
