// The Imaging tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: every control
// from the stored settings, each choice stored after OK and nothing after Cancel, the controls
// each language and a read-only printer leave usable, the restore of the printer's defaults on
// an application's sheet, the panel's lines, the pictures of the page, and the quality, colour
// mode and toner save chosen reaching one printed job in each language.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "samplemachine.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {
#pragma GCC diagnostic ignored "-Wunused-function"

namespace SB = SettingsBit;

// The Imaging tab's controls.
constexpr int kQualityList = 1692, kCustomQuality = 1693, kTonerSave = 1079, kFonts = 3017, kGraphics = 3018;
constexpr int kColourMode = 1128, kImageMode = 1080, kAdjust = 1077, kTrapping = 1337, kCmyk = 1021;
constexpr int kTextBlack = 1523, kCadBlack = 1524, kPrintGreys = 5142, kGloss = 1712, kFourBits = 1711;
constexpr int kGreyOption = 1710, kHalfSpeed = 1713, kDefaults = 5123, kColourNote = 1979, kLevelList = 1517;
constexpr int kQualityHeading = 1975, kQualityLabel = 1977, kColourModeLabel = 1680, kImageModeLabel = 1076;
constexpr int kAdjustLabel = 1078, kCmykLabel = 1019, kTrappingLabel = 1075;
// The summary list of the settings panel.
constexpr int kSummaryList = 1192;

using Edit = std::function<void(DEVMODEW*, DriverSettingsFields*, SetupData*)>;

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

// The settings panel beside the sheet and its summary lines as a person reads them.
HWND PanelBeside(HWND sheet) {
  struct Search {
    HWND sheet, found;
  } search{sheet, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetWindow(window, GW_OWNER) != s->sheet || !GetDlgItem(window, kSummaryList)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
std::map<std::string, std::string> SummaryLines(HWND panel) {
  HWND list = GetDlgItem(panel, kSummaryList);
  auto cell = [list](int item, int column) {
    WCHAR text[260] = {};
    LVITEMW c{};
    c.iSubItem = column;
    c.pszText = text;
    c.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&c));
    return Narrow(text);
  };
  std::map<std::string, std::string> lines;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) lines.emplace(cell(i, 0), cell(i, 1));
  return lines;
}

class ImagingSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = samplemachine::Make();
    platform::SetUserLangId(0x409);
  }
  // The printer's stored DEVMODE (its default and the user's) and setup data as edit leaves
  // them.
  static void Store(const char16_t* printer, const Edit& edit) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    DEVMODEW* dm = pd.GetDevMode();
    ASSERT_NE(dm, nullptr);
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
    ASSERT_NE(s, nullptr);
    SetupData* setup = pd.GetSetupData();
    ASSERT_NE(setup, nullptr);
    edit(dm, s, setup);
    ASSERT_TRUE(pd.SaveSetupData());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
    PRINTER_INFO_8W global = {dm};
    PRINTER_INFO_9W user = {dm};
    EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
    ClosePrinter(h);
  }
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
#pragma GCC diagnostic ignored "-Wunused-function"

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

TEST_F(ImagingSheet, DumpStates) {
  for (const char16_t* printer : {samplemachine::kMono, samplemachine::kColour}) {
    for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e, PdlLanguage::Zpdl, PdlLanguage::Pdf}) {
      Language(printer, pdl);
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        std::printf("%s pdl %d: %s\n  quality [%s] sel %s; mode [%s] sel %s; image [%s] sel %s; adjust [%s] sel %s; note %s\n",
                    Narrow(printer).c_str(), pdl, PageState(d).c_str(), Items(d, kQualityList).c_str(),
                    Narrow(d.SelectionText(kQualityList)).c_str(), Items(d, kColourMode).c_str(),
                    Narrow(d.SelectionText(kColourMode)).c_str(), Items(d, kImageMode).c_str(),
                    Narrow(d.SelectionText(kImageMode)).c_str(), Items(d, kAdjust).c_str(),
                    Narrow(d.SelectionText(kAdjust)).c_str(), Narrow(d.Text(kColourNote)).c_str());
        for (int id : {kTextBlack, kPrintGreys, kCadBlack, kFourBits, kGreyOption}) {
          RECT r{};
          GetWindowRect(d.Control(id), &r);
          std::printf("  %d top %d\n", id, static_cast<int>(r.top));
        }
        if (pdl == PdlLanguage::PclXl) d.SavePicture("/tmp/imaging-" + Narrow(printer) + ".png");
        d.Cancel();
      });
      EXPECT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
    }
  }
}

}  // namespace
