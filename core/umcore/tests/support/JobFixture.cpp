#include "JobFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "EnabledPdev.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace jobtest {

namespace {

constexpr char16_t kPrinterName[] = u"Office";
constexpr char kLogPrefix[] = "chain: ";

template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

}  // namespace

ModuleRecord MemberA(int n, uint32_t flags) { return {"FeatureSet", n, "TestFeatureSetA.dll", "CTestFeatureSet", flags}; }
ModuleRecord MemberB(int n, uint32_t flags) { return {"FeatureSet", n, "TestFeatureSetB.dll", "CTestFeatureSet", flags}; }

void JobFixture::SetUp() {
  dir = testmachine::Make(pdevtest::PdevPrinter("M420DN", kPrinterName));
  const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  for (const char* file : {"TestFeatureSetA.dll", "TestFeatureSetB.dll", "TestPdl.dll", "TestPlugIn122.dll",
                           "TestPlugIn123.dll", "TestExtensionMembers.dll"})
    zotest::ReplaceWithCopy(std::string(ZO_JOB_TEST_MODULE_DIR) + "/" + file, driverDir + file);
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll", driverDir + "VZRFQX64.dll");
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer, nullptr));
  platform::SetDebugOutputSink([this](const std::string& text) {
    if (text.rfind(kLogPrefix, 0) != 0) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.push_back(text.substr(std::strlen(kLogPrefix)));
  });
}

void JobFixture::TearDown() {
  for (CPrintJob* job : m_jobs) m_userDriver.DropJob(job);
  m_jobs.clear();
  platform::SetDebugOutputSink({});
  if (printer) ClosePrinter(printer);
}

void JobFixture::WriteRecords(const std::vector<ModuleRecord>& records) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kPrinterName, kEnvironmentX64, true, true, nullptr));
  for (const char* family : {"FeatureSet", "PDL", "Render"}) ASSERT_TRUE(pd.ClearValueFamily(family));
  for (const ModuleRecord& r : records) {
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    CopyField(record.szRenderFile, r.renderFile);
    CopyField(record.szRenderClass, r.renderClass);
    CopyField(record.szUIFile, r.uiFile);
    record.dwFlags = r.flags;
    record.qwFileVersion = r.fileVersion;
    ASSERT_TRUE(pd.SetModuleRecord((std::string(r.family) + std::to_string(r.n)).c_str(), &record));
  }
}

uint8_t JobFixture::PdlLanguage() {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, kPrinterName, kEnvironmentX64, true, true, nullptr));
  SetupData* setup = pd.GetSetupData();
  return setup ? ReadField(setup, SetupField::PdlId) : 0;
}

CPrintJob* JobFixture::StartJob() {
  CPrintJob* job = m_userDriver.StartDoc(printer, 1);
  if (job) m_jobs.push_back(job);
  return job;
}

void JobFixture::EndJob(CPrintJob* job) {
  m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
  m_userDriver.DropJob(job);
}

std::vector<std::string> JobFixture::TakeLog() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string> log;
  log.swap(m_log);
  return log;
}

}  // namespace jobtest
