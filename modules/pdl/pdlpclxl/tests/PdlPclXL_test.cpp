// The PCL XL PDL object on a real job of a sample printer: the job start on the first page,
// the page brackets, the sheet held open over several logical pages, the end of the document;
// every job read back whole by the test-side reader (envelope through the PJL line checker,
// stream checked and rendered). Also the built module installed by the printer's module
// manager, loaded from its record and asked for its objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pdlkit/ApiPDLDlg.h"
#include "CaptureJob.h"
#include "JobHeaderFixture.h"
#include "CaptureOutput.h"
#include "PjlLineChecker.h"
#include "MainControlSet.h"
#include "PclXLReader.h"
#include "PdlPclXL.h"
#include "fsmain/ApiWatermark.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/PageEntry.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ModuleMgr.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace {

using Names = std::vector<std::string>;

class PdlPclXLJob : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    MakePdl();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void MakePdl() {
    pdl = std::make_unique<CPdlPclXL>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  void WithPaperNames();
  // A page of its own sheet.
  void Page() {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  // The job read back: "" or the reader's fault.
  std::string Read(const std::string& bytes, pxlread::Job* out) { return pxlread::ReadJob(bytes, out); }
  static Names OperatorNames(const pxlread::Job& read) {
    Names names;
    for (const pxlread::Operator& op : read.ops) names.push_back(pxlread::OperatorName(op.code));
    return names;
  }

  std::unique_ptr<CPdlPclXL> pdl;
};

// A fresh page is clipped to the page already: the state cache leaves SetClipToPage out. The
// sample models count colour and grey pages: each sheet ends with the paper-size and page
// comments, the session with the job's counts.
const Names kPage = {"BeginPage", "SetPageDefaultCTM", "SetPageOrigin", "SetColorSpace", "SetBrushSource",
                     "SetPenSource", "SetClipMode", "Comment", "Comment", "EndPage"};
constexpr size_t kColorSpaceOp = 5;

Names Job(std::initializer_list<Names> pages) {
  Names names = {"BeginSession", "OpenDataSource"};
  for (const Names& page : pages) names.insert(names.end(), page.begin(), page.end());
  names.insert(names.end(), {"Comment", "CloseDataSource", "EndSession"});
  return names;
}

std::vector<std::string> Comments(const pxlread::Job& read) {
  std::vector<std::string> texts;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "Comment") texts.push_back(op.Find(0x81)->Text());
  return texts;
}

TEST_F(PdlPclXLJob, TwoPagesMakeAJobTheReaderAcceptsAndRenders) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(TakeOutput(), "") << "StartDoc writes nothing";
  Page();
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string bytes = TakeOutput();

  pxlread::Job read;
  ASSERT_EQ(Read(bytes, &read), "");
  EXPECT_EQ(OperatorNames(read), Job({kPage, kPage}));
  EXPECT_NE(read.before.find("@PJL ENTER LANGUAGE=PCLXL"), std::string::npos) << read.before;
  EXPECT_EQ(read.header.rfind(") HP-PCL XL;", 0), 0u) << read.header;
  EXPECT_NE(read.after.find("@PJL EOJ"), std::string::npos) << read.after;
  EXPECT_EQ(read.after.rfind("\x1b%-12345X", 0), 0u) << "the trailer begins with the UEL";

  // BeginSession carries the DEVMODE's print quality on both axes; the page is grey.
  const int dpi = DevMode()->dmPrintQuality;
  const pxlread::Value* units = read.ops[0].Find(0x89);  // UnitsPerMeasure
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->At(0), dpi);
  EXPECT_EQ(units->At(1), dpi);
  const pxlread::Value* space = read.ops[kColorSpaceOp].Find(0x03);  // ColorSpace
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->At(0), 1) << "grey";

  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, 50, &pages), "");
  ASSERT_EQ(pages.size(), 2u);
  for (const pxlread::Page& page : pages) {
    ASSERT_GT(page.width, 0u);
    EXPECT_EQ(page.Gray(page.width / 2, page.height / 2), 255) << "an empty page stays white";
  }
}

TEST_F(PdlPclXLJob, ADocumentWithoutPagesWritesNothing) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(pdl->GetPageState() & CPdlPclXL::kJobHeaderPending, 0u);
}

TEST_F(PdlPclXLJob, ASheetOfTwoLogicalPagesIsOnePclXLPage) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  for (int sheet = 0; sheet < 2; ++sheet) {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0) << "the sheet stays open";
    EXPECT_TRUE(pdl->GetPageState() & CPdlPclXL::kSheetOpen);
    Sheet(false, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_FALSE(pdl->GetPageState() & CPdlPclXL::kSheetOpen);
  }
  // A last sheet left open is closed by EndDoc.
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  EXPECT_EQ(OperatorNames(read), Job({kPage, kPage, kPage}));
}

TEST_F(PdlPclXLJob, TheColourPrinterSetsRgbAndTheLegacyModelKeepsTheOrder) {
  UseColourPrinter();
  MakePdl();
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->GetColorMode(), CPdlPclXL::kColour);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  EXPECT_EQ(OperatorNames(read), Job({kPage}));
  ASSERT_NE(read.ops[kColorSpaceOp].Find(0x03), nullptr);
  EXPECT_EQ(read.ops[kColorSpaceOp].Find(0x03)->At(0), 2) << "RGB";

  UseLegacyPrinter({});
  MakePdl();
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  EXPECT_EQ(OperatorNames(read), Job({kPage}));
}

// The job again, on a printer data object that finds the stand-in resource module with the
// paper names (it keeps to a module it did not find, so the job starts anew).
void PdlPclXLJob::WithPaperNames() {
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll", driverDir + "VZRcQX64.dll");
  InitLibraryCacheLock();
  pdl.reset();
  job->GetOutput()->EndCapture();
  job = StartJob();
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  SetLanguage(0x409);
  MakePdl();
}

TEST_F(PdlPclXLJob, ColourAndGreyPagesAreCountedInCommentsAndTheLog) {
  WithPaperNames();
  Set(SETTINGS_FIELD(CopyCount), 2);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  ASSERT_TRUE(pdl->CountsColorPages());
  for (bool colour : {true, false, true, false, true}) {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    if (colour) pdl->MarkColorPage();
    EXPECT_TRUE(pdl->IsColorPage() == colour);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_FALSE(pdl->IsColorPage()) << "cleared when counted";
  }
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  const std::vector<std::string> comments = Comments(read);
  ASSERT_EQ(comments.size(), 11u);
  EXPECT_EQ(comments[0].rfind("!R! CMNT PaperSize=", 0), 0u) << comments[0];
  EXPECT_NE(comments[0].find("; EXIT;"), std::string::npos) << comments[0];
  EXPECT_GT(comments[0].size(), std::string("!R! CMNT PaperSize=; EXIT;").size()) << "the paper has a name";
  EXPECT_EQ(comments[0], comments[2]);
  const std::string copies = std::to_string(pdl->JobControl().GetPageCopies(job));
  EXPECT_EQ(comments[1], "!R! CMNT Page=1," + copies + "; EXIT;");
  EXPECT_EQ(comments[3], "!R! CMNT Page=0," + copies + "; EXIT;");
  EXPECT_EQ(comments[10], "!R! CMNT Color=6, Mono=4; EXIT;") << "multiplied by the copies";
}

TEST_F(PdlPclXLJob, PassThroughDataGoOutAsTheRecordCarriesThem) {
  struct Record {
    PassThroughOp op;
    uint8_t data[8];
  };
  auto pass = [&](uint32_t kind, uint32_t length) {
    Record record{};
    record.op.kind = kind;
    record.op.totalLength = 1000;  // the escape's whole data: never read from this record
    record.op.chunkLength = length;
    std::memcpy(record.data, "\x05\x00" "ABCDEF", 8);
    EXPECT_EQ(pdl->PassThrough(1, &record.op), 0);
  };
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  const std::string start = TakeOutput();
  pass(kPassThroughFirstChunk, 1);  // a count below 2: nothing
  EXPECT_EQ(TakeOutput(), "");
  pass(kPassThroughFirstChunk, 2);  // an empty block
  pass(kPassThroughFirstChunk, 5);  // the count is not sent
  pass(0, 3);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(start + TakeOutput(), &read), "");
  std::vector<std::string> passed;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "PassThrough") passed.push_back(op.data);
  EXPECT_EQ(passed, (std::vector<std::string>{"", "ABC", std::string("\x05\x00" "A", 3)}));
}

// A port that refuses every byte: the failure reaches the caller, at the latest when the job
// flushes its buffer at the end of the document.
TEST_F(PdlPclXLJob, AnOutputThatFailsFailsTheJob) {
  pclxltest::CaptureOutput refusing;
  refusing.refuse = true;
  job->GetOutput()->EndCapture();
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&refusing));
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, true);
  EXPECT_EQ(pdl->StartPage(1, 0), 0) << "held in the job's buffer";
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(job->Flush(), 0) << "the job's flush meets the refusal";
  // Once the output failed, every later write fails and the PDL answers the failure.
  Sheet(true, true);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_NE(pdl->StartPage(1, 0), 0);
  EXPECT_NE(pdl->EndPage(1, 0), 0);
  EXPECT_NE(pdl->EndDoc(1), 0);
  job->GetOutput()->EndCapture();
}

TEST_F(PdlPclXLJob, TheCacheBudgetFollowsThePrinterMemory) {
  struct Case {
    uint32_t megabytes;
    bool ramDisk;
    uint32_t budget;
  };
  for (const Case& c : {Case{0, false, 0}, Case{4, true, 4 * 180 * 512}, Case{8, false, 8 * 200 * 512},
                        Case{16, false, 16 * 150 * 512}, Case{16, true, 16 * 100 * 512},
                        Case{20, false, 20 * 160 * 512}, Case{32, false, 32 * 170 * 512},
                        Case{64, false, 5898240}, Case{64, true, 64 * 100 * 512}, Case{65, false, 65 * 190 * 512},
                        Case{128, true, 13107200}, Case{0xFFFFFFFF, false, 0xFFFFFFFF}}) {
    EXPECT_EQ(CPdlPclXL::MemoryBudget(c.megabytes, c.ramDisk), c.budget) << c.megabytes << " " << c.ramDisk;
  }
  WriteField(SetupValues(), SetupField::MemorySize, 64u);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->GetPrinter()->GetMemoryLimit(), 5898240u);
  EXPECT_EQ(pdl->EndDoc(1), 0);
}

TEST(PdlPclXLValues, GreyAdjustmentAndPageOrigin) {
  EXPECT_EQ(CPdlPclXL::AdjustGrey(200, 0, 0), 200);
  EXPECT_EQ(CPdlPclXL::AdjustGrey(200, 100, 0), 255);
  EXPECT_EQ(CPdlPclXL::AdjustGrey(10, -100, 0), 0);
  EXPECT_EQ(CPdlPclXL::AdjustGrey(100, 20, 0), 125);        // 100 + 25.5, truncated
  EXPECT_EQ(CPdlPclXL::AdjustGrey(200, 0, 40), 224);        // k = 1.34: 224.48, truncated
  EXPECT_EQ(CPdlPclXL::AdjustGrey(250, 0, 40), 255);        // clamped
  EXPECT_EQ(CPdlPclXL::AdjustGrey(128, 0, -50), 128);       // the middle stays
  struct Case {
    int value, dpi, rounded;
  };
  for (const Case& c : {Case{98, 600, 100}, Case{99, 600, 100}, Case{97, 600, 97}, Case{48, 300, 50},
                        Case{98, 300, 98}, Case{199, 1200, 200}, Case{101, 600, 101}}) {
    EXPECT_EQ(CPdlPclXL::RoundPageOrigin(c.value, c.dpi), c.rounded) << c.value << " " << c.dpi;
  }
}

// A sheet's DuplexPageMode: the job control's binding (0 one-sided, 1 long edge, 2 short edge
// or a booklet) as the format's vertical (1) or horizontal (0) binding, the two swapped on a
// turned sheet of a model with the swapping rule.
TEST(PdlPclXLValues, TheSheetsDuplexModeIsTheBindingTurnedByTheModelsRule) {
  struct Case {
    int16_t binding;
    bool swaps;
    uint8_t orientation;
    int16_t mode;
  };
  for (const Case& c : {Case{0, false, 0, -1}, Case{0, true, 1, -1}, Case{1, false, 0, 1}, Case{1, false, 1, 1},
                        Case{1, true, 0, 1}, Case{1, true, 1, 0}, Case{1, true, 2, 1}, Case{1, true, 3, 0},
                        Case{2, false, 3, 0}, Case{2, true, 2, 0}, Case{2, true, 3, 1}, Case{2, true, 1, 1}}) {
    EXPECT_EQ(CPdlPclXL::DuplexPageMode(c.binding, c.swaps, c.orientation), c.mode)
        << c.binding << " " << c.swaps << " " << int{c.orientation};
  }
}

// The page's BeginPage takes its duplex mode from the job's binding and the model's rule: a
// long-edge job on a landscape page is bound horizontally on a model that swaps, vertically on
// one that does not, and a portrait page keeps the vertical binding.
TEST_F(PdlPclXLJob, ThePagesDuplexModeFollowsTheJobsBindingAndTheModelsRule) {
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
  Set(SETTINGS_FIELD(DuplexBinding), uint16_t{2});  // long edge
  Set(SETTINGS_FIELD(SettingFlags), uint32_t{0});
  *job->GetSheetFlags() &= ~static_cast<uint32_t>(kSheetOrientationMask);  // the DEVMODE's orientation decides
  struct Case {
    short orientation;
    bool swaps;
    double mode;
  };
  for (const Case& c : {Case{DMORIENT_LANDSCAPE, true, 0}, Case{DMORIENT_LANDSCAPE, false, 1},
                        Case{DMORIENT_PORTRAIT, true, 1}}) {
    DevMode()->dmOrientation = c.orientation;
    SetModelBit(modelrec::ModelBit::DuplexModeSwapped, c.swaps);
    MakePdl();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page();
    EXPECT_EQ(pdl->EndDoc(1), 0);
    pxlread::Job read;
    ASSERT_EQ(Read(TakeOutput(), &read), "");
    const auto begin = std::find_if(read.ops.begin(), read.ops.end(), [](const pxlread::Operator& op) {
      return std::string(pxlread::OperatorName(op.code)) == "BeginPage";
    });
    ASSERT_NE(begin, read.ops.end());
    const pxlread::Value* mode = begin->Find(0x35);  // DuplexPageMode
    ASSERT_NE(mode, nullptr) << c.orientation << " " << c.swaps;
    EXPECT_EQ(mode->At(0), c.mode) << c.orientation << " " << c.swaps;
  }
}

// The built module file installed by the printer's module manager: the record it writes,
// the objects it answers once loaded from the record's file name, and its removal.
TEST_F(PdlPclXLJob, TheBuiltModuleInstallsThroughTheModuleManager) {
  const std::string hostDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZXLQX64.dll", hostDir + "VZXLQX64.dll");
  const WCHAR* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZXLQX64.dll";
  WriteRecords({{"PDL", 1, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7}});
  CModuleMgr manager(u"Office");
  DWORD off = 0, on = 1;
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(manager.InstallModule(path, 0), 1u) << "plug-in support off";
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, sizeof on));
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  ModuleEntryRecord record{};
  EXPECT_FALSE(manager.GetModuleRecord("PDL3", &record)) << "the second install rewrites PDL2";
  ASSERT_TRUE(manager.GetModuleRecord("PDL2", &record));
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZXLQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CPdlPclXL");
  EXPECT_STREQ(record.szUIFile, "VZXLQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CMainControlSet");
  EXPECT_EQ(record.dwKind, 1211u);
  EXPECT_EQ(record.dwFlags, 0x300u);
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(path));
  EXPECT_NE(record.qwFileVersion, 0u);
  EXPECT_EQ(Data()->FindPdlModuleNumber(0), 2u) << "the printer's PCL XL module is this record";

  // Loaded by the file the record names, the module answers its objects whatever the case.
  const std::u16string fromRecord = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" +
                                    std::u16string(record.szRenderFile, record.szRenderFile + 12);
  HMODULE module = LoadLibraryW(fromRecord.c_str());
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* object = static_cast<CApiPDL*>(getClass("cpdlpclxl", kModuleHostVersion));
  ASSERT_NE(object, nullptr);
  object->SetPdlNumber(2);
  EXPECT_EQ(object->GetPdlNumber(), 2);
  // The module's own object prints a page through the job.
  object->Attach(job);
  TakeOutput();
  Sheet(true, true);
  EXPECT_EQ(object->StartDoc(1), 0);
  EXPECT_EQ(object->StartPage(1, 0), 0);
  EXPECT_EQ(object->EndPage(1, 0), 0);
  EXPECT_EQ(object->EndDoc(1), 0);
  delete object;
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  EXPECT_EQ(OperatorNames(read), Job({kPage}));

  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CMainControlSet", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  delete collection;
  auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", kModuleHostVersion));
  EXPECT_NE(dialog, nullptr) << "the option dialog";
  delete dialog;
  EXPECT_EQ(getClass("CPdlPclXL", 13), nullptr);
  FreeLibrary(module);

  EXPECT_EQ(manager.UninstallModule(path, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("PDL2", &record));
}

TEST_F(PdlPclXLJob, TheControlSetSetsTheCapabilitiesOnlyForItsOwnRecord) {
  WriteRecords({{"PDL", 1, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7},
                {"PDL", 2, "VZXLQX64.dll", "CPdlPclXL", ModuleActive | ModuleRequired | 0}});
  struct Case {
    uint8_t language;
    int index;
    uint32_t capabilities;
  };
  for (const Case& c : {Case{0, 2, 3u}, Case{0, 1, 0xFFFFFFFFu}, Case{0, 0, 0xFFFFFFFFu}, Case{7, 2, 0xFFFFFFFFu}}) {
    WriteField(SetupValues(), SetupField::PdlId, c.language);
    WriteField(SetupValues(), SetupField::PdlCapabilities, 0xFFFFFFFFu);
    CMainControlSet collection;
    collection.SetModuleIndex(c.index);
    collection.SetPdlCapabilities(Data());
    EXPECT_EQ(ReadField(SetupValues(), SetupField::PdlCapabilities), c.capabilities)
        << int{c.language} << " " << c.index;
  }
}

// The media and order of every BeginPage of a job, one "source/name" a page.
std::vector<std::string> PageMedia(const pxlread::Job& read) {
  std::vector<std::string> media;
  for (const pxlread::Operator& op : read.ops) {
    if (std::string(pxlread::OperatorName(op.code)) != "BeginPage") continue;
    const pxlread::Value* type = op.Find(0x27);  // MediaType
    media.push_back(std::to_string(static_cast<int>(op.Number(0x26))) + "/" + (type ? type->Text() : "-"));
  }
  return media;
}

// Transparency interleave: each transparency is followed by a sheet of plain paper that is a
// page of its own; a document of two pages makes four.
TEST_F(PdlPclXLJob, TransparenciesAreInterleavedWithPlainSheets) {
  Set(SETTINGS_FIELD(OhpInsertFlags), SettingsBit::OhpInsertOn.mask);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  const std::vector<std::string> media = PageMedia(read);
  ASSERT_EQ(media.size(), 4u);
  EXPECT_NE(media[0].find("/Transparency"), std::string::npos) << media[0];
  EXPECT_EQ(media[1].find("/Transparency"), std::string::npos) << media[1];
  EXPECT_NE(media[2].find("/Transparency"), std::string::npos) << media[2];
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(read.ops, 20, &pages), "");
  EXPECT_EQ(pages.size(), 4u);
}

// A cover that carries the first page's content, then the page after it on the cover's media:
// one BeginPage each, also with transparency interleave on (where the page after an inserted
// sheet would otherwise be begun twice).
TEST_F(PdlPclXLJob, ThePageAfterAContentCoverIsBegunOnce) {
  Set(SETTINGS_FIELD(CoverFlags), SettingsBit::CoverOn.mask);
  Set(SETTINGS_FIELD(CoverOptions), SettingsBit::CoverInsidePrinted.mask);
  for (bool interleave : {false, true}) {
    SCOPED_TRACE(interleave ? "interleave" : "plain");
    Set(SETTINGS_FIELD(OhpInsertFlags), interleave ? SettingsBit::OhpInsertOn.mask : 0u);
    MakePdl();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, uint64_t{1} << 34), 0);  // the cover
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_TRUE(pdl->GetPageState() & CPdlPclXL::kAfterContentInsert);
    Page();
    EXPECT_FALSE(pdl->GetPageState() & CPdlPclXL::kAfterContentInsert);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    pxlread::Job read;
    ASSERT_EQ(Read(TakeOutput(), &read), "");
    // With interleave each of the two sheets is followed by its plain sheet.
    const size_t expected = interleave ? 4u : 2u;
    EXPECT_EQ(PageMedia(read).size(), expected);
  }
}

// A blank page of a job that skips blank pages is printed zero times; a page drawn on is not.
TEST_F(PdlPclXLJob, BlankPagesAreSkippedByZeroCopies) {
  SetDeviceFlags(SetupFlag::PclXlOption.mask);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  RECTL rect = {100, 100, 200, 200};
  FillRectsOp fill{};
  fill.rects = &rect;
  fill.count = 1;
  EXPECT_EQ(pdl->FillRects(1, &fill), 0);
  Sheet(false, true);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  std::vector<double> copies;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "EndPage") copies.push_back(op.Number(0x31));
  EXPECT_EQ(copies, (std::vector<double>{0, 1}));
}

// A manual duplex job with the separator sheet begins with the instruction sheet, drawn into a
// bitmap of the job's drawing surface. This job has no drawing surface: the sheet is left out
// whole (no page begun without its stamp), and the job reads with its one page.
TEST_F(PdlPclXLJob, AnInstructionSheetThatCannotBeDrawnIsLeftOutWhole) {
  Set(SETTINGS_FIELD(DuplexFlags),
      static_cast<uint16_t>(SettingsBit::ManualDuplex.mask | SettingsBit::DuplexSeparator.mask));
  ASSERT_EQ(job->GetDrawingSurface(), nullptr);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  pxlread::Job read;
  ASSERT_EQ(Read(TakeOutput(), &read), "");
  EXPECT_EQ(PageMedia(read).size(), 1u);
}


// A security watermark member that records what it is asked; AttachJob answers attach.
class RecordingSecurity : public CApiSecurityPkg {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }
  bool OnPageEvent(int pdlId, CApiPDL*, CApiPrintJob*, int kind, const RECT* cell, float, int pageCounter,
                   const uint64_t*) override {
    calls.push_back("OnPageEvent " + std::to_string(pdlId) + " " + std::to_string(kind) + " " +
                    std::to_string(cell->right) + " " + std::to_string(pageCounter));
    return true;
  }
  void Init() override { calls.push_back("Init"); }
  void SetDocumentName(const char* name) override { calls.push_back(std::string("SetDocumentName ") + name); }
  bool AttachJob(int zero, CApiPDL*, CApiPrintJob*, int event) override {
    calls.push_back("AttachJob " + std::to_string(zero) + " " + std::to_string(event));
    return attach;
  }
  bool StartPage(CApiPrintJob*, int, const uint64_t*) override { return true; }
  void EmbedIDTracking(bool, bool, RECT*) override {}
  bool ScaleRect(RECT*) override { return true; }
  bool IsActiveFlag() override { return false; }
  bool IsJobCancelled() override { return false; }
  bool attach = true;
  Names calls;
};

// The first BeginPage of a job.
const pxlread::Operator* FirstBeginPage(const pxlread::Job& read) {
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "BeginPage") return &op;
  return nullptr;
}

// The custom page size: the print size a document is scaled to, else the custom paper (also
// when the print size is said to follow the paper); a print size on one of the regional papers
// takes its paper record's size. Sizes in 1/1000 inch are converted to the 1/10 mm that
// CustomMediaSize carries, sizes in millimetre units go as they are. The DEVMODE's own paper
// fields (here the A4 page's) never decide.
TEST_F(PdlPclXLJob, TheCustomPageSizeComesFromThePrintSizeOrTheCustomPaper) {
  auto zoom = [](uint32_t x, uint32_t y) { return (x << 7) | (y << 19); };
  constexpr uint32_t kInch = 0, kMillimetre = 2;
  const uint16_t noPaper = static_cast<uint16_t>(Data()->CountCapabilities(modelrec::kCatPaper));
  // A paper record made one of the regional papers for the test.
  ModelCapabilityRecord* regional = nullptr;
  uint16_t regionalIndex = 0;
  for (uint16_t i = 0; i < noPaper && !regional; ++i) {
    ModelCapabilityRecord* paper = Data()->FindCapability(modelrec::kCatPaper, i);
    if (paper && modelrec::Value(paper, modelrec::Paper::Code) == DMPAPER_A5) {
      regional = paper;
      regionalIndex = i;
    }
  }
  ASSERT_NE(regional, nullptr) << "the sample model has an A5 paper record";
  WriteField(regional, modelrec::Paper::Code, uint16_t{288});
  struct Case {
    const char* name;
    uint32_t zoomWord;
    short devPaper;
    uint16_t printSizeIndex;
    uint32_t paperUnit, paperWidth, paperLength;  // the custom paper (entry 0)
    uint32_t printUnit, printWidth, printLength;  // the print size (entry 1)
    double width, height;
  };
  const Case cases[] = {
      {"custom print size on an A4 page", zoom(50, 50), DMPAPER_A4, noPaper, kInch, 5000, 7000, kInch, 8500, 11000,
       2159, 2794},
      {"print size in millimetres", zoom(70, 70), DMPAPER_A4, noPaper, kInch, 5000, 7000, kMillimetre, 1500, 2000,
       1500, 2000},
      {"custom paper at its own size", zoom(100, 100), DMPAPER_USER, noPaper, kInch, 5000, 7000, kInch, 8500, 11000,
       1270, 1778},
      {"print size that follows the custom paper", (1u << 31) | zoom(50, 50), DMPAPER_USER, noPaper, kMillimetre,
       1234, 2345, kInch, 8500, 11000, 1234, 2345},
      {"regional paper as the print size", zoom(50, 50), DMPAPER_A4, regionalIndex, kInch, 5000, 7000, kInch, 8500,
       11000, 1480, 2100},
      {"print size beyond the attribute's range", zoom(50, 50), DMPAPER_A4, noPaper, kInch, 5000, 7000, kMillimetre,
       70000, 2000, 65535, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(SETTINGS_FIELD(PrintSizeFlags), c.zoomWord);
    Set(SETTINGS_FIELD(PrintSizeIndex), c.printSizeIndex);
    Set(CUSTOM_PAPER_FIELD(0, flags), c.paperUnit);
    Set(CUSTOM_PAPER_FIELD(0, width), c.paperWidth);
    Set(CUSTOM_PAPER_FIELD(0, length), c.paperLength);
    Set(CUSTOM_PAPER_FIELD(1, flags), c.printUnit);
    Set(CUSTOM_PAPER_FIELD(1, width), c.printWidth);
    Set(CUSTOM_PAPER_FIELD(1, length), c.printLength);
    DEVMODEW* dm = Data()->GetDevMode();
    ASSERT_NE(dm, nullptr);
    dm->dmPaperSize = c.devPaper;
    dm->dmPaperWidth = 2100;
    dm->dmPaperLength = 2970;
    MakePdl();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page();
    EXPECT_EQ(pdl->EndDoc(1), 0);
    pxlread::Job read;
    ASSERT_EQ(Read(TakeOutput(), &read), "");
    const pxlread::Operator* begin = FirstBeginPage(read);
    ASSERT_NE(begin, nullptr);
    const pxlread::Value* size = begin->Find(0x2F);  // CustomMediaSize
    ASSERT_NE(size, nullptr) << "a custom-size page";
    EXPECT_EQ(size->At(0), c.width);
    EXPECT_EQ(size->At(1), c.height);
    EXPECT_EQ(begin->Number(0x30), 2) << "CustomMediaSizeUnits: 1/10 mm";
  }
  WriteField(regional, modelrec::Paper::Code, uint16_t{DMPAPER_A5});
}

// The universal driver bound to another maker's printer names the media size of BeginPage; on
// one of this family's printers, and outside the universal driver, the size goes by its code.
// The model takes the extended size codes, which the size names are given for.
TEST_F(PdlPclXLJob, TheUniversalDriverNamesTheMediaSizeOnAnotherMakersPrinter) {
  WriteField(Model(), modelrec::Model::Word178, uint16_t{20});
  auto setMakerDevice = [](int value) {
    CPrinterData admin;
    ASSERT_TRUE(admin.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(admin.SetUniversalZembriaDevice(value));
  };
  struct Case {
    bool universal;
    int makerDevice;
    bool named;
  };
  for (const Case& c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.universal) + " " + std::to_string(c.makerDevice));
    setMakerDevice(c.makerDevice);
    Data()->SetUniversalFlag(c.universal);
    DEVMODEW* dm = Data()->GetDevMode();
    ASSERT_NE(dm, nullptr);
    dm->dmPaperSize = DMPAPER_A4;
    MakePdl();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page();
    Page();
    EXPECT_EQ(pdl->EndDoc(1), 0);
    pxlread::Job read;
    ASSERT_EQ(Read(TakeOutput(), &read), "");
    int pages = 0;
    for (const pxlread::Operator& op : read.ops) {
      if (std::string(pxlread::OperatorName(op.code)) != "BeginPage") continue;
      ++pages;
      const pxlread::Value* size = op.Find(0x25);  // MediaSize
      ASSERT_NE(size, nullptr);
      if (c.named) {
        EXPECT_EQ(size->tag, 0xC8) << "a ubyte array";
        EXPECT_EQ(size->Text(), "A4");
      } else {
        EXPECT_EQ(size->tag, 0xC0) << "a ubyte";
        EXPECT_EQ(size->At(0), 108) << "A4's code";
      }
    }
    EXPECT_EQ(pages, 2);
  }
  Data()->SetUniversalFlag(false);
  setMakerDevice(0);
}

// The second pass of a manual duplex job starts a job of its own whose colour lines are those
// of the first pass's header: with the colour adjustment off neither header carries the
// adjustment's levels, with the RGB levels on both carry the same three lines.
TEST_F(PdlPclXLJob, TheSecondPassOfAManualDuplexJobRepeatsTheHeadersColourLines) {
  UseColourPrinter();
  SetColourClass(4);
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::ManualDuplex.mask));
  auto colourLines = [](const std::string& header) {
    Names lines;
    for (size_t at = 0; (at = header.find("@PJL SET Z", at)) != std::string::npos;) {
      const size_t end = header.find("\r\n", at);
      const std::string line = header.substr(at, end - at);
      for (const char* name : {"ZCOLORMODE", "ZGLOSS", "ZHUE", "ZSATURATION", "ZLIGHTNESS", "ZCONTRAST", "ZRGBLEVEL"})
        if (line.find(name) != std::string::npos) lines.push_back(line);
      at = end;
    }
    return lines;
  };
  for (bool rgbLevels : {false, true}) {
    SCOPED_TRACE(rgbLevels ? "RGB levels" : "no adjustment");
    Set(SETTINGS_FIELD(ColorAdj), rgbLevels ? 1u : 0u);
    Set(SETTINGS_FIELD(ColorAdjFlags), rgbLevels ? 1u : 0u);
    MakePdl();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page();
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, uint64_t{1} << (32 + pdlkit::kEntrySecondPass)), 0);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    const std::string bytes = TakeOutput();
    // Each pass's header: from its Universal Exit Language to the line entering PCL XL.
    std::vector<std::string> headers;
    for (size_t enter = 0; (enter = bytes.find("@PJL ENTER LANGUAGE=PCLXL", enter)) != std::string::npos; ++enter) {
      const size_t uel = bytes.rfind("\x1b%-12345X@PJL", enter);
      ASSERT_NE(uel, std::string::npos);
      headers.push_back(bytes.substr(uel, bytes.find("\r\n", enter) + 2 - uel));
    }
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(pdltest::CheckPjlLines(headers[1]), "") << headers[1];
    const Names first = colourLines(headers[0]);
    EXPECT_EQ(colourLines(headers[1]), first);
    const bool levels = std::any_of(first.begin(), first.end(),
                                    [](const std::string& l) { return l.find("ZRGBLEVEL") != std::string::npos; });
    EXPECT_EQ(levels, rgbLevels);
  }
}

// A feature set member of a given kind that answers nothing else.
class KindMember : public CApiCommonFeatureSet {
 public:
  explicit KindMember(int kind) : kind_(kind) {}
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kind_; }

 private:
  int kind_;
};

// A job whose chain is the test's own, with or without printer data.
class ChainJob : public CaptureJob {
 public:
  ChainJob() { featureSets = &members; }
  CObjArray<CApiCommonFeatureSet> members;
};

// The security walk sets up the security watermark package when it is the first member of a
// security kind, also without printer data (there are then no records to check); it ends at an
// older security plug-in ahead of it, and a chain of the main member alone is not walked.
TEST_F(PdlPclXLJob, TheSecurityWalkEndsAtTheFirstSecurityMember) {
  constexpr int kMain = kFeatureSetMain, kOlder = kFeatureSetSecurityPlugIn, kPackage = CApiSecurityPkg::kKind;
  struct Case {
    const char* name;
    std::vector<int> chain;
    bool withData;
    bool setUp;
  };
  const Case cases[] = {
      {"package after the main member", {kMain, kPackage}, true, true},
      {"without printer data", {kMain, kPackage}, false, true},
      {"an older plug-in ahead of the package", {kMain, kOlder, kPackage}, true, false},
      {"an older plug-in ahead, without printer data", {kMain, kOlder, kPackage}, false, false},
      {"an older plug-in after the package", {kMain, kPackage, kOlder}, true, true},
      {"the package alone", {kPackage}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainJob chainJob;
    chainJob.printerData = c.withData ? Data() : nullptr;
    RecordingSecurity package;
    std::vector<std::unique_ptr<KindMember>> others;
    for (int kind : c.chain) {
      CApiCommonFeatureSet* member = &package;
      if (kind != kPackage) member = others.emplace_back(std::make_unique<KindMember>(kind)).get();
      chainJob.members.Insert(member, 1, chainJob.members.GetCount());
    }
    CPdlPclXL object;
    object.Attach(&chainJob);
    object.InitSecurityPlugIn();
    EXPECT_EQ(!package.calls.empty() && package.calls[0] == "Init", c.setUp);
    chainJob.members.DetachAt(0, chainJob.members.GetCount());
  }
}

// A watermark member that counts its page events.
class CountingWatermark : public CApiWatermark {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }
  bool OnPageEvent(int, CApiPDL*, CApiPrintJob*, int, const RECT*, float, int, const uint64_t*) override {
    ++events;
    return true;
  }
  int events = 0;
};

// The security watermark member is set up with the document's name and gets the page events
// while its records are on; at a resolution other than 600 dpi both records are switched off
// for the job and the member is asked nothing. A blank page that is printed zero times gets
// no watermark.
TEST_F(PdlPclXLJob, PageEventsReachTheSecurityAndWatermarkMembers) {
  CObjArray<CApiCommonFeatureSet>* members = job->GetFeatureSets();
  ASSERT_NE(members, nullptr);
  ASSERT_EQ(members->GetCount(), 0) << "this job's chain is the test's own";
  // The two records as the security watermark module adds them to the DEVMODE.
  auto* printerData = dynamic_cast<CPrinterData*>(Data());
  ASSERT_NE(printerData, nullptr);
  printerData->SetPrivateRecordsEditable(true);
  for (uint16_t id : {securityselection::kId, securityblock::kId}) {
    std::vector<uint8_t> bytes(256);
    DevmodePrivateRecord head{kDevmodeRecordTag, id, 0, 324, 0, static_cast<uint32_t>(bytes.size())};
    std::memcpy(bytes.data(), &head, sizeof head);
    ASSERT_TRUE(Data()->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(bytes.data())));
  }
  printerData->SetPrivateRecordsEditable(false);
  DevmodePrivateRecord* selection = Data()->FindDevModeRecord(securityselection::kId, 0);
  DevmodePrivateRecord* security = Data()->FindDevModeRecord(securityblock::kId, 0);
  ASSERT_NE(selection, nullptr);
  ASSERT_NE(security, nullptr);
  RecordingSecurity package;
  CountingWatermark watermark;
  members->Insert(&package, 1, 0);
  members->Insert(&watermark, 1, 1);
  struct Restore {
    CObjArray<CApiCommonFeatureSet>* m;
    ~Restore() { m->DetachAt(0, m->GetCount()); }
  } restore{members};

  auto turnOn = [&] {
    ASSERT_TRUE(WriteFieldIn(selection, selection->dwLength, securityselection::On, 1u));
    ASSERT_TRUE(WriteFieldIn(security, security->dwLength, securityblock::On, 1u));
  };
  const RECT cell{0, 0, 4800, 6600};
  const uint64_t start = 0;
  DEVMODEW* dm = Data()->GetDevMode();
  ASSERT_NE(dm, nullptr);
  dm->dmPrintQuality = dm->dmYResolution = 600;
  turnOn();
  pdl->InitSecurityPlugIn();
  EXPECT_TRUE(pdl->NotifySecurityPlugIn(2, &cell, 1.0f, 3, &start));
  package.attach = false;
  EXPECT_TRUE(pdl->NotifySecurityPlugIn(1, &cell, 1.0f, 4, &start));
  EXPECT_TRUE(pdl->NotifySecurityPlugIn(0, &cell, 1.0f, 5, &start));
  ASSERT_GE(package.calls.size(), 2u);
  EXPECT_EQ(package.calls[0], "Init");
  EXPECT_EQ(package.calls[1].rfind("SetDocumentName ", 0), 0u);
  EXPECT_EQ(Names(package.calls.begin() + 2, package.calls.end()),
            (Names{"AttachJob 0 2", "OnPageEvent 0 2 4800 3", "AttachJob 0 1", "AttachJob 0 0", "OnPageEvent 0 0 4800 5"}));

  package.calls.clear();
  dm->dmPrintQuality = dm->dmYResolution = 300;
  turnOn();
  pdl->InitSecurityPlugIn();
  EXPECT_EQ(ReadFieldIn(security, security->dwLength, securityblock::On), 0u) << "switched off at 300 dpi";
  EXPECT_EQ(ReadFieldIn(selection, selection->dwLength, securityselection::On), 0u);
  EXPECT_FALSE(pdl->NotifySecurityPlugIn(2, &cell, 1.0f, 3, &start)) << "the selection is off";
  for (const std::string& call : package.calls) {
    EXPECT_EQ(call.rfind("AttachJob", 0), std::string::npos) << call;
  }

  // The watermark member: a page with drawing gets its events, a skipped blank page none.
  SetDeviceFlags(SetupFlag::PclXlOption.mask);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(2, &cell, 1.0f, 1, &start));
  EXPECT_EQ(watermark.events, 0) << "a blank page";
  RECTL rect = {100, 100, 200, 200};
  FillRectsOp fill{};
  fill.rects = &rect;
  fill.count = 1;
  EXPECT_EQ(pdl->FillRects(1, &fill), 0);
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(2, &cell, 1.0f, 1, &start));
  EXPECT_EQ(watermark.events, 1);
  Sheet(false, true);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace
