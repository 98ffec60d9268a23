// The special sheets of a ZPDL job on a sample printer: cover and insert sheets on their own
// media or paper source (simplex when their back stays blank), transparencies with interleave
// sheets or separators, and the smart-duplex simplex first sheet. Each job is checked by the
// test-side DSC checker and rendered by Ghostscript under -dSAFER (any PostScript error fails);
// the device's duplex requests are read back through a stand-in for its statusdict operators.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/PageEntry.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PageTransform.h"
#include "zotest.h"

namespace {

// Every setduplexmode call of the job, printed as it happens.
const char kDuplexShim[] =
    "statusdict begin /setduplexmode { (setduplexmode ) print dup == flush pop } def "
    "/settumble { pop } def /setpapertray { pop } def end\n";

uint64_t Entry(uint32_t page, std::initializer_list<pdlkit::PageEntryFlag> flags) {
  uint64_t entry = page;
  for (pdlkit::PageEntryFlag f : flags) entry |= uint64_t{1} << (32 + f);
  return entry;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The texts in this order in `text`; answers the first one missing or out of order.
std::string InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = text.find(part, at);
    if (found == std::string::npos) return part;
    at = found + part.size();
  }
  return "";
}

PassThroughOp* Record(std::vector<uint8_t>& storage, const std::string& data) {
  storage.assign(sizeof(PassThroughOp) + data.size(), 0);
  auto* op = reinterpret_cast<PassThroughOp*>(storage.data());
  op->chunkLength = static_cast<uint32_t>(data.size());
  op->totalLength = op->chunkLength;
  std::memcpy(storage.data() + sizeof(PassThroughOp), data.data(), data.size());
  return op;
}

// Application PostScript as the escape hands it over: its 16-bit count first.
PassThroughOp* Escape(std::vector<uint8_t>& storage, const std::string& data) {
  const std::string counted = std::string{static_cast<char>(data.size() & 0xFF), static_cast<char>(data.size() >> 8)} + data;
  PassThroughOp* op = Record(storage, counted);
  op->kind = kPassThroughFirstChunk;
  return op;
}

class PdlZpdlPageFlow : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void Page(uint64_t entry, uint8_t endFlag = 0) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetStarts;
    EXPECT_EQ(pdl->StartPage(1, entry), 0);
    *flags = (*flags & ~uint32_t{kSheetStarts}) | kSheetEnds;
    EXPECT_EQ(pdl->EndPage(1, endFlag), 0);
  }
  // The document of the pages, checked for its DSC structure and rendered: answers the
  // PostScript part; `pages` receives the sheets Ghostscript printed, `readBack` its output.
  std::string Document(const std::vector<uint64_t>& entries, int* pages, std::string* readBack) {
    EXPECT_EQ(pdl->StartDoc(1), 0);
    for (uint64_t entry : entries) Page(entry);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return Check(pages, readBack);
  }
  std::string Check(int* pages, std::string* readBack) {
    const std::string document = zpdltest::PostScriptPart(TakeOutput());
    EXPECT_FALSE(document.empty());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    const std::string pattern = zotest::TempDir() + "/zpdl-flow-%d.pgm";
    for (int i = 1; i <= 12; ++i) std::filesystem::remove(zotest::TempDir() + "/zpdl-flow-" + std::to_string(i) + ".pgm");
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(kDuplexShim + document, "pgmraw", pattern, "-r18");
    EXPECT_EQ(gs.code, 0) << gs.out;
    *pages = 0;
    for (int i = 1; i <= 12; ++i) {
      zpdltest::Gray page;
      if (!zpdltest::ReadPgm(zotest::TempDir() + "/zpdl-flow-" + std::to_string(i) + ".pgm", &page)) break;
      ++*pages;
    }
    if (readBack) *readBack = gs.out;
    return document;
  }
  void DuplexOn() {
    DevMode()->dmDuplex = DMDUP_VERTICAL;
    Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
  }

  std::unique_ptr<CPdlZpdl> pdl;
};

// A cover on its media type and an insert from its paper source, each closed by setting the
// stored page device again; on a duplex job each is announced simplex unless a page follows on
// its back.
TEST_F(PdlZpdlPageFlow, CoverAndInsertSheetsTakeTheirMediaAndGiveItBack) {
  using namespace pdlkit;
  struct Case {
    const char* name;
    bool cover, bySource, backFollows, duplex;
    std::vector<std::string> expected;  // in this order, from the sheet's %%Page on
  };
  const std::string pageDevice = "PageDevice setpagedevice\n";
  const std::string store = "ZOZAVOZU /PageDevice currentpagedevice put\n";
  const std::vector<Case> cases = {
      {"cover by media type", true, false, false, false,
       {"%%BeginFeature: *MediaType ", "  <</MediaType (Card Stock)>> SP\n}EF\n%%EndFeature\n",
        "%%Page: 1 1\n", "%%PageTrailer\n", pageDevice, store, "%%Page: 2 2\n"}},
      {"duplex cover: simplex", true, false, false, true,
       {"  <</MediaType (Card Stock)>> SP\n", "%%BeginFeature: *Simplex (Cover)\nBF{\n  & ` f setduplexmode E\n}EF\n",
        "%%Page: 1 1\n", "%%PageTrailer\n", pageDevice, store, "%%Page: 2 2\n"}},
      {"insert from a paper source", false, true, false, true,
       {"%%BeginFeature: *InputSlot (PageInsert 3)\nBF{\n", "%%BeginFeature: *PageSize\nBF{\n",
        "  <</Policies <</PageSize 7>> /PageSize [", "] /ImagingBBox n>> SP\n",
        "%%BeginFeature: *MediaType 512\nBF{\n", "%%BeginFeature: *Simplex (Page Insert)\n", "%%Page: 1 1\n",
        pageDevice, "%%Page: 2 2\n"}},
      {"cover with its back printed", true, false, true, true,
       {"  <</MediaType (Card Stock)>> SP\n", "%%Page: 1 1\n", "%%Page: 2 2\n", "%%PageTrailer\n", pageDevice, store,
        "%%Page: 3 3\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases.front()) {
      TearDown();
      SetUp();
    }
    if (c.duplex) DuplexOn();
    Set(SETTINGS_FIELD(CoverMediaSource), static_cast<uint16_t>(265 << SettingsBit::CoverMediaTypeShift));
    Set(SETTINGS_FIELD(PageInsertBinSource),
        static_cast<uint16_t>((3 << SettingsBit::BinSourceShift) | SettingsBit::InsertSourceIsBin.mask));
    if (c.backFollows) Set(SETTINGS_FIELD(CoverOptions), SettingsBit::CoverInsidePrinted.mask);
    const PageEntryFlag kind = c.cover ? kEntryCover : kEntryPageInsert;
    std::vector<uint64_t> entries = {c.cover ? Entry(1, {kind, kEntryCoverName}) : Entry(1, {kind})};
    if (c.backFollows) entries.push_back(Entry(2, {}));
    entries.push_back(Entry(static_cast<uint32_t>(entries.size() + 1), {}));
    int pages = 0;
    const std::string document = Document(entries, &pages, nullptr);
    EXPECT_EQ(pages, static_cast<int>(entries.size()));
    const std::string body = document.substr(document.find("%%EndSetup\n"));
    EXPECT_EQ(InOrder(body, c.expected), "") << body.substr(0, 3000);
    EXPECT_EQ(Count(body, pageDevice), 1u) << "only the special sheet's end sets the page device again";
    if (c.backFollows) {
      EXPECT_EQ(Count(body, "*Simplex"), 0u) << "a printed back keeps the sheet duplex";
      const size_t back = body.find("%%Page: 2 2\n");
      EXPECT_EQ(body.substr(back, body.find("%%Page: 3 3\n") - back).find("*MediaType"), std::string::npos)
          << "the back side keeps the sheet's media";
    }
  }
}

// Transparencies interleaved with paper sheets: every second sheet takes the interleave media,
// the sheets between go back to the stored page device.
TEST_F(PdlZpdlPageFlow, InterleavedTransparenciesAlternateTheMedia) {
  Set(SETTINGS_FIELD(OhpInsertFlags), SettingsBit::OhpInsertOn.mask | SettingsBit::OhpInsertOption.mask);
  Set(SETTINGS_FIELD(OhpInsertMediaSource), static_cast<uint16_t>(257 << SettingsBit::OhpMediaTypeShift));
  int pages = 0;
  const std::string document = Document({Entry(1, {}), Entry(2, {}), Entry(3, {}), Entry(4, {})}, &pages, nullptr);
  EXPECT_EQ(pages, 4);
  const std::string body = document.substr(document.find("%%EndSetup\n"));
  const std::string bond = "  <</MediaType (Bond)>> SP\n}EF\n%%EndFeature\n";
  EXPECT_EQ(InOrder(body, {"%%PageTrailer\n", bond, "%%Page: 2 2\n", "%%PageTrailer\n", "PageDevice setpagedevice\n",
                           "ZOZAVOZU /PageDevice currentpagedevice put\n", "%%Page: 3 3\n", "%%PageTrailer\n", bond,
                           "%%Page: 4 4\n"}),
            "")
      << body.substr(0, 3000);
  EXPECT_EQ(Count(body, bond), 2u);
  EXPECT_EQ(Count(body, "%%BeginFeature: *MediaType 257\nBF{\n"), 2u);
  EXPECT_EQ(body.substr(0, body.find("%%Page: 1 1\n")).find("PageDevice setpagedevice\n"), std::string::npos)
      << "the first sheet keeps the document's page device";
}

// A separator sheet behind each transparency (or ahead of it when the output bin says so):
// printed as a sheet of its own, then the page device of the transparencies again.
TEST_F(PdlZpdlPageFlow, TransparencySeparatorsArePrintedSheets) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "ahead of each transparency" : "behind each transparency");
    if (ahead) {
      TearDown();
      SetUp();
    }
    Set(SETTINGS_FIELD(OhpInsertFlags), SettingsBit::OhpInsertOn.mask);
    if (ahead) Set(SETTINGS_FIELD(SettingFlags), SettingsBit::OutputBinFlag5.mask);
    Set(SETTINGS_FIELD(OhpInsertBinSource),
        static_cast<uint16_t>((2 << SettingsBit::BinSourceShift) | SettingsBit::OhpSourceIsBin.mask));
    int pages = 0;
    const std::string document = Document({Entry(1, {}), Entry(2, {})}, &pages, nullptr);
    EXPECT_EQ(pages, 4) << "two transparencies and two separators";
    const std::string body = document.substr(document.find("%%EndSetup\n"));
    EXPECT_EQ(Count(body, "%%BeginFeature: *InputSlot (TransparencyMode 2)\n"), 2u) << body.substr(0, 3000);
    EXPECT_EQ(Count(body, "PageDevice setpagedevice\n"), 2u);
    if (ahead)
      EXPECT_EQ(InOrder(body, {"*InputSlot (TransparencyMode 2)", "PageDevice setpagedevice\n", "%%Page: 1 1\n"}), "");
    else
      EXPECT_EQ(InOrder(body, {"%%Page: 1 1\n", "%%PageTrailer\n", "*InputSlot (TransparencyMode 2)",
                               "PageDevice setpagedevice\n", "%%Page: 2 2\n"}),
                "");
  }
}

// Smart duplex: the first sheet of a duplex job goes simplex, its blank back writes neither
// page setup nor trailer, and the sheets after it are duplex again.
TEST_F(PdlZpdlPageFlow, SmartDuplexPrintsTheFirstSheetSimplex) {
  using namespace pdlkit;
  DuplexOn();
  SetDeviceFlags(SetupFlag::ZpdlSmartDuplex.mask);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page(Entry(1, {kEntrySmartDuplex, kEntrySmartFront}));
  Page(Entry(0, {kEntrySmartDuplex, kEntrySmartBack}), 1);  // the blank back
  Page(Entry(2, {}));
  Page(Entry(3, {}));
  EXPECT_EQ(pdl->EndDoc(1), 0);
  int pages = 0;
  std::string readBack;
  const std::string document = Check(&pages, &readBack);
  EXPECT_EQ(pages, 3) << "the blank back writes no page";
  EXPECT_NE(document.find("%%Pages: 3\n"), std::string::npos);
  // The first sheet's simplex is the document setup's duplex block.
  const std::string body = document.substr(document.find("%%BeginSetup\n"));
  EXPECT_EQ(InOrder(body, {"%%BeginFeature: *Duplex None\n", "%%EndSetup\n", "%%Page: 1 1\n", "%%PageTrailer\n",
                           "PageDevice setpagedevice\n", "%%BeginFeature: *Duplex DuplexNoTumble\n", "%%Page: 2 2\n"}),
            "")
      << body.substr(0, 3000);
  EXPECT_EQ(Count(document, "*Duplex None"), 1u);
  EXPECT_EQ(Count(document, "*Duplex DuplexNoTumble"), 1u);
  // The device is asked for simplex on the first sheet and for duplex from the second on.
  EXPECT_EQ(InOrder(readBack, {"setduplexmode false\n", "setduplexmode true\n"}), "") << readBack;
  EXPECT_EQ(Count(readBack, "setduplexmode"), 2u) << readBack;
}

// Manual duplex: the first sheet side of the back pass ends the fronts as a complete job; the
// backs are a job of their own that announces manual duplex and carries the application's
// pass-through data from before the first page again. Each job checks out and renders.
TEST_F(PdlZpdlPageFlow, TheManualDuplexBackPassIsAJobOfItsOwn) {
  using namespace pdlkit;
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::ManualDuplex.mask));
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
  std::vector<uint8_t> storage;
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->PassThrough(1, Record(storage, "/AppProcedure { } def\n")), 0);
  Page(Entry(1, {}));
  Page(Entry(3, {}));
  Page(Entry(2, {kEntrySecondPass}));
  Page(Entry(4, {}));
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string output = TakeOutput();
  const size_t split = output.find("%%EOF");
  ASSERT_NE(split, std::string::npos);
  const std::string firstJob = output.substr(0, split + 7), backJob = output.substr(split + 7);
  const size_t backStart = output.find("%!PS-Adobe-3.0", split);
  ASSERT_NE(backStart, std::string::npos);
  const std::string between = output.substr(split, backStart - split);
  EXPECT_EQ(firstJob.find("ZMANUALDUPLEX"), std::string::npos) << "the fronts' header";
  EXPECT_LT(between.find("@PJL EOJ"), between.find("@PJL SET ZMANUALDUPLEX=ON \r\n")) << between;
  EXPECT_NE(between.find("@PJL SET ZMANUALDUPLEX=ON \r\n"), std::string::npos) << between;
  for (const std::string* part : {&firstJob, &backJob}) {
    const std::string document = zpdltest::PostScriptPart(*part);
    ASSERT_FALSE(document.empty());
    int pages = 0;
    EXPECT_EQ(zpdltest::CheckDsc(document, &pages), "");
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(Count(document, "/AppProcedure { } def\n"), 1u) << "once in each job";
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(kDuplexShim + document);
    EXPECT_EQ(gs.code, 0) << gs.out;
  }
  const std::string back = zpdltest::PostScriptPart(backJob);
  EXPECT_LT(back.find("/AppProcedure"), back.find("%%Page: 1 1\n")) << "replayed after the prolog, ahead of the backs";
  EXPECT_GT(back.find("/AppProcedure"), back.find("%%EndSetup\n"));
}

// Application PostScript opens the coordinate bracket once for escapes in a row: the
// application's origin (scaled and offset by the page layout) and the printable area as its
// clip; the generator's next own output closes it with the inverse. Ghostscript runs the page.
TEST_F(PdlZpdlPageFlow, ApplicationPostScriptDrawsInsideOneBracket) {
  int32_t offset[2] = {0, 0}, printable[2] = {0, 0};
  ASSERT_TRUE(Data()->GetPrintableOffset(offset, 0));
  ASSERT_TRUE(Data()->GetPrintableSize(printable, 0));
  const int dpi = DevMode()->dmPrintQuality > 0 ? DevMode()->dmPrintQuality : 600;
  struct Case {
    const char* name;
    uint32_t flags;
    float scale;
    int offsetX, offsetY;
  };
  const std::vector<Case> cases = {
      {"the page as it is", 0, 1.0f, 0, 0},
      {"scaled by one still writes the scale", kPageTransformScale, 1.0f, 0, 0},
      {"half size, offset", kPageTransformScale | kPageTransformOffset, 0.5f, 600, 300},
      {"turned a quarter", kPageTransformScale | kPageTransformQuarterTurn, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases.front()) {
      TearDown();
      SetUp();
    }
    PageTransform* layout = job->GetPageState();
    ASSERT_NE(layout, nullptr);
    layout->flags = c.flags;
    layout->scale = c.scale;
    layout->offsetX = c.offsetX;
    layout->offsetY = c.offsetY;
    std::vector<uint8_t> storage;
    EXPECT_EQ(pdl->StartDoc(1), 0);
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetEnds}) | kSheetStarts;
    EXPECT_EQ(pdl->StartPage(1, Entry(1, {})), 0);
    EXPECT_EQ(pdl->PassThrough(1, Escape(storage, "%app-first\n")), 0);
    EXPECT_EQ(pdl->PassThrough(1, Escape(storage, "%app-second\n")), 0);
    *flags = (*flags & ~uint32_t{kSheetStarts}) | kSheetEnds;
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    int pages = 0;
    const std::string document = Check(&pages, nullptr);
    EXPECT_EQ(pages, 1);
    const size_t first = document.find("%app-first\n"), second = document.find("%app-second\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    const size_t open = document.rfind("\n", document.rfind("\n", first) - 1) + 1;
    const std::string opening = document.substr(open, first - open);
    const std::string between = document.substr(first, second - first);
    const size_t after = second + std::strlen("%app-second\n");
    const std::string closing = document.substr(after, document.find("\n", after) + 1 - after);
    EXPECT_EQ(between, "%app-first\n") << "one bracket for both escapes";
    // The clip is the printable area in points, whatever the layout.
    const int g = static_cast<int>(printable[1] * 72.0 / dpi + 0.5), h = static_cast<int>(printable[0] * 72.0 / dpi + 0.5);
    const std::string clip = " " + std::to_string(h) + " " + std::to_string(g) + " rcl\n";
    EXPECT_NE(opening.find("ic "), std::string::npos) << opening;
    EXPECT_EQ(opening.substr(opening.size() - clip.size()), clip) << opening;
    const int m = std::stoi(opening.substr(opening.find("ic ") + 3));
    EXPECT_NEAR(m, offset[0] * 72.0 / dpi, 1.0) << opening;
    if (c.flags == 0) {
      EXPECT_EQ(opening.find(" T "), std::string::npos) << "no translation for the page as it is: " << opening;
      EXPECT_EQ(closing, "ic\n");
    } else if (c.flags == kPageTransformScale) {
      EXPECT_EQ(opening.find("1.00000 1.00000 S ic "), 0u) << opening;
      EXPECT_EQ(closing, "1 1.00000 div 1 1.00000 div S ic\n");
    } else if (c.flags & kPageTransformQuarterTurn) {
      // The portrait page turned back by a quarter: its origin at the paper's height, moved
      // left by the page less its margin.
      EXPECT_EQ(opening, "-768.19 792.00 T 1.00000 1.00000 S -90 rotate ic 12 12 588 768 rcl\n");
      EXPECT_EQ(closing, "90 rotate 1 1.00000 div 1 1.00000 div S 768.19 -792.00 T ic\n");
    } else {
      // Letter paper with 4.2 mm margins at 600 dpi: the half page's origin moves up by the
      // half page less its margin, and one inch right and half an inch down by the offset.
      EXPECT_EQ(opening, "77.95 354.05 T 0.50000 0.50000 S ic 12 12 588 768 rcl\n");
      EXPECT_EQ(closing, "1 0.50000 div 1 0.50000 div S -77.95 -354.05 T ic\n");
    }
  }
}

// Manual duplex with the job-information page: a page of its own ahead of the first page,
// counted like every other page, its setup on the document's matrix. (This job has no drawing
// surface, so the page's details cannot be drawn and the page stays blank.)
TEST_F(PdlZpdlPageFlow, TheJobInformationPageComesFirst) {
  Set(SETTINGS_FIELD(DuplexFlags),
      static_cast<uint16_t>(SettingsBit::ManualDuplex.mask | SettingsBit::DuplexSeparator.mask));
  ASSERT_EQ(job->GetDrawingSurface(), nullptr);
  int pages = 0;
  const std::string document = Document({Entry(1, {}), Entry(2, {})}, &pages, nullptr);
  EXPECT_EQ(pages, 3);
  EXPECT_NE(document.find("%%Pages: 3\n"), std::string::npos);
  EXPECT_EQ(InOrder(document, {"%%EndSetup\n", "%%Page: 1 1\n", "  DTM + G\n", "%%PageTrailer\n", "%%Page: 2 2\n",
                               "%%PageTrailer\n", "%%Page: 3 3\n", "%%PageTrailer\n", "%%Trailer\n"}),
            "");
  EXPECT_EQ(Count(document, "ZOZAVOZU /PageSV save put\n"), 1u);
}

// Plain paper chosen in the DEVMODE is named on each page; a media of any other English name
// is not (the sample printer's strings give its media no English name, so here it is not).
TEST_F(PdlZpdlPageFlow, OnlyPlainPaperIsNamedOnThePage) {
  DevMode()->dmFields |= DM_MEDIATYPE;
  DevMode()->dmMediaType = DMMEDIA_STANDARD;
  ModelCapabilityRecord* media = Data()->GetCurrentMediaType();
  ASSERT_NE(media, nullptr);
  WCHAR name[80] = {};
  ASSERT_NE(Data()->LoadString(modelrec::Value(media, modelrec::MediaType::StringId), name, 79, nullptr, true), -1);
  const bool plain = std::u16string(reinterpret_cast<const char16_t*>(name)) == u"Plain";
  int pages = 0;
  const std::string document = Document({Entry(1, {}), Entry(2, {})}, &pages, nullptr);
  EXPECT_EQ(pages, 2);
  const std::string body = document.substr(document.find("%%EndSetup\n"));
  EXPECT_EQ(Count(body, "%%PageMedia: (Plain)\n"), plain ? 2u : 0u);
  if (plain) {
    EXPECT_EQ(InOrder(body, {"%%PageBoundingBox: (atend)\n", "%%PageMedia: (Plain)\n", "%%BeginPageSetup\n"}), "");
  }
}

}  // namespace
