// The PCL5e PDL object on a real print job of a sample printer: the built module loaded by the
// job from the printer's PCL5e module record (with the stand-in render filter), the sheet and
// page brackets, and the job's output read back by the test-side reader.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "Pcl5eReader.h"
#include "PdlPcl5e.h"
#include "printerdata/ModuleMgr.h"
#include "umcore/ApiUserDriver.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace pcl5etest {

constexpr uint32_t kPcl5eRecordFlags = ModuleActive | ModuleRequired | kPdlPcl5e;

class PdlPcl5eJob : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    LoadThroughTheJob();
  }
  void TearDown() override {
    pdl = nullptr;
    JobHeaderTest::TearDown();
  }
  // The built module in the driver folder, the printer's PCL5e record first among its PDL
  // records, the printer's language PCL5e, and the job loads the module from the record.
  void LoadThroughTheJob(const char16_t* printerName = u"Office") {
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    // Copied once: writing over a library that is still mapped (an instrumented build keeps
    // every library mapped) would change its pages under the loader.
    std::filesystem::copy_file(zotest::DriverBuildDir() + "/VZ5EQX64.dll", driverDir + "VZ5EQX64.dll",
                               std::filesystem::copy_options::skip_existing);
    WritePrinterRecords(printerName);
    WriteField(SetupValues(), SetupField::PdlId, static_cast<uint8_t>(kPdlPcl5e));
    ASSERT_TRUE(job->LoadPdlModules());
    pdl = job->GetPdl();
    ASSERT_NE(pdl, nullptr);
    EXPECT_EQ(pdl->GetPdlNumber(), 1);
    TakeOutput();
  }
  // The printer's PDL and render records: the PCL5e module first, then the PDF module.
  static void WritePrinterRecords(const char16_t* printerName) {
    struct Row {
      const char* name;
      const char* file;
      const char* renderClass;
      uint32_t flags;
    };
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
    for (const char* family : {"FeatureSet", "PDL", "Render"}) ASSERT_TRUE(pd.ClearValueFamily(family));
    for (const Row& r : {Row{"PDL1", "VZ5EQX64.dll", "CPdlPcl5e", kPcl5eRecordFlags},
                         Row{"PDL2", "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7},
                         Row{"Render1", "VZRFQX64.dll", "CRndrF", ModuleActive}}) {
      ModuleEntryRecord record{};
      record.dwSize = sizeof record;
      std::snprintf(record.szRenderFile, sizeof record.szRenderFile, "%s", r.file);
      std::snprintf(record.szRenderClass, sizeof record.szRenderClass, "%s", r.renderClass);
      record.dwFlags = r.flags;
      ASSERT_TRUE(pd.SetModuleRecord(r.name, &record));
    }
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  void Page(uint64_t flags = 0) {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, flags), 0);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  // The job read back; fails the test when the reader refuses it.
  p5read::Job Read(const std::string& bytes) {
    p5read::Job read;
    const std::string fault = p5read::ReadJob(bytes, &read);
    EXPECT_EQ(fault, "");
    return read;
  }
  static size_t Count(const std::vector<p5read::Item>& items, const std::string& name) {
    return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const p5read::Item& i) { return i.Name() == name; }));
  }
  static std::string Text(const std::vector<p5read::Item>& items) {
    std::string text;
    for (const p5read::Item& i : items)
      if (i.kind == p5read::Item::kText) text += i.data + "|";
    return text;
  }
  static const p5read::Item* First(const std::vector<p5read::Item>& items, const std::string& name) {
    for (const p5read::Item& i : items)
      if (i.Name() == name) return &i;
    return nullptr;
  }
  CPdlPcl5e* Object() { return dynamic_cast<CPdlPcl5e*>(pdl); }

  CApiPDL* pdl = nullptr;
};

}  // namespace pcl5etest
