// The unlock-password prompt opened by its own code and by the tab's settings-lock check on the
// sample printers' printer data, driven through the sheet driver: what OK and Cancel hand back
// (and that the Setup data never holds the typed text), the length limit, the layout by
// language, F1, the lock check's answers to a right and a wrong password, and its pictures on
// both printers and in Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "dialogs/IDTrkPsdConfDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "tab/SecurityPkgTab.h"
#include "testmachine.h"
#include "win/window.h"
#include "zotest.h"

using D = CIDTrkPsdConfDlg;

namespace {

constexpr char16_t kModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";

class LanguagePrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

class UnlockPassword : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"}));
    module_ = LoadLibraryW(kModule);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // The printer data of a user of that language on a sample printer.
  void Open(const char16_t* printer, uint16_t language) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<LanguagePrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
  }
  int Run(D& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    int answer = -2;
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, nullptr, collection_.get(), module_); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  std::vector<uint8_t> SetupBytes() {
    const auto* setup = reinterpret_cast<const uint8_t*>(pd_->GetSetupData());
    return std::vector<uint8_t>(setup, setup + sizeof(SetupData));
  }
  HMODULE module_ = nullptr;
  std::unique_ptr<LanguagePrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
};

// What each way out hands back; the Setup data keeps its bytes whatever is typed.
TEST_F(UnlockPassword, OkHandsTheTypedTextBackAndCancelNothing) {
  struct Row {
    const char* name;
    std::u16string typed;
    bool ok;
    int answer;
    std::string password;
  };
  const Row rows[] = {
      {"OK", u"s3cret", true, 1, "s3cret"},
      {"OK with nothing typed", u"", true, 1, ""},
      {"at most 16 characters", u"abcdefghijklmnopqrstuvwxyz", true, 1, "abcdefghijklmnop"},
      {"Cancel", u"s3cret", false, 0, ""},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    Open(printer, 0x409);
    const std::vector<uint8_t> before = SetupBytes();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      D dialog;
      const int answer = Run(dialog, [&](sheetdriver::Driver& d) {
        EXPECT_EQ(d.Title(), u"Unlock Password");
        EXPECT_EQ(d.Text(D::kLabel), u"Password:");
        EXPECT_EQ(d.Text(IDOK), u"OK");
        EXPECT_EQ(d.Text(IDCANCEL), u"Cancel");
        EXPECT_EQ(d.Text(D::kPassword), u"") << "the prompt starts empty";
        d.Type(D::kPassword, row.typed);
        if (row.ok) d.Ok();
        else d.Cancel();
      });
      EXPECT_EQ(answer, row.answer);
      EXPECT_EQ(std::string(dialog.Password()), row.password);
      dialog.Clear();
      EXPECT_EQ(dialog.Password()[0], 0);
    }
    EXPECT_EQ(SetupBytes(), before) << "the typed text never reaches the Setup data";
  }
}

// The template and the width by language: right to left for Hebrew, 100 pixels wider for
// Spanish with the edit and both buttons moved along; F1 asks for the prompt's topic.
TEST_F(UnlockPassword, ItsLayoutByLanguageAndItsHelpTopic) {
  struct Layout {
    int width, editLeft, okLeft;
    LONG_PTR exStyle;
  };
  auto measure = [&](uint16_t language) {
    Open(testmachine::kMono, language);
    Layout l{};
    D dialog;
    Run(dialog, [&](sheetdriver::Driver& d) {
      RECT w{}, e{}, o{};
      GetWindowRect(d.Window(), &w);
      GetWindowRect(d.Control(D::kPassword), &e);
      GetWindowRect(d.Control(IDOK), &o);
      l = {w.right - w.left, e.left - w.left, o.left - w.left, GetWindowLongPtrW(d.Window(), GWL_EXSTYLE)};
      d.Cancel();
    });
    return l;
  };
  const Layout english = measure(0x409), spanish = measure(0x40A), hebrew = measure(0x40D);
  EXPECT_EQ(spanish.width - english.width, 100);
  EXPECT_EQ(spanish.editLeft - english.editLeft, 100);
  EXPECT_EQ(spanish.okLeft - english.okLeft, 100);
  EXPECT_FALSE(english.exStyle & WS_EX_LAYOUTRTL);
  EXPECT_TRUE(hebrew.exStyle & WS_EX_LAYOUTRTL) << "template 2718";
  EXPECT_EQ(hebrew.width, english.width);
  struct Widening {
    uint16_t language;
    int pixels;
  };
  for (const Widening& w : {Widening{0x405, 40}, Widening{0x406, 70}, Widening{0x408, 100}, Widening{0x414, 60},
                            Widening{0x41F, 20}, Widening{0x407, 0}, Widening{0x411, 0}})
    EXPECT_EQ(D::WideningFor(w.language), w.pixels) << w.language;

  Open(testmachine::kMono, 0x407);
  D dialog;
  Run(dialog, [&](sheetdriver::Driver& d) {
    d.Press(sheetdriver::Key::F1);
    d.Cancel();
  });
  EXPECT_EQ(dialog.LastHelpTopic(), "64879.html");
  EXPECT_EQ(dialog.LastHelpFile(), "DIVAEN29.CHM") << "no German file in the driver directory: the English one";
}

// The tab's lock check: no stored password leaves it unlocked without asking; the right one
// unlocks; a wrong one after OK shows 3424 and keeps the lock; Cancel keeps it silently.
TEST_F(UnlockPassword, TheLockCheckComparesWithTheStoredPassword) {
  Open(testmachine::kColour, 0x409);
  ApiCtrlSetSecurityPkg& tab = *collection_->Tab();
  platform::ClearMessageBoxLog();
  EXPECT_TRUE(tab.CheckSettingsLock(nullptr));
  EXPECT_FALSE(tab.Locked()) << "nothing stored";
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  std::vector<uint8_t> sealed;
  ASSERT_TRUE(sealedsecret::Seal("open sesame", 12, sealedsecret::Scope::kMachine, sealedsecret::Name("IDTPassword"),
                                 &sealed, "test"));
  ASSERT_TRUE(pd_->SetPrinterDataValue("IDTPassword", REG_BINARY, sealed.data(), uint32_t(sealed.size())));
  struct Row {
    const char* name;
    std::u16string typed;
    bool ok;
    bool locked;
    size_t messages;
  };
  const Row rows[] = {
      {"wrong", u"open", true, true, 1},
      {"Cancel", u"open sesame", false, true, 0},
      {"right", u"open sesame", true, false, 0},
  };
  const std::vector<uint8_t> before = SetupBytes();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxLog();
    const sheetdriver::DialogOutcome outcome =
        sheetdriver::RunDialog([&] { EXPECT_TRUE(tab.CheckSettingsLock(nullptr)); }, [&](sheetdriver::Driver& d) {
          d.Type(D::kPassword, row.typed);
          if (row.ok) d.Ok();
          else d.Cancel();
        });
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(tab.Locked(), row.locked);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), row.messages);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].text, u"The password is incorrect. Please try again.");
      EXPECT_EQ(boxes[0].caption, u"Unlock Password");
    }
  }
  EXPECT_EQ(SetupBytes(), before);
}

TEST_F(UnlockPassword, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, "unlock-en-mono.png"},
                         Row{testmachine::kColour, 0x409, "unlock-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, "unlock-he.png"}}) {
    Open(row.printer, row.language);
    D dialog;
    Run(dialog, [&](sheetdriver::Driver& d) {
      d.Type(D::kPassword, u"abc");
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
  platform::SetUserLangId(0x409);
}

}  // namespace
