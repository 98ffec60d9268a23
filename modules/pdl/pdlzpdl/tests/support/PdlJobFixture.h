// Test fixture of the job control writers: a job of the printer "Office" (a sample model,
// started as the user driver starts it) whose output is captured, with the job's DEVMODE
// settings record, setup data and model record at hand for each case. Writers run on the
// test's own CPDLInit (or a derived object) and the bytes they wrote are read back whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "JobFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/CaptureSink.h"

namespace pdltest {

class PdlJobTest : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
  }
  void TearDown() override {
    if (job) job->GetOutput()->EndCapture();
    JobFixture::TearDown();
  }

  // Everything written to the job since the last call (the job's buffer is flushed first).
  std::string TakeOutput() {
    EXPECT_EQ(job->Flush(), 1);
    const std::vector<uint8_t>& bytes = sink.bytes();
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(taken), bytes.end());
    taken = bytes.size();
    return text;
  }

  CApiPrinterData* Data() { return job->GetPrinterData(); }
  DriverSettingsRecord* Settings() { return Data()->GetDriverSettings(); }
  SetupData* SetupValues() { return Data()->GetSetupData(); }
  DEVMODEW* DevMode() { return Data()->GetDevMode(); }
  ModelRecord* Model() { return Data()->GetModelInfo(); }

  CPrintJob* job = nullptr;
  CCaptureSink sink;

 private:
  size_t taken = 0;
};

}  // namespace pdltest
