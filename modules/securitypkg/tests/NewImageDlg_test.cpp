// The image editor's binding and the New Image dialog: the editor's request block byte for
// byte; the stand-in editor loaded from the driver directory, with a failed edit keeping the
// caller's file name; the pixel sizes of paper and custom sizes and the custom sizes' texts;
// the dialog driven through the sheet driver on the sample printers (its first choice, User
// setting, a box left with no number, OK and Cancel) and its pictures on both printers and in
// Hebrew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "dialogs/ImageEditor.h"
#include "dialogs/NewImageDlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

using N = CNewImageDlg;
namespace ie = imageeditor;

namespace {

constexpr char16_t kImageModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";
constexpr char kDriverDir[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

std::string HexOf(const void* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  const auto* b = static_cast<const uint8_t*>(data);
  std::string t;
  for (size_t i = 0; i < n; ++i) {
    if (i) t += ' ';
    t += digits[b[i] >> 4];
    t += digits[b[i] & 15];
  }
  return t;
}

// The bytes of the block from a byte position of the fixture.
std::string HexAt(const void* block, size_t from, size_t n) { return HexOf(static_cast<const uint8_t*>(block) + from, n); }

class ImagePrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

class NewImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters(
        {zotest::DriverBuildDir() + "/VZSPQX64.dll", std::string(ZO_STANDIN_DIR) + "/VZIEDIT.DLL"}));
    module_ = LoadLibraryW(kImageModule);
    ASSERT_NE(module_, nullptr);
    script_ = zotest::TempDir() + "/vziedit-script";
    setenv("ZO_VZIEDIT_SCRIPT", script_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZO_VZIEDIT_SCRIPT");
    platform::SetUserLangId(0x409);
    if (module_) FreeLibrary(module_);
  }
  void Script(const std::string& text) { std::ofstream(script_) << text; }
  void Open(const char16_t* printer, uint16_t language) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<ImagePrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
  }
  int Run(N& dialog, const std::function<void(sheetdriver::Driver&)>& user, DriverSettingsRecord* settings = nullptr) {
    int answer = -2;
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, settings, collection_.get(), module_); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  HMODULE module_ = nullptr;
  std::string script_;
  std::unique_ptr<ImagePrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
};

TEST(ImageEditorRequest, TheBlocksBytes) {
  ie::ImageEditorRequest r{};
  r.command = ie::kDraw;
  r.owner = 0x1122334455667788u;
  std::strcpy(r.fileName, "a.mie");
  r.width = 0x100;
  r.height = 0x200;
  r.resolution = 96;
  r.dc = 0x0102030405060708u;
  r.result = 7;
  EXPECT_EQ(HexOf(&r, 24), "03 00 00 00 00 00 00 00 88 77 66 55 44 33 22 11 61 2e 6d 69 65 00 00 00");
  EXPECT_EQ(HexAt(&r, 276, 12), "00 01 00 00 00 02 00 00 60 00 00 00");
  EXPECT_EQ(HexAt(&r, 552, 16), "08 07 06 05 04 03 02 01 07 00 00 00 00 00 00 00");
}

// The editor from the driver directory: a done edit hands back its name, a failed one keeps
// the caller's (the editor cleared the field); without the editor nothing is done.
TEST_F(NewImage, TheEditorBindingKeepsTheNameOfAFailedEdit) {
  CMIEEditIF editor(kDriverDir);
  ASSERT_NE(editor.Entry(), nullptr) << "VZIEDIT.DLL in the driver directory";
  std::u16string path = u"C:\\pictures\\mark.mie";
  Script("result 0\nname C:\\pictures\\mark2.mie\n");
  EXPECT_TRUE(editor.EditImage(nullptr, &path));
  EXPECT_EQ(path, u"C:\\pictures\\mark2.mie");
  Script("result 3\n");
  EXPECT_FALSE(editor.EditImage(nullptr, &path));
  EXPECT_EQ(path, u"C:\\pictures\\mark2.mie") << "a failed edit keeps the caller's name";
  Script("name made.mie\nsize 320 200\n");
  std::u16string made;
  EXPECT_TRUE(editor.NewImage(nullptr, 794, 1123, 96, &made));
  EXPECT_EQ(made, u"made.mie");
  uint32_t w = 0, h = 0;
  EXPECT_TRUE(editor.QuerySize(made, &w, &h));
  EXPECT_EQ(w, 320u);
  EXPECT_EQ(h, 200u);
  CMIEEditIF none("C:\\nowhere\\");
  EXPECT_EQ(none.Entry(), nullptr);
  EXPECT_FALSE(none.EditImage(nullptr, &path));
  EXPECT_EQ(path, u"C:\\pictures\\mark2.mie");
}

TEST(NewImageSizes, PixelsAndTexts) {
  struct Size {
    const char* name;
    uint32_t width, length, unit, dpi, pixelsW, pixelsH;
  };
  for (const Size& s : {Size{"A4", 2100, 2970, 2, 96, 794, 1123}, Size{"Letter", 2159, 2794, 2, 96, 816, 1056},
                        Size{"100 x 150 mm", 1000, 1500, 2, 96, 378, 567},
                        Size{"8.5 x 11 in", 8500, 11000, 0, 96, 816, 1056}}) {
    EXPECT_EQ(N::PixelsOf(N::TenthMillimetres(s.width, s.unit), s.dpi), s.pixelsW) << s.name;
    EXPECT_EQ(N::PixelsOf(N::TenthMillimetres(s.length, s.unit), s.dpi), s.pixelsH) << s.name;
  }
  EXPECT_EQ(N::FormatCustomSize(1000, 1500, 2, true, u"in."), u"100,0 x 150,0 mm");
  EXPECT_EQ(N::FormatCustomSize(1000, 1500, 2, false, u"in."), u"100.0 x 150.0 mm");
  EXPECT_EQ(N::FormatCustomSize(8050, 11000, 0, false, u"in."), u"8.05 x 11.00 in.");
  EXPECT_EQ(N::FormatCustomSize(8500, 11090, 0, true, u"in."), u"8,50 x 11,09 in.");
  EXPECT_TRUE(N::UsesDecimalComma(0x407));
  EXPECT_FALSE(N::UsesDecimalComma(0x409));
}

// The document's paper is the first choice; User setting gives 1 x 1; a box left without a
// positive number shows 1 and chooses User setting; OK hands back the size, Cancel nothing.
TEST_F(NewImage, TheDialogSizesTheImage) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    Open(printer, 0x409);
    const DEVMODEW* dm = pd_->GetDevMode();
    ASSERT_NE(dm, nullptr);
    N first;
    std::u16string firstWidth, firstHeight, firstChoice, user;
    int answer = Run(first, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Title(), u"New Image");
      EXPECT_EQ(d.Text(N::kSizeLabel), u"Image size:");
      firstChoice = d.SelectionText(N::kSizeList);
      firstWidth = d.Text(N::kWidth);
      firstHeight = d.Text(N::kHeight);
      const std::vector<std::u16string> items = d.Items(N::kSizeList);
      ASSERT_FALSE(items.empty());
      EXPECT_EQ(items.back(), u"User setting");
      d.Ok();
    });
    EXPECT_EQ(answer, 1);
    EXPECT_NE(firstChoice, u"User setting") << "the document's paper is offered";
    EXPECT_EQ(std::to_string(first.Width()), std::string(firstWidth.begin(), firstWidth.end()));
    EXPECT_EQ(std::to_string(first.Height()), std::string(firstHeight.begin(), firstHeight.end()));
    EXPECT_GT(first.Height(), first.Width()) << "portrait paper";
    EXPECT_EQ(first.Resolution(), 96u);

    N user1;
    answer = Run(user1, [&](sheetdriver::Driver& d) {
      d.SelectText(N::kSizeList, u"User setting");
      EXPECT_EQ(d.Text(N::kWidth), u"1");
      EXPECT_EQ(d.Text(N::kHeight), u"1");
      d.Type(N::kWidth, u"640");
      d.Type(N::kHeight, u"0");
      d.Press(sheetdriver::Key::Tab);
      EXPECT_EQ(d.Text(N::kHeight), u"1") << "no positive number: 1";
      EXPECT_EQ(d.SelectionText(N::kSizeList), u"User setting");
      d.Ok();
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(user1.Width(), 640u);
    EXPECT_EQ(user1.Height(), 1u);

    N cancelled;
    EXPECT_EQ(Run(cancelled, [&](sheetdriver::Driver& d) { d.Cancel(); }), 0);
  }
}

std::string Pixels(const std::u16string& width, const std::u16string& height) {
  return std::string(width.begin(), width.end()) + " x " + std::string(height.begin(), height.end());
}

// An A3 document paper, barred by the settings or by a model without the large papers and
// standing at the settings' paper position, is sized as the default paper of the paper kind:
// Letter in the US English interface, A4 in others, envelope DL for envelopes; the list keeps
// showing A3. At another position, for another paper kind, or allowed, A3 keeps its own size.
TEST_F(NewImage, ABarredDocumentPaperIsSizedAsTheDefault) {
  struct Row {
    const char* name;
    uint16_t language;
    bool large;  // the model has A3 and B4
    bool forced;
    bool atPosition;
    uint16_t paperKind;
    const char* pixels;  // nullptr: A3's own
  };
  const Row rows[] = {
      {"another paper position", 0x409, true, true, false, 0, nullptr},
      {"US English sheets", 0x409, true, true, true, 0, "816 x 1056"},
      {"German sheets", 0x407, true, true, true, 0, "794 x 1123"},
      {"envelopes", 0x409, true, true, true, 1, "416 x 831"},
      {"another paper kind", 0x409, true, true, true, 2, nullptr},
      {"allowed", 0x409, true, false, true, 0, nullptr},
      {"a model without A3", 0x409, false, false, true, 0, "816 x 1056"},
  };
  int a3At = -1;
  int original = -1;  // the model's own large-paper bit, put back at the end
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour, row.language);
    DEVMODEW* dm = pd_->GetDevMode();
    DriverSettingsRecord* settings = pd_->GetDriverSettings();
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(settings, nullptr);
    dm->dmPaperSize = N::kPaperA3;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    if (original < 0) original = ReadBit(pd_->GetModelInfo(), modelrec::ModelBit::LargePapers);
    WriteBit(pd_->GetModelInfo(), modelrec::ModelBit::LargePapers, row.large);
    WriteBit(settings, SettingsBit::PaperForced, row.forced);
    WriteField(settings, kSettingsPaperKind, row.paperKind);
    // The A3 item's position is learnt in the first row, which sets no position.
    WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), uint16_t(row.atPosition ? a3At : 0xFFFF));
    std::string pixels;
    std::u16string shown;
    N dialog;
    Run(
        dialog, [&](sheetdriver::Driver& d) {
          const std::vector<std::u16string> items = d.Items(N::kSizeList);
          if (a3At < 0)
            for (size_t i = 0; i < items.size(); ++i)
              if (items[i].rfind(u"A3", 0) == 0) a3At = static_cast<int>(i);
          shown = d.SelectionText(N::kSizeList);
          pixels = Pixels(d.Text(N::kWidth), d.Text(N::kHeight));
          d.Cancel();
        },
        settings);
    ASSERT_GE(a3At, 0) << "the automatic source offers A3";
    EXPECT_EQ(shown.rfind(u"A3", 0), 0u) << "the list shows the document's paper";
    EXPECT_EQ(pixels, row.pixels ? row.pixels : "1123 x 1587");
  }
  WriteBit(pd_->GetModelInfo(), modelrec::ModelBit::LargePapers, original == 1);
}

// With the setup's bin reassignment on, the offered papers are those of the input bin the
// "BinReassign" table gives for the document's source; with it off the table is not read.
TEST_F(NewImage, TheBinReassignmentChoosesTheSource) {
  Open(testmachine::kColour, 0x409);
  const uint16_t autoSource = 7;
  const ModelCapabilityRecord* automatic = nullptr;
  int other = -1;
  const int bins = pd_->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < bins; ++i) {
    const ModelCapabilityRecord* r = pd_->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (ReadField(r, modelrec::InputBin::Value) == autoSource) automatic = r;
  }
  ASSERT_NE(automatic, nullptr);
  const int papers = std::min(32, pd_->CountCapabilities(3));
  const uint32_t inModel = papers >= 32 ? ~0u : (1u << papers) - 1;
  uint32_t otherMask = 0;
  for (int i = 0; i < bins && other < 0; ++i) {
    const uint32_t mask =
        ReadField(pd_->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i)), modelrec::InputBin::PaperMask);
    if ((mask & inModel) != (ReadField(automatic, modelrec::InputBin::PaperMask) & inModel) && (mask & inModel)) {
      other = i;
      otherMask = mask & inModel;
    }
  }
  ASSERT_GE(other, 0) << "a bin offering other papers";
  // Bin record `other` answers to the document's source.
  DEVMODEW* dm = pd_->GetDevMode();
  dm->dmDefaultSource = 15;
  std::vector<uint8_t> table(size_t(bins) * binreassign::kEntrySize, 0);
  for (int i = 0; i < bins; ++i)
    WriteField(table.data() + i * binreassign::kEntrySize, binreassign::Bin, int16_t(i == other ? 15 : 900 + i));
  ASSERT_TRUE(pd_->SetPrinterDataValue("BinReassign", REG_BINARY, table.data(), static_cast<uint32_t>(table.size())));
  for (bool reassign : {false, true}) {
    SCOPED_TRACE(reassign ? "reassigned" : "not reassigned");
    WriteBit(pd_->GetSetupData(), SetupFlag::BinReassignment, reassign);
    size_t count = 0;
    N dialog;
    Run(dialog, [&](sheetdriver::Driver& d) {
      count = d.Items(N::kSizeList).size();
      d.Cancel();
    });
    const uint32_t mask = reassign ? otherMask : ReadField(automatic, modelrec::InputBin::PaperMask) & inModel;
    EXPECT_EQ(count, size_t(__builtin_popcount(mask)) + 1) << "the source's papers and User setting";
  }
}

TEST_F(NewImage, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, "newimage-en-mono.png"},
                         Row{testmachine::kColour, 0x409, "newimage-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, "newimage-he.png"}}) {
    Open(row.printer, row.language);
    N dialog;
    Run(dialog, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
}

}  // namespace
