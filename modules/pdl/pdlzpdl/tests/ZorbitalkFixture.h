// Fixture of the ZORBITALK writers: the job of the sample printer with a neutral model (every
// flag word the writers read cleared, PDL class 0), writers run on a job control object whose
// PDL kind the test chooses, and small setters for the settings, setup data, DEVMODE and
// model records the writers read. ColourZorbitalkTest runs the same on the colour model.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "PdlJobFixture.h"
#include "PjlLineChecker.h"
#include "EnabledPdev.h"
#include "testmachine.h"
#include "jobcontrol/PDLInit.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"

namespace pdltest {

// The job control part of a PDL object, with its PDL kind and mailbox set open to the test.
class TestJobControl : public CPDLInit {
 public:
  TestJobControl() : CPDLInit(kPdlPclXl) {}
  void SetKind(PdlKind kind) { pdlKind = kind; }
  const uint32_t* Bins() const { return mailboxBins; }
  void ClearBins() { std::fill(std::begin(mailboxBins), std::end(mailboxBins), 0u); }
};

using Writer = void (CPDLInit::*)(CApiPrintJob*);

class ZorbitalkTest : public PdlJobTest {
 protected:
  void SetUp() override {
    PdlJobTest::SetUp();
    if (HasFatalFailure()) return;
    if (const char* model = ColourModel()) SwitchPrinter(model);
    if (HasFatalFailure()) return;
    TakeDefaultDevMode();
    if (HasFatalFailure()) return;
    NeutralModel();
  }
  void TearDown() override {
    platform::ClearFixedTime();
    platform::SetLocalTimeOffset(std::nullopt);
    platform::SetAnsiCodePage(0);
    PdlJobTest::TearDown();
  }

  // The job's DEVMODE becomes the printer's default one as the main feature set prepares it,
  // with its settings record (an application's DEVMODE brings it to a job the same way).
  void TakeDefaultDevMode() {
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(ColourModel() ? u"Colour" : u"Office");
    ASSERT_FALSE(devmode.empty());
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(devmode.data())));
    ASSERT_NE(Settings(), nullptr);
  }

  // A model name to run the job on instead of the sample printer's.
  virtual const char* ColourModel() { return nullptr; }

  // Clears the model's flag words and PDL class, the setup's device flags and the settings'
  // flag words the writers read, so each test sets only what it is about.
  void NeutralModel() {
    ModelRecord* model = Model();
    ASSERT_NE(model, nullptr);
    for (TypedField<uint32_t> word : {modelrec::Model::FlagsA, modelrec::Model::FlagsB, modelrec::Model::FlagsC,
                                      modelrec::Model::CodeWord, modelrec::Model::FlagsE, modelrec::Model::FlagsF})
      SetModelWord(word, 0);
    WriteField(model, modelrec::Model::FlagsD, uint8_t{0});
    WriteField(model, modelrec::Model::Word178, uint16_t{0});
    WriteField(SetupValues(), SetupField::Flags, 0u);
    Set(SETTINGS_FIELD(SettingFlags), 0u);
    Set(SETTINGS_FIELD(BookletFlags), uint16_t{0});
    Set(SETTINGS_FIELD(Staple), uint16_t{0});
    Set(SETTINGS_FIELD(Punch), uint16_t{0});
    Set(SETTINGS_FIELD(MailBox), uint16_t{0});
    Set(SETTINGS_FIELD(JobStorage), 0u);
    Set(SETTINGS_FIELD(JobStorageAlt), 0u);
    DevMode()->dmCollate = 0;
    DevMode()->dmCopies = 1;
    DevMode()->dmMediaType = 0;
    SetDestination(1);
  }

  void SetModelWord(TypedField<uint32_t> word, uint32_t value) { WriteField(Model(), word, value); }
  template <class T>
  void SetModelBit(FieldBit<T> bit) {
    WriteField(Model(), bit.field, static_cast<T>(ReadField(Model(), bit.field) | bit.mask));
  }
  void SetPdlClass(uint16_t pdlClass) { WriteField(Model(), modelrec::Model::Word178, pdlClass); }
  void SetColourClass(uint32_t colourClass) {
    const uint32_t word = ReadField(Model(), modelrec::Model::FlagsB) & ~(0xFu << 26);
    WriteField(Model(), modelrec::Model::FlagsB, word | (colourClass << 26));
  }
  void DisableZorbitalk() { WriteField(Model(), modelrec::ModelBit::ZorbitalkOff.field, modelrec::ModelBit::ZorbitalkOff.mask); }

  // The job's current output bin record: destination code, bin kind and sorter byte.
  void SetDestination(uint16_t code, uint16_t binKind = 0, uint8_t sorter = 0) {
    ModelCapabilityRecord* bin = Data()->GetCurrentOutputBin();
    ASSERT_NE(bin, nullptr);
    WriteField(bin, modelrec::OutputBin::Value, code);
    WriteField(bin, modelrec::OutputBin::Direction, binKind);
    WriteField(bin, modelrec::OutputBin::Sorter, sorter);
  }

  template <class T>
  void Set(TypedField<T> field, std::type_identity_t<T> value) {
    WriteField(Settings(), field, value);
  }
  void SetDeviceFlags(uint32_t flags) { WriteField(SetupValues(), SetupField::Flags, flags); }
  void SetCollate(bool on) {
    DevMode()->dmCollate = on ? 1 : 0;
    DevMode()->dmFields |= DM_COLLATE;
  }

  // A4 portrait from the DEVMODE (no print size of its own), on a paper record that can be
  // stapled: the base of the finishing tests.
  void UseStapleablePortraitA4() {
    Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
    Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
    ModelCapabilityRecord* paper = Data()->FindCapability(modelrec::kCatPaper, 0);
    ASSERT_NE(paper, nullptr);
    WriteField(paper, modelrec::Paper::StapleAllowed, uint8_t{1});
    DevMode()->dmPaperSize = 9;
    Portrait(true);
  }
  void Portrait(bool portrait) { DevMode()->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE; }

  // Local time of the job: the clock fixed at that instant with local time equal to UTC.
  void FixClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    FILETIME utc{};
    ASSERT_TRUE(SystemTimeToFileTime(&time, &utc));
    platform::SetFixedTime(utc);
    platform::SetLocalTimeOffset(0);
  }

  // Runs the writer and answers what it wrote. Every output also passes the PJL line checker:
  // PJL lines as they are, ZORBITALK commands inside the group they are written into.
  std::string Run(Writer writer) {
    TakeOutput();
    (pdl.*writer)(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(CheckPjlLines(AsJobText(out)), "") << out;
    return out;
  }

  static std::string AsJobText(const std::string& out) {
    if (out.empty() || out.rfind("@PJL", 0) == 0) return out;
    if (out.rfind(") HP-PCL XL;", 0) == 0) return "";  // the PCL XL stream's own first line
    std::string group = out.rfind("!R!", 0) == 0 ? out : "!R!" + out;
    if (group.size() < 5 || group.compare(group.size() - 5, 5, "EXIT;") != 0) group += "EXIT;";
    return group;
  }

  TestJobControl pdl;

 private:
  // Adds a printer of the model to the machine and runs the job on it instead.
  void SwitchPrinter(const char* modelName) {
    job->GetOutput()->EndCapture();
    EndJob(job);
    job = nullptr;
    testmachine::AddPrinter(dir, "Colour", std::string(ZO_MODELS_DIR) + "/" + modelName + ".MDX");
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, u"Colour", kEnvironmentX64, true, true, nullptr));
      ASSERT_NE(pd.GetSetupData(), nullptr);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    ClosePrinter(printer);
    printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Colour"), &printer, nullptr));
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
  }
};

// Bits of the finishing words the finishing tests set.
namespace finishing {
constexpr uint16_t kStapleSet = SettingsBit::StapleOn | SettingsBit::BinCanStaple;  // staple on, the bin can staple
constexpr uint16_t kPunchSet = SettingsBit::PunchOn | SettingsBit::BinCanPunch;  // punch on, the bin can punch
}  // namespace finishing

class ColourZorbitalkTest : public ZorbitalkTest {
 protected:
  const char* ColourModel() override { return "C750MF"; }
};

}  // namespace pdltest
