// The colour reproduction dialog on the colour sample printer, run through the sheet driver:
// the button and description of the stored choice by the model's colour vocabulary, values
// without a button kept, OK storing and Cancel not, the panel told at each pick, and a picture.
#include "colour/ColorReproduceDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "ColourDialogFixture.h"
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

// Drives the colour reproduction dialog with scripted clicks and checks both what it shows and
// what it leaves in the settings record. In a run one lambda opens the modal dialog on the
// fixture's record, while the other reads controls and clicks as long as the window exists,
// copying texts into locals that are compared after it has closed. The model's second-vocabulary
// bit and the ColorReprod field are the inputs, and the same field is the output. The constant
// here is the control id of the description text.
constexpr int kDescription = 1850;

class ColourReproduction : public ColourDialog {
 protected:
  // The button shown checked, -1 for none.
  static int CheckedButton(sheetdriver::Driver& d) {
    for (int id : ColorReproduceDlg::kButtons)
      if (d.Checked(id) == BST_CHECKED) return id;
    return -1;
  }
  std::string StringOf(uint32_t id) {
    // The buffer starts zeroed, so a lookup that writes nothing yields an empty string, not stray
    // characters.
    WCHAR text[260] = {};
    pd.LoadString(id, text, 260, nullptr, false);
    return platform::Utf16ToUtf8(text);
  }
};

TEST_F(ColourReproduction, ShowsTheStoredChoiceAndStoresThePickAfterOk) {
  struct Row {
    const char* name;
    bool second;
    uint16_t stored;
    int click;  // 0: none
    bool ok;
    int shown;
    uint32_t description;
    uint16_t written;
  };
  // Value 12 belongs to button 1523, which the second vocabulary hides: the dialog then shows 1518
  // and OK writes 0. Value 13 has no button either and also shows 1518, yet OK without a click
  // keeps 13.
  const Row rows[] = {
      {"10", false, 10, 0, true, 1521, 1174, 10},
      {"12 with the second vocabulary", true, 12, 0, true, 1518, 1186, 0},
      {"13 kept", false, 13, 0, true, 1518, 1170, 13},
      {"13 then 1", false, 13, 1519, true, 1518, 1170, 1},
      {"12 picked, second vocabulary", false, 3, 1523, true, 1011, 1173, 12},
      {"a pick and Cancel", false, 2, 1522, false, 1520, 1172, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The model bit and the record outlive a row, so both are set again before the next dialog
    // opens.
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::SecondColourVocabulary, r.second);
    Fields().ColorReprod = r.stored;
    ColorReproduceDlg dialog;
    int shown = -1;
    std::string description, afterClick, seventh;
    bool seventhVisible = false;
    const auto run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              shown = CheckedButton(d);
                                              description = Utf8(d.Text(kDescription));
                                              seventhVisible = d.Visible(1523);
                                              seventh = Utf8(d.Text(1523));
                                              if (r.click) {
                                                d.Click(r.click);
                                                afterClick = Utf8(d.Text(kDescription));
                                              }
                                              r.ok ? d.Ok() : d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(description, StringOf(r.description));
    EXPECT_EQ(seventhVisible, !r.second);
    if (!r.second) {
      EXPECT_EQ(seventh, StringOf(1166));
    }
    // The description has to follow the click while the dialog is still open: 1173 for the stored
    // 3 becomes 1176 for the picked 12.
    if (r.click == 1523) {
      EXPECT_EQ(afterClick, StringOf(1176));
    }
    EXPECT_EQ(Fields().ColorReprod, r.written);
  }
}

TEST_F(ColourReproduction, LabelsFollowTheVocabulary) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::SecondColourVocabulary, second);
    ColorReproduceDlg dialog;
    std::vector<std::string> labels;
    const auto run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                            [&](sheetdriver::Driver& d) {
                                              // Labels are gathered in kButtons order from visible
                                              // buttons, so the comparison checks order and number
                                              // as well as wording.
                                              for (int id : ColorReproduceDlg::kButtons)
                                                if (d.Visible(id)) labels.push_back(Utf8(d.Text(id)));
                                              d.Cancel();
                                            });
    EXPECT_EQ(run.failures, "");
    std::vector<std::string> expected;
    // The first vocabulary expects strings 1160 to 1166, the second 1180 to 1185, one label fewer.
    for (uint32_t i = 0; i < (second ? 6u : 7u); ++i) expected.push_back(StringOf((second ? 1180 : 1160) + i));
    EXPECT_EQ(labels, expected);
  }
}

// A pick tells the panel at once: the settings no longer match the applied profile, even when
// the dialog is cancelled.
TEST_F(ColourReproduction, APickTellsThePanelEvenWhenCancelled) {
  CPanelDlg panel(nullptr, &record, &collection);
  const char16_t marker[] = u"Office";
  // sizeof counts the terminating null too: seven UTF-16 units, 14 bytes.
  ASSERT_TRUE(pd.SetPrinterDataValue("Qv_CurrProfileName", REG_SZ, marker, sizeof marker));
  ColorReproduceDlg dialog;
  const auto run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(nullptr, &record, &collection, &panel); },
                                          [&](sheetdriver::Driver& d) {
                                            // Button 1520 stands for the value 2, so a pick stored
                                            // despite Cancel would show as 2 where 0 is expected.
                                            d.Click(1520);
                                            d.Cancel();
                                          });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(Fields().ColorReprod, 0);
  WCHAR name[32] = {};
  DWORD size = sizeof name;
  // The value must still exist after the pick; what is checked is that its text is no longer the
  // marker.
  ASSERT_TRUE(pd.GetPrinterDataValue("Qv_CurrProfileName", name, &size));
  EXPECT_NE(Utf8(name), "Office");
}

TEST_F(ColourReproduction, Picture) {
  Fields().ColorReprod = 10;
  ColorReproduceDlg dialog;
  const auto run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(nullptr, &record, &collection, nullptr); },
                                          [&](sheetdriver::Driver& d) {
                                            // The comparison needs the live window, so it comes
                                            // before Cancel.
                                            Picture(d, "colour-reproduction.png");
                                            d.Cancel();
                                          });
  EXPECT_EQ(run.failures, "");
}

}  // namespace
