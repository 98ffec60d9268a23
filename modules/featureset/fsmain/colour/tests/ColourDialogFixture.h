// The colour dialogs' fixture: the dialog base's machine on the colour sample printer C750MF,
// the dialogs run through the sheet driver, and what a test reads of a driven dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BaseDlgFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/text.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "zotest.h"

class ColourDialog : public BaseDialog {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
  void SetUp() override {
    BaseDialog::SetUp();
    platform::ClearMessageBoxLog();
  }
  DriverSettingsFields& Fields() { return *reinterpret_cast<DriverSettingsFields*>(&record); }

  static std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }
  static int SliderAt(sheetdriver::Driver& d, int id) {
    return static_cast<int>(SendMessageW(d.Control(id), TBM_GETPOS, 0, 0));
  }
  // The window compared with its reference picture in colour/tests/reference/.
  static void Picture(sheetdriver::Driver& d, const std::string& name) {
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(ZO_COLOUR_REFERENCE_DIR) + "/" + name), "");
  }
};
