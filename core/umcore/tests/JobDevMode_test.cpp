// A new DEVMODE for the job: the PDL module and the render filter are loaded once, every
// module hears of the new page settings, the page transform and the override surface reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobMachine.h"
#include "PdevMachine.h"
#include "job/ObjBitmap.h"
#include "printerdata/ApiPrinterData.h"

namespace {

using jobtest::JobMachine;
using jobtest::MemberA;
using jobtest::MemberB;
using Log = std::vector<std::string>;

class JobDevMode : public JobMachine {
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

}  // namespace
