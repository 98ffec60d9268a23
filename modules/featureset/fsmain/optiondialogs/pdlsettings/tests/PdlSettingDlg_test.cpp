// The PDL settings dialog opened by its own code on the sample printers and driven through the
// sheet driver: the languages listed from the module records, the current choice, what is
// stored after OK and nothing after Cancel, the option box's rules, the TrueType default of
// ZPDL, the security watermarks, module records that name no plain module file, the module's
// own dialog opened from it, and its pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DialogPicture.h"
#include "PdlDialogFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/pdlsettings/PdlSettingDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "sheetdriver.h"
#include "win/devmode.h"

namespace {

using D = PDLSettingDlg;
namespace MB = modelrec::ModelBit;
namespace Model = modelrec::Model;

constexpr uint32_t Entry(uint32_t number, uint32_t language) { return number | (language << 16); }

class PdlSettings : public PdlDialogs {
 protected:
  // Opens the dialog; user acts on it. The dialog's answer.
  INT_PTR Run(D& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  static std::vector<uint32_t> ItemData(sheetdriver::Driver& d) {
    std::vector<uint32_t> data;
    HWND list = d.Control(D::kPdlList);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      data.push_back(static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return data;
  }
  void SetPdl(uint8_t id) { WriteField(Stp(), SetupField::PdlId, id); }
  void SetModelPdls(std::vector<uint16_t> ids) {
    ASSERT_LE(ids.size(), 4u) << "the sample model holds four";
    WriteField(Model(), Model::PdlIdCount, static_cast<uint16_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) WriteField(Model(), FieldElement(Model::PdlIds, i), ids[i]);
  }
};

// The list: one entry for each language of the model, in the model's order, from the first
// active record of that language, named by the string of the record's kind; "XPS" when no
// record serves; the languages of PCL and PCL5e left out in universal-driver mode (and counted
// once more); language 4 left out on screens of the listed languages.
TEST_F(PdlSettings, TheListOffersTheModelsLanguagesThatHaveAnActiveModule) {
  const std::vector<ModuleEntryRecord> installed = {kPcl5eRecord, kZpdlRecord, kPclXlRecord, kPdfRecord};
  const ModuleEntryRecord zorbitalk = PdlRecord("VZPSQX64.dll", "CPdlZpdl", 1212, 0x304);
  struct Row {
    const char* what;
    std::vector<ModuleEntryRecord> records;
    std::vector<uint16_t> model;
    bool universal;
    uint16_t language;
    std::vector<std::u16string> texts;
    std::vector<uint32_t> data;
    uint16_t count;
  } rows[] = {
      {"as installed", installed, {0, 2, 3, 7}, false, 0x409, {u"PCL XL", u"PCL5e", u"ZPDL", u"PDF"},
       {Entry(3, 0), Entry(1, 2), Entry(2, 3), Entry(4, 7)}, 4},
      {"the model's order", installed, {7, 3}, false, 0x409, {u"PDF", u"ZPDL"}, {Entry(4, 7), Entry(2, 3)}, 2},
      {"an inactive record is passed over for the next of its language",
       {Inactive(kPclXlRecord), kPcl5eRecord, kPclXlRecord}, {0, 2}, false, 0x409, {u"PCL XL", u"PCL5e"},
       {Entry(3, 0), Entry(2, 2)}, 2},
      {"universal-driver mode leaves PCL5e out and counts it", installed, {0, 2, 3, 7}, true, 0x409,
       {u"PCL XL", u"ZPDL", u"PDF"}, {Entry(3, 0), Entry(2, 3), Entry(4, 7)}, 4},
      {"no active record", {Inactive(kPclXlRecord), Inactive(kPdfRecord)}, {0, 2}, false, 0x409, {u"XPS"},
       {D::kFallbackEntry}, 1},
      {"language 4 in English", {kPclXlRecord, zorbitalk}, {4, 0}, false, 0x409, {u"ZPDL", u"PCL XL"},
       {Entry(2, 4), Entry(1, 0)}, 2},
      {"language 4 on a Japanese screen", {kPclXlRecord, zorbitalk}, {4, 0}, false, 0x411, {u"PCL XL"},
       {Entry(1, 0)}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pd.records = row.records;
    pd.universal = row.universal;
    pd.uiLanguage = row.language;
    SetModelPdls(row.model);
    SetPdl(0);
    D dialog;
    std::vector<std::u16string> texts;
    std::vector<uint32_t> data;
    bool listUsable = false, optionShown = true, settingsShown = true;
    EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
                texts = d.Items(D::kPdlList);
                data = ItemData(d);
                listUsable = d.Enabled(D::kPdlList);
                optionShown = d.Visible(D::kOption);
                settingsShown = d.Visible(D::kSettings);
                d.Cancel();
              }),
              0);
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(data, row.data);
    EXPECT_EQ(dialog.EntryCount(), row.count);
    EXPECT_EQ(dialog.SkipsPdl4(), row.language == 0x411);
    // Without any active module the binding fails silently and only the list stays.
    const bool none = row.data == std::vector<uint32_t>{D::kFallbackEntry};
    EXPECT_TRUE(listUsable);
    EXPECT_EQ(optionShown, !none);
    EXPECT_EQ(settingsShown, !none);
  }
  EXPECT_TRUE(platform::MessageBoxLog().empty());
}

// The entry chosen at the start: the setup data's language, else the entry of the number of
// the language's record, else the first; then a choice, and what OK stores (nothing after
// Cancel or the close box). The Settings button is offered where the language's module has an
// option dialog to open.
TEST_F(PdlSettings, TheChoiceIsStoredAfterOkAndNothingAfterCancel) {
  enum End { kOk, kCancel, kClose };
  struct Row {
    const char* what;
    uint8_t startPdl;
    int startSelection;
    int select;  // -1: none
    End end;
    bool settings;  // offered after the choice
    uint8_t pdl, number;
  } rows[] = {
      {"PDF stays PDF", 7, 3, -1, kOk, true, 7, 4},
      {"PCL5e to PCL XL", 2, 1, 0, kOk, true, 0, 3},
      {"PCL XL to PCL5e: no settings to open", 0, 0, 1, kOk, false, 2, 1},
      {"ZPDL", 0, 0, 2, kOk, true, 3, 2},
      {"a language no module serves starts at the first entry", 5, 0, -1, kOk, true, 0, 3},
      {"Cancel", 0, 0, 3, kCancel, true, 0, 9},
      {"the close box", 7, 3, 1, kClose, false, 7, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetPdl(row.startPdl);
    WriteField(Stp(), SetupField::PdlRecordNumber, uint8_t{9});
    D dialog;
    int selection = -1;
    bool settings = false;
    const INT_PTR answer = Run(dialog, [&](sheetdriver::Driver& d) {
      selection = d.Selection(D::kPdlList);
      if (row.select >= 0) d.Select(D::kPdlList, row.select);
      settings = d.Enabled(D::kSettings);
      if (row.end == kOk) d.Ok();
      if (row.end == kCancel) d.Cancel();
      if (row.end == kClose) d.Close();
    });
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(selection, row.startSelection);
    EXPECT_EQ(settings, row.settings);
    EXPECT_EQ(ReadField(Stp(), SetupField::PdlId), row.pdl);
    EXPECT_EQ(ReadField(Stp(), SetupField::PdlRecordNumber), row.number);
    EXPECT_FALSE(dialog.ModuleBound()) << "the module is freed with the dialog";
  }
}

// The option box by the model's flags and the language, at the start and after a choice; each
// click toggles it, and OK stores it.
TEST_F(PdlSettings, TheOptionBoxFollowsTheLanguageAndTheModel) {
  struct Row {
    const char* what;
    bool needsSetup;   // FlagsB bit 15
    bool forced;       // FlagsC bit 3
    uint32_t pcl5e;    // FlagsC bits 5-6
    bool stored;       // the setup data's option bit
    uint8_t startPdl;
    int select;        // -1: none
    int checked;       // shown after the start and the choice
    bool enabled;
    bool click;
    bool after;        // stored after OK
  } rows[] = {
      {"PCL XL takes the stored bit", false, false, 0, true, 0, -1, BST_CHECKED, true, false, true},
      {"a click clears it", false, false, 0, true, 0, -1, BST_CHECKED, true, true, false},
      {"PCL XL to ZPDL keeps the box", false, false, 0, true, 0, 2, BST_CHECKED, true, false, true},
      {"PDF: off and not offered", false, false, 0, true, 7, -1, BST_UNCHECKED, false, false, false},
      {"PCL XL to PDF: off", false, false, 0, true, 0, 3, BST_UNCHECKED, false, false, false},
      {"PCL5e at the start takes the stored bit", false, false, 0, true, 2, -1, BST_CHECKED, true, false, true},
      {"to PCL5e with the model's default on", false, false, 2, false, 0, 1, BST_CHECKED, true, false, true},
      {"to PCL5e with the model's default 3", false, false, 3, false, 0, 1, BST_UNCHECKED, true, false, false},
      {"PCL5e forced by the model", false, true, 0, false, 2, -1, BST_CHECKED, false, false, true},
      {"the model keeps it off without the stored bit", true, true, 0, false, 2, -1, BST_UNCHECKED, false, false,
       false},
      {"the model's rule with the stored bit", true, false, 0, true, 0, -1, BST_CHECKED, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBit(Model(), MB::PdlOptionNeedsSetup, row.needsSetup);
    WriteBit(Model(), MB::PdlOptionForcedPcl5e, row.forced);
    const uint32_t flagsC = ReadField(Model(), Model::FlagsC) & ~(MB::Pcl5eOptionMask << MB::Pcl5eOptionShift);
    WriteField(Model(), Model::FlagsC, flagsC | (row.pcl5e << MB::Pcl5eOptionShift));
    WriteBit(Stp(), kSetupPdlOption, row.stored);
    SetPdl(row.startPdl);
    D dialog;
    int checked = -1;
    bool enabled = false;
    EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
                if (row.select >= 0) d.Select(D::kPdlList, row.select);
                checked = d.Checked(D::kOption);
                enabled = d.Enabled(D::kOption);
                if (row.click) d.Click(D::kOption);
                d.Ok();
              }),
              1);
    EXPECT_EQ(checked, row.checked);
    EXPECT_EQ(enabled, row.enabled);
    EXPECT_EQ(ReadBit(Stp(), kSetupPdlOption), row.after);
  }
}

// ZPDL's TrueType default on a model of the rule: the first OK with ZPDL and the box clear
// substitutes device fonts and sets the marker; a second OK leaves the DEVMODE alone; another
// language clears the marker. With the box set, substitution becomes download.
TEST_F(PdlSettings, ZpdlSubstitutesTrueTypeOnceAndTheOptionDownloadsIt) {
  WriteBit(Model(), MB::ZpdlTrueTypeDefault, true);
  WriteBit(Model(), MB::SubKindAt250, false);
  const uint32_t flagsB = ReadField(Model(), Model::FlagsB) &
                          ~((MB::KindMask << MB::KindShift) | (MB::SubKindMask << MB::SubKindShift));
  WriteBit(Model(), MB::SubKindAt250, true);
  WriteField(Model(), Model::FlagsB, flagsB | (2u << MB::KindShift));
  WriteField(Model(), Model::SubKind, uint16_t{28});
  const uint32_t code = ReadField(Model(), Model::CodeWord) & ~(0xFFu << 7);
  WriteField(Model(), Model::CodeWord, code | (5u << 7));
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  ASSERT_GT(dm->dmDriverExtra, 0);
  uint8_t* marker = reinterpret_cast<uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra - 1;
  auto* s = reinterpret_cast<DriverSettingsFields*>(&record);
  struct Step {
    const char* what;
    int select;
    bool option;
    int16_t ttBefore;
    uint8_t markerBefore;
    int16_t ttAfter;
    uint8_t markerAfter;
    bool handlingCleared;
  } steps[] = {
      {"first OK with ZPDL", 2, false, DMTT_DOWNLOAD, 0, DMTT_SUBDEV, 1, true},
      {"second OK with ZPDL", 2, false, DMTT_DOWNLOAD, 1, DMTT_DOWNLOAD, 1, false},
      {"another language", 0, false, DMTT_DOWNLOAD, 1, DMTT_DOWNLOAD, 0, false},
      {"ZPDL with the option set", 2, true, DMTT_SUBDEV, 0, DMTT_DOWNLOAD, 0, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    SetPdl(0);
    WriteBit(Stp(), kSetupPdlOption, step.option);
    dm->dmTTOption = step.ttBefore;
    *marker = step.markerBefore;
    s->SettingFlags = SettingsBit::TrueTypeHandling.mask;
    D dialog;
    EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
                d.Select(D::kPdlList, step.select);
                d.Ok();
              }),
              1);
    EXPECT_EQ(dm->dmTTOption, step.ttAfter);
    EXPECT_EQ(*marker, step.markerAfter);
    EXPECT_EQ((s->SettingFlags & SettingsBit::TrueTypeHandling.mask) == 0, step.handlingCleared);
  }
}

// The security watermark that goes with PCL XL: another language switches both records off at
// OK; with PCL XL the chosen list entry's flag takes the box (or its saved value), in the list
// the entry lies in, written back under the names it was read from with its count; a list
// whose size is not its count of entries, or an entry beyond the lists, changes nothing.
TEST_F(PdlSettings, TheSecurityWatermarkGoesWithPclXlOnly) {
  pd.AddPrivateRecord(securityblock::kId);
  pd.AddPrivateRecord(securityselection::kId);
  DevmodePrivateRecord* package = pd.FindDevModeRecord(securityblock::kId, 0);
  DevmodePrivateRecord* selection = pd.FindDevModeRecord(securityselection::kId, 0);
  auto list = [](size_t entries, uint8_t saved) {
    std::vector<uint8_t> bytes(entries * securitylists::kWatermarkEntrySize, 0);
    for (size_t i = 0; i < entries; ++i) bytes[i * securitylists::kWatermarkEntrySize + securitylists::WatermarkSavedFlag.offset] = saved;
    return bytes;
  };
  auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes, uint32_t count) {
    ASSERT_TRUE(pd.SetPrinterDataValue((name + "Data").c_str(), REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(pd.SetPrinterDataValue((name + "Count").c_str(), REG_DWORD, &count, sizeof count));
  };
  auto get = [&](const std::string& name) {
    uint32_t size = 0;
    pd.GetPrinterDataValue(name.c_str(), nullptr, &size);
    std::vector<uint8_t> bytes(size);
    if (size) pd.GetPrinterDataValue(name.c_str(), bytes.data(), &size);
    return bytes;
  };
  auto flagOf = [](const std::vector<uint8_t>& bytes, size_t entry) {
    const size_t at = entry * securitylists::kWatermarkEntrySize + securitylists::WatermarkFlag.offset;
    return bytes.size() > at ? bytes[at] : 0xFF;
  };
  struct Row {
    const char* what;
    int select;
    bool option;
    bool temp;
    uint32_t index;
    size_t savedEntries, tempEntries;
    uint32_t savedCount;
    bool selectionOn;  // after OK
    int savedFlag, tempFlag;  // of the entry at index; -1: not looked at
    size_t userEntries = 0;
    int userFlag = -1;  // of the user's entry index - savedCount
  } rows[] = {
      {"PCL XL with the box: the saved list", -1, true, false, 1, 3, 0, 3, true, 1, -1},
      {"PCL XL without it: the saved value", -1, false, false, 1, 3, 0, 3, true, 7, -1},
      {"the working list, written back there", -1, true, true, 0, 2, 2, 2, true, 0, 1},
      {"a list of the wrong size", -1, true, false, 0, 3, 0, 4, true, 0, -1},
      {"an entry beyond the lists", -1, true, false, 5, 3, 0, 3, true, -1, -1},
      {"another language", 1, true, false, 1, 3, 0, 3, false, 0, -1},
      {"an entry of the user's own list", -1, true, false, 4, 3, 0, 3, true, -1, -1, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    put("JwSecurityWmark", list(row.savedEntries, 7), row.savedCount);
    put("TempJwSecurityWmark", list(row.tempEntries, 7), static_cast<uint32_t>(row.tempEntries));
    const std::vector<uint8_t> user = list(row.userEntries, 7);
    const uint32_t userCount = static_cast<uint32_t>(row.userEntries);
    ASSERT_TRUE(pd.SetUserValue("JwSecurityWmarkData", user.data(), REG_BINARY, static_cast<uint32_t>(user.size())));
    ASSERT_TRUE(pd.SetUserValue("JwSecurityWmarkCount", &userCount, REG_DWORD, sizeof userCount));
    WriteField(package, securityblock::On, 0u);
    WriteField(selection, securityselection::On, 1u);
    WriteField(selection, securityselection::InTempList, uint32_t{row.temp});
    WriteField(selection, securityselection::EntryIndex, row.index);
    WriteBit(Stp(), kSetupPdlOption, row.option);
    SetPdl(0);
    D dialog;
    EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
                if (row.select >= 0) d.Select(D::kPdlList, row.select);
                d.Ok();
              }),
              1);
    EXPECT_EQ(ReadField(selection, securityselection::On) != 0, row.selectionOn);
    EXPECT_EQ(flagOf(get("JwSecurityWmarkData"), row.index), row.savedFlag >= 0 ? row.savedFlag : 0xFF);
    if (row.userFlag >= 0) {
      std::vector<uint8_t> stored(user.size());
      uint32_t size = static_cast<uint32_t>(stored.size());
      ASSERT_TRUE(pd.GetUserValue("JwSecurityWmarkData", stored.data(), &size));
      EXPECT_EQ(flagOf(stored, row.index - row.savedCount), row.userFlag);
    }
    if (row.tempFlag >= 0) {
      EXPECT_EQ(flagOf(get("TempJwSecurityWmarkData"), row.index), row.tempFlag);
    }
  }
  // Record 60003 on: switched off by another language.
  WriteField(package, securityblock::On, 1u);
  SetPdl(0);
  D dialog;
  EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
              d.Select(D::kPdlList, 3);
              d.Ok();
            }),
            1);
  EXPECT_EQ(ReadField(package, securityblock::On), 0u);
}

// A module record naming a path, a file outside the module pattern or a link out of the driver
// directory is refused: nothing is loaded, the user is told, and the box and the Settings
// button are not offered.
TEST_F(PdlSettings, AModuleRecordNamingAPathIsRefusedAndNothingLoaded) {
  namespace fs = std::filesystem;
  const std::string directory = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
  const std::string outside = platform::WindowsRoot() + "/outside/";
  fs::create_directories(outside);
  fs::copy_file(directory + "VZXLQX64.dll", outside + "VZXLQX64.dll", fs::copy_options::overwrite_existing);
  fs::remove(directory + "VZLKQX64.dll");
  fs::create_symlink(outside + "VZXLQX64.dll", directory + "VZLKQX64.dll");
  struct Row {
    const char* file;
  } rows[] = {{"..\\outside\\VZXLQX64.dll"}, {"../outside/VZXLQX64.dll"}, {"C:\\outside\\VZXLQX64.dll"},
              {"\\outside\\VZXLQX64.dll"}, {"VZLKQX64.dll"}, {"VZXLQX64.so"}, {"ZUSERPLG.dll"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    ModuleEntryRecord bad = PdlRecord(row.file, "CPdlPclXL", 1211, 0x300);
    pd.records = std::vector<ModuleEntryRecord>{bad, kPcl5eRecord};
    SetPdl(0);
    platform::ClearMessageBoxLog();
    D dialog;
    bool settings = true, option = true;
    EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
                EXPECT_FALSE(dialog.ModuleBound());
                settings = d.Enabled(D::kSettings);
                option = d.Enabled(D::kOption);
                d.Cancel();
              }),
              0);
    EXPECT_FALSE(settings);
    EXPECT_FALSE(option);
    const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Cannot Load PDL Module!!");
    EXPECT_EQ(boxes[0].caption, u"Load Module Error");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(GetModuleHandleA((outside + "VZXLQX64.dll").c_str()), nullptr);
  }
  fs::remove(directory + "VZLKQX64.dll");
  struct Name {
    const char* name;
    bool plain;
  } names[] = {{"VZXLQX64.dll", true}, {"vz5eqx64.DLL", true}, {"VZ?EQX64.dll", false}, {"VZXLQX64.dll.", false},
               {"VZ.\\QX64.dll", false}, {"VZXLQX6.dll", false}, {"", false}};
  for (const Name& n : names) EXPECT_EQ(D::IsModuleFileName(n.name), n.plain) << n.name;
}

// The Settings button opens the PCL XL module's own dialog over this one; what it stores on its
// OK stays when this dialog is cancelled.
TEST_F(PdlSettings, SettingsOpenTheLanguagesOwnDialogWhoseOkStays) {
  SetPdl(0);
  WriteBit(Stp(), SetupFlag::PclXlOption, false);
  D dialog;
  std::u16string caption;
  EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
              d.OnNextDialog([&](sheetdriver::Driver& options) {
                caption = options.Title();
                options.Click(1001);
                options.Ok();
              });
              d.Click(D::kSettings);
              d.Cancel();
            }),
            0);
  EXPECT_EQ(caption, u"PCL XL Settings");
  EXPECT_TRUE(ReadBit(Stp(), SetupFlag::PclXlOption));
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);
}

// One PDL on a model of the single-PDL layout: the list, its label and the Settings button
// go, the box takes the label's place.
TEST_F(PdlSettings, OneLanguageLeavesTheBoxAlone) {
  SetModelPdls({0});
  WriteBit(Model(), MB::SinglePdlLayout, true);
  SetPdl(0);
  D dialog;
  EXPECT_EQ(Run(dialog, [&](sheetdriver::Driver& d) {
              EXPECT_FALSE(d.Visible(D::kPdlList));
              EXPECT_FALSE(d.Visible(D::kListLabel));
              EXPECT_FALSE(d.Visible(D::kSettings));
              EXPECT_TRUE(d.Visible(D::kOption));
              RECT label{}, option{};
              BaseDlg::GetDlgItemClientRect(D::kListLabel, &label, d.Window());
              BaseDlg::GetDlgItemClientRect(D::kOption, &option, d.Window());
              EXPECT_EQ(option.left, label.left);
              d.Cancel();
            }),
            0);
}

TEST_F(PdlSettings, Pictures) {
  struct Row {
    uint16_t language;
    const char* name;
  } rows[] = {{0x409, "pdl-settings-mono.png"}, {0x40D, "pdl-settings-mono-hebrew.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reopen(row.language);
    SetPdl(0);
    D dialog;
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection); },
                                      std::string(REFERENCE_DIR) + "/" + row.name),
              "");
  }
}

TEST_F(PdlDialogsColour, PdlSettingsPicture) {
  WriteField(Stp(), SetupField::PdlId, uint8_t{7});
  D dialog;
  EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &record, &collection); },
                                    std::string(REFERENCE_DIR) + "/pdl-settings-colour.png"),
            "");
}

}  // namespace
