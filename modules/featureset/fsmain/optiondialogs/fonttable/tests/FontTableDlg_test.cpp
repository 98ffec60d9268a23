// The font substitution table dialog opened by its own code on the sample printers and driven
// through the sheet driver: the stored table shown face by face, edits kept until OK, the
// stored value after OK (the older value removed), nothing stored after Cancel, the close box
// or the Defaults button alone, and its pictures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FontTableFixture.h"
#include "optiondialogs/fonttable/FontTableDlg.h"
#include "DialogPicture.h"
#include "sheetdriver.h"
#include "zotest.h"

namespace {

using fonttable::Table;

class FontTableDialog : public fonttable::FontTableTest {};

TEST_F(FontTableDialog, EditsAreStoredOnOkOnlyAndTheOlderValueGoes) {
  constexpr int kDefaultsButton = CFontTableDlg::kDefaults;
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    std::optional<Table> stored;
    std::vector<std::pair<std::u16string, std::u16string>> picks;  // face, device font ("None": no substitution)
    bool defaults;
    End end;
    std::optional<Table> after;  // nullopt: no stored value
  } rows[] = {
      {"no table stored: looking at the default table stores nothing", std::nullopt, {}, false, kCancel, std::nullopt},
      {"no table stored: a face mapped and OK", std::nullopt, {{u"Liberation Serif", u"Times New Roman"}}, false, kOk,
       Table{{u"Liberation Serif", u"Times New Roman"}}},
      {"a face not installed, a device font not listed and the second entry of a face are dropped",
       Table{{u"Gone Face", u"Arial"}, {u"DejaVu Sans", u"No Such Font"}, {u"Liberation Sans", u"Arial"},
             {u"Liberation Sans", u"Courier"}},
       {}, false, kOk, Table{{u"Liberation Sans", u"Arial"}}},
      {"None removes a face", Table{{u"DejaVu Serif", u"Courier"}, {u"Liberation Sans", u"Arial"}},
       {{u"Liberation Sans", u"None"}}, false, kOk, Table{{u"DejaVu Serif", u"Courier"}}},
      {"every face None stores an empty table", Table{{u"Liberation Sans", u"Arial"}}, {{u"Liberation Sans", u"None"}},
       false, kOk, Table{}},
      {"a face moved to another font", Table{{u"Liberation Sans", u"Arial"}}, {{u"Liberation Sans", u"Letter Gothic"},
       {u"DejaVu Sans Mono", u"Courier"}}, false, kOk, Table{{u"DejaVu Sans Mono", u"Courier"}, {u"Liberation Sans", u"Letter Gothic"}}},
      {"Defaults then Cancel", Table{{u"Liberation Sans", u"Arial"}}, {}, true, kCancel, Table{{u"Liberation Sans", u"Arial"}}},
      {"Defaults then OK stores the default table (no installed face has a printer font of its name)",
       Table{{u"Liberation Sans", u"Arial"}}, {}, true, kOk, Table{}},
      {"edits then the close box", Table{{u"Liberation Sans", u"Arial"}}, {{u"Liberation Sans", u"None"}}, false, kCloseBox,
       Table{{u"Liberation Sans", u"Arial"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fonttable::Printer p(testmachine::kColour);
    p.SetTable(row.stored);
    p.SetOlderValue();
    CFontTableDlg dialog;
    INT_PTR answer = -1;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &p.record, &p.collection); },
        [&](sheetdriver::Driver& d) {
          for (const auto& [face, device] : row.picks) fonttable::Pick(d, face, device);
          if (row.defaults) d.Click(kDefaultsButton);
          if (row.end == kOk) d.Ok();
          if (row.end == kCancel) d.Cancel();
          if (row.end == kCloseBox) d.Close();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, row.end == kOk ? 1 : 0);
    EXPECT_EQ(p.StoredTable(), row.after);
    EXPECT_EQ(p.HasOlderValue(), row.end != kOk) << "OK removes the older value, nothing else does";
  }
}

TEST_F(FontTableDialog, TheListsShowTheStoredTableAndFollowTheSelection) {
  fonttable::Printer p(testmachine::kColour);
  p.SetTable(Table{{u"DejaVu Sans", u"Courier"}, {u"Liberation Sans", u"Arial"}});
  CFontTableDlg dialog;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection); },
      [&](sheetdriver::Driver& d) {
        const std::vector<std::u16string> devices = fonttable::Items(d, CFontTableDlg::kDeviceFonts);
        EXPECT_EQ(devices, (std::vector<std::u16string>{u"None", u"Arial", u"Courier", u"ITC Zapf Chancery SWA",
                                                         u"Letter Gothic", u"Times New Roman"}));
        const std::vector<std::u16string> shown = fonttable::Items(d, CFontTableDlg::kShown);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.size(), fonttable::Items(d, CFontTableDlg::kFaces).size()) << "a line for every installed face";
        EXPECT_EQ(shown[0], u"C059: <None>");
        const int sans = fonttable::LineOf(d, u"DejaVu Sans");
        const int liberation = fonttable::LineOf(d, u"Liberation Sans");
        ASSERT_GE(sans, 0);
        ASSERT_GE(liberation, 0);
        EXPECT_EQ(shown[static_cast<size_t>(sans)], u"DejaVu Sans: <Courier>");
        EXPECT_EQ(shown[static_cast<size_t>(liberation)], u"Liberation Sans: <Arial>");
        EXPECT_EQ(d.Selection(CFontTableDlg::kShown), 0) << "the first face is selected";
        EXPECT_EQ(d.SelectionText(CFontTableDlg::kDeviceFonts), u"None");
        d.Select(CFontTableDlg::kShown, liberation);
        EXPECT_EQ(d.SelectionText(CFontTableDlg::kDeviceFonts), u"Arial");
        d.SelectText(CFontTableDlg::kDeviceFonts, u"Times New Roman");
        EXPECT_EQ(d.Selection(CFontTableDlg::kShown), liberation) << "the edited line stays selected";
        EXPECT_EQ(d.SelectionText(CFontTableDlg::kShown), u"Liberation Sans: <Times New Roman>");
        d.Select(CFontTableDlg::kShown, sans);
        EXPECT_EQ(d.SelectionText(CFontTableDlg::kDeviceFonts), u"Courier");
        d.Click(CFontTableDlg::kDefaults);
        EXPECT_EQ(fonttable::Items(d, CFontTableDlg::kShown)[static_cast<size_t>(liberation)], u"Liberation Sans: <None>")
            << "the default table replaces the edited one in the dialog";
        d.Cancel();
      });
  EXPECT_EQ(run.failures, "");
}

TEST_F(FontTableDialog, PrinterFontNamesWithTheFullWidthPrefixShowMt) {
  EXPECT_EQ(CFontTableDlg::ShownDeviceName(u"\uFF24\uFF26Gothic"), u"MTGothic");
  EXPECT_EQ(CFontTableDlg::ShownDeviceName(u"\uFF24Gothic"), u"\uFF24Gothic");
  EXPECT_EQ(CFontTableDlg::ShownDeviceName(u"Arial"), u"Arial");
}

TEST_F(FontTableDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* name;
  } rows[] = {{testmachine::kMono, 0x0409, "font-table-mono.png"},
              {testmachine::kColour, 0x0409, "font-table-colour.png"},
              {testmachine::kColour, 0x0401, "font-table-colour-rtl.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fonttable::Printer p(row.printer, row.language);
    p.SetTable(Table{{u"DejaVu Sans", u"Courier"}, {u"Liberation Sans", u"Arial"}});
    CFontTableDlg dialog;
    EXPECT_EQ(DialogPictureDifference([&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection); },
                                      std::string(REFERENCE_DIR) + "/" + row.name),
              "");
  }
}

}  // namespace
