#include "printerdata/TransparentBitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb {
  BYTE r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

const std::map<char, Rgb> kPalette = {
    {'M', {255, 0, 255}},  // magenta: the transparent colour (bottom-right pixel)
    {'R', {255, 0, 0}},    {'B', {0, 0, 255}},   {'N', {0, 255, 0}},
    {'K', {0, 0, 0}},      {'G', {128, 128, 128}}, {'Y', {10, 200, 30}},
};

// The picture, top row first. The first pixel in memory is magenta in both orientations,
// so magenta is also the reference colour of the greying.
const std::vector<std::string> kPicture = {
    "MRKBMY",
    "MGRKMM",
    "YMBNGM",
    "MKYMRM",
};

// A 24-bit DIB section painted with kPicture, bottom-up unless topDown.
HBITMAP MakePicture(bool topDown, BYTE** bitsOut = nullptr, int* strideOut = nullptr) {
  const int width = static_cast<int>(kPicture[0].size()), height = static_cast<int>(kPicture.size());
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = topDown ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  const int stride = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    BYTE* row = static_cast<BYTE*>(bits) + (topDown ? y : height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      Rgb c = kPalette.at(kPicture[y][x]);
      row[x * 3] = c.b;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.r;
    }
  }
  if (bitsOut) *bitsOut = static_cast<BYTE*>(bits);
  if (strideOut) *strideOut = stride;
  return bitmap;
}

// A 32-bit top-down target in a memory DC whose every pixel has its own colour.
class Canvas {
 public:
  static constexpr int kWidth = 16, kHeight = 12;
  Canvas() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Rgb c = Background(x, y);
        BYTE* p = bits_ + (y * kWidth + x) * 4;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      }
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  static Rgb Background(int x, int y) {
    return {static_cast<BYTE>(x * 13 + 7), static_cast<BYTE>(y * 17 + 3), 0x55};
  }
  Rgb At(int x, int y) const {
    const BYTE* p = bits_ + (y * kWidth + x) * 4;
    return {p[2], p[1], p[0]};
  }
  HDC dc() const { return dc_; }

  // Checks every pixel: inside the placed part of the picture, expected(letter) or the
  // background where the picture is magenta; the background everywhere else.
  template <class Expected>
  void Check(POINT at, RECT part, Expected expected, const std::string& what) const {
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        int px = x - at.x + part.left, py = y - at.y + part.top;
        bool inside = px >= part.left && px < part.right && py >= part.top && py < part.bottom;
        Rgb want = Background(x, y);
        if (inside && kPicture[py][px] != 'M') want = expected(kPicture[py][px]);
        if (!(At(x, y) == want) && ++wrong <= 5)
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << At(x, y) << ", want " << want;
      }
    EXPECT_EQ(wrong, 0) << what;
  }

 private:
  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

Rgb Original(char letter) { return kPalette.at(letter); }

// Grey values computed by hand from 0.30 R + 0.59 G + 0.11 B, truncated.
Rgb Greyed(char letter) {
  static const std::map<char, BYTE> grey = {{'R', 76}, {'B', 28}, {'N', 150}, {'K', 0}, {'G', 128}, {'Y', 124}};
  BYTE v = grey.at(letter);
  return {v, v, v};
}

constexpr RECT kWhole = {0, 0, 6, 4};

TEST(TransparentBitmap, DrawsEveryPixelButTheTransparentColour) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down source" : "bottom-up source");
    HBITMAP source = MakePicture(topDown);
    ASSERT_NE(source, nullptr);
    CTransparentBitmap picture;
    EXPECT_TRUE(picture.CreateFromBitmap(source));
    {
      Canvas canvas;
      picture.Draw(canvas.dc(), {3, 2});
      canvas.Check({3, 2}, kWhole, Original, "whole picture");
    }
    {
      Canvas canvas;
      const RECT part = {1, 1, 4, 3};
      picture.DrawAt(canvas.dc(), {10, 8}, &part);
      canvas.Check({10, 8}, part, Original, "part of the picture");
    }
    // The source stays the caller's and unchanged.
    EXPECT_EQ(GetObjectType(source), static_cast<DWORD>(OBJ_BITMAP));
    DeleteObject(source);
  }
}

TEST(TransparentBitmap, DisabledPairIsGreyedFromTheSourceInPlace) {
  BYTE* bits = nullptr;
  int stride = 0;
  HBITMAP source = MakePicture(false, &bits, &stride);
  ASSERT_NE(source, nullptr);
  CTransparentBitmap picture;
  ASSERT_TRUE(picture.CreateFromBitmap(source));
  ASSERT_TRUE(picture.CreateDisabledFromBitmap(source));

  // The source's own bits are greyed; magenta (the reference colour) and grey stay.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const BYTE* p = bits + (3 - y) * stride + x * 3;
      char letter = kPicture[y][x];
      Rgb want = letter == 'M' ? Original('M') : Greyed(letter);
      EXPECT_EQ((Rgb{p[2], p[1], p[0]}), want) << letter << " at " << x << "," << y;
    }

  Canvas disabled;
  picture.DrawDisabled(disabled.dc(), {0, 0});
  disabled.Check({0, 0}, kWhole, Greyed, "disabled picture");
  const RECT part = {2, 0, 6, 2};
  Canvas disabledPart;
  picture.DrawDisabledAt(disabledPart.dc(), {12, 10}, &part);
  disabledPart.Check({12, 10}, part, Greyed, "part of the disabled picture");
  // The normal pair was built before the greying and keeps its colours.
  Canvas normal;
  picture.Draw(normal.dc(), {0, 0});
  normal.Check({0, 0}, kWhole, Original, "normal picture after greying");
  DeleteObject(source);
}

TEST(TransparentBitmap, RebuildingReleasingAndTakingOwnership) {
  CTransparentBitmap picture;
  EXPECT_FALSE(picture.TakeBitmap(nullptr));
  EXPECT_FALSE(picture.LoadFromResource(nullptr, 9999)) << "no such bitmap resource";
  EXPECT_EQ(picture.GetImage(), nullptr);
  EXPECT_EQ(picture.GetMask(), nullptr);

  HBITMAP source = MakePicture(false);
  ASSERT_TRUE(picture.TakeBitmap(source));
  EXPECT_EQ(GetObjectType(source), 0u) << "the taken source is deleted";
  HBITMAP firstImage = picture.GetImage(), firstMask = picture.GetMask();
  ASSERT_NE(firstImage, nullptr);
  ASSERT_NE(firstMask, nullptr);
  BITMAP bm = {};
  ASSERT_EQ(GetObject(firstImage, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmWidth, 6);
  ASSERT_EQ(GetObject(firstMask, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 1);

  // Building again deletes the previous pair.
  source = MakePicture(true);
  picture.CreateFromBitmap(source);
  picture.CreateDisabledFromBitmap(source);
  EXPECT_EQ(GetObjectType(firstImage), 0u);
  EXPECT_EQ(GetObjectType(firstMask), 0u);
  HBITMAP disabledImage = picture.GetDisabledImage();
  picture.CreateDisabledFromBitmap(source);
  EXPECT_EQ(GetObjectType(disabledImage), 0u);
  DeleteObject(source);

  HBITMAP image = picture.GetImage(), mask = picture.GetMask();
  picture.Release();
  picture.Release();
  EXPECT_EQ(GetObjectType(image), 0u);
  EXPECT_EQ(GetObjectType(mask), 0u);
  EXPECT_EQ(picture.GetImage(), nullptr);
  EXPECT_EQ(picture.GetDisabledMask(), nullptr);

  // Nothing left to draw: the target keeps its pixels.
  Canvas canvas;
  picture.Draw(canvas.dc(), {0, 0});
  picture.DrawDisabled(canvas.dc(), {0, 0});
  canvas.Check({0, 0}, {0, 0, 0, 0}, Original, "released picture");
}

}  // namespace
