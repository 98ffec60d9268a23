// The job header sequence's own decisions: the manual-duplex toggle the object keeps between
// headers, the duplex lines of the PCL kinds, the client address step with the IP helper from
// the system directory, and the allowance of the PJL colour adjustments.
#include <filesystem>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "zotest.h"

namespace pdltest {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(JobHeaderTest, ManualDuplexLineOnEverySecondHeaderOfAPcl5eObject) {
  control.pdlKind = kPdlPcl5e;
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(ReadField(Settings(), SETTINGS_FIELD(DuplexFlags)) | 2u));
  std::vector<size_t> lines;
  for (int i = 0; i < 3; ++i) {
    const std::string header = Header();
    EXPECT_EQ(CheckPjlLines(header), "") << header;
    lines.push_back(Count(header, "@PJL SET ZMANUALDUPLEX=ON \r\n"));
    // The line stands before the language is entered.
    if (lines.back()) {
      EXPECT_LT(header.find("ZMANUALDUPLEX"), header.find("@PJL ENTER LANGUAGE=PCL \r\n"));
    }
  }
  EXPECT_EQ(lines, (std::vector<size_t>{0, 1, 0}));

  // A PCL XL object never toggles.
  HeaderControl xl;
  for (int i = 0; i < 2; ++i) {
    TakeOutput();
    xl.WriteJobHeader(job);
    EXPECT_EQ(TakeOutput().find("ZMANUALDUPLEX"), std::string::npos);
  }
  EXPECT_EQ(xl.manualDuplexSecondPass, 0);
}

TEST_F(JobHeaderTest, DuplexLinesComeBeforeTheTimeoutInPclAndNotAtAllInPclXl) {
  DevMode()->dmDuplex = DMDUP_HORIZONTAL;
  DevMode()->dmFields |= DM_DUPLEX;
  const std::string xl = Header();
  EXPECT_EQ(xl.find("DUPLEX="), std::string::npos) << xl;
  for (uint32_t kind : {kPdlPcl5e, kPdlPcl}) {
    control.pdlKind = kind;
    const std::string pcl = Header();
    const size_t duplex = pcl.find("@PJL SET DUPLEX=");
    ASSERT_NE(duplex, std::string::npos) << pcl;
    EXPECT_GT(duplex, pcl.find("@PJL JOB NAME="));
    EXPECT_LT(duplex, pcl.find("@PJL SET TIMEOUT="));
    EXPECT_NE(pcl.find("@PJL ENTER LANGUAGE=PCL \r\n"), std::string::npos);
  }
}

class ClientAddressStep : public JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    SetModelBit(modelrec::ModelBit::HostAddress);
    char system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    systemDir = std::filesystem::path(ToHostPath(system));
  }
  static std::string ToHostPath(const std::string& windowsPath) {
    std::string rest = windowsPath.substr(2);
    for (char& c : rest)
      if (c == '\\') c = '/';
    return platform::WindowsRoot() + rest;
  }
  void InstallIpHelper() {
    std::filesystem::create_directories(systemDir);
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/iphlpapi.dll", systemDir / "iphlpapi.dll");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(systemDir / "iphlpapi.dll", ignored);
    JobHeaderTest::TearDown();
  }
  std::filesystem::path systemDir;
};

TEST_F(ClientAddressStep, WithoutTheIpHelperTheRestOfTheHeaderIsWritten) {
  const std::string header = Header();
  EXPECT_EQ(header.find("ZPJRI"), std::string::npos);
  EXPECT_EQ(header.find("ISPM"), std::string::npos);
  EXPECT_NE(header.find("@PJL ENTER LANGUAGE="), std::string::npos);
  EXPECT_EQ(control.ipHelperModule, nullptr);
}

TEST_F(ClientAddressStep, TheIpHelperOfTheSystemDirectoryGivesTheReferenceAndComment) {
  InstallIpHelper();
  const std::string header = Header();
  EXPECT_EQ(CheckPjlLines(header), "") << header;
  const size_t reference = header.find("@PJL SET ZPJRI=\"");
  ASSERT_NE(reference, std::string::npos) << header;
  const size_t comment = header.find("ISPM", reference);
  ASSERT_NE(comment, std::string::npos) << header;
  EXPECT_LT(header.find("@PJL SET BITSPERPIXEL="), reference);
  EXPECT_LT(comment, header.find("@PJL SET ECONOMODE="));
  const HMODULE kept = control.ipHelperModule;
  ASSERT_NE(kept, nullptr);

  // A job stored on the printer's disk carries no client reference; the module stays loaded.
  SetDeviceFlags(1u << 1);
  Set(SETTINGS_FIELD(JobStorage), (1u << 20) | 1);
  EXPECT_EQ(Header().find("ZPJRI"), std::string::npos);
  EXPECT_EQ(control.ipHelperModule, kept);
  // Without the storage device the stored job is only a setting: the reference is written.
  SetDeviceFlags(0);
  EXPECT_NE(Header().find("ZPJRI"), std::string::npos);
}

TEST_F(JobHeaderTest, PjlColourAdjustmentsFollowTheAccountingLockAndItsAllowance) {
  UseColourPrinter();
  ASSERT_FALSE(HasFatalFailure());
  SetModelBit(modelrec::ModelBit::ColourDevice);
  SetColourClass(4);
  Set(SETTINGS_FIELD(ColorMode), uint16_t{1});
  Set(SETTINGS_FIELD(ColorAdj), 1);
  Set(SETTINGS_FIELD(ColorAdjFlags), 1u);
  Set(SETTINGS_ELEMENT(ColorAdjValues, 9), 3.0f);
  EXPECT_NE(Header().find("@PJL SET ZRGBLEVELR="), std::string::npos);
  SetUiFlags(1u << 7);
  EXPECT_EQ(Header().find("ZRGBLEVEL"), std::string::npos);
  Set(kSettingsColourLockLifted, uint8_t{1});
  EXPECT_NE(Header().find("@PJL SET ZRGBLEVELR="), std::string::npos);
  // Black and white: no adjustments, whatever allows them.
  Set(SETTINGS_FIELD(ColorMode), uint16_t{2});
  const std::string mono = Header();
  EXPECT_EQ(mono.find("ZRGBLEVEL"), std::string::npos);
  EXPECT_NE(mono.find("@PJL SET ZCOLORMODE="), std::string::npos);
}

TEST_F(JobHeaderTest, FormOffCommandOpensTheHeaderOfModelsThatAskForIt) {
  SetModelBit(modelrec::ModelBit::ZorbitalkFormOff);
  const std::string header = Header();
  EXPECT_EQ(header.rfind("!R!F_OF;EXIT;", 0), 0u) << header;
}

// Both accounting lines read the print-time code one way, for the job's own printer, and end
// the prompt's "PrinterName" hand-over: the O line takes 15 bytes of it, the Z line takes it
// whole up to 256 bytes and refuses a longer one for the stored code.
TEST_F(JobHeaderTest, AccountingLinesShareThePrintTimeCodeReader) {
  SetUiFlags(SetupUiFlag::JobAccounting | (1u << 4));
  SetText(SetupValues(), SetupField::AccountCode, "4711");
  SetModelBit(modelrec::ModelBit::JobManagerCode);
  struct Case {
    bool zFamily;
    std::string client;
    std::string line;
  } cases[] = {
      {false, "12345678901234567", "@PJL SET OJOBMANAGERCODE=123456789012345\r\n"},
      {true, "12345678901234567", "@PJL SET ZJOBMANAGERCODE=\"12345678901234567\"\r\n"},
      {true, std::string(256, '9'), "@PJL SET ZJOBMANAGERCODE=\"" + std::string(256, '9') + "\"\r\n"},
      {true, std::string(300, '9'), "@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n"},
  };
  for (const Case& c : cases) {
    SetModelBit(modelrec::ModelBit::AccountCodeVariable, c.zFamily);
    SetClient("QvUseJobAccountClient", "1");
    // The value as the prompt leaves it, without its terminator when it fills the limit.
    ASSERT_TRUE(Data()->SetUserValue("QvJobAccountClient", c.client.data(), REG_BINARY,
                                     static_cast<uint32_t>(c.client.size())));
    SetUserKeyValue(u"SOFTWARE\\Zembria Orlo", u"PrinterName", REG_SZ, u"Lobby", 12);
    const std::string header = Header();
    EXPECT_NE(header.find(c.line), std::string::npos) << c.client.size() << "\n" << header;
    EXPECT_EQ(Count(header, "JOBMANAGERCODE="), 1u) << header;
    EXPECT_FALSE(HasClient("QvJobAccountClient"));
    EXPECT_FALSE(HasClient("QvUseJobAccountClient"));
    EXPECT_FALSE(HasUserKeyValue(u"SOFTWARE\\Zembria Orlo", u"PrinterName"));
    // The next job without a prompt carries the stored code.
    EXPECT_NE(Header().find("JOBMANAGERCODE=" + std::string(c.zFamily ? "\"4711\"" : "4711") + "\r\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace pdltest
