// The PCL XL and PCL5e modules' own option dialogs on the sample printers, each opened as the
// PDL settings dialog opens it (the module loaded from the driver directory, its "PDLDLG"
// object run with the caller's records) and driven through the sheet driver: the template of
// each language, the boxes' first states from the setup data, what OK stores and Cancel does
// not, the layout rules of the PCL XL dialog, and their pictures.
#include <gtest/gtest.h>

#include <string>

#include "PdlDialogFixture.h"
#include "controlsets/BaseDlg.h"
#include "pdlkit/ApiPDLDlg.h"
#include "platform/settings.h"
#include "sheetdriver.h"
#include "win/library.h"
#include "zotest.h"

namespace {

namespace MB = modelrec::ModelBit;

// The PCL XL dialog's and the PCL5e dialog's controls.
constexpr int kArea = 1000, kSkip = 1001, kNoAuto = 1524, kDuplex = 1529, kTextAsBlack = 1523;

class ModuleDialogs : public PdlDialogs {
 protected:
  void TearDown() override {
    if (module) FreeLibrary(module);
    PdlDialogs::TearDown();
  }
  // Runs the module's option dialog as the host does; user acts on it. Its answer.
  int Open(const char* file, const std::function<void(sheetdriver::Driver&)>& user) {
    if (!module) module = LoadLibraryW((std::u16string(pd.GetDriverDirectory()) +
                                        std::u16string(file, file + std::char_traits<char>::length(file)))
                                           .c_str());
    EXPECT_NE(module, nullptr) << file;
    auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
    auto* dialog = getClass ? static_cast<CApiPDLDlg*>(getClass("PDLDLG", 14)) : nullptr;
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -2;
    int answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog->DoModal(nullptr, module, &record, &collection); }, user);
    EXPECT_EQ(run.failures, "");
    delete dialog;
    return answer;
  }
  static RECT Rect(sheetdriver::Driver& d, int id) {
    RECT r{};
    BaseDlg::GetDlgItemClientRect(id, &r, d.Window());
    return r;
  }
  static std::u16string FontFace(sheetdriver::Driver& d) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(d.Window(), WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfFaceName;
  }
  void Windows(DWORD major) {
    platform::OsVersion v;
    v.major = major;
    platform::SetOsVersion(v);
  }
  HMODULE module = nullptr;
};

// The template by the language in force (the setup data's override first) and the Windows
// version, seen by its font, its compatible print area box and its buttons' order.
TEST_F(ModuleDialogs, EachLanguageTakesItsTemplate) {
  struct Row {
    const char* what;
    const char* file;
    uint16_t language;
    int override;  // -1: none
    DWORD windows;
    const char16_t* face;
    bool area;            // the PCL XL template of the compatible print area
    bool cancelFirst;     // Cancel left of OK
  } rows[] = {
      {"PCL XL, English on Vista", "VZXLQX64.dll", 0x409, -1, 10, u"Segoe UI", false, false},
      {"PCL XL, English on Windows XP", "VZXLQX64.dll", 0x409, -1, 5, u"Microsoft Sans Serif", false, false},
      {"PCL XL, English on NT 4", "VZXLQX64.dll", 0x409, -1, 4, u"MS Sans Serif", false, false},
      {"PCL XL, German on Vista", "VZXLQX64.dll", 0x407, -1, 10, u"Segoe UI", false, false},
      {"PCL XL, Greek on Vista", "VZXLQX64.dll", 0x408, -1, 10, u"Microsoft Sans Serif", false, false},
      {"PCL XL, Japanese", "VZXLQX64.dll", 0x411, -1, 10, u"ＭＳ ゴシック", true, false},
      {"PCL XL, a Korean override", "VZXLQX64.dll", 0x409, 0x412, 10, u"굴림", false, false},
      {"PCL XL, Hebrew", "VZXLQX64.dll", 0x40D, -1, 10, u"MS Sans Serif", false, true},
      {"PCL XL, Farsi", "VZXLQX64.dll", 0x429, -1, 10, u"MS Sans Serif", false, true},
      {"PCL5e, English", "VZ5EQX64.dll", 0x409, -1, 10, u"Microsoft Sans Serif", false, false},
      {"PCL5e, English on NT 4", "VZ5EQX64.dll", 0x409, -1, 4, u"MS Sans Serif", false, false},
      {"PCL5e, Simplified Chinese", "VZ5EQX64.dll", 0x0C0, -1, 10, u"宋体", false, false},
      {"PCL5e, Arabic", "VZ5EQX64.dll", 0x401, -1, 10, u"MS Sans Serif", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (module) FreeLibrary(module);
    module = nullptr;
    Windows(row.windows);
    pd.uiLanguage = row.language;
    SetOverride(row.override >= 0, static_cast<uint16_t>(row.override >= 0 ? row.override : 0));
    std::u16string face;
    bool area = false, cancelFirst = false;
    Open(row.file, [&](sheetdriver::Driver& d) {
      face = FontFace(d);
      area = d.Control(kArea) != nullptr;
      cancelFirst = Rect(d, IDCANCEL).left < Rect(d, IDOK).left;
      d.Cancel();
    });
    EXPECT_EQ(face, row.face);
    EXPECT_EQ(area, row.area);
    EXPECT_EQ(cancelFirst, row.cancelFirst);
  }
}

// The PCL XL boxes start from the setup data's bits; each click toggles one; OK stores the four
// (the other bits stay) and Cancel stores none.
TEST_F(ModuleDialogs, PclXlBoxesAreStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* what;
    uint16_t language;  // 0x411 shows the compatible print area box
    bool skip, duplex, noAuto, area;  // stored at the start
    std::vector<int> clicks;
    bool ok;
    bool skipAfter, duplexAfter, noAutoAfter, areaAfter;
  } rows[] = {
      {"all clear, three ticked", 0x409, false, false, false, false, {kSkip, kDuplex, kNoAuto}, true, true, true, true,
       false},
      {"all set, two cleared", 0x409, true, true, true, false, {kSkip, kNoAuto}, true, false, true, false, false},
      {"the compatible print area on a Japanese screen", 0x411, false, false, false, false, {kArea}, true, false,
       false, false, true},
      {"Cancel after ticking every box", 0x411, false, true, false, true, {kSkip, kDuplex, kNoAuto, kArea}, false,
       false, true, false, true},
  };
  WriteBit(Model(), MB::CompatiblePrintArea, true);
  WriteBit(Model(), MB::NoAutoMediaTypeBox, false);
  WriteBit(Model(), MB::DuplexBuiltIn, true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (module) FreeLibrary(module);
    module = nullptr;
    pd.uiLanguage = row.language;
    WriteBit(Stp(), SetupFlag::DeviceFlag, true);
    WriteBit(Stp(), SetupFlag::PclXlOption, row.skip);
    WriteBit(Stp(), SetupFlag::PclXlSmartDuplex, row.duplex);
    WriteBit(Stp(), SetupFlag::NoAutoMediaType, row.noAuto);
    WriteBit(Stp(), PclXlOption::PrintArea, row.area);
    WriteBit(Stp(), SetupFlag::ZpdlSmartDuplex, true);
    int checked[4] = {};
    const int answer = Open("VZXLQX64.dll", [&](sheetdriver::Driver& d) {
      checked[0] = d.Checked(kSkip);
      checked[1] = d.Checked(kDuplex);
      checked[2] = d.Checked(kNoAuto);
      checked[3] = d.Control(kArea) ? d.Checked(kArea) : BST_UNCHECKED;
      for (int id : row.clicks) d.Click(id);
      if (row.ok) d.Ok(); else d.Cancel();
    });
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(checked[0], row.skip ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(checked[1], row.duplex ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(checked[2], row.noAuto ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(checked[3], row.area && row.language == 0x411 ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(ReadBit(Stp(), SetupFlag::PclXlOption), row.skipAfter);
    EXPECT_EQ(ReadBit(Stp(), SetupFlag::PclXlSmartDuplex), row.duplexAfter);
    EXPECT_EQ(ReadBit(Stp(), SetupFlag::NoAutoMediaType), row.noAutoAfter);
    EXPECT_EQ(ReadBit(Stp(), PclXlOption::PrintArea), row.areaAfter);
    EXPECT_TRUE(ReadBit(Stp(), SetupFlag::ZpdlSmartDuplex)) << "the other bits stay";
  }
}

// The PCL XL dialog's layout by the model: without the media type box the buttons move up to
// the box above it; without a duplex unit the smart duplex box goes and the rows below move up
// by a row; a duplex unit that is not installed clears smart duplex at once, kept after
// Cancel; long texts widen the dialog by the language.
TEST_F(ModuleDialogs, PclXlLayoutFollowsTheModel) {
  struct Row {
    const char* what;
    uint16_t language;
    bool noAutoBox, builtIn, option, installed;
    bool duplexShown, duplexEnabled, noAutoShown;
    bool duplexCleared;
    int okUp;   // how far OK moved up, in rows of the template
    int wider;  // pixels
  } rows[] = {
      {"every box", 0x409, false, true, false, true, true, true, true, false, 0, 0},
      {"no media type box", 0x409, true, true, false, true, true, true, false, false, 1, 0},
      {"no duplex unit", 0x409, false, false, false, true, false, true, true, false, 1, 0},
      {"neither", 0x409, true, false, false, true, false, true, false, false, 2, 0},
      {"a duplex option not installed", 0x409, false, false, true, false, true, false, true, true, 0, 0},
      {"German is 80 pixels wider", 0x407, false, true, false, true, true, true, true, false, 0, 80},
      {"Bulgarian 150", 0x402, false, true, false, true, true, true, true, false, 0, 150},
      {"Russian 100", 0x419, false, true, false, true, true, true, true, false, 0, 100},
  };
  int fullOkTop = 0, rowHeight = 0, fullWidth = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (module) FreeLibrary(module);
    module = nullptr;
    pd.uiLanguage = row.language;
    WriteBit(Model(), MB::NoAutoMediaTypeBox, row.noAutoBox);
    WriteBit(Model(), MB::DuplexBuiltIn, row.builtIn);
    WriteBit(Model(), MB::DuplexOption, row.option);
    WriteBit(Model(), MB::SubKindAt250, false);
    WriteBit(Stp(), SetupFlag::DeviceFlag, row.installed);
    WriteBit(Stp(), SetupFlag::PclXlSmartDuplex, true);
    bool duplexShown = false, duplexEnabled = false, noAutoShown = false;
    int okTop = 0, width = 0;
    Open("VZXLQX64.dll", [&](sheetdriver::Driver& d) {
      duplexShown = d.Visible(kDuplex);
      duplexEnabled = d.Enabled(kDuplex);
      noAutoShown = d.Visible(kNoAuto);
      okTop = Rect(d, IDOK).top;
      if (fullOkTop == 0) rowHeight = Rect(d, kDuplex).top - Rect(d, kSkip).top;
      RECT w{};
      GetWindowRect(d.Window(), &w);
      width = w.right - w.left;
      if (!row.noAutoBox && row.installed && !row.option && row.builtIn && row.language == 0x409) {
        EXPECT_EQ(Rect(d, kNoAuto).top - Rect(d, kDuplex).top, rowHeight);
      }
      if (!row.builtIn && !row.option && !row.noAutoBox) {
        EXPECT_EQ(Rect(d, kNoAuto).top, Rect(d, kSkip).top + rowHeight) << "the media type box takes the duplex row";
      }
      d.Cancel();
    });
    if (fullOkTop == 0) {
      fullOkTop = okTop;
      fullWidth = width;
    }
    EXPECT_EQ(duplexShown, row.duplexShown);
    EXPECT_EQ(duplexEnabled, row.duplexEnabled);
    EXPECT_EQ(noAutoShown, row.noAutoShown);
    EXPECT_EQ(fullOkTop - okTop, row.okUp * rowHeight);
    EXPECT_EQ(width - fullWidth, row.wider);
    EXPECT_EQ(ReadBit(Stp(), SetupFlag::PclXlSmartDuplex), !row.duplexCleared);
  }
}

// The PCL5e box starts from the setup data's bit; OK stores it in both bits, Cancel in none.
TEST_F(ModuleDialogs, Pcl5ePrintTextAsBlackIsStoredInBothBitsAfterOk) {
  struct Row {
    const char* what;
    bool stored, mirror;
    bool click, ok;
    bool after, mirrorAfter;
  } rows[] = {
      {"ticked", false, false, true, true, true, true},
      {"cleared", true, true, true, true, false, false},
      {"kept, the mirror follows", true, false, false, true, true, true},
      {"Cancel after a click", false, true, true, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBit(Stp(), Pcl5eOption::PrintTextAsBlack, row.stored);
    WriteBit(Stp(), Pcl5eOption::PrintTextAsBlackMirror, row.mirror);
    int checked = -1;
    std::u16string caption, text;
    const int answer = Open("VZ5EQX64.dll", [&](sheetdriver::Driver& d) {
      checked = d.Checked(kTextAsBlack);
      caption = d.Title();
      text = d.Text(kTextAsBlack);
      if (row.click) d.Click(kTextAsBlack);
      if (row.ok) d.Ok(); else d.Cancel();
    });
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(checked, row.stored ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(caption, u"PCL5e Settings");
    EXPECT_EQ(text, u"Print Text As Black");
    EXPECT_EQ(ReadBit(Stp(), Pcl5eOption::PrintTextAsBlack), row.after);
    EXPECT_EQ(ReadBit(Stp(), Pcl5eOption::PrintTextAsBlackMirror), row.mirrorAfter);
  }
}

TEST_F(ModuleDialogs, Pictures) {
  struct Row {
    const char* file;
    uint16_t language;
    const char* name;
  } rows[] = {{"VZXLQX64.dll", 0x409, "pclxl-options-mono.png"},
              {"VZXLQX64.dll", 0x40D, "pclxl-options-mono-hebrew.png"},
              {"VZ5EQX64.dll", 0x409, "pcl5e-options-mono.png"},
              {"VZ5EQX64.dll", 0x40D, "pcl5e-options-mono-hebrew.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (module) FreeLibrary(module);
    module = nullptr;
    Reopen(row.language);
    Open(row.file, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.name), "");
      d.Cancel();
    });
  }
}

class ModuleDialogsColour : public ModuleDialogs {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
};

TEST_F(ModuleDialogsColour, Picture) {
  Open("VZXLQX64.dll", [&](sheetdriver::Driver& d) {
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/pclxl-options-colour.png"), "");
    d.Cancel();
  });
}

}  // namespace
