// A new DEVMODE for the job: the PDL module and the render filter are loaded once, every
// module hears of the new page settings, the page transform and the override surface reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "platform/storereads.h"

namespace {

using jobtest::JobFixture;
using jobtest::MemberA;
using jobtest::MemberB;
using Log = std::vector<std::string>;

class JobDevMode : public JobFixture {
 protected:
  // A job of the chain A, B with the test PDL module and the filter, holding the printer's
  // default DEVMODE as the document record would give it.
  CPrintJob* StartJobWithDevMode() {
    WriteRecords({MemberA(1), MemberB(2), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()},
                  {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
    CPrintJob* job = StartJob();
    if (!job) return nullptr;
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    EXPECT_FALSE(devmode.empty());
    if (!devmode.empty()) {
      EXPECT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    }
    TakeLog();
    return job;
  }
};

TEST_F(JobDevMode, LoadsThePdlOnceAndTellsEveryModule) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  PageTransform* transform = job->GetPageState();
  transform->flags = kPageTransformScale | kPageTransformOffset | kPageTransformQuarterTurn;
  transform->scale = 2.0f;
  transform->offsetX = 5;
  transform->offsetY = 6;
  CObjBitmap scratch;
  job->SetOverrideSurface(&scratch);

  job->ApplyDevMode();
  EXPECT_EQ(TakeLog(), (Log{"pdl SetPdlNumber 1", "pdl Attach", "pdl PageSettingsChanged", "A PageSettingsChanged",
                            "B PageSettingsChanged"}));
  ASSERT_NE(job->GetRenderFilter(), nullptr);
  EXPECT_EQ(job->GetOverrideSurface(), nullptr);
  EXPECT_EQ(transform->flags, uint32_t{kPageTransformQuarterTurn});
  EXPECT_EQ(transform->scale, 1.0f);
  EXPECT_EQ(transform->offsetX, 0);
  EXPECT_EQ(transform->offsetY, 0);
  EXPECT_FALSE(job->IsPageTransformActive());

  job->ApplyDevMode();
  EXPECT_EQ(TakeLog(), (Log{"pdl PageSettingsChanged", "A PageSettingsChanged", "B PageSettingsChanged"}));

  // The PDL object goes before the chain; the libraries go last.
  EndJob(job);
  EXPECT_EQ(TakeLog(), (Log{"pdl destroyed", "A destroyed", "B destroyed"}));
}

// The module found for the setup data's language stays the job's for every later DEVMODE of
// the job (its records are not read again); the next job reads the records afresh.
TEST_F(JobDevMode, ThePdlModuleIsFoundOnceAJobAndAfreshByTheNextJob) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  job->ApplyDevMode();
  ASSERT_NE(job->GetPdl(), nullptr);
  EXPECT_EQ(job->GetPdl()->GetPdlNumber(), 1);
  TakeLog();

  // The language moves to record 2; record 1 now names another language.
  const uint32_t language = PdlLanguage();
  WriteRecords({MemberA(1), MemberB(2), {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | ((language + 1) & 0xFF)},
                {"PDL", 2, "TestPdl.dll", "CTestPdl", ModuleActive | language}, {"Render", 1, "VZRFQX64.dll", "CRndrF"}});
  job->ApplyDevMode();
  EXPECT_EQ(TakeLog(), (Log{"pdl PageSettingsChanged", "A PageSettingsChanged", "B PageSettingsChanged"}));
  EXPECT_EQ(job->GetPdl()->GetPdlNumber(), 1) << "the job keeps its module";
  EndJob(job);
  TakeLog();

  CPrintJob* next = StartJob();
  ASSERT_NE(next, nullptr);
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_FALSE(devmode.empty());
  ASSERT_TRUE(next->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  TakeLog();
  next->ApplyDevMode();
  ASSERT_NE(next->GetPdl(), nullptr);
  EXPECT_EQ(next->GetPdl()->GetPdlNumber(), 2) << "the next job reads the records";
  EXPECT_EQ(TakeLog(), (Log{"pdl SetPdlNumber 2", "pdl Attach", "pdl PageSettingsChanged", "A PageSettingsChanged",
                            "B PageSettingsChanged"}));
}

// Loading the PDL module walks the PDL records to find the language's and loads the record
// found: each record is read from the spooler once for that.
TEST_F(JobDevMode, LoadingThePdlModuleReadsEachRecordOnce) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  const std::u16string pdl1 = u"Office:PrinterDriverData\\PDL1";
  auto reads = [&] {
    for (const platform::StoreRead& r : platform::StoreReadLog())
      if (r.name == pdl1) return r.count;
    return 0u;
  };
  platform::StartStoreReadLog();
  ASSERT_TRUE(job->LoadPdlModules());
  ASSERT_NE(job->GetPdl(), nullptr);
  EXPECT_EQ(reads(), 1u);
  platform::StopStoreReadLog();
}

TEST_F(JobDevMode, LandscapeIsTakenAsPortraitAndSetBack) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  DEVMODEW* devmode = job->GetPrinterData()->GetDevMode();
  ASSERT_NE(devmode, nullptr);
  devmode->dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(job->TakeOrientation(), DMORIENT_LANDSCAPE);
  EXPECT_EQ(devmode->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(job->TakeOrientation(), DMORIENT_PORTRAIT);
  EXPECT_EQ(job->SetOrientation(DMORIENT_LANDSCAPE), devmode);
  EXPECT_EQ(devmode->dmOrientation, DMORIENT_LANDSCAPE);
}

// The sample model offers no A3 or B4 and lists eleven papers: Letter, Legal, Executive, A4
// (item 3), A5, B5 (item 5), A6 and four envelopes.
constexpr uint16_t kA4Item = 3;

TEST_F(JobDevMode, LargeDocumentPaperPrintsOnA4WhenTheModelHasNoLargePapers) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  CApiPrinterData* pd = job->GetPrinterData();
  DriverSettingsRecord* settings = pd->GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  const uint32_t flags = ReadField(settings, SETTINGS_FIELD(PrintSizeFlags));

  pd->GetDevMode()->dmPaperSize = DMPAPER_A3;
  WriteField(settings, SETTINGS_FIELD(PrintSizeFlags), flags | SettingsBit::PrintSizeIsPaper);
  WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
  job->ApplyDevMode();
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(PrintSizeIndex)), kA4Item);
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(PrintSizeFlags)) & SettingsBit::PrintSizeIsPaper, 0u);

  // A paper the model has: the output paper follows the document paper.
  pd->GetDevMode()->dmPaperSize = DMPAPER_LETTER;
  WriteField(settings, SETTINGS_FIELD(PrintSizeFlags), flags | SettingsBit::PrintSizeIsPaper);
  WriteField(settings, SETTINGS_FIELD(PaperSizeIndex), uint16_t{1});
  job->ApplyDevMode();
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(PrintSizeIndex)), 1);
  EXPECT_NE(ReadField(settings, SETTINGS_FIELD(PrintSizeFlags)) & SettingsBit::PrintSizeIsPaper, 0u);
}

TEST_F(JobDevMode, ColourModeOfTheKeptDevModeIsCarriedOver) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  CApiPrinterData* pd = job->GetPrinterData();
  DriverSettingsRecord* settings = pd->GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode));
  ASSERT_EQ(pd->SaveDevModeCopy(), 0u);
  // The new DEVMODE asks for another colour mode and carries a bit above the mode bits.
  WriteField(settings, SETTINGS_FIELD(ColorMode), static_cast<uint16_t>((mode ^ 0x3) | 256u));
  job->ApplyDevMode();
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(ColorMode)), static_cast<uint16_t>(mode | 256u));
}

struct PaperSetCase {
  uint16_t item;
  bool listed;
};

TEST_F(JobDevMode, OutputPaperIsInTheModelSetWhenItIsLetterA4OrB5) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  DriverSettingsRecord* settings = job->GetPrinterData()->GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  const PaperSetCase cases[] = {{0, true}, {1, false}, {kA4Item, true}, {5, true}, {6, false}, {11, false}};
  for (const PaperSetCase& c : cases) {
    WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), c.item);
    EXPECT_EQ(job->IsSelectedPaperInModelSet(), c.listed) << "paper item " << c.item;
  }
}

// The model's own description of its paper set, set here in the loaded model record.
TEST_F(JobDevMode, OutputPaperIsInTheSetTheModelDescribes) {
  CPrintJob* job = StartJobWithDevMode();
  ASSERT_NE(job, nullptr);
  DriverSettingsRecord* settings = job->GetPrinterData()->GetDriverSettings();
  ModelRecord* model = job->GetPrinterData()->GetModelInfo();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(model, nullptr);
  auto listed = [&](uint16_t item) {
    WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), item);
    return job->IsSelectedPaperInModelSet();
  };

  // A Letter-and-A4 model: B5 is not in its set.
  const uint32_t code = ReadField(model, modelrec::Model::CodeWord);
  WriteField(model, modelrec::Model::CodeWord, code | modelrec::ModelBit::LetterA4Papers);
  EXPECT_TRUE(listed(0));
  EXPECT_TRUE(listed(kA4Item));
  EXPECT_FALSE(listed(5));
  EXPECT_FALSE(listed(11));
  WriteField(model, modelrec::Model::CodeWord, code);

  // Paper masks: items 1 (Legal) and 4 (A5) only.
  WriteField(model, modelrec::Model::Word270, uint16_t{0x12});
  EXPECT_TRUE(listed(1));
  EXPECT_TRUE(listed(4));
  EXPECT_FALSE(listed(0));
  EXPECT_FALSE(listed(kA4Item));
  EXPECT_FALSE(listed(11));
  WriteField(model, modelrec::Model::Word270, uint16_t{0});
}

}  // namespace
