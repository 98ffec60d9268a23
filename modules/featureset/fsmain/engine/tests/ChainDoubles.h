// Doubles of the chain operations' partners: a PDL module that lists the calls it receives
// (with what the records carried at the time of the call), a poster member that clips as the
// poster plug-in does, a security member, and a print job (the rendering library's own) that
// answers them and the render filter (fsdouble::RecordingRenderFilter) in place of loaded
// modules.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FeatureSetDoubles.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "job/PrintJob.h"
#include "pdlkit/ApiPDL.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"

namespace chaintest {

inline std::string Box(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
inline std::string Box(const RECTL& r) { return Box(RECT{r.left, r.top, r.right, r.bottom}); }

// What a record's clip region held when the record was handed on: "-" without a region.
inline std::string ClipOf(CApiObjRegion* clip) {
  if (!clip) return "-";
  RECT box = {};
  clip->GetBox(&box);
  return Box(box);
}

// One call a double received.
struct Call {
  std::string name;
  int phase = 0;
  std::string bounds;  // the record's bounds rectangle, "" when it has none
  std::string clip;    // see ClipOf; "" for records without a clip field
};

class RecordingPdl : public CApiPDL {
 public:
  std::vector<Call> calls;
  // What an operation answers, by call name (0 when not named).
  std::map<std::string, int> answers;
  // The empty-page paint: brush colours and mixes as they were at the call.
  COLORREF paintFore = 0, paintBack = 0;
  LOGBRUSH paintLog = {};
  uint32_t paintMix = 0;
  CApiObjBitmap* paintTarget = nullptr;

  // Names of the calls, in order; phases and flags appended where they tell something.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
  }
  int Count(const std::string& name, int phase) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name && c.phase == phase; }));
  }
  const Call* Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetPdlNumber(int) override {}
  int GetPdlNumber() override { return 1; }
  int StartDoc(int phase) override { return Add("StartDoc", phase); }
  int StartPage(int phase, uint64_t) override { return Add("StartPage", phase); }
  int EndPage(int phase, uint8_t blank) override { return Add(blank ? "EndPage(blank)" : "EndPage", phase); }
  int EndDoc(int phase) override { return Add("EndDoc", phase); }
  int TextOut(int phase, TextOutOp* op) override { return Add("TextOut", phase, Box(op->bounds), ClipOf(op->clip)); }
  int StretchBlt(int phase, StretchBltOp* op) override { return Add("StretchBlt", phase, "", ClipOf(op->clip)); }
  int BitBlt(int phase, BitBltOp* op) override { return Add("BitBlt", phase, "", ClipOf(op->clip)); }
  int Paint(int phase, PaintOp* op) override {
    if (op->brush) {
      paintFore = op->brush->GetForeColor();
      paintBack = op->brush->GetBackColor();
      if (const LOGBRUSH* log = op->brush->GetLogBrush()) paintLog = *log;
    }
    paintMix = op->foregroundMix;
    paintTarget = op->target;
    return Add("Paint", phase, Box(op->bounds), ClipOf(op->clip));
  }
  int Polyline(int phase, PolylineOp* op) override { return Add("Polyline", phase, Box(op->bounds), ClipOf(op->clip)); }
  int FillRects(int phase, FillRectsOp* op) override { return Add("FillRects", phase, Box(op->bounds), ""); }
  int FillPath(int phase, FillPathOp* op) override { return Add("FillPath", phase, Box(op->bounds), ClipOf(op->clip)); }
  int StrokePath(int phase, StrokePathOp* op) override {
    return Add("StrokePath", phase, Box(op->bounds), ClipOf(op->clip));
  }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override {
    return Add("StrokeAndFillPath", phase, Box(op->bounds), ClipOf(op->clip));
  }
  int PassThrough(int phase, PassThroughOp*) override { return Add("PassThrough", phase); }
  int DownloadFont(int phase, DownloadFontOp*) override { return Add("DownloadFont", phase); }
  int FillRegion(int phase, FillRegionOp* op) override { return Add("FillRegion", phase, Box(op->bounds), ""); }
  bool NotifyWatermarkPlugIn(int kind, const RECT*, float, int, const uint64_t*) override {
    Add("watermark " + std::to_string(kind), 1);
    return true;
  }
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  bool BeginPageFrame() override { return false; }
  void EndPageFrame() override {}
  bool BeginWatermark() override { return false; }
  void EndWatermark() override {}
  void InitSecurityPlugIn() override { Add("InitSecurity", 1); }
  bool NotifySecurityPlugIn(int kind, const RECT*, float, int, const uint64_t*) override {
    Add("security " + std::to_string(kind), 1);
    return true;
  }
  bool BeginSecurityOverlay() override { return false; }
  void EndSecurityOverlay() override {}
  bool IsColorPage() override { return false; }

 private:
  int Add(std::string name, int phase, std::string bounds = "", std::string clip = "") {
    const auto answer = answers.find(name);
    calls.push_back(Call{std::move(name), phase, std::move(bounds), std::move(clip)});
    return answer == answers.end() ? 0 : answer->second;
  }
};

// The poster member on a fixed tile, clipping bounds as the poster plug-in does: where a
// drawing's bounds meet the frame, their overlap; where they do not, the frame itself.
class PosterDouble : public fsdouble::PosterDouble {
 public:
  int layoutCalls = 0;
  std::vector<std::string> calls;

  uint32_t GetLayout() override {
    ++layoutCalls;
    return fsdouble::PosterDouble::GetLayout();
  }
  bool ComputeScale(bool nup, RECT* page) override { return Add("ComputeScale", nup, page); }
  bool SetTileOrigin(bool nup, RECT* page) override { return Add("SetTileOrigin", nup, page); }
  bool ComputeTileFrame(bool nup, RECT* frame) override { return Add("ComputeTileFrame", nup, frame); }
  bool IntersectRects(RECT* out, const RECT* a, const RECT* b) override {
    const bool overlap = (a->bottom < b->bottom && a->bottom > b->top && a->right < b->right && a->right > b->left) ||
                         (a->top > b->top && a->top < b->bottom && a->left < b->right && a->right < b->left);
    if (!overlap) {
      *out = *b;
      return true;
    }
    *out = RECT{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    return true;
  }

 private:
  bool Add(const char* name, bool nup, const RECT* r) {
    calls.push_back(std::string(name) + (nup ? " nup " : " ") + Box(*r));
    return true;
  }
};

// The security member: scales the tile frame by one half, as a package with a reduced
// embedding would, and lists the page calls.
class SecurityDouble : public fsdouble::SecurityDouble {
 public:
  bool embeds = true;
  std::vector<std::string> calls;

  bool StartPage(CApiPrintJob*, int pageCounter, const uint64_t*) override {
    calls.push_back("StartPage " + std::to_string(pageCounter));
    return embeds;
  }
  void EmbedIDTracking(bool nup, bool first, RECT* cell) override {
    calls.push_back(std::string("Embed") + (nup ? " nup" : "") + (first ? " first " : " ") + Box(*cell));
  }
};

// The rendering library's print job without loaded modules: the doubles stand in for its PDL
// module, render filter and poster and security members, and the test's printer data for its
// own. Everything else (sheet flags, page transform, render objects, per-user values) is the
// job's.
class ChainJob : public CPrintJob {
 public:
  explicit ChainJob(CApiPrinterData* data) : CPrintJob(nullptr, 2, nullptr), m_data(data) {}
  CApiPrinterData* GetPrinterData() override { return m_data; }
  CApiPDL* GetPdl() override { return pdl; }
  CApiRenderFilter* GetRenderFilter() override { return filter; }
  CApiCommonFeatureSet* FindPosterFeatureSet() override { return poster; }
  CApiCommonFeatureSet* FindSecurityFeatureSet() override { return security; }
  // As the job does, every member re-reads its settings.
  void ApplyDevMode() override {
    ++applied;
    if (member) member->PageSettingsChanged();
  }

  CApiPDL* pdl = nullptr;
  CApiRenderFilter* filter = nullptr;
  CApiPoster* poster = nullptr;
  CApiSecurityPkg* security = nullptr;
  CApiCommonFeatureSet* member = nullptr;
  int applied = 0;

 private:
  CApiPrinterData* m_data;
};

}  // namespace chaintest
