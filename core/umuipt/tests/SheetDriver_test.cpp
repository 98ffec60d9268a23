// The sheet driver on the one machine of the sample printers: sheets opened as the printing
// system opens them, what the driver reads back, and every failure named.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "printerdata/DevModeLayout.h"
#include "samplemachine.h"
#include "sheetdriver.h"
#include "win/compstui.h"

namespace {

class SheetDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { samplemachine::Make(); }
};

// Printer properties of each sample printer open under its name; OK answers OK and the
// printer's DEVMODE, read back as an application reads it, carries the driver's private part.
// Printing preferences open too, or say why there is nothing to show.
TEST_F(SheetDriverTest, SheetsOfTheSamplePrinters) {
  for (const char16_t* printer : {samplemachine::kMono, samplemachine::kColour}) {
    const std::u16string name = printer;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    sheetdriver::SheetRequest request;
    request.printer = printer;
    request.kind = sheetdriver::SheetKind::Device;
    std::u16string caption;
    const sheetdriver::SheetOutcome device = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      WCHAR text[128] = {};
      GetWindowTextW(d.Window(), text, 128);
      caption = text;
      EXPECT_FALSE(d.PageTitles().empty());
      d.Ok();
    });
    EXPECT_EQ(device.why, "");
    EXPECT_EQ(device.failures, "");
    EXPECT_EQ(device.answer, CPSUI_OK);
    EXPECT_EQ(caption, name + u" Properties");
    ASSERT_EQ(device.stored.size(), devmode::kTotalSize);
    EXPECT_NE(sheetdriver::SheetOutcome::PrivatePart(device.stored), nullptr);

    request.kind = sheetdriver::SheetKind::Document;
    const sheetdriver::SheetOutcome document =
        sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) { d.Cancel(); });
    if (!document.shown) {
      EXPECT_NE(document.why.find("has no pages"), std::string::npos) << document.why;
    } else {
      EXPECT_EQ(document.answer, CPSUI_CANCEL);
      EXPECT_EQ(document.output.size(), devmode::kTotalSize);
    }
  }
}

TEST_F(SheetDriverTest, AFailureToOpenSaysWhy) {
  const struct {
    const char* name;
    std::u16string printer;
    std::string module;
    const char* why;
  } cases[] = {
      {"no such printer", u"Nowhere", "", "cannot open the printer Nowhere"},
      {"no such library", samplemachine::kMono, "C:\\nowhere\\VZUUQX64.dll", "cannot load C:\\nowhere\\VZUUQX64.dll"},
      {"a library without the entry point", samplemachine::kMono,
       std::string(samplemachine::kDriverDirectory) + "VZRcQX64.dll", "has no DrvDevicePropertySheets"},
  };
  for (const auto& c : cases) {
    sheetdriver::SheetRequest request;
    request.printer = c.printer;
    request.kind = sheetdriver::SheetKind::Device;
    request.module = c.module;
    bool ran = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver&) { ran = true; });
    EXPECT_FALSE(ran) << c.name;
    EXPECT_FALSE(r.shown) << c.name;
    EXPECT_NE(r.why.find(c.why), std::string::npos) << c.name << ": " << r.why;
  }
}

// What a user cannot do is a failure the test sees, never a silent nothing: a missing control,
// a missing page, a disabled button; a sheet the actions leave open is cancelled and noted.
TEST_F(SheetDriverTest, ActionsAUserCannotTakeAreNamed) {
  sheetdriver::SheetRequest request;
  request.printer = samplemachine::kMono;
  request.kind = sheetdriver::SheetKind::Device;
  bool answers[3] = {true, true, true};
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    answers[0] = d.Click(4242);
    answers[1] = d.Page(99);
    answers[2] = d.Apply();  // nothing changed yet: Apply is disabled
  });
  EXPECT_FALSE(answers[0] || answers[1] || answers[2]);
  EXPECT_EQ(r.failures,
            "click 4242: no control with that id\npage 99: no such page\nApply: disabled\n"
            "the sheet was left open: cancelled\n");
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
}

}  // namespace
