// A stapled job on a device told its orientation by the prolog: every turn of the page
// between portrait and landscape is announced in the page setup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "zotest.h"

namespace {

// Matched verbatim, with the two leading spaces and the newline, so a change in how the driver
// spaces this line fails the announced case.
const char kToLandscape[] = "  << /Morientation true /MorientationDetails << /MorientationMode 1 >> >> SP\n";
const char kToPortrait[] = "  << /Morientation true /MorientationDetails << /MorientationMode 0 >> >> SP\n";

class PdlZpdlStapleTurn : public pdltest::JobHeaderTest {
 protected:
  // The PDL object is attached to the fixture's job, so it goes before the base class tears down.
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  // The page's orientation index, with the DEVMODE of the page turned the same way.
  void Page(uint32_t orientationIndex) {
    DevMode()->dmOrientation = static_cast<int16_t>(orientationIndex == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    // Each page is a sheet of its own: the start bit is set for StartPage and swapped for the end
    // bit before EndPage, while the orientation bits stay. Index 2 is landscape.
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetOrientationMask | kSheetStarts | kSheetEnds}) |
             (orientationIndex << kSheetOrientationShift) | kSheetStarts;
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    *flags = (*flags & ~uint32_t{kSheetStarts}) | kSheetEnds;
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  // The document of portrait, landscape and portrait pages.
  std::string Document() {
    // A new object for each case, so no orientation remembered from the previous document can hide
    // or cause an announcement.
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    // Drops whatever was written so far; the returned text begins with StartDoc.
    TakeOutput();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page(1);
    Page(2);
    Page(1);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return zpdltest::PostScriptPart(TakeOutput());
  }
  std::unique_ptr<CPdlZpdl> pdl;
};

TEST_F(PdlZpdlStapleTurn, TurnsAnnouncedOnlyForStapledJobsWithTheDeviceOrientation) {
  struct Case {
    const char* name;
    bool deviceOrientation;
    uint16_t staple;
    bool announced;
  };
  const uint16_t canStaple = SettingsBit::BinCanStaple.mask, stapleOn = SettingsBit::StapleOn.mask;
  // The first row meets every condition; each later row leaves one of them unmet.
  const std::vector<Case> cases = {
      {"stapled, device orientation written", true, static_cast<uint16_t>(canStaple | stapleOn | 3), true},
      {"no device orientation block", false, static_cast<uint16_t>(canStaple | stapleOn | 3), false},
      {"the bin cannot staple", true, stapleOn, false},
      {"stapling off", true, canStaple, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetModelBit(modelrec::ModelBit::DeviceOrientation, c.deviceOrientation);
    Set(SETTINGS_FIELD(Staple), c.staple);
    const std::string document = Document();
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    std::vector<size_t> setups;
    for (size_t at = document.find("%%BeginPageSetup\n"); at != std::string::npos;
         at = document.find("%%BeginPageSetup\n", at + 1))
      setups.push_back(at);
    // Stops here on a wrong count, since setups[0] to setups[2] are read below.
    ASSERT_EQ(setups.size(), 3u);
    // From the begin marker up to the end marker; without an end marker the rest of the document.
    const auto setup = [&](size_t i) { return document.substr(setups[i], document.find("%%EndPageSetup\n", setups[i]) - setups[i]); };
    EXPECT_EQ(setup(0).find("Morientation"), std::string::npos) << "the first page keeps the prolog's orientation";
    EXPECT_EQ(setup(1).find(kToLandscape) != std::string::npos, c.announced) << setup(1);
    // The third page is portrait like the first, yet is announced because it differs from the page
    // before it.
    EXPECT_EQ(setup(2).find(kToPortrait) != std::string::npos, c.announced) << setup(2);
    // Ghostscript puts the page number in place of %d.
    const std::string pattern = zotest::TempDir() + "/staple-turn-%d.pgm";
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", pattern, "-r18");
    EXPECT_EQ(gs.code, 0) << gs.out;
  }
}

}  // namespace
