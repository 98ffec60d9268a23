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
#include <utility>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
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
    for (const char* f : {"VZRFQX64.dll", "VZRcQX64.dll"})
      fs::copy_file(std::string(ZO_STANDIN_DIR) + "/" + f, files / f);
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
      // A record of a library the driver folder lacks would fail every job at its start.
      {{"add-module-record", "Office", "Render", "VZNOQX64.dll", "CNo"}, 1,
       "zoadmin: writing the Render record of VZNOQX64.dll for Office: the driver folder has no VZNOQX64.dll"},
      {{"add-module-record", "Office", "FeatureSet", "VZFSQX64.dll", "CMainFeatureSet", "VZNOQX64.dll", "CNoUi"}, 1,
       "the driver folder has no VZNOQX64.dll"},
  };
  for (const Case& c : cases) {
    r = Zo(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[2];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Zo({"list-modules", "Office"}).out.find("VZNOQX64"), std::string::npos) << "no record was written";
}

// install-module refuses a module file that is a link to a library outside the driver
// folder, with its reason; a link to another file of the driver folder installs.
TEST_F(ZoadminDriver, AModuleLinkedFromOutsideTheDriverFolderIsRefused) {
  Ok({"initialize-printer", "Office"});
  const fs::path driverFolder = fs::path(platform::WindowsRoot()) / "Windows/System32/spool/drivers/x64/3";
  const fs::path outside = fs::path(dir_) / "outside";
  fs::create_directories(outside);
  fs::copy_file(driverFolder / "VZFSQX64.dll", outside / "LINKMOD.dll");
  fs::create_symlink(outside / "LINKMOD.dll", driverFolder / "LINKMOD.dll");
  Result r = Zo({"install-module", "Office", "LINKMOD.dll"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("LINKMOD.dll for Office: the file is a link to a library outside the driver folder"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Zo({"list-modules", "Office"}).out.find("LINKMOD"), std::string::npos);
  // Nor does the record of an outside library name it, as the library or as its user interface.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add-module-record", "Office", "Render", "LINKMOD.dll", "CRndrF"},
        std::vector<std::string>{"add-module-record", "Office", "FeatureSet", "VZFSQX64.dll", "CMainFeatureSet",
                                 "LINKMOD.dll", "CMainControlSets"}}) {
    r = Zo(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LINKMOD.dll is a link to a library outside the driver folder"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Zo({"list-modules", "Office"}).out.find("LINKMOD"), std::string::npos);

  fs::create_symlink("VZFSQX64.dll", driverFolder / "SAMEMOD.dll");
  r = Zo({"install-module", "Office", "SAMEMOD.dll"});
  EXPECT_EQ(r.code, 0) << r.err;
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

// The printer's default DEVMODE as the print host reads it, and the driver's settings in it.
struct StoredDevMode {
  std::vector<BYTE> info;
  const DEVMODEW* dm = nullptr;
  const DriverSettingsFields* settings = nullptr;
};

StoredDevMode ReadDevMode() {
  StoredDevMode d;
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  d.info.resize(needed);
  EXPECT_TRUE(GetPrinterW(h, 2, d.info.data(), needed, &needed));
  ClosePrinter(h);
  d.dm = reinterpret_cast<const PRINTER_INFO_2W*>(d.info.data())->pDevMode;
  CPrinterData reader;
  if (d.dm) d.settings = reinterpret_cast<const DriverSettingsFields*>(reader.GetDriverSettingsIn(d.dm));
  return d;
}

TEST_F(ZoadminDriver, JobOptionsByName) {
  Ok({"initialize-printer", "Office"});
  // Without a duplex unit the printer's default takes no duplex and no booklet, as its sheet
  // offers none; with the unit installed it takes them.
  Ok({"set-setup", "Office", "DuplexUnit", "0"});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"set-option", "Office", "duplex", "long-edge"},
                                              std::vector<std::string>{"set-option", "Office", "booklet", "on"}}) {
    const Result r = Zo(args);
    EXPECT_EQ(r.code, 2) << args[2];
    EXPECT_NE(r.err.find("has no duplex unit installed"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(ReadDevMode().settings->DuplexFlags & SettingsBit::DuplexOn) << "a refused duplex changes nothing";
  Ok({"set-setup", "Office", "DuplexUnit", "1"});
  Ok({"set-option", "Office", "pages-per-sheet", "6"});
  Ok({"set-option", "Office", "duplex", "short-edge"});
  Ok({"set-option", "Office", "copies", "12"});
  Ok({"set-option", "Office", "language", "pdf"});
  Ok({"set-option", "Office", "pdf-security", "aes-256"});
  StoredDevMode d = ReadDevMode();
  ASSERT_NE(d.settings, nullptr);
  EXPECT_EQ(d.settings->NupPages, 6);
  EXPECT_TRUE(d.settings->NupFlags & SettingsBit::CellsTurned) << "six pages per sheet turn the cells";
  EXPECT_TRUE(d.settings->DuplexFlags & SettingsBit::DuplexOn);
  EXPECT_TRUE(d.settings->DuplexFlags & SettingsBit::DuplexApplies) << "the modules print two-sided only with it";
  EXPECT_EQ(d.settings->DuplexBinding & settingsbit::DuplexBindingEdge, settingsbit::BindingShortEdge);
  EXPECT_EQ(d.dm->dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(d.settings->CopyCount, 12);
  EXPECT_EQ(d.dm->dmCopies, 12);
  EXPECT_EQ(Zo({"get-options", "Office"}).out,
            "language\tpdf\npdf-security\taes-256\npdf-user-password\tnot set\npdf-owner-password\tnot set\n"
            "pages-per-sheet\t6\nbooklet\toff\nduplex\tshort-edge\ncopies\t12\n");

  // A booklet: two pages on each side; off again, the layout stays as the booklet left it.
  Ok({"set-option", "Office", "booklet", "on"});
  d = ReadDevMode();
  EXPECT_TRUE(d.settings->BookletFlags & SettingsBit::BookletOn);
  EXPECT_EQ(d.settings->NupPages, 2);
  EXPECT_TRUE(d.settings->DuplexFlags & SettingsBit::DuplexOn);
  Ok({"set-option", "Office", "booklet", "off"});
  Ok({"set-option", "Office", "duplex", "off"});
  Ok({"set-option", "Office", "pages-per-sheet", "4"});
  d = ReadDevMode();
  EXPECT_FALSE(d.settings->BookletFlags & SettingsBit::BookletOn);
  EXPECT_FALSE(d.settings->DuplexFlags & SettingsBit::DuplexOn);
  EXPECT_EQ(d.dm->dmDuplex, DMDUP_SIMPLEX);
  EXPECT_FALSE(d.settings->NupFlags & SettingsBit::CellsTurned);

  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
  ASSERT_NE(pd.GetSetupData(), nullptr);
  EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::PdlId), 7);
  EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::PdfEncryption), 5);
  EXPECT_TRUE(ReadField(pd.GetSetupData(), SetupField::PdfFlags) & SetupPdfBit::Security);

  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"set-option", "Office", "pages-per-sheet", "3"}, "pages-per-sheet takes 1, 2, 4"},
      {{"set-option", "Office", "pages-per-sheet", "04x"}, "pages-per-sheet takes"},
      {{"set-option", "Office", "copies", "0"}, "copies takes a number from 1 to 999"},
      {{"set-option", "Office", "copies", "1000"}, "copies takes"},
      {{"set-option", "Office", "copies", "-1"}, "copies takes"},
      {{"set-option", "Office", "duplex", "on"}, "duplex takes off, long-edge or short-edge, not 'on'"},
      {{"set-option", "Office", "booklet", "yes"}, "booklet takes on or off"},
      {{"set-option", "Office", "language", "pcl6"}, "no output language 'pcl6'"},
      {{"set-option", "Office", "pdf-security", "aes"}, "no PDF security level 'aes'"},
      {{"set-option", "Office", "colour", "on"}, "no option colour; the options are"},
  };
  for (const Case& c : cases) {
    Result r = Zo(c.args);
    EXPECT_EQ(r.code, 2) << c.args[2] << " " << c.args[3];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadDevMode().settings->NupPages, 4) << "a refused value changes nothing";
}

// The PDF passwords come from standard input, are stored sealed as the driver's setup writer
// stores them (a marker in the record, the text sealed in a value of its own) and read back
// plain through the printer data, and are never shown.
TEST_F(ZoadminDriver, PdfPasswordsAreStoredSealedAndNeverShown) {
  Ok({"initialize-printer", "Office"});
  auto password = [&](const char* which, const std::string& line) {
    return zotest::RunZoadminWithInput(dir_, {"set-pdf-password", "Office", which}, line);
  };
  Result r = password("owner", "0wner pass\n");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(password("user", "us(er\r\n").code, 0);
  EXPECT_EQ(r.out.find("0wner"), std::string::npos);
  EXPECT_EQ(r.err.find("0wner"), std::string::npos);
  Result shown = Zo({"get-options", "Office"});
  EXPECT_NE(shown.out.find("pdf-user-password\tset\npdf-owner-password\tset\n"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("us(er"), std::string::npos);

  auto check = [](const std::string& owner, const std::string& user, uint16_t flags, int32_t permissions) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
    std::vector<uint8_t> stored(kSetupDataSize);
    uint32_t size = kSetupDataSize;
    ASSERT_TRUE(pd.GetPrinterDataValue("Setup", stored.data(), &size));
    const SetupData* plain = pd.GetSetupData();
    ASSERT_NE(plain, nullptr);
    struct Field {
      TypedField<uint8_t[32]> field;
      const char* value;
      std::string text;
    };
    for (const Field& f : {Field{SetupField::PdfFirstPassword, "SetupPdfOwnerPassword", owner},
                           Field{SetupField::PdfSecondPassword, "SetupPdfUserPassword", user}}) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain->bytes + f.field.offset)), f.text);
      std::vector<uint8_t> marker(32, 0);
      if (!f.text.empty()) sealedsecret::WriteElsewhereMarker(marker.data(), marker.size());
      EXPECT_EQ(std::vector<uint8_t>(stored.begin() + static_cast<long>(f.field.offset),
                                     stored.begin() + static_cast<long>(f.field.end())),
                marker);
      std::vector<uint8_t> blob(1024), opened;
      uint32_t blobSize = static_cast<uint32_t>(blob.size());
      const bool present = pd.GetPrinterDataValue(f.value, blob.data(), &blobSize) && blobSize > 0;
      EXPECT_EQ(present, !f.text.empty()) << f.value;
      if (present) {
        ASSERT_TRUE(sealedsecret::Open(blob.data(), blobSize, sealedsecret::Name(f.value), &opened, "test")) << f.value;
        EXPECT_EQ(std::string(opened.begin(), opened.end()), f.text);
      }
    }
    EXPECT_EQ(ReadField(plain, SetupField::PdfSecurity) & 0x3, flags);
    EXPECT_EQ(ReadField(plain, SetupField::PdfPermissions), permissions);
  };
  check("0wner pass", "us(er",
        SetupPdfBit::UserPasswordRequired | SetupPdfBit::OwnerPasswordRequired, SetupPdfFlag::PermissionsWithheld);

  struct Case {
    const char* which;
    std::string line;
    const char* message;
  } cases[] = {
      {"user", "seventeen-chars-x\n", "at most 16 characters"},
      {"user", "tab\there\n", "no control characters"},
      {"user", "\xE6\xBC\xA2\n", "a character that the machine's code page lacks"},
      {"user", "0wner pass\n", "the owner and user passwords must be different"},
      {"user", "", "no password on standard input"},
  };
  for (const Case& c : cases) {
    Result refused = password(c.which, c.line);
    EXPECT_EQ(refused.code, 2) << c.message;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  check("0wner pass", "us(er",
        SetupPdfBit::UserPasswordRequired | SetupPdfBit::OwnerPasswordRequired, SetupPdfFlag::PermissionsWithheld);

  // An empty line removes a password and its flag.
  ASSERT_EQ(password("owner", "\n").code, 0);
  check("", "us(er", SetupPdfBit::UserPasswordRequired, SetupPdfFlag::PermissionsGranted);
}

}  // namespace
