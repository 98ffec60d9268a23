// Regions: creation from rectangles, moving, bounding box, RGNDATA and hit tests.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_objects.h"

namespace plat::gdi {
namespace {

using Intervals = std::vector<std::pair<LONG, LONG>>;

// The union of the rectangles as y-x banded rectangles, equal neighbouring bands merged.
std::vector<RECT> Band(std::vector<RECT> rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(),
                             [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }),
              rects.end());
  // Between two neighbouring edges the set of covering rectangles cannot change, so each strip
  // needs one row of intervals. {0,0,10,10} and {5,5,15,15} give edges 0, 5, 10, 15 and rows 0-10,
  // 0-15, 5-15.
  std::vector<LONG> edges;
  for (const RECT& r : rects) edges.insert(edges.end(), {r.top, r.bottom});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // Sorting by top lets next move forward only. From here on rects must not change, because active
  // points into it.
  std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });

  std::vector<RECT> out;
  std::vector<const RECT*> active;
  Intervals previous, row;
  LONG previousBottom = 0;
  size_t firstOfPrevious = 0, next = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const LONG top = edges[e], bottom = edges[e + 1];
    while (next < rects.size() && rects[next].top <= top) active.push_back(&rects[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [top](const RECT* r) { return r->bottom <= top; }),
                 active.end());
    row.clear();
    for (const RECT* r : active) row.emplace_back(r->left, r->right);
    std::sort(row.begin(), row.end());
    Intervals merged;
    for (const auto& iv : row) {
      // Touching intervals join as well as overlapping ones: 0-5 and 5-9 become 0-9.
      if (!merged.empty() && iv.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, iv.second);
      else
        merged.push_back(iv);
    }
    // A strip that nothing covers ends the run, so the next band starts new rectangles.
    if (merged.empty()) {
      previous.clear();
      continue;
    }
    // The same row directly below stretches the rectangles of the last band, which start at
    // firstOfPrevious. {0,0,10,5} and {0,5,10,10} thus end as the single {0,0,10,10}.
    if (merged == previous && previousBottom == top) {
      for (size_t i = firstOfPrevious; i < out.size(); ++i) out[i].bottom = bottom;
    } else {
      firstOfPrevious = out.size();
      for (const auto& iv : merged) out.push_back(RECT{iv.first, top, iv.second, bottom});
      previous = merged;
    }
    previousBottom = bottom;
  }
  return out;
}

// Counting is enough because Band leaves a plain rectangle as exactly one entry, however many
// pieces it was built from.
int TypeOf(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT BoxOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

// The returned shared_ptr keeps the region alive while the caller works on it; the rectangles
// themselves still need RegionLock.
std::shared_ptr<Region> FindRegion(HRGN handle) {
  auto region = Find<Region>(handle);
  if (!region) SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

}  // namespace

// One lock guards the rectangles of all regions. It is allocated once and never freed, so it stays
// usable while static objects are destroyed at exit.
std::mutex& RegionLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

HRGN AddRegion(const std::vector<RECT>& rects) {
  auto region = std::make_shared<Region>();
  region->rects = Band(rects);
  return static_cast<HRGN>(AddObject(std::move(region)));
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

// Corners may come in either order. Equal left and right, or top and bottom, still give a valid
// handle, to an empty region.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  return AddRegion({RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                         std::max(top, bottom)}});
}

HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data) {
  // The size test comes before the subtraction, which would otherwise wrap, and dividing avoids
  // overflow from a huge nCount. With a 32-byte header and 16-byte rectangles, a count of 64
  // admits at most 2.
  if (transform || !data || count < sizeof(RGNDATAHEADER) || data->rdh.dwSize != sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES || (count - sizeof(RGNDATAHEADER)) / sizeof(RECT) < data->rdh.nCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
  // The caller's rectangles may overlap or be unsorted, since they are banded again here.
  return AddRegion(rects);
}

int WINAPI OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = FindRegion(handle);
  if (!region) return RGN_ERROR;
  std::lock_guard<std::mutex> g(RegionLock());
  // Shifting every rectangle equally keeps the band order and the merging, so Band need not run
  // again.
  for (RECT& r : region->rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return TypeOf(region->rects);
}

int WINAPI GetRgnBox(HRGN handle, LPRECT box) {
  auto region = FindRegion(handle);
  if (!region || !box) return RGN_ERROR;
  std::lock_guard<std::mutex> g(RegionLock());
  *box = BoxOf(region->rects);
  return TypeOf(region->rects);
}

DWORD WINAPI GetRegionData(HRGN handle, DWORD count, LPRGNDATA data) {
  auto region = FindRegion(handle);
  if (!region) return 0;
  std::lock_guard<std::mutex> g(RegionLock());
  const size_t bytes = sizeof(RGNDATAHEADER) + region->rects.size() * sizeof(RECT);
  // A null buffer asks for the size, as FillPath does before its second call. Two rectangles need
  // 32 + 32 = 64 bytes.
  if (!data) return static_cast<DWORD>(bytes);
  if (count < bytes) return 0;
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(region->rects.size()),
                       static_cast<DWORD>(region->rects.size() * sizeof(RECT)), BoxOf(region->rects)};
  std::memcpy(data, &header, sizeof header);
  if (!region->rects.empty())
    std::memcpy(data->Buffer, region->rects.data(), region->rects.size() * sizeof(RECT));
  return static_cast<DWORD>(bytes);
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y) {
  auto region = FindRegion(handle);
  if (!region) return FALSE;
  std::lock_guard<std::mutex> g(RegionLock());
  // Right and bottom are exclusive: a region from 0 to 10 contains 9 but not 10.
  for (const RECT& r : region->rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
  return FALSE;
}

}  // extern "C"
