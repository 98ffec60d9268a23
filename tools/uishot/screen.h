// What a user sees of a window on the screen, as one picture.
#pragma once

#include <string>

#include "win/types.h"

namespace uishot {

// Writes the window as the user sees it: the window with every visible top-level window of its
// owner's family (the windows its root owner owns, directly or through another: a sheet with
// the panel that stands beside it and a dialog open above it), each where it stands on the
// screen, an owned window above its owner (as Windows keeps it) and windows of one rank in their
// z-order, over the desktop's colour where none lies. The picture spans the windows drawn; a
// window without such a family is its own picture. False when it could not be written.
bool SaveScreen(HWND window, const std::string& path);

}  // namespace uishot
