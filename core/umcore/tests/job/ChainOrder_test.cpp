// The job's chain order table and its phase-by-phase walk: the order built from the members'
// priority tables (larger first, 0 or no table = not called, ties in load order), the calls
// each dispatcher makes, and a walk that allocates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ChainMemberDouble.h"
#include "job/PrintJob.h"

namespace {

using chaintest::ChainCall;
using chaintest::ChainLog;
using chaintest::ChainMemberDouble;
using chaintest::Priorities;

// Number of table entries one chain position takes: one for each pair of operation and phase.
constexpr int kPerPosition = kChainOperationCount * kChainPhaseCount;

// Insertion alone does not refresh the order table; callers run BuildChainOrder once all members
// are in. The job takes ownership of the member.
void AddMember(CPrintJob& job, ChainMemberDouble* member) { job.GetFeatureSets()->InsertAt(member, 1, -1); }

// Column (operation, phase) of the order table: one entry per position.
std::vector<int> Column(const int* order, int members, int operation, int phase) {
  std::vector<int> column;
  // The table is laid out by position first, then operation, then phase. For position 2, operation
  // 4, phase 1 the index is 2 * kPerPosition + 4 * 3 + 1. Reading one column therefore steps a
  // whole position block at a time.
  for (int pos = 0; pos < members; ++pos) column.push_back(order[pos * kPerPosition + operation * 3 + phase]);
  return column;
}

const Priorities kMain = chaintest::MainFeatureSetPriorities();
const Priorities kPlugIn = chaintest::PlugInPriorities();
const Priorities kThree = chaintest::Uniform(3, 3, 3);
const Priorities kNine = chaintest::Uniform(9, 9, 9);
// A table full of zeros differs from having no table at all: the member answers a valid pointer,
// but no operation or phase selects it.
const Priorities kZero = chaintest::Uniform(0, 0, 0);

// One column of the order table to check. The numbers in expected are indexes into members, so
// they name load positions and not priorities.
struct OrderCase {
  const char* name;
  std::vector<const Priorities*> members;  // null: a member without a table
  int operation;
  int phase;
  std::vector<int> expected;  // the whole column, -1 past the last called member
};

TEST(ChainOrderTest, OrderTableSortsEachOperationAndPhaseByPriority) {
  // In the five-member case the phase 1 priorities are 3, 9, 3, 0, 9. The nines at 1 and 4 come
  // first, then the threes at 0 and 2, and the zero drops out, giving {1, 4, 0, 2, -1}. A member
  // without a table still takes up its index, which is why the plug-in behind it is listed as 2
  // and not 1.
  const OrderCase cases[] = {
      {"main + plug-in, StartDoc phase 0: only the plug-in", {&kMain, &kPlugIn}, kChainStartDoc, 0, {1, -1}},
      {"main + plug-in, StartDoc phase 1: both in load order", {&kMain, &kPlugIn}, kChainStartDoc, 1, {0, 1}},
      {"main + plug-in, StartDoc phase 2: only the plug-in", {&kMain, &kPlugIn}, kChainStartDoc, 2, {1, -1}},
      {"main + plug-in, EndDoc phase 0: 9999 before 5000", {&kMain, &kPlugIn}, kChainEndDoc, 0, {1, 0}},
      {"main + plug-in, EndDoc phase 2: 1 beats 0", {&kMain, &kPlugIn}, kChainEndDoc, 2, {1, -1}},
      {"main + plug-in, StartPage phase 0: equal 5000 in load order", {&kMain, &kPlugIn}, kChainStartPage, 0, {0, 1}},
      {"main + plug-in, TextOut phase 0: nobody", {&kMain, &kPlugIn}, kChainTextOut, 0, {-1, -1}},
      {"main + plug-in, TextOut phase 1: the main feature set", {&kMain, &kPlugIn}, kChainTextOut, 1, {0, -1}},
      {"plug-in loaded first, EndDoc phase 0", {&kPlugIn, &kMain}, kChainEndDoc, 0, {0, 1}},
      {"plug-in loaded first, TextOut phase 1", {&kPlugIn, &kMain}, kChainTextOut, 1, {1, -1}},
      {"equal priorities keep load order", {&kThree, &kNine, &kThree, &kZero, &kNine}, kChainPaint, 1,
       {1, 4, 0, 2, -1}},
      {"single member, priority 0", {&kMain}, kChainStartDoc, 0, {-1}},
      {"single member, priority 1000", {&kMain}, kChainStartDoc, 1, {0}},
      {"member without a table is never called", {&kMain, nullptr, &kPlugIn}, kChainEndDoc, 0, {2, 0, -1}},
      {"member without a table, phase 1", {nullptr, &kMain, &kPlugIn}, kChainStartPage, 1, {1, 2, -1}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh job for each case keeps members from adding up. Null identity and printer data are
    // enough because these members write no output.
    CPrintJob job(nullptr, 2, nullptr);
    for (size_t i = 0; i < c.members.size(); ++i)
      AddMember(job, new ChainMemberDouble("m" + std::to_string(i), c.members[i], nullptr));
    const int* order = job.BuildChainOrder();
    ASSERT_NE(order, nullptr);
    // The builder returns the very table the job keeps, not a separate copy.
    EXPECT_EQ(order, job.GetChainOrder());
    EXPECT_EQ(Column(order, static_cast<int>(c.members.size()), c.operation, c.phase), c.expected);
  }
}

TEST(ChainOrderTest, EmptyChainHasNoTableAndDispatchesNothing) {
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.BuildChainOrder(), nullptr);
  EXPECT_EQ(job.GetChainOrder(), nullptr);
  TextOutOp op{};
  // Without members there is no order table, so each dispatcher has to cope with a null one. There
  // is nothing to compare afterwards; the test passes when the calls return.
  job.DispatchTextOut(&op);
  job.DispatchStartDoc(false);
  job.DispatchEndDoc();
}

// The walk calls phase 0 of every member in order, then phase 1, then phase 2.
TEST(ChainOrderTest, DispatchWalksThePhasesInOrderTableOrder) {
  // Declared before the job so that it is destroyed after it: the members hold a plain pointer to
  // this log.
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  AddMember(job, new ChainMemberDouble("main", &kMain, &log, kFeatureSetMain));
  AddMember(job, new ChainMemberDouble("plug-in", &kPlugIn, &log));
  job.BuildChainOrder();

  job.DispatchStartDoc(false);
  // In phase 0 the main member has priority 0 and is skipped. In phase 1 both have 1000 and keep
  // load order, and in phase 2 only the plug-in has a non-zero value.
  EXPECT_EQ(log, (ChainLog{{"plug-in", kChainStartDoc, 0, 0},
                           {"main", kChainStartDoc, 1, 0},
                           {"plug-in", kChainStartDoc, 1, 0},
                           {"plug-in", kChainStartDoc, 2, 0}}));
  log.clear();
  job.DispatchEndDoc();
  // 9999 puts the plug-in ahead of the main member's 5000 in phase 0, although it was loaded
  // second. In phase 2 a priority of 1 is enough to be called.
  EXPECT_EQ(log, (ChainLog{{"plug-in", kChainEndDoc, 0, 0},
                           {"main", kChainEndDoc, 0, 0},
                           {"main", kChainEndDoc, 1, 0},
                           {"plug-in", kChainEndDoc, 1, 0},
                           {"plug-in", kChainEndDoc, 2, 0}}));
  log.clear();
  TextOutOp text{};
  job.DispatchTextOut(&text);
  // The logged argument is the address of the caller's record, so the member must receive that
  // same record and not a copy.
  EXPECT_EQ(log, (ChainLog{{"main", kChainTextOut, 1, reinterpret_cast<uintptr_t>(&text)}}));
}

// Every dispatcher reaches the member's operation of its own number with its own argument.
TEST(ChainOrderTest, EachDispatcherCallsItsOwnOperation) {
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  // With one active phase, each dispatch leaves exactly one log entry, so a second or misdirected
  // call would fail the comparison.
  const Priorities once = chaintest::Uniform(0, 1, 0);
  AddMember(job, new ChainMemberDouble("m", &once, &log));
  job.BuildChainOrder();
  // StartDoc goes ahead of the route table and EndDoc is its last row, so the page and drawing
  // calls run between them as in a print job.
  job.DispatchStartDoc(false);
  ASSERT_EQ(log, (ChainLog{{"m", kChainStartDoc, 1, 0}}));

  TextOutOp text{};
  StretchBltOp stretch{};
  BitBltOp blt{};
  PaintOp paint{};
  PolylineOp line{};
  FillRectsOp rects{};
  FillPathOp fill{};
  StrokePathOp stroke{};
  StrokeAndFillPathOp strokeFill{};
  PassThroughOp pass{};  // no kind bits: passed on as it is
  DownloadFontOp download{};
  FillRegionOp region{};
  // Converts an address the same way the member does when it logs, so both sides compare as plain
  // integers.
  auto at = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
  struct Route {
    int operation;
    std::function<void()> dispatch;
    uint64_t argument;
  };
  // The StartPage value has bits set in both halves, including the top one, so narrowing it to 32
  // bits on the way would show. The lambdas refer to the local job and records, which outlive the
  // table.
  const Route routes[] = {
      {kChainStartPage, [&] { job.DispatchStartPage(0x8000000500000007ull); }, 0x8000000500000007ull},
      {kChainEndPage, [&] { job.DispatchEndPage(1); }, 1},
      {kChainTextOut, [&] { job.DispatchTextOut(&text); }, at(&text)},
      {kChainStretchBlt, [&] { job.DispatchStretchBlt(&stretch); }, at(&stretch)},
      {kChainBitBlt, [&] { job.DispatchBitBlt(&blt); }, at(&blt)},
      {kChainPaint, [&] { job.DispatchPaint(&paint); }, at(&paint)},
      {kChainPolyline, [&] { job.DispatchPolyline(&line); }, at(&line)},
      {kChainFillRects, [&] { job.DispatchFillRects(&rects); }, at(&rects)},
      {kChainFillPath, [&] { job.DispatchFillPath(&fill); }, at(&fill)},
      {kChainStrokePath, [&] { job.DispatchStrokePath(&stroke); }, at(&stroke)},
      {kChainStrokeAndFillPath, [&] { job.DispatchStrokeAndFillPath(&strokeFill); }, at(&strokeFill)},
      {kChainPassThrough, [&] { job.DispatchPassThrough(&pass); }, at(&pass)},
      {kChainDownloadFont, [&] { job.DispatchDownloadFont(&download); }, at(&download)},
      {kChainFillRegion, [&] { job.DispatchFillRegion(&region); }, at(&region)},
      {kChainEndDoc, [&] { job.DispatchEndDoc(); }, 0},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.operation);
    log.clear();
    r.dispatch();
    EXPECT_EQ(log, (ChainLog{{"m", r.operation, 1, r.argument}}));
  }
}

TEST(ChainOrderTest, DrawingDispatchAllocatesNothing) {
  CPrintJob job(nullptr, 2, nullptr);
  // All three phases are active, so with three members each dispatch makes nine calls. The members
  // get no log, because recording a call would itself allocate.
  const Priorities all = chaintest::Uniform(2, 1, 3);
  for (int i = 0; i < 3; ++i) AddMember(job, new ChainMemberDouble("m", &all, nullptr));
  job.BuildChainOrder();
  job.DispatchStartDoc(false);
  TextOutOp text{};
  FillPathOp fill{};
  PassThroughOp pass{};
  // Counting starts only after the members, the order table and StartDoc are done, so their
  // allocations are left out and just the three walks are measured.
  alloccount::Start();
  job.DispatchTextOut(&text);
  job.DispatchFillPath(&fill);
  job.DispatchPassThrough(&pass);
  EXPECT_EQ(alloccount::Stop(), 0);
}

}  // namespace
