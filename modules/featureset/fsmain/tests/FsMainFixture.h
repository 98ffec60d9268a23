// A test machine with one printer bound to a sample model, and its printer data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printerdata/PrinterData.h"
#include "TestMachine.h"

class FsMainPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetDevMode(), nullptr);
    pd.SetPrivateRecordsEditable(true);
    pd.DeleteDevModeRecord(1, 0);
    ASSERT_EQ(pd.FindDevModeRecord(1, 0), nullptr);
  }
  std::string dir;
  CPrinterData pd;
};
