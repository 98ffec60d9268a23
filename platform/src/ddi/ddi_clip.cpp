// Clip objects (CLIPOBJ): no clipping, a list of rectangles, or a filled path; enumerated
// as rectangles in ENUMRECTS batches, and as a path through CLIPOBJ_ppoGetPath.
//
// CLIPOBJ_cEnumStart always knows the count: it answers the number of rectangles, and
// 0xFFFFFFFF only when that number exceeds a non-zero cLimit (or the type asked is not
// CT_RECTANGLES, which enumerates nothing).
#include <algorithm>
#include <cstring>
#include <memory>

#include "ddi/ddi_path.h"
#include "ddi/ddi_scan.h"
#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {

// Represents each clip as a list of rectangles and hands that list out in batches. A path clip is
// scan-converted when it is created, so enumeration treats every kind alike. The creating
// functions finish in AddClip, which registers the object so that the calls taking a CLIPOBJ can
// find it again. CLIPOBJ_cEnumStart sorts a copy of the list and rewinds the position;
// CLIPOBJ_bEnum copies from there and advances. That position belongs to the clip, so two
// enumerations of one clip disturb each other.
struct EngClip {
  CLIPOBJ pub{};
  std::vector<RECTL> rects;
  std::unique_ptr<EngPath> path;  // path clips: the caller's path as it was given
  std::vector<RECTL> order;       // the enumeration CLIPOBJ_cEnumStart set up
  size_t next = 0;
};

// The table is never destroyed, so it remains usable while other static objects are torn down at
// exit.
LiveTable<EngClip>& Clips() {
  static auto* table = new LiveTable<EngClip>;
  return *table;
}

// Starts from the first rectangle, since starting from zeros would pull the bounds to the origin.
// (10,10,20,20) and (15,5,30,12) give (10,5,30,20).
RECTL Union(const std::vector<RECTL>& rects) {
  if (rects.empty()) return RECTL{};
  RECTL u = rects.front();
  for (const RECTL& r : rects) {
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
  }
  return u;
}

void OutlineRect(EngPath& path, const RECTL& r) {
  PathFigure f;
  // Path coordinates are in sixteenths of a pixel, so a left edge of 10 becomes 160.
  f.points = {{r.left * 16, r.top * 16}, {r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16},
              {r.left * 16, r.bottom * 16}};
  f.runs.push_back(PathRun{0, 3, false});
  f.closed = true;
  path.figures.push_back(std::move(f));
  path.pub.cCurves += 4;
}

CLIPOBJ* AddClip(std::unique_ptr<EngClip> clip, BYTE dComplexity, BYTE fComplexity, BYTE mode, ULONG uniq) {
  CLIPOBJ& co = clip->pub;
  co.iUniq = uniq;
  co.iDComplexity = dComplexity;
  co.iFComplexity = fComplexity;
  co.iMode = mode;
  // Lets CLIPOBJ_bEnum work without a CLIPOBJ_cEnumStart, in the order of the list.
  clip->order = clip->rects;
  return AddByAddress(Clips(), std::move(clip));
}

}  // namespace

}  // namespace plat::ddi

using namespace plat::ddi;

ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  (void)bAll;  // the engine's clips never reach beyond their bounds
  EngClip* clip = Clips().Find(pco);
  if (!clip) return 0;
  // The previous enumeration is dropped before the type is checked, so after an unsupported type
  // CLIPOBJ_bEnum delivers nothing.
  clip->next = 0;
  clip->order.clear();
  if (iType != CT_RECTANGLES) return 0xFFFFFFFF;
  clip->order = clip->rects;
  auto byLeft = [](const RECTL& a, const RECTL& b) { return a.left < b.left; };
  auto byRight = [](const RECTL& a, const RECTL& b) { return a.left > b.left; };
  switch (iDirection) {
    case CD_RIGHTDOWN:
    case CD_LEFTDOWN:
      // Rows come first, then left edges within a row; equal ones keep their list order. Under
      // CD_LEFTDOWN, rectangles with left,top of 0,0 and 50,0 and 0,10 come out as 50,0 then 0,0
      // then 0,10.
      std::stable_sort(clip->order.begin(), clip->order.end(), [&](const RECTL& a, const RECTL& b) {
        return a.top != b.top ? a.top < b.top : (iDirection == CD_RIGHTDOWN ? byLeft(a, b) : byRight(a, b));
      });
      break;
    case CD_RIGHTUP:
    case CD_LEFTUP:
      std::stable_sort(clip->order.begin(), clip->order.end(), [&](const RECTL& a, const RECTL& b) {
        return a.top != b.top ? a.top > b.top : (iDirection == CD_RIGHTUP ? byLeft(a, b) : byRight(a, b));
      });
      break;
    // Any other direction leaves the list order as it is.
    default: break;
  }
  ULONG count = static_cast<ULONG>(clip->order.size());
  // Five rectangles with a cLimit of 4 answer 0xFFFFFFFF, with a cLimit of 5 they answer 5. The
  // limit affects only this answer; CLIPOBJ_bEnum still delivers all five.
  return (cLimit != 0 && count > cLimit) ? 0xFFFFFFFF : count;
}

// TRUE means that more rectangles remain. The last batch comes with FALSE, so a caller must use
// the batch before it tests the answer.
BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  EngClip* clip = Clips().Find(pco);
  if (!pul || cj < sizeof(ULONG)) return FALSE;
  ULONG written = 0;
  if (clip) {
    // A buffer of 100 bytes holds (100 - 4) / 16 = 6 rectangles. One with room for none gets a
    // count of 0 and the position does not move.
    size_t capacity = (cj - sizeof(ULONG)) / sizeof(RECTL);
    size_t n = std::min(capacity, clip->order.size() - clip->next);
    BYTE* out = reinterpret_cast<BYTE*>(pul) + offsetof(ENUMRECTS, arcl);
    std::memcpy(out, clip->order.data() + clip->next, n * sizeof(RECTL));
    clip->next += n;
    written = static_cast<ULONG>(n);
  }
  *pul = written;
  return clip && clip->next < clip->order.size() ? TRUE : FALSE;
}

// Each call registers a new path, separate from the clip. Path clips answer a copy of the path
// they were made from, curves included; other clips get one closed figure for each rectangle.
PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  EngClip* clip = Clips().Find(pco);
  if (!clip) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (clip->path) return AddPath(CopyPath(*clip->path));
  auto path = std::make_unique<EngPath>();
  for (const RECTL& r : clip->rects) OutlineRect(*path, r);
  return AddPath(std::move(path));
}

namespace ddi {

CLIPOBJ* CreateTrivialClip(const RECTL& bounds) {
  auto clip = std::make_unique<EngClip>();
  clip->pub.rclBounds = bounds;
  clip->rects.push_back(bounds);
  return AddClip(std::move(clip), DC_TRIVIAL, FC_RECT, TC_RECTANGLES, 0);
}

CLIPOBJ* CreateRectClip(const RECTL* rects, ULONG count, ULONG uniq) {
  auto clip = std::make_unique<EngClip>();
  // Empty and inverted rectangles are dropped, and a null array counts as none. What is left
  // decides the complexity: three rectangles of which two are empty make a DC_RECT clip.
  for (ULONG i = 0; rects && i < count; ++i)
    if (rects[i].left < rects[i].right && rects[i].top < rects[i].bottom) clip->rects.push_back(rects[i]);
  if (clip->rects.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  clip->pub.rclBounds = Union(clip->rects);
  // Read before the call below, which moves the clip away.
  bool single = clip->rects.size() == 1;
  return AddClip(std::move(clip), single ? DC_RECT : DC_COMPLEX, single ? FC_RECT : FC_COMPLEX, TC_RECTANGLES, uniq);
}

CLIPOBJ* CreatePathClip(PATHOBJ* path, bool winding, ULONG uniq) {
  EngPath* source = FindPath(path);
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the scan uses the flattened outline.
  auto rects = ScanConvert(FlattenForFill(*source), winding);
  if (!rects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto clip = std::make_unique<EngClip>();
  clip->rects = std::move(*rects);
  // A copy, so the clip does not depend on the caller's path afterwards.
  clip->path = CopyPath(*source);
  clip->pub.rclBounds = Union(clip->rects);
  return AddClip(std::move(clip), DC_COMPLEX, FC_COMPLEX, TC_PATHOBJ, uniq);
}

void DeleteClip(CLIPOBJ* pco) { Clips().Remove(pco); }

}  // namespace ddi
