// The ZPDL and PDF modules' option dialogs opened from the PDL settings dialog's Settings
// button on both sample printers, as a user opens them: each language's own dialog shows over
// it, and what its OK stores stays when the PDL settings dialog is cancelled.
#include <gtest/gtest.h>

#include <string>

#include "PdlDialogFixture.h"
#include "optiondialogs/pdlsettings/PdlSettingDlg.h"
#include "sheetdriver.h"

namespace {

using D = PDLSettingDlg;

template <class Fixture>
class FromPdlSettings : public Fixture {
 protected:
  // The language's own dialog from the Settings button; user acts on it, then the PDL settings
  // dialog is cancelled. The language dialog's caption.
  std::u16string OpenFor(uint8_t language, const std::function<void(sheetdriver::Driver&)>& user) {
    WriteField(this->Stp(), SetupField::PdlId, language);
    D dialog;
    std::u16string caption;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { dialog.DoModal(nullptr, &this->record, &this->collection); },
        [&](sheetdriver::Driver& d) {
          d.OnNextDialog([&](sheetdriver::Driver& options) {
            caption = options.Title();
            user(options);
          });
          d.Click(D::kSettings);
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    return caption;
  }
  void Both() {
    WriteField(this->Stp(), SetupField::ZpdlOptions, uint16_t{0});
    EXPECT_EQ(OpenFor(PdlLanguage::Zpdl,
                      [](sheetdriver::Driver& z) {
                        z.Click(1522);  // pass-through
                        z.Ok();
                      }),
              u"ZPDL Settings");
    EXPECT_TRUE(ReadBit(this->Stp(), ZpdlOption::ZpdlOutput));
    WriteField(this->Stp(), SetupField::PdfFlags, uint16_t{0});
    EXPECT_EQ(OpenFor(PdlLanguage::Pdf,
                      [](sheetdriver::Driver& p) {
                        p.Click(1048);  // security
                        p.Ok();
                      }),
              u"PDF Settings");
    EXPECT_TRUE(ReadBit(this->Stp(), SetupPdfBit::Security));
  }
};

using FromPdlSettingsMono = FromPdlSettings<PdlDialogs>;
using FromPdlSettingsColour = FromPdlSettings<PdlDialogsColour>;

TEST_F(FromPdlSettingsMono, TheZpdlAndPdfDialogsOpenFromTheSettingsButton) { Both(); }
TEST_F(FromPdlSettingsColour, TheZpdlAndPdfDialogsOpenFromTheSettingsButton) { Both(); }

}  // namespace
