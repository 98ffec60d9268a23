// The PDL object's lifecycle on a real job over a recorder of the document writer: logical
// pages gathered into sheets, the end of the document by job mode (direct print with resends,
// saving, passing the file to the port), failures passed on, the slots that draw nothing, the
// watermark events, the control-set collection's capabilities and the built module installed
// by the printer's module manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PdfJobFixture.h"
#include "PdlPdfControlSet.h"
#include "fsmain/ApiWatermark.h"
#include "printerdata/ModuleMgr.h"
#include "zotest.h"

namespace pdftest {
namespace {

using Calls = std::vector<std::string>;

// Moves on by one character after each hit, so overlapping hits count: "aa" occurs twice in "aaa".
// An empty part would match at every position, so callers pass a real marker.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The tests share the fixture's job, PDL object and writer. TakeCalls and TakeOutput hand over
// what has gathered since the last take, which is why many tests call TakeCalls just before the
// step they check.
class PdlPdfLifecycle : public PdfJobTest {};

TEST_F(PdlPdfLifecycle, TwoLogicalPagesPerSheetMakeOnePdfPage) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  // The argument tells whether this logical page completes the sheet, so false followed by true
  // fills one sheet of two.
  LogicalPage(false);
  LogicalPage(true);
  LogicalPage(false);
  LogicalPage(true);
  // Four logical pages give two PDF pages. BeginPage and SetPageMatrix come with the first logical
  // page of a sheet, each logical page adds one FillRects, and the page is closed after the
  // second.
  EXPECT_EQ(TakeCalls(), (Calls{"ReadJobFlags", "OpenOutput",
                                "BeginPage", "SetPageMatrix", "FillRects", "FillRects", "ClosePageContent", "EndPage",
                                "BeginPage", "SetPageMatrix", "FillRects", "FillRects", "ClosePageContent", "EndPage"}));
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeCalls(), (Calls{"FinishDocument"}));
  EXPECT_EQ(TakeOutput(), "") << "a job mode without output sends nothing";
}

TEST_F(PdlPdfLifecycle, AHalfFilledLastSheetEndsAtEndDoc) {
  pdl->StartDoc(1);
  // The first sheet is complete after one logical page; the next logical page opens a second sheet
  // and leaves it open.
  LogicalPage(true);
  LogicalPage(false);
  TakeCalls();
  // The preparing phase of EndPage changes nothing.
  SheetEnds(true);
  EXPECT_EQ(pdl->EndPage(0, 0), 0);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(pdl->EndDoc(1), 0);
  // The open page has to be closed before FinishDocument, or the file would be finished with a
  // page still in progress.
  EXPECT_EQ(TakeCalls(), (Calls{"ClosePageContent", "EndPage", "FinishDocument"}));
}

TEST_F(PdlPdfLifecycle, StartDocAnswersWhetherTheDocumentCouldBeStarted) {
  // The writer's failure to open its output comes back as the result of StartDoc.
  writer.openResult = 1;
  EXPECT_EQ(pdl->StartDoc(1), 1);
}

TEST_F(PdlPdfLifecycle, DirectPrintSendsTheWholeEnvelopeOncePerResend) {
  CollatedCopies(3);
  writer.jobFlags = CPdfPrinter::kDirectPrint;
  pdl->StartDoc(1);
  LogicalPage(true);
  TakeCalls();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  // The file is finished once and then sent three times; a resend does not build the document
  // again.
  EXPECT_EQ(TakeCalls(), (Calls{"FinishDocument", "SendFileToJob", "SendFileToJob", "SendFileToJob"}));
  const std::string out = TakeOutput();
  const std::string file = writer.file;
  // Three complete jobs: UEL, JOB ... ENTER LANGUAGE=PDF, the file, UEL, EOJ, UEL, LF.
  const size_t first = out.find(file);
  // Everything before the first copy of the file is the header, so the rest of the test depends on
  // finding it.
  ASSERT_NE(first, std::string::npos);
  const std::string header = out.substr(0, first);
  // Looks for the first UEL after the EOJ line and steps over its 9 bytes, the escape character
  // and the eight characters of %-12345X.
  const size_t trailerEnd = out.find("\x1b%-12345X", out.find("@PJL EOJ")) + 9;
  // The extra 1 takes in the line feed after that UEL. The length is what remains once the header
  // and the file are subtracted.
  const std::string trailer = out.substr(first + file.size(), trailerEnd + 1 - first - file.size());
  // Comparing the whole output with three repeats shows that the resends are byte for byte equal
  // and that nothing stands between or after them.
  EXPECT_EQ(out, header + file + trailer + header + file + trailer + header + file + trailer);
  // The expected line is 26 bytes long with its space, CR and LF, so this compares the very end of
  // the header, directly before the file.
  EXPECT_EQ(header.compare(header.size() - 26, 26, "@PJL ENTER LANGUAGE=PDF \r\n"), 0) << header;
  EXPECT_EQ(pdltest::CheckPjlLines(header, {.allowLfLineEnds = true}), "");
  EXPECT_EQ(trailer.back(), '\n');
  // Each envelope announces the size of the file it carries, so the line occurs once per resend.
  EXPECT_EQ(Count(out, "@PJL SET LPARM:PDF ZFILESIZE=" + std::to_string(file.size()) + "\r\n"), 3u);
}

TEST_F(PdlPdfLifecycle, ResendCountFollowsTheHostsCollatedCopies) {
  struct Case {
    bool collated;
    int16_t copies;
    size_t envelopes;
  };
  // With collated copies the number of envelopes follows the copies: two copies give two, one copy
  // gives one.
  for (const Case& c : {Case{false, 3, 1}, Case{true, 2, 2}, Case{true, 1, 1}}) {
    if (c.collated) CollatedCopies(c.copies);
    writer.jobFlags = CPdfPrinter::kDirectPrint;
    pdl->StartDoc(1);
    LogicalPage(true);
    pdl->EndDoc(1);
    // Taking the output empties it, so each round counts its own envelopes.
    EXPECT_EQ(Count(TakeOutput(), "@PJL ENTER LANGUAGE=PDF"), c.envelopes) << c.collated << " " << c.copies;
  }
}

TEST_F(PdlPdfLifecycle, SavingWritesTheFileOnceAndNoPjl) {
  CollatedCopies(3);
  // No direct print flag here, so no envelope is built, and the three collated copies set by the
  // host do not multiply the saving.
  writer.jobFlags = CPdfPrinter::kFileOutput | CPdfPrinter::kSaveToPath;
  pdl->StartDoc(1);
  LogicalPage(true);
  TakeCalls();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeCalls(), (Calls{"FinishDocument", "SaveFileAs"}));
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(PdlPdfLifecycle, FileOutputToThePortSendsTheBareFile) {
  // The port flag sends the file through the job as in direct print, but without header and
  // trailer, so the output equals the file.
  writer.jobFlags = CPdfPrinter::kFileOutput | CPdfPrinter::kFilePort;
  pdl->StartDoc(1);
  LogicalPage(true);
  TakeCalls();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeCalls(), (Calls{"FinishDocument", "SendFileToJob"}));
  EXPECT_EQ(TakeOutput(), writer.file);
}

TEST_F(PdlPdfLifecycle, SaveAndPrintDoesBoth) {
  // Both targets are served from one finished file, the printer first and the saved copy second.
  writer.jobFlags = CPdfPrinter::kDirectPrint | CPdfPrinter::kFileOutput | CPdfPrinter::kSaveToPath;
  pdl->StartDoc(1);
  LogicalPage(true);
  TakeCalls();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeCalls(), (Calls{"FinishDocument", "SendFileToJob", "SaveFileAs"}));
  EXPECT_EQ(Count(TakeOutput(), "@PJL ENTER LANGUAGE=PDF"), 1u);
}

// A step that failed is reported by EndDoc even when a later step succeeded; a file that could
// not be finished is neither sent nor saved.
TEST_F(PdlPdfLifecycle, FailuresAreReportedAndStopWhatDependsOnThem) {
  const uint32_t both = CPdfPrinter::kDirectPrint | CPdfPrinter::kFileOutput | CPdfPrinter::kSaveToPath;
  struct Case {
    const char* name;
    int finish, send, save;
    int answer;
    Calls calls;
    size_t envelopes;
  };
  // A failed finish returns its own code 3 and ends everything. A failed send gives up the
  // remaining resend, yet the file is still saved and the answer stays 1. A failed save comes
  // after both sends, so two envelopes are already out when 1 is returned.
  const Case cases[] = {
      {"finish fails", 3, 0, 0, 3, {"FinishDocument"}, 0},
      {"send fails", 0, 1, 0, 1, {"FinishDocument", "SendFileToJob", "SaveFileAs"}, 1},
      {"save fails", 0, 0, 1, 1, {"FinishDocument", "SendFileToJob", "SendFileToJob", "SaveFileAs"}, 2},
  };
  // Two copies make the stop visible: after a failed send the log has one SendFileToJob where a
  // good run has two.
  CollatedCopies(2);
  for (const Case& c : cases) {
    writer.jobFlags = both;
    // All three results are set in every round, so the failure of one case does not carry over
    // into the next.
    writer.finishResult = c.finish;
    writer.sendResult = c.send;
    writer.saveResult = c.save;
    pdl->StartDoc(1);
    LogicalPage(true);
    TakeCalls();
    EXPECT_EQ(pdl->EndDoc(1), c.answer) << c.name;
    EXPECT_EQ(TakeCalls(), c.calls) << c.name;
    const std::string out = TakeOutput();
    EXPECT_EQ(Count(out, "@PJL ENTER LANGUAGE=PDF"), c.envelopes) << c.name;
    // Every header that went out is closed by its trailer.
    EXPECT_EQ(Count(out, "@PJL EOJ"), c.envelopes) << c.name;
  }
}

TEST_F(PdlPdfLifecycle, PageSettingsAreReadOncePerDocument) {
  writer.jobFlags = CPdfPrinter::kDirectPrint;
  auto paperLine = [&](int16_t firstPage, int16_t secondPage) {
    Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
    // Paper size 8 is A3 and 9 is A4 in the Windows device mode.
    DevMode()->dmPaperSize = firstPage;
    pdl->StartDoc(1);
    LogicalPage(true);
    // The size changes between two sheets of one document; the header, which is written at EndDoc,
    // must still name the first one.
    DevMode()->dmPaperSize = secondPage;
    LogicalPage(true);
    pdl->EndDoc(1);
    const std::string out = TakeOutput();
    const size_t at = out.find("@PJL SET PAPER=");
    // Cuts out the line from its start through the line feed, or gives an empty string when the
    // header has no such line.
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at + 1);
  };
  EXPECT_EQ(paperLine(8, 9), "@PJL SET PAPER=A3\r\n");
  // The sizes are swapped on the same PDL object, so a value kept from the first document would
  // show up here as A3.
  EXPECT_EQ(paperLine(9, 8), "@PJL SET PAPER=A4\r\n") << "the next document reads its own first page";
}

TEST_F(PdlPdfLifecycle, SlotsThatDrawNothingAndFixedAnswers) {
  EXPECT_EQ(pdl->GetPdlNumber(), 1);
  pdl->SetPdlNumber(4);
  EXPECT_EQ(pdl->GetPdlNumber(), 4);
  pdl->StartDoc(1);
  pdl->StartPage(1, 0);
  TakeCalls();
  // The null operations are accepted because these slots answer without using them.
  EXPECT_EQ(pdl->PassThrough(1, nullptr), 0);
  EXPECT_EQ(pdl->DownloadFont(1, nullptr), 0);
  EXPECT_EQ(pdl->FillRegion(1, nullptr), 0);
  EXPECT_TRUE(pdl->IsOptionDialogEnabled());
  EXPECT_FALSE(pdl->Reserved23());
  EXPECT_TRUE(pdl->BeginPageFrame());
  EXPECT_TRUE(pdl->BeginWatermark());
  EXPECT_TRUE(pdl->NotifySecurityPlugIn(1, nullptr, 1.0f, 1, nullptr));
  EXPECT_TRUE(pdl->BeginSecurityOverlay());
  EXPECT_FALSE(pdl->IsColorPage()) << "even for a page with colour";
  // None of the calls since StartPage may reach the writer or the job.
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(TakeOutput(), "");
}

// A watermark member that records the events it is given.
class RecordingWatermark : public CApiWatermark {
 public:
  explicit RecordingWatermark(bool isWatermark) : m_isWatermark(isWatermark) {}
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  // Matches the watermark kind only when the member was built as a watermark; a member built with
  // false is one that the search has to pass over.
  bool IsKind(int kind) override { return m_isWatermark && kind == kKind; }
  bool OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                   int pageCounter, const uint64_t* startValue) override {
    // The rectangle is copied, so cell must not be null. The start value is kept as a pointer,
    // which lets the test check that the caller's own address was handed on.
    events.push_back({pdlId, pdl, job, kind, *cell, scale, pageCounter, startValue});
    return true;
  }
  struct Event {
    int pdlId;
    CApiPDL* pdl;
    CApiPrintJob* job;
    int kind;
    RECT cell;
    float scale;
    int pageCounter;
    const uint64_t* startValue;
  };
  std::vector<Event> events;

 private:
  bool m_isWatermark;
};

TEST_F(PdlPdfLifecycle, PageEventsGoToTheFirstWatermarkMemberWithThePdfLanguage) {
  CObjArray<CApiCommonFeatureSet>* members = job->GetFeatureSets();
  ASSERT_NE(members, nullptr);
  // The job's own members step aside for the lists of the test.
  std::vector<CApiCommonFeatureSet*> own;
  // Keeps the job's own members in order so that they can be put back at the end.
  for (int i = 0; i < members->GetCount(); ++i) own.push_back(members->GetAt(i));
  // Detaching must not delete: the job's members are inserted again later, and the test's members
  // live on the stack.
  members->DetachAt(0, members->GetCount());
  auto use = [&](std::initializer_list<CApiCommonFeatureSet*> list) {
    members->DetachAt(0, members->GetCount());
    // Inserting at the current count appends, so the list has the order in which the test names
    // its members.
    for (CApiCommonFeatureSet* member : list) members->Insert(member, 1, members->GetCount());
  };

  const RECT cell{10, 20, 300, 400};
  const uint64_t start = 77;
  RecordingWatermark other(false), watermark(true), second(true);
  use({&watermark});
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(1, &cell, 0.5f, 3, &start));
  EXPECT_TRUE(watermark.events.empty()) << "a list of one member has no watermark besides the main one";
  // The first member is no watermark and is passed over, the second gets the event, and the third
  // gets nothing because the search ends at the first match.
  use({&other, &watermark, &second});
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(2, &cell, 0.5f, 3, &start));
  // An empty list is no failure. This also takes the stack objects out of the job's list before
  // they go out of scope.
  use({});
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(2, &cell, 0.5f, 3, &start));

  // Restored before the checks, because ASSERT_EQ leaves the test at once on failure and the job
  // would be left without its members.
  for (CApiCommonFeatureSet* member : own) members->Insert(member, 1, members->GetCount());
  EXPECT_TRUE(other.events.empty());
  EXPECT_TRUE(second.events.empty());
  ASSERT_EQ(watermark.events.size(), 1u);
  const RecordingWatermark::Event& e = watermark.events[0];
  EXPECT_EQ(e.pdlId, 7);
  EXPECT_EQ(e.pdl, static_cast<CApiPDL*>(pdl.get()));
  EXPECT_EQ(e.job, job);
  // Kind 2 belongs to the call with three members; the call with kind 1 must have left no event.
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.cell.left, 10);
  EXPECT_EQ(e.cell.bottom, 400);
  EXPECT_EQ(e.scale, 0.5f);
  EXPECT_EQ(e.pageCounter, 3);
  EXPECT_EQ(e.startValue, &start);
}

TEST_F(PdlPdfLifecycle, ControlSetSetsThePdfCapabilitiesOnlyForItsOwnRecord) {
  // Record 1 belongs to another language and record 2 to the PDF module, so the index alone
  // decides which one a collection stands for.
  WriteRecords({{"PDL", 1, "VZUUQX64.dll", "CPdlPclXl", ModuleActive | 0},
                {"PDL", 2, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7}});
  struct Case {
    uint8_t language;
    int index;
    uint32_t capabilities;
  };
  // Only language 7 with index 2, the number of the PDF record, gets capabilities 1. Index 1 names
  // the other record and index 0 none, so the value stays; language 3 leaves it alone too.
  for (const Case& c : {Case{7, 2, 1u}, Case{7, 1, 0xFFFFFFFFu}, Case{7, 0, 0xFFFFFFFFu}, Case{3, 0, 0xFFFFFFFFu}}) {
    WriteField(SetupValues(), SetupField::PdlId, c.language);
    // Starts from all bits set, so an untouched value can be told from one that was written.
    WriteField(SetupValues(), SetupField::PdlCapabilities, 0xFFFFFFFFu);
    CPdlPdfControlSet collection;
    collection.SetModuleIndex(c.index);
    EXPECT_EQ(collection.GetModuleIndex(), c.index);
    collection.SetPdlCapabilities(Data());
    EXPECT_EQ(ReadField(SetupValues(), SetupField::PdlCapabilities), c.capabilities)
        << int{c.language} << " " << c.index;
  }
  CPdlPdfControlSet collection;
  // A null data block is tolerated and changes nothing.
  collection.SetPdlCapabilities(nullptr);
  // The collection offers no control sets, so the count is 0 and asking for the first one gives
  // null.
  EXPECT_EQ(collection.GetControlSetCount(kSheetDevice | kSheetDocument), 0);
  EXPECT_EQ(collection.GetControlSet(0, kSheetDevice), nullptr);
  EXPECT_EQ(collection.PreparePrivateBlock(Data()), nullptr);
  EXPECT_EQ(collection.BuildSummary(), nullptr);
}

// The built module file installed by the printer's module manager, as the driver does it: it
// loads the file by path and sends it the install command; the record names the file.
TEST_F(PdlPdfLifecycle, TheBuiltModuleInstallsThroughTheModuleManager) {
  const std::string hostDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZPDQX64.dll", hostDir + "VZPDQX64.dll");
  // The Windows spelling of the place where the file was just copied, as the manager and
  // LoadLibraryW take it.
  const WCHAR* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPDQX64.dll";
  // Number 1 is taken by another module, so the install has to use PDL2.
  WriteRecords({{"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | 0}});
  CModuleMgr manager(u"Office");
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  ModuleEntryRecord record{};
  ASSERT_TRUE(manager.GetModuleRecord("PDL2", &record));
  EXPECT_FALSE(manager.GetModuleRecord("PDL3", &record)) << "the second install rewrites PDL2";
  // Read again because the lookup of PDL3 was given the same buffer.
  ASSERT_TRUE(manager.GetModuleRecord("PDL2", &record));
  EXPECT_STREQ(record.szRenderFile, "VZPDQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CPdlPdf");
  EXPECT_STREQ(record.szUIClass, "CPdlPdfControlSet");
  EXPECT_EQ(record.dwKind, 1216u);
  EXPECT_EQ(record.dwFlags, 0x107u);
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(path));
  // Without this check the comparison above would also hold if both versions were 0.
  EXPECT_NE(record.qwFileVersion, 0u) << "the module file carries its version";

  // The printer's PDF module is this record.
  EXPECT_EQ(Data()->FindPdlModuleNumber(7), 2u);

  HMODULE module = LoadLibraryW(path);
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  // The version passed has to be the one the module expects, since GetClass answers null for
  // another.
  auto* object = static_cast<CApiPDL*>(getClass("CPdlPdf", kModuleHostVersion));
  ASSERT_NE(object, nullptr);
  object->SetPdlNumber(2);
  EXPECT_EQ(object->GetPdlNumber(), 2);
  // The object goes before the library is freed: its virtual functions and destructor are code in
  // that module.
  delete object;
  FreeLibrary(module);

  EXPECT_EQ(manager.UninstallModule(path, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("PDL2", &record));
  // The uninstall removes the module's own record and leaves the neighbour at number 1 in place.
  EXPECT_TRUE(manager.GetModuleRecord("PDL1", &record));
}

}  // namespace
}  // namespace pdftest
