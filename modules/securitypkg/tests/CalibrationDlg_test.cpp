// The calibration adjustments opened by their own code on the sample printers' printer data and
// driven through the sheet driver: the lists' items and first selection from the caller's
// values, the values following every pick and coming back after Cancel, the sample print with
// the values picked so far and its message only after a sample was sent, the swatch colours and
// contrast bitmaps by colour, the layout by language, and the pictures on both printers and in
// Hebrew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "dialogs/CalibrationDlg.h"
#include "featureset/SecurityPkg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "settings/SPKGSettings.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

using C = CalibrationDlg;
namespace sr = securityrecords;

namespace {

constexpr char16_t kCalibrationModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";

class CalibrationPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

struct Sample {
  int calls = 0, contrast = -1, shading = -1, answer = 1;
};

class Calibration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"}));
    module_ = LoadLibraryW(kCalibrationModule);
    ASSERT_NE(module_, nullptr);
    record_.SetWatermarkDefaults(nullptr);
  }
  void TearDown() override {
    platform::SetUserLangId(0x409);
    if (module_) FreeLibrary(module_);
  }
  void Open(const char16_t* printer, uint16_t language) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<CalibrationPrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
  }
  int Run(int* shading, int* contrast, const std::function<void(sheetdriver::Driver&)>& user) {
    int answer = -2;
    C dialog(shading, contrast, &record_.Watermark(),
             [this](CApiPrinterData*, const sr::SecurityWatermarkRecord&, int c, int s) {
               ++sample_.calls;
               sample_.contrast = c;
               sample_.shading = s;
               return sample_.answer;
             });
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, nullptr, collection_.get(), module_); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  HMODULE module_ = nullptr;
  CSPKGSettings record_{nullptr, CSPKGSettings::kKindWatermark};
  std::unique_ptr<CalibrationPrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
  Sample sample_;
};

// The items, the first selection from the caller's values, and what each way out leaves in them.
TEST_F(Calibration, TheValuesFollowThePicksAndComeBackAfterCancel) {
  struct Row {
    const char* name;
    int shading, contrast;
    std::u16string shownShading, shownContrast;
    int pickShading, pickContrast;  // -1: no pick
    bool ok;
    int answer, shadingAfter, contrastAfter;
  };
  const Row rows[] = {
      {"OK keeps the picks", 1, 3, u"Normal", u"Contrast 4", 2, 6, true, 1, 2, 6},
      {"Cancel puts them back", 1, 3, u"Normal", u"Contrast 4", 2, 0, false, 0, 1, 3},
      {"a shading outside the list shows the first item", 5, 8, u"Light", u"Contrast 9", -1, -1, true, 1, 5, 8},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    Open(printer, 0x409);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      int shading = row.shading, contrast = row.contrast;
      const int answer = Run(&shading, &contrast, [&](sheetdriver::Driver& d) {
        EXPECT_EQ(d.Title(), u"Adjust Calibration");
        EXPECT_EQ(d.Items(C::kShadingList), (std::vector<std::u16string>{u"Light", u"Normal", u"Dark"}));
        EXPECT_EQ(d.Items(C::kContrastList).size(), 9u);
        EXPECT_EQ(d.SelectionText(C::kShadingList), row.shownShading);
        EXPECT_EQ(d.SelectionText(C::kContrastList), row.shownContrast);
        if (row.pickShading >= 0) {
          d.Select(C::kShadingList, row.pickShading);
          EXPECT_EQ(shading, row.pickShading) << "the caller's value follows the pick";
        }
        if (row.pickContrast >= 0) {
          d.Select(C::kContrastList, row.pickContrast);
          EXPECT_EQ(contrast, row.pickContrast);
        }
        if (row.ok) d.Ok();
        else d.Cancel();
      });
      EXPECT_EQ(answer, row.answer);
      EXPECT_EQ(shading, row.shadingAfter);
      EXPECT_EQ(contrast, row.contrastAfter);
    }
  }
}

// Print Sample prints with the values picked so far; its message follows only a sent sample.
TEST_F(Calibration, PrintSamplePrintsThePicksAndTellsOnlyWhenSent) {
  Open(testmachine::kColour, 0x409);
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    sample_ = Sample{};
    sample_.answer = answer;
    platform::ClearMessageBoxLog();
    int shading = 1, contrast = 4;
    Run(&shading, &contrast, [&](sheetdriver::Driver& d) {
      d.Select(C::kContrastList, 6);
      d.Select(C::kShadingList, 2);
      d.Click(C::kPrintSample);
      d.Cancel();
    });
    EXPECT_EQ(sample_.calls, 1);
    EXPECT_EQ(sample_.contrast, 6) << "Contrast 7, before OK";
    EXPECT_EQ(sample_.shading, 2);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), answer == 1 ? 1u : 0u);
    if (answer == 1) {
      EXPECT_EQ(boxes[0].caption, u"Adjust Calibration");
      EXPECT_EQ(boxes[0].text.substr(0, 47), u"A Print Sample is now being sent to the printer");
    }
  }
  // Without the pattern engine the feature set sends no sample.
  EXPECT_EQ(CSecurityPkg::PrintCalibrationPage(pd_.get(), record_.Watermark(), 4, 1), 0);
}

TEST_F(Calibration, SwatchesAndBitmapsByColour) {
  struct Shade {
    uint32_t colour;
    int shading;
    bool blackOnly;
    COLORREF expected;
  };
  for (const Shade& s : {Shade{1875, 0, false, 0xFFFFD5}, Shade{1875, 2, false, 0xFFFF00}, Shade{1875, 1, false, 0xFFFF95},
                         Shade{1877, 0, false, 0xFFD5FF}, Shade{1877, 5, false, 0xFF95FF}, Shade{1877, 2, true, 0x2C2C2C},
                         Shade{1870, 0, false, 0xE2E2E2}, Shade{1873, 1, false, 0x909090}})
    EXPECT_EQ(C::ShadeColour(s.colour, s.shading, s.blackOnly), s.expected) << s.colour << " " << s.shading;
  const std::vector<uint16_t> cyan = {2620, 2621, 2622, 2623, 2625, 2624, 2626, 2627, 2628};
  for (int v = 0; v < 9; ++v) {
    EXPECT_EQ(C::ContrastBitmap(1875, v), cyan[size_t(v)]) << v;
    EXPECT_EQ(C::ContrastBitmap(1877, v), 2629 + v);
    EXPECT_EQ(C::ContrastBitmap(1870, v), 2611 + v);
  }
  EXPECT_EQ(C::ContrastBitmap(1870, 9), 2615) << "outside 0-8: value 4";
  EXPECT_EQ(C::ContrastBitmap(1875, -1), 2625);
}

// The chosen contrast's picture over the swatch of the contrast list: a letter in the ink of
// the level and the watermark's colour (cyan's fifth and sixth levels in their swapped
// pictures), its background left unpainted.
TEST_F(Calibration, TheContrastListDrawsTheLevelsPicture) {
  struct Row {
    const char* name;
    uint32_t colourId;
    int contrast;
    COLORREF ink;
  };
  const Row rows[] = {
      {"cyan, Contrast 5", 1875, 4, RGB(0, 128, 128)},
      {"cyan, Contrast 6", 1875, 5, RGB(0, 105, 105)},
      {"magenta, Contrast 8", 1877, 7, RGB(61, 0, 61)},
      {"black, Contrast 1", 1870, 0, RGB(200, 200, 200)},
  };
  Open(testmachine::kColour, 0x409);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    record_.SetValue(sr::kColourNameId, &row.colourId);
    int shading = 1, contrast = row.contrast;
    int ink = 0, key = 0;
    Run(&shading, &contrast, [&](sheetdriver::Driver& d) {
      HBITMAP shot = platform::RenderWindow(d.Control(C::kContrastList));
      ASSERT_NE(shot, nullptr);
      HDC memory = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(memory, shot);
      BITMAP info{};
      GetObjectW(shot, sizeof info, &info);
      for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
          const COLORREF c = GetPixel(memory, x, y);
          ink += c == row.ink;
          key += c == RGB(0, 255, 0);
        }
      SelectObject(memory, old);
      DeleteDC(memory);
      DeleteObject(shot);
      d.Cancel();
    });
    // The closed list's face shows the item but for its lowest rows: the letter less its
    // last row of pixels.
    EXPECT_EQ(ink, 64) << "the letter's pixels in the level's ink";
    EXPECT_EQ(key, 0) << "the picture's background stays transparent";
  }
}

// German: 20 pixels taller with the buttons 20 lower; Hebrew: the right-to-left template.
TEST_F(Calibration, ItsLayoutByLanguage) {
  struct Layout {
    int height, okTop;
    bool rtl;
  };
  auto measure = [&](uint16_t language) {
    Open(testmachine::kMono, language);
    Layout l{};
    int shading = 1, contrast = 4;
    Run(&shading, &contrast, [&](sheetdriver::Driver& d) {
      RECT w{}, o{};
      GetWindowRect(d.Window(), &w);
      GetWindowRect(d.Control(IDOK), &o);
      l = {w.bottom - w.top, o.top - w.top, (GetWindowLongPtrW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0};
      d.Cancel();
    });
    return l;
  };
  const Layout english = measure(0x409), german = measure(0x407), hebrew = measure(0x40D);
  EXPECT_EQ(german.height - english.height, 20);
  EXPECT_EQ(german.okTop - english.okTop, 20);
  EXPECT_FALSE(english.rtl);
  EXPECT_TRUE(hebrew.rtl);
}

TEST_F(Calibration, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    uint32_t colourId;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, 1870, "calibration-en-mono.png"},
                         Row{testmachine::kColour, 0x409, 1875, "calibration-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, 1870, "calibration-he.png"}}) {
    Open(row.printer, row.language);
    record_.SetValue(sr::kColourNameId, &row.colourId);
    int shading = 2, contrast = 4;
    Run(&shading, &contrast, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
}

}  // namespace
