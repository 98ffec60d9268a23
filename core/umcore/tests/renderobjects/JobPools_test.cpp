// The print job's render-object pools: bitmaps, fonts, the least-recently-used brush and
// region pools (with the page's in-use marks that keep a pooled object from being reused
// while the page still refers to it), the brush lookup by key and the factories. A job
// built without identity has no printer data and loads no module.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FilterJob.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"
#include "umcore/ApiRenderFilter.h"

// The job's download queue and its end-of-sheet emptying, which the chain's dispatchers
// drive: DownloadFont before the document starts, EndPage at the end of a sheet, the sending
// of the queue once the document has started.
struct PrintJobPoolsProbe {
  static void QueueDownload(CPrintJob& job, CObjFont* font) {
    job.m_queuedDownloads.push_back(DownloadFontOp{font, 0, nullptr});
  }
  static void SendQueue(CPrintJob& job) { job.m_queuedDownloads.clear(); }
  static void EndSheet(CPrintJob& job) { job.EmptyPerSheetLists(); }
};

namespace {

constexpr uint32_t kRealizedId = 0x1000005;

// An 8-bit target whose colour table holds the 256 greys.
struct GreyTarget {
  GreyTarget() {
    bitmap.Reset(8, 8, 8, 1);
    for (int i = 0; i < 256; ++i) bitmap.GetColorTable()[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    bitmap.GetInfoHeader()->biClrUsed = 256;
  }
  CObjBitmap bitmap;
};

std::vector<CObjBrush*> Brushes(CPrintJob& job) {
  std::vector<CObjBrush*> all;
  for (int i = 0; i < job.GetBrushPool()->GetCount(); ++i) all.push_back(job.GetBrushPool()->GetAt(i));
  return all;
}

TEST(JobPools, BitmapObjectsByIdAndTheirRelease) {
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.GetBitmapObject(0), nullptr);
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 0);

  CObjBitmap* first = job.GetBitmapObject(-1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsPageSurface());
  EXPECT_EQ(job.GetPageSurface(), first);
  first->Reset(8, 8, 24, 1);
  HBITMAP firstHandle = first->GetHandle();
  ASSERT_NE(firstHandle, nullptr);
  CObjBitmap* second = job.GetBitmapObject(-1);
  EXPECT_EQ(GetObjectType(firstHandle), 0u) << "the old page surface is deleted";
  EXPECT_EQ(job.GetPageSurface(), second);
  EXPECT_TRUE(second->IsPageSurface());
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 0) << "the page surface is kept apart from the list";

  CObjBitmap* a = job.GetBitmapObject(7);
  CObjBitmap* b = job.GetBitmapObject(8);
  ASSERT_EQ(job.GetBitmapList()->GetCount(), 2);
  EXPECT_EQ(job.GetBitmapList()->GetAt(0), a);
  EXPECT_EQ(job.GetBitmapList()->GetAt(1), b);
  EXPECT_TRUE(job.ReleaseBitmap(a));
  EXPECT_FALSE(job.ReleaseBitmap(a));
  EXPECT_FALSE(job.ReleaseBitmap(second)) << "the page surface is not released as a one-shot bitmap";
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 1);
  EXPECT_EQ(job.GetBitmapList()->GetAt(0), b);
}

TEST(JobPools, FontsTakeTheirPositionAsIndexAndGoByFontId) {
  CPrintJob job(nullptr, 2, nullptr);
  CObjFont* f0 = job.NewFontObject(nullptr);
  CObjFont* f1 = job.NewFontObject(nullptr);
  auto* given = new CObjFont(nullptr);
  given->SetIndex(42);
  ASSERT_EQ(job.NewFontObject(given), given);
  CObjFont* f3 = job.NewFontObject(nullptr);
  EXPECT_EQ(f0->GetIndex(), 0);
  EXPECT_EQ(f1->GetIndex(), 1);
  EXPECT_EQ(given->GetIndex(), 42) << "a given font is appended unchanged";
  EXPECT_EQ(f3->GetIndex(), 3);

  f0->GetFontInfo()->fontId = 9;
  f1->GetFontInfo()->fontId = 5;
  given->GetFontInfo()->fontId = 5;
  f3->GetFontInfo()->fontId = 0xFFFFFFFF;
  EXPECT_TRUE(job.RemoveFontObject(5));
  ASSERT_EQ(job.GetFontList()->GetCount(), 3);
  EXPECT_EQ(job.GetFontList()->GetAt(1), given) << "only the first font with the id goes";
  EXPECT_TRUE(job.RemoveFontObject(-1));
  EXPECT_FALSE(job.RemoveFontObject(77));
  EXPECT_EQ(job.GetFontList()->GetCount(), 2);
}

TEST(JobPools, RegionPoolReusesTheLeastRecentlyUsedRegionOfAnEarlierPage) {
  CPrintJob job(nullptr, 2, nullptr);
  std::vector<CObjRegion*> made;
  for (int i = 0; i < CPrintJob::kRegionPoolCap; ++i) made.push_back(job.NextRegionObject());
  EXPECT_EQ(job.GetRegionPool()->GetAt(0), made.back()) << "most recently used first";
  const RECT box{1, 2, 30, 40};
  made[0]->SetRects(&box, 0, nullptr);
  made[0]->GetHandle();
  job.EndPageObjectUse();

  // A region found again moves to the front and is not the next one reused.
  ASSERT_EQ(job.GetRegionPool()->GetAt(CPrintJob::kRegionPoolCap - 2), made[1]);
  EXPECT_EQ(job.UseRegionAt(CPrintJob::kRegionPoolCap - 2), made[1]);
  EXPECT_EQ(job.GetRegionPool()->GetAt(0), made[1]);

  CObjRegion* reused = job.NextRegionObject();
  EXPECT_EQ(reused, made[0]);
  EXPECT_EQ(reused->GetRectangle(), nullptr) << "a reused region starts empty";
  EXPECT_EQ(job.GetRegionPool()->GetAt(0), made[0]);
  EXPECT_EQ(job.NextRegionObject(), made[2]);
  EXPECT_EQ(job.GetRegionPool()->GetCount(), CPrintJob::kRegionPoolCap);
  EXPECT_EQ(job.UseRegionAt(CPrintJob::kRegionPoolCap), nullptr);
}

// A pooled region kept past its page keeps its geometry but not the GDI region and span
// tables made from it (tens of kilobytes for a page-sized path): they are made again when
// asked for, the same spans as before.
TEST(JobPools, RegionsKeptPastTheirPageLetGoOfWhatTheirGeometryMade) {
  CPrintJob job(nullptr, 2, nullptr);
  CObjRegion* region = job.NextRegionObject();
  const int32_t triangle[] = {static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast), 3,
                              10, 10, 200, 10, 10, 300};
  ASSERT_TRUE(region->SetPath(sizeof triangle, 3, 0, triangle));
  auto spansAt = [&](int32_t y) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const SpanNode* s = region->GetSpans(y); s; s = s->next) spans.push_back({s->start, s->length});
    return spans;
  };
  const auto before = spansAt(100);
  ASSERT_FALSE(before.empty());
  ASSERT_NE(region->GetHandle(), nullptr);
  EXPECT_TRUE(region->HoldsDerived());
  job.EndPageObjectUse();
  EXPECT_FALSE(region->HoldsDerived());
  EXPECT_EQ(spansAt(100), before);
  EXPECT_NE(region->GetHandle(), nullptr);
}

// The least-recently-used reuse alone would hand out a region or brush that a record still
// to be played on the page refers to; the pools grow past their caps instead.
TEST(JobPools, PoolsNeverReuseAnObjectInUseOnThePage) {
  CPrintJob job(nullptr, 2, nullptr);
  std::set<CObjRegion*> regions;
  for (int i = 0; i <= CPrintJob::kRegionPoolCap; ++i) regions.insert(job.NextRegionObject());
  EXPECT_EQ(regions.size(), size_t(CPrintJob::kRegionPoolCap + 1));
  EXPECT_EQ(job.GetRegionPool()->GetCount(), CPrintJob::kRegionPoolCap + 1);

  GreyTarget target;
  std::vector<CObjBrush*> brushes;
  for (uint32_t c = 0; c <= uint32_t(CPrintJob::kBrushPoolCap); ++c)
    brushes.push_back(job.FindBrushObject(c, &target.bitmap));
  EXPECT_EQ(std::set<CObjBrush*>(brushes.begin(), brushes.end()).size(), brushes.size());
  EXPECT_EQ(brushes[0]->GetBrushValue(), 0u) << "the first colour of the page keeps its brush";
  EXPECT_EQ(job.GetBrushPool()->GetCount(), CPrintJob::kBrushPoolCap + 1);

  // Only what is still in use is skipped: on the next page the oldest entries go again,
  // and a grown pool does not grow further.
  job.EndPageObjectUse();
  CObjRegion* oldestRegion = job.GetRegionPool()->GetAt(CPrintJob::kRegionPoolCap);
  EXPECT_EQ(job.NextRegionObject(), oldestRegion);
  CObjBrush* kept = job.FindBrushObject(0, &target.bitmap);
  EXPECT_EQ(kept, brushes[0]);
  EXPECT_EQ(job.FindBrushObject(0x123456, &target.bitmap), brushes[1]) << "colour 0 was used again, colour 1 was not";
  EXPECT_EQ(job.GetBrushPool()->GetCount(), CPrintJob::kBrushPoolCap + 1);
}

TEST(JobPools, TheBrushPoolReusesTheLeastRecentlyUsedBrushAfterDroppingItsHandles) {
  CPrintJob job(nullptr, 2, nullptr);
  GreyTarget target;
  CObjBrush* oldest = job.FindBrushObject(RGB(10, 200, 30), &target.bitmap);
  HBRUSH oldHandle = oldest->GetHandle();
  ASSERT_NE(oldHandle, nullptr);
  ASSERT_NE(GetObjectType(oldHandle), 0u);
  for (uint32_t c = 1; c < uint32_t(CPrintJob::kBrushPoolCap); ++c) job.FindBrushObject(c, &target.bitmap);
  ASSERT_EQ(job.GetBrushPool()->GetCount(), CPrintJob::kBrushPoolCap);
  EXPECT_EQ(job.GetBrushPool()->GetAt(CPrintJob::kBrushPoolCap - 1), oldest);
  job.EndPageObjectUse();

  CObjBrush* reused = job.FindBrushObject(RGB(1, 2, 3), &target.bitmap);
  EXPECT_EQ(reused, oldest);
  EXPECT_EQ(GetObjectType(oldHandle), 0u) << "the old GDI brush is deleted before the reuse";
  EXPECT_EQ(reused->GetBrushValue(), RGB(1, 2, 3));
  EXPECT_EQ(reused->GetForeColor(), RGB(1, 2, 3));
  EXPECT_EQ(job.GetBrushPool()->GetAt(0), reused);
  EXPECT_EQ(job.GetBrushPool()->GetCount(), CPrintJob::kBrushPoolCap);

  job.EndPageObjectUse();
  CObjBrush* fresh = job.NewBrushObject();
  EXPECT_EQ(fresh->GetBrushValue(), 0u);
  EXPECT_EQ(fresh->GetTargetBitmap(), nullptr);
}

TEST(JobPools, FindBrushObjectByKeyAndTarget) {
  CPrintJob job(nullptr, 2, nullptr);
  GreyTarget a, b;
  EXPECT_EQ(job.FindBrushObject(0xFFFFFFFE, &a.bitmap), nullptr);
  EXPECT_EQ(job.FindBrushObject(kRealizedId, &a.bitmap), nullptr) << "a realised brush not in the pool";
  EXPECT_EQ(job.GetBrushPool()->GetCount(), 0);

  CObjBrush* red = job.FindBrushObject(RGB(255, 0, 0), &a.bitmap);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetTargetBitmap(), &a.bitmap);
  EXPECT_EQ(red->GetBrushValue(), RGB(255, 0, 0));
  EXPECT_EQ(red->GetForeColor(), RGB(255, 0, 0));
  const LOGBRUSH solid = *red->GetLogBrush();
  EXPECT_EQ(solid.lbStyle, UINT(BS_SOLID));
  EXPECT_EQ(solid.lbColor, RGB(255, 0, 0));
  EXPECT_EQ(solid.lbHatch, 0u);
  EXPECT_EQ(red->GetOwner(), &job);

  CObjBrush* green = job.FindBrushObject(RGB(0, 255, 0), &a.bitmap);
  EXPECT_EQ(job.GetBrushPool()->GetAt(0), green);
  EXPECT_EQ(job.FindBrushObject(RGB(255, 0, 0), &a.bitmap), red);
  EXPECT_EQ(job.GetBrushPool()->GetAt(0), red) << "a found brush moves to the front";

  // Without a render filter a brush belongs to its target.
  CObjBrush* redOnB = job.FindBrushObject(RGB(255, 0, 0), &b.bitmap);
  EXPECT_NE(redOnB, red);
  EXPECT_EQ(red->GetTargetBitmap(), &a.bitmap);

  // A hatch brush is found by its realised id, never as a colour.
  CObjBrush* hatch = job.NewBrushObject();
  hatch->SetTargetBitmap(&a.bitmap);
  hatch->SetBrushValue(RGB(0, 0, 255));
  *hatch->GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 255), HS_CROSS};
  EXPECT_NE(job.FindBrushObject(RGB(0, 0, 255), &a.bitmap), hatch);
  hatch->SetBrushValue(kRealizedId);
  EXPECT_EQ(job.FindBrushObject(kRealizedId, &a.bitmap), hatch);
  EXPECT_EQ(job.FindBrushObject(kRealizedId, &b.bitmap), nullptr) << "no filter: no other target";

  EXPECT_TRUE(job.ReleaseBrushObject(kRealizedId, &a.bitmap));
  EXPECT_FALSE(job.ReleaseBrushObject(kRealizedId, &a.bitmap));
  EXPECT_FALSE(job.ReleaseBrushObject(RGB(0, 255, 0), &b.bitmap));
  EXPECT_EQ(job.FindBrushObject(kRealizedId, &a.bitmap), nullptr);
}

TEST(JobPools, WithARenderFilterABrushMovesToAnotherTarget) {
  FilterJob job;
  ASSERT_NE(job.GetRenderFilter(), nullptr);
  GreyTarget a, b;
  CObjBrush* red = job.FindBrushObject(RGB(255, 0, 0), &a.bitmap);
  CObjBrush* pattern = job.NewBrushObject();
  pattern->SetTargetBitmap(&a.bitmap);
  pattern->SetBrushValue(kRealizedId);

  // On the page that uses it for its target, a colour brush stays there: the other target
  // gets a brush of its own. A realised brush exists once, so it moves regardless.
  CObjBrush* redOnB = job.FindBrushObject(RGB(255, 0, 0), &b.bitmap);
  EXPECT_NE(redOnB, red);
  EXPECT_EQ(red->GetTargetBitmap(), &a.bitmap);
  EXPECT_EQ(job.FindBrushObject(kRealizedId, &b.bitmap), pattern);
  EXPECT_EQ(pattern->GetTargetBitmap(), &b.bitmap);

  job.EndPageObjectUse();
  GreyTarget c;
  CObjBrush* moved = job.FindBrushObject(RGB(255, 0, 0), &c.bitmap);
  EXPECT_TRUE(moved == red || moved == redOnB);
  EXPECT_EQ(moved->GetTargetBitmap(), &c.bitmap);
  EXPECT_EQ(job.GetBrushPool()->GetAt(0), moved);
  EXPECT_EQ(job.GetBrushPool()->GetCount(), 3);
}

// A font whose GDI font exists, so that its deletion shows as the handle going.
CObjFont* AddFont(CPrintJob& job, uint32_t id, HFONT* handle) {
  CObjFont* font = job.NewFontObject(nullptr);
  FontInfo* info = font->GetFontInfo();
  info->fontId = id;
  info->height = 20;
  info->flags = kFontInfoWideCreate;
  font->SetFaceName(u"Liberation Sans");
  *handle = font->GetHandle();
  return font;
}

bool Alive(HGDIOBJ handle) { return GetObjectType(handle) != 0; }

// Before the document starts, download records wait in the job's queue and name their fonts
// by pointer: such a font survives the end of a sheet and its replacement by a font record
// of the same id, until the queue has been sent.
TEST(JobPools, SheetEndEmptiesTheListsExceptFontsOfQueuedDownloads) {
  CPrintJob job(nullptr, 2, nullptr);
  HFONT queuedHandle, otherHandle;
  CObjFont* queued = AddFont(job, 1, &queuedHandle);
  AddFont(job, 2, &otherHandle);
  ASSERT_TRUE(queuedHandle && otherHandle);
  PrintJobPoolsProbe::QueueDownload(job, queued);

  auto* pooledBitmap = static_cast<CObjBitmap*>(job.CreateBitmap(true));
  pooledBitmap->Reset(8, 8, 24, 1);
  HBITMAP pooledHandle = pooledBitmap->GetHandle();
  auto* kept = static_cast<CObjBitmap*>(job.CreateBitmap(false));
  kept->Reset(8, 8, 24, 1);
  HBITMAP keptHandle = kept->GetHandle();
  job.GetBitmapObject(4);
  job.GetClipTable()->InsertAt(new CObjRegion(), 1, -1);
  job.GetClipIndex()->push_back({0, 77});
  GreyTarget target;
  CObjBrush* brush = job.FindBrushObject(RGB(9, 9, 9), &target.bitmap);

  PrintJobPoolsProbe::EndSheet(job);
  ASSERT_EQ(job.GetFontList()->GetCount(), 1);
  EXPECT_EQ(job.GetFontList()->GetAt(0), queued);
  EXPECT_TRUE(Alive(queuedHandle));
  EXPECT_FALSE(Alive(otherHandle));
  EXPECT_FALSE(Alive(pooledHandle)) << "the factory list owned the pooled bitmap until the sheet ended";
  EXPECT_TRUE(Alive(keptHandle));
  delete kept;
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 0);
  EXPECT_EQ(job.GetClipTable()->GetCount(), 0);
  EXPECT_TRUE(job.GetClipIndex()->empty());
  EXPECT_EQ(job.GetBrushPool()->GetAt(0), brush) << "the brush pool lives as long as the job";
  EXPECT_FALSE(job.IsInUseOnPage(brush));

  // A new font record for the id replaces the font in the list; the queued record's font
  // lives until the queue has gone out.
  EXPECT_TRUE(job.RemoveFontObject(1));
  EXPECT_EQ(job.GetFontList()->GetCount(), 0);
  EXPECT_TRUE(Alive(queuedHandle));
  HFONT successorHandle;
  AddFont(job, 1, &successorHandle);
  PrintJobPoolsProbe::SendQueue(job);
  EXPECT_TRUE(Alive(queuedHandle));
  PrintJobPoolsProbe::EndSheet(job);
  EXPECT_FALSE(Alive(queuedHandle));
  EXPECT_FALSE(Alive(successorHandle));
}

TEST(JobPools, FactoriesMakeObjectsForTheJob) {
  CPrintJob job(nullptr, 2, nullptr);
  auto* bitmap = static_cast<CObjBitmap*>(job.CreateBitmap(false));
  EXPECT_EQ(bitmap->GetOwner(), &job);
  EXPECT_EQ(bitmap->GetId(), 0u);
  delete bitmap;
  auto* brush = static_cast<CObjBrush*>(job.CreateBrush(true));
  EXPECT_EQ(brush->GetOwner(), &job);
  EXPECT_EQ(Brushes(job).size(), 0u) << "factory brushes stay out of the record pool";
  EXPECT_NE(job.CreateFont(true), nullptr);
  EXPECT_NE(job.CreatePath(true), nullptr);
  EXPECT_NE(job.CreatePen(true), nullptr);
  EXPECT_NE(job.CreateRegion(true), nullptr);
  EXPECT_EQ(job.GetScratchPen(), job.GetScratchPen());
  EXPECT_EQ(job.GetScratchPath(), job.GetScratchPath());
}

// The render objects reach the job through its own operations: a pen whose colour the
// target's palette lacks draws with a brush from the job's pool, and the bitmaps of a job
// without a render filter are DIB sections.
TEST(JobPools, RenderObjectsReachTheJobsPoolAndFilter) {
  CPrintJob job(nullptr, 2, nullptr);
  GreyTarget target;
  CObjPen* pen = job.GetScratchPen();
  pen->SetColor(RGB(255, 0, 0), &target.bitmap);
  ASSERT_NE(pen->Realize(), nullptr);
  const std::vector<CObjBrush*> pool = Brushes(job);
  ASSERT_EQ(pool.size(), 1u);
  EXPECT_EQ(pool[0]->GetBrushValue(), RGB(255, 0, 0));
  EXPECT_EQ(pool[0]->GetTargetBitmap(), &target.bitmap);
  EXPECT_EQ(pen->GetBrush(), pool[0]);
  EXPECT_TRUE(job.IsInUseOnPage(pool[0]));

  auto* bitmap = static_cast<CObjBitmap*>(job.CreateBitmap(true));
  bitmap->Reset(16, 4, 8, 1);
  HBITMAP handle = bitmap->GetHandle();
  ASSERT_NE(handle, nullptr);
  DIBSECTION section{};
  EXPECT_EQ(GetObjectW(handle, sizeof(section), &section), int(sizeof(section)));
  EXPECT_FALSE(bitmap->UsesGlobalMemory());
}

}  // namespace
