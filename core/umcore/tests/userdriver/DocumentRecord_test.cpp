// The document record: the marker of a document name that names a document information
// file and the path the file may have; the record handled on a job of the test machine with
// the printer's own default DEVMODE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "JobFixture.h"
#include "EnabledPdev.h"
#include "RecordBuilders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/DocumentInfoLayout.h"
#include "userdriver/DocumentNameMarker.h"
#include "userdriver/UserDriver.h"
#include "zotest.h"

namespace {

TEST(DocumentNameMarker, TheMarkerGivesCountFileAndTitle) {
  const struct {
    std::u16string name;
    bool marked;
    uint32_t count;
    std::u16string file;
    bool hasTitle;
    std::u16string title;
  } cases[] = {
      // The title is the second '#'-delimited token: the marker word itself.
      {u"1024zoinfo.tmp#VZJ#Report", true, 1024, u"zoinfo.tmp", true, u"VZJ"},
      {u"16C:\\Temp\\a.tmp#JavaPellor#x", true, 16, u"C:\\Temp\\a.tmp", true, u"JavaPellor"},
      {u"#JavaPellor#Title", true, 0, u"", false, u""},
      {u"0file#VZJ#Title", true, 0, u"", false, u""},
      {u"Report #VZJ# draft", false, 0, u"", false, u""},
      {u"12 apples#VJZ#", false, 0, u"", false, u""},
      {u"Quarterly report", false, 0, u"", false, u""},
      {u"99999999999file#VZJ#", true, UINT32_MAX, u"file", true, u"VZJ"},
  };
  for (const auto& c : cases) {
    DocumentNameMarker marker;
    ASSERT_EQ(ParseDocumentNameMarker(c.name, &marker), c.marked) << std::string(c.name.begin(), c.name.end());
    if (!c.marked) continue;
    EXPECT_EQ(marker.byteCount, c.count);
    EXPECT_EQ(marker.fileName, c.file);
    EXPECT_EQ(marker.hasTitle, c.hasTitle);
    EXPECT_EQ(marker.title, c.title);
  }
}

TEST(DocumentNameMarker, OnlyAFileOfTheTemporaryFolderIsAccepted) {
  const std::u16string temp = u"C:\\Users\\ann\\AppData\\Local\\Temp\\";
  const struct {
    std::u16string named;
    bool accepted;
  } cases[] = {
      {u"zoinfo.tmp", true},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\zoinfo.tmp", true},
      {u"c:/users/ANN/appdata/local/temp/zoinfo.tmp", true},
      {u"", false},
      {u"..", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\..\\Temp\\zoinfo.tmp", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\sub\\zoinfo.tmp", false},
      {u"C:\\Windows\\System32\\config\\SAM", false},
      {u"..\\..\\secret.txt", false},
      {u"\\\\server\\share\\zoinfo.tmp", false},
      {u"zoinfo.tmp:stream", false},
      {u"C:zoinfo.tmp", false},
      {u"C:\\Users\\ann\\AppData\\Local\\Temp\\", false},
  };
  for (const auto& c : cases) {
    std::u16string path;
    EXPECT_EQ(DocumentInfoPath(c.named, temp, &path), c.accepted) << std::string(c.named.begin(), c.named.end());
    if (c.accepted) {
      EXPECT_EQ(path, temp + u"zoinfo.tmp");
    }
  }
}

}  // namespace

namespace {

using namespace jobtest;

// A document record as the PDEV writes it: the name, then the DEVMODE whole.
std::vector<uint8_t> DocumentRecord(const std::u16string& name, const std::vector<BYTE>& devmode) {
  recordbuild::Bytes r = recordbuild::Record(RecordType::Document, docrec::kSize, devmode);
  name.copy(reinterpret_cast<char16_t*>(FieldBytes(r.data(), docrec::DocumentName)), docrec::kNameUnits - 1);
  return r;
}

DriverSettingsRecord* SettingsIn(std::vector<BYTE>& devmode) {
  CPrinterData pd;
  return pd.GetDriverSettingsIn(reinterpret_cast<DEVMODEW*>(devmode.data()));
}

std::u16string TempPath(const std::u16string& name) {
  WCHAR temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  return std::u16string(temp) + name;
}

bool WriteTempFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DocumentRecordTest : public JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    WriteRecords({MemberA(1), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    job = driver.StartDoc(printer, 1);
    ASSERT_NE(job, nullptr);
    ASSERT_NE(driver.FindJobEntry(job), nullptr);
    devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    ASSERT_NE(SettingsIn(devmode), nullptr);
    TakeLog();
  }
  void TearDown() override {
    if (job) driver.EndDoc(job);
    JobFixture::TearDown();
  }
  uint32_t Handle(std::vector<uint8_t>& record) {
    return driver.OnDocumentRecord(job, record.data(), static_cast<uint32_t>(record.size()), false);
  }
  CUserDriver driver;
  CPrintJob* job = nullptr;
  std::vector<BYTE> devmode;
};

TEST_F(DocumentRecordTest, TheApplicationsDevModeBecomesTheJobsAndTheDocumentStarts) {
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmCopies = 3;
  DriverSettingsRecord* settings = SettingsIn(devmode);
  WriteField(settings, SETTINGS_FIELD(NupPages), uint16_t{2});
  // Neither collated by the driver nor buffered whole: the document is printed directly.
  WriteField(settings, SETTINGS_FIELD(SettingFlags),
             ReadField(settings, SETTINGS_FIELD(SettingFlags)) & ~(SettingsBit::Collate | SettingsBit::JobBuffered));
  std::vector<uint8_t> record = DocumentRecord(u"Quarterly report", devmode);
  EXPECT_EQ(Handle(record), record.size());

  EXPECT_EQ(std::u16string(job->GetDocumentName()), u"Quarterly report");
  CApiPrinterData* pd = job->GetPrinterData();
  EXPECT_EQ(pd->GetDevMode()->dmCopies, 3);
  EXPECT_EQ(ReadField(pd->GetDriverSettings(), SETTINGS_FIELD(NupPages)), 2);
  EXPECT_TRUE(job->IsDocumentStarted());
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("StartDoc") != std::string::npos; }),
            1);
  const CJobEntry* entry = driver.FindJobEntry(job);
  EXPECT_EQ(entry->copies, 3);
  EXPECT_TRUE(entry->documentRecordSeen);
  EXPECT_FALSE(entry->spooling);

  // A second document record inside the document starts nothing again.
  std::vector<uint8_t> again = DocumentRecord(u"", devmode);
  EXPECT_EQ(Handle(again), again.size());
  EXPECT_EQ(std::u16string(job->GetDocumentName()), u"Quarterly report");
  for (const std::string& l : TakeLog()) EXPECT_EQ(l.find("StartDoc"), std::string::npos) << l;
}

TEST_F(DocumentRecordTest, APolicyLoginInTheApplicationsDevModeIsNotTaken) {
  DriverSettingsRecord* settings = SettingsIn(devmode);
  const char16_t user[] = u"mallory";
  std::memcpy(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)), user, sizeof user);
  std::memset(FieldBytes(settings, SETTINGS_FIELD(PolicyPassword)), 0x5A, 16);
  std::vector<uint8_t> record = DocumentRecord(u"Doc", devmode);
  EXPECT_EQ(Handle(record), record.size());
  const DriverSettingsRecord* applied = job->GetPrinterData()->GetDriverSettings();
  ASSERT_NE(applied, nullptr);
  const uint8_t* name = FieldBytes(applied, SETTINGS_FIELD(PolicyUserName));
  const uint8_t* password = FieldBytes(applied, SETTINGS_FIELD(PolicyPassword));
  EXPECT_TRUE(std::all_of(name, name + sizeof(DriverSettingsFields::PolicyUserName), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(password, password + sizeof(DriverSettingsFields::PolicyPassword), [](uint8_t b) { return b == 0; }));
}

// With the policy manager on, the login is decided before the document starts, so the job
// header written there carries the user who logged in for this job: here another user than
// the one the printer's previous login stored.
TEST_F(DocumentRecordTest, ThePolicyLoginIsDecidedBeforeTheDocumentStarts) {
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/VZPCQX64.dll", driverDir + "VZPCQX64.dll");
  setenv("ZO_TEST_POLICY", "login=1,user=alice,logs=bob,kept=K2", 1);
  SetupData* setup = job->GetPrinterData()->GetSetupData();
  WriteField(setup, SetupField::PolicyInstalled, uint8_t{1});
  WriteField(setup, SetupField::PolicyOn, uint8_t{1});
  std::vector<uint8_t> record = DocumentRecord(u"Doc", devmode);
  EXPECT_EQ(Handle(record), record.size());
  unsetenv("ZO_TEST_POLICY");
  const std::vector<std::string> log = TakeLog();
  const auto login = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("LoginForJob") != std::string::npos; });
  const auto start = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("StartDoc") != std::string::npos; });
  ASSERT_NE(login, log.end());
  ASSERT_NE(start, log.end());
  EXPECT_LT(login - log.begin(), start - log.begin()) << "the login comes before the document starts";
  const DriverSettingsRecord* applied = job->GetPrinterData()->GetDriverSettings();
  const char16_t* name = reinterpret_cast<const char16_t*>(FieldBytes(applied, SETTINGS_FIELD(PolicyUserName)));
  EXPECT_EQ(std::u16string(name), u"bob");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(FieldBytes(applied, SETTINGS_FIELD(PolicyPassword))), 2), "K2");
}

TEST_F(DocumentRecordTest, AMarkedNameReadsTheInformationFileOnceAndTakesTheMarkerWord) {
  std::vector<uint8_t> block(1024);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
  // Fields the handler reads itself stay neutral, but for the binding margin.
  WriteField(block.data(), docinfo::CustomPaper, uint8_t{0});
  WriteField(block.data(), docinfo::QualityOverride, uint8_t{0});
  WriteField(block.data(), docinfo::ModelPaperCode, uint16_t{0});
  WriteField(block.data(), docinfo::MediaType, uint16_t{0});
  WriteField(block.data(), docinfo::Binding, 12.5);
  const std::u16string path = TempPath(u"zoinfo.tmp");
  ASSERT_TRUE(WriteTempFile(path, block));
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmFields |= DM_DUPLEX;
  dm->dmDuplex = DMDUP_VERTICAL;
  dm->dmOrientation = DMORIENT_PORTRAIT;

  std::vector<uint8_t> record = DocumentRecord(u"1024zoinfo.tmp#VZJ#Title", devmode);
  EXPECT_EQ(Handle(record), record.size());
  const uint8_t* info = job->GetDocumentInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::memcmp(info, block.data(), block.size()), 0);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(std::u16string(job->GetDocumentName()), u"VZJ");
  EXPECT_EQ(ReadField(job->GetPrinterData()->GetDriverSettings(), SETTINGS_FIELD(GutterA)), 12.5);
}

TEST_F(DocumentRecordTest, AMarkerNamingAFileElsewhereIsIgnored) {
  const std::u16string folder = TempPath(u"elsewhere");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string elsewhere = folder + u"\\zoinfo.tmp";
  ASSERT_TRUE(WriteTempFile(elsewhere, std::vector<uint8_t>(64, 1)));
  const std::u16string name = u"64" + elsewhere + u"#VZJ#Title";
  std::vector<uint8_t> record = DocumentRecord(name, devmode);
  EXPECT_EQ(Handle(record), record.size());
  EXPECT_EQ(job->GetDocumentInfo(), nullptr);
  EXPECT_TRUE(Exists(elsewhere));
  EXPECT_EQ(std::u16string(job->GetDocumentName()), name.substr(0, 127));
  DeleteFileW(elsewhere.c_str());
}

TEST_F(DocumentRecordTest, ARecordWhoseDevModeDoesNotFitFails) {
  std::vector<uint8_t> record = DocumentRecord(u"Doc", devmode);
  auto* dm = reinterpret_cast<DEVMODEW*>(record.data() + docrec::kSize);
  dm->dmDriverExtra = static_cast<WORD>(dm->dmDriverExtra + 4);
  EXPECT_EQ(Handle(record), 0u);
  std::vector<uint8_t> cut(record.begin(), record.begin() + docrec::kSize + 64);
  WriteField(cut.data(), rechead::Length, static_cast<uint32_t>(cut.size()));
  EXPECT_EQ(Handle(cut), 0u);
  EXPECT_FALSE(job->IsDocumentStarted());
}

TEST_F(DocumentRecordTest, AHeldJobKeepsItsUserBoxOverALaterDevMode) {
  DriverSettingsRecord* settings = SettingsIn(devmode);
  WriteField(settings, SETTINGS_FIELD(JobStorage), 0x100000u | 10u);
  WriteField(settings, SETTINGS_FIELD(UserBoxMode), uint16_t{1});
  WriteField(settings, SETTINGS_FIELD(UserBoxNumber), uint16_t{7});
  std::strcpy(FieldText(settings, SETTINGS_FIELD(UserBoxPassword)), "box7");
  std::vector<uint8_t> first = DocumentRecord(u"Doc", devmode);
  EXPECT_EQ(Handle(first), first.size());
  auto* pd = dynamic_cast<CPrinterData*>(job->GetPrinterData());
  ASSERT_NE(pd, nullptr);
  EXPECT_TRUE(pd->GetHoldFlag());

  WriteField(settings, SETTINGS_FIELD(UserBoxMode), uint16_t{0});
  WriteField(settings, SETTINGS_FIELD(UserBoxNumber), uint16_t{0});
  std::memset(FieldBytes(settings, SETTINGS_FIELD(UserBoxPassword)), 0, sizeof(DriverSettingsFields::UserBoxPassword));
  std::vector<uint8_t> second = DocumentRecord(u"", devmode);
  EXPECT_EQ(Handle(second), second.size());
  const DriverSettingsRecord* kept = pd->GetDriverSettings();
  EXPECT_EQ(ReadField(kept, SETTINGS_FIELD(UserBoxMode)), 1);
  EXPECT_EQ(ReadField(kept, SETTINGS_FIELD(UserBoxNumber)), 7);
  EXPECT_STREQ(FieldText(kept, SETTINGS_FIELD(UserBoxPassword)), "box7");
}

TEST_F(DocumentRecordTest, AcceptedMixedPaperPrintsEveryPageAloneAndSingleSided) {
  const struct {
    uint32_t policyFlags;
    uint16_t pagesPerSheet;
  } cases[] = {{0, 1}, {0x8, 4}};
  for (const auto& c : cases) {
    DriverSettingsRecord* settings = SettingsIn(devmode);
    WriteField(settings, SETTINGS_FIELD(NupPages), uint16_t{4});
    WriteField(settings, SETTINGS_FIELD(BookletFlags), uint16_t{0x1});
    WriteField(settings, SETTINGS_FIELD(DuplexFlags), uint16_t{0x1});
    WriteField(settings, SETTINGS_FIELD(PolicyFlags), c.policyFlags);
    reinterpret_cast<DEVMODEW*>(devmode.data())->dmDuplex = DMDUP_VERTICAL;
    driver.FindJobEntry(job)->mixedPaperAccepted = true;
    std::vector<uint8_t> record = DocumentRecord(u"Doc", devmode);
    EXPECT_EQ(Handle(record), record.size());
    const DriverSettingsRecord* applied = job->GetPrinterData()->GetDriverSettings();
    EXPECT_EQ(job->GetPrinterData()->GetDevMode()->dmDuplex, DMDUP_SIMPLEX);
    EXPECT_FALSE(ReadBit(applied, SettingsBit::BookletOn));
    EXPECT_FALSE(ReadBit(applied, SettingsBit::DuplexOn));
    EXPECT_EQ(ReadField(applied, SETTINGS_FIELD(NupPages)), c.pagesPerSheet) << c.policyFlags;
  }
}

TEST_F(DocumentRecordTest, ALayoutChangeInsideTheDocumentEndsTheCurrentSheet) {
  WriteField(SettingsIn(devmode), SETTINGS_FIELD(NupPages), uint16_t{2});
  std::vector<uint8_t> first = DocumentRecord(u"Doc", devmode);
  ASSERT_EQ(Handle(first), first.size());
  // The main feature set decides how the sheet ends; the double records the question.
  auto* main = new chaintest::ChainMemberDouble("main", nullptr, nullptr, kFeatureSetMain);
  job->GetFeatureSets()->InsertAt(main, 1, 0);

  std::vector<uint8_t> same = DocumentRecord(u"", devmode);
  ASSERT_EQ(Handle(same), same.size());
  EXPECT_TRUE(main->flushSheetCalls.empty());

  WriteField(SettingsIn(devmode), SETTINGS_FIELD(NupPages), uint16_t{1});
  std::vector<uint8_t> changed = DocumentRecord(u"", devmode);
  ASSERT_EQ(Handle(changed), changed.size());
  ASSERT_EQ(main->flushSheetCalls.size(), 1u);
  EXPECT_TRUE(main->flushSheetCalls[0]) << "the old layout held two pages a sheet";
}

}  // namespace
