/*
 * Builds a job with a PDL module and an applied DEVMODE, then turns its log into values that tests
 * can compare. Wrap needs the job from SetUp; m_plugIn follows the latest Wrap call, so plugIn()
 * and helper() refer to the newest double. Fields and PdlCalls read the same log lines, one taking
 * the field lines and the other the rest.
 */
#include "PlugInMachine.h"

#include <cstdlib>

#include "EnabledPdev.h"
#include "printerdata/ApiPrinterData.h"

namespace plugintest {

void PlugInMachine::SetUp() {
  JobFixture::SetUp();
  WriteRecords({jobtest::MemberA(1), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  job = StartJob();
  ASSERT_NE(job, nullptr);
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_FALSE(devmode.empty());
  ASSERT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  job->ApplyDevMode();
  ASSERT_NE(job->GetPdl(), nullptr);
  setenv("ZO_TEST_PDL_FIELDS", "1", 1);
  TakeLog();
}

void PlugInMachine::TearDown() {
  unsetenv("ZO_TEST_PDL_FIELDS");
  // The wrappers are attached to the job, so they go before the base fixture is torn down.
  m_wrappers.clear();
  JobFixture::TearDown();
}

CPlugInWrapFS* PlugInMachine::Wrap(uint32_t version) {
  m_wrappers.push_back(std::make_unique<CPlugInWrapFS>());
  CPlugInWrapFS* wrapper = m_wrappers.back().get();
  // The wrapper releases the double through its free routine, so this pointer is valid only while
  // that wrapper lives.
  m_plugIn = new PlugInDouble(version);
  EXPECT_EQ(wrapper->SetPlugIn(m_plugIn), 7u) << "the plug-in's answer to SetHelper";
  EXPECT_NE(m_plugIn->helper, nullptr);
  wrapper->Attach(job);
  return wrapper;
}

std::map<std::string, std::string> PlugInMachine::Fields(const std::vector<std::string>& log,
                                                        const std::string& operation) {
  std::map<std::string, std::string> fields;
  const std::string head = "pdl " + operation + " fields|";
  for (const std::string& line : log) {
    if (line.rfind(head, 0) != 0) continue;
    // A later match replaces an earlier one whole, so keys of two lines never mix.
    fields.clear();
    size_t at = head.size();
    while (at < line.size()) {
      size_t end = line.find('|', at);
      if (end == std::string::npos) end = line.size();
      const std::string item = line.substr(at, end - at);
      const size_t equals = item.find('=');
      // Splits at the first equals sign: "a=b=c" stores "b=c" under "a".
      if (equals != std::string::npos) fields[item.substr(0, equals)] = item.substr(equals + 1);
      at = end + 1;
    }
  }
  return fields;
}

std::vector<std::string> PlugInMachine::PdlCalls(const std::vector<std::string>& log) {
  std::vector<std::string> calls;
  for (const std::string& line : log)
    if (line.rfind("pdl ", 0) == 0 && line.find(" fields|") == std::string::npos) calls.push_back(line);
  return calls;
}

DriverSettingsRecord* PlugInMachine::Settings() { return job->GetPrinterData()->GetDriverSettings(); }
DEVMODEW* PlugInMachine::DevMode() { return job->GetPrinterData()->GetDevMode(); }

}  // namespace plugintest
