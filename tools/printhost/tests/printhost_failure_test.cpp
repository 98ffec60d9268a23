// A PDF job that fails in the PDF module, run through the print host program: the document
// cannot be saved, or no temporary file can hold it. The failure reaches the program (a
// non-zero exit naming DrvEndDoc or DrvSendPage), the spooler keeps the job marked failed
// and never delivers it, and nothing at the port's path or the save path is replaced. A PDF
// module that cannot be had (missing, a link out of the driver folder, or making no object)
// fails the job at DrvStartDoc.
//
// The tests run as root, which writes into any folder whatever its mode bits: a folder that
// "cannot be written" is therefore a path that runs through a regular file (no file can be
// made below a file), and a full disk is a small tmpfs mounted for the test (skipped where
// mounting is not allowed).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <windows.h>
#include <winspool.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "HostMachine.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PdfTools.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOldContent[] = "the file that was here before\n";

void WriteHostFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The printer's jobs as the spooler lists them.
struct JobState {
  DWORD status = 0;
  std::u16string statusText;
};

std::vector<JobState> Jobs() {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, &defaults));
  DWORD needed = 0, count = 0;
  EnumJobsW(printer, 0, 100, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  std::vector<JobState> jobs;
  if (needed && EnumJobsW(printer, 0, 100, 1, buffer.data(), needed, &needed, &count)) {
    const auto* records = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
      jobs.push_back({records[i].Status, records[i].pStatus ? std::u16string(records[i].pStatus) : u""});
  }
  ClosePrinter(printer);
  return jobs;
}

// The job of the run ended failed: one job, in error, not printed.
void ExpectOneFailedJob() {
  const std::vector<JobState> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].status & JOB_STATUS_ERROR) << "status " << jobs[0].status;
  EXPECT_FALSE(jobs[0].status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) << "status " << jobs[0].status;
}

// The printer saves each document as "QvPdf.pdf" in folder (a Windows path of the machine)
// instead of sending it: the setup data's save option with the default file name.
void SaveDocumentsIn(const std::u16string& folder) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  WriteField(setup, SetupField::PdfSaveFlags, static_cast<uint16_t>(ReadField(setup, SetupField::PdfSaveFlags) | 1));
  WriteField(setup, SetupField::PdfSaveToFile, 0x10000u);  // the default name, no date suffix
  constexpr size_t kUnits = sizeof(decltype(SetupField::PdfPath)::type) / sizeof(char16_t);
  ASSERT_LT(folder.size(), kUnits);
  char16_t* text = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(setup) + SetupField::PdfPath.offset);
  std::fill(text, text + kUnits, u'\0');
  folder.copy(text, folder.size());
  ASSERT_TRUE(pd.SaveSetupData());
}

// Whether a host file still holds exactly the old content (without printing a whole PDF
// into the test's output when it does not).
::testing::AssertionResult HoldsOldContent(const std::string& path) {
  const std::string now = zotest::ReadHostFile(path);
  if (now == kOldContent) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds " << now.size() << " bytes starting \""
                                       << now.substr(0, 16) << "\"";
}

hostmachine::Machine HostOf(const testmachine::Machine& m) { return {m.dir, m.portFile, ""}; }

hostmachine::Run PrintThroughHost(const testmachine::Machine& m, const std::vector<std::string>& environment = {}) {
  return hostmachine::RunHostWithOutput(HostOf(m), {"--quiet", pdfprint::kPrinter}, environment);
}

std::vector<std::string> FailureFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// A PDF saved into a folder that cannot be written: the path runs through a regular file.
TEST(FailedPdf, ASaveIntoAFolderThatCannotBeWrittenFailsTheJob) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  WriteHostFile(m.dir + "/root/out/blocker", "a file, not a folder\n");
  SaveDocumentsIn(u"C:\\out\\blocker");
  WriteHostFile(m.portFile, kOldContent);

  const hostmachine::Run run = PrintThroughHost(m);
  EXPECT_NE(run.code, 0) << run.out;
  EXPECT_NE(run.err.find("DrvEndDoc"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
  ExpectOneFailedJob();
  EXPECT_TRUE(HoldsOldContent(m.portFile));
  EXPECT_EQ(zotest::ReadHostFile(m.dir + "/root/out/blocker"), "a file, not a folder\n");
}

// A direct-print job needs its file whole before the PJL header that states its size: when
// no temporary file can be made the job fails, and the port's target keeps what it had.
struct NoTemporaryFile {
  const char* what;
  std::string user;        // the user who prints (their temporary folder follows the name)
  bool blockTempFolder;    // the user's temporary folder is a regular file
};

void PrintTo(const NoTemporaryFile& c, std::ostream* out) { *out << c.what; }

class FailedPdfWithoutTemporaryFile : public ::testing::TestWithParam<NoTemporaryFile> {};

TEST_P(FailedPdfWithoutTemporaryFile, SendsNothingAndFailsTheJob) {
  SKIP_UNLESS_PDF_MODULE();
  const NoTemporaryFile& c = GetParam();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  if (c.blockTempFolder) {
    fs::create_directories(m.dir + "/root/Users/" + c.user + "/AppData");
    WriteHostFile(m.dir + "/root/Users/" + c.user + "/AppData/Local", "not a folder\n");
  }
  WriteHostFile(m.portFile, kOldContent);

  const hostmachine::Run run = PrintThroughHost(m, {"ZO_USER=" + c.user});
  EXPECT_NE(run.code, 0) << c.what << ": " << run.out;
  EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
  ExpectOneFailedJob();
  EXPECT_TRUE(HoldsOldContent(m.portFile)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPdfWithoutTemporaryFile,
    ::testing::Values(NoTemporaryFile{"TempFolderIsAFile", "tester", true},
                      NoTemporaryFile{"QuotationMarkInTheUserName", "A\"B", false},
                      NoTemporaryFile{"UserNameOf5000Characters", std::string(5000, 'u'), false}),
    [](const ::testing::TestParamInfo<NoTemporaryFile>& info) { return std::string(info.param.what); });

// A save path that is a symbolic link: the document replaces the link, and the file the link
// points to keeps its content.
TEST(SavedPdf, ASavePathThatIsALinkIsReplacedAndItsTargetKept) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  const std::string target = m.dir + "/root/out/precious.txt";
  const std::string link = m.dir + "/root/out/QvPdf.pdf";
  WriteHostFile(target, kOldContent);
  fs::create_symlink(target, link);
  SaveDocumentsIn(u"C:\\out");

  const hostmachine::Run run = PrintThroughHost(m);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(HoldsOldContent(target)) << run.err;
  EXPECT_FALSE(fs::is_symlink(link));
  const std::string saved = zotest::ReadHostFile(link);
  EXPECT_EQ(saved.compare(0, 5, "%PDF-"), 0);
  EXPECT_TRUE(pdftest::QpdfCheckClean(link));
  for (const std::string& name : FailureFilesIn(m.dir + "/root/out")) EXPECT_EQ(name.find("~QV"), std::string::npos) << name;
}

// The PDF module of the driver folder spoiled after its installation: gone, replaced by a
// link to a library outside the folder (which is never loaded), or replaced by a library whose
// GetClass makes no PDF object. The document cannot start: the program fails naming
// DrvStartDoc and the missing module, the job is kept failed, and the port's file is neither
// made nor replaced.
enum class SpoiledModule { Missing, LinkedFromOutside, MakesNoObject };

struct ModuleFailure {
  const char* what;
  SpoiledModule spoiled;
  bool portFileBefore;   // a file from an earlier print is at the port's path
  const char* cause;     // the debug line that names the cause
};

void PrintTo(const ModuleFailure& c, std::ostream* out) { *out << c.what; }

class FailedPdfModule : public ::testing::TestWithParam<ModuleFailure> {};

TEST_P(FailedPdfModule, FailsTheJobAtItsStartAndLeavesThePortFile) {
  SKIP_UNLESS_PDF_MODULE();
  const ModuleFailure& c = GetParam();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  fs::path module;
  for (const auto& entry : fs::recursive_directory_iterator(m.dir + "/root"))
    if (entry.is_regular_file() && entry.path().filename() == "VZPDQX64.dll") module = entry.path();
  ASSERT_FALSE(module.empty());
  switch (c.spoiled) {
    case SpoiledModule::Missing:
      fs::remove(module);
      break;
    case SpoiledModule::LinkedFromOutside: {
      const std::string outside = m.dir + "/outside-VZPDQX64.dll";
      fs::copy_file(module, outside);
      fs::remove(module);
      fs::create_symlink(outside, module);
      break;
    }
    case SpoiledModule::MakesNoObject:
      // The render filter's library knows no class of a PDL module.
      zotest::ReplaceWithCopy(module.parent_path() / "VZRFQX64.dll", module);
      break;
  }
  if (c.portFileBefore) WriteHostFile(m.portFile, kOldContent);

  const hostmachine::Run run = PrintThroughHost(m, {"ZO_DEBUG=1"});
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("printhost: DrvStartDoc failed: the library cannot be loaded (GetLastError 126)"), std::string::npos)
      << run.err.substr(0, 2000);
  EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err.substr(0, 2000);
  ExpectOneFailedJob();
  if (c.portFileBefore)
    EXPECT_TRUE(HoldsOldContent(m.portFile));
  else
    EXPECT_FALSE(fs::exists(m.portFile)) << zotest::ReadHostFile(m.portFile).size() << " bytes at the port";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPdfModule,
    ::testing::Values(
        ModuleFailure{"ModuleFileMissing", SpoiledModule::Missing, true,
                      "CPrintJob::LoadModuleLibrary: the module file cannot be opened"},
        ModuleFailure{"ModuleLinkedFromOutsideTheDriverFolder", SpoiledModule::LinkedFromOutside, false,
                      "CPrintJob::LoadModuleLibrary: the module file is a link to a file outside the driver folder"},
        ModuleFailure{"ModuleMakesNoObject", SpoiledModule::MakesNoObject, true,
                      "CPrintJob::LoadPdlModules: the PDL module makes no object of the record's class"}),
    [](const ::testing::TestParamInfo<ModuleFailure>& info) { return std::string(info.param.what); });

// A saved document may be secret: a new file is its owner's alone, and a file it replaces
// keeps its permissions (one readable by the group stays so, one of the owner's alone too).
TEST(SavedPdf, ANewFileIsOwnerOnlyAndAReplacedFileKeepsItsPermissions) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  const std::string saved = m.dir + "/root/out/QvPdf.pdf";
  SaveDocumentsIn(u"C:\\out");
  using P = fs::perms;
  const P group = P::owner_read | P::owner_write | P::group_read;
  for (const bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "replacing a file the group reads" : "a new file");
    if (replaces) {
      WriteHostFile(saved, kOldContent);
      fs::permissions(saved, group, fs::perm_options::replace);
    }
    const hostmachine::Run run = PrintThroughHost(m);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(zotest::ReadHostFile(saved).compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(fs::status(saved).permissions() & P::all, replaces ? group : P::owner_read | P::owner_write);
  }
}

// A save onto a full disk (a tmpfs of 64 KiB, too small for the sample document) keeps the
// file that was at the save path and leaves no part of the new one.
class SavedPdfOnFullDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
  }
  bool Mount(const std::string& folder) {
    fs::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    mounted_ = folder;
    return true;
  }
  std::string mounted_;
};

TEST_F(SavedPdfOnFullDisk, KeepsTheOldFileAndFailsTheJob) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  const std::string folder = m.dir + "/root/small";
  if (!Mount(folder)) GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
  WriteHostFile(folder + "/QvPdf.pdf", kOldContent);
  SaveDocumentsIn(u"C:\\small");

  const hostmachine::Run run = PrintThroughHost(m);
  EXPECT_NE(run.code, 0) << run.out;
  EXPECT_NE(run.err.find("DrvEndDoc"), std::string::npos) << run.err;
  ExpectOneFailedJob();
  EXPECT_TRUE(HoldsOldContent(folder + "/QvPdf.pdf"));
  EXPECT_EQ(FailureFilesIn(folder), std::vector<std::string>{"QvPdf.pdf"});
}

}  // namespace
