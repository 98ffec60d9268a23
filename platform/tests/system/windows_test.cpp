// The headless window table behind GetActiveWindow, GetParent and GetWindowTextW.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"

namespace {

// Takes one frame and its dialog through the headless window table, reading the title with a full,
// a short and a zero-length buffer and then asking again once the frame's handle is dead.
TEST(HeadlessWindows, ActiveWindowParentAndTitle) {
  EXPECT_EQ(GetActiveWindow(), nullptr);
  HWND frame = platform::CreateHeadlessWindow(u"Plan.dwg - AutoCAD", nullptr);
  HWND dialog = platform::CreateHeadlessWindow(u"Print", frame);
  platform::SetActiveHeadlessWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetParent(dialog), frame);
  EXPECT_EQ(GetParent(frame), nullptr);

  WCHAR title[64] = {};
  EXPECT_EQ(GetWindowTextW(frame, title, 64), 18);
  EXPECT_EQ(std::u16string(title), u"Plan.dwg - AutoCAD");
  // A short buffer takes what fits and its terminator.
  EXPECT_EQ(GetWindowTextW(frame, title, 5), 4);
  EXPECT_EQ(std::u16string(title), u"Plan");
  EXPECT_EQ(GetWindowTextW(frame, title, 0), 0);

  // The frame goes first, while the dialog still has it as parent, so the next lines check that a
  // dead parent is no longer reported.
  platform::DestroyHeadlessWindow(frame);
  EXPECT_EQ(GetParent(dialog), nullptr);
  EXPECT_EQ(GetWindowTextW(frame, title, 64), 0);
  EXPECT_EQ(title[0], 0);
  platform::DestroyHeadlessWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
