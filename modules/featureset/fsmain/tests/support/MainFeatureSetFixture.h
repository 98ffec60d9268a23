// A main feature set attached to a recording job over a real printer data (a test machine
// with one printer of a sample model), with a recording PDL object and render filter.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FeatureSetDoubles.h"
#include "controlsets/MainControlSets.h"
#include "engine/MainFeatureSet.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

class MainFeatureSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetDevMode(), nullptr);
    // The settings record as the basic feature set's collection prepares it when the
    // printer data binds the module.
    pd.SetPrivateRecordsEditable(true);
    if (!pd.GetDriverSettings()) {
      CMainControlSets collection(nullptr);
      ASSERT_NE(collection.PreparePrivateBlock(&pd), nullptr);
    }
    ASSERT_NE(pd.GetDriverSettings(), nullptr);
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_NE(pd.GetModelInfo(), nullptr);
    job.printerData = &pd;
    job.pdl = &pdl;
    job.renderFilter = &filter;
    fs.Attach(&job);
  }

  DriverSettingsRecord* Settings() { return pd.GetDriverSettings(); }
  SetupData* SetupRecord() { return pd.GetSetupData(); }
  ModelRecord* Model() { return pd.GetModelInfo(); }
  DEVMODEW* Dm() { return pd.GetDevMode(); }
  template <class T>
  void SetBitsOf(void* record, TypedField<T> field, std::type_identity_t<T> bits, bool on) {
    const T value = ReadField(record, field);
    WriteField(record, field, static_cast<T>(on ? value | bits : value & ~bits));
  }

  std::string dir;
  CPrinterData pd;
  fsdouble::RecordingPdl pdl;
  fsdouble::RecordingRenderFilter filter;
  fsdouble::RecordingJob job;
  CMainFeatureSet fs;
};
