// The universal driver's printer values, the port kind, the model-file fit, the SNMP
// detections against the stand-in discovery library, and binding a model.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SnmpAgents.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

// The fixture is rebuilt for each test, so values written to "Office" through pd don't carry over
// from one test to the next. The ASSERT in SetUp keeps the test body from running on a pd that
// failed to open its printer.
class UniversalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Office");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  }
  std::string dir;
  CPrinterData pd;
};

TEST_F(UniversalTest, FlagsAndTextsRoundTrip) {
  EXPECT_TRUE(pd.IsOptionsPromptOff()) << "absent";
  EXPECT_FALSE(pd.IsCalledOnceByApp());
  struct Flag {
    bool (CPrinterData::*set)(int);
    bool (CPrinterData::*get)();
  };
  const Flag flags[] = {{&CPrinterData::SetCalledOnceByApp, &CPrinterData::IsCalledOnceByApp},
                        {&CPrinterData::SetCalledOnceByPrintProp, &CPrinterData::IsCalledOnceByPrintProp},
                        {&CPrinterData::SetDeviceConfigOnce, &CPrinterData::IsDeviceConfigOnce},
                        {&CPrinterData::SetUniversalColorMode, &CPrinterData::GetUniversalColorMode},
                        {&CPrinterData::SetUniversalZembriaDevice, &CPrinterData::IsUniversalZembriaDevice},
                        {&CPrinterData::SetDuplexerDetected, &CPrinterData::IsDuplexerDetected},
                        {&CPrinterData::SetHardDiskDetected, &CPrinterData::IsHardDiskDetected},
                        {&CPrinterData::SetRAMDiskDetected, &CPrinterData::IsRAMDiskDetected}};
  for (const Flag& f : flags) {
    // The order matters: the first read covers an absent value, then 1 is stored and read, then 0.
    // The last false therefore comes from a stored 0, not from a missing value.
    EXPECT_FALSE((pd.*f.get)());
    ASSERT_TRUE((pd.*f.set)(1));
    EXPECT_TRUE((pd.*f.get)());
    ASSERT_TRUE((pd.*f.set)(0));
    EXPECT_FALSE((pd.*f.get)());
  }
  // The first four bytes hold 1, so a reader that took just those would report the prompt as on.
  // The expected result is the same as for an absent value.
  const DWORD eight[2] = {1, 1};
  ASSERT_TRUE(pd.SetPrinterDataValue("QvUpdOptionsPrompt", REG_BINARY, eight, 8));
  EXPECT_TRUE(pd.IsOptionsPromptOff()) << "a value longer than 4 bytes counts as 0";
  // A value shorter than its 32 bits is no flag either, whatever its bytes.
  for (uint32_t size : {1u, 2u, 3u}) {
    // No byte is zero, so a reader that copied a short value into a zeroed 32-bit variable would
    // get a set flag: 1 for one byte, 257 for two, 65793 for three.
    const BYTE ones[3] = {1, 1, 1};
    ASSERT_TRUE(pd.SetPrinterDataValue("UniversalCalledOnceByApp", REG_BINARY, ones, size));
    EXPECT_FALSE(pd.IsCalledOnceByApp()) << size << " bytes";
    // This getter has the opposite sense of the one above. The same short value must give true
    // here and false there, since both take it as 0.
    ASSERT_TRUE(pd.SetPrinterDataValue("QvUpdOptionsPrompt", REG_BINARY, ones, size));
    EXPECT_TRUE(pd.IsOptionsPromptOff()) << size << " bytes";
  }

  char text[264];
  ASSERT_TRUE(pd.SetLastKnownPrinterName("C750MF on the third floor"));
  EXPECT_STREQ(pd.GetLastKnownPrinterName(text), "C750MF on the third floor");
  ASSERT_TRUE(pd.SetLastKnownPrinterPort("IP_10.0.0.5"));
  EXPECT_STREQ(pd.GetLastKnownPrinterPort(text), "IP_10.0.0.5");
  EXPECT_FALSE(pd.SetLastKnownPrinterName(std::string(300, 'x').c_str())) << "264 characters at most";

  pd.SetUniversalDriverInstalled(1);
  EXPECT_TRUE(pd.IsUniversalDriverInstalled());
  pd.SetUniversalDriverInstalled(0);
  EXPECT_FALSE(pd.IsUniversalDriverInstalled()) << "the value records the flag it is given";
  EXPECT_FALSE(pd.IsRemotePrinter());
}

// The model record's colour class decides which generic model files fit.
class ClassPrinterData : public CPrinterData {
 public:
  // The member initializer zeroes model before this body runs, so the length of 440 survives and
  // the other fields stay 0 until a test writes them.
  ClassPrinterData() { WriteField(model, modelrec::Head::Length, sizeof model); }
  // The pointer leads into this object, so a test can change the record between two calls simply
  // by writing to model.
  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model); }
  BYTE model[440] = {};
};

TEST_F(UniversalTest, ModelFileFitsTheModelsClass) {
  testmachine::Admin(dir, {"set-data", "Office", "UniversalMDXFile", "sz", "C:\\drivers\\ZEZUR60.MDX"});
  ClassPrinterData p;
  ASSERT_TRUE(p.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  struct Case {
    uint32_t flagsA, flagsB;
    bool usable;
  };
  // The same file is judged against three records. Bit 27 of FlagsA with FlagsB 1 fits, FlagsB 2
  // does not, and without bit 27 even FlagsB 1 is refused.
  const Case cases[] = {{1u << 27, 1, true}, {1u << 27, 2, false}, {0, 1, false} /* class not in force */};
  for (const Case& c : cases) {
    WriteField(p.model, modelrec::Model::FlagsA, c.flagsA);
    WriteField(p.model, modelrec::Model::FlagsB, c.flagsB);
    EXPECT_EQ(p.IsModelFileUsable(), c.usable) << c.flagsA << "/" << c.flagsB;
  }
  // The record still holds the last case, 0/1, which refused the previous path. The true expected
  // here therefore comes from the empty path alone.
  testmachine::Admin(dir, {"set-data", "Office", "UniversalMDXFile", "sz", ""});
  EXPECT_TRUE(p.IsModelFileUsable()) << "an empty path";
}

TEST_F(UniversalTest, PortKinds) {
  testmachine::Admin(dir, {"add-port", "LPT1:", "file", "C:\\out\\lpt1.prn"});
  testmachine::Admin(dir, {"add-port", "IP_10.0.0.9", "tcp", "10.0.0.9"});
  testmachine::Admin(dir, {"add-printer", "Parallel", "--driver", testmachine::kTestDriverName, "--port", "LPT1:"});
  testmachine::Admin(dir, {"add-printer", "Network", "--driver", testmachine::kTestDriverName, "--port", "IP_10.0.0.9"});
  struct Case {
    const char16_t* printer;
    bool local;
  };
  // The printer is chosen in Initialize, so each case opens its own CPrinterData instead of using
  // pd. Both questions are asked to show that they stay exact opposites.
  for (const Case& c : {Case{u"Parallel", true}, Case{u"Network", false}, Case{u"Office", true}}) {
    CPrinterData p;
    ASSERT_TRUE(p.Initialize(nullptr, c.printer, kEnvironmentX64, true, true, nullptr));
    EXPECT_EQ(p.IsLocalPrinterPort(), c.local);
    EXPECT_EQ(p.IsNotLocalPrinterPort(), !c.local);
  }
}

TEST_F(UniversalTest, SnmpDetectionsAskTheDevice) {
  // The discovery library in the driver directory, answering for two loopback devices.
  std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3";
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll", driverDir + "/zeZuzudevu2.dll");
  std::string fixture = dir + "/snmp.txt";
  // A line gives device, community, object id and value. The two devices differ in their second
  // media path, 4 against 3, and that difference alone decides the duplexer result below.
  std::ofstream(fixture) << "127.0.0.2 public .1.3.6.1.2.1.43.13.4.1.9.1.2 3\n"
                            "127.0.0.2 public .1.3.6.1.2.1.43.13.4.1.9.1.3 4\n"
                            "127.0.0.2 public 1.3.6.1.4.1.64999.43.20.1.1.2.1.2 7\n"
                            "127.0.0.2 public 1.3.6.1.4.1.64999.43.20.1.1.3.1.2 4\n"
                            "127.0.0.2 public 1.3.6.1.4.1.64999.43.20.1.1.4.1.2 1\n"
                            "127.0.0.3 public .1.3.6.1.2.1.43.13.4.1.9.1.2 3\n"
                            "127.0.0.3 public .1.3.6.1.2.1.43.13.4.1.9.1.3 3\n";
  zotest::SnmpAgents agents(zotest::ReadSnmpFixture(fixture));
  ASSERT_TRUE(agents.ok());
  char device[] = "127.0.0.2", other[] = "127.0.0.3";
  // The return value does not say whether the unit exists: it is true for both devices. The
  // finding is stored as a flag, which the matching Is method reads back.
  EXPECT_TRUE(pd.DetectDuplexer(device));
  EXPECT_TRUE(pd.IsDuplexerDetected());
  EXPECT_TRUE(pd.DetectHardDisk(device));
  EXPECT_TRUE(pd.IsHardDiskDetected());
  EXPECT_TRUE(pd.DetectRAMDisk(device));
  EXPECT_FALSE(pd.IsRAMDiskDetected()) << "7, 4, 1 is a hard disk, not a RAM disk";
  // The first device left the flag at 1, so reading false afterwards shows that a detection
  // overwrites an earlier finding with 0.
  EXPECT_TRUE(pd.DetectDuplexer(other));
  EXPECT_FALSE(pd.IsDuplexerDetected()) << "media paths 3 and 3: no duplex unit";

  // Another community than the machine's read community gets no answer.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size of 8 counts the seven characters and the terminating null. The fixture's devices
  // answer to "public" only, so from here on the configured community no longer matches.
  RegSetValueExA(key, "SnmpReadCommunity", 0, REG_SZ, reinterpret_cast<const BYTE*>("site-ro"), 8);
  RegCloseKey(key);
  EXPECT_TRUE(pd.DetectDuplexer(device));
  EXPECT_FALSE(pd.IsDuplexerDetected());

  std::filesystem::remove(driverDir + "/zeZuzudevu2.dll");
  // The flag is set to 1 first so that the 0 read below must have been written by DetectDuplexer,
  // not left over from the detection before.
  ASSERT_TRUE(pd.SetDuplexerDetected(1));
  EXPECT_TRUE(pd.DetectDuplexer(device)) << "always true";
  EXPECT_FALSE(pd.IsDuplexerDetected()) << "without the library the value is 0";
}

TEST_F(UniversalTest, BindingAModelWithTheDriverSwitchedOff) {
  ASSERT_TRUE(pd.SetPrinterDataValue("UniversalDriverOFF", REG_DWORD, "\1\0\0\0", 4));
  // Binding succeeds even while switched off. It skips the model name but still stores the model
  // file and marks the universal driver as installed.
  ASSERT_TRUE(pd.BindUniversalModel("C750MF"));
  char text[264];
  EXPECT_STRNE(pd.ReadUniversalModelName(text), "C750MF") << "not written while switched off";
  uint32_t size = 0;
  // With a null buffer the call just reports the stored size. More than 2 bytes means that the
  // value holds more than a string terminator.
  pd.GetPrinterDataValue("UniversalMDXFile", nullptr, &size);
  EXPECT_GT(size, 2u) << "the model file is written";
  EXPECT_TRUE(pd.IsUniversalDriverInstalled());

  // The same model is bound again with the switch at 0, so the name that now appears is due to the
  // switch and not to a different model.
  ASSERT_TRUE(pd.SetPrinterDataValue("UniversalDriverOFF", REG_DWORD, "\0\0\0\0", 4));
  ASSERT_TRUE(pd.BindUniversalModel("C750MF"));
  EXPECT_STREQ(pd.ReadUniversalModelName(text), "C750MF");
}

}  // namespace
