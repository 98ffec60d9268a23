// The Poster page on printing preferences of both sample printers, opened as the printing
// system opens it and driven through the sheet driver as a user drives it: the page among the
// sheet's pages, its controls from the stored poster record, its enabling rules, what OK
// stores (the record, the layout features a poster switches off, the DEVMODE's duplex) and
// Cancel does not, the page list refused while typing and when the page is left, the advanced
// button, the preview's tiles, and the pictures of the page in English and Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "sheetdriver.h"
#include "tab/PosterTab.h"
#include "testmachine.h"
#include "zotest.h"

namespace pb = posterblock;

namespace {

using Tab = ApiControlSetPoster;
constexpr char16_t kTitle[] = u"Poster";

sheetdriver::SheetRequest Preferences(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.kind = sheetdriver::SheetKind::Document;
  return request;
}

std::string Name(const std::u16string& text) { return std::string(text.begin(), text.end()); }

struct Record {
  uint32_t layout = pb::kOneByOne;
  uint16_t format = 0, range = 0;
  std::string list;
  uint32_t tiles = 1;
};

// The printer's stored settings (global and the user's) with the poster record given.
void StoreRecord(const char16_t* printer, const Record& r) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* record = reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(pb::kId, pb::kSubId));
  ASSERT_NE(record, nullptr);
  WriteField(record, pb::Layout, r.layout);
  WriteField(record, pb::TileCount, r.tiles);
  WriteField(record, pb::PrintFormat, r.format);
  WriteField(record, pb::PrintRange, r.range);
  std::memset(FieldText(record, pb::PageList), 0, 260);
  std::strncpy(FieldText(record, pb::PageList), r.list.c_str(), 259);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  PRINTER_INFO_8W global = {pd.GetDevMode()};
  PRINTER_INFO_9W user = {pd.GetDevMode()};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
  ClosePrinter(h);
}

Record ReadRecord(const char16_t* printer, std::vector<BYTE> devmode) {
  Record s;
  if (devmode.empty()) return s;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const auto* r = reinterpret_cast<const uint8_t*>(
      pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(devmode.data()), pb::kId, pb::kSubId));
  EXPECT_NE(r, nullptr);
  if (!r) return s;
  s.layout = ReadField(r, pb::Layout);
  s.tiles = ReadField(r, pb::TileCount);
  s.format = ReadField(r, pb::PrintFormat);
  s.range = ReadField(r, pb::PrintRange);
  const char* list = FieldText(const_cast<uint8_t*>(r), pb::PageList);
  s.list.assign(list, strnlen(list, 260));
  return s;
}

// The enabled state of the page's controls, in this order.
constexpr int kRuled[] = {Tab::kSizeList,   Tab::kFormatCaption, Tab::kPosterPages, Tab::kProofSheet,
                          Tab::kPosterAndProof, Tab::kRangeCaption, Tab::kAllSheets, Tab::kListedSheets,
                          Tab::kPageList,   Tab::kPageListHint,  Tab::kAdvanced};
std::string EnabledOf(sheetdriver::Driver& d) {
  std::string out;
  for (int id : kRuled) out += d.Enabled(id) ? '1' : '0';
  return out;
}

class PosterTab : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x0409);
  }
  void TearDown() override { platform::SetMessageBoxResponder({}); }
};

// What the page shows from each stored record, on both printers: the size chosen, the format
// and range radios, the list, and which controls the rules enable.
TEST_F(PosterTab, ThePageFromTheStoredRecord) {
  struct Row {
    const char* what;
    Record stored;
    int size, format, range;  // the size item, the checked radios
    const char16_t* list;
    const char* enabled;      // kRuled in order
  };
  const Row rows[] = {
      {"one sheet", {}, 0, Tab::kPosterPages, Tab::kAllSheets, u"", "10000000000"},
      {"3 x 3, both, listed", {0x30003, 2, 1, "2,4-5", 9}, 2, Tab::kPosterAndProof, Tab::kListedSheets, u"2,4-5",
       "11111111111"},
      {"2 x 2, proof sheet", {0x20002, 1, 0, "", 4}, 1, Tab::kProofSheet, Tab::kAllSheets, u"", "11111110001"},
      {"5 x 5, a format of none", {0x50005, 3, 0, "", 25}, 4, Tab::kPosterPages, Tab::kAllSheets, u"",
       "11111111001"},
  };
  const std::vector<std::u16string> sizes = {u"1 x 1 (8.50 x 11.00 in.)", u"2 x 2 (17.00 x 22.00 in.)",
                                             u"3 x 3 (25.50 x 33.00 in.)", u"4 x 4 (34.00 x 44.00 in.)",
                                             u"5 x 5 (42.50 x 55.00 in.)"};
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + ": " + row.what);
      StoreRecord(printer, row.stored);
      std::vector<std::u16string> titles;
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        titles = d.PageTitles();
        ASSERT_TRUE(d.Page(kTitle));
        EXPECT_EQ(d.Items(Tab::kSizeList), sizes);
        EXPECT_EQ(d.Selection(Tab::kSizeList), row.size);
        for (int id : {Tab::kPosterPages, Tab::kProofSheet, Tab::kPosterAndProof})
          EXPECT_EQ(d.Checked(id), id == row.format ? BST_CHECKED : BST_UNCHECKED) << id;
        for (int id : {Tab::kAllSheets, Tab::kListedSheets})
          EXPECT_EQ(d.Checked(id), id == row.range ? BST_CHECKED : BST_UNCHECKED) << id;
        EXPECT_EQ(d.Text(Tab::kPageList), row.list);
        EXPECT_EQ(EnabledOf(d), row.enabled);
        EXPECT_FALSE(d.Visible(Tab::kInformation));
        EXPECT_FALSE(d.Visible(Tab::kRestore));
        EXPECT_EQ(d.Text(Tab::kAdvanced), u"Ad&vanced...");
        d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      ASSERT_FALSE(titles.empty());
      EXPECT_EQ(titles.back(), kTitle) << "the poster's page comes after the driver's own and the watermark's";
    }
}

// What OK stores after the user's choices, and that Cancel stores nothing: the record, the
// layout features a poster switches off in the driver settings, and the DEVMODE's duplex.
TEST_F(PosterTab, ChoicesAreStoredAfterOkOnly) {
  struct Row {
    const char* what;
    int size;
    std::vector<int> clicks;
    const char16_t* list;
    bool ok;
    Record expected;
  };
  const Row rows[] = {
      {"3 x 3, every sheet", 2, {Tab::kPosterPages}, nullptr, true, {0x30003, 0, 0, "", 9}},
      {"2 x 2, both, listed", 1, {Tab::kPosterAndProof, Tab::kListedSheets}, u"1,3-4", true,
       {0x20002, 2, 1, "1,3-4", 4}},
      {"the proof sheet clears the list", 4, {Tab::kListedSheets, Tab::kProofSheet}, nullptr, true,
       {0x50005, 1, 0, "", 25}},
      {"back to one sheet", 0, {}, nullptr, true, {0x10001, 0, 0, "", 1}},
      {"cancelled", 3, {Tab::kPosterAndProof}, nullptr, false, {0x10001, 0, 0, "", 1}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + ": " + row.what);
      testmachine::Make(testmachine::SamplePrinters());
      std::string before;
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(kTitle));
        ASSERT_TRUE(d.Select(Tab::kSizeList, row.size));
        for (int id : row.clicks) d.Click(id);
        if (row.list) d.Type(Tab::kPageList, row.list);
        row.ok ? d.Ok() : d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      const Record s = ReadRecord(printer, r.stored);
      EXPECT_EQ(s.layout, row.expected.layout);
      EXPECT_EQ(s.tiles, row.expected.tiles);
      EXPECT_EQ(s.format, row.expected.format);
      EXPECT_EQ(s.range, row.expected.range);
      EXPECT_EQ(s.list, row.expected.list);
      const BYTE* settings = sheetdriver::SheetOutcome::PrivatePart(r.stored);
      ASSERT_NE(settings, nullptr);
      const bool poster = row.expected.layout != pb::kOneByOne;
      EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(NupPages)), 1u);
      if (poster) {
        EXPECT_FALSE(ReadBit(settings, SettingsBit::DuplexOn));
        EXPECT_FALSE(ReadBit(settings, SettingsBit::BookletOn));
        EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(ZoomPercent)), 100u);
        EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(r.stored.data())->dmDuplex, DMDUP_SIMPLEX);
      }
    }
}

// Typing refuses every character but digits, '-' and ','; leaving the page (here by OK) refuses
// a list the poster cannot print, names the list in its message and keeps the page.
TEST_F(PosterTab, ThePageListWhileTypingAndOnLeaving) {
  struct Row {
    const char16_t* typed;
    const char16_t* shown;
    bool accepted;
  };
  const Row rows[] = {
      {u"1,3,4", u"1,3,4", true}, {u"12-5", u"12-5", false}, {u"1,", u"1,", false}, {u",1", u",1", false},
      {u"1,,2", u"1,,2", false},  {u"-3", u"-3", false},     {u"1-2-3", u"1-2-3", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.typed));
    std::u16string message;
    bool stayed = false;
    platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
      message = text;
      return IDOK;
    });
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(kTitle));
          ASSERT_TRUE(d.Select(Tab::kSizeList, 1));
          d.Click(Tab::kListedSheets);
          d.Type(Tab::kPageList, row.typed);
          d.Type(Tab::kPageList, u"a", false);
          d.Type(Tab::kPageList, u" ", false);
          EXPECT_EQ(d.Text(Tab::kPageList), row.shown) << "a letter and a blank are refused as they are typed";
          d.Ok();
          stayed = d.Open();
          if (stayed) d.Cancel();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(stayed, !row.accepted);
    if (!row.accepted) EXPECT_NE(message.find(row.typed), std::u16string::npos) << Name(message);
    else EXPECT_EQ(message, u"");
  }
}

// The advanced button opens the module's dialog over the page; what it sets there is in the
// record after OK.
TEST_F(PosterTab, TheAdvancedDialogFromThePage) {
  bool shown = false;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(kTitle));
        EXPECT_FALSE(d.Enabled(Tab::kAdvanced)) << "one sheet has no poster options";
        ASSERT_TRUE(d.Select(Tab::kSizeList, 1));
        d.OnNextDialog([&](sheetdriver::Driver& dialog) {
          shown = true;
          dialog.Click(1826);  // crop marks
          dialog.Ok();
        });
        d.Click(Tab::kAdvanced);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(shown);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  const auto* record = reinterpret_cast<const uint8_t*>(
      pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(r.stored.data())), pb::kId, pb::kSubId));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(ReadField(record, pb::CropMarks), 1u);
  EXPECT_EQ(ReadField(record, pb::Layout), 0x20002u);
}

// The page as the user sees it: one sheet, 3 x 3 and 5 x 5 cut into numbered pieces, on both
// printers (the colour picture on the colour printer), and mirrored in Hebrew.
TEST_F(PosterTab, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    int size;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, 0, "poster-tab-M420DN-1x1.png"},
      {testmachine::kColour, 0x409, 2, "poster-tab-C750MF-3x3.png"},
      {testmachine::kMono, 0x409, 4, "poster-tab-M420DN-5x5.png"},
      {testmachine::kColour, 0x40D, 1, "poster-tab-C750MF-2x2-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(static_cast<int>(d.PageTitles().size()) - 1));
      ASSERT_TRUE(d.Select(Tab::kSizeList, row.size));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// The template follows the interface language.
TEST(PosterTabLanguage, TheTemplateByLanguage) {
  struct Row {
    uint16_t language;
    bool windows2000;
    uint16_t expected;
  };
  const Row rows[] = {{0x409, true, 124},  {0x409, false, 501}, {0x419, true, 124}, {0x40D, true, 119},
                      {0x401, true, 119},  {0x429, true, 119},  {0x411, true, 120}, {0x412, true, 121},
                      {0x804, true, 122},  {0x404, true, 123},  {0xC0, true, 122},  {0xC1, true, 123}};
  for (const Row& row : rows) EXPECT_EQ(Tab::TemplateFor(row.language, row.windows2000), row.expected) << row.language;
}

}  // namespace
