// The Imaging tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: every control
// from the stored settings, each choice stored after OK and nothing after Cancel, the controls
// each language and a read-only printer leave usable, the restore of the printer's defaults on
// an application's sheet, the panel's lines, the pictures of the page, the quality, colour
// mode and toner save chosen reaching one printed job in each language, and the halftone
// screen typed in the graphics dialog reaching a ZPDL job.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PanelSummary.h"
#include "PrintHost.h"
#include "StoredSettings.h"
#include "ZpdlTestTools.h"
#include "GrayPng.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SettingsLockPassword.h"
#include "tabs/frame/TabPage.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

// The Imaging page: before the Publishing and Plug-ins tabs and the watermark and poster
// modules' pages.
int ImagingPage(sheetdriver::Driver& d) { return static_cast<int>(d.PageTitles().size()) - 5; }

namespace SB = SettingsBit;

// The Imaging tab's controls.
constexpr int kQualityList = 1692, kCustomQuality = 1693, kTonerSave = 1079, kFonts = 3017, kGraphics = 3018;
constexpr int kColourMode = 1128, kImageMode = 1080, kAdjust = 1077, kTrapping = 1337, kCmyk = 1021;
constexpr int kTextBlack = 1523, kCadBlack = 1524, kPrintGreys = 5142, kGloss = 1712, kFourBits = 1711;
constexpr int kGreyOption = 1710, kHalfSpeed = 1713, kDefaults = 5123, kColourNote = 1979, kLevelList = 1517;
constexpr int kQualityHeading = 1975, kQualityLabel = 1977, kColourModeLabel = 1680, kImageModeLabel = 1076;
constexpr int kAdjustLabel = 1078, kCmykLabel = 1019, kTrappingLabel = 1075;
// The toner-save dialog's "on" choice.
constexpr int kTonerSaveOn = 1700;
// The graphics dialog's halftone button; the halftone dialog's printer-default box and the
// first screen's frequency and angle.
constexpr int kHalftoneButton = 1016, kHalftoneDefault = 1012, kHalftoneFrequency = 1020, kHalftoneAngle = 1028;

using Edit = storedsettings::Edit;

const DriverSettingsFields* Settings(const std::vector<BYTE>& devmode) {
  return reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
}
const DEVMODEW* Public(const std::vector<BYTE>& devmode) { return reinterpret_cast<const DEVMODEW*>(devmode.data()); }
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
uint32_t TonerLevel(const DriverSettingsFields* s) { return (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask; }

// The texts of a list's items, in list order, joined by "|".
std::string Items(sheetdriver::Driver& d, int id) {
  std::string items;
  HWND list = d.Control(id);
  const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items += (i ? "|" : "") + Narrow(text);
  }
  return items;
}

// A control's state as a person sees it: "-" hidden, "x" shown but greyed, "+" usable; a
// check box adds "v" when checked.
std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using panelsummary::PanelBeside;
using panelsummary::SummaryLines;

bool HasLine(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& label,
             const std::string& value) {
  for (const auto& [l, v] : lines)
    if (l == label && v == value) return true;
  return false;
}

// The dpi of each resolution kind of a default-resolution record: 1200, 600 fine, 600, 300.
constexpr short kKindDpi[4] = {1200, 600, 600, 300};

// The resolution kind the printer's record for a language gives a quality (field: the
// quality's word of the record).
uint16_t QualityKind(const char16_t* printer, uint8_t pdl, TypedField<uint16_t> field) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return 0xFFFF;
  uint16_t kind = 0xFFFF;
  for (int i = 0; i < pd.CountCapabilities(modelrec::kCatDefaultResolution); ++i)
    if (const auto* c = pd.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
        c && modelrec::Value(c, modelrec::DefaultResolution::PdlId) == pdl)
      kind = modelrec::Value(c, field);
  return kind;
}

class ImagingSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x409);
  }
  static void Store(const char16_t* printer, const Edit& edit) { storedsettings::Store(printer, edit); }
  static void Language(const char16_t* printer, uint8_t pdl) {
    Store(printer, [pdl](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { WriteField(setup, SetupField::PdlId, pdl); });
  }
  static sheetdriver::SheetRequest Preferences(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    return request;
  }
  std::string machine_;
};

}  // namespace

namespace {

// What the page shows of the controls and lists the tests follow.
std::string PageState(sheetdriver::Driver& d) {
  std::string s;
  const std::pair<const char*, int> controls[] = {
      {"quality", kQualityList}, {"custom", kCustomQuality}, {"toner", kTonerSave}, {"levels", kLevelList},
      {"fonts", kFonts},         {"graphics", kGraphics},    {"mode", kColourMode}, {"image", kImageMode},
      {"adjust", kAdjust},       {"trapping", kTrapping},    {"cmyk", kCmyk},       {"text", kTextBlack},
      {"cad", kCadBlack},        {"greys", kPrintGreys},     {"gloss", kGloss},     {"four", kFourBits},
      {"grey", kGreyOption},     {"half", kHalfSpeed},       {"defaults", kDefaults}};
  for (const auto& [name, id] : controls) s += std::string(name) + State(d, id) + " ";
  return s;
}

// Every control shows the stored settings, on each printer: the printer's defaults, and
// stored choices (the draft quality, text and CAD lines in black, a greyscale adjustment;
// black and white on the colour printer, the colour reproduction off).
TEST_F(ImagingSheet, ControlsShowTheStoredSettings) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    const char* state;
    const char* quality;  // the list's items, then the selection after "="
    const char* mode;
    const char* image;
    const char* adjust;
    const char* note;
  };
  const Edit none = [](DEVMODEW*, DriverSettingsFields*, SetupData*) {};
  const Row rows[] = {
      {"mono defaults", testmachine::kMono, none,
       "quality+ customx tonerx levels- fonts+ graphics+ mode- image- adjust+ trapping- cmyk- text+ cad+ greys- gloss- "
       "four- grey- half- defaults- ",
       "High quality|Proof|Draft|Custom=Proof", "", "", "Standard|Custom=Standard", "Black and White Printer"},
      {"mono stored", testmachine::kMono,
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->DefaultPrintQuality = 2;
         s->ImageFlags |= SB::ImageTextBlack.mask | SB::ImageCad.mask;
         s->GrayscaleA = 5;
       },
       "quality+ customx tonerx levels- fonts+ graphics+ mode- image- adjust+ trapping- cmyk- text+v cad+v greys- gloss- "
       "four- grey- half- defaults- ",
       "High quality|Proof|Draft|Custom=Draft", "", "", "Standard|Custom=Custom", "Black and White Printer"},
      {"colour defaults", testmachine::kColour, none,
       "quality+ customx tonerx levels- fonts+ graphics+ mode+ image+ adjust- trapping- cmyk- text+ cad- greys- gloss+ "
       "four+ grey- half- defaults- ",
       "High quality|Proof|Custom=High quality", "Colour|Two colours|Black and White=Colour",
       "Default|Off (no correction)=Default", "", "Colour Mode:"},
      {"colour black and white", testmachine::kColour,
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->ColorMode = 2;
         s->ImageFlags |= SB::ImageTextBlack.mask | SB::ImageCad.mask;
       },
       "quality+ customx tonerx levels- fonts+ graphics+ mode+ imagex adjust- trapping- cmyk- text+v cad+v greys- gloss+ "
       "four- grey- half- defaults- ",
       "High quality|Proof|Custom=High quality", "Colour|Two colours|Black and White=Black and White", "", "",
       "Colour Mode:"},
      {"colour reproduction off", testmachine::kColour,
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->ColorCorrect &= ~SB::CorrectionDriver.mask; },
       "quality+ customx tonerx levels- fonts+ graphics+ mode+ image+ adjust- trapping- cmyk- text+ cad- greys- gloss+ "
       "four+ grey- half- defaults- ",
       "High quality|Proof|Custom=High quality", "Colour|Two colours|Black and White=Colour",
       "Default|Off (no correction)=Off (no correction)", "", "Colour Mode:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(testmachine::SamplePrinters());
    Language(row.printer, PdlLanguage::PclXl);
    Store(row.printer, row.edit);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Imaging"));
      EXPECT_EQ(PageState(d), row.state);
      auto list = [&](int id) {
        const std::string items = Items(d, id);
        return items.empty() || !d.Visible(id) ? items.empty() ? std::string() : std::string()
                                               : items + "=" + Narrow(d.SelectionText(id));
      };
      EXPECT_EQ(list(kQualityList), row.quality);
      EXPECT_EQ(list(kColourMode), row.mode);
      EXPECT_EQ(list(kImageMode), row.image);
      EXPECT_EQ(list(kAdjust), row.adjust);
      EXPECT_EQ(Narrow(d.Text(kColourNote)), row.note);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// Each choice reaches the settings the sheet answers and the printing system keeps after OK;
// after Cancel nothing is handed back and the stored settings stay.
TEST_F(ImagingSheet, EachChoiceIsStoredAfterOkAndNothingAfterCancel) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    testmachine::Make(testmachine::SamplePrinters());
    Language(testmachine::kColour, PdlLanguage::PclXl);
    bool customUsable = false, customAfter = true, cadShown = false, imageUsable = true;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Imaging"));
          d.SelectText(kQualityList, u"Custom");
          customUsable = d.Enabled(kCustomQuality) && d.Enabled(kTonerSave);
          d.SelectText(kQualityList, u"Proof");
          customAfter = d.Enabled(kCustomQuality);
          d.SelectText(kColourMode, u"Black and White");
          cadShown = d.Visible(kCadBlack);
          imageUsable = d.Enabled(kImageMode);
          d.Click(kTextBlack);
          d.Click(kCadBlack);
          if (ok)
            d.Ok();
          else
            d.Cancel();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(customUsable) << "the custom quality opens its buttons";
    EXPECT_FALSE(customAfter);
    EXPECT_TRUE(cadShown) << "black and white offers CAD lines in black";
    EXPECT_FALSE(imageUsable) << "no colour reproduction in black and white";
    if (!ok) {
      EXPECT_EQ(r.answer, CPSUI_CANCEL);
      // The stored settings (and an answer, if any) keep colour and text as they were.
      for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
        const DriverSettingsFields* kept = devmode->empty() ? nullptr : Settings(*devmode);
        if (!kept) continue;
        EXPECT_EQ(kept->ColorMode & SB::ColourModeMask, 0);
        EXPECT_FALSE(kept->ImageFlags & SB::ImageTextBlack.mask);
        EXPECT_EQ(kept->DefaultPrintQuality, 0);
      }
      continue;
    }
    EXPECT_EQ(r.answer, CPSUI_OK);
    for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
      SCOPED_TRACE(devmode == &r.output ? "answered" : "stored");
      const DriverSettingsFields* s = Settings(*devmode);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->DefaultPrintQuality, 1) << "proof";
      const uint16_t kind = QualityKind(testmachine::kColour, PdlLanguage::PclXl, modelrec::DefaultResolution::Proof);
      EXPECT_EQ(s->ResolutionCode, kind);
      EXPECT_EQ(Public(*devmode)->dmPrintQuality, kKindDpi[kind & 3]);
      EXPECT_EQ(s->ColorMode & SB::ColourModeMask, 2);
      EXPECT_TRUE(s->ImageFlags & SB::ImageTextBlack.mask);
      EXPECT_TRUE(s->ImageFlags & SB::ImageCad.mask);
      EXPECT_EQ(s->ColorReprod, 0) << "black and white keeps no colour reproduction";
    }
  }
}

// The colour options of a colour page are written back when the page is left: gloss and four
// bits per pixel each into both of their bits; on the mono printer text and CAD lines in black.
TEST_F(ImagingSheet, CheckBoxesAreStoredAfterOk) {
  struct Row {
    const char16_t* printer;
    std::vector<int> clicks;
    uint16_t colourFlags, imageFlags;
  };
  const Row rows[] = {
      {testmachine::kColour, {kGloss, kFourBits},
       uint16_t(SB::ColourOptionGloss.mask | SB::ColourOption13.mask | SB::ColourOptionFourBits.mask | SB::ColourOption12.mask), 0},
      {testmachine::kMono, {kTextBlack, kCadBlack}, 0, uint16_t(SB::ImageTextBlack.mask | SB::ImageCad.mask)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.printer));
    Language(row.printer, PdlLanguage::PclXl);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Imaging"));
      for (int id : row.clicks) d.Click(id);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
      const DriverSettingsFields* s = Settings(*devmode);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->ColorFlags & row.colourFlags, row.colourFlags);
      EXPECT_EQ(s->ImageFlags & row.imageFlags, row.imageFlags);
    }
  }
}

// The mono printer's draft quality saves toner: the level goes with the quality.
TEST_F(ImagingSheet, TheDraftQualitySavesToner) {
  Language(testmachine::kMono, PdlLanguage::PclXl);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Imaging"));
    d.SelectText(kQualityList, u"Draft");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->DefaultPrintQuality, 2);
  EXPECT_EQ(TonerLevel(s), 1u);
  // The resolution is the kind the model's record gives the draft quality.
  const uint16_t kind = QualityKind(testmachine::kMono, PdlLanguage::PclXl, modelrec::DefaultResolution::Draft);
  EXPECT_EQ(s->ResolutionCode, kind);
  EXPECT_EQ(Public(r.output)->dmPrintQuality, kKindDpi[kind & 3]);
  EXPECT_EQ(s->ResolutionFlags & SB::ResolutionFine.mask, kind == 1 ? 1u : 0u);
}

// Which controls stay usable: PDF leaves the page's check boxes and colour mode but none of
// the quality, font, graphics, image-mode or adjustment controls; a user who may not change
// the printer's settings gets a page of greyed controls. Each row lists the controls that
// must be greyed and those that must stay usable.
TEST_F(ImagingSheet, LanguagesAndAReadOnlyPrinterLockTheirControls) {
  struct Row {
    const char* name;
    const char16_t* printer;
    uint8_t pdl;
    bool administrator;
    std::vector<int> greyed, usable;
  };
  const Row rows[] = {
      {"PDF colour", testmachine::kColour, PdlLanguage::Pdf, true,
       {kQualityLabel, kQualityList, kCustomQuality, kGraphics, kFonts, kImageModeLabel, kImageMode, kAdjustLabel, kAdjust},
       {kTextBlack, kGloss, kColourMode}},
      {"PDF mono", testmachine::kMono, PdlLanguage::Pdf, true,
       {kQualityLabel, kQualityList, kCustomQuality, kGraphics, kFonts, kAdjustLabel, kAdjust},
       {kTextBlack, kCadBlack}},
      {"PCL XL colour", testmachine::kColour, PdlLanguage::PclXl, true, {kCustomQuality, kTonerSave},
       {kQualityHeading, kQualityLabel, kQualityList, kGraphics, kFonts, kColourMode, kImageMode, kTextBlack, kGloss,
        kFourBits}},
      {"read-only colour", testmachine::kColour, PdlLanguage::PclXl, false,
       {kQualityHeading, kQualityLabel, kQualityList, kCustomQuality, kGraphics, kFonts, kColourNote, kColourModeLabel,
        kColourMode, kTextBlack, kGloss, kFourBits, kTonerSave, kImageModeLabel, kImageMode},
       {}},
      {"read-only mono", testmachine::kMono, PdlLanguage::Zpdl, false,
       {kQualityHeading, kQualityLabel, kQualityList, kGraphics, kFonts, kTextBlack, kCadBlack, kAdjustLabel, kAdjust},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(testmachine::SamplePrinters());
    Language(row.printer, row.pdl);
    sheetdriver::SheetRequest request = Preferences(row.printer);
    // The printing system asks so for a user who may not change the printer.
    if (!row.administrator) request.mode |= DM_NOPERMISSION;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Imaging"));
      for (int id : row.greyed) EXPECT_FALSE(d.Enabled(id)) << id;
      for (int id : row.usable) EXPECT_TRUE(d.Enabled(id)) << id;
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
  }
}

// On a sheet an application opened, the Default button comes with the first change and puts
// the printer's default imaging settings back.
TEST_F(ImagingSheet, AnApplicationsSheetRestoresThePrintersDefaults) {
  Language(testmachine::kColour, PdlLanguage::PclXl);
  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  bool shown = false, enabledAfterChange = false, enabledAfterRestore = true;
  std::string quality, mode;
  int text = -1;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Imaging"));
    shown = d.Visible(kDefaults);
    d.SelectText(kQualityList, u"Proof");
    d.SelectText(kColourMode, u"Black and White");
    d.Click(kTextBlack);
    enabledAfterChange = d.Enabled(kDefaults);
    d.Click(kDefaults);
    enabledAfterRestore = d.Enabled(kDefaults);
    quality = Narrow(d.SelectionText(kQualityList));
    mode = Narrow(d.SelectionText(kColourMode));
    text = d.Checked(kTextBlack);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(enabledAfterChange);
  EXPECT_FALSE(enabledAfterRestore);
  EXPECT_EQ(quality, "High quality");
  EXPECT_EQ(mode, "Colour");
  EXPECT_EQ(text, BST_UNCHECKED);
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->DefaultPrintQuality, 0);
  EXPECT_EQ(s->ColorMode & SB::ColourModeMask, 0);
  EXPECT_FALSE(s->ImageFlags & SB::ImageTextBlack.mask);
}

// The Default button takes its keys as a user presses them: Tab leaves it for the next control
// once, Enter while it has the focus puts the printer's defaults back and keeps the sheet open.
TEST_F(ImagingSheet, TabAndEnterOnTheDefaultButton) {
  Language(testmachine::kColour, PdlLanguage::PclXl);
  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Imaging"));
    d.Click(kTextBlack);
    ASSERT_TRUE(d.Enabled(kDefaults));
    HWND defaults = d.Control(kDefaults);
    // The button is the page's last stop: the sheet's next control follows it.
    HWND next = GetNextDlgTabItem(d.Window(), defaults, FALSE);
    SetFocus(defaults);
    d.Press(sheetdriver::Key::Tab);
    EXPECT_EQ(GetFocus(), next) << "Tab moves on to the next control once";
    EXPECT_EQ(d.Checked(kTextBlack), BST_CHECKED) << "Tab restores nothing";

    SetFocus(defaults);
    d.Press(sheetdriver::Key::Return);
    ASSERT_TRUE(d.Open()) << "Enter stays with the button";
    EXPECT_EQ(d.Checked(kTextBlack), BST_UNCHECKED) << "Enter restores";
    EXPECT_FALSE(d.Enabled(kDefaults));
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->ImageFlags & SB::ImageTextBlack.mask);
}

// The panel beside the sheet summarises the tab and follows its changes.
TEST_F(ImagingSheet, ThePanelSummaryFollowsTheTab) {
  Language(testmachine::kColour, PdlLanguage::PclXl);
  std::vector<std::pair<std::string, std::string>> before, after;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        HWND panel = PanelBeside(d.Window());
        ASSERT_NE(panel, nullptr);
        before = SummaryLines(panel);
        d.SelectText(kColourMode, u"Black and White");
        d.Click(kTextBlack);
        after = SummaryLines(panel);
        d.Cancel();
      });
  ASSERT_EQ(r.why, "");
  std::string all;
  for (const auto& [l, v] : after) all += l + "=" + v + "; ";
  EXPECT_TRUE(HasLine(before, "Imaging", "")) << "the tab's heading";
  EXPECT_TRUE(HasLine(before, "Text in Black", "Off")) << all;
  EXPECT_TRUE(HasLine(after, "Text in Black", "On")) << all;
  EXPECT_TRUE(HasLine(before, "Colour Mode", "Colour")) << all;
  EXPECT_TRUE(HasLine(after, "Colour Mode", "Black and White")) << all;
  EXPECT_FALSE(HasLine(after, "Colour Mode", "Colour")) << all;
}

// The page on each printer and in a right-to-left language, as a person sees it.
TEST_F(ImagingSheet, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
  };
  const Row rows[] = {{testmachine::kMono, 0x409, "imaging-mono.png"},
                      {testmachine::kColour, 0x409, "imaging-colour.png"},
                      {testmachine::kColour, 0x401, "imaging-colour-rtl.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Language(row.printer, PdlLanguage::PclXl);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(ImagingPage(d)));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

// The colour note beside the page's two pictures, after each language's widening: it holds
// its text and touches neither picture, left to right and right to left.
TEST_F(ImagingSheet, TheColourNoteHoldsItsTextClearOfThePictures) {
  const std::pair<const char16_t*, LANGID> rows[] = {
      {testmachine::kMono, 0x409}, {testmachine::kMono, 0x40D}, {testmachine::kMono, 0x401},
      {testmachine::kMono, 0x429}, {testmachine::kColour, 0x40D}, {testmachine::kColour, 0x401}};
  for (const auto& [printer, language] : rows) {
    SCOPED_TRACE(language);
    SCOPED_TRACE(Narrow(printer));
    platform::SetUserLangId(language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(ImagingPage(d)));
      HWND note = d.Control(kColourNote);
      ASSERT_TRUE(note && d.Visible(kColourNote));
      RECT n{};
      GetWindowRect(note, &n);
      for (int picture : {1986, 1987}) {
        RECT p{}, overlap{};
        GetWindowRect(d.Control(picture), &p);
        EXPECT_FALSE(IntersectRect(&overlap, &n, &p)) << picture;
      }
      WCHAR text[128] = {};
      const int length = GetWindowTextW(note, text, 128);
      HDC dc = GetDC(note);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, text, length, &extent);
      SelectObject(dc, old);
      ReleaseDC(note, dc);
      EXPECT_GT(length, 0);
      EXPECT_LE(extent.cx, n.right - n.left) << Narrow(text);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// The texts of a window's shown controls (a list's chosen item for a list) that are written
// in Latin letters without a Hebrew one: those a Hebrew user reads in English. Names stay
// as they are.
std::string LatinTexts(HWND window) {
  std::vector<std::u16string> texts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        if (!IsWindowVisible(child)) return TRUE;
        WCHAR text[256] = {};
        WCHAR kind[32] = {};
        GetClassNameW(child, kind, 32);
        if (std::u16string(kind) == u"ComboBox") {
          const LRESULT chosen = SendMessageW(child, CB_GETCURSEL, 0, 0);
          if (chosen >= 0) SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text));
        } else {
          GetWindowTextW(child, text, 256);
        }
        reinterpret_cast<std::vector<std::u16string>*>(list)->push_back(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  WCHAR title[256] = {};
  GetWindowTextW(window, title, 256);
  texts.push_back(title);
  std::string latin;
  for (const std::u16string& text : texts) {
    bool letters = false, hebrew = false;
    for (char16_t c : text) {
      letters |= (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
      hebrew |= c >= 0x05D0 && c <= 0x05EA;
    }
    if (letters && !hebrew && text != u"DimPrint" && text != u"PCL") latin += "\"" + Narrow(text) + "\" ";
  }
  return latin;
}

// In Hebrew the Imaging page and the dialogs it opens show Hebrew texts.
TEST_F(ImagingSheet, InHebrewThePageAndItsDialogsReadInHebrew) {
  Language(testmachine::kColour, PdlLanguage::PclXl);
  platform::SetUserLangId(0x40D);
  std::vector<std::string> seen;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(ImagingPage(d)));
    seen.push_back("page: " + LatinTexts(GetParent(d.Control(kColourNote))));
    for (int button : {kFonts, kGraphics}) {
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        seen.push_back("dialog: " + LatinTexts(dialog.Window()));
        dialog.Cancel();
      });
      d.Click(button);
    }
    d.Cancel();
  });
  platform::SetUserLangId(0x409);
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"page: ", "dialog: ", "dialog: "}));
}

// A page with a red bar: printed in colour it stays red, in black and white it turns grey.
printhost::Document RedBar(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Imaging";
  printhost::Page page;
  printhost::FillRectangle bar;
  const LONG dpi = LONG(gi.ulLogPixelsY);
  bar.rect = {dpi, dpi, 4 * dpi, 3 * dpi};
  bar.fill = printhost::Fill::Solid(RGB(220, 0, 0));
  page.commands.push_back(bar);
  document.pages.push_back(page);
  return document;
}

// The PCL XL colour spaces a job's pages set (SetColorSpace's ColorSpace attribute).
std::vector<int> PclXlColourSpaces(const pxlread::Job& job) {
  constexpr uint8_t kSetColorSpace = 0x6a, kColorSpace = 3;
  std::vector<int> spaces;
  for (const pxlread::Operator& op : job.ops)
    if (op.code == kSetColorSpace && op.Find(kColorSpace)) spaces.push_back(int(op.Number(kColorSpace)));
  return spaces;
}

// Ghostscript's rendering of a PDF file: how many pixels are coloured (red, green and blue
// apart) and how many dark grey.
struct Rendered {
  int coloured = -1, grey = -1;
};
Rendered RenderPdf(const std::string& machine, const std::string& pdf) {
  const std::string png = machine + "/root/out/imaging.png";
  const zpdltest::ToolResult gs =
      zpdltest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r18 -sOutputFile='" + png + "' '" + pdf + "'");
  graypng::RgbImage image;
  if (gs.code != 0 || !graypng::ReadRgb(png, &image)) return {};
  Rendered r{0, 0};
  for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
    const int red = image.pixels[i], green = image.pixels[i + 1], blue = image.pixels[i + 2];
    if (std::abs(red - green) > 40 || std::abs(green - blue) > 40)
      ++r.coloured;
    else if (red < 160)
      ++r.grey;
  }
  return r;
}

// What the tab chose reaches the job in every language, one job each: black and white and
// the proof quality on the colour printer (the ZORBITALK colour mode and grey colour spaces in
// PCL XL and PCL5e, the grey colour model in ZPDL, grey pages in PDF), the draft quality's
// toner save chosen in the toner-save dialog on the mono printer (the PJL economy lines).
TEST_F(ImagingSheet, ChoicesReachOneJobPerLanguage) {
  Language(testmachine::kColour, PdlLanguage::PclXl);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        d.SelectText(kColourMode, u"Black and White");
        d.SelectText(kQualityList, u"Proof");
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  const uint16_t proof = QualityKind(testmachine::kColour, PdlLanguage::PclXl, modelrec::DefaultResolution::Proof);
  for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e, PdlLanguage::Zpdl, PdlLanguage::Pdf}) {
    SCOPED_TRACE("language " + std::to_string(pdl));
    // The administrator's language, set as the Device tab sets it: the user's choices stay.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
    ASSERT_TRUE(pd.SaveSetupData());
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return RedBar(gi); }, options).pages, 1u);
    const std::string file = machine_ + "/root/out/C750MF.prn";
    const std::string job = ReadFile(file);
    ASSERT_FALSE(job.empty());
    if (pdl == PdlLanguage::PclXl) {
      pxlread::Job read;
      ASSERT_EQ(pxlread::ReadJob(job, &read), "");
      EXPECT_EQ(pdltest::CheckPjlLines(read.before.substr(read.before.find("\x1b%-12345X"))), "");
      EXPECT_NE(read.before.find("@PJL SET RESOLUTION=" + std::to_string(kKindDpi[proof & 3]) + "\r\n"), std::string::npos)
          << read.before;
      EXPECT_NE(read.before.find("CMOD 0;"), std::string::npos) << "black and white in the ZORBITALK group";
      const std::vector<int> spaces = PclXlColourSpaces(read);
      ASSERT_FALSE(spaces.empty());
      for (int space : spaces) EXPECT_EQ(space, 1) << "eGray";
    } else if (pdl == PdlLanguage::Pcl5e) {
      const size_t enter = job.find("@PJL ENTER LANGUAGE=PCL \r\n");
      ASSERT_NE(enter, std::string::npos);
      const size_t pjl = job.find("\x1b%-12345X");
      EXPECT_EQ(pdltest::CheckPjlLines(job.substr(pjl, enter + 26 - pjl)), "");
      EXPECT_NE(job.find("CMOD 0;", enter), std::string::npos);
    } else if (pdl == PdlLanguage::Zpdl) {
      EXPECT_NE(job.find("<</ProcessColorModel /DeviceGray>> SP"), std::string::npos);
      EXPECT_EQ(job.find("setrgbcolor"), std::string::npos) << "the red bar is printed grey";
    } else {
      ASSERT_EQ(job.rfind("%PDF-", 0), 0u);
      const Rendered page = RenderPdf(machine_, file);
      EXPECT_EQ(page.coloured, 0) << "a black-and-white page";
      EXPECT_GT(page.grey, 0) << "the bar is there, grey";
    }
  }

  // On the mono printer the custom quality with toner save switched on in the toner-save
  // dialog the tab opens: the economy lines in every language that has them.
  Language(testmachine::kMono, PdlLanguage::PclXl);
  bool dialogOpened = false;
  const sheetdriver::SheetOutcome m =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        d.SelectText(kQualityList, u"Custom");
        d.OnNextDialog([&](sheetdriver::Driver& dialog) {
          dialogOpened = true;
          dialog.Click(kTonerSaveOn);
          dialog.Ok();
        });
        d.Click(kTonerSave);
        d.Ok();
      });
  ASSERT_EQ(m.why, "");
  EXPECT_EQ(m.failures, "");
  EXPECT_TRUE(dialogOpened);
  ASSERT_NE(Settings(m.output), nullptr);
  EXPECT_NE(TonerLevel(Settings(m.output)), 0u);
  EXPECT_EQ(Settings(m.output)->DefaultPrintQuality, 3);
  for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e, PdlLanguage::Zpdl}) {
    SCOPED_TRACE("mono language " + std::to_string(pdl));
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
    ASSERT_TRUE(pd.SaveSetupData());
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return RedBar(gi); }, options).pages, 1u);
    const std::string job = ReadFile(machine_ + "/root/out/M420DN.prn");
    ASSERT_FALSE(job.empty());
    EXPECT_NE(job.find("@PJL SET ECONOMODE=ON"), std::string::npos) << job.substr(0, 600);
    EXPECT_EQ(job.find("@PJL SET ECONOMODE=OFF"), std::string::npos);
  }
}

// The halftone screen chosen through the graphics dialog reaches a ZPDL job, the one language
// that carries it: on a mono model of the full graphics class (the sample model's code word
// given class 3) the halftone dialog's typed frequency and angle, after OK in each dialog and
// on the sheet, are the job's halftone screen; Cancel in the halftone dialog leaves the job
// with the printer's own halftone (no screen block).
TEST_F(ImagingSheet, AHalftoneScreenTypedInTheGraphicsDialogReachesAZpdlJob) {
  // The code word's value is in the model file more than once: it is found with flags word C
  // just before it.
  std::string was;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    const ModelRecord* model = pd.GetModelInfo();
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->dwLength, modelrec::Model::CodeWord.end());
    static_assert(modelrec::Model::FlagsC.end() == modelrec::Model::CodeWord.offset);
    was.assign(reinterpret_cast<const char*>(model) + modelrec::Model::FlagsC.offset, 8);
  }
  namespace MB = modelrec::ModelBit;
  uint32_t code = 0;
  std::memcpy(&code, was.data() + 4, 4);
  code = (code & ~(MB::GraphicsClassMask << MB::GraphicsClassShift)) | (3u << MB::GraphicsClassShift);
  std::string now = was;
  std::memcpy(now.data() + 4, &code, 4);
  ASSERT_EQ(testmachine::EditModelBytes(machine_, testmachine::kMono, was, now), "");
  Language(testmachine::kMono, PdlLanguage::Zpdl);
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "halftone OK" : "halftone Cancel");
    bool graphicsOpened = false, halftoneOpened = false;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Imaging"));
          d.OnNextDialog([&](sheetdriver::Driver& graphics) {
            graphicsOpened = true;
            EXPECT_TRUE(graphics.Visible(kHalftoneButton) && graphics.Enabled(kHalftoneButton));
            graphics.OnNextDialog([&](sheetdriver::Driver& halftone) {
              halftoneOpened = true;
              halftone.Click(kHalftoneDefault);
              halftone.Type(kHalftoneFrequency, u"85");
              halftone.Press(sheetdriver::Key::Tab);
              halftone.Type(kHalftoneAngle, u"30");
              halftone.Press(sheetdriver::Key::Tab);
              if (ok)
                halftone.Ok();
              else
                halftone.Cancel();
            });
            graphics.Click(kHalftoneButton);
            graphics.Ok();
          });
          d.Click(kGraphics);
          d.Ok();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(graphicsOpened);
    EXPECT_TRUE(halftoneOpened);
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return RedBar(gi); }, options).pages, 1u);
    const std::string job = ReadFile(machine_ + "/root/out/M420DN.prn");
    ASSERT_FALSE(job.empty());
    const size_t block = job.find("%%BeginFeature: *Halftone Screen \nBF{\n");
    if (!ok) {
      EXPECT_EQ(block, std::string::npos) << "the printer keeps its own halftone";
      continue;
    }
    ASSERT_NE(block, std::string::npos);
    const std::string screen = job.substr(block, job.find("%%EndFeature", block) - block);
    EXPECT_NE(screen.find("\n  85.0 30.0 f\n  SH1\n"), std::string::npos) << screen;
  }
}

// The buttons and list entries that open dialogs open them (fonts, graphics, toner save, the
// greyscale adjustment and the custom quality on the mono printer, the colour correction on the
// colour printer), and a dialog cancelled leaves the settings as they were.
TEST_F(ImagingSheet, ButtonsAndListsOpenTheirDialogs) {
  struct Row {
    const char16_t* printer;
    std::function<void(sheetdriver::Driver&)> open;
  };
  const Row rows[] = {
      {testmachine::kMono, [](sheetdriver::Driver& d) { d.Click(kFonts); }},
      {testmachine::kMono, [](sheetdriver::Driver& d) { d.Click(kGraphics); }},
      {testmachine::kMono,
       [](sheetdriver::Driver& d) {
         d.SelectText(kQualityList, u"Custom");
         d.Click(kTonerSave);
       }},
      {testmachine::kMono, [](sheetdriver::Driver& d) { d.SelectText(kAdjust, u"Custom"); }},
      {testmachine::kMono,
       [](sheetdriver::Driver& d) {
         d.SelectText(kQualityList, u"Custom");
         d.Click(kCustomQuality);
       }},
      {testmachine::kColour, [](sheetdriver::Driver& d) { d.SelectText(kImageMode, u"Off (no correction)"); }},
  };
  int row = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(row++));
    Language(r.printer, PdlLanguage::PclXl);
    std::u16string title;
    const sheetdriver::SheetOutcome outcome = sheetdriver::OpenSheet(Preferences(r.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Imaging"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        title = dialog.Title();
        dialog.Cancel();
      });
      r.open(d);
      d.Ok();
    });
    ASSERT_EQ(outcome.why, "");
    EXPECT_EQ(outcome.failures, "");
    EXPECT_FALSE(title.empty()) << "a dialog opened";
    const DriverSettingsFields* s = Settings(outcome.output);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(TonerLevel(s), 0u);
    EXPECT_EQ(s->GrayscaleA, 0);
  }
}

// The black-and-white lock of a colour printer under the settings lock: printing preferences
// of the printer offer no unlock button (the lock item is not chosen for them); an
// application's sheet offers it, and the right password opens the colour mode for this
// document, the lifted lock travelling with its settings.
TEST_F(ImagingSheet, TheUnlockButtonOpensTheBlackAndWhiteLockOfAnApplicationsSheet) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
  }
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(setup, SetupField::UiFlags,
               ReadField(setup, SetupField::UiFlags) | SetupUiFlag::MonochromeLock.mask | SetupUiFlag::SettingsLockInForce.mask);
  });
  const sheetdriver::SheetOutcome preferences =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        EXPECT_EQ(d.Control(CTabPage::kUnlockButtonId), nullptr);
        EXPECT_FALSE(d.Enabled(kColourMode));
        EXPECT_EQ(Narrow(d.SelectionText(kColourMode)), "Black and White");
        d.Cancel();
      });
  ASSERT_EQ(preferences.why, "");

  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  bool usable = false, gone = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Imaging"));
    ASSERT_TRUE(d.Visible(CTabPage::kUnlockButtonId));
    EXPECT_FALSE(d.Enabled(kColourMode));
    d.OnNextDialog([](sheetdriver::Driver& prompt) {
      prompt.Type(1061, u"4711");
      prompt.Ok();
    });
    d.Click(CTabPage::kUnlockButtonId);
    gone = d.Control(CTabPage::kUnlockButtonId) == nullptr;
    usable = d.Enabled(kColourMode);
    d.SelectText(kColourMode, u"Colour");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(gone) << "the unlock button is gone";
  EXPECT_TRUE(usable) << "the colour mode is usable at once";
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ColorMode & SB::ColourModeMask, 0);
  EXPECT_EQ(ReadField(s, kSettingsColourLockLifted), 1);
  EXPECT_EQ(ReadField(s, kSettingsLockOpenedInApplication), 1);
}

// Leaving the page commits the colour-list choice (a preset the printer does not store applies
// as the empty preset: its values become zero) and removes the marks of a PDL change, the
// settings taking the language they were made for.
TEST_F(ImagingSheet, LeavingThePageCommitsTheColourChoiceAndRemovesThePdlChangeMarks) {
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::Zpdl);
    s->ColorAdj = 2;
    s->ColorAdjValues[0] = 5;
    s->ColorAdjHue = 30;
    s->PdlCode = PdlLanguage::PclXl;
  });
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    const uint32_t one = 1;
    for (const char* mark : {"JwIsPDLChange", "IsPDLChange"})
      ASSERT_TRUE(pd.SetPrinterDataValue(mark, REG_DWORD, &one, sizeof one));
  }
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ColorAdj, 2);
  EXPECT_EQ(s->ColorAdjValues[0], 0.0f);
  EXPECT_EQ(s->ColorAdjHue, 0.0f);
  EXPECT_EQ(s->PdlCode, PdlLanguage::Zpdl);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  for (const char* mark : {"JwIsPDLChange", "IsPDLChange"}) {
    uint32_t value = 0, size = sizeof value;
    EXPECT_FALSE(pd.GetPrinterDataValue(mark, &value, &size)) << mark << " is gone";
  }
}

// Enter on a focused button that opens a dialog opens that dialog once and leaves the sheet
// open.
TEST_F(ImagingSheet, EnterOnAFocusedButtonOpensItsDialogOnce) {
  Language(testmachine::kMono, PdlLanguage::PclXl);
  int opened = 0;
  bool stillOpen = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Imaging"));
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      ++opened;
      d.OnNextDialog([&](sheetdriver::Driver& again) {
        ++opened;
        again.Cancel();
      });
      dialog.Cancel();
    });
    SetFocus(d.Control(kGraphics));
    d.Press(sheetdriver::Key::Return);
    stillOpen = d.Open();
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(stillOpen) << "Enter did not end the sheet";
}

}  // namespace
