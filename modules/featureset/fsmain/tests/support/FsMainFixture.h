// A test machine with one printer bound to a sample model, and its printer data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printerdata/PrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "testmachine.h"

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
  // Changes a field of the model record the printer data has loaded (its own copy).
  template <class T>
  void SetModelField(size_t offset, T value) {
    ASSERT_NE(pd.GetModelInfo(), nullptr);
    SetFieldAt<T>(pd.GetModelInfo(), offset, value);
  }
  template <class T>
  T ModelFieldOf(size_t offset) {
    return FieldAt<T>(pd.GetModelInfo(), offset);
  }

  std::string dir;
  CPrinterData pd;
};
