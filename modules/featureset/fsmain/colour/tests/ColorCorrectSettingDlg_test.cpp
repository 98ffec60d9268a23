// The custom monitor dialog of the colour correction on the colour sample printer, run through
// the sheet driver as a user runs it: each box kept in step with its slider and the mark of the
// monitor definitions, the accepted number forms, the bounds, the OK check of each primary, the
// Default button, the write-back after OK only, and its pictures.
#include "colour/ColorCorrectSettingDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ColourDialogFixture.h"

namespace {

using Dlg = CColorCorrectSettingDlg;
constexpr int kRedX = 1508, kRedY = 1509, kGreenX = 1510, kGreenY = 1511, kGamma = 1514;
constexpr int kRedXSlider = 1062, kGammaSlider = 1068;
constexpr int kMark = 1588, kWhitePoint = 1594;  // the first button of each group
constexpr int32_t kSrgb[7] = {640, 330, 300, 600, 150, 60, 22};

class ColourCorrection : public ColourDialog {
 protected:
  // The record holds the given white point and values, and other settings' bits in 616.
  void Store(uint16_t choice, const int32_t (&values)[7]) {
    Fields().ColorProfileChoice = choice;
    std::memcpy(Fields().ColorProfilePrimaries, values, sizeof values);
  }
  sheetdriver::DialogOutcome Run(const std::function<void(sheetdriver::Driver&)>& user) {
    return sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
  }
  // The button of a group that shows checked; -1 when none.
  static int CheckedOf(sheetdriver::Driver& d, int first) {
    for (int i = 0; i < 6; ++i)
      if (d.Checked(first + i) == BST_CHECKED) return i;
    return -1;
  }
  Dlg dialog;
  INT_PTR answer = -2;
};

TEST(ColourCorrectionNumbers, AcceptedFormsAndFixedPointReadings) {
  using F = Dlg::NumberForm;
  struct Row {
    const char16_t* text;
    F form;
    int32_t thousandths, tenths;
  };
  const Row rows[] = {
      {u"", F::Empty, 0, 0},          {u".", F::Empty, 0, 0},          {u"1", F::Accepted, 1000, 10},
      {u"1.", F::Accepted, 1000, 10}, {u".5", F::Accepted, 500, 5},    {u"0.64", F::Accepted, 640, 6},
      {u".25", F::Accepted, 250, 2},  {u"2.2", F::Accepted, 2200, 22}, {u".123", F::Accepted, 123, 1},
      {u"0.640", F::Accepted, 640, 6}, {u".1239", F::Accepted, 123, 1}, {u"12", F::Rejected, 12000, 120},
      {u"-1", F::Rejected, 0, 0},     {u"1.2.3", F::Rejected, 1200, 12}, {u"0.6400", F::Rejected, 640, 6},
      {u"a", F::Rejected, 0, 0},      {u"1a", F::Rejected, 1000, 10},  {u"0.64x", F::Rejected, 640, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(r.text));
    EXPECT_EQ(Dlg::CheckNumberForm(r.text), r.form);
    EXPECT_EQ(Dlg::ReadFixedPoint(r.text, 3), r.thousandths);
    EXPECT_EQ(Dlg::ReadFixedPoint(r.text, 1), r.tenths);
  }
}

// A text pasted into a box (one change) as the user leaves it: the box's text, its slider and
// the value OK stores (the other coordinate of the primary is 0, so that OK passes).
TEST_F(ColourCorrection, EachBoxKeepsItsSliderAndClampsToItsBounds) {
  struct Row {
    int box, slider;
    const char16_t* pasted;
    const char* shown;
    int32_t stored;
  };
  const Row rows[] = {
      {kRedX, kRedXSlider, u"1", "1", 1000},         {kRedX, kRedXSlider, u"5", "1.000", 1000},
      {kRedX, kRedXSlider, u"1.5", "1.000", 1000},   {kRedX, kRedXSlider, u"12", "0.640", 640},
      {kRedX, kRedXSlider, u"-1", "0.640", 640},     {kRedX, kRedXSlider, u".1239", ".1239", 123},
      {kRedX, kRedXSlider, u".", ".", 640},          {kGamma, kGammaSlider, u"0", "1.0", 10},
      {kGamma, kGammaSlider, u"5", "3.0", 30},       {kGamma, kGammaSlider, u"2", "2", 20},
      {kGamma, kGammaSlider, u"1.8", "1.8", 18},     {kGamma, kGammaSlider, u".", "1.0", 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.box) + " " + platform::Utf16ToUtf8(r.pasted));
    Store(0x0031, kSrgb);
    Dlg one;
    std::string shown;
    int slider = -1;
    const auto run = sheetdriver::RunDialog([&] { (void)one.DoModal(nullptr, &record, &collection); },
                                            [&](sheetdriver::Driver& d) {
                                              if (r.box != kGamma) d.Paste(kRedY, u"0");
                                              d.Paste(r.box, r.pasted);
                                              shown = Utf8(d.Text(r.box));
                                              slider = SliderAt(d, r.slider);
                                              d.Ok();
                                            });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(slider, r.stored);
    EXPECT_EQ(Fields().ColorProfilePrimaries[r.box - kRedX], r.stored);
  }
}

// Typed key by key, each text is handled as it stands: "12" is "1" (1000) and then a rejected
// text that brings back that last accepted value.
TEST_F(ColourCorrection, TypedTextIsHandledAtEachKey) {
  Store(0x0031, kSrgb);
  std::string afterTwelve, afterMinus;
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Paste(kRedX, u"0");
    d.Type(kRedY, u"12");
    afterTwelve = Utf8(d.Text(kRedY));
    d.Type(kGreenX, u"0.2");
    d.Type(kGreenX, u"-", false);
    afterMinus = Utf8(d.Text(kGreenX));
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(afterTwelve, "1.000");
  EXPECT_EQ(afterMinus, "0.200");
  EXPECT_EQ(Fields().ColorProfilePrimaries[1], 1000);
  EXPECT_EQ(Fields().ColorProfilePrimaries[2], 200);
}

// The mark follows the white point and all seven values; Cancel then leaves the record as it
// was, byte for byte.
TEST_F(ColourCorrection, TheMarkFollowsTheValuesAndCancelKeepsTheRecord) {
  Store(0xA531, kSrgb);
  DriverSettingsFields before = Fields();
  std::vector<int> marks;
  int whitePoint = -1;
  const auto run = Run([&](sheetdriver::Driver& d) {
    whitePoint = CheckedOf(d, kWhitePoint);
    marks.push_back(CheckedOf(d, kMark));
    d.Click(kWhitePoint + 5);  // 9300 K
    marks.push_back(CheckedOf(d, kMark));
    d.Click(kWhitePoint + 3);  // 6500 K
    marks.push_back(CheckedOf(d, kMark));
    d.Paste(kGreenX, u"0.210");
    marks.push_back(CheckedOf(d, kMark));
    d.Paste(kGreenY, u"0.710");
    marks.push_back(CheckedOf(d, kMark));
    d.Paste(kRedX, u"0.641");
    marks.push_back(CheckedOf(d, kMark));
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(whitePoint, 3);
  EXPECT_EQ(marks, (std::vector<int>{1, 5, 1, 5, 0, 5}));
  EXPECT_EQ(std::memcmp(&before, &Fields(), sizeof before), 0);
}

// The slider writes its box, which moves the mark; keys step it by one.
TEST_F(ColourCorrection, ASliderMoveWritesItsBox) {
  Store(0x0031, kSrgb);
  std::string redX, gamma;
  int mark = -1;
  const auto run = Run([&](sheetdriver::Driver& d) {
    SetFocus(d.Control(kRedXSlider));
    d.Press(sheetdriver::Key::Right);
    redX = Utf8(d.Text(kRedX));
    mark = CheckedOf(d, kMark);
    SetFocus(d.Control(kGammaSlider));
    d.Press(sheetdriver::Key::Left);
    gamma = Utf8(d.Text(kGamma));
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(redX, "0.641");
  EXPECT_EQ(mark, 5);
  EXPECT_EQ(gamma, "2.1");
  EXPECT_EQ(Fields().ColorProfilePrimaries[0], 641);
  EXPECT_EQ(Fields().ColorProfilePrimaries[6], 21);
  EXPECT_EQ(Fields().ColorProfileChoice & 0xFF, 0x35);
}

// Stored 0x0135 with the sRGB values: 6500 K and its mark; OK works the mark out again and
// keeps the other settings' bits.
TEST_F(ColourCorrection, OkWritesTheMarkWorkedOutAgain) {
  Store(0x0135, kSrgb);
  int whitePoint = -1, mark = -1;
  const auto run = Run([&](sheetdriver::Driver& d) {
    whitePoint = CheckedOf(d, kWhitePoint);
    mark = CheckedOf(d, kMark);
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(whitePoint, 3);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(Fields().ColorProfileChoice, 0x0131);
}

TEST_F(ColourCorrection, DefaultPutsBackTheStandardSet) {
  const int32_t odd[7] = {700, 200, 250, 500, 100, 50, 25};
  Store(0x7F50, odd);
  int mark = -1, whitePoint = -1, slider = -1;
  std::string greenY;
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Click(3);
    mark = CheckedOf(d, kMark);
    whitePoint = CheckedOf(d, kWhitePoint);
    slider = SliderAt(d, kRedXSlider);
    greenY = Utf8(d.Text(kGreenY));
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(whitePoint, 3);
  EXPECT_EQ(slider, 640);
  EXPECT_EQ(greenY, "0.600");
  EXPECT_EQ(Fields().ColorProfileChoice, 0x7F31);
  EXPECT_EQ(std::memcmp(Fields().ColorProfilePrimaries, kSrgb, sizeof kSrgb), 0);
}

// x + y above 1.000 for a primary keeps the dialog open with the message, the x box of the
// first such primary selected; the record is not written.
TEST_F(ColourCorrection, OkRefusesAPrimaryBeyondTheChart) {
  Store(0x0031, kSrgb);
  DriverSettingsFields before = Fields();
  bool open = false, focusOnRedX = false;
  DWORD selection = 0;
  const auto run = Run([&](sheetdriver::Driver& d) {
    d.Paste(kRedX, u"0.700");
    d.Paste(kRedY, u"0.400");
    d.Paste(kGreenX, u"0.900");  // green fails too: only red is reported
    d.Ok();
    open = d.Open();
    focusOnRedX = GetFocus() == d.Control(kRedX);
    selection = static_cast<DWORD>(SendMessageW(d.Control(kRedX), EM_GETSEL, 0, 0));
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_TRUE(open);
  EXPECT_TRUE(focusOnRedX);
  EXPECT_EQ(selection, MAKELONG(0, 5));
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Utf8(boxes[0].text), "The x and y of one primary must not add up to more than 1.000.");
  EXPECT_EQ(Utf8(boxes[0].caption), "Custom Monitor");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK));
  EXPECT_EQ(std::memcmp(&before, &Fields(), sizeof before), 0);
}

// Stored values the boxes cannot show: coordinates outside 0-1000 come to the nearer bound
// without a series of replaced texts; a gamma outside 10-30 and a white point above 5 are
// shown by no box or button and written back unchanged.
TEST_F(ColourCorrection, StoredValuesOutOfRangeAreBroughtIntoRange) {
  const int32_t wild[7] = {-5, 12000, 1500, 300, 150, 60, 40};
  Store(0x0095, wild);
  std::string redX, redY, gamma;
  int gammaSlider = -1, whitePoint = 0, mark = -1;
  const auto run = Run([&](sheetdriver::Driver& d) {
    redX = Utf8(d.Text(kRedX));
    redY = Utf8(d.Text(kRedY));
    gamma = Utf8(d.Text(kGamma));
    gammaSlider = SliderAt(d, kGammaSlider);
    whitePoint = CheckedOf(d, kWhitePoint);
    mark = CheckedOf(d, kMark);
    d.Paste(kRedY, u"0.3");  // so that OK passes the red pair
    d.Paste(kGreenX, u"0.3");
    d.Ok();
  });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(redX, "0.000");
  EXPECT_EQ(redY, "1.000");
  EXPECT_EQ(gamma, "");
  EXPECT_EQ(gammaSlider, 30);
  EXPECT_EQ(whitePoint, -1);
  EXPECT_EQ(mark, 5);
  EXPECT_EQ(Fields().ColorProfileChoice, 0x0095);
  EXPECT_EQ(Fields().ColorProfilePrimaries[0], 0);
  EXPECT_EQ(Fields().ColorProfilePrimaries[6], 40);
}

TEST_F(ColourCorrection, Pictures) {
  Store(0x0031, kSrgb);
  const auto run = Run([&](sheetdriver::Driver& d) {
    Picture(d, "colour-correction.png");
    d.Cancel();
  });
  EXPECT_EQ(run.failures, "");
  pd.uiLanguage = 0x0401;
  Dlg arabic;
  const auto rtl = sheetdriver::RunDialog([&] { (void)arabic.DoModal(nullptr, &record, &collection); },
                                          [&](sheetdriver::Driver& d) {
                                            Picture(d, "colour-correction-rtl.png");
                                            d.Cancel();
                                          });
  EXPECT_EQ(rtl.failures, "");
}

}  // namespace
