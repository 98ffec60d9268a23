// The PDF module's entry layer: the class factory and the module commands of the module
// manager, called as the host calls the exports, over an in-memory set of "PDL%d" records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "PdfDlg.h"
#include "PdlPdf.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "platform/ui.h"
#include "printerdata/ApiModuleMgr.h"

// Calls the module's C exports directly and checks their return codes, the objects they hand out
// and the records they leave behind. A fake module manager plays the host: the module looks up and
// stores its record there under names such as "PDL1", and the tests prefill or inspect that map.
// The fixture is built anew for each test, so the map starts empty, while the message box log and
// the answer variable belong to the process and are cleared in SetUp and TearDown.
extern "C" void* GetClass(const char* className, unsigned hostVersion);
extern "C" int InstallModule(CApiModuleMgr* host, int);
extern "C" int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...);

namespace {

// Has real behaviour for the record calls and the file version; the other overrides give fixed
// answers or hand back the destination pointer unwritten.
class FakeModuleMgr : public CApiModuleMgr {
 public:
  void* GetInterface(int) override { return nullptr; }
  uint32_t InstallModule(const WCHAR*, int) override { return 0; }
  uint32_t UninstallModule(const WCHAR*, int) override { return 0; }
  uint32_t ReservedModuleOperation(const WCHAR*, int) override { return 0; }
  uint64_t GetFileVersion(const WCHAR*) override { return 0x0001000200030004ull; }
  bool IsWindows9x() override { return false; }
  // Clears the caller's record before the lookup, so a miss answers false and leaves zeros instead
  // of older contents.
  bool GetModuleRecord(const char* valueName, ModuleEntryRecord* record) override {
    *record = {};
    auto found = records.find(valueName);
    if (found == records.end()) return false;
    *record = found->second;
    return true;
  }
  bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) override {
    // Counted before the failure switch, so a refused write counts too but leaves the map as it
    // was.
    ++writes;
    if (failWrites) return false;
    records[valueName] = *record;
    return true;
  }
  // Notes the name only, for example "PDL" and 2 give "PDL2"; the entry stays in the map, so tests
  // look at removed.
  bool RemoveModuleRecordAt(const char* family, uint32_t n) override {
    removed = std::string(family) + std::to_string(n);
    return true;
  }
  bool ReservedPathOperation(const WCHAR*, const WCHAR*, int) override { return true; }
  const WCHAR* GetPrinterName() override { return u"Office"; }
  bool SetPrinterDataValue(const char*, uint32_t, const void*, uint32_t) override { return true; }
  bool IsPdlSupportedByModel(uint16_t) override { return false; }
  bool IsPlugInSupportOn() override { return false; }
  char* CopyNarrow(char* dst, const char*) override { return dst; }
  WCHAR* CopyWide(WCHAR* dst, const WCHAR*) override { return dst; }
  char* WideToNarrow(char* dst, const WCHAR*, bool) override { return dst; }
  WCHAR* NarrowToWide(WCHAR* dst, const char*, bool) override { return dst; }

  // Leaves the file and class names empty, so a module that finds its record among these does so
  // without them.
  static ModuleEntryRecord Record(uint32_t kind, uint32_t flags, uint64_t version) {
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    record.dwKind = kind;
    record.dwFlags = flags;
    record.qwFileVersion = version;
    return record;
  }

  std::map<std::string, ModuleEntryRecord> records;
  bool failWrites = false;
  int writes = 0;
  std::string removed;
};

class PdfModuleEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxLog();
  }
  void TearDown() override { unsetenv("ZO_MSGBOX_ANSWERS"); }
  FakeModuleMgr host;
};

// The record's bytes: the given fields at their offsets and every other byte 0.
std::string ExpectedRecord(uint64_t version) {
  // Covers the whole 160-byte record, gaps included, such as bytes 140 to 143 between the flags
  // and the version. An unset byte in the written record therefore fails the comparison.
  std::string bytes(160, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put32(0, 160);
  // The 12 bytes are the name without its terminator, which the zero fill supplies. The four names
  // start 32 bytes apart, at 4, 36, 68 and 100.
  std::memcpy(&bytes[4], "VZPDQX64.dll", 12);
  std::memcpy(&bytes[36], "CPdlPdf", 7);
  std::memcpy(&bytes[68], "VZPDQX64.dll", 12);
  std::memcpy(&bytes[100], "CPdlPdfControlSet", 17);
  put32(132, 1216);
  put32(136, 0x107);
  std::memcpy(&bytes[144], &version, 8);
  return bytes;
}

TEST_F(PdfModuleEntry, GetClassAnswersThePdlObjectAndTheCollectionWhateverTheCase) {
  for (const char* name : {"CPdlPdf", "cpdlpdf", "CPDLPDF"}) {
    // The export returns void*, so the pointer goes to CApiPDL first and is downcast to CPdlPdf
    // from there; a direct cast would skip the base conversion.
    auto* pdl = static_cast<CApiPDL*>(GetClass(name, 14));
    ASSERT_NE(pdl, nullptr) << name;
    EXPECT_EQ(static_cast<CPdlPdf*>(pdl)->JobControl().GetPdlKind(), static_cast<uint32_t>(kPdlPdf));
    EXPECT_NE(static_cast<CPdlPdf*>(pdl)->GetPrinter(), nullptr);
    // The caller owns what GetClass returns and deletes it through the interface type.
    delete pdl;
  }
  for (const char* name : {"CPdlPdfControlSet", "cpdlpdfcontrolset"}) {
    auto* collection = static_cast<CApiCtrlSetCollection*>(GetClass(name, 14));
    ASSERT_NE(collection, nullptr) << name;
    EXPECT_EQ(collection->GetModuleIndex(), 0);
    delete collection;
  }
  // The options dialog, by the name the PDL settings dialog asks for.
  auto* dialog = static_cast<CApiPDLDlg*>(GetClass("pdldlg", 14));
  EXPECT_NE(dynamic_cast<PDLPdfDLG*>(dialog), nullptr);
  delete dialog;
  // Names have to match in full: "CPdlPdfX" only begins with a known name and gets null, as the
  // empty string does.
  for (const char* name : {"CPdlZpdl", "CPdlPdfX", ""}) EXPECT_EQ(GetClass(name, 14), nullptr) << name;
  EXPECT_EQ(GetClass(nullptr, 14), nullptr);
  EXPECT_TRUE(platform::MessageBoxLog().empty()) << "no message for an unknown class";
}

TEST_F(PdfModuleEntry, AnotherHostVersionShowsTheMismatchAndAnswersNull) {
  // Presets the answer for the message box that the call with version 13 brings up.
  setenv("ZO_MSGBOX_ANSWERS", "IDOK", 1);
  EXPECT_EQ(GetClass("CPdlPdf", 13), nullptr);
  const auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].caption, u"Driver version mismatch!");
  EXPECT_EQ(log[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  // Compares the icon bits alone, so the test does not fix which buttons the box has.
  EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(PdfModuleEntry, InstallWritesTheRecordAndRewritesItInPlace) {
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdInstall, &host, 0), 0);
  ASSERT_EQ(host.records.count("PDL1"), 1u);
  const ModuleEntryRecord& record = host.records["PDL1"];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record), sizeof record), ExpectedRecord(0x0001000200030004ull));

  // Spoils the stored version so that the second install is visible; without this an install that
  // wrote nothing would pass as well.
  host.records["PDL1"].qwFileVersion = 1;
  EXPECT_EQ(InstallModule(&host, 0), 0);
  EXPECT_EQ(host.records.size(), 1u) << "the second install rewrites PDL1";
  EXPECT_EQ(host.records["PDL1"].qwFileVersion, 0x0001000200030004ull);
}

TEST_F(PdfModuleEntry, InstallTakesTheFirstFreeNumberAfterOtherModules) {
  // Kinds 1200 and 1203 differ from this module's 1216, so both records count as foreign, numbers
  // 1 and 2 are taken and the install lands on 3.
  host.records["PDL1"] = FakeModuleMgr::Record(1200, 0x100, 7);
  host.records["PDL2"] = FakeModuleMgr::Record(1203, 0x103, 7);
  EXPECT_EQ(InstallModule(&host, 0), 0);
  ASSERT_EQ(host.records.count("PDL3"), 1u);
  EXPECT_EQ(host.records["PDL3"].dwKind, 1216u);
  EXPECT_EQ(host.records["PDL1"].dwKind, 1200u);
  EXPECT_EQ(host.records["PDL2"].dwKind, 1203u);

  // With the write refused the install answers 5 instead of 0.
  host.failWrites = true;
  EXPECT_EQ(InstallModule(&host, 0), 5);
}

TEST_F(PdfModuleEntry, UninstallRemovesItsOwnRecord) {
  // Without a record of its own the module answers 11 and asks for no removal.
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdUninstall, &host, 0), 11);
  EXPECT_EQ(host.removed, "");
  // The foreign record comes first, so the number 2 passed to the removal has to come from a
  // search.
  host.records["PDL1"] = FakeModuleMgr::Record(1200, 0x100, 0);
  host.records["PDL2"] = FakeModuleMgr::Record(1216, 0x107, 0);
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdUninstall, &host, 0), 0);
  EXPECT_EQ(host.removed, "PDL2");
}

TEST_F(PdfModuleEntry, OtherCommandsAreUnknown) {
  uint32_t size = 0;
  EXPECT_EQ(RunQVModuleCmd(603, &host, 0), 10);
  // The extra pointer must stay untouched by a command that is not handled, hence the check that
  // size is still 0.
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdPrivateSize, &host, 0, &size), 10);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(RunQVModuleCmd(0, &host, 0), 10);
  EXPECT_TRUE(host.records.empty());
}

TEST_F(PdfModuleEntry, QueryAnswersTheStateOfItsRecord) {
  struct Case {
    uint32_t flags;  // 0: no record of this module
    uint32_t state;
    uint64_t recordedVersion;
  };
  // 0x107 and 0x007 differ only in bit 0x100: with it the state is 901, without it 902. No record
  // at all gives 903 and a recorded version of 0.
  for (const Case& c : {Case{0, 903, 0}, Case{0x107, 901, 0x55}, Case{0x007, 902, 0x55}}) {
    host.records.clear();
    // The foreign record carries version 0x99, which would show up in the answer if the wrong
    // record were read.
    host.records["PDL1"] = FakeModuleMgr::Record(1200, 0x100, 0x99);
    if (c.flags) host.records["PDL2"] = FakeModuleMgr::Record(1216, c.flags, 0x55);
    ModuleQueryRecord answer;
    // Filled with 0xCC so that a field the query leaves unwritten cannot pass for a zero.
    std::memset(&answer, 0xCC, sizeof answer);
    EXPECT_EQ(RunQVModuleCmd(ModuleCmdQuery, &host, 0, &answer), 0);
    EXPECT_EQ(answer.dwState, c.state) << c.flags;
    EXPECT_EQ(answer.qwRecordVersion, c.recordedVersion) << c.flags;
    EXPECT_EQ(answer.qwFileVersion, 0x0001000200030004ull);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&answer)[offsetof(ModuleQueryRecord, dwAutoInstall)], 0);
    EXPECT_NE(answer.szModulePath[0], 0) << "the module's own path";
  }
  // A null answer pointer gives 0xFFFF. The cast gives the variadic argument the pointer type that
  // the command works with.
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdQuery, &host, 0, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFF);
}

}  // namespace
