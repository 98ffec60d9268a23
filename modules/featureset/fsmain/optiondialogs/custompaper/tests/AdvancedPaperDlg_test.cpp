// The custom paper size dialog opened as the Basic tab opens it (CustomPaperSizes::RunDialog)
// on the sample printers and driven through the sheet driver as a user would: adding,
// applying, deleting, what OK stores and what Cancel leaves, the fields' units and decimal
// separators, and the limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "CustomPaperBytes.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/custompaper/AdvancedPaperDlg.h"
#include "optiondialogs/custompaper/CustomPaperSizes.h"
#include "platform/text.h"
#include "printerdata/CustomPaperListLayout.h"
#include "sheetdriver.h"

namespace {

using custompaperbytes::NarrowBytes;
using Dlg = CAdvancedPaperDlg;
namespace list = custompaperlist;

class CustomPaperDialog : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    pd.uiLanguage = 0x0409;
    // The sample printers print PDF, with which the dialog keeps the stored list: PCL XL.
    WriteField(pd.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
    Store({}, 0);
    // The settings as the sheet keeps them: Letter, the model's first paper.
    std::memcpy(&record, pd.GetDriverSettings(), sizeof record);
    WriteField(&record, SETTINGS_FIELD(PaperSizeIndex), uint16_t{0});
    WriteField(&record, SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
    pd.GetDevMode()->dmPaperSize = DMPAPER_LETTER;
  }
  void Store(const std::vector<uint8_t>& data, uint32_t count) {
    ASSERT_TRUE(pd.SetPrinterDataValue(list::kCountValue, REG_DWORD, &count, sizeof count));
    ASSERT_TRUE(pd.SetPrinterDataValue(list::kDataValue, REG_BINARY, data.data(), static_cast<uint32_t>(data.size())));
  }
  std::vector<uint8_t> StoredData() {
    uint32_t size = 0;
    pd.GetPrinterDataValue(list::kDataValue, nullptr, &size);
    std::vector<uint8_t> data(size);
    if (size) {
      EXPECT_TRUE(pd.GetPrinterDataValue(list::kDataValue, data.data(), &size));
    }
    return data;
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
  static std::string Text(sheetdriver::Driver& d, int id) { return platform::Utf16ToUtf8(d.Text(id)); }
  uint16_t ModelPapers() { return static_cast<uint16_t>(pd.CountCapabilities(modelrec::kCatPaper)); }
};

TEST_F(CustomPaperDialog, AddApplyDeleteAndOkStoreTheList) {
  CustomPaperSizes sizes;
  ASSERT_TRUE(sizes.Load(&pd));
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

}  // namespace
