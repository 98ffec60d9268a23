// Engine paths of the document's figures, and the outline of a stroke as a fillable path
// (for playing a refused stroke as a fill). Every path answered is owned by the caller and
// freed with EngDeletePath; null when the engine cannot make one.
#pragma once

#include <windows.h>

#include <vector>

#include "Document.h"
#include "win/winddi.h"

namespace printhost {

PATHOBJ* BuildPath(const std::vector<Figure>& figures);
// Each straight segment of the figures (Béziers flattened) widened to width pixels (at least
// one) as its own four-cornered subpath, to be filled with the winding rule. With dashes
// (on and off lengths in pixels) only the parts under the dashes are kept.
PATHOBJ* BuildStrokeOutline(const std::vector<Figure>& figures, float width, const std::vector<float>& dashes = {});

}  // namespace printhost
