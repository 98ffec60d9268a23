// The PDF option dialogs' choices over the records: the security settings' checks and what they
// store, the options and the rule between printing and a permissions password, the save-to-file
// directory's tidying and check; and the choices stored that way carried by a real job of the
// sample printer (the document opened by qpdf and poppler with its open password only, the
// file saved in the default directory).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <unistd.h>

#include "PdfDialogSettings.h"
#include "PdfDlg.h"
#include "PdfPrinterFixture.h"
#include "PdfTools.h"
#include "platform/text.h"
#include "printerdata/SetupDataLayout.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDLDlg.h"
#include "sheetdriver.h"
#include "win/library.h"
#include "zotest.h"

namespace pdfdialogtest {

using namespace pdfdlg;

// Reads at most 32 bytes, so a password that fills the field and leaves no room for a terminating
// zero is still read correctly.
std::string Text32(const SetupData* s, TypedField<uint8_t[32]> f) {
  return std::string(FieldText(s, f), strnlen(FieldText(s, f), 32));
}

// Clears the whole field first, so nothing of a longer earlier password remains behind a shorter
// one. The text must not exceed 32 bytes, because its length is copied as it is.
void Put(SetupData* s, TypedField<uint8_t[32]> f, const char* text) {
  std::memset(FieldBytes(s, f), 0, 32);
  std::memcpy(FieldBytes(s, f), text, std::strlen(text));
}

constexpr uint16_t kOpen = SetupPdfBit::UserPasswordRequired.mask;
constexpr uint16_t kOwner = SetupPdfBit::OwnerPasswordRequired.mask;

// Every case stores flags and passwords, loads the choices from them and checks what the user
// typed. The first case has both pairs differing and expects the owner's refusal, which fixes the
// order of those two checks.
TEST(PdfSecurityChoices, OkChecksInTheDialogsOrder) {
  struct Case {
    const char* name;
    uint16_t flags;  // loaded
    const char* storedOwner;
    const char* storedUser;
    // The typed values are the owner password and its confirmation, then the user password and its
    // confirmation.
    TypedPasswords typed;
    // A refusal whose text is 0 means that the input is accepted.
    SecurityRefusal expected;
  };
  const Case cases[] = {
      {"owner mismatch before user mismatch", kOpen | kOwner, "", "", {"a1", "a2", "b1", "b2"},
       {kMismatchText, kOwnerPasswordCaption, kOwnerPasswordEdit, true, false}},
      {"user mismatch", kOpen | kOwner, "", "", {"a1", "a1", "b1", "b2"},
       {kMismatchText, kUserPasswordCaption, kUserPasswordEdit, false, true}},
      {"owner box on, no owner password", kOpen | kOwner, "", "", {"", "", "b1", "b1"},
       {kEmptyPasswordText, kPasswordsCaption, kOwnerPasswordEdit, false, false}},
      {"open box on, no user password", kOpen, "", "", {"", "", "", ""},
       {kEmptyPasswordText, kPasswordsCaption, kUserPasswordEdit, false, false}},
      {"both the same", kOpen | kOwner, "", "", {"same", "same", "same", "same"},
       {kSamePasswordsText, kPasswordsCaption, 0, false, false}},
      {"typed the same as the other's stored one", kOpen | kOwner, "stored", "", {"", "", "stored", "stored"},
       {kSamePasswordsText, kPasswordsCaption, 0, false, false}},
      {"stored passwords kept with empty edits", kOpen | kOwner, "owner-pw", "user-pw", {"", "", "", ""}, {}},
      {"a stored password without its box counts for nothing", kOpen, "owner-pw", "", {"", "", "", ""},
       {kEmptyPasswordText, kPasswordsCaption, kUserPasswordEdit, false, false}},
      {"both boxes off, nothing typed", 0, "", "", {"", "", "", ""}, {}},
      {"different passwords", kOpen | kOwner, "", "", {"a1", "a1", "b1", "b1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupData setup{};
    WriteField(&setup, SetupField::PdfSecurity, c.flags);
    Put(&setup, SetupField::PdfFirstPassword, c.storedOwner);
    Put(&setup, SetupField::PdfSecondPassword, c.storedUser);
    CPdfSecurityChoices choices;
    // With false for print and save the permissions part stays enabled, so the owner flag of the
    // case takes effect.
    choices.Load(&setup, false);
    const SecurityRefusal got = choices.Check(&setup, c.typed);
    EXPECT_EQ(got.text, c.expected.text);
    EXPECT_EQ(got.caption, c.expected.caption);
    EXPECT_EQ(got.focus, c.expected.focus);
    // Only a mismatch sets one of these, and only for the pair that differs; a missing password or
    // two equal ones set neither.
    EXPECT_EQ(got.emptyOwner, c.expected.emptyOwner);
    EXPECT_EQ(got.emptyUser, c.expected.emptyUser);
  }
}

// Each case starts with both boxes on and both old passwords stored, so that a box turned off has
// something to remove. An empty edit under a box that is on keeps the stored password, while a box
// that is off clears it: the open-only case ends with no owner password and the new user password.
TEST(PdfSecurityChoices, OkStoresFlagsLevelPermissionsAndPasswords) {
  struct Case {
    const char* name;
    uint16_t pdfVersion;
    int levelIndex;
    bool open, owner;
    TypedPasswords typed;
    uint16_t level, flags;
    int32_t permissions;
    std::string owner_, user_;
  };
  const uint16_t further = 0x24;  // two of the further flags, kept as loaded
  const Case cases[] = {
      {"both, AES 256", 17, 3, true, true, {"own", "own", "usr", "usr"}, 5, static_cast<uint16_t>(further | kOpen | kOwner),
       SetupPdfFlag::PermissionsWithheld, "own", "usr"},
      {"open only, 128 bit of PDF 1.4", 0, 1, true, false, {"", "", "usr", "usr"}, 2,
       static_cast<uint16_t>(further | kOpen), SetupPdfFlag::PermissionsGranted, "", "usr"},
      {"no selection stores level 1", 0, -1, false, false, {}, 1, further, SetupPdfFlag::PermissionsGranted, "", ""},
      {"stored passwords kept with empty edits", 18, 2, true, true, {}, 3, static_cast<uint16_t>(further | kOpen | kOwner),
       SetupPdfFlag::PermissionsWithheld, "old-owner", "old-user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupData setup{};
    // The bit 0x4000 belongs to neither box and is in no case's flags; it is added again in the
    // comparison below, which shows that Store leaves foreign bits alone.
    WriteField(&setup, SetupField::PdfSecurity, static_cast<uint16_t>(further | kOpen | kOwner | 0x4000));
    Put(&setup, SetupField::PdfFirstPassword, "old-owner");
    Put(&setup, SetupField::PdfSecondPassword, "old-user");
    CPdfSecurityChoices choices;
    choices.Load(&setup, false);
    choices.SetOpenRequired(c.open);
    choices.SetOwnerRequired(c.owner);
    // Store is given only what Check has accepted, as when the dialog is closed with OK.
    ASSERT_EQ(choices.Check(&setup, c.typed).text, 0);
    choices.Store(&setup, c.typed, c.levelIndex, c.pdfVersion);
    // The field holds a level, not the list index: index 1 is stored as 2, index 2 as 3 and index
    // 3 as 5, and no selection (-1) becomes 1.
    EXPECT_EQ(ReadField(&setup, SetupField::PdfEncryption), c.level);
    EXPECT_EQ(ReadField(&setup, SetupField::PdfSecurity), static_cast<uint16_t>(c.flags | 0x4000));
    // The permissions follow the owner box: withheld when it is on, granted when it is off.
    EXPECT_EQ(ReadField(&setup, SetupField::PdfPermissions), c.permissions);
    EXPECT_EQ(Text32(&setup, SetupField::PdfFirstPassword), c.owner_);
    EXPECT_EQ(Text32(&setup, SetupField::PdfSecondPassword), c.user_);
  }
}

// The list depends on the PDF version: version 0 offers two entries and version 17 four. A level
// the shorter list lacks, such as 3 or 5 for version 0, has no index and gives -1.
TEST(PdfSecurityChoices, LevelLists) {
  EXPECT_EQ(LevelEntries(0).size(), 2u);
  EXPECT_EQ(LevelEntries(17).size(), 4u);
  struct Case {
    uint16_t stored, version;
    int index;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{3, 0, -1}, Case{5, 0, -1}, Case{0, 17, 0}, Case{2, 17, 1},
                        Case{3, 17, 2}, Case{5, 17, 3}, Case{4, 18, 0}}) {
    EXPECT_EQ(LevelIndex(c.stored, c.version), c.index) << c.stored << " " << c.version;
    // Levels 0 and 4 are both expected at entry 0, so the way back from index to level is checked
    // only for the stored levels 1, 2, 3 and 5.
    if (c.index >= 0 && c.stored != 0 && c.stored != 4) {
      EXPECT_EQ(LevelOfIndex(c.index, c.version), c.stored);
    }
  }
}

TEST(PdfSecurityChoices, PrintAndSaveDisablesThePermissionsPart) {
  SetupData setup{};
  WriteField(&setup, SetupField::PdfSecurity, static_cast<uint16_t>(kOpen | kOwner));
  // The stored mode is save and print throughout; only the second argument of Load differs between
  // the two rounds, so that argument alone decides whether the permissions part is disabled.
  WriteField(&setup, SetupField::PdfSaveToFile, uint32_t{kSaveAndPrint});
  Put(&setup, SetupField::PdfFirstPassword, "owner-pw");
  Put(&setup, SetupField::PdfSecondPassword, "user-pw");
  for (bool checked : {false, true}) {
    CPdfSecurityChoices choices;
    choices.Load(&setup, checked);
    EXPECT_EQ(choices.OwnerPartDisabled(), checked);
    EXPECT_EQ(choices.OwnerRequired(), !checked);
  }
  CPdfSecurityChoices choices;
  choices.Load(&setup, true);
  choices.SetOwnerRequired(true);  // the box is disabled: no effect
  // Nothing is typed, yet the two passwords fare differently: the owner's goes because its part is
  // disabled, the user's stays because the open box is still on.
  choices.Store(&setup, {}, 0, 0);
  EXPECT_EQ(ReadField(&setup, SetupField::PdfPermissions), SetupPdfFlag::PermissionsGranted);
  EXPECT_EQ(Text32(&setup, SetupField::PdfFirstPassword), "");
  EXPECT_EQ(Text32(&setup, SetupField::PdfSecondPassword), "user-pw");
}

TEST(PdfOptions, OkStoresTheChoicesAndSecurityOffClearsThePasswords) {
  SetupData setup{};
  // The bit 0x80 stands for flags that these options do not own; it has to be found again after
  // the first store.
  WriteField(&setup, SetupField::PdfFlags, static_cast<uint16_t>(0x80 | SetupPdfBit::Security.mask));
  WriteField(&setup, SetupField::PdfValue, int16_t{7});
  // The bit 0x100 is likewise foreign. Print and save adds the lowest bit, which makes 0x101
  // below.
  WriteField(&setup, SetupField::PdfSaveFlags, uint16_t{0x100});
  WriteField(&setup, SetupField::PdfSecurity, static_cast<uint16_t>(kOpen | kOwner));
  WriteField(&setup, SetupField::PdfPermissions, SetupPdfFlag::PermissionsWithheld);
  Put(&setup, SetupField::PdfFirstPassword, "owner-pw");
  Put(&setup, SetupField::PdfSecondPassword, "user-pw");
  PdfOptions o = LoadOptions(&setup);
  EXPECT_TRUE(o.security);
  EXPECT_FALSE(o.embedFonts);
  EXPECT_EQ(o.compressionLevel, 7);
  // Compress off leaves the level; embed fonts and print and save on.
  o.compress = false;
  o.embedFonts = true;
  o.printAndSave = true;
  StoreOptions(&setup, o);
  // The whole word is compared, so a bit set or lost by mistake would show up as well as the
  // expected ones.
  EXPECT_EQ(ReadField(&setup, SetupField::PdfFlags), 0x80 | SetupPdfBit::Security.mask | SetupPdfBit::EmbedFonts.mask);
  EXPECT_EQ(ReadField(&setup, SetupField::PdfValue), 7);
  EXPECT_EQ(ReadField(&setup, SetupField::PdfSaveFlags), 0x101);
  EXPECT_EQ(Text32(&setup, SetupField::PdfSecondPassword), "user-pw");
  // Compress on sets the level 2; security off clears both passwords.
  o.compress = true;
  o.security = false;
  StoreOptions(&setup, o);
  EXPECT_EQ(ReadField(&setup, SetupField::PdfValue), 2);
  // The entire security word becomes 0, so the flags that require a password go together with the
  // passwords themselves.
  EXPECT_EQ(ReadField(&setup, SetupField::PdfSecurity), 0);
  EXPECT_EQ(ReadField(&setup, SetupField::PdfPermissions), SetupPdfFlag::PermissionsGranted);
  EXPECT_EQ(Text32(&setup, SetupField::PdfFirstPassword), "");
  EXPECT_EQ(Text32(&setup, SetupField::PdfSecondPassword), "");
}

// The rule acts only on the mode save and print, and its two flags decide which side gives way.
// With print and save on, the mode stays and the owner password is dropped; with only security on,
// the password stays and the mode becomes save only.
TEST(PdfOptions, PrintingExcludesAPermissionsPassword) {
  struct Case {
    const char* name;
    bool printAndSave, security;
    uint32_t saveMode;
    uint32_t saveModeAfter;
    bool ownerKept;
  };
  const Case cases[] = {
      {"save and print drops the permissions password", true, true, kSaveAndPrint, kSaveAndPrint, false},
      {"security with a permissions password makes it save only", false, true, kSaveAndPrint, kSaveOnly, true},
      {"print and save off, security off: nothing", false, false, kSaveAndPrint, kSaveAndPrint, true},
      {"save only keeps the password", true, true, kSaveOnly, kSaveOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupData setup{};
    // The bits 0x10100 hold the automatic choice and naming 1 beside the mode. They must come
    // through unchanged, since the rule may replace nothing but the mode.
    WriteField(&setup, SetupField::PdfSaveToFile, 0x10100u | c.saveMode);
    WriteField(&setup, SetupField::PdfSecurity, static_cast<uint16_t>(kOpen | kOwner));
    WriteField(&setup, SetupField::PdfPermissions, SetupPdfFlag::PermissionsWithheld);
    Put(&setup, SetupField::PdfFirstPassword, "owner-pw");
    ApplyPrintPasswordRule(&setup, c.printAndSave, c.security);
    EXPECT_EQ(ReadField(&setup, SetupField::PdfSaveToFile), 0x10100u | c.saveModeAfter);
    // The password, its required flag and the permissions have to change together; a flag left
    // without its password would ask for one that is no longer stored.
    EXPECT_EQ(Text32(&setup, SetupField::PdfFirstPassword), c.ownerKept ? "owner-pw" : "");
    EXPECT_EQ(ReadBit(&setup, SetupPdfBit::OwnerPasswordRequired), c.ownerKept);
    EXPECT_EQ(ReadField(&setup, SetupField::PdfPermissions),
              c.ownerKept ? SetupPdfFlag::PermissionsWithheld : SetupPdfFlag::PermissionsGranted);
  }
}

// The cases cover a separator missing after the drive letter, runs of backslashes reduced to one
// and a closing backslash added once. The two leading backslashes of a server name survive, and an
// empty directory stays empty instead of becoming a root.
TEST(PdfSaveToFile, TheDirectoryIsTidiedWhenLeft) {
  struct Case {
    std::u16string in, out;
  };
  for (const Case& c : {Case{u"C:reports\\\\2024", u"C:\\reports\\2024\\"}, Case{u"\\\\server\\share\\pdf", u"\\\\server\\share\\pdf\\"},
                        Case{u"C:\\pdf\\", u"C:\\pdf\\"}, Case{u"", u""}, Case{u"D:", u"D:\\"},
                        Case{u"C:\\a\\\\\\b", u"C:\\a\\b\\"}}) {
    EXPECT_EQ(TidyDirectory(c.in), c.out);
  }
}

// What the security settings store reaches the document: it opens with the open password
// only, the permissions password opening it too.
class PdfDialogJob : public pdfdoctest::PdfPrinterFixture {};

TEST_F(PdfDialogJob, TheDirectoryCheckNeedsItsRootAndMakesTheRest) {
  // The directory made here under the host's Windows root is what the check sees as present on
  // drive C.
  std::filesystem::create_directories(platform::WindowsRoot() + "/present");
  char cwd[4096];
  // The current directory is noted so that the end of the test can show that checking paths did
  // not move it.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    std::u16string dir;
    DirectoryVerdict verdict;
    uint16_t warning;
  };
  // A missing drive is reported as a missing root and nothing is made, whereas missing directories
  // below an existing root are created and count as valid. A forward slash inside the path makes
  // it invalid.
  for (const Case& c : {Case{u"", DirectoryVerdict::kEmpty, kEmptyDirectoryText},
                        Case{u"\\", DirectoryVerdict::kInvalid, kInvalidDirectoryText},
                        Case{u"Q:\\pdf\\", DirectoryVerdict::kRootMissing, kRootMissingText},
                        Case{u"C:\\pdf/out\\", DirectoryVerdict::kInvalid, kInvalidDirectoryText},
                        Case{u"C:\\present\\", DirectoryVerdict::kValid, 0},
                        Case{u"C:\\made\\with\\parents\\", DirectoryVerdict::kValid, 0}}) {
    EXPECT_EQ(ValidateDirectory(c.dir), c.verdict) << platform::Utf16ToUtf8(c.dir);
    // The check runs a second time here, so the directory made by the first call must be accepted
    // as an existing one too.
    EXPECT_EQ(DirectoryWarning(ValidateDirectory(c.dir)), c.warning);
  }
  // The test never makes this path itself, so finding it proves that the check created the parents
  // as well.
  EXPECT_TRUE(std::filesystem::is_directory(platform::WindowsRoot() + "/made/with/parents"));
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, cwd) << "the current directory is left alone";
}

TEST(PdfSaveToFile, LoadAndStore) {
  SetupData setup{};
  // The mode sits in the low bits, the naming starts at bit 8 and 0x10000 is the automatic choice;
  // the top bit is set as well and must not disturb the reading.
  WriteField(&setup, SetupField::PdfSaveToFile, 0x80000000u | 0x10000u | (1u << 8) | kSaveAndPrint);
  pdfdoctest::SetText(&setup, SetupField::PdfPath, u"C:\\pdf\\");
  SaveToFileChoices c = LoadSaveToFile(&setup, false);
  EXPECT_EQ(c.saveMode, kSaveAndPrint);
  EXPECT_TRUE(c.automatic);
  EXPECT_EQ(c.naming, 1);
  EXPECT_EQ(c.directory, u"C:\\pdf\\");
  EXPECT_TRUE(c.saveAndPrintOffered);
  // Security with a permissions password: save only, save and print not offered.
  WriteField(&setup, SetupField::PdfSecurity, kOwner);
  // The record still says save and print, but loading with security on and an owner password
  // required turns it into save only.
  c = LoadSaveToFile(&setup, true);
  EXPECT_EQ(c.saveMode, kSaveOnly);
  EXPECT_FALSE(c.saveAndPrintOffered);
  // An unknown naming becomes the first entry's.
  WriteField(&setup, SetupField::PdfSaveToFile, 7u << 8);
  c = LoadSaveToFile(&setup, false);
  EXPECT_EQ(c.naming, 0);
  c.automatic = true;
  c.directory = u"D:\\out\\";
  StoreSaveToFile(&setup, c);
  // The automatic bit is all that is left: the mode was 0, and the unknown naming 7 is stored as
  // the 0 it was loaded as.
  EXPECT_EQ(ReadField(&setup, SetupField::PdfSaveToFile), 0x10000u);
}

// The limit counts bytes of the code page, not characters. In 932 the 130 kana take 260 bytes and
// are cut to 120, which is 240 bytes. With one letter in front, 119 kana reach 239 bytes and
// another would make 241, so 120 characters remain.
TEST(PdfSaveToFile, TheDirectoryIsCutToWholeCharactersOf240Bytes) {
  const std::u16string latin(250, u'a');
  EXPECT_EQ(CutToBytes(latin, 1252, kDirectoryBytes).size(), 240u);
  const std::u16string kana(130, u'\u3042');  // two bytes each in code page 932
  EXPECT_EQ(CutToBytes(kana, 932, kDirectoryBytes).size(), 120u);
  EXPECT_EQ(CutToBytes(u"a" + kana, 932, kDirectoryBytes).size(), 120u) << "no half character";
  EXPECT_EQ(DialogCodePage(0x0411), 932u);
  EXPECT_EQ(DialogCodePage(0x040D), 1255u);
  EXPECT_EQ(DialogCodePage(0x0C0C), 1252u);
}

TEST_F(PdfDialogJob, TheSecurityChosenSecuresTheDocument) {
  // Index 1 stores level 2, which the file shows as revision 3; index 3 of the longer list stores
  // level 5, shown as revision 6.
  for (auto [version, index, revision] : {std::tuple<uint16_t, int, const char*>{0, 1, "R = 3"}, {17, 3, "R = 6"}}) {
    SCOPED_TRACE(revision);
    Start(u"FILE:");
    // The model has to carry the same version that Store is given below, because the version
    // decides which levels the list offers.
    WriteField(model, modelrec::Model::PdfVersion, version);
    PdfOptions options = LoadOptions(setup);
    options.security = true;
    // Security is switched on and stored before the passwords are; storing the options with it off
    // clears the security word and both passwords.
    StoreOptions(setup, options);
    CPdfSecurityChoices choices;
    choices.Load(setup, false);
    choices.SetOpenRequired(true);
    choices.SetOwnerRequired(true);
    const TypedPasswords typed{"perm-pw", "perm-pw", "open-pw", "open-pw"};
    ASSERT_EQ(choices.Check(setup, typed).text, 0);
    choices.Store(setup, typed, index, version);
    // Starting from -1, an answer that is never filled in cannot pass for success.
    int answer = -1;
    const std::string bytes = Document(1, &answer);
    ASSERT_EQ(answer, 0) << messages;
    const std::string path = pdftest::SaveTemp("dialog-secured.pdf", bytes);
    EXPECT_EQ(pdftest::Run("qpdf --check --password=open-pw '" + path + "'").code, 0);
    // One command checks two things: the permissions password opens the file too, and the
    // encryption has the expected revision.
    EXPECT_NE(pdftest::Run("qpdf --show-encryption --password=perm-pw '" + path + "'").out.find(revision),
              std::string::npos);
    EXPECT_NE(pdftest::Run("qpdf --check '" + path + "'").code, 0) << "no password, no document";
    EXPECT_EQ(pdftest::Run("pdfinfo -upw open-pw '" + path + "'").code, 0);
    // The password must not stand in the file as readable text.
    EXPECT_EQ(bytes.find("open-pw"), std::string::npos);
  }
}

// The security chosen in the module's own dialogs, as the PDL settings dialog opens them on
// the printer, secures the printed document.
TEST_F(PdfDialogJob, TheSecurityChosenInTheDialogsSecuresThePrintedDocument) {
  Start(u"FILE:");
  // This version has the four-entry level list, so the entry 3 selected below exists.
  WriteField(model, modelrec::Model::PdfVersion, uint16_t{17});
  // The module as built.
  std::u16string file = u"Z:";
  // Turns the host path into a Windows path on drive Z. It is converted byte by byte, so the build
  // directory's name has to be plain ASCII.
  for (char c : zotest::DriverBuildDir() + "/VZPDQX64.dll") file += c == '/' ? u'\\' : static_cast<char16_t>(c);
  HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(file.c_str()));
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", 14));
  ASSERT_NE(dialog, nullptr);
  // The dialogs get the printer data of the captured job, so what they store is what the document
  // below is printed with.
  CCtrlSetCollectionBase collection;
  collection.SetPrinterData(capture->printerData);
  DriverSettingsRecord record{};
  // The value differs from IDOK, so a dialog that never ran is noticed.
  int result = -2;
  // The first function blocks in the modal dialog while the second operates its controls.
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { result = dialog->DoModal(nullptr, module, &record, &collection); },
      [&](sheetdriver::Driver& d) {
        d.Click(kSecurityBox);
        // The handler for the security dialog is registered before the button that opens it is
        // clicked; the modal dialog would otherwise come up with nobody to fill it in.
        d.OnNextDialog([&](sheetdriver::Driver& s) {
          s.Select(kLevelList, 3);
          s.Click(kOpenPasswordBox);
          s.Type(kUserPassword, u"open-pw");
          s.Type(kUserConfirm, u"open-pw");
          s.Click(kOwnerPasswordBox);
          s.Type(kOwnerPassword, u"perm-pw");
          s.Type(kOwnerConfirm, u"perm-pw");
          s.Ok();
        });
        d.Click(kSecuritySettingsButton);
        d.Ok();
      });
  // The dialog's code lives in the module, so the object is deleted while the module is still
  // loaded; FreeLibrary comes at the very end.
  delete dialog;
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(result, IDOK);
  int answer = -1;
  const std::string bytes = Document(1, &answer);
  ASSERT_EQ(answer, 0) << messages;
  const std::string path = pdftest::SaveTemp("typed-secured.pdf", bytes);
  EXPECT_EQ(pdftest::Run("qpdf --check --password=open-pw '" + path + "'").code, 0);
  EXPECT_NE(pdftest::Run("qpdf --show-encryption --password=perm-pw '" + path + "'").out.find("R = 6"), std::string::npos);
  EXPECT_NE(pdftest::Run("qpdf --check '" + path + "'").code, 0) << "no password, no document";
  // Ghostscript renders the page to nowhere, as a second reader that must accept the open
  // password.
  EXPECT_EQ(pdftest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage -sPDFPassword=open-pw '" + path + "'").code, 0);
  FreeLibrary(module);
}

TEST_F(PdfDialogJob, TheDefaultDirectoryChosenReceivesTheFile) {
  Start(u"LPT1:");
  PdfOptions options = LoadOptions(setup);
  options.printAndSave = true;
  StoreOptions(setup, options);
  SaveToFileChoices save = LoadSaveToFile(setup, false);
  save.automatic = true;
  // Tidying leaves one backslash between the two names and adds the closing one.
  save.directory = TidyDirectory(u"C:\\dialog\\\\saved");
  // This call also creates the directory, so it exists by the time the file is saved.
  ASSERT_EQ(ValidateDirectory(save.directory), DirectoryVerdict::kValid);
  StoreSaveToFile(setup, save);
  auto printer = NewPrinter();
  ASSERT_EQ(Write(*printer, 2), 0) << messages;
  // Saving comes after the document has been written in full, because it hands on the finished
  // file.
  EXPECT_EQ(printer->SaveFileAs(), 0) << messages;
  // The file is read from the host's side of the chosen directory, which shows that the stored
  // path was really used.
  const std::string saved = zotest::ReadHostFile(HostPath("dialog/saved/QvPdf.pdf"));
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("dialog-saved.pdf", saved)));
}

}  // namespace pdfdialogtest
