// The font settings dialog opened by its own code on the sample printers and driven through the
// sheet driver: the choice it opens with from the DEVMODE, the settings, the printer's mode and
// language; which choices are offered; what OK stores (and the default substitution table it
// gives a printer without one); nothing stored after Cancel or the close box; its pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FontTableFixture.h"
#include "controlsets/RuleHelpers.h"
#include "optiondialogs/fontsettings/FontDlg.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "win/devmode.h"
#include "zotest.h"

namespace {

using F = FontDlg;
// Opens the font settings dialog on sample printers and compares its opening state and what it
// leaves behind. Each pass builds its own fonttable::Printer and puts the inputs into its DEVMODE,
// settings, setup data or model record before DoModal. Inside RunDialog the driver callable reads
// the controls, makes any clicks and closes the dialog. The stored results are then read from the
// printer object, while the picture test compares the dialog with reference images.
constexpr int kChoiceControls[] = {F::kOutline, F::kNative, F::kRaster, F::kSubstitute, F::kTable, F::kNoSubstitution};

class FontSettingsDialog : public fonttable::FontTableTest {};

// A snapshot by value, so it can still be compared after the dialog window is gone.
struct Opened {
  int checked = 0;  // the checked choice, 0 for none
  std::set<int> disabled;
  bool noSubstitution = false;
};

// Only the four choices can count as checked, while the disabled set covers all six controls,
// including the table button and the check box. Must be called before any click if it is to
// describe the opening state.
Opened Read(sheetdriver::Driver& d) {
  Opened o;
  for (int id : {F::kOutline, F::kNative, F::kRaster, F::kSubstitute})
    if (d.Checked(id) == BST_CHECKED) o.checked = id;
  for (int id : kChoiceControls)
    if (!d.Enabled(id)) o.disabled.insert(id);
  o.noSubstitution = d.Checked(F::kNoSubstitution) == BST_CHECKED;
  return o;
}

// Each row gives the inputs, the clicks, the way the dialog ends, and the expected state both at
// opening and afterwards.
TEST_F(FontSettingsDialog, TheChoiceOpensFromTheSettingsAndOkStoresIt) {
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    short tt;
    bool noSubstitution;
    uint16_t pdl;
    // Sets the printer's RasterMode bit, which takes substitution away just as the ticked check
    // box does.
    bool gdiMode;
    // A full language id, of which the dialog uses the low byte: 0x0411 becomes 0x11, so
    // substitution falls back to bitmaps, while 0x0409 falls back to outline download.
    uint16_t language;
    bool application;
    bool writeProtected;
    // Clicked in this order. With the box clear at first, two clicks on it disable and then enable
    // substitution again, so a third click can pick it. Where the box starts ticked, one click is
    // enough.
    std::vector<int> clicks;
    End end;
    // The state before any click. The application sheet row picks substitution, yet expects the
    // outline button here and DMTT_SUBDEV only in ttAfter.
    int checked;
    std::set<int> disabled;  // when opened
    // For Cancel and the close box this equals the starting value, because nothing may be written.
    short ttAfter;
    bool noSubstitutionAfter;
  } rows[] = {
      {"outline download in PCL XL", DMTT_DOWNLOAD, false, 2, false, 0x0409, false, false, {}, kOk, F::kOutline,
       {F::kNative, F::kTable}, DMTT_DOWNLOAD, false},
      {"substitution with the table", DMTT_SUBDEV, false, 2, false, 0x0409, false, false, {}, kOk, F::kSubstitute,
       {F::kNative}, DMTT_SUBDEV, false},
      {"substitution kept off by the check box opens as outline download", DMTT_SUBDEV, true, 2, false, 0x0409, false,
       false, {}, kOk, F::kOutline, {F::kNative, F::kSubstitute, F::kTable}, DMTT_DOWNLOAD, true},
      {"substitution in GDI mode in Japanese opens as bitmaps", DMTT_SUBDEV, false, 2, true, 0x0411, false, false, {}, kOk,
       F::kRaster, {F::kNative, F::kSubstitute, F::kTable}, DMTT_BITMAP, false},
      {"native TrueType outside ZPDL shows and stores outline download", F::kNativeTrueType, false, 2, false, 0x0409,
       false, false, {}, kOk, F::kOutline, {F::kNative, F::kTable}, DMTT_DOWNLOAD, false},
      {"native TrueType in ZPDL", F::kNativeTrueType, false, 3, false, 0x0409, false, false, {}, kOk, F::kNative,
       {F::kTable}, F::kNativeTrueType, false},
      {"language 7 forces the check box", DMTT_DOWNLOAD, false, 7, false, 0x0409, false, false, {}, kOk, F::kOutline,
       {F::kNative, F::kSubstitute, F::kTable, F::kNoSubstitution}, DMTT_DOWNLOAD, true},
      {"an unknown value checks nothing and OK stores substitution", 0, false, 2, false, 0x0409, false, false, {}, kOk, 0,
       {F::kNative}, DMTT_SUBDEV, false},
      {"an application's sheet keeps the table closed", DMTT_DOWNLOAD, false, 2, false, 0x0409, true, false,
       {F::kSubstitute}, kOk, F::kOutline, {F::kNative, F::kTable}, DMTT_SUBDEV, false},
      {"write-protected printer data keeps the table closed", DMTT_DOWNLOAD, false, 2, false, 0x0409, false, true,
       {F::kSubstitute}, kOk, F::kOutline, {F::kNative, F::kTable}, DMTT_SUBDEV, false},
      {"the check box ticked takes substitution away", DMTT_SUBDEV, false, 2, false, 0x0409, false, false,
       {F::kNoSubstitution}, kOk, F::kSubstitute, {F::kNative}, DMTT_DOWNLOAD, true},
      {"substitution picked clears the check box", DMTT_BITMAP, false, 2, false, 0x0409, false, false,
       {F::kNoSubstitution, F::kNoSubstitution, F::kSubstitute}, kOk, F::kRaster, {F::kNative, F::kTable}, DMTT_SUBDEV, false},
      {"Cancel after ticking the check box and picking substitution", DMTT_BITMAP, true, 2, false, 0x0409, false, false,
       {F::kNoSubstitution, F::kSubstitute}, kCancel, F::kRaster, {F::kNative, F::kSubstitute, F::kTable}, DMTT_BITMAP, true},
      {"the close box after picking bitmaps", DMTT_DOWNLOAD, false, 2, false, 0x0409, false, false, {F::kRaster}, kCloseBox,
       F::kOutline, {F::kNative, F::kTable}, DMTT_DOWNLOAD, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new printer for each row keeps settings and stored tables from carrying over to the next.
    fonttable::Printer p(testmachine::kColour, row.language);
    // Starts without a stored table, so one found afterwards must come from this run.
    p.SetTable(std::nullopt);
    p.pd.writeProtected = row.writeProtected;
    p.pd.GetDevMode()->dmTTOption = row.tt;
    rules::Put(p.S(), SettingsBit::TrueTypeHandling, row.noSubstitution);
    p.S()->PdlCode = row.pdl;
    rules::Put(p.pd.GetSetupData(), SetupPdlMode::RasterMode, row.gdiMode);
    FontDlg dialog;
    // Neither OK's 1 nor Cancel's 0, so a dialog that did not open fails the comparison.
    INT_PTR answer = -1;
    Opened opened;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &p.record, &p.collection, nullptr, row.application); },
        [&](sheetdriver::Driver& d) {
          opened = Read(d);
          for (int id : row.clicks) d.Click(id);
          if (row.end == kOk) d.Ok();
          if (row.end == kCancel) d.Cancel();
          if (row.end == kCloseBox) d.Close();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(opened.checked, row.checked);
    EXPECT_EQ(opened.disabled, row.disabled);
    // The box opens ticked either from the settings bit or because the language forces it, even if
    // the bit is clear.
    EXPECT_EQ(opened.noSubstitution, row.noSubstitution || row.pdl == PdlLanguage::Pdf);
    EXPECT_EQ(p.pd.GetDevMode()->dmTTOption, row.ttAfter);
    EXPECT_EQ(rules::On(p.S(), SettingsBit::TrueTypeHandling), row.noSubstitutionAfter);
    // This goes by the stored option, not by a click: the row starting with the unknown value 0
    // ends as DMTT_SUBDEV and so must also get a table.
    EXPECT_EQ(p.StoredTable().has_value(), row.end == kOk && row.ttAfter == DMTT_SUBDEV)
        << "substitution chosen with OK gives the printer its default table; nothing else stores one";
  }
}

// A model without printer fonts: the substitution row and the check box are gone and the
// dialog is shorter by the row the native choice takes on other models.
TEST_F(FontSettingsDialog, AModelWithoutPrinterFontsOffersNoSubstitution) {
  // Indexed by noFonts: 0 holds the height with printer fonts, 1 the height without.
  int heights[2] = {};
  for (bool noFonts : {false, true}) {
    SCOPED_TRACE(noFonts ? "without printer fonts" : "with printer fonts");
    fonttable::Printer p(testmachine::kColour);
    p.S()->PdlCode = 3;
    p.pd.GetDevMode()->dmTTOption = DMTT_DOWNLOAD;
    auto* model = reinterpret_cast<uint8_t*>(p.pd.GetModelInfo());
    ASSERT_NE(model, nullptr);
    constexpr auto kNoFonts = modelrec::ModelBit::NoDeviceFonts;
    const uint16_t flags = ReadField(model, kNoFonts.field);
    // The flag is set or cleared explicitly in both passes, so the sample model's own value does
    // not matter. The cast is needed because the bit operations yield an int, while the field has
    // 16 bits.
    WriteField(model, kNoFonts.field, static_cast<uint16_t>(noFonts ? flags | kNoFonts.mask : flags & ~kNoFonts.mask));
    FontDlg dialog;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection, nullptr, false); },
        [&](sheetdriver::Driver& d) {
          for (int id : {F::kSubstitute, F::kTable, F::kNoSubstitution}) EXPECT_EQ(d.Visible(id), !noFonts) << id;
          // The native choice is shown only in the branch for models with printer fonts, so it is
          // missing here although nothing hides it explicitly.
          EXPECT_EQ(d.Visible(F::kNative), !noFonts);
          RECT r{};
          GetWindowRect(d.Window(), &r);
          heights[noFonts] = r.bottom - r.top;
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    // Puts the saved flags back, so the edit does not outlast this pass.
    WriteField(model, kNoFonts.field, flags);
  }
  // The dialog grows by the row distance in one case and shrinks by it in the other. With a
  // distance of 20, the two heights differ by 40.
  EXPECT_GT(heights[0], heights[1]);
}

TEST_F(FontSettingsDialog, Pictures) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    // Compares pointers, not text, which works because the loop takes its values from these same
    // constants.
    const std::string name = printer == testmachine::kMono ? "font-settings-mono.png" : "font-settings-colour.png";
    SCOPED_TRACE(name);
    fonttable::Printer p(printer);
    p.S()->PdlCode = 3;
    // Opens with substitution as the stored choice. Together with PdlCode 3, under which the
    // language does not grey out the native button, this fixes the state that the reference image
    // shows.
    p.pd.GetDevMode()->dmTTOption = DMTT_SUBDEV;
    FontDlg dialog;
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection, nullptr, false); },
                                      std::string(REFERENCE_DIR) + "/" + name),
              "");
  }
}

}  // namespace
