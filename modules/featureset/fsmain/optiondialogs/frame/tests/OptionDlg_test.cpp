// The option-dialog frame with a test dialog on it (templates 9110 and 9111 of the stand-in
// resource module), run on the headless window layer and driven as a user would: what it
// writes after OK and after Cancel, which template it opens by language, that a dialog opened
// from another of its class reaches its own object, the help and re-layout numbers it passes,
// and the sub-classed edit and Cancel button.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "optiondialogs/frame/OptionDlg.h"
#include "platform/ui.h"
#include "sheetdriver.h"
#include "platform/text.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

constexpr uint16_t kTemplate = 9110;
constexpr uint16_t kRightToLeftTemplate = 9111;
constexpr int kStaple = 9112;
constexpr int kName = 9113;
constexpr int kNumber = 9114;
constexpr int kNameLimit = 8;

// What the caller hands the dialog and reads back.
struct StapleChoice {
  bool staple = false;
  std::u16string name = u"old";
};

// A dialog of the frame as an option dialog writes one: it edits a check box and a name in
// members and writes them into the caller's record on OK. Help numbers differ from each other
// so that each entry point shows which one it received.
class StapleDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{kTemplate, kRightToLeftTemplate, 341, 974, 975, 9110};
  explicit StapleDlg(StapleChoice* caller) : COptionDlg(kNumbers, kTexts, 2), m_caller(caller) {}
  std::vector<std::string> seenTexts;

 protected:
  bool OnInitDialog() override {
    m_staple = m_caller->staple;
    CheckDlgButton(Window(), kStaple, m_staple ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(Window(), kName, m_caller->name.c_str());
    SetEnterTarget(kNumber);
    return SubclassEdit(kName, kNameLimit) && SubclassCancel();
  }
  void OnCommand(int id, int notification) override {
    if (id == kStaple && notification == BN_CLICKED) m_staple = IsDlgButtonChecked(Window(), kStaple) == BST_CHECKED;
    if (id == kName && notification == EN_CHANGE) m_name = ItemText(kName);
  }
  void WriteBack() override {
    m_caller->staple = m_staple;
    m_caller->name = m_name;
  }

 private:
  static constexpr ControlTextEntry kTexts[] = {{kStaple, 9112}, {kName, 9113}};
  StapleChoice* m_caller;
  bool m_staple = false;
  std::u16string m_name = m_caller->name;
};

std::string Text(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return platform::Utf16ToUtf8(text);
}

using OptionDialogFrame = BaseDialog;

TEST_F(OptionDialogFrame, WritesTheCallersRecordAfterOkOnly) {
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> end;
    INT_PTR answer;
    bool written;
  };
  const Row rows[] = {
      {"OK", [](sheetdriver::Driver& d) { d.Ok(); }, 1, true},
      {"Cancel", [](sheetdriver::Driver& d) { d.Cancel(); }, 0, false},
      {"close box", [](sheetdriver::Driver& d) { d.Close(); }, 0, false},
      {"Escape", [](sheetdriver::Driver& d) { d.Press(sheetdriver::Key::Escape); }, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StapleChoice choice;
    StapleDlg dialog(&choice);
    bool untouchedWhileOpen = false;
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          d.Click(kStaple);
          d.Type(kName, u"Mail");
          untouchedWhileOpen = !choice.staple && choice.name == u"old";
          row.end(d);
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.answer);
    EXPECT_TRUE(untouchedWhileOpen) << "the caller's record changes only when the dialog ends";
    EXPECT_EQ(dialog.OkFlag(), row.written ? 1u : 0u);
    EXPECT_EQ(choice.staple, row.written);
    EXPECT_EQ(platform::Utf16ToUtf8(choice.name), row.written ? "Mail" : "old");
  }
}

TEST_F(OptionDialogFrame, TextsCaptionHelpAndReLayoutNumbers) {
  pd.uiLanguage = 0x0409;
  StapleChoice choice;
  StapleDlg dialog(&choice);
  HWND seen = nullptr, stapleBox = nullptr;
  std::u16string caption, ok, cancel, staple;
  INT_PTR answer = -2;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { answer = dialog.DoModal(nullptr, &record, &collection); },
      [&](sheetdriver::Driver& d) {
        seen = d.Window();
        caption = d.Title();
        ok = d.Text(IDOK);
        cancel = d.Text(IDCANCEL);
        stapleBox = d.Control(kStaple);
        staple = d.Text(kStaple);
        // F1 on the focused check box, then the right button on it ("What's This?").
        d.Click(kStaple);
        d.Press(sheetdriver::Key::F1);
        d.RightClick(kStaple);
        d.Cancel();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(caption, u"Test Options");
  EXPECT_EQ(platform::Utf16ToUtf8(dialog.Title()), "Test Options");
  EXPECT_EQ(ok, u"OK");
  EXPECT_EQ(cancel, u"Cancel");
  EXPECT_EQ(staple, u"Staple each copy");
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{
                              "ReLayOutDlg_Controls window " + Hex(seen) + " dialog 975 with collection",
                              "CallBigHelp item " + Hex(stapleBox) + " context 341 control 9112 with collection",
                              "CallSmallHelp window " + Hex(stapleBox) + " help 974 with collection",
                          }));
}

TEST_F(OptionDialogFrame, RightToLeftLanguagesOpenTheMirroredTemplate) {
  struct Row {
    uint16_t uiLanguage;
    bool overrideOn;
    uint16_t overrideLanguage;
    uint16_t expected;
  };
  const Row rows[] = {
      {0x0409, false, 0, kTemplate},          {0x0401, false, 0, kRightToLeftTemplate},  // Arabic
      {0x040D, false, 0, kRightToLeftTemplate},                                           // Hebrew
      {0x0429, false, 0, kRightToLeftTemplate},                                           // Farsi
      {0x0407, true, 0x0401, kRightToLeftTemplate},  // German with an Arabic override
      {0x040D, true, 0x0409, kRightToLeftTemplate},  // Hebrew drops its override
      {0x0401, true, 0x0409, kTemplate},             // Arabic with an English override
      {0x0411, false, 0, kTemplate},                                                      // Japanese
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uiLanguage);
    pd.uiLanguage = row.uiLanguage;
    SetOverride(row.overrideOn, row.overrideLanguage);
    StapleChoice choice;
    StapleDlg dialog(&choice);
    bool mirrored = false;
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dialog.GetTemplateID(), row.expected);
    EXPECT_EQ(mirrored, row.expected == kRightToLeftTemplate) << "the window is made from the chosen template";
  }
}

TEST_F(OptionDialogFrame, ADialogOpenedFromAnotherOfItsClassReachesItsOwnObject) {
  StapleChoice outerChoice, innerChoice;
  StapleDlg outer(&outerChoice);
  StapleDlg inner(&innerChoice);
  INT_PTR outerAnswer = -2, innerAnswer = -2;
  bool outerStillOwnsItsWindow = false;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { outerAnswer = outer.DoModal(nullptr, &record, &collection); },
      [&](sheetdriver::Driver& d) {
        // The inner dialog opens from the outer one, as an option dialog opens another of its
        // class; the user ticks its box and takes OK, then cancels the outer.
        d.OnNextDialog([](sheetdriver::Driver& in) {
          in.Click(kStaple);
          in.Ok();
        });
        innerAnswer = inner.DoModal(d.Window(), &record, &collection);
        outerStillOwnsItsWindow = CBoundDialog::BoundTo(d.Window()) == &outer;
        d.Cancel();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(outerAnswer, 0);
  EXPECT_EQ(innerAnswer, 1);
  EXPECT_TRUE(outerStillOwnsItsWindow);
  EXPECT_TRUE(innerChoice.staple) << "the inner dialog wrote its own caller's record";
  EXPECT_FALSE(outerChoice.staple) << "the cancelled outer dialog wrote nothing";
}

TEST_F(OptionDialogFrame, SubclassedEditAndCancelButton) {
  StapleChoice choice;
  StapleDlg dialog(&choice);
  HANDLE flagOnFocus = nullptr, flagAfterEnter = reinterpret_cast<HANDLE>(7), flagRefocused = nullptr;
  HWND focusAfterEnter = nullptr, numberEdit = nullptr;
  std::string typed;
  bool cancelFocusSeen = false, cancelFocusAfterCursor = true;
  platform::AddDialogSteps({
      [&](HWND d) {
        HWND name = GetDlgItem(d, kName);
        numberEdit = GetDlgItem(d, kNumber);
        SetFocus(name);
        flagOnFocus = GetPropA(name, COptionDlg::kFocusFlagProperty);
        SendMessageW(name, EM_SETSEL, 0, -1);
        platform::UserType(name, u"Mailbox-Twelve");
        typed = Text(name);
        // A single-line edit of a dialog leaves Enter to the default button (IsDialogMessage);
        // the key reaches the edit's procedure where the template's edit wants it.
        SendMessageW(name, WM_KEYDOWN, VK_RETURN, 0);
        focusAfterEnter = GetFocus();
        flagAfterEnter = GetPropA(name, COptionDlg::kFocusFlagProperty);
        SetFocus(name);
        flagRefocused = GetPropA(name, COptionDlg::kFocusFlagProperty);

        HWND cancel = GetDlgItem(d, IDCANCEL);
        SetFocus(cancel);
        SendMessageW(cancel, WM_GETDLGCODE, 0, 0);
        cancelFocusSeen = dialog.CancelHoldsFocus();
        SendMessageW(cancel, WM_SETCURSOR, reinterpret_cast<WPARAM>(cancel), 0);
        cancelFocusAfterCursor = dialog.CancelHoldsFocus();
      },
      [](HWND d) { platform::UserClick(GetDlgItem(d, IDCANCEL)); },
  });
  EXPECT_EQ(dialog.DoModal(nullptr, &record, &collection), 0);
  EXPECT_EQ(flagOnFocus, reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(typed, "Mailbox-") << "the edit takes its text limit";
  EXPECT_EQ(focusAfterEnter, numberEdit) << "Enter moves the focus to the dialog's Enter target";
  EXPECT_EQ(flagAfterEnter, nullptr);
  EXPECT_EQ(flagRefocused, reinterpret_cast<HANDLE>(1));
  EXPECT_TRUE(cancelFocusSeen);
  EXPECT_FALSE(cancelFocusAfterCursor);
  EXPECT_EQ(platform::Utf16ToUtf8(choice.name), "old");
}

}  // namespace
