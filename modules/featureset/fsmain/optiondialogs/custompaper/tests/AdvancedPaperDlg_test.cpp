// The custom paper size dialog opened as the Basic tab opens it (CustomPaperSizes::RunDialog)
// on the sample printers and driven through the sheet driver as a user would: adding,
// applying, deleting, what OK stores and what Cancel leaves, the fields' units and decimal
// separators, and the limits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "CustomPaperBytes.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/custompaper/AdvancedPaperDlg.h"
#include "optiondialogs/custompaper/CustomPaperSizes.h"
#include "platform/text.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using custompaperbytes::NarrowBytes;
using custompaperbytes::WideBytes;
using Dlg = CAdvancedPaperDlg;
namespace list = custompaperlist;

// The monochrome sample printer with its input bins replaced: none, or the automatic bin with
// other limits.
class BinsPrinterData : public DialogPrinterData {
 public:
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    ModelCapabilityRecord* record = DialogPrinterData::FindCapability(category, item);
    if (category != modelrec::kCatInputBin || !record) return record;
    if (noBins) return nullptr;
    if (item != 0 || !maxLength) return record;
    patched.assign(reinterpret_cast<uint8_t*>(record), reinterpret_cast<uint8_t*>(record) + record->dwLength);
    WriteField(patched.data(), modelrec::InputBin::ExtentY, maxLength);
    return reinterpret_cast<ModelCapabilityRecord*>(patched.data());
  }
  int CountCapabilities(uint16_t category) override {
    return category == modelrec::kCatInputBin && noBins ? 0 : DialogPrinterData::CountCapabilities(category);
  }
  bool noBins = false;
  uint16_t maxLength = 0;  // 0: the bin's own
  std::vector<uint8_t> patched;
};

class CustomPaperDialog : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    Prepare(&pd, 0x0409);
  }
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    BaseDialog::TearDown();
  }
  // The printer the dialog opens on, as the sheet has it: PCL XL (the sample printers print
  // PDF, with which the dialog keeps the stored list), no custom sizes stored, Letter chosen.
  void Prepare(DialogPrinterData* printer, uint16_t uiLanguage) {
    data = printer;
    collection.SetPrinterData(printer);
    printer->uiLanguage = uiLanguage;
    WriteField(printer->GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
    Store({}, 0);
    std::memcpy(&record, printer->GetDriverSettings(), sizeof record);
    WriteField(&record, SETTINGS_FIELD(PaperSizeIndex), uint16_t{0});
    WriteField(&record, SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
    printer->GetDevMode()->dmPaperSize = DMPAPER_LETTER;
  }
  // The colour sample printer instead of the monochrome one.
  void UseColourPrinter(uint16_t uiLanguage) {
    ASSERT_TRUE(colour.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    colour.LoadString(kBlackString, text, 8, nullptr, false);
    Prepare(&colour, uiLanguage);
  }
  void Store(const std::vector<uint8_t>& bytes, uint32_t count) {
    ASSERT_TRUE(data->SetPrinterDataValue(list::kCountValue, REG_DWORD, &count, sizeof count));
    ASSERT_TRUE(data->SetPrinterDataValue(list::kDataValue, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  // Narrow entries stored as the dialog writes them, the last one selected by the settings.
  void StoreNarrow(const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> bytes;
    for (const auto& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
    Store(bytes, static_cast<uint32_t>(entries.size()));
  }
  void ChooseCustom(size_t k) {
    WriteField(&record, SETTINGS_FIELD(PaperSizeIndex), static_cast<uint16_t>(ModelPapers() + k));
    data->GetDevMode()->dmPaperSize = static_cast<short>(list::kFirstPaperCode + k);
  }
  std::vector<uint8_t> StoredData() {
    uint32_t size = 0;
    data->GetPrinterDataValue(list::kDataValue, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    if (size) {
      EXPECT_TRUE(data->GetPrinterDataValue(list::kDataValue, bytes.data(), &size));
    }
    return bytes;
  }
  // Opens the dialog as the tab does and runs the user's actions in it; the dialog's answer.
  INT_PTR Run(CustomPaperSizes* sizes, const std::function<void(sheetdriver::Driver&)>& user) {
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome outcome =
        sheetdriver::RunDialog([&] { answer = sizes->RunDialog(nullptr, &record, &collection); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  INT_PTR Run(const std::function<void(sheetdriver::Driver&)>& user) {
    CustomPaperSizes sizes;
    EXPECT_TRUE(sizes.Load(data));
    return Run(&sizes, user);
  }
  static std::string Text(sheetdriver::Driver& d, int id) { return platform::Utf16ToUtf8(d.Text(id)); }
  static std::pair<int, int> SpinRange(sheetdriver::Driver& d, int id) {
    int low = 0, high = 0;
    SendMessageW(d.Control(id), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    return {low, high};
  }
  uint16_t ModelPapers() { return static_cast<uint16_t>(data->CountCapabilities(modelrec::kCatPaper)); }
  uint16_t ModelPaperWith(uint16_t code) {
    for (uint16_t i = 0; const ModelCapabilityRecord* p = data->FindCapability(modelrec::kCatPaper, i); ++i)
      if (ReadField(p, modelrec::Paper::Code) == code) return i;
    return 0xFFFF;
  }

  DialogPrinterData* data = nullptr;
  DialogPrinterData colour;
};

TEST_F(CustomPaperDialog, AddApplyDeleteAndOkStoreTheList) {
  CustomPaperSizes sizes;
  ASSERT_TRUE(sizes.Load(data));
  std::string added, addedLength, addedWidth, second;
  const INT_PTR answer = Run(&sizes, [&](sheetdriver::Driver& d) {
    d.Click(Dlg::kAddButton);
    added = Text(d, Dlg::kNameEdit);
    addedLength = Text(d, Dlg::kLengthEdit);
    addedWidth = Text(d, Dlg::kWidthEdit);
    d.Type(Dlg::kNameEdit, u"Card");
    d.Type(Dlg::kLengthEdit, u"6");
    d.Type(Dlg::kWidthEdit, u"4");
    d.Click(Dlg::kApplyButton);
    d.Click(Dlg::kAddButton);  // the stem's first name is free again
    second = Text(d, Dlg::kNameEdit);
    d.Click(Dlg::kDeleteButton);
    d.Ok();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(added, "Custom_01");
  EXPECT_EQ(addedLength, "11.00");
  EXPECT_EQ(addedWidth, "8.50");
  EXPECT_EQ(second, "Custom_01");
  EXPECT_EQ(list::ReadCount(&pd), 1u);
  EXPECT_EQ(StoredData(), NarrowBytes("Card", 4000, 6000, 0, 1));
  ASSERT_EQ(sizes.Count(), 1u);
  EXPECT_EQ(sizes.StoredCount(), 1u);
  EXPECT_EQ(pd.GetDevMode()->dmPaperSize, list::kFirstPaperCode);
  EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PaperSizeIndex)), ModelPapers());
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, width)), 4000u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, length)), 6000u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, flags)) & (SettingsBit::CustomPaperListExists | SettingsBit::CustomPaperUnitsMask),
            SettingsBit::CustomPaperListExists);
}

TEST_F(CustomPaperDialog, CancelAndTheCloseBoxWriteNothing) {
  StoreNarrow({NarrowBytes("Card", 4000, 6000, 0, 1)});
  ChooseCustom(0);
  const std::vector<uint8_t> stored = StoredData();
  const DriverSettingsRecord before = record;
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    CustomPaperSizes sizes;
    ASSERT_TRUE(sizes.Load(data));
    EXPECT_EQ(Run(&sizes,
                  [&](sheetdriver::Driver& d) {
                    d.Click(Dlg::kAddButton);
                    d.Select(Dlg::kPaperList, ModelPapers());  // "Card"
                    d.Click(Dlg::kDeleteButton);
                    closeBox ? d.Close() : d.Cancel();
                  }),
              0);
    EXPECT_EQ(StoredData(), stored);
    EXPECT_EQ(list::ReadCount(data), 1u);
    ASSERT_EQ(sizes.Count(), 1u) << "the caller's list is untouched";
    EXPECT_EQ(sizes.Name(0, 0), u"Card");
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "the settings record is untouched";
    EXPECT_EQ(data->GetDevMode()->dmPaperSize, list::kFirstPaperCode);
  }
}

// The fields show the selected custom size (or the start size) in the dialog's unit: inches
// for a US English user interface, else millimetres, unless the user chose a unit
// ("IsUserSetChange" 1 and the setup data's unit); a stored entry in the other unit is
// converted; German writes the decimal comma, in the fields and in the size text.
TEST_F(CustomPaperDialog, FieldsShowTheSizeInTheDialogsUnitAndSeparator) {
  struct Row {
    const char* what;
    uint16_t language;
    int userUnit;  // -1: "IsUserSetChange" absent
    std::vector<uint8_t> entry;  // empty: none stored, the start size shows
    const char* length;
    const char* width;
    const char* unitLabel;
    const char* description;  // of the entry; null without one
  };
  const Row rows[] = {
      {"inches, start size", 0x0409, -1, {}, "11.00", "8.50", "in.", nullptr},
      {"millimetres, start size", 0x0809, -1, {}, "279.4", "215.9", "mm", nullptr},
      {"German, start size", 0x0407, -1, {}, "279,4", "215,9", "mm", nullptr},
      {"the user's unit over the language", 0x0409, 2, {}, "279.4", "215.9", "mm", nullptr},
      {"an entry in millimetres in inches", 0x0409, -1, NarrowBytes("Mm", 2159, 2794, 2, 0), "11.00", "8.50", "in.",
       "215.9 x 279.4 mm"},
      {"an entry in inches in millimetres", 0x0809, -1, NarrowBytes("In", 8500, 11000, 0, 0), "279.4", "215.9",
       "mm", "8.50 x 11.00 in."},
      {"leading zeros of the hundredths", 0x0409, -1, NarrowBytes("Odd", 4050, 6000, 0, 0), "6.00", "4.05", "in.",
       "4.05 x 6.00 in."},
      {"German size text", 0x0407, -1, NarrowBytes("Mm", 2159, 2794, 2, 0), "279,4", "215,9", "mm",
       "215,9 x 279,4 mm"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Prepare(&pd, r.language);
    if (r.userUnit >= 0) {
      const uint32_t one = 1;
      ASSERT_TRUE(pd.SetPrinterDataValue("IsUserSetChange", REG_DWORD, &one, sizeof one));
      WriteField(pd.GetSetupData(), SetupField::Units, static_cast<uint16_t>(r.userUnit));
    }
    if (!r.entry.empty()) {
      StoreNarrow({r.entry});
      ChooseCustom(0);
    }
    std::string length, width, label, description;
    Run([&](sheetdriver::Driver& d) {
      length = Text(d, Dlg::kLengthEdit);
      width = Text(d, Dlg::kWidthEdit);
      label = Text(d, Dlg::kLengthUnit);
      description = Text(d, Dlg::kDescription);
      d.Cancel();
    });
    const uint32_t zero = 0;
    ASSERT_TRUE(pd.SetPrinterDataValue("IsUserSetChange", REG_DWORD, &zero, sizeof zero));
    EXPECT_EQ(length, r.length);
    EXPECT_EQ(width, r.width);
    EXPECT_EQ(label, r.unitLabel);
    if (r.description) {
      EXPECT_EQ(description, r.description);
    }
  }
}

// Typing keeps the last text that was a number; a number outside the range stays in the field
// but is not taken, and leaving the field puts the nearest limit in.
TEST_F(CustomPaperDialog, TypedSizesAreCheckedAndLeavingClampsThem) {
  struct Row {
    const char* what;
    uint16_t language;
    int field;
    const char16_t* typed;
    const char* whileTyping;
    const char* afterLeaving;
  };
  const Row rows[] = {
      {"a letter brings back the number", 0x0409, Dlg::kLengthEdit, u"7x", "7", "7"},
      {"two points", 0x0409, Dlg::kLengthEdit, u"7.5.", "7.5", "7.5"},
      {"above the maximum", 0x0409, Dlg::kLengthEdit, u"99", "99", "14.00"},
      {"below the minimum", 0x0409, Dlg::kWidthEdit, u"2", "2", "3.00"},
      {"inside the range", 0x0409, Dlg::kWidthEdit, u"4.25", "4.25", "4.25"},
      {"millimetres above the maximum", 0x0809, Dlg::kLengthEdit, u"400", "400", "355.6"},
      {"German point", 0x0407, Dlg::kWidthEdit, u"150.5", "150.5", "150.5"},
      {"German comma", 0x0407, Dlg::kWidthEdit, u"150,5", "150,5", "150,5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Prepare(&pd, r.language);
    std::string whileTyping, afterLeaving;
    ASSERT_EQ(Run([&](sheetdriver::Driver& d) {
                d.Click(Dlg::kAddButton);
                d.Type(r.field, r.typed);
                whileTyping = Text(d, r.field);
                d.Click(Dlg::kNameEdit);  // the field loses the focus
                afterLeaving = Text(d, r.field);
                d.Ok();
              }),
              1);
    EXPECT_EQ(whileTyping, r.whileTyping);
    EXPECT_EQ(afterLeaving, r.afterLeaving);
  }
  // What OK stores is the size the fields show: 150.5 mm wide.
  const std::vector<uint8_t> stored = StoredData();
  ASSERT_EQ(stored.size(), list::kEntrySize);
  EXPECT_EQ(stored, NarrowBytes("Custom_01", 1505, 2794, 2, 1));
}

TEST_F(CustomPaperDialog, TheSpinnersStepWithinTheRange) {
  std::vector<std::string> lengths;
  Run([&](sheetdriver::Driver& d) {
    d.Click(Dlg::kAddButton);
    EXPECT_EQ(SpinRange(d, Dlg::kLengthSpin), std::make_pair(500, 1400));
    EXPECT_EQ(SpinRange(d, Dlg::kWidthSpin), std::make_pair(300, 850));
    d.Click(Dlg::kLengthEdit);
    d.Press(sheetdriver::Key::Up);
    lengths.push_back(Text(d, Dlg::kLengthEdit));
    d.Press(sheetdriver::Key::Down);
    d.Press(sheetdriver::Key::Down);
    lengths.push_back(Text(d, Dlg::kLengthEdit));
    d.Type(Dlg::kLengthEdit, u"14");
    d.Press(sheetdriver::Key::Up);
    lengths.push_back(Text(d, Dlg::kLengthEdit));
    d.Cancel();
  });
  EXPECT_EQ(lengths, (std::vector<std::string>{"11.01", "10.99", "14.00"}));
}

// Custom sizes after twenty: Add is offered no more, until one is deleted; a new entry takes
// the first name of the stem that no paper of the list has.
TEST_F(CustomPaperDialog, TwentySizesAtMostAndNewNamesTakeTheFirstFreeNumber) {
  std::vector<std::vector<uint8_t>> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(NarrowBytes("Size " + std::to_string(i), 4000, 6000, 0, 0));
  StoreNarrow(twenty);
  ChooseCustom(19);
  bool addAtTwenty = true, addAfterDelete = false;
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              addAtTwenty = d.Enabled(Dlg::kAddButton);
              d.Click(Dlg::kDeleteButton);
              addAfterDelete = d.Enabled(Dlg::kAddButton);
              d.Ok();
            }),
            1);
  EXPECT_FALSE(addAtTwenty);
  EXPECT_TRUE(addAfterDelete);
  EXPECT_EQ(list::ReadCount(data), 19u);
  EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PaperSizeIndex)), ModelPapers() + 18) << "the entry before the deleted one";
  EXPECT_EQ(data->GetDevMode()->dmPaperSize, list::kFirstPaperCode + 18);

  StoreNarrow({NarrowBytes("Custom_01", 4000, 6000, 0, 0), NarrowBytes("Custom_03", 4000, 6000, 0, 0)});
  std::string name;
  Run([&](sheetdriver::Driver& d) {
    d.Click(Dlg::kAddButton);
    name = Text(d, Dlg::kNameEdit);
    d.Cancel();
  });
  EXPECT_EQ(name, "Custom_02");
}

TEST_F(CustomPaperDialog, ANameOfAnotherPaperIsRefused) {
  StoreNarrow({NarrowBytes("First", 4000, 6000, 0, 0), NarrowBytes("Second", 5000, 7000, 0, 1)});
  ChooseCustom(1);
  std::vector<uint8_t> both = NarrowBytes("First", 4000, 6000, 0, 0);
  const std::vector<uint8_t> second = NarrowBytes("Second", 5000, 7000, 0, 1);
  both.insert(both.end(), second.begin(), second.end());
  platform::ClearMessageBoxLog();
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  for (const char16_t* taken : {u"First", u"A4"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(taken));
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                d.Type(Dlg::kNameEdit, taken);
                d.Click(Dlg::kApplyButton);
                d.Type(Dlg::kNameEdit, u"Second");  // OK applies the fields again
                d.Ok();
              }),
              1);
    EXPECT_EQ(StoredData(), both) << "both names as they were";
  }
  const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].text), "A custom paper size of this name exists already.");
  EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].caption), "Custom Paper Size");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// The narrow form's name is its 32 bytes in the dialog's code page: a name whose converted
// text is longer keeps the whole characters that fit with the terminator, never the lead byte
// of a double-byte character without its second byte. The text is set as a program sets it
// (WM_SETTEXT), which the edit's typing limit does not hold back.
TEST_F(CustomPaperDialog, ANarrowNameKeepsTheWholeCharactersItsFieldHolds) {
  Prepare(&pd, 0x0411);
  const std::u16string typed(20, u'\u6F22');  // CP932 0x8A 0xBF each
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              d.Click(Dlg::kAddButton);
              SetWindowTextW(d.Control(Dlg::kNameEdit), typed.c_str());
              d.Type(Dlg::kLengthEdit, u"200");
              d.Type(Dlg::kWidthEdit, u"100");
              d.Click(Dlg::kApplyButton);
              d.Ok();
            }),
            1);
  const std::vector<uint8_t> stored = StoredData();
  ASSERT_EQ(stored.size(), list::kEntrySize);
  std::vector<uint8_t> name(sizeof(decltype(list::Name)::type), 0);
  for (size_t i = 0; i < 15; ++i) name[2 * i] = 0x8A, name[2 * i + 1] = 0xBF;
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(name.size())), name);
  EXPECT_EQ(std::vector<uint8_t>(FieldBytes(&record, CUSTOM_PAPER_FIELD(0, name)),
                                 FieldBytes(&record, CUSTOM_PAPER_FIELD(0, name)) + name.size()),
            name);
}

// Deleting the last custom size chooses the default paper (Letter for US English, A4
// otherwise); OK then stores a count of 0 and leaves the old entries, which no reader takes.
TEST_F(CustomPaperDialog, DeletingTheLastSizeChoosesTheDefaultPaper) {
  for (auto [language, code] : {std::pair<uint16_t, short>{0x0409, DMPAPER_LETTER}, {0x0407, DMPAPER_A4}}) {
    SCOPED_TRACE(language);
    Prepare(&pd, language);
    StoreNarrow({NarrowBytes("Only", 4000, 6000, 0, 1)});
    ChooseCustom(0);
    const std::vector<uint8_t> old = StoredData();
    CustomPaperSizes sizes;
    ASSERT_TRUE(sizes.Load(data));
    bool deleteOffered = true;
    EXPECT_EQ(Run(&sizes,
                  [&](sheetdriver::Driver& d) {
                    d.Click(Dlg::kDeleteButton);
                    deleteOffered = d.Enabled(Dlg::kDeleteButton);
                    d.Ok();
                  }),
              1);
    EXPECT_FALSE(deleteOffered);
    EXPECT_EQ(data->GetDevMode()->dmPaperSize, code);
    EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PaperSizeIndex)), ModelPaperWith(static_cast<uint16_t>(code)));
    EXPECT_EQ(list::ReadCount(data), 0u);
    EXPECT_EQ(StoredData(), old);
    EXPECT_EQ(sizes.Count(), 0u);
    EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, flags)) & SettingsBit::CustomPaperListExists, 0u);
  }
}

// With PDF as the printer language, and from a paper source that takes no custom sizes, OK
// keeps the stored list as it is; the paper chosen is still taken.
TEST_F(CustomPaperDialog, PdfAndASourceWithoutCustomSizesKeepTheStoredList) {
  struct Row {
    const char* what;
    bool pdf;
    short source;  // through the bin reassignment; 0: the automatic source
    bool listed;
  };
  for (const Row& r : {Row{"PDF", true, 0, true}, Row{"tray 1 takes no custom sizes", false, 257, false}}) {
    SCOPED_TRACE(r.what);
    Prepare(&pd, 0x0409);
    if (r.pdf) WriteField(pd.GetSetupData(), SetupField::PdlId, PdlLanguage::Pdf);
    if (r.source) {
      // The printer's bins as they are (automatic, manual feed, tray 1), none renamed.
      WriteField(pd.GetSetupData(), SetupField::Flags, ReadField(pd.GetSetupData(), SetupField::Flags) | SetupFlag::BinReassignment);
      std::vector<uint8_t> bins;
      for (int16_t bin : {DMBIN_AUTO, DMBIN_MANUAL, 257}) {
        uint8_t entry[binreassign::kEntrySize] = {};
        WriteField(entry, binreassign::Bin, bin);
        bins.insert(bins.end(), entry, entry + sizeof entry);
      }
      ASSERT_TRUE(pd.SetPrinterDataValue("BinReassign", REG_BINARY, bins.data(), static_cast<uint32_t>(bins.size())));
      pd.GetDevMode()->dmDefaultSource = r.source;
    }
    StoreNarrow({NarrowBytes("Kept", 4000, 6000, 0, 1)});
    const std::vector<uint8_t> old = StoredData();
    int items = 0;
    bool add = true;
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                items = static_cast<int>(SendMessageW(d.Control(Dlg::kPaperList), LB_GETCOUNT, 0, 0));
                add = d.Enabled(Dlg::kAddButton);
                if (r.listed) d.Click(Dlg::kAddButton);
                d.Select(Dlg::kPaperList, 3);  // A4
                d.Ok();
              }),
              1);
    WriteField(pd.GetSetupData(), SetupField::Flags, ReadField(pd.GetSetupData(), SetupField::Flags) & ~SetupFlag::BinReassignment.mask);
    ASSERT_TRUE(pd.SetPrinterDataValue("BinReassign", REG_BINARY, nullptr, 0));
    pd.GetDevMode()->dmDefaultSource = DMBIN_AUTO;
    EXPECT_EQ(StoredData(), old);
    EXPECT_EQ(list::ReadCount(data), 1u);
    EXPECT_EQ(add, r.listed);
    EXPECT_EQ(items, r.listed ? ModelPapers() + 1 : 6) << "tray 1 holds six papers";
    EXPECT_EQ(data->GetDevMode()->dmPaperSize, DMPAPER_A4);
  }
}

// A Vietnamese user interface keeps the list in the wide form: the dialog runs on it and OK
// stores 80-byte entries with UTF-16 names, and the wide block of the settings record.
TEST_F(CustomPaperDialog, TheVietnameseInterfaceStoresTheWideForm) {
  Prepare(&pd, 0x042A);
  Store(WideBytes(u"Th\u1EBB", 4000, 6000, 0, 0), 1);
  ChooseCustom(0);
  CustomPaperSizes sizes;
  ASSERT_TRUE(sizes.Load(data));
  ASSERT_EQ(sizes.Form(), list::Form::Wide);
  std::u16string shown;
  EXPECT_EQ(Run(&sizes,
                [&](sheetdriver::Driver& d) {
                  shown = d.Text(Dlg::kNameEdit);
                  d.Type(Dlg::kNameEdit, u"Gi\u1EA5y");
                  d.Click(Dlg::kApplyButton);
                  d.Ok();
                }),
            1);
  EXPECT_EQ(shown, u"Th\u1EBB");
  // Vietnamese works in millimetres: the 4 by 6 inch entry is 101.6 by 152.4 mm when applied.
  EXPECT_EQ(StoredData(), WideBytes(u"Gi\u1EA5y", 1016, 1524, 2, 1));
  ASSERT_EQ(sizes.Count(), 1u);
  EXPECT_EQ(sizes.Name(0, 0), u"Gi\u1EA5y");
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_WIDE_FIELD(0, width)), 1016u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_WIDE_FIELD(0, flags)),
            SettingsBit::CustomPaperListExists | list::kUnitTenthMillimetre);
  std::u16string name(reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(&record) +
                                                         CUSTOM_PAPER_WIDE_FIELD(0, name).offset));
  EXPECT_EQ(name, u"Gi\u1EA5y");
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, width)), ReadField(pd.GetDriverSettings(), CUSTOM_PAPER_FIELD(0, width)))
      << "the narrow block is not the Vietnamese one";
}

// The print size follows the rule for large papers: on the colour printer (no A3 and B4 by
// its flags) a print size of A3 equal to the paper becomes the default paper.
TEST_F(CustomPaperDialog, ALargePrintSizeEqualToThePaperBecomesTheDefault) {
  UseColourPrinter(0x0407);
  const uint16_t a3 = ModelPaperWith(DMPAPER_A3);
  WriteField(&record, SETTINGS_FIELD(PaperSizeIndex), a3);
  WriteField(&record, SETTINGS_FIELD(PrintSizeIndex), a3);
  data->GetDevMode()->dmPaperSize = DMPAPER_A3;
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) { d.Ok(); }), 1);
  EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PaperSizeIndex)), a3);
  EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PrintSizeIndex)), ModelPaperWith(DMPAPER_A4));
  EXPECT_EQ(ReadField(&record, SettingsBit::PrintSizeIsPaper.field) & SettingsBit::PrintSizeIsPaper, 0u);
}

// The dialog as a user sees it, on both sample printers and in a right-to-left language,
// with two custom sizes, the second one chosen.
TEST_F(CustomPaperDialog, Pictures) {
  struct Row {
    const char* picture;
    bool colourPrinter;
    uint16_t language;
  };
  for (const Row& r : {Row{"/custom-paper-m420dn.png", false, 0x0409}, Row{"/custom-paper-c750mf.png", true, 0x0407},
                       Row{"/custom-paper-rtl.png", false, 0x0401}}) {
    SCOPED_TRACE(r.picture);
    if (r.colourPrinter)
      UseColourPrinter(r.language);
    else
      Prepare(&pd, r.language);
    StoreNarrow({NarrowBytes("Card", 4000, 6000, 0, 0), NarrowBytes("Banner", 2100, 9000, 2, 1)});
    ChooseCustom(1);
    std::string why;
    bool mirrored = false;
    Run([&](sheetdriver::Driver& d) {
      mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
      // Without the paper-list option the size group moves up into its place, whole, in the
      // mirrored form too.
      RECT client{};
      GetClientRect(d.Window(), &client);
      for (int id : {Dlg::kSizeGroup, Dlg::kNameEdit, Dlg::kAddButton, Dlg::kDeleteButton, IDOK}) {
        RECT r{};
        GetWindowRect(d.Control(id), &r);
        MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GT(r.right - r.left, 0) << id;
        EXPECT_GE(r.left, client.left) << id;
        EXPECT_LE(r.right, client.right) << id;
        EXPECT_LE(r.bottom, client.bottom) << id;
      }
      EXPECT_FALSE(d.Visible(Dlg::kOptionGroup));
      why = zotest::CompareWithReference(d.Window(), std::string(CUSTOMPAPER_REFERENCE_DIR) + r.picture);
      d.Cancel();
    });
    EXPECT_EQ(why, "");
    EXPECT_EQ(mirrored, r.language == 0x0401);
  }
}

// A model with the paper-list option shows its two buttons, set from the settings' flag; OK
// stores the user's choice into the flag, Cancel leaves it.
TEST_F(CustomPaperDialog, TheModelsPaperListOptionIsShownAndStoredByOk) {
  ModelRecord* model = data->GetModelInfo();
  ASSERT_NE(model, nullptr);
  WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::PaperListOption.mask);
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    WriteField(&record, SettingsBit::PaperListOption.field,
               ReadField(&record, SettingsBit::PaperListOption.field) & ~SettingsBit::PaperListOption.mask);
    bool shown = false;
    int onBefore = -1, offBefore = -1;
    Run([&](sheetdriver::Driver& d) {
      shown = d.Visible(Dlg::kOptionGroup) && d.Visible(Dlg::kOptionOn) && d.Visible(Dlg::kOptionOff);
      onBefore = d.Checked(Dlg::kOptionOn);
      offBefore = d.Checked(Dlg::kOptionOff);
      d.Click(Dlg::kOptionOn);
      if (ok)
        d.Ok();
      else
        d.Cancel();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(onBefore, BST_UNCHECKED);
    EXPECT_EQ(offBefore, BST_CHECKED);
    EXPECT_EQ((ReadField(&record, SettingsBit::PaperListOption.field) & SettingsBit::PaperListOption.mask) != 0, ok);
  }
}

// The tab's list: which stored sizes a paper source can feed, and the copy of a chosen size
// into the settings record's block of the list's form.
TEST_F(CustomPaperDialog, TheTabsListFitsSourcesAndCopiesAChosenSize) {
  StoreNarrow({NarrowBytes("Wide", 2159, 2794, 2, 0), NarrowBytes("Wider", 2169, 2794, 2, 0),
               NarrowBytes("Least", 762, 1270, 2, 0), NarrowBytes("Letter", 8500, 11000, 0, 0),
               NarrowBytes("Over", 8510, 11000, 0, 0), NarrowBytes("Narrow", 3000, 5000, 0, 0),
               NarrowBytes("Narrower", 2990, 5000, 0, 0), NarrowBytes("Unit 1", 2169, 2794, 1, 0)});
  CustomPaperSizes sizes;
  ASSERT_TRUE(sizes.Load(data));
  ASSERT_EQ(sizes.Count(), 8u);
  EXPECT_EQ(sizes.StoredCount(), 8u);
  // A source of 127 to 355.6 mm in length and 76.2 to 215.9 mm in width.
  std::vector<uint8_t> bin(modelrec::InputBin::kSize, 0);
  ModelCapabilityRecord head{modelrec::kCatInputBin, 0, static_cast<uint32_t>(modelrec::InputBin::kSize), 0};
  std::memcpy(bin.data(), &head, sizeof head);
  WriteField(bin.data(), modelrec::InputBin::ExtentY, uint16_t{3556});
  WriteField(bin.data(), modelrec::InputBin::MinExtentY, uint16_t{1270});
  WriteField(bin.data(), modelrec::InputBin::ExtentX, uint16_t{2159});
  WriteField(bin.data(), modelrec::InputBin::MinExtentX, uint16_t{762});
  const auto* source = reinterpret_cast<const ModelCapabilityRecord*>(bin.data());
  const bool fits[] = {true, false, true, true, false, true, false, false};
  for (size_t k = 0; k < sizes.Count(); ++k) EXPECT_EQ(sizes.FitsSource(k, source), fits[k]) << platform::Utf16ToUtf8(sizes.Name(k, 0));
  EXPECT_FALSE(sizes.FitsSource(8, source));
  EXPECT_FALSE(sizes.FitsSource(0, nullptr));

  WriteField(&record, CUSTOM_PAPER_FIELD(1, flags), 0xF0u | 2u);
  ASSERT_TRUE(sizes.CopyInto(&record, 3, CustomPaperSizes::Block::PrintSize));
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(1, width)), 8500u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(1, length)), 11000u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(1, number)), 3u);
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(1, flags)), 0xF0u) << "the unit replaced, the other bits kept";
  EXPECT_STREQ(reinterpret_cast<const char*>(&record) + CUSTOM_PAPER_FIELD(1, name).offset, "Letter");
  EXPECT_FALSE(sizes.CopyInto(&record, 8, CustomPaperSizes::Block::PageSize));

  Prepare(&pd, 0x042A);
  Store(WideBytes(u"Th\u1EBB", 4000, 6000, 0, 0), 1);
  ASSERT_TRUE(sizes.Load(data));
  ASSERT_EQ(sizes.Form(), list::Form::Wide);
  ASSERT_TRUE(sizes.CopyInto(&record, 0, CustomPaperSizes::Block::PageSize));
  EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_WIDE_FIELD(0, width)), 4000u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(&record) +
                                                              CUSTOM_PAPER_WIDE_FIELD(0, name).offset)),
            u"Th\u1EBB");
}

// The limits and the start size the tab gives the dialog: the automatic bin's limits (tenths
// of a millimetre) or, without input bins, 355.6 by 147.3 to 215.9 by 78.7 mm; in inches
// truncated to hundredths, with a longest 48.03 inches offered as 48.00.
TEST_F(CustomPaperDialog, TheTabGivesTheSourcesLimitsInTheDialogsUnit) {
  struct Row {
    const char* what;
    bool colourPrinter;
    uint16_t language;
    bool noBins;
    uint16_t maxLength;
    std::pair<int, int> length, width;
    const char* startLength;
    const char* startWidth;
  };
  const Row rows[] = {
      {"monochrome, inches", false, 0x0409, false, 0, {500, 1400}, {300, 850}, "11.00", "8.50"},
      {"monochrome, millimetres", false, 0x0809, false, 0, {1270, 3556}, {762, 2159}, "279.4", "215.9"},
      {"colour, inches", true, 0x0409, false, 0, {582, 4724}, {354, 1259}, "11.00", "8.50"},
      {"colour, millimetres", true, 0x0407, false, 0, {1480, 12000}, {900, 3200}, "279,4", "215,9"},
      {"no input bins, inches", false, 0x0409, true, 0, {579, 1400}, {309, 850}, "11.00", "8.50"},
      {"no input bins, millimetres", false, 0x0809, true, 0, {1473, 3556}, {787, 2159}, "279.4", "215.9"},
      {"48.03 inches long", false, 0x0409, false, 12200, {500, 4800}, {300, 850}, "11.00", "8.50"},
      {"a start size longer than the source", false, 0x0809, false, 2500, {1270, 2500}, {762, 2159}, "250.0", "215.9"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    BinsPrinterData bins;
    if (r.colourPrinter) {
      UseColourPrinter(r.language);
    } else {
      ASSERT_TRUE(bins.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      WCHAR text[8];
      bins.LoadString(kBlackString, text, 8, nullptr, false);
      bins.noBins = r.noBins;
      bins.maxLength = r.maxLength;
      Prepare(&bins, r.language);
    }
    std::pair<int, int> length, width;
    std::string startLength, startWidth;
    Run([&](sheetdriver::Driver& d) {
      length = SpinRange(d, Dlg::kLengthSpin);
      width = SpinRange(d, Dlg::kWidthSpin);
      startLength = Text(d, Dlg::kLengthEdit);
      startWidth = Text(d, Dlg::kWidthEdit);
      d.Cancel();
    });
    EXPECT_EQ(length, r.length);
    EXPECT_EQ(width, r.width);
    EXPECT_EQ(startLength, r.startLength);
    EXPECT_EQ(startWidth, r.startWidth);
    collection.SetPrinterData(&pd);
  }
}

// A custom page size whose list is gone falls back to the default paper; with a list the
// page size stays and the settings say a list exists.
TEST_F(CustomPaperDialog, ACustomPageSizeWithoutAListBecomesTheDefaultPaper) {
  for (auto [language, code] : {std::pair<uint16_t, short>{0x0409, DMPAPER_LETTER}, {0x0407, DMPAPER_A4}}) {
    SCOPED_TRACE(language);
    Prepare(&pd, language);
    ChooseCustom(0);
    WriteField(&record, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(ModelPapers()));
    WriteField(&record, CUSTOM_PAPER_FIELD(0, flags), SettingsBit::CustomPaperListExists);
    DEVMODEW devmode = *pd.GetDevMode();
    CustomPaperSizes sizes;
    EXPECT_EQ(sizes.CheckPageSize(data, &record, &devmode), ModelPaperWith(static_cast<uint16_t>(code)));
    EXPECT_EQ(devmode.dmPaperSize, code);
    EXPECT_EQ(ReadField(&record, SETTINGS_FIELD(PrintSizeIndex)), 0u);
    EXPECT_EQ(ReadField(&record, CUSTOM_PAPER_FIELD(0, flags)) & SettingsBit::CustomPaperListExists, 0u);
  }
  StoreNarrow({NarrowBytes("Card", 4000, 6000, 0, 1)});
  ChooseCustom(0);
  DEVMODEW devmode = *pd.GetDevMode();
  CustomPaperSizes sizes;
  EXPECT_EQ(sizes.CheckPageSize(data, &record, &devmode), ModelPapers());
  EXPECT_EQ(devmode.dmPaperSize, list::kFirstPaperCode);
  EXPECT_NE(ReadField(&record, CUSTOM_PAPER_FIELD(0, flags)) & SettingsBit::CustomPaperListExists, 0u);
}

// The Korean and Vietnamese texts are longer: the dialog is 35 pixels wider and the width
// field moves right by 38.
TEST_F(CustomPaperDialog, KoreanAndVietnameseWidenTheDialog) {
  auto measure = [&](uint16_t language) {
    Prepare(&pd, language);
    std::pair<int, int> widths;
    Run([&](sheetdriver::Driver& d) {
      RECT window{}, field{};
      GetWindowRect(d.Window(), &window);
      GetWindowRect(d.Control(Dlg::kWidthEdit), &field);
      widths = {window.right - window.left, field.left - window.left};
      d.Cancel();
    });
    return widths;
  };
  const std::pair<int, int> english = measure(0x0409);
  for (uint16_t language : {uint16_t{0x0412}, uint16_t{0x042A}}) {
    const std::pair<int, int> wider = measure(language);
    EXPECT_EQ(wider.first - english.first, 35) << std::hex << language;
    EXPECT_EQ(wider.second - english.second, 38) << std::hex << language;
  }
}

}  // namespace
