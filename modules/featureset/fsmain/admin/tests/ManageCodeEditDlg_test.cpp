// The account code entry dialog opened by its own code on both sample printers and driven
// through the sheet driver: what it shows in either mode, the keys the code box refuses, the
// code rule of either model at OK, what OK hands back and that Cancel hands back nothing, the
// description's limit in whole characters, its help number and its pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "admin/ManageCodeEditDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

namespace codeentrytest {

using D = ManageCodeEditDlg;
using Act = std::function<void(sheetdriver::Driver&)>;

constexpr uint16_t kEnglishUs = 0x0409, kJapanese = 0x0411, kHebrew = 0x040D;

// The caller's two buffers, as the job-accounting page hands them over.
struct Buffers {
  char code[D::kCodeBytes] = {};
  char description[D::kDescriptionBytes] = {};
};

DWORD Caret(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start;
}

class CodeEntryDialog : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    data = &pd;
    model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    flagsC = ReadField(model, modelrec::Model::FlagsC);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    if (model) WriteField(model, modelrec::Model::FlagsC, flagsC);
    platform::SetMessageBoxResponder(nullptr);
    platform::SetUserLangId(kEnglishUs);
    BaseDialog::TearDown();
  }
  // The dialog runs on the other sample printer, its strings in that language.
  void OnPrinter(const char16_t* printer, uint16_t language) {
    if (model) WriteField(model, modelrec::Model::FlagsC, flagsC);
    platform::SetUserLangId(language);
    other = std::make_unique<DialogPrinterData>();
    ASSERT_TRUE(other->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    other->LoadString(kBlackString, text, 8, nullptr, false);
    other->uiLanguage = language;
    collection.SetPrinterData(other.get());
    data = other.get();
    model = reinterpret_cast<uint8_t*>(other->GetModelInfo());
    ASSERT_NE(model, nullptr);
    flagsC = ReadField(model, modelrec::Model::FlagsC);
  }
  void NineDigitCodes(bool on) {
    const uint32_t bit = modelrec::ModelBit::SecondAccountDialog.mask;
    WriteField(model, modelrec::Model::FlagsC, on ? (flagsC | bit) : (flagsC & ~bit));
  }
  INT_PTR Run(D::Mode mode, Buffers& buffers, const Act& user) {
    D dialog(mode, buffers.code, buffers.description);
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) shown.push_back(box.text + u" | " + box.caption);
    return shown;
  }

  DialogPrinterData* data = nullptr;
  std::unique_ptr<DialogPrinterData> other;
  uint8_t* model = nullptr;
  uint32_t flagsC = 0;
};

TEST(CodeEntryRules, DigitsAndLengths) {
  EXPECT_TRUE(D::IsDigitsOnly(""));
  EXPECT_TRUE(D::IsDigitsOnly("0123456789"));
  for (const char* text : {"12a4", " 1234", "12.3", "-123", "\xB2"}) EXPECT_FALSE(D::IsDigitsOnly(text)) << text;
  struct Row {
    size_t length;
    bool nine, seven;
  } rows[] = {{0, false, false}, {1, true, false}, {3, true, false}, {4, true, true}, {5, true, false},
              {7, true, true},   {8, true, false}, {9, false, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(D::CodeLengthFits(r.length, true), r.nine) << r.length;
    EXPECT_EQ(D::CodeLengthFits(r.length, false), r.seven) << r.length;
  }
}

// As the dialog opens on either sample printer, in either mode and for either code rule: its
// title, the texts it shows, OK's state, the code box's limit and the focus on the code box
// with its whole text selected.
TEST_F(CodeEntryDialog, WhatTheDialogShowsAsItOpens) {
  struct Row {
    const char* what;
    D::Mode mode;
    bool nine;
    const char* code;
    const char* description;
    std::u16string title;
    bool okEnabled;
    std::u16string longest;  // what typing ten digits leaves
  } rows[] = {
      {"add, seven-digit codes", D::kAdd, false, "", "", u"Add Management Code", false, u"1234567"},
      {"add, nine-digit codes", D::kAdd, true, "", "", u"Add Management Code", false, u"12345678"},
      {"edit a code", D::kEdit, false, "4711", "Sales", u"Edit Management Code", true, u"1234567"},
      {"edit an eight-digit code", D::kEdit, true, "12345678", "Marketing & PR", u"Edit Management Code", true,
       u"12345678"},
      {"edit with an empty code", D::kEdit, false, "", "Orphan", u"Edit Management Code", false, u"1234567"},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    OnPrinter(printer, kEnglishUs);
    NineDigitCodes(row.nine);
    Buffers b;
    std::strcpy(b.code, row.code);
    std::strcpy(b.description, row.description);
    EXPECT_EQ(Run(row.mode, b, [&](sheetdriver::Driver& d) {
                EXPECT_EQ(d.Title(), row.title);
                EXPECT_EQ(d.Text(D::kCodeLabel), u"Management code:");
                EXPECT_EQ(d.Text(D::kDescriptionLabel), u"Description");
                EXPECT_EQ(d.Text(D::kCodeEdit), platform::Utf8ToUtf16(row.code));
                EXPECT_EQ(d.Text(D::kDescriptionEdit), platform::Utf8ToUtf16(row.description));
                EXPECT_EQ(d.Enabled(IDOK), row.okEnabled);
                HWND code = d.Control(D::kCodeEdit);
                EXPECT_EQ(GetFocus(), code);
                DWORD start = 1, end = 0;
                SendMessageW(code, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, std::strlen(row.code));
                d.Type(D::kCodeEdit, u"1234567890");
                EXPECT_EQ(d.Text(D::kCodeEdit), row.longest);
                d.Cancel();
              }),
              0);
  }
}

// Keys the code box refuses are undone as they are typed, the caret where the typing was, and OK
// follows whether the box holds a code.
TEST_F(CodeEntryDialog, TheCodeBoxTakesDigitsOnly) {
  struct Row {
    const char* what;
    D::Mode mode;
    const char* code;
    std::vector<std::u16string> keys;  // typed one after another, each after the last
    std::u16string shown;
    DWORD caret;
    bool okEnabled;
  } rows[] = {
      {"one digit enables OK", D::kAdd, "", {u"1"}, u"1", 1, true},
      {"and deleting it disables OK again", D::kAdd, "", {u"1", u"\b"}, u"", 0, false},
      {"a letter after 12 leaves 12, the caret after the 2", D::kAdd, "", {u"12", u"a"}, u"12", 2, true},
      {"a letter first leaves an empty box and OK disabled", D::kAdd, "", {u"x"}, u"", 0, false},
      {"a space in the middle", D::kAdd, "", {u"12", u" ", u"34"}, u"1234", 4, true},
      {"edit: a letter keeps the code being edited", D::kEdit, "4711", {u"9", u"z"}, u"47119", 5, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Buffers b;
    std::strcpy(b.code, row.code);
    EXPECT_EQ(Run(row.mode, b, [&](sheetdriver::Driver& d) {
                // Typing goes on where the caret is, after the code being edited.
                SendMessageW(d.Control(D::kCodeEdit), EM_SETSEL, 9, 9);
                for (const std::u16string& k : row.keys) d.Type(D::kCodeEdit, k, false);
                EXPECT_EQ(d.Text(D::kCodeEdit), row.shown);
                EXPECT_EQ(Caret(d.Control(D::kCodeEdit)), row.caret);
                EXPECT_EQ(d.Enabled(IDOK), row.okEnabled);
                d.Cancel();
              }),
              0);
  }
}

// A text with a letter pasted into the box of an edit dialog brings back the last accepted code.
TEST_F(CodeEntryDialog, APastedLetterRestoresTheLastAcceptedCode) {
  Buffers b;
  std::strcpy(b.code, "1234");
  EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
              d.Type(D::kCodeEdit, u"7654321");
              d.Paste(D::kCodeEdit, u"12a4");
              EXPECT_EQ(d.Text(D::kCodeEdit), u"7654321");
              d.Cancel();
            }),
            0);
  EXPECT_STREQ(b.code, "1234");
}

// OK by the model's code rule: an accepted code and its description reach the caller's buffers
// (the rest of each buffer zero) and the dialog answers 1; a refused one shows the rule's
// message, keeps the dialog open with the code selected and changes nothing.
TEST_F(CodeEntryDialog, OkTakesTheCodeByTheModelsRule) {
  struct Row {
    const char* what;
    bool nine;
    D::Mode mode;
    std::u16string code;
    std::vector<std::u16string> messages;  // shown at the first OK
  } rows[] = {
      {"1234 on a seven-digit model", false, D::kAdd, u"1234", {}},
      {"1234567 on a seven-digit model", false, D::kAdd, u"1234567", {}},
      {"12345 on a seven-digit model", false, D::kAdd, u"12345",
       {u"Enter a management code of 4 or 7 digits. | Job Accounting"}},
      {"123 on a seven-digit model", false, D::kEdit, u"123",
       {u"Enter a management code of 4 or 7 digits. | Job Accounting"}},
      {"1 on a nine-digit model", true, D::kAdd, u"1", {}},
      {"12345678 on a nine-digit model", true, D::kAdd, u"12345678", {}},
      {"an empty code on a nine-digit model, adding", true, D::kAdd, u"",
       {u"Enter a management code of 1 to 8 digits. | Add Management Code"}},
      {"an empty code on a nine-digit model, editing", true, D::kEdit, u"",
       {u"Enter a management code of 1 to 8 digits. | Edit Management Code"}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    OnPrinter(printer, kEnglishUs);
    NineDigitCodes(row.nine);
    platform::ClearMessageBoxLog();
    Buffers b;
    std::memset(b.code, 'x', sizeof b.code - 1);
    std::memset(b.description, 'y', sizeof b.description - 1);
    if (row.mode == D::kEdit) {
      std::strcpy(b.code, "4711");
      std::memset(b.description + 5, 'y', sizeof b.description - 6);
      std::memcpy(b.description, "Old", 4);
    }
    const Buffers before = b;
    const bool refused = !row.messages.empty();
    const INT_PTR answer = Run(row.mode, b, [&](sheetdriver::Driver& d) {
      d.Type(D::kCodeEdit, row.code.empty() ? u"\b" : row.code);
      d.Type(D::kDescriptionEdit, u"Sales");
      if (row.code.empty()) {
        // OK is disabled while the box is empty; Enter still sends the dialog its OK.
        EXPECT_FALSE(d.Enabled(IDOK));
        SendMessageW(d.Window(), WM_COMMAND, IDOK, 0);
      } else {
        d.Ok();
      }
      EXPECT_EQ(Messages(), row.messages);
      EXPECT_EQ(d.Open(), refused);
      if (!refused) return;
      HWND code = d.Control(D::kCodeEdit);
      EXPECT_EQ(GetFocus(), code);
      DWORD start = 1, end = 0;
      SendMessageW(code, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, row.code.size());
      d.Cancel();
    });
    EXPECT_EQ(answer, refused ? 0 : 1);
    if (refused) {
      EXPECT_EQ(std::memcmp(b.code, before.code, sizeof b.code), 0);
      EXPECT_EQ(std::memcmp(b.description, before.description, sizeof b.description), 0);
      continue;
    }
    EXPECT_EQ(std::string(b.code), platform::Utf16ToUtf8(row.code));
    EXPECT_STREQ(b.description, "Sales");
    for (size_t i = row.code.size(); i < sizeof b.code; ++i) EXPECT_EQ(b.code[i], 0) << "code byte " << i;
    for (size_t i = 5; i < sizeof b.description; ++i) EXPECT_EQ(b.description[i], 0) << "description byte " << i;
  }
}

// An edited code that holds a letter (one a list file brought in) is refused at OK: the box
// shows the code being edited again and the length message follows.
TEST_F(CodeEntryDialog, AnEditedCodeWithALetterIsRefusedAtOk) {
  Buffers b;
  std::strcpy(b.code, "12a4");
  std::strcpy(b.description, "Imported");
  EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
              EXPECT_EQ(d.Text(D::kCodeEdit), u"12a4");
              d.Ok();
              EXPECT_EQ(Messages(), (std::vector<std::u16string>{
                                        u"Enter a management code of 4 or 7 digits. | Job Accounting"}));
              EXPECT_TRUE(d.Open());
              EXPECT_EQ(d.Text(D::kCodeEdit), u"12a4");
              d.Type(D::kCodeEdit, u"1234");
              d.Ok();
            }),
            1);
  EXPECT_STREQ(b.code, "1234");
  EXPECT_STREQ(b.description, "Imported");
}

// Cancel and the close box hand back nothing, after any typing.
TEST_F(CodeEntryDialog, CancelHandsBackNothing) {
  for (bool closeBox : {false, true}) {
    Buffers b;
    std::strcpy(b.code, "4711");
    std::strcpy(b.description, "Sales");
    EXPECT_EQ(Run(D::kEdit, b, [&](sheetdriver::Driver& d) {
                d.Type(D::kCodeEdit, u"1234567");
                d.Type(D::kDescriptionEdit, u"Somewhere else");
                if (closeBox)
                  d.Close();
                else
                  d.Cancel();
              }),
              0);
    EXPECT_STREQ(b.code, "4711");
    EXPECT_STREQ(b.description, "Sales");
  }
}

// The description holds at most 31 bytes of whole characters in the dialog's code page: typed
// longer, it is cut as it is typed, and what OK hands back is what the box shows.
TEST_F(CodeEntryDialog, TheDescriptionKeepsWholeCharactersOf31Bytes) {
  const std::u16string kanji16(16, u'\u65E5');  // 32 bytes in code page 932
  std::string kanji15;
  for (int i = 0; i < 15; ++i) kanji15 += "\x93\xfa";
  const std::u16string hebrew31(31, u'\u05D0');  // 31 bytes in code page 1255
  struct Row {
    const char* what;
    uint16_t language;
    std::u16string typed;
    std::u16string shown;
    std::string stored;
  } rows[] = {
      {"40 ASCII characters stop at 31", kEnglishUs, std::u16string(40, u'a'), std::u16string(31, u'a'),
       std::string(31, 'a')},
      {"16 double-byte characters keep 15", kJapanese, kanji16, std::u16string(15, u'\u65E5'), kanji15},
      {"a double-byte character at byte 31 goes whole", kJapanese, std::u16string(30, u'a') + u"\u65E5",
       std::u16string(30, u'a'), std::string(30, 'a')},
      {"one letter and 16 double-byte characters keep 15 whole ones", kJapanese, u"a" + kanji16,
       u"a" + std::u16string(15, u'\u65E5'), "a" + kanji15},
      {"31 Hebrew letters are 31 whole characters", kHebrew, hebrew31, hebrew31, std::string(31, '\xE0')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OnPrinter(testmachine::kMono, row.language);
    Buffers b;
    EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
                d.Type(D::kCodeEdit, u"1234");
                d.Type(D::kDescriptionEdit, row.typed);
                EXPECT_EQ(d.Text(D::kDescriptionEdit), row.shown);
                d.Ok();
              }),
              1);
    EXPECT_EQ(std::string(b.description), row.stored);
  }
}

// The resource module's re-layout, F1 on a control and a right click get the dialog's number.
TEST_F(CodeEntryDialog, HelpAndReLayoutTakeTheDialogsNumber) {
  Buffers b;
  HWND window = nullptr, code = nullptr;
  EXPECT_EQ(Run(D::kAdd, b, [&](sheetdriver::Driver& d) {
              window = d.Window();
              code = d.Control(D::kCodeEdit);
              d.Press(sheetdriver::Key::F1);
              d.RightClick(D::kCodeEdit);
              d.Cancel();
            }),
            0);
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{
                              "ReLayOutDlg_Controls window " + Hex(window) + " dialog 666 with collection",
                              "CallBigHelp item " + Hex(code) + " context 666 control 1508 with collection",
                              "CallSmallHelp window " + Hex(code) + " help 666 with collection",
                          }));
}

// The dialog as the administrator sees it: editing in English on the monochrome printer, and
// adding in Hebrew (the mirrored template) on the colour printer.
TEST_F(CodeEntryDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    D::Mode mode;
    const char* code;
    std::u16string description;
    const char* picture;
  } rows[] = {
      {testmachine::kMono, kEnglishUs, D::kEdit, "4711", u"Sales", "code-entry.png"},
      {testmachine::kColour, kHebrew, D::kAdd, "", u"\u05DE\u05DB\u05D9\u05E8\u05D5\u05EA", "code-entry-rtl.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    OnPrinter(row.printer, row.language);
    Buffers b;
    std::strcpy(b.code, row.code);
    bool mirrored = false;
    EXPECT_EQ(Run(row.mode, b, [&](sheetdriver::Driver& d) {
                if (row.mode == D::kAdd) d.Type(D::kCodeEdit, u"1234567");
                d.Type(D::kDescriptionEdit, row.description);
                mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
                d.Cancel();
              }),
              0);
    EXPECT_EQ(mirrored, row.language == kHebrew);
  }
}

}  // namespace codeentrytest
