// What the window layer does not implement is said, once, instead of being ignored.
//
// Each report is one debug line (OutputDebugString, so $ZO_DEBUG and
// platform::SetDebugOutputSink see it) the first time a name is reported in the process;
// later reports of the same name are silent, so a dialog that sends an unbuilt message on
// every keystroke leaves one line, not thousands.
#pragma once

#include <string_view>

#include "win/window.h"

namespace wnd {

// Reports `name` (a flag, style or message the layer does not implement) once per process.
void ReportUnimplemented(std::string_view name);

// Called by DefWindowProc for a message nobody answered: when the window is of a control
// class of the platform and the message lies in that class's own range (LVM_FIRST..+0xFF
// for a list view, BM_ for a button, WM_USER-based ranges for up-down, trackbar, progress,
// tooltip and ComboBoxEx, CCM_ for the common controls), the class's procedure does not
// implement it and the message is reported by class and code.
void ReportUnansweredMessage(HWND window, UINT message);

// Called once a window of a platform control class exists: the class-specific style bits
// (the low word; the type fields BS_TYPEMASK, SS_TYPEMASK, CBS_ 0-3, LVS_TYPEMASK aside) and
// the list and tree views' extended styles it does not implement are reported bit by bit.
void ReportUnimplementedStyles(HWND window);

// The same for list-view extended styles set with LVM_SETEXTENDEDLISTVIEWSTYLE.
void ReportUnimplementedListViewExStyles(DWORD exStyles);

}  // namespace wnd
