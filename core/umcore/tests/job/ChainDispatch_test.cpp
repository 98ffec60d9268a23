// The job's own work around the chain operations: counters and sheet flags at StartDoc,
// StartPage and EndPage, the per-sheet emptying, the download records and pass-through data
// held back until the document has started and written by FlushQueuedDownloads, and
// CloseCurrentSheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "job/PrintJob.h"
#include "printerdata/PrinterData.h"
#include "umcore/CaptureSink.h"

namespace {

using chaintest::ChainCall;
using chaintest::ChainLog;
using chaintest::ChainMemberDouble;
using chaintest::Priorities;

const Priorities kMainPriorities = chaintest::MainFeatureSetPriorities();
const Priorities kPlugInPriorities = chaintest::PlugInPriorities();

// Printer data whose settings record the test writes.
class SettingsPrinterData : public CPrinterData {
 public:
  SettingsPrinterData() { WriteField(&settings, SETTINGS_FIELD(NupPages), uint16_t{1}); }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  DriverSettingsRecord settings{};
};

// A job with printer data (its identity names no printer: nothing is loaded, nothing spooled).
struct JobWithSettings {
  JobIdentity identity{};
  SettingsPrinterData printerData;
  CPrintJob job{&identity, 2, &printerData};
};

void AddDispatchMember(CPrintJob& job, ChainMemberDouble* member) { job.GetFeatureSets()->InsertAt(member, 1, -1); }

// Sends the job's output to a capture sink instead of the spooler.
void Capture(CPrintJob& job, CCaptureSink* sink) { ASSERT_TRUE(job.GetOutput()->BeginCapture(sink)); }

std::string Captured(CPrintJob& job, const CCaptureSink& sink) {
  EXPECT_EQ(job.Flush(), 1);
  return std::string(sink.bytes().begin(), sink.bytes().end());
}

// An escape record's payload: the fixed part followed by its data.
std::vector<uint8_t> PassThroughRecord(uint32_t kind, const std::string& data) {
  PassThroughOp head{};
  head.kind = kind;
  head.totalLength = static_cast<uint32_t>(data.size());
  head.chunkLength = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> bytes(sizeof head + data.size());
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, data.data(), data.size());
  return bytes;
}

void DispatchPassThrough(CPrintJob& job, uint32_t kind, const std::string& data) {
  std::vector<uint8_t> record = PassThroughRecord(kind, data);
  job.DispatchPassThrough(reinterpret_cast<PassThroughOp*>(record.data()));
}

int CountOperation(const ChainLog& log, int operation) {
  int n = 0;
  for (const ChainCall& c : log) n += c.operation == operation;
  return n;
}

TEST(ChainDispatchTest, StartDocResetsTheCountersOncePerDocument) {
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  AddDispatchMember(job, new ChainMemberDouble("main", &kMainPriorities, &log, kFeatureSetMain));
  job.BuildChainOrder();
  job.DispatchEndPage(0);  // a sheet ended before the document: the count starts again
  ASSERT_EQ(job.GetEndedSheetCount(), 1);
  job.SetPageNumber(7);
  job.SetSheetCounter(3);
  *job.GetSheetFlags() = kSheetPending | kSheetBreak | kSheetDocumentEnds;
  log.clear();

  job.DispatchStartDoc(false);
  EXPECT_TRUE(job.IsDocumentStarted());
  EXPECT_EQ(job.GetPageNumber(), 0);
  EXPECT_EQ(job.GetSheetCounter(), 0);
  EXPECT_EQ(job.GetEndedSheetCount(), 0);
  EXPECT_EQ(*job.GetSheetFlags(), kSheetEnds | kSheetStarts | kSheetDocumentEnds) << "pending and break cleared, others kept";
  EXPECT_EQ(CountOperation(log, kChainStartDoc), 1);

  job.DispatchStartPage(0);
  job.DispatchStartDoc(false);
  EXPECT_EQ(CountOperation(log, kChainStartDoc), 1) << "a second StartDoc inside the document";
  EXPECT_EQ(job.GetPageNumber(), 1);

  job.DispatchEndDoc();
  EXPECT_FALSE(job.IsDocumentStarted());
  job.DispatchStartDoc(false);
  EXPECT_EQ(CountOperation(log, kChainStartDoc), 2) << "the next document starts again";
}

TEST(ChainDispatchTest, StartPageCountsThePageAndMarksASheetStart) {
  CPrintJob job(nullptr, 2, nullptr);
  job.BuildChainOrder();
  job.DispatchStartDoc(false);
  *job.GetSheetFlags() = kSheetPending;
  job.DispatchStartPage(0);
  job.DispatchStartPage(0);
  EXPECT_EQ(job.GetPageNumber(), 2);
  EXPECT_EQ(*job.GetSheetFlags(), kSheetEnds | kSheetStarts | kSheetPending);
}

// The ended-sheet count moves between phase 0 and phase 1, and only when the main feature set
// left sheet flag 1 set in phase 0; per-sheet objects go only when a sheet ends.
TEST(ChainDispatchTest, EndPageCountsEndedSheetsAfterPhaseZero) {
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  auto* main = new ChainMemberDouble("main", &kMainPriorities, &log, kFeatureSetMain);
  auto* plugIn = new ChainMemberDouble("plug-in", &kPlugInPriorities, &log);
  AddDispatchMember(job, main);
  AddDispatchMember(job, plugIn);
  job.BuildChainOrder();
  job.DispatchStartDoc(false);

  bool sheetFilling = false;
  std::vector<int> seen;  // the ended-sheet count each EndPage call saw
  main->onCall = [&](int op, int phase, uint64_t) {
    if (op != kChainEndPage) return;
    seen.push_back(job.GetEndedSheetCount());
    if (phase == 0 && sheetFilling) *job.GetSheetFlags() &= ~kSheetEnds;
  };
  plugIn->onCall = [&](int op, int, uint64_t) {
    if (op == kChainEndPage) seen.push_back(job.GetEndedSheetCount());
  };

  job.GetBitmapList()->InsertAt(new CObjBitmap(), 1, -1);
  sheetFilling = true;  // a sheet of several pages is still being filled
  job.DispatchEndPage(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(job.GetEndedSheetCount(), 0);
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 1) << "per-page objects kept while the sheet is filled";

  seen.clear();
  sheetFilling = false;
  *job.GetSheetFlags() |= kSheetEnds;
  job.DispatchEndPage(0);
  // Phase 0: main (5000) and plug-in (5000) see 0; phase 1: both see 1; phase 2: plug-in.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_EQ(job.GetEndedSheetCount(), 1);
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 0) << "the sheet ended: its objects go";
}

// Without a sheet end, the record-handler bitmaps still go when pages are placed several to
// a sheet (the settings' pages per sheet are not 1).
TEST(ChainDispatchTest, EndPageEmptiesRecordBitmapsWithSeveralPagesPerSheet) {
  struct Case {
    uint16_t pagesPerSheet;
    bool sheetEnds;
    int bitmapsLeft;
  };
  const Case cases[] = {{1, false, 1}, {4, false, 0}, {1, true, 0}, {4, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pagesPerSheet << " pages per sheet, sheet ends " << c.sheetEnds);
    JobWithSettings j;
    WriteField(&j.printerData.settings, SETTINGS_FIELD(NupPages), c.pagesPerSheet);
    j.job.BuildChainOrder();
    j.job.DispatchStartDoc(false);
    j.job.GetBitmapList()->InsertAt(new CObjBitmap(), 1, -1);
    if (!c.sheetEnds) *j.job.GetSheetFlags() &= ~kSheetEnds;
    j.job.DispatchEndPage(0);
    EXPECT_EQ(j.job.GetBitmapList()->GetCount(), c.bitmapsLeft);
  }
}

TEST(ChainDispatchTest, EndDocEndsTheDocumentAndEmptiesRecordBitmaps) {
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  AddDispatchMember(job, new ChainMemberDouble("main", &kMainPriorities, &log, kFeatureSetMain));
  job.BuildChainOrder();
  job.DispatchStartDoc(false);
  bool startedDuringEndDoc = true;
  static_cast<ChainMemberDouble*>(job.GetFeatureSets()->GetAt(0))->onCall = [&](int op, int, uint64_t) {
    if (op == kChainEndDoc) startedDuringEndDoc = job.IsDocumentStarted();
  };
  job.GetBitmapList()->InsertAt(new CObjBitmap(), 1, -1);
  job.DispatchEndDoc();
  EXPECT_FALSE(startedDuringEndDoc) << "the members see the document ended";
  EXPECT_EQ(job.GetBitmapList()->GetCount(), 0);
}

// A member that writes what each download record it receives carries: "font <font address
// in hex> <data>\n".
ChainMemberDouble* AddDownloadWriter(CPrintJob& job, ChainLog* log) {
  const Priorities priorities = chaintest::Uniform(0, 1, 0);
  auto* member = new ChainMemberDouble("pdl", &priorities, log);
  member->onCall = [&job](int op, int, uint64_t argument) {
    if (op != kChainDownloadFont) return;
    const auto* record = reinterpret_cast<const DownloadFontOp*>(static_cast<uintptr_t>(argument));
    char font[24];
    std::snprintf(font, sizeof font, "%zx ", reinterpret_cast<size_t>(record->font));
    std::string text = "font " + std::string(font) + std::string(reinterpret_cast<const char*>(record->data), record->size) + "\n";
    EXPECT_EQ(job.Write(text.data(), text.size()), 1);
  };
  AddDispatchMember(job, member);
  job.BuildChainOrder();
  return member;
}

// Download records that arrive before StartDoc reach the chain only when FlushQueuedDownloads
// runs, between the two marker lines, with the font data they carried when they arrived
// although the record buffer that brought them has been reused since.
TEST(ChainDispatchTest, QueuedDownloadsAreSentBetweenMarkersWithTheirOwnData) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "queued data kept for the next copy" : "queued data sent once");
    ChainLog log;
    CCaptureSink sink;
    CPrintJob job(nullptr, 2, nullptr);
    job.SetKeepQueuedData(keep);
    AddDownloadWriter(job, &log);
    Capture(job, &sink);

    // One record buffer, reused for each font-file record as the record handler does.
    char buffer[8];
    DownloadFontOp record{};
    auto* fontA = reinterpret_cast<CApiObjFont*>(uintptr_t{0xA0});
    auto* fontB = reinterpret_cast<CApiObjFont*>(uintptr_t{0xB0});
    std::memcpy(buffer, "first", 5);
    record = {fontA, 5, reinterpret_cast<const BYTE*>(buffer)};
    job.DispatchDownloadFont(&record);
    std::memcpy(buffer, "later", 5);
    record = {fontB, 5, reinterpret_cast<const BYTE*>(buffer)};
    job.DispatchDownloadFont(&record);
    std::memcpy(buffer, "xxxxx", 5);
    record = {nullptr, 0, nullptr};

    EXPECT_TRUE(log.empty()) << "nothing reaches the chain before the document starts";
    EXPECT_EQ(job.FlushQueuedDownloads(), 0);
    EXPECT_EQ(Captured(job, sink), "");

    job.DispatchStartDoc(false);
    log.clear();
    EXPECT_EQ(job.FlushQueuedDownloads(), 1);
    EXPECT_EQ(Captured(job, sink), "ZOZAVOZU begin\nfont a0 first\nfont b0 later\nend\n");

    EXPECT_EQ(job.FlushQueuedDownloads(), 1);
    std::string again = keep ? "ZOZAVOZU begin\nfont a0 first\nfont b0 later\nend\n" : "";
    EXPECT_EQ(Captured(job, sink), "ZOZAVOZU begin\nfont a0 first\nfont b0 later\nend\n" + again);

    // Inside the document a download goes straight to the chain.
    std::memcpy(buffer, "now", 3);
    record = {fontA, 3, reinterpret_cast<const BYTE*>(buffer)};
    job.DispatchDownloadFont(&record);
    EXPECT_EQ(Captured(job, sink), "ZOZAVOZU begin\nfont a0 first\nfont b0 later\nend\n" + again + "font a0 now\n");
  }
}

TEST(ChainDispatchTest, PassThroughBeforeTheDocumentIsQueuedAndDroppedAfter) {
  struct Case {
    const char* name;
    uint32_t kind;
    std::string data;
    std::string queued;  // what FlushQueuedDownloads writes
    bool dispatched;
  };
  const Case cases[] = {
      {"data for the head of the job", kPassThroughSpecial2, "xyz", "xyz", false},
      {"first chunk: its 16-bit count is skipped", kPassThroughSpecial2 | kPassThroughFirstChunk,
       std::string("\x03\x00" "abc", 5), "abc", false},
      {"first chunk holding only the count", kPassThroughSpecial2 | kPassThroughFirstChunk, std::string("\x01\x00", 2),
       "", false},
      {"first chunk shorter than the count", kPassThroughSpecial2 | kPassThroughFirstChunk, "\x01", "", false},
      {"empty chunk", kPassThroughSpecial2, "", "", false},
      {"other escape data go to the chain", kPassThroughFirstChunk, std::string("\x02\x00" "hi", 4), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainLog log;
    CCaptureSink sink;
    CPrintJob job(nullptr, 2, nullptr);
    const Priorities priorities = chaintest::Uniform(0, 1, 0);
    AddDispatchMember(job, new ChainMemberDouble("pdl", &priorities, &log));
    job.BuildChainOrder();
    Capture(job, &sink);

    DispatchPassThrough(job, c.kind, c.data);
    EXPECT_EQ(CountOperation(log, kChainPassThrough), c.dispatched ? 1 : 0);
    job.DispatchStartDoc(false);
    EXPECT_EQ(job.FlushQueuedDownloads(), 1);
    EXPECT_EQ(Captured(job, sink), c.queued) << "no download marker without queued downloads";

    // The same data inside the document: held-back data are dropped, the others go on.
    log.clear();
    DispatchPassThrough(job, c.kind, c.data);
    EXPECT_EQ(CountOperation(log, kChainPassThrough), c.dispatched ? 1 : 0);
    EXPECT_EQ(job.FlushQueuedDownloads(), 1);
    EXPECT_EQ(Captured(job, sink), c.queued + c.queued) << "queued blocks stay without the settings bit";
  }
}

TEST(ChainDispatchTest, QueuedPassThroughBlocksFollowTheDownloadsInArrivalOrder) {
  ChainLog log;
  CCaptureSink sink;
  CPrintJob job(nullptr, 2, nullptr);
  AddDownloadWriter(job, &log);
  Capture(job, &sink);
  DispatchPassThrough(job, kPassThroughSpecial2, "one ");
  char data[] = "F";
  DownloadFontOp record{nullptr, 1, reinterpret_cast<const BYTE*>(data)};
  job.DispatchDownloadFont(&record);
  DispatchPassThrough(job, kPassThroughSpecial2, "two");
  job.DispatchStartDoc(false);
  EXPECT_EQ(job.FlushQueuedDownloads(), 1);
  EXPECT_EQ(Captured(job, sink), "ZOZAVOZU begin\nfont 0 F\nend\none two");
}

TEST(ChainDispatchTest, EpsEscapeSetsThePassThroughFlag) {
  struct Case {
    bool before;
    uint32_t kind;
    bool after;
  };
  const Case cases[] = {
      {false, kPassThroughEps | kPassThroughEpsOn, true},
      {true, kPassThroughEps, false},
      {false, kPassThroughEpsOn, false},  // the on bit alone is not an EPS escape
      {true, kPassThroughEpsOn, true},
      {false, kPassThroughEps | kPassThroughEpsOn | kPassThroughSpecial2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flag before " << c.before);
    CPrintJob job(nullptr, 2, nullptr);
    job.BuildChainOrder();
    job.SetPassThroughFlag(c.before);
    DispatchPassThrough(job, c.kind, "%!");
    EXPECT_EQ(job.GetPassThroughFlag(), c.after);
  }
}

// With bit value 2 of the settings' flag word at offset 64 the queued pass-through blocks go
// out with two successive flushes and are then dropped; without it, or while the driver keeps
// the queued data for further copies, every flush writes them.
TEST(ChainDispatchTest, QueuedPassThroughRepeatsFollowTheSettingsBit) {
  struct Case {
    bool settingsBit;
    bool keep;
    std::string expected;  // three flushes
  };
  const Case cases[] = {
      {true, false, "PSPS"},
      {false, false, "PSPSPS"},
      {true, true, "PSPSPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "settings bit " << c.settingsBit << " keep " << c.keep);
    JobWithSettings j;
    WriteField(&j.printerData.settings, SETTINGS_FIELD(DuplexFlags), uint16_t(c.settingsBit ? 0x2 | 0x1 : 0x1 | 0x4));
    CCaptureSink sink;
    j.job.BuildChainOrder();
    j.job.SetKeepQueuedData(c.keep);
    Capture(j.job, &sink);
    DispatchPassThrough(j.job, kPassThroughSpecial2, "PS");
    j.job.DispatchStartDoc(false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(j.job.FlushQueuedDownloads(), 1);
    EXPECT_EQ(Captured(j.job, sink), c.expected);
  }
}

TEST(ChainDispatchTest, CloseCurrentSheetAsksTheMainFeatureSet) {
  ChainLog log;
  CPrintJob job(nullptr, 2, nullptr);
  auto* plugIn = new ChainMemberDouble("plug-in", &kPlugInPriorities, &log);
  auto* main = new ChainMemberDouble("main", &kMainPriorities, &log, kFeatureSetMain);
  AddDispatchMember(job, plugIn);  // loaded first: the main feature set is found by its kind
  AddDispatchMember(job, main);
  job.BuildChainOrder();
  main->flushSheetResult = true;

  EXPECT_FALSE(job.CloseCurrentSheet(1)) << "no document started";
  EXPECT_TRUE(main->flushSheetCalls.empty());

  job.DispatchStartDoc(false);
  EXPECT_TRUE(job.CloseCurrentSheet(2));
  EXPECT_EQ(main->flushSheetCalls, (std::vector<bool>{true}));
  EXPECT_EQ(job.GetEndedSheetCount(), 1);

  main->flushSheetResult = false;
  EXPECT_FALSE(job.CloseCurrentSheet(0));
  EXPECT_EQ(main->flushSheetCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(job.GetEndedSheetCount(), 1);
  EXPECT_TRUE(plugIn->flushSheetCalls.empty());
}

TEST(ChainDispatchTest, CloseCurrentSheetWithoutMainFeatureSetAnswersFalse) {
  CPrintJob job(nullptr, 2, nullptr);
  auto* plugIn = new ChainMemberDouble("plug-in", &kPlugInPriorities, nullptr);
  plugIn->flushSheetResult = true;
  AddDispatchMember(job, plugIn);
  job.BuildChainOrder();
  job.DispatchStartDoc(false);
  EXPECT_FALSE(job.CloseCurrentSheet(1));
  EXPECT_TRUE(plugIn->flushSheetCalls.empty());
  EXPECT_EQ(job.GetEndedSheetCount(), 0);
}

}  // namespace
