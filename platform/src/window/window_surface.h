// A DC over a window's own pixels outside WM_PAINT, as a control draws one item at once
// (an owner-drawn list box's ODA_SELECT and ODA_FOCUS) without repainting itself.
#pragma once

#include "win/window.h"

namespace wnd {

// A memory DC over the window's pixels with the client area's origin; DeleteDC frees it.
HDC ClientSurfaceDc(HWND window);

}  // namespace wnd
