// The administration tool's commands that work through the installed driver: the printer's
// initialization by its configuration library, module records and setup fields. The driver
// folder holds the built user-interface library, the main feature set, the render filter
// stand-in (a library without the module command entry) and a sample model.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
using zotest::Result;

class ZoadminDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zotest::FreshMachine();
    const fs::path files = fs::path(dir_) / "driverfiles";
    fs::create_directories(files);
    std::ofstream(files / "VZUCQX64.dll") << "placeholder";
    for (const char* f : {"VZUUQX64.dll", "VZFSQX64.dll"}) fs::copy_file(zotest::DriverBuildDir() + "/" + f, files / f);
    fs::copy_file(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll", files / "VZRFQX64.dll");
    Ok({"install-driver", files.string(), "--name", "ZO"});
    Ok({"add-port", "OUT_FILE:", "file", "C:\\out\\job.pdf"});
    Ok({"add-printer", "Office", "--driver", "ZO", "--port", "OUT_FILE:", "--data-file",
        std::string(ZO_MODELS_DIR) + "/M420DN.MDX"});
  }
  Result Zo(std::vector<std::string> args) { return zotest::RunZoadmin(dir_, std::move(args)); }
  void Ok(std::vector<std::string> args) {
    Result r = Zo(args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  std::string dir_;
};

TEST_F(ZoadminDriver, InitializeStoresSetupModuleRecordsAndTheDefaultDevMode) {
  EXPECT_EQ(Zo({"list-modules", "Office"}).out, "");
  Result r = Zo({"initialize-printer", "Office"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "initialized printer Office\n");
  // The driver directory's automatic module (the main feature set) installed its record.
  EXPECT_EQ(Zo({"list-modules", "Office"}).out, "FeatureSet1\tVZFsQX64.dll\tCMainFeatureSet\tkind=1\tflags=0x300\n");
  EXPECT_EQ(Zo({"get-data", "Office", "UMDriverInstalled"}).out, "dword\n1 (0x00000001)\n");

  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(dm, nullptr) << "the driver's default DEVMODE became the printer's";
  // Its private part holds the main feature set's settings record, which lays out the sheets.
  bool settings = false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
  for (size_t at = dm->dmSize, end = at + dm->dmDriverExtra; at + sizeof(DevmodePrivateRecord) <= end;) {
    DevmodePrivateRecord head;
    std::memcpy(&head, bytes + at, sizeof head);
    if (head.dwTag != kDevmodeRecordTag || head.dwLength < sizeof head) break;
    settings = settings || head.wId == kDriverSettingsId;
    at += head.dwLength;
  }
  EXPECT_TRUE(settings) << "the driver settings record in the DEVMODE";
  ClosePrinter(h);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
  uint32_t size = 0;
  pd.GetPrinterDataValue("Setup", nullptr, &size);
  EXPECT_EQ(size, sizeof(SetupData)) << "the stored setup data";

  // Again: nothing is added, the record is the same.
  ASSERT_EQ(Zo({"initialize-printer", "Office"}).code, 0);
  EXPECT_EQ(Zo({"list-modules", "Office"}).out, "FeatureSet1\tVZFsQX64.dll\tCMainFeatureSet\tkind=1\tflags=0x300\n");
}

TEST_F(ZoadminDriver, ModulesInstallThemselvesAndOutsideLibrariesGetRecords) {
  Result r = Zo({"install-module", "Office", "VZFSQX64.dll"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("plug-in support is off"), std::string::npos) << r.err;
  Ok({"initialize-printer", "Office"});
  r = Zo({"install-module", "Office", "VZFSQX64.dll"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "installed module VZFSQX64.dll for printer Office\n");

  // The render filter has no command entry: it is never run, and gets a record written.
  r = Zo({"install-module", "Office", "VZRFQX64.dll"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no module command entry"), std::string::npos) << r.err;
  Ok({"add-module-record", "Office", "Render", "VZRFQX64.dll", "CRndrF"});
  Ok({"add-module-record", "Office", "Render", "vzrfqx64.dll", "CRndrF"});
  Ok({"add-module-record", "Office", "Render", "VZRcQX64.dll", "CRndrC"});
  EXPECT_EQ(Zo({"list-modules", "Office"}).out,
            "FeatureSet1\tVZFsQX64.dll\tCMainFeatureSet\tkind=1\tflags=0x300\n"
            "Render1\tvzrfqx64.dll\tCRndrF\tkind=0\tflags=0x100\n"
            "Render2\tVZRcQX64.dll\tCRndrC\tkind=0\tflags=0x100\n");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
  ModuleEntryRecord render{};
  ASSERT_TRUE(pd.GetModuleRecord("Render1", &render));
  EXPECT_EQ(render.dwSize, sizeof render);
  EXPECT_EQ(render.qwFileVersion, pd.GetFileVersion("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZRFQX64.dll"));

  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"install-module", "Office", "VZNOQX64.dll"}, 1, "not found"},
      {{"install-module", "Office", "..\\VZFSQX64.dll"}, 2, "not a module file name"},
      {{"install-module", "Nobody", "VZFSQX64.dll"}, 1, "no such printer"},
      {{"add-module-record", "Office", "Plugin", "VZRFQX64.dll", "CRndrF"}, 2, "usage"},
      {{"add-module-record", "Office", "Render", "VZRFQX64.dll", std::string(32, 'C')}, 2, "too long"},
  };
  for (const Case& c : cases) {
    r = Zo(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[2];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(ZoadminDriver, SetupFieldsByName) {
  Ok({"initialize-printer", "Office"});
  Ok({"set-setup", "Office", "PdlId", "7"});
  Ok({"set-setup", "Office", "PdfSaveFlags", "0x3"});
  EXPECT_EQ(Zo({"get-setup", "Office", "PdlId"}).out, "PdlId\t7\n");
  EXPECT_NE(Zo({"get-setup", "Office"}).out.find("\nPdfSaveFlags\t3\n"), std::string::npos);
  // As the driver reads it.
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
  ASSERT_NE(pd.GetSetupData(), nullptr);
  EXPECT_EQ(ReadField(pd.GetSetupData()->bytes, SetupField::PdlId), 7);
  EXPECT_EQ(ReadField(pd.GetSetupData()->bytes, SetupField::PdfSaveFlags), 3);

  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"set-setup", "Office", "PdlId", "256"}, "does not fit the field PdlId"},
      {{"set-setup", "Office", "PdlId", "-1"}, "not a number"},
      {{"set-setup", "Office", "PdlId", "7x"}, "not a number"},
      {{"set-setup", "Office", "Colour", "1"}, "no setup field Colour; the fields are: PdlMode"},
      {{"get-setup", "Office", "Colour"}, "no setup field Colour"},
  };
  for (const Case& c : cases) {
    Result r = Zo(c.args);
    EXPECT_EQ(r.code, 2) << c.args[2] << " " << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Zo({"get-setup", "Office", "PdlId"}).out, "PdlId\t7\n") << "a refused value changes nothing";
}

}  // namespace
