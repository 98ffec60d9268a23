// A BS_BITMAP button shows the bitmap BM_SETIMAGE gave it in place of its text.
#include <windows.h>

#include "win/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_pixels.h"
#include "platform/ui.h"

namespace {

using pixels::PixelOf;

// Gives one bitmap to a BS_BITMAP button and to a plain one, then checks the debug output, the
// stored handle and the pixels of the rendered parent. The plain button serves as the control: its
// image must be reported as not implemented and must not be drawn.
TEST(ButtonImage, BitmapButtonsShowTheirBitmapCentredAndPushed) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr, nullptr,
                                nullptr);
  HWND button = CreateWindowExW(0, u"BUTTON", u"Text", WS_CHILD | WS_VISIBLE | BS_BITMAP, 10, 10, 40, 30, parent,
                                reinterpret_cast<HMENU>(1017), nullptr, nullptr);
  HWND plain = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 60, 10, 40, 30, parent, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(button && plain);
  // A red 20 x 10 picture with a blue left column.
  HBITMAP bitmap = CreateBitmap(20, 10, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) SetPixel(dc, x, y, x == 0 ? RGB(0, 0, 255) : RGB(255, 0, 0));
  // The bitmap leaves the memory DC before the DC is deleted, so it is free to be drawn by the
  // button later.
  SelectObject(dc, old);
  DeleteDC(dc);
  std::vector<std::string> reports;
  // Other debug output is ignored. The sink refers to the local vector, so it is removed as soon
  // as both BM_SETIMAGE calls are done.
  platform::SetDebugOutputSink([&](const std::string& text) {
    if (text.find("not implemented") != std::string::npos) reports.push_back(text);
  });
  // BM_SETIMAGE returns the previous image, here none.
  EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_TRUE(reports.empty());
  SendMessageW(plain, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  platform::SetDebugOutputSink(nullptr);
  EXPECT_EQ(reports, std::vector<std::string>{"window layer: BUTTON image beside its text is not implemented"});
  EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0)), bitmap);
  HBITMAP picture = platform::RenderWindow(parent);
  // Centred: (40 - 20) / 2 = 10 and (30 - 10) / 2 = 10 inside the button at (10, 10).
  EXPECT_EQ(PixelOf(picture, 10 + 10, 10 + 10), RGB(0, 0, 255));
  // The picture's last pixel: 10 + 19 = 29 across, 10 + 9 = 19 down.
  EXPECT_EQ(PixelOf(picture, 10 + 29, 10 + 19), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(picture, 10 + 9, 10 + 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(picture, 60 + 20, 10 + 15), GetSysColor(COLOR_BTNFACE)) << "no BS_BITMAP: no picture";
  DeleteObject(picture);
  // Held down, the face and its picture move one pixel right and down.
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  picture = platform::RenderWindow(parent);
  EXPECT_EQ(PixelOf(picture, 10 + 11, 10 + 11), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(picture, 10 + 10, 10 + 11), GetSysColor(COLOR_BTNFACE));
  DeleteObject(picture);
  DestroyWindow(parent);
  // The button does not own its bitmap; the test deletes it after the window is gone.
  DeleteObject(bitmap);
}

}  // namespace
