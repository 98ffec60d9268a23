// The chain member that wraps a feature-set plug-in: its priority table and place in the chain
// against the main feature set, the events passed on with the page state the helper's rules
// read, the DEVMODE kept across the plug-in's StartDoc, pages the plug-in leaves open, the job
// envelope by interface version, and the plug-in's release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "PlugInMachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PlugInWrapFS.h"
#include "printerdata/ApiPrinterData.h"

namespace {

using chaintest::ChainCall;
using chaintest::ChainLog;
using chaintest::ChainMemberDouble;
using plugintest::PlugInDouble;
using plugintest::PlugInMachine;
using Log = std::vector<std::string>;

int OperationOf(const std::string& event) {
  if (event == "StartDoc") return kChainStartDoc;
  if (event == "StartPage") return kChainStartPage;
  if (event == "EndPage") return kChainEndPage;
  return kChainEndDoc;
}

TEST(PlugInWrapTest, PriorityTableAndKind) {
  CPlugInWrapFS wrapper;
  const chaintest::Priorities expected = chaintest::PlugInPriorities();
  EXPECT_EQ(std::memcmp(wrapper.GetPriorityTable(), &expected.table, sizeof(PriorityTable)), 0);
  EXPECT_TRUE(wrapper.IsKind(kFeatureSetPlugIn));
  EXPECT_FALSE(wrapper.IsKind(kFeatureSetMain));
  EXPECT_FALSE(wrapper.IsKind(kFeatureSetWatermark));
  wrapper.SetIndex(3);
  EXPECT_EQ(wrapper.GetIndex(), 3);
  TextOutOp text{};
  EXPECT_EQ(wrapper.TextOut(1, &text), 0);
  EXPECT_FALSE(wrapper.RunPrintPreview(nullptr, nullptr));
}

// Loaded after the main feature set: in StartDoc phases 0 and 2 and EndDoc phase 2 only the
// plug-in is called, in EndDoc phase 0 it comes first, elsewhere after the main feature set;
// the drawing operations never reach it.
TEST(PlugInWrapTest, PlaceInTheChainAgainstTheMainFeatureSet) {
  ChainLog log;
  const chaintest::Priorities main = chaintest::MainFeatureSetPriorities();
  CPrintJob job(nullptr, 2, nullptr);
  job.GetFeatureSets()->InsertAt(new ChainMemberDouble("main", &main, &log, kFeatureSetMain), 1, -1);
  auto* wrapper = new CPlugInWrapFS();
  auto* plugIn = new PlugInDouble(122);
  plugIn->action = [&](const std::string& event, uint32_t phase) {
    log.push_back({"plug-in", OperationOf(event), static_cast<int>(phase), 0});
  };
  wrapper->SetPlugIn(plugIn);
  job.GetFeatureSets()->InsertAt(wrapper, 1, -1);
  wrapper->Attach(&job);
  ASSERT_NE(job.BuildChainOrder(), nullptr);

  job.DispatchStartDoc(false);
  job.DispatchStartPage(0);
  TextOutOp text{};
  job.DispatchTextOut(&text);
  job.DispatchEndPage(0);
  job.DispatchEndDoc();
  const uintptr_t textAt = reinterpret_cast<uintptr_t>(&text);
  EXPECT_EQ(log, (ChainLog{{"plug-in", kChainStartDoc, 0, 0},
                           {"main", kChainStartDoc, 1, 0},
                           {"plug-in", kChainStartDoc, 1, 0},
                           {"plug-in", kChainStartDoc, 2, 0},
                           {"main", kChainStartPage, 0, 0},
                           {"plug-in", kChainStartPage, 0, 0},
                           {"main", kChainStartPage, 1, 0},
                           {"plug-in", kChainStartPage, 1, 0},
                           {"plug-in", kChainStartPage, 2, 0},
                           {"main", kChainTextOut, 1, textAt},
                           {"main", kChainEndPage, 0, 0},
                           {"plug-in", kChainEndPage, 0, 0},
                           {"main", kChainEndPage, 1, 0},
                           {"plug-in", kChainEndPage, 1, 0},
                           {"plug-in", kChainEndPage, 2, 0},
                           {"plug-in", kChainEndDoc, 0, 0},
                           {"main", kChainEndDoc, 0, 0},
                           {"main", kChainEndDoc, 1, 0},
                           {"plug-in", kChainEndDoc, 1, 0},
                           {"plug-in", kChainEndDoc, 2, 0}}));
}

TEST(PlugInWrapTest, EventsAnswerThePlugInsResultAndTheWrapperReleasesThePlugIn) {
  bool freed = false;
  {
    CPlugInWrapFS wrapper;
    auto* plugIn = new PlugInDouble(122);
    plugIn->freed = &freed;
    wrapper.SetPlugIn(plugIn);
    EXPECT_EQ(wrapper.StartDoc(0), 100);
    EXPECT_EQ(wrapper.StartPage(2, 0), 102);
    EXPECT_EQ(wrapper.EndPage(1, 1), 101);
    EXPECT_EQ(wrapper.EndDoc(2), 102);
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed) << "released through the plug-in's own free routine";
}

// Version 110 knows no job envelope; later versions get the language, stage and value, never
// the settings record.
TEST(PlugInWrapTest, JobEnvelopeByInterfaceVersion) {
  struct Case {
    uint32_t version;
    bool called;
  };
  for (const Case& c : {Case{110, false}, Case{111, true}, Case{122, true}}) {
    SCOPED_TRACE(c.version);
    CPlugInWrapFS wrapper;
    auto* plugIn = new PlugInDouble(c.version);
    wrapper.SetPlugIn(plugIn);
    EXPECT_TRUE(wrapper.OnJobEnvelope(5, nullptr, kJobEnvelopeHeader, -1));
    EXPECT_TRUE(wrapper.OnJobEnvelope(5, nullptr, kJobEnvelopeEnd, -1));
    using E = PlugInDouble::Envelope;
    EXPECT_EQ(plugIn->envelopes,
              c.called ? (std::vector<E>{{5, 1, 0xFFFFFFFFu}, {5, 2, 0xFFFFFFFFu}}) : std::vector<E>{});
  }
}

// Page numbers count StartPage phase-0 calls from 1; a replayed page carries its page-order
// entry's page number, and counting goes on from there.
TEST(PlugInWrapTest, PageInformationCountsPagesOrTakesTheReplayedPageNumber) {
  CPlugInWrapFS wrapper;
  auto* plugIn = new PlugInDouble(122);
  wrapper.SetPlugIn(plugIn);
  const uint32_t* info = plugIn->helper->GetPageInfo();
  EXPECT_EQ(info[0], 0u);
  std::vector<uint32_t> pages;
  const uint64_t values[] = {0, 0, StartPageValue(7, 0x3), 0, StartPageValue(2, 0)};
  for (uint64_t value : values) {
    for (int phase = 0; phase < 3; ++phase) wrapper.StartPage(phase, value);
    pages.push_back(info[0]);
    EXPECT_EQ(info[1], 0u);
  }
  EXPECT_EQ(pages, (std::vector<uint32_t>{1, 2, 7, 8, 2}));
}

// Where in the document the plug-in may draw (inside a page) and open a page of its own
// (between pages), event by event.
TEST_F(PlugInMachine, HelperRulesFollowTheEventAndPhase) {
  CPlugInWrapFS* wrapper = Wrap();
  std::vector<std::string> seen;
  plugIn()->action = [&](const std::string& event, uint32_t phase) {
    PlugInTextRequest text{"x", "DejaVu Sans", 10, 10, 0, 0, 10, 0, 0};
    const bool draws = helper()->DrawText(&text);
    const bool opens = helper()->BeginExtraPage(false, -1);
    const bool closes = opens && helper()->EndExtraPage();
    EXPECT_EQ(closes, opens);
    seen.push_back(event + std::to_string(phase) + (draws ? " draw" : "") + (opens ? " page" : ""));
  };
  for (int phase = 0; phase < 3; ++phase) wrapper->StartDoc(phase);
  for (int phase = 0; phase < 3; ++phase) wrapper->StartPage(phase, 0);
  for (int phase = 0; phase < 3; ++phase) wrapper->EndPage(phase, 0);
  for (int phase = 0; phase < 3; ++phase) wrapper->EndDoc(phase);
  EXPECT_EQ(seen, (Log{"StartDoc0", "StartDoc1 page", "StartDoc2 page", "StartPage0 page", "StartPage1",
                       "StartPage2 draw", "EndPage0 draw", "EndPage1", "EndPage2 page", "EndDoc0 page",
                       "EndDoc1 page", "EndDoc2 page"}));
}

// Whatever the plug-in changes in the DEVMODE during StartDoc is gone when it returns.
TEST_F(PlugInMachine, DevModeComesBackAfterEveryStartDocPhase) {
  CPlugInWrapFS* wrapper = Wrap();
  const short paper = DevMode()->dmPaperSize;
  std::vector<short> seen;
  plugIn()->action = [&](const std::string&, uint32_t) {
    seen.push_back(DevMode()->dmPaperSize);
    DevMode()->dmPaperSize = DMPAPER_A3;
    WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{4});
  };
  for (int phase = 0; phase < 3; ++phase) wrapper->StartDoc(phase);
  EXPECT_EQ(seen, (std::vector<short>{paper, paper, paper}));
  EXPECT_EQ(DevMode()->dmPaperSize, paper);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(NupPages)), 1);
  // The job applied the restored DEVMODE: the PDL module was told each time.
  const Log calls = PdlCalls(TakeLog());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "pdl PageSettingsChanged"), 3);
}

// A page of the plug-in's own that is still open when the event returns is ended right then.
TEST_F(PlugInMachine, PageLeftOpenIsEndedWhenTheEventReturns) {
  const char* events[] = {"StartPage", "EndPage", "EndDoc"};
  for (const char* event : events) {
    SCOPED_TRACE(event);
    CPlugInWrapFS* wrapper = Wrap();
    const short paper = DevMode()->dmPaperSize;
    plugIn()->action = [&](const std::string&, uint32_t) {
      ASSERT_TRUE(helper()->BeginExtraPage(false, DMPAPER_A3));
      EXPECT_EQ(DevMode()->dmPaperSize, DMPAPER_A3);
    };
    TakeLog();
    const std::string name = event;
    if (name == "StartPage") {
      wrapper->StartPage(0, 0);
    } else if (name == "EndPage") {
      wrapper->EndPage(2, 0);
    } else {
      wrapper->EndDoc(1);
    }
    EXPECT_EQ(PdlCalls(TakeLog()), (Log{"pdl PageSettingsChanged", "pdl StartPage 1", "pdl EndPage 1",
                                        "pdl PageSettingsChanged"}));
    EXPECT_EQ(DevMode()->dmPaperSize, paper);
    EXPECT_FALSE(helper()->EndExtraPage()) << "nothing left open";
  }
}

}  // namespace
