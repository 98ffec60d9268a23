// The panel's colour sample on the colour sample printer: which picture of the panel's set it
// shows for the document's colour mode, the model's colour class and the stored presets,
// whether it is adjusted, where it goes in the area, the background, and that painting leaves
// the document's settings as they are.
#include "colour/ColorPreview.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ColourDialogFixture.h"
#include "PreviewCanvas.h"
#include "colour/ColourListStore.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr int kItem = 2032;
constexpr COLORREF kPanelBlue = RGB(98, 151, 193);
constexpr COLORREF kBackground = RGB(240, 230, 200);
// The item at (20, 20), 120 x 90; with insets of 11 the 80 x 56 picture goes to (40, 37).
constexpr int kPictureX = 40, kPictureY = 37;
constexpr int32_t kInsets[4] = {11, 11, 11, 11};
// Frames of the panel's pictures: 2588-2590 (older engine), 2592-2594 (newer engine).
constexpr COLORREF kFrame2588 = RGB(0xC0, 0xC0, 0), kFrame2589 = RGB(0, 0xC0, 0xC0), kFrame2592 = RGB(0xC0, 0, 0),
                   kFrame2594 = RGB(0, 0, 0xC0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class PanelColourSample : public ColourDialog {
 protected:
  void SetUp() override {
    ColourDialog::SetUp();
    owner = CreateWindowExW(0, u"Static", u"panel", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                            pd.GetResourceModule(), nullptr);
    CreateWindowExW(0, u"Static", u"", WS_CHILD, 20, 20, 120, 90, owner, reinterpret_cast<HMENU>(kItem),
                    pd.GetResourceModule(), nullptr);
    SetColourClass(2);
    CColorList list;
    ColorAdjustValues lighter;
    lighter.lightness = 6;
    ColorAdjustValues turned;
    turned.hueRotation = 90;
    ASSERT_TRUE(list.Add(0, {}, 3, 0, 2, CColorListEntry().curve));
    ASSERT_TRUE(list.Add(1, lighter, 3, 0, 1, CColorListEntry().curve));
    ASSERT_TRUE(list.Add(2, turned, 3, 0, 2, CColorListEntry().curve));
    ASSERT_TRUE(WriteColorList(pd, list));
    Document().ColorMode = 0;
    Document().ColorAdj = 1;
  }
  void TearDown() override {
    DestroyWindow(owner);
    ColourDialog::TearDown();
  }
  void SetColourClass(uint32_t colourClass) {
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t flags = modelrec::Value(model, modelrec::Model::FlagsB) &
                           ~(modelrec::ModelBit::ColourClassMask << modelrec::ModelBit::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | (colourClass << modelrec::ModelBit::ColourClassShift));
  }
  // The settings the printer data hands the panel.
  DriverSettingsFields& Document() { return *reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings()); }
  // The sample as the panel draws it, with the panel's background.
  void Paint(PreviewCanvas& canvas, CApiCtrlSetCollection* from = nullptr) {
    CColorPreview preview(from ? from : &collection, owner);
    preview.Draw(canvas.Dc(), kItem, kInsets, &kBackground, true);
  }
  HWND owner = nullptr;
};

// Each row: the picture (by its frame colour at the picture's corner, drawn unadjusted under
// the security lock) and whether the picture drawn differs from it.
TEST_F(PanelColourSample, PictureAndAdjustmentFollowTheDocumentAndTheModel) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    COLORREF frame;
    bool adjusted;
  };
  const Row rows[] = {
      {"preset 1, older engine", [] {}, kFrame2589, true},
      {"preset 1, newer engine",
       [this] { rules::Put(pd.GetModelInfo(), modelrec::ModelBit::NewerColourEngine, true); },
       RGB(0, 0xA0, 0), true},
      {"preset 0 applies nothing", [this] { Document().ColorAdj = 0; }, kFrame2588, false},
      {"an id not in the list: the first, neutral preset", [this] { Document().ColorAdj = 9; }, kFrame2588,
       false},
      {"colour class 1: the document's sample kind, unadjusted",
       [this] {
         SetColourClass(1);
         Document().ColorAdjListId = 0;
       },
       RGB(0xC0, 0, 0xC0), false},
      {"reproduction 14", [this] { Document().ColorReprod = 14; }, kFrame2589, false},
      {"security lock",
       [this] { rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, true); },
       kFrame2589, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::NewerColourEngine, false);
    rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, false);
    SetColourClass(2);
    Document().ColorAdj = 1;
    Document().ColorAdjListId = 1;
    Document().ColorReprod = 0;
    r.arrange();
    const DriverSettingsFields before = Document();
    PreviewCanvas canvas(300, 200);
    Paint(canvas);
    EXPECT_EQ(std::memcmp(&before, &Document(), sizeof before), 0) << "painting only reads the document";
    // The same picture unadjusted, under the security lock.
    rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, true);
    PreviewCanvas plain(300, 200);
    Paint(plain);
    EXPECT_EQ(plain.At(kPictureX, kPictureY), r.frame);
    const bool differs = canvas.At(kPictureX + 40, kPictureY + 20) != plain.At(kPictureX + 40, kPictureY + 20);
    EXPECT_EQ(differs, r.adjusted);
  }
}

// Black and white output and models without colour presets: the grey picture with the
// document's brightness and contrast (brightness 40 adds 40 x 2.55 / 4, rounded, to each
// channel), unchanged when both are 0.
TEST_F(PanelColourSample, GreyPictureTakesTheDocumentsBrightness) {
  struct Row {
    const char* name;
    bool colourModel;
    uint16_t mode;
    int16_t brightness;
    COLORREF middle;
  };
  const Row rows[] = {
      {"black and white", true, 2, 40, RGB(154, 154, 154)},
      {"monochrome model", false, 0, 40, RGB(154, 154, 154)},
      {"monochrome model, no adjustment", false, 0, 0, kGrey},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::ColourDevice, r.colourModel);
    Document().ColorMode = r.mode;
    Document().GrayscaleA = r.brightness;
    Document().GrayscaleB = 0;
    PreviewCanvas canvas(300, 200);
    Paint(canvas);
    EXPECT_EQ(canvas.At(kPictureX + 40, kPictureY + 28), r.middle);
  }
}

// No stored presets: the neutral preset 0-3 of sample kind 2 is shown (2588, or 2594 on the
// newer engine), unadjusted by its zero values; the document keeps its values.
TEST_F(PanelColourSample, WithoutStoredPresetsTheNeutralOnesAreShown) {
  const uint32_t none = 0;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwColorListCheck", REG_DWORD, &none, sizeof none));
  Document().ColorAdjListId = 0;
  for (bool newer : {false, true}) {
    rules::Put(pd.GetModelInfo(), modelrec::ModelBit::NewerColourEngine, newer);
    CColorPreview preview(&collection, owner);
    PreviewCanvas canvas(300, 200);
    preview.Draw(canvas.Dc(), kItem, kInsets, &kBackground, true);
    EXPECT_EQ(canvas.At(kPictureX, kPictureY), newer ? kFrame2594 : kFrame2588);
    EXPECT_EQ(preview.Working().ColorAdjFlags & 0x1F, 3u);
    EXPECT_EQ(preview.Working().ColorAdjListId, 2u);
    EXPECT_EQ(Document().ColorAdjListId, 0u);
  }
}

// The background fills the area but its last column and row; the picture is centred in the
// inset area (truncated), a larger one cut to its middle part.
TEST_F(PanelColourSample, BackgroundAndPlacement) {
  Document().ColorAdj = 0;  // the neutral preset: picture 2588 as it is
  CColorPreview preview(&collection, owner);
  PreviewCanvas canvas(300, 200);
  preview.Draw(canvas.Dc(), kItem, nullptr, nullptr, true);
  EXPECT_EQ(canvas.At(20, 20), kPanelBlue);
  EXPECT_EQ(canvas.At(138, 108), kPanelBlue);
  EXPECT_EQ(canvas.At(139, 60), kCanvas) << "the last column shows what was there";
  EXPECT_EQ(canvas.At(60, 109), kCanvas) << "and the last row";
  EXPECT_EQ(canvas.At(19, 60), kCanvas);
  // Without insets: (120 - 80) / 2 = 20, (90 - 56) / 2 = 17.
  EXPECT_EQ(canvas.At(40, 37), kFrame2588);
  EXPECT_EQ(canvas.At(39, 37), kPanelBlue);

  // An area 3 pixels wider than the picture starts it 1 pixel in: insets 20 and 17 leave 83 of
  // the 120 from x = 40; 10 and 10 leave 70 of the 90 from y = 30, (70 - 56) / 2 = 7.
  const int32_t narrow[4] = {20, 10, 17, 10};
  PreviewCanvas second(300, 200);
  preview.Draw(second.Dc(), kItem, narrow, &kBackground, true);
  EXPECT_EQ(second.At(41, 37), kFrame2588);
  EXPECT_EQ(second.At(40, 37), kBackground);
  EXPECT_EQ(second.At(41, 36), kBackground);
  EXPECT_EQ(second.At(120, 92), kFrame2588) << "the picture's bottom-right corner";
  EXPECT_EQ(second.At(121, 92), kBackground);

  // An area smaller than the picture shows its middle: no frame inside, nothing outside.
  const int32_t tight[4] = {30, 30, 30, 30};
  PreviewCanvas third(300, 200);
  preview.Draw(third.Dc(), kItem, tight, &kBackground, true);
  EXPECT_NE(third.At(50, 50), kFrame2588);
  EXPECT_NE(third.At(50, 50), kBackground);
  EXPECT_EQ(third.At(110, 80), kBackground) << "60 x 30 of the picture from (50, 50)";
  EXPECT_NE(third.At(109, 79), kBackground);
}

TEST_F(PanelColourSample, NothingWithoutACollectionOrOwner) {
  CColorPreview detached(nullptr, owner);
  PreviewCanvas canvas(300, 200);
  detached.Draw(canvas.Dc(), kItem, kInsets, &kBackground, true);
  EXPECT_EQ(canvas.At(60, 60), kCanvas);
  CColorPreview noOwner(&collection, nullptr);
  noOwner.Draw(canvas.Dc(), kItem, kInsets, &kBackground, true);
  EXPECT_EQ(canvas.At(60, 60), kCanvas);
  EXPECT_FALSE(detached.Refresh());
}

}  // namespace
