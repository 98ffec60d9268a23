// The PDF module's option dialogs as the PDL settings dialog opens them (the module loaded from
// the driver directory, its "PDLDLG" class run modally on the printer's collection), the
// security and print-and-save settings opened from their buttons, on both sample printers and
// driven through the sheet driver: the controls as the records give them, what OK stores and
// Cancel does not, the checks of passwords and directories, and the pictures in English and
// Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "PdfDlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDLDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/help.h"
#include "win/library.h"
#include "zotest.h"

namespace {

using namespace pdfdlg;
using Act = std::function<void(sheetdriver::Driver&)>;
using GetClassFn = void* (*)(const char*, unsigned);

// The password bits as the tests write and compare them in PdfSecurity. That field is checked as a
// whole, so a case that needs both passwords expects kOpen | kOwner.
constexpr uint16_t kOpen = SetupPdfBit::UserPasswordRequired.mask;
constexpr uint16_t kOwner = SetupPdfBit::OwnerPasswordRequired.mask;

// The parameter is the printer's name, so each test runs once per sample printer. Tests reach the
// printer's settings through data and Cache(), not through a kept pointer, because UseLanguage can
// put other printer data in place in the middle of a test.
class PdfDialog : public BaseDialog, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  const char16_t* Printer() const override { return GetParam(); }
  void SetUp() override {
    BaseDialog::SetUp();
    // The dialog is reached as a host would reach it, by loading the module and asking its
    // exported GetClass for the class by name. If either ASSERT fails, gtest skips the test body,
    // so no test runs with a null getClass.
    module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPDQX64.dll");
    ASSERT_NE(module, nullptr);
    getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
    ASSERT_NE(getClass, nullptr);
    Reset();
  }
  // Runs after a failed SetUp too, hence the null check on module. The library may go only when
  // the dialogs it made are gone, which Run sees to by deleting each one before it returns. The
  // user language is put back because UseLanguage changes it outside the fixture.
  void TearDown() override {
    if (module) FreeLibrary(module);
    platform::SetUserLangId(0x0409);
    BaseDialog::TearDown();
  }
  // Looks the settings up through data on each call, so it follows the switch made by UseLanguage.
  SetupData* Cache() { return data->GetSetupData(); }
  // Every PDF setting off, no passwords, PDF 1.7.
  void Reset() {
    // Boxes() reads this log, so a loop that calls Reset for each case sees the messages of that
    // case alone.
    platform::ClearMessageBoxLog();
    SetupData* s = Cache();
    // One memset clears the whole run of the record from the start of PdfFlags to the end of
    // PdfPath, so it relies on the order of the fields in the layout. PdfPermissions is written
    // after it, so that the clearing cannot undo the granted value.
    std::memset(s->bytes + SetupField::PdfFlags.offset, 0, SetupField::PdfPath.end() - SetupField::PdfFlags.offset);
    WriteField(s, SetupField::PdfPermissions, SetupPdfFlag::PermissionsGranted);
    // The version belongs to the model record, not to the settings. It decides which encryption
    // levels the security settings list, so a test that lowers it gets the full list back with the
    // next Reset.
    WriteField(data->GetModelInfo(), modelrec::Model::PdfVersion, uint16_t{17});
  }
  // Clears all 32 bytes first so that a shorter password leaves no tail of a longer one. The text
  // must be at most 32 bytes long, and its terminator is not copied.
  void Password(TypedField<uint8_t[32]> f, const char* text) {
    std::memset(FieldBytes(Cache(), f), 0, 32);
    std::memcpy(FieldBytes(Cache(), f), text, std::strlen(text));
  }
  // Reads up to the first zero byte but no further than 32 bytes, since a password that fills the
  // field has no terminator. A cleared field gives an empty string.
  std::string Password(TypedField<uint8_t[32]> f) {
    return std::string(FieldText(Cache(), f), strnlen(FieldText(Cache(), f), 32));
  }
  // Builds fresh printer data under the given user language and makes the fixture and the
  // collection use it. The language is set before Initialize so that the new data is built under
  // it, and uiLanguage is assigned after LoadString so that the load cannot replace it.
  void UseLanguage(uint16_t language) {
    platform::SetUserLangId(language);
    other = std::make_unique<DialogPrinterData>();
    ASSERT_TRUE(other->Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    other->LoadString(kBlackString, text, 8, nullptr, false);
    other->uiLanguage = language;
    // On a second call the assignment to other has already destroyed the previous printer data, so
    // data and the collection must both point at the new object before Reset goes through Cache().
    data = other.get();
    collection.SetPrinterData(data);
    Reset();
  }
  // Runs one options dialog from creation to deletion while user plays the person at the screen.
  // The result starts at -2, which stays if no dialog was created or DoModal never delivered a
  // value, and so differs from the IDOK and 0 the tests expect.
  int Run(const Act& user) {
    auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", 14));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -2;
    int result = -2;
    // RunDialog returns its own outcome, so DoModal's value comes out through the captured result.
    // The failures text gathers what went wrong while driving the dialog and must be empty.
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { result = dialog->DoModal(nullptr, module, &record, &collection); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    delete dialog;
    return result;
  }
  // The security settings opened from the options dialog, then the options closed with OK.
  void Security(const Act& user, bool optionsOk = true) {
    Run([&](sheetdriver::Driver& d) {
      // The settings button is enabled only while the security box is ticked. The box is clicked
      // only when it is off, because a click on a ticked box would turn security off and clear the
      // passwords.
      if (d.Checked(kSecurityBox) != BST_CHECKED) d.Click(kSecurityBox);
      // The action is handed over before the click, because the click opens a modal dialog and
      // control comes back only once that dialog has closed.
      d.OnNextDialog(user);
      d.Click(kSecuritySettingsButton);
      optionsOk ? d.Ok() : d.Cancel();
    });
  }
  // The counterpart of Security for the print-and-save settings. Their button is hidden, not just
  // disabled, until the print-and-save box is ticked. Ticking it has a side effect on a
  // permissions password when the mode is save and print, so such tests store the box as on
  // beforehand.
  void SaveSettings(const Act& user, bool optionsOk = true) {
    Run([&](sheetdriver::Driver& d) {
      if (d.Checked(kPrintAndSaveBox) != BST_CHECKED) d.Click(kPrintAndSaveBox);
      d.OnNextDialog(user);
      d.Click(kSaveSettingsButton);
      optionsOk ? d.Ok() : d.Cancel();
    });
  }
  // Gives each message as "caption: text" in the order shown, so one comparison checks the
  // wording, the number and the order of the boxes.
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : platform::MessageBoxLog()) texts.push_back(b.caption + u": " + b.text);
    return texts;
  }

  HMODULE module = nullptr;
  GetClassFn getClass = nullptr;
  // Points at the base fixture's printer data until UseLanguage points it at the object that other
  // owns.
  DialogPrinterData* data = &pd;
  std::unique_ptr<DialogPrinterData> other;
};

TEST_P(PdfDialog, TheOptionsShowAndStoreTheFourChoices) {
  // A case gives the stored flags, the boxes to click and how the dialog closes, then the three
  // fields expected afterwards. The 0x100 in the flags belongs to none of the three boxes tested
  // here and must come through OK unchanged.
  struct Case {
    const char* name;
    uint16_t flags, saveFlags;
    std::vector<int> clicks;
    bool ok;
    uint16_t flagsAfter, saveFlagsAfter;
    int16_t level;
  };
  const uint16_t embed = SetupPdfBit::EmbedFonts.mask, security = SetupPdfBit::Security.mask,
                 compress = SetupPdfBit::Compress.mask;
  const Case cases[] = {
      {"all on, kept", static_cast<uint16_t>(embed | security | compress | 0x100), 1, {}, true,
       static_cast<uint16_t>(embed | security | compress | 0x100), 1, 2},
      {"all turned on", 0x100, 0, {kEmbedFontsBox, kSecurityBox, kCompressBox, kPrintAndSaveBox}, true,
       static_cast<uint16_t>(embed | security | compress | 0x100), 1, 2},
      {"all turned on, cancelled", 0, 0, {kEmbedFontsBox, kSecurityBox, kCompressBox, kPrintAndSaveBox}, false, 0, 0, 7},
      {"compress off keeps the level", compress, 0, {kCompressBox}, true, 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    WriteField(Cache(), SetupField::PdfFlags, c.flags);
    WriteField(Cache(), SetupField::PdfSaveFlags, c.saveFlags);
    // 7 is a marker that tells a written level from an untouched one. OK with compression on
    // stores 2, while compression off or Cancel leaves the 7 in place.
    WriteField(Cache(), SetupField::PdfValue, int16_t{7});
    const int result = Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Title(), u"PDF Settings");
      EXPECT_EQ(d.Text(kEmbedFontsBox), u"&Embed fonts");
      EXPECT_EQ(d.Checked(kEmbedFontsBox), (c.flags & embed) ? 1 : 0);
      EXPECT_EQ(d.Checked(kSecurityBox), (c.flags & security) ? 1 : 0);
      EXPECT_EQ(d.Checked(kCompressBox), (c.flags & compress) ? 1 : 0);
      EXPECT_EQ(d.Checked(kPrintAndSaveBox), c.saveFlags & 1);
      EXPECT_EQ(d.Enabled(kSecuritySettingsButton), (c.flags & security) != 0);
      EXPECT_EQ(d.Visible(kSaveSettingsButton), (c.saveFlags & 1) != 0);
      for (int id : c.clicks) d.Click(id);
      // The same two rules as before the clicks, now measured against the boxes themselves: the
      // buttons must follow a click at once, not only when the dialog is opened.
      EXPECT_EQ(d.Enabled(kSecuritySettingsButton), d.Checked(kSecurityBox) == BST_CHECKED);
      EXPECT_EQ(d.Visible(kSaveSettingsButton), d.Checked(kPrintAndSaveBox) == BST_CHECKED);
      c.ok ? d.Ok() : d.Cancel();
    });
    // A cancelled dialog makes DoModal return 0, not IDCANCEL.
    EXPECT_EQ(result, c.ok ? IDOK : 0);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfFlags), c.flagsAfter);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfSaveFlags), c.saveFlagsAfter);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfValue), c.level);
  }
}

TEST_P(PdfDialog, TheSecuritySettingsShowTheStoredChoicesButNoPassword) {
  WriteField(Cache(), SetupField::PdfFlags, SetupPdfBit::Security.mask);
  WriteField(Cache(), SetupField::PdfSecurity, kOpen);
  WriteField(Cache(), SetupField::PdfEncryption, uint16_t{3});
  Password(SetupField::PdfSecondPassword, "user-pw");
  Security([&](sheetdriver::Driver& s) {
    EXPECT_EQ(s.Title(), u"Security Settings");
    EXPECT_EQ(s.Items(kLevelList), (std::vector<std::u16string>{u"Arc4 40", u"Arc4 128", u"AES 128", u"AES 256"}));
    // The stored level is not the list index: 3 stands for the third entry, AES 128, at index 2,
    // and the password test below picks index 3 and finds 5 stored.
    EXPECT_EQ(s.Selection(kLevelList), 2);
    EXPECT_EQ(s.Checked(kOpenPasswordBox), BST_CHECKED);
    EXPECT_EQ(s.Checked(kOwnerPasswordBox), BST_UNCHECKED);
    EXPECT_TRUE(s.Enabled(kUserPassword));
    EXPECT_EQ(s.Text(kUserPassword), u"") << "a stored password is never shown";
    EXPECT_FALSE(s.Enabled(kOwnerPassword));
    // Seventeen characters are typed and the edit keeps the first sixteen, dropping the final "s".
    s.Type(kUserPassword, u"seventeen-letters");
    EXPECT_EQ(s.Text(kUserPassword), u"seventeen-letter") << "16 characters at most";
    s.Cancel();
  });
  // A model of PDF 1.4 offers two levels; a stored AES level shows no selection and stores 1.
  WriteField(data->GetModelInfo(), modelrec::Model::PdfVersion, uint16_t{0});
  Security([&](sheetdriver::Driver& s) {
    EXPECT_EQ(s.Items(kLevelList), (std::vector<std::u16string>{u"40 Bit", u"128 Bit"}));
    EXPECT_EQ(s.Selection(kLevelList), -1);
    s.Ok();
  });
  EXPECT_EQ(ReadField(Cache(), SetupField::PdfEncryption), 1);
  // The open-password box is ticked and its edits are empty, yet OK goes through because a
  // password is already stored. With none stored, the same OK is refused, as the next test's
  // second case shows.
  EXPECT_EQ(Password(SetupField::PdfSecondPassword), "user-pw") << "kept while its edits stayed empty";
}

TEST_P(PdfDialog, TheSecuritySettingsRefuseBadPasswordsAndStoreGoodOnes) {
  // What one attempt types into the four password edits. Edits whose box the case leaves off are
  // not typed into.
  struct Typing {
    std::u16string owner, ownerConfirm, user, userConfirm;
  };
  struct Case {
    const char* name;
    bool ownerBox, openBox;
    std::vector<Typing> tries;  // all but the last refused
    std::vector<std::u16string> boxes;
    std::string owner, user;
    uint16_t flags;
    int32_t permissions;
  };
  const std::u16string mismatch =
      u"The passwords you typed do not match. Please type password in both text boxes again.";
  const std::u16string empty = u"One or more password text boxes are empty. Please type all required passwords.";
  // The first case walks through the order of the checks. With o1/o2 and u1/u2 both pairs differ,
  // but only the owner message appears; with the owner pair mended the user message follows; with
  // "same" in all four edits the two passwords must differ; own and usr are then stored. Three
  // refused attempts give three boxes, one for each OK. An owner password withholds the
  // permissions, while an open password alone leaves them granted.
  const Case cases[] = {
      {"owner mismatch first, then the user's, then the same twice, then good",
       true, true,
       {{u"o1", u"o2", u"u1", u"u2"}, {u"o1", u"o1", u"u1", u"u2"}, {u"same", u"same", u"same", u"same"},
        {u"own", u"own", u"usr", u"usr"}},
       {u"Owner Password: " + mismatch, u"User Password: " + mismatch,
        u"Passwords: The Owner and User password must be different."},
       "own", "usr", static_cast<uint16_t>(kOpen | kOwner), SetupPdfFlag::PermissionsWithheld},
      {"open box without a password", false, true, {{u"", u"", u"", u""}, {u"", u"", u"open", u"open"}},
       {u"Passwords: " + empty}, "", "open", kOpen, SetupPdfFlag::PermissionsGranted},
      {"owner only", true, false, {{u"perm", u"perm", u"", u""}}, {}, "perm", "", kOwner,
       SetupPdfFlag::PermissionsWithheld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Security([&](sheetdriver::Driver& s) {
      if (c.ownerBox) s.Click(kOwnerPasswordBox);
      if (c.openBox) s.Click(kOpenPasswordBox);
      s.Select(kLevelList, 3);
      for (size_t i = 0; i < c.tries.size(); ++i) {
        const Typing& t = c.tries[i];
        if (c.ownerBox) {
          s.Type(kOwnerPassword, t.owner);
          s.Type(kOwnerConfirm, t.ownerConfirm);
        }
        if (c.openBox) {
          s.Type(kUserPassword, t.user);
          s.Type(kUserConfirm, t.userConfirm);
        }
        s.Ok();
        // A refused OK must leave the dialog open for the next attempt. The last attempt closes
        // it, so it is not asked there.
        if (i + 1 < c.tries.size()) {
          EXPECT_TRUE(s.Open()) << i;
        }
      }
    });
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Password(SetupField::PdfFirstPassword), c.owner);
    EXPECT_EQ(Password(SetupField::PdfSecondPassword), c.user);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfSecurity), c.flags);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfPermissions), c.permissions);
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfEncryption), 5);
  }
}

// The sub-dialogs change the options dialog's copy: its Cancel leaves the printer's settings
// as they were, whatever the sub-dialogs or the printing rule did.
TEST_P(PdfDialog, CancellingTheOptionsDropsWhatTheSubDialogsChanged) {
  // The security settings are accepted with OK and the options then cancelled, so the password and
  // the security box that the helper ticked must both be missing from the stored settings.
  Security([&](sheetdriver::Driver& s) {
    s.Click(kOpenPasswordBox);
    s.Type(kUserPassword, u"open-pw");
    s.Type(kUserConfirm, u"open-pw");
    s.Ok();
  }, false);
  EXPECT_EQ(Password(SetupField::PdfSecondPassword), "");
  EXPECT_EQ(ReadField(Cache(), SetupField::PdfFlags), 0);
  // Print and save turned on while the save mode is "save and print" drops a permissions
  // password in the copy at once; Cancel keeps the stored one.
  WriteField(Cache(), SetupField::PdfFlags, SetupPdfBit::Security.mask);
  WriteField(Cache(), SetupField::PdfSecurity, kOwner);
  WriteField(Cache(), SetupField::PdfPermissions, SetupPdfFlag::PermissionsWithheld);
  WriteField(Cache(), SetupField::PdfSaveToFile, uint32_t{kSaveAndPrint});
  Password(SetupField::PdfFirstPassword, "perm-pw");
  // Cancel has to come first: it must leave the password and the box as stored, so that the second
  // pass again turns the box on and has a password to drop when OK stores the copy.
  for (bool ok : {false, true}) {
    Run([&](sheetdriver::Driver& d) {
      d.Click(kPrintAndSaveBox);
      ok ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(Password(SetupField::PdfFirstPassword), ok ? "" : "perm-pw") << ok;
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfPermissions),
              ok ? SetupPdfFlag::PermissionsGranted : SetupPdfFlag::PermissionsWithheld);
  }
}

TEST_P(PdfDialog, SecurityOffClearsThePasswords) {
  WriteField(Cache(), SetupField::PdfFlags, SetupPdfBit::Security.mask);
  WriteField(Cache(), SetupField::PdfSecurity, static_cast<uint16_t>(kOpen | kOwner));
  Password(SetupField::PdfFirstPassword, "perm-pw");
  Password(SetupField::PdfSecondPassword, "open-pw");
  Run([&](sheetdriver::Driver& d) {
    // The security flag is stored as on, so this click turns it off. OK must then clear both
    // passwords and both password bits, not just the flag.
    d.Click(kSecurityBox);
    d.Ok();
  });
  EXPECT_EQ(Password(SetupField::PdfFirstPassword), "");
  EXPECT_EQ(Password(SetupField::PdfSecondPassword), "");
  EXPECT_EQ(ReadField(Cache(), SetupField::PdfSecurity), 0);
}

TEST_P(PdfDialog, ThePrintAndSaveSettingsCheckTheDirectoryAndStore) {
  // WindowsRoot() is where the test platform keeps drive C:, so this directory is C:\present to
  // the dialog.
  std::filesystem::create_directories(platform::WindowsRoot() + "/present");
  struct Case {
    const char* name;
    std::u16string typed;
    std::vector<std::u16string> boxes;
    std::u16string shownAfterTab;
  };
  const std::u16string caption = u"Print and Save Settings: ";
  const Case cases[] = {
      {"empty", u"", {caption + u"Please type in the Default File Directory."}, u""},
      {"a missing drive", u"Q:\\pdf", {caption + u"The path could not be found. Make sure the path is correct."},
       u"Q:\\pdf\\"},
      {"a slash", u"C:\\pdf/x", {caption + u"The Default File Directory is not a valid path. Please enter a valid path."},
       u"C:\\pdf/x\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SaveSettings([&](sheetdriver::Driver& s) {
      EXPECT_EQ(s.Title(), u"Print and Save Settings");
      // Reset left PdfSaveToFile at zero, which shows as save only with automatic naming off and
      // the directory field disabled until the automatic box is ticked.
      EXPECT_EQ(s.Checked(kSaveOnlyButton), BST_CHECKED);
      EXPECT_FALSE(s.Enabled(kDirectoryEdit));
      s.Click(kAutomaticBox);
      EXPECT_TRUE(s.Enabled(kDirectoryEdit));
      s.Type(kDirectoryEdit, c.typed);
      // Leaving the field tidies it: a missing final backslash is added and doubled ones are
      // merged, but an empty field stays empty and a forward slash is left for OK to refuse.
      s.Press(sheetdriver::Key::Tab);
      EXPECT_EQ(s.Text(kDirectoryEdit), c.shownAfterTab);
      s.Ok();
      EXPECT_TRUE(s.Open());
      // A good directory, made with its parent, after the field is tidied.
      s.Type(kDirectoryEdit, u"C:\\present\\\\made");
      s.Press(sheetdriver::Key::Tab);
      EXPECT_EQ(s.Text(kDirectoryEdit), u"C:\\present\\made\\");
      s.Click(kSaveAndPrintButton);
      s.Select(kNamingList, 1);
      s.Ok();
    });
    EXPECT_EQ(Boxes(), c.boxes);
    // The field packs three choices: 0x10000 for the automatic box, the naming index shifted left
    // by 8, and the save mode in the low bits. Index 1 with save and print gives 0x10100 |
    // kSaveAndPrint.
    EXPECT_EQ(ReadField(Cache(), SetupField::PdfSaveToFile), 0x10000u | (1u << 8) | kSaveAndPrint);
    const auto* path = reinterpret_cast<const char16_t*>(FieldBytes(Cache(), SetupField::PdfPath));
    EXPECT_EQ(std::u16string(path), u"C:\\present\\made\\");
    EXPECT_TRUE(std::filesystem::is_directory(platform::WindowsRoot() + "/present/made"));
  }
  // With security on and a permissions password, save and print is not offered (print and
  // save already on: turning it on would drop the permissions password first).
  Reset();
  WriteField(Cache(), SetupField::PdfSaveFlags, uint16_t{1});
  WriteField(Cache(), SetupField::PdfFlags, SetupPdfBit::Security.mask);
  WriteField(Cache(), SetupField::PdfSecurity, kOwner);
  WriteField(Cache(), SetupField::PdfSaveToFile, uint32_t{kSaveAndPrint});
  SaveSettings([&](sheetdriver::Driver& s) {
    // The stored mode is save and print, but since that choice is disabled here the dialog falls
    // back to showing save only.
    EXPECT_EQ(s.Checked(kSaveOnlyButton), BST_CHECKED);
    EXPECT_FALSE(s.Enabled(kSaveAndPrintButton));
    s.Cancel();
  });
}

// A help file in the printer's driver directory (true: made, false: removed).
void HelpFile(CApiPrinterData* data, const std::u16string& name, bool present) {
  std::u16string path(reinterpret_cast<const char16_t*>(data->GetDriverDirectory()));
  if (path.back() != u'\\') path += u'\\';
  path += name;
  if (!present) {
    // The result is ignored because the file may not exist, which is the state wanted anyway.
    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
    return;
  }
  // The file is left empty; the test depends on its being there, not on what it holds.
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST_P(PdfDialog, HelpFilesFollowTheModelAndLanguageAndFallBack) {
  std::u16string dir(reinterpret_cast<const char16_t*>(pd.GetDriverDirectory()));
  if (dir.back() != u'\\') dir += u'\\';
  struct Case {
    const char* name;
    uint16_t language;
    bool secondFamily;
    std::vector<std::u16string> files;
    std::u16string html, context;  // empty context: no context help
  };
  // The context help file is looked for on disk: German finds its own, Thai and Danish take the
  // common DUDADU29.ZOR, and with no file there is no WinHelp call. The HTML name is passed on
  // even when that file was not made, as the Thai and English cases show. Thai in the second
  // family gets the English VZGOEN29.CHM.
  const Case cases[] = {
      {"German with its files", 0x0407, false, {u"VZGKDE29.CHM", u"VZWTDE29.HLP"}, u"VZGKDE29.CHM", u"VZWTDE29.HLP"},
      {"Thai, second family", 0x041E, true, {u"DUDADU29.ZOR"}, u"VZGOEN29.CHM", u"DUDADU29.ZOR"},
      {"Danish uses the common file", 0x0406, false, {u"DUDADU29.ZOR", u"VZGKDA29.CHM"}, u"VZGKDA29.CHM",
       u"DUDADU29.ZOR"},
      {"no context help file", 0x0409, false, {}, u"VZGKEN29.CHM", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the files of earlier cases first, as a leftover one would change which file the next
    // case falls back to.
    for (const char16_t* f : {u"VZGKDE29.CHM", u"VZWTDE29.HLP", u"DUDADU29.ZOR", u"VZGKDA29.CHM"}) HelpFile(&pd, f, false);
    for (const std::u16string& f : c.files) HelpFile(&pd, f, true);
    SetOverride(true, c.language);
    // The flags are kept so that only the family bit changes for the run. They are written back
    // before the assertions, because a failed ASSERT leaves the test at once and would skip the
    // restoring.
    const uint32_t flagsA = ReadField(pd.GetModelInfo(), modelrec::Model::FlagsA);
    WriteField(pd.GetModelInfo(), modelrec::Model::FlagsA,
               c.secondFamily ? flagsA | modelrec::ModelBit::HelpFamilyRuve.mask : flagsA & ~modelrec::ModelBit::HelpFamilyRuve.mask);
    platform::ClearHelpCallLog();
    Run([&](sheetdriver::Driver& d) {
      // F1 asks for the HTML help topic and a right click on OK asks for context help, so the log
      // holds the HtmlHelp call first and the WinHelp call, if there is one, second.
      d.Press(sheetdriver::Key::F1);
      d.RightClick(IDOK);
      d.Cancel();
    });
    WriteField(pd.GetModelInfo(), modelrec::Model::FlagsA, flagsA);
    const auto log = platform::HelpCallLog();
    // An ASSERT, because the lines below index into the log.
    ASSERT_EQ(log.size(), c.context.empty() ? 1u : 2u);
    EXPECT_EQ(log[0].api, "HtmlHelp");
    EXPECT_EQ(log[0].file, dir + c.html);
    EXPECT_STREQ(reinterpret_cast<const char*>(log[0].data), "12518.html");
    if (!c.context.empty()) {
      EXPECT_EQ(log[1].api, "WinHelp");
      EXPECT_EQ(log[1].file, dir + c.context);
      EXPECT_EQ(log[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
      // HELP_CONTEXTMENU takes pairs of control id and help id that end with a pair of zeros.
      // Elements 12 to 17 are the seventh to ninth pairs: OK (1) with 124, Cancel (2) with 125,
      // and the end.
      const auto* ids = reinterpret_cast<const DWORD*>(log[1].data);
      EXPECT_EQ(std::vector<DWORD>(ids + 12, ids + 18), (std::vector<DWORD>{1, 124, 2, 125, 0, 0}));
    }
  }
}

// Languages of longer texts widen the security settings by their table, on Windows Vista and
// later more than before.
TEST_P(PdfDialog, TheSecuritySettingsWidenForLongerLanguages) {
  // Opens the security settings under one language and Windows major version and returns the
  // window's width and the OK button's distance from its left edge. Both are relative to the
  // window, so its place on the screen does not matter.
  auto width = [&](uint16_t language, DWORD windows) {
    platform::OsVersion v;
    v.major = windows;
    platform::SetOsVersion(v);
    SetOverride(true, language);
    int w = 0, okLeft = 0;
    Security([&](sheetdriver::Driver& s) {
      RECT r{}, ok{};
      GetWindowRect(s.Window(), &r);
      GetWindowRect(s.Control(IDOK), &ok);
      w = r.right - r.left;
      okLeft = ok.left - r.left;
      s.Cancel();
    });
    return std::pair<int, int>{w, okLeft};
  };
  struct Case {
    uint16_t language;
    DWORD windows;
    int more;
  };
  for (const Case& c : {Case{0x0407, 6, 40}, Case{0x0407, 5, 20}, Case{0x0410, 6, 50}, Case{0x0410, 5, 0},
                        Case{0x0413, 6, 50}, Case{0x040A, 6, 30}, Case{0x041E, 6, 0}}) {
    // English is measured again under the same Windows version, so the difference comes from the
    // language alone. For 0x0407 it is 40 pixels on version 6 and 20 on version 5.
    const auto english = width(0x0409, c.windows);
    const auto other = width(c.language, c.windows);
    EXPECT_EQ(other.first - english.first, c.more) << c.language << " " << c.windows;
    EXPECT_EQ(other.second - english.second, c.more) << "OK moves with the edge";
  }
  // The Windows version is set outside the fixture, so it is put back for later tests. The checks
  // above are EXPECTs, so a failure still reaches this line.
  platform::ResetOsVersion();
}

// The print-and-save box widens by the dialog language, more on Windows Vista and later; a
// 9-point dialog font grows each control 2 pixels in height.
TEST_P(PdfDialog, ThePrintAndSaveBoxWidensByLanguage) {
  // Measures the print-and-save box in the options dialog itself, so no settings dialog is opened,
  // and Cancel keeps the run from storing anything.
  auto box = [&](uint16_t language, DWORD windows) {
    platform::OsVersion v;
    v.major = windows;
    platform::SetOsVersion(v);
    SetOverride(true, language);
    SIZE size{};
    Run([&](sheetdriver::Driver& d) {
      RECT r{};
      GetWindowRect(d.Control(kPrintAndSaveBox), &r);
      size = {r.right - r.left, r.bottom - r.top};
      d.Cancel();
    });
    return size;
  };
  struct Case {
    uint16_t language;
    DWORD windows;
    int wider, taller;
  };
  // 0x0411 is the one case here that grows in height, by the 2 pixels of the 9-point font. 0x040A
  // is a language that adds nothing even on version 6.
  for (const Case& c : {Case{0x0413, 6, 25, 0}, Case{0x0413, 5, 10, 0}, Case{0x040C, 6, 45, 0}, Case{0x0407, 5, 30, 0},
                        Case{0x0411, 6, 20, 2}, Case{0x040A, 6, 0, 0}}) {
    const SIZE english = box(0x0409, c.windows), other = box(c.language, c.windows);
    EXPECT_EQ(other.cx - english.cx, c.wider) << c.language << " " << c.windows;
    EXPECT_EQ(other.cy - english.cy, c.taller) << c.language;
  }
  platform::ResetOsVersion();
}

// Under a Japanese user interface the password edits take a Western font.
TEST_P(PdfDialog, JapanesePasswordEditsTakeAWesternFont) {
  // An empty face marks a language without a special password font; there the edit must share the
  // label's font.
  for (auto [language, face] : {std::pair<uint16_t, std::u16string>{0x0411, u"Segoe UI"}, {0x0409, u""}}) {
    SetOverride(true, language);
    std::u16string edit, label;
    Security([&](sheetdriver::Driver& s) {
      // WM_GETFONT returns the font the control is using, which stays the dialog's and must not be
      // deleted here. GetObjectW copies its description, from which the face name is taken.
      auto faceOf = [&](int id) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(s.Control(id), WM_GETFONT, 0, 0)), sizeof font, &font);
        return std::u16string(reinterpret_cast<const char16_t*>(font.lfFaceName));
      };
      edit = faceOf(kUserPassword);
      label = faceOf(kUserPasswordLabel);
      s.Cancel();
    });
    if (!face.empty()) {
      EXPECT_EQ(edit, face);
      EXPECT_NE(label, face) << "the labels keep the Japanese font";
    } else {
      EXPECT_EQ(edit, label);
    }
  }
}

// Pasted text that takes more than 240 bytes in the dialog code page is cut back to whole
// characters at once: Japanese kana take two bytes each in code page 932.
TEST_P(PdfDialog, APastedDirectoryIsCutTo240BytesOfTheDialogCodePage) {
  SetOverride(true, 0x0411);
  // The paste is 3 + 130 * 2 = 263 bytes. After "C:\" 237 bytes remain, enough for 118 kana (236
  // bytes); a 119th would bring the total to 241, so the text ends at 239 bytes with no kana
  // split.
  const std::u16string kana(130, u'\u3042');
  SaveSettings([&](sheetdriver::Driver& s) {
    s.Click(kAutomaticBox);
    s.Paste(kDirectoryEdit, u"C:\\" + kana);
    EXPECT_EQ(s.Text(kDirectoryEdit), u"C:\\" + kana.substr(0, 118));
    s.Cancel();
  });
}

// Browse asks the shell's folder browser; its answer goes into the field with a backslash and
// under the field's byte cut, and a cancelled browser leaves the field as it was.
TEST_P(PdfDialog, BrowseAnswersTheDirectoryField) {
  const std::u16string kana(130, u'\u3042');
  struct Case {
    const char* name;
    uint16_t language;
    std::u16string answer;
    std::u16string shown;
  };
  // A final backslash is added only where it is missing. An empty answer stands for a cancelled
  // browser, and a path longer than MAX_PATH is treated the same way, leaving the typed text. In
  // the last case the cut text ends in a kana, without the added backslash.
  const Case cases[] = {
      {"a folder", 0x0409, u"C:\\present\\picked", u"C:\\present\\picked\\"},
      {"a folder with its backslash", 0x0409, u"C:\\present\\", u"C:\\present\\"},
      {"cancelled", 0x0409, u"", u"C:\\typed\\"},
      {"a path past MAX_PATH", 0x0409, u"C:\\" + std::u16string(300, u'a'), u"C:\\typed\\"},
      {"past 240 bytes of code page 932", 0x0411, u"C:\\" + kana, u"C:\\" + kana.substr(0, 118)},
  };
  std::vector<platform::FolderDialogRequest> requests;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOverride(c.language != 0x0409, c.language);
    Reset();
    // Bit 0x10000 stores the automatic box as on, so the directory field is enabled without a
    // click.
    WriteField(Cache(), SetupField::PdfSaveToFile, uint32_t{0x10000});
    // The responder holds references to the current case and to requests. Each pass replaces it,
    // and it is removed after the loop, before those objects go away.
    platform::SetFolderDialogResponder([&](const platform::FolderDialogRequest& r) {
      requests.push_back(r);
      return c.answer;
    });
    SaveSettings([&](sheetdriver::Driver& s) {
      s.Type(kDirectoryEdit, u"C:\\typed\\");
      s.Click(kBrowseButton);
      EXPECT_EQ(s.Text(kDirectoryEdit), c.shown);
      s.Cancel();
    });
    ASSERT_FALSE(requests.empty());
    // The browser is asked for the newer dialog style and for file system folders only.
    EXPECT_EQ(requests.back().flags, static_cast<UINT>(BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS));
  }
  platform::SetFolderDialogResponder(nullptr);
  // The first request came from an English case; the last one ran under Japanese, so its title
  // would not match this text.
  EXPECT_EQ(requests.front().title, u"Select location of default PDF file:");
  // The chosen folder is what OK checks and stores.
  SetOverride(false, 0x0409);
  Reset();
  WriteField(Cache(), SetupField::PdfSaveToFile, uint32_t{0x10000});
  platform::SetFolderDialogResponder([](const platform::FolderDialogRequest&) { return u"C:\\present\\picked"; });
  SaveSettings([&](sheetdriver::Driver& s) {
    s.Click(kBrowseButton);
    s.Ok();
  });
  platform::SetFolderDialogResponder(nullptr);
  // The folder from the browser passes the same check as a typed one without a message, and it is
  // stored with its final backslash.
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{});
  const auto* path = reinterpret_cast<const char16_t*>(FieldBytes(Cache(), SetupField::PdfPath));
  EXPECT_EQ(std::u16string(path), u"C:\\present\\picked\\");
}

TEST_P(PdfDialog, Pictures) {
  // Compared as strings, because comparing the bare pointers would test addresses and not the
  // names.
  const std::string name = GetParam() == std::u16string(testmachine::kMono) ? "mono" : "colour";
  for (const auto& pair : {std::pair<uint16_t, std::string>{0x0409, "en"}, {0x040D, "he"}}) {
    const uint16_t language = pair.first;
    const std::string tag = pair.second;
    SCOPED_TRACE(tag);
    // Each language gets its own printer data. UseLanguage resets the settings, so the flags that
    // make both settings buttons usable are written after it.
    UseLanguage(language);
    WriteField(Cache(), SetupField::PdfFlags, static_cast<uint16_t>(SetupPdfBit::Security.mask | SetupPdfBit::Compress.mask));
    WriteField(Cache(), SetupField::PdfSaveFlags, uint16_t{1});
    const std::string dir = std::string(REFERENCE_DIR) + "/";
    Run([&](sheetdriver::Driver& d) {
      // CompareWithReference returns an empty string on a match and otherwise a text that shows up
      // in the failure. The names are put together from the parts, as in pdf-options-en-mono.png.
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), dir + "pdf-options-" + tag + "-" + name + ".png"), "");
      // The action serves just the next dialog, so it is set anew before each of the two buttons
      // is clicked. The click on the owner box puts that password's edits into the picture in
      // their enabled state.
      d.OnNextDialog([&](sheetdriver::Driver& s) {
        s.Click(kOwnerPasswordBox);
        EXPECT_EQ(zotest::CompareWithReference(s.Window(), dir + "pdf-security-" + tag + "-" + name + ".png"), "");
        s.Cancel();
      });
      d.Click(kSecuritySettingsButton);
      d.OnNextDialog([&](sheetdriver::Driver& s) {
        EXPECT_EQ(zotest::CompareWithReference(s.Window(), dir + "pdf-save-" + tag + "-" + name + ".png"), "");
        s.Cancel();
      });
      d.Click(kSaveSettingsButton);
      d.Cancel();
    });
  }
}

INSTANTIATE_TEST_SUITE_P(SamplePrinters, PdfDialog, ::testing::Values(testmachine::kMono, testmachine::kColour),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in a parameter's
                           // name, so fixed words are used in place of the printer names.
                           return info.param == std::u16string(testmachine::kMono) ? std::string("Mono")
                                                                                   : std::string("Colour");
                         });

}  // namespace
