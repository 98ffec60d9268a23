// Job retention: the HOLD lines of each retention mode with the names and copy count that
// follow them, the virtual mailbox destinations in PJL and as the ZPDL list, and the box and
// access code values that come from the job's settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JobControlFixture.h"
#include "jobcontrol/JobRecords.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"

namespace {

using pdltest::CheckPjlLines;

constexpr const char* kDate = "@PJL SET ZDATE=\" 12/16/2026 09:05\"\r\n";

class Retention : public pdltest::JobControlTest {
 protected:
  void SetUp() override {
    JobControlTest::SetUp();
    if (HasFatalFailure()) return;
    SetDocumentName(u"Report");
    SetUserName("Alice");
    SetRetentionModel(true);
    SetDeviceFlags(1u << 1);
    DevMode()->dmCopies = 2;
    DevMode()->dmCollate = DMCOLLATE_FALSE;
    WriteField(Settings(), SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate);
  }

  void SetUserName(const char* name) {
    char* field = FieldText(SetupValues(), SetupField::UserName);
    std::memset(field, 0, 32);
    std::strncpy(field, name, 31);
  }
  void SetRetentionModel(bool on) { SetModelBit(modelrec::ModelBit::JobRetention, on); }
  void SetDeviceFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::Flags, flags); }
  void SetStorage(uint32_t word) { WriteField(Settings(), SETTINGS_FIELD(JobStorage), word); }

  std::string Run(void (CPDLInit::*writer)(CApiPrintJob*)) {
    const std::string out = RunRaw(writer);
    EXPECT_EQ(CheckPjlLines(out), "") << out;
    return out;
  }
  // For the ZPDL list, which is not PJL.
  std::string RunRaw(void (CPDLInit::*writer)(CApiPrintJob*)) {
    TakeOutput();
    (pdl.*writer)(job);
    return TakeOutput();
  }
  // The user and job name lines as the name writers produce them.
  std::string Names() {
    TakeOutput();
    pdl.WriteUserNameValue(job);
    pdl.WriteJobNameValue(job);
    return TakeOutput();
  }

  // Stores the printer's virtual mailbox list: one entry per bin list.
  void StoreMailboxes(const std::vector<const char*>& lists) {
    std::vector<uint8_t> entries(lists.size() * mailboxrec::kEntrySize, 0);
    for (size_t i = 0; i < lists.size(); ++i) std::memcpy(&entries[i * mailboxrec::kEntrySize + mailboxrec::TrayList], lists[i], std::strlen(lists[i]));
    const uint32_t count = static_cast<uint32_t>(lists.size());
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBCount", REG_BINARY, &count, sizeof count));
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBData", REG_BINARY, entries.data(), static_cast<uint32_t>(entries.size())));
  }
  void SelectMailboxes(std::initializer_list<int> entries) {
    uint8_t* selection = FieldBytes(Settings(), SETTINGS_FIELD(VirtualMailboxEntry));
    std::memset(selection, 0, 32);
    for (int i : entries) selection[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
};

TEST_F(Retention, EachModeWritesItsLinesThenTheNamesAndTheCopies) {
  const std::string names = Names();
  struct Case {
    uint32_t word;
    char text[9];
    uint32_t separator;
    std::string lines;
    const char* copies;
  };
  const Case cases[] = {
      {0, "", 0, "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PUBLIC \r\n", "2"},
      {1, "", 0, "@PJL SET HOLD=PROOF \r\n", "2"},
      {2, "\x01\x02" "3\x04", 0, "@PJL SET HOLD=STORE \r\n", "2"},
      {2 | SettingsBit::JobStoragePrivate, "\x01\x02" "3\x04", 0,
       "@PJL SET HOLD=STORE \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"1234\"\r\n", "2"},
      // The access code ends at its first byte that is neither 0-9 nor a digit; a number 0
      // is the digit 0, not the end of the text.
      {3, {'\0', '9', 'x', '\1'}, 0,
       "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"09\"\r\n", "2"},
      {3, "\"\r\n1", 0, "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"\"\r\n", "2"},
      {4, "", 0, "", "2"},
      {5, "", 0,
       std::string("@PJL SET HOLD=ZTEMPORARY\r\n@PJL SET HOLDTYPE=PUBLIC \r\n@PJL SET ZBARCODEOUTPUT=OFF\r\n") + kDate,
       "2"},
      {6, "", 1 | (3u << 3),
       std::string("@PJL SET HOLD=ZPERMANENT\r\n@PJL SET HOLDTYPE=PUBLIC \r\n@PJL SET ZBARCODEOUTPUT=FIRST\r\n"
                   "@PJL SET ZBARCODEPOSITION=3\r\n") + kDate,
       "2"},
      {6, "", 1 | 2 | 4 | (9u << 3),
       std::string("@PJL SET HOLD=ZPERMANENT\r\n@PJL SET HOLDTYPE=PUBLIC \r\n@PJL SET ZBARCODEOUTPUT=ALL\r\n"
                   "@PJL SET ZBARCODEPOSITION=137\r\n") + kDate,
       "2"},
      {8, "BOX1", 0, "@PJL SET OBOX=BOX1\r\n@PJL SET OJOBPROCESS=PRIVATEDATA \r\n", "1"},
      // A box name is outside input: it stays on its own line, and within its 6 bytes when
      // the two reserved bytes after it hold text too.
      {8, "AB\r\n@PJL", 0, "@PJL SET OBOX=AB@P\r\n@PJL SET OJOBPROCESS=PRIVATEDATA \r\n", "1"},
      {9, "", 0, "@PJL SET OJOBPROCESS=FORMGALLERY \r\n", "1"},
      {10, "", 0, "", "2"},
  };
  for (const Case& c : cases) {
    SetStorage(SettingsBit::JobStorageOn | c.word);
    // Eight bytes from the field's start: the field's six and the two reserved bytes after it.
    std::memcpy(FieldBytes(Settings(), kSettingsStorageText), c.text, 8);
    WriteField(Settings(), SETTINGS_FIELD(Setting480), c.separator);
    EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), c.lines + names + "@PJL SET QTY=" + c.copies + "\r\n")
        << "mode word " << std::hex << c.word;
  }
}

TEST_F(Retention, DocumentBoxesCountCopiesWhenTheSettingsCollate) {
  const std::string names = Names();
  WriteField(Settings(), SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::Collate);
  SetStorage(SettingsBit::JobStorageOn | 9);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "@PJL SET OJOBPROCESS=FORMGALLERY \r\n" + names + "@PJL SET QTY=2\r\n");
}

TEST_F(Retention, WithoutAStorageDeviceOnlyTheDocumentBoxesAreWritten) {
  const std::string names = Names();
  SetDeviceFlags(0);
  SetStorage(SettingsBit::JobStorageOn | 0);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), names + "@PJL SET QTY=2\r\n");
  SetStorage(SettingsBit::JobStorageOn | 9);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "@PJL SET OJOBPROCESS=FORMGALLERY \r\n" + names + "@PJL SET QTY=1\r\n");
  // Device flag 2 counts as a storage device only on models that say so.
  SetDeviceFlags(1u << 2);
  SetStorage(SettingsBit::JobStorageOn | 1);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), names + "@PJL SET QTY=2\r\n");
  SetModelBit(modelrec::ModelBit::NormalJobStorage);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "@PJL SET HOLD=PROOF \r\n" + names + "@PJL SET QTY=2\r\n");
}

TEST_F(Retention, StorageOffWritesNamesAndCollatedCopiesAsTheModelAsks) {
  const std::string names = Names();
  SetStorage(0);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "");
  DevMode()->dmCollate = DMCOLLATE_TRUE;
  DevMode()->dmFields |= DM_COLLATE;
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "@PJL SET QTY=2\r\n");
  SetModelBit(modelrec::ModelBit::UserAndJobNames);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), names + "@PJL SET QTY=2\r\n");
  WriteField(SetupValues(), SetupField::PdlId, uint8_t{7});
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), names);
  // A model without job retention writes nothing at all.
  SetRetentionModel(false);
  SetStorage(SettingsBit::JobStorageOn | 0);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode), "");
}

TEST_F(Retention, LandscapeTurnsTheBarCodePosition) {
  DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_EQ(jobrec::JobOrientation(job, Data()), 2);
  SetStorage(SettingsBit::JobStorageOn | 5);
  const std::string names = Names();
  for (auto [separator, position] : {std::pair{1u | (3u << 3), 5}, {1u | 4u | (3u << 3), 133}, {1u | (7u << 3), 1}}) {
    WriteField(Settings(), SETTINGS_FIELD(Setting480), separator);
    const std::string out = Run(&CPDLInit::WriteHoldMode);
    EXPECT_NE(out.find("@PJL SET ZBARCODEPOSITION=" + std::to_string(position) + "\r\n"), std::string::npos) << out;
  }
}

TEST_F(Retention, VirtualMailboxesGoToTheirBinsInAscendingOrder) {
  StoreMailboxes({"40", "9", "3"});
  SelectMailboxes({0, 2});
  SetStorage(SettingsBit::JobStorageOn | 7);
  const std::string names = Names();
  EXPECT_EQ(Run(&CPDLInit::WriteHoldMode),
            std::string("@PJL SET HOLD=ZVIRTUALMAILBOX\r\n@PJL SET QTY=1\r\n@PJL SET ZVMBOUTBINSTART=3\r\n"
                        "@PJL SET ZVMBBIN=3\r\n@PJL SET ZVMBBIN=40\r\n") +
                kDate + names + "@PJL SET QTY=2\r\n");
  // No chosen bin: no start line and no bin lines.
  SelectMailboxes({});
  EXPECT_EQ(Run(&CPDLInit::WriteHoldVirtualMailbox),
            std::string("@PJL SET HOLD=ZVIRTUALMAILBOX\r\n@PJL SET QTY=1\r\n") + kDate);
}

TEST_F(Retention, ZpdlDestinationList) {
  StoreMailboxes({"3,40", "1-32"});
  const std::string opening = "    userdict /UICollateDetails g @ /Mode 8 put /Destination [\n";
  SelectMailboxes({});
  EXPECT_EQ(RunRaw(&CPDLInit::WriteCollateDetails), opening + "      1 ] put\r\n");
  SelectMailboxes({0});
  EXPECT_EQ(RunRaw(&CPDLInit::WriteCollateDetails),
            opening + "      (User 3)\r\n      (User 40)\r\n    ] put\r\n");
  SetModelBit(modelrec::ModelBit::PlainBinNumbers);
  EXPECT_EQ(RunRaw(&CPDLInit::WriteCollateDetails), opening + "      3 \r\n      40 \r\n    ] put\r\n");
  SetModelBit(modelrec::ModelBit::PlainBinNumbers, false);
  // All 32 bins of one word: the line is written whole, longer than the list's old 224-byte
  // line buffer could hold.
  SelectMailboxes({1});
  std::string line = "      ";
  for (int bin = 1; bin <= 32; ++bin) line += "(User " + std::to_string(bin) + ")";
  ASSERT_GT(line.size(), 224u);
  EXPECT_EQ(RunRaw(&CPDLInit::WriteCollateDetails), opening + line + "\r\n    ] put\r\n");
}

TEST_F(Retention, HoldModeAndNamesTakesTheCustomNameAndTheJobProcess) {
  WriteField(Settings(), SETTINGS_FIELD(JobNameFlags), 1u);
  std::memcpy(FieldBytes(Settings(), SETTINGS_FIELD(JobNameText)), "Quarterly figures of the northern region", 41);
  WriteField(Settings(), SETTINGS_FIELD(JobStorageAlt2), (1u << 30) | 2u);
  // The box is 5 bytes; the three reserved bytes after it hold text that never reaches the job.
  std::memcpy(FieldBytes(Settings(), kSettingsJobProcessBox), "B7\"\r\nXYZ", 8);
  EXPECT_EQ(Run(&CPDLInit::WriteHoldModeAndNames),
            "@PJL SET OJOBPROCESS=PRIVATEDATA \r\n@PJL SET OBOX=B7\r\n"
            "@PJL SET USERNAME=\"Alice\"\r\n@PJL SET JOBNAME=\"Quarterly figures of the northe\"\r\n"
            "@PJL SET QTY=2\r\n");
  WriteField(Settings(), SETTINGS_FIELD(JobStorageAlt2), (1u << 30) | 5u);
  SetUserName("");
  WriteField(Settings(), SETTINGS_FIELD(JobNameFlags), 0u);
  SetDocumentName(u"Re\"port");
  EXPECT_EQ(Run(&CPDLInit::WriteHoldModeAndNames),
            "@PJL SET OJOBPROCESS=OFF \r\n@PJL SET USERNAME=\"No UserName\"\r\n@PJL SET JOBNAME=\"\"\r\n"
            "@PJL SET QTY=2\r\n");
  SetStorage(SettingsBit::JobStorageOn | 1);
  const std::string out = Run(&CPDLInit::WriteHoldModeAndNames);
  EXPECT_EQ(out.substr(0, 23), "@PJL SET HOLD=PROOF \r\n@");
}

}  // namespace
