// The print host against the built rendering library: the program prints the sample
// document into a file port and the record stream it leaves is read back with the test
// reader; documents described here are played in-process to check what each drawing
// command becomes and how GDI's simpler forms are played when a hook refuses.
#include "PrintHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HostError.h"
#include "HostMachine.h"
#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "SampleDocument.h"
#include "testmachine.h"
#include "ddi/DrawingRecordLayout.h"
#include "ddi/StateRecordLayout.h"
#include "platform/text.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

using recordtest::Record;
using recordtest::RecordStreamReader;

// Record types are read from the stream as plain bytes, so the enum is brought down to uint8_t
// here to compare with Record::type and to serve as the key in sets of types.
constexpr uint8_t T(RecordType t) { return static_cast<uint8_t>(t); }

// The layout descriptor carries both the offset and the value's type, so a caller can't read a
// field with the wrong width. Drawing records have C++ structs instead and are read in these tests
// with At and offsetof.
template <class F>
auto Field(const Record& r, F field) {
  return r.At<typename F::type>(field.offset);
}

// The records of each page: the stream cut where the job's size stood at each page's end.
std::vector<std::vector<Record>> Pages(const std::string& stream, const std::vector<DWORD>& pageEnds) {
  // The ends are running totals, not page lengths: ends {100, 250} cut the stream into bytes 0 to
  // 100 and 100 to 250. Each slice gets its own reader, so a record lying across a page's end
  // makes the parse fail. EXPECT is used because gtest's ASSERT macros need a function returning
  // void.
  std::vector<std::vector<Record>> pages;
  size_t from = 0;
  for (DWORD end : pageEnds) {
    RecordStreamReader reader;
    EXPECT_LE(end, stream.size());
    EXPECT_TRUE(reader.FromStream(stream.substr(from, end - from))) << reader.Error();
    pages.push_back(reader.Records());
    from = end;
  }
  return pages;
}

// Every state record of a page is sent once (device fonts excepted: their record carries
// the decision for one string) and comes before every drawing record that refers to it.
std::string CheckPageReferences(const std::vector<Record>& page) {
  // The key is type and id together, so a clip and a brush may share a number. The set starts
  // empty for each call: an object sent on an earlier page counts as missing here, which is what
  // makes the check one of a single page.
  std::set<std::pair<uint8_t, int64_t>> sent;
  // insert reports false in second when the pair was there already, and that is the duplicate. The
  // answer is an empty string when all is well, as it is for the whole function, so callers
  // compare with "".
  auto define = [&](uint8_t type, int64_t id, bool mayRepeat) -> std::string {
    if (!sent.insert({type, id}).second && !mayRepeat)
      return "state record " + std::to_string(type) + " id " + std::to_string(id) + " sent twice on a page";
    return "";
  };
  auto has = [&](uint8_t type, int64_t id) { return sent.count({type, id}) != 0; };
  // The reserved ids for no surface and for the device itself stand for no bitmap and pass without
  // a record; another id must have had its BitmapHeader on this page.
  auto surface = [&](int32_t id) {
    return id == kSurfaceNone || id == kSurfaceDevice || has(T(RecordType::BitmapHeader), id);
  };
  auto clip = [&](int32_t id) { return id == kClipNone || id == kClipBoundsRect || has(T(RecordType::Clip), id); };
  // A brush value has three readings: up to 0xFFFFFF it is a colour carried in the record itself,
  // kBrushNone is no brush, and the rest are ids of Brush records. So 0x0000FF passes on its own,
  // while 0x1000001 needs a Brush record before it, unless it is the reserved value.
  auto brush = [&](uint32_t v) { return v <= 0xFFFFFF || v == kBrushNone || has(T(RecordType::Brush), v); };
  for (const Record& r : page) {
    std::string error;
    bool ok = true;
    switch (static_cast<RecordType>(r.type)) {
      case RecordType::BitmapHeader:
        error = define(r.type, Field(r, bmphead::Id), false);
        break;
      // Bits refer to a bitmap and don't define one, so they need their header first but are not
      // entered in the set.
      case RecordType::BitmapBits:
        ok = has(T(RecordType::BitmapHeader), Field(r, bmpbits::Id));
        break;
      case RecordType::Font:
        // The flag is read from the record at hand: a repeated id passes only if the repeating
        // record is itself marked as a device font.
        error = define(r.type, Field(r, fontrec::FontId), (Field(r, fontrec::Flags) & fontrec::bit::DeviceFont) != 0);
        break;
      case RecordType::Clip:
        error = define(r.type, Field(r, cliprec::Id), false);
        break;
      case RecordType::Brush:
        error = define(r.type, r.At<uint32_t>(offsetof(BrushRecord, brushId)), false);
        break;
      case RecordType::TextOut:
        ok = surface(r.At<int32_t>(offsetof(TextOutRecord, surfaceId))) &&
             has(T(RecordType::Font), r.At<uint32_t>(offsetof(TextOutRecord, fontId))) &&
             clip(r.At<int32_t>(offsetof(TextOutRecord, clipId))) &&
             brush(r.At<uint32_t>(offsetof(TextOutRecord, foregroundBrush))) &&
             brush(r.At<uint32_t>(offsetof(TextOutRecord, opaqueBrush)));
        break;
      case RecordType::StretchBlt:
      // Both stretch records are read through StretchBltRecord, so the fields used here must stay
      // at the same offsets in the two layouts.
      case RecordType::StretchBltRop:
        ok = surface(r.At<int32_t>(offsetof(StretchBltRecord, targetId))) &&
             surface(r.At<int32_t>(offsetof(StretchBltRecord, sourceId))) &&
             surface(r.At<int32_t>(offsetof(StretchBltRecord, maskId))) &&
             clip(r.At<int32_t>(offsetof(StretchBltRecord, clipId)));
        break;
      case RecordType::BitBlt:
        ok = surface(r.At<int32_t>(offsetof(BitBltRecord, targetId))) &&
             surface(r.At<int32_t>(offsetof(BitBltRecord, sourceId))) &&
             surface(r.At<int32_t>(offsetof(BitBltRecord, maskId))) &&
             brush(r.At<uint32_t>(offsetof(BitBltRecord, brush))) &&
             clip(r.At<int32_t>(offsetof(BitBltRecord, clipId)));
        break;
      case RecordType::LineTo:
        ok =
            clip(r.At<int32_t>(offsetof(LineToRecord, clipId))) && brush(r.At<uint32_t>(offsetof(LineToRecord, brush)));
        break;
      case RecordType::FillPath:
        ok = clip(r.At<int32_t>(offsetof(FillPathRecord, clipId))) &&
             brush(r.At<uint32_t>(offsetof(FillPathRecord, brush)));
        break;
      case RecordType::StrokePath:
        ok = clip(r.At<int32_t>(offsetof(StrokePathRecord, clipId))) &&
             brush(r.At<uint32_t>(offsetof(StrokePathRecord, brush)));
        break;
      case RecordType::StrokeAndFillPath:
        ok = clip(r.At<int32_t>(offsetof(StrokeAndFillPathRecord, clipId))) &&
             brush(r.At<uint32_t>(offsetof(StrokeAndFillPathRecord, strokeBrush))) &&
             brush(r.At<uint32_t>(offsetof(StrokeAndFillPathRecord, fillBrush)));
        break;
      case RecordType::Paint:
        ok = clip(r.At<int32_t>(offsetof(PaintRecord, clipId))) && brush(r.At<uint32_t>(offsetof(PaintRecord, brush)));
        break;
      // The remaining types, the Document record among them, are passed over without looking for
      // references.
      default:
        break;
    }
    // The walk stops at the first record that breaks a rule, so the message describes the earliest
    // trouble on the page and later ones stay unreported.
    if (!error.empty()) return error;
    if (!ok) return "record " + std::to_string(r.type) + " refers to an object not sent before it on its page";
  }
  return "";
}

// This leans on the numbering of RecordType: state records lie below TextOut and drawing records
// from TextOut upward. A new type numbered on the wrong side would change what the tests count as
// drawing. Stream order and repeats are kept, so the result can be compared as a sequence.
std::vector<uint8_t> DrawingTypes(const std::vector<Record>& records) {
  std::vector<uint8_t> out;
  for (const Record& r : records)
    if (r.type >= T(RecordType::TextOut)) out.push_back(r.type);
  return out;
}

// Tests take one of two ways to the printer: hostmachine::RunHost starts the program and is judged
// by its exit code, output and port file, while Print and PrintPage call PrintDocument in the
// test's own process, where its result and exceptions can be looked at.
class PrintHost : public ::testing::Test {
 protected:
  // Each test starts on a machine of its own, so one that removes the driver file or changes the
  // printer's setup leaves the next one untouched.
  void SetUp() override { machine_ = hostmachine::Make(); }

  // Plays a document in this process; answers the result and the job's bytes.
  // refuse: DDI indexes of drawing hooks the driver refuses (the rendering library behind
  // the refusing test driver), empty for the library itself.
  printhost::PrintResult Print(const printhost::DocumentMaker& maker, std::string* stream,
                               const std::string& refuse = "") {
    printhost::PrintOptions options;
    options.printer = u"Office";
    // The test driver takes the place of the printer's driver through driverPath and learns from
    // the environment which library to stand in front of and which hooks to refuse. Both variables
    // must be set before PrintDocument runs. They stay set afterwards, but a later call without
    // refuse leaves driverPath alone.
    if (!refuse.empty()) {
      options.driverPath = platform::Utf8ToUtf16(REFUSING_DRIVER_PATH);
      setenv("ZO_REFUSING_DRIVER_TARGET", machine_.driverFile.c_str(), 1);
      setenv("ZO_REFUSE_HOOKS", refuse.c_str(), 1);
    }
    // If PrintDocument throws, the lines below are not reached: the stream keeps its old content
    // and a port file, had one been left, would still be there for the test to find.
    printhost::PrintResult r = printhost::PrintDocument(maker, options);
    *stream = zotest::ReadHostFile(machine_.portFile);
    // Removing the file after reading it lets a test print many times on one machine, with each
    // stream holding just its own job.
    std::filesystem::remove(machine_.portFile);
    return r;
  }
  printhost::PrintResult PrintPage(std::vector<printhost::Command> commands, std::string* stream,
                                   const std::string& refuse = "") {
    return Print(
        [&](const GDIINFO&, ULONG) {
          printhost::Document d;
          d.name = u"One page";
          // The commands are moved into the page, so this maker is good for one call; a second
          // would no longer find them.
          d.pages.push_back({std::move(commands)});
          return d;
        },
        stream, refuse);
  }

  // A test that needs another model assigns a new machine here before its first print, as the
  // colour test does.
  hostmachine::Machine machine_;
};

TEST_F(PrintHost, ProgramPrintsTheSampleDocumentAsARecordStream) {
  hostmachine::Run run = hostmachine::RunHost(machine_, {"Office"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Progress goes to the error stream and the closing summary to standard output, so a caller can
  // keep the two apart.
  for (const char* line : {"page 1 of 3", "page 2 of 3", "page 3 of 3"})
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("printed 3 pages"), std::string::npos) << run.out;

  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(zotest::ReadHostFile(machine_.portFile))) << reader.Error();
  ASSERT_FALSE(reader.Records().empty());
  const Record& doc = reader.Records().front();
  ASSERT_EQ(doc.type, T(RecordType::Document));
  EXPECT_EQ(doc.TextAt(docrec::DocumentName.offset), u"Sample document");
  std::set<uint8_t> types;
  for (const Record& r : reader.Records()) types.insert(r.type);
  // StrokeAndFillPath is not asked of the sample; EachDrawingCommandBecomesItsRecord covers it
  // with a shape of its own.
  for (RecordType t :
       {RecordType::BitmapHeader, RecordType::BitmapBits, RecordType::Font, RecordType::Clip, RecordType::Brush,
        RecordType::TextOut, RecordType::StretchBlt, RecordType::StretchBltRop, RecordType::BitBlt, RecordType::LineTo,
        RecordType::FillPath, RecordType::StrokePath, RecordType::Paint})
    EXPECT_TRUE(types.count(T(t))) << "no record of type " << int(T(t));
}

// GDI's document events around the document: the configuration library hands back the
// DEVMODE the PDEV is enabled with and reaches the rendering library through the DC.
TEST_F(PrintHost, DocumentEventsGoToTheConfigurationLibrary) {
  // With --quiet the page progress is off, but the events and the summary still appear on standard
  // output, which is where they are looked for.
  hostmachine::Run run = hostmachine::RunHost(machine_, {"--quiet", "--document-events", "Office"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("printed 3 pages"), std::string::npos) << run.out;
  // Each event by name with the library's answer, in GDI's order; CREATEDCPRE handed back a
  // DEVMODE.
  EXPECT_NE(run.out.find("  CREATEDCPRE  1 handled, handed back the DEVMODE the device was enabled with\n"
                         "  CREATEDCPOST 1 handled\n"
                         "  STARTDOC     1 handled\n"
                         "  ENDDOCPOST   1 handled\n"
                         "  DELETEDC     1 handled\n"),
            std::string::npos)
      << run.out;
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(zotest::ReadHostFile(machine_.portFile))) << reader.Error();
  ASSERT_FALSE(reader.Records().empty());
}

// Pages pass through the job one at a time: objects of a page are freed when its sheet
// ends, so a document of 200 pages needs no more memory than one of 10.
TEST_F(PrintHost, LongDocumentRunsInFlatMemory) {
  hostmachine::Run shortRun = hostmachine::RunHostForPeakMemory(machine_, {"--quiet", "--pages", "10", "Office"});
  ASSERT_EQ(shortRun.code, 0) << shortRun.err;
  hostmachine::Run longRun = hostmachine::RunHostForPeakMemory(machine_, {"--quiet", "--pages", "200", "Office"});
  ASSERT_EQ(longRun.code, 0) << longRun.err;
  RecordProperty("peak_kb_10_pages", static_cast<int>(shortRun.peakKilobytes));
  RecordProperty("peak_kb_200_pages", static_cast<int>(longRun.peakKilobytes));
  std::printf("peak resident memory: 10 pages %ld KB, 200 pages %ld KB\n", shortRun.peakKilobytes,
              longRun.peakKilobytes);
  // The allowance is 4 MB for 190 further pages, about 21 KB a page. Something that kept 22 KB of
  // each page would add 4180 KB and fail, while the ordinary wobble between two runs fits in.
  EXPECT_LT(longRun.peakKilobytes, shortRun.peakKilobytes + 4096);
}

TEST_F(PrintHost, LongDocumentShowsProgressForEveryPage) {
  hostmachine::Run run = hostmachine::RunHost(machine_, {"--pages", "7", "Office"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("page 7 of 7"), std::string::npos) << run.err;
  // Quiet means an error stream that is entirely empty, not merely one without page lines.
  run = hostmachine::RunHost(machine_, {"--quiet", "--pages", "2", "--name", "Quarterly report", "Office"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(zotest::ReadHostFile(machine_.portFile))) << reader.Error();
  ASSERT_FALSE(reader.Records().empty());
  // This job goes to the same port file as the seven pages before it, so finding its name in the
  // first record also shows that a new job replaces the file's content and isn't appended.
  EXPECT_EQ(reader.Records().front().TextAt(docrec::DocumentName.offset), u"Quarterly report");
}

// The documents to choose from: the letter is a page of text under its own name.
TEST_F(PrintHost, TheLetterIsADocumentToChoose) {
  hostmachine::Run run = hostmachine::RunHost(machine_, {"--document", "letter", "--pages", "2", "Office"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("page 2 of 2"), std::string::npos) << run.err;
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(zotest::ReadHostFile(machine_.portFile))) << reader.Error();
  ASSERT_FALSE(reader.Records().empty());
  EXPECT_EQ(reader.Records().front().TextAt(docrec::DocumentName.offset), u"Letter");
  // An unknown document is a mistake in the command line and exits with 2, where a failure of the
  // printing itself exits with 1; the message lists the names that would have worked.
  run = hostmachine::RunHost(machine_, {"--document", "poster", "Office"});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("no built-in document 'poster' (there are: sample, letter)"), std::string::npos) << run.err;
}

// The steps run from the least to the most destructive: the driver file is removed only after the
// cases that need it. Nothing in this test prints successfully, so one look at the port file
// covers the runs before it.
TEST_F(PrintHost, FailuresNameTheCallAndExitNonZero) {
  // Printed or only checked, a printer the machine lacks is said in words, with the code.
  for (std::vector<std::string> args : {std::vector<std::string>{"Nobody"}, {"--check", "Nobody"}}) {
    hostmachine::Run run = hostmachine::RunHost(machine_, args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_NE(run.err.find("printhost: OpenPrinterW(\"Nobody\") failed: no such printer, or an invalid printer name "
                           "(GetLastError 1801)"),
              std::string::npos)
        << run.err;
  }
  // A check that finds nothing wrong is silent on both streams, so scripts can go by the exit code
  // alone.
  hostmachine::Run run = hostmachine::RunHost(machine_, {"--check", "Office"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err + run.out, "");

  // A printer the store keeps no DEVMODE for (added without the driver's printer setup).
  testmachine::AddPrinter(machine_.dir, "Bare");
  run = hostmachine::RunHost(machine_, {"Bare"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("the printer \"Bare\" has no DEVMODE (error 13)"), std::string::npos) << run.err;

  std::filesystem::remove(machine_.driverFile);
  run = hostmachine::RunHost(machine_, {"Office"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("LoadLibraryW(\"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.dll\") failed"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(machine_.portFile));

  // The driver is gone by now, yet these exit with 2 and not 1: no printer, zero pages and two
  // printers are turned down as command lines before the driver is loaded.
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"--pages", "0", "Office"}, {"A", "B"}})
    EXPECT_EQ(hostmachine::RunHost(machine_, args).code, 2);
}

// Job options that contradict each other, and an option given twice, are named (exit 2), also
// by --check, never resolved by the later one; a booklet takes 2 pages a sheet and a duplex edge.
TEST_F(PrintHost, ConflictingOrRepeatedOptionsAreNamed) {
  // The message is searched for and not compared whole, so named may be just its beginning, as in
  // the second case, which checks that the order of the two options makes no difference to the
  // wording.
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--booklet", "on", "--pages-per-sheet", "4"},
       "--booklet on and --pages-per-sheet 4 do not go together: a booklet is two pages on each side of a folded sheet"},
      {{"--pages-per-sheet", "4", "--booklet", "on"}, "--booklet on and --pages-per-sheet 4 do not go together"},
      {{"--booklet", "on", "--duplex", "off"},
       "--booklet on and --duplex off do not go together: a booklet is printed on both sides"},
      {{"--duplex", "off", "--duplex", "long-edge"}, "--duplex is given twice: give it once"},
      {{"--copies", "2", "--copies", "2"}, "--copies is given twice"},
      {{"--pages", "2", "--pages", "3"}, "--pages is given twice"},
      {{"--document", "letter", "--document", "sample"}, "--document is given twice"},
  };
  for (const Case& c : cases)
    for (bool check : {false, true}) {
      std::vector<std::string> args = c.args;
      // The option goes to the front and the printer's name to the back, so the pair under test
      // keeps its own order in between.
      if (check) args.insert(args.begin(), "--check");
      args.push_back("Office");
      const hostmachine::Run run = hostmachine::RunHost(machine_, args);
      EXPECT_EQ(run.code, 2) << c.named;
      EXPECT_NE(run.err.find("printhost: " + std::string(c.named)), std::string::npos) << run.err;
    }
  EXPECT_FALSE(std::filesystem::exists(machine_.portFile)) << "nothing was printed";
  // Duplex, and a booklet printed on both sides, need the printer's duplex unit installed, as
  // the Basic tab offers duplex only then.
  for (std::vector<std::string> args : {std::vector<std::string>{"--duplex", "long-edge"}, {"--booklet", "on"}})
    for (bool check : {false, true}) {
      // The text is put together before --check is inserted, because the insertion moves the
      // option from args[0] to args[1].
      const std::string named = "printhost: --" + args[0].substr(2) + " " + args[1] +
                                ": the printer Office has no duplex unit installed, so it prints one side only";
      if (check) args.insert(args.begin(), "--check");
      args.push_back("Office");
      const hostmachine::Run run = hostmachine::RunHost(machine_, args);
      EXPECT_EQ(run.code, 2) << named;
      EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
      // The two rounds share one args vector, so the printer's name is taken off again; otherwise
      // the second round would name it twice and fail for that reason. The --check in front can
      // stay, as it is added in the last round.
      args.pop_back();
    }
  EXPECT_FALSE(std::filesystem::exists(machine_.portFile)) << "nothing was printed";
  {
    // This has to come after the loop above, which needs a printer without the unit. The flag is
    // added to the bits already stored, and the block closes the printer data before the runs
    // below read the setup.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
    ASSERT_TRUE(pd.SaveSetupData());
  }
  for (std::vector<std::string> args : {std::vector<std::string>{"--booklet", "on", "--pages-per-sheet", "2"},
                                        {"--booklet", "on", "--duplex", "short-edge"}, {"--booklet", "off", "--pages-per-sheet", "4"}}) {
    args.insert(args.begin(), "--check");
    args.push_back("Office");
    const hostmachine::Run run = hostmachine::RunHost(machine_, args);
    // The indexes count the inserted --check as args[0] and --booklet as args[1], so the message
    // reads, for example, "on --pages-per-sheet 2".
    EXPECT_EQ(run.code, 0) << args[2] << " " << args[3] << " " << args[4] << ": " << run.err;
  }
}

TEST_F(PrintHost, EveryPageSendsItsStateRecordsOnceBeforeUse) {
  std::string stream;
  printhost::PrintResult r =
      Print([](const GDIINFO& gi, ULONG fonts) { return printhost::SampleDocument(gi, fonts, 4); }, &stream);
  // These are ASSERTs because the code below indexes pages[0] and pages[3].
  ASSERT_EQ(r.pages, 4u);
  ASSERT_EQ(r.pageEnds.size(), 4u);
  std::vector<std::vector<Record>> pages = Pages(stream, r.pageEnds);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].front().type, T(RecordType::Document));
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(CheckPageReferences(pages[i]), "") << "page " << i + 1;
    EXPECT_FALSE(DrawingTypes(pages[i]).empty()) << "page " << i + 1;
  }
  // Page 4 repeats page 1: its fonts are sent again, with the same ids.
  auto fontIds = [](const std::vector<Record>& page) {
    // A set is compared, so the order in which the fonts are sent and the number of times a device
    // font is repeated don't matter.
    std::set<uint32_t> ids;
    for (const Record& rec : page)
      if (rec.type == T(RecordType::Font)) ids.insert(Field(rec, fontrec::FontId));
    return ids;
  };
  EXPECT_FALSE(fontIds(pages[0]).empty());
  // Together with the check of each page on its own, this shows that the ids last for the whole
  // job while the records are sent again page by page.
  EXPECT_EQ(fontIds(pages[3]), fontIds(pages[0]));
}

// GDI prints with the user's own DEVMODE of the printer when there is one.
TEST_F(PrintHost, UsersOwnDevModeIsPrintedWith) {
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode();
  ASSERT_FALSE(devmode.empty());
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // The test proves something only if the printer's default is portrait; were it landscape
  // already, the user's DEVMODE would make no visible difference.
  ASSERT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  // dmFields tells the driver which members to heed; without the bit the new orientation could be
  // passed over.
  dm->dmFields |= DM_ORIENTATION;
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  // Level 9 is the user's own default DEVMODE, apart from the printer's shared one. The structure
  // holds only a pointer, so the devmode vector must outlive the call.
  PRINTER_INFO_9W own{dm};
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&own), 0));
  ClosePrinter(h);

  std::string stream;
  printhost::PrintResult r = PrintPage({printhost::Line{{0, 0}, {100, 100}, printhost::Pen{0}}}, &stream);
  // The width exceeds the height only if the device was enabled in landscape, so this checks the
  // device, and the stream's DEVMODE below checks what was recorded.
  EXPECT_GT(r.gdiInfo.ulHorzRes, r.gdiInfo.ulVertRes);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  const Record& doc = reader.Records().front();
  ASSERT_EQ(doc.type, T(RecordType::Document));
  // The DEVMODE follows the fixed part of the Document record, hence the sum of the record's size
  // and the member's offset.
  EXPECT_EQ(doc.At<SHORT>(docrec::kSize + offsetof(DEVMODEW, dmOrientation)), DMORIENT_LANDSCAPE);
}

// A page the driver cannot send stops the print: the document is ended as aborted, the
// spooler job is abandoned and the failure names the call and its error.
TEST_F(PrintHost, CancelledPageAbortsTheJob) {
  std::string stream;
  try {
    // 32 is the DDI index of DrvSendPage. The page's drawing is accepted and only its sending is
    // refused, so the failure comes at the end of the page.
    PrintPage({printhost::Line{{0, 0}, {100, 100}, printhost::Pen{0}}}, &stream, "32");
    // FAIL returns from the test and throws nothing, so it is reached only when Print came back
    // normally.
    FAIL() << "the print went on";
  } catch (const printhost::HostError& e) {
    EXPECT_EQ(e.error(), DWORD(ERROR_PRINT_CANCELLED));
    EXPECT_STREQ(e.what(), "DrvSendPage (page 1) failed: the job was cancelled (GetLastError 63)");
  }
  EXPECT_FALSE(std::filesystem::exists(machine_.portFile));
}

// The colour model: a 24-bit device, the same stream rules.
TEST_F(PrintHost, ColourModelPrintsTheSampleDocument) {
  // The machine made by SetUp is replaced before anything is printed.
  machine_ = hostmachine::Make("C750MF");
  std::string stream;
  printhost::PrintResult r =
      Print([](const GDIINFO& gi, ULONG fonts) { return printhost::SampleDocument(gi, fonts); }, &stream);
  EXPECT_EQ(r.gdiInfo.cBitsPixel, 24u);
  ASSERT_EQ(r.pageEnds.size(), 3u);
  std::vector<std::vector<Record>> pages = Pages(stream, r.pageEnds);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(CheckPageReferences(pages[i]), "") << "page " << i + 1;
    EXPECT_FALSE(DrawingTypes(pages[i]).empty()) << "page " << i + 1;
  }
}

// The photograph's bits (more than one record buffer) come back whole from the stream: rows
// bottom first, each pixel's blue and red exchanged.
TEST_F(PrintHost, BitmapLargerThanARecordBufferReassembles) {
  auto photo = std::make_shared<const printhost::Image>(printhost::PhotoImage(320, 200));
  std::string stream;
  // The target is 320 by 200, the picture's own size, so the bits go out unscaled and can be
  // compared byte for byte.
  PrintPage({printhost::DrawImage{photo, {10, 10, 330, 210}}}, &stream);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> bits = reader.OfType(T(RecordType::BitmapBits));
  // The 192000 bytes must appear as a single BitmapBits record, although they exceed the buffer.
  ASSERT_EQ(bits.size(), 1u);
  const uint32_t length = Field(bits[0], bmpbits::DataLength);
  ASSERT_EQ(length, 320u * 3 * 200);
  ASSERT_GT(length, kRecordBufferSize);
  std::vector<uint8_t> expected;
  // A row of 960 bytes is a multiple of four, so the rows have no padding to skip. A width that
  // isn't would need the stride rounded up.
  const size_t stride = 320 * 3;
  // The decrement sits in the condition so that the unsigned counter visits 199 down to 0 and
  // stops without wrapping into the body.
  for (size_t row = 200; row-- > 0;)
    for (size_t x = 0; x < 320; ++x) {
      const uint8_t* px = photo->bits.data() + row * stride + x * 3;
      expected.insert(expected.end(), {px[2], px[1], px[0]});
    }
  std::vector<uint8_t> got(bits[0].bytes.begin() + bmpbits::kSize, bits[0].bytes.end());
  EXPECT_TRUE(got == expected);
}

TEST_F(PrintHost, EachDrawingCommandBecomesItsRecord) {
  using namespace printhost;
  Figure box;
  box.start = {100, 100};
  box.LineTo(300, 100).LineTo(300, 200).LineTo(100, 200).Close();
  Figure curve;
  curve.start = {100, 300};
  curve.BezierTo({150, 250}, {250, 350}, {300, 300});
  auto photo = std::make_shared<const Image>(PhotoImage(40, 30));
  auto badge = std::make_shared<const Image>(BadgeImage(32, 0, 0xFFFFFF));
  struct Case {
    const char* name;
    Command command;
    std::vector<uint8_t> types;
  };
  // The variants mark where the record type changes. A thin solid line is a LineTo, but dashes or
  // a width of 12 make it a StrokePath. The 40 by 30 photograph is a BitBlt in a box of its size
  // and a StretchBlt in one of 400 by 300. The escape leaves no drawing record.
  const std::vector<Case> cases = {
      {"text", Text{u"DejaVu Sans", 40, 0, {100, 100}, u"Hello"}, {T(RecordType::TextOut)}},
      {"rotated text", Text{u"Liberation Serif", 40, 0xFF, {100, 300}, u"Turned", 90}, {T(RecordType::TextOut)}},
      {"opaque text",
       Text{u"DejaVu Serif", 30, 0, {100, 100}, u"Boxed", 0, false, true, 0x00FFFF},
       {T(RecordType::TextOut)}},
      {"cosmetic line", Line{{10, 10}, {400, 300}, Pen{0}}, {T(RecordType::LineTo)}},
      {"dashed line", Line{{10, 10}, {400, 10}, Pen{0, 0, {6, 2}}}, {T(RecordType::StrokePath)}},
      {"wide line", Line{{10, 10}, {400, 300}, Pen{0xFF0000, 12}}, {T(RecordType::StrokePath)}},
      {"filled shape", Shape{{box}, Fill::Solid(0x00FF00), false, Pen{}}, {T(RecordType::FillPath)}},
      {"stroked curve", Shape{{curve}, Fill{}, true, Pen{0, 3}}, {T(RecordType::StrokePath)}},
      {"hatched and stroked",
       Shape{{box}, Fill::Hatched(Hatch::Cross, 0xFF), true, Pen{0, 2}},
       {T(RecordType::StrokeAndFillPath)}},
      {"filled rectangle", FillRectangle{{50, 50, 250, 150}, Fill::Solid(0x808080)}, {T(RecordType::BitBlt)}},
      {"paint", Paint{Fill::Hatched(Hatch::Vertical, 0)}, {T(RecordType::Paint)}},
      {"image", DrawImage{photo, {20, 20, 60, 50}}, {T(RecordType::BitBlt)}},
      {"image with a ROP", DrawImage{photo, {20, 20, 60, 50}, 0x66}, {T(RecordType::BitBlt)}},
      {"stretched image", DrawImage{photo, {20, 20, 420, 320}}, {T(RecordType::StretchBlt)}},
      {"stretched with a brush ROP",
       DrawImage{photo, {20, 20, 420, 320}, 0xE2, Fill::Hatched(Hatch::Cross, 0xFF)},
       {T(RecordType::StretchBltRop)}},
      {"escape", Escape{19, {5, 0, 'h', 'e', 'l', 'l', 'o'}}, {}},
      {"1-bit image", DrawImage{badge, {20, 20, 52, 52}}, {T(RecordType::BitBlt)}},
  };
  for (const Case& c : cases) {
    std::string stream;
    PrintResult r = PrintPage({c.command}, &stream);
    RecordStreamReader reader;
    ASSERT_TRUE(reader.FromStream(stream)) << c.name << ": " << reader.Error();
    EXPECT_EQ(DrawingTypes(reader.Records()), c.types) << c.name;
    EXPECT_EQ(CheckPageReferences(reader.Records()), "") << c.name;
    EXPECT_EQ(r.fallbacks.glyphBlits + r.fallbacks.lineAsPath + r.fallbacks.rasterFills + r.fallbacks.rasterStrokes +
                  r.fallbacks.strokeAndFillAsTwo,
              0)
        << c.name;
  }
}

// Opaque text hands the driver the string's background box and the background brush.
TEST_F(PrintHost, OpaqueTextCarriesItsBackgroundBox) {
  std::string stream;
  printhost::Text text{u"DejaVu Serif", 30, 0, {100, 100}, u"Boxed"};
  text.opaque = true;
  text.background = 0x00FFFF;
  PrintPage({text}, &stream);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> texts = reader.OfType(T(RecordType::TextOut));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].At<uint32_t>(offsetof(TextOutRecord, opaqueBrush)), 0x00FFFFu);
  // The box lies in the record's variable part. The offset counts from the start of the record,
  // and zero means that there is no box, so it is checked before being followed.
  const uint32_t at = texts[0].At<uint32_t>(offsetof(TextOutRecord, opaqueOffset));
  ASSERT_NE(at, 0u);
  const RECTL box = texts[0].At<RECTL>(at);
  // The text's point is on the baseline at its left end, so the box begins at or before x = 100,
  // rises above y = 100 and reaches at least down to it. Five letters at size 30 must be wider
  // than 30.
  EXPECT_LE(box.left, 100);
  EXPECT_LT(box.top, 100);
  EXPECT_GT(box.right, 100 + 30);
  EXPECT_GE(box.bottom, 100);
}

// Text in the printer's own font: the font record names the device font the driver offered
// and the text record refers to it.
TEST_F(PrintHost, DeviceFontTextUsesTheDriversFont) {
  std::string stream;
  printhost::Text text{u"", 50, 0, {100, 200}, u"Device text"};
  text.device = true;
  printhost::PrintResult r = PrintPage({text}, &stream);
  ASSERT_GT(r.deviceFonts, 0u);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> fonts = reader.OfType(T(RecordType::Font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_TRUE(Field(fonts[0], fontrec::Flags) & fontrec::bit::DeviceFont);
  EXPECT_EQ(Field(fonts[0], fontrec::DeviceFontIndex), 1u);
  std::vector<Record> texts = reader.OfType(T(RecordType::TextOut));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].At<uint32_t>(offsetof(TextOutRecord, fontId)), Field(fonts[0], fontrec::FontId));
  // "Device text" has 11 characters, and the space is counted as a glyph like the others.
  EXPECT_EQ(texts[0].At<uint32_t>(offsetof(TextOutRecord, glyphCount)), 11u);
}

// The driver refuses lines and paths: the host plays them as GDI does, the line as a
// stroked path, the stroke and fill as a fill and a stroke, and a refused path as its area
// in pattern blits clipped by the drawing's own clip.
TEST_F(PrintHost, RefusedLinesAndPathsBecomePatternBlits) {
  using namespace printhost;
  SetClip bars;
  bars.rects = {{0, 0, 400, 20}, {0, 40, 400, 60}};
  // The box runs from y = 5 to 55, so it crosses both bars and the gap from 20 to 40 between them.
  Figure box;
  box.start = {10, 5};
  box.LineTo(300, 5).LineTo(300, 55).LineTo(10, 55).Close();
  std::string stream;
  // The indexes are those of DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath and DrvLineTo, which
  // leaves the driver only blits to accept.
  PrintResult r = PrintPage({bars, Line{{0, 0}, {300, 80}, Pen{0xFF}}, Shape{{box}, Fill::Solid(0xFF00), true, Pen{0}}},
                            &stream, "14,15,16,31");
  EXPECT_EQ(r.fallbacks.lineAsPath, 1);
  EXPECT_EQ(r.fallbacks.strokeAndFillAsTwo, 1);
  EXPECT_EQ(r.fallbacks.rasterFills, 1);
  // One stroke comes from the line, first turned into a path and then refused again, and one from
  // the outline of the shape, once that was split into a fill and a stroke.
  EXPECT_EQ(r.fallbacks.rasterStrokes, 2);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> blits = reader.OfType(T(RecordType::BitBlt));
  ASSERT_FALSE(blits.empty());
  // The expected list has as many entries as there are blits, so it matches only if the stream
  // holds no drawing of another type.
  EXPECT_EQ(DrawingTypes(reader.Records()), std::vector<uint8_t>(blits.size(), T(RecordType::BitBlt)));
  const std::vector<Record> clips = reader.OfType(T(RecordType::Clip));
  // All the blits share one clip record: the host passes the drawing's clip on and makes none of
  // its own for the pieces.
  ASSERT_EQ(clips.size(), 1u);
  for (const Record& b : blits) {
    // 0xF0 is PATCOPY, given for both halves of the ROP4: the brush alone is painted, which is why
    // no source surface is wanted.
    EXPECT_EQ(b.At<uint32_t>(offsetof(BitBltRecord, rop4)), 0xF0F0u);
    EXPECT_EQ(b.At<int32_t>(offsetof(BitBltRecord, clipId)), Field(clips[0], cliprec::Id));
    EXPECT_EQ(b.At<int32_t>(offsetof(BitBltRecord, sourceId)), kSurfaceNone);
  }
  EXPECT_EQ(CheckPageReferences(reader.Records()), "");
}

// A refused dashed stroke is blitted only under its dashes.
TEST_F(PrintHost, RefusedDashedStrokeKeepsItsGaps) {
  using namespace printhost;
  std::string stream;
  // The pen is 4 wide with dashes of 10 and gaps of 10, a period of 20. Over 100 units that makes
  // five dashes: 0 to 10, 20 to 30 and so on up to 80 to 90.
  PrintResult r = PrintPage({Line{{0, 100}, {100, 100}, Pen{0, 4, {10, 10}}}}, &stream, "14");
  EXPECT_EQ(r.fallbacks.rasterStrokes, 1);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> blits = reader.OfType(T(RecordType::BitBlt));
  ASSERT_FALSE(blits.empty());
  std::set<LONG> dashes;
  for (const Record& b : blits) {
    const RECTL rect = b.At<RECTL>(offsetof(BitBltRecord, targetRect));
    // Dividing by the period gives the dash a blit belongs to. A blit starting at 45 is in dash 2
    // and must end by 50; one reaching into the gap after it fails.
    const LONG dash = rect.left / 20;
    dashes.insert(dash);
    EXPECT_LE(rect.right, dash * 20 + 10) << rect.left << ".." << rect.right;
    // A stroke 4 wide around y = 100 covers 98 to 102; one unit on each side is left for rounding.
    EXPECT_GE(rect.top, 97);
    EXPECT_LE(rect.bottom, 103);
  }
  // The limits above would also hold if dashes were missing, so this asks for each of the five.
  EXPECT_EQ(dashes, (std::set<LONG>{0, 1, 2, 3, 4}));
}

TEST_F(PrintHost, RefusedStrokeAndFillIsFilledThenStroked) {
  using namespace printhost;
  Figure box;
  box.start = {10, 10};
  box.LineTo(200, 10).LineTo(200, 100).Close();
  std::string stream;
  // Only the combined call is refused here, so its two halves still reach the driver as path
  // records and not as blits.
  PrintResult r = PrintPage({Shape{{box}, Fill::Hatched(Hatch::Cross, 0xFF), true, Pen{0, 3}}}, &stream, "16");
  EXPECT_EQ(r.fallbacks.strokeAndFillAsTwo, 1);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  // The order is part of the check: the outline must be drawn last or the fill would cover its
  // inner half.
  EXPECT_EQ(DrawingTypes(reader.Records()), (std::vector<uint8_t>{T(RecordType::FillPath), T(RecordType::StrokePath)}));
  EXPECT_EQ(CheckPageReferences(reader.Records()), "");
}

// Refused text is drawn glyph by glyph: one blit of each inked glyph's bitmap, painting the
// text colour where the glyph's bits are set.
TEST_F(PrintHost, RefusedTextBecomesGlyphBlits) {
  using namespace printhost;
  std::string stream;
  PrintResult r = PrintPage({Text{u"DejaVu Sans", 60, 0x0000FF, {100, 200}, u"H i"}}, &stream, "23");
  // The fallback is counted once for the string, not once for each glyph, hence 1 here beside two
  // blits.
  EXPECT_EQ(r.fallbacks.glyphBlits, 1);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(stream)) << reader.Error();
  std::vector<Record> blits = reader.OfType(T(RecordType::BitBlt));
  ASSERT_EQ(blits.size(), 2u);  // the space has no ink
  EXPECT_EQ(DrawingTypes(reader.Records()), std::vector<uint8_t>(2, T(RecordType::BitBlt)));
  // The headers are kept by id so that each blit's size can be compared with that of the bitmap it
  // draws from.
  std::map<int32_t, Record> heads;
  for (const Record& h : reader.OfType(T(RecordType::BitmapHeader))) heads[Field(h, bmphead::Id)] = h;
  LONG previousRight = 0;
  for (const Record& b : blits) {
    // The operation joins brush, source and page: the glyph's bitmap decides at each dot whether
    // the brush is painted or the page is kept, so the box around the letter doesn't wipe out what
    // lies under it.
    EXPECT_EQ(b.At<uint32_t>(offsetof(BitBltRecord, rop4)), 0xB8B8u);
    EXPECT_EQ(b.At<uint32_t>(offsetof(BitBltRecord, brush)), 0x0000FFu);
    const int32_t source = b.At<int32_t>(offsetof(BitBltRecord, sourceId));
    ASSERT_TRUE(heads.count(source));
    // The pixel format is in the low byte of the field, so the upper bits are masked off before
    // comparing.
    EXPECT_EQ(Field(heads[source], bmphead::Format) & 0xFF, BMF_1BPP);
    const RECTL dest = b.At<RECTL>(offsetof(BitBltRecord, targetRect));
    EXPECT_EQ(dest.right - dest.left, Field(heads[source], bmphead::Width));
    EXPECT_EQ(dest.bottom - dest.top, Field(heads[source], bmphead::Height));
    EXPECT_LT(dest.top, 200);  // above the baseline
    // Each glyph begins where the one before it ended or later, which checks both the left to
    // right order and that the pen moved on after each glyph.
    EXPECT_GE(dest.left, previousRight);
    previousRight = dest.right;
  }
  EXPECT_EQ(CheckPageReferences(reader.Records()), "");
}

}  // namespace
