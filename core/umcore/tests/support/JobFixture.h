// Test fixture of the print job: a machine with the printer "Office" of a sample model whose
// driver directory also holds the job test modules (modules/) and the render filter stand-in,
// the printer's module records as a test writes them, jobs started as the user driver starts
// them, and the calls the test modules logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "job/PrintJob.h"
#include "printerdata/DataTypes.h"
#include "userdriver/UserDriver.h"

namespace jobtest {

// One module record: family "FeatureSet", "PDL" or "Render" and its number n.
struct ModuleRecord {
  const char* family;
  int n;
  const char* renderFile;
  const char* renderClass;
  uint32_t flags = ModuleActive;
  const char* uiFile = "";
  uint64_t fileVersion = 0;  // the test modules have no version resource: 0 is theirs
};

// The chain members A and B (main feature set's and plug-in's priorities), the PDL module and
// the render filter as the usual records name them.
ModuleRecord MemberA(int n, uint32_t flags = ModuleActive);
ModuleRecord MemberB(int n, uint32_t flags = ModuleActive);

class JobFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the printer's module records of all three families with these.
  void WriteRecords(const std::vector<ModuleRecord>& records);
  // The PDL language id of the printer's setup data (the low byte of a PDL record's flags).
  uint8_t PdlLanguage();
  // A job as the user driver starts it for the printer; ended with the fixture.
  CPrintJob* StartJob();
  // Drops a job as the user driver does (no EndDoc operation): the job is destroyed.
  void EndJob(CPrintJob* job);
  // The calls the test modules logged since the last Take, oldest first.
  std::vector<std::string> TakeLog();

  std::string dir;
  HANDLE printer = nullptr;

 private:
  CUserDriver m_userDriver;
  std::vector<CPrintJob*> m_jobs;
  std::mutex m_lock;
  std::vector<std::string> m_log;
};

}  // namespace jobtest
