// The ZPDL module's option dialog as the PDL settings dialog opens it (the module loaded from
// the driver directory, its "PDLDLG" class run modally on the printer's collection), on both
// sample printers, driven through the sheet driver: the boxes as the records give them, what
// OK stores and Cancel does not, the key dialog's rules, and the pictures in English and
// Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "BaseDlgFixture.h"
#include "DialogPicture.h"
#include "ZpdlDlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDLDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/help.h"
#include "win/library.h"
#include "zotest.h"

namespace {

using namespace zpdldlg;
using Act = std::function<void(sheetdriver::Driver&)>;
using GetClassFn = void* (*)(const char*, unsigned);

constexpr uint32_t kDuplexOption = modelrec::ModelBit::DuplexOption.mask;
constexpr uint32_t kEncoding = modelrec::ModelBit::ZpdlJobEncoding.mask;

class ZpdlDialog : public BaseDialog, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  const char16_t* Printer() const override { return GetParam(); }
  void SetUp() override {
    BaseDialog::SetUp();
    module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPSQX64.dll");
    ASSERT_NE(module, nullptr);
    getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
    ASSERT_NE(getClass, nullptr);
    platform::ClearMessageBoxLog();
    WriteField(&record, SETTINGS_FIELD(NupPages), uint16_t{1});
    Model(kDuplexOption, kEncoding);
    SetRecords(0, SetupFlag::DeviceFlag.mask);
    std::memset(FieldBytes(Cache(), SetupField::JobKey), 0, 32);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
    platform::SetUserLangId(0x0409);
    BaseDialog::TearDown();
  }
  // The printer opened again by a user of that language (its strings in that language), the
  // printer data's user-interface language the same.
  void UseLanguage(uint16_t language) {
    platform::SetUserLangId(language);
    other = std::make_unique<DialogPrinterData>();
    ASSERT_TRUE(other->Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    other->LoadString(kBlackString, text, 8, nullptr, false);
    other->uiLanguage = language;
    data = other.get();
    collection.SetPrinterData(data);
    Model(kDuplexOption, kEncoding);
    SetRecords(0, SetupFlag::DeviceFlag.mask);
  }
  SetupData* Cache() { return data->GetSetupData(); }
  void Model(uint32_t flagsA, uint32_t flagsE) {
    WriteField(data->GetModelInfo(), modelrec::Model::FlagsA, flagsA);
    WriteField(data->GetModelInfo(), modelrec::Model::FlagsE, flagsE);
  }
  void SetRecords(uint16_t options, uint32_t flags) {
    WriteField(Cache(), SetupField::ZpdlOptions, options);
    WriteField(Cache(), SetupField::Flags, flags);
  }
  // The dialog opened as the PDL settings dialog opens it; answers DoModal's result.
  int Run(const Act& user) {
    auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", 14));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -2;
    int result = -2;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { result = dialog->DoModal(nullptr, module, &record, &collection); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    delete dialog;
    return result;
  }
  std::string Key() { return std::string(FieldText(Cache(), SetupField::JobKey), strnlen(FieldText(Cache(), SetupField::JobKey), 32)); }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& b : platform::MessageBoxLog()) texts.push_back(b.text);
    return texts;
  }

  HMODULE module = nullptr;
  GetClassFn getClass = nullptr;
  DialogPrinterData* data = &pd;
  std::unique_ptr<DialogPrinterData> other;
};

TEST_P(ZpdlDialog, TheBoxesShowWhatTheRecordsHold) {
  struct Case {
    const char* name;
    uint32_t flagsA, flagsE;
    uint16_t options;
    uint32_t flags;
    int passThrough, encode, smart;
    bool encodeShown, smartShown, smartEnabled;
  };
  const uint16_t both = ZpdlOption::ZpdlOutput.mask | ZpdlOption::JobEncryption.mask;
  const uint32_t marked = SetupFlag::DeviceFlag.mask | SetupFlag::ZpdlSmartDuplex.mask;
  const Case cases[] = {
      {"all on", kDuplexOption, kEncoding, both, marked, 1, 1, 1, true, true, true},
      {"all off", kDuplexOption, kEncoding, 0, SetupFlag::DeviceFlag.mask, 0, 0, 0, true, true, true},
      {"no encoding offered", kDuplexOption, 0, both, marked, 1, 0, 1, false, true, true},
      {"duplex unit not marked", kDuplexOption, kEncoding, 0, SetupFlag::ZpdlSmartDuplex.mask, 0, 0, 0, true, true,
       false},
      {"no smart duplex", 0, kEncoding, 0, marked, 0, 0, 1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model(c.flagsA, c.flagsE);
    SetRecords(c.options, c.flags);
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                EXPECT_EQ(d.Title(), u"ZPDL Settings");
                EXPECT_EQ(d.Text(kPassThroughBox), u"Allow Pass Through");
                EXPECT_EQ(d.Checked(kPassThroughBox), c.passThrough);
                EXPECT_FALSE(d.Visible(kTrueTypeBox));
                EXPECT_EQ(d.Visible(kEncodeBox), c.encodeShown);
                if (c.encodeShown) {
                  EXPECT_EQ(d.Checked(kEncodeBox), c.encode);
                }
                EXPECT_EQ(d.Visible(kSmartDuplexBox), c.smartShown);
                EXPECT_EQ(d.Enabled(kSmartDuplexBox), c.smartEnabled);
                if (c.smartShown) {
                  EXPECT_EQ(d.Checked(kSmartDuplexBox), c.smart);
                }
                d.Cancel();
              }),
              0);
    // Cancel stores nothing, but the smart-duplex bit of an unmarked unit is gone at once.
    EXPECT_EQ(ReadField(Cache(), SetupField::ZpdlOptions), c.options);
    const uint32_t flags = !c.smartEnabled ? c.flags & ~SetupFlag::ZpdlSmartDuplex.mask : c.flags;
    EXPECT_EQ(ReadField(Cache(), SetupField::Flags), flags);
  }
}

TEST_P(ZpdlDialog, OkStoresTheClickedBoxesAndCancelNothing) {
  struct Case {
    const char* name;
    std::vector<int> clicks;
    bool ok;
    uint16_t options;
    uint32_t flags;
  };
  const uint32_t device = SetupFlag::DeviceFlag.mask;
  const Case cases[] = {
      {"pass-through and smart duplex on", {kPassThroughBox, kSmartDuplexBox}, true, ZpdlOption::ZpdlOutput.mask,
       device | SetupFlag::ZpdlSmartDuplex.mask},
      {"the same cancelled", {kPassThroughBox, kSmartDuplexBox}, false, 0, device},
      {"on and off again", {kPassThroughBox, kPassThroughBox}, true, 0, device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRecords(0, device);
    const int result = Run([&](sheetdriver::Driver& d) {
      for (int id : c.clicks) d.Click(id);
      c.ok ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(result, c.ok ? IDOK : 0);
    EXPECT_EQ(ReadField(Cache(), SetupField::ZpdlOptions), c.options);
    EXPECT_EQ(ReadField(Cache(), SetupField::Flags), c.flags);
  }
}

TEST_P(ZpdlDialog, PassThroughWithSeveralPagesPerSheetWarnsAndStaysOn) {
  WriteField(&record, SETTINGS_FIELD(NupPages), uint16_t{4});
  Run([&](sheetdriver::Driver& d) {
    d.Click(kPassThroughBox);
    EXPECT_EQ(d.Checked(kPassThroughBox), BST_CHECKED);
    d.Ok();
  });
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].caption, u"ZPDL Settings");
  EXPECT_EQ(platform::MessageBoxLog()[0].text,
            u"Application PostScript passed through is not placed with more than one page per sheet.");
  EXPECT_EQ(ReadField(Cache(), SetupField::ZpdlOptions), ZpdlOption::ZpdlOutput.mask);
}

// The key dialog: typed keys refused by length or mismatch (warning, both edits emptied), an
// accepted key stored only by the settings dialog's OK, a cancelled key dialog unchecking the
// box, and a stored key never shown.
TEST_P(ZpdlDialog, TheKeyDialogAcceptsOnlyAMatchingKeyOf4To32Characters) {
  const std::u16string k32 = u"0123456789abcdefghijklmnopqrstuv";
  struct Attempt {
    std::u16string key, confirmation;
    const char16_t* warning;  // null: accepted
  };
  struct Case {
    const char* name;
    std::vector<Attempt> attempts;  // the last one ends the key dialog
    bool keyOk;                     // false: the key dialog is cancelled after the attempts
    bool settingsOk;
    std::string stored;
    int encodeChecked;
  };
  const char16_t* length = u"The encryption key must have 4 to 32 characters.";
  const char16_t* mismatch = u"The keys you typed do not match. Please type the key in both boxes again.";
  const Case cases[] = {
      {"four characters", {{u"abcd", u"abcd", nullptr}}, true, true, "abcd", 1},
      {"32 characters", {{k32, k32, nullptr}}, true, true, "0123456789abcdefghijklmnopqrstuv", 1},
      {"three, then a mismatch, then good",
       {{u"abc", u"abc", length}, {u"abcdef", u"abcdeF", mismatch}, {u"abcdef", u"abcdef", nullptr}}, true, true,
       "abcdef", 1},
      {"accepted, then the settings cancelled", {{u"abcd", u"abcd", nullptr}}, true, false, "", 0},
      {"the key dialog cancelled", {{u"ab", u"ab", length}}, false, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRecords(0, SetupFlag::DeviceFlag.mask);
    std::memset(FieldBytes(Cache(), SetupField::JobKey), 0, 32);
    platform::ClearMessageBoxLog();
    std::vector<std::u16string> warnings;
    int checkedAfter = -1;
    Run([&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& k) {
        EXPECT_EQ(k.Title(), u"Set Encryption Key");
        EXPECT_EQ(k.Text(kKeyLabelControl), u"Encryption key:");
        for (const Attempt& a : c.attempts) {
          k.Type(kKeyEdit, a.key);
          k.Type(kConfirmEdit, a.confirmation);
          k.Ok();
          if (a.warning) {
            EXPECT_TRUE(k.Open());
            EXPECT_EQ(k.Text(kKeyEdit), u"");
            EXPECT_EQ(k.Text(kConfirmEdit), u"");
            warnings.push_back(a.warning);
          }
        }
        if (!c.keyOk) k.Cancel();
      });
      d.Click(kEncodeBox);
      checkedAfter = d.Checked(kEncodeBox);
      c.settingsOk ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(BoxTexts(), warnings);
    EXPECT_EQ(checkedAfter, c.keyOk ? 1 : 0);
    EXPECT_EQ(Key(), c.stored);
    EXPECT_EQ((ReadField(Cache(), SetupField::ZpdlOptions) & ZpdlOption::JobEncryption.mask) != 0, c.encodeChecked == 1);
  }
  // A 33rd character cannot be typed.
  Run([&](sheetdriver::Driver& d) {
    d.OnNextDialog([&](sheetdriver::Driver& k) {
      k.Type(kKeyEdit, k32 + u"w");
      EXPECT_EQ(k.Text(kKeyEdit), k32);
      k.Cancel();
    });
    d.Click(kEncodeBox);
    d.Cancel();
  });
}

TEST_P(ZpdlDialog, AStoredKeyIsNeverShownAndEncodingOffClearsIt) {
  SetRecords(ZpdlOption::JobEncryption.mask, SetupFlag::DeviceFlag.mask);
  ASSERT_TRUE(StoreKey(Cache(), "stored-key"));
  // Turning encoding off and on again asks for a key afresh, in empty edits.
  Run([&](sheetdriver::Driver& d) {
    EXPECT_EQ(d.Checked(kEncodeBox), BST_CHECKED);
    d.Click(kEncodeBox);
    d.OnNextDialog([&](sheetdriver::Driver& k) {
      EXPECT_EQ(k.Text(kKeyEdit), u"");
      EXPECT_EQ(k.Text(kConfirmEdit), u"");
      k.Cancel();
    });
    d.Click(kEncodeBox);
    EXPECT_EQ(d.Checked(kEncodeBox), BST_UNCHECKED);
    d.Ok();
  });
  EXPECT_EQ(ReadField(Cache(), SetupField::ZpdlOptions), 0);
  EXPECT_EQ(Key(), "");
}

// Under a Japanese user interface the key edits take a Western font, the labels the dialog's.
TEST_P(ZpdlDialog, JapaneseKeyEditsTakeAWesternFont) {
  SetOverride(true, 0x0411);
  std::u16string edit, label;
  Run([&](sheetdriver::Driver& d) {
    d.OnNextDialog([&](sheetdriver::Driver& k) {
      auto faceOf = [&](int id) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(k.Control(id), WM_GETFONT, 0, 0)), sizeof font, &font);
        return std::u16string(reinterpret_cast<const char16_t*>(font.lfFaceName));
      };
      edit = faceOf(kKeyEdit);
      label = faceOf(kKeyLabelControl);
      k.Cancel();
    });
    d.Click(kEncodeBox);
    d.Cancel();
  });
  EXPECT_EQ(edit, u"Segoe UI");
  EXPECT_NE(label, u"Segoe UI");
}

// A help file in the printer's driver directory (true: made, false: removed).
void HelpFile(CApiPrinterData* data, const std::u16string& name, bool present) {
  std::u16string path(reinterpret_cast<const char16_t*>(data->GetDriverDirectory()));
  if (path.back() != u'\\') path += u'\\';
  path += name;
  if (!present) {
    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
    return;
  }
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST_P(ZpdlDialog, HelpFilesFollowTheLanguageAndFallBack) {
  std::u16string dir(reinterpret_cast<const char16_t*>(pd.GetDriverDirectory()));
  if (dir.back() != u'\\') dir += u'\\';
  struct Case {
    const char* name;
    uint16_t language;
    std::vector<std::u16string> files;  // present in the driver directory
    std::u16string html, context;       // empty context: no context help
  };
  const Case cases[] = {
      {"German with its files", 0x0407, {u"DIVADE29.CHM", u"RIZADE29.HLP"}, u"DIVADE29.CHM", u"RIZADE29.HLP"},
      {"German without them", 0x0407, {u"DUDADU29.ZOR"}, u"DIVAEN29.CHM", u"DUDADU29.ZOR"},
      {"Thai: English and the common file", 0x041E, {u"DUDADU29.ZOR", u"RIZAEN29.HLP"}, u"DIVAEN29.CHM",
       u"DUDADU29.ZOR"},
      {"no context help file at all", 0x0409, {}, u"DIVAEN29.CHM", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char16_t* f : {u"DIVADE29.CHM", u"RIZADE29.HLP", u"DUDADU29.ZOR", u"RIZAEN29.HLP"}) HelpFile(&pd, f, false);
    for (const std::u16string& f : c.files) HelpFile(&pd, f, true);
    SetOverride(true, c.language);
    platform::ClearHelpCallLog();
    Run([&](sheetdriver::Driver& d) {
      d.Press(sheetdriver::Key::F1);
      d.RightClick(IDOK);
      d.Cancel();
    });
    const auto log = platform::HelpCallLog();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].api, "HtmlHelp");
    EXPECT_EQ(log[0].file, dir + c.html);
    EXPECT_EQ(log[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
    EXPECT_STREQ(reinterpret_cast<const char*>(log[0].data), "64814.html");
    ASSERT_EQ(log.size(), c.context.empty() ? 1u : 2u);
    if (!c.context.empty()) {
      EXPECT_EQ(log[1].api, "WinHelp");
      EXPECT_EQ(log[1].file, dir + c.context);
      EXPECT_EQ(log[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
      const auto* ids = reinterpret_cast<const DWORD*>(log[1].data);
      EXPECT_EQ(std::vector<DWORD>(ids, ids + 8), (std::vector<DWORD>{1522, 825, 1, 124, 2, 125, 0, 0}));
    }
  }
}

// The key dialog's help: topic 151 for its four controls, only for a model that lists help
// files; the context menu answers for the control under the pointer, nothing beside them.
TEST_P(ZpdlDialog, TheKeyDialogHelpsOnlyWhereTheModelListsHelpFiles) {
  std::u16string dir(reinterpret_cast<const char16_t*>(pd.GetDriverDirectory()));
  if (dir.back() != u'\\') dir += u'\\';
  const uint32_t flagsC = ReadField(data->GetModelInfo(), modelrec::Model::FlagsC);
  struct Case {
    const char* name;
    bool lists;
    std::vector<int> targets;  // the controls asked about, in order
  };
  const Case cases[] = {
      {"listed", true, {kKeyEdit, kConfirmLabelControl}},
      {"not listed", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t bit = modelrec::ModelBit::ListsHelpFiles.mask;
    WriteField(data->GetModelInfo(), modelrec::Model::FlagsC, c.lists ? flagsC | bit : flagsC & ~bit);
    SetRecords(0, SetupFlag::DeviceFlag.mask);
    platform::ClearHelpCallLog();
    std::vector<HWND> expected;
    Run([&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& k) {
        expected = {GetDlgItem(k.Window(), kKeyEdit), GetDlgItem(k.Window(), kConfirmLabelControl)};
        k.Press(sheetdriver::Key::F1);  // the focus is in the key edit
        k.RightClick(kConfirmLabelControl);
        k.RightClick(IDOK);
        k.Cancel();
      });
      d.Click(kEncodeBox);
      d.Cancel();
    });
    const auto log = platform::HelpCallLog();
    ASSERT_EQ(log.size(), c.targets.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].api, "WinHelp");
      EXPECT_EQ(log[i].window, expected[i]);
      EXPECT_EQ(log[i].file, dir + u"DUDADU29.ZOR");
      EXPECT_EQ(log[i].command, static_cast<UINT>(HELP_CONTEXTMENU));
      const auto* ids = reinterpret_cast<const DWORD*>(log[i].data);
      EXPECT_EQ(std::vector<DWORD>(ids, ids + 10),
                (std::vector<DWORD>{1525, 151, 1526, 151, 1527, 151, 1528, 151, 0, 0}));
    }
  }
  WriteField(data->GetModelInfo(), modelrec::Model::FlagsC, flagsC);
}

TEST_P(ZpdlDialog, Pictures) {
  const std::string name = GetParam() == std::u16string(testmachine::kMono) ? "mono" : "colour";
  for (const auto& pair : {std::pair<uint16_t, std::string>{0x0409, "en"}, {0x040D, "he"}}) {
    const uint16_t language = pair.first;
    const std::string tag = pair.second;
    SCOPED_TRACE(tag);
    UseLanguage(language);
    Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/zpdl-settings-" + tag + "-" + name + ".png"), "");
      d.OnNextDialog([&](sheetdriver::Driver& k) {
        EXPECT_EQ(zotest::CompareWithReference(k.Window(), std::string(REFERENCE_DIR) + "/zpdl-key-" + tag + "-" + name + ".png"), "");
        k.Cancel();
      });
      d.Click(kEncodeBox);
      d.Cancel();
    });
  }
}

INSTANTIATE_TEST_SUITE_P(SamplePrinters, ZpdlDialog, ::testing::Values(testmachine::kMono, testmachine::kColour),
                         [](const auto& info) { return info.param == std::u16string(testmachine::kMono) ? std::string("Mono") : std::string("Colour"); });

}  // namespace
